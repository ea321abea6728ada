#pragma once

#include "ado/connection.h"
#include "ado/recordset.h"
#include "platform/variant.h"

#include <QObject>

#include <functional>
#include <memory>

namespace korvane::typelib {

// A data object carried through dispatch: platform::Variant holds QObjects only, so a
// connection or a recordset travels inside one of these.
class AdoHandle : public QObject {
    Q_OBJECT

public:
    ~AdoHandle() override;

    std::shared_ptr<ado::Connection> connection() const { return m_connection; }
    std::shared_ptr<ado::Recordset> recordset() const { return m_recordset; }

    // The object as a Variant that shares its handle: the handle lives while the caller
    // holds that Variant (or a copy of it) and goes with the last, so nothing piles up
    // however many objects are handed out. While a handle lives, the same object is
    // handed out in that same handle. Nothing for an empty pointer.
    static platform::Variant shared(std::shared_ptr<ado::Connection> connection);
    static platform::Variant shared(std::shared_ptr<ado::Recordset> recordset);
    // A handle made by the caller itself, owned by `parent` (nullptr: the caller's).
    static AdoHandle* make(std::shared_ptr<ado::Connection> connection, QObject* parent = nullptr);
    static AdoHandle* make(std::shared_ptr<ado::Recordset> recordset, QObject* parent = nullptr);

private:
    explicit AdoHandle(QObject* parent) : QObject(parent) {}
    static platform::Variant sharedFor(const void* key, const std::function<AdoHandle*()>& make);

    std::shared_ptr<ado::Connection> m_connection;
    std::shared_ptr<ado::Recordset> m_recordset;
    const void* m_sharedKey = nullptr;  // set while the handle stands in the shared table
};

} // namespace korvane::typelib

#pragma once

#include "ado/connection.h"
#include "ado/recordset.h"

#include <QObject>

#include <memory>

namespace korvane::typelib {

// A data object carried through dispatch: platform::Variant holds QObjects only, so a
// connection or a recordset travels inside one of these. A get hands out the handle
// that its owner already keeps for the same object, or a new one owned by `owner`.
class AdoHandle : public QObject {
    Q_OBJECT

public:
    std::shared_ptr<ado::Connection> connection() const { return m_connection; }
    std::shared_ptr<ado::Recordset> recordset() const { return m_recordset; }

    static AdoHandle* of(QObject* owner, std::shared_ptr<ado::Connection> connection);
    static AdoHandle* of(QObject* owner, std::shared_ptr<ado::Recordset> recordset);
    // A handle made by the caller itself, owned by `parent` (nullptr: the caller's).
    static AdoHandle* make(std::shared_ptr<ado::Connection> connection, QObject* parent = nullptr);
    static AdoHandle* make(std::shared_ptr<ado::Recordset> recordset, QObject* parent = nullptr);

private:
    explicit AdoHandle(QObject* parent) : QObject(parent) {}

    std::shared_ptr<ado::Connection> m_connection;
    std::shared_ptr<ado::Recordset> m_recordset;
};

} // namespace korvane::typelib

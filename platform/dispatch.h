#pragma once

#include "variant.h"

#include <QMetaMethod>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class QMetaObject;
class QWidget;

namespace platform::dispatch {

// A child of `parent` found by its object name at run time, or nullptr.
QObject* findMember(const QObject* parent, const QString& name);

// The invokable method `name` of `object` that takes `argc` arguments; throws 438 when
// there is none (and 91 when `object` is nullptr).
QMetaMethod findMethod(const QObject* object, const char* name, int argc);

enum class Kind { Method, PropertyGet, PropertyPut, PropertyPutRef };

// One member of a class's dispatch interface.
struct Entry {
    std::int32_t dispid;
    Kind kind;
    QString name;
    // Runs the member on a live object; arguments by reference, so the member may change them.
    std::function<Variant(QObject* object, std::vector<Variant>& args)> call;
};

// The dispatch tables of the classes that offer late binding by DISPID.
void registerClass(const QMetaObject* metaObject, std::vector<Entry> entries);
const std::vector<Entry>* tableOf(const QMetaObject* metaObject);

// Calls a member by DISPID and kind; 438 when the class has no such member, 91 when
// `object` is nullptr. A Method call finds a PropertyGet of that DISPID too, and the
// reverse, as a caller that cannot tell the two apart asks for either.
Variant invoke(QObject* object, std::int32_t dispid, Kind kind, std::vector<Variant>& args);

// Creatable controls by programmatic identifier ("Library.Class"). A component library
// registers its creator as it is loaded; a window creates the control by name alone and
// then talks to it only through invoke().
using Creator = std::function<QWidget*(QWidget* parent)>;
void registerCreatable(const QString& progId, Creator creator);
// A new control owned by `parent`; 429 "ActiveX component can't create object" when no
// loaded library registered `progId`.
QWidget* createControl(const QString& progId, QWidget* parent);

} // namespace platform::dispatch

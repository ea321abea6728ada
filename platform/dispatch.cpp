/*
 * Finds and calls members of Qt objects at run time and creates controls by name. Two process-wide
 * tables back this: one leads from a class's meta-object to its dispatch entries, the other from a
 * programmatic identifier to a creator. Registration must come before the lookup that needs it.
 * findMember and tableOf report a miss as nullptr; findMethod, invoke and createControl throw an
 * Error.
 */
#include "dispatch.h"

#include "error.h"

#include <QHash>
#include <QMetaMethod>
#include <QMetaObject>
#include <QWidget>

#include <unordered_map>

namespace platform::dispatch {

namespace {

// Made on first use, so a registration that runs during static initialization finds a constructed
// map.
std::unordered_map<const QMetaObject*, std::vector<Entry>>& registry()
{
    static std::unordered_map<const QMetaObject*, std::vector<Entry>> tables;
    return tables;
}

const Entry* findEntry(const std::vector<Entry>& table, std::int32_t dispid, Kind kind)
{
    for (const Entry& entry : table) {
        if (entry.dispid == dispid && entry.kind == kind)
            return &entry;
    }
    return nullptr;
}

QHash<QString, Creator>& creatables()
{
    static QHash<QString, Creator> creators;
    return creators;
}

} // namespace

QObject* findMember(const QObject* parent, const QString& name)
{
    if (!parent || name.isEmpty())
        return nullptr;
    return parent->findChild<QObject*>(name, Qt::FindChildrenRecursively);
}

QMetaMethod findMethod(const QObject* object, const char* name, int argc)
{
    if (!object)
        throw Error::objectNotSet();
    const QMetaObject* meta = object->metaObject();
    const QByteArray wanted(name);
    // From the last method down, so that a subclass's method wins over one it hides.
    for (int i = meta->methodCount() - 1; i >= 0; --i) {
        const QMetaMethod method = meta->method(i);
        if (method.access() != QMetaMethod::Public)
            continue;
        if (method.methodType() != QMetaMethod::Method && method.methodType() != QMetaMethod::Slot)
            continue;
        // Only the number of parameters is compared, not their types: of two public overloads
        // taking one argument each, the one with the higher index is returned.
        if (method.parameterCount() == argc && method.name() == wanted)
            return method;
    }
    throw Error::notSupported();
}

void registerClass(const QMetaObject* metaObject, std::vector<Entry> entries)
{
    // A second registration replaces the class's whole table, and pointers to its old entries
    // dangle from then on.
    registry()[metaObject] = std::move(entries);
}

const std::vector<Entry>* tableOf(const QMetaObject* metaObject)
{
    const auto& tables = registry();
    // The nearest class with a table wins and tables are not merged, so a subclass's own table
    // must repeat the inherited members it still offers.
    for (const QMetaObject* meta = metaObject; meta; meta = meta->superClass()) {
        const auto it = tables.find(meta);
        if (it != tables.end())
            return &it->second;
    }
    return nullptr;
}

Variant invoke(QObject* object, std::int32_t dispid, Kind kind, std::vector<Variant>& args)
{
    if (!object)
        throw Error::objectNotSet();
    const std::vector<Entry>* table = tableOf(object->metaObject());
    if (!table)
        throw Error::notSupported();
    // The two put kinds get no fallback below; they need an entry of exactly their kind.
    const Entry* entry = findEntry(*table, dispid, kind);
    // A caller that cannot tell a method from a property read asks for either.
    if (!entry && kind == Kind::Method)
        entry = findEntry(*table, dispid, Kind::PropertyGet);
    else if (!entry && kind == Kind::PropertyGet)
        entry = findEntry(*table, dispid, Kind::Method);
    if (!entry || !entry->call)
        throw Error::notSupported();
    return entry->call(object, args);
}

void registerCreatable(const QString& progId, Creator creator)
{
    creatables().insert(progId, std::move(creator));
}

QWidget* createControl(const QString& progId, QWidget* parent)
{
    const auto it = creatables().constFind(progId);
    // An empty creator counts as unregistered; calling it would throw std::bad_function_call
    // instead of 429.
    if (it == creatables().constEnd() || !*it)
        throw Error(429, QStringLiteral("ActiveX component can't create object"));
    return (*it)(parent);
}

} // namespace platform::dispatch

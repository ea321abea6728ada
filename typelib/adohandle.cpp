#include "adohandle.h"

#include <unordered_map>

namespace korvane::typelib {

namespace {

// The shared handles that live, by the data object they carry. A handle keeps its data
// object alive, so no address is reused while its entry stands.
std::unordered_map<const void*, std::weak_ptr<QObject>>& sharedHandles()
{
    // Never destroyed: a handle that a static Variant holds may go after it would be.
    static auto* handles = new std::unordered_map<const void*, std::weak_ptr<QObject>>();
    return *handles;
}

platform::Variant nothing()
{
    return platform::Variant(static_cast<QObject*>(nullptr));
}

} // namespace

AdoHandle::~AdoHandle()
{
    if (m_sharedKey)
        sharedHandles().erase(m_sharedKey);
}

platform::Variant AdoHandle::sharedFor(const void* key, const std::function<AdoHandle*()>& make)
{
    std::weak_ptr<QObject>& entry = sharedHandles()[key];
    if (std::shared_ptr<QObject> alive = entry.lock())
        return platform::Variant::sharedObject(std::move(alive));
    AdoHandle* handle = make();
    handle->m_sharedKey = key;
    std::shared_ptr<QObject> owned(handle);
    entry = owned;
    return platform::Variant::sharedObject(std::move(owned));
}

platform::Variant AdoHandle::shared(std::shared_ptr<ado::Connection> connection)
{
    if (!connection)
        return nothing();
    const void* key = connection.get();
    return sharedFor(key, [&] { return make(std::move(connection)); });
}

platform::Variant AdoHandle::shared(std::shared_ptr<ado::Recordset> recordset)
{
    if (!recordset)
        return nothing();
    const void* key = recordset.get();
    return sharedFor(key, [&] { return make(std::move(recordset)); });
}

AdoHandle* AdoHandle::make(std::shared_ptr<ado::Connection> connection, QObject* parent)
{
    auto* handle = new AdoHandle(parent);
    handle->m_connection = std::move(connection);
    return handle;
}

AdoHandle* AdoHandle::make(std::shared_ptr<ado::Recordset> recordset, QObject* parent)
{
    auto* handle = new AdoHandle(parent);
    handle->m_recordset = std::move(recordset);
    return handle;
}

} // namespace korvane::typelib

#include "adohandle.h"

namespace korvane::typelib {

AdoHandle* AdoHandle::of(QObject* owner, std::shared_ptr<ado::Connection> connection)
{
    for (AdoHandle* handle : owner->findChildren<AdoHandle*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (handle->m_connection == connection)
            return handle;
    }
    return make(std::move(connection), owner);
}

AdoHandle* AdoHandle::of(QObject* owner, std::shared_ptr<ado::Recordset> recordset)
{
    for (AdoHandle* handle : owner->findChildren<AdoHandle*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (handle->m_recordset == recordset)
            return handle;
    }
    return make(std::move(recordset), owner);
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

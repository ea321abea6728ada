#include "ctlzevratoolbara.h"

#include "platform/error.h"

namespace korvane {

void ctlZEVRAToolbarA::CmdActionDelete() {}

void ctlZEVRAToolbarA::CmdQueryQuery() {}

void ctlZEVRAToolbarA::CmdQueryFind() {}

std::shared_ptr<ado::Recordset> ctlZEVRAToolbarA::ShowQueryWindow()
{
    return nullptr;
}

std::shared_ptr<ado::Recordset> ctlZEVRAToolbarA::FindPrimaryKey(QString& sValue)
{
    Q_UNUSED(sValue);
    throw platform::Error::invalidProcedureCall();
}

std::shared_ptr<ado::Recordset> ctlZEVRAToolbarA::DBRecordsetSQL(std::int32_t& iSql, platform::Variant& vCol1,
                                                                 platform::Variant& vCol2, platform::Variant& vWhere,
                                                                 QString& sSql)
{
    Q_UNUSED(iSql);
    Q_UNUSED(vCol1);
    Q_UNUSED(vCol2);
    Q_UNUSED(vWhere);
    Q_UNUSED(sSql);
    throw platform::Error::invalidProcedureCall();
}

std::shared_ptr<ado::Recordset> ctlZEVRAToolbarA::DBRecordsetSQL(std::int32_t iSql, const platform::Variant& vCol1,
                                                                 const platform::Variant& vCol2,
                                                                 const platform::Variant& vWhere, const QString& sSql)
{
    platform::Variant col1 = vCol1;
    platform::Variant col2 = vCol2;
    platform::Variant where = vWhere;
    QString sql = sSql;
    return DBRecordsetSQL(iSql, col1, col2, where, sql);
}

platform::Variant ctlZEVRAToolbarA::DBRSSelectAll()
{
    return platform::Variant();
}

platform::Variant ctlZEVRAToolbarA::DBRSRequery()
{
    return platform::Variant();
}

} // namespace korvane

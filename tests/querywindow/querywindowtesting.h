#pragma once

// Helpers shared by the query window's tests.

#include "ado/connection.h"
#include "ado/enums.h"
#include "ado/recordset.h"

#include "tests/support/scripteddesktop.h"
#include "tests/support/testing.h"

#include <QString>
#include <QStringList>

// `sql` opened as the host would, pessimistic, keyset unless told otherwise.
inline ado::RecordsetPtr openRecordset(const ado::ConnectionPtr& connection, const QString& sql,
                                       std::int32_t cursor = ado::adOpenKeyset)
{
    auto rs = ado::Recordset::create();
    rs->Open(sql, connection, cursor, ado::adLockPessimistic);
    return rs;
}

// The titles of every box shown so far, in order.
inline QStringList boxTitles(const ScriptedDesktop& desktop)
{
    QStringList titles;
    for (const auto& box : desktop.boxes())
        titles << box.title;
    return titles;
}

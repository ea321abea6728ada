// Record operations of the toolbar: Delete and Find by key, the public SQL methods and
// the hand-over to and from the query window.
#include "ctlzevratoolbara.h"

#include "querywindow/frmquerya.h"

#include "ado/command.h"
#include "ado/field.h"
#include "platform/desktop.h"
#include "platform/error.h"
#include "platform/errorbox.h"

#include <memory>
#include <utility>

using platform::MsgButtons;
using platform::MsgIcon;
using platform::Variant;

namespace korvane {

namespace {

// The key value as the statement's one parameter. A text key column gets the text exactly
// as typed ("007" is not 7 there). Otherwise a text that passes the numeric test becomes
// its number, read exactly: a whole number in any notation ("9.007199254740993E15") is
// that 64-bit integer, a fraction a Double. A Double skips whole numbers past 2^53, so a
// fraction that large, or a whole number past 64 bits, would name another key: such a
// key is refused with 6 "Overflow". Any other text is bound as typed.
Variant keyParameter(const QString& sValue, bool textColumn)
{
    if (textColumn)
        return Variant(sValue);
    using Kind = Variant::ExactNumber::Kind;
    const Variant::ExactNumber number = Variant::parseExact(sValue);
    switch (number.kind) {
    case Kind::NotNumeric:
        break;
    case Kind::Whole:
        return Variant::wholeNumber(number.whole);
    case Kind::WholeBeyond64Bits:
        throw platform::Error::overflow();
    case Kind::Fraction:
        if (number.atLeast2To53)
            throw platform::Error::overflow();
        return Variant(number.value);
    }
    return Variant(sValue);
}

// head + table + " WHERE " + key column + " = ?", with the key value bound to the "?".
ado::CommandPtr keyCommand(const ado::ConnectionPtr& connection, const QString& head, const QString& table,
                           const QString& column, const QString& sValue)
{
    const bool textColumn = ado::isTextType(ado::declaredColumnType(connection, table, column));
    ado::CommandPtr command = ado::Command::create();
    command->setCommandText(head + table + QStringLiteral(" WHERE ") + column + QStringLiteral(" = ?"));
    command->appendParameter(keyParameter(sValue, textColumn));
    return command;
}

// A Variant as it enters a concatenation: Null and Empty add nothing; Missing (an
// omitted argument) is a type mismatch.
QString concatText(const Variant& value)
{
    return value.isNull() ? QString() : value.toText();
}

// Runs one step of a command; a failure shows the error box and the command goes on.
template <class F>
bool step(F&& f)
{
    return platform::trap(QString(), std::forward<F>(f));
}

// The key value that Delete and Find ask for: "Enter " + the key column + `rest`. Empty
// when the user gives none, and when the box itself fails (after its error box).
QString askKeyValue(const QString& column, const QString& rest, const QString& title)
{
    QString answer;
    step([&] { answer = platform::inputBox(QStringLiteral("Enter ") + column + rest, title); });
    return answer;
}

} // namespace

void ctlZEVRAToolbarA::CmdActionDelete()
{
    std::int16_t Cancel = 0;
    step([&] { emit OnBeforeActionDelete(Cancel); });

    const QString sValue = askKeyValue(TE0ColumnPrimaryKey().toText(), QStringLiteral(" value to DELETE."),
                                       QStringLiteral("Delete..."));
    if (sValue.isEmpty())
        return;

    // Held until the command ends; never closed.
    std::shared_ptr<ado::Recordset> rs;
    step([&] {
        ado::CommandPtr command = keyCommand(DBConnection(), QStringLiteral("DELETE * FROM "), AssTableName(),
                                             TE0ColumnPrimaryKey().toText(), sValue);
        rs = ado::Recordset::create();
        rs->Open(command, DBConnection(), ado::adOpenKeyset, ado::adLockUnspecified, ado::adOptionUnspecified);
    });

    step([this] { emit OnAfterActionDelete(); });
}

void ctlZEVRAToolbarA::CmdQueryQuery()
{
    std::int16_t Cancel = 0;
    emit OnBeforeQueryQuery(Cancel);

    setRequeryRecordset(ShowQueryWindow());

    // The host gets a reference of its own: what it assigns is dropped here.
    std::shared_ptr<ado::Recordset> ReturnRecordset = RequeryRecordset();
    emit OnAfterQueryQuery(ReturnRecordset);
}

void ctlZEVRAToolbarA::CmdQueryFind()
{
    std::int16_t Cancel = 0;
    step([&] { emit OnBeforeQueryFind(Cancel); });

    QString sValue = askKeyValue(TE0ColumnPrimaryKey().toText(), QStringLiteral(" value to FIND."),
                                 QStringLiteral("Find..."));
    if (sValue.isEmpty())
        return;

    std::shared_ptr<ado::Recordset> found;
    if (!step([&] { found = FindPrimaryKey(sValue); }))
        return;

    // Signed: a recordset that cannot count its rows (-1) counts as nothing found, and
    // so does one whose count cannot be read.
    bool any = false;
    step([&] { any = found->RecordCount() > 0; });
    if (!any) {
        step([] { platform::msgBox(QStringLiteral("Record not found."), MsgButtons::OK, MsgIcon::Information,
                                   QStringLiteral("Not Found...")); });
        return;
    }

    // The host may put another recordset into the argument; Find goes on with that one.
    step([&] { callGetRecord(found); });
    step([&] { emit OnAfterQueryFind(found); });
}

std::shared_ptr<ado::Recordset> ctlZEVRAToolbarA::ShowQueryWindow()
{
    auto window = std::make_unique<frmQueryA>();

    if (!DBConnection()) {
        platform::msgBox(QStringLiteral("No DBConnection passed to User Control"), MsgButtons::OK,
                         MsgIcon::Information, QStringLiteral("No Property..."));
        return nullptr;
    }
    if (!DBRecordset()) {
        platform::msgBox(QStringLiteral("No DBRecordset passed to User Control"), MsgButtons::OK,
                         MsgIcon::Information, QStringLiteral("No Property..."));
        return nullptr;
    }

    // The host's own recordset object, not a copy: the window moves it and may replace it.
    window->moDBToMapToLV = DBConnection();
    window->moRSToMapToLV = DBRecordset();
    window->msTEToMapToLV = AssTableName();
    window->msQueryWindowTitle = Title();

    window->ShowModal();

    std::shared_ptr<ado::Recordset> result = window->moRSToMapToLV;
    setLV0ColumnPrimaryKey(window->msLV0ColPrimaryKey);
    window.reset();
    return result;
}

std::shared_ptr<ado::Recordset> ctlZEVRAToolbarA::FindPrimaryKey(QString& sValue)
{
    ado::CommandPtr command = keyCommand(DBConnection(), QStringLiteral("SELECT * FROM "), AssTableName(),
                                         TE0ColumnPrimaryKey().toText(), sValue);
    std::shared_ptr<ado::Recordset> rs = ado::Recordset::create();
    rs->Open(command, DBConnection(), ado::adOpenKeyset, ado::adLockPessimistic, ado::adOptionUnspecified);
    return rs;
}

std::shared_ptr<ado::Recordset> ctlZEVRAToolbarA::DBRecordsetSQL(std::int32_t& iSql, Variant& vCol1,
                                                                 Variant& vCol2, Variant& vWhere, QString& sSql)
{
    Q_UNUSED(vCol2);

    QString statement;
    if (!sSql.isEmpty()) {
        statement = sSql;
    } else {
        const char* head = nullptr;
        switch (iSql) {
        case ZEVRAColumnMINValue:
            head = "SELECT MIN";
            break;
        case ZEVRAColumnMAXValue:
            head = "SELECT MAX";
            break;
        case ZEVRAColumnAVGValue:
            head = "SELECT AVG";
            break;
        case ZEVRAColumnSUMValue:
            head = "SELECT SUM";
            break;
        case ZEVRAColumnCOUNTValue:
            head = "SELECT COUNT";
            break;
        default:
            break;
        }
        // An omitted vCol1 or vWhere fails here, before the box and the run.
        if (head)
            statement = QLatin1String(head) + QStringLiteral("(") + concatText(vCol1) + QStringLiteral(")")
                        + QStringLiteral("FROM ") + AssTableName() + QStringLiteral(" ") + concatText(vWhere);
    }

    platform::msgBox(statement);

    std::shared_ptr<ado::Recordset> rs = ado::Recordset::create();
    rs->Open(statement, DBConnection(), ado::adOpenKeyset, ado::adLockPessimistic, ado::adOptionUnspecified);
    return rs;
}

std::shared_ptr<ado::Recordset> ctlZEVRAToolbarA::DBRecordsetSQL(std::int32_t iSql, const Variant& vCol1,
                                                                 const Variant& vCol2, const Variant& vWhere,
                                                                 const QString& sSql)
{
    Variant col1 = vCol1;
    Variant col2 = vCol2;
    Variant where = vWhere;
    QString sql = sSql;
    return DBRecordsetSQL(iSql, col1, col2, where, sql);
}

Variant ctlZEVRAToolbarA::DBRSSelectAll()
{
    // Not closed first: only a closed DBRecordset reopens; an open one refuses and stays.
    platform::ignoreErrors([this] {
        const std::shared_ptr<ado::Recordset> rs = DBRecordset();
        if (!rs)
            throw platform::Error::objectNotSet();
        rs->Open(QStringLiteral("SELECT * FROM ") + AssTableName(), nullptr, ado::adOpenUnspecified,
                 ado::adLockUnspecified, ado::adOptionUnspecified);
    });
    return Variant();
}

Variant ctlZEVRAToolbarA::DBRSRequery()
{
    step([this] {
        const std::shared_ptr<ado::Recordset> rs = DBRecordset();
        if (!rs)
            throw platform::Error::objectNotSet();
        rs->Requery(ado::adOptionUnspecified);
    });
    return Variant();
}

} // namespace korvane

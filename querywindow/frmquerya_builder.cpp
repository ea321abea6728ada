// frmQueryA, tab "Advanced": the visual SQL builder. Six word lists build the statement
// text in txtSQLString; Requery runs it on the window's connection after confirmation.

#include "frmquerya.h"

#include "bas_commona.h"

#include "ado/field.h"
#include "controls/commandbutton.h"
#include "controls/frame.h"
#include "controls/listbox.h"
#include "controls/textbox.h"
#include "platform/desktop.h"
#include "platform/errorbox.h"

#include <QStringList>

#include <initializer_list>

namespace {

using platform::MsgButtons;
using platform::MsgIcon;
using platform::MsgResult;

// Empties `list` and adds `entries` one by one without a position, so that a sorted list
// places each itself. Every step that fails shows its box and the next step runs: an
// entry that cannot be added is missing, the others are there.
void fillWordList(const QString& procedure, platform::ListBox& list, const QStringList& entries)
{
    platform::trap(procedure, [&] { list.Clear(); });
    for (const QString& entry : entries)
        platform::trap(procedure, [&] { list.AddItem(entry); });
}

QStringList fromLatin1(std::initializer_list<const char*> texts)
{
    QStringList list;
    list.reserve(qsizetype(texts.size()));
    for (const char* text : texts)
        list.append(QString::fromLatin1(text));
    return list;
}

// The statement text becomes the entry chosen in `list` alone.
void replaceWithEntry(platform::ListBox& list, platform::TextBox& statement)
{
    const QString entry = list.Text();
    statement.setText(entry);
    list.setToolTipText(entry);
}

// The statement text gets `separator` and the entry chosen in `list` at its end; the
// separator is added even to an empty text or one that already ends with a blank.
void appendEntry(platform::ListBox& list, platform::TextBox& statement, QLatin1String separator)
{
    const QString entry = list.Text();
    statement.setText(statement.Text() + separator + entry);
    list.setToolTipText(entry);
}

const QLatin1String Blank(" ");
const QLatin1String Nothing("");

} // namespace

void frmQueryA::buildAdvancedTab()
{
    struct ListDesign {
        platform::ListBox** list;
        const char* name;
        double left;
        double width;
        bool sorted;
    };
    const ListDesign lists[] = {
        {&m_lstAction, "lstAction", 120, 1575, false},
        {&m_lstFields, "lstFields", 1800, 2175, false},
        {&m_lstClause1, "lstClause1", 4080, 2895, true},
        {&m_lstClause2, "lstClause2", 7080, 1455, true},
        {&m_lstOperators, "lstOperators", 8640, 735, true},
        {&m_lstAlphabets, "lstAlphabets", 9480, 735, true},
    };
    for (const ListDesign& d : lists) {
        auto* list = new platform::ListBox(m_Frame2);
        list->setObjectName(QString::fromLatin1(d.name));
        list->Move(d.left, 240, d.width, 5130);
        if (d.sorted)
            list->setSorted(platform::True);
        *d.list = list;
    }

    m_txtSQLString = new platform::TextBox(m_Frame2);
    m_txtSQLString->setObjectName(QStringLiteral("txtSQLString"));
    m_txtSQLString->setMultiLine(platform::True);
    m_txtSQLString->Move(120, 5520, 10095, 975);

    m_cmdRequery = new platform::CommandButton(QStringLiteral("&Requery"), m_Frame2);
    m_cmdRequery->setObjectName(QStringLiteral("cmdRequery"));
    m_cmdRequery->setToolTipText(QStringLiteral("Click here to requery recordset."));
    m_cmdRequery->Move(7080, 6600, 1575, 375);

    m_cmdClear = new platform::CommandButton(QStringLiteral("Clear"), m_Frame2);
    m_cmdClear->setObjectName(QStringLiteral("cmdClear"));
    m_cmdClear->setToolTipText(QStringLiteral("Click here to Clear SQL box."));
    m_cmdClear->Move(8760, 6600, 1455, 375);

    // The Tab key's round inside the frame, as the design has it (not left to right).
    QWidget* const tabOrder[] = {m_lstAction, m_lstFields, m_txtSQLString, m_lstClause1, m_cmdClear,
                                 m_lstOperators, m_lstAlphabets, m_cmdRequery, m_lstClause2};
    for (std::size_t i = 1; i < std::size(tabOrder); ++i)
        QWidget::setTabOrder(tabOrder[i - 1], tabOrder[i]);

    auto onClick = [this](platform::ListBox* list, void (frmQueryA::*handler)()) {
        connect(list, &platform::ListBox::Click, this, [this, handler] { platform::userAction([&] { (this->*handler)(); }); });
    };
    onClick(m_lstAction, &frmQueryA::lstAction_Click);
    onClick(m_lstFields, &frmQueryA::lstFields_Click);
    onClick(m_lstClause1, &frmQueryA::lstClause1_Click);
    onClick(m_lstClause2, &frmQueryA::lstClause2_Click);
    onClick(m_lstOperators, &frmQueryA::lstOperators_Click);
    onClick(m_lstAlphabets, &frmQueryA::lstAlphabets_Click);
    connect(m_cmdRequery, &platform::CommandButton::Click, this,
            [this] { platform::userAction([&] { cmdRequery_Click(); }); });
    connect(m_cmdClear, &platform::CommandButton::Click, this,
            [this] { platform::userAction([&] { cmdClear_Click(); }); });
    connect(m_txtSQLString, &platform::TextBox::GotFocus, this,
            [this] { platform::userAction([&] { txtSQLString_GotFocus(); }); });
}

// ---- public methods ----

void frmQueryA::Requery_Proc()
{
    if (platform::msgBox(QStringLiteral("Are you sure you want to perform selected query?"), MsgButtons::YesNo,
                         MsgIcon::Question, QStringLiteral("Sure?"), 0)
        != MsgResult::Yes)
        return;
    // Sent as the box holds it: blanks alone are a text too, and the database judges it.
    QString sql = m_txtSQLString->Text();
    if (sql.size() == 0)
        return;
    ConnectRS_Requery(sql);
    RefreshMe();
}

void frmQueryA::FillOthers()
{
    const QString procedure = QStringLiteral("FillOthers");
    platform::trap(procedure, [&] { FillOthers_Actions(); });
    platform::trap(procedure, [&] { FillOthers_Fields(); });
    platform::trap(procedure, [&] { FillOthers_Clause1(); });
    platform::trap(procedure, [&] { FillOthers_Clause2(); });
    platform::trap(procedure, [&] { FillOthers_Alphabets(); });
    platform::trap(procedure, [&] { FillOthers_Operators(); });
}

void frmQueryA::FillOthers_Actions()
{
    fillWordList(QStringLiteral("FillOthers_Actions"), *m_lstAction,
                 fromLatin1({"SELECT", "SELECT DISTINCT", "DELETE", "UPDATE", "INSERT INTO"}));
}

void frmQueryA::FillOthers_Fields()
{
    const QString procedure = QStringLiteral("FillOthers_Fields");
    fillWordList(procedure, *m_lstFields, {QStringLiteral("*")});

    // Only the names are read; the recordset is not moved. A closed recordset has no
    // fields, so "*" stays alone without a box.
    const ado::RecordsetPtr rs = moRSToMapToLV;
    std::int32_t count = 0;
    if (!platform::trap(procedure, [&] {
            if (!rs)
                throw platform::Error::objectNotSet();
            count = rs->fields().Count();
        }))
        return;
    for (std::int32_t i = 0; i < count; ++i) {
        QString name;
        if (!platform::trap(procedure, [&] { name = rs->fields().Item(i).Name(); }))
            return;
        platform::trap(procedure, [&] { m_lstFields->AddItem(name); });
    }
}

void frmQueryA::FillOthers_Clause1()
{
    const QString& table = msTEToMapToLV;
    fillWordList(QStringLiteral("FillOthers_Clause1"), *m_lstClause1,
                 {QStringLiteral("FROM ") + table, QStringLiteral("FROM ") + table + QStringLiteral(" WHERE"),
                  QStringLiteral("WHERE"), table, QStringLiteral("VALUES"), QStringLiteral("ORDER BY"), QStringLiteral("DESC"),
                  QStringLiteral("ASC")});
}

void frmQueryA::FillOthers_Alphabets()
{
    QStringList letters;
    for (char c = 'A'; c <= 'Z'; ++c)
        letters.append(QString(QLatin1Char(c)));
    fillWordList(QStringLiteral("FillOthers_Alphabets"), *m_lstAlphabets, letters);
}

void frmQueryA::FillOthers_Clause2()
{
    // "vbNullString" is a word of the list like the others, not an empty entry.
    fillWordList(QStringLiteral("FillOthers_Clause2"), *m_lstClause2,
                 fromLatin1({"AND", "OR", "NOT", "IN", "MAX", "MIN", "AVG", "LIKE", "COUNT", "SUM", "BETWEEN", "HAVING",
                             "vbNullString"}));
}

void frmQueryA::FillOthers_Operators()
{
    fillWordList(QStringLiteral("FillOthers_Operators"), *m_lstOperators,
                 fromLatin1({"=", ">", ">=", "<", "=<", "<>", "%", ",", "'", "\"", "(", ")"}));
}

// ---- event handlers ----

void frmQueryA::cmdRequery_Click()
{
    platform::trap(QString(), [&] {
        // Only the capital word at the very start warns; the database gets the text as it is.
        if (m_txtSQLString->Text().startsWith(QLatin1String("DELETE"), Qt::CaseSensitive)) {
            if (platform::msgBox(QStringLiteral("This query contains DELETE clause, you can not restore records after "
                                                "DELETE query. Do you want to still proceed?"),
                                 MsgButtons::YesNo, MsgIcon::Question, QStringLiteral("Confirmation..."), 0)
                != MsgResult::Yes)
                return;
        }
        Requery_Proc();
    });
}

void frmQueryA::cmdClear_Click()
{
    m_txtSQLString->setText(QString());
}

void frmQueryA::lstAction_Click()
{
    replaceWithEntry(*m_lstAction, *m_txtSQLString);
}

void frmQueryA::lstFields_Click()
{
    appendEntry(*m_lstFields, *m_txtSQLString, Blank);
}

void frmQueryA::lstClause1_Click()
{
    appendEntry(*m_lstClause1, *m_txtSQLString, Blank);
}

void frmQueryA::lstClause2_Click()
{
    appendEntry(*m_lstClause2, *m_txtSQLString, Blank);
}

void frmQueryA::lstOperators_Click()
{
    appendEntry(*m_lstOperators, *m_txtSQLString, Nothing);
}

void frmQueryA::lstAlphabets_Click()
{
    appendEntry(*m_lstAlphabets, *m_txtSQLString, Nothing);
}

void frmQueryA::txtSQLString_GotFocus()
{
    // Ignores every error itself: the focus arrives without a selection then.
    korvane::basCommonA::SelectActiveText(*this);
}

/*
 * Builds a form with a toolbar, a name box and a close button, and binds it to a database when it
 * loads. Form_Load opens the file and the sorted recordset, then hands both to the toolbar
 * together with the form itself. From there GetRecord copies the current row's name into the box,
 * and shownName reads it back from the box, not from the recordset.
 */
#include "hostwindow.h"

#include "toolbar/ctlzevratoolbara.h"

#include "controls/commandbutton.h"
#include "controls/textbox.h"

HostWindow::HostWindow(QString databasePath, QWidget* parent)
    : platform::Form(parent), m_databasePath(std::move(databasePath))
{
    setObjectName(QStringLiteral("frmHost"));
    resize(640, 160);
    m_toolbar = new korvane::ctlZEVRAToolbarA(this);
    m_toolbar->setObjectName(QStringLiteral("ctlZEVRAToolbarA1"));
    m_name = new platform::TextBox(this);
    m_name->setObjectName(QStringLiteral("txtName"));
    m_name->move(10, 90);
    m_close = new platform::CommandButton(QStringLiteral("&Close"), this);
    m_close->setObjectName(QStringLiteral("ctlZEVRACloseButtonA1"));
    m_close->move(10, 120);
}

HostWindow::~HostWindow() = default;

void HostWindow::Form_Load()
{
    m_connection = ado::Connection::create();
    m_connection->Open(QStringLiteral("Data Source=") + m_databasePath);
    m_items = ado::Recordset::create();
    m_items->Open(QStringLiteral("SELECT * FROM Items ORDER BY ItemID"), m_connection, ado::adOpenKeyset,
                  ado::adLockPessimistic);
    m_toolbar->setDBConnection(m_connection);
    m_toolbar->setDBRecordset(m_items);
    m_toolbar->setAssTableName(QStringLiteral("Items"));
    m_toolbar->setTE0ColumnPrimaryKey(platform::Variant(QStringLiteral("ItemID")));
    m_toolbar->setParentForm(this);
    m_items->MoveFirst();
    // Fills the box for the first row directly, without a toolbar move.
    GetRecord(m_items);
}

void HostWindow::GetRecord(std::shared_ptr<ado::Recordset>& rs)
{
    // A null recordset or a position before the first or after the last row empties the box.
    const bool onRow = rs && rs->Bof() != platform::True && rs->Eof() != platform::True;
    m_name->setText(onRow ? rs->fields().Item(QStringLiteral("Name")).Value().toText() : QString());
}

QString HostWindow::shownName() const
{
    return m_name->Text();
}

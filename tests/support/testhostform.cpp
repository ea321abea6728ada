/*
 * Builds a form with an optional toolbar and close button and turns the toolbar's signals into
 * entries of one ordered log. The connections end in record(), directly or through before(), and
 * GetRecord logs there too, so the log shows how events and calls interleave. Tests steer the host
 * through its public fields, which are read when an event arrives and so can be changed between
 * commands.
 */
#include "testhostform.h"

#include "toolbar/ctlzevratoolbara.h"

#include "controls/commandbutton.h"

using korvane::ctlZEVRAToolbarA;

TestHostForm::TestHostForm(int parts, QWidget* parent)
    : platform::Form(parent)
{
    setObjectName(QStringLiteral("TestHostForm"));
    resize(700, 200);
    // A bit mask: 3 builds both children, 1 the toolbar alone, and 0 leaves both pointers null.
    if (parts & WithToolbar) {
        m_toolbar = new ctlZEVRAToolbarA(this);
        m_toolbar->setObjectName(QStringLiteral("ctlZEVRAToolbarA1"));
        connectToolbar();
    }
    if (parts & WithCloseButton) {
        m_closeButton = new platform::CommandButton(QStringLiteral("Close"), this);
        m_closeButton->setObjectName(QStringLiteral("ctlZEVRACloseButtonA1"));
        m_closeButton->move(10, 150);
    }
}

TestHostForm::~TestHostForm() = default;

void TestHostForm::GetRecord(std::shared_ptr<ado::Recordset>& rs)
{
    record(QStringLiteral("GetRecord"));
    // Stored before the scripted throw or replacement, so the entry holds the caller's original
    // recordset even when the call fails. A null recordset is stored with row 0.
    received.push_back({rs, rs ? rs->currentRow() : 0});
    if (getRecordError)
        throw *getRecordError;
    // Writes through the reference into the caller's pointer, which lets a test find out whether
    // the toolbar passed its own member or a copy.
    if (replaceWith)
        rs = replaceWith;
}

void TestHostForm::record(const QString& event)
{
    log << event;
    if (onEvent)
        onEvent(event);
}

// A Cancel that does not arrive as 0 adds an extra log entry, so a test that compares whole logs
// fails when a value is left over from somewhere. With no reply scripted for the event, Cancel
// stays as it came.
void TestHostForm::before(const QString& event, std::int16_t& Cancel)
{
    if (Cancel != 0)
        log << QStringLiteral("Cancel was %1").arg(Cancel);
    // constFind leaves the table alone, where operator[] would insert a 0 reply for an unknown
    // event.
    const auto it = cancelReplies.constFind(event);
    if (it != cancelReplies.constEnd())
        Cancel = it.value();
    record(event);
}

void TestHostForm::connectToolbar()
{
    ctlZEVRAToolbarA* t = m_toolbar;
    connect(t, &ctlZEVRAToolbarA::OnToolbarButtonClick, this,
            [this](platform::ToolbarButton*) { record(QStringLiteral("OnToolbarButtonClick")); });
    connect(t, &ctlZEVRAToolbarA::OnToolbarButtonMenuClick, this,
            [this](platform::ToolbarButtonMenu*) { record(QStringLiteral("OnToolbarButtonMenuClick")); });
    connect(t, &ctlZEVRAToolbarA::KeyDown, this,
            [this](std::int16_t&, std::int16_t&) { record(QStringLiteral("KeyDown")); });

    using BeforeSignal = void (ctlZEVRAToolbarA::*)(std::int16_t&);
    const std::pair<BeforeSignal, const char*> befores[] = {
        {&ctlZEVRAToolbarA::OnBeforeNew, "OnBeforeNew"},
        {&ctlZEVRAToolbarA::OnBeforeSave, "OnBeforeSave"},
        {&ctlZEVRAToolbarA::OnBeforePrint, "OnBeforePrint"},
        {&ctlZEVRAToolbarA::OnBeforeFirst, "OnBeforeFirst"},
        {&ctlZEVRAToolbarA::OnBeforePrevious, "OnBeforePrevious"},
        {&ctlZEVRAToolbarA::OnBeforeNext, "OnBeforeNext"},
        {&ctlZEVRAToolbarA::OnBeforeLast, "OnBeforeLast"},
        {&ctlZEVRAToolbarA::OnBeforeAction, "OnBeforeAction"},
        {&ctlZEVRAToolbarA::OnBeforeActionRefresh, "OnBeforeActionRefresh"},
        {&ctlZEVRAToolbarA::OnBeforeActionDelete, "OnBeforeActionDelete"},
        {&ctlZEVRAToolbarA::OnBeforeActionEdit, "OnBeforeActionEdit"},
        {&ctlZEVRAToolbarA::OnBeforeQuery, "OnBeforeQuery"},
        {&ctlZEVRAToolbarA::OnBeforeQueryQuery, "OnBeforeQueryQuery"},
        {&ctlZEVRAToolbarA::OnBeforeQueryFind, "OnBeforeQueryFind"},
        {&ctlZEVRAToolbarA::OnBeforeCancel, "OnBeforeCancel"},
    };
    for (const auto& [signal, name] : befores) {
        const QString event = QLatin1String(name);
        // The name is captured by value because the handler runs long after the loop variable is
        // gone.
        connect(t, signal, this, [this, event](std::int16_t& Cancel) { before(event, Cancel); });
    }

    using AfterSignal = void (ctlZEVRAToolbarA::*)();
    const std::pair<AfterSignal, const char*> afters[] = {
        {&ctlZEVRAToolbarA::OnAfterNew, "OnAfterNew"},
        {&ctlZEVRAToolbarA::OnAfterSave, "OnAfterSave"},
        {&ctlZEVRAToolbarA::OnAfterPrint, "OnAfterPrint"},
        {&ctlZEVRAToolbarA::OnAfterFirst, "OnAfterFirst"},
        {&ctlZEVRAToolbarA::OnAfterPrevious, "OnAfterPrevious"},
        {&ctlZEVRAToolbarA::OnAfterNext, "OnAfterNext"},
        {&ctlZEVRAToolbarA::OnAfterLast, "OnAfterLast"},
        {&ctlZEVRAToolbarA::OnAfterAction, "OnAfterAction"},
        {&ctlZEVRAToolbarA::OnAfterActionRefresh, "OnAfterActionRefresh"},
        {&ctlZEVRAToolbarA::OnAfterActionDelete, "OnAfterActionDelete"},
        {&ctlZEVRAToolbarA::OnAfterActionEdit, "OnAfterActionEdit"},
        {&ctlZEVRAToolbarA::OnAfterCancel, "OnAfterCancel"},
    };
    for (const auto& [signal, name] : afters) {
        const QString event = QLatin1String(name);
        connect(t, signal, this, [this, event] { record(event); });
    }

    using RecordsetSignal = void (ctlZEVRAToolbarA::*)(std::shared_ptr<ado::Recordset>&);
    const std::pair<RecordsetSignal, const char*> withRecordset[] = {
        {&ctlZEVRAToolbarA::OnAfterQuery, "OnAfterQuery"},
        {&ctlZEVRAToolbarA::OnAfterQueryQuery, "OnAfterQueryQuery"},
        {&ctlZEVRAToolbarA::OnAfterQueryFind, "OnAfterQueryFind"},
    };
    for (const auto& [signal, name] : withRecordset) {
        const QString event = QLatin1String(name);
        // The recordset argument is left untouched, so logging cannot change what the toolbar
        // holds.
        connect(t, signal, this, [this, event](std::shared_ptr<ado::Recordset>&) { record(event); });
    }
}

// The wiring to the host window (ParentForm) and the keyboard.
//
// How one key press reaches UserControl_KeyDown. Two roads can bring it: the window's
// key preview, once the control is wired to that window (moParentForm_KeyDown, which
// passes every press made in the window on through SendFormKeys), and the control's own
// key preview (UserControl_PreviewKeyDown, for a press whose receiver is the control or
// a widget inside it). While the control is wired to the very window that holds it and
// that window previews keys, the window's road already brings the presses made inside
// the control, so the own road stands aside; otherwise the own road is the only one.
// Either way one press runs its command once, wherever the focus is. The shortcuts shown
// beside the popup items are text only and never a third road.
#include "ctlzevratoolbara.h"

#include "controls/commandbutton.h"
#include "platform/desktop.h"
#include "platform/dispatch.h"
#include "platform/error.h"
#include "platform/errorbox.h"
#include "platform/keys.h"
#include "platform/menu.h"

namespace korvane {

namespace {

constexpr platform::OleColor ParentToolbarBackColor = 0x0080C0FFu;

// A member of `window` found by name at run time, as late binding finds it.
QObject* memberOf(const QObject* window, const char* name)
{
    if (!window)
        throw platform::Error::objectNotSet();
    QObject* member = platform::dispatch::findMember(window, QLatin1String(name));
    if (!member)
        throw platform::Error::notSupported();
    return member;
}

enum class Runs { Item, Action, Query, Popup };

constexpr std::int16_t AnyMask = -1;

struct Shortcut {
    std::int16_t keyCode;
    std::int16_t shift;  // AnyMask: not tested
    Runs runs;           // also names the array of the guard item
    std::int16_t index;  // of the guard item and of the click handling
};

// Tested in this order, every one of them: the codes differ, so one delivery runs at
// most one command.
constexpr Shortcut shortcuts[] = {
    {78, platform::CtrlMask, Runs::Item, 1},     // N: New
    {83, platform::CtrlMask, Runs::Item, 2},     // S: Save
    {80, platform::CtrlMask, Runs::Item, 3},     // P: Print
    {73, platform::CtrlMask, Runs::Item, 5},     // I: First
    {85, platform::CtrlMask, Runs::Item, 6},     // U: Previous
    {84, platform::CtrlMask, Runs::Item, 7},     // T: Next
    {76, platform::CtrlMask, Runs::Item, 8},     // L: Last
    {68, platform::CtrlMask, Runs::Action, 2},   // D: Delete
    {81, platform::CtrlMask, Runs::Query, 1},    // Q: the query window
    {70, platform::CtrlMask, Runs::Query, 2},    // F: Find
    {69, platform::CtrlMask, Runs::Item, 13},    // E: Cancel
    {79, platform::CtrlMask, Runs::Item, 14},    // O: Close
    {platform::vk::F5, AnyMask, Runs::Action, 1},  // Refresh
    {platform::vk::Apps, AnyMask, Runs::Popup, 0}, // the popup menu, unguarded
};

} // namespace

// --- the ParentForm assignment ---

void ctlZEVRAToolbarA::setParentForm(QObject* oNewValue)
{
    // No error handling here: a failure of the window or of its close button is the host's.
    auto* form = qobject_cast<platform::Form*>(oNewValue);
    if (oNewValue && !form)
        throw platform::Error::typeMismatch();
    disconnect(mcParentActivate);
    disconnect(mcParentKeyDown);
    disconnect(mcParentMouseDown);
    moParentForm = form;
    if (form) {
        // The window raises these inside its own guard; ours titles an error with the
        // number and ends the handling of that one event.
        mcParentActivate = connect(form, &platform::Form::Activate, this,
                                   [this] { platform::userAction([this] { moParentForm_Activate(); }); });
        mcParentKeyDown = connect(form, &platform::Form::KeyDown, this, [this](std::int16_t& KeyCode, std::int16_t& Shift) {
            platform::userAction([&] { moParentForm_KeyDown(KeyCode, Shift); });
        });
        mcParentMouseDown = connect(form, &platform::Form::MouseDown, this,
                                    [this](std::int16_t Button, std::int16_t Shift, float X, float Y) {
                                        platform::userAction([&] { moParentForm_MouseDown(Button, Shift, X, Y); });
                                    });
    }

    SetParentForm();
    SetParentToolbar();

    // A missing or wrong button leaves the one held before, still hooked.
    auto* button = qobject_cast<platform::CommandButton*>(memberOf(oNewValue, "ctlZEVRACloseButtonA1"));
    if (!button)
        throw platform::Error::typeMismatch();
    disconnect(mcParentCloseClick);
    moParentCloseButton = button;
    mcParentCloseClick = connect(button, &platform::CommandButton::Click, this,
                                 [this] { platform::userAction([this] { moParentCloseButton_Click(); }); });

    emit PropertyChanged(QStringLiteral("ParentForm"));
}

void ctlZEVRAToolbarA::SetParentForm()
{
    const QString procedure = QStringLiteral("SetParentForm");
    platform::trap(procedure, [this] {
        if (!moParentForm)
            throw platform::Error::objectNotSet();
        moParentForm->setKeyPreview(platform::True);
    });
    platform::trap(procedure, [this] {
        if (!moParentForm)
            throw platform::Error::objectNotSet();
        moParentForm->setBackColor(platform::sysButtonFace);
    });
}

void ctlZEVRAToolbarA::SetParentToolbar()
{
    const QString procedure = QStringLiteral("SetParentToolbar");
    platform::trap(procedure, [this] {
        auto* instance = qobject_cast<ctlZEVRAToolbarA*>(memberOf(ParentForm(), "ctlZEVRAToolbarA1"));
        if (!instance)
            throw platform::Error::typeMismatch();
        moParentToolbar = instance;
    });
    // An instance held from an earlier assignment is recoloured when the lookup failed.
    platform::trap(procedure, [this] {
        if (!moParentToolbar)
            throw platform::Error::objectNotSet();
        moParentToolbar->setBackColor(ParentToolbarBackColor);
    });
}

// --- the window's events ---

namespace {

void unloadStored(platform::Form* form)
{
    if (!form)
        throw platform::Error::objectNotSet();
    form->Unload();
}

} // namespace

void ctlZEVRAToolbarA::moParentForm_Activate()
{
    platform::Desktop::current().setMousePointer(platform::ArrowPointer);
}

void ctlZEVRAToolbarA::moParentForm_KeyDown(std::int16_t& KeyCode, std::int16_t& Shift)
{
    // Every step is made; the later ones see what the host's KeyDown handler left.
    SendFormKeys(KeyCode, Shift);
    if (KeyCode == platform::vk::Escape)
        unloadStored(ParentForm());
    // No enabled guard: Alt moves even in the new/edit state.
    if (KeyCode == platform::vk::PageDown && Shift == platform::AltMask)
        mnuPopUpItem_Click(6);
    if (KeyCode == platform::vk::PageUp && Shift == platform::AltMask)
        mnuPopUpItem_Click(7);
    if (KeyCode == platform::vk::Left && Shift == platform::AltMask)
        mnuPopUpItem_Click(6);
    if (KeyCode == platform::vk::Right && Shift == platform::AltMask)
        mnuPopUpItem_Click(7);
}

void ctlZEVRAToolbarA::moParentForm_MouseDown(std::int16_t Button, std::int16_t Shift, float X, float Y)
{
    Q_UNUSED(Shift);
    Q_UNUSED(X);
    Q_UNUSED(Y);
    if (Button == platform::RightButton)
        ShowPopupMenu();
}

void ctlZEVRAToolbarA::moParentCloseButton_Click()
{
    unloadStored(ParentForm());
}

// --- the keyboard ---

void ctlZEVRAToolbarA::UserControl_PreviewKeyDown(std::int16_t& KeyCode, std::int16_t& Shift)
{
    if (moParentForm && moParentForm == window() && moParentForm->KeyPreview() == platform::True)
        return;
    UserControl_KeyDown(KeyCode, Shift);
}

void ctlZEVRAToolbarA::UserControl_KeyDown(std::int16_t& KeyCode, std::int16_t& Shift)
{
    emit KeyDown(KeyCode, Shift);
    for (const Shortcut& shortcut : shortcuts) {
        // The code first: after Close unloaded the window no guard of a later test is read.
        if (KeyCode != shortcut.keyCode || (shortcut.shift != AnyMask && Shift != shortcut.shift))
            continue;
        switch (shortcut.runs) {
        case Runs::Item:
            if (mnuPopUpItem[shortcut.index]->Enabled() == platform::True)
                mnuPopUpItem_Click(shortcut.index);
            break;
        case Runs::Action:
            if (mnuPopUpAction[shortcut.index]->Enabled() == platform::True)
                mnuPopUpAction_Click(shortcut.index);
            break;
        case Runs::Query:
            if (mnuPopupQuery[shortcut.index]->Enabled() == platform::True)
                mnuPopupQuery_Click(shortcut.index);
            break;
        case Runs::Popup:
            ShowPopupMenu();
            break;
        }
    }
}

platform::Variant ctlZEVRAToolbarA::SendFormKeys(std::int16_t& KeyCode, std::int16_t& Shift)
{
    UserControl_KeyDown(KeyCode, Shift);
    return platform::Variant();
}

} // namespace korvane

/*
 * Builds a record toolbar with a status strip and a popup menu, and turns clicks on them into
 * commands for the host. Button clicks and menu clicks end in the same Cmd methods. A move signals
 * the host, steps the shared recordset, passes it to the parent form's GetRecord and signals
 * again. Buttons and menu items are switched together between a browsing and an editing state.
 * Those states are written through pointers to the child objects, so the constructor creates the
 * children first. Property setters store the value, then notify through PropertyChanged; four of
 * the properties are also kept in a property bag.
 */
#include "ctlzevratoolbara.h"

#include "bas_zevraerrorhandlera.h"
#include "resources/toolbarpictures.h"

#include "controls/imagelist.h"
#include "controls/label.h"
#include "controls/picturebox.h"
#include "platform/desktop.h"
#include "platform/dispatch.h"
#include "platform/errorbox.h"
#include "platform/menu.h"
#include "platform/propertybag.h"

#include <QCursor>
#include <QFont>
#include <QMetaMethod>
#include <QMetaType>

using platform::Boolean;
using platform::False;
using platform::True;
using platform::Variant;

namespace korvane {

namespace {

constexpr platform::OleColor DesignBackColor = 0x0080C0FFu;

// A row's position, counted from 1, is the button index that writeStates uses: "first" is the
// fifth row and so Buttons(5). Inserting or moving a row therefore means changing the numbers
// there. The key is what Toolbar1_ButtonClick compares, so a renamed key needs the same change in
// that method.
struct ButtonDesign {
    const char* key;
    std::int16_t style;
    const char* toolTip;
};

// Toolbar1 in index order; the separators and button 14 carry no key.
constexpr ButtonDesign buttonDesign[] = {
    {"new", platform::tbrDefault, "Click here to Add New record."},
    {"save", platform::tbrDefault, "Click here to Update record."},
    {"print", platform::tbrDefault, "Click here to Print current record."},
    {"", platform::tbrSeparator, ""},
    {"first", platform::tbrDefault, "Click here to Go To First record."},
    {"previous", platform::tbrDefault, "Click here to Go To Previous record."},
    {"next", platform::tbrDefault, "Click here to Go To Next record."},
    {"last", platform::tbrDefault, "Click here to Go To Last record."},
    {"", platform::tbrSeparator, ""},
    {"action", platform::tbrDropdown, "Click here to perform action."},
    {"query", platform::tbrDropdown, "Click here for query."},
    {"", platform::tbrSeparator, ""},
    {"cancel", platform::tbrDefault, "Click here to cancel."},
    {"", platform::tbrDefault, "Reserved"},
};

// A row's position plus one is the index its click handler receives: popUpItemDesign[4], "F&irst",
// is item 5 and runs CmdFirst. Moving a row without moving its case would attach the caption to
// another command.
struct ItemDesign {
    const char* caption;
    const char* shortcut;
};

// mnuPopUpItem 1 to 14.
constexpr ItemDesign popUpItemDesign[] = {
    {"&New", "Ctrl+N"},   {"&Save", "Ctrl+S"},     {"&Print", "Ctrl+P"}, {"-", ""},
    {"F&irst", "Ctrl+I"}, {"Previo&us", "Ctrl+U"}, {"Nex&t", "Ctrl+T"},  {"&Last", "Ctrl+L"},
    {"-", ""},            {"&Action", ""},         {"&Query", ""},       {"-", ""},
    {"Canc&el", "Ctrl+E"}, {"Cl&ose", "Ctrl+O"},
};
// The length is repeated as a literal 3 in the loops of buildDesign and writeStates. A fourth row
// would also need a larger mnuPopUpAction array and a case in mnuPopUpAction_Click.
constexpr ItemDesign popUpActionDesign[] = {{"&Refresh", "F5"}, {"&Delete", "Ctrl+D"}, {"&Edit", ""}};
// Tied in the same way to the literal 2 in those loops, to the mnuPopupQuery array and to the
// cases of mnuPopupQuery_Click.
constexpr ItemDesign popupQueryDesign[] = {{"&Query", "Ctrl+Q"}, {"&Find", "Ctrl+F"}};

// Called once for each pairing of four icon sizes with coloured or grey pictures, which gives the
// eight lists made in buildDesign.
platform::ImageList* makeImageList(QObject* owner, const char* name, int iconSize, bool grey)
{
    auto* list = new platform::ImageList(owner);
    list->setObjectName(QLatin1String(name));
    list->setMaskColor(platform::rgb(0xC0, 0xC0, 0xC0));
    list->setUseMaskColor(True);
    fillToolbarImageList(*list, iconSize, grey);
    return list;
}

} // namespace

ctlZEVRAToolbarA::ctlZEVRAToolbarA(QWidget* parent)
    : UserControl(parent)
{
    // The order matters: UserControl_Initialize writes button and menu states through pointers
    // that are set only by buildDesign.
    buildDesign();
    UserControl_Initialize();
}

ctlZEVRAToolbarA::~ctlZEVRAToolbarA()
{
    // The host window may outlive the control: stop its events reaching a dead object.
    disconnect(mcParentActivate);
    disconnect(mcParentKeyDown);
    disconnect(mcParentMouseDown);
    disconnect(mcParentCloseClick);
}

// Meant to run once, from the constructor. It does not look for existing children, so a second
// call would create another set and redirect the member pointers to it.
void ctlZEVRAToolbarA::buildDesign()
{
    setObjectName(QStringLiteral("ctlZEVRAToolbarA"));
    setUserControlBackColor(DesignBackColor);
    setUserControlKeyPreview(True);
    setWidth(10380);
    setHeight(900);

    Toolbar1 = new platform::Toolbar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->Move(120, 0, 10215);
    for (const ButtonDesign& design : buttonDesign)
        Toolbar1->AddButton(QLatin1String(design.key), design.style, QLatin1String(design.toolTip));
    // Lookup by key works only now that the loop has added the buttons. The order of the
    // AddButtonMenu calls fixes the numbers ButtonMenus(1) to ButtonMenus(3) that writeStates
    // uses.
    platform::ToolbarButton* action = Toolbar1->Buttons(QStringLiteral("action"));
    action->AddButtonMenu(QStringLiteral("refresh"), QStringLiteral("&Refresh"));
    action->AddButtonMenu(QStringLiteral("delete"), QStringLiteral("&Delete"));
    action->AddButtonMenu(QStringLiteral("edit"), QStringLiteral("&Edit"));
    platform::ToolbarButton* query = Toolbar1->Buttons(QStringLiteral("query"));
    query->AddButtonMenu(QStringLiteral("queryquery"), QStringLiteral("Query"));
    query->AddButtonMenu(QStringLiteral("find"), QStringLiteral("&Find"));
    // Each user event enters through platform::userAction once. Handlers then call each other
    // directly, as Toolbar1_ButtonClick calls mnuPopUpItem_Click, so the whole chain stays inside
    // that one wrapper.
    connect(Toolbar1, &platform::Toolbar::ButtonClick, this, [this](platform::ToolbarButton* button) {
        platform::userAction([&] { Toolbar1_ButtonClick(button); });
    });
    connect(Toolbar1, &platform::Toolbar::ButtonMenuClick, this, [this](platform::ToolbarButtonMenu* menu) {
        platform::userAction([&] { Toolbar1_ButtonMenuClick(menu); });
    });

    picStatusContainer = new platform::PictureBox(this);
    picStatusContainer->setObjectName(QStringLiteral("picStatusContainer"));
    picStatusContainer->setBorderStyle(0);
    picStatusContainer->Move(120, 360, 10215, 255);

    // A child of the container, not of the control, so its position counts from the container's
    // corner. It is made taller than the container, 975 against 255.
    lblStatusCaption = new platform::Label(picStatusContainer);
    lblStatusCaption->setObjectName(QStringLiteral("lblStatusCaption"));
    lblStatusCaption->Move(0, 0, 10215, 975);
    lblStatusCaption->setBackColor(platform::sysInactiveCaption);
    lblStatusCaption->setForeColor(platform::sysActiveCaption);
    // Small bold text: it stays readable where the palette's two captions are too alike.
    lblStatusCaption->setMinimumContrast(4.5);
    QFont font(QStringLiteral("Verdana"));
    font.setPointSizeF(8.25);
    font.setWeight(QFont::Bold);
    font.setItalic(false);
    font.setUnderline(false);
    lblStatusCaption->setFont(font);
    connect(lblStatusCaption, &platform::Label::DblClick, this,
            [this] { platform::userAction([this] { lblStatusCaption_DblClick(); }); });

    ilTB16C = makeImageList(this, "ilTB16C", ZEVRA16x16, false);
    ilTB16G = makeImageList(this, "ilTB16G", ZEVRA16x16, true);
    ilTB32C = makeImageList(this, "ilTB32C", ZEVRA32x32, false);
    ilTB32G = makeImageList(this, "ilTB32G", ZEVRA32x32, true);
    ilTB48C = makeImageList(this, "ilTB48C", ZEVRA48x48, false);
    ilTB48G = makeImageList(this, "ilTB48G", ZEVRA48x48, true);
    ilTB64C = makeImageList(this, "ilTB64C", ZEVRA64x64, false);
    ilTB64G = makeImageList(this, "ilTB64G", ZEVRA64x64, true);

    // The menu is no widget: the control owns its root through the object tree.
    mnuPopUp = new platform::Menu(QStringLiteral("mnuPopUp"), QStringLiteral("&Popup"));
    mnuPopUp->setParent(this);
    // Menu indexes start at 1 and the design tables at 0, so item 1 takes popUpItemDesign[0]. Slot
    // 0 of mnuPopUpItem is not filled here and must not be dereferenced.
    for (std::int16_t i = 1; i <= 14; ++i) {
        const ItemDesign& design = popUpItemDesign[i - 1];
        platform::Menu* item = mnuPopUp->addChild(QStringLiteral("mnuPopUpItem"), QLatin1String(design.caption), i);
        item->setShortcutText(QLatin1String(design.shortcut));
        // The index is captured by value, since the click comes long after the loop variable is
        // gone. The inner lambda may use a reference because it refers to the copy held by the
        // outer one.
        connect(item, &platform::Menu::Click, this,
                [this, i] { platform::userAction([&] { mnuPopUpItem_Click(i); }); });
        mnuPopUpItem[i] = item;
        // Items 10 and 11 carry the Action and Query submenus. They are connected like the others,
        // but mnuPopUpItem_Click has no case for them, so only their entries run a command.
        if (i == 10) {
            for (std::int16_t j = 1; j <= 3; ++j) {
                const ItemDesign& sub = popUpActionDesign[j - 1];
                platform::Menu* entry = item->addChild(QStringLiteral("mnuPopUpAction"), QLatin1String(sub.caption), j);
                entry->setShortcutText(QLatin1String(sub.shortcut));
                connect(entry, &platform::Menu::Click, this,
                        [this, j] { platform::userAction([&] { mnuPopUpAction_Click(j); }); });
                mnuPopUpAction[j] = entry;
            }
        } else if (i == 11) {
            for (std::int16_t j = 1; j <= 2; ++j) {
                const ItemDesign& sub = popupQueryDesign[j - 1];
                platform::Menu* entry = item->addChild(QStringLiteral("mnuPopupQuery"), QLatin1String(sub.caption), j);
                entry->setShortcutText(QLatin1String(sub.shortcut));
                connect(entry, &platform::Menu::Click, this,
                        [this, j] { platform::userAction([&] { mnuPopupQuery_Click(j); }); });
                mnuPopupQuery[j] = entry;
            }
        }
    }
}

// The control starts in the browsing state, the same one that CmdCancel returns to.
void ctlZEVRAToolbarA::UserControl_Initialize()
{
    RefreshControl();
    SetControls_Cancel();
}

void ctlZEVRAToolbarA::RefreshControl()
{
    Refresh();
}

// --- properties ---

platform::OleColor ctlZEVRAToolbarA::BackColor() const
{
    return UserControlBackColor();
}

// Like the other setters, it stores first and notifies afterwards, so a listener that reads the
// property back gets the new value. The old value is not compared, so setting an equal value
// notifies too.
void ctlZEVRAToolbarA::setBackColor(platform::OleColor New_BackColor)
{
    setUserControlBackColor(New_BackColor);
    emit PropertyChanged(QStringLiteral("BackColor"));
}

platform::Form* ctlZEVRAToolbarA::ParentForm() const
{
    return moParentForm;
}

// The strip is laid out between storing and notifying, so the host hears of the change when
// SetStatusBar has already used the new value.
void ctlZEVRAToolbarA::setStatusBar(Boolean bNewValue)
{
    mbStatusBar = bNewValue;
    SetStatusBar();
    emit PropertyChanged(QStringLiteral("StatusBar"));
}

// The text is held twice, in the member and in the label. A change made only to the label would
// leave msStatusCaption behind.
void ctlZEVRAToolbarA::setStatusCaption(const QString& sNewValue)
{
    msStatusCaption = sNewValue;
    lblStatusCaption->setCaption(sNewValue);
    emit PropertyChanged(QStringLiteral("StatusCaption"));
}

void ctlZEVRAToolbarA::setTitle(const QString& sNewValue)
{
    msTitle = sNewValue;
    emit PropertyChanged(QStringLiteral("Title"));
}

void ctlZEVRAToolbarA::setDBConnection(std::shared_ptr<ado::Connection> oNewValue)
{
    moDBConnection = std::move(oNewValue);
    emit PropertyChanged(QStringLiteral("DBConnection"));
}

// The control shares ownership of the recordset with the host. A null pointer is accepted and
// drops the control's share; a later move then fails in movable with objectNotSet.
void ctlZEVRAToolbarA::setDBRecordset(std::shared_ptr<ado::Recordset> oNewValue)
{
    moDBRecordset = std::move(oNewValue);
    emit PropertyChanged(QStringLiteral("DBRecordset"));
}

void ctlZEVRAToolbarA::setRequeryRecordset(std::shared_ptr<ado::Recordset> oNewValue)
{
    moRequeryRecordset = std::move(oNewValue);
    emit PropertyChanged(QStringLiteral("RequeryRecordset"));
}

void ctlZEVRAToolbarA::setAssTableName(const QString& sNewValue)
{
    msAssTableName = sNewValue;
    emit PropertyChanged(QStringLiteral("AssTableName"));
}

Variant ctlZEVRAToolbarA::TE0ColumnPrimaryKey() const
{
    // Always the String subtype, never Empty.
    return Variant(msTE0ColumnPrimaryKey.isNull() ? QString(QLatin1String("")) : msTE0ColumnPrimaryKey);
}

void ctlZEVRAToolbarA::setTE0ColumnPrimaryKey(const Variant& vNewValue)
{
    // The conversion throws before anything is stored.
    msTE0ColumnPrimaryKey = vNewValue.toText();
    emit PropertyChanged(QStringLiteral("TE0ColumnPrimaryKey"));
}

// As with TE0ColumnPrimaryKey, a null string is replaced by an empty, non-null one before it goes
// into the Variant.
Variant ctlZEVRAToolbarA::LV0ColumnPrimaryKey() const
{
    return Variant(msLV0ColumnPrimaryKey.isNull() ? QString(QLatin1String("")) : msLV0ColumnPrimaryKey);
}

void ctlZEVRAToolbarA::setLV0ColumnPrimaryKey(const Variant& vNewValue)
{
    // A value that cannot be turned into text throws here, so the old key stays and no
    // notification is sent.
    msLV0ColumnPrimaryKey = vNewValue.toText();
    emit PropertyChanged(QStringLiteral("LV0ColumnPrimaryKey"));
}

// The size is stored before both layout steps, and the status strip is laid out after the icons.
// The value is not checked against the four icon sizes here.
void ctlZEVRAToolbarA::setToolbarIconSize(std::int32_t lNewValue)
{
    mlToolbarIconSize = lNewValue;
    SetToolbarIcons();
    SetStatusBar();
    emit PropertyChanged(QStringLiteral("ToolbarIconSize"));
}

void ctlZEVRAToolbarA::setToolbarCaptions(Boolean bNewValue)
{
    mbToolbarCaptions = bNewValue;
    SetToolbarCaptions();
    emit PropertyChanged(QStringLiteral("ToolbarCaptions"));
}

// --- persistence ---

namespace {

// The trap of the two persistence procedures: the first error shows ShowError (passed
// True) and ends the procedure; it never reaches the host.
template <class F>
void persisting(F&& steps)
{
    // Steps completed before the error keep their effect. If the third read throws, the first two
    // members already hold their new values and the fourth keeps its old one. Exceptions not
    // derived from std::exception pass through.
    try {
        steps();
    } catch (const std::exception& e) {
        std::int32_t flag = True;
        basZEVRAErrorHandlerA::ShowError(platform::toError(e), flag);
    }
}

} // namespace

void ctlZEVRAToolbarA::UserControl_ReadProperties(platform::PropertyBag& PropBag)
{
    // The members are set directly: loading a design notifies nothing and lays out
    // nothing; the next Show does the layout.
    persisting([&] {
        // The default 0 has to stay equal to the one given in UserControl_WriteProperties, so that
        // both sides agree on what an absent BackColor means.
        setUserControlBackColor(platform::OleColor(PropBag.ReadProperty(QStringLiteral("BackColor"), Variant(0)).toLong()));
        // The remaining three properties offer their current value as the default, so a bag
        // without the entry leaves them as they are.
        mlToolbarIconSize = PropBag.ReadProperty(QStringLiteral("ToolbarIconSize"), Variant::longValue(mlToolbarIconSize)).toLong();
        mbToolbarCaptions = PropBag.ReadProperty(QStringLiteral("ToolbarCaptions"), Variant::boolean(ToolbarCaptions())).toBoolean();
        mbStatusBar = PropBag.ReadProperty(QStringLiteral("StatusBar"), Variant::boolean(mbStatusBar)).toBoolean();
    });
}

void ctlZEVRAToolbarA::UserControl_WriteProperties(platform::PropertyBag& PropBag)
{
    persisting([&] {
        PropBag.WriteProperty(QStringLiteral("BackColor"), Variant::longValue(std::int32_t(BackColor())), Variant(0));
        PropBag.WriteProperty(QStringLiteral("ToolbarIconSize"), Variant::longValue(mlToolbarIconSize));
        // Comparing with False first reduces the stored value to a proper Boolean: a member
        // holding 1 is written as True, not as 1.
        PropBag.WriteProperty(QStringLiteral("ToolbarCaptions"),
                              Variant::boolean(platform::toBoolean(ToolbarCaptions() != False)));
        PropBag.WriteProperty(QStringLiteral("StatusBar"), Variant::boolean(platform::toBoolean(mbStatusBar != False)));
    });
}

void ctlZEVRAToolbarA::test()
{
    platform::msgBox(platform::appTitle());
}

// --- dispatch ---

void ctlZEVRAToolbarA::Toolbar1_ButtonClick(platform::ToolbarButton* Button)
{
    // The host is told before the key is examined, so its handler has finished when the command
    // starts. The button is used again afterwards and must survive that handler.
    emit OnToolbarButtonClick(Button);
    // A null button yields an empty key. That matches no branch below, just like the keyless
    // button 14, so the click ends with the signal.
    const QString key = Button ? Button->Key() : QString();
    if (key == QLatin1String("new"))
        mnuPopUpItem_Click(1);
    else if (key == QLatin1String("save"))
        mnuPopUpItem_Click(2);
    else if (key == QLatin1String("print"))
        mnuPopUpItem_Click(3);
    else if (key == QLatin1String("first"))
        mnuPopUpItem_Click(5);
    else if (key == QLatin1String("previous"))
        mnuPopUpItem_Click(6);
    else if (key == QLatin1String("next"))
        mnuPopUpItem_Click(7);
    else if (key == QLatin1String("last"))
        mnuPopUpItem_Click(8);
    else if (key == QLatin1String("action"))
        mnuPopUpAction_Click(1);
    else if (key == QLatin1String("query"))
        CmdQueryQuery();
    else if (key == QLatin1String("cancel"))
        mnuPopUpItem_Click(13);
}

// The same pattern as Toolbar1_ButtonClick: the signal goes first, then the key is translated into
// the index of the equivalent popup entry. An unknown key or a null menu runs no command.
void ctlZEVRAToolbarA::Toolbar1_ButtonMenuClick(platform::ToolbarButtonMenu* ButtonMenu)
{
    emit OnToolbarButtonMenuClick(ButtonMenu);
    const QString key = ButtonMenu ? ButtonMenu->Key() : QString();
    if (key == QLatin1String("refresh"))
        mnuPopUpAction_Click(1);
    else if (key == QLatin1String("delete"))
        mnuPopUpAction_Click(2);
    else if (key == QLatin1String("edit"))
        mnuPopUpAction_Click(3);
    else if (key == QLatin1String("queryquery"))
        mnuPopupQuery_Click(1);
    else if (key == QLatin1String("find"))
        mnuPopupQuery_Click(2);
}

// Shared by the popup menu and the toolbar. The gaps in the cases are deliberate positions in the
// table: 4, 9 and 12 are separators, 10 and 11 open submenus, and all five fall to the default.
void ctlZEVRAToolbarA::mnuPopUpItem_Click(std::int16_t Index)
{
    switch (Index) {
    case 1:
        CmdNew();
        break;
    case 2:
        CmdSave();
        break;
    case 3:
        CmdPrint();
        break;
    case 5:
        CmdFirst();
        break;
    case 6:
        CmdPrevious();
        break;
    case 7:
        CmdNext();
        break;
    case 8:
        CmdLast();
        break;
    case 13:
        CmdCancel();
        break;
    case 14:
        // Close: the window that contains the control, which need not be ParentForm.
        if (platform::Form* container = ContainerForm())
            container->Unload();
        break;
    default:
        break;
    }
}

// Entry 1 is also what a click on the body of the Action button runs, so Refresh acts as that
// button's default action.
void ctlZEVRAToolbarA::mnuPopUpAction_Click(std::int16_t Index)
{
    switch (Index) {
    case 1:
        CmdActionRefresh();
        break;
    case 2:
        CmdActionDelete();
        break;
    case 3:
        CmdActionEdit();
        break;
    default:
        break;
    }
}

void ctlZEVRAToolbarA::mnuPopupQuery_Click(std::int16_t Index)
{
    switch (Index) {
    case 1:
        CmdQueryQuery();
        break;
    case 2:
        CmdQueryFind();
        break;
    default:
        break;
    }
}

// Opens the menu at the mouse position in screen coordinates. The choice is not returned here; it
// arrives through the Click connections made in buildDesign.
void ctlZEVRAToolbarA::ShowPopupMenu()
{
    platform::Desktop::current().popupMenu(*mnuPopUp, QCursor::pos());
}

// --- commands ---

void ctlZEVRAToolbarA::CmdNew()
{
    std::int16_t Cancel = 0;
    emit OnBeforeNew(Cancel);
    // The host's directly connected OnBeforeNew handlers have returned by now. OnAfterNew goes out
    // with Save and Cancel enabled and the browsing commands disabled.
    SetControls_New();
    emit OnAfterNew();
}

// Only raises the two signals, so storing the record is left to the host's handlers. The button
// states are not touched here.
void ctlZEVRAToolbarA::CmdSave()
{
    std::int16_t Cancel = 0;
    emit OnBeforeSave(Cancel);
    emit OnAfterSave();
}

void ctlZEVRAToolbarA::CmdPrint()
{
    std::int16_t Cancel = 0;
    emit OnBeforePrint(Cancel);
    // Only the exact value True holds the second signal back; a handler that sets some other
    // non-zero number does not stop it.
    if (Cancel != True)
        emit OnAfterPrint();
}

namespace {

// The recordset a move works on; a move without one fails as the object access would.
ado::Recordset& movable(const std::shared_ptr<ado::Recordset>& rs)
{
    // Runs after the OnBefore signal of the move, so the throw skips afterMove and the OnAfter
    // signal. The host sees the start of such a move but not its end.
    if (!rs)
        throw platform::Error::objectNotSet();
    return *rs;
}

// Previous (towards BOF) and Next (towards EOF): one step unless the recordset stands at
// that end already; then, at that end, a recordset that counts its records (signed: -1
// cannot) beeps and goes back to the record at that end.
void stepTowardsEnd(ado::Recordset& rs, bool forward)
{
    // A lambda rather than a stored value, because the answer is needed twice and the move in
    // between can change it.
    const auto atEnd = [&] { return forward ? rs.Eof() : rs.Bof(); };
    // ADO raises an error when asked to move beyond EOF or BOF, so no step is made from there.
    if (atEnd() == False)
        forward ? rs.MoveNext() : rs.MovePrevious();
    const Boolean end = atEnd();
    const std::int32_t count = rs.RecordCount();
    // With three records and the third current, Next moves to EOF, finds the count 3, beeps and
    // returns to the third. An empty recordset has count 0 and stays where it is without a beep.
    // With a count of -1 the position stays at EOF.
    if (count > 0 && end == True) {
        platform::beep();
        forward ? rs.MoveLast() : rs.MoveFirst();
    }
}

} // namespace

void ctlZEVRAToolbarA::CmdFirst()
{
    std::int16_t Cancel = 0;
    emit OnBeforeFirst(Cancel);
    // The recordset is fetched after the signal, so one that the host assigns in OnBeforeFirst is
    // the one that moves.
    movable(DBRecordset()).MoveFirst();
    afterMove();
    emit OnAfterFirst();
}

void ctlZEVRAToolbarA::CmdPrevious()
{
    std::int16_t Cancel = 0;
    emit OnBeforePrevious(Cancel);
    // False selects the BOF side: stepping back from the first record beeps and ends on the first
    // record again.
    stepTowardsEnd(movable(DBRecordset()), false);
    afterMove();
    emit OnAfterPrevious();
}

void ctlZEVRAToolbarA::CmdNext()
{
    std::int16_t Cancel = 0;
    emit OnBeforeNext(Cancel);
    // True selects the EOF side. GetRecord is called even when the step only led back to the last
    // record.
    stepTowardsEnd(movable(DBRecordset()), true);
    afterMove();
    emit OnAfterNext();
}

void ctlZEVRAToolbarA::CmdLast()
{
    std::int16_t Cancel = 0;
    emit OnBeforeLast(Cancel);
    movable(DBRecordset()).MoveLast();
    afterMove();
    emit OnAfterLast();
}

void ctlZEVRAToolbarA::CmdActionRefresh()
{
    std::int16_t Cancel = 0;
    emit OnBeforeActionRefresh(Cancel);
    emit OnAfterActionRefresh();
}

// Editing an existing record uses the same control state as a new one, and CmdCancel ends both.
void ctlZEVRAToolbarA::CmdActionEdit()
{
    std::int16_t Cancel = 0;
    emit OnBeforeActionEdit(Cancel);
    SetControls_New();
    emit OnAfterActionEdit();
}

void ctlZEVRAToolbarA::CmdCancel()
{
    std::int16_t Cancel = 0;
    emit OnBeforeCancel(Cancel);
    SetControls_Cancel();
    emit OnAfterCancel();
}

void ctlZEVRAToolbarA::afterMove()
{
    // The host gets its own reference: assigning to its parameter leaves DBRecordset alone.
    std::shared_ptr<ado::Recordset> rs = DBRecordset();
    // GetRecord runs to its end before the pointer goes back to the arrow. If the call throws, the
    // pointer is not reset here and the OnAfter signal of the move is not sent.
    callGetRecord(rs);
    platform::Desktop::current().setMousePointer(platform::ArrowPointer);
}

namespace {

// Whether the host's method takes the recordset, by value or by reference. Qt gives no
// meta-type for a reference parameter, so its type is found by name; the alias the data
// objects declare is known under its own name too.
bool takesRecordset(const QMetaMethod& method)
{
    const QMetaType wanted = QMetaType::fromType<std::shared_ptr<ado::Recordset>>();
    // QMetaType::fromName finds only registered names, so the alias must be registered before the
    // lookup below. The static initialiser does this once, on the first call.
    static const bool aliasKnown = [] {
        qRegisterMetaType<std::shared_ptr<ado::Recordset>>("ado::RecordsetPtr");
        return true;
    }();
    Q_UNUSED(aliasKnown);
    // A by-value parameter has a valid meta-type and is settled by this comparison alone.
    if (method.parameterMetaType(0).isValid())
        return method.parameterMetaType(0) == wanted;
    QByteArray name = method.parameterTypeName(0);
    // Only a reference to a non-const type goes on to the name lookup.
    if (!name.endsWith('&') || name.startsWith("const "))
        return false;
    // For example, "ado::RecordsetPtr&" becomes "ado::RecordsetPtr", which the registration above
    // ties to the wanted type.
    name.chop(1);
    return QMetaType::fromName(name) == wanted;
}

} // namespace

// The host method may replace the pointer through the reference, which changes the caller's rs. In
// afterMove that is a local copy.
void ctlZEVRAToolbarA::callGetRecord(std::shared_ptr<ado::Recordset>& rs)
{
    platform::Form* form = ParentForm();
    // Looked up at every call: the host window is late bound.
    const QMetaMethod method = platform::dispatch::findMethod(form, "GetRecord", 1);
    // The signature is checked before the call, so a GetRecord with another parameter type is
    // reported as a type mismatch and is not run.
    if (!takesRecordset(method))
        throw platform::Error::typeMismatch();
    // The direct connection runs the method before invoke returns, so the reference to rs stays
    // valid throughout. A false result means the call was not made and becomes notSupported.
    if (!method.invoke(form, Qt::DirectConnection, Q_ARG(std::shared_ptr<ado::Recordset>&, rs)))
        throw platform::Error::notSupported();
}

// --- button states ---

namespace {

// Both states write the same elements in the same order; only the values differ.
void writeStates(platform::Toolbar& toolbar, const std::array<platform::Menu*, 15>& item,
                 const std::array<platform::Menu*, 4>& action, const std::array<platform::Menu*, 3>& query,
                 Boolean browse)
{
    // Save and Cancel get the opposite of everything else written here. For browse False, editing
    // is True: buttons 2 and 13 are enabled while 1, 3, 5 to 8, 10 and 11 are disabled.
    const Boolean editing = browse == True ? False : True;
    toolbar.Buttons(1)->setEnabled(browse);
    toolbar.Buttons(2)->setEnabled(editing);
    toolbar.Buttons(3)->setEnabled(browse);
    for (int i = 5; i <= 8; ++i)
        toolbar.Buttons(i)->setEnabled(browse);
    toolbar.Buttons(10)->setEnabled(browse);
    // The drop-down entries are set one by one along with their button, so they carry the state
    // themselves.
    for (int i = 1; i <= 3; ++i)
        toolbar.Buttons(10)->ButtonMenus(i)->setEnabled(browse);
    toolbar.Buttons(11)->setEnabled(browse);
    for (int i = 1; i <= 2; ++i)
        toolbar.Buttons(11)->ButtonMenus(i)->setEnabled(browse);
    toolbar.Buttons(13)->setEnabled(editing);

    // The popup menu repeats the toolbar's numbers, because both lead to the same commands and
    // must allow the same ones. Item 14, Close, is not written and so keeps its state while
    // editing.
    item[1]->setEnabled(browse);
    item[2]->setEnabled(editing);
    item[3]->setEnabled(browse);
    for (int i = 5; i <= 8; ++i)
        item[i]->setEnabled(browse);
    item[10]->setEnabled(browse);
    for (int i = 1; i <= 3; ++i)
        action[i]->setEnabled(browse);
    item[11]->setEnabled(browse);
    for (int i = 1; i <= 2; ++i)
        query[i]->setEnabled(browse);
    item[13]->setEnabled(editing);
}

} // namespace

// Enters the editing state, for CmdNew and CmdActionEdit alike.
void ctlZEVRAToolbarA::SetControls_New()
{
    writeStates(*Toolbar1, mnuPopUpItem, mnuPopUpAction, mnuPopupQuery, False);
}

// Enters the browsing state, at construction and from CmdCancel. Repeating the call is harmless,
// as it writes the same fixed values again.
void ctlZEVRAToolbarA::SetControls_Cancel()
{
    writeStates(*Toolbar1, mnuPopUpItem, mnuPopUpAction, mnuPopupQuery, True);
}

} // namespace korvane

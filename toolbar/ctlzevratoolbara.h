#pragma once

#include "ado/connection.h"
#include "ado/recordset.h"
#include "controls/toolbar.h"
#include "platform/form.h"
#include "platform/olecolor.h"
#include "platform/types.h"
#include "platform/usercontrol.h"
#include "platform/variant.h"

#include <QMetaObject>
#include <QPointer>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>

namespace platform {
class CommandButton;
class ImageList;
class Label;
class Menu;
class PictureBox;
class PropertyBag;
} // namespace platform

namespace korvane {

// The navigation toolbar that a host places on its data-entry window.
//
// The host binds it at run time: ParentForm (its own window, which must hold a
// command button named "ctlZEVRACloseButtonA1" and offer a public invokable
// GetRecord(std::shared_ptr<ado::Recordset>&)), DBConnection, DBRecordset,
// AssTableName and TE0ColumnPrimaryKey. Every command runs between a before event,
// whose Cancel starts at 0, and an after event; connect with direct connections.
// Only Print reads Cancel: -1 skips OnAfterPrint.
//
// Every property set stores the value, runs its side effect, then emits
// PropertyChanged(name). A failing side effect throws platform::Error to the caller
// with the value already stored and no notification sent. BackColor,
// ToolbarIconSize, ToolbarCaptions and StatusBar are saved with the host's design
// (readProperties / writeProperties).
//
// A new instance starts in the browse state: New, Print, the moves, Action and
// Query enabled; Save and Cancel disabled.
class ctlZEVRAToolbarA : public platform::UserControl {
    Q_OBJECT
    Q_PROPERTY(platform::OleColor BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(QObject* ParentForm READ ParentForm WRITE setParentForm)
    Q_PROPERTY(std::int16_t StatusBar READ StatusBar WRITE setStatusBar)
    Q_PROPERTY(QString StatusCaption READ StatusCaption WRITE setStatusCaption)
    Q_PROPERTY(QString Title READ Title WRITE setTitle)
    Q_PROPERTY(std::shared_ptr<ado::Connection> DBConnection READ DBConnection WRITE setDBConnection)
    Q_PROPERTY(std::shared_ptr<ado::Recordset> DBRecordset READ DBRecordset WRITE setDBRecordset)
    Q_PROPERTY(std::shared_ptr<ado::Recordset> RequeryRecordset READ RequeryRecordset WRITE setRequeryRecordset)
    Q_PROPERTY(QString AssTableName READ AssTableName WRITE setAssTableName)
    Q_PROPERTY(platform::Variant TE0ColumnPrimaryKey READ TE0ColumnPrimaryKey WRITE setTE0ColumnPrimaryKey)
    Q_PROPERTY(platform::Variant LV0ColumnPrimaryKey READ LV0ColumnPrimaryKey WRITE setLV0ColumnPrimaryKey)
    Q_PROPERTY(std::int32_t ToolbarIconSize READ ToolbarIconSize WRITE setToolbarIconSize)
    Q_PROPERTY(std::int16_t ToolbarCaptions READ ToolbarCaptions WRITE setToolbarCaptions)

public:
    enum ZEVRARecordsetSQL : std::int32_t {
        ZEVRAColumnMINValue = 0,
        ZEVRAColumnMAXValue = 1,
        ZEVRAColumnAVGValue = 2,
        ZEVRAColumnSUMValue = 3,
        ZEVRAColumnCOUNTValue = 4,
    };
    Q_ENUM(ZEVRARecordsetSQL)

    enum ZEVRAToolBarIconsSize : std::int32_t {
        ZEVRA16x16 = 0,
        ZEVRA32x32 = 1,
        ZEVRA48x48 = 2,
        ZEVRA64x64 = 3,
    };
    Q_ENUM(ZEVRAToolBarIconsSize)

    enum ZEVRADatabaseTypes : std::int32_t {
        ZEVRAMsAccess = 0,
    };
    Q_ENUM(ZEVRADatabaseTypes)

    explicit ctlZEVRAToolbarA(QWidget* parent = nullptr);
    ~ctlZEVRAToolbarA() override;

    // --- properties, in interface order ---

    // The control's own background; &H0080C0FF in a new instance.
    platform::OleColor BackColor() const;
    void setBackColor(platform::OleColor New_BackColor);

    // The host window; nullptr until set. Setting it wires the control to the window's
    // Activate, KeyDown and MouseDown and hooks its close button; a window without
    // "ctlZEVRACloseButtonA1" throws after the earlier steps have taken effect. An
    // object that is no platform::Form throws 13 and changes nothing.
    platform::Form* ParentForm() const;
    void setParentForm(QObject* oNewValue);

    // Shows the status strip under the toolbar; only -1 counts as True.
    platform::Boolean StatusBar() const { return mbStatusBar; }
    void setStatusBar(platform::Boolean bNewValue);

    // The text of the status strip; set also while the strip is hidden.
    QString StatusCaption() const { return msStatusCaption; }
    void setStatusCaption(const QString& sNewValue);

    // The title of the query window and of its print and export dialogs.
    QString Title() const { return msTitle; }
    void setTitle(const QString& sNewValue);

    // References only: the control never closes the connection or a recordset.
    std::shared_ptr<ado::Connection> DBConnection() const { return moDBConnection; }
    void setDBConnection(std::shared_ptr<ado::Connection> oNewValue);
    std::shared_ptr<ado::Recordset> DBRecordset() const { return moDBRecordset; }
    void setDBRecordset(std::shared_ptr<ado::Recordset> oNewValue);
    // The recordset that the last query window ended with.
    std::shared_ptr<ado::Recordset> RequeryRecordset() const { return moRequeryRecordset; }
    void setRequeryRecordset(std::shared_ptr<ado::Recordset> oNewValue);

    // The table that DBRecordset reads.
    QString AssTableName() const { return msAssTableName; }
    void setAssTableName(const QString& sNewValue);

    // The key column's name. Stored as text: the get always gives a String Variant
    // (empty before any set); a set of Null throws 13 and keeps the old text.
    platform::Variant TE0ColumnPrimaryKey() const;
    void setTE0ColumnPrimaryKey(const platform::Variant& vNewValue);
    // The first-column text of the last row clicked in the last query window.
    platform::Variant LV0ColumnPrimaryKey() const;
    void setLV0ColumnPrimaryKey(const platform::Variant& vNewValue);

    // A ZEVRAToolBarIconsSize; any other value is stored, and the layout then throws.
    std::int32_t ToolbarIconSize() const { return mlToolbarIconSize; }
    void setToolbarIconSize(std::int32_t lNewValue);

    // Captions under the button pictures; only -1 counts as True.
    platform::Boolean ToolbarCaptions() const { return mbToolbarCaptions; }
    void setToolbarCaptions(platform::Boolean bNewValue);

    // --- methods, in interface order ---

    // Raises KeyDown, then runs the shortcut whose key, mask and enabled popup item match.
    Q_INVOKABLE void UserControl_KeyDown(std::int16_t& KeyCode, std::int16_t& Shift);
    // UserControl_KeyDown with the same references; always returns Empty.
    Q_INVOKABLE platform::Variant SendFormKeys(std::int16_t& KeyCode, std::int16_t& Shift);
    // Lays out the status strip and the control's height.
    Q_INVOKABLE void SetStatusBar();
    // Pops the command menu up at the mouse; returns when it has closed.
    Q_INVOKABLE void ShowPopupMenu();
    // The new/edit state: only Save, Cancel and Close can be chosen.
    Q_INVOKABLE void SetControls_New();
    // The browse state: everything but Save and Cancel can be chosen.
    Q_INVOKABLE void SetControls_Cancel();
    // Reopens a closed DBRecordset on every row of AssTableName; errors are ignored.
    Q_INVOKABLE platform::Variant DBRSSelectAll();
    // Requeries DBRecordset; an error shows the error box. Always returns Empty.
    Q_INVOKABLE platform::Variant DBRSRequery();
    // The rows of AssTableName whose key column equals sValue, in a new recordset.
    Q_INVOKABLE std::shared_ptr<ado::Recordset> FindPrimaryKey(QString& sValue);
    // An aggregate of column vCol1 (iSql: ZEVRARecordsetSQL) over AssTableName with
    // condition vWhere, or the caller's own sSql when it is not empty; the statement is
    // shown in a box before it runs. vCol2 is never read.
    Q_INVOKABLE std::shared_ptr<ado::Recordset> DBRecordsetSQL(std::int32_t& iSql, platform::Variant& vCol1,
                                                               platform::Variant& vCol2, platform::Variant& vWhere,
                                                               QString& sSql);
    // The optional arguments left out (Missing) where not given.
    std::shared_ptr<ado::Recordset> DBRecordsetSQL(std::int32_t iSql,
                                                   const platform::Variant& vCol1 = platform::Variant::missing(),
                                                   const platform::Variant& vCol2 = platform::Variant::missing(),
                                                   const platform::Variant& vWhere = platform::Variant::missing(),
                                                   const QString& sSql = {});
    // Shows the application title in a plain box.
    Q_INVOKABLE void test();

signals:
    // The numbers are the DISPIDs of the event interface. Every before event's Cancel
    // starts at 0; an event that carries ReturnRecordset drops whatever the host
    // assigns to it.
    void OnToolbarButtonClick(platform::ToolbarButton* Button);            // 1
    void OnToolbarButtonMenuClick(platform::ToolbarButtonMenu* ButtonMenu); // 2
    void KeyDown(std::int16_t& KeyCode, std::int16_t& Shift);              // 3
    void OnBeforeNew(std::int16_t& Cancel);                                // 4
    void OnBeforeSave(std::int16_t& Cancel);                               // 5
    void OnBeforePrint(std::int16_t& Cancel);                              // 6
    void OnBeforeFirst(std::int16_t& Cancel);                              // 7
    void OnBeforePrevious(std::int16_t& Cancel);                           // 8
    void OnBeforeNext(std::int16_t& Cancel);                               // 9
    void OnBeforeLast(std::int16_t& Cancel);                               // 10
    void OnBeforeAction(std::int16_t& Cancel);                             // 11, never raised
    void OnBeforeActionRefresh(std::int16_t& Cancel);                      // 12
    void OnBeforeActionDelete(std::int16_t& Cancel);                       // 13
    void OnBeforeActionEdit(std::int16_t& Cancel);                         // 14
    void OnBeforeQuery(std::int16_t& Cancel);                              // 15, never raised
    void OnBeforeQueryQuery(std::int16_t& Cancel);                         // 16
    void OnBeforeQueryFind(std::int16_t& Cancel);                          // 17
    void OnBeforeCancel(std::int16_t& Cancel);                             // 18
    void OnAfterNew();                                                     // 19
    void OnAfterSave();                                                    // 20
    void OnAfterPrint();                                                   // 21
    void OnAfterFirst();                                                   // 22
    void OnAfterPrevious();                                                // 23
    void OnAfterNext();                                                    // 24
    void OnAfterLast();                                                    // 25
    void OnAfterAction();                                                  // 26, never raised
    void OnAfterActionRefresh();                                           // 27
    void OnAfterActionDelete();                                            // 28
    void OnAfterActionEdit();                                              // 29
    void OnAfterQuery(std::shared_ptr<ado::Recordset>& ReturnRecordset);      // 30, never raised
    void OnAfterQueryQuery(std::shared_ptr<ado::Recordset>& ReturnRecordset); // 31
    void OnAfterQueryFind(std::shared_ptr<ado::Recordset>& ReturnRecordset);  // 32
    void OnAfterCancel();                                                  // 33

protected:
    // The hosting environment's events.
    void UserControl_Show() override;
    void UserControl_ReadProperties(platform::PropertyBag& PropBag) override;
    void UserControl_WriteProperties(platform::PropertyBag& PropBag) override;
    // A key pressed inside the control; see ctlzevratoolbara_keyboard.cpp for its road.
    void UserControl_PreviewKeyDown(std::int16_t& KeyCode, std::int16_t& Shift) override;

private:
    // Window design (construction), then UserControl_Initialize.
    void buildDesign();
    void UserControl_Initialize();
    void RefreshControl();

    // Dispatch of the command surfaces.
    void Toolbar1_ButtonClick(platform::ToolbarButton* Button);
    void Toolbar1_ButtonMenuClick(platform::ToolbarButtonMenu* ButtonMenu);
    void mnuPopUpItem_Click(std::int16_t Index);
    void mnuPopUpAction_Click(std::int16_t Index);
    void mnuPopupQuery_Click(std::int16_t Index);

    // Commands.
    void CmdNew();
    void CmdSave();
    void CmdPrint();
    void CmdFirst();
    void CmdPrevious();
    void CmdNext();
    void CmdLast();
    void CmdActionRefresh();
    void CmdActionEdit();
    void CmdCancel();
    void CmdActionDelete();
    void CmdQueryQuery();
    void CmdQueryFind();
    // After a move: GetRecord on ParentForm, the arrow pointer.
    void afterMove();
    // Calls the host window's GetRecord by name with `rs` by reference; 91 without a
    // ParentForm, 438 when the window has no GetRecord of one argument, 13 when its
    // argument is no recordset.
    void callGetRecord(std::shared_ptr<ado::Recordset>& rs);

    // Look: pictures, captions and the status strip.
    void SetToolbar();
    void SetToolbarIcons();
    void SetToolbarCaptions();
    void lblStatusCaption_DblClick();

    // Parent-window wiring.
    void SetParentForm();
    void SetParentToolbar();
    void moParentForm_Activate();
    void moParentForm_KeyDown(std::int16_t& KeyCode, std::int16_t& Shift);
    void moParentForm_MouseDown(std::int16_t Button, std::int16_t Shift, float X, float Y);
    void moParentCloseButton_Click();

    // The query-window hand-over.
    std::shared_ptr<ado::Recordset> ShowQueryWindow();

    // --- members ---
    QPointer<platform::Form> moParentForm;
    QPointer<platform::CommandButton> moParentCloseButton;
    QPointer<ctlZEVRAToolbarA> moParentToolbar;
    // The deliveries of moParentForm's and moParentCloseButton's events.
    QMetaObject::Connection mcParentActivate;
    QMetaObject::Connection mcParentKeyDown;
    QMetaObject::Connection mcParentMouseDown;
    QMetaObject::Connection mcParentCloseClick;

    platform::Boolean mbStatusBar = platform::False;
    QString msStatusCaption;
    QString msTitle;
    std::shared_ptr<ado::Connection> moDBConnection;
    std::shared_ptr<ado::Recordset> moDBRecordset;
    std::shared_ptr<ado::Recordset> moRequeryRecordset;
    QString msAssTableName;
    QString msTE0ColumnPrimaryKey;
    QString msLV0ColumnPrimaryKey;
    std::int32_t mlToolbarIconSize = ZEVRA16x16;
    platform::Boolean mbToolbarCaptions = platform::False;

    // --- child controls of the window design ---
    platform::Toolbar* Toolbar1 = nullptr;
    // The popup menu's root ("&Popup") and its arrays, indexed from 1 (slot 0 unused).
    platform::Menu* mnuPopUp = nullptr;
    std::array<platform::Menu*, 15> mnuPopUpItem{};
    std::array<platform::Menu*, 4> mnuPopUpAction{};
    std::array<platform::Menu*, 3> mnuPopupQuery{};
    platform::PictureBox* picStatusContainer = nullptr;
    platform::Label* lblStatusCaption = nullptr;
    platform::ImageList* ilTB16C = nullptr;
    platform::ImageList* ilTB16G = nullptr;
    platform::ImageList* ilTB32C = nullptr;
    platform::ImageList* ilTB32G = nullptr;
    platform::ImageList* ilTB48C = nullptr;
    platform::ImageList* ilTB48G = nullptr;
    platform::ImageList* ilTB64C = nullptr;
    platform::ImageList* ilTB64G = nullptr;
};

} // namespace korvane

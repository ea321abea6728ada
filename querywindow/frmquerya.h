#pragma once

#include "ado/connection.h"
#include "ado/recordset.h"
#include "platform/form.h"
#include "platform/variant.h"

#include <QString>

#include <cstdint>

namespace platform {
class ColumnHeader;
class CommandButton;
class Frame;
class ImageList;
class Label;
class ListBox;
class ListItem;
class ListView;
class PictureBox;
class TabControl;
class TextBox;
class Toolbar;
class ToolbarButton;
} // namespace platform

// The modal query window: the record viewer over the window's current recordset (tab
// "General") and the SQL builder (tab "Advanced").
//
// Opener contract: create a new window, set moDBToMapToLV, moRSToMapToLV, msTEToMapToLV
// and msQueryWindowTitle (this does not load it), ShowModal(), then read moRSToMapToLV
// (the recordset the window ended with) and msLV0ColPrimaryKey (empty when no row was
// clicked). The members keep their values after the window has closed. The window
// closes no recordset and no connection.
class frmQueryA : public platform::Form {
    Q_OBJECT

public:
    explicit frmQueryA(QWidget* parent = nullptr);
    ~frmQueryA() override;

    ado::ConnectionPtr moDBToMapToLV;
    ado::RecordsetPtr moRSToMapToLV;
    QString msTEToMapToLV;
    QString msQueryWindowTitle;
    // The first-column text of the row clicked last, as a string; empty before a click.
    platform::Variant msLV0ColPrimaryKey;

    // SetMe, SetLVControl, FillLVControl, FillOthers, LinkExport; each handles its own
    // errors, so all five run.
    Q_INVOKABLE void RefreshMe();
    // Opens `sRequery` as a new keyset recordset on moDBToMapToLV and makes it the
    // window's recordset. No handler: a failing Open reaches the caller and the window
    // keeps the recordset it had.
    Q_INVOKABLE ado::RecordsetPtr ConnectRS_Requery(QString& sRequery);
    // Asks "Sure?", then opens txtSQLString's text as it stands and refreshes the window;
    // an empty text runs nothing. No handler: a failing statement reaches the caller
    // before anything of the window changes.
    Q_INVOKABLE void Requery_Proc();
    // Asks for a text and selects the rows whose first column begins with it.
    Q_INVOKABLE void LvFind();
    // Re-reads the whole table (msTEToMapToLV) and refreshes; a failing statement reaches
    // the caller before anything changes.
    Q_INVOKABLE void LvSelectAll();
    // Hands the list and msQueryWindowTitle to the export component, late-bound.
    Q_INVOKABLE void LinkExport();
    // Tab "General" to the front, caption "Query Window : " and the title.
    Q_INVOKABLE void SetMe();
    // Fills the list from moRSToMapToLV: headers, "Total Records : " and the count, one
    // row per record; the recordset is left at end-of-file.
    Q_INVOKABLE void FillLVControl();
    // The six word lists of tab "Advanced"; each fill shows its own error boxes and goes on.
    Q_INVOKABLE void FillOthers();
    Q_INVOKABLE void FillOthers_Actions();
    Q_INVOKABLE void FillOthers_Fields();
    Q_INVOKABLE void FillOthers_Clause1();
    Q_INVOKABLE void FillOthers_Alphabets();
    Q_INVOKABLE void FillOthers_Clause2();
    Q_INVOKABLE void FillOthers_Operators();

    // The window design.
    platform::TabControl* SSTab1() const { return m_SSTab1; }
    platform::Toolbar* ctlToolBar1() const { return m_ctlToolBar1; }
    platform::ImageList* ctlToolBar1ImageList() const { return m_ctlToolBar1ImageList; }
    platform::ListView* ctlRSLV() const { return m_ctlRSLV; }
    // The export component, created by its programmatic identifier; nullptr when it is
    // not installed (LinkExport then reports 91).
    QWidget* ctlQuillet1() const { return m_ctlQuillet1; }
    platform::PictureBox* ctlQuillet11() const { return m_ctlQuillet11; }
    platform::Frame* Frame2() const { return m_Frame2; }
    platform::Label* lblStatus() const { return m_lblStatus; }
    platform::CommandButton* cmdClose() const { return m_cmdClose; }
    // Tab "Advanced", inside Frame2: the word lists, the statement text and its buttons.
    platform::ListBox* lstAction() const { return m_lstAction; }
    platform::ListBox* lstFields() const { return m_lstFields; }
    platform::ListBox* lstClause1() const { return m_lstClause1; }
    platform::ListBox* lstClause2() const { return m_lstClause2; }
    platform::ListBox* lstOperators() const { return m_lstOperators; }
    platform::ListBox* lstAlphabets() const { return m_lstAlphabets; }
    platform::TextBox* txtSQLString() const { return m_txtSQLString; }
    platform::CommandButton* cmdRequery() const { return m_cmdRequery; }
    platform::CommandButton* cmdClear() const { return m_cmdClear; }

protected:
    void Form_Load() override;

private:
    void SetLVControl();
    void LvFindItems(QString& sFindText);

    void Form_KeyDown(std::int16_t& KeyCode, std::int16_t& Shift);
    void cmdClose_Click();
    void ctlRSLV_ColumnClick(const platform::ColumnHeader& ColumnHeader);
    void ctlRSLV_ItemClick(const platform::ListItem& Item);
    void ctlRSLV_MouseDown(std::int16_t Button, std::int16_t Shift, float X, float Y);
    void ctlToolBar1_ButtonClick(platform::ToolbarButton* Button);

    void cmdRequery_Click();
    void cmdClear_Click();
    void lstAction_Click();
    void lstFields_Click();
    void lstClause1_Click();
    void lstClause2_Click();
    void lstOperators_Click();
    void lstAlphabets_Click();
    void txtSQLString_GotFocus();

    void buildDesign();
    void buildAdvancedTab();

    // The header text of the column header clicked last.
    QString msSelColumn;
    // Zero-based indexes of the header clicked now and the one clicked before.
    std::int16_t miSortKey = 0;
    std::int16_t miPrevSortKey = 0;

    platform::TabControl* m_SSTab1 = nullptr;
    platform::Toolbar* m_ctlToolBar1 = nullptr;
    platform::ImageList* m_ctlToolBar1ImageList = nullptr;
    platform::ListView* m_ctlRSLV = nullptr;
    QWidget* m_ctlQuillet1 = nullptr;
    platform::PictureBox* m_ctlQuillet11 = nullptr;
    platform::Frame* m_Frame2 = nullptr;
    platform::Label* m_lblStatus = nullptr;
    platform::CommandButton* m_cmdClose = nullptr;
    platform::ListBox* m_lstAction = nullptr;
    platform::ListBox* m_lstFields = nullptr;
    platform::ListBox* m_lstClause1 = nullptr;
    platform::ListBox* m_lstClause2 = nullptr;
    platform::ListBox* m_lstOperators = nullptr;
    platform::ListBox* m_lstAlphabets = nullptr;
    platform::TextBox* m_txtSQLString = nullptr;
    platform::CommandButton* m_cmdRequery = nullptr;
    platform::CommandButton* m_cmdClear = nullptr;
};

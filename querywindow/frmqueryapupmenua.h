#pragma once

#include "ado/connection.h"
#include "ado/field.h"
#include "ado/recordset.h"
#include "platform/form.h"

#include <QHash>
#include <QString>

#include <cstdint>
#include <optional>

namespace platform {
class Label;
class Menu;
} // namespace platform

// The quick-query menu of the query windows: a form that is never shown and serves as the
// owner of the menu mnuPopupQuery, of the choices its Click handlers record and of
// MakeQuery, which turns those choices into one statement. It never runs a statement.
//
// Use (the query window's right click): Unload(), set moDBToMapToQV, moRSToMapToQV,
// msTEToMapToQV and msSelColumnToMap (this does not load the form), Load() and pop up
// mnuPopupQuery(), then MakeQuery(). Each load builds the column sub-menus afresh from
// moRSToMapToQV; the unload releases the connection and the recordset and drops the
// loaded menu elements. The recorded choices are never cleared: they outlive unloads,
// popups and query windows, and MakeQuery reads whatever was recorded last.
class frmQueryAPUPMenuA : public platform::Form {
    Q_OBJECT

public:
    explicit frmQueryAPUPMenuA(QWidget* parent = nullptr);
    ~frmQueryAPUPMenuA() override;

    // The one instance that every query window uses, made at its first use and kept until
    // the application goes (only ever used on the user-interface thread).
    static frmQueryAPUPMenuA& instance();

    // Held while the form is loaded; released by the unload. Nothing runs on them.
    ado::ConnectionPtr moDBToMapToQV;
    ado::RecordsetPtr moRSToMapToQV;
    // The field that a column builder is visiting; empty once the walk has ended.
    std::optional<ado::Field> moFDToMapToQV;
    // The LIKE column: the header text clicked last in the query window, taken unchanged.
    QString msSelColumnToMap;
    // The table of every statement.
    QString msTEToMapToQV;

    // Builds the seven sub-menus from the members above (run by Form_Load). An error in
    // a builder ends the building there and reaches the caller.
    void LoadMenus();
    // Letters "A" to "Z" as elements 1 to 26 of the array `oMenuItem`.
    void LoadAlphabets(platform::Menu& oMenuItem);
    // Digits "0" to "9" as elements 27 to 36 of `oMenuItem`.
    void LoadNumbers(platform::Menu& oMenuItem);
    // One element per field of moRSToMapToQV, from index 1 without gaps, captioned with
    // the field name in lower case: fields of type 2, 3 or 5 (Number), of any type (All),
    // of type 202 or 7 (TextDate). 91 when there is no recordset.
    void LoadMenuItem_Number(platform::Menu& oMenuItem);
    void LoadMenuItem_All(platform::Menu& oMenuItem);
    void LoadMenuItem_TextDate(platform::Menu& oMenuItem);
    // The statement of the recorded choices, or the empty text after the notice for a
    // LIKE choice without a column.
    QString MakeQuery();

    // The menu design. Array accessors give element 0, the separator at the top of the
    // sub-menu; the elements loaded at run time follow it.
    platform::Menu* mnuPopupQuery() const { return m_mnuPopupQuery; }
    platform::Menu* mnuPopupQuerySum() const { return m_mnuPopupQuerySum; }
    platform::Menu* mnuPopupQuerySumItem() const { return m_mnuPopupQuerySumItem; }
    platform::Menu* mnuPopupQueryAvg() const { return m_mnuPopupQueryAvg; }
    platform::Menu* mnuPopupQueryAvgItem() const { return m_mnuPopupQueryAvgItem; }
    platform::Menu* mnuPopupQueryMin() const { return m_mnuPopupQueryMin; }
    platform::Menu* mnuPopupQueryMinItem() const { return m_mnuPopupQueryMinItem; }
    platform::Menu* mnuPopupQueryMax() const { return m_mnuPopupQueryMax; }
    platform::Menu* mnuPopupQueryMaxItem() const { return m_mnuPopupQueryMaxItem; }
    platform::Menu* mnuPopupQueryCount() const { return m_mnuPopupQueryCount; }
    platform::Menu* mnuPopupQueryCountItem() const { return m_mnuPopupQueryCountItem; }
    platform::Menu* mnuPopupQueryFindNumeric() const { return m_mnuPopupQueryFindNumeric; }
    platform::Menu* mnuPopupQueryFindNumericItem() const { return m_mnuPopupQueryFindNumericItem; }
    platform::Menu* mnuPopupQueryFindText() const { return m_mnuPopupQueryFindText; }
    platform::Menu* mnuPopupQueryFindTextItem() const { return m_mnuPopupQueryFindTextItem; }
    platform::Menu* mnuPopupQueryLike() const { return m_mnuPopupQueryLike; }
    platform::Menu* mnuPopupQueryLikeItem() const { return m_mnuPopupQueryLikeItem; }
    platform::Menu* mnuPopupQueryLikeAlphabetItem() const { return m_mnuPopupQueryLikeAlphabetItem; }
    platform::Menu* mnuSelectAll() const { return m_mnuSelectAll; }
    platform::Menu* mnuExit() const { return m_mnuExit; }
    platform::Label* Label1() const { return m_Label1; }

protected:
    void Form_Load() override;
    void Form_Unload() override;

private:
    using ArrayHandler = void (frmQueryAPUPMenuA::*)(std::int16_t Index);

    void buildDesign();
    platform::Menu* addTitle(platform::Menu* parent, const char* name, const char* caption, void (frmQueryAPUPMenuA::*handler)());
    platform::Menu* addArray(platform::Menu* parent, const char* name, ArrayHandler handler);
    // Loads element `index` of `oMenuItem`'s array and connects it to the array's handler.
    platform::Menu* loadElement(platform::Menu& oMenuItem, std::int16_t index);
    void connectElement(platform::Menu* element);
    // Element `Index` of the array whose element 0 is `array`.
    static platform::Menu& element(const platform::Menu* array, std::int16_t Index);
    template <class Qualifies>
    void loadColumnItems(platform::Menu& oMenuItem, Qualifies qualifies);

    void mnuPopupQuerySum_Click();
    void mnuPopupQuerySumItem_Click(std::int16_t Index);
    void mnuPopupQueryAvg_Click();
    void mnuPopupQueryAvgItem_Click(std::int16_t Index);
    void mnuPopupQueryMin_Click();
    void mnuPopupQueryMinItem_Click(std::int16_t Index);
    void mnuPopupQueryMax_Click();
    void mnuPopupQueryMaxItem_Click(std::int16_t Index);
    void mnuPopupQueryCount_Click();
    void mnuPopupQueryCountItem_Click(std::int16_t Index);
    void mnuPopupQueryFindNumeric_Click();
    void mnuPopupQueryFindNumericItem_Click(std::int16_t Index);
    void mnuPopupQueryFindText_Click();
    void mnuPopupQueryFindTextItem_Click(std::int16_t Index);
    void mnuPopupQueryLike_Click();
    void mnuPopupQueryLikeItem_Click();
    void mnuPopupQueryLikeAlphabetItem_Click(std::int16_t Index);
    void mnuSelectAll_Click();
    void mnuExit_Click();

    // The recorded choices.
    QString msQueryMode;
    QString msQueryColumn;
    QString msQueryAlphabet;
    QString msQueryValue;

    // The Click handler of each menu array, by the array's name.
    QHash<QString, ArrayHandler> m_arrayHandlers;

    platform::Menu* m_mnuPopupQuery = nullptr;
    platform::Menu* m_mnuPopupQuerySum = nullptr;
    platform::Menu* m_mnuPopupQuerySumItem = nullptr;
    platform::Menu* m_mnuPopupQueryAvg = nullptr;
    platform::Menu* m_mnuPopupQueryAvgItem = nullptr;
    platform::Menu* m_mnuPopupQueryMin = nullptr;
    platform::Menu* m_mnuPopupQueryMinItem = nullptr;
    platform::Menu* m_mnuPopupQueryMax = nullptr;
    platform::Menu* m_mnuPopupQueryMaxItem = nullptr;
    platform::Menu* m_mnuPopupQueryCount = nullptr;
    platform::Menu* m_mnuPopupQueryCountItem = nullptr;
    platform::Menu* m_mnuPopupQueryFindNumeric = nullptr;
    platform::Menu* m_mnuPopupQueryFindNumericItem = nullptr;
    platform::Menu* m_mnuPopupQueryFindText = nullptr;
    platform::Menu* m_mnuPopupQueryFindTextItem = nullptr;
    platform::Menu* m_mnuPopupQueryLike = nullptr;
    platform::Menu* m_mnuPopupQueryLikeItem = nullptr;
    platform::Menu* m_mnuPopupQueryLikeAlphabetItem = nullptr;
    platform::Menu* m_mnuSelectAll = nullptr;
    platform::Menu* m_mnuExit = nullptr;
    platform::Label* m_Label1 = nullptr;
};

#pragma once

#include "listviewmodel.h"
#include "platform/twipsgeometry.h"
#include "platform/types.h"

#include <QFont>
#include <QHash>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

class QAbstractItemView;
class QHeaderView;

namespace platform {

class ListView;
class RecordView;

// A column header of a ListView: a handle that stays valid while its column exists.
class ColumnHeader {
public:
    ColumnHeader() = default;

    bool isNothing() const { return m_list == nullptr; }
    // One-based position among the headers.
    std::int16_t Index() const { return std::int16_t(m_column + 1); }
    QString Text() const;
    void setText(const QString& text);
    // In twips.
    double Width() const;
    void setWidth(double twips);

private:
    friend class ColumnHeaderCollection;
    ColumnHeader(ListView* list, int column) : m_list(list), m_column(column) {}
    ListView* m_list = nullptr;
    int m_column = 0;
};

// A row of a ListView: a handle to the row (not to its position, which sorting moves).
// Every call on a handle whose list was cleared since throws 35605 "Control has been
// deleted.".
class ListItem {
public:
    ListItem() = default;

    bool isNothing() const { return m_list == nullptr; }
    // The first column.
    QString Text() const;
    void setText(const QString& text);
    // Column `index` (1 to ColumnHeaders().Count() - 1, else 380 "Invalid property
    // value"); a cell never set reads "".
    QString SubItems(int index) const;
    void setSubItems(int index, const QString& text);
    Boolean Selected() const;
    void setSelected(Boolean selected);
    // One-based position in the list as it is now ordered.
    std::int32_t Index() const;

    ListView* listView() const { return m_list; }
    ListViewModel::Row row() const { return m_row; }

    friend bool operator==(const ListItem& a, const ListItem& b)
    {
        return a.m_list == b.m_list && a.m_row == b.m_row && a.m_generation == b.m_generation;
    }

private:
    friend class ListItemCollection;
    friend class ListView;
    ListItem(ListView* list, ListViewModel::Row row, std::uint32_t generation)
        : m_list(list), m_row(row), m_generation(generation) {}
    void check() const;

    ListView* m_list = nullptr;
    ListViewModel::Row m_row = 0;
    std::uint32_t m_generation = 0;
};

class ColumnHeaderCollection {
public:
    // A header at the end, default width, left-aligned.
    ColumnHeader Add(const QString& text = {});
    void Clear();
    std::int16_t Count() const;
    // One-based; 35600 "Index out of bounds" outside 1..Count().
    ColumnHeader Item(int index) const;

private:
    friend class ListView;
    explicit ColumnHeaderCollection(ListView* list) : m_list(list) {}
    ListView* m_list;
};

class ListItemCollection {
public:
    // A row at the end (or, while the list is sorted, in its place once the list is
    // next brought up to date), with `text` in the first column.
    ListItem Add(const QString& text = {});
    void Clear();
    std::int32_t Count() const;
    // One-based position in the current order; 35600 "Index out of bounds" outside
    // 1..Count().
    ListItem Item(std::int32_t index) const;

private:
    friend class ListView;
    explicit ListItemCollection(ListView* list) : m_list(list) {}
    ListView* m_list;
};

// The common control ListView, report view, over a ListViewModel drawn by a RecordView
// (uniform row heights, nothing kept per row, full-row multiple selection that stays
// visible without focus).
//
// Changes are gathered and applied together before control returns to the event loop
// (or at once, when something reads positions): added rows appear in one insertion and
// sort settings set one after another cost one sort. The selection is the model's row
// flags, which the view draws and the user's clicks and keys change (RowSelectionModel).
// Reads of texts and flags never wait for anything.
//
// Signals fire through platform::userAction: an error that escapes a handler shows the
// error box titled with its number and ends the action.
class ListView : public QWidget, public TwipsGeometry<ListView> {
    Q_OBJECT
    Q_PROPERTY(std::int16_t View READ View WRITE setView)
    Q_PROPERTY(std::int16_t Sorted READ Sorted WRITE setSorted)
    Q_PROPERTY(std::int16_t SortKey READ SortKey WRITE setSortKey)
    Q_PROPERTY(std::int16_t SortOrder READ SortOrder WRITE setSortOrder)

public:
    // View values.
    static constexpr std::int16_t Icon = 0;
    static constexpr std::int16_t SmallIcon = 1;
    static constexpr std::int16_t List = 2;
    static constexpr std::int16_t Report = 3;

    explicit ListView(QWidget* parent = nullptr);
    ~ListView() override;

    ColumnHeaderCollection& ColumnHeaders() { return m_columnHeaders; }
    ListItemCollection& ListItems() { return m_listItems; }

    // 0 icon (the default), 1 small icon, 2 list, 3 report; others throw 380. Only
    // report view shows the headers and the sub-items; the others show the first
    // column alone.
    std::int16_t View() const { return m_view; }
    void setView(std::int16_t view);

    // Sorting by the list's text order (ListViewModel). While Sorted is True, setting
    // any of the three re-sorts, and rows added later take their place in the order.
    Boolean Sorted() const { return m_sorted; }
    void setSorted(Boolean sorted);
    // Zero-based column: 0 sorts by the item texts, k by sub-item k. Negative throws 380.
    std::int16_t SortKey() const { return m_sortKey; }
    void setSortKey(std::int16_t key);
    // 0 ascending, 1 descending; others throw 380.
    std::int16_t SortOrder() const { return m_sortOrder; }
    void setSortOrder(std::int16_t order);

    // The font of headers and rows.
    QFont Font() const { return font(); }
    double FontSize() const { return font().pointSizeF(); }
    void setFontSize(double points);

    // Brings the view up to date and repaints it.
    void Refresh();
    // Fits every shown column to its header text and the texts of the rows on the first
    // screen (the list's height), as a double click on a header divider fits one.
    void fitColumnsToContents();
    void SetFocus();

    // Fast paths for fills and searches over many rows.
    void reserveRows(qsizetype rows) { m_model->reserve(rows); }
    // A row from its cells (column 0 first); returns the new item.
    ListItem addRow(std::span<const QStringView> cells);
    ListItem addRowUtf8(std::span<const std::string_view> cells);
    // Up to `count` rows built on several threads (ListViewModel::appendRowsUtf8);
    // returns how many were appended.
    qsizetype addRowsUtf8(qsizetype count, const ListViewModel::RowBuilder& build);
    // Zero-based positions (current order) whose text in `column` passes `test`; the
    // text is decoded into one reused buffer, so the view is valid only inside `test`.
    std::vector<qsizetype> findRows(int column, const std::function<bool(QStringView)>& test);
    // Selects the rows at these zero-based positions and unselects every other.
    void selectOnly(const std::vector<qsizetype>& positions);
    // Selects every row whose stored UTF-8 text in `column` passes `test` (a callable
    // taking std::string_view) and unselects every other, in one pass over the store;
    // returns the number of rows selected.
    template <class Test>
    qsizetype selectMatchingUtf8(int column, Test&& test)
    {
        ensureOrdered();
        m_model->clearSelected();
        const qsizetype rows = m_model->rowCount();
        for (qsizetype r = 0; r < rows; ++r) {
            if (test(m_model->cellUtf8(ListViewModel::Row(r), column)))
                m_model->setSelected(ListViewModel::Row(r), true);
        }
        selectionChanged();
        return m_model->selectedCount();
    }

    // Applies gathered changes now (it runs by itself before the next events).
    void sync();

    ListViewModel* model() const { return m_model; }
    // The view that draws the rows, and its column headers.
    RecordView* view() const;
    QHeaderView* header() const;
    ListItem itemAtRow(ListViewModel::Row row) const;

signals:
    // A click on a header: its one-based index and its text.
    void ColumnClick(int index, const QString& text);
    // A click (left button) on a row.
    void ItemClick(const platform::ListItem& item);
    // A press of any mouse button on the rows' area: button 1 left, 2 right, 4 middle;
    // X and Y in twips from the list's corner.
    void MouseDown(std::int16_t Button, std::int16_t Shift, float X, float Y);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class ListItem;
    friend class ListItemCollection;
    friend class ColumnHeaderCollection;
    friend class ColumnHeader;

    void scheduleSync();
    void ensureOrdered();
    void applySortSettings();
    void showSortIndicator();
    int columnWidth(int column) const;
    void setColumnWidth(int column, int pixels);
    void applyView();
    // One signal to the view after the flags changed.
    void selectionChanged();
    void setRowSelected(ListViewModel::Row row, bool on);
    void clearItems();
    void clearHeaders();
    ListItem addItem(const QString& text);

    ListViewModel* m_model;
    RecordView* m_recordView;
    ColumnHeaderCollection m_columnHeaders{this};
    ListItemCollection m_listItems{this};

    std::int16_t m_view = Icon;
    Boolean m_sorted = False;
    std::int16_t m_sortKey = 0;
    std::int16_t m_sortOrder = 0;

    QHash<int, int> m_hiddenWidths;  // pixels of the columns that a view mode hides

    bool m_syncPosted = false;
};

} // namespace platform

#pragma once

#include <QAbstractItemView>

#include <vector>

class QHeaderView;

namespace platform {

class ListViewModel;

// A flat view of a ListViewModel's rows under one horizontal header, built for millions
// of rows: every row has the same height and the view keeps nothing per row, so showing,
// sorting and scrolling cost the rows on the screen only. Rows are drawn selected from the
// model's own flags. A double click on a header divider fits that column to its header and
// the rows on the screen; fitColumnsToContents() fits every column to the rows that a
// screen of the given height shows from the top row.
class RecordView : public QAbstractItemView {
    Q_OBJECT

public:
    RecordView(ListViewModel* model, QWidget* parent = nullptr);
    ~RecordView() override;

    QHeaderView* header() const { return m_header; }
    bool isHeaderHidden() const;
    void setHeaderHidden(bool hide);
    bool isColumnHidden(int column) const;
    void setColumnHidden(int column, bool hide);
    int rowHeight() const;

    // Fits the column to its header text and the texts of the rows on the screen.
    void resizeColumnToContents(int column);
    void fitColumnsToContents(int height);

    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;
    int sizeHintForColumn(int column) const override;

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex& index) const override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    void paintEvent(QPaintEvent* event) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void doItemsLayout() override;
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;
    void changeEvent(QEvent* event) override;
    // Qt decides some clicks by asking its own list of ranges, which stays empty here:
    // these answer from the row flags instead.
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    int topRow() const;
    int visibleRows() const;  // rows that fit, the last one partly
    int rowAt(int y) const;
    bool flagged(const QModelIndex& index) const;
    int contentWidth(int column, int rows) const;
    void fitColumn(int column, int rows);
    void drawRow(QPainter& painter, const QStyleOptionViewItem& base, int position);

    ListViewModel* m_model;
    QHeaderView* m_header;
    mutable int m_rowHeight = -1;
    mutable int m_pressedSelectedRow = -1;  // a press without Shift or Ctrl on a selected row
    std::vector<int> m_sections;  // visible sections in visual order, while painting
};

} // namespace platform

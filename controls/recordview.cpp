/*
 * Shows a table of equally high rows, with work that follows the rows on screen and not the size
 * of the model. The vertical scroll bar counts rows, so the top row plus a pixel offset divided by
 * the row height gives a position, and the reverse gives a rectangle; the header supplies the
 * horizontal half. Painting takes the selection from the model's flags, looked up by storage row.
 * The row height is measured on demand and cached: code that may change it sets m_rowHeight to -1
 * before updateGeometries() derives the scroll ranges from it.
 */
#include "recordview.h"

#include "listviewmodel.h"
#include "rowselectionmodel.h"

#include <QEvent>
#include <QMouseEvent>
#include <QHeaderView>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

namespace platform {

RecordView::RecordView(ListViewModel* model, QWidget* parent)
    : QAbstractItemView(parent), m_model(model), m_header(new QHeaderView(Qt::Horizontal, this))
{
    setModel(model);
    // setModel() has just made a default selection model. Qt leaves a replaced one to the caller,
    // so it is deleted here, and only after setSelectionModel() has detached the view from it.
    QItemSelectionModel* made = selectionModel();
    auto* rows = new RowSelectionModel(model, this);
    setSelectionModel(rows);
    delete made;
    // Selected rows are painted from the model's flags, so a change of flags has to ask for the
    // repaint itself.
    connect(rows, &RowSelectionModel::flagsChanged, viewport(), qOverload<>(&QWidget::update));
    m_header->setModel(model);
    m_header->setFocusProxy(this);
    setVerticalScrollMode(ScrollPerItem);
    setHorizontalScrollMode(ScrollPerPixel);
    // A new width changes the header's total length, and so the horizontal range, and also moves
    // the columns after it.
    connect(m_header, &QHeaderView::sectionResized, this, [this] {
        updateGeometries();
        viewport()->update();
    });
    connect(m_header, &QHeaderView::sectionCountChanged, this, [this] { updateGeometries(); });
    connect(m_header, &QHeaderView::sectionHandleDoubleClicked, this, &RecordView::resizeColumnToContents);
    connect(m_header, &QHeaderView::geometriesChanged, this, &RecordView::updateGeometries);
}

RecordView::~RecordView() = default;

bool RecordView::isHeaderHidden() const { return m_header->isHidden(); }

void RecordView::setHeaderHidden(bool hide)
{
    m_header->setHidden(hide);
    updateGeometries();
}

bool RecordView::isColumnHidden(int column) const { return m_header->isSectionHidden(column); }

void RecordView::setColumnHidden(int column, bool hide) { m_header->setSectionHidden(column, hide); }

int RecordView::rowHeight() const
{
    // Negative means not measured since the last reset. The result is at least 1, which the
    // divisions by rowHeight() elsewhere rely on; without rows or columns the font alone decides.
    if (m_rowHeight < 0) {
        // Every row is as high as the first would be.
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        const QModelIndex first = m_model->rowCount() > 0 && m_model->columnCount() > 0 ? m_model->index(0, 0)
                                                                                         : QModelIndex();
        int h = first.isValid() ? itemDelegateForIndex(first)->sizeHint(option, first).height() : 0;
        m_rowHeight = std::max({h, fontMetrics().height() + 2, 1});
    }
    return m_rowHeight;
}

int RecordView::topRow() const { return verticalScrollBar()->value(); }

// The extra one covers a row cut off at the bottom: 210 pixels at 20 a row give 10 + 1 = 11.
int RecordView::visibleRows() const { return viewport()->height() / rowHeight() + 1; }

int RecordView::rowAt(int y) const
{
    if (y < 0)
        return -1;
    // Added in 64 bits and narrowed only once it is known to be below the row count; empty space
    // under the last row gives -1.
    const qint64 row = qint64(topRow()) + y / rowHeight();
    return row < m_model->rowCount() ? int(row) : -1;
}

QRect RecordView::visualRect(const QModelIndex& index) const
{
    if (!index.isValid() || isIndexHidden(index))
        return {};
    const qint64 y = (qint64(index.row()) - topRow()) * rowHeight();
    // Rows far from the top would overflow the int coordinates of a QRect. With 20-pixel rows, a
    // row 1,000,000 below the top lies at 20,000,000 and is clamped to 16,777,216, still far
    // outside the viewport.
    const int clamped = int(std::clamp<qint64>(y, -(1 << 24), 1 << 24));
    return QRect(m_header->sectionViewportPosition(index.column()), clamped, m_header->sectionSize(index.column()),
                 rowHeight());
}

void RecordView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    if (!index.isValid())
        return;
    const int row = index.row();
    const int top = topRow();
    // Counts whole rows only, so a row cut off at the bottom is treated as not visible yet. It is
    // at least 1 even when the viewport is lower than a row.
    const int fully = std::max(1, viewport()->height() / rowHeight());
    int value = top;
    switch (hint) {
    case PositionAtTop:
        value = row;
        break;
    case PositionAtBottom:
        value = row - fully + 1;
        break;
    case PositionAtCenter:
        value = row - fully / 2;
        break;
    // Scrolls by the least that shows the whole row. With top 10 and 5 full rows, 10 to 14 are
    // visible; row 15 gives 15 - 5 + 1 = 11, and row 12 changes nothing.
    case EnsureVisible:
        if (row < top)
            value = row;
        else if (row >= top + fully)
            value = row - fully + 1;
        break;
    }
    // The bar limits the value to its range, so results below zero or past the last page need no
    // check here.
    verticalScrollBar()->setValue(value);
    if (!isIndexHidden(index)) {
        const int left = m_header->sectionPosition(index.column());
        const int right = left + m_header->sectionSize(index.column());
        QScrollBar* h = horizontalScrollBar();
        if (left < h->value())
            h->setValue(left);
        else if (right > h->value() + viewport()->width())
            h->setValue(std::min(left, right - viewport()->width()));
    }
}

QModelIndex RecordView::indexAt(const QPoint& point) const
{
    const int row = rowAt(point.y());
    const int column = m_header->logicalIndexAt(point.x());
    if (row < 0 || column < 0)
        return {};
    return m_model->index(row, column);
}

int RecordView::sizeHintForColumn(int column) const { return contentWidth(column, visibleRows()); }

// Measures at most `rows` rows from the top one down, so the width fits what is on screen and
// longer texts elsewhere do not count. A column out of range gives -1, an empty list 0.
int RecordView::contentWidth(int column, int rows) const
{
    if (column < 0 || column >= m_model->columnCount())
        return -1;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    int width = 0;
    const int first = topRow();
    const int last = std::min(m_model->rowCount(), first + rows);
    for (int row = first; row < last; ++row) {
        const QModelIndex index = m_model->index(row, column);
        width = std::max(width, itemDelegateForIndex(index)->sizeHint(option, index).width());
    }
    return width;
}

void RecordView::resizeColumnToContents(int column) { fitColumn(column, visibleRows()); }

void RecordView::fitColumn(int column, int rows)
{
    if (column < 0 || column >= m_header->count() || m_header->isSectionHidden(column))
        return;
    // A layout still waiting to run is done first, so that the measuring starts from an up-to-date
    // scroll position and row height.
    executeDelayedItemsLayout();
    // The header's own hint is the lower bound, so the title stays readable over short or missing
    // cells. The resize emits sectionResized, through which the scroll range and the viewport are
    // updated.
    m_header->resizeSection(column, std::max(contentWidth(column, rows), m_header->sectionSizeHint(column)));
}

void RecordView::fitColumnsToContents(int height)
{
    m_rowHeight = -1;  // the font may have changed just now
    // The caller's height stands in for the viewport's, so columns can be fitted for a size the
    // view does not have yet: 200 pixels at 20 a row measure 11 rows.
    const int rows = height / rowHeight() + 1;
    for (int c = 0; c < m_header->count(); ++c)
        fitColumn(c, rows);
}

QModelIndex RecordView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers)
{
    const int rows = m_model->rowCount();
    if (rows == 0 || m_model->columnCount() == 0)
        return {};
    const QModelIndex current = currentIndex();
    const int row = current.isValid() ? current.row() : 0;
    // Without a current cell the column is the one shown first, which may not be column 0 once
    // sections have been moved.
    const int column = current.isValid() ? current.column() : m_header->logicalIndex(0);
    // One row less than fits, so that a row of the old page stays in view: 200 pixels at 20 a row
    // move by 9.
    const int page = std::max(1, viewport()->height() / rowHeight() - 1);
    int to = row;
    switch (cursorAction) {
    case MoveUp:
    case MovePrevious:
        // With no current cell, the first key press up or down lands on row 0 instead of stepping
        // past it.
        to = current.isValid() ? row - 1 : 0;
        break;
    case MoveDown:
    case MoveNext:
        to = current.isValid() ? row + 1 : 0;
        break;
    case MovePageUp:
        to = row - page;
        break;
    case MovePageDown:
        to = row + page;
        break;
    case MoveHome:
        to = 0;
        break;
    case MoveEnd:
        to = rows - 1;
        break;
    case MoveLeft:
    case MoveRight:
        break;
    }
    // Steps beyond either end stop at the first or last row. Left and right leave `to` alone, so
    // they return the current cell.
    return m_model->index(std::clamp(to, 0, rows - 1), column);
}

int RecordView::horizontalOffset() const { return horizontalScrollBar()->value(); }

int RecordView::verticalOffset() const { return topRow() * rowHeight(); }

bool RecordView::isIndexHidden(const QModelIndex& index) const { return m_header->isSectionHidden(index.column()); }

void RecordView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command)
{
    // The rows the rectangle meets; none (empty space below the rows) still clears when told to.
    const int rows = m_model->rowCount();
    const int columns = m_model->columnCount();
    const QRect r = rect.normalized();
    // The rectangle is in viewport pixels. With top row 10 and 20-pixel rows, y from 30 to 70
    // selects 10 + 1 = 11 to 10 + 3 = 13.
    const qint64 first = std::max<qint64>(0, qint64(topRow()) + (r.top() < 0 ? -1 : r.top() / rowHeight()));
    const qint64 last = std::min<qint64>(rows - 1, qint64(topRow()) + r.bottom() / rowHeight());
    QItemSelection selection;
    if (columns > 0 && first <= last && r.bottom() >= 0)
        selection.select(m_model->index(int(first), 0), m_model->index(int(last), columns - 1));
    selectionModel()->select(selection, command | QItemSelectionModel::Rows);
}

QRegion RecordView::visualRegionForSelection(const QItemSelection& selection) const
{
    const int top = topRow();
    const int bottom = top + visibleRows();
    QRegion region;
    for (const QItemSelectionRange& range : selection) {
        // Each range is cut to the rows on screen before it becomes pixels, so a selection of the
        // whole list costs no more than a screenful and its coordinates stay small.
        const int first = std::max(range.top(), top);
        const int last = std::min(range.bottom(), bottom);
        if (first <= last)
            region += QRect(0, (first - top) * rowHeight(), viewport()->width(), (last - first + 1) * rowHeight());
    }
    return region;
}

void RecordView::drawRow(QPainter& painter, const QStyleOptionViewItem& base, int position)
{
    QStyleOptionViewItem opt = base;
    opt.showDecorationSelected = true;  // whole rows are selected
    // `position` is the view's row while the flags go by storage row; without rowAt() the wrong
    // rows would light up after a sort.
    if (m_model->isSelected(m_model->rowAt(position)))
        opt.state |= QStyle::State_Selected;
    const QStyle::State state = opt.state;
    const int y = (position - topRow()) * rowHeight();
    // m_sections must not be empty here, or this unsigned subtraction would wrap; paintEvent()
    // returns early in that case.
    const std::size_t last = m_sections.size() - 1;
    for (std::size_t i = 0; i < m_sections.size(); ++i) {
        const int logical = m_sections[i];
        const QModelIndex cell = m_model->index(position, logical);
        opt.state = state;
        opt.rect = QRect(m_header->sectionViewportPosition(logical), y, m_header->sectionSize(logical), rowHeight());
        // Goes by the order on screen among visible columns, so styles that round or frame the
        // ends of a row put them at its outer cells.
        opt.viewItemPosition = last == 0 ? QStyleOptionViewItem::OnlyOne
            : i == 0                     ? QStyleOptionViewItem::Beginning
            : i == last                  ? QStyleOptionViewItem::End
                                         : QStyleOptionViewItem::Middle;
        style()->drawPrimitive(QStyle::PE_PanelItemViewRow, &opt, &painter, this);
        itemDelegateForIndex(cell)->paint(&painter, opt, cell);
    }

    const QModelIndex current = currentIndex();
    if (hasFocus() && current.isValid() && current.row() == position) {
        QStyleOptionFocusRect focus;
        // Assigns only the QStyleOption part, as `base` is a different kind of option; what
        // belongs to the focus option itself is set below.
        focus.QStyleOption::operator=(base);
        focus.state |= QStyle::State_KeyboardFocusChange;
        focus.backgroundColor = base.palette.color(
            QPalette::Normal, (state & QStyle::State_Selected) ? QPalette::Highlight : QPalette::Base);
        const int left = m_header->sectionViewportPosition(m_sections.front());
        const int right = m_header->sectionViewportPosition(m_sections.back()) + m_header->sectionSize(m_sections.back());
        focus.rect = QRect(left, y, right - left, rowHeight());
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter);
    }
}

void RecordView::paintEvent(QPaintEvent* event)
{
    // Rebuilt for each paint in visual order without the hidden columns, so moved or hidden
    // sections need no bookkeeping. drawRow() relies on this order for the ends of the row.
    m_sections.clear();
    for (int visual = 0; visual < m_header->count(); ++visual) {
        const int logical = m_header->logicalIndex(visual);
        if (!m_header->isSectionHidden(logical))
            m_sections.push_back(logical);
    }
    const int rows = m_model->rowCount();
    if (m_sections.empty() || rows == 0)
        return;
    QPainter painter(viewport());
    QStyleOptionViewItem base;
    initViewItemOption(&base);
    // Makes palette lookups that name no colour group follow the view's state, so a disabled or
    // inactive view is drawn in its own colours.
    base.palette.setCurrentColorGroup(!(base.state & QStyle::State_Enabled) ? QPalette::Disabled
                                      : (base.state & QStyle::State_Active) ? QPalette::Active
                                                                            : QPalette::Inactive);
    const QRect area = event->rect();
    const int top = topRow();
    // Only rows touching the exposed area are drawn: with top row 100 and 20-pixel rows, y from 40
    // to 79 gives rows 102 and 103.
    const int first = top + std::max(0, area.top()) / rowHeight();
    const int last = std::min(rows - 1, top + std::max(0, area.bottom()) / rowHeight());
    for (int position = first; position <= last; ++position) {
        if (position + 1 < rows)
            m_model->prefetch(position);
        drawRow(painter, base, position);
    }
}

void RecordView::updateGeometries()
{
    const int headerHeight = m_header->isHidden() ? 0 : m_header->sizeHint().height();
    // The margin comes first because it moves the viewport, whose new geometry then places the
    // header in the strip above it.
    setViewportMargins(0, headerHeight, 0, 0);
    const QRect vg = viewport()->geometry();
    m_header->setGeometry(vg.left(), vg.top() - headerHeight, vg.width(), headerHeight);

    const int rows = m_model->rowCount();
    const int fully = std::max(1, viewport()->height() / rowHeight());
    // The range is in rows and ends where the last row is fully visible: 1000 rows with 10 fitting
    // give 0 to 990. A list that fits gets 0 to 0.
    verticalScrollBar()->setRange(0, std::max(0, rows - fully));
    verticalScrollBar()->setSingleStep(1);
    verticalScrollBar()->setPageStep(fully);
    horizontalScrollBar()->setRange(0, std::max(0, m_header->length() - viewport()->width()));
    horizontalScrollBar()->setSingleStep(std::max(1, fontMetrics().averageCharWidth() * 2));
    horizontalScrollBar()->setPageStep(viewport()->width());
    QAbstractItemView::updateGeometries();
}

void RecordView::scrollContentsBy(int dx, int dy)
{
    if (dx)
        m_header->setOffset(horizontalScrollBar()->value());
    // The distances only tell which way the view moved; the viewport is repainted whole instead of
    // shifting its pixels, which costs one screenful of rows.
    if (dx || dy)
        viewport()->update();
}

void RecordView::doItemsLayout()
{
    // Dropped before the layout, so that the geometry computed below measures the rows anew.
    m_rowHeight = -1;
    QAbstractItemView::doItemsLayout();
    updateGeometries();
    viewport()->update();
}

void RecordView::rowsInserted(const QModelIndex& parent, int start, int end)
{
    QAbstractItemView::rowsInserted(parent, start, end);
    // The height is taken from row 0, so rows inserted there, the first fill included, make the
    // cached one stale. Rows added further down leave it valid.
    if (start == 0)
        m_rowHeight = -1;
    updateGeometries();
    viewport()->update();
}

void RecordView::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end)
{
    QAbstractItemView::rowsAboutToBeRemoved(parent, start, end);
    viewport()->update();
    // The model still counts the rows at this point. Queued, the update runs from the event loop
    // after the removal and sees the new count.
    QMetaObject::invokeMethod(this, &RecordView::updateGeometries, Qt::QueuedConnection);
}

bool RecordView::flagged(const QModelIndex& index) const
{
    return index.isValid() && m_model->isSelected(m_model->rowAt(index.row()));
}

QItemSelectionModel::SelectionFlags RecordView::selectionCommand(const QModelIndex& index, const QEvent* event) const
{
    // Example: rows 3 to 5 are selected and 4 is pressed without modifiers. The press changes
    // nothing and remembers 4; a left release on 4 then leaves only 4 selected. A press elsewhere
    // or with Shift or Ctrl stores -1, so its release goes to the base class, as does one that
    // ends a drag selection.
    if (event && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease)
        && selectionMode() == ExtendedSelection) {
        const auto* mouse = static_cast<const QMouseEvent*>(event);
        const bool plain = !(mouse->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier));
        if (event->type() == QEvent::MouseButtonPress) {
            // A press on a selected row keeps the selection (a right click opens a menu
            // over it); the release of a left click then selects that row alone.
            m_pressedSelectedRow = plain && flagged(index) ? index.row() : -1;
            if (m_pressedSelectedRow >= 0)
                return QItemSelectionModel::NoUpdate;
        } else if (plain && index.isValid() && index.row() == m_pressedSelectedRow
                   && !(mouse->button() & Qt::RightButton) && state() != DragSelectingState) {
            m_pressedSelectedRow = -1;
            return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
        }
    }
    return QAbstractItemView::selectionCommand(index, event);
}

void RecordView::mousePressEvent(QMouseEvent* event)
{
    // Ctrl toggles: Qt turns the toggle into a select when its ranges say "not selected".
    const QModelIndex index = indexAt(event->position().toPoint());
    // The flag must be read before the base class handles the press, since that changes the
    // selection; afterwards it no longer tells whether the row was selected.
    const bool untoggle = selectionMode() == ExtendedSelection && event->button() == Qt::LeftButton
        && (event->modifiers() & Qt::ControlModifier) && !(event->modifiers() & Qt::ShiftModifier) && flagged(index);
    QAbstractItemView::mousePressEvent(event);
    if (untoggle)
        selectionModel()->select(index, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
}

void RecordView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        // Both font and style enter the row height, so it is measured again, and the scroll ranges
        // that count fitting rows follow.
        m_rowHeight = -1;
        updateGeometries();
    }
    QAbstractItemView::changeEvent(event);
}

} // namespace platform

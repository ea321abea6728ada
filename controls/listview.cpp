/*
 * Joins a ListViewModel, which stores the rows, and a RecordView, which draws them, into one list
 * control. A row has two numbers: a storage row, which handles keep, and a position, which sorting
 * changes; rowAt and positionOf convert between them. Adding rows or changing the settings of a
 * sorted list only queues a sync, however many changes are made. Methods that take or return
 * positions therefore call ensureOrdered first, so that they work on the current order.
 */
#include "listview.h"

#include "recordview.h"
#include "platform/errorbox.h"
#include "platform/keys.h"

#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace platform {

namespace {

Error controlDeleted() { return Error(35605, QStringLiteral("Control has been deleted.")); }

} // namespace

// --- ColumnHeader -----------------------------------------------------------------

QString ColumnHeader::Text() const
{
    if (!m_list)
        throw Error::objectNotSet();
    return m_list->m_model->headerText(m_column);
}

void ColumnHeader::setText(const QString& text)
{
    if (!m_list)
        throw Error::objectNotSet();
    m_list->m_model->setHeaderText(m_column, text);
}

double ColumnHeader::Width() const
{
    if (!m_list)
        throw Error::objectNotSet();
    return pixelsToTwips(m_list->columnWidth(m_column));
}

void ColumnHeader::setWidth(double twips)
{
    if (!m_list)
        throw Error::objectNotSet();
    // A negative width becomes 0, since a header section cannot be narrower than that.
    m_list->setColumnWidth(m_column, std::max(0, twipsToPixels(twips)));
}

// --- ListItem ---------------------------------------------------------------------

void ListItem::check() const
{
    if (!m_list)
        throw Error::objectNotSet();
    // The generation saved in the handle must still be the model's. The row number alone would not
    // do: after a clear, a new row could have the same number and an old handle would silently
    // read or change it.
    if (m_generation != m_list->m_model->generation() || m_row >= m_list->m_model->count())
        throw controlDeleted();
}

QString ListItem::Text() const
{
    check();
    return m_list->m_model->cell(m_row, 0);
}

void ListItem::setText(const QString& text)
{
    check();
    m_list->m_model->setCell(m_row, 0, text);
}

QString ListItem::SubItems(int index) const
{
    check();
    // Column 0 is the item's own text and is reached through Text, so with three headers only 1
    // and 2 are accepted.
    if (index < 1 || index >= m_list->m_model->headerCount())
        throw Error::invalidPropertyValue();
    return m_list->m_model->cell(m_row, index);
}

void ListItem::setSubItems(int index, const QString& text)
{
    check();
    if (index < 1 || index >= m_list->m_model->headerCount())
        throw Error::invalidPropertyValue();
    m_list->m_model->setCell(m_row, index, text);
}

Boolean ListItem::Selected() const
{
    check();
    return toBoolean(m_list->m_model->isSelected(m_row));
}

void ListItem::setSelected(Boolean selected)
{
    check();
    m_list->setRowSelected(m_row, selected != False);
}

std::int32_t ListItem::Index() const
{
    check();
    // Rows or sort settings may still be waiting for the queued sync, and the position is only
    // right once they are applied. The first position is 0 in the model and 1 here.
    m_list->ensureOrdered();
    return std::int32_t(m_list->m_model->positionOf(m_row) + 1);
}

// --- collections ------------------------------------------------------------------

ColumnHeader ColumnHeaderCollection::Add(const QString& text)
{
    const int column = m_list->m_model->addHeader(text);
    // A column added outside report view must be hidden like the other sub-item columns. The
    // indicator is set again as well, because the sort key may name a column that did not exist
    // until now.
    m_list->applyView();
    m_list->showSortIndicator();
    return ColumnHeader(m_list, column);
}

void ColumnHeaderCollection::Clear() { m_list->clearHeaders(); }

std::int16_t ColumnHeaderCollection::Count() const { return std::int16_t(m_list->m_model->headerCount()); }

ColumnHeader ColumnHeaderCollection::Item(int index) const
{
    if (index < 1 || index > m_list->m_model->headerCount())
        throw Error::indexOutOfBounds();
    return ColumnHeader(m_list, index - 1);
}

ListItem ListItemCollection::Add(const QString& text) { return m_list->addItem(text); }

void ListItemCollection::Clear() { m_list->clearItems(); }

std::int32_t ListItemCollection::Count() const { return std::int32_t(m_list->m_model->count()); }

ListItem ListItemCollection::Item(std::int32_t index) const
{
    if (index < 1 || index > m_list->m_model->count())
        throw Error::indexOutOfBounds();
    m_list->ensureOrdered();
    m_list->m_model->prefetch(index - 1);  // callers mostly walk the list from 1 to Count
    // The one-based index becomes a position and then a storage row, so the returned handle stays
    // with its row when a later sort moves it.
    return m_list->itemAtRow(m_list->m_model->rowAt(index - 1));
}

// --- ListView ---------------------------------------------------------------------

ListView::ListView(QWidget* parent)
    : QWidget(parent)
    , m_model(new ListViewModel(this))
    , m_recordView(new RecordView(m_model, this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_recordView);

    m_recordView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_recordView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_recordView->setEditTriggers(QAbstractItemView::NoEditTriggers);

    QHeaderView* header = m_recordView->header();
    header->setSectionsClickable(true);
    // The header asks its selection model whether each column is selected at every paint,
    // which walks every range of a large selection: give it one of its own, always empty.
    header->setHighlightSections(false);
    header->setSelectionModel(new QItemSelectionModel(m_model, header));
    header->setSectionsMovable(false);
    header->setStretchLastSection(false);
    header->setDefaultSectionSize(twipsToPixels(1440));
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    // The selection stays visible while the list has no focus.
    QPalette palette = m_recordView->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
    m_recordView->setPalette(palette);

    connect(header, &QHeaderView::sectionClicked, this, [this](int section) {
        // Copied before the handlers run, since one of them may rename or clear the headers.
        const QString text = m_model->headerText(section);
        userAction([&] { emit ColumnClick(section + 1, text); });
        // The header flips its own indicator on a click; the list's settings decide.
        showSortIndicator();
    });
    connect(m_recordView, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (!index.isValid())
            return;
        // The index from the view counts positions; the handle needs the storage row behind it.
        const ListItem item = itemAtRow(m_model->rowAt(index.row()));
        userAction([&] { emit ItemClick(item); });
    });

    // Mouse presses arrive at the viewports of the rows and of the header, but key presses at the
    // view itself, so eventFilter has to watch all three.
    m_recordView->installEventFilter(this);
    m_recordView->viewport()->installEventFilter(this);
    header->viewport()->installEventFilter(this);
    applyView();
}

ListView::~ListView()
{
    delete m_recordView;  // before the model it draws, which is the older child
}

RecordView* ListView::view() const { return m_recordView; }

QHeaderView* ListView::header() const { return m_recordView->header(); }

ListItem ListView::itemAtRow(ListViewModel::Row row) const
{
    // A handle can change the list as well as read it, so it holds a non-const pointer even when
    // made from a const method.
    return ListItem(const_cast<ListView*>(this), row, m_model->generation());
}

void ListView::setView(std::int16_t view)
{
    if (view < Icon || view > Report)
        throw Error::invalidPropertyValue();
    m_view = view;
    applyView();
}

void ListView::applyView()
{
    const bool report = m_view == Report;
    m_recordView->setHeaderHidden(!report);
    const QHeaderView* header = m_recordView->header();
    // Starts at 1 because column 0 shows in every view. A width is saved only as its column goes
    // from shown to hidden: a column 96 pixels wide saves 96, and a second call outside report
    // view finds it hidden and leaves the 96 alone.
    for (int c = 1; c < m_model->headerCount(); ++c) {
        if (!report && !header->isSectionHidden(c))
            m_hiddenWidths[c] = header->sectionSize(c);  // a hidden section reports 0
        m_recordView->setColumnHidden(c, !report);
    }
}

int ListView::columnWidth(int column) const
{
    const QHeaderView* header = m_recordView->header();
    if (header->isSectionHidden(column))
        return m_hiddenWidths.value(column, header->defaultSectionSize());
    return header->sectionSize(column);
}

void ListView::setColumnWidth(int column, int pixels)
{
    QHeaderView* header = m_recordView->header();
    // columnWidth answers from m_hiddenWidths while the column is hidden, so the new width must be
    // stored there too or reading it back would give the old one.
    if (header->isSectionHidden(column))
        m_hiddenWidths[column] = pixels;
    header->resizeSection(column, pixels);  // kept for a hidden one until it shows
}

void ListView::setSorted(Boolean sorted)
{
    m_sorted = toBoolean(sorted != False);  // a Boolean property: any non-zero is True
    applySortSettings();
}

void ListView::setSortKey(std::int16_t key)
{
    // There is no upper limit here, so the key can be set before its column is added.
    if (key < 0)
        throw Error::invalidPropertyValue();
    m_sortKey = key;
    applySortSettings();
}

void ListView::setSortOrder(std::int16_t order)
{
    if (order != 0 && order != 1)
        throw Error::invalidPropertyValue();
    m_sortOrder = order;
    applySortSettings();
}

void ListView::applySortSettings()
{
    const bool on = m_sorted != False;
    const auto order = m_sortOrder == 1 ? Qt::DescendingOrder : Qt::AscendingOrder;
    m_model->setSorting(on, m_sortKey, order);
    showSortIndicator();
    // The sort is left to the queued sync, so setting SortKey and then SortOrder sorts once,
    // unless something asks for positions in between.
    if (on)
        scheduleSync();
}

void ListView::showSortIndicator()
{
    QHeaderView* header = m_recordView->header();
    const bool on = m_sorted != False;
    header->setSortIndicatorShown(on);
    if (on)
        header->setSortIndicator(m_sortKey, m_sortOrder == 1 ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void ListView::setFontSize(double points)
{
    // Written as a negation so that NaN, which fails every comparison, is rejected along with zero
    // and negative sizes.
    if (!(points > 0))
        throw Error::invalidPropertyValue();
    QFont f = font();
    f.setPointSizeF(points);
    setFont(f);  // the tree and its header inherit it
}

void ListView::Refresh()
{
    sync();
    m_recordView->viewport()->update();
    m_recordView->header()->viewport()->update();
}

void ListView::fitColumnsToContents()
{
    // Applies waiting rows and sorting first, because the rows on the first screen are the ones
    // measured.
    sync();
    // The list's own height: before the first show the view inside is not laid out yet.
    m_recordView->fitColumnsToContents(height());
}

void ListView::SetFocus() { m_recordView->setFocus(Qt::OtherFocusReason); }

ListItem ListView::addItem(const QString& text)
{
    // The storage row is known at once, so the returned handle can be used before the queued sync
    // has put the row in its place.
    const ListViewModel::Row row = m_model->appendRow(QStringView(text));
    scheduleSync();
    return itemAtRow(row);
}

ListItem ListView::addRow(std::span<const QStringView> cells)
{
    const ListViewModel::Row row = m_model->appendRow(cells);
    scheduleSync();
    return itemAtRow(row);
}

ListItem ListView::addRowUtf8(std::span<const std::string_view> cells)
{
    const ListViewModel::Row row = m_model->appendRowUtf8(cells);
    scheduleSync();
    return itemAtRow(row);
}

qsizetype ListView::addRowsUtf8(qsizetype count, const ListViewModel::RowBuilder& build)
{
    const qsizetype appended = m_model->appendRowsUtf8(count, build);
    // If the builder yields no rows there is nothing to bring up to date.
    if (appended > 0)
        scheduleSync();
    return appended;
}

void ListView::clearItems() { m_model->clearRows(); }

void ListView::clearHeaders()
{
    m_model->clearHeaders();
    // The widths are stored by column number, and columns added later would otherwise take over
    // the widths of the old ones.
    m_hiddenWidths.clear();
}

void ListView::scheduleSync()
{
    // One queued call serves all changes made before it runs: a thousand added rows post a single
    // sync.
    if (m_syncPosted)
        return;
    m_syncPosted = true;
    QMetaObject::invokeMethod(this, &ListView::sync, Qt::QueuedConnection);
}

void ListView::ensureOrdered()
{
    // The selection is the rows' own flags: it follows them through a sort by itself.
    m_model->commitRows();
}

void ListView::sync()
{
    // Reset before the work, so that a change made while the rows are being committed can queue a
    // sync of its own.
    m_syncPosted = false;
    ensureOrdered();
}

void ListView::setRowSelected(ListViewModel::Row row, bool on)
{
    // An unchanged flag needs no repaint, which matters to callers that set many rows in a loop.
    if (m_model->isSelected(row) == on)
        return;
    m_model->setSelected(row, on);
    m_recordView->viewport()->update();
}

std::vector<qsizetype> ListView::findRows(int column, const std::function<bool(QStringView)>& test)
{
    ensureOrdered();
    std::vector<qsizetype> found;
    QString buffer;
    const qsizetype rows = m_model->rowCount();
    // In storage order, front to back through the text store; then as positions.
    for (qsizetype r = 0; r < rows; ++r) {
        if (test(m_model->cellView(ListViewModel::Row(r), column, buffer)))
            found.push_back(r);
    }
    // In append order the storage row is the position, and the loop has already found them
    // ascending. Otherwise matches in rows 0 and 2 that stand at positions 5 and 1 become 5, 1 and
    // are then sorted to 1, 5.
    if (!m_model->inAppendOrder()) {
        for (qsizetype& f : found)
            f = m_model->positionOf(ListViewModel::Row(f));
        std::sort(found.begin(), found.end());
    }
    return found;
}

void ListView::selectOnly(const std::vector<qsizetype>& positions)
{
    // The positions are read against the order after this call, so a result of findRows must be
    // used before rows are added or the sorting changes.
    ensureOrdered();
    m_model->clearSelected();
    const qsizetype rows = m_model->rowCount();
    for (qsizetype p : positions) {
        // Positions outside the list are skipped without an error.
        if (p >= 0 && p < rows)
            m_model->setSelected(m_model->rowAt(p), true);
    }
    selectionChanged();
}

// The row flags are set directly in the model, so the view has to be told to repaint; callers do
// this once, after the last flag.
void ListView::selectionChanged() { m_recordView->viewport()->update(); }

bool ListView::eventFilter(QObject* watched, QEvent* event)
{
    // A press on the rows, on empty space or on the column headers is the list's MouseDown.
    if (event->type() == QEvent::MouseButtonPress
        && (watched == m_recordView->viewport() || watched == m_recordView->header()->viewport())) {
        // The user acts on what is shown: apply gathered changes first.
        sync();
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const std::int16_t button = mouseButtonFromQt(mouse->button());
        // The press is in the coordinates of whichever viewport got it; mapping both to the list
        // gives handlers one origin for rows and headers.
        const QPoint at = static_cast<QWidget*>(watched)->mapTo(this, mouse->position().toPoint());
        const std::int16_t shift = shiftFromQt(mouse->modifiers());
        userAction([&] { emit MouseDown(button, shift, float(pixelsToTwips(at.x())), float(pixelsToTwips(at.y()))); });
    } else if (event->type() == QEvent::KeyPress && watched == m_recordView) {
        // The filter runs before the view handles the key, so arrow keys move through the rows in
        // their up-to-date order.
        sync();
    }
    // The event is passed on, so the view still handles the press after the MouseDown handlers
    // have run.
    return QWidget::eventFilter(watched, event);
}

} // namespace platform

/*
 * Keeps a single-selection list of texts, sorted on request, and reports selections as Click. Qt's
 * itemSelectionChanged also fires when code changes the list, so methods that must stay silent set
 * m_quiet while they run, and selectionChangedByUser returns early while it is set.
 */
#include "listbox.h"

#include "platform/error.h"

#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QStringList>

#include <algorithm>

namespace platform {

namespace {

bool entryLess(const QString& a, const QString& b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
}

} // namespace

ListBox::ListBox(QWidget* parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    connect(this, &QListWidget::itemSelectionChanged, this, &ListBox::selectionChangedByUser);
}

void ListBox::setSorted(Boolean sorted)
{
    m_sorted = toBoolean(sorted != False);
    if (m_sorted != True || count() < 2)
        return;
    const QScopedValueRollback quiet(m_quiet, true);
    const QString selected = Text();
    const int selectedRow = currentRow();
    QStringList entries;
    for (int row = 0; row < count(); ++row)
        entries.append(item(row)->text());
    std::stable_sort(entries.begin(), entries.end(), entryLess);
    // The items stay where they are and only their texts are rewritten, so the selection still
    // marks the old row and has to be moved to the text's new one.
    for (int row = 0; row < count(); ++row)
        item(row)->setText(entries.at(row));
    if (selectedRow >= 0)
        setCurrentRow(int(entries.indexOf(selected)));
}

int ListBox::sortedPosition(const QString& entry) const
{
    // After the entries that compare equal, so equal entries keep the order added.
    int low = 0;
    int high = count();
    // Needs entries already in order. With a, B, b, c and the entry b: middle 2 is not greater, so
    // low is 3; middle 3 is greater, so high is 3; the result 3 is after both equal entries.
    while (low < high) {
        const int middle = (low + high) / 2;
        if (entryLess(entry, item(middle)->text()))
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

void ListBox::AddItem(const QString& entry, int index)
{
    if (index < -1 || index > count())
        throw Error::invalidProcedureCall();
    const QScopedValueRollback quiet(m_quiet, true);
    if (index == -1)
        index = m_sorted == True ? sortedPosition(entry) : count();
    insertItem(index, entry);
}

void ListBox::RemoveItem(int index)
{
    if (index < 0 || index >= count())
        throw Error::invalidProcedureCall();
    const QScopedValueRollback quiet(m_quiet, true);
    // takeItem hands the item over to the caller, so it must be deleted here.
    delete takeItem(index);
}

void ListBox::Clear()
{
    const QScopedValueRollback quiet(m_quiet, true);
    clear();
}

QString ListBox::List(int index) const
{
    if (index < 0 || index >= count())
        throw Error::invalidPropertyArrayIndex();
    return item(index)->text();
}

int ListBox::ListIndex() const
{
    // currentRow() will not do here: it can name an entry that has the focus without being
    // selected.
    const QList<QListWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? -1 : row(selected.first());
}

void ListBox::setListIndex(int index)
{
    if (index < -1 || index >= count())
        throw Error::invalidPropertyValue();
    if (index == -1) {
        const QScopedValueRollback quiet(m_quiet, true);
        clearSelection();
        return;
    }
    // Not silenced, so the change of selection reaches selectionChangedByUser, which emits Click.
    setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
}

QString ListBox::Text() const
{
    const int index = ListIndex();
    return index < 0 ? QString() : item(index)->text();
}

void ListBox::selectionChangedByUser()
{
    if (m_quiet || ListIndex() < 0)
        return;
    emit Click();
}

void ListBox::mousePressEvent(QMouseEvent* event)
{
    // One Click per press on an entry, whether or not the press changes the selection.
    const bool onEntry = event->button() == Qt::LeftButton && itemAt(event->position().toPoint()) != nullptr;
    {
        // The base class changes the selection here, which would add a second Click to the one
        // below. The guard ends with the block, so a handler of that Click does not run with
        // m_quiet still set by this press.
        const QScopedValueRollback quiet(m_quiet, true);
        QListWidget::mousePressEvent(event);
    }
    if (onEntry && ListIndex() >= 0)
        emit Click();
}

} // namespace platform

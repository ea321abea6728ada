/*
 * Carries out selection commands as changes to the model's row flags. Single-index calls and
 * clear() end in the select() that takes ranges, which works in a fixed order: undo the extension
 * in progress, clear if asked, save the flags about to change, then change them. reset() drops the
 * saved flags and clears the model directly.
 */
#include "rowselectionmodel.h"

#include "listviewmodel.h"

namespace platform {

RowSelectionModel::RowSelectionModel(ListViewModel* model, QObject* parent)
    : QItemSelectionModel(model, parent), m_model(model)
{
    // Positions move with the rows: an extension in progress cannot be undone after that.
    connect(model, &QAbstractItemModel::layoutChanged, this, [this] { forgetCurrent(); });
    connect(model, &QAbstractItemModel::rowsInserted, this, [this] { forgetCurrent(); });
    connect(model, &QAbstractItemModel::rowsRemoved, this, [this] { forgetCurrent(); });
    connect(model, &QAbstractItemModel::modelReset, this, [this] { forgetCurrent(); });
}

void RowSelectionModel::select(const QModelIndex& index, QItemSelectionModel::SelectionFlags command)
{
    select(index.isValid() ? QItemSelection(index, index) : QItemSelection(), command);
}

void RowSelectionModel::select(const QItemSelection& selection, QItemSelectionModel::SelectionFlags command)
{
    if (command == NoUpdate)
        return;
    const qsizetype rows = m_model->rowCount();
    // A drag over positions 2 to 5 that shrinks to 2 to 4 restores 2 to 5 here and then selects 2
    // to 4, so position 5 gets back the flag it had before the drag.
    if (command & Current) {
        // Undo what the previous call of this extension did.
        for (std::size_t i = 0; i < m_saved.size(); ++i)
            m_model->setSelected(m_model->rowAt(m_currentFirst + qsizetype(i)), m_saved[i]);
    }
    forgetCurrent();
    if (command & Clear)
        m_model->clearSelected();

    qsizetype first = rows, last = -1;
    for (const QItemSelectionRange& range : selection) {
        first = std::min<qsizetype>(first, range.top());
        last = std::max<qsizetype>(last, range.bottom());
    }
    // The saved span is one block from the lowest top to the highest bottom: ranges 2-3 and 6-7
    // save the six flags of 2-7. It is taken after Clear, so the next undo returns to the cleared
    // state.
    last = std::min(last, rows - 1);
    if ((command & Current) && first <= last) {
        m_currentFirst = first;
        m_saved.resize(std::size_t(last - first + 1));
        for (qsizetype p = first; p <= last; ++p)
            m_saved[std::size_t(p - first)] = m_model->isSelected(m_model->rowAt(p));
    }
    for (const QItemSelectionRange& range : selection) {
        const qsizetype bottom = std::min<qsizetype>(range.bottom(), rows - 1);
        for (qsizetype p = std::max(0, range.top()); p <= bottom; ++p) {
            const ListViewModel::Row row = m_model->rowAt(p);
            if (command & Toggle)
                m_model->setSelected(row, !m_model->isSelected(row));
            else if (command & Deselect)
                m_model->setSelected(row, false);
            else if (command & Select)
                m_model->setSelected(row, true);
        }
    }
    emit flagsChanged();
}

void RowSelectionModel::clear()
{
    // clearSelection() is no virtual and sees no ranges: clear through select().
    select(QItemSelection(), Clear);
    clearCurrentIndex();
}

void RowSelectionModel::reset()
{
    forgetCurrent();
    m_model->clearSelected();
    // The base class resets without emitting signals, so flagsChanged() has to be sent afterwards.
    QItemSelectionModel::reset();
    emit flagsChanged();
}

} // namespace platform

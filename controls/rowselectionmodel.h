#pragma once

#include <QItemSelectionModel>

#include <cstdint>
#include <vector>

namespace platform {

class ListViewModel;

// The selection of a record list, kept as the model's own row flags: what the user does
// with mouse and keys (click, Ctrl, Shift, drag, Ctrl+A) reaches the flags directly, and
// QItemSelectionModel's own list of ranges stays empty, so a selection of any size costs
// one bit a row and a paint asks nothing but the flags. Its current index works as usual.
// After every change flagsChanged() fires once.
class RowSelectionModel : public QItemSelectionModel {
    Q_OBJECT

public:
    explicit RowSelectionModel(ListViewModel* model, QObject* parent = nullptr);

    void select(const QModelIndex& index, QItemSelectionModel::SelectionFlags command) override;
    void select(const QItemSelection& selection, QItemSelectionModel::SelectionFlags command) override;
    void clear() override;
    void reset() override;

signals:
    void flagsChanged();

private:
    void forgetCurrent() { m_currentFirst = -1; m_saved.clear(); }

    ListViewModel* m_model;
    // The rows that the last Select/Toggle...|Current changed, with their flags before it:
    // the next Current call (a drag or Shift extending the same selection) undoes them first.
    qsizetype m_currentFirst = -1;
    std::vector<bool> m_saved;
};

} // namespace platform

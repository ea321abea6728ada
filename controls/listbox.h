#pragma once

#include "platform/twipsgeometry.h"
#include "platform/types.h"

#include <QListWidget>
#include <QString>

#include <cstdint>

namespace platform {

// A list of text entries with single selection; List and ListIndex are zero-based.
//
// A Sorted list keeps its entries in its own order (letters compared with case
// ignored), wherever they are added. Click fires each time the user selects an entry:
// every mouse click on an entry (also the one already selected) and every change of
// the selection by the arrow keys; setting ListIndex to an entry fires it too. Adding,
// removing and clearing entries fire nothing, and an entry being merely the focused
// one (as when the list gets the focus) is no selection.
class ListBox : public QListWidget, public TwipsGeometry<ListBox> {
    Q_OBJECT
    Q_PROPERTY(std::int16_t Sorted READ Sorted WRITE setSorted)
    Q_PROPERTY(int ListIndex READ ListIndex WRITE setListIndex)
    Q_PROPERTY(QString Text READ Text)
    Q_PROPERTY(QString ToolTipText READ ToolTipText WRITE setToolTipText)

public:
    explicit ListBox(QWidget* parent = nullptr);

    Boolean Sorted() const { return m_sorted; }
    // Turning sorting on sorts the entries there are.
    void setSorted(Boolean sorted);

    // Adds `item` at zero-based `index`, or at the end (a sorted list: at its place)
    // when `index` is -1. An index beyond ListCount throws 5.
    void AddItem(const QString& item, int index = -1);
    // Removes the entry at `index`; outside the list throws 5.
    void RemoveItem(int index);
    void Clear();
    int ListCount() const { return count(); }
    // The entry at `index`; outside the list throws 381 "Invalid property array index".
    QString List(int index) const;
    // The selected entry, or -1. Setting -1 selects nothing; outside -1..ListCount-1
    // throws 380 "Invalid property value".
    int ListIndex() const;
    void setListIndex(int index);
    // The selected entry's text, or "".
    QString Text() const;
    QString ToolTipText() const { return toolTip(); }
    void setToolTipText(const QString& text) { setToolTip(text); }

signals:
    void Click();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    int sortedPosition(const QString& item) const;
    void selectionChangedByUser();

    Boolean m_sorted = False;
    bool m_quiet = false;
};

} // namespace platform

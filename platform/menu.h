#pragma once

#include "types.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

// One element of a menu tree: the root of a popup menu, a sub-menu title or an item.
// Elements of a control array share a name and carry their index; an element that is
// in no array has index -1. A caption of "-" is a separator. An "&" marks the access
// key. The shortcut text is only displayed beside the caption: the keys themselves are
// recognised by whoever owns the menu, so a key press never runs an item twice.
//
// Click fires when the user chooses the item and, for a sub-menu title, each time its
// sub-menu opens (before any entry in it can be chosen).
class Menu : public QObject {
    Q_OBJECT

public:
    // With `parentMenu` the element joins the end of that menu, which owns it.
    explicit Menu(const QString& name, const QString& caption = {}, Menu* parentMenu = nullptr,
                  std::int16_t index = -1);
    ~Menu() override;

    QString Name() const { return objectName(); }
    std::int16_t Index() const { return m_index; }
    Menu* parentMenu() const { return m_parent; }

    QString Caption() const { return m_caption; }
    void setCaption(const QString& caption) { m_caption = caption; }
    Boolean Enabled() const { return m_enabled; }
    void setEnabled(Boolean enabled) { m_enabled = enabled; }
    Boolean Visible() const { return m_visible; }
    void setVisible(Boolean visible) { m_visible = visible; }
    Boolean Checked() const { return m_checked; }
    void setChecked(Boolean checked) { m_checked = checked; }
    QString ShortcutText() const { return m_shortcutText; }
    void setShortcutText(const QString& text) { m_shortcutText = text; }

    bool isSeparator() const { return m_caption == QLatin1String("-"); }
    bool hasSubMenu() const { return !m_children.empty(); }

    // Children in menu order (owned by this element).
    const std::vector<Menu*>& children() const { return m_children; }
    // Adds a child at the end of this element's menu.
    Menu* addChild(const QString& name, const QString& caption, std::int16_t index = -1);
    // The child element `name`(`index`), or nullptr.
    Menu* child(const QString& name, std::int16_t index = -1) const;
    // The element `name`(`index`) anywhere below this one (depth first), or nullptr.
    Menu* find(const QString& name, std::int16_t index = -1) const;
    // The elements of this element's control array, by ascending index (empty when it
    // is in no array).
    std::vector<Menu*> arrayElements() const;

    // Control arrays at run time: a new element of this element's array, placed after the
    // array's last element, with the same parent; the caption starts empty, the element
    // is enabled and visible. Loading an index that exists throws 360 "Object already
    // loaded"; an element in no array throws 343 "Object not an array".
    Menu* loadElement(std::int16_t index);
    // Removes a run-time element (and its children): it leaves its menu and is deleted at
    // once, or once control is back in the event loop when it (or an element below it) is
    // still running its Click, so it may unload itself from its own Click. A design-time
    // element throws 362 "Can't unload controls created at design time".
    void unloadElement();
    // Unloads every element loaded at run time below this one (a window's unload).
    void unloadRunTimeElements();
    // Whether loadElement made this element.
    bool isRunTime() const { return m_runTime; }

    // Fires Click as a choice of the item would (disabled items too: callers test Enabled).
    void click();

signals:
    void Click();

private:
    bool clickRunsBelow() const;

    Menu* m_parent;
    std::int16_t m_index;
    QString m_caption;
    QString m_shortcutText;
    Boolean m_enabled = True;
    Boolean m_visible = True;
    Boolean m_checked = False;
    bool m_runTime = false;
    int m_clicking = 0;
    std::vector<Menu*> m_children;
};

} // namespace platform

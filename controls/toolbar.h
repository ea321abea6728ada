#pragma once

#include "platform/twipsgeometry.h"
#include "platform/types.h"
#include "platform/variant.h"

#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <vector>

class QHBoxLayout;
class QToolButton;

namespace platform {

class ImageList;
class Toolbar;
class ToolbarButton;

// Button styles.
enum ToolbarButtonStyle : std::int16_t {
    tbrDefault = 0,      // a plain push button
    tbrCheck = 1,        // stays pressed until clicked again
    tbrButtonGroup = 2,  // like tbrCheck
    tbrSeparator = 3,    // a gap with a line; never clicked
    tbrPlaceholder = 4,  // a gap without a line
    tbrDropdown = 5,     // a button with an arrow that opens its button menus
};

// Toolbar errors: 35600 "Index out of bounds", 35601 "Element not found",
// 35602 "Key is not unique in collection",
// 35613 "ImageList must be initialized before it can be used".

// One entry of a drop-down button's list. Owned by its button.
class ToolbarButtonMenu : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Key READ Key WRITE setKey)
    Q_PROPERTY(int Index READ Index)
    Q_PROPERTY(QString Text READ Text WRITE setText)
    Q_PROPERTY(std::int16_t Enabled READ Enabled WRITE setEnabled)
    Q_PROPERTY(std::int16_t Visible READ Visible WRITE setVisible)

public:
    ToolbarButton* Parent() const { return m_button; }
    int Index() const;
    QString Key() const { return m_key; }
    // Another entry of the same button with the key throws 35602.
    void setKey(const QString& key);
    // "&" marks the access key.
    QString Text() const { return m_text; }
    void setText(const QString& text) { m_text = text; }
    // Disabled and hidden entries cannot be chosen.
    Boolean Enabled() const { return m_enabled; }
    void setEnabled(Boolean enabled) { m_enabled = toBoolean(enabled != False); }
    Boolean Visible() const { return m_visible; }
    void setVisible(Boolean visible) { m_visible = toBoolean(visible != False); }

private:
    friend class ToolbarButton;
    ToolbarButtonMenu(ToolbarButton* button, const QString& key, const QString& text);

    ToolbarButton* m_button;
    QString m_key;
    QString m_text;
    Boolean m_enabled = True;
    Boolean m_visible = True;
};

// One button of a Toolbar. Owned by the toolbar; it lives as long as the toolbar.
class ToolbarButton : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Key READ Key WRITE setKey)
    Q_PROPERTY(int Index READ Index)
    Q_PROPERTY(std::int16_t Style READ Style WRITE setStyle)
    Q_PROPERTY(QString ToolTipText READ ToolTipText WRITE setToolTipText)
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(std::int16_t Enabled READ Enabled WRITE setEnabled)
    Q_PROPERTY(std::int16_t Visible READ Visible WRITE setVisible)

public:
    ~ToolbarButton() override;

    Toolbar* toolbar() const { return m_toolbar; }
    // One-based position in the toolbar.
    int Index() const;
    QString Key() const { return m_key; }
    // Another button with the key throws 35602; an empty key is no key.
    void setKey(const QString& key);
    std::int16_t Style() const { return m_style; }
    void setStyle(std::int16_t style);
    QString ToolTipText() const { return m_toolTipText; }
    void setToolTipText(const QString& text);
    // Shown under the picture when not empty; "&" marks the access key.
    QString Caption() const { return m_caption; }
    void setCaption(const QString& caption);
    // A disabled button cannot be clicked and draws its picture from the toolbar's
    // DisabledImageList.
    Boolean Enabled() const { return m_enabled; }
    void setEnabled(Boolean enabled);
    Boolean Visible() const { return m_visible; }
    void setVisible(Boolean visible);

    // The picture: a key (text) or a one-based index (number) into the toolbar's
    // ImageList; Empty or 0 for none. Setting a picture without an ImageList throws
    // 35613, an unknown key 35601, an index outside the list 35600; the button keeps
    // its picture then. The setting stays when the lists change later: the button
    // draws whatever the current lists hold for it, or nothing.
    Variant Image() const { return m_image; }
    void setImage(const Variant& image);

    // ButtonMenus, one-based; keys compared exactly.
    int ButtonMenuCount() const { return int(m_menus.size()); }
    ToolbarButtonMenu* ButtonMenus(int index) const;
    ToolbarButtonMenu* ButtonMenus(const QString& key) const;
    // Adds an entry at the end; a key already used by this button throws 35602.
    ToolbarButtonMenu* AddButtonMenu(const QString& key, const QString& text);

    // The widget that draws the button; nullptr for separators and placeholders.
    QToolButton* toolButton() const;

private:
    friend class Toolbar;
    friend class ToolbarButtonMenu;
    ToolbarButton(Toolbar* toolbar, const QString& key, std::int16_t style);

    void checkUniqueMenuKey(const QString& key, const ToolbarButtonMenu* except) const;
    bool isGap() const { return m_style == tbrSeparator || m_style == tbrPlaceholder; }
    void makeWidget();
    void updateWidget();
    void popUpMenus();

    Toolbar* m_toolbar;
    QWidget* m_widget = nullptr;
    QString m_key;
    std::int16_t m_style = tbrDefault;
    QString m_toolTipText;
    QString m_caption;
    Boolean m_enabled = True;
    Boolean m_visible = True;
    Variant m_image;
    std::vector<ToolbarButtonMenu*> m_menus;
};

// A row of buttons with pictures from an ImageList: the common toolbar.
//
// Positions and sizes are in twips. The height follows the buttons, which all take
// the size of the largest: the pictures' size, plus the caption's line when a button
// has one. Buttons never take the focus.
class Toolbar : public QWidget, public TwipsGeometry<Toolbar> {
    Q_OBJECT
    Q_PROPERTY(std::int16_t Align READ Align WRITE setAlign)

public:
    explicit Toolbar(QWidget* parent = nullptr);
    ~Toolbar() override;

    // Inserts a button at one-based `index` (0: at the end). A key already used
    // throws 35602, an index beyond ButtonCount() + 1 throws 35600.
    ToolbarButton* AddButton(const QString& key = {}, std::int16_t style = tbrDefault,
                             const QString& toolTipText = {}, const QString& caption = {}, int index = 0);
    int ButtonCount() const { return int(m_buttons.size()); }
    // Buttons by one-based index (35600 outside 1..ButtonCount) or by key (35601 when
    // no button has exactly that key).
    ToolbarButton* Buttons(int index) const;
    ToolbarButton* Buttons(const QString& key) const;

    // The list of enabled buttons' pictures, and the list of disabled buttons' pictures
    // (same indexes). Not owned; nullptr clears. A list that is destroyed is cleared.
    platform::ImageList* ImageList() const { return m_imageList.list; }
    void setImageList(platform::ImageList* list);
    platform::ImageList* DisabledImageList() const { return m_disabledImageList.list; }
    void setDisabledImageList(platform::ImageList* list);

    // 0 none; 1 top and 2 bottom: the toolbar spans its parent's width along that edge
    // and follows the parent's size. Moves are ignored while docked.
    std::int16_t Align() const { return m_align; }
    void setAlign(std::int16_t align);

    // The extender's Move: left, top and width (the height follows the buttons).
    void Move(double left, double top, double width = Unchanged, double height = Unchanged);

    // Redraws at once.
    void Refresh();

    // The width in pixels that shows every visible button; a narrower toolbar cuts off
    // the last ones.
    int neededWidth() const;

signals:
    // A click on the body of an enabled button (for a drop-down button, not its arrow).
    void ButtonClick(platform::ToolbarButton* Button);
    // A choice among a drop-down button's button menus.
    void ButtonMenuClick(platform::ToolbarButtonMenu* ButtonMenu);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class ToolbarButton;

    // An image list the toolbar draws from, followed until it changes or goes.
    struct AttachedList {
        platform::ImageList* list = nullptr;
        QMetaObject::Connection changed;
        QMetaObject::Connection destroyed;
    };
    void attachList(AttachedList& slot, platform::ImageList* list);

    void checkUniqueKey(const QString& key, const ToolbarButton* except) const;
    QSize iconSize() const;
    QIcon iconFor(const ToolbarButton* button) const;
    int imageIndexOf(const ToolbarButton* button) const;
    void listDestroyed(QObject* list);
    void relayout();
    void dock();
    void watchParent(QWidget* parent);

    void fitStrip();

    // The buttons sit on a strip at least as wide as they are, so that a toolbar too
    // narrow for them cuts off the last ones instead of squeezing them all.
    QWidget* m_strip;
    QHBoxLayout* m_layout;
    std::vector<ToolbarButton*> m_buttons;
    AttachedList m_imageList;
    AttachedList m_disabledImageList;
    QWidget* m_watchedParent = nullptr;
    std::int16_t m_align = 0;
    bool m_destroying = false;
};

} // namespace platform

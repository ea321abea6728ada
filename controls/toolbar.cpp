/*
 * Builds a row of buttons and gaps on an inner strip and keeps them equal in size. A ToolbarButton
 * holds the properties and owns a widget that shows them; most changes end in Toolbar::relayout(),
 * which refreshes the widgets, measures them, fixes their sizes and the bar's height, then docks
 * the bar and fits the strip. m_buttons and the layout hold the buttons in the same order.
 * Pictures come from attached image lists that the toolbar does not own, and a button's image is
 * resolved against the current list at each refresh.
 */
#include "toolbar.h"

#include "imagelist.h"
#include "platform/error.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionToolButton>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <functional>

namespace platform {

namespace {

constexpr int GapWidth = 8;
constexpr int DefaultPictureSize = 16;

// A picture smaller than the picture area, centred on a transparent one of the area's
// size: the style puts a caption under the pixmap it draws, so a smaller one would lift
// its caption above the others.
QPixmap centredIn(const QPixmap& picture, const QSize& area)
{
    // Sizes are compared in logical pixels. A picture wider or higher than the area is returned as
    // it is and not cut.
    const QSize size = picture.deviceIndependentSize().toSize();
    if (picture.isNull() || size == area || size.width() > area.width() || size.height() > area.height())
        return picture;
    const qreal ratio = picture.devicePixelRatio();
    // The canvas is allocated in device pixels: a 16 x 16 area at ratio 2 needs 32 x 32. Drawing
    // then uses logical units, so a 10 x 10 picture lands at (3, 3).
    QPixmap canvas(area * ratio);
    canvas.setDevicePixelRatio(ratio);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.drawPixmap(QPoint((area.width() - size.width()) / 2, (area.height() - size.height()) / 2), picture);
    return canvas;
}

// A tool button whose arrow opens its list without a nested event loop: QToolButton
// itself would run QMenu::exec, and a modal wait has no place in a control.
class DropDownToolButton : public QToolButton {
public:
    using QToolButton::QToolButton;
    std::function<void()> arrowPressed;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (popupMode() == QToolButton::MenuButtonPopup && event->button() == Qt::LeftButton) {
            QStyleOptionToolButton option;
            initStyleOption(&option);
            const QRect arrow = style()->subControlRect(QStyle::CC_ToolButton, &option,
                                                        QStyle::SC_ToolButtonMenu, this);
            if (arrow.contains(event->position().toPoint())) {
                // The base class never sees this press, so the button does not go down and no
                // clicked() follows for the arrow.
                event->accept();
                if (arrowPressed)
                    arrowPressed();
                return;
            }
        }
        QToolButton::mousePressEvent(event);
    }
};

int arrowWidth(const QToolButton* button)
{
    QStyleOptionToolButton option;
    option.initFrom(button);
    return button->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &option, button);
}

} // namespace

// ---------------------------------------------------------------------------------
// ToolbarButtonMenu

ToolbarButtonMenu::ToolbarButtonMenu(ToolbarButton* button, const QString& key, const QString& text)
    : QObject(button), m_button(button), m_key(key), m_text(text)
{
}

int ToolbarButtonMenu::Index() const
{
    const auto& menus = m_button->m_menus;
    return int(std::find(menus.begin(), menus.end(), this) - menus.begin()) + 1;
}

void ToolbarButtonMenu::setKey(const QString& key)
{
    // The check throws before anything changes. The entry itself is left out of it, so setting its
    // present key again is allowed.
    m_button->checkUniqueMenuKey(key, this);
    m_key = key;
}

// ---------------------------------------------------------------------------------
// ToolbarButton

ToolbarButton::ToolbarButton(Toolbar* toolbar, const QString& key, std::int16_t style)
    : QObject(toolbar), m_toolbar(toolbar), m_key(key), m_style(style)
{
}

ToolbarButton::~ToolbarButton()
{
    // The widget's parent is a widget of the toolbar and not this object, so it would outlive a
    // button deleted alone.
    delete m_widget;
}

int ToolbarButton::Index() const
{
    // The position is looked up at each call because a button inserted in front shifts the ones
    // behind it. Counting starts at 1.
    const auto& buttons = m_toolbar->m_buttons;
    return int(std::find(buttons.begin(), buttons.end(), this) - buttons.begin()) + 1;
}

void ToolbarButton::setKey(const QString& key)
{
    m_toolbar->checkUniqueKey(key, this);
    m_key = key;
}

void ToolbarButton::setStyle(std::int16_t style)
{
    const bool wasGap = isGap();
    m_style = style;
    if (wasGap != isGap() || !isGap()) {
        // A gap and a button are different widgets; a button's arrow comes and goes
        // with its style, so it is simplest to make the widget again.
        const int position = m_toolbar->m_layout->indexOf(m_widget);
        delete m_widget;
        m_widget = nullptr;
        makeWidget();
        m_toolbar->m_layout->insertWidget(position, m_widget);
    }
    // A widget made above has no caption, picture or size yet; relayout() supplies them.
    m_toolbar->relayout();
}

void ToolbarButton::setToolTipText(const QString& text)
{
    m_toolTipText = text;
    if (m_widget)
        m_widget->setToolTip(text);
}

void ToolbarButton::setCaption(const QString& caption)
{
    m_caption = caption;
    // A longer or shorter caption can change the common size, so all buttons are measured again.
    m_toolbar->relayout();
}

void ToolbarButton::setEnabled(Boolean enabled)
{
    m_enabled = toBoolean(enabled != False);
    if (m_widget)
        m_widget->setEnabled(m_enabled == True);
}

void ToolbarButton::setVisible(Boolean visible)
{
    m_visible = toBoolean(visible != False);
    m_toolbar->relayout();
}

void ToolbarButton::setImage(const Variant& image)
{
    // Empty and the number 0 both mean no picture, and neither needs an image list.
    const bool none = image.isEmpty() || (image.isNumber() && image.toDouble() == 0);
    if (!none) {
        const platform::ImageList* list = m_toolbar->m_imageList.list;
        if (!list)
            throw Error(35613, QStringLiteral("ImageList must be initialized before it can be used"));
        // A string is looked up as a key even if it holds digits: "2" is a key, 2 is a position.
        // All checks come before the assignment, so a failing call leaves the old image in place.
        if (image.type() == Variant::Type::String) {
            if (list->indexOf(image.toText()) == 0)
                throw Error::elementNotFound();
        } else {
            const std::int32_t index = image.toLong();
            if (index < 1 || index > list->Count())
                throw Error::indexOutOfBounds();
        }
    }
    m_image = none ? Variant() : image;
    updateWidget();
}

ToolbarButtonMenu* ToolbarButton::ButtonMenus(int index) const
{
    if (index < 1 || index > ButtonMenuCount())
        throw Error::indexOutOfBounds();
    return m_menus[std::size_t(index - 1)];
}

ToolbarButtonMenu* ToolbarButton::ButtonMenus(const QString& key) const
{
    // Several entries may have an empty key, so an empty key finds none of them.
    if (!key.isEmpty()) {
        for (ToolbarButtonMenu* menu : m_menus) {
            if (menu->m_key == key)
                return menu;
        }
    }
    throw Error::elementNotFound();
}

ToolbarButtonMenu* ToolbarButton::AddButtonMenu(const QString& key, const QString& text)
{
    // The key is checked before the entry is created, so a duplicate leaves nothing behind. The
    // new entry is a child of this button and goes with it.
    checkUniqueMenuKey(key, nullptr);
    auto* menu = new ToolbarButtonMenu(this, key, text);
    m_menus.push_back(menu);
    return menu;
}

void ToolbarButton::checkUniqueMenuKey(const QString& key, const ToolbarButtonMenu* except) const
{
    if (key.isEmpty())
        return;
    for (const ToolbarButtonMenu* menu : m_menus) {
        if (menu != except && menu->m_key == key)
            throw Error::keyNotUnique();
    }
}

QToolButton* ToolbarButton::toolButton() const
{
    // The result is null for a gap, whose widget is a QFrame; callers use this to tell gaps from
    // buttons.
    return qobject_cast<QToolButton*>(m_widget);
}

void ToolbarButton::makeWidget()
{
    if (isGap()) {
        auto* gap = new QFrame(m_toolbar);
        gap->setFrameShape(m_style == tbrSeparator ? QFrame::VLine : QFrame::NoFrame);
        gap->setFrameShadow(QFrame::Sunken);
        m_widget = gap;
        return;
    }

    auto* button = new DropDownToolButton(m_toolbar);
    // A click on the toolbar leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoRaise(true);
    button->setCheckable(m_style == tbrCheck || m_style == tbrButtonGroup);
    if (m_style == tbrDropdown) {
        // The menu is only there so that the style draws the arrow; its entries are made
        // from the button menus each time it opens.
        button->setMenu(new QMenu(button));
        button->setPopupMode(QToolButton::MenuButtonPopup);
        button->arrowPressed = [this] { popUpMenus(); };
    }
    // The lambda may hold this button because the destructor deletes the widget, which ends the
    // connection.
    QObject::connect(button, &QToolButton::clicked, m_toolbar, [this] { emit m_toolbar->ButtonClick(this); });
    m_widget = button;
}

void ToolbarButton::updateWidget()
{
    if (!m_widget)
        return;
    m_widget->setToolTip(m_toolTipText);
    m_widget->setEnabled(m_enabled == True);
    if (QToolButton* button = toolButton()) {
        button->setText(m_caption);
        button->setToolButtonStyle(m_caption.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextUnderIcon);
        button->setIconSize(m_toolbar->iconSize());
        button->setIcon(m_toolbar->iconFor(this));
    }
}

void ToolbarButton::popUpMenus()
{
    QToolButton* button = toolButton();
    if (!button || !button->menu())
        return;
    QMenu* menu = button->menu();
    // The list is rebuilt from the entries at each opening, so changes to their text, Enabled or
    // Visible since the last one show up.
    menu->clear();
    for (ToolbarButtonMenu* entry : m_menus) {
        QAction* action = menu->addAction(entry->Text());
        action->setEnabled(entry->Enabled() == True);
        action->setVisible(entry->Visible() == True);
        // popup() returns while the list is still open, so the entry may be deleted before the
        // user chooses it; the guarded pointer is then null and no signal is sent.
        QPointer<ToolbarButtonMenu> chosen(entry);
        QObject::connect(action, &QAction::triggered, m_toolbar, [this, chosen] {
            if (chosen)
                emit m_toolbar->ButtonMenuClick(chosen);
        });
    }
    menu->popup(button->mapToGlobal(button->rect().bottomLeft()));
}

// ---------------------------------------------------------------------------------
// Toolbar

Toolbar::Toolbar(QWidget* parent)
    : QWidget(parent), m_strip(new QWidget(this)), m_layout(new QHBoxLayout(m_strip))
{
    m_layout->setContentsMargins(1, 1, 1, 1);
    m_layout->setSpacing(0);
    // The stretch stays last and takes the spare width, which keeps the buttons at the left.
    m_layout->addStretch(1);
    relayout();
    watchParent(parent);
}

Toolbar::~Toolbar()
{
    // From here relayout() does nothing. The buttons are deleted by hand while the toolbar's
    // members still exist; left to the parent's cleanup they would go after those members.
    m_destroying = true;
    for (AttachedList* slot : {&m_imageList, &m_disabledImageList}) {
        disconnect(slot->changed);
        disconnect(slot->destroyed);
    }
    if (m_watchedParent)
        m_watchedParent->removeEventFilter(this);
    std::vector<ToolbarButton*> buttons;
    buttons.swap(m_buttons);
    for (ToolbarButton* button : buttons)
        delete button;
}

ToolbarButton* Toolbar::AddButton(const QString& key, std::int16_t style, const QString& toolTipText,
                                  const QString& caption, int index)
{
    // With three buttons, 0 and 4 both append, and 2 inserts in front of the second.
    if (index < 0 || index > ButtonCount() + 1)
        throw Error::indexOutOfBounds();
    checkUniqueKey(key, nullptr);
    if (index == 0)
        index = ButtonCount() + 1;

    auto* button = new ToolbarButton(this, key, style);
    button->m_toolTipText = toolTipText;
    button->m_caption = caption;
    button->makeWidget();
    // The same zero-based place is used in the vector and in the layout; setStyle() keeps it when
    // it replaces a widget.
    m_buttons.insert(m_buttons.begin() + (index - 1), button);
    m_layout->insertWidget(index - 1, button->m_widget);
    relayout();
    return button;
}

ToolbarButton* Toolbar::Buttons(int index) const
{
    if (index < 1 || index > ButtonCount())
        throw Error::indexOutOfBounds();
    return m_buttons[std::size_t(index - 1)];
}

ToolbarButton* Toolbar::Buttons(const QString& key) const
{
    if (!key.isEmpty()) {
        for (ToolbarButton* button : m_buttons) {
            if (button->m_key == key)
                return button;
        }
    }
    throw Error::elementNotFound();
}

void Toolbar::checkUniqueKey(const QString& key, const ToolbarButton* except) const
{
    if (key.isEmpty())
        return;
    for (const ToolbarButton* button : m_buttons) {
        if (button != except && button->m_key == key)
            throw Error::keyNotUnique();
    }
}

void Toolbar::setImageList(platform::ImageList* list)
{
    attachList(m_imageList, list);
}

void Toolbar::setDisabledImageList(platform::ImageList* list)
{
    attachList(m_disabledImageList, list);
}

void Toolbar::attachList(AttachedList& slot, platform::ImageList* list)
{
    // The old list must no longer trigger a relayout. On the first call the connections are empty
    // and disconnecting them does nothing.
    disconnect(slot.changed);
    disconnect(slot.destroyed);
    slot.list = list;
    if (list) {
        slot.changed = connect(list, &ImageList::Changed, this, &Toolbar::relayout);
        slot.destroyed = connect(list, &QObject::destroyed, this, &Toolbar::listDestroyed);
    }
    relayout();
}

void Toolbar::listDestroyed(QObject* list)
{
    // One list may fill both slots, so both are checked. The list is already being destroyed, so
    // its address is compared and nothing in it is used; the slots must be null before relayout()
    // asks for pictures.
    for (AttachedList* slot : {&m_imageList, &m_disabledImageList}) {
        if (slot->list == list)
            slot->list = nullptr;
    }
    if (!m_destroying)
        relayout();
}

QSize Toolbar::iconSize() const
{
    const platform::ImageList* list = m_imageList.list;
    if (list && list->ImageWidth() > 0 && list->ImageHeight() > 0)
        return {list->ImageWidth(), list->ImageHeight()};
    return {DefaultPictureSize, DefaultPictureSize};
}

int Toolbar::imageIndexOf(const ToolbarButton* button) const
{
    const Variant& image = button->m_image;
    if (!m_imageList.list || image.isEmpty())
        return 0;
    if (image.type() == Variant::Type::String)
        return m_imageList.list->indexOf(image.toText());
    const std::int32_t index = image.toLong();
    // The range is tested again because the list can have been replaced since setImage(): image 5
    // with a list of three gives 0, which means no picture.
    return index >= 1 && index <= m_imageList.list->Count() ? index : 0;
}

QIcon Toolbar::iconFor(const ToolbarButton* button) const
{
    const int index = imageIndexOf(button);
    if (index == 0)
        return {};
    const QSize area = iconSize();
    QIcon icon;
    icon.addPixmap(centredIn(m_imageList.list->pictureAt(index), area), QIcon::Normal);
    // Without a second list Qt greys the normal picture itself.
    if (m_disabledImageList.list) {
        // The second list is read at the same index. If it has no picture there, Qt greys the
        // normal one for this button.
        const QPixmap disabled = m_disabledImageList.list->pictureAt(index);
        if (!disabled.isNull())
            icon.addPixmap(centredIn(disabled, area), QIcon::Disabled);
    }
    return icon;
}

void Toolbar::relayout()
{
    if (m_destroying)
        return;
    // Every button takes the size of the largest; a drop-down button is wider by its
    // arrow.
    QSize buttonSize(0, 0);
    for (ToolbarButton* button : m_buttons) {
        // The caption, picture size and button style decide the size hint, so they are set before
        // measuring. Gaps and hidden buttons are refreshed too but not measured.
        button->updateWidget();
        QToolButton* tool = button->toolButton();
        if (!tool || button->m_visible != True)
            continue;
        // The arrow's width is taken off here and added back below. With an arrow of 12, hints of
        // 40 for a plain button and 50 for a drop-down give a common width of 40, and the
        // drop-down gets 52.
        QSize hint = tool->sizeHint();
        if (button->m_style == tbrDropdown)
            hint.rwidth() -= arrowWidth(tool);
        // Width and height grow separately: 40 x 30 and 36 x 34 give 40 x 34.
        buttonSize = buttonSize.expandedTo(hint);
    }
    if (buttonSize.isEmpty()) {
        // No button to measure: as high as an empty button with a picture would be.
        QToolButton probe;
        probe.setAutoRaise(true);
        probe.setIconSize(iconSize());
        buttonSize = probe.sizeHint();
    }
    for (ToolbarButton* button : m_buttons) {
        if (button->isGap())
            button->m_widget->setFixedSize(GapWidth, buttonSize.height());
        else if (button->m_style == tbrDropdown)
            button->m_widget->setFixedSize(buttonSize.width() + arrowWidth(button->toolButton()), buttonSize.height());
        else
            button->m_widget->setFixedSize(buttonSize);
        button->m_widget->setVisible(button->m_visible == True);
    }
    const QMargins margins = m_layout->contentsMargins();
    // The height must be fixed before dock(), which uses it to place a bar at the bottom. The
    // strip is fitted last because dock() may change the width.
    setFixedHeight(buttonSize.height() + margins.top() + margins.bottom());
    dock();
    fitStrip();
}

int Toolbar::neededWidth() const
{
    return m_layout->minimumSize().width();
}

void Toolbar::fitStrip()
{
    // In a bar 300 wide with buttons needing 420, the strip is 420 wide: the buttons keep their
    // size and the right end is cut off.
    m_strip->setGeometry(0, 0, std::max(width(), neededWidth()), height());
}

void Toolbar::setAlign(std::int16_t align)
{
    m_align = align;
    dock();
}

void Toolbar::dock()
{
    QWidget* parent = parentWidget();
    if (!parent || isWindow())
        return;
    // 1 docks at the top and 2 at the bottom, both over the parent's full width; other values
    // leave the position alone. A bar 40 high in a parent 600 high goes to y = 560 for 2.
    if (m_align == 1)
        setGeometry(0, 0, parent->width(), height());
    else if (m_align == 2)
        setGeometry(0, parent->height() - height(), parent->width(), height());
}

void Toolbar::Move(double left, double top, double width, double /*height*/)
{
    // A docked bar gets its place from dock(), so moves are ignored. Otherwise the height argument
    // is still dropped, because relayout() fixes the height.
    if (m_align == 1 || m_align == 2)
        return;
    moveTwips(this, left, top, width, Unchanged);
}

void Toolbar::Refresh()
{
    // repaint() draws before the call returns, which needs a visible widget.
    if (isVisible())
        repaint();
    else
        update();
}

void Toolbar::watchParent(QWidget* parent)
{
    if (m_watchedParent == parent)
        return;
    // The filter on the old parent is removed so that its resizes no longer move this bar.
    if (m_watchedParent)
        m_watchedParent->removeEventFilter(this);
    m_watchedParent = parent;
    if (parent)
        parent->installEventFilter(this);
}

bool Toolbar::event(QEvent* event)
{
    if (event->type() == QEvent::ParentChange) {
        // The new parent has its own size, so the bar is docked again at once, without waiting for
        // a resize.
        watchParent(parentWidget());
        dock();
    } else if (event->type() == QEvent::Resize) {
        fitStrip();
    }
    return QWidget::event(event);
}

bool Toolbar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_watchedParent && event->type() == QEvent::Resize)
        dock();
    // The event is watched and not consumed here, so the parent still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

} // namespace platform

/*
 * Keeps a QTabBar and a vector of page widgets in step, one page for each tab at the same index.
 * The tab bar decides which tab is current: setTab() and the user's clicks both change it there,
 * and its currentChanged signal leads to showCurrent(), which shows the page and emits Click.
 * Resizing lays out the bar and the pages again.
 */
#include "tabcontrol.h"

#include "platform/error.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>

namespace platform {

TabControl::TabControl(QWidget* parent, std::int16_t tabs) : QWidget(parent), m_tabBar(new QTabBar(this))
{
    m_tabBar->setExpanding(true);
    m_tabBar->setDrawBase(false);
    m_tabBar->setFocusPolicy(Qt::TabFocus);
    // The first tabs are made before the signal is connected, so building the control emits no
    // Click.
    setTabs(tabs);
    connect(m_tabBar, &QTabBar::currentChanged, this, &TabControl::showCurrent);
}

void TabControl::setTabs(std::int16_t tabs)
{
    if (tabs < 1)
        throw Error::invalidPropertyValue();
    // Going from 3 tabs to 5 adds page3 and page4, captioned "Tab 3" and "Tab 4"; existing pages
    // and captions stay.
    while (Tabs() < tabs) {
        const int index = Tabs();
        auto* page = new QWidget(this);
        page->setObjectName(QStringLiteral("page%1").arg(index));
        m_pages.push_back(page);
        m_tabBar->addTab(QStringLiteral("Tab %1").arg(index));
    }
    while (Tabs() > tabs) {
        const int index = Tabs() - 1;
        // Removing the current tab can run showCurrent() at once, so the tab goes before its page,
        // while m_pages is still whole.
        m_tabBar->removeTab(index);
        delete m_pages.back();
        m_pages.pop_back();
    }
    m_current = std::int16_t(m_tabBar->currentIndex());
    layoutParts();
    for (std::size_t i = 0; i < m_pages.size(); ++i)
        m_pages[i]->setVisible(int(i) == m_current);
    // New pages are stacked above older children and would cover the tab row.
    m_tabBar->raise();
}

void TabControl::checkTab(std::int16_t tab) const
{
    if (tab < 0 || tab >= Tabs())
        throw Error::invalidPropertyValue();
}

void TabControl::setTab(std::int16_t tab)
{
    checkTab(tab);
    m_tabBar->setCurrentIndex(tab);
}

QString TabControl::TabCaption(std::int16_t tab) const
{
    checkTab(tab);
    return m_tabBar->tabText(tab);
}

void TabControl::setTabCaption(std::int16_t tab, const QString& caption)
{
    checkTab(tab);
    m_tabBar->setTabText(tab, caption);
}

QWidget* TabControl::page(std::int16_t tab) const
{
    checkTab(tab);
    return m_pages[std::size_t(tab)];
}

double TabControl::TabHeight() const
{
    return pixelsToTwips(m_tabBar->sizeHint().height());
}

void TabControl::showCurrent(int index)
{
    if (index < 0 || index >= Tabs())
        return;
    // Click carries the tab that was left, so it is kept before m_current changes.
    const std::int16_t previous = m_current;
    m_current = std::int16_t(index);
    for (std::size_t i = 0; i < m_pages.size(); ++i)
        m_pages[i]->setVisible(int(i) == index);
    m_tabBar->raise();
    if (previous != m_current)
        emit Click(previous);
}

void TabControl::layoutParts()
{
    m_tabBar->setGeometry(0, 0, width(), m_tabBar->sizeHint().height());
    for (QWidget* page : m_pages)
        page->setGeometry(rect());
}

void TabControl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutParts();
}

void TabControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOptionTabWidgetFrame frame;
    frame.initFrom(this);
    frame.shape = QTabBar::RoundedNorth;
    frame.tabBarSize = m_tabBar->size();
    // The frame starts one pixel inside the tab row: with a row 24 high it begins at y = 23.
    frame.rect = rect().adjusted(0, m_tabBar->height() - 1, 0, 0);
    style()->drawPrimitive(QStyle::PE_FrameTabWidget, &frame, &painter, this);
}

} // namespace platform

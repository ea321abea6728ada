#pragma once

#include "platform/twipsgeometry.h"

#include <QString>
#include <QWidget>

#include <cstdint>
#include <vector>

class QTabBar;

namespace platform {

// A tabbed dialog area: a row of tabs over pages, one page in front. Tabs are numbered
// from 0. Each page covers the whole control, tabs included, so that children placed
// on a page in twips sit where the window design puts them; the tab row stays on top.
class TabControl : public QWidget, public TwipsGeometry<TabControl> {
    Q_OBJECT
    Q_PROPERTY(std::int16_t Tab READ Tab WRITE setTab)
    Q_PROPERTY(std::int16_t Tabs READ Tabs WRITE setTabs)

public:
    explicit TabControl(QWidget* parent = nullptr, std::int16_t tabs = 3);

    // The number of tabs; new tabs are captioned "Tab n". Fewer than 1 throws 380.
    std::int16_t Tabs() const { return std::int16_t(m_pages.size()); }
    void setTabs(std::int16_t tabs);
    // The tab in front. Setting it brings that tab's page to the front (Click fires when
    // this changes the tab); outside 0..Tabs-1 throws 380 "Invalid property value".
    std::int16_t Tab() const { return m_current; }
    void setTab(std::int16_t tab);
    // A tab's caption ("&" marks the access key); outside 0..Tabs-1 throws 380.
    QString TabCaption(std::int16_t tab) const;
    void setTabCaption(std::int16_t tab, const QString& caption);
    // The page of `tab`, to put children into (owned by the control); outside
    // 0..Tabs-1 throws 380.
    QWidget* page(std::int16_t tab) const;
    // The height of the tab row, in twips.
    double TabHeight() const;

signals:
    // The tab in front has changed, by the user or by code.
    void Click(std::int16_t PreviousTab);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void checkTab(std::int16_t tab) const;
    void showCurrent(int index);
    void layoutParts();

    QTabBar* m_tabBar;
    std::vector<QWidget*> m_pages;
    std::int16_t m_current = 0;
};

} // namespace platform

/*
 * Keeps a tree of menu elements in which a parent's m_children list holds the order and QObject
 * parentage runs beside it. Elements with the same name and an index of 0 or more under one parent
 * form an array, which loadElement extends at run time and unloadElement shrinks again. Code that
 * changes the tree must update the list and the child's m_parent together. After unloadElement a
 * caller must not use the pointer, as the element may already be deleted.
 */
#include "menu.h"

#include "error.h"

#include <QScopedValueRollback>

#include <algorithm>

namespace platform {

Menu::Menu(const QString& name, const QString& caption, Menu* parentMenu, std::int16_t index)
    : QObject(parentMenu), m_parent(parentMenu), m_index(index), m_caption(caption)
{
    setObjectName(name);
    if (m_parent)
        m_parent->m_children.push_back(this);
}

Menu::~Menu()
{
    // Children go first, while this element's list is still alive; each is told that
    // its parent is leaving so it does not touch the list on its way out.
    std::vector<Menu*> children;
    children.swap(m_children);
    for (Menu* child : children) {
        child->m_parent = nullptr;
        delete child;
    }
    if (m_parent) {
        auto& siblings = m_parent->m_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
}

Menu* Menu::addChild(const QString& name, const QString& caption, std::int16_t index)
{
    return new Menu(name, caption, this, index);
}

Menu* Menu::child(const QString& name, std::int16_t index) const
{
    for (Menu* element : m_children) {
        if (element->m_index == index && element->objectName() == name)
            return element;
    }
    return nullptr;
}

// Depth first: an element's whole submenu is searched before its next sibling, so the first match
// in menu order wins, not the shallowest.
Menu* Menu::find(const QString& name, std::int16_t index) const
{
    for (Menu* element : m_children) {
        if (element->m_index == index && element->objectName() == name)
            return element;
        if (Menu* found = element->find(name, index))
            return found;
    }
    return nullptr;
}

std::vector<Menu*> Menu::arrayElements() const
{
    std::vector<Menu*> elements;
    if (!m_parent || m_index < 0)
        return elements;
    for (Menu* sibling : m_parent->m_children) {
        if (sibling->m_index >= 0 && sibling->objectName() == objectName())
            elements.push_back(sibling);
    }
    // The list holds members in the order they were loaded, which need not be index order.
    std::sort(elements.begin(), elements.end(),
              [](const Menu* a, const Menu* b) { return a->m_index < b->m_index; });
    return elements;
}

Menu* Menu::loadElement(std::int16_t index)
{
    if (!m_parent || m_index < 0)
        throw Error(343, QStringLiteral("Object not an array"));
    if (index < 0)
        throw Error::noSuchArrayElement(index);
    if (m_parent->child(objectName(), index))
        throw Error(360, QStringLiteral("Object already loaded"));

    auto& siblings = m_parent->m_children;
    auto last = std::find_if(siblings.rbegin(), siblings.rend(), [this](const Menu* sibling) {
        return sibling->m_index >= 0 && sibling->objectName() == objectName();
    });

    // Built without a parent because the constructor would append it to the end of the list.
    auto* element = new Menu(objectName(), QString(), nullptr, index);
    element->setParent(m_parent);
    element->m_parent = m_parent;
    element->m_runTime = true;
    // base() of the reverse iterator is the place just after the array's last member: loading
    // Recent 1 into Open, Recent 0, Exit gives Open, Recent 0, Recent 1, Exit.
    siblings.insert(last.base(), element);
    return element;
}

void Menu::unloadElement()
{
    if (!m_runTime)
        throw Error(362, QStringLiteral("Can't unload controls created at design time"));
    if (!m_parent)
        return;
    auto& siblings = m_parent->m_children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    // The destructor then leaves the list alone. This matters after deleteLater: the element is
    // still a QObject child, and Qt deletes it with its parent if that goes first.
    m_parent = nullptr;
    // A host that rebuilds a menu many times without returning to the event loop would
    // pile up deferred deletes; only an element whose Click is on the stack must wait.
    if (clickRunsBelow())
        deleteLater();
    else
        delete this;
}

bool Menu::clickRunsBelow() const
{
    // Deleting an element deletes its submenu too, so a Click running further down counts as well.
    return m_clicking > 0
        || std::any_of(m_children.begin(), m_children.end(), [](const Menu* child) { return child->clickRunsBelow(); });
}

void Menu::click()
{
    // A counter, since a handler may click the same element again; it is restored even when a
    // handler throws.
    QScopedValueRollback<int> running(m_clicking, m_clicking + 1);
    emit Click();
}

void Menu::unloadRunTimeElements()
{
    // Collected first, because unloadElement erases from m_children and would upset a loop over
    // it.
    std::vector<Menu*> loaded;
    for (Menu* element : m_children) {
        if (element->m_runTime)
            loaded.push_back(element);
        else
            element->unloadRunTimeElements();
    }
    for (Menu* element : loaded)
        element->unloadElement();
}

} // namespace platform

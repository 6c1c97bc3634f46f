/*
 * Keeps the tree as one flat list in insertion order, each item naming its parent by id. Lookups
 * scan the list and return pointers into it, so none may be held across an add or remove. An
 * item's own flag is combined with its parents' only when asked.
 */
#include "MenuTree.h"

#include <QStringList>

namespace gl::ui {

void MenuTree::add(const QString& id, const QString& caption, const QString& parent)
{
    items_.append(MenuItem{id, caption, parent, true});
}

const MenuItem* MenuTree::find(const QString& id) const
{
    for (const MenuItem& m : items_)
        if (m.id == id) return &m;
    return nullptr;
}

QList<const MenuItem*> MenuTree::children(const QString& parent) const
{
    QList<const MenuItem*> out;
    for (const MenuItem& m : items_)
        if (m.parent == parent) out.append(&m);
    return out;
}

bool MenuTree::isShown(const QString& id) const
{
    const MenuItem* m = find(id);
    // Bounds the climb should parents form a loop: after 32 steps up the item counts as shown. A
    // parent id not in the list makes it hidden.
    int guard = 0;
    while (m) {
        if (!m->visible) return false;
        if (m->parent.isEmpty() || ++guard > 32) return true;
        m = find(m->parent);
    }
    return false;
}

bool MenuTree::setVisible(const QString& id, bool visible)
{
    for (MenuItem& m : items_)
        if (m.id == id) {
            m.visible = visible;
            return true;
        }
    return false;
}

bool MenuTree::setCaption(const QString& id, const QString& caption)
{
    for (MenuItem& m : items_)
        if (m.id == id) {
            m.caption = caption;
            return true;
        }
    return false;
}

void MenuTree::remove(const QString& id)
{
    // Ids are copied first, because each recursive removal shifts the items the child pointers
    // refer to.
    QStringList ids;
    for (const MenuItem* c : children(id)) ids.append(c->id);
    for (const QString& c : ids) remove(c);
    items_.removeIf([&](const MenuItem& m) { return m.id == id; });
}

} // namespace gl::ui

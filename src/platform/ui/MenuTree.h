#pragma once
// The tree of the program's functions shown by the command panel and the flow chart.
// Each item is a FunctionId with its caption and parent; groups have ids of their own.
#include <QList>
#include <QString>
#include <memory>

namespace gl::ui {

struct MenuItem {
    QString id;       // FunctionId (or a group id)
    QString caption;
    QString parent;   // empty at the top
    bool visible = true;
};

class MenuTree {
public:
    void add(const QString& id, const QString& caption, const QString& parent = {});
    const QList<MenuItem>& items() const { return items_; }
    const MenuItem* find(const QString& id) const;
    QList<const MenuItem*> children(const QString& parent) const;
    bool contains(const QString& id) const { return find(id) != nullptr; }
    // False when the item or one of its parents is hidden.
    bool isShown(const QString& id) const;
    bool setVisible(const QString& id, bool visible); // false when the id is unknown
    bool setCaption(const QString& id, const QString& caption);
    void remove(const QString& id);                   // with its sub-items

private:
    QList<MenuItem> items_;
};

using MenuTreePtr = std::shared_ptr<MenuTree>;

} // namespace gl::ui

#pragma once
// The command panel: a tree of the program's functions. A click (or Enter) on a function
// sends OnCommand with its FunctionId; the panel's own buttons send "FixMe" and "CloseMe".
#include "MenuTree.h"

#include <QWidget>

class QTreeWidget;
class QTreeWidgetItem;
class QToolButton;

namespace gl::ui {

class CMenu : public QWidget {
    Q_OBJECT
public:
    explicit CMenu(QWidget* parent = nullptr);

    void SetStatus(int status) { status_ = status; }
    int status() const { return status_; }
    void SetSubSys(const QString& sub) { subSys_ = sub; }
    QString subSys() const { return subSys_; }
    // Shows the tree; returns the tree the panel keeps.
    MenuTreePtr SetMenu(MenuTreePtr tree);
    // Button 1 closes the panel, button 2 pins it.
    void ShowButton(bool visible, int button);
    bool isButtonShown(int button) const;
    // Shows or hides an item of the tree; the panel follows when it shows that tree.
    void SetItemVisible(const QString& id, bool visible, const MenuTreePtr& tree);
    // Rebuilds the shown items from the tree.
    void refresh();

    // Width that shows every caption of the expanded tree whole.
    int idealWidth() const;

    // The item of a FunctionId shown in the panel (null when hidden or absent).
    QTreeWidgetItem* shownItem(const QString& id) const;
    QTreeWidget* tree() const { return view_; }

Q_SIGNALS:
    void OnCommand(const QString& cMenuId, const QString& cMenuName, const QString& cAuthId, const QString& cCmdLine);

private:
    void activate(QTreeWidgetItem* item);
    void fill(QTreeWidgetItem* parentItem, const QString& parentId);

    int status_ = 0;
    QString subSys_;
    MenuTreePtr tree_;
    QTreeWidget* view_ = nullptr;
    QToolButton* btnClose_ = nullptr;
    QToolButton* btnPin_ = nullptr;
};

} // namespace gl::ui

#pragma once
// The saved conditions of a book's condition dialog: the tree of the operator's conditions
// (root "查询条件") with its buttons 保存 and 删除. The dialog keeps its own controls and items.
#include "platform/session/QueryStore.h"

#include <QString>
#include <functional>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace gl {
class SysObject;
}

namespace gl::books {

struct SavedConditions {
    QTreeWidget* tree = nullptr;
    QPushButton* save = nullptr;   // saves the current condition (under the selected name)
    QPushButton* remove = nullptr; // deletes the selected condition
    QString book;                  // "ZZZ", "ZMX", "ZYE", ...
    std::function<SysObject*()> session;
    std::function<QString()> user;
    std::function<QList<CondItem>()> items;
    std::function<void(const QList<CondItem>&)> apply;
    std::function<QString(QWidget*)> asker; // asks a new name; a plain input dialog when empty

    void fill() const;
    // 1 save, 2 delete; errors are shown.
    void command(int index, QWidget* owner) const;
    // A condition clicked in the tree is applied to the dialog.
    void clicked(QTreeWidgetItem* item) const;
};

} // namespace gl::books

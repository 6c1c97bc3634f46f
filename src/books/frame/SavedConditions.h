#pragma once
// The saved conditions of a book's condition dialog: the tree of the operator's conditions
// (root "查询条件") with its buttons 保存 and 删除. The dialog keeps its own controls and items.
#include "platform/session/QueryStore.h"

#include <QString>
#include <functional>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;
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
    bool saveAddsNew = false; // 保存 saves a new condition beside the selected one, as 增加 does
    bool rootLocks = false;   // 保存 and 删除 are disabled while the root is selected
    bool rootClickLocks = false; // a click on the root disables 保存 and 删除 (保存 starts enabled)

    void fill() const;
    // 1 save, 2 delete; errors are shown.
    void command(int index, QWidget* owner) const;
    // A condition clicked in the tree is applied to the dialog.
    void clicked(QTreeWidgetItem* item) const;
    // With rootLocks or rootClickLocks: 保存 and 删除 follow the selected node (disabled on the root).
    void buttonsFor(const QTreeWidgetItem* item) const;
};

// The saved-conditions column of a condition dialog: the tree (TreeView1) over the buttons
// 增加, 保存, 删除 (named buttonName + "_0", "_1", "_2"); a click runs onCommand(index).
QVBoxLayout* SavedConditionsPanel(QWidget* owner, QTreeWidget*& tree, QPushButton* (&buttons)[3], const QString& buttonName,
                                  std::function<void(int)> onCommand);

} // namespace gl::books

class QLineEdit;
class QToolButton;
class QWidget;

namespace gl::books {

// An account box of a condition dialog: a code or name typed is replaced by the account's
// code; an unknown one says "科目输入非法！" and keeps the focus. Empty passes.
bool ResolveAccountBox(SysObject& sys, QLineEdit* box);
// An archive box (customer, supplier, department, person, project): resolve(text, 1) gives
// the text shown, resolve(shown, 0) the code. Empty boxes pass with an empty code; one that
// names nothing shows message and keeps the focus.
bool ResolveArchiveBox(QLineEdit* box, const std::function<QString(const QString&, int)>& resolve, QString& code,
                       const QString& message);

// The up/down buttons beside the grade boxes (1..maxGrade, the end never below the start).
void GradeStartUp(QLineEdit* start, QLineEdit* end, int maxGrade);
void GradeStartDown(QLineEdit* start);
void GradeEndUp(QLineEdit* end, int maxGrade);
void GradeEndDown(QLineEdit* start, QLineEdit* end);
// The up (▲) and down (▼) buttons of a grade box, one above the other in the widget returned.
QWidget* GradeSpinPair(QWidget* parent, const QString& upName, const QString& downName, QToolButton*& up, QToolButton*& down);

} // namespace gl::books

/*
 * Keeps the tree of saved conditions in step with the query store and supplies small helpers for
 * the boxes of condition dialogs. The dialog provides callbacks: items() yields the conditions to
 * save, apply() takes those read back, and session() and user() say where and for whom they are
 * stored. After a save or delete the tree is rebuilt from the store by fill(), so item pointers do
 * not survive command(). The resolve and grade helpers are independent of the tree and work
 * directly on the line edits.
 */
#include "books/frame/SavedConditions.h"
#include "platform/db/NumText.h"
#include "platform/ui/Captions.h"

#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"

#include <QInputDialog>
#include <QToolButton>
#include <QVBoxLayout>
#include <tuple>
#include <QPushButton>
#include <QHBoxLayout>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace gl::books {

namespace {

// No item counts as the root, so callers may use the item's text once this returns false. The root
// is known by its data, not its caption, so a condition named 查询条件 is still an ordinary one.
bool isRoot(const QTreeWidgetItem* item)
{
    return !item || item->data(0, Qt::UserRole).toString() == QLatin1String("Root");
}
} // namespace

QVBoxLayout* SavedConditionsPanel(QWidget* owner, QTreeWidget*& tree, QPushButton* (&buttons)[3], const QString& buttonName,
                                  std::function<void(int)> onCommand)
{
    auto* right = new QVBoxLayout;
    tree = new QTreeWidget(owner);
    tree->setObjectName(QStringLiteral("TreeView1"));
    tree->setHeaderHidden(true);
    right->addWidget(tree, 1);
    auto* row = new QHBoxLayout;
    const QString captions[3] = {QStringLiteral("增加"), QStringLiteral("保存"), QStringLiteral("删除")};
    for (int i = 0; i < 3; ++i) {
        buttons[i] = new QPushButton(captions[i], owner);
        buttons[i]->setObjectName(QStringLiteral("%1_%2").arg(buttonName).arg(i));
        // Keeps Enter in the dialog's boxes from pressing one of these buttons.
        buttons[i]->setAutoDefault(false);
        row->addWidget(buttons[i]);
        // Each connection holds its own copy of onCommand and ends when owner is destroyed. The
        // index i is the one SavedConditions::command() expects: 1 saves, 2 deletes, 0 asks for a
        // new name.
        QObject::connect(buttons[i], &QPushButton::clicked, owner, [onCommand, i] { onCommand(i); });
    }
    right->addLayout(row);
    return right;
}

void SavedConditions::fill() const
{
    tree->clear();
    auto* root = new QTreeWidgetItem(tree, {QStringLiteral("查询条件")});
    root->setData(0, Qt::UserRole, QStringLiteral("Root"));
    // Without a session the tree shows just its root.
    if (SysObject* sys = session())
        for (const QString& n : QueryNames(*sys->AccConn(), book, user())) new QTreeWidgetItem(root, {n});
    root->setExpanded(true);
    tree->setCurrentItem(root);
    // Set after the root is made current, so these states stand even if a selection handler
    // changed the buttons.
    save->setEnabled(!rootLocks);
    remove->setEnabled(false);
}

void SavedConditions::buttonsFor(const QTreeWidgetItem* item) const
{
    // Dialogs with neither flag keep the button states they have.
    if (!rootLocks && !rootClickLocks) return;
    save->setEnabled(!isRoot(item));
    remove->setEnabled(!isRoot(item));
}

// Deletion is handled first and returns. The rest saves: 保存 on a selected condition reuses its
// name unless saveAddsNew is set, and the other cases ask for one.
void SavedConditions::command(int index, QWidget* owner) const
{
    SysObject* sys = session();
    if (!sys) return;
    try {
        QTreeWidgetItem* sel = tree->currentItem();
        const bool onRoot = isRoot(sel);
        QString name;
        if (index == 2) {
            if (onRoot) return;
            DeleteQuery(*sys->AccConn(), book, user(), sel->text(0));
            fill();
            return;
        }
        if (index == 1 && !onRoot && !saveAddsNew) {
            name = sel->text(0);
        } else {
            name = asker ? asker(owner) : QInputDialog::getText(owner, QStringLiteral("保存查询条件"), QStringLiteral("查询条件名称："));
            // Cancelling the input gives an empty name, so nothing is saved.
            if (name.trimmed().isEmpty()) return;
        }
        SaveQuery(*sys->AccConn(), book, user(), name, items());
        fill();
        // fill() has deleted the old items, sel among them, so the saved condition is looked up
        // again by name.
        const QTreeWidgetItem* root = tree->topLevelItem(0);
        for (int i = 0; root && i < root->childCount(); ++i)
            if (root->child(i)->text(0) == name.trimmed()) tree->setCurrentItem(root->child(i));
        // The condition just saved is the one selected: 保存 and 删除 act on it.
        if (!isRoot(tree->currentItem())) {
            save->setEnabled(true);
            remove->setEnabled(true);
        } else {
            // Reached when no child bears the trimmed name: the root selected by fill() is still
            // current.
            buttonsFor(tree->currentItem());
        }
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("出错:") + QString::fromUtf8(e.what()), ui::vbCritical, kMsgTitle);
    }
}

void SavedConditions::clicked(QTreeWidgetItem* item) const
{
    SysObject* sys = session();
    // A click on the root may change the buttons but never touches the dialog's conditions.
    if (isRoot(item)) buttonsFor(item);
    if (isRoot(item) || !sys) return;
    save->setEnabled(true);
    remove->setEnabled(true);
    try {
        // The query is read completely before apply() is called, so a failed read leaves the
        // dialog's controls alone.
        apply(ReadQuery(*sys->AccConn(), book, user(), item->text(0)));
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("出错:") + QString::fromUtf8(e.what()), ui::vbCritical, kMsgTitle);
    }
}

} // namespace gl::books

#include <QLineEdit>

namespace gl::books {

// True means the caller may go on. A box of spaces is trimmed to empty and passes; a match is
// written back as its code.
bool ResolveAccountBox(SysObject& sys, QLineEdit* box)
{
    box->setText(box->text().trimmed());
    if (box->text().isEmpty()) return true;
    const QString code = sys.ResolveKm(box->text(), 2, false).trimmed();
    if (code.isEmpty()) {
        ui::MsgBox(QStringLiteral("科目输入非法！"), ui::vbInformation, QStringLiteral("提示信息"));
        box->setFocus();
        return false;
    }
    box->setText(code);
    return true;
}

bool ResolveArchiveBox(QLineEdit* box, const std::function<QString(const QString&, int)>& resolve, QString& code,
                       const QString& message)
{
    // Cleared first, so an empty or unknown entry does not leave the code of an earlier one.
    code.clear();
    const QString text = box->text().trimmed();
    if (text.isEmpty()) return true;
    const QString shown = resolve(text, 1);
    if (shown.isEmpty()) {
        ui::MsgBox(message, ui::vbInformation, QStringLiteral("提示信息"));
        box->setFocus();
        return false;
    }
    box->setText(shown);
    // The code is taken from the shown text, not the typed one, so box and code name the same
    // entry.
    code = resolve(shown, 0);
    return true;
}

// Raising the start pushes the end along: with maxGrade 5, 3 and 3 become 4 and 4. At 5 the start
// stays.
void GradeStartUp(QLineEdit* start, QLineEdit* end, int maxGrade)
{
    int g1 = gl::toInt(start->text());
    if (g1 < maxGrade) start->setText(QString::number(++g1));
    if (gl::toInt(end->text()) < g1) end->setText(QString::number(g1));
}

// Stops at 1. The end needs no change, since a lower start cannot pass it.
void GradeStartDown(QLineEdit* start)
{
    const int g1 = gl::toInt(start->text());
    if (g1 > 1) start->setText(QString::number(g1 - 1));
}

void GradeEndUp(QLineEdit* end, int maxGrade)
{
    const int g2 = gl::toInt(end->text());
    if (g2 < maxGrade) end->setText(QString::number(g2 + 1));
}

// Stops at the start instead of pushing it down: 2 and 2 stay as they are.
void GradeEndDown(QLineEdit* start, QLineEdit* end)
{
    const int g2 = gl::toInt(end->text());
    if (g2 > gl::toInt(start->text())) end->setText(QString::number(g2 - 1));
}

QWidget* GradeSpinPair(QWidget* parent, const QString& upName, const QString& downName, QToolButton*& up, QToolButton*& down)
{
    auto* w = new QWidget(parent);
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    // b is the address of the caller's pointer, so the assignment through it hands the button out.
    // The order of the list puts ▲ on top.
    for (auto [b, name, text] : {std::tuple{&up, upName, QStringLiteral("▲")}, std::tuple{&down, downName, QStringLiteral("▼")}}) {
        *b = new QToolButton(parent);
        (*b)->setObjectName(name);
        (*b)->setText(text);
        (*b)->setAutoRaise(true);
        // The layout reparents the button to w, so it is deleted with the returned widget.
        v->addWidget(*b);
    }
    return w;
}

} // namespace gl::books

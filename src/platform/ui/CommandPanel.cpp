/*
 * Shows a shared menu tree as a tree widget and turns a click or Enter on an item without children
 * into OnCommand. The shown items are a throwaway copy: refresh clears them and fill builds them
 * again from the tree, so an item pointer taken from the view earlier is dead afterwards. Each
 * item carries its menu id in UserRole, which is how activate and shownItem get from an item to
 * its function.
 */
#include "CommandPanel.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QShortcut>
#include <QHeaderView>
#include <QStyle>
#include <QToolButton>
#include <algorithm>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace gl::ui {

CMenu::CMenu(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("m_oMenu"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(4, 2, 2, 2);
    auto* title = new QLabel(QStringLiteral("命令"), this);
    bar->addWidget(title);
    bar->addStretch();
    btnPin_ = new QToolButton(this);
    btnPin_->setObjectName(QStringLiteral("FixMe"));
    btnPin_->setText(QStringLiteral("固定"));
    btnPin_->setToolTip(QStringLiteral("固定命令窗口"));
    btnPin_->setAutoRaise(true);
    btnClose_ = new QToolButton(this);
    btnClose_->setObjectName(QStringLiteral("CloseMe"));
    btnClose_->setText(QStringLiteral("×"));
    btnClose_->setToolTip(QStringLiteral("关闭命令窗口"));
    btnClose_->setAutoRaise(true);
    bar->addWidget(btnPin_);
    bar->addWidget(btnClose_);
    lay->addLayout(bar);

    view_ = new QTreeWidget(this);
    view_->setObjectName(QStringLiteral("tvMenu"));
    view_->setHeaderHidden(true);
    view_->setColumnCount(1);
    view_->setRootIsDecorated(true);
    // Captions are shown whole: never cut with "…"; a panel narrower than a caption scrolls.
    view_->setTextElideMode(Qt::ElideNone);
    // A stretched last section would tie the only column to the view's width; sized to its
    // contents it can grow wider, which is what brings up the scroll bar.
    view_->header()->setStretchLastSection(false);
    view_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    lay->addWidget(view_, 1);

    connect(btnPin_, &QToolButton::clicked, this, [this] { Q_EMIT OnCommand(QStringLiteral("FixMe"), {}, {}, {}); });
    connect(btnClose_, &QToolButton::clicked, this, [this] { Q_EMIT OnCommand(QStringLiteral("CloseMe"), {}, {}, {}); });
    connect(view_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* it, int) {
        if (it && it->childCount() == 0) activate(it);
    });
    // Return and keypad Enter are different key codes, so each has its own shortcut.
    // WidgetShortcut keeps both to the time the view itself has the focus.
    auto* enter = new QShortcut(QKeySequence(Qt::Key_Return), view_, nullptr, nullptr, Qt::WidgetShortcut);
    auto* enter2 = new QShortcut(QKeySequence(Qt::Key_Enter), view_, nullptr, nullptr, Qt::WidgetShortcut);
    auto onEnter = [this] {
        QTreeWidgetItem* it = view_->currentItem();
        if (!it) return;
        if (it->childCount() > 0) it->setExpanded(!it->isExpanded());
        else activate(it);
    };
    connect(enter, &QShortcut::activated, this, onEnter);
    connect(enter2, &QShortcut::activated, this, onEnter);
}

MenuTreePtr CMenu::SetMenu(MenuTreePtr tree)
{
    tree_ = std::move(tree);
    refresh();
    return tree_;
}

void CMenu::ShowButton(bool visible, int button)
{
    if (button == 1) btnClose_->setVisible(visible);
    else if (button == 2) btnPin_->setVisible(visible);
}

bool CMenu::isButtonShown(int button) const
{
    const QToolButton* b = button == 1 ? btnClose_ : btnPin_;
    // isHidden reads the button's own flag, so the answer also holds while the panel around it is
    // not shown; isVisible would be false then.
    return !b->isHidden();
}

void CMenu::SetItemVisible(const QString& id, bool visible, const MenuTreePtr& tree)
{
    if (!tree) return;
    tree->setVisible(id, visible);
    // Compares the pointers, not the contents: a change to some other tree leaves the view alone.
    if (tree == tree_) refresh();
}

void CMenu::refresh()
{
    view_->clear();
    if (tree_) fill(nullptr, QString());
}

// Recursive; the empty id asks for the top level. A hidden item is skipped before the descent, so
// its whole branch goes with it. The children are filled before the group is tested, so inner
// groups that end up empty are already gone when the outer one counts what is left.
void CMenu::fill(QTreeWidgetItem* parentItem, const QString& parentId)
{
    for (const MenuItem* m : tree_->children(parentId)) {
        if (!m->visible) continue;
        auto* it = parentItem ? new QTreeWidgetItem(parentItem) : new QTreeWidgetItem(view_);
        it->setText(0, m->caption);
        it->setData(0, Qt::UserRole, m->id);
        fill(it, m->id);
        // A group whose every item is hidden is not shown either.
        if (!tree_->children(m->id).isEmpty() && it->childCount() == 0) delete it;
    }
}

// The iterator also visits items inside collapsed groups, so the width does not change as groups
// open. Each level costs one indentation: at depth 2, with an indentation of 20 and a caption 100
// wide, the item needs 2 * 20 + 100 = 140.
int CMenu::idealWidth() const
{
    int widest = 0;
    const QFontMetrics fm(view_->font());
    for (QTreeWidgetItemIterator itr(view_); *itr; ++itr) {
        int depth = 1;
        for (QTreeWidgetItem* p = (*itr)->parent(); p; p = p->parent()) ++depth;
        widest = std::max(widest, depth * view_->indentation() + fm.horizontalAdvance((*itr)->text(0)));
    }
    // Item margins, the frame and a vertical scroll bar.
    return widest + 16 + 2 * view_->frameWidth() + view_->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

QTreeWidgetItem* CMenu::shownItem(const QString& id) const
{
    QTreeWidgetItemIterator itr(view_);
    while (*itr) {
        if ((*itr)->data(0, Qt::UserRole).toString() == id) return *itr;
        ++itr;
    }
    return nullptr;
}

void CMenu::activate(QTreeWidgetItem* item)
{
    const QString id = item->data(0, Qt::UserRole).toString();
    Q_EMIT OnCommand(id, item->text(0), id, QString());
}

} // namespace gl::ui

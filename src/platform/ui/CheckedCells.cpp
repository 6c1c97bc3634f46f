#include "platform/ui/CheckedCells.h"

#include "platform/ui/MsgBox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaProperty>
#include <QTimer>

namespace gl::ui {

namespace {
// The editor open in the view: a widget placed straight on its viewport and not hidden (the
// window around it may not be shown yet).
QWidget* openEditor(QAbstractItemView* view)
{
    for (QWidget* w : view->viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!w->isHidden() && !w->isWindow()) return w;
    return nullptr;
}

// Hands every widget placed on the viewport to the filter.
class EditorWatch : public QObject {
public:
    EditorWatch(QObject* parent, QObject* filter) : QObject(parent), filter_(filter) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::ChildAdded && filter_)
            if (QObject* child = static_cast<QChildEvent*>(e)->child(); child && child->isWidgetType()) child->installEventFilter(filter_);
        return false;
    }

private:
    QPointer<QObject> filter_;
};
} // namespace

void filterEditorKeys(QAbstractItemView* view, QObject* filter)
{
    view->viewport()->installEventFilter(new EditorWatch(view, filter));
}

CheckedCellDelegate::CheckedCellDelegate(QAbstractItemView* view, Check check)
    : QStyledItemDelegate(view), view_(view), check_(std::move(check))
{
    view->viewport()->installEventFilter(this);
}

CheckedCellDelegate::CheckedCellDelegate(QAbstractItemView* view) : QStyledItemDelegate(view), view_(view)
{
    if (auto* own = dynamic_cast<CheckedCellDelegate*>(view->itemDelegate())) check_ = own->check_;
    view->viewport()->installEventFilter(this);
}

bool CheckedCellDelegate::finishEdit(QAbstractItemView* view)
{
    QWidget* editor = openEditor(view);
    if (!editor) return true;
    auto* d = dynamic_cast<CheckedCellDelegate*>(view->itemDelegateForIndex(view->currentIndex()));
    if (!d) {
        // Another delegate hands its text over as the focus leaves its editor.
        view->setFocus();
        return true;
    }
    if (!d->commitEditor(editor)) {
        d->keepEditing(editor);
        return false;
    }
    emit d->closeEditor(editor, QAbstractItemDelegate::NoHint);
    view->setFocus();
    return true;
}

QString CheckedCellDelegate::editorText(QWidget* editor) const
{
    if (auto* c = qobject_cast<QComboBox*>(editor)) return c->currentText();
    if (auto* l = qobject_cast<QLineEdit*>(editor)) return l->text();
    return editor->property(editor->metaObject()->userProperty().name()).toString();
}

void CheckedCellDelegate::setEditorText(QWidget* editor, const QString& text) const
{
    if (auto* c = qobject_cast<QComboBox*>(editor)) {
        const int i = c->findText(text);
        if (i >= 0 || !c->isEditable()) c->setCurrentIndex(i);
        else c->setEditText(text);
        return;
    }
    if (auto* l = qobject_cast<QLineEdit*>(editor)) {
        l->setText(text);
        l->selectAll();
        return;
    }
    editor->setProperty(editor->metaObject()->userProperty().name(), text);
}

void CheckedCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (refusedCell_.isValid() && refusedCell_ == index) {
        // The cell edited again after a refusal shows the text that was refused.
        setEditorText(editor, refusedText_);
        refusedCell_ = QPersistentModelIndex();
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
    if (auto* l = qobject_cast<QLineEdit*>(editor)) l->selectAll();
}

void CheckedCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    const QString typed = editorText(editor);
    QString text = typed;
    refused_ = false;
    if (text == index.data(Qt::EditRole).toString()) return;
    // The view finishing an editor by itself (its cursor moved under program control) does not
    // tell a refusal that was told already for the same text.
    if (!ownCommit_ && toldEditor_ == editor && toldText_ == typed) {
        refused_ = true;
        return;
    }
    bool ok = true;
    if (check_) {
        checking_ = true;
        try {
            ok = check_(index, text);
        } catch (const std::exception& e) {
            ok = false;
            MsgBox(QString::fromUtf8(e.what()), vbCritical, QStringLiteral("提示信息"));
        }
        checking_ = false;
    }
    if (ok) {
        model->setData(index, text, Qt::EditRole);
        setEditorText(editor, text);
        return;
    }
    refused_ = true;
    toldEditor_ = editor;
    toldText_ = typed;
    // A check that wrote the cell for the while has had the editor shown its text again.
    setEditorText(editor, typed);
    refusedText_ = typed;
    refusedCell_ = index;
    // Should the editor have gone meanwhile while the cursor stayed, the cell is edited again
    // with the refused text.
    QPointer<QWidget> ed(editor);
    const QPersistentModelIndex cell(index);
    QTimer::singleShot(0, view_, [this, ed, cell] {
        if ((ed && ed->isVisible()) || !cell.isValid() || view_->currentIndex() != cell) {
            refusedCell_ = QPersistentModelIndex();
            return;
        }
        view_->edit(cell);
    });
}

bool CheckedCellDelegate::commitEditor(QWidget* editor)
{
    refused_ = false;
    ownCommit_ = true;
    emit commitData(editor);
    ownCommit_ = false;
    return !refused_;
}

void CheckedCellDelegate::keepEditing(QWidget* editor)
{
    refusedCell_ = QPersistentModelIndex(); // the editor stays with its text
    swallowClick_ = true;
    QPointer<QWidget> ed(editor);
    QTimer::singleShot(0, this, [this, ed] {
        swallowClick_ = false;
        if (!ed) return;
        ed->setFocus();
        if (auto* l = qobject_cast<QLineEdit*>(ed.data())) l->selectAll();
    });
}

bool CheckedCellDelegate::eventFilter(QObject* o, QEvent* e)
{
    if (o == view_->viewport()) {
        const QEvent::Type t = e->type();
        return swallowClick_ && (t == QEvent::MouseButtonPress || t == QEvent::MouseButtonRelease || t == QEvent::MouseButtonDblClick);
    }
    auto* editor = qobject_cast<QWidget*>(o);
    if (!editor) return QStyledItemDelegate::eventFilter(o, e);
    const bool line = qobject_cast<QLineEdit*>(editor) != nullptr;
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        switch (k->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            if (commitEditor(editor))
                emit closeEditor(editor, k->key() == Qt::Key_Tab ? EditNextItem : EditPreviousItem);
            else
                keepEditing(editor);
            return true;
        case Qt::Key_Enter:
        case Qt::Key_Return:
            if (!line) break;
            if (!commitEditor(editor)) {
                keepEditing(editor);
                return true;
            }
            // The key goes on to the grid as it did; the editor closes after it.
            QTimer::singleShot(0, this, [this, ed = QPointer<QWidget>(editor)] {
                if (ed && ed->isVisible()) emit closeEditor(ed, SubmitModelCache);
            });
            return false;
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            if (!line) break;
            if (!commitEditor(editor)) {
                keepEditing(editor);
                return true;
            }
            return false;
        default:
            break;
        }
    } else if (e->type() == QEvent::FocusOut) {
        // The check's own message takes the focus for a while.
        if (checking_) return false;
        for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
            if (w == editor) return false;
        if (commitEditor(editor)) {
            emit closeEditor(editor, NoHint);
            return false;
        }
        keepEditing(editor);
        return false;
    }
    return QStyledItemDelegate::eventFilter(o, e);
}

ListCellDelegate::ListCellDelegate(QAbstractItemView* view, std::function<void(QComboBox*)> fill)
    : CheckedCellDelegate(view), fill_(std::move(fill))
{
}

QWidget* ListCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* c = new QComboBox(parent);
    try {
        if (fill_) fill_(c);
    } catch (const std::exception& e) {
        MsgBox(QString::fromUtf8(e.what()), vbCritical, QStringLiteral("提示信息"));
    }
    return c;
}

void ListCellDelegate::setEditorText(QWidget* editor, const QString& text) const
{
    auto* c = qobject_cast<QComboBox*>(editor);
    if (!c) return CheckedCellDelegate::setEditorText(editor, text);
    // The cell keeps the item's code; an item's own text is found as well.
    int i = c->findData(text.trimmed());
    if (i < 0) i = c->findText(text);
    c->setCurrentIndex(i);
}

} // namespace gl::ui

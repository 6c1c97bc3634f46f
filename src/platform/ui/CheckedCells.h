#pragma once
// The cell check of an editable grid, one behaviour for every grid: the check runs when the
// user leaves a cell being edited (Tab, Enter, an arrow or page key, a click elsewhere, a
// command that finishes the edit). A refused text stays in the cell's editor with the cursor on
// the cell, to be mended or dropped with Esc; an accepted text goes to the model as the check
// left it.
#include <QPointer>
#include <QStyledItemDelegate>
#include <functional>

class QAbstractItemView;
class QComboBox;

namespace gl::ui {

class CheckedCellDelegate : public QStyledItemDelegate {
public:
    // Refuses text (false, its message said) or takes it, perhaps normalised (true).
    using Check = std::function<bool(const QModelIndex& index, QString& text)>;
    CheckedCellDelegate(QAbstractItemView* view, Check check);
    // A delegate of another kind of editor sharing the check of the view's own delegate.
    explicit CheckedCellDelegate(QAbstractItemView* view);

    // Finishes the edit of the view's cell being edited: false when its text was refused (the
    // editor stays). True when no cell is being edited.
    static bool finishEdit(QAbstractItemView* view);

    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    // The text of an editor and the text it is given (line edits and combo boxes by default).
    virtual QString editorText(QWidget* editor) const;
    virtual void setEditorText(QWidget* editor, const QString& text) const;

private:
    bool commitEditor(QWidget* editor);
    void keepEditing(QWidget* editor);
    QAbstractItemView* view_;
    Check check_;
    // Set while a check runs: its message takes the focus from the editor.
    mutable bool checking_ = false;
    mutable bool refused_ = false;
    // The refused text of a cell whose editor went: the editor opened again shows it.
    mutable QPersistentModelIndex refusedCell_;
    mutable QString refusedText_;
    // The editor and text of the last refusal told, and whether the commit is this delegate's.
    mutable QPointer<QWidget> toldEditor_;
    mutable QString toldText_;
    bool ownCommit_ = false;
    // The click that took the focus from a refused cell does not move the cursor.
    bool swallowClick_ = false;
};

// A cell chosen from a drop-down list that fill gives (each item's data the text the cell
// keeps), under the cell check of the view's own delegate.
class ListCellDelegate : public CheckedCellDelegate {
public:
    ListCellDelegate(QAbstractItemView* view, std::function<void(QComboBox*)> fill);
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    void setEditorText(QWidget* editor, const QString& text) const override;

private:
    std::function<void(QComboBox*)> fill_;
};

// The key presses of every cell editor the view opens reach filter's eventFilter first, so a
// window's grid keys work while a cell is being edited (the watched object is the editor).
void filterEditorKeys(QAbstractItemView* view, QObject* filter);

} // namespace gl::ui

#pragma once
// Cash-flow items of one voucher line, and the editing grid the line dialogs share.
#include "platform/db/DbConnection.h"
#include "voucher/PzCashFlow.h"

#include <QDialog>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <functional>

class QHBoxLayout;
class QLabel;
class QPushButton;

namespace gl::pz {

// Grid of the line dialogs: every cell edit passes the dialog's cell check (a refused text
// stays in the editor), leaving a row passes its row check, F2 asks for a lookup.
class LineGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit LineGrid(QWidget* parent = nullptr);

    // Cell check: false refuses (the dialog shows why); text may be rewritten.
    std::function<bool(int row, int col, QString& text)> cellCheck;
    // Row check when the cursor leaves a row: -1 lets it go, else the column to return to.
    std::function<int(int row)> rowCheck;
    // Lookup of a cell (F2); returns the chosen text or "" for none.
    std::function<QString(int row, int col, const QString& text)> lookup;
    // Choices of a drop-down cell (empty: a text cell).
    std::function<QStringList(int row, int col)> choices;
    // The grid asks for a new row (cursor down on the last row).
    std::function<void()> newRowRequest;
    QList<int> maxLength;                   // per column, 0 = free
    QList<int> fixedCols;                   // columns the program fills, never edited
    QList<int> rightCols;                   // right-aligned columns
    QList<int> buttonCols;                  // columns whose editor has a lookup button (lookup)

    // Ends the open cell edit through the cell check; false when it was refused.
    bool endEdit();
    bool editing() const { return editor_ != nullptr; }
    QWidget* cellEditor() const { return editor_; }
    // The lookup of the current cell (F2): into its editor when it is in edit, else the cell
    // goes into edit with the chosen text.
    void lookUpCell();
    // Appends an empty white row.
    int appendRow();
    // Puts the cursor on a row's first cell without the row check.
    void focusRow(int row);
    // Drops the current row (an open edit is abandoned); false when there is none.
    bool removeCurrentRow();
    QString text(int row, int col) const;
    void setText(int row, int col, const QString& t);
    void setReadOnly(bool ro);
    // Row moves made by the program skip the row check.
    void setQuiet(bool q) { quiet_ = q; }

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    friend class LineGridDelegate;
    QWidget* editor_ = nullptr;
    QModelIndex editIndex_;
    QString seedText_;        // text the next editor starts with (a refused text, a lookup)
    bool hasSeed_ = false;
    bool refused_ = false;    // a refused cell is about to reopen
    bool checking_ = false;   // the cell check runs (its box may take the focus)
    bool skipCheck_ = false;
    bool quiet_ = false;
    bool readOnly_ = false;
    void reopen(const QModelIndex& idx, const QString& text);
    // The open edit through the cell check: accepted, the text goes into the cell and the editor
    // closes; refused, the editor keeps the typed text and the focus.
    bool commitEditor();
    // The lookup of the cell in edit (F2 or its button): the chosen text goes into the editor.
    void lookUpInEditor();
    // Tab and Shift+Tab after an accepted cell: the next (previous) cell, in edit.
    void moveOn(bool back);
};

// The cash-flow item picker (items of class 98) started with text; the chosen code, "" when none.
QString referCashFlowItem(const DbConnectionPtr& conn, const QString& text, QWidget* parent);

// The button row of the line dialogs: 增加, 删除, 确认 and 退出 at the right.
QHBoxLayout* lineDialogButtons(QWidget* dlg, QPushButton*& add, QPushButton*& del, QPushButton*& save, QPushButton*& cancel);

// Keys of the line dialogs: Ctrl+I adds, Ctrl+D deletes, F6 confirms (each when its button is enabled).
void lineDialogKeys(QWidget* dlg, QPushButton* add, QPushButton* del, QPushButton* save);

// The same row and keys with 确定 (cmdOK) and 取消 in place of 确认 and 退出.
QHBoxLayout* lineDialogOkButtons(QWidget* dlg, QPushButton*& add, QPushButton*& del, QPushButton*& ok, QPushButton*& cancel);

class frmCashFL : public QDialog {
    Q_OBJECT
public:
    explicit frmCashFL(const LineDlgContext& line, QWidget* parent = nullptr);

    QVariant bEdit = true;   // the items may be edited
    int inid = 0;            // line number of the line shown
    bool bCashOk = false;    // a confirmed save of the normal case happened

    // Fills the grid from the work table and sets the edit state.
    void LoadData();
    // Cell check of the grid (column 0 item, 2 amount).
    bool CellValidate(int row, int col, QString& text);

    void cmdAdd_Click();
    void cmdDel_Click();
    bool cmdSave_Click();     // true when the dialog unloads
    void cmdCancel_Click();

    LineGrid* SuperGrid1 = nullptr;
    QLabel* lblCode = nullptr;
    QLabel* lblJe = nullptr;
    QPushButton *cmdAdd = nullptr, *cmdDel = nullptr, *cmdSave = nullptr, *cmdCancel = nullptr;

public Q_SLOTS:
    void reject() override;

private:
    int rowLeave(int row);
    QString referItem(const QString& text);
    LineDlgContext line_;
    bool changed_ = false;
    bool loading_ = false;
    bool closing_ = false;
};

} // namespace gl::pz

namespace gl {
class PZBill;
}

namespace gl::pz {
struct PzLine;
// What the line dialogs need of the bill's current line.
LineDlgContext lineDlgContext(const PZBill* bill, const PzLine& rec);
} // namespace gl::pz

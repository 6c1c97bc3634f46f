#pragma once
// The auxiliary opening windows opened from the opening-balance window: the open-items
// window of person, customer and supplier accounts (frmWL) and the department and project
// openings window (frmBmxm). Each holds the account lock of the account shown and of its
// first-grade account while it is open; each grid row is saved when the cursor leaves it.
#include "FzEngine.h"

#include <QDialog>
#include <QHash>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

class QAbstractItemDelegate;
class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QStatusBar;
class QTableWidget;
class QToolBar;

namespace gl {
class SysObject;
namespace print {
class RTPrn;
class PrintTableData;
} // namespace print
} // namespace gl

namespace gl::opening {

class frmQc;

// Opens the window for the account handed over in qcShared() (the locks are already held);
// false when window is not one of these windows.
bool ShowAuxOpening(frmQc& qc, const QString& window);

// Gives a cell editor its lookup button at the right end (F2 in the editor presses it): the
// editor closes without keeping its text, and run gets that text once the grid has it back.
void addCellLookup(QAbstractItemDelegate* delegate, QLineEdit* editor, QObject* context, std::function<void(const QString&)> run);

// Ctrl+I, Ctrl+D and Ctrl+P typed in box go to window, whose keys they are (an account list
// would take them for a search by the first letter).
void passWindowKeys(QWidget* box, QWidget* window);

class FzWindowBase : public QDialog {
    Q_OBJECT
public:
    FzWindowBase(SysObject& sys, bool viewAmend, int openingPeriod, QWidget* parent);
    ~FzWindowBase() override;

    FzEngine& engine() { return eng_; }
    bool ViewAmend() const { return viewAmend_; }
    // Whether the rows may be changed: the openings may be, or the window re-enters old
    // openings into their copies, which stays open whatever the year holds.
    virtual bool mayAmend() const { return viewAmend_; }
    bool changed() const { return bChanged_; }
    // Loads the rows of the account (done by the first showing).
    void LoadRows();
    // Runs a toolbar command by its key ("Add", "Delete", "Find", "Print", ...).
    void command(const QString& key);
    // Ends a pending cell edit and saves the edited row; false when the row was refused.
    bool finishEdit();
    // Chooses another account of the list (as a click in the account list does).
    void switchAccount(const QString& item);

    QToolBar* Toolbar1 = nullptr;
    QMenu* mnuBar = nullptr;
    // Puts the window's buttons in its order ("" a separator) and fills 功能 with the items of
    // the keys given; an item runs its button.
    void arrangeCommands(const QStringList& order, const QStringList& menu);
    QComboBox* cboKMName = nullptr;
    QTableWidget* grdUpdate = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QLabel* Picture2 = nullptr;          // "浏览、只读"
    QWidget* Picture3 = nullptr;         // shown while the rows are read
    QLabel* lblMsg1 = nullptr;           // "正在读入" + caption + "信息..."
    QLabel* Label4 = nullptr;            // rows read so far
    QLabel* Label8 = nullptr;            // "正在退出，请稍候...", shown while closing
    QLabel* panel[9] = {};
    print::RTPrn* RTPrn1 = nullptr;
    // Reloads the opening-balance window; run by the closing of a changed editable window.
    std::function<void()> reloadOnClose;

protected:
    // The account and its first-grade account are locked by the caller before the window opens.
    void takeAccount(const QString& code, const QString& name, const QString& mode, bool bmxm);
    void fillAccountList(const QString& mode, bool bmxm);
    QAction* button(const QString& key) const;
    void enableDataButtons(bool any);
    // The grid opens its editors on a double click and a key, or not at all.
    void setGridEditable(bool on);
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void reject() override;

    // What each window does.
    virtual QString printKey() const = 0;
    // The last column repeated on every page of the print (from column 0).
    virtual long printRepeatEnd() const { return 1; }
    virtual QString captionText() const = 0;
    virtual void layoutGrid() = 0;
    virtual void loadRecords() = 0;
    virtual int recordCount() const = 0;
    virtual void addRow() = 0;
    virtual void deleteRows() = 0;
    virtual void find() = 0;
    virtual void updateStatus() = 0;
    virtual bool editable(int row, int col) = 0;          // edit guards of a cell
    virtual bool checkCell(int row, int col, QString& text) = 0; // cell check; text shown after
    virtual bool rowTest(int row, bool quiet = false) = 0; // leaving a row; quiet: no message, no move
    virtual bool rowStored(int row) const = 0;
    virtual void eraseRecord(int row) = 0;                // the row leaves the records
    virtual bool saveRow(int row) = 0;                    // the row's store
    virtual bool rowPending(int row) const = 0;           // an edit or a new row to save
    virtual void fillPrint(print::PrintTableData& grid, QStringList& caps, QVector<long>& kinds, QVector<long>& widths) = 0;
    virtual void importItems() {}
    virtual bool isComboColumn(int col) const = 0;
    // Columns whose cells have a lookup: a button at the editor's right end, F2 on the cell and
    // in its editor.
    virtual bool hasLookup(int col) const = 0;
    // The lookup of a cell; typed: the cell's text, or its editor's when that was open.
    virtual void lookup(int row, int col, const QString& typed) = 0;
    bool eventFilter(QObject* o, QEvent* e) override;
    // Runs the lookup of a cell; an error is said.
    void runLookup(int row, int col, const QString& typed);
    virtual void fillRow(int row) = 0;                    // the grid row from the record being edited

    // One grid row a record.
    void fillGrid();
    // The last record is new: its grid row, edited from focusCol.
    void showNewRow(int focusCol);
    // The row's store is done.
    void showSavedRow(int row);

    void printOut(int kind);
    void setCell(int row, int col, const QString& text, Qt::Alignment al = Qt::AlignLeft);
    QString cell(int row, int col) const;
    void lockCell(int row, int col, bool locked);
    bool releaseLocks();
    void refuse(const QString& text, int icon = 64);
    // The last row is a new one not stored yet.
    bool newRowPending() const;
    // Drops that row, its open editor with it; nothing is stored.
    void dropNewRow();
    // After a refusal for a posted year the window only shows what is stored.
    void becomeReadOnly();
    // Reports a refused store of a row; false.
    bool storeRefused(const FzRefused& r);
    // An amount as the grid shows it: blank for zero.
    static QString amountText(Money m);
    // Refuses a cell text holding a quote; true when refused.
    bool refuseQuotes(const QString& text);
    // While a new row is not stored, the cursor is sent to it and no other row is edited.
    bool otherRowWaits(int row, int col);
    // The foreign amount and the quantity follow the amount; false (said) while it is blank.
    bool amountEntered(int row, int amountCol);
    // The row leaves the records and the grid, the pending edit's row moving with it.
    void removeGridRow(int row);
    // The status bar's side and totals.
    void showTotals(const FzEngine::Totals& t);
    // A row left with a fault: said and the cursor put on the cell, unless quiet; false.
    bool refuseCell(int row, int col, const QString& text, bool quiet);
    // Reads a typed amount (thousands commas allowed; blank is zero); false (bad said) when it
    // is no number, out kept.
    bool readAmount(const QString& text, Money& out, const QString& bad);
    // A value for the cell, as a look-up gives it: kept and shown when the cell check takes it.
    void enterCell(int row, int col, QString text);
    // Deletes the row: a stored one through erase (false when refused, the row staying), a new
    // one by dropping it.
    bool deleteRecord(int row, const std::function<void()>& erase, const QString& failedPrefix = {});
    // Runs a store or a deletion of a row; a refusal or a database error is said (the error
    // after failedPrefix) and false is returned, nothing of the row being written.
    bool runStore(const std::function<void()>& store, const QString& failedPrefix = {});

    SysObject& sys_;
    FzEngine eng_;
    bool viewAmend_ = false;
    // Group mode: the rows may be looked at only (no add, no delete, the grid switched off).
    bool groupMode_ = false;
    bool bChanged_ = false;
    bool bNewRow_ = false;
    bool bFirstShow_ = true;
    bool loading_ = false;
    bool closing_ = false;
    int dirtyRow_ = -1;
    QString lockedCode_, lockedFirst_;

private:
    friend class FzDelegate;
    void onCurrentCellChanged(int row, int col, int prevRow, int prevCol);
    bool leaveRow(int row);
    bool lockAccount(const QString& code);
    void closeWholeWindowOrReject();
};

// The rows of a window as stored and as being edited, one grid row each.
template <class Row>
class FzRowsWindow : public FzWindowBase {
public:
    using FzWindowBase::FzWindowBase;
    const std::vector<Row>& records() const { return rows_; }

protected:
    int recordCount() const override { return int(rows_.size()); }
    bool rowStored(int row) const override { return row >= 0 && row < int(rows_.size()) && rows_[row].state == QLatin1String("Y"); }
    bool rowPending(int row) const override
    {
        return row >= 0 && row < int(rows_.size()) && (rows_[row].state != QLatin1String("Y") || row == dirtyRow_);
    }
    void eraseRecord(int row) override
    {
        rows_.erase(rows_.begin() + row);
        edits_.erase(edits_.begin() + row);
    }
    // The records as loaded, shown.
    void showRecords(std::vector<Row> rows)
    {
        rows_ = std::move(rows);
        edits_ = rows_;
        fillGrid();
    }
    // A new row at the end, edited from focusCol; the account stays until it is stored.
    void appendRow(const Row& r, int focusCol)
    {
        rows_.push_back(r);
        edits_.push_back(r);
        showNewRow(focusCol);
    }
    // After the row's store: the edit becomes the stored row.
    void rowSaved(int row)
    {
        edits_[row] = rows_[row];
        showSavedRow(row);
    }

    std::vector<Row> rows_;  // as stored
    std::vector<Row> edits_; // as being edited
};

// Open items of person, customer and supplier accounts.
class frmWL : public FzRowsWindow<WlRow> {
    Q_OBJECT
public:
    frmWL(SysObject& sys, bool viewAmend, int openingPeriod, const QString& code, const QString& name, const QString& mode,
          QWidget* parent = nullptr);

    enum Col { cId, cDate, cPz, cDept, cPerson, cCus, cSup, cItem, cDigest, cDir, cAmt, cFx, cQty, cYwy, cPh, cFsDate, cLq };
    int columnOf(Col c) const { return int(cols_.indexOf(c)); }
    // Upgrade mode of a person-and-project account: compares the old person openings with the
    // re-entered ones, shows the differences and upgrades what agrees.
    void CheckUpgrade();
    // While the supplementary entry is offered: drops from the account list every other
    // account with an opening that the sum of its items does not match.
    void FilterKmList();
    // Upgrade mode: the old person items and the old project balances, for reference.
    QGroupBox* Frame1 = nullptr;
    QTableWidget *GridPerson = nullptr, *GridItem = nullptr;
    QLabel* Label5 = nullptr; // what the upgrade is doing

protected:
    bool mayAmend() const override { return viewAmend_ || eng_.upgradeMode(); }
    QString printKey() const override;
    // Date, voucher, the mode's keys and names: what a page across needs to be read.
    long printRepeatEnd() const override { return 4; }
    QString captionText() const override;
    void layoutGrid() override;
    void loadRecords() override;
    void addRow() override;
    void deleteRows() override;
    void find() override;
    void updateStatus() override;
    bool editable(int row, int col) override;
    bool checkCell(int row, int col, QString& text) override;
    bool rowTest(int row, bool quiet = false) override;
    bool saveRow(int row) override;
    void fillPrint(print::PrintTableData& grid, QStringList& caps, QVector<long>& kinds, QVector<long>& widths) override;
    void importItems() override;
    bool isComboColumn(int col) const override { return col >= 0 && col < cols_.size() && cols_[col] == cDir; }
    bool hasLookup(int col) const override;
    void lookup(int row, int col, const QString& typed) override;

    void fillRow(int row) override;

private:
    void LoadPersonItem();
    QList<Col> cols_;
};

// Department and project openings.
class frmBmxm : public FzRowsWindow<BmxmRow> {
    Q_OBJECT
public:
    frmBmxm(SysObject& sys, bool viewAmend, int openingPeriod, const QString& code, const QString& name, const QString& mode,
            QWidget* parent = nullptr);

    enum Col { cDept, cItem, cDir, cAmt, cFx, cQty };
    int columnOf(Col c) const { return int(cols_.indexOf(c)); }
    // In group mode the openings are shown only: no add, no delete, the grid switched off.
    void setGroupMode(bool group);

protected:
    QString printKey() const override;
    QString captionText() const override;
    void layoutGrid() override;
    void loadRecords() override;
    void addRow() override;
    void deleteRows() override;
    void find() override;
    void updateStatus() override;
    bool editable(int row, int col) override;
    bool checkCell(int row, int col, QString& text) override;
    bool rowTest(int row, bool quiet = false) override;
    bool saveRow(int row) override;
    void fillPrint(print::PrintTableData& grid, QStringList& caps, QVector<long>& kinds, QVector<long>& widths) override;
    bool isComboColumn(int) const override { return false; }
    bool hasLookup(int col) const override;
    void lookup(int row, int col, const QString& typed) override;

    void fillRow(int row) override;

private:
    QList<Col> cols_;
    QHash<int, int> widths_; // the widths of the shown columns, kept when another account is shown
};

// Find dialog of both windows: frmWLFind (all boxes) or frmBmXmFind (department, project
// and the amounts). Boxes the mode does not use are disabled.
class FzFind : public QDialog {
    Q_OBJECT
public:
    // itemClass: the account's project class, which the project lookup offers.
    FzFind(SysObject& sys, const QString& mode, bool bmxm, bool hasCurrency, bool hasUnit, QWidget* parent = nullptr,
           const QString& itemClass = {});

    bool bCancel = true;
    QLineEdit *txtDate = nullptr, *txtPzno = nullptr, *txtNote = nullptr, *txtBm = nullptr, *txtGr = nullptr,
              *txtKh = nullptr, *txtGys = nullptr, *txtXm = nullptr, *txtYwy = nullptr, *txtPh = nullptr,
              *txtFsDate = nullptr;
    QLineEdit* txtJe[3] = {};
    QComboBox* cboDirect = nullptr;

    // The box's trimmed text when it takes part (enabled and not empty).
    QString given(QLineEdit* box) const;
    // The value of an amount box when it takes part (not 0).
    bool amount(int index, Money& out) const;

protected:
    void closeEvent(QCloseEvent* e) override;
};

// Parses a typed date ("yyyy-mm-dd", "yyyy.mm.dd" or "yyyymmdd").
QDate parseFzDate(const QString& text);

} // namespace gl::opening

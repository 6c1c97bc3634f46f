#pragma once
// Supplementary entry of customer and supplier opening items (frmQC_1) and the check report
// it shows when the items do not make up the account's openings (frmQC_2).
#include "QcBl.h"

#include <QDialog>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolBar;
class QAction;

namespace gl {
class SysObject;
namespace print {
class RTPrn;
class PrintTableData;
} // namespace print
} // namespace gl

namespace gl::opening {

class frmQc;

// Opens the supplementary entry for the accounts listed in qcShared(); false when none.
bool ShowQcSupplement(frmQc& qc);

// "期初明细检查表": a table of differences laid out by its caller, printed or previewed.
class frmQC_2 : public QDialog {
    Q_OBJECT
public:
    explicit frmQC_2(SysObject& sys, QWidget* parent = nullptr);
    ~frmQC_2() override;
    // Two header rows, twelve columns: account, key code and name, then ledger, entered
    // items and difference, each as quantity, foreign amount and amount.
    void InitHeader(int iType, int iKmStyle);
    // One header row of the person-and-project upgrade check.
    void InitUpgradeHeader();
    // Adds a row from its tab-separated fields.
    void addRow(const QString& tabText);
    int headerRows() const { return headRows_; }
    // Prints (1) or previews (2).
    void PrintQcCheck(int kind);
    // Shows the report modally (or hands it to the test hook).
    void showModal();
    static std::function<void(frmQC_2&)>& showHook();

    QTableWidget* KvgridSP1 = nullptr;
    QPushButton *cmdPreview = nullptr, *cmdPrint = nullptr, *cmdCancel = nullptr;
    print::RTPrn* RTPrn1 = nullptr;

private:
    int alignmentOf(int col) const;

    SysObject& sys_;
    int headRows_ = 1;
    int firstFigure_ = 3; // the first column of figures
    std::unique_ptr<print::PrintTableData> printGrid_;
};

// "补录期初".
class frmQC_1 : public QDialog {
    Q_OBJECT
public:
    enum Col { cDate, cPz, cDept, cItem, cCus, cSup, cDigest, cDir, cAmt, cFx, cQty, cYwy, cPh, cFsDate, cDeptId, cItemId, cCusId, cSupId };

    // items: "code name" of the accounts to supplement; index: the one shown first.
    frmQC_1(SysObject& sys, int startPeriod, const QStringList& items, int index, QWidget* parent = nullptr);
    ~frmQC_1() override;

    QcBlEngine& engine() { return eng_; }
    // Runs a toolbar command by its key ("PrnSet", "Print", "PrnPreview", "DataOut", "Import",
    // "Add", "Del", "Check", "Find", "Save", "Help", "Exit").
    void command(const QString& key);
    // Print (1), preview (2), export (3) or PDF (4) of the grid; path: the file of an export
    // (none: asked) or a PDF. False when nothing was printed.
    bool PrintQc(int kind, const QString& path = {});
    // Finds the first row of the find dialog's conditions and makes it current.
    void FindQcRow();
    // The lookup of a cell (the button of its editor, F2): a picked value goes through the cell
    // check into the row. typed: the editor's text when it was open.
    void lookup(int row, int col, const QString& typed);
    // Ends an edit in progress; false when the cell check refused it.
    bool finishEdit();
    // Columns whose editor has a lookup button.
    static bool hasLookup(int col);
    // The cell check of an edited cell: text in, shown text out; false when refused (with its message).
    bool checkCell(int row, int col, QString& text);
    void AddQcRow();
    void DeleteQcRow();
    bool CheckQcBl();
    bool SaveQcBl();
    void ImportQcItems();
    // The items of the grid; false (with its message, the row made current) when a row lacks a value.
    bool gridItems(std::vector<QcBlItem>& out);
    QString cell(int row, int col) const;
    void setCell(int row, int col, const QString& text);

    QComboBox* cboKM = nullptr;
    QTableWidget* spGridQC = nullptr;
    QLineEdit *txtZZQCYE = nullptr, *txtZZQCWB = nullptr, *txtZZQCSL = nullptr;
    QLabel *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr;
    QToolBar* Toolbar1 = nullptr;
    print::RTPrn* RTPrn1 = nullptr;

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void reject() override;

private:
    void selectAccount(int index);
    void layoutGrid();
    void enableData(bool any);
    bool mayDiscard();
    QString qtyText(Money q) const;
    QAction* action(const QString& key) const;

    SysObject& sys_;
    QcBlEngine eng_;
    int shownIndex_ = -1;
    bool closing_ = false;
};

} // namespace gl::opening

#pragma once
// Windows of the bank statement: the statement of one account (银行对账单) with its CSV
// import and column mapping, the bank-side opening items (银行方期初) and the company-side
// opening items (企业方期初) that the reconciliation opening opens.
#include "QyOpening.h"
#include "StmtImport.h"
#include "platform/print/GridExport.h"

#include <QDialog>
#include <QWidget>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QTableWidget;
class QToolBar;

namespace gl {
class SysObject;
namespace print {
class RTPrn;
class PrintTableData;
} // namespace print
} // namespace gl

namespace gl::cashier {

// Tests: modal dialogs of these windows go to the script instead of being run.
void setStmtDialogScript(std::function<int(QDialog*)> script);

// A window that edits an account's lines in a grid, one row at a time: a changed row is
// checked and saved when the cursor leaves it, on 保存 and before every other command; a
// refused row keeps the cursor. Lists print and go out to a file.
class CashierGridWindow : public QWidget {
    Q_OBJECT
public:
    ~CashierGridWindow() override;
    // The session the window was opened on.
    SysObject* session() const { return &sys_; }
    // Finishes the row in edit: checks and saves it; false when refused (the row stays current).
    bool commit();
    void rAdd();
    void rSave();
    void rDel();
    void rSetup();
    void rPrint();
    void rPreview();
    // The shown rows as printed, to a PDF file; the print control's code (0 done).
    long PrintToPdf(const QString& path);
    void rDataOut();
    // The shown rows to a spreadsheet or CSV file; the error text, "" when written.
    QString OutputTo(const QString& path);
    void rExit();
    // Asks the filter conditions and shows only the rows that meet them.
    void rFilt();
    // Help goes to the window as the F1 key.
    void rHelp();

    QString CurYHKM;
    QDate BDate;
    QTableWidget* MsGrid1 = nullptr;
    QToolBar* Toolbar1 = nullptr;
    QLabel *Label1 = nullptr, *Label3 = nullptr;
    print::RTPrn* RTPrn1 = nullptr;

protected:
    CashierGridWindow(SysObject& sys, const QStringList& headers, QWidget* parent);
    struct ListSpec {
        QString title, tableKey, formatKey;
        QVector<int> cols;
        QVector<print::ExportColumn> output;
    };
    virtual ListSpec listSpec() const = 0;
    // Checks one cell and leaves its text normalised; the refusal, "" when it passes.
    virtual QString checkCell(int r, int c) = 0;
    // Checks the row as a whole and stores it (every cell passed).
    virtual bool saveRow(int r) = 0;
    virtual void appendEmpty() = 0;
    virtual void deleteRows(int current) = 0;
    virtual void paintRow(int r) = 0;
    virtual bool rowSaved(int r) const = 0;
    virtual std::pair<int, int> amountCols() const = 0;

    // The toolbar and the right-click menu: 设置 打印 预览 输出 | 增加 保存 删除 | 过滤 | [引入 |] 帮助 退出.
    // import runs 引入 (the statement only); the statement's menu is the shared one of the bank
    // windows, the opening items' menu their own. filterCaller is the caller number of the
    // condition dialog.
    void buildCommands(const std::function<void()>& import, int filterCaller);
    // The cells a filter reads of a row: date, settlement, bill number, debit, credit.
    virtual QStringList filterCells(int r) const = 0;
    void run(const std::function<void()>& f);
    void fillStart();
    void fillEnd();
    void setText(int r, int c, const QString& text);
    void goTo(int r, int c);
    bool refuse(int r, int col, const QString& why);
    void saved(int r);
    void removeGridRow(int r);
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    bool calendarCalculatorKey(QKeyEvent* e);
    // Opens the list of a cell chosen from one; false for any other cell.
    bool openCellList(int r, int c);
    // F2 on a cell runs its calendar or reference; false for a cell that has none.
    virtual bool lookupCell(int r, int c)
    {
        Q_UNUSED(r);
        Q_UNUSED(c);
        return false;
    }

    SysObject& sys_;
    bool filling_ = false;

private:
    bool checkAndSave(int r);
    // The cell check of a typed text before it goes to the cell (normalised when taken).
    bool checkTyped(int r, int c, QString& text);
    long printList(int action, const QString& pdf);
    void onCellChanged(int row, int col);
    void onCurrentChanged(int row, int col, int prevRow, int prevCol);
    std::unique_ptr<print::PrintTableData> printGrid_;
    std::unique_ptr<struct FilterState> filter_;
    int filterCaller_ = 0;
    bool helpBox_ = false; // the window's own menu answers 帮助 with a box
    int dirtyRow_ = -1;
    bool committing_ = false;
};

// The grid of statement lines shared by the statement and the bank-side opening items.
class StmtGridWindow : public CashierGridWindow {
    Q_OBJECT
public:
    StmtGridWindow(SysObject& sys, StmtSide side, QWidget* parent = nullptr);
    // Reads the account's lines. range: shown months (statement only).
    void LoadData(const QString& CodeStr, const QDate& BeginDate, const StmtRange& range = {});
    bool BalFx = false;
    // The line a grid row shows (as stored, or as loaded for a new row).
    const StmtLine& lineAt(int r) const { return loaded_[r]; }

protected:
    ListSpec listSpec() const override;
    QString checkCell(int r, int c) override;
    bool saveRow(int r) override;
    void appendEmpty() override;
    void deleteRows(int current) override;
    void paintRow(int r) override;
    bool rowSaved(int r) const override { return loaded_[r].id != 0; }
    std::pair<int, int> amountCols() const override { return {4, 5}; }
    QStringList filterCells(int r) const override;
    StmtSide side_;
    StmtRange range_;

private:
    void appendLine(const StmtLine& l, bool fresh);
    void calcBalance();
    QVector<StmtLine> loaded_;
};

// 银行对账单: the statement of one account under its task and lock.
class frmYHDZDNew : public StmtGridWindow {
    Q_OBJECT
public:
    explicit frmYHDZDNew(SysObject& sys, QWidget* parent = nullptr);
    ~frmYHDZDNew() override;
    void holdTaskAndLock(const QString& taskId, bool locked) { taskId_ = taskId; locked_ = locked; }
    // Lets the cashier choose a CSV file, then imports it.
    void ImportLines();
    // Maps the columns of the file in the dialog and imports it; true when lines were added.
    bool ImportFile(const QString& path);

private:
    QString taskId_;
    bool locked_ = false;
};

// 银行方期初: the bank-side opening items, opened from the reconciliation opening.
class frmYHFQCNew : public StmtGridWindow {
    Q_OBJECT
public:
    explicit frmYHFQCNew(SysObject& sys, QWidget* parent = nullptr);
};

// 引入对账单: which column of the file holds which field, with a preview of the file.
class frmYHDZDImport : public QDialog {
    Q_OBJECT
public:
    frmYHDZDImport(const QByteArray& bytes, QWidget* parent = nullptr);
    CsvMapping mapping() const;
    QComboBox *cboEncoding, *cboSeparator, *cboDate, *cboSettle, *cboBill, *cboDebit, *cboCredit, *cboAmount;
    QCheckBox* chkHeader;
    QTableWidget* MSGrid1;

private:
    void reread();
    void confirm();
    QByteArray bytes_;
    int columns_ = 0;
};

// 企业方期初: the company-side opening items.
class frmQYFQCNew : public CashierGridWindow {
    Q_OBJECT
public:
    explicit frmQYFQCNew(SysObject& sys, QWidget* parent = nullptr);
    void LoadData(const QString& CodeStr, const QDate& BeginDate, const QString& ExchName);
    const QyItem& itemAt(int r) const { return loaded_[r]; }

protected:
    ListSpec listSpec() const override;
    QString checkCell(int r, int c) override;
    bool saveRow(int r) override;
    void appendEmpty() override { appendItem(QyItem{}); }
    void deleteRows(int current) override;
    void paintRow(int r) override;
    bool rowSaved(int r) const override { return loaded_[r].id != 0; }
    std::pair<int, int> amountCols() const override { return {9, 10}; }
    QStringList filterCells(int r) const override;
    bool lookupCell(int r, int c) override;

private:
    bool foreign() const { return !exchName_.isEmpty(); }
    void appendItem(const QyItem& it);
    void showKeys(int r);
    QString exchName_;
    QVector<QyItem> loaded_;
};

// Shows a window modally over owner until it closes (the opening items windows).
void runModalWindow(QWidget* w, QWidget* owner, const QString& title);
// Buttons of the reconciliation opening: the opening items of each side, modally.
void openBankOpeningItems(SysObject& sys, const QString& code, const QDate& start, QWidget* owner);
void openCompanyOpeningItems(SysObject& sys, const QString& code, const QDate& start, const QString& exchName, QWidget* owner);
// Menu entry 银行对账单: an open statement comes to the front; else the account and months
// are chosen, the task and the account's lock taken and the statement shown.
frmYHDZDNew* openStatement(SysObject& sys, const QString& code, const StmtRange& range);
// The statement window of the current session, if one is open.
frmYHDZDNew* openStatementWindow();
void OpenYhDzd();

} // namespace gl::cashier

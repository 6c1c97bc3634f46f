#pragma once
// Windows of the bank statement: the statement of one account (银行对账单) with its CSV
// import and column mapping, the bank-side opening items (银行方期初) and the company-side
// opening items (企业方期初) that the reconciliation opening opens.
#include "QyOpening.h"
#include "StmtImport.h"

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

// The grid of statement lines shared by the statement and the bank-side opening items.
class StmtGridWindow : public QWidget {
    Q_OBJECT
public:
    StmtGridWindow(SysObject& sys, StmtSide side, QWidget* parent = nullptr);
    ~StmtGridWindow() override;
    // Reads the account's lines. range: shown months (statement only).
    void LoadData(const QString& CodeStr, const QDate& BeginDate, const StmtRange& range = {});
    // Finishes the row in edit: checks and saves it; false when refused (the row stays current).
    bool commit();
    void rAdd();
    void rSave();
    void rDel();
    void rSetup();
    void rPrint();
    void rPreview();
    // The shown lines as printed, to a PDF file; the print control's code (0 done).
    long PrintToPdf(const QString& path);
    void rDataOut();
    // The shown lines to a spreadsheet or CSV file; the error text, "" when written.
    QString OutputTo(const QString& path);
    void rExit();

    QString CurYHKM;
    QDate BDate;
    bool BalFx = false;
    print::RTPrn* RTPrn1 = nullptr;
    QTableWidget* MsGrid1 = nullptr;
    QToolBar* Toolbar1 = nullptr;
    QLabel *Label1 = nullptr, *Label3 = nullptr;

    // The line a grid row shows (as stored, or as loaded for a new row).
    const StmtLine& lineAt(int r) const { return loaded_[r]; }

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    int runDialog(QDialog* d);
    template <class F>
    void run(F f);
    QAction* tool(const char* key, const QString& text, const std::function<void()>& f, const QString& tip = {});
    SysObject& sys_;
    StmtSide side_;
    StmtRange range_;

private:
    long printLines(int action, const QString& pdf);
    std::unique_ptr<print::PrintTableData> printGrid_;
    void appendRow(const StmtLine& l, bool fresh);
    void paintRow(int r);
    void calcBalance();
    bool saveRow(int r);
    QString checkCell(int r, int c);
    void onCellChanged(int row, int col);
    void onCurrentChanged(int row, int col, int prevRow, int prevCol);
    QVector<StmtLine> loaded_;
    int dirtyRow_ = -1;
    bool filling_ = false;
    bool committing_ = false;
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

protected:
    void closeEvent(QCloseEvent* e) override;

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
class frmQYFQCNew : public QWidget {
    Q_OBJECT
public:
    explicit frmQYFQCNew(SysObject& sys, QWidget* parent = nullptr);
    ~frmQYFQCNew() override;
    void LoadData(const QString& CodeStr, const QDate& BeginDate, const QString& ExchName);
    bool commit();
    void rAdd();
    void rSave();
    void rDel();
    // Lists the voucher lines taken out of the reconciliation and puts the chosen ones back.
    void rRestore();
    void rSetup();
    void rPrint();
    void rPreview();
    long PrintToPdf(const QString& path);
    void rDataOut();
    QString OutputTo(const QString& path);
    void rExit();

    QString CurYHKM;
    QDate BDate;
    QTableWidget* MsGrid1 = nullptr;
    QToolBar* Toolbar1 = nullptr;
    QLabel *Label1 = nullptr, *Label3 = nullptr;
    print::RTPrn* RTPrn1 = nullptr;
    const QyItem& itemAt(int r) const { return loaded_[r]; }

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    template <class F>
    void run(F f);
    long printItems(int action, const QString& pdf);
    std::unique_ptr<print::PrintTableData> printGrid_;
    void appendRow(const QyItem& it);
    void paintRow(int r);
    bool saveRow(int r);
    QString checkCell(int r, int c);
    void onCellChanged(int row, int col);
    void onCurrentChanged(int row, int col, int prevRow, int prevCol);
    SysObject& sys_;
    bool foreign_ = false;
    QVector<QyItem> loaded_;
    int dirtyRow_ = -1;
    bool filling_ = false;
    bool committing_ = false;
};

// Shows a window modally over owner until it closes (the opening items windows).
void runModalWindow(QWidget* w, QWidget* owner, const QString& title);
// Buttons of the reconciliation opening: the opening items of each side, modally.
void openBankOpeningItems(SysObject& sys, const QString& code, const QDate& start, QWidget* owner);
void openCompanyOpeningItems(SysObject& sys, const QString& code, const QDate& start, const QString& exchName, QWidget* owner);
// Menu entry 银行对账单: an open statement comes to the front; else the account and months
// are chosen, the task and the account's lock taken and the statement shown.
frmYHDZDNew* openStatement(SysObject& sys, const QString& code, const StmtRange& range);
void OpenYhDzd();

} // namespace gl::cashier

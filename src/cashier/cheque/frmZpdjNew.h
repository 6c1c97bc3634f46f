#pragma once
// The cheque register window (支票登记): one bank account's cheques in an editable grid, the
// counts and the planned amount still open, the account's balance; add, save, delete, batch
// delete of reimbursed cheques, find, filter, print of the list and overprint of a cheque.
#include "ChequeDialogs.h"
#include "ChequeRegister.h"

#include <QWidget>
#include <functional>
#include <memory>

class QDialog;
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

class frmZpdjNew : public QWidget, public ZpdjConditions {
    Q_OBJECT
public:
    explicit frmZpdjNew(std::shared_ptr<SysObject> sys, QWidget* parent = nullptr);
    ~frmZpdjNew() override;

    void LoadData(const QString& CodeStr);
    QString CurYHKM;
    // The session the register was opened on.
    SysObject* session() const { return sys_.get(); }

    // A voucher line registered or reimbursed a cheque of the account: the register reads it
    // again unless a row is in edit (that row is not thrown away).
    void chequesChanged(const QString& account);

    // Finishes the row in edit: checks and saves it; false when refused (the row stays current).
    bool commit();

    void rSetup();
    void rPrint();
    void rPreview();
    void rDataOut();
    // The list as printed, to a PDF file (tests and callers that keep a copy).
    long printListToPdf(const QString& path);
    void Fitprint();
    // The current cheque's overprint to a PDF file; the error text, "" when written.
    QString fitprintToPdf(const QString& path);
    void rAdd();
    void rSave();
    void rDel();
    void rDel1();
    void rFind();
    void rFilt();
    void rHelp();
    void rExit();

    QTableWidget* MsGrid1 = nullptr;
    QToolBar* Toolbar1 = nullptr;
    QLabel *Label1 = nullptr, *Label3 = nullptr, *Label11 = nullptr, *Label15 = nullptr;
    print::RTPrn* RTPrn1 = nullptr;

    // The rows as the grid holds them (the current row's edits included).
    ChequeRow rowAt(int r) const;
    const ChequeTotals& totals() const { return totals_; }

    // Tests: modal dialogs go to the script instead of being run (QDialog::Accepted/Rejected).
    static void setDialogScript(std::function<int(QDialog*)> script);

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    // F7 the accounting calendar, F9 the calculator, as in the books.
    bool calendarCalculatorKey(QKeyEvent* e);
    // F2 on a cell of column c runs its calendar or reference; false for a column that has none.
    bool lookupCell(int c);
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    int runDialog(QDialog* d);
    void appendRow(const ChequeRow& r);
    void paintRow(int r);
    void showTotals();
    bool saveRow(int r);
    long printList(int action, const QString& pdf);
    void onCellChanged(int row, int col);
    void onCurrentChanged(int row, int col, int prevRow, int prevCol);
    QVector<ChequeRow> gridRows() const;
    void run(const std::function<void()>& f);   // no exception leaves a command

    std::shared_ptr<SysObject> sys_;
    QVector<ChequeRow> loaded_;   // per grid row: as read (id 0 for a new row)
    int dirtyRow_ = -1;
    bool filling_ = false;
    bool committing_ = false;
    // The column whose check refused the row last.
    int failCol_ = -1;
    ChequeTotals totals_;
    std::unique_ptr<print::PrintTableData> printGrid_;
};

// Menu entry of the register: brings an open one to the front, else lets the user choose a
// bank account, begins the task, locks the account and shows the register.
void openChequeRegister(QWidget* owner);
// The open register, if any.
frmZpdjNew* openChequeRegisterWindow();
// Registers the menu entry (GL0406).
void RegisterChequeRegister();

} // namespace gl::cashier

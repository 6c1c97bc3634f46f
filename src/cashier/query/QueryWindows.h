#pragma once
// Windows over the ticks of the bank accounts: the write-off dialog, the tick query, the
// detailed adjustment statement, the long-outstanding items audit with its conditions, and
// the filter/find conditions they share.
#include "cashier/query/BankQuery.h"

#include <QDialog>
#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabBar;
class QTableWidget;
class QToolBar;

namespace gl::print {
class RTPrn;
}

namespace gl::cashier {

// Conditions of filter and find over a list of lines. Texts as typed; empty = any.
struct RowConditions {
    bool active = true;     // false: "取消过滤" was ticked
    QString start, end;     // "yyyy.mm.dd"
    QString settle, bill;
    int side = 0;           // 0 any, 1 debit, 2 credit
    QString amount;
    // A row given as its date text, settlement, bill number and its debit and credit cells.
    // atLeast: the amount condition asks for the amount or more (find of the tick query).
    bool passes(const QString& date, const QString& settle, const QString& bill, const QString& debit, const QString& credit,
                bool atLeast = false) const;
};

// The bank windows' condition dialog over a list's conditions (caller: the dialog's YhOrQy);
// find hides "取消过滤". False when the user cancelled.
bool askConditions(SysObject& sys, int caller, RowConditions& c, bool find, QWidget* parent);

// 核销银行账: writes off the reconciled lines of one account; Alt+U brings them back.
class frmYHZHXNew : public QDialog {
    Q_OBJECT
public:
    frmYHZHXNew(SysObject& sys, QWidget* parent = nullptr);
    void WriteOff();
    void Reverse();
    QComboBox* Combo1;
    QLabel *Label2, *Label3;
    QPushButton *Command2, *Command3;

private:
    bool mayChange(const QString& code);
    SysObject& sys_;
};

// A list window over one or two grids shown by a tab strip, with print, output, filter and
// find of the shown grid.
class BankListWindow : public QWidget {
    Q_OBJECT
public:
    BankListWindow(SysObject& sys, const QString& name, const QString& title, QWidget* parent = nullptr);
    ~BankListWindow() override;
    void holdTask(const QString& taskId) { taskId_ = taskId; }
    QTableWidget* shownGrid() const;
    // action 1 print, 2 preview, 3 output to a file, 4 PDF to path (tests). Returns the code of
    // the print control (0 done).
    long PrintList(int action, const QString& path = {});
    void rSetup();
    void ShowFilter();
    void ShowFind();
    // Filter or find with given conditions (the dialogs' end).
    void FilterRows(const RowConditions& c);
    bool FindRow(const RowConditions& c);
    virtual void ReQuery() = 0;

    QToolBar* Toolbar1;
    QTabBar* TabS1 = nullptr;
    QTableWidget *MSGrid1 = nullptr, *MSGrid2 = nullptr;
    QLabel* Label1;
    print::RTPrn* RTPrn1;
    RowConditions conditions;
    int filterCaller = 5; // the condition dialog's caller kind: 5 tick query and statement, 6 audit

protected:
    struct OutCol {
        QString caption;
        int kind;
        int width;
    };
    struct ListSpec {
        QString title, p2, p4, p5, key;
        QVector<OutCol> cols;
        int dateCol, settleCol, billCol, debitCol, creditCol;  // cells the conditions read
        int sideCol = -1;                                      // a "借"/"贷" column instead of two amount columns
        bool findAtLeast = false;
    };
    virtual ListSpec listSpec(int tab) const = 0;
    void addTabs(const QString& first, const QString& second);
    void attachMenu(const QList<QWidget*>& grids);
    // Runs the command of a toolbar key.
    void runCommand(const QString& key);
    // Toolbar, header, tab strip and the two grids (the second hidden) one under the other.
    void layTabbed();
    void guard(const std::function<void()>& f);
    void selectTab(int tab);
    QWidget* header;
    SysObject& sys_;
    // A grid without column heads whose first rows are its heads: they print as heads, a cell
    // merged over several columns merged over them too; gap columns stay off the paper, and the
    // columns narrow to the page's width rather than run onto pages across.
    int headRows_ = 0;
    QVector<int> gapCols_;

private:
    void rowCells(const ListSpec& s, QTableWidget* g, int r, QString (&cells)[5]) const;
    QString taskId_;
};

// 查询银行勾对情况: statement lines and journal lines of one account with their ticks.
class frmYHDZCXNew : public BankListWindow {
    Q_OBJECT
public:
    frmYHDZCXNew(SysObject& sys, const QString& code, int mode, QWidget* parent = nullptr);
    void LoadData(const QString& code);
    void ReQuery() override;
    int Smode = 0;
    QString CurYHKM;
    QComboBox* Combo1;

protected:
    ListSpec listSpec(int tab) const override;
};

// 余额调节表(详细): the outstanding items behind the statement of one account.
class frmYHDZCXNew1 : public BankListWindow {
    Q_OBJECT
public:
    frmYHDZCXNew1(SysObject& sys, const AdjustRow& figures, QWidget* parent = nullptr);
    void ReQuery() override {}
    QLabel *LblKm, *LblRq;
    QTableWidget* KvgridSP1;

protected:
    ListSpec listSpec(int tab) const override;
};

// 长期未达账审计条件.
class frmYHCQWDTJ : public QDialog {
    Q_OBJECT
public:
    // The cut-off starts at the business date.
    explicit frmYHCQWDTJ(const QDate& businessDate, QWidget* parent = nullptr);
    QDate cutoff() const;
    int days() const;
    QLineEdit* Text1;
    QSpinBox* Text2;
    QPushButton* Command3;
    QDate businessDate_;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void pickDate();
};

// 长期未达审计.
class frmYHCQWDNew : public BankListWindow {
    Q_OBJECT
public:
    explicit frmYHCQWDNew(SysObject& sys, QWidget* parent = nullptr);
    void LoadData(const QDate& cutoff, int days);
    void ReQuery() override;
    QLabel *Label2, *Label3;

protected:
    ListSpec listSpec(int tab) const override;
};

// Opens the detailed statement for the figures of one account's adjustment statement.
frmYHDZCXNew1* openDetailStatement(SysObject& sys, const AdjustRow& figures);
// Menu launchers 核销银行账, 查询对账勾对情况 and 长期未达审计.
void OpenWriteOff();
void OpenYhdzCx();
void OpenCqwd();
void RegisterBankQueries();

} // namespace gl::cashier

#pragma once
// Windows of bank reconciliation: the account choice, the workbench with its matching,
// un-reconcile and balance-check dialogs, and the balance adjustment statements.
#include "books/frame/BookCommands.h"
#include "cashier/BankFilter.h"
#include "cashier/BankRec.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QKeyEvent;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolBar;

namespace gl::print {
class RTPrn;
}

namespace gl::cashier {

// 银行科目选择: the bank account and, where asked, a month range and whether ticked lines show.
class frmYHKMXZ1 : public QDialog {
    Q_OBJECT
public:
    // withTicked shows 显示已达账 beside the months (the workbench's choice only).
    frmYHKMXZ1(SysObject& sys, bool withMonths, QWidget* parent = nullptr, bool withTicked = false);
    QString code() const;
    RecRange range() const;
    bool showTicked() const;
    // The line choice 全部显示 / 显示未达账 / 显示已达账 of the last 确定 (0 before any).
    static int keptMode();
    // The dialog's choices live from one 确定 to the next use; a 取消 forgets them unless the
    // statement window is open (MeUsedFlag -1), and so does closing that window.
    static void setStatementOpen(bool open);
    void keepMode(int mode);
    QComboBox *Combo1, *Combo2, *Combo3;
    QCheckBox* Check1;

protected:
    void done(int r) override;

private:
    SysObject& sys_;
    int mode_ = -1;
};

// 自动对账: cut-off and rules.
class frmYHDZAuto : public QDialog {
    Q_OBJECT
public:
    frmYHDZAuto(bool debitDir, QWidget* parent = nullptr);
    MatchRules rules() const { return rules_; }
    QLineEdit *Text1, *Text2;
    QCheckBox *Check1, *Check2, *Check3, *Check4;
    QPushButton* Command3; // calendar of the cut-off

private:
    void confirm();
    MatchRules rules_;
};

// 银行反对账范围: back to which month, which ticks.
class frmYhUnAuto : public QDialog {
    Q_OBJECT
public:
    explicit frmYhUnAuto(QWidget* parent = nullptr);
    int month() const;
    int kind() const;
    QComboBox *Combo1, *Combo2;
};

// 对账平衡检查.
class frmYHDZCheck : public QDialog {
    Q_OBJECT
public:
    frmYHDZCheck(const CheckTotals& t, bool debitDir, QWidget* parent = nullptr);
    QTableWidget* MSGrid1;
    QLabel *Label1, *Label2;
};

// 银行对账: company side and bank side of one account, under the account's lock.
class frmYHDZNew : public QWidget, public BookCommands {
    Q_OBJECT
public:
    frmYHDZNew(SysObject& sys, const QString& code, const RecRange& range, bool showTicked, QWidget* parent = nullptr);
    ~frmYHDZNew() override;
    // The task and lock this window gives back when it closes.
    void holdTaskAndLock(const QString& taskId, bool locked) { taskId_ = taskId; locked_ = locked; }
    // Reads both sides again and shows every line (a pressed 对照 comes up).
    void LoadData();
    void AutoBankCheck();
    void UnAuto();
    void BalanceCheck();
    // Toggles the tick of the current row of a grid (its tick column current).
    void TickRow(bool bankSide);
    // 过滤: the filter dialog's conditions on the grid clicked last.
    void FilterRows();
    void FilterQyRows();
    void FilterYhRows();
    // 对照: the pressed state of the "ref" button shows the counterparts or every row.
    void ToggleRef();
    void ShowCounterpart();
    void ShowAllRows();
    const BankAccount& account() const { return acc_; }
    // The conditions of the last filter or compare.
    BankFilterConds filter;

    QTableWidget *MSGrid1, *MsGrid2;
    QLabel* Label5;
    QToolBar* Toolbar1;
    QPushButton* Command1;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    template <class F>
    void guarded(F f);
    void fillGrid(bool bankSide, const QVector<RecLine>& lines);
    void filterGrid(bool bankSide);
    bool refPressed() const;
    void relayout();
    SysObject& sys_;
    BankAccount acc_;
    RecRange range_;
    bool showTicked_ = true;
    bool stacked_ = false;
    bool bankClicked_ = true;
    QString taskId_;
    bool locked_ = false;
    QWidget* body_ = nullptr;
    // While automatic matching runs (its transaction open, events let through for its stop
    // button) the window neither ticks, nor runs a command, nor closes before the run ends.
    bool matching_ = false;
    bool closeAfterRun_ = false;
    QPointer<QDialog> runProgress_;
};

// 银行存款余额调节表: one row per bank account.
class frmYETJB : public QWidget, public BookCommands {
    Q_OBJECT
public:
    explicit frmYETJB(SysObject& sys, QWidget* parent = nullptr);
    ~frmYETJB() override;
    void holdTask(const QString& taskId) { taskId_ = taskId; }
    void ShowStatement();
    void OutputTo(const QString& path);
    // 1 print, 2 preview, 4 PDF to pdf; the print control's code.
    long PrintTjb(int action, const QString& pdf = {});
    QTableWidget* MSGrid1;
    QToolBar* Toolbar1;
    print::RTPrn* RTPrn1;
    QVector<AdjustRow> rows;

private:
    SysObject& sys_;
    QString taskId_;
};

// The statement of one account in its two-sided form.
class frmYETJB1 : public QDialog {
    Q_OBJECT
public:
    frmYETJB1(SysObject& sys, const AdjustRow& r, QWidget* parent = nullptr);
    // 1 print, 2 preview, 4 PDF to pdf; the print control's code.
    long PrintTjbMx(int action, const QString& pdf = {});
    QLabel *Label12, *Label20, *Label21, *Label16, *Label17, *Label14, *Label22, *Label18, *Label19, *Label15;
    QToolBar* Toolbar1;
    print::RTPrn* RTPrn1;

private:
    SysObject& sys_;
    std::function<long(int, const QString&)> print_;
};

// 银行对账期初: start date, statement direction and both openings of one account, with the
// opening items of each side and the adjusted balances they give. Every close saves.
class frmYHDZQCNew : public QDialog {
    Q_OBJECT
public:
    frmYHDZQCNew(SysObject& sys, const QString& code, QWidget* parent = nullptr);
    ~frmYHDZQCNew() override;
    void holdTaskAndLock(const QString& taskId, bool locked) { taskId_ = taskId; locked_ = locked; }
    // Reads both sides again and shows every line (a pressed 对照 comes up).
    void LoadData();
    // Stores start date and both balances; false (after saying why) when they are not valid.
    bool SaveQc();
    void ChangeBankDc();
    // Saves, then 1 prints, 2 previews, 4 writes pdf; the print control's code.
    long PrintQc(int action, const QString& pdf = {});
    QLineEdit *text11, *Text1, *Text5;
    QLabel *Label12, *Text2, *Label16, *Label17, *Label14, *Label18, *Label19, *Label15;
    QToolBar* Toolbar1;
    QPushButton *Command1, *Command2;
    // Calendar of the start date; calculators of the company and the bank balance.
    QPushButton *Command3, *Command4, *Command5;
    print::RTPrn* RTPrn1;

protected:
    void done(int r) override;
    // Return in a box, once its commit was taken, moves on as Tab does.
    void keyPressEvent(QKeyEvent* e) override;

private:
    void calc();
    SysObject& sys_;
    std::function<long(int, const QString&)> print_;
    QString code_;
    bool accountGone_ = false; // the account left the chart while the window was open
    bool committing_ = false;  // a box's commit is saving (and may be showing its message)
    bool refused_ = false;     // the last commit was refused (the box keeps the focus)
    OpeningFigures fig_;
    QString taskId_;
    bool locked_ = false;
};

// Begins the task id and locks the account for it; on a refusal ends the task again, says
// who holds the account and returns false. A lock left by a session that is gone is swept
// by the lock itself.
bool beginWithLock(SysObject& sys, const QString& id, const QString& code, QString& task);
// Shows a window in the main window's work area.
void showInMdi(QWidget* w);
// Says an error of a cashier window (the database's own text when it is one).
void showError(const std::exception& e, QWidget* owner);
// Takes the task and the account's lock for a workbench of code and opens it loaded; null
// (after saying why) when either is refused.
frmYHDZNew* openWorkbench(SysObject& sys, const QString& code, const RecRange& range, bool showTicked);
// Takes the task and the lock for the opening of code and returns the window loaded.
frmYHDZQCNew* openOpening(SysObject& sys, const QString& code);
// Menu launchers 银行对账期初, 银行对账 and 余额调节表.
void OpenYhdzQc();
void OpenYhdz();
void OpenYetjb();
void RegisterBankArea();

} // namespace gl::cashier

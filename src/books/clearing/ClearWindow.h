#pragma once
// The clearing windows (往来两清) of customers, suppliers and persons on the book frame: the
// entries of one account and unit (or department and person) up to a cut-off month with their
// 两清 column (a click or the space bar in it ticks or unticks the entry), the automatic run
// with its progress, stop and result list, the reversal, the check, the balance-table and
// voucher drills, print, preview and output. Their condition dialogs and small dialogs too.
#include "books/clearing/ClearEngine.h"
#include "books/frame/BookWindow.h"
#include "books/frame/CondKit.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QToolBar;

namespace gl::print {
class RTPrn;
}

namespace gl::books::clearing {

// What a condition dialog hands to its window.
struct ClearCond {
    ClearKind kind = ClearKind::Customer;
    QString account;          // pCurCcode / CurCode
    QString unit;             // pCurArAp: the customer or supplier
    QString dept, person;     // CurDept, CurPerson
    int period = 12;          // pPeriod / CurIperiod
    ClearListOptions list;    // iDispLQ, iCombo2listIndex, StrMXXM and the list's restrictions
    ClearRules rules;         // the automatic run's stages and criteria
};

QString clearWindowCaption(ClearKind k);
// Help topic of the clearing window and its check window (condition: of the condition dialog):
// the context number of customers and suppliers, the caption for persons.
QString clearHelpTopic(ClearKind k, bool condition = false);
// Opens the help at a topic.
void clearHelp(const QString& topic);

class ClearWindow : public BookWindow {
    Q_OBJECT
public:
    ClearWindow(std::shared_ptr<SysObject> sys, ClearKind kind, QWidget* parent = nullptr);
    ~ClearWindow() override;
    // The open window of a kind, or null.
    static ClearWindow* openWindow(ClearKind kind);

    ClearKind kind() const { return kind_; }
    const ClearCond& cond() const { return cond_; }
    // Takes the condition and lists its entries.
    void setCond(const ClearCond& c);
    void Load_data();

    // Column of the clearing mark; rows of the grid end with the total row "合计".
    int markColumn() const;
    // The commands, callable without the toolbar.
    void tickRow(int row);
    // The automatic run over every unit of the account, or of every account of the kind;
    // shows the progress (with 停止) and then the result list frmYEKHGDRst / frmZDGDResult.
    void runAuto(bool allAccounts);
    // Reversal from month of type 0 all, 1 automatic, 2 by hand; allAccounts or the window's.
    void runUndo(int month, int type, bool allAccounts);
    void CheckBalance();
    void DrillZZ();
    void DrillPZ();
    void Search();
    // Persons: the digest column kept in view too (锁定) or not.
    void rLock();
    bool digestLocked() const { return lockDigest_; }

    QMap<QString, QString> printHead() const override;
    // Customers and suppliers print, preview and put out through the list's report row.
    void rPrint() override;
    void rPreview() override;
    void rDataOut() override;
    void rHelp() override;
    // Output of the list to a file (asked for when path is empty): the head lines, then the
    // columns shown.
    long dataOut(const QString& path = QString());

    QLabel* LabItem = nullptr;     // the account
    QComboBox* CombItem1 = nullptr; // units of the account, or persons of the department
    QLabel* lblDept0 = nullptr;    // persons: "部门："
    QLabel* lblDept1 = nullptr;    // persons: the department
    QLabel* LblPeriod = nullptr;
    QLabel* lblYe0 = nullptr;      // "余额：" or "余额(" + currency + ")："
    QLabel* lblYe1 = nullptr;      // the balance
    QLabel* lblInfo = nullptr;     // persons: what the window is doing, under the grid

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    // Keeps the print margins (customers and suppliers).
    void closeEvent(QCloseEvent* e) override;
    // F3 查询, F7 calendar, F9 calculator, Ctrl+P print.
    void keyPressEvent(QKeyEvent* e) override;

private:
    // lblInfo shows text (empty: hidden), drawn at once.
    void setInfo(const QString& text);
    void fillUnits();
    void guardedTick(int row);
    void unitChosen();
    // The print heading of the list as shown, then its report row's print.
    void prnSet(int action, const QString& path = QString());
    std::shared_ptr<SysObject> sys_;
    ClearKind kind_;
    ClearCond cond_;
    bool fillingUnits_ = false;
    bool lockDigest_ = false;
};

// Progress of an automatic run: account, unit and stage labels, the bar and 停止.
class ClearProgressDialog : public QDialog {
    Q_OBJECT
public:
    ClearProgressDialog(ClearKind kind, QWidget* parent);
    QLabel *Label3, *Label4, *Label5;
    QProgressBar* prgRun;
    QPushButton* cmdStop;
    bool stopped = false;
    // The run's progress callback: shows done/total, lets events through, false once stopped.
    bool step(int done, int total);

protected:
    void reject() override;
};

// The result list of an automatic run (frmYEKHGDRst, frmZDGDResult).
class ClearResultDialog : public QDialog {
    Q_OBJECT
public:
    ClearResultDialog(ClearKind kind, const ClearRunResult& r, QWidget* parent);
    QTableWidget* MSGrid1;
    QLabel* lblNote;
    QPushButton* Command1;
};

// The reversal's conditions (frmYEKHQL3 customers and suppliers, frmGrUnGD persons): month
// from (Combo1), kind (Combo2) and scope (Combo3); closing it otherwise than by 确定 is 取消.
class ClearUndoDialog : public QDialog {
    Q_OBJECT
public:
    ClearUndoDialog(SysObject& sys, ClearKind kind, QWidget* parent);
    QComboBox *Combo1, *Combo2 = nullptr, *Combo3 = nullptr;
    QPushButton *Command1, *Command2;
    int month() const;
    int type() const;
    bool allAccounts() const;
};

// An unbalanced check (frmYEKHQL4, frmGRWLLQCheck): the sums of the ticked entries, printable.
// Its toolbar: (设置 for persons,) 打印, 预览, 输出, 帮助, 退出.
class ClearCheckDialog : public QDialog {
    Q_OBJECT
public:
    ClearCheckDialog(ClearWindow* w, const Money& debit, const Money& credit, bool foreign);
    // 科目： the account; 客户： / 供应商： the unit, or 部门： the department and 姓名： (Label6)
    // the person.
    QLabel *Label3, *Label4, *Label6 = nullptr;
    QTableWidget* MSGrid1;
    QToolBar* Toolbar1;
    print::RTPrn* RTPrn1;
    // The toolbar's keys: "setup", "print", "preview", "dout", "help", "exit".
    void buttonClick(const QString& key);
    // action 1 print, 2 preview, 3 output (to path when given), 4 PDF to path.
    long PrintCheck(int action, const QString& path = QString());

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    ClearWindow* window_;
};

// Condition of the customer and supplier clearing (FrmYeKHQL1).
class FrmYeKHQL1 : public CondDialog {
    Q_OBJECT
public:
    FrmYeKHQL1(std::shared_ptr<SysObject> sys, ClearKind kind, QWidget* parent = nullptr);
    QList<CondItem> items() const override;
    void applyItems(const QList<CondItem>& items) override;
    // The condition of a window, shown again by its 查询.
    void showCond(const ClearCond& c);

    QComboBox *Combkm, *cboMonth, *cboType;
    QLineEdit *Txtkh, *txtBM, *txtXm, *txtPH;
    QPushButton *ComdCZ, *cmdBMRef, *cmdXmRef, *CmdOK, *CmdCancel;
    QCheckBox *chkLQ, *chkBM, *chkXm, *chkPH, *chkZR, *chkZB, *chkQE;
    QRadioButton *OptDW, *OptBM, *OptXM, *OptYWY;
    QString cItemClass;
    QString Bm_Code, Bm_Name, Xm_code, Xm_Name; // what Enter resolved in the two boxes
    // The window the OK filled (null before).
    ClearWindow* window() const { return window_; }

protected:
    // Enter in the department and project boxes resolves the text at once; F1 the help.
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void accountChosen();
    void sameItemClicked(QCheckBox* box);
    // The department or project box resolved to its code; false (with the message, the focus
    // back in the box) when nothing matches. An empty box empties both.
    bool resolveBox(QLineEdit* box);
    void cmdOK_Click();
    ClearKind kind_;
    ClearWindow* window_ = nullptr;
};

// Condition of the personal clearing (frmGRWLLQTJ).
class frmGRWLLQTJ : public CondDialog {
    Q_OBJECT
public:
    explicit frmGRWLLQTJ(std::shared_ptr<SysObject> sys, QWidget* parent = nullptr);
    QList<CondItem> items() const override;
    void applyItems(const QList<CondItem>& items) override;
    void showCond(const ClearCond& c);

    QComboBox *cboKM, *cboMonth;
    QLineEdit *txtBm, *txtPerson;
    QPushButton *cmdBm, *cmdPerson, *cmdOK, *cmdCancel;
    QCheckBox* chkLQ;
    ClearWindow* window() const { return window_; }

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void cmdOK_Click();
    ClearWindow* window_ = nullptr;
};

// Opens the condition dialog of a kind (its task begun by the caller) modally; a window it
// opens ends the task when it closes, a dialog cancelled without a window ends it at once.
void OpenClearCond(ClearKind kind, const QString& taskId);

using ClearLauncherSetter = std::function<void(const QString& functionId, std::function<void(const QString&)> fn)>;
// The launchers GL1603 and GL1703 and the personal clearing's drill target.
void RegisterClearingArea(const ClearLauncherSetter& setLauncher);

} // namespace gl::books::clearing

#pragma once
// Windows of the customer and supplier books: the condition dialog of a kind ("DWZZMXTJ" +
// kind) and the book window ("DWZZMX" + kind) on the book frame, with the drills balance ->
// detail -> voucher and back.
#include "books/current/WlEngine.h"
#include "books/current/WlLists.h"
#include "books/frame/BookWindow.h"
#include "books/frame/CondKit.h"
#include "books/frame/DigestDisp.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QRadioButton;
class QLineEdit;
class QPushButton;

namespace gl::books::current {

class WlCondDialog : public CondDialog {
    Q_OBJECT
public:
    WlCondDialog(std::shared_ptr<SysObject> sys, int kind, QWidget* parent = nullptr);
    int kind() const { return kind_; }
    // The condition of the controls; "" or the message that refuses it.
    WlCond condition(QString* refusal = nullptr) const;
    void setCondition(const WlCond& c);
    QList<CondItem> items() const override;
    void applyItems(const QList<CondItem>& items) override;
    // OK: checks the condition and the operator's rights, then accepts.
    void cmdOk_Click();

    QComboBox* cboKm = nullptr;       // Combkm: account ("全部" first)
    QLineEdit* txtUnitFrom = nullptr; // TxtItem2, TxtItem3: unit range (code, abbreviation or name)
    QLineEdit* txtUnitTo = nullptr;   // (three-column kinds: TxtItem3, the "to" end of TxtItem)
    // TxtItem: department (the range's "from") / salesperson / class / district of the view;
    // the three-column and multi-column kinds: the unit (three-column: the range's "from").
    QLineEdit* txtItem = nullptr;
    QLineEdit* txtItem1 = nullptr;    // TxtItem1: department views, the range's "to"
    // Lookup buttons of TxtItem .. TxtItem3 (F2 in a box presses its button).
    QPushButton* ComdCZ = nullptr;
    QPushButton* ComdCZ1 = nullptr;
    QPushButton* ComdCZ2 = nullptr;
    QPushButton* ComdCZ3 = nullptr;
    QComboBox* cboItemClass = nullptr; // CombXM: project kinds
    // Project views: 项目范围 opens the project range (from, to) of the class.
    QPushButton* ComdXM = nullptr;
    QWidget* XmCombos1 = nullptr;
    QLineEdit* txtXmFrom = nullptr;
    QLineEdit* txtXmTo = nullptr;
    // By-unit views: 科目范围 opens the list of last-grade accounts; the ticked ones are queried.
    QPushButton* Comdkm = nullptr;
    QGroupBox* Frame4 = nullptr;
    QListWidget* CtlSelList1 = nullptr;
    // 明细对象: what the rows under each group show; department and project views: whether
    // the unit (OptKH) or the view's item (OptCXXM) groups the book.
    QComboBox* CombItem1 = nullptr;
    QRadioButton* OptKH = nullptr;
    QRadioButton* OptCXXM = nullptr;
    QComboBox* cboMonth1 = nullptr;
    QComboBox* cboMonth2 = nullptr;
    QCheckBox* chkInclude = nullptr;
    QCheckBox* chkMx = nullptr;       // balance tables: detail rows
    QCheckBox* chkXYED = nullptr;     // balance tables: 显示信用额度
    QRadioButton* OptJe = nullptr;    // multi-column kinds: 金额分析
    QRadioButton* OptYe = nullptr;    // and 余额分析 (chosen at first)
    QLineEdit* txtYE1 = nullptr;
    QLineEdit* txtYE2 = nullptr;
    QComboBox* cboDir = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    // The code a box names (full-width forms folded; a code, an abbreviation or a name), "" for none.
    QString boxCode(const QLineEdit* box, WlRole role) const;
    // The project classes of the chosen account into CombXM (project books); tell: an account
    // whose class is missing says so.
    void fillProjectClasses(bool tell);
    // False after asking about a box whose text names nothing (No closes the dialog).
    bool itemsKnown();
    // The operator's rights on the accounts, departments, units, class and salesperson the
    // condition names; false with the refusal's prompt.
    bool rightsOk(const WlCond& c, QString& prompt) const;
    int kind_;
};

class WlBookWindow : public BookWindow {
    Q_OBJECT
public:
    // What an opener hands over with a condition: the item combo's entries (none: the combo
    // hidden), whether the account is the opener's (no account combo), and the item label's
    // caption where the department views name their range in it.
    struct HandOver {
        QStringList units;
        bool accountHidden = false;
        QString caption;
    };
    // units, drill: the unit list its opener hands over (see handUnits).
    WlBookWindow(std::shared_ptr<SysObject> sys, const WlCond& c, QWidget* parent = nullptr, const QStringList& units = {},
                 bool drill = false);
    WlBookWindow(std::shared_ptr<SysObject> sys, const WlCond& c, QWidget* parent, const HandOver& h);
    const WlCond& cond() const { return cond_; }
    // Shows a condition; the unit list stays the one handed over, or follows the condition.
    void setCond(const WlCond& c);
    // Balance tables and the multi-column book: the entries the item combo offers (units "code  name"; salesperson,
    // class and district views "全部" first), as the opener hands them over: the menu the
    // condition's list (wlConditionUnits), a drill its own list (drill: the account is then the
    // drill's and the account combo is hidden). The table shows the condition's item, else the
    // first of the list; no list, no combo. Takes effect with the next setCond.
    void handUnits(const QStringList& units, bool drill);
    void handOver(const HandOver& h);
    // What this window hands to the book it drills into (its combo's entries, account combo
    // and item label as shown).
    HandOver handing() const;
    int kind() const { return cond_.kind; }
    bool isBalance() const { return isBalanceKind(cond_.kind); }

    // Balance table: the row's detail ledger; detail ledger: the row's voucher.
    void rDrill();
    // Detail ledger: its balance table (总账), after the rights of the account and item shown.
    void rBalance();
    // The condition dialog again.
    void rQuery();
    // Balance tables: 详细 (the detail rows on and off, the book computed again) and 累计 (the
    // cumulative columns on and off, nothing computed); both keep their button pressed while on.
    void rXX();
    void rLJ();
    bool cumulativeShown() const;
    // Detail ledgers: the digest options (摘要选项), then the book again.
    void rDigestOpt();
    // Help on the book's topic.
    void rHelp() override;
    // Print, preview and output through the book's report row (PrintCusVenBook).
    void rSetup() override; // the page set-up of the report row
    void rPrint() override;
    void rPreview() override;
    void rDataOut() override;
    // Report row of the book: balance tables 15 (three-column) and 3; detail ledgers 16
    // (three-column), 17 (multi-column) and 4.
    int reportNumber() const;
    // The print heading (gPrnCaption) of the book as shown.
    void fillPrnCaption() const;
    // The print head names the account of the account combo (Km) and the item of the item
    // combo (Bm); the department books the department and unit range their label names.
    QMap<QString, QString> printHead() const override;
    const clsDigestDisp& digestOptions() const { return m_objDigest; }
    QComboBox* cboAccount = nullptr;
    // The unit (salesperson, class, district) shown; choosing another shows its rows after the
    // rights the choice needs, "全部" those of every salesperson (class, district) of the
    // condition. A detail ledger refused the choice shows no rows until the next load.
    QLabel* LabItem1 = nullptr;
    QComboBox* CombItem1 = nullptr;
    // Every book but the three-column balance table: "月份：" (detail ledgers "月份:") and the
    // condition's months.
    QLabel* LabPeriod = nullptr;
    QLabel* LblPeriod = nullptr;

protected:
    void closeEvent(QCloseEvent* e) override;
    // F3 the condition dialog again, Ctrl+P print, F7 the calendar, F9 the calculator.
    void keyPressEvent(QKeyEvent* e) override;
    // The multi-column book's 总账 stays disabled.
    void onPageShown() override;
    void showEvent(QShowEvent* e) override;
    // The department balance table repeats its code and name columns on every page across all
    // together, or none of them.
    BookPrintJob pageJob() const override;

private:
    // The pressed state of 详细, 累计 and 小计 (小计 only with the detail rows).
    void markToggles();
    void fillAccounts();
    // The page styles of the account shown: all four in the by-unit books and without an account
    // combo (the three-column table then 金额式 alone); 金额式 alone for "全部"; else the styles
    // the account's units and currency allow.
    void accountStyles();
    // The book of a kind drilled into takes this one's page style where its list holds it.
    void handStyle(int kind) const;
    // False, after the refusal, when the account combo is shown with an empty text.
    bool accountGiven() const;
    // The unit combo for a condition; the unit it chooses goes into c.
    void fillUnits(WlCond& c);
    void unitChosen();
    // The rights of the account and item chosen; false after showing the refusal.
    bool itemReadable(const WlCond& c, const QString& itemText);
    // Detail ledgers, another account chosen: its rights, then those of the class or
    // salesperson(s) of the item combo; false after showing the refusal.
    bool accountReadable(const WlCond& c);
    bool itemRightsOk(const WlCond& c, const QString& itemText, bool admin, QString& prompt) const;
    bool accountsRightsOk(const WlCond& c, bool admin, QString& prompt) const;
    bool adminLogin() const;
    // A refused choice: the grid shows no rows (the source is kept for the next load).
    void showNoRows();
    void attachDigest(BookSource* src);
    void loadCond(const WlCond& c);
    void showPeriod();
    void prnSet(int action);
    std::shared_ptr<SysObject> sys_;
    WlCond cond_;
    bool filling_ = false;
    bool fillingUnits_ = false;
    QLabel* labAccount_ = nullptr;
    QStringList handedUnits_;
    bool drillUnits_ = false;
    QString handedCaption_;
    std::shared_ptr<BookSource> bookSource_; // the book's source, also while a refusal shows no rows
    bool noRows_ = false;
    clsDigestDisp m_objDigest;
};

// The open book window of a kind, or null.
WlBookWindow* openWlWindow(int kind);
// Opens (or reuses) the book window of a condition and shows it; false when refused.
// beginTask: the task of the kind must still be begun (drills); it is refused with the task
// check's message. units: the unit list for the unit combo (WlBookWindow::handUnits; a drill's
// list when beginTask).
bool showWlBook(const WlCond& c, bool beginTask, const QStringList& units = {});
// The same with what an opening book window hands over (WlBookWindow::handOver).
bool showWlBook(const WlCond& c, bool beginTask, const WlBookWindow::HandOver& h);
// The menu entry of a kind: task, condition dialog, book.
void runWlKind(int kind);

} // namespace gl::books::current

#pragma once
// Windows and condition dialogs of the personal books: four balance tables (frmGrKmYe,
// frmGrBmYe, frmGrGrYe, frmGrSlYe) and four detail ledgers (frmGrkmmx, frmGrBmmx, frmGrGrmx,
// frmGrmx) on the book frame, drills balance <-> detail -> voucher, and their dialogs with
// saved conditions. One class serves the eight windows; its object name is the window's.
#include "books/frame/BookRefPicker.h"
#include "books/frame/BookWindow.h"
#include "books/frame/CondKit.h"
#include "books/frame/DigestDisp.h"
#include "platform/db/Money.h"

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace gl::books::personal {

// Query state of a personal book window.
struct GrState {
    QString style = QStringLiteral("金额式"); // CurrentBookType
    bool isVouch = false;                     // include unposted vouchers
    int startMon = 1, endMon = 12;
    QString km, bm, person;                   // StartKm, StartBm, StartPerson
    std::optional<Money> startYe, endYe;      // closing-balance range of the rows shown
    int yeDirect = 0;                         // 0 both, 1 debit balances, 2 credit balances
    bool debitFirst = false;                  // detail: debit lines before credit lines
};

// The eight books: detail false = balance table, kind 1..4 as GrKind.
QString GrFunctionId(bool detail, int kind);   // "GL100101" ... "GL100204"
QString GrWindowName(bool detail, int kind);   // "frmGrKmYe" ...
QString GrWindowCaption(bool detail, int kind);
QString GrCondName(bool detail, int kind);     // "frmGrKmYeCond" ...
QString GrCondKey(bool detail, int kind);      // "GYK" ...

class GrSource;
struct GrFindKey;

class frmGrBook : public BookWindow {
    Q_OBJECT
public:
    frmGrBook(std::shared_ptr<SysObject> sys, bool detail, int kind, QWidget* parent = nullptr);
    ~frmGrBook() override;

    const bool detail;
    const int kind;
    GrState state;

    BookRefPicker* cboBm = nullptr;     // department
    BookRefPicker* cboPerson = nullptr; // person of the department shown
    QLabel* lblDate = nullptr;      // "月份：" + months

    // Takes a new state and shows its rows.
    void query(const GrState& s);
    // Rows shown.
    const QVector<BookRow>& rows() const { return currentPage().rows; }

    void rSearch();
    void rRestore();
    void rDrillMXZ(); // balance -> detail ledger
    void rDrillZZ();  // detail -> balance table
    void rDrillPZ();  // detail line -> voucher
    void rView2();    // balance tables: the cumulative columns shown or hidden
    void rCode();     // person books: the other language's account name (F8)
    // Three-column ledger (锁定): the columns through 摘要 stay in view while the button is down.
    void rLock();
    bool digestLocked() const { return lockDigest_; }
    void rDigestOpt(); // detail ledgers: the digest options of the book (摘要)
    // 定位: the books by account and by department ask for a department and person (or a
    // person), the person's books for an account, and go to its first row; the others find
    // as every book does.
    void rFind() override;
    // Goes to the first row holding the codes (department, person; "" any); false with
    // "没有符合条件的记录！" when none does.
    bool findCodes(const QString& dept, const QString& person);
    // The person's books: the first row of the account (its code exactly), as findCodes.
    bool findAccount(const QString& code);
    // The detail ledger's digest options (its book name as the options keep it).
    clsDigestDisp& digestDisp() { return digest_; }
    bool cumulativeShown() const { return showSum_; }
    QMap<QString, QString> printHead() const override;
    // The print's book key ("GrYebKm" ... "GrMxzGr"): the head carries 部门 and 个人 apart.
    QString printBookKey() const;
    BookPrintJob pageJob() const override;

    // The open window of a book, if any.
    static frmGrBook* openWindow(bool detail, int kind);

protected:
    void onPageShown() override;
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    // The department and person boxes show the state's; their lists are what the operator may read.
    void fillSelectors();
    QVector<RefPickRow> deptRows();
    QVector<RefPickRow> personRows(const QString& dept);
    // The user picked a department (its first person with it) or a person.
    void deptPicked(const QString& bm);
    void personPicked(const QString& person);
    // Shows the page of the state's account (the one page of a person's book).
    void showAccount();
    bool checkRights(bool account, bool dept, bool person);
    bool goToRow(const QList<GrFindKey>& keys);
    std::shared_ptr<GrSource> src_;
    clsDigestDisp digest_;
    QString styleAccount_; // account whose own page style the detail ledger last took
    bool showSum_ = false;
    bool sumFromWidths_ = false; // 累计 has been set from the kept widths
    bool lockDigest_ = false;
    // The pressed state of 锁定 and 累计 on the toolbar.
    void markLock();
    void markCumulative();
    friend class GrSource;
};

// The toolbar of the personal multi-column ledger.
QList<BookTool> GrDlmxTools();

// Opens (or reuses) the window of a book with a state and shows it, without the dialog; the
// task of a new window is begun here. Null when the task is refused.
frmGrBook* ShowGrBook(bool detail, int kind, const GrState& s);

class GrCond : public BookCondDialog<frmGrBook> {
    Q_OBJECT
public:
    GrCond(std::shared_ptr<SysObject> sys, bool detail, int kind, frmGrBook* window, QWidget* parent = nullptr);

    const bool detail;
    const int kind;

    QComboBox* cboKM = nullptr;
    QLineEdit* txtDept = nullptr;   // txtBm in the department books
    QLineEdit* txtPerson = nullptr;
    QComboBox* cboMonthStart = nullptr;
    QComboBox* cboMonthEnd = nullptr;
    QCheckBox* chkInclude = nullptr;
    QCheckBox* Check1 = nullptr;    // debit first (detail ledgers)
    QLineEdit* txtYeStart = nullptr;
    QLineEdit* txtYeEnd = nullptr;
    QRadioButton* optJie = nullptr;
    QRadioButton* optDai = nullptr;
    QRadioButton* optBoth = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;

    // The state the dialog shows (from a window's state for a new query).
    void setState(const GrState& s);
    // Checks the entries; false with the message shown and the focus on the faulty box.
    bool condition(GrState& out);
    void cmdOk_Click();

    QList<CondItem> items() const override;
    void applyItems(const QList<CondItem>& items) override;
    bool checkBeforeSaving() override;

private:
    // "科目(…)无发生，请重新选择！" and its variants when the condition has no entries.
    bool checkEntries(const GrState& s);
    bool hasAccount() const { return kind != 3; }
    bool hasDept() const { return kind != 1; }
    bool hasPerson() const { return kind == 3 || kind == 4; }
    bool hasMonths() const { return detail || kind != 4; }
    bool hasRange() const { return !detail && kind != 4; }
};

// What the department and person boxes are checked for: the 确认 of a dialog, or its 增加 and
// 保存 ("…，不能保存或增加！").
struct GrEntryUse {
    bool save = false;
    bool multiColumn = false;       // the multi-column ledger's texts for a missing person
    bool personFocusOnDept = false; // a person of another department puts the focus on the department box
};
// The department and person boxes of a condition (either may be null): codes, the boxes
// showing the names; false with "部门非法！", "个人不属于该部门！" ... shown and the focus on the box.
// With a person box the department is optional: a person typed alone brings the person's
// department into the department box. A department alone must be of the last level.
bool GrReadDeptPerson(SysObject& sys, QLineEdit* dept, QLineEdit* person, QString& bm, QString& personCode,
                      const GrEntryUse& use = {});
// The month the user picks in either list pulls the other along so that the range stays in order.
void GrPullMonths(QComboBox* start, QComboBox* end);
// The persons of a department the operator may read, for a person box: code, then code and
// name (by name when the set sorts persons by name).
QVector<RefPickRow> GrPersonRows(SysObject& sys, const QString& dept);
// The operator's rights on an account, department and person (empty: not checked); false
// with the prompt of the first refused.
bool GrCheckRights(SysObject& sys, const QString& km, const QString& bm, const QString& person, QString& prompt);

// Menu entry of a book: "目前尚无任何明细账数据！" without voucher lines (detail ledgers),
// "无个人往来科目，不能查询个人明细账！" without personal accounts, else the dialog, modal.
void OpenGrBook(bool detail, int kind);

} // namespace gl::books::personal

#pragma once
// The multi-column ledger engine (多栏账): the analysis columns of a ledger, the grid layout
// shared by the windows, print and export, and the computation that spreads the voucher
// lines of an account over those columns with openings, 本月合计 and 本年累计 rows and the
// running balance. No widget here: windows, print and tests read the same rows.
//
// Order of use: LoadDlzCols fills the columns, SetDlzGridHead lays out the grid (and writes
// the grid positions into the columns), then one of the computations returns the rows.
#include "books/frame/BookModel.h"
#include "books/frame/BookRun.h"
#include "platform/db/Money.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>

class QComboBox;
class QWidget;

namespace gl {
class DataAuth;
class SysObject;
}

namespace gl::books {
class clsDigestDisp;
}

namespace gl::books::multicol {

// Kinds of multi-column ledger. 1-5 are the grid kinds of the layout; 6 and 7 take their
// columns from the sub-accounts with customer or supplier accounting.
enum DlzKind : int {
    dlzUser = 1,         // user-defined (a GL_bmulti definition)
    dlzDept = 2,         // department
    dlzItem = 3,         // project (also the columns of the project-category ledger)
    dlzPerson = 4,       // person
    dlzItemCategory = 5, // project category: every item of a category, one section each
    dlzCus = 6,          // customer
    dlzVen = 7,          // supplier
};

// One analysis column.
struct DlzCol {
    QString sCode;     // account code, used as a code prefix
    QString sName;     // caption
    int lAmtCol = 0;   // grid column of the amount (set by SetDlzGridHead)
    int lQtyCol = 0;   // layout A: quantity (lAmtCol - 2)
    int lFcCol = 0;    // layout A: foreign amount (lAmtCol - 1)
    bool bFront = false; // analysis columns in front (layout A); only element 0 decides
    bool bDebit = true;  // direction of the column: 借 / 贷
    int bytKind = 0;     // 1 after, debit analysis; 2 after, credit; 3 in front with balance; 4 in front without
    bool bSingle = false; // 金额分析 (one-sided); false: 余额分析 (lines of the other side subtract)
    int bytIsF = 0;       // 0 amount, 1 quantity+amount, 2 foreign+amount, 3 quantity+foreign+amount
    bool bHasSub = false; // its code is a proper prefix of another column's (set by MarkDlzHasSub)
};
using DlzCols = QVector<DlzCol>;

// A ledger as the computation reads it.
struct DlzDef {
    int kind = dlzUser;
    QString account; // the ledger's account (kind 1: GL_bmulti.ccode of the definition)
    QString name;    // kind 1: the definition's name (GL_bmulti.cname)
    DlzCols cols;    // from LoadDlzCols; positions from SetDlzGridHead
    bool layoutA() const { return !cols.isEmpty() && cols.first().bFront; }
    bool oneSided() const { return !cols.isEmpty() && cols.first().bSingle; }
};

// The condition of one run.
struct DlzCond {
    int fromPeriod = 1; // 1..12; the person ledger also takes 0 (opening items of period 0)
    int toPeriod = 12;
    bool includeUnposted = false; // unposted lines too: "*" before the digest, marked rows
    bool merged = false;          // 合并显示: one row per voucher (user-defined ledgers)
    QString deptCode;   // kinds 2 and 4; kind 3 optionally (prefix for kind 2 and 3)
    QString personCode; // kind 4
    QString itemClass;  // kinds 3 and 5: project class
    QString itemCode;   // kind 3: project item
    QString category;   // kind 5: project category (its items and those of its subcategories)
    QString cusCode;    // kind 6
    QString venCode;    // kind 7
    // The digest display of the book (items appended to the digest); null: the engine's own
    // tail of settlement, bill number and date, business name and the account's user items.
    const clsDigestDisp* digest = nullptr;
    // Rows for the screen: unposted rows get the mark colour, others white. Off for print.
    bool screen = true;
    // Consecutive lines with equal voucher, digest and items share one row (off: one row
    // per line, as the customer and supplier ledgers show them).
    bool mergeEqualLines = true;
    // Progress texts of the run (the window's info label); "" when the run is over.
    std::function<void(const QString& text)> info;
};

// Export description of one grid column (type 10 text / 7 number; show = width in
// characters, 0 = left out; text = caption).
struct DlzExportCol {
    int type = 10;
    int show = 0;
    QString text;
};

// A merged cell of the two header rows: row 0 spanning columns, or rows 0-1 of one column.
struct DlzHeadSpan {
    int row1 = 0, col1 = 0, row2 = 0, col2 = 0;
    QString text;
};

// The grid layout of one ledger (two header rows, then the body).
struct DlzGridHead {
    int kind = dlzUser;
    bool layoutA = false;
    BookLayout layout;                // columns: group = header row 0, caption = header row 1
    QStringList row0, row1;           // header texts per grid column
    QVector<DlzHeadSpan> spans;       // merged header cells
    int debitCol = 0, creditCol = 0, dirCol = 0, balCol = 0; // 0: none in this layout
    QVector<int> zeroCols;            // every column of width 0, ascending (gaDlzFixedCols)
    QVector<DlzExportCol> exportCols; // one per grid column
    QString widthsFunctionId;         // saved widths: function and key
    int widthsKey = 3;
    bool savedWidths = false;         // a saved width layout was applied
    int cols() const { return layout.count(); }
};

// ---- Analysis columns ----

// Loads the analysis columns of a ledger. Kind 1: the rows of the definition (account,
// ledgerName) in GL_bmulti; kinds 2-7: the sub-accounts one grade below the account that keep
// department (2), project (3, 5), person (4), customer (6) or supplier (7) accounting, each
// with the account's balance direction and oneSided (金额分析) as given. False when none was
// found; cols then holds one empty element.
bool LoadDlzCols(SysObject& sys, int kind, const QString& account, DlzCols& cols, bool oneSided = true,
                 const QString& ledgerName = {});
// The last-grade accounts under the columns' codes, in column order (not de-duplicated);
// at least one element (an empty code when no column has a leaf account).
QStringList GetDlzLeafCodes(SysObject& sys, const DlzCols& cols);
// The same for a list of codes (the items of the comprehensive multi-column ledger).
QStringList GetDlzLeafCodes(SysObject& sys, const QStringList& codes);
// The column of a voucher line's account: longest code prefix over the grade lengths
// (cumulative, from SysObject::GradeLen); among equal codes the first, passing over a
// one-sided column of the other side. False when none.
bool FindDlzCol(const DlzCols& cols, const QList<int>& gradeLens, const QString& code, bool isDebitLine,
                int& colIndex, int& amtCol);
// Marks the columns that contain other columns (bHasSub) of a user-defined ledger.
void MarkDlzHasSub(DlzCols& cols);
// The inner marking step: flags of each list computed within the list, then the columns
// whose code equals a flagged entry get bHasSub.
void MarkDlzSubCols(DlzCols& cols, bool hasDebitList, bool hasCreditList, const QStringList& debitCodes,
                    const QStringList& creditCodes, QVector<bool>& debitFlags, QVector<bool>& creditFlags);
// "" for a null or invalid value, else "YYYY.MM.DD".
QString FormatDlzDate(const QVariant& value);

// The statement asking whether a line of some accounts (codes placeholders, then the first
// and last period) lacks a date, type sequence, number or line number; an index of such
// lines answers it without reading the accounts' lines.
QString DlzNoKeyLinesSql(int codes);

// ---- Grid layout ----

// Lays out the grid of a ledger of the given grid kind (1-5; 6 and 7 lay out as 4, with a date column) from the
// columns, and writes each column's grid positions. defCode: kind 1, the definition's
// account (key of the saved widths).
DlzGridHead SetDlzGridHead(SysObject& sys, int kind, DlzCols& cols, const QString& defCode = {});

// 转换 of a user-defined ledger: the lower captions of the analysis columns' grid columns
// (amount; quantity + "数量", foreign + "外币" where laid out), as the accounts' codes when the
// first column's amount caption in shown is not its code, else as the columns' names.
QMap<int, QString> DlzCodeNameCaptions(const DlzCols& cols, const BookLayout& shown);

// ---- Computation ----

// An item of the project-category ledger.
struct DlzItem {
    QString code, name;
};

// Reads a ledger a batch of rows at a time: the opening row, one row per group of equal
// consecutive lines (or per voucher when merged), the month-end rows of every month with
// lines, the running balance and its direction. Kind 5 gives every item of the category in
// turn and a closing 合计 row. Throws DbError on database failures.
class DlzRun : public BookRun {
public:
    DlzRun(SysObject& sys, const DlzDef& def, const DlzGridHead& head, const DlzCond& cond);
    ~DlzRun() override;
    DlzRun(const DlzRun&) = delete;
    DlzRun& operator=(const DlzRun&) = delete;
    // Appends at most n rows; false once the book is complete.
    bool fetch(QVector<BookRow>& out, int n);
    // The same, seeing a stop between lines. The opening row comes before any stop, also one
    // requested before the run began. False once the book is complete or stopped.
    bool fetch(QVector<BookRow>& out, int n, BookStop& stop) override;
    bool done() const;
    bool stopped() const;
    bool complete() const override { return done() && !stopped(); }
    qint64 linesRead() const override;
    // Kind 5: runs these items instead of those of the condition's category (before the
    // first fetch).

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

// Rows hold their cells up to the last filled one; BookRow::cell() reads the others as empty.
// BookRow::kind tells the row (Line, Opening, MonthTotal, YearTotal, Total). Row keys: "iperiod", "csign",
// "ino_id", "ccode", "posted" (line rows), "year" (the voucher date's year of a line row,
// empty elsewhere), "citem_id" (kind 5). Unposted line rows have backColor 0xEEEED6 on
// screen, other rows 0xFFFFFF.

// The whole ledger (merged or not by cond.merged); a stopped run returns the rows so far.
// A project-category definition gives each item of cond.category as a section, and the 合计 row.
BookPage ShowDlzData(SysObject& sys, const DlzDef& def, const DlzGridHead& head, const DlzCond& cond, BookStop& stop);
// The merged display: one row per voucher (as ShowDlzData with cond.merged set).
BookPage ShowDlzDataMerged(SysObject& sys, const DlzDef& def, const DlzGridHead& head, const DlzCond& cond,
                           BookStop& stop);

// Project-category ledger.
// "code name" of every category of a project class (class "ch": the inventory classes).
QStringList XmClassItems(SysObject& sys, const QString& itemClass);
void FillXmClassCombo(SysObject& sys, const QString& itemClass, QComboBox* combo);
// The items of a category and of its subcategories, in code order.
QVector<DlzItem> DlzCategoryItems(SysObject& sys, const QString& itemClass, const QString& category);

// ---- Record-level rights of the auxiliary ledgers' selectors ----

// Rights apply when the auxiliary-rights option is on and the operator is not the account-set
// supervisor. Each check answers "" when the operator may read what it names (rights off, the
// archive not under rights, or granted), else the prompt refusing it.
class DlzAuxRights {
public:
    explicit DlzAuxRights(SysObject& sys);
    ~DlzAuxRights();
    bool applies() const { return applies_; }
    // Departments (projects) are under rights for this operator.
    bool deptControlled();
    bool itemControlled();
    // One project item of the class: "此操作员无项目：" + its name + "的权限".
    QString item(const QString& itemClass, const QString& code);
    // A department with its subordinates ("" every department), the first refused named.
    QString dept(const QString& code);
    // The departments of a picking list whose first entry stands for all departments.
    QString listedDepts(const QStringList& entries);
    // The items of the categories whose name begins with name (none for "" or the inventory).
    QString category(const QString& itemClass, const QString& name);

private:
    SysObject& sys_;
    bool applies_ = false;
    std::unique_ptr<DataAuth> auth_;
};

// ---- Book source for the frame ----

// One page: the ledger of the definition and condition. Rows are handed to onBatch while
// they are read so the first screen shows early.
class DlzSource : public BookSource {
public:
    DlzSource(std::shared_ptr<SysObject> sys, DlzDef def, DlzCond cond);
    BookLayout layout(PageStyle style) const override;
    QVector<BookPageRef> pages() override;
    BookPage page(const BookPageRef& ref, PageStyle style, BookStop& stop) override;
    const DlzGridHead& head() const { return head_; }
    const DlzDef& def() const { return def_; }
    const DlzCond& cond() const { return cond_; }
    void setCond(const DlzCond& c) { cond_ = c; }
    int rowsEachBatch = 60;
    std::function<void(const QVector<BookRow>& rowsSoFar)> onBatch;

private:
    std::shared_ptr<SysObject> sys_;
    DlzDef def_;
    DlzCond cond_;
    DlzGridHead head_;
};

// ---- Selection lists ----

// Names of the user-defined ledgers (one per name and account, in account order), or with
// comprehensive of the comprehensive ledgers (GL_bmultiGroup).
QStringList DlzNames(SysObject& sys, bool comprehensive = false);
// Fills the combo and selects the first; with no name the combo is left as it is.
void FillDlzNameCombo(SysObject& sys, QComboBox* combo, bool comprehensive = false);
// The distinct parent accounts ("code name") of "code name" account items, in their order.
QStringList ParentKmItems(SysObject& sys, const QStringList& sourceItems);
// Fills target with the parents of source's items and selects the first.
void FillParentKmCombo(SysObject& sys, QComboBox* source, QComboBox* target);

// ---- Menu entry ----

// The list window of user-defined ledgers (frmdlz), registered by the definitions area. It
// ends the task "GL0310" ("GF0310" in group mode) when it closes.
void setDlzListWindow(std::function<void(QWidget* parent)> show);
bool hasDlzListWindow();
// 多栏账: when no window "多栏账" is loaded, begins the task and shows the list window; a
// loaded one is shown again without a second check.
void ShowDlzList(QWidget* parent = nullptr);
// Registers the menu entry (GL030901).
void RegisterMultiColArea();

} // namespace gl::books::multicol

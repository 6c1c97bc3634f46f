/*
 * Lists the entries of one account and partner and lets the user tick them off against each other,
 * for customers, suppliers and persons alike. A condition reaches the window through setCond,
 * which fills the partner box and then has Load_data build a fresh ClearSource; its page() queries
 * the entries and leaves the balance text that Load_data shows. Single ticks, the automatic run
 * and the reversal write through the clearing engine first, and the screen is refreshed
 * afterwards. The balance check adds up the marked rows held by the grid and hands both sums to
 * its own dialog. Launchers at the end bring up an open window or start with the condition dialog,
 * and they begin and end the task around it.
 */
#include "books/clearing/ClearWindow.h"

#include "books/current/WlBookPrint.h"
#include "books/current/WlCusVenPrint.h"
#include "books/current/WlEngine.h"
#include "books/frame/BookDrill.h"
#include "books/frame/BookGrid.h"
#include "books/frame/BookPrintOut.h"
#include "books/frame/BookRowText.h"
#include "books/frame/BookServices.h"
#include "books/frame/BookUtil.h"
#include "books/personal/GrBooks.h"
#include "books/personal/GrEngine.h"
#include "books/personal/PersonalArea.h"
#include "common/ArchiveLookup.h"
#include "common/DataRights.h"
#include "common/Refer.h"
#include "common/widgets/BoxLookups.h"
#include "glshared/BookPrint.h"
#include "glshared/PrintError.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "platform/print/RTPrn.h"
#include "platform/session/DataAuth.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/ToolTable.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QAction>
#include <QPushButton>
#include <QToolBar>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <array>

namespace gl::books::clearing {

namespace {

constexpr int kClearMarkColor = 0xEEEED6; // glMarkColor RGB(238, 238, 214)
// These are Qt alignment bits: 0x0002 right, 0x0004 horizontally centred, 0x0080 vertically
// centred. The 0x81 used for the text columns is left plus vertically centred in the same scheme.
constexpr int kClearAlignRight = 0x0002 | 0x0080;
constexpr int kClearAlignCenter = 0x0004 | 0x0080;
// Loading the margins, saving them and printing the list must all pass this same number, or
// margins saved on closing would not be the ones read when the window opens again.
constexpr int kClearMarginReport = 22; // the print row of the customer/supplier clearing list

void clearInfoBox(const QString& text) { ui::MsgBox(text, ui::vbInformation, QStringLiteral("提示信息")); }

// A zero amount gives an empty cell, so an entry with just a debit leaves its credit column blank
// instead of showing a zero. Totals go through here too, so a zero total is blank as well.
QString clearAmount(const Money& m) { return m == Money() ? QString() : m.toString(2, true); }

// The toolbar of a list, left to right: the customer and supplier list's and the persons'.
QList<BookTool> clearTools(bool person)
{
    // 锁定 stays down while the digest column is kept in view.
    static const BookToolButton buttons[] = {
        {"设置", "rSetup", nullptr, 263},     {"打印", "rPrint", nullptr, 141},    {"预览", "rPreview", nullptr, 140},
        {"输出", "rDataOut", nullptr, 235},   {"自动", "rAutoCheck", nullptr, 205}, {"勾对", "rAutoCheck", nullptr, 205},
        {"取消", "rUndoCheck", nullptr, 175}, {"检查", "rCheck", nullptr, 109},    {"查询", "rSearch", nullptr, 122},
        {"锁定", "rLock", nullptr, 250, true}, {"总账", "rDrillZZ", nullptr, 249}, {"凭证", "rDrillPZ", nullptr, 237},
        {"帮助", "rHelp", nullptr, 125},      {"退出", "rExit", nullptr, 118},
    };
    // The row strings pick buttons by caption, so each word must match an entry of the table above
    // letter for letter. 自动 and 勾对 both run rAutoCheck; the captions differ so that each kind's
    // row can name its own. 设置, 锁定 and 勾对 stand just in the persons' row, which matches the
    // commands the window's constructor keeps for that kind.
    return bookToolRow(person ? QStringLiteral("设置 打印 预览 输出 | 勾对 取消 | 查询 | 锁定 | 检查 | 总账 凭证 | 帮助 退出")
                              : QStringLiteral("打印 预览 输出 | 自动 取消 | 检查 | 查询 总账 凭证 | 帮助 退出"),
                       buttons);
}

// Examples: mark 0 gives an empty cell, 5 gives ○, 12 still gives ○ and 13 gives Y. CheckBalance
// takes an empty cell as "not ticked", so every mark other than 0 must keep giving some text here.
QString clearMarkText(int mark) { return mark == 0 ? QString() : mark <= 12 ? QStringLiteral("○") : QStringLiteral("Y"); }

// One registry for each kind, so a customer, a supplier and a personal window can be open side by
// side without finding each other.
SessionWindows<ClearWindow>& clearSlot(ClearKind k)
{
    // Indexed by the enumerator's value: ClearKind must keep its three values within 0 to 2, and a
    // further kind needs a larger array.
    static SessionWindows<ClearWindow> windows[3];
    return windows[int(k)];
}

QString partnerWord(ClearKind k)
{
    switch (k) {
    case ClearKind::Customer: return QStringLiteral("客户");
    case ClearKind::Supplier: return QStringLiteral("供应商");
    default: return QStringLiteral("个人");
    }
}

// An account counts as a currency account when its row in code names a currency. An empty account
// returns false before any query; a null or blank currency name also gives false through coalesce
// and trimmed.
bool clearForeign(SysObject& sys, const QString& account)
{
    return !account.isEmpty() && !sys.AccConn()->scalar(QStringLiteral("SELECT coalesce(cexch_name, '') FROM code WHERE ccode = ?"), {account})
                                      .toString()
                                      .trimmed()
                                      .isEmpty();
}

// Uses the same column as clearForeign but returns the name itself, for the balance label. An
// account without a currency, or one not found, gives an empty string, and setCond then shows the
// plain label.
QString clearCurrency(SysObject& sys, const QString& account)
{
    return sys.AccConn()->scalar(QStringLiteral("SELECT coalesce(cexch_name, '') FROM code WHERE ccode = ?"), {account}).toString().trimmed();
}

// The digest with its tail: settlement method, (persons: bill number), settlement date,
// (persons: salesperson), the user-defined items the account records (items 4 and 6 dates).
QString clearDigest(const ClearListRow& e, ClearKind kind, const std::array<bool, 16>& defines)
{
    // Each part that has text is appended after an underscore, and blank parts leave no trace.
    // Digest "A", settlement "B" and date 5 March 2024 give "A_B_2024.03.05"; without a settlement
    // it is "A_2024.03.05".
    QString d = e.digest;
    auto add = [&d](const QString& t) {
        if (!t.trimmed().isEmpty()) d += QLatin1Char('_') + t.trimmed();
    };
    const bool person = kind == ClearKind::Person;
    add(e.settle);
    if (person) add(e.bill);
    // 30 December 1899 is day zero of OLE dates, which is how an empty date can come out of the
    // database. Without this test such entries would carry "_1899.12.30" in their digest.
    if (e.settleDate.isValid() && e.settleDate != QDate(1899, 12, 30)) add(e.settleDate.toString(QStringLiteral("yyyy.MM.dd")));
    if (person) add(e.salesman);
    // Indexes here start at 0, so i == 3 and i == 5 are items 4 and 6, whose text goes through
    // FormatDateTail. The second bound allows for an entry that brings fewer than sixteen items.
    for (int i = 0; i < 16 && i < e.defines.size(); ++i)
        if (defines[size_t(i)] && !e.defines[i].trimmed().isEmpty()) add(i == 3 || i == 5 ? FormatDateTail(e.defines[i]) : e.defines[i]);
    return d;
}

// Columns of the list: customers and suppliers thirteen, persons nine.
BookLayout clearLayout(ClearKind kind, bool foreign, const QString& display, bool lockDigest)
{
    // Columns a list doesn't need are added with width 0 instead of being left out. That keeps the
    // positions fixed: the mark stands at 12 for customers and suppliers and at 8 for persons, the
    // numbers markColumn returns. Adding, dropping or moving a column means changing markColumn
    // too.
    BookLayout l;
    // A currency account shows four amount columns instead of two, so each is made narrower: four
    // at 1000 take 4000, two at 1600 take 3200.
    const int amount = foreign ? 1000 : 1600;
    l.add(QStringLiteral("id"), {}, {}, 0, 0x81, 10);
    if (kind != ClearKind::Person) {
        l.add(QStringLiteral("blank"), {}, {}, 0, 0x81, 10);
        l.add(QStringLiteral("date"), {}, QStringLiteral("日期"), 1200, 0x81, 10);
        l.add(QStringLiteral("voucher"), {}, QStringLiteral("凭证号"), 1400, 0x81, 10);
        const QString group = display == QLatin1String("cdept_id") ? QStringLiteral("部门")
                              : display == QLatin1String("citem_id") ? QStringLiteral("项目")
                              : display == QLatin1String("cname")    ? QStringLiteral("业务员")
                                                                     : QString();
        // The salesperson has a name but no code in the list, so with "cname" the code column
        // stays at width 0 while the name column gets 1600. Without a display choice both are
        // hidden.
        const bool coded = !group.isEmpty() && display != QLatin1String("cname");
        l.add(QStringLiteral("code"), group, QStringLiteral("编号"), coded ? 1000 : 0, 0x81, 10);
        l.add(QStringLiteral("name"), group, QStringLiteral("名称"), group.isEmpty() ? 0 : 1600, 0x81, 10);
        l.add(QStringLiteral("digest"), {}, QStringLiteral("摘要"), 2400, 0x81, 10);
        l.add(QStringLiteral("bill"), {}, QStringLiteral("业务号"), 1200, 0x81, 10);
        l.add(QStringLiteral("mdf"), QStringLiteral("借方"), QStringLiteral("外币"), foreign ? amount : 0, kClearAlignRight, 5);
        l.add(QStringLiteral("md"), QStringLiteral("借方"), QStringLiteral("本币"), amount, kClearAlignRight, 5);
        l.add(QStringLiteral("mcf"), QStringLiteral("贷方"), QStringLiteral("外币"), foreign ? amount : 0, kClearAlignRight, 5);
        l.add(QStringLiteral("mc"), QStringLiteral("贷方"), QStringLiteral("本币"), amount, kClearAlignRight, 5);
        // The four columns kept in view are id, blank, date and voucher; the first two have no
        // width, so the user sees date and voucher standing still.
        l.fixedCols = 4;
    } else {
        l.add(QStringLiteral("date"), {}, QStringLiteral("日期"), 1200, 0x81, 10);
        l.add(QStringLiteral("voucher"), {}, QStringLiteral("凭证号数"), 1400, 0x81, 10);
        l.add(QStringLiteral("digest"), {}, QStringLiteral("摘要"), 2400, 0x81, 10);
        if (foreign) {
            l.add(QStringLiteral("mdf"), QStringLiteral("借方"), QStringLiteral("外币"), amount, kClearAlignRight, 5);
            l.add(QStringLiteral("md"), QStringLiteral("借方"), QStringLiteral("金额"), amount, kClearAlignRight, 5);
            l.add(QStringLiteral("mcf"), QStringLiteral("贷方"), QStringLiteral("外币"), amount, kClearAlignRight, 5);
            l.add(QStringLiteral("mc"), QStringLiteral("贷方"), QStringLiteral("金额"), amount, kClearAlignRight, 5);
        } else {
            l.add(QStringLiteral("mdf"), {}, {}, 0, kClearAlignRight, 5);
            l.add(QStringLiteral("md"), {}, QStringLiteral("借方"), amount, kClearAlignRight, 5);
            l.add(QStringLiteral("mcf"), {}, {}, 0, kClearAlignRight, 5);
            l.add(QStringLiteral("mc"), {}, QStringLiteral("贷方"), amount, kClearAlignRight, 5);
        }
        // Four takes in id, date, voucher and digest; three stops before the digest. rLock sets
        // the same two numbers directly on the grid, so both places must change together.
        l.fixedCols = lockDigest ? 4 : 3;
    }
    l.add(QStringLiteral("mark"), {}, QStringLiteral("两清"), 450, kClearAlignCenter, 10);
    return l;
}

// The scope of a window's condition: its account and partner up to its month.
ClearScope clearScopeOf(const ClearCond& c)
{
    // The condition's period becomes the scope's cutoff. Callers that need a wider scope take this
    // one and empty fields: fillUnits drops the partner, runAuto the partner and, depending on the
    // run, the account.
    ClearScope s;
    s.kind = c.kind;
    s.account = c.account;
    s.unit = c.unit;
    s.dept = c.dept;
    s.person = c.person;
    s.cutoff = c.period;
    return s;
}

// The list of one account and partner as one page.
class ClearSource : public BookSource {
public:
    // Takes its own copy of the condition and of the lock state, so a later change in the window
    // does not reach a source already built; Load_data makes a new one for each load.
    ClearSource(std::shared_ptr<SysObject> sys, ClearCond c, bool lockDigest)
        : sys_(std::move(sys)), c_(std::move(c)), lockDigest_(lockDigest)
    {
        // Settled before layout() can be called, because both the column widths and the amounts
        // filled in by page() depend on it. It costs one query per load.
        foreign_ = clearForeign(*sys_, c_.account);
    }
    bool foreign() const { return foreign_; }
    // A result of page(), not an input: it is emptied and rewritten on each call, so it is
    // meaningful after the page has been built. Load_data keeps a pointer to the source for this
    // reason.
    QString balanceText;

    BookLayout layout(PageStyle) const override { return clearLayout(c_.kind, foreign_, c_.list.display, lockDigest_); }
    QVector<BookPageRef> pages() override
    {
        // Without an account there is no page, so a window whose condition was never set stays
        // empty and runs no entry query.
        if (c_.account.isEmpty()) return {};
        return {BookPageRef{c_.account, c_.account + QLatin1Char(' ') + sys_->KmName(c_.account)}};
    }
    BookPage page(const BookPageRef& ref, PageStyle style, BookStop&) override
    {
        BookPage pg;
        pg.ref = ref;
        const ClearScope s = clearScopeOf(c_);
        const BookLayout l = layout(style);
        const int n = l.count();
        // Cells are addressed by column name, so the two layouts can differ in order. Names that
        // one kind lacks, such as bill, code and name for persons, must be written under a test of
        // the kind, as is done below.
        auto col = [&l](const char* name) { return l.indexOf(QLatin1String(name)); };
        Money d, cr, df, cf;
        KmPro km;
        // Stays all false when the account's properties can't be read; the digests then simply go
        // without the user-defined items.
        std::array<bool, 16> defines{};
        if (sys_->GetKmPro(c_.account, km))
            defines = {km.Define1, km.Define2, km.Define3, km.Define4, km.Define5, km.Define6, km.Define7, km.Define8,
                       km.Define9, km.Define10, km.Define11, km.Define12, km.Define13, km.Define14, km.Define15, km.Define16};
        for (const ClearListRow& e : clearEntries(*sys_, s, c_.list)) {
            BookRow r;
            QStringList cells;
            cells.resize(n);
            cells[col("id")] = QString::number(e.id);
            cells[col("date")] = e.date.toString(QStringLiteral("yyyy.MM.dd"));
            cells[col("voucher")] = e.voucher;
            cells[col("digest")] = clearDigest(e, c_.kind, defines);
            if (c_.kind != ClearKind::Person) {
                cells[col("bill")] = e.bill;
                if (c_.list.display == QLatin1String("cdept_id")) {
                    cells[col("code")] = e.dept;
                    cells[col("name")] = e.deptName;
                } else if (c_.list.display == QLatin1String("citem_id")) {
                    cells[col("code")] = e.item;
                    cells[col("name")] = e.itemName;
                } else if (c_.list.display == QLatin1String("cname")) {
                    cells[col("name")] = e.salesman;
                }
            }
            // A currency account lists its foreign amounts beside the local ones; the engine
            // compares the foreign ones then.
            if (foreign_) {
                cells[col("mdf")] = clearAmount(e.debit);
                cells[col("mcf")] = clearAmount(e.credit);
                df += e.debit;
                cf += e.credit;
            }
            cells[col("md")] = clearAmount(e.md);
            cells[col("mc")] = clearAmount(e.mc);
            d += e.md;
            cr += e.mc;
            cells[col("mark")] = clearMarkText(e.mark);
            r.cells = BookCells(cells);
            // The key carries what later actions need without another query: tickRow sends i_id
            // and mark, DrillPZ reads period and date and builds the voucher key, and CheckBalance
            // adds up debit and credit. The amounts go in as raw integers, so the sums are exact
            // and do not depend on how the cells are formatted.
            r.key = QVariantMap{{QStringLiteral("i_id"), e.id},
                                {QStringLiteral("mark"), e.mark},
                                {QStringLiteral("iperiod"), e.period},
                                {QStringLiteral("csign"), e.sign},
                                {QStringLiteral("ino_id"), e.number},
                                {QStringLiteral("dbill_date"), e.date},
                                {QStringLiteral("posted"), true},
                                {QStringLiteral("debit"), qlonglong(e.debit.raw())},
                                {QStringLiteral("credit"), qlonglong(e.credit.raw())}};
            r.backColor = e.mark ? kClearMarkColor : 0xFFFFFF;
            pg.rows << r;
        }
        // Emptied first, so a list without entries shows no balance at all instead of 平.
        balanceText.clear();
        if (!pg.rows.isEmpty()) {
            BookRow t;
            QStringList cells;
            cells.resize(n);
            cells[col("digest")] = QStringLiteral("合计");
            cells[col("mdf")] = clearAmount(df);
            cells[col("md")] = clearAmount(d);
            cells[col("mcf")] = clearAmount(cf);
            cells[col("mc")] = clearAmount(cr);
            t.cells = BookCells(cells);
            // This kind sets the total apart from the entries. Ticking, checking and the voucher
            // drill each test for Line and so leave this row alone; it also has no key.
            t.kind = BookRowKind::Total;
            t.backColor = 0xFFFFFF;
            pg.rows << t;
            // Customers and suppliers: the listed entries; a person: every entry of the key.
            Money diff = foreign_ ? df - cf : d - cr;
            // The person's balance is worked out from the engine's check over the scope, ticked
            // and open parts together, so it does not depend on which entries the list options let
            // through.
            if (c_.kind == ClearKind::Person) {
                const ClearCheck k = clearCheck(*sys_, s);
                diff = k.tickedDebit + k.openDebit - k.tickedCredit - k.openCredit;
            }
            // The sign becomes a word: debits of 100 against credits of 130 give -30, shown as 贷
            // with the amount 30; a positive difference gets 借. The negative is turned round by
            // subtracting it from zero, so no minus sign appears.
            balanceText = diff > Money() ? QStringLiteral("借") + diff.toString(2, true)
                          : diff < Money() ? QStringLiteral("贷") + (Money() - diff).toString(2, true)
                                           : QStringLiteral("平");
        }
        pg.head.insert(QStringLiteral("Header"), clearWindowCaption(c_.kind));
        pg.head.insert(QStringLiteral("Km"), QStringLiteral("科目：") + ref.caption);
        // MonthText counts from 0, so period 3 asks for index 2. The clamp keeps an unset period
        // 0, or one above 12, inside the twelve months.
        pg.head.insert(QStringLiteral("Month"), QStringLiteral("截止月份：") + sys_->Periods().MonthText(std::clamp(c_.period, 1, 12) - 1));
        return pg;
    }

private:
    std::shared_ptr<SysObject> sys_;
    ClearCond c_;
    bool lockDigest_ = false;
    bool foreign_ = false;
};

// Columns of the customer and supplier reports' head table "print".
QStringList clearCusVenPrintColumns()
{
    // The names must match the keys that ClearCheckDialog::PrintCheck puts in its head. Columns it
    // gives no value, such as Exch or strtop, are still declared as part of the table.
    return {QStringLiteral("Caption"), QStringLiteral("ItemName1"), QStringLiteral("ItemStr1"), QStringLiteral("ItemName2"),
            QStringLiteral("ItemStr2"), QStringLiteral("Exch"), QStringLiteral("sDate"), QStringLiteral("Yyy"), QStringLiteral("dw"),
            QStringLiteral("p_n"), QStringLiteral("p_date"), QStringLiteral("str1"), QStringLiteral("str2"), QStringLiteral("str3"),
            QStringLiteral("strtop")};
}

// The operator's right on a customer or supplier: refused with the prompt shown under title.
bool clearUnitAllowed(SysObject& sys, ClearKind kind, const QString& unit, const QString& title = QStringLiteral("提示信息"))
{
    // Four cases pass without a look at the rights: no unit chosen, persons (unitChosen checks
    // them by other means), a master user, and books in which this control is switched off.
    if (unit.isEmpty() || kind == ClearKind::Person || sys.CurUser().IsMaster || !sys.AccInfo().AssRight) return true;
    DataAuth auth;
    auth.Init(sys.AccConn(), sys.CurUser().Id, false);
    const QString table = kind == ClearKind::Customer ? QStringLiteral("customer") : QStringLiteral("vendor");
    // Rights are kept per table, so a user may be held to certain customers while suppliers are
    // not controlled; then each unit of that table is allowed.
    if (!auth.IsItemControlled(table)) return true;
    QString prompt;
    const QString name = common::LookupCodeName(*sys.AccConn(), kind == ClearKind::Customer ? 0 : 1, 0, unit);
    if (common::CheckDwAuth(auth, *sys.AccConn(), table, unit, prompt, name)) return true;
    // The refusal is shown here, so callers just return on false and must not put up a message of
    // their own.
    ui::MsgBox(prompt, ui::vbInformation, title);
    return false;
}

} // namespace

// Serves as the window caption, the Header value of the printed page and, for persons, the help
// topic.
QString clearWindowCaption(ClearKind k)
{
    switch (k) {
    case ClearKind::Customer: return QStringLiteral("客户往来两清");
    case ClearKind::Supplier: return QStringLiteral("供应商往来两清");
    default: return QStringLiteral("个人往来两清");
    }
}

QString clearHelpTopic(ClearKind k, bool condition)
{
    switch (k) {
    case ClearKind::Customer: return condition ? QStringLiteral("34011003") : QStringLiteral("90200101");
    case ClearKind::Supplier: return condition ? QStringLiteral("35011003") : QStringLiteral("90200056");
    default: return condition ? QStringLiteral("个人往来两清条件") : clearWindowCaption(k);
    }
}

// The help service is optional; when none is set, asking for help does nothing.
void clearHelp(const QString& topic)
{
    if (bookServices().help) bookServices().help(topic);
}

// ---------------------------------------------------------------- window

ClearWindow::ClearWindow(std::shared_ptr<SysObject> sys, ClearKind kind, QWidget* parent)
    : BookWindow(clearWindowCaption(kind), parent), sys_(sys), kind_(kind)
{
    setObjectName(kind == ClearKind::Person ? QStringLiteral("frmGRWLLQ") : QStringLiteral("FrmYeKHQL2"));
    // The parameter is moved from here, after the initializer list has copied it into sys_. Code
    // below this line must use sys_, since sys is empty from now on.
    setSession(std::move(sys));
    setTaskId(clearFunctionId(kind));
    setPrintKey(kind == ClearKind::Person ? QStringLiteral("GLGrGd") : QStringLiteral("GLWlGd"));
    setStyles({PageStyle::Je});
    // One page: the account shows in LabItem, not in the page combo.
    for (QLabel* l : findChildren<QLabel*>())
        if (l->buddy() == pageCombo()) l->hide();
    pageCombo()->hide();
    pageLabel()->hide();
    styleCombo()->hide();
    cond_.kind = kind;
    // Makes the window findable through openWindow, which the launchers ask before opening a
    // second one of the same kind.
    clearSlot(kind).add(this);

    LabItem = new QLabel(this);
    LabItem->setObjectName(QStringLiteral("LabItem"));
    CombItem1 = new QComboBox(this);
    CombItem1->setObjectName(QStringLiteral("CombItem1"));
    CombItem1->setMinimumContentsLength(16);
    LblPeriod = new QLabel(this);
    LblPeriod->setObjectName(QStringLiteral("LblPeriod"));
    lblYe0 = new QLabel(QStringLiteral("余额："), this);
    lblYe0->setObjectName(QStringLiteral("lblYe0"));
    lblYe1 = new QLabel(this);
    lblYe1->setObjectName(QStringLiteral("lblYe1"));
    // Running position in the top bar. Spacings are layout items too and take a position of their
    // own, so each insert has to advance it; otherwise the next widget would land before the gap
    // meant to precede it.
    int at = 0;
    auto* lblKm0 = new QLabel(kind == ClearKind::Person ? QStringLiteral("科目：") : QStringLiteral("科目"), this);
    lblKm0->setObjectName(QStringLiteral("lblKm0"));
    topBar()->insertWidget(at++, lblKm0);
    topBar()->insertWidget(at++, LabItem);
    topBar()->insertSpacing(at++, 12);
    if (kind == ClearKind::Person) {
        // A person's list: the department beside the account.
        lblDept0 = new QLabel(QStringLiteral("部门："), this);
        lblDept0->setObjectName(QStringLiteral("lblDept0"));
        lblDept1 = new QLabel(this);
        lblDept1->setObjectName(QStringLiteral("lblDept1"));
        topBar()->insertWidget(at++, lblDept0);
        topBar()->insertWidget(at++, lblDept1);
        topBar()->insertSpacing(at++, 12);
        // The strip under the grid, shown while the window works.
        lblInfo = new QLabel(this);
        lblInfo->setObjectName(QStringLiteral("lblInfo"));
        lblInfo->hide();
        layout()->addWidget(lblInfo);
    }
    topBar()->insertWidget(at++, new QLabel(partnerWord(kind), this));
    topBar()->insertWidget(at++, CombItem1);
    topBar()->insertSpacing(at++, 12);
    auto* labPeriod = new QLabel(kind == ClearKind::Person ? QStringLiteral("截止月份:") : QStringLiteral("截止日期:"), this);
    labPeriod->setObjectName(QStringLiteral("LabPeriod"));
    topBar()->insertWidget(at++, labPeriod);
    topBar()->insertWidget(at++, LblPeriod);
    topBar()->insertSpacing(at++, 12);
    topBar()->insertWidget(at++, lblYe0);
    topBar()->insertWidget(at++, lblYe1);
    topBar()->insertStretch(at, 1);
    // activated is sent for a choice made by the user, not for changes made by code, so filling
    // the box doesn't trigger a reload. Exceptions are caught here because they must not travel
    // through Qt's event loop.
    connect(CombItem1, &QComboBox::activated, this, [this] {
        try {
            unitChosen();
        } catch (const std::exception& e) {
            clearInfoBox(QString::fromUtf8(e.what()));
        }
    });

    const bool person = kind == ClearKind::Person;
    // For customers and suppliers the question decides between every account of the kind and the
    // one on screen; there is no answer that cancels, but the progress dialog can stop the run.
    // Persons are not asked, as runAuto widens their scope itself.
    addCommand(QStringLiteral("rAutoCheck"), [this] {
        bool all = false;
        if (kind_ != ClearKind::Person) {
            const int a = ui::MsgBox(QStringLiteral("是否对全部科目进行两清？\n如选择“否”，则只对“") + cond_.account + QStringLiteral("”科目进行两清。"),
                                     ui::vbYesNo | ui::vbQuestion, QStringLiteral("提示信息"));
            all = a == ui::vbYes;
        }
        runAuto(all);
    }, person ? QStringLiteral("勾对") : QStringLiteral("自动"));
    addCommand(QStringLiteral("rUndoCheck"), [this] {
        ClearUndoDialog dlg(*sys_, kind_, this);
        if (dlg.exec() != QDialog::Accepted) return;
        // The dialog lives on this stack frame, so its three answers are read while it still
        // exists, after exec has returned.
        runUndo(dlg.month(), dlg.type(), dlg.allAccounts());
    }, QStringLiteral("取消"));
    addCommand(QStringLiteral("rCheck"), [this] { CheckBalance(); }, QStringLiteral("检查"));
    addCommand(QStringLiteral("rSearch"), [this] { Search(); }, QStringLiteral("查询"));
    if (person) addCommand(QStringLiteral("rLock"), [this] { rLock(); }, QStringLiteral("锁定"));
    addCommand(QStringLiteral("rDrillZZ"), [this] { DrillZZ(); }, QStringLiteral("总账"));
    addCommand(QStringLiteral("rDrillPZ"), [this] { DrillPZ(); }, QStringLiteral("凭证"));
    setDefaultDrill(QStringLiteral("rDrillPZ"));
    // The lists have nothing to locate; the customer and supplier list keeps no page set-up.
    removeCommand(QStringLiteral("rFind"));
    if (!person) removeCommand(QStringLiteral("rSetup"));
    if (person)
        setMenuKeywords({QStringLiteral("setup"), QStringLiteral("print"), QStringLiteral("preview"), QStringLiteral("dataout"),
                         QStringLiteral("se1"), QStringLiteral("autocheck"), QStringLiteral("undocheck"), QStringLiteral("se10"),
                         QStringLiteral("search"), QStringLiteral("se5"), QStringLiteral("lock"), QStringLiteral("se8"),
                         QStringLiteral("check"), QStringLiteral("se7"), QStringLiteral("drillzz"), QStringLiteral("drillpz"),
                         QStringLiteral("se9"), QStringLiteral("help")});
    else
        setMenuKeywords({QStringLiteral("print"), QStringLiteral("preview"), QStringLiteral("dataout"), QStringLiteral("se1"),
                         QStringLiteral("autocheck"), QStringLiteral("undocheck"), QStringLiteral("se10"), QStringLiteral("search"),
                         QStringLiteral("check"), QStringLiteral("se7"), QStringLiteral("drillzz"), QStringLiteral("drillpz"),
                         QStringLiteral("se9"), QStringLiteral("help")});
    setToolLayout(clearTools(person));
    connect(grid(), &QAbstractItemView::clicked, this, [this](const QModelIndex& i) {
        // The total is the last row when the list has any, so a click in its mark cell must not
        // reach the tick.
        const bool total = i.row() == grid()->Rows() - 1;
        if (i.column() == markColumn() && !total) guardedTick(i.row());
        // Persons: any other click opens the line's voucher (the total row has none).
        else if (kind_ == ClearKind::Person) runCommand(QStringLiteral("rDrillPZ"));
    });
    // The single click drills already: a double click does not open the voucher twice.
    if (person) disconnect(grid(), &QAbstractItemView::doubleClicked, this, nullptr);
    // The customer/supplier list keeps its print margins in its report's row.
    if (!person && sys_) {
        try {
            current::PrnMarginCls::MarginInit(*sys_, *printControl(), kClearMarginReport);
        } catch (const std::exception&) {
            // The control keeps its own margins.
        }
    }
}

// Counterpart of the margin loading at the end of the constructor, with the same report number.
// Persons are left out, since they keep their set-up under the print key instead.
void ClearWindow::closeEvent(QCloseEvent* e)
{
    if (kind_ != ClearKind::Person && sys_) {
        try {
            current::PrnMarginCls::MarginSave(*sys_, *printControl(), kClearMarginReport);
        } catch (const std::exception&) {
            // Margins not kept: the window closes all the same.
        }
    }
    BookWindow::closeEvent(e);
}

ClearWindow::~ClearWindow() = default;

ClearWindow* ClearWindow::openWindow(ClearKind kind) { return clearSlot(kind).open(); }

// Position of 两清 in clearLayout: the ninth of nine columns for persons, the thirteenth of thirteen
// otherwise. Ticking, the check and the space bar all find the mark through this number.
int ClearWindow::markColumn() const { return kind_ == ClearKind::Person ? 8 : 12; }

void ClearWindow::setCond(const ClearCond& c)
{
    cond_ = c;
    // The window's kind was fixed when it was built, and its labels, commands and columns follow
    // it, so it overrides whatever kind the condition brings.
    cond_.kind = kind_;
    LabItem->setText(c.account + QLatin1Char(' ') + sys_->KmName(c.account));
    LblPeriod->setText(sys_->Periods().MonthText(std::clamp(c.period, 1, 12) - 1));
    if (lblDept1) {
        DeptRec d;
        // Falls back to the department code when no record is found, so the label still says which
        // department was asked for. Customer and supplier windows have no such label and skip this
        // block.
        lblDept1->setText(c.dept.isEmpty() ? QString() : sys_->GetDept(c.dept, d) ? d.Name : c.dept);
    }
    const QString cur = clearCurrency(*sys_, c.account);
    lblYe0->setText(cur.isEmpty() ? QStringLiteral("余额：") : QStringLiteral("余额(") + cur + QStringLiteral(")："));
    // The partner box is filled before the list is loaded: both read cond_, and printing takes the
    // partner's text from the box.
    fillUnits();
    Load_data();
}

void ClearWindow::fillUnits()
{
    // While this is set unitChosen returns at once, so a half-filled box can't change the
    // condition.
    fillingUnits_ = true;
    CombItem1->clear();
    ClearScope s = clearScopeOf(cond_);
    // Both partner fields are emptied to get every partner with entries, not just the current one.
    // Account, department and month stay, so a person's box still keeps to the chosen department.
    s.unit.clear();
    s.person.clear();
    const QString current = kind_ == ClearKind::Person ? cond_.person : cond_.unit;
    bool have = false;
    for (const auto& [code, text] : clearPartners(*sys_, s)) {
        CombItem1->addItem(text, code);
        have = have || code == current;
    }
    // The chosen partner stays offered even without entries up to the month.
    if (!have && !current.isEmpty()) {
        QString name;
        if (kind_ == ClearKind::Person) {
            PersonRec p;
            name = sys_->GetPerson(current, p) ? p.Name : current;
        } else {
            name = common::GetDwName(*sys_->AccConn(), current, kind_ == ClearKind::Customer ? 0 : 1, 0);
        }
        // Two spaces part code and name. ClearCheckDialog splits the text at that pair to get the
        // name alone, so entries added here must keep the form, for example "001  Name".
        CombItem1->insertItem(0, current + QStringLiteral("  ") + (name.isEmpty() ? current : name), current);
    }
    // findData gives -1 when the current code isn't among the items, for instance when it is
    // empty; the lower limit of 0 then selects the first entry.
    CombItem1->setCurrentIndex(std::max(0, CombItem1->findData(current)));
    fillingUnits_ = false;
}

void ClearWindow::unitChosen()
{
    if (fillingUnits_ || CombItem1->currentIndex() < 0) return;
    const QString code = CombItem1->currentData().toString();
    if (kind_ == ClearKind::Person) {
        // Choosing the same person again is ignored, which saves a rights check and a reload.
        if (code == cond_.person) return;
        QString prompt;
        if (!personal::GrCheckRight(*sys_, QStringLiteral("person"), code, prompt)) {
            clearInfoBox(prompt);
            return;
        }
        cond_.person = code;
    } else {
        // The supplier list's refusals are titled 提示.
        if (!clearUnitAllowed(*sys_, kind_, code, kind_ == ClearKind::Supplier ? QStringLiteral("提示") : QStringLiteral("提示信息"))) return;
        // Stored after the right has been granted, so a refused choice leaves the condition, and
        // with it the next load, run or drill, on the partner used before.
        cond_.unit = code;
    }
    Load_data();
}

void ClearWindow::setInfo(const QString& text)
{
    // The strip exists for persons; for the other kinds each call ends here, so Load_data can call
    // this without testing the kind.
    if (!lblInfo) return;
    lblInfo->setText(text);
    lblInfo->setVisible(!text.isEmpty());
    // Lets the label be painted before a long query blocks the thread. User input is held back, so
    // no click can start a second load or a tick in the middle of this one.
    if (!text.isEmpty()) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ClearWindow::Load_data()
{
    setInfo(QStringLiteral("正在装入数据请稍候..."));
    // A shared pointer is held here as well as passed to the window, because the balance has to be
    // read from the source after reload() has built the page.
    auto src = std::make_shared<ClearSource>(sys_, cond_, lockDigest_);
    setSource(src);
    try {
        reload();
    } catch (...) {
        setInfo(QString());
        throw;
    }
    lblYe1->setText(src->balanceText);
    setInfo(QString());
}

void ClearWindow::tickRow(int row)
{
    // A copy of the rows: it is changed below and put back with setRows once the engine has
    // written the tick.
    QVector<BookRow> rows = grid()->bookRows();
    // Stops a tick before any write when no row is selected (-1), the index is past the end, or
    // the row is the total.
    if (row < 0 || row >= rows.size() || rows[row].kind != BookRowKind::Line) return;
    BookRow& r = rows[row];
    // The mark shown on screen goes along with the entry's id, so the engine can compare it with
    // the stored one. When it reports Changed, the list is out of date and is loaded afresh after
    // the message.
    const TickResult t = toggleClear(*sys_, kind_, r.key.value(QStringLiteral("i_id")).toLongLong(), r.key.value(QStringLiteral("mark")).toInt());
    if (t.outcome != TickOutcome::Done) {
        clearInfoBox(t.message);
        if (t.outcome == TickOutcome::Changed) Load_data();
        return;
    }
    // Written: now the screen.
    r.key.insert(QStringLiteral("mark"), t.mark);
    r.cells[markColumn()] = clearMarkText(t.mark);
    r.backColor = t.mark ? kClearMarkColor : 0xFFFFFF;
    // The cursor stays on the cell: the next line is ticked by Down and the space bar.
    const int column = grid()->currentIndex().column();
    // Widths and column are noted before setRows and restored after it, so that a tick does not
    // undo the user's column widths or move the cursor out of the mark column.
    const QList<int> widths = grid()->colWidthsTwips();
    grid()->setRows(rows);
    grid()->setColWidthsTwips(widths);
    grid()->setCurrentRowIndex(row);
    if (column >= 0) grid()->setCurrentIndex(grid()->model()->index(row, column));
}

// Both ways of ticking, the mouse click and the space bar, come through here, since neither event
// handler may let an exception out.
void ClearWindow::guardedTick(int row)
{
    try {
        tickRow(row);
    } catch (const std::exception& e) {
        // Nothing was written (the tick is one transaction); the screen keeps what is stored.
        ui::MsgBox(QString::fromUtf8(e.what()), ui::vbCritical, QStringLiteral("提示信息"));
    }
}

void ClearWindow::runAuto(bool allAccounts)
{
    // A unit's run covers every unit of the account (or of every account of the kind); a
    // person's covers every personal account, department and person, up to the window's month.
    ClearScope s = clearScopeOf(cond_);
    s.unit.clear();
    // An empty account means all accounts of the kind. With 否 answered for a supplier list on
    // account 2202, the scope keeps 2202 and loses just its unit, so each supplier of 2202 is
    // covered.
    if (allAccounts || kind_ == ClearKind::Person) s.account.clear();
    if (kind_ == ClearKind::Person) {
        s.dept.clear();
        s.person.clear();
    }
    ClearRunResult r;
    {
        // The inner block ends the progress dialog's life before a result or message appears. The
        // callbacks hold references to it, which is fine because autoClear runs and returns inside
        // the block.
        ClearProgressDialog dlg(kind_, this);
        dlg.Label5->setText(QStringLiteral("正在进行勾对..."));
        dlg.show();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        try {
            // The first callback is both progress and brake: step() returns false once the user
            // has asked to stop. The other two just update the labels; what they write is painted
            // when step() next lets events through.
            r = autoClear(
                *sys_, s, cond_.rules, [&dlg](int done, int total) { return dlg.step(done, total); },
                [&dlg](const ClearAt& at) {
                    dlg.Label3->setText(at.account);
                    dlg.Label4->setText(at.partner);
                },
                [&dlg](const QString& stage) { dlg.Label5->setText(stage); });
        } catch (const DbError&) {
            // The run is one transaction: nothing was written.
            QApplication::restoreOverrideCursor();
            ui::MsgBox(QStringLiteral("无法打开记录源"), ui::vbCritical, QStringLiteral("错误"));
            return;
        } catch (...) {
            QApplication::restoreOverrideCursor();
            throw;
        }
        // Override cursors are stacked by Qt, so each way out of the block must restore exactly
        // once: both handlers do it themselves and this line covers the normal end.
        QApplication::restoreOverrideCursor();
    }
    // The stop is tested before the empty result, and both return early: nothing was written, so
    // neither a result dialog nor a reload is needed.
    if (r.stopped) {
        clearInfoBox(QStringLiteral("自动勾对已停止，未做任何勾对！"));
        return;
    }
    if (r.noEntries) {
        clearInfoBox(kind_ == ClearKind::Person ? QStringLiteral("无个人往来发生，无法进行两清！") : QStringLiteral("该单位无往来发生，无法进行两清！"));
        return;
    }
    auto* rd = new ClearResultDialog(kind_, r, this);
    rd->setAttribute(Qt::WA_DeleteOnClose);
    // open() returns at once, so the list behind is reloaded while the result is already on
    // screen. The dialog deletes itself on closing; it must stay on the heap.
    rd->open();
    Load_data();
}

void ClearWindow::runUndo(int month, int type, bool allAccounts)
{
    ClearScope s;
    s.kind = kind_;
    // No partner, department or cutoff is set: the reversal goes by account, and the month travels
    // as its own argument. Persons arrive with allAccounts true, as their dialog has no account
    // box.
    s.account = allAccounts ? QString() : cond_.account;
    if (kind_ == ClearKind::Person) {
        // An account another station holds, or a failed write or reload: the user tries again.
        const auto conflict = [] { ui::MsgBox(QStringLiteral("网络共享冲突，请稍候再试！"), ui::vbCritical, QStringLiteral("网络信息")); };
        setInfo(QStringLiteral("正在进行反两清，请稍候..."));
        bool held = false;
        try {
            held = !unclear(*sys_, s, month, type).skipped.isEmpty();
        } catch (const std::exception&) {
            setInfo(QString());
            conflict();
            return;
        }
        // The message for held accounts comes before the reload, because the other accounts may
        // have been reversed and the list must show that. If the reload fails too, the same
        // message is not put up a second time.
        if (held) conflict();
        try {
            Load_data();
        } catch (const std::exception&) {
            setInfo(QString());
            if (!held) conflict();
        }
        return;
    }
    const UnclearResult u = unclear(*sys_, s, month, type);
    if (!u.skipped.isEmpty()) {
        QString text;
        for (const QString& k : u.skipped)
            text += QStringLiteral("科目[") + k.section(QLatin1Char('\t'), 0, 0) + QStringLiteral("]正在被") + k.section(QLatin1Char('\t'), 1)
                    + QStringLiteral("编辑，未能反两清！\n");
        clearInfoBox(text.trimmed());
    }
    Load_data();
}

void ClearWindow::CheckBalance()
{
    // Works on what the grid holds, without a query; ticks made since the load count, as tickRow
    // updates the cell. With debit 100 ticked against credits 60 and 40 the sums agree, and with
    // nothing ticked both are zero and the check also reports balance.
    Money d, c;
    for (const BookRow& r : grid()->bookRows()) {
        if (r.kind != BookRowKind::Line || r.cell(markColumn()).isEmpty()) continue;
        d += Money::fromRaw(r.key.value(QStringLiteral("debit")).toLongLong());
        c += Money::fromRaw(r.key.value(QStringLiteral("credit")).toLongLong());
    }
    if (d == c) {
        clearInfoBox(QStringLiteral("往来两清检查平衡"));
        return;
    }
    // The sums are passed in ready-made, so the dialog shows the state at the moment of the check.
    // It opens without blocking this function and frees itself when closed.
    auto* dlg = new ClearCheckDialog(this, d, c, clearForeign(*sys_, cond_.account));
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    dlg->open();
}

void ClearWindow::DrillZZ()
{
    const bool entries = !grid()->bookRows().isEmpty();
    if (kind_ == ClearKind::Person) {
        if (!entries) {
            clearInfoBox(QStringLiteral("无发生额，无法联查总账！"));
            return;
        }
        personal::GrState s;
        s.km = cond_.account;
        s.bm = cond_.dept;
        // The ledger is opened from month 1 up to the window's month, the same cutoff the list
        // has. The customer and supplier branch below asks for the same span.
        s.startMon = 1;
        s.endMon = cond_.period;
        personal::ShowGrBook(false, personal::grBm, s);
        return;
    }
    // A unit without entries up to the month still has its balance table.
    if (!clearUnitAllowed(*sys_, kind_, cond_.unit, kind_ == ClearKind::Supplier ? QStringLiteral("提示") : QStringLiteral("提示信息"))) return;
    DrillRequest r;
    r.account = cond_.account;
    r.unit = cond_.unit;
    // The balance table offers the units of this window's list, on this one.
    if (!CombItem1->isHidden())
        for (int i = 0; i < CombItem1->count(); ++i) r.units << CombItem1->itemText(i);
    r.monthFrom = 1;
    r.monthTo = cond_.period;
    r.from = this;
    drillTo(current::wlTitle(kind_ == ClearKind::Customer ? 2 : 12), r);
}

void ClearWindow::DrillPZ()
{
    const BookRow* r = currentRow();
    const int row = grid()->currentRowIndex();
    // The grid's own current row has precedence over currentRow(). The row list is bound to a name
    // so that r can point into it until the request has been built.
    const QVector<BookRow>& rows = grid()->bookRows();
    if (row >= 0 && row < rows.size()) r = &rows[row];
    // Leaves the total row and an empty selection without any message, so a click on the total in
    // a person's list does nothing.
    if (!r || r->kind != BookRowKind::Line) return;
    // Opening items (month 0) and lines before the books start have no voucher.
    const QDate date = r->key.value(QStringLiteral("dbill_date")).toDate();
    if (r->key.value(QStringLiteral("iperiod")).toInt() <= 0 || sys_->DateToPeriod(date) == 0 || date < sys_->StartInfo().Date) return;
    DrillRequest d;
    d.voucher = VoucherKeyOfRowKey(r->key);
    d.voucher.posted = true;
    d.from = this;
    drillTo(drillVoucher(), d);
}

void ClearWindow::rLock()
{
    lockDigest_ = !lockDigest_;
    // The button is set from the flag and not the other way round, so it shows the right state
    // even when the command was started from somewhere other than the button.
    for (QAction* a : toolBar()->actions())
        if (a->objectName() == QLatin1String("tbLock")) a->setChecked(lockDigest_);
    // Only the columns kept in view change; the list stays as it is (later loads keep the lock).
    grid()->setFixedCols(lockDigest_ ? 4 : 3);
}

void ClearWindow::Search()
{
    if (kind_ == ClearKind::Person) {
        // The dialog gets this window and its present condition, so a search begins from what is
        // on screen. exec() blocks until it is closed, which allows it to live on the stack.
        frmGRWLLQTJ dlg(sys_, this);
        dlg.showCond(cond_);
        dlg.exec();
    } else {
        FrmYeKHQL1 dlg(sys_, kind_, this);
        dlg.showCond(cond_);
        dlg.exec();
    }
}

QMap<QString, QString> ClearWindow::printHead() const
{
    QMap<QString, QString> h = BookWindow::printHead();
    // The print names the department as the heading does.
    const QString dept = lblDept1 ? lblDept0->text() + lblDept1->text() + QStringLiteral("  ") : QString();
    // simplified() shrinks the double space between code and name to a single one, so "001  Name"
    // prints as "001 Name".
    h.insert(QStringLiteral("Bm"), dept + partnerWord(kind_) + QStringLiteral("：") + CombItem1->currentText().simplified() + QStringLiteral("  ")
                                       + lblYe0->text() + lblYe1->text());
    return h;
}

bool ClearWindow::eventFilter(QObject* o, QEvent* e)
{
    // The space bar ticks when the cursor is in the mark column; in other columns the key goes on
    // to the base window. Returning true keeps the grid from handling the same key press as well.
    if (o == grid() && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Space
        && grid()->currentIndex().column() == markColumn()) {
        guardedTick(grid()->currentRowIndex());
        return true;
    }
    return BookWindow::eventFilter(o, e);
}

void ClearWindow::rHelp() { clearHelp(clearHelpTopic(kind_)); }

void ClearWindow::rPrint()
{
    if (kind_ == ClearKind::Person) BookWindow::rPrint();
    else prnSet(current::CusVenPrint);
}

void ClearWindow::rPreview()
{
    if (kind_ == ClearKind::Person) BookWindow::rPreview();
    else prnSet(current::CusVenPreview);
}

void ClearWindow::prnSet(int action, const QString& path)
{
    if (!sys_) return;
    // One record shared by the whole program, which ClearCheckDialog::PrintCheck also writes to.
    // It has to be filled again right before each print, or captions of the previous one would
    // appear.
    current::PrnCaption& p = current::gPrnCaption;
    p.Caption = titleLabel()->text();
    p.ItemName1 = QStringLiteral("科目：");
    p.ItemStr1 = LabItem->text();
    p.ItemName2 = partnerWord(kind_) + QStringLiteral("：");
    p.ItemStr2 = CombItem1->currentText();
    p.sDate = QStringLiteral("截止月份：") + LblPeriod->text();
    p.str1 = lblYe0->text() + lblYe1->text();
    current::CusVenPrintJob job;
    job.book = pageJob();
    // Empty for printing and preview, which call with the default; dataOut passes the path it was
    // given.
    job.exportFile = path;
    current::PrintCusVenBook(*sys_, this, *printControl(), job, kClearMarginReport, action);
}

void ClearWindow::rDataOut()
{
    // Only a list of units with entries is put out; the personal list is put out as it stands.
    if (kind_ != ClearKind::Person && grid()->bookRows().isEmpty()) return;
    // 3 is the number for output, as in ClearCheckDialog::buttonClick, where 1 is print and 2
    // preview.
    ShowPrintError(dataOut(), 3);
}

long ClearWindow::dataOut(const QString& path)
{
    // The head tables and templates bound first, so the file starts with the head lines.
    const long rc = printPage(BookPrepareOnly);
    // A failed preparation returns its code for either kind, and a personal list then goes to
    // exportTo. What passes this line is a customer or supplier list whose preparation succeeded.
    if (rc != 0 || kind_ == ClearKind::Person) return rc ? rc : exportTo(path);
    // Errors of the output are shown there.
    prnSet(current::CusVenDataOut, path);
    return 0;
}

void ClearWindow::keyPressEvent(QKeyEvent* e)
{
    // F1 is taken before the common book keys, and those before the base window, so help opens
    // with this window's own topic.
    if (e->key() == Qt::Key_F1) {
        rHelp();
        return;
    }
    if (bookKeys(e, QStringLiteral("rSearch"))) return;
    BookWindow::keyPressEvent(e);
}

// ---------------------------------------------------------------- progress and result

ClearProgressDialog::ClearProgressDialog(ClearKind kind, QWidget* parent) : QDialog(parent)
{
    setObjectName(kind == ClearKind::Person ? QStringLiteral("frmZDGD") : QStringLiteral("frmYEKHGD"));
    setWindowTitle(QStringLiteral("自动勾对"));
    setModal(true);
    auto* g = new QGridLayout(this);
    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label4 = new QLabel(this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label5 = new QLabel(this);
    Label5->setObjectName(QStringLiteral("Label5"));
    prgRun = new QProgressBar(this);
    prgRun->setObjectName(QStringLiteral("prgRun"));
    cmdStop = new QPushButton(QStringLiteral("停止"), this);
    cmdStop->setObjectName(QStringLiteral("cmdStop"));
    // Enter presses the stop button when it has the focus, so the run can be stopped from the
    // keyboard.
    cmdStop->setAutoDefault(true);
    g->addWidget(new QLabel(QStringLiteral("勾对科目："), this), 0, 0);
    g->addWidget(Label3, 0, 1);
    g->addWidget(new QLabel(kind == ClearKind::Customer ? QStringLiteral("勾对客户：")
                            : kind == ClearKind::Supplier ? QStringLiteral("勾对供应商：")
                                                          : QStringLiteral("勾对个人："),
                            this),
                 1, 0);
    g->addWidget(Label4, 1, 1);
    g->addWidget(Label5, 2, 0, 1, 2);
    g->addWidget(prgRun, 3, 0, 1, 2);
    g->addWidget(cmdStop, 4, 1, Qt::AlignRight);
    // Just sets the flag; the run goes on until step() next returns it. The label tells the user
    // that the click was taken.
    connect(cmdStop, &QPushButton::clicked, this, [this] {
        stopped = true;
        Label5->setText(QStringLiteral("正在停止..."));
    });
    resize(420, 160);
}

// Called by autoClear as its progress callback; returning false asks the run to stop.
bool ClearProgressDialog::step(int done, int total)
{
    // A maximum of 0 would turn the bar into Qt's endless busy display, so an empty total counts
    // as 1. The value is held to the same limit: step(7, 5) shows 5 of 5.
    prgRun->setMaximum(std::max(1, total));
    prgRun->setValue(std::min(done, std::max(1, total)));
    // The run occupies the user interface thread, so a click on 停止 is delivered here and nowhere
    // else. User input is therefore let through, unlike in ClearWindow::setInfo; the modal dialog
    // keeps it away from the list.
    QCoreApplication::processEvents();
    return !stopped;
}

// The base version is not called, so the dialog stays up. It belongs to runAuto's stack frame and
// goes away when that block ends.
void ClearProgressDialog::reject()
{
    // Esc or the close box stop the run; the dialog closes when the run has ended.
    stopped = true;
}

ClearResultDialog::ClearResultDialog(ClearKind kind, const ClearRunResult& r, QWidget* parent) : QDialog(parent)
{
    const bool person = kind == ClearKind::Person;
    setObjectName(person ? QStringLiteral("frmZDGDResult") : QStringLiteral("frmYEKHGDRst"));
    setWindowTitle(person ? QStringLiteral("自动勾对结果") : partnerWord(kind) + QStringLiteral("往来勾对结果"));
    MSGrid1 = new QTableWidget(this);
    MSGrid1->setObjectName(QStringLiteral("MSGrid1"));
    MSGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QStringList heads;
    if (person) heads = {QStringLiteral("科目"), QStringLiteral("部门"), QStringLiteral("个人"), QStringLiteral("专认勾对"), QStringLiteral("逐笔勾对"),
                         QStringLiteral("全额勾对")};
    else heads = {QStringLiteral("科目"), partnerWord(kind), QStringLiteral("专认勾对"), QStringLiteral("逐笔勾对"), QStringLiteral("全额勾对"),
                  QStringLiteral("部门勾对"), QStringLiteral("项目勾对"), QStringLiteral("票号勾对")};
    MSGrid1->setColumnCount(int(heads.size()));
    MSGrid1->setHorizontalHeaderLabels(heads);
    MSGrid1->verticalHeader()->hide();
    // The leading name columns are left aligned and the rest, the figures, right aligned: account,
    // department and person, or account and partner.
    const int texts = person ? 3 : 2;
    for (const QStringList& cells : clearResultLines(kind, r)) {
        const int row = MSGrid1->rowCount();
        MSGrid1->insertRow(row);
        for (int i = 0; i < cells.size(); ++i) {
            // The table takes over each item with setItem and deletes it, so nothing is freed
            // here.
            auto* it = new QTableWidgetItem(cells[i]);
            it->setTextAlignment(i < texts ? (Qt::AlignLeft | Qt::AlignVCenter) : (Qt::AlignRight | Qt::AlignVCenter));
            MSGrid1->setItem(row, i, it);
        }
    }
    // Widths are given in twips at 15 to the pixel, which is 96 dots per inch: 2500 becomes 166
    // pixels and 1500 becomes 100. The third text column of persons gets 800 / 15 = 53, the
    // figures 70.
    MSGrid1->setColumnWidth(0, 2500 / 15);
    MSGrid1->setColumnWidth(1, 1500 / 15);
    for (int i = 2; i < heads.size(); ++i) MSGrid1->setColumnWidth(i, i == 2 && person ? 800 / 15 : 70);
    lblNote = new QLabel(QStringLiteral(" * ： 表示该科目在被其他用户使用，此次不能进行自动两清。"), this);
    lblNote->setObjectName(QStringLiteral("lblNote"));
    Command1 = new QPushButton(QStringLiteral("返回"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setAutoDefault(true);
    Command1->setDefault(true);
    connect(Command1, &QPushButton::clicked, this, &QDialog::accept);
    auto* v = new QVBoxLayout(this);
    v->addWidget(MSGrid1, 1);
    v->addWidget(lblNote);
    auto* h = new QHBoxLayout;
    h->addStretch();
    h->addWidget(Command1);
    v->addLayout(h);
    resize(person ? 620 : 760, 360);
}

// ---------------------------------------------------------------- reversal

ClearUndoDialog::ClearUndoDialog(SysObject& sys, ClearKind kind, QWidget* parent) : QDialog(parent)
{
    const bool person = kind == ClearKind::Person;
    setObjectName(person ? QStringLiteral("frmGrUnGD") : QStringLiteral("frmYEKHQL3"));
    setWindowTitle(person ? QStringLiteral("个人反两清条件") : partnerWord(kind) + QStringLiteral("往来反两清"));
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    // Persons cannot reverse to a month before the books begin: with a begin month of 4 the box
    // offers 4 to 12. max() covers a begin month of 0 or less.
    const int first = person ? std::max(1, GetBeginMonth(sys)) : 1;
    // The month number is stored as the item's data, because the position doesn't match it when
    // the box starts later than month 1: in the example above, position 0 is month 4.
    for (int m = first; m <= 12; ++m) Combo1->addItem(sys.Periods().MonthText(m - 1), m);
    Combo1->setCurrentIndex(0);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("一直反两清到"), this));
    row->addWidget(Combo1);
    if (person) {
        row->addWidget(new QLabel(QStringLiteral("月为止"), this));
    } else {
        row->addWidget(new QLabel(QStringLiteral("月为止("), this));
        Combo2 = new QComboBox(this);
        Combo2->setObjectName(QStringLiteral("Combo2"));
        // The order of the entries is the value type() returns and unclear receives: 0 all, 1
        // automatic, 2 manual. Sorting or inserting entries would change which marks are taken
        // back.
        Combo2->addItems({QStringLiteral("全部"), QStringLiteral("自动"), QStringLiteral("手工")});
        row->addWidget(Combo2);
        row->addWidget(new QLabel(QStringLiteral("两清的"), this));
        Combo3 = new QComboBox(this);
        Combo3->setObjectName(QStringLiteral("Combo3"));
        // allAccounts() tests for position 0, so 全部科目 must stay first. It is also what is
        // preselected, so confirming at once reverses every account of the kind.
        Combo3->addItems({QStringLiteral("全部科目"), QStringLiteral("当前科目")});
        row->addWidget(Combo3);
        row->addWidget(new QLabel(QStringLiteral(")"), this));
    }
    Command1 = condButton(this, QStringLiteral("Command1"), QStringLiteral("确定"));
    Command2 = condButton(this, QStringLiteral("Command2"), QStringLiteral("取消"));
    Command1->setDefault(true);
    connect(Command1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Command2, &QPushButton::clicked, this, &QDialog::reject);
    auto* v = new QVBoxLayout(this);
    v->addLayout(row);
    auto* b = new QHBoxLayout;
    b->addStretch();
    b->addWidget(Command1);
    b->addWidget(Command2);
    v->addLayout(b);
}

// Read from the item's data, so it is the month itself whatever month the list starts with.
int ClearUndoDialog::month() const { return Combo1->currentData().toInt(); }
// Persons have no Combo2 and get 0, which stands for all marks, automatic and manual.
int ClearUndoDialog::type() const { return Combo2 ? Combo2->currentIndex() : 0; }
// Persons: every personal account the operator may read.
bool ClearUndoDialog::allAccounts() const { return !Combo3 || Combo3->currentIndex() == 0; }

// ---------------------------------------------------------------- check

ClearCheckDialog::ClearCheckDialog(ClearWindow* w, const Money& debit, const Money& credit, bool foreign)
    : QDialog(w), window_(w)
{
    const bool person = w->kind() == ClearKind::Person;
    setObjectName(person ? QStringLiteral("frmGRWLLQCheck") : QStringLiteral("frmYEKHQL4"));
    setWindowTitle(person ? QStringLiteral("个人往来两清检查") : partnerWord(w->kind()) + QStringLiteral("往来两清检查"));
    // Holds the page set-up that 设置 edits; it is never shown. PrintCheck makes a control of its
    // own for the output.
    RTPrn1 = new print::RTPrn(this);
    RTPrn1->hide();
    // The partner's part of the unit (or person) box: what stands after the code.
    const QString partner = w->CombItem1->currentText();
    // "001  Name" gives "Name"; a text without the double space is taken whole. Splitting at the
    // pair and not at a single space keeps names that contain spaces in one piece.
    const QString partnerName = partner.contains(QStringLiteral("  ")) ? partner.section(QStringLiteral("  "), 1).trimmed() : partner.trimmed();
    auto label = [this](const QString& name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(name);
        return l;
    };
    Label3 = label(QStringLiteral("Label3"), w->LabItem->text());
    Label4 = label(QStringLiteral("Label4"), person ? (w->lblDept1 ? w->lblDept1->text() : QString()) : partnerName);
    if (person) Label6 = label(QStringLiteral("Label6"), partnerName);
    MSGrid1 = new QTableWidget(1, 3, this);
    MSGrid1->setObjectName(QStringLiteral("MSGrid1"));
    MSGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MSGrid1->setHorizontalHeaderLabels({QStringLiteral("说明"), QStringLiteral("借方勾对金额"), QStringLiteral("贷方勾对金额")});
    MSGrid1->verticalHeader()->hide();
    // The caption tells which amounts failed to agree: CheckBalance compares the entries' debit
    // and credit fields, which hold the foreign amounts on a currency account.
    MSGrid1->setItem(0, 0, new QTableWidgetItem(foreign ? QStringLiteral("外币金额不平") : QStringLiteral("金额不平")));
    for (int i : {1, 2}) {
        auto* it = new QTableWidgetItem(clearAmount(i == 1 ? debit : credit));
        it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        MSGrid1->setItem(0, i, it);
    }
    // 1200, 2000 and 2000 twips.
    MSGrid1->setColumnWidth(0, 80);
    MSGrid1->setColumnWidth(1, 133);
    MSGrid1->setColumnWidth(2, 133);
    auto* top = new QGridLayout;
    top->addWidget(label(QStringLiteral("Label1"), QStringLiteral("科目：")), 0, 0);
    top->addWidget(Label3, 0, 1);
    top->addWidget(label(QStringLiteral("Label2"), person ? QStringLiteral("部门：") : partnerWord(w->kind()) + QStringLiteral("：")), 1, 0);
    top->addWidget(Label4, 1, 1);
    if (person) {
        top->addWidget(label(QStringLiteral("Label5"), QStringLiteral("姓名：")), 2, 0);
        top->addWidget(Label6, 2, 1);
    }
    top->setColumnStretch(1, 1);
    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    QList<ui::ToolButton> tools;
    if (person) tools << ui::ToolButton{QStringLiteral("setup"), QStringLiteral("设置"), {}, 263};
    tools << ui::ToolButton{QStringLiteral("print"), QStringLiteral("打印"), {}, 141} << ui::ToolButton{QStringLiteral("preview"), QStringLiteral("预览"), {}, 140}
          << ui::ToolButton{QStringLiteral("dout"), QStringLiteral("输出"), {}, 235} << ui::ToolButton{}
          << ui::ToolButton{QStringLiteral("help"), QStringLiteral("帮助"), {}, 125} << ui::ToolButton{QStringLiteral("exit"), QStringLiteral("退出"), {}, 118};
    ui::fillToolbar(Toolbar1, tools, [this](const QString& key) { buttonClick(key); });
    auto* v = new QVBoxLayout(this);
    v->addWidget(Toolbar1);
    v->addLayout(top);
    v->addWidget(MSGrid1);
    resize(460, person ? 230 : 210);
}

void ClearCheckDialog::buttonClick(const QString& key)
{
    // The buttons act by these keys, given in the constructor's tool list; a key not known here
    // ends up as action 0 and does nothing.
    const QString k = key.toLower();
    if (k == QLatin1String("exit")) {
        accept();
        return;
    }
    if (k == QLatin1String("help")) {
        clearHelp(clearHelpTopic(window_->kind()));
        return;
    }
    if (k == QLatin1String("setup")) {
        if (window_->kind() == ClearKind::Person) BookPageSetup(QStringLiteral("GLQcJz"), *RTPrn1);
        return;
    }
    const int action = k == QLatin1String("print") ? 1 : k == QLatin1String("preview") ? 2 : k == QLatin1String("dout") ? 3 : 0;
    if (!action) return;
    // Print and output keep the window disabled under the hourglass while they run.
    const bool hold = action != 2;
    if (hold) setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // PrintCheck turns standard exceptions into -1, so the cursor and the enabled state are put
    // back after a failure as well.
    const long rc = PrintCheck(action);
    QApplication::restoreOverrideCursor();
    if (hold) setEnabled(true);
    ShowPrintError(rc, action);
}

void ClearCheckDialog::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F1) {
        clearHelp(clearHelpTopic(window_->kind()));
        return;
    }
    QDialog::keyPressEvent(e);
}

// Builds a one-row page from the table and sends it along one of three ways: customers and
// suppliers through the report printing, the personal output column by column into a file, and the
// personal print or preview through RunBookPrint.
long ClearCheckDialog::PrintCheck(int action, const QString& path)
{
    try {
        const bool person = window_->kind() == ClearKind::Person;
        // The grid as a one-page book: 说明 1200, the two sums 2000 twips each.
        BookGrid g;
        BookLayout l;
        l.add(QStringLiteral("text"), {}, QStringLiteral("说明"), person ? 3000 : 1200, 0x81, 10);
        l.add(QStringLiteral("md"), {}, QStringLiteral("借方勾对金额"), person ? 3000 : 2000, kClearAlignRight, 5);
        l.add(QStringLiteral("mc"), {}, QStringLiteral("贷方勾对金额"), person ? 3000 : 2000, kClearAlignRight, 5);
        g.setBookLayout(l);
        BookRow r;
        r.cells = BookCells(QStringList{MSGrid1->item(0, 0)->text(), MSGrid1->item(0, 1)->text(), MSGrid1->item(0, 2)->text()});
        g.setRows({r});
        const QString partner = person ? QStringLiteral("个人：") : partnerWord(window_->kind()) + QStringLiteral("：");
        BookPrintJob job;
        if (person) {
            job.tableKey = QStringLiteral("GLQcJz");
            job.formatKey = QStringLiteral("GLQcJz");
            job.head.insert(QStringLiteral("Header"), windowTitle());
            job.head.insert(QStringLiteral("Km"), QStringLiteral("科目：") + Label3->text());
            job.head.insert(QStringLiteral("Bm"), QStringLiteral("部门：") + Label4->text() + QStringLiteral(" 姓名：") + (Label6 ? Label6->text() : QString()));
            job.tail = bookTailValues(window_->session());
        } else {
            // The customer and supplier reports' head: the one row of table "print" under the
            // reports' default template.
            SysObject* sys = window_->session();
            job.headTable = job.tailTable = QStringLiteral("print");
            job.headColumns = job.tailColumns = clearCusVenPrintColumns();
            job.head = {{QStringLiteral("Caption"), windowTitle()},
                        {QStringLiteral("ItemName1"), QStringLiteral("科目：")},
                        {QStringLiteral("ItemStr1"), Label3->text()},
                        {QStringLiteral("ItemName2"), partner},
                        {QStringLiteral("ItemStr2"), Label4->text()},
                        {QStringLiteral("dw"), sys ? sys->AccInfo().UnitName : QString()},
                        {QStringLiteral("p_n"), sys ? sys->CurUser().Name : QString()},
                        {QStringLiteral("p_date"), QDate::currentDate().toString(QStringLiteral("yyyy.MM.dd"))}};
            // A copy, so it has to come after the head is complete. Head and tail read the same
            // table, and a value added later to one would not appear in the other.
            job.tail = job.head;
            job.templates = {QStringLiteral("printdef"), QStringLiteral("printdef")};
            job.formatKey = QStringLiteral("GLWlGdJc");
        }
        job.grid = &g;
        job.header = &g;
        job.docName = windowTitle();
        print::RTPrn prn;
        // Any other action falls through to the last line and becomes a PDF at the given path, for
        // every kind.
        if (!person && action >= 1 && action <= 3) {
            // Through the report row of the check; what fails is shown there.
            current::PrnCaption& p = current::gPrnCaption;
            p.Caption = windowTitle();
            p.ItemName1 = QStringLiteral("科目：");
            p.ItemStr1 = Label3->text();
            p.ItemName2 = partner;
            p.ItemStr2 = Label4->text();
            current::CusVenPrintJob cj;
            cj.book = job;
            cj.topCaptionOnly = true;
            cj.exportFile = path;
            // The head lines start the output.
            SysObject* sys = window_->session();
            if (!sys) return 0;
            // Output needs the head lines prepared first; a failure there is returned to the
            // caller, whereas errors of PrintCusVenBook are shown by itself and 0 is returned
            // after it.
            if (action == 3) {
                const long rc = RunBookPrint(prn, job, BookPrepareOnly);
                if (rc != 0) return rc;
            }
            // 4 stands where the list passes kClearMarginReport, so the check uses a report row of
            // its own and not the list's 22.
            current::PrintCusVenBook(*sys, this, prn, cj, 4, action);
            return 0;
        }
        if (action == 3) {
            // Head lines first, then the columns: captions of the grid's first row, the sums
            // as numbers, widths in twips / 90.
            long rc = RunBookPrint(prn, job, BookPrepareOnly);
            prn.objrtpBodyGrid = &g;
            prn.objrtpHeader = nullptr;
            prn.strrtpExportFile = path;
            // -1 begins the file, 0 to 2 describe the columns, and -2 closes the sequence; the
            // order matters. Each call depends on rc still being 0, so the first failure ends the
            // work and its code is returned.
            if (rc == 0) rc = prn.rtpPrintToFile(-1, QString(), 10, 3);
            // With the personal widths of 3000 twips each column is 3000 / 90 = 33 wide.
            for (int c = 0; rc == 0 && c < 3; ++c) rc = prn.rtpPrintToFile(c, l.columns[c].caption, l.columns[c].kind, int(l.columns[c].width / 90));
            if (rc == 0) rc = prn.rtpPrintToFile(-2, QString(), 0, 0);
            return rc;
        }
        return RunBookPrint(prn, job, action == 1 ? BookPrinter : action == 2 ? BookPreview : BookPdf, path);
    } catch (const std::exception& e) {
        clearInfoBox(QString::fromUtf8(e.what()));
        return -1;
    }
}

// ---------------------------------------------------------------- launchers

void OpenClearCond(ClearKind kind, const QString& taskId)
{
    auto sys = bookSession();
    if (!sys) return;
    if (ClearWindow* w = ClearWindow::openWindow(kind)) {
        showBookWindow(w);
        w->Search();
        return;
    }
    try {
        // Without customer or supplier accounts the dialog says so and opens with 确定 greyed.
        if (kind == ClearKind::Person && clearAccounts(*sys, kind).isEmpty()) {
            clearInfoBox(QStringLiteral("没有个人往来科目，不能进行个人往来两清功能！"));
            // The task was begun before this call, so each way out that leaves no window has to
            // end it with 0. An empty id means the caller began none.
            if (!taskId.isEmpty()) bookTask(taskId, 0);
            return;
        }
        bool opened = false;
        if (kind == ClearKind::Person) {
            frmGRWLLQTJ dlg(sys);
            dlg.exec();
            opened = dlg.window() != nullptr;
        } else {
            FrmYeKHQL1 dlg(sys, kind);
            dlg.exec();
            opened = dlg.window() != nullptr;
        }
        // When a window has opened, the task is left running, since it now belongs to that window.
        if (!opened && !taskId.isEmpty()) bookTask(taskId, 0);
    } catch (const std::exception& e) {
        clearInfoBox(QString::fromUtf8(e.what()));
        // The exception may have come after the window was opened, for example during its first
        // load. The registry is asked so that the task of a living window isn't ended.
        if (!ClearWindow::openWindow(kind) && !taskId.isEmpty()) bookTask(taskId, 0);
    }
}

void RegisterClearingArea(const ClearLauncherSetter& setLauncher)
{
    // The personal launcher has begun GL1004 already; the window ends it.
    registerDrillTarget(personal::GrClearingTarget(), [](const DrillRequest&) { OpenClearCond(ClearKind::Person, QStringLiteral("GL1004")); });
    if (!setLauncher) return;
    for (auto [id, kind] : {std::pair{"GL1603", ClearKind::Customer}, std::pair{"GL1703", ClearKind::Supplier}}) {
        setLauncher(QLatin1String(id), [kind](const QString& fid) {
            // With a window already open no second task is begun, and the empty id keeps
            // OpenClearCond from ending the running one. Otherwise the task is begun with -1, and
            // the dialog opens just when that is granted.
            if (ClearWindow::openWindow(kind)) OpenClearCond(kind, {});
            else if (bookTask(fid, -1)) OpenClearCond(kind, fid);
        });
    }
}

} // namespace gl::books::clearing

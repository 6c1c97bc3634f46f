/*
 * Collects the auxiliary items of one voucher line in a dialog and writes them back when they
 * pass. load() derives from the account record which boxes are shown and which are locked, fills
 * them from the bill and, on a new line, from the line above, then lays them out. Keys, lookups,
 * calendar and calculator only change box text; confirm() resolves that text to codes, checks it,
 * and updates the line, the bill, a temporary table and the memo row. The arrays shown_ and
 * locked_ steer all of this, and loading_ silences the text handlers while code fills boxes.
 * load() must have succeeded before anything else is used.
 */
#include "frmFZXInfor.h"
#include "platform/db/NumText.h"
#include "platform/ui/Captions.h"
#include "frmFZXLR.h"
#include "frmFzFLInput.h"
#include "voucher/window/PzWinUtil.h"
#include "frmPz.h"
#include "frmPzEdit.h"
#include "frmSign.h"

#include "platform/db/DataNames.h"
#include "platform/db/DbRecordset.h"
#include "platform/suite/ReferDialog.h"
#include "platform/ui/Calculator.h"
#include "platform/ui/MsgBox.h"
#include "voucher/PlatformSession.h"
#include "voucher/PzEngine.h"
#include "voucher/PzMemo.h"
#include "voucher/PzRights.h"
#include "voucher/PzState.h"
#include "voucher/PzUtil.h"
#include "voucher/bill/PZBill.h"
#include "voucher/query/ModalRunner.h"

#include <QApplication>
#include "platform/ui/CalendarPopup.h"

#include <QCalendarWidget>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <limits>
#include <QVBoxLayout>
#include <cmath>

namespace gl::pz {

namespace {
// Marks that stand in a box list instead of typed text. confirm() puts them in, and
// FillMemoFieldFromBoxes turns the first into an empty value and the second into the value stored
// on the line.
const QString kNotShown = QStringLiteral("N@@@");
const QString kLocked = QStringLiteral("L@@@");

// Only the first 11 entries are set; the rest are null pointers. The constructor therefore reads
// indexes 0 to 10 from here and builds the other captions itself.
const char* const kCaptions[21] = {"数    量", "单    价", "部    门", "个    人", "项    目", "客    户", "供 应 商",
                                   "业 务 员", "结算方式", "票    号", "发生日期"};

// Null when the current session is not a PlatformSession, so callers have to test the result
// before using it.
SysObject* sysObject()
{
    auto* p = dynamic_cast<PlatformSession*>(&pzsys());
    return p ? p->sysObject() : nullptr;
}

// Reads a whole-number option limited to 0 to 10. Text that is empty, not a number or out of range
// gives def: "12" with def 2 yields 2.
int accOption(const char* key, int def)
{
    bool ok = false;
    const int n = ReadAccOption(QStringLiteral("GL"), QString::fromLatin1(key)).toInt(&ok);
    return ok && n >= 0 && n <= 10 ? n : def;
}

// More than 4 decimals counts as unusable and falls back to 2: a setting of 3 stays 3, a setting
// of 6 becomes 2.
int moneyDecimals() { return accOption("iMoneyDecDgt", 2) <= 4 ? accOption("iMoneyDecDgt", 2) : 2; }

// Label index of box i.
int labelOf(int box) { return box <= 20 ? box : box + 2; }

// Number as box text without trailing zeros: 2.5 with 2 decimals is formatted as "2.50" and
// returned as "2.5", and 3 becomes "3".
QString numberText(double v, int decimals)
{
    // Exact zero leaves the box empty. A value that merely rounds away does not: 0.001 with 2
    // decimals goes from "0.00" to "0".
    if (v == 0) return {};
    QString t = QString::number(v, 'f', std::clamp(decimals, 0, 10));
    // Zeros may be stripped only behind a decimal point; without this test 100 with 0 decimals
    // would shrink to "1".
    if (t.contains(QLatin1Char('.'))) {
        while (t.endsWith(QLatin1Char('0'))) t.chop(1);
        if (t.endsWith(QLatin1Char('.'))) t.chop(1);
    }
    return t;
}

// Decimal text cut (not rounded) to decimals.
QString cutDecimals(QString t, int decimals)
{
    const int dot = t.indexOf(QLatin1Char('.'));
    if (dot < 0) return t;
    // "1.259" with 2 decimals has 3 digits after the point at index 1, so it is cut to 4
    // characters, "1.25". With 0 decimals the point goes too.
    if (t.size() - dot - 1 > decimals) t.truncate(decimals == 0 ? dot : dot + 1 + decimals);
    return t;
}

// True only for text that both looks like a date and names a real one. out is left alone when the
// first test fails, but may hold an invalid date when the second does, so use it only after true.
bool isCalendarDate(const QString& text, QDate& out)
{
    QString t = text.trimmed();
    if (!IsDateText(t)) return false;
    out = TextToDate(t);
    return out.isValid();
}

// Calendar pop-up; empty text when cancelled.
QString runCalendar(QWidget* owner, const QString& start)
{
    QDialog dlg(owner);
    dlg.setWindowTitle(QStringLiteral("日历"));
    auto* lay = new QVBoxLayout(&dlg);
    auto* cal = ui::newCalendar(&dlg);
    cal->setObjectName(QStringLiteral("CalendarPopup"));
    QDate d;
    // A start text that is no date leaves the calendar on its own default day.
    if (isCalendarDate(start, d)) cal->setSelectedDate(d);
    lay->addWidget(cal);
    // The pop-up has no OK button: activating a day (double click or Enter) is what accepts it.
    QObject::connect(cal, &QCalendarWidget::activated, &dlg, &QDialog::accept);
    if (runModal(&dlg) != QDialog::Accepted) return {};
    return DateToText(cal->selectedDate());
}
} // namespace

// An unknown account and any error count as no. load() uses the answer only to decide whether the
// project-asset button appears, so a failed read hides the button instead of stopping the dialog.
bool IsAssetDetailAccount(const QString& code)
{
    try {
        DbRecordset rs = acc().OpenRecordset(QStringLiteral("SELECT bGCJS FROM code WHERE ccode = ?"), {code});
        return !rs.Eof() && rs.flag(QStringLiteral("bGCJS"));
    } catch (...) {
        return false;
    }
}

// An unknown company, an empty flag and a database error all count as not sealed. confirm() passes
// a department code here when the session is in group mode.
bool IsCompanySealed(const QString& company)
{
    try {
        DbRecordset rs = acc().OpenRecordset(QStringLiteral("SELECT bSeal FROM company WHERE cComCode = ?"), {company.trimmed()});
        return !rs.Eof() && !rs.isNull(QStringLiteral("bSeal")) && rs.flag(QStringLiteral("bSeal"));
    } catch (const DbError&) {
        return false;
    }
}

// Tells confirm() whether an empty customer or supplier is refused. On outside lines the line's
// own flag decides. Elsewhere the box may stay empty only when UseOtherCtlKm is set and the
// matching flag, CusByAR or VenByAP, is not. Without a session the strict answer is given.
bool CusSupRequired(bool customer, const PzLine& line)
{
    const int m = pzc().mode;
    if (m == ModeOutQuery || m == ModeOutEntry) return line.bCusSupInput;
    SysObject* s = sysObject();
    if (!s) return true;
    const AccInfo& a = s->AccInfo();
    return (customer ? a.CusByAR : a.VenByAP) || !a.UseOtherCtlKm;
}

// Finds the value of one memo field: the field's archive name picks the box, and the account's
// flags decide whether that box counts. The value is cleared first, so an unknown archive name or
// a combination that does not apply leaves it empty.
void FillMemoFieldFromBoxes(const KmPro& k, MemoFieldDef& f, const QStringList& boxes, const PzLine& line)
{
    f.value.clear();
    // Reads one box. An index past the end of the list counts as not shown, and a locked box
    // yields what the line stores, because its displayed text may be a name and not a code.
    auto box = [&](int i, const QString& stored) -> QString {
        const QString v = i < boxes.size() ? boxes[i] : kNotShown;
        if (v.isEmpty() || v == kNotShown) return {};
        return v == kLocked ? stored : v;
    };
    // Combinations the account record spells out only in part.
    const QString deptItemClass = k.IsDept && !k.ItemClass.isEmpty() ? k.ItemClass : QString();
    // The combined classes and flags tested below do not cover an account with a department alone
    // or an item alone, so these two cases are worked out separately.
    const bool deptOnly = k.IsDept && !k.IsPerson && !k.IsCus && !k.IsVen && k.ItemClass.isEmpty();
    const bool itemOnly = !k.ItemClass.isEmpty() && !k.IsDept && !k.IsPerson && !k.IsCus && !k.IsVen;
    const bool project = !deptItemClass.isEmpty() || !k.CusItemClass.isEmpty() || !k.VenItemClass.isEmpty()
        || !k.DeptCusItemClass.isEmpty() || !k.DeptVenItemClass.isEmpty() || !k.DeptPersonItemClass.isEmpty() || itemOnly;
    const QString a = f.archiveName;
    try {
        if (a == QLatin1String("Department")) {
            if (!deptItemClass.isEmpty() || !k.DeptCusItemClass.isEmpty() || !k.DeptVenItemClass.isEmpty() || k.IsCusDept
                || k.IsVenDept || deptOnly)
                f.value = box(2, line.cdept_id);
        } else if (a == QLatin1String("Customer")) {
            if (!k.CusItemClass.isEmpty() || !k.DeptCusItemClass.isEmpty() || k.IsCusDept || k.IsCusOnly) f.value = box(5, line.ccus_id);
        } else if (a == QLatin1String("Vendor")) {
            if (!k.VenItemClass.isEmpty() || !k.DeptVenItemClass.isEmpty() || k.IsVenDept || k.IsVenOnly) f.value = box(6, line.csup_id);
        } else if (a == QLatin1String("Fitem")) {
            // This field takes the item class itself; the two branches below take the item.
            if (project) f.value = k.ItemClass2;
        } else if (a == QLatin1String("fitemss")) {
            if (project) f.value = box(4, line.citem_id);
        } else if (a == QLatin1String("fitemssClass")) {
            if (project) {
                const QString item = box(4, line.citem_id);
                ItemRec r;
                SysObject* s = sysObject();
                // The item is looked up in its class and the code comes from the record found; an
                // item that is not found leaves the field empty.
                if (!item.isEmpty() && s && s->GetItem(k.ItemClass2, item, r)) f.value = r.Code;
            }
        } else if (a == QLatin1String("Person")) {
            // An account with persons takes the person box and falls back to box 7 when that is
            // empty. Other accounts use box 7 directly.
            if (k.IsPerson || !k.DeptPersonItemClass.isEmpty()) {
                f.value = box(3, line.cperson_id);
                if (f.value.isEmpty()) f.value = box(7, line.cname);
            } else {
                f.value = box(7, line.cname);
            }
        } else {
            // Only ten of the sixteen user-defined items can feed a memo field. The number is the
            // item number, which gives box number plus 10 and array index minus 1: userdefineA36
            // is item 11, read from box 21 or cDefine[10].
            static const QList<QPair<QString, int>> defs = {
                {QStringLiteral("userdefineA01"), 1}, {QStringLiteral("userdefineA02"), 2}, {QStringLiteral("userdefineA03"), 3},
                {QStringLiteral("userdefineA08"), 8}, {QStringLiteral("userdefineA09"), 9}, {QStringLiteral("userdefineA10"), 10},
                {QStringLiteral("userdefineA36"), 11}, {QStringLiteral("userdefineA37"), 12}, {QStringLiteral("userdefineA38"), 13},
                {QStringLiteral("userdefineA39"), 14}};
            for (const auto& d : defs)
                if (a == d.first && k.define(d.second)) f.value = box(d.second + 10, line.cDefine[d.second - 1].toString());
        }
    } catch (...) {
        // A value from a half-finished lookup is dropped, so an error looks the same as an item
        // without a value.
        f.value.clear();
    }
}

// Creates the widgets for all boxes and labels, hidden, without placing them. The object can be
// built before the account is known; load() decides what becomes visible.
frmFZXInfor::frmFZXInfor(const FzxContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx)
{
    setObjectName(QStringLiteral("frmFZXInfor"));
    setWindowTitle(QStringLiteral("辅助项"));
    for (int i = 0; i < Boxes; ++i) {
        txtFZX[i] = new QLineEdit(this);
        txtFZX[i]->setObjectName(QStringLiteral("txtFZX(%1)").arg(i));
        txtFZX[i]->installEventFilter(this);
        txtFZX[i]->hide();
        // Boxes 0, 1 and 9 get no lookup button, so code that goes through cmdCZ must test the
        // entry before using it.
        if (i != 0 && i != 1 && i != 9) {
            cmdCZ[i] = new QPushButton(QStringLiteral("..."), this);
            cmdCZ[i]->setObjectName(QStringLiteral("cmdCZ(%1)").arg(i));
            // Without focus on click, the cursor stays in the box whose value is being looked up.
            cmdCZ[i]->setFocusPolicy(Qt::NoFocus);
            cmdCZ[i]->setFixedWidth(28);
            cmdCZ[i]->hide();
            connect(cmdCZ[i], &QPushButton::clicked, this, [this, i] { lookup(i); });
        }
    }
    // There are two more labels than boxes. Labels 21 and 22 stand behind quantity and price and
    // get their text in load(), so later labels are shifted by two: box 21 uses label 23, whose
    // caption number is 23 - 12 = 11.
    for (int i = 0; i < int(labfzx.size()); ++i) {
        QString caption;
        if (i <= 10) caption = QString::fromUtf8(kCaptions[i]);
        else if (i <= 20) caption = QStringLiteral("自由项自定义%1").arg(i - 10);
        else if (i >= 23) caption = QStringLiteral("自由项自定义%1").arg(i - 12);
        labfzx[i] = new QLabel(caption, this);
        labfzx[i]->setObjectName(QStringLiteral("labfzx(%1)").arg(i));
        labfzx[i]->hide();
    }
    // A new customer or supplier proposes its responsible person in box 7. Text set through
    // setBox() does not trigger this.
    connect(txtFZX[5], &QLineEdit::textChanged, this, [this] { fillResponsiblePerson(5); });
    connect(txtFZX[6], &QLineEdit::textChanged, this, [this] { fillResponsiblePerson(6); });

    cmdOK = new QPushButton(QStringLiteral("确认"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    Command2 = new QPushButton(QStringLiteral("取消"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    cmdFzMx = new QPushButton(QStringLiteral("辅助明细"), this);
    cmdFzMx->setObjectName(QStringLiteral("cmdFzMx"));
    cmdDetail = new QPushButton(QStringLiteral("资料"), this);
    cmdDetail->setObjectName(QStringLiteral("cmdDetail"));
    // Push buttons in a QDialog are auto-default, which lets Enter press one of them; here Enter
    // in a box has to move to the next box.
    for (QPushButton* b : {cmdOK, Command2, cmdFzMx, cmdDetail}) b->setAutoDefault(false);
    // The merged line input and the project-asset items are separate dialogs not offered here.
    cmdFzMx->setEnabled(false);
    cmdDetail->hide();
    connect(cmdOK, &QPushButton::clicked, this, &frmFZXInfor::cmdOK_Click);
    connect(cmdFzMx, &QPushButton::clicked, this, &frmFZXInfor::cmdFzMx_Click);
    connect(cmdDetail, &QPushButton::clicked, this, &frmFZXInfor::cmdDetail_Click);
    connect(Command2, &QPushButton::clicked, this, &frmFZXInfor::Command2_Click);
    EnterPressesButtons(this);
}

// Type name of user-defined item n, empty when there is no session or no such item. An empty type
// matches none of the known types, so such a box gets no lookup by type and no calculator.
QString frmFZXInfor::userDefType(int n) const
{
    SysObject* s = sysObject();
    UserDefRec r;
    if (!s || !s->GetUserDefItem(QStringLiteral("define%1").arg(n), r)) return {};
    return r.Type;
}

// Whole number or decimal; calculator() opens on a user-defined box only for these two types.
bool frmFZXInfor::userDefNumeric(int n) const
{
    const QString t = userDefType(n);
    return t == QStringLiteral("整型") || t == QStringLiteral("数字");
}

// Sets a box from code without starting the handlers of boxes 5 and 6. The old flag is put back
// instead of false, so calls made inside load(), where it is already set, do not switch the
// handlers on too early.
void frmFZXInfor::setBox(int index, const QString& text)
{
    const bool was = loading_;
    loading_ = true;
    txtFZX[index]->setText(text);
    loading_ = was;
}

// Prepares the dialog and returns false when it cannot be used: no session, line or bill, an
// unknown account, or a database error, which is also reported. The line and bill behind ctx_ are
// written by confirm(), so they must outlive the dialog.
bool frmFZXInfor::load()
{
    SysObject* s = sysObject();
    if (!s || !ctx_.line || !ctx_.bill) return false;
    try {
        if (!s->GetKmPro(ctx_.newKm, km_) || !km_.Found) return false;
        qtyDecimals_ = accOption("iQuanDecDgt", 2);
        priceDecimals_ = accOption("iPriceDecDgt", 2);
        FlagDispZL = 0;
        shown_.fill(false);
        locked_.fill(false);
        auto show = [this](std::initializer_list<int> boxes) {
            for (int b : boxes) shown_[b] = true;
        };
        // The groups below only add boxes, so an account with several auxiliary kinds shows their
        // union: department plus customer gives boxes 2, 5, 7, 9 and 10.
        if (km_.IsDept) show({2});
        if (km_.IsPerson) show({2, 3, 9, 10});
        if (km_.IsCus) show({5, 7, 9, 10});
        if (km_.IsVen) show({6, 7, 9, 10});
        if (!km_.ItemClass2.isEmpty()) {
            show({4});
            ItemClassRec cls;
            // The caption from the constructor stays when the class is not found or has no name.
            if (s->GetItemClass(km_.ItemClass2, cls) && !cls.Name2.isEmpty()) labfzx[4]->setText(cls.Name2);
        }
        if (!km_.DeptPersonItemClass.isEmpty()) show({2, 3, 9, 10});
        if (km_.IsBankRec) show({8, 9, 10});
        if (!km_.Unit.isEmpty()) {
            show({0, 1});
            labfzx[21]->setText(km_.Unit);
            labfzx[22]->setText(km_.CurName);
        }
        // User-defined item n lives in box n + 10, so the sixteen items fill boxes 11 to 26; the
        // caption goes through labelOf() because of the two extra labels.
        for (int n = 1; n <= 16; ++n) {
            if (!km_.define(n)) continue;
            shown_[n + 10] = true;
            UserDefRec r;
            if (s->GetUserDefItem(QStringLiteral("define%1").arg(n), r) && !r.Name.isEmpty()) labfzx[labelOf(n + 10)]->setText(r.Name);
        }

        // 0 means that no user-defined item is bound to a key field. Class "97" can bind up to
        // two, in the order of iorder, and a failed read leaves the fields as far as they were
        // filled.
        ItemKey0 = ItemKey1 = 0;
        ItemKeyName0.clear();
        ItemKeyName1.clear();
        if (km_.ItemClass2 == QLatin1String("97")) {
            try {
                DbRecordset rs = acc().OpenRecordset(QStringLiteral("SELECT cfield_name, idefine FROM fitemstructure "
                                                                    "WHERE citem_class = '97' AND bPrimaryKey = 1 ORDER BY iorder"));
                for (int k = 0; !rs.Eof() && k < 2; rs.MoveNext(), ++k) {
                    (k == 0 ? ItemKey0 : ItemKey1) = rs.integer(QStringLiteral("idefine"));
                    (k == 0 ? ItemKeyName0 : ItemKeyName1) = rs.str(QStringLiteral("cfield_name")).trimmed();
                }
            } catch (const DbError&) {
            }
        }

        // Starting values: the auxiliary area of the bill and the line.
        loading_ = true;
        PZBill* b = ctx_.bill;
        const PzLine& l = *ctx_.line;
        // The quantity sits on the debit or the credit side of the line; the debit side is taken
        // unless it is zero.
        const double qty = l.nd_s != 0 ? l.nd_s : l.nc_s;
        // Text already in the bill wins over the quantity on the line.
        setBox(0, b->AuxText(2).isEmpty() ? numberText(qty, qtyDecimals_) : b->AuxText(2));
        // A price text longer than 15 characters shows as the number it stands for.
        QString price = b->AuxText(5);
        bool priceOk = false;
        // For example "0.33333333333333331" has 19 characters and shows as 0.333333333333333, its
        // 15 significant digits. Long text that is not a number is shown unchanged.
        const double priceValue = price.size() > 15 ? gl::toNumber(price, &priceOk) : 0;
        setBox(1, priceOk ? QString::number(priceValue, 'g', 15) : price);
        setBox(2, b->AuxText(8));
        setBox(3, b->AuxText(9));
        // Only the part in front of the first backslash goes into the box.
        setBox(4, b->AuxText(7).section(QLatin1Char('\\'), 0, 0));
        // Customer and supplier share cell 10 of the bill, and the flag tells which of the two it
        // holds. The other box must stay empty.
        setBox(5, b->AuxIsCustomer() ? b->AuxText(10) : QString());
        setBox(6, b->AuxIsCustomer() ? QString() : b->AuxText(10));
        setBox(7, b->AuxText(11));
        setBox(8, b->AuxText(0));
        setBox(9, b->AuxText(1));
        setBox(10, b->AuxText(4));
        // User-defined items take two cells each, caption then value: the value of item 3 is in
        // cell 5. confirm() writes the same pairs.
        for (int n = 1; n <= 16; ++n) setBox(n + 10, b->DefText(2 * n - 1));

        // Carried from the line before on a new line that had no account.
        const PzOption o = ctx_.option ? *ctx_.option : PzOption();
        // Null on the first row, where nothing can be carried.
        const PzLine* up = ctx_.row > 0 ? ctx_.above : nullptr;
        if (ctx_.oldKm.isEmpty()) {
            // A new line's business date: the line before's (a bank line's by the option), else
            // the voucher's.
            if (shown_[10]) {
                const bool prev = up && up->dt_date.isValid() && (!km_.IsBankRec || (ctx_.isAdd && o.bsettle_date));
                const QString voucherDate = pzc().head.cdate_text.isEmpty() ? b->HeadText(4) : pzc().head.cdate_text;
                setBox(10, prev ? DateToText(up->dt_date) : voucherDate);
            }
            // A person's department is shown from the line before whatever the options.
            if (up && (km_.IsPerson || !km_.DeptPersonItemClass.isEmpty()) && !up->cdept_id.isEmpty())
                setBox(2, s->ResolveDept(up->cdept_id, 1));
        }
        // Carrying needs a line that is being added, not inserted or changed, that had no account
        // yet, and a line above it.
        if (ctx_.oldKm.isEmpty() && up && ctx_.isAdd) {
            // What is carried goes into the line and the bill at once and stays there when the
            // dialog is cancelled.
            PzLine& line = *ctx_.line;
            // Writes one bill cell with the updating flag raised, then restores the flag as it was
            // found, because a caller may already have raised it.
            auto slot = [&](int i, const QString& t) {
                const bool upd = b->Updating();
                b->setUpdating(true);
                b->setAuxText(i, t);
                b->setUpdating(upd);
            };
            // Carries one item when its option is on and its box is shown: first the box text,
            // then keep() for the line and bill. An empty value above is carried as well and
            // empties the box.
            auto carry = [&](int box, bool on, const QString& text, const std::function<void()>& keep) {
                if (!on || !shown_[box]) return;
                setBox(box, text);
                keep();
            };
            // The last argument picks the direction: 1 turns a code into display text, 0 turns
            // typed text into a code. The line gets the code, the box and bill the text.
            const QString dept = up->cdept_id.isEmpty() ? QString() : s->ResolveDept(up->cdept_id, 1);
            const QString person = up->cperson_id.isEmpty() ? QString() : s->ResolvePerson(up->cperson_id, 1);
            const QString cus = up->ccus_id.isEmpty() ? QString() : s->ResolveCus(up->ccus_id, 1);
            const QString ven = up->csup_id.isEmpty() ? QString() : s->ResolveVen(up->csup_id, 1);
            carry(2, o.bassitem, dept, [&] { line.cdept_id = up->cdept_id, slot(8, dept); });
            carry(3, o.bassitem, person, [&] { line.cperson_id = up->cperson_id, slot(9, person); });
            carry(5, o.bassitem, cus, [&] {
                line.ccus_id = up->ccus_id;
                // The flag has to match the kind of code that goes into the shared cell 10; the
                // supplier case below sets it to false.
                b->setAuxIsCustomer(true);
                slot(10, cus);
            });
            carry(6, o.bassitem, ven, [&] {
                line.csup_id = up->csup_id;
                b->setAuxIsCustomer(false);
                slot(10, ven);
            });
            // A carried customer or supplier proposes its responsible person, else the bill's.
            for (const auto& [box, code] : {std::pair<int, QString>{5, up->ccus_id}, std::pair<int, QString>{6, up->csup_id}}) {
                if (!o.bassitem || !shown_[box] || code.isEmpty()) continue;
                // The name is fetched here directly because setBox() keeps fillResponsiblePerson()
                // from running.
                setBox(7, responsibleName(box == 5, code));
                if (txtFZX[7]->text().isEmpty()) setBox(7, b->AuxText(11));
            }
            // An item code has meaning only within its class, so it is carried only when this
            // account uses the same class as the line above.
            if (up->citem_class == km_.ItemClass2) {
                const QString item = up->citem_id.isEmpty() ? QString() : s->ResolveItem(km_.ItemClass2, up->citem_id, 1);
                carry(4, o.bassitem, item, [&] {
                    line.citem_class = up->citem_class;
                    line.citem_id = up->citem_id;
                    slot(7, item);
                });
            }
            carry(8, o.bsettle, up->csettle, [&] { line.csettle = up->csettle, slot(0, up->csettle); });
            carry(9, o.bsettle_id, up->cn_id, [&] { line.cn_id = up->cn_id, slot(1, up->cn_id); });
            // The box already shows this date from the block above; here it also goes into the
            // line and the bill.
            if (km_.IsBankRec && o.bsettle_date && up->dt_date.isValid()) {
                line.dt_date = up->dt_date;
                slot(4, DateToText(up->dt_date));
            }
            // Both sides are copied as they are, while the box shows whichever is not zero. A
            // debit quantity of 0 and a credit quantity of 5 shows "5".
            carry(0, o.bamount, numberText(up->nd_s != 0 ? up->nd_s : up->nc_s, qtyDecimals_), [&] { line.nd_s = up->nd_s, line.nc_s = up->nc_s; });
            carry(7, o.bname, up->cname, [&] { line.cname = up->cname, slot(11, up->cname); });
            for (int n = 1; n <= 16; ++n) {
                const QVariant& v = up->cDefine[n - 1];
                const QString t = v.metaType().id() == QMetaType::QDate ? DateToText(v.toDate()) : v.toString();
                if (o.bself_define && shown_[n + 10]) {
                    setBox(n + 10, t);
                    // The line takes the original value and not its text, so a date stays a date.
                    line.cDefine[n - 1] = v;
                    const bool upd = b->Updating();
                    b->setUpdating(true);
                    b->setDefText(2 * n - 1, t);
                    b->setUpdating(upd);
                }
            }
        }
        loading_ = false;

        // Outside lines keep the items the outside system fixed; elsewhere the customers and
        // suppliers of an account that receivables or payables control are theirs. A later
        // block decides a box that an earlier one also set.
        const int m = pzc().mode;
        // The two outside modes are where the edit flags of the line (bDeptedit, bPCSedit,
        // bItemedit, bvalueedit) decide about locking.
        const bool out = m == ModeOutQuery || m == ModeOutEntry;
        const AccInfo& a = s->AccInfo();
        auto lock = [this](std::initializer_list<int> boxes, bool locked) {
            for (int b : boxes) locked_[b] = locked;
        };
        if (km_.IsDept) lock({2}, out && !l.bDeptedit);
        if (km_.IsPerson) lock({2, 3, 9, 10}, out && !l.bPCSedit);
        // Outside these modes the customer boxes lock only when all three hold: CusByAR is off,
        // UseOtherCtlKm is off and the account belongs to "AR". Either setting being on leaves
        // them open. Suppliers follow the same pattern with VenByAP and "AP".
        if (km_.IsCus) lock({5, 7, 9, 10}, out ? !l.bPCSedit : !a.CusByAR && !a.UseOtherCtlKm && km_.OtherSys == QLatin1String("AR"));
        if (km_.IsVen) lock({6, 7, 9, 10}, out ? !l.bPCSedit : !a.VenByAP && !a.UseOtherCtlKm && km_.OtherSys == QLatin1String("AP"));
        if (!km_.ItemClass2.isEmpty()) lock({4}, out && !l.bItemedit);
        if (!km_.DeptPersonItemClass.isEmpty()) lock({2, 3, 9, 10}, out && !l.bPCSedit);
        // Has to come after the person, customer and supplier blocks: a bank account keeps number
        // and date open even when one of those locked them.
        if (km_.IsBankRec) lock({9, 10}, false);
        if (!km_.Unit.isEmpty()) lock({0, 1}, out && !l.bvalueedit);
        // Read-only instead of disabled, so the text can still be selected and copied. The lookup
        // and the calculator test locked_ themselves.
        for (int i = 0; i < Boxes; ++i) txtFZX[i]->setReadOnly(locked_[i]);
        for (int j : {21, 22}) labfzx[j]->setEnabled(!locked_[0]);

    } catch (const DbError& e) {
        // The exception skipped the normal reset; with the flag left on, the text handlers would
        // stay silent.
        loading_ = false;
        ui::MsgBox(e.description(), ui::vbCritical, kPzTitle);
        return false;
    }
    // Project-asset items of a settlement voucher.
    cmdDetail->setVisible(pzc().head.csign == QStringLiteral("结") && pzc().zbMsg == 1 && IsAssetDetailAccount(ctx_.newKm));
    // Merged line input: only on the new last line, for an account with auxiliary items and
    // without cash-flow items, while the line has no cash-flow rows.
    bool merge = ctx_.isAdd && km_.IsAss && !km_.IsCashItem && bool(ctx_.mergeLines);
    // Without a cash-flow table there is nothing to count and merging stays allowed. A count that
    // fails turns it off, because rows cannot be ruled out then.
    if (merge && !pzc().tmpVouchCash.isEmpty()) {
        try {
            merge = acc().scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE inid = ?").arg(pzc().tmpVouchCash), {ctx_.bill->CurLine()}).toInt() == 0;
        } catch (const DbError&) {
            merge = false;
        }
    }
    cmdFzMx->setEnabled(merge);
    // Merged lines are not single lines: the items may be read, not confirmed.
    cmdOK->setEnabled(!pzc().merged);
    // Needs the final shown_ and locked_, so it runs after all the blocks above.
    layoutBoxes();
    // The cursor starts in the first box the user can change.
    for (int i = 0; i < Boxes; ++i)
        if (shown_[i] && !locked_[i]) {
            txtFZX[i]->setFocus();
            break;
        }
    return true;
}

// Puts the shown boxes into a grid and the buttons beside it. It installs a new layout on the
// dialog, and a widget can have only one, so it must run once per dialog, and load() with it.
void frmFZXInfor::layoutBoxes()
{
    auto* grid = new QGridLayout;
    int row = 0;
    for (int i = 0; i < Boxes; ++i) {
        if (!shown_[i]) continue;
        QLabel* lab = labfzx[labelOf(i)];
        grid->addWidget(lab, row, 0);
        grid->addWidget(txtFZX[i], row, 1);
        lab->show();
        lab->setEnabled(!locked_[i]);
        txtFZX[i]->show();
        txtFZX[i]->setMinimumWidth(220);
        // Quantity and price carry a third column: the unit from label 21 and the currency from
        // label 22.
        if (i == 0 || i == 1) {
            QLabel* unit = labfzx[i == 0 ? 21 : 22];
            grid->addWidget(unit, row, 2);
            unit->show();
        }
        // A user-defined item looks up text and date values, and the key fields of class "97".
        const int n = i - 10;
        // n > 0 is needed because an unbound key is 0, and box 10 would give n = 0 and match it.
        const bool key = km_.ItemClass2 == QLatin1String("97") && n > 0 && (n == ItemKey0 || n == ItemKey1);
        const QString type = n > 0 ? userDefType(n) : QString();
        // Fixed boxes have n <= 0 and show their button whenever they own one. Of the user-defined
        // items, the numeric types get none unless they are key fields.
        if (cmdCZ[i] && (n <= 0 || key || type == QStringLiteral("文本") || type == QStringLiteral("日期"))) {
            grid->addWidget(cmdCZ[i], row, 3);
            cmdCZ[i]->show();
            cmdCZ[i]->setEnabled(!locked_[i]);
        }
        ++row;
    }
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdOK);
    buttons->addWidget(Command2);
    buttons->addWidget(cmdFzMx);
    buttons->addWidget(cmdDetail);
    buttons->addStretch();
    auto* lay = new QHBoxLayout(this);
    lay->addLayout(grid, 1);
    lay->addLayout(buttons);
    // row now points behind the last box; giving that empty row the stretch keeps the boxes
    // together at the top.
    grid->setRowStretch(row, 1);
}

void frmFZXInfor::keyPressEvent(QKeyEvent* e)
{
    // QDialog itself would only reject on Escape; going through the cancel button also sets
    // dlgCancel for the opener.
    if (e->key() == Qt::Key_Escape) {
        Command2_Click();
        return;
    }
    // F3 is taken even while the merged input is disabled; it then does nothing.
    if (e->key() == Qt::Key_F3) {
        if (cmdFzMx->isEnabled()) cmdFzMx->click();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Watches all boxes. Entering a filled box selects its text, so that typing replaces it, and the
// event still goes on to the box. Key presses are handed to keyFilter(), whose answer decides
// whether the box sees them.
bool frmFZXInfor::eventFilter(QObject* o, QEvent* e)
{
    for (int i = 0; i < Boxes; ++i) {
        if (o != txtFZX[i]) continue;
        if (e->type() == QEvent::FocusIn && !txtFZX[i]->text().isEmpty()) txtFZX[i]->selectAll();
        if (e->type() == QEvent::KeyPress) return keyFilter(i, static_cast<QKeyEvent*>(e));
        break;
    }
    return QDialog::eventFilter(o, e);
}

// Returns true when the key is used up here and false when the line edit is to handle it.
bool frmFZXInfor::keyFilter(int i, QKeyEvent* k)
{
    QLineEdit* box = txtFZX[i];
    switch (k->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Must run before the focus moves on, so that the department is already there when the
        // user reaches the next box.
        if (i == 3) fillPersonDept();
        focusNextChild();
        return true;
    case Qt::Key_F2:
        // Boxes 0, 1 and 9 have no lookup. F2 is still swallowed for them and for locked boxes.
        if (!locked_[i] && ((i >= 2 && i <= 8) || i >= 10)) lookup(i);
        return true;
    case Qt::Key_F9:
        calculator(i);
        return true;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        return false;
    default:
        break;
    }
    const QString t = k->text();
    // Control keys and Ctrl or Alt combinations pass through, so cursor movement and shortcuts
    // such as copy keep working.
    if (t.isEmpty() || !t[0].isPrint() || (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) return false;
    const QChar ch = t[0];
    auto refuseKey = [] {
        QApplication::beep();
        return true;
    };
    if (ch == QLatin1Char('\'') || ch == QLatin1Char('"') || ch == QLatin1Char('|')) return refuseKey();
    // After this point the rules concern text that is about to change, which a read-only box does
    // not allow.
    if (box->isReadOnly()) return false;
    // The text as it would be after the key.
    QString after = box->text();
    // With "1234" in the box, "23" selected and "9" typed, the selection is removed to give "14"
    // and the key goes in at position 1: "194".
    if (box->hasSelectedText()) after.remove(box->selectionStart(), box->selectedText().size());
    const int pos = box->hasSelectedText() ? box->selectionStart() : box->cursorPosition();
    after.insert(std::min<int>(pos, int(after.size())), t);
    if (i == 0 || i == 1) {
        // The amount keys of a quantity (signed) and of a unit price; a typed key replaces the
        // selection, and a full-width key goes in as its plain form.
        const int key = plainKey(ch.unicode());
        QString rest = box->text();
        int caret = box->cursorPosition();
        if (box->hasSelectedText()) {
            caret = box->selectionStart();
            rest.remove(caret, box->selectedText().size());
        }
        // The selection is taken out first, so the limits are tested on what remains. Only the
        // quantity may be negative, and a refused space is swallowed without a beep.
        if (!amountKeyAccepted(rest, caret, false, key, i == 0 ? qtyDecimals_ : priceDecimals_, i == 0, i == 0 ? 12 : 14))
            return key == ' ' ? true : refuseKey();
        // A key that is already plain is left for the box to insert. A full-width digit is
        // replaced by its plain form here, and the original key is swallowed.
        if (key == ch.unicode()) return false;
        box->insert(QString(QChar(char16_t(key))));
        return true;
    } else if (i == 7 || i == 9) {
        // The limit is in bytes of the resulting text, not characters: at most 20 for box 7 and 30
        // for box 9.
        if (SysObject::ByteLen(after) >= (i == 7 ? 21 : 31)) return refuseKey();
    } else if (i == 10) {
        // Only the characters are limited here; whether they form a date is tested in confirm().
        if (!ch.isDigit() && ch != QLatin1Char('.') && ch != QLatin1Char('-') && ch != QLatin1Char('/')) return refuseKey();
    }
    return false;
}

// Fills an empty department from the person just typed. It acts only when both boxes are shown and
// open, and it never replaces a department that is there. Unknown persons and database errors
// change nothing, since confirm() resolves the person again and reports it.
void frmFZXInfor::fillPersonDept()
{
    if (loading_ || !shown_[2] || locked_[2] || !shown_[3] || locked_[3]) return;
    if (!txtFZX[2]->text().trimmed().isEmpty()) return;
    SysObject* s = sysObject();
    const QString text = txtFZX[3]->text().trimmed();
    if (!s || text.isEmpty()) return;
    try {
        const QString person = s->ResolvePerson(text, 0);
        if (person.isEmpty()) return;
        const QString dept = acc().scalar(QStringLiteral("SELECT cDepCode FROM person WHERE cPersonCode = ?"), {person}).toString().trimmed();
        if (dept.isEmpty()) return;
        const QString name = s->ResolveDept(dept, 1);
        // The code is shown when the department has no display text; confirm() resolves either
        // form.
        txtFZX[2]->setText(name.isEmpty() ? dept : name);
    } catch (const DbError&) {
    }
}

// Copies the confirmed items into the memo rows of the current line, for the three entry modes
// only. The line must already hold its new values, because locked boxes are read from it.
void frmFZXInfor::writeMemoRow(const QStringList& boxes)
{
    const int m = pzc().mode;
    if (m != ModeEntry && m != ModeOutQuery && m != ModeOutEntry) return;
    // Errors leave the memo data as it was; the items are confirmed all the same.
    try {
        const QList<MemoField> fields = memoFields(km_.Code);
        QStringList values;
        bool any = false;
        for (const MemoField& f : fields) {
            MemoFieldDef d{f.type, f.archive, f.archiveField, f.ename, f.def, QString()};
            FillMemoFieldFromBoxes(km_, d, boxes, *ctx_.line);
            values << d.value;
            any = any || !d.value.isEmpty();
        }
        // When no field gets a value, existing rows stay as they are and no empty row is created.
        if (!any) return;
        const int inid = ctx_.bill->CurLine();
        QList<QStringList> rows = readMemoRows(inid, fields);
        if (rows.isEmpty()) {
            // A new row: the items without a value take their default.
            QStringList row;
            for (int i = 0; i < fields.size(); ++i) {
                const MemoField& f = fields[i];
                // A yes/no field with default "1" is written as the word 是 in a new row; other
                // defaults go in as they are.
                const QString def = f.isLogic() && f.def == QLatin1String("1") ? QStringLiteral("是") : f.def;
                row << (values[i].isEmpty() ? def : values[i]);
            }
            rows << row;
        } else {
            // The line's rows keep the items that get no value.
            for (QStringList& row : rows)
                for (int i = 0; i < fields.size() && i < row.size(); ++i)
                    if (!values[i].isEmpty()) row[i] = values[i];
        }
        saveMemoRows(inid, fields, rows, false);
    } catch (const DbError&) {
    }
}

// Goes in two steps, from the customer or supplier to its person code and from there to the
// person's name. No person, an unknown code or a database error gives empty text.
QString frmFZXInfor::responsibleName(bool cus, const QString& code) const
{
    try {
        const QString person =
            acc().scalar(cus ? QStringLiteral("SELECT cCusPPerson FROM customer WHERE cCusCode = ?")
                             : QStringLiteral("SELECT cVenPPerson FROM vendor WHERE cVenCode = ?"),
                         {code}).toString().trimmed();
        if (person.isEmpty()) return {};
        return acc().scalar(QStringLiteral("SELECT cPersonName FROM person WHERE cPersonCode = ?"), {person}).toString();
    } catch (const DbError&) {
        return {};
    }
}

// Runs on each text change of box 5 or 6, so it sees half-typed text too. As long as the text
// resolves to no code, or the code has no responsible person, box 7 keeps what it has.
void frmFZXInfor::fillResponsiblePerson(int index)
{
    if (loading_) return;
    SysObject* s = sysObject();
    if (!s) return;
    try {
        const bool cus = index == 5;
        const QString text = txtFZX[index]->text().trimmed();
        if (text.isEmpty()) return;
        const QString code = cus ? s->ResolveCus(text, 0) : s->ResolveVen(text, 0);
        if (code.isEmpty()) return;
        const QString name = responsibleName(cus, code);
        if (!name.isEmpty()) txtFZX[7]->setText(name);
    } catch (const DbError&) {
    }
}

// Opens the chooser that fits box i and writes the choice into the box. The guard is needed
// because F2 gets here without a button, even for user-defined boxes that show none.
void frmFZXInfor::lookup(int i)
{
    if (i < 0 || i >= Boxes || locked_[i] || !shown_[i]) return;
    SysObject* s = sysObject();
    if (!s) return;
    const QString text = txtFZX[i]->text().trimmed();
    // The archive lookups keep to the operator's data rights; the box shows the chosen one's display text.
    auto shown = [](const QString& display, const QString& code) { return display.isEmpty() ? code : display; };
    try {
        QString code = text;
        switch (i) {
        case 2:
            if (ShowPzRefer(1, code, nullptr, this)) txtFZX[2]->setText(shown(s->ResolveDept(code, 1), code));
            break;
        case 3: {
            // The person chooser gets the department code along with the person, and whatever
            // department it leaves there is written back, so the two boxes agree.
            QString dept = s->ResolveDept(txtFZX[2]->text().trimmed(), 0);
            if (ShowPzRefer(2, code, &dept, this)) {
                if (!dept.isEmpty()) txtFZX[2]->setText(shown(s->ResolveDept(dept, 1), dept));
                txtFZX[3]->setText(shown(s->ResolvePerson(code, 1), code));
            }
            break;
        }
        case 4:
            // Class and typed text go in as one string with a space between them; after a choice,
            // code is read as the item code within that class.
            code = km_.ItemClass2 + QLatin1Char(' ') + text;
            if (ShowPzRefer(4, code, nullptr, this)) txtFZX[4]->setText(shown(s->ResolveItem(km_.ItemClass2, code, 1), code));
            break;
        case 5:
        case 6:
            if (ShowPzRefer(i == 5 ? 11 : 12, code, nullptr, this)) {
                txtFZX[i]->setText(i == 5 ? s->ResolveCus(code, 1) : s->ResolveVen(code, 1));
                // Qt reports a text change only when the text really differs, so this call also
                // covers choosing the same customer or supplier again.
                fillResponsiblePerson(i);
            }
            break;
        case 7:
            if (ShowPzRefer(2, code, nullptr, this)) txtFZX[7]->setText(shown(s->ResolvePerson(code, 1), code));
            break;
        case 8: {
            QString code;
            if (pickSign(2, this, code)) txtFZX[8]->setText(code);
            break;
        }
        case 10:
            txtFZX[10]->setText(runCalendar(this, txtFZX[10]->text()));
            break;
        default: {
            if (i < 11) break;
            const int n = i - 10;
            // A user-defined item bound to a key field of the project.
            if (km_.ItemClass2 == QLatin1String("97") && ItemKey0 != 0 && (n == ItemKey0 || n == ItemKey1)) {
                QString value;
                // Key values belong to one project, so the text of the item box goes along to
                // narrow the list.
                if (ProjectKeyRefer(n == ItemKey0 ? ItemKeyName0 : ItemKeyName1, txtFZX[4]->text(), value, this)) txtFZX[i]->setText(value);
                break;
            }
            const QString type = userDefType(n);
            UserDefItem def;
            const bool archive = GetUserDef(n, def) && def.bArchive && !def.cRelArchive.isEmpty() && !def.cRelField.isEmpty();
            // A date item bound to an archive takes its value from the list below, an unbound one
            // from the calendar.
            if (type == QStringLiteral("日期") && !archive) {
                txtFZX[i]->setText(runCalendar(this, txtFZX[i]->text()));
                break;
            }
            // Numeric items have no value list; their aid is the calculator.
            if (type != QStringLiteral("文本") && type != QStringLiteral("日期")) break;
            QString value;
            if (UserDefValueRefer(n, labfzx[labelOf(i)]->text(), text, value, this)) txtFZX[i]->setText(value);
            break;
        }
        }
    } catch (const DbError& e) {
        ui::MsgBox(e.description(), ui::vbCritical, kPzTitle);
    }
}

// Lets the user pick a key value of one project. It returns false, with value unchanged, when no
// project is given, the choice is cancelled or the lookup fails.
bool ProjectKeyRefer(const QString& field, const QString& project, QString& value, QWidget* parent)
{
    const QString p = project.trimmed();
    if (p.isEmpty()) {
        ui::MsgBox(QStringLiteral("请先输入项目,再参照项目关键字 [") + field + QStringLiteral("]"), ui::vbOKOnly, kPzTitle);
        return false;
    }
    try {
        const QString f = dataColumn(acc(), QStringLiteral("fitemss97sub"), field);
        suite::ReferSource src;
        src.title = field;
        src.from = QStringLiteral("fitemss97sub");
        src.columns = {f};
        src.captions = {field};
        // The column name has to stand in the SQL text because a name cannot be a bound parameter.
        // The project text is bound twice, since it may be a code or a name.
        src.where = QStringLiteral("(citemcode = ? OR citemname = ?) AND %1 IS NOT NULL").arg(f);
        src.params = {p, p};
        suite::referRows(acc(), src, QString(), 1); // a key table that cannot be read shows nothing
        suite::ReferRow row; // keyed by lower-case column names
        if (!suite::runRefer(pzsys().accConn(), src, QString(), row, parent)) return false;
        value = row.value(f.toLower()).toString();
        return true;
    } catch (...) {
        // The key lookup is a convenience: its errors are ignored.
    }
    return false;
}

// Lets the user pick a value for user-defined item n, either from the archive table and field the
// item is bound to or from its own list in userdefine. Database errors are not caught here;
// lookup() reports them.
bool UserDefValueRefer(int n, const QString& title, const QString& filter, QString& value, QWidget* parent)
{
    UserDefItem def;
    const bool archive = GetUserDef(n, def) && def.bArchive && !def.cRelArchive.isEmpty() && !def.cRelField.isEmpty();
    suite::ReferSource src;
    src.title = title;
    if (archive) {
        // The item's archive and field: a table of this account set, never a system table.
        src.columns = {dataColumn(acc(), def.cRelArchive.trimmed(), def.cRelField.trimmed())};
        src.from = def.cRelArchive.trimmed();
    } else {
        src.from = QStringLiteral("userdefine");
        src.columns = {QStringLiteral("cValue")};
        src.where = QStringLiteral("cid = ?");
        src.params = {userDefineCid(n)};
    }
    // The single column also serves for caption, search and sorting, so these are set after the
    // branch has filled src.columns.
    src.captions = {src.title};
    src.searchCols = src.columns;
    src.orderBy = src.columns.first();
    suite::ReferRow row; // keyed by lower-case column names
    if (!suite::runRefer(pzsys().accConn(), src, filter, row, parent)) return false;
    value = row.value(src.columns.first().toLower()).toString();
    return true;
}

// Opens only on quantity, price and numeric user-defined boxes that are shown and not locked.
void frmFZXInfor::calculator(int i)
{
    if (i < 0 || i >= Boxes || !shown_[i] || locked_[i]) return;
    if (!(i == 0 || i == 1 || (i >= 11 && userDefNumeric(i - 10)))) return;
    ui::Calculator calc(this);
    calc.setValue(txtFZX[i]->text());
    // Above a box in the lower half of the dialog, else below it.
    const QRect r = txtFZX[i]->geometry();
    const bool low = r.top() > height() / 2;
    calc.placeAt(r.left(), low ? r.top() - calc.sizeHint().height() : r.bottom());
    if (runModal(&calc) != QDialog::Accepted) return;
    const QString v = calc.Value();
    QString out;
    QString check;
    // The evaluated text serves only as a test: a result that cannot be read or comes to 0 empties
    // the box.
    if (ui::evaluateDecimal(v, check, 10) && check != QLatin1String("0")) {
        out = v;
        // The price is cut to 10 characters first and to its decimals after that: "123456.78912"
        // becomes "123456.789" and, with 2 decimals, "123456.78".
        if (i == 1) out = cutDecimals(out.left(10), priceDecimals_);
    }
    txtFZX[i]->setText(out);
}

// Shows the message and puts the cursor on the box at fault. It always returns false, so a check
// can report and leave in one statement; an index outside the boxes gives the message alone.
bool frmFZXInfor::refuse(int index, const QString& text, const QString& title)
{
    ui::MsgBox(text, ui::vbCritical, title);
    if (index >= 0 && index < Boxes) {
        txtFZX[index]->setFocus();
        txtFZX[index]->selectAll();
    }
    return false;
}

// Checks the open boxes in order and stops at the first refusal, before the line is touched. Codes
// are gathered in local variables, and only when the items and amounts have passed are they
// written, to the line first, then the bill, the project-asset rows and the memo row, each of
// which reads what the line now holds.
bool frmFZXInfor::confirm()
{
    SysObject* s = sysObject();
    if (!s) return false;
    // A salesperson typed as a person's code or name is kept as that person's name.
    if (shown_[7] && !locked_[7] && !txtFZX[7]->text().trimmed().isEmpty()) {
        try {
            const QString name = s->ResolvePerson(txtFZX[7]->text().trimmed(), 1);
            // setBox() changes the dialog only; the list v built below then picks up the name.
            if (!name.isEmpty()) setBox(7, name);
        } catch (const DbError&) {
        }
    }
    PzLine& l = *ctx_.line;
    PZBill* bill = ctx_.bill;
    QStringList v;
    // One entry per box: a mark for hidden or locked, otherwise the trimmed text. value() turns
    // both marks into empty text, so active() is what tells an open empty box from a closed one.
    for (int i = 0; i < Boxes; ++i) v << (!shown_[i] ? kNotShown : locked_[i] ? kLocked : txtFZX[i]->text().trimmed());
    auto value = [&](int i) { return v[i] == kNotShown || v[i] == kLocked ? QString() : v[i]; };
    auto active = [&](int i) { return shown_[i] && !locked_[i]; };
    const QDate billDate = TextToDate(pzc().head.cdate_text.isEmpty() ? bill->HeadText(4) : pzc().head.cdate_text);

    try {
        // Quantity and price.
        double qty = 0, price = 0;
        if (active(0) && !cellNumber(value(0), qty)) return (refuse(0, QStringLiteral("数量必须为数值")));
        if (active(1)) {
            if (!cellNumber(value(1), price)) return (refuse(1, QStringLiteral("单价必须为数值")));
            if (!value(1).isEmpty() && price < 0) return (refuse(1, QStringLiteral("单价必须大于0")));
            // A quantity of 10000000 at a price of 1000000 makes 10000000000000 and is refused. A
            // closed box leaves its factor at 0, so the test passes then.
            if (std::fabs(qty * price) >= 9999999999999.99) return (refuse(1, QStringLiteral("数量乘单价的结果超范围!")));
        }

        QString dept, person, item, cus, ven, settle;
        // The department's rules of the account (a person account's department follows its person).
        auto deptAllowed = [&](int box, const QString& code) {
            // The department must be a lowest-level one, unless the account is a person account
            // without a combined department and person class. The operator's write right and, in
            // group mode, the company seal are tested for both.
            if (!(km_.IsPerson && km_.DeptPersonItemClass.isEmpty()) && !pzsys().deptIsEnd(code))
                return refuse(box, QStringLiteral("不是末级部门"));
            if (!HasDataRight(QStringLiteral("department"), code, QString(), QStringLiteral("W")))
                return refuse(box, QStringLiteral("无权使用该部门"));
            if (pzsys().isGroupMode() && IsCompanySealed(code)) return refuse(box, QStringLiteral("录入的集团企业已经封存，无法使用"));
            return true;
        };
        if (active(2)) {
            // Left empty beside a person, it takes the person's department.
            if (value(2).isEmpty()) {
                if (!shown_[3]) return (refuse(2, QStringLiteral("部门不能为空!"), QString()));
            } else {
                dept = s->ResolveDept(value(2), 0);
                if (dept.isEmpty()) return (refuse(2, QStringLiteral("输入的部门不合法!"), QString()));
                if (!deptAllowed(2, dept)) return false;
            }
        }
        if (active(3)) {
            if (value(3).isEmpty()) return (refuse(3, QStringLiteral("姓名不能为空!")));
            // An open department box counts with its resolved code, a locked one with the code on
            // the line, and a hidden one not at all.
            const QString lineDept = active(2) ? dept : shown_[2] ? l.cdept_id : QString();
            if (lineDept.isEmpty()) {
                person = s->ResolvePerson(value(3), 0);
                if (person.isEmpty()) return (refuse(3, QStringLiteral("输入的姓名不合法!")));
                PersonRec p;
                DeptRec d;
                // The department box was left empty, so it takes the person's department, which
                // has to pass the same rules as a typed one.
                if (active(2) && s->GetPerson(person, p) && s->GetDept(p.DeptCode, d) && d.Found) {
                    setBox(2, d.Name);
                    dept = d.Code;
                    if (!deptAllowed(2, dept)) return false;
                }
            } else {
                // With a department known, the person is searched only inside it.
                person = s->ResolvePerson(value(3), 0, lineDept);
                if (person.isEmpty()) return (refuse(3, QStringLiteral("该人不属于此部门!")));
            }
            if (!HasDataRight(QStringLiteral("person"), person, QString(), QStringLiteral("W")))
                return (refuse(3, QStringLiteral("无权使用该个人")));
        }
        const QString cls = km_.ItemClass2;
        if (active(4)) {
            if (value(4).isEmpty()) return (refuse(4, QStringLiteral("项目不能为空")));
            item = s->ResolveItem(cls, value(4), 0);
            if (item.isEmpty()) return (refuse(4, QStringLiteral("项目不合法")));
            // The stop date of an inventory item is read by its code, however it was typed.
            if (cls == QLatin1String("ch") && !CheckArchiveValue(item, QStringLiteral("dEDate"), QStringLiteral("cInvCode"), QStringLiteral("Inventory")))
                return (refuse(4, QStringLiteral("制单日期应小于存货停用日期")));
            // Only classes whose code is a number are asked about closed items; a class such as
            // "ch" skips the test.
            bool numeric = false;
            cls.toInt(&numeric);
            if (numeric && pzsys().itemClosed(cls, item)) return (refuse(4, QStringLiteral("项目已结算")));
            if (!HasDataRight(QStringLiteral("fitem"), item, cls, QStringLiteral("W"))) return (refuse(4, QStringLiteral("无权使用该项目")));
        }
        for (const bool isCus : {true, false}) {
            const int box = isCus ? 5 : 6;
            if (!active(box)) continue;
            QString& code = isCus ? cus : ven;
            if (value(box).isEmpty()) {
                if (CusSupRequired(isCus, l)) return (refuse(box, isCus ? QStringLiteral("客户不能为空!") : QStringLiteral("供应商不能为空!")));
                continue; // an empty code has no stop date
            }
            code = isCus ? s->ResolveCus(value(box), 0) : s->ResolveVen(value(box), 0);
            if (code.isEmpty()) return (refuse(box, isCus ? QStringLiteral("输入的客户不合法!") : QStringLiteral("输入的供应商不合法!")));
            if (!HasDataRight(isCus ? QStringLiteral("customer") : QStringLiteral("vendor"), code, QString(), QStringLiteral("W")))
                return (refuse(box, isCus ? QStringLiteral("无权使用该客户") : QStringLiteral("无权使用该供应商")));
            if (!CheckArchiveValue(code, QStringLiteral("dEndDate"), isCus ? QStringLiteral("cCusCode") : QStringLiteral("cVenCode"),
                                   isCus ? QStringLiteral("customer") : QStringLiteral("vendor")))
                return (refuse(box, isCus ? QStringLiteral("制单日期应小于客户停用日期") : QStringLiteral("制单日期应小于供应商停用日期")));
        }
        if (active(8) && !value(8).isEmpty()) {
            // The text may be a code or a name. When it is the code of one style and the name of
            // another, the ordering puts the code match first, and only the first row is read.
            DbRecordset rs = acc().OpenRecordset(QStringLiteral("SELECT cSSCode, bSSEnd FROM SettleStyle WHERE cSSCode = ? OR cSSName = ? "
                                                                "ORDER BY CASE WHEN cSSCode = ? THEN 0 ELSE 1 END"),
                                                 {value(8), value(8), value(8)});
            if (rs.Eof()) return (refuse(8, QStringLiteral("输入的结算方式号不对!")));
            if (!rs.flag(QStringLiteral("bSSEnd"))) return (refuse(8, QStringLiteral("结算方式非末级!")));
            settle = rs.str(QStringLiteral("cSSCode"));
        }
        if (active(9)) {
            static const QRegularExpression bad(QStringLiteral("['\"|<>&\\x00-\\x1f]"));
            const QRegularExpressionMatch hit = bad.match(value(9));
            if (hit.hasMatch()) return (refuse(9, QStringLiteral("票号有非法字符") + hit.captured()));
        }
        QDate when;
        // An empty date passes and leaves when invalid, which clears the date on the line further
        // down. The voucher date itself is still allowed.
        if (active(10) && !value(10).isEmpty()) {
            if (!isCalendarDate(value(10), when)) return (refuse(10, QStringLiteral("非法日期！")));
            if (billDate.isValid() && when > billDate) return (refuse(10, QStringLiteral("发生日期不能大于制单日期!")));
        }
        // Worked on as a copy, so a refusal at a later item leaves the line's values alone. Hidden
        // items are cleared and locked ones keep their value.
        std::array<QVariant, 16> defs = l.cDefine;
        for (int n = 1; n <= 16; ++n) {
            const int i = n + 10;
            if (!shown_[i]) {
                defs[n - 1] = QVariant();
                continue;
            }
            if (!active(i)) continue;
            QString t = value(i);
            UserDefRec rec;
            s->GetUserDefItem(QStringLiteral("define%1").arg(n), rec);
            const QString type = rec.Type.isEmpty() ? userDefType(n) : rec.Type;
            const QString name = rec.Name.isEmpty() ? pzsys().userDefName(n) : rec.Name;
            QVariant stored;
            if (type == QStringLiteral("文本")) {
                // A length of 0 means that no limit is set.
                if (rec.Length > 0 && SysObject::ByteLen(t) > rec.Length)
                    return (refuse(i, QStringLiteral("字符型自由项超过设置长度[%1]").arg(rec.Length)));
            } else if (type == QStringLiteral("日期")) {
                if (!t.isEmpty() && !IsDateText(t)) return (refuse(i, QStringLiteral("日期型自由项日期值不合法")));
            } else if (type == QStringLiteral("整型") && !t.isEmpty()) {
                int64_t k = 0;
                // Parsed in 64 bits first, so that 3000000000 gets the range message and not the
                // one for text that is no number.
                if (!gl::parseInteger(t, k)) return (refuse(i, QStringLiteral("整型自由项必须为数值")));
                if (k < std::numeric_limits<int32_t>::min() || k > std::numeric_limits<int32_t>::max())
                    return (refuse(i, QStringLiteral("整型自由项数值范围必须在[-2147483648,2147483647]")));
                stored = QVariant::fromValue<qlonglong>(k);
            } else if (type == QStringLiteral("数字") && !t.isEmpty()) {
                double d = 0;
                if (!cellNumber(t, d)) return (refuse(i, QStringLiteral("实型自由项必须为数值")));
                stored = d;
            }
            // The item's own rules: required, value from its source, fixed length; a value of an
            // item that keeps a value list joins the list.
            UserDefItem def;
            if (GetUserDef(n, def)) {
                if (def.bInput && t.isEmpty()) return (refuse(i, QStringLiteral("自由项%1不能为空").arg(name)));
                if (def.bCheckVal && !def.bArchive && !t.isEmpty()) {
                    // Data source 1 looks the value up in the item's table and field, any other
                    // source in the item's own value list.
                    const bool found = def.iDataSource == 1 ? ValueInTable(t, def.cRelArchive, def.cRelField, type) : UserDefineExists(t, n);
                    if (!found) return (refuse(i, QStringLiteral("自由项%1数据来源错误").arg(name)));
                }
                if (def.bFixLength && !t.isEmpty() && SysObject::ByteLen(t) != def.ilength)
                    return (refuse(i, QStringLiteral("自由项%1的长度必须为[%2]").arg(name).arg(def.ilength)));
                if (def.bArchive && !t.isEmpty()) AddUserDefine(t, n);
            }
            // Numeric items are stored as the number parsed above, others through
            // UserDefToValue(); empty text becomes an empty value.
            if (t.isEmpty()) defs[n - 1] = QVariant();
            else defs[n - 1] = stored.isValid() ? stored : UserDefToValue(n, t);
        }

        // Quantity, price and amounts.
        AuxAmountInput in;
        // The amount step gets the state of each box along with its text, because hidden and
        // locked boxes both arrive as empty text and would otherwise look like an emptied one.
        auto boxState = [&](int i) { return !shown_[i] ? AuxBox::Hidden : locked_[i] ? AuxBox::Locked : AuxBox::Given; };
        in.qtyBox = boxState(0);
        in.priceBox = boxState(1);
        in.qtyText = value(0);
        in.priceText = value(1);
        in.md = l.md, in.mc = l.mc, in.md_f = l.md_f, in.mc_f = l.mc_f;
        in.nfrat = l.nfrat, in.nd_s = l.nd_s, in.nc_s = l.nc_s;
        in.newLine = ctx_.isAdd || ctx_.isInsert;
        in.foreign = !km_.CurName.isEmpty();
        if (in.foreign) in.currency = currencyByName(km_.CurName);
        in.qtyDecimals = qtyDecimals_;
        in.priceDecimals = priceDecimals_;
        in.moneyDecimals = moneyDecimals();
        in.unit = km_.Unit;
        in.currencyCode = km_.CurName;
        AuxAmountResult amt;
        // An error in this step gets the overflow message; money errors from the rest of the
        // routine reach the outer handler, which shows their own text.
        try {
            amt = AuxAmounts(in);
        } catch (const MoneyError&) {
            ui::MsgBox(QStringLiteral("数据溢出，请重输"), ui::vbExclamation, kPzTitle);
            return false;
        }
        // Anything but yes goes back to the price box with the line still unchanged.
        if (!amt.question.isEmpty() && ui::MsgBox(amt.question, ui::vbYesNo | ui::vbQuestion, QStringLiteral("误差提示")) != ui::vbYes) {
            txtFZX[1]->setFocus();
            return false;
        }

        // Into the line; items of boxes the account does not show are cleared.
        auto keep = [&](int i, QString& field, const QString& code) {
            // Hidden boxes clear the field, open boxes set it, and locked boxes leave it as it is.
            if (!shown_[i]) field.clear();
            else if (!locked_[i]) field = code;
        };
        keep(2, l.cdept_id, dept);
        keep(3, l.cperson_id, person);
        keep(4, l.citem_id, item);
        // The class follows the item: without an item the line has no class either.
        if (!shown_[4]) l.citem_class.clear();
        else if (!locked_[4]) l.citem_class = item.isEmpty() ? QString() : cls;
        keep(5, l.ccus_id, cus);
        keep(6, l.csup_id, ven);
        keep(7, l.cname, value(7));
        keep(8, l.csettle, settle);
        keep(9, l.cn_id, value(9));
        if (!shown_[10]) l.dt_date = QDate();
        else if (!locked_[10]) l.dt_date = when;
        l.nd_s = amt.nd_s, l.nc_s = amt.nc_s;
        l.cDefine = defs;
        // Has to be compared before the next statement overwrites the old amounts.
        const bool amountsChanged = amt.md != l.md || amt.mc != l.mc;
        l.md = amt.md, l.mc = amt.mc, l.md_f = amt.md_f, l.mc_f = amt.mc_f;

        // The bill shows what the line now holds.
        const int row = ctx_.row;
        const bool upd = bill->Updating();
        bill->setUpdating(true);
        // The quantity, unit, price and currency cells the amount step leaves keep their text.
        QMap<int, QString> amountCells;
        // Read before ClearAux() runs, which would lose the old texts. Cells the amount step
        // returned win over them.
        for (int slot : {2, 3, 5, 6}) amountCells[slot] = amt.cells.value(slot, bill->AuxText(slot));
        bill->ClearAux();
        auto name = [](const QString& code, const QString& display) { return code.isEmpty() ? QString() : (display.isEmpty() ? code : display); };
        bill->setAuxText(0, l.csettle);
        bill->setAuxText(1, l.cn_id);
        for (auto c = amountCells.cbegin(); c != amountCells.cend(); ++c) bill->setAuxText(c.key(), c.value());
        bill->setAuxText(4, DateToText(l.dt_date));
        bill->setAuxText(7, name(l.citem_id, l.citem_id.isEmpty() ? QString() : s->ResolveItem(l.citem_class, l.citem_id, 1)));
        bill->setAuxCode(15, l.citem_id);
        bill->setAuxText(8, name(l.cdept_id, l.cdept_id.isEmpty() ? QString() : s->ResolveDept(l.cdept_id, 1)));
        bill->setAuxCode(17, l.cdept_id);
        bill->setAuxText(9, name(l.cperson_id, l.cperson_id.isEmpty() ? QString() : s->ResolvePerson(l.cperson_id, 1)));
        bill->setAuxCode(19, l.cperson_id);
        // A line without a supplier counts as a customer line, even when it has neither.
        bill->setAuxIsCustomer(l.csup_id.isEmpty());
        if (!l.ccus_id.isEmpty()) bill->setAuxText(10, name(l.ccus_id, s->ResolveCus(l.ccus_id, 1)));
        else if (!l.csup_id.isEmpty()) bill->setAuxText(10, name(l.csup_id, s->ResolveVen(l.csup_id, 1)));
        bill->setAuxCode(20, l.ccus_id);
        bill->setAuxCode(16, l.csup_id);
        bill->setAuxText(11, l.cname);
        for (int k = 1; k <= 16; ++k) {
            const QVariant& d = l.cDefine[k - 1];
            const bool on = shown_[k + 10];
            // Caption and value sit in neighbouring cells, 2k - 2 and 2k - 1. Items the account
            // does not show are emptied and hidden, so nothing stays from an earlier account.
            bill->setDefText(2 * k - 2, on ? labfzx[labelOf(k + 10)]->text() : QString());
            bill->setDefText(2 * k - 1, on ? (d.metaType().id() == QMetaType::QDate ? DateToText(d.toDate()) : d.toString()) : QString());
            bill->setDefVisible(2 * k - 2, on);
            bill->setDefVisible(2 * k - 1, on);
        }
        // The foreign amount comes from the debit side when the credit amount is zero, otherwise
        // from the credit side; a zero amount shows as empty.
        if (in.foreign) bill->setForeignAmt(row, (l.mc.isZero() ? l.md_f : l.mc_f).isZero() ? QString() : (l.mc.isZero() ? l.md_f : l.mc_f).toString(2, true));
        // Restored before the amounts are written below, so those cells do not run under the
        // raised flag of this block.
        bill->setUpdating(upd);
        if (amountsChanged) {
            // Through the cells, so that the totals follow.
            bill->setDebit(row, l.md.isZero() ? QString() : l.md.toString(2, true));
            bill->setCredit(row, l.mc.isZero() ? QString() : l.mc.toString(2, true));
        }

        // The codes the line now holds (a read-only item keeps its code); the project-asset
        // rows of the line follow them.
        deptCode_ = l.cdept_id;
        personCode_ = l.cperson_id;
        itemCode_ = l.citem_id;
        itemClass_ = l.citem_class;
        itemName_ = l.citem_id.isEmpty() ? QString() : s->ResolveItem(l.citem_class, l.citem_id, 1);
        cusCode_ = l.ccus_id;
        venCode_ = l.csup_id;
        const QString xmzc = pzc().tmpXmZc;
        // Skipped while cmdDetail_Click() is confirming, since it has set the flag and opens the
        // project-asset items itself.
        if (FlagDispZL == 0 && !xmzc.isEmpty()) {
            QStringList set;
            QVariantList params;
            // Only shown boxes add a column. Column and value are added together, so the
            // parameters stay in the order of the placeholders.
            auto given = [&](int box, const char* col, const QString& code) {
                if (!shown_[box]) return;
                set << QString::fromLatin1(col) + QStringLiteral(" = ?");
                params << code;
            };
            given(2, "cDept_id", l.cdept_id);
            given(3, "cPerson_id", l.cperson_id);
            given(5, "cCus_id", l.ccus_id);
            given(6, "cSup_id", l.csup_id);
            given(4, "cItem_id", l.citem_id);
            given(4, "cItem_class", l.citem_class);
            if (!set.isEmpty()) {
                // Belongs to the WHERE placeholder, so it must come after all the column values.
                params << bill->CurLine();
                acc().Execute(QStringLiteral("UPDATE %1 SET %2 WHERE inid = ?").arg(xmzc, set.join(QStringLiteral(", "))), params);
            }
        }
        // The line's memo row takes what the accepted items give its fields.
        QStringList work = v;
        // Open boxes still hold typed text, which may be a name; the resolved codes take its
        // place. Locked boxes keep their mark and are read from the line.
        for (const auto& [box, code] : {std::pair<int, QString>{2, dept}, {3, person}, {4, item}, {5, cus}, {6, ven}, {8, settle}})
            if (active(box)) work[box] = code;
        writeMemoRow(work);
    } catch (const DbError& e) {
        ui::MsgBox(e.description(), ui::vbCritical, kPzTitle);
        return false;
    } catch (const MoneyError& e) {
        ui::MsgBox(QString::fromUtf8(e.what()), ui::vbCritical, kPzTitle);
        return false;
    }
    return true;
}

void frmFZXInfor::cmdOK_Click()
{
    if (!confirm()) return;
    // On the way to the project-asset items the button that goes there closes the dialog.
    if (FlagDispZL != 0) return;
    closeConfirmed();
}

// Call only after confirm() has succeeded. The state moves to modified only from one of the two
// shown states; any other state is kept.
void frmFZXInfor::closeConfirmed()
{
    PzCallState& c = pzc();
    if (c.state == StateShown || c.state == StateOutShown) c.state = StateModified;
    c.dlgCancel = false;
    accept();
}

// Hands the account and its key fields to the merged input; load() of that dialog needs them, so
// they are set first.
void frmFZXInfor::cmdFzMx_Click()
{
    if (!cmdFzMx->isEnabled()) return;
    frmFzFLInput dlg(*this, ctx_, this);
    dlg.newKmPro = km_;
    dlg.ItemKey0 = ItemKey0;
    dlg.ItemKey1 = ItemKey1;
    dlg.ItemKeyName0 = ItemKeyName0;
    dlg.ItemKeyName1 = ItemKeyName1;
    dlg.load();
    const int answer = runModal(&dlg);
    // Closing the merged input closes this dialog too; its rows are the line's items now.
    pzc().dlgCancel = answer != QDialog::Accepted;
    done(answer == QDialog::Accepted ? QDialog::Accepted : QDialog::Rejected);
}

// Confirms the items like OK does and then opens the project-asset items for the same line.
void frmFZXInfor::cmdDetail_Click()
{
    if (!cmdDetail->isVisible() || !cmdDetail->isEnabled()) return;
    // Set before confirm(), which reads it to leave the project-asset rows alone; it goes back to
    // 0 on refusal and at the end.
    FlagDispZL = -1;
    if (!confirm()) {
        FlagDispZL = 0;
        return;
    }
    const PzHead& h = pzc().head;
    frmFZXLR dlg(this);
    // Taken from what confirm() stored and not from the boxes, which may show names instead of
    // codes.
    dlg.cDeptID = deptCode_;
    dlg.cPersonID = personCode_;
    dlg.cItemID = itemCode_;
    dlg.cItemName = itemName_;
    dlg.cSupID = venCode_;
    dlg.cCusID = cusCode_;
    dlg.cItemClass = itemClass_;
    // A line that has no account code yet uses the account this dialog was opened for.
    dlg.cCode = ctx_.line->ccode.isEmpty() ? ctx_.newKm : ctx_.line->ccode;
    dlg.dBill_date = TextToDate(h.cdate_text.isEmpty() ? ctx_.bill->HeadText(4) : h.cdate_text);
    dlg.csign = h.csign;
    dlg.ino_id = h.ino_id;
    dlg.isignseq = h.isignseq;
    dlg.inid = ctx_.bill->CurLine();
    // The items are confirmed: this dialog closes as by OK, and the project-asset items follow.
    closeConfirmed();
    // This dialog is already closed with OK, so failing to load the project-asset items does not
    // take the confirmation back.
    if (dlg.load()) runModal(&dlg);
    FlagDispZL = 0;
}

// The opener learns of the cancel through dlgCancel as well as through the dialog result, so both
// are set.
void frmFZXInfor::Command2_Click()
{
    pzc().dlgCancel = true;
    reject();
}

} // namespace gl::pz

/*
 * Lets one voucher entry be typed as a grid of rows that are turned into voucher lines together.
 * Each row lives twice: as display text in the grid and as codes or plain numbers in store_, under
 * the same row index. Edits pass through CheckFlCell, which fills store_ and derives related
 * figures of the row; leaving a row runs rowLeave, which checks the row again and then the total
 * of its key group. load() must come first, since it sizes store_ and reads the decimals. On
 * confirmation all rows are checked, buildLines reads store_ and the context's mergeLines receives
 * the result.
 */
#include "frmFzFLInput.h"
#include "platform/ui/Captions.h"
#include "frmCashFL.h"
#include "PzWinUtil.h"
#include "frmFZXInfor.h"
#include "frmPz.h"

#include "platform/db/DbRecordset.h"
#include "platform/ui/MsgBox.h"
#include "voucher/PlatformSession.h"
#include "voucher/PzEngine.h"
#include "voucher/PzMemo.h"
#include "voucher/PzRights.h"
#include "voucher/PzState.h"
#include "voucher/PzUtil.h"
#include "voucher/bill/PZBill.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>

namespace gl::pz {

namespace {


// Null when the running session is of another class than PlatformSession. Callers test for that:
// CheckFlCell then accepts the cell without touching store_, and currentRate falls back to the
// rate by date.
SysObject* sysObjectFrmFzFLInput()
{
    auto* p = dynamic_cast<PlatformSession*>(&pzsys());
    return p ? p->sysObject() : nullptr;
}

// Headings of columns 0 to 8. load() appends 16 user-defined and 5 numeric ones, 30 in all, so the
// order here must stay that of the column numbers.
const char* const kHeads[9] = {"部   门", "个   人", "项   目", "客   户", "供 应 商", "业 务 员", "结算方式", "票   号", "发生日期"};

// The number as a plain text (no group separators, no trailing zeros).
QString plain(double v)
{
    if (v == 0) return QStringLiteral("0");
    // Ten decimals are the limit of what is kept: 100/3 becomes 33.3333333333, and 2.50 becomes
    // 2.5. Stripping zeros is harmless to whole numbers because the decimal point stops it, so 100
    // stays 100.
    QString t = QString::number(v, 'f', 10);
    while (t.endsWith(QLatin1Char('0'))) t.chop(1);
    if (t.endsWith(QLatin1Char('.'))) t.chop(1);
    return t;
}

// "#,0.00" style with the given decimals.
QString grouped(double v, int decimals)
{
    // The C locale leaves group separators out by default; resetting the number options brings
    // them back, so 1234.5 with two decimals reads 1,234.50 whatever the user's system locale is.
    QLocale loc(QLocale::C);
    loc.setNumberOptions(QLocale::DefaultNumberOptions);
    return loc.toString(v, 'f', std::clamp(decimals, 0, 10));
}

// Rounded text without separators, the form put into store_ for calculated figures, while
// grouped() serves the display.
QString fixed(double v, int decimals) { return QString::number(v, 'f', std::clamp(decimals, 0, 10)); }

// A typed number; empty counts as not a number here.
bool number(const QString& text, double& out)
{
    const QString t = text.trimmed();
    return !t.isEmpty() && cellNumber(t, out);
}

// A zero reference counts as positive: -5 with the sign of 3 gives 5, and 5 with the sign of -3
// gives -5.
double withSignOf(double v, double of) { return of < 0 ? -std::fabs(v) : std::fabs(v); }

} // namespace

// The auxiliary dialog is kept by reference and used later for its visible boxes and its lookups,
// so it must outlive this dialog.
frmFzFLInput::frmFzFLInput(frmFZXInfor& aux, const FzxContext& ctx, QWidget* parent) : QDialog(parent), aux_(aux), ctx_(ctx)
{
    setObjectName(QStringLiteral("frmFzFLInput"));
    setWindowTitle(QStringLiteral("分录合并录入"));
    auto* lay = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    optJF = new QRadioButton(QStringLiteral("借方金额"), this);
    optJF->setObjectName(QStringLiteral("optJF"));
    optDF = new QRadioButton(QStringLiteral("贷方金额"), this);
    optDF->setObjectName(QStringLiteral("optDF"));
    top->addWidget(Label1, 1);
    top->addWidget(optJF);
    top->addWidget(optDF);
    lay->addLayout(top);

    SuperGrid1 = new LineGrid(this);
    SuperGrid1->setObjectName(QStringLiteral("SuperGrid1"));
    SuperGrid1->setColumnCount(Cols);
    // Entry point for a cell the user has edited. Rearming tolerance_ here, and not in rowLeave,
    // means that a difference confirmed for this edit isn't asked about again when the whole row
    // is checked.
    SuperGrid1->cellCheck = [this](int r, int c, QString& t) {
        if (busy_) return true;
        tolerance_ = true;
        return CheckFlCell(t, r, c);
    };
    // The result is the column to go back to, or -1 when the row may be left.
    SuperGrid1->rowCheck = [this](int r) { return rowLeave(r); };
    SuperGrid1->lookup = [this](int r, int c, const QString& t) { return lookup(r, c, t); };
    SuperGrid1->newRowRequest = [this] { cmdAdd_Click(); };
    lay->addWidget(SuperGrid1, 1);
    // Writes made by the code run with busy_ set, so they don't count as user changes and don't
    // trigger the save question on closing.
    connect(SuperGrid1, &QTableWidget::itemChanged, this, [this](QTableWidgetItem*) {
        if (!busy_) changed_ = true;
    });

    lay->addLayout(lineDialogOkButtons(this, cmdAdd, cmdDel, cmdOK, cmdCancel));
    connect(cmdAdd, &QPushButton::clicked, this, &frmFzFLInput::cmdAdd_Click);
    connect(cmdDel, &QPushButton::clicked, this, &frmFzFLInput::cmdDel_Click);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, &frmFzFLInput::cmdCancel_Click);
    resize(1100, 520);
    EnterPressesButtons(this);
}

// Columns 0 to 24 belong to box column + 2, so department is box 2 and person box 3; quantity and
// price use boxes 0 and 1. colChecked and lookup rely on this offset.
bool frmFzFLInput::boxShown(int box) const { return aux_.isShown(box); }

// The columns tested: those whose box the auxiliary dialog shows; foreign, rate and amount always.
bool frmFzFLInput::colChecked(int col) const
{
    if (col >= ColForeign) return true;
    if (col == ColQty) return boxShown(0);
    if (col == ColPrice) return boxShown(1);
    return boxShown(col + 2);
}

void frmFzFLInput::load()
{
    // Allocated once at full size so that row indexes and references into it hold while rows are
    // added. cmdDel_Click keeps the size by appending a blank entry for the one it removes.
    store_ = QVector<std::array<QString, 31>>(MaxRows + 1);
    changed_ = false;
    bool ok = false;
    const int dec = ReadAccOption(QStringLiteral("GL"), QStringLiteral("iMoneyDecDgt")).toInt(&ok);
    // A missing, non-numeric or out-of-range option falls back to two decimals; 0 to 4 are
    // accepted.
    moneyDec_ = ok && dec >= 0 && dec <= 4 ? dec : 2;
    qtyDec_ = pzsys().qtyDecimals();
    priceDec_ = pzsys().priceDecimals();
    if (hasCurrency()) {
        ex_ = currencyByName(newKmPro.CurName);
        // Starting rate from the voucher's current line. cmdAdd_Click replaces it when it finds a
        // published rate other than zero.
        rate_ = ctx_.line ? ctx_.line->nfrat : 0;
    }
    (newKmPro.DebitSide ? optJF : optDF)->setChecked(true);
    Label1->setText(QStringLiteral("科目：") + newKmPro.Name + QStringLiteral(" (") + newKmPro.Code + QStringLiteral(") "));

    QStringList heads;
    for (const char* h : kHeads) heads << QString::fromUtf8(h);
    for (int n = 1; n <= 16; ++n) heads << pzsys().userDefName(n);
    heads << QStringLiteral("数   量") << QStringLiteral("单   价") << QStringLiteral("外   币") << QStringLiteral("汇   率")
          << QStringLiteral("金   额");
    SuperGrid1->setHorizontalHeaderLabels(heads);
    SuperGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    SuperGrid1->horizontalHeader()->setFixedHeight(27);
    QList<int> lengths;
    for (int c = 0; c < Cols; ++c) {
        int len = 60;
        if (c == ColNo) len = 30;
        else if (c >= ColDefine1 && c <= ColDefine16) {
            // The user-defined item number is the column less 8, so column 9 is item 1 and column
            // 24 is item 16.
            const QString t = pzsys().userDefType(c - 8);
            // Six characters are just enough for the lowest integer accepted, -32768; ten hold a
            // date written as yyyy-mm-dd.
            len = t == QStringLiteral("日期") ? 10 : t == QStringLiteral("整型") ? 6 : 60;
        } else if (c >= ColQty) len = 19;
        lengths << len;
        // Foreign and rate are hidden for an account without currency although colChecked still
        // passes them. Their blank cells go through CheckFlCell as cleared values, so this does no
        // harm.
        const bool shown = c < ColForeign ? colChecked(c) : (c == ColAmount || hasCurrency());
        SuperGrid1->setColumnHidden(c, !shown);
        SuperGrid1->setColumnWidth(c, 100);
    }
    SuperGrid1->maxLength = lengths;
    SuperGrid1->rightCols = {ColForeign, ColRate, ColAmount};
    SuperGrid1->setRowCount(0);
}

// ---- cells

QString frmFzFLInput::cellText(int row, int col) const { return SuperGrid1->text(row, col); }

// Writes a cell without running the cell check or marking the dialog as changed. The earlier busy_
// value is put back instead of false, so a call from inside a longer busy section doesn't end that
// section early.
void frmFzFLInput::setCellQuiet(int row, int col, const QString& text)
{
    const bool was = busy_;
    busy_ = true;
    SuperGrid1->setText(row, col, text);
    busy_ = was;
}

// Decides which figures can serve as a source for deriving others. plain() writes zero as exactly
// "0", which is why that text counts as absent here.
bool frmFzFLInput::present(int row, int col) const
{
    const QString& s = store_[row][col];
    return !s.isEmpty() && s != QLatin1String("0");
}

// Text that isn't a number yields 0, so test present() before using the result as a divisor.
double frmFzFLInput::num(int row, int col) const
{
    double v = 0;
    cellNumber(store_[row][col], v);
    return v;
}

QString frmFzFLInput::qtyDisp(double v) const { return v == 0 ? QString() : grouped(v, qtyDec_); }
QString frmFzFLInput::priceDisp(double v) const { return v == 0 ? QString() : grouped(v, priceDec_); }
// Uses the decimals of the currency record, or two when no record was found.
QString frmFzFLInput::rateValue(double v) const { return fixed(v, ex_.found ? ex_.rateDecimals : 2); }
QString frmFzFLInput::rateDisp(double v) const { return v == 0 ? QString() : rateValue(v); }

// Returns false in every case, so that a check can show its message and fail in a single
// statement.
bool frmFzFLInput::refuse(const QString& text, const QString& title)
{
    ui::MsgBox(text, ui::vbCritical, title);
    return false;
}

// Asks whether an amount that doesn't match foreign and rate is intended. Returns true when there
// is nothing to compare or the user accepts the difference; false makes the calling cell check
// fail.
bool frmFzFLInput::toleranceOk(int row)
{
    if (!tolerance_ || !present(row, ColAmount) || !present(row, ColForeign) || !present(row, ColRate)) return true;
    Money a, f;
    if (!Money::tryParse(store_[row][ColAmount], a) || !Money::tryParse(store_[row][ColForeign], f)) return true;
    const double r = num(row, ColRate);
    if (!beyondTolerance(a, f, r, ex_.multiply, ex_.maxError)) return true;
    // Cleared before the question, so one edit leads to one question even if further checks reach
    // this point.
    tolerance_ = false;
    const QString op = ex_.multiply ? QStringLiteral("*") : QStringLiteral("/");
    const QString text = QStringLiteral("[金额 - 外币%1汇率]超出误差, 是否确认?\r\n[%2 - %3%1%4]\r\n\r(注：确认后可在需调整误差处按<F11>进行反算)")
                             .arg(op, fixed(a.toDouble(), 2), fixed(f.toDouble(), 2), fixed(r, ex_.rateDecimals));
    return ui::MsgBox(text, ui::vbYesNo | ui::vbQuestion, QStringLiteral("误差提示")) == ui::vbYes;
}

// Writes one figure in both forms: value goes to store_ for later calculation and saving, v is
// formatted for the grid. Other cells are not derived from it; that is up to the caller.
void frmFzFLInput::put(int row, int col, const QString& value, double v)
{
    store_[row][col] = value;
    QString shown;
    switch (col) {
    case ColQty: shown = qtyDisp(v); break;
    case ColPrice: shown = priceDisp(v); break;
    case ColRate: shown = rateDisp(v); break;
    default: shown = grouped(v, 2); break; // foreign and amount
    }
    setCellQuiet(row, col, shown);
}

// Keeps the figures of a row on the same side of zero. With a quantity of -2 typed against an
// amount of 100, the amount becomes -100.
void frmFzFLInput::signLike(int row, int col, double of)
{
    const double v = withSignOf(num(row, col), of);
    put(row, col, plain(v), v);
}

// Moves the sign into the quantity so that the price stays positive: base -100 with quantity 4
// gives quantity -4 and price 25. The quantity must be present, as it is the divisor.
void frmFzFLInput::signQtyAndPrice(int row, double base)
{
    const double q = withSignOf(num(row, ColQty), base);
    put(row, ColQty, plain(q), q);
    const double p = std::fabs(base / q);
    put(row, ColPrice, plain(p), p);
}

// Completes quantity × price = base from whichever of the two is there. Quantity wins: base 100
// with quantity 4 sets the price to 25, even if another price was there. Without a quantity, price
// 25 gives quantity 4. With neither, nothing happens.
void frmFzFLInput::priceOrQty(int row, double base, bool signQty)
{
    if (present(row, ColQty)) {
        if (signQty) return signQtyAndPrice(row, base);
        const double p = std::fabs(base / num(row, ColQty));
        put(row, ColPrice, plain(p), p);
    } else if (present(row, ColPrice)) {
        const double q = base / num(row, ColPrice);
        put(row, ColQty, fixed(q, qtyDec_), q);
    }
}

bool frmFzFLInput::putQtyTimesPrice(int row, double q, double p)
{
    // Refused before anything is written, so the target keeps its former figure when the product
    // is too large.
    if (std::fabs(q * p) >= 9999999999999.99) return refuse(QStringLiteral("数量乘单价的结果超范围!"));
    // For an account with currency the price is a foreign price, so the product goes into the
    // foreign column and the local amount is left to the rate.
    const int target = hasCurrency() ? ColForeign : ColAmount;
    put(row, target, fixed(q * p, 2), q * p);
    return true;
}

void frmFzFLInput::putForeign(int row, double f) { put(row, ColForeign, fixed(f, 2), f); }
void frmFzFLInput::putAmount(int row, double a) { put(row, ColAmount, fixed(a, moneyDec_), a); }

// Depending on the currency, the rate either multiplies or divides the foreign figure.
// Multiplying, 710 local for 100 foreign gives 7.1; dividing, 100 foreign for 710 local gives
// about 0.1408. The absolute value keeps the rate positive for negative entries. amountOf and
// foreignOf are the inverse steps and keep the sign.
double frmFzFLInput::rateOf(double amount, double foreign) const
{
    return ex_.multiply ? std::fabs(amount / foreign) : std::fabs(foreign / amount);
}
double frmFzFLInput::amountOf(double foreign, double rate) const { return ex_.multiply ? foreign * rate : foreign / rate; }
double frmFzFLInput::foreignOf(double amount, double rate) const { return ex_.multiply ? amount / rate : amount * rate; }

// Common start of the quantity, price, foreign and rate checks. Number means go on with out;
// Cleared means the cell is accepted as blank and its stored value emptied; Refused means the
// message has been shown and the stored value left as it was. Callers therefore return true
// exactly for Cleared.
frmFzFLInput::Typed frmFzFLInput::readTyped(const QString& v, QString& text, QString& stored, bool dashIsBlank, const QString& notNumber,
                                            double& out)
{
    if (v.isEmpty() || (dashIsBlank && v == QLatin1String("-"))) {
        stored.clear();
        return Typed::Cleared;
    }
    if (!number(v, out)) {
        refuse(notNumber);
        return Typed::Refused;
    }
    // A typed zero is treated as blank, in the cell as well as in store_, so it never becomes a
    // factor or divisor for the other figures.
    if (out != 0) return Typed::Number;
    stored.clear();
    text.clear();
    return Typed::Cleared;
}

// Checks one cell and records it in store_. Returns false after a message when the value is
// refused. text may be rewritten to its display form, and the caller has to put it into the grid;
// other cells of the row that change are written here directly. Columns that aren't shown pass
// without touching store_.
bool frmFzFLInput::CheckFlCell(QString& text, int row, int col)
{
    if (row < 0 || row >= MaxRows || col < 0 || col >= Cols) return true;
    if (!colChecked(col)) return true;
    SysObject* s = sysObjectFrmFzFLInput();
    if (!s) return true;
    auto& e = store_[row];
    const QString v = text.trimmed();
    const KmPro& k = newKmPro;
    try {
        // The typed text is stored before any check. Where a code is resolved below, it replaces
        // this text on success; after a refusal the store can still hold what was typed.
        if (col <= ColNo || (col >= ColDefine1 && col <= ColDefine16)) e[col] = v;
        switch (col) {
        case ColDept: {
            // A blank department is acceptable when the person column is shown, because the person
            // check fills the department in from the person's record.
            if (v.isEmpty()) return boxShown(3) ? true : refuse(QStringLiteral("部门不能为空!"), QString());
            const QString code = s->ResolveDept(v, 0);
            if (code.isEmpty()) return refuse(QStringLiteral("输入的部门不合法!"), QString());
            // For accounts kept by person the two department checks are skipped; the person check
            // tests the right to the person instead.
            if (!k.IsPerson) {
                if (!pzsys().deptIsEnd(code)) return refuse(QStringLiteral("不是末级部门"));
                if (!HasDataRight(QStringLiteral("department"), code, QString(), QStringLiteral("W"))) return refuse(QStringLiteral("无权使用该部门"));
            }
            e[col] = code;
            return true;
        }
        case ColPerson: {
            if (v.isEmpty()) return refuse(QStringLiteral("姓名不能为空!"));
            QString code;
            // With a department in the row the person must belong to it. Without one the person is
            // looked up in general, and his department is then written to both the store and the
            // grid.
            if (!e[ColDept].isEmpty()) {
                code = s->ResolvePerson(v, 0, e[ColDept]);
                if (code.isEmpty()) return refuse(QStringLiteral("该人不属于此部门!"));
            } else {
                code = s->ResolvePerson(v, 0);
                if (code.isEmpty()) return refuse(QStringLiteral("输入的姓名不合法!"));
                PersonRec p;
                DeptRec d;
                if (s->GetPerson(code, p) && s->GetDept(p.DeptCode, d) && d.Found) {
                    e[ColDept] = d.Code;
                    setCellQuiet(row, ColDept, d.Name);
                }
            }
            if (!HasDataRight(QStringLiteral("person"), code, QString(), QStringLiteral("W"))) return refuse(QStringLiteral("无权使用该个人"));
            e[col] = code;
            return true;
        }
        case ColItem: {
            if (v.isEmpty()) return refuse(QStringLiteral("项目不能为空"));
            const QString code = s->ResolveItem(k.ItemClass2, v, 0);
            if (code.isEmpty()) return refuse(QStringLiteral("项目不合法"));
            if (k.ItemClass2 == QLatin1String("ch")
                && !CheckArchiveValue(v, QStringLiteral("dEDate"), QStringLiteral("cInvCode"), QStringLiteral("Inventory")))
                return refuse(QStringLiteral("制单日期应小于存货停用日期"));
            bool numeric = false;
            k.ItemClass2.toInt(&numeric);
            // Only item classes with a numeric code are asked for closed projects; a class such as
            // "ch" skips this step.
            if (numeric && pzsys().itemClosed(k.ItemClass2, code)) return refuse(QStringLiteral("项目已结算"));
            if (!HasDataRight(QStringLiteral("fitem"), code, k.ItemClass2, QStringLiteral("W"))) return refuse(QStringLiteral("无权使用该项目"));
            e[col] = code;
            return true;
        }
        case ColCus:
        case ColVen: {
            const bool cus = col == ColCus;
            // Whether a blank customer or supplier is allowed depends on the current voucher line;
            // without a line the rule is asked with an empty one.
            const bool required = CusSupRequired(cus, ctx_.line ? *ctx_.line : PzLine());
            if (v.isEmpty()) return required ? refuse(cus ? QStringLiteral("客户不能为空!") : QStringLiteral("供应商不能为空!")) : true;
            const QString code = cus ? s->ResolveCus(v, 0) : s->ResolveVen(v, 0);
            e[col] = code;
            if (code.isEmpty()) return refuse(cus ? QStringLiteral("输入的客户不合法!") : QStringLiteral("输入的供应商不合法!"));
            if (!HasDataRight(cus ? QStringLiteral("customer") : QStringLiteral("vendor"), code, QString(), QStringLiteral("W")))
                return refuse(cus ? QStringLiteral("无权使用该客户") : QStringLiteral("无权使用该供应商"));
            if (!CheckArchiveValue(code, QStringLiteral("dEndDate"), cus ? QStringLiteral("cCusCode") : QStringLiteral("cVenCode"),
                                   cus ? QStringLiteral("Customer") : QStringLiteral("Vendor")))
                return refuse(cus ? QStringLiteral("制单日期应小于客户停用日期") : QStringLiteral("制单日期应小于供应商停用日期"));
            return true;
        }
        case ColName: {
            // An unknown name is kept as typed: unlike the person column, the salesperson is free
            // text, replaced by the resolved name when there is one.
            const QString t = s->ResolvePerson(text, 1);
            if (!t.isEmpty()) text = t;
            e[col] = text.trimmed();
            return true;
        }
        case ColSettle: {
            if (v.isEmpty()) return true;
            DbRecordset rs = acc().OpenRecordset(QStringLiteral("SELECT cSSCode, bSSEnd FROM SettleStyle WHERE cSSCode = ? ORDER BY cSSCode"), {v});
            if (rs.Eof()) return refuse(QStringLiteral("输入的结算方式号不对!"));
            // Only a lowest-level settlement method may be used; a group code is refused even
            // though it exists.
            if (!rs.flag(QStringLiteral("bSSEnd"))) return refuse(QStringLiteral("结算方式非末级!"));
            return true;
        }
        case ColNo:
            return true;
        case ColDate: {
            e[col] = DateToText(v);
            if (v.isEmpty()) return true;
            QString d = v;
            if (!IsDateText(d)) return refuse(QStringLiteral("非法日期！"));
            // The date on the call's voucher head comes first, then the head text of the bill. If
            // neither gives a valid date, the comparison is left out.
            const QString head = pzc().head.cdate_text.isEmpty() && ctx_.bill ? ctx_.bill->HeadText(4) : pzc().head.cdate_text;
            const QDate bill = TextToDate(head);
            if (bill.isValid() && TextToDate(d) > bill) return refuse(QStringLiteral("发生日期不能大于制单日期!"));
            return true;
        }
        case ColQty: {
            double q = 0;
            // Leaves the method for a blank or refused entry; the code below can count on q being
            // a number other than zero, which it needs as divisor.
            if (const Typed t = readTyped(v, text, e[col], false, QStringLiteral("数量必须为数值"), q); t != Typed::Number)
                return t == Typed::Cleared;
            e[col] = plain(q);
            const int target = hasCurrency() ? ColForeign : ColAmount;
            // A price already in the row is kept and the product recalculated: 3 at 25 gives 75.
            // Without a price, an existing 100 with quantity 3 gives the price 33.3333333333.
            if (present(row, ColPrice)) {
                if (!putQtyTimesPrice(row, q, num(row, ColPrice))) return false;
            } else if (present(row, target)) {
                // The price of the row's amount; a price is never negative.
                const double p = std::fabs(num(row, target) / q);
                put(row, ColPrice, plain(p), p);
            }
            text = qtyDisp(q);
            // The quantity typed last decides the sign. For an account with currency the amount
            // changes its sign here but not its size.
            if (present(row, ColAmount)) signLike(row, ColAmount, q);
            return true;
        }
        case ColPrice: {
            double p = 0;
            if (const Typed t = readTyped(v, text, e[col], true, QStringLiteral("单价必须为数值"), p); t != Typed::Number)
                return t == Typed::Cleared;
            e[col] = plain(p);
            text = priceDisp(p);
            if (p < 0) return refuse(QStringLiteral("单价必须大于0"));
            // Without a quantity there is nothing to multiply, and the price stands alone until a
            // quantity or amount is entered.
            return !present(row, ColQty) || putQtyTimesPrice(row, num(row, ColQty), p);
        }
        case ColForeign: {
            double f = 0;
            if (const Typed t = readTyped(v, text, e[col], false, QStringLiteral("外币必须为数值"), f); t != Typed::Number)
                return t == Typed::Cleared;
            e[col] = plain(f);
            text = grouped(f, 2);
            // Signs are aligned first, so that the figures derived below start from an amount that
            // agrees with the new foreign value.
            if (present(row, ColQty)) signLike(row, ColQty, f);
            if (present(row, ColAmount)) signLike(row, ColAmount, f);
            // The missing one of rate and amount is derived. If both are there, neither is
            // overwritten; toleranceOk compares the three and asks the user. Foreign 100 at a
            // multiplying rate of 7.1 fills an empty amount with 710.
            if (!present(row, ColRate) && present(row, ColAmount))
                putRate(row, rateOf(num(row, ColAmount), f));
            else if (present(row, ColRate) && !present(row, ColAmount))
                putAmount(row, amountOf(f, num(row, ColRate)));
            priceOrQty(row, f);
            return toleranceOk(row);
        }
        case ColRate: {
            double r = 0;
            if (const Typed t = readTyped(v, text, e[col], true, QStringLiteral("汇率必须为数值"), r); t != Typed::Number)
                return t == Typed::Cleared;
            if (r < 0) return refuse(QStringLiteral("汇率必须大于0"));
            // Stored as typed, not rounded to the currency's decimals; buildLines does the
            // rounding when the line is made.
            e[col] = v;
            text = rateDisp(r);
            if (present(row, ColForeign) && !present(row, ColAmount)) {
                putAmount(row, amountOf(num(row, ColForeign), r));
            } else if (!present(row, ColForeign) && present(row, ColAmount)) {
                // The foreign value found from the rate may in turn complete quantity or price.
                // Here the quantity takes on its sign as well, since the quantity wasn't aligned
                // with the amount in this check.
                const double f = foreignOf(num(row, ColAmount), r);
                putForeign(row, f);
                if (!k.Unit.isEmpty()) priceOrQty(row, f, true);
            }
            return toleranceOk(row);
        }
        case ColAmount: {
            double a = 0;
            // The amount is the one figure that may not stay blank or zero, so it is tested before
            // the general number test to give the more fitting message.
            if (v.isEmpty() || v == QLatin1String("-") || (number(v, a) && a == 0)) return refuse(QStringLiteral("金额不能为零！"), QString());
            if (!number(v, a)) return refuse(QStringLiteral("金额必须为数值"));
            e[col] = plain(a);
            if (present(row, ColQty)) signLike(row, ColQty, a);
            if (present(row, ColForeign)) signLike(row, ColForeign, a);
            if (!k.CurName.isEmpty()) {
                // As for the foreign column, just the missing one of foreign and rate is filled
                // in; when both are present the difference goes to the tolerance question.
                if (present(row, ColForeign) && !present(row, ColRate)) {
                    putRate(row, rateOf(a, num(row, ColForeign)));
                } else if (!present(row, ColForeign) && present(row, ColRate)) {
                    const double f = foreignOf(a, num(row, ColRate));
                    putForeign(row, f);
                    if (!k.Unit.isEmpty()) priceOrQty(row, f);
                }
                if (!toleranceOk(row)) return false;
            } else {
                // Without currency, price and quantity relate directly to the amount: 100 with
                // quantity 4 sets the price to 25.
                priceOrQty(row, a);
            }
            text = grouped(a, 2);
            return true;
        }
        default:
            break;
        }

        // User-defined items.
        const int n = col - 8;
        // The definition record leads; where it has no type or name, the session's own settings
        // are used.
        UserDefRec def;
        s->GetUserDefItem(QStringLiteral("define%1").arg(n), def);
        const QString type = def.Type.isEmpty() ? pzsys().userDefType(n) : def.Type;
        if (type == QStringLiteral("文本")) {
            // Measured with ByteLen, not by the number of characters. A defined length of 0 means
            // no limit.
            if (def.Length > 0 && SysObject::ByteLen(v) > def.Length)
                return refuse(QStringLiteral("字符型自由项超过设置长度[%1]").arg(def.Length));
        } else if (type == QStringLiteral("日期")) {
            QString d = v;
            if (!v.isEmpty() && !IsDateText(d)) return refuse(QStringLiteral("日期型自由项日期值不合法"));
            e[col] = d;
        } else if (type == QStringLiteral("整型")) {
            double d = 0;
            if (!v.isEmpty() && !number(v, d)) return refuse(QStringLiteral("整型自由项必须为数值"));
            // The range is that of a 16-bit integer: 32767 passes, 32768 is refused.
            if (!v.isEmpty() && (d < -32768 || d > 32767)) return refuse(QStringLiteral("整型自由项数值范围必须在[-32768,32767]"));
        } else if (type == QStringLiteral("数字")) {
            double d = 0;
            if (!v.isEmpty() && !number(v, d)) return refuse(QStringLiteral("实型自由项必须为数值"));
        }
        UserDefItem item;
        if (GetUserDef(n, item)) {
            const QString name = def.Name.isEmpty() ? pzsys().userDefName(n) : def.Name;
            if (item.bInput && v.isEmpty()) return refuse(QStringLiteral("自由项%1不能为空").arg(name));
            // The value must exist in its source: a column of an archive table when iDataSource is
            // 1, otherwise the item's own value list. Items with bArchive skip this, as new values
            // are added to their list below.
            if (item.bCheckVal && !item.bArchive && !v.isEmpty()) {
                const bool found = item.iDataSource == 1 ? ValueInTable(v, item.cRelArchive, item.cRelField, type) : UserDefineExists(v, n);
                if (!found) return refuse(QStringLiteral("自由项%1数据来源错误").arg(name));
            }
            if (item.bFixLength && !v.isEmpty() && SysObject::ByteLen(v) > item.ilength)
                return refuse(QStringLiteral("自由项%1超过设置长度[%2]").arg(name).arg(item.ilength));
            // Comes after the other tests of the item, so a refused value isn't added to the list.
            if (item.bArchive && !v.isEmpty()) AddUserDefine(v, n);
        }
        return true;
    } catch (const DbError& err) {
        return refuse(err.description());
    }
}

// Returns -1 when the row may be left, otherwise the column of the refused cell. cmdOK_Click uses
// the same method for every row before saving.
int frmFzFLInput::rowLeave(int row)
{
    if (busy_ || row < 0 || row >= SuperGrid1->rowCount()) return -1;
    for (int c = 0; c < Cols; ++c) {
        // Read cell by cell inside the loop, because the check of one column can rewrite others in
        // the row, such as the department after a person or the amount after a quantity.
        QString t = cellText(row, c);
        const QString before = t;
        if (!CheckFlCell(t, row, c)) return c;
        if (t != before) setCellQuiet(row, c, t);
    }
    // The line this row's key group forms: amounts of all rows with the same six keys.
    PzLine l;
    l.ccode = newKmPro.Code;
    const auto& e = store_[row];
    l.cdept_id = e[ColDept];
    l.cperson_id = e[ColPerson];
    l.citem_id = e[ColItem];
    l.ccus_id = e[ColCus];
    l.csup_id = e[ColVen];
    l.citem_class = newKmPro.ItemClass2;
    Money amount, foreign;
    for (int r = 0; r < SuperGrid1->rowCount(); ++r) {
        const auto& o = store_[r];
        bool same = true;
        // Codes from store_ are compared, not the displayed names. Rows of 100 and 50 with equal
        // keys are handed to the check as 150, whichever of the two is being left; a row with
        // another department doesn't count.
        for (int c : {ColDept, ColPerson, ColItem, ColCus, ColVen, ColName}) same = same && o[c] == e[c];
        if (!same) continue;
        Money a, f;
        if (Money::tryParse(o[ColAmount], a)) amount += a;
        if (Money::tryParse(o[ColForeign], f)) foreign += f;
    }
    if (optJF->isChecked()) {
        l.md = amount;
        l.md_f = foreign;
    } else {
        l.mc = amount;
        l.mc_f = foreign;
    }
    try {
        // A refusal for the group has no single faulty cell, so the cursor is sent to the amount.
        // A database error blocks the row in the same way.
        return CheckFlLineExtra(l) ? -1 : ColAmount;
    } catch (const DbError& err) {
        refuse(err.description());
        return ColAmount;
    }
}

// ---- rows

double frmFzFLInput::currentRate()
{
    // Zero means no rate. With fixed rates the rate belongs to the accounting period, otherwise to
    // the voucher date.
    if (!hasCurrency()) return 0;
    const PzHead& h = pzc().head;
    SysObject* s = sysObjectFrmFzFLInput();
    const bool fixedRate = s && s->AccInfo().FixedRate;
    return fixedRate ? exchRate(newKmPro.CurName, 2, h.iperiod) : exchRate(newKmPro.CurName, 1, TextToDate(h.cdate_text));
}

void frmFzFLInput::cmdAdd_Click()
{
    // An open edit has to be accepted first; if its check refuses it, no row is added.
    if (!SuperGrid1->endEdit()) return;
    const int rows = SuperGrid1->rowCount();
    if (rows >= MaxRows) {
        ui::MsgBox(QStringLiteral("一次录入不得超过2000行！"), ui::vbExclamation, kPzTitle);
        return;
    }
    const double fetched = currentRate();
    // When no rate is found, the last one used stays in force.
    if (fetched != 0) rate_ = fetched;
    // Keeps the cell check and change tracking from reacting to each value copied into the new
    // row.
    busy_ = true;
    const int r = SuperGrid1->appendRow();
    auto& e = store_[r];
    // Clears what an earlier use of this index may have left before values are carried over.
    e.fill(QString());
    if (r > 0) {
        const PzOption o = ctx_.option ? *ctx_.option : PzOption();
        auto carry = [&](int from, int to, bool on) {
            if (!on) return;
            for (int c = from; c <= to; ++c) {
                // Both forms are copied, since the store holds the code and the grid the text the
                // user saw; copying only one would let the two drift apart.
                e[c] = store_[r - 1][c];
                SuperGrid1->setText(r, c, cellText(r - 1, c));
            }
        };
        carry(ColDept, ColVen, o.bassitem);
        carry(ColDefine1, ColDefine16, o.bself_define);
        carry(ColName, ColName, o.bname);
        carry(ColSettle, ColSettle, o.bsettle);
        carry(ColNo, ColNo, o.bsettle_id);
        carry(ColDate, ColDate, o.bsettle_date);
        carry(ColQty, ColQty, o.bamount);
        // The previous row's rate takes precedence over the fetched one when the option asks for
        // it, so a rate changed by hand carries on downwards.
        if (hasCurrency() && o.bexch_rate) rate_ = num(r - 1, ColRate);
    }
    if (hasCurrency() && rate_ != 0) putRate(r, rate_);
    busy_ = false;
    changed_ = true;
    // The loop finds a column at the latest at the amount, which load() never hides.
    int first = 0;
    while (first < Cols && SuperGrid1->isColumnHidden(first)) ++first;
    SuperGrid1->setCurrentCell(r, first);
    SuperGrid1->setFocus();
}

void frmFzFLInput::cmdDel_Click()
{
    const int r = SuperGrid1->currentRow();
    if (r < 0 || r >= SuperGrid1->rowCount()) return;
    const bool was = busy_;
    busy_ = true;
    SuperGrid1->removeCurrentRow();
    busy_ = was;
    // The store follows the grid so that later rows keep matching their codes; the blank entry
    // added at the end restores the fixed size.
    store_.remove(r);
    store_.append(std::array<QString, 31>{});
    changed_ = true;
}

// Recalculates the figure in the current column from the other two, to settle a tolerance
// difference. With amount 710.05, foreign 100 and multiplying rate 7.1, it gives foreign 100.01,
// rate 7.1005 or amount 710.00, depending on the column. All three must be present; in other
// columns nothing happens.
void frmFzFLInput::backCalc()
{
    const int row = SuperGrid1->currentRow(), col = SuperGrid1->currentColumn();
    if (row < 0 || !present(row, ColAmount) || !present(row, ColForeign) || !present(row, ColRate)) return;
    const double a = num(row, ColAmount), f = num(row, ColForeign), r = num(row, ColRate);
    if (col == ColForeign) {
        const double nf = foreignOf(a, r);
        putForeign(row, nf);
        if (present(row, ColQty)) signQtyAndPrice(row, nf);
    } else if (col == ColRate) {
        putRate(row, rateOf(a, f));
    } else if (col == ColAmount) {
        putAmount(row, amountOf(f, r));
    }
}

// Returns the text chosen for the cell, or an empty string when nothing was chosen or the choice
// equals the present text.
QString frmFzFLInput::lookup(int row, int col, const QString& text)
{
    if (col == ColRate) {
        double r = 0;
        return hasCurrency() && ShowRateRefer(newKmPro.CurName, r, this) ? rateValue(r) : QString();
    }
    // A user-defined item: a project key among the keys of the row's own project, any other
    // item its values as a text item has them, whatever its type.
    if (col >= ColDefine1 && col <= ColDefine16 && boxShown(col + 2)) {
        const int n = col - 8;
        // Items that form a key of project class 97 choose from the keys of the row's project
        // instead of the general value list.
        const bool key = newKmPro.ItemClass2 == QLatin1String("97") && ItemKey0 != 0 && (n == ItemKey0 || n == ItemKey1);
        if (key) {
            const QString project = stored(row, ColItem).isEmpty() ? cellText(row, ColItem) : stored(row, ColItem);
            QString value;
            return ProjectKeyRefer(n == ItemKey0 ? ItemKeyName0 : ItemKeyName1, project, value, this) && value != text ? value : QString();
        }
        QString value;
        try {
            if (UserDefValueRefer(n, SuperGrid1->horizontalHeaderItem(col) ? SuperGrid1->horizontalHeaderItem(col)->text() : QString(),
                                  text.trimmed(), value, this)
                && value != text)
                return value;
        } catch (const DbError& err) {
            refuse(err.description());
        }
        return {};
    }
    // The other lookups are those of the auxiliary dialog's boxes: the box lends its lookup.
    const int box = col <= ColDefine16 ? col + 2 : -1;
    if (box < 0 || col == ColNo || !boxShown(box)) return {};
    QLineEdit* b = aux_.txtFZX[box];
    QLineEdit* dept = aux_.txtFZX[2];
    QLineEdit* name = aux_.txtFZX[7];
    // The lookup works on the auxiliary dialog's own boxes, so their contents are set aside. The
    // name box is included because it is restored below along with the other two.
    const QString keepBox = b->text(), keepDept = dept->text(), keepName = name->text();
    b->setText(text);
    // Gives the person lookup the row's department to work with in place of the dialog's.
    if (col == ColPerson) dept->setText(cellText(row, ColDept));
    aux_.lookup(box);
    const QString out = b->text();
    // Must be read before the boxes are restored, or the department chosen along with the person
    // would be lost.
    const QString chosenDept = dept->text();
    b->setText(keepBox);
    dept->setText(keepDept);
    name->setText(keepName); // the dialog's own boxes stay as they were
    SysObject* s = sysObjectFrmFzFLInput();
    if (col == ColPerson && out != text && !chosenDept.isEmpty()) {
        store_[row][ColDept] = s ? s->ResolveDept(chosenDept, 0) : QString();
        setCellQuiet(row, ColDept, chosenDept);
    }
    // A chosen customer or supplier puts its responsible person into the row's salesperson.
    if ((col == ColCus || col == ColVen) && out != text && s && colChecked(ColName)) {
        // A database error while finding the name leaves the salesperson as it was; the chosen
        // customer or supplier is still returned.
        try {
            const bool cus = col == ColCus;
            const QString code = cus ? s->ResolveCus(out, 0) : s->ResolveVen(out, 0);
            const QString name = code.isEmpty() ? QString() : aux_.responsibleName(cus, code);
            if (!name.isEmpty()) {
                store_[row][ColName] = name;
                setCellQuiet(row, ColName, name);
            }
        } catch (const DbError&) {
        }
    }
    return out == text ? QString() : out;
}

// ---- confirmation

QList<PzLine> frmFzFLInput::buildLines() const
{
    QList<PzLine> out;
    const PzLine cur = ctx_.line ? *ctx_.line : PzLine();
    const bool debit = optJF->isChecked();
    for (int r = 0; r < SuperGrid1->rowCount(); ++r) {
        const auto& e = store_[r];
        auto money = [&](int c) {
            Money m;
            return Money::tryParse(e[c], m) ? m : Money();
        };
        auto dbl = [&](int c) {
            double d = 0;
            cellNumber(e[c], d);
            return d;
        };
        PzLine l;
        l.cdigest = cur.cdigest;
        l.ccode = cur.ccode.isEmpty() ? newKmPro.Code : cur.ccode;
        l.cexch_name = newKmPro.CurName;
        const Money amount = money(ColAmount).rounded(moneyDec_), foreign = money(ColForeign).rounded(2);
        const double qty = dbl(ColQty);
        (debit ? l.md : l.mc) = amount;
        (debit ? l.md_f : l.mc_f) = foreign;
        (debit ? l.nd_s : l.nc_s) = qty;
        // Rounds to the currency's decimals by scaling: with four decimals, 7.10054 becomes
        // 71005.4, then 71005, then 7.1005.
        l.nfrat = hasCurrency() ? std::round(dbl(ColRate) * std::pow(10.0, ex_.rateDecimals)) / std::pow(10.0, ex_.rateDecimals) : 0;
        l.csettle = e[ColSettle];
        l.cn_id = e[ColNo];
        l.dt_date = TextToDate(e[ColDate]);
        l.cdept_id = e[ColDept];
        l.cperson_id = e[ColPerson];
        l.ccus_id = e[ColCus];
        l.csup_id = e[ColVen];
        l.citem_id = e[ColItem];
        // A class without an item would be meaningless, so it is left blank together with the
        // item.
        l.citem_class = l.citem_id.isEmpty() ? QString() : newKmPro.ItemClass2;
        l.cname = e[ColName];
        l.iflagbank = cur.iflagbank;
        l.iflagperson = cur.iflagperson;
        l.bvalueedit = cur.bvalueedit;
        l.bcodeedit = cur.bcodeedit;
        l.ccodecontrol = cur.ccodecontrol;
        l.bPCSedit = cur.bPCSedit;
        l.bDeptedit = cur.bDeptedit;
        l.bItemedit = cur.bItemedit;
        l.bCusSupInput = cur.bCusSupInput;
        for (int n = 1; n <= 16; ++n) {
            const QString t = e[ColDefine1 + n - 1];
            // A blank item becomes a null value, not an empty string; others are converted
            // according to the item's definition.
            l.cDefine[n - 1] = t.isEmpty() ? QVariant() : UserDefToValue(n, t);
        }
        out << l;
    }
    return out;
}

// Fills the memo fields of voucher line inid from the codes of one grid row, which stand in for
// the auxiliary dialog's boxes.
void frmFzFLInput::writeMemoRows(int inid, int row, const QList<MemoField>& fields)
{
    const auto& e = store_[row];
    // The rows' codes stand in the boxes the memo rule reads.
    QStringList boxes;
    // Boxes without a counterpart in this grid keep this marker; 2 to 7 receive the row's codes
    // below.
    for (int i = 0; i < frmFZXInfor::Boxes; ++i) boxes << QStringLiteral("N@@@");
    boxes[2] = e[ColDept];
    boxes[3] = e[ColPerson];
    boxes[4] = e[ColItem];
    boxes[5] = e[ColCus];
    boxes[6] = e[ColVen];
    boxes[7] = e[ColName];
    QStringList values;
    bool any = false;
    for (const MemoField& f : fields) {
        MemoFieldDef d;
        d.fieldType = f.type;
        d.archiveName = f.archive;
        d.archiveField = f.archiveField;
        d.fieldName = f.ename;
        d.fieldDefault = f.def;
        // User-defined archives, and Person for an account that has neither persons nor a
        // department-person class, are not looked up from the boxes; such fields get their
        // default.
        const bool noValue = f.archive.startsWith(QLatin1String("userdefine"), Qt::CaseInsensitive)
            || (f.archive == QLatin1String("Person") && !newKmPro.IsPerson && newKmPro.DeptPersonItemClass.isEmpty());
        if (!noValue) FillMemoFieldFromBoxes(newKmPro, d, boxes, PzLine());
        // Counts only values found from the row. A row where every field would have just its
        // default gets no memo rows.
        any = any || !d.value.isEmpty();
        values << (d.value.isEmpty() ? f.def : d.value);
    }
    if (any) saveMemoRows(inid, fields, {values}, false);
}

bool frmFzFLInput::cmdOK_Click()
{
    // Brings the cell being edited into the store, or stops when it is refused; buildLines would
    // otherwise miss that last entry.
    if (!SuperGrid1->endEdit()) return false;
    const int n = SuperGrid1->rowCount();
    if (n == 0) return false;
    // Every row passes the row check before any line is written.
    for (int r = 0; r < n; ++r) {
        const int back = rowLeave(r);
        if (back >= 0) {
            // Moving the cursor to the refused cell must not start the grid's checks again, which
            // would repeat the message.
            SuperGrid1->setQuiet(true);
            SuperGrid1->setCurrentCell(r, back);
            SuperGrid1->setQuiet(false);
            return false;
        }
    }
    const QList<PzLine> lines = buildLines();
    const int first = ctx_.bill ? ctx_.bill->CurLine() : 1;
    try {
        if (ctx_.mergeLines) ctx_.mergeLines(lines);
        const QList<MemoField> fields = memoFields(newKmPro.Code);
        // Existing memo rows on the first line are left alone, and then none are written for the
        // other rows either.
        if (!fields.isEmpty() && !hasMemoRows(first))
            for (int k = 0; k < n; ++k) writeMemoRows(first + k, k, fields);
    } catch (const DbError& err) {
        refuse(err.description());
        return false;
    }
    PzCallState& c = pzc();
    // A voucher that was merely displayed now counts as modified; other states stay as they are.
    if (c.state == StateShown || c.state == StateOutShown) c.state = StateModified;
    changed_ = false;
    // Set before closing so that a later reject() passes straight through without the save
    // question.
    closing_ = true;
    accept();
    return true;
}

void frmFzFLInput::cmdCancel_Click() { reject(); }

// Cancel, Escape and the window's close button all end up here. Yes saves through cmdOK_Click,
// which closes the dialog itself; No discards the rows.
void frmFzFLInput::reject()
{
    if (closing_) return QDialog::reject();
    if (changed_ && ui::MsgBox(QStringLiteral("已经录入数据，你要保存吗？"), ui::vbYesNo | ui::vbInformation, kPzTitle) == ui::vbYes) {
        if (cmdOK_Click()) return;
        return; // a refused row keeps the dialog open
    }
    closing_ = true;
    QDialog::reject();
}

void frmFzFLInput::keyPressEvent(QKeyEvent* e)
{
    // Handled here for the whole dialog and not passed on; backCalc works on the grid's current
    // cell.
    if (e->key() == Qt::Key_F11) {
        backCalc();
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

} // namespace gl::pz

/*
 * Lists the ledger lines of one account and its auxiliary codes up to the voucher's date, with
 * opening balance, running balance and totals. The voucher window's command turns the current line
 * into a key and a period, fills the dialog's fields and starts load, whose timer runs ThreadProc
 * once the event loop is going. ThreadProc calls readAuxDetail, which builds text rows and reports
 * each line through a callback that also keeps the window responsive. Everything runs on the user
 * interface thread, so stopping, closing or changing the period during a load works through bExit
 * and running_.
 */
#include "frmFZMX.h"
#include "PzWinUtil.h"
#include "frmPz.h"
#include "voucher/PlatformSession.h"
#include "voucher/PzRights.h"
#include "voucher/bill/PZBill.h"
#include "voucher/query/ModalRunner.h"

#include "platform/db/DbRecordset.h"
#include "platform/ui/MsgBox.h"
#include "voucher/PzState.h"
#include "voucher/PzUtil.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace gl::pz {

namespace {

// Drops the sign, because balances show their side in the direction column. A balance of -300
// becomes 贷 with 300.00.
QString amountTextFrmFZMX(Money m) { return m.isZero() ? QString() : m.abs().toString(2, true); }
// Keeps the sign, so a negative debit or credit entry stays visible as negative.
QString signedAmount(Money m) { return m.isZero() ? QString() : m.toString(2, true); }

QString qtyText(double v, int decimals)
{
    // Quantities are summed as doubles, so a remainder this small is rounding noise and shows as
    // empty, like zero.
    if (std::fabs(v) < 1e-12) return {};
    QLocale loc(QLocale::C);
    // The C locale leaves out group separators by default; the default options bring them back, so
    // 1234.5 with two decimals reads 1,234.50.
    loc.setNumberOptions(QLocale::DefaultNumberOptions);
    return loc.toString(v, 'f', std::clamp(decimals, 0, 10));
}

// Balances are kept as debit minus credit throughout: above zero is 借, below is 贷, exactly zero is
// 平.
QString direction(Money bal) { return bal > Money() ? QStringLiteral("借") : bal < Money() ? QStringLiteral("贷") : QStringLiteral("平"); }

// Key condition on the line and balance tables, with its parameters.
QString keyCondition(const FzmxKey& k, QVariantList& params)
{
    // The account is always part of the condition. Texts and parameters are added in step, so the
    // order of the question marks matches the list; callers append their own parameters after
    // these.
    QString w = QStringLiteral("ccode = ?");
    params << k.KmCode;
    auto add = [&](const char* col, const QString& v) {
        // An empty code adds no condition, so it matches every value of that column rather than
        // blank ones.
        if (v.isEmpty()) return;
        w += QStringLiteral(" AND %1 = ?").arg(QString::fromLatin1(col));
        params << v;
    };
    add("cdept_id", k.BmCode);
    // An item code is used only together with its class; if either is missing, neither restricts
    // the result.
    if (!k.XmClassID.isEmpty() && !k.XmCode.isEmpty()) {
        add("citem_class", k.XmClassID);
        add("citem_id", k.XmCode);
    }
    add("cperson_id", k.GrCode);
    add("ccus_id", k.KhCode);
    add("csup_id", k.GysCode);
    return w;
}

// Sums of one month or of the whole list: amounts, foreign amounts and quantities for each side.
struct Totals {
    Money md, mc, mdf, mcf;
    double nd = 0, nc = 0;
};

} // namespace

QList<QStringList> readAuxDetail(const KmPro& km, const FzmxKey& key, int period, const QDate& from, const QDate& to,
                                 const std::function<bool(const QString&)>& step)
{
    // Returns the opening row, then the lines with a total after each period, then the grand
    // total. Database errors pass to the caller.
    DbConnection& db = acc();
    const int qDec = pzsys().qtyDecimals(), pDec = pzsys().priceDecimals();
    const bool unit = !km.Unit.isEmpty(), cur = !km.CurName.isEmpty();
    QList<QStringList> out;
    // Running balances shared by the lambdas below; each row shows their value at the moment it is
    // built, so they must be updated first.
    Money bal, balF;
    double balQ = 0;
    auto blank = [] {
        QStringList r;
        for (int c = 0; c < FzmxCols; ++c) r << QString();
        return r;
    };
    // The direction follows the local amount alone, and the foreign balance and quantity appear
    // without sign beside it.
    auto balanceInto = [&](QStringList& r) {
        r[FzmxDir] = direction(bal);
        r[FzmxBal] = amountTextFrmFZMX(bal);
        if (cur) r[FzmxBalForeign] = amountTextFrmFZMX(balF);
        if (unit) r[FzmxBalQty] = qtyText(std::fabs(balQ), qDec);
    };
    // Only the debit and credit columns come from the totals. The balance is the running one:
    // after an opening of 200, a debit of 100 and a credit of 30, the row shows 100, 30 and a
    // balance of 270.
    auto totalsInto = [&](QStringList& r, const Totals& t) {
        r[FzmxDebit] = signedAmount(t.md);
        r[FzmxCredit] = signedAmount(t.mc);
        if (cur) {
            r[FzmxDebitForeign] = signedAmount(t.mdf);
            r[FzmxCreditForeign] = signedAmount(t.mcf);
        }
        if (unit) {
            r[FzmxDebitQty] = qtyText(t.nd, qDec);
            r[FzmxCreditQty] = qtyText(t.nc, qDec);
        }
        balanceInto(r);
    };

    // Opening: the posted balance at the start of the period plus unposted lines dated before it.
    QVariantList p;
    const QString where = keyCondition(key, p);
    // Tells an opening that was found but nets to zero from one with no data at all.
    bool any = false;
    {
        // Works on a copy, because p is reused with different parameters for the two queries that
        // follow.
        QVariantList q = p;
        q << period;
        DbRecordset rs = db.OpenRecordset(QStringLiteral("SELECT cbegind_c, mb, mb_f, nb_s FROM GL_accass WHERE %1 AND iperiod = ?").arg(where), q);
        for (; !rs.Eof(); rs.MoveNext()) {
            any = true;
            // The stored amounts carry their side in cbegind_c; anything other than 借 is taken as
            // credit and subtracted. Several matching rows add up, so a debit of 500 and a credit
            // of 300 open with 200.
            const bool debit = rs.str(QStringLiteral("cbegind_c")).trimmed() == QStringLiteral("借");
            const Money mb = rs.money(QStringLiteral("mb")), mbf = rs.money(QStringLiteral("mb_f"));
            const double nb = rs.dbl(QStringLiteral("nb_s"));
            bal += debit ? mb : -mb;
            balF += debit ? mbf : -mbf;
            balQ += debit ? nb : -nb;
        }
    }
    {
        // Takes only lines with ibook = 0, since the posted ones are expected in the balance read
        // above and would count twice. Lines dated on the first day belong to the list below, so
        // the date test is strict.
        QVariantList q = p;
        q << from;
        DbRecordset rs = db.OpenRecordset(QStringLiteral("SELECT SUM(md) AS md, SUM(mc) AS mc, SUM(md_f) AS md_f, SUM(mc_f) AS mc_f, "
                                                         "SUM(nd_s) AS nd_s, SUM(nc_s) AS nc_s FROM GL_accvouch WHERE %1 AND dbill_date < ? "
                                                         "AND ibook = 0 AND iperiod >= 1 AND iperiod <= 12 AND (iflag = 2 OR iflag IS NULL)")
                                              .arg(where),
                                          q);
        // A sum without GROUP BY returns one row even when nothing matches; its null md marks that
        // case.
        if (!rs.Eof() && !rs.value(QStringLiteral("md")).isNull()) {
            any = true;
            bal += rs.money(QStringLiteral("md")) - rs.money(QStringLiteral("mc"));
            balF += rs.money(QStringLiteral("md_f")) - rs.money(QStringLiteral("mc_f"));
            balQ += rs.dbl(QStringLiteral("nd_s")) - rs.dbl(QStringLiteral("nc_s"));
        }
    }
    QStringList opening = blank();
    opening[FzmxDigest] = QStringLiteral("期初余额");
    if (any) balanceInto(opening);
    else opening[FzmxDir] = QStringLiteral("平");
    out << opening;

    // The lines, posted and unposted, normal and error-marked; voided ones excluded.
    QVariantList q = p;
    q << from << to;
    // Sorting by iperiod first keeps the lines of a period together, which the monthly totals
    // below depend on.
    DbRecordset rs = db.OpenRecordset(QStringLiteral("SELECT iperiod, isignseq, ino_id, inid, dbill_date, cdigest, md, mc, md_f, mc_f, iflagperson, "
                                                     "csign, nd_s, nc_s, cdefine1, cdefine2, cdefine3, cdefine4, cdefine5, cdefine6, cdefine7, "
                                                     "cdefine8, cdefine9, cdefine10, cdefine11, cdefine12, cdefine13, cdefine14, cdefine15, cdefine16 "
                                                     "FROM GL_accvouch WHERE %1 AND dbill_date >= ? AND dbill_date <= ? AND iperiod >= 1 "
                                                     "AND iperiod <= 12 AND (iflag = 2 OR iflag IS NULL) ORDER BY iperiod, isignseq, ino_id, inid")
                                          .arg(where),
                                      q);
    Totals month, all;
    bool lines = false;
    while (!rs.Eof()) {
        lines = true;
        const int per = rs.integer(QStringLiteral("iperiod"));
        const QDate d = rs.date(QStringLiteral("dbill_date"));
        // The number is padded to four digits after the sign and a dash, so 7 becomes 0007.
        const QString no = rs.str(QStringLiteral("csign")) + QLatin1Char('-') + QStringLiteral("%1").arg(rs.integer(QStringLiteral("ino_id")), 4, 10, QLatin1Char('0'));
        // A stop returns what has been built so far. If the callback refuses at the third line,
        // the result is the opening, two lines and any month total already reached, without a
        // grand total.
        if (step && !step(QStringLiteral("正在调入数据：") + d.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') + no + QStringLiteral(" 号凭证")))
            return out;
        QStringList r = blank();
        r[FzmxDate] = DateToText(d);
        r[FzmxNo] = no;
        // Relies on the sixteen define columns lying next to each other in the column numbering.
        for (int n = 1; n <= 16; ++n) r[FzmxDefine1 + n - 1] = rs.str(QStringLiteral("cdefine%1").arg(n));
        r[FzmxDigest] = rs.str(QStringLiteral("cdigest"));
        const Money md = rs.money(QStringLiteral("md")), mc = rs.money(QStringLiteral("mc"));
        const Money mdf = rs.money(QStringLiteral("md_f")), mcf = rs.money(QStringLiteral("mc_f"));
        const double nd = rs.dbl(QStringLiteral("nd_s")), nc = rs.dbl(QStringLiteral("nc_s"));
        r[FzmxDebit] = signedAmount(md);
        r[FzmxCredit] = signedAmount(mc);
        if (cur) {
            r[FzmxDebitForeign] = signedAmount(mdf);
            r[FzmxCreditForeign] = signedAmount(mcf);
        }
        if (unit) {
            r[FzmxDebitQty] = qtyText(nd, qDec);
            r[FzmxCreditQty] = qtyText(nc, qDec);
            // The price uses the debit side when it has a quantity, else the credit side, with the
            // amount from that same side. It is in foreign currency if the account has one: 100
            // for a quantity of 4 gives 25. Without a quantity the cell stays empty, which also
            // avoids a division by zero.
            const double q1 = nd != 0 ? nd : nc;
            const Money a = nd != 0 ? (cur ? mdf : md) : (cur ? mcf : mc);
            if (q1 != 0) r[FzmxPrice] = qtyText(std::fabs(a.toDouble() / q1), pDec);
        }
        // The line's own amounts go in before balanceInto, so each row shows the balance after it.
        bal += md - mc;
        balF += mdf - mcf;
        balQ += nd - nc;
        balanceInto(r);
        const QVariant mark = rs.value(QStringLiteral("iflagperson"));
        if (!mark.isNull() && mark.toInt() != 0) r[FzmxMark] = QStringLiteral("Y");
        out << r;
        for (Totals* t : {&month, &all}) {
            t->md += md;
            t->mc += mc;
            t->mdf += mdf;
            t->mcf += mcf;
            t->nd += nd;
            t->nc += nc;
        }
        // The next line must be fetched before the month can be closed: the total is due at the
        // end of the data or when the period changes.
        rs.MoveNext();
        if (rs.Eof() || rs.integer(QStringLiteral("iperiod")) != per) {
            QStringList m = blank();
            m[FzmxDigest] = QStringLiteral("本月合计");
            totalsInto(m, month);
            out << m;
            // Only the month starts again from zero; all and the running balances carry on.
            month = Totals();
        }
    }
    // Without lines the result is the opening row alone.
    if (lines) {
        QStringList g = blank();
        g[FzmxDigest] = QStringLiteral("合计");
        totalsInto(g, all);
        out << g;
    }
    return out;
}

// ---- window

frmFZMX::frmFZMX(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmFZMX"));
    setWindowTitle(QStringLiteral("辅助明细"));
    auto* lay = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    lblKm = new QLabel(this);
    lblKm->setObjectName(QStringLiteral("lblKm"));
    lblFZ = new QLabel(this);
    lblFZ->setObjectName(QStringLiteral("lblFZ"));
    cboPeriod = new QComboBox(this);
    cboPeriod->setObjectName(QStringLiteral("cboPeriod"));
    top->addWidget(lblKm);
    top->addWidget(lblFZ, 1);
    top->addWidget(new QLabel(QStringLiteral("开始期间："), this));
    top->addWidget(cboPeriod);
    lay->addLayout(top);
    lblRQ = new QLabel(this);
    lblRQ->setObjectName(QStringLiteral("lblRQ"));
    lay->addWidget(lblRQ);
    KvGridSp1 = new QTableWidget(this);
    KvGridSp1->setObjectName(QStringLiteral("KvGridSp1"));
    KvGridSp1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    KvGridSp1->horizontalHeader()->hide();
    KvGridSp1->verticalHeader()->hide();
    KvGridSp1->setStyleSheet(QStringLiteral("QTableWidget { background: white; }"));
    lay->addWidget(KvGridSp1, 1);
    auto* bottom = new QHBoxLayout;
    lblDisp = new QLabel(this);
    lblDisp->setObjectName(QStringLiteral("lblDisp"));
    cmdExit = new QPushButton(QStringLiteral("停止"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    // Enter presses this button, which stops a running load and closes the window once the load
    // has ended.
    cmdExit->setDefault(true);
    bottom->addWidget(lblDisp, 1);
    bottom->addWidget(cmdExit);
    lay->addLayout(bottom);
    Timer1 = new QTimer(this);
    Timer1->setInterval(100);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &frmFZMX::ThreadProc);
    connect(cmdExit, &QPushButton::clicked, this, &frmFZMX::cmdExit_Click);
    // activated is sent only for a choice by the user, so filling the list in load does not start
    // a reading.
    connect(cboPeriod, &QComboBox::activated, this, &frmFZMX::periodChosen);
    resize(1200, 640);
}

// The caller sets KmProp, the codes, iperiod and the dates before this call: the month list and
// the column layout are built from them here, and the timer reads the rest later.
void frmFZMX::load()
{
    cmdExit->setText(QStringLiteral("停止"));
    bExit = bUnLoad = false;
    loading_ = true;
    // The months from the first month in use up to the start period.
    const QDate start = pzsys().startDate();
    // Without a start date in the current year the list begins with period 1. With a start in
    // period 4 and iperiod 6 it offers 4, 5 and 6.
    const int first = start.isValid() && start.year() == pzsys().year() ? pzsys().dateToPeriod(start) : 1;
    cboPeriod->clear();
    // The period number is stored as the entry's data, since its index differs from it when the
    // list starts later than 1.
    for (int m = std::max(1, first); m <= iperiod; ++m)
        cboPeriod->addItem(QStringLiteral("%1.%2").arg(pzsys().year()).arg(m, 2, 10, QLatin1Char('0')), m);
    cboPeriod->setCurrentIndex(cboPeriod->findData(iperiod));
    loading_ = false;
    layoutGrid();
    // The data is read from the timer, not here, so the caller can go on to show the window before
    // the reading begins.
    Timer1->start();
}

// Sets up two header rows inside the grid itself, because the built-in headers are hidden; data
// starts at row 2.
void frmFZMX::layoutGrid()
{
    QTableWidget* g = KvGridSp1;
    g->clearSpans();
    g->setRowCount(2);
    g->setColumnCount(FzmxCols);
    const bool unit = !KmProp.Unit.isEmpty(), cur = !KmProp.CurName.isEmpty();
    auto head = [&](int row, int col, const QString& t, int rows = 1, int cols = 1) {
        auto* it = new QTableWidgetItem(t);
        it->setTextAlignment(Qt::AlignCenter);
        QFont f = it->font();
        f.setPointSize(9);
        f.setBold(false);
        it->setFont(f);
        g->setItem(row, col, it);
        if (rows > 1 || cols > 1) g->setSpan(row, col, rows, cols);
    };
    head(0, FzmxDate, QStringLiteral("日期"), 2);
    head(0, FzmxNo, QStringLiteral("凭证号数"), 2);
    for (int n = 1; n <= 16; ++n) head(0, FzmxDefine1 + n - 1, pzsys().userDefName(n), 2);
    head(0, FzmxDigest, QStringLiteral("摘要"), 2);
    head(0, FzmxPrice, QStringLiteral("单价"), 2);
    // Each group starts at its quantity column, with foreign amount and amount in the next two;
    // the column numbering must keep that order.
    const int groups[3] = {FzmxDebitQty, FzmxCreditQty, FzmxBalQty};
    const char* names[3] = {"借方", "贷方", "余额"};
    for (int i = 0; i < 3; ++i) {
        const int c = groups[i];
        // Without unit and currency only the amount column of a group stays visible. Each column
        // then gets its own caption over both rows, because the split into three would make no
        // sense.
        if (!unit && !cur) {
            for (int k = 0; k < 3; ++k) head(0, c + k, QString::fromUtf8(names[i]), 2);
        } else {
            head(0, c, QString::fromUtf8(names[i]), 1, 3);
            head(1, c, QStringLiteral("数量"));
            head(1, c + 1, QStringLiteral("外币"));
            head(1, c + 2, QStringLiteral("金额"));
        }
    }
    head(0, FzmxDir, QStringLiteral("方向"), 2);
    head(0, FzmxMark, QStringLiteral("两清标志"), 2);
    // Widths are given in twips at 15 to a pixel, so 1100 becomes 73 pixels.
    auto width = [&](int col, int twips, bool shown) {
        g->setColumnWidth(col, twips / 15);
        g->setColumnHidden(col, !shown);
    };
    width(FzmxDate, 1100, true);
    width(FzmxNo, 1400, true);
    // A define column shows only when the account's properties ask for it; its cells are filled
    // either way.
    for (int n = 1; n <= 16; ++n) width(FzmxDefine1 + n - 1, 1000, KmProp.define(n));
    width(FzmxDigest, 1600, true);
    width(FzmxPrice, 1400, unit);
    for (int c : groups) {
        width(c, 1000, unit);
        width(c + 1, 1300, cur);
        width(c + 2, 1300, true);
    }
    width(FzmxDir, 400, true);
    width(FzmxMark, 450, true);
    fitHeadCells(g);
}

void frmFZMX::periodChosen(int index)
{
    // loading_ holds off a change while load fills the list, and a negative index means no choice.
    if (loading_ || index < 0) return;
    // A load that runs stops before the new one starts.
    if (running_) {
        // The running load sees bExit at its next line. The call is queued again until running_ is
        // off, because this code may be running inside that load's own event processing and cannot
        // wait there.
        bExit = true;
        QTimer::singleShot(0, this, [this, index] { periodChosen(index); });
        return;
    }
    // Only the start moves; the end stays at the voucher's date. Picking period 3 for a voucher
    // dated in June lists from the start of period 3 to that date.
    iperiod = cboPeriod->itemData(index).toInt();
    dYCDate = pzsys().periodStart(iperiod);
    lblRQ->setText(QStringLiteral("日期：") + DateToText(dYCDate) + QLatin1Char('-') + DateToText(dBillDate));
    cmdExit->setText(QStringLiteral("停止"));
    // Clears the stop request left by the earlier load; otherwise the new one would end at its
    // first line.
    bExit = bUnLoad = false;
    ThreadProc();
}

// Reads the data and fills the grid, called by the timer or directly after a period change. It is
// not a separate thread.
void frmFZMX::ThreadProc()
{
    // When a period was chosen before the timer fired, this keeps the first load from running a
    // second time.
    Timer1->stop();
    // Must be set before the reading starts, since events handled during it check this flag to
    // decide whether to wait.
    running_ = true;
    QTableWidget* g = KvGridSp1;
    g->setUpdatesEnabled(false);
    // Removes the rows of the previous load and keeps the two header rows.
    g->setRowCount(2);
    // All members are texts filled by position, so a changed order in FzmxKey would mix up the
    // codes without an error.
    const FzmxKey key{KmCode, BmCode, GrCode, KhCode, GysCode, XmClassID, XmCode};
    auto addRow = [&](const QStringList& r) {
        const int row = g->rowCount();
        g->insertRow(row);
        for (int c = 0; c < FzmxCols; ++c) {
            auto* it = new QTableWidgetItem(r.value(c));
            // Depends on the column numbering: price to balance is one run of figures, with the
            // direction column inside it as the exception.
            const bool right = c >= FzmxPrice && c <= FzmxBal && c != FzmxDir;
            const bool centre = c == FzmxDate || c == FzmxDir || c == FzmxMark;
            it->setTextAlignment((right ? Qt::AlignRight : centre ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
            g->setItem(row, c, it);
        }
        if (g->rowCount() >= 20) g->setUpdatesEnabled(true);
    };
    try {
        const QList<QStringList> rows = readAuxDetail(KmProp, key, iperiod, dYCDate, dBillDate, [&](const QString& text) {
            lblDisp->setText(text);
            // Lets clicks, Esc and period changes through between two lines. They may set bExit,
            // which is therefore read after this call.
            QApplication::processEvents();
            return !bExit;
        });
        // After a stop these are the rows read so far, and they are still shown.
        for (const QStringList& r : rows) addRow(r);
    } catch (const DbError& e) {
        ui::MsgBox(e.description(), ui::vbCritical, QStringLiteral("凭证"));
    }
    g->setUpdatesEnabled(true);
    // Reached after a full load, a stop or a database error, so the button always turns into the
    // one that closes the window.
    bUnLoad = true;
    lblDisp->clear();
    cmdExit->setText(QStringLiteral("退出"));
    running_ = false;
}

// The same button has two roles: during a load it only asks for the stop and the window stays
// open; afterwards it closes.
void frmFZMX::cmdExit_Click()
{
    if (bUnLoad) QDialog::reject();
    bExit = true;
}

void frmFZMX::reject()
{
    // Esc closes the window; a running load stops first.
    bExit = true;
    // Closing during a load would end the window while ThreadProc still uses its widgets, so the
    // request is queued again until the load has returned.
    if (!running_) QDialog::reject();
    else QTimer::singleShot(0, this, [this] { reject(); });
}

// ---- the voucher window's command

void frmPz::menuFZMX_Click()
{
    // Keeps a second command from starting while another one of this window is running.
    if (mbInCommand) return;
    try {
        // An open cell is finished first, so that the record read next holds the typed codes; a
        // refused cell ends the command.
        if (PZBill1->Row() >= 0 && !finishCellEdit()) return;
        const PzLine l = curRecord();
        if (l.ccode.isEmpty()) {
            ui::MsgBox(QStringLiteral("请先填写该分录的科目!"), ui::vbInformation, QStringLiteral("凭证"));
            return;
        }
        auto* ps = dynamic_cast<PlatformSession*>(&pzsys());
        SysObject* s = ps ? ps->sysObject() : nullptr;
        if (!s) return;
        // The account right alone decides: the auxiliary-rights option plays no part here.
        if (s->AccInfo().QryByKm && !pzsys().hasRight(QStringLiteral("code"), l.ccode, QStringLiteral("0"), QStringLiteral("R"))) {
            ui::MsgBox(QStringLiteral("无权查询该科目!"), ui::vbInformation, QStringLiteral("凭证"));
            return;
        }
        // A merged display must be expanded first, because the command needs the codes of one
        // single line.
        if (pzc().merged) {
            ui::MsgBox(QStringLiteral("请按 [Ctrl+A] 键展开后查询辅助明细！"), ui::vbOKOnly, QString());
            return;
        }
        QString task = QStringLiteral("GL0066");
        if (!TaskBeginEnd(task, -1)) return;
        // Set only after the task was granted, so a refusal above leaves the window free for other
        // commands.
        mbInCommand = true;
        // Lives until the try block is left, so it covers the modal window and every return below.
        CommandTask done{this, task};

        KmPro k;
        if (!s->GetKmPro(l.ccode, k) || !k.Found) return;
        if (!k.IsAss) {
            ui::MsgBox(QStringLiteral("没有辅助明细！"), ui::vbOKOnly, QStringLiteral("提示信息"));
            return;
        }
        // These names are only for the caption; the query uses the codes of the line itself.
        const QString dept = l.cdept_id.isEmpty() ? QString() : s->ResolveDept(l.cdept_id, 1);
        const QString person = l.cperson_id.isEmpty() ? QString() : s->ResolvePerson(l.cperson_id, 1);
        const QString cus = l.ccus_id.isEmpty() ? QString() : s->ResolveCus(l.ccus_id, 1);
        const QString ven = l.csup_id.isEmpty() ? QString() : s->ResolveVen(l.csup_id, 1);
        const QString item = l.citem_id.isEmpty() ? QString() : s->ResolveItem(l.citem_class, l.citem_id, 1);
        const bool d = !l.cdept_id.isEmpty(), p = !l.cperson_id.isEmpty(), c = !l.ccus_id.isEmpty(), v = !l.csup_id.isEmpty(),
                   i = !l.citem_id.isEmpty();
        const QString sp = QStringLiteral("  ");
        // The auxiliary key by the first kind of the account that applies.
        struct Kind {
            bool applies;
            bool complete;
            bool bm, gr, kh, gys, xm;
            QString text;
            const char* missing;
        };
        const QString projectText = QStringLiteral("项目：") + item;
        // The order matters, since the first kind that applies is used even if it is incomplete.
        // The flags bm, gr, kh, gys and xm say which codes go into the key, and complete says
        // which ones the line must have. For a department and customer account with no customer
        // entered, the department is enough: KhCode gets an empty text, and the list covers all
        // customers of that department.
        const Kind kinds[] = {
            {k.IsPerson, d && p, true, true, false, false, !k.ItemClass.isEmpty(),
             (!k.ItemClass.isEmpty() && i ? projectText + QLatin1Char(' ') : QString()) + QStringLiteral("部门：") + dept + sp + QStringLiteral("个人：") + person,
             "请先填写该分录的部门/个人!"},
            {k.IsCusDept, d, true, false, true, false, false,
             QStringLiteral("部门：") + dept + (c ? sp + QStringLiteral("客户：") + cus : QString()), "请先填写该分录的部门/客户!"},
            {k.IsVenDept, d, true, false, false, true, false,
             QStringLiteral("部门：") + dept + (v ? sp + QStringLiteral("供应商：") + ven : QString()), "请先填写该分录的部门/供应商!"},
            {!k.CusItemClass.isEmpty(), i, false, false, true, false, true,
             c ? QStringLiteral("客户：") + cus + sp + projectText : projectText, "请先填写该分录的客户/项目!"},
            {!k.VenItemClass.isEmpty(), i, false, false, false, true, true,
             v ? QStringLiteral("供应商：") + ven + sp + projectText : projectText, "请先填写该分录的供应商/项目!"},
            {k.IsDept && !k.ItemClass.isEmpty() && k.DeptCusItemClass.isEmpty() && k.DeptVenItemClass.isEmpty() && k.DeptPersonItemClass.isEmpty(),
             d && i, true, false, false, false, true, QStringLiteral("部门：") + dept + sp + projectText, "请先填写该分录的部门/项目!"},
            {!k.ItemClass.isEmpty() && !k.IsDept && !k.IsPerson && !k.IsCus && !k.IsVen, i, false, false, false, false, true, projectText,
             "请先填写该分录的项目!"},
            {k.IsDept && !k.IsPerson && !k.IsCus && !k.IsVen && k.ItemClass.isEmpty(), d, true, false, false, false, false,
             QStringLiteral("部门：") + dept, "请先填写该分录的部门!"},
            {k.IsCusOnly, c, false, false, true, false, false, QStringLiteral("客户：") + cus, "请先填写该分录的客户!"},
            {k.IsVenOnly, v, false, false, false, true, false, QStringLiteral("供应商：") + ven, "请先填写该分录的供应商!"},
            {!k.DeptCusItemClass.isEmpty(), d && c && i, true, false, true, false, true,
             QStringLiteral("部门：") + dept + sp + QStringLiteral("客户：") + cus + sp + projectText, "请先填写该分录的部门/客户/项目!"},
            {!k.DeptVenItemClass.isEmpty(), d && v && i, true, false, false, true, true,
             QStringLiteral("部门：") + dept + sp + QStringLiteral("供应商：") + ven + sp + projectText, "请先填写该分录的部门/供应商/项目!"},
            {!k.DeptPersonItemClass.isEmpty(), d && p && i, true, true, false, false, true,
             QStringLiteral("个人：") + person + sp + QStringLiteral("部门：") + dept + sp + projectText, "请先填写该分录的个人/部门/项目!"},
        };
        frmFZMX dlg(this);
        for (const Kind& kind : kinds) {
            if (!kind.applies) continue;
            // An incomplete kind ends the command with its own message; later kinds are not tried.
            if (!kind.complete) {
                ui::MsgBox(QString::fromUtf8(kind.missing), ui::vbInformation, QStringLiteral("凭证"));
                return;
            }
            if (kind.bm) dlg.BmCode = l.cdept_id;
            if (kind.gr) dlg.GrCode = l.cperson_id;
            if (kind.kh) dlg.KhCode = l.ccus_id;
            if (kind.gys) dlg.GysCode = l.csup_id;
            // The extra test matters for the person kind, which can ask for the item without
            // requiring one.
            if (kind.xm && i) {
                dlg.XmClassID = l.citem_class;
                dlg.XmCode = l.citem_id;
            }
            dlg.lblFZ->setText(kind.text);
            break;
        }
        const PzHead& h = pzc().head;
        dlg.KmProp = k;
        dlg.KmCode = l.ccode;
        // Falls back to the date shown in the bill's head when the record has none. This date is
        // also the end of the listed range.
        dlg.dBillDate = TextToDate(h.cdate_text.isEmpty() ? PZBill1->HeadText(4) : h.cdate_text);
        // Held at 1 or more, so a date that gives no valid period still leads to a usable start.
        dlg.iperiod = std::max(1, pzsys().dateToPeriod(dlg.dBillDate));
        dlg.dYCDate = pzsys().periodStart(dlg.iperiod);
        dlg.lblKm->setText(QStringLiteral("科目：") + k.Name + QLatin1Char('(') + k.Code + QLatin1Char(')'));
        dlg.lblRQ->setText(QStringLiteral("日期：") + DateToText(dlg.dYCDate) + QLatin1Char('-') + DateToText(dlg.dBillDate));
        // Needs all the fields above; it only starts the timer, and the data is read while the
        // modal window runs.
        dlg.load();
        runModal(&dlg);
    } catch (const DbError& e) {
        ui::MsgBox(e.description(), ui::vbCritical, QStringLiteral("凭证"));
    }
}

} // namespace gl::pz

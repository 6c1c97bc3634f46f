// The monthly comprehensive detail ledger: a credit-natured superior with two lower accounts,
// month by month, its roll-up rows checked against the accounts' own rows.
#include "MxFixture.h"

#include "books/detail/MxMonthly.h"

using namespace gl;
using namespace gl::books;
using namespace gl::books::detail;
using namespace gl::test;

namespace {
// Flattens ledger rows to text of the form month|account|digest|debit|credit|direction|balance, so
// that the query tests can compare whole rows and print them on failure. A voucher line carries
// its month in the first field, while opening and total rows leave it empty, and several checks
// tell the two apart by that. The query tests call `MxMonthlyRows` directly; the dialog tests
// reach the ledger through the condition dialog and its window. Those also set the global
// `bookServices()`, which has to be reset at their end.
QStringList textsMxMonthly(const QVector<BookRow>& rows)
{
    QStringList out;
    for (const BookRow& r : rows)
        out << QStringList{r.cell(mxKey), r.cell(mxCode), r.cell(mxDigest), r.cell(mxMd), r.cell(mxMc), r.cell(mxDir), r.cell(mxMe)}.join(
            QLatin1Char('|'));
    return out;
}
} // namespace

TEST(MxMonthly, SuperiorRowsRollUpTheirLowerAccountsMonthByMonth)
{
    LedgerEnv e;
    MxMonthlyQuery q;
    q.firstLevel = QStringLiteral("8802");
    q.m1 = 1;
    q.m2 = 3;
    const QStringList got = textsMxMonthly(MxMonthlyRows(e.sys, q));
    // The net amount is credit less debit. Month 1: 1,710.00 + 200.00 + 71.00 = 1,981.00. Month 2
    // has no lines, yet 8802 keeps its opening, month and year rows while 880201 keeps its opening
    // alone. Month 3: 92.00 - 300.00 = -208.00, leaving 1,773.00, which is 1,681.00 of 880201 plus
    // 92.00 of 880202. 880202 first appears in month 3 and has no opening row.
    const QStringList want = {
        "|8802|上年结转|||贷|1,710.00",
        "|8802|本月合计(月净额：271.00)||271.00|贷|1,981.00",
        "|8802|本年累计||271.00|贷|1,981.00",
        "|8802|期初余额|||贷|1,981.00",
        "|8802|本月合计(月净额：0)|||贷|1,981.00",
        "|8802|本年累计||271.00|贷|1,981.00",
        "|8802|期初余额|||贷|1,981.00",
        "|8802|本月合计(月净额：-208.00)|300.00|92.00|贷|1,773.00",
        "|8802|本年累计|300.00|363.00|贷|1,773.00",
        "|880201|上年结转|||贷|1,710.00",
        "01|880201|摘要||200.00|贷|1,910.00",
        "01|880201|摘要||71.00|贷|1,981.00",
        "|880201|本月合计(月净额：271.00)||271.00|贷|1,981.00",
        "|880201|本年累计||271.00|贷|1,981.00",
        "|880201|期初余额|||贷|1,981.00",
        "|880201|期初余额|||贷|1,981.00",
        "03|880201|摘要|300.00||贷|1,681.00",
        "|880201|本月合计(月净额：-300.00)|300.00||贷|1,681.00",
        "|880201|本年累计|300.00|271.00|贷|1,681.00",
        "03|880202|摘要||92.00|贷|92.00",
        "|880202|本月合计(月净额：92.00)||92.00|贷|92.00",
        "|880202|本年累计||92.00|贷|92.00",
    };
    // Stops here on a difference in count, because the loop below indexes `got` by the size of
    // `want`.
    ASSERT_EQ(got.size(), want.size()) << qPrintable(got.join(QLatin1Char('\n')));
    for (int i = 0; i < want.size(); ++i) EXPECT_EQ(got[i].toStdString(), want[i].toStdString()) << "row " << i;
}

TEST(MxMonthly, RangeAndGradeAndEmptyRange)
{
    LedgerEnv e;
    MxMonthlyQuery q;
    q.firstLevel = QStringLiteral("8802");
    q.km1 = q.km2 = QStringLiteral("880202");
    q.m1 = q.m2 = 3;
    // One lower account: only its own rows and its superior's, which sum it alone.
    const QStringList got = textsMxMonthly(MxMonthlyRows(e.sys, q));
    // The superior's balance is 92.00 here and not the 1,773.00 of the full ledger, because 880201
    // is left out of its sums too.
    EXPECT_TRUE(got.contains(QStringLiteral("|8802|本月合计(月净额：92.00)||92.00|贷|92.00"))) << qPrintable(got.join(QLatin1Char('\n')));
    for (const QString& t : got) EXPECT_FALSE(t.contains(QStringLiteral("880201"))) << qPrintable(t);
    // From grade 2: no superior rows at all.
    q.firstGrade = 2;
    for (const QString& t : textsMxMonthly(MxMonthlyRows(e.sys, q))) EXPECT_TRUE(t.contains(QStringLiteral("|880202|"))) << qPrintable(t);
    // Unposted lines only when asked (month 4's voucher on 880202).
    q.m1 = q.m2 = 4;
    q.firstGrade = 1;
    // An asterisk at the start of a digest marks an unposted line, so none may appear before
    // `includeUnposted` is set.
    EXPECT_FALSE(textsMxMonthly(MxMonthlyRows(e.sys, q)).join(QLatin1Char('\n')).contains(QStringLiteral("*")));
    q.includeUnposted = true;
    const auto unposted = MxMonthlyRows(e.sys, q);
    bool marked = false;
    for (const BookRow& r : unposted) marked = marked || r.cell(mxDigest).startsWith(QLatin1Char('*'));
    EXPECT_TRUE(marked);
    // A first-grade account without lower accounts of last grade.
    q.firstLevel = QStringLiteral("9999");
    // A condition without accounts is reported by an exception, unlike a stopped run, which
    // returns an empty vector.
    EXPECT_THROW(MxMonthlyRows(e.sys, q), MxMonthlyEmpty);
}

#include "books/frame/DigestDisp.h"

// A line's digest carries the auxiliary items of the book's choice exactly as the detail
// ledger shows them; each line written is told to the progress, and a stop there ends the run
// with nothing.
TEST(MxMonthly, DigestTailAndProgressPerLine)
{
    LedgerEnv e;
    // Gives the month 3 line of 880201 a settlement code before either ledger is read, so both
    // build their digest from the same stored value.
    e.c->Execute(QStringLiteral("UPDATE GL_accvouch SET csettle = '201' WHERE iperiod = 3 AND ccode = '880201'"));
    clsDigestDisp digest;
    digest.bSettle = true;
    MxMonthlyQuery q;
    q.firstLevel = QStringLiteral("8802");
    q.m1 = 1;
    q.m2 = 3;
    QStringList said;
    // The empty argument is the stop check, left out here; the last one receives a progress text
    // for each voucher line.
    const QVector<BookRow> rows = MxMonthlyRows(e.sys, q, {}, &digest, [&](const QString& t) { said << t; });
    MxQuery dq;
    dq.code = QStringLiteral("880201");
    dq.m1 = 3;
    dq.m2 = 3;
    QString detailDigest;
    for (const BookRow& r : MxRows(e.sys, dq, &digest))
        if (r.cell(mxPzh) == QStringLiteral("记-0001")) detailDigest = r.cell(mxDigest);
    // Pins the detail ledger's own text first: 摘要 with the code 201 becomes 摘要_201. Without this,
    // two equally wrong digests would still match below.
    ASSERT_EQ(detailDigest, QStringLiteral("摘要_201"));
    QStringList lineDigests;
    for (const BookRow& r : rows)
        if (r.cell(mxKey) == QStringLiteral("03") && r.cell(mxCode) == QStringLiteral("880201")) lineDigests << r.cell(mxDigest);
    // Comparing lists also proves that 880201 has exactly one line in month 3.
    EXPECT_EQ(lineDigests, QStringList{detailDigest});
    // Without a choice the digest stays as entered.
    for (const BookRow& r : MxMonthlyRows(e.sys, q))
        if (!r.cell(mxKey).isEmpty()) { EXPECT_EQ(r.cell(mxDigest), QStringLiteral("摘要")); }

    // One progress text per line (two in month 1, two in month 3), in the order written.
    ASSERT_EQ(said.size(), 4) << qPrintable(said.join(QLatin1Char('\n')));
    EXPECT_EQ(said.first(), QStringLiteral("正在处理:(科目:880201) %1-01-01 记-0001号凭证...").arg(e.c->year()))
        << qPrintable(said.first());
    EXPECT_TRUE(said.last().contains(QStringLiteral("(科目:880202)")));
    // A stop heard after the first line: no rows at all.
    int heard = 0;
    // The stop check answers false until the first progress text raises `heard` to 1. The run then
    // ends before a second text, and the line already written is dropped as well.
    EXPECT_TRUE(MxMonthlyRows(e.sys, q, [&] { return heard > 0; }, nullptr, [&](const QString&) { ++heard; }).isEmpty());
    EXPECT_EQ(heard, 1);
}

#include "books/frame/BookGrid.h"
#include "books/frame/BookServices.h"
#include "books/detail/mxz.h"
#include "books/detail/mxzCond.h"
#include "platform/ui/MsgBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

TEST(MxMonthly, ConditionDialogOpensTheMonthlyLedger)
{
    LedgerEnv e;
    QTemporaryDir tmp;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, tmp.path());
    // The deleter does nothing because the session object belongs to `e`; a normal one would
    // destroy it a second time.
    auto sp = std::shared_ptr<SysObject>(&e.sys, [](SysObject*) {});
    // Starts from empty services so that nothing set by another test remains. The login callback
    // holds a reference to `e`, so it must be cleared before `e` goes out of scope.
    bookServices() = BookServices{};
    bookServices().session = [sp] { return sp; };
    bookServices().login = [&e] { return e.lo; };
    {
        mxzCond d(sp);
        d.Option1[1]->setChecked(true);
        EXPECT_FALSE(d.chkOrder->isEnabled());
        EXPECT_FALSE(d.chkOpen->isEnabled());
        EXPECT_TRUE(d.CboYjKm->isEnabled());
        // Matched by prefix because an entry holds the account's code followed by further text.
        d.CboYjKm->setCurrentIndex(d.CboYjKm->findText(QStringLiteral("8802"), Qt::MatchStartsWith));
        d.cboMonthStart->setCurrentIndex(d.cboMonthStart->findData(1));
        d.cboMonthEnd->setCurrentIndex(d.cboMonthEnd->findData(3));
        // Lower accounts of another first-grade account, and of different grades, are refused.
        const struct { const char* k1; const char* k2; const char* message; } bad[] = {
            {"880101", "", "查询月份综合明细账时，所选科目必须属于同一个一级科目"},
            {"880201", "8802", "查询月份综合明细账时，所选下级科目必须级次相同"},
        };
        for (const auto& b : bad) {
            d.txtKm1->setText(QString::fromUtf8(b.k1));
            d.txtKm2->setText(QString::fromUtf8(b.k2));
            // Cleared before each click so that the count of one belongs to this refusal alone.
            ui::clearShownMessages();
            d.cmdOK->click();
            ASSERT_EQ(ui::shownMessages().size(), 1) << b.message;
            EXPECT_EQ(ui::shownMessages().first().text, QString::fromUtf8(b.message));
        }
        // Empty boxes mean the whole of 8802, which is why the query built below for comparison
        // sets no account range.
        d.txtKm1->clear();
        d.txtKm2->clear();
        ui::clearShownMessages();
        d.cmdOK->click();
        EXPECT_TRUE(ui::shownMessages().isEmpty());
    }
    mxz* w = openMxzWindow();
    ASSERT_NE(w, nullptr);
    MxMonthlyQuery q;
    q.firstLevel = QStringLiteral("8802");
    q.m1 = 1;
    q.m2 = 3;
    const QVector<BookRow> want = MxMonthlyRows(e.sys, q);
    // Equal row counts are required first, since the loop reads both sides by the same index.
    ASSERT_EQ(w->grid()->Rows(), want.size());
    for (int r = 0; r < want.size(); ++r)
        for (int c : {int(mxCode), int(mxDigest), int(mxMd), int(mxMc), int(mxMe)})
            EXPECT_EQ(w->grid()->TextMatrix(r, c), want[r].cell(c)) << r << "," << c;
    // The window is deleted while the session and login callbacks are still in place, and the
    // services are reset after it.
    delete w;
    bookServices() = BookServices{};
}

// 查询 of a monthly comprehensive ledger shows its dialog with the ledger's first-grade account
// and that account in both boxes.
TEST(MxMonthly, QueryCommandAsksAgainForTheShownFirstGradeAccount)
{
    LedgerEnv e;
    QTemporaryDir tmp;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, tmp.path());
    auto sp = std::shared_ptr<SysObject>(&e.sys, [](SysObject*) {});
    bookServices() = BookServices{};
    bookServices().session = [sp] { return sp; };
    bookServices().login = [&e] { return e.lo; };
    // Created on the heap because the window keeps this very dialog as its own, and it is changed
    // and read again after OK.
    auto* d = new mxzCond(sp);
    d->Option1[1]->setChecked(true);
    d->CboYjKm->setCurrentIndex(d->CboYjKm->findText(QStringLiteral("8802"), Qt::MatchStartsWith));
    d->cmdOK->click();
    mxz* w = openMxzWindow();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->condDialog(), d);
    // Moves the dialog away from the ledger shown, to 8801 with 880101 and 880102, so the values
    // checked below must have been put back by the requery.
    d->CboYjKm->setCurrentIndex(d->CboYjKm->findText(QStringLiteral("8801"), Qt::MatchStartsWith));
    d->txtKm1->setText(QStringLiteral("880101"));
    d->txtKm2->setText(QStringLiteral("880102"));
    // Queued before the requery because that call waits in the dialog; the timer fires there and
    // closes it. Rejecting it starts no new query and leaves the refilled fields to be read.
    QTimer::singleShot(0, d, [d] { d->done(QDialog::Rejected); });
    w->RequeryFromPageOne();
    EXPECT_TRUE(d->Option1[1]->isChecked());
    // The trailing space ends the code, so a longer code that begins with 8802 would not match.
    EXPECT_TRUE(d->CboYjKm->currentText().startsWith(QStringLiteral("8802 ")));
    EXPECT_EQ(d->txtKm1->text(), QStringLiteral("8802"));
    EXPECT_EQ(d->txtKm2->text(), QStringLiteral("8802"));
    delete w;
    bookServices() = BookServices{};
}

// Voucher printing and export: capitals, number lists, sheets in PDF and the export file.
#include "../voucher/VoucherFixture.h"

#include "voucher/print/PzPrint.h"

#include "platform/print/PrintData.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

using namespace gl;
using namespace gl::test;

namespace {

QString pdfText(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

TEST(PzCapitals, AmountsInWords)
{
    const struct { const char* amount; const char* words; } cases[] = {
        {"1234.56", "壹仟贰佰叁拾肆元伍角陆分"},
        {"100", "壹佰元整"},
        {"0", "零元整"},
        {"0.05", "伍分"},
        {"0.5", "伍角整"},
        {"10.05", "壹拾元零伍分"},
        {"1005.00", "壹仟零伍元整"},
        {"100000", "壹拾万元整"},
        {"10010000", "壹仟零壹万元整"},
        {"100000001.1", "壹亿零壹元壹角整"},
        {"-12.30", "负壹拾贰元叁角整"},
        {"0.004", "零元整"},
        {"0.005", "壹分"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pz::moneyCapitals(Money::parse(QString::fromLatin1(c.amount))), QString::fromUtf8(c.words)) << c.amount;
}

TEST(PzNoRange, ListsAndRanges)
{
    QList<int> out;
    ASSERT_TRUE(pz::parseNoRange(QStringLiteral("1,5,7-9,2"), out));
    EXPECT_EQ(out, (QList<int>{1, 5, 7, 8, 9, 2}));
    ASSERT_TRUE(pz::parseNoRange(QStringLiteral("  "), out));
    EXPECT_TRUE(out.isEmpty());
    for (const char* bad : {"1,", "-3", "5-2", "1--2", "a", "1,,2", "0"})
        EXPECT_FALSE(pz::parseNoRange(QString::fromLatin1(bad), out)) << bad;
}

class PzPrintTest : public VoucherTest {
protected:
    QTemporaryDir tmp;

    // Stores a balanced three-line voucher of 1234.56 on the date; returns its key.
    pz::PzKey storeThreeLines(const QDate& d, const QString& tag)
    {
        newVoucher(d, {line(1, "1001", "1234.56", "0", QStringLiteral("提现") + tag),
                       line(2, "4001", "0", "1000.00", QStringLiteral("收到投资") + tag),
                       line(3, "6001", "0", "234.56", QStringLiteral("销售收入") + tag)});
        pz::addCashRow(1, QStringLiteral("01"), Money::parse("1234.56"));
        EXPECT_TRUE(pz::SaveIfValid()) << messages().join(QLatin1Char('\n')).toStdString();
        return pz::PzKey{0, pz::head().iperiod, pz::head().isignseq, pz::head().ino_id, pz::head().csign};
    }
};

TEST_F(PzPrintTest, ThreeLineVoucherPrintsToPdfWithTotalsAndCapitals)
{
    auto scope = openCall();
    const pz::PzKey k = storeThreeLines(QDate(2026, 3, 10), QString());
    pz::PzPrintOptions o;
    const QList<pz::PzPrintVoucher> vs = pz::loadPrintVouchers({k}, o);
    ASSERT_EQ(vs.size(), 1);
    EXPECT_EQ(vs[0].lines.size(), 3);
    EXPECT_EQ(vs[0].totalMd, Money::parse("1234.56"));
    EXPECT_EQ(vs[0].totalMc, Money::parse("1234.56"));

    const QString pdf = tmp.filePath(QStringLiteral("one.pdf"));
    ASSERT_EQ(pz::printJobsToPdf(pz::composeJobs(vs, o), pdf), 0);
    const QString text = pdfText(pdf);
    for (const QString& s : {QStringLiteral("记 字 0001 号"), QStringLiteral("2026.03.10"), QStringLiteral("提现"),
                             QStringLiteral("收到投资"), QStringLiteral("销售收入"), QStringLiteral("1001"),
                             QStringLiteral("4001"), QStringLiteral("6001"), QStringLiteral("1,234.56"),
                             QStringLiteral("1,000.00"), QStringLiteral("234.56"),
                             QStringLiteral("合计：壹仟贰佰叁拾肆元伍角陆分")})
        EXPECT_TRUE(text.contains(s)) << s.toStdString() << "\n" << text.toStdString();
}

TEST_F(PzPrintTest, RangePrintsEachVoucherOnItsOwnSheetsAndExportReadsBack)
{
    auto scope = openCall();
    storeThreeLines(QDate(2026, 3, 10), QStringLiteral("甲"));
    storeThreeLines(QDate(2026, 3, 12), QStringLiteral("乙"));
    storeThreeLines(QDate(2026, 3, 14), QStringLiteral("丙"));

    pz::PzRange r;
    r.periodFrom = r.periodTo = 3;
    r.numbers = QStringLiteral("1,3");
    const QList<pz::PzKey> keys = pz::selectRange(r);
    ASSERT_EQ(keys.size(), 2);
    EXPECT_EQ(keys[0].ino_id, 1);
    EXPECT_EQ(keys[1].ino_id, 3);

    // Two lines a sheet: each voucher takes two sheets, totals on its last.
    pz::PzPrintOptions o;
    o.linesPerSheet = 2;
    const QList<print::PrintJob> jobs = pz::composeJobs(pz::loadPrintVouchers(keys, o), o);
    ASSERT_EQ(jobs.size(), 2);
    const QString pdf = tmp.filePath(QStringLiteral("range.pdf"));
    ASSERT_EQ(pz::printJobsToPdf(jobs, pdf), 0);
    const QString text = pdfText(pdf);
    EXPECT_EQ(text.count(QLatin1Char('\f')), 4) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("记 字 0001 号 - 2/2")));
    EXPECT_TRUE(text.contains(QStringLiteral("记 字 0003 号 - 1/2")));
    EXPECT_FALSE(text.contains(QStringLiteral("0002 号")));
    EXPECT_TRUE(text.contains(QStringLiteral("提现甲")) && text.contains(QStringLiteral("销售收入丙")));
    EXPECT_FALSE(text.contains(QStringLiteral("乙")));
    EXPECT_EQ(text.count(QStringLiteral("壹仟贰佰叁拾肆元伍角陆分")), 2);

    // Posted vouchers only: none yet.
    r.posted = true;
    EXPECT_TRUE(pz::selectRange(r).isEmpty());
    QString err;
    r.numbers = QStringLiteral("3-1");
    EXPECT_TRUE(pz::selectRange(r, &err).isEmpty());
    EXPECT_EQ(err, QStringLiteral("凭证范围字符串非法"));

    // Export to .csv: one row per stored line, the head row first.
    const QString csv = tmp.filePath(QStringLiteral("out.csv"));
    ASSERT_EQ(pz::exportVouchers(keys, csv), QString());
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (QString& l : lines) l = l.trimmed();
    ASSERT_GE(lines.size(), 8) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral("凭证输出")));
    const QStringList body = lines.mid(lines.size() - 6);
    EXPECT_TRUE(body[0].startsWith(QStringLiteral("2026-03-10,记,1,,提现甲,1001,"))) << body[0].toStdString();
    EXPECT_TRUE(body[0].contains(QStringLiteral(",1234.56,0.00,")));
    EXPECT_TRUE(body[4].contains(QStringLiteral("收到投资丙,4001,")) && body[4].contains(QStringLiteral(",0.00,1000.00,")));
    EXPECT_TRUE(body[5].contains(QStringLiteral("销售收入丙,6001,")) && body[5].contains(QStringLiteral(",0.00,234.56,")));
    // .xlsx: written and not empty; nothing to export is refused.
    const QString xlsx = tmp.filePath(QStringLiteral("out.xlsx"));
    ASSERT_EQ(pz::exportVouchers(keys, xlsx), QString());
    EXPECT_GT(QFileInfo(xlsx).size(), 1000);
    EXPECT_EQ(pz::exportVouchers({}, xlsx), QStringLiteral("所选的凭证不存在"));
}

// ---- the voucher window's commands

#include "voucher/query/ModalRunner.h"
#include "voucher/window/frmPZprn.h"
#include "voucher/window/frmPz.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

class PzPrintWindowTest : public PzPrintTest {
protected:
    std::unique_ptr<pz::PzCallScope> scope;
    std::unique_ptr<pz::frmPz> w;

    void openWindow()
    {
        scope = openCall();
        storeThreeLines(QDate(2026, 3, 10), QString());
        w = std::make_unique<pz::frmPz>();
        pz::pzg().window = w.get();
        ASSERT_TRUE(w->load());
        w->show();
    }
    void TearDown() override
    {
        pz::setModalRunner({});
        if (w) {
            pz::pzg().window = nullptr;
            w.reset();
        }
        pz::pzg().zzRst = DbRecordset();
        pz::pzg().hasZzRst = false;
        scope.reset();
        PzPrintTest::TearDown();
    }
};

} // namespace

TEST_F(PzPrintWindowTest, PrintAndExportCommandsPutOutTheVoucherOnScreen)
{
    openWindow();
    ASSERT_EQ(pz::pzc().state, int(pz::StateShown));
    for (const char* cmd : {"menuPrinting", "menuPrintPreview", "menuExport"})
        EXPECT_TRUE(w->action(QString::fromLatin1(cmd))->isEnabled()) << cmd;

    const QString pdf = tmp.filePath(QStringLiteral("win.pdf"));
    QStringList shown;
    int rc = -99;
    pz::setModalRunner([&](QDialog* d) -> int {
        auto* p = qobject_cast<pz::frmPZprn*>(d);
        if (!p) return d->result();
        for (QPushButton* b : {p->Command2, p->Command3, p->Command4})
            if (!b->isHidden()) shown << b->objectName();
        p->Check2->setChecked(false);
        p->Option3_1->setChecked(true);
        p->pdfFile = pdf;
        rc = p->PrnOperate(1);
        return QDialog::Rejected;
    });
    w->action(QStringLiteral("menuPrinting"))->trigger();
    EXPECT_EQ(shown, QStringList{QStringLiteral("Command2")});
    ASSERT_EQ(rc, 0) << messages().join('|').toStdString();
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("记 字 0001 号"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("壹仟贰佰叁拾肆元伍角陆分")));

    // A sheet beyond the voucher's sheets is refused and nothing is written.
    QFile::remove(pdf);
    pz::setModalRunner([&](QDialog* d) -> int {
        if (auto* p = qobject_cast<pz::frmPZprn*>(d)) {
            p->Check2->setChecked(false);
            p->Option3_1->setChecked(true);
            p->text1_1->setText(QStringLiteral("2"));
            p->pdfFile = pdf;
            rc = p->PrnOperate(1);
        }
        return QDialog::Rejected;
    });
    w->action(QStringLiteral("menuPrinting"))->trigger();
    EXPECT_NE(rc, 0);
    EXPECT_EQ(lastMessage(), QStringLiteral("分单号不能超过[ 1 ]"));
    EXPECT_FALSE(QFile::exists(pdf));

    // Export from the window.
    const QString csv = tmp.filePath(QStringLiteral("win.csv"));
    pz::setModalRunner([&](QDialog* d) -> int {
        if (auto* p = qobject_cast<pz::frmPZprn*>(d)) {
            EXPECT_FALSE(p->Option1->isEnabled());
            p->Check2->setChecked(false);
            p->Option3_1->setChecked(true);
            p->exportFile = csv;
            rc = p->PrnOperate(3);
        }
        return QDialog::Rejected;
    });
    w->action(QStringLiteral("menuExport"))->trigger();
    ASSERT_EQ(rc, 0);
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString all = QString::fromUtf8(f.readAll());
    EXPECT_EQ(all.count(QStringLiteral("2026-03-10,记,1,")), 3) << all.toStdString();
}

TEST_F(PzPrintWindowTest, NothingOnScreenPrintsNothing)
{
    scope = openCall();
    w = std::make_unique<pz::frmPz>();
    pz::pzg().window = w.get();
    ASSERT_TRUE(w->load());
    if (pz::pzc().state != int(pz::StateEmpty)) GTEST_SKIP() << "the entry window opens with a new voucher";
    bool opened = false;
    pz::setModalRunner([&](QDialog* d) -> int { opened = opened || qobject_cast<pz::frmPZprn*>(d); return QDialog::Rejected; });
    w->action(QStringLiteral("menuPrinting"))->trigger();
    EXPECT_FALSE(opened);
}

// ---- latest balances

#include "voucher/window/frmZXYE.h"

TEST(PzLatestBalance, VoucherAmountsMoveTheEndAcrossSides)
{
    Balance b;
    b.EndDir = QStringLiteral("贷");
    b.EndAmt = Money::parse("100");
    Balance v;
    v.DebitAmt = v.SumDebit = Money::parse("150");
    Balance z = pz::addBalance(b, v);
    EXPECT_EQ(z.EndDir, QStringLiteral("借"));
    EXPECT_EQ(z.EndAmt, Money::parse("50"));
    EXPECT_EQ(z.DebitAmt, Money::parse("150"));
    v = Balance();
    v.CreditAmt = Money::parse("-100"); // a changed voucher takes its stored credit out
    z = pz::addBalance(b, v);
    EXPECT_EQ(z.EndDir, QStringLiteral("平"));
    EXPECT_TRUE(z.EndAmt.isZero());
}

TEST_F(PzPrintTest, LatestBalanceCountsTheVoucherOnScreenOnce)
{
    auto scope = openCall();
    const pz::PzKey k = storeThreeLines(QDate(2026, 3, 10), QString());
    pz::PzLine cash = line(1, "1001", "1234.56", "0");
    // Stored and shown: the stored voucher is in the balance already.
    const pz::LatestBalance shown = pz::computeLatestBalance(*st->sys, cash, pz::head(), pz::StateShown, pz::pzc().tmpAccVouch);
    ASSERT_TRUE(shown.message.isEmpty());
    EXPECT_TRUE(shown.auxText.isEmpty());
    EXPECT_GE(shown.z.DebitAmt, Money::parse("1234.56")); // the unposted voucher counts
    // Changed on screen to 1000.00: the stored line is taken out, the new one counted.
    pz::acc().Execute(QStringLiteral("UPDATE %1 SET md = ? WHERE inid = 1").arg(pz::pzc().tmpAccVouch), {Money::parse("1000").toDb()});
    const pz::LatestBalance changed = pz::computeLatestBalance(*st->sys, cash, pz::head(), pz::StateModified, pz::pzc().tmpAccVouch);
    EXPECT_EQ(changed.z.DebitAmt, shown.z.DebitAmt - Money::parse("234.56"));
    EXPECT_EQ(changed.z.SumDebit, shown.z.SumDebit - Money::parse("234.56"));

    // A new voucher with two lines on the account: both are added.
    newVoucher(QDate(2026, 3, 20), {line(1, "1001", "30", "0"), line(2, "1001", "20", "0"), line(3, "4001", "0", "50")});
    const pz::LatestBalance fresh = pz::computeLatestBalance(*st->sys, cash, pz::head(), pz::StateNew, pz::pzc().tmpAccVouch);
    EXPECT_EQ(fresh.z.DebitAmt, shown.z.DebitAmt + Money::parse("50"));
    const Money endShown = shown.z.EndDir == QStringLiteral("贷") ? -shown.z.EndAmt : shown.z.EndAmt;
    const Money endFresh = fresh.z.EndDir == QStringLiteral("贷") ? -fresh.z.EndAmt : fresh.z.EndAmt;
    EXPECT_EQ(endFresh, endShown + Money::parse("50"));
    EXPECT_EQ(pz::computeLatestBalance(*st->sys, pz::PzLine{}, pz::head(), pz::StateNew, pz::pzc().tmpAccVouch).message,
              QStringLiteral("请先填写该分录的科目!"));
    (void)k;
}

// ---- line tools

#include "voucher/window/frmCashFL.h"

TEST_F(PzPrintWindowTest, CashFlowOfAShownVoucherLeavesItUnreservedAndUnchanged)
{
    openWindow();
    ASSERT_EQ(pz::pzc().state, int(pz::StateShown));
    EXPECT_TRUE(w->action(QStringLiteral("menuCF"))->isEnabled());
    int opened = 0;
    int reservedWhileOpen = -1;
    pz::setModalRunner([&](QDialog* d) -> int {
        if (auto* f = qobject_cast<pz::frmCashFL*>(d)) {
            ++opened;
            EXPECT_TRUE(f->bEdit.toBool());
            reservedWhileOpen = count(QStringLiteral("SELECT count(*) FROM GL_mvcontrol"));
        }
        return QDialog::Rejected;
    });
    w->action(QStringLiteral("menuCF"))->trigger();
    ASSERT_EQ(opened, 1) << messages().join('|').toStdString();
    EXPECT_EQ(reservedWhileOpen, 1);
    EXPECT_EQ(pz::pzc().state, int(pz::StateShown));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM GL_mvcontrol")), 0);
}

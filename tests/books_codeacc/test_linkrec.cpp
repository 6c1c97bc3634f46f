// The linked-account-set reconciliation on two account sets made here (both databases): the
// managing side by department and the unit's side from its own set, with the one difference
// between them; unposted lines, the stop, a set without rights refused; the condition
// dialog's checks, the sheet, a side printed and exported and read back.
#include "CodeAccFixture.h"
#include "ClerkRights.h"
#include "PdfText.h"
#include "../cashier_bank/CommandSweep.h"
#include "books/frame/BookGrid.h"
#include "books/linkrec/LtdzEngine.h"
#include "books/linkrec/frmLTDZ.h"
#include "common/StartupUpgrades.h"
#include "glshared/BookPrint.h"
#include "platform/login/LoginObject.h"
#include "platform/schema/AccountSet.h"
#include "platform/ui/ShellUtil.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

using namespace gl;
using namespace gl::books;
using namespace gl::books::linkrec;

namespace {

// Decodes the literals as UTF-8, so the Chinese cells compare equal to the rows' text. An empty
// literal also equals a null QString, so a blank cell matches either way.
QStringList S(std::initializer_list<const char*> cells)
{
    QStringList out;
    for (const char* c : cells) out << QString::fromUtf8(c);
    return out;
}

// Set 001 keeps 8820 by department: opening D1 借 500; month 1 D1 debit 100 and D2 debit 70; month 2 D1 debit
// 300 (记-0015) and D2 debit 999; month 3 D1 credit 200 not posted. Set 002, the unit, keeps
// 8830: opening 借 600, month 2 debit 250 (记-0001): the 50 the unit has not booked is the
// difference. Set 003 is linked too, but the operator holds no right there.
class LinkRec : public test::CodeAccEnv {
protected:
    // Read through the captured fixture pointer by both the bookServices hook and the mayRead
    // callback, so a test that assigns another login here switches the operator for both.
    std::shared_ptr<LoginObject> login;
    DbConnectionPtr unit;

    // The base fixture has to run first, because it provides the databases and the connection of
    // set 001 that everything below writes to. The amounts are chosen so that both sides open at
    // 600 and part only in month 2.
    void SetUp() override
    {
        test::CodeAccEnv::SetUp();
        for (const char* acc : {"002", "003"}) {
            schema::AccountSetOptions o;
            o.acc = QString::fromLatin1(acc);
            o.name = QStringLiteral("零户") + o.acc;
            schema::createAccountSet(db.settings(), o);
            // This row is what links the set to 001. Without it the set would not be among those
            // the condition dialog offers.
            db.system()->Execute(QStringLiteral("INSERT INTO GL_LTAccSet (itype, cacc_t, cAcc_H) VALUES (0, ?, '001')"), {o.acc});
        }
        // Only set 002 gets the right. Set 003 is linked in the same way but stays unreadable,
        // which gives the refusal cases their subject.
        db.system()->Execute(QStringLiteral("INSERT INTO UA_Holdauth (cUser_Id, cAcc_Id, iYear, cAuth_Id, iIsUser) VALUES ('demo', '002', 2026, 'GL1208', 1)"));
        // bdept = 1 makes the condition dialog enable its department box for 8820, and bend = 1
        // marks the code as a lowest-level account.
        c->Execute(QStringLiteral("INSERT INTO code (cclass, ccode, ccode_name, igrade, bproperty, bend, bdept) VALUES ('资产', '8820', '内部往来', 1, 1, 1, 1)"));
        // The opening is stored by department in GL_accass only. There is no GL_accsum row for
        // 8820 yet, so a test that drops the department has to add one first.
        c->Execute(QStringLiteral("INSERT INTO GL_accass (ccode, cdept_id, iperiod, cbegind_c, mb, cendd_c, me) VALUES ('8820', 'D1', 1, '借', ?, '借', ?)"),
                   {Money::fromUnits(500).toDb(), Money::fromUnits(500).toDb()});
        // Month 1 lies before the compared months 2 to 3, so this 100 goes into the opening
        // balance: 500 + 100 = 600.
        vouch(c, 1, 11, QStringLiteral("8820"), QStringLiteral("D1"), 100, 0, true);
        vouch(c, 1, 12, QStringLiteral("8820"), QStringLiteral("D2"), 70, 0, true);
        vouch(c, 2, 15, QStringLiteral("8820"), QStringLiteral("D1"), 300, 0, true);
        vouch(c, 2, 16, QStringLiteral("8820"), QStringLiteral("D2"), 999, 0, true);
        // The only voucher with ibook 0. It must stay out of the rows unless bInclude is set.
        vouch(c, 3, 13, QStringLiteral("8820"), QStringLiteral("D1"), 0, 200, false);
        unit = db.company(QStringLiteral("002"));
        unit->Execute(QStringLiteral("INSERT INTO code (cclass, ccode, ccode_name, igrade, bproperty, bend) VALUES ('负债', '8830', '上级往来', 1, 0, 1)"));
        // bend = 0 makes this a summary account, needed for the dialog's refusal of an account
        // that is not at the lowest level.
        unit->Execute(QStringLiteral("INSERT INTO code (cclass, ccode, ccode_name, igrade, bproperty, bend) VALUES ('负债', '8831', '上级往来汇总', 1, 0, 0)"));
        // The unit keeps no departments, so its opening is in GL_accsum. Its 600 equals the
        // managing side's 500 plus the 100 of month 1.
        unit->Execute(QStringLiteral("INSERT INTO GL_accsum (ccode, iperiod, cbegind_c, mb, cendd_c, me) VALUES ('8830', 1, '借', ?, '借', ?)"),
                      {Money::fromUnits(600).toDb(), Money::fromUnits(600).toDb()});
        vouch(unit, 2, 1, QStringLiteral("8830"), QString(), 250, 0, true);
        login = test::loginDemo(db.settings(), QStringLiteral("2026-03-01"));
        // The lambda returns the member as it stands at each call, not the login of this moment.
        bookServices().login = [this] { return login; };
    }

    // Writes a one-line voucher. The date is day 1 + no of the month given by period, so number 15
    // in period 2 falls on 2026-02-16, and no must be small enough for that day to exist. An empty
    // dept is bound as a typed null rather than as an empty string.
    static void vouch(const DbConnectionPtr& to, int period, int no, const QString& code, const QString& dept, int debit, int credit, bool posted)
    {
        to->Execute(QStringLiteral("INSERT INTO GL_accvouch (iperiod, csign, isignseq, ino_id, inid, dbill_date, ibook, cdigest, ccode, md, mc, cdept_id)"
                                   " VALUES (?, '记', 1, ?, 1, ?, ?, ?, ?, ?, ?, ?)"),
                    {period, no, QDate(2026, period, 1 + no), posted ? 1 : 0, QStringLiteral("摘要%1").arg(no), code,
                     Money::fromUnits(debit).toDb(), Money::fromUnits(credit).toDb(),
                     dept.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(dept)});
    }

    // Grants access through the same right, GL1208 in 2026, that SetUp gives for set 002. The
    // login is looked up when the callback runs, so the result must not outlive the fixture.
    LtdzLoad load()
    {
        LtdzLoad l;
        l.mayRead = [this](const QString& acc) { return login->HasRightIn(acc, 2026, QStringLiteral("GL1208")); };
        return l;
    }
    // The standard condition: 8820 of department D1 against 8830 of the given set, months 2 to 3,
    // posted vouchers only.
    LtdzCond cond(const QString& acc = QStringLiteral("002"))
    {
        return LtdzCond{QStringLiteral("8820"), QStringLiteral("D1"), acc, QStringLiteral("8830"), 2, 3, false};
    }
};

} // namespace

TEST_F(LinkRec, TwoSetsSideBySideShowTheirDifference)
{
    LtdzSide tong, ling;
    LoadLtdzRows(*c, db.system(), 1, cond(), load(), tong, ling);
    ASSERT_FALSE(tong.failed) << tong.error.toStdString();
    ASSERT_FALSE(ling.failed) << ling.error.toStdString();
    // The cells are mark, month, day, voucher number, summary, debit, credit, direction and
    // balance. The total row sums the movement of the period without the opening, while its
    // balance includes it: 600 + 300 = 900.
    const QVector<QStringList> wantTong = {
        S({"", "", "", "", "期初余额", "", "", "借", "600.00"}), // 500 opening + month 1 of D1, not D2's 70
        S({"", "02", "16", "记-0015", "摘要15", "300.00", "", "借", "900.00"}),
        S({"", "", "", "", "合计", "300.00", "", "借", "900.00"}),
    };
    // The same layout from the unit's books: 600 + 250 = 850.
    const QVector<QStringList> wantLing = {
        S({"", "", "", "", "期初余额", "", "", "借", "600.00"}),
        S({"", "02", "02", "记-0001", "摘要1", "250.00", "", "借", "850.00"}),
        S({"", "", "", "", "合计", "250.00", "", "借", "850.00"}),
    };
    EXPECT_EQ(tong.rows, wantTong);
    EXPECT_EQ(ling.rows, wantLing);
    // 900 - 850 = 50, which is the 300 booked by the managing side less the 250 booked by the
    // unit.
    EXPECT_EQ(tong.closing - ling.closing, Money::fromUnits(50));

    // Unposted vouchers when asked: marked, and bringing the managing side back down.
    LtdzCond withUnposted = cond();
    withUnposted.bInclude = true;
    // The same two sides are passed again. The expected sizes hold only because a load replaces
    // the earlier rows instead of adding to them.
    LoadLtdzRows(*c, db.system(), 1, withUnposted, load(), tong, ling);
    ASSERT_EQ(tong.rows.size(), 4);
    // The asterisk in the first cell marks the unposted voucher. It lowers the balance from 900 to
    // 700, and the total row below then carries both the 300 debit and the 200 credit.
    EXPECT_EQ(tong.rows[2], S({"*", "03", "14", "记-0013", "摘要13", "", "200.00", "借", "700.00"}));
    EXPECT_EQ(tong.rows[3], S({"", "", "", "", "合计", "300.00", "200.00", "借", "700.00"}));

    // Without the department the whole account counts, D2 included.
    LtdzCond whole = cond();
    whole.DwCode.clear();
    // The opening for the whole account comes from GL_accsum, not from the department row in
    // GL_accass, so it is added here. It could not show up in the loads above, which ask for D1.
    c->Execute(QStringLiteral("INSERT INTO GL_accsum (ccode, iperiod, cbegind_c, mb, cendd_c, me) VALUES ('8820', 1, '借', ?, '借', ?)"),
               {Money::fromUnits(500).toDb(), Money::fromUnits(500).toDb()});
    LoadLtdzRows(*c, db.system(), 1, whole, load(), tong, ling);
    // 500 opening + 100 of D1 + 70 of D2 in month 1 = 670.
    EXPECT_EQ(tong.rows.first(), S({"", "", "", "", "期初余额", "", "", "借", "670.00"}));
    // 300 + 999 = 1,299 of movement in month 2, and 670 + 1,299 = 1,969. The amounts are also the
    // ones that show the thousands separator.
    EXPECT_EQ(tong.rows.last(), S({"", "", "", "", "合计", "1,299.00", "", "借", "1,969.00"}));

    // Stopped: each side keeps its opening and total rows only.
    LtdzLoad stop = load();
    // Answers true from the first call, so the load ends before any voucher row is taken.
    stop.stopped = [] { return true; };
    LoadLtdzRows(*c, db.system(), 1, cond(), stop, tong, ling);
    // The opening of 600 is still worked out in full. The total has blank amounts, not zeros, and
    // repeats the opening as its balance.
    EXPECT_EQ(tong.rows, (QVector<QStringList>{wantTong[0], S({"", "", "", "", "合计", "", "", "借", "600.00"})}));
    EXPECT_EQ(ling.rows.size(), 2);
}

TEST_F(LinkRec, SetsWithoutRightsOrOutsideTheYearAreRefused)
{
    LtdzSide tong, ling;
    // Failure is kept per side: the unit's side is refused with a message and no rows, while the
    // managing side still loads its opening, one voucher and total.
    LoadLtdzRows(*c, db.system(), 1, cond(QStringLiteral("003")), load(), tong, ling);
    EXPECT_FALSE(tong.failed);
    EXPECT_EQ(tong.rows.size(), 3);
    EXPECT_TRUE(ling.failed);
    EXPECT_TRUE(ling.rows.isEmpty());
    EXPECT_EQ(ling.error, QStringLiteral("您没有账套[003]的查询权限！"));
    // 009 is not linked, 00' carries a quote character that must not upset the reading, and 001 is
    // the login set itself. Each has to end as a failed side.
    for (const char* acc : {"009", "00'", "001"}) {
        LoadLtdzRows(*c, db.system(), 1, cond(QString::fromLatin1(acc)), load(), tong, ling);
        EXPECT_TRUE(ling.failed) << acc;
    }
    // The offered sets leave the login set out.
    const auto sets = LtdzLinkedSets(*db.system(), QStringLiteral("001"));
    // Two sets, in the order of their codes. The dialog cases rely on this order when they choose
    // a set by its index.
    ASSERT_EQ(sets.size(), 2);
    EXPECT_EQ(sets[0].first, QStringLiteral("002"));
    EXPECT_EQ(sets[0].second, QStringLiteral("零户002"));
    // Zero and credit balances.
    EXPECT_EQ(LtdzDirection(Money()), QStringLiteral("平"));
    // The sign of the balance decides the direction: negative is 贷 and zero is 平.
    EXPECT_EQ(LtdzDirection(-Money::fromUnits(1)), QStringLiteral("贷"));
}

TEST_F(LinkRec, ConditionDialogAndSheet)
{
    // Not deleted by hand in this test. The sheet takes the dialog down when it closes, as the
    // last check proves.
    auto* d = new frmLTDZCon(sys);
    EXPECT_EQ(d->cboLing->count(), 2);
    // No account has been entered yet, so nothing says that departments are kept.
    EXPECT_FALSE(d->txtDW->isEnabled());
    d->txtKmT->setText(QStringLiteral("8820"));
    EXPECT_TRUE(d->txtDW->isEnabled()); // 8820 keeps departments
    d->CboMonth1->setCurrentIndex(1);
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the
    // signal is sent by hand to run the dialog's handler before the end month is picked.
    emit d->CboMonth1->activated(1);
    // Picked by its data value rather than its position, so the choice does not depend on where
    // the list of end months begins.
    d->CboMonth2->setCurrentIndex(d->CboMonth2->findData(3));
    struct Case {
        const char* unitCode;
        const char* dept;
        // Index into cboLing: 0 is set 002 and 1 is set 003.
        int set;
        const char* message;
    };
    // Each row has just one thing wrong and is valid otherwise, so the message can come only from
    // the check it names, whatever order the checks run in.
    const Case cases[] = {
        {"", "D1", 0, "对账方科目不能为空!"},
        {"8830", "", 0, "对账单位不能为空!"},
        {"9999", "D1", 0, "对账方科目非法!"},
        {"8831", "D1", 0, "此科目为非末级!"},
        {"8830", "D9", 0, "对账单位非法!"},
        {"8830", "D1", 1, "您没有账套[003]的查询权限！"},
    };
    for (const Case& k : cases) {
        // Shown messages pile up, so the count of one below holds only if the list is emptied
        // before each press.
        ui::clearShownMessages();
        d->txtKmL->setText(QString::fromLatin1(k.unitCode));
        d->txtDW->setText(QString::fromLatin1(k.dept));
        d->cboLing->setCurrentIndex(k.set);
        d->cmdOK_Click();
        ASSERT_EQ(ui::shownMessages().size(), 1) << k.message;
        EXPECT_EQ(ui::shownMessages()[0].text, QString::fromUtf8(k.message));
        EXPECT_EQ(frmLTDZ::openSheet(), nullptr);
    }
    ui::clearShownMessages();
    d->txtKmL->setText(QStringLiteral("8830"));
    d->txtDW->setText(QStringLiteral("D1"));
    d->cboLing->setCurrentIndex(0);
    d->cmdOK_Click();
    EXPECT_TRUE(ui::shownMessages().isEmpty());
    frmLTDZ* s = frmLTDZ::openSheet();
    ASSERT_TRUE(s);
    EXPECT_TRUE(d->MeUsedFlag);
    EXPECT_EQ(s->lblTongHead->text(), QStringLiteral("明细账[001账套]"));
    // The heading names the set chosen in the dialog. Later in this test the set code is changed
    // behind it, and the label keeps 002.
    EXPECT_EQ(s->lblLingHead->text(), QStringLiteral("明细账[002账套]"));
    EXPECT_EQ(s->lblTongMonth->text(), QStringLiteral("2026.02-2026.03"));
    EXPECT_EQ(s->lblTongKm->text(), QStringLiteral("对账科目：内部往来(8820) 对账单位：一部(D1)"));
    EXPECT_EQ(s->lblLingKm->text(), QStringLiteral("对账方科目：上级往来(8830) "));
    ASSERT_EQ(s->GridTong->bookRows().size(), 3);
    ASSERT_EQ(s->GridLing->bookRows().size(), 3);
    // Cell 8 is the balance; row 2 is the total, after the opening and the single voucher.
    EXPECT_EQ(s->GridTong->bookRows()[2].cell(8), QStringLiteral("900.00"));
    EXPECT_EQ(s->GridLing->bookRows()[2].cell(8), QStringLiteral("850.00"));
    EXPECT_EQ(s->GridTong->bookRows()[0].kind, BookRowKind::Opening);

    // Pictures are saved only when this variable names a folder. An ordinary run skips the block
    // and needs no output directory.
    const QByteArray shots = qgetenv("GL_CODEACC_SHOT");
    if (!shots.isEmpty()) {
        s->resize(1200, 500);
        s->show();
        QApplication::processEvents();
        s->grab().save(QDir(QString::fromLocal8Bit(shots)).filePath(QStringLiteral("ltdz.png")));
        d->show();
        QApplication::processEvents();
        d->grab().save(QDir(QString::fromLocal8Bit(shots)).filePath(QStringLiteral("ltdzcon.png")));
        d->hide();
    }

    // Export of the unit's side and print of the managing side, read back.
    const QString csv = printDir.filePath(QStringLiteral("ling.csv"));
    // Sides are numbered 1 for the managing set and 2 for the unit, here and in the print calls.
    s->exportSide(2, csv);
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("记-0001"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("850.00")));
    // The output's columns are titled as the grid's.
    const QString titles = text.section(QLatin1Char('\n'), 0, 0);
    for (const char* t : {"凭证号数", "摘要", "借方"}) EXPECT_TRUE(titles.contains(QString::fromUtf8(t))) << titles.toStdString();
    // One kind for each of the nine columns. The value 5 stands at debit, credit and balance, and
    // 10 at the rest.
    EXPECT_EQ(s->BuildLtdzColKinds(2), (QVector<int>{10, 10, 10, 10, 10, 5, 5, 10, 5}));
    // The account set's row of the print format names no template: the program's own prints.
    bookPrintEnv().getPrintTemplate = [this](const QString& key, QStringList& texts) { common::GetPrintTemplate(*c, key, texts); };
    const QString pdf = printDir.filePath(QStringLiteral("tong.pdf"));
    // A return of 0 is the success value of the print. The unit's file is only checked for that;
    // the managing side's is also read back.
    EXPECT_EQ(s->printSideToPdf(2, printDir.filePath(QStringLiteral("ling.pdf"))), 0);
    EXPECT_EQ(s->printSideToPdf(1, pdf), 0);
    QProcess p;
    // The final dash sends the text to standard output, and -layout keeps the columns of a row on
    // one line.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString printed = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(printed.contains(QStringLiteral("900.00"))) << printed.toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("记-0015")));

    // The side chooser: cancelled prints nothing.
    frmLTDZ::chooser() = [](frmLTDZ*) { return 3; };
    s->rPreview();
    frmLTDZ::chooser() = nullptr;
    EXPECT_EQ(s->iSelect, 3);

    // A side that cannot be read says so; the other side is still shown.
    ui::clearShownMessages();
    // Changes only the set to be read and then loads again directly. The labels are not rebuilt,
    // which is why the expected message has 002 in its heading and 003 in its reason.
    s->DF_cAcc = QStringLiteral("003");
    s->ThreadProc();
    ASSERT_EQ(ui::shownMessages().size(), 1);
    EXPECT_EQ(ui::shownMessages()[0].text, QStringLiteral("明细账[002账套]：您没有账套[003]的查询权限！"));
    EXPECT_EQ(s->lblwb->text(), QStringLiteral("读取失败"));
    // The failed side's earlier rows must be gone, so that old figures are not taken for the
    // result of this load.
    EXPECT_TRUE(s->GridLing->bookRows().isEmpty());
    EXPECT_EQ(s->GridTong->bookRows().size(), 3);

    // Closing the sheet takes the dialog with it.
    QPointer<frmLTDZCon> dialog(d);
    s->close();
    QApplication::processEvents();
    EXPECT_TRUE(dialog.isNull());
}

// Each side printed over several pages: the column titles of the screen (the year over 月 and
// 日, 凭证号数, 摘要, 借方, 贷方, 方向, 余额) stand above the rows on every page, inside the page.
TEST_F(LinkRec, PrintedSidesCarryTheirColumnTitlesOnEveryPage)
{
    // Numbers 101 to 190 do not collide with those from SetUp, and 1 + i % 27 stays within days 1
    // to 27 of February. With the voucher from SetUp, the opening and the total, each side gets 93
    // rows.
    for (int i = 1; i <= 90; ++i) {
        for (const DbConnectionPtr& to : {c, unit}) {
            // The connection decides the books: 8820 with department D1 in set 001, 8830 with a
            // null department in the unit.
            const bool tong = to == c;
            to->Execute(QStringLiteral("INSERT INTO GL_accvouch (iperiod, csign, isignseq, ino_id, inid, dbill_date, ibook, cdigest, ccode, md, mc,"
                                       " cdept_id) VALUES (2, '记', 1, ?, 1, ?, 1, ?, ?, ?, 0, ?)"),
                        {100 + i, QDate(2026, 2, 1 + i % 27), QStringLiteral("行%1").arg(i), tong ? QStringLiteral("8820") : QStringLiteral("8830"),
                         Money::fromUnits(i).toDb(), tong ? QVariant(QStringLiteral("D1")) : QVariant(QMetaType::fromType<QString>())});
        }
    }
    auto* d = new frmLTDZCon(sys);
    d->txtKmT->setText(QStringLiteral("8820"));
    d->txtKmL->setText(QStringLiteral("8830"));
    d->txtDW->setText(QStringLiteral("D1"));
    d->cboLing->setCurrentIndex(0);
    d->CboMonth1->setCurrentIndex(d->CboMonth1->findData(2));
    // As a user's choice would, this runs the handler of the first month before the last month is
    // set.
    emit d->CboMonth1->activated(d->CboMonth1->currentIndex());
    d->CboMonth2->setCurrentIndex(d->CboMonth2->findData(3));
    d->cmdOK_Click();
    frmLTDZ* s = frmLTDZ::openSheet();
    ASSERT_TRUE(s);
    ASSERT_GT(s->GridTong->bookRows().size(), 90);
    ASSERT_GT(s->GridLing->bookRows().size(), 90);
    const QStringList titles = S({"2026年", "月", "日", "凭证号数", "摘要", "借方", "贷方", "方向", "余额"});
    // The single characters are collected too, because a narrow column may break 方向 into two
    // words.
    const QStringList words = titles + S({"方", "向"});
    for (int side : {1, 2}) {
        const QString pdf = printDir.filePath(QStringLiteral("side%1.pdf").arg(side));
        ASSERT_EQ(s->printSideToPdf(side, pdf), 0);
        // Words of each page with their boxes.
        const QString html = test::programOutput(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
        // The lazy match stops at the nearest closing tag, and the dot has to match line breaks
        // because a page's words are spread over many lines.
        const QRegularExpression pageRe(QStringLiteral("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\">(.*?)</page>"),
                                        QRegularExpression::DotMatchesEverythingOption);
        const QRegularExpression wordRe(QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
        int pages = 0;
        for (auto pm = pageRe.globalMatch(html); pm.hasNext();) {
            const auto page = pm.next();
            ++pages;
            const double width = page.captured(1).toDouble(), height = page.captured(2).toDouble();
            QMap<QString, double> titleY; // lowest y of each title on the page
            // Stands for no row found. The assertion after the loop needs a real value, otherwise
            // any title position would pass as being above the rows.
            double firstRowY = 1e9;
            for (auto wm = wordRe.globalMatch(page.captured(3)); wm.hasNext();) {
                const auto w = wm.next();
                const QString text = w.captured(5);
                EXPECT_LE(w.captured(3).toDouble(), width) << side << " " << text.toStdString();
                EXPECT_LE(w.captured(4).toDouble(), height) << side << " " << text.toStdString();
                EXPECT_GE(w.captured(1).toDouble(), 0.0) << side << " " << text.toStdString();
                // Only the first occurrence of a title on the page is kept, so a later word with
                // the same text cannot move it.
                if (words.contains(text) && !titleY.contains(text)) titleY.insert(text, w.captured(2).toDouble());
                // Voucher numbers begin with 记-, which makes them a sure sign of a body row. The
                // smallest y is the topmost one, since y grows downwards here.
                if (text.startsWith(QStringLiteral("记-"))) firstRowY = std::min(firstRowY, w.captured(2).toDouble());
            }
            ASSERT_LT(firstRowY, 1e9) << "side " << side << " page " << pages;
            // The narrow 方向 column may set its title on two lines.
            if (!titleY.contains(QStringLiteral("方向")) && titleY.contains(QStringLiteral("方")) && titleY.contains(QStringLiteral("向")))
                titleY.insert(QStringLiteral("方向"), std::max(titleY.value(QStringLiteral("方")), titleY.value(QStringLiteral("向"))));
            // Checked for each page by itself, so titles printed only on the first page would fail
            // on the second.
            for (const QString& t : titles) {
                ASSERT_TRUE(titleY.contains(t)) << "side " << side << " page " << pages << ": " << t.toStdString();
                EXPECT_LT(titleY.value(t), firstRowY) << "side " << side << " page " << pages << ": " << t.toStdString();
            }
        }
        // With a single page the check for every page would prove nothing.
        EXPECT_GE(pages, 2) << side;
    }
    s->close();
    QApplication::processEvents();
}

// The managing side is a detail ledger of the login set: an operator without the account's
// right, or without the department's right where auxiliary rights are in force, is refused.
TEST_F(LinkRec, ManagingSideKeepsTheAccountAndDepartmentRights)
{
    // Switches on the control of account queries and of auxiliary rights. With them off, the
    // grants below would not be what decides.
    c->Execute(QStringLiteral("UPDATE AccInformation SET cValue = 'True' WHERE cSysID = 'GL' AND cName IN ('bQryCtlSubj', 'bPZFZCtlFZ')"));
    test::controlRights(*c, {QStringLiteral("code"), QStringLiteral("department")});
    // The clerk starts with a right to another account, 8810, and to department D2 only, so both
    // 8820 and D1 are still refused.
    test::grantRead(*c, QStringLiteral("code"), QStringLiteral("clerk"), QStringLiteral("8810"));
    test::grantRead(*c, QStringLiteral("department"), QStringLiteral("clerk"), QStringLiteral("D2"));
    test::Clerk clerk(db.settings(), QStringLiteral("clerk"), QStringLiteral("张三"), QStringLiteral("2026-03-01"));
    ASSERT_TRUE(clerk.sys);
    // The unit's set needs its own right for the clerk; otherwise its refusal would add a message
    // to the case that should succeed.
    db.system()->Execute(QStringLiteral("INSERT INTO UA_Holdauth (cUser_Id, cAcc_Id, iYear, cAuth_Id, iIsUser) VALUES ('clerk', '002', 2026, 'GL1208', 1)"));
    // Both must be replaced before the dialog is made: the dialog takes sys, and the services hook
    // returns login.
    sys = clerk.sys;
    login = clerk.lo;

    auto* d = new frmLTDZCon(sys);
    d->txtKmT->setText(QStringLiteral("8820"));
    d->txtKmL->setText(QStringLiteral("8830"));
    d->cboLing->setCurrentIndex(0);
    struct Case {
        const char* dept;
        bool grantAccount;
        const char* message; // "" opens the sheet
    };
    // The order matters because grants add up. First D2 is allowed but the account is not, then
    // the account is granted and D1 is refused, and last both are allowed. The case that opens the
    // sheet must stay last, since closing the sheet also destroys the dialog used by the loop.
    const Case cases[] = {
        {"D2", false, "此操作员无科目编码8820的权限"},
        {"D1", true, "此操作员无部门D1的权限"},
        {"D2", true, ""},
    };
    for (const Case& k : cases) {
        if (k.grantAccount) test::grantRead(*c, QStringLiteral("code"), QStringLiteral("clerk"), QStringLiteral("8820"));
        ui::clearShownMessages();
        d->txtDW->setText(QString::fromLatin1(k.dept));
        d->cmdOK_Click();
        const QString want = QString::fromUtf8(k.message);
        if (want.isEmpty()) {
            EXPECT_TRUE(ui::shownMessages().isEmpty());
            ASSERT_TRUE(frmLTDZ::openSheet());
            const QVector<BookRow>& rows = frmLTDZ::openSheet()->GridTong->bookRows();
            ASSERT_FALSE(rows.isEmpty());
            // 记-0015 belongs to D1, so its absence shows that the rows were limited to D2.
            for (const BookRow& r : rows) EXPECT_FALSE(r.cells.join(QLatin1Char('|')).contains(QStringLiteral("记-0015")));
            frmLTDZ::openSheet()->close();
            QApplication::processEvents();
        } else {
            ASSERT_EQ(ui::shownMessages().size(), 1) << k.message;
            EXPECT_EQ(ui::shownMessages()[0].text, want);
            EXPECT_EQ(frmLTDZ::openSheet(), nullptr);
        }
    }
}

TEST_F(LinkRec, CancelBeforeTheSheetEndsTheFunction)
{
    QStringList ops;
    // Records each check and allows it, so that the function goes on to its dialog.
    bookServices().taskCheck = [&](const QString& id, int op) {
        ops << QStringLiteral("%1 %2").arg(id).arg(op);
        return true;
    };
    // Queued before the call because ShowLtdzCond does not return until the dialog ends. The timer
    // fires inside the dialog's own event loop, when it is visible and can be cancelled.
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<frmLTDZCon*>(w); d && d->isVisible()) d->cmdCancel->click();
    });
    ShowLtdzCond();
    // Both checks are made, -1 before 0, even though the dialog is cancelled and no sheet opens.
    EXPECT_EQ(ops, (QStringList{QStringLiteral("GL1208 -1"), QStringLiteral("GL1208 0")}));
    EXPECT_EQ(frmLTDZ::openSheet(), nullptr);
    // In group finance the function is GF1208.
    ops.clear();
    // Only the system id changes; the same steps must now ask for the other function id.
    bookServices().systemId = [] { return QStringLiteral("GF"); };
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<frmLTDZCon*>(w); d && d->isVisible()) d->cmdCancel->click();
    });
    ShowLtdzCond();
    EXPECT_EQ(ops, (QStringList{QStringLiteral("GF1208 -1"), QStringLiteral("GF1208 0")}));
}

// Every button of a loaded sheet, pressed once in a fresh sheet, shows what its command did:
// the side chooser before a print, a preview or an output, and once a side is chosen the
// printer (or its file), the preview and the output file; the page set-up, the condition
// dialog again, the help at the sheet's topic; 退出 closes the sheet. The sheet has no
// right-click list.
TEST_F(LinkRec, EveryButtonOfTheSheetShowsWhatItDid)
{
    test::HelpLog log;
    // Answers every message box with Cancel, so that none can hold up the run.
    ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbCancel); });
    // Opens a loaded sheet by way of the condition dialog. The dialog is not kept here because it
    // goes when its sheet closes.
    auto make = [this]() -> QWidget* {
        auto* d = new frmLTDZCon(sys);
        d->txtKmT->setText(QStringLiteral("8820"));
        d->txtKmL->setText(QStringLiteral("8830"));
        d->txtDW->setText(QStringLiteral("D1"));
        d->CboMonth1->setCurrentIndex(1);
        emit d->CboMonth1->activated(1);
        d->CboMonth2->setCurrentIndex(d->CboMonth2->findData(3));
        d->cmdOK_Click();
        frmLTDZ* s = frmLTDZ::openSheet();
        EXPECT_TRUE(s && s->GridTong->bookRows().size() == 3 && s->GridLing->bookRows().size() == 3);
        return s;
    };
    QStringList captions;
    {
        // It opens in the session's toolbar style, and follows a switch.
        FollowToolbarStyle([] { return 0; });
        std::unique_ptr<QWidget> probe(make());
        for (QAction* a : probe->findChild<QToolBar*>(QStringLiteral("Toolbar1"))->actions())
            if (!a->isSeparator()) captions << a->text();
        auto* bar = probe->findChild<QToolBar*>(QStringLiteral("Toolbar1"));
        EXPECT_EQ(bar->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
        ApplyToolbarStyleEverywhere(1);
        EXPECT_EQ(bar->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        // Removes the style source again, so later windows do not depend on this test's lambda.
        FollowToolbarStyle({});
        EXPECT_EQ(test::poppedMenu(probe.get()), QStringList());
    }
    EXPECT_EQ(captions, (QStringList{"设置", "打印", "预览", "数据输出", "查询", "帮助", "退出"}));
    const QString chooser = QStringLiteral("dialog gl::books::linkrec::frmLTSelect frmLTSelect");
    struct Case {
        const char* caption;
        int side; // the side chosen in the chooser; 0 the chooser itself shows (and is closed)
        QString effect;
    };
    // Effects are compared as prefixes. For a print with a side chosen, any Qt dialog will do,
    // because whether a printer or a file is asked for depends on the machine.
    const Case cases[] = {
        {"设置", 0, QStringLiteral("dialog QPageSetupDialog")},
        {"打印", 0, chooser},
        {"预览", 0, chooser},
        {"数据输出", 0, chooser},
        // Without a printer the print goes to a file the user names.
        {"打印", 2, QStringLiteral("dialog Q")},
        {"预览", 2, QStringLiteral("dialog QPrintPreviewDialog")},
        {"数据输出", 1, QStringLiteral("dialog QFileDialog")},
        {"查询", 0, QStringLiteral("dialog gl::books::linkrec::frmLTDZCon frmLTDZCon")},
        {"帮助", 0, QStringLiteral("help GL1208")},
        {"退出", 0, QStringLiteral("closed")},
    };
    for (const Case& k : cases) {
        const QString caption = QString::fromUtf8(k.caption);
        SCOPED_TRACE(caption.toStdString() + " side " + std::to_string(k.side));
        // The side is captured by value, so the hook does not refer back to the loop's case.
        if (k.side) frmLTDZ::chooser() = [side = k.side](frmLTDZ*) { return side; };
        QStringList seen;
        const test::Pressed r = test::pressInFreshWindow(
            make,
            [caption](QWidget* w) -> QAction* {
                for (QAction* a : w->findChild<QToolBar*>(QStringLiteral("Toolbar1"))->actions())
                    if (a->text() == caption) return a;
                return nullptr;
            },
            log, {}, &seen);
        frmLTDZ::chooser() = nullptr;
        EXPECT_EQ(r, test::Pressed::Shown);
        EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [&](const QString& s) { return s.startsWith(k.effect); }))
            << seen.join(QStringLiteral(" | ")).toStdString();
        // Once a side has been supplied, the chooser itself must not appear as well.
        if (k.side) { EXPECT_FALSE(seen.contains(chooser)) << seen.join(QStringLiteral(" | ")).toStdString(); }
        // No sheet may be left over, or the next case would not start from a fresh one.
        EXPECT_EQ(frmLTDZ::openSheet(), nullptr);
    }
    // The script is shared by the whole program, so it is removed before other tests show
    // messages.
    ui::clearMessageScript();
}

// Dunning letters, supplier statements and personal letters: rows, intervals, totals, rights,
// settings and addressees, and the letters printed to PDF and read back.
#include "DunningFixture.h"
#include "PdfText.h"
#include "StationRace.h"
#include "books/dunning/DunPrint.h"
#include "books/frame/DigestDisp.h"
#include "common/StartupUpgrades.h"
#include "platform/print/RTPrn.h"

#include <QFile>

using namespace gl;
using namespace gl::books::dunning;
using gl::test::DunningEnv;

namespace {

QStringList column(const DunLetter& l, int col)
{
    QStringList out;
    for (const DunRow& r : l.rows) out << r.cells.value(col);
    return out;
}

const DunRow* rowOf(const std::vector<DunRow>& rows, DunRowKind kind, int nth = 0)
{
    for (const DunRow& r : rows)
        if (r.kind == kind && nth-- == 0) return &r;
    return nullptr;
}

} // namespace

TEST(DunIntervalIndex, EdgesOpenEndAndNotYetDue)
{
    const std::vector<DunInterval> iv = {{{}, 0, QStringLiteral("账期内")}, {QStringLiteral("01"), 30, QStringLiteral("1-30天")},
                                         {QStringLiteral("02"), 60, QStringLiteral("31-60天")}, {QStringLiteral("03"), 0, QStringLiteral("60天以上")}};
    const std::pair<int, int> cases[] = {{-1, 0}, {0, 1}, {1, 1}, {30, 1}, {31, 2}, {60, 2}, {61, 3}, {5000, 3}};
    for (auto [age, k] : cases) EXPECT_EQ(DunIntervalIndex(iv, age), k) << age;
    // No open end: older entries still take the last row.
    const std::vector<DunInterval> closed = {{{}, 0, QStringLiteral("账期内")}, {QStringLiteral("01"), 10, QStringLiteral("1-10天")},
                                             {QStringLiteral("02"), 20, QStringLiteral("11-20天")}};
    EXPECT_EQ(DunIntervalIndex(closed, 100), 2);
}

// One customer's letter: every line in date order with its interval (30 days old exactly is
// in the first interval, 31 in the second), marks, voided and later lines left out, totals and
// a credit balance on the credit side.
TEST_F(DunningEnv, UnitLetterRowsIntervalsAndTotals)
{
    line({"8801", "C01", QDate(2026, 3, 2), 100});                               // 30 days
    line({"8801", "C01", QDate(2026, 3, 1), 0, 50.25, 3});                       // 31 days, cleared automatically
    line({"8801", "C01", QDate(2025, 12, 1), 0, 300, 15});                       // 121 days, cleared by hand
    line({"8801", "C01", QDate(2026, 3, 31), 20});                               // 1 day
    line({"8801", "C01", QDate(2026, 3, 10), 999, 0, {}, {}, QStringLiteral("作废"), 0, 0, 1, 1}); // voided
    line({"8801", "C01", QDate(2026, 4, 1), 777});                               // after the cut-off
    line({"8801", "C01", QDate(2026, 3, 20), 5, 0, {}, {}, QStringLiteral("未记账"), 0, 0, 0});  // unposted
    line({"8801", "C02", QDate(2026, 3, 5), 400});                               // another unit

    DunLetter l = LoadDunLetter(*sys, unitCond(0, QStringLiteral("8801"), QStringLiteral("C01")), defaults());
    ASSERT_EQ(l.rows.size(), 6u);
    EXPECT_EQ(column(l, dcDate), (QStringList{"2025.12.01", "2026.03.01", "2026.03.02", "2026.03.31", "", ""}));
    EXPECT_EQ(column(l, dcInterval), (QStringList{"121-365天", "31-60天", "1-30天", "1-30天", "", ""}));
    EXPECT_EQ(column(l, dcClear), (QStringList{"Y", "○", "", "", "", ""}));
    EXPECT_EQ(column(l, dcUnitName).first(), QStringLiteral("甲公司"));
    EXPECT_EQ(column(l, dcVoucher)[2], QStringLiteral("记-0001"));
    EXPECT_TRUE(l.rows[0].marked);
    const DunRow* total = rowOf(l.rows, DunRowKind::Total);
    const DunRow* balance = rowOf(l.rows, DunRowKind::Balance);
    ASSERT_TRUE(total && balance);
    EXPECT_EQ(total->cells[dcVoucher], QStringLiteral("总计"));
    EXPECT_EQ(total->cells[dcDebit], QStringLiteral("120.00"));
    EXPECT_EQ(total->cells[dcCredit], QStringLiteral("350.25"));
    EXPECT_EQ(balance->cells[dcVoucher], QStringLiteral("余额"));
    EXPECT_EQ(balance->cells[dcDebit], QString());
    EXPECT_EQ(balance->cells[dcCredit], QStringLiteral("230.25"));
    EXPECT_EQ(l.md - l.mc, Money::parse(QStringLiteral("-230.25")));
    // The window's digest items add the customer to each digest.
    books::clsDigestDisp digest;
    digest.bCus = true;
    DunCond withCus = unitCond(0, QStringLiteral("8801"), QStringLiteral("C01"));
    withCus.digest = &digest;
    EXPECT_EQ(LoadDunLetter(*sys, withCus, defaults()).rows[0].cells[dcDigest], QStringLiteral("往来_甲公司"));

    // Uncleared entries only, unposted included, the business date as the age's start.
    DunCond c = unitCond(0, QStringLiteral("8801"), QStringLiteral("C01"));
    c.unclearedOnly = true;
    c.includeUnposted = true;
    l = LoadDunLetter(*sys, c, defaults());
    EXPECT_EQ(column(l, dcDate), (QStringList{"2026.03.02", "2026.03.20", "2026.03.31", "", ""}));
    EXPECT_EQ(rowOf(l.rows, DunRowKind::Balance)->cells[dcDebit], QStringLiteral("125.00"));
}

// The business date: an entry dated in March with its bill dated 200 days earlier ages from the bill.
TEST_F(DunningEnv, BusinessDateAgesFromTheBill)
{
    Line a{"8801", "C01", QDate(2026, 3, 20), 10};
    a.business = QDate(2025, 9, 12);
    line(a);
    DunCond c = unitCond(0, QStringLiteral("8801"), QStringLiteral("C01"));
    c.byBillDate = false;
    DunLetter l = LoadDunLetter(*sys, c, defaults());
    ASSERT_FALSE(l.rows.empty());
    EXPECT_EQ(l.rows[0].cells[dcInterval], QStringLiteral("121-365天"));
    c.byBillDate = true;
    EXPECT_EQ(LoadDunLetter(*sys, c, defaults()).rows[0].cells[dcInterval], QStringLiteral("1-30天"));
}

// By department: a customer with lines in two departments is listed once per line, under the
// line's own department; group and grand totals add up (the grand total once per line).
TEST_F(DunningEnv, DepartmentGroupsCountEachLineOnce)
{
    line({"8801", "C01", QDate(2026, 3, 1), 100, 0, {}, QStringLiteral("D1")});
    line({"8801", "C01", QDate(2026, 3, 2), 40, 0, {}, QStringLiteral("D2")});
    line({"8801", "C02", QDate(2026, 3, 3), 0, 15, {}, QStringLiteral("D2")});
    DunCond c = unitCond(0, QStringLiteral("8801"), {});
    c.object = DunObject::Dept;
    const DunLetter l = LoadDunLetter(*sys, c, defaults());
    QStringList kinds;
    for (const DunRow& r : l.rows) kinds << QString::number(int(r.kind));
    // D1: line, total, balance; D2: two lines, total, balance; grand total, balance.
    EXPECT_EQ(kinds.join(QLatin1Char(',')), QStringLiteral("0,1,2,0,0,1,2,3,4"));
    EXPECT_EQ(l.rows[1].cells[dcUnitName], QStringLiteral("一部"));
    EXPECT_EQ(l.rows[1].cells[dcDebit], QStringLiteral("100.00"));
    EXPECT_EQ(l.rows[5].cells[dcUnitName], QStringLiteral("二部"));
    EXPECT_EQ(l.rows[6].cells[dcDebit], QStringLiteral("25.00"));
    EXPECT_EQ(l.rows[7].cells[dcDebit], QStringLiteral("140.00"));
    EXPECT_EQ(l.rows[8].cells[dcDebit], QStringLiteral("125.00"));
}

// By customer class, one class and a range; a foreign-currency letter lists only its currency.
TEST_F(DunningEnv, ClassGroupsRangesAndCurrency)
{
    line({"8801", "C01", QDate(2026, 3, 1), 100});
    line({"8801", "C02", QDate(2026, 3, 1), 200});
    line({"8801", "C03", QDate(2026, 3, 1), 300});
    DunCond c = unitCond(0, QStringLiteral("8801"), {});
    c.object = DunObject::Class;
    c.scope = DunCond::One;
    c.start = QStringLiteral("K1");
    DunLetter l = LoadDunLetter(*sys, c, defaults());
    EXPECT_EQ(l.units, (QStringList{"C01", "C03"}));
    EXPECT_EQ(rowOf(l.rows, DunRowKind::GroupTotal)->cells[dcUnitName], QStringLiteral("重点客户"));
    EXPECT_EQ(rowOf(l.rows, DunRowKind::Total)->cells[dcDebit], QStringLiteral("400.00"));

    c = unitCond(0, QStringLiteral("8801"), {});
    c.scope = DunCond::Range;
    c.start = QStringLiteral("C02");
    c.end = QStringLiteral("C03");
    EXPECT_EQ(LoadDunLetter(*sys, c, defaults()).units, (QStringList{"C02", "C03"}));
    c.start.clear();
    c.end = QStringLiteral("C01");
    EXPECT_EQ(LoadDunLetter(*sys, c, defaults()).units, (QStringList{"C01"}));

    line({"8802", "C01", QDate(2026, 3, 1), 70, 0, {}, {}, QStringLiteral("美元"), 10});
    line({"8802", "C01", QDate(2026, 3, 2), 35});
    c = unitCond(0, QStringLiteral("8802"), QStringLiteral("C01"));
    c.currency = QStringLiteral("USD");
    l = LoadDunLetter(*sys, c, defaults());
    ASSERT_EQ(l.rows.size(), 3u);
    EXPECT_EQ(l.rows[0].cells[dcDebitFc], QStringLiteral("10.00"));
    c.currency.clear();
    EXPECT_EQ(LoadDunLetter(*sys, c, defaults()).rows.size(), 4u);
}

// A stop ends the load with the rows so far and no totals.
TEST_F(DunningEnv, StopKeepsRowsWithoutTotals)
{
    for (int d = 1; d <= 5; ++d) line({"8801", "C01", QDate(2026, 3, d), 10});
    int n = 0;
    const DunLetter l = LoadDunLetter(*sys, unitCond(0, QStringLiteral("8801"), QStringLiteral("C01")), defaults(),
                                      [&n](const QString&) { return ++n <= 3; });
    EXPECT_TRUE(l.stopped);
    EXPECT_EQ(l.rows.size(), 3u);
    EXPECT_EQ(rowOf(l.rows, DunRowKind::Total), nullptr);
}

// An operator who may read only C01: "全部" lists only C01, C02 is refused by name, and a
// letter print for C01 and C02 prints one letter.
TEST_F(DunningEnv, RightsKeepUnreadableUnitsOut)
{
    line({"8801", "C01", QDate(2026, 3, 1), 100});
    line({"8801", "C02", QDate(2026, 3, 1), 200});
    settings(0);
    rightsOnly(QStringLiteral("customer"), QStringLiteral("C01"));
    const DunLetter all = LoadDunLetter(*sys, unitCond(0, QStringLiteral("8801"), {}), defaults());
    EXPECT_EQ(all.units, QStringList{"C01"});
    QString prompt;
    EXPECT_TRUE(DunCheckRights(*sys, unitCond(0, QStringLiteral("8801"), QStringLiteral("C01")), prompt));
    EXPECT_FALSE(DunCheckRights(*sys, unitCond(0, QStringLiteral("8801"), QStringLiteral("C02")), prompt));
    EXPECT_TRUE(prompt.contains(QStringLiteral("乙公司"))) << prompt.toStdString();
    DunCond range = unitCond(0, QStringLiteral("8801"), {});
    range.scope = DunCond::Range;
    range.start = QStringLiteral("C01");
    range.end = QStringLiteral("C02");
    EXPECT_FALSE(DunCheckRights(*sys, range, prompt));

    print::RTPrn ctl;
    int letters = -1;
    const QString pdf = tmp.filePath(QStringLiteral("rights.pdf"));
    EXPECT_EQ(PrintUnitLetters(*sys, ctl, unitCond(0, QStringLiteral("8801"), {}), defaults(), {"C01", "C02"}, false, dunPdf, pdf,
                               &letters),
              0);
    EXPECT_EQ(letters, 1);
    const QString text = test::pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("甲公司")));
    EXPECT_FALSE(text.contains(QStringLiteral("乙公司")));
    EXPECT_FALSE(text.contains(QStringLiteral("200.00")));
}

// Settings: the first load writes the defaults; the save trims, strips apostrophes, stores
// Null for empty texts and replaces the row; the checks refuse in their order.
TEST_F(DunningEnv, LetterSettingsLoadSaveAndChecks)
{
    CVPrintSettings s;
    EXPECT_FALSE(LoadLetterSettings(*sys, 1, s, false));
    ASSERT_TRUE(LoadLetterSettings(*sys, 1, s, true));
    EXPECT_EQ(s.unitName, sys->AccInfo().UnitName);
    EXPECT_EQ(s.billName, QStringLiteral("对账单"));
    EXPECT_TRUE(s.bName);
    EXPECT_FALSE(s.bAddress || s.bPostCode || s.bPerson || s.bPhone);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT count(*) FROM GL_CVPrintInfSet WHERE iType = 1")).toInt(), 1);

    s.unitName = QStringLiteral("   ");
    s.letteInf = QStringLiteral(" 请'核对 ");
    s.bankName[2] = QStringLiteral("建设银行");
    SaveLetterSettings(*sys, s);
    CVPrintSettings back;
    ASSERT_TRUE(LoadLetterSettings(*sys, 1, back, false));
    EXPECT_EQ(back.unitName, QString());
    EXPECT_EQ(back.letteInf, QStringLiteral("请核对"));
    EXPECT_EQ(back.bankName[2], QStringLiteral("建设银行"));
    EXPECT_TRUE(c->scalar(QStringLiteral("SELECT CAccounts3 FROM GL_CVPrintInfSet WHERE iType = 1")).isNull());
    EXPECT_TRUE(c->scalar(QStringLiteral("SELECT CInMoneyInf FROM GL_CVPrintInfSet WHERE iType = 1")).isNull());
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT count(*) FROM GL_CVPrintInfSet WHERE iType = 1")).toInt(), 1);

    struct Case {
        void (*edit)(CVPrintSettings&);
        const char* message;
    };
    const Case cases[] = {
        {[](CVPrintSettings& x) { x.unitName.clear(); }, "单位名称不能为空！"},
        {[](CVPrintSettings& x) { x.unitName = QStringLiteral("a'b"); }, "单位名称有非法字符’"},
        {[](CVPrintSettings& x) { x.billName.clear(); }, "催款单名称不能为空！"},
        {[](CVPrintSettings& x) { x.billName = QStringLiteral("'"); }, "催款单名称有非法字符’"},
        {[](CVPrintSettings& x) { x.letteInf = QStringLiteral("'"); }, "函件信息有非法字符’"},
        {[](CVPrintSettings& x) { x.inMoneyInf = QStringLiteral("'"); }, "收款信息有非法字符’"},
        {[](CVPrintSettings& x) { x.accounts[1] = QStringLiteral("'"); }, "银行账号2有非法字符’"},
        {[](CVPrintSettings& x) { x.bankName[2] = QStringLiteral("'"); }, ""}, // bank 3 is not checked (stripped on save)
    };
    for (const Case& k : cases) {
        CVPrintSettings x;
        x.type = 0;
        x.unitName = QStringLiteral("单位");
        x.billName = QStringLiteral("单");
        k.edit(x);
        EXPECT_EQ(CheckLetterSettings(x), QString::fromUtf8(k.message));
    }
}

// Addressees in code order, the shown details only, codes without an archive row dropped.
TEST_F(DunningEnv, AddresseesFollowTheSettings)
{
    CVPrintSettings s;
    s.bAddress = true;
    s.bPhone = true;
    const std::vector<LetterUnit> u = LoadLetterUnits(*sys, 0, {"C03", "C01", "X99"}, s);
    ASSERT_EQ(u.size(), 2u);
    EXPECT_EQ(u[0].Code, QStringLiteral("C01"));
    EXPECT_EQ(u[0].Address, QStringLiteral("上海市南京路1号"));
    EXPECT_EQ(u[0].Phone, QStringLiteral("021-1234"));
    EXPECT_EQ(u[0].PostCode, QString());
    EXPECT_EQ(u[0].Person, QString());
    EXPECT_EQ(u[1].Code, QStringLiteral("C03"));
}

// Letters of every unit to PDF: one per unit with lines (C03 has none), each with the sender,
// addressee, letter text, its own items and totals, the bank; read back with pdftotext.
TEST_F(DunningEnv, UnitLettersPrintedToPdf)
{
    line({"8801", "C01", QDate(2026, 3, 2), 1234.5, 0, {}, {}, QStringLiteral("销售货款")});
    line({"8801", "C01", QDate(2026, 1, 15), 0, 234.5, {}, {}, QStringLiteral("收回货款")});
    line({"8801", "C02", QDate(2025, 11, 20), 888});
    EXPECT_EQ(PrintUnitLetters(*sys, *std::make_unique<print::RTPrn>(), unitCond(0, QStringLiteral("8801"), {}), defaults(),
                               {"C01", "C02", "C03"}, false, dunPdf, tmp.filePath(QStringLiteral("none.pdf"))),
              kDunNoSettings);
    settings(0);
    print::RTPrn ctl;
    int letters = 0;
    const QString pdf = tmp.filePath(QStringLiteral("letters.pdf"));
    ASSERT_EQ(PrintUnitLetters(*sys, ctl, unitCond(0, QStringLiteral("8801"), {}), defaults(), {"C01", "C02", "C03"}, false,
                               dunPdf, pdf, &letters),
              0);
    EXPECT_EQ(letters, 2);
    if (!qEnvironmentVariableIsEmpty("GL_SHOTS")) QFile::copy(pdf, qEnvironmentVariable("GL_SHOTS") + QStringLiteral("/dunning_letters.pdf"));
    const QStringList pages = test::pdfText(pdf).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), 2);
    const QString& a = pages[0];
    for (const char* t : {"演示公司", "往来催款函", "客户名称：甲公司", "地址：上海市南京路1号", "电话：021-1234", "日期：2026-03-31",
                          "函证内容：请核对贵公司往来款项", "销售货款", "1,234.50", "收回货款", "234.50", "总计", "1,000.00", "1-30天",
                          "61-90天", "请汇至下列账户", "工商银行", "6222001"})
        EXPECT_TRUE(a.contains(QString::fromUtf8(t))) << t << "\n" << a.toStdString();
    EXPECT_FALSE(a.contains(QStringLiteral("888.00")));
    EXPECT_FALSE(a.contains(QStringLiteral("…")));
    EXPECT_FALSE(a.contains(QStringLiteral("邮政编码")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("客户名称：乙公司")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("888.00")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("121-365天")));
}

// A set as the first login leaves it finds the layouts of its letters without a word, and a
// letter from the company itself names it once at its head.
TEST_F(DunningEnv, NewSetPrintsLettersWithoutAMissingLayoutAndNamesTheCompanyOnce)
{
    common::RunStartupUpgrades(*c, nullptr);
    bookPrintEnv().getPrintTemplate = [this](const QString& key, QStringList& texts) { common::GetPrintTemplate(*c, key, texts); };
    for (const char* key : {"GLCkdKh", "GLCkdGys", "GLCkdKhQt", "GLCkdGysQt", "GLGrCkd"}) {
        SCOPED_TRACE(key);
        QStringList tpl;
        bookPrintEnv().getPrintTemplate(QString::fromLatin1(key), tpl);
        EXPECT_TRUE(ui::shownMessages().isEmpty()) << ui::shownMessages().value(0).text.toStdString();
        EXPECT_TRUE(QFile::exists(BookTemplatePath(bookPrintEnv().progPath, tpl.value(1)))) << tpl.value(1).toStdString();
        ui::clearShownMessages();
    }
    line({"8801", "C01", QDate(2026, 3, 2), 1234.5});
    line({"8801", "C02", QDate(2025, 11, 20), 888});
    // The settings a new set writes: the sender is the company.
    CVPrintSettings s;
    ASSERT_TRUE(LoadLetterSettings(*sys, 0, s, true));
    const QString company = sys->AccInfo().UnitName;
    ASSERT_FALSE(company.isEmpty());
    ASSERT_EQ(s.unitName, company);
    print::RTPrn ctl;
    int letters = 0;
    const QString pdf = tmp.filePath(QStringLiteral("new.pdf"));
    ASSERT_EQ(PrintUnitLetters(*sys, ctl, unitCond(0, QStringLiteral("8801"), {}), defaults(), {"C01", "C02"}, false, dunPdf, pdf, &letters), 0);
    EXPECT_EQ(letters, 2);
    EXPECT_TRUE(ui::shownMessages().isEmpty()) << ui::shownMessages().value(0).text.toStdString();
    const QStringList pages = test::pdfText(pdf).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), 2);
    for (const QString& page : pages) EXPECT_EQ(page.count(company), 1) << page.toStdString();
    // A sender other than the company: the company's line stays over it.
    s.unitName = QStringLiteral("销售分部");
    SaveLetterSettings(*sys, s);
    ASSERT_EQ(PrintUnitLetters(*sys, ctl, unitCond(0, QStringLiteral("8801"), QStringLiteral("C01")), defaults(), {"C01"}, false, dunPdf, pdf), 0);
    const QString one = test::pdfText(pdf);
    EXPECT_EQ(one.count(company), 1);
    EXPECT_TRUE(one.contains(QStringLiteral("销售分部")));
    bookPrintEnv().getPrintTemplate = nullptr;
}

// A supplier statement: its own settings and the supplier's entries.
TEST_F(DunningEnv, SupplierStatementPrintedToPdf)
{
    line({"8803", "V01", QDate(2026, 2, 10), 0, 5600, {}, {}, QStringLiteral("采购材料")});
    line({"8803", "V01", QDate(2026, 3, 10), 600, 0, {}, {}, QStringLiteral("支付货款")});
    settings(1);
    const DunLetter l = LoadDunLetter(*sys, unitCond(1, QStringLiteral("8803"), QStringLiteral("V01")), defaults());
    EXPECT_EQ(rowOf(l.rows, DunRowKind::Balance)->cells[dcCredit], QStringLiteral("5,000.00"));
    print::RTPrn ctl;
    int letters = 0;
    const QString pdf = tmp.filePath(QStringLiteral("statement.pdf"));
    ASSERT_EQ(PrintUnitLetters(*sys, ctl, unitCond(1, QStringLiteral("8803"), QStringLiteral("V01")), defaults(), {"V01"}, false,
                               dunPdf, pdf, &letters),
              0);
    EXPECT_EQ(letters, 1);
    const QString text = test::pdfText(pdf);
    for (const char* t : {"往来对账函", "供应商名称：丁公司", "地址：北京市", "采购材料", "5,600.00", "支付货款", "600.00", "5,000.00", "31-60天"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(t))) << t << "\n" << text.toStdString();
}

// The list print of other objects: title, account, object, unit columns and totals.
TEST_F(DunningEnv, GroupedLetterListPrintedToPdf)
{
    line({"8801", "C01", QDate(2026, 3, 1), 100, 0, {}, QStringLiteral("D1")});
    line({"8801", "C02", QDate(2026, 3, 1), 50, 0, {}, QStringLiteral("D2")});
    DunCond c = unitCond(0, QStringLiteral("8801"), {});
    c.object = DunObject::Dept;
    const DunLetter l = LoadDunLetter(*sys, c, defaults());
    print::RTPrn ctl;
    const QString pdf = tmp.filePath(QStringLiteral("list.pdf"));
    ASSERT_EQ(PrintDunGrid(*sys, ctl, l, 0, {QStringLiteral("往来8801"), QStringLiteral("部门："), QStringLiteral("全部"),
                                           QStringLiteral("2026-03-31")},
                           false, dunPdf, pdf),
              0);
    const QString text = test::pdfText(pdf);
    for (const char* t : {"客户催款单", "科目：往来8801", "部门：全部", "截止日期：2026-03-31", "甲公司", "乙公司", "一部", "二部", "总计", "150.00"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(t))) << t << "\n" << text.toStdString();
}

// The personal letter: lines of one person with digest tails, cleared lines by choice, the
// balance on its side, the title by the account's side; the dunning text kept in one row.
TEST_F(DunningEnv, PersonalLetterRowsTitleAndText)
{
    line({"8804", "P1", QDate(2026, 1, 5), 1000, 0, {}, QStringLiteral("D1"), QStringLiteral("借款")});
    line({"8804", "P1", QDate(2026, 2, 5), 0, 1200, 14, QStringLiteral("D1"), QStringLiteral("还款")});
    line({"8804", "P1", QDate(2026, 4, 5), 50, 0, {}, QStringLiteral("D1")});
    line({"8804", "P2", QDate(2026, 1, 5), 70, 0, {}, QStringLiteral("D1")});
    c->Execute(QStringLiteral("UPDATE GL_accvouch SET csettle = '201', dt_date = ? WHERE cdigest = '借款'"), {QDate(2004, 3, 5)});
    GrDunCond g;
    g.account = QStringLiteral("8804");
    g.dept = QStringLiteral("D1");
    g.person = QStringLiteral("P1");
    g.cutoff = QDate(2026, 3, 31);
    GrDunLetter l = LoadGrDunLetter(*sys, g);
    EXPECT_EQ(l.title, QStringLiteral("个人往来催款单"));
    ASSERT_EQ(l.rows.size(), 4u);
    EXPECT_EQ(l.rows[0].cells[gcDigest], QStringLiteral("借款_201_2004.03.05"));
    EXPECT_EQ(l.rows[1].cells[gcClear], QStringLiteral("Y"));
    EXPECT_EQ(l.rows[2].cells[gcDigest], QStringLiteral("合计"));
    EXPECT_EQ(l.rows[3].cells[gcDigest], QStringLiteral("余额"));
    EXPECT_EQ(l.rows[3].cells[gcDebit], QString());
    EXPECT_EQ(l.rows[3].cells[gcCredit], QStringLiteral("200.00"));
    g.includeCleared = false;
    EXPECT_EQ(LoadGrDunLetter(*sys, g).rows.size(), 3u);
    g.cutoff = QDate();
    g.includeCleared = true;
    EXPECT_EQ(LoadGrDunLetter(*sys, g).rows.size(), 5u);
    g.person = QStringLiteral("P3");
    EXPECT_TRUE(LoadGrDunLetter(*sys, g).rows.empty());
    g.account = QStringLiteral("8805");
    EXPECT_EQ(LoadGrDunLetter(*sys, g).title, QStringLiteral("个人往来对账单"));
    EXPECT_EQ(GrDunPersons(*sys, QStringLiteral("8804"), QStringLiteral("D1")), (QStringList{"P1", "P2"}));

    WriteDunningText(*c, QStringLiteral("请于月底前还款 O'Neil"));
    WriteDunningText(*c, QStringLiteral(" 请于月底前还款 O'Neil "));
    EXPECT_EQ(ReadDunningText(*c), QStringLiteral("请于月底前还款 O'Neil"));
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT count(*) FROM GL_btext")).toInt(), 1);
    WriteDunningText(*c, QStringLiteral("  "));
    EXPECT_EQ(ReadDunningText(*c), QString());
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT count(*) FROM GL_btext")).toInt(), 0);
}

// Every person of the department printed to PDF, the head carrying the dunning text with its
// apostrophe; a person of another department is not printed.
TEST_F(DunningEnv, PersonalLettersOfADepartmentToPdf)
{
    line({"8804", "P1", QDate(2026, 1, 5), 1000, 0, {}, QStringLiteral("D1"), QStringLiteral("差旅借款")});
    line({"8804", "P2", QDate(2026, 2, 5), 321, 0, {}, QStringLiteral("D1"), QStringLiteral("备用金")});
    line({"8804", "P3", QDate(2026, 2, 5), 999, 0, {}, QStringLiteral("D2")});
    WriteDunningText(*c, QStringLiteral("请尽快报账 O'Neil"));
    GrDunCond g;
    g.account = QStringLiteral("8804");
    g.dept = QStringLiteral("D1");
    g.person = QStringLiteral("P1");
    g.cutoff = QDate(2026, 3, 31);
    print::RTPrn ctl;
    int letters = 0;
    const QString pdf = tmp.filePath(QStringLiteral("persons.pdf"));
    ASSERT_EQ(PrintGrDunLetters(*sys, ctl, g, {QStringLiteral("8804 往来8804"), QStringLiteral("一部"), QStringLiteral("2026.03.31")},
                                true, false, dunPdf, pdf, &letters),
              0);
    EXPECT_EQ(letters, 2);
    const QStringList pages = test::pdfText(pdf).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), 2);
    for (const char* t : {"个人往来催款单", "科目：往来8804(8804)", "部门：一部", "个人：张三", "截止日期：2026.03.31", "函证信息：请尽快报账 O'Neil",
                          "差旅借款", "1,000.00", "合计", "余额"})
        EXPECT_TRUE(pages[0].contains(QString::fromUtf8(t))) << t << "\n" << pages[0].toStdString();
    EXPECT_TRUE(pages[1].contains(QStringLiteral("个人：李四")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("321.00")));
    EXPECT_FALSE(pages[0].contains(QStringLiteral("999.00")) || pages[1].contains(QStringLiteral("999.00")));
}

// The personal letter's output: amounts headed by their side alone without a currency, split
// into foreign and local amounts with one; the head band's texts before the captions.
TEST_F(DunningEnv, PersonalLetterOutputColumns)
{
    line({"8804", "P1", QDate(2026, 1, 5), 1000, 0, {}, QStringLiteral("D1"), QStringLiteral("差旅借款")});
    GrDunCond g;
    g.account = QStringLiteral("8804");
    g.dept = QStringLiteral("D1");
    g.person = QStringLiteral("P1");
    g.cutoff = QDate(2026, 3, 31);
    const GrDunHead head{QStringLiteral("8804 往来8804"), QStringLiteral("一部"), QStringLiteral("2026.03.31")};
    const struct {
        bool foreign;
        QStringList captions;
    } cases[] = {{false, {"日期", "凭证号数", "摘要", "借方", "贷方", "两清"}},
                 {true, {"日期", "凭证号数", "摘要", "借方外币", "借方金额", "贷方外币", "贷方金额", "两清"}}};
    for (const auto& k : cases) {
        print::RTPrn ctl;
        const QString csv = tmp.filePath(QStringLiteral("letter%1.csv").arg(k.foreign));
        ASSERT_EQ(PrintGrDunLetters(*sys, ctl, g, head, false, k.foreign, dunExport, csv), 0) << k.foreign;
        QFile f(csv);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        const QString captions = k.captions.join(QLatin1Char(','));
        EXPECT_TRUE(text.contains(QStringLiteral("个人：张三"))) << text.toStdString();
        EXPECT_TRUE(text.contains(captions)) << k.foreign << "\n" << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("差旅借款"))) << text.toStdString();
    }
}

// Two stations save the personal letter's text, or the settings of the unit letter, at one
// moment: the text stays one row, the later save's; of two settings saves over the row both read,
// the first is written and the second refused, the row left as the first wrote it.
TEST_F(DunningEnv, TwoStationsSavingTheLetterTextOrTheLetterSettings)
{
    WriteDunningText(*c, QStringLiteral("旧的函证信息"));
    auto text = [](const char* t) {
        return [t](DbConnectionPtr conn, const std::function<void()>& readDone) {
            readDone();
            WriteDunningText(*conn, QString::fromUtf8(t));
            return QString();
        };
    };
    test::RaceResult r = test::raceSaves(db, QStringLiteral("UPDATE GL_btext SET ctext = ctext"), {}, text("甲"), text("乙"));
    EXPECT_EQ(std::pair(r.a, r.b), std::pair(QString(), QString()));
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT count(*) FROM GL_btext")).toInt(), 1);
    const QString kept = ReadDunningText(*c);
    EXPECT_TRUE(kept == QStringLiteral("甲") || kept == QStringLiteral("乙")) << kept.toStdString();

    CVPrintSettings first;
    ASSERT_TRUE(LoadLetterSettings(*sys, 0, first, true));
    auto settings = [](const char* unit) {
        return [unit](DbConnectionPtr conn, const std::function<void()>& readDone) {
            auto station = std::make_shared<SysObject>();
            station->Init(conn, {}, QStringLiteral("001"), 2026, QStringLiteral("demo"), QDate(2026, 3, 31));
            CVPrintSettings loaded;
            LoadLetterSettings(*station, 0, loaded, false);
            readDone();
            CVPrintSettings s = loaded;
            s.unitName = QString::fromUtf8(unit);
            return SaveLetterSettings(*station, s, &loaded);
        };
    };
    r = test::raceSaves(db, QStringLiteral("UPDATE GL_CVPrintInfSet SET CUnitName = CUnitName WHERE iType = 0"), {}, settings("甲单位"),
                        settings("乙单位"));
    EXPECT_TRUE(r.oneSavedOtherRefused(QStringLiteral("催款单设置已被其他站点修改，请重新打开后再试！"))) << r.a.toStdString() << " / " << r.b.toStdString();
    CVPrintSettings back;
    ASSERT_TRUE(LoadLetterSettings(*sys, 0, back, false));
    EXPECT_EQ(back.unitName, QString::fromUtf8(r.aSaved() ? "甲单位" : "乙单位"));
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT count(*) FROM GL_CVPrintInfSet WHERE iType = 0")).toInt(), 1);
    // A stale dialog is refused as well; one that read the row as it stands saves.
    CVPrintSettings stale = first;
    stale.billName = QStringLiteral("催收单");
    EXPECT_EQ(SaveLetterSettings(*sys, stale, &first), QStringLiteral("催款单设置已被其他站点修改，请重新打开后再试！"));
    stale.unitName = back.unitName;
    EXPECT_EQ(SaveLetterSettings(*sys, stale, &back), QString());
    ASSERT_TRUE(LoadLetterSettings(*sys, 0, back, false));
    EXPECT_EQ(back.billName, QStringLiteral("催收单"));
}

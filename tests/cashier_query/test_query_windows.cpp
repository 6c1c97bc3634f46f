// The query windows as a user sees them: the tick query's grids with marks and totals, filter
// and find, the detailed statement's split grid, the long-outstanding audit printed to PDF,
// the write-off dialog's questions, and the calendar and calculator keys of the cheque register.
#include "../cashier_bank/BankFixture.h"

#include "PdfText.h"
#include "ProgFolder.h"
#include "Typing.h"
#include "WindowShot.h"

#include "cashier/cheque/frmZpdjNew.h"
#include "cashier/query/QueryWindows.h"
#include "common/core/Globals.h"
#include "glshared/BookPrint.h"
#include "platform/ui/MsgBox.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QRegularExpression>
#include <QSettings>
#include <QSpinBox>
#include <QTabBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace gl;
using namespace gl::cashier;
using namespace gl::test;

namespace {

struct Session {
    QTemporaryDir tmp;
    explicit Session(BankEnv& e)
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, tmp.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, tmp.path());
        gLoginObj = e.lo;
        gSysObj = std::shared_ptr<SysObject>(&e.sys, [](SysObject*) {});
        BookPrintEnv& p = bookPrintEnv();
        p = BookPrintEnv{};
        p.progPath = progFolder();
        p.prnTempBase = tmp.filePath(QStringLiteral("print.db"));
    }
    ~Session()
    {
        ui::clearMessageScript();
        gSysObj.reset();
        gLoginObj.reset();
    }
};

QStringList rowText(QTableWidget* g, int r)
{
    QStringList out;
    for (int c = 0; c < g->columnCount(); ++c) out << (g->item(r, c) ? g->item(r, c)->text() : QString());
    return out;
}

int shownRows(QTableWidget* g)
{
    int n = 0;
    for (int r = 0; r < g->rowCount(); ++r) n += g->isRowHidden(r) ? 0 : 1;
    return n;
}

void shoot(QWidget* w, const char* name) { shootWindow(w, name, "GL_BANK_SHOTS"); }

// The shown list printed to a PDF file of the session's folder, as text.
QString printed(BankListWindow& w, Session& s, const char* name)
{
    const QString pdf = s.tmp.filePath(QString::fromLatin1(name));
    EXPECT_EQ(w.PrintList(4, pdf), 0);
    return pdfText(pdf);
}

void lines(BankEnv& e)
{
    SaveQyQcYe(*e.c, QStringLiteral("1002"), Y(800));
    SaveYhQcYe(*e.c, QStringLiteral("1002"), Y(800));
    e.qy(e.d(3, 3), Y(100), {}, "202", "ZP1");
    e.yh(e.d(3, 5), false, Y(100), "202", "ZP1");
    e.qy(e.d(3, 14), Y(1035), {}, "3");
    e.qy(e.d(3, 16), {}, Y(60), "3", "C9");
    e.yh(e.d(3, 20), false, Y(20));
    e.yh(e.d(3, 21), true, Y(300), "3", "B1");
    MatchRules rules;
    rules.cutoff = e.d(3, 31);
    autoMatch(e.sys, e.acc(), {e.d(3, 1), e.d(3, 31)}, rules);
}

} // namespace

TEST(BankQueryWindows, TickQueryRowsTotalsFilterAndFind)
{
    BankEnv e;
    Session s(e);
    lines(e);
    frmYHDZCXNew w(e.sys, QStringLiteral("1002"), AllLines);
    QTableWidget* yh = w.MSGrid1;
    QTableWidget* qy = w.MSGrid2;
    ASSERT_EQ(yh->rowCount(), 4);
    EXPECT_EQ(rowText(yh, 0), (QStringList{"2026.03.05", "202", "ZP1", "", "100.00", "○"}));
    EXPECT_EQ(rowText(yh, 2), (QStringList{"2026.03.21", "3", "B1", "300.00", "", ""}));
    EXPECT_EQ(rowText(yh, 3), (QStringList{"合计", "", "", "300.00", "120.00", ""}));
    EXPECT_EQ(yh->item(0, 0)->background().color(), glMarkColor);
    EXPECT_EQ(yh->item(3, 0)->background().color(), glGrayColor);
    ASSERT_EQ(qy->rowCount(), 4);
    EXPECT_EQ(rowText(qy, 1), (QStringList{"2026.03.14", "", "3", "", "1,035.00", "", "", "记-2", "摘要"}));
    EXPECT_EQ(rowText(qy, 3), (QStringList{"合计", "", "", "", "1,135.00", "60.00", "", "", ""}));

    // Filter on the journal tab: credit side only, then with an amount; lifting keeps the terms.
    w.TabS1->setCurrentIndex(1);
    EXPECT_EQ(w.Label1->text(), QStringLiteral("单位日记账"));
    RowConditions c;
    c.side = 2;
    w.FilterRows(c);
    EXPECT_EQ(shownRows(qy), 2); // the credit line and the total row
    c.side = 0;
    c.amount = QStringLiteral("1035");
    w.FilterRows(c);
    EXPECT_EQ(shownRows(qy), 1);
    EXPECT_FALSE(qy->isRowHidden(1));
    c.active = false;
    w.FilterRows(c);
    EXPECT_EQ(shownRows(qy), 4);
    // Find asks for the amount or more: 200 lands on the 1,035.00 line; nothing matches 5,000.
    RowConditions f;
    f.amount = QStringLiteral("200");
    EXPECT_TRUE(w.FindRow(f));
    EXPECT_EQ(qy->currentRow(), 1);
    ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbOK); });
    ui::clearShownMessages();
    f.amount = QStringLiteral("5,000");
    EXPECT_FALSE(w.FindRow(f));
    ASSERT_EQ(ui::shownMessages().size(), 1);
    EXPECT_EQ(ui::shownMessages().first().text, QStringLiteral("没有符合条件的数据"));

    // Only unticked lines.
    w.Smode = OpenLines;
    w.LoadData(QStringLiteral("1002"));
    EXPECT_EQ(yh->rowCount(), 3);
    EXPECT_EQ(qy->rowCount(), 3);
    w.TabS1->setCurrentIndex(0);
    shoot(&w, "tick_query.png");

    // The statement tab to PDF: title, account and rows read back.
    const QString text = printed(w, s, "tick.pdf");
    EXPECT_TRUE(text.contains(QStringLiteral("银行对账单(勾对)"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("工行存款(1002)")));
    EXPECT_TRUE(text.contains(QStringLiteral("300.00")));
}

// Choosing in the account list an account without lines: both tabs show one empty row and
// no total; back on the account with lines its rows and totals return.
TEST(BankQueryWindows, TickQueryOfAnAccountWithoutLinesShowsOneEmptyRow)
{
    BankEnv e;
    Session s(e);
    lines(e);
    frmYHDZCXNew w(e.sys, QStringLiteral("1002"), AllLines);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const int other = w.Combo1->findData(QStringLiteral("1003"));
    ASSERT_GE(other, 0);
    auto choose = [&w](int i) {
        w.Combo1->setFocus();
        while (w.Combo1->currentIndex() > i) QTest::keyClick(w.Combo1, Qt::Key_Up);
        while (w.Combo1->currentIndex() < i) QTest::keyClick(w.Combo1, Qt::Key_Down);
    };
    choose(other);
    ASSERT_EQ(w.CurYHKM, QStringLiteral("1003"));
    for (QTableWidget* g : {w.MSGrid1, w.MSGrid2}) {
        ASSERT_EQ(g->rowCount(), 1) << g->objectName().toStdString();
        EXPECT_EQ(rowText(g, 0).join(QString()), QString()) << g->objectName().toStdString();
        EXPECT_FALSE(g->isRowHidden(0));
    }
    choose(w.Combo1->findData(QStringLiteral("1002")));
    ASSERT_EQ(w.MSGrid1->rowCount(), 4);
    EXPECT_EQ(rowText(w.MSGrid1, 3).first(), QStringLiteral("合计"));
}

TEST(BankQueryWindows, DetailedStatementListsTheItemsUnderTheFigures)
{
    BankEnv e;
    Session s(e);
    lines(e);
    const AdjustRow fig = adjustRow(e.sys, QStringLiteral("1002"));
    frmYHDZCXNew1 w(e.sys, fig);
    QTableWidget* g = w.KvgridSP1;
    // Open up to the cut-off: one journal debit (1,035.00) and one credit (60.00); on the
    // statement one line received (credit side, 20.00) and one paid (300.00): one row each.
    ASSERT_EQ(g->rowCount(), 1 + 5);
    EXPECT_EQ(g->item(0, 0)->text(), QStringLiteral("企业账面存款余额:") + fig.bq.toString(2, true));
    EXPECT_EQ(g->item(1, 0)->text(), QStringLiteral("加：银行已收企业未收"));
    EXPECT_EQ(rowText(g, 3), (QStringList{"2026.03.20", "", "20.00", "2026.03.21", "B1", "300.00", "", "2026.03.14", "摘要", "1,035.00",
                                         "2026.03.16", "摘要", "60.00"}));
    EXPECT_EQ(g->item(4, 2)->text(), fig.bankReceived().toString(2, true));
    EXPECT_EQ(g->item(4, 9)->text(), QStringLiteral("1,035.00"));
    EXPECT_EQ(g->item(5, 5)->text(), fig.tq.toString(2, true));
    EXPECT_EQ(g->item(5, 12)->text(), fig.ty.toString(2, true));
    EXPECT_EQ(fig.tq, fig.ty);
    shoot(&w, "detail_statement.png");
    const QString text = printed(w, s, "detail.pdf");
    EXPECT_TRUE(text.contains(QStringLiteral("余额调节表(明细)"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("2026.03.31")));
}

// On paper the split grid keeps its heads: the balances and the four list headings each over
// their columns, every column on the one page, no gap column.
TEST(BankQueryWindows, DetailedStatementPrintsItsMergedHeadsAndEveryColumnOnThePage)
{
    BankEnv e;
    Session s(e);
    lines(e);
    SaveQyQcYe(*e.c, QStringLiteral("1002"), Y(1234567.89));
    const AdjustRow fig = adjustRow(e.sys, QStringLiteral("1002"));
    frmYHDZCXNew1 w(e.sys, fig);
    const QString pdf = s.tmp.filePath(QStringLiteral("detail.pdf"));
    ASSERT_EQ(w.PrintList(4, pdf), 0);
    const QString info = programOutput(QStringLiteral("pdfinfo"), {pdf});
    EXPECT_TRUE(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")).match(info).hasMatch()) << info.toStdString();
    const QString text = pdfText(pdf);
    for (const QString& head : {QStringLiteral("企业账面存款余额:") + fig.bq.toString(2, true), QStringLiteral("银行账面存款余额:") + fig.by.toString(2, true),
                                QStringLiteral("加：银行已收企业未收"), QStringLiteral("减：银行已付企业未付"), QStringLiteral("加：企业已收银行未收"),
                                QStringLiteral("减：企业已付银行未付")})
        EXPECT_TRUE(text.contains(head)) << head.toStdString() << "\n" << text.toStdString();
    // Each heading is one text over its three columns: it stands on one line with the other
    // three, and the column heads under it.
    const QStringList textLines = text.split(QLatin1Char('\n'));
    int headLine = -1;
    for (int i = 0; i < textLines.size(); ++i)
        if (textLines[i].contains(QStringLiteral("加：银行已收企业未收"))) headLine = i;
    ASSERT_GE(headLine, 0);
    EXPECT_TRUE(textLines[headLine].contains(QStringLiteral("减：企业已付银行未付"))) << textLines[headLine].toStdString();
    ASSERT_LT(headLine + 1, textLines.size());
    EXPECT_EQ(textLines[headLine + 1].count(QStringLiteral("日期")), 4) << textLines[headLine + 1].toStdString();
    EXPECT_TRUE(text.contains(fig.ty.toString(2, true)));
    EXPECT_TRUE(text.contains(QStringLiteral("60.00")));
}

TEST(BankQueryWindows, DetailedStatementShowsBothHalvesWithoutScrolling)
{
    BankEnv e;
    Session s(e);
    lines(e);
    SaveQyQcYe(*e.c, QStringLiteral("1002"), Y(1234567.89));
    frmYHDZCXNew1 w(e.sys, adjustRow(e.sys, QStringLiteral("1002")));
    w.show();
    QApplication::processEvents();
    QTableWidget* g = w.KvgridSP1;
    // The balance above each half stands over six columns and must not widen the date column
    // it starts in: every date column is as wide as the others, and the adjusted bank balance
    // in the last column is on show beside the company half.
    EXPECT_EQ(g->columnWidth(0), g->columnWidth(3));
    EXPECT_EQ(g->columnWidth(7), g->columnWidth(10));
    EXPECT_EQ(g->horizontalScrollBar()->maximum(), 0);
    const int right = g->columnViewportPosition(12) + g->columnWidth(12);
    EXPECT_LE(right, g->viewport()->width());
}

TEST(BankQueryWindows, LongOutstandingAuditFilterAndPdf)
{
    BankEnv e;
    Session s(e);
    lines(e);
    frmYHCQWDNew w(e.sys);
    w.LoadData(e.d(3, 31), 12);
    EXPECT_EQ(w.Label2->text(), QStringLiteral("截止日期：2026.03.31"));
    EXPECT_EQ(w.Label3->text(), QStringLiteral("至截止日期未达天数超过 12 天"));
    // On or before 19 March: the journal's two open lines; no statement line is that old.
    EXPECT_EQ(w.MSGrid1->rowCount(), 0);
    ASSERT_EQ(w.MSGrid2->rowCount(), 2);
    // Amounts without thousands separators.
    EXPECT_EQ(rowText(w.MSGrid2, 0), (QStringList{"1002", "工行存款", "2026.03.14", "", "3", "", "借", "1035.00", "记-2", "摘要"}));
    w.LoadData({}, 0);
    ASSERT_EQ(w.MSGrid1->rowCount(), 2);
    EXPECT_EQ(rowText(w.MSGrid1, 1), (QStringList{"1002", "工行存款", "2026.03.21", "3", "B1", "借", "300.00"}));
    RowConditions c;
    c.side = 2;
    w.FilterRows(c);
    EXPECT_EQ(shownRows(w.MSGrid1), 1);
    EXPECT_TRUE(w.MSGrid1->isRowHidden(1));
    shoot(&w, "audit.png");
    // Printed after the filter: the hidden row stays off the paper.
    const QString text = printed(w, s, "audit.pdf");
    EXPECT_TRUE(text.contains(QStringLiteral("银行对账单(未达)"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("20.00")));
    EXPECT_FALSE(text.contains(QStringLiteral("300.00")));

    // New conditions start from the login date, not the computer's.
    QString offered;
    QTimer::singleShot(0, [&offered] {
        if (auto* d = qobject_cast<frmYHCQWDTJ*>(QApplication::activeModalWidget())) {
            offered = d->Text1->text();
            d->reject();
        }
    });
    w.ReQuery();
    EXPECT_EQ(offered, QStringLiteral("2026.03.15"));
}

// The conditions typed with full-width digits, as a Chinese input method gives them.
TEST(BankQueryWindows, AuditConditionsReadFullWidthDigits)
{
    BankEnv e;
    Session s(e);
    frmYHCQWDTJ d(e.d(3, 15));
    d.show();
    QApplication::setActiveWindow(&d);
    d.Text1->setFocus();
    d.Text1->selectAll();
    typeText(d.Text1, QStringLiteral("２０２６.０３.３１"));
    auto* days = d.Text2->findChild<QLineEdit*>();
    ASSERT_NE(days, nullptr);
    days->setFocus();
    days->selectAll();
    typeText(days, QStringLiteral("２１"));
    ui::clearShownMessages();
    d.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    EXPECT_TRUE(ui::shownMessages().isEmpty()) << ui::shownMessages().value(0).text.toStdString();
    EXPECT_EQ(d.result(), int(QDialog::Accepted));
    EXPECT_EQ(d.cutoff(), QDate(2026, 3, 31));
    EXPECT_EQ(d.days(), 21);
}

TEST(BankQueryWindows, WriteOffDialogAsksAndReports)
{
    BankEnv e;
    Session s(e);
    lines(e);
    frmYHZHXNew dlg(e.sys);
    ASSERT_GE(dlg.Combo1->count(), 1);
    EXPECT_EQ(dlg.Combo1->currentText(), QStringLiteral("工行存款(1002)"));
    shoot(&dlg, "write_off.png");
    QList<int> answers{ui::vbNo};
    ui::setMessageScript([&answers](const ui::ShownMessage&) { return answers.isEmpty() ? int(ui::vbOK) : answers.takeFirst(); });
    ui::clearShownMessages();
    auto offCount = [&] { return e.c->scalar(QStringLiteral("SELECT count(*) FROM RP_bankrecp WHERE bdelete = 1")).toInt(); };
    // No to the question: nothing written.
    dlg.Command2->click();
    EXPECT_EQ(offCount(), 0);
    answers = {ui::vbYes, ui::vbOK};
    dlg.Command2->click();
    EXPECT_EQ(offCount(), 1);
    EXPECT_EQ(ui::shownMessages().last().text, QStringLiteral("银行账核销完毕!"));
    // Alt+U asks twice; the second question names the account.
    answers = {ui::vbYes, ui::vbYes};
    ui::clearShownMessages();
    dlg.Reverse();
    ASSERT_EQ(ui::shownMessages().size(), 2);
    EXPECT_TRUE(ui::shownMessages().at(1).text.contains(QStringLiteral("科目编码：1002")));
    EXPECT_EQ(offCount(), 0);
    // Out of balance: refused with the message.
    SaveYhQcYe(*e.c, QStringLiteral("1002"), Y(801));
    ui::clearShownMessages();
    dlg.Command2->click();
    ASSERT_EQ(ui::shownMessages().size(), 1);
    EXPECT_EQ(ui::shownMessages().first().text, QStringLiteral("不平衡，不能核销"));
    EXPECT_EQ(offCount(), 0);
}

// Alt+U asks for the reversal also with Shift or Ctrl held; a plain U does nothing.
TEST(BankQueryWindows, WriteOffReversalKeyWithShiftOrCtrl)
{
    BankEnv e;
    Session s(e);
    lines(e);
    frmYHZHXNew dlg(e.sys);
    dlg.show();
    dlg.activateWindow();
    QApplication::setActiveWindow(&dlg);
    dlg.Combo1->setFocus();
    ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbNo); });
    for (const Qt::KeyboardModifiers mods : {Qt::KeyboardModifiers(Qt::AltModifier), Qt::AltModifier | Qt::ShiftModifier, Qt::AltModifier | Qt::ControlModifier,
                                             Qt::AltModifier | Qt::ControlModifier | Qt::ShiftModifier}) {
        ui::clearShownMessages();
        QTest::keyClick(dlg.Combo1, Qt::Key_U, mods);
        ASSERT_EQ(ui::shownMessages().size(), 1) << int(mods);
        EXPECT_EQ(ui::shownMessages().first().text, QStringLiteral("您是否确实要进行反核销?"));
    }
    ui::clearShownMessages();
    QTest::keyClick(dlg.Combo1, Qt::Key_U, Qt::ShiftModifier);
    EXPECT_TRUE(ui::shownMessages().isEmpty());
    dlg.hide();
}

TEST(ChequeRegisterKeys, F7ShowsTheAccountingCalendarAndF9TheCalculator)
{
    BankEnv e;
    Session s(e);
    e.qy(e.d(3, 3), Y(12345.6), {}, nullptr, nullptr, "1002", 0, 0);
    frmZpdjNew w(gSysObj);
    w.LoadData(QStringLiteral("1002"));
    w.show();
    // The account's balance is shown with thousands separators.
    EXPECT_TRUE(w.Label15->text().endsWith(QStringLiteral(" 12,345.60"))) << w.Label15->text().toStdString();
    for (const auto& [key, name] : {std::pair{Qt::Key_F7, QStringLiteral("frmKJYL")}, std::pair{Qt::Key_F9, QStringLiteral("CalculatorPopup")}}) {
        QString shown;
        QTimer::singleShot(0, [&shown] {
            if (QWidget* m = QApplication::activeModalWidget()) {
                shown = m->objectName();
                m->close();
            }
        });
        QTest::keyClick(w.MsGrid1, key);
        EXPECT_EQ(shown, name);
    }
}

// The account dialog of the cheque register speaks the program's language.
TEST(ChequeRegisterKeys, AccountDialogButtonsAreChinese)
{
    BankEnv e;
    Session s(e);
    QStringList buttons;
    QTimer::singleShot(0, [&buttons] {
        QWidget* m = QApplication::activeModalWidget();
        if (!m || m->objectName() != QLatin1String("frmZpdjAccount")) return;
        for (QPushButton* b : m->findChildren<QPushButton*>()) buttons << b->text().remove(QLatin1Char('&'));
        QTest::keyClick(m, Qt::Key_Escape);
    });
    openChequeRegister(nullptr);
    buttons.sort();
    EXPECT_EQ(buttons, (QStringList{QStringLiteral("取消"), QStringLiteral("确定")}));
    EXPECT_EQ(openChequeRegisterWindow(), nullptr); // Esc: nothing opened
}

// The cheque register takes its accounts as every other bank function does: the last-grade
// accounts kept for reconciliation, not every bank account of the chart. Without one it asks
// for one first, in the words of the other bank functions, and opens nothing.
TEST(ChequeRegisterKeys, OffersTheReconciledBankAccountsAndWithoutOneAsksForOneFirst)
{
    BankEnv e;
    Session s(e);
    // A bank account of the chart that is not reconciled is not offered.
    e.c->Execute(QStringLiteral("UPDATE code SET bbank = 1, be = 0 WHERE ccode = '1001'"));
    const QStringList wanted = [&e] {
        QStringList out;
        for (auto rs = e.c->OpenRecordset(QStringLiteral("SELECT ccode FROM code WHERE be = 1 AND bend = 1 ORDER BY ccode")); !rs.Eof();
             rs.MoveNext())
            out << rs.str(QStringLiteral("ccode")).trimmed();
        return out;
    }();
    ASSERT_FALSE(wanted.isEmpty());
    QStringList offered;
    QTimer::singleShot(0, [&offered] {
        QWidget* m = QApplication::activeModalWidget();
        if (!m || m->objectName() != QLatin1String("frmZpdjAccount")) return;
        if (auto* combo = m->findChild<QComboBox*>())
            for (int i = 0; i < combo->count(); ++i) offered << combo->itemText(i).section(QLatin1Char(' '), 0, 0);
        QTest::keyClick(m, Qt::Key_Escape);
    });
    openChequeRegister(nullptr);
    EXPECT_EQ(offered, wanted);

    e.c->Execute(QStringLiteral("UPDATE code SET be = 0"));
    ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbOK); });
    ui::clearShownMessages();
    openChequeRegister(nullptr);
    ASSERT_EQ(ui::shownMessages().size(), 1);
    EXPECT_EQ(ui::shownMessages().first().text, QStringLiteral("请先设定银行科目"));
    EXPECT_EQ(openChequeRegisterWindow(), nullptr);
}

// The dunning windows offscreen, driven through their named controls: conditions, letter
// window, settings dialog, personal dialog and window, launchers with their tasks.
#include "ModalOfKey.h"
#include "DunningFixture.h"
#include "PdfText.h"
#include "WindowShot.h"
#include "books/aging/frmSetRange.h"
#include "books/dunning/DunPrint.h"
#include "books/dunning/DunWindows.h"
#include "books/frame/BookGrid.h"
#include "platform/suite/ReferDialog.h"
#include "ReferPick.h"

#include <QMenu>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QFile>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTextCursor>
#include <QTimer>
#include <QTest>

#include <functional>
#include <tuple>

using namespace gl;
using namespace gl::books::dunning;
using gl::test::DunningEnv;

namespace {

QStringList gridColumn(const QTableWidget* g, int col)
{
    QStringList out;
    for (int r = 2; r < g->rowCount(); ++r) out << (g->item(r, col) ? g->item(r, col)->text() : QString());
    return out;
}

QStringList gridColumn(const books::BookGrid* g, int col)
{
    QStringList out;
    for (const books::BookRow& r : g->bookRows()) out << r.cell(col);
    return out;
}

QString lastMessage()
{
    const auto& m = ui::shownMessages();
    return m.isEmpty() ? QString() : m.last().text;
}

class DunWindowEnv : public DunningEnv {
protected:
    QStringList tasks;
    void SetUp() override
    {
        DunningEnv::SetUp();
        books::bookServices().taskCheck = [this](const QString& id, int op) {
            tasks << id + QLatin1Char(op == -1 ? '+' : '-');
            return true;
        };
        line({"8801", "C01", QDate(2026, 3, 2), 1234.5, 0, {}, QStringLiteral("D1"), QStringLiteral("销售货款")});
        line({"8801", "C01", QDate(2026, 1, 15), 0, 234.5, 2, QStringLiteral("D1"), QStringLiteral("收回货款")});
        line({"8801", "C02", QDate(2025, 11, 20), 888, 0, {}, QStringLiteral("D2")});
        line({"8804", "P1", QDate(2026, 1, 5), 1000, 0, {}, QStringLiteral("D1"), QStringLiteral("差旅借款")});
        line({"8804", "P2", QDate(2026, 2, 5), 321, 0, {}, QStringLiteral("D1"), QStringLiteral("备用金")});
        ui::clearShownMessages();
    }

    // Customers (id "40") or vendors ("41") kept by class, or not.
    void classed(const char* id, bool on)
    {
        c->Execute(QStringLiteral("DELETE FROM AccInformation WHERE cSysID = 'AA' AND cID = ?"), {QString::fromLatin1(id)});
        const QString name = qstrcmp(id, "40") == 0 ? QStringLiteral("bCusClassed") : QStringLiteral("bVenClassed");
        c->Execute(QStringLiteral("INSERT INTO AccInformation (cSysID, cID, cName, cValue) VALUES ('AA', ?, ?, ?)"),
                   {QString::fromLatin1(id), name, on ? QStringLiteral("TRUE") : QStringLiteral("false")});
    }
};

// Fills the condition dialog: the account starting with account, a kind of object (empty keeps
// the dialog's) and the start of its range (empty leaves it blank); then presses 确定.
void confirm(frmYECKD& d, const char* account, const char* kind = "", const char* from = "")
{
    d.cboKM->setCurrentIndex(d.cboKM->findText(QString::fromLatin1(account), Qt::MatchStartsWith));
    if (*kind) d.cboClass->setCurrentIndex(d.cboClass->findText(QString::fromUtf8(kind)));
    if (*from) d.txtRange1->setText(QString::fromLatin1(from));
    d.cmdOK->click();
}

// Fills the condition dialog with a kind of object and its start, with 范围 and its end when to
// is given; then presses 确定.
void confirmObjects(frmYECKD& d, const QString& account, const char* kind, const char* from, const char* to)
{
    d.cboKM->setCurrentIndex(d.cboKM->findText(account, Qt::MatchStartsWith));
    const int k = d.cboClass->findText(QString::fromUtf8(kind));
    ASSERT_GE(k, 0) << kind;
    d.cboClass->setCurrentIndex(k);
    d.cboClass->activated(k);
    d.chkRange->setChecked(to != nullptr);
    d.txtRange1->setText(QString::fromUtf8(from));
    if (to) d.txtRange2->setText(QString::fromUtf8(to));
    d.cmdOK->click();
}

} // namespace

// The conditions: defaults, the dunning intervals listed (written when there were none), and
// the refusals keep the dialog open.
TEST_F(DunWindowEnv, ConditionDialogChecks)
{
    frmYECKD d(sys, 0);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("客户往来催款"));
    EXPECT_TRUE(d.optBillDate->isChecked());
    EXPECT_TRUE(d.optSYWL->isChecked());
    EXPECT_FALSE(d.txtRange2->isEnabled());
    EXPECT_EQ(d.txtLastDate->text(), QStringLiteral("2026-03-31"));
    ASSERT_EQ(d.grdQJ->rowCount(), 6);
    EXPECT_EQ(d.grdQJ->item(0, 1)->text(), QStringLiteral("1-30天"));
    EXPECT_EQ(d.grdQJ->item(4, 2)->text(), QStringLiteral("365"));
    EXPECT_EQ(d.grdQJ->item(5, 2)->text(), QString());
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT count(*) FROM Ap_BillAge WHERE cflag = 'GC'")).toInt(), 6);
    d.cboKM->setCurrentIndex(d.cboKM->findText(QStringLiteral("8802"), Qt::MatchStartsWith));
    EXPECT_EQ(d.cboWB->count(), 2);

    d.txtRange1->setText(QStringLiteral("没有这家"));
    d.cmdOK->click();
    EXPECT_EQ(lastMessage(), QStringLiteral("起始分析对象输入有误！"));
    EXPECT_NE(d.result(), QDialog::Accepted);
    d.chkRange->setChecked(true);
    d.txtRange1->setText(QStringLiteral("C02"));
    d.txtRange2->setText(QStringLiteral("C01"));
    d.cmdOK->click();
    EXPECT_EQ(lastMessage(), QStringLiteral("起始分析对象应小于等于终止分析对象！"));
    d.chkRange->setChecked(false);
    EXPECT_EQ(d.txtRange2->text(), QString());
    d.txtRange1->setText(QStringLiteral("甲公司"));
    d.txtLastDate->setText(QStringLiteral("2027.01.05"));
    d.cmdOK->click();
    EXPECT_EQ(lastMessage(), QStringLiteral("分析的截止日期必须在本年度范围内！"));
    d.txtLastDate->setText(QStringLiteral("２０２６.３.３１"));
    d.cmdOK->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.cond().start, QStringLiteral("C01"));
    EXPECT_EQ(d.cond().scope, DunCond::One);
    EXPECT_EQ(d.cond().cutoff, QDate(2026, 3, 31));

    frmYECKD v(sys, 1);
    EXPECT_EQ(v.windowTitle(), QStringLiteral("供应商往来对账"));
    EXPECT_EQ(v.cboClass->itemText(0), QStringLiteral("供应商"));
    EXPECT_EQ(v.grdQJ->rowCount(), 6);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT count(*) FROM Ap_BillAge WHERE cflag = 'GV'")).toInt(), 6);
}

// The class kind is offered only where the units of the direction are classified; a kept
// choice comes back by its kind.
TEST_F(DunWindowEnv, ClassKindOnlyForClassifiedUnits)
{
    struct Case {
        int cusOrSup;
        bool on;
    };
    for (const Case& k : {Case{0, true}, Case{0, false}, Case{1, true}, Case{1, false}}) {
        SCOPED_TRACE(std::to_string(k.cusOrSup) + std::to_string(k.on));
        classed(k.cusOrSup ? "41" : "40", k.on);
        classed(k.cusOrSup ? "40" : "41", !k.on);
        frmYECKD d(sys, k.cusOrSup);
        EXPECT_EQ(d.cboClass->findText(k.cusOrSup ? QStringLiteral("供应商分类") : QStringLiteral("客户分类")) >= 0, k.on);
        EXPECT_EQ(d.cboClass->count(), k.on ? 8 : 7);
        EXPECT_EQ(d.cboClass->itemText(d.cboClass->count() - 1), QStringLiteral("主管业务员"));
        d.cboClass->setCurrentIndex(d.cboClass->findText(QStringLiteral("部门")));
        frmYECKD again(sys, k.cusOrSup);
        again.setChoices(d.choices());
        EXPECT_EQ(again.objectKind(), DunObject::Dept);
    }
}

// The object boxes have their lookups: cmdRange(0) / cmdRange(1) and F2 in the box list the
// objects of the chosen kind filtered by the box's text; the chosen name goes into the box,
// which gets its trimmed text back when nothing is chosen. The second lookup goes with 范围.
TEST_F(DunWindowEnv, ConditionLooksUpTheObjectsOfTheChosenKind)
{
    classed("40", true);
    ReferPick pick;
    frmYECKD d(sys, 0);
    d.show();
    const QList<RangeLookup> cases{{"客户", 0, false, "乙", "C02", "客户参照", "乙公司"},
                            {"客户分类", 1, true, "", "K2", "客户分类参照", "一般客户"},
                            {"主管部门", 0, true, "", "D2", "部门参照", "二部"},
                            {"主管业务员", 1, false, "", "P3", "职员参照", "王五"},
                            {"客户总公司", 0, true, " 丙 ", "", "客户参照", "丙"}};
    QPushButton* buttons[2] = {d.findChild<QPushButton*>(QStringLiteral("cmdRange(0)")),
                               d.findChild<QPushButton*>(QStringLiteral("cmdRange(1)"))};
    checkRangeLookups(d, d.cboClass, d.chkRange, d.chkInclude, d.txtRange1, d.txtRange2, pick, cases);
    // Unticking 范围 takes the second lookup away again.
    d.chkRange->setChecked(false);
    EXPECT_FALSE(buttons[1]->isEnabled());
}

// Leaving the cut-off date writes a date as yyyy-mm-dd (full-width digits too) and leaves any
// other text as it is.
TEST_F(DunWindowEnv, ConditionWritesTheCutoffDateOnLeave)
{
    frmYECKD dlg(sys, 0);
    dlg.show();
    dlg.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    const std::pair<const char*, const char*> cases[] = {{"2026.5.6", "2026-05-06"}, {"２０２６/１１/２", "2026-11-02"},
                                                         {"2026-13-01", "2026-13-01"}, {"月底", "月底"}};
    for (const auto& [typed, after] : cases) {
        SCOPED_TRACE(typed);
        dlg.txtLastDate->setFocus();
        dlg.txtLastDate->setText(QString::fromUtf8(typed));
        dlg.chkInclude->setFocus();
        EXPECT_EQ(dlg.focusWidget(), dlg.chkInclude);
        EXPECT_EQ(dlg.txtLastDate->text(), QString::fromUtf8(after));
    }
}

// The cut-off date has its calendar: the button and F2 in the date box open it under the box as
// "截止日期"; the day comes back as yyyy-mm-dd and the box has the focus again.
TEST_F(DunWindowEnv, ConditionCalendarOfTheCutoffDate)
{
    frmYECKD d(sys, 0);
    d.show();
    ASSERT_EQ(d.findChild<QPushButton*>(QStringLiteral("cmdCal")), d.cmdCal);
    ASSERT_TRUE(d.cmdCal);
    EXPECT_FALSE(d.cmdCal->icon().isNull());
    auto f2 = [&d] {
        QKeyEvent e(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
        QApplication::sendEvent(d.txtLastDate, &e);
    };
    const std::pair<std::function<void()>, QDate> cases[] = {{[&d] { d.cmdCal->click(); }, QDate(2026, 2, 3)}, {f2, QDate(2026, 3, 14)}};
    for (const auto& [press, day] : cases) {
        d.chkInclude->setFocus();
        QString title;
        bool under = false;
        QTimer::singleShot(0, [&, day = day] {
            auto* pop = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!pop) return;
            title = pop->windowTitle();
            under = pop->pos() == d.txtLastDate->mapToGlobal(QPoint(0, d.txtLastDate->height()));
            if (auto* cal = pop->findChild<QCalendarWidget*>(QStringLiteral("calendar"))) cal->setSelectedDate(day);
            pop->accept();
        });
        press();
        EXPECT_EQ(title, QStringLiteral("截止日期"));
        EXPECT_TRUE(under);
        EXPECT_EQ(d.txtLastDate->text(), day.toString(QStringLiteral("yyyy-MM-dd")));
        EXPECT_EQ(d.focusWidget(), d.txtLastDate);
    }
}

// The letter window shows the dialog's letter, switches object in place, prints the letters of
// every unit to PDF and is photographed.
TEST_F(DunWindowEnv, LetterWindowShowsSwitchesAndPrints)
{
    settings(0);
    frmYECKD d(sys, 0);
    confirm(d, "8801");
    ASSERT_EQ(d.result(), QDialog::Accepted);
    auto* w = new FrmYECKD2(sys, 0, QStringLiteral("GL1604"));
    w->apply(d);
    EXPECT_EQ(w->LabSum->text(), QStringLiteral("客户往来催款单"));
    EXPECT_EQ(w->CombItem1->itemText(0), QStringLiteral("全部"));
    EXPECT_EQ(w->CombItem1->count(), 1 + c->scalar(QStringLiteral("SELECT count(*) FROM customer")).toInt());
    EXPECT_EQ(gridColumn(w->KvgridSP1, dcUnitName).mid(0, 3), (QStringList{"甲公司", "甲公司", "乙公司"}));
    EXPECT_EQ(gridColumn(w->KvgridSP1, dcVoucher).mid(3), (QStringList{"总计", "余额"}));
    EXPECT_EQ(gridColumn(w->KvgridSP1, dcClear)[0], QStringLiteral("○"));
    EXPECT_TRUE(w->KvgridSP1->isColumnHidden(dcDebitFc));
    EXPECT_EQ(w->KvgridSP1->item(0, dcDebit)->text(), QStringLiteral("借方"));
    EXPECT_EQ(w->KvgridSP1->item(1, dcDebit)->text(), QStringLiteral("本币"));

    const int c02 = w->CombItem1->findText(QStringLiteral("C02"), Qt::MatchStartsWith);
    w->CombItem1->setCurrentIndex(c02);
    w->CombItem1->activated(c02);
    EXPECT_EQ(gridColumn(w->KvgridSP1, dcUnitName), (QStringList{"乙公司", "", ""}));
    w->CombItem1->setCurrentIndex(0);
    w->CombItem1->activated(0);
    EXPECT_EQ(gridColumn(w->KvgridSP1, dcUnitName).size(), 5);

    const QString pdf = tmp.filePath(QStringLiteral("window.pdf"));
    EXPECT_EQ(w->printLetter(dunPdf, pdf), 0);
    EXPECT_EQ(w->lastLetters(), 2);
    const QString text = test::pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("客户名称：甲公司")));
    EXPECT_TRUE(text.contains(QStringLiteral("客户名称：乙公司")));
    EXPECT_FALSE(text.contains(QStringLiteral("丙公司")));
    // The output holds both letters, each row naming its unit; its head names no addressee.
    const QString csv = tmp.filePath(QStringLiteral("window.csv"));
    EXPECT_EQ(w->printLetter(dunExport, csv), 0);
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString out = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(out.contains(QStringLiteral("客户名称,"))) << out.toStdString();
    EXPECT_FALSE(out.contains(QStringLiteral("客户名称：")));
    EXPECT_EQ(out.count(QStringLiteral("甲公司")), 2) << out.toStdString();
    EXPECT_EQ(out.count(QStringLiteral("乙公司")), 1) << out.toStdString();
    test::shootWindow(w, "dunning_letter.png", "GL_SHOTS");

    QTest::keyClick(w, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(tasks, QStringList{"GL1604-"});
}

// Unit letters without settings say so; the settings dialog writes them.
TEST_F(DunWindowEnv, SettingsDialogAndMissingSettings)
{
    frmYECKD d(sys, 0);
    confirm(d, "8801", "", "C01");
    FrmYECKD2 w(sys, 0, {});
    w.apply(d);
    EXPECT_EQ(w.printLetter(dunPdf, tmp.filePath(QStringLiteral("x.pdf"))), kDunNoSettings);
    EXPECT_EQ(lastMessage(), QStringLiteral("催款单未设置！"));

    frmCVPrintSet s(sys, 0);
    EXPECT_EQ(s.windowTitle(), QStringLiteral("客户催款单设置"));
    // The first two bank rows are labelled alike, the third carries its number.
    for (int k = 1; k <= 3; ++k) {
        const auto* l = s.findChild<QLabel*>(QStringLiteral("lblAccounts%1").arg(k));
        ASSERT_TRUE(l) << k;
        EXPECT_EQ(l->text(), k == 3 ? QStringLiteral("银行账号3：") : QStringLiteral("银行账号：")) << k;
        EXPECT_EQ(l->buddy(), s.txtAccounts[k - 1]) << k;
    }
    EXPECT_EQ(s.txtBillName->text(), QStringLiteral("催款单"));
    EXPECT_FALSE(s.txtBankName[0]->isEnabled());
    s.txtUnitName->setText(QStringLiteral("演示'公司"));
    s.cmdOK->click();
    EXPECT_EQ(lastMessage(), QStringLiteral("单位名称有非法字符’"));
    s.txtUnitName->setText(QStringLiteral("演示公司"));
    s.chkAddress->setChecked(true);
    s.chkBank[1]->setChecked(true);
    s.txtBankName[1]->setText(QStringLiteral("农业银行"));
    s.txtLetteInf->setPlainText(QStringLiteral("敬请核对"));
    s.cmdOK->click();
    EXPECT_EQ(s.result(), QDialog::Accepted);
    CVPrintSettings back;
    ASSERT_TRUE(LoadLetterSettings(*sys, 0, back, false));
    EXPECT_TRUE(back.bAddress);
    EXPECT_EQ(back.bankName[1], QStringLiteral("农业银行"));
    EXPECT_EQ(back.letteInf, QStringLiteral("敬请核对"));
    frmCVPrintSet again(sys, 0);
    EXPECT_TRUE(again.chkBank[1]->isChecked());
    EXPECT_TRUE(again.txtBankName[1]->isEnabled());

    const QString pdf = tmp.filePath(QStringLiteral("one.pdf"));
    EXPECT_EQ(w.printLetter(dunPdf, pdf), 0);
    EXPECT_EQ(w.lastLetters(), 1);
    EXPECT_TRUE(test::pdfText(pdf).contains(QStringLiteral("农业银行")));

    // A file that cannot be written: the failure is told in words of the letter print's own
    // table, where the control's code 5 has none.
    ui::clearShownMessages();
    EXPECT_EQ(w.printLetter(dunPdf, tmp.filePath(QStringLiteral("no-such-folder/one.pdf"))), 5);
    ASSERT_EQ(ui::shownMessages().size(), 1);
    EXPECT_EQ(ui::shownMessages()[0].text, QStringLiteral("在打印初始化时发生如下错误：未知错误"));
    EXPECT_EQ(ui::shownMessages()[0].title, QStringLiteral("打印信息"));

    // Settings that cannot be read: the print data is not built, and the letter says why.
    c->Execute(QStringLiteral("DROP TABLE GL_CVPrintInfSet"));
    ui::clearShownMessages();
    EXPECT_NE(w.printLetter(dunPdf, tmp.filePath(QStringLiteral("broken.pdf"))), 0);
    ASSERT_EQ(ui::shownMessages().size(), 1);
    EXPECT_TRUE(ui::shownMessages()[0].text.startsWith(QStringLiteral("在生成打印数据时发生如下错误："))) << ui::shownMessages()[0].text.toStdString();
    EXPECT_GT(ui::shownMessages()[0].text.size(), QStringLiteral("在生成打印数据时发生如下错误：").size());
    EXPECT_EQ(ui::shownMessages()[0].title, QStringLiteral("打印信息"));
}

// The letter information box: Tab leaves it for the collection text, typing and pasting stop at
// the 50 characters the row holds (what is saved is what is shown).
TEST_F(DunWindowEnv, SettingsLetterInformationKeysAndLength)
{
    frmCVPrintSet s(sys, 0);
    s.show();
    s.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&s));
    s.txtLetteInf->setFocus();
    s.txtLetteInf->clear();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("check"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(s.txtLetteInf->toPlainText(), QStringLiteral("check"));
    EXPECT_EQ(QApplication::focusWidget(), s.txtExplain);

    s.txtLetteInf->setFocus();
    s.txtLetteInf->clear();
    const QString sixty = QStringLiteral("0123456789").repeated(6);
    QTest::keyClicks(QApplication::focusWidget(), sixty);
    EXPECT_EQ(s.txtLetteInf->toPlainText(), sixty.left(50));
    // A paste into the middle keeps what was there and takes only what still fits.
    s.txtLetteInf->setPlainText(QStringLiteral("a").repeated(45) + QStringLiteral("Z"));
    QTextCursor cur = s.txtLetteInf->textCursor();
    cur.setPosition(45);
    s.txtLetteInf->setTextCursor(cur);
    s.txtLetteInf->insertPlainText(QStringLiteral("bbbbbbbbbb"));
    EXPECT_EQ(s.txtLetteInf->toPlainText(), QStringLiteral("a").repeated(45) + QStringLiteral("bbbb") + QStringLiteral("Z"));

    s.cmdOK->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(s.result(), QDialog::Accepted);
    CVPrintSettings back;
    ASSERT_TRUE(LoadLetterSettings(*sys, 0, back, false));
    EXPECT_EQ(back.letteInf, s.txtLetteInf->toPlainText());
}

// A save that fails tells so and closes the dialog.
TEST_F(DunWindowEnv, SettingsFailedSaveClosesTheDialog)
{
    {
        frmCVPrintSet s(sys, 1);
        s.show();
        s.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&s));
        s.txtUnitName->setText(QStringLiteral("演示公司"));
        c->Execute(QStringLiteral("DROP TABLE GL_CVPrintInfSet"));
        ui::clearShownMessages();
        s.cmdOK->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(lastMessage(), QStringLiteral("对账单设置失败！"));
        EXPECT_FALSE(s.isVisible());
        EXPECT_EQ(s.result(), QDialog::Rejected);
    }
}

// The letter window keeps its left and right print margins in the dunning letter's report row:
// a first use stores the control's own, a margin changed there moves the print and comes back
// with the next window; top and bottom are neither stored nor changed.
TEST_F(DunWindowEnv, LetterWindowKeepsItsMargins)
{
    settings(0);
    const QString row = QStringLiteral("FROM PrintEx WHERE cSystemName = 'AR' AND ntablenum = 5");
    c->Execute(QStringLiteral("DELETE ") + row);
    c->Execute(QStringLiteral("INSERT INTO PrintEx (cSystemName, ntablenum) VALUES ('AR', 5)"));
    auto open = [&] {
        frmYECKD d(sys, 0);
        confirm(d, "8801", "", "C01");
        auto* w = new FrmYECKD2(sys, 0, {});
        w->apply(d);
        w->show();
        return w;
    };
    // x of the unit's name in the printed letter.
    auto nameX = [&](FrmYECKD2* w, const char* name) {
        const QString pdf = tmp.filePath(QLatin1String(name));
        EXPECT_EQ(w->printLetter(dunPdf, pdf), 0);
        const QString html = test::programOutput(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
        const qsizetype at = html.indexOf(QStringLiteral(">1,234.50<"));
        if (at < 0) return -1.0;
        const qsizetype x = html.lastIndexOf(QStringLiteral("xMin=\""), at);
        return html.mid(x + 6, html.indexOf(QLatin1Char('"'), x + 6) - x - 6).toDouble();
    };
    QPointer<FrmYECKD2> w = open();
    long l, t, r, b;
    w->RTPrn1->rtpGetMargin(l, t, r, b);
    const double before = nameX(w, "before.pdf");
    ASSERT_GT(before, 0);
    w->TB_Exit->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(w.isNull());
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT iLeftMargin ") + row).toLongLong(), l);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT iRightMargin ") + row).toLongLong(), r);

    c->Execute(QStringLiteral("UPDATE PrintEx SET iLeftMargin = ?, iRightMargin = ? WHERE cSystemName = 'AR' AND ntablenum = 5"),
               {qlonglong(l + 100), qlonglong(r + 50)});
    w = open();
    long l2, t2, r2, b2;
    w->RTPrn1->rtpGetMargin(l2, t2, r2, b2);
    EXPECT_EQ(std::tuple(l2, t2, r2, b2), std::tuple(l + 100, t, r + 50, b));
    // One centimetre more on the left: the letter moves right (points).
    const double after = nameX(w, "after.pdf");
    EXPECT_NEAR(after - before, 28.35, 3.0);
    w->RTPrn1->rtpSetMargin(l + 200, t2, r, b2);
    QTest::keyClick(w, Qt::Key_Escape);
    QApplication::processEvents();
    ASSERT_TRUE(w.isNull());
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT iLeftMargin ") + row).toLongLong(), l + 200);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT iRightMargin ") + row).toLongLong(), r);
}

// A clerk who may read only C01 is refused C02 in the dialog, and the window's "全部" lists C01 alone.
// A typed apostrophe never reaches the texts up to the second bank; the third bank's boxes
// take it (the save removes it there).
TEST_F(DunWindowEnv, SettingsDialogDropsTypedApostrophes)
{
    frmCVPrintSet s(sys, 1);
    for (int k = 0; k < 3; ++k) s.chkBank[k]->setChecked(true);
    const QList<QLineEdit*> dropping = {s.txtUnitName, s.txtBillName, s.txtExplain, s.txtBankName[0], s.txtBankName[1],
                                        s.txtAccounts[0], s.txtAccounts[1]};
    for (QLineEdit* e : dropping) {
        e->clear();
        QTest::keyClicks(e, QStringLiteral("a'b"));
        EXPECT_EQ(e->text(), QStringLiteral("ab")) << e->objectName().toStdString();
    }
    s.txtLetteInf->clear();
    QTest::keyClicks(s.txtLetteInf, QStringLiteral("a'b"));
    EXPECT_EQ(s.txtLetteInf->toPlainText(), QStringLiteral("ab"));
    for (QLineEdit* e : {s.txtBankName[2], s.txtAccounts[2]}) {
        e->clear();
        QTest::keyClicks(e, QStringLiteral("a'b"));
        EXPECT_EQ(e->text(), QStringLiteral("a'b")) << e->objectName().toStdString();
    }
}

TEST_F(DunWindowEnv, RightsInDialogAndWindow)
{
    rightsOnly(QStringLiteral("customer"), QStringLiteral("C01"));
    frmYECKD d(sys, 0);
    confirm(d, "8801", "", "C02");
    EXPECT_NE(d.result(), QDialog::Accepted);
    EXPECT_EQ(lastMessage(), QStringLiteral("此操作员无客户：C02的权限")); // the unit as typed
    d.txtRange1->clear();
    d.cmdOK->click();
    ASSERT_EQ(d.result(), QDialog::Accepted);
    FrmYECKD2 w(sys, 0, {});
    w.apply(d);
    EXPECT_EQ(gridColumn(w.KvgridSP1, dcUnitName), (QStringList{"甲公司", "甲公司", "", ""}));
    // An empty letter prints nothing and says nothing.
    const int shown = int(ui::shownMessages().size());
    FrmYECKD2 empty(sys, 0, {});
    EXPECT_EQ(empty.printLetter(dunPdf, tmp.filePath(QStringLiteral("empty.pdf"))), 0);
    EXPECT_EQ(int(ui::shownMessages().size()), shown);
    EXPECT_FALSE(QFile::exists(tmp.filePath(QStringLiteral("empty.pdf"))));
}

// The conditions' rights by kind: a unit range is checked to its end even when its start is
// listed; a head office as a unit; a class by all of its units, and a class range by every unit
// between; a department range by every department between its ends.
TEST_F(DunWindowEnv, ConditionRightsFollowTheObjectKind)
{
    classed("40", true);
    c->Execute(QStringLiteral("INSERT INTO department (cDepCode, cDepName, iDepGrade, bDepEnd) VALUES ('D3', '三部', 1, 1)"));
    test::grantRead(*c, QStringLiteral("customer"), QStringLiteral("u9"), QStringLiteral("C02"));
    test::controlRights(*c, {QStringLiteral("department")});
    for (const char* d : {"D1", "D3"}) test::grantRead(*c, QStringLiteral("department"), QStringLiteral("u9"), QString::fromLatin1(d));
    rightsOnly(QStringLiteral("customer"), QStringLiteral("C01")); // u9: C01, C02; D1, D3
    const struct {
        const char* kind;
        const char* from;
        const char* to; // with 范围 when not null
        const char* refused; // the name the prompt gives, or null when accepted
    } cases[] = {
        {"客户", "C01", "C02", nullptr},   {"客户", "C02", "C03", "丙公司"},   {"客户总公司", "C02", nullptr, nullptr},
        {"客户总公司", "C03", nullptr, "C03"}, {"客户分类", "K2", nullptr, nullptr}, {"客户分类", "K1", nullptr, "丙公司"},
        {"客户分类", "K2", "K2", nullptr},  {"客户分类", "K1", "K2", "丙公司"},  {"部门", "D1", nullptr, nullptr},
        {"部门", "D1", "D3", "二部"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.kind) + " " + k.from + (k.to ? std::string("-") + k.to : std::string()));
        ui::clearShownMessages();
        frmYECKD d(sys, 0);
        confirmObjects(d, QStringLiteral("8801"), k.kind, k.from, k.to);
        if (k.refused) {
            EXPECT_NE(d.result(), QDialog::Accepted);
            EXPECT_TRUE(lastMessage().contains(QString::fromUtf8(k.refused))) << lastMessage().toStdString();
        } else {
            EXPECT_EQ(d.result(), QDialog::Accepted) << lastMessage().toStdString();
        }
    }
}

// The refusal names the unit: one unit as the operator typed it, a unit of a range or of a
// class by its abbreviation (never by its full name).
TEST_F(DunWindowEnv, RightsRefusalNamesTheUnit)
{
    classed("40", true);
    c->Execute(QStringLiteral("DELETE FROM customer WHERE cCusCode NOT IN ('C01', 'C02', 'C03')"));
    c->Execute(QStringLiteral("UPDATE customer SET cCusName = cCusAbbName || '有限责任公司'"));
    c->Execute(QStringLiteral("UPDATE vendor SET cVenName = '丁有限责任公司' WHERE cVenCode = 'V01'"));
    test::grantRead(*c, QStringLiteral("customer"), QStringLiteral("u9"), QStringLiteral("C02"));
    test::controlRights(*c, {QStringLiteral("vendor")});
    rightsOnly(QStringLiteral("customer"), QStringLiteral("C01")); // u9: C01, C02; no vendor
    const struct {
        int side;
        const char* kind;
        const char* from;
        const char* to; // with 范围 when not null
        const char* prompt;
    } cases[] = {
        {0, "客户", "丙公司", nullptr, "此操作员无客户：丙公司的权限"},
        {0, "客户", "丙公司有限责任公司", nullptr, "此操作员无客户：丙公司有限责任公司的权限"},
        {0, "客户", "C03", nullptr, "此操作员无客户：C03的权限"},
        {0, "客户总公司", "C03", nullptr, "此操作员无客户：C03的权限"},
        {0, "客户", "C02", "C03", "此操作员无客户：丙公司的权限"},
        {0, "客户", "", "C03", "此操作员无客户：丙公司的权限"},
        {0, "客户分类", "K1", nullptr, "此操作员无客户：丙公司的权限"},
        {0, "客户分类", "K1", "K2", "此操作员无客户：丙公司的权限"},
        {1, "供应商", "V01", "V01", "此操作员无供应商：丁公司的权限"},
        {1, "供应商", "V01", nullptr, "此操作员无供应商：V01的权限"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.kind) + " " + k.from + (k.to ? std::string("-") + k.to : std::string()));
        ui::clearShownMessages();
        frmYECKD d(sys, k.side);
        confirmObjects(d, k.side == 0 ? QStringLiteral("8801") : QStringLiteral("8803"), k.kind, k.from, k.to);
        EXPECT_NE(d.result(), QDialog::Accepted);
        EXPECT_EQ(lastMessage(), QString::fromUtf8(k.prompt));
    }
}

// 停止处理 during a load: the rows read so far stay, without totals, and the hint is cleared.
TEST_F(DunWindowEnv, StopButtonKeepsTheRowsReadSoFar)
{
    for (int d = 0; d < 60; ++d) line({"8801", "C03", QDate(2026, 1, 1).addDays(d), 10});
    frmYECKD dlg(sys, 0);
    dlg.cboKM->setCurrentIndex(dlg.cboKM->findText(QStringLiteral("8801"), Qt::MatchStartsWith));
    dlg.cmdOK->click();
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    FrmYECKD2 w(sys, 0, {});
    bool pressed = false;
    QTimer::singleShot(0, [&] {
        pressed = !w.cmdStop->isHidden(); // a load is running
        w.cmdStop->click();
    });
    w.apply(dlg);
    ASSERT_TRUE(pressed);
    const QStringList voucher = gridColumn(w.KvgridSP1, dcVoucher);
    EXPECT_GT(voucher.size(), 0);
    EXPECT_LT(voucher.size(), 63);
    EXPECT_FALSE(voucher.contains(QStringLiteral("总计")));
    EXPECT_FALSE(voucher.contains(QStringLiteral("余额")));
    EXPECT_EQ(w.lblHint->text(), QString());
    EXPECT_TRUE(w.cmdStop->isHidden());
}

// A class of units is read only when every unit of it may be: the class chosen in the dialog or
// in the window, and "全部" in the window (every class of the list), else the refusal names the
// first unit refused and the letter stays empty.
TEST_F(DunWindowEnv, ClassLettersNeedEveryUnitOfTheClass)
{
    classed("40", true);
    rightsOnly(QStringLiteral("customer"), QStringLiteral("C01"));
    frmYECKD d(sys, 0);
    confirm(d, "8801", "客户分类", "K1");
    EXPECT_NE(d.result(), QDialog::Accepted);
    EXPECT_TRUE(lastMessage().contains(QStringLiteral("丙公司"))) << lastMessage().toStdString();
    test::grantRead(*c, QStringLiteral("customer"), QStringLiteral("u9"), QStringLiteral("C03"));
    d.cmdOK->click();
    ASSERT_EQ(d.result(), QDialog::Accepted);
    FrmYECKD2 w(sys, 0, {});
    w.apply(d);
    EXPECT_EQ(w.CombItem1->currentText().section(QStringLiteral("  "), 0, 0), QStringLiteral("K1"));
    EXPECT_FALSE(gridColumn(w.KvgridSP1, dcUnitName).isEmpty());
    for (const QString& choice : {QStringLiteral("K2"), QStringLiteral("全部")}) {
        SCOPED_TRACE(choice.toStdString());
        ui::clearShownMessages();
        w.CombItem1->setCurrentIndex(w.CombItem1->findText(choice, Qt::MatchStartsWith));
        Q_EMIT w.CombItem1->activated(w.CombItem1->currentIndex());
        EXPECT_TRUE(lastMessage().startsWith(QStringLiteral("此操作员无客户："))) << lastMessage().toStdString();
        if (choice == QLatin1String("K2")) { EXPECT_TRUE(lastMessage().contains(QStringLiteral("乙公司"))); }
        EXPECT_TRUE(gridColumn(w.KvgridSP1, dcUnitName).isEmpty());
    }
}

// "全部" of departments in the window reads every department of its list: one the operator
// may not read between two readable ends is refused by name.
TEST_F(DunWindowEnv, AllDepartmentsOfTheListNeedTheirRights)
{
    c->Execute(QStringLiteral("DELETE FROM department WHERE cDepCode NOT LIKE 'D%'"));
    c->Execute(QStringLiteral("INSERT INTO department (cDepCode, cDepName, iDepGrade, bDepEnd) VALUES ('D0', '零部', 1, 1), ('D3', '三部', 1, 1)"));
    rightsOnly(QStringLiteral("department"), QStringLiteral("D1"));
    frmYECKD d(sys, 0);
    confirm(d, "8801", "部门", "D1");
    ASSERT_EQ(d.result(), QDialog::Accepted);
    FrmYECKD2 w(sys, 0, {});
    w.apply(d);
    // Rights on both ends of the list, none on the departments between but D1.
    const QString first = w.CombItem1->itemText(1).section(QStringLiteral("  "), 0, 0);
    const QString last = w.CombItem1->itemText(w.CombItem1->count() - 1).section(QStringLiteral("  "), 0, 0);
    ASSERT_EQ(std::tuple(first, last), std::tuple(QStringLiteral("D0"), QStringLiteral("D3")));
    for (const QString& code : {first, last}) test::grantRead(*c, QStringLiteral("department"), QStringLiteral("u9"), code);
    ui::clearShownMessages();
    w.CombItem1->setCurrentIndex(0);
    Q_EMIT w.CombItem1->activated(0);
    EXPECT_TRUE(lastMessage().contains(QStringLiteral("二部"))) << lastMessage().toStdString();
    EXPECT_EQ(w.KvgridSP1->rowCount(), 2);
}

// The launcher: the dialog accepted opens the window with the task running; cancelled ends it.
TEST_F(DunWindowEnv, LauncherTasks)
{
    QTimer::singleShot(0, [] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->reject();
    });
    OpenDwCkdCond(1, QStringLiteral("GL1704"));
    EXPECT_EQ(tasks, QStringList{"GL1704-"});
    tasks.clear();
    QTimer::singleShot(0, [] {
        if (auto* d = dynamic_cast<frmYECKD*>(QApplication::activeModalWidget())) {
            d->cboKM->setCurrentIndex(d->cboKM->findText(QStringLiteral("8801"), Qt::MatchStartsWith));
            d->cmdOK->click();
        }
    });
    OpenDwCkdCond(0, QStringLiteral("GL1604"));
    EXPECT_TRUE(tasks.isEmpty());
    FrmYECKD2* w = nullptr;
    for (QWidget* t : QApplication::topLevelWidgets())
        if (auto* x = dynamic_cast<FrmYECKD2*>(t)) w = x;
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(gridColumn(w->KvgridSP1, dcVoucher).last(), QStringLiteral("余额"));
    w->close();
    QApplication::processEvents();
    EXPECT_EQ(tasks, QStringList{"GL1604-"});
}

// The personal dialog's refusals, then the letter window with its grid, title and prints.
TEST_F(DunWindowEnv, PersonalDialogAndWindow)
{
    frmGRWLDZDTJ d(sys);
    d.cboKm->setCurrentIndex(d.cboKm->findText(QStringLiteral("8804"), Qt::MatchStartsWith));
    d.Command1->click();
    EXPECT_EQ(lastMessage(), QStringLiteral("请输入部门和个人！"));
    d.txtDept->setText(QStringLiteral("二部"));
    d.txtPerson->setText(QStringLiteral("张三"));
    d.Command1->click();
    EXPECT_EQ(lastMessage(), QStringLiteral("指定的部门下没有此人！"));
    d.txtDept->clear();
    d.txtDate->setText(QStringLiteral("2026.13.01"));
    d.Command1->click();
    EXPECT_EQ(lastMessage(), QStringLiteral("日期非法！"));
    EXPECT_EQ(d.txtDept->text(), QStringLiteral("一部"));
    d.txtDate->setText(QStringLiteral("2026.03.31"));
    d.txtMsg->setPlainText(QStringLiteral("请于月底前报账"));
    // The letter text cannot be stored: after ten tries a sharing conflict, the dialog stays.
    c->Execute(QStringLiteral("ALTER TABLE GL_btext RENAME TO GL_btext_away"));
    ui::clearShownMessages();
    d.Command1->click();
    EXPECT_EQ(d.result(), 0);
    ASSERT_EQ(ui::shownMessages().size(), 1);
    EXPECT_EQ(std::tuple(ui::shownMessages()[0].text, ui::shownMessages()[0].title, ui::shownMessages()[0].style & 0x70),
              std::tuple(QStringLiteral("网络共享冲突，请稍候再试！"), QStringLiteral("网络信息"), int(ui::vbCritical)));
    c->Execute(QStringLiteral("ALTER TABLE GL_btext_away RENAME TO GL_btext"));
    d.Command1->click();
    ASSERT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(ReadDunningText(*c), QStringLiteral("请于月底前报账"));

    auto* w = new frmGRWLDZD(sys, QStringLiteral("GL1005"));
    w->apply(d);
    EXPECT_EQ(w->lblHeader->text(), QStringLiteral("个人往来催款单"));
    EXPECT_EQ(w->lblDept->text(), QStringLiteral("部门：一部"));
    EXPECT_EQ(w->lblLastDate->text(), QStringLiteral("截止日期：2026.03.31"));
    EXPECT_EQ(gridColumn(w->kvGrdDis, gcDigest), (QStringList{"差旅借款", "合计", "余额"}));
    EXPECT_EQ(gridColumn(w->kvGrdDis, gcDebit).last(), QStringLiteral("1,000.00"));
    w->cboPerson->setCurrentIndex(w->cboPerson->findText(QStringLiteral("李四")));
    w->cboPerson->activated(w->cboPerson->currentIndex());
    EXPECT_EQ(gridColumn(w->kvGrdDis, gcDigest).first(), QStringLiteral("备用金"));

    const QString pdf = tmp.filePath(QStringLiteral("grall.pdf"));
    EXPECT_EQ(w->PreparePrnData(dunPdf, true, pdf), 0);
    const QString text = test::pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("个人：张三")));
    EXPECT_TRUE(text.contains(QStringLiteral("个人：李四")));
    EXPECT_TRUE(text.contains(QStringLiteral("函证信息：请于月底前报账")));
    test::shootWindow(w, "dunning_personal.png", "GL_SHOTS");
    w->close();
    QApplication::processEvents();
    EXPECT_EQ(tasks, QStringList{"GL1005-"});
}

// Leaving the date box writes a date it accepts as yyyy.mm.dd and leaves any other text; the
// letter keeps its condition dialog hidden, and 查询 shows that same dialog with the date and
// both check boxes as last accepted. Cancelled, the letter stays as it was.
TEST_F(DunWindowEnv, PersonalQueryShowsTheKeptConditionDialog)
{
    auto leave = [](frmGRWLDZDTJ* d, const QString& typed) {
        d->txtDate->setText(typed);
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(d->txtDate, &out);
        return d->txtDate->text();
    };
    QPointer<frmGRWLDZDTJ> first;
    QStringList left;
    QTimer::singleShot(0, [&] {
        auto* d = dynamic_cast<frmGRWLDZDTJ*>(QApplication::activeModalWidget());
        if (!d) return;
        first = d;
        for (const char* typed : {"2026-3-5", "２０２６/3/31", "2026.13.01"}) left << leave(d, QString::fromUtf8(typed));
        leave(d, QStringLiteral("2026-3-31"));
        d->cboKm->setCurrentIndex(d->cboKm->findText(QStringLiteral("8804"), Qt::MatchStartsWith));
        d->txtPerson->setText(QStringLiteral("张三"));
        d->chkInclude->setChecked(true);
        d->Check1->setChecked(false);
        d->Command1->click();
    });
    OpenGrwlCkdCond(QStringLiteral("GL1005"));
    EXPECT_EQ(left, (QStringList{"2026.03.05", "2026.03.31", "2026.13.01"}));
    frmGRWLDZD* w = nullptr;
    for (QWidget* t : QApplication::topLevelWidgets())
        if (auto* x = dynamic_cast<frmGRWLDZD*>(t)) w = x;
    ASSERT_TRUE(w);
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(w->conditionDialog(), first.data());
    EXPECT_FALSE(first->isVisible());
    const QStringList digests = gridColumn(w->kvGrdDis, gcDigest);

    bool same = false, include = false, cleared = true;
    QString date;
    QTimer::singleShot(0, [&] {
        auto* d = dynamic_cast<frmGRWLDZDTJ*>(QApplication::activeModalWidget());
        if (!d) return;
        same = d == first.data();
        date = d->txtDate->text();
        include = d->chkInclude->isChecked();
        cleared = d->Check1->isChecked();
        d->Command2->click();
    });
    w->search->trigger();
    EXPECT_TRUE(same);
    EXPECT_EQ(date, QStringLiteral("2026.03.31"));
    EXPECT_TRUE(include);
    EXPECT_FALSE(cleared);
    EXPECT_FALSE(first.isNull());
    EXPECT_EQ(gridColumn(w->kvGrdDis, gcDigest), digests);
    EXPECT_EQ(w->lblLastDate->text(), QStringLiteral("截止日期：2026.03.31"));
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
}

// The personal dialog's look-ups: department and person on their buttons and F2, the persons
// kept to the department typed and the chosen person's department shown; the calendar button
// writes the chosen date into the date box.
TEST_F(DunWindowEnv, PersonalDialogLooksUpDepartmentPersonAndDate)
{
    frmGRWLDZDTJ d(sys);
    d.show();
    ASSERT_TRUE(d.cmdDept && d.cmdPerson && d.cmdDate);
    EXPECT_EQ(d.cmdDept->objectName(), QStringLiteral("cmdDept"));
    EXPECT_EQ(d.cmdPerson->objectName(), QStringLiteral("cmdPerson"));
    EXPECT_EQ(d.cmdDate->objectName(), QStringLiteral("cmdDate"));
    QStringList listed;
    QString choose;
    suite::setReferHook([&](suite::ReferDialog& r) {
        listed.clear();
        for (int i = 0; i < r.rowCount(); ++i) listed << r.grdRefer->item(i, 0)->text();
        for (int i = 0; i < r.rowCount(); ++i)
            if (r.grdRefer->item(i, 0)->text() == choose) r.chooseRow(i);
    });
    QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    choose = QStringLiteral("D2");
    QApplication::sendEvent(d.txtDept, &f2);
    EXPECT_TRUE(listed.contains(QStringLiteral("D1")) && listed.contains(QStringLiteral("D2"))) << listed.join(' ').toStdString();
    EXPECT_EQ(d.txtDept->text(), QStringLiteral("二部"));
    // The department typed as its code: shown by name, its persons alone offered.
    d.txtDept->setText(QStringLiteral("D1"));
    choose = QStringLiteral("P2");
    QApplication::sendEvent(d.txtPerson, &f2);
    EXPECT_EQ(listed, (QStringList{"P1", "P2"}));
    EXPECT_EQ(d.txtPerson->text(), QStringLiteral("李四"));
    EXPECT_EQ(d.txtDept->text(), QStringLiteral("一部"));
    // No department: every person; the one chosen brings the department.
    d.txtDept->clear();
    d.txtPerson->clear();
    choose = QStringLiteral("P3");
    d.cmdPerson->click();
    for (const char* p : {"P1", "P2", "P3"}) EXPECT_TRUE(listed.contains(QLatin1String(p))) << p;
    EXPECT_EQ(d.txtPerson->text(), QStringLiteral("王五"));
    EXPECT_EQ(d.txtDept->text(), QStringLiteral("二部"));
    // Nothing chosen: the boxes keep their text.
    choose.clear();
    d.cmdPerson->click();
    EXPECT_EQ(d.txtPerson->text(), QStringLiteral("王五"));
    suite::clearReferHook();

    d.txtDate->setText(QStringLiteral("2026.03.05"));
    QDate seen;
    QTimer::singleShot(0, [&seen] {
        auto* cal = QApplication::activeModalWidget()->findChild<QCalendarWidget*>(QStringLiteral("calendar"));
        ASSERT_TRUE(cal);
        seen = cal->selectedDate();
        cal->setSelectedDate(QDate(2026, 3, 18));
        qobject_cast<QDialog*>(QApplication::activeModalWidget())->accept();
    });
    d.cmdDate->click();
    EXPECT_EQ(seen, QDate(2026, 3, 5));
    EXPECT_EQ(d.txtDate->text(), QStringLiteral("2026.03.18"));
    test::shootWindow(&d, "dunning_personal_cond.png", "GL_SHOTS");
}

// 查询 shows the conditions dialog again with every choice it was accepted with, the kind of
// analysis object included; its OK refreshes the window with them.
TEST_F(DunWindowEnv, QueryReshowsEveryChoice)
{
    frmYECKD d(sys, 0);
    d.cboKM->setCurrentIndex(d.cboKM->findText(QStringLiteral("8802"), Qt::MatchStartsWith));
    d.cboClass->setCurrentIndex(d.cboClass->findText(QStringLiteral("部门")));
    d.chkRange->setChecked(true);
    d.txtRange1->setText(QStringLiteral("D1"));
    d.txtRange2->setText(QStringLiteral("D2"));
    d.txtLastDate->setText(QStringLiteral("2026-03-15"));
    ASSERT_EQ(d.cboWB->count(), 2);
    d.cboWB->setCurrentIndex(1);
    d.optOccurDate->setChecked(true);
    d.optLQ_NO->setChecked(true);
    d.chkInclude->setChecked(true);
    d.cmdOK->click();
    ASSERT_EQ(d.result(), QDialog::Accepted) << lastMessage().toStdString();
    const DunDialogChoices was = d.choices();
    auto* w = new FrmYECKD2(sys, 0, {});
    w->apply(d);
    EXPECT_EQ(w->cond().object, DunObject::Dept);

    DunDialogChoices seen;
    QString kindText;
    bool accepted = false;
    QTimer::singleShot(0, [&] {
        if (auto* q = dynamic_cast<frmYECKD*>(QApplication::activeModalWidget())) {
            seen = q->choices();
            kindText = q->cboClass->currentText();
            accepted = true;
            q->cmdOK->click();
        }
    });
    w->TB_Find->trigger();
    ASSERT_TRUE(accepted);
    EXPECT_EQ(kindText, QStringLiteral("部门"));
    EXPECT_EQ(seen.kind, int(DunObject::Dept));
    EXPECT_TRUE(seen.account.startsWith(QStringLiteral("8802")));
    EXPECT_TRUE(seen.range);
    EXPECT_EQ(seen.range1, QStringLiteral("D1"));
    EXPECT_EQ(seen.range2, QStringLiteral("D2"));
    EXPECT_EQ(seen.lastDate, QStringLiteral("2026-03-15"));
    EXPECT_EQ(seen.currency, was.currency);
    EXPECT_NE(seen.currency, sys->AccInfo().CurName);
    EXPECT_FALSE(seen.billDate);
    EXPECT_TRUE(seen.unclearedOnly);
    EXPECT_TRUE(seen.includeUnposted);
    // The refreshed window keeps the object kind and the options.
    EXPECT_EQ(w->cond().object, DunObject::Dept);
    EXPECT_EQ(w->LabItem1->text(), QStringLiteral("部门"));
    EXPECT_TRUE(w->cond().unclearedOnly);
    EXPECT_FALSE(w->cond().byBillDate);
    EXPECT_TRUE(w->cond().includeUnposted);
    EXPECT_EQ(w->cond().cutoff, QDate(2026, 3, 15));
    w->close();
}

// F7 and F9 of both letter windows open the accounting calendar and the calculator; Ctrl+P of
// the personal letter opens its print range.
// The keys of the two letter windows: F3 asks the condition again (the personal letter only while
// its 查询 is on), Ctrl+P prints (the personal letter only while its 打印 is on), F7 opens the
// accounting calendar, F9 the calculator, and Esc closes the window.
TEST_F(DunWindowEnv, LetterWindowKeys)
{
    settings(0);
    frmYECKD d(sys, 0);
    confirm(d, "8801");
    ASSERT_EQ(d.result(), QDialog::Accepted);
    FrmYECKD2 w(sys, 0, {});
    w.apply(d);
    frmGRWLDZD g(sys, {});
    struct Key {
        QWidget* window;
        QAction* off; // switched off first
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        const char* effect;
    };
    const Key keys[] = {
        {&w, nullptr, Qt::Key_F3, {}, "frmYECKD"},
        {&w, nullptr, Qt::Key_P, Qt::ControlModifier, "print"},
        {&w, nullptr, Qt::Key_F7, {}, "frmKJYL"},
        {&w, nullptr, Qt::Key_F9, {}, "CalculatorPopup"},
        {&g, nullptr, Qt::Key_F3, {}, "frmGRWLDZDTJ"},
        {&g, g.search, Qt::Key_F3, {}, ""},
        {&g, nullptr, Qt::Key_P, Qt::ControlModifier, "frmGrDzdPrint"},
        {&g, g.print, Qt::Key_P, Qt::ControlModifier, ""},
        {&g, nullptr, Qt::Key_F7, {}, "frmKJYL"},
        {&g, nullptr, Qt::Key_F9, {}, "CalculatorPopup"},
    };
    for (const Key& k : keys) {
        SCOPED_TRACE(k.window->objectName().toStdString() + " " + QKeySequence(k.key | k.mods).toString().toStdString()
                     + (k.off ? " with its button off" : ""));
        if (k.off) k.off->setEnabled(false);
        EXPECT_EQ(effectOfKey(k.window, k.key, k.mods), QString::fromUtf8(k.effect));
        if (k.off) k.off->setEnabled(true);
    }
    for (QWidget* win : {static_cast<QWidget*>(&w), static_cast<QWidget*>(&g)}) {
        win->show();
        QTest::keyClick(win, Qt::Key_Escape);
        EXPECT_FALSE(win->isVisible()) << win->objectName().toStdString();
    }
}

// 锁定 of the personal letter: three columns kept in view, four (the digest too) while pressed;
// the rows stay and the frozen part shows the digest only while locked.
TEST_F(DunWindowEnv, PersonalLetterLock)
{
    frmGRWLDZDTJ d(sys);
    d.cboKm->setCurrentIndex(d.cboKm->findText(QStringLiteral("8804"), Qt::MatchStartsWith));
    d.txtPerson->setText(QStringLiteral("张三"));
    d.txtDate->setText(QStringLiteral("2026.03.31"));
    d.Command1->click();
    ASSERT_EQ(d.result(), QDialog::Accepted);
    frmGRWLDZD w(sys, {});
    w.resize(500, 400);
    w.show();
    w.apply(d);
    EXPECT_EQ(w.Lock->text(), QStringLiteral("锁定"));
    auto* frozen = w.kvGrdDis->findChild<QTableView*>(QStringLiteral("frozenCols"));
    ASSERT_TRUE(frozen);
    // The operator's digest width survives the lock.
    w.kvGrdDis->setColWidthTwips(gcDigest, 4500);
    // Released at first; then the button, rLock, the right-click menu's 锁定摘要, and the button.
    QAction* menuLock = w.findChild<QMenu*>(QStringLiteral("mnuRight"))->findChild<QAction*>(QStringLiteral("lock"));
    ASSERT_NE(menuLock, nullptr);
    const std::function<void()> none = [] {}, press = [&] { w.Lock->trigger(); }, flip = [&] { w.rLock(); },
                                menu = [&] { menuLock->trigger(); };
    struct Step { const std::function<void()>* act; bool pressed; int fixed; };
    for (const Step& s : {Step{&none, false, 3}, Step{&press, true, 4}, Step{&flip, false, 3}, Step{&menu, true, 4}, Step{&press, false, 3},
                          Step{&press, true, 4}}) {
        (*s.act)();
        EXPECT_EQ(w.Lock->isChecked(), s.pressed);
        EXPECT_EQ(w.kvGrdDis->fixedCols(), s.fixed);
        EXPECT_EQ(frozen->isColumnHidden(gcDigest), !s.pressed);
        EXPECT_FALSE(frozen->isColumnHidden(gcVoucher));
        EXPECT_EQ(gridColumn(w.kvGrdDis, gcDigest), (QStringList{"差旅借款", "合计", "余额"}));
        EXPECT_EQ(w.kvGrdDis->colWidthTwips(gcDigest), 4500);
    }
    // Another person keeps the lock.
    w.cboPerson->setCurrentIndex(w.cboPerson->findText(QStringLiteral("李四")));
    w.cboPerson->activated(w.cboPerson->currentIndex());
    EXPECT_EQ(w.kvGrdDis->fixedCols(), 4);
    EXPECT_EQ(gridColumn(w.kvGrdDis, gcDigest).first(), QStringLiteral("备用金"));
}

// 账龄区间设置 of the conditions: the conditions hide while the interval window is open and come
// back, still modal, with the intervals as the window left them.
TEST_F(DunWindowEnv, ConditionHidesWhileItsIntervalsAreSet)
{
    frmYECKD d(sys, 0);
    ASSERT_EQ(d.grdQJ->item(0, 1)->text(), QStringLiteral("1-30天"));
    bool shownBefore = false, hiddenMeanwhile = false, backAfter = false;
    QString editor, firstAfter;
    QTimer::singleShot(0, [&] {
        shownBefore = d.isVisible();
        QTimer::singleShot(0, [&] {
            hiddenMeanwhile = !d.isVisible();
            auto* r = dynamic_cast<books::aging::frmSetRange*>(QApplication::activeModalWidget());
            if (!r) return;
            editor = r->objectName();
            r->enterBound(0, QStringLiteral("45"));
            QTimer::singleShot(0, [&] {
                backAfter = d.isVisible() && QApplication::activeModalWidget() == &d;
                firstAfter = d.grdQJ->item(0, 1)->text();
                d.cmdCancal->click();
            });
            r->cmdExit->click();
        });
        d.ComdZL->click();
    });
    EXPECT_EQ(d.exec(), int(QDialog::Rejected));
    EXPECT_TRUE(shownBefore);
    EXPECT_EQ(editor, QStringLiteral("frmGrSetRange"));
    EXPECT_TRUE(hiddenMeanwhile);
    EXPECT_TRUE(backAfter);
    EXPECT_EQ(firstAfter, QStringLiteral("1-45天"));
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT cDays FROM Ap_BillAge WHERE cflag = 'GC' AND cNum = '01'")).toString(), QStringLiteral("1-45天"));
}

// An operator who may read 张三 but not 李四 of the same department: the letter lists and prints
// the persons of the rights only, 所有个人 included; the letter of a person outside them is empty.
TEST_F(DunWindowEnv, PersonalLettersKeepToThePersonRights)
{
    test::auxRightsInForce(*c);
    test::controlRights(*c, {QStringLiteral("department"), QStringLiteral("person")});
    test::grantRead(*c, QStringLiteral("department"), QStringLiteral("u9"), QStringLiteral("D1"));
    test::grantRead(*c, QStringLiteral("person"), QStringLiteral("u9"), QStringLiteral("P1"));
    startSession(QStringLiteral("u9"));
    frmGRWLDZDTJ d(sys);
    d.cboKm->setCurrentIndex(d.cboKm->findText(QStringLiteral("8804"), Qt::MatchStartsWith));
    d.txtPerson->setText(QStringLiteral("张三"));
    d.txtDate->setText(QStringLiteral("2026.03.31"));
    d.Command1->click();
    ASSERT_EQ(d.result(), QDialog::Accepted) << lastMessage().toStdString();
    frmGRWLDZD w(sys, {});
    w.apply(d);
    QStringList persons;
    for (int i = 0; i < w.cboPerson->count(); ++i) persons << w.cboPerson->itemText(i);
    EXPECT_EQ(persons, QStringList{QStringLiteral("张三")});
    EXPECT_EQ(GrDunPersons(*sys, QStringLiteral("8804"), QStringLiteral("D1")), QStringList{QStringLiteral("P1")});
    GrDunCond other = d.cond();
    other.person = QStringLiteral("P2");
    EXPECT_TRUE(LoadGrDunLetter(*sys, other).rows.empty());
    const QString pdf = tmp.filePath(QStringLiteral("rights.pdf"));
    ASSERT_EQ(w.PreparePrnData(dunPdf, true, pdf), 0);
    const QString text = test::pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("个人：张三"))) << text.toStdString();
    for (const char* hidden : {"李四", "备用金", "321"}) EXPECT_FALSE(text.contains(QString::fromUtf8(hidden))) << hidden;
}

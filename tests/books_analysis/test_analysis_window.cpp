// The analysis windows offscreen: each table opens from its condition, shows the engine's
// rows, prints to PDF and exports to CSV as shown; the condition dialogs refuse bad choices.
#include "AnalysisFixture.h"
#include "ModalOfKey.h"

#include "PdfText.h"
#include "ProgFolder.h"
#include "WindowShot.h"
#include "books/analysis/AnalysisWindows.h"
#include "books/frame/BookGrid.h"
#include "books/frame/BookServices.h"
#include "glshared/BookPrint.h"

#include <QCheckBox>
#include <functional>
#include <QComboBox>
#include <QTest>
#include <QCalendarWidget>
#include <QTimer>
#include <QRegularExpression>
#include <QApplication>
#include <QAction>
#include <QToolBar>
#include "platform/db/NumText.h"
#include "platform/session/SysObject.h"
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTabBar>
#include <QTableWidget>
#include <QTreeWidget>
#include "platform/session/QueryStore.h"
#include "platform/suite/ReferDialog.h"

using namespace gl;
using namespace gl::books;
using namespace gl::books::analysis;
using gl::test::AY;

namespace {

// Walks a condition wizard as the user does: 下一步 to the last step, then 完成. Stops at a
// step that refuses.
void walk(AnalysisCondDialog& d)
{
    while (d.Page < 2) {
        const int was = d.Page;
        d.cmdNextStep->click();
        if (d.Page == was) return;
    }
    d.cmdNextStep->click();
}

class AnalysisWindowTest : public test::AnalysisEnv {
protected:
    QTemporaryDir tmp;
    void SetUp() override
    {
        AnalysisEnv::SetUp();
        BookPrintEnv& e = bookPrintEnv();
        e = BookPrintEnv{};
        e.progPath = test::progFolder();
        e.prnTempBase = tmp.filePath(QStringLiteral("print.db"));
        books::bookServices().session = [this] { return sys; };
        const char* rows[][5] = {{"建安工程", "期初", "期初", "8801", ""}, {"建安工程", "期末", "期末", "8801", ""},
                                 {"待摊费用", "期初", "", "", ""},          {"待摊费用", "期末", "", "", ""},
                                 {"其它支出", "期初", "", "", ""},          {"其它支出", "期末", "", "", ""}};
        int id = 1;
        for (auto& r : rows)
            c->Execute(QStringLiteral("INSERT INTO GL_ViewItem (iID, cTitleName, cQcQmName, cTJFS, cCode1) VALUES (?, ?, ?, ?, ?)"),
                       {id++, QString::fromUtf8(r[0]), QString::fromUtf8(r[1]), QString::fromUtf8(r[2]), QString::fromLatin1(r[3])});
    }
    void TearDown() override
    {
        for (AnalysisKind k : {AnalysisKind::XmTj, AnalysisKind::BmSz, AnalysisKind::ViewItem, AnalysisKind::ItemZc})
            if (AnalysisWindow* w = openAnalysisWindow(k)) delete w;
        books::bookServices() = books::BookServices{};
        bookPrintEnv() = BookPrintEnv{};
        AnalysisEnv::TearDown();
    }
    QString csvOf(AnalysisWindow* w)
    {
        const QString path = tmp.filePath(w->objectName() + QStringLiteral(".csv"));
        EXPECT_EQ(w->exportTo(path), 0);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QString::fromUtf8(f.readAll());
    }
    QString pdfOf(AnalysisWindow* w)
    {
        const QString path = tmp.filePath(w->objectName() + QStringLiteral(".pdf"));
        EXPECT_EQ(w->printToPdf(path), 0);
        return test::pdfText(path);
    }
};

} // namespace

TEST_F(AnalysisWindowTest, EachTableShowsPrintsAndExportsItsRows)
{
    struct Case {
        AnalysisKind kind;
        AnalysisCond cond;
        const char* name;
        int rows;
        QStringList inGrid;  // texts of the last row's cells
        QStringList printed; // texts the PDF and the CSV hold
    };
    const Case cases[] = {
        {AnalysisKind::XmTj, XmTjCond{QStringLiteral("01"), {}, {QStringLiteral("8801")}, 1, 3}, "frmXmTjTable", 32,
         {"", "期末", "借", "30,000.00"}, {"项目统计表", "项目四", "30,000.00", "8801"}},
        {AnalysisKind::ViewItem, ViewItemCond{QStringLiteral("01"), {}, 3, false}, "frmViewItem", 5,
         {"合计", "", "3.00", "3.00", "0.70", "1.00", "-2.00", "-2.00", "2.00"}, {"在建工程项目开支情况表", "土建", "2.67", "其它支出"}},
        {AnalysisKind::ItemZc, ItemZcCond{QStringLiteral("01"), {}, {}, {}, {}, QDate(2026, 3, 31)}, "frmItemZc", 3,
         {"资产总计"}, {"项目资产明细表", "资产总计", "2026年03月31日"}},
    };
    for (const Case& k : cases) {
        AnalysisWindow* w = showAnalysisTable(k.kind, k.cond);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->objectName(), QString::fromLatin1(k.name));
        EXPECT_EQ(openAnalysisWindow(k.kind), w);
        const QVector<BookRow>& rows = w->currentPage().rows;
        ASSERT_EQ(rows.size(), k.rows) << k.name;
        for (int i = 0; i < k.inGrid.size(); ++i) EXPECT_EQ(rows.last().cell(i), k.inGrid[i]) << k.name << " " << i;
        const QString pdf = pdfOf(w), csv = csvOf(w);
        for (const QString& t : k.printed) {
            EXPECT_TRUE(pdf.contains(t)) << k.name << " " << t.toStdString() << "\n" << pdf.toStdString();
            // The export holds exact numbers, without grouping.
            if (!t.contains(QStringLiteral("表")) && !t.contains(QStringLiteral("年"))) {
                EXPECT_TRUE(csv.contains(QString(t).remove(QLatin1Char(',')))) << k.name << " " << t.toStdString() << "\n" << csv.toStdString();
            }
        }
        w->resize(1280, 760);
        test::shootWindow(w, (QString::fromLatin1(k.name) + QStringLiteral(".png")).toLatin1().constData(), "GL_AN_SHOTS");
    }
}

TEST_F(AnalysisWindowTest, DepartmentAnalysisTabsShowPrintAndExportTheirRows)
{
    c->Execute(QStringLiteral("UPDATE code SET bdept = 1 WHERE ccode IN ('8801', '8803')"));
    c->Execute(QStringLiteral("UPDATE GL_accass SET cdept_id = '01' WHERE ccode IN ('8801', '8803')"));
    AnalysisWindow* w = showAnalysisTable(AnalysisKind::BmSz, BmSzCond{{QStringLiteral("8801"), QStringLiteral("8803")}, {QStringLiteral("01")}, 1, 3});
    ASSERT_NE(w, nullptr);
    // The three views are tabs; the page box is not offered, the page-style list is.
    auto* tabs = w->findChild<QTabBar*>(QStringLiteral("SSTab1"));
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ((QStringList{tabs->tabText(0), tabs->tabText(1), tabs->tabText(2)}), (QStringList{"全部", "收入科目", "费用科目"}));
    EXPECT_TRUE(tabs->isVisibleTo(w));
    EXPECT_FALSE(w->findChild<QComboBox*>(QStringLiteral("cboKM"))->isVisibleTo(w));
    EXPECT_FALSE(w->findChild<QLabel*>(QStringLiteral("lblKm"))->isVisibleTo(w));
    EXPECT_TRUE(w->findChild<QComboBox*>(QStringLiteral("Combo1"))->isVisibleTo(w));
    EXPECT_EQ(tabs->currentIndex(), 0);

    // Each tab its rows (account codes on the first row of each group of four), and the print
    // and the export take the rows of the tab in front.
    struct TabCase {
        int tab;
        int rows;
        QStringList codes;
        const char* amount; // the closing amount of the first account
        QStringList notExported;
    };
    const TabCase cases[] = {
        {1, 8, {"8803", "收入科目"}, "2,500.00", {"8801", "费用科目"}},
        {2, 8, {"8801", "费用科目"}, nullptr, {"8803", "收入科目"}},
        {0, 16, {"8801", "8803", "收入科目", "费用科目"}, nullptr, {}},
    };
    for (const TabCase& k : cases) {
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(k.tab).center());
        ASSERT_EQ(tabs->currentIndex(), k.tab);
        EXPECT_EQ(w->pageIndex(), k.tab);
        const QVector<BookRow>& rows = w->currentPage().rows;
        ASSERT_EQ(rows.size(), k.rows) << k.tab;
        QStringList codes;
        for (int r = 0; r < rows.size(); r += 4) codes << rows[r].cell(0);
        EXPECT_EQ(codes, k.codes) << k.tab;
        EXPECT_EQ(w->grid()->Rows(), k.rows) << k.tab;
        if (k.amount) { EXPECT_EQ(rows[3].cell(6), QString::fromUtf8(k.amount)); }
        const QString csv = csvOf(w), pdf = pdfOf(w);
        for (const QString& code : k.codes) {
            EXPECT_TRUE(csv.contains(code)) << k.tab << " " << code.toStdString() << "\n" << csv.toStdString();
            EXPECT_TRUE(pdf.contains(code)) << k.tab << " " << code.toStdString() << "\n" << pdf.toStdString();
        }
        for (const QString& code : k.notExported) {
            EXPECT_FALSE(csv.contains(code)) << k.tab << " " << code.toStdString() << "\n" << csv.toStdString();
            EXPECT_FALSE(pdf.contains(code)) << k.tab << " " << code.toStdString() << "\n" << pdf.toStdString();
        }
    }
    // Paging from the grid brings the matching tab to the front.
    w->grid()->setFocus();
    QTest::keyClick(w->grid(), Qt::Key_PageDown);
    EXPECT_EQ(w->pageIndex(), 1);
    EXPECT_EQ(tabs->currentIndex(), 1);
    w->resize(1280, 760);
    test::shootWindow(w, "frmBmSzFx.png", "GL_AN_SHOTS");
}

TEST_F(AnalysisWindowTest, ConditionDialogsRefuseBadChoicesAndOpenTheTable)
{
    AnalysisCondDialog d(AnalysisKind::ItemZc, sys);
    EXPECT_EQ(d.objectName(), QStringLiteral("frmItemZCCon"));
    ASSERT_FALSE(d.NoXmClassFlag);
    EXPECT_EQ(d.cboItem->currentText().left(2), QStringLiteral("01"));
    EXPECT_EQ(d.lstXm->count(), 4);
    // A date outside the login year stays as typed and is refused, the dialog open; so is a
    // text that is no date. The first and last days of the year pass, full-width digits too.
    d.show();
    struct DateCase { const char* typed; bool passes; };
    for (const DateCase& k : {DateCase{"2025-12-31", false}, DateCase{"2027-01-01", false}, DateCase{"2026-13-01", false},
                              DateCase{"2026-01-01", true}, DateCase{"２０２６-１２-３１", true}}) {
        const QString typed = QString::fromUtf8(k.typed);
        d.txtDate->selectAll();
        if (typed.toLatin1() == typed.toUtf8()) QTest::keyClicks(d.txtDate, typed);
        else d.txtDate->insert(typed); // keys of the wide digits: typed through an input method
        ASSERT_EQ(d.txtDate->text(), typed);
        AnalysisCond zc;
        QString why;
        EXPECT_EQ(d.makeCond(zc, why), k.passes) << k.typed;
        if (k.passes) {
            EXPECT_EQ(std::get<ItemZcCond>(zc).date, SysObject::TextToDate(gl::foldWidth(typed))) << k.typed;
            continue;
        }
        ui::clearShownMessages();
        d.cmdOK->click();
        ASSERT_EQ(ui::shownMessages().size(), 1) << k.typed;
        EXPECT_EQ(ui::shownMessages().last().text, QStringLiteral("您所输日期不在本年度时间范围内，请重输！"));
        EXPECT_EQ(d.txtDate->text(), typed);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(openAnalysisWindow(AnalysisKind::ItemZc), nullptr);
    }
    // The calendar writes its date back with dashes.
    QTimer::singleShot(0, [] {
        auto* pop = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!pop || pop->objectName() != QStringLiteral("CalendarPopup")) return;
        if (auto* cal = pop->findChild<QCalendarWidget*>(QStringLiteral("Calendar"))) cal->setSelectedDate(QDate(2026, 5, 6));
        pop->accept();
    });
    d.cmdDate->click();
    EXPECT_EQ(d.txtDate->text(), QStringLiteral("2026-05-06"));
    d.hide();
    // The project range, read with full-width digits; a reversed range is refused.
    d.txtDate->setText(QStringLiteral("2026-03-31"));
    d.txtNum1->setText(QStringLiteral("X２"));
    d.txtNum2->setText(QStringLiteral(" X3 "));
    AnalysisCond zc;
    QString why;
    ASSERT_TRUE(d.makeCond(zc, why)) << why.toStdString();
    EXPECT_EQ(std::get<ItemZcCond>(zc).projectFrom, QStringLiteral("X2"));
    EXPECT_EQ(std::get<ItemZcCond>(zc).projectTo, QStringLiteral("X3"));
    d.txtNum1->setText(QStringLiteral("X4"));
    EXPECT_FALSE(d.makeCond(zc, why));
    EXPECT_EQ(why, QStringLiteral("起始项目不能大于终止项目！"));
    d.txtNum1->clear();

    // Each end of the range has its project look-up, by button or F2 in the box, listing the
    // class's projects from the typed text; the chosen project's code goes into the box and
    // the focus back to it. A look-up left without a choice keeps the box.
    EXPECT_EQ(d.txtNum1->maxLength(), 20);
    QStringList listed;
    QString pick, typed;
    suite::setReferHook([&](suite::ReferDialog& r) {
        typed = r.txtFilter->text();
        listed.clear();
        for (int i = 0; i < r.rowCount(); ++i) listed << r.grdRefer->item(i, 0)->text();
        for (int i = 0; i < r.rowCount(); ++i)
            if (r.grdRefer->item(i, 0)->text() == pick) r.chooseRow(i);
    });
    struct Unhook {
        ~Unhook() { suite::clearReferHook(); }
    } unhook;
    d.show();
    ASSERT_NE(d.cmdNumRef1, nullptr);
    ASSERT_NE(d.cmdNumRef2, nullptr);
    pick = QStringLiteral("X3");
    d.cmdNumRef1->click();
    EXPECT_EQ(listed, (QStringList{"X1", "X2", "X3", "X4"}));
    EXPECT_EQ(d.txtNum1->text(), QStringLiteral("X3"));
    EXPECT_EQ(d.focusWidget(), d.txtNum1);
    d.txtNum2->setText(QStringLiteral("X4"));
    d.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    d.txtNum2->setFocus();
    pick = QStringLiteral("X4");
    QTest::keyClick(d.txtNum2, Qt::Key_F2);
    EXPECT_EQ(typed, QStringLiteral("X4"));
    EXPECT_EQ(d.txtNum2->text(), QStringLiteral("X4"));
    pick.clear();
    d.cmdNumRef2->click();
    EXPECT_EQ(d.txtNum2->text(), QStringLiteral("X4"));
    ASSERT_TRUE(d.makeCond(zc, why)) << why.toStdString();
    EXPECT_EQ(std::get<ItemZcCond>(zc).projectFrom, QStringLiteral("X3"));
    EXPECT_EQ(std::get<ItemZcCond>(zc).projectTo, QStringLiteral("X4"));
    d.hide();

    // The accounts wait behind 科目范围: closed, they restrict nothing; opened, one must be
    // chosen (an error box, the dialog stays) and the chosen ones restrict the table.
    auto* panel = d.findChild<QGroupBox*>(QStringLiteral("Frame2"));
    ASSERT_NE(d.cmdKm, nullptr);
    ASSERT_NE(panel, nullptr);
    d.show();
    EXPECT_FALSE(panel->isVisible());
    ASSERT_GE(d.CtlSelList1->count(), 1);
    const QString firstAccount = d.CtlSelList1->item(0)->text().section(QLatin1Char(' '), 0, 0);
    d.CtlSelList1->item(0)->setCheckState(Qt::Checked);
    ASSERT_TRUE(d.makeCond(zc, why)) << why.toStdString();
    EXPECT_TRUE(std::get<ItemZcCond>(zc).accounts.isEmpty());
    d.CtlSelList1->item(0)->setCheckState(Qt::Unchecked);
    d.cmdKm->click();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_FALSE(d.cmdKm->isEnabled());
    EXPECT_LE(d.height(), 800);
    ui::clearShownMessages();
    d.cmdOK->click();
    ASSERT_EQ(ui::shownMessages().size(), 1);
    EXPECT_EQ(ui::shownMessages().last().text, QStringLiteral("请选择科目！"));
    EXPECT_EQ(ui::shownMessages().last().style & 0x70, ui::vbCritical);
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(openAnalysisWindow(AnalysisKind::ItemZc), nullptr);
    d.CtlSelList1->item(0)->setCheckState(Qt::Checked);
    ASSERT_TRUE(d.makeCond(zc, why)) << why.toStdString();
    EXPECT_EQ(std::get<ItemZcCond>(zc).accounts, QStringList{firstAccount});
    d.hide();

    AnalysisCondDialog x(AnalysisKind::XmTj, sys);
    ui::clearShownMessages();
    walk(x);
    EXPECT_EQ(ui::shownMessages().last().text, QStringLiteral("请选择科目!"));
    ASSERT_GE(x.CtlSelList1->count(), 3);
    const QList<QListWidgetItem*> found = x.CtlSelList1->findItems(QStringLiteral("8801 "), Qt::MatchStartsWith);
    ASSERT_EQ(found.size(), 1);
    found.first()->setCheckState(Qt::Checked);
    x.cboMonthEnd->setCurrentIndex(2);
    walk(x);
    AnalysisWindow* w = openAnalysisWindow(AnalysisKind::XmTj);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->currentPage().rows.last().cell(3), QStringLiteral("30,000.00"));
}

// 项目部门类: the account list keeps to accounts with departments; the table shows a 部门
// column with each group's department, prints and exports it, and the choice is saved.
TEST_F(AnalysisWindowTest, DepartmentLayoutOfProjectStatistics)
{
    c->Execute(QStringLiteral("DELETE FROM department"));
    c->Execute(QStringLiteral("INSERT INTO department (cDepCode, cDepName, iDepGrade, bDepEnd) VALUES ('01', '一部', 1, 1), ('02', '二部', 1, 1)"));
    c->Execute(QStringLiteral("UPDATE code SET bdept = 1 WHERE ccode IN ('8801', '8803')"));
    c->Execute(QStringLiteral("UPDATE GL_accass SET cdept_id = '01' WHERE ccode IN ('8801', '8803')"));
    c->Execute(QStringLiteral("UPDATE GL_accass SET cdept_id = '02' WHERE ccode = '8801' AND citem_id = 'X1'"));
    AnalysisCondDialog d(AnalysisKind::XmTj, sys);
    ASSERT_TRUE(d.optXm->isChecked());
    EXPECT_TRUE(d.CtlSelList1->findItems(QStringLiteral("8801 "), Qt::MatchStartsWith).isEmpty());
    EXPECT_EQ(d.CtlSelList1->findItems(QStringLiteral("8802 "), Qt::MatchStartsWith).size(), 1);
    d.optXmBm->setChecked(true);
    QStringList listed;
    for (int i = 0; i < d.CtlSelList1->count(); ++i) listed << d.CtlSelList1->item(i)->text().section(QLatin1Char(' '), 0, 0);
    EXPECT_EQ(listed, (QStringList{QStringLiteral("8801"), QStringLiteral("8803")}));
    d.CtlSelList1->item(0)->setCheckState(Qt::Checked);
    d.cboMonthEnd->setCurrentIndex(2);
    ASSERT_TRUE(SaveQuery(*c, QStringLiteral("XMTJ"), sys->CurUser().Id, QStringLiteral("部门"), d.items()));
    {
        AnalysisCondDialog again(AnalysisKind::XmTj, sys);
        const QList<QTreeWidgetItem*> found = again.TreeView1->findItems(QStringLiteral("部门"), Qt::MatchRecursive);
        ASSERT_EQ(found.size(), 1);
        emit again.TreeView1->itemClicked(found.first(), 0);
        EXPECT_TRUE(again.optXmBm->isChecked());
        AnalysisCond cond;
        QString message;
        ASSERT_TRUE(again.makeCond(cond, message)) << message.toStdString();
        EXPECT_TRUE(std::get<XmTjCond>(cond).byDept);
        EXPECT_EQ(std::get<XmTjCond>(cond).accounts, QStringList{QStringLiteral("8801")});
    }
    walk(d);
    AnalysisWindow* w = openAnalysisWindow(AnalysisKind::XmTj);
    ASSERT_NE(w, nullptr);
    const auto rows = w->currentPage().rows;
    ASSERT_EQ(rows.size(), 32); // 土建, 项目四 一部, 厂房, 项目一 二部, 项目二 一部, 安装, 项目三 一部, 合计
    EXPECT_EQ(rows[12].cell(0), QStringLiteral("  项目一"));
    EXPECT_EQ(rows[12].cell(1), QStringLiteral("二部"));
    EXPECT_EQ(rows[12].cell(4), QStringLiteral("5,000.00"));
    EXPECT_EQ(rows[13].cell(1), QString());
    EXPECT_EQ(rows[16].cell(1), QStringLiteral("一部"));
    EXPECT_EQ(rows[8].cell(1), QString()); // category rows carry no department
    EXPECT_EQ(rows.last().cell(4), QStringLiteral("30,000.00"));
    const QString csv = csvOf(w);
    EXPECT_TRUE(csv.contains(QStringLiteral("部门"))) << csv.toStdString();
    EXPECT_TRUE(csv.contains(QStringLiteral("二部"))) << csv.toStdString();
    EXPECT_TRUE(pdfOf(w).contains(QStringLiteral("二部")));
    // Filtered rows carry the department on every row.
    w->applyFilter(4);
    EXPECT_EQ(w->currentPage().rows[3].cell(1), QStringLiteral("二部"));
    w->resize(1280, 760);
    test::shootWindow(w, "frmXmTjByDept.png", "GL_AN_SHOTS");
}

TEST_F(AnalysisWindowTest, SavedConditionComesBackIntoTheDialog)
{
    {
        AnalysisCondDialog d(AnalysisKind::XmTj, sys);
        d.CtlSelList1->findItems(QStringLiteral("8803 "), Qt::MatchStartsWith).first()->setCheckState(Qt::Checked);
        d.lstXm->findItems(QStringLiteral("X3 "), Qt::MatchStartsWith).first()->setCheckState(Qt::Checked);
        d.cboMonthStart->setCurrentIndex(1);
        d.cboMonthEnd->setCurrentIndex(2);
        ASSERT_TRUE(SaveQuery(*c, QStringLiteral("XMTJ"), sys->CurUser().Id, QStringLiteral("三号项目"), d.items()));
    }
    AnalysisCondDialog d(AnalysisKind::XmTj, sys);
    EXPECT_EQ(d.cboMonthStart->currentIndex(), 0);
    const QList<QTreeWidgetItem*> found = d.TreeView1->findItems(QStringLiteral("三号项目"), Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1);
    emit d.TreeView1->itemClicked(found.first(), 0);
    EXPECT_EQ(d.cboMonthStart->currentIndex(), 1);
    EXPECT_EQ(d.cboMonthEnd->currentIndex(), 2);
    AnalysisCond cond;
    QString message;
    ASSERT_TRUE(d.makeCond(cond, message)) << message.toStdString();
    const XmTjCond& x = std::get<XmTjCond>(cond);
    EXPECT_EQ(x.accounts, QStringList{QStringLiteral("8803")});
    EXPECT_EQ(x.projects, QStringList{QStringLiteral("X3")});
    EXPECT_EQ(x.m1, 2);
    test::shootWindow(&d, "frmXmTjCon.png", "GL_AN_SHOTS");
}

// A table whose total passes ten million prints every digit of it: nothing is cut to "…",
// on paper or in the grid's column.
TEST_F(AnalysisWindowTest, TwelveDigitTotalsPrintWhole)
{
    c->Execute(QStringLiteral("DELETE FROM GL_accass WHERE ccode = '8801' AND citem_id = 'X4'"));
    bal(*c, "8801", "X4", Money::parse(QStringLiteral("3456769012.34")));
    AnalysisWindow* w = showAnalysisTable(AnalysisKind::XmTj, XmTjCond{QStringLiteral("01"), {}, {QStringLiteral("8801")}, 1, 3});
    ASSERT_NE(w, nullptr);
    const QString total = QStringLiteral("3,456,789,012.34");
    EXPECT_EQ(w->currentPage().rows.last().cell(3), total);
    const QString pdf = pdfOf(w);
    EXPECT_GE(pdf.count(total), 4) << pdf.toStdString(); // opening and closing, in the total and in 8801's column
    EXPECT_TRUE(pdf.contains(QStringLiteral("3,456,769,012.34"))) << pdf.toStdString();
    EXPECT_FALSE(pdf.contains(QStringLiteral("…")));
    auto* grid = w->findChild<BookGrid*>();
    ASSERT_NE(grid, nullptr);
    const QFontMetrics fm(grid->font());
    for (int col : {3, 6})
        EXPECT_GE(grid->columnWidth(col), fm.horizontalAdvance(total)) << col;
}

// 过滤 keeps the rows of one kind, each with its name; 取消过滤 brings the whole table back.
// The month range stands beside the title.
TEST_F(AnalysisWindowTest, FilterShowsOneKindOfRows)
{
    AnalysisWindow* w = showAnalysisTable(AnalysisKind::XmTj, XmTjCond{QStringLiteral("01"), {}, {QStringLiteral("8801")}, 1, 3});
    ASSERT_NE(w, nullptr);
    const QLabel* month = w->findChild<QLabel*>(QStringLiteral("lblPageInfo"));
    ASSERT_NE(month, nullptr);
    EXPECT_EQ(month->text(), QStringLiteral("2026.01-2026.03"));

    AnalysisFilterDialog d(AnalysisKind::XmTj);
    EXPECT_EQ(d.mode(), 0);
    d.opt[2]->setChecked(true);
    EXPECT_EQ(d.mode(), 3);
    d.chkGL_Down->setChecked(true);
    EXPECT_FALSE(d.opt[0]->isEnabled());
    EXPECT_EQ(d.mode(), 0);

    w->applyFilter(4); // 期末
    const QVector<BookRow>& rows = w->currentPage().rows;
    ASSERT_EQ(rows.size(), 8); // three categories, four projects, the total
    for (const BookRow& r : rows) {
        EXPECT_EQ(r.cell(1), QStringLiteral("期末"));
        EXPECT_FALSE(r.cell(0).isEmpty());
    }
    EXPECT_EQ(rows.last().cell(3), QStringLiteral("30,000.00"));
    EXPECT_TRUE(pdfOf(w).contains(QStringLiteral("项目四")));
    w->resize(1280, 760);
    test::shootWindow(w, "frmXmTjFiltered.png", "GL_AN_SHOTS");
    d.chkGL_Down->setChecked(false);
    test::shootWindow(&d, "frmXmTjFilter.png", "GL_AN_SHOTS");
    w->applyFilter(0);
    EXPECT_EQ(w->currentPage().rows.size(), 32);

    // The department analysis: 贷方 rows of each tab, code and name on every one.
    c->Execute(QStringLiteral("UPDATE code SET bdept = 1 WHERE ccode IN ('8801', '8803')"));
    c->Execute(QStringLiteral("UPDATE GL_accass SET cdept_id = '01' WHERE ccode IN ('8801', '8803')"));
    AnalysisWindow* b = showAnalysisTable(AnalysisKind::BmSz, BmSzCond{{QStringLiteral("8801"), QStringLiteral("8803")}, {QStringLiteral("01")}, 1, 3});
    ASSERT_NE(b, nullptr);
    b->applyFilter(3);
    ASSERT_EQ(b->currentPage().rows.size(), 4); // two accounts and two totals
    EXPECT_EQ(b->currentPage().rows[1].cell(0), QStringLiteral("8803"));
    EXPECT_EQ(b->currentPage().rows[1].cell(6), QStringLiteral("500.00"));
    ASSERT_TRUE(b->showPage(1));
    EXPECT_EQ(b->currentPage().rows.size(), 2);
}

// The inventory class "ch": the project statistics list its goods from the inventory archive
// and open the table over them; the construction-in-progress and asset tables refuse it.
TEST_F(AnalysisWindowTest, InventoryClassOnlyInProjectStatistics)
{
    inventoryClass();
    auto chooseInventory = [](AnalysisCondDialog& d) {
        const int at = d.cboItem->findText(QStringLiteral("ch "), Qt::MatchStartsWith);
        if (at >= 0) d.cboItem->setCurrentIndex(at);
        return at >= 0;
    };
    for (AnalysisKind k : {AnalysisKind::ViewItem, AnalysisKind::ItemZc}) {
        AnalysisCondDialog d(k, sys);
        ASSERT_TRUE(chooseInventory(d));
        AnalysisCond cond;
        QString message;
        EXPECT_FALSE(d.makeCond(cond, message));
        EXPECT_EQ(message, QStringLiteral("预置的项目大类不能查询！"));
    }
    ui::clearShownMessages();
    AnalysisCondDialog d(AnalysisKind::XmTj, sys);
    ASSERT_TRUE(chooseInventory(d));
    QStringList goods;
    for (int i = 0; i < d.lstXm->count(); ++i) goods << d.lstXm->item(i)->text();
    EXPECT_EQ(goods, (QStringList{"I1 螺纹钢", "I2 水泥", "I3 砂石"}));
    EXPECT_EQ(d.txtEndGrade->maximum(), 2);
    const QList<QListWidgetItem*> account = d.CtlSelList1->findItems(QStringLiteral("8805 "), Qt::MatchStartsWith);
    ASSERT_EQ(account.size(), 1);
    account.first()->setCheckState(Qt::Checked);
    d.cboMonthEnd->setCurrentIndex(2);
    walk(d);
    EXPECT_TRUE(ui::shownMessages().isEmpty()) << ui::shownMessages().last().text.toStdString();
    AnalysisWindow* w = openAnalysisWindow(AnalysisKind::XmTj);
    ASSERT_NE(w, nullptr);
    const QVector<BookRow> rows = w->currentPage().rows;
    ASSERT_EQ(rows.size(), 20);
    EXPECT_EQ(rows[12].cells.mid(0, 5), (QStringList{"  螺纹钢", "Φ12", "期初", "借", "300.00"}));
    EXPECT_EQ(rows.last().cell(4), QStringLiteral("550.00"));
    EXPECT_EQ(w->exportCaptions().first(), QStringLiteral("项目分类及存货名称"));
}

namespace {
// Texts a label shows while it is painted.
class AnShownTexts : public QObject {
public:
    QStringList texts;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            if (auto* l = qobject_cast<QLabel*>(o); l && (texts.isEmpty() || texts.last() != l->text())) texts << l->text();
        return false;
    }
};
} // namespace

// The progress strip tells what runs while a table is loaded or filtered, and is hidden after.
TEST_F(AnalysisWindowTest, ProgressTextsWhileLoadingAndFiltering)
{
    AnalysisWindow* w = showAnalysisTable(AnalysisKind::XmTj, XmTjCond{QStringLiteral("01"), {}, {QStringLiteral("8801")}, 1, 3});
    ASSERT_NE(w, nullptr);
    AnShownTexts seen;
    w->lblMsg->installEventFilter(&seen);
    w->LoadData(XmTjCond{QStringLiteral("01"), {}, {QStringLiteral("8801")}, 1, 2});
    const int rows = w->currentPage().rows.size();
    w->applyFilter(2);
    const int filtered = w->currentPage().rows.size();
    w->applyFilter(0);
    // Each row is numbered as it is formatted, after the computation and after each filter: a
    // run of these texts is kept by its first and last.
    QStringList steps;
    bool inRun = false;
    for (const QString& t : seen.texts) {
        const bool formatting = t.startsWith(QStringLiteral("正在格式化数据行"));
        if (formatting && inRun) steps.last() = t;
        else steps << t;
        if (formatting && !inRun) steps << t;
        inRun = formatting;
    }
    auto row = [](int r) { return QStringLiteral("正在格式化数据行%1").arg(r); };
    EXPECT_EQ(steps, (QStringList{"正在调入项目统计表...", "正在计算项目：项目一", "正在计算项目：项目二", "正在计算项目：项目三",
                                  "正在计算项目：项目四", "正在计算合计数......", row(1), row(rows), "正在过滤,请稍候...", row(1),
                                  row(filtered), "正在取消过滤,请稍候...", row(1), row(rows)}));
    EXPECT_FALSE(w->lblMsg->isVisible());
    EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("lblPageInfo"))->text(), QStringLiteral("2026.01-2026.02"));
}

// The strips of the other tables say what they work on: the department analysis each chosen
// account and department and each account it computes and totals, the construction table each
// project's column and then its end, the asset table each voucher it reads.
TEST_F(AnalysisWindowTest, ProgressTextsOfTheOtherTables)
{
    c->Execute(QStringLiteral("UPDATE code SET bdept = 1 WHERE ccode IN ('8801', '8803')"));
    c->Execute(QStringLiteral("UPDATE GL_accass SET cdept_id = '01' WHERE ccode IN ('8801', '8803')"));
    DeptRec dept;
    ASSERT_TRUE(sys->GetDept(QStringLiteral("01"), dept));
    const struct {
        AnalysisKind kind;
        AnalysisCond cond;
        QStringList texts; // shown in this order, among others
    } cases[] = {
        {AnalysisKind::BmSz, BmSzCond{{QStringLiteral("8801"), QStringLiteral("8803")}, {QStringLiteral("01")}, 1, 3},
         {"正在计算,请稍候...", "正在处理科目:8801 科目8801", "正在处理科目:8803 科目8803", "正在处理部门:01 " + dept.Name, "正在取起止月份.",
          "正在计算科目:8801", "正在计算科目:8803", "正在计算合计数......", "正在计算合计数的科目:8801", "正在计算合计数的科目:8803",
          "正在格式化数据行(全部)1", "正在格式化数据行(全部)16"}},
        {AnalysisKind::ViewItem, ViewItemCond{QStringLiteral("01"), {}, 3, false},
         {"正在取费用科目和其它科目...", "正在计算合同：项目一(X1)建安工程的期初...", "正在计算合同：项目一(X1)建安工程的期末...",
          "正在计算合同：项目四(X4)建安工程的期末...", "计算完毕。"}},
    };
    for (const auto& k : cases) {
        AnalysisWindow* w = showAnalysisTable(k.kind, k.cond);
        ASSERT_NE(w, nullptr);
        AnShownTexts seen;
        w->lblMsg->installEventFilter(&seen);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        w->LoadData(k.cond);
        w->lblMsg->removeEventFilter(&seen);
        qsizetype at = 0;
        for (const QString& t : k.texts) {
            at = seen.texts.indexOf(t, at);
            EXPECT_GE(at, 0) << t.toStdString() << "\n" << seen.texts.join(QLatin1Char('\n')).toStdString();
            if (at < 0) break;
        }
        EXPECT_FALSE(w->lblMsg->isVisible());
    }
    // The asset table names the project and the voucher of every line it reads.
    c->Execute(QStringLiteral("INSERT INTO GL_accvouch (iperiod, csign, isignseq, ino_id, inid, dbill_date, ibook, cbill, ccheck, cdigest, ccode,"
                              " md, mc, citem_class, citem_id) VALUES (1, '记', 1, 901, 1, ?, 1, '制单', '审核', '摘要', '8801', ?, 0, '01', 'X1')"),
               {QDate(2026, 1, 10), AY(500).toDb()});
    c->Execute(QStringLiteral("INSERT INTO GL_XmZcDetail (iPeriod, cSign, iNo_id, inid, dbill_date, cCode, cItem_class, cItem_id, cDetailCode,"
                              " cDetailName, curBuildCost, curInstall, curEquipment, bIfInstall) VALUES (1, '记', 901, 1, ?, '8801', '01', 'X1', 'D1',"
                              " '厂房', ?, 0, 0, 0)"),
               {QDate(2026, 1, 10), AY(500).toDb()});
    const ItemZcCond zc{QStringLiteral("01"), {}, {}, {}, {}, QDate(2026, 3, 31)};
    AnalysisWindow* w = showAnalysisTable(AnalysisKind::ItemZc, zc);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    AnShownTexts seen;
    w->lblMsg->installEventFilter(&seen);
    w->LoadData(zc);
    EXPECT_TRUE(seen.texts.contains(QStringLiteral("正在调入项目：项目一(X1)的 2026-01-10_记0901 号凭证数据...")))
        << seen.texts.join(QLatin1Char('\n')).toStdString();
}

namespace {
// Presses 停止 as soon as the strip names the first project.
class AnStopAtProject : public QObject {
public:
    QPushButton* stop = nullptr;
    QStringList projects; // project texts shown
    bool eventFilter(QObject* o, QEvent* e) override
    {
        auto* l = qobject_cast<QLabel*>(o);
        if (e->type() != QEvent::Paint || !l || !l->text().startsWith(QStringLiteral("正在计算项目："))) return false;
        if (!projects.contains(l->text())) projects << l->text();
        if (projects.size() == 1) stop->click();
        return false;
    }
};
} // namespace

// 停止 while the projects are computed leaves an empty table and says so; a new load
// computes it whole again.
TEST_F(AnalysisWindowTest, StopWhileComputingLeavesNoPartialTable)
{
    AnalysisWindow* w = showAnalysisTable(AnalysisKind::XmTj, XmTjCond{QStringLiteral("01"), {}, {QStringLiteral("8801")}, 1, 3});
    ASSERT_NE(w, nullptr);
    AnStopAtProject press;
    press.stop = w->findChild<QPushButton*>(QStringLiteral("cmdStop"));
    ASSERT_NE(press.stop, nullptr);
    w->lblMsg->installEventFilter(&press);
    w->LoadData(XmTjCond{QStringLiteral("01"), {}, {QStringLiteral("8801")}, 1, 3});
    EXPECT_EQ(press.projects, QStringList{QStringLiteral("正在计算项目：项目一")}); // nothing computed after the stop
    EXPECT_TRUE(w->currentPage().rows.isEmpty());
    EXPECT_TRUE(w->lblMsg->isVisible());
    EXPECT_EQ(w->lblMsg->text(), QStringLiteral("计算已停止，项目统计表未生成！"));
    w->lblMsg->removeEventFilter(&press);
    w->LoadData(XmTjCond{QStringLiteral("01"), {}, {QStringLiteral("8801")}, 1, 3});
    EXPECT_EQ(w->currentPage().rows.size(), 32);
    EXPECT_FALSE(w->lblMsg->isVisible());
}

// The dialog offers accounts of every grade of the chosen kind; a higher-grade account opens
// a table of its detail accounts, with the class's structure columns beside each project on
// screen, in the filtered view, on paper and in the export.
TEST_F(AnalysisWindowTest, HigherGradeAccountsAndStructureColumns)
{
    higherGradeAccounts();
    bal(*c, "881001", "X2", AY(12345678));
    c->Execute(QStringLiteral("ALTER TABLE fitemss01 ADD COLUMN cmanager VARCHAR(20)"));
    c->Execute(QStringLiteral("UPDATE fitemss01 SET cmanager = '张三' WHERE citemcode = 'X1'"));
    c->Execute(QStringLiteral("INSERT INTO fitemstructure (citem_class, cfield_name, ctext, iLength, isubitem, blist, citem_sqr, iType)"
                              " VALUES ('01', 'cmanager', ?, 20, 0, 1, 9, 3)"),
               {QStringLiteral("负责人")});

    AnalysisCondDialog d(AnalysisKind::XmTj, sys);
    auto listed = [&] {
        QStringList out;
        for (int i = 0; i < d.CtlSelList1->count(); ++i) out << d.CtlSelList1->item(i)->text().section(QLatin1Char(' '), 0, 0);
        return out;
    };
    EXPECT_EQ(listed(), (QStringList{"1604", "8801", "8802", "8803", "8810", "881001"}));
    d.optXmBm->setChecked(true);
    EXPECT_EQ(listed(), QStringList{"881002"});
    d.optXm->setChecked(true);
    d.CtlSelList1->findItems(QStringLiteral("8810 "), Qt::MatchStartsWith).first()->setCheckState(Qt::Checked);
    d.cboMonthEnd->setCurrentIndex(2);
    walk(d);
    AnalysisWindow* w = openAnalysisWindow(AnalysisKind::XmTj);
    ASSERT_NE(w, nullptr);
    const QVector<BookRow> rows = w->currentPage().rows;
    ASSERT_EQ(rows.size(), 20); // 土建, 厂房, 项目一, 项目二, 合计
    EXPECT_EQ(rows[8].cells, (QStringList{"  项目一", "张三", "期初", "借", "100.00", "", "", "100.00"}));
    EXPECT_EQ(rows[9].cell(1), QString());
    EXPECT_EQ(rows[12].cell(0), QStringLiteral("  项目二"));
    EXPECT_EQ(rows[12].cell(1), QString());
    EXPECT_EQ(rows.last().cell(4), QStringLiteral("12,345,778.00"));
    const QStringList captions = w->exportCaptions();
    ASSERT_GE(captions.size(), 3);
    EXPECT_TRUE(captions[0].contains(QStringLiteral("项目分类及项目名称"))) << captions[0].toStdString();
    EXPECT_TRUE(captions[1].contains(QStringLiteral("负责人"))) << captions[1].toStdString();
    const QString csv = csvOf(w), pdf = pdfOf(w);
    for (const QString& t : {QStringLiteral("负责人"), QStringLiteral("张三"), QStringLiteral("8810")}) {
        EXPECT_TRUE(csv.contains(t)) << t.toStdString() << "\n" << csv.toStdString();
        EXPECT_TRUE(pdf.contains(t)) << t.toStdString() << "\n" << pdf.toStdString();
    }
    EXPECT_TRUE(csv.contains(QStringLiteral("12345778"))) << csv.toStdString();
    EXPECT_TRUE(pdf.contains(QStringLiteral("12,345,778.00"))) << pdf.toStdString();
    // Filtered rows carry the structure values on every row.
    w->applyFilter(2);
    EXPECT_EQ(w->currentPage().rows[2].cell(0), QStringLiteral("  项目一"));
    EXPECT_EQ(w->currentPage().rows[2].cell(1), QStringLiteral("张三"));
    w->applyFilter(0);
    w->resize(1280, 760);
    test::shootWindow(w, "frmXmTjStruct.png", "GL_AN_SHOTS");
}

// 项目级次范围 and 显示项目: the grade range runs from 1 to the class's deepest category grade,
// the last grade never before the first; without the projects the table keeps the category
// rows of the range and the totals, and the first column is captioned by the categories
// alone. A class without projects is refused.
TEST_F(AnalysisWindowTest, GradeRangeAndProjectRowsOfProjectStatistics)
{
    {
        AnalysisCondDialog d(AnalysisKind::XmTj, sys);
        ASSERT_NE(d.findChild<QCheckBox*>(QStringLiteral("chkGrade")), nullptr);
        ASSERT_NE(d.findChild<QSpinBox*>(QStringLiteral("txtStartGrade")), nullptr);
        ASSERT_NE(d.findChild<QSpinBox*>(QStringLiteral("txtEndGrade")), nullptr);
        EXPECT_TRUE(d.chkGrade->isChecked());
        EXPECT_EQ(d.txtStartGrade->value(), 1);
        EXPECT_EQ(d.txtEndGrade->value(), 2);
        EXPECT_EQ(d.txtStartGrade->maximum(), 2);
        EXPECT_EQ(d.txtEndGrade->maximum(), 2);
        d.txtStartGrade->setValue(2);
        EXPECT_EQ(d.txtEndGrade->minimum(), 2);
        EXPECT_EQ(d.txtEndGrade->value(), 2);
        d.chkGrade->setChecked(false);
        d.CtlSelList1->findItems(QStringLiteral("8801 "), Qt::MatchStartsWith).first()->setCheckState(Qt::Checked);
        d.cboMonthEnd->setCurrentIndex(2);
        ASSERT_TRUE(SaveQuery(*c, QStringLiteral("XMTJ"), sys->CurUser().Id, QStringLiteral("二级"), d.items()));
        walk(d);
    }
    AnalysisWindow* w = openAnalysisWindow(AnalysisKind::XmTj);
    ASSERT_NE(w, nullptr);
    const QVector<BookRow> rows = w->currentPage().rows;
    ASSERT_EQ(rows.size(), 8); // 厂房 (grade 2) and 合计
    EXPECT_EQ(rows[0].cell(0), QStringLiteral("厂房(101)"));
    EXPECT_EQ(rows.last().cell(3), QStringLiteral("30,000.00"));
    EXPECT_EQ(w->exportCaptions().first(), QStringLiteral("项目分类"));
    delete w;

    // The saved condition brings the range and the box back.
    AnalysisCondDialog again(AnalysisKind::XmTj, sys);
    const QList<QTreeWidgetItem*> found = again.TreeView1->findItems(QStringLiteral("二级"), Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1);
    emit again.TreeView1->itemClicked(found.first(), 0);
    EXPECT_FALSE(again.chkGrade->isChecked());
    EXPECT_EQ(again.txtStartGrade->value(), 2);
    EXPECT_EQ(again.txtEndGrade->value(), 2);

    c->Execute(QStringLiteral("DELETE FROM fitemss01"));
    for (AnalysisKind k : {AnalysisKind::XmTj, AnalysisKind::ViewItem}) {
        AnalysisCondDialog empty(k, sys);
        if (empty.CtlSelList1)
            for (int i = 0; i < empty.CtlSelList1->count(); ++i) empty.CtlSelList1->item(i)->setCheckState(Qt::Checked);
        ui::clearShownMessages();
        if (empty.cmdNextStep) empty.cmdNextStep->click(); // refused on its first step
        else empty.cmdOK->click();
        EXPECT_EQ(empty.Page, 0);
        ASSERT_FALSE(ui::shownMessages().isEmpty());
        EXPECT_EQ(ui::shownMessages().last().text, QStringLiteral("没有项目,请重选."));
        EXPECT_EQ(ui::shownMessages().last().style & 0x70, ui::vbInformation);
        EXPECT_EQ(openAnalysisWindow(k), nullptr);
    }
}

// The four page styles of the project statistics and the department analysis, in the order of
// their list: 金额式 hides every quantity and foreign-amount column (the 合计 triple's too),
// on screen, in the export and on paper; the others show what they name.
TEST_F(AnalysisWindowTest, PageStylesShowOrHideQuantityAndForeignColumns)
{
    c->Execute(QStringLiteral("UPDATE code SET bdept = 1 WHERE ccode IN ('8801', '8803')"));
    c->Execute(QStringLiteral("UPDATE GL_accass SET cdept_id = '01' WHERE ccode IN ('8801', '8803')"));
    struct Style { const char* text; bool qty, fc; };
    const Style styles[] = {{"金额式", false, false}, {"外币金额式", false, true}, {"数量金额式", true, false}, {"数量外币式", true, true}};
    for (AnalysisKind kind : {AnalysisKind::XmTj, AnalysisKind::BmSz}) {
        AnalysisWindow* w = kind == AnalysisKind::XmTj
            ? showAnalysisTable(kind, XmTjCond{QStringLiteral("01"), {}, {QStringLiteral("8801"), QStringLiteral("8803")}, 1, 3})
            : showAnalysisTable(kind, BmSzCond{{QStringLiteral("8801"), QStringLiteral("8803")}, {QStringLiteral("01")}, 1, 3});
        ASSERT_NE(w, nullptr);
        auto* combo = w->findChild<QComboBox*>(QStringLiteral("Combo1"));
        ASSERT_NE(combo, nullptr);
        QStringList listed;
        for (int i = 0; i < combo->count(); ++i) listed << combo->itemText(i);
        EXPECT_EQ(listed, (QStringList{"金额式", "外币金额式", "数量金额式", "数量外币式"}));
        EXPECT_EQ(combo->currentIndex(), 0);
        const BookLayout l = w->source()->layout(PageStyle::SlWb);
        QStringList qtyCols{QStringLiteral("s0"), QStringLiteral("s1")}, fcCols{QStringLiteral("f0"), QStringLiteral("f1")};
        if (kind == AnalysisKind::BmSz) {
            qtyCols = QStringList{QStringLiteral("hjsl"), QStringLiteral("s0")};
            fcCols = QStringList{QStringLiteral("hjwb"), QStringLiteral("f0")};
        }
        for (int i = 0; i < 4; ++i) {
            const Style& s = styles[i];
            combo->setCurrentIndex(i);
            EXPECT_EQ(pageStyleText(w->pageStyle()), QString::fromUtf8(s.text));
            for (const QString& col : qtyCols) EXPECT_EQ(w->grid()->colWidthTwips(l.indexOf(col)) > 0, s.qty) << s.text << " " << col.toStdString();
            for (const QString& col : fcCols) EXPECT_EQ(w->grid()->colWidthTwips(l.indexOf(col)) > 0, s.fc) << s.text << " " << col.toStdString();
            EXPECT_GT(w->grid()->colWidthTwips(l.indexOf(QStringLiteral("m0"))), 0);
            const QString csv = csvOf(w), pdf = pdfOf(w);
            EXPECT_EQ(csv.contains(QStringLiteral("数量")), s.qty) << s.text << "\n" << csv.toStdString();
            EXPECT_EQ(csv.contains(QStringLiteral("外币")), s.fc) << s.text << "\n" << csv.toStdString();
            EXPECT_EQ(pdf.contains(QStringLiteral("数量")), s.qty) << s.text << "\n" << pdf.toStdString();
            EXPECT_EQ(pdf.contains(QStringLiteral("外币")), s.fc) << s.text << "\n" << pdf.toStdString();
        }
        // One page set-up for every style.
        EXPECT_EQ(w->printFormatKey(), kind == AnalysisKind::XmTj ? QStringLiteral("GLXmTj") : QStringLiteral("GLBmSz"));
        delete w;
    }
}

// The steps of the department analysis dialog refuse as they are worded: no account, no
// department, 70 departments or more (a plain box with its OK button alone); 69 pass.
TEST_F(AnalysisWindowTest, DepartmentAnalysisDialogRefusesItsStepsAsWorded)
{
    c->Execute(QStringLiteral("UPDATE code SET bdept = 1 WHERE ccode = '8801'"));
    c->Execute(QStringLiteral("DELETE FROM department"));
    for (int i = 1; i <= 70; ++i)
        c->Execute(QStringLiteral("INSERT INTO department (cDepCode, cDepName, iDepGrade, bDepEnd) VALUES (?, ?, 1, 1)"),
                   {QStringLiteral("D%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("部门%1").arg(i)});
    AnalysisCondDialog d(AnalysisKind::BmSz, sys);
    ASSERT_GE(d.CtlSelList1->count(), 1);
    ASSERT_EQ(d.CtlSelList2->count(), 70);
    struct Case { int accounts, depts; const char* text; int style; };
    const Case cases[] = {
        {0, 1, "请输入科目!", ui::vbInformation},
        {1, 0, "请选择部门", ui::vbInformation},
        {1, 70, "所选部门个数应小于70.", ui::vbOKOnly},
        {1, 69, nullptr, 0},
    };
    for (const Case& k : cases) {
        for (int i = 0; i < d.CtlSelList1->count(); ++i) d.CtlSelList1->item(i)->setCheckState(i < k.accounts ? Qt::Checked : Qt::Unchecked);
        for (int i = 0; i < d.CtlSelList2->count(); ++i) d.CtlSelList2->item(i)->setCheckState(i < k.depts ? Qt::Checked : Qt::Unchecked);
        AnalysisCond cond;
        QString message;
        int style = -1;
        if (!k.text) {
            ASSERT_TRUE(d.makeCond(cond, message, style)) << message.toStdString();
            EXPECT_EQ(std::get<BmSzCond>(cond).depts.size(), 69);
            continue;
        }
        ui::clearShownMessages();
        walk(d);
        ASSERT_EQ(ui::shownMessages().size(), 1) << k.text;
        EXPECT_EQ(ui::shownMessages().last().text, QString::fromUtf8(k.text));
        EXPECT_EQ(ui::shownMessages().last().style, k.style) << k.text;
        EXPECT_EQ(ui::shownMessages().last().title, QStringLiteral("提示信息"));
        EXPECT_EQ(openAnalysisWindow(AnalysisKind::BmSz), nullptr);
    }
}

// One step of a condition wizard as it should stand after an action: the page, its frame
// alone visible, the buttons, each step picture's state and number, and the refusal shown.
struct WizardStep {
    std::function<void()> act;
    int page;
    const char* frame;
    const char* next;
    bool pre;
    QStringList states;
    QList<int> pictures;
    const char* message;
};

void walkSteps(AnalysisCondDialog& d, const QStringList& frames, const std::vector<WizardStep>& steps)
{
    int n = 0;
    for (const WizardStep& k : steps) {
        SCOPED_TRACE(testing::Message() << "step " << n++);
        ui::clearShownMessages();
        if (k.act) k.act();
        EXPECT_EQ(d.Page, k.page);
        for (const QString& f : frames) {
            auto* box = d.findChild<QGroupBox*>(f);
            ASSERT_NE(box, nullptr) << f.toStdString();
            EXPECT_EQ(box->isVisibleTo(&d), f == QLatin1String(k.frame)) << f.toStdString();
        }
        EXPECT_EQ(d.cmdNextStep->text(), QString::fromUtf8(k.next));
        EXPECT_EQ(d.cmdPreStep->isVisibleTo(&d), k.pre);
        for (int i = 0; i < 3; ++i) {
            auto* img = d.findChild<QLabel*>(QStringLiteral("Image%1").arg(i + 1));
            ASSERT_EQ(img, d.Image[i]);
            EXPECT_EQ(img->property("state").toString(), k.states[i]) << i;
            EXPECT_EQ(img->property("picture").toInt(), k.pictures[i]) << i;
            EXPECT_FALSE(img->pixmap().isNull());
        }
        if (k.message) {
            ASSERT_EQ(ui::shownMessages().size(), 1);
            EXPECT_EQ(ui::shownMessages().last().text, QString::fromUtf8(k.message));
            EXPECT_EQ(ui::shownMessages().last().title, QStringLiteral("提示信息"));
        } else {
            EXPECT_TRUE(ui::shownMessages().isEmpty()) << ui::shownMessages().last().text.toStdString();
        }
    }
}

const QStringList kFirst{"current", "pending", "pending"}, kSecond{"done", "current", "pending"}, kThird{"done", "done", "current"};

// The project statistics dialog goes step by step: each step's frame alone, 上一步 from the
// second step on, 完成 on the last; a refused step stays with its message (no account, 80
// accounts; 79 pass); Enter presses 完成, which opens the table and hides the dialog.
TEST_F(AnalysisWindowTest, ProjectStatisticsDialogWalksItsSteps)
{
    for (int i = 0; i < 80; ++i) account(*c, QStringLiteral("99%1").arg(i, 2, 10, QLatin1Char('0')).toLatin1().constData(), true, true);
    AnalysisCondDialog d(AnalysisKind::XmTj, sys);
    EXPECT_EQ(d.findChild<QPushButton*>(QStringLiteral("cmdCancal")), d.cmdCancel);
    EXPECT_TRUE(d.cmdNextStep->isDefault());
    ASSERT_NE(d.findChild<QFrame*>(QStringLiteral("Frame")), nullptr);
    QStringList captions;
    for (int i = 1; i <= 3; ++i) captions << d.findChild<QLabel*>(QStringLiteral("lblStep%1").arg(i))->text();
    EXPECT_EQ(captions, (QStringList{"选择统计项目", "选择统计科目", "选择统计月份"}));
    auto tick = [&](int count) {
        const QList<QListWidgetItem*> extra = d.CtlSelList1->findItems(QStringLiteral("99"), Qt::MatchStartsWith);
        for (int i = 0; i < d.CtlSelList1->count(); ++i) d.CtlSelList1->item(i)->setCheckState(Qt::Unchecked);
        for (int i = 0; i < count && i < extra.size(); ++i) extra[i]->setCheckState(Qt::Checked);
    };
    auto next = [&] { d.cmdNextStep->click(); };
    auto back = [&] { d.cmdPreStep->click(); };
    const QStringList frames{"Frame1", "Frame2", "Frame3"};
    walkSteps(d, frames,
              {
                  {{}, 0, "Frame1", "下一步", false, kFirst, {181, 182, 183}, nullptr},
                  {next, 1, "Frame2", "下一步", true, kSecond, {186, 187, 183}, nullptr},
                  {next, 1, "Frame2", "下一步", true, kSecond, {186, 187, 183}, "请选择科目!"},
                  {[&] { tick(80); next(); }, 1, "Frame2", "下一步", true, kSecond, {186, 187, 183}, "所选科目个数应小于80."},
                  {[&] { tick(79); next(); }, 2, "Frame3", "完成", true, kThird, {186, 188, 189}, nullptr},
                  {back, 1, "Frame2", "下一步", true, kSecond, {186, 187, 183}, nullptr},
                  {back, 0, "Frame1", "下一步", false, kFirst, {181, 182, 183}, nullptr},
                  {[&] { next(); next(); }, 2, "Frame3", "完成", true, kThird, {186, 188, 189}, nullptr},
              });
    EXPECT_EQ(openAnalysisWindow(AnalysisKind::XmTj), nullptr);
    // Enter from the month list presses 完成.
    tick(0);
    d.CtlSelList1->findItems(QStringLiteral("8801 "), Qt::MatchStartsWith).first()->setCheckState(Qt::Checked);
    d.cboMonthEnd->setCurrentIndex(2);
    d.show();
    d.cboMonthEnd->setFocus();
    QTest::keyClick(d.cboMonthEnd, Qt::Key_Return);
    AnalysisWindow* w = openAnalysisWindow(AnalysisKind::XmTj);
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(d.isVisible());
    EXPECT_TRUE(d.MeUsedFlag);
    EXPECT_EQ(w->currentPage().rows.last().cell(3), QStringLiteral("30,000.00"));
}

// The department analysis dialog the same way over accounts, departments and months; after
// 完成 it stands at its first step again. Esc closes a fresh dialog.
TEST_F(AnalysisWindowTest, DepartmentAnalysisDialogWalksItsSteps)
{
    c->Execute(QStringLiteral("UPDATE code SET bdept = 1 WHERE ccode IN ('8801', '8803')"));
    c->Execute(QStringLiteral("UPDATE GL_accass SET cdept_id = '01' WHERE ccode IN ('8801', '8803')"));
    {
        AnalysisCondDialog esc(AnalysisKind::BmSz, sys);
        esc.show();
        QTest::keyClick(&esc, Qt::Key_Escape);
        EXPECT_FALSE(esc.isVisible());
    }
    AnalysisCondDialog d(AnalysisKind::BmSz, sys);
    EXPECT_EQ(d.findChild<QPushButton*>(QStringLiteral("cmdCancel")), d.cmdCancel);
    EXPECT_TRUE(d.cmdNextStep->isDefault());
    ASSERT_NE(d.findChild<QFrame*>(QStringLiteral("Frame1")), nullptr);
    QStringList captions;
    for (int i = 1; i <= 3; ++i) captions << d.findChild<QLabel*>(QStringLiteral("lblStep%1").arg(i))->text();
    EXPECT_EQ(captions, (QStringList{"选择分析科目", "选择分析部门", "选择分析月份"}));
    ASSERT_GE(d.CtlSelList1->count(), 1);
    ASSERT_GE(d.CtlSelList2->count(), 1);
    auto next = [&] { d.cmdNextStep->click(); };
    auto back = [&] { d.cmdPreStep->click(); };
    const QStringList frames{"Frame2", "Frame3", "Frame4"};
    walkSteps(d, frames,
              {
                  {{}, 0, "Frame2", "下一步", false, kFirst, {181, 182, 183}, nullptr},
                  {next, 0, "Frame2", "下一步", false, kFirst, {181, 182, 183}, "请输入科目!"},
                  {[&] { d.CtlSelList1->findItems(QStringLiteral("8801 "), Qt::MatchStartsWith).first()->setCheckState(Qt::Checked); next(); },
                   1, "Frame3", "下一步", true, kSecond, {186, 187, 183}, nullptr},
                  {next, 1, "Frame3", "下一步", true, kSecond, {186, 187, 183}, "请选择部门"},
                  {[&] { d.CtlSelList2->findItems(QStringLiteral("01 "), Qt::MatchStartsWith).first()->setCheckState(Qt::Checked); next(); },
                   2, "Frame4", "完成", true, kThird, {186, 188, 189}, nullptr},
                  {back, 1, "Frame3", "下一步", true, kSecond, {186, 187, 183}, nullptr},
                  {back, 0, "Frame2", "下一步", false, kFirst, {181, 182, 183}, nullptr},
                  {[&] { next(); next(); d.cboMonthEnd->setCurrentIndex(2); next(); }, 0, "Frame2", "下一步", false, kFirst, {181, 182, 183}, nullptr},
              });
    AnalysisWindow* w = openAnalysisWindow(AnalysisKind::BmSz);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(d.MeUsedFlag);
    EXPECT_FALSE(d.isVisible());
    EXPECT_FALSE(w->currentPage().rows.isEmpty());
}

// A wide project statistics table on portrait A4 goes on pages across: every page carries the
// project column and the kind of each row, and an account's three columns stay on one page.
TEST_F(AnalysisWindowTest, WideProjectStatisticsPrintRepeatsNamesAndKeepsAccountsWhole)
{
    QStringList accounts{QStringLiteral("8801"), QStringLiteral("8802"), QStringLiteral("8803")};
    for (const char* code : {"8804", "8805", "8806"}) {
        account(*c, code, true, true);
        bal(*c, code, "X1", AY(1234));
        accounts << QString::fromLatin1(code);
    }
    c->Execute(QStringLiteral("UPDATE code SET cmeasure = '吨', cexch_name = '美元' WHERE ccode LIKE '88%'"));
    AnalysisWindow* w = showAnalysisTable(AnalysisKind::XmTj, XmTjCond{QStringLiteral("01"), {}, accounts, 1, 3});
    ASSERT_NE(w, nullptr);
    w->setPageStyle(PageStyle::SlWb);
    const QString path = tmp.filePath(QStringLiteral("wide.pdf"));
    ASSERT_EQ(w->printToPdf(path), 0);
    QStringList pages = test::pdfText(path).split(QLatin1Char('\f'));
    pages.removeIf([](const QString& p) { return p.trimmed().isEmpty(); });
    ASSERT_GE(pages.size(), 3);
    for (int i = 0; i < pages.size(); ++i) {
        const QString& p = pages[i];
        EXPECT_TRUE(p.contains(QStringLiteral("项目分类及项目名称"))) << i << "\n" << p.toStdString();
        EXPECT_TRUE(p.contains(QStringLiteral("项目一"))) << i << "\n" << p.toStdString();
        // The narrow caption goes on two lines between its words.
        EXPECT_TRUE(p.contains(QStringLiteral("统计")) && p.contains(QStringLiteral("方式"))) << i << "\n" << p.toStdString();
        EXPECT_TRUE(p.contains(QStringLiteral("期末"))) << i << "\n" << p.toStdString();
        // Each account caption on the page stands over its quantity, foreign amount and amount.
        int groups = 0;
        for (const QString& a : accounts) groups += p.count(QStringLiteral("科目") + a);
        EXPECT_GT(groups, 0) << i;
        EXPECT_EQ(p.count(QStringLiteral("数量")), groups) << i << "\n" << p.toStdString();
        EXPECT_EQ(p.count(QStringLiteral("外币")), groups) << i << "\n" << p.toStdString();
    }
}

// A department analysis with no end department under the chosen ones says 没有发生! and leaves
// nothing to set up, print, preview, export or filter; a later run with rows gives them back.
TEST_F(AnalysisWindowTest, DepartmentAnalysisWithoutDataDisablesItsOutput)
{
    c->Execute(QStringLiteral("UPDATE code SET bdept = 1 WHERE ccode IN ('8801', '8803')"));
    c->Execute(QStringLiteral("UPDATE GL_accass SET cdept_id = '01' WHERE ccode IN ('8801', '8803')"));
    const char* tools[] = {"tbSetup", "tbPrint", "tbPreview", "tbDataOut", "tbFilt"};
    auto enabled = [&](AnalysisWindow* w) {
        QStringList out;
        for (const char* t : tools) {
            const QAction* a = w->toolBar()->findChild<QAction*>(QLatin1String(t));
            EXPECT_NE(a, nullptr) << t;
            if (a && a->isEnabled()) out << QLatin1String(t);
        }
        return out;
    };
    ui::clearShownMessages();
    AnalysisWindow* w = showAnalysisTable(AnalysisKind::BmSz, BmSzCond{{QStringLiteral("8801")}, {QStringLiteral("99")}, 1, 3});
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(ui::shownMessages().size(), 1);
    EXPECT_EQ(ui::shownMessages().last().text, QStringLiteral("没有发生!"));
    EXPECT_EQ(ui::shownMessages().last().title, QStringLiteral("提示信息"));
    EXPECT_EQ(enabled(w), QStringList());
    const QAction* help = w->toolBar()->findChild<QAction*>(QStringLiteral("tbHelp"));
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isEnabled());
    // The toolbar drawn again keeps them off.
    w->TBReDraw();
    EXPECT_EQ(enabled(w), QStringList());
    showAnalysisTable(AnalysisKind::BmSz, BmSzCond{{QStringLiteral("8801"), QStringLiteral("8803")}, {QStringLiteral("01")}, 1, 3});
    EXPECT_EQ(w->currentPage().rows.size(), 16);
    EXPECT_EQ(enabled(w).size(), 5);
}

namespace {
// The items of the right-click menu a widget's request pops up; empty when none shows.
QStringList anMenuOver(QWidget* w)
{
    QStringList items;
    bool popped = false;
    QTimer::singleShot(0, [&] {
        if (auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            popped = true;
            for (QAction* a : m->actions())
                if (!a->isSeparator()) items << a->text();
            m->close();
        }
    });
    Q_EMIT w->customContextMenuRequested(QPoint(2, 2));
    QCoreApplication::processEvents();
    return popped ? items : QStringList();
}
} // namespace

// The grid, the title (with its month range) and the progress strip give the tables' one
// menu; after 没有发生! the department analysis gives none, and gives it back with rows.
TEST_F(AnalysisWindowTest, RightClickMenuUnlessNothingHappened)
{
    c->Execute(QStringLiteral("UPDATE code SET bdept = 1 WHERE ccode IN ('8801', '8803')"));
    c->Execute(QStringLiteral("UPDATE GL_accass SET cdept_id = '01' WHERE ccode IN ('8801', '8803')"));
    const QStringList menu{"打印设置", "打印", "打印预览", "数据输出", "过滤", "帮助"};
    auto over = [](AnalysisWindow* w) {
        QList<QWidget*> out;
        for (const char* name : {"KvgridSP1", "lblHead", "lblPageInfo", "lblMsg"}) {
            QWidget* x = w->findChild<QWidget*>(QLatin1String(name));
            EXPECT_NE(x, nullptr) << name;
            if (x) out << x;
        }
        return out;
    };
    AnalysisWindow* b = showAnalysisTable(AnalysisKind::BmSz, BmSzCond{{QStringLiteral("8801")}, {QStringLiteral("99")}, 1, 3});
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(ui::shownMessages().last().text, QStringLiteral("没有发生!"));
    for (QWidget* x : over(b)) EXPECT_EQ(anMenuOver(x), QStringList()) << x->objectName().toStdString();
    showAnalysisTable(AnalysisKind::BmSz, BmSzCond{{QStringLiteral("8801")}, {QStringLiteral("01")}, 1, 3});
    for (QWidget* x : over(b)) EXPECT_EQ(anMenuOver(x), menu) << x->objectName().toStdString();
    AnalysisWindow* x = showAnalysisTable(AnalysisKind::XmTj, XmTjCond{QStringLiteral("01"), {}, {QStringLiteral("8801")}, 1, 3});
    ASSERT_NE(x, nullptr);
    for (QWidget* o : over(x)) EXPECT_EQ(anMenuOver(o), menu) << o->objectName().toStdString();
}

// The project statistics and department analysis toolbars: 设置 打印 预览 输出 | 过滤 | 帮助 退出,
// with their tips and pictures; nothing to ask again or to locate from there.
TEST_F(AnalysisWindowTest, StatisticsAndAnalysisToolbarsAreTheirOwn)
{
    const QMap<QString, QString> tips{{"设置", "打印设置"}, {"预览", "打印预览"}, {"输出", "数据输出"}};
    AnalysisWindow* tables[] = {
        showAnalysisTable(AnalysisKind::BmSz, BmSzCond{{QStringLiteral("8801")}, {QStringLiteral("01")}, 1, 3}),
        showAnalysisTable(AnalysisKind::XmTj, XmTjCond{QStringLiteral("01"), {}, {QStringLiteral("8801")}, 1, 3}),
    };
    for (AnalysisWindow* w : tables) {
        ASSERT_NE(w, nullptr);
        SCOPED_TRACE(w->objectName().toStdString());
        QStringList row;
        for (QAction* a : w->toolBar()->actions()) {
            row << (a->isSeparator() ? QStringLiteral("|") : a->text());
            if (a->isSeparator()) continue;
            EXPECT_EQ(a->toolTip(), tips.value(a->text(), a->text())) << a->text().toStdString();
            EXPECT_FALSE(a->icon().isNull()) << a->text().toStdString();
        }
        EXPECT_EQ(row.join(QLatin1Char(' ')), QStringLiteral("设置 打印 预览 输出 | 过滤 | 帮助 退出"));
        for (const char* gone : {"tbSearch", "tbFind"}) EXPECT_EQ(w->toolBar()->findChild<QAction*>(QLatin1String(gone)), nullptr) << gone;
    }
}

// The construction and asset tables: 设置 打印 预览 输出 | 查询 | 帮助 退出, nothing to locate;
// 查询 brings back the table's own condition dialog, and the stop button reads 停止处理.
TEST_F(AnalysisWindowTest, ConstructionAndAssetToolbarsAskAgainAndLocateNothing)
{
    struct Case {
        AnalysisKind kind;
        AnalysisCond cond;
        const char* dialog;
        QStringList controls; // the dialog's controls by name
    };
    const Case cases[] = {
        {AnalysisKind::ViewItem, ViewItemCond{QStringLiteral("01"), {}, 3, false}, "frmViewItemCon",
         {"cboItem", "cboMonth1", "chkClude", "cmdOK", "cmdCancel"}},
        {AnalysisKind::ItemZc, ItemZcCond{QStringLiteral("01"), {}, {}, {}, {}, QDate(2026, 3, 31)}, "frmItemZCCon",
         {"cboItem", "txtNum1", "cmdNumRef1", "txtNum2", "cmdNumRef2", "txtDate", "cmdDate", "cmdKm", "CtlSelList1", "cmdOK", "cmdCancel"}},
    };
    for (const Case& k : cases) {
        AnalysisWindow* w = showAnalysisTable(k.kind, k.cond);
        ASSERT_NE(w, nullptr);
        SCOPED_TRACE(w->objectName().toStdString());
        QStringList row;
        for (QAction* a : w->toolBar()->actions()) row << (a->isSeparator() ? QStringLiteral("|") : a->text());
        EXPECT_EQ(row.join(QLatin1Char(' ')), QStringLiteral("设置 打印 预览 输出 | 查询 | 帮助 退出"));
        EXPECT_EQ(w->toolBar()->findChild<QAction*>(QStringLiteral("tbFind")), nullptr);
        auto* stop = w->findChild<QPushButton*>(QStringLiteral("cmdStop"));
        ASSERT_NE(stop, nullptr);
        EXPECT_EQ(stop->text(), QStringLiteral("停止处理"));
        QAction* search = w->toolBar()->findChild<QAction*>(QStringLiteral("tbSearch"));
        ASSERT_NE(search, nullptr);
        QString shown;
        QTimer::singleShot(0, [&] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                shown = d->objectName();
                for (const QString& n : k.controls) EXPECT_NE(d->findChild<QWidget*>(n), nullptr) << n.toStdString();
                d->reject();
            }
        });
        search->trigger();
        EXPECT_EQ(shown, QLatin1String(k.dialog));
        EXPECT_EQ(openAnalysisWindow(k.kind), w);
    }
}

// The project statistics and department analysis dialogs ask their choices in their frames,
// with the hint on the filter beside the months; the department analysis table is titled
// 部门收支分析表 on screen and on paper, and the construction and asset tables give their unit.
TEST_F(AnalysisWindowTest, DialogFramesTitlesAndUnits)
{
    const struct {
        AnalysisKind kind;
        const char* frame;
        const char* caption;
    } frames[] = {
        {AnalysisKind::XmTj, "Frame1", "请选择统计的项目大类及项目"}, {AnalysisKind::XmTj, "Frame2", "请选择进行统计的科目"},
        {AnalysisKind::XmTj, "Frame3", "请选择进行统计的月份"},       {AnalysisKind::BmSz, "Frame2", "请选择进行分析的科目"},
        {AnalysisKind::BmSz, "Frame3", "请选择进行分析的部门"},       {AnalysisKind::BmSz, "Frame4", "请选择进行分析的月份"},
    };
    for (const auto& f : frames) {
        AnalysisCondDialog d(f.kind, sys);
        auto* box = d.findChild<QGroupBox*>(QLatin1String(f.frame));
        ASSERT_NE(box, nullptr) << f.frame;
        EXPECT_EQ(box->title(), QString::fromUtf8(f.caption));
        auto* hint = d.findChild<QLabel*>(QStringLiteral("lblHint"));
        ASSERT_NE(hint, nullptr);
        EXPECT_TRUE(hint->text().contains(QStringLiteral("用户可以在分析过程中，用过滤功能显示需要得到的数据。")));
        d.adjustSize();
        EXPECT_LE(d.height(), 800);
    }
    c->Execute(QStringLiteral("UPDATE code SET bdept = 1 WHERE ccode IN ('8801', '8803')"));
    c->Execute(QStringLiteral("UPDATE GL_accass SET cdept_id = '01' WHERE ccode IN ('8801', '8803')"));
    AnalysisWindow* bm = showAnalysisTable(AnalysisKind::BmSz, BmSzCond{{QStringLiteral("8801")}, {QStringLiteral("01")}, 1, 3});
    ASSERT_NE(bm, nullptr);
    EXPECT_EQ(bm->findChild<QLabel*>(QStringLiteral("lblHead"))->text(), QStringLiteral("部门收支分析表"));
    EXPECT_TRUE(pdfOf(bm).contains(QStringLiteral("部门收支分析表")));
    const struct {
        AnalysisKind kind;
        AnalysisCond cond;
        const char* unit;
    } units[] = {
        {AnalysisKind::ViewItem, ViewItemCond{QStringLiteral("01"), {}, 3, false}, "单位：万元"},
        {AnalysisKind::ItemZc, ItemZcCond{QStringLiteral("01"), {}, {}, {}, {}, QDate(2026, 3, 31)}, "单位：元"},
    };
    for (const auto& u : units) {
        AnalysisWindow* w = showAnalysisTable(u.kind, u.cond);
        ASSERT_NE(w, nullptr);
        auto* unit = w->findChild<QLabel*>(QStringLiteral("lblUnit"));
        ASSERT_NE(unit, nullptr) << u.unit;
        EXPECT_EQ(unit->text(), QString::fromUtf8(u.unit));
    }
}

// A list of the department analysis dialog that cannot be read says which, once, and the
// lists after it stay empty.
TEST_F(AnalysisWindowTest, DepartmentAnalysisDialogSaysWhichListCannotBeRead)
{
    const struct {
        const char* table;
        const char* message;
    } cases[] = {
        {"department", "没有定义部门目录！"},
        {"code", "没有部门核算的科目！"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.table);
        c->Execute(QStringLiteral("ALTER TABLE %1 RENAME TO %1_away").arg(QLatin1String(k.table)));
        ui::clearShownMessages();
        {
            AnalysisCondDialog d(AnalysisKind::BmSz, sys);
            ASSERT_EQ(ui::shownMessages().size(), 1);
            EXPECT_EQ(ui::shownMessages().last().text, QString::fromUtf8(k.message));
            EXPECT_EQ(ui::shownMessages().last().title, QStringLiteral("提示信息"));
            EXPECT_EQ(d.CtlSelList2->count(), 0);
        }
        c->Execute(QStringLiteral("ALTER TABLE %1_away RENAME TO %1").arg(QLatin1String(k.table)));
    }
}

// The menu item run again over an open project statistics table shows the same dialog, hidden
// since its OK, with the choices it was left with.
TEST_F(AnalysisWindowTest, SearchReopensTheProjectStatisticsDialogAsLeft)
{
    QPointer<AnalysisCondDialog> first;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<AnalysisCondDialog*>(QApplication::activeModalWidget());
        if (!d) return;
        first = d;
        const QList<QListWidgetItem*> found = d->CtlSelList1->findItems(QStringLiteral("8801 "), Qt::MatchStartsWith);
        if (found.size() == 1) found.first()->setCheckState(Qt::Checked);
        d->cboMonthEnd->setCurrentIndex(2);
        d->chkGrade->setChecked(false);
        walk(*d);
        if (d->isVisible()) d->reject();
    });
    ShowAnalysisCond(AnalysisKind::XmTj);
    AnalysisWindow* w = openAnalysisWindow(AnalysisKind::XmTj);
    ASSERT_NE(w, nullptr);
    ASSERT_FALSE(first.isNull());
    EXPECT_FALSE(first->isVisible());
    const int rows = w->currentPage().rows.size();
    ASSERT_GT(rows, 0);
    bool same = false, kept = false;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<AnalysisCondDialog*>(QApplication::activeModalWidget());
        if (!d) return;
        same = d == first.data();
        const QList<QListWidgetItem*> found = d->CtlSelList1->findItems(QStringLiteral("8801 "), Qt::MatchStartsWith);
        kept = found.size() == 1 && found.first()->checkState() == Qt::Checked && d->cboMonthEnd->currentIndex() == 2
               && !d->chkGrade->isChecked();
        d->cmdCancel->click();
    });
    ShowAnalysisCond(AnalysisKind::XmTj);
    EXPECT_TRUE(same);
    EXPECT_TRUE(kept);
    // Cancel only hides it: the table stays as it was.
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(openAnalysisWindow(AnalysisKind::XmTj), w);
    EXPECT_EQ(w->currentPage().rows.size(), rows);
}

// The asset table's date column shows whole dates.
TEST_F(AnalysisWindowTest, AssetTableDatesShowWhole)
{
    c->Execute(QStringLiteral("INSERT INTO GL_accvouch (iperiod, csign, isignseq, ino_id, inid, dbill_date, ibook, cbill, ccheck, cdigest, ccode,"
                              " md, mc, citem_class, citem_id) VALUES (1, '记', 1, 901, 1, ?, 1, '制单', '审核', '摘要', '8801', ?, 0, '01', 'X1')"),
               {QDate(2026, 1, 10), AY(500).toDb()});
    c->Execute(QStringLiteral("INSERT INTO GL_XmZcDetail (iPeriod, cSign, iNo_id, inid, dbill_date, cCode, cItem_class, cItem_id, cDetailCode,"
                              " cDetailName, curBuildCost, curInstall, curEquipment, bIfInstall) VALUES (1, '记', 901, 1, ?, '8801', '01', 'X1', 'D1',"
                              " '厂房', ?, 0, 0, 0)"),
               {QDate(2026, 1, 10), AY(500).toDb()});
    AnalysisWindow* w = showAnalysisTable(AnalysisKind::ItemZc, ItemZcCond{QStringLiteral("01"), {}, {}, {}, {}, QDate(2026, 3, 31)});
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->currentPage().rows.size(), 4);
    const QString date = w->currentPage().rows.first().cell(zcDate);
    EXPECT_EQ(date, QStringLiteral("2026-01-10"));
    EXPECT_EQ(w->currentPage().rows.first().cell(zcBuildCost), QStringLiteral("500.00"));
    const int text = w->grid()->fontMetrics().horizontalAdvance(date);
    EXPECT_GE(w->grid()->columnWidth(zcDate), text + 8);
    w->resize(1280, 760);
    test::shootWindow(w, "frmItemZc_dates.png", "GL_AN_SHOTS");
}

// The keys of the four tables, pressed in each window and on its grid: F7 the accounting
// calendar, F9 the calculator, Ctrl+P the print while 打印 is on and nothing while it is off;
// F3 has no meaning here.
TEST_F(AnalysisWindowTest, KeysOfTheTables)
{
    c->Execute(QStringLiteral("UPDATE code SET bdept = 1 WHERE ccode IN ('8801', '8803')"));
    c->Execute(QStringLiteral("UPDATE GL_accass SET cdept_id = '01' WHERE ccode IN ('8801', '8803')"));
    const struct {
        AnalysisKind kind;
        AnalysisCond cond;
    } tables[] = {
        {AnalysisKind::XmTj, XmTjCond{QStringLiteral("01"), {}, {QStringLiteral("8801")}, 1, 3}},
        {AnalysisKind::BmSz, BmSzCond{{QStringLiteral("8801")}, {QStringLiteral("01")}, 1, 3}},
        {AnalysisKind::ViewItem, ViewItemCond{QStringLiteral("01"), {}, 3, false}},
        {AnalysisKind::ItemZc, ItemZcCond{QStringLiteral("01"), {}, {}, {}, {}, QDate(2026, 3, 31)}},
    };
    for (const auto& t : tables) {
        AnalysisWindow* w = showAnalysisTable(t.kind, t.cond);
        ASSERT_NE(w, nullptr);
        SCOPED_TRACE(w->objectName().toStdString());
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        QList<KeyCase> cases;
        for (QWidget* at : {static_cast<QWidget*>(w), static_cast<QWidget*>(w->grid())}) {
            cases << KeyCase{w, at, nullptr, Qt::Key_F7, {}, "frmKJYL"} << KeyCase{w, at, nullptr, Qt::Key_F9, {}, "CalculatorPopup"}
                  << KeyCase{w, at, nullptr, Qt::Key_P, Qt::ControlModifier, "print"}
                  << KeyCase{w, at, "tbPrint", Qt::Key_P, Qt::ControlModifier, ""} << KeyCase{w, at, nullptr, Qt::Key_F3, {}, ""};
        }
        expectKeyEffects(cases);
        delete w;
    }
}

// An operator who may read project X1 only: the project statistics dialog lists X1 alone, and
// choosing no project (every project of the class) stays on the first step with the name of
// the first project refused; X1 chosen goes on.
TEST_F(AnalysisWindowTest, ProjectStatisticsWithoutAChosenProjectNeedsEveryProjectOfTheClass)
{
    LoginObject lo(db.settings());
    auto clerk = std::make_shared<SysObject>();
    ASSERT_NO_FATAL_FAILURE(loginClerk(lo, *clerk));
    {
        AnalysisCondDialog d(AnalysisKind::XmTj, clerk);
        ASSERT_EQ(d.lstXm->count(), 1);
        EXPECT_TRUE(d.lstXm->item(0)->text().startsWith(QStringLiteral("X1")));
        ui::clearShownMessages();
        d.cmdNextStep->click();
        ASSERT_EQ(ui::shownMessages().size(), 1);
        EXPECT_EQ(ui::shownMessages().first().text, QStringLiteral("此操作员无项目：项目二的权限"));
        EXPECT_EQ(ui::shownMessages().first().title, QStringLiteral("提示信息"));
        EXPECT_EQ(d.Page, 0);
        d.lstXm->item(0)->setCheckState(Qt::Checked);
        ui::clearShownMessages();
        d.cmdNextStep->click();
        EXPECT_TRUE(ui::shownMessages().isEmpty());
        EXPECT_EQ(d.Page, 1);
    }
    lo.ShutDown();
}

// The department analysis under account rights: the account list holds the accounts the
// operator is authorised for and no other; the window's 过滤 opens on 期初, so Enter at once
// keeps the opening rows only.
TEST_F(AnalysisWindowTest, DepartmentAnalysisListsAuthorisedAccountsAndFiltersOnTheOpeningFirst)
{
    c->Execute(QStringLiteral("UPDATE code SET bdept = 1 WHERE ccode IN ('8801', '8803')"));
    c->Execute(QStringLiteral("UPDATE GL_accass SET cdept_id = '01' WHERE ccode IN ('8801', '8803')"));
    ASSERT_TRUE(sys->SetOption(QStringLiteral("GL"), QStringLiteral("bQryCtlSubj"), QStringLiteral("True")));
    c->Execute(QStringLiteral("UPDATE aa_busobject SET bAuthControl = 1 WHERE cBusObId = 'code'"));
    c->Execute(QStringLiteral("INSERT INTO aa_holdauth (cBusObId, isUserGroup, cUserId, cACCode, cFuncId) VALUES ('code', 0, 'u2', '8801', 'R')"));
    LoginObject lo(db.settings());
    auto clerk = std::make_shared<SysObject>();
    ASSERT_NO_FATAL_FAILURE(loginClerk(lo, *clerk));
    ASSERT_TRUE(clerk->AccInfo().QryByKm);
    {
        AnalysisCondDialog d(AnalysisKind::BmSz, clerk);
        QStringList codes;
        for (int i = 0; i < d.CtlSelList1->count(); ++i) codes << d.CtlSelList1->item(i)->text().section(QLatin1Char(' '), 0, 0);
        EXPECT_EQ(codes, QStringList{QStringLiteral("8801")});
    }
    // The supervisor still sees both.
    AnalysisCondDialog all(AnalysisKind::BmSz, sys);
    EXPECT_EQ(all.CtlSelList1->findItems(QStringLiteral("8803 "), Qt::MatchStartsWith).size(), 1);

    AnalysisWindow* w = showAnalysisTable(AnalysisKind::BmSz, BmSzCond{{QStringLiteral("8801"), QStringLiteral("8803")}, {QStringLiteral("01")}, 1, 3});
    ASSERT_NE(w, nullptr);
    const int before = w->currentPage().rows.size();
    QAction* filt = w->toolBar()->findChild<QAction*>(QStringLiteral("tbFilt"));
    ASSERT_NE(filt, nullptr);
    bool chosen = false;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!d) return;
        auto* qc = d->findChild<QRadioButton*>(QStringLiteral("optQc"));
        chosen = qc && qc->isChecked();
        QTest::keyClick(d->focusWidget() ? d->focusWidget() : d, Qt::Key_Return);
    });
    filt->trigger();
    EXPECT_TRUE(chosen);
    const QVector<BookRow>& rows = w->currentPage().rows;
    ASSERT_EQ(rows.size(), 4) << before; // two accounts and the two totals
    for (const BookRow& r : rows) EXPECT_EQ(r.cell(2), QStringLiteral("期初"));
}

// Column settings that cannot make the construction table (fewer than six columns) are told at
// the dialog's 确定 and no window opens; the dialog stays with its choices, and its 取消 ends
// the function's task.
TEST_F(AnalysisWindowTest, IncompleteConstructionColumnsOpenNoWindow)
{
    c->Execute(QStringLiteral("DELETE FROM GL_ViewItem WHERE iID > 4"));
    QStringList tasks;
    books::bookServices().taskCheck = [&tasks](const QString& id, int op) {
        tasks << id + QLatin1Char(':') + QString::number(op);
        return true;
    };
    ui::clearShownMessages();
    bool stayed = false;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<AnalysisCondDialog*>(QApplication::activeModalWidget());
        if (!d) return;
        d->cmdOK->click();
        stayed = d->isVisible() && openAnalysisWindow(AnalysisKind::ViewItem) == nullptr;
        d->cmdCancel->click();
    });
    ShowAnalysisCond(AnalysisKind::ViewItem);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(openAnalysisWindow(AnalysisKind::ViewItem), nullptr);
    ASSERT_EQ(ui::shownMessages().size(), 1);
    EXPECT_EQ(ui::shownMessages().first().text, QStringLiteral("在建工程项目开支情况表的栏目设置(GL_ViewItem)不完整：需要至少六栏且为双数。"));
    EXPECT_EQ(ui::shownMessages().first().style & 0x70, ui::vbCritical);
    EXPECT_EQ(tasks, (QStringList{QStringLiteral("GL120701:-1"), QStringLiteral("GL120701:0")}));
}

// The ledger-check window through its named controls: marking months, a run with its
// progress and results, a stop, the error list, the undo-posting switch and the 对账 command.
#include "DzFixture.h"

#include "common/core/Globals.h"
#include "common/core/Launchers.h"
#include "common/ledger/frmDZErrMsg.h"
#include "periodend/frmSSPH.h"
#include "PdfFileChoice.h"
#include "PdfText.h"
#include "ProgFolder.h"
#include "glshared/BookPrint.h"
#include "platform/print/PrintData.h"
#include "platform/print/RTPrn.h"
#include "platform/login/LoginObject.h"
#include "platform/session/SysObject.h"
#include "shell/Wiring.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QToolBar>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QFile>
#include <QFileInfo>

using namespace gl;
using namespace gl::test;
using periodend::frmSSPH;

namespace {

struct Session {
    std::shared_ptr<SysObject> sys;
    explicit Session(DzEnv& e)
    {
        gLoginObj = loginDemo(e.db.settings(), QStringLiteral("2026-03-15"));
        sys = std::make_shared<SysObject>();
        sys->Init(*gLoginObj);
        gSysObj = sys;
    }
    ~Session()
    {
        gSysObj.reset();
        gLoginObj.reset();
        gMenuTree.reset();
    }
};

void mark(frmSSPH& w, int row)
{
    w.Grid->setCurrentCell(row, w.iFlagCol);
    QTest::keyClick(w.Grid, Qt::Key_Space);
}

// GL_SHOT=1 keeps a picture of the window in /tmp to look at.
void shoot(QWidget& w, const QString& name)
{
    if (qEnvironmentVariableIsEmpty("GL_SHOT")) return;
    w.grab().save(QStringLiteral("/tmp/%1.png").arg(name));
}

bool shown(const QString& text)
{
    for (const auto& m : ui::shownMessages())
        if (m.text == text) return true;
    return false;
}

// Damages month m's first superior by 1.00: the grade check of that month then differs.
void damageSuperior(DzEnv& e, int m)
{
    e.c->Execute(QStringLiteral("UPDATE GL_accsum SET me = me + 10000 WHERE iperiod = ? AND ccode = (SELECT MIN(a.ccode) FROM GL_accsum a"
                                " JOIN code k ON k.ccode = a.ccode WHERE k.bend = 0 AND a.iperiod = ?)"),
                 {m, m});
}

} // namespace

TEST(DzWindow, MarkRunRecordAndList)
{
    DzEnv e(2);
    damageSuperior(e, 1);
    Session s(e);
    frmSSPH w(*s.sys);
    w.show();
    EXPECT_EQ(w.windowTitle(), "对账");
    ASSERT_EQ(w.Grid->rowCount(), 12);
    EXPECT_EQ(w.Grid->horizontalHeaderItem(4)->text(), "是否对账");
    EXPECT_EQ(w.Grid->item(0, 0)->text(), s.sys->Periods().MonthText(0));
    EXPECT_EQ(w.findChild<QCheckBox*>("chkZZ_DW")->isEnabled(), s.sys->AccInfo().CusDisplay);
    EXPECT_EQ(w.findChild<QCheckBox*>("chkZZ_DW")->isChecked(), s.sys->AccInfo().CusDisplay);
    QAction* compare = w.button("compare");
    EXPECT_FALSE(compare->isEnabled()); // no month marked yet
    EXPECT_FALSE(w.button("display")->isEnabled());

    mark(w, 0);
    mark(w, 1);
    mark(w, 2);
    mark(w, 2); // Space again takes the mark off
    EXPECT_EQ(w.Grid->item(2, 4)->text(), "");
    EXPECT_TRUE(compare->isEnabled());
    // No step ticked: nothing to run.
    QList<QCheckBox*> boxes = w.Frame1->findChildren<QCheckBox*>();
    for (QCheckBox* b : boxes) b->setChecked(false);
    EXPECT_FALSE(compare->isEnabled());
    w.findChild<QCheckBox*>("chkZZ_MX")->setChecked(true);
    w.findChild<QCheckBox*>("chkZZ_BM")->setChecked(true);
    w.findChild<QCheckBox*>("chkZZ_XM")->setChecked(true);

    // Two months, three steps: each step moves the bar by 2, to 12.
    QList<int> bar;
    QStringList labels;
    w.setStepHook([&](int, int) {
        bar << w.ProgressBar1->value();
        labels << w.lblMsg->text();
    });
    compare->trigger();
    EXPECT_EQ(bar, (QList<int>{2, 4, 6, 8, 10, 12}));
    EXPECT_TRUE(labels.first().startsWith("正在进行 [")) << labels.first().toStdString();
    EXPECT_FALSE(w.ProgressBar1->isVisible());
    EXPECT_FALSE(w.running());
    const QString day = s.sys->LoginInfo().Date.toString("yyyy.MM.dd");
    EXPECT_EQ(w.Grid->item(0, 1)->text(), day);
    EXPECT_EQ(w.Grid->item(0, 2)->text(), "错误");
    EXPECT_EQ(w.Grid->item(1, 2)->text(), "正确");
    EXPECT_EQ(w.Grid->item(2, 1)->text(), "");
    EXPECT_EQ(e.count("SELECT count(*) FROM GL_mend WHERE iperiod = 1 AND bpri_check = 0 AND dpri_check IS NOT NULL"), 1);
    EXPECT_EQ(e.count("SELECT count(*) FROM GL_mend WHERE iperiod = 2 AND bpri_check = 1 AND dpri_check IS NOT NULL"), 1);
    EXPECT_EQ(e.count("SELECT count(*) FROM gl_merror"), 1);
    EXPECT_TRUE(w.button("display")->isEnabled());
    shoot(w, "dz_window");
    // The marks stay for the next run.
    EXPECT_EQ(w.Grid->item(0, 4)->text(), "Y");

    // A new window reads the recorded results.
    {
        frmSSPH again(*s.sys);
        EXPECT_EQ(again.Grid->item(0, 2)->text(), "错误");
        EXPECT_EQ(again.Grid->item(1, 1)->text(), day);
        EXPECT_TRUE(again.button("display")->isEnabled());
    }

    // The error list shows the row; with posted lines 调整 is off.
    periodend::frmDZErrMsg list(*s.sys, &w);
    ASSERT_EQ(list.Grid->rowCount(), 1);
    EXPECT_EQ(list.Grid->item(0, 0)->text(), "总账 -- 上下级");
    EXPECT_EQ(list.Grid->item(0, 1)->text(), s.sys->Periods().MonthText(0));
    EXPECT_EQ(list.Grid->item(0, 7)->text(), "金额余额不平");
    EXPECT_EQ(list.Grid->horizontalHeaderItem(6)->text(), "明细账数值");
    EXPECT_FALSE(list.CmdTz->isEnabled());
    list.show();
    shoot(list, "dz_errlist");

    // Preview: the list under its own head and tail.
    bookPrintEnv() = BookPrintEnv{};
    bookPrintEnv().progPath = progFolder();
    print::PrintJob job;
    int pages = -1;
    print::RTPrn::setDialogScript([&](QDialog*) {
        list.RTPrn1->buildJob(job);
        pages = list.RTPrn1->lastPageCount();
        return int(QDialog::Accepted);
    });
    ui::clearShownMessages();
    list.Command2->click();
    print::RTPrn::setDialogScript({});
    bookPrintEnv() = BookPrintEnv{};
    EXPECT_EQ(pages, 1);
    EXPECT_TRUE(ui::shownMessages().isEmpty());
    ASSERT_EQ(job.rows.size(), 1);
    EXPECT_EQ(job.rows[0].value(7), "金额余额不平");
    EXPECT_EQ(job.headValues.value("p1"), "对账错误信息");
    EXPECT_TRUE(job.tailValues.value("p5").startsWith("制表:"));
}

TEST(DzWindow, StopKeepsTheStoppedMonthsOldResult)
{
    DzEnv e(2);
    Session s(e);
    frmSSPH w(*s.sys);
    w.show();
    mark(w, 0);
    mark(w, 1);
    w.button("compare")->trigger();
    ASSERT_EQ(w.Grid->item(1, 2)->text(), "正确");
    e.c->Execute("UPDATE GL_mend SET dpri_check = ? WHERE iperiod = 2", {QDate(2026, 1, 5)});

    // Month 2 now differs, but 停止 comes during its first step.
    damageSuperior(e, 2);
    w.setStepHook([&](int period, int) {
        if (period == 2) w.Command1->click();
    });
    w.button("compare")->trigger();
    EXPECT_EQ(w.Grid->item(0, 2)->text(), "正确");
    EXPECT_EQ(w.Grid->item(1, 2)->text(), "正确");
    EXPECT_EQ(e.c->scalar("SELECT dpri_check FROM GL_mend WHERE iperiod = 2").toDate(), QDate(2026, 1, 5));
    EXPECT_EQ(e.count("SELECT count(*) FROM GL_mend WHERE iperiod = 2 AND bpri_check = 1"), 1);
    // What the stopped step found is listed.
    EXPECT_EQ(e.count("SELECT count(*) FROM gl_merror"), 1);
    EXPECT_TRUE(w.button("display")->isEnabled());
    EXPECT_TRUE(w.isEnabled());
    EXPECT_TRUE(w.Toolbar1->isEnabled());
}

TEST(DzWindow, UndoPostingSwitchAndCommand)
{
    DzEnv e(1);
    Session s(e);
    gMenuTree = std::make_shared<ui::MenuTree>();
    gMenuTree->add("GL0209", "恢复记账前状态");
    gMenuTree->setVisible("GL0209", false);
    gbUnpostShown = 0;
    frmSSPH w(*s.sys);
    w.show();
    ui::clearShownMessages();
    QTest::keyRelease(&w, Qt::Key_H, Qt::ControlModifier);
    EXPECT_TRUE(gMenuTree->isShown("GL0209"));
    EXPECT_TRUE(shown("恢复记账前状态功能已被激活。"));
    QTest::keyRelease(&w, Qt::Key_H, Qt::ControlModifier | Qt::ShiftModifier); // not exactly Ctrl
    EXPECT_TRUE(gMenuTree->isShown("GL0209"));
    QTest::keyRelease(&w, Qt::Key_H, Qt::ControlModifier);
    EXPECT_FALSE(gMenuTree->isShown("GL0209"));
    EXPECT_TRUE(shown("恢复记账前状态功能已被隐藏。"));
    EXPECT_EQ(gbUnpostShown, 0);
    // Esc closes the window when no run is under way.
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());

    // The 对账 command of menus, panel and flow chart has its launcher.
    registerFunctions();
    EXPECT_TRUE(bool(launcherFor("GL1511")));
}

TEST(DzErrList, AdjustmentListTakesRowsAgainstTheLinesOnce)
{
    const QList<QPair<QString, QString>> rows = {
        {"总账 -- 上下级", "1122"},        // not against the lines
        {"客户往来总账--明细账", "1122"},
        {"客户往来总账--明细账", "1122"},  // repeat in a row: once
        {"总账--明细账", "2202"},
        {"总账--明细账", "1001"},          // refused by the account test
        {"客户往来总账--明细账", "1122"},  // back after another code: again
    };
    const QStringList got = periodend::dzAdjustList(rows, [](const QString& c) { return c != "1001"; });
    EXPECT_EQ(got, (QStringList{"1122", "2202", "1122"}));
}

TEST(DzWindow, MonthsBeforeTheStartMonthAreTintedAndCannotBeMarked)
{
    DzEnv e(0, 1);
    e.db.system()->Execute("UPDATE ua_account SET imonth = 4 WHERE cacc_id = '001'");
    gLoginObj = loginDemo(e.db.settings(), QStringLiteral("2026-05-15"));
    auto sys = std::make_shared<SysObject>();
    sys->Init(*gLoginObj);
    gSysObj = sys;
    {
        frmSSPH w(*sys);
        w.show();
        EXPECT_EQ(w.startMonth(), 4);
        EXPECT_EQ(w.Grid->item(2, 0)->background().color(), glMarkColor);
        EXPECT_NE(w.Grid->item(3, 0)->background().color(), glMarkColor);
        mark(w, 2);
        EXPECT_EQ(w.Grid->item(2, 4)->text(), "");
        EXPECT_FALSE(w.button("compare")->isEnabled());
        mark(w, 3);
        EXPECT_EQ(w.Grid->item(3, 4)->text(), "Y");
        EXPECT_TRUE(w.button("compare")->isEnabled());
    }
    gSysObj.reset();
    gLoginObj.reset();
}

// What the window keeps from one run to the next (the marks, the ticked steps, the month run
// last as the current row) while every month shows what is stored now: another station's
// posting, a differing figure it left, or its own check of a month, all in between two runs.
TEST(DzWindow, ASecondRunKeepsItsChoicesAndShowsWhatIsStoredNow)
{
    DzEnv e(2);
    ASSERT_EQ(e.count("SELECT count(*) FROM code WHERE ccode IN ('1001', '100201') AND bend = 1"), 2);
    Session s(e);
    frmSSPH w(*s.sys);
    w.show();
    mark(w, 0);
    mark(w, 1);
    w.chkZZ_BM->setChecked(false);
    w.button("compare")->trigger();
    ASSERT_EQ(w.Grid->item(1, 2)->text(), "正确");
    const QString day = s.sys->LoginInfo().Date.toString("yyyy.MM.dd");

    struct Between {
        const char* what;
        std::function<void()> meanwhile; // on another station's connection
        const char* month1;
        const char* month2;
        const char* month3Date;
        const char* month3Result;
    };
    const Between rows[] = {
        {"nothing", [] {}, "正确", "正确", "", ""},
        {"another station posts a voucher of month 2",
         [&] {
             Line l;
             l.period = 2;
             l.ino = 901;
             l.ccode = "1001";
             l.md = Y(25);
             e.line(l);
             l.inid = 2;
             l.ccode = "100201";
             l.md = Money();
             l.mc = Y(25);
             e.line(l);
             ASSERT_TRUE(e.post(2));
         },
         "正确", "正确", "", ""},
        {"another station checked month 3",
         [&] {
             e.c->Execute("DELETE FROM GL_mend WHERE iperiod = 3");
             e.c->Execute("INSERT INTO GL_mend (iperiod, dpri_check, bpri_check) VALUES (3, ?, 0)", {QDate(2026, 2, 1)});
         },
         "正确", "正确", "2026.02.01", "错误"},
        {"a figure of month 2 differs now", [&] { damageSuperior(e, 2); }, "正确", "错误", "2026.02.01", "错误"},
    };
    for (const Between& b : rows) {
        SCOPED_TRACE(b.what);
        b.meanwhile();
        w.button("compare")->trigger();
        EXPECT_EQ(w.Grid->item(0, 4)->text(), "Y");
        EXPECT_EQ(w.Grid->item(1, 4)->text(), "Y");
        EXPECT_EQ(w.Grid->item(2, 4)->text(), "");
        EXPECT_FALSE(w.chkZZ_BM->isChecked());
        EXPECT_TRUE(w.chkZZ_MX->isChecked());
        EXPECT_TRUE(w.button("compare")->isEnabled());
        EXPECT_EQ(w.Grid->currentRow(), 1);
        EXPECT_EQ(w.Grid->item(0, 1)->text(), day);
        EXPECT_EQ(w.Grid->item(0, 2)->text(), QString::fromUtf8(b.month1));
        EXPECT_EQ(w.Grid->item(1, 2)->text(), QString::fromUtf8(b.month2));
        EXPECT_EQ(w.Grid->item(2, 1)->text(), QString::fromUtf8(b.month3Date));
        EXPECT_EQ(w.Grid->item(2, 2)->text(), QString::fromUtf8(b.month3Result));
        EXPECT_EQ(e.count("SELECT count(*) FROM GL_mend WHERE iperiod = 2 AND bpri_check = ?", {b.month2 == std::string("正确") ? 1 : 0}),
                  1);
    }
    // Opened again: what is stored, no marks, the steps as at load.
    frmSSPH again(*s.sys);
    EXPECT_EQ(again.Grid->item(1, 2)->text(), "错误");
    EXPECT_EQ(again.Grid->item(2, 1)->text(), "2026.02.01");
    EXPECT_EQ(again.Grid->item(0, 4)->text(), "");
    EXPECT_TRUE(again.chkZZ_BM->isChecked());
    EXPECT_FALSE(again.button("compare")->isEnabled());
}

// 打印 of the error list puts every text whole on the paper, in columns as wide as their texts
// need within the page: check kinds, account and auxiliary names wider than the list's own
// column widths are not cut to "…". Texts that fit the page stay on one line; texts too wide
// for it together take more lines in their cells, the list still on one page across.
TEST(DzErrList, PrintKeepsEveryTextWholeWithinThePage)
{
    DzEnv e(1);
    Session s(e);
    struct Row {
        const char *kind, *code, *name, *aux, *msg;
        qint64 total, detail;
    };
    struct Case {
        const char* what;
        std::vector<Row> rows;
        bool oneLine; // every text on one line of its cell
    };
    const Case cases[] = {
        {"wider than the list's widths",
         {{"总账--供应商往来账", "220201", "一般应付账款", "杭州包装制品有限公司", "金额余额不平", 1234567890000, 1234567000000},
          {"供应商往来总账--明细账", "220201", "一般应付账款", "杭州包装制品有限公司", "借方金额不平", 50000, 0}},
         true},
        {"wider than the page",
         {{"总账--供应商往来账", "220201", "应付账款一般供应商往来", "杭州包装制品有限公司", "金额余额不平", 1234567890000, 1234567000000},
          {"供应商往来总账--明细账", "220201", "应付账款一般供应商往来", "杭州包装制品有限公司_采购部", "借方金额不平", 50000, 0},
          {"客户部门总账--明细账", "112201", "应收账款国内客户往来", "上海华东机电设备有限公司_销售部", "贷方外币不平", 0, 300000}},
         false},
    };
    QTemporaryDir dir;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        e.c->Execute("DELETE FROM gl_merror");
        for (const Row& r : k.rows)
            e.c->Execute("INSERT INTO gl_merror (cchecktype, cMonth, cCode, ccode_name, cAssName, iTotal, iDetail, cMsg)"
                         " VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                         {QString::fromUtf8(r.kind), s.sys->Periods().MonthText(0), QString::fromUtf8(r.code), QString::fromUtf8(r.name),
                          QString::fromUtf8(r.aux), r.total, r.detail, QString::fromUtf8(r.msg)});
        periodend::frmDZErrMsg list(*s.sys);
        list.show();
        ASSERT_EQ(list.Grid->rowCount(), int(k.rows.size()));

        bookPrintEnv() = BookPrintEnv{};
        bookPrintEnv().progPath = progFolder();
        const QString pdf = dir.filePath(QStringLiteral("dzerr%1.pdf").arg(k.oneLine));
        ui::clearShownMessages();
        {
            PdfFileChoice choice(pdf);
            list.cmdPrint->click();
        }
        bookPrintEnv() = BookPrintEnv{};
        EXPECT_TRUE(ui::shownMessages().isEmpty());
        ASSERT_TRUE(QFileInfo::exists(pdf));
        if (qEnvironmentVariableIsSet("GL_SHOT")) QFile::copy(pdf, QStringLiteral("/tmp/dzerr%1.pdf").arg(k.oneLine));
        // As laid out on the page, or cell by cell in reading order with the cells' lines joined.
        const QString text = k.oneLine ? pdfText(pdf) : programOutput("pdftotext", {pdf, "-"}).remove(QLatin1Char('\n'));
        EXPECT_FALSE(text.contains(QChar(0x2026))) << text.toStdString();
        for (int r = 0; r < list.Grid->rowCount(); ++r)
            for (int c = 0; c < 8; ++c)
                EXPECT_TRUE(text.contains(list.Grid->item(r, c)->text()))
                    << r << "," << c << " " << list.Grid->item(r, c)->text().toStdString() << "\n" << text.toStdString();
        for (const char* head : {"对账方式", "期间", "科目编码", "科目名称", "辅助项", "总账数值", "明细账数值", "说明"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(head))) << head;
        // One page: no column went to a page of its own across.
        const QString info = programOutput("pdfinfo", {pdf});
        EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+1\\n"))) << info.toStdString();
    }
}

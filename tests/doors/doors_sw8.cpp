// The doors of the multi-column and comprehensive books, the analysis tables, transfer
// generation and the rights and options windows, each tried by an operator whose rights leave
// something out.
#include "DoorTable.h"

#include "../books_analysis/AnalysisFixture.h"
#include "../books_compmc/SynFixture.h"
#include "../multicol/DlzFixture.h"
#include "../reports/ReportsFixture.h"
#include "../transfer_def/DefFixture.h"
#include "../transfer_gen/TransferFixture.h"
#include "ClerkRights.h"
#include "ProgFolder.h"

#include "books/analysis/AnalysisWindows.h"
#include "books/compmc/frmSynCond.h"
#include "books/compmc/frmSynDis.h"
#include "books/frame/BookGrid.h"
#include "books/frame/BookServices.h"
#include "books/multicol/DlzDef.h"
#include "books/multicol/frmAuxDl.h"
#include "books/multicol/frmdlzcx.h"
#include "books/reports/frmZBGL.h"
#include "common/core/Globals.h"
#include "glshared/BookPrint.h"
#include "periodend/transfer/def/TransferDefs.h"
#include "periodend/transfer/gen/VouchTemp.h"
#include "periodend/transfer/gen/frmZZSC.h"
#include "settings/frmKmQX.h"
#include "settings/frmZBXX.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>

using namespace gl;
using namespace gl::test;
using namespace gl::test::doors;

namespace {

QString rowsText(const QVector<books::BookRow>& rows)
{
    QStringList out;
    for (const books::BookRow& r : rows) out << r.cells.join(QLatin1Char('\t'));
    return out.join(QLatin1Char('\n'));
}

// Book printing and the book frame's session for the time of a door.
struct BookSession {
    QTemporaryDir dir;
    explicit BookSession(std::shared_ptr<SysObject> s)
    {
        BookPrintEnv& e = bookPrintEnv();
        e = BookPrintEnv{};
        e.progPath = progFolder();
        e.prnTempBase = dir.filePath(QStringLiteral("print.db"));
        books::bookServices().session = [s] { return s; };
        ui::setMessageScript([](const ui::ShownMessage& m) { return (m.style & 7) == ui::vbYesNo ? int(ui::vbYes) : int(ui::vbOK); });
        ui::clearShownMessages();
    }
    ~BookSession()
    {
        books::bookServices() = books::BookServices{};
        bookPrintEnv() = BookPrintEnv{};
        ui::clearMessageScript();
    }
};

// The operator u2 as the program's login, holding the function rights given (ids the right
// covers from their start), for the time of a door.
struct ProgramClerk {
    std::shared_ptr<LoginObject> keptLogin;
    std::shared_ptr<SysObject> keptSys;
    std::unique_ptr<Clerk> clerk;
    ProgramClerk(const DbSettings& s, DbConnection& system, const QString& right)
    {
        keptLogin = gLoginObj;
        keptSys = gSysObj;
        clerk = std::make_unique<Clerk>(s, QStringLiteral("u2"), QStringLiteral("王二"));
        // The rights are read at each task, so narrowing them after the login holds.
        system.Execute(QStringLiteral("UPDATE ua_holdauth SET cauth_id = ? WHERE cuser_id = 'u2'"), {right});
        gLoginObj = clerk->lo;
        gSysObj = clerk->sys;
    }
    ~ProgramClerk()
    {
        if (clerk && clerk->lo) clerk->lo->ShutDown();
        gLoginObj = keptLogin;
        gSysObj = keptSys;
    }
};

// A clerk u2 who may read one record of a kind, under the option that puts those rights in
// force (bQryCtlSubj for accounts, bPZFZCtlFZ for the auxiliary records), going through a door
// with the book frame's session set to the clerk: go opens it and tells what showed.
DoorSeen clerkDoor(TestDb& db, DbConnection& c, SysObject& admin, const char* object, const QString& code,
                   const std::function<void(const std::shared_ptr<SysObject>&, DoorSeen&)>& go)
{
    const bool accounts = QLatin1String(object) == QLatin1String("code");
    EXPECT_TRUE(admin.SetOption(QStringLiteral("GL"), accounts ? QStringLiteral("bQryCtlSubj") : QStringLiteral("bPZFZCtlFZ"),
                                QStringLiteral("True")));
    controlRights(c, {QString::fromLatin1(object)});
    grantRead(c, QString::fromLatin1(object), QStringLiteral("u2"), code);
    Clerk u2(db.settings(), QStringLiteral("u2"), QStringLiteral("王二"));
    DoorSeen seen;
    if (!u2.sys) return seen;
    {
        BookSession books(u2.sys);
        go(u2.sys, seen);
        seen.messages = shownTexts();
    }
    u2.lo->ShutDown();
    return seen;
}

// The multi-column ledger "费用多栏账" of 8866, and a clerk who may query the detail books of
// 1001 only.
DoorSeen dlzCondition()
{
    DlzEnv e;
    books::multicol::DlzDefinition d;
    d.name = QStringLiteral("费用多栏账");
    d.account = QStringLiteral("8866");
    d.debitAnalysis = true;
    d.columns = books::multicol::autoDlzColumns(e.sys, d);
    books::multicol::saveDlzDefinition(*e.c, d, QString(), {});
    return clerkDoor(e.db, *e.c, e.sys, "code", QStringLiteral("1001"), [](const std::shared_ptr<SysObject>& clerk, DoorSeen& seen) {
        books::multicol::frmdlzcxcond cond(clerk);
        cond.commit();
        std::unique_ptr<books::multicol::frmdlzcx> w(books::multicol::frmdlzcx::openWindow());
        seen.opened = bool(w);
        if (w) seen.shown = rowsText(w->grid()->bookRows());
    });
}

// The department multi-column ledger of 8866 asked for a department: the clerk may read
// department 01 only.
DoorSeen auxDepartment(const char* dept)
{
    DlzEnv e;
    return clerkDoor(e.db, *e.c, e.sys, "department", QStringLiteral("01"), [dept](const std::shared_ptr<SysObject>& clerk, DoorSeen& seen) {
        using namespace books::multicol;
        frmAuxDlCond d(clerk, dlzDept);
        d.fillAccounts();
        d.cboKM->setCurrentIndex(d.cboKM->findText(QStringLiteral("8866 "), Qt::MatchStartsWith));
        d.txtDept->setText(QString::fromLatin1(dept));
        d.cboMonthStart->setCurrentIndex(0);
        d.cboMonthEnd->setCurrentIndex(2);
        d.commit();
        std::unique_ptr<frmAuxDlmx> w(frmAuxDlmx::openWindow(dlzDept));
        seen.opened = bool(w);
        if (w) seen.shown = rowsText(w->grid()->bookRows());
    });
}

// The comprehensive ledger "资金往来" of months 1 to 3 asked by a clerk who may query the detail
// books of 880101 only: the dollar account 880102 (month 1, 71.00; opening 710.00) and the
// payables 8802 stay out of every cell.
DoorSeen synAccounts()
{
    SynEnv e;
    books::compmc::SaveSynDef(*e.c, sampleSynDef(), QString());
    return clerkDoor(e.db, *e.c, e.sys, "code", QStringLiteral("880101"), [](const std::shared_ptr<SysObject>& clerk, DoorSeen& seen) {
        using namespace books::compmc;
        frmSynCond d(clerk);
        EXPECT_TRUE(d.loadForName(sampleSynDef().name));
        d.cboMonthStart->setCurrentIndex(d.cboMonthStart->findData(1));
        d.cboMonthEnd->setCurrentIndex(d.cboMonthEnd->findData(3));
        d.runOK();
        std::unique_ptr<frmSynDis> w(d.window());
        seen.opened = bool(w);
        if (w) seen.shown = rowsText(w->grid()->bookRows());
    });
}

// The analysis tables of project class 01 asked by a clerk who may read project X1 (项目一)
// and department 01 only: the window's rows and its exported file.
struct AnalysisDoorEnv : AnalysisEnv {
    void TestBody() override {}
    // go opens the table as the clerk (nullptr when the door refused).
    DoorSeen open(const std::function<books::analysis::AnalysisWindow*(const std::shared_ptr<SysObject>&)>& go)
    {
        SetUp();
        LoginObject lo(db.settings());
        auto clerk = std::make_shared<SysObject>();
        loginClerk(lo, *clerk);
        DoorSeen seen;
        {
            BookSession books(clerk);
            books::analysis::AnalysisWindow* w = go(clerk);
            seen.messages = shownTexts();
            seen.opened = w != nullptr;
            if (w) {
                seen.shown = rowsText(w->currentPage().rows);
                const QString csv = books.dir.filePath(QStringLiteral("out.csv"));
                EXPECT_EQ(w->exportTo(csv), 0);
                QFile f(csv);
                if (f.open(QIODevice::ReadOnly)) seen.shown += QLatin1Char('\n') + QString::fromUtf8(f.readAll());
                delete w;
            }
        }
        lo.ShutDown();
        TearDown();
        return seen;
    }
};

// 项目统计表 through its dialog: class 01, the projects ticked (none: every project of the
// class), account 8801, months as they come.
DoorSeen projectStatisticsDialog(const QStringList& projects)
{
    return AnalysisDoorEnv().open([&](const std::shared_ptr<SysObject>& clerk) -> books::analysis::AnalysisWindow* {
        using namespace books::analysis;
        AnalysisCondDialog d(AnalysisKind::XmTj, clerk);
        for (int i = 0; i < d.lstXm->count(); ++i)
            if (projects.contains(d.lstXm->item(i)->text().section(QLatin1Char(' '), 0, 0))) d.lstXm->item(i)->setCheckState(Qt::Checked);
        d.cmdNextStep->click();
        if (d.Page != 1) return nullptr;
        for (QListWidgetItem* it : d.CtlSelList1->findItems(QStringLiteral("8801 "), Qt::MatchStartsWith)) it->setCheckState(Qt::Checked);
        d.cmdNextStep->click();
        d.cmdNextStep->click();
        return openAnalysisWindow(AnalysisKind::XmTj);
    });
}

DoorSeen projectStatistics()
{
    books::analysis::XmTjCond x;
    x.itemClass = QStringLiteral("01");
    x.accounts = QStringList{QStringLiteral("8801")};
    x.m1 = 1;
    x.m2 = 3;
    return AnalysisDoorEnv().open([&](const std::shared_ptr<SysObject>&) {
        return books::analysis::showAnalysisTable(books::analysis::AnalysisKind::XmTj, x);
    });
}

// The two built-in reports of 账簿 (账表管理) through their filter dialog, asked by a clerk whose
// detail-book rights hold the counter account 9902 only, or (customers) who may read the
// customer C01 only and asks for customer cus.
DoorSeen builtInReport(const QString& report, const char* cus = nullptr)
{
    ReportsEnv e;
    for (DbConnection* x : {e.c.get(), e.c25.get()})
        x->Execute(QStringLiteral("INSERT INTO GL_CodeRemarkItem (ccode, RemarkItem) VALUES ('9901', 'cMemo1'), ('9902', 'cMemo1')"));
    return clerkDoor(e.db, *e.c, e.sys, cus ? "customer" : "code", cus ? QStringLiteral("C01") : QStringLiteral("9902"),
                     [&](const std::shared_ptr<SysObject>& clerk, DoorSeen& seen) {
                         using namespace books::reports;
                         RptFilter preset;
                         preset.ibook = QStringLiteral("是");
                         frmRptFilter dlg(clerk, report, preset);
                         if (report == kAssDetail) dlg.txtKm->setText(QStringLiteral("9901"));
                         if (cus) dlg.txtCus->setText(QString::fromLatin1(cus));
                         dlg.cmdOK->click();
                         if (dlg.result() != QDialog::Accepted) return;
                         std::unique_ptr<books::BookWindow> w(ShowReportWindow(clerk, report, dlg.rows()));
                         seen.opened = bool(w);
                         if (w) seen.shown = rowsText(w->currentPage().rows);
                     });
}

// A door of a function right, gone through by the clerk u2 as the program's login holding the
// right given only (a right covers the ids it begins): go fills what showed.
DoorSeen functionDoor(const QString& right, const std::function<void(DefEnv&, ProgramClerk&, DoorSeen&)>& go)
{
    DefEnv e;
    ProgramClerk u2(e.db.settings(), *e.db.system(), right);
    DoorSeen seen;
    if (!u2.clerk->sys) return seen;
    ui::clearShownMessages();
    go(e, u2, seen);
    seen.messages = shownTexts();
    return seen;
}

// The generation window of a clerk who holds the right of the profit-and-loss transfer only,
// asked for a custom transfer: the task refuses and no voucher is written.
DoorSeen customGeneration()
{
    return functionDoor(QStringLiteral("GL1510"), [](DefEnv& e, ProgramClerk& u2, DoorSeen& seen) {
        transfer::CustomTransfer t;
        t.tranId = QStringLiteral("0001");
        t.text = QStringLiteral("结转");
        t.sign = QStringLiteral("记");
        transfer::CustomLine a;
        a.code = QStringLiteral("4103");
        a.debit = true;
        a.formula = QStringLiteral("1");
        a.digest = QStringLiteral("结转");
        transfer::CustomLine b = a;
        b.code = QStringLiteral("1001");
        b.debit = false;
        b.formula = QStringLiteral("CE()");
        t.lines = {a, b};
        transfer::saveCustomTransfer(*e.c, t);
        transfer::frmZZSC w(*u2.clerk->sys, u2.clerk->lo.get());
        w.show();
        w.optZDYZZ->click();
        w.cmdSelect->click();
        w.cmdOK->click();
        seen.opened = e.c->tableExists(transfer::vouchTempName(*u2.clerk->sys));
    });
}

// 明细权限 from the menu by a clerk who holds the options' right only.
DoorSeen detailRightsWindow()
{
    return functionDoor(QStringLiteral("GL0108"), [](DefEnv&, ProgramClerk&, DoorSeen& seen) {
        QTimer look;
        look.setSingleShot(true);
        QObject::connect(&look, &QTimer::timeout, [&seen] {
            if (QWidget* m = QApplication::activeModalWidget()) {
                seen.opened = true;
                m->close();
            }
        });
        look.start(0);
        settings::OpenDetailRights();
    });
}

// 编辑 of the options window by a clerk who may view the options but not change them.
DoorSeen optionsEdit()
{
    return functionDoor(QStringLiteral("GL010801"), [](DefEnv&, ProgramClerk&, DoorSeen& seen) {
        settings::frmZBXX w;
        w.cmdEDIT->click();
        seen.opened = w.bCanEdit || w.Command1->isEnabled();
    });
}

} // namespace

// A refused function names itself by its name in the suite's function list; the test system
// database lists none of these, so the refusals name the ids.
static DoorRows doors_sw8{{
    Door{"sw8_dlz_condition_account", "多栏账 → 查询 (condition dialog)", "科目 8866", "此操作员无科目编码8866的权限", {}, {"差旅"},
         dlzCondition},
    Door{"sw8_aux_dept_refused", "部门多栏账 (condition dialog)", "部门 02", "此操作员无部门：财务部的权限", {}, {"差旅"},
         [] { return auxDepartment("02"); }},
    Door{"sw8_aux_dept_allowed", "部门多栏账 (condition dialog)", "部门 02", "", {"差旅"}, {}, [] { return auxDepartment("01"); }},
    Door{"sw8_syn_accounts", "综合多栏账 → 查询", "科目 880102, 8802", "", {"1,200.00"}, {"71.00", "710.00"}, synAccounts},
    Door{"sw8_xmtj_dialog_every_project", "项目统计 (condition dialog, no project chosen)", "项目 X2, X3, X4",
         "此操作员无项目：项目二的权限", {}, {"项目二"}, [] { return projectStatisticsDialog({}); }},
    Door{"sw8_xmtj_dialog_own_project", "项目统计 (condition dialog, X1 chosen)", "项目 X2, X3, X4", "", {"项目一"},
         {"项目二", "项目三", "项目四"}, [] { return projectStatisticsDialog({QStringLiteral("X1")}); }},
    Door{"sw8_xmtj_projects", "项目统计表 (table and output)", "项目 X2, X3, X4", "", {"项目一"}, {"项目二", "项目三", "项目四"},
         projectStatistics},
    Door{"sw8_rpt_assdetail_account", "账簿 → 辅助明细表 (filter dialog)", "科目 9901", "此操作员无科目编码9901的权限", {}, {"销售甲"},
         [] { return builtInReport(books::reports::kAssDetail); }},
    Door{"sw8_rpt_assdetail_customer", "账簿 → 辅助明细表 (filter dialog)", "客户 C02", "此操作员无客户：乙的权限", {}, {"乙"},
         [] { return builtInReport(books::reports::kAssDetail, "C02"); }},
    Door{"sw8_rpt_assdetail_own_customer", "账簿 → 辅助明细表 (filter dialog)", "客户 C02", "", {"销售甲二"}, {"乙"},
         [] { return builtInReport(books::reports::kAssDetail, "C01"); }},
    Door{"sw8_rpt_coderemark_account", "账簿 → 科目备查资料 (filter dialog)", "科目 9901", "", {"9902"}, {"9901"},
         [] { return builtInReport(books::reports::kCodeRemark); }},
    Door{"sw8_zzsc_custom_right", "转账生成 → 自定义转账 → 确定", "功能 GL1502", "您没有执行[GL1502]功能的权限！", {}, {},
         customGeneration},
    Door{"sw8_kmqx_menu", "明细权限 (menu)", "功能 GL0107", "您没有执行[GL0107]功能的权限！", {}, {}, detailRightsWindow},
    Door{"sw8_options_edit", "选项 → 编辑", "功能 GL010802", "您没有执行[GL010802]功能的权限！", {}, {}, optionsEdit},
}};

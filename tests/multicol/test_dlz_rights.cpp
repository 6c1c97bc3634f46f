// Record-level rights of the auxiliary multi-column windows: the check over a picking list of
// departments or persons, and what the department, project and category windows do when the
// operator picks something he may not read.
#include "DlzFixture.h"
#include "ProgFolder.h"

#include "books/frame/BookGrid.h"
#include "books/frame/BookServices.h"
#include "books/multicol/frmAuxDl.h"
#include "common/DataRights.h"
#include "common/core/Globals.h"
#include "glshared/BookPrint.h"
#include "platform/schema/Operators.h"
#include "platform/session/DataAuth.h"
#include "platform/ui/MsgBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

using namespace gl;
using namespace gl::books::multicol;

namespace {

// The operator u2 under department, person and project rights: departments 01 (with its
// subordinate 0101) and 03 but not 03's subordinate 0301; persons 001 and 003; projects 001
// and 003 of class 01.
void grantClerkRights(DbConnection& c, const DbSettings& settings)
{
    c.Execute(QStringLiteral("INSERT INTO department (cDepCode, cDepName, iDepGrade, bDepEnd) VALUES ('0101', '办公室一组', 2, 1)"));
    c.Execute(QStringLiteral("INSERT INTO department (cDepCode, cDepName, iDepGrade, bDepEnd) VALUES ('0301', '销售一组', 2, 1)"));
    c.Execute(QStringLiteral("UPDATE aa_busobject SET bAuthControl = 1 WHERE cBusObId IN ('department', 'person', 'fitem')"));
    schema::addOperator(settings, {QStringLiteral("001"), QStringLiteral("u2"), QStringLiteral("王二"), false}, QString());
    const QString grant = QStringLiteral("INSERT INTO aa_holdauth (cBusObId, isUserGroup, cUserId, cACCode, cFuncId) VALUES (?, 0, 'u2', ?, 'R')");
    for (const char* d : {"01", "0101", "03"}) c.Execute(grant, {QStringLiteral("department"), QString::fromLatin1(d)});
    for (const char* p : {"001", "003"}) c.Execute(grant, {QStringLiteral("person"), QString::fromLatin1(p)});
    for (const char* i : {"001", "003"})
        c.Execute(QStringLiteral("INSERT INTO aa_holdauth (cBusObId, isUserGroup, cUserId, cACCode, cFuncId, cclasscode) VALUES ('fitem', 0, 'u2', ?, 'R', '01')"),
                  {QString::fromLatin1(i)});
}

} // namespace

// Departments 01 办公室, 02 财务部, 03 销售部, 04 采购部, 05 生产部; persons 001 张伟,
// 002 李娜, 003 王强, 004 刘洋.
TEST(GridDeptPersonAuth, EveryListedCodeIsCheckedAndTheFirstRefusedIsNamed)
{
    gl::test::TestDb db;
    DbConnectionPtr c = db.createAccountSet();
    grantClerkRights(*c, db.settings());
    DataAuth auth;
    auth.Init(c, QStringLiteral("u2"), false);
    struct Case {
        const char* what;
        const char* kind;
        int mode;
        QStringList codes;
        const char* prompt; // nullptr: allowed
    };
    const Case cases[] = {
        {"a listed department's subordinate refused", "Department", 1, {"", "01", "03 "}, "此操作员无部门：销售一组的权限"},
        {"all allowed", "Department", 1, {"", "01", "0101"}, nullptr},
        {"first refused in list order", "Department", 1, {"", "01", "04", "02"}, "此操作员无部门：采购部的权限"},
        {"a single department listed", "Department", 1, {"", "02"}, "此操作员无部门：财务部的权限"},
        {"only the row of all departments", "Department", 1, {""}, nullptr},
        {"empty list", "Department", 1, {}, nullptr},
        {"empty list, every entry", "Department", 0, {}, nullptr},
        {"mode 1 skips the first entry", "Department", 1, {"02", "01"}, nullptr},
        {"mode 0 takes the first entry", "Department", 0, {"02", "01"}, "此操作员无部门：财务部的权限"},
        {"an empty code is every department", "Department", 0, {""}, "此操作员无部门：财务部的权限"},
        {"persons allowed", "Person", 0, {"001", "003"}, nullptr},
        {"person refused", "Person", 0, {"001", "004", "002"}, "此操作员无业务员刘洋的权限"},
        {"an empty code is every person", "Person", 0, {""}, "此操作员无业务员李娜的权限"},
        {"persons, mode 1", "Person", 1, {"002", "003"}, nullptr},
        {"another kind", "Customer", 0, {"02"}, nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        QString prompt;
        const bool ok = common::CheckGridDeptPersonAuth(auth, *c, k.codes, QString::fromLatin1(k.kind), k.mode, prompt);
        EXPECT_EQ(ok, k.prompt == nullptr);
        EXPECT_EQ(prompt, k.prompt ? QString::fromUtf8(k.prompt) : QString());
    }
    // The supervisor passes everything.
    DataAuth master;
    master.Init(c, QStringLiteral("u2"), true);
    QString prompt;
    EXPECT_TRUE(common::CheckGridDeptPersonAuth(master, *c, {QString(), QStringLiteral("02")}, QStringLiteral("Department"), 1, prompt));
}

namespace {

// The multi-column fixture with the project account 8855 (885501 keeps projects of class 01
// and departments: 001 办公楼工程 and 002 仓库扩建 of category 1 基建项目, 003 生产线改造 of
// category 2 技改项目) and unposted lines of month 3: 001 with departments 01 and 03, 003 with 01.
struct DlzRightsEnv : gl::test::DlzEnv {
    std::shared_ptr<SysObject> shared{&sys, [](SysObject*) {}};
    QTemporaryDir printDir;
    std::unique_ptr<LoginObject> clerkLogin;

    DlzRightsEnv()
    {
        BookPrintEnv& e = bookPrintEnv();
        e = BookPrintEnv{};
        e.progPath = gl::test::progFolder();
        e.prnTempBase = printDir.filePath(QStringLiteral("print.db"));
        books::bookServices().session = [this] { return shared; };
        const gl::AccInfo& a = sys.AccInfo();
        glJeColWidth = long(a.MoneyWidth) * 90;
        glZyColWidth = long(a.DigestWidth) * 180;

        code(QStringLiteral("8855"), 1, false);
        code(QStringLiteral("885501"), 2, true);
        c->Execute(QStringLiteral("UPDATE code SET bitem = 1, cass_item = '01', bdept = 1 WHERE ccode = '885501'"));
        int no = 10;
        for (const auto& [item, dept] : {std::pair{"001", "01"}, {"001", "03"}, {"003", "01"}}) {
            gl::test::Line l;
            l.period = 3;
            l.ino = ++no;
            l.ccode = QStringLiteral("885501");
            l.md = gl::test::Y(40);
            l.cdept = QString::fromLatin1(dept);
            l.citem = QString::fromLatin1(item);
            l.citemClass = QStringLiteral("01");
            line(l);
            l.inid = 2;
            l.ccode = QStringLiteral("8899");
            l.md = {};
            l.mc = gl::test::Y(40);
            l.cdept = l.citem = l.citemClass = QVariant();
            line(l);
        }
        EXPECT_TRUE(sys.SetOption(QStringLiteral("GL"), QStringLiteral("bPZFZCtlFZ"), QStringLiteral("True")));
        grantClerkRights(*c, db.settings());
    }
    ~DlzRightsEnv()
    {
        if (clerkLogin) clerkLogin->ShutDown();
        books::bookServices() = books::BookServices{};
        bookPrintEnv() = BookPrintEnv{};
        glJeColWidth = glZyColWidth = 0;
    }

    std::shared_ptr<SysObject> clerk()
    {
        clerkLogin = std::make_unique<LoginObject>(db.settings());
        QString sysId = QStringLiteral("GL");
        EXPECT_TRUE(clerkLogin->Login(sysId, QStringLiteral("001"), QStringLiteral("2026"), QStringLiteral("u2"), QString(),
                                      QStringLiteral("2026-04-15"), QStringLiteral("local")));
        auto s = std::make_shared<SysObject>();
        s->Init(*clerkLogin);
        return s;
    }

    // The dialog of the kind filled as the clerk does: months 1-3, unposted lines included, the
    // department, project or category given, and for a project the department beside it.
    static void fill(frmAuxDlCond& d, int kind, const QString& object, const QString& dept)
    {
        if (d.cboClass) d.cboClass->setCurrentIndex(std::max(0, int(d.cboClass->findText(QStringLiteral("01 "), Qt::MatchStartsWith))));
        d.itemClass = QStringLiteral("01");
        d.fillAccounts();
        d.cboKM->setCurrentIndex(d.cboKM->findText(kind == dlzDept ? QStringLiteral("8866 ") : QStringLiteral("8855 "), Qt::MatchStartsWith));
        (kind == dlzDept ? d.txtDept : d.txtItem)->setText(object);
        if (kind == dlzItem) d.txtDept->setText(dept);
        d.cboMonthStart->setCurrentIndex(0);
        d.cboMonthEnd->setCurrentIndex(2);
        d.chkInclude->setChecked(true);
    }

    // The window of the kind opened by the clerk through its filled dialog.
    frmAuxDlmx* open(const std::shared_ptr<SysObject>& clerk, int kind, const QString& object, const QString& dept = {})
    {
        frmAuxDlCond d(clerk, kind);
        fill(d, kind, object, dept);
        return d.commit() ? d.window() : nullptr;
    }
};

// Picks the entry of the named selector that begins with text ("" the empty entry) as a user
// does; a box entry without a pick is typed (and not confirmed) with "=text".
void pick(frmAuxDlmx& w, const QString& box, const QString& text)
{
    auto* cbo = w.findChild<QComboBox*>(box);
    ASSERT_TRUE(cbo) << box.toStdString();
    if (text.startsWith(QLatin1Char('='))) {
        cbo->setEditText(text.mid(1));
        return;
    }
    const int i = text.isEmpty() ? cbo->findText(QString()) : cbo->findText(text + QLatin1Char(' '), Qt::MatchStartsWith);
    ASSERT_GE(i, 0) << text.toStdString();
    cbo->setCurrentIndex(i);
    emit cbo->activated(i);
}

} // namespace

// Each case opens the window as the clerk, runs its picks and checks the refusals shown, the
// grid and the department, project or category the window then holds.
TEST(DlzAuxSelectors, RefusedPicksNameTheRefusedObjectAndLeaveTheWindowAsItsFailureTableSays)
{
    struct Pick {
        const char* box;
        const char* text;
    };
    struct Case {
        const char* what;
        int kind;
        const char* opened; // department, project or category of the dialog
        QList<Pick> picks;
        QStringList shown;  // the information boxes, in order
        bool cut;           // the grid holds only its heading rows
        const char* dept;   // the window's department afterwards
        const char* object; // its department (department window), project or category
        const char* box = nullptr; // the entry the object selector shows, where it matters
    };
    // The project window is opened on department 01: without a department its dialog refuses
    // the clerk, who may not read every department.
    const Case cases[] = {
        {"project pick with every department: the first refused department is named", dlzItem, "001",
         {{"cboDept", "="}, {"cboItem", "001"}}, {"此操作员无部门：财务部的权限"}, true, "01", "001"},
        {"project pick refused keeps the project shown", dlzItem, "001",
         {{"cboItem", "002"}}, {"此操作员无项目：仓库扩建的权限"}, true, "01", "001"},
        {"after a refusal the same project with a department held is computed", dlzItem, "001",
         {{"cboDept", "="}, {"cboItem", "001"}, {"cboDept", "=01"}, {"cboItem", "001"}}, {"此操作员无部门：财务部的权限"}, false, "01", "001"},
        {"department box emptied: every listed department is checked", dlzItem, "001",
         {{"cboDept", "01"}, {"cboDept", ""}}, {"此操作员无部门：财务部的权限"}, true, "", "001"},
        {"a refused department stays the window's", dlzItem, "001",
         {{"cboDept", "02"}}, {"此操作员无部门：财务部的权限"}, true, "02", "001"},
        {"a department with a refused subordinate", dlzItem, "001",
         {{"cboDept", "03"}}, {"此操作员无部门：销售一组的权限"}, true, "03", "001"},
        {"department window: the refused pick stays in the box, the department computed stays the window's", dlzDept, "01",
         {{"cboDept", "02"}}, {"此操作员无部门：财务部的权限"}, true, "01", "01", "02 财务部"},
        {"department window: the refused department picked again is refused again", dlzDept, "01",
         {{"cboDept", "02"}, {"cboDept", "02"}}, {"此操作员无部门：财务部的权限", "此操作员无部门：财务部的权限"}, true, "01", "01", "02 财务部"},
        {"department window: after a refusal the department held is computed again", dlzDept, "01",
         {{"cboDept", "02"}, {"cboDept", "01"}}, {"此操作员无部门：财务部的权限"}, false, "01", "01", "01 办公室"},
        {"department window: a department with a refused subordinate", dlzDept, "01",
         {{"cboDept", "03"}}, {"此操作员无部门：销售一组的权限"}, true, "01", "01", "03 销售部"},
        {"category window names the first refused project", dlzItemCategory, "2",
         {{"cboItem", "1"}}, {"此操作员无项目：仓库扩建的权限"}, true, "", "1"},
    };
    // The windows only read: one account set and one clerk serve every case.
    DlzRightsEnv env;
    auto clerk = env.clerk();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        std::unique_ptr<frmAuxDlmx> w(env.open(clerk, k.kind, QString::fromLatin1(k.opened), k.kind == dlzItem ? QStringLiteral("01") : QString()));
        ASSERT_TRUE(w);
        ASSERT_FALSE(w->grid()->bookRows().isEmpty());
        // 885501 keeps departments beside its projects: the project window offers them.
        if (k.kind == dlzItem) { EXPECT_TRUE(w->cboDept->isEnabled()); }
        ui::clearShownMessages();
        for (const Pick& p : k.picks) pick(*w, QString::fromLatin1(p.box), QString::fromUtf8(p.text));
        QStringList shown;
        for (const ui::ShownMessage& m : ui::shownMessages()) {
            shown << m.text;
            EXPECT_EQ(m.title, QStringLiteral("提示信息"));
            EXPECT_EQ(m.style & 0x70, ui::vbInformation);
        }
        EXPECT_EQ(shown, k.shown);
        EXPECT_EQ(w->grid()->bookRows().isEmpty(), k.cut);
        EXPECT_EQ(w->condition().deptCode, QString::fromLatin1(k.dept));
        const QString object = k.kind == dlzDept ? w->condition().deptCode : k.kind == dlzItem ? w->condition().itemCode : w->condition().category;
        EXPECT_EQ(object, QString::fromLatin1(k.object));
        if (k.box) {
            EXPECT_EQ(w->cboObject->currentText(), QString::fromUtf8(k.box));
        }
    }
}

// OK of the project and category dialogs under the clerk's rights: a project without a
// department needs every department, a category every project of it. A refusal tells why as
// information, leaves the dialog open and usable with the focus where it was, and opens nothing.
TEST(DlzAuxConditionRights, ProjectWithoutDepartmentAndCategoryNeedEveryRecordTheyTake)
{
    struct Case {
        const char* what;
        int kind;
        const char* object;
        const char* dept;
        const char* refusal; // nullptr: the ledger opens
    };
    const Case cases[] = {
        {"project without a department: the first department refused is named", dlzItem, "001", "", "此操作员无部门：财务部的权限"},
        {"project with a department held", dlzItem, "001", "01", nullptr},
        {"category with a project refused", dlzItemCategory, "1", "", "此操作员无项目：仓库扩建的权限"},
        {"category typed by its name", dlzItemCategory, "基建项目", "", "此操作员无项目：仓库扩建的权限"},
        {"category whose projects are all held", dlzItemCategory, "2", "", nullptr},
    };
    // The dialogs only read: one account set and one clerk serve every case.
    DlzRightsEnv env;
    auto clerk = env.clerk();
    // The clerk's login is the program's: the ledger he opens is the one its commands find.
    books::BookSessionScope asClerk(clerk);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        frmAuxDlCond d(clerk, k.kind);
        DlzRightsEnv::fill(d, k.kind, QString::fromUtf8(k.object), QString::fromLatin1(k.dept));
        d.show();
        d.cmdCommit->setFocus();
        ui::clearShownMessages();
        d.cmdCommit->click();
        std::unique_ptr<frmAuxDlmx> w(frmAuxDlmx::openWindow(k.kind));
        if (!k.refusal) {
            EXPECT_TRUE(ui::shownMessages().isEmpty());
            EXPECT_TRUE(w);
            if (w) {
                EXPECT_FALSE(w->grid()->bookRows().isEmpty());
            }
            continue;
        }
        EXPECT_FALSE(w);
        EXPECT_EQ(ui::shownMessages().size(), 1);
        if (ui::shownMessages().isEmpty()) continue;
        const ui::ShownMessage& m = ui::shownMessages().first();
        EXPECT_EQ(m.text, QString::fromUtf8(k.refusal));
        EXPECT_EQ(m.title, QStringLiteral("提示信息"));
        EXPECT_EQ(m.style & 0x70, ui::vbInformation);
        EXPECT_TRUE(d.isVisible());
        EXPECT_TRUE(d.isEnabled());
        EXPECT_EQ(d.focusWidget(), static_cast<QWidget*>(d.cmdCommit));
    }
}

// The doors of the book printing tools: the template tool's copy of another account set's and
// year's layouts, tried by an operator who holds the tool's right in this set but not in the
// other one, and by one who holds it in both; the formal multi-column books printed from the
// book-print menu by an operator who may read one account, department or project only.
#include "DoorClerkKit.h"
#include "PdfText.h"

#include "books/frame/BookServices.h"
#include "books/multicol/frmAuxDl.h"
#include "books/multicol/frmDlPrn.h"
#include "books/reports/ReportsArea.h"
#include "platform/schema/AccountSet.h"
#include "platform/schema/Rights.h"
#include "printing/TdTemplateStore.h"
#include "printing/frmZwTdTool.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

using namespace gl;
using namespace gl::test;
using namespace gl::test::doors;

namespace {

const QString kKind = QStringLiteral("《帐簿套打格式》");

BookTypeRow layoutRow(int id, const QString& name)
{
    BookTypeRow r;
    r.itable_id = id;
    r.ctable_name = name;
    r.itable_left = 150;
    r.itable_top = 200;
    r.itable_line = 30;
    r.cfield_name = QStringLiteral("9,0");
    r.ifieldwidth = 60;
    r.ctable_up = QStringLiteral("GLRU");
    r.ctable_down = QStringLiteral("GLRD");
    return r;
}

// 001/2026 keeps the layout "本年明细账", 001/2025 "上年明细账", both of one paper kind; clerk u2
// holds every right in 2026 and, in 2025, all of them or all but the tool's. The tool comes up
// as the menu entry makes it and copies 2025 into 2026; shown is what the set's layouts then
// name.
DoorSeen copyFromLastYear(bool rightThere)
{
    QTemporaryDir data;
    DoorSeen seen;
    {
        TestDb db;
        DbConnectionPtr c = db.createAccountSet();
        schema::AccountSetOptions last;
        last.year = 2025;
        last.name = QStringLiteral("上年账套");
        schema::createAccountSet(db.settings(), last);
        DbConnectionPtr src = db.company(QStringLiteral("001"), 2025);
        for (DbConnectionPtr conn : {c, src}) {
            conn->Execute(QStringLiteral("DELETE FROM AccInformation WHERE cSysID = 'GL' AND cName = 'sTDBM'"));
            conn->Execute(QStringLiteral("INSERT INTO AccInformation (cSysID, cID, cName, cCaption, cType, cValue) "
                                         "VALUES ('GL', '999', 'sTDBM', '套打', 'String', ?)"),
                          {kKind});
            TdTemplateStore s(conn, QStringLiteral("001"), data.path(), QString());
            s.saveActiveRows(false, {layoutRow(1, conn == c ? QStringLiteral("本年明细账") : QStringLiteral("上年明细账"))});
        }
        Clerk u2(db.settings(), QStringLiteral("u2"), QStringLiteral("王二"));
        if (!u2.sys) return seen;
        if (!rightThere) schema::revokeFunctionRights(db.settings(), QStringLiteral("001"), QStringLiteral("u2"), {QStringLiteral("GL010804")}, 2025);
        const books::BookServices kept = books::bookServices();
        books::bookServices().session = [&u2] { return u2.sys; };
        books::bookServices().login = [&u2] { return u2.lo; };
        ui::setMessageScript([](const ui::ShownMessage&) { return ui::vbOK; });
        ui::clearShownMessages();
        if (auto tool = books::reports::MakeTemplateTool()) {
            tool->CboZt->setCurrentIndex(tool->CboZt->findText(QStringLiteral("001")));
            tool->CboYear->setCurrentIndex(tool->CboYear->findText(QStringLiteral("2025")));
            tool->Command4->click();
        }
        seen.messages = messageTexts();
        for (const BookTypeRow& r : TdTemplateStore(c, QStringLiteral("001"), data.path(), QString()).activeRows(false))
            seen.shown += r.ctable_name + QLatin1Char('\t');
        seen.opened = seen.shown.contains(QStringLiteral("上年明细账"));
        ui::setMessageScript({});
        books::bookServices() = kept;
        u2.lo->ShutDown();
    }
    return seen;
}

// A clerk u2 who may read the one record code of object (an account under bQryCtlSubj, a
// department or project under bPZFZCtlFZ) prints formal books through a print dialog of the
// book-print menu into a PDF: print runs the dialog and returns its result; shown is the PDF.
DoorSeen printAsClerk(gl::test::DlzEnv& e, const char* object, const QString& code, const QString& cls,
                      const std::function<long(const std::shared_ptr<SysObject>&, const QString& pdf)>& print)
{
    grantClerkOne(e, object, code, cls);
    ClerkBooksScope u2(e, true);
    DoorSeen seen;
    if (!u2.clerk.sys) return seen;
    const QString pdf = u2.dir.filePath(QStringLiteral("books.pdf"));
    seen.opened = print(u2.clerk.sys, pdf) == -1;
    seen.messages = messageTexts();
    if (QFile::exists(pdf)) seen.shown = gl::test::pdfText(pdf);
    return seen;
}

// 打印多栏账 of the definition "费用多栏账" of 8866, months 1 and 2, by a clerk who may read 1001.
DoorSeen accountBooks()
{
    gl::test::DlzEnv e;
    e.define(QStringLiteral("费用多栏账"), true);
    return printAsClerk(e, "code", QStringLiteral("1001"), {}, [](const std::shared_ptr<SysObject>& clerk, const QString& pdf) {
        books::multicol::frmDlPrn d(clerk);
        d.cboMonthStart->setCurrentIndex(0);
        d.cboMonthEnd->setCurrentIndex(1);
        return d.run(5, pdf);
    });
}

// 打印部门多栏账 of 8866 over every department, months 1 to 3: 办公室 (01) keeps the lines of
// months 1 and 2, 财务部 (02) one line "培训" in month 3; the clerk may read 01.
DoorSeen departmentBooks()
{
    gl::test::DlzEnv e;
    e.exp(3, 1, 1, "886601", 66, 0, QStringLiteral("培训"), "02", "P1");
    e.exp(3, 1, 2, "8899", 0, 66, QStringLiteral("培训"));
    EXPECT_TRUE(e.post(3));
    return printAsClerk(e, "department", QStringLiteral("01"), {}, [](const std::shared_ptr<SysObject>& clerk, const QString& pdf) {
        books::multicol::frmAuxDlPrn d(clerk, books::multicol::dlzDept);
        d.cboKM->setCurrentIndex(d.cboKM->findText(QStringLiteral("8866 "), Qt::MatchStartsWith));
        d.cboMonthStart->setCurrentIndex(0);
        d.cboMonthEnd->setCurrentIndex(2);
        d.chkLastPage->setChecked(true);
        return d.run(5, pdf);
    });
}

// 打印项目多栏账 of 8855 (class 01) over every project, months 1 to 3; the clerk may read 001.
DoorSeen projectBooks()
{
    gl::test::DlzEnv e;
    e.projects();
    return printAsClerk(e, "fitem", QStringLiteral("001"), QStringLiteral("01"), [](const std::shared_ptr<SysObject>& clerk, const QString& pdf) {
        books::multicol::frmAuxDlPrn d(clerk, books::multicol::dlzItem);
        d.cboClass->setCurrentIndex(d.cboClass->findText(QStringLiteral("01"), Qt::MatchStartsWith));
        emit d.cboClass->activated(d.cboClass->currentIndex());
        d.cboKM->setCurrentIndex(d.cboKM->findText(QStringLiteral("8855 "), Qt::MatchStartsWith));
        d.cboMonthStart->setCurrentIndex(0);
        d.cboMonthEnd->setCurrentIndex(2);
        d.chkLastPage->setChecked(true);
        return d.run(5, pdf);
    });
}

} // namespace

static DoorRows doors_sw13{{
    Door{"sw13_tdtool_copy_refused", "总账套打工具 → 账套间复制套打参数 → 复制", "功能 GL010804 in 001/2025",
         "您没有账套[001]2025年度的套打模板工具权限，不能复制！", {}, {"上年明细账"}, [] { return copyFromLastYear(false); }},
    Door{"sw13_tdtool_copy_allowed", "总账套打工具 → 账套间复制套打参数 → 复制", "nothing", "", {"上年明细账"}, {"本年明细账"},
         [] { return copyFromLastYear(true); }},
    Door{"sw13_dlprn_account", "账簿打印 → 多栏账 (打印多栏账) → 打印", "科目 8866", "此操作员无科目编码8866的权限", {}, {"差旅", "费用多栏账"},
         accountBooks},
    Door{"sw13_bmdlprn_every_department", "账簿打印 → 部门多栏明细账 → 打印 (no department named)", "部门 02", "", {"部门：办公室", "差旅"},
         {"部门：财务部", "培训"}, departmentBooks},
    Door{"sw13_xmdlprn_every_project", "账簿打印 → 项目多栏明细账 → 打印 (no project named)", "项目 002, 003", "", {"办公楼工程", "设计"},
         {"仓库扩建", "生产线改造", "材料", "调试"}, projectBooks},
}};

// The doors of the book printing tools: the template tool's copy of another account set's and
// year's layouts, tried by an operator who holds the tool's right in this set but not in the
// other one, and by one who holds it in both.
#include "DoorTable.h"
#include "DoorSeenText.h"

#include "ClerkRights.h"

#include "books/frame/BookServices.h"
#include "books/reports/ReportsArea.h"
#include "platform/schema/AccountSet.h"
#include "platform/schema/Rights.h"
#include "printing/TdTemplateStore.h"
#include "printing/frmZwTdTool.h"

#include <QComboBox>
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

} // namespace

static DoorRows doors_sw13{{
    Door{"sw13_tdtool_copy_refused", "总账套打工具 → 账套间复制套打参数 → 复制", "功能 GL010804 in 001/2025",
         "您没有账套[001]2025年度的套打模板工具权限，不能复制！", {}, {"上年明细账"}, [] { return copyFromLastYear(false); }},
    Door{"sw13_tdtool_copy_allowed", "总账套打工具 → 账套间复制套打参数 → 复制", "nothing", "", {"上年明细账"}, {"本年明细账"},
         [] { return copyFromLastYear(true); }},
}};

// Every menu command and every drill that a book makes reaches its handler: none falls to a
// "not provided" fallback, except the commands the README lists as outside the ledger. Its own
// program: the walk registers every launcher, which the shell tests of unbuilt commands must not see.
#include "../shell/ShellFixture.h"

#include "books/current/WlEngine.h"
#include "books/frame/BookDrill.h"
#include "books/frame/MenuFlag.h"
#include "books/multicol/engine/DlzEngine.h"
#include "books/multicol/frmdlz.h"
#include "common/BookLaunchers.h"
#include "common/core/Launchers.h"
#include "shell/Functions.h"
#include "shell/Wiring.h"
#include "platform/db/DbConnection.h"
#include "platform/login/TaskRegistry.h"

#include <QApplication>
#include <QDialog>
#include <QSet>
#include <QTimer>

using namespace gl;
using namespace gl::test;

namespace {

// Commands the README names under "What it does not do" (outside components of the suite).
const QSet<QString>& readmeUnbuilt()
{
    static const QSet<QString> captions{
        QStringLiteral("表结构设置"), QStringLiteral("数据权限设置"), QStringLiteral("金额权限设置"),
        QStringLiteral("公司设置"),   QStringLiteral("公司签名"),     QStringLiteral("科目引入设置"),
        QStringLiteral("科目清理"),   QStringLiteral("集团任务"),     QStringLiteral("集团日志"),
    };
    return captions;
}

} // namespace

TEST(Fallbacks, EveryMenuCommandHasItsHandler)
{
    registerFunctions();
    QStringList missing;
    int served = 0;
    for (bool gf : {false, true})
        for (const shell::FunctionRow& row : gf ? shell::gfFunctionTable() : shell::glFunctionTable()) {
            if (row.cmd == shell::Cmd::None || row.cmd == shell::Cmd::Voucher) continue;
            const QString glId = gf && row.id.startsWith(QLatin1String("GF")) ? QStringLiteral("GL") + row.id.mid(2) : row.id;
            if (launcherFor(glId)) {
                ++served;
                EXPECT_FALSE(readmeUnbuilt().contains(row.caption)) << row.caption.toStdString() << " is built: README must not list it";
                continue;
            }
            if (!readmeUnbuilt().contains(row.caption)) missing << row.id + QLatin1Char(' ') + row.caption;
        }
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QStringLiteral(", ")).toStdString();
    EXPECT_GT(served, 200); // both tables were walked

    // The shared launchers of the core books find their dialogs; the multi-column list and query
    // are served.
    for (const QString& form : common::bookDialogForms()) EXPECT_TRUE(common::hasBookDialog(form)) << form.toStdString();
    EXPECT_TRUE(books::multicol::hasDlzListWindow());
    EXPECT_TRUE(bool(books::multicol::frmdlz::queryHook()));
}

TEST(Fallbacks, EveryDrillTargetIsRegistered)
{
    registerFunctions();
    QStringList names{books::drillVoucher(), books::drillGeneralLedger(), books::drillDetailLedger(),
                      // the clearing window's drill to the customer and supplier ledgers
                      books::current::wlTitle(2), books::current::wlTitle(12)};
    // The balance table's drills by the account's auxiliary kind.
    for (const char* n : {"客户部门余额表", "客户项目余额表", "客户科目余额表", "供应商部门余额表", "供应商项目余额表", "供应商科目余额表",
                          "部门项目总账", "部门科目总账", "个人往来科目余额表", "项目科目总账",
                          // the personal menu commands open these books by drill
                          "个人往来两清", "个人往来催款单", "个人往来账龄分析",
                          // project general ledgers to their detail ledgers and back
                          "项目科目明细账", "项目明细账", "项目三栏明细账", "部门项目明细账", "项目分类明细账", "项目总账",
                          "项目三栏总账", "项目分类总账"})
        names << QString::fromUtf8(n);
    QStringList missing;
    for (const QString& n : names)
        if (!books::hasDrillTarget(n)) missing << n;
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QStringLiteral(", ")).toStdString();
}

// The menu handler marks the condition dialog its launcher shows as opened from the menu.
TEST_F(ShellTest, MenuCommandMarksItsConditionDialog)
{
    registerFunctions();
    start();
    gSysObj->AccConn()->Execute(
        QStringLiteral("INSERT INTO GL_CashTable (iperiod, isignseq, ino_id, inid, cCashItem, md, mc) VALUES (1, 1, 1, 1, '01', 100, 0)"));
    QStringList seen; // "name flag" of each dialog shown
    for (const char* id : {"GL1302", "GL1301"}) {
        QTimer::singleShot(0, [&seen] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                seen << d->objectName() + (books::menuFlag(d) ? QStringLiteral(" menu") : QStringLiteral(" -"));
                d->reject();
            }
        });
        main->CallExec(QString::fromLatin1(id));
    }
    EXPECT_EQ(seen, (QStringList{"frmXJLLTJBCond menu", "frmXJLLMXBCond menu"})) << shownTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(session::tasksOf(*gLoginObj->SysConnection(), gLoginObj->stationId()).isEmpty());
}

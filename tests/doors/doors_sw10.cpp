// Doors into the account auxiliary ledgers: the summary ledger through its condition dialog with
// its output file, and the drill from the detail ledger into the summary ledger, both as an
// operator who may read account 8810 and department D1 only.
#include "DoorTable.h"

#include "../books_codeacc/CodeAccFixture.h"
#include "ClerkRights.h"

#include "books/codeacc/clsBookCodeAcc.h"
#include "books/codeacc/frmBookCodeAcc.h"
#include "books/frame/BookGrid.h"
#include "books/linkrec/frmLTDZ.h"
#include "platform/schema/AccountSet.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

using namespace gl;
using namespace gl::books;
using namespace gl::books::codeacc;
using namespace gl::test::doors;

namespace {

// Uses the ledger test fixture as an ordinary object, so that a table row can build it, go through
// a door and drop it. The using lines make the fixture members that the rows need reachable from
// outside.
struct CodeAccDoor : test::CodeAccEnv {
    // The test base class leaves this pure virtual; the empty body is there only so that the
    // struct can be instantiated.
    void TestBody() override {}
    using CodeAccEnv::open;
    using CodeAccEnv::db;
    using CodeAccEnv::sys;

    // Account rights and auxiliary rights in force; the clerk may read 8810 and D1 only.
    void begin()
    {
        // No test runner drives this object, so SetUp is called by hand, and first, because the
        // connection c is used right after it.
        SetUp();
        c->Execute(QStringLiteral("UPDATE AccInformation SET cValue = 'True' WHERE cSysID = 'GL' AND cName IN ('bQryCtlSubj', 'bPZFZCtlFZ')"));
        test::controlRights(*c, {QStringLiteral("code"), QStringLiteral("department")});
        test::grantRead(*c, QStringLiteral("code"), QStringLiteral("clerk"), QStringLiteral("8810"));
        test::grantRead(*c, QStringLiteral("department"), QStringLiteral("clerk"), QStringLiteral("D1"));
        // Comes last, so that the clerk's session starts with the options and grants already
        // stored.
        clerkSession();
    }
    void end() { closeAll(); }
    // Adds to what was read before and does not replace it, so a row can read two windows in turn.
    // A null window leaves seen untouched, and opened then stays as it was.
    static void read(const frmBookCodeAcc* w, DoorSeen& seen)
    {
        if (!w) return;
        seen.opened = true;
        for (const BookRow& r : w->grid()->bookRows()) seen.shown += r.cells.join(QLatin1Char('|')) + QLatin1Char('\n');
    }
};

// Messages are collected after go has finished and before end() closes the windows, so boxes
// raised by closing are not counted as the door's.
DoorSeen codeAccDoor(const std::function<void(CodeAccDoor&, DoorSeen&)>& go)
{
    CodeAccDoor d;
    d.begin();
    DoorSeen seen;
    go(d, seen);
    for (const ui::ShownMessage& m : ui::shownMessages()) seen.messages << m.text;
    d.end();
    return seen;
}

// Both lists must stay above doors_sw10: objects of one file are initialised in the order they are
// defined, and the rows copy the lists as they are built.
const QStringList kAllowed{QStringLiteral("一部")};
const QStringList kForbidden{QStringLiteral("8811"), QStringLiteral("二部"), QStringLiteral("D2")};

DoorRows doors_sw10{{
    Door{"sw10_codeacc_summary", "科目辅助汇总账 → 查询条件 → 窗口与输出", "科目 8811, 部门 D2", "", kAllowed, kForbidden,
         [] {
             return codeAccDoor([](CodeAccDoor& d, DoorSeen& seen) {
                 auto ctl = d.open(QStringLiteral("GL8902"));
                 CodeAccDoor::read(ctl->window, seen);
                 if (!ctl->window) return;
                 // The folder is removed when the lambda returns, so the file has to be read
                 // before that.
                 QTemporaryDir dir;
                 const QString csv = dir.filePath(QStringLiteral("out.csv"));
                 ctl->Prints(3, ctl->window, csv);
                 QFile f(csv);
                 // The file's text joins the grid rows in shown, so a forbidden text is caught on
                 // screen and in the output alike.
                 if (f.open(QIODevice::ReadOnly)) seen.shown += QString::fromUtf8(f.readAll());
             });
         }},
    Door{"sw10_codeacc_drill", "科目辅助明细账 → 科目辅助汇总账 (联查)", "科目 8811, 部门 D2", "", kAllowed, kForbidden,
         [] {
             return codeAccDoor([](CodeAccDoor& d, DoorSeen& seen) {
                 auto ctl = d.open(QStringLiteral("GL8901"));
                 frmBookCodeAcc* w = ctl->window;
                 CodeAccDoor::read(w, seen);
                 if (!w) return;
                 // The current row is set before the link is called, so the drill starts from a
                 // fixed place in the detail ledger.
                 w->grid()->setCurrentRowIndex(1);
                 w->linkCodeAcc();
                 // Shown now holds the rows of both ledgers, and the allowed and forbidden texts
                 // are checked against the two together.
                 CodeAccDoor::read(frmBookCodeAcc::openWindow(QStringLiteral("GL8902")), seen);
             });
         }},
    // The managing side of the reconciliation sheet is a detail ledger of the login set.
    Door{"sw10_ltdz_managing_account", "零统对账表查询 → 确定", "科目 8811", "此操作员无科目编码8811的权限", {}, {"科目8811"},
         [] {
             // The forbidden text is 科目8811 and not the bare code, because the refusal itself
             // names 科目编码8811: a search for 8811 would hit the message, while 科目8811 does not.
             return codeAccDoor([](CodeAccDoor& d, DoorSeen& seen) {
                 schema::AccountSetOptions o;
                 o.acc = QStringLiteral("002");
                 o.name = QStringLiteral("零户002");
                 schema::createAccountSet(d.db.settings(), o);
                 // Pairs set 002 with the login set 001; the row is written before the dialog is
                 // created.
                 d.db.system()->Execute(QStringLiteral("INSERT INTO GL_LTAccSet (itype, cacc_t, cAcc_H) VALUES (0, '002', '001')"));
                 auto* dlg = new linkrec::frmLTDZCon(d.sys);
                 dlg->txtKmT->setText(QStringLiteral("8811"));
                 dlg->txtKmL->setText(QStringLiteral("1001"));
                 // D1 is a department the clerk may read, which leaves the account 8811 as the
                 // reason named in the refusal.
                 dlg->txtDW->setText(QStringLiteral("D1"));
                 dlg->cboLing->setCurrentIndex(0);
                 dlg->cmdOK_Click();
                 // A null sheet means the door refused, and opened stays false. Only then is the
                 // dialog deleted here; once a sheet is open the dialog is left alone.
                 if (linkrec::frmLTDZ* s = linkrec::frmLTDZ::openSheet()) {
                     seen.opened = true;
                     for (const BookRow& r : s->GridTong->bookRows()) seen.shown += r.cells.join(QLatin1Char('|')) + QLatin1Char('\n');
                     s->close();
                 } else {
                     delete dlg;
                 }
             });
         }},
}};

} // namespace

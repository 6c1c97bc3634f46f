// The menu entries of the four personal detail ledgers: the condition dialog the entry opens,
// filled and confirmed as the operator does, by an operator whose rights leave out an
// account, a department or a person.
#include "DoorTable.h"

#include "../personal/PersonalFixture.h"
#include "DoorClerkSession.h"

#include "books/frame/BookServices.h"
#include "books/personal/GrBooks.h"
#include "books/personal/GrEngine.h"
#include "books/personal/PersonalArea.h"
#include "platform/ui/MsgBox.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using namespace gl;
using namespace gl::books;
using namespace gl::test::doors;

namespace {

namespace gr = gl::books::personal;

// What the operator enters in the dialog: "" leaves a box as the dialog fills it.
struct GrEntry {
    const char* account = "";
    const char* dept = "";
    const char* person = "";
};

// The fixture's set with the operator u2 (王二) logged in as the books' session, reading the
// one code of the archive alone; option puts those rights in force.
struct GrMenuDoor : test::PersonalEnv {
    std::shared_ptr<SysObject> clerk;
    std::shared_ptr<LoginObject> clerkLogin;

    GrMenuDoor(const char* option, const char* object, const char* code)
    {
        grantClerkReads(PersonalEnv::sys, *c, QLatin1String(option), QLatin1String(object), {code});
        const ClerkSession u2 = clerkAsBooksSession(db.settings());
        clerk = u2.sys;
        clerkLogin = u2.lo;
    }
    ~GrMenuDoor()
    {
        for (int k = 1; k <= 4; ++k) delete gr::frmGrBook::openWindow(true, k);
        ui::setMessageScript({});
        if (clerkLogin) clerkLogin->ShutDown();
    }

    // The menu entry of the ledger: the dialog takes the entry and months 1 to 2 and is
    // confirmed; a dialog still up after its refusal is closed. Shown: the accounts the dialog
    // offered and the rows of the window that opened.
    DoorSeen open(int kind, const GrEntry& in)
    {
        DoorSeen seen;
        QString offered;
        bool dialogSeen = false;
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<gr::GrCond*>(QApplication::activeModalWidget());
            if (!d) return;
            dialogSeen = true;
            if (d->cboKM) {
                for (int i = 0; i < d->cboKM->count(); ++i) offered += d->cboKM->itemText(i) + QLatin1Char('\n');
                if (*in.account) d->cboKM->setCurrentIndex(d->cboKM->findText(QLatin1String(in.account), Qt::MatchStartsWith));
            }
            if (d->txtDept && *in.dept) d->txtDept->setText(QString::fromUtf8(in.dept));
            if (d->txtPerson && *in.person) d->txtPerson->setText(QString::fromUtf8(in.person));
            d->cboMonthStart->setCurrentIndex(1);
            d->cboMonthEnd->setCurrentIndex(2);
            d->cmdOk->click();
            if (d->isVisible()) d->reject();
        });
        gr::OpenGrBook(true, kind);
        QCoreApplication::processEvents();
        EXPECT_TRUE(dialogSeen) << "no condition dialog";
        for (const auto& m : ui::shownMessages()) seen.messages << m.text;
        gr::frmGrBook* w = gr::frmGrBook::openWindow(true, kind);
        seen.opened = w != nullptr;
        seen.shown = offered;
        if (w)
            for (const BookRow& r : w->rows()) seen.shown += r.cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
        return seen;
    }
};

} // namespace

// 张三 (P1, 一部) holds the opening 1,000.00 and January's 300.00 on 8811 and February's 70.00
// on 8812; 李四 (P2, 二部) the opening 200.00 (credit) and January's 50.00 on 8811.
static DoorRows doors_sw19{{
    // 个人科目明细账 lists every department and person of the account: 张三's lines, opening and
    // balances never show, nor do they enter the totals.
    Door{"sw19_gr_kmmx_menu_person", "个人往来明细账 > 科目明细账 (menu, 8811)", "个人 P1 张三", "", {"李四", "50.00", "150.00"},
         {"张三", "1,000.00", "300.00", "1,200.00"},
         [] { return GrMenuDoor("bPZFZCtlFZ", "person", "P2").open(gr::grKm, {"8811"}); }},
    Door{"sw19_gr_bmmx_menu_dept", "个人往来明细账 > 部门明细账 (menu, 8811, 一部)", "部门 D1 一部", "此操作员无部门：一部的权限", {},
         {"张三", "1,000.00", "300.00"},
         [] { return GrMenuDoor("bPZFZCtlFZ", "department", "D2").open(gr::grBm, {"8811", "一部"}); }},
    Door{"sw19_gr_grmx_menu_person", "个人往来明细账 > 个人明细账 (menu, 一部 张三)", "个人 P1 张三", "此操作员无业务员张三的权限", {},
         {"1,000.00", "300.00", "70.00"},
         [] { return GrMenuDoor("bPZFZCtlFZ", "person", "P2").open(gr::grGr, {"", "一部", "张三"}); }},
    // The three-column ledger's dialog offers no account outside the rights; the one it offers opens.
    Door{"sw19_gr_slmx_menu_account", "个人往来明细账 > 三栏式明细账 (menu, 一部 张三)", "科目 8811", "", {"8812", "70.00"},
         {"8811", "1,000.00", "300.00"},
         [] { return GrMenuDoor("bQryCtlSubj", "code", "8812").open(gr::grSl, {"8812", "一部", "张三"}); }},
}};

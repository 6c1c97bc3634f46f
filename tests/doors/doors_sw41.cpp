// Doors of the books of one named account and of the project detail ledgers that sum every
// department: 摘要汇总表 and 科目汇总's counter accounts ask the account right with its
// sub-accounts as the detail ledger does; 项目明细账 without a department, 项目科目明细账 and a
// drill into them ask the department right over every department as 项目总账 does.
#include "DoorTable.h"
#include "DoorSeenText.h"

#include "../books_daily/SumFixture.h"
#include "../books_xm/XmFixture.h"
#include "BookWindowScope.h"
#include "ClerkRights.h"

#include "books/cashflow/DigestWindow.h"
#include "books/frame/BookDrill.h"
#include "books/frame/BookGrid.h"
#include "books/kmhz/frmPzhzCond.h"
#include "books/kmhz/frmPzhzDf.h"
#include "books/kmhz/frmPzhzKm.h"
#include "books/kmhz/frmPzhzZx.h"
#include "books/project/XmMxzCond.h"
#include "books/project/XmMxzWindows.h"
#include "books/project/XmWindows.h"
#include "platform/ui/MsgBox.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace gl;
using namespace gl::test;
using namespace gl::test::doors;

namespace {

QString rowsText(const books::BookWindow* w) { return w ? gridText(w->grid()) : QString(); }

void selectStarting(QComboBox* box, const QString& text)
{
    const int i = box->findText(text, Qt::MatchStartsWith);
    EXPECT_GE(i, 0) << "no entry " << text.toStdString();
    if (i >= 0) box->setCurrentIndex(i);
}

// ---- voucher summaries ----

// The summaries' January with clerk u9, who may read the accounts granted and no other
// (按科目控制查询权限 on).
struct SumDoor {
    SumEnv e;
    std::unique_ptr<Clerk> u;
    QTemporaryDir tmp;
    std::unique_ptr<BookWindowScope> scope;
    explicit SumDoor(std::initializer_list<const char*> readable)
    {
        EXPECT_TRUE(e.sys.SetOption(QStringLiteral("GL"), QStringLiteral("bQryCtlSubj"), QStringLiteral("True")));
        controlRights(*e.c, {QStringLiteral("code")});
        for (const char* code : readable) grantRead(*e.c, QStringLiteral("code"), QStringLiteral("u9"), QLatin1String(code));
        u = std::make_unique<Clerk>(e.db.settings(), QStringLiteral("u9"), QStringLiteral("会计九"));
        scope = std::make_unique<BookWindowScope>(tmp, *u->sys, u->lo);
        ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbOK); });
        ui::clearShownMessages();
    }
    ~SumDoor()
    {
        if (auto* w = books::kmhz::openPzhzWindow()) {
            w->close(); // its breakdowns close with it
            delete w;
        }
        delete books::cashflow::openDigestWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ui::clearMessageScript();
        scope.reset();
        if (u && u->lo) u->lo->ShutDown();
    }

    // 科目汇总 of January to grade 2 with the row of account current (null when it did not open).
    books::kmhz::frmPzhzKm* summaryAt(const QString& account)
    {
        {
            books::kmhz::frmPzhzCond d(u->sys);
            d.cboMonth->setCurrentIndex(0);
            d.txtEndKmgrade->setText(QStringLiteral("2"));
            d.cmdOk->click();
        }
        auto* w = books::kmhz::openPzhzWindow();
        if (!w) {
            ADD_FAILURE() << "no summary: " << messageTexts().join(QLatin1Char('|')).toStdString();
            return nullptr;
        }
        w->show();
        const QVector<books::BookRow>& rows = w->grid()->bookRows();
        for (int i = 0; i < rows.size(); ++i)
            if (rows[i].cell(books::kmhz::hzCode) == account) w->grid()->setCurrentRowIndex(i);
        ui::clearShownMessages();
        return w;
    }

    // 科目汇总 of January to grade 2, the row of account in the grid, F3 (详细).
    DoorSeen counterAccounts(const QString& account)
    {
        DoorSeen seen;
        auto* w = summaryAt(account);
        if (!w) return seen;
        w->grid()->setFocus();
        QTest::keyClick(w->grid(), Qt::Key_F3);
        QCoreApplication::processEvents();
        seen.messages = messageTexts();
        for (QWidget* t : QApplication::topLevelWidgets())
            if (auto* df = qobject_cast<books::kmhz::frmPzhzDf*>(t); df && df->isVisible()) {
                seen.opened = true;
                seen.shown += rowsText(df);
            }
        return seen;
    }

    // 科目汇总 of January to grade 2, the row of account in the grid, the toolbar's 专项.
    DoorSeen auxBreakdown(const QString& account)
    {
        DoorSeen seen;
        auto* w = summaryAt(account);
        if (!w) return seen;
        QAction* special = nullptr;
        for (QAction* a : w->findChildren<QAction*>())
            if (a->objectName() == QLatin1String("rView1") || a->text() == QStringLiteral("专项")) special = a;
        if (!special) {
            ADD_FAILURE() << "no 专项 button";
            return seen;
        }
        special->trigger();
        QCoreApplication::processEvents();
        seen.messages = messageTexts();
        for (QWidget* t : QApplication::topLevelWidgets())
            if (auto* zx = qobject_cast<books::kmhz::frmPzhzZx*>(t); zx && zx->isVisible()) {
                seen.opened = true;
                seen.shown += rowsText(zx);
            }
        return seen;
    }

    // 摘要汇总表 of January on the account typed (Enter), 确认.
    DoorSeen digest(const QString& account)
    {
        DoorSeen seen;
        books::cashflow::frmZYHZcon d(u->sys);
        d.show();
        d.txtKm->setFocus();
        QTest::keyClicks(d.txtKm, account);
        QTest::keyClick(d.txtKm, Qt::Key_Return);
        d.cboMonthStart->setCurrentIndex(0);
        d.cboMonthEnd->setCurrentIndex(0);
        d.cmdOK->click();
        seen.messages = messageTexts();
        if (auto* w = books::cashflow::openDigestWindow()) {
            seen.opened = true;
            seen.shown = rowsText(w);
        }
        return seen;
    }
};

// ---- project detail ledgers ----

namespace xm = gl::books::project;

// Clerk u2 may read department 01 (办公室) alone, the auxiliary rights in force; 02 is 财务部,
// whose one line is 8830 / 002 Dr 50.00 in February.
struct XmDoor : XmEnv {
    QTemporaryDir tmp;
    std::unique_ptr<Clerk> u;
    std::unique_ptr<BookWindowScope> scope;
    XmDoor()
    {
        login();
        EXPECT_TRUE(sys.SetOption(QStringLiteral("GL"), QStringLiteral("bPZFZCtlFZ"), QStringLiteral("True")));
        controlRights(*c, {QStringLiteral("department")});
        grantRead(*c, QStringLiteral("department"), QStringLiteral("u2"), QStringLiteral("01"));
        u = std::make_unique<Clerk>(db.settings(), QStringLiteral("u2"), QStringLiteral("王二"));
        scope = std::make_unique<BookWindowScope>(tmp, *u->sys, u->lo);
        books::bookServices().taskCheck = [](const QString&, int) { return true; };
        xm::RegisterProjectArea([](const QString&, std::function<void(const QString&)>) {});
        ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbOK); });
        ui::clearShownMessages();
    }
    ~XmDoor()
    {
        for (xm::XmBook b : {xm::XmBook::XmMxz, xm::XmBook::KmMxz}) delete xm::openXmMxzWindow(b);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ui::clearMessageScript();
        scope.reset();
        if (u && u->lo) u->lo->ShutDown();
    }
    DoorSeen seenIn(xm::XmBook b)
    {
        DoorSeen seen;
        seen.messages = messageTexts();
        if (auto* w = xm::openXmMxzWindow(b)) {
            seen.opened = true;
            for (int p = 0; p < w->pageCount(); ++p) {
                w->showPage(p);
                seen.shown += rowsText(w);
            }
        }
        return seen;
    }
    // The dialog of book b for months 1 to 12 of class 01, filled by fill, 确定.
    DoorSeen dialog(xm::XmBook b, const std::function<void(xm::XmMxzCondDialog&)>& fill)
    {
        {
            xm::XmMxzCondDialog d(b, u->sys);
            d.show();
            selectStarting(d.cboClass, QStringLiteral("01"));
            d.cboMonth1->setCurrentIndex(d.cboMonth1->findData(1));
            d.cboMonth2->setCurrentIndex(d.cboMonth2->findData(12));
            fill(d);
            d.cmdOK->click();
        }
        return seenIn(b);
    }
    // Another book drills into b by its caption: 8830 of class 01 for the year, the project
    // named when one is given, no department.
    DoorSeen drilled(xm::XmBook b, const char* project)
    {
        books::DrillRequest r;
        r.account = QStringLiteral("8830");
        r.monthFrom = 1;
        r.monthTo = 12;
        r.key.insert(QStringLiteral("citem_class"), QStringLiteral("01"));
        if (*project) r.key.insert(QStringLiteral("citem_id"), QLatin1String(project));
        books::drillTo(xm::xmMxzCaption(b), r);
        QCoreApplication::processEvents();
        return seenIn(b);
    }
    DoorSeen detailOf(const char* project, const char* dept)
    {
        return dialog(xm::XmBook::XmMxz, [&](xm::XmMxzCondDialog& d) {
            QTest::keyClicks(d.txtXm, QLatin1String(project));
            if (*dept) QTest::keyClicks(d.txtBm, QLatin1String(dept));
        });
    }
};

const char* const kNoFinance = "此操作员无部门：财务部的权限";

} // namespace

static DoorRows doors_sw41{{
    Door{"sw41_pzhz_counter_refused", "科目汇总 → 1001 → 详细 (F3)", "科目 1001", "此操作员无科目编码1001的权限", {}, {"本期合计", "其他"},
         [] { return SumDoor({"6001", "2202"}).counterAccounts(QStringLiteral("1001")); }},
    Door{"sw41_pzhz_counter_allowed", "科目汇总 → 6001 → 详细 (F3)", "科目 1001", "", {"本期合计"}, {},
         [] { return SumDoor({"6001", "2202"}).counterAccounts(QStringLiteral("6001")); }},
    Door{"sw41_pzhz_special_refused", "科目汇总 → 112201 → 专项", "科目 112201", "此操作员无科目编码112201的权限", {}, {"一部"},
         [] { return SumDoor({"6001", "2202"}).auxBreakdown(QStringLiteral("112201")); }},
    Door{"sw41_pzhz_special_allowed", "科目汇总 → 112201 → 专项 (granted)", "科目 1001", "", {"一部"}, {},
         [] { return SumDoor({"6001", "2202", "112201"}).auxBreakdown(QStringLiteral("112201")); }},
    Door{"sw41_zyhz_refused", "摘要汇总表 → 科目 1001 → 确认", "科目 1001", "此操作员无科目编码1001的权限", {}, {"120.00", "合计"},
         [] { return SumDoor({"6001", "2202"}).digest(QStringLiteral("1001")); }},
    // The summary of a parent account reads its sub-accounts: each of them is asked.
    Door{"sw41_zyhz_sub_account_refused", "摘要汇总表 → 科目 1122 → 确认", "科目 112202", "此操作员无科目编码112202的权限", {}, {"合计"},
         [] { return SumDoor({"1122", "112201"}).digest(QStringLiteral("1122")); }},
    Door{"sw41_zyhz_allowed", "摘要汇总表 → 科目 2202 → 确认", "科目 1001", "", {"合计", "100.00"}, {"120.00"},
         [] { return SumDoor({"6001", "2202"}).digest(QStringLiteral("2202")); }},

    Door{"sw41_xm_mxz_every_dept", "项目明细账条件 → 项目 002, 部门 empty → 确定", "部门 02 财务部", kNoFinance, {}, {"50.00"},
         [] { return XmDoor().detailOf("002", ""); }},
    Door{"sw41_xm_mxz_own_dept", "项目明细账条件 → 项目 001, 部门 01 → 确定", "部门 02 财务部", "", {"100.00"}, {"50.00"},
         [] { return XmDoor().detailOf("001", "01"); }},
    Door{"sw41_xm_kmmxz_every_dept", "项目科目明细账条件 → 科目 8830 → 确定", "部门 02 财务部", kNoFinance, {}, {"50.00"},
         [] {
             return XmDoor().dialog(xm::XmBook::KmMxz, [](xm::XmMxzCondDialog& d) { selectStarting(d.cboKM, QStringLiteral("8830")); });
         }},
    Door{"sw41_xm_mxz_drilled_every_dept", "another book → 项目明细账 (drill), no department", "部门 02 财务部", kNoFinance, {}, {"50.00"},
         [] { return XmDoor().drilled(xm::XmBook::XmMxz, "002"); }},
    Door{"sw41_xm_kmmxz_drilled_every_dept", "another book → 项目科目明细账 (drill)", "部门 02 财务部", kNoFinance, {}, {"50.00"},
         [] { return XmDoor().drilled(xm::XmBook::KmMxz, ""); }},
}};

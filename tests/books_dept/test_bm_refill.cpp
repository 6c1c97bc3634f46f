// The department books through time. They fill again from the data on every pick of another
// account or department in the window: a voucher another station posts between two picks shows
// as soon as the window comes back to the page it showed before, exactly as a new query shows
// it. And what the detail ledgers keep between fills: page style, widths, the English names,
// the digest lock, the department chosen, the current row and the condition the dialog shows,
// over a pick, a style change, 还原, 查询, a drill into the open window and reopening.
#include "DeptFixture.h"
#include "BmQueries.h"
#include "ClerkRights.h"
#include "CommandChecks.h"
#include "KeepRows.h"

#include "books/dept/BmCond.h"
#include "books/dept/BmWindows.h"
#include "books/dept/DeptArea.h"
#include "books/frame/BookGrid.h"
#include "books/frame/BookServices.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolBar>

using namespace gl;
using namespace gl::books;
using namespace gl::books::dept;

namespace {

struct RefillEnv : test::DeptEnv {
    std::shared_ptr<SysObject> sp;
    RefillEnv()
    {
        login();
        sp = std::shared_ptr<SysObject>(&sys, [](SysObject*) {});
        bookServices() = BookServices{};
        bookServices().session = [s = sp] { return s; };
        RegisterDeptArea(nullptr);
    }
    ~RefillEnv()
    {
        for (BmKind k : {BmKind::KmZZ, BmKind::BmZZ, BmKind::SLZZ, BmKind::KmMXZ, BmKind::Mxz, BmKind::SLMxz}) delete openBmWindow(k);
        bookServices() = BookServices{};
    }
};

// Every cell of the page shown, a row a line.
QString shownRows(const BmWindow* w)
{
    QStringList out;
    for (const BookRow& r : w->currentPage().rows) out << r.cells.join(QLatin1Char('|'));
    return out.join(QLatin1Char('\n'));
}

// Picks the entry of code in a box of the window as the user does.
void pickCode(QComboBox* box, const QString& code)
{
    for (int i = 0; i < box->count(); ++i)
        if (box->itemText(i).section(QLatin1Char(' '), 0, 0) == code) {
            box->setCurrentIndex(i);
            Q_EMIT box->activated(i);
            QCoreApplication::processEvents();
            return;
        }
    ADD_FAILURE() << "no entry " << code.toStdString() << " in " << box->objectName().toStdString();
}

} // namespace

TEST(BmRefill, AnotherPickFillsAgainFromTheData)
{
    RefillEnv e;
    test::Clerk station(e.db.settings(), QStringLiteral("u3"), QStringLiteral("张三"));
    ASSERT_TRUE(station.sys);
    struct Case {
        BmKind kind;
        const char* box; // the window's box the user picks in
        const char* first;
        const char* other;
    };
    const Case cases[] = {
        {BmKind::KmZZ, "cboKM", "8810", "8811"},  {BmKind::BmZZ, "cboKM", "01", "02"},
        {BmKind::SLZZ, "cboKM", "8810", "8811"},  {BmKind::SLZZ, "RefGridBm", "01", "02"},
        {BmKind::KmMXZ, "cboKM", "8810", "8811"}, {BmKind::Mxz, "cboKM", "01", "02"},
        {BmKind::SLMxz, "cboKM", "8810", "8811"}, {BmKind::SLMxz, "RefGridBm", "01", "02"},
    };
    int no = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(bmCaption(c.kind).toStdString() + " " + c.box);
        BmQuery q;
        q.code = QStringLiteral("8810");
        q.dept = QStringLiteral("01");
        BmWindow* w = showBmBook(c.kind, q);
        ASSERT_NE(w, nullptr);
        auto* box = w->findChild<QComboBox*>(QLatin1String(c.box));
        ASSERT_NE(box, nullptr);
        pickCode(box, QLatin1String(c.first));
        const QString before = shownRows(w);
        ASSERT_FALSE(before.isEmpty());
        pickCode(box, QLatin1String(c.other));
        // The other station posts a line of 8810 and department 01 in March.
        e.deptVoucher(3, ++no, QStringLiteral("8810"), QStringLiteral("01"), test::Y(7), QStringLiteral("8899"), {},
                      station.sys->AccConn().get());
        ASSERT_TRUE(e.post(3, {}, station.sys->AccConn()));
        pickCode(box, QLatin1String(c.first));
        const QString back = shownRows(w);
        EXPECT_NE(back, before) << "the posted line does not show";
        w->setQuery(q);
        EXPECT_EQ(back, shownRows(w)) << "the pick back shows other rows than a new query";
        delete w;
    }
    station.lo->ShutDown();
}

namespace {

const BmKind kBmKinds[] = {BmKind::KmZZ, BmKind::BmZZ, BmKind::SLZZ, BmKind::KmMXZ, BmKind::Mxz, BmKind::SLMxz};
const char* const kBmNames[] = {"frmBmKmZZ", "frmBmBmZZ", "frmBmSLZZ", "frmBmKmMXZ", "frmBmMxz", "frmBmSLMxz"};

// Closes the window of a kind as the user does (its widths kept) and lets it go.
void shutBook(BmKind k)
{
    if (BmWindow* w = openBmWindow(k)) w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete openBmWindow(k);
}

// The window of a kind opened anew on 8810 and department 01 over the year.
BmWindow* openAnew(BmKind k)
{
    shutBook(k);
    BmWindow* w = showBmBook(k, test::query8810Dept01());
    EXPECT_NE(w, nullptr);
    return w;
}

// The style picked in the window's style box as the user does.
void pickStyle(BmWindow* w, PageStyle s)
{
    QComboBox* box = w->styleCombo();
    box->setCurrentIndex(box->findText(pageStyleText(s)));
    QCoreApplication::processEvents();
}

// 查询 (F3) confirmed as the dialog shows it; what the dialog showed: account, department,
// months and the include box.
QString searchAsItStands(BmWindow* w)
{
    QString shown = QStringLiteral("(no dialog)");
    test::f3ShowsDialog<BmCondDialog>(w, [&](BmCondDialog* d) {
        QStringList parts;
        parts << (d->cboKM ? d->cboKM->currentText().section(QLatin1Char(' '), 0, 0) : QString());
        parts << (d->txtBm ? d->txtBm->text() : QString());
        parts << d->cboMonth1->currentData().toString() << d->cboMonth2->currentData().toString();
        parts << (d->chkInclude->isChecked() ? QStringLiteral("包含") : QStringLiteral("不含"));
        shown = parts.join(QLatin1Char('|'));
        d->cmdOK_Click();
    });
    QCoreApplication::processEvents();
    return shown;
}

QString expectSame(const QString& seen, const QString& wanted)
{
    return seen == wanted ? QString() : QStringLiteral("seen ") + seen + QStringLiteral(", wanted ") + wanted;
}

// Which account-name column 部门明细账 shows: "中文", "英文" or what else it shows.
QString nameColumnShown(const BmWindow* w)
{
    const bool cn = !w->grid()->isColumnHidden(bmKmName), en = !w->grid()->isColumnHidden(bmKmNameEn);
    return cn && !en ? QStringLiteral("中文") : en && !cn ? QStringLiteral("英文") : QStringLiteral("both or none");
}

QString lockShown(BmWindow* w)
{
    const QAction* a = w->toolBar()->findChild<QAction*>(QStringLiteral("tbLock"));
    return QString::number(w->grid()->bookLayout().fixedCols) + (a && a->isChecked() ? QStringLiteral(" 锁定") : QStringLiteral(" 未锁定"));
}

} // namespace

TEST(BmRefill, WhatTheDetailLedgersKeepBetweenFills)
{
    RefillEnv e;
    BmWindow* w = nullptr;
    QString noted;
    int width = 0;
    auto box = [&](const char* name) { return w->findChild<QComboBox*>(QLatin1String(name)); };
    // The digest column widened as a drag does (to a width the screen can show).
    auto widen = [&](BmWindow* at, int by) {
        at->grid()->setColWidthTwips(bmDigest, at->grid()->colWidthTwips(bmDigest) + by);
        width = at->grid()->colWidthTwips(bmDigest);
    };
    std::vector<test::Keep> rows;
    // Every window: a style change lays the rows out again where they are.
    for (BmKind k : kBmKinds)
        rows.push_back({kBmNames[int(k)], "current row", "style change",
                        [&, k] {
                            w = openAnew(k);
                            w->grid()->setCurrentRowIndex(1);
                        },
                        [&] { pickStyle(w, PageStyle::SlJe); },
                        [&] { return expectSame(QString::number(w->grid()->currentRowIndex()), QStringLiteral("1")); }});
    // 部门明细账's English names and 部门三栏明细账's digest lock: the switch made, the window filled again.
    struct Way {
        const char* way;
        std::function<void()> again;
        const char* kept;
    };
    const Way nameWays[] = {
        {"another department", [&] { pickCode(box("cboKM"), QStringLiteral("02")); }, "英文"},
        {"style change", [&] { pickStyle(w, PageStyle::SlWb); }, "英文"},
        {"查询", [&] { searchAsItStands(w); }, "英文"},
        {"reopening", [&] { w = openAnew(BmKind::Mxz); }, "中文"},
    };
    for (const Way& k : nameWays)
        rows.push_back({"frmBmMxz", "English account names", k.way,
                        [&] {
                            w = openAnew(BmKind::Mxz);
                            w->runCommand(QStringLiteral("rCode"));
                        },
                        k.again, [&, kept = k.kept] { return expectSame(nameColumnShown(w), QString::fromUtf8(kept)); }});
    const Way lockWays[] = {
        {"another account", [&] { pickCode(box("cboKM"), QStringLiteral("8811")); }, "10 锁定"},
        {"another department", [&] { pickCode(box("RefGridBm"), QStringLiteral("02")); }, "10 锁定"},
        {"reopening", [&] { w = openAnew(BmKind::SLMxz); }, "4 未锁定"},
    };
    for (const Way& k : lockWays)
        rows.push_back({"frmBmSLMxz", "digest lock", k.way,
                        [&] {
                            w = openAnew(BmKind::SLMxz);
                            w->runCommand(QStringLiteral("rLock"));
                        },
                        k.again, [&, kept = k.kept] { return expectSame(lockShown(w), QString::fromUtf8(kept)); }});
    const test::Keep more[] = {
        {"frmBmKmMXZ", "current row", "还原",
         [&] {
             w = openAnew(BmKind::KmMXZ);
             w->grid()->setCurrentRowIndex(2);
         },
         [&] { w->runCommand(QStringLiteral("rRestore")); },
         [&] { return expectSame(QString::number(w->grid()->currentRowIndex()), QStringLiteral("2")); }},
        {"frmBmKmMXZ", "current row", "another account",
         [&] {
             w = openAnew(BmKind::KmMXZ);
             w->grid()->setCurrentRowIndex(2);
         },
         [&] { pickCode(box("cboKM"), QStringLiteral("8811")); },
         [&] { return expectSame(QString::number(w->grid()->currentRowIndex()), QStringLiteral("0")); }},
        {"frmBmKmMXZ", "page style", "another account",
         [&] {
             w = openAnew(BmKind::KmMXZ);
             pickStyle(w, PageStyle::SlJe);
         },
         [&] { pickCode(box("cboKM"), QStringLiteral("8811")); },
         [&] { return expectSame(w->styleCombo()->currentText(), QStringLiteral("数量金额式")); }},
        {"frmBmKmMXZ", "page style", "查询",
         [&] {
             w = openAnew(BmKind::KmMXZ);
             pickStyle(w, PageStyle::WbJe);
         },
         [&] { searchAsItStands(w); },
         [&] { return expectSame(w->styleCombo()->currentText(), QStringLiteral("外币金额式")); }},
        {"frmBmMxz", "page style", "reopening",
         [&] {
             w = openAnew(BmKind::Mxz);
             pickStyle(w, PageStyle::SlJe);
         },
         [&] { w = openAnew(BmKind::Mxz); },
         [&] { return expectSame(w->styleCombo()->currentText(), QStringLiteral("金额式")); }},
        {"frmBmKmMXZ", "account, months and page style", "a drill from 部门科目总账 into the open window",
         [&] {
             w = openAnew(BmKind::KmMXZ);
             pickStyle(w, PageStyle::SlJe);
         },
         [&] {
             BmQuery q;
             q.code = QStringLiteral("8811");
             q.m1 = 1;
             q.m2 = 3;
             BmWindow* zz = showBmBook(BmKind::KmZZ, q);
             pickStyle(zz, PageStyle::WbJe);
             zz->runCommand(QStringLiteral("rDrillMXZ"));
         },
         [&] {
             return expectSame(w->SelKmCode() + QLatin1Char('|') + QString::number(w->query().m2) + QLatin1Char('|') + w->styleCombo()->currentText(),
                               QStringLiteral("8811|3|外币金额式"));
         }},
        {"frmBmMxz", "department and months", "a drill from 部门总账 into the open window",
         [&] { w = openAnew(BmKind::Mxz); },
         [&] {
             BmQuery q;
             q.dept = QStringLiteral("02");
             q.m1 = 3;
             q.m2 = 3;
             showBmBook(BmKind::BmZZ, q)->runCommand(QStringLiteral("rDrillMXZ"));
         },
         [&] { return expectSame(w->SelBmCode() + QLatin1Char('|') + QString::number(w->query().m1) + QString::number(w->query().m2), QStringLiteral("02|33")); }},
        {"frmBmKmMXZ", "widths of the style", "another account",
         [&] {
             w = openAnew(BmKind::KmMXZ);
             widen(w, 600);
         },
         [&] { pickCode(box("cboKM"), QStringLiteral("8811")); },
         [&] { return expectSame(QString::number(w->grid()->colWidthTwips(bmDigest)), QString::number(width)); }},
        {"frmBmKmMXZ", "widths of the style", "another style and back",
         [&] {
             w = openAnew(BmKind::KmMXZ);
             widen(w, 700);
         },
         [&] {
             pickStyle(w, PageStyle::SlJe);
             w->grid()->setColWidthTwips(bmDigest, width + 300);
             pickStyle(w, PageStyle::Je);
         },
         [&] { return expectSame(QString::number(w->grid()->colWidthTwips(bmDigest)), QString::number(width)); }},
        {"frmBmKmMXZ", "widths of the style", "reopening",
         [&] {
             w = openAnew(BmKind::KmMXZ);
             pickStyle(w, PageStyle::Je);
             widen(w, 800);
         },
         [&] { w = openAnew(BmKind::KmMXZ); },
         [&] { return expectSame(QString::number(w->grid()->colWidthTwips(bmDigest)), QString::number(width)); }},
        {"frmBmSLMxz", "department chosen", "another account",
         [&] {
             w = openAnew(BmKind::SLMxz);
             pickCode(box("RefGridBm"), QStringLiteral("02"));
         },
         [&] { pickCode(box("cboKM"), QStringLiteral("8811")); },
         [&] { return expectSame(w->SelBmCode() + QLatin1Char('|') + w->currentPage().head.value(QStringLiteral("Bm")), QStringLiteral("02|部门：02 财务部")); }},
        {"frmBmSLMxz", "condition the dialog shows", "查询 after a pick of account and department",
         [&] {
             w = openAnew(BmKind::SLMxz);
             pickCode(box("RefGridBm"), QStringLiteral("02"));
             pickCode(box("cboKM"), QStringLiteral("8811"));
         },
         [&] { noted = searchAsItStands(w); },
         [&] {
             return expectSame(noted + QLatin1Char('|') + w->SelKmCode() + QLatin1Char('/') + w->SelBmCode(),
                               QStringLiteral("8811|02 财务部|1|12|不含|8811/02"));
         }},
        {"frmBmKmMXZ", "condition the dialog shows", "查询 after a pick of another account",
         [&] {
             w = openAnew(BmKind::KmMXZ);
             pickCode(box("cboKM"), QStringLiteral("8811"));
         },
         [&] { noted = searchAsItStands(w); },
         [&] { return expectSame(noted + QLatin1Char('|') + w->SelKmCode(), QStringLiteral("8811||1|12|不含|8811")); }},
    };
    for (const test::Keep& k : more) rows.push_back(k);
    for (const test::Keep& k : rows) {
        ui::clearShownMessages();
        test::check(k);
    }
}

namespace {

// Runs act once while the window fills its page again for q (at its first wait text, or at the
// first turn of the event loop inside the fill); false when no chance came.
bool whileRefilling(BmWindow* w, const BmQuery& q, const std::function<void()>& act)
{
    bool done = false;
    auto once = [&] {
        if (done || !w->isFilling()) return;
        done = true;
        act();
    };
    const QMetaObject::Connection on = QObject::connect(w, &BookWindow::progressText, w, once);
    QTest::qWait(150); // the fill's next turn of the event loop comes at once
    QTimer::singleShot(0, w, once);
    w->setQuery(q);
    QObject::disconnect(on);
    QCoreApplication::processEvents();
    return done;
}

} // namespace

// A two-state button clicked while the window fills is refused: it stays as the window's
// columns are, and they stay as they were.
TEST(BmRefill, TwoStateButtonsWaitForTheRows)
{
    RefillEnv e;
    struct Case {
        BmKind kind;
        const char* button;
        std::function<bool(BmWindow*)> state;
    };
    const Case cases[] = {
        {BmKind::KmZZ, "tbView2", [](BmWindow* w) { return w->cumulativeShown(); }},
        {BmKind::BmZZ, "tbView2", [](BmWindow* w) { return w->cumulativeShown(); }},
        {BmKind::BmZZ, "tbCode", [](BmWindow* w) { return !w->grid()->isColumnHidden(2); }},
        {BmKind::SLMxz, "tbLock", [](BmWindow* w) { return w->digestLocked(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(bmCaption(c.kind).toStdString() + " " + c.button);
        BmWindow* w = openAnew(c.kind);
        ASSERT_NE(w, nullptr);
        QAction* button = w->toolBar()->findChild<QAction*>(QLatin1String(c.button));
        ASSERT_NE(button, nullptr);
        const bool before = c.state(w);
        ASSERT_TRUE(whileRefilling(w, w->query(), [&] { button->trigger(); }));
        EXPECT_EQ(c.state(w), before);
        EXPECT_EQ(button->isChecked(), before);
        // Once the rows are in, the button does its work.
        button->trigger();
        EXPECT_NE(c.state(w), before);
        EXPECT_EQ(button->isChecked(), !before);
        shutBook(c.kind);
    }
}

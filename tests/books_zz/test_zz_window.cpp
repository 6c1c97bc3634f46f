// The general ledger window on the frame, its condition dialog with saved conditions, its
// print to PDF and export read back, the drill, and the print run of many accounts.
#include "ProgFolder.h"
#include "LedgerFixture.h"
#include "BookKeys.h"
#include "OwnSettings.h"
#include "CondLifetime.h"
#include "MarkedTail.h"
#include "ClerkRights.h"

#include "books/detail/DetailArea.h"
#include "books/detail/mxz.h"
#include "books/frame/BookDrill.h"
#include "books/frame/BookGrid.h"
#include "books/frame/BookPrintOut.h"
#include "books/frame/BookServices.h"
#include "books/frame/MxzLayout.h"
#include "books/ledger/LedgerArea.h"
#include "books/ledger/ZzSource.h"
#include "common/core/Launchers.h"
#include "books/ledger/zzCond.h"
#include "books/ledger/zzSlPrn.h"
#include "books/ledger/zzmain.h"
#include "common/BookLaunchers.h"
#include "common/core/Globals.h"
#include "glshared/BookPrint.h"
#include "platform/print/RTPrn.h"

#include <QCheckBox>
#include <QRegularExpression>
#include <QComboBox>
#include <QTableView>
#include <QHeaderView>
#include <QCoreApplication>
#include <QAction>
#include <QApplication>
#include <QToolBar>
#include <QDir>
#include <QKeyEvent>
#include <QTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QToolButton>

using namespace gl;
using namespace gl::books;
using namespace gl::books::ledger;
using namespace gl::test;

namespace {

using gl::test::progFolder;

// Blocks until the tool ends, at most 30 seconds, and returns its standard output decoded as
// UTF-8. Error output and exit code are not passed on: a tool that cannot start gives an empty
// text, and the caller's searches for expected words then fail.
QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// OwnSettings and LedgerEnv are bases, so they are built before the constructor body and destroyed
// after the destructor body. The body can therefore hand out the sys of LedgerEnv, and the window
// can still use it while it is being deleted.
struct WindowEnv : OwnSettings, LedgerEnv {
    QTemporaryDir tmp;
    std::shared_ptr<SysObject> sp;
    WindowEnv()
    {
        // The deleter does nothing because sys belongs to the ledger environment. The pointer only
        // satisfies code that wants a shared session; holding a copy of it does not prolong the
        // session's life.
        sp = std::shared_ptr<SysObject>(&sys, [](SysObject*) {});
        // The services are global to the process, so they are set back to defaults first and a
        // test starts without whatever an earlier one put there. The session callback captures
        // this and must go before the environment does.
        bookServices() = BookServices{};
        bookServices().session = [this] { return sp; };
        // e is a reference to the global print settings, so the assignment on the next line resets
        // those settings themselves and not a copy.
        BookPrintEnv& e = bookPrintEnv();
        e = BookPrintEnv{};
        e.progPath = progFolder();
        // The print's temporary database lies in this test's own directory, which is removed with
        // the environment.
        e.prnTempBase = tmp.filePath(QStringLiteral("print.db"));
    }
    ~WindowEnv()
    {
        // The window outlives the dialog that opened it, so it is deleted here, while the services
        // and the session it was opened with still exist. Resetting the services first would leave
        // a live window without them.
        if (zzmain* w = openZzWindow()) delete w;
        bookServices() = BookServices{};
        bookPrintEnv() = BookPrintEnv{};
    }
    // The dialog's OK with a range and a grade range; the window it opened.
    zzmain* query(const QString& from, const QString& to, int g1, int g2, bool unposted = false)
    {
        // The dialog lives for this call alone; the window does not depend on it. The click runs
        // the OK handler before it returns, so the window can be asked for at once. If OK is
        // refused, the result is whatever window was open before, or null.
        zzCond d(sp);
        d.txtKmStart->setText(from);
        d.txtKmEnd->setText(to);
        d.txtGradeStart->setText(QString::number(g1));
        d.txtGradeEnd->setText(QString::number(g2));
        d.chkInclude->setChecked(unposted);
        d.cmdOk->click();
        return openZzWindow();
    }
};

// Reads the row over the full column count, hidden columns included, so that the list can be
// compared with the cells of an engine row whatever the style shows.
QStringList gridRow(zzmain* w, int r)
{
    QStringList out;
    for (int c = 0; c < slColCount; ++c) out << w->grid()->TextMatrix(r, c);
    return out;
}

} // namespace

TEST(ZzWindow, QueryShowsTheLedgerOfEachAccountInEveryStyle)
{
    WindowEnv e;
    zzmain* w = e.query(QStringLiteral("8801"), QStringLiteral("8802"), 1, 1);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("总账"));
    // Grade 1 to 1 leaves sub-accounts such as 880101 out, so the range 8801 to 8802 gives two
    // pages, one for each first-grade account.
    EXPECT_EQ(w->pageCombo()->count(), 2);
    EXPECT_EQ(w->pageCombo()->currentText(), QStringLiteral("8801 科目8801"));
    // The grid shows the engine's rows, cell by cell.
    const ZzBook b = FillSlZzRows(e.sys, {QStringLiteral("8801"), false, styleJe});
    // An ASSERT, because the loop below uses the engine's row numbers to read the grid; with
    // differing counts it would compare rows that do not exist.
    ASSERT_EQ(w->grid()->Rows(), b.rows.size());
    for (int r = 0; r < b.rows.size(); ++r) EXPECT_EQ(gridRow(w, r), b.rows[r].cells) << r;
    // Width 0 is how a column is out of sight in a style: the foreign debit here, and the period
    // column below. Their cells stay in the grid, which is why the comparison above could cover
    // them.
    EXPECT_EQ(w->grid()->colWidthTwips(colDebitFc), 0);
    EXPECT_GT(w->grid()->colWidthTwips(colDebitAmt), 0);
    EXPECT_EQ(w->grid()->colWidthTwips(colPeriod), 0);

    // 外币金额式: currency rows and the foreign columns.
    w->styleCombo()->setCurrentText(QStringLiteral("外币金额式"));
    // The style change refills the grid of the current page without a new query; the added
    // currency rows bring it to 11 rows.
    EXPECT_EQ(w->grid()->Rows(), 11);
    EXPECT_GT(w->grid()->colWidthTwips(colDebitFc), 0);
    EXPECT_EQ(w->grid()->colWidthTwips(colDebitQty), 0);

    // The credit-natured account, and a second query with unposted lines refills the same window.
    w->pageCombo()->setCurrentIndex(1);
    EXPECT_EQ(gridRow(w, 1).value(colDir), QStringLiteral("贷"));
    zzmain* again = e.query(QStringLiteral("8801"), QStringLiteral("8801"), 1, 1, true);
    // The same pointer proves that the open window was reused. The page list must be replaced and
    // not appended to: two accounts before, one now.
    EXPECT_EQ(again, w);
    EXPECT_EQ(w->pageCombo()->count(), 1);
    EXPECT_EQ(w->grid()->Rows(), 15); // month 4's total rows and the year's currency rows
}

TEST(ZzWindow, OnlyTheDigestAndTheShownValueColumnsCanBeResized)
{
    WindowEnv e;
    zzmain* w = e.query(QStringLiteral("8801"), QStringLiteral("8801"), 1, 1);
    ASSERT_NE(w, nullptr);
    // The grid shows its fixed columns through a second table view laid over it. That view has a
    // header of its own, so the resize mode of a fixed column has to be read there.
    auto* frozen = w->grid()->findChild<QTableView*>(QStringLiteral("frozenCols"));
    ASSERT_NE(frozen, nullptr);
    // Collects the columns a user could drag: hidden ones are passed over, and each remaining one
    // is looked up in the header that displays it, the frozen view's below fixedCols() and the
    // grid's own from there on.
    const auto resizable = [&] {
        QList<int> cols;
        for (int c = 0; c < w->grid()->Cols(); ++c) {
            if (w->grid()->isColumnHidden(c)) continue;
            const QHeaderView* h = c < w->grid()->fixedCols() ? frozen->horizontalHeader() : w->grid()->horizontalHeader();
            if (h->sectionResizeMode(c) == QHeaderView::Interactive) cols << c;
        }
        return cols;
    };
    // The lists build on each other. Quantity adds 4, 7 and 11 to the amount style's 3, 6, 9 and
    // 13; foreign currency adds 5, 8 and 12; the last style is the union of both. Column 10 is in
    // none of them, so it must stay fixed in each style.
    const QList<QPair<QString, QList<int>>> cases = {
        {QStringLiteral("金额式"), {3, 6, 9, 13}},
        {QStringLiteral("数量金额式"), {3, 4, 6, 7, 9, 11, 13}},
        {QStringLiteral("外币金额式"), {3, 5, 6, 8, 9, 12, 13}},
        {QStringLiteral("数量外币式"), {3, 4, 5, 6, 7, 8, 9, 11, 12, 13}},
    };
    // The styles are switched on one window, so a case also fails if a resize mode of the style
    // before it is left behind.
    for (const auto& [style, cols] : cases) {
        w->styleCombo()->setCurrentText(style);
        EXPECT_EQ(resizable(), cols) << style.toStdString();
    }
}

TEST(ZzWindow, KeysOpenCalendarAndCalculatorAndRestoreWidths)
{
    WindowEnv e;
    zzmain* w = e.query(QStringLiteral("8801"), QStringLiteral("8801"), 1, 1);
    ASSERT_NE(w, nullptr);
    struct Case { Qt::Key key; const char* name; const char* title; };
    for (const Case& c : {Case{Qt::Key_F7, "frmKJYL", "会计日历"}, Case{Qt::Key_F9, "CalculatorPopup", "计算器"}}) {
        QString seen, title;
        // Queued before the key is sent, because sendEvent does not return while the modal window
        // is open. The timer then fires inside that window's own event loop, where it can note the
        // name and title.
        QTimer::singleShot(0, [&] {
            if (QWidget* m = QApplication::activeModalWidget()) {
                seen = m->objectName();
                title = m->windowTitle();
                // Rejecting the dialog ends its event loop; without this the sendEvent below would
                // never come back.
                if (auto* d = qobject_cast<QDialog*>(m)) d->reject();
            }
        });
        // The event goes straight to the window, so the test needs neither keyboard focus nor a
        // shown window.
        QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier);
        QApplication::sendEvent(w, &press);
        EXPECT_EQ(seen, QLatin1String(c.name));
        EXPECT_EQ(title, QString::fromUtf8(c.title));
    }
    // Every toolbar button has its picture.
    const QList<QAction*> actions = w->toolBar()->actions();
    QStringList names;
    for (QAction* a : actions)
        if (!a->isSeparator()) {
            EXPECT_FALSE(a->icon().isNull()) << a->objectName().toStdString();
            names << a->objectName();
        }
    // Checks by containment: a further button does not break the test, a missing or renamed one
    // does.
    for (const char* n : {"tbSetup", "tbPrint", "tbPreview", "tbDataOut", "tbSearch", "tbRestore", "tbDrillMXZ", "tbHelp", "tbExit"})
        EXPECT_TRUE(names.contains(QLatin1String(n))) << n;
    // 还原: the three-column defaults, whatever the user dragged.
    w->grid()->setColWidthTwips(colDigest, 6000);
    w->rRestore();
    // The expected width is cut down to a multiple of 15 by integer division: 2000 / 15 is 133,
    // and 133 * 15 is 1995. Comparing with the raw session value would fail whenever it is not
    // such a multiple.
    EXPECT_EQ(w->grid()->colWidthTwips(colDigest), BookColWidths::fromSession(e.sys).zy / 15 * 15);
    EXPECT_EQ(w->grid()->colWidthTwips(colMonth), 345);
    // Restoring widths must respect the style: the foreign debit column of the amount style stays
    // at 0 and does not reappear with a default width.
    EXPECT_EQ(w->grid()->colWidthTwips(colDebitFc), 0);
}

// The keys of the window, its double clicks and its query dialog's account boxes.
TEST(ZzWindow, EachKeyOfTheWindowAndItsQueryDialogDoesWhatItsNamed)
{
    WindowEnv e;
    zzmain* w = e.query(QStringLiteral("8801"), QStringLiteral("8801"), 1, 1);
    ASSERT_NE(w, nullptr);
    // The double clicks further down are aimed at cell positions in the grid, so the window is
    // shown and its pending events are handled first.
    w->show();
    QApplication::processEvents();
    expectWindowKeys(w, {{Qt::Key_F7, Qt::NoModifier, "frmKJYL"},
                         {Qt::Key_F9, Qt::NoModifier, "CalculatorPopup"},
                         {Qt::Key_F3, Qt::NoModifier, "zzCond"},
                         {Qt::Key_P, Qt::ControlModifier, "print"},
                         {Qt::Key_F2, Qt::NoModifier, ""}});
    EXPECT_EQ(helpTopicsOfF1(w).size(), 1); // the window's help

    // Double clicks: the opening row does nothing; a month's total drills into the detail
    // ledger of that month.
    QList<DrillRequest> drills;
    // A recorder takes the place of the detail ledger: a drill then leaves a request to examine
    // and opens no window.
    registerDrillTarget(drillDetailLedger(), [&drills](const DrillRequest& r) { drills << r; });
    // Finds the row by its kind and the period in its key, since the row number depends on which
    // total rows the data yields. The -1 for a missing month is caught by the ASSERT_GE in the
    // loop.
    const auto rowOfMonth = [w](int period) {
        const QVector<BookRow>& rows = w->grid()->bookRows();
        for (int r = 0; r < rows.size(); ++r)
            if (rows[r].kind == BookRowKind::MonthTotal && rows[r].key.value(QStringLiteral("iperiod")).toInt() == period) return r;
        return -1;
    };
    struct Click {
        const char* row;
        int r;
        int month; // 0: no drill
    };
    for (const Click& c : {Click{"opening", 0, 0}, Click{"month 1 total", rowOfMonth(1), 1}, Click{"month 3 total", rowOfMonth(3), 3}}) {
        SCOPED_TRACE(c.row);
        ASSERT_GE(c.r, 0);
        // Emptied before each click, so that the count below belongs to this click alone.
        drills.clear();
        doubleClickRow(w->grid(), c.r, colDigest);
        if (!c.month) {
            EXPECT_TRUE(drills.isEmpty());
            continue;
        }
        // Exactly one request: a double click handled twice would show up here as two. The check
        // also guards the reads of drills[0].
        ASSERT_EQ(drills.size(), 1);
        EXPECT_EQ(drills[0].account, QStringLiteral("8801"));
        EXPECT_EQ(drills[0].monthFrom, c.month);
        EXPECT_EQ(drills[0].monthTo, c.month);
    }
    // The registered function holds a reference to the local list, and the registry outlives this
    // test, so the entry is taken out before the list goes.
    registerDrillTarget(drillDetailLedger(), {});

    zzCond d(e.sp);
    expectAccountBoxKeys(d, {d.txtKmStart, d.txtKmEnd});
}

TEST(ZzWindow, ConditionRefusalsAndSavedConditions)
{
    WindowEnv e;
    zzCond d(e.sp);
    // Grades as numbers: 10 comes after 9.
    d.txtGradeStart->setText(QStringLiteral("10"));
    // As text "10" sorts before "9" and the range would pass; as numbers 10 is greater than 9 and
    // it is refused.
    d.txtGradeEnd->setText(QStringLiteral("9"));
    d.cmdOk->click();
    ASSERT_FALSE(ui::shownMessages().isEmpty());
    EXPECT_EQ(ui::shownMessages().last().text, QStringLiteral("起始级次不能大于终止级次！"));
    // Each fault is put right before the next one is made, so the last message shown belongs to
    // the condition under test.
    d.txtGradeStart->setText(QStringLiteral("1"));
    d.txtGradeEnd->setText(QStringLiteral("1"));
    d.txtKmStart->setText(QStringLiteral("8802"));
    d.txtKmEnd->setText(QStringLiteral("8801"));
    d.cmdOk->click();
    EXPECT_EQ(ui::shownMessages().last().text, QStringLiteral("起始科目不能大于终止科目！"));
    // The end box still holds 8801. An account that does not exist must be reported as such, and
    // not as a range in the wrong order, although "no such" sorts after "8801" as text.
    d.txtKmStart->setText(QStringLiteral("no such"));
    d.cmdOk->click();
    EXPECT_EQ(ui::shownMessages().last().text, QStringLiteral("科目输入非法！"));
    // 880101 passes as an input but lies below grade 1, and the grades still read 1 to 1, so the
    // range is valid and yet selects no account.
    d.txtKmStart->setText(QStringLiteral("880101"));
    d.txtKmEnd->setText(QStringLiteral("880101"));
    d.cmdOk->click();
    EXPECT_EQ(ui::shownMessages().last().text, QStringLiteral("没有符合条件的科目！"));
    // None of the refused clicks may have opened a window.
    EXPECT_EQ(openZzWindow(), nullptr);

    // A condition saved under a name comes back by a click on its node.
    zzCond s(e.sp);
    // The function replaces the question for a name, which would otherwise wait for a user. It is
    // set on the class and not on this dialog, so it is cleared after the save lest later dialogs
    // get the same answer.
    zzCond::setNameAsker([](QWidget*) { return QStringLiteral("外币科目"); });
    s.txtKmStart->setText(QStringLiteral("8801"));
    // click() emits the clicked signal as a user's click does; setChecked() would change the box
    // without it.
    s.chkAllEnd->click();
    s.chkInclude->setChecked(true);
    s.Command1[0]->click();
    zzCond::setNameAsker({});
    QTreeWidgetItem* root = s.TreeView1->topLevelItem(0);
    // Must hold before child(0) is used: without a saved condition that would be null.
    ASSERT_EQ(root->childCount(), 1);
    // The condition just added is the one selected: 删除 acts on it.
    EXPECT_EQ(s.TreeView1->currentItem(), root->child(0));
    EXPECT_TRUE(s.Command1[2]->isEnabled());
    // A second dialog has to find the condition in what was saved. Its boxes are first given other
    // values, so the checks below pass only if the click on the node overwrites them.
    zzCond t(e.sp);
    t.txtKmStart->setText(QStringLiteral("1001"));
    t.chkInclude->setChecked(false);
    t.nodeClicked(t.TreeView1->topLevelItem(0)->child(0));
    EXPECT_EQ(t.txtKmStart->text(), QStringLiteral("8801"));
    EXPECT_TRUE(t.chkAllEnd->isChecked());
    // The condition was saved with the box for last-grade accounts ticked, and with it the grades
    // are empty. Loading must bring back that emptiness and not the default grade 1.
    EXPECT_TRUE(t.txtGradeStart->text().isEmpty());
    EXPECT_TRUE(t.chkInclude->isChecked());
    EXPECT_TRUE(t.Command1[2]->isEnabled());
    // nodeClicked was called directly, with no mouse click to move the selection, so the current
    // item is set here for the delete button to act on.
    t.TreeView1->setCurrentItem(t.TreeView1->topLevelItem(0)->child(0));
    t.Command1[2]->click();
    EXPECT_EQ(t.TreeView1->topLevelItem(0)->childCount(), 0);
}

TEST(ZzWindow, DrillToTheDetailLedgerSaysItIsNotBuiltYet)
{
    WindowEnv e;
    zzmain* w = e.query(QStringLiteral("8801"), QStringLiteral("8801"), 1, 1);
    ASSERT_NE(w, nullptr);
    ui::clearShownMessages();
    w->grid()->setCurrentRowIndex(0); // the opening row: nothing
    // Called directly, without a double click, so what is tested is the drill's own choice by the
    // current row.
    w->DrillMxz();
    EXPECT_TRUE(ui::shownMessages().isEmpty());
    w->grid()->setCurrentRowIndex(3);
    DrillRequest got;
    registerDrillTarget(drillDetailLedger(), [&](const DrillRequest& r) { got = r; });
    w->DrillMxz();
    EXPECT_EQ(got.account, QStringLiteral("8801"));
    EXPECT_EQ(got.monthFrom, 3);
    EXPECT_EQ(got.monthTo, 3);
    // An empty function removes the target. The same row now has nowhere to drill to, and the user
    // must get a message instead of silence.
    registerDrillTarget(drillDetailLedger(), {});
    w->DrillMxz();
    ASSERT_FALSE(ui::shownMessages().isEmpty());
    EXPECT_EQ(ui::shownMessages().last().text, QStringLiteral("明细账功能在本版本中尚未提供。"));
}

TEST(ZzWindow, NoDrillIntoADetailLedgerThatIsStillFilling)
{
    WindowEnv e;
    // Registers the real detail ledger as the drill target; the null argument means that no menu
    // launchers are set.
    detail::RegisterDetailArea(nullptr);
    zzmain* w = e.query(QStringLiteral("8801"), QStringLiteral("8801"), 1, 1);
    ASSERT_NE(w, nullptr);
    w->grid()->setCurrentRowIndex(3);
    w->DrillMxz();
    // Takes ownership of the window the first drill opened. It is declared after the environment
    // and therefore destroyed before it, while the services still exist.
    std::unique_ptr<detail::mxz> m(detail::openMxzWindow());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->conditions().m1, 3);
    // While the drill to month 1 fills the detail ledger, a second drill to month 3 comes in.
    int hints = 0;
    const QMetaObject::Connection c = QObject::connect(m.get(), &BookWindow::progressText, m.get(), [&] {
        // Progress signals arrive while DrillMxz below is still running. Those of another month
        // are ignored; of month 1 the first finds hints at 0 and goes on to the second drill,
        // later ones find it above 0 and return. The inner drill is thus tried once and cannot
        // call itself again.
        if (m->conditions().m1 != 1 || hints++) return;
        w->grid()->setCurrentRowIndex(3);
        w->DrillMxz();
    });
    w->grid()->setCurrentRowIndex(1);
    // Makes sure that row 1 is month 1; otherwise the handler would never act and the test would
    // prove nothing.
    ASSERT_EQ(w->currentRow()->key.value(QStringLiteral("iperiod")).toInt(), 1);
    w->DrillMxz();
    QObject::disconnect(c);
    // Shows that the second drill really came in during the filling. Without this the checks below
    // would hold even if no progress had been reported.
    ASSERT_GT(hints, 0);
    // The ledger and its conditions stay those of the drill that was filling.
    EXPECT_EQ(m->conditions().m1, 1);
    EXPECT_EQ(m->conditions().m2, 1);
    // The refused inner drill must not leave the window marked as filling, which would block later
    // drills.
    EXPECT_FALSE(m->isFilling());
    registerDrillTarget(drillDetailLedger(), {});
}

TEST(ZzWindow, PrintedToPdfAndExportedReadBack)
{
    WindowEnv e;
    zzmain* w = e.query(QStringLiteral("8801"), QStringLiteral("8801"), 1, 1);
    ASSERT_NE(w, nullptr);
    const QString pdf = e.tmp.filePath(QStringLiteral("zz.pdf"));
    ASSERT_EQ(w->printToPdf(pdf), 0);
    // The final "-" sends the text to standard output, where run() picks it up; -layout keeps the
    // cells of a printed row on one line.
    const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // The figures fit together: the opening 1,710.00 plus 271 of month 1 gives 1,981.00, and 1,710
    // + 363 - 300 gives 1,773.00.
    for (const char* s : {"科目8801总账", "科目：科目8801(8801)", "上年结转", "本月合计", "本年累计", "1,710.00", "1,981.00",
                          "1,773.00", "363.00", "300.00"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();
    expectMarkedTail(text, e.sys);

    const QString xlsx = e.tmp.filePath(QStringLiteral("zz.xlsx"));
    ASSERT_EQ(w->exportTo(xlsx), 0);
    // An xlsx file is a zip archive that keeps texts and cell values in separate entries, so the
    // captions are looked for in the shared strings and the amounts in the sheet.
    const QString strings = run(QStringLiteral("unzip"), {QStringLiteral("-p"), xlsx, QStringLiteral("xl/sharedStrings.xml")});
    // The date columns keep their own captions (the year over them is not written).
    EXPECT_EQ(w->exportCaptions(), (QStringList{"月", "日", "凭证号数", "摘要", "借方", "贷方", "方向", "余额"}));
    EXPECT_FALSE(strings.contains(QStringLiteral("年月")));
    const QString sheet = run(QStringLiteral("unzip"), {QStringLiteral("-p"), xlsx, QStringLiteral("xl/worksheets/sheet1.xml")});
    for (const char* s : {"上年结转", "本月合计", "本年累计"}) EXPECT_TRUE(strings.contains(QString::fromUtf8(s))) << s;
    // Amounts must be exported as numbers: 1,710.00 on paper is the bare value 1710 here, without
    // separator or decimals. A text cell would hold an index into the shared strings instead.
    for (const char* n : {"<v>1710</v>", "<v>1981</v>", "<v>1773</v>", "<v>363</v>", "<v>271</v>"})
        EXPECT_TRUE(sheet.contains(QLatin1String(n))) << n;
}

TEST(ZzSlPrn, PrintRunWritesTheAccountsOfTheRangeAsOneDocument)
{
    WindowEnv e;
    zzSlPrn d(e.sp);
    d.txtKmStart->setText(QStringLiteral("8801"));
    d.txtKmEnd->setText(QStringLiteral("8802"));
    const QString pdf = e.tmp.filePath(QStringLiteral("zz.pdf"));
    // The result is the number of ledgers written, here one for each of the two accounts.
    EXPECT_EQ(d.run(BookPdf, pdf), 2);
    const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    for (const char* s : {"科目8801总账", "科目8802总账", "[正式账簿]", "上年结转", "1,981.00", "363.00", "贷"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();
    // Each ledger ends with the marked tail.
    expectMarkedTail(text, e.sys);
    EXPECT_EQ(text.count(QStringLiteral("[Norvale软件]")), 2);
    // One ledger a page, each numbered on its own.
    EXPECT_EQ(text.count(QLatin1Char('\f')), 2);
    EXPECT_EQ(text.count(QStringLiteral("第1页 共1页")), 2);
    // Accounts of another page style only: nothing printed, and the reason said.
    d.Option1->setChecked(true);
    d.cboZyStyle->setCurrentText(QStringLiteral("数量外币式"));
    ui::clearShownMessages();
    EXPECT_EQ(d.run(BookPdf, e.tmp.filePath(QStringLiteral("none.pdf"))), 0);
    ASSERT_FALSE(ui::shownMessages().isEmpty());
    EXPECT_EQ(ui::shownMessages().last().text, QStringLiteral("科目的账页格式与设置的账页格式不符！"));
    // Grades compared as numbers.
    d.Option2->setChecked(true);
    d.txtGradeStart->setText(QStringLiteral("10"));
    d.txtGradeEnd->setText(QStringLiteral("9"));
    EXPECT_EQ(d.run(BookPdf, e.tmp.filePath(QStringLiteral("none.pdf"))), 0);
    EXPECT_EQ(ui::shownMessages().last().text, QStringLiteral("级次范围错误！"));
}

// A clerk refused the second account of the range previews the first, is told of the refusal
// after it, and the run ends there: no preview after the message, no second message.
TEST(ZzSlPrn, PreviewOfTheReadableAccountsComesBeforeTheRefusal)
{
    WindowEnv e;
    // An ASSERT that fails inside a helper leaves only the helper; this wrapper makes it stop the
    // test as well, before a clerk with the wrong rights is used.
    ASSERT_NO_FATAL_FAILURE(accountsReadOnly(e.sys, *e.c, QStringLiteral("u2"), QStringLiteral("8801")));
    Clerk u2(e.db.settings(), QStringLiteral("u2"), QStringLiteral("王二"));
    ASSERT_TRUE(u2.sys);
    {
        // The inner block ends the dialog's life before the clerk's login is shut down, since the
        // dialog works on that clerk's session.
        zzSlPrn d(u2.sys);
        d.txtKmStart->setText(QStringLiteral("8801"));
        d.txtKmEnd->setText(QStringLiteral("8802"));
        QStringList events;
        // Previews and messages are written to one list, so the comparison below checks their
        // order as well as their number. The answers returned let both go on without a user.
        print::RTPrn::setDialogScript([&](QDialog* dlg) {
            if (qobject_cast<QPrintPreviewDialog*>(dlg)) events << QStringLiteral("preview");
            return int(QDialog::Accepted);
        });
        ui::setMessageScript([&](const ui::ShownMessage& m) {
            events << m.text;
            return int(ui::vbOK);
        });
        d.cmdPreview->click();
        EXPECT_EQ(events, (QStringList{QStringLiteral("preview"), QStringLiteral("您没有科目8802的查询权限！")}));
        EXPECT_TRUE(d.bYouCanDo);
        // Refused the first account: that message alone, nothing previewed.
        events.clear();
        // The end is still 8802, so the range is now the refused account alone.
        d.txtKmStart->setText(QStringLiteral("8802"));
        d.cmdPreview->click();
        EXPECT_EQ(events, (QStringList{QStringLiteral("您没有科目8802的查询权限！")}));
        // Both scripts refer to the local list and are kept outside the dialog, so they are
        // removed while the list still exists.
        print::RTPrn::setDialogScript({});
        ui::clearMessageScript();
    }
    u2.lo->ShutDown();
}

// Refused accounts with nothing to print are passed over: the readable ones print, no refusal.
TEST(ZzSlPrn, RefusedAccountsWithoutAnythingToPrintAreSkippedSilently)
{
    WindowEnv e;
    ASSERT_NO_FATAL_FAILURE(accountsReadOnly(e.sys, *e.c, QStringLiteral("u2"), QStringLiteral("8801")));
    // Removes the sums of 8802 and of the accounts below it, which leaves that account with
    // nothing to print. 8801 keeps its sums and stays the one ledger of the run.
    e.c->Execute(QStringLiteral("DELETE FROM GL_accsum WHERE ccode LIKE '8802%'"));
    Clerk u2(e.db.settings(), QStringLiteral("u2"), QStringLiteral("王二"));
    ASSERT_TRUE(u2.sys);
    {
        zzSlPrn d(u2.sys);
        d.txtKmStart->setText(QStringLiteral("8801"));
        d.txtKmEnd->setText(QStringLiteral("8802"));
        ui::clearShownMessages();
        const QString pdf = e.tmp.filePath(QStringLiteral("readable.pdf"));
        // The refused account must be judged empty before its rights are questioned; the other
        // order would bring a message here.
        EXPECT_EQ(d.run(BookPdf, pdf), 1);
        EXPECT_TRUE(ui::shownMessages().isEmpty()) << ui::shownMessages().last().text.toStdString();
        const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        EXPECT_TRUE(text.contains(QStringLiteral("科目8801总账"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("8802"))) << text.toStdString();
        // Printed even without anything, the refused account has a ledger to print: refused.
        d.chkNoYe->setChecked(true);
        // Still 1: 8801 comes first in the range and is printed before 8802 ends the run with its
        // refusal.
        EXPECT_EQ(d.run(BookPdf, pdf), 1);
        ASSERT_FALSE(ui::shownMessages().isEmpty());
        EXPECT_EQ(ui::shownMessages().last().text, QStringLiteral("您没有科目8802的查询权限！"));
    }
    u2.lo->ShutDown();
}

TEST(ZzSlPrn, GradeSpinButtonsStepTheGradesAndFollowTheLastGradeBox)
{
    WindowEnv e;
    zzSlPrn d(e.sp);
    const int maxGrade = std::max(1, e.sp->MaxGrade());
    // EXPECT and not ASSERT, because a fatal check cannot be used in a function that returns a
    // value. A missing button is reported by name here, and the ASSERT_TRUE below stops the test
    // before a null is clicked.
    auto spin = [&d](const char* name) {
        auto* b = d.findChild<QToolButton*>(QLatin1String(name));
        EXPECT_NE(b, nullptr) << name;
        return b;
    };
    QToolButton* startUp = spin("StartUpDownUp");
    QToolButton* startDown = spin("StartUpDownDown");
    QToolButton* endUp = spin("EndUpDownUp");
    QToolButton* endDown = spin("EndUpDownDown");
    ASSERT_TRUE(startUp && startDown && endUp && endDown);
    auto grades = [&d] { return d.txtGradeStart->text() + QLatin1Char('-') + d.txtGradeEnd->text(); };
    // Down at 1 stays 1; the end never goes below the start; up stops at the deepest grade.
    startDown->click();
    EXPECT_EQ(grades(), QStringLiteral("1-1"));
    endDown->click();
    EXPECT_EQ(grades(), QStringLiteral("1-1"));
    startUp->click();
    // Allows for an account set with a single grade: there the start cannot rise and 1-1 is right.
    // With two or more grades one click gives 2-2, the end being lifted so that the range stays
    // valid.
    const QString two = QString::number(std::min(2, maxGrade));
    EXPECT_EQ(grades(), two + QLatin1Char('-') + two) << "the start raised the end with it";
    // Two clicks more than there are grades, so the limit is reached from any start and then
    // pushed against. The downward loop does the same against the start grade.
    for (int i = 0; i < maxGrade + 2; ++i) endUp->click();
    EXPECT_EQ(d.txtGradeEnd->text(), QString::number(maxGrade));
    for (int i = 0; i < maxGrade + 2; ++i) endDown->click();
    EXPECT_EQ(d.txtGradeEnd->text(), d.txtGradeStart->text());
    // 末级科目 empties the grades and takes the spin buttons with them; unticked gives 1 and 1.
    d.chkAllEnd->setChecked(true);
    EXPECT_EQ(grades(), QStringLiteral("-"));
    for (QToolButton* b : {startUp, startDown, endUp, endDown}) EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    d.chkAllEnd->setChecked(false);
    // Unticking does not bring back the grades from before the tick; it begins again at 1 and 1.
    EXPECT_EQ(grades(), QStringLiteral("1-1"));
    for (QToolButton* b : {startUp, startDown, endUp, endDown}) EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
}

TEST(ZzSlPrn, ContinuousPaperPrintsTheFieldsOfTheLayout)
{
    WindowEnv e;
    // Switches the run to the form layout of the account set, which the lines below provide.
    e.sys.AccInfo().FitPrint = true;
    // Layout 7 (金额式): page row, then the fields in their order; one field the ledger lacks.
    e.bookLayout(7, "三栏式总账", 150, 250, 30, "9,0", "ZzTd",
                 {{"月", 250}, {"摘要", 500}, {"借方金额", 250}, {"贷方金额", 250}, {"备注", 250}, {"余额方向", 250}, {"金额余额", 250}});
    // The file carries the name given to the layout above and lies in the directory that repPath
    // names below; the run finds its head and tail through the two together.
    QFile t(e.tmp.filePath(QStringLiteral("ZzTd.rep")));
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    // The bars are plain text between the placeholders, so the filled head can be searched as one
    // exact string: {t1}, {t2} and {t6} become 科目8801|科目8801(8801)|2026.
    t.write("<rep><head height=\"12\"><text x=\"0\" y=\"1\" w=\"0\" h=\"6\">{t1}|{t2}|{t6}</text></head>"
            "<tail height=\"8\"><text x=\"0\" y=\"1\" w=\"0\" h=\"6\">{t1}|{t2}|{t3}</text></tail></rep>");
    // Closed before the run, so that the content is on disk when the print reads it.
    t.close();
    BookPrintEnv& env = bookPrintEnv();
    env.repPath = e.tmp.path();
    env.accConn = e.c;

    zzSlPrn d(e.sp);
    d.txtKmStart->setText(QStringLiteral("8801"));
    d.txtKmEnd->setText(QStringLiteral("8802"));
    const QString pdf = e.tmp.filePath(QStringLiteral("td.pdf"));
    EXPECT_EQ(d.run(BookPdf, pdf), 2);
    const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // The layout's head (first-grade name without 总账 on this paper kind, account, year),
    // the ledger rows without captions, and the tail.
    for (const char* s : {"科目8801|科目8801(8801)|2026", "上年结转", "本月合计", "本年累计", "1,710.00", "1,981.00", "借"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();
    // The column captions and the usual title must be absent: on this paper the head comes from
    // the layout's file alone.
    for (const char* s : {"凭证号数", "科目8801总账"}) EXPECT_FALSE(text.contains(QString::fromUtf8(s))) << s;
    // The row count and the margins compared below are the 30, 150 and 250 given to bookLayout, so
    // they prove that the layout's values reached the print control.
    EXPECT_EQ(d.RTPrn1->lngrtpFitRows, 30);
    long m1, m2, m3, m4;
    d.RTPrn1->rtpGetMargin(m1, m2, m3, m4);
    EXPECT_EQ(QList<long>({m1, m2, m3}), QList<long>({150, 250, 0}));

    // Styles without a layout, and a paper kind that has the amount style only.
    ui::clearShownMessages();
    d.cboZyStyle->setCurrentText(QStringLiteral("外币金额式"));
    EXPECT_EQ(d.run(BookPdf, e.tmp.filePath(QStringLiteral("none.pdf"))), 0);
    ASSERT_FALSE(ui::shownMessages().isEmpty());
    EXPECT_EQ(ui::shownMessages().last().text, QStringLiteral("这种账页格式没有套打纸型"));
    d.cboZyStyle->setCurrentText(QStringLiteral("数量外币式"));
    // No file name is given since nothing may be printed: the refusal has to come before any
    // output.
    EXPECT_EQ(d.run(BookPrinter), 0);
    EXPECT_EQ(ui::shownMessages().last().text, QStringLiteral("这种账页格式没有套打纸型"));
    // With form printing off, the paper kind alone is left as the reason for the next refusal. The
    // messages are cleared so that the earlier one, which has the same text, cannot pass for it.
    e.sys.AccInfo().FitPrint = false;
    env.tdPaperKind = 1;
    ui::clearShownMessages();
    d.cboZyStyle->setCurrentText(QStringLiteral("数量金额式"));
    EXPECT_EQ(d.run(BookPrinter), 0);
    ASSERT_FALSE(ui::shownMessages().isEmpty());
    EXPECT_EQ(ui::shownMessages().last().text, QStringLiteral("这种账页格式没有套打纸型"));
}

// The program's own general ledger form (金额式), as a new account set has it and as earlier
// forms stored it: the balance of every line, and the form's head and tail.
TEST(ZzSlPrn, TheProgramsOwnFormPrintsTheBalanceWithItsHeadAndTail)
{
    // A new environment for each pass, so the form stored by the first cannot serve the second.
    for (bool earlier : {false, true}) {
        SCOPED_TRACE(earlier ? "earlier" : "own");
        WindowEnv e;
        e.sys.AccInfo().FitPrint = true;
        e.sys.AccInfo().UnitName = QStringLiteral("华东机械厂");
        // Stores the form with the balance field under the other name, 余额金额. The checks are the
        // same for both passes, so either name must print the balance.
        if (earlier) e.ownBookLayout(7, {{QStringLiteral("金额余额"), QStringLiteral("余额金额")}}, true);
        else e.ownBookLayout(7);
        BookPrintEnv& env = bookPrintEnv();
        env.repPath = progFolder() + QStringLiteral("/rep");
        env.accConn = e.c;
        zzSlPrn d(e.sp);
        d.txtKmStart->setText(QStringLiteral("8801"));
        d.txtKmEnd->setText(QStringLiteral("8801"));
        const QString pdf = e.tmp.filePath(QStringLiteral("own.pdf"));
        EXPECT_EQ(d.run(BookPdf, pdf), 1);
        const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        // The whole row is matched in order, month, debit, direction and balance, with free
        // spacing. Searching for 1,981.00 alone would not tell whether it stands in the balance
        // column of month 1.
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("01\\s+本月合计\\s+271\\.00\\s+借\\s+1,981\\.00"))))
            << text.toStdString();
        for (const char* s : {"科目8801", "8801)", "2026年", "华东机械厂"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();
        EXPECT_TRUE(text.contains(e.sys.CurUser().Name.trimmed()));
        // The name of the unit is printed but its label is not.
        EXPECT_FALSE(text.contains(QStringLiteral("核算单位：")));
    }
}

TEST(ZzArea, RegistersItsFunctionsAndOpensForOtherBooks)
{
    WindowEnv e;
    // The registration receives the function that stores launchers, so the two function codes can
    // be looked up right after it.
    RegisterLedgerArea(&gl::setLauncher);
    EXPECT_TRUE(bool(gl::launcherFor(QStringLiteral("GL0301"))));
    EXPECT_TRUE(bool(gl::launcherFor(QStringLiteral("GL0302"))));
    ASSERT_TRUE(hasDrillTarget(drillGeneralLedger()));
    // Another book drills into the general ledger of its account.
    DrillRequest r;
    r.account = QStringLiteral("8802");
    r.accountText = QStringLiteral("8802 科目8802");
    // The request names no months: the account alone must be enough to open the window on its
    // page.
    EXPECT_TRUE(drillTo(drillGeneralLedger(), r));
    zzmain* w = openZzWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->pageCombo()->currentText(), QStringLiteral("8802 科目8802"));
    EXPECT_EQ(w->grid()->TextMatrix(0, colDir), QStringLiteral("贷"));
    // Launchers and drill target are kept globally, so they are removed again and later tests
    // start without them.
    gl::setLauncher(QStringLiteral("GL0301"), {});
    gl::setLauncher(QStringLiteral("GL0302"), {});
    registerDrillTarget(drillGeneralLedger(), {});
}

// While the ledger is open, 总账 of the menu asks again with the last choice; closing the ledger
// unloads its dialog, so the next 总账 starts from grade 1 to 1 with empty boxes.
TEST(ZzWindow, ClosingTheLedgerForgetsItsCondition)
{
    WindowEnv e;
    RegisterLedgerArea({});
    // The menu's opening function takes no arguments, so the login is supplied through this
    // global. It is released at the end, so that the global does not hold the login beyond the
    // test.
    gLoginObj = e.lo;
    // The shared check gets three functions: one opens the book as the menu does, one returns its
    // window or null, one names the dialog's OK button.
    expectConditionLivesWithItsBook<zzCond, zzmain>([] { common::OpenGeneralLedgerBook(); }, [] { return openZzWindow(); },
                                                    [](zzCond* d) { return d->cmdOk; });
    gLoginObj.reset();
}

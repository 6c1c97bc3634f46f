// The account auxiliary ledger windows (both databases): the condition dialog's kinds and
// checks, saved conditions, the window filled through its controller, the stop button, the
// drills between the two books and into vouchers, print and output read back.
// With GL_CODEACC_SHOT=<dir> the windows are saved as pictures.
#include "ModalOfKey.h"
#include "Typing.h"
#include "CodeAccFixture.h"
#include "ProgFolder.h"
#include "books/frame/BookDrill.h"
#include "books/frame/BookGrid.h"
#include "books/codeacc/clsBookCodeAcc.h"
#include "books/codeacc/frmBookCodeAcc.h"
#include "books/codeacc/frmBookCodeAccCond.h"
#include "platform/suite/ReferDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDialog>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QToolBar>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace gl;
using namespace gl::books;
using namespace gl::books::codeacc;

namespace {

class CodeAccWindow : public test::CodeAccEnv {
protected:
    QTemporaryDir settingsDir;

    void SetUp() override
    {
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
        QSettings::setDefaultFormat(QSettings::IniFormat);
        test::CodeAccEnv::SetUp();
    }
    void TearDown() override
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<frmBookCodeAcc*>(w)) w->close();
        QApplication::processEvents();
        registerDrillTarget(drillVoucher(), {});
        test::CodeAccEnv::TearDown();
    }

    static int rowWith(const frmBookCodeAcc* w, int col, const QString& text, int from = 0)
    {
        const QVector<BookRow>& rows = w->grid()->bookRows();
        for (int r = from; r < rows.size(); ++r)
            if (rows[r].cell(col) == text) return r;
        return -1;
    }

    void shot(QWidget* w, const char* name, QSize size = QSize(1200, 560))
    {
        const QByteArray dir = qgetenv("GL_CODEACC_SHOT");
        if (dir.isEmpty()) return;
        if (size.isValid()) w->resize(size);
        w->show();
        QApplication::processEvents();
        w->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QLatin1String(name)));
    }
};

} // namespace

TEST_F(CodeAccWindow, KindsFollowTheOrderOfTicking)
{
    frmBookCodeAccCond d(sys, CodeAccMode::Detail);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("科目辅助明细账查询条件"));
    d.chkDept->click();
    d.chkCust->click();
    shot(&d, "codeacc_cond.png", QSize());
    EXPECT_EQ(d.sAccOrder, QStringLiteral("部门客户"));
    EXPECT_EQ(d.lblStyle->text(), QStringLiteral("统计方式:部门客户"));
    EXPECT_FALSE(d.chkPerson->isEnabled());
    EXPECT_FALSE(d.chkSup->isEnabled());
    EXPECT_FALSE(d.txtSup[0]->isEnabled());
    d.chkDept->click(); // unticked: 客户 alone still shuts out 个人 and 供应商
    EXPECT_EQ(d.sAccOrder, QStringLiteral("客户"));
    EXPECT_FALSE(d.chkPerson->isEnabled());
    EXPECT_FALSE(d.chkSup->isEnabled());
    EXPECT_TRUE(d.chkDept->isEnabled());
    d.chkDept->click();
    d.chkDept->click();
    d.chkDept->click(); // tick, untick, tick: once, at the end
    EXPECT_EQ(d.sAccOrder, QStringLiteral("客户部门"));
    d.chkDept->click();
    d.chkCust->click();
    d.chkPerson->click();
    EXPECT_FALSE(d.chkDept->isEnabled());
    EXPECT_FALSE(d.chkCust->isEnabled());
    EXPECT_FALSE(d.chkSup->isEnabled());
    EXPECT_TRUE(d.chkXmClass->isEnabled());
}

TEST_F(CodeAccWindow, EnterMovesToTheNextFieldOfTheCondition)
{
    frmBookCodeAccCond d(sys, CodeAccMode::Detail);
    d.chkDept->click();
    d.chkXmClass->click();
    d.show();
    d.activateWindow();
    QApplication::processEvents();
    const QList<QPair<QWidget*, QWidget*>> cases = {
        {d.txtCode[0], d.txtCode[1]},   {d.cboMonth[0], d.cboMonth[1]}, {d.chkDept, d.txtDept[0]},
        {d.txtDept[0], d.txtDept[1]},   {d.chkXmClass, d.cboXmClass},  {d.txtItem[0], d.txtItem[1]},
    };
    for (const auto& [from, to] : cases) {
        from->setFocus();
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), from) << from->objectName().toStdString();
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(from, &enter);
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), to) << from->objectName().toStdString();
    }
    // The end month, the project class and the include box move on too, without running the query.
    for (QWidget* from : std::initializer_list<QWidget*>{d.cboMonth[1], d.cboXmClass, d.chkInclude}) {
        from->setFocus();
        QApplication::processEvents();
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(from, &enter);
        QApplication::processEvents();
        EXPECT_TRUE(d.isVisible()) << from->objectName().toStdString();
        EXPECT_NE(QApplication::focusWidget(), from) << from->objectName().toStdString();
        EXPECT_FALSE(d.bOkExit) << from->objectName().toStdString();
    }
}

TEST_F(CodeAccWindow, ChecksAtOkAndSavedConditions)
{
    frmBookCodeAccCond d(sys, CodeAccMode::Summary);
    struct Case {
        std::function<void()> arrange;
        const char* message;
    };
    const Case cases[] = {
        {[&] { d.txtCode[0]->setText(QStringLiteral("99x")); }, "科目输入非法！"},
        {[&] { d.txtCode[0]->setText(QStringLiteral("8811")); d.txtCode[1]->setText(QStringLiteral("8810")); }, "起始科目不能大于终止科目！"},
        {[&] { d.txtCode[0]->setText(QString()); }, "辅助项不能全部为空！"},
        {[&] { d.chkDept->click(); d.txtDept[0]->setText(QStringLiteral("D9")); }, "部门 D9 不存在！"},
        {[&] { d.txtDept[0]->setText(QStringLiteral("D2 二部")); d.txtDept[1]->setText(QStringLiteral("D1")); }, "起始部门不能大于终止部门！"},
    };
    for (const Case& c : cases) {
        ui::clearShownMessages();
        c.arrange();
        d.cmdOK_Click();
        EXPECT_FALSE(d.bOkExit) << c.message;
        ASSERT_EQ(ui::shownMessages().size(), 1) << c.message;
        EXPECT_EQ(ui::shownMessages()[0].text, QString::fromUtf8(c.message));
    }
    // An empty start box and a filled end box pass.
    d.txtDept[0]->clear();
    d.cmdOK_Click();
    EXPECT_TRUE(d.bOkExit);

    // A box that loses the focus shows code and name.
    d.txtDept[0]->setText(QStringLiteral("二部"));
    d.fillRefText(d.txtDept[0]);
    EXPECT_EQ(d.txtDept[0]->text(), QStringLiteral("D2 二部"));

    // Saved: 21 items; recalled, the kinds come back in fixed order.
    d.chkXmClass->click();
    d.chkDept->click();
    d.chkDept->click(); // statistics style now 项目部门
    EXPECT_EQ(d.sAccOrder, QStringLiteral("项目部门"));
    const QList<CondItem> items = d.items();
    ASSERT_EQ(items.size(), 21);
    EXPECT_EQ(items[20].Caption, QStringLiteral("包含末记帐凭证"));
    frmBookCodeAccCond other(sys, CodeAccMode::Summary);
    other.applyItems(items);
    EXPECT_EQ(other.sAccOrder, QStringLiteral("部门项目"));
    EXPECT_EQ(other.txtDept[1]->text(), QStringLiteral("D1"));
    EXPECT_EQ(other.sClassCode, QStringLiteral("01"));
}

// 取消, Esc and the close button of the title bar all leave the dialog without a query, also
// after an earlier OK of the same (kept) dialog.
TEST_F(CodeAccWindow, LeavingTheDialogRunsNoQuery)
{
    frmBookCodeAccCond d(sys, CodeAccMode::Detail);
    d.chkDept->click();
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"取消", [&] { d.cmdCancel->click(); }},
        {"Esc", [&] {
             QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QApplication::sendEvent(&d, &esc);
         }},
        {"close button", [&] { d.close(); }},
    };
    for (const auto& [name, leave] : ways) {
        d.show();
        d.cmdOK_Click();
        ASSERT_TRUE(d.bOkExit) << name;
        d.show();
        leave();
        EXPECT_FALSE(d.bOkExit) << name;
        EXPECT_FALSE(d.isVisible()) << name;
    }
}

// The saved conditions by their buttons: 增加 (cmdAccBook_0) stores the boxes under a name,
// a click on it brings them back, 删除 (cmdAccBook_2) drops it.
TEST_F(CodeAccWindow, SavedConditionsByTheirButtons)
{
    CondDialog::setNameAsker([](QWidget*) { return QStringLiteral("部门8810"); });
    frmBookCodeAccCond d(sys, CodeAccMode::Summary);
    auto* tree = d.findChild<QTreeWidget*>(QStringLiteral("TreeView1"));
    QPushButton* add = d.findChild<QPushButton*>(QStringLiteral("cmdAccBook_0"));
    QPushButton* drop = d.findChild<QPushButton*>(QStringLiteral("cmdAccBook_2"));
    ASSERT_TRUE(tree && add && drop && d.findChild<QPushButton*>(QStringLiteral("cmdAccBook_1")));
    EXPECT_EQ(add->parentWidget()->objectName(), QStringLiteral("fraBook"));
    d.txtCode[0]->setText(QStringLiteral("8810"));
    d.chkDept->click();
    add->click();
    CondDialog::setNameAsker({});
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem* root = tree->topLevelItem(0);
    ASSERT_EQ(root->childCount(), 1);
    EXPECT_EQ(root->child(0)->text(0), QStringLiteral("部门8810"));

    frmBookCodeAccCond other(sys, CodeAccMode::Summary);
    QTreeWidgetItem* saved = other.TreeView1->topLevelItem(0)->child(0);
    ASSERT_TRUE(saved);
    emit other.TreeView1->itemClicked(saved, 0);
    EXPECT_EQ(other.txtCode[0]->text(), QStringLiteral("8810"));
    EXPECT_TRUE(other.chkDept->isChecked());
    EXPECT_EQ(other.sAccOrder, QStringLiteral("部门"));
    // The other book keeps its own conditions.
    frmBookCodeAccCond detail(sys, CodeAccMode::Detail);
    EXPECT_EQ(detail.TreeView1->topLevelItem(0)->childCount(), 0);

    other.TreeView1->setCurrentItem(saved);
    other.findChild<QPushButton*>(QStringLiteral("cmdAccBook_2"))->click();
    frmBookCodeAccCond again(sys, CodeAccMode::Summary);
    EXPECT_EQ(again.TreeView1->topLevelItem(0)->childCount(), 0);
}

TEST_F(CodeAccWindow, WindowRowsStopAndShowingAnOpenBook)
{
    auto ctl = open(QStringLiteral("GL8901"));
    frmBookCodeAcc* w = ctl->window;
    ASSERT_TRUE(w);
    EXPECT_EQ(w->lblSubHead->text(), QStringLiteral("----部门项目明细账"));
    EXPECT_EQ(w->lblCode->text(), QStringLiteral("科目: 8810 - 8811"));
    EXPECT_EQ(w->lblMonth->text(), QStringLiteral("期间:2026.02 - 2026.03"));
    EXPECT_EQ(w->grid()->bookRows().size(), 9);
    EXPECT_EQ(w->grid()->bookRows()[1].cell(26), QStringLiteral("1,150.00"));
    EXPECT_FALSE(w->Picture2->isVisible());
    EXPECT_FALSE(ctl->bBusy);
    shot(w, "codeacc_detail.png");

    // ShowBookCodeAcc brings the open window forward instead of asking again.
    ShowBookCodeAcc(QStringLiteral("GL8901"));
    EXPECT_EQ(frmBookCodeAcc::openWindow(QStringLiteral("GL8901")), w);

    // The stop button pressed while the service works: its answer is not read.
    auto saved = clsBookCodeAcc::exchange();
    clsBookCodeAcc::exchange() = [&](const QString& q, CodeAccMode m, SysObject& s) {
        w->cmdStop->click();
        return saved(q, m, s);
    };
    w->iniGrid();
    ctl->ShowCodeAcc(w);
    clsBookCodeAcc::exchange() = saved;
    EXPECT_TRUE(w->grid()->bookRows().isEmpty());
    EXPECT_FALSE(ctl->bBusy);
    EXPECT_TRUE(w->toolBar()->isEnabled());

    // An answer that is no XML is said so; the window keeps its header rows.
    clsBookCodeAcc::exchange() = [](const QString&, CodeAccMode, SysObject&) { return QStringLiteral("<kvinterface>"); };
    ui::clearShownMessages();
    ctl->ShowCodeAcc(w);
    clsBookCodeAcc::exchange() = saved;
    ASSERT_EQ(ui::shownMessages().size(), 1);
    EXPECT_EQ(ui::shownMessages()[0].text, QStringLiteral("返回的xml文件不是合法的xml文件"));
    EXPECT_TRUE(w->grid()->bookRows().isEmpty());

    // Closing the window lets the controller go.
    std::weak_ptr<clsBookCodeAcc> weak = ctl;
    ctl.reset();
    w->close();
    QApplication::processEvents();
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(frmBookCodeAcc::openWindow(QStringLiteral("GL8901")), nullptr);
}

TEST_F(CodeAccWindow, DrillsBetweenTheBooksAndIntoVouchers)
{
    auto detail = open(QStringLiteral("GL8901"));
    frmBookCodeAcc* wd = detail->window;
    ASSERT_TRUE(wd);

    // Into the voucher of a line: period, type, number and the posted flag of the row.
    DrillRequest seen;
    int drills = 0;
    registerDrillTarget(drillVoucher(), [&](const DrillRequest& r) {
        seen = r;
        ++drills;
    });
    wd->grid()->setCurrentRowIndex(0); // the opening row does not drill
    wd->linkVoucher();
    EXPECT_EQ(drills, 0);
    wd->grid()->setCurrentRowIndex(rowWith(wd, 3, QStringLiteral("记-0003")));
    wd->linkVoucher();
    ASSERT_EQ(drills, 1);
    EXPECT_EQ(seen.voucher.month, 2);
    EXPECT_EQ(seen.voucher.type, QStringLiteral("记"));
    EXPECT_EQ(seen.voucher.number, 3);
    EXPECT_TRUE(seen.voucher.posted);

    // Detail -> summary: the row's account and its department and project.
    wd->grid()->setCurrentRowIndex(rowWith(wd, 3, QStringLiteral("记-0003")));
    wd->linkCodeAcc();
    frmBookCodeAcc* ws = frmBookCodeAcc::openWindow(QStringLiteral("GL8902"));
    ASSERT_TRUE(ws);
    const QVector<BookRow>& sum = ws->grid()->bookRows();
    ASSERT_EQ(sum.size(), 2);
    EXPECT_EQ(sum[0].cells.mid(0, 6), (QStringList{QStringLiteral("8810"), QStringLiteral("科目8810"), QStringLiteral("二部"),
                                                   QStringLiteral("D2"), QStringLiteral("厂房一"), QStringLiteral("P01")}));
    EXPECT_EQ(sum[1].cell(2), QStringLiteral("科目合计"));
    EXPECT_EQ(ws->lblCode->text(), QStringLiteral("科目: 8810(科目8810) - 8810(科目8810)"));
    EXPECT_EQ(ws->parent->fQryCond->txtDept[0]->text(), QStringLiteral("D2 二部"));
    shot(ws, "codeacc_summary.png");

    // The account total does not drill; a key row reuses the open detail window.
    ws->grid()->setCurrentRowIndex(1);
    ws->linkCodeAcc();
    EXPECT_EQ(wd->grid()->bookRows().size(), 9);
    ws->grid()->setCurrentRowIndex(0);
    ws->linkCodeAcc();
    EXPECT_EQ(frmBookCodeAcc::openWindow(QStringLiteral("GL8901")), wd);
    const QVector<BookRow>& again = wd->grid()->bookRows();
    ASSERT_EQ(again.size(), 4); // D2/P01: opening, line, month and year totals
    EXPECT_EQ(again[1].cell(3), QStringLiteral("记-0003"));
}

// A new query (F3) with other kinds ticked lays the headings out for them: the rows read as in
// a window opened afresh with those kinds, fewer kinds and more kinds, in both books.
TEST_F(CodeAccWindow, NewQueryWithOtherKindsLaysTheHeadingsOutAgain)
{
    // The headings of row 1 and the rows of a window.
    const auto shown = [](frmBookCodeAcc* w) {
        QStringList heads;
        for (const BookColumn& c : w->grid()->bookLayout().columns) heads << c.group + QLatin1Char('/') + c.caption;
        QList<QStringList> rows;
        for (const BookRow& r : w->grid()->bookRows()) rows << r.cells;
        return std::pair{heads, rows};
    };
    // The condition dialog's kinds ticked afresh in the order given.
    const auto tick = [](frmBookCodeAccCond* d, const QList<QCheckBox*>& kinds) {
        for (QCheckBox* k : {d->chkDept, d->chkPerson, d->chkCust, d->chkSup, d->chkXmClass})
            if (k->isChecked()) k->click();
        for (QCheckBox* k : kinds) k->click();
    };
    for (const QString& funcId : {QStringLiteral("GL8901"), QStringLiteral("GL8902")}) {
        SCOPED_TRACE(funcId.toStdString());
        const bool detail = funcId == QLatin1String("GL8901");
        auto ctl = open(funcId); // 部门项目
        frmBookCodeAcc* w = ctl->window;
        ASSERT_TRUE(w);
        frmBookCodeAccCond* d = ctl->fQryCond;
        struct Step {
            QList<QCheckBox*> kinds;
            QStringList names;
        } steps[] = {{{d->chkXmClass}, {QStringLiteral("项目")}},
                     {{d->chkXmClass, d->chkDept}, {QStringLiteral("项目"), QStringLiteral("部门")}}};
        for (const Step& st : steps) {
            SCOPED_TRACE(st.names.join(QString()).toStdString());
            // F3 on the grid, the kinds ticked in the dialog it shows, then 确定.
            bool asked = false;
            QTimer::singleShot(0, [&] {
                asked = QApplication::activeModalWidget() == d;
                tick(d, st.kinds);
                d->cmdOK->click();
            });
            QTest::keyClick(w->grid(), Qt::Key_F3);
            ASSERT_TRUE(asked);
            ASSERT_EQ(ctl->sAccOrder, st.names.join(QString()));
            const int n = int(st.names.size());
            const BookLayout& l = w->grid()->bookLayout();
            ASSERT_EQ(l.count(), 2 * n + (detail ? 23 : 18));
            const int first = detail ? 6 : 2;
            for (int j = 0; j < n; ++j) EXPECT_EQ(l.columns[first + 2 * j].caption, st.names[j]);
            EXPECT_EQ(l.columns[first + 2 * n].caption, detail ? QStringLiteral("摘要") : QStringLiteral("币种"));
            // The debit amount of 记-0003 (80) under 借方 金额.
            const int debit = detail ? 2 * n + 13 : 2 * n + 10;
            EXPECT_EQ(l.columns[debit].group + l.columns[debit].caption, QStringLiteral("借方金额"));
            // 项目 comes first in both steps: P01 is the id of the first kind.
            int line = -1;
            const QVector<BookRow>& rows = w->grid()->bookRows();
            for (int r = 0; r < rows.size() && line < 0; ++r)
                if (detail ? rows[r].cell(3) == QStringLiteral("记-0003")
                           : rows[r].cell(first + 1) == QStringLiteral("P01") && (n == 1 || rows[r].cell(first + 3) == QStringLiteral("D2")))
                    line = r;
            ASSERT_GE(line, 0);
            EXPECT_EQ(rows[line].cell(debit), QStringLiteral("80.00"));
            EXPECT_EQ(rows[line].cell(first + 1), QStringLiteral("P01"));

            // A window opened afresh with the same condition shows the same.
            auto fresh = std::make_shared<clsBookCodeAcc>(sys);
            fresh->iniQryCond(funcId, 2);
            frmBookCodeAccCond* f = fresh->fQryCond;
            f->txtCode[0]->setText(d->txtCode[0]->text());
            f->txtCode[1]->setText(d->txtCode[1]->text());
            selectMonths(f, 2, 3);
            QList<QCheckBox*> same;
            for (QCheckBox* k : st.kinds) same << f->findChild<QCheckBox*>(k->objectName());
            tick(f, same);
            ASSERT_EQ(f->sAccOrder, ctl->sAccOrder);
            fresh->iniBookMain(funcId, 2);
            ASSERT_TRUE(fresh->window);
            EXPECT_EQ(shown(w), shown(fresh->window));
            fresh->window->close();
            QApplication::processEvents();
        }
        w->close();
        QApplication::processEvents();
    }
}

TEST_F(CodeAccWindow, KeysOpenCalendarAndCalculator)
{
    auto ctl = open(QStringLiteral("GL8901"));
    frmBookCodeAcc* w = ctl->window;
    ASSERT_TRUE(w);
    EXPECT_EQ(modalOfKey(w, Qt::Key_F7), QStringLiteral("frmKJYL"));
    EXPECT_EQ(modalOfKey(w, Qt::Key_F9), QStringLiteral("CalculatorPopup"));
}

// The window's keys, idle and while a query runs: F3 asks the conditions again and Ctrl+P prints,
// both only when no query runs; the calendar and the calculator come at any time.
TEST_F(CodeAccWindow, KeyTableIdleAndBusy)
{
    auto ctl = open(QStringLiteral("GL8901"));
    frmBookCodeAcc* w = ctl->window;
    ASSERT_TRUE(w);
    w->show();
    QApplication::processEvents();
    struct Row {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        bool busy;
        const char* effect;
    };
    const Row rows[] = {
        {Qt::Key_F3, Qt::NoModifier, false, "frmBookCodeAccCond"},
        {Qt::Key_P, Qt::ControlModifier, false, "print"},
        {Qt::Key_F7, Qt::NoModifier, false, "frmKJYL"},
        {Qt::Key_F9, Qt::NoModifier, false, "CalculatorPopup"},
        {Qt::Key_F3, Qt::NoModifier, true, ""},
        {Qt::Key_P, Qt::ControlModifier, true, ""},
        {Qt::Key_F7, Qt::NoModifier, true, "frmKJYL"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(QKeySequence(r.key | r.mods).toString().toStdString() + (r.busy ? " busy" : " idle"));
        ctl->bBusy = r.busy;
        EXPECT_EQ(effectOfKey(w->grid(), r.key, r.mods), QString::fromUtf8(r.effect));
        ctl->bBusy = false;
    }
    // The conditions left with Cancel keep the window's rows.
    EXPECT_EQ(w->grid()->bookRows().size(), 9);
}

TEST_F(CodeAccWindow, PrintAndOutputReadBack)
{
    auto ctl = open(QStringLiteral("GL8901"));
    frmBookCodeAcc* w = ctl->window;
    ASSERT_TRUE(w);
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("out.csv"));
    ASSERT_EQ(ctl->Prints(3, w, csv), 0);
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 10);
    // Visible columns only: no period, no kind codes; titles by column.
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("月,日,凭证号,科目编码,科目名称,部门,项目,摘要,借方-金额,贷方-金额,方向,余额-金额")))
        << lines[0].toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("记-0002"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("P01")));
    // A column narrowed to 50 twips or less stays out too, its title and its cells alike.
    int digest = -1;
    for (int c = 0; c < w->grid()->bookLayout().count(); ++c)
        if (w->grid()->bookLayout().columns[c].caption == QStringLiteral("摘要")) digest = c;
    ASSERT_GE(digest, 0);
    for (const auto& [twips, shown] : {std::pair{60, true}, std::pair{45, false}}) {
        w->grid()->setColWidthTwips(digest, twips);
        ASSERT_EQ(ctl->Prints(3, w, csv), 0);
        QFile g(csv);
        ASSERT_TRUE(g.open(QIODevice::ReadOnly));
        const QString out = QString::fromUtf8(g.readAll());
        const QString head = out.section(QLatin1Char('\n'), 0, 0);
        EXPECT_EQ(head.contains(QStringLiteral("摘要")), shown) << twips;
        EXPECT_EQ(head.contains(QStringLiteral("借方-金额")), true) << twips;
        EXPECT_EQ(out.contains(QStringLiteral("摘要2")), shown) << twips;
    }

    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    ASSERT_EQ(ctl->Prints(4, w, pdf), 0);
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString printed = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(printed.contains(QStringLiteral("科目辅助明细账"))) << printed.toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("1,150.00")));
    EXPECT_TRUE(printed.contains(QStringLiteral("期间:2026.02 - 2026.03")));
    // Every page across repeats month, day, voucher number and the account's code and name.
    const QStringList pages = printed.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    int amountPages = 0;
    for (const QString& page : pages) {
        if (!page.contains(QStringLiteral("金额"))) continue;
        ++amountPages;
        for (const char* t : {"月", "日", "凭证号", "科目编码", "科目名称", "科目8810", "记-0002"})
            EXPECT_TRUE(page.contains(QString::fromUtf8(t))) << t << "\n" << page.toStdString();
    }
    EXPECT_GE(pages.size(), 2) << printed.toStdString();
    EXPECT_GE(amountPages, 1);
}

TEST_F(CodeAccWindow, TasksBegunAndEndedOnce)
{
    QStringList ops;
    bool grant = true;
    bookServices().taskCheck = [&](const QString& id, int op) {
        ops << QStringLiteral("%1 %2").arg(id).arg(op);
        return op != -1 || grant;
    };
    // Refused: no dialog.
    grant = false;
    ShowBookCodeAcc(QStringLiteral("GL8902"));
    EXPECT_EQ(ops, QStringList{QStringLiteral("GL8902 -1")});
    // Cancelled dialog: the task ends with its controller, no window.
    grant = true;
    ops.clear();
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<frmBookCodeAccCond*>(w); d && d->isVisible()) d->cmdCancel->click();
    });
    ShowBookCodeAcc(QStringLiteral("GL8902"));
    EXPECT_EQ(ops, (QStringList{QStringLiteral("GL8902 -1"), QStringLiteral("GL8902 0")}));
    EXPECT_EQ(frmBookCodeAcc::openWindow(QStringLiteral("GL8902")), nullptr);
    // Accepted: the window holds the task until it closes, and ends it once.
    ops.clear();
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<frmBookCodeAccCond*>(w); d && d->isVisible()) {
                d->chkDept->click();
                d->cmdOK->click();
            }
    });
    ShowBookCodeAcc(QStringLiteral("GL8902"));
    frmBookCodeAcc* w = frmBookCodeAcc::openWindow(QStringLiteral("GL8902"));
    ASSERT_TRUE(w);
    EXPECT_EQ(ops, QStringList{QStringLiteral("GL8902 -1")});
    EXPECT_FALSE(w->grid()->bookRows().isEmpty());
    w->close();
    QApplication::processEvents();
    EXPECT_EQ(ops, (QStringList{QStringLiteral("GL8902 -1"), QStringLiteral("GL8902 0")}));
}

// Every range box of the conditions: a quote typed is dropped; a name typed shows code and
// name once the box is left with Tab, an unknown text stays for the check at OK; F2 opens the
// box's lookup with the text typed and a choice ticks the box's kind.
TEST_F(CodeAccWindow, RangeBoxesOfEveryKindResolveWhatIsTyped)
{
    c->Execute(QStringLiteral("INSERT INTO person (cPersonCode, cPersonName, cDepCode) VALUES ('E1', '林晓', 'D1')"));
    c->Execute(QStringLiteral("INSERT INTO customer (cCusCode, cCusName, cCusAbbName) VALUES ('K1', '九号客户有限公司', '九号客户')"));
    c->Execute(QStringLiteral("INSERT INTO vendor (cVenCode, cVenName, cVenAbbName) VALUES ('V1', '丁贸易公司', '丁贸易')"));
    frmBookCodeAccCond d(sys, CodeAccMode::Detail);
    d.show();
    d.activateWindow();
    QApplication::processEvents();
    struct Row {
        QLineEdit* box;
        QCheckBox* kind; // ticked by a lookup's choice; none for the account
        const char* typed; // with a quote in it
        const char* shown;
        const char* lookupCode; // the row chosen in the lookup; none for the account
    };
    const Row rows[] = {
        {d.txtCode[1], nullptr, "科目'8811", "8811 科目8811", nullptr},
        {d.txtDept[0], d.chkDept, "二'部", "D2 二部", "D1"},
        {d.txtPerson[1], d.chkPerson, "林'晓", "E1 林晓", "E1"},
        {d.txtCust[0], d.chkCust, "九号'客户", "K1 九号客户有限公司", "K1"},
        {d.txtSup[1], d.chkSup, "丁贸易'", "V1 丁贸易公司", "V1"},
        {d.txtItem[0], d.chkXmClass, "厂房'二", "P02 厂房二", "P01"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.box->objectName().toStdString());
        for (QCheckBox* k : {d.chkDept, d.chkPerson, d.chkCust, d.chkSup, d.chkXmClass})
            if (k->isChecked()) k->click();
        r.box->clear();
        r.box->setFocus();
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), r.box);
        typeText(r.box, QString::fromUtf8(r.typed));
        EXPECT_FALSE(r.box->text().contains(QLatin1Char('\'')));
        QTest::keyClick(r.box, Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_NE(QApplication::focusWidget(), r.box);
        EXPECT_EQ(r.box->text(), QString::fromUtf8(r.shown));

        // A text that names nothing stays as typed.
        r.box->setFocus();
        r.box->clear();
        typeText(r.box, QStringLiteral("无此"));
        QTest::keyClick(r.box, Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_EQ(r.box->text(), QStringLiteral("无此"));

        if (!r.lookupCode) continue;
        QString filter;
        gl::suite::setReferHook([&](gl::suite::ReferDialog& ref) {
            filter = ref.txtFilter->text();
            for (int i = 0; i < ref.rowCount(); ++i)
                if (ref.grdRefer->item(i, 0)->text() == QString::fromLatin1(r.lookupCode)) ref.chooseRow(i);
        });
        r.box->setFocus();
        r.box->clear();
        typeText(r.box, QString::fromLatin1(r.lookupCode));
        QTest::keyClick(r.box, Qt::Key_F2);
        gl::suite::clearReferHook();
        EXPECT_TRUE(filter.endsWith(QString::fromLatin1(r.lookupCode))) << filter.toStdString();
        EXPECT_TRUE(r.box->text().startsWith(QString::fromLatin1(r.lookupCode) + QLatin1Char(' '))) << r.box->text().toStdString();
        EXPECT_TRUE(r.kind->isChecked());
        EXPECT_EQ(QApplication::focusWidget(), r.box);
    }
}

// F2 on an account box lists the accounts the book shows its operator: a clerk who may read
// 8810 only sees 8810; the supervisor of the same set sees them all.
TEST_F(CodeAccWindow, AccountLookupKeepsToTheOperatorsRights)
{
    c->Execute(QStringLiteral("UPDATE AccInformation SET cValue = 'True' WHERE cSysID = 'GL' AND cName = 'bQryCtlSubj'"));
    test::controlRights(*c, {QStringLiteral("code")});
    test::grantRead(*c, QStringLiteral("code"), QStringLiteral("clerk"), QStringLiteral("8810"));
    const auto listed = [](frmBookCodeAccCond& d, int box) {
        QStringList codes;
        gl::suite::setReferHook([&](gl::suite::ReferDialog& ref) {
            for (int i = 0; i < ref.rowCount(); ++i) codes << ref.grdRefer->item(i, 0)->text();
        });
        d.show();
        d.txtCode[box]->setFocus();
        QApplication::processEvents();
        QTest::keyClick(d.txtCode[box], Qt::Key_F2);
        gl::suite::clearReferHook();
        d.hide();
        return codes;
    };
    {
        frmBookCodeAccCond admin(sys, CodeAccMode::Detail);
        const QStringList all = listed(admin, 0);
        EXPECT_TRUE(all.contains(QStringLiteral("8810")));
        EXPECT_TRUE(all.contains(QStringLiteral("8811")));
    }
    clerkSession();
    ASSERT_TRUE(sys->AccInfo().QryByKm);
    ASSERT_FALSE(sys->CurUser().IsMaster);
    for (CodeAccMode mode : {CodeAccMode::Detail, CodeAccMode::Summary}) {
        frmBookCodeAccCond d(sys, mode);
        for (int box : {0, 1}) EXPECT_EQ(listed(d, box), QStringList{QStringLiteral("8810")}) << box;
    }
}

// The personal book windows offscreen: drills balance -> detail -> voucher and back, the
// condition dialogs' checks and saved conditions, an operator without a department's right,
// the menu entries' refusals, and the batch print of three-column ledgers to PDF with pages
// numbered through the year.
#include "BookPrintScope.h"
#include "PersonalFixture.h"
#include "../books_dept/PrintChecks.h"
#include "ClerkRights.h"
#include "PdfText.h"
#include "ProgFolder.h"
#include "ReferPick.h"
#include "Typing.h"
#include "WindowShot.h"

#include "books/frame/BookDrill.h"
#include "books/frame/BookGrid.h"
#include "books/frame/DigestDisp.h"
#include "books/personal/GrBooks.h"
#include "books/frame/BookPrintDispatch.h"
#include "books/personal/GrDlmx.h"
#include "books/personal/GrEngine.h"
#include "books/personal/PersonalArea.h"
#include "books/personal/GrFind.h"
#include "books/personal/frmGrPrn.h"
#include "common/widgets/frmFindKmcode.h"
#include "glshared/BookPrint.h"
#include "platform/db/DbRecordset.h"
#include "platform/schema/Operators.h"
#include "platform/schema/SchemaSteps.h"
#include "platform/session/QueryStore.h"
#include "platform/suite/ReferDialog.h"
#include "platform/ui/MsgBox.h"

#include <QAction>
#include <QApplication>
#include <QToolBar>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTableWidget>
#include <QTreeWidget>
#include <QTest>
#include <QTimer>
#include <QKeyEvent>

using namespace gl;
using namespace gl::books;
using namespace gl::books::personal;
using namespace gl::test;

namespace {

struct WindowEnv : PersonalEnv {
    // 882001 under 8820 by department and person, a posted line of 30.00 of D1/P1 in April, and
    // the print set to the folder.
    void auxOf882001(QTemporaryDir& tmp)
    {
        code(QStringLiteral("8820"), 1, false);
        code(QStringLiteral("882001"), 2, true);
        c->Execute(QStringLiteral("UPDATE code SET bdept = 1, bperson = 1 WHERE ccode = '882001'"));
        aux(4, 1, QStringLiteral("882001"), Y(30), QStringLiteral("D1"), QStringLiteral("P1"));
        ASSERT_TRUE(post(4));
        gl::test::useBookPrintFolder(tmp, c);
    }
    QStringList tasks; // "+id" begun, "-id" ended
    WindowEnv()
    {
        bookServices().taskCheck = [this](const QString& id, int op) {
            tasks << (op == -1 ? QStringLiteral("+") : QStringLiteral("-")) + id;
            return true;
        };
        ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbOK); });
        ui::clearShownMessages();
    }
    ~WindowEnv()
    {
        for (bool detail : {false, true})
            for (int k = 1; k <= 4; ++k) delete frmGrBook::openWindow(detail, k);
        registerDrillTarget(drillVoucher(), {});
    }
    static GrState state(const char* km, const char* bm, const char* person, int m1 = 1, int m2 = 2)
    {
        GrState s;
        s.km = QString::fromLatin1(km);
        s.bm = QString::fromLatin1(bm);
        s.person = QString::fromLatin1(person);
        s.startMon = m1;
        s.endMon = m2;
        return s;
    }
    static QStringList column(const frmGrBook* w, int col)
    {
        QStringList out;
        for (const BookRow& r : w->rows()) out << r.cell(col);
        return out;
    }
    QString lastMessage() const { return ui::shownMessages().isEmpty() ? QString() : ui::shownMessages().last().text; }
};

int rowWith(const frmGrBook* w, int col, const QString& text)
{
    for (int i = 0; i < w->rows().size(); ++i)
        if (w->rows()[i].cell(col) == text) return i;
    return -1;
}

} // namespace

// 累计 of the balance tables and 转换 of the person balance table have their pictures.
// The personal windows' prints head the account by its grades' names and its code.
TEST(GrWindows, PrintHeadsNameTheAccountByItsGrades)
{
    WindowEnv e;
    QTemporaryDir tmp;
    ASSERT_NO_FATAL_FAILURE(e.auxOf882001(tmp));
    for (auto [detail, kind] : {std::pair{true, int(grSl)}, std::pair{false, int(grKm)}}) {
        frmGrBook* w = ShowGrBook(detail, kind, WindowEnv::state("882001", kind == grSl ? "D1" : "", kind == grSl ? "P1" : "", 1, 12));
        ASSERT_TRUE(w);
        SCOPED_TRACE(w->objectName().toStdString());
        EXPECT_TRUE(w->printHead().value(QStringLiteral("Km")).startsWith(QStringLiteral("科目：科目8820/科目882001(882001)")))
            << w->printHead().value(QStringLiteral("Km")).toStdString();
        const QString pdf = tmp.filePath(w->objectName() + QStringLiteral(".pdf"));
        ASSERT_EQ(w->printToPdf(pdf), 0);
        const QString text = pdfText(pdf);
        EXPECT_TRUE(text.contains(QStringLiteral("科目：科目8820/科目882001(882001)"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("30.00"))) << text.toStdString();
        // Department and person have head columns of their own, apart from the account.
        const QMap<QString, QString> h = w->printHead();
        EXPECT_FALSE(h.value(QStringLiteral("Km")).contains(QStringLiteral("部门："))) << h.value(QStringLiteral("Km")).toStdString();
        if (kind == grSl) {
            EXPECT_EQ(h.value(QStringLiteral("Bm")), QStringLiteral("部门：") + w->cboBm->text());
            EXPECT_EQ(h.value(QStringLiteral("Gr")), QStringLiteral("个人：") + w->cboPerson->text());
            for (const QString& t : {h.value(QStringLiteral("Bm")), h.value(QStringLiteral("Gr"))})
                EXPECT_TRUE(text.contains(t)) << t.toStdString() << "\n" << text.toStdString();
        } else {
            EXPECT_TRUE(h.contains(QStringLiteral("Bm")) && h.value(QStringLiteral("Bm")).isEmpty());
            EXPECT_TRUE(h.contains(QStringLiteral("Gr")) && h.value(QStringLiteral("Gr")).isEmpty());
        }
        delete w;
    }
    bookPrintEnv() = BookPrintEnv{};
}

// A page set-up made in a personal window is the one the dispatcher reads for its book.
TEST(GrWindows, PageSetUpKeysAreTheBooksFormatKeys)
{
    WindowEnv e;
    const struct {
        bool detail;
        int kind;
        const char* key;
    } cases[] = {{false, grKm, "GrYebKm"}, {false, grBm, "GrYebBm"}, {false, grSl, "GrYebSl"}, {false, grGr, "GrYebGr"},
                 {true, grKm, "GrMxzKm"}, {true, grBm, "GrMxzBm"}, {true, grSl, "GrMxzSl"}, {true, grGr, "GrMxzGr"}};
    for (const auto& c : cases) {
        frmGrBook w(e.sp, c.detail, c.kind);
        test::expectFormatKeys(w, c.key);
    }
}

TEST(GrWindows, CumulativeAndSwitchButtonsHaveTheirPictures)
{
    WindowEnv e;
    frmGrBook* gr = ShowGrBook(false, grGr, WindowEnv::state("8811", "D1", ""));
    ASSERT_TRUE(gr);
    gr->show();
    for (const char* name : {"tbView2", "tbCode"}) {
        const QAction* a = gr->toolBar()->findChild<QAction*>(QLatin1String(name));
        ASSERT_TRUE(a) << name;
        EXPECT_FALSE(a->icon().isNull()) << name;
    }
}

TEST(GrWindows, DrillsBalanceDetailVoucherAndBack)
{
    WindowEnv e;
    QList<DrillRequest> vouchers;
    registerDrillTarget(drillVoucher(), [&](const DrillRequest& r) { vouchers << r; });

    frmGrBook* ye = ShowGrBook(false, grKm, WindowEnv::state("8811", "", ""));
    ASSERT_TRUE(ye);
    EXPECT_EQ(ye->objectName(), QStringLiteral("frmGrKmYe"));
    EXPECT_EQ(ye->windowTitle(), QStringLiteral("个人往来__科目余额表"));
    ASSERT_EQ(ye->rows().size(), 3);
    EXPECT_EQ(ye->rows()[0].cell(0), QStringLiteral("D1"));
    EXPECT_EQ(ye->rows()[1].cell(3), QStringLiteral("李四"));
    EXPECT_EQ(ye->lblDate->text(), QStringLiteral("月份：2026.01-2026.02"));
    shootWindow(ye, "frmGrKmYe.png", "GL_SHOTS");

    // 累计 shows the cumulative columns and hides them again.
    const int cumulative = FzYeCumulativeFirst(fzDeptPerson) + 2; // cumulative debit amount
    EXPECT_EQ(ye->grid()->colWidthTwips(cumulative), 0);
    ye->rView2();
    EXPECT_GT(ye->grid()->colWidthTwips(cumulative), 0);
    EXPECT_EQ(ye->rows()[0].cell(cumulative), QStringLiteral("300.00"));
    ye->rView2();
    EXPECT_EQ(ye->grid()->colWidthTwips(cumulative), 0);

    // Balance -> the account's detail ledger over the same months, whatever the row.
    ye->grid()->setCurrentRowIndex(1);
    ye->rDrillMXZ();
    frmGrBook* mx = frmGrBook::openWindow(true, grKm);
    ASSERT_TRUE(mx);
    EXPECT_EQ(mx->objectName(), QStringLiteral("frmGrkmmx"));
    EXPECT_EQ(mx->state.km, QStringLiteral("8811"));
    EXPECT_EQ(WindowEnv::column(mx, mxDigest).last(), QStringLiteral("合计"));
    EXPECT_EQ(mx->rows().last().cell(mxBal), QStringLiteral("1,050.00"));
    shootWindow(mx, "frmGrkmmx.png", "GL_SHOTS");
    EXPECT_EQ(e.tasks, (QStringList{"+GL100101", "+GL100201"}));

    // Detail -> voucher: nothing on an opening row, the voucher of a line.
    mx->grid()->setCurrentRowIndex(0);
    mx->rDrillPZ();
    EXPECT_TRUE(vouchers.isEmpty());
    const int feb = rowWith(mx, mxDate, QStringLiteral("2026.02.01"));
    ASSERT_GE(feb, 0);
    mx->grid()->setCurrentRowIndex(feb);
    mx->rDrillPZ();
    ASSERT_EQ(vouchers.size(), 1);
    EXPECT_EQ(vouchers[0].voucher.month, 2);
    EXPECT_EQ(vouchers[0].voucher.type, QStringLiteral("记"));
    EXPECT_EQ(vouchers[0].voucher.number, 1);
    EXPECT_TRUE(vouchers[0].voucher.posted);

    // An unposted line opens its voucher as unposted.
    GrState s = mx->state;
    s.endMon = 3;
    s.isVouch = true;
    mx->query(s);
    const int mar = rowWith(mx, mxDate, QStringLiteral("2026.03.01"));
    ASSERT_GE(mar, 0);
    EXPECT_EQ(mx->rows()[mar].cell(mxDigest), QStringLiteral("摘要*"));
    mx->grid()->setCurrentRowIndex(mar);
    mx->rDrillPZ();
    ASSERT_EQ(vouchers.size(), 2);
    EXPECT_FALSE(vouchers[1].voucher.posted);

    // Detail -> balance reuses the open balance window (no second task) with the detail's months.
    mx->rDrillZZ();
    EXPECT_EQ(frmGrBook::openWindow(false, grKm), ye);
    EXPECT_EQ(ye->state.endMon, 3);
    EXPECT_TRUE(ye->state.isVouch);
    EXPECT_EQ(e.tasks, (QStringList{"+GL100101", "+GL100201"}));

    // Three-column balance -> the month's three-column ledger; the row's period is the drill's.
    frmGrBook* sl = ShowGrBook(false, grSl, WindowEnv::state("8811", "D1", "P1", 1, 12));
    ASSERT_TRUE(sl);
    const int janTotal = rowWith(sl, 3, QStringLiteral("本月合计"));
    ASSERT_GE(janTotal, 0);
    sl->grid()->setCurrentRowIndex(janTotal + 2); // February's month total
    sl->rDrillMXZ();
    frmGrBook* mx4 = frmGrBook::openWindow(true, grSl);
    ASSERT_TRUE(mx4);
    EXPECT_EQ(mx4->state.startMon, 2);
    EXPECT_EQ(mx4->state.endMon, 2);
    EXPECT_EQ(WindowEnv::column(mx4, mxDigest),
              (QStringList{"期初余额", "摘要", "本月合计", "本年累计"}));
    // Closing the windows ends their tasks.
    mx4->close();
    QApplication::processEvents();
    EXPECT_TRUE(e.tasks.contains(QStringLiteral("-GL100204")));
}

// Picking another department in the person table takes its first person and shows that
// person's accounts.
TEST(GrWindows, DepartmentBoxTakesItsFirstPerson)
{
    WindowEnv e;
    frmGrBook* w = ShowGrBook(false, grGr, WindowEnv::state("", "D1", "P1"));
    ASSERT_TRUE(w);
    EXPECT_EQ(WindowEnv::column(w, 0), (QStringList{"8811", "8812", "合计"}));
    EXPECT_EQ(w->cboPerson->text(), QStringLiteral("张三"));
    // 二部 picked in the department box's grid.
    w->cboBm->showList();
    const QVector<int> d2 = w->cboBm->matches(QStringLiteral("D2"));
    ASSERT_EQ(d2.size(), 1);
    emit w->cboBm->list()->cellClicked(int(w->cboBm->shownRows().indexOf(d2.first())), 0);
    EXPECT_EQ(w->state.bm, QStringLiteral("D2"));
    EXPECT_EQ(w->state.person, QStringLiteral("P2"));
    EXPECT_EQ(w->cboPerson->text(), QStringLiteral("李四"));
    EXPECT_EQ(WindowEnv::column(w, 0), (QStringList{"8811", "合计"}));
}

TEST(GrWindows, OperatorWithoutADepartmentsRightSeesNoneOfItsPersons)
{
    WindowEnv e;
    auto clerk = std::make_shared<SysObject>();
    auto lo = e.loginClerkOfD2(*clerk);
    ASSERT_TRUE(clerk->AccInfo().AssRight);
    bookServices().session = [clerk] { return clerk; };

    // The engines: only 二部's person, and a total of what is shown.
    const GrRights rights = GrRights::fromSession(*clerk);
    FzYeQuery q;
    q.kind = fzDeptPerson;
    q.account = QStringLiteral("8811");
    q.fromPeriod = 1;
    q.toPeriod = 2;
    const FzYeResult r = GrYeRows(*clerk, q, rights);
    ASSERT_EQ(r.rows.size(), 2);
    EXPECT_EQ(r.rows[0].keys.value(2), QStringLiteral("P2"));
    EXPECT_EQ(r.rows[1].f.me, Money::fromUnits(-150));
    GrMxQuery m;
    m.kind = grKm;
    m.account = QStringLiteral("8811");
    m.toPeriod = 2;
    m.rights = rights;
    for (const BookRow& row : GrMxRows(*clerk, m)) EXPECT_NE(row.key.value(QStringLiteral("cdept_id")).toString(), QStringLiteral("D1"));
    m.rights = GrRights::fromSession(e.sys); // the supervisor's: none
    EXPECT_FALSE(m.rights.any());

    // The windows: the account's table lists 李四 alone; 一部's table is refused, empty.
    frmGrBook* km = ShowGrBook(false, grKm, WindowEnv::state("8811", "", ""));
    ASSERT_TRUE(km);
    EXPECT_EQ(WindowEnv::column(km, 3), (QStringList{"李四", ""}));
    frmGrBook* bm = ShowGrBook(false, grBm, WindowEnv::state("8811", "D1", ""));
    ASSERT_TRUE(bm);
    EXPECT_TRUE(bm->rows().isEmpty());
    EXPECT_EQ(e.lastMessage(), QStringLiteral("此操作员无部门：一部的权限"));
    // The drill checks the right itself.
    ui::clearShownMessages();
    bm->rDrillMXZ();
    EXPECT_FALSE(frmGrBook::openWindow(true, grBm));
    EXPECT_EQ(e.lastMessage(), QStringLiteral("此操作员无部门：一部的权限"));
    // The dialog refuses the department before any window.
    GrCond dlg(clerk, true, grGr, nullptr);
    dlg.txtDept->setText(QStringLiteral("一部"));
    dlg.txtPerson->setText(QStringLiteral("张三"));
    GrState s;
    EXPECT_FALSE(dlg.condition(s));
    EXPECT_EQ(e.lastMessage(), QStringLiteral("此操作员无部门：一部的权限"));
    lo->ShutDown();
}

// The refusals name a person as the rights check names him (业务员), in the windows and in the
// condition dialog alike, and an account by its code.
TEST(GrWindows, RefusalsNameThePersonAndTheAccountCode)
{
    WindowEnv e;
    ASSERT_TRUE(e.sys.SetOption(QStringLiteral("GL"), QStringLiteral("bPZFZCtlFZ"), QStringLiteral("True")));
    ASSERT_TRUE(e.sys.SetOption(QStringLiteral("GL"), QStringLiteral("bQryCtlSubj"), QStringLiteral("True")));
    schema::addOperator(e.db.settings(), {QStringLiteral("001"), QStringLiteral("u2"), QStringLiteral("王二"), false}, QString());
    test::controlRights(*e.c, {QStringLiteral("person"), QStringLiteral("code")});
    test::grantRead(*e.c, QStringLiteral("person"), QStringLiteral("u2"), QStringLiteral("P2"));
    test::grantRead(*e.c, QStringLiteral("code"), QStringLiteral("u2"), QStringLiteral("8811"));
    auto clerk = std::make_shared<SysObject>();
    auto lo = e.loginAs(QStringLiteral("u2"), *clerk);
    bookServices().session = [clerk] { return clerk; };
    const struct {
        const char* what;
        bool detail;
        int kind;
        GrState state;
        const char* refusal;
    } cases[] = {
        {"balance by person", false, grGr, WindowEnv::state("", "D1", "P1"), "此操作员无业务员张三的权限"},
        {"three-column ledger", true, grSl, WindowEnv::state("8811", "D1", "P1"), "此操作员无业务员张三的权限"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        ui::clearShownMessages();
        frmGrBook* w = ShowGrBook(k.detail, k.kind, k.state);
        ASSERT_TRUE(w);
        EXPECT_TRUE(w->rows().isEmpty());
        EXPECT_EQ(e.lastMessage(), QString::fromUtf8(k.refusal));
        delete w;
    }
    GrCond dlg(clerk, true, grGr, nullptr);
    dlg.txtDept->setText(QStringLiteral("一部"));
    dlg.txtPerson->setText(QStringLiteral("张三"));
    GrState s;
    ui::clearShownMessages();
    EXPECT_FALSE(dlg.condition(s));
    EXPECT_EQ(e.lastMessage(), QStringLiteral("此操作员无业务员张三的权限"));
    // The books list the readable accounts only; the check itself names an account by its code.
    QString prompt;
    EXPECT_FALSE(GrCheckRight(*clerk, QStringLiteral("code"), QStringLiteral("8812"), prompt));
    EXPECT_EQ(prompt, QStringLiteral("此操作员无科目编码8812的权限"));
    lo->ShutDown();
}

TEST(GrWindows, ConditionDialogChecksAndSavedConditions)
{
    WindowEnv e;
    GrCond dlg(e.sp, false, grBm, nullptr);
    EXPECT_EQ(dlg.objectName(), QStringLiteral("frmGrBmYeCond"));
    EXPECT_EQ(dlg.txtDept->objectName(), QStringLiteral("txtBm"));
    shootWindow(&dlg, "frmGrBmYeCond.png", "GL_SHOTS");
    ASSERT_GE(dlg.cboKM->findText(QStringLiteral("8811"), Qt::MatchStartsWith), 0);
    dlg.cboKM->setCurrentIndex(dlg.cboKM->findText(QStringLiteral("8811"), Qt::MatchStartsWith));
    struct Case {
        const char *dept, *start, *end, *message;
    };
    for (const Case& c : std::vector<Case>{{"", "", "", "部门不能为空！"},
                                            {"九部", "", "", "非法部门！"},
                                            {"D1", "abc", "", "余额范围错误！"},
                                            {"D1", "500", "100", "余额范围错误！"}}) {
        SCOPED_TRACE(c.message);
        dlg.txtDept->setText(QString::fromUtf8(c.dept));
        dlg.txtYeStart->setText(QString::fromUtf8(c.start));
        dlg.txtYeEnd->setText(QString::fromUtf8(c.end));
        GrState s;
        EXPECT_FALSE(dlg.condition(s));
        EXPECT_EQ(e.lastMessage(), QString::fromUtf8(c.message));
    }
    // Full-width digits read as numbers; a debit-balance range keeps 张三 alone.
    dlg.txtDept->setText(QStringLiteral("一部"));
    dlg.txtYeStart->setText(QStringLiteral("１００"));
    dlg.txtYeEnd->setText(QString());
    dlg.optJie->setChecked(true);
    dlg.cboMonthStart->setCurrentIndex(0);
    dlg.cboMonthEnd->setCurrentIndex(1);
    GrState s;
    ASSERT_TRUE(dlg.condition(s));
    EXPECT_EQ(s.bm, QStringLiteral("D1"));
    EXPECT_EQ(*s.startYe, Money::fromUnits(100));
    EXPECT_EQ(s.yeDirect, 1);

    // Saved: the items come back into a new dialog.
    CondDialog::setNameAsker([](QWidget*) { return QStringLiteral("一部借方"); });
    dlg.Command1_Click(0);
    GrCond again(e.sp, false, grBm, nullptr);
    ASSERT_EQ(again.TreeView1->topLevelItemCount(), 1);
    QTreeWidgetItem* root = again.TreeView1->topLevelItem(0);
    ASSERT_GE(root->childCount(), 1);
    again.nodeClicked(root->child(0));
    EXPECT_EQ(again.txtDept->text(), QStringLiteral("一部"));
    EXPECT_TRUE(again.optJie->isChecked());
    EXPECT_EQ(again.cboMonthEnd->currentIndex(), 1);

    // OK opens the window with the rows of the condition.
    dlg.cmdOk_Click();
    frmGrBook* w = frmGrBook::openWindow(false, grBm);
    ASSERT_TRUE(w);
    ASSERT_EQ(w->rows().size(), 2);
    EXPECT_EQ(w->rows()[0].cell(1), QStringLiteral("张三"));
    CondDialog::setNameAsker({});
}

TEST(GrWindows, MenuEntriesRefuseAndTheUnbuiltBooksSaySo)
{
    // No voucher line at all.
    {
        WindowEnv e;
        e.c->Execute(QStringLiteral("DELETE FROM GL_accvouch"));
        OpenGrwlBook(QStringLiteral("GL1004"));
        EXPECT_EQ(e.lastMessage(), QStringLiteral("无明细账，不能进行两清勾对！"));
        OpenGrBook(true, grKm);
        EXPECT_EQ(e.lastMessage(), QStringLiteral("目前尚无任何明细账数据！"));
        EXPECT_EQ(e.tasks, (QStringList{"+GL1004", "-GL1004"}));
    }
    WindowEnv e;
    const std::pair<const char*, const char*> books[] = {{"GL1004", "[个人往来清理]功能在本版本中尚未提供。"},
                                                         {"GL1005", "[个人往来催款单]功能在本版本中尚未提供。"},
                                                         {"GL1006", "[个人往来账龄分析]功能在本版本中尚未提供。"}};
    for (const auto& [id, text] : books) {
        OpenGrwlBook(QLatin1String(id));
        EXPECT_EQ(e.lastMessage(), QString::fromUtf8(text));
    }
    EXPECT_EQ(e.tasks, (QStringList{"+GL1004", "-GL1004", "+GL1005", "-GL1005", "+GL1006", "-GL1006"}));
    // A registered book is opened instead.
    bool opened = false;
    registerDrillTarget(GrAgingTarget(), [&](const DrillRequest&) { opened = true; });
    OpenGrwlBook(QStringLiteral("GL1006"));
    registerDrillTarget(GrAgingTarget(), {});
    EXPECT_TRUE(opened);
    // The menu registers every entry.
    QStringList ids;
    RegisterPersonalArea([&ids](const QString& id, std::function<void(const QString&)> fn) {
        if (fn) ids << id;
    });
    EXPECT_EQ(ids.size(), 13);
    EXPECT_TRUE(ids.contains(QStringLiteral("GL100205")) && ids.contains(QStringLiteral("GL1003")));
    // The balance table's drill into a personal account opens its personal balance table.
    DrillRequest r;
    r.account = QStringLiteral("8811");
    r.monthFrom = 1;
    r.monthTo = 2;
    ASSERT_TRUE(drillTo(GrAccountBalanceTarget(), r));
    frmGrBook* w = frmGrBook::openWindow(false, grKm);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->rows().size(), 3);
    registerDrillTarget(GrAccountBalanceTarget(), {});
}

// Twenty-four posted lines of 张三 from January to March, ten lines a page, the set paging its
// books by year: the print from March starts on the page that holds March's first line and
// keeps its page number; the PDF read back shows it.
TEST(GrPrint, ThreeColumnLedgersToPdfPagedByYear)
{
    WindowEnv e;
    for (int m = 1; m <= 3; ++m)
        for (int i = 0; i < 8; ++i) e.aux(m, 10 + i, QStringLiteral("8811"), Y(10), QStringLiteral("D1"), QStringLiteral("P1"));
    ASSERT_TRUE(e.post(1));
    ASSERT_TRUE(e.post(2));
    ASSERT_TRUE(e.post(3));
    QTemporaryDir tmp;
    BookPrintEnv& env = bookPrintEnv();
    env = BookPrintEnv{};
    env.progPath = progFolder();
    env.repPath = tmp.path();
    env.prnTempBase = tmp.filePath(QStringLiteral("print.db"));
    env.accConn = e.c;
    e.sys.AccInfo().LinesMoney = 10;

    auto run = [&](bool byYear, const QString& pdf) {
        e.sys.AccInfo().PageByYear = byYear;
        frmGrPrn d(e.sp);
        d.cboKM->setCurrentIndex(d.cboKM->findText(QStringLiteral("8811"), Qt::MatchStartsWith));
        d.txtDept->setText(QStringLiteral("一部"));
        d.txtPerson->setText(QStringLiteral("张三"));
        d.cboMonthStart->setCurrentIndex(d.cboMonthStart->findData(3));
        d.cboMonthEnd->setCurrentIndex(d.cboMonthEnd->findData(3));
        EXPECT_EQ(d.run(BookPdf, pdf), 1);
        return d.lastBooks();
    };
    // Paged by year: rows from January (上年结转, 9 + 3 rows in each of three months, carry
    // rows); March's first line lies on page 4 of 10 lines.
    const QString pdf = tmp.filePath(QStringLiteral("year.pdf"));
    const QVector<PrintedBook> year = run(true, pdf);
    ASSERT_EQ(year.size(), 1);
    EXPECT_GT(year[0].firstPageNo, 1);
    const QStringList pages = pdfText(pdf).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_GE(pages.size(), year[0].pageCount);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("第%1页").arg(year[0].firstPageNo))) << pages[0].toStdString();
    EXPECT_TRUE(pages[0].contains(QStringLiteral("科目：科目8811(8811)")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("张三")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("承前页")));
    const QString all = pages.join(QLatin1Char('\n'));
    EXPECT_TRUE(all.contains(QStringLiteral("2026.03.01")));
    // 1,000 + 380 + 80 - 100 + 120 = 1,480.00 at the end of March.
    EXPECT_TRUE(all.contains(QRegularExpression(QStringLiteral("本年累计\\s+580\\.00\\s+100\\.00\\s+借\\s+1,480\\.00")))) << all.toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("上年结转")));

    // Not paged by year: the book starts at March with its opening, on page 1.
    const QString pdf2 = tmp.filePath(QStringLiteral("month.pdf"));
    const QVector<PrintedBook> month = run(false, pdf2);
    ASSERT_EQ(month.size(), 1);
    EXPECT_EQ(month[0].firstPageNo, 1);
    const QString text2 = pdfText(pdf2);
    EXPECT_TRUE(text2.contains(QStringLiteral("第1页")));
    EXPECT_TRUE(text2.contains(QRegularExpression(QStringLiteral("期初余额\\s+借\\s+1,360\\.00")))) << text2.toStdString();
    bookPrintEnv() = BookPrintEnv{};
}

// The multi-column ledger's heading names the book, and its person box lists the persons of
// the department: another person typed and taken with Enter keeps the analysis columns and
// shows that person's rows, summed straight from the voucher lines.
TEST(GrWindows, MultiColumnLedgerPersonBoxKeepsTheColumns)
{
    WindowEnv e;
    e.code(QStringLiteral("8820"), 1, false);
    e.code(QStringLiteral("882001"), 2, true);
    e.code(QStringLiteral("882002"), 2, true);
    e.c->Execute(QStringLiteral("UPDATE code SET bdept = 1, bperson = 1 WHERE ccode IN ('882001', '882002')"));
    e.c->Execute(QStringLiteral("INSERT INTO person (cPersonCode, cPersonName, cDepCode) VALUES ('P3', '王五', 'D1')"));
    e.aux(4, 1, QStringLiteral("882001"), Y(30), QStringLiteral("D1"), QStringLiteral("P1"));
    e.aux(4, 2, QStringLiteral("882002"), Y(20), QStringLiteral("D1"), QStringLiteral("P1"));
    e.aux(4, 3, QStringLiteral("882002"), Y(77), QStringLiteral("D1"), QStringLiteral("P3"));
    e.aux(4, 4, QStringLiteral("882001"), Y(-11), QStringLiteral("D1"), QStringLiteral("P3"));
    ASSERT_TRUE(e.post(4));
    frmGrDlCond dlg(e.sp, nullptr);
    dlg.cboKM->setCurrentIndex(dlg.cboKM->findText(QStringLiteral("8820"), Qt::MatchStartsWith));
    dlg.txtDept->setText(QStringLiteral("一部"));
    dlg.txtPerson->setText(QStringLiteral("张三"));
    dlg.cboMonthStart->setCurrentIndex(4);
    dlg.cboMonthEnd->setCurrentIndex(4);
    dlg.cmdCommit_Click();
    frmGrDlmx* w = frmGrDlmx::openWindow();
    ASSERT_TRUE(w);
    w->show();
    auto* head = w->findChild<QLabel*>(QStringLiteral("lblHead"));
    ASSERT_TRUE(head);
    EXPECT_EQ(head->text(), QStringLiteral("个人往来多栏账"));
    EXPECT_EQ(w->lblPerson->text(), QStringLiteral("个人"));
    ASSERT_TRUE(w->cboPerson && w->cboPerson->isVisibleTo(w));
    EXPECT_EQ(w->cboPerson->code(), QStringLiteral("P1"));
    QStringList persons;
    for (const RefPickRow& r : w->cboPerson->rows()) persons << r.code;
    EXPECT_EQ(persons, (QStringList{QStringLiteral("P1"), QStringLiteral("P3")}));
    QStringList columns;
    for (const BookColumn& c : w->grid()->bookLayout().columns) columns << c.name + QLatin1Char('/') + c.caption;
    auto lineSums = [w] {
        QStringList out;
        for (const BookRow& r : w->rows())
            if (r.kind == BookRowKind::Line) out << r.cells.join(QLatin1Char('|'));
        return out;
    };
    ASSERT_EQ(lineSums().size(), 2);

    // 王五's code typed in the box and taken with Enter.
    ui::clearShownMessages();
    w->cboPerson->edit()->setFocus();
    w->cboPerson->edit()->selectAll();
    QTest::keyClicks(w->cboPerson->edit(), QStringLiteral("P3"));
    QTest::keyClick(w->cboPerson->edit(), Qt::Key_Return);
    for (const auto& m : ui::shownMessages()) ADD_FAILURE() << m.text.toStdString();
    EXPECT_EQ(w->state.person, QStringLiteral("P3"));
    QStringList after;
    for (const BookColumn& c : w->grid()->bookLayout().columns) after << c.name + QLatin1Char('/') + c.caption;
    EXPECT_EQ(after, columns);
    const QStringList lines = lineSums();
    ASSERT_EQ(lines.size(), 2) << lines.join(QLatin1Char('\n')).toStdString();
    // 王五's lines from GL_accvouch: 77.00 debit, 11.00 credit, balance 66.00.
    Money debit, credit;
    auto q = e.c->query(QStringLiteral("SELECT md, mc FROM GL_accvouch WHERE cperson_id = 'P3' AND ccode LIKE '8820%'"));
    while (q.next()) {
        debit += Money::fromDb(q.value(0));
        credit += Money::fromDb(q.value(1));
    }
    EXPECT_EQ(std::pair(debit.toString(2, true), credit.toString(2, true)), std::pair(QStringLiteral("77.00"), QStringLiteral("11.00")));
    EXPECT_TRUE(lines.join(QString()).contains(QStringLiteral("77.00")));
    EXPECT_TRUE(lines[1].contains((debit - credit).toString(2, true))) << lines[1].toStdString();
    EXPECT_FALSE(lines.join(QString()).contains(QStringLiteral("30.00")));
    delete w;
}

// A parent account 8820 whose two sub-accounts keep persons: the multi-column ledger of 张三
// spreads his lines over the two columns with the running balance, and drills to a voucher.
TEST(GrWindows, MultiColumnLedgerOfAPerson)
{
    WindowEnv e;
    e.code(QStringLiteral("8820"), 1, false);
    e.code(QStringLiteral("882001"), 2, true);
    e.code(QStringLiteral("882002"), 2, true);
    e.c->Execute(QStringLiteral("UPDATE code SET bdept = 1, bperson = 1 WHERE ccode IN ('882001', '882002')"));
    e.aux(4, 1, QStringLiteral("882001"), Y(30), QStringLiteral("D1"), QStringLiteral("P1"));
    e.aux(4, 2, QStringLiteral("882002"), Y(20), QStringLiteral("D1"), QStringLiteral("P1"));
    e.aux(4, 3, QStringLiteral("882002"), Y(99), QStringLiteral("D2"), QStringLiteral("P2"));
    ASSERT_TRUE(e.post(4));
    QList<DrillRequest> vouchers;
    registerDrillTarget(drillVoucher(), [&](const DrillRequest& r) { vouchers << r; });

    frmGrDlCond dlg(e.sp, nullptr);
    ASSERT_EQ(dlg.cboKM->findText(QStringLiteral("8820"), Qt::MatchStartsWith), 0);
    dlg.cboKM->setCurrentIndex(0);
    dlg.txtDept->setText(QStringLiteral("一部"));
    GrState s;
    EXPECT_FALSE(dlg.condition(s));
    EXPECT_EQ(e.lastMessage(), QStringLiteral("个人不能为空！"));
    dlg.txtPerson->setText(QStringLiteral("李四"));
    EXPECT_FALSE(dlg.condition(s));
    EXPECT_EQ(e.lastMessage(), QStringLiteral("个人不属于该部门！"));
    dlg.txtPerson->setText(QStringLiteral("张三"));
    // April (the list begins with the opening entry: the index is the month).
    dlg.cboMonthStart->setCurrentIndex(4);
    dlg.cboMonthEnd->setCurrentIndex(4);
    dlg.cmdCommit_Click();
    frmGrDlmx* w = frmGrDlmx::openWindow();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->lblKm->text(), QStringLiteral("上级科目:8820 科目8820"));
    // One label of that name, and the account shown once in the header.
    const auto named = w->findChildren<QLabel*>(QStringLiteral("lblKm"));
    ASSERT_EQ(named.size(), 1);
    EXPECT_EQ(named[0], w->lblKm);
    QStringList showing;
    for (const QLabel* l : w->findChildren<QLabel*>())
        if (l->isVisibleTo(w) && l->text().contains(QStringLiteral("8820"))) showing << l->text();
    for (const QComboBox* b : w->findChildren<QComboBox*>())
        if (b->isVisibleTo(w) && b->currentText().contains(QStringLiteral("8820"))) showing << b->currentText();
    EXPECT_EQ(showing, QStringList{QStringLiteral("上级科目:8820 科目8820")});
    // The lines of 张三 only: 30.00 under 882001, 20.00 under 882002, balance 50.00.
    QStringList lines;
    for (const BookRow& r : w->rows())
        if (r.kind == BookRowKind::Line) lines << r.cells.join(QLatin1Char('|'));
    ASSERT_EQ(lines.size(), 2) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral("30.00")));
    EXPECT_TRUE(lines[1].contains(QStringLiteral("20.00")) && lines[1].contains(QStringLiteral("50.00")));
    EXPECT_FALSE(lines.join(QString()).contains(QStringLiteral("99.00")));
    for (int i = 0; i < w->rows().size(); ++i)
        if (w->rows()[i].kind == BookRowKind::Line) {
            w->grid()->setCurrentRowIndex(i);
            break;
        }
    w->rDrillPZ();
    ASSERT_EQ(vouchers.size(), 1);
    EXPECT_EQ(vouchers[0].voucher.month, 4);
    EXPECT_EQ(vouchers[0].voucher.number, 1);

    // 摘要: the ledger's digest options (kept as 个人多栏式明细账); the digests follow them.
    EXPECT_EQ(w->digestDisp().AccBook, QStringLiteral("个人多栏式明细账"));
    auto digests = [w] {
        QStringList out;
        for (const BookRow& r : w->rows())
            if (r.kind == BookRowKind::Line) out << r.cell(3);
        return out;
    };
    EXPECT_EQ(digests(), (QStringList{"摘要", "摘要"}));
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<frmDigestOpt*>(QApplication::activeModalWidget());
        if (!d) return;
        seen = true;
        d->chkDept->setChecked(true);
        d->chkPerson->setChecked(true);
        d->cmdOK->click();
    });
    QAction* digestOpt = w->toolBar()->findChild<QAction*>(QStringLiteral("tbDigestOpt"));
    ASSERT_TRUE(digestOpt);
    digestOpt->trigger();
    EXPECT_TRUE(seen);
    EXPECT_EQ(digests(), (QStringList{"摘要_一部_张三", "摘要_一部_张三"}));
    // While it fills it says that it prepares its data, then works the openings.
    QStringList said;
    QObject::connect(w, &BookWindow::progressText, w, [&said](const QString& t) {
        if (!t.isEmpty() && (said.isEmpty() || said.last() != t)) said << t;
    });
    w->reload();
    EXPECT_EQ(said, (QStringList{"正在准备相关数据，请稍候 ...", "正在处理多栏账的期初余额 ...",
                                 "正在处理( 科目:882001 部门:一部 个人:张三 )的 记 - 1 号凭证"}));
    delete w;
}

// What a personal book says while it fills: that it prepares its data, and the detail
// ledgers the opening of each account, department and person.
TEST(GrWindows, ProgressTextsWhileABookFills)
{
    WindowEnv e;
    const QString prepare = QStringLiteral("正在准备相关数据，请稍候 ...");
    const QString opening = QStringLiteral("正在处理( 科目:8811 部门:一部  个人:张三 )的期初余额 ");
    const struct {
        bool detail;
        int kind;
        int from;
        QStringList texts;
    } cases[] = {
        {false, grKm, 1, {prepare}},
        {false, grSl, 1, {prepare}},
        {true, grSl, 1, {prepare, opening}},
        {true, grGr, 2, {prepare, QStringLiteral("正在处理( 科目:8811 部门:一部  个人:张三 )的期初余额 "),
                         QStringLiteral("正在处理( 科目:8812 部门:一部  个人:张三 )的期初余额 ")}},
        {true, grSl, 0, {prepare}}, // from the opening entry: no opening to work
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.kind + (k.detail ? 10 : 0));
        GrState s = stateOfP1();
        s.startMon = k.from;
        frmGrBook* w = ShowGrBook(k.detail, k.kind, s);
        ASSERT_TRUE(w);
        QStringList said;
        QObject::connect(w, &BookWindow::progressText, w, [&said](const QString& t) {
            if (!t.isEmpty() && (said.isEmpty() || said.last() != t)) said << t;
        });
        w->query(s);
        EXPECT_EQ(said, k.texts);
        QObject::disconnect(w, &BookWindow::progressText, w, nullptr);
    }
}

// 转换 and F8 in 个人明细账 show the other language's account name in the same place and back;
// 锁定 in 个人三栏明细账 keeps the columns through 摘要 in view while it is down, in every page
// style.
TEST(GrWindows, PersonLedgerSwitchesNamesAndThreeColumnLedgerLocksTheDigest)
{
    WindowEnv e;
    frmGrBook* gr = ShowGrBook(true, grGr, stateOfP1());
    ASSERT_TRUE(gr);
    gr->show();
    BookGrid* g = gr->grid();
    const int cn = g->colWidthTwips(mxCodeName);
    ASSERT_GT(cn, 0);
    EXPECT_EQ(g->colWidthTwips(mxCodeEngl), 0);
    QKeyEvent f8(QEvent::KeyPress, Qt::Key_F8, Qt::NoModifier);
    QApplication::sendEvent(gr, &f8);
    EXPECT_EQ(g->colWidthTwips(mxCodeName), 0);
    EXPECT_EQ(g->colWidthTwips(mxCodeEngl), cn);
    QAction* code = gr->toolBar()->findChild<QAction*>(QStringLiteral("tbCode"));
    ASSERT_TRUE(code);
    code->trigger();
    EXPECT_EQ(g->colWidthTwips(mxCodeName), cn);
    EXPECT_EQ(g->colWidthTwips(mxCodeEngl), 0);

    frmGrBook* sl = ShowGrBook(true, grSl, stateOfP1());
    ASSERT_TRUE(sl);
    sl->show();
    QAction* lock = sl->toolBar()->findChild<QAction*>(QStringLiteral("tbLock"));
    ASSERT_TRUE(lock);
    const int rows = int(sl->rows().size());
    ASSERT_GT(rows, 0);
    EXPECT_EQ(sl->grid()->bookLayout().fixedCols, 4);
    lock->trigger();
    EXPECT_TRUE(lock->isChecked());
    EXPECT_EQ(sl->grid()->bookLayout().fixedCols, mxDigest + 1);
    EXPECT_EQ(sl->grid()->Rows(), rows);
    sl->setPageStyle(PageStyle::SlJe);
    EXPECT_EQ(sl->grid()->bookLayout().fixedCols, mxDigest + 1);
    sl->runCommand(QStringLiteral("rLock"));
    EXPECT_FALSE(lock->isChecked());
    EXPECT_EQ(sl->grid()->bookLayout().fixedCols, 4);
}

// The multi-column ledger's print and export name what the window shows: the months from
// 期初 as its label has them, the department, the person and the parent account.
TEST(GrWindows, MultiColumnPrintAndExportNameDepartmentAndPerson)
{
    WindowEnv e;
    QTemporaryDir tmp;
    ASSERT_NO_FATAL_FAILURE(e.auxOf882001(tmp));

    frmGrDlCond dlg(e.sp, nullptr);
    dlg.cboKM->setCurrentIndex(dlg.cboKM->findText(QStringLiteral("8820"), Qt::MatchStartsWith));
    dlg.txtDept->setText(QStringLiteral("一部"));
    dlg.txtPerson->setText(QStringLiteral("张三"));
    dlg.cboMonthStart->setCurrentIndex(0);
    dlg.cboMonthEnd->setCurrentIndex(dlg.cboMonthEnd->count() - 1);
    dlg.cmdCommit_Click();
    frmGrDlmx* w = frmGrDlmx::openWindow();
    ASSERT_TRUE(w);
    const QString months = QStringLiteral("月份：期初-") + e.sys.Periods().MonthText(e.sys.Periods().Count() - 1);
    EXPECT_EQ(w->lblDate->text(), months);
    const QStringList named{months, QStringLiteral("部门：一部"), QStringLiteral("个人：张三"), QStringLiteral("上级科目：科目8820(8820)"),
                            QStringLiteral("本币名称：")};

    const QString pdf = tmp.filePath(QStringLiteral("dl.pdf"));
    ASSERT_EQ(w->printToPdf(pdf), 0);
    const QString text = pdfText(pdf);
    for (const QString& t : named) EXPECT_TRUE(text.contains(t)) << t.toStdString() << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("0-12月"))) << text.toStdString();

    const QString csv = tmp.filePath(QStringLiteral("dl.csv"));
    ASSERT_EQ(w->dataOut(csv), 0);
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString out = QString::fromUtf8(f.readAll());
    for (const QString& t : named) EXPECT_TRUE(out.contains(t)) << t.toStdString() << "\n" << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("30.00")));
    delete w;
    bookPrintEnv() = BookPrintEnv{};
}

// The digest options of a book: the chosen items follow the digest ("摘要_一部_张三") in the
// detail ledger of the window, which keeps them under its own book name; none chosen, the
// digest alone.
TEST(GrDigest, ChosenItemsFollowTheDigest)
{
    WindowEnv e;
    GrMxQuery q;
    q.kind = grSl;
    q.account = QStringLiteral("8811");
    q.dept = QStringLiteral("D1");
    q.person = QStringLiteral("P1");
    clsDigestDisp digest;
    q.digest = &digest;
    auto firstLineDigest = [&] {
        for (const BookRow& r : GrMxRows(e.sys, q))
            if (r.kind == BookRowKind::Line) return r.cell(mxDigest);
        return QString();
    };
    EXPECT_EQ(firstLineDigest(), QStringLiteral("摘要"));
    digest.bDept = true;
    digest.bPerson = true;
    EXPECT_EQ(firstLineDigest(), QStringLiteral("摘要_一部_张三"));

    // The window's options, saved for 个人三栏式明细账, read back by a new window.
    frmGrBook w(e.sp, true, grSl);
    EXPECT_EQ(w.digestDisp().AccBook, QStringLiteral("个人三栏式明细账"));
    // The set keeps no options of this book: the save adds its rows, once.
    w.digestDisp().bPerson = true;
    w.digestDisp().SaveOpt(*e.c);
    EXPECT_TRUE(frmGrBook(e.sp, true, grSl).digestDisp().bPerson);
    w.digestDisp().SaveOpt(*e.c);
    EXPECT_EQ(e.c->scalar(QStringLiteral("SELECT count(*) FROM GL_DigestDisp WHERE cAccbook = ?"), {w.digestDisp().AccBook}).toInt(),
              int(clsDigestDisp::itemNames().size()));
    frmGrBook w2(e.sp, true, grSl);
    EXPECT_TRUE(w2.digestDisp().bPerson);
    const GrState s = stateOfP1();
    w2.query(s);
    QStringList digests;
    for (const BookRow& r : w2.rows())
        if (r.kind == BookRowKind::Line) digests << r.cell(mxDigest);
    ASSERT_FALSE(digests.isEmpty());
    EXPECT_EQ(digests.first(), QStringLiteral("摘要_张三"));
}

// 定位 in the books by account and by department: the find dialog names a department and a
// person (a name is taken as its code), the window goes to the first row of them; an empty
// dialog is refused; a code without a row says so and keeps the row.
TEST(GrWindows, FindDialogsGoToTheRowOfTheCodes)
{
    WindowEnv e;
    frmGrKmFind km(e.sp.get());
    km.cmdOk_Click();
    EXPECT_EQ(e.lastMessage(), QStringLiteral("查询条件不能为空！"));
    EXPECT_EQ(km.result(), int(QDialog::Rejected));
    km.txtName->setText(QStringLiteral("李四"));
    km.cmdOk_Click();
    EXPECT_EQ(km.result(), int(QDialog::Accepted));
    EXPECT_EQ(km.findPerson, QStringLiteral("P2"));
    EXPECT_TRUE(km.findDept.isEmpty());
    frmGrBmFind bm(e.sp.get());
    bm.txtName->setText(QStringLiteral("无此人"));
    bm.cmdOk_Click();
    EXPECT_EQ(bm.findPerson, QStringLiteral("无此人"));

    // The balance table by account: rows of D1/P1 and D2/P2 before the total.
    frmGrBook* w = ShowGrBook(false, grKm, WindowEnv::state("8811", "", ""));
    ASSERT_TRUE(w);
    ASSERT_GE(w->rows().size(), 3);
    EXPECT_TRUE(w->findCodes(QString(), QStringLiteral("P2")));
    EXPECT_EQ(w->grid()->currentRowIndex(), 1);
    EXPECT_TRUE(w->findCodes(QStringLiteral("D1"), QStringLiteral("P1")));
    EXPECT_EQ(w->grid()->currentRowIndex(), 0);
    ui::clearShownMessages();
    EXPECT_FALSE(w->findCodes(QStringLiteral("D1"), QStringLiteral("P2")));
    EXPECT_EQ(e.lastMessage(), QStringLiteral("没有符合条件的记录！"));
    EXPECT_EQ(w->grid()->currentRowIndex(), 0);

    // The detail ledger by account finds in its code columns.
    frmGrBook* d = ShowGrBook(true, grKm, WindowEnv::state("8811", "", ""));
    ASSERT_TRUE(d);
    ASSERT_TRUE(d->findCodes(QStringLiteral("D2"), QString()));
    EXPECT_EQ(d->rows()[d->grid()->currentRowIndex()].cell(mxPersonCode), QStringLiteral("P2"));
}

// 定位 of 个人科目余额表 as the user goes: F2 in 个人 lists the persons of the department typed
// in 部门 (code or name; with a person's text typed too, that department alone), all of them
// when 部门 is empty or names no department; a chosen person goes into 个人 and the department
// it hands back into 部门, the focus stays in 个人, Enter goes to the row. F2 in 部门 looks the
// department up; a cancelled lookup or dialog changes nothing. 个人部门余额表's dialog lists
// every person.
TEST(GrWindows, FindDialogLooksUpThePersonsOfTheTypedDepartment)
{
    WindowEnv e;
    e.c->Execute(QStringLiteral("INSERT INTO person (cPersonCode, cPersonName, cDepCode) VALUES ('P3', ?, 'D1'), ('P4', ?, 'D2')"),
                 {QStringLiteral("王五"), QStringLiteral("赵六")});
    e.c->Execute(QStringLiteral("INSERT INTO person (cPersonCode, cPersonName) VALUES ('P5', ?)"), {QStringLiteral("钱七")});
    ReferPick pick;
    // What the dialog does once it is up; it ends with Enter or Esc on the focused box.
    std::function<void(QDialog&)> act;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!d || !act) return;
        auto a = std::move(act);
        act = nullptr;
        a(*d);
    });
    answer.start(20);
    auto press = [](QDialog& d, Qt::Key key) {
        QWidget* at = d.focusWidget();
        ASSERT_NE(at, nullptr);
        QTest::keyClick(at, key);
    };

    frmGrBook* w = ShowGrBook(false, grKm, WindowEnv::state("8811", "", ""));
    ASSERT_TRUE(w);
    ASSERT_EQ(rowWith(w, 2, QStringLiteral("P2")), 1);
    struct Case {
        const char* dept;
        const char* person;
        const char* choose;
        QStringList listed;
        const char* deptAfter;
        const char* personAfter;
        int row; // the current row after Enter; -1: Esc
    };
    // The set's own five persons (001-005) and the fixture's.
    const QStringList all{"001", "002", "003", "004", "005", "P1", "P2", "P3", "P4", "P5"};
    for (const Case& k : {Case{"一部", "", "P1", {"P1", "P3"}, "一部", "张三", 0}, Case{"D2", "", "", {"P2", "P4"}, "D2", "", -1},
                          Case{"二部", "李", "P2", {"P2"}, "二部", "李四", 1}, Case{"D1", "", "P1", {"P1", "P3"}, "一部", "张三", 0},
                          Case{"无此部门", "", "", all, "无此部门", "", -1}, Case{"", "", "P2", all, "二部", "李四", 1}}) {
        SCOPED_TRACE(k.dept);
        w->grid()->setCurrentRowIndex(k.row == 0 ? 1 : 0);
        const int before = w->grid()->currentRowIndex();
        pick.choose = QString::fromUtf8(k.choose);
        pick.listed.clear();
        bool ran = false;
        act = [&](QDialog& d) {
            ran = true;
            auto* f = qobject_cast<frmGrKmFind*>(&d);
            if (!f) {
                ADD_FAILURE() << d.objectName().toStdString();
                d.reject();
                return;
            }
            f->txtBm->setFocus();
            typeText(f->txtBm, QString::fromUtf8(k.dept));
            f->txtName->setFocus();
            typeText(f->txtName, QString::fromUtf8(k.person));
            const int shown = pick.shown;
            press(d, Qt::Key_F2);
            EXPECT_EQ(pick.shown, shown + 1);
            EXPECT_EQ(pick.title, QStringLiteral("职员参照"));
            EXPECT_EQ(pick.listed, k.listed);
            EXPECT_EQ(f->txtBm->text(), QString::fromUtf8(k.deptAfter));
            EXPECT_EQ(f->txtName->text(), QString::fromUtf8(k.personAfter));
            EXPECT_EQ(d.focusWidget(), f->txtName);
            press(d, k.row >= 0 ? Qt::Key_Return : Qt::Key_Escape);
        };
        ui::clearShownMessages();
        w->runCommand(QStringLiteral("rFind"));
        EXPECT_TRUE(ran);
        EXPECT_TRUE(ui::shownMessages().isEmpty()) << e.lastMessage().toStdString();
        EXPECT_EQ(w->grid()->currentRowIndex(), k.row >= 0 ? k.row : before);
    }

    // F2 in 部门: the departments matching its text; the chosen name goes into the box, which
    // keeps the focus; then 个人's lookup takes that department.
    w->grid()->setCurrentRowIndex(0);
    act = [&](QDialog& d) {
        auto* f = qobject_cast<frmGrKmFind*>(&d);
        ASSERT_NE(f, nullptr);
        EXPECT_FALSE(f->cmdBmNext->icon().isNull());
        EXPECT_FALSE(f->cmdNameNext->icon().isNull());
        f->txtBm->setFocus();
        typeText(f->txtBm, QStringLiteral("二"));
        pick.choose = QStringLiteral("D2");
        press(d, Qt::Key_F2);
        EXPECT_EQ(pick.title, QStringLiteral("部门参照"));
        EXPECT_EQ(pick.listed, QStringList{"D2"});
        EXPECT_EQ(f->txtBm->text(), QStringLiteral("二部"));
        EXPECT_EQ(d.focusWidget(), f->txtBm);
        f->txtName->setFocus();
        pick.choose = QStringLiteral("P2");
        press(d, Qt::Key_F2);
        EXPECT_EQ(pick.listed, (QStringList{"P2", "P4"}));
        press(d, Qt::Key_Return);
    };
    w->runCommand(QStringLiteral("rFind"));
    EXPECT_EQ(w->grid()->currentRowIndex(), 1);

    // 个人部门余额表: F2 in 个人 lists every person; Enter goes to the chosen one's row.
    frmGrBook* bm = ShowGrBook(false, grBm, WindowEnv::state("8811", "D1", ""));
    ASSERT_TRUE(bm);
    bm->grid()->setCurrentRowIndex(bm->rows().size() - 1);
    act = [&](QDialog& d) {
        auto* f = qobject_cast<frmGrBmFind*>(&d);
        ASSERT_NE(f, nullptr);
        EXPECT_FALSE(f->cmdNameNext->icon().isNull());
        f->txtName->setFocus();
        pick.choose = QStringLiteral("P1");
        press(d, Qt::Key_F2);
        EXPECT_EQ(pick.listed, all);
        EXPECT_EQ(f->txtName->text(), QStringLiteral("张三"));
        EXPECT_EQ(d.focusWidget(), f->txtName);
        press(d, Qt::Key_Return);
    };
    bm->runCommand(QStringLiteral("rFind"));
    EXPECT_EQ(bm->grid()->currentRowIndex(), rowWith(bm, 0, QStringLiteral("P1")));
    answer.stop();
}

// 定位 in the person's balance table and detail ledger: the account finder takes a last-grade
// account only (a parent or a partial code is refused and asked again), then the first row of
// exactly that account is current; an account without a row says so and keeps the row.
TEST(GrWindows, PersonBooksFindAnAccountThroughTheAccountFinder)
{
    WindowEnv e;
    e.code(QStringLiteral("99"), 1, false);
    e.code(QStringLiteral("9901"), 2, true);
    e.code(QStringLiteral("9902"), 2, true);
    QStringList typed;
    QStringList finders;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* f = qobject_cast<frmFindKmcode*>(modal);
        if (!f) {
            // Any other finder is the wrong one: named and closed.
            if (auto* other = qobject_cast<QDialog*>(modal)) {
                finders << other->objectName();
                other->reject();
            }
            return;
        }
        if (typed.isEmpty()) {
            f->Command2->click();
            return;
        }
        finders << f->objectName();
        f->Text1->clear();
        f->Text1->setFocus();
        QTest::keyClicks(f->Text1, typed.takeFirst());
        QTest::keyClick(f->Text1, Qt::Key_Return);
    });
    answer.start(20);
    auto find = [&](frmGrBook* w, QStringList texts) {
        typed = std::move(texts);
        finders.clear();
        ui::clearShownMessages();
        w->runCommand(QStringLiteral("rFind"));
        QStringList said;
        for (const ui::ShownMessage& m : ui::shownMessages()) said << m.text;
        return said;
    };

    frmGrBook* ye = ShowGrBook(false, grGr, stateOfP1());
    ASSERT_TRUE(ye);
    ASSERT_EQ(WindowEnv::column(ye, 0), (QStringList{"8811", "8812", "合计"}));
    ye->grid()->setCurrentRowIndex(0);
    EXPECT_EQ(find(ye, {"99", "881", "8812"}), (QStringList{"请输入合法的科目！", "请输入合法的科目！"}));
    EXPECT_EQ(finders, (QStringList{"frmFindKmcode", "frmFindKmcode", "frmFindKmcode"}));
    EXPECT_EQ(ye->grid()->currentRowIndex(), 1);
    EXPECT_EQ(find(ye, {"8801"}), QStringList{"没有符合条件的记录！"});
    EXPECT_EQ(ye->grid()->currentRowIndex(), 1);
    // Cancelled: nothing moves.
    EXPECT_TRUE(find(ye, {}).isEmpty());
    EXPECT_EQ(ye->grid()->currentRowIndex(), 1);

    frmGrBook* mx = ShowGrBook(true, grGr, stateOfP1());
    ASSERT_TRUE(mx);
    const QStringList codes = WindowEnv::column(mx, mxCode);
    ASSERT_TRUE(codes.contains(QStringLiteral("8812")));
    mx->grid()->setCurrentRowIndex(0);
    EXPECT_TRUE(find(mx, {"8812"}).isEmpty());
    EXPECT_EQ(mx->grid()->currentRowIndex(), codes.indexOf(QStringLiteral("8812")));
    answer.stop();
}

// A detail ledger turned to another account takes that account's own page style; the style
// of the query stays for the query's account.
TEST(GrWindows, AnotherAccountShowsInItsOwnPageStyle)
{
    WindowEnv e;
    e.c->Execute(QStringLiteral("UPDATE code SET cbook_type = '数量金额式' WHERE ccode = '8812'"));
    GrState s = WindowEnv::state("8811", "D1", "P1");
    s.style = QStringLiteral("外币金额式");
    frmGrBook* w = ShowGrBook(true, grKm, s);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->pageStyle(), PageStyle::WbJe);
    ASSERT_TRUE(w->showPageKey(QStringLiteral("8812")));
    EXPECT_EQ(w->pageStyle(), PageStyle::SlJe);
    // 8811 keeps no style of its own: the style shown stays.
    ASSERT_TRUE(w->showPageKey(QStringLiteral("8811")));
    EXPECT_EQ(w->pageStyle(), PageStyle::SlJe);
}

// Another page style lays the ledger's rows out again: the rows already read stay (a line
// written meanwhile shows only when the ledger is read anew), the columns are the style's.
TEST(GrWindows, PageStyleLaysOutTheRowsAlreadyRead)
{
    WindowEnv e;
    GrState s = WindowEnv::state("8811", "D1", "P1", 1, 3);
    s.isVouch = true;
    frmGrBook* w = ShowGrBook(true, grSl, s);
    ASSERT_TRUE(w);
    const QVector<BookRow> before = w->rows();
    ASSERT_GE(before.size(), 5);
    e.aux(3, 7, QStringLiteral("8811"), Y(25), QStringLiteral("D1"), QStringLiteral("P1"));
    auto shown = [](const BookLayout& l) {
        QVector<bool> out;
        for (const BookColumn& c : l.columns) out << (c.width != 0);
        return out;
    };
    ASSERT_NE(shown(GrMxLayout(e.sys, grSl, PageStyle::SlJe)), shown(GrMxLayout(e.sys, grSl, PageStyle::Je)));
    for (PageStyle style : {PageStyle::SlJe, PageStyle::WbJe, PageStyle::Je}) {
        SCOPED_TRACE(pageStyleText(style).toStdString());
        w->styleCombo()->setCurrentIndex(w->styleCombo()->findText(pageStyleText(style)));
        EXPECT_EQ(w->pageStyle(), style);
        ASSERT_EQ(w->rows().size(), before.size());
        for (qsizetype i = 0; i < before.size(); ++i) EXPECT_EQ(w->rows()[i].cells, before[i].cells) << i;
        EXPECT_EQ(shown(w->grid()->bookLayout()), shown(GrMxLayout(e.sys, grSl, style)));
    }
    // Read anew, the ledger has the new line.
    w->query(s);
    EXPECT_EQ(w->rows().size(), before.size() + 1);
}

namespace {

// 总部 (D3) over 三部 (D301); 王五 (P3) of 二部; 8813 with one unposted line of 王五.
void addDeptTreeAndQuietAccount(WindowEnv& e)
{
    e.c->Execute(QStringLiteral("INSERT INTO department (cDepCode, cDepName, iDepGrade, bDepEnd) VALUES ('D3', '总部', 1, 0)"));
    e.c->Execute(QStringLiteral("INSERT INTO department (cDepCode, cDepName, iDepGrade, bDepEnd) VALUES ('D301', '三部', 2, 1)"));
    e.c->Execute(QStringLiteral("INSERT INTO person (cPersonCode, cPersonName, cDepCode) VALUES ('P3', '王五', 'D2')"));
    e.code(QStringLiteral("8813"), 1, true);
    e.c->Execute(QStringLiteral("UPDATE code SET bdept = 1, bperson = 1 WHERE ccode = '8813'"));
    e.aux(3, 9, QStringLiteral("8813"), Y(5), QStringLiteral("D2"), QStringLiteral("P3"));
}

void pickAccount(QComboBox* box, const char* code)
{
    box->setCurrentIndex(box->findText(QString::fromLatin1(code) + QLatin1Char(' '), Qt::MatchStartsWith));
}

// The box a dialog put its focus on (offscreen windows are not active).
QString focusName(const QWidget* dialog)
{
    return dialog->focusWidget() ? dialog->focusWidget()->objectName() : QString();
}

} // namespace

// The department and person boxes of the person books: a person alone brings the person's
// department, the refusals name the faulty box; a selection without entries is refused with
// its book's text instead of opening an empty book.
TEST(GrWindows, ConditionEntriesPersonAloneAndNoEntries)
{
    WindowEnv e;
    addDeptTreeAndQuietAccount(e);
    for (auto [detail, kind] : {std::pair{false, int(grGr)}, std::pair{true, int(grSl)}}) {
        SCOPED_TRACE(::testing::Message() << detail << " " << kind);
        GrCond dlg(e.sp, detail, kind, nullptr);
        dlg.show();
        if (dlg.cboKM) pickAccount(dlg.cboKM, "8811");
        dlg.txtDept->clear();
        dlg.txtPerson->setText(QStringLiteral("张三"));
        GrState s;
        ASSERT_TRUE(dlg.condition(s)) << e.lastMessage().toStdString();
        EXPECT_EQ(s.bm, QStringLiteral("D1"));
        EXPECT_EQ(s.person, QStringLiteral("P1"));
        EXPECT_EQ(dlg.txtDept->text(), QStringLiteral("一部"));
        struct Case {
            const char *dept, *person, *message, *focus;
        };
        const char* other = kind == grGr ? "txtDept" : "txtPerson";
        for (const Case& c : std::vector<Case>{{"", " ", "部门和个人不能为空！", "txtDept"},
                                                {"九部", "张三", "部门非法！", "txtDept"},
                                                {"一部", "", "个人非法！", "txtDept"},
                                                {"二部", "张三", "个人不属于该部门！", other},
                                                {"", "赵六", "个人非法！", "txtDept"}}) {
            SCOPED_TRACE(c.message);
            dlg.txtDept->setText(QString::fromUtf8(c.dept));
            dlg.txtPerson->setText(QString::fromUtf8(c.person));
            dlg.cmdOk->setFocus();
            EXPECT_FALSE(dlg.condition(s));
            EXPECT_EQ(e.lastMessage(), QString::fromUtf8(c.message));
            EXPECT_EQ(focusName(&dlg), QString::fromLatin1(c.focus));
        }
    }
    // No entries: the refusal of each book, with the names the boxes show.
    struct Case {
        bool detail;
        int kind;
        const char *account, *dept, *person;
        bool unposted;
        const char *message, *focus;
    };
    for (const Case& c : std::vector<Case>{
             {false, grKm, "8813", "", "", false, "科目(8813 科目8813)无发生，请重新选择！", "cboKM"},
             {true, grKm, "8813", "", "", false, "科目(8813 科目8813)无发生，请重新选择！", "cboKM"},
             {false, grBm, "8812", "D2", "", false, "部门(D2 二部)下的科目(8812 科目8812)无发生，请重新选择！", "cboKM"},
             {true, grBm, "8812", "二部", "", true, "部门(D2 二部)下的科目(8812 科目8812)无发生，请重新选择！", "cboKM"},
             {false, grGr, "", "", "王五", false, "部门(二部)下的个人(王五)无发生，请重新选择！", "txtDept"},
             {true, grGr, "", "D2", "P3", false, "部门(二部)下的个人(王五)无发生，请重新选择！", "txtDept"},
             {false, grSl, "8812", "二部", "李四", true, "部门(二部)下的个人(李四)在科目(8812 科目8812)上无发生，请重新选择！", "cboKM"},
             {true, grSl, "8813", "", "王五", false, "部门(二部)下的个人(王五)在科目(8813 科目8813)上无发生，请重新选择！", "cboKM"},
             // Lines not yet posted count when they are asked for.
             {false, grKm, "8813", "", "", true, nullptr, nullptr},
             {true, grSl, "8813", "", "王五", true, nullptr, nullptr},
         }) {
        SCOPED_TRACE(::testing::Message() << c.detail << " " << c.kind << " " << c.account << " " << c.person);
        GrCond dlg(e.sp, c.detail, c.kind, nullptr);
        dlg.show();
        if (dlg.cboKM) pickAccount(dlg.cboKM, c.account);
        if (dlg.txtDept) dlg.txtDept->setText(QString::fromUtf8(c.dept));
        if (dlg.txtPerson) dlg.txtPerson->setText(QString::fromUtf8(c.person));
        dlg.cboMonthStart->setCurrentIndex(0);
        dlg.cboMonthEnd->setCurrentIndex(2);
        dlg.chkInclude->setChecked(c.unposted);
        dlg.cmdOk->setFocus();
        ui::clearShownMessages();
        GrState s;
        if (!c.message) {
            EXPECT_TRUE(dlg.condition(s)) << e.lastMessage().toStdString();
            continue;
        }
        EXPECT_FALSE(dlg.condition(s));
        EXPECT_EQ(e.lastMessage(), QString::fromUtf8(c.message));
        EXPECT_EQ(focusName(&dlg), QString::fromLatin1(c.focus));
        // 确认 opens no window.
        dlg.cmdOk_Click();
        EXPECT_FALSE(frmGrBook::openWindow(c.detail, c.kind));
    }
}

// 增加 and 保存 check the department and person boxes first: a refusal saves nothing and asks
// no name; a person alone is saved with the person's department.
TEST(GrWindows, SavedConditionsCheckTheEntriesFirst)
{
    WindowEnv e;
    addDeptTreeAndQuietAccount(e);
    int asked = 0;
    CondDialog::setNameAsker([&asked](QWidget*) {
        ++asked;
        return QStringLiteral("条件%1").arg(asked);
    });
    struct Case {
        int dialog; // balance kind 2, 3; detail kind 4 (+10); 0 the multi-column ledger
        const char *dept, *person, *message, *focus;
    };
    for (const Case& c : std::vector<Case>{
             {grBm, " ", nullptr, "部门为空，不能保存或增加！", "txtBm"},
             {grBm, "九部", nullptr, "部门非法，不能保存或增加！", "txtBm"},
             {grBm, "总部", nullptr, "部门不是末级，不能保存或增加！", "txtBm"},
             {grGr, "", " ", "部门和个人为空，不能保存或增加！", "txtDept"},
             {grGr, "九部", "张三", "部门非法，不能保存或增加！", "txtDept"},
             {grGr, "一部", "", "个人非法，不能保存或增加！", "txtDept"},
             {grGr, "二部", "张三", "个人不属于该部门，不能保存或增加！", "txtDept"},
             {grGr, "", "赵六", "个人非法，不能保存或增加！", "txtDept"},
             {10 + grSl, "二部", "张三", "个人不属于该部门，不能保存或增加！", "txtPerson"},
             {0, "一部", "", "个人未输入，不能保存或增加！", "txtDept"},
             {0, "", "", "部门和个人为空，不能保存或增加！", "txtDept"},
         }) {
        for (int button : {0, 1}) {
            SCOPED_TRACE(::testing::Message() << c.dialog << " " << c.message << " button " << button);
            std::unique_ptr<CondDialog> dlg;
            QLineEdit *dept = nullptr, *person = nullptr;
            if (c.dialog == 0) {
                auto* d = new frmGrDlCond(e.sp, nullptr);
                dept = d->txtDept;
                person = d->txtPerson;
                dlg.reset(d);
            } else {
                auto* d = new GrCond(e.sp, c.dialog > 10, c.dialog % 10, nullptr);
                dept = d->txtDept;
                person = d->txtPerson;
                dlg.reset(d);
            }
            dlg->show();
            dept->setText(QString::fromUtf8(c.dept));
            if (c.person) person->setText(QString::fromUtf8(c.person));
            dlg->Command1[button]->setFocus();
            ui::clearShownMessages();
            dlg->Command1_Click(button);
            EXPECT_EQ(e.lastMessage(), QString::fromUtf8(c.message));
            EXPECT_EQ(focusName(dlg.get()), QString::fromLatin1(c.focus));
            EXPECT_EQ(asked, 0);
            EXPECT_EQ(dlg->TreeView1->topLevelItem(0)->childCount(), 0);
        }
    }
    // A person alone: saved with the person's department, shown in the box.
    GrCond dlg(e.sp, false, grGr, nullptr);
    dlg.txtPerson->setText(QStringLiteral("李四"));
    ui::clearShownMessages();
    dlg.Command1_Click(0);
    EXPECT_TRUE(ui::shownMessages().isEmpty());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(dlg.txtDept->text(), QStringLiteral("二部"));
    GrCond again(e.sp, false, grGr, nullptr);
    ASSERT_EQ(again.TreeView1->topLevelItem(0)->childCount(), 1);
    again.nodeClicked(again.TreeView1->topLevelItem(0)->child(0));
    EXPECT_EQ(again.txtDept->text(), QStringLiteral("二部"));
    EXPECT_EQ(again.txtPerson->text(), QStringLiteral("李四"));
    EXPECT_EQ(again.items().value(0).Value, QStringLiteral("D2"));
    CondDialog::setNameAsker({});
}

// The print dialog's department and person: look-ups on their buttons and F2, the person
// look-up kept to the department typed; the range check's refusals, and a person alone
// bringing the person's department.
TEST(GrPrint, DialogLooksUpAndChecksDepartmentAndPerson)
{
    WindowEnv e;
    addDeptTreeAndQuietAccount(e);
    frmGrPrn d(e.sp);
    d.show();
    ASSERT_TRUE(d.cmdDept);
    ASSERT_TRUE(d.cmdPerson);
    EXPECT_EQ(d.cmdDept->objectName(), QStringLiteral("cmdDept"));
    EXPECT_EQ(d.cmdPerson->objectName(), QStringLiteral("cmdPerson"));
    QStringList listed;
    QString choose;
    gl::suite::setReferHook([&](gl::suite::ReferDialog& r) {
        listed.clear();
        for (int i = 0; i < r.rowCount(); ++i) listed << r.grdRefer->item(i, 0)->text();
        for (int i = 0; i < r.rowCount(); ++i)
            if (r.grdRefer->item(i, 0)->text() == choose) r.chooseRow(i);
    });
    choose = QStringLiteral("D2");
    QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    QApplication::sendEvent(d.txtDept, &f2);
    EXPECT_TRUE(listed.contains(QStringLiteral("D1")));
    EXPECT_EQ(d.txtDept->text(), QStringLiteral("二部"));
    choose = QStringLiteral("P3");
    QApplication::sendEvent(d.txtPerson, &f2);
    EXPECT_EQ(listed, (QStringList{"P2", "P3"}));
    EXPECT_EQ(d.txtPerson->text(), QStringLiteral("王五"));
    EXPECT_EQ(d.txtDept->text(), QStringLiteral("二部"));
    gl::suite::clearReferHook();

    struct Case {
        const char *dept, *person, *message, *focus;
    };
    for (const Case& c : std::vector<Case>{{"九部", "", "部门非法！", "txtDept"},
                                            {"总部", "", "必须输入末级部门！", "txtDept"},
                                            {"", "赵六", "个人非法！", "txtPerson"},
                                            {"二部", "张三", "个人不属于该部门！", "txtPerson"}}) {
        SCOPED_TRACE(c.message);
        d.txtDept->setText(QString::fromUtf8(c.dept));
        d.txtPerson->setText(QString::fromUtf8(c.person));
        QString dept, person;
        EXPECT_FALSE(d.checkRange(dept, person));
        EXPECT_EQ(e.lastMessage(), QString::fromUtf8(c.message));
        EXPECT_EQ(focusName(&d), QString::fromLatin1(c.focus));
        // 打印 stops at the same refusal.
        ui::clearShownMessages();
        EXPECT_EQ(d.run(BookPdf, QDir::temp().filePath(QStringLiteral("gr-none.pdf"))), 0);
        EXPECT_EQ(e.lastMessage(), QString::fromUtf8(c.message));
    }
    d.txtDept->clear();
    d.txtPerson->setText(QStringLiteral("张三"));
    QString dept, person;
    ASSERT_TRUE(d.checkRange(dept, person)) << e.lastMessage().toStdString();
    EXPECT_EQ(dept, QStringLiteral("D1"));
    EXPECT_EQ(person, QStringLiteral("P1"));
    EXPECT_EQ(d.txtDept->text(), QStringLiteral("一部"));
    shootWindow(&d, "frmGrPrn.png", "GL_SHOTS");
}

// The month lists of the personal detail-ledger dialogs begin with the opening entry, so that
// the list index is the month: March to May is saved as "3" and "5"; a condition saved while
// the lists had no such entry ("2" and "4") reads March to May after the upgrade of the set.
// From the opening entry the ledger lists the opening items as lines, as the set holds them.
TEST(GrWindows, DetailMonthsBeginWithTheOpeningEntry)
{
    WindowEnv e;
    const QString march = e.sys.Periods().MonthText(2);
    for (int kind = grKm; kind <= grSl; ++kind) {
        SCOPED_TRACE(kind);
        GrCond detail(e.sp, true, kind, nullptr);
        ASSERT_EQ(detail.cboMonthStart->count(), 13);
        EXPECT_EQ(detail.cboMonthStart->itemText(0), QStringLiteral("期初"));
        EXPECT_EQ(detail.cboMonthEnd->itemText(3), march);
        GrCond balance(e.sp, false, kind, nullptr);
        EXPECT_EQ(balance.cboMonthStart->itemText(2), march);
    }
    frmGrDlCond dl(e.sp, nullptr);
    EXPECT_EQ(dl.cboMonthStart->itemText(0), QStringLiteral("期初"));
    EXPECT_EQ(dl.cboMonthStart->itemText(3), march);

    // A condition of frmGrBmmxCond saved before the opening entry: March to May as "2" and "4".
    const QString user = e.sys.CurUser().Id;
    const QStringList old{QStringLiteral("8811"), QStringLiteral("D1"), QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("0"), QStringLiteral("0")};
    ASSERT_TRUE(SaveQuery(*e.c, QStringLiteral("GMB"), user, QStringLiteral("旧条件"), [&] {
        QList<CondItem> items;
        for (int i = 0; i < old.size(); ++i) items << CondItem{i + 1, old[i], {}, {}, {}};
        return items;
    }()));
    e.c->Execute(QStringLiteral("DELETE FROM schema_version WHERE iversion >= 33"));
    schema::applySteps(*e.c, schema::companySteps());
    GrCond loaded(e.sp, true, grBm, nullptr);
    QTreeWidgetItem* root = loaded.TreeView1->topLevelItem(0);
    ASSERT_EQ(root->childCount(), 1);
    loaded.nodeClicked(root->child(0));
    EXPECT_EQ(loaded.cboMonthStart->currentText(), march);
    EXPECT_EQ(loaded.cboMonthEnd->currentText(), e.sys.Periods().MonthText(4));
    // Saved again: "3" and "5".
    const QList<CondItem> items = loaded.items();
    ASSERT_GE(items.size(), 4);
    EXPECT_EQ(items[2].Value, QStringLiteral("3"));
    EXPECT_EQ(items[3].Value, QStringLiteral("5"));
    GrState s;
    ASSERT_TRUE(loaded.condition(s));
    EXPECT_EQ(s.startMon, 3);
    EXPECT_EQ(s.endMon, 5);

    // 张三's opening items on 8811 (1,000.00 together).
    for (auto [inid, amount] : {std::pair{1, 600}, std::pair{2, 400}})
        e.c->Execute(QStringLiteral("INSERT INTO GL_accvouch (iperiod, ibook, inid, cdigest, ccode, md, mc, cdept_id, cperson_id)"
                                    " VALUES (0, 1, ?, '期初', '8811', ?, 0, 'D1', 'P1')"),
                     {inid, Money::fromUnits(amount).toDb()});
    QList<Money> openings;
    for (DbRecordset rs = e.c->OpenRecordset(QStringLiteral("SELECT md FROM GL_accvouch WHERE iperiod = 0 AND ccode = '8811' AND cdept_id = 'D1'"
                                                            " ORDER BY inid"));
         !rs.Eof(); rs.MoveNext())
        openings << rs.money(QStringLiteral("md"));
    loaded.cboMonthStart->setCurrentIndex(0);
    loaded.cboMonthEnd->setCurrentIndex(2);
    ASSERT_TRUE(loaded.condition(s));
    EXPECT_EQ(s.startMon, 0);
    loaded.cmdOk_Click();
    frmGrBook* w = frmGrBook::openWindow(true, grBm);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->lblDate->text(), QStringLiteral("月份：期初-") + e.sys.Periods().MonthText(1));
    QList<Money> items0;
    for (const BookRow& r : w->rows()) {
        EXPECT_NE(r.cell(mxDigest), QStringLiteral("上年结转"));
        if (r.kind == BookRowKind::Line && r.key.value(QStringLiteral("iperiod")).toInt() == 0) {
            Money m;
            EXPECT_TRUE(Money::tryParse(QString(r.cell(mxDebit)).remove(QLatin1Char(',')), m)) << r.cell(mxDebit).toStdString();
            items0 << m;
        }
    }
    EXPECT_EQ(items0, openings);
}

// The ledgers' dialogs confirm with cmdCommit and cancel with cmdExit, the balance tables'
// with cmdOk and cmdCancel; every one keeps its saved conditions in trvMyAcc over cmdButton_0..2.
TEST(GrWindows, ConditionDialogsNameTheirButtonsAndSavedConditions)
{
    WindowEnv e;
    std::vector<std::unique_ptr<QDialog>> dialogs;
    for (bool detail : {false, true})
        for (int k = 1; k <= 4; ++k) dialogs.push_back(std::make_unique<GrCond>(e.sp, detail, k, nullptr));
    dialogs.push_back(std::make_unique<frmGrDlCond>(e.sp, nullptr));
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d->objectName().toStdString());
        const bool ledger = d->objectName() != QStringLiteral("frmGrKmYeCond") && d->objectName() != QStringLiteral("frmGrBmYeCond")
                            && d->objectName() != QStringLiteral("frmGrGrYeCOnd") && d->objectName() != QStringLiteral("frmGrSlYeCond");
        auto* ok = d->findChild<QPushButton*>(ledger ? QStringLiteral("cmdCommit") : QStringLiteral("cmdOk"));
        auto* cancel = d->findChild<QPushButton*>(ledger ? QStringLiteral("cmdExit") : QStringLiteral("cmdCancel"));
        ASSERT_TRUE(ok && cancel);
        EXPECT_EQ(ok->text(), QStringLiteral("确认"));
        EXPECT_EQ(cancel->text(), QStringLiteral("取消"));
        auto* tree = d->findChild<QTreeWidget*>(QStringLiteral("trvMyAcc"));
        ASSERT_TRUE(tree);
        const char* captions[] = {"增加", "保存", "删除"};
        for (int i = 0; i < 3; ++i) {
            auto* b = d->findChild<QPushButton*>(QStringLiteral("cmdButton_%1").arg(i));
            ASSERT_TRUE(b) << i;
            EXPECT_EQ(b->text(), QString::fromUtf8(captions[i]));
        }
        // 增加 through its named button stores the condition under the tree's root (the books
        // by account ask for nothing else first).
        if (d->objectName() == QStringLiteral("frmGrKmYeCond") || d->objectName() == QStringLiteral("frmGrkmmxCond")) {
            CondDialog::setNameAsker([](QWidget*) { return QStringLiteral("甲"); });
            d->findChild<QPushButton*>(QStringLiteral("cmdButton_0"))->click();
            ASSERT_EQ(tree->topLevelItemCount(), 1);
            EXPECT_EQ(tree->topLevelItem(0)->childCount(), 1);
        }
        d->show();
        cancel->click();
        EXPECT_FALSE(d->isVisible());
    }
    CondDialog::setNameAsker({});
}

// The print dialog of the person ledgers names its controls as the dialog does.
TEST(GrPrint, DialogNamesItsControls)
{
    WindowEnv e;
    frmGrPrn d(e.sp);
    for (const char* name : {"cboKm", "cboMonthStart", "cboMonthEnd", "txtDept", "cmdDept", "txtPerson", "cmdPerson", "optStyle1",
                             "optStyle2", "optStyle3", "cboStyle", "chkAllNone", "chkHaveQc", "chkLastPage", "cmdCommit", "cmdPreview",
                             "cmdSetup", "cmdExit", "cmdStop", "lblInfo"})
        EXPECT_TRUE(d.findChild<QWidget*>(QLatin1String(name))) << name;
    auto* setup = d.findChild<QPushButton*>(QStringLiteral("cmdSetup"));
    ASSERT_TRUE(setup);
    EXPECT_EQ(setup->text(), QStringLiteral("设置"));
}

// Without a last-grade personal account the print entry refuses and opens no dialog.
TEST(GrPrint, EntryWithoutPersonalAccountsOpensNoDialog)
{
    WindowEnv e;
    e.c->Execute(QStringLiteral("UPDATE code SET bperson = 0"));
    QString shown;
    QTimer::singleShot(0, [&shown] {
        if (QWidget* d = QApplication::activeModalWidget()) {
            shown = d->objectName();
            d->close();
        }
    });
    OpenGrPrint();
    QApplication::processEvents();
    EXPECT_EQ(e.lastMessage(), QStringLiteral("无个人往来末级科目，不能打印个人明细账！"));
    EXPECT_EQ(shown, QString());
    EXPECT_EQ(e.tasks, (QStringList{"+GL1003", "-GL1003"}));
}

// 累计 starts as the widths kept when the table last closed left it: up on a new set, down
// after a table closed with the cumulative columns shown, and their columns then show.
TEST(GrWindows, CumulativeButtonStartsAsTheKeptWidths)
{
    WindowEnv e;
    auto sumButton = [](frmGrBook* w) { return w->toolBar()->findChild<QAction*>(QStringLiteral("tbView2")); };
    auto reopen = [&e](int kind) {
        if (frmGrBook* old = frmGrBook::openWindow(false, kind)) {
            old->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        GrState s = e.state("8811", "D1", "P1");
        s.style = QStringLiteral("金额式");
        return ShowGrBook(false, kind, s);
    };
    for (int kind : {grKm, grBm, grGr}) {
        SCOPED_TRACE(kind);
        frmGrBook* w = reopen(kind);
        ASSERT_TRUE(w);
        ASSERT_TRUE(sumButton(w));
        EXPECT_FALSE(w->cumulativeShown());
        EXPECT_FALSE(sumButton(w)->isChecked());
        const int first = FzYeKeyCount(kind) + 10;
        EXPECT_EQ(w->grid()->colWidthTwips(first + 2), 0);
        sumButton(w)->trigger();
        ASSERT_TRUE(w->cumulativeShown());
        w = reopen(kind);
        ASSERT_TRUE(w);
        EXPECT_TRUE(w->cumulativeShown());
        EXPECT_TRUE(sumButton(w)->isChecked());
        EXPECT_GT(w->grid()->colWidthTwips(first + 2), 0);
    }
}

// The balance tables' dialogs start at the first month; in every personal dialog the month the
// user picks pulls the other along, while a month set by the program stays as set.
TEST(GrWindows, ConditionMonthsStartAtJanuaryAndPullEachOther)
{
    WindowEnv e;
    const int login = e.sys.LoginInfo().Period;
    std::vector<std::unique_ptr<CondDialog>> dialogs;
    for (bool detail : {false, true})
        for (int k : {grKm, grBm, grGr}) dialogs.push_back(std::make_unique<GrCond>(e.sp, detail, k, nullptr));
    dialogs.push_back(std::make_unique<frmGrDlCond>(e.sp, nullptr));
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d->objectName().toStdString());
        auto* start = d->findChild<QComboBox*>(QStringLiteral("cboMonthStart"));
        auto* end = d->findChild<QComboBox*>(QStringLiteral("cboMonthEnd"));
        ASSERT_TRUE(start && end);
        const bool balance = d->objectName().endsWith(QStringLiteral("YeCond")) || d->objectName() == QStringLiteral("frmGrGrYeCOnd");
        EXPECT_EQ(start->currentIndex(), balance ? 0 : login);
        EXPECT_EQ(end->currentIndex(), balance ? login - 1 : login);
        start->setCurrentIndex(start->count() - 1); // by the program: the end stays
        EXPECT_EQ(end->currentIndex(), balance ? login - 1 : login);
        start->setCurrentIndex(0);
        QTest::keyClick(start, Qt::Key_End); // the user's last month pulls the end along
        EXPECT_EQ(start->currentIndex(), start->count() - 1);
        EXPECT_EQ(end->currentIndex(), end->count() - 1);
        QTest::keyClick(end, Qt::Key_Home); // and the first month as the end pulls the start back
        EXPECT_EQ(end->currentIndex(), 0);
        EXPECT_EQ(start->currentIndex(), 0);
    }
}

// What the personal multi-column ledger keeps between fills: its 查询 shows the dialog with the
// account, department, person, months and analysis the window shows; cancelled, the ledger
// stays as it was; confirmed again, a line posted in between by another operator shows.
TEST(GrWindows, WhatTheMultiColumnLedgerKeepsBetweenFills)
{
    WindowEnv e;
    e.code(QStringLiteral("8820"), 1, false);
    e.code(QStringLiteral("882001"), 2, true);
    e.code(QStringLiteral("882002"), 2, true);
    e.c->Execute(QStringLiteral("UPDATE code SET bdept = 1, bperson = 1 WHERE ccode IN ('882001', '882002')"));
    e.aux(4, 1, QStringLiteral("882001"), Y(30), QStringLiteral("D1"), QStringLiteral("P1"));
    e.aux(4, 2, QStringLiteral("882002"), Y(99), QStringLiteral("D2"), QStringLiteral("P2"));
    ASSERT_TRUE(e.post(4));
    {
        frmGrDlCond dlg(e.sp, nullptr);
        dlg.cboKM->setCurrentIndex(dlg.cboKM->findText(QStringLiteral("8820"), Qt::MatchStartsWith));
        dlg.txtDept->setText(QStringLiteral("一部"));
        dlg.txtPerson->setText(QStringLiteral("张三"));
        dlg.cboMonthStart->setCurrentIndex(4);
        dlg.cboMonthEnd->setCurrentIndex(4);
        dlg.opt2->setChecked(true);
        dlg.cmdCommit_Click();
    }
    frmGrDlmx* w = frmGrDlmx::openWindow();
    ASSERT_TRUE(w);
    w->show();
    auto rowsText = [w] {
        QString out;
        for (const BookRow& r : w->rows()) out += r.cells.join(QLatin1Char('|')) + QLatin1Char('\n');
        return out;
    };
    const QString first = rowsText();
    ASSERT_TRUE(first.contains(QStringLiteral("30.00")));
    // 查询: the dialog as the window shows; answered by answer.
    auto search = [w](std::function<void(frmGrDlCond*)> answer) {
        QString held;
        QTimer::singleShot(0, [&held, answer] {
            auto* d = qobject_cast<frmGrDlCond*>(QApplication::activeModalWidget());
            if (!d) return;
            held = d->cboKM->currentText().section(QLatin1Char(' '), 0, 0) + QLatin1Char('|') + d->txtDept->text() + QLatin1Char('|') +
                   d->txtPerson->text() + QLatin1Char('|') + QString::number(d->cboMonthStart->currentIndex()) + QLatin1Char('-') +
                   QString::number(d->cboMonthEnd->currentIndex()) + QLatin1Char('|') + (d->opt2->isChecked() ? "金额分析" : "余额分析");
            answer(d);
        });
        w->runCommand(QStringLiteral("rSearch"));
        return held;
    };
    EXPECT_EQ(search([](frmGrDlCond* d) { d->reject(); }), QStringLiteral("8820|一部|张三|4-4|金额分析"));
    EXPECT_EQ(rowsText(), first);
    // Another operator's voucher of April, posted while the window was open.
    e.aux(4, 3, QStringLiteral("882002"), Y(15), QStringLiteral("D1"), QStringLiteral("P1"));
    ASSERT_TRUE(e.post(4));
    EXPECT_EQ(search([](frmGrDlCond* d) { d->cmdCommit_Click(); }), QStringLiteral("8820|一部|张三|4-4|金额分析"));
    const QString again = rowsText();
    EXPECT_TRUE(again.contains(QStringLiteral("15.00"))) << again.toStdString();
    EXPECT_FALSE(again.contains(QStringLiteral("99.00"))) << again.toStdString();
    delete w;
}

// Book services on a fresh account set (SQLite or PostgreSQL): the digest display choice of a
// book and its tails, the chronological digest, account captions of print heads, the head rows
// and tables of the print dispatcher, the account find dialog and the cash-account drill.
#include "BookSessionTest.h"

#include "books/frame/BookDrill.h"
#include "books/frame/BookGrid.h"
#include "books/frame/BookPrintDispatch.h"
#include "books/frame/BookPrintOut.h"
#include "books/frame/BookServices.h"
#include "books/frame/BookUtil.h"
#include "books/frame/DigestDisp.h"
#include "books/frame/QuickSeek.h"
#include "common/widgets/frmFindKmcode.h"
#include "glshared/BookPrint.h"
#include "glshared/PrintLocalDb.h"
#include "platform/db/DbRecordset.h"
#include "platform/print/RTPrn.h"
#include "platform/session/SysObject.h"
#include "platform/suite/ReferDialog.h"
#include "platform/ui/MsgBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QTableWidget>
#include <QTest>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace gl;
using namespace gl::books;

namespace {

class BooksDb : public test::BookSessionTest {
protected:
    int displayed(const QString& book)
    {
        return conn->scalar(QStringLiteral("select count(*) from GL_DigestDisp where cAccbook=? and bDisplay=1"), {book}).toInt();
    }
};

LineRow customerLine()
{
    return {{QStringLiteral("ccode"), QStringLiteral("1122")},
            {QStringLiteral("cdigest"), QStringLiteral("销售货款")},
            {QStringLiteral("ccus_id"), QStringLiteral("001")},
            {QStringLiteral("cn_id"), QStringLiteral("0012")},
            {QStringLiteral("dt_date"), QDate(2004, 4, 21)},
            {QStringLiteral("cdept_id"), QVariant()},
            {QStringLiteral("cname"), QVariant()}};
}

// While alive, the reference list chooses the row whose code is picked.
struct PickFromList {
    explicit PickFromList(const QString& picked)
    {
        suite::setReferHook([&picked](suite::ReferDialog& r) {
            for (int i = 0; i < r.rowCount(); ++i)
                if (r.grdRefer->item(i, 0)->text() == picked) r.chooseRow(i);
        });
    }
    ~PickFromList() { suite::clearReferHook(); }
};

} // namespace

TEST_F(BooksDb, DigestChoiceIsReadSavedInOneGoAndBuildsTails)
{
    clsDigestDisp d;
    d.Init(*conn, QStringLiteral("客户三栏明细账"));
    EXPECT_FALSE(d.bCus);
    EXPECT_FALSE(d.bZdy(16));
    d.setBZdy(16, true); // ignored
    EXPECT_FALSE(d.bZdy(16));
    d.bCus = true;
    d.bPNo = true;
    d.setBZdy(2, true);
    d.SaveOpt(*conn);
    EXPECT_EQ(displayed(QStringLiteral("客户三栏明细账")), 3);
    EXPECT_EQ(displayed(QStringLiteral("明细账")), 0);

    clsDigestDisp back;
    back.Init(*conn, QStringLiteral("客户三栏明细账"));
    EXPECT_TRUE(back.bCus);
    EXPECT_TRUE(back.bPNo);
    EXPECT_TRUE(back.bZdy(2));
    EXPECT_FALSE(back.BDate);

    EXPECT_EQ(back.AddDigestTail(*sys, customerLine()), QStringLiteral("销售货款_北京华兴商贸有限公司_0012"));
    back.BDate = true;
    EXPECT_EQ(back.AddDigestTail(*sys, customerLine()), QStringLiteral("销售货款_北京华兴商贸有限公司_0012_2004.04.21"));
    // A book without rows keeps every flag off.
    clsDigestDisp none;
    none.Init(*conn, QStringLiteral("没有的账"));
    EXPECT_FALSE(none.bCus || none.bDept || none.bPNo);
    // A choice for such a book is kept, not silently dropped.
    none.bDept = true;
    none.setBZdy(1, true);
    none.SaveOpt(*conn);
    clsDigestDisp kept;
    kept.Init(*conn, QStringLiteral("没有的账"));
    EXPECT_TRUE(kept.bDept);
    EXPECT_TRUE(kept.bZdy(1));
    EXPECT_FALSE(kept.bCus);
    EXPECT_EQ(displayed(QStringLiteral("没有的账")), 2);
    // The chronological digest shows every item the line carries.
    KmPro a;
    sys->GetKmPro(QStringLiteral("1122"), a);
    EXPECT_EQ(FillXszRows(*sys, customerLine(), a), QStringLiteral("销售货款_北京华兴商贸有限公司_0012_2004.04.21"));
    LineRow longLine = customerLine();
    longLine[QStringLiteral("cdigest")] = QString(260, QLatin1Char('x'));
    EXPECT_EQ(FillXszRows(*sys, longLine, a).size(), 250);
}

TEST_F(BooksDb, FailedSaveOfTheDigestChoiceLeavesNothingHalfDone)
{
    clsDigestDisp d;
    d.Init(*conn, QStringLiteral("明细账"));
    d.bDept = true;
    conn->Execute(QStringLiteral("drop table GL_DigestDisp"));
    EXPECT_ANY_THROW(d.SaveOpt(*conn));
    EXPECT_EQ(conn->transactionDepth(), 0);
    // The connection works on outside any transaction.
    EXPECT_TRUE(conn->scalar(QStringLiteral("select count(*) from code")).toInt() > 0);
}

TEST_F(BooksDb, DigestOptionsDialogOfTheBankJournal)
{
    clsDigestDisp d;
    d.Init(*conn, QStringLiteral("银行日记账"));
    d.bPNo = true;
    frmDigestOpt dlg(d, sys.get(), conn);
    EXPECT_FALSE(dlg.chkPNo->isEnabled());
    EXPECT_FALSE(dlg.chkPNo->isChecked());
    dlg.chkSettle->setChecked(true);
    dlg.cmdOK->click();
    EXPECT_FALSE(d.bPNo);
    EXPECT_TRUE(d.bSettle);
    EXPECT_EQ(displayed(QStringLiteral("银行日记账")), 0); // OK keeps it for this query only
    EXPECT_EQ(ui::shownMessages().last().text, QStringLiteral("要使设置的摘要选项有效，请你重新查询数据！"));
    frmDigestOpt save(d, sys.get(), conn);
    save.cmdSave->click();
    EXPECT_EQ(displayed(QStringLiteral("银行日记账")), 1);
}

TEST_F(BooksDb, AccountCaptionAndHeadRowsOfTheDispatcher)
{
    EXPECT_EQ(KmPrnCaption(*sys, QStringLiteral("100201")), QStringLiteral("银行存款/工行存款(100201)"));
    ZzBookWindow w;
    w.name = QStringLiteral("frmBmSLMxz");
    w.labels = {{QStringLiteral("lblHead"), QStringLiteral("部门三栏明细账")}, {QStringLiteral("lblMonth"), QStringLiteral("2026.03")},
                {QStringLiteral("lblSl"), QStringLiteral("单位：吨")}, {QStringLiteral("lblWb"), QStringLiteral("币种：美元")}};
    ZzBookArgs args;
    args.account = QStringLiteral("1002");
    QMap<QString, QString> h = ZzHeadRow(*sys, QStringLiteral("BmSLMxz"), w, QStringLiteral("外币金额式"), args);
    EXPECT_FALSE(h.contains(QStringLiteral("Bm"))); // no department given: stays Null
    EXPECT_EQ(h.value(QStringLiteral("Km")), QStringLiteral("科目：银行存款(1002)"));
    EXPECT_EQ(h.value(QStringLiteral("SL")), QString());
    EXPECT_EQ(h.value(QStringLiteral("WB")), QStringLiteral("币种：美元"));
    EXPECT_TRUE(h.value(QStringLiteral("BB")).startsWith(QStringLiteral("本币名称：")));
    EXPECT_EQ(h.value(QStringLiteral("Month")), QStringLiteral("2026.03"));
    h = ZzHeadRow(*sys, QStringLiteral("BmSLZZ"), w, QStringLiteral("金额式"), args);
    EXPECT_EQ(h.value(QStringLiteral("Month")), QString());
    EXPECT_EQ(h.value(QStringLiteral("WB")), QString());
    h = ZzHeadRow(*sys, QStringLiteral("XmKmYE"), w, QStringLiteral("金额式"), args);
    EXPECT_TRUE(h.contains(QStringLiteral("Km")) && h.value(QStringLiteral("Km")).isEmpty());
    // Digest summary: the visible labels joined.
    ZzBookWindow z;
    z.labels = {{QStringLiteral("lblXm"), QStringLiteral("项目：甲")}, {QStringLiteral("lblBm"), QStringLiteral("部门：乙")}};
    z.hiddenLabels = {QStringLiteral("lblBm")};
    EXPECT_EQ(ZzHeadRow(*sys, QStringLiteral("ZYHZ"), z, QString(), args).value(QStringLiteral("BM")), QStringLiteral("项目：甲"));
    z.hiddenLabels << QStringLiteral("lblXm");
    EXPECT_FALSE(ZzHeadRow(*sys, QStringLiteral("ZYHZ"), z, QString(), args).contains(QStringLiteral("BM")));
}

TEST_F(BooksDb, DispatcherRebuildsItsTablesEachTimeWithoutPrinting)
{
    QTemporaryDir dir;
    bookPrintEnv().prnTempBase = dir.filePath(QStringLiteral("print.db"));
    bookPrintEnv().getPrintTemplate = nullptr;
    bookPrintEnv().getPrnSetup = nullptr;
    print::RTPrn ctl;
    print::PrintTableData grid(3);
    grid.addRow({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    ZzBookWindow w;
    w.labels = {{QStringLiteral("lblHead"), QStringLiteral("部门科目总账")}};
    w.grids = {{QStringLiteral("KvgridSP1"), &grid}};
    w.fixedCols = {{QStringLiteral("KvgridSP1"), 3}};
    ZzBookArgs args;
    args.account = QStringLiteral("1002");
    args.dept = QStringLiteral("财务部");
    EXPECT_TRUE(PrintZzBook(ctl, *sys, QStringLiteral("BmKmZZ"), w, QStringLiteral("金额式"), 3, args));
    EXPECT_TRUE(PrintZzBook(ctl, *sys, QStringLiteral("BmKmZZ"), w, QStringLiteral("金额式"), 3, args));
    PrintLocalDb pdb(bookPrintEnv().prnTempBase);
    const auto head = pdb.rows(QStringLiteral("select * from BmKmZZHead"));
    ASSERT_EQ(head.size(), 1);
    EXPECT_EQ(head.first().value(QStringLiteral("bm")).toString(), QStringLiteral("财务部"));
    EXPECT_EQ(head.first().value(QStringLiteral("header")).toString(), QStringLiteral("部门科目总账"));
    const auto tail = pdb.rows(QStringLiteral("select * from BmKmZZTail"));
    ASSERT_EQ(tail.size(), 1);
    EXPECT_TRUE(tail.first().value(QStringLiteral("zb")).toString().startsWith(QStringLiteral("制表：")));
    EXPECT_EQ(ctl.objrtpBodyGrid, &grid);
    EXPECT_EQ(ctl.lngrtpBodyRepeatEnd, 2);
}

TEST_F(BooksDb, AccountFindTakesOnlyLastGradeAccounts)
{
    frmFindKmcode f(*sys);
    f.Text1->setText(QStringLiteral("1002")); // has sub-accounts
    f.Command1->click();
    EXPECT_EQ(ui::shownMessages().last().text, QStringLiteral("请输入合法的科目！"));
    EXPECT_FALSE(sys->RefParam().Chosen);
    f.Text1->setText(QStringLiteral("100201"));
    f.Command1->click();
    EXPECT_TRUE(sys->RefParam().Chosen);
    EXPECT_EQ(sys->RefParam().Result1.toString(), QStringLiteral("100201"));
    frmFindKmcode cancel(*sys);
    cancel.Command2->click();
    EXPECT_FALSE(sys->RefParam().Chosen);
}

// The row locator's keys: Enter in the box resolves the account, shows its name and moves to
// 确定; Enter there finds the row (a hidden row is not found, nor is an empty box); F2 picks
// the account from the list; Esc leaves the grid where it was.
TEST_F(BooksDb, QuickSeekKeysTable)
{
    BookLayout L;
    L.add(QStringLiteral("code"), QString(), QStringLiteral("科目编码"), 1200, 1, 10);
    L.add(QStringLiteral("name"), QString(), QStringLiteral("科目名称"), 2400, 1, 10);
    QVector<BookRow> rows;
    for (const char* code : {"1001", "100201", "1122", "2202"}) {
        BookRow r;
        r.cells = {QString::fromLatin1(code), QString()};
        rows << r;
    }
    BookGrid grid;
    grid.setBook(L, rows);
    grid.setBookRowHidden(1, true);
    QString picked;
    const PickFromList list(picked);
    struct Case {
        const char* what;
        const char* typed;
        Qt::Key key;         // pressed in the box
        const char* shows;   // the box's text after the key
        bool onOk;           // the focus went to 确定
        const char* message; // after Enter on 确定 ("-": no second key)
        int current;         // the grid's current row at the end
    };
    const Case cases[] = {
        {"Enter resolves, Enter on 确定 finds", "1122", Qt::Key_Return, "应收账款", true, "", 2},
        {"a row hidden is not found", "100201", Qt::Key_Return, "工行存款", true, "没有找到该记录！", 0},
        {"an empty box finds nothing", "", Qt::Key_Return, "", true, "没有找到该记录！", 0},
        {"F2 picks from the list", "2202", Qt::Key_F2, "应付账款", true, "", 3},
        {"Esc leaves", "1122", Qt::Key_Escape, "1122", false, "-", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        grid.setCurrentRowIndex(0);
        frmQuickSeekRow d(*sys);
        d.Kvgrd = &grid;
        d.iType = 1;
        d.iLine = 0;
        d.prepare();
        d.show();
        d.activateWindow();
        QApplication::processEvents();
        d.Edit1->setFocus();
        d.Edit1->setText(QString::fromUtf8(c.typed));
        picked = QString::fromUtf8(c.typed);
        ui::clearShownMessages();
        QTest::keyClick(d.Edit1, c.key);
        if (c.key == Qt::Key_Escape) {
            EXPECT_FALSE(d.isVisible());
        } else {
            EXPECT_EQ(d.Edit1->text(), QString::fromUtf8(c.shows));
            EXPECT_EQ(QApplication::focusWidget() == d.Command2, c.onOk);
            QTest::keyClick(d.Command2, Qt::Key_Return);
            const QString told = ui::shownMessages().isEmpty() ? QString() : ui::shownMessages().last().text;
            EXPECT_EQ(told, QString::fromUtf8(c.message));
            // Not found: the dialog stays with the text selected for typing again.
            EXPECT_EQ(d.isVisible(), !told.isEmpty());
            if (!told.isEmpty()) { EXPECT_EQ(QApplication::focusWidget(), d.Edit1); }
        }
        EXPECT_EQ(grid.currentRowIndex(), c.current);
    }
}

// The account find's keys: Enter confirms the account typed (a superior one is refused), F2
// picks one from the list into the box, Esc leaves with nothing chosen, also after a pick.
TEST_F(BooksDb, AccountFindKeysTable)
{
    QString picked;
    const PickFromList list(picked);
    struct Case {
        const char* what;
        const char* typed;
        const char* pick;    // F2 first and this account chosen from the list; "" no F2
        Qt::Key key;         // then pressed in the box
        const char* message; // "" none
        bool open;           // the dialog is still up
        const char* chosen;  // RefParam.Result1 when Chosen; "" nothing chosen
    };
    const Case cases[] = {
        {"Enter confirms", "100201", "", Qt::Key_Return, "", false, "100201"},
        {"Enter refuses a superior account", "1002", "", Qt::Key_Return, "请输入合法的科目！", true, ""},
        {"F2 picks, Enter confirms", "", "100202", Qt::Key_Return, "", false, "100202"},
        {"Esc after a pick chooses nothing", "", "100202", Qt::Key_Escape, "", false, ""},
        {"Esc", "100201", "", Qt::Key_Escape, "", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        frmFindKmcode f(*sys);
        f.show();
        f.activateWindow();
        QApplication::processEvents();
        f.Text1->setFocus();
        f.Text1->setText(QString::fromUtf8(c.typed));
        ui::clearShownMessages();
        if (*c.pick) {
            picked = QString::fromUtf8(c.pick);
            QTest::keyClick(f.Text1, Qt::Key_F2);
            EXPECT_EQ(f.Text1->text(), picked);
        }
        QTest::keyClick(f.Text1, c.key);
        EXPECT_EQ(ui::shownMessages().isEmpty() ? QString() : ui::shownMessages().last().text, QString::fromUtf8(c.message));
        EXPECT_EQ(f.isVisible(), c.open);
        EXPECT_EQ(sys->RefParam().Chosen ? sys->RefParam().Result1.toString() : QString(), QString::fromUtf8(c.chosen));
    }
}

TEST_F(BooksDb, DetailLedgerDrillRefusesCashAndBankAccounts)
{
    int drilled = 0;
    registerDrillTarget(drillDetailLedger(), [&drilled](const DrillRequest&) { ++drilled; });
    DrillRequest r;
    r.account = QStringLiteral("100201");
    EXPECT_FALSE(DrillToMxz(r));
    EXPECT_EQ(ui::shownMessages().last().text, QStringLiteral("现金银行科目请到(银行现金)中查询！"));
    r.account = QStringLiteral("1122");
    EXPECT_TRUE(DrillToMxz(r));
    EXPECT_EQ(drilled, 1);
    registerDrillTarget(drillDetailLedger(), {});
}

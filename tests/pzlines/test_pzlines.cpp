// The line dialogs of the auxiliary-item dialog: merged line input, project-asset items, and
// the auxiliary detail of a line.
#include "../linedlg/LineDlgFixture.h"

#include "voucher/window/frmFZMX.h"
#include "voucher/window/frmFZXInfor.h"
#include "voucher/window/frmFZXLR.h"
#include "voucher/window/frmFzFLInput.h"

#include "platform/db/Ddl.h"
#include "platform/schema/Operators.h"
#include "platform/schema/SchemaSteps.h"

#include "RealBoxes.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <functional>

using namespace gl;
using namespace gl::pz;
using gl::test::M;
using gl::test::typeCell;

namespace {

class PzLinesTest : public test::LineDlgTest {
protected:
    std::function<void(frmFZXInfor&)> onAux;
    std::function<void(frmFzFLInput&)> onMerge;
    std::function<void(frmFZXLR&)> onAsset;
    // A standalone auxiliary-item dialog and what it works on.
    PZBill bill_;
    PzLine line_;
    PzOption option_;
    FzxContext ctx_;

    void SetUp() override
    {
        LineDlgTest::SetUp();
        setModalRunner([this](QDialog* d) -> int {
            if (auto* f = qobject_cast<frmFzFLInput*>(d)) {
                if (onMerge) onMerge(*f);
                return f->result();
            }
            if (auto* f = qobject_cast<frmFZXLR*>(d)) {
                if (onAsset) onAsset(*f);
                return f->result();
            }
            if (auto* f = qobject_cast<frmFZXInfor*>(d)) {
                if (onAux) onAux(*f);
                else f->cmdOK->click();
                return f->result();
            }
            return QDialog::Rejected;
        });
    }
    // A voucher call for the dialogs shown on their own.
    void call()
    {
        if (!scope) scope = openCall(ModeEntry);
    }
    std::unique_ptr<frmFZXInfor> auxDialog(const QString& account, bool isAdd = true)
    {
        call();
        line_ = PzLine();
        line_.ccode = account;
        line_.cdigest = QStringLiteral("摘要");
        ctx_ = FzxContext();
        ctx_.newKm = account;
        ctx_.line = &line_;
        ctx_.isAdd = isAdd;
        ctx_.option = &option_;
        ctx_.bill = &bill_;
        ctx_.mergeLines = [](const QList<PzLine>&) {};
        auto d = std::make_unique<frmFZXInfor>(ctx_);
        EXPECT_TRUE(d->load());
        return d;
    }
    void setUnit(const QString& code, const QString& unit)
    {
        conn->Execute(QStringLiteral("UPDATE code SET cmeasure = ? WHERE ccode = ?"), {unit, code});
    }
    // Digest and account of the current line, leaving the account cell.
    void typeLine(const QString& digest, const QString& account)
    {
        type(digest);
        key(Qt::Key_Return);
        type(account);
        key(Qt::Key_Return);
    }
    // F2 in a cell of the merged input, typed into the cell's editor; true when the edit was
    // then accepted.
    bool lookUpCell(frmFzFLInput& m, int col, int row = 0)
    {
        LineGrid* g = m.SuperGrid1;
        g->setCurrentCell(row, col);
        g->editItem(g->item(row, col));
        if (!g->cellEditor()) return false;
        QTest::keyClick(g->cellEditor(), Qt::Key_F2);
        return g->endEdit();
    }
    // The merged line input over an auxiliary dialog of the account, handed what the dialog's
    // "辅助明细" hands it, with one row.
    std::unique_ptr<frmFzFLInput> mergeDialog(frmFZXInfor& aux)
    {
        auto m = std::make_unique<frmFzFLInput>(aux, aux.context());
        m->newKmPro = aux.account();
        m->ItemKey0 = aux.ItemKey0;
        m->ItemKey1 = aux.ItemKey1;
        m->ItemKeyName0 = aux.ItemKeyName0;
        m->ItemKeyName1 = aux.ItemKeyName1;
        m->load();
        m->show();
        m->cmdAdd->click();
        return m;
    }
};

} // namespace

// ---- merged line input

TEST_F(PzLinesTest, FiveMergedRowsBecomeFiveLinesSavedWithTheirItems)
{
    openWindow();
    newVoucherToLines();
    const char* depts[5] = {"办公室", "财务部", "销售部", "采购部", "生产部"};
    const char* amounts[5] = {"100", "200.5", "300", "400.25", "1000"};
    bool offered = false;
    onAux = [&](frmFZXInfor& f) {
        offered = f.cmdFzMx->isEnabled();
        f.cmdFzMx->click();
    };
    onMerge = [&](frmFzFLInput& m) {
        EXPECT_TRUE(m.optJF->isChecked()); // an expense account's side
        for (int r = 0; r < 5; ++r) {
            m.cmdAdd->click();
            ASSERT_TRUE(typeCell(m.SuperGrid1, r, frmFzFLInput::ColDept, QString::fromUtf8(depts[r]))) << r;
            ASSERT_TRUE(typeCell(m.SuperGrid1, r, frmFzFLInput::ColAmount, QString::fromLatin1(amounts[r]))) << r;
        }
        EXPECT_EQ(m.stored(1, frmFzFLInput::ColDept), QStringLiteral("02"));
        EXPECT_EQ(m.SuperGrid1->text(1, frmFzFLInput::ColAmount), QStringLiteral("200.50"));
        m.cmdOK->click();
    };
    typeLine(QStringLiteral("办公用品"), QStringLiteral("660201"));
    ASSERT_TRUE(offered);
    EXPECT_EQ(bill()->Lines(), 5);
    EXPECT_EQ(bill()->CurLine(), 5);
    EXPECT_EQ(bill()->DebitSum(), M("2000.75"));
    // Four lines are in the line table, the fifth is the line under the cursor.
    EXPECT_EQ(readLines().size(), 4);
    EXPECT_EQ(bill()->Row(), bill()->CurLine() - bill()->TopLine());
    EXPECT_EQ(bill()->Debit(bill()->Row()), QStringLiteral("1,000.00"));
    // The current line's account cell shows the account as a left account cell does, name too.
    EXPECT_EQ(bill()->AccText(bill()->Row()), QStringLiteral("660201 ") + conn->scalar(QStringLiteral("SELECT ccode_name FROM code WHERE ccode = '660201'")).toString());

    // The counter line balances the voucher; it is saved and read back.
    key(Qt::Key_Return);
    key(Qt::Key_Return);
    ASSERT_EQ(bill()->CurLine(), 6);
    type(QStringLiteral("办公用品"));
    key(Qt::Key_Return);
    type(QStringLiteral("1001"));
    key(Qt::Key_Return);
    key(Qt::Key_Return);
    type(QStringLiteral("="));
    w->action(QStringLiteral("menuSave"))->trigger();
    DbRecordset rs = conn->OpenRecordset(QStringLiteral("SELECT inid, cdigest, cdept_id, md, mc FROM GL_accvouch WHERE ccode = '660201' ORDER BY inid"));
    QStringList got;
    for (; !rs.Eof(); rs.MoveNext())
        got << QStringLiteral("%1 %2 %3 %4").arg(rs.integer(QStringLiteral("inid"))).arg(rs.str(QStringLiteral("cdigest")),
                                                                                       rs.str(QStringLiteral("cdept_id")),
                                                                                       rs.money(QStringLiteral("md")).toString(2));
    EXPECT_EQ(got.join(QLatin1Char('\n')).toStdString(), (QStringList{QStringLiteral("1 办公用品 01 100.00"), QStringLiteral("2 办公用品 02 200.50"), QStringLiteral("3 办公用品 03 300.00"),
                                QStringLiteral("4 办公用品 04 400.25"), QStringLiteral("5 办公用品 05 1000.00")}).join(QLatin1Char('\n')).toStdString())
        << messages().join(QLatin1Char('|')).toStdString();
    DbRecordset cash = conn->OpenRecordset(QStringLiteral("SELECT mc FROM GL_accvouch WHERE ccode = '1001'"));
    ASSERT_FALSE(cash.Eof());
    EXPECT_EQ(cash.money(QStringLiteral("mc")), M("2000.75"));
}

TEST_F(PzLinesTest, MergedInputIsOfferedOnlyOnTheNewLastLineOfAnAuxiliaryAccount)
{
    EXPECT_TRUE(auxDialog(QStringLiteral("660201"))->cmdFzMx->isEnabled());
    EXPECT_FALSE(auxDialog(QStringLiteral("660201"), false)->cmdFzMx->isEnabled()); // not the last line
    setUnit(QStringLiteral("1405"), QStringLiteral("件"));
    EXPECT_FALSE(auxDialog(QStringLiteral("1405"))->cmdFzMx->isEnabled());          // quantity only, no auxiliary item
    conn->Execute(QStringLiteral("INSERT INTO %1 (inid, cCashItem, Je) VALUES (1, '01', 10)").arg(pzc().tmpVouchCash));
    EXPECT_FALSE(auxDialog(QStringLiteral("660201"))->cmdFzMx->isEnabled());        // the line has cash-flow rows
}

TEST_F(PzLinesTest, RefusedCellKeepsTheCursorWithItsMessage)
{
    setUnit(QStringLiteral("1405"), QStringLiteral("件"));
    struct Case {
        const char* account;
        QList<QPair<int, const char*>> before; // cells typed first
        int col;
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"660201", {}, 0, "", "部门不能为空!"},
        {"660201", {}, 0, "后勤部", "输入的部门不合法!"},
        {"1221", {}, 1, "", "姓名不能为空!"},
        {"1221", {{0, "办公室"}}, 1, "李娜", "该人不属于此部门!"},
        {"1221", {}, 1, "无名氏", "输入的姓名不合法!"},
        {"1221", {{0, "办公室"}, {1, "张伟"}}, 8, "2026.13.40", "非法日期！"},
        {"1221", {{0, "办公室"}, {1, "张伟"}}, 8, "2026.04.01", "发生日期不能大于制单日期!"},
        {"1604", {}, 2, "", "项目不能为空"},
        {"1604", {}, 2, "不存在的工程", "项目不合法"},
        {"1122", {}, 3, "没有这个客户", "输入的客户不合法!"},
        {"2202", {}, 4, "没有的供应商", "输入的供应商不合法!"},
        {"100201", {}, 6, "77", "输入的结算方式号不对!"},
        {"100201", {}, 6, "2", "结算方式非末级!"},
        {"1405", {}, 25, "abc", "数量必须为数值"},
        {"1405", {}, 26, "abc", "单价必须为数值"},
        {"1405", {}, 26, "-1", "单价必须大于0"},
        {"1405", {{25, "99999999"}}, 26, "99999999", "数量乘单价的结果超范围!"},
        {"660201", {{0, "办公室"}}, 29, "0", "金额不能为零！"},
        {"660201", {{0, "办公室"}}, 29, "-", "金额不能为零！"},
    };
    call();
    pzc().head.cdate_text = QStringLiteral("2026.03.15");
    for (const Case& c : cases) {
        auto aux = auxDialog(QString::fromLatin1(c.account));
        auto m = mergeDialog(*aux);
        for (const auto& b : c.before) ASSERT_TRUE(typeCell(m->SuperGrid1, 0, b.first, QString::fromUtf8(b.second))) << c.message;
        ui::clearShownMessages();
        EXPECT_FALSE(typeCell(m->SuperGrid1, 0, c.col, QString::fromUtf8(c.text))) << c.message;
        EXPECT_EQ(lastMessage(), QString::fromUtf8(c.message)) << c.account << " col " << c.col;
        EXPECT_EQ(m->SuperGrid1->currentColumn(), c.col) << c.message;
        EXPECT_TRUE(m->SuperGrid1->editing()) << c.message;
    }
}

// A refused cell left by Tab keeps the cursor: the one refusal on the real box, answered with
// Enter, and the cursor back in the refused cell's editor with the typed text; the next cell
// is not checked, and nothing more is asked. Esc then leaves the cell and a second Esc the
// dialog. The grid is the one of every line dialog: the memo dialog keeps a refused cell the
// same way when the next cell holds a wrong value too.
TEST_F(PzLinesTest, TabOffARefusedCellAsksOnceAndKeepsTheCursorInIt)
{
    conn->Execute(QStringLiteral("UPDATE code SET bcDefine1 = 1 WHERE ccode = '660201'"));
    conn->Execute(QStringLiteral("INSERT INTO userdef (cClass, cItem, cId, cType, ilength) VALUES (?, ?, 'define1', '整型', 20)"),
                  {QStringLiteral("单据头"), QStringLiteral("自定义项1")});
    defineMemoItems();
    struct Row {
        const char* name;
        const char* account; // merged input of the account; "" the memo dialog of 6001
        int col;             // the cell typed into (its row's first visible cell is reached by Tab)
        const char* typed;
        const char* refusal;
    };
    const Row rows[] = {
        {"department 99, the person cell next", "1221", frmFzFLInput::ColDept, "99", "输入的部门不合法!"},
        {"integer item 32768, the amount cell next", "660201", frmFzFLInput::ColDefine1, "32768", "整型自由项数值范围必须在[-32768,32767]"},
        {"memo date abc, a wrong number next", "", 1, "abc", "非法日期！"},
    };
    call();
    pzc().head.cdate_text = QStringLiteral("2026.03.15");
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const bool memo = !*r.account;
        std::unique_ptr<frmFZXInfor> aux;
        std::unique_ptr<frmFzFLInput> merged;
        std::unique_ptr<frmCodeRemark> remark;
        QDialog* dlg = nullptr;
        LineGrid* g = nullptr;
        if (memo) {
            LineDlgContext ctx = cashLine("300", "");
            ctx.ccode = QStringLiteral("6001");
            remark = memoDialog(ctx);
            dlg = remark.get();
            g = remark->SuperGrid1;
        } else {
            aux = auxDialog(QString::fromLatin1(r.account));
            merged = std::make_unique<frmFzFLInput>(*aux, aux->context());
            merged->newKmPro = aux->account();
            merged->load();
            merged->show();
            dlg = merged.get();
            g = merged->SuperGrid1;
        }
        dlg->activateWindow();
        QApplication::setActiveWindow(dlg);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg));
        QTest::keyClick(dlg, Qt::Key_I, Qt::ControlModifier); // 增加
        ASSERT_EQ(g->rowCount(), 1);
        if (memo) g->setText(0, 2, QStringLiteral("x")); // a number cell holding a wrong value
        g->setFocus();
        g->setCurrentCell(0, r.col);
        const QString typed = QString::fromUtf8(r.typed);
        QTest::keyClicks(g, typed.left(1)); // the first key opens the cell's editor
        QWidget* ed = QApplication::focusWidget();
        ASSERT_TRUE(ed && ed == g->cellEditor());
        QTest::keyClicks(ed, typed.mid(1));

        RealBoxes boxes({RealBoxes::Enter});
        QTest::keyClick(ed, Qt::Key_Tab);
        for (int i = 0; i < 20; ++i) QTest::qWait(10);
        EXPECT_EQ(boxes.asked, QStringList{QString::fromUtf8(r.refusal)});
        EXPECT_EQ(g->currentRow(), 0);
        EXPECT_EQ(g->currentColumn(), r.col);
        ASSERT_TRUE(g->editing());
        // The dialog active again once the box has gone (the offscreen platform does not hand
        // the activation back by itself): the focus is in the refused cell's editor.
        EXPECT_EQ(dlg->focusWidget(), g->cellEditor());
        QApplication::setActiveWindow(dlg);
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), g->cellEditor());
        auto* le = qobject_cast<QLineEdit*>(g->cellEditor());
        ASSERT_TRUE(le);
        EXPECT_EQ(le->text(), typed);

        // Esc leaves the cell as it was; a second Esc leaves the dialog (its rows not kept).
        boxes.asked.clear();
        boxes.answer(QStringLiteral("否"));
        QTest::keyClick(le, Qt::Key_Escape);
        EXPECT_FALSE(g->editing());
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dlg, Qt::Key_Escape);
        for (int i = 0; i < 20 && dlg->isVisible(); ++i) QTest::qWait(10);
        EXPECT_FALSE(dlg->isVisible()) << boxes.asked.join(QLatin1Char('|')).toStdString();
        if (!memo) { EXPECT_EQ(boxes.asked, QStringList{QStringLiteral("已经录入数据，你要保存吗？")}); }
        EXPECT_TRUE(g->text(0, r.col).isEmpty());
    }
}

// A customer account that keeps projects checks its project cell like a project account.
TEST_F(PzLinesTest, ProjectCellOfACustomerProjectAccount)
{
    conn->Execute(QStringLiteral("UPDATE code SET bitem = 1, cass_item = '01' WHERE ccode = '1122'"));
    const QString item = conn->scalar(QStringLiteral("SELECT citemcode FROM fitemss01 ORDER BY citemcode")).toString();
    ASSERT_FALSE(item.isEmpty());
    conn->Execute(QStringLiteral("UPDATE fitemss01 SET bclose = 1 WHERE citemcode = ?"), {item});
    call();
    pzc().head.cdate_text = QStringLiteral("2026.03.15");
    auto aux = auxDialog(QStringLiteral("1122"));
    auto m = mergeDialog(*aux);
    ui::clearShownMessages();
    EXPECT_FALSE(typeCell(m->SuperGrid1, 0, frmFzFLInput::ColItem, item));
    EXPECT_EQ(lastMessage(), QStringLiteral("项目已结算"));
}

TEST_F(PzLinesTest, NumberCellsDeriveTheirRowAndFollowTheAmountsSign)
{
    setUnit(QStringLiteral("1405"), QStringLiteral("件"));
    auto aux = auxDialog(QStringLiteral("1405"));
    auto m = mergeDialog(*aux);
    LineGrid* g = m->SuperGrid1;
    ASSERT_TRUE(typeCell(g, 0, frmFzFLInput::ColQty, QStringLiteral("4")));
    ASSERT_TRUE(typeCell(g, 0, frmFzFLInput::ColPrice, QStringLiteral("25.5")));
    EXPECT_EQ(m->stored(0, frmFzFLInput::ColAmount), QStringLiteral("102.00")); // quantity x price
    ASSERT_TRUE(typeCell(g, 0, frmFzFLInput::ColAmount, QStringLiteral("-102")));
    EXPECT_EQ(m->stored(0, frmFzFLInput::ColQty), QStringLiteral("-4"));        // a negative amount turns the quantity
    EXPECT_EQ(g->text(0, frmFzFLInput::ColAmount), QStringLiteral("-102.00"));
    // Quantity and price of 0 clear their cells and are accepted.
    ASSERT_TRUE(typeCell(g, 0, frmFzFLInput::ColPrice, QStringLiteral("0")));
    EXPECT_TRUE(m->stored(0, frmFzFLInput::ColPrice).isEmpty());
    EXPECT_TRUE(g->text(0, frmFzFLInput::ColPrice).isEmpty());
    // Foreign and rate columns are hidden without a currency, and the lines carry rate 0.
    EXPECT_TRUE(g->isColumnHidden(frmFzFLInput::ColForeign));
    EXPECT_TRUE(g->isColumnHidden(frmFzFLInput::ColRate));
    const QList<PzLine> lines = m->buildLines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].md, M("-102"));
    EXPECT_EQ(lines[0].nd_s, -4);
    EXPECT_EQ(lines[0].nfrat, 0);
}

// Foreign rows of the merged input convert by the currency's flag: set multiplies, clear divides.
TEST_F(PzLinesTest, ForeignRowsConvertByTheCurrencysFlag)
{
    conn->Execute(QStringLiteral("UPDATE code SET cexch_name = '美元' WHERE ccode = '1122'"));
    const struct {
        int bcal;
        const char *amount, *rate;
    } cases[] = {{1, "7100.00", "7.1000"}, {0, "140.85", "7.0998"}}; // rate back: 7100 / 1000, 1000 / 140.85
    for (const auto& k : cases) {
        SCOPED_TRACE(k.bcal);
        conn->Execute(QStringLiteral("UPDATE foreigncurrency SET bcal = ?, iDec = 4, nErr = 0 WHERE cexch_name = '美元'"), {k.bcal});
        auto aux = auxDialog(QStringLiteral("1122"));
        auto m = mergeDialog(*aux);
        LineGrid* g = m->SuperGrid1;
        ASSERT_FALSE(g->isColumnHidden(frmFzFLInput::ColForeign));
        ASSERT_TRUE(typeCell(g, 0, frmFzFLInput::ColRate, QStringLiteral("7.1")));
        ASSERT_TRUE(typeCell(g, 0, frmFzFLInput::ColForeign, QStringLiteral("1000")));
        EXPECT_EQ(m->stored(0, frmFzFLInput::ColAmount), QString::fromLatin1(k.amount));
        // The rate back from the amount and the foreign amount.
        ASSERT_TRUE(typeCell(g, 0, frmFzFLInput::ColRate, QString()));
        ASSERT_TRUE(typeCell(g, 0, frmFzFLInput::ColAmount, QString::fromLatin1(k.amount)));
        EXPECT_EQ(g->text(0, frmFzFLInput::ColRate).left(6), QString::fromLatin1(k.rate).left(6));
    }
}

TEST_F(PzLinesTest, ClosingAfterChangesAsksAndNoDiscardsTheRows)
{
    QList<int> answers{ui::vbNo};
    ui::setMessageScript([&](const ui::ShownMessage& msg) { return (msg.style & 0xF) == ui::vbYesNo ? (answers.isEmpty() ? ui::vbYes : answers.takeFirst()) : ui::vbOK; });
    int merged = 0;
    auto aux = auxDialog(QStringLiteral("660201"));
    ctx_.mergeLines = [&](const QList<PzLine>&) { ++merged; };
    auto m = mergeDialog(*aux);
    ASSERT_TRUE(typeCell(m->SuperGrid1, 0, 0, QStringLiteral("办公室")));
    m->cmdCancel->click();
    EXPECT_EQ(lastMessage(), QStringLiteral("已经录入数据，你要保存吗？"));
    EXPECT_FALSE(m->isVisible());
    EXPECT_EQ(merged, 0);
}

TEST_F(PzLinesTest, ConfirmationChecksEveryRowFirst)
{
    auto aux = auxDialog(QStringLiteral("660201"));
    auto m = mergeDialog(*aux);
    ASSERT_TRUE(typeCell(m->SuperGrid1, 0, 0, QStringLiteral("办公室"))); // no amount
    ui::clearShownMessages();
    EXPECT_FALSE(m->cmdOK_Click());
    EXPECT_EQ(lastMessage(), QStringLiteral("金额不能为零！"));
    EXPECT_EQ(m->SuperGrid1->currentColumn(), int(frmFzFLInput::ColAmount));
    EXPECT_TRUE(m->isVisible());
}

TEST_F(PzLinesTest, MergedInputForAPhotograph)
{
    if (qEnvironmentVariableIsEmpty("GL_SHOT")) GTEST_SKIP() << "GL_SHOT not set";
    auto aux = auxDialog(QStringLiteral("1221"));
    auto m = mergeDialog(*aux);
    const char* rows[3][3] = {{"办公室", "张伟", "1200"}, {"财务部", "李娜", "350.5"}, {"销售部", "王强", "80"}};
    for (int r = 0; r < 3; ++r) {
        if (r > 0) m->cmdAdd->click();
        for (int c = 0; c < 2; ++c) ASSERT_TRUE(typeCell(m->SuperGrid1, r, c, QString::fromUtf8(rows[r][c])));
        ASSERT_TRUE(typeCell(m->SuperGrid1, r, frmFzFLInput::ColAmount, QString::fromLatin1(rows[r][2])));
    }
    test::photograph(m.get());
}

// ---- project-asset items

namespace {
struct AssetRow {
    QString code, name, cost, eqName, number, single, install, equipment, flag;
};
} // namespace

TEST_F(PzLinesTest, ProjectAssetItemsAreStoredWithTheLineAndReadBack)
{
    call();
    pzc().zbMsg = 1;
    pzc().head.csign = QStringLiteral("结");
    pzc().head.cdate_text = QStringLiteral("2026.03.15");
    conn->Execute(QStringLiteral("UPDATE code SET bGCJS = 1 WHERE ccode = '1604'"));
    bool auxOpen = true;
    QString handedItem;
    onAsset = [&](frmFZXLR& f) {
        auxOpen = f.parentWidget() && f.parentWidget()->isVisible();
        handedItem = f.cItemID + QLatin1Char('/') + f.cItemClass;
        EXPECT_EQ(f.txtNum->text(), QStringLiteral("0000"));
        f.cmdAdd->click();
        ASSERT_TRUE(typeCell(f.grdItem, 0, frmFZXLR::ColCode, QStringLiteral("A-01")));
        ASSERT_TRUE(typeCell(f.grdItem, 0, frmFZXLR::ColName, QStringLiteral("办公楼主体")));
        ASSERT_TRUE(typeCell(f.grdItem, 0, frmFZXLR::ColBuildCost, QStringLiteral("50000")));
        f.cmdAdd->click();
        ASSERT_TRUE(typeCell(f.grdItem, 1, frmFZXLR::ColEqName, QStringLiteral("电梯")));
        ASSERT_TRUE(typeCell(f.grdItem, 1, frmFZXLR::ColNumber, QStringLiteral("2")));
        ASSERT_TRUE(typeCell(f.grdItem, 1, frmFZXLR::ColSingle, QStringLiteral("12000")));
        ASSERT_TRUE(typeCell(f.grdItem, 1, frmFZXLR::ColInstall, QStringLiteral("800")));
        ASSERT_TRUE(typeCell(f.grdItem, 1, frmFZXLR::ColEquipment, QStringLiteral("24000")));
        ASSERT_TRUE(typeCell(f.grdItem, 1, frmFZXLR::ColInstallFlag, QStringLiteral("是")));
        EXPECT_EQ(f.txtSum->text(), QStringLiteral("74,800.00"));
        f.cmdOK->click();
    };
    auto aux = auxDialog(QStringLiteral("1604"));
    bill_.setCurLine(1);
    ASSERT_TRUE(aux->cmdDetail->isVisibleTo(aux.get()));
    aux->txtFZX[4]->setText(QStringLiteral("办公楼工程"));
    aux->show();
    aux->cmdDetail->click();
    // The items were confirmed as by OK: the dialog closed before the project-asset items came up.
    EXPECT_FALSE(auxOpen);
    EXPECT_FALSE(aux->isVisible());
    EXPECT_EQ(aux->result(), int(QDialog::Accepted));
    EXPECT_FALSE(pzc().dlgCancel);
    EXPECT_EQ(handedItem, QStringLiteral("001/01"));
    EXPECT_EQ(aux->FlagDispZL, 0);

    // The voucher is saved with its rows, and loading it brings them back.
    NewVoucherHead(QStringLiteral("记"), QDate(2026, 3, 15));
    PzLine a = line(1, QStringLiteral("1604"), QStringLiteral("74800"), QStringLiteral("0"));
    a.citem_class = QStringLiteral("01");
    a.citem_id = QStringLiteral("001");
    storeLine(a);
    storeLine(line(2, QStringLiteral("1002"), QStringLiteral("0"), QStringLiteral("74800")));
    pzc().state = StateNew;
    ASSERT_TRUE(SaveVoucher()) << messages().join(QLatin1Char('|')).toStdString();
    DbRecordset rs = conn->OpenRecordset(QStringLiteral("SELECT inid, cDetailCode, cName, iNumber, curSingle, curEquipment, bIfInstall, cItem_id "
                                                        "FROM GL_XmZcDetail ORDER BY iid"));
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs.str(QStringLiteral("cDetailCode")), QStringLiteral("A-01"));
    EXPECT_EQ(rs.str(QStringLiteral("cItem_id")), QStringLiteral("001"));
    EXPECT_FALSE(rs.flag(QStringLiteral("bIfInstall")));
    rs.MoveNext();
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs.str(QStringLiteral("cName")), QStringLiteral("电梯"));
    EXPECT_EQ(rs.dbl(QStringLiteral("iNumber")), 2);
    EXPECT_EQ(rs.money(QStringLiteral("curSingle")), M("12000")); // the unit price travels with the row
    EXPECT_TRUE(rs.flag(QStringLiteral("bIfInstall")));

    conn->Execute(QStringLiteral("DELETE FROM %1").arg(pzc().tmpXmZc));
    ASSERT_TRUE(LoadVoucher());
    frmFZXLR again;
    again.inid = 1;
    again.dBill_date = QDate(2026, 3, 15);
    ASSERT_TRUE(again.load());
    ASSERT_EQ(again.grdItem->rowCount(), 2);
    EXPECT_EQ(again.grdItem->text(1, frmFZXLR::ColSingle), QStringLiteral("12000.00"));
    EXPECT_EQ(again.grdItem->text(1, frmFZXLR::ColInstallFlag), QStringLiteral("是"));
    EXPECT_EQ(again.grdItem->text(0, frmFZXLR::ColNo), QStringLiteral("1"));
    EXPECT_EQ(again.txtSum->text(), QStringLiteral("74,800.00"));
}

TEST_F(PzLinesTest, ProjectAssetHeaderBorderSetsTheColumnWidth)
{
    call();
    frmFZXLR f;
    f.inid = 3;
    f.dBill_date = QDate(2026, 3, 15);
    ASSERT_TRUE(f.load());
    f.show();
    QWidget* vp = f.Header1->viewport();
    const int col = frmFZXLR::ColName;
    const int before = f.grdItem->columnWidth(col);
    const QPointF border(f.Header1->columnViewportPosition(col) + f.Header1->columnWidth(col), 30);
    auto send = [&](QEvent::Type t, QPointF at, Qt::MouseButtons held) {
        QMouseEvent ev(t, at, vp->mapToGlobal(at), t == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(vp, &ev);
    };
    send(QEvent::MouseButtonPress, border, Qt::LeftButton);
    send(QEvent::MouseMove, border + QPointF(40, 0), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, border + QPointF(40, 0), Qt::NoButton);
    EXPECT_EQ(f.grdItem->columnWidth(col), before + 40);
    EXPECT_EQ(f.Header1->columnWidth(col), before + 40);
    // A press inside a caption moves nothing.
    send(QEvent::MouseButtonPress, border - QPointF(20, 0), Qt::LeftButton);
    send(QEvent::MouseMove, border + QPointF(20, 0), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, border + QPointF(20, 0), Qt::NoButton);
    EXPECT_EQ(f.grdItem->columnWidth(col), before + 40);
}

TEST_F(PzLinesTest, ProjectAssetSaveRules)
{
    call();
    auto rows = [&] { return conn->scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE inid = 3").arg(pzc().tmpXmZc)).toInt(); };
    auto open = [&] {
        auto f = std::make_unique<frmFZXLR>();
        f->inid = 3;
        f->dBill_date = QDate(2026, 3, 15);
        EXPECT_TRUE(f->load());
        return f;
    };
    // A row with only its number is empty and stops the save.
    auto f = open();
    f->cmdAdd->click();
    ui::clearShownMessages();
    EXPECT_FALSE(f->cmdOK_Click());
    EXPECT_EQ(lastMessage(), QStringLiteral("第1行不能为空！"));
    EXPECT_EQ(rows(), 0);
    // Empty numbers are written as 0, texts as empty texts; only "是" installs.
    ASSERT_TRUE(typeCell(f->grdItem, 0, frmFZXLR::ColNote, QStringLiteral("备用")));
    ASSERT_TRUE(typeCell(f->grdItem, 0, frmFZXLR::ColInstallFlag, QStringLiteral("否")));
    EXPECT_TRUE(f->cmdOK_Click());
    DbRecordset rs = conn->OpenRecordset(QStringLiteral("SELECT curBuildCost, cStructure, bIfInstall FROM %1 WHERE inid = 3").arg(pzc().tmpXmZc));
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs.money(QStringLiteral("curBuildCost")), Money());
    EXPECT_FALSE(rs.value(QStringLiteral("cStructure")).isNull());
    EXPECT_FALSE(rs.flag(QStringLiteral("bIfInstall")));
    // Confirming without a change writes nothing; deleting every row removes the line's rows.
    auto g = open();
    EXPECT_TRUE(g->cmdOK_Click());
    EXPECT_EQ(rows(), 1);
    auto h = open();
    h->grdItem->setCurrentCell(0, 1);
    h->cmdDel->click();
    EXPECT_TRUE(h->cmdOK_Click());
    EXPECT_EQ(rows(), 0);
    // A number cell refuses text.
    auto k = open();
    k->cmdAdd->click();
    EXPECT_FALSE(typeCell(k->grdItem, 0, frmFZXLR::ColNumber, QStringLiteral("两台")));
}

TEST_F(PzLinesTest, ProjectAssetDialogForAPhotograph)
{
    if (qEnvironmentVariableIsEmpty("GL_SHOT")) GTEST_SKIP() << "GL_SHOT not set";
    call();
    frmFZXLR f;
    f.inid = 1;
    f.csign = QStringLiteral("结");
    f.ino_id = 12;
    f.cItemID = QStringLiteral("001");
    f.cItemName = QStringLiteral("办公楼工程");
    f.dBill_date = QDate(2026, 3, 15);
    ASSERT_TRUE(f.load());
    f.show();
    f.cmdAdd->click();
    ASSERT_TRUE(typeCell(f.grdItem, 0, frmFZXLR::ColCode, QStringLiteral("A-01")));
    ASSERT_TRUE(typeCell(f.grdItem, 0, frmFZXLR::ColName, QStringLiteral("办公楼主体")));
    ASSERT_TRUE(typeCell(f.grdItem, 0, frmFZXLR::ColStructure, QStringLiteral("框架")));
    ASSERT_TRUE(typeCell(f.grdItem, 0, frmFZXLR::ColBuildCost, QStringLiteral("50000")));
    f.cmdAdd->click();
    ASSERT_TRUE(typeCell(f.grdItem, 1, frmFZXLR::ColEqName, QStringLiteral("电梯")));
    ASSERT_TRUE(typeCell(f.grdItem, 1, frmFZXLR::ColNumber, QStringLiteral("2")));
    ASSERT_TRUE(typeCell(f.grdItem, 1, frmFZXLR::ColEquipment, QStringLiteral("24000")));
    test::photograph(&f);
}

// ---- auxiliary detail

class AuxDetailTest : public PzLinesTest {
protected:
    // Department 01 of 660201: a posted opening of 100 at the start of March, an unposted line
    // of 50 in February, and March lines of every kind.
    void fixture()
    {
        conn->Execute(QStringLiteral("INSERT INTO GL_accass (ccode, cdept_id, iperiod, cbegind_c, mb) VALUES ('660201', '01', 3, ?, ?)"),
                      {QStringLiteral("借"), M("100").toDb()});
        struct L { int period, no, inid; const char* date; const char* md; const char* mc; QVariant iflag; int ibook; const char* dept; };
        const L lines[] = {
            {2, 1, 1, "2026-02-20", "50", "0", QVariant(), 0, "01"},   // unposted, before the start: opening
            {3, 1, 1, "2026-03-01", "200", "0", QVariant(), 1, "01"},  // first day of the start period: a line
            {3, 2, 1, "2026-03-05", "0", "30", QVariant(2), 0, "01"},  // error-marked: counts
            {3, 3, 1, "2026-03-06", "999", "0", QVariant(1), 0, "01"}, // voided: left out
            {3, 4, 1, "2026-03-07", "77", "0", QVariant(), 0, "02"},   // another department
            {3, 5, 1, "2026-03-20", "5", "0", QVariant(), 0, "01"},    // after the voucher date
        };
        for (const L& l : lines)
            conn->Execute(QStringLiteral("INSERT INTO GL_accvouch (iperiod, csign, isignseq, ino_id, inid, dbill_date, ccode, cdept_id, cdigest, md, mc, "
                                         "iflag, ibook, cbill) VALUES (?, ?, 1, ?, ?, ?, '660201', ?, ?, ?, ?, ?, ?, 'demo')"),
                          {l.period, QStringLiteral("记"), l.no, l.inid, QDate::fromString(QString::fromLatin1(l.date), Qt::ISODate),
                           QString::fromLatin1(l.dept), QStringLiteral("办公费"), Money::parse(QString::fromLatin1(l.md)).toDb(),
                           Money::parse(QString::fromLatin1(l.mc)).toDb(), l.iflag, l.ibook});
    }
    // The detail of department 01 of 660201 up to 15 March, from the start of March, loaded.
    void loadDetail(frmFZMX& f)
    {
        f.KmProp = km(QStringLiteral("660201"));
        f.KmCode = QStringLiteral("660201");
        f.BmCode = QStringLiteral("01");
        f.dBillDate = QDate(2026, 3, 15);
        f.iperiod = 3;
        f.dYCDate = QDate(2026, 3, 1);
        f.load();
    }
    KmPro km(const QString& code)
    {
        KmPro k;
        EXPECT_TRUE(st->sys->GetKmPro(code, k));
        return k;
    }
    static QString brief(const QStringList& r)
    {
        return QStringList{r[FzmxNo], r[FzmxDigest], r[FzmxDebit], r[FzmxCredit], r[FzmxDir], r[FzmxBal]}.join(QLatin1Char('|'));
    }
};

TEST_F(AuxDetailTest, RowsFromTheStartPeriodToTheVoucherDate)
{
    fixture();
    scope = openCall(ModeEntry);
    FzmxKey key{QStringLiteral("660201"), QStringLiteral("01")};
    const QList<QStringList> rows = readAuxDetail(km(QStringLiteral("660201")), key, 3, QDate(2026, 3, 1), QDate(2026, 3, 15));
    QStringList got;
    for (const QStringList& r : rows) got << brief(r);
    EXPECT_EQ(got.join(QLatin1Char('\n')).toStdString(), (QStringList{QStringLiteral("|期初余额|||借|150.00"), QStringLiteral("记-0001|办公费|200.00||借|350.00"),
                                QStringLiteral("记-0002|办公费||30.00|借|320.00"), QStringLiteral("|本月合计|200.00|30.00|借|320.00"),
                                QStringLiteral("|合计|200.00|30.00|借|320.00")}).join(QLatin1Char('\n')).toStdString());
    EXPECT_EQ(rows[1][FzmxDate], QStringLiteral("2026.03.01"));

    // Without opening and lines: the opening row alone, direction 平.
    key.BmCode = QStringLiteral("05");
    const QList<QStringList> none = readAuxDetail(km(QStringLiteral("660201")), key, 3, QDate(2026, 3, 1), QDate(2026, 3, 15));
    ASSERT_EQ(none.size(), 1);
    EXPECT_EQ(brief(none[0]), QStringLiteral("|期初余额|||平|"));
}

TEST_F(AuxDetailTest, WindowOpensFromTheLineAndLoadsItsDetail)
{
    fixture();
    openWindow();
    newVoucherToLines();
    onAux = [&](frmFZXInfor& f) {
        f.txtFZX[2]->setText(QStringLiteral("办公室"));
        f.cmdOK->click();
    };
    typeLine(QStringLiteral("办公费"), QStringLiteral("660201"));
    type(QStringLiteral("100"));
    int shownRows = 0;
    QString fz, rq, exitText;
    setModalRunner([&](QDialog* d) -> int {
        auto* f = qobject_cast<frmFZMX*>(d);
        if (!f) return QDialog::Rejected;
        fz = f->lblFZ->text();
        rq = f->lblRQ->text();
        for (int i = 0; i < 100 && !f->bUnLoad; ++i) QTest::qWait(30);
        shownRows = f->KvGridSp1->rowCount() - 2;
        exitText = f->cmdExit->text();
        f->cmdExit->click();
        return f->result();
    });
    w->action(QStringLiteral("menuFZMX"))->trigger();
    EXPECT_EQ(fz.toStdString(), std::string("部门：办公室")) << messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(fz, QStringLiteral("部门：办公室"));
    // A new voucher of the type is dated its latest voucher, 03-20: that line counts too.
    EXPECT_EQ(rq, QStringLiteral("日期：2026.03.01-2026.03.20"));
    EXPECT_EQ(shownRows, 6);
    EXPECT_EQ(exitText, QStringLiteral("退出"));
}

// ---- keys

// The keys of the auxiliary-item dialog and of the merged line input, one table: each key sent
// to the box or the dialog as the keyboard would, in the state of its row.
TEST_F(PzLinesTest, EachKeyOfTheAuxiliaryDialogsDoesWhatItsPartSays)
{
    setUnit(QStringLiteral("1405"), QStringLiteral("件"));
    int merged = 0, looked = 0;
    onMerge = [&](frmFzFLInput& m) {
        ++merged;
        m.reject();
    };
    suite::setReferHook([&](suite::ReferDialog&) { ++looked; });
    struct Row {
        const char* name;
        const char* account;
        bool lastLine;
        int box; // the box with the focus; -1 the dialog itself
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        std::function<void(frmFZXInfor&, const QString& before)> check;
    };
    const Row rows[] = {
        {"F3 辅助明细 on the new last line", "660201", true, 2, Qt::Key_F3, {},
         [&](frmFZXInfor&, const QString&) { EXPECT_EQ(merged, 1); }},
        {"F3 on a line that is not the last: nothing", "660201", false, 2, Qt::Key_F3, {},
         [&](frmFZXInfor& d, const QString&) {
             EXPECT_EQ(merged, 0);
             EXPECT_TRUE(d.isVisible());
         }},
        {"F2 in the department box: its lookup", "660201", true, 2, Qt::Key_F2, {},
         [&](frmFZXInfor&, const QString&) { EXPECT_EQ(looked, 1); }},
        {"F2 in the quantity box: nothing", "1405", true, 0, Qt::Key_F2, {},
         [&](frmFZXInfor&, const QString&) { EXPECT_EQ(looked, 0); }},
        {"' in a box: dropped", "660201", true, 2, Qt::Key_Apostrophe, {},
         [](frmFZXInfor& d, const QString& before) { EXPECT_EQ(d.txtFZX[2]->text(), before); }},
        {"| in a box: dropped", "660201", true, 2, Qt::Key_Bar, Qt::ShiftModifier,
         [](frmFZXInfor& d, const QString& before) { EXPECT_EQ(d.txtFZX[2]->text(), before); }},
        {"a letter in the quantity box: dropped", "1405", true, 0, Qt::Key_A, {},
         [](frmFZXInfor& d, const QString& before) { EXPECT_EQ(d.txtFZX[0]->text(), before); }},
        {"a digit in the quantity box: taken", "1405", true, 0, Qt::Key_7, {},
         [](frmFZXInfor& d, const QString& before) { EXPECT_EQ(d.txtFZX[0]->text(), before + QStringLiteral("7")); }},
        {"Enter in a box: the focus moves on", "660201", true, 2, Qt::Key_Return, {},
         [](frmFZXInfor& d, const QString&) { EXPECT_NE(QApplication::focusWidget(), d.txtFZX[2]); }},
        {"Esc: 取消", "660201", true, -1, Qt::Key_Escape, {},
         [](frmFZXInfor& d, const QString&) {
             EXPECT_FALSE(d.isVisible());
             EXPECT_TRUE(pzc().dlgCancel);
         }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        merged = looked = 0;
        pzc().dlgCancel = false;
        auto d = auxDialog(QString::fromLatin1(r.account), r.lastLine);
        d->show();
        d->activateWindow();
        QApplication::setActiveWindow(d.get());
        QWidget* target = r.box >= 0 ? static_cast<QWidget*>(d->txtFZX[r.box]) : d.get();
        if (r.box >= 0) {
            ASSERT_TRUE(d->txtFZX[r.box]->isVisible());
            d->txtFZX[r.box]->setFocus();
            d->txtFZX[r.box]->setCursorPosition(d->txtFZX[r.box]->text().size());
        }
        const QString before = r.box >= 0 ? d->txtFZX[r.box]->text() : QString();
        QTest::keyClick(target, r.key, r.mods);
        r.check(*d, before);
    }
    suite::clearReferHook();

    // Typing into the quantity (signed, quantity decimals, 12 integer digits) and the unit price
    // (unsigned, price decimals, 14 integer digits): full-width keys go in as their plain form,
    // a key replaces the selection, a refused key leaves the text.
    struct Typed {
        int box;
        const char* start;
        bool selectAll;
        const char* keys;
        const char* after;
    };
    const Typed typed[] = {
        {0, "", false, "１２．５", "12.5"},
        {0, "", false, "－３", "-3"},
        {0, "5", false, "-", "5"},                  // a sign only in front
        {1, "", false, "-5", "5"},                  // a price has none
        {0, "1.23", false, "4", "1.23"},            // the quantity decimals
        {1, "9.99", true, "7", "7"},                // over the selection
        {0, "1234567890123", false, "4.", "1234567890123."},
        {1, "123456789012345", false, "6", "123456789012345"},
        {1, "12", false, " ", "12"},
        {0, "12", false, "a'|", "12"},
    };
    for (const Typed& t : typed) {
        SCOPED_TRACE(t.keys);
        auto d = auxDialog(QStringLiteral("1405"));
        d->show();
        d->activateWindow();
        QApplication::setActiveWindow(d.get());
        QLineEdit* box = d->txtFZX[t.box];
        box->setFocus();
        box->setText(QString::fromUtf8(t.start));
        if (t.selectAll) box->selectAll();
        else box->setCursorPosition(box->text().size());
        for (const QChar ch : QString::fromUtf8(t.keys)) {
            if (ch.unicode() < 128) {
                QTest::keyClick(box, ch.toLatin1());
                continue;
            }
            // A key of the input method: no key code, only its text.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(box, &press);
            QApplication::sendEvent(box, &release);
        }
        EXPECT_EQ(box->text(), QString::fromUtf8(t.after));
    }

    // F2 in the merged input's customer cell: the chosen customer, and its responsible person
    // in the row's salesperson.
    {
        suite::setReferHook([](suite::ReferDialog& r) {
            for (int i = 0; i < r.rowCount(); ++i)
                if (r.grdRefer->item(i, 0) && r.grdRefer->item(i, 0)->text() == QStringLiteral("002")) r.chooseRow(i);
        });
        auto aux = auxDialog(QStringLiteral("1122"));
        auto m = mergeDialog(*aux);
        LineGrid* g = m->SuperGrid1;
        ASSERT_TRUE(lookUpCell(*m, frmFzFLInput::ColCus)) << lastMessage().toStdString();
        suite::clearReferHook();
        EXPECT_EQ(m->stored(0, frmFzFLInput::ColCus), QStringLiteral("002"));
        EXPECT_EQ(g->text(0, frmFzFLInput::ColName), QStringLiteral("王强"));
        EXPECT_EQ(m->stored(0, frmFzFLInput::ColName), QStringLiteral("王强"));
        EXPECT_EQ(aux->txtFZX[7]->text(), QString()); // the dialog's own box is left alone
    }

    // The merged line input: F6 confirms its rows, Esc leaves it without a row written.
    for (const bool confirm : {true, false}) {
        SCOPED_TRACE(confirm ? "F6 确定" : "Esc");
        auto aux = auxDialog(QStringLiteral("660201"));
        auto m = mergeDialog(*aux);
        ASSERT_TRUE(typeCell(m->SuperGrid1, 0, frmFzFLInput::ColDept, QStringLiteral("办公室")));
        ASSERT_TRUE(typeCell(m->SuperGrid1, 0, frmFzFLInput::ColAmount, QStringLiteral("100")));
        m->activateWindow();
        QApplication::setActiveWindow(m.get());
        ui::clearShownMessages();
        ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbNo); }); // "已经录入数据，你要保存吗？" No
        QTest::keyClick(m.get(), confirm ? Qt::Key_F6 : Qt::Key_Escape);
        EXPECT_FALSE(m->isVisible()) << messages().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(m->result(), confirm ? int(QDialog::Accepted) : int(QDialog::Rejected));
        if (!confirm) { EXPECT_TRUE(messages().contains(QStringLiteral("已经录入数据，你要保存吗？"))); }
    }
}

// F11 in the merged line input works the current row back from the two other figures, by the
// current column; elsewhere, or without all three figures, it does nothing. The row's amount was
// typed off its foreign amount × rate and confirmed at the error question first.
TEST_F(PzLinesTest, F11InTheMergedInputWorksTheCurrentColumnBack)
{
    conn->Execute(QStringLiteral("UPDATE code SET cexch_name = '美元' WHERE ccode = '1122'"));
    conn->Execute(QStringLiteral("UPDATE foreigncurrency SET bcal = 1, iDec = 4, nErr = 0 WHERE cexch_name = '美元'"));
    ui::setMessageScript([](const ui::ShownMessage& m) { return (m.style & 0xF) == ui::vbYesNo ? int(ui::vbYes) : int(ui::vbOK); });
    struct Row {
        const char* name;
        int column;          // the current column when F11 is pressed
        bool rateEmpty;      // the row has no rate
        const char* amount;  // the row's stored figures after the key
        const char* foreign;
        const char* rate;
    };
    const Row rows[] = {
        {"amount column: foreign × rate", frmFzFLInput::ColAmount, false, "7100.00", "1000.00", "7.1000"},
        {"foreign column: amount ÷ rate", frmFzFLInput::ColForeign, false, "7200.00", "1014.08", "7.1000"},
        {"rate column: amount ÷ foreign", frmFzFLInput::ColRate, false, "7200.00", "1000.00", "7.2000"},
        {"another column: nothing", frmFzFLInput::ColCus, false, "7200.00", "1000.00", "7.1000"},
        {"no rate: nothing", frmFzFLInput::ColAmount, true, "7200.00", "1000.00", ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto aux = auxDialog(QStringLiteral("1122"));
        auto m = mergeDialog(*aux);
        LineGrid* g = m->SuperGrid1;
        ASSERT_TRUE(typeCell(g, 0, frmFzFLInput::ColRate, QStringLiteral("7.1")));
        ASSERT_TRUE(typeCell(g, 0, frmFzFLInput::ColForeign, QStringLiteral("1000")));
        ASSERT_TRUE(typeCell(g, 0, frmFzFLInput::ColAmount, QStringLiteral("7200")));
        if (r.rateEmpty) { ASSERT_TRUE(typeCell(g, 0, frmFzFLInput::ColRate, QString())); }
        auto figure = [&](int c) { return m->stored(0, c).isEmpty() ? QString() : QString::number(m->stored(0, c).toDouble(), 'f', c == frmFzFLInput::ColRate ? 4 : 2); };
        ASSERT_EQ(figure(frmFzFLInput::ColAmount), QStringLiteral("7200.00"));
        m->activateWindow();
        QApplication::setActiveWindow(m.get());
        g->setCurrentCell(0, r.column);
        g->setFocus();
        QTest::keyClick(g, Qt::Key_F11);
        EXPECT_EQ(figure(frmFzFLInput::ColAmount), QString::fromLatin1(r.amount));
        EXPECT_EQ(figure(frmFzFLInput::ColForeign), QString::fromLatin1(r.foreign));
        EXPECT_EQ(figure(frmFzFLInput::ColRate), QString::fromLatin1(r.rate));
        EXPECT_TRUE(m->isVisible());
    }
}

// The keys of the project-asset items: Esc leaves without writing, as 取消 does; Enter on a
// focused button presses it.
TEST_F(PzLinesTest, ProjectAssetKeys)
{
    call();
    auto rows = [&] { return conn->scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE inid = 3").arg(pzc().tmpXmZc)).toInt(); };
    struct Row {
        const char* name;
        Qt::Key key;
        const char* focus; // the control with the focus
        bool closes;
        int stored;        // rows of the line after the key
    };
    const Row keys[] = {
        {"Esc in the grid: 取消", Qt::Key_Escape, "grdItem", true, 0},
        {"Esc on 确定: 取消", Qt::Key_Escape, "cmdOK", true, 0},
        {"Enter on 确定", Qt::Key_Return, "cmdOK", true, 1},
        {"Enter on 取消", Qt::Key_Return, "cmdCancel", true, 0},
    };
    for (const Row& k : keys) {
        SCOPED_TRACE(k.name);
        conn->Execute(QStringLiteral("DELETE FROM %1").arg(pzc().tmpXmZc));
        frmFZXLR f;
        f.inid = 3;
        f.dBill_date = QDate(2026, 3, 15);
        ASSERT_TRUE(f.load());
        f.show();
        f.activateWindow();
        QApplication::setActiveWindow(&f);
        f.cmdAdd->click();
        ASSERT_TRUE(typeCell(f.grdItem, 0, frmFZXLR::ColNote, QStringLiteral("备用")));
        auto* w = f.findChild<QWidget*>(QString::fromLatin1(k.focus));
        ASSERT_TRUE(w);
        w->setFocus();
        QTest::keyClick(w, k.key);
        EXPECT_EQ(!f.isVisible(), k.closes);
        EXPECT_EQ(rows(), k.stored);
    }
}

// The one button of the auxiliary detail is its default and its Cancel button: while the detail
// loads, Enter stops the load and the window stays with what it read; Esc stops it and closes
// the window. Once complete, both close it.
TEST_F(AuxDetailTest, EnterAndEscStopTheLoadOrCloseTheWindow)
{
    fixture();
    scope = openCall(ModeEntry);
    struct Row {
        const char* name;
        bool whileLoading;
        Qt::Key key;
        bool closes;
        const char* button; // the button's text after the key, when the window stays
    };
    const Row rows[] = {
        {"Enter while loading: 停止", true, Qt::Key_Return, false, "退出"},
        {"Esc while loading: stops and closes", true, Qt::Key_Escape, true, ""},
        {"Enter when complete: 退出", false, Qt::Key_Return, true, ""},
        {"Esc when complete: 退出", false, Qt::Key_Escape, true, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        frmFZMX f;
        loadDetail(f);
        f.show();
        f.activateWindow();
        QApplication::setActiveWindow(&f);
        QString buttonAtKey;
        auto press = [&] {
            buttonAtKey = f.cmdExit->text();
            QTest::keyClick(&f, r.key);
        };
        if (r.whileLoading) {
            // The load lets the events through after each line read: the key comes at the first.
            QTimer::singleShot(0, &f, press);
            f.ThreadProc();
            EXPECT_EQ(buttonAtKey, QStringLiteral("停止"));
            // Stopped at its first line: the opening row and that line only.
            EXPECT_LT(f.KvGridSp1->rowCount() - 2, 5);
        } else {
            f.ThreadProc();
            ASSERT_TRUE(f.bUnLoad);
            press();
            EXPECT_EQ(buttonAtKey, QStringLiteral("退出"));
        }
        for (int i = 0; i < 50 && f.isVisible() && r.closes; ++i) QTest::qWait(10);
        EXPECT_EQ(!f.isVisible(), r.closes);
        if (!r.closes) { EXPECT_EQ(f.cmdExit->text(), QString::fromUtf8(r.button)); }
    }
}

// Enter on a focused button of the merged line input presses it.
TEST_F(PzLinesTest, EnterPressesTheFocusedButtonOfTheMergedInput)
{
    struct Row {
        const char* button;
        int rowsAfter; // data rows after the key (one to start with)
        bool closes;
    };
    const Row rows[] = {{"cmdAdd", 2, false}, {"cmdDel", 0, false}, {"cmdCancel", 1, true}};
    ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbNo); }); // leaving unsaved rows: not kept
    for (const Row& r : rows) {
        SCOPED_TRACE(r.button);
        auto aux = auxDialog(QStringLiteral("660201"));
        auto m = mergeDialog(*aux);
        ASSERT_EQ(m->SuperGrid1->rowCount(), 1);
        m->activateWindow();
        QApplication::setActiveWindow(m.get());
        auto* b = m->findChild<QPushButton*>(QString::fromLatin1(r.button));
        ASSERT_TRUE(b);
        b->setFocus();
        QTest::keyClick(b, Qt::Key_Return);
        EXPECT_EQ(!m->isVisible(), r.closes);
        if (!r.closes) { EXPECT_EQ(m->SuperGrid1->rowCount(), r.rowsAfter); }
    }
}

// F2 in the rate cell of a currency account: the currency's exchange-rate reference, and the
// chosen rate goes into the cell as if typed, so the amount follows from the foreign amount.
TEST_F(PzLinesTest, F2InTheMergedRateCellTakesARateFromTheReference)
{
    conn->Execute(QStringLiteral("UPDATE code SET cexch_name = '美元' WHERE ccode = '1122'"));
    conn->Execute(QStringLiteral("INSERT INTO exch (cexch_name, itype, iperiod, cdate, nflat) VALUES ('美元', 1, 3, '2026.03.15', 7.25), "
                                 "('欧元', 1, 3, '2026.03.14', 7.9)"));
    QStringList dates;
    suite::setReferHook([&](suite::ReferDialog& r) {
        for (int i = 0; i < r.rowCount(); ++i) dates << r.grdRefer->item(i, 1)->text();
        const int day = dates.indexOf(QStringLiteral("2026.03.15"));
        if (day >= 0) r.chooseRow(day);
    });
    auto aux = auxDialog(QStringLiteral("1122"));
    auto m = mergeDialog(*aux);
    ASSERT_TRUE(typeCell(m->SuperGrid1, 0, frmFzFLInput::ColRate, QString()));
    ASSERT_TRUE(typeCell(m->SuperGrid1, 0, frmFzFLInput::ColForeign, QStringLiteral("100")));
    EXPECT_TRUE(lookUpCell(*m, frmFzFLInput::ColRate)) << lastMessage().toStdString();
    suite::clearReferHook();
    EXPECT_EQ(dates.size(), 13) << dates.join(QLatin1Char(',')).toStdString(); // twelve period rates and the day's, no other currency
    EXPECT_EQ(m->stored(0, frmFzFLInput::ColRate), QStringLiteral("7.2500"));
    EXPECT_EQ(m->SuperGrid1->text(0, frmFzFLInput::ColRate), QStringLiteral("7.2500"));
    EXPECT_EQ(m->stored(0, frmFzFLInput::ColAmount), QStringLiteral("725.00"));
}

// F2 in a user-defined cell of the merged input looks the item's values up as for a text item,
// whatever its type: from its value list, or from the archive field it refers to.
TEST_F(PzLinesTest, F2InAMergedUserDefinedCellOffersItsValuesWhateverItsType)
{
    conn->Execute(QStringLiteral("UPDATE code SET bcDefine1 = 1 WHERE ccode = '1405'"));
    conn->Execute(QStringLiteral("INSERT INTO userdefine (cid, cValue) VALUES ('01', '2026.03.01'), ('01', '42')"));
    struct Row {
        const char* type;
        int archive;        // the item refers to the department archive's codes
        const char* chosen; // the value picked in the list
    };
    const Row rows[] = {{"整型", 0, "42"}, {"数字", 0, "42"}, {"文本", 0, "42"}, {"日期", 0, "2026.03.01"}, {"整型", 1, "03"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.type) + (r.archive ? " archive" : ""));
        conn->Execute(QStringLiteral("DELETE FROM userdef"));
        conn->Execute(QStringLiteral("INSERT INTO userdef (cClass, cItem, cId, cType, ilength, bArchive, cRelArchive, cRelField) "
                                     "VALUES (?, ?, 'define1', ?, 20, ?, ?, ?)"),
                      {QStringLiteral("单据头"), QStringLiteral("自定义项1"), QString::fromUtf8(r.type), r.archive,
                       r.archive ? QVariant(QStringLiteral("department")) : QVariant(), r.archive ? QVariant(QStringLiteral("cDepCode")) : QVariant()});
        QStringList offered;
        suite::setReferHook([&](suite::ReferDialog& d) {
            for (int i = 0; i < d.rowCount(); ++i) offered << d.grdRefer->item(i, 0)->text();
            const int at = offered.indexOf(QString::fromUtf8(r.chosen));
            if (at >= 0) d.chooseRow(at);
        });
        auto aux = auxDialog(QStringLiteral("1405"));
        auto m = mergeDialog(*aux);
        ASSERT_FALSE(m->SuperGrid1->isColumnHidden(frmFzFLInput::ColDefine1));
        EXPECT_TRUE(lookUpCell(*m, frmFzFLInput::ColDefine1)) << lastMessage().toStdString();
        suite::clearReferHook();
        EXPECT_EQ(offered.size(), r.archive ? 5 : 2) << offered.join(QLatin1Char(',')).toStdString();
        EXPECT_EQ(m->SuperGrid1->text(0, frmFzFLInput::ColDefine1), QString::fromUtf8(r.chosen));
        EXPECT_EQ(m->stored(0, frmFzFLInput::ColDefine1), QString::fromUtf8(r.chosen));
    }
}

// A person typed in a merged row is resolved within that row's own department; a row without
// one takes the person's department, whatever the dialog's department box underneath holds.
TEST_F(PzLinesTest, MergedPersonCellGoesByItsRowsDepartment)
{
    auto aux = auxDialog(QStringLiteral("1221"));
    aux->txtFZX[2]->setText(QStringLiteral("办公室"));
    auto m = mergeDialog(*aux);
    ASSERT_TRUE(typeCell(m->SuperGrid1, 0, frmFzFLInput::ColPerson, QStringLiteral("李娜"))) << lastMessage().toStdString();
    EXPECT_EQ(m->stored(0, frmFzFLInput::ColDept), QStringLiteral("02"));
    EXPECT_EQ(m->SuperGrid1->text(0, frmFzFLInput::ColDept), QStringLiteral("财务部"));
    ASSERT_TRUE(typeCell(m->SuperGrid1, 0, frmFzFLInput::ColAmount, QStringLiteral("50")));
    const QList<PzLine> lines = m->buildLines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].cdept_id, QStringLiteral("02"));
    EXPECT_EQ(lines[0].cperson_id, QStringLiteral("002"));
}

// Under auxiliary data rights (bPZFZCtlFZ) the project, customer and supplier lookups of the
// auxiliary dialog and of the merged input offer only what the operator may use, and a typed
// one outside the rights is refused with its message.
TEST_F(PzLinesTest, ProjectCustomerAndSupplierKeepToTheOperatorsRights)
{
    struct Kind {
        const char* obj;     // business object of the rights
        const char* cls;     // project class of the right
        const char* account;
        int box, col;
        const char* refused; // message for a typed one outside the rights
    };
    const Kind kinds[] = {
        {"fitem", "01", "1604", 4, frmFzFLInput::ColItem, "无权使用该项目"},
        {"customer", "", "1122", 5, frmFzFLInput::ColCus, "无权使用该客户"},
        {"vendor", "", "2202", 6, frmFzFLInput::ColVen, "无权使用该供应商"},
    };
    schema::addOperator(db.settings(), {QStringLiteral("001"), QStringLiteral("u2"), QStringLiteral("王二"), false}, QString());
    for (const Kind& k : kinds) {
        conn->Execute(QStringLiteral("UPDATE aa_busobject SET bAuthControl = 1 WHERE cBusObId = ?"), {QString::fromLatin1(k.obj)});
        conn->Execute(QStringLiteral("INSERT INTO aa_holdauth (cBusObId, isUserGroup, cUserId, cACCode, cClassCode, cFuncId) VALUES (?, 0, 'u2', '002', ?, 'RW')"),
                      {QString::fromLatin1(k.obj), *k.cls ? QVariant(QString::fromLatin1(k.cls)) : QVariant()});
    }
    test::Station clerk(db.settings(), QStringLiteral("u2"));
    ASSERT_TRUE(clerk.sys->SetOption(QStringLiteral("GL"), QStringLiteral("bPZFZCtlFZ"), QStringLiteral("True")));
    call();
    pzc().head.cdate_text = QStringLiteral("2026.03.15");
    pzg().sys = clerk.session;
    QStringList offered;
    suite::setReferHook([&](suite::ReferDialog& r) {
        for (int i = 0; i < r.rowCount(); ++i) offered << r.grdRefer->item(i, 0)->text();
        if (offered.size() == 1) r.chooseRow(0);
    });
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.obj);
        const QString refused = QString::fromUtf8(k.refused);
        {
            auto d = auxDialog(QString::fromLatin1(k.account));
            d->show();
            offered.clear();
            d->txtFZX[k.box]->setFocus();
            QTest::keyClick(d->txtFZX[k.box], Qt::Key_F2);
            EXPECT_EQ(offered, QStringList{QStringLiteral("002")}) << "the dialog's lookup";
            d->txtFZX[k.box]->setText(QStringLiteral("001"));
            ui::clearShownMessages();
            d->cmdOK->click();
            EXPECT_EQ(lastMessage(), refused) << "the dialog";
            EXPECT_NE(d->result(), QDialog::Accepted);
        }
        auto aux = auxDialog(QString::fromLatin1(k.account));
        auto m = mergeDialog(*aux);
        offered.clear();
        EXPECT_TRUE(lookUpCell(*m, k.col)) << lastMessage().toStdString();
        EXPECT_EQ(offered, QStringList{QStringLiteral("002")}) << "the merged input's lookup";
        EXPECT_EQ(m->stored(0, k.col), QStringLiteral("002"));
        ui::clearShownMessages();
        EXPECT_FALSE(typeCell(m->SuperGrid1, 0, k.col, QStringLiteral("001")));
        EXPECT_EQ(lastMessage(), refused) << "the merged input";
    }
    suite::clearReferHook();
    pzg().sys = st->session;
}

// A key of project class "97" in a merged row is looked up among the keys of that row's own
// project, whatever project the auxiliary dialog underneath holds; a row without a project
// is told to enter one first.
TEST_F(PzLinesTest, F2InAMergedProjectKeyCellOffersTheKeysOfTheRowsProject)
{
    for (const TableDef& t : schema::itemClassTables(QStringLiteral("97"))) schema::createTable(*conn, t);
    TableDef sub(QStringLiteral("fitemss97sub"));
    sub.identity().text("citemcode", 20).text("citemname", 60).text("cKeyNo", 20);
    schema::createTable(*conn, sub);
    conn->Execute(QStringLiteral("INSERT INTO fitem (citem_class, citem_text, citem_name, crule, bclose) VALUES ('97', ?, ?, '1', 0)"),
                  {QStringLiteral("合同项目"), QStringLiteral("合同项目")});
    for (auto [code, name] : {std::pair{"P01", "一号工程"}, std::pair{"P02", "二号工程"}})
        conn->Execute(QStringLiteral("INSERT INTO fitemss97 (citemcode, citemname, bclose) VALUES (?, ?, 0)"),
                      {QLatin1String(code), QString::fromUtf8(name)});
    for (auto [code, name, key] : {std::tuple{"P01", "一号工程", "HT-A1"}, std::tuple{"P01", "一号工程", "HT-A2"},
                                   std::tuple{"P01", "一号工程", static_cast<const char*>(nullptr)}, std::tuple{"P02", "二号工程", "HT-B1"}})
        conn->Execute(QStringLiteral("INSERT INTO fitemss97sub (citemcode, citemname, cKeyNo) VALUES (?, ?, ?)"),
                      {QLatin1String(code), QString::fromUtf8(name), key ? QVariant(QLatin1String(key)) : QVariant()});
    conn->Execute(QStringLiteral("INSERT INTO fitemstructure (citem_class, cfield_name, ctext, idefine, bPrimaryKey, iorder) "
                                 "VALUES ('97', 'cKeyNo', ?, 1, 1, 5)"), {QStringLiteral("合同号")});
    conn->Execute(QStringLiteral("INSERT INTO userdef (cClass, cItem, cId, cType, ilength) VALUES (?, ?, 'define1', ?, 20)"),
                  {QStringLiteral("单据头"), QStringLiteral("合同号"), QStringLiteral("文本")});
    conn->Execute(QStringLiteral("UPDATE code SET bitem = 1, cass_item = '97', bcDefine1 = 1 WHERE ccode = '1405'"));

    auto aux = auxDialog(QStringLiteral("1405"));
    ASSERT_EQ(aux->ItemKey0, 1);
    aux->txtFZX[4]->setText(QStringLiteral("P01")); // the dialog's own project
    auto m = mergeDialog(*aux);
    ASSERT_FALSE(m->SuperGrid1->isColumnHidden(frmFzFLInput::ColDefine1));
    ASSERT_TRUE(typeCell(m->SuperGrid1, 0, frmFzFLInput::ColItem, QStringLiteral("P01"))) << lastMessage().toStdString();
    ASSERT_TRUE(typeCell(m->SuperGrid1, 0, frmFzFLInput::ColAmount, QStringLiteral("10")));
    m->cmdAdd->click();
    ASSERT_TRUE(typeCell(m->SuperGrid1, 1, frmFzFLInput::ColItem, QStringLiteral("二号工程"))) << lastMessage().toStdString();
    ASSERT_TRUE(typeCell(m->SuperGrid1, 1, frmFzFLInput::ColAmount, QStringLiteral("20")));

    QStringList offered;
    QString choose;
    suite::setReferHook([&](suite::ReferDialog& r) {
        for (int i = 0; i < r.rowCount(); ++i) offered << r.grdRefer->item(i, 0)->text();
        const int at = offered.indexOf(choose);
        if (at >= 0) r.chooseRow(at);
    });
    const struct {
        int row;
        const char* choose;
        QStringList offered;
    } rows[] = {{1, "HT-B1", {QStringLiteral("HT-B1")}}, {0, "HT-A2", {QStringLiteral("HT-A1"), QStringLiteral("HT-A2")}}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        offered.clear();
        choose = QString::fromLatin1(r.choose);
        ui::clearShownMessages();
        EXPECT_TRUE(lookUpCell(*m, frmFzFLInput::ColDefine1, r.row)) << lastMessage().toStdString();
        EXPECT_EQ(offered, r.offered) << offered.join(QLatin1Char(',')).toStdString();
        EXPECT_EQ(m->SuperGrid1->text(r.row, frmFzFLInput::ColDefine1), choose);
        EXPECT_EQ(m->stored(r.row, frmFzFLInput::ColDefine1), choose);
    }
    // A new row without a project: the message, no list, the cell stays empty.
    m->cmdAdd->click();
    ASSERT_EQ(m->SuperGrid1->rowCount(), 3);
    offered.clear();
    ui::clearShownMessages();
    lookUpCell(*m, frmFzFLInput::ColDefine1, 2);
    suite::clearReferHook();
    EXPECT_TRUE(offered.isEmpty()) << offered.join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(lastMessage(), QStringLiteral("请先输入项目,再参照项目关键字 [cKeyNo]"));
    EXPECT_EQ(m->SuperGrid1->text(2, frmFzFLInput::ColDefine1), QString());
    // The picks become the lines' user-defined item.
    const QList<PzLine> lines = m->buildLines();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].cDefine[0].toString(), QStringLiteral("HT-A2"));
    EXPECT_EQ(lines[1].cDefine[0].toString(), QStringLiteral("HT-B1"));
}

// The head texts of the auxiliary detail and of the project-asset items stand whole over their
// columns ("两清标志", "建筑造价", "规格型号", "设备价格"); the asset grid keeps the header's widths.
TEST_F(AuxDetailTest, HeadTextsOfTheDetailAndAssetGridsAreWhole)
{
    fixture();
    scope = openCall(ModeEntry);
    auto cut = [](QTableWidget* head) {
        QStringList out;
        for (int col = 0; col < head->columnCount(); ++col) {
            if (head->isColumnHidden(col)) continue;
            for (int row = 0; row < head->rowCount(); ++row) {
                const QTableWidgetItem* it = head->item(row, col);
                if (!it || head->columnSpan(row, col) != 1 || it->text().isEmpty()) continue;
                if (QFontMetrics(it->font()).horizontalAdvance(it->text()) + 6 > head->columnWidth(col)) out << it->text();
            }
        }
        return out;
    };
    frmFZMX detail;
    loadDetail(detail);
    EXPECT_EQ(cut(detail.KvGridSp1), QStringList());
    frmFZXLR asset;
    asset.inid = 3;
    asset.dBill_date = QDate(2026, 3, 15);
    ASSERT_TRUE(asset.load());
    asset.show();
    EXPECT_EQ(cut(asset.Header1), QStringList());
    for (int c = 0; c < frmFZXLR::Cols; ++c) EXPECT_EQ(asset.grdItem->columnWidth(c), asset.Header1->columnWidth(c)) << c;
}

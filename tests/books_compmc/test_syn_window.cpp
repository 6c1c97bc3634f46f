// The comprehensive ledger's windows driven through their named controls: the query from the
// condition dialog into the display window, the drill to the voucher, print to PDF read back
// (with a screenshot under xvfb when GL_SYN_SHOTS names a folder), the definition dialogs'
// checks and the list window's delete.
#include "ModalOfKey.h"
#include "BookKeys.h"
#include "SynFixture.h"
#include "LookupCell.h"
#include "PdfText.h"
#include "ProgFolder.h"
#include "WindowShot.h"
#include "Typing.h"

#include "books/compmc/CompMcArea.h"
#include "books/compmc/frmSynCond.h"
#include "books/compmc/frmSynDef.h"
#include "books/compmc/frmSynDis.h"
#include "books/compmc/frmSynDl.h"
#include "books/frame/BookDrill.h"
#include "books/frame/BookGrid.h"
#include "books/frame/BookServices.h"
#include "glshared/BookPrint.h"
#include "platform/print/RTPrn.h"
#include "platform/schema/Operators.h"
#include "platform/suite/ReferDialog.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/WaitWindow.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QTest>
#include <QPointer>
#include <QTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolBar>
#include <QPushButton>

using namespace gl;
using namespace gl::books;
using namespace gl::books::compmc;
using namespace gl::test;

namespace {

QStringList synMessages()
{
    QStringList out;
    for (const ui::ShownMessage& m : ui::shownMessages()) out << m.text;
    return out;
}

struct SynWindowEnv : SynEnv {
    std::shared_ptr<SysObject> session;
    SynWindowEnv()
    {
        SaveSynDef(*c, sampleSynDef(), QString());
        // The windows keep a shared session; the fixture's stays the one of the engine tests.
        session = std::shared_ptr<SysObject>(&sys, [](SysObject*) {});
        BookPrintEnv& p = bookPrintEnv();
        p = BookPrintEnv{};
        p.progPath = progFolder();
        p.prnTempBase = tmp.filePath(QStringLiteral("print.db"));
    }
    QTemporaryDir tmp;
    // The ledger of months m1..m2 through the condition dialog.
    frmSynDis* query(int m1, int m2)
    {
        frmSynCond d(session);
        EXPECT_TRUE(d.loadForName(sampleSynDef().name));
        d.cboMonthStart->setCurrentIndex(d.cboMonthStart->findData(m1));
        d.cboMonthEnd->setCurrentIndex(d.cboMonthEnd->findData(m2));
        EXPECT_TRUE(d.runOK());
        return d.window();
    }
};

} // namespace

TEST(SynWindow, QueryShowsTheLedgerAndDrillsToTheVoucher)
{
    SynWindowEnv e;
    std::unique_ptr<frmSynDis> w(e.query(1, 3));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->grid()->Rows(), 12);
    EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("lblheader"))->text(), QStringLiteral("资金往来"));
    EXPECT_EQ(w->lblMonth()->text(), QStringLiteral("月份：2026.01-2026.03"));
    EXPECT_EQ(w->grid()->TextMatrix(5, 3), QStringLiteral("本月合计"));

    VoucherKey got;
    registerDrillTarget(drillVoucher(), [&](const DrillRequest& r) { got = r.voucher; });
    w->grid()->setCurrentRowIndex(5); // a month row has no voucher
    w->rDrillPZ();
    EXPECT_FALSE(got.valid());
    w->grid()->setCurrentRowIndex(8);
    w->rDrillPZ();
    EXPECT_EQ(got.month, 3);
    EXPECT_EQ(got.type, QStringLiteral("记"));
    EXPECT_EQ(got.number, 1);
    EXPECT_TRUE(got.posted);
    registerDrillTarget(drillVoucher(), {});

    // A re-query of the same window with other months recomputes it in place.
    frmSynCond again(e.session);
    again.loadFromWindow(w.get());
    again.cboMonthStart->setCurrentIndex(again.cboMonthStart->findData(3));
    ASSERT_TRUE(again.runOK());
    EXPECT_EQ(again.window(), w.get());
    EXPECT_EQ(w->grid()->TextMatrix(0, 3), QStringLiteral("期初余额"));
}

TEST(SynWindow, PrintToPdfHoldsEveryFigureOnPagesAcross)
{
    SynWindowEnv e;
    std::unique_ptr<frmSynDis> w(e.query(1, 3));
    ASSERT_TRUE(w);
    w->resize(1280, 800);
    shootWindow(w.get(), "syn-ledger.png", "GL_SYN_SHOTS");
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("syn.pdf"));
    ASSERT_EQ(w->printToPdf(pdf), 0);
    const QString text = pdfText(pdf);
    for (const char* want : {"资金往来", "上年结转", "本月合计", "累", "1,710.00", "1,981.00", "2,073.00", "1,681.00", "差额",
                             "现金", "应付", "A1"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(want))) << want;
    EXPECT_FALSE(text.contains(QStringLiteral("…")));
    const QString info = programOutput(QStringLiteral("pdfinfo"), {pdf});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+[2-9]")))) << info.toStdString();

    // Data output: the shown columns with their captions.
    const QStringList caps = w->exportCaptions();
    EXPECT_TRUE(caps.contains(QStringLiteral("资金借方合计")));
    EXPECT_TRUE(caps.contains(QStringLiteral("差额")));
    EXPECT_FALSE(caps.contains(QStringLiteral("资金贷方合计"))) << "a single credit item has no total";
}

TEST(SynWindow, PrintToPdfHoldsTotalsAboveTenMillionWhole)
{
    SynWindowEnv e;
    e.voucher(3, 9, QStringLiteral("880101"), Y(12345678.90), QStringLiteral("880202"));
    ASSERT_TRUE(e.post(3));
    std::unique_ptr<frmSynDis> w(e.query(1, 3));
    ASSERT_TRUE(w);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("big.pdf"));
    ASSERT_EQ(w->printToPdf(pdf), 0);
    const QString text = pdfText(pdf);
    // The line, the group's balance after it, the month's credit total of 往来 and the
    // cumulative debit total of 资金.
    for (const char* want : {"12,345,678.90", "12,347,451.90", "12,345,470.90", "12,345,949.90"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(want))) << want << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("…")));
}

TEST(SynWindow, DefinitionDialogsBuildAndCheckADefinition)
{
    SynWindowEnv e;
    ui::clearShownMessages();
    // The group and calculated-column dialogs are filled by the script instead of a person.
    std::function<bool(QDialog*)> fill;
    frmSynDef::execHook() = [&](QDialog* d) { return fill(d) ? int(QDialog::Accepted) : int(QDialog::Rejected); };
    frmSynDef def(e.session, QString());
    def.txtName->setText(QStringLiteral("收支"));
    fill = [](QDialog* d) {
        auto* g = qobject_cast<frmSynItemDef*>(d);
        g->txtGpName->setText(QStringLiteral("收入"));
        g->cboKm->setCurrentIndex(g->cboKm->findData(QStringLiteral("8802")));
        g->addRow();
        EXPECT_TRUE(g->setRow(0, QStringLiteral("贷"), QStringLiteral("880201"), {}, {}, {}, QStringLiteral("余额"), QStringLiteral("金额")));
        EXPECT_EQ(g->grdItemDef->item(0, 5)->text(), QStringLiteral("科目880201")) << "the name follows the account";
        g->addRow();
        // An account under another first-grade account is refused.
        EXPECT_FALSE(g->setRow(1, QStringLiteral("贷"), QStringLiteral("880101"), {}, {}, {}, QStringLiteral("金额"), QStringLiteral("金额")));
        EXPECT_TRUE(g->setRow(1, QStringLiteral("贷"), QStringLiteral("880201"), {}, {}, {}, QStringLiteral("金额"), QStringLiteral("金额")));
        EXPECT_FALSE(g->confirm()) << "same account twice";
        EXPECT_TRUE(g->setRow(1, QStringLiteral("贷"), QStringLiteral("880202"), {}, {}, QStringLiteral("其他"), QStringLiteral("金额"),
                              QStringLiteral("金额")));
        shootWindow(g, "syn-group.png", "GL_SYN_SHOTS");
        return g->confirm();
    };
    def.groupAdd();
    ASSERT_EQ(def.lstGroup->count(), 1);
    fill = [](QDialog* d) {
        auto* g = qobject_cast<frmSynItemDef*>(d);
        g->txtGpName->setText(QStringLiteral("资金"));
        g->cboKm->setCurrentIndex(g->cboKm->findData(QStringLiteral("880101")));
        g->addRow();
        g->setRow(0, QStringLiteral("借"), QStringLiteral("880101"), {}, {}, {}, QStringLiteral("金额"), QStringLiteral("金额"));
        return g->confirm();
    };
    def.groupAdd();
    fill = [](QDialog* d) {
        auto* c = qobject_cast<frmSynCalc*>(d);
        c->txtCalcName->setText(QStringLiteral("合计"));
        EXPECT_FALSE(c->confirm()) << "one operand is no formula";
        c->cboMark[0]->setCurrentText(QStringLiteral("+"));
        c->markChosen(0);
        c->cboFomular[0]->setCurrentText(QStringLiteral("收入贷合计"));
        c->cboFomular[1]->setCurrentText(QStringLiteral("资金_科目880101"));
        return c->confirm();
    };
    def.calcAdd();
    ASSERT_EQ(def.lstCalc->count(), 1);
    // The group the calculated column uses cannot go.
    def.lstGroup->setCurrentRow(0);
    def.groupDelete();
    EXPECT_EQ(def.lstGroup->count(), 2);
    shootWindow(&def, "syn-definition.png", "GL_SYN_SHOTS");
    ASSERT_TRUE(def.confirm());
    SynDef stored;
    ASSERT_TRUE(LoadSynDef(*e.c, QStringLiteral("收支"), stored));
    ASSERT_EQ(stored.groups.size(), 2);
    EXPECT_EQ(stored.items.size(), 3);
    // Every column outputs its amount only, as chosen.
    for (const SynItem& it : stored.items) EXPECT_EQ(it.is_f, 0) << it.cCodes.toStdString();
    ASSERT_EQ(stored.calcItems.size(), 2);
    EXPECT_EQ(stored.calcItems[0].cDef_name, QStringLiteral("+"));
    EXPECT_EQ(stored.calcItems[1].cDef_name, QString());
    EXPECT_EQ(stored.calcItems[1].cCodes, QStringLiteral("2"));

    // A second definition of the same name is refused.
    frmSynDef twin(e.session, QString());
    twin.txtName->setText(QStringLiteral(" 收支 "));
    EXPECT_FALSE(twin.confirm());
    const QStringList shown = synMessages();
    for (const char* m : {"栏目科目必须是核算科目的下级或同级科目！", "科目+辅助项+自定义项不能重复！", "至少要有一个计算公式！",
                          "栏目组已在计算栏中使用，不能删除！", "多栏账名称重复！"})
        EXPECT_TRUE(shown.contains(QString::fromUtf8(m))) << m;
    frmSynDef::execHook() = [](QDialog* d) { return d->exec(); };
}

// A definition without a column group is refused with the focus on the group's 增加.
TEST(SynWindow, DefinitionWithoutAGroupIsRefusedAtItsAddButton)
{
    SynWindowEnv e;
    frmSynDef def(e.session, QString());
    def.show();
    QApplication::setActiveWindow(&def);
    def.txtName->setText(QStringLiteral("空的"));
    def.txtName->setFocus();
    ui::clearShownMessages();
    EXPECT_FALSE(def.confirm());
    EXPECT_EQ(synMessages(), QStringList{QStringLiteral("您至少定义一个栏目组！")});
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("cmdGroup0"));
    EXPECT_FALSE(SynDefExists(*e.c, QStringLiteral("空的")));
}

// The condition dialog's lookup is a picture button; without an auxiliary kind it refuses.
TEST(SynWindow, ConditionLookupIsAPictureButtonAndNeedsAKind)
{
    SynWindowEnv e;
    frmSynCond d(e.session);
    EXPECT_TRUE(d.cmdCond->text().isEmpty());
    EXPECT_FALSE(d.cmdCond->icon().isNull());
    d.cboAssType->setCurrentIndex(0);
    ui::clearShownMessages();
    d.cmdCond->click();
    EXPECT_EQ(synMessages(), QStringList{QStringLiteral("没有选择辅助查询类别，不能参照！")});
}

TEST(SynWindow, GroupGridLookupsFillTheAccountCell)
{
    SynWindowEnv e;
    SynDef def = sampleSynDef();
    frmSynItemDef g(e.session, def, -1, QString(), QString());
    g.txtGpName->setText(QStringLiteral("往来"));
    g.cboKm->setCurrentIndex(g.cboKm->findData(QStringLiteral("8802")));
    g.addRow();
    // F2 in the account cell: the pick list starts with the typed text; the choice is checked
    // as a typed code and names the column.
    QString filter;
    suite::setReferHook([&](suite::ReferDialog& d) {
        filter = d.txtFilter->text();
        for (int r = 0; r < d.rowCount(); ++r)
            if (d.grdRefer->item(r, 0)->text() == QStringLiteral("880202")) d.chooseRow(r);
    });
    QLineEdit* box = lookupCellEditor(g.grdItemDef, 0, 2);
    ASSERT_TRUE(box);
    box->setText(QStringLiteral("8802"));
    pressF2(box);
    EXPECT_EQ(filter, QStringLiteral("8802"));
    EXPECT_EQ(g.grdItemDef->item(0, 2)->text(), QStringLiteral("880202"));
    EXPECT_EQ(g.grdItemDef->item(0, 5)->text(), QStringLiteral("科目880202"));
    // Nothing chosen: the cell keeps its account.
    suite::setReferHook([](suite::ReferDialog&) {});
    box = lookupCellEditor(g.grdItemDef, 0, 2);
    ASSERT_TRUE(box);
    box->findChild<QAction*>(QStringLiteral("actRef"))->trigger();
    EXPECT_EQ(g.grdItemDef->item(0, 2)->text(), QStringLiteral("880202"));
    suite::clearReferHook();
}

TEST(SynWindow, UserDefinedValueLookupServesTextItemsOnly)
{
    SynWindowEnv e;
    // Item 1 is text with a value list; item 2 is a date, item 3 is not defined.
    const QString item = QStringLiteral("INSERT INTO userdef (cClass, cItem, cId, cType, ilength) VALUES ('单据头', ?, ?, ?, 20)");
    e.c->Execute(item, {QStringLiteral("自定义项1"), QStringLiteral("define1"), QStringLiteral("文本")});
    e.c->Execute(item, {QStringLiteral("自定义项2"), QStringLiteral("define2"), QStringLiteral("日期")});
    for (const char* id : {"define1", "define2"})
        e.c->Execute(QStringLiteral("INSERT INTO userdefine (cid, cValue) VALUES (?, 'A001')"), {QString::fromLatin1(id)});
    SynDef def = sampleSynDef();
    frmSynItemDef g(e.session, def, -1, QString(), QString());
    g.txtGpName->setText(QStringLiteral("自定义"));
    g.cboKm->setCurrentIndex(g.cboKm->findData(QStringLiteral("8802")));
    int asked = 0;
    suite::setReferHook([&](suite::ReferDialog& d) {
        ++asked;
        for (int r = 0; r < d.rowCount(); ++r)
            if (d.grdRefer->item(r, 0)->text() == QStringLiteral("A001")) d.chooseRow(r);
    });
    const struct {
        int comboIndex; // items 1, 2, 3 of the group's list
        bool lookup;
    } cases[] = {{1, true}, {2, false}, {3, false}};
    for (const auto& c : cases) {
        g.cboGpDef->setCurrentIndex(c.comboIndex);
        g.addRow();
        const int row = g.grdItemDef->rowCount() - 1;
        asked = 0;
        QLineEdit* box = lookupCellEditor(g.grdItemDef, row, 4);
        ASSERT_TRUE(box) << c.comboIndex;
        box->findChild<QAction*>(QStringLiteral("actRef"))->trigger();
        EXPECT_EQ(asked, c.lookup ? 1 : 0) << c.comboIndex;
        const QTableWidgetItem* cell = g.grdItemDef->item(row, 4);
        EXPECT_EQ(cell ? cell->text() : QString(), c.lookup ? QStringLiteral("A001") : QString()) << c.comboIndex;
    }
    suite::clearReferHook();
}

TEST(SynWindow, TypingTheNameOfAGroupTheCalculatedColumnsUseIsRefusedAtOnce)
{
    SynWindowEnv e;
    SynDef def = sampleSynDef();
    ui::clearShownMessages();
    frmSynItemDef g(e.session, def, 1, QString(), QString()); // 往来: 差额 uses 往来_应付
    ASSERT_EQ(g.txtGpName->text(), QStringLiteral("往来"));
    g.txtGpName->end(false);
    typeText(g.txtGpName, QStringLiteral("X"));
    EXPECT_EQ(synMessages().value(0), QStringLiteral("栏目组已在计算栏中使用，不能修改栏目组名称！"));
    EXPECT_EQ(g.txtGpName->text(), QStringLiteral("往来"));
    // A trailing blank is the same name.
    ui::clearShownMessages();
    typeText(g.txtGpName, QStringLiteral(" "));
    EXPECT_TRUE(synMessages().isEmpty());
    // A group no calculated column uses takes any name.
    def.calcs.clear();
    def.calcItems.clear();
    frmSynItemDef free(e.session, def, 1, QString(), QString());
    free.txtGpName->end(false);
    typeText(free.txtGpName, QStringLiteral("X"));
    EXPECT_EQ(free.txtGpName->text(), QStringLiteral("往来X"));
    EXPECT_TRUE(synMessages().isEmpty());
}

// An item a calculated column reads cannot be edited: the edit closes at once with the reason;
// another item of the group edits.
TEST(SynWindow, EditingAnItemTheCalculatedColumnsUseIsRefused)
{
    SynWindowEnv e;
    SynDef def = sampleSynDef();
    frmSynItemDef g(e.session, def, 1, QString(), QString()); // 往来: 差额 uses 往来_应付
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    int used = -1, free = -1;
    for (int r = 0; r < g.grdItemDef->rowCount(); ++r) {
        const QTableWidgetItem* name = g.grdItemDef->item(r, 5);
        if (!name) continue;
        if (name->text() == QStringLiteral("应付")) used = r;
        else if (free < 0) free = r;
    }
    ASSERT_GE(used, 0);
    ASSERT_GE(free, 0);
    // A cell editor has the focus inside the grid.
    auto editing = [&g] {
        QWidget* f = QApplication::focusWidget();
        return f && f != g.grdItemDef && g.grdItemDef->isAncestorOf(f);
    };
    for (int col : {2, 5}) {
        SCOPED_TRACE(col);
        ui::clearShownMessages();
        g.grdItemDef->setFocus();
        g.grdItemDef->setCurrentCell(used, col);
        QTest::keyClick(g.grdItemDef, Qt::Key_F2);
        EXPECT_EQ(synMessages(), QStringList{QStringLiteral("此栏目已经在计算栏中使用,不能修改！")});
        EXPECT_FALSE(editing());
    }
    ui::clearShownMessages();
    g.grdItemDef->setCurrentCell(free, 5);
    QTest::keyClick(g.grdItemDef, Qt::Key_F2);
    EXPECT_TRUE(synMessages().isEmpty());
    EXPECT_TRUE(editing());
}

// The keys of the list and of the ledger window, pressed where the user works (the grid): F3
// (and Enter in the list) opens the query of the definition and Ctrl+P prints, in the ledger only
// while their buttons are on; F7 the accounting calendar, F9 the calculator; F8 does nothing; F1
// asks the window's help.
TEST(SynWindow, KeysOfTheListAndOfTheLedgerWindow)
{
    SynWindowEnv e;
    std::unique_ptr<frmSynDis> w(e.query(1, 3));
    ASSERT_TRUE(w);
    w->show();
    auto* list = new frmSynDl(e.session);
    ASSERT_EQ(list->msGrid->rowCount(), 1);
    expectKeyEffects({
        {list, list->msGrid, nullptr, Qt::Key_F3, {}, "frmSynCond"},
        {list, list->msGrid, nullptr, Qt::Key_Return, {}, "frmSynCond"},
        {list, list->msGrid, nullptr, Qt::Key_P, Qt::ControlModifier, "print"},
        {list, list->msGrid, nullptr, Qt::Key_F7, {}, "frmKJYL"},
        {list, list->msGrid, nullptr, Qt::Key_F9, {}, "CalculatorPopup"},
        {w.get(), w->grid(), nullptr, Qt::Key_F3, {}, "frmSynCond"},
        {w.get(), w->grid(), "tbSearch", Qt::Key_F3, {}, ""},
        {w.get(), w->grid(), nullptr, Qt::Key_P, Qt::ControlModifier, "print"},
        {w.get(), w->grid(), "tbPrint", Qt::Key_P, Qt::ControlModifier, ""},
        {w.get(), w->grid(), nullptr, Qt::Key_F7, {}, "frmKJYL"},
        {w.get(), w->grid(), nullptr, Qt::Key_F9, {}, "CalculatorPopup"},
        {w.get(), w->grid(), nullptr, Qt::Key_F8, {}, ""},
    });
    EXPECT_EQ(helpTopicsOfF1(list->msGrid).size(), 1);
    EXPECT_EQ(helpTopicsOfF1(w->grid()).size(), 1);
    delete list;
}

// The ledger closed while its re-query refills it (Esc, or its close box): the fill stops and the
// window closes and stays closed; nothing is left to use it.
TEST(SynWindow, ClosedWhileItRefillsStaysClosed)
{
    SynWindowEnv e;
    const struct {
        const char* how;
        std::function<void(BookWindow*)> close;
    } closes[] = {
        {"Esc", [](BookWindow* w) { QTest::keyClick(w->grid(), Qt::Key_Escape); }},
        {"close box", [](BookWindow* w) { w->close(); }},
    };
    for (const auto& how : closes) {
        SCOPED_TRACE(how.how);
        QPointer<frmSynDis> w = e.query(1, 3);
        ASSERT_TRUE(w);
        w->show();
        expectClosedDuringRefill(
            w.data(), "cmdOK",
            [&w](std::function<void()> press) {
                const auto batch = w->synSource()->onBatch;
                w->synSource()->onBatch = [batch, press](const QVector<BookRow>& rows) {
                    if (batch) batch(rows);
                    press();
                };
            },
            how.close);
        delete w.data();
    }
}

TEST(SynWindow, ListRefusesToDeleteTheDefinitionBeingShown)
{
    SynWindowEnv e;
    SynDef other = sampleSynDef();
    other.name = QStringLiteral("另一个");
    SaveSynDef(*e.c, other, QString());
    std::unique_ptr<frmSynDis> w(e.query(1, 1));
    auto* list = new frmSynDl(e.session);
    ASSERT_EQ(list->msGrid->rowCount(), 2);
    auto select = [&](const QString& name) {
        for (int r = 0; r < list->msGrid->rowCount(); ++r)
            if (list->msGrid->item(r, 1)->text() == name) list->msGrid->selectRow(r);
        ASSERT_EQ(list->currentName(), name);
    };
    select(QStringLiteral("资金往来"));
    ui::clearShownMessages();
    EXPECT_FALSE(list->DeleteSynDef());
    EXPECT_EQ(synMessages(), QStringList{QStringLiteral("此科目正在查询，不能删除！")});
    ASSERT_EQ(ui::shownMessages().size(), 1);
    EXPECT_EQ(ui::shownMessages().first().style & 0x70, ui::vbInformation) << "the refusal box carries its icon";
    EXPECT_EQ(ui::shownMessages().first().title, QStringLiteral("提示信息"));
    select(QStringLiteral("另一个"));
    ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbYes); });
    EXPECT_TRUE(list->DeleteSynDef());
    EXPECT_EQ(list->msGrid->rowCount(), 1);
    EXPECT_FALSE(SynDefExists(*e.c, QStringLiteral("另一个")));
    // The list's output: its two columns with their captions.
    const QString out = e.tmp.filePath(QStringLiteral("list.csv"));
    list->RTPrn1->strrtpExportFile = out;
    ASSERT_EQ(list->PrintSynDlList(3), 0);
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString csv = QString::fromUtf8(f.readAll());
    // The captions are the list's own headings, the remark's with its blanks.
    EXPECT_TRUE(csv.contains(QStringLiteral("综合多栏账名称,备        注\r\n"))) << csv.toStdString();
    EXPECT_TRUE(csv.contains(QStringLiteral("资金往来")));
    EXPECT_TRUE(csv.contains(QStringLiteral("测试")));
    delete list;
}

// While a query window is open the user's close of the list (close box, Esc, 退出) only hides
// it; with none open it closes.
TEST(SynWindow, ListHidesBehindAnOpenQueryWindowAndClosesWithoutOne)
{
    SynWindowEnv e;
    std::unique_ptr<frmSynDis> w(e.query(1, 1));
    ASSERT_TRUE(w);
    QPointer<frmSynDl> list = new frmSynDl(e.session);
    auto flush = [] {
        for (int i = 0; i < 3; ++i) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    const std::function<void()> closers[] = {
        [&] { list->close(); },
        [&] { QTest::keyClick(list.data(), Qt::Key_Escape); },
        [&] { list->dispatch(QStringLiteral("Exit")); },
    };
    for (const auto& close : closers) {
        list->show();
        ASSERT_TRUE(list->isVisible());
        close();
        flush();
        ASSERT_FALSE(list.isNull());
        EXPECT_FALSE(list->isVisible());
    }
    w.reset();
    list->show();
    QTest::keyClick(list.data(), Qt::Key_Escape);
    flush();
    EXPECT_TRUE(list.isNull());
    delete list.data();
}

TEST(SynWindow, MenuEntryIsRegistered)
{
    QStringList ids;
    RegisterCompMcArea([&ids](const QString& id, std::function<void(const QString&)> fn) {
        if (fn) ids << id;
    });
    EXPECT_EQ(ids, QStringList{QStringLiteral("GL031501")});
}

// The menu entry opens the list behind its wait text, and the wait is over once the list stands.
TEST(SynWindow, MenuEntryOpensTheListBehindItsWaitText)
{
    SynWindowEnv e;
    bookServices() = BookServices{};
    bookServices().session = [&e] { return e.session; };
    ui::ShowWait(QStringLiteral("-"));
    ui::HideWait();
    ShowSynDlList();
    frmSynDl* list = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* l = qobject_cast<frmSynDl*>(w); l && l->isVisible()) list = l;
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(ui::waitWindow()->lblMsg->text(), QStringLiteral("正在调入[综合多栏账],请稍候..."));
    EXPECT_FALSE(ui::isWaitShown());
    delete list;
    bookServices() = BookServices{};
}

// An operator with a right on customer 001 only: the ledger reads no line of customer 002.
TEST(SynWindow, CustomerRightsBoundTheLedger)
{
    SynWindowEnv e;
    e.c->Execute(QStringLiteral("UPDATE GL_accvouch SET ccus_id = '001' WHERE iperiod = 1 AND ino_id = 1 AND ccode = '880101'"));
    e.c->Execute(QStringLiteral("UPDATE GL_accvouch SET ccus_id = '002' WHERE iperiod = 3 AND ino_id = 1 AND ccode = '880101'"));
    ASSERT_TRUE(e.sys.SetOption(QStringLiteral("GL"), QStringLiteral("bPZFZCtlFZ"), QStringLiteral("True")));
    e.c->Execute(QStringLiteral("UPDATE aa_busobject SET bAuthControl = 1 WHERE cBusObId = 'customer'"));
    schema::addOperator(e.db.settings(), {QStringLiteral("001"), QStringLiteral("u2"), QStringLiteral("王二"), false}, QString());
    e.c->Execute(QStringLiteral("INSERT INTO aa_holdauth (cBusObId, isUserGroup, cUserId, cACCode, cFuncId) VALUES ('customer', 0, 'u2', '001', 'R')"));
    LoginObject lo(e.db.settings());
    QString sysId = QStringLiteral("GL");
    ASSERT_TRUE(lo.Login(sysId, QStringLiteral("001"), QStringLiteral("2026"), QStringLiteral("u2"), QString(), QStringLiteral("2026-04-15"),
                         QStringLiteral("local")))
        << lo.ErrDescription().toStdString();
    SysObject clerk;
    clerk.Init(lo);
    SynDef d;
    d.name = QStringLiteral("客户");
    d.groups << SynGroup{1, QStringLiteral("现金"), QStringLiteral("8801"), QString(), false};
    d.items << synItem(1, "880101", "借", true) << synItem(1, "8801", "贷", false);
    d = e.stored(d);
    SynCond q;
    q.startMon = 1;
    q.endMon = 3;
    auto pz = [](const QVector<BookRow>& rows) {
        QStringList out;
        for (const BookRow& r : rows)
            if (r.kind == BookRowKind::Line) out << QString::number(r.key.value("iperiod").toInt()) + r.cell(synPzId);
        return out;
    };
    EXPECT_EQ(pz(SynRows(e.sys, d, q)), (QStringList{"1记-0001", "3记-0001"}));
    EXPECT_EQ(pz(SynRows(clerk, d, q)), (QStringList{"1记-0001"}));
    lo.ShutDown();
}

// 预览 shows the list in the preview; a print that cannot start says why instead of doing nothing.
TEST(SynWindow, ListPrintAndPreviewShowTheirResult)
{
    SynWindowEnv e;
    std::unique_ptr<frmSynDl> list(new frmSynDl(e.session));
    auto* bar = list->findChild<QToolBar*>(QStringLiteral("Toolbar1"));
    ASSERT_NE(bar, nullptr);
    auto press = [&](const char* key) {
        QStringList opened;
        QTimer::singleShot(0, [&] {
            if (QWidget* m = QApplication::activeModalWidget()) {
                opened << m->objectName();
                m->close();
            }
        });
        ui::clearShownMessages();
        bar->findChild<QAction*>(QLatin1String(key))->trigger();
        return opened;
    };
    ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbOK); });
    EXPECT_EQ(press("Preview"), QStringList{QStringLiteral("rtpPreview")});
    EXPECT_TRUE(ui::shownMessages().isEmpty());
    // No template where the program looks for it.
    QTemporaryDir empty;
    bookPrintEnv().progPath = empty.path();
    for (const char* key : {"Print", "Preview"}) {
        SCOPED_TRACE(key);
        press(key);
        EXPECT_EQ(synMessages(), QStringList{QStringLiteral("产品安装目录下没有打印模板文件(错误号：-100)")});
    }
    ui::clearMessageScript();
}

TEST(SynWindow, ListToolbarShowsPicturesLikeTheMultiColumnList)
{
    SynWindowEnv e;
    std::unique_ptr<frmSynDl> list(new frmSynDl(e.session));
    auto* bar = list->findChild<QToolBar*>(QStringLiteral("Toolbar1"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    QStringList keys, pictured;
    for (QAction* a : bar->actions()) {
        if (a->isSeparator()) continue;
        keys << a->objectName() + QLatin1Char(':') + a->text();
        if (!a->icon().isNull()) pictured << a->objectName();
    }
    EXPECT_EQ(keys, (QStringList{"Setup:设置", "Print:打印", "Preview:预览", "OutPut:输出", "Add:增加", "Modify:修改", "Delete:删除",
                                 "Query:查询", "Help:帮助", "Exit:退出"}));
    // Every button has its picture, 增加, 修改 and 删除 too.
    EXPECT_EQ(pictured, (QStringList{"Setup", "Print", "Preview", "OutPut", "Add", "Modify", "Delete", "Query", "Help", "Exit"}));
    shootWindow(list.get(), "syn-list.png", "GL_SYN_SHOTS");
    list->hide();
    frmSynCond cond(e.session);
    ASSERT_TRUE(cond.loadForName(sampleSynDef().name));
    shootWindow(&cond, "syn-cond.png", "GL_SYN_SHOTS");
}

// The computation tells what it does beside the stop button: the preparation, the openings,
// then the voucher of each line; the line is empty and hidden once the ledger stands.
TEST(SynWindow, ProgressTextsOfTheComputation)
{
    SynWindowEnv e;
    std::unique_ptr<frmSynDis> w(e.query(1, 3));
    ASSERT_TRUE(w);
    auto* info = w->findChild<QLabel*>(QStringLiteral("lblInfo"));
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->isHidden());
    QStringList seen;
    const auto show = w->synSource()->onInfo;
    w->synSource()->onInfo = [&](const QString& t) {
        seen << t;
        show(t);
    };
    w->reload();
    ASSERT_GE(seen.size(), 4);
    EXPECT_EQ(seen[0], QStringLiteral("正在准备相关数据，请稍候 ..."));
    EXPECT_EQ(seen[1], QStringLiteral("正在处理综合多栏账的期初余额 ..."));
    const QRegularExpression line(QStringLiteral("^正在处理\\( 科目:\\d+ \\)的第 记-\\d+ 号凭证$"));
    EXPECT_TRUE(line.match(seen[2]).hasMatch()) << seen[2].toStdString();
    EXPECT_EQ(seen.last(), QString());
    EXPECT_TRUE(info->isHidden());
}

// The output names the columns of a group by the group and their side or item, the month and
// day columns by the year.
TEST(SynWindow, OutputCaptionsNameTheGroups)
{
    SynWindowEnv e;
    std::unique_ptr<frmSynDis> w(e.query(1, 3));
    ASSERT_TRUE(w);
    const QStringList captions = w->exportCaptions();
    for (const char* c : {"2026年 月", "2026年 日", "凭证号数", "摘要", "资金借方合计", "资金现金", "资金美元外币", "资金美元", "资金方向",
                          "资金余额外币", "资金余额金额", "往来贷方合计", "往来应付", "往来其他", "差额"})
        EXPECT_TRUE(captions.contains(QString::fromUtf8(c))) << c << " in " << captions.join(QLatin1Char('|')).toStdString();
    for (const QString& c : captions) EXPECT_FALSE(c.contains(QLatin1Char(' ')) && !c.startsWith(QStringLiteral("2026年 "))) << c.toStdString();
}

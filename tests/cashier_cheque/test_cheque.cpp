// The cheque register: cheques handed over from voucher lines, reimbursed once only, the
// checks of a row, saves over rows changed meanwhile, the sealed password, and the window
// with its dialogs, its printed list and the overprint of one cheque.
#include "../voucher/VoucherFixture.h"
#include "PdfText.h"
#include "RefusedCell.h"
#include "ProgFolder.h"
#include "StationRace.h"
#include "Typing.h"

#include "cashier/cheque/ChequeDialogs.h"
#include "cashier/cheque/ChequeOverprint.h"
#include "cashier/cheque/ChequeRegister.h"
#include "cashier/cheque/frmZpdjNew.h"
#include "glshared/BookPrint.h"
#include "platform/suite/ReferDialog.h"
#include "voucher/PzCheque.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QTest>
#include <QTimer>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>

using namespace gl;
using namespace gl::cashier;
using namespace gl::test;

namespace {

class ChequeRegisterTest : public VoucherTest {
protected:
    QTemporaryDir tmp;
    std::shared_ptr<SysObject> sys;

    void SetUp() override
    {
        VoucherTest::SetUp();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, tmp.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, tmp.path());
        conn->Execute(QStringLiteral("DELETE FROM RP_cheque"));
        st->sys->SetOption(QStringLiteral("GL"), QStringLiteral("bCheque"), QStringLiteral("True"));
        sys = std::shared_ptr<SysObject>(st->sys.get(), [](SysObject*) {});
        BookPrintEnv& e = bookPrintEnv();
        e = BookPrintEnv{};
        e.progPath = progFolder();
        e.prnTempBase = tmp.filePath(QStringLiteral("print.db"));
    }
    void TearDown() override
    {
        frmZpdjNew::setDialogScript({});
        pz::setChequeRegisterChanged({});
        bookPrintEnv() = BookPrintEnv{};
        VoucherTest::TearDown();
    }


    // The register of 100201 on show and active, as the cashier opens it.
    void showRegister(frmZpdjNew& w)
    {
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        w.LoadData(QStringLiteral("100201"));
        w.show();
        QApplication::setActiveWindow(&w);
    }

    // A saved cheque of the account: issue date, number, planned amount.
    ChequeRow saved(const QString& account, const QString& bill, const QString& no, const QString& money = {},
                    const QString& out = {})
    {
        ChequeRow r;
        r.cells[zcBill] = bill;
        r.cells[zcNo] = no;
        r.cells[zcMoney] = money;
        r.cells[zcOut] = out;
        const QString err = SaveCheque(*sys, account, r, nullptr);
        EXPECT_TRUE(err.isEmpty()) << err.toStdString();
        return r;
    }
};

} // namespace

TEST_F(ChequeRegisterTest, ChequeFromVoucherLineIsReimbursedOnceOnly)
{
    RegisterChequeRegister();
    frmZpdjNew w(sys);
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.LoadData(QStringLiteral("100201"));
    ASSERT_EQ(w.MsGrid1->rowCount(), 0);
    auto scope = openCall();
    pz::NewVoucherHead(QStringLiteral("记"), QDate(2026, 3, 10));
    ASSERT_TRUE(pz::RegisterCheque(chequeLine(QStringLiteral("ZP001"))));
    // The open register shows the cheque the voucher line handed over.
    ASSERT_EQ(w.MsGrid1->rowCount(), 1);
    EXPECT_EQ(w.MsGrid1->item(0, zcNo)->text(), QStringLiteral("ZP001"));

    // The register shows the handed-over cheque, open.
    QVector<ChequeRow> rows = LoadCheques(*sys, QStringLiteral("100201"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].cells[zcNo], QStringLiteral("ZP001"));
    EXPECT_EQ(rows[0].cells[zcBill], QStringLiteral("2026.03.10"));
    EXPECT_EQ(rows[0].cells[zcMoney], QStringLiteral("500.00"));
    EXPECT_FALSE(rows[0].reimbursed());
    EXPECT_EQ(chequeCountText(chequeTotals(rows)), QStringLiteral("支票张数：1(其中：已报0 未报1)"));
    EXPECT_EQ(chequeTotals(rows).openAmount, Money::parse("500"));

    // Reimbursed in the register.
    const ChequeRow asLoaded = rows[0];
    ChequeRow edit = rows[0];
    edit.cells[zcOut] = QStringLiteral("2026.03.12");
    ASSERT_EQ(SaveCheque(*sys, QStringLiteral("100201"), edit, &asLoaded), QString());
    rows = LoadCheques(*sys, QStringLiteral("100201"));
    EXPECT_TRUE(rows[0].reimbursed());
    EXPECT_EQ(chequeCountText(chequeTotals(rows)), QStringLiteral("支票张数：1(其中：已报1 未报0)"));
    EXPECT_TRUE(chequeTotals(rows).openAmount.isZero());

    // A second reimbursement is refused: by the voucher's hand-over, and by a save from a copy
    // of the row read before the first one.
    pz::ChequeBook book;
    bool ok = false;
    book.LoadXml(pz::ChequeHandOverText(chequeLine(QStringLiteral("ZP001")), pz::head().cdate_text), ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(book.State(), int(pz::ChequeBook::Reimbursed));
    book.Reimburse();
    EXPECT_EQ(book.ErrText(), QStringLiteral("支票不存在或已报销"));
    ChequeRow stale = asLoaded;
    stale.cells[zcOut] = QStringLiteral("2026.03.20");
    EXPECT_EQ(SaveCheque(*sys, QStringLiteral("100201"), stale, &asLoaded), QStringLiteral("该支票已被他人修改，请重新调入支票登记簿"));
    EXPECT_EQ(LoadCheques(*sys, QStringLiteral("100201"))[0].cells[zcOut], QStringLiteral("2026.03.12"));

    // A reimbursed cheque takes no change but to its reimbursement date; emptying it reopens it.
    ChequeRow locked = rows[0];
    locked.cells[zcGet] = QStringLiteral("改收款人");
    EXPECT_EQ(SaveCheque(*sys, QStringLiteral("100201"), locked, &rows[0]), QStringLiteral("已报销的支票不能修改"));
    ChequeRow reopen = rows[0];
    reopen.cells[zcOut].clear();
    EXPECT_EQ(SaveCheque(*sys, QStringLiteral("100201"), reopen, &rows[0]), QString());
    EXPECT_FALSE(LoadCheques(*sys, QStringLiteral("100201"))[0].reimbursed());
}

TEST_F(ChequeRegisterTest, CellAndRowChecks)
{
    struct Case { int col; const char* in; const char* message; const char* out; };
    const Case cases[] = {
        {zcBill, "", "领用日期不能为空", ""},
        {zcBill, "2026.02.30", "领用日期非法", "2026.02.30"},
        {zcBill, " 2026-3-5 ", "", "2026.03.05"},
        {zcNo, "  ", "支票号不能为空", ""},
        {zcMoney, "-1", "预计金额必须大于零", "-1"},
        {zcMoney, "0", "", ""},
        {zcMoney, "abc", "预计金额非法：abc", "abc"},
        {zcMoney, "1234567890123456", "预计金额超出范围：1234567890123456", "1234567890123456"},
        {zcMoney, "10000000000000", "预计金额超出范围：10000000000000", "10000000000000"},
        {zcMoney, "9999999999999.99", "", "9,999,999,999,999.99"},
        {zcMoney, "1.005", "预计金额最多两位小数", "1.005"},
        {zcMoney, "1234.5", "", "1,234.50"},
        {zcMoney, "１，２３４．５", "", "1,234.50"},
        {zcFact, "12x", "实际金额非法：12x", "12x"},
        {zcFact, "-0.01", "实际金额必须大于零", "-0.01"},
        {zcCodeEqual, "9999", "科目编码非法", "9999"},
        {zcCodeEqual, "1002", "不能为非末级科目", "1002"},
        {zcCodeEqual, "100201", "", "100201"},
        {zcSetDate, "x", "预计转账日期非法", "x"},
        {zcOut, "2026/13/01", "报销日期非法", "2026/13/01"},
        {zcOut, "", "", ""},
    };
    for (const Case& c : cases) {
        QString text = QString::fromUtf8(c.in);
        EXPECT_EQ(CheckChequeCell(*sys, c.col, text), QString::fromUtf8(c.message)) << c.col << " " << c.in;
        EXPECT_EQ(text, QString::fromUtf8(c.out)) << c.col << " " << c.in;
    }

    // Row order of checks: dates against the issue date (the same day passes), then the number.
    QVector<ChequeRow> rows(2);
    rows[0].cells[zcBill] = QStringLiteral("2026.03.10");
    rows[0].cells[zcNo] = QStringLiteral("A1 ");
    ChequeRow r;
    r.cells[zcBill] = QStringLiteral("2026.03.10");
    r.cells[zcNo] = QStringLiteral("A2");
    r.cells[zcOut] = QStringLiteral("2026.03.09");
    ChequeCheck chk = CheckChequeRow(*sys, r, rows, 1);
    EXPECT_EQ(chk.message, QStringLiteral("报销日期不能在领用日期之前"));
    EXPECT_EQ(chk.col, int(zcOut));
    r.cells[zcOut] = QStringLiteral("2026.03.10");
    r.cells[zcSetDate] = QStringLiteral("2026.03.01");
    EXPECT_EQ(CheckChequeRow(*sys, r, rows, 1).message, QStringLiteral("预计转账日期不能在领用日期之前"));
    r.cells[zcSetDate].clear();
    EXPECT_TRUE(CheckChequeRow(*sys, r, rows, 1).ok());
    r.cells[zcNo] = QStringLiteral("A1");
    EXPECT_EQ(CheckChequeRow(*sys, r, rows, 1).message, QStringLiteral("支票号重复"));

    // In the database: a number taken in the account is refused even when the grid does not
    // show it; the same number on another account is accepted.
    saved(QStringLiteral("100201"), QStringLiteral("2026.03.01"), QStringLiteral("N1"));
    ChequeRow dup;
    dup.cells[zcBill] = QStringLiteral("2026.03.02");
    dup.cells[zcNo] = QStringLiteral("N1");
    EXPECT_EQ(SaveCheque(*sys, QStringLiteral("100201"), dup, nullptr), QStringLiteral("支票号重复"));
    EXPECT_EQ(SaveCheque(*sys, QStringLiteral("100202"), dup, nullptr), QString());
}

TEST_F(ChequeRegisterTest, AmountsNullOrZeroAndPasswordSealedAtRest)
{
    // A new cheque without an amount stores NULL; emptying a saved one stores 0.
    ChequeRow r = saved(QStringLiteral("100201"), QStringLiteral("2026.03.01"), QStringLiteral("P1"), QStringLiteral("88.00"));
    ChequeRow none = saved(QStringLiteral("100201"), QStringLiteral("2026.03.02"), QStringLiteral("P2"));
    EXPECT_TRUE(conn->scalar(QStringLiteral("SELECT mmoney FROM RP_cheque WHERE i_id = ?"), {none.id}).isNull());
    ChequeRow before;
    ASSERT_TRUE(LoadCheque(*sys, r.id, before));
    ChequeRow edit = before;
    edit.cells[zcMoney].clear();
    edit.cells[zcPassword] = QStringLiteral("123456789012");
    ASSERT_EQ(SaveCheque(*sys, QStringLiteral("100201"), edit, &before), QString());
    const QVector<ChequeRow> rows = LoadCheques(*sys, QStringLiteral("100201"));
    EXPECT_EQ(rows[0].cells[zcMoney], QStringLiteral("0.00"));
    EXPECT_EQ(rows[1].cells[zcMoney], QString());

    // The password is kept sealed and comes back in clear; a row stored before sealing reads as is.
    const QString stored = conn->scalar(QStringLiteral("SELECT cpassword FROM RP_cheque WHERE i_id = ?"), {r.id}).toString();
    EXPECT_FALSE(stored.contains(QStringLiteral("123456789012")));
    EXPECT_EQ(rows[0].cells[zcPassword], QStringLiteral("123456789012"));
    conn->Execute(QStringLiteral("UPDATE RP_cheque SET cpassword = 'old' WHERE i_id = ?"), {none.id});
    ChequeRow legacy;
    ASSERT_TRUE(LoadCheque(*sys, none.id, legacy));
    EXPECT_EQ(legacy.cells[zcPassword], QStringLiteral("old"));
}

TEST_F(ChequeRegisterTest, WindowRegistersFiltersFindsBatchDeletesAndPrints)
{
    saved(QStringLiteral("100201"), QStringLiteral("2026.01.05"), QStringLiteral("W1"), QStringLiteral("100"), QStringLiteral("2026.01.06"));
    saved(QStringLiteral("100201"), QStringLiteral("2026.02.05"), QStringLiteral("W2"), QStringLiteral("200"), QStringLiteral("2026.02.06"));
    saved(QStringLiteral("100202"), QStringLiteral("2026.02.05"), QStringLiteral("OTHER"), QStringLiteral("1"));
    frmZpdjNew w(sys);
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.LoadData(QStringLiteral("100201"));
    auto* grid = w.findChild<QTableWidget*>(QStringLiteral("MsGrid1"));
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("Label3"))->text(), QStringLiteral("支票张数：2(其中：已报2 未报0)"));
    EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("Label1"))->text(), QStringLiteral("科目：工行存款(100201)"));
    // A reimbursed row is locked but for its reimbursement date.
    EXPECT_FALSE(grid->item(0, zcNo)->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(grid->item(0, zcOut)->flags() & Qt::ItemIsEditable);

    // 增加: a new row dated on the login date; an empty number is refused, then it is saved.
    w.findChild<QAction*>(QStringLiteral("add"))->trigger();
    ASSERT_EQ(grid->rowCount(), 3);
    EXPECT_EQ(grid->item(2, zcBill)->text(), QStringLiteral("2026.03.15"));
    grid->item(2, zcBill)->setText(QStringLiteral("2026.03.01"));
    w.findChild<QAction*>(QStringLiteral("save"))->trigger();
    EXPECT_EQ(lastMessage(), QStringLiteral("支票号不能为空"));
    grid->item(2, zcNo)->setText(QStringLiteral("W3"));
    grid->item(2, zcMoney)->setText(QStringLiteral("500"));
    grid->item(2, zcGet)->setText(QStringLiteral("某公司"));
    grid->item(2, zcText)->setText(QStringLiteral("货款"));
    grid->item(2, zcPassword)->setText(QStringLiteral("9876"));
    w.findChild<QAction*>(QStringLiteral("save"))->trigger();
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM RP_cheque WHERE ccode = '100201' AND ccheque_id = 'W3'")), 1);
    EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("Label3"))->text(), QStringLiteral("支票张数：3(其中：已报2 未报1)"));
    EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("Label11"))->text(), QStringLiteral("500.00"));

    // 过滤: only the open cheques; 定位 by number among the shown rows.
    int seen = 0;
    frmZpdjNew::setDialogScript([&](QDialog* d) {
        ++seen;
        if (auto* f = qobject_cast<frmZPDJFilter*>(d)) {
            f->Combo1->setCurrentIndex(1);
            f->Command3->click();
        } else if (auto* fd = qobject_cast<frmZPDJFind*>(d)) {
            fd->Text1->setText(QStringLiteral("2026.02.30"));
            fd->Command3->click();
            EXPECT_EQ(lastMessage(), QStringLiteral("日期非法"));
            fd->Text1->clear();
            fd->Text2->setText(QStringLiteral("W3"));
            fd->Command3->click();
        }
        return d->result();
    });
    w.findChild<QAction*>(QStringLiteral("filt"))->trigger();
    EXPECT_TRUE(grid->isRowHidden(0));
    EXPECT_TRUE(grid->isRowHidden(1));
    EXPECT_FALSE(grid->isRowHidden(2));
    w.findChild<QAction*>(QStringLiteral("find"))->trigger();
    EXPECT_EQ(grid->currentRow(), 2);
    EXPECT_EQ(seen, 2);

    // The printed list: head, the shown rows only, never the password.
    const QString pdf = tmp.filePath(QStringLiteral("list.pdf"));
    ASSERT_EQ(w.printListToPdf(pdf), 0);
    const QString list = pdfText(pdf);
    EXPECT_TRUE(list.contains(QStringLiteral("支票使用清单"))) << list.toStdString();
    EXPECT_TRUE(list.contains(QStringLiteral("W3")));
    EXPECT_FALSE(list.contains(QStringLiteral("W1")));
    EXPECT_FALSE(list.contains(QStringLiteral("9876")));

    // The overprint of the current cheque, with the amount in capitals.
    const QString face = tmp.filePath(QStringLiteral("cheque.pdf"));
    ASSERT_EQ(w.fitprintToPdf(face), QString());
    const QString text = pdfText(face);
    EXPECT_TRUE(text.contains(QStringLiteral("伍佰元整"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("2026-03-01")));
    EXPECT_TRUE(text.contains(QStringLiteral("某公司")));
    EXPECT_TRUE(text.contains(QStringLiteral("9876")));

    // 批删: closed by its box nothing goes; confirmed for February only W2 goes, at once.
    frmZpdjNew::setDialogScript([](QDialog* d) {
        d->reject();
        return int(QDialog::Rejected);
    });
    w.findChild<QAction*>(QStringLiteral("del1"))->trigger();
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM RP_cheque WHERE ccode = '100201'")), 3);
    frmZpdjNew::setDialogScript([](QDialog* d) {
        auto* del = qobject_cast<frmZPDJDel1*>(d);
        del->Text1->setText(QStringLiteral("2026-2-1"));
        del->Text2->setText(QStringLiteral("2026.02.28"));
        del->Command3->click();
        return d->result();
    });
    ui::clearShownMessages();
    w.findChild<QAction*>(QStringLiteral("del1"))->trigger();
    EXPECT_TRUE(ui::shownMessages().isEmpty()) << lastMessage().toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM RP_cheque WHERE ccheque_id = 'W2'")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM RP_cheque")), 3);
    EXPECT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("Label3"))->text(), QStringLiteral("支票张数：2(其中：已报1 未报1)"));

    // A reimbursement date typed in the grid: refused before the issue date, then the row is
    // saved, locked but for that cell, and counted as reimbursed.
    const int r = grid->currentRow();
    ASSERT_EQ(grid->item(r, zcNo)->text(), QStringLiteral("W3"));
    grid->item(r, zcOut)->setText(QStringLiteral("2026.02.28"));
    w.findChild<QAction*>(QStringLiteral("save"))->trigger();
    EXPECT_EQ(lastMessage(), QStringLiteral("报销日期不能在领用日期之前"));
    grid->item(r, zcOut)->setText(QStringLiteral("2026-3-1"));
    w.findChild<QAction*>(QStringLiteral("save"))->trigger();
    EXPECT_EQ(grid->item(r, zcOut)->text(), QStringLiteral("2026.03.01"));
    EXPECT_FALSE(grid->item(r, zcNo)->flags() & Qt::ItemIsEditable);
    EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("Label3"))->text(), QStringLiteral("支票张数：2(其中：已报2 未报0)"));
    EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("Label11"))->text(), QStringLiteral("0.00"));
}

TEST_F(ChequeRegisterTest, LeavingAnEditedRowSavesItOrKeepsTheUserThere)
{
    saved(QStringLiteral("100201"), QStringLiteral("2026.01.05"), QStringLiteral("L1"), QStringLiteral("10"));
    frmZpdjNew w(sys);
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.LoadData(QStringLiteral("100201"));
    QTableWidget* grid = w.MsGrid1;
    w.rAdd();
    ASSERT_EQ(grid->currentRow(), 1);
    grid->item(1, zcNo)->setText(QStringLiteral("L1"));
    grid->setCurrentCell(0, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(lastMessage(), QStringLiteral("支票号重复"));
    EXPECT_EQ(grid->currentRow(), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM RP_cheque")), 1);

    grid->item(1, zcNo)->setText(QStringLiteral("L2"));
    grid->setCurrentCell(0, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(grid->currentRow(), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM RP_cheque WHERE ccheque_id = 'L2'")), 1);

    // 删除 asks first; No keeps the cheque, Yes removes it from the grid and the table.
    grid->setCurrentCell(1, 0);
    ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbNo); });
    w.rDel();
    EXPECT_EQ(lastMessage(), QStringLiteral("是否删除当前行？"));
    EXPECT_EQ(grid->rowCount(), 2);
    ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbYes); });
    w.rDel();
    EXPECT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM RP_cheque WHERE ccheque_id = 'L2'")), 0);
    EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("Label3"))->text(), QStringLiteral("支票张数：1(其中：已报0 未报1)"));
}

// A refused cell keeps its editor and the grid the focus: when it is left, and when 保存 finds it.
TEST_F(ChequeRegisterTest, RefusedCellStaysInEditingOnLeavingAndOnSave)
{
    saved(QStringLiteral("100201"), QStringLiteral("2026.01.05"), QStringLiteral("E1"), QStringLiteral("10"));
    frmZpdjNew w(sys);
    showRegister(w);
    QTableWidget* g = w.MsGrid1;
    g->setCurrentCell(0, zcCodeEqual);
    QLineEdit* ed = typeIntoCell(g, QStringLiteral("1002"));
    ASSERT_NE(ed, nullptr);
    expectRefusedCellStays(g, ed, QStringLiteral("1002"), QStringLiteral("不能为非末级科目"));
    // What is typed next goes on in that cell.
    typeText(QApplication::focusWidget(), QStringLiteral("01"));
    EXPECT_TRUE(ed->text().endsWith(QStringLiteral("01"))) << ed->text().toStdString();
    EXPECT_EQ(g->currentColumn(), zcCodeEqual);
    ed->selectAll();
    typeText(ed, QStringLiteral("100201"));
    QTest::keyClick(ed, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(g->item(0, zcCodeEqual)->text(), QStringLiteral("100201"));

    // A refused text that reached the cell is found by 保存: the cell is current and in editing.
    g->setFocus();
    g->setCurrentCell(0, zcMoney);
    g->item(0, zcCodeEqual)->setText(QStringLiteral("1002"));
    ui::clearShownMessages();
    w.findChild<QAction*>(QStringLiteral("save"))->trigger();
    QApplication::processEvents();
    EXPECT_EQ(lastMessage(), QStringLiteral("不能为非末级科目"));
    EXPECT_EQ(g->currentColumn(), zcCodeEqual);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(editor && editor->parent() == g->viewport()) << "the cell is not in editing";
    EXPECT_EQ(editor->text(), QStringLiteral("1002"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM RP_cheque WHERE ccode_equal = '1002'")), 0);
}

// The planned and the actual amount take an amount as it is typed, from the plain amount of
// the cell; what is typed is checked and stored as the row is left.
TEST_F(ChequeRegisterTest, AmountCellsTakeOnlyAnAmountAsItIsTyped)
{
    saved(QStringLiteral("100201"), QStringLiteral("2026.01.05"), QStringLiteral("L1"), QStringLiteral("1234.5"));
    frmZpdjNew w(sys);
    showRegister(w);
    QTableWidget* grid = w.MsGrid1;
    for (const auto& [col, was] : {std::pair{int(zcMoney), "1234.50"}, std::pair{int(zcFact), ""}}) {
        grid->setCurrentCell(0, col);
        grid->edit(grid->currentIndex());
        auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(box, nullptr) << col;
        EXPECT_EQ(box->text(), QString::fromUtf8(was));
        box->selectAll();
        typeText(box, QStringLiteral("-9x８.7.65"));
        EXPECT_EQ(box->text(), QStringLiteral("98.76")) << col;
        QTest::keyClick(box, Qt::Key_Return);
    }
    ASSERT_TRUE(w.commit());
    const ChequeRow r = LoadCheques(*sys, QStringLiteral("100201"))[0];
    EXPECT_EQ(r.cells[zcMoney], QStringLiteral("98.76"));
    EXPECT_EQ(r.cells[zcFact], QStringLiteral("98.76"));
    w.hide();
}

// F2 on a date cell opens the calendar and on 领用部门 the department reference; what is
// chosen lands in the cell, and the cell keeps its text when the choice is cancelled.
TEST_F(ChequeRegisterTest, F2OnACellRunsItsCalendarOrReference)
{
    saved(QStringLiteral("100201"), QStringLiteral("2026.01.05"), QStringLiteral("L1"), QStringLiteral("10"));
    frmZpdjNew w(sys);
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.LoadData(QStringLiteral("100201"));
    w.show();
    QTableWidget* grid = w.MsGrid1;
    // Answers the calendar with a day (none: closes it).
    const auto calendarAnswers = [](const QDate& day) {
        auto* t = new QTimer;
        t->setInterval(20);
        QObject::connect(t, &QTimer::timeout, [t, day] {
            auto* m = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            auto* cal = m ? m->findChild<QCalendarWidget*>() : nullptr;
            if (!cal) return;
            t->stop();
            t->deleteLater();
            if (!day.isValid()) return m->reject();
            cal->setSelectedDate(day);
            emit cal->activated(day);
        });
        t->start();
    };
    grid->setCurrentCell(0, zcSetDate);
    calendarAnswers(QDate(2026, 1, 20));
    QTest::keyClick(grid, Qt::Key_F2);
    EXPECT_EQ(grid->item(0, zcSetDate)->text(), QStringLiteral("2026.01.20"));
    grid->setCurrentCell(0, zcSetDate);
    calendarAnswers(QDate());
    QTest::keyClick(grid, Qt::Key_F2);
    EXPECT_EQ(grid->item(0, zcSetDate)->text(), QStringLiteral("2026.01.20"));

    QString offered;
    suite::setReferHook([&offered](suite::ReferDialog& r) {
        if (r.grdRefer->rowCount() == 0 || r.grdRefer->columnCount() < 2) return;
        offered = r.grdRefer->item(0, 1)->text();
        r.chooseRow(0);
    });
    grid->setCurrentCell(0, zcDept);
    QTest::keyClick(grid, Qt::Key_F2);
    suite::clearReferHook();
    ASSERT_FALSE(offered.isEmpty());
    EXPECT_EQ(grid->item(0, zcDept)->text(), offered);
    w.hide();
}

// The calendar beside a date of the filter: the day taken with Enter goes into the box, which
// then has the focus, so that Backspace edits it.
TEST_F(ChequeRegisterTest, FilterCalendarLeavesTheFocusInItsBox)
{
    ZpdjConditions c;
    frmZPDJFilter f(c);
    f.show();
    f.activateWindow();
    QApplication::processEvents();
    struct Row { QLineEdit* box; QPushButton* button; } rows[] = {{f.Text1, f.Command1}, {f.Text2, f.Command2}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.button->objectName().toStdString());
        bool answered = false;
        QTimer::singleShot(50, &f, [&answered] {
            auto* m = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            auto* cal = m ? m->findChild<QCalendarWidget*>() : nullptr;
            if (!cal) return;
            answered = true;
            cal->setSelectedDate(QDate(2026, 3, 14));
            QWidget* view = QApplication::focusWidget();
            QTest::keyClick(view ? view : cal, Qt::Key_Return);
        });
        QTest::mouseClick(r.button, Qt::LeftButton);
        QTest::qWait(50);
        ASSERT_TRUE(answered) << "no calendar opened";
        EXPECT_EQ(r.box->text(), QStringLiteral("2026.03.14"));
        // the window active again after the calendar (the offscreen platform does not hand
        // the activation back by itself)
        f.activateWindow();
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), r.box);
        r.box->end(false);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
        EXPECT_EQ(r.box->text(), QStringLiteral("2026.03.1"));
    }
}

// Two stations save the register at the same moment while a third connection holds the
// cheque's row (or, for a new number, the table): the second is refused in its own words and
// the first one's save stays.
TEST_F(ChequeRegisterTest, TwoStationsSavingAtOnceTheSecondIsRefused)
{
    struct Case {
        const char* name;
        bool fresh; // both stations add a new cheque with one number
        const char* refusal;
    };
    const Case cases[] = {{"one cheque changed twice", false, "该支票已被他人修改，请重新调入支票登记簿"},
                          {"one number added twice", true, "支票号重复"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        conn->Execute(QStringLiteral("DELETE FROM RP_cheque"));
        const ChequeRow first = saved(QStringLiteral("100201"), QStringLiteral("2026.03.01"), QStringLiteral("N1"));
        auto station = [&](const char* use) {
            return [&, use](DbConnectionPtr c, const std::function<void()>& readDone) -> QString {
                SysObject own;
                own.Init(c, {}, QStringLiteral("001"), 2026, QStringLiteral("demo"), QDate(2026, 3, 15));
                ChequeRow row;
                ChequeRow loaded;
                if (k.fresh) {
                    row.cells[zcBill] = QStringLiteral("2026.03.02");
                    row.cells[zcNo] = QStringLiteral("N2");
                } else {
                    if (!LoadCheque(own, first.id, loaded)) return QStringLiteral("not read");
                    row = loaded;
                }
                row.cells[zcDesp] = QString::fromUtf8(use);
                readDone();
                return SaveCheque(own, QStringLiteral("100201"), row, k.fresh ? nullptr : &loaded);
            };
        };
        const QString hold = k.fresh ? (usingPostgres() ? QStringLiteral("LOCK TABLE RP_cheque IN SHARE MODE")
                                                        : QStringLiteral("UPDATE RP_cheque SET cdesp = cdesp"))
                                     : QStringLiteral("UPDATE RP_cheque SET cdesp = cdesp WHERE i_id = ?");
        const RaceResult r = raceSaves(db, hold, k.fresh ? QVariantList{} : QVariantList{first.id}, station("甲用途"), station("乙用途"));
        EXPECT_TRUE(r.oneSavedOtherRefused(QString::fromUtf8(k.refusal))) << r.a.toStdString() << " / " << r.b.toStdString();
        const QString won = r.aSaved() ? QStringLiteral("甲用途") : QStringLiteral("乙用途");
        EXPECT_EQ(conn->scalar(QStringLiteral("SELECT count(*) FROM RP_cheque WHERE cdesp = ?"), {won}).toInt(), 1);
        EXPECT_EQ(conn->scalar(QStringLiteral("SELECT count(*) FROM RP_cheque")).toInt(), k.fresh ? 2 : 1);
    }
}

// A voucher line registers its cheque (the operator answered Yes) at the moment the cashier adds
// the same cheque in the register at another station, a third connection holding the register:
// the cheque is stored once and the one that came second is refused with the register's reason.
TEST_F(ChequeRegisterTest, ChequeRegisteredFromAVoucherWhileTheRegisterAddsItIsStoredOnce)
{
    auto scope = openCall();
    pz::NewVoucherHead(QStringLiteral("记"), QDate(2026, 3, 10));
    pz::ChequeBook book;
    bool ok = false;
    book.LoadXml(pz::ChequeHandOverText(chequeLine(QStringLiteral("ZP7")), pz::head().cdate_text), ok);
    ASSERT_TRUE(ok) << book.ErrText().toStdString();
    ASSERT_EQ(book.State(), int(pz::ChequeBook::NotRegistered));
    auto cashier = [](DbConnectionPtr c, const std::function<void()>& readDone) -> QString {
        SysObject own;
        own.Init(c, {}, QStringLiteral("001"), 2026, QStringLiteral("demo"), QDate(2026, 3, 15));
        ChequeRow row;
        row.cells[zcBill] = QStringLiteral("2026.03.09");
        row.cells[zcNo] = QStringLiteral("ZP7");
        readDone();
        return SaveCheque(own, QStringLiteral("100201"), row, nullptr);
    };
    const QString hold = usingPostgres() ? QStringLiteral("LOCK TABLE RP_cheque IN SHARE MODE") : QStringLiteral("UPDATE RP_cheque SET cdesp = cdesp");
    const RaceResult r = raceSavesAfter(db, hold, {}, cashier, pz::acc(), [&book] {
        book.Register(true);
        return book.ErrText();
    });
    EXPECT_TRUE(r.oneSavedOtherRefused(QStringLiteral("支票号重复"))) << r.a.toStdString() << " / " << r.b.toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM RP_cheque WHERE ccode = '100201' AND ccheque_id = 'ZP7'")), 1);
}

// The keys of the register pressed in its grid: each does what the window names, and Delete or
// Ctrl+D on the new row not yet saved does nothing.
TEST_F(ChequeRegisterTest, EachKeyOfTheRegisterDoesWhatItNames)
{
    saved(QStringLiteral("100201"), QStringLiteral("2026.01.05"), QStringLiteral("K1"), QStringLiteral("10"));
    enum class Effect { RowAppended, AsksDelete, Nothing, Prints, Calendar, Calculator, Closes };
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        bool newRow;
        Effect effect;
        bool inEditor = false; // the cell clicked first: the key goes to its editor
    } cases[] = {
        {Qt::Key_Delete, Qt::NoModifier, false, Effect::AsksDelete, true},
        {Qt::Key_D, Qt::ControlModifier, false, Effect::AsksDelete, true},
        {Qt::Key_Delete, Qt::NoModifier, true, Effect::Nothing, true},
        {Qt::Key_I, Qt::ControlModifier, false, Effect::RowAppended},
        {Qt::Key_Delete, Qt::NoModifier, false, Effect::AsksDelete},
        {Qt::Key_D, Qt::ControlModifier, false, Effect::AsksDelete},
        {Qt::Key_D, Qt::ControlModifier, true, Effect::Nothing},
        {Qt::Key_Delete, Qt::NoModifier, true, Effect::Nothing},
        {Qt::Key_P, Qt::ControlModifier, false, Effect::Prints},
        {Qt::Key_F7, Qt::NoModifier, false, Effect::Calendar},
        {Qt::Key_F9, Qt::NoModifier, false, Effect::Calculator},
        {Qt::Key_Escape, Qt::NoModifier, false, Effect::Closes},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(QKeySequence(k.key | k.mods).toString().toStdString() + (k.newRow ? " on the new row" : " on a saved row") +
                     (k.inEditor ? " in the cell's editor" : ""));
        frmZpdjNew w(sys);
        showRegister(w);
        QTableWidget* g = w.MsGrid1;
        ASSERT_EQ(g->rowCount(), 1);
        if (k.newRow) w.rAdd();
        const int rows = g->rowCount();
        g->setCurrentCell(rows - 1, zcNo);
        g->setFocus();
        ui::clearShownMessages();
        QStringList asked;
        ui::setMessageScript([&asked](const ui::ShownMessage& m) {
            asked << m.text;
            return int(ui::vbNo);
        });
        QString modal;
        QTimer::singleShot(0, [&modal] {
            if (QWidget* m = QApplication::activeModalWidget()) {
                modal = m->objectName();
                m->close();
            }
        });
        QWidget* target = g;
        if (k.inEditor) {
            g->setCurrentCell(rows - 1, zcMoney);
            QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, g->visualItemRect(g->item(rows - 1, zcNo)).center());
            target = QApplication::focusWidget();
            ASSERT_TRUE(target && target->parent() == g->viewport()) << "the click opened no editor";
        }
        QTest::keyClick(target, k.key, k.mods);
        QTest::qWait(20);
        switch (k.effect) {
        case Effect::RowAppended:
            EXPECT_EQ(g->rowCount(), rows + 1);
            EXPECT_EQ(g->currentRow(), rows);
            break;
        case Effect::AsksDelete:
            EXPECT_EQ(asked, QStringList{QStringLiteral("是否删除当前行？")});
            EXPECT_EQ(g->rowCount(), rows);
            EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM RP_cheque WHERE ccheque_id = 'K1'")), 1);
            break;
        case Effect::Nothing:
            EXPECT_TRUE(asked.isEmpty()) << asked.join(' ').toStdString();
            EXPECT_EQ(g->rowCount(), rows);
            EXPECT_TRUE(modal.isEmpty()) << modal.toStdString();
            break;
        case Effect::Prints:
            EXPECT_EQ(modal, QStringLiteral("rtpPdfFile"));
            break;
        case Effect::Calendar:
            EXPECT_EQ(modal, QStringLiteral("frmKJYL"));
            break;
        case Effect::Calculator:
            EXPECT_EQ(modal, QStringLiteral("CalculatorPopup"));
            break;
        case Effect::Closes:
            EXPECT_FALSE(w.isVisible());
            break;
        }
        ui::clearMessageScript();
        w.hide();
    }
}

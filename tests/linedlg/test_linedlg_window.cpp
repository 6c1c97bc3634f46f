// The line dialogs opened by the voucher window while a voucher is typed.
#include "LineDlgFixture.h"

#include "platform/schema/Operators.h"

using namespace gl;
using namespace gl::pz;
using namespace gl::test;

TEST_F(LineDlgTest, CashAccountLineAsksForItemsAndTheVoucherStoresThem)
{
    openWindow();
    int opened = 0;
    // The runner must be set before the first key, because the dialog opens from inside a key
    // press and the callback is the only place to work in it. Dialogs other than frmCashFL are
    // turned down and not counted in opened.
    setModalRunner([&](QDialog* dlg) -> int {
        auto* d = qobject_cast<frmCashFL*>(dlg);
        if (!d) return QDialog::Rejected;
        ++opened;
        if (d->inid != 1) return QDialog::Rejected; // other lines: closed without saving
        d->show();
        EXPECT_EQ(d->lblJe->text(), QStringLiteral("1,000.00"));
        LineGrid* g = d->SuperGrid1;
        d->cmdAdd->click();
        EXPECT_TRUE(typeCell(g, 0, 0, QStringLiteral("01")));
        EXPECT_TRUE(typeCell(g, 0, 2, QStringLiteral("600")));
        d->cmdAdd->click();
        EXPECT_TRUE(typeCell(g, 1, 0, QStringLiteral("02")));
        EXPECT_TRUE(typeCell(g, 1, 2, QStringLiteral("300")));
        // 600 + 300 = 900 against the line's 1,000.00, so the save returns false and the dialog
        // keeps its rows. Changing the second row to 400 makes the sum 1,000 and the same call
        // then succeeds.
        EXPECT_FALSE(d->cmdSave_Click());
        EXPECT_EQ(lastMessage(), QStringLiteral("现金流量总金额不正确，不能保存！"));
        EXPECT_TRUE(typeCell(g, 1, 2, QStringLiteral("400")));
        photograph(d);
        EXPECT_TRUE(d->cmdSave_Click());
        // The result set by the dialog itself is handed back, so the window gets the outcome of
        // cmdSave_Click rather than one chosen by the test.
        return d->result();
    });
    newVoucherToLines();
    type(QStringLiteral("收到货款"));
    key(Qt::Key_Return);
    type(QStringLiteral("1001"));
    key(Qt::Key_Return);
    type(QStringLiteral("1000"));
    key(Qt::Key_Return);
    EXPECT_EQ(opened, 1);
    // Saved items keep the cursor in the amount cell; the next leave finds them and moves on.
    EXPECT_EQ(bill()->Col(), int(PZBill::ColDebit));
    key(Qt::Key_Return);
    key(Qt::Key_Return);
    ASSERT_EQ(bill()->CurLine(), 2) << messages().join(QLatin1Char('|')).toStdString();
    // Still 1: leaving the amount again with saved items does not ask for them a second time.
    EXPECT_EQ(opened, 1);
    type(QStringLiteral("收到货款"));
    key(Qt::Key_Return);
    type(QStringLiteral("6001"));
    key(Qt::Key_Return);
    // The first Return leaves the account for the debit cell, the second passes that cell empty,
    // so the text typed next lands on the credit side.
    key(Qt::Key_Return);
    type(QStringLiteral("="));
    w->action(QStringLiteral("menuSave"))->trigger();
    // An ASSERT, since the item rows checked below exist only if both voucher lines were stored;
    // the collected messages tell why a save was refused.
    ASSERT_EQ(count(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE iperiod BETWEEN 1 AND 12")), 2)
        << messages().join(QLatin1Char('|')).toStdString();
    // The checks below walk the rows by position, so the order has to be fixed: 01 with 600 first,
    // then 02 with 400. The line is a debit, so the amounts stand in md and mc stays zero.
    auto rs = conn->OpenRecordset(QStringLiteral("SELECT inid, cCashItem, md, mc, ino_id FROM GL_CashTable ORDER BY i_id"));
    ASSERT_EQ(rs.RecordCount(), 2);
    EXPECT_EQ(rs.integer(QStringLiteral("inid")), 1);
    EXPECT_EQ(rs.integer(QStringLiteral("ino_id")), 1);
    EXPECT_EQ(rs.str(QStringLiteral("cCashItem")), QStringLiteral("01"));
    EXPECT_EQ(rs.money(QStringLiteral("md")), M("600"));
    EXPECT_TRUE(rs.money(QStringLiteral("mc")).isZero());
    rs.MoveNext();
    EXPECT_EQ(rs.str(QStringLiteral("cCashItem")), QStringLiteral("02"));
    EXPECT_EQ(rs.money(QStringLiteral("md")), M("400"));
}

// The memo dialog comes up while a voucher on 6001 is typed, and its row is stored along with the
// voucher. The callback only fills the row; enterVoucherWithMemo does the typing around it and
// returns how often the dialog opened. Column 2 is left untouched on purpose, so that the item's
// default is what gets stored. Display values change on the way: 2026.4.30 becomes 2026-04-30 and
// 是 becomes 1.
TEST_F(LineDlgTest, MemoOfANewAccountIsAskedAndStoredWithTheVoucher)
{
    defineMemoItems();
    const int memoOpened = enterVoucherWithMemo([&](frmCodeRemark* d) {
        EXPECT_EQ(d->inid, 1);
        EXPECT_EQ(d->lblCode->text(), QStringLiteral("主营业务收入 (6001)"));
        LineGrid* g = d->SuperGrid1;
        EXPECT_EQ(g->columnCount(), 4);
        d->cmdAdd->click();
        EXPECT_TRUE(typeCell(g, 0, 0, QStringLiteral("HT-2026-01")));
        EXPECT_TRUE(typeCell(g, 0, 1, QStringLiteral("2026.4.30")));
        EXPECT_TRUE(typeCell(g, 0, 3, QStringLiteral("是")));
        photograph(d);
    });
    EXPECT_EQ(memoOpened, 1);
    auto rs = conn->OpenRecordset(QStringLiteral("SELECT * FROM GL_CodeRemark"));
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs.integer(QStringLiteral("inid")), 1);
    EXPECT_EQ(rs.integer(QStringLiteral("ino_id")), 1);
    EXPECT_EQ(rs.str(QStringLiteral("csign")), QStringLiteral("记"));
    EXPECT_EQ(rs.str(QStringLiteral("cContract")), QStringLiteral("HT-2026-01"));
    EXPECT_EQ(rs.str(QStringLiteral("cDue")), QStringLiteral("2026-04-30"));
    EXPECT_EQ(rs.str(QStringLiteral("cQty")), QStringLiteral("1")); // the item's default
    EXPECT_EQ(rs.str(QStringLiteral("cChecked")), QStringLiteral("1"));
}

// Memo columns of their own types (a date, a number, a small integer): the voucher typed in the
// window is saved with each memo value written as its column's type.
TEST_F(LineDlgTest, MemoColumnsOfTheirOwnTypesAreStoredAsTheirTypes)
{
    // The items have to be defined before a voucher window opens, because its work tables take
    // their memo columns from them.
    defineMemoItems(true);
    const int opened = enterVoucherWithMemo([&](frmCodeRemark* d) {
        LineGrid* g = d->SuperGrid1;
        d->cmdAdd->click();
        EXPECT_TRUE(typeCell(g, 0, 0, QStringLiteral("HT-9")));
        EXPECT_TRUE(typeCell(g, 0, 1, QStringLiteral("2026.4.30")));
        EXPECT_TRUE(typeCell(g, 0, 2, QStringLiteral("12.5")));
        EXPECT_TRUE(typeCell(g, 0, 3, QStringLiteral("是")));
    });
    ASSERT_EQ(opened, 1);
    auto rs = conn->OpenRecordset(QStringLiteral("SELECT cContract, cDue, cQty, cChecked FROM GL_CodeRemark WHERE inid = 1"));
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs.str(QStringLiteral("cContract")), QStringLiteral("HT-9"));
    // Each value is read through the accessor of its type, so a difference in how a date or number
    // is written as text does not matter.
    EXPECT_EQ(rs.date(QStringLiteral("cDue")), QDate(2026, 4, 30));
    EXPECT_EQ(rs.value(QStringLiteral("cQty")).toDouble(), 12.5);
    EXPECT_EQ(rs.integer(QStringLiteral("cChecked")), 1);
    if (usingPostgres()) {
        // PostgreSQL does not compare a text column with a number or a DATE, so this query works
        // only if the columns have their own types. 12.50 matches the typed 12.5 because the two
        // are compared as numbers.
        EXPECT_EQ(conn->scalar(QStringLiteral("SELECT count(*) FROM GL_CodeRemark WHERE cQty = 12.50 AND cDue = DATE '2026-04-30'")).toInt(), 1);
    }
}

// 备查资料 (Ctrl+W) on a stored line opens with the line's rows and the voucher's labels; its
// 确认 keeps them, and the save stores them again.
TEST_F(LineDlgTest, MemoCommandShowsTheStoredRowsAndConfirmKeepsThem)
{
    defineMemoItems();
    // The lines balance at 1,000 on each side, and the maker is the current user, so Ctrl+W meets
    // no question about another maker's voucher.
    for (const auto& [inid, code, md, mc] : {std::tuple{1, "6001", "0", "1000"}, std::tuple{2, "1001", "1000", "0"}})
        conn->Execute(QStringLiteral("INSERT INTO GL_accvouch (ibook, iperiod, csign, isignseq, ino_id, inid, dbill_date, cdigest, ccode, md, mc, cbill) "
                                     "VALUES (0, 3, '记', 1, 1, ?, ?, '销售收入', ?, ?, ?, ?)"),
                      {inid, QDate(2026, 3, 10), QString::fromLatin1(code), M(md).toDb(), M(mc).toDb(), st->sys->CurUser().Name});
    // Period, sign, voucher number and inid 1 tie this row to the first line. The stored 1 in
    // cChecked is expected in the grid as 是.
    conn->Execute(QStringLiteral("INSERT INTO GL_CodeRemark (iperiod, csign, ino_id, inid, cContract, cDue, cQty, cChecked) "
                                 "VALUES (3, '记', 1, 1, 'HT-7', '2026-04-30', '3', '1')"));
    openWindow();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    ASSERT_EQ(pzc().head.ino_id, 1);
    QTest::mouseClick(bill(), Qt::LeftButton, {}, bill()->cellRect(0, PZBill::ColDigest).center());
    ASSERT_EQ(bill()->CurLine(), 1);
    int opened = 0;
    setModalRunner([&](QDialog* dlg) -> int {
        auto* d = qobject_cast<frmCodeRemark*>(dlg);
        if (!d) return QDialog::Rejected;
        ++opened;
        LineGrid* g = d->SuperGrid1;
        EXPECT_EQ(g->columnCount(), 4);
        EXPECT_EQ(g->rowCount(), 1);
        // A failed EXPECT does not stop the callback, and ASSERT cannot be used in a lambda that
        // returns a value. This check keeps item() from giving a null pointer when the grid has
        // another size.
        if (g->rowCount() == 1 && g->columnCount() == 4) {
            EXPECT_EQ(g->item(0, 0)->text(), QStringLiteral("HT-7"));
            EXPECT_EQ(g->item(0, 1)->text(), QStringLiteral("2026-04-30"));
            EXPECT_EQ(g->item(0, 2)->text(), QStringLiteral("3"));
            EXPECT_EQ(g->item(0, 3)->text(), QStringLiteral("是"));
        }
        EXPECT_EQ(d->lblDate->text(), QStringLiteral("2026.03.10"));
        EXPECT_EQ(d->lblNo->text(), QStringLiteral("00001"));
        EXPECT_EQ(d->lblCode->text(), QStringLiteral("主营业务收入 (6001)"));
        EXPECT_EQ(d->lblJe->text(), QStringLiteral("1,000.00"));
        d->cmdSave->click();
        return d->result();
    });
    QTest::keyClick(bill()->editor(), Qt::Key_W, Qt::ControlModifier);
    ASSERT_EQ(opened, 1) << messages().join(QLatin1Char('|')).toStdString();
    const auto stored = [&] {
        return conn->scalar(QStringLiteral("SELECT cContract FROM GL_CodeRemark WHERE iperiod = 3 AND ino_id = 1 AND inid = 1")).toString();
    };
    // The rows are kept in the voucher's table and stored again by the save.
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE inid = 1").arg(pzc().tmpCodeRemark)).toInt(), 1);
    // This F6 goes to the voucher's editor, not to the dialog, and saves the voucher. A count of 1
    // over the whole table shows that the stored row was replaced; a save that only added rows
    // would leave 2.
    QTest::keyClick(bill()->editor(), Qt::Key_F6);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM GL_CodeRemark")), 1) << messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(stored(), QStringLiteral("HT-7"));
}

// A clerk who may only read memo data (GL010402) presses Ctrl+W on another maker's voucher and
// answers Yes to the question about it: the dialog only shows, nothing is written, and once it
// is closed the header shows the stored maker again and the voucher is not held.
TEST_F(LineDlgTest, MemoReadOnlyOnAnotherMakersVoucherLeavesItsMakerAndReservation)
{
    defineMemoItems();
    for (const auto& [inid, code, md, mc] : {std::tuple{1, "6001", "0", "1000"}, std::tuple{2, "1001", "1000", "0"}})
        conn->Execute(QStringLiteral("INSERT INTO GL_accvouch (ibook, iperiod, csign, isignseq, ino_id, inid, dbill_date, cdigest, ccode, md, mc, cbill) "
                                     "VALUES (0, 3, '记', 1, 1, ?, ?, '销售收入', ?, ?, ?, '李四')"),
                      {inid, QDate(2026, 3, 10), QString::fromLatin1(code), M(md).toDb(), M(mc).toDb()});
    conn->Execute(QStringLiteral("INSERT INTO GL_CodeRemark (iperiod, csign, ino_id, inid, cContract) VALUES (3, '记', 1, 1, 'HT-7')"));
    schema::addOperator(db.settings(), {QStringLiteral("001"), QStringLiteral("u2"), QStringLiteral("王二"), false}, QString());
    // Rights the operator already has are removed first, so that exactly the two inserted below
    // apply and the dialog cannot become editable through another one.
    db.system()->Execute(QStringLiteral("DELETE FROM ua_holdauth WHERE cuser_id = 'u2'"));
    for (const char* right : {"GL0201", "GL010402"})
        db.system()->Execute(QStringLiteral("INSERT INTO ua_holdauth (cuser_id, cacc_id, iyear, cauth_id, iisuser) VALUES ('u2', '001', 2026, ?, 1)"),
                             {QString::fromLatin1(right)});
    Station clerk(db.settings(), QStringLiteral("u2"));
    // The window runs under the clerk's session, while conn remains the fixture's own connection
    // and reads what is really stored.
    openWindow(ModeEntry, clerk.session);
    ASSERT_EQ(pzc().head.ino_id, 1);
    ASSERT_EQ(w->headCell(11), QStringLiteral("李四"));
    QTest::mouseClick(bill(), Qt::LeftButton, {}, bill()->cellRect(0, PZBill::ColDigest).center());
    ASSERT_EQ(bill()->CurLine(), 1);
    // Starts as false, so the check after the key also fails when the memo dialog never opened.
    bool readOnly = false;
    setModalRunner([&](QDialog* dlg) -> int {
        auto* d = qobject_cast<frmCodeRemark*>(dlg);
        if (!d) return QDialog::Rejected;
        readOnly = !d->cmdSave->isEnabled() && !d->cmdAdd->isEnabled();
        QTest::keyClick(d, Qt::Key_Escape);
        return d->result();
    });
    ui::clearShownMessages();
    QTest::keyClick(bill()->editor(), Qt::Key_W, Qt::ControlModifier);
    // Compares the whole list: the question about the other maker is the only message, so Esc
    // closed the dialog without asking to save.
    EXPECT_EQ(messages(), QStringList{QStringLiteral("是否需要修改他人填制的凭证")});
    EXPECT_TRUE(readOnly);
    EXPECT_EQ(w->headCell(11), QStringLiteral("李四"));
    // The header cell on screen and the maker in the voucher data are checked separately, as one
    // could be restored without the other.
    EXPECT_EQ(pzc().head.cbill, QStringLiteral("李四"));
    EXPECT_EQ(pzc().state, StateShown);
    // A row for the clerk's station in GL_mvcontrol would mean the voucher is still held, so none
    // may remain after the dialog closes.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM GL_mvcontrol WHERE cmachine = ?"), {clerk.station()}), 0);
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT cContract FROM GL_CodeRemark WHERE iperiod = 3 AND ino_id = 1 AND inid = 1")).toString(),
              QStringLiteral("HT-7"));
    closeWindow(); // the call ends before the clerk's login does
}

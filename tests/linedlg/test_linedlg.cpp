// The line dialogs: cash-flow items and memo data of a voucher line.
#include "LineDlgFixture.h"

using namespace gl;
using namespace gl::pz;
using namespace gl::test;

// ---- amounts of the dialogs

TEST(LineDlgAmounts, FormatsAndAmountChecks)
{
    struct F { const char* in; const char* str; };
    const F fmt[] = {{"1000", "1,000.00"}, {"1,234.5", "1,234.50"}, {"-0.5", "-0.50"}, {"abc", ""}, {"", ""}};
    for (const F& f : fmt) EXPECT_EQ(StrToNum(QString::fromLatin1(f.in)), QString::fromLatin1(f.str)) << f.in;
    EXPECT_EQ(FormatMoney(QVariant()), QString());
    EXPECT_EQ(FormatMoney(QVariant(), false), QStringLiteral("0"));
    EXPECT_EQ(FormatMoney(QStringLiteral("0.00")), QString());
    EXPECT_EQ(FormatMoney(QStringLiteral("12345.6")), QStringLiteral("12,345.60"));

    // Amount cells: empty, "-", zero and text are refused; signed amounts pass.
    for (const char* bad : {"", " ", "-", "0", "0.00", "abc"})
        EXPECT_EQ(checkCashAmountText(QString::fromLatin1(bad)), QStringLiteral("金额不能为零！")) << bad;
    for (const char* good : {"-50", "1,000.00", "0.01"}) EXPECT_TRUE(checkCashAmountText(QString::fromLatin1(good)).isEmpty()) << good;
}

// ---- cash-flow dialog

TEST_F(LineDlgTest, CashItemsSplitTheLineAmountAndSave)
{
    scope = openCall();
    auto d = cashDialog(cashLine());
    EXPECT_EQ(d->windowTitle(), QStringLiteral("现金流量表"));
    EXPECT_EQ(d->lblJe->text(), QStringLiteral("1,000.00"));
    EXPECT_EQ(d->lblCode->text(), QStringLiteral("库存现金 (1001)"));
    LineGrid* g = d->SuperGrid1;

    // The only row takes the whole line amount with its item; the name is filled in.
    d->cmdAdd->click();
    EXPECT_FALSE(g->item(0, 1)->flags() & Qt::ItemIsEditable); // the name is the program's
    ASSERT_TRUE(typeCell(g, 0, 0, QStringLiteral("01")));
    EXPECT_EQ(g->text(0, 1), QStringLiteral("销售商品、提供劳务收到的现金"));
    EXPECT_EQ(g->text(0, 2), QStringLiteral("1,000.00"));
    ASSERT_TRUE(typeCell(g, 0, 2, QStringLiteral("600")));
    EXPECT_EQ(g->text(0, 2), QStringLiteral("600.00"));

    // A second row entered by its name gets what is left.
    d->cmdAdd->click();
    ASSERT_EQ(g->rowCount(), 2);
    ASSERT_TRUE(typeCell(g, 1, 0, QStringLiteral("收到的税费返还")));
    EXPECT_EQ(g->text(1, 0), QStringLiteral("02"));
    EXPECT_EQ(g->text(1, 2), QStringLiteral("400.00"));
    // Editing the code of a row that already has its name keeps its amount.
    ASSERT_TRUE(typeCell(g, 1, 2, QStringLiteral("300")));
    ASSERT_TRUE(typeCell(g, 1, 0, QStringLiteral("03")));
    EXPECT_EQ(g->text(1, 2), QStringLiteral("300.00"));

    // 600 + 300 is not the line's 1,000.00: refused, nothing written, the dialog stays.
    EXPECT_FALSE(d->cmdSave_Click());
    EXPECT_EQ(lastMessage(), QStringLiteral("现金流量总金额不正确，不能保存！"));
    EXPECT_TRUE(workCash(1).isEmpty());
    EXPECT_TRUE(d->isVisible());
    EXPECT_FALSE(d->bCashOk);

    ASSERT_TRUE(typeCell(g, 1, 2, QStringLiteral("400")));
    EXPECT_TRUE(d->cmdSave_Click());
    EXPECT_TRUE(d->bCashOk);
    const auto rows = workCash(1);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0], std::make_pair(QStringLiteral("01"), M("600")));
    EXPECT_EQ(rows[1], std::make_pair(QStringLiteral("03"), M("400")));

    // Opened again: the rows come back; confirming without a change writes nothing.
    auto again = cashDialog(cashLine());
    ASSERT_EQ(again->SuperGrid1->rowCount(), 2);
    EXPECT_EQ(again->SuperGrid1->text(1, 1), QStringLiteral("收到其他与经营活动有关的现金"));
    EXPECT_EQ(again->SuperGrid1->text(1, 2), QStringLiteral("400.00"));
    EXPECT_TRUE(again->cmdSave_Click());
    EXPECT_FALSE(again->bCashOk);
}

TEST_F(LineDlgTest, CashCellChecksKeepTheCellInEdit)
{
    scope = openCall();
    auto d = cashDialog(cashLine());
    LineGrid* g = d->SuperGrid1;
    d->cmdAdd->click();
    struct Case { int col; const char* text; const char* message; const char* title; };
    const Case cases[] = {
        {0, "  ", "现金流量项目不能为空", "凭证"},
        {0, "99", "项目非法", "警告"},
        {2, "0", "金额不能为零！", "凭证"},
        {2, "-", "金额不能为零！", "凭证"},
    };
    for (const Case& c : cases) {
        ui::clearShownMessages();
        EXPECT_FALSE(typeCell(g, 0, c.col, QString::fromLatin1(c.text))) << c.text;
        ASSERT_FALSE(ui::shownMessages().isEmpty());
        EXPECT_EQ(ui::shownMessages().last().text, QString::fromUtf8(c.message));
        EXPECT_EQ(ui::shownMessages().last().title, QString::fromUtf8(c.title));
        EXPECT_TRUE(g->editing()); // the cell stays in edit
        emit g->itemDelegate()->closeEditor(g->cellEditor(), QAbstractItemDelegate::RevertModelCache);
    }

    // Enter on a refused cell: the message, and the editor comes back with the typed text.
    g->setCurrentCell(0, 0);
    g->editItem(g->item(0, 0));
    ASSERT_TRUE(g->cellEditor());
    typeText(g->cellEditor(), QStringLiteral("zz"));
    QTest::keyClick(g->cellEditor(), Qt::Key_Return);
    QApplication::processEvents(); // the editor's submission is queued
    EXPECT_EQ(lastMessage(), QStringLiteral("项目非法"));
    EXPECT_FALSE(d->cmdSave_Click()); // a refused cell stops the save
    QApplication::processEvents();
    ASSERT_TRUE(g->editing());
    EXPECT_EQ(qobject_cast<QLineEdit*>(g->cellEditor())->text(), QStringLiteral("zz"));
    EXPECT_TRUE(g->text(0, 0).isEmpty());
}

TEST_F(LineDlgTest, SignedRowsDeletionAndVanishedItems)
{
    scope = openCall();
    // A negative row is accepted; the sum check is signed.
    {
        auto d = cashDialog(cashLine());
        d->cmdAdd->click();
        ASSERT_TRUE(typeCell(d->SuperGrid1, 0, 0, QStringLiteral("01")));
        ASSERT_TRUE(typeCell(d->SuperGrid1, 0, 2, QStringLiteral("1,050")));
        d->cmdAdd->click();
        ASSERT_TRUE(typeCell(d->SuperGrid1, 1, 0, QStringLiteral("02")));
        EXPECT_EQ(d->SuperGrid1->text(1, 2), QStringLiteral("-50.00"));
        EXPECT_TRUE(d->cmdSave_Click()) << messages().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(workCash(1).size(), 2);
    }
    // An item removed from the archive is not shown.
    conn->Execute(QStringLiteral("DELETE FROM fitemss98 WHERE citemcode = '02'"));
    {
        auto d = cashDialog(cashLine());
        ASSERT_EQ(d->SuperGrid1->rowCount(), 1);
        EXPECT_EQ(d->SuperGrid1->text(0, 0), QStringLiteral("01"));
        // Deleting every row and confirming removes the line's items whatever the amount.
        d->SuperGrid1->setCurrentCell(0, 0);
        d->cmdDel->click();
        EXPECT_EQ(d->SuperGrid1->rowCount(), 0);
        d->cmdAdd->click(); // a blank row added and left unused is not stored
        EXPECT_TRUE(d->cmdSave_Click());
        EXPECT_TRUE(workCash(1).isEmpty());
        EXPECT_TRUE(d->bCashOk);
    }
}

TEST_F(LineDlgTest, ClosingWithChangesAsksToSave)
{
    scope = openCall();
    auto d = cashDialog(cashLine("", "250"));
    d->cmdAdd->click();
    ASSERT_TRUE(typeCell(d->SuperGrid1, 0, 0, QStringLiteral("04")));
    EXPECT_EQ(d->SuperGrid1->text(0, 2), QStringLiteral("250.00"));
    ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbYes); });
    d->cmdCancel->click();
    EXPECT_EQ(messages().first(), QStringLiteral("数据已经修改，你要保存吗？"));
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(workCash(1).size(), 1);
    EXPECT_TRUE(d->bCashOk);

    // Without the edit switch the dialog only shows.
    auto ro = std::make_unique<frmCashFL>(cashLine("", "250"));
    ro->bEdit = false;
    ro->LoadData();
    EXPECT_FALSE(ro->cmdSave->isEnabled());
    EXPECT_FALSE(ro->cmdAdd->isEnabled());
    EXPECT_EQ(ro->SuperGrid1->editTriggers(), QAbstractItemView::NoEditTriggers);
}

TEST_F(LineDlgTest, PostedVoucherInQueryModeIsCorrectedInPlace)
{
    scope = openCall(ModeQuery);
    PzHead& h = pzc().head;
    h.iperiod = 3;
    h.isignseq = 1;
    h.csign = QStringLiteral("记");
    h.ino_id = 7;
    h.cbook = QStringLiteral("张三");
    for (int inid : {1, 2})
        conn->Execute(QStringLiteral("INSERT INTO GL_accvouch (ibook, iperiod, csign, isignseq, ino_id, inid, dbill_date, ccode, md, mc, cbill, cbook) "
                                     "VALUES (0, 3, '记', 1, 7, ?, ?, ?, ?, ?, 'demo', '张三')"),
                      {inid, QDate(2026, 3, 10), inid == 1 ? QStringLiteral("1001") : QStringLiteral("1002"), inid == 1 ? M("80").toDb() : 0,
                       inid == 1 ? 0 : M("80").toDb()});
    conn->Execute(QStringLiteral("INSERT INTO GL_CashTable (iperiod, isignseq, ino_id, inid, cCashItem, md, mc) VALUES (3, 1, 7, 2, '01', 0, ?)"),
                  {M("80").toDb()});
    // The window loaded the row with the voucher.
    conn->Execute(QStringLiteral("INSERT INTO %1 (inid, cCashItem, Je) VALUES (2, '01', ?)").arg(pzc().tmpVouchCash), {M("80").toDb()});
    LineDlgContext ctx = cashLine("", "80.00");
    ctx.inid = 2;
    ctx.posted = true;
    auto d = std::make_unique<frmCashFL>(ctx);
    d->bEdit = false; // the correction does not depend on the switch
    d->LoadData();
    d->show();
    EXPECT_TRUE(d->cmdSave->isEnabled());
    ASSERT_EQ(d->SuperGrid1->rowCount(), 1);
    d->SuperGrid1->setCurrentCell(0, 0);
    d->cmdDel->click();
    d->cmdAdd->click();
    ASSERT_TRUE(typeCell(d->SuperGrid1, 0, 0, QStringLiteral("05")));
    ASSERT_TRUE(typeCell(d->SuperGrid1, 0, 2, QStringLiteral("30")));
    d->cmdAdd->click();
    ASSERT_TRUE(typeCell(d->SuperGrid1, 1, 0, QStringLiteral("06")));
    EXPECT_EQ(d->SuperGrid1->text(1, 2), QStringLiteral("50.00"));
    ASSERT_TRUE(d->cmdSave_Click()) << messages().join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(d->bCashOk);
    // The stored rows of the line are replaced at once, on the credit side.
    auto rs = conn->OpenRecordset(QStringLiteral("SELECT cCashItem, md, mc FROM GL_CashTable WHERE iperiod = 3 AND ino_id = 7 AND inid = 2 ORDER BY i_id"));
    ASSERT_EQ(rs.RecordCount(), 2);
    EXPECT_EQ(rs.str(QStringLiteral("cCashItem")), QStringLiteral("05"));
    EXPECT_EQ(rs.money(QStringLiteral("mc")), M("30"));
    EXPECT_TRUE(rs.money(QStringLiteral("md")).isZero());
    rs.MoveNext();
    EXPECT_EQ(rs.money(QStringLiteral("mc")), M("50"));
    EXPECT_EQ(workCash(2).size(), 2);
}

// ---- memo dialog

TEST_F(LineDlgTest, MemoCellsRowsAndStoredValues)
{
    defineMemoItems();
    scope = openCall();
    pzc().head.csign = QStringLiteral("记");
    pzc().head.cdate_text = QStringLiteral("2026.03.15");
    LineDlgContext ctx;
    ctx.inid = 1;
    ctx.ccode = QStringLiteral("6001");
    ctx.creditText = QStringLiteral("1000");
    auto d = memoDialog(ctx);
    LineGrid* g = d->SuperGrid1;
    EXPECT_EQ(d->windowTitle(), QStringLiteral("科目备查资料"));
    EXPECT_EQ(g->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("到期日"));
    EXPECT_EQ(d->lblJe->text(), QStringLiteral("1,000.00"));
    EXPECT_EQ(d->lblNo->text(), QStringLiteral("00000"));
    EXPECT_FALSE(d->lblCode1[0]->isVisible()); // the account keeps no auxiliary items

    // A new row shows the defaults; an empty last row refuses 增加 and 确认.
    d->cmdAdd->click();
    ASSERT_EQ(g->rowCount(), 1);
    EXPECT_EQ(g->text(0, 2), QStringLiteral("1"));
    ASSERT_TRUE(typeCell(g, 0, 2, QString()));
    d->cmdAdd->click();
    EXPECT_EQ(lastMessage(), QStringLiteral("最后一行都为空"));
    EXPECT_EQ(g->rowCount(), 1);
    EXPECT_FALSE(d->cmdSave_Click());
    EXPECT_EQ(lastMessage(), QStringLiteral("最后一行都为空"));

    // Cell checks: dates are rewritten, bad dates and non-numbers refused (full-width digits are
    // digits), texts cut to length.
    struct Case { int col; const char* typed; const char* message; const char* stored; };
    const Case cases[] = {
        {1, "2026/3/5", "", "2026-03-05"},
        {1, "2026.13.40", "非法日期！", "2026-03-05"},
        {2, "12.50", "", "12.50"},
        {2, "1O", "备查资料必须为数值！", "12.50"},
        {2, "１２．５０", "", "１２．５０"}, // typed in full-width mode: stored as 12.50 below
        {0, "ABCDEFGHIJKLMN", "", "ABCDEFGHIJ"},
    };
    for (const Case& c : cases) {
        ui::clearShownMessages();
        g->setCurrentCell(0, c.col);
        g->editItem(g->item(0, c.col));
        auto* ed = qobject_cast<QLineEdit*>(g->cellEditor());
        ASSERT_TRUE(ed) << c.typed;
        ed->clear();
        typeText(ed, QString::fromUtf8(c.typed));
        const bool ok = g->endEdit();
        EXPECT_EQ(ok, *c.message == 0) << c.typed;
        if (!ok) {
            EXPECT_EQ(lastMessage(), QString::fromUtf8(c.message));
            emit g->itemDelegate()->closeEditor(g->cellEditor(), QAbstractItemDelegate::RevertModelCache);
        }
        EXPECT_EQ(g->text(0, c.col), QString::fromUtf8(c.stored)) << c.typed;
    }
    // The yes/no list: a cell without a value takes "是" as soon as its list opens.
    g->setCurrentCell(0, 3);
    g->editItem(g->item(0, 3));
    ASSERT_TRUE(qobject_cast<QComboBox*>(g->cellEditor()));
    EXPECT_EQ(g->text(0, 3), QStringLiteral("是"));
    ASSERT_TRUE(g->endEdit());

    // A second row left with every cell empty is refused; filled, it saves.
    d->cmdAdd->click();
    ASSERT_TRUE(typeCell(g, 1, 2, QString()));
    ui::clearShownMessages();
    g->setCurrentCell(0, 0);
    EXPECT_EQ(lastMessage(), QStringLiteral("请填写资料!"));
    EXPECT_EQ(g->currentRow(), 1);
    ASSERT_TRUE(typeCell(g, 1, 0, QStringLiteral("B")));
    ASSERT_TRUE(d->cmdSave_Click()) << messages().join(QLatin1Char('|')).toStdString();

    // Stored: an empty number as NULL, an empty yes/no as 0.
    auto rs = conn->OpenRecordset(QStringLiteral("SELECT cContract, cDue, cQty, cChecked FROM %1 WHERE inid = 1 ORDER BY i_id").arg(pzc().tmpCodeRemark));
    ASSERT_EQ(rs.RecordCount(), 2);
    EXPECT_EQ(rs.str(QStringLiteral("cContract")), QStringLiteral("ABCDEFGHIJ"));
    EXPECT_EQ(rs.str(QStringLiteral("cDue")), QStringLiteral("2026-03-05"));
    EXPECT_EQ(rs.str(QStringLiteral("cQty")), QStringLiteral("12.50"));
    EXPECT_EQ(rs.str(QStringLiteral("cChecked")), QStringLiteral("1"));
    rs.MoveNext();
    EXPECT_TRUE(rs.value(QStringLiteral("cQty")).isNull());
    EXPECT_TRUE(rs.value(QStringLiteral("cDue")).isNull());
    EXPECT_EQ(rs.str(QStringLiteral("cChecked")), QStringLiteral("0"));

    // Loaded again: numbers without trailing zeros, yes/no as words; no rows deletes the line's rows.
    auto again = memoDialog(ctx);
    ASSERT_EQ(again->SuperGrid1->rowCount(), 2);
    EXPECT_EQ(again->SuperGrid1->text(0, 2), QStringLiteral("12.5"));
    EXPECT_EQ(again->SuperGrid1->text(0, 3), QStringLiteral("是"));
    EXPECT_EQ(again->SuperGrid1->text(1, 3), QStringLiteral("否"));
    for (int i = 0; i < 2; ++i) {
        again->SuperGrid1->setCurrentCell(0, 0);
        again->cmdDel->click();
    }
    ASSERT_TRUE(again->cmdSave_Click());
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM %1").arg(pzc().tmpCodeRemark)), 0);
}

TEST_F(LineDlgTest, MemoOfPostedAndOutsideVouchers)
{
    defineMemoItems();
    // A posted voucher in query mode: the stored rows are replaced at once, the work table too.
    {
        auto s = openCall(ModeQuery);
        PzHead& h = pzc().head;
        h.iperiod = 3;
        h.csign = QStringLiteral("记");
        h.ino_id = 7;
        h.isignseq = 1;
        for (int inid : {1, 2})
            conn->Execute(QStringLiteral("INSERT INTO GL_accvouch (ibook, iperiod, csign, isignseq, ino_id, inid, dbill_date, ccode, md, mc, cbill, cbook) "
                                         "VALUES (0, 3, '记', 1, 7, ?, ?, '6001', 0, 0, 'demo', '张三')"),
                          {inid, QDate(2026, 3, 10)});
        conn->Execute(QStringLiteral("INSERT INTO GL_CodeRemark (iperiod, csign, ino_id, inid, cContract) VALUES (3, '记', 7, 2, 'OLD')"));
        // The window loaded the row with the voucher.
        conn->Execute(QStringLiteral("INSERT INTO %1 (iperiod, csign, ino_id, inid, cContract) VALUES (3, '记', 7, 2, 'OLD')").arg(pzc().tmpCodeRemark));
        LineDlgContext ctx;
        ctx.inid = 2;
        ctx.ccode = QStringLiteral("6001");
        ctx.creditText = QStringLiteral("80");
        ctx.posted = true;
        auto d = memoDialog(ctx, false);
        EXPECT_TRUE(d->cmdSave->isEnabled()); // the correction does not depend on the switch
        ASSERT_EQ(d->SuperGrid1->rowCount(), 1);
        d->SuperGrid1->setCurrentCell(0, 0);
        d->cmdDel->click();
        d->cmdAdd->click();
        ASSERT_TRUE(typeCell(d->SuperGrid1, 0, 0, QStringLiteral("NEW")));
        ASSERT_TRUE(d->cmdSave_Click()) << messages().join(QLatin1Char('|')).toStdString();
        auto rs = conn->OpenRecordset(QStringLiteral("SELECT cContract, cQty FROM GL_CodeRemark WHERE iperiod = 3 AND ino_id = 7 AND inid = 2"));
        ASSERT_EQ(rs.RecordCount(), 1);
        EXPECT_EQ(rs.str(QStringLiteral("cContract")), QStringLiteral("NEW"));
        EXPECT_EQ(rs.str(QStringLiteral("cQty")), QStringLiteral("1"));
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM %1 WHERE inid = 2").arg(pzc().tmpCodeRemark)), 1);
    }
    // Outside vouchers of the receivables system keep their rows apart, by their outside key.
    {
        auto s = openCall(ModeOutEntry, QStringLiteral("AR"));
        ASSERT_TRUE(isOutsideMemo());
        const QList<MemoField> fields = memoFields(QStringLiteral("6001"));
        ASSERT_EQ(fields.size(), 4);
        PzHead& h = pzc().head;
        h.ioutperiod = 3;
        h.coutsign = QStringLiteral("AR01");
        h.coutno_id = QStringLiteral("0005");
        saveMemoRows(1, fields, {{QStringLiteral("X"), QString(), QStringLiteral("2.500"), QStringLiteral("否")}}, false);
        h.coutno_id = QStringLiteral("0006");
        saveMemoRows(1, fields, {{QStringLiteral("Y"), QString(), QString(), QString()}}, false);
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM %1").arg(pzc().tmpWbCodeRemark)), 2);
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM %1").arg(pzc().tmpCodeRemark)), 0);
        h.coutno_id = QStringLiteral("0005");
        const QList<QStringList> rows = readMemoRows(1, fields);
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0], (QStringList{QStringLiteral("X"), QString(), QStringLiteral("2.500"), QStringLiteral("否")})); // numbers as stored
    }
}

TEST_F(LineDlgTest, DialogKeys)
{
    scope = openCall();
    auto d = cashDialog(cashLine("300", ""));
    d->activateWindow();
    QApplication::setActiveWindow(d.get());
    QTest::keyClick(d.get(), Qt::Key_I, Qt::ControlModifier);
    ASSERT_EQ(d->SuperGrid1->rowCount(), 1);
    ASSERT_TRUE(typeCell(d->SuperGrid1, 0, 0, QStringLiteral("07")));
    QTest::keyClick(d.get(), Qt::Key_F6);
    EXPECT_FALSE(d->isVisible()) << messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(workCash(1).size(), 1);

    // Esc leaves an unchanged dialog without a question.
    auto again = cashDialog(cashLine("300", ""));
    ui::clearShownMessages();
    QTest::keyClick(again.get(), Qt::Key_Escape);
    EXPECT_FALSE(again->isVisible());
    EXPECT_TRUE(ui::shownMessages().isEmpty());
}

TEST_F(LineDlgTest, ItemLookupFillsTheCodeCell)
{
    scope = openCall();
    auto d = cashDialog(cashLine("80", ""));
    LineGrid* g = d->SuperGrid1;
    d->cmdAdd->click();
    g->setCurrentCell(0, 0);
    g->editItem(g->item(0, 0));
    ASSERT_TRUE(g->cellEditor());
    typeText(g->cellEditor(), QStringLiteral("借款"));
    QStringList offered;
    suite::setReferHook([&](suite::ReferDialog& r) {
        for (int i = 0; i < r.rowCount(); ++i) offered << r.grdRefer->item(i, 0)->text();
        if (r.rowCount() > 0) r.chooseRow(0);
    });
    QTest::keyClick(g->cellEditor(), Qt::Key_F2);
    suite::clearReferHook();
    EXPECT_EQ(offered, QStringList{QStringLiteral("09")}); // the typed text filters the items
    ASSERT_TRUE(g->endEdit());
    EXPECT_EQ(g->text(0, 0), QStringLiteral("09"));
    EXPECT_EQ(g->text(0, 1), QStringLiteral("取得借款收到的现金"));
    EXPECT_EQ(g->text(0, 2), QStringLiteral("80.00"));
}

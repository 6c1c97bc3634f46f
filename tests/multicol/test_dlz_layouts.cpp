// The grid layouts (analysis columns in front or after the balance), the ledger in front
// layout, the project-category ledger, and the selection lists.
#include "DlzFixture.h"

#include "common/core/Globals.h"
#include "common/core/TaskCheck.h"
#include "platform/ui/MsgBox.h"

#include <QComboBox>
#include <QWidget>

using namespace gl;
using namespace gl::test;
using namespace gl::books::multicol;
using gl::books::BookRow;

namespace {


// Builds a column whose name equals its code. For a column in front, bytKind depends on balance
// output alone (3 with, 4 without); for one after the balance it gives the side (1 debit, 2
// credit).
DlzCol col(const char* code, bool front, bool debit, bool byex, int isF = 0, bool single = false)
{
    DlzCol c;
    c.sCode = QString::fromLatin1(code);
    c.sName = c.sCode;
    c.bFront = front;
    c.bDebit = debit;
    c.bytKind = front ? (byex ? 3 : 4) : (debit ? 1 : 2);
    c.bytIsF = isF;
    c.bSingle = single;
    return c;
}

} // namespace

// SetDlzGridHead returns the head and also writes the cell positions into the columns passed to
// it, so both are checked after each call.
TEST(DlzLayout, ColumnPositionsOfBothLayouts)
{
    DlzEnv e(false);
    // In front, two debit and one credit column, without and with balance output.
    for (const bool byex : {false, true}) {
        // The columns are built anew on each pass, so positions written for one layout can't
        // satisfy the checks of the other.
        DlzCols cols{col("886601", true, true, byex), col("886602", true, true, byex), col("886603", true, false, byex)};
        const DlzGridHead h = SetDlzGridHead(e.sys, dlzUser, cols, QStringLiteral("8866"));
        // Six leading cells, the debit total, two debit columns of three cells, the credit total
        // and one credit column of three make 17; direction and balance add two more.
        ASSERT_EQ(h.cols(), byex ? 19 : 17);
        EXPECT_TRUE(h.layoutA);
        EXPECT_EQ(h.debitCol, 6);
        EXPECT_EQ(cols[0].lQtyCol, 7);
        EXPECT_EQ(cols[0].lFcCol, 8);
        // Each column takes quantity, foreign amount and amount in that order, so the first ends
        // at 9 and the second at 12.
        EXPECT_EQ(cols[0].lAmtCol, 9);
        EXPECT_EQ(cols[1].lAmtCol, 12);
        EXPECT_EQ(h.creditCol, 13);
        EXPECT_EQ(h.layout.columns[13].width, 0); // one credit column: no total shown
        EXPECT_EQ(h.exportCols[13].show, 0);
        EXPECT_EQ(cols[2].lAmtCol, 16);
        // Position 0 means that the layout has no such column, which is why direction and balance
        // are 0 without balance output.
        EXPECT_EQ(h.dirCol, byex ? 17 : 0);
        EXPECT_EQ(h.balCol, byex ? 18 : 0);
        // Amounts only: price, rate, every quantity and foreign cell hidden.
        for (int c : {4, 5, 7, 8, 10, 11, 14, 15}) EXPECT_TRUE(h.zeroCols.contains(c)) << c;
        EXPECT_EQ(h.layout.columns[6].group, QStringLiteral("借方"));
    }
    // Only credit columns: the credit total first.
    DlzCols credit{col("886601", true, false, true, 1)};
    DlzGridHead h = SetDlzGridHead(e.sys, dlzUser, credit, QStringLiteral("8866"));
    // With no debit column there is no debit total, and the credit total moves up to position 6.
    EXPECT_EQ(h.debitCol, 0);
    EXPECT_EQ(h.creditCol, 6);
    EXPECT_NE(h.layout.columns[4].width, 0); // quantities shown: unit price too
    // After the balance: department n + 8 columns, project category n + 10.
    DlzCols one{col("886601", false, true, false)};
    h = SetDlzGridHead(e.sys, dlzDept, one);
    EXPECT_EQ(h.cols(), 9);
    EXPECT_EQ(one[0].lAmtCol, 8);
    // The same column is laid out again: its amount position changes from 8 to 10, because this
    // kind has two more cells ahead of it.
    h = SetDlzGridHead(e.sys, dlzItemCategory, one);
    EXPECT_EQ(h.cols(), 11);
    EXPECT_EQ(one[0].lAmtCol, 10);
    EXPECT_EQ(h.layout.fixedCols, 5);
    EXPECT_EQ(h.layout.columns[2].caption, QStringLiteral("项目编码"));
    // A missing definition or no columns at all.
    DlzCols none;
    EXPECT_FALSE(LoadDlzCols(e.sys, dlzUser, QStringLiteral("8866"), none, true, QStringLiteral("没有")));
    // After a failed load the list is not empty but holds one column with a blank code.
    EXPECT_EQ(none.size(), 1);
    EXPECT_TRUE(none[0].sCode.isEmpty());
}

// FindDlzCol looks for the column of an account among the code itself and its parents, cut at the
// grade lengths, and reports its place through idx.
TEST(DlzLayout, ColumnOfALineAndNestedColumns)
{
    const QList<int> lens{4, 6, 8};
    // The order matters for the two 886602 columns: the one-sided one stands first, so it is tried
    // before the general one.
    DlzCols cols{col("8866", false, true, false), col("886601", false, true, false), col("886602", false, true, false, 0, true),
                 col("886602", false, true, false)};
    int idx = -1, amt = 0;
    // 88660101 has no column of its own. Both 886601 and 8866 are parents with a column, and the
    // closer one wins.
    EXPECT_TRUE(FindDlzCol(cols, lens, QStringLiteral("88660101"), true, idx, amt));
    EXPECT_EQ(idx, 1); // longest prefix
    EXPECT_TRUE(FindDlzCol(cols, lens, QStringLiteral("886603"), true, idx, amt));
    // 886603 has no column, so it falls back to its parent 8866.
    EXPECT_EQ(idx, 0);
    EXPECT_TRUE(FindDlzCol(cols, lens, QStringLiteral("886602"), true, idx, amt));
    EXPECT_EQ(idx, 2); // one-sided debit column takes the debit line
    EXPECT_TRUE(FindDlzCol(cols, lens, QStringLiteral("886602"), false, idx, amt));
    EXPECT_EQ(idx, 3); // and passes the credit line on
    // Starting with 8866 is not enough: five characters match none of the lengths 4, 6 and 8, so
    // the code is refused.
    EXPECT_FALSE(FindDlzCol(cols, lens, QStringLiteral("88660"), true, idx, amt)); // no grade length
    MarkDlzHasSub(cols);
    // 8866 is marked because other columns lie beneath it, while nothing in the list lies beneath
    // 886601.
    EXPECT_TRUE(cols[0].bHasSub);
    EXPECT_FALSE(cols[1].bHasSub);
}

TEST(DlzLayout, FrontLayoutLedger)
{
    DlzEnv e;
    // Three debit columns in front, with Byex set so that the ledger also shows direction and
    // balance.
    for (int i = 1; i <= 3; ++i)
        e.c->Execute(QStringLiteral("INSERT INTO GL_bmulti (cname, inid, ccode, bb_e, bd_c, bd, bC, Byex, cCodeS, cNames, bSingle, bDouble, is_f)"
                                    " VALUES ('前置', ?, '8866', '1', '1', 0, 0, 1, ?, ?, 0, 1, 0)"),
                     {i, QStringLiteral("88660%1").arg(i), QStringLiteral("栏%1").arg(i)});
    DlzCond cond;
    cond.fromPeriod = 1;
    cond.toPeriod = 2;
    const auto b = e.run(dlzUser, QStringLiteral("8866"), cond, false, QStringLiteral("前置"));
    // Six leading cells, the debit total, three columns of three cells, direction and balance make
    // 18. There is no credit total, since no credit column is defined.
    ASSERT_EQ(b.head.cols(), 18);
    // 0-3 lead, 4 price, 5 rate, 6 debit total, 7-15 three cells per column, 16 direction, 17 balance.
    auto row = [](std::initializer_list<std::pair<int, const char*>> cells) {
        // Cells not named stay null strings, which compare equal to empty ones, so an expected row
        // lists just its filled cells.
        QStringList r(18);
        for (const auto& [c, t] : cells) r[c] = QString::fromUtf8(t);
        return r;
    };
    // The opening 100.00 counts in the year total but not in the month total: month 1 has 80 + 20
    // + 7 = 107.00 and the year 207.00. The refund in month 2 stays on the debit side as -10.00,
    // which brings the balance to 197.00. The first voucher fills two columns in one row, 50.00 +
    // 30.00 = 80.00.
    const QVector<QStringList> want = {
        row({{3, "上年结转"}, {6, "100.00"}, {9, "100.00"}, {16, "借"}, {17, "100.00"}}),
        row({{0, "01"}, {1, "01"}, {2, "记-0001"}, {3, "差旅"}, {6, "80.00"}, {9, "50.00"}, {12, "30.00"}, {16, "借"}, {17, "180.00"}}),
        row({{0, "01"}, {1, "01"}, {2, "记-0002"}, {3, "办公"}, {6, "20.00"}, {15, "20.00"}, {16, "借"}, {17, "200.00"}}),
        row({{0, "01"}, {1, "01"}, {2, "记-0002"}, {3, "其他"}, {6, "7.00"}, {9, "7.00"}, {16, "借"}, {17, "207.00"}}),
        row({{0, "01"}, {3, "本月合计"}, {6, "107.00"}, {9, "57.00"}, {12, "30.00"}, {15, "20.00"}, {16, "借"}, {17, "207.00"}}),
        row({{0, "01"}, {3, "本年累计"}, {6, "207.00"}, {9, "157.00"}, {12, "30.00"}, {15, "20.00"}, {16, "借"}, {17, "207.00"}}),
        row({{0, "02"}, {1, "01"}, {2, "记-0001"}, {3, "退回"}, {6, "-10.00"}, {12, "-10.00"}, {16, "借"}, {17, "197.00"}}),
        row({{0, "02"}, {3, "本月合计"}, {6, "-10.00"}, {12, "-10.00"}, {16, "借"}, {17, "197.00"}}),
        row({{0, "02"}, {3, "本年累计"}, {6, "197.00"}, {9, "157.00"}, {12, "20.00"}, {15, "20.00"}, {16, "借"}, {17, "197.00"}}),
    };
    // The size is asserted first, because the loop indexes both lists by the expected count.
    ASSERT_EQ(b.rows.size(), want.size());
    for (int i = 0; i < want.size(); ++i) EXPECT_EQ(b.rows[i].cells, want[i]) << "row " << i;
}

TEST(DlzLayout, ProjectCategoryLedger)
{
    DlzEnv e(false);
    e.code(QStringLiteral("8867"), 1, false);
    e.code(QStringLiteral("886701"), 2, true);
    e.code(QStringLiteral("886702"), 2, true);
    // Both sub-accounts are set to keep items of class 01, the class used by the lines below.
    e.c->Execute(QStringLiteral("UPDATE code SET bitem = 1, cass_item = '01' WHERE ccode IN ('886701', '886702')"));
    for (const auto& [code, name] : {std::pair{"01", "基建"}, std::pair{"0101", "厂房"}, std::pair{"02", "其他"}})
        e.c->Execute(QStringLiteral("INSERT INTO fitemss01class (cItemCcode, cItemCname, iItemCgrade, bItemCend) VALUES (?, ?, 1, 1)"),
                     {QString::fromLatin1(code), QString::fromUtf8(name)});
    // A1 belongs to 0101, beneath 01, and A2 to 01 itself, so a query for 01 must find both. B1 in
    // 02 must stay out.
    for (const auto& [code, name, cat] : {std::tuple{"A1", "一号楼", "0101"}, std::tuple{"A2", "二号楼", "01"}, std::tuple{"B1", "杂项", "02"}})
        e.c->Execute(QStringLiteral("INSERT INTO fitemss01 (citemcode, citemname, citemccode, bclose) VALUES (?, ?, ?, 0)"),
                     {QString::fromLatin1(code), QString::fromUtf8(name), QString::fromLatin1(cat)});
    // Enters a voucher of two lines: the item account is debited and 8899 credited with the same
    // amount.
    auto itemLine = [&](int p, int no, const char* code, const char* item, double amt) {
        Line l;
        l.period = p; l.ino = no; l.inid = 1; l.ccode = QString::fromLatin1(code); l.md = Y(amt);
        l.citem = QString::fromLatin1(item);
        l.citemClass = QStringLiteral("01");
        e.line(l);
        // Starting from a fresh Line drops the item and its class, so the 8899 line carries
        // neither.
        l = Line();
        l.period = p; l.ino = no; l.inid = 2; l.ccode = QStringLiteral("8899"); l.mc = Y(amt);
        e.line(l);
    };
    // Month 2 lies before the queried range, so this 100 has to come back as A1's opening balance.
    itemLine(2, 1, "886701", "A1", 100);
    itemLine(3, 1, "886701", "A1", 50);
    itemLine(3, 2, "886702", "A2", 20);
    // The odd amount of an item outside the category would show up at once in the totals if it
    // leaked in.
    itemLine(3, 3, "886702", "B1", 999);
    e.post(1); // nothing to post in month 1
    ASSERT_TRUE(e.post(2));
    ASSERT_TRUE(e.post(3));
    e.login();

    // The set's own categories "1" and "2" sort after these.
    EXPECT_EQ(XmClassItems(e.sys, QStringLiteral("01")).mid(0, 3), (QStringList{"01 基建", "0101 厂房", "02 其他"}));
    const QVector<DlzItem> items = DlzCategoryItems(e.sys, QStringLiteral("01"), QStringLiteral("01"));
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].code, QStringLiteral("A1"));

    DlzDef def;
    def.kind = dlzItemCategory;
    def.account = QStringLiteral("8867");
    // The columns are loaded with dlzItem, although the definition and the head use
    // dlzItemCategory.
    ASSERT_TRUE(LoadDlzCols(e.sys, dlzItem, def.account, def.cols, true));
    // This call fills the cell positions in def.cols, so it must come before the definition is
    // passed to ShowDlzData.
    const DlzGridHead head = SetDlzGridHead(e.sys, dlzItemCategory, def.cols);
    DlzCond cond;
    cond.fromPeriod = 3;
    cond.toPeriod = 3;
    cond.itemClass = QStringLiteral("01");
    cond.category = QStringLiteral("01");
    books::BookStop stop;
    const auto rows = ShowDlzData(e.sys, def, head, cond, stop).rows;
    // A1 opens with 100.00 and reaches 150.00; A2 has no earlier entries and therefore no opening
    // row. The closing row adds the month's debits, 50 + 20 = 70.00, but the final balances, 150 +
    // 20 = 170.00, and its column cells hold the cumulative 150.00 and 20.00.
    const QVector<QStringList> want = {
        dlzCells({"", "", "A1", "一号楼", "", "期初余额", "", "", "借", "100.00", "", ""}),
        dlzCells({"03", "01", "A1", "一号楼", "记-0001", "摘要", "50.00", "", "借", "150.00", "50.00", ""}),
        dlzCells({"03", "", "A1", "一号楼", "", "本月合计", "50.00", "", "借", "150.00", "50.00", ""}),
        dlzCells({"03", "", "A1", "一号楼", "", "本年累计", "150.00", "", "借", "150.00", "150.00", ""}),
        dlzCells({"03", "01", "A2", "二号楼", "记-0002", "摘要", "20.00", "", "借", "20.00", "", "20.00"}),
        dlzCells({"03", "", "A2", "二号楼", "", "本月合计", "20.00", "", "借", "20.00", "", "20.00"}),
        dlzCells({"03", "", "A2", "二号楼", "", "本年累计", "20.00", "", "借", "20.00", "", "20.00"}),
        dlzCells({"", "", "", "", "", "合计", "70.00", "", "借", "170.00", "150.00", "20.00"}),
    };
    ASSERT_EQ(rows.size(), want.size());
    for (int i = 0; i < want.size(); ++i) EXPECT_EQ(dlzPadded(rows[i], head.cols()), want[i]) << "row " << i;
    // A line row's drill key names its item with the voucher.
    const QVariantMap lineKey{{QStringLiteral("citem_id"), QStringLiteral("A2")}, {QStringLiteral("iperiod"), 3},
                              {QStringLiteral("csign"), QStringLiteral("记")}, {QStringLiteral("ino_id"), 2},
                              {QStringLiteral("ccode"), QStringLiteral("886702")}, {QStringLiteral("posted"), true},
                              {QStringLiteral("year"), QStringLiteral("2026")}};
    // Row 4 is the voucher line of A2, after the four rows of A1.
    EXPECT_EQ(rows[4].key.toMap(), lineKey);

    // A category without items: nothing, not even the total.
    cond.category = QStringLiteral("09");
    EXPECT_TRUE(ShowDlzData(e.sys, def, head, cond, stop).rows.isEmpty());
}

TEST(DlzLists, NamesAndParentAccounts)
{
    DlzEnv e(false);
    e.code(QStringLiteral("8867"), 1, false);
    e.code(QStringLiteral("886701"), 2, true);
    QComboBox names;
    names.addItem(QStringLiteral("旧"));
    FillDlzNameCombo(e.sys, &names);
    EXPECT_EQ(names.count(), 1); // no definition: the combo keeps its items
    e.define(QStringLiteral("乙"), true);
    e.c->Execute(QStringLiteral("INSERT INTO GL_bmulti (cname, inid, ccode, cCodeS, cNames) VALUES ('甲', 1, '8801', '880101', 'x')"));
    FillDlzNameCombo(e.sys, &names);
    // The two definitions replace the old entry; had they been appended, the count would be 3.
    EXPECT_EQ(names.count(), 2);
    // 甲 was inserted last but comes first, as its account 8801 sorts ahead.
    EXPECT_EQ(names.itemText(0), QStringLiteral("甲")); // by account code
    EXPECT_EQ(names.currentIndex(), 0);

    QComboBox src, target;
    // The code is the text before the blank. 886601 and 886602 share the parent 8866, which must
    // be listed once, and 8899 is a top account with no parent to offer.
    src.addItems({"886601 a", "886602 b", "886701 c", "8899 d"});
    FillParentKmCombo(e.sys, &src, &target);
    ASSERT_EQ(target.count(), 2);
    EXPECT_EQ(target.itemText(0), QStringLiteral("8866 科目8866"));
    EXPECT_EQ(target.itemText(1), QStringLiteral("8867 科目8867"));
    src.clear();
    src.addItem(QStringLiteral("8899 d"));
    FillParentKmCombo(e.sys, &src, &target);
    // The target still held two parents from the call before, so a count of zero shows that it is
    // emptied even when nothing is found.
    EXPECT_EQ(target.count(), 0);
}

TEST(DlzLists, MenuEntryBeginsTheTaskOnce)
{
    DlzEnv e(false);
    // The login object is global, so the previous one is kept and put back at the end for the
    // tests that follow.
    auto saved = gLoginObj;
    gLoginObj = e.lo;
    int shown = 0;
    // An empty callback stands for no list window. Earlier messages are cleared so that the check
    // below sees just the one from this call.
    setDlzListWindow({});
    ui::clearShownMessages();
    ShowDlzList();
    ASSERT_FALSE(ui::shownMessages().isEmpty()); // no list window yet: said so, task ended
    EXPECT_EQ(ui::shownMessages().last().text, QStringLiteral("此功能尚未提供！"));

    setDlzListWindow([&](QWidget*) { ++shown; });
    ShowDlzList();
    EXPECT_EQ(shown, 1);
    // The list window loaded (behind a query window): shown again without a second check.
    QWidget list;
    // A visible window with this title plays the loaded list window; the callback must still run
    // again, taking the count from 1 to 2.
    list.setWindowTitle(QStringLiteral("多栏账"));
    list.show();
    ShowDlzList();
    EXPECT_EQ(shown, 2);
    EXPECT_TRUE(TaskCheck(QStringLiteral("GL0310"), 0));
    // The callback refers to the local counter, so it must be removed before the test returns and
    // the counter is gone.
    setDlzListWindow({});
    gLoginObj = saved;
}

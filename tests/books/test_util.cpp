// Book utilities without a database: key filters, texts, voucher keys of rows, print keys,
// the detail-ledger layout, captions of the grid output, account captions, the right-click
// menu of the books and drills to books that are not there.
#include "books/frame/BookCommands.h"
#include "books/frame/BookDrill.h"
#include "books/frame/BookPrintDispatch.h"
#include "books/frame/BookUtil.h"
#include "books/frame/MxzLayout.h"
#include "books/frame/QuickSeek.h"
#include "platform/print/PrintData.h"
#include "platform/ui/MsgBox.h"

#include "Typing.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

using namespace gl;
using namespace gl::books;

// A filter returns the key to let it through and 0 to swallow it. The grade filter keeps 1 to 6
// and Backspace (8), so 0 and 7 are refused like letters.
TEST(BookUtil, KeyFilters)
{
    EXPECT_EQ(BlockQuoteKey('\''), 0);
    EXPECT_EQ(BlockQuoteKey('|'), 0);
    EXPECT_EQ(BlockQuoteKey('a'), 'a');
    for (int k : {'0', '7', 'a', 'Z', '-'}) EXPECT_EQ(GradeKeyPress(k), 0) << k;
    for (int k : {int('1'), int('6'), 8}) EXPECT_EQ(GradeKeyPress(k), k);
    // text and caret describe the box before the key arrives. The number filter needs both,
    // because a sign may stand only at the start and a point only once.
    struct Case { int key; const char* text; int caret; bool kept; };
    // "-" is refused after "12", and also at the start of "-12", which already has a sign. "+"
    // before "12" passes, and so does a first point at the end of "15". Backspace (8) passes as
    // well.
    const Case cases[] = {
        {'-', "", 0, true},    {'-', "12", 2, false}, {'+', "12", 0, true}, {'-', "-12", 0, false},
        {'.', "1.5", 3, false}, {'.', "15", 2, true},  {'7', "1", 1, true},  {'x', "", 0, false}, {8, "1", 1, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NumKeyPress(c.key, QString::fromUtf8(c.text), c.caret) != 0, c.kept) << char(c.key) << " in " << c.text;
}

// The filters as the boxes of the condition and print dialogs get them, typed key by key: an
// input method in full-width mode types digits, signs and points that the grade and number
// boxes read (and hold) as their plain forms; text boxes keep what was typed.
TEST(BookUtil, KeyFiltersOnTypedBoxes)
{
    struct Case {
        const char* what;
        // The numbers are kinds, not flags: the 1 + 2 of the account box is simply 3, not grade
        // and number together.
        int filter; // 0 quote, 1 grade, 2 number, 3 account
        const char* typed;
        const char* holds;
    };
    // A refused key is left out and the typing goes on. "-12.5.3" loses its second point but keeps
    // the 3, giving "-12.53", and "172" loses only the 7. The quote box drops ' and | but keeps
    // the double quote, which the account box drops too.
    const Case cases[] = {
        {"grade digits", 1, "172", "12"},
        {"full-width grade digits", 1, "１７２", "12"},
        {"number with sign and point", 2, "-12.5.3", "-12.53"},
        {"full-width number", 2, "－１２．５", "-12.5"},
        {"a sign after the digits", 2, "１２－", "12"},
        {"letters in a number", 2, "ａa1", "1"},
        {"quote box", 0, "a'b|c\"１", "abc\"１"},
        {"account box", 1 + 2, "10\"0'1", "1001"},
    };
    for (const Case& c : cases) {
        // A new box for each case, so no text or caret position carries over.
        QLineEdit box;
        // Installed before the typing, as the filter judges keys when they arrive and not text
        // already in the box.
        installKeyFilter(&box, c.filter);
        typeText(&box, QString::fromUtf8(c.typed));
        EXPECT_EQ(box.text(), QString::fromUtf8(c.holds)) << c.what;
    }
}

TEST(BookUtil, Texts)
{
    EXPECT_EQ(LeftOfChar(QStringLiteral("1001 现金"), QLatin1Char(' ')), QStringLiteral("1001"));
    // Without the separator the whole text comes back.
    EXPECT_EQ(LeftOfChar(QStringLiteral("1001"), QLatin1Char(' ')), QStringLiteral("1001"));
    // The result has as many numbers as asked for; missing parts become 0, also for an empty text.
    EXPECT_EQ(SplitToLongArray(2, QStringLiteral("9,1")), (QVector<long>{9, 1}));
    EXPECT_EQ(SplitToLongArray(2, QStringLiteral("9")), (QVector<long>{9, 0}));
    EXPECT_EQ(SplitToLongArray(2, QString()), (QVector<long>{0, 0}));
    // Three parts separated by "-", "/" or "." are accepted, with blanks around them, and padded
    // to two digits. Two parts, no separators, or a day that does not exist such as February 30
    // give an empty text.
    const std::pair<const char*, const char*> dates[] = {
        {"2004-4-5", "2004.04.05"}, {" 2004/04/21 ", "2004.04.21"}, {"2004.12.31", "2004.12.31"},
        {"2004/04", ""},            {"20040405", ""},                {"2004-2-30", ""},
    };
    for (const auto& [in, out] : dates) {
        QString t = QString::fromUtf8(in);
        EXPECT_EQ(FormatDateYMD(t), QString::fromUtf8(out)) << in;
    }
    // Grouping is checked and then removed: "1,234.50" gives "1234.50", but the ungrouped
    // "1234.50" is refused. Decimals come in twos or not at all, so "5.5" is refused while "12"
    // passes. Refused input gives an empty text.
    const std::pair<const char*, const char*> money[] = {
        {"-1,234.50", "-1234.50"}, {"12", "12"}, {"5.5", ""}, {"1234.50", ""}, {"1,234.50", "1234.50"},
        {"0.50", "0.50"},          {"", ""},     {"1,234,567.89", "1234567.89"}, {"1.234.50", ""},
    };
    for (const auto& [in, out] : money) EXPECT_EQ(CheckMoneyText(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

// A cell read back for a filter's total: whatever decimals, grouping, sign and digits the book
// wrote it with; nothing readable counts 0.
TEST(BookUtil, CellsReadAsTheBookWroteThem)
{
    // More tolerant than CheckMoneyText: ungrouped thousands, full-width digits and any number of
    // decimals are read. Money keeps 0.125 as it is, without rounding to two decimals. "1.2.3"
    // counts 0 as a whole and not 1.2, so a damaged cell adds nothing to a total.
    const struct { const char* cell; double number; const char* money; } cells[] = {
        {"1.500", 1.5, "1.50"},
        {"2.25", 2.25, "2.25"},
        {"0.125", 0.125, "0.125"},
        {"-1.500", -1.5, "-1.50"},
        {"12", 12, "12.00"},
        {"1,234.5678", 1234.5678, "1234.5678"},
        {"12,345,678.91", 12345678.91, "12345678.91"},
        {"-98,765,432.10", -98765432.10, "-98765432.10"},
        {"1234.50", 1234.5, "1234.50"},
        {"-12,345,678,901,234.56", -12345678901234.56, "-12345678901234.56"},
        {"１．５００", 1.5, "1.50"},
        {" 3.000 ", 3, "3.00"},
        {"", 0, "0"},
        {"吨", 0, "0"},
        {"1.2.3", 0, "0"},
    };
    for (const auto& k : cells) {
        const QString t = QString::fromUtf8(k.cell);
        EXPECT_DOUBLE_EQ(CellNumber(t), k.number) << k.cell;
        // The expected amount is parsed from text, not taken from the double, so a rounding error
        // in the double cannot hide a wrong amount.
        EXPECT_EQ(CellMoney(t), Money::parse(QString::fromLatin1(k.money))) << k.cell;
    }
}

// The book's title decides in which columns the voucher number and the posting mark are looked up.
// The same row under another title may therefore give no key.
TEST(BookUtil, VoucherKeyOfBookRows)
{
    // Reused for all calls, so each block asserts success before it reads the fields.
    VoucherKey k;
    // Journal: voucher number in column 3, posting mark in column 4.
    QStringList journal{QStringLiteral("03"), QStringLiteral("15"), QString(), QStringLiteral("记-0012"), QStringLiteral("*")};
    ASSERT_TRUE(VoucherKeyOfRow(journal, QStringLiteral("现金日记账"), k));
    // "*" marks a voucher that is not posted; the detail row below has an empty mark and counts as
    // posted.
    EXPECT_FALSE(k.posted);
    EXPECT_EQ(k.month, 3);
    // The number cell is split at the hyphen: "记-0012" gives the type 记 and the number 12, without
    // the leading zeros.
    EXPECT_EQ(k.type, QStringLiteral("记"));
    EXPECT_EQ(k.number, 12);
    // Detail ledger: mark in column 6; a five-digit number.
    QStringList detail{QStringLiteral("11"), QStringLiteral("02"), QString(), QStringLiteral("收-12345"), QString(), QString(), QString()};
    ASSERT_TRUE(VoucherKeyOfRow(detail, QStringLiteral("明细账"), k));
    EXPECT_TRUE(k.posted);
    EXPECT_EQ(k.number, 12345);
    // Chronological ledger: number in column 2.
    QStringList xs{QStringLiteral("05"), QString(), QStringLiteral("付-0003"), QString(), QString(), QString(), QString(), QStringLiteral("*")};
    ASSERT_TRUE(VoucherKeyOfRow(xs, QStringLiteral("序时账"), k));
    EXPECT_FALSE(k.posted);
    EXPECT_EQ(k.type, QStringLiteral("付"));
    // A total row (blank first column) or another book names no voucher.
    EXPECT_FALSE(VoucherKeyOfRow({QString(), QString(), QString(), QStringLiteral("记-0001")}, QStringLiteral("明细账"), k));
    // This row gave a key as 现金日记账 above; under 总账 it names no voucher.
    EXPECT_FALSE(VoucherKeyOfRow(journal, QStringLiteral("总账"), k));
}

TEST(BookUtil, PrintKeysAndLayoutNumbers)
{
    // The page style becomes a suffix: Wb for 外币金额式, SlWb for 数量外币式, none for 金额式 or an unknown
    // style.
    EXPECT_EQ(PrnSetupKey(QStringLiteral("GLMxz"), QStringLiteral("外币金额式")), QStringLiteral("GLMxzWb"));
    EXPECT_EQ(PrnSetupKey(QStringLiteral("GLMxz"), QStringLiteral("数量外币式")), QStringLiteral("GLMxzSlWb"));
    EXPECT_EQ(PrnSetupKey(QStringLiteral("GLRbb"), QStringLiteral("金额式")), QStringLiteral("GLRbb"));
    // Here the key itself changes as well: GLDLF loses its last letter.
    EXPECT_EQ(PrnSetupKey(QStringLiteral("GLDLF"), QStringLiteral("金额式")), QStringLiteral("GLDL"));
    EXPECT_EQ(PrnSetupKey(QStringLiteral("GLZz"), QStringLiteral("其他")), QStringLiteral("GLZz"));
    // The layout number depends on book key and style together. 0 is the answer for pairs without
    // a number of their own, as in the next line.
    EXPECT_EQ(BookTypeLayout(QStringLiteral("GLMxz"), QStringLiteral("外币金额式")), 2);
    EXPECT_EQ(BookTypeLayout(QStringLiteral("GLMxz"), QStringLiteral("数量外币式")), 0);
    EXPECT_EQ(BookTypeLayout(QStringLiteral("GLVeMxz"), QStringLiteral("数量金额式")), 35);
    EXPECT_EQ(BookTypeLayout(QStringLiteral("GLDlQ"), QStringLiteral("外币金额式")), 20);
    EXPECT_EQ(BookTypeLayout(QStringLiteral("GLZz"), QStringLiteral("金额式")), 0);

    // GL is put in front, the SL inside the name goes, and the style adds Wb.
    EXPECT_EQ(ZzFormatKey(QStringLiteral("BmSLMxz"), QStringLiteral("外币金额式")), QStringLiteral("GLBmMxzWb"));
    EXPECT_EQ(ZzFormatKey(QStringLiteral("CashMdy"), QString()), QStringLiteral("GLCashMdy"));
    EXPECT_EQ(ZzFormatKey(QStringLiteral("XJLLTJB"), QString()), QStringLiteral("GLXJLLTJ"));
    // Not every book takes the style: BmSZ gets no Wb, only another spelling.
    EXPECT_EQ(ZzFormatKey(QStringLiteral("BmSZ"), QStringLiteral("外币金额式")), QStringLiteral("GLBmSz"));
    EXPECT_EQ(ZzFormatKey(QStringLiteral("XmTJ"), QStringLiteral("金额式")), QStringLiteral("GLXmTj"));
    // The name already ends in Sl, and the style must not add a second one.
    EXPECT_EQ(ZzFormatKey(QStringLiteral("GrMxzSl"), QStringLiteral("数量金额式")), QStringLiteral("GLGrMxzSl"));
    EXPECT_EQ(ZzHeadColumns(QStringLiteral("GrMxzGr")).size(), 8);
    EXPECT_EQ(ZzHeadColumns(QStringLiteral("BmKmZZ")).size(), 7);
    EXPECT_EQ(ZzHeadColumns(QStringLiteral("ZYHZ")), (QStringList{"Header", "Month", "KM", "BM"}));
}

TEST(BookUtil, AccountCaptionOfPrintHeads)
{
    // The last two names are 40 and 10 characters long, chosen so that their joined caption passes
    // the length limit.
    const QMap<QString, QString> names{{"1002", "银行存款"}, {"100201", "工行"}, {"10020101", "人民币户"},
                                       {"2202", QString(40, QChar(0x4E00))}, {"220201", QString(10, QChar(0x4E8C))}};
    auto nameOf = [&](const QString& c) { return names.value(c); };
    // Total code lengths per grade, not the length of each part. 100201 is cut at 4 and 6, so the
    // names of 1002 and 100201 are joined.
    const QList<int> lens{4, 6, 8};
    EXPECT_EQ(KmPrnCaption(QStringLiteral("1002"), lens, nameOf), QStringLiteral("银行存款(1002)"));
    EXPECT_EQ(KmPrnCaption(QStringLiteral("100201"), lens, nameOf), QStringLiteral("银行存款/工行(100201)"));
    EXPECT_EQ(KmPrnCaption(QStringLiteral("10020101"), lens, nameOf), QStringLiteral("银行存款/工行/人民币户(10020101)"));
    // 80 + 1 + 20 + 8 bytes: shortened.
    EXPECT_EQ(KmPrnCaption(QStringLiteral("220201"), lens, nameOf),
              QString(40, QChar(0x4E00)) + QStringLiteral("/.../") + QString(10, QChar(0x4E8C)) + QStringLiteral("(220201)"));
}

// Checks which columns of the detail ledger are visible for a style, then what saved widths,
// expanded counter accounts, monthly mode and order by account change. The argument object is
// reused, so each step builds on the settings left by the one before.
TEST(BookUtil, DetailLedgerLayoutByStyle)
{
    MxzLayoutArgs a;
    a.loginYear = 2004;
    a.pageStyle = QString();
    EXPECT_EQ(SetMxzHeader(a).count(), 0); // an empty style lays out nothing
    a.pageStyle = QStringLiteral("外币金额式");
    BookLayout l = SetMxzHeader(a);
    // Columns that a style does not use stay in the layout with width 0, so column numbers mean
    // the same in all styles.
    ASSERT_EQ(l.count(), 49);
    // Holds l by reference, so after l is assigned again it answers for the new layout.
    auto shown = [&l](int c) { return l.columns[c].width > 0; };
    for (int c : {9, 11, 12, 14, 15, 16, 19, 20, 21}) EXPECT_TRUE(shown(c)) << c;
    for (int c : {8, 10, 13, 17, 18, 4, 5, 7, 0, 22, 30, 48}) EXPECT_FALSE(shown(c)) << c;
    EXPECT_EQ(l.columns[1].group, QStringLiteral("2004年"));
    EXPECT_EQ(l.columns[12].group, QStringLiteral("借方"));
    // Compared as a whole, while the next two are masked because they may carry a vertical flag as
    // well.
    EXPECT_EQ(l.columns[16].align, int(Qt::AlignCenter));
    EXPECT_EQ(l.columns[6].align & Qt::AlignLeft, Qt::AlignLeft);
    EXPECT_EQ(l.columns[21].align & Qt::AlignRight, Qt::AlignRight);

    a.pageStyle = QStringLiteral("金额式");
    l = SetMxzHeader(a);
    // With only one column left per group, the group's name becomes the caption and the group
    // itself is empty.
    EXPECT_EQ(l.columns[12].caption, QStringLiteral("借方"));
    EXPECT_EQ(l.columns[21].caption, QStringLiteral("余额"));
    EXPECT_TRUE(l.columns[12].group.isEmpty());
    for (int c : {8, 9, 10, 11, 13, 14, 17, 18, 19, 20}) EXPECT_FALSE(shown(c)) << c;

    // Counter accounts expanded: 1440 twips even over saved widths; never in the monthly mode.
    a.pageStyle = QStringLiteral("数量外币式");
    a.counterExpanded = true;
    // A width no default is likely to have, so a saved value is easy to recognise. The list covers
    // columns 0 to 21.
    a.savedWidths = QList<int>(22, 777);
    l = SetMxzHeader(a);
    EXPECT_EQ(l.columns[7].width, 1440);
    EXPECT_EQ(l.columns[6].width, 777);
    // The monthly mode wins over both the expanded state and the saved width of 777.
    a.monthly = true;
    EXPECT_EQ(SetMxzHeader(a).columns[7].width, 0);
    // Account columns: only when ordered by account on a non-leaf account.
    a.monthly = false;
    a.byAccount = true;
    a.accountIsEnd = false;
    EXPECT_TRUE(SetMxzHeader(a).columns[4].width > 0);
    a.accountIsEnd = true;
    // For a last-grade account the column is hidden although a width was saved for it.
    EXPECT_EQ(SetMxzHeader(a).columns[4].width, 0);
    // Each mode has its own key. When the first argument is true it decides, even with the second
    // one true as well.
    EXPECT_EQ(MxzWidthKey(true, true), QStringLiteral("GL03051"));
    EXPECT_EQ(MxzWidthKey(false, true), QStringLiteral("GL03052"));
    EXPECT_EQ(MxzWidthKey(false, false), QStringLiteral("GL03053"));
}

TEST(BookUtil, SeekRowSkipsHiddenRowsAndEmptyCodes)
{
    print::PrintTableData g(2);
    // The code cell is empty on purpose: an empty search text would match this row if SeekRow did
    // not refuse it.
    g.addRow({QStringLiteral("a"), QString()});
    g.addRow({QStringLiteral("b"), QStringLiteral("1002")}, 0); // hidden
    g.addRow({QStringLiteral("c"), QStringLiteral("1122")});
    // The result is the row's index in the table with hidden rows counted, hence 2 and not 1.
    EXPECT_EQ(SeekRow(g, 1, QStringLiteral("1122")), 2);
    // The only row with this code is hidden, so it counts as not found.
    EXPECT_EQ(SeekRow(g, 1, QStringLiteral("1002")), -1);
    EXPECT_EQ(SeekRow(g, 1, QString()), -1);
}

namespace {
// A book with three commands. Each writes its name into ran, so a test can see which one a menu
// entry started.
class MenuBook : public QWidget, public BookCommands {
public:
    MenuBook()
    {
        registerCommand(QStringLiteral("rSetup"), [this] { ran << QStringLiteral("setup"); });
        registerCommand(QStringLiteral("rHelp"), [this] { ran << QStringLiteral("help"); });
        registerCommand(QStringLiteral("rDrillPZ"), [this] { ran << QStringLiteral("drillpz"); });
    }
    QStringList ran;
};
// The menu as a list of object names with "-" for a separator, so order and content are compared
// in one go.
QStringList names(QMenu* m)
{
    QStringList out;
    for (QAction* a : m->actions()) out << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
    return out;
}
} // namespace

TEST(BookMenu, FixedOrderExactKeywordsAndOnlyImplementedCommands)
{
    MenuBook b;
    // The keywords are given in another order than the menu shows them, as the order comes from
    // the fixed list of items. "se9" asks for the separator.
    std::unique_ptr<QMenu> m(buildRightMenu(&b, {QStringLiteral("help"), QStringLiteral("se9"), QStringLiteral("drillpz"),
                                                 QStringLiteral("setup"), QStringLiteral("print"), QStringLiteral("Setup")}));
    // "print" is not implemented and "Setup" is no keyword: neither shows.
    EXPECT_EQ(names(m.get()), (QStringList{QStringLiteral("rSetup"), QStringLiteral("rDrillPZ"), QStringLiteral("-"), QStringLiteral("rHelp")}));
    // Entry 1 is rDrillPZ. Triggering it must run the command that the book registered, and only
    // that one.
    m->actions().at(1)->trigger();
    EXPECT_EQ(b.ran, QStringList{QStringLiteral("drillpz")});
    // The size of the fixed list. Adding or removing an item means changing this number too.
    EXPECT_EQ(rightMenuItems().size(), 66);
    EXPECT_EQ(rightMenuItemByKeyword(QStringLiteral("drillmxz"))->caption, QStringLiteral("联查明细账"));
    EXPECT_EQ(rightMenuItemByKeyword(QStringLiteral("nothing")), nullptr);
}

TEST(BookDrill, MissingTargetSaysSoAndRegisteredTargetRuns)
{
    ui::clearShownMessages();
    ui::setMessageScript([](const ui::ShownMessage&) { return ui::vbOK; });
    // Registering an empty function removes the target. Targets are kept for the whole program, so
    // one left by other code must not answer here.
    registerDrillTarget(drillDetailLedger(), {});
    DrillRequest r;
    r.account = QStringLiteral("1122");
    EXPECT_FALSE(drillTo(drillDetailLedger(), r));
    ASSERT_EQ(ui::shownMessages().size(), 1);
    EXPECT_EQ(ui::shownMessages().first().text, QStringLiteral("明细账功能在本版本中尚未提供。"));

    QString got;
    // Registering again replaces the earlier target. The lambda writes to the local got, so it
    // must not stay registered after this test.
    registerDrillTarget(drillDetailLedger(), [&got](const DrillRequest& q) { got = q.account; });
    EXPECT_TRUE(drillTo(drillDetailLedger(), r));
    EXPECT_EQ(got, QStringLiteral("1122"));
    // A failing target is shown, not thrown.
    registerDrillTarget(drillDetailLedger(), [](const DrillRequest&) { throw std::runtime_error("坏了"); });
    // The caller gets false, just as for a missing target. The message is the exception's text
    // alone, without the "出错:" that RunShowingError puts in front.
    EXPECT_FALSE(drillTo(drillDetailLedger(), r));
    EXPECT_EQ(ui::shownMessages().last().text, QStringLiteral("坏了"));
    // Leaves the registry without a target for whatever runs next.
    registerDrillTarget(drillDetailLedger(), {});
    ui::clearMessageScript();
}

// The books' error prompt: a command that fails says "出错:" and why, the wait cursor goes, and
// the caller goes on; one that works says nothing.
TEST(BookUtil, ErrorPromptOfTheBooks)
{
    ui::clearShownMessages();
    ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbOK); });
    int runs = 0;
    RunShowingError([&runs] { ++runs; });
    EXPECT_TRUE(ui::shownMessages().isEmpty());
    // Set only before the failing call. Qt stacks override cursors, and this one must be taken off
    // when the call fails, or the program would go on showing it.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    RunShowingError([&runs] {
        ++runs;
        throw std::runtime_error("无效的过程调用");
    });
    // Reaching this line shows that the exception did not get out. The count is raised before the
    // throw, so both calls are in it.
    EXPECT_EQ(runs, 2);
    // Qt returns null here only when no override cursor is left on the stack.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    ASSERT_EQ(ui::shownMessages().size(), 1);
    EXPECT_EQ(ui::shownMessages().first().text, QStringLiteral("出错:无效的过程调用"));
    EXPECT_EQ(ui::shownMessages().first().title, QStringLiteral("提示信息"));
    // Masked, so that other bits of the style, such as those for the buttons, do not matter.
    EXPECT_EQ(ui::shownMessages().first().style & 0x70, int(ui::vbCritical));
    ui::clearMessageScript();
}

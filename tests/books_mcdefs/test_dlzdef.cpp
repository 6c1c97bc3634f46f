// Definitions of user-defined multi-column ledgers: automatic columns, checks, saving,
// concurrent changes and deleting.
#include "McDefsFixture.h"
#include "StationRace.h"

#include "books/multicol/engine/DlzEngine.h"
#include "platform/db/DbError.h"

using namespace gl;
using namespace gl::books::multicol;
using gl::test::McDefsEnv;

namespace {

// Joins code, side and caption of each column into one string, so a single list comparison checks
// order, side and caption together: 660201 on the debit side captioned 办公费 gives "660201借办公费".
// Method, output and id are not in it; tests that care about those compare them separately.
QStringList codesOf(const QList<DlzDefColumn>& cols)
{
    QStringList out;
    for (const DlzDefColumn& col : cols) out << col.code + (col.debit ? QStringLiteral("借") : QStringLiteral("贷")) + col.caption;
    return out;
}

} // namespace

TEST_F(McDefsEnv, AutomaticColumnsFollowTheSubordinateAccountsInCodeOrder)
{
    DlzDefinition d = expenses();
    EXPECT_EQ(codesOf(d.columns), (QStringList{"660201借办公费", "660202借差旅费", "660203借工资"}));

    // Credit analysis turns every column to the credit side.
    d.debitAnalysis = false;
    // Only the returned lists are compared from here on; d.columns keeps what expenses() put
    // there.
    d.creditAnalysis = true;
    EXPECT_EQ(codesOf(autoDlzColumns(*sys, d)), (QStringList{"660201贷办公费", "660202贷差旅费", "660203贷工资"}));

    // The front layout adds the account itself first, on the side opposite its balance.
    d.front = true;
    // Both analysis flags are now false, yet the subordinate accounts are still expected on the
    // debit side: in this layout their side does not come from the flags.
    d.creditAnalysis = false;
    EXPECT_EQ(codesOf(autoDlzColumns(*sys, d)), (QStringList{"6602贷管理费用", "660201借办公费", "660202借差旅费", "660203借工资"}));

    // An account without subordinate accounts gives no column in either layout.
    d.account = QStringLiteral("1001");
    // The front layout does not fall back to a lone column for 1001 itself.
    EXPECT_TRUE(autoDlzColumns(*sys, d).isEmpty());
    d.front = false;
    EXPECT_TRUE(autoDlzColumns(*sys, d).isEmpty());
}

TEST_F(McDefsEnv, NamesAndCaptionsAreCutByBytes)
{
    // The limit works out at 20 bytes with two per Chinese character. Seven characters plus the
    // three of 多栏账 make exactly 20; eight plus three would make 22, so the suffix is left off
    // whole and the name is kept; twelve characters are cut to ten.
    EXPECT_EQ(defaultDlzName(QStringLiteral("一二三四五六七")), QStringLiteral("一二三四五六七多栏账"));
    EXPECT_EQ(defaultDlzName(QStringLiteral("一二三四五六七八")), QStringLiteral("一二三四五六七八"));
    EXPECT_EQ(defaultDlzName(QStringLiteral("一二三四五六七八九十甲乙")), QStringLiteral("一二三四五六七八九十"));
    EXPECT_EQ(dlzCaption(QStringLiteral("  一二三四五六七八九十甲 ")), QStringLiteral("一二三四五六七八九十"));
    // The letter takes one byte, leaving 19: nine characters use 18 and the tenth would be split,
    // so it is dropped whole.
    EXPECT_EQ(dlzCaption(QStringLiteral("a一二三四五六七八九十")), QStringLiteral("a一二三四五六七八九"));
}

TEST_F(McDefsEnv, SaveStoresOneRowPerColumnAndReadsBack)
{
    // Saving works on the passed definition itself: the trimmed name and the ids of the new rows
    // are expected back in d afterwards.
    DlzDefinition d = expenses(QStringLiteral("  费用  "));
    d.remark = QStringLiteral("   ");
    d.columns[1].caption = QStringLiteral("一二三四五六七八九十甲");
    // An empty original name and no held ids mean a new definition.
    saveDlzDefinition(*c, d, QString(), {});
    EXPECT_EQ(d.name, QStringLiteral("费用"));

    // The query has no name filter, so it must run while 费用 is the only definition stored; the
    // front definition is saved further down for that reason.
    DbRecordset rs = c->OpenRecordset(QStringLiteral("SELECT * FROM GL_bmulti ORDER BY iNid"));
    int n = 0;
    for (; !rs.Eof(); rs.MoveNext(), ++n) {
        EXPECT_EQ(rs.integer("iNid"), n + 1);
        EXPECT_EQ(rs.str("cName"), QStringLiteral("费用"));
        EXPECT_EQ(rs.str("cCode"), QStringLiteral("6602"));
        EXPECT_TRUE(rs.isNull("ctext"));
        EXPECT_FALSE(rs.flag("bb_e"));
        EXPECT_TRUE(rs.flag("bd"));
        EXPECT_FALSE(rs.flag("bC"));
        EXPECT_TRUE(rs.flag("Byex"));
        EXPECT_EQ(rs.integer("is_f"), 0);
        // iNid counts from 1 and the column list from 0, so row n + 1 belongs to columns[n].
        EXPECT_EQ(rs.int64("i_id"), d.columns[n].id);
    }
    // Without this count an empty table would pass, since the loop would check nothing.
    EXPECT_EQ(n, 3);

    const std::optional<DlzDefinition> back = loadDlzDefinition(*c, QStringLiteral("费用"));
    ASSERT_TRUE(back);
    EXPECT_EQ(codesOf(back->columns), (QStringList{"660201借办公费", "660202借一二三四五六七八九十", "660203借工资"}));
    EXPECT_TRUE(back->remark.isEmpty());

    // A front layout keeps its own directions, methods and outputs and stores bd, bC false.
    DlzDefinition f = expenses(QStringLiteral("前置"));
    f.front = true;
    f.outputBalance = false;
    f.columns[0].debit = false;
    f.columns[1].amount = false;
    f.columns[2].output = DlzFcAmount;
    saveDlzDefinition(*c, f, QString(), {});
    const std::optional<DlzDefinition> fb = loadDlzDefinition(*c, QStringLiteral("前置"));
    ASSERT_TRUE(fb);
    EXPECT_TRUE(fb->front);
    EXPECT_FALSE(fb->debitAnalysis || fb->creditAnalysis || fb->outputBalance);
    EXPECT_FALSE(fb->columns[0].debit);
    EXPECT_FALSE(fb->columns[1].amount);
    EXPECT_EQ(fb->columns[2].output, DlzFcAmount);
    // 前置 was saved last but is listed first, so the list does not follow the order of saving.
    EXPECT_EQ(DlzNames(*sys), (QStringList{"前置", "费用"}));
}

TEST_F(McDefsEnv, ChecksRefuseInTheirOrder)
{
    saved(expenses(QStringLiteral("甲")));
    saved(expenses(QStringLiteral("乙")));
    // One fault applied to an otherwise valid definition. original is the name the definition was
    // opened under, empty for a new one; an empty message with DlzCheck::None means the check lets
    // it through.
    struct Case {
        const char* what;
        std::function<void(DlzDefinition&)> change;
        const char* original;
        const char* message;
        DlzCheck::Field field;
    };
    const Case cases[] = {
        {"no column", [](DlzDefinition& d) { d.columns.clear(); }, "", "必须输入多栏账栏目信息，否则按[取消]键退出！", DlzCheck::Add},
        {"blank name", [](DlzDefinition& d) { d.name = QStringLiteral("   "); }, "", "多栏账名称必须输入！", DlzCheck::Name},
        {"new under a used name", [](DlzDefinition& d) { d.name = QStringLiteral("甲"); }, "", "多栏账名称不能相同！", DlzCheck::Name},
        // Renamed to another definition's name on the same account: refused, not rolled back unseen.
        {"renamed onto another", [](DlzDefinition& d) { d.name = QStringLiteral("乙"); }, "甲", "多栏账名称不能相同！", DlzCheck::Name},
        {"edited under its own name", [](DlzDefinition& d) { d.name = QStringLiteral(" 甲 "); }, "甲", "", DlzCheck::None},
        {"no code", [](DlzDefinition& d) { d.columns[1].code.clear(); }, "", "科目编码必须输入！", DlzCheck::Grid},
        {"unknown code", [](DlzDefinition& d) { d.columns[1].code = QStringLiteral("9999"); }, "", "科目编码输入错误！", DlzCheck::Grid},
        {"no caption", [](DlzDefinition& d) { d.columns[2].caption = QStringLiteral(" "); }, "", "栏目名称必须输入！", DlzCheck::Grid},
        {"same code twice", [](DlzDefinition& d) { d.columns[2].code = QStringLiteral("660201"); }, "", "不能定义重复栏目编码！", DlzCheck::Grid},
    };
    for (const Case& k : cases) {
        // Built anew for each case so that changes do not pile up, and named 丙, which neither
        // stored definition uses, so that a name clash comes only from the case itself.
        DlzDefinition d = expenses(QStringLiteral("丙"));
        k.change(d);
        const DlzCheck r = checkDlzDefinition(*sys, *c, d, QString::fromUtf8(k.original));
        EXPECT_EQ(r.message, QString::fromUtf8(k.message)) << k.what;
        EXPECT_EQ(r.field, k.field) << k.what;
    }
}

TEST_F(McDefsEnv, TypedColumnCodeIsResolvedAndNamed)
{
    DlzDefinition d = expenses();
    QString code = QStringLiteral("差旅费"), caption;
    // code and caption are read and written: the typed account name becomes 660202 and the caption
    // is filled in. Row 1 already holds 660202, so the row being edited must be left out of the
    // duplicate search.
    EXPECT_EQ(checkDlzColumnCode(*sys, d.columns, 1, code, caption), QString());
    EXPECT_EQ(code, QStringLiteral("660202"));
    EXPECT_EQ(caption, QStringLiteral("差旅费"));
    code = QStringLiteral("660203");
    // 660203 stands in row 2 while row 0 is being edited, so this is a real duplicate.
    EXPECT_EQ(checkDlzColumnCode(*sys, d.columns, 0, code, caption), QStringLiteral("不能定义重复栏目编码！"));
    code = QStringLiteral("x");
    EXPECT_EQ(checkDlzColumnCode(*sys, d.columns, 0, code, caption), QStringLiteral("科目编码输入错误！"));
}

TEST_F(McDefsEnv, SavingAgainReplacesTheHeldRowsAndRefusesRowsChangedElsewhere)
{
    DlzDefinition d = saved(expenses());
    QList<qint64> held;
    for (const DlzDefColumn& col : d.columns) held << col.id;

    // Edited and renamed: the old rows go, the new ones carry the new name.
    DlzDefinition e = d;
    e.name = QStringLiteral("费用分析");
    e.columns.removeLast();
    // The old name and the ids read with it tell the save which rows it replaces; the new name
    // comes from e.
    saveDlzDefinition(*c, e, d.name, held);
    EXPECT_FALSE(dlzNameExists(*c, d.name));
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT count(*) FROM GL_bmulti WHERE cName = ?"), {e.name}).toInt(), 2);

    // Another station saved the definition meanwhile: the stale dialog's save is refused and
    // leaves that station's rows.
    QList<qint64> stale;
    // These ids are current only until the next save. That save goes through the copy other, so e,
    // mine and stale all keep the ids of rows that are then gone.
    for (const DlzDefColumn& col : e.columns) stale << col.id;
    DlzDefinition other = e;
    saveDlzDefinition(*c, other, e.name, stale);
    DlzDefinition mine = e;
    mine.remark = QStringLiteral("我的");
    try {
        saveDlzDefinition(*c, mine, e.name, stale);
        ADD_FAILURE() << "a stale save went through";
    } catch (const DbError& err) {
        EXPECT_EQ(err.description(), QStringLiteral("该记录可能已被修改或删除！"));
    }
    // The other station's rows have no remark and mine would carry 我的, so two rows with a null
    // ctext show that the refused save neither deleted nor added any.
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT count(*) FROM GL_bmulti WHERE cName = ? AND ctext IS NULL"), {e.name}).toInt(), 2);

    // Deleted meanwhile: the save writes it anew.
    deleteDlzDefinition(*c, e.name);
    // The same outdated ids pass here because no row is left under the name; they are refused only
    // when different rows have taken their place.
    saveDlzDefinition(*c, mine, e.name, stale);
    EXPECT_EQ(loadDlzDefinition(*c, e.name)->remark, QStringLiteral("我的"));
}

TEST_F(McDefsEnv, QuotesInANameTouchOnlyThatDefinition)
{
    saved(expenses(QStringLiteral("甲")));
    // Pasted into the SQL text, this name would close the literal and make the condition true for
    // every row, so the delete would take 甲 as well.
    const QString odd = QStringLiteral("x' or '1'='1");
    saved(expenses(odd));
    ASSERT_TRUE(loadDlzDefinition(*c, odd));
    deleteDlzDefinition(*c, odd);
    EXPECT_FALSE(dlzNameExists(*c, odd));
    EXPECT_TRUE(dlzNameExists(*c, QStringLiteral("甲")));
    EXPECT_EQ(listDlzDefinitions(*c).size(), 1);
}

// Two stations save one definition at the same moment while a third connection holds its
// rows: the second is refused and the definition is the first one's, once.
TEST_F(McDefsEnv, TwoStationsSavingAtOnceTheSecondIsRefused)
{
    const DlzDefinition d = saved(expenses());
    // Makes one station's job. The ids are noted before readDone and the save comes after it: a
    // station that read only after the other had saved would hold the new ids and meet no
    // conflict. The refusal is returned as text, and an empty string means the save went through.
    auto station = [name = d.name](const char* remark) {
        return [name, remark](DbConnectionPtr conn, const std::function<void()>& readDone) -> QString {
            DlzDefinition mine = *loadDlzDefinition(*conn, name);
            QList<qint64> held;
            for (const DlzDefColumn& col : mine.columns) held << col.id;
            readDone();
            mine.remark = QString::fromUtf8(remark);
            try {
                saveDlzDefinition(*conn, mine, name, held);
            } catch (const DbError& e) {
                return e.description();
            }
            return {};
        };
    };
    // Setting ctext to itself locks the definition's rows without changing what they contain.
    const test::RaceResult r = test::raceSaves(db, QStringLiteral("UPDATE GL_bmulti SET ctext = ctext WHERE cName = ?"), {d.name},
                                               station("甲站"), station("乙站"));
    EXPECT_TRUE(r.oneSavedOtherRefused(QStringLiteral("该记录可能已被修改或删除！"))) << r.a.toStdString() << " / " << r.b.toStdString();
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT count(*) FROM GL_bmulti WHERE cName = ?"), {d.name}).toInt(), d.columns.size());
    // Either station may win, so the expected remark is taken from the result.
    EXPECT_EQ(loadDlzDefinition(*c, d.name)->remark, QString::fromUtf8(r.aSaved() ? "甲站" : "乙站"));
}

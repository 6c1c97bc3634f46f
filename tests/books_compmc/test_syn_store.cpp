// Comprehensive definitions as stored rows: numbering, renaming, trimmed names, a name in
// quotes, and a save that refuses rows another workstation changed meanwhile.
#include "StationRace.h"
#include "SynFixture.h"

#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"

#include <functional>

using namespace gl;
using namespace gl::books::compmc;
using namespace gl::test;

// One save exercises several rewrites at once: blanks cut from the name, a removed group dropped
// with the item under it, and the remaining numbers closed up. A rename and a refused rename
// follow on the same rows.
TEST(SynStore, RowsAreNumberedRenamedAndTrimmed)
{
    SynEnv e;
    SynDef d = sampleSynDef();
    // Pasted into a quoted SQL condition, this name would make it true for every row. The second
    // definition stored below would then be lost when the old rows are deleted on the rename, so
    // its survival is checked afterwards.
    d.name = QStringLiteral("  x' OR '1'='1 ");
    d.defShown = {};
    d.defShown[2] = d.defShown[10] = true;
    // Group 往来 numbered 3 behind a removed group 2: written as 2, its operand with it.
    d.groups[1].iGroupNum = 3;
    // Items and operands point to their group by number, so both must follow the change from 2 to
    // 3 or they would refer to the removed group.
    for (SynItem& it : d.items)
        if (it.iGroupNum == 2) it.iGroupNum = 3;
    d.calcItems[1].cCodes = QStringLiteral("3");
    // Inserted after the renumbering because groups[1] means this entry from here on, and 往来 moves
    // to index 2.
    d.groups.insert(1, SynGroup{2, QStringLiteral("废弃"), QStringLiteral("8803"), QString(), false, -1});
    d.items << synItem(2, "8803", "废", true);
    SaveSynDef(*e.c, d, QString());
    const QString name = QStringLiteral("x' OR '1'='1");
    SaveSynDef(*e.c, sampleSynDef(), QString()); // a second definition the quote must not reach
    SynDef back;
    ASSERT_TRUE(LoadSynDef(*e.c, name, back)) << "stored trimmed, found by its trimmed name";
    EXPECT_EQ(back.name, name);
    ASSERT_EQ(back.groups.size(), 2);
    EXPECT_EQ(back.groups[1].iGroupNum, 2);
    EXPECT_EQ(back.calcItems[1].cCodes, QStringLiteral("2"));
    // The item added under the removed group 2 is not among these five.
    EXPECT_EQ(back.items.size(), 5);
    DbRecordset rs = e.c->OpenRecordset(QStringLiteral("SELECT iGroupNum, cSubName FROM GL_bmultiGroup WHERE cname = ? AND cType = 3 ORDER BY iGroupNum"),
                                        {name});
    QStringList t3;
    for (; !rs.Eof(); rs.MoveNext()) t3 << rs.str(QStringLiteral("iGroupNum")) + QLatin1Char(':') + rs.str(QStringLiteral("cSubName"));
    // Shown columns are stored as cType 3 rows numbered from 1, with the column index plus one in
    // two digits: index 2 gives 03 and index 10 gives 11.
    EXPECT_EQ(t3, (QStringList{"1:03", "2:11"}));
    // The test is for SQL NULL, so an absent operator written as an empty string would not be
    // counted.
    EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM GL_bmultiGroup WHERE cType = 2 AND cDef_name IS NULL AND cname = ?"), {name}), 1);

    // Saved under a new name: the old rows go in the same transaction; the other definition stays.
    back.name = QStringLiteral("改名");
    // The third argument is the name the definition was read under; the saves of new definitions
    // above pass an empty one.
    SaveSynDef(*e.c, back, name);
    EXPECT_FALSE(SynDefExists(*e.c, name));
    EXPECT_TRUE(SynDefExists(*e.c, QStringLiteral("改名")));
    EXPECT_TRUE(SynDefExists(*e.c, sampleSynDef().name));
    // Another definition's name is refused and nothing changes.
    SynDef again;
    // Read again after the rename so that its stamp is current. A stale copy is refused with the
    // same exception type, and EXPECT_THROW could not tell that from the name clash.
    ASSERT_TRUE(LoadSynDef(*e.c, QStringLiteral("改名"), again));
    again.name = sampleSynDef().name;
    EXPECT_THROW(SaveSynDef(*e.c, again, QStringLiteral("改名")), std::invalid_argument);
    EXPECT_TRUE(SynDefExists(*e.c, QStringLiteral("改名")));
}

TEST(SynStore, SaveRefusesRowsChangedSinceTheyWereRead)
{
    SynEnv e;
    SaveSynDef(*e.c, sampleSynDef(), QString());
    SynDef mine;
    ASSERT_TRUE(LoadSynDef(*e.c, sampleSynDef().name, mine));
    // Another workstation renames a column meanwhile.
    e.c->Execute(QStringLiteral("UPDATE GL_bmultiGroup SET cnames = '出纳' WHERE cType = 1 AND iSubNum = 1"));
    // The copy still carries the stamp from before the update, which is what the save has to
    // notice.
    mine.text = QStringLiteral("我的备注");
    try {
        SaveSynDef(*e.c, mine, mine.name);
        FAIL() << "saved over a changed definition";
    } catch (const std::invalid_argument& x) {
        EXPECT_EQ(QString::fromUtf8(x.what()), QStringLiteral("该记录可能已被修改或删除！"));
    }
    SynDef now;
    ASSERT_TRUE(LoadSynDef(*e.c, sampleSynDef().name, now));
    // Both halves matter: the other workstation's column name is kept, and the remark is still the
    // sample's, so the refused save left no part of itself behind.
    EXPECT_EQ(now.items[0].cNames, QStringLiteral("出纳"));
    EXPECT_EQ(now.text, QStringLiteral("测试"));
}

// Two stations save one definition at the same moment while a third connection holds its
// rows: the second is refused and the definition is the first one's, once.
TEST(SynStore, TwoStationsSavingAtOnceTheSecondIsRefused)
{
    SynEnv e;
    const SynDef first = sampleSynDef();
    SaveSynDef(*e.c, first, QString());
    // Compared again after the race: a save that added its rows beside the old ones would raise
    // this count.
    const int rows = e.c->scalar(QStringLiteral("SELECT count(*) FROM GL_bmultiGroup WHERE cname = ?"), {first.name}).toInt();
    // Builds the job for one station. The job returns an empty string when its save went through
    // and otherwise the reason it did not.
    auto station = [name = first.name](const char* text) {
        return [name, text](DbConnectionPtr conn, const std::function<void()>& readDone) -> QString {
            SynDef mine;
            if (!LoadSynDef(*conn, name, mine)) return QStringLiteral("not read");
            // Signalled between load and save, while this station holds its copy but has written
            // nothing. A station that read after the other's save would hold a current stamp and
            // have no reason to be refused.
            readDone();
            mine.text = QString::fromUtf8(text);
            try {
                SaveSynDef(*conn, mine, name);
            } catch (const std::invalid_argument& x) {
                return QString::fromUtf8(x.what());
            }
            return {};
        };
    };
    // Setting ctext to itself holds the rows without altering a value, so the refusal can come
    // only from the other station's save.
    const RaceResult r = raceSaves(e.db, QStringLiteral("UPDATE GL_bmultiGroup SET ctext = ctext WHERE cname = ?"), {first.name},
                                   station("甲站"), station("乙站"));
    EXPECT_TRUE(r.oneSavedOtherRefused(QStringLiteral("该记录可能已被修改或删除！"))) << r.a.toStdString() << " / " << r.b.toStdString();
    EXPECT_EQ(e.c->scalar(QStringLiteral("SELECT count(*) FROM GL_bmultiGroup WHERE cname = ?"), {first.name}).toInt(), rows);
    SynDef now;
    ASSERT_TRUE(LoadSynDef(*e.c, first.name, now));
    // Either station may win, so the expected remark follows the one that reported success.
    EXPECT_EQ(now.text, QString::fromUtf8(r.aSaved() ? "甲站" : "乙站"));
}

TEST(SynStore, SaveRefusesWhatCannotBeReadBackAndStoresNothing)
{
    SynEnv e;
    SaveSynDef(*e.c, sampleSynDef(), QString());
    SynDef stored;
    ASSERT_TRUE(LoadSynDef(*e.c, sampleSynDef().name, stored));
    const QString before = stored.stamp;
    const int rows = e.count(QStringLiteral("SELECT count(*) FROM GL_bmultiGroup"));
    // A case is one change that spoils a good definition, plus text that the refusal must contain.
    struct Case {
        const char* name;
        std::function<void(SynDef&)> spoil;
        QString message;
    };
    // Lengths sit just past the limit where it is known: the remark of 61 letters exceeds 60 bytes
    // by one. The placeholder case gives its message whole, because a %1 typed by the user must
    // appear unchanged and not be filled in.
    const Case cases[] = {
        {"two groups of one number", [](SynDef& d) { d.groups[1].iGroupNum = 1; }, QStringLiteral("序号不连续")},
        {"group numbers with a gap",
         [](SynDef& d) {
             d.groups[1].iGroupNum = 3;
             // The items move along with the group, so the gap in the numbers is the fault found
             // and not an item without a group.
             for (SynItem& it : d.items)
                 if (it.iGroupNum == 2) it.iGroupNum = 3;
         },
         QStringLiteral("序号不连续")},
        {"an item of no group", [](SynDef& d) { d.items[4].iGroupNum = 4; }, QStringLiteral("不属于任何栏目组")},
        {"two calculated columns of one number",
         [](SynDef& d) {
             d.calcs << SynGroup{1, QStringLiteral("差额二")};
             d.calcItems << synOperand(1, 1, QStringLiteral("资金余额"), "");
         },
         QStringLiteral("序号不连续")},
        {"an operand of no calculated column", [](SynDef& d) { d.calcItems << synOperand(2, 1, QStringLiteral("资金余额"), ""); },
         QStringLiteral("不属于任何计算栏")},
        {"the same account, code and value twice in a group", [](SynDef& d) { d.items << synItem(1, "880101", "现金二", true); },
         QStringLiteral("科目+辅助项+自定义项不能重复")},
        {"two items of one name in a group", [](SynDef& d) { d.items << synItem(1, "880103", "现金", true); },
         QStringLiteral("栏目名称不能相同")},
        {"a name longer than its column", [](SynDef& d) { d.name = QString(31, QChar(0x8D26)); }, QStringLiteral("多栏账名称")},
        {"a remark longer than its column", [](SynDef& d) { d.text = QString(61, QLatin1Char('x')); }, QStringLiteral("备注")},
        {"a long remark that holds a placeholder, named whole", [](SynDef& d) { d.text = QStringLiteral("%1") + QString(60, QLatin1Char('x')); },
         QStringLiteral("备注[%1%2]太长，不能超过60个字节！").arg(QStringLiteral("%1"), QString(60, QLatin1Char('x')))},
        {"an account longer than its column", [](SynDef& d) { d.items[0].cCodes = QStringLiteral("8801010101010101"); },
         QStringLiteral("科目编码")},
        {"an auxiliary kind the ledger does not know", [](SynDef& d) { d.cass = QStringLiteral("仓库核算"); },
         QStringLiteral("辅助核算")},
        {"an item both amount and balance", [](SynDef& d) { d.items[0].bDouble = true; }, QStringLiteral("分析方式")},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // A fresh copy for each case keeps the changes from adding up, and its current stamp rules
        // out a refusal for stale rows.
        SynDef bad = stored;
        k.spoil(bad);
        try {
            SaveSynDef(*e.c, bad, stored.name);
            // Not fatal, so the checks below and the remaining cases still run.
            ADD_FAILURE() << "stored";
        } catch (const std::invalid_argument& x) {
            EXPECT_TRUE(QString::fromUtf8(x.what()).contains(k.message)) << x.what();
        }
        SynDef now;
        ASSERT_TRUE(LoadSynDef(*e.c, stored.name, now));
        EXPECT_EQ(now.stamp, before);
        // Counts the whole table, since rows left under another name, as in the case of the
        // overlong name, would not show in this definition's stamp.
        EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM GL_bmultiGroup")), rows);
    }
}

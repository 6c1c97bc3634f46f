// Comprehensive definitions as stored rows: numbering, renaming, trimmed names, a name in
// quotes, and a save that refuses rows another workstation changed meanwhile.
#include "SynFixture.h"

#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"

using namespace gl;
using namespace gl::books::compmc;
using namespace gl::test;

TEST(SynStore, RowsAreNumberedRenamedAndTrimmed)
{
    SynEnv e;
    SynDef d = sampleSynDef();
    d.name = QStringLiteral("  x' OR '1'='1 ");
    d.defShown = {};
    d.defShown[2] = d.defShown[10] = true;
    // Group 往来 numbered 3 behind a removed group 2: written as 2, its operand with it.
    d.groups[1].iGroupNum = 3;
    for (SynItem& it : d.items)
        if (it.iGroupNum == 2) it.iGroupNum = 3;
    d.calcItems[1].cCodes = QStringLiteral("3");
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
    EXPECT_EQ(back.items.size(), 5);
    DbRecordset rs = e.c->OpenRecordset(QStringLiteral("SELECT iGroupNum, cSubName FROM GL_bmultiGroup WHERE cname = ? AND cType = 3 ORDER BY iGroupNum"),
                                        {name});
    QStringList t3;
    for (; !rs.Eof(); rs.MoveNext()) t3 << rs.str(QStringLiteral("iGroupNum")) + QLatin1Char(':') + rs.str(QStringLiteral("cSubName"));
    EXPECT_EQ(t3, (QStringList{"1:03", "2:11"}));
    EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM GL_bmultiGroup WHERE cType = 2 AND cDef_name IS NULL AND cname = ?"), {name}), 1);

    // Saved under a new name: the old rows go in the same transaction; the other definition stays.
    back.name = QStringLiteral("改名");
    SaveSynDef(*e.c, back, name);
    EXPECT_FALSE(SynDefExists(*e.c, name));
    EXPECT_TRUE(SynDefExists(*e.c, QStringLiteral("改名")));
    EXPECT_TRUE(SynDefExists(*e.c, sampleSynDef().name));
    // Another definition's name is refused and nothing changes.
    SynDef again;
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
    mine.text = QStringLiteral("我的备注");
    try {
        SaveSynDef(*e.c, mine, mine.name);
        FAIL() << "saved over a changed definition";
    } catch (const std::invalid_argument& x) {
        EXPECT_EQ(QString::fromUtf8(x.what()), QStringLiteral("该记录可能已被修改或删除！"));
    }
    SynDef now;
    ASSERT_TRUE(LoadSynDef(*e.c, sampleSynDef().name, now));
    EXPECT_EQ(now.items[0].cNames, QStringLiteral("出纳"));
    EXPECT_EQ(now.text, QStringLiteral("测试"));
}

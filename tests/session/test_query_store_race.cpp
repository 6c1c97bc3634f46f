// Two stations saving the same named condition at one moment: the later save replaces the
// earlier whole, on both databases, and neither fails on the other's rows.
#include "StationRace.h"
#include "TestDb.h"

#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/session/QueryStore.h"

#include <gtest/gtest.h>

using namespace gl;
using namespace gl::test;

TEST(QueryStore, TwoStationsSavingOneNameLeaveOneWholeCondition)
{
    TestDb db;
    DbConnectionPtr c = db.createAccountSet();
    const QString book = QStringLiteral("GrKmYe"), user = QStringLiteral("demo"), name = QStringLiteral("本月");
    auto items = [](const char* tag) {
        QList<CondItem> out;
        for (int i = 1; i <= 3; ++i) out << CondItem{i, QLatin1String(tag) + QString::number(i), QStringLiteral("=")};
        return out;
    };
    ASSERT_TRUE(SaveQuery(*c, book, user, name, items("old")));
    auto station = [&](const char* tag) {
        return [&, tag](DbConnectionPtr conn, const std::function<void()>& readDone) -> QString {
            readDone();
            try {
                return SaveQuery(*conn, book, user, name, items(tag)) ? QString() : QStringLiteral("not saved");
            } catch (const DbError& e) {
                return e.description();
            }
        };
    };
    const RaceResult r = raceSaves(db, QStringLiteral("UPDATE GL_BookQuery SET cval = cval WHERE cbook = ? AND cuser = ? AND cname = ?"),
                                   {book, user, name}, station("a"), station("b"));
    EXPECT_TRUE(r.a.isEmpty()) << r.a.toStdString();
    EXPECT_TRUE(r.b.isEmpty()) << r.b.toStdString();
    // One station's condition, whole: three items of one tag.
    const QList<CondItem> stored = ReadQuery(*c, book, user, name);
    ASSERT_EQ(stored.size(), 3);
    const QString tag = stored[0].Value.left(1);
    EXPECT_TRUE(tag == QLatin1String("a") || tag == QLatin1String("b")) << tag.toStdString();
    for (const CondItem& i : stored) EXPECT_EQ(i.Value.left(1), tag);
}

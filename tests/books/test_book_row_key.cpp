// A book row's drill key: the packed form reads as the map it was made from (every type a
// key holds, null and empty texts apart), written values open it and a copy or move packs it
// again, a voucher line's key holds a few dozen bytes, and keys written through a writer read
// as their maps.
#include "books/frame/BookModel.h"

#include <QDate>
#include <QVector>
#include <gtest/gtest.h>

using namespace gl::books;

namespace {

void expectSame(const BookRowKey& k, const QVariantMap& m)
{
    EXPECT_EQ(k.size(), m.size());
    EXPECT_EQ(k.isEmpty(), m.isEmpty());
    EXPECT_EQ(k.keys(), m.keys());
    EXPECT_EQ(k.toMap(), m);
    for (auto it = m.cbegin(); it != m.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_TRUE(k.contains(it.key()));
        const QVariant v = k.value(it.key());
        EXPECT_EQ(v.typeId(), it.value().typeId());
        EXPECT_EQ(v, it.value());
        if (v.typeId() == QMetaType::QString) {
            EXPECT_EQ(v.toString().isNull(), it.value().toString().isNull());
        }
    }
    EXPECT_FALSE(k.contains(QStringLiteral("absent")));
    EXPECT_EQ(k.value(QStringLiteral("absent"), 7), QVariant(7));
    EXPECT_FALSE(k.value(QStringLiteral("absent")).isValid());
}

} // namespace

TEST(BookRowKey, PackedKeysReadAsTheirMap)
{
    const QString runtimeName = QStringLiteral("cdefine%1").arg(16);
    const QVariantMap cases[] = {
        {},
        {{QStringLiteral("iperiod"), 3}, {QStringLiteral("csign"), QStringLiteral("记")}, {QStringLiteral("ino_id"), 12},
         {QStringLiteral("ccode"), QStringLiteral("660201")}, {QStringLiteral("posted"), true}, {QStringLiteral("year"), QStringLiteral("2026")}},
        {{QStringLiteral("posted"), false}, {QStringLiteral("null"), QString()}, {QStringLiteral("empty"), QStringLiteral("")},
         {QStringLiteral("none"), QVariant()}},
        {{QStringLiteral("big"), qlonglong(1) << 40}, {QStringLiteral("neg"), -2147483647 - 1}, {QStringLiteral("rate"), 6.8912},
         {QStringLiteral("date"), QDate(2026, 2, 28)}, {QStringLiteral("nodate"), QDate()}, {runtimeName, QStringLiteral("全角１２３")}},
        // Values of other types keep the key as a map.
        {{QStringLiteral("list"), QStringList{QStringLiteral("a"), QStringLiteral("b")}}, {QStringLiteral("iperiod"), 1}},
        {{QStringLiteral("unsigned"), 5u}},
    };
    for (const QVariantMap& m : cases) {
        SCOPED_TRACE(m.keys().join(QLatin1Char(',')).toStdString());
        const BookRowKey k(m);
        expectSame(k, m);
        BookRowKey copy = k;
        expectSame(copy, m);
        BookRowKey moved = std::move(copy);
        expectSame(moved, m);
        EXPECT_TRUE(moved == k);
        const QVariantMap back = moved;
        EXPECT_EQ(back, m);
        // Made value by value as an engine writes it.
        BookRowKey built;
        for (auto it = m.cbegin(); it != m.cend(); ++it) built.insert(it.key(), it.value());
        expectSame(built, m);
    }
    // The same from a list of pairs, and a repeated name keeps the last value as a map does.
    const BookRowKey listed{{QStringLiteral("iperiod"), 2}, {QStringLiteral("posted"), true}};
    expectSame(listed, {{QStringLiteral("iperiod"), 2}, {QStringLiteral("posted"), true}});
    const BookRowKey twice{{QStringLiteral("iperiod"), 2}, {QStringLiteral("iperiod"), 5}};
    expectSame(twice, QVariantMap{{QStringLiteral("iperiod"), 2}, {QStringLiteral("iperiod"), 5}});
}

TEST(BookRowKey, WrittenValuesOpenTheKeyAndCopiesPackIt)
{
    BookRow r;
    r.key = {{QStringLiteral("iperiod"), 1}, {QStringLiteral("ccode"), QStringLiteral("1002")}};
    r.key[QStringLiteral("iperiod")] = 9;
    r.key.insert(QStringLiteral("ccode"), QStringLiteral("100201"));
    r.key.insert(QStringLiteral("carry"), true);
    const QVariantMap want{{QStringLiteral("iperiod"), 9}, {QStringLiteral("ccode"), QStringLiteral("100201")},
                           {QStringLiteral("carry"), true}};
    expectSame(r.key, want);

    QVector<BookRow> page;
    page.push_back(std::move(r));
    expectSame(page[0].key, want);
    const qsizetype packed = page[0].key.heapBytes();
    BookRow copy = page[0];
    EXPECT_EQ(copy.key.remove(QStringLiteral("carry")), 1);
    EXPECT_EQ(copy.key.remove(QStringLiteral("carry")), 0);
    EXPECT_FALSE(copy.key.contains(QStringLiteral("carry")));
    // The stored row is as it was.
    expectSame(page[0].key, want);
    EXPECT_EQ(page[0].key.heapBytes(), packed);
    copy.key.clear();
    EXPECT_TRUE(copy.key.isEmpty());
    page[0] = copy;
    EXPECT_TRUE(page[0].key.isEmpty());
}

// A voucher line's key (what the drills read) takes its values' bytes and little else.
TEST(BookRowKey, LineKeyHoldsAFewDozenBytes)
{
    BookRow r;
    r.key = {{QStringLiteral("iperiod"), 3}, {QStringLiteral("csign"), QStringLiteral("记")}, {QStringLiteral("ino_id"), 1234},
             {QStringLiteral("ccode"), QStringLiteral("66020101")}, {QStringLiteral("posted"), true},
             {QStringLiteral("year"), QStringLiteral("2026")}};
    QVector<BookRow> page;
    page.push_back(std::move(r));
    // Names and tags two bytes each, numbers four, texts their length and two bytes each.
    const qsizetype values = 6 * 2 + 4 + (2 + 2) + 4 + (2 + 16) + 0 + (2 + 8);
    EXPECT_LE(page[0].key.heapBytes(), values + 1 + 32);
    EXPECT_EQ(page[0].key.value(QStringLiteral("ccode")).toString(), QStringLiteral("66020101"));
}

// Keys written value by value through one writer, as an engine writes those of many rows:
// each reads as the map of its values (a repeated name keeps its last value, as a map does),
// a key taken is not changed by the next one, and numbers, flags and texts of every width
// pack as they do through a map.
TEST(BookRowKey, WriterKeysReadAsTheirMap)
{
    QVector<std::pair<QString, QVariant>> many;
    for (int i = 0; i < 40; ++i) many.push_back({QStringLiteral("writer%1").arg(i), i * 1000});
    const QVector<QVector<std::pair<QString, QVariant>>> cases = {
        {},
        {{QStringLiteral("iperiod"), 3}, {QStringLiteral("csign"), QStringLiteral("记")}, {QStringLiteral("ino_id"), 12},
         {QStringLiteral("ccode"), QStringLiteral("660201")}, {QStringLiteral("posted"), true}, {QStringLiteral("year"), QStringLiteral("2026")}},
        {{QStringLiteral("byte"), 255}, {QStringLiteral("short"), 256}, {QStringLiteral("wide"), 65536}, {QStringLiteral("neg"), -1},
         {QStringLiteral("least"), -2147483647 - 1}, {QStringLiteral("posted"), false}},
        {{QStringLiteral("null"), QString()}, {QStringLiteral("empty"), QStringLiteral("")},
         {QStringLiteral("latin"), QStringLiteral("Zürich 1")}, {QStringLiteral("long"), QString(300, QLatin1Char('x'))},
         {QStringLiteral("cjk"), QStringLiteral("全角１２３")}},
        {{QStringLiteral("iperiod"), 2}, {QStringLiteral("ccode"), QStringLiteral("1002")}, {QStringLiteral("iperiod"), 5}},
        many,
        // Names at other places than the rows before wrote them, then in the usual order again.
        {{QStringLiteral("year"), QStringLiteral("2025")}, {QStringLiteral("posted"), false}, {QStringLiteral("ccode"), QStringLiteral("1001")},
         {QStringLiteral("ino_id"), 7}, {QStringLiteral("csign"), QStringLiteral("收")}, {QStringLiteral("iperiod"), 12}},
        {{QStringLiteral("iperiod"), 4}, {QStringLiteral("csign"), QStringLiteral("付")}, {QStringLiteral("ino_id"), 300},
         {QStringLiteral("ccode"), QStringLiteral("2202")}, {QStringLiteral("posted"), true}, {QStringLiteral("year"), QStringLiteral("2026")}},
        // A name not written as a literal where a literal stood.
        {{QStringLiteral("iper") + QStringLiteral("iod"), 9}, {QStringLiteral("csign"), QStringLiteral("转")}},
    };
    BookRowKeyWriter w;
    QVector<std::pair<BookRowKey, QVariantMap>> taken;
    for (const auto& values : cases) {
        QVariantMap m;
        for (const auto& [name, v] : values) {
            m.insert(name, v);
            if (v.typeId() == QMetaType::Int) w.add(name, v.toInt());
            else if (v.typeId() == QMetaType::Bool) w.add(name, v.toBool());
            else w.add(name, v.toString());
        }
        taken.push_back({w.take(), m});
    }
    for (const auto& [key, m] : taken) {
        SCOPED_TRACE(m.keys().join(QLatin1Char(',')).toStdString());
        expectSame(key, m);
        expectSame(BookRowKey(key), m);
    }
    // A line's key packs as it does from a list of pairs.
    EXPECT_EQ(taken[1].first.heapBytes(), BookRowKey(taken[1].second).heapBytes());
}

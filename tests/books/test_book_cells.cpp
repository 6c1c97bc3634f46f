// A book row's texts: the compact form reads and compares as the list it was made from,
// written texts open the row and a copy or move packs it again, and a long book's rows
// hold about their texts' size.
#include "books/frame/BookModel.h"

#include "books/frame/SharedBlock.h"

#include <QVector>
#include <thread>
#include <vector>
#include <gtest/gtest.h>

using namespace gl::books;

namespace {

QString longText(qsizetype n) { return QString(n, QLatin1Char('x')); }

} // namespace

TEST(BookCells, CompactRowsReadAsTheirList)
{
    const QStringList cases[] = {
        {},
        {QString()},
        {QStringLiteral(""), QString(), QStringLiteral("")},
        {QStringLiteral("01"), QStringLiteral("记-0001"), QString(), QStringLiteral("1,234,567,890,123.45"), QStringLiteral("借")},
        {QStringLiteral("全角１２３"), QStringLiteral("*摘要"), QString(QChar(0)), QStringLiteral("a|b")},
        // Longer than 65,535 characters: the text ends take two characters each.
        {longText(40000), QStringLiteral("中"), longText(40000), QStringLiteral("end")},
        // Characters below U+0100 (one byte each) beside those above it and surrogate pairs.
        {QStringLiteral("café"), QString(QChar(0xff)), QString(QChar(0x100)), QStringLiteral("😀x"), QStringLiteral("\u00a0-1.00")},
        // Around the widths of the text ends: 127 and 128 bytes, 32,767 and 32,768 bytes.
        {longText(126), QStringLiteral("x")},
        {longText(127), QStringLiteral("y")},
        {QString(16383, QChar(0x4e2d)), QStringLiteral("z")},
        {QString(16383, QChar(0x4e2d)), QStringLiteral("zz")},
        {QString(100, QChar(0xe9)), QString(20, QChar(0x4e2d))},
    };
    for (const QStringList& list : cases) {
        SCOPED_TRACE(list.join(QLatin1Char('|')).left(40).toStdString());
        const BookCells c(list);
        ASSERT_EQ(c.size(), list.size());
        EXPECT_EQ(c.isEmpty(), list.isEmpty());
        for (qsizetype i = 0; i < list.size(); ++i) {
            EXPECT_EQ(c[i], list[i]) << i;
            EXPECT_EQ(c.value(i), list.value(i)) << i;
        }
        EXPECT_EQ(c.value(list.size()), QString());
        EXPECT_EQ(c.value(-1, QStringLiteral("d")), QStringLiteral("d"));
        EXPECT_EQ(c.toList(), list);
        EXPECT_TRUE(c == list);
        EXPECT_EQ(c.join(QStringLiteral(", ")), list.join(QStringLiteral(", ")));
        EXPECT_EQ(c.mid(1), list.mid(1));
        EXPECT_EQ(c.mid(1, 2), list.mid(1, 2));
        QStringList iterated;
        for (const QString& s : c) iterated << s;
        EXPECT_EQ(iterated, list);
        EXPECT_EQ(BookCells(list), c);
        const QStringList converted = c;
        EXPECT_EQ(converted, list);
    }
    EXPECT_NE(BookCells(QStringList{QStringLiteral("a")}), BookCells(QStringList{QStringLiteral("a"), QString()}));
    EXPECT_NE(BookCells(), BookCells(QStringList{QString()}));
    EXPECT_NE(BookCells({QStringLiteral("a"), QStringLiteral("bc")}), BookCells({QStringLiteral("ab"), QStringLiteral("c")}));
    EXPECT_NE(BookCells({QStringLiteral("é")}), BookCells({QStringLiteral("中")}));
    EXPECT_EQ(BookCells({QStringLiteral("a"), QStringLiteral("b")}).indexOf(QStringLiteral("b")), 1);
}

TEST(BookCells, WrittenTextsOpenTheRowAndCopiesPackIt)
{
    BookRow r;
    r.cells = QStringList(5, QString());
    r.cells[2] = QStringLiteral("记-0007");
    r.cells[4] += QStringLiteral("100.00");
    r.cells[4].prepend(QLatin1Char('-'));
    r.cells << QStringLiteral("借");
    r.cells.append(QStringLiteral("last"));
    QString& held = r.cells[0];
    held = QStringLiteral("01");
    const QStringList expected{QStringLiteral("01"), QString(), QStringLiteral("记-0007"), QString(), QStringLiteral("-100.00"),
                               QStringLiteral("借"), QStringLiteral("last")};
    EXPECT_EQ(r.cells, expected);
    EXPECT_EQ(r.cell(4), QStringLiteral("-100.00"));

    // Stored in a page: packed, one buffer, shared by copies.
    QVector<BookRow> page;
    page.push_back(std::move(r));
    const BookRow& stored = page.last();
    EXPECT_EQ(stored.cells, expected);
    const qsizetype packed = stored.cells.heapBytes();
    EXPECT_LT(packed, 2 * (1 + 7 + 25) + 32);
    BookRow copy = stored;
    EXPECT_EQ(copy.cells, expected);

    // Writing the copy leaves the stored row as it was.
    copy.cells[1] = QStringLiteral("changed");
    EXPECT_EQ(copy.cells.value(1), QStringLiteral("changed"));
    EXPECT_EQ(stored.cells.value(1), QString());
    page[0] = copy;
    EXPECT_EQ(page[0].cells.value(1), QStringLiteral("changed"));
    EXPECT_EQ(page[0].cells.heapBytes(), BookCells(page[0].cells.toList()).heapBytes());

    r.cells.clear();
    EXPECT_TRUE(r.cells.isEmpty());
    r.cells.resize(3);
    EXPECT_EQ(r.cells.size(), 3);
}

// 200,000 rows of a detail ledger: the rows hold their texts and little else.
TEST(BookCells, LongBookHoldsAboutItsTexts)
{
    const QStringList line{QStringLiteral("03"), QStringLiteral("03"), QStringLiteral("14"), QStringLiteral("记-0123"),
                           QStringLiteral("8901"), QStringLiteral("基准科目8901"), QStringLiteral("基准分录"), QString(),
                           QString(), QStringLiteral("1,000,123.00"), QString(), QString(), QString(), QString(),
                           QString(), QString(), QString(), QStringLiteral("借"), QString(), QString(),
                           QStringLiteral("12,345,678.00")};
    // Texts of characters below U+0100 take a byte a character, others two.
    qsizetype textBytes = 0;
    for (const QString& s : line) textBytes += s.size() * (QtPrivate::isLatin1(QStringView(s)) ? 1 : 2);
    QVector<BookRow> rows;
    rows.reserve(200000);
    qsizetype bytes = 0;
    for (int i = 0; i < 200000; ++i) {
        BookRow r;
        r.cells = line;
        r.cells[3] = QStringLiteral("记-%1").arg(i % 10000, 4, 10, QLatin1Char('0'));
        rows.push_back(std::move(r));
        bytes += rows.last().cells.heapBytes();
    }
    // The texts, an end a text, a count of holders and a text count.
    EXPECT_LE(bytes / rows.size(), textBytes + line.size() + 6);
    // A row itself is its texts, its key, its kind and its colour.
    EXPECT_LE(sizeof(BookRow), 3 * sizeof(void*));
    EXPECT_EQ(rows[12345].cells.value(3), QStringLiteral("记-2345"));
}

// Cells written one by one, in any order and over several rows, pack to the row their texts
// make as a list.
TEST(BookCells, WriterPacksTheRowItsCellsMake)
{
    BookCellsWriter w(6);
    const QStringList rows[] = {
        {QStringLiteral("01"), QString(), QStringLiteral("记-0001"), QStringLiteral("1,000.00"), QString(), QStringLiteral("借")},
        {QStringLiteral("02"), QStringLiteral("é"), QString(), QString(), QStringLiteral("-0.01"), QString()},
        {QString(), QString(), QString(), QString(), QString(), QStringLiteral("末")},
    };
    for (const QStringList& want : rows) {
        w.reset();
        for (qsizetype i = want.size() - 1; i >= 0; --i) {
            if (i % 2) {
                w.set(i, want[i]);
            } else {
                char16_t* d = w.put(i, want[i].size());
                std::copy_n(want[i].utf16(), want[i].size(), d);
            }
        }
        EXPECT_EQ(w.pack(want.size()), BookCells(want));
        EXPECT_EQ(w.pack(want.size()).toList(), want);
    }
    // Cells past the last written read as empty; a cell written twice keeps its last text.
    w.reset();
    w.set(1, QStringLiteral("a"));
    w.set(1, QStringLiteral("b"));
    EXPECT_EQ(w.pack(9).toList(), (QStringList{QString(), QStringLiteral("b"), QString(), QString(), QString(), QString(),
                                               QString(), QString(), QString()}));
    w.set(12, QStringLiteral("beyond"));
    EXPECT_EQ(w.pack(13).value(12), QStringLiteral("beyond"));
}

// Rows made on several threads at once, copied, and let go on other threads than the one
// that made them: every row reads back its own texts until its last copy goes, and the
// memory of a book whose rows are all gone goes back.
TEST(BookCells, RowsOfManyThreadsLetGoAnywhere)
{
    constexpr int kThreads = 4, kRows = 40000;
    auto texts = [](int t, int i) {
        QStringList l{QString::number(t * 1000000 + i), QStringLiteral("记-%1").arg(i, 4, 10, QLatin1Char('0')), QString(),
                      QStringLiteral("1,234.%1").arg(i % 100, 2, 10, QLatin1Char('0'))};
        // Now and then a row larger than the rest.
        if (i % 997 == 0) l << QString(20000 + i % 7, QChar(0x4e2d));
        return l;
    };
    const auto before = gl::books::block::chunks();
    std::vector<std::vector<BookCells>> books(kThreads);
    std::vector<std::thread> makers;
    for (int t = 0; t < kThreads; ++t)
        makers.emplace_back([&, t] {
            books[size_t(t)].reserve(kRows);
            for (int i = 0; i < kRows; ++i) books[size_t(t)].emplace_back(texts(t, i));
        });
    for (auto& m : makers) m.join();
    const auto held = gl::books::block::chunks();
    EXPECT_GE(held.mapped - held.spare, before.mapped - before.spare + kThreads);
    // A copy of every hundredth row outlives its book.
    std::vector<std::pair<std::pair<int, int>, BookCells>> kept;
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kRows; i += 100) kept.push_back({{t, i}, books[size_t(t)][size_t(i)]});
    std::vector<std::thread> droppers;
    for (int t = 0; t < kThreads; ++t)
        droppers.emplace_back([&, t] {
            // Each thread checks and lets go of another thread's book.
            auto& book = books[size_t((t + 1) % kThreads)];
            const int owner = (t + 1) % kThreads;
            for (int i = 0; i < kRows; ++i)
                if (book[size_t(i)] != texts(owner, i)) ADD_FAILURE() << "row " << i << " of book " << owner;
            std::vector<BookCells>().swap(book);
        });
    for (auto& d : droppers) d.join();
    for (const auto& [at, row] : kept) ASSERT_EQ(row, texts(at.first, at.second)) << at.first << "/" << at.second;
    kept.clear();
    const auto after = gl::books::block::chunks();
    EXPECT_LE(after.mapped - after.spare, before.mapped - before.spare);
}

// The shared fill of a page from a long book's run: a first batch of one screen, larger
// batches after it, the rows shown after the first batch and at the end, progress after each
// batch, and a stop heard between batches.
#include "books/frame/BookRun.h"

#include <gtest/gtest.h>

using namespace gl::books;

namespace {

// A run of `total` rows that records the batch sizes asked for.
class CountingRun : public BookRun {
public:
    explicit CountingRun(int total) : total_(total) {}
    bool fetch(QVector<BookRow>& out, int n, BookStop&) override
    {
        asked.push_back(n);
        for (int i = 0; i < n && written_ < total_; ++i, ++written_) {
            BookRow r;
            r.cells = BookCells{QString::number(written_)};
            out << r;
        }
        return written_ < total_;
    }
    bool complete() const override { return written_ == total_; }
    QVector<int> asked;

private:
    int total_;
    int written_ = 0;
};

} // namespace

TEST(BookRunFill, BatchesShowsAndProgress)
{
    struct Case {
        int total, first, rest;
        QVector<int> asked;     // batch sizes the fill asks for
        QVector<int> shown;     // rows the page had each time it was shown
        QVector<int> progress;  // rows reported after each batch
    };
    const Case cases[] = {
        {0, 5, 10, {5}, {0}, {0}},                              // an empty book: one read, shown once
        {3, 5, 10, {5}, {3}, {3}},                              // within the first screen
        {23, 5, 10, {5, 10, 10}, {5, 23}, {5, 15, 23}},        // first screen, then larger batches
        {7, 0, 4, {1, 4, 4}, {1, 7}, {1, 5, 7}},               // a first batch of at least one row
    };
    for (const Case& c : cases) {
        CountingRun run(c.total);
        BookStop stop;
        QVector<int> shown, progress;
        stop.progress = [&](int done, int) { progress << done; };
        QVector<BookRow> rows;
        fillFromRun(run, rows, stop, {c.first, c.rest, [&](const QVector<BookRow>& r) { shown << int(r.size()); }});
        EXPECT_EQ(rows.size(), c.total) << c.total;
        EXPECT_EQ(run.asked, c.asked) << c.total;
        EXPECT_EQ(shown, c.shown) << c.total;
        EXPECT_EQ(progress, c.progress) << c.total;
        EXPECT_TRUE(run.complete());
        if (c.total > 0) {
            EXPECT_EQ(rows.first().cell(0), QStringLiteral("0"));
            EXPECT_EQ(rows.last().cell(0), QString::number(c.total - 1));
        }
    }
}

TEST(BookRunFill, StopBetweenBatchesKeepsTheRowsRead)
{
    CountingRun run(100);
    BookStop stop;
    int batches = 0;
    stop.progress = [&](int, int) {
        if (++batches == 2) stop.stop();
    };
    QVector<BookRow> rows;
    fillFromRun(run, rows, stop, {5, 10, {}});
    EXPECT_EQ(rows.size(), 15);
    EXPECT_EQ(run.asked, (QVector<int>{5, 10}));
    EXPECT_FALSE(run.complete());
}

#pragma once
// A long book read as it is shown: rows a batch at a time, the lines never held whole. The
// window's page fill, the batch prints and the exports drive every such book through this.
#include "books/frame/BookModel.h"

#include <QVector>
#include <QtGlobal>
#include <functional>

namespace gl::books {

class BookRun {
public:
    virtual ~BookRun() = default;
    // Appends about n more rows to out; false once the book is written (or stopped: then
    // complete() is false). A run that reads no stop of its own leaves stop to its caller.
    virtual bool fetch(QVector<BookRow>& out, int n, BookStop& stop) = 0;
    // Once fetch returned false: true when the book was written to its end, false when a stop
    // cut it short.
    virtual bool complete() const = 0;
    // Lines read so far (progress); -1 when the run does not count them.
    virtual qint64 linesRead() const { return -1; }
};

// How a page is filled from a run: a first batch of one screen shown at once, then larger
// batches; onBatch sees the rows after the first batch and at the end.
struct BookRunFill {
    int first = 1;
    int rest = 2000;
    std::function<void(const QVector<BookRow>&)> onBatch;
};

// Reads run into rows until it is written or stop is pressed, reporting the rows as
// progress after each batch.
void fillFromRun(BookRun& run, QVector<BookRow>& rows, BookStop& stop, const BookRunFill& fill);

} // namespace gl::books

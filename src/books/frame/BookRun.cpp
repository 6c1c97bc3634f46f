/*
 * Fetches rows until the book is written or a stop is seen; the first fetch asks for fill.first
 * rows, at least one, and later ones for fill.rest.
 */
#include "books/frame/BookRun.h"

#include <algorithm>

namespace gl::books {

void fillFromRun(BookRun& run, QVector<BookRow>& rows, BookStop& stop, const BookRunFill& fill)
{
    int batch = std::max(1, fill.first);
    bool first = true;
    while (true) {
        const bool more = run.fetch(rows, batch, stop);
        if (fill.onBatch && (first || !more)) fill.onBatch(rows);
        if (first) {
            first = false;
            batch = fill.rest;
        }
        stop.report(int(rows.size()));
        if (!more || stop.stopped()) return;
    }
}

} // namespace gl::books

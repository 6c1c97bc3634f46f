/*
 * Finds, appends and hides the columns of a layout, and lets a polling caller read a stop flag
 * while pump runs at intervals.
 */
#include "books/frame/BookModel.h"

#include <QCoreApplication>
#include <QDateTime>

namespace gl::books {

int BookLayout::indexOf(const QString& name) const
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].name == name) return i;
    return -1;
}

void BookLayout::add(const QString& name, const QString& group, const QString& caption, int width, int align, int kind)
{
    BookColumn c;
    c.name = name;
    c.group = group;
    c.caption = caption;
    c.width = width;
    c.align = align;
    c.kind = kind;
    columns << c;
}

void BookLayout::hide(const QStringList& names)
{
    // Width 0 leaves the column in the list, so the indexes of the others stay valid.
    for (BookColumn& c : columns)
        if (names.contains(c.name)) c.width = 0;
}

bool BookStop::stopped()
{
    if (pump) {
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        if (now - lastPump_ >= 100) {
            // Stamped before the call, so a nested stopped() within 100 ms does not pump again.
            lastPump_ = now;
            pump();
        }
    }
    return stopped_;
}

} // namespace gl::books

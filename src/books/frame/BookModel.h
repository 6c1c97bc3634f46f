#pragma once
// What a book engine hands to the book window, to print and to export: a column layout for a
// page style, the ordered keys of its pages (accounts, months, ...) and the rows of one page
// at a time. Rows are texts as shown; print and export read the same rows.
#include "books/frame/BookCells.h"
#include "books/frame/BookRowKey.h"
#include "books/frame/BookStyle.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QVector>
#include <functional>

namespace gl::books {

// One grid column. Widths are twips, as the column widths are kept.
struct BookColumn {
    QString name;     // key of the column for engines and tests ("month", "digest", "md", ...)
    QString caption;  // lower caption
    QString group;    // upper caption shared by neighbouring columns; empty: the caption spans both rows
    int width = 1200; // default width; 0 hides the column
    int align = 0x0001 | 0x0080; // Qt::Alignment of the cells (left, vertically centred)
    int kind = 10;    // export kind (print::ExportKind): 10 text, 5 money, 7 number
    int exportWidth = 0; // width in characters in the data output; 0: from the shown width
};

struct BookLayout {
    QVector<BookColumn> columns;
    int fixedCols = 0; // columns kept in view while scrolling right; repeated on pages across
    QVector<int> repeatCols; // further columns repeated on pages across (a row's kind beside its name)
    int headBackColor = -1; // background of the two caption rows as 0xRRGGBB; -1 the style's own
    int indexOf(const QString& name) const;
    int count() const { return int(columns.size()); }
    // Width 0 for the named columns.
    void hide(const QStringList& names);
    // Appends a column (group: the upper caption shared with its neighbours).
    void add(const QString& name, const QString& group, const QString& caption, int width, int align, int kind);
};

enum class BookRowKind {
    Line,       // a voucher line or a plain row
    Opening,    // 期初余额 / 上年结转
    DayTotal,   // 本日合计
    MonthTotal, // 本月合计
    YearTotal,  // 本年累计
    Closing,    // 期末余额 / 结转下年
    Currency,   // per-currency sub-row of the row above
    Total,      // 合计 of a balance table
};

struct BookRow {
    BookCells cells;    // one text per layout column
    BookRowKey key;     // what drills need: "ccode", "iperiod", "csign", "ino_id", "posted", ...
    BookRowKind kind = BookRowKind::Line;
    int backColor = -1; // background as 0xRRGGBB; -1 the grid's own
    QString cell(int col) const { return cells.value(col); }
};

// A page of a book: one account (or month, or department, ...) out of its ordered keys.
struct BookPageRef {
    QString key;     // ordering key ("1002")
    QString caption; // what the page combo shows ("1002 银行存款")
};

struct BookPage {
    BookPageRef ref;
    QVector<BookRow> rows;
    // Head items of the print: "Header" (title), "Month" (period text), "Km" (account),
    // "Bm", "SL", "WB" (quantity unit and currency captions), "BB" (local currency).
    QMap<QString, QString> head;
};

// Stop flag of a long fill. Engines call stopped() in their loops; the window pumps its
// events there (throttled) so its stop button can be pressed.
class BookStop {
public:
    bool stopped();
    void stop() { stopped_ = true; }
    void reset() { stopped_ = false; }
    // Pumps events; set by the window for the length of a fill.
    std::function<void()> pump;
    // Optional progress report (rows or pages done, total or 0 when not known).
    std::function<void(int done, int total)> progress;
    void report(int done, int total = 0)
    {
        if (progress) progress(done, total);
    }
    // Optional wait text of a step of the fill ("正在显示..."), shown by the window.
    std::function<void(const QString& text)> message;
    void say(const QString& text)
    {
        if (message) message(text);
    }

private:
    bool stopped_ = false;
    qint64 lastPump_ = 0;
};

// A book engine as the frame sees it. No widget in it: tests call it directly.
class BookSource {
public:
    virtual ~BookSource() = default;
    virtual BookLayout layout(PageStyle style) const = 0;
    // Pages in order; may be empty (a book without rows shows an empty grid).
    virtual QVector<BookPageRef> pages() = 0;
    // The rows of one page. A stopped fill returns what it has.
    virtual BookPage page(const BookPageRef& ref, PageStyle style, BookStop& stop) = 0;
    // False when a page's rows are the same in every style: a change of style then lays the
    // rows already read out again instead of reading the page anew.
    virtual bool rowsFollowStyle() const { return true; }
    // True when a page read anew in style to has the rows it had in style from, row for row
    // (only other columns filled): the operator then stays on the row stood on.
    virtual bool sameRowsAcross(PageStyle from, PageStyle to) const { return !rowsFollowStyle() || from == to; }
    // True when a change of style from -> to only lays the columns out again: the grid keeps
    // the rows it shows, with the rows a filter hid, and nothing is read anew.
    virtual bool relaysOnlyAcross(PageStyle from, PageStyle to) const
    {
        Q_UNUSED(from);
        Q_UNUSED(to);
        return false;
    }
};

} // namespace gl::books

// Rows move by memory copy when a page's row vector grows (their members hold only pointers).
Q_DECLARE_TYPEINFO(gl::books::BookRow, Q_RELOCATABLE_TYPE);

#pragma once
// The texts of one book row, held compactly: one shared block a row (a count of holders, the
// text count, the text ends, then the texts back to back; a text of characters below U+0100
// one byte a character, any other two) behind one pointer, instead of a list of separate
// strings. Reads give QString values. Writing through operator[] (or a non-const iteration) opens the
// row into a plain QStringList, which holds until the row is next copied or moved: a row
// built and then stored in a page is compact again.
#include <QString>
#include <QStringList>
#include <QStringView>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <vector>

namespace gl {
class Money;
}

namespace gl::books {

class BookCells {
public:
    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = QString;
        using difference_type = qsizetype;
        using pointer = void;
        using reference = QString;
        const_iterator() = default;
        const_iterator(const BookCells* c, qsizetype i) : c_(c), i_(i) {}
        QString operator*() const { return c_->at(i_); }
        QString operator[](qsizetype n) const { return c_->at(i_ + n); }
        const_iterator& operator++() { ++i_; return *this; }
        const_iterator operator++(int) { auto t = *this; ++i_; return t; }
        const_iterator& operator--() { --i_; return *this; }
        const_iterator operator--(int) { auto t = *this; --i_; return t; }
        const_iterator& operator+=(qsizetype n) { i_ += n; return *this; }
        const_iterator& operator-=(qsizetype n) { i_ -= n; return *this; }
        const_iterator operator+(qsizetype n) const { return {c_, i_ + n}; }
        const_iterator operator-(qsizetype n) const { return {c_, i_ - n}; }
        qsizetype operator-(const const_iterator& o) const { return i_ - o.i_; }
        bool operator==(const const_iterator& o) const { return i_ == o.i_ && c_ == o.c_; }
        bool operator!=(const const_iterator& o) const { return !(*this == o); }
        bool operator<(const const_iterator& o) const { return i_ < o.i_; }

    private:
        const BookCells* c_ = nullptr;
        qsizetype i_ = 0;
    };
    using value_type = QString;
    using size_type = qsizetype;

    BookCells() = default;
    BookCells(const QStringList& texts) { pack(texts.constData(), texts.size()); }
    BookCells(std::initializer_list<QString> texts) { pack(texts.begin(), qsizetype(texts.size())); }
    // n empty texts.
    explicit BookCells(qsizetype n) { open().resize(n); }
    BookCells(const BookCells& o);
    BookCells(BookCells&& o);
    BookCells& operator=(const BookCells& o);
    BookCells& operator=(BookCells&& o);
    BookCells& operator=(const QStringList& texts);
    BookCells& operator=(std::initializer_list<QString> texts)
    {
        pack(texts.begin(), qsizetype(texts.size()));
        return *this;
    }
    ~BookCells();

    // n texts at once, stored compactly.
    static BookCells of(const QString* texts, qsizetype n);
    static BookCells of(const QStringView* texts, qsizetype n);

    qsizetype size() const;
    qsizetype count() const { return size(); }
    qsizetype length() const { return size(); }
    bool isEmpty() const { return size() == 0; }

    QString at(qsizetype i) const;
    QString value(qsizetype i) const { return i >= 0 && i < size() ? at(i) : QString(); }
    QString value(qsizetype i, const QString& fallback) const { return i >= 0 && i < size() ? at(i) : fallback; }
    QString operator[](qsizetype i) const { return at(i); }
    QString first() const { return at(0); }
    QString last() const { return at(size() - 1); }
    // A text to read or assign; opens the row.
    QString& operator[](qsizetype i) { return open()[i]; }

    BookCells& operator<<(const QString& text) { open() << text; return *this; }
    BookCells& operator<<(const QStringList& texts) { open() << texts; return *this; }
    void append(const QString& text) { open().append(text); }
    void resize(qsizetype n) { open().resize(n); }
    void clear();
    void reserve(qsizetype n) { open().reserve(n); }
    // The written form, for code that fills a row's texts through a QStringList&; the row is
    // packed again when it is next copied or moved.
    QStringList& edit() { return open(); }

    QStringList toList() const;
    operator QStringList() const { return toList(); }
    QStringList mid(qsizetype pos, qsizetype len = -1) const;
    QString join(const QString& sep) const;
    QString join(QChar sep) const { return join(QString(sep)); }
    QString join(QLatin1StringView sep) const { return join(QString(sep)); }
    QString join(const char* sep) const { return join(QString::fromUtf8(sep)); }
    qsizetype indexOf(const QString& text, qsizetype from = 0) const;
    bool contains(const QString& text) const { return indexOf(text) >= 0; }

    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }

    bool operator==(const BookCells& o) const;
    bool operator!=(const BookCells& o) const { return !(*this == o); }
    bool operator==(const QStringList& o) const;
    bool operator!=(const QStringList& o) const { return !(*this == o); }

    // Bytes the row holds beyond the object itself (for tests and benches).
    qsizetype heapBytes() const;

private:
    void pack(const QString* texts, qsizetype n);
    void pack(const QStringView* texts, qsizetype n);
    QStringList& open();
    void release();
    // The written form, or null when the row is packed (or holds no texts).
    QStringList* list() const { return (p_ & 1) ? reinterpret_cast<QStringList*>(p_ & ~quintptr(1)) : nullptr; }
    // The packed block, or null.
    const char* block() const { return (p_ & 1) ? nullptr : reinterpret_cast<const char*>(p_); }

    // 0: no texts; a block (see BookCells.cpp); or a QStringList* with its low bit set.
    quintptr p_ = 0;
};

// The texts of one row written cell by cell, in any order, into buffers kept from row to row
// (no text of its own a cell), then packed into a row at once.
class BookCellsWriter {
public:
    explicit BookCellsWriter(qsizetype cells = 0) : cells_(size_t(cells)) {}
    // Every cell empty again.
    void reset();
    void set(qsizetype i, QStringView text);
    // Cell i as the n characters to be written where the result points (valid until the
    // next write).
    char16_t* put(qsizetype i, qsizetype n);
    // The first n cells as a row.
    BookCells pack(qsizetype n) const;

private:
    struct Cell {
        qsizetype from = 0, size = 0;
    };
    std::vector<Cell> cells_;
    std::vector<char16_t> text_;
};

// An amount cell as FormatJe writes it (blank for nothing), straight into a row's buffer.
void putAmountCell(BookCellsWriter& w, int col, Money v);

} // namespace gl::books

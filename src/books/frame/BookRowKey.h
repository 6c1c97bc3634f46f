#pragma once
// What a book row keeps for its drills ("ccode", "iperiod", "csign", "ino_id", "posted", ...),
// held compactly: the names as small numbers shared by every row, the values (texts, whole
// numbers, flags, dates, decimals) packed back to back in one shared block a row behind one
// pointer, instead of a map node a value. It reads like a QVariantMap. Writing through operator[] opens the key into a
// plain map, which holds until the key is next copied or moved; a value of another type keeps
// the key open.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVarLengthArray>
#include <QVariantMap>
#include <initializer_list>
#include <memory>
#include <utility>

namespace gl::books {

class BookRowKey {
public:
    BookRowKey() = default;
    BookRowKey(const QVariantMap& map) { assign(map); }
    BookRowKey(std::initializer_list<std::pair<QString, QVariant>> values);
    BookRowKey(const BookRowKey& o);
    BookRowKey(BookRowKey&& o) noexcept;
    BookRowKey& operator=(const BookRowKey& o);
    BookRowKey& operator=(BookRowKey&& o) noexcept;
    BookRowKey& operator=(const QVariantMap& map)
    {
        assign(map);
        return *this;
    }
    BookRowKey& operator=(std::initializer_list<std::pair<QString, QVariant>> values);
    ~BookRowKey();

    QVariant value(const QString& name, const QVariant& fallback = QVariant()) const;
    bool contains(const QString& name) const;
    qsizetype size() const;
    qsizetype count() const { return size(); }
    bool isEmpty() const { return size() == 0; }
    // The names in order, as a QVariantMap gives them.
    QStringList keys() const;

    void insert(const QString& name, const QVariant& v);
    qsizetype remove(const QString& name);
    void clear();
    // A value to read or assign; opens the key.
    QVariant& operator[](const QString& name) { return open()[name]; }
    QVariant operator[](const QString& name) const { return value(name); }

    QVariantMap toMap() const;
    operator QVariantMap() const { return toMap(); }
    bool operator==(const BookRowKey& o) const { return toMap() == o.toMap(); }
    bool operator!=(const BookRowKey& o) const { return !(*this == o); }

    // Bytes the key holds beyond the object itself (for tests and benches).
    qsizetype heapBytes() const;

private:
    friend class BookRowKeyWriter;
    void assign(const QVariantMap& map);
    QVariantMap& open();
    // Packs the open map; false (the map kept) when a value cannot be packed.
    bool pack();
    void release();
    // Holds a packed form (b from allocating it; null for no values) instead of what it held.
    void setPacked(char* b);
    // The written form, or null.
    QVariantMap* map() const { return (p_ & 1) ? reinterpret_cast<QVariantMap*>(p_ & ~quintptr(1)) : nullptr; }
    // The packed values (null for none, or when open) and their bytes.
    const char* values() const;
    qsizetype valueBytes() const;

    // 0: no values; a shared block (a count of holders, the bytes, the values); or a
    // QVariantMap* with its low bit set.
    quintptr p_ = 0;
};

// The keys of many rows written value by value into a buffer kept from row to row, each
// packed at once (no value object a value). A name written twice keeps its last value, as
// a map does.
class BookRowKeyWriter {
public:
    void add(const QString& name, int v);
    void add(const QString& name, bool v);
    void add(const QString& name, const QString& v);
    // The key of the values written since the last one; the writer is empty again.
    BookRowKey take();

private:
    void addOther(const QString& name, const QVariant& v);
    // Room for n more bytes after the name's number; null when the name cannot be packed.
    char* room(const QString& name, qsizetype n);

    QVarLengthArray<char, 256> bytes_;
    // The numbers written to this key, a bit each (a name written twice goes through a map).
    quint64 seen_[4] = {};
    // The number of the literal name last written at each place: rows write their names in
    // the same order, so a name is mostly numbered by one comparison.
    struct Memo {
        const void* p = nullptr;
        qsizetype n = 0;
        int id = -1;
    };
    Memo memo_[16];
    int count_ = 0;
    bool mapped_ = false; // a name repeated or not numbered: taken through a map
    QVariantMap rest_;    // the values of names not numbered
};

} // namespace gl::books

#pragma once
// A local SQLite file of this workstation (print settings kept on the client, layout
// templates). A missing file is made by the first write, not before: until then it reads as
// a file without tables. Every value is bound; table names are checked or fixed texts of the
// program.
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace gl {

class PrintLocalDb {
public:
    // Opens the file when it exists; throws DbError when it cannot. A write that finds no file
    // makes it (with its folder) and throws DbError when it cannot.
    explicit PrintLocalDb(const QString& path);
    ~PrintLocalDb();
    PrintLocalDb(const PrintLocalDb&) = delete;
    PrintLocalDb& operator=(const PrintLocalDb&) = delete;

    QString path() const { return path_; }
    bool tableExists(const QString& table) const;
    qint64 exec(const QString& sql, const QVariantList& params = {});
    // Rows of a query, columns by lower-case name.
    QVector<QVariantMap> rows(const QString& sql, const QVariantList& params = {}) const;
    void begin();
    void commit();
    void rollback();
    // Drops and creates table with the text columns and writes its one row; a column without
    // a value stays Null. Names are checked, values bound and cut to 255 characters.
    void writeOneRow(const QString& table, const QStringList& columns, const QMap<QString, QString>& values);
    // "name" in double quotes, for the fixed Chinese table names of the layout templates.
    static QString quoted(const QString& name);

    // The client print-settings file of this user (data folder).
    static QString defaultClientPath();

private:
    // Opens the file, making it when create is set; false when it is missing and not made.
    bool open(bool create) const;
    QString path_;
    QString conn_;
    mutable bool open_ = false;
};

} // namespace gl

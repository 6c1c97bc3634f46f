/*
 * Stores a named condition as one row per item, keyed by book, operator, name and item number.
 * Every public function first makes sure the table exists, except that a save with a blank name
 * returns before touching the database. Save, read and delete trim the name, so " A " and "A" are
 * the same condition.
 */
#include "QueryStore.h"

#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"

namespace gl {

namespace {
// IF NOT EXISTS covers another station creating the table between the test and the CREATE.
void ensureTable(DbConnection& c)
{
    if (c.tableExists(QStringLiteral("GL_BookQuery"))) return;
    c.Execute(QStringLiteral("CREATE TABLE IF NOT EXISTS GL_BookQuery (cbook VARCHAR(20) NOT NULL, cuser VARCHAR(20) NOT NULL,"
                             " cname VARCHAR(60) NOT NULL, iobjectnum INTEGER NOT NULL, cval VARCHAR(255), coperator VARCHAR(20),"
                             " PRIMARY KEY (cbook, cuser, cname, iobjectnum))"));
}
} // namespace

QStringList QueryNames(DbConnection& c, const QString& book, const QString& user)
{
    ensureTable(c);
    QStringList out;
    // DISTINCT is needed because a condition with three items has three rows with the same name.
    DbRecordset rs = c.OpenRecordset(QStringLiteral("SELECT DISTINCT cname FROM GL_BookQuery WHERE cbook = ? AND cuser = ? ORDER BY cname"),
                                     {book, user});
    for (; !rs.Eof(); rs.MoveNext()) out << rs.str(QStringLiteral("cname"));
    return out;
}

bool SaveQuery(DbConnection& c, const QString& book, const QString& user, const QString& name, const QList<CondItem>& items)
{
    if (name.trimmed().isEmpty()) return false;
    ensureTable(c);
    DbTransaction t(c);
    // Another station saving the same name waits here and then replaces this save whole.
    c.lockRows(QStringLiteral("GL_BookQuery"), QStringLiteral("cbook = ? AND cuser = ? AND cname = ?"), {book, user, name.trimmed()});
    // Deleting first removes items that the new list no longer has. An empty list therefore leaves
    // no row, and the name disappears from QueryNames.
    c.Execute(QStringLiteral("DELETE FROM GL_BookQuery WHERE cbook = ? AND cuser = ? AND cname = ?"), {book, user, name.trimmed()});
    // Item numbers must differ within the list, since the number is the last part of the primary
    // key. Logic and Caption are not stored.
    for (const CondItem& i : items)
        c.Execute(QStringLiteral("INSERT INTO GL_BookQuery (cbook, cuser, cname, iobjectnum, cval, coperator) VALUES (?, ?, ?, ?, ?, ?)"),
                  {book, user, name.trimmed(), i.ObjectNum, i.Value, i.Operator});
    t.commit();
    return true;
}

QList<CondItem> ReadQuery(DbConnection& c, const QString& book, const QString& user, const QString& name)
{
    ensureTable(c);
    QList<CondItem> out;
    DbRecordset rs = c.OpenRecordset(QStringLiteral("SELECT iobjectnum, cval, coperator FROM GL_BookQuery WHERE cbook = ? AND cuser = ? AND cname = ?"
                                                    " ORDER BY iobjectnum"),
                                     {book, user, name.trimmed()});
    // Logic and Caption stay empty in the items returned; a caller that needs them must fill them
    // in.
    for (; !rs.Eof(); rs.MoveNext()) {
        CondItem i;
        i.ObjectNum = rs.integer(QStringLiteral("iobjectnum"));
        i.Value = rs.str(QStringLiteral("cval"));
        i.Operator = rs.str(QStringLiteral("coperator"));
        out << i;
    }
    return out;
}

// True means at least one row went; an unknown name gives false.
bool DeleteQuery(DbConnection& c, const QString& book, const QString& user, const QString& name)
{
    ensureTable(c);
    return c.Execute(QStringLiteral("DELETE FROM GL_BookQuery WHERE cbook = ? AND cuser = ? AND cname = ?"), {book, user, name.trimmed()}) > 0;
}

} // namespace gl

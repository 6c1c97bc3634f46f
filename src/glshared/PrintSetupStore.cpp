/*
 * Keeps six page set-up texts per print key, either in a table of the company database or in a
 * table of a client SQLite file, as onClient_ decides. Reading yields six empty texts when the
 * table or the row is missing and creates nothing; saving creates the table if needed, then
 * updates the row or inserts it.
 */
#include "PrintSetupStore.h"

#include "PrintLocalDb.h"
#include "platform/db/DbRecordset.h"
#include "platform/db/Ddl.h"

namespace gl {

const QString PrintSetupStore::kServerTable = QStringLiteral("GL_PrnSetup");

namespace {
// The order is the position of each text in the lists passed in and returned. SavePrnSetup spells
// out the same order in its SET list, so a change here must be made there and in six() as well.
const QStringList kCols = {QStringLiteral("cpaper"), QStringLiteral("corient"), QStringLiteral("cmargin1"),
                           QStringLiteral("cmargin2"), QStringLiteral("cmargin3"), QStringLiteral("cmargin4")};

QStringList six(QStringList v)
{
    while (v.size() < 6) v << QString();
    return v.mid(0, 6);
}
} // namespace

// Opens nothing yet. The connection must be set when onClient is false; the path and account id
// matter only when it is true.
PrintSetupStore::PrintSetupStore(DbConnectionPtr accConn, bool onClient, QString clientPath, QString accId)
    : acc_(std::move(accConn)), onClient_(onClient), clientPath_(std::move(clientPath)), accId_(std::move(accId))
{
}

TableDef PrintSetupStore::layout(const QString& name)
{
    TableDef t(name);
    t.text(QStringLiteral("cprnkey"), 60).notNull();
    for (const QString& c : kCols) t.text(c, 20);
    t.key({QStringLiteral("cprnkey")});
    return t;
}

// The account id in the name keeps accounts apart that share one client file. The name goes into
// the SQL as text, hence the check.
QString PrintSetupStore::clientTable() const
{
    return DbConnection::checkedIdentifier(QStringLiteral("GL_PrnSetup_") + accId_);
}

QStringList PrintSetupStore::GetPrnSetup(const QString& key)
{
    const QString cols = kCols.join(QLatin1Char(','));
    if (onClient_) {
        PrintLocalDb db(clientPath_);
        const QString t = clientTable();
        // Also true when the file itself is missing, since rows() then returns nothing.
        if (!db.tableExists(t)) return six({});
        const auto rows = db.rows(QStringLiteral("SELECT %1 FROM %2 WHERE cprnkey = ?").arg(cols, t), {key});
        if (rows.isEmpty()) return six({});
        QStringList v;
        // rows() returns lower-case column names, which the names in kCols match.
        for (const QString& c : kCols) v << rows.first().value(c).toString();
        return v;
    }
    if (!acc_->tableExists(kServerTable)) return six({});
    DbRecordset rs = acc_->OpenRecordset(QStringLiteral("SELECT %1 FROM %2 WHERE cprnkey = ?").arg(cols, kServerTable), {key});
    if (rs.Eof()) return six({});
    QStringList v;
    for (const QString& c : kCols) v << rs.str(c);
    return v;
}

void PrintSetupStore::SavePrnSetup(const QString& key, const QStringList& texts)
{
    // Brings the list to exactly six texts, since the statements below have a fixed number of
    // marks.
    const QStringList v = six(texts);
    QVariantList setParams;
    for (const QString& s : v) setParams << s;
    const QString sets = QStringLiteral("cpaper = ?, corient = ?, cmargin1 = ?, cmargin2 = ?, cmargin3 = ?, cmargin4 = ?");
    if (onClient_) {
        PrintLocalDb db(clientPath_);
        const QString t = clientTable();
        if (!db.tableExists(t))
            for (const QString& sql : layout(t).createSql(Backend::SQLite)) db.exec(sql);
        db.begin();
        try {
            // The key is bound last for the UPDATE, where it belongs to the WHERE, and first for
            // the INSERT. No row updated means the key is new.
            if (db.exec(QStringLiteral("UPDATE %1 SET %2 WHERE cprnkey = ?").arg(t, sets), setParams + QVariantList{key}) == 0)
                db.exec(QStringLiteral("INSERT INTO %1 (cprnkey,%2) VALUES (?,?,?,?,?,?,?)").arg(t, kCols.join(QLatin1Char(','))),
                        QVariantList{key} + setParams);
            db.commit();
        } catch (...) {
            db.rollback();
            throw;
        }
        return;
    }
    if (!acc_->tableExists(kServerTable)) {
        try {
            for (const QString& sql : layout(kServerTable).createSql(acc_->backend())) acc_->Execute(sql);
        } catch (const DbError&) {
            // Another station may have made it in the meantime.
            if (!acc_->tableExists(kServerTable)) throw;
        }
    }
    // Update and insert share one transaction, as on the client; the table was created before it.
    DbTransaction tr(*acc_);
    if (acc_->Execute(QStringLiteral("UPDATE %1 SET %2 WHERE cprnkey = ?").arg(kServerTable, sets), setParams + QVariantList{key}) == 0)
        acc_->Execute(QStringLiteral("INSERT INTO %1 (cprnkey,%2) VALUES (?,?,?,?,?,?,?)").arg(kServerTable, kCols.join(QLatin1Char(','))),
                      QVariantList{key} + setParams);
    tr.commit();
}

} // namespace gl

/*
 * Fills the print-format table from the template file, where each paper kind has a table of its
 * own. InputBookTypeTable and EnsureBookTypeRows both go through replaceBookTypes, the first
 * always replacing the rows, the second only filling an empty table. The target is either the
 * client's print database or the company database, depending on PrnOnClient. TemplateFile holds
 * the read side open while copyRows moves the rows across.
 */
#include "PaperKinds.h"

#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/session/SysObject.h"
#include "platform/ui/ShellUtil.h"
#include "printing/TdTemplateStore.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace gl::settings {

QString templateTable(int kind)
{
    if (kind < 0 || kind >= TdPaperKinds().size()) return {};
    return TdPaperKinds()[kind].table;
}

QString templateFile(SysObject& sys)
{
    return TdTemplateFilePath(TdDataFolder(*sys.AccConn()));
}

// Paper 0 has one kind and papers 1 to 3 have two each: paper 2 gives 2 * 2 - 1 = 3 unbound and 4
// bound, and paper 3 bound gives 6, the highest kind.
int paperKindOf(int paper, bool bound)
{
    if (paper == 0) return bound ? -1 : 0;
    if (paper < 0 || paper > 3) return -1;
    return paper * 2 - 1 + (bound ? 1 : 0);
}

namespace {
// Reads the template file (a SQLite file of its own, opened read-only).
class TemplateFile {
public:
    // The object's address goes into the connection name, so two readers alive at the same time do
    // not take over each other's connection.
    explicit TemplateFile(const QString& file)
        : name_(QStringLiteral("tdprn_%1").arg(reinterpret_cast<quintptr>(this)))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open()) throw DbError(1, QStringLiteral("套打模板文件不能打开：") + file);
    }
    // The inner block ends the temporary QSqlDatabase handle before removeDatabase, because Qt
    // expects no handle or query on a connection that is being removed.
    ~TemplateFile()
    {
        { QSqlDatabase::database(name_, false).close(); }
        QSqlDatabase::removeDatabase(name_);
    }
    bool hasTable(const QString& t) const { return QSqlDatabase::database(name_, false).tables().contains(t); }
    // The returned query uses this object's connection and must be gone before the object is.
    // copyRows meets this by keeping the query local.
    QSqlQuery select(const QString& t) const
    {
        QSqlQuery q(QSqlDatabase::database(name_, false));
        if (!q.exec(QStringLiteral("SELECT * FROM \"%1\"").arg(QString(t).replace(QLatin1Char('"'), QString()))))
            throw DbError(1, q.lastError().text());
        return q;
    }

private:
    QString name_;
};

// Appends to the target without clearing it or opening a transaction; the caller does both. With
// 10 template columns and 8 target columns the first 8 are copied and the rest ignored, so column
// order matters and names do not.
void copyRows(const TemplateFile& from, const QString& table, DbConnection& to, const QString& target)
{
    const QStringList targetCols = to.columns(target);
    QSqlQuery rs = from.select(table);
    // Fields are copied by position, as many as both tables have.
    const int n = int(qMin(rs.record().count(), int(targetCols.size())));
    QStringList names, marks;
    for (int i = 0; i < n; ++i) {
        names << DbConnection::checkedIdentifier(targetCols.at(i));
        marks << QStringLiteral("?");
    }
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(DbConnection::checkedIdentifier(target), names.join(QLatin1Char(',')),
                                                                                marks.join(QLatin1Char(',')));
    while (rs.next()) {
        QVariantList v;
        for (int i = 0; i < n; ++i) v << rs.value(i);
        to.Execute(sql, v);
    }
}
} // namespace

namespace {
// Replaces the print-format rows by the template rows of kind; writes sTDBM unless only an
// empty table is to be filled (then a table with rows is left alone).
bool replaceBookTypes(SysObject& sys, int kind, const QString& file, QString* why, bool onlyEmpty)
{
    auto fail = [&](const QString& t) {
        if (why) *why = t;
        return false;
    };
    const QString table = templateTable(kind);
    if (table.isEmpty()) return fail(QStringLiteral("纸型无效"));
    try {
        // A store not made yet is made with the program's own layouts.
        EnsureTdTemplateFile(file);
        TemplateFile tplFile(file);
        const TemplateFile* tpl = &tplFile;
        if (!tpl->hasTable(table)) return fail(QStringLiteral("套打模板中没有") + table);
        // A table name was found for kind above, so kind is known to lie inside the list of paper
        // kinds.
        const QString text = tdPaperKindTexts().at(kind);
        if (sys.AccInfo().PrnOnClient) {
            DbConnectionPtr prn = sys.PrintDatabase();
            // The account set's id is part of the name, so sets sharing one print database keep
            // separate formats: id 001 uses GL_mybooktype_001.
            const QString target = QStringLiteral("GL_mybooktype_") + sys.AccInfo().AccId;
            if (onlyEmpty && prn->tableExists(target) &&
                prn->scalar(QStringLiteral("SELECT count(*) FROM ") + DbConnection::checkedIdentifier(target)).toInt() > 0)
                return true;
            // The column order here has to follow the template tables, because copyRows matches
            // columns by position.
            if (!prn->tableExists(target))
                prn->Execute(QStringLiteral("CREATE TABLE %1 (itable_id INTEGER NOT NULL, ifield_id INTEGER NOT NULL, ctable_name TEXT, "
                                            "itable_left INTEGER, itable_top INTEGER, itable_line INTEGER, cfield_name TEXT, "
                                            "ifieldwidth INTEGER, ctable_up TEXT, ctable_down TEXT)")
                                 .arg(DbConnection::checkedIdentifier(target)));
            DbTransaction tx(*prn);
            prn->Execute(QStringLiteral("DELETE FROM ") + DbConnection::checkedIdentifier(target));
            copyRows(*tpl, table, *prn, target);
            tx.commit();
            if (onlyEmpty) return true;
            if (!sys.SetClientOption(QStringLiteral("GL"), QStringLiteral("sTDBM"), text)) return fail(QStringLiteral("套打纸型未能保存"));
        } else {
            DbConnection& acc = *sys.AccConn();
            DbTransaction tx(acc);
            if (onlyEmpty && acc.scalar(QStringLiteral("SELECT count(*) FROM GL_mybooktype")).toInt() > 0) return true;
            acc.Execute(QStringLiteral("DELETE FROM GL_mybooktype"));
            copyRows(*tpl, table, acc, QStringLiteral("GL_mybooktype"));
            // The option is written before the commit, and a refusal is thrown so that the new
            // rows are not committed without it.
            if (!onlyEmpty && !sys.SetOption(QStringLiteral("GL"), QStringLiteral("sTDBM"), text)) throw DbError(1, QStringLiteral("套打纸型未能保存"));
            tx.commit();
        }
    } catch (const DbError& e) {
        return fail(e.description());
    }
    return true;
}
} // namespace

bool InputBookTypeTable(SysObject& sys, int kind, const QString& file, QString* why)
{
    return replaceBookTypes(sys, kind, file, why, false);
}

// A kind outside 0..6 counts as success, since there is no template to fill from. Otherwise why is
// set only when the fill fails.
bool EnsureBookTypeRows(SysObject& sys, QString* why)
{
    const int kind = GetTdPaperType(sys);
    if (kind < 0 || kind > 6) return true;
    return replaceBookTypes(sys, kind, templateFile(sys), why, true);
}

} // namespace gl::settings

/*
 * Keeps the layouts for continuous paper in three places and moves whole sets of rows between
 * them: the template file with a table per paper kind, the company table GL_mybooktype, and that
 * table's copy in the client's print file. Both files are opened on first need, the client's also
 * anew by CurPrintZt, and rows travel as BookTypeRow in one fixed column order. Rows are replaced
 * inside a transaction, and the writes bound to a paper kind first lock and reread the set's kind.
 * The free conversions turn stored whole numbers into shown millimetres and back, refusing what
 * the column cannot hold.
 */
#include "TdTemplateStore.h"

#include "glshared/BookNumText.h"
#include "glshared/PrintLocalDb.h"
#include "platform/db/DbRecordset.h"
#include "platform/db/Ddl.h"
#include "platform/db/NumText.h"
#include "platform/db/DbSettings.h"
#include "platform/schema/BookTypeLayouts.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/ShellUtil.h"

#include <QLocale>
#include <cmath>
#include <limits>

namespace gl {

// A row's place equals its kind: kindRow indexes by it, and the tool takes the place in its combo
// box as the kind. A kind added at the end also moves the 7 that TdPaperKindOf gives for an
// unknown text.
const QVector<TdPaperKind>& TdPaperKinds()
{
    // The stored texts are those the options window writes; the tool lists kind 0 by its own name.
    static const QVector<TdPaperKind> k = [] {
        const QStringList& t = tdPaperKindTexts();
        return QVector<TdPaperKind>{
            {0, t[0], QStringLiteral("Tesmo连续套打"), QStringLiteral("GL_mybooktype"), QStringLiteral("纸型A(Tesmo)")},
            {1, t[1], t[1], QStringLiteral("Calvri套打连续纸型"), QStringLiteral("纸型B(Calvri)连续")},
            {2, t[2], t[2], QStringLiteral("Calvri套打非连续纸型"), QStringLiteral("纸型B(Calvri)非连续")},
            {3, t[3], t[3], QStringLiteral("Brenmar套打连续纸型"), QStringLiteral("纸型C(Brenmar版)连续")},
            {4, t[4], t[4], QStringLiteral("Brenmar套打非连续纸型"), QStringLiteral("纸型C(Brenmar版)非连续")},
            {5, t[5], t[5], QStringLiteral("Dunskel套打连续纸型"), QStringLiteral("纸型D(Dunskel)连续")},
            {6, t[6], t[6], QStringLiteral("Dunskel套打非连续纸型"), QStringLiteral("纸型D(Dunskel)非连续")},
        };
    }();
    return k;
}

// Compares the stored text exactly. The 7 for no match lies one past the table, so a caller tests
// the result before indexing TdPaperKinds with it.
int TdPaperKindOf(const QString& stored)
{
    for (const TdPaperKind& k : TdPaperKinds())
        if (k.stored == stored) return k.kind;
    return 7;
}

TableDef BookTypeLayout(const QString& name) { return schema::bookTypeTableLayout(name); }

// The tool's tdPaperCode finds a code again by trying these texts, so a code added here goes into
// its list too, and no two codes may share a text.
QString PaperCodeText(int code)
{
    switch (code) {
    case 5: return QStringLiteral("Legal");
    case 8: return QStringLiteral("A3");
    case 9: return QStringLiteral("A4");
    case 39: return QStringLiteral("US Std Fanfold");
    case 256: return QStringLiteral("自定义纸型");
    default: return {};
    }
}

// Vouchers and books store the direction differently: -1 is 纵向 and 1 is 横向 here, while
// BookOrientText reads these two numbers the other way round.
QString VoucherOrientText(long v)
{
    return v < 0 ? QStringLiteral("纵向") : QStringLiteral("横向");
}

QString BookOrientText(long v)
{
    return v == 1 ? QStringLiteral("纵向") : QStringLiteral("横向");
}

namespace {

// Full-width digits are folded first. The default locale is tried before the C locale, so 12.5 is
// read even where the locale has a decimal comma. Empty text is no number and throws 13.
double numberOf(const QString& text)
{
    bool ok = false;
    const QString t = foldWidth(text.trimmed());
    double d = QLocale().toDouble(t, &ok);
    if (!ok) d = QLocale::c().toDouble(t, &ok);
    if (!ok) throw TdValueError(13, QStringLiteral("类型不匹配"));
    return d;
}

// Rounds halves to even and checks the range of the stored integer.
QString scaled(double v, double factor, bool wide)
{
    // Halves go to the even neighbour: 0.25 with factor 10 gives 2.5 and is stored as 2, while
    // 0.35 gives 3.5 and is stored as 4.
    const double r = std::nearbyint(v * factor);
    const double lo = wide ? std::numeric_limits<qint32>::min() : std::numeric_limits<qint16>::min();
    const double hi = wide ? std::numeric_limits<qint32>::max() : std::numeric_limits<qint16>::max();
    // Negated so that a NaN, which fails both comparisons, is refused like a value out of range.
    if (!(r >= lo && r <= hi)) throw TdValueError(6, QStringLiteral("溢出"));
    return QString::number(qint64(r));
}

// A blank counts as 0, so a column without a value shows 0.0 instead of throwing.
QString storedText(const QString& s)
{
    return s.trimmed().isEmpty() ? QStringLiteral("0") : s;
}

} // namespace

// From stored to shown, 125 becomes 12.5 in cvDw and cvDwl, 1.25 in cvDwBl and 0.125 in cvDw3.
QString cvDw(const QString& stored) { return formatFixed(numberOf(storedText(stored)) / 10.0, 1); }
QString cvDwl(qint32 stored) { return formatFixed(stored / 10.0, 1); }
QString cvDwBl(qint32 stored) { return formatFixed(stored / 100.0, 2); }
QString cvDw3(const QString& stored) { return formatFixed(numberOf(storedText(stored)) / 1000.0, 3); }
// From shown to stored, 12.5 becomes 125 in reDw, 1250 in reDwB and 12500 in reDw3. A negative
// number passes all three; TdLengthRefusal is what turns it away.
QString reDw(const QString& shown) { return scaled(numberOf(shown), 10, false); }
QString reDwB(const QString& shown) { return scaled(numberOf(shown), 100, false); }
QString reDw3(const QString& shown) { return scaled(numberOf(shown), 1000, true); }

// Runs the very conversion that will store the value and looks only at whether it throws, so check
// and store agree on rounding and range. The upper limit named is 3276.7 for 1 decimal, 327.67 for
// 2 and 2147483.647 for 3.
QString TdLengthRefusal(const QString& shown, const QString& what, int decimals)
{
    double v = 0;
    if (parseNumber(foldWidth(shown.trimmed()), v) && v < 0) return what + QStringLiteral("不能为负数！");
    try {
        decimals == 3 ? reDw3(shown) : decimals == 2 ? reDwB(shown) : reDw(shown);
        return {};
    } catch (const TdValueError&) {
    }
    const double top = decimals == 3 ? std::numeric_limits<qint32>::max() : std::numeric_limits<qint16>::max();
    return QStringLiteral("%1必须是0到%2之间的数字！").arg(what, QString::number(top / std::pow(10.0, decimals), 'f', decimals));
}

TdTemplateStore::TdTemplateStore(DbConnectionPtr accConn, QString accId, QString dataPath, QString clientPath)
    : acc_(std::move(accConn)), accId_(std::move(accId)), dataPath_(std::move(dataPath)), clientPath_(std::move(clientPath))
{
}

// Defined here, where PrintLocalDb is a complete type: the header only declares it, and the
// unique_ptr members need the whole type to delete it.
TdTemplateStore::~TdTemplateStore() = default;

namespace {
// One stored value goes by another name in the tool's list. Both paper-type getters pass through
// here, so their results compare directly with the combo box text.
QString listName(const QString& v)
{
    return v == QStringLiteral("《帐簿套打格式》") ? QStringLiteral("Tesmo连续套打") : v;
}
} // namespace

QString TdTemplateStore::GetPaperType()
{
    DbRecordset rs = acc_->OpenRecordset(QStringLiteral("SELECT cvalue FROM AccInformation WHERE csysid = ? AND cname = ?"),
                                         {QStringLiteral("GL"), QStringLiteral("sTDBM")});
    return rs.Eof() ? QString() : listName(rs.str(QStringLiteral("cvalue")));
}

// Opens the file anew on each call. The old connection is dropped first, so client_ is null after
// a failure, and a pointer taken earlier from CurDbzt is dead either way.
bool TdTemplateStore::CurPrintZt()
{
    dbPathZt = clientPath_;
    sPrintExZt = QStringLiteral("PrintEx_") + accId_;
    sGL_mybooktypeZt = QStringLiteral("GL_mybooktype_") + accId_;
    sAccInformationZt = QStringLiteral("AccInformation_") + accId_;
    client_.reset();
    try {
        client_ = std::make_unique<PrintLocalDb>(dbPathZt);
    } catch (const DbError& e) {
        ui::MsgBox(QString::number(e.number()) + e.description());
        return false;
    }
    return true;
}

QString TdTemplateStore::GetCurPaperType()
{
    if (!client_) throw DbError(3, QStringLiteral("本地打印设置文件未打开"));
    // The set's id is part of the table name, and a name cannot be bound as a parameter, so it
    // passes checkedIdentifier before it enters the SQL.
    const QString t = DbConnection::checkedIdentifier(sAccInformationZt);
    if (!client_->tableExists(t)) return {};
    const auto rows = client_->rows(QStringLiteral("SELECT cvalue FROM %1 WHERE csysid = ? AND cname = ?").arg(t),
                                    {QStringLiteral("GL"), QStringLiteral("sTDBM")});
    return rows.isEmpty() ? QString() : listName(rows.first().value(QStringLiteral("cvalue")).toString());
}

QString TdTemplateFilePath(const QString& dataFolder)
{
    QString f = dataFolder.isEmpty() ? DbSettings::defaultDataDir() : dataFolder;
    if (!f.endsWith(QLatin1Char('/'))) f += QLatin1Char('/');
    return f + QStringLiteral("tdlx/Tdprn.db");
}

QString TdDataFolder(const DbConnection& acc)
{
    const DbSettings& s = acc.settings();
    return s.backend == Backend::SQLite && !s.dataDir.isEmpty() ? s.dataDir : DbSettings::defaultDataDir();
}

void EnsureTdTemplateFile(PrintLocalDb& db)
{
    for (const TdPaperKind& k : TdPaperKinds()) {
        if (db.tableExists(k.table)) continue;
        const QString table = PrintLocalDb::quoted(k.table);
        // The layout is made for the plain name x and the quoted name put in afterwards, which
        // depends on the text holding exactly "CREATE TABLE x ". Only the first statement of the
        // list is run.
        QString sql = BookTypeLayout(QStringLiteral("x")).createSql(Backend::SQLite).first();
        sql.replace(QStringLiteral("CREATE TABLE x "), QStringLiteral("CREATE TABLE %1 ").arg(table));
        // A new table starts with the program's own layouts of its kind.
        db.begin();
        try {
            // Table and rows share the transaction. A table left empty by a failed insert would
            // count as present at the next call and stay without its layouts.
            db.exec(sql);
            const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (?,?,?,?,?,?,?,?,?,?)").arg(table, schema::bookTypeColumnList());
            for (const schema::BookTypeValues& r : schema::builtinBookTypeRows(k.kind)) db.exec(insert, r);
            db.commit();
        } catch (...) {
            db.rollback();
            throw;
        }
    }
}

void EnsureTdTemplateFile(const QString& path)
{
    PrintLocalDb db(path);
    EnsureTdTemplateFile(db);
}

QString TdTemplateStore::templatePath() const
{
    return TdTemplateFilePath(dataPath_);
}

// tpl_ is set only once the tables are in place, so a failed attempt is repeated at the next call.
PrintLocalDb& TdTemplateStore::templateDb()
{
    if (!tpl_) {
        auto db = std::make_unique<PrintLocalDb>(templatePath());
        EnsureTdTemplateFile(*db);
        tpl_ = std::move(db);
    }
    return *tpl_;
}

namespace {

// paramsOf gives its ten values in this order, and the INSERT statements carry ten question marks;
// a new column has to be added to all of them, to rowOf and to BookTypeRow.
const QString kRowCols = QStringLiteral("itable_id, ifield_id, ctable_name, itable_left, itable_top, itable_line, "
                                        "cfield_name, ifieldwidth, ctable_up, ctable_down");

// Keys are looked up in lower case, and QVariantMap tells case apart. The QVariant members keep a
// null as null, so it is written back as null and not as 0.
BookTypeRow rowOf(const QVariantMap& m)
{
    BookTypeRow r;
    r.itable_id = m.value(QStringLiteral("itable_id")).toInt();
    r.ifield_id = m.value(QStringLiteral("ifield_id")).toInt();
    r.ctable_name = m.value(QStringLiteral("ctable_name")).toString();
    r.itable_left = m.value(QStringLiteral("itable_left"));
    r.itable_top = m.value(QStringLiteral("itable_top"));
    r.itable_line = m.value(QStringLiteral("itable_line"));
    r.cfield_name = m.value(QStringLiteral("cfield_name")).toString();
    r.ifieldwidth = m.value(QStringLiteral("ifieldwidth"));
    r.ctable_up = m.value(QStringLiteral("ctable_up")).toString();
    r.ctable_down = m.value(QStringLiteral("ctable_down")).toString();
    return r;
}

QVariantList paramsOf(const BookTypeRow& r)
{
    return {r.itable_id, r.ifield_id, r.ctable_name, r.itable_left, r.itable_top, r.itable_line,
            r.cfield_name, r.ifieldwidth, r.ctable_up, r.ctable_down};
}

// Stops a kind outside the table, such as -1 from a combo box without a choice, before it serves
// as an index.
const TdPaperKind& kindRow(int kind)
{
    if (kind < 0 || kind >= TdPaperKinds().size()) throw DbError(14, QStringLiteral("纸型不存在"));
    return TdPaperKinds()[kind];
}

QVector<BookTypeRow> localRows(PrintLocalDb& db, const QString& quotedTable)
{
    QVector<BookTypeRow> out;
    for (const QVariantMap& m : db.rows(QStringLiteral("SELECT %1 FROM %2 ORDER BY itable_id, ifield_id").arg(kRowCols, quotedTable)))
        out << rowOf(m);
    return out;
}

// After a failure the old rows are back. An empty list of rows empties the table. The table name
// enters the SQL as given, so the caller quotes or checks it.
void replaceLocal(PrintLocalDb& db, const QString& quotedTable, const QVector<BookTypeRow>& rows)
{
    db.begin();
    try {
        db.exec(QStringLiteral("DELETE FROM %1").arg(quotedTable));
        for (const BookTypeRow& r : rows)
            db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (?,?,?,?,?,?,?,?,?,?)").arg(quotedTable, kRowCols), paramsOf(r));
        db.commit();
    } catch (...) {
        db.rollback();
        throw;
    }
}

// Opens no transaction: saveActiveRows and writeActiveOfKind hold one around it, without which a
// failed insert would leave the table partly filled.
void replaceActive(DbConnection& c, const QVector<BookTypeRow>& rows)
{
    c.Execute(QStringLiteral("DELETE FROM GL_mybooktype"));
    for (const BookTypeRow& r : rows)
        c.Execute(QStringLiteral("INSERT INTO GL_mybooktype (%1) VALUES (?,?,?,?,?,?,?,?,?,?)").arg(kRowCols), paramsOf(r));
}

} // namespace

QVector<BookTypeRow> TdTemplateStore::templateRows(int kind)
{
    return localRows(templateDb(), PrintLocalDb::quoted(kindRow(kind).table));
}

void TdTemplateStore::saveTemplateRows(int kind, const QVector<BookTypeRow>& rows)
{
    replaceLocal(templateDb(), PrintLocalDb::quoted(kindRow(kind).table), rows);
}

// For the client, an empty result means that the file did not open (CurPrintZt has shown why),
// that the table is missing or that it has no rows.
QVector<BookTypeRow> TdTemplateStore::activeRows(bool onClient)
{
    if (onClient) {
        if (!client_ && !CurPrintZt()) return {};
        const QString t = DbConnection::checkedIdentifier(sGL_mybooktypeZt);
        if (!client_->tableExists(t)) return {};
        return localRows(*client_, t);
    }
    QVector<BookTypeRow> out;
    DbRecordset rs = acc_->OpenRecordset(QStringLiteral("SELECT %1 FROM GL_mybooktype ORDER BY itable_id, ifield_id").arg(kRowCols));
    for (; !rs.Eof(); rs.MoveNext()) {
        QVariantMap m;
        // The database may return column names in another case than the one rowOf looks up.
        for (const QString& c : rs.columnNames()) m.insert(c.toLower(), rs.value(c));
        out << rowOf(m);
    }
    return out;
}

void TdTemplateStore::saveActiveRows(bool onClient, const QVector<BookTypeRow>& rows)
{
    if (onClient) {
        // Throws where activeRows returns nothing, so that the caller cannot take the save for
        // done.
        if (!client_ && !CurPrintZt()) throw DbError(3, QStringLiteral("本地打印设置文件未打开"));
        const QString t = DbConnection::checkedIdentifier(sGL_mybooktypeZt);
        if (!client_->tableExists(t))
            for (const QString& sql : BookTypeLayout(t).createSql(Backend::SQLite)) client_->exec(sql);
        replaceLocal(*client_, t, rows);
        return;
    }
    DbTransaction tr(*acc_);
    replaceActive(*acc_, rows);
    tr.commit();
}

// The lock comes before the read; otherwise another station could change the kind between the test
// and the write. When write throws, the commit is not reached and the exception goes on to the
// caller.
bool TdTemplateStore::writeActiveOfKind(const QString& kind, const std::function<void(DbConnection&)>& write)
{
    DbTransaction tr(*acc_);
    // The options window changes the kind and its layouts in one transaction under this lock.
    acc_->lockRows(QStringLiteral("AccInformation"), QStringLiteral("cSysID = 'GL' AND cName = 'sTDBM'"));
    if (GetPaperType() != kind) return false;
    write(*acc_);
    tr.commit();
    return true;
}

bool TdTemplateStore::saveActiveRowsOfKind(const QString& kind, const QVector<BookTypeRow>& rows)
{
    return writeActiveOfKind(kind, [&rows](DbConnection& c) { replaceActive(c, rows); });
}

} // namespace gl

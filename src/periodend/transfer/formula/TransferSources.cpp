/*
 * Resolves a file name to a regular file of the outside data folder and takes one number from it,
 * either by a SELECT on an SQLite database or from a cell of a tab-separated report. For the
 * SELECT, the typed expression and condition are cut into tokens, and a recursive-descent parser
 * writes them out again as SQL with ? marks while it collects the values in the same order.
 * readTyValue builds the query twice: first to check the grammar alone, then with the column names
 * of the opened file. Reports are split into pages, rows and cells in memory, and a ReportFiles
 * set lets several reads share one copy.
 */
#include "TransferSources.h"
#include "TransferCodes.h"

#include "platform/db/DataNames.h"
#include "platform/db/DbSettings.h"
#include "platform/db/NumText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

namespace gl::transfer {

namespace {

const QString kDataFolderKey = QStringLiteral("transfer/dataFolder");

// The program's own databases (and SQLite's side files of them) are never outside data.
bool isOwnDatabaseName(const QString& name)
{
    // Anchored at both ends and blind to case: KVDATA_2.DB-wal matches, sales.db does not. Being
    // static, the expression is compiled once.
    static const QRegularExpression own(
        QStringLiteral("^(kvsystem|tempdb|kvdata_[a-z0-9_]*)\\.db(-wal|-shm|-journal)?$"), QRegularExpression::CaseInsensitiveOption);
    return own.match(name).hasMatch();
}

// ---- TY query grammar

struct TyToken {
    // End is the default kind, so a plain TyToken{} is the mark that closes a token list.
    enum Kind { End, Name, Number, Text, Op } kind = End;
    QString text; // name as written (folded), number digits, text value, operator
};

// Cuts source into tokens in one pass from left to right. On success the list ends with an End
// token, which the parser needs in order to stop. On failure error holds the cause, and out holds
// just the tokens read so far.
bool tyTokenize(const QString& source, QList<TyToken>& out, QString& error)
{
    out.clear();
    int i = 0;
    const int n = int(source.size());
    // Folds a single character at a time, so i keeps counting positions in source itself and texts
    // can still be copied as typed.
    auto folded = [&source](int k) { return gl::foldWidth(QString(source.at(k))).at(0); };
    while (i < n) {
        const QChar raw = source.at(i);
        const QChar c = folded(i);
        if (c.isSpace()) {
            ++i;
            continue;
        }
        // The unfolded character is tested, so a full-width quote does not open a text. The
        // closing quote must be the one that opened it: "it's" and 'it''s' both give it's.
        if (raw == QLatin1Char('\'') || raw == QLatin1Char('"')) {
            // A text, with the quote doubled inside; kept as typed (no folding).
            QString v;
            int k = i + 1;
            for (;; ++k) {
                // The comma operator sets error first and then yields false as the return value;
                // the other error returns of this function have the same form.
                if (k >= n) return error = QStringLiteral("条件中的文字没有结束引号"), false;
                if (source.at(k) == raw) {
                    if (k + 1 < n && source.at(k + 1) == raw) {
                        v += raw;
                        ++k;
                        continue;
                    }
                    break;
                }
                v += source.at(k);
            }
            out << TyToken{TyToken::Text, v};
            i = k + 1;
            continue;
        }
        if (c == QLatin1Char('[')) {
            const int close = int(source.indexOf(QLatin1Char(']'), i + 1));
            if (close < 0) return error = QStringLiteral("名称没有结束括号"), false;
            out << TyToken{TyToken::Name, source.mid(i + 1, close - i - 1).trimmed()};
            i = close + 1;
            continue;
        }
        // A name without brackets is ASCII letters, digits and underscores, and is stored folded.
        // Any other letter ends it and is then refused as an unknown character on the next round.
        if ((c.unicode() < 128 && c.isLetter()) || c == QLatin1Char('_')) {
            QString v;
            while (i < n) {
                const QChar f = folded(i);
                if (f.unicode() >= 128 || !(f.isLetterOrNumber() || f == QLatin1Char('_'))) break;
                v += f;
                ++i;
            }
            out << TyToken{TyToken::Name, v};
            continue;
        }
        // A sign is not part of the number; it becomes an operator. One dot is taken at most, so
        // 1.2.3 gives the numbers 1.2 and .3, and the parser then refuses the second as surplus.
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.')) {
            QString v;
            bool dot = false;
            while (i < n) {
                const QChar f = folded(i);
                if (f == QLatin1Char('.') && !dot) dot = true;
                else if (!(f >= QLatin1Char('0') && f <= QLatin1Char('9'))) break;
                v += f;
                ++i;
            }
            if (v == QLatin1String(".")) return error = QStringLiteral("数字不合法"), false;
            out << TyToken{TyToken::Number, v};
            continue;
        }
        // Pairs are tried before single characters, otherwise <= would be split into < and =. Both
        // spellings of "not equal" become <>, so the parser has one form to test.
        const QString two = i + 1 < n ? QString(c) + folded(i + 1) : QString();
        if (two == QLatin1String("<>") || two == QLatin1String("<=") || two == QLatin1String(">=") || two == QLatin1String("!=")) {
            out << TyToken{TyToken::Op, two == QLatin1String("!=") ? QStringLiteral("<>") : two};
            i += 2;
            continue;
        }
        if (QStringLiteral("+-*/(),=<>").contains(c)) {
            out << TyToken{TyToken::Op, QString(c)};
            ++i;
            continue;
        }
        return error = QStringLiteral("不能识别的字符：") + raw, false;
    }
    out << TyToken{};
    return true;
}

// Expects upper case. Function names are not in the list, because a name counts as a function only
// when a parenthesis follows; a column may therefore be called Sum.
bool isTyKeyword(const QString& upper)
{
    static const QStringList words{"AND", "OR", "NOT", "LIKE", "IS", "NULL", "IN", "SELECT", "FROM", "WHERE"};
    return words.contains(upper);
}

// Recursive-descent parser in which each grammar method reads from the current token and appends
// its SQL to the string it is given. A ? and its entry in params_ are added together, so the n-th
// mark belongs to the n-th value. The tokens, the column function and the parameter list are held
// by reference and must outlive the parser. After a failure the SQL and the parameters may be half
// written and are not to be used.
class TyParser {
public:
    TyParser(const QList<TyToken>& tokens, const std::function<QString(const QString&)>& columnOf, QVariantList& params)
        : t_(tokens), columnOf_(columnOf), params_(params)
    {
    }
    QString error;

    // The select list is a single expression: in "a, b" the comma is left over and atEnd refuses
    // it.
    bool selectList(QString& sql) { return value(sql, true) && atEnd(); }
    bool condition(QString& sql) { return orExpr(sql) && atEnd(); }

private:
    const QList<TyToken>& t_;
    const std::function<QString(const QString&)>& columnOf_;
    QVariantList& params_;
    // Moves forward only past a token that was recognised and is not End, so t_.at(p_) stays in
    // range.
    int p_ = 0;
    // Nesting level shared by values, signs, NOT and conditions; the limit of 100 bounds the
    // recursion and with it the use of the stack.
    int depth_ = 0;

    const TyToken& cur() const { return t_.at(p_); }
    bool isOp(const char* op) const { return cur().kind == TyToken::Op && cur().text == QLatin1String(op); }
    bool isWord(const char* w) const { return cur().kind == TyToken::Name && cur().text.toUpper() == QLatin1String(w); }
    bool fail(const QString& why)
    {
        // The first message is kept, since it comes from the place where parsing stopped.
        if (error.isEmpty()) error = why;
        return false;
    }
    bool atEnd() { return cur().kind == TyToken::End || fail(QStringLiteral("多余的内容：") + cur().text); }

    bool column(const QString& name, QString& sql)
    {
        if (!gl::isPlainName(name) || isTyKeyword(name.toUpper())) return fail(QStringLiteral("字段名不合法：") + name);
        QString col = name;
        // With a catalogue the column must exist in it and takes its spelling. SQLite can read a
        // double-quoted name it does not know as a text, so an unknown column has to be stopped
        // here and not left to the query.
        if (columnOf_) {
            col = columnOf_(name);
            if (col.isEmpty()) return fail(QStringLiteral("字段不存在：") + name);
        }
        sql += QLatin1Char('"') + col + QLatin1Char('"');
        return true;
    }
    // Arithmetic over columns, numbers and texts; aggregates only in the select list.
    bool value(QString& sql, bool aggregates)
    {
        // The level is not lowered again on the failing returns. That matters only where parsing
        // goes on after a failure, and predicate() restores the level itself there.
        if (++depth_ > 100) return fail(QStringLiteral("表达式嵌套过深"));
        if (!product(sql, aggregates)) return false;
        while (isOp("+") || isOp("-")) {
            sql += QLatin1Char(' ') + cur().text + QLatin1Char(' ');
            ++p_;
            if (!product(sql, aggregates)) return false;
        }
        --depth_;
        return true;
    }
    // Multiplication and division sit one level below addition, so a + b * 2 is read as a + (b *
    // 2). The SQL keeps the order and the parentheses of the source, and the database applies the
    // same precedence.
    bool product(QString& sql, bool aggregates)
    {
        if (!unary(sql, aggregates)) return false;
        while (isOp("*") || isOp("/")) {
            sql += QLatin1Char(' ') + cur().text + QLatin1Char(' ');
            ++p_;
            if (!unary(sql, aggregates)) return false;
        }
        return true;
    }
    bool unary(QString& sql, bool aggregates)
    {
        if (isOp("-") || isOp("+")) {
            sql += cur().text;
            ++p_;
            if (++depth_ > 100) return fail(QStringLiteral("表达式嵌套过深"));
            const bool ok = unary(sql, aggregates);
            --depth_;
            return ok;
        }
        return primary(sql, aggregates);
    }
    bool primary(QString& sql, bool aggregates)
    {
        const TyToken tok = cur();
        if (tok.kind == TyToken::Number) {
            ++p_;
            // The dot decides the bound type, and SQLite divides by type: 7 / 2 gives 3, while 7 /
            // 2.0 gives 3.5.
            if (tok.text.contains(QLatin1Char('.'))) params_ << gl::toNumber(tok.text);
            else {
                int64_t v = 0;
                if (!gl::parseInteger(tok.text, v)) return fail(QStringLiteral("数字不合法：") + tok.text);
                params_ << qlonglong(v);
            }
            sql += QLatin1Char('?');
            return true;
        }
        if (tok.kind == TyToken::Text) {
            ++p_;
            params_ << tok.text;
            sql += QLatin1Char('?');
            return true;
        }
        if (isOp("(")) {
            ++p_;
            sql += QLatin1Char('(');
            if (!value(sql, aggregates)) return false;
            if (!isOp(")")) return fail(QStringLiteral("缺少右括号"));
            ++p_;
            sql += QLatin1Char(')');
            return true;
        }
        if (tok.kind != TyToken::Name) return fail(QStringLiteral("表达式不完整"));
        ++p_;
        // Without a parenthesis after it the name is a column, even when it is spelled like a
        // function.
        if (!isOp("(")) return column(tok.text, sql);
        static const QStringList aggregateNames{"SUM", "AVG", "MIN", "MAX", "COUNT"};
        const QString fn = tok.text.toUpper();
        if (fn != QLatin1String("ABS") && !aggregateNames.contains(fn)) return fail(QStringLiteral("不支持的函数：") + tok.text);
        // SQL does not allow an aggregate in WHERE. The same test refuses an aggregate inside
        // another, because the argument of an aggregate is parsed with aggregates set to false.
        if (aggregateNames.contains(fn) && !aggregates) return fail(QStringLiteral("条件中不能使用汇总函数：") + tok.text);
        ++p_;
        sql += fn + QLatin1Char('(');
        // COUNT alone takes a star. Only ABS hands the permission for aggregates on to its
        // argument: ABS(SUM(x)) and SUM(ABS(x)) pass, SUM(MAX(x)) is refused.
        if (fn == QLatin1String("COUNT") && isOp("*")) {
            ++p_;
            sql += QLatin1Char('*');
        } else if (!value(sql, fn == QLatin1String("ABS") && aggregates)) {
            return false;
        }
        // A function has one argument, so MAX(a, b) stops here at the comma.
        if (!isOp(")")) return fail(QStringLiteral("缺少右括号"));
        ++p_;
        sql += QLatin1Char(')');
        return true;
    }

    // OR binds loosest, then AND, then NOT: a = 1 OR b = 2 AND c = 3 is read as a = 1 OR (b = 2
    // AND c = 3).
    bool orExpr(QString& sql)
    {
        if (++depth_ > 100) return fail(QStringLiteral("条件嵌套过深"));
        if (!andExpr(sql)) return false;
        while (isWord("OR")) {
            ++p_;
            sql += QStringLiteral(" OR ");
            if (!andExpr(sql)) return false;
        }
        --depth_;
        return true;
    }
    bool andExpr(QString& sql)
    {
        if (!notExpr(sql)) return false;
        while (isWord("AND")) {
            ++p_;
            sql += QStringLiteral(" AND ");
            if (!notExpr(sql)) return false;
        }
        return true;
    }
    bool notExpr(QString& sql)
    {
        // NOT applies to the next predicate alone, so in NOT a = 1 AND b = 2 the second comparison
        // is not negated.
        if (isWord("NOT")) {
            ++p_;
            sql += QStringLiteral("NOT ");
            if (++depth_ > 100) return fail(QStringLiteral("条件嵌套过深"));
            const bool ok = notExpr(sql);
            --depth_;
            return ok;
        }
        return predicate(sql);
    }
    bool predicate(QString& sql)
    {
        if (isOp("(")) {
            // A parenthesised condition, or a value in parentheses that a comparison follows.
            const int p0 = p_, d0 = depth_;
            // The state before the attempt. In (a + b) * 2 > 5 the inner condition fails at the
            // parenthesis, since no comparison follows a + b, and the same tokens are then read
            // again as a value.
            const qsizetype s0 = sql.size(), n0 = params_.size();
            const QString e0 = error;
            ++p_;
            QString inner;
            // The attempt writes to its own string, so sql gets nothing from it unless the
            // condition is complete up to its parenthesis.
            if (orExpr(inner) && isOp(")")) {
                ++p_;
                sql += QLatin1Char('(') + inner + QLatin1Char(')');
                return true;
            }
            p_ = p0;
            depth_ = d0;
            sql.truncate(s0);
            while (params_.size() > n0) params_.removeLast();
            // Without this the message of the abandoned attempt would be kept, because fail() does
            // not replace an earlier one.
            error = e0;
        }
        if (!value(sql, false)) return false;
        // One comparison per predicate: in a < b < c the second < is left over and is refused by
        // the caller.
        if (cur().kind == TyToken::Op && QStringList{"=", "<>", "<", ">", "<=", ">="}.contains(cur().text)) {
            sql += QLatin1Char(' ') + cur().text + QLatin1Char(' ');
            ++p_;
            return value(sql, false);
        }
        // This NOT stands behind the value, as in a NOT LIKE 'x%' or a NOT IN (1, 2); a leading
        // NOT was already taken by notExpr.
        bool negated = false;
        if (isWord("NOT")) {
            ++p_;
            negated = true;
        }
        if (isWord("LIKE")) {
            ++p_;
            sql += negated ? QStringLiteral(" NOT LIKE ") : QStringLiteral(" LIKE ");
            return value(sql, false);
        }
        if (isWord("IN")) {
            ++p_;
            if (!isOp("(")) return fail(QStringLiteral("IN 后应为括号"));
            ++p_;
            sql += negated ? QStringLiteral(" NOT IN (") : QStringLiteral(" IN (");
            // The list needs at least one value, as value() fails on an immediate closing
            // parenthesis. Its entries may be expressions, not just constants.
            for (;;) {
                if (!value(sql, false)) return false;
                if (!isOp(",")) break;
                ++p_;
                sql += QStringLiteral(", ");
            }
            if (!isOp(")")) return fail(QStringLiteral("缺少右括号"));
            ++p_;
            sql += QLatin1Char(')');
            return true;
        }
        // With IS the NOT comes after the word, so "a NOT IS NULL" falls through to the error
        // below.
        if (!negated && isWord("IS")) {
            ++p_;
            bool isNot = false;
            if (isWord("NOT")) {
                ++p_;
                isNot = true;
            }
            if (!isWord("NULL")) return fail(QStringLiteral("IS 后应为 NULL"));
            ++p_;
            sql += isNot ? QStringLiteral(" IS NOT NULL") : QStringLiteral(" IS NULL");
            return true;
        }
        return fail(QStringLiteral("条件应为比较"));
    }
};

} // namespace

QString transferDataFolder()
{
    // The setting is read at each call, so a changed folder applies from the next file on.
    const QString fallback = DbSettings::defaultDataDir() + QStringLiteral("/transfer");
    return QSettings().value(kDataFolderKey, fallback).toString();
}

void setTransferDataFolder(const QString& folder) { QSettings().setValue(kDataFolderKey, folder); }

// Checks the name as typed first, then the file it really leads to. path is emptied at the start
// and filled only together with Ok.
DataFileState outsideDataFile(const QString& name, QString* path)
{
    if (path) path->clear();
    const QString n = name.trimmed();
    // A file name only: no folder part, no way up or out.
    if (n.isEmpty() || n.contains(QLatin1Char('/')) || n.contains(QLatin1Char('\\')) || n.contains(QLatin1Char(':')) ||
        n == QLatin1String(".") || n == QLatin1String("..") || n.contains(QChar(0)))
        return DataFileState::Refused;
    if (isOwnDatabaseName(n)) return DataFileState::Refused;
    // The canonical path has links resolved and is empty when the folder does not exist. Both
    // sides of the later comparison have this form, otherwise a folder reached through a link
    // would not equal itself.
    const QString folder = QFileInfo(transferDataFolder()).canonicalFilePath();
    if (folder.isEmpty()) return DataFileState::Missing;
    const QFileInfo f(QDir(folder).filePath(n));
    if (!f.exists()) return DataFileState::Missing;
    // A link that leads out of the folder, or to one of the program's databases, is refused.
    const QString real = f.canonicalFilePath();
    // r describes the target of a link, so its parent folder and its name are tested, not those of
    // the link. The parent must be the data folder itself; a target in a subfolder is refused too.
    const QFileInfo r(real);
    if (real.isEmpty() || QFileInfo(r.absolutePath()).canonicalFilePath() != folder || isOwnDatabaseName(r.fileName()))
        return DataFileState::Refused;
    // A folder with the given name exists but is no file, and counts as missing.
    if (!r.isFile()) return DataFileState::Missing;
    if (path) *path = real;
    return DataFileState::Ok;
}

QString tyTableName(const QString& table)
{
    QString t = gl::foldWidth(table).trimmed();
    if (t.size() >= 2 && t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'))) t = t.mid(1, t.size() - 2).trimmed();
    return gl::isPlainName(t) ? t : QString();
}

// For table Goods, expression SUM(qty) * 2 and condition name = 'A' the SQL is SELECT SUM("qty") *
// ? FROM "Goods" WHERE "name" = ?, with the parameters 2 and A. out.sql is set only on success;
// after a failure out.params may already hold values.
bool buildTyQuery(const QString& table, const QString& expression, const QString& condition, TyQuery& out, QString* error,
                  const std::function<QString(const QString&)>& columnOf)
{
    out = TyQuery{};
    auto fail = [error](const QString& e) {
        if (error) *error = e;
        return false;
    };
    const QString t = tyTableName(table);
    if (t.isEmpty()) return fail(QStringLiteral("表名不合法：") + table);
    QList<TyToken> tokens;
    QString why;
    if (!tyTokenize(expression, tokens, why)) return fail(QStringLiteral("计算表达式不合法：") + why);
    QString select;
    {
        // Both parsers append to the same out.params. The expression must go first, since its
        // marks come first in the SQL.
        TyParser p(tokens, columnOf, out.params);
        if (!p.selectList(select)) return fail(QStringLiteral("计算表达式不合法：") + p.error);
    }
    QString sql = QStringLiteral("SELECT ") + select + QStringLiteral(" FROM \"") + t + QLatin1Char('"');
    // A blank condition gives no WHERE at all, so the query covers the whole table.
    if (!condition.trimmed().isEmpty()) {
        if (!tyTokenize(condition, tokens, why)) return fail(QStringLiteral("条件不合法：") + why);
        QString where;
        TyParser p(tokens, columnOf, out.params);
        if (!p.condition(where)) return fail(QStringLiteral("条件不合法：") + p.error);
        sql += QStringLiteral(" WHERE ") + where;
    }
    out.sql = sql;
    return true;
}

FormulaNumber leadingNumber(const QString& text)
{
    const QString t = gl::foldWidth(text).trimmed();
    int i = 0;
    if (i < t.size() && (t.at(i) == QLatin1Char('-') || t.at(i) == QLatin1Char('+'))) ++i;
    bool dot = false;
    // Takes digits and one dot and stops at anything else: "-3.2.1" gives -3.2.
    while (i < t.size() && ((t.at(i) >= QLatin1Char('0') && t.at(i) <= QLatin1Char('9')) || (!dot && t.at(i) == QLatin1Char('.')))) {
        if (t.at(i) == QLatin1Char('.')) dot = true;
        ++i;
    }
    FormulaNumber n;
    // Nothing or a bare sign may be left of i; where that does not parse, the result is zero.
    if (!FormulaNumber::parse(t.left(i), n)) return FormulaNumber();
    return n;
}

bool readTyValue(const QString& file, const QString& table, const QString& expression, const QString& condition,
                 FormulaNumber& out, QString* error)
{
    out = FormulaNumber();
    auto fail = [error](const QString& e) {
        if (error) *error = e;
        return false;
    };
    QString path;
    switch (outsideDataFile(file, &path)) {
    case DataFileState::Refused: return fail(GetFormulaErrorText(FmOutsideFolder));
    case DataFileState::Missing: return fail(GetFormulaErrorText(FmDatabaseMissing));
    case DataFileState::Ok: break;
    }
    // A first build without a catalogue, so that a wrong expression is reported before the file is
    // opened. Its result is thrown away.
    TyQuery syntax;
    QString why;
    if (!buildTyQuery(table, expression, condition, syntax, &why)) return fail(why);

    // Connection names are global in Qt, and adding one that exists replaces that connection; a
    // fresh id keeps calls apart.
    const QString name = QStringLiteral("ty_") + QUuid::createUuid().toString(QUuid::Id128);
    bool ok = false;
    {
        // The block ends the life of db, the record and the query before removeDatabase, which
        // requires that nothing uses the connection any more.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        // Has to be set before open(). Without it the SQLite driver opens for writing and would
        // create a file that is not there.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open()) {
            why = db.lastError().text();
        } else {
            // The names against the file's own catalogue.
            const QString t = tyTableName(table);
            QString catalogueTable;
            // AllTables includes views and SQLite's own catalogue; names starting with sqlite_ are
            // passed over. The file's spelling of the name is kept for the query.
            for (const QString& x : db.tables(QSql::AllTables))
                if (!x.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive) && x.compare(t, Qt::CaseInsensitive) == 0) catalogueTable = x;
            TyQuery q;
            if (catalogueTable.isEmpty()) {
                why = QStringLiteral("表不存在：") + t;
            } else {
                const QSqlRecord rec = db.record(catalogueTable);
                auto columnOf = [&rec](const QString& c) {
                    for (int k = 0; k < rec.count(); ++k)
                        if (rec.fieldName(k).compare(c, Qt::CaseInsensitive) == 0) return rec.fieldName(k);
                    return QString();
                };
                if (buildTyQuery(catalogueTable, expression, condition, q, &why, columnOf)) {
                    QSqlQuery query(db);
                    query.setForwardOnly(true);
                    if (!query.prepare(q.sql)) {
                        why = query.lastError().text();
                    } else {
                        // The marks are positional, so the values are bound in the order in which
                        // the parser collected them.
                        for (const QVariant& v : q.params) query.addBindValue(v);
                        if (!query.exec()) {
                            why = query.lastError().text();
                        } else {
                            // Set before a row is fetched: a query that runs but finds nothing is
                            // a success with zero.
                            ok = true;
                            if (query.next()) {
                                const QVariant v = query.value(0);
                                if (!v.isNull()) {
                                    // A real number is converted directly; integers and texts go
                                    // through their text form, and a failed parse sets out back to
                                    // zero.
                                    if (v.typeId() == QMetaType::Double) out = FormulaNumber::fromDouble(v.toDouble());
                                    else if (!FormulaNumber::parse(v.toString(), out)) out = FormulaNumber();
                                }
                            }
                        }
                    }
                    query.finish();
                }
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    // fail() runs only when ok is false, and by returning false itself it gives the result.
    return ok || fail(why);
}

namespace {
int gReportFileReads = 0;
}

int ReportCellSource::fileReads() { return gReportFileReads; }

// Closes first, so a failed open leaves an empty, closed source and not the previous file.
bool ReportCellSource::Open(const QString& file)
{
    Close();
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return false;
    ++gReportFileReads;
    const QString text = QString::fromUtf8(f.readAll());
    QList<QStringList> page;
    // After a final line break split gives one more, empty piece, which is no row. An empty line
    // elsewhere is a row with one empty cell.
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QString l = lines.at(i);
        if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
        if (l == QStringLiteral("\f")) {
            pages_ << page;
            page.clear();
            continue;
        }
        if (i == lines.size() - 1 && l.isEmpty()) break;
        page << l.split(QLatin1Char('\t'));
    }
    // The last page has no form feed behind it. This also gives an empty file one page without
    // rows, so an opened source has at least one page.
    pages_ << page;
    for (const QList<QStringList>& p : std::as_const(pages_)) {
        int n = 0;
        for (const QStringList& r : p) n = std::max(n, int(r.size()));
        maxCols_ << n;
    }
    opened_ = true;
    page_ = 0;
    return true;
}

// The cell is forgotten with the change of page, since the old row may not exist on the new one;
// GetData gives an empty text until SetCurCell succeeds.
bool ReportCellSource::SetCurPage(int page)
{
    if (page < 1 || page > GetMaxPages()) return false;
    page_ = page - 1;
    row_ = col_ = -1;
    return true;
}

int ReportCellSource::GetMaxRows() const { return opened_ ? int(pages_.at(page_).size()) : 0; }

int ReportCellSource::GetMaxCols() const { return opened_ ? maxCols_.at(page_) : 0; }

// The column is checked against the widest row of the page, not the chosen one. With rows of three
// and five cells, column 5 of the short row is accepted and GetData returns an empty text for it.
bool ReportCellSource::SetCurCell(int row, int col)
{
    if (!opened_ || row < 1 || col < 1 || row > GetMaxRows() || col > GetMaxCols()) return false;
    row_ = row - 1;
    col_ = col - 1;
    return true;
}

QString ReportCellSource::GetData() const
{
    if (!opened_ || row_ < 0) return {};
    const QStringList& r = pages_.at(page_).at(row_);
    return col_ < r.size() ? r.at(col_) : QString();
}

void ReportCellSource::Close()
{
    pages_.clear();
    maxCols_.clear();
    opened_ = false;
    page_ = 0;
    row_ = col_ = -1;
}

// The set owns the source; the pointer stays good while other files are added and ends with
// clear() or the set itself.
ReportCellSource* ReportFiles::open(const QString& path)
{
    auto it = files_.find(path);
    if (it != files_.end()) return it->second.get();
    auto r = std::make_unique<ReportCellSource>();
    // A file that fails is not stored, so the next call for it tries again.
    if (!r->Open(path) || !r->BeginData()) return nullptr;
    return files_.emplace(path, std::move(r)).first->second.get();
}

bool readRavoValue(const QString& file, int page, int row, int col, FormulaNumber& out, ReportFiles* files)
{
    out = FormulaNumber();
    QString path;
    if (outsideDataFile(file, &path) != DataFileState::Ok) return false;
    // Used when the caller gives no set. It must live until the cell is read, as it owns what r
    // points to.
    ReportFiles once;
    ReportCellSource* r = (files ? files : &once)->open(path);
    if (!r) return false;
    // A kept file stands wherever the last term left it: every term names its page.
    if (!r->SetCurPage(page > 0 ? page : 1)) return false;
    if (!r->SetCurCell(row, col)) return false;
    out = leadingNumber(r->GetData());
    return true;
}

} // namespace gl::transfer

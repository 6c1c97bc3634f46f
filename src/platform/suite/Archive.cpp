/*
 * Reads, checks and writes the rows of one table as its definition describes them. Values pass
 * through fromDb when read and toDb when written, and toDb's form is also the one in which keys
 * and old values are compared. An insert first fills in defaults; insert and update then read
 * typed numbers, let the prepare hook derive columns, validate, and write inside a transaction
 * that also covers the definition's hook. Update and delete compare the row as it was read with
 * the stored one under a lock before they write. The saving methods return a text for the user,
 * empty when the write is done.
 */
#include "platform/suite/Archive.h"

#include "platform/db/DbRecordset.h"
#include "platform/db/Money.h"
#include "platform/db/NumText.h"

namespace gl::suite {

namespace {

// Double-byte characters count two, as the column widths of the archives do.
int byteLen(const QString& s)
{
    // Counts UTF-16 units, two for a unit above 255 and one for the rest: "部门A" gives 2+2+1 = 5,
    // which fits a maxLen of 5 but not one of 4.
    int n = 0;
    for (const QChar c : s) n += c.unicode() > 255 ? 2 : 1;
    return n;
}

// Blank text counts as empty, while 0 and false do not, so a required number may be 0 and a
// required flag may be unset.
bool isEmptyValue(const QVariant& v)
{
    if (!v.isValid() || v.isNull()) return true;
    if (v.typeId() == QMetaType::QString) return v.toString().trimmed().isEmpty();
    return false;
}

QVariant fromDb(const FieldDef& f, const QVariant& v)
{
    // A null flag becomes false and null text becomes an empty string; the other kinds stay
    // invalid, so an absent number or date is not mistaken for 0.
    if (!v.isValid() || v.isNull()) {
        switch (f.kind) {
        case FieldKind::Flag: return false;
        case FieldKind::Text:
        case FieldKind::Choice: return QString();
        default: return QVariant();
        }
    }
    switch (f.kind) {
    case FieldKind::Text:
    case FieldKind::Choice: return v.toString();
    case FieldKind::Int: return v.toInt();
    // Accepts a number other than 0 as well as the word "true", since toInt gives 0 for that word.
    case FieldKind::Flag: return v.toInt() != 0 || v.toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    case FieldKind::Money: return QVariant::fromValue(Money::fromDb(v));
    case FieldKind::Float: return v.toDouble();
    case FieldKind::Date: return variantToDate(v);
    }
    return v;
}

} // namespace

bool isCodeText(const QString& s)
{
    // Empty text passes, because the loop finds nothing to refuse; validate's separate empty check
    // decides whether a value may be missing.
    for (const QChar c : s) {
        const ushort u = c.unicode();
        const bool ok = (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '-' || u == '_'
            || u == '.';
        if (!ok) return false;
    }
    return true;
}

const FieldDef* ArchiveDef::field(const QString& column) const
{
    // The pointer leads into this definition's own list, so it holds only while the definition
    // lives and its fields are unchanged.
    for (const FieldDef& f : fields)
        if (f.column.compare(column, Qt::CaseInsensitive) == 0) return &f;
    return nullptr;
}

QStringList ArchiveDef::keyColumns() const
{
    QStringList k;
    for (const FieldDef& f : fields)
        if (f.key) k << f.column;
    return k;
}

QString ArchiveDef::codeColumn() const
{
    // With several key columns the last one in field order is the code that messages and list
    // selection use.
    const QStringList k = keyColumns();
    return k.isEmpty() ? QString() : k.last();
}

ArchiveStore::ArchiveStore(DbConnectionPtr conn, ArchiveDef def) : conn_(std::move(conn)), def_(std::move(def))
{
    // Table and column names are joined into the SQL text, as placeholders can stand only for
    // values, so they go through checkedIdentifier before a statement is built.
    DbConnection::checkedIdentifier(def_.table);
    for (const FieldDef& f : def_.fields) DbConnection::checkedIdentifier(f.column);
}

QStringList ArchiveStore::storedColumns() const
{
    QStringList cols;
    for (const FieldDef& f : def_.fields)
        if (!f.virtualField) cols << f.column;
    return cols;
}

Row ArchiveStore::readRow(const DbRecordset& rs)
{
    Row r;
    // Virtual fields get an empty entry, as they are not in the select list; loadExtra can then
    // fill them. It runs for each row read, also for the lookups validate and changedSinceRead
    // make through find.
    for (const FieldDef& f : def_.fields)
        r.insert(f.column, f.virtualField ? QVariant() : fromDb(f, rs.value(f.column)));
    if (def_.loadExtra) def_.loadExtra(*conn_, def_, r);
    return r;
}

std::vector<Row> ArchiveStore::rows()
{
    const QStringList cols = storedColumns();
    QString sql = QStringLiteral("select %1 from %2").arg(cols.join(u','), def_.table);
    if (!def_.where.isEmpty()) sql += QStringLiteral(" where ") + def_.where;
    sql += QStringLiteral(" order by ") + (def_.orderBy.isEmpty() ? def_.keyColumns().join(u',') : def_.orderBy);
    std::vector<Row> out;
    DbRecordset rs = conn_->OpenRecordset(sql, def_.whereParams);
    for (; !rs.Eof(); rs.MoveNext()) out.push_back(readRow(rs));
    return out;
}

// Appends its values to params, so a caller must already have added those of earlier placeholders.
// Keys a and b with the fixed condition "c=?" give "a=? and b=? and (c=?)", with a, b and then
// whereParams.
QString ArchiveStore::keyWhere(const Row& key, QVariantList& params) const
{
    QStringList parts;
    for (const FieldDef& f : def_.fields) {
        if (!f.key) continue;
        parts << f.column + QStringLiteral("=?");
        params << toDb(f, key.value(f.column));
    }
    QString w = parts.join(QStringLiteral(" and "));
    if (!def_.where.isEmpty()) {
        // The parentheses keep an "or" in the fixed condition from widening the match beyond this
        // key.
        w += QStringLiteral(" and (") + def_.where + u')';
        params += def_.whereParams;
    }
    return w;
}

Row ArchiveStore::find(const Row& key)
{
    const QStringList cols = storedColumns();
    QVariantList params;
    const QString w = keyWhere(key, params);
    DbRecordset rs = conn_->OpenRecordset(QStringLiteral("select %1 from %2 where %3").arg(cols.join(u','), def_.table, w), params);
    // A row that was read has an entry for each field, so callers can take an empty map as "not
    // found".
    if (rs.Eof()) return {};
    return readRow(rs);
}

QVariant ArchiveStore::toDb(const FieldDef& f, const QVariant& v) const
{
    switch (f.kind) {
    case FieldKind::Choice:
        // The type of the first option decides for the whole list: an int there stores numbers,
        // anything else is handled as text.
        if (!f.options.isEmpty() && f.options.first().first.typeId() == QMetaType::Int) {
            if (isEmptyValue(v)) return QVariant(QMetaType(QMetaType::Int));
            return v.toInt();
        }
        [[fallthrough]];
    case FieldKind::Text: {
        const QString s = v.toString().trimmed();
        // An empty key stays text instead of becoming null, because a comparison with null matches
        // no row in SQL.
        if (s.isEmpty() && !f.key) return QVariant(QMetaType(QMetaType::QString));
        return s;
    }
    case FieldKind::Int:
        if (isEmptyValue(v)) return QVariant(QMetaType(QMetaType::Int));
        // Text that is no number would turn into 0 here, so validate has to refuse it before a
        // save gets this far.
        return v.toInt();
    case FieldKind::Flag: return v.toBool() ? 1 : 0;
    case FieldKind::Money:
        if (isEmptyValue(v)) return QVariant(QMetaType(QMetaType::LongLong));
        if (v.canConvert<Money>() && v.userType() == qMetaTypeId<Money>()) return v.value<Money>().toDb();
        return Money::parse(v.toString()).toDb();
    case FieldKind::Float:
        if (isEmptyValue(v)) return QVariant(QMetaType(QMetaType::Double));
        return v.toDouble();
    case FieldKind::Date:
        if (isEmptyValue(v)) return QVariant(QMetaType(QMetaType::QDate));
        return variantToDate(v);
    }
    return v;
}

// Whole and decimal numbers typed as text (full-width digits included) become numbers, so
// the checks and the store read what the user typed; text that is no number stays for the
// check to refuse.
void ArchiveStore::readNumbers(Row& row) const
{
    for (const FieldDef& f : def_.fields) {
        if (f.kind != FieldKind::Int && f.kind != FieldKind::Float) continue;
        const auto it = row.find(f.column);
        // Values that already are numbers, blank text and absent columns are left as they are.
        if (it == row.end() || it->userType() != QMetaType::QString || isEmptyValue(*it)) continue;
        bool ok = false;
        if (f.kind == FieldKind::Int) {
            const int v = gl::toInt(it->toString(), &ok);
            if (ok) *it = v;
        } else {
            const double v = gl::toNumber(it->toString(), &ok);
            if (ok) *it = v;
        }
    }
}

QString ArchiveStore::validate(const Row& row, bool isNew, const Row& oldKey)
{
    for (const FieldDef& f : def_.fields) {
        const QVariant v = row.value(f.column);
        if (f.virtualField && !f.required) continue;
        // Comes before the other checks, so a missing value is reported as missing and not as
        // badly formed. A virtual field gets here only when it is required.
        if ((f.required || (f.key && !f.emptyOk)) && isEmptyValue(v)) return f.caption + QStringLiteral("不能为空！");
        if (f.kind == FieldKind::Text || f.kind == FieldKind::Choice) {
            const QString s = v.toString().trimmed();
            if (f.maxLen > 0 && byteLen(s) > f.maxLen)
                return QStringLiteral("%1不能超过%2个字符（汉字占两个）！").arg(f.caption).arg(f.maxLen);
            if (f.codeText && !isCodeText(s)) return f.caption + QStringLiteral("只能由字母、数字和 - _ . 组成！");
        } else if (f.kind == FieldKind::Money && !isEmptyValue(v) && v.userType() != qMetaTypeId<Money>()) {
            Money m;
            if (!Money::tryParse(v.toString(), m)) return f.caption + QStringLiteral("不是有效的金额！");
        } else if ((f.kind == FieldKind::Int || f.kind == FieldKind::Float) && !isEmptyValue(v)) {
            bool ok = false;
            if (f.kind == FieldKind::Int) gl::toInt(v.toString(), &ok);
            else gl::toNumber(v.toString(), &ok);
            if (!ok) return f.caption + QStringLiteral("必须是数字！");
        } else if (f.kind == FieldKind::Date && !isEmptyValue(v) && !variantToDate(v).isValid()) {
            return f.caption + QStringLiteral("不是有效的日期！");
        }
    }
    Row key;
    for (const QString& k : def_.keyColumns()) key.insert(k, row.value(k));
    // A new row always has its key looked up. An existing one does so only if its key differs in
    // stored form, so "01 " against "01" is no change and the row does not collide with itself.
    bool keyChanged = isNew;
    if (!isNew)
        for (const QString& k : def_.keyColumns())
            if (toDb(*def_.field(k), oldKey.value(k)) != toDb(*def_.field(k), row.value(k))) keyChanged = true;
    if (keyChanged && !find(key).isEmpty())
        return QStringLiteral("%1编码 %2 已存在！").arg(def_.kindName, row.value(def_.codeColumn()).toString().trimmed());
    // Runs last, so the definition's own check sees fields that passed the general rules and a key
    // that find did not report as taken.
    if (def_.check) return def_.check(*conn_, def_, row, isNew);
    return {};
}

QString ArchiveStore::insert(const Row& given)
{
    try {
        Row row = given;
        // Fills only columns that are absent; an entry that is present but empty keeps its
        // emptiness.
        for (const FieldDef& f : def_.fields)
            if (!row.contains(f.column) && f.defaultValue.isValid()) row.insert(f.column, f.defaultValue);
        // Numbers are read before prepare so that it can calculate with them, and validate follows
        // so that derived columns are checked too.
        readNumbers(row);
        if (def_.prepare) def_.prepare(*conn_, def_, row, true);
        const QString err = validate(row, true);
        if (!err.isEmpty()) return err;
        QStringList cols, marks;
        QVariantList params;
        for (const FieldDef& f : def_.fields) {
            if (f.virtualField) continue;
            cols << f.column;
            marks << QStringLiteral("?");
            params << toDb(f, row.contains(f.column) ? row.value(f.column) : f.defaultValue);
        }
        DbTransaction t(*conn_);
        conn_->Execute(QStringLiteral("insert into %1(%2) values(%3)").arg(def_.table, cols.join(u','), marks.join(u',')),
                       params);
        // Runs before the commit: if the hook throws, commit is not reached and the error text is
        // returned.
        if (def_.afterInsert) def_.afterInsert(*conn_, def_, row);
        t.commit();
        return {};
    } catch (const DbError& e) {
        return QStringLiteral("保存失败：") + e.description();
    } catch (const std::exception& e) {
        return QStringLiteral("保存失败：") + QString::fromUtf8(e.what());
    }
}

QString ArchiveStore::changedSinceRead(const Row& loaded, bool removing)
{
    bool anyValue = false;
    for (const FieldDef& f : def_.fields)
        if (!f.key && !f.virtualField && loaded.contains(f.column)) anyValue = true;
    if (!anyValue) return {}; // only a key: nothing to compare
    QVariantList params;
    const QString w = keyWhere(loaded, params);
    // Locking comes before reading; the other way round, another user could change the row between
    // the comparison and the write.
    conn_->lockRows(def_.table, w, params); // compared and written in one step
    const Row stored = find(loaded);
    const QString code = loaded.value(def_.codeColumn()).toString().trimmed();
    if (stored.isEmpty()) return QStringLiteral("%1 %2 已被其他用户删除！").arg(def_.kindName, code);
    for (const FieldDef& f : def_.fields) {
        if (f.key || f.virtualField || !loaded.contains(f.column)) continue;
        // Both sides go through toDb, so differences of form do not count as changes: "abc "
        // equals "abc", and the text "5" equals the number 5 in an Int field.
        if (toDb(f, loaded.value(f.column)) != toDb(f, stored.value(f.column)))
            return (removing ? QStringLiteral("%1 %2 已被其他用户修改，列表已重新读取，请确认后再删除！")
                             : QStringLiteral("%1 %2 已被其他用户修改，请取消后重新修改！"))
                .arg(def_.kindName, code);
    }
    return {};
}

QString ArchiveStore::update(const Row& oldKey, const Row& row)
{
    try {
        Row fixed = row;
        for (const QString& k : def_.keyColumns()) fixed[k] = oldKey.value(k); // keys stay as saved
        readNumbers(fixed);
        if (def_.prepare) def_.prepare(*conn_, def_, fixed, false);
        const QString err = validate(fixed, false, oldKey);
        if (!err.isEmpty()) return err;
        QStringList sets;
        QVariantList params;
        for (const FieldDef& f : def_.fields) {
            // Columns missing from the row are not written, so a partial row leaves their stored
            // values alone.
            if (f.key || f.virtualField || !fixed.contains(f.column)) continue;
            sets << f.column + QStringLiteral("=?");
            params << toDb(f, fixed.value(f.column));
        }
        // Called after the loop because the values for "set" must precede those for "where" in
        // params.
        const QString w = keyWhere(oldKey, params);
        DbTransaction t(*conn_);
        if (const QString why = changedSinceRead(oldKey); !why.isEmpty()) return why;
        // When just virtual fields can change, the key is set to itself. The statement then stays
        // valid, the row count still shows that the row exists, and afterUpdate gets to save those
        // fields.
        if (sets.isEmpty()) sets << def_.keyColumns().first() + QStringLiteral("=") + def_.keyColumns().first();
        if (conn_->Execute(QStringLiteral("update %1 set %2 where %3").arg(def_.table, sets.join(u','), w), params) != 1)
            return QStringLiteral("%1已被删除或不存在！").arg(def_.kindName);
        if (def_.afterUpdate) def_.afterUpdate(*conn_, def_, fixed);
        t.commit();
        return {};
    } catch (const DbError& e) {
        return QStringLiteral("保存失败：") + e.description();
    } catch (const std::exception& e) {
        return QStringLiteral("保存失败：") + QString::fromUtf8(e.what());
    }
}

QString ArchiveStore::remove(const Row& key)
{
    try {
        // Asked before the transaction opens, so a refusal takes no lock.
        if (def_.canDelete) {
            const QString why = def_.canDelete(*conn_, def_, key);
            if (!why.isEmpty()) return why;
        }
        QVariantList params;
        const QString w = keyWhere(key, params);
        DbTransaction t(*conn_);
        if (const QString why = changedSinceRead(key, true); !why.isEmpty()) return why;
        // Runs after the comparison and before the delete, so the hook does nothing for a row that
        // is about to be refused and can still clear rows that depend on this one.
        if (def_.beforeDelete) def_.beforeDelete(*conn_, def_, key);
        if (conn_->Execute(QStringLiteral("delete from %1 where %2").arg(def_.table, w), params) != 1)
            return QStringLiteral("%1已被删除或不存在！").arg(def_.kindName);
        t.commit();
        return {};
    } catch (const DbError& e) {
        return QStringLiteral("删除失败：") + e.description();
    }
}

} // namespace gl::suite

#include "PzMemo.h"
#include "PzState.h"
#include "PzUtil.h"

#include "platform/db/DataNames.h"
#include "platform/db/DbRecordset.h"

#include <QRegularExpression>

namespace gl::pz {

namespace {
const QString kYes = QStringLiteral("是");
const QString kNo = QStringLiteral("否");

QString columnList(const QList<MemoField>& fields)
{
    QStringList cols;
    for (const MemoField& f : fields) cols << plainName(f.ename);
    return cols.join(QLatin1Char(','));
}

// A decimal number as typed ("," allowed as group separator); "" when it is none.
QString numberText(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)$"));
    QString t = text.trimmed();
    t.remove(QLatin1Char(','));
    return re.match(t).hasMatch() ? t : QString();
}

// "0.##########": a stored number without trailing zeros.
QString plainNumber(const QString& stored)
{
    QString t = numberText(stored);
    if (t.isEmpty()) return stored;
    if (t.contains(QLatin1Char('.'))) {
        while (t.endsWith(QLatin1Char('0'))) t.chop(1);
        if (t.endsWith(QLatin1Char('.'))) t.chop(1);
    }
    if (t.startsWith(QLatin1Char('.'))) t.prepend(QLatin1Char('0'));
    if (t.startsWith(QLatin1String("-."))) t.insert(1, QLatin1Char('0'));
    return t;
}

bool yes(const QString& v)
{
    const QString t = v.trimmed();
    return t == kYes || t == QLatin1String("1") || t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}
} // namespace

QList<MemoField> memoFields(const QString& ccode)
{
    QList<MemoField> out;
    DbRecordset rs = acc().OpenRecordset(
        QStringLiteral("SELECT b.cFieldCName, b.cFieldEName, b.cFieldType, b.CFieldLen, b.cFieldDecLen, b.cFieldDefault, "
                       "b.cArchiveName, b.cArchiveField FROM GL_CodeRemarkItem a INNER JOIN AutoSetFieldInf b "
                       "ON a.RemarkItem = b.cFieldEName WHERE b.CTableCode = ? AND a.ccode = ? ORDER BY b.AutoId"),
        {QStringLiteral("CodeRemark"), ccode});
    for (; !rs.Eof(); rs.MoveNext()) {
        MemoField f;
        f.ename = rs.str(QStringLiteral("cFieldEName")).trimmed();
        if (!isPlainName(f.ename)) continue;
        f.cname = rs.str(QStringLiteral("cFieldCName"));
        f.type = rs.str(QStringLiteral("cFieldType")).trimmed();
        f.len = rs.integer(QStringLiteral("CFieldLen"));
        f.dec = rs.integer(QStringLiteral("cFieldDecLen"));
        f.def = rs.str(QStringLiteral("cFieldDefault"));
        f.archive = rs.str(QStringLiteral("cArchiveName")).trimmed();
        f.archiveField = rs.str(QStringLiteral("cArchiveField")).trimmed();
        out << f;
    }
    return out;
}

bool hasMemoRows(int inid)
{
    return acc().scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE inid = ?").arg(pzc().tmpCodeRemark), {inid}).toInt() > 0;
}

bool isOutsideMemo()
{
    const PzCallState& c = pzc();
    const bool sys = c.sysName == QLatin1String("IA") || c.sysName == QLatin1String("AR") || c.sysName == QLatin1String("AP");
    return sys && (c.mode == ModeTransfer || c.mode == ModeOutQuery || c.mode == ModeOutEntry);
}

QList<QStringList> readMemoRows(int inid, const QList<MemoField>& fields)
{
    QList<QStringList> out;
    if (fields.isEmpty()) return out;
    const PzCallState& c = pzc();
    const bool outside = isOutsideMemo();
    const QString cols = columnList(fields);
    DbRecordset rs = outside
        ? acc().OpenRecordset(QStringLiteral("SELECT %1 FROM %2 WHERE inid = ? AND ioutperiod = ? AND coutsign = ? AND coutno_id = ? ORDER BY i_id")
                                  .arg(cols, c.tmpWbCodeRemark),
                              {inid, c.head.ioutperiod, c.head.coutsign, c.head.coutno_id})
        : acc().OpenRecordset(QStringLiteral("SELECT %1 FROM %2 WHERE inid = ? ORDER BY i_id").arg(cols, c.tmpCodeRemark), {inid});
    for (; !rs.Eof(); rs.MoveNext()) {
        QStringList row;
        for (const MemoField& f : fields) {
            const QVariant v = rs.value(f.ename);
            if (!v.isValid() || v.isNull()) {
                row << QString();
                continue;
            }
            const QString t = v.toString();
            if (f.isLogic()) row << (yes(t) ? kYes : kNo);
            else if (f.isNumber() && !outside) row << plainNumber(t);
            else row << t;
        }
        out << row;
    }
    return out;
}

QString checkMemoCell(const MemoField& f, QString& text)
{
    if (text.trimmed().isEmpty()) return {};
    if (f.isDate()) {
        const QDate d = TextToDate(text);
        if (!d.isValid()) return QStringLiteral("非法日期！");
        text = d.toString(QStringLiteral("yyyy-MM-dd"));
    } else if (f.isNumber()) {
        // A number item takes numbers only; anything else would be stored as garbage.
        if (numberText(text).isEmpty()) return QStringLiteral("备查资料必须为数值！");
    }
    return {};
}

QVariant memoValue(const MemoField& f, const QString& text)
{
    const QString t = text.trimmed();
    if (f.isLogic()) return QStringLiteral("%1").arg(yes(t) ? 1 : 0);
    if (t.isEmpty()) return QVariant(QMetaType::fromType<QString>());
    if (f.isNumber()) return numberText(t).isEmpty() ? t : numberText(t);
    if (f.isDate()) {
        const QDate d = TextToDate(t);
        return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : t;
    }
    return t;
}

void saveMemoRows(int inid, const QList<MemoField>& fields, const QList<QStringList>& rows, bool correction)
{
    const PzCallState& c = pzc();
    const PzHead& h = c.head;
    const QString cols = columnList(fields);
    const QString marks = QStringLiteral(", ?").repeated(int(fields.size()));
    const bool outside = !correction && isOutsideMemo();
    auto insertRows = [&](DbConnection& db, const QString& table, bool withOutKey) {
        const QString sql = QStringLiteral("INSERT INTO %1 (iperiod, csign, ino_id, inid%2%3) VALUES (?, ?, ?, ?%4%5)")
                                .arg(table, cols.isEmpty() ? QString() : QLatin1Char(',') + cols,
                                     withOutKey ? QStringLiteral(", ioutperiod, coutsign, coutno_id") : QString(), marks,
                                     withOutKey ? QStringLiteral(", ?, ?, ?") : QString());
        for (const QStringList& r : rows) {
            QVariantList p{h.iperiod, h.csign, h.ino_id, inid};
            for (int i = 0; i < fields.size(); ++i) p << memoValue(fields[i], i < r.size() ? r[i] : QString());
            if (withOutKey) p << h.ioutperiod << h.coutsign << h.coutno_id;
            db.Execute(sql, p);
        }
    };
    DbConnection& db = acc();
    DbTransaction tr(db);
    if (correction) {
        db.Execute(QStringLiteral("DELETE FROM GL_CodeRemark WHERE iperiod = ? AND csign = ? AND ino_id = ? AND inid = ?"),
                   {h.iperiod, h.csign, h.ino_id, inid});
        insertRows(db, QStringLiteral("GL_CodeRemark"), false);
    }
    if (outside) {
        db.Execute(QStringLiteral("DELETE FROM %1 WHERE inid = ? AND ioutperiod = ? AND coutsign = ? AND coutno_id = ?").arg(c.tmpWbCodeRemark),
                   {inid, h.ioutperiod, h.coutsign, h.coutno_id});
        insertRows(db, c.tmpWbCodeRemark, true);
    } else {
        db.Execute(QStringLiteral("DELETE FROM %1 WHERE inid = ?").arg(c.tmpCodeRemark), {inid});
        insertRows(db, c.tmpCodeRemark, false);
    }
    tr.commit();
}

} // namespace gl::pz

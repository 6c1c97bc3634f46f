/*
 * Turns typed dates and user-defined values into their stored form and answers small questions
 * from the database, such as a voucher type's sequence or an option's value. The date functions
 * build on each other: ParseDate normalises, IsDateText decides and rewrites, and TextToDate and
 * the text form of DateToText go through IsDateText. Most look-ups use the shared acc()
 * connection; operator names and some options come through pzsys(). Functions with a catch block
 * turn a database failure into a fallback value or silence, while those without one let the
 * exception reach the caller.
 */
#include "PzUtil.h"
#include "platform/db/NumText.h"
#include "PzState.h"

#include "platform/db/DataNames.h"
#include "platform/ui/MsgBox.h"

#include <QRegularExpression>

namespace gl::pz {

// A returned text is no proof of a date: "2024/3/5" gives "2024-03-05", but "2024-02-30" fits the
// pattern, fails the calendar test and comes back as typed. IsDateText therefore parses the result
// again.
QString ParseDate(const QString& v)
{
    if (v.isEmpty()) return {};
    QString t = foldWidth(v).trimmed();
    t.replace(QLatin1Char('.'), QLatin1Char('-')).replace(QLatin1Char('/'), QLatin1Char('-'));
    static const QRegularExpression re(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    auto m = re.match(t);
    if (m.hasMatch()) {
        QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        if (d.isValid()) return d.toString(QStringLiteral("yyyy-MM-dd"));
    }
    return v;
}

bool IsDateText(QString& v)
{
    const QString p = ParseDate(v);
    const QDate d = QDate::fromString(p, QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid()) {
        v = p;
        return false;
    }
    v = d.toString(QStringLiteral("yyyy.MM.dd"));
    return true;
}

QString DateToText(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("yyyy.MM.dd")) : QString(); }

QString DateToText(const QString& v)
{
    QString t = v;
    if (t.trimmed().isEmpty() || !IsDateText(t)) return {};
    return t;
}

QDate TextToDate(const QString& v)
{
    QString t = v;
    if (!IsDateText(t)) return {};
    // The fixed positions hold because IsDateText has just padded t to ten characters: in
    // "2024.03.05" the year starts at 0, the month at 5 and the day at 8.
    return QDate(t.mid(0, 4).toInt(), t.mid(5, 2).toInt(), t.mid(8, 2).toInt());
}

int GetSignSeq(const QString& csign)
{
    const QVariant v = acc().scalar(QStringLiteral("select isignseq from dsign where csign = ?"), {csign});
    // A type whose sequence is NULL gets the same 32767 as a missing one.
    return v.isValid() && !v.isNull() ? v.toInt() : 32767;
}

QString GetFirstSign()
{
    const QVariant v = acc().scalar(QStringLiteral("select csign from dsign order by isignseq limit 1"));
    return v.isValid() ? v.toString() : QString();
}

// Last means the highest number in the highest period, not the latest date: number 12 of the 5th
// is taken before number 11 of the 9th. A failed query reads like no voucher at all.
QString GetLastBillDate(int signSeq)
{
    try {
        const QVariant v = acc().scalar(QStringLiteral("select dbill_date from gl_accvouch where iperiod >= 1 and iperiod <= 12 "
                                                       "and isignseq = ? order by iperiod desc, ino_id desc limit 1"),
                                        {signSeq});
        const QDate d = variantToDate(v);
        return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString();
    } catch (...) {
        return {};
    }
}

// "GL" has a fixed name and needs no query. An unknown id, a NULL name or a failed read gives back
// the id itself, so the caller still has something to show.
QString GetSysName(const QString& sysId)
{
    if (sysId == QLatin1String("GL")) return QStringLiteral("自动转账生成凭证");
    try {
        const QVariant v = acc().scalar(QStringLiteral("select sysName from GL_msysname where sysID = ? order by sysid"), {sysId});
        if (v.isValid() && !v.isNull()) return v.toString();
    } catch (...) {
    }
    return sysId;
}

QString GetKmAnyClass(const QString& ccode)
{
    const QVariant v = acc().scalar(QStringLiteral("select cclassany_engl from code where ccode = ?"), {ccode});
    return v.isValid() && !v.isNull() ? v.toString().trimmed() : QString();
}

// A failed read also gives "False"; a row that exists with an empty value gives the empty text
// instead.
QString ReadAccOption(const QString& sysId, const QString& key)
{
    try {
        DbRecordset rs = acc().OpenRecordset(QStringLiteral("select cvalue, cdefault from accinformation where csysid = ? and cname = ?"),
                                             {sysId, key});
        if (!rs.Eof()) return rs.str(QStringLiteral("cvalue"));
    } catch (...) {
    }
    return QStringLiteral("False");
}

int GetZBMsg()
{
    try {
        DbRecordset rs = acc().OpenRecordset(QStringLiteral("select cValue from AccInformation where cSysID = 'GL' and cName = 'iZBMsg'"));
        // Read as a double and then cut, so "1.0" counts as 1; text that is no number gives 0.
        if (!rs.Eof()) return int(rs.str(QStringLiteral("cValue")).toDouble());
    } catch (...) {
    }
    return 0;
}

bool optionTrue(const QString& sys, const QString& key)
{
    const QString v = pzsys().option(sys, key).trimmed();
    return v.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0 || v == QLatin1String("1") || v == QLatin1String("-1");
}

bool GetPzPrintTemplate(const QString& tableCode, QStringList& answer)
{
    DbRecordset rs = acc().OpenRecordset(QStringLiteral("select ititleres, cResPathHead, cResPathtail from printex "
                                                        "where cSystemName = 'GL' and cTableCode = ?"),
                                         {tableCode});
    if (rs.Eof()) {
        ui::MsgBox(QStringLiteral("没找到") + tableCode + QStringLiteral("的模板"), ui::vbOKOnly, QString());
        return false;
    }
    answer = QStringList{rs.str(QStringLiteral("ititleres")), QString(), QString()};
    // With ititleres 1 both path parts are the fixed name "printdef", and the path columns of the
    // row are not read.
    if (rs.integer(QStringLiteral("ititleres")) == 1) {
        answer[1] = answer[2] = QStringLiteral("printdef");
    } else {
        answer[1] = rs.str(QStringLiteral("cResPathHead"));
        answer[2] = rs.str(QStringLiteral("cResPathtail"));
    }
    return true;
}

// Test and insert are one statement, and a row already there keeps its values. tableCode is bound
// twice, for the new row and for the test.
void EnsurePzPrintTemplate(const QString& tableCode, int titleRes, const QString& title, const QString& head, const QString& tail)
{
    acc().Execute(QStringLiteral("INSERT INTO PrintEx (cSystemName, ntablenum, ititleres, cTitle, cTableCode, cPaperType, bOrientation, "
                                 "iPrintKind, cResPathHead, cResPathtail) SELECT 'GL', NULL, ?, ?, ?, '9', 0, 2, ?, ? "
                                 "WHERE NOT EXISTS (SELECT 1 FROM PrintEx WHERE cSystemName = 'GL' AND cTableCode = ?)"),
                  {titleRes, title, tableCode, head, tail, tableCode});
}

QStringList AccOperatorNames()
{
    QStringList ops;
    try {
        // DISTINCT keeps an operator with several authority rows for this set from being listed
        // more than once.
        DbRecordset u = pzsys().sysConn()->OpenRecordset(
            QStringLiteral("SELECT DISTINCT u.cUser_Name FROM UA_User u JOIN UA_Holdauth h ON h.cUser_Id = u.cUser_Id WHERE h.cAcc_Id = ? "
                           "ORDER BY u.cUser_Name"),
            {pzsys().accId()});
        for (; !u.Eof(); u.MoveNext()) ops << u.str(QStringLiteral("cUser_Name"));
    } catch (const DbError&) {
    }
    return ops;
}

QString userDefineCid(int n)
{
    if (n >= 1 && n <= 9) return QStringLiteral("0%1").arg(n);
    if (n == 10) return QStringLiteral("10");
    // Items from 11 on are shifted by 25: 11 becomes "36" and 16 becomes "41".
    return QString::number(n + 25);
}

bool GetUserDef(int n, UserDefItem& item) { return suite::ReadUserDefItem(acc(), n, item); }

// The item's declared type decides the variant. Empty text and an unreadable date give an empty
// string, an undeclared type an invalid variant, and text that is no number becomes 0.
QVariant UserDefToValue(int n, const QString& text)
{
    if (text.isEmpty()) return QString();
    const QString type = pzsys().userDefType(n);
    if (type == QStringLiteral("文本")) return text;
    if (type == QStringLiteral("日期")) {
        const QDate d = TextToDate(text);
        return d.isValid() ? QVariant(d) : QVariant(QString());
    }
    if (type == QStringLiteral("整型")) return QVariant::fromValue<qlonglong>(text.toLongLong());
    if (type == QStringLiteral("数字")) return text.toDouble();
    return {};
}

bool UserDefineExists(const QString& value, int n)
{
    // Trimmed as AddUserDefine trims before storing, so that both compare the same text.
    return acc().scalar(QStringLiteral("select count(*) from userdefine where cValue = ? and cid = ?"),
                        {value.trimmed(), userDefineCid(n)}).toInt() > 0;
}

bool ValueInTable(const QString& value, const QString& table, const QString& field, const QString& type)
{
    // Table and column come from the item definitions: plain names of this account set's tables.
    const QString t = plainName(table.trimmed());
    // Names cannot be bound as parameters, so the column must be found in the table before it goes
    // into the SQL text; the value itself is bound.
    const QString f = findDataColumn(acc(), t, plainName(field.trimmed()));
    if (f.isEmpty()) return false;
    QVariant v = value.trimmed();
    // Numeric items are compared as numbers, so "1.50" finds a stored 1.5; text that is no number
    // is in no table.
    if (type == QStringLiteral("整型") || type == QStringLiteral("数字")) {
        bool ok = false;
        const double d = gl::toNumber(value, &ok);
        if (!ok) return false;
        v = d;
    }
    return acc().scalar(QStringLiteral("select count(*) from %1 where %2 = ?").arg(t, f), {v}).toInt() > 0;
}

void AddUserDefine(const QString& value, int n) { AddUserDefine(acc(), value, n); }

void AddUserDefine(DbConnection& db, const QString& value, int n)
{
    // A failure is swallowed: the caller is not told that the value was not stored.
    try {
        const QVariantList key{userDefineCid(n), value.trimmed()};
        DbTransaction tr(db);
        // The test and the insert are one step: another station adding the value meanwhile
        // waits here, and then finds it.
        db.lockRows(QStringLiteral("userdefine"), QStringLiteral("cid = ? and cValue = ?"), key);
        // Leaving here without a commit loses nothing, as nothing has been written yet.
        if (db.scalar(QStringLiteral("select count(*) from userdefine where cid = ? and cValue = ?"), key).toInt() > 0) return;
        db.Execute(QStringLiteral("insert into userdefine (cid, cValue, cAlias, cBarcode) values (?, ?, NULL, NULL)"), key);
        tr.commit();
    } catch (...) {
    }
}

} // namespace gl::pz

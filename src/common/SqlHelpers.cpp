#include "common/SqlHelpers.h"

#include "platform/db/DbRecordset.h"
#include "platform/db/NumText.h"

namespace gl::common {

AccYearList gAccYears;
QStringList gaMemoReportCols;

namespace {

bool isWordChar(QChar c)
{
    const ushort u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u > 255 || c == u'"'
        || c == u'\'';
}

} // namespace

QString IifToCaseWhen(const QString& text)
{
    const int p = text.indexOf(QLatin1String("iif"), 0, Qt::CaseInsensitive);
    if (p < 0) return text;
    const QString head = text.left(p);
    const QString tail = IifToCaseWhen(text.mid(p + 3));
    const bool before = p > 0 && isWordChar(text.at(p - 1));
    const bool after = p + 3 < text.size() && isWordChar(text.at(p + 3));
    if (before || after) return head + QStringLiteral("iif") + tail;

    QString out;
    int depth = -1;
    bool firstComma = true;
    for (int i = 0; i < tail.size(); ++i) {
        const QChar c = tail.at(i);
        if (c == u'(') {
            if (depth == -1) {
                depth = 1;
                continue;
            }
            out += c;
            ++depth;
        } else if (c == u')') {
            if (depth == 1) {
                out += QStringLiteral(" END)");
                out += tail.mid(i + 1);
                break;
            }
            out += c;
            --depth;
        } else if (c == u',') {
            out += firstComma ? QStringLiteral(" THEN ") : QStringLiteral(" ELSE ");
            firstComma = false;
        } else {
            out += c;
        }
    }
    return head + QStringLiteral("(CASE WHEN ") + out;
}

std::optional<QString> FormulaToSql(const QString& formula, const QStringList& columns, QString* error)
{
    auto fail = [&](const QString& msg) -> std::optional<QString> {
        if (error) *error = msg;
        return std::nullopt;
    };
    // Tokens: identifiers, numbers, operators, brackets, commas.
    struct Tok {
        enum Kind { Ident, Number, Op, Open, Close, Comma } kind;
        QString text;
    };
    QList<Tok> toks;
    const QString f = gl::foldWidth(formula);
    for (int i = 0; i < f.size();) {
        const QChar c = f.at(i);
        if (c.isSpace()) {
            ++i;
        } else if (c.isLetter() || c == u'_') {
            int j = i;
            while (j < f.size() && (f.at(j).isLetterOrNumber() || f.at(j) == u'_')) ++j;
            toks.append({Tok::Ident, f.mid(i, j - i)});
            i = j;
        } else if (c.isDigit() || (c == u'.' && i + 1 < f.size() && f.at(i + 1).isDigit())) {
            int j = i;
            bool dot = false;
            while (j < f.size() && (f.at(j).isDigit() || (f.at(j) == u'.' && !dot))) {
                if (f.at(j) == u'.') dot = true;
                ++j;
            }
            if (j < f.size() && (f.at(j).isLetter() || f.at(j) == u'_'))
                return fail(QStringLiteral("公式中有非法字符：") + f.mid(i, j - i + 1));
            toks.append({Tok::Number, f.mid(i, j - i)});
            i = j;
        } else if (c == u'(') {
            toks.append({Tok::Open, c});
            ++i;
        } else if (c == u')') {
            toks.append({Tok::Close, c});
            ++i;
        } else if (c == u',') {
            toks.append({Tok::Comma, c});
            ++i;
        } else if (QStringLiteral("+-*/").contains(c)) {
            toks.append({Tok::Op, c});
            ++i;
        } else if (c == u'<' || c == u'>' || c == u'=') {
            QString op = c;
            if (i + 1 < f.size() && ((c == u'<' && (f.at(i + 1) == u'>' || f.at(i + 1) == u'='))
                                     || (c == u'>' && f.at(i + 1) == u'=')))
                op += f.at(i + 1);
            toks.append({Tok::Op, op});
            i += op.size();
        } else {
            return fail(QStringLiteral("公式中有非法字符：") + c);
        }
    }
    if (toks.isEmpty()) return fail(QStringLiteral("公式不能为空"));
    for (const QString& col : columns)
        if (col.contains(QLatin1String("iif"), Qt::CaseInsensitive) || !DbConnection::isSafeIdentifier(col))
            return fail(QStringLiteral("公式中有不认识的项目：") + col);

    // Every identifier is a known column, a logical word, or iif followed by "(".
    // Commas may stand only directly inside an iif, two per iif.
    QList<int> frames; // per open bracket: -1 plain, else commas seen so far in an iif
    QString out;
    for (int k = 0; k < toks.size(); ++k) {
        const Tok& t = toks[k];
        switch (t.kind) {
        case Tok::Ident: {
            const QString low = t.text.toLower();
            if (low == QLatin1String("iif")) {
                if (k + 1 >= toks.size() || toks[k + 1].kind != Tok::Open)
                    return fail(QStringLiteral("iif 后应为括号"));
                frames.append(0);
                out += QStringLiteral(" iif(");
                ++k;
                continue;
            }
            if (low == QLatin1String("and") || low == QLatin1String("or") || low == QLatin1String("not")) {
                out += u' ' + low.toUpper() + u' ';
                continue;
            }
            bool known = false;
            for (const QString& col : columns)
                if (col.compare(t.text, Qt::CaseInsensitive) == 0) {
                    known = true;
                    break;
                }
            if (!known) return fail(QStringLiteral("公式中有不认识的项目：") + t.text);
            if (k + 1 < toks.size() && toks[k + 1].kind == Tok::Open)
                return fail(QStringLiteral("公式中不能调用函数：") + t.text);
            out += u' ' + t.text + u' ';
            break;
        }
        case Tok::Number:
            out += t.text;
            break;
        case Tok::Op:
            out += u' ' + t.text + u' ';
            break;
        case Tok::Open:
            frames.append(-1);
            out += u'(';
            break;
        case Tok::Close:
            if (frames.isEmpty()) return fail(QStringLiteral("公式中括号不匹配"));
            if (frames.last() >= 0 && frames.last() != 2) return fail(QStringLiteral("iif 应有三个参数"));
            frames.removeLast();
            out += u')';
            break;
        case Tok::Comma:
            if (frames.isEmpty() || frames.last() < 0 || frames.last() >= 2)
                return fail(QStringLiteral("公式中逗号位置不对"));
            ++frames.last();
            out += u',';
            break;
        }
    }
    if (!frames.isEmpty()) return fail(QStringLiteral("公式中括号不匹配"));
    return IifToCaseWhen(out.simplified());
}

AccYearList LoadAccYears(DbConnection& sys, const QString& accId)
{
    AccYearList list;
    list.accId = accId;
    DbRecordset rs = sys.OpenRecordset(
        QStringLiteral("select distinct cAcc_id,iYear from UA_Period where cAcc_id = ? order by iYear"), {accId});
    for (; !rs.Eof(); rs.MoveNext()) {
        const int year = rs.integer(QStringLiteral("iYear"));
        list.accId = rs.str(QStringLiteral("cAcc_id"));
        list.years.push_back(year);
        list.databases << QStringLiteral("KVDATA_%1_%2").arg(list.accId).arg(year);
        QDate first, last;
        DbRecordset d = sys.OpenRecordset(
            QStringLiteral("select iId,dBegin,dEnd from UA_Period where cAcc_id = ? and iYear = ? and (iId = 1 or iId = 12) "
                           "order by iId"),
            {accId, year});
        if (!d.Eof()) {
            first = d.date(QStringLiteral("dBegin"));
            d.MoveNext();
            if (!d.Eof()) last = d.date(QStringLiteral("dEnd"));
        }
        list.firstDays.push_back(first);
        list.lastDays.push_back(last);
    }
    return list;
}

QStringList InitMemoReportCols()
{
    QStringList c{QStringLiteral("会计年度"), QStringLiteral("会计期间"), QStringLiteral("制单日期"), QStringLiteral("凭证类别"),
                  QStringLiteral("凭证号"), QStringLiteral("科目编码"), QStringLiteral("科目名称"), QStringLiteral("科目英文名称"),
                  QStringLiteral("对方科目编码"), QStringLiteral("部门编码"), QStringLiteral("部门名称"), QStringLiteral("部门负责人"),
                  QStringLiteral("客户编码"), QStringLiteral("客户名称"), QStringLiteral("客户简称"), QStringLiteral("客户地区分类"),
                  QStringLiteral("客户分类"), QStringLiteral("客户所属总公司"), QStringLiteral("客户分管部门"),
                  QStringLiteral("客户分管业务员"), QStringLiteral("客户发展日期"), QStringLiteral("供应商编号"),
                  QStringLiteral("供应商全称"), QStringLiteral("供应商简称"), QStringLiteral("供应商地区分类"),
                  QStringLiteral("供应商分类"), QStringLiteral("供应商所属总公司"), QStringLiteral("供应商分管部门"),
                  QStringLiteral("供应商分管业务员"), QStringLiteral("供应商发展日期"), QStringLiteral("业务员"),
                  QStringLiteral("业务员所属部门"), QStringLiteral("项目编码"), QStringLiteral("项目名称"), QStringLiteral("项目大类"),
                  QStringLiteral("项目分类"), QStringLiteral("结算方式编号"), QStringLiteral("结算方式名称"), QStringLiteral("结算号"),
                  QStringLiteral("结算日期"), QStringLiteral("摘要"), QStringLiteral("币种"), QStringLiteral("借方金额"),
                  QStringLiteral("贷方金额"), QStringLiteral("外币借方金额"), QStringLiteral("外币贷方金额"), QStringLiteral("汇率"),
                  QStringLiteral("数量借方"), QStringLiteral("数量贷方"), QStringLiteral("单价"), QStringLiteral("附单据数"),
                  QStringLiteral("制单人"), QStringLiteral("审核人"), QStringLiteral("主管签字人"), QStringLiteral("出纳签字人")};
    for (int i = 1; i <= 16; ++i) c << QStringLiteral("科目自定义项%1").arg(i);
    return c;
}

} // namespace gl::common

/*
 * Lists the accounts of a journal kind and turns one account into one page of the book frame. The
 * entries "code name" from rjzAccounts become page references in pages(); page() takes the code
 * back as the key, runs RjzRows under the stored query and adds the head texts. Accounts and query
 * are stored in the object, so they have to be set before the pages are asked for. The two print
 * functions word the title and the account for paper.
 */
#include "books/cashier/RjzSource.h"

#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/session/SysObject.h"

namespace gl::books::cashier {

QStringList rjzAccounts(SysObject& sys, int kind)
{
    QString sql = QStringLiteral("SELECT ccode, ccode_name FROM code");
    // Another kind adds no condition and lists every account.
    if (kind == rjzCash) sql += QStringLiteral(" WHERE bcash = 1");
    else if (kind == rjzBank) sql += QStringLiteral(" WHERE bbank = 1");
    sql += QStringLiteral(" ORDER BY ccode");
    QStringList out;
    // Both parts are trimmed because the entry is later cut at its first blank and compared with
    // typed text.
    for (DbRecordset rs = sys.AccConn()->OpenRecordset(sql); !rs.Eof(); rs.MoveNext())
        out << rs.str(QStringLiteral("ccode")).trimmed() + QLatin1Char(' ') + rs.str(QStringLiteral("ccode_name")).trimmed();
    return out;
}

RjzSource::RjzSource(std::shared_ptr<SysObject> sys, int kind) : sys_(std::move(sys)), kind_(kind) { query_.kind = kind; }

BookLayout RjzSource::layout(PageStyle style) const
{
    const int year = sys_ ? sys_->LoginInfo().Year : query_.from.year();
    return rjzLayout(kind_, pageStyleIndex(style), year, fixedCols_);
}

QVector<BookPageRef> RjzSource::pages()
{
    QVector<BookPageRef> out;
    for (const QString& a : accounts_) out.push_back({a.section(QLatin1Char(' '), 0, 0), a});
    return out;
}

QString rjzPrintTitle(SysObject& sys, int kind, const QString& code)
{
    if (kind != rjzAny) return rjzBookName(kind);
    // With a first grade of four digits, 100201 takes the name of 1002.
    return sys.KmName(code.left(sys.GradeLen(0))) + QStringLiteral("日记账");
}

QString rjzPrintAccount(SysObject& sys, const QString& code)
{
    return QStringLiteral("科目：") + sys.KmName(code) + QLatin1Char('(') + code + QLatin1Char(')');
}

BookPage RjzSource::page(const BookPageRef& ref, PageStyle style, BookStop& stop)
{
    BookPage p;
    p.ref = ref;
    if (!sys_) return p;
    // The range of the query stays above the grid, also over an account the operator may not read.
    const RjzQuery& q0 = query_;
    const QString f = QStringLiteral("yyyy.MM.dd");
    // DateToPeriod counts from 1 and MonthText from 0, hence the - 1.
    p.head.insert(QStringLiteral("Month"), (q0.byMonth ? QStringLiteral("月份:") : QStringLiteral("日期:")) +
                                               (q0.byMonth ? sys_->Periods().MonthText(sys_->DateToPeriod(q0.from) - 1) + QLatin1Char('-') +
                                                                 sys_->Periods().MonthText(sys_->DateToPeriod(q0.to) - 1)
                                                           : q0.from.toString(f) + QLatin1Char('-') + q0.to.toString(f)));
    QString prompt;
    // Without a mayRead callback no account is refused; a refusal returns before RjzRows runs.
    if (mayRead && !mayRead(ref.key, prompt)) {
        p.head.insert(QStringLiteral("Header"), rjzBookName(kind_));
        p.head.insert(QStringLiteral("Refused"), prompt);
        return p;
    }
    // The stored query is copied, so the code, kind and style of this page do not carry over into
    // the next one.
    RjzQuery q = query_;
    q.code = ref.key;
    q.kind = kind_;
    q.styleIndex = pageStyleIndex(style);
    p.rows = RjzRows(*sys_, q, digest_, &stop);
    KmPro k;
    sys_->GetKmPro(ref.key, k);
    p.head.insert(QStringLiteral("Header"), rjzBookName(kind_));
    p.head.insert(QStringLiteral("Km"), QStringLiteral("科目:") + ref.caption);
    if (!k.Unit.isEmpty()) p.head.insert(QStringLiteral("SL"), QStringLiteral("数量单位:") + k.Unit);
    if (!k.CurName.isEmpty()) p.head.insert(QStringLiteral("WB"), QStringLiteral("币种:") + k.CurName);
    p.head.insert(QStringLiteral("BB"), sys_->AccInfo().CurName);
    return p;
}

} // namespace gl::books::cashier

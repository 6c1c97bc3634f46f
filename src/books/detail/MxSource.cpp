/*
 * Feeds the book frame with detail-ledger pages, one for each account of the query. A page comes
 * either from the monthly ledger, read whole and delivered at once, or from a detail-ledger run
 * delivered in batches. Both ways fill the print head first and report a refusal as the head item
 * "Refused", so a refused page still shows its account. The chart context is loaded with the first
 * page and shared by later ones until pages is called again.
 */
#include "books/detail/MxSource.h"

#include "books/frame/MxzLayout.h"
#include "books/detail/MxMonthly.h"
#include "platform/session/SysObject.h"

#include <QElapsedTimer>

namespace gl::books::detail {

// Unit and currency items are left out, not inserted blank, when the account has none.
QMap<QString, QString> mxPrintHead(const MxHead& h, SysObject& sys)
{
    QMap<QString, QString> m;
    m.insert(QStringLiteral("Header"), h.title);
    QString km = QStringLiteral("科目：") + sys.KmName(h.code) + QStringLiteral("(") + h.code + QStringLiteral(")");
    m.insert(QStringLiteral("Km"), km);
    m.insert(QStringLiteral("Month"), h.months);
    m.insert(QStringLiteral("BB"), QStringLiteral("本币名称：") + sys.AccInfo().CurName);
    if (!h.unit.isEmpty()) m.insert(QStringLiteral("SL"), QStringLiteral("数量单位：") + h.unit);
    if (!h.currency.isEmpty()) m.insert(QStringLiteral("WB"), QStringLiteral("币种：") + h.currency);
    return m;
}

namespace {
// The hint beside the stop button is emptied when a page has been read.
struct HintOff {
    // A reference, so the callback must outlive this object. The destructor clears the hint on
    // each way out, exceptions included.
    const std::function<void(const QString&)>& hint;
    ~HintOff()
    {
        if (hint) hint(QString());
    }
};
} // namespace

MxSource::MxSource(std::shared_ptr<SysObject> sys) : sys_(std::move(sys)) {}

// Works without a session too: the login year is then 0 and the default widths stay.
BookLayout MxSource::layout(PageStyle style) const
{
    MxzLayoutArgs a;
    a.pageStyle = pageStyleText(style);
    a.loginYear = sys_ ? sys_->LoginInfo().Year : 0;
    a.byAccount = query_.byAccount;
    a.accountIsEnd = currentIsEnd_;
    a.counterExpanded = query_.expand;
    a.monthly = query_.monthly;
    a.fixedCols = fixedCols_;
    if (sys_) a.widths = BookColWidths::fromSession(*sys_);
    return SetMxzHeader(a);
}

QVector<BookPageRef> MxSource::pages()
{
    ctx_.reset(); // a new query reads the chart again
    QVector<BookPageRef> out;
    // The key is the text before the first blank: "1001 现金" gives 1001, and the full item becomes
    // the caption.
    for (const QString& a : accounts_) out.push_back({a.section(QLatin1Char(' '), 0, 0), a});
    return out;
}

BookPage MxSource::page(const BookPageRef& ref, PageStyle style, BookStop& stop)
{
    BookPage p;
    p.ref = ref;
    if (!ctx_) ctx_ = MxLoadContext(*sys_);
    if (query_.monthly) {
        // The first-grade account's lower accounts month by month, shown when all are read.
        MxMonthlyQuery mq;
        mq.firstLevel = ref.key;
        mq.km1 = query_.monthKm1;
        mq.km2 = query_.monthKm2;
        mq.m1 = query_.m1;
        mq.m2 = query_.m2;
        mq.includeUnposted = query_.includeUnposted;
        mq.firstGrade = query_.monthFirstGrade;
        stop.say(QStringLiteral("正在准备相关数据，请稍候..."));
        MxHead h;
        h.code = ref.key;
        h.title = sys_->KmName(ref.key) + QStringLiteral("明细账");
        h.months = sys_->Periods().MonthText(query_.m1 - 1) + QStringLiteral("-") + sys_->Periods().MonthText(query_.m2 - 1);
        p.head = mxPrintHead(h, *sys_);
        HintOff hintOff{onHint};
        try {
            p.rows = MxMonthlyRows(*sys_, mq, [&stop] { return stop.stopped(); }, digest_, onHint);
        } catch (const MxMonthlyEmpty& e) {
            // The exception carries the bytes of a source literal, hence the conversion from
            // UTF-8.
            p.head.insert(QStringLiteral("Refused"), QString::fromUtf8(e.what()));
        }
        // Called even for a refused or stopped run, with no rows, so the receiver is told in any
        // case.
        if (onBatch) onBatch(p.rows);
        return p;
    }
    MxQuery q = query_;
    q.code = ref.key;
    q.styleIndex = int(style);
    stop.say(QStringLiteral("正在准备相关数据,请稍候..."));
    MxRun run(*sys_, q, ctx_, digest_);
    run.setProgress(MxRun::sparse(onHint));
    HintOff lineHintOff{onHint};
    p.head = mxPrintHead(run.head(), *sys_);
    // The head is filled before this test; a refused run is not read and onBatch is not called.
    if (!run.refused().isEmpty()) {
        p.head.insert(QStringLiteral("Refused"), run.refused());
        return p;
    }
    fillFromRun(run, p.rows, stop, {linesEachPage, 2000, onBatch});
    return p;
}

} // namespace gl::books::detail

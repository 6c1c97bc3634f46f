#include "books/dept/DeptArea.h"

#include "books/dept/BmCond.h"
#include "books/dept/frmBmSLMxzPrn.h"
#include "books/frame/BookDrill.h"
#include "books/frame/BookServices.h"

namespace gl::books::dept {

namespace {

// A drill request as the query of a department book: the request's account, months and
// unposted flag; the department, when the caller names one, in key "cdept_id".
BmQuery bmQueryOf(const DrillRequest& r)
{
    BmQuery q;
    q.code = r.account;
    q.dept = r.key.value(QStringLiteral("cdept_id")).toString();
    q.m1 = r.monthFrom > 0 ? r.monthFrom : 1;
    q.m2 = r.monthTo > 0 ? r.monthTo : 12;
    q.include = r.includeUnposted;
    q.pageStyle = r.pageStyle;
    return q;
}

} // namespace

void RegisterDeptArea(const LauncherSetter& setLauncher)
{
    static const BmKind kinds[] = {BmKind::KmZZ, BmKind::BmZZ, BmKind::SLZZ, BmKind::KmMXZ, BmKind::Mxz, BmKind::SLMxz};
    for (BmKind k : kinds) {
        registerDrillTarget(bmCaption(k), [k](const DrillRequest& r) {
            // A drill from another book asks the rights the book's own condition asks: the
            // account of a book by account, the department of a book by department.
            const BmQuery q = bmQueryOf(r);
            const bool byAccount = k != BmKind::BmZZ && k != BmKind::Mxz;
            const bool byDept = k != BmKind::KmZZ && k != BmKind::KmMXZ;
            if (auto sys = bookSession(); sys && BmRightsRefuse(*sys, byAccount ? q.code : QString(), byDept ? q.dept : QString())) return;
            showBmBook(k, q);
        });
        if (setLauncher) {
            const QString id = bmFunctionId(k);
            setLauncher(id, [k](const QString&) { ShowBmCond(k); });
            if (id.startsWith(QStringLiteral("GL"))) setLauncher(QStringLiteral("GF") + id.mid(2), [k](const QString&) { ShowBmCond(k); });
        }
    }
    if (!setLauncher) return;
    for (const char* id : {"GL110301", "GF110301"})
        setLauncher(QLatin1String(id), [](const QString& fid) {
            if (!bookTask(fid.isEmpty() ? QStringLiteral("GL110301") : fid, -1)) return;
            frmBmSLMxzPrn d(bookSession());
            d.exec();
        });
}

} // namespace gl::books::dept

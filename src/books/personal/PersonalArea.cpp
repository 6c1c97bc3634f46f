/*
 * Connects the personal books to the launcher and to drilling from other books, and checks that
 * there is data before opening some of them. A function is entered by claiming its task with
 * bookTask and -1; a path that opens nothing after that gives it back with 0. Failures of the data
 * checks are shown as messages rather than passed to the caller.
 */
#include "books/personal/PersonalArea.h"

#include "books/frame/BookDrill.h"
#include "books/frame/BookServices.h"
#include "books/personal/GrBooks.h"
#include "books/personal/GrDlmx.h"
#include "books/personal/GrEngine.h"
#include "books/personal/frmGrPrn.h"
#include "platform/db/DbConnection.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"

#include <QComboBox>

namespace gl::books::personal {

namespace {
void grAreaInfo(const QString& text) { ui::MsgBox(text, ui::vbInformation, QStringLiteral("提示信息")); }
} // namespace

void OpenGrwlBook(const QString& functionId)
{
    struct Texts {
        const char *id, *target, *caption, *noLines, *noAccount;
    };
    static const Texts texts[] = {
        {"GL1004", "个人往来两清", "个人往来清理", "无明细账，不能进行两清勾对！", "没有个人往来科目，不能进行个人往来两清功能！"},
        {"GL1005", "个人往来催款单", "个人往来催款单", "无明细账，不能进行该功能操作！", "没有个人往来科目，不能进行该功能操作！"},
        {"GL1006", "个人往来账龄分析", "个人往来账龄分析", "无明细账，不能进行个人往来账龄分析！", "没有个人往来科目，不能进行个人往来账龄分析！"},
    };
    // Stays null for an id outside the table, and the function then returns before any task is
    // claimed.
    const Texts* t = nullptr;
    for (const Texts& x : texts)
        if (functionId == QLatin1String(x.id)) t = &x;
    auto sys = bookSession();
    if (!t || !sys) return;
    // From here each path that does not hand the task to a book must reach the closing bookTask
    // call. The catch block therefore falls through to it instead of returning.
    if (!bookTask(functionId, -1)) return;
    try {
        if (!GrHasVoucherLines(*sys)) {
            grAreaInfo(QString::fromUtf8(t->noLines));
        } else if (GrAccounts(*sys).isEmpty()) {
            grAreaInfo(QString::fromUtf8(t->noAccount));
        } else if (hasDrillTarget(QString::fromUtf8(t->target))) {
            // The book takes the task over and ends it when it closes.
            DrillRequest r;
            drillTo(QString::fromUtf8(t->target), r);
            return;
        } else {
            grAreaInfo(QStringLiteral("[") + QString::fromUtf8(t->caption) + QStringLiteral("]功能在本版本中尚未提供。"));
        }
    } catch (const std::exception& e) {
        grAreaInfo(QString::fromUtf8(e.what()));
    }
    bookTask(functionId, 0);
}

void OpenGrPrint()
{
    auto sys = bookSession();
    if (!sys) return;
    try {
        // Checked before the task is claimed, so these early returns have nothing to release.
        if (!GrHasVoucherLines(*sys)) {
            grAreaInfo(QStringLiteral("目前尚无任何明细账数据！"));
            return;
        }
    } catch (const std::exception& e) {
        grAreaInfo(QString::fromUtf8(e.what()));
        return;
    }
    if (!bookTask(QStringLiteral("GL1003"), -1)) return;
    frmGrPrn dlg(sys);
    // A single entry in the account box does not count as an account to print, so at least two are
    // needed.
    if (dlg.cboKM->count() <= 1) {
        grAreaInfo(QStringLiteral("无个人往来末级科目，不能打印个人明细账！"));
        bookTask(QStringLiteral("GL1003"), 0);
        return;
    }
    dlg.exec();
}

void RegisterPersonalArea(const LauncherSetter& setLauncher)
{
    // The balance table opens the account's personal balance table.
    registerDrillTarget(GrAccountBalanceTarget(), [](const DrillRequest& r) {
        if (r.account.isEmpty()) return;
        // The account right that the table's own condition asks, before any window opens.
        if (auto sys = bookSession()) {
            QString prompt;
            if (!GrCheckRight(*sys, QStringLiteral("code"), r.account, prompt)) {
                grAreaInfo(prompt);
                return;
            }
        }
        GrState s;
        s.km = r.account;
        // A month of 0 or less means none was given, and GrState keeps its own default.
        if (r.monthFrom > 0) s.startMon = r.monthFrom;
        if (r.monthTo > 0) s.endMon = r.monthTo;
        s.isVouch = r.includeUnposted;
        ShowGrBook(false, grKm, s);
    });
    // Tested after the drill target is registered, so drilling works even when no launcher is
    // supplied.
    if (!setLauncher) return;
    for (int kind = 1; kind <= 4; ++kind) {
        // kind is captured by value because the launcher runs after the loop has ended.
        setLauncher(GrFunctionId(false, kind), [kind](const QString&) { OpenGrBook(false, kind); });
        setLauncher(GrFunctionId(true, kind), [kind](const QString&) { OpenGrBook(true, kind); });
    }
    setLauncher(QStringLiteral("GL100205"), [](const QString&) { OpenGrDlmx(); });
    setLauncher(QStringLiteral("GL1003"), [](const QString&) { OpenGrPrint(); });
    // The three ids share one handler, which uses the id it receives to pick the texts and target
    // in OpenGrwlBook.
    for (const char* id : {"GL1004", "GL1005", "GL1006"})
        setLauncher(QLatin1String(id), [](const QString& fid) { OpenGrwlBook(fid); });
}

} // namespace gl::books::personal

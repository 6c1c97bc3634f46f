/*
 * Runs one account auxiliary ledger from its conditions to its filled window. ShowBookCodeAcc
 * reuses an open window or starts a controller; iniClassBook then begins the task, iniQryCond
 * makes the dialog, and iniBookMain reads it, opens the window and queries. A drill calls
 * iniQryCond and iniBookMain itself with mode 2 and fills the dialog in between. The window holds
 * the controller by shared_ptr, while the controller watches window and dialog through QPointer.
 * bBusy marks a running query and, once cleared, tells it to drop its answer.
 */
#include "books/codeacc/clsBookCodeAcc.h"
#include "platform/ui/Captions.h"

#include "books/frame/BookPrintOut.h"
#include "books/frame/BookServices.h"
#include "books/codeacc/AccountBook.h"
#include "books/codeacc/frmBookCodeAcc.h"
#include "books/codeacc/frmBookCodeAccCond.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"

#include <QApplication>
#include <QLabel>
#include <QToolBar>

namespace gl::books::codeacc {

namespace {
}

// Returns a reference to one static function object, so assigning to it changes the exchange for
// every controller in the process.
clsBookCodeAcc::Exchange& clsBookCodeAcc::exchange()
{
    static Exchange e = [](const QString& query, CodeAccMode mode, SysObject& sys) {
        AccountBook book(sys);
        return mode == CodeAccMode::Detail ? book.GetAssMxz(query) : book.GetAssZz(query);
    };
    return e;
}

clsBookCodeAcc::clsBookCodeAcc(std::shared_ptr<SysObject> sys) : sys_(sys ? std::move(sys) : bookSession()) {}

// Ends the task only while no window has taken it over. The window's pointer is dropped before
// close, so its closeEvent finds no controller to ask or release.
clsBookCodeAcc::~clsBookCodeAcc()
{
    if (taskBegun_) bookTask(sFuncID, 0);
    if (fQryCond) fQryCond->deleteLater();
    if (window) {
        window->parent.reset();
        window->close();
    }
}

bool clsBookCodeAcc::iniClassBook(const QString& funcId, int mode)
{
    if (!bookTask(funcId, -1)) return false;
    taskBegun_ = true;
    iniQryCond(funcId, mode);
    iniBookMain(funcId, mode);
    return bCondOkExit;
}

void clsBookCodeAcc::iniQryCond(const QString& funcId, int mode)
{
    sFuncID = funcId;
    taskBegun_ = true; // the drill began it before creating this controller
    iFrmMode = funcId == QLatin1String("GL8902") || funcId == QLatin1String("GF8902") ? CodeAccMode::Summary : CodeAccMode::Detail;
    conAssCol = codeacc::conAssCol(iFrmMode);
    fQryCond = new frmBookCodeAccCond(sys_, iFrmMode);
    // The dialog must survive its closing: getCondiction reads it afterwards and rSearch opens it
    // again.
    fQryCond->setAttribute(Qt::WA_DeleteOnClose, false);
    if (mode == 1) fQryCond->exec();
}

void clsBookCodeAcc::iniBookMain(const QString& funcId, int mode)
{
    if (!fQryCond) return;
    if (mode == 1) {
        bCondOkExit = fQryCond->bOkExit;
        if (!bCondOkExit) return;
    } else {
        fQryCond->cmdOK_Click();
    }
    bCondOkExit = fQryCond->bOkExit;
    getCondiction();
    auto* w = new frmBookCodeAcc(shared_from_this(), iFrmMode);
    window = w;
    // From here the window holds the task and ends it when it closes.
    w->setTaskId(funcId);
    taskBegun_ = false;
    // Shown before the query so the busy panel can be seen; window is tested afterwards because
    // the query runs the event loop.
    showBookWindow(w);
    ShowCodeAcc(w);
    if (window) showBookWindow(w);
}

void clsBookCodeAcc::getCondiction()
{
    if (!fQryCond) return;
    cond = fQryCond->condition();
    bDept = cond.dept;
    bPerson = cond.person;
    bCust = cond.cus;
    bSup = cond.sup;
    bXmClass = cond.item;
    sAccOrder = cond.accOrder;
    // "客户部门" yields the keys cus and dept, so 2.
    iAssNum = int(kindKeys(sAccOrder).size());
}

void clsBookCodeAcc::ShowCodeAcc(frmBookCodeAcc* w)
{
    if (!w) return;
    w->lblCode->setText(codeLabel(cond.codeFrom, cond.codeTo));
    w->lblMonth->setText(monthLabel(cond.monthFromText, cond.monthToText));
    w->lblSubHead->setText(subHeadLabel(iFrmMode, sAccOrder));
    ShowXmlQryReturn(w);
}

void clsBookCodeAcc::ShowXmlQryReturn(frmBookCodeAcc* w)
{
    if (!w || !sys_) return;
    bBusy = true;
    w->iniGrid();
    w->showBusy(true, QStringLiteral("正在处理: ") + sAccOrder + QStringLiteral(" 的数据......"));
    QApplication::processEvents();
    QVector<BookRow> rows;
    try {
        const QString query = getQryXml(cond);
        // A query that could not be built is not sent.
        if (query.isEmpty()) throw std::runtime_error("查询条件无法生成查询文档");
        const QString answer = exchange()(query, iFrmMode, *sys_);
        // The exchange blocks, so a stop clicked meanwhile is handled here: it clears bBusy, the
        // answer is dropped and the grid stays as empty as iniGrid left it.
        QApplication::processEvents();
        if (bBusy) {
            const AssAnswer a = readAnswer(answer);
            if (!a.wellFormed) {
                ui::MsgBox(QStringLiteral("返回的xml文件不是合法的xml文件"), ui::vbInformation, kMsgTitle);
            } else {
                rows = answerRows(iFrmMode, a, sAccOrder);
            }
        }
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("0 ") + QString::fromUtf8(e.what()), ui::vbCritical, kMsgTitle);
    }
    if (w && bBusy) w->setRows(rows);
    if (w) w->showBusy(false);
    bBusy = false;
}

long clsBookCodeAcc::Prints(int action, frmBookCodeAcc* w, const QString& file)
{
    if (!w) return 0;
    switch (action) {
    case 1: return w->printPage(BookPrinter);
    case 2: return w->printPage(BookPreview);
    case 3: return w->outputTo(file);
    case 4: return w->printToPdf(file);
    default: return 0;
    }
}

void ShowBookCodeAcc(const QString& funcId)
{
    if (frmBookCodeAcc* w = frmBookCodeAcc::openWindow(funcId)) {
        w->bringToFront();
        return;
    }
    // This local pointer is the first owner; iniBookMain gives the window a second, which keeps
    // the controller alive after the return.
    auto c = std::make_shared<clsBookCodeAcc>(bookSession());
    c->iniClassBook(funcId, 1);
    // Without an accepted dialog the controller ends here (and with it its task).
}

} // namespace gl::books::codeacc

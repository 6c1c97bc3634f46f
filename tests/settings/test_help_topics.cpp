// F1 pressed in a window opens the help at the window's topic: the help id the window carries,
// else its caption.
#include "SettingsFixture.h"

#include "books/aging/AgeWindows.h"
#include "books/cashier/RjzEngine.h"
#include "books/cashier/frmrjz.h"
#include "books/codeacc/clsBookCodeAcc.h"
#include "books/codeacc/frmBookCodeAcc.h"
#include "books/codeacc/frmBookCodeAccCond.h"
#include "books/compmc/frmSynCond.h"
#include "books/compmc/frmSynDef.h"
#include "books/compmc/frmSynDis.h"
#include "books/current/WlBookPrint.h"
#include "books/daily/RbbEngine.h"
#include "books/daily/frmrbb.h"
#include "books/dunning/DunWindows.h"
#include "books/frame/BookServices.h"
#include "books/multicol/frmDlzDY.h"
#include "books/multicol/frmdlzcx.h"
#include "periodend/frmJZGuide.h"
#include "periodend/transfer/def/frmHDSY.h"
#include "periodend/transfer/def/frmSYJZdy.h"
#include "periodend/transfer/gen/frmZZSC.h"
#include "platform/ui/WindowHelp.h"
#include "settings/frmZBXX.h"
#include "voucher/bat/frmVoucherBatTrans.h"

#include <QApplication>
#include <QTabWidget>
#include <QTest>

using namespace gl;
using namespace gl::test;

namespace {

// The topics the help was asked for, by a window's own F1 or by a book's 帮助.
struct HelpAsked {
    // Both hooks append here, so a key press answered through the two of them, or twice through
    // one, leaves two entries rather than one.
    QStringList topics;
    // The two hooks capture this object's address, so it must stay where it is for as long as they
    // are installed.
    HelpAsked()
    {
        ui::setHelpViewer([this](QWidget*, const QString& topic) { topics << topic; });
        books::bookServices().help = [this](const QString& topic) { topics << topic; };
    }
    // Puts back empty hooks, not the ones found at construction. Use one instance at a time: the
    // end of an inner one would also unhook the outer one.
    ~HelpAsked()
    {
        ui::setHelpViewer({});
        books::bookServices().help = {};
    }
};

} // namespace

// Each row builds its window afresh, shows it, sends one F1 and compares the recorded topics with
// the row's own.
TEST(HelpTopics, F1OpensEachWindowsHelpAtItsTopic)
{
    // Declared before the recorder and therefore destroyed after it: the hooks are gone before the
    // session ends.
    SettingsSession s;
    HelpAsked asked;
    // The row lambdas capture this local by reference. Some windows take the shared pointer,
    // others only the object behind it, so it has to outlive the loop.
    std::shared_ptr<SysObject> sys = s.sys;
    using Make = std::function<QWidget*()>;
    // Builds a factory for the options window opened at a given page. The page is captured by
    // value because the factory runs later, in the loop, when this call's parameter no longer
    // exists. options(2), for example, selects tab index 2 and expects 90200425.
    auto options = [](int page) {
        return Make([page] {
            auto* w = new settings::frmZBXX;
            // Finds the tab widget by its object name, which must stay SSTab1. The page is current
            // before the window is shown, so F1 already meets the right one.
            w->findChild<QTabWidget*>(QStringLiteral("SSTab1"))->setCurrentIndex(page);
            return w;
        });
    };
    // The first column only labels failures. It is needed because topics repeat: 34011005 is
    // expected from two different windows.
    const struct {
        const char* window;
        Make make;
        const char* topic;
    } rows[] = {
        // Windows whose caption is their topic.
        {"结账", [&] { return new periodend::frmJZGuide(*sys); }, "结账"},
        {"期间损益结转设置", [&] { return new transfer::frmSYJZdy(*sys); }, "期间损益结转设置"},
        {"转账生成", [&] { return new transfer::frmZZSC(*sys, gLoginObj.get()); }, "转账生成"},
        {"汇兑损益结转设置", [&] { return new transfer::frmHDSY(*sys); }, "汇兑损益结转设置"},
        // Windows with a help id.
        {"日报表", [&] { return new books::daily::frmrbb(sys, books::daily::rbbDaily); }, "90200122"},
        {"资金日报表", [&] { return new books::daily::frmrbb(sys, books::daily::rbbFunds); }, "90200217"},
        {"日记账", [&] { return new books::cashier::frmrjz(sys, books::cashier::rjzAny); }, "90200123"},
        {"现金日记账", [&] { return new books::cashier::frmrjz(sys, books::cashier::rjzCash); }, "90200183"},
        {"银行日记账", [&] { return new books::cashier::frmrjz(sys, books::cashier::rjzBank); }, "90200203"},
        {"选项 凭证", options(0), "90200423"},
        {"选项 账簿", options(1), "90200424"},
        {"选项 会计日历", options(2), "90200425"},
        {"选项 其他", options(3), "90200426"},
        {"科目辅助明细账查询条件", [&] { return new books::codeacc::frmBookCodeAccCond(sys, books::codeacc::CodeAccMode::Detail); }, "90200125"},
        {"科目辅助汇总账查询条件", [&] { return new books::codeacc::frmBookCodeAccCond(sys, books::codeacc::CodeAccMode::Summary); }, "90200021"},
        {"科目辅助明细账",
         [&] { return new books::codeacc::frmBookCodeAcc(std::make_shared<books::codeacc::clsBookCodeAcc>(sys), books::codeacc::CodeAccMode::Detail); },
         "90200125"},
        {"科目辅助汇总账",
         [&] { return new books::codeacc::frmBookCodeAcc(std::make_shared<books::codeacc::clsBookCodeAcc>(sys), books::codeacc::CodeAccMode::Summary); },
         "90200021"},
        {"客户往来账龄条件", [&] { return new books::aging::frmYEZLFX1(sys, false); }, "34011005"},
        {"供应商往来账龄条件", [&] { return new books::aging::frmYEZLFX1(sys, true); }, "35011005"},
        {"应收往来账龄分析", [&] { return new books::aging::FrmYEZLFX2(sys, false); }, "90200102"},
        {"应付往来账龄分析", [&] { return new books::aging::FrmYEZLFX2(sys, true); }, "90200058"},
        {"客户往来催款单条件", [&] { return new books::dunning::frmYECKD(sys, 0); }, "34011005"},
        {"供应商往来对账单条件", [&] { return new books::dunning::frmYECKD(sys, 1); }, "35011005"},
        {"客户往来催款单", [&] { return new books::dunning::FrmYECKD2(sys, 0, QString()); }, "90200100"},
        {"供应商往来对账单", [&] { return new books::dunning::FrmYECKD2(sys, 1, QString()); }, "90200054"},
        {"客户往来明细账簿打印", [&] { return new books::current::FrmZBPrint(sys, books::current::WlSide::Customer, true); }, "90200421"},
        {"供应商往来明细账簿打印", [&] { return new books::current::FrmZBPrint(sys, books::current::WlSide::Supplier, true); }, "90200057"},
        {"客户往来多栏账簿打印", [&] { return new books::current::FrmZBPrint(sys, books::current::WlSide::Customer, false); }, "90200420"},
        {"供应商往来多栏账簿打印", [&] { return new books::current::FrmZBPrint(sys, books::current::WlSide::Supplier, false); }, "90200055"},
        {"多栏账定义", [&] { return new books::multicol::frmDlzDY(sys, QString()); }, "90200027"},
        {"多栏账查询条件", [&] { return new books::multicol::frmdlzcxcond(sys); }, "90200027"},
        {"综合多栏明细账定义", [&] { return new books::compmc::frmSynDef(sys, QString()); }, "90200220"},
        {"综合多栏账查询条件", [&] { return new books::compmc::frmSynCond(sys); }, "90200220"},
        {"凭证批量传输", [] { return new pz::frmVoucherBatTrans; }, "28100006"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.window);
        std::unique_ptr<QWidget> w(r.make());
        // The unique_ptr owns the window. If closing also deleted it, it would be freed twice.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->show();
        QCoreApplication::processEvents();
        // Cleared after the window is up, so that only the F1 below counts and the previous row's
        // topic is dropped.
        asked.topics.clear();
        // Sent to the child holding the focus, as a real key press would be, or to the window
        // itself if no child has it.
        QTest::keyClick(w->focusWidget() ? w->focusWidget() : w.get(), Qt::Key_F1);
        // Comparing the whole list fails on no request, a wrong topic or a second request. A
        // failure does not stop the remaining rows.
        EXPECT_EQ(asked.topics, QStringList{QString::fromUtf8(r.topic)});
        w->hide();
    }
}

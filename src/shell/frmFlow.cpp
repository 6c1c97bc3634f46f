#include "frmFlow.h"

#include "Functions.h"
#include "common/core/Globals.h"
#include "common/core/TaskCheck.h"
#include "SuperLink.h"
#include "frmMain.h"
#include "platform/login/LoginObject.h"
#include "platform/ui/FlowChart.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/WaitWindow.h"
#include "platform/ui/WorkArea.h"

#include <QApplication>
#include <QCursor>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QShortcut>
#include <QSplitter>
#include <QTimer>
#include <algorithm>
#include <QVBoxLayout>

namespace gl {

frmFlow::frmFlow(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmFlow"));
    setWindowTitle(QStringLiteral("流程窗口"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    imgTitle = new QLabel(this);
    imgTitle->setObjectName(QStringLiteral("imgTitle"));
    imgTitle->setFixedHeight(64);
    imgTitle->setText(QStringLiteral("  Tarn-") + gstrTitle);
    imgTitle->setStyleSheet(QStringLiteral(
        "QLabel{color:white;font-size:22px;font-weight:bold;"
        "background:qlineargradient(x1:0,y1:0,x2:1,y2:0,stop:0 #1d4f91,stop:1 #6f9bd6);}"));
    lay->addWidget(imgTitle);
    // The command panel beside the chart; the splitter lets the user widen it.
    splPanel = new QSplitter(Qt::Horizontal, this);
    splPanel->setObjectName(QStringLiteral("splPanel"));
    splPanel->setChildrenCollapsible(false);
    panelSlot = new QWidget(splPanel);
    panelSlot->setObjectName(QStringLiteral("panelSlot"));
    auto* slotLay = new QVBoxLayout(panelSlot);
    slotLay->setContentsMargins(0, 0, 0, 0);
    panelSlot->setMinimumWidth(120);
    panelSlot->hide();
    // The chart scrolls when the window is smaller than its boxes.
    auto* chartScroll = new QScrollArea(splPanel);
    chartScroll->setObjectName(QStringLiteral("chartScroll"));
    chartScroll->setWidgetResizable(true);
    chartScroll->setFrameShape(QFrame::NoFrame);
    oFlowChart = new ui::CFlowChart(chartScroll);
    chartScroll->setWidget(oFlowChart);
    splPanel->addWidget(panelSlot);
    splPanel->addWidget(chartScroll);
    splPanel->setStretchFactor(0, 0);
    splPanel->setStretchFactor(1, 1);
    lay->addWidget(splPanel, 1);
    ReturnValue = new QLabel(this);
    ReturnValue->setObjectName(QStringLiteral("ReturnValue"));
    ReturnValue->hide();

    connect(oFlowChart, &ui::CFlowChart::OnCommand, this, &frmFlow::ChartCommand);
    auto* clearLocks = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F6), this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(clearLocks, &QShortcut::activated, this, [] {
        if (gMainForm) gMainForm->ClearStaleLocks();
    });
}

void frmFlow::keyPressEvent(QKeyEvent* e)
{
    // While the desktop is active the main window's 显示命令窗口 is disabled; F12 here still
    // pins or frees the panel.
    if (e->key() == Qt::Key_F12 && e->modifiers() == Qt::NoModifier && gMainForm) {
        gMainForm->TogglePanelPinned();
        return;
    }
    QWidget::keyPressEvent(e);
}

void frmFlow::LoadChart(const QString& cSubId, const QString& cUserId, const QString& cSysConnString)
{
    subId_ = cSubId;
    userId_ = cUserId;
    connName_ = cSysConnString;
    if (gLoginObj) oFlowChart->SetAccId(gLoginObj->AccId());
    oFlowChart->LoadFlow(connName_, userId_, subId_);
    oFlowChart->SetMenuTree(gMenuTree);
    update();
}

void frmFlow::SaveChart(const QString& cSubId, const QString& cUserId, const QString& cSysConnString)
{
    if (gLoginObj) oFlowChart->SetAccId(gLoginObj->AccId());
    oFlowChart->SaveFlow(cSysConnString, cUserId, cSubId);
}

void frmFlow::setPanelWidth(int width)
{
    const int total = std::max(splPanel->width(), width + 200);
    splPanel->setSizes({width, total - width});
}

int frmFlow::GetTitleHeight() const
{
    return imgTitle->y() + imgTitle->height();
}

void frmFlow::ChartCommand(const QString& cMenuId, const QString& cMenuName, const QString& cAuthId, const QString& cCmdLine)
{
    if (cMenuId == QLatin1String("SaveMe")) SaveChart(subId_, userId_, connName_);
    else if (cMenuId == QLatin1String("CancelMe")) oFlowChart->LoadFlow(connName_, userId_, subId_);
    else if (gMainForm) gMainForm->CallExec(cMenuId);
}

namespace {
// Watches a command for its start: the first window or dialog it shows, or a work window of
// its that it brings forward. A box that only tells something (one button) and the wait window
// are no start. Tells reply at the start; a box that tells before anything started is why the
// function stops, so the refusal is told before the box waits for the operator, unless the
// box is a notice before the function's window (which then answers when it shows).
class FirstWindowShown : public QObject {
public:
    explicit FirstWindowShown(const std::function<void(bool)>& reply) : reply_(reply)
    {
        qApp->installEventFilter(this);
        // A function whose window is open already brings it forward: it has started too, even
        // when that window was in front.
        previousHook_ = ui::setWorkWindowShownHook([this](QWidget*) { started(); });
        if (gMainForm && gMainForm->MDIClient) {
            QWidget* flowFrame = gMainForm->flow ? gMainForm->flow->parentWidget() : nullptr;
            connect(gMainForm->MDIClient, &QMdiArea::subWindowActivated, this, [this, flowFrame](QMdiSubWindow* sub) {
                if (sub && sub != flowFrame) started();
            });
        }
    }
    ~FirstWindowShown() override
    {
        ui::setWorkWindowShownHook(std::move(previousHook_));
        if (qApp) qApp->removeEventFilter(this);
    }
    bool hasStarted() const { return started_; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // A window that comes back with the main window (restored from minimized) shows again
        // spontaneously; a command's own window is shown by the command.
        if (!done_ && e->type() == QEvent::Show && !e->spontaneous() && o->isWidgetType()) {
            auto* w = static_cast<QWidget*>(o);
            const Qt::WindowType t = w->windowType();
            const auto* box = qobject_cast<QMessageBox*>(w);
            const bool tellsOnly = (box && box->buttons().size() <= 1) || qobject_cast<ui::frmMessage*>(w);
            // The main window and the flow window come back with a command; they are not its own.
            const bool shell = w == gMainForm || (gMainForm && gMainForm->flow && w == gMainForm->flow->parentWidget());
            if (tellsOnly) {
                // A notice before the function's window waits for that window.
                if (box && !box->property(ui::kNoticeBeforeWindow).toBool()) stopped();
            } else if (!shell && ((w->isWindow() && t != Qt::ToolTip && t != Qt::Popup) || w->inherits("QMdiSubWindow"))) {
                started();
            }
        }
        return false;
    }

private:
    void started() { answer(true); }
    void stopped() { answer(false); }
    void answer(bool ok)
    {
        if (done_) return;
        done_ = true;
        started_ = ok;
        if (reply_) reply_(ok);
    }
    std::function<void(bool)> reply_;
    std::function<void(QWidget*)> previousHook_;
    bool done_ = false;
    bool started_ = false;
};
} // namespace

namespace {
// A command text of the link: "menu id<TAB>name<TAB>right id,command line".
struct LinkCommand {
    QString menuId, name, authId, cmdLine;
    bool own = false;                        // the flow's own commands
    const shell::FunctionRow* row = nullptr; // a function of the program
};

LinkCommand parseLinkCommand(const QString& command)
{
    static const QStringList own{QStringLiteral("QueryState"), QStringLiteral("SaveMe"), QStringLiteral("CancelMe")};
    const QStringList pieces = command.split(QLatin1Char(','));
    const QStringList head = pieces.value(0).split(QLatin1Char('\t'));
    LinkCommand c{head.value(0), head.value(1), head.value(2), pieces.value(1)};
    c.own = own.contains(c.menuId);
    if (!c.own) c.row = shell::findFunction(c.menuId, gstrSysID == QLatin1String("GF"));
    return c;
}
} // namespace

void frmFlow::LinkBusy(const QString& command)
{
    const LinkCommand c = parseLinkCommand(command);
    if (!c.menuId.trimmed().isEmpty()) ShowOtherFunctionRunning();
}

std::unique_ptr<SuperLink> NewFlowLink()
{
    auto link = std::make_unique<SuperLink>(SuperLink::Execute([](const QString& cmd, const SuperLink::Reply& reply) {
        return gMainForm && gMainForm->flow && gMainForm->flow->LinkExecute(cmd, reply);
    }));
    link->setBusyHandler([](const QString& cmd) {
        if (gMainForm && gMainForm->flow) gMainForm->flow->LinkBusy(cmd);
    });
    return link;
}

bool frmFlow::LinkExecute(const QString& command, const std::function<void(bool)>& reply)
{
    const auto refuse = [&reply] {
        if (reply) reply(false);
        return false;
    };
    const LinkCommand c = parseLinkCommand(command);
    // An empty line is no command.
    if (c.menuId.trimmed().isEmpty()) return refuse();
    // Refusals are answered before their box waits for someone to close it.
    if (QApplication::activeModalWidget() || (gMainForm && gMainForm->isBusy())) {
        refuse();
        ShowOtherFunctionRunning();
        return false;
    }
    // Only the flow's own commands and the functions of the program are taken; an id that is
    // none of them (a task id such as that of a book window, a mistyped id) is refused and told.
    if (!c.own && !c.row) {
        refuse();
        ui::MsgBox(QStringLiteral("本系统没有功能号为“") + c.menuId + QStringLiteral("”的功能，门户的命令未执行！"), ui::vbInformation,
                   QStringLiteral("提示信息"));
        return false;
    }
    // A function the operator has no right to is refused here, with the text a menu click shows.
    if (c.row) {
        QString id = FunctionRightId(*c.row);
        if (!FunctionRightHeld(id)) {
            refuse();
            TaskCheck(id, taskCheck);
            return false;
        }
    }
    if (!c.row) {
        // The flow's own commands show nothing.
        if (c.menuId != QLatin1String("QueryState")) {
            gbLinkOpened = -1;
            ChartCommand(c.menuId, c.name, c.authId, c.cmdLine);
        }
        if (reply) reply(true);
        return true;
    }
    // A function has started when it shows its window or first dialog; one that returns
    // without (it refused with a message, or found nothing to do) answers as a refusal.
    gbLinkOpened = -1;
    FirstWindowShown shown(reply);
    ChartCommand(c.menuId, c.name, c.authId, c.cmdLine);
    if (!shown.hasStarted()) return refuse();
    return true;
}

frmFloat::frmFloat(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmFloat"));
    setAutoFillBackground(true);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    m_oTimer = new QTimer(this);
    m_oTimer->setInterval(100);
    connect(m_oTimer, &QTimer::timeout, this, &frmFloat::slide);
    m_oTimer->start();
    hide();
}

bool frmFloat::IsMouseOverFloat() const
{
    if (!parentWidget()) return false;
    const QPoint p = parentWidget()->mapFromGlobal(QCursor::pos());
    return p.x() <= x() + width() + 3 && p.y() >= y() && p.y() <= y() + height();
}

void frmFloat::slide()
{
    if (isHidden()) return;
    const int left = IsMouseOverFloat() ? 0 : 1 - m_nMaxWidth;
    if (x() != left) move(left, y());
}

} // namespace gl

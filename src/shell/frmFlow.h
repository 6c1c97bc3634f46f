#pragma once
// The flow window that fills the main window's client area, and the narrow floating window
// at the left edge that holds the command panel while the main window is maximised.
#include <QWidget>

#include <functional>
#include <memory>

class QKeyEvent;
class QLabel;
class QSplitter;
class QTimer;

namespace gl {

namespace ui { class CFlowChart; }
class SuperLink;

class frmFlow : public QWidget {
    Q_OBJECT
public:
    explicit frmFlow(QWidget* parent = nullptr);

    void LoadChart(const QString& cSubId, const QString& cUserId, const QString& cSysConnString);
    void SaveChart(const QString& cSubId, const QString& cUserId, const QString& cSysConnString);
    int GetTitleHeight() const;
    // Command text of the portal link: "menu id<TAB>name<TAB>right id,command line".
    // False when the command was refused (a modal window is open, no right) or the function
    // returned without showing its window or first dialog. reply, when given, gets the answer
    // early: a refusal before its message box is shown, a started function as soon as it shows
    // a window or dialog (a modal one keeps this call running).
    bool LinkExecute(const QString& command, const std::function<void(bool)>& reply = {});
    // A command that came while another command of the link still runs (its answer is out):
    // the operator is told, as for a command from the chart, unless it is no command at all.
    void LinkBusy(const QString& command);
    // Chart command: "SaveMe", "CancelMe" or a FunctionId for the main window.
    void ChartCommand(const QString& cMenuId, const QString& cMenuName, const QString& cAuthId, const QString& cCmdLine);

    QLabel* imgTitle = nullptr;
    QLabel* ReturnValue = nullptr;
    QWidget* panelSlot = nullptr;     // the command panel sits here while the window is active
    QSplitter* splPanel = nullptr;    // panel | chart
    void setPanelWidth(int width);
    ui::CFlowChart* oFlowChart = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    QString subId_, userId_, connName_;
};

// The portal's command link served by the flow window of the main window.
std::unique_ptr<SuperLink> NewFlowLink();

class frmFloat : public QWidget {
    Q_OBJECT
public:
    explicit frmFloat(QWidget* parent);
    int m_nMaxWidth = 0;
    QTimer* m_oTimer = nullptr;
    bool IsMouseOverFloat() const;
    void slide();
};

} // namespace gl

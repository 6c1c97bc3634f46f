#pragma once
// Progress of the customer and supplier balance rebuild, with a stop button that takes
// effect between two pairs of account and partner.
#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace gl::common {

class frmUpgradeProgress : public QDialog {
    Q_OBJECT
public:
    explicit frmUpgradeProgress(QWidget* parent = nullptr);
    QLabel* lblMsg = nullptr;
    QProgressBar* prgBar = nullptr;
    QPushButton* cmdStop = nullptr; // 停止
    bool stopRequested() const { return stop_; }
    // The rebuild's step callback: shows the count, lets events run, false once stopped.
    bool step(int done, int total);

Q_SIGNALS:
    // Before the events run at a step (tests press the stop button here).
    void stepping(int done, int total);

protected:
    void reject() override; // Esc and the close box ask to stop as the button does

private:
    bool stop_ = false;
};

} // namespace gl::common

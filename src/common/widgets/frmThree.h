#pragma once
// The three-button question: the caller names the question, the three answers and the title,
// and reads back which answer was pressed.
#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

namespace gl {

class frmThree : public QDialog {
    Q_OBJECT
public:
    explicit frmThree(QWidget* parent = nullptr);
    QLabel* lbl1 = nullptr;
    QLabel* Image1 = nullptr;
    QPushButton* cmd1 = nullptr;
    QPushButton* cmd2 = nullptr;
    QPushButton* cmd3 = nullptr;
    // 1, 2 or 3: the button pressed; 0 while none is (the close box or Esc leave it so).
    quint8 Choice = 0;
};

// Asks the question in frmThree shown modally; returns 1, 2 or 3 for the button pressed, 0
// when the window is closed otherwise.
int MsgThree(const QString& message, const QString& caption1, const QString& caption2, const QString& caption3,
             const QString& title, QWidget* parent = nullptr);

} // namespace gl

#pragma once
// Finding a sub-page (five lines) of a long voucher.
#include <QDialog>

class QLineEdit;
class QPushButton;
class QToolButton;

namespace gl::pz {

// Number of sub-pages of a bill with lines lines: lines / 5 rounded up.
int subPageCount(int lines);

// Cursor and first visible line after choosing sub-page k on a bill of lines bill lines, of
// which realLines are stored (the rest is the empty entry line), the cursor on curLine with
// topLine shown first.
struct SubPagePos {
    int curLine = 1;
    int topLine = 1;
};
SubPagePos subPagePosition(int lines, int realLines, int curLine, int topLine, int k);

class frmCZFD : public QDialog {
    Q_OBJECT
public:
    // lines: bill lines (for the up button's limit).
    explicit frmCZFD(int lines, QWidget* parent = nullptr);
    bool ok();        // 确定: false keeps the dialog open
    void up();        // spin buttons
    void down();
    int chosen() const { return chosen_; }

    QLineEdit* Text1;
    QWidget* UpDown1;
    QToolButton *UpDown1Up, *UpDown1Down;
    QPushButton *Command1, *Command2;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    int lines_;
    int chosen_ = 0;
};

} // namespace gl::pz

#pragma once
// The account auxiliary ledger window ("科目辅助明细账" / "科目辅助汇总账") on the book frame:
// the heading block, the grid its controller fills, the page styles, the drills into the
// other of the two books and into vouchers, print, preview and output.
#include "books/frame/BookWindow.h"
#include "books/codeacc/CodeAccQuery.h"

#include <memory>

class QLabel;
class QPushButton;
class QWidget;

namespace gl::books::codeacc {

class clsBookCodeAcc;
class CodeAccSource;

class frmBookCodeAcc : public BookWindow {
    Q_OBJECT
public:
    frmBookCodeAcc(std::shared_ptr<clsBookCodeAcc> parent, CodeAccMode mode, QWidget* w = nullptr);
    ~frmBookCodeAcc() override;

    std::shared_ptr<clsBookCodeAcc> parent;
    CodeAccMode iFrmMode;

    QWidget* Picture2 = nullptr;   // processing panel
    QPushButton* cmdStop = nullptr;
    QLabel* lblHint = nullptr;
    QLabel* lblSubHead = nullptr;
    QLabel* lblCode = nullptr;
    QLabel* lblMonth = nullptr;

    // Lays out the grid for the controller's kinds and the page style (kept widths).
    void iniGrid();
    // The rows of the last answer (empty: header rows only).
    void setRows(const QVector<BookRow>& rows);
    void showBusy(bool on, const QString& hint = QString());

    void rSearch();
    void rRestore();
    void linkCodeAcc();
    void linkVoucher();
    void rPrint() override;
    void rPreview() override;
    void rDataOut() override;
    // Output of the visible columns to a file (.xlsx or .csv), titled per column.
    long outputTo(const QString& path);
    QMap<QString, QString> printHead() const override;

    // Brings the window (and its MDI frame) to the front.
    void bringToFront();
    // The open window of a function, if any.
    static frmBookCodeAcc* openWindow(const QString& funcId);

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    std::shared_ptr<CodeAccSource> src_;
};

} // namespace gl::books::codeacc

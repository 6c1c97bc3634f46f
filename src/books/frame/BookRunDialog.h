#pragma once
// What the print dialogs of many accounts share: the hint, the progress bar and the buttons
// 设置, 预览, 打印, 停止处理, 取消; the running state (frames "Frame1", "Frame3", "Frame5" and the
// buttons disabled, the stop shown); the operator's account rights; the hand-over of one book
// to the run's output; closing refused while a run is on, the task ended on close.
#include "books/frame/BookPaging.h"
#include "books/frame/BookPrintDialog.h"

#include <QDialog>
#include <QSize>
#include <array>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTimer;
class QVBoxLayout;

namespace gl {
class DataAuth;
class SysObject;
struct KmPro;
namespace print {
class RTPrn;
}
} // namespace gl

namespace gl::books {

class BookRunDialog : public BookTaskDialog {
    Q_OBJECT
public:
    ~BookRunDialog() override;

    // The run: action BookPreview, BookPrinter or BookPdf (one file at pdfPath). Returns the
    // number of books sent.
    virtual int run(int action, const QString& pdfPath = QString()) = 0;
    // The books of the last run as they went out (page models).
    const QVector<PrintedBook>& lastBooks() const { return books_; }

    QPushButton *cmdSet, *cmdPreview, *cmdCommit, *cmdStop, *cmdExit;
    QLabel* lblHint;
    QProgressBar* prgRun;
    print::RTPrn* RTPrn1;
    bool bUserStop = false;

    // Page buffers, in the dialogs that add them. A book longer than txtOnePageNum rows
    // ("明细账一屏记录数", shown by a double click on the month caption Label9) fills several
    // page grids, at most ten, the tenth taking every further row; a run prints grid iCurGrid
    // of each book. Once a book fills more than one grid its page buttons Page1.. and "清除"
    // show, and the runs print its kept grids (the one chosen with a page button) until
    // "清除" empties them.
    QLabel* Label22 = nullptr;
    QLineEdit* txtOnePageNum = nullptr;
    std::array<QPushButton*, 10> Page{};
    QPushButton* cmdClsGrid = nullptr;
    QTimer* Timer1 = nullptr;
    int iCurGrid = 0;
    const QVector<QVector<BookRow>>& pageGrids() const { return grids_; }
    // The account whose book the page grids hold.
    const QString& pageGridsCode() const { return gridsCode_; }
    void cmdClsGrid_Click();

signals:
    // An account of the run is being built: its code, accounts done, accounts of the range.
    void accountStarted(const QString& code, int done, int total);

protected:
    // bookKey: print format key of the page set-up ("GLMxz"); taskId: ended on close.
    BookRunDialog(std::shared_ptr<SysObject> sys, QString bookKey, QString taskId, QWidget* parent);
    // Named controls of the dialog's frames.
    QRadioButton* newOption(const char* name, const QString& text);
    QCheckBox* newCheck(const char* name, const QString& text);
    QPushButton* newButton(const char* name, const QString& text);
    // Puts the hint, the progress and the button row under the dialog's frames.
    void addRunControls(QVBoxLayout* root);
    // The options of books without lines: ticking allNone ("无期初余额...") ticks and locks
    // haveQc ("有期初余额...") and ticks lastPage; clearing it unlocks haveQc. Ticking haveQc
    // ticks lastPage.
    void linkEmptyBookOptions(QCheckBox* allNone, QCheckBox* haveQc, QCheckBox* lastPage);
    static void info(const QString& text); // information box "提示信息"
    // The months of the year from the first month of the books; both on the login period.
    void fillMonths(QComboBox* start, QComboBox* end);
    // Head and tail of a book on the continuous form: t1 title, t2 account, t3 year, t4
    // currency, t5 unit, t6 range; unit, operator and date below.
    TdBookHead tdTexts(const QString& title, const KmPro& km, const QString& range) const;
    virtual QString pageStyleText() const = 0;
    virtual void setRunning(bool on);
    // The operator's account rights: null when every account may be read; refused set when
    // none may.
    std::unique_ptr<DataAuth> accountRights(bool& refused);
    // The same into auth; false, said, when no account may be read.
    // noneText: what an operator without any account right is told.
    bool readAccountRights(std::unique_ptr<DataAuth>& auth, const QString& noneText = QStringLiteral("该操作员无任何科目权限！"));
    // Hands the book the control holds to the output. plain: the job of a plain-paper book
    // (written and bound here, lines a page); null for a continuous form already set up.
    // 0 sent, 2 cancelled or failed for the whole run (the run ends: the run's PDF file broke,
    // or the templates cannot be read; the failure was shown); other codes are shown, the book
    // was not sent and the run goes on.
    long sendBook(BookRunOutput& out, const QString& code, int firstPageNo, const QString& docName,
                  const BookPrintJob* plain, int lines);
    // A book on the continuous form of layoutId: the body's cells under the layout's columns
    // (cellOf a row and a column code), the control set up with texts in the tables of
    // tableKey, then sent as sendBook does; 2 when the layout has no page row (said; the run ends).
    // rowHint, when given, names each row (and its number from 1) on lblHint as its cells go
    // to the form, drawn every few rows so that a long book is not slowed by the drawing.
    long sendTdBook(BookRunOutput& out, const QString& code, int firstPageNo, const QString& docName, long layoutId, bool amountStyle,
                    const QVector<BookRow>& body, const std::function<QString(const BookRow&, int code)>& cellOf,
                    const TdBookHead& texts, const QString& tableKey, int lines,
                    const std::function<QString(const BookRow&, int row)>& rowHint = {});

    // A run over a range of accounts, one book each.
    struct AccountTally {
        int printed = 0;
        bool mismatch = false;  // an account left out for its page style
        bool cancelled = false; // the run ended at a book
        bool failed = false;    // a book was not sent (its failure shown)
        bool refused = false;   // the run ended on a refusal already shown
    };
    // An account of the run begins: told to the listeners and the hint; false when stopped.
    bool startAccount(const QString& code, int done, int total);
    // Counts what a book's print gave: 0 sent, 1 nothing to print, 2 the run ends (false
    // returned), another code a failure already shown.
    bool countBook(long rc, AccountTally& t);
    // Ends the run: the progress full, the output finished (t.printed what it reports sent);
    // nothing sent, and not stopped, cancelled, failed or refused, is said.
    void endAccountRun(BookRunOutput& out, AccountTally& t, int total);

    // The page buffers: Label22 and txtOnePageNum in row of g, out of sight until monthCaption
    // is double-clicked (a double click on Label22 hides them again); the page buttons and
    // "清除" go above the run controls.
    void addPageGrids(QLabel* monthCaption, QGridLayout* g, int row);
    // The rows of a page grid from txtOnePageNum; outside 1..124999 "超出范围！" and false.
    bool readRowsPerGrid(int& perGrid);
    // A run begins: without kept grids the grids empty and iCurGrid is 0. Timer1 shows the
    // filled grids' buttons until the returned guard goes.
    struct PageGridRun {
        QTimer* timer;
        ~PageGridRun();
    };
    [[nodiscard]] PageGridRun beginPageGrids();
    // The page grids of an account's book: the grids kept for this account as they are;
    // otherwise the book read() gives cut into grids of perGrid rows (a stopped run keeps the
    // full ones only), kept unless the grids kept are another account's (then own holds them).
    const QVector<QVector<BookRow>>& accountGrids(const QString& code, int perGrid, const std::function<QVector<BookRow>()>& read,
                                                  QVector<QVector<BookRow>>& own);
    bool eventFilter(QObject* o, QEvent* e) override;

    // Ends the run's output (prints or previews its one document) and keeps its books as
    // lastBooks. Returns what the run reports sent: `sent`, or 0 when the output failed (the
    // failure is shown) or the printing was cancelled, nothing having gone out.
    int finishRun(BookRunOutput& out, int sent);

    std::shared_ptr<SysObject> sys_;
    QVector<PrintedBook> books_;

private:
    void pageClicked(int n);
    // The page buttons of the grids holding rows ("1" and "2" when the second does), the one
    // of iCurGrid in bold.
    void showPageButtons();
    QLabel* monthCaption_ = nullptr;
    QHBoxLayout* pageRow_ = nullptr;
    QVector<QVector<BookRow>> grids_;
    QString gridsCode_;
    QString bookKey_;
    QSize sizeBeforeRun_; // the dialog's size when its run began
};

} // namespace gl::books

#pragma once
// What the batch prints of three-column ledgers (department, project) share: the lines a page
// of a style, the style an account prints in, the carry rows and the pages printed of one
// ledger (by year when the set asks it), and the dialog's style frame, condition and run
// (progress, stop, one ledger at a time to the output, a preview showing the first).
#include "books/frame/BookPaging.h"
#include "books/frame/BookRunDialog.h"
#include "books/frame/BookStyle.h"

#include <QMap>
#include <functional>
#include <optional>

class QCheckBox;
class QGridLayout;
class QGroupBox;

namespace gl {
struct AccInfo;
}

namespace gl::books {
class clsDigestDisp;
}

namespace gl::books::deptproj {


// The style an account prints in. styleMode 1 the account's own, 2 the chosen one, 3 only
// accounts of the chosen style: nullopt and mismatch set for another.
std::optional<PageStyle> SlAccountStyle(SysObject& sys, const QString& code, int styleMode, PageStyle chosen, bool& mismatch);

// One ledger's printed pages: rows with the carry rows, its first page number, its lines.
struct SlPagedRows {
    QVector<BookRow> rows;
    int firstPage = 1;
    int lines = 30;
    int pages = 0; // 0 = nothing printed
};

// Pages the ledger rows: carry rows every `lines`, the partial last page on request; paged
// by year (periodCol the month cell), from the first page holding a row of months m1..m2.
SlPagedRows SlPageLedger(const QVector<BookRow>& rows, int lines, const CarryCols& carry, bool lastPage, bool byYear, int m1,
                         int m2, int periodCol);
// The page of a ledger without rows printed on request: its one line, a flat opening
// ("期初余额" under digestCol, "平" under each of flatCols).
SlPagedRows SlFlatOpening(int colCount, int digestCol, const QList<int>& flatCols, int lines);

class SlBatchPrintDialog : public BookRunDialog {
    Q_OBJECT
public:
    QComboBox* cboStyle = nullptr;
    QRadioButton *optStyle1 = nullptr, *optStyle2 = nullptr, *optStyle3 = nullptr;
    QComboBox *cboKM = nullptr, *cboMonthStart = nullptr, *cboMonthEnd = nullptr;
    QCheckBox *chkAllNone = nullptr, *chkHaveQc = nullptr, *chkLastPage = nullptr;

protected:
    using BookRunDialog::BookRunDialog;

    // The account box (its first line blank: every account).
    QComboBox* newAccountBox();
    // The month boxes, filled.
    void newMonthBoxes();
    // "Frame1" (选项) with the three checks, the last page ticked; paged by year, the empty
    // ledgers' checks are off.
    QGroupBox* newOptionsFrame();
    // The frames one below the other over the run controls.
    void layOutFrames(QGroupBox* range, QGroupBox* style, QGroupBox* options, int height);
    // The code of the chosen account; "" for every account.
    QString chosenAccount() const;
    QString pageStyleText() const override { return styleTextFor(chosenAccount()); }
    // The options of the checks: a check counts while enabled; the opening one also while
    // every ledger is asked for.
    void readOptions(bool& allNone, bool& haveQc, bool& lastPage) const;

    // "Frame5" with the three style options and the style box (the second option on).
    QGroupBox* newStyleFrame();
    // The style of the page set-up: the account's own under the first option, else the box's.
    QString styleTextFor(const QString& accountCode) const;
    // Months and style of the controls into the condition's fields; false with the message
    // when the months are reversed.
    bool readMonthsAndStyle(QComboBox* start, QComboBox* end, int& m1, int& m2, int& styleMode, PageStyle& style);

    // One run: collect builds the ledgers (returns their count), hint tells the ledger being
    // sent, send hands ledger i to the output (sendBook's codes).
    struct Batch {
        QString digestTitle;
        std::function<int(BookStop& stop, const clsDigestDisp& digest, bool& mismatch)> collect;
        std::function<QString(int i)> hint;
        std::function<long(int i, BookRunOutput& out)> send;
    };
    int runBatch(int action, const QString& pdfPath, const Batch& b);
    // The number of the first page of the book sent next: the batch's pages go on from book to
    // book; the first book of a run keeps its own (ownFirst: a book paged by year starts at the
    // page of its first month).
    int batchFirstPage(int ownFirst) const { return StartPageNum > 0 ? StartPageNum : ownFirst; }
    int StartPageNum = 0; // 0 until the run's first book went out
    // A ledger on plain paper.
    long sendPlainLedger(BookRunOutput& out, const QString& key, const BookLayout& layout, const QVector<BookRow>& rows,
                         const QMap<QString, QString>& head, const QString& tableKey, const QString& formatKey,
                         const QString& docName, int firstPage, int lines);
};

} // namespace gl::books::deptproj

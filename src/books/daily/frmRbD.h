#pragma once
// The daily slip (日报单) of the account of the report's selected line: yesterday's balance,
// today's debit and credit totals with their line counts and today's balance, in local
// currency and, for a foreign-currency account, in its currency. Print and preview.
#include <QDialog>

class QLabel;
class QPushButton;

namespace gl::books {
class BookGrid;
}

namespace gl::books::daily {

class frmrbb;

class frmRbD : public QDialog {
    Q_OBJECT
public:
    explicit frmRbD(frmrbb* parent);

    // 0 preview, 1 print, 2 PDF to path; the print code (0 done).
    long PrintRbd(int action, const QString& pdfPath = QString());

    QLabel *lblHeader, *lblkm, *lblDate;
    BookGrid* grid2;
    QPushButton *cmdSet, *cmdPrn, *cmdPreview, *cmdexit;

private:
    void fill();
    frmrbb* report_;
    bool foreign_ = false;
};

} // namespace gl::books::daily

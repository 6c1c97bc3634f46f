#pragma once
// 转账通知书: the lines of one voucher on notice accounts, completed by the operator and
// printed one notice per ticked line.
#include "TransNotice.h"

#include <QDialog>
#include <QHeaderView>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace gl::print {
class RTPrn;
class PrintTableData;
} // namespace gl::print

namespace gl::pz {

// Two caption rows: the lower one a cell per column, the upper one the same captions except
// where neighbouring columns share an upper caption ("金额" over 借方 and 贷方).
class NoticeHeader : public QHeaderView {
public:
    explicit NoticeHeader(QWidget* parent);
    QStringList upper; // upper caption of each column
    QSize sizeHint() const override;

protected:
    void paintSection(QPainter* p, const QRect& rect, int logical) const override;
};

// The width a header section needs to show caption whole.
int captionWidth(const QHeaderView* h, const QString& caption);

class frmReport : public QDialog {
    Q_OBJECT
public:
    explicit frmReport(QWidget* parent = nullptr);
    ~frmReport() override;

    // The voucher, set before load().
    QString csign;
    int iNoID = 0;
    QDate dBillDate;

    void load();        // captions and lines
    void InitHeader();
    void LoadData();
    // 1 preview, 2 print: the first ticked line previewed, every ticked line printed.
    void printCommand(int action);
    // One notice of grid row r; false when it failed (shown).
    bool PrintOne(int action, int row);
    // The notices of the grid rows as one print; false when it failed (shown) or was cancelled.
    bool printNotices(const QList<int>& rows);
    void toggleMark(int row);
    // Reference button of columns 1 and 3.
    void refer(int row, int col);

    // Where prints go instead of the printer: a PDF file (every notice of one print run).
    QString pdfFile;
    int printedCount = 0;

    QLabel *lblHead, *lblMonth, *Label3, *lblPZNum, *lblDW, *lblCWZG, *Label1, *lblSH, *Label2, *lblZD;
    QTableWidget* SuperGrid1;
    NoticeHeader* Header1; // two caption rows: "金额" over 借方 and 贷方
    QLineEdit *txtDWName, *txtCWZG;
    QPushButton *cmdSetUp, *cmdPrnSet, *cmdPrnPreview, *cmdPrn, *cmdCancel;
    print::RTPrn* RTPrn1;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    // F2 reaches the window before the grid would open the cell's editor with it.
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    NoticeLine lineOf(int row) const;
    // Writes the print tables of grid row r and sets the print control up for its notice.
    bool setUpNotice(int row);
    QStringList captions_;
    NoticeVoucher voucher_;
    bool setupOffered_ = false;
    std::unique_ptr<print::PrintTableData> prnGrid_;
};

} // namespace gl::pz

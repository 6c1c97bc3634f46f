#pragma once
// The account summary window ("科目汇总表"): per account class the accounts down to the chosen
// grade with their debit and credit amounts, foreign amounts and quantities, class subtotals,
// the grand total and foreign subtotals, under a line with the voucher counts. Commands: print
// (金额式 / 数量外币式), preview, output, query, find, standard widths, the name column
// switch, the auxiliary-item breakdown (专项) and the counter accounts (详细, F3).
#include "books/frame/BookWindow.h"
#include "books/kmhz/PzhzEngine.h"

#include <QPointer>

namespace gl::books::kmhz {

class frmPzhzCond;
class frmPzhzZx;
class frmPzhzDf;

// Columns of the summary grid.
enum PzhzCol { hzKey0 = 0, hzKey1, hzCode, hzName, hzEngName, hzCurrency, hzUnit, hzMd, hzMc, hzMdF, hzMcF, hzNdS, hzNcS, hzColCount };

// The grid: 13 columns, 5 fixed; the amount style hides currency, unit, foreign and quantity.
BookLayout pzhzLayout(PageStyle style, bool englishNames);
// Rows as the grid shows them (the amount style leaves the currency subtotals out).
QVector<BookRow> PzhzGridRows(const QVector<PzhzRow>& rows, PageStyle style, int qtyDecimals);
// " 共n张凭证,其中作废凭证n张,原始单据共n张", with the range in front when one was given.
QString PzhzCountLine(const PzhzCounts& n, bool byNumber, const QString& a, const QString& b);

class PzhzSource : public BookSource {
public:
    explicit PzhzSource(std::shared_ptr<SysObject> sys) : sys_(std::move(sys)) {}
    BookLayout layout(PageStyle style) const override;
    QVector<BookPageRef> pages() override;
    BookPage page(const BookPageRef& ref, PageStyle style, BookStop& stop) override;
    void setCondition(const PzhzCond& q) { q_ = q; has_ = true; }
    const PzhzCond& condition() const { return q_; }
    bool english = false;
    QMap<QString, QString> head;

private:
    std::shared_ptr<SysObject> sys_;
    PzhzCond q_;
    bool has_ = false;
};

class frmPzhzKm : public BookWindow {
    Q_OBJECT
public:
    explicit frmPzhzKm(std::shared_ptr<SysObject> sys, QWidget* parent = nullptr);
    ~frmPzhzKm() override;

    // Computes the summary of the conditions (counts, title, rows).
    void setCondition(const PzhzCond& q);
    const PzhzCond& condition() const { return src_->condition(); }
    void setRangeTexts(bool byNumber, const QString& no1, const QString& no2, const QString& d1, const QString& d2);
    // The range as the dialog's boxes held it: by voucher number, and the texts of the number
    // and date boxes (from, to, from date, to date).
    bool byNumber() const { return byNumber_; }
    const QStringList& rangeBoxTexts() const { return rangeBoxes_; }
    void setMonthText(const QString& t) { monthText_ = t; }
    void setSignText(const QString& t) { signText_ = t; }
    const PzhzCounts& counts() const { return counts_; }
    QString countLine() const;

    void rPrint() override;
    void rSetup() override;
    // 定位: asks for an account and makes its row current; asks again while no row shows it.
    void rFind() override;
    void rSearch();
    void rRestore();
    void rCode();
    void rView1();
    void rDetail1();
    // Print dialog (frmPrintHz): setup true for the page set-up.
    void printDialog(bool setup);
    // Prints the amount style (true) or the full grid; action as printPage, or to a PDF.
    long printStyle(bool amounts, int action, const QString& pdfPath = QString());

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void onPageShown() override;
    void closeEvent(QCloseEvent* e) override;
    // The summary's paper is dated by the login date.
    BookPrintJob pageJob() const override;

private:
    std::shared_ptr<SysObject> sys_;
    std::shared_ptr<PzhzSource> src_;
    PzhzCounts counts_;
    bool byNumber_ = true;
    QString range1_, range2_, monthText_, signText_;
    QStringList rangeBoxes_{QString(), QString(), QString(), QString()};
    QPointer<frmPzhzZx> zx_;
    QPointer<frmPzhzDf> df_;
};

frmPzhzKm* openPzhzWindow();

} // namespace gl::books::kmhz

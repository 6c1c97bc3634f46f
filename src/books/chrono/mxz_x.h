#pragma once
// The chronological ledger window "序时账": every voucher line of the query in date order in
// one virtual grid that shows the first screen while the rest is read, then the debit and
// credit totals. Commands: print set-up, print, preview, output, query (Ctrl+K), superior
// account column, Chinese/English account name (F8), restore widths, drill to the voucher
// (Enter, double click), help, exit.
#include "books/frame/BookWindow.h"
#include "books/chrono/XszEngine.h"
#include "platform/print/PrintData.h"

#include <QPointer>

namespace gl::books::chrono {

class XszSource;
class mxcond1;

class mxz_x : public BookWindow {
    Q_OBJECT
public:
    explicit mxz_x(std::shared_ptr<SysObject> sys, QWidget* parent = nullptr);
    ~mxz_x() override;

    // Runs the query; dateText is the caption "日期：…-…".
    void setQuery(const XszCond& c, const QString& dateText);
    void setCondDialog(mxcond1* d);
    mxcond1* condDialog() const { return cond_; }

    void rSearch();
    void rUpgrade();       // 上级科目 column on or off
    void rCode();          // Chinese or English account name
    void rRestore();
    void rDrillPZ();
    // The shown grid as the print lays it out: the texts up to the digest (columns 1 to 7) on
    // the left, direction, unit and currency name centred, every other column on the right.
    const print::PrintGridSource& printedGrid() const { return printed_; }

protected:
    // The ledger's own head (title, dates, currency) and tail (unit, print date, operator,
    // maker) in two work tables of the print database, dropped after the print; the
    // templates of "GLXs".
    BookPrintJob pageJob() const override;
    void keyPressEvent(QKeyEvent* e) override;
    void onPageShown() override;

private:
    // The grid's rows and widths with the print's column alignment.
    class PrintedGrid final : public print::PrintGridSource {
    public:
        const print::PrintGridSource* base = nullptr;
        int Rows() const override { return base->Rows(); }
        int Cols() const override { return base->Cols(); }
        int FixedRows() const override { return base->FixedRows(); }
        QString TextMatrix(int row, int col) const override { return base->TextMatrix(row, col); }
        int ColWidth(int col) const override { return base->ColWidth(col); }
        int RowHeight(int row) const override { return base->RowHeight(row); }
        int ColAlignment(int col) const override;
    };

    void enablePageCommands(bool on);

    std::shared_ptr<SysObject> sys_;
    std::shared_ptr<XszSource> src_;
    QPointer<mxcond1> cond_;
    PrintedGrid printed_;
};

// The open chronological ledger window, if any.
mxz_x* openXszWindow();

} // namespace gl::books::chrono

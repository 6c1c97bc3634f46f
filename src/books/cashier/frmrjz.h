#pragma once
// The journal window (日记账, 现金日记账, 银行日记账): one account at a time (account combo),
// its journal in the page style of the style combo. Commands: print set-up, print, preview,
// output, query again, digest options, lock the digest column, restore widths, drill to the
// voucher (Enter, double click) and to the general ledger, help, exit.
#include "books/frame/BookWindow.h"
#include "books/frame/DigestDisp.h"
#include "books/cashier/RjzEngine.h"
#include "books/cashier/RjzFilterRows.h"

#include <QPointer>

namespace gl::books::cashier {

class RjzSource;
class frmRjzCond;

class frmrjz : public BookWindow {
    Q_OBJECT
public:
    frmrjz(std::shared_ptr<SysObject> sys, int kind, QWidget* parent = nullptr);
    ~frmrjz() override;

    int kind() const { return kind_; }
    // Lists the accounts and shows the one of key (or the first).
    void setQuery(const QStringList& accounts, const RjzQuery& q, const QString& key = QString());
    RjzSource* rjzSource() const { return src_.get(); }
    const RjzQuery& conditions() const;
    void setCondDialog(frmRjzCond* d);
    QString cCode() const;

    void rDrillPZ();
    void rDrillZZ();
    void rLock();
    void rRestore();
    void rSearch();
    void rDigestOpt();
    void rFilt();
    // Hides the rows of the page that fail the conditions and writes the row "合计".
    void applyFilter(const RjzFilterCond& c);
    // Shows every row again (the row "合计" stays hidden).
    void undoFilter();

    clsDigestDisp oDigestDisp;

protected:
    void onPageShown() override;
    void keyPressEvent(QKeyEvent* e) override;
    BookPrintJob pageJob() const override;
    // The print names the account and the home currency as the formal print does.
    QMap<QString, QString> printHead() const override;

private:
    std::shared_ptr<SysObject> sys_;
    int kind_;
    std::shared_ptr<RjzSource> src_;
    QPointer<frmRjzCond> cond_;
    QPointer<QDialog> filter_;
    bool locked_ = false;
};

// The open journal window of a kind, if any.
frmrjz* openRjzWindow(int kind);

} // namespace gl::books::cashier

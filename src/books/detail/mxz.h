#pragma once
// The detail ledger window "明细账": one account of the query at a time (account combo), its
// lines with the running balance in the page style of the style combo. The rows of an
// account live in one virtual grid that shows the first screen while the rest is read.
// Commands: print set-up, print, preview, output, query (F3), digest options, lock digest
// columns, restore widths, drill to the voucher (Enter, double click) and to the general
// ledger, help, exit.
#include "books/frame/BookWindow.h"
#include "books/frame/DigestDisp.h"
#include "books/frame/LineFilterCond.h"
#include "books/detail/MxEngine.h"
#include "books/detail/mxzCond.h"

#include <QPointer>

class QCheckBox;

namespace gl::books::detail {

class MxSource;
class mxfind;

class mxz : public BookWindow {
    Q_OBJECT
public:
    explicit mxz(std::shared_ptr<SysObject> sys, QWidget* parent = nullptr);
    ~mxz() override;

    // Lists the accounts ("code name") of the query and shows the first (or the one of key).
    void setQuery(const QStringList& accounts, const MxQuery& conditions, const QString& key = QString());
    const MxQuery& conditions() const;
    void setCondDialog(mxzCond* d);
    mxzCond* condDialog() const { return cond_; }

    QString cCode() const;
    // Merged display: the account set's option and the check box "合并显示".
    bool mergedActive() const;

    void mxzgrid2_DblClick();          // drill to the voucher of the current row
    void mnuzz_Click();                // drill to the general ledger
    void mnuZhaiYao_Click();           // lock (or free) the columns up to the digest
    void rRestore();
    void rDigestOpt();
    void RequeryFromPageOne();
    void mnufilter_Click();            // the filter dialog over the page shown
    // Hides the rows of the page that fail the conditions and writes the total block.
    void applyFilter(const LineFilterCond& c);
    // Every row again, without the total block.
    void undoFilter();

    QCheckBox* chkUnit = nullptr;
    clsDigestDisp m_DigestDisp;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void onPageShown() override;
    QMap<QString, QString> printHead() const override;
    QList<int> keptWidthsFor(const BookLayout& layout, const QList<int>& kept) const override;

private:
    void chkUnit_Click();
    std::shared_ptr<SysObject> sys_;
    std::shared_ptr<MxSource> src_;
    QPointer<mxzCond> cond_;
    QPointer<mxfind> filter_;
    bool locked_ = false;
};

// The open detail ledger window, if any.
mxz* openMxzWindow();

} // namespace gl::books::detail

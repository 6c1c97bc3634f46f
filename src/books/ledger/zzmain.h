#pragma once
// The general ledger window "总账": one account of the query at a time (account combo),
// month by month, in the page style of the style combo. Commands: print set-up, print,
// preview, output, query (F3), restore widths, drill to the detail ledger, help, exit.
#include "books/frame/BookWindow.h"

#include <QPointer>

namespace gl::books::ledger {

class ZzSource;
class zzCond;

class zzmain : public BookWindow {
    Q_OBJECT
public:
    explicit zzmain(std::shared_ptr<SysObject> sys, QWidget* parent = nullptr);
    ~zzmain() override;

    // Lists the accounts ("code name") and shows the first; the flag adds unposted vouchers.
    void setQuery(const QStringList& accounts, bool includeUnposted);
    // The condition dialog the window was opened with (shown again by the query command).
    void setCondDialog(zzCond* d);
    zzCond* condDialog() const { return cond_; }

    QString SeparateCode() const;
    void DrillMxz();
    void rRestore();
    void mnuLookUpQuery_Click();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void onPageShown() override;

private:
    std::shared_ptr<SysObject> sys_;
    std::shared_ptr<ZzSource> zz_;
    QPointer<zzCond> cond_;
};

// The open general ledger window, if any.
zzmain* openZzWindow();

} // namespace gl::books::ledger

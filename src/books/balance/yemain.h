#pragma once
// The balance table window "发生额及余额表": the table of the last query in the page style of
// the style combo. Commands: print set-up, print, preview, output, query (Ctrl+K), find,
// filter, account name switch (F8), calendar (F7), calculator (F9), restore widths, drill (专项, double click, Enter),
// cumulative columns on or off (累计), help, exit.
#include "books/frame/BookWindow.h"

#include <QPointer>

namespace gl {
struct KmPro;
}

namespace gl::books::balance {

class YeSource;
class YeCond;
struct YeQuery;

class yemain : public BookWindow {
    Q_OBJECT
public:
    explicit yemain(std::shared_ptr<SysObject> sys, QWidget* parent = nullptr);
    ~yemain() override;

    // Runs a query and shows its table.
    void runQuery(const YeQuery& q);
    void setCondDialog(YeCond* d);
    YeCond* condDialog() const { return cond_; }
    // The month range and include switch of the table shown.
    int startPeriod() const;
    int endPeriod() const;
    bool includeUnposted() const;

    // The drill of an account: detail ledger, or the book of its auxiliary accounting.
    void CxZxMx(const QString& code, int startPeriod, int endPeriod, bool includeUnposted);
    void rView1();
    void rView2();
    void rSearch();
    void rFilt();
    void rFind() override;
    void rCode();
    void rRestore();
    // Output: the rows (hidden ones too) with the year, the month range, code, name and the
    // account's currency before the columns the page style shows. Returns the print code.
    long exportTable(const QString& path = QString());
    void rDataOut() override;
    // Filter by an account code ("" shows every row again).
    void applyFilter(const QString& code);
    // Selects the first visible row of the account; false when there is none.
    bool findCode(const QString& code);
    bool cumulativeShown() const;
    // Rows shown (not hidden by the style or the filter).
    int visibleRowCount() const;

protected:
    BookPrintJob pageJob() const override;
    void keyPressEvent(QKeyEvent* e) override;
    void onPageShown() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void applyRowVisibility();
    void updateView1();
    void showRowUnits();

    std::shared_ptr<SysObject> sys_;
    std::shared_ptr<YeSource> ye_;
    QPointer<YeCond> cond_;
    QString filter_;
    int lastTipRow_ = -1;
    bool englishNames_ = false;
};

// The open balance table window, if any.
yemain* openYeWindow();

// Drill targets of the auxiliary books (名称 of the books the balance table opens).
QString auxDrillTarget(const KmPro& k);

} // namespace gl::books::balance

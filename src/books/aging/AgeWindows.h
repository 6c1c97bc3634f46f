#pragma once
// The customer and supplier aging analysis: its condition dialog (frmYEZLFX1) and its book
// window (FrmYEZLFX2), one page per current account of the direction.
#include "AgeEngine.h"
#include "books/frame/BookWindow.h"
#include "books/frame/CondKit.h"

#include <QPointer>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace gl::books::aging {

// The engine as the frame sees it: pages are the accounts, a page is the run of its account.
class AgeSource : public BookSource {
public:
    AgeSource(std::shared_ptr<SysObject> sys, const AgeCond& cond, QStringList accounts);
    BookLayout layout(PageStyle style) const override;
    QVector<BookPageRef> pages() override;
    BookPage page(const BookPageRef& ref, PageStyle style, BookStop& stop) override;
    // 金额式 / 外币金额式 only show or hide the foreign columns; the next run follows the style.
    bool rowsFollowStyle() const override { return false; }

    AgeCond cond;       // account is set per page
    bool ratio = true;  // 比率: share columns shown
    QString objectCaption; // lblClass: "客户" / "供应商" or the kind's text
    QStringList labels; // the interval column groups ("账期内", then the list), from HeadRedraw
    int columns = 7;    // interval columns 0..N, from the last run
    QString refused;    // the account of the last page when the operator may not read it
    QString wanted;     // set: only the page of this account is run (the others stay empty)

private:
    std::shared_ptr<SysObject> sys_;
    QStringList accounts_;
};

class FrmYEZLFX2 : public BookWindow {
public:
    FrmYEZLFX2(std::shared_ptr<SysObject> sys, bool supplier, QWidget* parent = nullptr);

    // The conditions of the dialog: lays the grid out again (the interval list may have
    // changed) and shows the page of cond.account.
    void setCondition(const AgeCond& cond, const QString& objectText, const QString& currencyText);
    // Reads the interval list of the direction for the next layout of the grid.
    void HeadRedraw();
    AgeSource* ageSource() const { return static_cast<AgeSource*>(source()); }

    QComboBox* cboClass = nullptr;  // "全部" and the objects
    QLabel *lblClass = nullptr, *LblExch = nullptr, *LblPeriod = nullptr;

    // Toolbar commands: 查询, 详细 (toggle), 比率 (toggle).
    void rQuery();
    void rXX();
    void rBL();
    // Print, preview and output through the analysis' report row.
    void rPrint() override;
    void rPreview() override;
    void rDataOut() override;
    bool detailOn() const;
    bool ratioOn() const;

    // The condition dialog that 查询 shows again.
    QPointer<QDialog> TJform;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    // Stores the print margins of the analysis' report.
    void closeEvent(QCloseEvent* e) override;
    // An account the operator may not read is refused with its prompt.
    void onPageShown() override;

private:
    // The report row of the analysis' print and margins.
    static constexpr int kAgeReport = 7;
    void fillObjects();
    void objectChosen();
    // The print heading of the analysis as shown, then its report row's print.
    void prnSet(int action);
    bool supplier_;
    AgeCond base_;
};

class frmYEZLFX1 : public CondDialog {
public:
    frmYEZLFX1(std::shared_ptr<SysObject> sys, bool supplier, QWidget* parent = nullptr);

    QComboBox *cboKM = nullptr, *cboWB = nullptr, *cboClass = nullptr;
    QLineEdit *txtLastDate = nullptr, *txtRange1 = nullptr, *txtRange2 = nullptr;
    QCheckBox *chkRange = nullptr, *chkInclude = nullptr;
    QRadioButton *optBillDate = nullptr, *optOccurDate = nullptr, *OptRemWay = nullptr, *OptMdcWay = nullptr, *optLQ_NO = nullptr,
                 *optSYWL = nullptr;
    QTableWidget* grdQJ = nullptr;
    // cmdCal: the calendar of the cut-off date (also F2 in the date box).
    QPushButton *ComdZL = nullptr, *cmdOK = nullptr, *cmdCancal = nullptr, *cmdCal = nullptr;
    // cmdRange(0), cmdRange(1): the lookup of the object kind for txtRange1 / txtRange2 (also F2 in the box).
    QPushButton* cmdRange[2] = {nullptr, nullptr};

    bool supplier() const { return supplier_; }
    // 确定: checks the conditions; true when they pass (cond() is then what the window gets).
    bool checkConditions();
    AgeCond cond() const { return cond_; }
    AgeObject objectKind() const;
    // Reads the interval list into grdQJ.
    void showIntervals();
    // 账龄区间设置: the interval window of the direction, then the list again.
    void editIntervals();
    // 确定 with the window: creates or reuses it and fills it.
    FrmYEZLFX2* runOk();

    QList<CondItem> items() const override;
    void applyItems(const QList<CondItem>& items) override;

protected:
    // Shown or activated: the interval list as it is stored now (an editor may have saved it
    // meanwhile).
    bool event(QEvent* e) override;

private:
    void accountChosen();
    QString lookupObject(const QString& text) const;
    QString lookupObjectName(const QString& code) const;
    bool supplier_;
    AgeCond cond_;
    QPointer<FrmYEZLFX2> window_;
};

// 客户往来账龄分析 (0) / 供应商往来账龄分析 (1): the dialog, then the window.
void OpenDwZlfxCond(int cusOrSup);

// What the aging condition dialogs share. The first window a dialog fills takes the task over
// and closes the dialog with itself; fill runs under the wait cursor, then the dialog hides.
void handAgeWindow(QDialog* dlg, QWidget* window, bool fresh, const std::function<void()>& fill);
// Shows a condition dialog modally; cancelled before a window took the task over, it ends
// functionId.
void showAgeCondition(QDialog* dlg, const QString& functionId);
// Shows a condition dialog again, modally (查询 of its window; the interval settings left).
void showAgeDialog(QDialog* dlg);
// The read-only interval list of a condition dialog (grdQJ): 序号, 起止天数, 总天数 (empty on
// the open end).
QTableWidget* intervalGrid(QWidget* owner);
void showIntervalRows(QTableWidget* grid, const AgeIntervals& rows);

} // namespace gl::books::aging

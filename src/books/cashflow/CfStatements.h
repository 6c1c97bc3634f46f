#pragma once
// The cash-flow summary (现金流量统计表) and detail (现金流量明细表) statements: their condition
// dialogs, their engines on the book frame and their windows. The summary drills into the
// detail of an item, the detail into the voucher of a row.
#include "books/frame/CondKit.h"
#include "books/frame/BookWindow.h"
#include "books/frame/SavedConditions.h"
#include "books/cashflow/CashFlowEngine.h"

#include <QPointer>

class QRadioButton;

namespace gl::books::cashflow {

class XmCombos;

// One page holding the rows of a statement.
class CfSource : public BookSource {
public:
    CfSource(std::shared_ptr<SysObject> sys, bool summary) : sys_(std::move(sys)), summary_(summary) {}
    BookLayout layout(PageStyle style) const override;
    QVector<BookPageRef> pages() override;
    BookPage page(const BookPageRef& ref, PageStyle style, BookStop& stop) override;

    CfRange range;
    QString startCat, endCat; // summary
    QStringList items;        // detail; empty = every item
    QString dateCaption;      // "月份：一月-三月"
    QString itemCaption;      // summary: "项目分类：经营活动 - 筹资活动"
    int rowCount = 0;         // rows of the last fill

private:
    std::shared_ptr<SysObject> sys_;
    bool summary_;
};

class CfWindow : public BookWindow {
    Q_OBJECT
public:
    CfWindow(std::shared_ptr<SysObject> sys, bool summary, QWidget* parent = nullptr);
    CfSource* cf() const { return src_.get(); }
    // Fills the window; "没有相应的数据，请重新设置查询条件！" when nothing matches.
    void load();
    void rSearch();
    void rDrillMXZ(); // summary: detail of the item
    void rDrillPZ();  // detail: voucher of the row
    void rFind() override; // detail: the rows of a chosen item
    QPointer<QDialog> condDialog; // the dialog that filled it, kept for 查询

protected:
    void onPageShown() override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    std::shared_ptr<SysObject> sys_;
    std::shared_ptr<CfSource> src_;
    bool summary_;
};

// 现金流量表_统计表 / 现金流量表_明细表.
class CfCondDialog : public QDialog {
    Q_OBJECT
public:
    CfCondDialog(std::shared_ptr<SysObject> sys, bool summary, QWidget* parent = nullptr);
    QRadioButton *optMonth, *optDay;
    QComboBox *cboMonthStart, *cboMonthEnd;
    QLineEdit *txtDateFrom, *txtDateTo;
    QLineEdit *txtXMItem0 = nullptr, *txtXMItem1 = nullptr; // summary: category bounds
    XmCombos* XmCombos1 = nullptr;                            // detail: the item chooser
    QCheckBox* chkInclude;
    QPushButton *cmdCommit, *cmdExit;
    QPushButton *cmdDateFrom, *cmdDateTo;               // calendars
    QPushButton* cmdXMItem[2] = {nullptr, nullptr};     // summary: category lookups
    QTreeWidget* trvMyAcc;                              // saved conditions ("XJT" / "XJM")
    QPushButton* cmdButton[3];                          // 增加, 保存, 删除
    // Checks and hands the conditions to the window (opened when none); false on refusal.
    bool cmdCommit_Click();
    CfWindow* window() const { return win_; }
    void setWindow(CfWindow* w) { win_ = w; }

    // The condition as saved, and a saved one put back into the controls.
    QList<CondItem> items() const;
    void applyItems(const QList<CondItem>& items);
    void cmdButton_Click(int index);
    // Summary: both category boxes resolved to their names, the start not after the end.
    bool CheckXmClassRange();
    void referCategory(int i);
    void popCalendar(QLineEdit* box);
    // Tests: asks the name of a new saved condition instead of the input dialog.
    static void setNameAsker(std::function<QString(QWidget*)> asker);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void modeChanged();
    bool checkDates();
    SavedConditions savedConditions();
    std::shared_ptr<SysObject> sys_;
    bool summary_;
    QPointer<CfWindow> win_;
    QString catCode_[2];
};

CfWindow* openCfWindow(bool summary);

} // namespace gl::books::cashflow

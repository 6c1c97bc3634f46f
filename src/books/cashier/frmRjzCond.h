#pragma once
// Conditions of a journal: the account, the months or the dates, unposted vouchers, how
// counter accounts show. OK fills the journal window of the kind (creating it the first time).
#include "books/frame/CondKit.h"

#include <QPointer>
#include <memory>

class QRadioButton;

namespace gl::books::cashier {

class frmrjz;

class frmRjzCond : public BookCondDialog<frmrjz> {
    Q_OBJECT
    // The launchers set the kind after the dialog is made.
    Q_PROPERTY(int iRjzType READ kind WRITE setKind)
public:
    frmRjzCond(std::shared_ptr<SysObject> sys, int kind, QWidget* parent = nullptr);
    int kind() const { return kind_; }
    void setKind(int kind);
    void setAccountText(const QString& text);

    QComboBox* cbokm = nullptr;
    QRadioButton *optMonth = nullptr, *optDay = nullptr;
    QComboBox *cboMonthStart = nullptr, *cboMonthEnd = nullptr;
    QLineEdit* txtDay[2] = {nullptr, nullptr};
    QCheckBox *chkinclude = nullptr, *chkOpen = nullptr;
    QRadioButton *optName = nullptr, *optCode = nullptr, *optFirst = nullptr, *optLast = nullptr;
    QPushButton *cmdOK = nullptr, *cmdexit = nullptr;
    QPushButton* cmdDayRef[2] = {nullptr, nullptr}; // calendars of the date boxes
    QLabel *Label3 = nullptr, *Label22 = nullptr;   // double click on 科目： shows the rows per page
    QLineEdit* txtOnePageNum = nullptr;
    // Saved query schemes ("ZRJA", "ZRJB", "ZRJC" by kind) in TreeView1 with 增加, 保存, 删除.
    // The ten items of a scheme, and applying them to the controls.
    QList<CondItem> schemeItems() const;
    void applyScheme(const QList<CondItem>& items);
    QList<CondItem> items() const override { return schemeItems(); }
    void applyItems(const QList<CondItem>& items) override { applyScheme(items); }
    // Drops the conditions the next dialog of each kind would offer again.
    static void forgetLastCondition();

    void cmdOK_Click();
    void reject() override;

private:
    void modeChanged();
    bool eventFilter(QObject* o, QEvent* e) override;
    bool checkDate(int i, QDate& out);
    int kind_;
};

} // namespace gl::books::cashier

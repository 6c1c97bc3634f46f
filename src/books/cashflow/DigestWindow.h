#pragma once
// The digest summary's condition dialog (摘要汇总表查询条件) and window (摘要汇总表).
#include "books/frame/CondKit.h"
#include "books/frame/BookWindow.h"
#include "books/cashflow/DigestSummary.h"

#include <QPointer>

class QRadioButton;

namespace gl::books::cashflow {

class DigestSource : public BookSource {
public:
    BookLayout layout(PageStyle style) const override;
    QVector<BookPageRef> pages() override;
    BookPage page(const BookPageRef& ref, PageStyle style, BookStop& stop) override;
    std::shared_ptr<SysObject> sys;
    DigestCond cond;
    QMap<QString, QString> head;
};

class frmZYHZ : public BookWindow {
    Q_OBJECT
public:
    explicit frmZYHZ(std::shared_ptr<SysObject> sys, QWidget* parent = nullptr);
    DigestSource* digest() const { return src_.get(); }
    void rSearch();
    void rSort();
    // The print's head: the account under Km, the shown department, project, person, customer
    // and supplier together under Bm.
    QMap<QString, QString> printHead() const override;
    QPointer<QDialog> condDialog; // the dialog that filled it, kept for 查询

protected:
    void onPageShown() override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    std::shared_ptr<SysObject> sys_;
    std::shared_ptr<DigestSource> src_;
};

class frmZYHZcon : public QDialog {
    Q_OBJECT
public:
    explicit frmZYHZcon(std::shared_ptr<SysObject> sys, QWidget* parent = nullptr);
    QComboBox *cboMonthStart, *cboMonthEnd;
    QLineEdit *txtKm, *txtBm, *txtXm, *txtKH, *txtGYS, *txtGR, *txtZyLen, *TxtInclude, *txtYE1, *txtYE2;
    QPushButton *cmdKmRef, *cmdBmRef, *cmdXmRef, *cmdKHRef, *cmdGYSRef, *cmdGRRef;
    QCheckBox* chkInclude;
    QWidget* UpDown1; // beside txtZyLen: its arrows UpDown1Up and UpDown1Down
    QPushButton *cmdOK, *cmdCancel;
    // Enter in the account box: the account's name shown, the auxiliary boxes emptied and
    // enabled as the account keeps them, the focus on the one to fill.
    void kmEntered();
    // Enter in an auxiliary box: its entry checked and shown, the focus on the next box.
    bool auxEntered(QLineEdit* box);
    // Checks every box; "" with the condition filled, else the message (focus set).
    QString buildCond(DigestCond& c, QMap<QString, QString>& head);
    bool cmdOK_Click();
    frmZYHZ* window() const { return win_; }
    void setWindow(frmZYHZ* w) { win_ = w; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // The auxiliary boxes with their lookups.
    QList<std::pair<QLineEdit*, QPushButton*>> auxBoxes() const;
    std::shared_ptr<SysObject> sys_;
    QPointer<frmZYHZ> win_;
    QString kmCode_, kmName_, xmClass_;
};

frmZYHZ* openDigestWindow();

// 摘要汇总排序: 1 digest, 2 closing debit, 3 closing credit.
class frmZYHZ_Sort : public QDialog {
    Q_OBJECT
public:
    frmZYHZ_Sort(int sortType, QWidget* parent = nullptr);
    QRadioButton *optZY, *optQMJF, *optQMDF;
    QPushButton* cmdOK;
    int sortType;
};

} // namespace gl::books::cashflow

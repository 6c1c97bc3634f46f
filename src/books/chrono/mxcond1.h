#pragma once
// "序时账查询条件": the criteria of the chronological ledger. Confirm checks them, resolves
// typed accounts, customers, vendors, departments, persons and projects to their codes and
// runs the ledger in its window; the typed texts reach the query as values only.
#include "books/frame/CondKit.h"
#include "books/chrono/XszEngine.h"

namespace gl::books::chrono {

class mxz_x;

class mxcond1 : public BookCondDialog<mxz_x> {
    Q_OBJECT
public:
    explicit mxcond1(std::shared_ptr<SysObject> sys, mxz_x* window = nullptr, QWidget* parent = nullptr);

    // The checks and the resolution of codes; false (with the message shown, focus on the
    // box) when a criterion is wrong.
    bool buildCond(XszCond& out);
    void cmdCommit_Click();
    void cboXmClass_Click();
    void reject() override;

    QLineEdit *txtBeginDate, *txtEndDate, *txtNo, *txtno2, *txtDigest, *txtKm1, *txtKm2, *txtm1, *txtm2, *txtf1,
        *txtf2, *txtS1, *txtS2, *txtKh, *txtGys, *txtDept, *txtPerson, *txtItem, *txtBill, *txtBillDate, *txtywPer,
        *txtOnePageNum;
    QComboBox *cboSign, *cboDirect, *cbowb, *cboXmClass, *cboJsfs;
    QCheckBox* chkInclude;
    // 票据日期 (a click shows the rows-per-screen box) and the box's caption (a click hides it).
    QLabel *Label17, *Label22;
    QPushButton *cmdCommit, *cmdExit, *cmdZyx;
    // Calendars (dates, bill date) and lookups beside the boxes; F2 in a box presses its button.
    QPushButton *Command3, *Command4, *Command10, *cmdDigest, *Command5, *Command6, *Command7, *cmdGys, *Command8,
        *Command9, *Command11;
    QString item_class;
    // Rows of a page grid ("序时账一屏记录数") of the last accepted query.
    int glXszPageRows = 12500;
    QString cKh_id, cGys_ID, cDept_id, cPerson_id, cItem_id;
    std::array<QString, 16> DefineValues;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void projectLookup();

private:
    bool fail(QLineEdit* box, const QString& text, bool error = false);
};

} // namespace gl::books::chrono

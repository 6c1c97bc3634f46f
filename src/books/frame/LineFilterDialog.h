#pragma once
// The filter dialog of a book page made of voucher lines (journals, detail ledger): dates,
// voucher type and numbers, digest, amounts, auxiliary items, settlement, bill number, maker,
// auditor, counter account, source system and user-defined items. 确认 resolves the boxes and
// hands the conditions to the window; 取消过滤 asks the window to show every row again; 取消
// only hides the dialog. The entries stay from one use to the next.
#include "books/frame/LineFilterCond.h"

#include <QDialog>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace gl {
class SysObject;
struct KmPro;
}

namespace gl::books {

struct LineFilterOptions {
    QString objectName, caption;
    int billMaxLength = 10;
    int counterMaxLength = 0;
    QStringList skippedSources;   // system names left out of the source list
};

class LineFilterDialog : public QDialog {
    Q_OBJECT
public:
    LineFilterDialog(std::shared_ptr<SysObject> sys, const LineFilterOptions& options, QWidget* parent);

    QLineEdit *txtBeginDate, *txtEndDate, *txtNo, *txtno2, *txtDigest, *txtm1, *txtm2, *txtJsh, *txtKm2;
    QLineEdit *txtDept, *txtKh, *txtPerson, *txtItem, *txtGys;
    QComboBox *cboSign, *cboJsfs, *cboZD, *cboCheck;
    QComboBox *Combo5, *Combo6; // source systems: names, codes at the same positions
    QPushButton *cmdCommit, *cmdExit, *cmdUndo, *cmdZyx;
    QPushButton *Command3, *Command4, *cmdDigest, *cmdDept, *cmdKh, *cmdPerson, *cmdItem, *cmdGys, *Command6;
    QLabel* lblHint;

    // Codes resolved by the last 确认 ("" = no condition).
    QString cDept_id, cKh_id, cGys_ID, cPerson_id, cItem_id;
    QString item_class;
    // Values of the user-defined items (index 0 = item 1); "" = no condition.
    std::array<QString, 16> aDefine;

    // What 确认 and 取消过滤 do to the window.
    std::function<void(const LineFilterCond&)> onFilter;
    std::function<void()> onUndo;

    // Before each showing: the date range, the boxes the account keeps enabled (the others
    // emptied) and the project class of the lookups.
    void prepare(const QDate& from, const QDate& to, const KmPro& km);
    void cmdCommit_Click();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void FillOperatorCombo(QComboBox* c);
    void listPeople();
    std::shared_ptr<SysObject> sys_;
    bool peopleListed_ = false;
};

} // namespace gl::books

#pragma once
// The auxiliary items of one voucher line ("辅助项"): quantity and price, department, person,
// project, customer, supplier, business person, settlement, bill number and date, and the
// sixteen user-defined items.
#include "platform/session/SysObject.h"
#include "voucher/PzTypes.h"

#include <QDialog>
#include <array>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace gl {
class PZBill;
}

namespace gl::pz {

struct PzOption;

// What the voucher window hands the dialog for the current line.
struct FzxContext {
    QString newKm, oldKm;          // account of the line after and before the change
    PzLine* line = nullptr;        // the line being filled
    const PzLine* above = nullptr; // the line before, when the window holds it
    int row = 0;                   // visible row of the line
    bool isAdd = false;            // the cursor is on the new last line
    const PzOption* option = nullptr;
    PZBill* bill = nullptr;
    // The merged line input's rows become lines of the voucher: all but the last are stored as
    // new lines before the current one, the last takes the current line's place.
    std::function<void(const QList<PzLine>&)> mergeLines;
    bool isInsert = false;         // the line is being inserted
};

// One memo field of the account (GL_CodeRemarkItem joined with AutoSetFieldInf).
struct MemoFieldDef {
    QString fieldType, archiveName, archiveField, fieldName, fieldDefault, value;
};

// The automatic value of a memo field from the box values (one text per box, "N@@@" not
// shown, "L@@@" locked); line is the current line for locked boxes.
void FillMemoFieldFromBoxes(const KmPro& km, MemoFieldDef& field, const QStringList& boxes, const PzLine& line);
// True when the account keeps project-asset details (code.bGCJS); false on any error.
bool IsAssetDetailAccount(const QString& code);
// True when lines of the account carry items of the auxiliary-item dialog (quantity, auxiliary
// accounting, bank reconciliation or user-defined items).
bool AccountHasLineItems(const QString& code);
// True when the group company is sealed.
bool IsCompanySealed(const QString& company);
// The value lookup of user-defined item n as a text item has it: the item's archive field when
// it refers to one, else its value list. True on a choice, with value the chosen value.
bool UserDefValueRefer(int n, const QString& title, const QString& filter, QString& value, QWidget* parent);
// The value lookup of a key field of project class "97" (a column of fitemss97sub) among the
// rows of one project, given by code or name. An empty project is refused with its message;
// errors of the lookup are ignored. True on a choice, with value the chosen value.
bool ProjectKeyRefer(const QString& field, const QString& project, QString& value, QWidget* parent);
// Whether a line of the account must name its customer (or supplier): an outside line when
// the outside system says so, any other unless the general ledger does not keep them and other
// systems' accounts may be used.
bool CusSupRequired(bool customer, const PzLine& line);

class frmFZXInfor : public QDialog {
    Q_OBJECT
public:
    static constexpr int Boxes = 27;

    explicit frmFZXInfor(const FzxContext& ctx, QWidget* parent = nullptr);

    // Load: the boxes of the account with their starting values. False when the account is unknown.
    bool load();

    std::array<QLineEdit*, Boxes> txtFZX{};
    std::array<QLabel*, 29> labfzx{};
    std::array<QPushButton*, Boxes> cmdCZ{};   // none for boxes 0, 1 and 9
    QPushButton* cmdOK = nullptr;              // "确认"
    QPushButton* Command2 = nullptr;           // "取消"
    QPushButton* cmdFzMx = nullptr;            // "辅助明细"
    QPushButton* cmdDetail = nullptr;          // "资料"
    int FlagDispZL = 0;
    // Project keys of project class "97": the user-defined item bound to a key field (0 none)
    // and the field's name.
    int ItemKey0 = 0, ItemKey1 = 0;
    QString ItemKeyName0, ItemKeyName1;

    void cmdOK_Click();
    void Command2_Click();
    // "辅助明细": the merged line input of the line.
    void cmdFzMx_Click();
    // "资料": confirms the items, closes the dialog as OK does and opens the project-asset
    // items of the line.
    void cmdDetail_Click();
    const FzxContext& context() const { return ctx_; }
    const KmPro& account() const { return km_; }
    // Lookup of a box (its button or F2).
    void lookup(int index);
    // Calculator of a box (F9).
    void calculator(int index);
    bool isShown(int index) const { return shown_[index]; }
    // Name of the customer's (or supplier's) responsible person; empty when it has none.
    QString responsibleName(bool cus, const QString& code) const;
    bool isLocked(int index) const { return locked_[index]; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    // The end of a confirmed OK: the voucher changed, the dialog closed with its items.
    void closeConfirmed();
    // The confirmation's checks and write-back; false when a box was refused.
    bool confirm();
    bool keyFilter(int index, QKeyEvent* k);
    void fillResponsiblePerson(int index);
    // The line's memo row from the accepted box values (codes, "N@@@", "L@@@").
    void writeMemoRow(const QStringList& boxes);
    // A typed person with the department box empty: the box takes the person's department.
    void fillPersonDept();
    void layoutBoxes();
    bool refuse(int index, const QString& text, const QString& title = QStringLiteral("凭证"));
    bool userDefNumeric(int n) const;
    QString userDefType(int n) const;
    void setBox(int index, const QString& text);

    FzxContext ctx_;
    KmPro km_;
    std::array<bool, Boxes> shown_{}, locked_{};
    bool loading_ = false;
    int qtyDecimals_ = 2, priceDecimals_ = 2;
    // Codes the confirmation accepted, handed to the project-asset items.
    QString deptCode_, personCode_, itemCode_, itemName_, cusCode_, venCode_, itemClass_;
};

} // namespace gl::pz

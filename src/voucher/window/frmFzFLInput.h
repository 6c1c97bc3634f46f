#pragma once
// Merged line input ("分录合并录入"): many auxiliary rows of one account entered at once, each
// with its own amounts, all on one side; confirmed, every row becomes a voucher line.
#include "platform/session/SysObject.h"
#include "voucher/PzTypes.h"
#include "voucher/window/frmPzEdit.h"

#include <QDialog>
#include <QList>
#include <QVector>
#include <array>

class QLabel;
class QPushButton;
class QRadioButton;

namespace gl::pz {

class LineGrid;
class frmFZXInfor;
struct FzxContext;
struct MemoField;

class frmFzFLInput : public QDialog {
    Q_OBJECT
public:
    // Grid columns.
    enum Col {
        ColDept = 0, ColPerson = 1, ColItem = 2, ColCus = 3, ColVen = 4, ColName = 5, ColSettle = 6, ColNo = 7, ColDate = 8,
        ColDefine1 = 9, ColDefine16 = 24, ColQty = 25, ColPrice = 26, ColForeign = 27, ColRate = 28, ColAmount = 29, Cols = 30
    };
    static constexpr int MaxRows = 2000;

    // aux: the auxiliary-item dialog underneath (which boxes it shows); ctx: the voucher line.
    frmFzFLInput(frmFZXInfor& aux, const FzxContext& ctx, QWidget* parent = nullptr);

    // Set by the opener before the dialog is shown.
    KmPro newKmPro;
    int ItemKey0 = 0, ItemKey1 = 0;
    QString ItemKeyName0, ItemKeyName1;

    // Load: grid layout, side, currency. Call after the members are set.
    void load();

    // The check of one cell: normalises the value into the store, derives the dependent numbers
    // of the row, refuses with a message. text is the edited text; number columns write their
    // display form back into it. row is the data row (0 = first).
    bool CheckFlCell(QString& text, int row, int col);
    // Row leave: -1 lets the cursor go, else the column it stays on.
    int rowLeave(int row);
    // F11 in the current cell.
    void backCalc();

    void cmdAdd_Click();
    void cmdDel_Click();
    // True when the rows became voucher lines.
    bool cmdOK_Click();
    void cmdCancel_Click();

    // Accepted (resolved) value of a cell.
    QString stored(int row, int col) const { return row >= 0 && row < store_.size() ? store_[row][col] : QString(); }
    bool changed() const { return changed_; }
    // Voucher lines the rows make (without line numbers), in row order.
    QList<PzLine> buildLines() const;

    LineGrid* SuperGrid1 = nullptr;
    QLabel* Label1 = nullptr;
    QRadioButton* optJF = nullptr;
    QRadioButton* optDF = nullptr;
    QPushButton *cmdAdd = nullptr, *cmdDel = nullptr, *cmdOK = nullptr, *cmdCancel = nullptr;

public Q_SLOTS:
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    bool boxShown(int box) const;
    bool colChecked(int col) const;
    bool refuse(const QString& text, const QString& title = QStringLiteral("凭证"));
    void setCellQuiet(int row, int col, const QString& text);
    QString cellText(int row, int col) const;
    bool present(int row, int col) const;
    double num(int row, int col) const;
    bool hasCurrency() const { return !newKmPro.CurName.isEmpty(); }
    QString qtyDisp(double v) const;
    QString priceDisp(double v) const;
    QString rateValue(double v) const;
    QString rateDisp(double v) const;
    bool toleranceOk(int row);
    // A derived number of the row: stored as value, shown in the column's form.
    void put(int row, int col, const QString& value, double v);
    // The column's number turned to the sign of another.
    void signLike(int row, int col, double of);
    // The quantity turned to base's sign, the price that base makes of it.
    void signQtyAndPrice(int row, double base);
    // With a quantity, the price that base (foreign or amount) makes of it, the quantity first
    // turned to base's sign when signQty; without one, the quantity base makes at the price.
    void priceOrQty(int row, double base, bool signQty = false);
    // Quantity times price into the foreign amount, or the amount without a currency; refused
    // beyond the amounts' range.
    bool putQtyTimesPrice(int row, double q, double p);
    void putRate(int row, double r) { put(row, ColRate, rateValue(r), r); }
    void putForeign(int row, double f);
    void putAmount(int row, double a);
    // The three figures of a currency line, each from the other two.
    double rateOf(double amount, double foreign) const;
    double amountOf(double foreign, double rate) const;
    double foreignOf(double amount, double rate) const;
    // A typed number cell: blank (and a lone "-" when dashIsBlank) clears its value, zero its
    // text too; what is no number is refused with notNumber.
    enum class Typed { Refused, Cleared, Number };
    Typed readTyped(const QString& v, QString& text, QString& stored, bool dashIsBlank, const QString& notNumber, double& out);
    double currentRate();
    QString lookup(int row, int col, const QString& text);
    void writeMemoRows(int inid, int row, const QList<MemoField>& fields);

    frmFZXInfor& aux_;
    const FzxContext& ctx_;
    QVector<std::array<QString, 31>> store_;
    CurrencyInfo ex_;
    double rate_ = 0;
    int moneyDec_ = 2, qtyDec_ = 2, priceDec_ = 2;
    bool changed_ = false;
    bool busy_ = false;
    bool tolerance_ = false;
    bool closing_ = false;
};

} // namespace gl::pz

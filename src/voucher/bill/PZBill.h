#pragma once
// The voucher bill: a paper-like accounting voucher (记账凭证) with a header, five visible line
// rows with totals, an auxiliary strip, user-defined slots, a footer for outside vouchers and
// a stamp. The window owns the lines; the bill shows five of them and reports edits.
#include "platform/db/Money.h"

#include <QColor>
#include <QMap>
#include <QString>
#include <QWidget>
#include <array>

class QKeyEvent;
class QLineEdit;

namespace gl {

class PZBill : public QWidget {
    Q_OBJECT
public:
    static constexpr int Rows = 5;
    // Line columns.
    enum { ColDigest = 0, ColAccount = 1, ColForeign = 2, ColRate = 3, ColDebit = 4, ColCredit = 5 };

    explicit PZBill(QWidget* parent = nullptr);

    // Header cells: 0 title, 1 type, 2 number, 3 sub-page, 4 date, 5 attachments, 6 ctext1,
    // 7 ctext2, 8 poster, 9 auditor, 10 cashier, 11 biller.
    QString HeadText(int i) const;
    void setHeadText(int i, const QString& text);
    // Editable header cells: 0 type, 1 number, 2 date, 3 attachments, 4 ctext1, 5 ctext2.
    bool HeadEnabled(int cell) const;
    void setHeadEnabled(int cell, bool on);
    void HeadFocus(int cell);

    // Lines.
    int Lines() const { return lines_; }
    void setLines(int n);
    int TopLine() const { return top_; }
    void setTopLine(int line);
    int CurLine() const { return cur_; }
    void setCurLine(int line);
    int Row() const { return row_; }     // visible row of the cursor, -1 in the header or nowhere
    int Col() const { return col_; }
    bool CellActive(int col, int row) const; // row -1 = header cell index col
    void SetCell(int col, int row);          // row -1 = header
    void GoLine(int line);

    // Cells of a visible row.
    QString DigestText(int row) const { return cell(row, ColDigest); }
    void setDigestText(int row, const QString& t) { setCell(row, ColDigest, t); }
    QString AccText(int row) const { return cell(row, ColAccount); }
    void setAccText(int row, const QString& t) { setCell(row, ColAccount, t); }
    QString ForeignAmt(int row) const { return cell(row, ColForeign); }
    void setForeignAmt(int row, const QString& t) { setCell(row, ColForeign, t); }
    QString RateText(int row) const { return cell(row, ColRate); }
    void setRateText(int row, const QString& t) { setCell(row, ColRate, t); }
    QString Debit(int row) const { return cell(row, ColDebit); }
    void setDebit(int row, const QString& t) { setCell(row, ColDebit, t); }
    QString Credit(int row) const { return cell(row, ColCredit); }
    void setCredit(int row, const QString& t) { setCell(row, ColCredit, t); }
    QString CurCode(int row) const;
    void setCurCode(int row, const QString& code);
    QString cell(int row, int col) const;
    void setCell(int row, int col, const QString& text);

    Money DebitSum() const { return debitSum_; }
    void setDebitSum(Money m);
    Money CreditSum() const { return creditSum_; }
    void setCreditSum(Money m);

    // Auxiliary strip: 0 settlement, 1 bill number, 2 quantity, 3 unit, 4 bill date, 5 price,
    // 6 price currency, 7 project, 8 department, 9 person, 10 customer/supplier, 11 business person.
    QString AuxText(int i) const { return aux_.value(i); }
    void setAuxText(int i, const QString& t);
    // Codes behind the strip: 15 project, 16 supplier, 17 department, 19 person, 20 customer.
    QString AuxCode(int i) const { return auxCode_.value(i); }
    void setAuxCode(int i, const QString& code) { auxCode_[i] = code; }
    void setAuxPointer(int p) { auxPointer_ = p; update(); }
    bool AuxIsCustomer() const { return auxIsCustomer_; }
    void setAuxIsCustomer(bool b) { auxIsCustomer_ = b; update(); }
    void ClearAux();

    // User-defined items: slot 2n-2 caption, 2n-1 value of item n (1..16).
    QString DefText(int slot) const { return def_.value(slot); }
    void setDefText(int slot, const QString& t) { def_[slot] = t; update(); }
    bool DefVisible(int slot) const { return defVisible_.value(slot, false); }
    void setDefVisible(int slot, bool v) { defVisible_[slot] = v; update(); }

    // Footer of outside vouchers: 0 source system, 2 type, 3 number, 4 bill date, 5 bill type, 6 outside id.
    void setFootText(int i, const QString& t) { foot_[i] = t; update(); }

    // 0 none, 1 error, 2 void, 3 error (outside), 4 already generated.
    int Stamp() const { return stamp_; }
    void setStamp(int s) { stamp_ = s; update(); }

    bool Locked() const { return locked_; }
    void setLocked(bool b);
    bool HeadLocked() const { return headLocked_; }
    void setHeadLocked(bool b);
    bool Updating() const { return updating_; }
    void setUpdating(bool b) { updating_ = b; }
    bool ForeignCols() const { return foreignCols_; }
    void setForeignCols(bool b);
    bool ShowCodes() const { return showCodes_; }
    void setShowCodes(bool b) { showCodes_ = b; update(); }
    int RateDecimals() const { return rateDecimals_; }
    void setRateDecimals(int d) { rateDecimals_ = d; }
    void setLanguage(int l) { language_ = l; }

    void ForeignRow(bool show, int row = -1);
    void SetRowColor(int row, const QColor& color);
    void Clear();
    void Reset();
    void KeyCtrlL();
    static QString LimitText(const QString& text, int length);

    // The in-place editor (tests type into it).
    QLineEdit* editor() const { return editor_; }
    QRect cellRect(int row, int col) const;
    QRect headRect(int cell) const;

Q_SIGNALS:
    void Refer(int kind, QString& value);          // 0 digest, 1 account, 2 rate, 3 type, 4 date
    void EditAux();
    void CellEnter(int row, int col);
    void CellLeave(int row, int col, int& ok);
    void HeadCellLeave(int index, int& ok);
    void RowLeave(int& ok);
    void RowChang();
    void HeadLeave(int& ok);
    void Scroll(int offset);
    void BeforeEdit(int& ok);
    void NewLine();
    void Recalc(int kind);                          // 2 rate, 5 foreign, 6 debit, 7 credit
    void CellKeyPress(int row, int col, int& key);
    // The text of a line cell changed by typing, pasting or an input method: the receiver may
    // set text to what the cell takes instead (before when the change is refused).
    void CellTextEdit(int row, int col, const QString& before, QString& text);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    void focusInEvent(QFocusEvent*) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    // The key is the shortcut of a visible, enabled command of the bill's window.
    bool windowCommandKey(const QKeyEvent* k) const;

private:
    struct RowData {
        std::array<QString, 6> cells;
        QString curCode;
        bool foreignShown = true;
        QColor color;
    };
    bool handleKey(QKeyEvent* k);
    bool askEdit(); // BeforeEdit for a change of the current cell; false = refused
    bool leaveCurrent(int toRow, int toCol);   // runs the leave events; false when they refuse
    void enterCell(int row, int col, bool emitEnter = true);
    void placeEditor();
    void keepRefusedCell();
    QList<int> visibleCols() const;
    int nextCol(int col, int dir) const;
    bool moveToLine(int line, int col);
    void moveNext();
    void movePrev();
    void doRefer();
    bool editable(int row, int col) const;
    bool headEditable(int cell) const;
    // Total of col once oldText becomes newText (throws MoneyError when it does not fit);
    // setSumOf stores it.
    Money sumAfter(int col, const QString& oldText, const QString& newText) const;
    void setSumOf(int col, Money sum, const QString& oldText, const QString& newText);
    QRect gridRect() const;
    int rowHeight() const;
    static int headIndexOfCell(int cell);       // editable cell -> HeadText index

    std::array<QString, 12> head_;
    std::array<bool, 6> headEnabled_{{true, false, true, true, true, true}};
    std::array<RowData, Rows> rows_;
    QMap<int, QString> aux_, auxCode_, def_, foot_;
    QMap<int, bool> defVisible_;
    int lines_ = 1, top_ = 1, cur_ = 1;
    int row_ = -1, col_ = 0;      // row -1 and headCell_ >= 0: header
    int headCell_ = -1;
    Money debitSum_, creditSum_;
    int stamp_ = 0, auxPointer_ = 0, rateDecimals_ = 6, language_ = 0;
    bool auxIsCustomer_ = false, locked_ = false, headLocked_ = false, updating_ = false;
    bool foreignCols_ = false, showCodes_ = false;
    bool inLeave_ = false;
    QLineEdit* editor_ = nullptr;
};

} // namespace gl

#pragma once
// Supplementary opening items of a customer or supplier account whose opening was typed as a
// total: the account's mode and page style, the check of typed items against the totals
// (the account's own opening, or its department or project openings) and their save.
#include "FzEngine.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

namespace gl {
class SysObject;
}

namespace gl::opening {

// One typed item of the supplementary entry grid.
struct QcBlItem {
    QDate date;
    QString voucher;              // "type-number", "number" or ""
    QString dept, item, cus, sup; // codes of the keys the mode uses
    QString digest;
    bool debit = true;
    Money amount, foreign, qty;
    QString salesperson, billNo;
    QDate billDate;
};

// A key (or the whole account in modes U and P) whose total differs from its items; every
// value is signed on the account's normal side.
struct QcBlDiff {
    QString key, keyName;
    Signed total, items;
    Signed diff() const { return total - items; }
};

// A save that wrote nothing: row is the item being stored (0 before the first), text why.
class QcBlRefused : public std::runtime_error {
public:
    QcBlRefused(int row, const QString& text) : std::runtime_error(text.toStdString()), row_(row), text_(text) {}
    int row() const { return row_; }
    QString text() const { return text_; }

private:
    int row_;
    QString text_;
};

class QcBlEngine {
public:
    // startPeriod: the first period of the account set in its start year, else 1.
    QcBlEngine(SysObject& sys, int startPeriod);

    // Reads the account: mode, page style and the opening of the start period.
    void setAccount(const QString& code);
    const QString& code() const { return code_; }
    const QString& mode() const { return mode_; } // "U", "UC", "UD", "P", "PC", "PD" or ""
    int modeNo() const { return modeNo_; }         // 1..6, 0 for none
    int pageStyle() const { return style_; }       // 1 amount, 2 quantity, 3 foreign, 4 both
    const QString& itemClass() const { return itemClass_; }
    bool debitSide() const { return debitSide_; }
    int qtyDecimals() const { return qtyDec_; }
    int startPeriod() const { return startPeriod_; }
    // The opening as the window shows it (amounts to the cent, quantity to the set's decimals).
    const Signed& totals() const { return totals_; }
    // The key column of the mode: 'C' department, 'D' project, 0 none (U and P).
    char keyKind() const;

    // The differences; empty when the items balance.
    std::vector<QcBlDiff> Check(const std::vector<QcBlItem>& items);
    // Stores the items in one transaction: checked again against the stored totals, written as
    // opening items with their auxiliary openings, the account's department and project
    // openings without customer or supplier removed, the option of supplementary items set.
    // Throws QcBlRefused (nothing written).
    void Save(const std::vector<QcBlItem>& items);

    // A report row of the check report: twelve fields as its columns.
    QStringList ReportFields(const QcBlDiff& d) const;

private:
    Signed readTotals();
    // What the account's stored opening items add up to, as one text.
    QString readItemsStamp();
    std::vector<QcBlDiff> compare(const std::vector<QcBlItem>& items, const Signed& totals);
    QString keyOf(const QcBlItem& it) const;
    QString keyName(const QString& key);
    Signed itemValue(const QcBlItem& it) const;

    SysObject& sys_;
    int startPeriod_;
    int qtyDec_ = 2;
    QString code_, mode_, itemClass_, currency_;
    int modeNo_ = 0, style_ = 1;
    bool debitSide_ = true;
    Signed totals_;
    QString itemsStamp_;
};

} // namespace gl::opening

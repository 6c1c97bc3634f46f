#pragma once
// Auxiliary openings of one leaf account: the opening items of person, customer and supplier
// accounts (period-0 lines of GL_accvouch) and the department and project openings, each
// written together with the auxiliary balances (GL_accass) of its key and the balances
// (GL_accsum) of the account and its superior accounts in one transaction.
#include "platform/db/Money.h"

#include <QDate>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <stdexcept>
#include <vector>

namespace gl {
class DbConnection;
class SysObject;
} // namespace gl

namespace gl::opening {

// The auxiliary key of a balance row; an empty part is NULL.
struct AssKey {
    QString dept, person, cus, sup, cls, item;
    bool operator==(const AssKey&) const = default;
};

// Debit-positive amount, foreign amount and quantity.
struct Signed {
    Money a, f, q;
    Signed operator-() const { return {-a, -f, -q}; }
    Signed operator-(const Signed& o) const { return {a - o.a, f - o.f, q - o.q}; }
    bool isZero() const { return a.isZero() && f.isZero() && q.isZero(); }
};

// One opening item of the open-items window.
struct WlRow {
    QString state = QStringLiteral("A"); // "A" added, "Y" stored
    qint64 id = 0;                        // i_id, 0 before the first store
    QDate billDate;
    QString voucher;                      // "type-number" or ""
    QString key1, key1Name;               // department; project class in UD and PD
    QString partner, partnerName;         // person, customer or supplier
    QString itemClass, itemClassName;     // CUD, CPD, AD
    QString cleared;                      // AD: "y" when two-way cleared
    QString item, itemName;               // project
    QString digest;
    bool debit = true;
    Money amount, foreign, qty;           // on the side of debit
    QString salesperson, billNo;
    QDate docDate;

    Signed signedValue() const;
};

// One department or project opening.
struct BmxmRow {
    QString state = QStringLiteral("A");
    QString dept, deptName;
    QString cls, clsName;
    QString item, itemName;
    bool debit = true;                    // the account's normal side
    Money amount, foreign, qty;           // signed on the normal side
};

// A refused store: the text says why; nothing was written.
class FzRefused : public std::runtime_error {
public:
    explicit FzRefused(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}
    QString text() const { return text_; }

private:
    QString text_;
};
// The year has posted vouchers: its openings are read-only.
class FzYearPosted : public FzRefused {
public:
    using FzRefused::FzRefused;
};
// The stored row is no longer the one the save started from: another station changed or
// removed it.
class FzChangedElsewhere : public FzRefused {
public:
    using FzRefused::FzRefused;
};

// The date every opening item must precede: the later of the first day of the year's first
// period and the start date of the account set.
QDate OpeningItemsBefore(SysObject& sys);
// "制单日期必须小于启用日期（…）！" of that date.
QString OpeningDateText(const QDate& before);

// Auxiliary type codes served by each window.
bool IsWlMode(const QString& mode);
// Department, project or department-and-project group of a department and project mode:
// 'C', 'D' or 'B'.
char BmxmGroup(const QString& mode);

class FzEngine {
public:
    // openingPeriod: the start month in the start year, else 1.
    FzEngine(SysObject& sys, int openingPeriod);

    // Chooses the account (its code row is read); bmxmWindow: the department and project
    // window takes its openings (the customer or supplier key is then left out).
    void setAccount(const QString& code, const QString& mode, bool bmxmWindow = false);
    const QString& code() const { return code_; }
    const QString& mode() const { return mode_; }
    bool debitSide() const { return debitSide_; }
    const QString& currency() const { return currency_; }
    const QString& unit() const { return unit_; }
    const QString& itemClass() const { return itemClass_; }
    int qtyDecimals() const { return qtyDec_; }
    int openingPeriod() const { return openingPeriod_; }

    // Key of an item in the account's mode; complete when every part the mode uses is set.
    AssKey keyOf(const WlRow& r) const;
    bool keyComplete(const AssKey& k) const;
    AssKey keyOf(const BmxmRow& r) const;

    // Upgrade mode of a person-and-project account: items and their auxiliary rows go to the
    // working copies GL_accvouchTemp and GL_accassTemp; the account's balance is not touched.
    void setUpgradeMode(bool on);
    bool upgradeMode() const { return upgrade_; }

    // Open items of the account, in key order.
    std::vector<WlRow> LoadDetail();
    // Stores the edited values over the stored row (both given) in one transaction; on success
    // stored becomes the new values (state "Y", id set). Throws DbError or FzRefused.
    void SaveRow(WlRow& stored, const WlRow& edited);
    // Deletes a stored item and takes it out of the balances in one transaction.
    void DeleteRow(const WlRow& stored);
    // Writes a new item with the auxiliary openings of its key only, for an account whose
    // balance already holds it; runs inside the caller's transaction.
    void StoreItemOnly(WlRow& r);
    // Removes every item of the account with the balances they make, then any auxiliary row
    // of the account left; runs inside the caller's transaction.
    void ClearAccountItems();
    // Takes out of the account's auxiliary rows what its stored items do not make up (openings
    // typed per key as totals), so the items written next are not counted twice; runs inside
    // the caller's transaction.
    void DropUnbackedAss();
    // Net total of the items on the account's side; any is false when there are none.
    struct Totals {
        Money amount, foreign, qty;
        bool any = false;
    };
    Totals WlTotals();

    // Department and project openings of the account (period-1 auxiliary rows of the mode).
    std::vector<BmxmRow> LoadBmxmRows();
    void SaveBmxmRow(BmxmRow& stored, const BmxmRow& edited);
    void DeleteBmxmRow(const BmxmRow& stored);
    Totals BmxmTotals();

    // Rounds a quantity to the account set's decimals.
    Money roundQty(Money q) const { return q.rounded(qtyDec_); }

private:
    void writeItem(WlRow& target);
    // Refusals of a store: a posted year, an item not dated before the start, a key of no
    // archive entry. Called inside the store's transaction; beginSave first, which also keeps
    // every other save of openings out until the commit (LockOpenings).
    void beginSave();
    void checkItem(const WlRow& r);
    // A stored row that another session changed or removed since it was loaded is refused.
    void checkItemUnchanged(const WlRow& stored);
    void checkBmxmUnchanged(const BmxmRow& stored);
    void adjustAss(const AssKey& key, const Signed& d);
    void dropEmptyAss(const AssKey& key, bool onlyWithoutItems);
    void adjustSum(const Signed& d);
    void cleanupSum();
    void ensureSumRows(const QString& code);
    void ensureAssRows(const AssKey& key);
    QString keyCond(const AssKey& k, QVariantList& params) const;

    SysObject& sys_;
    std::shared_ptr<DbConnection> conn_;
    int openingPeriod_ = 1;
    int qtyDec_ = 2;
    QString code_, mode_, currency_, unit_, itemClass_;
    bool debitSide_ = true;
    bool bmxm_ = false;
    bool upgrade_ = false;
    QString items_ = QStringLiteral("GL_accvouch"), ass_ = QStringLiteral("GL_accass");
};

} // namespace gl::opening

#pragma once
// Drills between books: a book registers itself as a drill target under its name ("总账",
// "明细账", "凭证", ...); a window drills by that name. A drill to a book that is not built
// yet says so ("明细账功能在本版本中尚未提供。") instead of failing.
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>

class QWidget;

namespace gl::books {

// Names of the drill targets the core books use.
inline QString drillVoucher() { return QStringLiteral("凭证"); }
inline QString drillGeneralLedger() { return QStringLiteral("总账"); }
inline QString drillDetailLedger() { return QStringLiteral("明细账"); }

// The voucher a drill opens: every book hands the voucher target this one shape.
struct VoucherKey {
    bool posted = true; // false: an unposted voucher (the book marks its digest with "*")
    int month = 0;      // period 1..12
    QString type;       // voucher type (csign)
    int number = 0;     // voucher number (ino_id)
    bool valid() const { return month > 0 && !type.trimmed().isEmpty() && number > 0; }
};
// The voucher of a book row as the engines key it: "iperiod", "csign", "ino_id" and "posted"
// (posted when the key has none).
VoucherKey VoucherKeyOfRowKey(const QVariantMap& key);

struct DrillRequest {
    QString account;          // account code of the row or page
    QStringList accounts;     // the caller's page list ("code name" items), offered again by the target
    QString accountText;      // the caller's current page text
    QString unit;             // customer or supplier code the target shows alone (empty: every one)
    QStringList units;        // the caller's unit list ("code  name" items), offered again by the target with unit chosen
    int monthFrom = 0;        // 0 = the target's default
    int monthTo = 0;
    bool includeUnposted = false;
    QString pageStyle;        // empty = the target's default
    VoucherKey voucher;       // voucher drill: the voucher to open (the only thing the target reads)
    QVariantMap key;          // other targets' objects: "citem_class", "citem_id", "cdept_id", "category"
    QWidget* from = nullptr;  // the calling window
};
using DrillHandler = std::function<void(const DrillRequest&)>;

// Registers (or with an empty handler removes) a drill target.
void registerDrillTarget(const QString& name, DrillHandler handler);
bool hasDrillTarget(const QString& name);
// Whether a drill from request.from may run: a window opened on an earlier login (its set and
// year no longer the program's) does not drill, so no other set's figures come up under it;
// the refusal is shown.
bool drillFromCurrentSession(const DrillRequest& request);
// Runs the target (after drillFromCurrentSession). A missing target shows name + "功能在本版本中尚未提供。" and returns false.
// Errors of the target are shown, not thrown.
bool drillTo(const QString& name, const DrillRequest& request);

} // namespace gl::books

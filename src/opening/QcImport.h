#pragma once
// Opening items of customer and supplier accounts taken from the receivables or payables
// books: they leave their open items of the account in the interchange table ArAp_QcItems
// (one row per item, by system "AR"/"AP", account and first month of the books).
#include "FzEngine.h"

#include <QVariant>
#include <vector>

namespace gl::opening {

// One delivered item; NULL fields are invalid QVariants.
struct ArApItem {
    QVariant dDate, ccus_id, csup_id, cDept_id, cDept, cItem_id, cDigest, bd_c, JE, wb, SL, cName, cn_id, dt_date;
};

// "AR" for a customer mode, else "AP".
QString ArApSide(const QString& mode);
// Empty when the receivables (or payables) books started on the day the ledger did; else the
// refusal.
QString ArApStartRefusal(SysObject& sys, const QString& side);
// The items the other books left for the account and month, in their order.
std::vector<ArApItem> ReadArApItems(DbConnection& c, const QString& side, const QString& code, int month);

enum class ImportKind { Overwrite, Append };

// Stores every delivered item as a typed item is stored, in one transaction; with Overwrite
// the account's items and auxiliary balances are removed first. Refuses with the mode's
// message (FzRefused) at the first item lacking a key, or with the database error; nothing
// of the import then remains. Returns the stored rows.
std::vector<WlRow> ImportOpenItems(FzEngine& e, SysObject& sys, const std::vector<ArApItem>& items, ImportKind kind);

} // namespace gl::opening

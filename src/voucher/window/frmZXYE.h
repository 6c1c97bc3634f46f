#pragma once
// Latest balance of a voucher line's account and auxiliary keys, counting unposted vouchers
// and the unsaved lines of the voucher on screen.
#include "platform/session/SysObject.h"
#include "voucher/PzTypes.h"

#include <QDialog>

class QLabel;
class QTableWidget;

namespace gl::pz {

struct LatestBalance {
    Balance z;
    QString auxText;
    QString message; // why nothing can be shown; empty when z holds the result
};

// Steps of the balance: the stored balance of the keys (unposted counted), the stored version of
// a changed voucher taken out, the entry lines of a new or changed voucher added.
LatestBalance computeLatestBalance(SysObject& sys, const PzLine& line, const PzHead& head, int state,
                                   const QString& entryTable);
// Z = B + V: movements and sums added, the end balance from the signed opening.
Balance addBalance(const Balance& b, const Balance& v);

class frmZXYE : public QDialog {
    Q_OBJECT
public:
    frmZXYE(const QString& account, const QString& aux, const QString& period, const QString& unit,
            const QString& currency, const Balance& z, int qtyDecimals, QWidget* parent = nullptr);
    QLabel *labKM, *labFZX, *labTime, *labDW, *labBZ;
    QTableWidget* MSFlexGrid1;
};

} // namespace gl::pz

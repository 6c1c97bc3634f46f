#pragma once
// Locating an outside voucher by date, business type and business number, and the steps of
// the voucher window through the unposted vouchers and the outside-voucher table.
#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;
class QGroupBox;

namespace gl::pz {

struct PzHead;

// Key of an outside voucher (ioutperiod 255 and coutsign "" stand for NULL).
struct OutKey {
    QString coutsysname;
    int ioutperiod = 255;
    QString coutsign;
    QString coutno_id;
    bool nulls = false; // the row held a NULL key column
    bool operator==(const OutKey& o) const
    {
        return coutsysname == o.coutsysname && ioutperiod == o.ioutperiod && coutsign == o.coutsign && coutno_id == o.coutno_id;
    }
};

// Entry-mode step (0 first, 1 previous, 2 next, 3 last) from the voucher of h among the vouchers
// the operator may see (voucher types he may use, other billers' vouchers when he may see them).
// True with the key written into h; false when there is none (h unchanged).
bool entryModeStep(int step, PzHead& h);
// Whether the entry-mode step from h finds a voucher (the enabling checks of previous and next).
bool entryModeHas(int step, const PzHead& h);

// Step through the outside-voucher table; true with the key written into k.
bool outTableStep(const QString& table, int step, OutKey& k);
bool outTableHas(const QString& table, int step, const OutKey& k);
// First (last = false) or last row of the outside-voucher table.
bool outTableEnd(const QString& table, bool last, OutKey& k);

// The voucher of the locate dialog: the first line (inid 1) of sysName's voucher with the
// number, within the date's period and of the business type when given. "" with the key, or
// the message that refuses the search.
QString findOutVoucher(const QString& table, const QString& sysName, const QString& dateText, const QString& coutsign,
                       const QString& coutno, OutKey& out);

class frmCZPZ : public QDialog {
    Q_OBJECT
public:
    explicit frmCZPZ(QWidget* parent = nullptr);
    bool ok();      // 确定: false keeps the dialog open
    void cancel();  // 放弃

    QGroupBox* Frame1;
    QLineEdit *Text1, *Text2, *Text3;
    QPushButton *Command1, *Command2, *Command3;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
};

} // namespace gl::pz

#pragma once
// The blocker list of a posting selection that took nothing: every unposted voucher of the
// range with the reason that keeps it from being posted.
#include "platform/db/procs/PostingProcs.h"

#include <QDialog>
#include <QString>
#include <memory>
#include <vector>

class QLabel;
class QPushButton;
class QTableWidget;

namespace gl {
class DbConnection;
using DbConnectionPtr = std::shared_ptr<DbConnection>;
}

namespace gl::periodend {

struct JzBlockRow {
    QString csign;
    int ino_id = 0;
    QString reason;
};

struct JzBlockList {
    int count = 0;                 // unposted vouchers of the range
    std::vector<JzBlockRow> rows;  // in type and number order
};

// Reason of one unposted voucher. Texts are empty or NULL when missing.
QString JzBlockReason(bool masterSign, bool cashierSign, const QVariant& ccheck, int iflag,
                      const QVariant& cMaster, const QVariant& ccashier);

// Reads the list of month p within the condition.
JzBlockList JzBlockers(DbConnection& c, int p, const procs::JzCondition& cond, bool masterSign, bool cashierSign);

// "不能汇总记账凭证"
class frmJzBlock : public QDialog {
    Q_OBJECT
public:
    explicit frmJzBlock(DbConnectionPtr conn, QWidget* parent = nullptr);

    int iPer = 0;                  // the posting month
    procs::JzCondition Tcond;      // the selection's condition
    bool masterSign = false;       // option GL bMasterSign
    bool cashierSign = false;      // AccInfo.CashierSign
    QString monthText;             // "yyyy.mm" of iPer; the year of the connection when empty

    QTableWidget* MSGrid1 = nullptr;
    QLabel* lbl2 = nullptr;
    QLabel* lbl1 = nullptr;
    QPushButton* cmdExit = nullptr;

    // Fills the list (runs once, when the window first comes up).
    void Activate();

protected:
    void showEvent(QShowEvent* e) override;

private:
    DbConnectionPtr conn_;
    bool activated_ = false;
};

} // namespace gl::periodend

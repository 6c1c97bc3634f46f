#pragma once
// Digests of book lines: the voucher line's digest followed, after "_" separators, by the
// texts of its auxiliary items. clsDigestDisp keeps a book's choice of items (GL_DigestDisp);
// FillXszRows (the chronological ledger) shows every item a line carries; frmDigestOpt lets
// the user change a book's choice.
#include "platform/db/DbConnection.h"

#include <QDialog>
#include <QString>
#include <QVariantMap>
#include <array>

class QCheckBox;
class QPushButton;

namespace gl {
class DbRecordset;
class SysObject;
struct KmPro;
} // namespace gl

namespace gl::books {

// A voucher line (GL_accvouch joined with what the book needs), columns by lower-case name.
using LineRow = QVariantMap;
LineRow lineRowOf(const DbRecordset& rs);

class clsDigestDisp {
public:
    QString AccBook;
    bool bCus = false, bDept = false, bItem = false, bPerson = false, bSup = false;
    bool bPNo = false, BDate = false, bBusName = false, bSettle = false;
    // User-defined item i (0..15) shown; an index outside is off and cannot be set.
    bool bZdy(int index) const { return index >= 0 && index < 16 && zdy_[index]; }
    void setBZdy(int index, bool on)
    {
        if (index >= 0 && index < 16) zdy_[index] = on;
    }

    // Reads the book's choice; items without a row keep their value.
    void Init(DbConnection& acc, const QString& book);
    // Writes every flag in one transaction; a failure rolls back and is raised.
    void SaveOpt(DbConnection& acc) const;
    // The items in the order they are saved: 客户 ... 结算方式, 自定义1..16.
    static QStringList itemNames();

    // Digest of the line with the tails of the chosen items, at most 250 characters.
    QString AddDigestTail(SysObject& sys, const LineRow& line) const;
    // The same for customer and supplier book rows (digest in "dgst", or in "cdigest" for
    // 客户多栏明细账 and 供应商多栏明细账).
    QString AddAssDigestTail(SysObject& sys, const LineRow& line) const;

private:
    QString tail(SysObject& sys, const LineRow& line, const QString& digest) const;
    std::array<bool, 16> zdy_{};
};

// Digest of a chronological-ledger line: every auxiliary item the line carries.
QString FillXszRows(SysObject& sys, const LineRow& line, const KmPro& account);

// The digest options dialog (摘要选项).
class frmDigestOpt : public QDialog {
    Q_OBJECT
public:
    void done(int r) override;
    frmDigestOpt(clsDigestDisp& digest, SysObject* sys, DbConnectionPtr acc, QWidget* parent = nullptr);
    QCheckBox *chkDept, *chkItem, *chkCus, *chkSup, *chkPerson, *chkBusName, *chkPNo, *chkDate, *chkSettle;
    std::array<QCheckBox*, 16> chkZdy{};
    QPushButton *cmdOK, *cmdSave, *cmdCancel;

private:
    void take();
    clsDigestDisp& m_DigestDisp;
    DbConnectionPtr acc_;
};

} // namespace gl::books

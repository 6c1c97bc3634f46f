/*
 * Builds lists of "code  name" texts from the database, shows one in a frameless dialog and gives
 * back the code of the chosen item. pickSign() runs the dialog, whose constructor fills the list
 * through signListItems(); choose() cuts out the code with signListCode() and notes that a choice
 * was made. The code is recovered from the displayed text, so both functions must keep to the same
 * double blank as separator.
 */
#include "frmSign.h"

#include "platform/db/DbRecordset.h"
#include "voucher/PzRights.h"
#include "voucher/PzState.h"
#include "voucher/query/ModalRunner.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QVBoxLayout>

namespace gl::pz {

QStringList signListItems(int kind)
{
    QStringList out;
    DbConnection& db = acc();
    // Kind 2 alone lists settlement methods; every other value falls through to the voucher types.
    if (kind == 2) {
        DbRecordset rs = db.OpenRecordset(QStringLiteral("SELECT * FROM SettleStyle ORDER BY cSSCode"));
        for (; !rs.Eof(); rs.MoveNext())
            out << rs.str(QStringLiteral("csscode")) + QStringLiteral("  ") + rs.str(QStringLiteral("cssname"))
                       + (rs.hasColumn(QStringLiteral("bssflag")) && rs.flag(QStringLiteral("bssflag")) ? QStringLiteral(" Y") : QString());
        return out;
    }
    QString sql;
    QVariantList params;
    // The outer join with the IS NULL test keeps just the types that have no row in
    // GF_CompanySign. The right to write is checked here only if the option is on and the operator
    // is no administrator.
    if (pzc().groupMode) {
        sql = QStringLiteral("SELECT dsign.* FROM dsign LEFT OUTER JOIN GF_CompanySign ON dsign.csign = GF_CompanySign.csign "
                             "WHERE GF_CompanySign.csign IS NULL ");
        if (pzsys().option(QStringLiteral("GL"), QStringLiteral("bVouchCtlPZLB")).compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0
            && !pzsys().isAdmin()) {
            const AuthCondition a = GetAuthSql(QStringLiteral("dsign.csign"), QStringLiteral("dsign"), {}, {}, QStringLiteral("W"));
            sql += a.sql;
            params = a.params;
        }
        sql += QStringLiteral(" ORDER BY dsign.isignseq");
    } else {
        const AuthCondition a = GetAuthSql(QStringLiteral("csign"), QStringLiteral("dsign"), {}, {}, QStringLiteral("W"));
        // The condition is appended straight after "1 = 1", so it has to bring its own leading
        // AND; its parameters travel with it for the placeholders.
        sql = QStringLiteral("SELECT * FROM dsign WHERE 1 = 1 ") + a.sql + QStringLiteral(" ORDER BY isignseq");
        params = a.params;
    }
    DbRecordset rs = db.OpenRecordset(sql, params);
    for (; !rs.Eof(); rs.MoveNext()) out << rs.str(QStringLiteral("csign")) + QStringLiteral("  ") + rs.str(QStringLiteral("ctext"));
    return out;
}

QString signListCode(const QString& item)
{
    // "01  Cash Y" gives "01". A code containing two blanks in a row would be cut short.
    const int at = item.indexOf(QStringLiteral("  "));
    return at < 0 ? item : item.left(at);
}

frmSign::frmSign(int kind, QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmSign"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    lay->addWidget(List1);
    List1->addItems(signListItems(kind));
    if (List1->count() > 1) List1->setCurrentRow(0);
    connect(List1, &QListWidget::itemDoubleClicked, this, [this] { choose(); });
    if (parent) move(parent->mapToGlobal(kind == 1 ? QPoint(30, 150) : QPoint(30, 60)));
    // 24 pixels a row plus 24, at most 360: 5 rows give 144, 20 rows would need 504 and get 360,
    // and an empty list counts as one row.
    resize(240, std::min(360, 24 * std::max(1, List1->count()) + 24));
}

void frmSign::choose()
{
    if (!List1->currentItem()) return;
    // The flag starts as true and is cleared only here, so closing the dialog in another way
    // counts as cancelled.
    gbDlgCancel = false;
    gvPeriod = signListCode(List1->currentItem()->text());
    accept();
}

void frmSign::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        choose();
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool pickSign(int kind, QWidget* parent, QString& code)
{
    frmSign dlg(kind, parent);
    runModal(&dlg);
    // On cancel code is left untouched, so the caller keeps its former value.
    if (dlg.cancelled()) return false;
    code = dlg.chosen();
    return true;
}

} // namespace gl::pz

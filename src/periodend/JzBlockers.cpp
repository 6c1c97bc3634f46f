/*
 * Lists the unposted vouchers of a month with the reason each is held back, and shows them in a
 * modal dialog. JzBlockers runs the queries and asks JzBlockReason for the text of each row;
 * frmJzBlock calls it once, from its first show event. The dialog's public fields (month,
 * condition, signature options) are read at that moment, so they have to be set before the window
 * is shown.
 */
#include "JzBlockers.h"

#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/ui/MsgBox.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace gl::periodend {

namespace {
// Signatures count as missing when NULL or empty. The audit mark ccheck is tested for NULL only,
// so an empty text there still counts as audited.
bool blank(const QVariant& v) { return v.isNull() || !v.isValid() || v.toString().isEmpty(); }

// twips to pixels at 96 dpi
int tw(int twips) { return twips * 96 / 1440; }
}

QString JzBlockReason(bool masterSign, bool cashierSign, const QVariant& ccheck, int iflag,
                      const QVariant& cMaster, const QVariant& ccashier)
{
    const bool audited = !(ccheck.isNull() || !ccheck.isValid());
    // Without the master signature option only the audit mark and iflag choose the text; cMaster
    // and the cashier arguments are not looked at.
    if (!masterSign) {
        if (!audited) return iflag == 2 ? QStringLiteral("错误凭证") : QStringLiteral("未审核凭证");
        return QStringLiteral("出纳未签字");
    }
    if (!audited) {
        QString r = iflag == 2 ? QStringLiteral("错误凭证") : QStringLiteral("未审核凭证");
        // Both reasons run together in one text: an unaudited voucher with iflag 2 and no cMaster
        // reads "错误凭证主管会计未签字".
        if (blank(cMaster)) r += QStringLiteral("主管会计未签字");
        return r;
    }
    // The missing signers are collected first and share one ending, so a voucher lacking both
    // reads "出纳主管会计未签字".
    QString r;
    if (cashierSign && blank(ccashier)) r += QStringLiteral("出纳");
    if (blank(cMaster)) r += QStringLiteral("主管会计");
    return r + QStringLiteral("未签字");
}

JzBlockList JzBlockers(DbConnection& c, int p, const procs::JzCondition& cond, bool masterSign, bool cashierSign)
{
    JzBlockList out;
    // The month is the first parameter because "iperiod = ?" stands before the range text in every
    // statement below. The same list serves the count and the row query, so a new placeholder has
    // to keep this order in both.
    QVariantList params{p};
    QString range;
    if (!cond.isEmpty()) range = QStringLiteral(" AND (") + procs::jzConditionSql(cond, QStringLiteral("A"), params) + QLatin1Char(')');
    // The condition inid = 1 takes one line per voucher, so vouchers are counted and not their
    // lines. A NULL ibook counts as unposted. No test on cMaster is made here, so the count can
    // exceed the number of rows listed.
    out.count = c.scalar(QStringLiteral("SELECT count(*) FROM GL_accvouch A WHERE COALESCE(A.ibook, 0) = 0 AND A.iperiod = ?")
                             + range + QStringLiteral(" AND A.inid = 1"), params).toInt();
    QString sql;
    // Both statements return the same six columns in the same order, with NULL standing in for
    // cMaster in the first, because the loop below reads them by position. The LEFT JOIN keeps
    // vouchers that have no row in gl_ltdata1; their cMaster is then NULL.
    if (!masterSign)
        sql = QStringLiteral("SELECT A.csign, A.ino_id, A.iflag, A.ccheck, NULL AS cMaster, A.ccashier FROM GL_accvouch A"
                             " WHERE COALESCE(A.ibook, 0) = 0 AND A.iperiod = ?");
    else
        sql = QStringLiteral("SELECT A.csign, A.ino_id, A.iflag, A.ccheck, B.cMaster, A.ccashier FROM GL_accvouch A"
                             " LEFT JOIN gl_ltdata1 B ON A.iperiod = B.iperiod AND A.isignseq = B.isignseq AND A.ino_id = B.ino_id"
                             " WHERE (B.cMaster <> '' OR B.cMaster IS NULL) AND COALESCE(A.ibook, 0) = 0 AND A.iperiod = ?");
    sql += range + QStringLiteral(" AND A.inid = 1 ORDER BY A.isignseq, A.ino_id");
    DbQuery q = c.query(sql, params);
    while (q.next()) {
        JzBlockRow r;
        r.csign = q.value(0).toString();
        r.ino_id = q.value(1).toInt();
        r.reason = JzBlockReason(masterSign, cashierSign, q.value(3), q.value(2).toInt(), q.value(4), q.value(5));
        out.rows.push_back(std::move(r));
    }
    return out;
}

frmJzBlock::frmJzBlock(DbConnectionPtr conn, QWidget* parent) : QDialog(parent), conn_(std::move(conn))
{
    setWindowTitle(QStringLiteral("不能汇总记账凭证"));
    setModal(true);
    auto* lay = new QVBoxLayout(this);
    lbl2 = new QLabel(this);
    lbl2->setObjectName(QStringLiteral("lbl2"));
    lbl1 = new QLabel(this);
    lbl1->setObjectName(QStringLiteral("lbl1"));
    MSGrid1 = new QTableWidget(0, 3, this);
    MSGrid1->setObjectName(QStringLiteral("MSGrid1"));
    MSGrid1->setHorizontalHeaderLabels({QStringLiteral("类别"), QStringLiteral("凭证号"), QStringLiteral("说明")});
    MSGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // The division truncates: 300 twips become 20 pixels, and 1000 become 66.
    MSGrid1->horizontalHeader()->setFixedHeight(tw(300));
    MSGrid1->setColumnWidth(0, tw(1000));
    MSGrid1->setColumnWidth(1, tw(1200));
    MSGrid1->setColumnWidth(2, tw(3000));
    MSGrid1->verticalHeader()->hide();
    MSGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MSGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The grid stays hidden until Activate has filled it, so a failed read never shows a
    // half-filled list.
    MSGrid1->hide();
    cmdExit = new QPushButton(QStringLiteral("确定"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    cmdExit->setDefault(true);
    lay->addWidget(lbl2);
    lay->addWidget(MSGrid1, 1);
    lay->addWidget(lbl1);
    lay->addWidget(cmdExit, 0, Qt::AlignRight);
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::accept);
    resize(tw(5800), tw(4200));
}

void frmJzBlock::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Nothing may leave an event handler: a failed read is told and the list stays empty.
    try {
        Activate();
    } catch (const DbError& err) {
        ui::MsgBox(QString::number(err.number()) + QLatin1Char(' ') + err.description(), ui::vbOKOnly, QString(), this);
    }
}

void frmJzBlock::Activate()
{
    // A show event comes again whenever the window is hidden and reshown. The flag is set before
    // the read, so a read that failed is not repeated either.
    if (activated_) return;
    activated_ = true;
    // With no text given, connection year 2024 and month 3 make "2024.03".
    const QString mt = !monthText.isEmpty()
        ? monthText
        : QStringLiteral("%1.%2").arg(conn_->year()).arg(iPer, 2, 10, QLatin1Char('0'));
    lbl2->setText(mt + QStringLiteral("月"));
    // Override cursors stack, so each way out of this method has to restore exactly once: the
    // catch block on failure, the line after it on success.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        auto c = conn_->reopen();
        const JzBlockList list = JzBlockers(*c, iPer, Tcond, masterSign, cashierSign);
        MSGrid1->setUpdatesEnabled(false);
        MSGrid1->setRowCount(0);
        for (const JzBlockRow& r : list.rows) {
            // Pads to four digits, so 7 becomes "0007"; longer numbers are kept whole.
            const QString no = QStringLiteral("%1").arg(r.ino_id, 4, 10, QLatin1Char('0'));
            lbl1->setText(QStringLiteral("正在调入：%1 %2...").arg(r.csign, no));
            lbl1->repaint();
            const int row = MSGrid1->rowCount();
            MSGrid1->insertRow(row);
            MSGrid1->setItem(row, 0, new QTableWidgetItem(r.csign));
            MSGrid1->setItem(row, 1, new QTableWidgetItem(no));
            MSGrid1->setItem(row, 2, new QTableWidgetItem(r.reason));
            // Lets the window repaint during a long fill. User input is held back, so a click on
            // the button cannot close the dialog while rows are still being added.
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
        lbl1->setText(QStringLiteral("本次记账范围内共有凭证 %1 张").arg(list.count));
        MSGrid1->setUpdatesEnabled(true);
    } catch (...) {
        // Undoes the frozen grid and the wait cursor before passing the error on; showEvent then
        // reports it if it is a DbError.
        MSGrid1->setUpdatesEnabled(true);
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    MSGrid1->show();
}

} // namespace gl::periodend

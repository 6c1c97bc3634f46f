/*
 * Lists the vouchers of the browse list pzg().zzRst and lets the operator pick one, cancel an
 * audit or start the compare-style audit. A single-shot timer starts fill(), which adds row after
 * row and keeps the event loop turning so that a click can stop it. The voucher key sits in hidden
 * columns, from which the commands read it back. pick() leaves the key in head(), moves the browse
 * list to that voucher and clears dlgCancel, while exitList() sets it. The counters sumShed and
 * sumSh change in setRowState() and are reset when fill() starts.
 */
#include "frmPZT.h"
#include "platform/ui/Captions.h"
#include "voucher/window/PzWinUtil.h"

#include "platform/db/DbConnection.h"
#include "platform/db/Money.h"
#include "voucher/PzSession.h"
#include "voucher/PzState.h"
#include "voucher/window/PzAudit.h"
#include "ModalRunner.h"
#include "frmYHCheck.h"

#include <QApplication>
#include <algorithm>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace gl::pz {

namespace {
// Same colour as the swatch of Label3, so the legend above the grid fits the rows setRowState()
// marks.
const QColor kMarkColor(238, 238, 214);
const QColor kWhite(255, 255, 255);


// ModeSign covers cashier and master signing alike; masterSign tells the two apart.
bool signedCaptions() { return pzc().mode == ModeSign; }
} // namespace

frmPZT::frmPZT(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPZT"));
    setWindowTitle(QStringLiteral("未记帐凭证"));
    auto* lay = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    labSHSum = named(new QLabel(QStringLiteral("凭证共      张"), this), "labSHSum");
    Label3 = named(new QLabel(QStringLiteral("    "), this), "Label3");
    Label3->setStyleSheet(QStringLiteral("background: rgb(238,238,214); border: 1px solid gray;"));
    labSHed = named(new QLabel(QStringLiteral("已审核    张"), this), "labSHed");
    Label4 = named(new QLabel(QStringLiteral("    "), this), "Label4");
    Label4->setStyleSheet(QStringLiteral("background: white; border: 1px solid gray;"));
    labSH = named(new QLabel(QStringLiteral("未审核    张"), this), "labSH");
    top->addWidget(labSHSum);
    top->addStretch();
    for (QLabel* l : {Label3, labSHed, Label4, labSH}) top->addWidget(l);
    lay->addLayout(top);
    MSFlexGrid1 = named(new QTableWidget(0, 14, this), "MSFlexGrid1");
    MSFlexGrid1->setHorizontalHeaderLabels({QStringLiteral("制单日期"), QStringLiteral("凭证编号"), QStringLiteral("摘要"), QStringLiteral("借方金额合计"),
                                            QStringLiteral("贷方金额合计"), QStringLiteral("制单人"), QStringLiteral("审核人"), QStringLiteral("系统名"),
                                            QStringLiteral("备注"), QString(), QString(), QString(), QString(), QString()});
    // Columns 10 to 13 hold ibook, iperiod, isignseq and ino_id as text. pick() and cancelAudit()
    // read the key back by these numbers, so a change of the order must be made there too. Column
    // 9 stays empty.
    for (int c = 9; c < 14; ++c) MSFlexGrid1->setColumnHidden(c, true);
    MSFlexGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    MSFlexGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    MSFlexGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MSFlexGrid1->verticalHeader()->hide();
    lay->addWidget(MSFlexGrid1, 1);
    Label1 = named(new QLabel(this), "Label1");
    lay->addWidget(Label1);
    auto* buttons = new QHBoxLayout;
    cmdCheck = named(new QPushButton(QStringLiteral("对照式审核"), this), "cmdCheck");
    cmdNoCheck = named(new QPushButton(QStringLiteral("取消审核"), this), "cmdNoCheck");
    cmdOK = named(new QPushButton(QStringLiteral("确定"), this), "cmdOK");
    cmdExit = named(new QPushButton(QStringLiteral("退出"), this), "cmdExit");
    buttons->addStretch();
    for (QPushButton* b : {cmdCheck, cmdNoCheck, cmdOK, cmdExit}) buttons->addWidget(b);
    lay->addLayout(buttons);
    cmdOK->setDefault(true);
    resize(900, 480);

    // The timer fires from the event loop, so the constructor returns before the list is read.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(100);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &frmPZT::fill);
    Timer1->start();

    // While the list fills, the button is captioned 停止处理 and a click just sets stop_; the click
    // gets here through processEvents() in fill().
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        if (filling_) stop_ = true;
        else pick();
    });
    // During the filling a click ends the filling and leaves the dialog open; it takes another one
    // to close the list.
    connect(cmdExit, &QPushButton::clicked, this, [this] {
        if (filling_) stop_ = true;
        else exitList();
    });
    connect(MSFlexGrid1, &QTableWidget::cellDoubleClicked, this, [this] {
        if (!filling_) pick();
    });
    connect(cmdNoCheck, &QPushButton::clicked, this, &frmPZT::cancelAudit);
    connect(cmdCheck, &QPushButton::clicked, this, &frmPZT::compareAudit);
    EnterPressesButtons(this, cmdOK);
    CentreOnScreen(this);
}

void frmPZT::fill()
{
    // processEvents() below can bring in another call while the rows are still being added, and
    // that call must not clear the grid.
    if (filling_) return;
    Timer1->stop();
    filling_ = true;
    stop_ = false;
    PzCallState& c = pzc();
    const bool sign = signedCaptions();
    const QString done = sign ? QStringLiteral("已签字") : QStringLiteral("已审核");
    const QString notDone = sign ? QStringLiteral("未签字") : QStringLiteral("未审核");
    if (c.mode == ModeAudit) setWindowTitle(QStringLiteral("凭证审核"));
    else if (sign) setWindowTitle(c.masterSign ? QStringLiteral("主管签字") : QStringLiteral("出纳签字"));
    else setWindowTitle(QStringLiteral("查询凭证"));
    MSFlexGrid1->horizontalHeaderItem(6)->setText(sign ? QStringLiteral("签字人") : QStringLiteral("审核人"));
    labSHed->setText(done);
    labSH->setText(notDone);
    cmdCheck->setVisible(c.mode == ModeAudit);
    cmdNoCheck->setVisible(c.mode == ModeAudit);
    cmdOK->setText(QStringLiteral("停止处理"));
    Label1->show();
    MSFlexGrid1->setRowCount(0);
    sumShed = sumSh = 0;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool complete = false;
    try {
        // The rows are read from a clone, while pick() later moves zzRst itself. Without a browse
        // list the recordset stays invalid and the grid empty.
        DbRecordset z = pzg().hasZzRst ? pzg().zzRst.Clone() : DbRecordset();
        if (z.isValid()) {
            for (z.MoveFirst(); !z.Eof(); z.MoveNext()) {
                // Without this call no click would arrive during the loop and stop_ could not
                // change. A stop takes effect before the next row is inserted, so each row in the
                // grid is complete.
                QApplication::processEvents();
                if (stop_) break;
                const int r = MSFlexGrid1->rowCount();
                MSFlexGrid1->insertRow(r);
                const QDate d = z.date(QStringLiteral("dbill_date"));
                const QString sg = z.str(QStringLiteral("csign"));
                const int no = z.integer(QStringLiteral("ino_id"));
                QString who;
                // The browse list carries the cashier and the auditor but not the master's
                // signature, so master signing costs one query per voucher. No row or a null gives
                // an empty name, which counts as unsigned.
                if (sign && c.masterSign) {
                    const QVariant m = acc().scalar(QStringLiteral("SELECT cMaster FROM gl_ltdata1 WHERE iperiod = ? AND isignseq = ? AND ino_id = ?"),
                                                    {z.integer(QStringLiteral("iperiod")), z.integer(QStringLiteral("isignseq")), no});
                    who = m.isNull() ? QString() : m.toString().trimmed();
                } else {
                    who = z.str(sign ? QStringLiteral("ccashier") : QStringLiteral("ccheck"));
                }
                const int flag = z.isNull(QStringLiteral("iflag")) ? 0 : z.integer(QStringLiteral("iflag"));
                // Number 7 of type 记 becomes "记 - 0007", and 12345 keeps its five digits.
                // frmYHCheck::loadCurrent() takes the date, type and number apart from these texts
                // again, so their formats must stay in step with it.
                const QStringList cells{d.toString(QStringLiteral("yyyy.MM.dd")),
                                        sg + QStringLiteral(" - ") + QStringLiteral("%1").arg(no, 4, 10, QLatin1Char('0')),
                                        z.str(QStringLiteral("cdigest")),
                                        z.money(QStringLiteral("JJe")).toString(2, true),
                                        z.money(QStringLiteral("DJe")).toString(2, true),
                                        z.str(QStringLiteral("cbill")),
                                        who,
                                        z.str(QStringLiteral("sysName")),
                                        flag == 1 ? QStringLiteral("作废") : flag == 2 ? QStringLiteral("有错") : QString(),
                                        QString(),
                                        QString::number(z.integer(QStringLiteral("ibook"))),
                                        QString::number(z.integer(QStringLiteral("iperiod"))),
                                        QString::number(z.integer(QStringLiteral("isignseq"))),
                                        QString::number(no)};
                for (int col = 0; col < cells.size(); ++col) {
                    auto* it = new QTableWidgetItem(cells[col]);
                    if (col == 3 || col == 4) it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                    MSFlexGrid1->setItem(r, col, it);
                }
                // Needs the cell of column 6 in place, as it stores the row's state there and
                // counts the row.
                setRowState(r, who);
                Label1->setText(QStringLiteral("正在处理") + d.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("的") + sg + QStringLiteral(" - ") +
                                QStringLiteral("%1").arg(no, 4, 10, QLatin1Char('0')) + QStringLiteral("号凭证..."));
            }
            // Stays false after a stop, a DbError or without a browse list; the totals are then
            // left without numbers, as they would cover part of the vouchers.
            complete = !stop_;
        }
    } catch (const DbError&) {
        // The rows read so far stay.
    }
    // The list's column widths (twips), widened where a text needs more.
    static const int widths[] = {1000, 1200, 2000, 1300, 1300, 1000, 1000, 1300, 1000};
    for (int col = 0; col < 9; ++col) {
        MSFlexGrid1->resizeColumnToContents(col);
        // 15 twips make a pixel: 1000 becomes 66 by integer division, and a wider text wins over
        // that.
        MSFlexGrid1->setColumnWidth(col, std::max(widths[col] / 15, MSFlexGrid1->columnWidth(col)));
    }
    if (complete) {
        labSHSum->setText(QStringLiteral("凭证共 %1 张").arg(MSFlexGrid1->rowCount()));
        updateCounts();
        if (MSFlexGrid1->rowCount() > 0) MSFlexGrid1->setCurrentCell(0, 2);
    }
    Label1->clear();
    Label1->hide();
    QApplication::restoreOverrideCursor();
    cmdOK->setText(QStringLiteral("确定"));
    filling_ = false;
}

// The cell of column 6 remembers two things: UserRole whether the row has a name, UserRole + 1
// whether it has been counted. A first call just adds the row to one counter; a later one takes it
// out of its old counter first. With 3 audited and 2 open vouchers, cancelling one gives 2 and 3,
// and setting the same state again changes nothing.
void frmPZT::setRowState(int r, const QString& name)
{
    QTableWidgetItem* who = MSFlexGrid1->item(r, 6);
    // Read before the new state overwrites it, since the old one decides which counter goes down.
    const bool was = who && !who->data(Qt::UserRole).isNull() && who->data(Qt::UserRole).toBool();
    if (who) {
        who->setText(name);
        who->setData(Qt::UserRole, !name.isEmpty());
    }
    if (who && who->data(Qt::UserRole + 1).toBool()) {
        if (was) --sumShed;
        else --sumSh;
    }
    if (who) who->setData(Qt::UserRole + 1, true);
    if (name.isEmpty()) ++sumSh;
    else ++sumShed;
    for (int c = 0; c < 9; ++c)
        if (QTableWidgetItem* it = MSFlexGrid1->item(r, c)) it->setBackground(name.isEmpty() ? kWhite : kMarkColor);
}

// Colours the hidden columns too and leaves the counters alone. A later setRowState() on the row
// paints its visible cells over again.
void frmPZT::paintRow(int r, const QColor& colour)
{
    for (int c = 0; c < MSFlexGrid1->columnCount(); ++c)
        if (QTableWidgetItem* it = MSFlexGrid1->item(r, c)) it->setBackground(colour);
}

void frmPZT::updateCounts()
{
    const bool sign = signedCaptions();
    labSHed->setText((sign ? QStringLiteral("已签字 %1 张") : QStringLiteral("已审核 %1 张")).arg(sumShed));
    labSH->setText((sign ? QStringLiteral("未签字 %1 张") : QStringLiteral("未审核 %1 张")).arg(sumSh));
}

void frmPZT::pick()
{
    const int r = MSFlexGrid1->currentRow();
    // With no row selected the dialog stays open.
    if (r < 0) return;
    PzHead& h = head();
    h.ibook = MSFlexGrid1->item(r, 10)->text().toInt();
    h.iperiod = MSFlexGrid1->item(r, 11)->text().toInt();
    h.isignseq = MSFlexGrid1->item(r, 12)->text().toInt();
    h.ino_id = MSFlexGrid1->item(r, 13)->text().toInt();
    // Period, type sequence and number identify the voucher here; ibook is not compared. The break
    // leaves the recordset standing on the match.
    DbRecordset& z = pzg().zzRst;
    // Position the browse list on the picked voucher (exact integers, no text criteria).
    for (z.MoveFirst(); !z.Eof(); z.MoveNext())
        if (z.integer(QStringLiteral("iperiod")) == h.iperiod && z.integer(QStringLiteral("isignseq")) == h.isignseq &&
            z.integer(QStringLiteral("ino_id")) == h.ino_id)
            break;
    // When the voucher is not in the list, the browse list goes to its first record instead of
    // staying at the end.
    if (z.Eof()) z.MoveFirst();
    pzc().dlgCancel = false;
    accept();
}

void frmPZT::exitList()
{
    // Keeps a fill() that is still pending from starting after the list is closed.
    Timer1->stop();
    pzc().dlgCancel = true;
    reject();
}

void frmPZT::cancelAudit()
{
    const int r = MSFlexGrid1->currentRow();
    // A row without an auditor has nothing to cancel, and during filling the rows are still
    // changing.
    if (r < 0 || filling_ || MSFlexGrid1->item(r, 6)->text().isEmpty()) return;
    VoucherKey k;
    k.ibook = MSFlexGrid1->item(r, 10)->text().toInt();
    k.iperiod = MSFlexGrid1->item(r, 11)->text().toInt();
    k.isignseq = MSFlexGrid1->item(r, 12)->text().toInt();
    k.ino_id = MSFlexGrid1->item(r, 13)->text().toInt();
    // The namespace is spelled out because the member of the same name hides the free function.
    // Any result but Done leaves the row and the counters as they are.
    if (pz::cancelAudit(pzsys(), k) != PzResult::Done) return;
    setRowState(r, QString());
    updateCounts();
}

void frmPZT::compareAudit()
{
    const int r = MSFlexGrid1->currentRow();
    // The reverse of cancelAudit(): a row that already names an auditor is left out.
    if (r < 0 || filling_ || !MSFlexGrid1->item(r, 6)->text().isEmpty()) return;
    // The list is passed as the data source and as the parent. The dialog moves the list's current
    // row itself as it goes from voucher to voucher.
    frmYHCheck check(this, this);
    runModal(&check);
}

} // namespace gl::pz

/*
 * Finds vouchers by key, either the neighbour of a given one or one the user describes, and shows
 * the located one in the voucher window. Steps go through two sources, GL_accvouch and an
 * outside-voucher table; both sort in the wanted direction and take one row, so no position has to
 * be kept open between steps. The locate dialog searches the outside table and writes the key it
 * finds into the shared voucher head. The window command then loads and shows the voucher and
 * works out which navigation steps remain.
 */
#include "frmCZPZ.h"
#include "platform/ui/Captions.h"
#include "voucher/window/PzWinUtil.h"

#include "frmPz.h"

#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/ui/MsgBox.h"
#include "voucher/PzEngine.h"
#include "voucher/PzRights.h"
#include "voucher/PzState.h"
#include "voucher/PzUtil.h"
#include "voucher/query/ModalRunner.h"
#include "voucher/query/PzRefer.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace gl::pz {

namespace {
const QString kKeyCols = QStringLiteral("SELECT ibook, iperiod, isignseq, ino_id FROM GL_accvouch ");

// Statement and values of an entry-mode step from h.
QString entrySql(int step, const PzHead& h, QVariantList& p)
{
    // The rights condition is appended at the end of the WHERE, so its values must come last in p,
    // after those of the key.
    const AuthCondition r = VoucherListRights();
    switch (step) {
    // inid = 1 picks a voucher's first line, so a voucher of many lines counts as one step.
    case 0:
        p = r.params;
        return kKeyCols + QStringLiteral("WHERE ibook = 0 AND inid = 1 ") + r.sql + QStringLiteral(" ORDER BY iperiod, isignseq, ino_id LIMIT 1");
    case 3:
        p = r.params;
        return kKeyCols + QStringLiteral("WHERE ibook = 0 AND inid = 1 ") + r.sql +
               QStringLiteral(" ORDER BY iperiod DESC, isignseq DESC, ino_id DESC LIMIT 1");
    // From period 3, isignseq 2, number 15 this finds the next lower number in the same group,
    // else the highest number of isignseq 1, else the last voucher of period 2. The descending
    // order brings the nearest to the top, and the values in p follow the question marks one by
    // one.
    case 1:
        // Earlier vouchers of the same posting state, never the openings of period 0.
        p = QVariantList{h.ibook, h.iperiod, h.iperiod, h.isignseq, h.iperiod, h.isignseq, h.ino_id} + r.params;
        return kKeyCols + QStringLiteral("WHERE ibook = ? AND ((iperiod < ? AND iperiod > 0) OR (iperiod = ? AND isignseq < ?) OR "
                                         "(iperiod = ? AND isignseq = ? AND ino_id < ?)) AND inid = 1 ") +
               r.sql + QStringLiteral(" ORDER BY iperiod DESC, isignseq DESC, ino_id DESC LIMIT 1");
    // A step other than 0, 1 and 3 lands here and works as next; ascending order brings the
    // nearest later voucher to the top.
    default:
        // Later vouchers of the same posting state within periods 1 to 12.
        p = QVariantList{h.ibook, h.iperiod, h.isignseq, h.ino_id, h.iperiod, h.iperiod, h.isignseq} + r.params;
        return kKeyCols + QStringLiteral("WHERE ibook = ? AND ((iperiod = ? AND isignseq = ? AND ino_id > ?) OR (iperiod > ? AND iperiod < 13) OR "
                                         "(iperiod = ? AND isignseq > ?)) AND inid = 1 ") +
               r.sql + QStringLiteral(" ORDER BY iperiod, isignseq, ino_id LIMIT 1");
    }
}

QString outSql(const QString& table, int step, const OutKey& k, QVariantList& p)
{
    // A table name cannot be bound as a value, so it is checked as an identifier before it goes
    // into the text.
    const QString t = DbConnection::checkedIdentifier(table);
    const QString asc = QStringLiteral(" ORDER BY ioutperiod, coutsign, coutno_id LIMIT 1");
    const QString desc = QStringLiteral(" ORDER BY ioutperiod DESC, coutsign DESC, coutno_id DESC LIMIT 1");
    const QString base = QStringLiteral("SELECT * FROM %1").arg(t);
    if (step == 0) return base + asc;
    if (step == 3) return base + desc;
    // Six values for three cases in turn: same period and sign with another number, same period
    // with another sign, another period. A row whose ioutperiod is NULL matches none of them,
    // though steps 0 and 3 can still return it.
    p = {k.ioutperiod, k.coutsign, k.coutno_id, k.ioutperiod, k.coutsign, k.ioutperiod};
    const QChar op = step == 1 ? QLatin1Char('<') : QLatin1Char('>');
    return base + QStringLiteral(" WHERE (ioutperiod = ? AND coutsign = ? AND coutno_id %1 ?) OR (ioutperiod = ? AND coutsign %1 ?) OR (ioutperiod %1 ?)")
                      .arg(op) +
           (step == 1 ? desc : asc);
}

OutKey outKeyOf(const DbRecordset& rs)
{
    OutKey k;
    k.coutsysname = rs.str(QStringLiteral("coutsysname"));
    k.ioutperiod = rs.isNull(QStringLiteral("ioutperiod")) ? 255 : rs.integer(QStringLiteral("ioutperiod"));
    k.coutsign = rs.str(QStringLiteral("coutsign"));
    k.coutno_id = rs.str(QStringLiteral("coutno_id"));
    // 255 and empty text no longer show whether the column was NULL, so the flag keeps that fact.
    // The end checks in menuLocate_Click rely on it.
    k.nulls = rs.isNull(QStringLiteral("ioutperiod")) || rs.isNull(QStringLiteral("coutsign")) || rs.isNull(QStringLiteral("coutno_id"));
    return k;
}
} // namespace

bool entryModeStep(int step, PzHead& h)
{
    QVariantList p;
    const QString sql = entrySql(step, h, p);
    DbRecordset rs = acc().OpenRecordset(sql, p);
    if (rs.Eof()) return false;
    h.ibook = rs.integer(QStringLiteral("ibook"));
    h.iperiod = rs.integer(QStringLiteral("iperiod"));
    h.isignseq = rs.integer(QStringLiteral("isignseq"));
    h.ino_id = rs.integer(QStringLiteral("ino_id"));
    return true;
}

bool entryModeHas(int step, const PzHead& h)
{
    // The step overwrites its key, so the test runs on a copy and the caller's voucher stays put.
    PzHead copy = h;
    return entryModeStep(step, copy);
}

bool outTableStep(const QString& table, int step, OutKey& k)
{
    QVariantList p;
    DbRecordset rs = acc().OpenRecordset(outSql(table, step, k, p), p);
    if (rs.Eof()) return false;
    k = outKeyOf(rs);
    return true;
}

bool outTableHas(const QString& table, int step, const OutKey& k)
{
    OutKey copy = k;
    return outTableStep(table, step, copy);
}

bool outTableEnd(const QString& table, bool last, OutKey& k) { return outTableStep(table, last ? 3 : 0, k); }

// The tests run in order: date, then number, then the table. An empty date or business type drops
// its condition instead of matching blanks. out is written on success alone.
QString findOutVoucher(const QString& table, const QString& sysName, const QString& dateText, const QString& coutsign,
                       const QString& coutno, OutKey& out)
{
    int period = 0;
    if (!dateText.trimmed().isEmpty()) {
        QString d = dateText.trimmed();
        if (!IsDateText(d)) return QStringLiteral("凭证日期不合法");
        period = pzsys().dateToPeriod(TextToDate(d));
    }
    if (coutno.isEmpty()) return QStringLiteral("凭证业务号不能为空");
    QString sql = QStringLiteral("SELECT * FROM %1 WHERE coutsysname = ?").arg(DbConnection::checkedIdentifier(table));
    QVariantList p{sysName};
    // 0 stands for no date given, and then no period condition is added.
    if (period != 0) {
        sql += QStringLiteral(" AND ioutperiod = ?");
        p << period;
    }
    if (!coutsign.isEmpty()) {
        sql += QStringLiteral(" AND coutsign = ?");
        p << coutsign;
    }
    // The same number may occur in several periods or types; the order makes the earliest period
    // win, then the lowest coutsign.
    sql += QStringLiteral(" AND coutno_id = ? AND inid = 1 ORDER BY ioutperiod, coutsign, coutno_id");
    p << coutno;
    DbRecordset rs = acc().OpenRecordset(sql, p);
    if (rs.Eof()) return QStringLiteral("该凭证不存在");
    out = outKeyOf(rs);
    return {};
}

// ---- the dialog

frmCZPZ::frmCZPZ(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCZPZ"));
    setWindowTitle(QStringLiteral("查找凭证"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* outer = new QHBoxLayout(this);
    Frame1 = new QGroupBox(QStringLiteral("请输入要查找的凭证"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* g = new QGridLayout(Frame1);
    Text1 = new QLineEdit(Frame1);
    Text1->setObjectName(QStringLiteral("Text1"));
    Command3 = new QPushButton(QStringLiteral("…"), Frame1);
    Command3->setObjectName(QStringLiteral("Command3"));
    Command3->setToolTip(QStringLiteral("日历"));
    Command3->setFixedWidth(24);
    Command3->setFocusPolicy(Qt::NoFocus);
    Text2 = new QLineEdit(Frame1);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text3 = new QLineEdit(Frame1);
    Text3->setObjectName(QStringLiteral("Text3"));
    g->addWidget(new QLabel(QStringLiteral("制单日期"), Frame1), 0, 0);
    g->addWidget(Text1, 0, 1);
    g->addWidget(Command3, 0, 2);
    g->addWidget(new QLabel(QStringLiteral("业务类型"), Frame1), 1, 0);
    g->addWidget(Text2, 1, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("业 务 号"), Frame1), 2, 0);
    g->addWidget(Text3, 2, 1, 1, 2);
    outer->addWidget(Frame1, 1);
    auto* buttons = new QVBoxLayout;
    Command1 = new QPushButton(QStringLiteral("确定"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2 = new QPushButton(QStringLiteral("放弃"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    buttons->addStretch();
    outer->addLayout(buttons);
    for (QLineEdit* e : {Text1, Text2, Text3}) e->installEventFilter(this);
    connect(Command3, &QPushButton::clicked, this, [this] {
        CalendarPopup(Text1);
        Text1->setFocus();
    });
    connect(Command1, &QPushButton::clicked, this, [this] {
        if (ok()) accept();
    });
    connect(Command2, &QPushButton::clicked, this, [this] {
        cancel();
        reject();
    });
    EnterPressesButtons(this, Command1);
}

bool frmCZPZ::ok()
{
    PzHead& h = head();
    OutKey k;
    QString msg;
    try {
        msg = findOutVoucher(pzc().vouchTemp, h.coutsysname, Text1->text(), Text2->text(), Text3->text(), k);
    } catch (const DbError& e) {
        msg = e.description();
    }
    if (!msg.isEmpty()) {
        ui::MsgBox(msg, ui::vbInformation, kPzTitle);
        return false;
    }
    // coutsysname stays as it is, because the search was limited to it.
    h.ioutperiod = k.ioutperiod;
    h.coutsign = k.coutsign;
    h.coutno_id = k.coutno_id;
    pzc().dlgCancel = false;
    return true;
}

void frmCZPZ::cancel() { pzc().dlgCancel = true; }

bool frmCZPZ::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

// ---- the window's locate command

void frmPz::menuLocate_Click()
{
    PzCallState& c = pzc();
    if (mbInCommand) return;
    // An edited voucher has to be saved first, since a successful search overwrites the key in the
    // head. A refused cell or a failed save ends the command before the dialog opens.
    if ((c.state == StateNew || c.state == StateModified) && !(finishCellEdit() && SaveIfValid())) return;
    {
        frmCZPZ dlg(this);
        // Escape closes the dialog without calling cancel(), so the flag starts as cancelled and
        // ok() clears it.
        c.dlgCancel = true;
        const int answer = runModal(&dlg);
        if (answer != QDialog::Accepted || c.dlgCancel) {
            c.dlgCancel = false;
            return;
        }
    }
    if (!LoadVoucher()) {
        setEnabled(true);
        close();
        return;
    }
    ShowVoucher();
    PzHead& h = c.head;
    // The state follows coutsysname as it stands after loading, so this comes after LoadVoucher().
    c.state = h.coutsysname.isEmpty() ? StateShown : StateOutShown;
    // The ends of the outside table decide which steps remain.
    OutKey shown{h.coutsysname, h.ioutperiod, h.coutsign, h.coutno_id};
    // Both start as false, so an end that cannot be read leaves its steps enabled.
    bool atLast = false, atFirst = false;
    try {
        OutKey end;
        atLast = outTableEnd(c.vouchTemp, true, end) && !end.nulls && end.ioutperiod == shown.ioutperiod && end.coutsign == shown.coutsign &&
                 end.coutno_id == shown.coutno_id;
        end = OutKey();
        atFirst = outTableEnd(c.vouchTemp, false, end) && !end.nulls && end.ioutperiod == shown.ioutperiod && end.coutsign == shown.coutsign &&
                  end.coutno_id == shown.coutno_id;
    } catch (const DbError&) {
    }
    // On the last row of several, atLast is true and the call is (true, true, false, false); on
    // the single row of a table the four are false.
    updateNavigation(!atFirst, !atFirst, !atLast, !atLast);
}

} // namespace gl::pz

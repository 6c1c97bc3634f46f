// The cheque register hand-over of a voucher line.
#include "PzCheque.h"
#include "PzState.h"
#include "PzUtil.h"

#include "platform/db/DbError.h"
#include "platform/ui/MsgBox.h"

#include <QXmlStreamReader>

namespace gl::pz {

namespace {
std::function<void(const PzLine&)>& lineDialog()
{
    static std::function<void(const PzLine&)> f;
    return f;
}

std::function<void(const QString&)>& registerChanged()
{
    static std::function<void(const QString&)> f;
    return f;
}

void tellRegister(const QString& account)
{
    if (registerChanged()) registerChanged()(account);
}

QString attr(const QString& v)
{
    QString s = v;
    s.replace(QLatin1Char('&'), QStringLiteral("&amp;")).replace(QLatin1Char('<'), QStringLiteral("&lt;"))
        .replace(QLatin1Char('>'), QStringLiteral("&gt;")).replace(QLatin1Char('\''), QStringLiteral("&apos;"))
        .replace(QLatin1Char('"'), QStringLiteral("&quot;"));
    return s;
}

QString plainAmount(Money m)
{
    QString s = m.toString(4);
    while (s.contains(QLatin1Char('.')) && (s.endsWith(QLatin1Char('0')) || s.endsWith(QLatin1Char('.')))) s.chop(1);
    return s;
}
} // namespace

void setChequeLineDialog(std::function<void(const PzLine&)> dialog) { lineDialog() = std::move(dialog); }
void setChequeRegisterChanged(std::function<void(const QString&)> changed) { registerChanged() = std::move(changed); }

QString ChequeHandOverText(const PzLine& l, const QString& billDateText)
{
    return QStringLiteral("<book ") + QStringLiteral("cCode='") + attr(l.ccode) + QStringLiteral("' ") + QStringLiteral("cn_id='") +
           attr(l.cn_id) + QStringLiteral("' ") + QStringLiteral("csettle='") + attr(l.csettle) + QStringLiteral("' ") +
           QStringLiteral("mc='") + plainAmount(l.mc) + QStringLiteral("' ") + QStringLiteral("bill_date='") + attr(billDateText) +
           QStringLiteral("' ") + QStringLiteral("dt_date='") + attr(l.dt_date.isValid() ? DateToText(l.dt_date) : QString()) +
           QStringLiteral("' ") + QStringLiteral("cdept='' cperson='' cuse='' cremark='' cget=''") + QStringLiteral("></book>");
}

void ChequeBook::LoadXml(const QString& text, bool& ok)
{
    ok = false;
    state_ = 0;
    err_.clear();
    QXmlStreamReader xml(text);
    while (!xml.atEnd() && !xml.isStartElement()) xml.readNext();
    if (xml.hasError() || !xml.isStartElement() || xml.name() != QLatin1String("book")) {
        err_ = QStringLiteral("支票信息格式不正确");
        return;
    }
    const QXmlStreamAttributes a = xml.attributes();
    ccode_ = a.value(QLatin1String("cCode")).toString().trimmed();
    chequeNo_ = a.value(QLatin1String("cn_id")).toString().trimmed();
    settle_ = a.value(QLatin1String("csettle")).toString();
    amount_ = a.value(QLatin1String("mc")).toString();
    billDate_ = a.value(QLatin1String("bill_date")).toString();
    dtDate_ = a.value(QLatin1String("dt_date")).toString();
    while (!xml.atEnd()) xml.readNext();
    if (xml.hasError()) {
        err_ = QStringLiteral("支票信息格式不正确");
        return;
    }
    try {
        Money amount;
        if (!Money::tryParse(amount_.isEmpty() ? QStringLiteral("0") : amount_, amount)) {
            err_ = QStringLiteral("支票金额不正确");
            return;
        }
        ok = true;
        if (!optionTrue(QStringLiteral("GL"), QStringLiteral("bCheque")) || chequeNo_.isEmpty() || amount.isZero() ||
            !pzsys().km(ccode_).isBank)
            return;
        DbRecordset rs = acc().OpenRecordset(QStringLiteral("SELECT dout FROM RP_cheque WHERE ccode = ? AND ccheque_id = ?"), {ccode_, chequeNo_});
        if (rs.Eof()) state_ = NotRegistered;
        else state_ = rs.isNull(QStringLiteral("dout")) ? Registered : Reimbursed;
    } catch (const DbError& e) {
        ok = false;
        err_ = e.description();
    }
}

void ChequeBook::Register(bool flag)
{
    err_.clear();
    if (!flag) return;
    try {
        const QDate issued = TextToDate(dtDate_).isValid() ? TextToDate(dtDate_) : TextToDate(billDate_);
        DbConnection& db = acc();
        DbTransaction tr(db);
        // The cheque was unknown when its state was read; another station (the register, or a
        // voucher there) may have registered it while the operator answered.
        db.lockRows(QStringLiteral("RP_cheque"), QStringLiteral("ccode = ? AND ccheque_id = ?"), {ccode_, chequeNo_});
        if (db.scalar(QStringLiteral("SELECT count(*) FROM RP_cheque WHERE ccode = ? AND ccheque_id = ?"), {ccode_, chequeNo_}).toLongLong() > 0) {
            err_ = QStringLiteral("支票号重复");
            return;
        }
        db.Execute(QStringLiteral("INSERT INTO RP_cheque (ccode, dbill_date, ccheque_id, mmoney) VALUES (?, ?, ?, ?)"),
                   {ccode_, issued, chequeNo_, Money::parse(amount_).toDb()});
        tr.commit();
        state_ = Registered;
    } catch (const DbError& e) {
        err_ = e.description();
    } catch (const std::exception& e) {
        err_ = QString::fromUtf8(e.what());
    }
}

void ChequeBook::Reimburse()
{
    err_.clear();
    try {
        if (acc().Execute(QStringLiteral("UPDATE RP_cheque SET dout = ?, mmoneyfact = ? WHERE ccode = ? AND ccheque_id = ? AND dout IS NULL"),
                          {TextToDate(billDate_), Money::parse(amount_).toDb(), ccode_, chequeNo_}) == 0)
            err_ = QStringLiteral("支票不存在或已报销");
        else
            state_ = Reimbursed;
    } catch (const DbError& e) {
        err_ = e.description();
    } catch (const std::exception& e) {
        err_ = QString::fromUtf8(e.what());
    }
}

bool RegisterCheque(const PzLine& l)
{
    ChequeBook book;
    bool ok = false;
    book.LoadXml(ChequeHandOverText(l, head().cdate_text), ok);
    if (!ok) {
        if (!book.ErrText().isEmpty()) pzMsg(book.ErrText(), ui::vbCritical);
        return false;
    }
    const int state = book.State();
    if (state != ChequeBook::NotRegistered && state != ChequeBook::Reimbursed && state != ChequeBook::Registered) return true;
    const QString code = l.ccode.trimmed();
    const QString lead = QStringLiteral("账号: ") + pzsys().km(code).name + QStringLiteral("(") + code + QStringLiteral(")\r\n") +
                         QStringLiteral("票号: ") + l.cn_id + QStringLiteral("\r\n");
    const int yesNo = ui::vbYesNo | ui::vbQuestion;
    if (state == ChequeBook::NotRegistered) {
        if (pzMsg(lead + QStringLiteral("此支票尚未登记,是否登记?"), yesNo) == ui::vbYes) {
            book.Register(true);
            if (!book.ErrText().isEmpty()) {
                pzMsg(book.ErrText(), ui::vbCritical);
                return false;
            }
            tellRegister(code);
        }
        return true;
    }
    if (state == ChequeBook::Reimbursed) {
        if (pzMsg(lead + QStringLiteral("此支票已报销,是否正确?"), yesNo) == ui::vbYes) return true;
        if (lineDialog()) lineDialog()(l);
        return false;
    }
    if (pzMsg(lead + QStringLiteral("此支票已登记过,是否报销?"), yesNo) == ui::vbYes) {
        book.Reimburse();
        if (!book.ErrText().isEmpty()) pzMsg(book.ErrText(), ui::vbCritical);
        else tellRegister(code);
    }
    return true;
}

} // namespace gl::pz

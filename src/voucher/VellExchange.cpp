#include "VellExchange.h"

#include "PzSession.h"
#include "platform/db/DbRecordset.h"
#include "platform/ui/MsgBox.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSettings>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <iconv.h>

namespace gl::pz {

namespace {

// Text between GB2312 (as the request declares) and Unicode; glibc's GB18030 covers it.
QByteArray convert(const QByteArray& in, const char* from, const char* to)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return {};
    QByteArray out(in.size() * 4 + 16, Qt::Uninitialized);
    char* src = const_cast<char*>(in.constData());
    size_t srcLeft = size_t(in.size());
    char* dst = out.data();
    size_t dstLeft = size_t(out.size());
    const size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    iconv_close(cd);
    if (rc == size_t(-1)) return {};
    out.truncate(out.size() - int(dstLeft));
    return out;
}

// The partner program of the setting: request on standard input, answer on standard output.
class ProgramPartner : public VellPartner {
public:
    explicit ProgramPartner(QString program) : program_(std::move(program)) {}
    QString SendToVell(LoginObject*&, const QString& request) override
    {
        QProcess p;
        p.setProgram(program_);
        p.start(QIODevice::ReadWrite);
        if (!p.waitForStarted(10000)) return {};
        p.write(convert(request.toUtf8(), "UTF-8", "GB18030"));
        p.closeWriteChannel();
        if (!p.waitForFinished(120000)) {
            p.kill();
            p.waitForFinished(1000);
            return {};
        }
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return {};
        return QString::fromUtf8(convert(p.readAllStandardOutput(), "GB18030", "UTF-8"));
    }

private:
    QString program_;
};

VellPartnerFactory& factory()
{
    static VellPartnerFactory f;
    return f;
}

QString partnerProgram()
{
    const QString env = qEnvironmentVariable("TOVREL_VELL_PARTNER");
    if (!env.isEmpty()) return env;
    return QSettings().value(QStringLiteral("vell/partner")).toString();
}

QString sendThroughPartner(LoginObject*& login, const QString& request)
{
    try {
        std::unique_ptr<VellPartner> partner = createVellPartner();
        if (!partner) return {};
        return partner->SendToVell(login, request);
    } catch (...) {
        return {};
    }
}

// The element texts of one sendresult.
VellResult readResult(QXmlStreamReader& x, int prefix)
{
    VellResult r;
    bool doc = false, code = false, desc = false;
    while (x.readNextStartElement()) {
        const QStringView name = x.name();
        if (name == QLatin1String("bdocid")) {
            r.docId = x.readElementText(QXmlStreamReader::IncludeChildElements);
            doc = true;
        } else if (name == QLatin1String("resultcode")) {
            r.code = x.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
            code = true;
        } else if (name == QLatin1String("resultdescription")) {
            r.description = x.readElementText(QXmlStreamReader::IncludeChildElements);
            desc = true;
        } else {
            x.skipCurrentElement();
        }
    }
    r.clue = r.docId.mid(prefix);
    // A document id no longer than its prefix names no voucher.
    r.complete = doc && code && desc && r.docId.size() > prefix;
    return r;
}

const QString kEmptyAnswer = QStringLiteral("凭证批量传输Vell系统返回的xml串为空，请检查每一步操作是否正确！");
const QString kMalformedTitle = QStringLiteral("Vell系统返回的xml串不是合法的xml文件");

// Shows the empty/malformed messages; true when the answer could be read.
bool answerReadable(const VellAnswer& a, const QString& text)
{
    if (a.state == VellAnswer::Empty) {
        ui::MsgBox(kEmptyAnswer, ui::vbInformation, QStringLiteral("提示信息"));
        return false;
    }
    if (a.state == VellAnswer::Malformed) {
        ui::MsgBox(text, ui::vbInformation, kMalformedTitle);
        return false;
    }
    return true;
}

QString incompleteText(const VellResult& r)
{
    return QStringLiteral("Vell系统返回的传输结果缺少线索号、结果代码或失败原因，未作处理：") + r.docId;
}

} // namespace

void setVellPartnerFactory(VellPartnerFactory f) { factory() = std::move(f); }

std::unique_ptr<VellPartner> createVellPartner()
{
    if (factory()) return factory()();
    const QString program = partnerProgram();
    if (program.isEmpty()) return nullptr;
    return std::make_unique<ProgramPartner>(program);
}

QString BuildVellRequest(const QStringList& clues)
{
    QString body;
    QXmlStreamWriter w(&body);
    w.setAutoFormatting(false);
    w.writeStartElement(QStringLiteral("kvinterface"));
    w.writeAttribute(QStringLiteral("sender"), QString());
    w.writeAttribute(QStringLiteral("receiver"), QString());
    w.writeAttribute(QStringLiteral("roottag"), QStringLiteral("voucher"));
    w.writeAttribute(QStringLiteral("docid"), QString());
    w.writeAttribute(QStringLiteral("proc"), QStringLiteral("Query"));
    w.writeAttribute(QStringLiteral("codeexchanged"), QStringLiteral("n"));
    w.writeAttribute(QStringLiteral("exportneedexch"), QStringLiteral("n"));
    w.writeAttribute(QStringLiteral("display"), QStringLiteral("凭证"));
    w.writeAttribute(QStringLiteral("family"), QStringLiteral("总账"));
    w.writeStartElement(QStringLiteral("voucher"));
    w.writeAttribute(QStringLiteral("name"), QStringLiteral("凭证"));
    w.writeAttribute(QStringLiteral("importfile"), QString());
    w.writeAttribute(QStringLiteral("emportfile"), QString());
    w.writeAttribute(QStringLiteral("code"), QStringLiteral("1"));
    for (int i = 0; i < clues.size(); ++i) {
        w.writeStartElement(QStringLiteral("field"));
        w.writeAttribute(QStringLiteral("display"), QStringLiteral("外部凭证线索号"));
        w.writeAttribute(QStringLiteral("name"), QStringLiteral("cOutno_id"));
        w.writeAttribute(QStringLiteral("operation"), QStringLiteral("="));
        w.writeAttribute(QStringLiteral("value"), clues.at(i));
        w.writeAttribute(QStringLiteral("logic"), i + 1 < clues.size() ? QStringLiteral("or") : QString());
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndElement();
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"gb2312\" ?>") + body;
}

VellAnswer ReadVellAnswer(const QString& answer, int prefix)
{
    VellAnswer a;
    if (answer.trimmed().isEmpty()) return a;
    // The text is already decoded: the declaration's encoding is not read again.
    QString text = answer;
    if (text.startsWith(QLatin1String("<?xml"))) {
        const qsizetype end = text.indexOf(QLatin1String("?>"));
        if (end > 0) text = text.mid(end + 2);
    }
    QXmlStreamReader x(text);
    QList<VellResult> results;
    bool rootSeen = false;
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement()) continue;
        if (!rootSeen) {
            rootSeen = true;
            if (x.name() != QLatin1String("kvinterface")) {
                // Another root: well formed, but nothing of ours in it.
                x.skipCurrentElement();
                continue;
            }
            while (x.readNextStartElement()) {
                if (x.name() == QLatin1String("sendresult")) results << readResult(x, prefix);
                else x.skipCurrentElement();
            }
        }
    }
    if (x.hasError() || !rootSeen) {
        a.state = VellAnswer::Malformed;
        return a;
    }
    a.state = VellAnswer::Read;
    a.results = results;
    return a;
}

void GL_BTVUpdate(DbConnection& c, const QString& clue, const QDate& date)
{
    c.Execute(QStringLiteral("UPDATE GL_accvouch SET dReceive = ? WHERE coutno_id = ? AND iperiod BETWEEN 1 AND 12"),
              {date, clue});
}

bool ParseSendResult(DbConnection& c, const QString& answer)
{
    const VellAnswer a = ReadVellAnswer(answer, 20);
    if (!answerReadable(a, answer)) return false;
    bool any = false;
    QString error;
    for (const VellResult& r : a.results) {
        if (!r.complete) {
            ui::MsgBox(incompleteText(r), ui::vbInformation, QStringLiteral("提示信息"));
            continue;
        }
        if (r.taken()) {
            try {
                GL_BTVUpdate(c, r.clue, QDate::currentDate());
                any = true;
            } catch (const DbError& e) {
                error = e.description() + QLatin1Char(' ') + QString::number(e.number());
            }
            continue;
        }
        // The document id's prefix: type sign filled with "#" to 8, number in 5, set in 3, year in 4.
        const QString head = r.docId.left(20);
        const QString sign = head.left(8);
        QString text = head.mid(13, 3) + QStringLiteral("账套 ") + head.mid(16, 4) + QStringLiteral("年度 ");
        QString bare = sign;
        bare.remove(QLatin1Char('#'));
        if (!bare.isEmpty())
            text += bare + QLatin1Char('-') + QString::number(head.mid(8, 5).toInt()) + QStringLiteral(" 号凭证传输失败，失败原因：");
        ui::MsgBox(text + QStringLiteral("\r\r") + r.description, ui::vbInformation, QStringLiteral("传输失败，Vell系统返回的失败原因"));
        QCoreApplication::processEvents();
    }
    if (!error.isEmpty()) ui::MsgBox(error, ui::vbCritical, QStringLiteral("提示信息"));
    return any;
}

void SendVoucherToVell(PzSession& s, LoginObject*& login, const QString& clue)
{
    try {
        if (s.option(QStringLiteral("AA"), QStringLiteral("nVellInterface")).trimmed() != QLatin1String("1")) return;
        const QString answer = sendThroughPartner(login, BuildVellRequest({clue}));
        DbConnectionPtr c = s.accConn();
        if (c) ParseSendResult(*c, answer);
    } catch (const std::exception& e) {
        ui::MsgBox(QString::fromUtf8(e.what()), ui::vbCritical, QStringLiteral("提示信息"));
    }
}

QList<VoucherListRow> GL_VoucherList(DbConnection& c, const VoucherListFilter& f)
{
    QString where = QStringLiteral(" WHERE v.iperiod BETWEEN 1 AND 12");
    QVariantList p;
    if (f.book == 1) where += QStringLiteral(" AND v.ibook = 1");
    else if (f.book == 2) where += QStringLiteral(" AND (v.ibook = 0 OR v.ibook IS NULL)");
    if (f.signSeq > 0) {
        where += QStringLiteral(" AND v.isignseq = ?");
        p << f.signSeq;
    }
    if (!f.withVoided) where += QStringLiteral(" AND (v.iflag IS NULL OR v.iflag = 2)");
    if (f.period > 0) {
        where += QStringLiteral(" AND v.iperiod = ?");
        p << f.period;
        if (f.noFrom > 0) {
            where += QStringLiteral(" AND v.ino_id >= ?");
            p << f.noFrom;
        }
        if (f.noTo > 0) {
            where += QStringLiteral(" AND v.ino_id <= ?");
            p << f.noTo;
        }
    } else {
        if (f.dateFrom.isValid()) {
            where += QStringLiteral(" AND v.dbill_date >= ?");
            p << f.dateFrom;
        }
        if (f.dateTo.isValid()) {
            where += QStringLiteral(" AND v.dbill_date <= ?");
            p << f.dateTo;
        }
    }
    if (f.bySource) {
        if (f.source.isEmpty()) where += QStringLiteral(" AND v.coutsysname IS NULL");
        else {
            where += QStringLiteral(" AND v.coutsysname = ?");
            p << f.source;
        }
    }
    if (!f.biller.isEmpty()) {
        where += QStringLiteral(" AND v.cbill = ?");
        p << f.biller;
    }
    const auto person = [&](const char* col, int kind, const QString& name) {
        const QString column = QStringLiteral("v.") + QString::fromLatin1(col);
        if (kind == 1) where += QStringLiteral(" AND ") + column + QStringLiteral(" IS NOT NULL");
        else if (kind == 2) where += QStringLiteral(" AND ") + column + QStringLiteral(" IS NULL");
        else if (kind == 3) {
            where += QStringLiteral(" AND ") + column + QStringLiteral(" = ?");
            p << name;
        }
    };
    person("ccheck", f.checker, f.checkerName);
    person("ccashier", f.cashier, f.cashierName);
    if (f.untransferred && !f.transferred) where += QStringLiteral(" AND v.dReceive IS NULL");
    else if (!f.untransferred && f.transferred) where += QStringLiteral(" AND v.dReceive IS NOT NULL");

    const QString sql = QStringLiteral(
        "SELECT v.iperiod, v.csign, v.ino_id, max(v.isignseq) AS isignseq, max(v.coutno_id) AS coutno_id, max(v.dReceive) AS dReceive,"
        " max(v.dbill_date) AS dbill_date, min(v.ibook) AS ibook, sum(v.md) AS md, sum(v.mc) AS mc, max(v.cbill) AS cbill,"
        " max(v.ccheck) AS ccheck, max(s.sysName) AS sysName"
        " FROM GL_accvouch v LEFT JOIN GL_msysname s ON s.sysID = v.coutsysname")
        + where
        + QStringLiteral(" GROUP BY v.iperiod, v.csign, v.ino_id ORDER BY max(v.dbill_date), max(v.isignseq), v.ino_id");
    QList<VoucherListRow> rows;
    auto rs = c.OpenRecordset(sql, p);
    for (; !rs.Eof(); rs.MoveNext()) {
        VoucherListRow r;
        r.clue = rs.str(QStringLiteral("coutno_id"));
        r.received = rs.date(QStringLiteral("dReceive"));
        r.date = rs.date(QStringLiteral("dbill_date"));
        r.posted = rs.integer(QStringLiteral("ibook")) != 0;
        r.sign = rs.str(QStringLiteral("csign"));
        r.number = rs.integer(QStringLiteral("ino_id"));
        r.debit = rs.money(QStringLiteral("md")).toString();
        r.credit = rs.money(QStringLiteral("mc")).toString();
        r.biller = rs.str(QStringLiteral("cbill"));
        r.checker = rs.str(QStringLiteral("ccheck"));
        r.audited = !rs.isNull(QStringLiteral("ccheck"));
        r.sysName = rs.str(QStringLiteral("sysName"));
        rows << r;
    }
    return rows;
}

BatchTransferOutcome TransferVouchers(DbConnection& c, LoginObject*& login, const QStringList& ticked)
{
    BatchTransferOutcome out;
    const QVariant plan = c.scalar(QStringLiteral("SELECT cValue FROM AccInformation WHERE cName = 'nVellInterface'"));
    if (!plan.isValid()) {
        ui::MsgBox(QStringLiteral("请先到  [企业门户_控制台_基础信息_Vell凭证接口_接口设置]  设置 [传输方案]，再执行 [凭证批量传输] 功能！"),
                   ui::vbInformation, QStringLiteral("提示信息"));
        out.refused = true;
        return out;
    }
    if (plan.toString().trimmed().toDouble() == 0) {
        ui::MsgBox(QStringLiteral("[企业门户_控制台_基础信息_Vell凭证接口_接口设置] 中的 [传输方案] 设置为 “不传输”时,不能执行 [凭证批量传输] 功能！"),
                   ui::vbInformation, QStringLiteral("提示信息"));
        out.refused = true;
        return out;
    }
    QStringList clues;
    for (const QString& t : ticked)
        if (!t.isEmpty()) clues << t;
    if (clues.isEmpty()) {
        ui::MsgBox(QStringLiteral("没有选择要传输的凭证，或者选择的凭证的线索号为空！"), ui::vbCritical, QStringLiteral("提示信息"));
        out.refused = true;
        return out;
    }
    for (int s = 0; s < clues.size(); s += 10) {
        const QString request = BuildVellRequest(clues.mid(s, 10));
        ++out.requests;
        const QString answer = sendThroughPartner(login, request);
        const VellAnswer a = ReadVellAnswer(answer, 7);
        if (!answerReadable(a, answer)) continue;
        QString error;
        for (const VellResult& r : a.results) {
            if (!r.complete) {
                ui::MsgBox(incompleteText(r), ui::vbInformation, QStringLiteral("提示信息"));
                continue;
            }
            // Only a voucher of this request can be marked.
            if (!clues.mid(s, 10).contains(r.clue)) {
                ui::MsgBox(QStringLiteral("线索号 ") + r.clue + QStringLiteral(" 不在本次传输的凭证中，未作处理。"), ui::vbInformation,
                           QStringLiteral("提示信息"));
                continue;
            }
            if (r.taken()) {
                try {
                    GL_BTVUpdate(c, r.clue, QDate::currentDate());
                    out.reload = true;
                } catch (const DbError& e) {
                    error = QString::number(e.number()) + QLatin1Char(' ') + e.description();
                }
            } else {
                ui::MsgBox(QStringLiteral("线索号 ") + r.clue + QStringLiteral(" 的凭证传输失败，失败原因：\r\r") + r.description,
                           ui::vbInformation, QStringLiteral("传输失败，Vell系统返回的失败原因"));
            }
        }
        if (!error.isEmpty()) ui::MsgBox(error, ui::vbCritical, QStringLiteral("提示信息"));
        QCoreApplication::processEvents();
    }
    return out;
}

} // namespace gl::pz

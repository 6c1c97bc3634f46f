/*
 * Hands vouchers to an outside partner program as XML and marks those it accepted with a receive
 * date. SendVoucherToVell sends one voucher, TransferVouchers a ticked list in batches; both build
 * the request with BuildVellRequest and pass it to sendThroughPartner. The partner's bytes go
 * through decodeVellAnswer to become text, and ReadVellAnswer turns that into results. A result
 * that was taken ends in GL_BTVUpdate, whose date GL_VoucherList later reads to tell transferred
 * vouchers from the rest. Failures travel as text in the reply and are shown by the two senders.
 */
#include "VellExchange.h"

#include "PzSession.h"
#include "platform/db/DbRecordset.h"
#include "platform/ui/MsgBox.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QSettings>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <iconv.h>

namespace gl::pz {

namespace {

// Text between GB2312 (as the request declares) and Unicode; glibc's GB18030 covers it.
// bad: offset of the first byte that could not be converted (-1 when all were).
QByteArray convert(const QByteArray& in, const char* from, const char* to, qsizetype* bad = nullptr)
{
    // The result is all or nothing: any failure gives an empty array, so callers must look at bad
    // to tell it from empty input. A converter that cannot be opened reports offset 0.
    if (bad) *bad = -1;
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        if (bad) *bad = 0;
        return {};
    }
    // Four output bytes for each input byte cover both directions used here, for instance two
    // GB18030 bytes becoming three in UTF-8, so one iconv call is enough and no loop for a full
    // buffer is needed.
    QByteArray out(in.size() * 4 + 16, Qt::Uninitialized);
    char* src = const_cast<char*>(in.constData());
    size_t srcLeft = size_t(in.size());
    char* dst = out.data();
    size_t dstLeft = size_t(out.size());
    size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    // A sequence cut off at the end is an error too.
    if (rc != size_t(-1)) rc = iconv(cd, nullptr, nullptr, &dst, &dstLeft);
    iconv_close(cd);
    if (rc == size_t(-1) || srcLeft != 0) {
        // iconv leaves src at the start of the sequence it could not convert, so the distance from
        // the beginning is the offset of the bad byte.
        if (bad) *bad = src - in.constData();
        return {};
    }
    // dstLeft is the unused tail of the buffer; cutting it leaves just the converted bytes.
    out.truncate(out.size() - qsizetype(dstLeft));
    return out;
}

// Rounds up, so a first byte already shows as 1 KB: 1024 gives 1 and 1025 gives 2.
QString kbText(qint64 bytes) { return QString::number((bytes + 1023) / 1024); }

// The wait window of a running partner: what is happening and a stop button.
class VellWaitDialog : public QDialog {
public:
    explicit VellWaitDialog(QWidget* parent) : QDialog(parent)
    {
        setObjectName(QStringLiteral("VellWait"));
        setWindowTitle(QStringLiteral("凭证传输"));
        // Exchange runs an event loop while it waits; being modal keeps the user from working in
        // the other windows meanwhile.
        setWindowModality(Qt::ApplicationModal);
        labWait = new QLabel(QStringLiteral("正在等待Vell系统的回答..."), this);
        labWait->setObjectName(QStringLiteral("labWait"));
        auto* bar = new QProgressBar(this);
        bar->setObjectName(QStringLiteral("barWait"));
        // An empty range makes the bar show activity without a percentage, since the length of the
        // answer is not known.
        bar->setRange(0, 0);
        cmdStop = new QPushButton(QStringLiteral("停止"), this);
        cmdStop->setObjectName(QStringLiteral("cmdStop"));
        cmdStop->setDefault(true);
        // The button, Escape and closing the window all end in rejected, the one signal Exchange
        // listens to for a stop.
        connect(cmdStop, &QPushButton::clicked, this, &QDialog::reject);
        auto* v = new QVBoxLayout(this);
        v->addWidget(labWait);
        v->addWidget(bar);
        auto* h = new QHBoxLayout;
        h->addStretch();
        h->addWidget(cmdStop);
        v->addLayout(h);
        setMinimumWidth(360);
    }
    QLabel* labWait;
    QPushButton* cmdStop;
};

// The partner program of the setting: request on standard input, answer on standard output.
// The wait runs the event loop, so the windows stay responsive; nothing beyond the limit is
// kept in memory.
class ProgramPartner : public VellPartner {
public:
    ProgramPartner(QString program, int timeoutMs, qint64 maxBytes)
        : program_(std::move(program)), timeoutMs_(timeoutMs), maxBytes_(maxBytes)
    {
    }
    // Returns only the text, so a failure and an empty answer look alike here; Exchange keeps them
    // apart.
    QString SendToVell(LoginObject*& login, const QString& request) override { return Exchange(login, request).text; }

    // Runs one process for each request. The handlers below only record what happened in tooLong,
    // timedOut and stopped and end the wait; the reply is made from these flags after the process
    // has ended.
    VellReply Exchange(LoginObject*&, const QString& request) override
    {
        VellReply reply;
        QProcess p;
        p.setProgram(program_);
        // Error output is discarded, so it neither mixes into the answer nor collects in memory.
        p.setStandardErrorFile(QProcess::nullDevice());
        QByteArray answer;
        bool tooLong = false, timedOut = false, stopped = false;
        QEventLoop loop;
        VellWaitDialog wait(QApplication::activeWindow());
        QElapsedTimer clock;
        const auto shown = [&] {
            wait.labWait->setText(QStringLiteral("正在等待Vell系统的回答... 已用 %1 秒，已收到 %2 KB")
                                      .arg(clock.elapsed() / 1000)
                                      .arg(kbText(answer.size())));
        };
        QObject::connect(&p, &QProcess::readyReadStandardOutput, &loop, [&] {
            const QByteArray chunk = p.readAllStandardOutput();
            if (tooLong) return;
            // Tested before appending, so answer does not grow past maxBytes_. Once over the limit
            // the collected bytes are released, the program is killed, and later chunks are read
            // only to be dropped.
            if (answer.size() + chunk.size() > maxBytes_) {
                tooLong = true;
                answer.clear();
                answer.squeeze();
                p.kill();
                return;
            }
            answer += chunk;
        });
        QObject::connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
        QObject::connect(&p, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError e) {
            // A program that could not start sends no finished signal, so the loop must be left
            // here. Other errors are not handled here: a crash is followed by finished.
            if (e == QProcess::FailedToStart) loop.quit();
        });
        // Leaves the loop at once instead of waiting for the killed program to report its end.
        QObject::connect(&wait, &QDialog::rejected, &loop, [&] {
            stopped = true;
            p.kill();
            loop.quit();
        });
        QTimer tick;
        tick.setInterval(500);
        QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
            shown();
            // The limit is looked at on each half-second tick, so a wait can run over it by about
            // that much. The clock starts before the program does, so the start counts too.
            if (clock.elapsed() > timeoutMs_) {
                timedOut = true;
                p.kill();
                loop.quit();
            }
        });
        clock.start();
        p.start(QIODevice::ReadWrite);
        // This wait blocks for up to ten seconds and does not run the loop; the wait window
        // appears only after it. On return the destructor of p ends a program that is still
        // starting.
        if (!p.waitForStarted(10000)) {
            reply.failure = QStringLiteral("Vell传输程序无法启动：") + program_ + QStringLiteral("（") + p.errorString() + QStringLiteral("）");
            return reply;
        }
        // GB18030 contains GB2312, the encoding that BuildVellRequest declares, and also covers
        // characters GB2312 lacks.
        p.write(convert(request.toUtf8(), "UTF-8", "GB18030"));
        // Closing the channel tells the program that the request is complete; one that reads to
        // the end of its input would otherwise wait until the time limit.
        p.closeWriteChannel();
        tick.start();
        wait.show();
        // A quick program may have ended already. Its finished signal would then be past, and a
        // loop entered now would run on until the time limit.
        if (p.state() != QProcess::NotRunning) loop.exec();
        tick.stop();
        wait.hide();
        // After a stop or a timeout the loop is left while the program may still be running; it is
        // killed and given five seconds to go before the exit state is read.
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished(5000);
        }
        if (!tooLong && !stopped && !timedOut) {
            // What is left in the pipe once the program ended.
            const QByteArray rest = p.readAllStandardOutput();
            if (answer.size() + rest.size() > maxBytes_) tooLong = true;
            else answer += rest;
        }
        // The flags come before the exit state, because a killed program also counts as having
        // ended abnormally: a stop by the user would otherwise be reported as a crash.
        if (stopped) {
            reply.stopped = true;
            reply.failure = QStringLiteral("已停止等待Vell系统的回答，本次传输的凭证未作处理。");
        } else if (tooLong) {
            // Shifting by 20 gives whole megabytes: 8388608 shows as 8. A limit below one megabyte
            // would give 0 and is shown as 1.
            reply.failure = QStringLiteral("Vell系统的回答超过 %1 MB，已停止读取，本次传输的凭证未作处理。").arg(maxBytes_ >> 20 ? maxBytes_ >> 20 : 1);
        } else if (timedOut) {
            reply.failure = QStringLiteral("Vell系统 %1 秒内没有回答，已停止等待，本次传输的凭证未作处理。").arg(timeoutMs_ / 1000);
        } else if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            reply.failure = p.exitStatus() != QProcess::NormalExit
                                ? QStringLiteral("Vell传输程序异常结束，本次传输的凭证未作处理。")
                                : QStringLiteral("Vell传输程序以错误码 %1 结束，本次传输的凭证未作处理。").arg(p.exitCode());
        } else {
            // Output is decoded only after a normal end with exit code 0. No output at all gives a
            // reply with neither text nor failure, which the readers later report as an empty
            // answer.
            reply = decodeVellAnswer(answer);
        }
        return reply;
    }

private:
    QString program_;
    int timeoutMs_;
    qint64 maxBytes_;
};

// The static lives inside the function, so it is constructed at its first use, even when a factory
// is registered during static initialisation.
VellPartnerFactory& factory()
{
    static VellPartnerFactory f;
    return f;
}

// The environment variable goes before the stored setting; an empty result means that no program
// is configured.
QString partnerProgram()
{
    const QString env = qEnvironmentVariable("TOVREL_VELL_PARTNER");
    if (!env.isEmpty()) return env;
    return QSettings().value(QStringLiteral("vell/partner")).toString();
}

VellReply sendThroughPartner(LoginObject*& login, const QString& request)
{
    // Exceptions become a failure text, so that one failed batch does not end the loop in
    // TransferVouchers. Without a partner the reply is empty and is shown as an empty answer. Each
    // request gets a partner of its own.
    try {
        std::unique_ptr<VellPartner> partner = createVellPartner();
        if (!partner) return {};
        return partner->Exchange(login, request);
    } catch (const std::exception& e) {
        return {QString(), QStringLiteral("Vell传输失败：") + QString::fromUtf8(e.what()), false};
    } catch (...) {
        return {QString(), QStringLiteral("Vell传输失败"), false};
    }
}

// The element texts of one sendresult.
VellResult readResult(QXmlStreamReader& x, int prefix)
{
    // The reader stands on the start of a sendresult and is left at its end. The child elements
    // may come in any order, and unknown ones are skipped.
    VellResult r;
    bool doc = false, code = false, desc = false;
    while (x.readNextStartElement()) {
        const QStringView name = x.name();
        if (name == QLatin1String("bdocid")) {
            // Nested elements are read as text; by default they would raise a reader error and
            // make the whole answer malformed. The id is not trimmed, because it is cut by
            // position later.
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
    // The clue is what follows the prefix: with prefix 7 an id of 12 characters leaves the last 5.
    // A shorter id leaves it empty.
    r.clue = r.docId.mid(prefix);
    // A document id no longer than its prefix names no voucher; only a failure needs its reason.
    r.complete = doc && code && (desc || r.code == QLatin1String("1")) && r.docId.size() > prefix;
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
        // The excerpt lets the user see what the partner really sent, for example a plain error
        // text in place of XML.
        ui::MsgBox(a.error + QStringLiteral("\n\n") + vellExcerpt(text), ui::vbInformation, kMalformedTitle);
        return false;
    }
    return true;
}

QString incompleteText(const VellResult& r)
{
    return QStringLiteral("Vell系统返回的传输结果缺少线索号、结果代码或失败原因，未作处理：") + r.docId;
}

} // namespace

// An empty factory returns createVellPartner to the configured program.
void setVellPartnerFactory(VellPartnerFactory f) { factory() = std::move(f); }

std::unique_ptr<VellPartner> makeProgramPartner(const QString& program, int timeoutMs, qint64 maxBytes)
{
    return std::make_unique<ProgramPartner>(program, timeoutMs, maxBytes);
}

// A registered factory goes before the configured program. The result is null when neither exists,
// and a factory may return null as well, so callers must test it.
std::unique_ptr<VellPartner> createVellPartner()
{
    if (factory()) return factory()();
    const QString program = partnerProgram();
    if (program.isEmpty()) return nullptr;
    return makeProgramPartner(program);
}

// UTF-8 is used when a byte order mark or the declaration says so, otherwise GB18030 is tried
// first and UTF-8 second. Empty input gives neither text nor failure.
VellReply decodeVellAnswer(const QByteArray& bytes)
{
    VellReply r;
    if (bytes.isEmpty()) return r;
    const bool bom = bytes.startsWith("\xEF\xBB\xBF");
    // The declaration's encoding, when the answer starts with one.
    QByteArray declared;
    // The declaration is searched as bytes, since the encoding is not known yet; its characters
    // are ASCII in both encodings. An answer with a byte order mark does not match here and needs
    // no declaration.
    if (bytes.startsWith("<?xml")) {
        const qsizetype end = bytes.indexOf("?>");
        const QByteArray decl = bytes.left(end > 0 ? end : 0).toLower();
        const qsizetype at = decl.indexOf("encoding");
        if (at >= 0) {
            // The search starts at the word encoding, so the quotes around the version are not
            // mistaken for it. Double quotes are looked for first, then single ones:
            // encoding='UTF-8' gives "utf-8".
            const qsizetype q = decl.indexOf('"', at) >= 0 ? decl.indexOf('"', at) : decl.indexOf('\'', at);
            const qsizetype q2 = q >= 0 ? decl.indexOf(decl.at(q), q + 1) : -1;
            if (q2 > q) declared = decl.mid(q + 1, q2 - q - 1).trimmed();
        }
    }
    const bool utf8 = bom || declared == "utf-8" || declared == "utf8";
    qsizetype bad = -1;
    // Converting UTF-8 to itself changes nothing but finds the first invalid byte, which fromUtf8
    // would silently replace.
    QByteArray text = utf8 ? convert(bom ? bytes.mid(3) : bytes, "UTF-8", "UTF-8", &bad)
                           : convert(bytes, "GB18030", "UTF-8", &bad);
    // GB18030 has the first try, so bytes valid in both encodings are read as GB18030. The second
    // try also applies to an answer that declares gb2312 but is really UTF-8.
    if (bad >= 0 && !utf8) {
        // Undeclared UTF-8 is still read when it is valid as such.
        qsizetype badUtf8 = -1;
        const QByteArray asUtf8 = convert(bytes, "UTF-8", "UTF-8", &badUtf8);
        if (badUtf8 < 0) {
            text = asUtf8;
            bad = -1;
        }
    }
    if (bad >= 0) {
        // bad counts from after the byte order mark, so its three bytes are added back. The
        // message counts from one: bad 10 behind a mark is index 13 and is reported as byte 14.
        const qsizetype at = bad + (utf8 && bom ? 3 : 0);
        r.failure = QStringLiteral("Vell系统的回答在第 %1 个字节处不是有效的%2编码（0x%3），本次传输的凭证未作处理。")
                        .arg(at + 1)
                        .arg(utf8 ? QStringLiteral("UTF-8") : QStringLiteral("GB2312"))
                        .arg(QString::fromLatin1(bytes.mid(at, 1).toHex().toUpper()));
        return r;
    }
    r.text = QString::fromUtf8(text);
    return r;
}

QString vellExcerpt(const QString& text, int max)
{
    // max limits only the quoted beginning; the note with the full length is added on top of it.
    if (text.size() <= max) return text;
    return text.left(max) + QStringLiteral("…（共 %1 个字符，以上为开头部分）").arg(text.size());
}

// Each clue becomes one condition on cOutno_id, and logic joins it to the next: three clues carry
// "or", "or" and an empty text.
QString BuildVellRequest(const QStringList& clues)
{
    QString body;
    // The writer escapes attribute values, so a clue containing & or a quote still gives
    // well-formed XML.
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
    // The declaration is put in front by hand because body is still Unicode text here. It becomes
    // true only when Exchange converts the request to bytes, so the two must be changed together.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"gb2312\" ?>") + body;
}

// Takes decoded text and the length of the document id's prefix, which differs between the two
// callers. Blank text returns the answer in its initial state.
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
    // Collected apart and handed over only after the whole text was read: an error near the end
    // discards the results before it, so no voucher is marked from a broken answer.
    QList<VellResult> results;
    bool rootSeen = false;
    // Reading goes on to the end after the root has closed, so that stray content behind it is
    // found as an error.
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
        a.error = x.hasError() ? QStringLiteral("第%1行第%2列：%3").arg(x.lineNumber()).arg(x.columnNumber()).arg(x.errorString())
                               : QStringLiteral("没有根元素");
        return a;
    }
    a.state = VellAnswer::Read;
    a.results = results;
    return a;
}

// A voucher has one row for each entry line, and all rows with the clue in periods 1 to 12 get the
// date together. A clue that matches no row changes nothing and raises no error.
void GL_BTVUpdate(DbConnection& c, const QString& clue, const QDate& date)
{
    c.Execute(QStringLiteral("UPDATE GL_accvouch SET dReceive = ? WHERE coutno_id = ? AND iperiod BETWEEN 1 AND 12"),
              {date, clue});
}

// Returns true when at least one voucher was marked. Each result is handled on its own: an
// incomplete or refused one is shown, and the loop goes on with the next.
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
                // The loop continues after a database error; only the last one is kept and shown
                // once at the end.
                error = e.description() + QLatin1Char(' ') + QString::number(e.number());
            }
            continue;
        }
        // The document id's prefix: type sign filled with "#" to 8, number in 5, set in 3, year in 4.
        const QString head = r.docId.left(20);
        const QString sign = head.left(8);
        // For the head "AB######000120012024" the sign is "AB######", the number 00012, the set
        // 001 and the year 2024, so the message names set 001, year 2024 and voucher AB-12.
        QString text = head.mid(13, 3) + QStringLiteral("账套 ") + head.mid(16, 4) + QStringLiteral("年度 ");
        QString bare = sign;
        bare.remove(QLatin1Char('#'));
        // A sign made only of "#" names no voucher type; the message then gives just the set, the
        // year and the reason.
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
        // Only the value "1" sends here, whereas TransferVouchers accepts every number other than
        // 0: with 2 a single voucher is not sent but a batch is.
        if (s.option(QStringLiteral("AA"), QStringLiteral("nVellInterface")).trimmed() != QLatin1String("1")) return;
        const VellReply reply = sendThroughPartner(login, BuildVellRequest({clue}));
        if (!reply.failure.isEmpty()) {
            ui::MsgBox(reply.failure, ui::vbExclamation, QStringLiteral("提示信息"));
            return;
        }
        DbConnectionPtr c = s.accConn();
        if (c) ParseSendResult(*c, reply.text);
    } catch (const std::exception& e) {
        ui::MsgBox(QString::fromUtf8(e.what()), ui::vbCritical, QStringLiteral("提示信息"));
    }
}

// Conditions and their values are added side by side, so p must stay in the order of the question
// marks in where.
QList<VoucherListRow> GL_VoucherList(DbConnection& c, const VoucherListFilter& f)
{
    QString where = QStringLiteral(" WHERE v.iperiod BETWEEN 1 AND 12");
    QVariantList p;
    // A NULL ibook counts as unposted. With any book value other than 1 and 2 both kinds are
    // listed.
    if (f.book == 1) where += QStringLiteral(" AND v.ibook = 1");
    else if (f.book == 2) where += QStringLiteral(" AND (v.ibook = 0 OR v.ibook IS NULL)");
    if (f.signSeq > 0) {
        where += QStringLiteral(" AND v.isignseq = ?");
        p << f.signSeq;
    }
    // The table holds NULL for a normal voucher and 2 for one marked in error; both stay in the
    // list.
    if (!f.withVoided) where += QStringLiteral(" AND (v.iflag IS NULL OR v.iflag = 2)");
    // With a period the number range applies and the dates are ignored; without one it is the
    // other way round, as numbers start again in each period.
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
        // An empty source asks for the vouchers that came from no outside system, not for all of
        // them.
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
    // Kind 1 wants the column filled, 2 wants it empty, 3 wants this name, and other values set no
    // condition. The column name goes into the SQL text and must stay a literal of this function;
    // the name is bound.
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
    // Ticking both or neither sets no condition, so both mean all vouchers.
    if (f.untransferred && !f.transferred) where += QStringLiteral(" AND v.dReceive IS NULL");
    else if (!f.untransferred && f.transferred) where += QStringLiteral(" AND v.dReceive IS NOT NULL");

    // The entry lines of a voucher are folded into one row: debits of 100 and 50 against a credit
    // of 150 show as 150 and 150. max picks a value that the lines share, while min(ibook) lets
    // one line with 0 make the voucher unposted.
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
        // Decided by NULL and not by the text, in step with the checker condition above.
        r.audited = !rs.isNull(QStringLiteral("ccheck"));
        r.sysName = rs.str(QStringLiteral("sysName"));
        rows << r;
    }
    return rows;
}

// The setting and the selection are tested first, and each refusal shows its message and sets
// refused before anything is sent. After that every batch stands alone, so vouchers marked by
// earlier batches stay marked when a later one fails.
BatchTransferOutcome TransferVouchers(DbConnection& c, LoginObject*& login, const QStringList& ticked, const std::function<void(const QString&)>& hint)
{
    auto tell = [&](const QString& text) {
        if (hint) hint(text);
    };
    BatchTransferOutcome out;
    const QVariant plan = c.scalar(QStringLiteral("SELECT cValue FROM AccInformation WHERE cName = 'nVellInterface'"));
    if (!plan.isValid()) {
        ui::MsgBox(QStringLiteral("请先到  [企业门户_控制台_基础信息_Vell凭证接口_接口设置]  设置 [传输方案]，再执行 [凭证批量传输] 功能！"),
                   ui::vbInformation, QStringLiteral("提示信息"));
        out.refused = true;
        return out;
    }
    // Text that is no number also converts to 0 and is refused as "do not transfer".
    if (plan.toString().trimmed().toDouble() == 0) {
        ui::MsgBox(QStringLiteral("[企业门户_控制台_基础信息_Vell凭证接口_接口设置] 中的 [传输方案] 设置为 “不传输”时,不能执行 [凭证批量传输] 功能！"),
                   ui::vbInformation, QStringLiteral("提示信息"));
        out.refused = true;
        return out;
    }
    QStringList clues;
    // A voucher without a clue cannot be named in the request, so it is left out without a message
    // unless nothing else remains.
    for (const QString& t : ticked)
        if (!t.isEmpty()) clues << t;
    if (clues.isEmpty()) {
        ui::MsgBox(QStringLiteral("没有选择要传输的凭证，或者选择的凭证的线索号为空！"), ui::vbCritical, QStringLiteral("提示信息"));
        out.refused = true;
        return out;
    }
    // Ten clues go into each request: 23 clues start at 0, 10 and 20, and the last request carries
    // 3, since mid stops at the end of the list.
    for (int s = 0; s < clues.size(); s += 10) {
        tell(QStringLiteral("凭证批量传输，请等候......生成传输条件- ") + QString::number(s));
        const QString request = BuildVellRequest(clues.mid(s, 10));
        // Counts requests attempted, including those that fail afterwards.
        ++out.requests;
        tell(QStringLiteral("凭证批量传输，请等候......正在传输- ") + QString::number(s));
        const VellReply reply = sendThroughPartner(login, request);
        tell(QStringLiteral("凭证批量传输，请等候......传输后处理- ") + QString::number(s));
        if (!reply.failure.isEmpty()) {
            ui::MsgBox(reply.failure, ui::vbExclamation, QStringLiteral("提示信息"));
            // A stop ends the whole hand-over; other failures leave the next batch its chance.
            if (reply.stopped) break;
            continue;
        }
        const QString& answer = reply.text;
        // Document ids in a batch answer carry a prefix of 7 characters, against 20 in
        // ParseSendResult. With the wrong length the clue would be cut wrongly and match no
        // voucher of the request.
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
                    // Set once any voucher was marked, as the receive dates in a list read earlier
                    // are then out of date.
                    out.reload = true;
                } catch (const DbError& e) {
                    error = QString::number(e.number()) + QLatin1Char(' ') + e.description();
                }
            } else {
                ui::MsgBox(QStringLiteral("线索号 ") + r.clue + QStringLiteral(" 的凭证传输失败，失败原因：\r\r") + r.description,
                           ui::vbInformation, QStringLiteral("传输失败，Vell系统返回的失败原因"));
            }
        }
        // One message for each batch, with its last database error; vouchers marked before or
        // after that error keep their date.
        if (!error.isEmpty()) ui::MsgBox(error, ui::vbCritical, QStringLiteral("提示信息"));
        // Lets the windows repaint and show the hint text between two batches.
        QCoreApplication::processEvents();
    }
    return out;
}

} // namespace gl::pz

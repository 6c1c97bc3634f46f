#include "PzPrint.h"

#include "voucher/PzRights.h"
#include "voucher/PzSession.h"
#include "voucher/PzState.h"

#include "platform/db/DbRecordset.h"
#include "platform/print/GridExport.h"
#include "platform/print/PrintData.h"
#include "platform/print/PrintEngine.h"
#include "platform/print/RTPrn.h"

#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <memory>

namespace gl::pz {

QString moneyCapitals(const Money& m)
{
    static const QString digits = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
    static const QString units = QStringLiteral("仟佰拾");
    // Cents, half up from the stored ten-thousandths.
    qint64 raw = m.raw();
    const bool neg = raw < 0;
    if (neg) raw = -raw;
    const qint64 cents = (raw + 50) / 100;
    qint64 yuan = cents / 100;
    const int jiao = int(cents / 10 % 10), fen = int(cents % 10);

    auto group = [&](int v) { // 0..9999, zeros inside marked
        QString s;
        bool zero = false;
        for (int i = 0; i < 4; ++i) {
            const int d = v / (i == 0 ? 1000 : i == 1 ? 100 : i == 2 ? 10 : 1) % 10;
            if (d == 0) {
                zero = !s.isEmpty();
                continue;
            }
            if (zero) s += digits[0];
            zero = false;
            s += digits[d];
            if (i < 3) s += units[i];
        }
        return s;
    };
    QString out;
    if (yuan > 0) {
        static const QStringList big = {QString(), QStringLiteral("万"), QStringLiteral("亿"), QStringLiteral("万亿")};
        QList<int> groups;
        while (yuan > 0) {
            groups.prepend(int(yuan % 10000));
            yuan /= 10000;
        }
        bool pendingZero = false;
        for (int i = 0; i < groups.size(); ++i) {
            const int g = groups[i];
            const int level = int(groups.size()) - 1 - i;
            if (g == 0) {
                pendingZero = true;
                continue;
            }
            if (!out.isEmpty() && (pendingZero || g < 1000)) out += digits[0];
            pendingZero = false;
            out += group(g) + big.value(level);
        }
        out += QStringLiteral("元");
    }
    if (jiao == 0 && fen == 0) {
        out += out.isEmpty() ? QStringLiteral("零元整") : QStringLiteral("整");
    } else {
        if (jiao > 0) out += digits[jiao] + QStringLiteral("角");
        else if (!out.isEmpty()) out += digits[0];
        if (fen > 0) out += digits[fen] + QStringLiteral("分");
        else out += QStringLiteral("整");
    }
    return neg ? QStringLiteral("负") + out : out;
}

bool parseNoRange(const QString& text, QList<int>& out)
{
    out.clear();
    const QString t = text.trimmed();
    if (t.isEmpty()) return true;
    for (const QString& part : t.split(QLatin1Char(','))) {
        const QStringList ends = part.split(QLatin1Char('-'));
        if (ends.size() > 2) return false;
        bool ok1 = false, ok2 = false;
        const int a = ends[0].trimmed().toInt(&ok1);
        const int b = ends.size() == 2 ? ends[1].trimmed().toInt(&ok2) : a;
        if (!ok1 || (ends.size() == 2 && !ok2) || a <= 0 || b < a || b - a > 100000) return false;
        for (int n = a; n <= b; ++n) out << n;
    }
    return true;
}

QList<PzKey> selectRange(const PzRange& r, QString* error)
{
    QList<int> nos;
    if (!parseNoRange(r.numbers, nos)) {
        if (error) *error = QStringLiteral("凭证范围字符串非法");
        return {};
    }
    QString sql = QStringLiteral("SELECT ibook, iperiod, isignseq, ino_id, min(csign) AS csign FROM GL_accvouch WHERE "
                                 "iperiod >= ? AND iperiod <= ? AND ibook = ?");
    QVariantList p{r.periodFrom, r.periodTo, r.posted ? 1 : 0};
    if (!r.csign.isEmpty()) {
        sql += QStringLiteral(" AND csign = ?");
        p << r.csign;
    }
    if (!r.maker.isEmpty()) {
        sql += QStringLiteral(" AND cbill = ?");
        p << r.maker;
    }
    if (!nos.isEmpty()) {
        QStringList marks;
        for (int n : nos) {
            marks << QStringLiteral("?");
            p << n;
        }
        sql += QStringLiteral(" AND ino_id IN (%1)").arg(marks.join(QLatin1Char(',')));
    }
    for (const AuthCondition& a : {GetAuthSql(QStringLiteral("csign"), QStringLiteral("dsign")),
                                   GetAuthSql(QStringLiteral("cbill"), QStringLiteral("viewotherpz"))}) {
        sql += a.sql;
        p += a.params;
    }
    sql += QStringLiteral(" GROUP BY ibook, iperiod, isignseq, ino_id ORDER BY isignseq, iperiod, ino_id");
    QList<PzKey> keys;
    DbRecordset rs = acc().OpenRecordset(sql, p);
    for (; !rs.Eof(); rs.MoveNext())
        keys << PzKey{rs.integer(QStringLiteral("ibook")), rs.integer(QStringLiteral("iperiod")),
                      rs.integer(QStringLiteral("isignseq")), rs.integer(QStringLiteral("ino_id")), rs.str(QStringLiteral("csign"))};
    return keys;
}

namespace {

QString numText(double v, int decimals)
{
    return QString::number(v, 'f', decimals);
}

DbRecordset voucherLines(const PzKey& k)
{
    return acc().OpenRecordset(QStringLiteral("SELECT * FROM GL_accvouch WHERE ibook = ? AND iperiod = ? AND isignseq = ? "
                                              "AND ino_id = ? ORDER BY inid"),
                               {k.ibook, k.iperiod, k.isignseq, k.ino_id});
}

QString accountText(const QString& code)
{
    const KmInfo km = pzsys().km(code);
    return km.exists ? code + QLatin1Char(' ') + km.name : code;
}

} // namespace

bool loadPrintVoucher(const PzKey& key, const PzPrintOptions& o, PzPrintVoucher& v)
{
    DbRecordset rs = voucherLines(key);
    if (rs.Eof()) return false;
    v = PzPrintVoucher{};
    v.key = key;
    v.csign = rs.str(QStringLiteral("csign"));
    v.key.csign = v.csign;
    v.signName = pzsys().sign(v.csign).name;
    v.date = rs.date(QStringLiteral("dbill_date"));
    const int idoc = rs.isNull(QStringLiteral("idoc")) ? -1 : rs.integer(QStringLiteral("idoc"));
    v.docs = idoc < 0 ? QString() : QString::number(idoc);
    const int iflag = rs.isNull(QStringLiteral("iflag")) ? 0 : rs.integer(QStringLiteral("iflag"));
    v.flagText = iflag == 1 ? QStringLiteral("作废") : iflag == 2 ? QStringLiteral("有错误") : QString();
    v.cbill = rs.str(QStringLiteral("cbill"));
    v.ccheck = rs.str(QStringLiteral("ccheck"));
    v.cbook = rs.str(QStringLiteral("cbook"));
    v.ccashier = rs.str(QStringLiteral("ccashier"));
    const int qd = pzsys().qtyDecimals(), pd = pzsys().priceDecimals();
    for (; !rs.Eof(); rs.MoveNext()) {
        PzPrintLine l;
        l.ccode = rs.str(QStringLiteral("ccode"));
        QString digest = rs.str(QStringLiteral("cdigest"));
        while (digest.startsWith(QLatin1Char('*'))) digest.remove(0, 1);
        l.digest = digest;
        l.md = rs.money(QStringLiteral("md"));
        l.mc = rs.money(QStringLiteral("mc"));
        l.dc = !l.md.isZero() || l.mc.isZero();
        const KmInfo km = pzsys().km(l.ccode);
        l.account = accountText(l.ccode);
        const double qty = rs.dbl(QStringLiteral("nd_s")) + rs.dbl(QStringLiteral("nc_s"));
        if (!km.curName.isEmpty()) {
            l.yb = rs.money(QStringLiteral("md_f")) + rs.money(QStringLiteral("mc_f"));
            l.nfrat = rs.isNull(QStringLiteral("nfrat")) ? QString() : QString::number(rs.dbl(QStringLiteral("nfrat")));
            v.plain = false;
        }
        if (!km.unit.isEmpty()) {
            v.plain = false;
            if (qty != 0) {
                l.ns = numText(qty, qd);
                const double base = !km.curName.isEmpty() ? l.yb.toDouble() : (l.md + l.mc).toDouble();
                if (base != 0) l.dj = numText(std::abs(base / qty), pd);
            }
        }
        v.totalMd += l.md;
        v.totalMc += l.mc;
        if (o.merged) {
            auto same = std::find_if(v.lines.begin(), v.lines.end(), [&](const PzPrintLine& x) {
                return x.ccode == l.ccode && x.dc == l.dc && (!o.mergeByDigest || x.digest == l.digest);
            });
            if (same != v.lines.end()) {
                same->md += l.md;
                same->mc += l.mc;
                same->yb += l.yb;
                if (!l.ns.isEmpty() || !same->ns.isEmpty()) {
                    const double q = same->ns.toDouble() + qty;
                    same->ns = q == 0 ? QString() : numText(q, qd);
                    const double base = !km.curName.isEmpty() ? same->yb.toDouble() : (same->md + same->mc).toDouble();
                    same->dj = q == 0 || base == 0 ? QString() : numText(std::abs(base / q), pd);
                }
                continue;
            }
        }
        v.lines << l;
    }
    return true;
}

QList<PzPrintVoucher> loadPrintVouchers(const QList<PzKey>& keys, const PzPrintOptions& o)
{
    QList<PzPrintVoucher> out;
    QSet<QString> seen;
    for (const PzKey& k : keys) {
        const QString id = QStringLiteral("%1/%2/%3/%4").arg(k.ibook).arg(k.iperiod).arg(k.isignseq).arg(k.ino_id);
        if (seen.contains(id)) continue;
        seen.insert(id);
        PzPrintVoucher v;
        if (!loadPrintVoucher(k, o, v)) continue;
        if (o.onlyMatching && v.plain != (o.style == StyleAmount)) continue;
        out << v;
    }
    return out;
}

QList<print::PrintJob> composeJobs(const QList<PzPrintVoucher>& vs, const PzPrintOptions& o)
{
    using print::Band;
    using print::BandItem;
    QList<print::PrintJob> jobs;
    const bool qty = o.style == StyleQtyFc;
    for (const PzPrintVoucher& v : vs) {
        print::PrintJob j;
        j.paper = 9;
        j.font.setPointSize(10);
        if (qty) {
            j.colWidths = {380, 440, 160, 200, 200, 220, 220};
            j.colAligns = {0x1 | 0x80, 0x1 | 0x80, 0x2 | 0x80, 0x2 | 0x80, 0x2 | 0x80, 0x2 | 0x80, 0x2 | 0x80};
            j.captions = {QStringList{QStringLiteral("摘要"), QStringLiteral("科目名称"), QStringLiteral("数量"),
                                      QStringLiteral("单价"), QStringLiteral("外币"), QStringLiteral("借方金额"),
                                      QStringLiteral("贷方金额")}};
        } else {
            j.colWidths = {520, 620, 300, 300};
            j.colAligns = {0x1 | 0x80, 0x1 | 0x80, 0x2 | 0x80, 0x2 | 0x80};
            j.captions = {QStringList{QStringLiteral("摘要"), QStringLiteral("科目名称"), QStringLiteral("借方金额"),
                                      QStringLiteral("贷方金额")}};
        }
        auto amount = [](const Money& m) { return m.isZero() ? QString() : m.toString(2, true); };
        const int per = std::max(1, o.linesPerSheet);
        // Each sheet holds `per` lines; the totals row closes the last sheet.
        int onSheet = 0;
        for (const PzPrintLine& l : v.lines) {
            if (qty) {
                QString fc = l.yb.isZero() ? QString() : l.yb.toString(2, true);
                if (!fc.isEmpty() && !l.nfrat.isEmpty()) fc += QStringLiteral(" @") + l.nfrat;
                j.rows << QStringList{l.digest, l.account, l.ns, l.dj, fc, amount(l.md), amount(l.mc)};
            } else {
                j.rows << QStringList{l.digest, l.account, amount(l.md), amount(l.mc)};
            }
            onSheet = (onSheet + 1) % per;
        }
        const QString words = QStringLiteral("合计：") + moneyCapitals(v.totalMd);
        QStringList total = qty ? QStringList{words, QString(), QString(), QString(), QString(), v.totalMd.toString(2, true),
                                              v.totalMc.toString(2, true)}
                                : QStringList{words, QString(), v.totalMd.toString(2, true), v.totalMc.toString(2, true)};
        j.rows << total;
        j.bodyRows = per + 1;

        Band head;
        head.height = 260;
        const QString title = v.signName.isEmpty() ? QStringLiteral("记账凭证") : v.signName;
        head.items << BandItem{0, 0, 0, 90, 0x4, 16, true, title, false};
        if (!v.flagText.isEmpty()) head.items << BandItem{0, 0, 300, 90, 0x1, 14, true, v.flagText, false};
        if (!o.company.isEmpty()) head.items << BandItem{0, 110, 0, 60, 0x1, 0, false, o.company, false};
        head.items << BandItem{0, 180, 700, 60, 0x1, 0, false,
                               QStringLiteral("%1 字 %2 号 - {#page}/{#pages}").arg(v.csign).arg(v.key.ino_id, 4, 10, QLatin1Char('0')), false};
        head.items << BandItem{700, 180, 600, 60, 0x4, 0, false,
                               QStringLiteral("制单日期：") + v.date.toString(QStringLiteral("yyyy.MM.dd")), false};
        head.items << BandItem{1300, 180, 0, 60, 0x2, 0, false,
                               QStringLiteral("附单据数：") + (v.docs.isEmpty() ? QStringLiteral("0") : v.docs), false};
        j.head = head;
        Band tail;
        tail.height = 80;
        tail.items << BandItem{0, 10, 0, 60, 0x1, 0, false,
                               QStringLiteral("记账：%1    审核：%2    出纳：%3    制单：%4").arg(v.cbook, v.ccheck, v.ccashier, v.cbill), false};
        j.tail = tail;
        jobs << j;
    }
    return jobs;
}

int sheetCount(const print::PrintJob& job)
{
    print::PrintEngine e(job);
    return e.prepare() == 0 ? e.pageCount() : 0;
}

int renderJobs(const QList<print::PrintJob>& jobs, QPagedPaintDevice* dev, const QList<int>& sheets)
{
    if (jobs.isEmpty()) return 0;
    QList<std::shared_ptr<print::PrintEngine>> engines;
    for (const print::PrintJob& j : jobs) {
        auto e = std::make_shared<print::PrintEngine>(j);
        if (const int rc = e->prepare()) return rc;
        engines << e;
    }
    dev->setPageLayout(engines.first()->pageLayout());
    QPainter p;
    if (!p.begin(dev)) return 5;
    const double pxPerTenth = dev->logicalDpiX() / 254.0;
    bool first = true;
    for (const auto& e : engines) {
        for (int i = 0; i < e->pageCount(); ++i) {
            if (!sheets.isEmpty() && !sheets.contains(i + 1)) continue;
            if (!first && !dev->newPage()) {
                p.end();
                return 7;
            }
            first = false;
            p.save();
            e->paintPage(p, i, pxPerTenth);
            p.restore();
        }
    }
    p.end();
    return 0;
}

int printJobsToPdf(const QList<print::PrintJob>& jobs, const QString& path, const QList<int>& sheets)
{
    QPdfWriter w(path);
    w.setResolution(300);
    w.setCreator(QStringLiteral("Tovrel"));
    return renderJobs(jobs, &w, sheets);
}

int printJobs(const QList<print::PrintJob>& jobs, QWidget* parent, bool showDialog, const QList<int>& sheets)
{
    QPrinter printer(QPrinter::HighResolution);
    if (showDialog) {
        QPrintDialog d(&printer, parent);
        if (d.exec() != QDialog::Accepted) return print::rtpCancelled;
    }
    return renderJobs(jobs, &printer, sheets);
}

int previewJobs(const QList<print::PrintJob>& jobs, QWidget* parent, const QList<int>& sheets)
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog d(&printer, parent);
    d.setObjectName(QStringLiteral("PzPreview"));
    d.setWindowTitle(QStringLiteral("凭证预览"));
    d.resize(1000, 760);
    int rc = 0;
    QObject::connect(&d, &QPrintPreviewDialog::paintRequested, &d, [&](QPrinter* pr) { rc = renderJobs(jobs, pr, sheets); });
    d.exec();
    return rc;
}

QStringList exportCaptions()
{
    return {QStringLiteral("日期"), QStringLiteral("类别"), QStringLiteral("凭证号"), QStringLiteral("附单据数"),
            QStringLiteral("摘要"), QStringLiteral("科目编码"), QStringLiteral("科目名称"), QStringLiteral("借方"),
            QStringLiteral("贷方"), QStringLiteral("数量"), QStringLiteral("外币"), QStringLiteral("汇率"),
            QStringLiteral("制单人"), QStringLiteral("审核人"), QStringLiteral("记账人"), QStringLiteral("出纳人"),
            QStringLiteral("部门编码"), QStringLiteral("个人编码"), QStringLiteral("客户编码"), QStringLiteral("供应商编码"),
            QStringLiteral("项目编码"), QStringLiteral("凭证标识"), QStringLiteral("会计期间"), QStringLiteral("行号")};
}

QVector<QStringList> exportRows(const QList<PzKey>& keys)
{
    QVector<QStringList> rows;
    for (const PzKey& k : keys) {
        for (DbRecordset rs = voucherLines(k); !rs.Eof(); rs.MoveNext()) {
            const QString code = rs.str(QStringLiteral("ccode"));
            const KmInfo km = pzsys().km(code);
            const int idoc = rs.isNull(QStringLiteral("idoc")) ? -1 : rs.integer(QStringLiteral("idoc"));
            const int iflag = rs.integer(QStringLiteral("iflag"));
            const double qty = rs.dbl(QStringLiteral("nd_s")) + rs.dbl(QStringLiteral("nc_s"));
            const Money fc = rs.money(QStringLiteral("md_f")) + rs.money(QStringLiteral("mc_f"));
            rows << QStringList{rs.date(QStringLiteral("dbill_date")).toString(QStringLiteral("yyyy-MM-dd")),
                                rs.str(QStringLiteral("csign")),
                                QString::number(rs.integer(QStringLiteral("ino_id"))),
                                idoc < 0 ? QString() : QString::number(idoc),
                                rs.str(QStringLiteral("cdigest")),
                                code,
                                km.name,
                                rs.money(QStringLiteral("md")).toString(2),
                                rs.money(QStringLiteral("mc")).toString(2),
                                km.unit.isEmpty() ? QString() : QString::number(qty, 'f', pzsys().qtyDecimals()),
                                km.curName.isEmpty() ? QString() : fc.toString(2),
                                rs.isNull(QStringLiteral("nfrat")) || km.curName.isEmpty() ? QString()
                                                                                             : QString::number(rs.dbl(QStringLiteral("nfrat"))),
                                rs.str(QStringLiteral("cbill")),
                                rs.str(QStringLiteral("ccheck")),
                                rs.str(QStringLiteral("cbook")),
                                rs.str(QStringLiteral("ccashier")),
                                rs.str(QStringLiteral("cdept_id")),
                                rs.str(QStringLiteral("cperson_id")),
                                rs.str(QStringLiteral("ccus_id")),
                                rs.str(QStringLiteral("csup_id")),
                                rs.str(QStringLiteral("citem_id")),
                                iflag == 1 ? QStringLiteral("作废") : iflag == 2 ? QStringLiteral("有错误") : QString(),
                                QString::number(rs.integer(QStringLiteral("iperiod"))),
                                QString::number(rs.integer(QStringLiteral("inid")))};
        }
    }
    return rows;
}

QString exportVouchers(const QList<PzKey>& keys, const QString& path)
{
    print::ExportTable t;
    t.headRows << QStringList{QStringLiteral("凭证输出"), pzsys().accId(), QString::number(pzsys().year())};
    const QStringList caps = exportCaptions();
    for (int i = 0; i < caps.size(); ++i) {
        print::ExportColumn c;
        c.caption = caps[i];
        c.kind = (i == 7 || i == 8) ? print::kindCurrency : (i == 9 || i == 10) ? print::kindDouble : print::kindText;
        c.width = i == 4 || i == 6 ? 30 : 12;
        t.cols << c;
    }
    t.rows = exportRows(keys);
    if (t.rows.isEmpty()) return QStringLiteral("所选的凭证不存在");
    return print::writeExport(path, t);
}

} // namespace gl::pz

// The cheque form, painted by the program itself: nothing is handed to an outside program.
#include "ChequeOverprint.h"

#include "platform/session/SysObject.h"
#include "glshared/MoneyCapitals.h"

#include <QFileInfo>
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSettings>

namespace gl::cashier {

namespace {
// A missing key gives def, while a stored value that cannot be read as a point gives (0, 0).
QPointF readPoint(QSettings& st, const QString& key, QPointF def)
{
    return st.value(key, def).toPointF();
}
} // namespace

// The amount printed is the planned one, not the actual one. Its commas are removed before
// parsing, so "1,234.50" gives "1234.50"; empty or unreadable text counts as zero. Figures and
// capitals come from the same Money value and so agree.
ChequeFace chequeFaceOf(const ChequeRow& row)
{
    ChequeFace f;
    const QDate d = SysObject::TextToDate(row.cells[zcBill]);
    f.date = d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString();
    f.payee = row.cells[zcGet];
    Money m;
    if (!Money::tryParse(QString(row.cells[zcMoney]).remove(QLatin1Char(',')).trimmed(), m)) m = Money();
    f.amount = m.isZero() ? QStringLiteral("0") : m.toString(2);
    f.capitals = moneyCapitals(m);
    f.purpose = row.cells[zcText];
    f.password = row.cells[zcPassword];
    return f;
}

// The defaults are the initial values of ChequeLayout, passed as the fallback of each key, so a
// partly stored layout works too.
ChequeLayout loadChequeLayout()
{
    ChequeLayout l;
    QSettings st;
    st.beginGroup(QStringLiteral("ChequeLayout"));
    l.paper = st.value(QStringLiteral("Paper"), l.paper).toSizeF();
    l.date = readPoint(st, QStringLiteral("Date"), l.date);
    l.payee = readPoint(st, QStringLiteral("Payee"), l.payee);
    l.capitals = readPoint(st, QStringLiteral("Capitals"), l.capitals);
    l.amount = readPoint(st, QStringLiteral("Amount"), l.amount);
    l.purpose = readPoint(st, QStringLiteral("Purpose"), l.purpose);
    l.password = readPoint(st, QStringLiteral("Password"), l.password);
    l.fontPt = st.value(QStringLiteral("FontPt"), l.fontPt).toDouble();
    return l;
}

void paintCheque(QPagedPaintDevice& dev, const ChequeFace& face, const ChequeLayout& layout)
{
    // The page layout is set before the painter begins, as it has to apply to the first page. Zero
    // margins put the origin at the paper's corner, from which the places are measured.
    dev.setPageLayout(QPageLayout(QPageSize(layout.paper, QPageSize::Millimeter), QPageLayout::Portrait, QMarginsF()));
    QPainter p(&dev);
    QFont font;
    font.setFamilies({QStringLiteral("宋体"), QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC")});
    font.setPointSizeF(layout.fontPt);
    p.setFont(font);
    // Device dots per millimetre: at 300 dpi this is about 11.81, so the default date place (150,
    // 12) lands near dot (1772, 142). The point is the left end of the text's baseline.
    const double perMm = dev.logicalDpiX() / 25.4;
    const auto at = [&](QPointF mm, const QString& text) {
        if (!text.isEmpty()) p.drawText(QPointF(mm.x() * perMm, mm.y() * perMm), text);
    };
    at(layout.date, face.date);
    at(layout.payee, face.payee);
    at(layout.capitals, face.capitals);
    at(layout.amount, QStringLiteral("￥") + face.amount);
    at(layout.purpose, face.purpose);
    at(layout.password, face.password);
}

QString overprintChequeToPdf(const ChequeFace& face, const ChequeLayout& layout, const QString& path)
{
    {
        QPdfWriter pdf(path);
        // Must come before paintCheque, which derives its scale from the device's resolution.
        pdf.setResolution(300);
        pdf.setTitle(QStringLiteral("支票"));
        paintCheque(pdf, face, layout);
    }
    // The block above has destroyed the writer, so the file is closed when its size is read. A
    // file that does not exist also gives size 0.
    if (QFileInfo(path).size() <= 0) return QStringLiteral("无法写入文件：") + path;
    return {};
}

} // namespace gl::cashier

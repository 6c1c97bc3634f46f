#include "books/frame/BookIcons.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace gl::books {

namespace {

const QColor kInk(0x3d, 0x4a, 0x57);
const QColor kPaper(Qt::white);
const QColor kBlue(0x2f, 0x6f, 0xb5);
const QColor kGreen(0x3c, 0x8d, 0x3c);
const QColor kRed(0xc0, 0x39, 0x2b);

void page(QPainter& p, const QRectF& r)
{
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(kPaper);
    p.drawRect(r);
    p.setPen(QPen(kInk, 1));
    for (qreal y = r.top() + 5; y < r.bottom() - 2; y += 4) p.drawLine(QPointF(r.left() + 3, y), QPointF(r.right() - 3, y));
}

void magnifier(QPainter& p, QPointF c, qreal radius)
{
    p.setPen(QPen(kBlue, 2.5));
    p.setBrush(QColor(0xd6, 0xe6, 0xf5));
    p.drawEllipse(c, radius, radius);
    p.setPen(QPen(kInk, 3.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c + QPointF(radius * 0.7, radius * 0.7), c + QPointF(radius * 1.8, radius * 1.8));
}

void arrow(QPainter& p, QPointF from, QPointF to, const QColor& c)
{
    p.setPen(QPen(c, 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(from, to);
    const QLineF l(to, from);
    for (qreal a : {30.0, -30.0}) {
        QLineF head(to, from);
        head.setLength(6);
        head.setAngle(l.angle() + a);
        p.drawLine(head);
    }
}

QPixmap draw(const QString& command)
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    if (command == QLatin1String("rSetup")) {
        // A page with a gear.
        page(p, QRectF(4, 3, 18, 24));
        p.setPen(QPen(kInk, 1.5));
        p.setBrush(QColor(0x7d, 0x8e, 0xa0));
        QPainterPath gear;
        for (int i = 0; i < 8; ++i) {
            QLineF t(QPointF(22, 22), QPointF(30, 22));
            t.setAngle(i * 45);
            gear.addEllipse(t.p2() - QPointF(1.8, 1.8), 3.6, 3.6);
        }
        gear.addEllipse(QPointF(22, 22), 6.5, 6.5);
        p.drawPath(gear.simplified());
        p.setBrush(kPaper);
        p.drawEllipse(QPointF(22, 22), 2.5, 2.5);
    } else if (command == QLatin1String("rPrint")) {
        p.setPen(QPen(kInk, 1.5));
        p.setBrush(kPaper);
        p.drawRect(QRectF(9, 3, 14, 9));
        p.setBrush(QColor(0x7d, 0x8e, 0xa0));
        p.drawRoundedRect(QRectF(3, 11, 26, 12), 2, 2);
        p.setBrush(kPaper);
        p.drawRect(QRectF(9, 19, 14, 10));
        p.setPen(QPen(kGreen, 3, Qt::SolidLine, Qt::RoundCap));
        p.drawPoint(QPointF(25, 15));
    } else if (command == QLatin1String("rPreview")) {
        page(p, QRectF(3, 2, 19, 26));
        magnifier(p, QPointF(19, 18), 6);
    } else if (command == QLatin1String("rDataOut")) {
        page(p, QRectF(3, 3, 18, 25));
        arrow(p, QPointF(13, 16), QPointF(29, 16), kGreen);
    } else if (command == QLatin1String("rSearch") || command == QLatin1String("rQuery") || command == QLatin1String("rFind")) {
        magnifier(p, QPointF(13, 13), 8);
    } else if (command == QLatin1String("rFilt")) {
        p.setPen(QPen(kInk, 1.5));
        p.setBrush(kBlue);
        QPolygonF funnel{QPointF(3, 5), QPointF(29, 5), QPointF(19, 17), QPointF(19, 28), QPointF(13, 24), QPointF(13, 17)};
        p.drawPolygon(funnel);
    } else if (command == QLatin1String("rRestore")) {
        // Columns set back to their widths.
        p.setPen(QPen(kInk, 1.5));
        p.setBrush(kPaper);
        p.drawRect(QRectF(3, 5, 26, 22));
        for (qreal x : {11.0, 17.0, 23.0}) p.drawLine(QPointF(x, 5), QPointF(x, 27));
        p.drawLine(QPointF(3, 11), QPointF(29, 11));
        arrow(p, QPointF(26, 19), QPointF(8, 19), kBlue);
    } else if (command == QLatin1String("rDrill") || command == QLatin1String("rDrillMXZ") || command == QLatin1String("rDrillZZ") ||
               command == QLatin1String("rDrillPZ")) {
        // A book and the page it opens.
        page(p, QRectF(3, 3, 15, 20));
        page(p, QRectF(14, 9, 15, 20));
        arrow(p, QPointF(9, 26), QPointF(17, 19), kRed);
    } else if (command == QLatin1String("rBalance")) {
        // The ledger bound at its spine, a total ruled under its figures.
        p.setPen(QPen(kInk, 1.5));
        p.setBrush(QColor(0x7d, 0x8e, 0xa0));
        p.drawRoundedRect(QRectF(4, 3, 7, 26), 2, 2);
        page(p, QRectF(9, 3, 19, 26));
        p.setPen(QPen(kBlue, 2.5, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(13, 21), QPointF(25, 21));
        p.drawLine(QPointF(13, 24.5), QPointF(25, 24.5));
    } else if (command == QLatin1String("rXJ")) {
        // Groups of lines, each closed by its subtotal.
        page(p, QRectF(4, 3, 24, 26));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xd6, 0xe6, 0xf5));
        p.drawRect(QRectF(5, 14, 22, 3));
        p.drawRect(QRectF(5, 24, 22, 3));
        p.setPen(QPen(kBlue, 2, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(14, 15.5), QPointF(26, 15.5));
        p.drawLine(QPointF(14, 25.5), QPointF(26, 25.5));
    } else if (command == QLatin1String("rXX")) {
        // Group rows with their detail rows indented under them.
        page(p, QRectF(4, 3, 24, 26));
        p.setPen(QPen(kInk, 2, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(8, 9), QPointF(24, 9));
        p.drawLine(QPointF(8, 19), QPointF(24, 19));
        p.setPen(QPen(kBlue, 2, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(12, 13.5), QPointF(24, 13.5));
        p.drawLine(QPointF(12, 23.5), QPointF(24, 23.5));
    } else if (command == QLatin1String("rLJ") || command == QLatin1String("rView2")) {
        // The sums carried on: a sigma over its column.
        page(p, QRectF(4, 3, 24, 26));
        p.setPen(QPen(kBlue, 2.2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(QPolygonF{QPointF(23, 8), QPointF(10, 8), QPointF(17, 16), QPointF(10, 24), QPointF(23, 24)});
    } else if (command == QLatin1String("rBL")) {
        // The shares: a percent sign on a page.
        page(p, QRectF(4, 3, 24, 26));
        p.setPen(QPen(kBlue, 2.2));
        p.setBrush(kPaper);
        p.drawEllipse(QPointF(11, 11), 3.5, 3.5);
        p.drawEllipse(QPointF(21, 22), 3.5, 3.5);
        p.setPen(QPen(kBlue, 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(22, 8), QPointF(10, 25));
    } else if (command == QLatin1String("rCheck")) {
        // A page ticked off.
        page(p, QRectF(3, 3, 19, 25));
        p.setPen(QPen(kGreen, 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(QPolygonF{QPointF(13, 18), QPointF(19, 25), QPointF(30, 9)});
    } else if (command == QLatin1String("rAutoCheck")) {
        // Two entries meeting: a debit and a credit arrow into one tick.
        arrow(p, QPointF(3, 8), QPointF(14, 15), kBlue);
        arrow(p, QPointF(3, 24), QPointF(14, 17), kRed);
        p.setPen(QPen(kGreen, 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(QPolygonF{QPointF(17, 17), QPointF(21, 22), QPointF(30, 8)});
    } else if (command == QLatin1String("rUndoCheck")) {
        // A tick struck out by a turning arrow.
        p.setPen(QPen(QColor(0x9a, 0xa5, 0xb1), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(QPolygonF{QPointF(6, 18), QPointF(11, 24), QPointF(21, 10)});
        p.setPen(QPen(kRed, 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawArc(QRectF(9, 5, 20, 20), 90 * 16, -270 * 16);
        arrow(p, QPointF(19, 5), QPointF(13, 5), kRed);
    } else if (command == QLatin1String("rLock")) {
        // A padlock.
        p.setPen(QPen(kInk, 3));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(9, 3, 14, 16), 0, 180 * 16);
        p.drawLine(QPointF(9, 11), QPointF(9, 15));
        p.drawLine(QPointF(23, 11), QPointF(23, 15));
        p.setPen(QPen(kInk, 1.5));
        p.setBrush(QColor(0xd9, 0xa4, 0x41));
        p.drawRoundedRect(QRectF(5, 15, 22, 14), 2, 2);
        p.setBrush(kInk);
        p.drawEllipse(QPointF(16, 21), 2, 2);
    } else if (command == QLatin1String("rDigestOpt")) {
        // A page whose summary line is marked, and the pen that writes it.
        page(p, QRectF(3, 3, 20, 26));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xf3, 0xd2, 0x6b));
        p.drawRect(QRectF(5, 11, 16, 4));
        p.setPen(QPen(kInk, 1.5));
        p.drawLine(QPointF(6, 13), QPointF(20, 13));
        p.setPen(QPen(kInk, 1.2));
        p.setBrush(kBlue);
        p.drawPolygon(QPolygonF{QPointF(27, 10), QPointF(30, 13), QPointF(19, 26), QPointF(15, 28), QPointF(16, 23)});
    } else if (command == QLatin1String("rChange") || command == QLatin1String("rCode")) {
        // Codes and names swapped: two arrows the opposite ways.
        arrow(p, QPointF(5, 10), QPointF(27, 10), kBlue);
        arrow(p, QPointF(27, 22), QPointF(5, 22), kGreen);
    } else if (command == QLatin1String("rList")) {
        // A table whose middle columns are drawn out.
        p.setPen(QPen(kInk, 1.5));
        p.setBrush(kPaper);
        p.drawRect(QRectF(3, 5, 26, 22));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xd6, 0xe6, 0xf5));
        p.drawRect(QRectF(11, 6, 10, 20));
        p.setPen(QPen(kInk, 1.2));
        for (qreal x : {11.0, 16.0, 21.0}) p.drawLine(QPointF(x, 5), QPointF(x, 27));
        p.drawLine(QPointF(3, 11), QPointF(29, 11));
        arrow(p, QPointF(16, 19), QPointF(8, 19), kBlue);
        arrow(p, QPointF(16, 19), QPointF(24, 19), kBlue);
    } else if (command == QLatin1String("rDetail1")) {
        // A row opened into its page.
        page(p, QRectF(9, 3, 20, 26));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xf3, 0xd2, 0x6b));
        p.drawRect(QRectF(2, 12, 12, 6));
        p.setPen(QPen(kInk, 1.2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(2, 12, 12, 6));
        arrow(p, QPointF(8, 22), QPointF(20, 22), kGreen);
    } else if (command == QLatin1String("rHelp")) {
        p.setPen(QPen(kBlue, 2));
        p.setBrush(QColor(0xd6, 0xe6, 0xf5));
        p.drawEllipse(QPointF(16, 16), 13, 13);
        QFont f = p.font();
        f.setPixelSize(20);
        f.setBold(true);
        p.setFont(f);
        p.setPen(kBlue);
        p.drawText(QRectF(3, 3, 26, 26), Qt::AlignCenter, QStringLiteral("?"));
    } else if (command == QLatin1String("rExit")) {
        // A door left open.
        p.setPen(QPen(kInk, 1.5));
        p.setBrush(QColor(0xb0, 0x8a, 0x5a));
        p.drawRect(QRectF(5, 3, 16, 26));
        p.setBrush(QColor(0x8a, 0x64, 0x3a));
        p.drawPolygon(QPolygonF{QPointF(5, 3), QPointF(14, 7), QPointF(14, 31), QPointF(5, 29)});
        arrow(p, QPointF(17, 16), QPointF(30, 16), kRed);
    } else {
        return QPixmap();
    }
    return pm;
}

} // namespace

QIcon bookCommandIcon(const QString& command)
{
    static QHash<QString, QIcon> cache;
    auto it = cache.find(command);
    if (it != cache.end()) return *it;
    const QPixmap pm = draw(command);
    const QIcon icon = pm.isNull() ? QIcon() : QIcon(pm);
    cache.insert(command, icon);
    return icon;
}

QIcon bookPicture(int number)
{
    static const QHash<int, const char*> commands{
        {263, "rSetup"}, {141, "rPrint"},    {140, "rPreview"},   {235, "rDataOut"}, {122, "rSearch"},  {146, "rFind"},
        {101, "rDigestOpt"}, {126, "rDetail1"}, {248, "rRestore"}, {250, "rLock"}, {251, "rView2"}, {252, "rCode"},
        {236, "rDrillMXZ"}, {237, "rDrillPZ"}, {176, "rDrillZZ"}, {125, "rHelp"}, {118, "rExit"},  {102, "rList"},
        {120, "rFilt"},     {249, "rBalance"},  {175, "rRestore"}, {200, "rDrill"}, {196, "rChange"}, {149, "rChange"},
        {264, "rList"},     {213, "rPrint"},   {214, "rLJ"},      {205, "rAutoCheck"}, {109, "rCheck"},
    };
    const char* c = commands.value(number, nullptr);
    return c ? bookCommandIcon(QLatin1String(c)) : QIcon();
}

} // namespace gl::books

/*
 * Turns a command name or a picture number into a toolbar icon. A number is first translated to a
 * command, and the command then takes either a ready program picture or a 32 by 32 drawing painted
 * here. Both ways end in one cache keyed by command, so an icon is built once and reused. A name
 * must be spelled alike in the tables and in the drawing branches, since a mismatch yields a null
 * icon and no error.
 */
#include "books/frame/BookIcons.h"

#include "platform/ui/ToolPainter.h"
#include "platform/ui/ToolTable.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace gl::books {

namespace {

using namespace ui::paint;

// The commands whose picture is the program's own, by its number.
int programNumberOf(const QString& command)
{
    // Commands may share a number, as rSearch, rQuery and rFind share 122. No entry may use 0,
    // which is the answer for a command not listed and sends bookCommandIcon on to draw().
    static const QHash<QString, int> numbers{
        {QStringLiteral("rSetup"), 263}, {QStringLiteral("rPrint"), 141},  {QStringLiteral("rPreview"), 140},
        {QStringLiteral("rDataOut"), 235}, {QStringLiteral("rSearch"), 122}, {QStringLiteral("rQuery"), 122},
        {QStringLiteral("rFind"), 122},  {QStringLiteral("rFilt"), 120},   {QStringLiteral("rRestore"), 248},
        {QStringLiteral("rCheck"), 109}, {QStringLiteral("rAutoCheck"), 205}, {QStringLiteral("rDetail1"), 236},
        {QStringLiteral("rHelp"), 125},  {QStringLiteral("rExit"), 118},
    };
    return numbers.value(command, 0);
}

// Coordinates are pixels with y growing downwards, and later shapes cover earlier ones, so the
// order of calls within a branch matters. A null pixmap tells the caller that the command has no
// drawing.
QPixmap draw(const QString& command)
{
    QPixmap pm(32, 32);
    // A new QPixmap holds undefined pixels, which would show around the shapes without this fill.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    if (command == QLatin1String("rDrill") || command == QLatin1String("rDrillMXZ") || command == QLatin1String("rDrillZZ") ||
        command == QLatin1String("rDrillPZ")) {
        // A book and the page it opens.
        sheet(p, QRectF(3, 3, 15, 20));
        // The two pages overlap from x 14 to 18 and y 9 to 23, so the opened one comes second to
        // lie in front.
        sheet(p, QRectF(14, 9, 15, 20));
        arrowLine(p, QPointF(9, 26), QPointF(17, 19), kRed);
    } else if (command == QLatin1String("rBalance")) {
        // The ledger bound at its spine, a total ruled under its figures.
        p.setPen(QPen(kInk, 1.5));
        p.setBrush(kGrey);
        p.drawRoundedRect(QRectF(4, 3, 7, 26), 2, 2);
        // The page starts at x 9 while the spine reaches 11, so it is drawn after the spine to
        // overlap its right edge.
        sheet(p, QRectF(9, 3, 19, 26));
        p.setPen(QPen(kBlue, 2.5, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(13, 21), QPointF(25, 21));
        p.drawLine(QPointF(13, 24.5), QPointF(25, 24.5));
    } else if (command == QLatin1String("rXJ")) {
        // Groups of lines, each closed by its subtotal.
        sheet(p, QRectF(4, 3, 24, 26));
        p.setPen(Qt::NoPen);
        p.setBrush(kPale);
        // The bands keep one pixel inside the page, and each line runs through the middle of its
        // band: 14 + 3 / 2 = 15.5.
        p.drawRect(QRectF(5, 14, 22, 3));
        p.drawRect(QRectF(5, 24, 22, 3));
        p.setPen(QPen(kBlue, 2, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(14, 15.5), QPointF(26, 15.5));
        p.drawLine(QPointF(14, 25.5), QPointF(26, 25.5));
    } else if (command == QLatin1String("rXX")) {
        // Group rows with their detail rows indented under them.
        sheet(p, QRectF(4, 3, 24, 26));
        p.setPen(QPen(kInk, 2, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(8, 9), QPointF(24, 9));
        p.drawLine(QPointF(8, 19), QPointF(24, 19));
        p.setPen(QPen(kBlue, 2, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(12, 13.5), QPointF(24, 13.5));
        p.drawLine(QPointF(12, 23.5), QPointF(24, 23.5));
    } else if (command == QLatin1String("rLJ") || command == QLatin1String("rView2")) {
        // The sums carried on: a sigma over its column.
        sheet(p, QRectF(4, 3, 24, 26));
        p.setPen(QPen(kBlue, 2.2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(QPolygonF{QPointF(23, 8), QPointF(10, 8), QPointF(17, 16), QPointF(10, 24), QPointF(23, 24)});
    } else if (command == QLatin1String("rBL")) {
        // The shares: a percent sign on a page.
        sheet(p, QRectF(4, 3, 24, 26));
        p.setPen(QPen(kBlue, 2.2));
        p.setBrush(kPaper);
        p.drawEllipse(QPointF(11, 11), 3.5, 3.5);
        p.drawEllipse(QPointF(21, 22), 3.5, 3.5);
        p.setPen(QPen(kBlue, 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(22, 8), QPointF(10, 25));
    } else if (command == QLatin1String("rUndoCheck")) {
        // A tick struck out by a turning arrow.
        p.setPen(QPen(QColor(0x9a, 0xa5, 0xb1), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(QPolygonF{QPointF(6, 18), QPointF(11, 24), QPointF(21, 10)});
        p.setPen(QPen(kRed, 2.5, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arc angles in sixteenths of a degree, positive anticlockwise. This arc starts
        // at the top, (19, 5), and runs clockwise through 270 degrees to (9, 15); the arrow joins
        // it at the top.
        p.drawArc(QRectF(9, 5, 20, 20), 90 * 16, -270 * 16);
        arrowLine(p, QPointF(19, 5), QPointF(13, 5), kRed);
    } else if (command == QLatin1String("rLock")) {
        // A padlock.
        p.setPen(QPen(kInk, 3));
        p.setBrush(Qt::NoBrush);
        // The upper half of an ellipse 16 high ends at y 3 + 8 = 11, at x 9 and 23, where the
        // straight legs carry on down to the body at 15.
        p.drawArc(QRectF(9, 3, 14, 16), 0, 180 * 16);
        p.drawLine(QPointF(9, 11), QPointF(9, 15));
        p.drawLine(QPointF(23, 11), QPointF(23, 15));
        p.setPen(QPen(kInk, 1.5));
        p.setBrush(kGold);
        p.drawRoundedRect(QRectF(5, 15, 22, 14), 2, 2);
        p.setBrush(kInk);
        p.drawEllipse(QPointF(16, 21), 2, 2);
    } else if (command == QLatin1String("rDigestOpt")) {
        // A page whose summary line is marked, and the pen that writes it.
        sheet(p, QRectF(3, 3, 20, 26));
        p.setPen(Qt::NoPen);
        p.setBrush(kMarker);
        p.drawRect(QRectF(5, 11, 16, 4));
        p.setPen(QPen(kInk, 1.5));
        p.drawLine(QPointF(6, 13), QPointF(20, 13));
        p.setPen(QPen(kInk, 1.2));
        p.setBrush(kBlue);
        p.drawPolygon(QPolygonF{QPointF(27, 10), QPointF(30, 13), QPointF(19, 26), QPointF(15, 28), QPointF(16, 23)});
    } else if (command == QLatin1String("rChange") || command == QLatin1String("rCode")) {
        // Codes and names swapped: two arrows the opposite ways.
        arrowLine(p, QPointF(5, 10), QPointF(27, 10), kBlue);
        arrowLine(p, QPointF(27, 22), QPointF(5, 22), kGreen);
    } else if (command == QLatin1String("rList")) {
        // A table whose middle columns are drawn out.
        p.setPen(QPen(kInk, 1.5));
        p.setBrush(kPaper);
        p.drawRect(QRectF(3, 5, 26, 22));
        p.setPen(Qt::NoPen);
        p.setBrush(kPale);
        // Filled before the rules at 11, 16 and 21 are drawn, as it would otherwise cover the
        // middle one.
        p.drawRect(QRectF(11, 6, 10, 20));
        p.setPen(QPen(kInk, 1.2));
        for (qreal x : {11.0, 16.0, 21.0}) p.drawLine(QPointF(x, 5), QPointF(x, 27));
        p.drawLine(QPointF(3, 11), QPointF(29, 11));
        arrowLine(p, QPointF(16, 19), QPointF(8, 19), kBlue);
        arrowLine(p, QPointF(16, 19), QPointF(24, 19), kBlue);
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
    QIcon icon;
    // A listed number wins, so a drawing added for such a command would not be used until its
    // entry is removed.
    if (const int number = programNumberOf(command)) icon = ui::programPicture(number);
    else if (const QPixmap pm = draw(command); !pm.isNull()) icon = QIcon(pm);
    // Null icons are stored too, so an unknown command is worked out only once.
    cache.insert(command, icon);
    return icon;
}

// The book windows' numbers: 146, 149, 175 and 236 stand here for other pictures than the
// program's own of those numbers (query, code and name switch, restore, drill).
QIcon bookPicture(int number)
{
    // The result need not carry the number asked for: 126 gives rDetail1, which programNumberOf
    // turns into 236, while 236 itself gives rDrillMXZ, which is drawn.
    static const QHash<int, const char*> commands{
        {263, "rSetup"}, {141, "rPrint"},    {140, "rPreview"},   {235, "rDataOut"}, {122, "rSearch"},  {146, "rFind"},
        {101, "rDigestOpt"}, {126, "rDetail1"}, {248, "rRestore"}, {250, "rLock"}, {251, "rView2"}, {252, "rCode"},
        {236, "rDrillMXZ"}, {237, "rDrillPZ"}, {176, "rDrillZZ"}, {125, "rHelp"}, {118, "rExit"},  {102, "rList"},
        {120, "rFilt"},     {249, "rBalance"},  {175, "rRestore"}, {200, "rDrill"}, {196, "rChange"}, {149, "rChange"},
        {264, "rList"},     {213, "rPrint"},   {214, "rLJ"},      {205, "rAutoCheck"}, {109, "rCheck"}, {150, "rBL"},
    };
    const char* c = commands.value(number, nullptr);
    return c ? bookCommandIcon(QLatin1String(c)) : QIcon();
}

} // namespace gl::books

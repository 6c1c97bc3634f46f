/*
 * Builds toolbars and right-button menus from tables of entries, and draws the pictures they show.
 * A toolbar button carries its key as object name; toolButton finds it by that name, and a menu
 * built by buildRightMenu uses this to copy the enabled state of the matching button each time it
 * opens. Pictures are asked for by number through programPicture, which has drawPicture paint them
 * on first use and keeps the icons. The helpers in paint supply the shapes that recur in the
 * drawings, and they leave their pen and brush set on the painter.
 */
#include "platform/ui/ToolTable.h"

#include "platform/ui/ToolPainter.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QContextMenuEvent>
#include <QHash>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QToolBar>

namespace gl::ui {

void fillToolbar(QToolBar* bar, const QList<ToolButton>& buttons, const std::function<void(const QString&)>& run)
{
    // Starting values: ApplyToolbarStyle may later change them on a bar named "Toolbar1".
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bar->setIconSize(QSize(24, 24));
    for (const ToolButton& b : buttons) {
        // An entry without a key is a separator; its other fields are ignored.
        if (b.key.isEmpty()) {
            bar->addSeparator();
            continue;
        }
        QAction* a = bar->addAction(programPicture(b.picture), b.caption);
        a->setObjectName(b.key);
        a->setToolTip(b.tip.isEmpty() ? b.caption : b.tip);
        a->setCheckable(b.checkable);
        // The handler runs long after the loop, when the table may be gone, so it holds its own
        // copies of the key and of run.
        const QString key = b.key;
        QObject::connect(a, &QAction::triggered, bar, [run, key] {
            if (run) run(key);
        });
    }
}

QAction* toolButton(QToolBar* bar, const QString& key)
{
    if (!bar) return nullptr;
    // The first action of that name wins, so keys should be unique within a bar. Callers must
    // expect a null result.
    for (QAction* a : bar->actions())
        if (a->objectName() == key) return a;
    return nullptr;
}

namespace {

// Pops the menu up where the right button is pressed over one of the widgets.
class RightClick : public QObject {
public:
    RightClick(QMenu* menu, QObject* parent) : QObject(parent), menu_(menu) {}
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // The context menu event also comes from the keyboard's menu key. Returning true keeps the
        // widget from showing a menu of its own.
        if (e->type() == QEvent::ContextMenu) {
            menu_->popup(static_cast<QContextMenuEvent*>(e)->globalPos());
            return true;
        }
        return QObject::eventFilter(o, e);
    }

private:
    QMenu* menu_;
};

} // namespace

QMenu* buildRightMenu(QWidget* owner, const QList<MenuEntry>& entries, const QList<QWidget*>& over)
{
    auto* menu = new QMenu(owner);
    menu->setObjectName(QStringLiteral("mnuRight"));
    QHash<QAction*, QString> buttons; // entry -> the key of its toolbar button
    for (const MenuEntry& e : entries) {
        if (e.caption == QLatin1String("-")) {
            QAction* s = menu->addSeparator();
            s->setObjectName(e.name);
            continue;
        }
        QAction* a = menu->addAction(e.caption);
        a->setObjectName(e.name);
        if (!e.shortcut.isEmpty()) a->setShortcut(QKeySequence(e.shortcut));
        // The shortcut is only shown: the window's own keys run the command.
        a->setShortcutContext(Qt::WidgetShortcut);
        // With owner as the context, the connection ends when owner is destroyed. An entry without
        // run stays in the menu but does nothing.
        if (e.run) QObject::connect(a, &QAction::triggered, owner, e.run);
        if (!e.button.isEmpty()) buttons.insert(a, e.button);
    }
    if (!buttons.isEmpty())
        QObject::connect(menu, &QMenu::aboutToShow, menu, [owner, buttons] {
            // The bars are searched at each opening, so a toolbar filled after the menu was built
            // is still found, and the state is the one of that moment.
            for (auto it = buttons.begin(); it != buttons.end(); ++it) {
                // An entry whose button is on no bar stays enabled. If several bars have the key,
                // the last one found decides; a disabled bar disables the entry even where the
                // button itself is enabled.
                bool on = true;
                for (QToolBar* bar : owner->findChildren<QToolBar*>())
                    if (const QAction* b = toolButton(bar, it.value())) on = b->isEnabled() && bar->isEnabled();
                it.key()->setEnabled(on);
            }
        });
    // One filter serves the widgets in over. It belongs to the menu it points to, so it cannot
    // outlive it.
    auto* filter = new RightClick(menu, menu);
    for (QWidget* w : over) {
        if (!w) continue;
        w->setContextMenuPolicy(Qt::DefaultContextMenu);
        w->installEventFilter(filter);
        // A grid receives the click on its viewport.
        if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) area->viewport()->installEventFilter(filter);
    }
    return menu;
}

// ---------------------------------------------------------------- pictures

namespace paint {

// Pen and brush stay changed afterwards, as with the other helpers here; whoever draws a shape of
// their own next has to set both first.
void sheet(QPainter& p, const QRectF& r, bool lines)
{
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(kPaper);
    p.drawRect(r);
    if (!lines) return;
    p.setPen(QPen(kInk, 1));
    // Rules start 5 below the top and stop short of the lower edge. A page from y 3 to 27 gets
    // them at 8, 12, 16, 20 and 24.
    for (qreal y = r.top() + 5; y < r.bottom() - 2; y += 4) p.drawLine(QPointF(r.left() + 3, y), QPointF(r.right() - 3, y));
}

void lens(QPainter& p, QPointF c, qreal radius)
{
    p.setPen(QPen(kBlue, 2.5));
    p.setBrush(kPale);
    p.drawEllipse(c, radius, radius);
    p.setPen(QPen(kInk, 3.5, Qt::SolidLine, Qt::RoundCap));
    // The factor 0.7 is about the cosine of 45 degrees, so the handle begins on the rim at the
    // lower right. With centre (19, 18) and radius 6 it ends at (29.8, 28.8), still within the 32
    // pixels.
    p.drawLine(c + QPointF(radius * 0.7, radius * 0.7), c + QPointF(radius * 1.8, radius * 1.8));
}

void arrowLine(QPainter& p, QPointF from, QPointF to, const QColor& c)
{
    p.setPen(QPen(c, 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(from, to);
    // Runs backwards from the tip, so its angle is the direction in which the head's strokes have
    // to lie.
    const QLineF l(to, from);
    for (qreal a : {30.0, -30.0}) {
        QLineF head(to, from);
        head.setLength(6);
        // Both strokes start at the tip, 30 degrees to either side of the shaft. For an arrow from
        // (13, 16) to (29, 16) the shaft's angle is 180, and the strokes end near (23.8, 19) and
        // (23.8, 13).
        head.setAngle(l.angle() + a);
        p.drawLine(head);
    }
}

void tick(QPainter& p, QPolygonF pts, const QColor& c)
{
    p.setPen(QPen(c, 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(pts);
}

void badge(QPainter& p, QPointF c, const QColor& fill)
{
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    // The radius is 7, so a centre closer than 7 to the border would have its badge cut off.
    p.drawEllipse(c, 7, 7);
}

void plus(QPainter& p, QPointF c)
{
    // The badge goes first because it would cover the bars; these reach 4 from the centre and stay
    // inside its radius of 7.
    badge(p, c, kGreen);
    p.setPen(QPen(kPaper, 2.5, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(c - QPointF(4, 0), c + QPointF(4, 0));
    p.drawLine(c - QPointF(0, 4), c + QPointF(0, 4));
}

void cross(QPainter& p, QPointF c)
{
    badge(p, c, kRed);
    p.setPen(QPen(kPaper, 2.5, Qt::SolidLine, Qt::FlatCap));
    // The diagonals end about 4.9 from the centre, also within the badge.
    p.drawLine(c - QPointF(3.5, 3.5), c + QPointF(3.5, 3.5));
    p.drawLine(c + QPointF(-3.5, 3.5), c + QPointF(3.5, -3.5));
}

void turning(QPainter& p, const QRectF& r, const QColor& c)
{
    p.setPen(QPen(c, 2.5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Angles count in sixteenths of a degree. The arc starts at the top and runs clockwise through
    // 270 degrees to the left side, which leaves the upper left quarter open.
    p.drawArc(r, 90 * 16, -270 * 16);
    // The head sits at the arc's start and points left, into the gap. For a square from 5 to 27 it
    // runs from (20, 5) to (14, 5).
    arrowLine(p, QPointF(r.center().x() + 4, r.top()), QPointF(r.center().x() - 2, r.top()), c);
}

void glyph(QPainter& p, const QRectF& r, const QString& text, const QColor& c, int px)
{
    QFont f = p.font();
    // Pixels rather than points, so that the character keeps its proportion to the 32-pixel
    // picture whatever the screen's resolution. The font remains set on the painter.
    f.setPixelSize(px);
    f.setBold(true);
    p.setFont(f);
    p.setPen(c);
    p.drawText(r, Qt::AlignCenter, text);
}

} // namespace paint

namespace {

using namespace paint;

// Paints the picture of one number on a transparent square of 32 pixels; an unknown number gives a
// null pixmap. Shapes are opaque and cover what was drawn before them, so the order within a case
// matters.
QPixmap drawPicture(int number)
{
    QPixmap pm(32, 32);
    // A new pixmap has undefined contents, so it is cleared before painting.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    switch (number) {
    case 263: { // page set-up: a page and a gear
        sheet(p, QRectF(4, 3, 18, 24));
        p.setPen(QPen(kInk, 1.5));
        p.setBrush(kGrey);
        QPainterPath gear;
        for (int i = 0; i < 8; ++i) {
            QLineF t(QPointF(22, 22), QPointF(30, 22));
            // Turns the line about its first point and keeps its length of 8, so the teeth stand
            // at every 45 degrees: i = 0 gives (30, 22), i = 2 gives (22, 14). With their radius
            // of 1.8 they reach 31.8 at most.
            t.setAngle(i * 45);
            gear.addEllipse(t.p2() - QPointF(1.8, 1.8), 3.6, 3.6);
        }
        gear.addEllipse(QPointF(22, 22), 6.5, 6.5);
        // The teeth overlap the wheel, whose radius is 6.5; simplified() merges them into one
        // outline, without which the circles' edges would show inside the gear.
        p.drawPath(gear.simplified());
        p.setBrush(kPaper);
        p.drawEllipse(QPointF(22, 22), 2.5, 2.5);
        break;
    }
    case 141: // print: a printer with its sheet
        p.setPen(QPen(kInk, 1.5));
        p.setBrush(kPaper);
        p.drawRect(QRectF(9, 3, 14, 9));
        p.setBrush(kGrey);
        // The body hides the foot of the upper sheet, and the lower sheet, drawn after it, lies
        // over the body's front.
        p.drawRoundedRect(QRectF(3, 11, 26, 12), 2, 2);
        p.setBrush(kPaper);
        p.drawRect(QRectF(9, 19, 14, 10));
        p.setPen(QPen(kGreen, 3, Qt::SolidLine, Qt::RoundCap));
        // A single point with a round pen 3 wide appears as a round lamp.
        p.drawPoint(QPointF(25, 15));
        break;
    case 140: // preview: a page under a lens
        sheet(p, QRectF(3, 2, 19, 26));
        lens(p, QPointF(19, 18), 6);
        break;
    case 235: // output: a page sent out
        sheet(p, QRectF(3, 3, 18, 25));
        arrowLine(p, QPointF(13, 16), QPointF(29, 16), kGreen);
        break;
    case 151: // import: data taken in onto the page
        sheet(p, QRectF(11, 3, 18, 25));
        arrowLine(p, QPointF(2, 16), QPointF(18, 16), kBlue);
        break;
    case 100: // add: a page with a plus
        sheet(p, QRectF(3, 2, 19, 25));
        plus(p, QPointF(22, 22));
        break;
    case 114: // delete: a page struck out
        sheet(p, QRectF(3, 2, 19, 25));
        cross(p, QPointF(22, 22));
        break;
    case 901: // batch delete: pages struck out
        sheet(p, QRectF(7, 2, 17, 21), false);
        sheet(p, QRectF(3, 6, 17, 21));
        cross(p, QPointF(22, 22));
        break;
    case 145: // save: a disk
        p.setPen(QPen(kInk, 1.5));
        p.setBrush(kBlue);
        p.drawRoundedRect(QRectF(4, 4, 24, 24), 2, 2);
        p.setBrush(kPaper);
        p.drawRect(QRectF(9, 4, 14, 9));
        p.setBrush(kGrey);
        p.drawRect(QRectF(8, 18, 16, 10));
        p.setPen(QPen(kInk, 2));
        p.drawLine(QPointF(19, 6), QPointF(19, 11));
        break;
    case 120: { // filter: a funnel
        p.setPen(QPen(kInk, 1.5));
        p.setBrush(kBlue);
        p.drawPolygon(QPolygonF{QPointF(3, 5), QPointF(29, 5), QPointF(19, 17), QPointF(19, 28), QPointF(13, 24), QPointF(13, 17)});
        break;
    }
    case 122: // query: a lens
        lens(p, QPointF(13, 13), 8);
        break;
    case 146: // find: a lens over a marked line
        sheet(p, QRectF(3, 3, 20, 25));
        p.setPen(Qt::NoPen);
        p.setBrush(kMarker);
        p.drawRect(QRectF(4, 12, 18, 4));
        // Drawn last, so the filled glass lies over the end of the marked line.
        lens(p, QPointF(19, 17), 5.5);
        break;
    case 125: // help
        p.setPen(QPen(kBlue, 2));
        p.setBrush(kPale);
        p.drawEllipse(QPointF(16, 16), 13, 13);
        glyph(p, QRectF(3, 3, 26, 26), QStringLiteral("?"), kBlue, 20);
        break;
    case 118: // exit: a door left open
        p.setPen(QPen(kInk, 1.5));
        p.setBrush(QColor(0xb0, 0x8a, 0x5a));
        p.drawRect(QRectF(5, 3, 16, 26));
        p.setBrush(QColor(0x8a, 0x64, 0x3a));
        p.drawPolygon(QPolygonF{QPointF(5, 3), QPointF(14, 7), QPointF(14, 31), QPointF(5, 29)});
        arrowLine(p, QPointF(17, 16), QPointF(30, 16), kRed);
        break;
    case 204: // view: an eye over a page
        sheet(p, QRectF(5, 2, 22, 27));
        p.setPen(QPen(kInk, 1.5));
        p.setBrush(kPaper);
        p.drawEllipse(QPointF(16, 16), 11, 6);
        p.setBrush(kBlue);
        p.drawEllipse(QPointF(16, 16), 3.5, 3.5);
        break;
    case 212: // calendar: a leaf with its red head and a grid of days
        p.setPen(QPen(kInk, 1.5));
        p.setBrush(kPaper);
        p.drawRect(QRectF(4, 6, 24, 22));
        p.setBrush(kRed);
        p.drawRect(QRectF(4, 6, 24, 6));
        p.setPen(QPen(kInk, 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(10, 3), QPointF(10, 8));
        p.drawLine(QPointF(22, 3), QPointF(22, 8));
        p.setPen(Qt::NoPen);
        p.setBrush(kInk);
        // Twelve days in three rows of four. The last one begins at (23.5, 23.4) and ends at
        // (26.5, 25.9), inside the leaf that ends at 28.
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 4; ++col) p.drawRect(QRectF(7 + col * 5.5, 15 + row * 4.2, 3, 2.5));
        break;
    case 236: // detail: a row opened into its page
        sheet(p, QRectF(9, 3, 20, 26));
        p.setPen(QPen(kInk, 1.2));
        p.setBrush(kMarker);
        p.drawRect(QRectF(2, 12, 12, 6));
        arrowLine(p, QPointF(8, 22), QPointF(20, 22), kGreen);
        break;
    case 110: // balance direction: up and down arrows on a page
        sheet(p, QRectF(3, 3, 26, 26), false);
        arrowLine(p, QPointF(11, 25), QPointF(11, 7), kBlue);
        arrowLine(p, QPointF(21, 7), QPointF(21, 25), kRed);
        break;
    case 205: // automatic matching: two entries meeting in one tick
        arrowLine(p, QPointF(3, 8), QPointF(14, 15), kBlue);
        arrowLine(p, QPointF(3, 24), QPointF(14, 17), kRed);
        tick(p, {QPointF(17, 17), QPointF(21, 22), QPointF(30, 8)}, kGreen);
        break;
    case 175: // undo matching: a tick and a turning arrow
        tick(p, {QPointF(6, 18), QPointF(11, 24), QPointF(21, 10)}, QColor(0x9a, 0xa5, 0xb1));
        turning(p, QRectF(9, 5, 20, 20), kRed);
        break;
    case 166: // compare: two columns and arrows between them
        sheet(p, QRectF(2, 3, 11, 26));
        sheet(p, QRectF(19, 3, 11, 26));
        arrowLine(p, QPointF(10, 12), QPointF(22, 12), kBlue);
        arrowLine(p, QPointF(22, 21), QPointF(10, 21), kGreen);
        break;
    case 109: // check: a page ticked off
    case 104:
        sheet(p, QRectF(3, 3, 19, 25));
        tick(p, {QPointF(13, 18), QPointF(19, 25), QPointF(30, 9)}, kGreen);
        // The two numbers share the ticked page; the gold badge at its upper left corner tells 104
        // from 109.
        if (number == 104) badge(p, QPointF(8, 8), kGold);
        break;
    case 253: // modify: a pen on a page
        sheet(p, QRectF(3, 3, 20, 26));
        p.setPen(QPen(kInk, 1.2));
        p.setBrush(kBlue);
        p.drawPolygon(QPolygonF{QPointF(27, 8), QPointF(30, 11), QPointF(17, 26), QPointF(13, 28), QPointF(14, 23)});
        break;
    case 149: // refresh: two turning arrows
        turning(p, QRectF(5, 5, 22, 22), kGreen);
        // The second head points right at the bottom while the first points left at the top, so
        // both show the same sense of turning.
        arrowLine(p, QPointF(10, 27), QPointF(17, 27), kGreen);
        break;
    case 902: // trial balance: scales
        p.setPen(QPen(kInk, 2));
        p.drawLine(QPointF(16, 4), QPointF(16, 27));
        p.drawLine(QPointF(5, 9), QPointF(27, 9));
        p.drawLine(QPointF(9, 28), QPointF(23, 28));
        p.setBrush(kGold);
        // Half an ellipse from the left through the bottom to the right, closed by a straight
        // line: a pan with its flat side up at y 15.
        p.drawChord(QRectF(1, 10, 12, 10), 180 * 16, 180 * 16);
        p.drawChord(QRectF(19, 10, 12, 10), 180 * 16, 180 * 16);
        break;
    case 903: // reconcile: two ledgers ticked against each other
        sheet(p, QRectF(2, 3, 13, 20));
        sheet(p, QRectF(12, 9, 13, 20));
        tick(p, {QPointF(17, 20), QPointF(22, 26), QPointF(30, 12)}, kGreen);
        break;
    case 904: // clear to zero: a zero struck out
        sheet(p, QRectF(3, 3, 26, 26), false);
        glyph(p, QRectF(3, 3, 26, 26), QStringLiteral("0"), kBlue, 20);
        p.setPen(QPen(kRed, 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(7, 25), QPointF(25, 7));
        break;
    case 905: // supplementary entry: a page and a pen adding to it
        sheet(p, QRectF(3, 3, 20, 26));
        plus(p, QPointF(23, 9));
        // plus() has left a white pen and a green brush, so both are set anew for the drawn pen.
        p.setPen(QPen(kInk, 1.2));
        p.setBrush(kBlue);
        p.drawPolygon(QPolygonF{QPointF(27, 16), QPointF(30, 19), QPointF(19, 30), QPointF(15, 31), QPointF(16, 27)});
        break;
    case 906: // consolidation: pages gathered into one
        sheet(p, QRectF(2, 2, 11, 13), false);
        sheet(p, QRectF(2, 17, 11, 13), false);
        sheet(p, QRectF(19, 9, 11, 14));
        arrowLine(p, QPointF(12, 9), QPointF(18, 14), kBlue);
        arrowLine(p, QPointF(12, 23), QPointF(18, 18), kBlue);
        break;
    case 911: // voucher: a voucher slip
        p.setPen(QPen(kInk, 1.5));
        p.setBrush(QColor(0xfb, 0xf3, 0xdc));
        p.drawRect(QRectF(2, 6, 28, 20));
        p.setPen(QPen(kRed, 1.5));
        p.drawLine(QPointF(5, 11), QPointF(27, 11));
        p.setPen(QPen(kInk, 1));
        for (qreal y : {15.0, 19.0, 23.0}) p.drawLine(QPointF(5, y), QPointF(27, y));
        p.drawLine(QPointF(18, 11), QPointF(18, 26));
        break;
    case 907: // select all: every row ticked
    case 908: // clear all: every row empty
        sheet(p, QRectF(3, 3, 26, 26), false);
        for (qreal y : {7.0, 15.0, 23.0}) {
            // Set within the loop because tick() changes pen and brush; outside it, the second and
            // third boxes of 907 would be drawn with the tick's settings.
            p.setPen(QPen(kInk, 1.2));
            p.setBrush(kPaper);
            p.drawRect(QRectF(6, y, 6, 5));
            p.drawLine(QPointF(15, y + 2.5), QPointF(26, y + 2.5));
            if (number == 907) tick(p, {QPointF(6.5, y + 2), QPointF(8.5, y + 5), QPointF(12.5, y - 1)}, kGreen);
        }
        break;
    case 909: // transfer: a voucher passed on
        p.setPen(QPen(kInk, 1.5));
        p.setBrush(QColor(0xfb, 0xf3, 0xdc));
        p.drawRect(QRectF(2, 4, 18, 14));
        p.drawRect(QRectF(12, 14, 18, 14));
        arrowLine(p, QPointF(6, 24), QPointF(10, 24), kBlue);
        arrowLine(p, QPointF(22, 9), QPointF(28, 9), kBlue);
        break;
    case 194: // choose the period: a calendar leaf with a tick
        p.setPen(QPen(kInk, 1.5));
        p.setBrush(kPaper);
        p.drawRect(QRectF(3, 6, 26, 23));
        p.setBrush(kRed);
        p.drawRect(QRectF(3, 6, 26, 6));
        p.setPen(QPen(kInk, 1));
        // The leaf is 26 wide, so steps of 6.5 from its left edge at 3 make four equal columns,
        // starting below the red head.
        for (qreal x : {9.5, 16.0, 22.5}) p.drawLine(QPointF(x, 12), QPointF(x, 29));
        for (qreal y : {17.5, 23.0}) p.drawLine(QPointF(3, y), QPointF(29, y));
        tick(p, {QPointF(11, 21), QPointF(15, 26), QPointF(25, 14)}, kGreen);
        break;
    case 147: // clear the books: two ledger pages with a red cross over them
        sheet(p, QRectF(8, 2, 20, 24));
        sheet(p, QRectF(3, 6, 20, 24));
        badge(p, QPointF(23, 23), kRed);
        p.setPen(QPen(kPaper, 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(20, 20), QPointF(26, 26));
        p.drawLine(QPointF(26, 20), QPointF(20, 26));
        break;
    case 195: // show the differences: a page with a warning mark
        sheet(p, QRectF(3, 3, 20, 26));
        badge(p, QPointF(22, 21), kRed);
        // The box is centred at (22, 21), the centre of the badge, so the mark sits in its middle.
        glyph(p, QRectF(15, 14, 14, 14), QStringLiteral("!"), kPaper, 12);
        break;
    case 127: // insert a line: a row pushed in between
    case 152: // add a line
    case 115: { // delete a line
        p.setPen(QPen(kInk, 1.5));
        p.setBrush(kPaper);
        p.drawRect(QRectF(3, 4, 22, 24));
        p.setPen(QPen(kInk, 1));
        for (qreal y : {10.0, 16.0, 22.0}) p.drawLine(QPointF(3, y), QPointF(25, y));
        // The three numbers share the ruled table. For 127 the marked row fills the space between
        // the rules at 10 and 16; 152 gets a plus, and the remaining 115 a minus on a red badge.
        if (number == 127) {
            p.setPen(Qt::NoPen);
            p.setBrush(kMarker);
            p.drawRect(QRectF(4, 11, 20, 4.5));
            arrowLine(p, QPointF(31, 13), QPointF(22, 13), kBlue);
        } else if (number == 152) {
            plus(p, QPointF(24, 24));
        } else {
            badge(p, QPointF(24, 24), kRed);
            p.setPen(QPen(kPaper, 2.5, Qt::SolidLine, Qt::FlatCap));
            p.drawLine(QPointF(20, 24), QPointF(28, 24));
        }
        break;
    }
    case 174: // first: back to the stop
    case 139: // previous
    case 133: // next
    case 117: { // last: on to the stop
        // Two flags make the four pictures: 174 has both, 139 only back, 117 only stop and 133
        // neither.
        const bool back = number == 174 || number == 139;
        const bool stop = number == 174 || number == 117;
        p.setPen(Qt::NoPen);
        p.setBrush(kBlue);
        // The triangle is mirrored by exchanging tip and base. For 174 the tip is at 8 with the
        // bar from 4 to 7.5 before it; for 117 the tip is at 24 and the bar runs from 25 to 28.5.
        const qreal tip = back ? 8 : 24, base = back ? 22 : 10;
        p.drawPolygon(QPolygonF{QPointF(tip, 16), QPointF(base, 6), QPointF(base, 26)});
        if (stop) p.drawRect(QRectF(back ? 4 : 25, 6, 3.5, 20));
        break;
    }
    case 220: // choose: one item over to the right
    case 214: // choose all: every item over to the right
    case 218: // give back: one item over to the left
    case 216: { // give back all: every item over to the left
        const bool back = number == 218 || number == 216;
        const bool all = number == 214 || number == 216;
        p.setPen(Qt::NoPen);
        p.setBrush(kBlue);
        // Two triangles stand for moving everything, a single centred one for moving one item.
        const QList<qreal> offsets = all ? QList<qreal>{-6, 6} : QList<qreal>{0};
        for (qreal x : offsets) {
            // For 220 the tip is at 23 and the base at 9. For 214 the tips are at 17 and 29 and
            // the bases at 3 and 15; for 216 tips and bases change places about the middle.
            const qreal tip = 16 + x + (back ? -7 : 7), base = 16 + x + (back ? 7 : -7);
            p.drawPolygon(QPolygonF{QPointF(tip, 16), QPointF(base, 7), QPointF(base, 25)});
        }
        break;
    }
    case 132: // open: an opened folder with a page
        p.setPen(QPen(kInk, 1.5));
        p.setBrush(kGold);
        p.drawPolygon(QPolygonF{QPointF(2, 8), QPointF(11, 8), QPointF(14, 11), QPointF(26, 11), QPointF(26, 27), QPointF(2, 27)});
        sheet(p, QRectF(8, 4, 14, 15));
        // The front flap comes after the page and hides its lower part, so the page seems to stand
        // in the folder. sheet() changed the pen, hence the new one.
        p.setPen(QPen(kInk, 1.5));
        p.setBrush(QColor(0xf0, 0xc0, 0x60));
        p.drawPolygon(QPolygonF{QPointF(2, 27), QPointF(7, 15), QPointF(31, 15), QPointF(26, 27)});
        break;
    case 248: // restore columns: a table with its columns set back
        p.setPen(QPen(kInk, 1.5));
        p.setBrush(kPaper);
        p.drawRect(QRectF(3, 5, 26, 22));
        for (qreal x : {11.0, 17.0, 23.0}) p.drawLine(QPointF(x, 5), QPointF(x, 27));
        p.drawLine(QPointF(3, 11), QPointF(29, 11));
        arrowLine(p, QPointF(26, 19), QPointF(8, 19), kBlue);
        break;
    case 910: // overprint: a printer over a ruled form
        sheet(p, QRectF(4, 16, 24, 14));
        p.setPen(QPen(kInk, 1.5));
        p.setBrush(kGrey);
        p.drawRoundedRect(QRectF(3, 4, 26, 11), 2, 2);
        p.setPen(QPen(kRed, 1.5));
        p.drawRect(QRectF(8, 20, 16, 6));
        break;
    default:
        // The null pixmap tells programPicture that the number has no drawing.
        return QPixmap();
    }
    return pm;
}

} // namespace

QIcon programPicture(int number)
{
    // Shared by callers throughout the program without a lock; since pixmaps belong to the GUI
    // thread, calls have to come from there.
    static QHash<int, QIcon> cache;
    if (auto it = cache.constFind(number); it != cache.constEnd()) return *it;
    const QPixmap pm = drawPicture(number);
    const QIcon icon = pm.isNull() ? QIcon() : QIcon(pm);
    // The empty icon of an unknown number is kept as well, so the drawing is not tried again for
    // it.
    cache.insert(number, icon);
    return icon;
}

} // namespace gl::ui

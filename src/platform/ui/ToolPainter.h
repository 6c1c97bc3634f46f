#pragma once
// The inks and strokes the program's toolbar pictures (32×32) are drawn with, for the windows
// that draw pictures of their own in the same hand.
#include <QColor>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QString>

class QPainter;

namespace gl::ui::paint {

inline const QColor kInk(0x3d, 0x4a, 0x57);
inline const QColor kPaper(Qt::white);
inline const QColor kBlue(0x2f, 0x6f, 0xb5);
inline const QColor kPale(0xd6, 0xe6, 0xf5);
inline const QColor kGreen(0x3c, 0x8d, 0x3c);
inline const QColor kRed(0xc0, 0x39, 0x2b);
inline const QColor kGrey(0x7d, 0x8e, 0xa0);
inline const QColor kGold(0xd9, 0xa4, 0x41);
inline const QColor kMarker(0xf3, 0xd2, 0x6b); // a marked line

// A page, ruled unless lines is false.
void sheet(QPainter& p, const QRectF& r, bool lines = true);
// A magnifying glass centred at c.
void lens(QPainter& p, QPointF c, qreal radius);
// A line with its head at to.
void arrowLine(QPainter& p, QPointF from, QPointF to, const QColor& c);
// A tick through the points.
void tick(QPainter& p, QPolygonF pts, const QColor& c);
// A filled round badge, a badge with a plus, a badge with a cross.
void badge(QPainter& p, QPointF c, const QColor& fill);
void plus(QPainter& p, QPointF c);
void cross(QPainter& p, QPointF c);
// Three quarters of a circle with an arrow at its top.
void turning(QPainter& p, const QRectF& r, const QColor& c);
// A bold character centred in r.
void glyph(QPainter& p, const QRectF& r, const QString& text, const QColor& c, int px);

} // namespace gl::ui::paint

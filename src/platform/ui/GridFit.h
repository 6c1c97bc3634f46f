#pragma once
// Number cells are never cut: a grid column is at least as wide as the widest amount or
// quantity it shows. Widths only grow; an operator's wider column stays.
#include <QFont>
#include <QString>
#include <QStringList>

class QPaintDevice;
class QPainter;
class QRectF;
class QTableView;

namespace gl::ui {

// An amount, a quantity or another number as grids and prints show them ("-12,634,776.00",
// "7.1000", "15%"), also a rate after its currency's name ("美元:7.1000").
bool isNumberText(const QString& text);

// Widens every shown column (or only column onlyCol) whose widest number would not fit.
void fitNumberColumns(QTableView* view, int onlyCol = -1);

// The same now and whenever the view's rows change (once per turn of the event loop).
void keepNumbersWhole(QTableView* view);

// A column heading laid out in its cell, the same on screen and paper: at the base size on as
// many lines as the cell's height holds, between words where it can (a Chinese text between
// its two-character words, a Latin one at blanks), else between any two Chinese characters;
// only what still does not fit is set smaller. Paper sets a heading smaller, down to half its
// size, before it breaks inside a word. With cut (the screen) never
// below the floor, and what still does not fit is cut at the end of its last line ("…");
// paper keeps every character and shrinks as far as it must.
struct HeadingFit {
    QFont font;
    QStringList lines;
    bool elided = false;
};
// The floor of a heading's font: four fifths of the base size.
constexpr double kHeadingFloor = 0.8;
HeadingFit fitHeading(const QString& text, const QFont& base, const QPaintDevice* device, double width, double height,
                      bool cut = true);
// Draws a fitted heading in rect, its lines centred as a block; align gives the horizontal
// alignment of each line.
void drawHeading(QPainter& p, const QRectF& rect, const HeadingFit& fit, int align);

} // namespace gl::ui

#pragma once
// Small services of the shell shared by the program and the voucher component: toolbar style
// setting, continuous-paper kind, calculator.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace gl {

class SysObject;

// Settings key of the appearance values ("Toolbar Style", "Style", ...).
QString appearanceKey();
// 1 text buttons ("T", also when missing or unreadable), 2 large buttons.
int ReadToolbarStyle();
// 1 writes "T", anything else "P".
void WriteToolbarStyle(int style);
// The main window's place as the operator left it (QWidget::saveGeometry), empty when none.
QByteArray ReadMainGeometry();
void WriteMainGeometry(const QByteArray& geometry);
// Shows the window's toolbar in the style (0 text buttons, 1 large buttons): a window with
// a QToolBar named "Toolbar1" gets text beside or under its icons.
void ApplyToolbarStyle(QWidget* window, int tbStyle);
// The window shows the style itself: ApplyToolbarStyle calls apply(tbStyle) for it and leaves
// its "Toolbar1" alone.
void OwnToolbarStyle(QWidget* window, std::function<void(int tbStyle)> apply);
// Every window follows the session's style from now on: a window or work-area window is styled
// when it is shown and when it is activated. style() reads the session's style (0 or 1).
void FollowToolbarStyle(std::function<int()> style);
// Restyles every open window (after the operator switched the style).
void ApplyToolbarStyleEverywhere(int tbStyle);

// Continuous-paper kind 0..7 from option sTDBM (7 for any other text); for 5 and 6 the three
// size options are split into the six size globals.
int GetTdPaperType(SysObject& sys);
// The sTDBM texts of the kinds 0..6.
const QStringList& tdPaperKindTexts();
struct TdSizes { QString width, height, width1, height1, width2, height2; };
const TdSizes& tdSizes();

// The calculator pop-up ("计算器"); left/top applied when given and not 0.
void ShowCalculator(QWidget* owner, int left = 0, int top = 0);
// Value of an arithmetic text (+ - * / and brackets); false when it is not one.
bool evaluateArithmetic(const QString& text, double& out);

} // namespace gl

#pragma once
// Return on a push button that has the focus presses it, as Space does, in dialogs whose
// buttons are no default buttons (so that Return in their grids and boxes presses none).
#include <QObject>

class QWidget;

namespace gl::ui {

// Event filter for push buttons: Return or Enter (no other modifier than the keypad's) on an
// enabled, visible button it watches clicks it once; a held key does not repeat the click.
class ReturnPressesButton : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
};

// Moves the focus on from control to the next enabled, visible control of form that Tab
// reaches (the control is disabled for the move).
void EnterToNext(QWidget* control, QWidget* form);
// From now on Return or Enter in control moves the focus on as Tab does.
void EnterMovesOn(QWidget* control);

} // namespace gl::ui

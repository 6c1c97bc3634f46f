#pragma once
// The accounting calendar: the twelve periods of the login year with their dates.
#include "glshared/AccCalendar.h"

namespace gl {

class SysObject;

class frmKJYL : public AccCalendarDialog {
    Q_OBJECT
public:
    explicit frmKJYL(const SysObject* sys, QWidget* parent = nullptr);

protected:
    void done(int r) override;
};

void ShowAccCalendar(QWidget* owner);

} // namespace gl

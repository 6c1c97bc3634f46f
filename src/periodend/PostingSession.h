#pragma once
// The posting run bound to a logged-in session: its options, task check, trial-balance
// window and blocker list.
#include "PostingRun.h"

class QWidget;

namespace gl {
class SysObject;
class LoginObject;
}

namespace gl::periodend {

// The month open for posting: the first month not closed from the start month; 0 when
// every month is closed.
int GetJzMonth(SysObject& sys);

// A run for the session's operator, windows owned by parent.
JzPosting makeJzPosting(SysObject& sys, const LoginObject& login, QWidget* parent = nullptr);

} // namespace gl::periodend

#pragma once
// The task check that every function runs through before its window opens.
#include <QString>

namespace gl {

class SysObject;

// op -1 begin, 0 end, 1 check the right. In group-finance mode an id that begins with "GL"
// becomes "GF..." (in the caller's variable too). A refusal of a begin or check shows the
// login object's text, or "[" + name + "]功能暂时不能执行！"; ending an unregistered task counts
// as done.
bool TaskCheck(QString& functionId, int op);
bool TaskCheck(const QString& functionId, int op);
// The same in the session a window was opened on (its login); null: the current session.
bool TaskCheck(QString& functionId, int op, SysObject* session);
bool TaskCheck(const QString& functionId, int op, SysObject* session);

} // namespace gl

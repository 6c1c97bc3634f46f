#pragma once
// A message box must not wait while a transaction of its thread is open: on SQLite every other
// station is locked out of the databases until it is answered, and on PostgreSQL the
// connection sits in its transaction. Callers roll back first, then tell. A box asked for all
// the same (MsgBox) is its caller's fault: the fault is logged, the open transactions are
// rolled back and left broken (their owners' statements and commits fail, so nothing meant
// for them is written outside them), and then the box shows as asked.
#include "MsgBox.h"

#include <QStringList>
#include <functional>

namespace gl::ui {

// Told of each such box before the box shows, with the connections it found (the tests fail
// the test). Returns the handler it replaces.
using OpenTransactionHandler = std::function<void(const ShownMessage&, const QStringList& connections)>;
OpenTransactionHandler setOpenTransactionHandler(OpenTransactionHandler handler);

} // namespace gl::ui

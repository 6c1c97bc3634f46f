#pragma once
// Toolbar pictures of the book windows' shared commands (set-up, print, preview, output,
// query, find, filter, restore, drills, the balance table, subtotals, cumulative columns,
// shares, code and name switch, digest options, help, exit; the clearing's check, automatic
// run, undo and lock), drawn by the program.
#include <QIcon>
#include <QString>

namespace gl::books {

// The picture of a command ("rPrint" ...); a null icon for a command without one.
QIcon bookCommandIcon(const QString& command);

} // namespace gl::books

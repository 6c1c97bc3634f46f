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
// The program's picture of a number, as the book windows load their toolbars: 263 set-up,
// 141 print, 140 preview, 235 output, 122 query, 146 find, 101 digest, 126 detail, 248
// restore, 250 lock, 251 cumulative, 252 name switch, 236 detail ledger, 237 voucher, 176
// general ledger, 125 help, 118 exit, 102 list columns, 120 filter, 249 general ledger (the balance book), 175
// restore, 200 auxiliary drill, 196 and 149 switch, 264 superior accounts, 213 daily slip, 214
// yesterday's columns, 205 automatic clearing, 109 the clearing check, 150 shares; a null icon for another
// number.
QIcon bookPicture(int number);

} // namespace gl::books

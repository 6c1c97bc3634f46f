#pragma once
// Output of the rows on screen of a core book window (detail, chronological and general
// ledger, journal, daily report, balance table) to a file through its print control, with
// column captions made from the window's two-row header.
#include <QString>
#include <QStringList>
#include <QVector>

namespace gl::print {
class RTPrn;
class PrintGridSource;
class PrintHeaderSource;
} // namespace gl::print

namespace gl::books {

// Caption of every grid column by the window's name ("mxz", "frmrjz", "frmrbb", "yemain",
// "mxz_x", "zzmain"); an empty list for any other window.
QStringList GridPageCaptions(const QString& formName, const QString& pageStyle, const print::PrintGridSource& grid,
                             const print::PrintHeaderSource* header);
// Writes the columns with a width; returns the closing code (also shown), or 0 without output
// for a window it does not know.
long PrintGridPage(print::RTPrn& ctl, const QString& formName, const QString& pageStyle, const print::PrintGridSource& grid,
                   const QVector<int>& kinds, const print::PrintHeaderSource* header);

} // namespace gl::books

#pragma once
// Print, preview, PDF and export of dunning letters and statements through the print control:
// one letter per unit (sender, addressee, letter text, banks), the letter list of other
// objects, and the personal letters (one person or every person of a department).
#include "books/dunning/DunEngine.h"

#include <QString>
#include <QStringList>

namespace gl::print {
class RTPrn;
class PrintTableData;
} // namespace gl::print

namespace gl::books::dunning {

enum DunPrintAction { dunPrint = 1, dunPreview = 2, dunPdf = 3, dunExport = 4 };
// Returned when a unit letter has no settings row: the caller shows kind word + "未设置！".
constexpr long kDunNoSettings = -2;

// The body grid of a letter: two caption rows and the letter's rows. unitCols: the unit code
// and name printed (the list of other objects), else left out (the unit is in the head).
void DunLetterGrid(const DunLetter& letter, int cusOrSup, bool foreign, bool unitCols, print::PrintTableData& out);
void GrDunLetterGrid(const GrDunLetter& letter, bool foreign, print::PrintTableData& out);

// Left and right print margins a letter window keeps over those of the letter's format.
struct DunMargins {
    long left = 0, right = 0;
};

// Letters of the units, one per unit with lines (in code order; a unit the operator may not
// read has none). letters receives their number. With none the control is not called.
long PrintUnitLetters(SysObject& sys, print::RTPrn& ctl, const DunCond& cond, const std::vector<DunInterval>& intervals,
                      const QStringList& units, bool foreign, int action, const QString& path = {}, int* letters = nullptr,
                      const DunMargins* keep = nullptr);

// The letter list of other objects: heading texts as the window shows them.
struct DunGridHead {
    QString accountName;  // 科目
    QString objectLabel;  // e.g. "客户分类："
    QString objectText;   // object combo text
    QString cutoff;       // "yyyy-MM-dd"
};
long PrintDunGrid(SysObject& sys, print::RTPrn& ctl, const DunLetter& letter, int cusOrSup, const DunGridHead& head,
                  bool foreign, int action, const QString& path = {}, const DunMargins* keep = nullptr);

// Personal letters: the person of cond, or (all) every person of the department with lines
// on the account; head texts from the window (account item text, department name, cut-off
// text as shown).
struct GrDunHead {
    QString accountText;  // "code name"
    QString deptName;
    QString cutoffText;   // "yyyy.MM.dd" or ""
};
long PrintGrDunLetters(SysObject& sys, print::RTPrn& ctl, const GrDunCond& cond, const GrDunHead& head, bool all,
                       bool foreign, int action, const QString& path = {}, int* letters = nullptr);

} // namespace gl::books::dunning

#pragma once
// Stored page layouts of voucher printing: one per style for plain paper (print-template
// rows GLPzJe and GLPzSlWb) and one per style for pre-printed forms (book-format rows 16 and
// 17), kept in the company database or, when print settings are kept per client, in the
// client copies. A layout gives paper, orientation, margins, voucher spacing, the size of a
// user-defined paper and the title template.
#include "PzPrint.h"

namespace gl::print {
class RTPrn;
}

namespace gl::pz {

// 0 pre-printed amount style, 1 pre-printed quantity/foreign style, 2 plain amount style,
// 3 plain quantity/foreign style.
int pzLayoutKind(bool fitPrint, PzPrintStyle style);

struct PzLayout {
    int kind = 2;
    bool found = false;
    int paper = 9;              // paper number; 256 = user-defined size
    bool landscape = false;
    long margins[4] = {100, 100, 100, 100}; // left, top, right, bottom, 0.1 mm
    long spacing = 0;           // voucher spacing
    long width = 0, height = 0; // user-defined paper, 0.1 mm
    bool widthSet = false, heightSet = false;
    QString title;              // template name without ".rep"
};

// The stored layout of a kind; found is false when the set has no row for it.
PzLayout readPzLayout(int kind);
// Adds the plain layouts of both styles when the set has none (A4 portrait, 10 mm margins);
// with print settings kept on the workstation, the client copies get the voucher layouts they lack.
void ensurePlainPzLayouts();
// The layout to use for a kind: a missing pre-printed layout says so (unless quiet) and gives
// the plain one of the same style; noFit is then set.
PzLayout pzLayoutFor(int kind, bool quiet, bool* noFit = nullptr);
// Paper, orientation and margins of the layout on the control.
void applyPzLayout(const PzLayout& l, print::RTPrn& ctl);
// Paper, orientation and margins of the layout on a job.
void applyPzLayout(const PzLayout& l, print::PrintJob& job);
// The title template file of a layout: plain layouts are looked up per line count first
// ("GLPzJe5.rep"), then by their name; templates stay inside the folder.
QString pzTitleFile(const PzLayout& l, int linesPerSheet, const QString& repFolder);
// The template folder of the program.
QString pzRepFolder();

// Pre-printed paper kind of the set: option sTDBM among the paper-kind names, 0..6; 7 for
// any other text, 5 when the option cannot be read.
int GetGLPageType();

// Stores what the control's page set-up now holds into the layout's row: paper and
// orientation when valid (paperResult is the set-up's result, -1 when cancelled), margins
// and a user-defined paper size after the operator agrees. Nothing happens without a row.
// A user-defined size is compared for pre-printed layouts unless the paper kind is 5, and
// for plain layouts only when it is 5; a plain one more than 10 mm off the stored size is
// said to be out of range first. A row changed elsewhere since stored was read is left as it
// is, and said so. Returns the layout as stored.
PzLayout savePzLayout(const PzLayout& stored, print::RTPrn& ctl, long paperResult, long width, long height,
                      int paperKind = 0);
// The control's paper and orientation as a set-up result (orientation << 16 | paper).
long pzControlSetup(const print::RTPrn& ctl);

} // namespace gl::pz

#pragma once
// Paper numbers of the Windows device mode, as the print settings store them.
#include <QPageSize>
#include <QSizeF>

namespace gl::print {

constexpr int kPaperCustom = 256;

// Portrait size in 0.1 mm of a known paper number; an invalid size when unknown.
// 0 (nothing chosen) is A4.
QSizeF paperSizeTenthMm(int paper);
// The page size of a paper number; for 256 the custom length and width in 0.1 mm.
// Invalid QPageSize when the number is unknown or the custom size is not positive.
QPageSize pageSizeFor(int paper, int customLength = 0, int customWidth = 0);
// The paper number of a page size (portrait or landscape alike); 256 when no number fits.
int paperNumberFor(const QPageSize& size);

} // namespace gl::print

#pragma once
// What the department and project window tests check of their prints: a batch print run to
// PDF that shows no message, and a PDF whose text holds each wanted text with no cell cut to
// "…".
#include "PdfText.h"

#include "books/frame/BookPrintOut.h"
#include "platform/ui/MsgBox.h"

#include <gtest/gtest.h>
#include <initializer_list>

namespace gl::test {

// The PDF's text; each of wanted in it and "…" nowhere.
inline QString expectPdfShows(const QString& pdf, std::initializer_list<QString> wanted)
{
    const QString text = pdfText(pdf);
    for (const QString& s : wanted) EXPECT_TRUE(text.contains(s)) << s.toStdString() << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("…"))) << text.toStdString();
    return text;
}

// A batch print dialog's run to pdf: the ledgers it sent; any message it showed fails the test.
template <class Dialog>
int runBatchToPdf(Dialog& d, const QString& pdf)
{
    ui::clearShownMessages();
    const int sent = d.run(books::BookPdf, pdf);
    for (const auto& m : ui::shownMessages()) ADD_FAILURE() << m.text.toStdString();
    return sent;
}

} // namespace gl::test

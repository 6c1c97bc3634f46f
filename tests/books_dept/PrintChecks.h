#pragma once
// What the department and project window tests check of their prints: a batch print run to
// PDF that shows no message, and a PDF whose text holds each wanted text with no cell cut to
// "…".
#include "PdfText.h"

#include "books/frame/BookPrintDispatch.h"
#include "books/frame/BookPrintOut.h"
#include "books/frame/BookWindow.h"
#include "platform/ui/MsgBox.h"

#include <gtest/gtest.h>
#include <initializer_list>

namespace gl::test {

// A window's page set-up key in each page style it offers (chosen in its style box) is the
// format key the dispatcher and the batch prints give its book key.
inline void expectFormatKeys(books::BookWindow& w, const char* bookKey)
{
    for (const QString& style : {QStringLiteral("金额式"), QStringLiteral("数量金额式"), QStringLiteral("外币金额式"), QStringLiteral("数量外币式")}) {
        const int i = w.styleCombo()->findText(style);
        if (i < 0) continue;
        w.styleCombo()->setCurrentIndex(i);
        EXPECT_EQ(w.formatKey(), books::ZzFormatKey(QLatin1String(bookKey), style)) << bookKey << " " << style.toStdString();
    }
}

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

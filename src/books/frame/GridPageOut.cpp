/*
 * Builds a caption for each grid column of a book window and sends the captions, column kinds and
 * widths to the window's print control. PrintGridPage gets the texts from GridPageCaptions, then
 * calls the control in a fixed order: an opening call with -1, one call for each column that has a
 * width, and a closing call with -2. A null header leaves blanks where header texts would stand.
 */
#include "books/frame/GridPageOut.h"

#include "glshared/PrintError.h"
#include "platform/print/PrintData.h"
#include "platform/print/RTPrn.h"

namespace gl::books {

namespace {

QString topText(const print::PrintHeaderSource& h, int col)
{
    // The first header item whose inclusive column range covers the column wins; a column under
    // none gets an empty text.
    for (int i = 0; i < h.ItemCount(); ++i)
        if (col >= h.ItemFirstCol(i) && col <= h.ItemLastCol(i)) return h.ColTextEx(i);
    return QString();
}

} // namespace

QStringList GridPageCaptions(const QString& form, const QString& pageStyle, const print::PrintGridSource& grid,
                             const print::PrintHeaderSource* header)
{
    const bool je = pageStyle.trimmed() == QStringLiteral("金额式");
    auto from = [header](int n) {
        QStringList c;
        for (int i = 0; i < n; ++i) c << (header ? header->ColText(i) : QString());
        return c;
    };
    auto prefix = [](QStringList& c, int a, int b, const QString& p) {
        for (int i = a; i <= b && i < c.size(); ++i) c[i] = p + c[i];
    };
    QStringList c;
    if (form == QLatin1String("mxz")) {
        c = from(22);
        if (!je) {
            prefix(c, 10, 12, QStringLiteral("借方"));
            prefix(c, 13, 15, QStringLiteral("贷方"));
            prefix(c, 17, 21, QStringLiteral("余额"));
        }
    } else if (form == QLatin1String("frmrjz")) {
        c = from(21);
        if (!je) {
            prefix(c, 9, 11, QStringLiteral("借方"));
            prefix(c, 12, 14, QStringLiteral("贷方"));
            prefix(c, 16, 20, QStringLiteral("余额"));
        }
    } else if (form == QLatin1String("frmrbb")) {
        c = from(12);
        c[8] = QStringLiteral("余额方向");
    } else if (form == QLatin1String("yemain")) {
        c = QStringList(29);
        c[0] = QStringLiteral("会计年度");
        c[1] = QStringLiteral("会计期间");
        c[2] = header ? header->ColText(1) : QString();
        c[3] = header ? header->ColText(2) : QString();
        c[4] = QStringLiteral("外币名称");
        c[5] = QStringLiteral("期初方向");
        c[23] = QStringLiteral("期末方向");
        // From column 6 on, the text comes from the header column two positions back, behind a
        // prefix for period and side. Outside the 金额式 style, column 14 fails the test for 13,
        // passes the one for 16 and becomes 本期贷方 plus the text of header column 12.
        for (int i = 6; i < 29; ++i) {
            if (i == 23) continue;
            QString p;
            if (i <= 10) p = QStringLiteral("期初");
            else if (i >= 24) p = QStringLiteral("期末");
            else if (je) p = i <= 16 ? QStringLiteral("本期发生") : QStringLiteral("累计发生");
            else if (i <= 13) p = QStringLiteral("本期借方");
            else if (i <= 16) p = QStringLiteral("本期贷方");
            else if (i <= 19) p = QStringLiteral("累计借方");
            else p = QStringLiteral("累计贷方");
            c[i] = p + (header ? header->ColText(i - 2) : QString());
        }
    } else if (form == QLatin1String("mxz_x")) {
        c = from(14);
    } else if (form == QLatin1String("zzmain")) {
        for (int i = 0; i < grid.Cols(); ++i) {
            if (je || !header) {
                c << QString();
                continue;
            }
            const QString row1 = header->ColText(i);
            // These three words repeat under several top captions, so the top text is put in
            // front: 金额 under 借方 becomes 借方金额.
            const bool joined = row1 == QStringLiteral("数量") || row1 == QStringLiteral("金额") || row1 == QStringLiteral("外币");
            c << (joined ? topText(*header, i) + row1 : row1);
        }
    }
    return c;
}

long PrintGridPage(print::RTPrn& ctl, const QString& form, const QString& pageStyle, const print::PrintGridSource& grid,
                   const QVector<int>& kinds, const print::PrintHeaderSource* header)
{
    const QStringList captions = GridPageCaptions(form, pageStyle, grid, header);
    if (captions.isEmpty() && form != QLatin1String("zzmain")) return 0;
    ctl.objrtpBodyGrid = &grid;
    ctl.objrtpHeader = form == QLatin1String("zzmain") ? nullptr : header;
    int n = 0;
    // The opening call needs the number of visible columns, so they are counted before any is
    // sent.
    for (int i = 0; i < grid.Cols(); ++i)
        if (grid.ColWidth(i) != 0) ++n;
    ctl.rtpPrintToFile(-1, QString(), 10, n);
    int k = 0;
    for (int i = 0; i < grid.Cols(); ++i) {
        const int w = grid.ColWidth(i);
        if (w == 0) continue;
        // Output columns are numbered without gaps while captions and kinds keep the grid index:
        // with widths 1200, 0, 900 the third grid column goes out as number 1 with caption 2, and
        // the first gets width 13 by integer division.
        ctl.rtpPrintToFile(k++, captions.value(i), kinds.value(i, 10), w / 90);
    }
    const long rc = ctl.rtpPrintToFile(-2, QString(), 0, 0);
    ShowPrintError(rc, 3);
    return rc;
}

} // namespace gl::books

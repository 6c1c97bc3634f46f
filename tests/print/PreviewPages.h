#pragma once
// The pages of an open print preview as its screen shows them, and a printed PDF page beside
// them: both as grey pictures of the paper at one resolution, the printed page's words with
// their boxes, and how much of the ink of one picture the other lacks.
#include "PrintTestUtil.h"
#include "platform/print/RTPrn.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPushButton>
#include <QTest>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QStyleOptionGraphicsItem>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <cmath>

namespace gl::test {

// Runs step on the print preview the control opens next, shown on the screen; then the
// preview closes (unless step ended it) with result.
inline void onNextPreview(std::function<void(QPrintPreviewDialog*)> step, int result = QDialog::Accepted)
{
    print::RTPrn::setDialogScript([step = std::move(step), result](QDialog* d) {
        auto* dlg = qobject_cast<QPrintPreviewDialog*>(d);
        if (!dlg) return int(QDialog::Rejected);
        d->show();
        QTest::qWait(50);
        step(dlg);
        d->close();
        return result;
    });
}

// The paper items of the preview's scene, in the order the pages follow each other.
inline QList<QGraphicsItem*> previewPageItems(QPrintPreviewDialog* d)
{
    auto* view = d->findChild<QGraphicsView*>();
    if (!view || !view->scene()) return {};
    QList<QGraphicsItem*> items = view->scene()->items();
    std::sort(items.begin(), items.end(), [](QGraphicsItem* a, QGraphicsItem* b) {
        const QRectF ra = a->sceneBoundingRect(), rb = b->sceneBoundingRect();
        return ra.top() != rb.top() ? ra.top() < rb.top() : ra.left() < rb.left();
    });
    return items;
}

// Page index (0-based) of the open preview drawn as the preview draws it on the screen, the
// paper alone at dpi dots per inch; a null image when there is no such page.
inline QImage previewPageImage(QPrintPreviewDialog* d, int index, int dpi)
{
    const QList<QGraphicsItem*> items = previewPageItems(d);
    if (index < 0 || index >= items.size()) return {};
    QGraphicsItem* page = items[index];
    // The item's box holds a shadow border around the paper, which starts at its origin.
    const QRectF box = page->boundingRect();
    const QSizeF paper(box.width() + 2 * box.left(), box.height() + 2 * box.top());
    const double s = double(dpi) / d->printer()->resolution();
    QImage img(int(std::lround(paper.width() * s)), int(std::lround(paper.height() * s)), QImage::Format_Grayscale8);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(s, s);
    QStyleOptionGraphicsItem opt;
    opt.exposedRect = box;
    page->paint(&p, &opt, nullptr);
    p.end();
    return img;
}

// Page (1-based) of a PDF file as a grey picture at dpi dots per inch.
inline QImage pdfPageImage(const QString& pdf, int page, int dpi)
{
    const QString base = pdf + QStringLiteral(".page");
    runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"), QStringLiteral("-singlefile"),
                                         QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page),
                                         QStringLiteral("-png"), pdf, base});
    QImage img(base + QStringLiteral(".png"));
    return img.isNull() ? img : img.convertToFormat(QImage::Format_Grayscale8);
}

struct PdfWord {
    QString text;
    QRectF box; // points, from the page's top left corner
};
struct PdfPageWords {
    QSizeF size; // points
    QVector<PdfWord> words;
};

// The words of page (1-based) of a PDF file with their boxes, as pdftotext finds them.
inline PdfPageWords pdfWords(const QString& pdf, int page)
{
    const QString html = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page),
                                                              QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")});
    PdfPageWords out;
    static const QRegularExpression pageRe(QStringLiteral("<page width=\"([\\d.]+)\" height=\"([\\d.]+)\""));
    static const QRegularExpression wordRe(
        QStringLiteral("<word xMin=\"([\\d.-]+)\" yMin=\"([\\d.-]+)\" xMax=\"([\\d.-]+)\" yMax=\"([\\d.-]+)\">([^<]*)</word>"));
    if (const auto m = pageRe.match(html); m.hasMatch()) out.size = QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
    for (auto it = wordRe.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        QString text = m.captured(5);
        text.replace(QStringLiteral("&lt;"), QStringLiteral("<")).replace(QStringLiteral("&gt;"), QStringLiteral(">"));
        text.replace(QStringLiteral("&quot;"), QStringLiteral("\"")).replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        out.words.append({text, QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                       QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
    }
    return out;
}

// The share of the ink (dark pixels) of a inside r that has no ink of b within a pixel of it;
// 0 when a has no ink there.
inline double inkMissing(const QImage& a, const QImage& b, QRect r)
{
    r = r.intersected(a.rect());
    const auto dark = [](const QImage& img, int x, int y) {
        return x >= 0 && y >= 0 && x < img.width() && y < img.height() && img.constScanLine(y)[x] < 128;
    };
    int ink = 0, missing = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            if (!dark(a, x, y)) continue;
            ++ink;
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx) near = dark(b, x + dx, y + dy);
            if (!near) ++missing;
        }
    return ink == 0 ? 0.0 : double(missing) / ink;
}

// The box of the ink (dark pixels) of img inside r; empty when there is none.
inline QRect inkBox(const QImage& img, QRect r)
{
    r = r.intersected(img.rect());
    QRect box;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const uchar* line = img.constScanLine(y);
        for (int x = r.left(); x <= r.right(); ++x)
            if (line[x] < 128) box |= QRect(x, y, 1, 1);
    }
    return box;
}

// The action of the preview's tool bar whose text (without its shortcut mark) is one of texts.
inline QAction* previewAction(QPrintPreviewDialog* d, const QStringList& texts)
{
    for (QAction* a : d->findChildren<QAction*>())
        if (texts.contains(QString(a->text()).remove(QLatin1Char('&')))) return a;
    return nullptr;
}

// Answers the next print dialog that opens modally (the preview's print button): notes the
// PDF file it proposes, names path as its output file and presses its print button.
inline void answerNextPrintDialog(const QString& path, QString* proposed = nullptr)
{
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, path, proposed, ticks = 0]() mutable {
        auto* d = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        if (!d && ++ticks > 500) timer->deleteLater(); // none came within ten seconds
        if (!d) return;
        timer->stop();
        timer->deleteLater();
        auto* file = d->findChild<QLineEdit*>(QStringLiteral("filename"));
        if (!file) {
            d->reject();
            return;
        }
        if (proposed) *proposed = file->text();
        file->setText(path);
        for (QPushButton* b : d->findChildren<QPushButton*>())
            if (QString(b->text()).remove(QLatin1Char('&')) == QStringLiteral("Print") || b->text().startsWith(QStringLiteral("打印"))) {
                QTest::mouseClick(b, Qt::LeftButton);
                return;
            }
        d->reject();
    });
    timer->start(20);
}

} // namespace gl::test

/*
 * Shows and prints a slip for the account at the current row of the report grid. The constructor
 * builds the labels, the small grid and a hidden print control, then calls fill(), which copies
 * the already formatted cell texts of the report; nothing is computed again. PrintRbd() prints
 * from those same labels and that grid, so paper and dialog agree.
 */
#include "books/daily/frmRbD.h"

#include "books/frame/BookGrid.h"
#include "books/frame/BookPrintOut.h"
#include "books/daily/frmrbb.h"
#include "glshared/PrintError.h"
#include "platform/print/RTPrn.h"
#include "platform/session/SysObject.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace gl::books::daily {

namespace {

// The five columns must keep the order of the cells built in fill(). Without a foreign currency
// the 外币 column stays in place with width 0, so the cell positions do not shift.
BookLayout slipLayout(bool foreign)
{
    const int left = 0x0001 | 0x0080, right = 0x0002 | 0x0080, centre = 0x0004 | 0x0080;
    BookLayout l;
    auto col = [&l](const char* name, const QString& caption, int width, int align) {
        l.add(QLatin1String(name), QString(), caption, width, align, 10);
    };
    col("item", QString(), 1200, left);
    col("dir", QStringLiteral("借或贷"), 750, centre);
    col("je", QStringLiteral("金额"), 2200, right);
    col("wb", QStringLiteral("外币"), foreign ? 1800 : 0, right);
    col("count", QStringLiteral("笔数"), 1100, right);
    l.fixedCols = 1;
    return l;
}

} // namespace

// parent must not be null: fill() reads its grid at the end of construction, so the report has to
// be loaded and its row chosen beforehand.
frmRbD::frmRbD(frmrbb* parent) : QDialog(parent), report_(parent)
{
    setObjectName(QStringLiteral("frmRbD"));
    setWindowTitle(QStringLiteral("日报单"));
    auto* root = new QVBoxLayout(this);
    lblHeader = new QLabel(QStringLiteral("日报单"), this);
    lblHeader->setObjectName(QStringLiteral("lblHeader"));
    lblHeader->setAlignment(Qt::AlignCenter);
    QFont f = lblHeader->font();
    f.setPointSize(f.pointSize() + 6);
    f.setBold(true);
    lblHeader->setFont(f);
    lblkm = new QLabel(QStringLiteral("科目"), this);
    lblkm->setObjectName(QStringLiteral("lblkm"));
    lblDate = new QLabel(QStringLiteral("日期"), this);
    lblDate->setObjectName(QStringLiteral("lblDate"));
    grid2 = new BookGrid(this);
    grid2->setObjectName(QStringLiteral("grid2"));
    root->addWidget(lblHeader);
    auto* info = new QHBoxLayout;
    info->addWidget(lblkm, 1);
    info->addWidget(lblDate);
    root->addLayout(info);
    root->addWidget(grid2, 1);
    auto* buttons = new QHBoxLayout;
    auto mk = [this, buttons](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        buttons->addWidget(b);
        return b;
    };
    buttons->addStretch();
    cmdSet = mk("cmdSet", QStringLiteral("设置"));
    cmdPrn = mk("cmdPrn", QStringLiteral("打印"));
    cmdPreview = mk("cmdPreview", QStringLiteral("预览"));
    cmdexit = mk("cmdexit", QStringLiteral("取消"));
    cmdPrn->setDefault(true);
    root->addLayout(buttons);
    resize(720, 360);

    // Owned by the dialog and looked up by this object name in PrintRbd(); if the two names
    // differ, printing returns 0 without doing anything.
    auto* prn = new print::RTPrn(this);
    prn->setObjectName(QStringLiteral("RTPrn1"));
    prn->hide();
    // The key is the same as job.formatKey in PrintRbd(); keep the two in step.
    connect(cmdSet, &QPushButton::clicked, this, [prn] { BookPrintSetup(*prn, QStringLiteral("GLRbd")); });
    connect(cmdPrn, &QPushButton::clicked, this, [this] { ShowPrintError(PrintRbd(1), 1); });
    connect(cmdPreview, &QPushButton::clicked, this, [this] { ShowPrintError(PrintRbd(0), 2); });
    connect(cmdexit, &QPushButton::clicked, this, &QDialog::reject);
    // Comes last because it writes to the labels and the grid created above.
    fill();
}

void frmRbD::fill()
{
    const QVector<BookRow>& rows = report_->grid()->bookRows();
    int r = report_->grid()->currentRowIndex();
    // With no rows or no current row the slip keeps its plain captions and an empty grid.
    if (rows.isEmpty() || r < 0 || r >= rows.size()) {
        grid2->setBookLayout(slipLayout(false));
        return;
    }
    // A currency line belongs to the account line above it.
    if (rows[r].cell(rbCode).trimmed().isEmpty() && r > 0) --r;
    const BookRow& a = rows[r];
    // The kind is tested as well as the text because a currency total also fills the currency
    // cell. With the cursor on 合计, the next row may be such a total, and cur must stay null.
    const BookRow* cur = r + 1 < rows.size() && !rows[r + 1].cell(rbCurrency).trimmed().isEmpty()
                                 && rows[r + 1].kind == BookRowKind::Currency
                             ? &rows[r + 1]
                             : nullptr;
    foreign_ = cur != nullptr;
    QString km = QStringLiteral("科目：") + a.cell(rbName).trimmed() + QStringLiteral("(") + a.cell(rbCode).trimmed() + QStringLiteral(")");
    if (cur) km += QStringLiteral("  币种：") + cur->cell(rbCurrency).trimmed();
    lblkm->setText(km);
    lblDate->setText(report_->dateText());
    // One column index serves both rows, since a currency line uses the same columns as its
    // account line. A countCol of -1 leaves the count blank, as for the two balances.
    auto line = [&](const QString& item, const QString& dir, int col, int countCol) {
        BookRow b;
        b.cells = QStringList{item, dir, a.cell(col).trimmed(), cur ? cur->cell(col).trimmed() : QString(),
                              countCol >= 0 ? a.cell(countCol).trimmed() : QString()};
        return b;
    };
    grid2->setBookLayout(slipLayout(foreign_));
    // Only the balances take a direction from the report; the middle two lines name their side in
    // the caption.
    grid2->setRows({line(QStringLiteral("昨日余额"), a.cell(rbDirB).trimmed(), rbMb, -1),
                    line(QStringLiteral("今日共借"), QString(), rbMd, rbDTran),
                    line(QStringLiteral("今日共贷"), QString(), rbMc, rbCTran),
                    line(QStringLiteral("今日余额"), a.cell(rbDirE).trimmed(), rbMe, -1)});
}

// Action 0 previews and 1 prints; any other value makes a PDF, with pdfPath passed along.
long frmRbD::PrintRbd(int action, const QString& pdfPath)
{
    auto* prn = findChild<print::RTPrn*>(QStringLiteral("RTPrn1"));
    if (!prn) return 0;
    BookPrintJob job;
    job.tableKey = QStringLiteral("Rbdprn");
    job.formatKey = QStringLiteral("GLRbd");
    // Only the printed heading depends on the report kind; the dialog's own title is the same for
    // both.
    job.head.insert(QStringLiteral("Header"), report_->kind() == rbbFunds ? QStringLiteral("资金日报单") : QStringLiteral("日 报 单"));
    job.head.insert(QStringLiteral("Km"), lblkm->text());
    job.head.insert(QStringLiteral("Month"), lblDate->text());
    job.grid = grid2;
    job.header = grid2;
    job.docName = QStringLiteral("日报单");
    setMarkedTail(job, report_->session());
    const int a = action == 0 ? BookPreview : action == 1 ? BookPrinter : BookPdf;
    return RunBookPrint(*prn, job, a, pdfPath);
}

} // namespace gl::books::daily

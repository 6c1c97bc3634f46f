/*
 * Shows a computed trial balance as pairs of caption and balance labels on two sides, and keeps
 * the same texts in a hidden grid from which the page is printed. QcBalance() is the way through:
 * it computes the result, builds the window, fills it, runs it and returns the balanced flag that
 * fill() stored. The answer therefore depends on the figures and not on the button that closed the
 * window.
 */
#include "common/ledger/frmSSPHb.h"

#include "platform/session/SysObject.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTableWidget>
#include <QTextDocument>
#include <QVBoxLayout>

namespace gl::opening {

frmSSPHb::frmSSPHb(int period, QWidget* parent) : QDialog(parent), iPeriod(period)
{
    setObjectName(QStringLiteral("frmSSPHb"));
    // For other periods the title stays empty until QcBalance() sets it from the month; print()
    // uses the title as the heading of the page.
    setWindowTitle(period == 0 ? QStringLiteral("期初试算平衡表") : QString());
    auto* v = new QVBoxLayout(this);
    body_ = new QGridLayout;
    body_->setHorizontalSpacing(16);
    v->addLayout(body_);
    lblHJ1 = new QLabel(this);
    lblHJ1->setObjectName(QStringLiteral("lblHJ1"));
    lblHJ2 = new QLabel(this);
    lblHJ2->setObjectName(QStringLiteral("lblHJ2"));
    auto* totals = new QGridLayout;
    auto* l7 = new QLabel(QStringLiteral("合计 ="), this);
    l7->setObjectName(QStringLiteral("Label7"));
    auto* l6 = new QLabel(QStringLiteral("合计 ="), this);
    l6->setObjectName(QStringLiteral("Label6_1"));
    totals->addWidget(l7, 0, 0);
    totals->addWidget(lblHJ1, 0, 1);
    totals->addWidget(l6, 0, 2);
    totals->addWidget(lblHJ2, 0, 3);
    v->addLayout(totals);
    lblResult = new QLabel(QStringLiteral("试算结果平衡"), this);
    lblResult->setObjectName(QStringLiteral("lblResult"));
    lblResult->setAlignment(Qt::AlignCenter);
    v->addWidget(lblResult);
    Grid = new QTableWidget(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setColumnCount(4);
    Grid->hide();
    auto* buttons = new QHBoxLayout;
    cmdPrint = new QPushButton(QStringLiteral("打印"), this);
    cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    Command1 = new QPushButton(QStringLiteral("确认"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(cmdPrint);
    buttons->addWidget(Command1);
    v->addLayout(buttons);
    // The box opens on 确认: Return confirms, Tab reaches 打印.
    setTabOrder(Command1, cmdPrint);
    Command1->setFocus();
    connect(Command1, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdPrint, &QPushButton::clicked, this, &frmSSPHb::print);
    // six pairs at least, hidden until filled
    for (int i = 0; i < 6; ++i) {
        classLabel(lblKMLX, QStringLiteral("lblKMLX"), i)->hide();
        classLabel(lblye, QStringLiteral("lblye"), i)->hide();
    }
}

// Lengthens the list up to index i, so that a label's position and the number in its object name
// agree: with six labels, asking for index 7 creates _6 and _7 and returns the latter.
QLabel* frmSSPHb::classLabel(QList<QLabel*>& list, const QString& base, int i)
{
    while (list.size() <= i) {
        auto* l = new QLabel(this);
        l->setObjectName(base + QLatin1Char('_') + QString::number(list.size()));
        list << l;
    }
    return list[i];
}

void frmSSPHb::fill(const TrialBalanceResult& r)
{
    // left pairs in columns 0-1, right pairs in 2-3; more than six classes add rows
    auto place = [&](int side, int i, const QString& caption, const QString& dir, Money amt) {
        // Left classes take the even pairs and right classes the odd ones: the third left class is
        // pair 4, the third right one pair 5. A fourth left class asks for pair 6, which
        // classLabel() then creates.
        const int k = side == 0 ? 2 * i : 2 * i + 1; // pair index over both sides
        QLabel* c = classLabel(lblKMLX, QStringLiteral("lblKMLX"), k);
        QLabel* a = classLabel(lblye, QStringLiteral("lblye"), k);
        c->setText(caption + QStringLiteral(" = "));
        a->setText(balanceText(dir, amt));
        body_->addWidget(c, i, side * 2);
        body_->addWidget(a, i, side * 2 + 1);
        c->show();
        a->show();
        // Grid row 0 is kept for the title, so class i stands in row i + 1 and needs i + 2 rows.
        // The maximum keeps the rows of the longer side when the other side is placed.
        Grid->setRowCount(std::max(Grid->rowCount(), i + 2));
        Grid->setItem(i + 1, side * 2, new QTableWidgetItem(c->text()));
        Grid->setItem(i + 1, side * 2 + 1, new QTableWidgetItem(a->text()));
    };
    // Hiding the labels first lets fill() run again with fewer classes without old pairs staying
    // on view.
    for (QLabel* l : lblKMLX)
        l->hide();
    for (QLabel* l : lblye)
        l->hide();
    // Cutting the grid to the title row drops the class, total and result rows of an earlier fill.
    Grid->setRowCount(1);
    for (int j = 0; j < r.ClassCaptionL.size(); ++j)
        place(0, j, r.ClassCaptionL[j], r.ClassDirL[j], r.ClassAmtL[j]);
    for (int i = 0; i < r.ClassCaptionR.size(); ++i)
        place(1, i, r.ClassCaptionR[i], r.ClassDirR[i], r.ClassAmtR[i]);
    const int n = int(std::max(r.ClassCaptionL.size(), r.ClassCaptionR.size()));
    // A zero total shows its direction text without a figure.
    lblHJ1->setText(r.LeftCaption + QLatin1Char(' ') + (r.LeftTotal.isZero() ? QString() : r.LeftTotal.toString(2, true)));
    lblHJ2->setText(r.RightCaption + QLatin1Char(' ') + (r.RightTotal.isZero() ? QString() : r.RightTotal.toString(2, true)));
    QString result = r.ResultText;
    // The sign is dropped: debits of 1,000.00 against credits of 900.50 give 99.50, and so does
    // the reverse.
    if (!r.Balanced)
        result += QStringLiteral("，差额：") + r.Difference.abs().toString(2, true);
    lblResult->setText(result);
    balanced_ = r.Balanced;
    lblResult->setStyleSheet(balanced_ ? QStringLiteral("color: rgb(0,0,255);") : QStringLiteral("color: rgb(255,0,0);"));
    // Title, n class rows, totals and result: with four classes on the left and three on the
    // right, n is 4, the totals stand in row 5 and the result in row 6. The rows must exist before
    // the items are set, as the table takes no item outside them.
    Grid->setRowCount(n + 3);
    Grid->setItem(0, 1, new QTableWidgetItem(QStringLiteral("试算平衡表")));
    Grid->setItem(n + 1, 0, new QTableWidgetItem(QStringLiteral("合计=")));
    Grid->setItem(n + 1, 1, new QTableWidgetItem(lblHJ1->text()));
    Grid->setItem(n + 1, 2, new QTableWidgetItem(QStringLiteral("合计=")));
    Grid->setItem(n + 1, 3, new QTableWidgetItem(lblHJ2->text()));
    Grid->setItem(n + 2, 1, new QTableWidgetItem(result));
}

void frmSSPHb::print()
{
    QPrinter printer;
    QPrintDialog dlg(&printer, this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    QString html = QStringLiteral("<h3 align=center>") + windowTitle().toHtmlEscaped() + QStringLiteral("</h3><table width=100%>");
    // Row 0 is passed over because the window title already heads the page.
    for (int r = 1; r < Grid->rowCount(); ++r) {
        html += QStringLiteral("<tr>");
        for (int c = 0; c < 4; ++c) {
            QTableWidgetItem* it = Grid->item(r, c);
            // Cells without an item, as beside the shorter side, become empty cells and keep the
            // four columns in line. Escaping keeps a "<" or "&" in a class caption from being read
            // as markup.
            html += QStringLiteral("<td>") + (it ? it->text().toHtmlEscaped() : QString()) + QStringLiteral("</td>");
        }
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table>");
    QTextDocument doc;
    doc.setHtml(html);
    doc.print(&printer);
}

bool QcBalance(SysObject& sys, int period, QWidget* parent)
{
    // Computed before the window exists; an exception from here goes to the caller with nothing
    // shown.
    const TrialBalanceResult r = TrialBalance(sys, period);
    frmSSPHb w(period, parent);
    if (period != 0)
        w.setWindowTitle(sys.Periods().MonthText(period - 1) + QStringLiteral("试算平衡表"));
    w.fill(r);
    w.exec();
    return w.balanced();
}

} // namespace gl::opening

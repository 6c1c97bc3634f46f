/*
 * Splits a bill into sub-pages of five lines and moves the bill to the one the user picks. The
 * window's command first settles the line being edited, then runs the dialog, which hands back a
 * checked number through chosen(). subPagePosition turns that number into a first line and a
 * cursor line, and the command puts both into the bill and redraws it. Dialog and command also
 * share pzc().dlgCancel, which tells whether the choice counts.
 */
#include "frmCZFD.h"
#include "platform/db/NumText.h"
#include "voucher/window/PzWinUtil.h"

#include "frmPz.h"

#include "platform/db/DbConnection.h"
#include "voucher/PzEngine.h"
#include "voucher/PzState.h"
#include "voucher/bill/PZBill.h"
#include "voucher/query/ModalRunner.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace gl::pz {

// Adding 4 before the integer division rounds up: 10 lines give 14 / 5 = 2 sub-pages, 11 give 15 /
// 5 = 3. Zero or fewer lines give 0, so no number passes the range test in ok().
int subPageCount(int lines) { return lines <= 0 ? 0 : (lines + 4) / 5; }

SubPagePos subPagePosition(int lines, int realLines, int curLine, int topLine, int k)
{
    const int o = curLine - topLine; // place of the cursor on the page, 0 to 4
    SubPagePos p;
    if (k < subPageCount(lines)) {
        p.topLine = 5 * (k - 1) + 1;
        p.curLine = p.topLine + o;
    } else {
        // The last sub-page shows the last five lines.
        p.topLine = lines - 4;
        p.curLine = lines - 4 + o;
        if (p.curLine < 5) p.curLine = lines == realLines + 1 ? o + 6 : o + 5;
    }
    return p;
}

frmCZFD::frmCZFD(int lines, QWidget* parent) : QDialog(parent), lines_(lines)
{
    setObjectName(QStringLiteral("frmCZFD"));
    setWindowTitle(QStringLiteral("查找分单"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* outer = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("请输入分单号:"), this);
    label->setObjectName(QStringLiteral("Label2"));
    Text1 = new QLineEdit(QStringLiteral("1"), this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->installEventFilter(this);
    UpDown1 = new QWidget(this);
    UpDown1->setObjectName(QStringLiteral("UpDown1"));
    auto* spin = new QVBoxLayout(UpDown1);
    spin->setContentsMargins(0, 0, 0, 0);
    spin->setSpacing(0);
    UpDown1Up = new QToolButton(UpDown1);
    UpDown1Up->setObjectName(QStringLiteral("UpDown1Up"));
    UpDown1Up->setArrowType(Qt::UpArrow);
    UpDown1Down = new QToolButton(UpDown1);
    UpDown1Down->setObjectName(QStringLiteral("UpDown1Down"));
    UpDown1Down->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {UpDown1Up, UpDown1Down}) {
        b->setFixedSize(18, 12);
        b->setFocusPolicy(Qt::NoFocus);
        spin->addWidget(b);
    }
    row->addWidget(label);
    row->addWidget(Text1);
    row->addWidget(UpDown1);
    outer->addLayout(row);
    auto* buttons = new QHBoxLayout;
    Command1 = new QPushButton(QStringLiteral("确定"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setDefault(true);
    Command2 = new QPushButton(QStringLiteral("放弃"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    buttons->addStretch();
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    outer->addLayout(buttons);
    connect(UpDown1Up, &QToolButton::clicked, this, &frmCZFD::up);
    connect(UpDown1Down, &QToolButton::clicked, this, &frmCZFD::down);
    connect(Command1, &QPushButton::clicked, this, [this] {
        if (ok()) accept();
    });
    connect(Command2, &QPushButton::clicked, this, [this] {
        pzc().dlgCancel = true;
        reject();
    });
    EnterPressesButtons(this, Command1);
}

void frmCZFD::up()
{
    const int n = gl::toInt(Text1->text());
    if (n < subPageCount(lines_)) Text1->setText(QString::number(n + 1));
    else QApplication::beep();
}

void frmCZFD::down()
{
    const int n = gl::toInt(Text1->text());
    if (n > 1) Text1->setText(QString::number(n - 1));
    else QApplication::beep();
}

// Takes the number over if it lies within the sub-pages. A refused number leaves chosen_ and
// dlgCancel as they were.
bool frmCZFD::ok()
{
    const int n = gl::toInt(Text1->text());
    if (n < 1 || n > subPageCount(lines_)) return false;
    chosen_ = n;
    pzc().dlgCancel = false;
    return true;
}

bool frmCZFD::eventFilter(QObject* o, QEvent* e)
{
    if (o == Text1 && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
        if (k->key() == Qt::Key_Escape) return false;
        // At most four digits; control keys (Backspace too) are dropped. A full-width digit
        // goes in as its plain one.
        const QString t = k->text();
        // A key without text, such as an arrow, passes unless it is Backspace or Delete. A key
        // with text counts as control when its character is below 32, as Ctrl combinations
        // produce.
        const bool control = t.isEmpty() ? (k->key() == Qt::Key_Backspace || k->key() == Qt::Key_Delete) : t.at(0).unicode() < 32;
        if (control || (!t.isEmpty() && (t.size() != 1 || !gl::isAsciiDigit(t.at(0)) ||
                                         (Text1->text().size() >= 4 && !Text1->hasSelectedText())))) {
            QApplication::beep();
            return true;
        }
        // The plain digit is inserted by hand and the key swallowed; left to the box, the wide
        // character itself would go in.
        if (!t.isEmpty() && t.at(0).unicode() > 0x7F) {
            Text1->insert(QString(QLatin1Char(char('0' + gl::asciiDigitValue(t.at(0))))));
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

// ---- the window's find sub-page command

void frmPz::menuCfd_Click()
{
    PzCallState& c = pzc();
    if (c.state == StateEmpty || mbInCommand) return;
    if (PZBill1->Row() >= 0) {
        if (!finishCellEdit()) return;
        if (FLModify()) {
            if (!CheckFlLine(curRecord(), PZBill1->CurLine()) || !CheckFlLineExtra(curRecord())) return;
            if (!SaveFL()) return;
        }
    }
    const int lines = PZBill1->Lines();
    // The trailing entry line may not be stored yet. If the table has no row for the last line,
    // real is one less: 6 lines then count as 5, which fit one page, and no dialog opens.
    int real = lines;
    try {
        if (acc().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE inid = ?").arg(DbConnection::checkedIdentifier(c.tmpAccVouch)), {lines})
                .toInt() == 0)
            real = lines - 1;
    } catch (const DbError&) {
    }
    if (real <= 5) return;
    int k = 0;
    {
        busy_ = true;
        frmCZFD dlg(lines, this);
        // Preset to cancelled, so that closing by Escape, which runs neither button's handler,
        // counts as giving up.
        c.dlgCancel = true;
        const int answer = runModal(&dlg);
        busy_ = false;
        if (answer != QDialog::Accepted || c.dlgCancel) return;
        k = dlg.chosen();
    }
    // The sums are read before the cursor moves and written back after it, so the move leaves the
    // totals as they were.
    const Money debit = PZBill1->DebitSum(), credit = PZBill1->CreditSum();
    const SubPagePos p = subPagePosition(lines, real, PZBill1->CurLine(), PZBill1->TopLine(), k);
    PZBill1->setTopLine(p.topLine);
    PZBill1->setCurLine(p.curLine);
    PZBill1->setDebitSum(debit);
    PZBill1->setCreditSum(credit);
    refillRows();
    // The cursor moved to another line: the page indicator and the line's strips follow it.
    onRowChang();
}

} // namespace gl::pz

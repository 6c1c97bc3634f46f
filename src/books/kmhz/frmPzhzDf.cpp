/*
 * Presents the counter accounts of one account as a two-sided table, debits left and credits
 * right. The window gives its page source a function that computes the figures for the current
 * condition, grade and red-ink mode, and PzhzDfGridRows turns them into rows. Changing the grade
 * or the mode just sets a member and reloads, which runs that function again with the new values.
 * The condition is copied when the window is built, so a later change in the summary does not
 * reach it.
 */
#include "books/kmhz/frmPzhzDf.h"
#include "platform/db/NumText.h"

#include "books/frame/BookServices.h"
#include "books/kmhz/OnePageSource.h"
#include "glshared/BookNumText.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"

#include <QKeyEvent>
#include <QComboBox>
#include <QInputDialog>
#include <QLabel>

namespace gl::books::kmhz {

namespace {

// One replacement for the grade question, shared by all windows of this type. An empty function
// means that the input dialog is used.
std::function<QString(QWidget*, const QString&, const QString&)>& asker()
{
    static std::function<QString(QWidget*, const QString&, const QString&)> f;
    return f;
}

// Lengthens the caption of the "其他" entry for display; the row keys keep the short code.
QString entryCode(const PzhzDfEntry& e) { return e.code == QStringLiteral("其他") ? QStringLiteral("其他(多借多贷凭证)") : e.code; }
// A count of 0 leaves the cell blank.
QString count(int n) { return n ? QString::number(n) : QString(); }

} // namespace

void frmPzhzDf::setAsker(std::function<QString(QWidget*, const QString&, const QString&)> a) { asker() = std::move(a); }

// Adds the same four columns once for each side, so a debit column i has its credit twin at i + 4.
// PzhzDfGridRows writes by these fixed positions, and a change of order here must be made there
// too.
BookLayout pzhzDfLayout()
{
    const int left = 0x0001 | 0x0080, right = 0x0002 | 0x0080;
    BookLayout l;
    for (const char* side : {"借方", "贷方"}) {
        const QString g = QString::fromUtf8(side);
        // The side goes in front of the column name, as in "借方金额" and "贷方金额", which keeps the
        // names of the two sides apart.
        auto col = [&l, &g](const QString& caption, int width, int align, int kind) { l.add(g + caption, g, caption, width, align, kind); };
        col(QStringLiteral("对方科目编码"), 1700, left, 10);
        col(QStringLiteral("对方科目名称"), 1700, left, 10);
        col(QStringLiteral("金额"), 1200, right, 5);
        col(QStringLiteral("凭证张数"), 1200, right, 7);
    }
    return l;
}

// Rows come out in a fixed order: opening, counter accounts, month total, year to date and
// closing. The opening, year and closing rows appear only when df.balances is set.
QVector<BookRow> PzhzDfGridRows(const PzhzDf& df)
{
    QVector<BookRow> out;
    auto blank = [] {
        BookRow b;
        b.cells = QStringList(8, QString());
        return b;
    };
    auto caption = [&blank](const QString& text, BookRowKind kind) {
        BookRow b = blank();
        b.kind = kind;
        // The caption stands in the code column of both sides.
        b.cells[0] = b.cells[4] = text;
        return b;
    };
    if (df.balances) {
        // The opening on its side, always with its cents; a zero opening shows "0.00" on the credit side.
        BookRow o = caption(QStringLiteral("期初余额"), BookRowKind::Opening);
        // An opening of -100 shows as a positive 100.00 on the credit side.
        if (!df.opening.isNegative() && !df.opening.isZero()) o.cells[2] = df.opening.toString(2, true);
        else o.cells[6] = (-df.opening).toString(2, true);
        out << o;
    }
    // Pairs the two lists by position only; entries in the same row have no other relation. With
    // three debit and one credit entries there are three rows, and the credit cells of the last
    // two stay blank.
    for (int i = 0; i < std::max(df.debit.size(), df.credit.size()); ++i) {
        BookRow b = blank();
        if (i < df.debit.size()) {
            const PzhzDfEntry& e = df.debit[i];
            b.cells[0] = entryCode(e);
            b.cells[1] = e.name;
            b.cells[2] = FormatJe(e.amount, false);
            b.cells[3] = count(e.vouchers);
            // The key carries the plain code, because the cell may hold the longer caption from
            // entryCode. A row without an entry on one side lacks that side's key.
            b.key.insert(QStringLiteral("debit"), e.code);
        }
        if (i < df.credit.size()) {
            const PzhzDfEntry& e = df.credit[i];
            b.cells[4] = entryCode(e);
            b.cells[5] = e.name;
            b.cells[6] = FormatJe(e.amount, false);
            b.cells[7] = count(e.vouchers);
            b.key.insert(QStringLiteral("credit"), e.code);
        }
        out << b;
    }
    BookRow t = caption(QStringLiteral("本期合计"), BookRowKind::MonthTotal);
    // The totals are taken from df and not added up from the rows above.
    t.cells[2] = FormatJe(df.debitTotal);
    t.cells[3] = count(df.debitVouchers);
    t.cells[6] = FormatJe(df.creditTotal);
    t.cells[7] = count(df.creditVouchers);
    out << t;
    if (df.balances) {
        BookRow y = caption(QStringLiteral("本年累计"), BookRowKind::YearTotal);
        y.cells[2] = FormatJe(df.yearDebit);
        y.cells[6] = FormatJe(df.yearCredit);
        out << y;
        // The closing as the balancing figure of the T account: on the side opposite to it.
        BookRow c = caption(QStringLiteral("期末余额"), BookRowKind::Closing);
        // A closing of 300 is written on the credit side and one of -300 as 300 on the debit side;
        // zero also takes the debit branch.
        const Money m = df.closing();
        if (!m.isNegative() && !m.isZero()) c.cells[6] = FormatJe(m);
        else c.cells[2] = FormatJe(-m);
        out << c;
    }
    return out;
}

// A null session is replaced by the current book session. sys is moved from in the initialiser
// list, so the body must use sys_.
frmPzhzDf::frmPzhzDf(std::shared_ptr<SysObject> sys, const PzhzCond& q, const QString& code, const QString& name, QWidget* parent)
    : BookWindow(QStringLiteral("科目汇总表(详细信息)"), parent), sys_(sys ? std::move(sys) : bookSession()), q_(q), code_(code), name_(name)
{
    setObjectName(QStringLiteral("frmPzhzDf"));
    setSession(sys_);
    auto src = std::make_shared<OnePageSource>();
    src->caption = code;
    src->layoutFn = [] { return pzhzDfLayout(); };
    // Captures the window itself, so grade_ and redInk_ are read at the time of the call and a
    // reload is enough to apply a change. The function must not run once the window is gone.
    src->pageFn = [this](BookStop& stop) {
        BookPage p;
        const PzhzDf df = PzhzCounterAccounts(*sys_, q_, code_, grade_, redInk_, &stop);
        // A stopped calculation gives a page with its headings but no rows, so partial figures are
        // not shown as a result.
        if (!df.stopped) p.rows = PzhzDfGridRows(df);
        // The month text is split at its first point: "2024.03" gives "2024年03月" in the heading.
        const QString month = sys_->Periods().MonthText(q_.period - 1);
        p.head.insert(QStringLiteral("Header"), month.section(QLatin1Char('.'), 0, 0) + QStringLiteral("年") + month.section(QLatin1Char('.'), 1)
                                                    + QStringLiteral("月") + name_ + QStringLiteral("(") + code_ + QStringLiteral(")科目汇总表"));
        QString a, b;
        // The date heading is used when a date is given or when no limit is given at all; a
        // missing end is then filled in from the period's own dates. Otherwise the numbers are
        // shown, and an open end stays blank: from 5 without an end reads "凭证号: 5至".
        if (q_.dateFrom.isValid() || q_.dateTo.isValid() || (!q_.noFrom && !q_.noTo)) {
            a = (q_.dateFrom.isValid() ? q_.dateFrom : sys_->Periods().MonthDate(q_.period - 1, 0)).toString(QStringLiteral("yyyy-M-d"));
            b = (q_.dateTo.isValid() ? q_.dateTo : sys_->Periods().MonthDate(q_.period - 1, 1)).toString(QStringLiteral("yyyy-M-d"));
            p.head.insert(QStringLiteral("Month"), QStringLiteral("日期: ") + a + QStringLiteral("至") + b);
        } else {
            p.head.insert(QStringLiteral("Month"), QStringLiteral("凭证号: ") + (q_.noFrom ? QString::number(q_.noFrom) : QString())
                                                       + QStringLiteral("至") + (q_.noTo ? QString::number(q_.noTo) : QString()));
        }
        return p;
    };
    setSource(src);
    setTaskId(QStringLiteral("GL020702"));
    setPrintKey(QStringLiteral("GLPzHzMx"), QStringLiteral("PzHz"));
    setStyles({PageStyle::Je});
    // There is one style and one page, so neither selector has anything to offer.
    styleCombo()->setVisible(false);
    pageCombo()->setVisible(false);
    setPageCaption(QString());
    addCommand(QStringLiteral("rGrade"), [this] { rGrade(); }, QStringLiteral("级别"));
    addCommand(QStringLiteral("rRedMode"), [this] { rRedMode(); }, QStringLiteral("切换"));
    addCommand(QStringLiteral("rRestore"), [this] { restoreWidths(); });
    removeCommand(QStringLiteral("rFind"));
    // The window's own commands stand between the print group and help, as in its menu's groups.
    setToolLayout({{"rSetup", "打印设置", 263}, {"rPrint", {}, 141}, {"rPreview", "打印预览", 140}, {"rDataOut", "数据输出", 235}, {},
                   {"rGrade", "设置科目级别", 250}, {"rRedMode", "切换汇总方式", 149}, {"rRestore", "还原标准列宽", 248}, {},
                   {"rHelp", {}, 125}, {"rExit", {}, 118}});
    // F3 is not one of this window's keys.
    setBookKeys(QString());
    setMenuKeywords({QStringLiteral("setup"), QStringLiteral("print"), QStringLiteral("preview"), QStringLiteral("dataout"),
                     QStringLiteral("se1"), QStringLiteral("help")});
}

void frmPzhzDf::ReloadData() { reload(); }

// The mode suffix is added here and not in the page head, whose texts stay the same in both modes.
void frmPzhzDf::onPageShown()
{
    titleLabel()->setText(currentPage().head.value(QStringLiteral("Header")));
    pageLabel()->setText(currentPage().head.value(QStringLiteral("Month")) + (redInk_ ? QStringLiteral("    红字冲消方式") : QString()));
}

// Does not check the range; rGrade does so before calling it, and other callers must pass a valid
// grade themselves.
void frmPzhzDf::setGrade(int g)
{
    grade_ = g;
    ReloadData();
}

void frmPzhzDf::rGrade()
{
    const int max = std::max(1, sys_->MaxGrade());
    const QString prompt = QStringLiteral("请输入对方科目的级别(1-%1):").arg(max);
    QString answer;
    if (asker()) answer = asker()(this, prompt, QString::number(grade_));
    else answer = QInputDialog::getText(this, QStringLiteral("科目级别"), prompt, QLineEdit::Normal, QString::number(grade_));
    answer = answer.trimmed();
    // A cancelled dialog returns an empty text and ends here like a blank answer. Entering the
    // current grade also ends here, which saves a needless calculation.
    if (answer.isEmpty() || answer == QString::number(grade_)) return;
    bool ok = false;
    const int g = gl::toInt(answer, &ok);
    if (!ok || g < 1 || g > max) {
        ui::MsgBox(QStringLiteral("科目级别必须是在1和%1之间的整数").arg(max), ui::vbInformation, QStringLiteral("提示信息"));
        return;
    }
    setGrade(g);
}

// Asks only when red-ink mode is being switched on, as the figures may then differ from the main
// summary. Switching back needs no question.
void frmPzhzDf::rRedMode()
{
    if (!redInk_
        && ui::MsgBox(QStringLiteral("切换为红字冲消模式后,如借方为负按贷方计算,如贷方为负按借方计算,因此计算结果可能同科目汇总主表不同,是否切换?"),
                      ui::vbOKCancel, QStringLiteral("切换为红字方式"))
               != ui::vbOK)
        return;
    redInk_ = !redInk_;
    ReloadData();
}

void frmPzhzDf::keyPressEvent(QKeyEvent* e)
{
    // Ctrl+P prints; F7 and F9 as every book; F3 has no command here.
    if (e->key() != Qt::Key_F3 && bookKeys(e, QString())) return;
    BookWindow::keyPressEvent(e);
}

} // namespace gl::books::kmhz

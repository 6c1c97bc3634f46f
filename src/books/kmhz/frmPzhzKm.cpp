/*
 * Shows the account summary and opens the breakdowns that start from one of its rows. A new
 * condition enters through setCondition, which counts the vouchers, passes the condition to the
 * page source, rebuilds the headings and reloads; the source then computes the summary and
 * PzhzGridRows lays it out. The texts for range, month and voucher type must be set before that
 * call, because the headings are made from them. Row keys written during the layout later tell the
 * drill commands whether a row has auxiliary data. The window also registers itself, so that the
 * condition dialog can find and reuse it.
 */
#include "books/kmhz/frmPzhzKm.h"
#include "platform/ui/Captions.h"

#include "books/frame/BookGrid.h"
#include "books/frame/BookPrintOut.h"
#include "books/frame/BookServices.h"
#include "books/kmhz/frmPzhzCond.h"
#include "books/kmhz/frmPzhzDf.h"
#include "books/kmhz/frmPzhzZx.h"
#include "common/DataRights.h"
#include "common/widgets/frmFindKmcode.h"
#include "glshared/BookNumText.h"
#include "glshared/PrintError.h"
#include "platform/db/DbConnection.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/WindowHelp.h"
#include "common/core/Globals.h"
#include "common/core/WindowServices.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace gl::books::kmhz {

namespace {
// Background of account rows with auxiliary data, the rows for which rView1 has something to show.
constexpr int kMarkColor = 0xEEEED6;

// The summary window built last. A QPointer turns null by itself when the window is destroyed, so
// the destructor need not clear it.
QPointer<frmPzhzKm>& current()
{
    static QPointer<frmPzhzKm> w;
    return w;
}

QString sl(double v, int decimals) { return FormatSl(QVariant(v), decimals); }

// An amount cell of the grid; an empty cell is 0.
Money cellMoney(const QString& text)
{
    Money m;
    // Text that cannot be parsed also counts as 0, whatever tryParse left in m.
    if (!Money::tryParse(text.trimmed(), m)) m = Money();
    return m;
}
} // namespace

// Callers take a null result as no open summary.
frmPzhzKm* openPzhzWindow() { return ofBookSession(current().data()); }

// Both styles have the same thirteen columns. Those a style does not need get width 0 and are not
// left out, so the column indexes used for cells hold in either style.
BookLayout pzhzLayout(PageStyle style, bool englishNames)
{
    const int left = 0x0001 | 0x0080, right = 0x0002 | 0x0080;
    const bool all = style != PageStyle::Je;
    BookLayout l;
    auto col = [&l](const char* name, const QString& group, const QString& caption, int width, int align, int kind) {
        l.add(QLatin1String(name), group, caption, width, align, kind);
    };
    col("k0", QString(), QString(), 0, left, 10);
    col("k1", QString(), QString(), 0, left, 10);
    col("ccode", QString(), QStringLiteral("科目编码"), 1855, left, 10);
    // Exactly one of the two name columns has a width here; rCode swaps them later in the grid.
    col("ccode_name", QString(), QStringLiteral("科目名称"), englishNames ? 0 : 2500, left, 10);
    col("ccode_engl", QString(), QStringLiteral("科目名称"), englishNames ? 2500 : 0, left, 10);
    col("cexch_name", QString(), QStringLiteral("外币名称"), all ? 955 : 0, left, 10);
    col("cmeasure", QString(), QStringLiteral("计量单位"), all ? 955 : 0, left, 10);
    col("md", QStringLiteral("金额合计"), QStringLiteral("借方"), 1800, right, 5);
    col("mc", QStringLiteral("金额合计"), QStringLiteral("贷方"), 1800, right, 5);
    col("md_f", QStringLiteral("外币合计"), QStringLiteral("借方"), all ? 1800 : 0, right, 5);
    col("mc_f", QStringLiteral("外币合计"), QStringLiteral("贷方"), all ? 1800 : 0, right, 5);
    col("nd_s", QStringLiteral("数量合计"), QStringLiteral("借方"), all ? 1800 : 0, right, 7);
    col("nc_s", QStringLiteral("数量合计"), QStringLiteral("贷方"), all ? 1800 : 0, right, 7);
    // The fixed part reaches through both name columns, so the account stays identified whichever
    // name is shown.
    l.fixedCols = 5;
    return l;
}

// Turns summary rows into grid rows. The amounts, currency figures and quantities are filled in
// for either style, and the layout's zero widths do the hiding.
QVector<BookRow> PzhzGridRows(const QVector<PzhzRow>& rows, PageStyle style, int qtyDecimals)
{
    QVector<BookRow> out;
    for (const PzhzRow& r : rows) {
        // The amount style has no visible currency columns, so subtotals by currency are dropped
        // there.
        if (style == PageStyle::Je && r.kind == PzhzKind::CurrencyTotal) continue;
        BookRow b;
        b.cells = QStringList(hzColCount, QString());
        switch (r.kind) {
        case PzhzKind::Account:
            b.cells[hzCode] = r.code;
            b.cells[hzName] = r.name;
            b.cells[hzEngName] = r.engName;
            b.cells[hzCurrency] = r.currency;
            b.cells[hzUnit] = r.unit;
            // Only account rows carry this key, and "aux" is added just for those with auxiliary
            // data. A missing "aux" reads as false in rView1. The row kind is left at its default,
            // which rDetail1 relies on to tell accounts from totals.
            b.key.insert(QStringLiteral("ccode"), r.code);
            if (r.hasAux) {
                b.backColor = kMarkColor;
                b.key.insert(QStringLiteral("aux"), true);
            }
            break;
        case PzhzKind::ClassTotal:
        case PzhzKind::GrandTotal:
            b.kind = BookRowKind::Total;
            // In total rows the code field holds the caption to be shown.
            b.cells[hzCode] = r.code;
            break;
        case PzhzKind::CurrencyTotal:
            b.kind = BookRowKind::Currency;
            // Indents the caption and cuts it to five characters: "ABCDEFG" would show as "
            // ABCDE".
            b.cells[hzCode] = QStringLiteral("  ") + r.code.left(5);
            break;
        }
        b.cells[hzMd] = FormatJe(r.md);
        b.cells[hzMc] = FormatJe(r.mc);
        b.cells[hzMdF] = FormatJe(r.md_f);
        b.cells[hzMcF] = FormatJe(r.mc_f);
        b.cells[hzNdS] = sl(r.nd_s, qtyDecimals);
        b.cells[hzNcS] = sl(r.nc_s, qtyDecimals);
        out << b;
    }
    return out;
}

// Builds the count text and puts the range in front when at least one end was typed. An open end
// is shown as four blanks, so numbers from 5 upwards begin with "凭证号: 5-    ".
QString PzhzCountLine(const PzhzCounts& n, bool byNumber, const QString& a, const QString& b)
{
    QString line = QStringLiteral(" 共%1张凭证,其中作废凭证%2张,原始单据共%3张").arg(n.vouchers).arg(n.voided).arg(n.bills);
    if (a.isEmpty() && b.isEmpty()) return line;
    const QString blank = QStringLiteral("    ");
    auto md = [](const QString& t) {
        // "2024-03-05" is shortened to "03.05"; text that is not a valid date is shown as typed.
        const QDate d = SysObject::TextToDate(t);
        return d.isValid() ? d.toString(QStringLiteral("MM.dd")) : t;
    };
    if (byNumber) return QStringLiteral("凭证号: ") + (a.isEmpty() ? blank : a) + QLatin1Char('-') + (b.isEmpty() ? blank : b) + line;
    return QStringLiteral("日期:") + (a.isEmpty() ? blank : md(a)) + QLatin1Char('-') + (b.isEmpty() ? blank : md(b)) + line;
}

BookLayout PzhzSource::layout(PageStyle style) const { return pzhzLayout(style, english); }

QVector<BookPageRef> PzhzSource::pages()
{
    // No page is offered before a condition has been set; after that the whole summary is one
    // page.
    if (!has_) return {};
    return {BookPageRef{QStringLiteral("pzhz"), QStringLiteral("科目汇总表")}};
}

// The summary is computed anew on each call. The headings are copied from head, so they must be
// complete before the page is requested.
BookPage PzhzSource::page(const BookPageRef& ref, PageStyle style, BookStop& stop)
{
    BookPage p;
    p.ref = ref;
    stop.say(QStringLiteral("正在运行存储过程..."));
    const QVector<PzhzRow> rows = PzhzSummary(*sys_, q_);
    stop.say(QStringLiteral("正在读取数据..."));
    p.rows = PzhzGridRows(rows, style, sys_->AccInfo().QtyDecimals);
    p.head = head;
    return p;
}

frmPzhzKm::frmPzhzKm(std::shared_ptr<SysObject> sys, QWidget* parent) : BookWindow(QStringLiteral("科目汇总表"), parent)
{
    setObjectName(QStringLiteral("frmPzhzKm"));
    // A null session falls back to the current book session; the rest of the constructor uses
    // sys_.
    sys_ = sys ? sys : bookSession();
    setSession(sys_);
    src_ = std::make_shared<PzhzSource>(sys_);
    setSource(src_);
    setTaskId(QStringLiteral("GL0207"));
    setPrintKey(QStringLiteral("GLPzHz"), QStringLiteral("Pzhz"));
    setStyles({PageStyle::SlWb, PageStyle::Je});
    // The screen starts in the quantity and currency style. The selector is hidden, and the amount
    // style is used through the print dialog.
    setPageStyle(PageStyle::SlWb);
    styleCombo()->setVisible(false);
    pageCombo()->setVisible(false);
    setPageCaption(QString());
    addCommand(QStringLiteral("rSearch"), [this] { rSearch(); });
    addCommand(QStringLiteral("rRestore"), [this] { rRestore(); });
    addCommand(QStringLiteral("rCode"), [this] { rCode(); }, QStringLiteral("转换"));
    addCommand(QStringLiteral("rView1"), [this] { rView1(); }, QStringLiteral("专项"));
    addCommand(QStringLiteral("rDetail1"), [this] { rDetail1(); }, QStringLiteral("详细"));
    // A second name for the auxiliary breakdown, sent through runCommand so that it takes the same
    // path as rView1.
    registerCommand(QStringLiteral("rEspecial"), [this] { runCommand(QStringLiteral("rView1")); });
    setDefaultDrill(QStringLiteral("rView1"));
    setMenuKeywords({QStringLiteral("setup"), QStringLiteral("print"), QStringLiteral("preview"), QStringLiteral("dataout"),
                     QStringLiteral("se1"), QStringLiteral("search"), QStringLiteral("find"), QStringLiteral("se5"),
                     QStringLiteral("code"), QStringLiteral("se8"), QStringLiteral("view1"), QStringLiteral("detail1"),
                     QStringLiteral("se10"), QStringLiteral("help")});
    setToolLayout({{"rSetup", "打印设置", 263}, {"rPrint", {}, 141}, {"rPreview", "打印预览", 140}, {"rDataOut", "数据输出", 235}, {},
                   {"rSearch", {}, 122}, {"rFind", {}, 146}, {},
                   {"rRestore", "还原标准列宽", 248}, {},
                   {"rCode", "中英文科目转换", 252}, {},
                   {"rView1", "专项明细", 200}, {"rDetail1", "明细信息", 126}, {},
                   {"rHelp", {}, 125}, {"rExit", {}, 118}});
    // A newer summary window takes the place of an older one here.
    current() = this;
}

frmPzhzKm::~frmPzhzKm() = default;

// Keeps the four texts for refilling the condition dialog and the pair in use for the headings.
// The order of the list is fixed, since showChoicesOf reads it by index. Nothing is redrawn here;
// the texts take effect with the next setCondition.
void frmPzhzKm::setRangeTexts(bool byNumber, const QString& no1, const QString& no2, const QString& d1, const QString& d2)
{
    byNumber_ = byNumber;
    rangeBoxes_ = {no1, no2, d1, d2};
    range1_ = byNumber ? no1 : d1;
    range2_ = byNumber ? no2 : d2;
}

QString frmPzhzKm::countLine() const { return PzhzCountLine(counts_, byNumber_, range1_, range2_); }

void frmPzhzKm::setCondition(const PzhzCond& q)
{
    // The counts of vouchers, voided ones among them, come first.
    pageLabel()->setText(QStringLiteral("正在计算凭证数..."));
    // repaint draws at once, while a normal update would wait for the event loop, which does not
    // run during the count.
    pageLabel()->repaint();
    counts_ = PzhzVoucherCounts(*sys_->AccConn(), q, [this](const QString& t) {
        pageLabel()->setText(t);
        pageLabel()->repaint();
    });
    src_->setCondition(q);
    // The title takes the type's text after the first space: "记 记账凭证" gives "记账凭证汇总表". Without a
    // chosen type the plain title is used.
    const QString title = signText_.isEmpty() ? QStringLiteral("科目汇总表") : signText_.section(QLatin1Char(' '), 1) + QStringLiteral("汇总表");
    setWindowTitle(q.ibook == QLatin1String("1")   ? QStringLiteral("已记账科目汇总")
                   : q.ibook == QLatin1String("0") ? QStringLiteral("未记账科目汇总")
                                                   : QStringLiteral("科目汇总(包括未记账凭证)"));
    // Filled after the count, because countLine reads counts_, and before the reload, because the
    // page copies these headings.
    src_->head.clear();
    src_->head.insert(QStringLiteral("Header"), title);
    src_->head.insert(QStringLiteral("Month"), QStringLiteral("月份:") + monthText_);
    src_->head.insert(QStringLiteral("Km"), countLine());
    // Drill windows of the former summary show other conditions.
    if (zx_) zx_->close();
    if (df_) df_->close();
    reload();
}

void frmPzhzKm::onPageShown()
{
    // The default title covers the time before a first condition has filled the headings.
    titleLabel()->setText(src_->head.value(QStringLiteral("Header"), QStringLiteral("科目汇总表")));
    pageLabel()->setText(src_->head.value(QStringLiteral("Month")) + QStringLiteral("    ") + countLine());
}

// Asks for an account and jumps to its row. A code that is not in the summary brings a message and
// the question again; leaving without a choice ends the loop.
void frmPzhzKm::rFind()
{
    for (;;) {
        frmFindKmcode find(*sys_, this);
        find.setWindowTitle(QStringLiteral("定位"));
        // The shared parameter is cleared before the dialog, so an earlier choice is not taken for
        // a new one, and again after reading, so this choice is not left behind for the next user
        // of it.
        sys_->SetRefParam(RefParam());
        find.exec();
        const QString code = sys_->RefParam().Chosen ? sys_->RefParam().Result1.toString().trimmed() : QString();
        sys_->SetRefParam(RefParam());
        if (code.isEmpty()) return;
        const QVector<BookRow>& rows = grid()->bookRows();
        for (int i = 0; i < rows.size(); ++i) {
            if (rows[i].cells.value(hzCode).trimmed() == code) {
                // The found row at the top of the grid, the current one, on the name column.
                BookGrid* g = grid();
                // The English name column is used only when the Chinese one is hidden and the
                // English one is not, so the current cell lands on the name the user sees.
                const int col = g->isColumnHidden(hzName) && !g->isColumnHidden(hzEngName) ? int(hzEngName) : int(hzName);
                const QModelIndex at = g->model()->index(i, col);
                g->setCurrentIndex(at);
                g->scrollTo(at, QAbstractItemView::PositionAtTop);
                g->setFocus();
                return;
            }
        }
        ui::MsgBox(QStringLiteral("未找到所输科目，请重新输入！"), ui::vbInformation, QStringLiteral("提示信息"));
    }
}

// Print and setup both open the style dialog first; the flag decides what its main button does.
void frmPzhzKm::rPrint() { printDialog(false); }
void frmPzhzKm::rSetup() { printDialog(true); }

// The dialog deletes itself on closing, so d must not be used after exec. Being given this window,
// it refreshes this summary on OK, and cancelling does not end the summary's task.
void frmPzhzKm::rSearch()
{
    auto* d = new frmPzhzCond(sys_, this);
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->setWindow(this);
    d->showChoicesOf(*this);
    d->exec();
}

void frmPzhzKm::rRestore()
{
    restoreWidths();
}

// Switches between Chinese and English account names by moving the width from one column to the
// other. A width of 3000 set by the user therefore carries over to the other name.
void frmPzhzKm::rCode()
{
    BookGrid* g = grid();
    // Both widths are read before either is changed, as the swap needs the old values.
    const int w3 = g->colWidthTwips(hzName), w4 = g->colWidthTwips(hzEngName);
    // The layout follows the switch: the amount-style print and every later layout of the
    // grid show the names shown here.
    src_->english = w3 > 0;
    if (w3 > 0) {
        g->setColWidthTwips(hzEngName, w3);
        g->setColWidthTwips(hzName, 0);
    } else {
        // 2500 is the layout's own name width, used in case both columns have been narrowed to
        // nothing.
        g->setColWidthTwips(hzName, w4 > 0 ? w4 : 2500);
        g->setColWidthTwips(hzEngName, 0);
    }
}

// Opens the auxiliary breakdown of the current row. Row, auxiliary mark, account right and task
// are checked in that order, and a failure at any of them opens no window.
void frmPzhzKm::rView1()
{
    const BookRow* row = currentRow();
    if (!row) {
        ui::MsgBox(QStringLiteral("此行没有专项数据！"), ui::vbInformation, kMsgTitle);
        return;
    }
    // The former breakdown is closed before the row is judged, so none for another row stays open
    // even when this one is refused.
    if (zx_) zx_->close();
    if (!row->key.value(QStringLiteral("aux")).toBool()) {
        ui::MsgBox(QStringLiteral("此行没有专项数据！"), ui::vbInformation, kMsgTitle);
        return;
    }
    // The auxiliary breakdown is a book of this one account, asked as the detail ledger asks it.
    if (const QString refused = common::AccountBookRefusal(*sys_, row->cell(hzCode)); !refused.isEmpty()) {
        ui::MsgBox(refused, ui::vbInformation, kMsgTitle);
        return;
    }
    if (!bookTask(QStringLiteral("GL020701"), -1)) return;
    PzhzAuxHead h;
    h.code = row->cell(hzCode);
    h.name = row->cell(hzName);
    // The head figures are read back from the cells, so the breakdown starts from the amounts as
    // the summary displays them.
    h.md = cellMoney(row->cell(hzMd));
    h.mc = cellMoney(row->cell(hzMc));
    h.md_f = cellMoney(row->cell(hzMdF));
    h.mc_f = cellMoney(row->cell(hzMcF));
    h.nd_s = QString(row->cell(hzNdS)).remove(QLatin1Char(',')).toDouble();
    h.nc_s = QString(row->cell(hzNcS)).remove(QLatin1Char(',')).toDouble();
    h.title = titleLabel()->text() + QStringLiteral("(专项明细)");
    h.month = src_->head.value(QStringLiteral("Month"));
    zx_ = new frmPzhzZx(sys_, condition(), h);
    showBookWindow(zx_);
}

void frmPzhzKm::rDetail1()
{
    // The counter accounts are offered only for a summary made with the voucher number range,
    // which with both boxes blank covers the month. A date range is refused here.
    if (!byNumber_) {
        ui::MsgBox(QStringLiteral("未按月份范围查询，不能显示对方科目汇总表！"), ui::vbInformation, kMsgTitle);
        return;
    }
    const BookRow* row = currentRow();
    bool numeric = false;
    // The conversion serves as a test, and its value is not used: a code such as "1001" passes,
    // while a caption such as "合计" does not.
    if (row) row->cell(hzCode).trimmed().toLongLong(&numeric);
    if (!row || !numeric || row->kind != BookRowKind::Line) {
        ui::MsgBox(QStringLiteral("此行没有详细信息。"), ui::vbInformation, kMsgTitle);
        return;
    }
    // The counter accounts are a book of this one account: its right is asked as the detail
    // ledger asks it.
    if (const QString refused = common::AccountBookRefusal(*sys_, row->cell(hzCode)); !refused.isEmpty()) {
        ui::MsgBox(refused, ui::vbInformation, kMsgTitle);
        return;
    }
    if (!bookTask(QStringLiteral("GL020702"), -1)) return;
    // Closed only after the checks have passed, so a refused row leaves the earlier detail window
    // open, unlike in rView1.
    if (df_) df_->close();
    df_ = new frmPzhzDf(sys_, condition(), row->cell(hzCode).trimmed(), row->cell(hzName).trimmed());
    showBookWindow(df_);
    df_->ReloadData();
}

BookPrintJob frmPzhzKm::pageJob() const
{
    BookPrintJob job = BookWindow::pageJob();
    job.tail = bookTailValues(sys_->AccInfo().UnitName, sys_->CurUser().Name, sys_->LoginInfo().Date);
    return job;
}

// Prints in the requested style by switching the window to it for the duration and back
// afterwards, so the user's view is unchanged. An empty pdfPath means the printer; action is used
// in that case alone. The result of the print call is passed on to the caller.
long frmPzhzKm::printStyle(bool amounts, int action, const QString& pdfPath)
{
    const PageStyle was = pageStyle();
    const PageStyle want = amounts ? PageStyle::Je : PageStyle::SlWb;
    if (want != was) setPageStyle(want);
    const long rc = pdfPath.isEmpty() ? printPage(action) : printToPdf(pdfPath);
    if (want != was) setPageStyle(was);
    return rc;
}

void frmPzhzKm::printDialog(bool setup)
{
    QDialog d(this);
    d.setObjectName(QStringLiteral("frmPrintHz"));
    d.setWindowTitle(QStringLiteral("打印凭证汇总结果"));
    auto* root = new QVBoxLayout(&d);
    auto* frame = new QGroupBox(QStringLiteral("类型"), &d);
    frame->setObjectName(QStringLiteral("Frame4"));
    auto* o1 = new QRadioButton(QStringLiteral("金额式"), frame);
    o1->setObjectName(QStringLiteral("Option1"));
    auto* o2 = new QRadioButton(QStringLiteral("数量外币式"), frame);
    o2->setObjectName(QStringLiteral("Option2"));
    o1->setChecked(true);
    auto* types = new QHBoxLayout(frame);
    types->addWidget(o1);
    types->addWidget(o2);
    root->addWidget(frame);
    // The picture of the style chosen: what the page holds.
    auto* img2 = new QLabel(QStringLiteral("科目编码  科目名称  借方金额  贷方金额"), &d);
    img2->setObjectName(QStringLiteral("Image2"));
    auto* img3 = new QLabel(QStringLiteral("科目编码  科目名称  外币名称  计量单位  金额  外币  数量"), &d);
    img3->setObjectName(QStringLiteral("Image3"));
    for (QLabel* img : {img2, img3}) {
        img->setFrameShape(QFrame::Box);
        root->addWidget(img);
    }
    // The first button was checked before the signal below is connected, so the starting state of
    // the two pictures has to be set by hand.
    img3->setVisible(false);
    // Listening to one button is enough, since the two exclude each other.
    connect(o1, &QRadioButton::toggled, &d, [img2, img3](bool on) {
        img2->setVisible(on);
        img3->setVisible(!on);
    });
    auto* buttons = new QHBoxLayout;
    auto* c1 = new QPushButton(setup ? QStringLiteral("设置") : QStringLiteral("打印"), &d);
    c1->setObjectName(QStringLiteral("Command1"));
    c1->setDefault(true);
    auto* c2 = new QPushButton(QStringLiteral("退出"), &d);
    c2->setObjectName(QStringLiteral("Command2"));
    buttons->addStretch();
    buttons->addWidget(c1);
    buttons->addWidget(c2);
    root->addLayout(buttons);
    connect(c2, &QPushButton::clicked, &d, &QDialog::reject);
    ui::bindHelpKey(&d, QStringLiteral("科目汇总表"));
    // Neither branch closes the dialog, so both styles can be printed or set up one after the
    // other; the exit button ends it.
    connect(c1, &QPushButton::clicked, &d, [this, setup, o1] {
        if (setup) {
            // The setup works on the window's current style, so the chosen one is put in place
            // first and the former one restored afterwards.
            const PageStyle was = pageStyle();
            const PageStyle want = o1->isChecked() ? PageStyle::Je : PageStyle::SlWb;
            if (want != was) setPageStyle(want);
            // The class name is needed: a plain rSetup() would call this window's own version and
            // open a second dialog like this one.
            BookWindow::rSetup();
            if (want != was) setPageStyle(was);
        } else {
            ShowPrintError(printStyle(o1->isChecked(), 2), 1);
        }
    });
    d.exec();
    if (gbFromPortal) MinimizeMainIfIdle(&d);
}

void frmPzhzKm::keyPressEvent(QKeyEvent* e)
{
    // A key that bookKeys has handled stops here, so it is not acted on twice.
    if (bookKeys(e, QStringLiteral("rDetail1"))) return;
    BookWindow::keyPressEvent(e);
}

void frmPzhzKm::closeEvent(QCloseEvent* e)
{
    // The breakdowns read this summary's conditions: they close with it.
    if (zx_) zx_->close();
    if (df_) df_->close();
    BookWindow::closeEvent(e);
}

} // namespace gl::books::kmhz

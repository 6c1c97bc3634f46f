/*
 * Shows the cash-flow summary and detail statements in the book frame and asks for their
 * conditions. The dialog checks its boxes, then writes the range, the items and the captions into
 * the window's CfSource; load() has the frame run the query through page() and reads back the row
 * count. A drill from a summary line writes the same fields directly and skips the dialog.
 * Conditions therefore have to be in the source before load(), and the category codes have to be
 * resolved before they are saved or used. At file level one pointer per statement kind remembers
 * the open window, so a later query or drill refills it instead of opening another.
 */
#include "books/cashflow/CfStatements.h"
#include "books/cashflow/XmCombos.h"
#include "books/frame/CondKit.h"
#include "common/widgets/BoxLookups.h"

#include "books/frame/BookDrill.h"
#include "books/frame/BookServices.h"
#include "books/frame/MenuFlag.h"
#include "books/frame/QuickSeek.h"
#include "common/Refer.h"
#include "common/core/Globals.h"
#include "platform/db/DbConnection.h"
#include "platform/session/SysObject.h"
#include "platform/ui/CalendarPopup.h"
#include "platform/ui/MsgBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace gl::books::cashflow {

namespace {
const QString kNoData = QStringLiteral("没有相应的数据，请重新设置查询条件！");
const QString kSummaryCaption = QStringLiteral("现金流量统计表");
const QString kDetailCaption = QStringLiteral("现金流量明细表");
// Plain integers with the values of Qt's alignment flags: right or horizontally centred, each
// combined with vertically centred.
constexpr int kRight = 0x0002 | 0x0080, kCenter = 0x0004 | 0x0080;

// A zero or negative global width falls back to 1800. The summary doubles the result for its
// amount column, so the fallback there is 3600.
int jeWidth() { return glJeColWidth > 0 ? int(glJeColWidth) : 1800; }
// Amounts under 100 raw units show as blank, whatever their sign: raw 99 and -99 give an empty
// cell, raw 100 is printed with two decimals.
QString amountText(Money m) { return m.abs() < Money::fromRaw(100) ? QString() : m.toString(2, true); }

std::function<QString(QWidget*)>& nameAsker()
{
    // One asker shared by the dialogs of both statements, empty until setNameAsker() is called.
    // savedConditions() copies it on every call, so a change takes effect at the next click in a
    // dialog that is already open.
    static std::function<QString(QWidget*)> f;
    return f;
}

QPointer<CfWindow>& slot(bool summary)
{
    // A QPointer turns null when its window is destroyed, so a closed statement is not found
    // again. The reference returned lets the window constructor register itself here.
    static QPointer<CfWindow> s, d;
    return summary ? s : d;
}
} // namespace

// ---- engine on the book frame

BookLayout CfSource::layout(PageStyle) const
{
    // The column order is a contract with page(), which fills row.cells by position. Adding or
    // moving a column here needs the same change in both the line and the subtotal rows there.
    BookLayout l;
    if (summary_) {
        // The code column has no caption and zero width; it keeps the item code in the row without
        // taking space on the sheet.
        l.columns = {{QStringLiteral("code"), QString(), QString(), 0},
                     {QStringLiteral("name"), QStringLiteral("项目"), QString(), 6600},
                     {QStringLiteral("direct"), QStringLiteral("方向"), QString(), 900, kCenter},
                     {QStringLiteral("amount"), QStringLiteral("金额"), QString(), 2 * jeWidth(), kRight, 5}};
        l.fixedCols = 2;
    } else {
        // Month and day carry the same upper caption, the login year. Without a session the year
        // is shown as 0.
        const QString year = QString::number(sys_ ? sys_->LoginInfo().Year : 0) + QStringLiteral("年");
        l.columns = {{QStringLiteral("period"), QString(), QString(), 0},
                     {QStringLiteral("month"), QStringLiteral("月"), year, 340, kCenter, 7},
                     {QStringLiteral("day"), QStringLiteral("日"), year, 340, kCenter, 7},
                     {QStringLiteral("voucher"), QStringLiteral("凭证号"), QString(), 1400},
                     {QStringLiteral("itemcode"), QStringLiteral("项目编码"), QString(), 2700},
                     {QStringLiteral("itemname"), QStringLiteral("项目名称"), QString(), 4000},
                     {QStringLiteral("side"), QStringLiteral("方向"), QString(), 300, kCenter},
                     {QStringLiteral("amount"), QStringLiteral("金额"), QString(), jeWidth(), kRight, 5},
                     {QStringLiteral("ibook"), QString(), QString(), 0}};
        l.fixedCols = 3;
    }
    return l;
}

// A statement is a single page, so the list has one fixed entry and page() does not use the
// reference to choose data.
QVector<BookPageRef> CfSource::pages() { return {BookPageRef{QStringLiteral("cf"), summary_ ? kSummaryCaption : kDetailCaption}}; }

BookPage CfSource::page(const BookPageRef& ref, PageStyle, BookStop&)
{
    BookPage p;
    p.ref = ref;
    p.head.insert(QStringLiteral("Header"), summary_ ? kSummaryCaption : kDetailCaption);
    p.head.insert(QStringLiteral("Month"), dateCaption);
    if (summary_) p.head.insert(QStringLiteral("Km"), itemCaption);
    // Reset before the early return, so that a call without a session does not leave the count of
    // the last query for load() to read.
    rowCount = 0;
    if (!sys_) return p;
    DbConnection& db = *sys_->AccConn();
    if (summary_) {
        for (const CfSummaryRow& r : cashFlowSummary(db, sys_.get(), range, startCat, endCat)) {
            BookRow row;
            row.kind = r.subtotal ? BookRowKind::Total : BookRowKind::Line;
            row.cells = {r.code, r.name, r.direction, amountText(r.shown)};
            // Only item lines get the "item" key. rDrillMXZ() tests for it, which is what keeps
            // subtotal lines from drilling.
            if (!r.subtotal) row.key.insert(QStringLiteral("item"), r.code);
            p.rows << row;
        }
    } else {
        for (const CfDetailRow& r : cashFlowDetail(db, range, items)) {
            BookRow row;
            if (r.subtotal) {
                row.kind = BookRowKind::Total;
                // The blank test looks at the net while the printed figure is the amount, so the
                // cell is empty only when the net is exactly zero. The row gets no key, and
                // rDrillPZ() ignores rows without one.
                row.cells = {QString(), QString(), QString(), r.voucher, r.itemCode, r.itemName, r.side,
                             r.net.isZero() ? QString() : r.amount.toString(2, true), QString()};
            } else {
                row.cells = {QString::number(r.period), QString::number(r.date.month()), QString::number(r.date.day()), r.voucher,
                             r.itemCode, r.itemName, r.side, amountText(r.amount), QString::number(r.ibook)};
                // These four values identify the voucher for the drill; any non-zero ibook counts
                // as posted.
                row.key = {{QStringLiteral("posted"), r.ibook != 0}, {QStringLiteral("iperiod"), r.period},
                           {QStringLiteral("csign"), r.csign}, {QStringLiteral("ino_id"), r.ino_id}};
                // Unposted lines are coloured. QColor::rgb() puts alpha in the top byte and the
                // mask drops it: 0xFF102030 becomes 0x102030, which also keeps the int positive.
                if (r.ibook == 0) row.backColor = int(glMarkColor.rgb() & 0xFFFFFF);
            }
            p.rows << row;
        }
    }
    // Subtotal rows count too; load() only needs to know whether the page is empty.
    rowCount = int(p.rows.size());
    return p;
}

// ---- windows

CfWindow* openCfWindow(bool summary) { return ofBookSession(slot(summary).data()); }

CfWindow::CfWindow(std::shared_ptr<SysObject> sys, bool summary, QWidget* parent)
    : BookWindow(summary ? kSummaryCaption : kDetailCaption, parent), sys_(sys ? sys : bookSession()), summary_(summary)
{
    setObjectName(summary ? QStringLiteral("frmXJLLTJB") : QStringLiteral("frmXJLLMXB"));
    // Uses the member, not the parameter: a null argument has already been replaced by the current
    // book session in the initialiser.
    setSession(sys_);
    // The window keeps its own pointer to the source it hands to the frame. That is how load()
    // sees the row count and onPageShown() the captions of the query just run.
    src_ = std::make_shared<CfSource>(sys_, summary);
    setSource(src_);
    setTaskId(summary ? QStringLiteral("GL1302") : QStringLiteral("GL1301"));
    setPrintKey(summary ? QStringLiteral("XJLLTJB") : QStringLiteral("XJLLMXB"));
    setStyles({PageStyle::Je});
    // One statement in one style: the head names it, no page or style box does.
    setPageCaption(QString());
    pageCombo()->hide();
    styleCombo()->hide();
    addCommand(QStringLiteral("rSearch"), [this] { rSearch(); });
    if (summary) {
        addCommand(QStringLiteral("rDrillMXZ"), [this] { rDrillMXZ(); }, QStringLiteral("明细"));
        setDefaultDrill(QStringLiteral("rDrillMXZ"));
        setMenuKeywords({QStringLiteral("setup"), QStringLiteral("print"), QStringLiteral("preview"), QStringLiteral("dataout"),
                         QStringLiteral("se1"), QStringLiteral("search"), QStringLiteral("se5"), QStringLiteral("drillmxz"),
                         QStringLiteral("se9"), QStringLiteral("help"), QStringLiteral("exit")});
        // Neither the menu keywords nor the buttons of the summary offer a find, so the command
        // itself is taken away as well.
        removeCommand(QStringLiteral("rFind"));
        // The statement's buttons in its order, grouped as its menu groups them.
        setToolLayout({{"rSetup", "打印设置", 263}, {"rPrint", {}, 141}, {"rPreview", "打印预览", 140}, {"rDataOut", "数据输出", 235}, {},
                       {"rSearch", {}, 122}, {}, {"rDrillMXZ", "联查明细表", 236}, {},
                       {"rHelp", {}, 125}, {"rExit", {}, 118}});
    } else {
        addCommand(QStringLiteral("rDrillPZ"), [this] { rDrillPZ(); }, QStringLiteral("凭证"));
        setDefaultDrill(QStringLiteral("rDrillPZ"));
        setMenuKeywords({QStringLiteral("setup"), QStringLiteral("print"), QStringLiteral("preview"), QStringLiteral("dataout"),
                         QStringLiteral("se1"), QStringLiteral("search"), QStringLiteral("find"), QStringLiteral("se5"),
                         QStringLiteral("drillpz"), QStringLiteral("se9"), QStringLiteral("help"), QStringLiteral("exit")});
        setToolLayout({{"rSetup", "打印设置", 263}, {"rPrint", {}, 141}, {"rPreview", "打印预览", 140}, {"rDataOut", "数据输出", 235}, {},
                       {"rSearch", {}, 122}, {"rFind", {}, 146}, {}, {"rDrillPZ", "联查凭证", 237}, {},
                       {"rHelp", {}, 125}, {"rExit", {}, 118}});
    }
    // From here on openCfWindow() can find this window. A second window of the same kind would
    // take over the slot.
    slot(summary) = this;
}

void CfWindow::onPageShown()
{
    pageLabel()->setText(summary_ ? src_->dateCaption + QStringLiteral("    ") + src_->itemCaption : src_->dateCaption);
}

void CfWindow::load()
{
    // The query has to run first, because rowCount is set inside page(). An empty result still
    // leaves the window open, with its headings, behind the message.
    reload();
    if (src_->rowCount == 0) ui::MsgBox(kNoData, ui::vbInformation, QStringLiteral("提示信息"));
}

void CfWindow::rSearch()
{
    // Created on first use and then kept, so the next search starts from the last choices. A
    // window first filled from a dialog already holds that dialog here and does not build a second
    // one.
    if (!condDialog) {
        condDialog = new CfCondDialog(sys_, summary_, this);
        static_cast<CfCondDialog*>(condDialog.data())->setWindow(this);
    }
    condDialog->exec();
}

void CfWindow::rDrillMXZ()
{
    const BookRow* row = currentRow();
    if (!row || !row->key.contains(QStringLiteral("item"))) return;
    CfWindow* d = openCfWindow(false);
    // The task is requested only when a new detail window is needed, and before it is built, so a
    // refusal leaves nothing behind. An open detail window is reused under the task it already
    // has.
    const bool fresh = !d;
    if (fresh) {
        if (!bookTask(QStringLiteral("GL1301"), -1)) return;
        d = new CfWindow(sys_, false);
    }
    // The whole range goes over, including the month or day mode and the unposted choice, so the
    // detail covers the same vouchers as the summary line. The item list is replaced by the one
    // code of that line.
    d->cf()->range = src_->range;
    d->cf()->items = {row->key.value(QStringLiteral("item")).toString()};
    d->cf()->dateCaption = src_->dateCaption;
    d->load();
    showBookWindow(d);
}

void CfWindow::rFind()
{
    if (summary_) {
        BookWindow::rFind();
        return;
    }
    if (!sys_) return;
    frmQuickSeekRow d(*sys_, this);
    d.SetForm = this;
    d.Kvgrd = grid();
    d.iType = 3;
    d.iLine = 4;
    d.XmClassID = QStringLiteral("98");
    d.prepare();
    d.exec();
}

void CfWindow::rDrillPZ()
{
    const BookRow* row = currentRow();
    if (!row || row->key.isEmpty()) return; // title and item subtotal rows
    DrillRequest r;
    // The voucher is taken from the row key filled in page(), not from the displayed cells, so
    // changing the look of the columns does not affect the drill.
    r.voucher = VoucherKeyOfRowKey(row->key);
    r.from = this;
    drillTo(drillVoucher(), r);
}

// ---- condition dialog

CfCondDialog::CfCondDialog(std::shared_ptr<SysObject> sys, bool summary, QWidget* parent)
    : QDialog(parent), sys_(sys ? sys : bookSession()), summary_(summary)
{
    setObjectName(summary ? QStringLiteral("frmXJLLTJBCond") : QStringLiteral("frmXJLLMXBCond"));
    attachMenuFlag(this);
    setWindowTitle(summary ? QStringLiteral("现金流量表_统计表") : QStringLiteral("现金流量表_明细表"));
    // Returns the widget with its own type, so it can be created, named and stored in one
    // expression.
    auto named = [](auto* w, const char* name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };
    optMonth = named(new QRadioButton(QStringLiteral("按月查询")), "optMonth");
    optDay = named(new QRadioButton(QStringLiteral("按日查询")), "optDay");
    cboMonthStart = named(new QComboBox, "cboMonthStart");
    cboMonthEnd = named(new QComboBox, "cboMonthEnd");
    txtDateFrom = named(new QLineEdit, "txtDateFrom");
    txtDateTo = named(new QLineEdit, "txtDateTo");
    chkInclude = named(new QCheckBox(QStringLiteral("包含未记账凭证")), "chkInclude");
    cmdCommit = named(new QPushButton(QStringLiteral("确认")), "cmdCommit");
    cmdExit = named(new QPushButton(QStringLiteral("取消")), "cmdExit");
    // The rest of the dialog takes the month as list index plus one, so both lists must hold the
    // months in order, starting with the first.
    fillYearMonths(sys_.get(), cboMonthStart, cboMonthEnd);

    auto* grid = new QGridLayout;
    grid->addWidget(optMonth, 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("月份")), 0, 1);
    grid->addWidget(cboMonthStart, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("-")), 0, 3);
    grid->addWidget(cboMonthEnd, 0, 4);
    cmdDateFrom = named(new QPushButton(QStringLiteral("...")), "cmdDateFrom");
    cmdDateTo = named(new QPushButton(QStringLiteral("...")), "cmdDateTo");
    // A box and its button side by side.
    auto pair = [](QLineEdit* box, QPushButton* b) {
        auto* h = new QHBoxLayout;
        h->setSpacing(2);
        b->setFixedWidth(28);
        // Push buttons in a QDialog are auto-default, and one with the focus would take the Enter
        // key over from cmdCommit.
        b->setAutoDefault(false);
        h->addWidget(box);
        h->addWidget(b);
        return h;
    };
    grid->addWidget(optDay, 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("日期")), 1, 1);
    grid->addLayout(pair(txtDateFrom, cmdDateFrom), 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("-")), 1, 3);
    grid->addLayout(pair(txtDateTo, cmdDateTo), 1, 4);
    connect(cmdDateFrom, &QPushButton::clicked, this, [this] { popCalendar(txtDateFrom); });
    connect(cmdDateTo, &QPushButton::clicked, this, [this] { popCalendar(txtDateTo); });
    txtDateFrom->installEventFilter(this);
    txtDateTo->installEventFilter(this);
    // The category boxes exist only in the summary and the item lists only in the detail. Code
    // that touches either must test summary_ first.
    if (summary) {
        txtXMItem0 = named(new QLineEdit, "txtXMItem0");
        txtXMItem1 = named(new QLineEdit, "txtXMItem1");
        cmdXMItem[0] = named(new QPushButton(QStringLiteral("...")), "cmdXMItem0");
        cmdXMItem[1] = named(new QPushButton(QStringLiteral("...")), "cmdXMItem1");
        grid->addWidget(new QLabel(QStringLiteral("项目分类")), 2, 1);
        grid->addLayout(pair(txtXMItem0, cmdXMItem[0]), 2, 2);
        grid->addWidget(new QLabel(QStringLiteral("-")), 2, 3);
        grid->addLayout(pair(txtXMItem1, cmdXMItem[1]), 2, 4);
        for (int i = 0; i < 2; ++i) {
            connect(cmdXMItem[i], &QPushButton::clicked, this, [this, i] { referCategory(i); });
            (i == 0 ? txtXMItem0 : txtXMItem1)->installEventFilter(this);
        }
    } else {
        XmCombos1 = new XmCombos(this);
        // Init() takes no arguments, so the item class and the connection are set before it is
        // called.
        XmCombos1->ItemClass = QStringLiteral("98");
        if (sys_) XmCombos1->Connection = sys_->AccConn();
        XmCombos1->Init();
        grid->addWidget(new QLabel(QStringLiteral("项目")), 2, 1);
        grid->addWidget(XmCombos1, 2, 2, 1, 3);
    }
    grid->addWidget(chkInclude, 3, 0, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdCommit);
    buttons->addWidget(cmdExit);
    auto* Frame3 = named(new QGroupBox, "Frame3");
    auto* f3 = new QVBoxLayout(Frame3);
    trvMyAcc = named(new QTreeWidget, "trvMyAcc");
    trvMyAcc->setHeaderHidden(true);
    f3->addWidget(trvMyAcc);
    auto* treeButtons = new QHBoxLayout;
    const QString captions[3] = {QStringLiteral("增加"), QStringLiteral("保存"), QStringLiteral("删除")};
    for (int i = 0; i < 3; ++i) {
        // The position is the command number passed to cmdButton_Click(): 0 adds, 1 saves, 2
        // deletes. savedConditions() picks buttons 1 and 2 by the same numbers.
        cmdButton[i] = new QPushButton(captions[i]);
        cmdButton[i]->setObjectName(QStringLiteral("cmdButton_%1").arg(i));
        cmdButton[i]->setAutoDefault(false);
        treeButtons->addWidget(cmdButton[i]);
        connect(cmdButton[i], &QPushButton::clicked, this, [this, i] { cmdButton_Click(i); });
    }
    f3->addLayout(treeButtons);
    connect(trvMyAcc, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* it) { savedConditions().clicked(it); });
    auto* body = new QHBoxLayout;
    body->addLayout(grid, 3);
    body->addWidget(Frame3, 2);
    auto* root = new QVBoxLayout(this);
    root->addLayout(body);
    root->addLayout(buttons);
    cmdCommit->setDefault(true);
    optMonth->setChecked(true);
    // Needs the tree and the three buttons, so it runs after they are created.
    savedConditions().fill();
    // Called by hand because the toggled signal is connected only on the next line. That one
    // connection serves both radio buttons, since choosing one unchecks the other.
    modeChanged();
    connect(optMonth, &QRadioButton::toggled, this, [this] { modeChanged(); });
    // Keeps the range in order by moving the other end. With months 3 to 5, picking 8 as the start
    // gives index 7 against 4, so the end moves to 8 as well. The activated signal comes only from
    // the user, so the two handlers do not set each other off and restoring a saved condition does
    // not trigger them.
    connect(cboMonthStart, &QComboBox::activated, this, [this](int i) {
        if (i > cboMonthEnd->currentIndex()) cboMonthEnd->setCurrentIndex(i);
    });
    connect(cboMonthEnd, &QComboBox::activated, this, [this](int i) {
        if (i < cboMonthStart->currentIndex()) cboMonthStart->setCurrentIndex(i);
    });
    connect(cmdCommit, &QPushButton::clicked, this, [this] {
        // An exception must not pass through Qt's signal delivery, so a failing query is turned
        // into a message here.
        try {
            cmdCommit_Click();
        } catch (const std::exception& e) {
            ui::MsgBox(QString::fromUtf8(e.what()), ui::vbCritical, QStringLiteral("提示信息"));
        }
    });
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
    // Cancelled from the menu with no statement open: the task ends here.
    connect(this, &QDialog::rejected, this, [this] {
        // The task stays when this dialog belongs to a window or a statement of the same kind is
        // open, because that window is still working under it.
        if (!win_ && !openCfWindow(summary_)) bookTask(summary_ ? QStringLiteral("GL1302") : QStringLiteral("GL1301"), 0);
    });
}

void CfCondDialog::modeChanged()
{
    // Boxes that are switched off keep their content, so going back to the other mode shows the
    // earlier entry again.
    const bool m = optMonth->isChecked();
    cboMonthStart->setEnabled(m);
    cboMonthEnd->setEnabled(m);
    txtDateFrom->setEnabled(!m);
    txtDateTo->setEnabled(!m);
    cmdDateFrom->setEnabled(!m);
    cmdDateTo->setEnabled(!m);
}

void CfCondDialog::setNameAsker(std::function<QString(QWidget*)> asker) { nameAsker() = std::move(asker); }

bool CfCondDialog::eventFilter(QObject* o, QEvent* e)
{
    // The type is tested before the cast, as only key events may be read as QKeyEvent. Returning
    // true stops the key from reaching the box.
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F2) {
        if (o == txtDateFrom || o == txtDateTo) {
            popCalendar(static_cast<QLineEdit*>(o));
            return true;
        }
        if (summary_ && (o == txtXMItem0 || o == txtXMItem1)) {
            referCategory(o == txtXMItem0 ? 0 : 1);
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void CfCondDialog::popCalendar(QLineEdit* box) { PickDate(box); }

void CfCondDialog::referCategory(int i)
{
    if (!sys_ || !summary_) return;
    QLineEdit* box = i == 0 ? txtXMItem0 : txtXMItem1;
    // The picker talks through the session's parameter block: class and current text go in, and
    // the choice is read back from a fresh copy after the call.
    RefParam p = sys_->RefParam();
    p.Para1 = QStringLiteral("98");
    p.Para2 = box->text();
    sys_->SetRefParam(p);
    common::ShowXmClassSel(*sys_);
    const RefParam r = sys_->RefParam();
    // This code is provisional. CheckXmClassRange() clears it and works it out again from the text
    // of the box, so text typed after picking counts.
    catCode_[i] = r.Chosen ? r.Result1.toString().trimmed() : QString();
    const QString name = r.Chosen ? r.Result2.toString().trimmed() : QString();
    if (!name.isEmpty()) box->setText(name);
}

bool CfCondDialog::CheckXmClassRange()
{
    if (!summary_) return true;
    QString names[2];
    QLineEdit* boxes[2] = {txtXMItem0, txtXMItem1};
    auto fail = [this](const QString& m, QLineEdit* box) {
        ui::MsgBox(m, ui::vbInformation, QStringLiteral("提示信息"));
        // A disabled dialog cannot give the focus to one of its boxes, so it is enabled first.
        setEnabled(true);
        box->setFocus();
        return false;
    };
    for (int i = 0; i < 2; ++i) {
        // Cleared on every pass, so an emptied box leaves an empty code. Otherwise the entry is
        // resolved to a code and the box is rewritten with the category's name. items() and
        // cmdCommit_Click() read these codes, so this check has to run before them.
        catCode_[i].clear();
        if (boxes[i]->text().trimmed().isEmpty()) continue;
        catCode_[i] = sys_->ResolveItemCat(QStringLiteral("98"), boxes[i]->text().trimmed(), 0);
        names[i] = catCode_[i].isEmpty() ? QString() : sys_->ItemCatText(QStringLiteral("98"), catCode_[i]);
        if (names[i].isEmpty())
            return fail(i == 0 ? QStringLiteral("起始项目分类有误！") : QStringLiteral("截止项目分类有误！"), boxes[i]);
        boxes[i]->setText(names[i]);
    }
    // With either end empty there is nothing to compare. The codes are compared as text, not as
    // numbers: "0101" to "02" passes because the second character decides, and equal codes pass
    // too.
    if (names[0].isEmpty() || names[1].isEmpty() || catCode_[0] <= catCode_[1]) return true;
    return fail(QStringLiteral("起始项目分类应小于等于截止项目分类！"), txtXMItem0);
}

bool CfCondDialog::checkDates()
{
    if (optMonth->isChecked()) return true;
    bool badTo = false;
    // An empty message means the dates are accepted; badTo tells which box gets the focus.
    // cmdCommit_Click() has the same steps written out, so a change to the check belongs in both
    // places.
    const QString m = checkCashDates(*sys_, txtDateFrom->text(), txtDateTo->text(), &badTo);
    if (m.isEmpty()) return true;
    ui::MsgBox(m, ui::vbInformation, QStringLiteral("提示信息"));
    (badTo ? txtDateTo : txtDateFrom)->setFocus();
    return false;
}

QList<CondItem> CfCondDialog::items() const
{
    // Row numbers and their meaning must match applyItems(), which reads them back. For the
    // summary, rows 1 and 2 store the category codes, not the names shown in the boxes.
    const bool month = optMonth->isChecked();
    const QString from = month ? QString::number(cboMonthStart->currentIndex() + 1) : txtDateFrom->text();
    const QString to = month ? QString::number(cboMonthEnd->currentIndex() + 1) : txtDateTo->text();
    const QString include = chkInclude->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    const QString mode = month ? QStringLiteral("1") : QStringLiteral("0");
    const QString a = QStringLiteral("and");
    if (summary_)
        return {{1, catCode_[0], QStringLiteral(">="), a, QStringLiteral("起始项目分类")},
                {2, catCode_[1], QStringLiteral("<="), a, QStringLiteral("截止项目分类")},
                {3, mode, QString(), QString(), QStringLiteral("按月/日期")},
                {4, from, QStringLiteral(">="), a, QStringLiteral("起始月/起始日期")},
                {5, to, QStringLiteral("<="), a, QStringLiteral("终止月/终止日期")},
                {6, include, QString(), QString(), QStringLiteral("是否包含未记账")}};
    QList<CondItem> out{{1, mode, QString(), QString(), QStringLiteral("按月/日")},
                        {2, from, QStringLiteral("="), QString(), QStringLiteral("起始月/起始日期")},
                        {3, to, QStringLiteral("="), a, QStringLiteral("截止月/截止日期")},
                        {4, include, QString(), QString(), QStringLiteral("是否包含未记账")}};
    // Rows 5 to 9: the five item lists, three numbers and the entry shown each. The store
    // keeps the value of a row only, so the value carries all four, tab-separated.
    for (int i = 0; i < XmCombos::kCount; ++i) {
        long chosen = 0, position = 0, spare = 0;
        QString caption;
        XmCombos1->GetCombo(i, chosen, position, spare, caption);
        const QString value = QStringList{QString::number(chosen), QString::number(position), QString::number(spare), caption}.join(QLatin1Char('\t'));
        out.append({5 + i, value, QString::number(chosen), QString::number(spare), caption});
    }
    return out;
}

void CfCondDialog::applyItems(const QList<CondItem>& items)
{
    // Row numbers of the mode, the range and the unposted tick in the two layouts.
    const int modeRow = summary_ ? 3 : 1, fromRow = summary_ ? 4 : 2, toRow = summary_ ? 5 : 3, includeRow = summary_ ? 6 : 4;
    // The range rows look at the mode button to choose between lists and date boxes, so the mode
    // row has to come before them, as items() writes it.
    for (const CondItem& it : items) {
        const int n = it.ObjectNum;
        if (summary_ && (n == 1 || n == 2)) {
            QLineEdit* box = n == 1 ? txtXMItem0 : txtXMItem1;
            // The stored value is the code; the box gets the name looked up for it, or nothing
            // when the code is empty.
            catCode_[n - 1] = it.Value.trimmed();
            box->setText(catCode_[n - 1].isEmpty() ? QString() : sys_->ItemCatText(QStringLiteral("98"), catCode_[n - 1]));
        } else if (n == modeRow) {
            (it.Value.trimmed() == QLatin1String("1") ? optMonth : optDay)->setChecked(true);
            modeChanged();
        } else if (n == fromRow || n == toRow) {
            // Reverses the plus one of items(): the third month has index 2, is stored as "3" and
            // returns to index 2.
            if (optMonth->isChecked()) (n == fromRow ? cboMonthStart : cboMonthEnd)->setCurrentIndex(it.Value.toInt() - 1);
            else (n == fromRow ? txtDateFrom : txtDateTo)->setText(it.Value);
        } else if (n == includeRow) {
            // Any value except "0" ticks the box, an empty one included.
            chkInclude->setChecked(it.Value.trimmed() != QLatin1String("0"));
        } else if (!summary_ && n >= 5 && n < 5 + XmCombos::kCount) {
            const QStringList f = it.Value.split(QLatin1Char('\t'));
            if (f.size() >= 4) {
                // The caption is the last field, and whatever follows the third tab is joined
                // again, so a caption that contains tabs comes back whole.
                XmCombos1->SetCombo(n - 5, f[0].toLong(), f[1].toLong(), f[2].toLong(), f.mid(3).join(QLatin1Char('\t')));
            } else if (n == 5) {
                // Kept by earlier versions: the item codes as one comma list in row 5.
                const QStringList codes = it.Value.split(QRegularExpression(QStringLiteral("[,，\\s]+")), Qt::SkipEmptyParts);
                // Entries are filled by position. With two codes in the list the first two boxes
                // get them and the others get an empty code, since value() returns an empty string
                // past the end; codes beyond the last box are dropped.
                for (int i = 0; i < XmCombos::kCount; ++i) XmCombos1->chooseCode(i, codes.value(i));
            }
        }
    }
}

SavedConditions CfCondDialog::savedConditions()
{
    // Built anew on each call and used at once. The callbacks capture this dialog, so the bundle
    // must not outlive it.
    SavedConditions c;
    c.tree = trvMyAcc;
    c.save = cmdButton[1];
    c.remove = cmdButton[2];
    // Different keys keep the saved conditions of the two statements apart, which matters because
    // their row numbers mean different things.
    c.book = summary_ ? QStringLiteral("XJT") : QStringLiteral("XJM");
    c.session = [this] { return sys_.get(); };
    c.user = [this] { return sys_ ? sys_->CurUser().Id : QString(); };
    c.items = [this] { return items(); };
    c.apply = [this](const QList<CondItem>& i) { applyItems(i); };
    c.asker = nameAsker();
    return c;
}

void CfCondDialog::cmdButton_Click(int index)
{
    // Deleting needs no valid entries. For the other two commands the check also refreshes the
    // category codes that items() is about to store.
    if (index != 2 && (!CheckXmClassRange() || !checkDates())) return;
    savedConditions().command(index, this);
}

bool CfCondDialog::cmdCommit_Click()
{
    // Comes first because it also fills the category codes copied into the source below.
    if (!CheckXmClassRange()) return false;
    CfRange r;
    r.monthMode = optMonth->isChecked();
    QString caption;
    if (r.monthMode) {
        r.fromMonth = cboMonthStart->currentIndex() + 1;
        r.toMonth = cboMonthEnd->currentIndex() + 1;
        caption = QStringLiteral("月份：") + cboMonthStart->currentText() + QLatin1Char('-') + cboMonthEnd->currentText();
    } else {
        bool badTo = false;
        const QString m = checkCashDates(*sys_, txtDateFrom->text(), txtDateTo->text(), &badTo);
        if (!m.isEmpty()) {
            ui::MsgBox(m, ui::vbInformation, QStringLiteral("提示信息"));
            (badTo ? txtDateTo : txtDateFrom)->setFocus();
            return false;
        }
        // An empty box leaves that date invalid, which means no limit was given at that end; the
        // caption then has nothing on that side of the dash.
        if (!txtDateFrom->text().trimmed().isEmpty()) r.from = SysObject::TextToDate(txtDateFrom->text().trimmed());
        if (!txtDateTo->text().trimmed().isEmpty()) r.to = SysObject::TextToDate(txtDateTo->text().trimmed());
        caption = (summary_ ? QStringLiteral("日期：") : QString()) + (r.from.isValid() ? r.from.toString(QStringLiteral("yyyy.MM.dd")) : QString()) +
                  QLatin1Char('-') + (r.to.isValid() ? r.to.toString(QStringLiteral("yyyy.MM.dd")) : QString());
    }
    r.includeUnposted = chkInclude->isChecked();
    // The window this dialog is bound to comes first, then an open one of the same kind; a new one
    // is made only when there is neither.
    CfWindow* w = win_ ? win_.data() : openCfWindow(summary_);
    menuFlagQuery(this, w);
    const bool fresh = !w;
    if (fresh) {
        w = new CfWindow(sys_, summary_);
        win_ = w;
    }
    // The window keeps the dialog that filled it: 查询 shows it again as it was left.
    win_ = w;
    // A window that already has a dialog keeps it, even when another dialog fills it this time.
    if (!w->condDialog) w->condDialog = this;
    w->cf()->range = r;
    w->cf()->dateCaption = caption;
    if (summary_) {
        w->cf()->startCat = catCode_[0];
        w->cf()->endCat = catCode_[1];
        w->cf()->itemCaption = QStringLiteral("项目分类：") + txtXMItem0->text().trimmed() + QStringLiteral(" - ") + txtXMItem1->text().trimmed();
    } else {
        XmCombos1->MakeCond();
        w->cf()->items = XmCombos1->CondCodes();
    }
    // The dialog goes away and the window is shown before the query, so a message about missing
    // data appears over the statement rather than over the dialog.
    hide();
    showBookWindow(w);
    w->load();
    showBookWindow(w);
    // Ends with accept(), so the handler of the rejected signal, which may end the task, does not
    // run.
    accept();
    return true;
}

void CfWindow::keyPressEvent(QKeyEvent* e)
{
    // F3 asks again, Ctrl+P prints.
    if (bookKeys(e, QStringLiteral("rSearch"))) return;
    // Keys that bookKeys() does not take go on to the frame's own handling.
    BookWindow::keyPressEvent(e);
}

} // namespace gl::books::cashflow

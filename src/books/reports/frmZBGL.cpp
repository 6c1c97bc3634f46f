/*
 * Lets the user pick a report in a tree, confirm its filter and read the rows in a book window.
 * ShowReportManager opens the tree, whose commands reach rptOpen through openReport. That runs
 * frmRptFilter, which checks the filter and reads the rows while the dialog is still open, and
 * then ShowReportWindow wraps them in an RptBookSource for display. The session comes from
 * bookSession(), and the openers return silently when there is none. The year list in
 * common::gAccYears is shared state, loaded again before each read of rows.
 */
#include "books/reports/frmZBGL.h"

#include "platform/ui/ToolTable.h"
#include "books/frame/BookServices.h"
#include "books/frame/BookWindow.h"
#include "common/BookLaunchers.h"
#include "common/SqlHelpers.h"
#include "platform/db/NumText.h"
#include "platform/session/SysObject.h"
#include "platform/login/LoginObject.h"
#include "platform/ui/MsgBox.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace gl::books::reports {

namespace {

const QString kRptTitle = QStringLiteral("提示信息");
const QString kRptFolder = QStringLiteral("总账报表");

// Money columns right-aligned and exported as money; numbers as numbers.
int rptKindOf(const QString& caption)
{
    // The exact caption decides, not the type of the value. A new amount or quantity column must
    // be added to one of these lists, or it gets kind 10 and layout() aligns it left as text.
    static const QStringList money{QStringLiteral("借方金额"), QStringLiteral("贷方金额"), QStringLiteral("外币借方金额"),
                                   QStringLiteral("外币贷方金额"), QStringLiteral("外币"), QStringLiteral("金额")};
    static const QStringList number{QStringLiteral("数量借方"), QStringLiteral("数量贷方"), QStringLiteral("数量"),
                                    QStringLiteral("汇率"), QStringLiteral("单价")};
    if (money.contains(caption)) return 5;
    if (number.contains(caption)) return 7;
    return 10;
}

// A date text of the filter ("" = no bound); false when it is no date.
bool rptDate(const QString& text, QDate& out)
{
    // out is null both for an empty text and for a bad one, so only the return value tells "no
    // bound" from "not a date".
    const QString t = foldWidth(text.trimmed());
    out = QDate();
    if (t.isEmpty()) return true;
    // The formats are tried in order and the first valid one wins: "2024-03-05" matches the first,
    // "2024-3-5" needs the one-digit form "yyyy-M-d", and "20240305" gets as far as the last.
    for (const char* f : {"yyyy-MM-dd", "yyyy.MM.dd", "yyyy/MM/dd", "yyyy-M-d", "yyyy.M.d", "yyyy/M/d", "yyyyMMdd"}) {
        out = QDate::fromString(t, QLatin1String(f));
        if (out.isValid()) return true;
    }
    return false;
}

} // namespace

// Text of one cell. A zero Money or double gives an empty cell, while an integer 0 falls through
// to the last line and shows as "0". Doubles get two decimals, so 12.5 reads "12.50" and a rate of
// 6.8345 reads "6.83".
QString RptCellText(const QVariant& v)
{
    if (!v.isValid() || v.isNull()) return QString();
    if (v.userType() == qMetaTypeId<Money>()) {
        const Money m = v.value<Money>();
        return m.isZero() ? QString() : m.toString(2, true);
    }
    if (v.userType() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    if (v.userType() == QMetaType::Double) {
        const double d = v.toDouble();
        if (d == 0) return QString();
        return QString::number(d, 'f', 2);
    }
    return v.toString();
}

RptBookSource::RptBookSource(QString title, RptResult result) : title_(std::move(title)), result_(std::move(result)) {}

// One column per caption, in caption order, the same for every page style. page() fills its cells
// by position, so the captions and the values of each row must keep the same order.
BookLayout RptBookSource::layout(PageStyle) const
{
    BookLayout l;
    for (const QString& c : result_.captions) {
        const int kind = rptKindOf(c);
        const int align = kind == 10 ? int(Qt::AlignLeft | Qt::AlignVCenter) : int(Qt::AlignRight | Qt::AlignVCenter);
        l.add(c, QString(), c, kind == 5 ? 1800 : c == QStringLiteral("摘要") ? 3000 : 1200, align, kind);
    }
    return l;
}

// The whole report is a single page, however many rows it has, with the report title as its
// reference.
QVector<BookPageRef> RptBookSource::pages() { return {BookPageRef{title_, title_}}; }

BookPage RptBookSource::page(const BookPageRef& ref, PageStyle, BookStop& stop)
{
    BookPage p;
    p.ref = ref;
    p.head[QStringLiteral("Header")] = title_;
    int n = 0;
    for (const QVariantList& r : result_.rows) {
        // The stop request is polled once in 256 rows (at row 256, 512 and so on), and a stop
        // returns the page with the rows gathered so far. Row 256 itself is then not added.
        if ((++n & 255) == 0 && stop.stopped()) break;
        BookRow row;
        for (const QVariant& v : r) row.cells << RptCellText(v);
        // The opening row is known only by its text in the "摘要" column. Without such a column
        // indexOf gives -1, value(-1) gives an empty string, and no row is marked.
        if (row.cells.value(result_.captions.indexOf(QStringLiteral("摘要"))) == QStringLiteral("期初")) row.kind = BookRowKind::Opening;
        p.rows << row;
    }
    return p;
}

frmRptFilter::frmRptFilter(std::shared_ptr<SysObject> sys, const QString& report, const RptFilter& preset, QWidget* parent)
    : QDialog(parent), sys_(std::move(sys)), report_(report)
{
    setObjectName(QStringLiteral("frmRptFilter"));
    setWindowTitle(report + QStringLiteral("过滤条件"));
    auto* form = new QFormLayout;
    auto edit = [this](const char* name, const QString& text = {}) {
        auto* e = new QLineEdit(text, this);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    const auto dateText = [](const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString(); };
    txtDateFrom = edit("txtDateFrom", dateText(preset.from));
    txtDateTo = edit("txtDateTo", dateText(preset.to));
    auto* dates = new QHBoxLayout;
    dates->addWidget(txtDateFrom);
    dates->addWidget(new QLabel(QStringLiteral("至"), this));
    dates->addWidget(txtDateTo);
    form->addRow(QStringLiteral("制单日期"), dates);
    cboBook = new QComboBox(this);
    cboBook->setObjectName(QStringLiteral("cboBook"));
    cboBook->addItems({QStringLiteral("是"), QStringLiteral("否")});
    // The box is not editable, so a preset that is neither "是" nor "否" leaves the first entry,
    // "是", selected.
    cboBook->setCurrentText(preset.ibook.isEmpty() ? QStringLiteral("是") : preset.ibook);
    form->addRow(QStringLiteral("包括未记账凭证"), cboBook);
    // The six code boxes are created for both reports, so the members are valid pointers whichever
    // report is asked for; only 辅助明细表 puts them in the form.
    txtKm = edit("txtKm", preset.ccode);
    txtDept = edit("txtDept", preset.dept);
    txtPerson = edit("txtPerson", preset.person);
    txtCus = edit("txtCus", preset.cus);
    txtVen = edit("txtVen", preset.ven);
    txtItem = edit("txtItem", preset.item);
    const bool ass = report == kAssDetail;
    if (ass) {
        form->addRow(QStringLiteral("科目编码"), txtKm);
        form->addRow(QStringLiteral("部门编码"), txtDept);
        form->addRow(QStringLiteral("个人编码"), txtPerson);
        form->addRow(QStringLiteral("客户编码"), txtCus);
        form->addRow(QStringLiteral("供应商编号"), txtVen);
        form->addRow(QStringLiteral("项目编码"), txtItem);
        for (const QString& caption : AssDetailNameItems()) {
            auto* e = new QLineEdit(preset.names.value(caption), this);
            e->setObjectName(QStringLiteral("txtName_") + caption);
            nameBoxes.insert(caption, e);
            form->addRow(caption, e);
        }
    } else {
        // These boxes are children of the dialog but in no layout here, so without hide() they
        // would be drawn over its top left corner.
        for (QLineEdit* e : {txtKm, txtDept, txtPerson, txtCus, txtVen, txtItem}) e->hide();
    }
    cmdOK = new QPushButton(QStringLiteral("确定"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("取消"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* root = new QVBoxLayout(this);
    root->addLayout(form);
    root->addLayout(buttons);
    // The dialog is accepted only after confirm() has read the rows. On a refusal or a database
    // error it stays open with the input kept.
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        if (confirm()) accept();
    });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Reads the boxes as they stand. The results of rptDate are dropped, so an unreadable date would
// pass as "no bound"; confirm() therefore checks both date boxes before it calls this. Blank name
// boxes add no entry to names, which matters because any value there drops the opening row.
RptFilter frmRptFilter::filter() const
{
    RptFilter f;
    rptDate(txtDateFrom->text(), f.from);
    rptDate(txtDateTo->text(), f.to);
    f.ibook = cboBook->currentText();
    if (report_ == kAssDetail) {
        f.ccode = txtKm->text().trimmed();
        f.dept = txtDept->text().trimmed();
        f.person = txtPerson->text().trimmed();
        f.cus = txtCus->text().trimmed();
        f.ven = txtVen->text().trimmed();
        f.item = txtItem->text().trimmed();
        for (auto it = nameBoxes.begin(); it != nameBoxes.end(); ++it)
            if (!it.value()->text().trimmed().isEmpty()) f.names.insert(it.key(), it.value()->text().trimmed());
    }
    return f;
}

bool frmRptFilter::confirm()
{
    QString message;
    try {
        QDate d;
        for (QLineEdit* e : {txtDateFrom, txtDateTo}) {
            if (!rptDate(e->text(), d)) {
                ui::MsgBox(QStringLiteral("制单日期不是有效的日期！"), ui::vbInformation, kRptTitle, this);
                e->setFocus();
                return false;
            }
        }
        RptFilter f = filter();
        // Set only after the date checks, so their early return leaves no wait cursor behind. The
        // normal path restores it before any message is shown; a DbError skips that line, and its
        // handler restores it instead.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        common::gAccYears = common::LoadAccYears(*sys_->SysConn(), sys_->AccInfo().AccId);
        QString refused;
        bool ok = CheckFilter(*sys_, report_, f, message, &refused);
        // A name typed in a code box is replaced by the archive's code, so the user sees what was
        // really matched. This happens before the rows are read, so the codes stay in the boxes
        // even if that read is refused.
        if (ok && report_ == kAssDetail) {
            // The boxes show the codes the filter reads.
            for (auto [box, code] : {std::pair{txtKm, f.ccode}, std::pair{txtDept, f.dept}, std::pair{txtPerson, f.person},
                                     std::pair{txtCus, f.cus}, std::pair{txtVen, f.ven}, std::pair{txtItem, f.item}})
                box->setText(code);
            if (QLineEdit* e = nameBoxes.value(QStringLiteral("业务员所属部门"))) e->setText(f.names.value(QStringLiteral("业务员所属部门")));
        }
        // Rows are read only for a filter that passed the check, so message holds the text of
        // whichever step refused. On success result_ keeps the rows that rptOpen takes after the
        // dialog closes.
        if (ok)
            ok = report_ == kAssDetail ? AssDetailRows(*sys_, common::gAccYears, f, result_, message)
                                       : CodeRemarkRows(*sys_, common::gAccYears, f, result_, message);
        QApplication::restoreOverrideCursor();
        if (!ok) {
            ui::MsgBox(message, ui::vbInformation, kRptTitle, this);
            const QMap<QString, QLineEdit*> boxes = {{QStringLiteral("科目编码"), txtKm},   {QStringLiteral("部门编码"), txtDept},
                                                     {QStringLiteral("个人编码"), txtPerson}, {QStringLiteral("客户编码"), txtCus},
                                                     {QStringLiteral("供应商编号"), txtVen},  {QStringLiteral("项目编码"), txtItem}};
            // The refused caption is looked up among the code boxes first and then among the name
            // boxes: "部门编码" leads to txtDept, "业务员" to its name box. A refusal that names no item
            // finds nothing, and the focus stays where it was.
            if (QLineEdit* e = boxes.value(refused, nameBoxes.value(refused))) e->setFocus();
            return false;
        }
        return true;
    } catch (const DbError& e) {
        QApplication::restoreOverrideCursor();
        ui::MsgBox((report_ == kAssDetail ? QStringLiteral("辅助明细表调用失败！") : QStringLiteral("各年度科目备查项数或名称不一致！"))
                       + QStringLiteral("\n") + e.description(),
                   ui::vbInformation, kRptTitle, this);
        return false;
    }
}

// Builds and shows the window for rows already read; nothing is queried here. The report name
// picks the object name, the width key and the print key, so each report keeps its own settings.
BookWindow* ShowReportWindow(std::shared_ptr<SysObject> sys, const QString& report, const RptResult& result)
{
    auto* w = new BookWindow(report);
    w->setObjectName(report == kAssDetail ? QStringLiteral("frmRptMxz") : QStringLiteral("frmRptRemark"));
    // sys is moved from here and must not be used further down.
    w->setSession(std::move(sys));
    // Column widths kept per report; the reports hold no task.
    w->setWidthKey(report == kAssDetail ? QStringLiteral("GL030502") : QStringLiteral("GL010404"));
    w->setPrintKey(report == kAssDetail ? QStringLiteral("GLRptMxz") : QStringLiteral("GLRptRemark"));
    w->setStyles({PageStyle::Je});
    // The box above the grid holds the report itself.
    w->setPageCaption(QStringLiteral("报表"));
    // Scores of columns, most of them empty: the print keeps to the page's width.
    w->setPrintFitWidth(true);
    // The source holds its own copy of the result, so the window does not depend on the filter
    // dialog, which is gone once rptOpen returns. It must be set before reload().
    w->setSource(std::make_shared<RptBookSource>(report, result));
    w->reload();
    showBookWindow(w);
    return w;
}

namespace {

// Shared path of both reports: preset, filter dialog, window. Cancelling the dialog ends it with
// no window made.
void rptOpen(const QString& report)
{
    std::shared_ptr<SysObject> sys = bookSession();
    if (!sys) return;
    RptFilter preset;
    // Both bounds start at the login date, so a login on 2024-03-15 proposes that single day.
    // Without a login object the date kept in the session is used.
    if (auto login = bookServices().login ? bookServices().login() : nullptr) {
        preset.from = login->LoginDate();
        preset.to = login->LoginDate();
    } else {
        preset.from = preset.to = sys->LoginInfo().Date;
    }
    preset.ibook = QStringLiteral("是");
    frmRptFilter dlg(sys, report, preset, QApplication::activeWindow());
    if (dlg.exec() != QDialog::Accepted) return;
    ShowReportWindow(sys, report, dlg.rows());
}

} // namespace

// Database errors during confirm are already reported by the dialog; this catches what is thrown
// outside it. Restoring the cursor does nothing when no override is set, so it is harmless if the
// failure came before the wait cursor.
void OpenAssDetailReport()
{
    try {
        rptOpen(kAssDetail);
    } catch (const std::exception&) {
        QApplication::restoreOverrideCursor();
        ui::MsgBox(QStringLiteral("打开辅助明细表失败！"), ui::vbInformation, kRptTitle);
    }
}

// Checks the memo names before the filter is offered, so a mismatch ends here with the check's own
// message instead of after the user has filled in the dialog. The years loaded here are loaded
// again at each confirm.
void ShowCodeRemarkReport()
{
    try {
        std::shared_ptr<SysObject> sys = bookSession();
        if (!sys) return;
        common::gAccYears = common::LoadAccYears(*sys->SysConn(), sys->AccInfo().AccId);
        QString message;
        if (!common::CheckCodeRemarkNames(*sys->AccConn(), message)) {
            ui::MsgBox(message, ui::vbInformation, kRptTitle);
            return;
        }
        rptOpen(kCodeRemark);
    } catch (const std::exception&) {
        QApplication::restoreOverrideCursor();
        ui::MsgBox(QStringLiteral("打开科目备查资料报表失败！"), ui::vbInformation, kRptTitle);
    }
}

frmZBGL::frmZBGL(std::shared_ptr<SysObject> sys, QWidget* parent) : QWidget(parent), sys_(std::move(sys))
{
    setObjectName(QStringLiteral("frmZBGL"));
    setWindowTitle(QStringLiteral("账簿"));
    // Closing deletes the window, which also clears the QPointer in ShowReportManager, so the next
    // call builds a new one.
    setAttribute(Qt::WA_DeleteOnClose);
    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ui::fillToolbar(Toolbar1,
                    {{QStringLiteral("Open"), QStringLiteral("打开"), QStringLiteral("打开所选报表"), 132},
                     {QStringLiteral("Delete"), QStringLiteral("删除"), QStringLiteral("删除所选的报表"), 114},
                     {QStringLiteral("Refresh"), QStringLiteral("刷新"), {}, 149},
                     {QStringLiteral("Help"), QStringLiteral("帮助"), {}, 125},
                     {QStringLiteral("Exit"), QStringLiteral("退出"), QStringLiteral("退出总账报表"), 118}},
                    [this](const QString& key) { command(key); });
    KVzbgl1 = new QTreeWidget(this);
    KVzbgl1->setObjectName(QStringLiteral("KVzbgl1"));
    KVzbgl1->setHeaderHidden(true);
    connect(KVzbgl1, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item, int) {
        // NodeKind() and ReportName() read the current item, so the activated one must become
        // current before they are asked. Activating the folder runs no command.
        if (item) KVzbgl1->setCurrentItem(item);
        if (NodeKind() == 2) command(QStringLiteral("Open"));
    });
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(Toolbar1);
    root->addWidget(KVzbgl1);
    resize(420, 480);
    // Reports are told apart by name alone, because the tree keeps no other identity for them.
    // command() tests this callback before calling it.
    openReport = [this](const QString& name) {
        if (name == kAssDetail) OpenAssDetailReport();
        else if (name == kCodeRemark) ShowCodeRemarkReport();
        // A stored custom report needs the suite's report component, which this program lacks.
        else ui::MsgBox(QStringLiteral("打开报表") + name + QStringLiteral("失败！"), ui::vbInformation, kRptTitle, this);
    };
    refresh();
}

// Rebuilds the tree from nothing, so item pointers and the selection held before the call are
// lost. The two built-in reports come first, and a stored report bearing one of their names is not
// listed twice.
void frmZBGL::refresh()
{
    KVzbgl1->clear();
    auto* folder = new QTreeWidgetItem(KVzbgl1, {kRptFolder});
    // The user role holds the node kind that NodeKind() returns: 1 for the folder, 2 for a report.
    folder->setData(0, Qt::UserRole, 1);
    QStringList reports{kAssDetail, kCodeRemark};
    try {
        for (const QString& r : StoredReports(*sys_->AccConn(), subSysId()))
            if (!reports.contains(r)) reports << r;
    } catch (const DbError& e) {
        ui::MsgBox(e.description(), ui::vbInformation, kRptTitle, this);
    }
    for (const QString& r : reports) {
        auto* item = new QTreeWidgetItem(folder, {r});
        item->setData(0, Qt::UserRole, 2);
    }
    folder->setExpanded(true);
    // The folder has at least the two built-in reports, so child(0) exists; each refresh puts the
    // selection back on the first one.
    KVzbgl1->setCurrentItem(folder->child(0));
}

QString frmZBGL::subSysId() const
{
    // Anything but a system service answering "GF" counts as "GL", including no service at all.
    // The result selects which stored reports are listed and deleted.
    return bookServices().systemId && bookServices().systemId() == QLatin1String("GF") ? QStringLiteral("GF") : QStringLiteral("GL");
}

int frmZBGL::NodeKind() const
{
    // 0 means that no item is current, which makes Open and Delete do nothing.
    const QTreeWidgetItem* i = KVzbgl1->currentItem();
    return i ? i->data(0, Qt::UserRole).toInt() : 0;
}

QString frmZBGL::ReportName() const
{
    // Kind 2 implies a current item, so the pointer needs no test of its own.
    return NodeKind() == 2 ? KVzbgl1->currentItem()->text(0) : QString();
}

// Single entry for the toolbar, the tree and the keyboard; an unknown key does nothing. Exceptions
// end here with a message, so they do not escape into Qt's event handling.
void frmZBGL::command(const QString& key)
{
    try {
        if (key == QLatin1String("Open")) {
            if (NodeKind() != 2) return;
            if (openReport) openReport(ReportName());
        } else if (key == QLatin1String("Delete")) {
            if (NodeKind() != 2) return;
            // The name is copied now because refresh() below destroys the item it comes from.
            const QString name = ReportName();
            if (name == kAssDetail || name == kCodeRemark) {
                ui::MsgBox(QStringLiteral("此报表为固定报表，无法删除！"), ui::vbInformation, kRptTitle, this);
                return;
            }
            // The right to manage reports, asked in the general ledger only.
            if (subSysId() == QLatin1String("GL") && bookServices().taskCheck) {
                if (!bookServices().taskCheck(QStringLiteral("AS11GL"), -1)) return;
                bookServices().taskCheck(QStringLiteral("AS11GL"), 0);
            }
            if (ui::MsgBox(QStringLiteral("确实要删除此报表吗？"), ui::vbYesNo | ui::vbInformation, kRptTitle, this) != ui::vbYes) return;
            const bool ok = DeleteReportDef(*sys_->AccConn(), subSysId(), name);
            // The tree is rebuilt before the outcome is announced, and after a failure too, so
            // behind the message it already shows what is stored.
            refresh();
            ui::MsgBox(ok ? QStringLiteral("删除成功！") : QStringLiteral("删除失败！"), ui::vbInformation, kRptTitle, this);
        } else if (key == QLatin1String("Refresh")) {
            refresh();
        } else if (key == QLatin1String("Help")) {
            if (bookServices().help) bookServices().help(QStringLiteral("账簿"));
        } else if (key == QLatin1String("Exit")) {
            // With delete-on-close Qt defers the deletion to the event loop, so the handler that
            // called this can still return normally.
            close();
        }
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        ui::MsgBox(QString::fromUtf8(e.what()), ui::vbInformation, kRptTitle, this);
    }
}

void frmZBGL::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && NodeKind() == 2) {
        command(QStringLiteral("Open"));
        return;
    }
    QWidget::keyPressEvent(e);
}

void ShowReportManager()
{
    // At most one manager window is tracked. The QPointer turns null by itself when the window is
    // destroyed, so it never dangles between calls.
    static QPointer<frmZBGL> open;
    std::shared_ptr<SysObject> sys = bookSession();
    if (!sys) return;
    // A window of an earlier login is not reused.
    if (open && open->session() != sys.get()) {
        open->close();
        // Cleared by hand because the closed window is deleted later and would still be found by
        // the next test.
        open = nullptr;
    }
    if (open) {
        // An open window is only brought up again; its list is not read anew, which is left to the
        // Refresh command.
        showBookWindow(open);
        return;
    }
    open = new frmZBGL(sys);
    showBookWindow(open);
}

} // namespace gl::books::reports

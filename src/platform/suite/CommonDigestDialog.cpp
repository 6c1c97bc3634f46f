/*
 * Runs a modal dialog in which the user maintains and picks either common digests (GL_bdigest) or
 * common vouchers (GL_bfreq), as Mode decides. Mode 0 embeds an ArchiveEditor driven by
 * commonDigestDef; other values build a voucher grid with a second grid for the lines of the
 * current voucher. Show calls prepare, which builds the widgets on first use and then only resets
 * the answer. The pick goes back to the caller through the shared SysObject->RefParam(). The free
 * functions need only a connection, so they work without the dialog.
 */
#include "platform/suite/CommonDigestDialog.h"
#include "platform/ui/Captions.h"

#include "platform/db/DbRecordset.h"
#include "platform/session/SysObject.h"
#include "platform/suite/ArchiveEditor.h"
#include "platform/ui/MsgBox.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace gl::suite {

namespace {

QTableWidget* makeGrid(QWidget* parent, const char* name, const QStringList& heads)
{
    auto* g = new QTableWidget(parent);
    g->setObjectName(QLatin1String(name));
    g->setColumnCount(heads.size());
    g->setHorizontalHeaderLabels(heads);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    // Read-only cells leave the double click free for picking a row.
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

// The item has no owner until setItem hands it to a grid.
QTableWidgetItem* cell(const QString& text, bool right = false)
{
    auto* it = new QTableWidgetItem(text);
    if (right) it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return it;
}
} // namespace

// The column names cid and ctext are also the keys by which pickCurrent reads the editor's row, so
// a rename must be made in both places.
ArchiveDef commonDigestDef()
{
    ArchiveDef d;
    d.title = QStringLiteral("常用摘要");
    d.kindName = QStringLiteral("常用摘要");
    d.table = QStringLiteral("GL_bdigest");
    d.orderBy = QStringLiteral("cid");
    FieldDef id;
    id.column = QStringLiteral("cid");
    id.caption = QStringLiteral("摘要编码");
    id.key = true;
    id.required = true;
    id.codeText = true;
    id.maxLen = 10;
    FieldDef text;
    text.column = QStringLiteral("ctext");
    text.caption = QStringLiteral("摘要内容");
    text.required = true;
    text.maxLen = 60;
    d.fields << id << text;
    return d;
}

// Text that matches no cid comes back unchanged, so callers can pass either a code or free text.
// With a row "01" / "Rent", "01" gives "Rent" while "Rent paid" stays "Rent paid".
QString DigestByCode(DbConnection& conn, const QString& text)
{
    if (text.isEmpty()) return text;
    const QVariant v = conn.scalar(QStringLiteral("select ctext from GL_bdigest where cid=? order by cid"), {text});
    return v.isValid() && !v.isNull() ? v.toString() : text;
}

QList<CommonVoucher> commonVouchers(DbConnection& conn)
{
    QList<CommonVoucher> out;
    DbRecordset rs = conn.OpenRecordset(
        QStringLiteral("select h.c_id as c_id, h.cText as ctext, h.csign as csign, "
                       "(select count(*) from GL_bfreq l where l.c_id=h.c_id) as nlines "
                       "from GL_bfreq h where h.inid=1 order by h.c_id"));
    for (; !rs.Eof(); rs.MoveNext())
        out << CommonVoucher{rs.str(QStringLiteral("c_id")), rs.str(QStringLiteral("ctext")), rs.str(QStringLiteral("csign")),
                             int(rs.integer(QStringLiteral("nlines")))};
    return out;
}

// Removes all lines stored under the code in one statement; false means that no row had this code.
bool deleteCommonVoucher(DbConnection& conn, const QString& code)
{
    DbTransaction t(conn);
    const qint64 n = conn.Execute(QStringLiteral("delete from GL_bfreq where c_id=?"), {code});
    t.commit();
    return n > 0;
}

// Builds no widgets yet, because the layout depends on Mode, which is read in prepare.
CommonDigestDialog::CommonDigestDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CommonDigestDialog"));
}

// Child widgets are deleted by the QWidget base destructor, after the members of this class are
// gone, so the destroyed handler would write to a dead editor_.
CommonDigestDialog::~CommonDigestDialog()
{
    // The embedded editor goes with the dialog; its destruction must not reach reject().
    if (editor_) disconnect(editor_, nullptr, this, nullptr);
}

// Chosen is cleared on every call, so a cancelled dialog cannot pass on an earlier pick. Mode must
// be set before the first call and kept afterwards: the widgets are built once, while pickCurrent
// reads Mode again.
bool CommonDigestDialog::prepare()
{
    if (!SysObject) return false;
    SysObject->RefParam().Chosen = false;
    if (!built_) {
        conn_ = SysObject->AccConn();
        if (Mode == 0) buildDigests();
        else buildVouchers();
        built_ = true;
    }
    return true;
}

// Blocks until the dialog closes; the caller then finds the outcome in RefParam. Without a
// SysObject nothing is shown.
void CommonDigestDialog::Show()
{
    if (prepare()) exec();
}

void CommonDigestDialog::buildDigests()
{
    setWindowTitle(QStringLiteral("常用摘要"));
    editor_ = new ArchiveEditor(conn_, commonDigestDef(), this);
    editor_->setObjectName(QStringLiteral("frmArchive_GL_bdigest"));
    // The editor's own exit (button or Esc) closes and deletes it: the dialog ends with it.
    connect(editor_, &QObject::destroyed, this, [this] {
        // Cleared before reject so that nothing reaches the editor while it is being destroyed.
        editor_ = nullptr;
        reject();
    });
    cmdSelect = new QPushButton(QStringLiteral("选择"), this);
    cmdSelect->setObjectName(QStringLiteral("cmdSelect"));
    // Borrowed from the editor, which owns the button and handles its click; no connection is made
    // here.
    cmdExit = editor_->cmdExit;
    connect(cmdSelect, &QPushButton::clicked, this, [this] { pickCurrent(); });
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(editor_, 1);
    auto* bar = new QHBoxLayout;
    bar->addStretch();
    bar->addWidget(cmdSelect);
    lay->addLayout(bar);
    resize(640, 420);
}

void CommonDigestDialog::buildVouchers()
{
    setWindowTitle(QStringLiteral("常用凭证"));
    // The column order matters: currentVoucherCode reads the code from column 0 and pickCurrent
    // the text from column 1.
    grdList = makeGrid(this, "grdList", {QStringLiteral("代号"), QStringLiteral("说明"), QStringLiteral("凭证类别"), QStringLiteral("行数")});
    grdLines = makeGrid(this, "grdLines", {QStringLiteral("摘要"), QStringLiteral("科目编码"), QStringLiteral("借方金额"),
                                           QStringLiteral("贷方金额")});
    cmdSelect = new QPushButton(QStringLiteral("选择"), this);
    cmdSelect->setObjectName(QStringLiteral("cmdSelect"));
    cmdSelect->setDefault(true);
    cmdDelete = new QPushButton(QStringLiteral("删除"), this);
    cmdDelete->setObjectName(QStringLiteral("cmdDelete"));
    cmdExit = new QPushButton(QStringLiteral("退出"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    connect(cmdSelect, &QPushButton::clicked, this, [this] { pickCurrent(); });
    connect(cmdDelete, &QPushButton::clicked, this, &CommonDigestDialog::deleteVoucher);
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(grdList, &QTableWidget::itemSelectionChanged, this, &CommonDigestDialog::showLines);
    connect(grdList, &QTableWidget::cellDoubleClicked, this, [this] { pickCurrent(); });
    auto* lay = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    bar->addWidget(cmdSelect);
    bar->addWidget(cmdDelete);
    bar->addStretch();
    bar->addWidget(cmdExit);
    lay->addLayout(bar);
    lay->addWidget(grdList, 1);
    lay->addWidget(new QLabel(QStringLiteral("分录"), this));
    lay->addWidget(grdLines, 1);
    resize(680, 480);
    // Comes last because filling the list selects a row, and that signal needs both grids and the
    // connection to showLines in place.
    RequeryVouchers();
}

void CommonDigestDialog::RequeryVouchers()
{
    // There is no voucher grid in digest mode.
    if (!grdList) return;
    QList<CommonVoucher> list;
    try {
        list = commonVouchers(*conn_);
    } catch (const DbError& e) {
        ui::MsgBox(QStringLiteral("读取常用凭证失败：") + e.description(), ui::vbCritical, kMsgTitle, this);
    }
    // After a failed read the list is empty, so the grid is cleared rather than left with old
    // rows.
    grdList->setRowCount(list.size());
    for (int r = 0; r < list.size(); ++r) {
        grdList->setItem(r, 0, cell(list[r].code));
        grdList->setItem(r, 1, cell(list[r].text));
        grdList->setItem(r, 2, cell(list[r].sign));
        grdList->setItem(r, 3, cell(QString::number(list[r].lines), true));
    }
    // An empty list has no row to select, so showLines is called directly to clear the lower grid.
    if (!list.isEmpty()) grdList->selectRow(0);
    else showLines();
}

QString CommonDigestDialog::currentVoucherCode() const
{
    // An empty result stands for no current row, and the callers test for that.
    const int r = grdList ? grdList->currentRow() : -1;
    return r >= 0 && grdList->item(r, 0) ? grdList->item(r, 0)->text() : QString();
}

void CommonDigestDialog::showLines()
{
    // Clearing first keeps the lines of the previous voucher from staying when there is no current
    // code or the query fails.
    grdLines->setRowCount(0);
    const QString code = currentVoucherCode();
    if (code.isEmpty()) return;
    try {
        DbRecordset rs = conn_->OpenRecordset(
            QStringLiteral("select cdigest,cCode,md,mc from GL_bfreq where c_id=? order by inid"), {code});
        for (int r = 0; !rs.Eof(); rs.MoveNext(), ++r) {
            grdLines->setRowCount(r + 1);
            grdLines->setItem(r, 0, cell(rs.str(QStringLiteral("cdigest"))));
            grdLines->setItem(r, 1, cell(rs.str(QStringLiteral("cCode"))));
            const Money md = rs.money(QStringLiteral("md")), mc = rs.money(QStringLiteral("mc"));
            // Zero amounts are left blank, so a line with md = 100 and mc = 0 shows a figure in
            // the debit column only.
            grdLines->setItem(r, 2, cell(md.isZero() ? QString() : md.toString(2, true), true));
            grdLines->setItem(r, 3, cell(mc.isZero() ? QString() : mc.toString(2, true), true));
        }
    } catch (const DbError& e) {
        ui::MsgBox(QStringLiteral("读取常用凭证失败：") + e.description(), ui::vbCritical, kMsgTitle, this);
    }
}

void CommonDigestDialog::deleteVoucher()
{
    const QString code = currentVoucherCode();
    if (code.isEmpty()) {
        ui::MsgBox(QStringLiteral("请先选择要删除的常用凭证"), ui::vbInformation, kMsgTitle, this);
        return;
    }
    if (ui::MsgBox(QStringLiteral("确定要删除常用凭证[%1]吗？").arg(code), ui::vbYesNo | ui::vbQuestion, kMsgTitle, this) != ui::vbYes)
        return;
    try {
        deleteCommonVoucher(*conn_, code);
    } catch (const DbError& e) {
        ui::MsgBox(QStringLiteral("删除常用凭证失败：") + e.description(), ui::vbCritical, kMsgTitle, this);
    }
    // Runs after a failed delete too, so the grid shows what the table really holds.
    RequeryVouchers();
}

// Shared by the select button and, in voucher mode, the double click on a row.
bool CommonDigestDialog::pickCurrent()
{
    if (!SysObject) return false;
    QString code, text;
    if (Mode == 0) {
        if (!editor_) return false;
        const Row r = editor_->currentRow();
        code = r.value(QStringLiteral("cid")).toString();
        text = r.value(QStringLiteral("ctext")).toString();
    } else {
        code = currentVoucherCode();
        const int r = grdList->currentRow();
        if (r >= 0 && grdList->item(r, 1)) text = grdList->item(r, 1)->text();
    }
    // Without a code RefParam stays untouched, Chosen remains false from prepare, and the dialog
    // stays open for another try.
    if (code.isEmpty()) {
        ui::MsgBox(Mode == 0 ? QStringLiteral("请先选择常用摘要") : QStringLiteral("请先选择常用凭证"), ui::vbInformation, kMsgTitle, this);
        return false;
    }
    // Filled before accept ends exec(), so the answer is complete when Show returns.
    gl::RefParam& p = SysObject->RefParam();
    p.Chosen = true;
    p.Result1 = code;
    p.Result2 = text;
    accept();
    return true;
}

} // namespace gl::suite

/*
 * Builds the dialog that shows and edits the memo rows of one voucher line, and decides when and
 * with what rights it opens. AskCodeRemark checks the line, the account and the operator, then
 * sets bEdit and inid before Load, because Load ends in LoadData, which reads both. The columns
 * come from the account's memo fields, so fields_, the grid columns and the texts in each row
 * share one index. Typed cells and saved rows go through the same CellValidate, and a successful
 * save closes the dialog.
 */
#include "frmCodeRemark.h"
#include "platform/ui/Captions.h"
#include "voucher/window/PzWinUtil.h"
#include "frmCashFL.h"

#include "platform/db/DataNames.h"
#include "platform/db/DbError.h"
#include "platform/suite/ReferDialog.h"
#include "platform/ui/MsgBox.h"
#include "voucher/PzEngine.h"
#include "voucher/PzRights.h"
#include "voucher/PzState.h"
#include "voucher/query/ModalRunner.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace gl::pz {

namespace {
}

// Builds the widgets and wiring only. The grid has no columns and the labels no values until Load
// runs, and the grid callbacks cope with that by checking the column against fields_.
frmCodeRemark::frmCodeRemark(const LineDlgContext& line, const PzLine& rec, QWidget* parent)
    : QDialog(parent), line_(line), rec_(rec)
{
    setObjectName(QStringLiteral("frmCodeRemark"));
    setWindowTitle(QStringLiteral("科目备查资料"));
    inid = line.inid;
    auto* lay = new QVBoxLayout(this);

    // Takes the member pointer by reference, so one call creates the label, stores it in the
    // member and returns it for the layout.
    auto label = [this](QLabel*& l, const QString& name) {
        l = new QLabel(this);
        l->setObjectName(name);
        return l;
    };
    auto* head = new QHBoxLayout;
    head->addWidget(new QLabel(QStringLiteral("日期："), this));
    head->addWidget(label(lblDate, QStringLiteral("lblDate")));
    head->addSpacing(16);
    head->addWidget(new QLabel(QStringLiteral("凭证号："), this));
    head->addWidget(label(lblSign, QStringLiteral("lblSign")));
    head->addWidget(new QLabel(QStringLiteral("-"), this));
    head->addWidget(label(lblNo, QStringLiteral("lblNo")));
    head->addStretch();
    lay->addLayout(head);
    auto* acct = new QHBoxLayout;
    acct->addWidget(new QLabel(QStringLiteral("科目："), this));
    acct->addWidget(label(lblCode, QStringLiteral("lblCode")), 1);
    acct->addWidget(new QLabel(QStringLiteral("金额："), this));
    acct->addWidget(label(lblJe, QStringLiteral("lblJe")));
    lblJe->setMinimumWidth(120);
    lblJe->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lay->addLayout(acct);

    // Three pairs of auxiliary labels (caption, value), hidden until used.
    auto* aux = new QGridLayout;
    // Code and name labels alternate, so an even p is a code pair and an odd p the name pair
    // beside it. For p = 3, e = 1 (the value of lblName2) the cell below is row 3 / 2 = 1, column
    // 1 * 2 + 1 = 3.
    std::array<std::array<QLabel*, 2>*, 6> pairs{&lblCode1, &lblName1, &lblCode2, &lblName2, &lblCode3, &lblName3};
    const char* names[] = {"lblCode1", "lblName1", "lblCode2", "lblName2", "lblCode3", "lblName3"};
    for (int p = 0; p < 6; ++p)
        for (int e = 0; e < 2; ++e) {
            QLabel* l = label((*pairs[p])[e], QStringLiteral("%1_%2").arg(QString::fromLatin1(names[p])).arg(e));
            l->hide();
            aux->addWidget(l, p / 2, (p % 2) * 2 + e);
        }
    aux->setColumnStretch(1, 1);
    aux->setColumnStretch(3, 1);
    lay->addLayout(aux);

    SuperGrid1 = new LineGrid(this);
    SuperGrid1->setObjectName(QStringLiteral("SuperGrid1"));
    SuperGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    SuperGrid1->horizontalHeader()->setFixedHeight(27);
    SuperGrid1->cellCheck = [this](int r, int c, QString& t) { return CellValidate(r, c, t); };
    SuperGrid1->rowCheck = [this](int r) { return rowLeave(r); };
    // Only logic fields offer a drop-down; the empty list returned for other columns keeps them
    // text cells.
    SuperGrid1->choices = [this](int, int c) {
        return c < fields_.size() && fields_[c].isLogic() ? QStringList{QStringLiteral("是"), QStringLiteral("否")} : QStringList();
    };
    SuperGrid1->lookup = [this](int, int c, const QString& t) { return referArchive(c, t); };
    // Moving down from the last row takes the same path as the add button, so an empty last row
    // blocks both.
    SuperGrid1->newRowRequest = [this] { cmdAdd_Click(); };
    lay->addWidget(SuperGrid1, 1);

    lay->addLayout(lineDialogButtons(this, cmdAdd, cmdDel, cmdSave, cmdCancel));
    resize(640, 340);

    connect(cmdAdd, &QPushButton::clicked, this, &frmCodeRemark::cmdAdd_Click);
    connect(cmdDel, &QPushButton::clicked, this, &frmCodeRemark::cmdDel_Click);
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, &frmCodeRemark::cmdCancel_Click);
    lineDialogKeys(this, cmdAdd, cmdDel, cmdSave);
    connect(SuperGrid1, &QTableWidget::itemChanged, this, [this](QTableWidgetItem*) {
        if (!loading_) changed_ = true;
    });
    EnterPressesButtons(this);
}

// Meant to run once per dialog: maxLength and rightCols are appended to, not reset, and a second
// run would add the columns again. An exception from any step ends the load with a message, and
// the steps after it are skipped.
void frmCodeRemark::Load()
{
    try {
        const PzHead& h = head();
        fields_ = memoFields(rec_.ccode);
        SuperGrid1->setColumnCount(int(fields_.size()));
        QStringList captions;
        for (int c = 0; c < fields_.size(); ++c) {
            const MemoField& f = fields_[c];
            captions << f.cname;
            // Every column needs an entry here, 0 for no limit, because the list is read by column
            // position. rightCols below holds column numbers instead, so it gets entries only for
            // dates and numbers.
            SuperGrid1->maxLength << (f.isText() && f.len > 0 ? f.len : 0);
            if (f.isDate() || f.isNumber()) SuperGrid1->rightCols << c;
        }
        SuperGrid1->setHorizontalHeaderLabels(captions);
        // The items share the grid's width equally.
        SuperGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);

        lblDate->setText(h.cdate_text);
        lblSign->setText(h.csign);
        // Pads the number to five digits, so 12 shows as 00012; a longer number is shown in full.
        lblNo->setText(QStringLiteral("%1").arg(h.ino_id, 5, 10, QLatin1Char('0')));
        const Money amount = lineAmount(line_);
        // A zero amount is passed as a null value, not as the number 0.
        lblJe->setText(FormatMoney(amount.isZero() ? QVariant() : QVariant(amount.toString(2))));
        const KmInfo km = pzsys().km(rec_.ccode);
        if (!km.name.isEmpty()) lblCode->setText(km.name + QStringLiteral(" (") + rec_.ccode + QLatin1Char(')'));

        // Auxiliary items of the line in the first free pairs.
        std::array<std::pair<std::array<QLabel*, 2>*, std::array<QLabel*, 2>*>, 3> pairs{
            std::pair{&lblCode1, &lblName1}, std::pair{&lblCode2, &lblName2}, std::pair{&lblCode3, &lblName3}};
        // Counts the label pairs taken so far. A kind the account does not use takes no pair, so
        // the shown ones stay together from the top: with department and customer only, they fill
        // pairs 1 and 2 and pair 3 stays hidden.
        int used = 0;
        auto put = [&](bool on, const char* codeCaption, const char* nameCaption, const QString& code, const QString& kind,
                       const QString& cls = {}) {
            // There are three pairs only, so the order of the put calls below is also the
            // priority; a fourth kind is dropped.
            if (!on || used >= 3) return;
            auto [c, n] = pairs[used++];
            (*c)[0]->setText(QString::fromUtf8(codeCaption));
            (*c)[1]->setText(code);
            (*n)[0]->setText(QString::fromUtf8(nameCaption));
            (*n)[1]->setText(code.isEmpty() ? QString() : pzsys().archiveName(kind, code, cls));
            for (QLabel* l : {(*c)[0], (*c)[1], (*n)[0], (*n)[1]}) l->show();
        };
        // An account with a combined department, person and item class shows both person and
        // department, even when its single flags are not set.
        const bool dpi = !km.deptPersonItemClass.isEmpty();
        put(km.isPerson || dpi, "个人编码：", "个人名称：", rec_.cperson_id, QStringLiteral("person"));
        put(km.isDept || dpi, "部门编码：", "部门名称：", rec_.cdept_id, QStringLiteral("dept"));
        put(km.isCus, "客户编码：", "客户名称：", rec_.ccus_id, QStringLiteral("cus"));
        put(km.isVen, "供应商编码：", "供应商名称：", rec_.csup_id, QStringLiteral("ven"));
        // The line's own item class wins; the account's class is used only when the line has none,
        // since the name lookup needs a class.
        put(!km.itemClass.isEmpty(), "项目编码：", "项目名称：", rec_.citem_id, QStringLiteral("item"),
            rec_.citem_class.isEmpty() ? km.itemClass : rec_.citem_class);
        LoadData();
    } catch (const std::exception&) {
        ui::MsgBox(QStringLiteral("操作非法，请退出系统后重新制单！"), ui::vbInformation, kPzTitle);
    }
}

// Refills the grid from the stored rows and drops what was typed. It runs at the first load and
// again after a refused save.
void frmCodeRemark::LoadData()
{
    loading_ = true;
    // Emptying the grid and moving the cursor would otherwise start rowLeave, which shows a
    // message for an empty row.
    SuperGrid1->setQuiet(true);
    SuperGrid1->setRowCount(0);
    const QList<QStringList> rows = readMemoRows(inid, fields_);
    // The correction case allows editing whatever bEdit says. When neither applies, the three
    // buttons are disabled and the grid is read-only; cancel stays available.
    const bool editable = isCorrectionCase(line_) || bEdit.toBool();
    for (QPushButton* b : {cmdAdd, cmdDel, cmdSave}) b->setEnabled(editable);
    SuperGrid1->setReadOnly(!editable);
    for (const QStringList& row : rows) {
        const int r = SuperGrid1->appendRow();
        // value(c) gives an empty text when a stored row has fewer entries than there are fields.
        for (int c = 0; c < fields_.size(); ++c) SuperGrid1->setText(r, c, row.value(c));
    }
    if (SuperGrid1->rowCount() > 0) SuperGrid1->setCurrentCell(0, 0);
    SuperGrid1->setQuiet(false);
    loading_ = false;
    changed_ = false;
}

bool frmCodeRemark::CellValidate(int, int col, QString& text)
{
    if (col < 0 || col >= fields_.size()) return true;
    const QString msg = checkMemoCell(fields_[col], text);
    if (!msg.isEmpty()) {
        ui::MsgBox(msg, ui::vbCritical, kPzTitle);
        return false;
    }
    return true;
}

// Blanks count as empty. With no columns the loop does not run and the row counts as empty too.
bool frmCodeRemark::rowEmpty(int row) const
{
    for (int c = 0; c < SuperGrid1->columnCount(); ++c)
        if (!SuperGrid1->text(row, c).trimmed().isEmpty()) return false;
    return true;
}

// Answers the grid's row check: 0 sends the cursor back to the first column, -1 lets it leave.
int frmCodeRemark::rowLeave(int row)
{
    if (rowEmpty(row)) {
        ui::MsgBox(QStringLiteral("请填写资料!"), ui::vbOKOnly, QString());
        return 0;
    }
    return -1;
}

// Lookup of a text item chosen from an archive: the archive's table and field are names from
// the item set-up, so both must exist in the catalogue before they reach a statement.
QString frmCodeRemark::referArchive(int col, const QString& text)
{
    if (col < 0 || col >= fields_.size()) return {};
    const MemoField& f = fields_[col];
    if (!f.isText() || f.archive.isEmpty()) return {};
    suite::ReferSource s;
    s.title = f.cname;
    try {
        DbConnection& db = acc();
        // The two archives handled by name use fixed tables and show code and name. Other archives
        // show one column, which serves as search, sort and result column at once.
        if (f.archive.compare(QLatin1String("fitemssClass"), Qt::CaseInsensitive) == 0) {
            s.from = QStringLiteral("fitem");
            s.columns = {QStringLiteral("citem_class"), QStringLiteral("citem_name")};
            s.captions = {QStringLiteral("项目大类编码"), QStringLiteral("项目大类名称")};
        } else if (f.archive.compare(QLatin1String("Bank"), Qt::CaseInsensitive) == 0) {
            s.from = QStringLiteral("bank");
            s.columns = {QStringLiteral("cBCode"), QStringLiteral("cBName")};
            s.captions = {QStringLiteral("编码"), QStringLiteral("名称")};
        } else {
            // The memo item's archive: a table of this account set only.
            const QString field = findDataColumn(db, f.archive, f.archiveField);
            if (field.isEmpty()) return {};
            s.from = f.archive;
            s.columns = {field};
            s.captions = {f.cname};
        }
        s.searchCols = s.columns;
        s.orderBy = s.columns.first();
        suite::ReferRow row;
        // The result is the first column, the code for the two fixed archives. Cancelling, an
        // unknown field and a database error all end in an empty text, which the grid takes as no
        // choice.
        if (suite::runRefer(pzsys().accConn(), s, text.trimmed(), row, this)) return row.value(s.columns.first()).toString();
    } catch (const DbError& e) {
        ui::MsgBox(e.description(), ui::vbCritical, kPzTitle);
    }
    return {};
}

void frmCodeRemark::cmdAdd_Click()
{
    // The open edit must reach its cell first, or a row whose only text is still in the editor
    // would count as empty below.
    if (!SuperGrid1->endEdit()) return;
    const int last = SuperGrid1->rowCount() - 1;
    if (last >= 0 && rowEmpty(last)) {
        ui::MsgBox(QStringLiteral("最后一行都为空"), ui::vbInformation, kPzTitle);
        return;
    }
    const int r = SuperGrid1->appendRow();
    // A field's default counts as content, so a new row with at least one non-blank default is not
    // treated as empty.
    for (int c = 0; c < fields_.size(); ++c) SuperGrid1->setText(r, c, fields_[c].def);
    // Skips the row check for the row being left.
    SuperGrid1->focusRow(r);
}

void frmCodeRemark::cmdDel_Click()
{
    if (SuperGrid1->removeCurrentRow()) changed_ = true;
}

bool frmCodeRemark::cmdSave_Click()
{
    // A refused cell stops the save, and the dialog stays open with the typed text in the editor.
    if (!SuperGrid1->endEdit()) return false;
    const int n = SuperGrid1->rowCount();
    // Only the last row is tested. A grid without rows passes and hands an empty list to
    // saveMemoRows.
    if (n > 0 && rowEmpty(n - 1)) {
        ui::MsgBox(QStringLiteral("最后一行都为空"), ui::vbInformation, kPzTitle);
        return false;
    }
    QList<QStringList> rows;
    for (int r = 0; r < n; ++r) {
        QStringList row;
        for (int c = 0; c < fields_.size(); ++c) {
            QString t = SuperGrid1->text(r, c);
            // Defaults and loaded texts pass the same checks as typed ones.
            if (!CellValidate(r, c, t)) {
                SuperGrid1->setCurrentCell(r, c);
                return false;
            }
            // Takes the text after the check, so a form rewritten by CellValidate is what gets
            // saved.
            row << t;
        }
        rows << row;
    }
    const bool correction = isCorrectionCase(line_);
    try {
        if (!saveMemoRows(inid, fields_, rows, correction)) {
            // Another station corrected the line meanwhile: its rows are shown to check.
            pzMsg(ChangedMeanwhileText(), ui::vbExclamation);
            // Must come before LoadData, which then shows the fresh rows in place of those typed
            // here.
            reloadLineMemo(inid);
            LoadData();
            return false;
        }
    } catch (const DbError& e) {
        ui::MsgBox(QStringLiteral("由于") + e.description() + QStringLiteral(" 科目备查保存失败！"), ui::vbCritical, kPzTitle);
        return false;
    }
    // Outside the correction case the memo becomes part of the voucher's pending changes, so a
    // voucher that was only shown turns modified. Other states are left as they are.
    if (!correction) {
        PzCallState& c = pzc();
        if (c.state == StateShown || c.state == StateOutShown) c.state = StateModified;
    }
    changed_ = false;
    accept();
    return true;
}

void frmCodeRemark::cmdCancel_Click() { reject(); }

void AskCodeRemark(QWidget* parent, const LineDlgContext& line, const PzLine& rec)
{
    const PzHead& h = head();
    const int rows = acc().scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE inid = ? AND iperiod = ? AND csign = ? AND ino_id = ?")
                                      .arg(pzc().tmpCodeRemark),
                                  {line.inid, h.iperiod, h.csign, h.ino_id})
                         .toInt();
    // Ends quietly when rows exist or the account has no memo fields, before any right is asked,
    // so ordinary lines cause no message.
    if (rows > 0 || memoFields(rec.ccode).isEmpty()) return;
    // Edit right first, else the query right; the task is only asked, not held.
    bool edit = false;
    QString task = QStringLiteral("GL010403");
    if (TaskBeginEnd(task, -1, false)) {
        edit = true;
    } else {
        task = QStringLiteral("GL010402");
        if (!TaskBeginEnd(task, -1, false)) {
            ui::MsgBox(QStringLiteral("没有科目备查资料查询权限！"), ui::vbInformation, QString());
            return;
        }
    }
    // task holds whichever of the two codes was granted, so this call ends the right one.
    TaskBeginEnd(task, 0, false);
    // The edit right alone is not enough: a line with iflag 1 or a voucher that may not be
    // modified opens for viewing only.
    if (edit && (h.iflag == 1 || !CanModifyVoucher())) edit = false;
    frmCodeRemark dlg(line, rec, parent);
    dlg.bEdit = edit;
    dlg.inid = line.inid;
    dlg.Load();
    runModal(&dlg);
}

} // namespace gl::pz

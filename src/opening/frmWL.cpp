/*
 * Maintains the open items that make up an account's opening balance in a grid with one row per
 * item. The engine's mode string decides which partner, department and project columns exist;
 * layoutGrid() turns it into cols_, and the other methods find columns through that list. A row
 * lives twice: edits_ carries what the cells show and checkCell() accepts, while rows_ is what
 * searching, printing and deleting use, and saveRow() hands both to the engine. Accounts kept by
 * person and project that still hold old person openings run in upgrade mode, where the items are
 * entered again into copies. CheckUpgrade() compares these with the old figures before they take
 * over.
 */
#include "FzWindow.h"
#include "platform/ui/Captions.h"
#include "QcBlWindow.h"
#include "QcImport.h"
#include "QcUpgrade.h"
#include "QcMod.h"
#include "frmQcTools.h"
#include "QcSupplement.h"

#include "common/BaseData.h"
#include "common/PzBr.h"
#include "common/Refer.h"
#include "common/widgets/frmThree.h"
#include "glshared/BookPrint.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "platform/db/DbRecordset.h"
#include "platform/print/GridExport.h"
#include "platform/print/PrintData.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QToolBar>
#include "platform/ui/ToolTable.h"
#include <QVBoxLayout>

#include <cmath>

namespace gl::opening {

namespace {

// The column value is the index into the table, so the texts must stay in the order of the column
// constants. Valid values run from 0, the record id with no heading, to 16.
QString caption(int c)
{
    static const char* const h[] = {"",   "日期", "凭证号", "部门",   "个人", "客户",   "供应商",   "项目", "摘要",
                                    "方向", "金额", "外币",   "数量",   "业务员", "票号", "票据日期", "两清"};
    return QString::fromUtf8(h[c]);
}
} // namespace

// The account is taken before anything that depends on it, since captionText() and the upgrade
// frame ask the engine about mode and state. What is built below is then adapted to that account.
frmWL::frmWL(SysObject& sys, bool viewAmend, int openingPeriod, const QString& code, const QString& name, const QString& mode,
             QWidget* parent)
    : FzRowsWindow(sys, viewAmend, openingPeriod, parent)
{
    setObjectName(QStringLiteral("frmWL"));
    Picture3->setObjectName(QStringLiteral("Picture1"));
    takeAccount(code, name, mode, false);
    fillAccountList(mode, false);
    // A person-and-project account still holding person openings: unless the operator has
    // said never to re-enter them, the hint asks first (the load then reads the answer).
    if (mode == QLatin1String("AD") && IsADCodeUp(*sys_.AccConn(), code)) {
        const QVariant v = sys_.AccConn()->scalar(
            QStringLiteral("select cValue from AccInformation where cSysID='GL' and cName='bADQcBulu'"));
        // No row, a null value and "false" all mean that the operator has not refused the
        // re-entry. With another stored value the hint is skipped.
        if (!v.isValid() || v.isNull() || v.toString() == QLatin1String("false")) {
            frmADQcMainTip tip(sys_, QStringLiteral("bADQcBulu"), this);
            tip.exec();
        }
    }
    // Modes A and AD, the ones kept by person, get no import, because the items come from the
    // receivables or payables books, which know customers and suppliers.
    const bool import = !mode.startsWith(QLatin1Char('A'));
    button(QStringLiteral("Import"))->setVisible(import);
    button(QStringLiteral("Import"))->setEnabled(import && viewAmend);
    // Shown while a person-and-project account is in upgrade mode.
    QAction* check = new QAction(ui::programPicture(104), QStringLiteral("检查"), Toolbar1);
    check->setObjectName(QStringLiteral("Check"));
    check->setToolTip(QStringLiteral("检查个人项目升级期初"));
    // Starts hidden; loadRecords() asks for this command by name at each load and shows it when
    // the account is in upgrade mode.
    check->setVisible(false);
    Toolbar1->addAction(check);
    connect(check, &QAction::triggered, this, [this] { CheckUpgrade(); });
    const QString group = captionText();
    button(QStringLiteral("Print"))->setToolTip(QStringLiteral("打印") + group + QStringLiteral("..."));
    button(QStringLiteral("Preview"))->setToolTip(QStringLiteral("预览") + group + QStringLiteral("..."));
    button(QStringLiteral("Export"))->setToolTip(QStringLiteral("输出") + group + QStringLiteral("..."));
    button(QStringLiteral("Find"))->setToolTip(QStringLiteral("查找") + group + QStringLiteral("..."));
    arrangeCommands({QStringLiteral("Setup"), QStringLiteral("Print"), QStringLiteral("Preview"), QStringLiteral("Export"), QStringLiteral("Add"),
                     QStringLiteral("Delete"), QStringLiteral("Find"), QStringLiteral("Import"), QStringLiteral("Check"), QStringLiteral("Help"),
                     QStringLiteral("Exit")},
                    {QStringLiteral("Setup"), QStringLiteral("Print"), QStringLiteral("Preview"), QStringLiteral("Export"), {}, QStringLiteral("Add"),
                     QStringLiteral("Delete"), QStringLiteral("Find"), QStringLiteral("Check"), {}, QStringLiteral("Help"), QStringLiteral("Exit")});
    Frame1 = new QGroupBox(QStringLiteral("个人往来期初                                                    项目期初余额"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* refs = new QHBoxLayout(Frame1);
    // Runs over the addresses of the two member pointers, so one body both creates the grids and
    // assigns the members. Comparing the address picks the object name and the 2 to 1 share of the
    // width.
    for (QTableWidget** g : {&GridPerson, &GridItem}) {
        *g = new QTableWidget(Frame1);
        (*g)->setObjectName(g == &GridPerson ? QStringLiteral("GridPerson") : QStringLiteral("GridItem"));
        (*g)->setEditTriggers(QAbstractItemView::NoEditTriggers);
        (*g)->verticalHeader()->hide();
        (*g)->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
        (*g)->verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
        refs->addWidget(*g, g == &GridPerson ? 2 : 1);
    }
    Label5 = new QLabel(this);
    Label5->setObjectName(QStringLiteral("Label5"));
    Label5->hide();
    // Both go directly above the entry grid. Inserting the frame moves the grid down by one, so at
    // + 1 puts the label between frame and grid.
    if (auto* v = qobject_cast<QVBoxLayout*>(layout())) {
        const int at = v->indexOf(grdUpdate);
        v->insertWidget(at, Frame1);
        v->insertWidget(at + 1, Label5);
    }
    // Brings the frame in line with a mode already set; later loads do the same in loadRecords().
    Frame1->setVisible(eng_.upgradeMode());
    if (eng_.upgradeMode())
        LoadPersonItem();
    // In view mode the grid loses its edit triggers; otherwise they are left as they were.
    grdUpdate->setEditTriggers(viewAmend ? grdUpdate->editTriggers() : QAbstractItemView::NoEditTriggers);
}

// A mode missing from the table falls back to the plain project caption. The constructor builds
// the tool tips from this text.
QString frmWL::captionText() const
{
    static const QHash<QString, QString> c{
        {QStringLiteral("A"), QStringLiteral("个人往来期初")},       {QStringLiteral("U"), QStringLiteral("客户往来期初")},
        {QStringLiteral("P"), QStringLiteral("供应商往来期初")},     {QStringLiteral("UD"), QStringLiteral("项目客户往来期初")},
        {QStringLiteral("UC"), QStringLiteral("部门客户往来期初")},  {QStringLiteral("PD"), QStringLiteral("项目供应商往来期初")},
        {QStringLiteral("PC"), QStringLiteral("部门供应商往来期初")}, {QStringLiteral("CUD"), QStringLiteral("部门客户项目往来期初")},
        {QStringLiteral("CPD"), QStringLiteral("部门供应商项目往来期初")}, {QStringLiteral("AD"), QStringLiteral("个人项目往来期初")}};
    return c.value(eng_.mode(), QStringLiteral("项目往来期初"));
}

// Unlike captionText() there is no fallback: an unlisted mode gives an empty key.
QString frmWL::printKey() const
{
    static const QHash<QString, QString> k{
        {QStringLiteral("A"), QStringLiteral("GLQcPerson")},        {QStringLiteral("U"), QStringLiteral("GLQcCus")},
        {QStringLiteral("P"), QStringLiteral("GLQcSup")},           {QStringLiteral("UD"), QStringLiteral("GLQcCusItem")},
        {QStringLiteral("UC"), QStringLiteral("GLQcCusDept")},      {QStringLiteral("PD"), QStringLiteral("GLQcSupItem")},
        {QStringLiteral("PC"), QStringLiteral("GLQcSupDept")},      {QStringLiteral("CUD"), QStringLiteral("GLQcDeptCusItem")},
        {QStringLiteral("CPD"), QStringLiteral("GLQcDeptSupItem")}, {QStringLiteral("AD"), QStringLiteral("GLQcPersonItem")}};
    return k.value(eng_.mode());
}

// Builds cols_, the map from grid position to column meaning, and resets the grid to match. Mode U
// gives twelve columns: id, date, voucher, customer, digest, side, amount, foreign amount,
// quantity, salesperson, bill number and bill date. It empties the grid, so rows have to be filled
// afterwards.
void frmWL::layoutGrid()
{
    const QString& m = eng_.mode();
    cols_ = {cId, cDate, cPz};
    if (m == QLatin1String("A"))
        cols_ << cDept << cPerson;
    else if (m == QLatin1String("U"))
        cols_ << cCus;
    else if (m == QLatin1String("P"))
        cols_ << cSup;
    else if (m == QLatin1String("UD"))
        cols_ << cItem << cCus;
    else if (m == QLatin1String("UC"))
        cols_ << cDept << cCus;
    else if (m == QLatin1String("PD"))
        cols_ << cItem << cSup;
    else if (m == QLatin1String("PC"))
        cols_ << cDept << cSup;
    else if (m == QLatin1String("CUD"))
        cols_ << cDept << cCus << cItem;
    else if (m == QLatin1String("CPD"))
        cols_ << cDept << cSup << cItem;
    else if (m == QLatin1String("AD"))
        cols_ << cDept << cPerson << cItem;
    cols_ << cDigest << cDir << cAmt << cFx << cQty;
    // Mode A has no salesperson, bill number or bill date, which is why code using
    // columnOf(cFsDate) must be ready for a negative answer.
    if (m != QLatin1String("A"))
        cols_ << cYwy << cPh << cFsDate;
    // The clearing flag exists in mode AD alone, and even there it is hidden until loadRecords()
    // finds the account in upgrade mode.
    if (m == QLatin1String("AD"))
        cols_ << cLq;
    grdUpdate->clear();
    grdUpdate->setRowCount(0);
    grdUpdate->setColumnCount(int(cols_.size()));
    QStringList heads;
    for (Col c : cols_) {
        QString h = caption(c);
        // The foreign and quantity columns stay in cols_ without a currency or unit; they merely
        // lose heading and visibility. columnOf() therefore finds them for every account.
        if ((c == cFx && eng_.currency().isEmpty()) || (c == cQty && eng_.unit().isEmpty()))
            h.clear();
        heads << h;
    }
    grdUpdate->setHorizontalHeaderLabels(heads);
    for (int i = 0; i < cols_.size(); ++i) {
        const Col c = cols_[i];
        int w = 100;
        if (c == cDigest)
            w = 180;
        else if (c == cDir || c == cLq)
            w = 40;
        else if (c == cCus || c == cSup || c == cItem)
            w = 150;
        grdUpdate->setColumnWidth(i, w);
        // Hidden columns still count as positions. Column 0, the id, is among them, which is why
        // find() and deleteRows() place the cursor in column 1.
        const bool hidden = c == cId || c == cLq || (c == cFx && eng_.currency().isEmpty()) || (c == cQty && eng_.unit().isEmpty())
                            || (c == cYwy && m == QLatin1String("AD"));
        grdUpdate->setColumnHidden(i, hidden);
    }
}

// Writes one record from edits_ into its cells, so the grid shows the entry in progress and not
// the stored copy in rows_.
void frmWL::fillRow(int r)
{
    const WlRow& w = edits_[r];
    // The login language decides the signs for the side; checkCell() reads both spellings.
    const bool cn = sys_.LangId() == 1;
    for (int i = 0; i < cols_.size(); ++i) {
        QString t;
        Qt::Alignment al = Qt::AlignLeft;
        switch (cols_[i]) {
        // A record without a positive id has not been given one by the database yet, and its cell
        // stays empty.
        case cId: t = w.id > 0 ? QString::number(w.id) : QString(); break;
        case cDate: t = w.billDate.isValid() ? w.billDate.toString(QStringLiteral("yyyy-MM-dd")) : QString(); break;
        case cPz: t = w.voucher; break;
        case cDept: t = w.key1Name; break;
        // Person, customer and supplier share one pair of fields. No mode has more than one of
        // these columns, so they cannot collide.
        case cPerson: case cCus: case cSup: t = w.partnerName; break;
        case cItem: t = w.itemName; break;
        case cDigest: t = w.digest; break;
        case cDir:
            t = w.debit ? (cn ? QStringLiteral("借") : QStringLiteral("Dr")) : (cn ? QStringLiteral("贷") : QStringLiteral("Cr"));
            al = Qt::AlignHCenter;
            break;
        case cAmt: t = amountText(w.amount); al = Qt::AlignRight; break;
        case cFx: t = amountText(w.foreign); al = Qt::AlignRight; break;
        // A zero quantity is shown as blank, other values with the decimals the engine sets for
        // the account.
        case cQty: t = w.qty.isZero() ? QString() : w.qty.toString(eng_.qtyDecimals(), true); al = Qt::AlignRight; break;
        case cYwy: t = w.salesperson; break;
        case cPh: t = w.billNo; break;
        case cFsDate: t = w.docDate.isValid() ? w.docDate.toString(QStringLiteral("yyyy-MM-dd")) : QString(); break;
        case cLq: t = w.cleared; break;
        }
        setCell(r, i, t, al);
    }
    // The locks follow the account: without a currency or a unit the matching cell takes no entry.
    lockCell(r, columnOf(cFx), eng_.currency().isEmpty());
    lockCell(r, columnOf(cQty), eng_.unit().isEmpty());
}

// Reloads the items and fits the window to the account's state. The order matters: the copies must
// exist and the engine must know its mode before LoadDetail() reads.
void frmWL::loadRecords()
{
    // A person-and-project account still holding person openings is re-entered into the copies.
    const bool up = eng_.mode() == QLatin1String("AD") && IsADCodeUp(*sys_.AccConn(), eng_.code());
    if (up)
        EnsureUpgradeCopies(*sys_.AccConn());
    // Set for false as well, so moving from an account in upgrade mode to an ordinary one leads
    // the engine back to the regular items.
    eng_.setUpgradeMode(up);
    Picture2->setVisible(!mayAmend());
    // No rows can be added in the group view, even when amending is allowed.
    button(QStringLiteral("Add"))->setEnabled(mayAmend() && !groupMode_);
    setGridEditable(mayAmend());
    // The clearing flag is a column of the re-entered items only.
    if (columnOf(cLq) >= 0)
        grdUpdate->setColumnHidden(columnOf(cLq), !up);
    // The check is visible throughout upgrade mode but can be run only by someone who may amend.
    if (QAction* a = button(QStringLiteral("Check"))) {
        a->setVisible(up);
        a->setEnabled(up && mayAmend());
    }
    // The constructor creates the frame late, so a load may come before it exists.
    if (Frame1) {
        Frame1->setVisible(up);
        if (up)
            LoadPersonItem();
    }
    showRecords(eng_.LoadDetail());
}

// Prepares a new record with date, side and item class already filled in. State "A" marks it as
// not stored; fillPrint() prints rows in state "Y".
void frmWL::addRow()
{
    WlRow r;
    r.state = QStringLiteral("A");
    const StartInfo& si = sys_.StartInfo();
    // In the year the ledger started, the entry is dated one day before the start date: a start on
    // 2024-01-01 gives 2023-12-31. In other years the same step back is made from the date the
    // period table supplies.
    if (sys_.LoginInfo().Year == si.Year && si.Date.isValid())
        r.billDate = si.Date.addDays(-1);
    else
        r.billDate = sys_.Periods().MonthDate(0, 0).addDays(-1);
    r.debit = eng_.debitSide();
    const QString& m = eng_.mode();
    // Where the item class goes depends on the mode. UD and PD have no department, so key1 carries
    // the class; in AD, CUD and CPD key1 belongs to the department and the class has its own
    // field.
    if (!eng_.itemClass().isEmpty()) {
        ItemClassRec cls;
        sys_.GetItemClass(eng_.itemClass(), cls);
        if (m == QLatin1String("UD") || m == QLatin1String("PD")) {
            r.key1 = eng_.itemClass();
            r.key1Name = cls.Name;
        } else if (m == QLatin1String("AD") || m == QLatin1String("CUD") || m == QLatin1String("CPD")) {
            r.itemClass = eng_.itemClass();
            r.itemClassName = cls.Name;
        }
    }
    appendRow(r, columnOf(cDate));
}

// Tells whether a cell may be entered now. Positions outside the grid give false, so callers may
// pass -1 for no current cell.
bool frmWL::editable(int row, int col)
{
    if (!mayAmend() || row < 0 || row >= int(rows_.size()) || col < 0 || col >= cols_.size())
        return false;
    const Col c = cols_[col];
    if (c == cId || (c == cLq && !eng_.upgradeMode()))
        return false;
    if ((c == cFx && eng_.currency().isEmpty()) || (c == cQty && eng_.unit().isEmpty()))
        return false;
    // An unfinished entry in another row can hold this cell back until that row is settled.
    if (otherRowWaits(row, col))
        return false;
    // Foreign amount and quantity open up after the row has an amount; the other columns do not
    // wait for it.
    return (c != cFx && c != cQty) || amountEntered(row, columnOf(cAmt));
}

// Validates one entry and takes it into edits_. On true, text may have been rewritten to the form
// the cell shall show, such as a name for a typed code. On false the reason has been given to the
// operator. Storing is left to saveRow().
bool frmWL::checkCell(int row, int col, QString& text)
{
    WlRow& b = edits_[row];
    const Col c = cols_[col];
    // Tested ahead of the switch, so the rule on quotes holds for all columns.
    if (refuseQuotes(text))
        return false;
    const QString t = text.trimmed();
    auto money = [&](Money& out, const QString& bad) { return readAmount(t, out, bad); };
    switch (c) {
    case cDate: {
        const QDate d = parseFzDate(t);
        if (!d.isValid()) {
            refuse(QStringLiteral("日期输入无效！"));
            return false;
        }
        // The limit itself is excluded: with 2024-01-01, the day before is accepted and 2024-01-01
        // refused. An invalid limit date switches the test off.
        const QDate before = OpeningItemsBefore(sys_);
        if (before.isValid() && d >= before) {
            refuse(OpeningDateText(before));
            return false;
        }
        // Compares with the bill date where the mode has that column. The same day passes, and an
        // empty or unreadable bill date is ignored. The bill date case makes the same comparison
        // from its side.
        if (columnOf(cFsDate) >= 0) {
            const QDate doc = parseFzDate(cell(row, columnOf(cFsDate)).trimmed());
            if (doc.isValid() && d < doc) {
                refuse(QStringLiteral("制单日期必须大于单据日期！"));
                return false;
            }
        }
        b.billDate = d;
        text = d.toString(QStringLiteral("yyyy-MM-dd"));
        return true;
    }
    case cPz: {
        QString type, no;
        // An empty entry is allowed and stores an empty voucher. Otherwise the number must lie
        // between 1 and 32766; text that toInt() cannot read gives 0 and is refused as well.
        if (!ParseVoucherNo(t, type, no) || (!t.isEmpty() && no.toInt() <= 0) || no.toInt() > 32766) {
            refuse(BadOpeningVoucherNoText());
            return false;
        }
        // Stores one uniform spelling: type 记 with number 5 becomes 记-5, a number without a type
        // stays 5. find() compares against this text.
        b.voucher = t.isEmpty() ? QString() : (type.isEmpty() ? no : type + QLatin1Char('-') + no);
        text = b.voucher;
        return true;
    }
    case cDept: {
        // The last argument of the Resolve calls chooses the answer: 0 gives the code, 1 the name.
        // Either may be typed, the code is kept and the name is shown.
        const QString code = t.isEmpty() ? QString() : sys_.ResolveDept(t, 0);
        if (code.isEmpty()) {
            refuse(t.isEmpty() ? QStringLiteral("部门不能为空！") : QStringLiteral("部门非法！"));
            return false;
        }
        // Applies to modes A and AD. The other modes with a department accept one that is not at
        // the lowest level.
        if (eng_.mode().startsWith(QLatin1Char('A'))) {
            // a person already typed must belong to the department
            const int pc = columnOf(cPerson);
            const QString person = pc >= 0 ? cell(row, pc).trimmed() : QString();
            // The person is resolved within the new department; no result means that the person
            // already in the row belongs elsewhere.
            if (!person.isEmpty() && sys_.ResolvePerson(person, 0, code).isEmpty()) {
                refuse(QStringLiteral("个人与部门必须对应！"));
                return false;
            }
            if (!common::IsDeptEnd(sys_, code)) {
                refuse(QStringLiteral("必须选择末级部门！"));
                return false;
            }
        }
        b.key1 = code;
        b.key1Name = sys_.ResolveDept(code, 1);
        text = b.key1Name;
        return true;
    }
    case cPerson: {
        // The person is looked up among all persons; the department of the row is then theirs.
        const QString code = t.isEmpty() ? QString() : sys_.ResolvePerson(t, 0);
        if (code.isEmpty()) {
            refuse(t.isEmpty() ? QStringLiteral("个人不能为空！") : QStringLiteral("个人非法！"));
            return false;
        }
        PersonRec p;
        sys_.GetPerson(code, p);
        const QString deptName = p.DeptCode.isEmpty() ? QString() : sys_.ResolveDept(p.DeptCode, 1);
        const int dc = columnOf(cDept);
        const QString typedDept = dc >= 0 ? cell(row, dc).trimmed() : QString();
        // Compared by name, because the department cell shows the name. An empty cell passes and
        // is filled from the person further down.
        if (!typedDept.isEmpty() && typedDept != deptName) {
            refuse(QStringLiteral("个人不属于该部门！"));
            return false;
        }
        b.partner = code;
        b.partnerName = p.Name;
        text = p.Name;
        // Record and cell are changed together. The caller gets back the text of the person cell
        // alone, so the department cell has to be written here.
        b.key1 = p.DeptCode;
        b.key1Name = deptName;
        if (dc >= 0) setCell(row, dc, deptName);
        return true;
    }
    case cCus:
    case cSup: {
        // One path serves customers and suppliers; they differ in the resolving call and the
        // message, and both end in the partner fields.
        const QString code = t.isEmpty() ? QString() : (c == cCus ? sys_.ResolveCus(t, 0) : sys_.ResolveVen(t, 0));
        if (code.isEmpty()) {
            refuse(c == cCus ? (t.isEmpty() ? QStringLiteral("客户不能为空！") : QStringLiteral("客户非法！"))
                             : (t.isEmpty() ? QStringLiteral("供应商不能为空！") : QStringLiteral("供应商非法！")));
            return false;
        }
        b.partner = code;
        b.partnerName = c == cCus ? sys_.ResolveCus(code, 1) : sys_.ResolveVen(code, 1);
        text = b.partnerName;
        return true;
    }
    case cItem: {
        // The search runs within the account's item class, so the class must be known before an
        // item can be entered.
        const QString code = t.isEmpty() ? QString() : sys_.ResolveItem(eng_.itemClass(), t, 0);
        if (code.isEmpty()) {
            refuse(t.isEmpty() ? QStringLiteral("项目不能为空！") : QStringLiteral("项目非法！"));
            return false;
        }
        b.item = code;
        b.itemName = sys_.ResolveItem(eng_.itemClass(), code, 1);
        text = b.itemName;
        return true;
    }
    case cDigest: {
        // a digest code stands for its common digest
        const QVariant d = sys_.AccConn()->scalar(QStringLiteral("select ctext from GL_bdigest where cid=?"), {t});
        // A code without a digest, or with an empty one, is kept as typed, so free text works in
        // the same cell.
        b.digest = d.isValid() && !d.toString().isEmpty() ? d.toString() : t;
        text = b.digest;
        return true;
    }
    case cDir:
        // 借 and Dr mean debit in any login language; other text, 贷 and Cr among it, means credit.
        b.debit = t == QStringLiteral("借") || t == QLatin1String("Dr");
        return true;
    case cAmt:
        if (!money(b.amount, QStringLiteral("金额输入错误！")))
            return false;
        // Negative amounts pass; zero does not, since an item without an amount adds nothing to
        // the opening.
        if (b.amount.isZero()) {
            refuse(QStringLiteral("金额不能为0！"));
            return false;
        }
        text = amountText(b.amount.rounded(2));
        return true;
    case cFx:
        if (!money(b.foreign, QStringLiteral("外币输入错误！")))
            return false;
        text = amountText(b.foreign.rounded(2));
        return true;
    case cQty:
        if (!money(b.qty, QStringLiteral("数量输入错误！")))
            return false;
        // Here the rounded value goes into the record, and a zero is shown blank as in fillRow().
        b.qty = eng_.roundQty(b.qty);
        text = b.qty.isZero() ? QString() : b.qty.toString(eng_.qtyDecimals(), true);
        return true;
    case cYwy:
        b.salesperson = t;
        return true;
    case cPh:
        b.billNo = t;
        return true;
    case cFsDate: {
        // The bill date is optional, so clearing the cell clears the field.
        if (t.isEmpty()) {
            b.docDate = {};
            return true;
        }
        const QDate d = parseFzDate(t);
        if (!d.isValid()) {
            refuse(QStringLiteral("日期输入无效！"));
            return false;
        }
        // The counterpart of the test in the entry date: a bill may be dated on the day of the
        // entry or earlier, and an entry date that cannot be read sets no limit.
        const QDate entry = parseFzDate(cell(row, columnOf(cDate)).trimmed());
        if (entry.isValid() && d > entry) {
            refuse(QStringLiteral("票据日期必须小于制单日期！"));
            return false;
        }
        b.docDate = d;
        text = d.toString(QStringLiteral("yyyy-MM-dd"));
        return true;
    }
    case cLq:
        // The clearing flag of a re-entered person-and-project item: empty or "y".
        if (!t.isEmpty() && t != QLatin1String("y")) {
            ui::MsgBox(QStringLiteral("标志必须为空或y"), ui::vbOKOnly, QString(), this);
            return false;
        }
        b.cleared = t;
        text = t;
        return true;
    default:
        return false;
    }
}

// Tests a whole row for what must not be missing, including cells the operator has not entered and
// checkCell() has therefore not seen. It stops at the first gap in column order and hands that
// cell to refuseCell(), along with the wish to stay quiet.
bool frmWL::rowTest(int row, bool quiet)
{
    // Starts at 1, since column 0 holds the id, which is empty for a new row.
    for (int i = 1; i < cols_.size(); ++i) {
        const Col c = cols_[i];
        const QString t = cell(row, i).trimmed();
        // The other cells are judged by their text, the amount by the value in edits_ rounded to
        // two places. An amount of 0.004 therefore counts as zero, even though the exact test in
        // checkCell() would not stop it.
        QString msg;
        if (c == cDate && t.isEmpty())
            msg = QStringLiteral("日期不能为空！");
        else if (c == cDigest && t.isEmpty())
            msg = QStringLiteral("摘要不能为空！");
        else if (c == cSup && t.isEmpty())
            msg = QStringLiteral("供应商不能为空！");
        else if (c == cCus && t.isEmpty())
            msg = QStringLiteral("客户不能为空！");
        else if (c == cDept && t.isEmpty())
            msg = QStringLiteral("部门不能为空！");
        else if (c == cItem && t.isEmpty())
            msg = QStringLiteral("项目不能为空！");
        else if (c == cPerson && t.isEmpty())
            msg = QStringLiteral("个人不能为空！");
        else if (c == cAmt && edits_[row].amount.rounded(2).isZero())
            msg = QStringLiteral("金额不能为0！");
        if (!msg.isEmpty())
            return refuseCell(row, i, msg, quiet);
    }
    return true;
}

// Stores one edited row. In view mode there is nothing to save and the answer is true, so the
// operator is not held in the row.
bool frmWL::saveRow(int row)
{
    if (!mayAmend())
        return true;
    // The engine receives the stored record beside the edited one. If runStore() reports failure,
    // rowSaved() is skipped and the row is not marked as saved.
    if (!runStore([&] { eng_.SaveRow(rows_[row], edits_[row]); }))
        return false;
    rowSaved(row);
    return true;
}

// Deletes a block of rows after one question. The block runs from the first to the last row of the
// selection, widened to take in the current row.
void frmWL::deleteRows()
{
    int first = grdUpdate->currentRow();
    if (first < 0)
        return;
    int last = first;
    const QList<QTableWidgetSelectionRange> sel = grdUpdate->selectedRanges();
    if (!sel.isEmpty()) {
        // With the cursor in row 5 and rows 2 to 4 selected, rows 2 to 5 are deleted.
        first = std::min(first, sel.first().topRow());
        last = std::max(last, sel.first().bottomRow());
    }
    // the whole rows to delete are shown selected while the question stands
    grdUpdate->clearSelection();
    grdUpdate->setRangeSelected(QTableWidgetSelectionRange(first, 0, last, grdUpdate->columnCount() - 1), true);
    const QString ask = first == last ? QStringLiteral("确认删除吗？") : QStringLiteral("是否成批删除？");
    if (ui::MsgBox(ask, ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2, kMsgTitle, this) != ui::vbYes) {
        // A refusal takes the selection back to a single cell in the first visible column.
        grdUpdate->setCurrentCell(first, 1);
        return;
    }
    // Works from the bottom up, because removing a row moves the ones beneath it; the rows still
    // to come keep their index.
    for (int r = last; r >= first; --r) {
        // A row that was added but not stored may be dropped without the right to amend; a stored
        // one may not.
        if (rowStored(r) && !mayAmend())
            return;
        // The first deletion that fails ends the run. The rows below it are already gone at that
        // point.
        if (!deleteRecord(r, [&] { eng_.DeleteRow(rows_[r]); }))
            return;
    }
    updateStatus();
    enableDataButtons(!rows_.empty());
}

// Moves to the first row that meets all filled conditions. It looks at rows_, so changes typed but
// not saved are not found, and it starts from the top, so the same conditions lead to the same row
// again.
void frmWL::find()
{
    FzFind f(sys_, eng_.mode(), false, !eng_.currency().isEmpty(), !eng_.unit().isEmpty(), this, eng_.itemClass());
    f.exec();
    if (f.bCancel)
        return;
    // An empty or unreadable date gives an invalid QDate, and the loop then does not filter by
    // date.
    const QDate date = parseFzDate(f.txtDate->text());
    const QString pz = f.txtPzno->text(), note = f.given(f.txtNote);
    const int dir = f.cboDirect->currentIndex();
    const QString bm = f.given(f.txtBm), gr = f.given(f.txtGr), kh = f.given(f.txtKh), gys = f.given(f.txtGys), xm = f.given(f.txtXm);
    const QString ywy = f.given(f.txtYwy), ph = f.given(f.txtPh), fs = f.given(f.txtFsDate);
    // Index 0 is the amount, 1 the foreign amount and 2 the quantity. useJe tells whether that box
    // takes part, so a search for zero differs from no condition.
    Money je[3];
    bool useJe[3];
    for (int i = 0; i < 3; ++i)
        useJe[i] = f.amount(i, je[i]);
    for (int r = 0; r < int(rows_.size()); ++r) {
        const WlRow& w = rows_[r];
        // An empty box matches everything; otherwise the name or the code must agree exactly.
        auto eq = [](const QString& box, const QString& name, const QString& code) { return box.isEmpty() || box == name || box == code; };
        if (date.isValid() && w.billDate != date)
            continue;
        if (!pz.isEmpty() && w.voucher != pz)
            continue;
        if (!note.isEmpty() && w.digest != f.txtNote->text())
            continue;
        // Entry 0 of the list means either side, 1 debit and 2 credit.
        if ((dir == 1 && !w.debit) || (dir == 2 && w.debit))
            continue;
        // Person, customer and supplier are all compared with the partner fields, since a row
        // holds one partner whose kind follows from the mode.
        if (!eq(gr, w.partnerName, w.partner) || !eq(kh, w.partnerName, w.partner) || !eq(gys, w.partnerName, w.partner))
            continue;
        if (!eq(bm, w.key1Name, w.key1) || !eq(xm, w.itemName, w.item))
            continue;
        if ((useJe[0] && w.amount != je[0]) || (useJe[1] && w.foreign != je[1]) || (useJe[2] && w.qty != je[2]))
            continue;
        if ((!ywy.isEmpty() && w.salesperson != ywy) || (!ph.isEmpty() && w.billNo != ph))
            continue;
        if (!fs.isEmpty() && w.docDate != parseFzDate(fs))
            continue;
        grdUpdate->setCurrentCell(r, 1);
        grdUpdate->scrollToItem(grdUpdate->item(r, 1), QAbstractItemView::PositionAtTop);
        grdUpdate->setFocus();
        return;
    }
    refuse(QStringLiteral("没有符合条件的数据！"), ui::vbCritical);
}

void frmWL::updateStatus() { showTotals(eng_.WlTotals()); }

// Fills the print table and three parallel lists, caps, kinds and widths, with one entry per
// printed column. The set of columns is built anew here and is independent of cols_ and of hidden
// grid columns.
void frmWL::fillPrint(print::PrintTableData& g, QStringList& caps, QVector<long>& kinds, QVector<long>& widths)
{
    // The print image: date, voucher, the mode's names, digest, side and the opening amounts
    // (stored items only), closed by the total line of the status bar's figures.
    const QString& m = eng_.mode();
    const bool cur = !eng_.currency().isEmpty(), unit = !eng_.unit().isEmpty();
    enum Name { nDept, nPerson, nCusCode, nCus, nSupCode, nSup, nItem };
    struct NameCol {
        Name what;
        const char* head;
        long twips;
    };
    // Modes U and P, whose rows are identified by the partner alone, print code and name; the
    // combined modes print names to save width.
    QList<NameCol> names;
    if (m == QLatin1String("A"))
        names = {{nDept, "部门名称", 1900}, {nPerson, "个人名称", 1000}};
    else if (m == QLatin1String("AD"))
        names = {{nDept, "部门名称", 1900}, {nPerson, "个人名称", 1200}, {nItem, "项目名称", 2800}};
    else if (m == QLatin1String("U"))
        names = {{nCusCode, "客户编码", 1200}, {nCus, "客户名称", 2800}};
    else if (m == QLatin1String("UD"))
        names = {{nItem, "项目名称", 2800}, {nCus, "客户名称", 2800}};
    else if (m == QLatin1String("UC"))
        names = {{nDept, "部门名称", 1900}, {nCus, "客户名称", 2800}};
    else if (m == QLatin1String("CUD"))
        names = {{nDept, "部门名称", 1900}, {nCus, "客户名称", 1200}, {nItem, "项目名称", 2800}};
    else if (m == QLatin1String("P"))
        names = {{nSupCode, "供应商编码", 1200}, {nSup, "供应商名称", 2800}};
    else if (m == QLatin1String("PD"))
        names = {{nItem, "项目名称", 2800}, {nSup, "供应商名称", 2800}};
    else if (m == QLatin1String("PC"))
        names = {{nDept, "部门名称", 1900}, {nSup, "供应商名称", 2800}};
    else if (m == QLatin1String("CPD"))
        names = {{nDept, "部门名称", 1900}, {nSup, "供应商名称", 1200}, {nItem, "项目名称", 2800}};

    // Fewer amount columns get more room: three of 1900 make 5700, two of 3000 make 6000, and a
    // single one gets 4000.
    const long amountTwips = cur && unit ? 1900 : (cur || unit ? 3000 : 4000);
    struct Col {
        QString head;
        long twips;
        int align;
        long kind, width;
    };
    // The order set here binds the cells of the rows and the total line below; a column added in
    // one place must be added in all of them.
    QList<Col> cols{{QStringLiteral("日期"), 900, Qt::AlignLeft, print::kindText, 10},
                    {QStringLiteral("凭证号数"), 1400, Qt::AlignLeft, print::kindText, 8}};
    for (const NameCol& n : names)
        cols << Col{QString::fromUtf8(n.head), n.twips, Qt::AlignLeft, print::kindText, 60};
    cols << Col{QStringLiteral("摘要"), 2800, Qt::AlignLeft, print::kindText, 60}
         << Col{QStringLiteral("方向"), 300, Qt::AlignHCenter, print::kindText, 2}
         << Col{QStringLiteral("本币期初余额"), amountTwips, Qt::AlignRight, print::kindDouble, 17};
    if (cur)
        cols << Col{QStringLiteral("外币期初余额"), amountTwips, Qt::AlignRight, print::kindDouble, 17};
    if (unit)
        cols << Col{QStringLiteral("数量期初余额"), amountTwips, Qt::AlignRight, print::kindDouble, 17};

    g.setCols(int(cols.size()));
    g.setFixedRows(1);
    QStringList head;
    // One pass sets heading, width, alignment and type for column k, so the lists cannot get out
    // of step.
    for (int k = 0; k < cols.size(); ++k) {
        head << cols[k].head;
        g.setColWidth(k, cols[k].twips);
        g.setColAlignment(k, cols[k].align);
        caps << cols[k].head;
        kinds << cols[k].kind;
        widths << cols[k].width;
    }
    // Added first, because the table was told that its first row is fixed.
    g.addRow(head, 320);
    const int qtyDec = eng_.qtyDecimals();
    for (const WlRow& w : rows_) {
        // Leaves out rows that have been added but not stored.
        if (w.state != QLatin1String("Y"))
            continue;
        QStringList cells{w.billDate.isValid() ? w.billDate.toString(QStringLiteral("yyyy.MM.dd")) : QString(), w.voucher};
        for (const NameCol& n : names) {
            switch (n.what) {
            case nDept: cells << w.key1Name; break;
            case nPerson: case nCus: case nSup: cells << w.partnerName; break;
            case nCusCode: case nSupCode: cells << w.partner; break;
            case nItem: cells << w.itemName; break;
            }
        }
        // The side in Chinese in every login language; a zero amount prints as 0.00.
        cells << w.digest << (w.debit ? QStringLiteral("借") : QStringLiteral("贷")) << w.amount.toString(2, true);
        if (cur)
            cells << w.foreign.toString(2, true);
        if (unit)
            cells << w.qty.toString(qtyDec, true);
        g.addRow(cells, 320);
    }
    // "合计" in the fourth column, the side and the totals under their columns.
    QStringList total(int(cols.size()));
    total[3] = QStringLiteral("合计");
    // Date and voucher come first, then the names and the digest. Mode U has two names, so the
    // side is in column 5 and the amount in 6.
    const int side = 2 + int(names.size()) + 1;
    total[side] = panel[2]->text();
    total[side + 1] = panel[4]->text();
    // The quantity total follows the foreign one if there is a currency and moves up into its
    // place if not: column side + 3 or side + 2.
    int next = side + 2;
    if (cur)
        total[next++] = panel[6]->text();
    if (unit)
        total[next] = panel[8]->text();
    g.addRow(total, 320);
}

// Brings in items from the receivables or payables books. Refusals and questions come first, while
// nothing has been changed; the import then runs with the window locked, and a reload ends it.
void frmWL::importItems()
{
    // Openings come from the receivables or payables books only when they started with the ledger.
    const QString side = ArApSide(eng_.mode());
    if (const QString why = ArApStartRefusal(sys_, side); !why.isEmpty()) {
        refuse(why);
        return;
    }
    // Read before the question, so the operator is not asked to confirm an import that has nothing
    // to bring.
    const std::vector<ArApItem> items = ReadArApItems(*sys_.AccConn(), side, eng_.code(), eng_.openingPeriod());
    if (items.empty()) {
        refuse(QStringLiteral("没有可引入的数据！"));
        return;
    }
    // With an empty grid there is nothing to overwrite, so a plain yes or no is enough and
    // appending remains the kind.
    ImportKind kind = ImportKind::Append;
    if (!rows_.empty()) {
        const int a = MsgThree(QStringLiteral("请选择您所要的操作"), QStringLiteral("覆盖"), QStringLiteral("追加"), QStringLiteral("取消"),
                               QStringLiteral("期初引入"), this);
        // 取消 or the close box: nothing is imported.
        if (a != 1 && a != 2) return;
        kind = a == 1 ? ImportKind::Overwrite : ImportKind::Append;
    } else if (ui::MsgBox(QStringLiteral("确定要引入期初吗？"), ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2, QStringLiteral("提示信息"), this)
               != ui::vbYes) {
        return;
    }
    setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // A guard whose destructor gives back the cursor and the window on any way out of the
    // function, an exception not caught below included.
    struct Restore {
        QWidget* w;
        ~Restore()
        {
            QApplication::restoreOverrideCursor();
            w->setEnabled(true);
        }
    } restore{this};
    try {
        ImportOpenItems(eng_, sys_, items, kind);
        // Reached when the import has returned without an exception, so a refused import does not
        // count as a change.
        bChanged_ = true;
    } catch (const FzRefused& r) {
        // A refusal raised by the import shows its own text; database errors are shown with
        // description and number.
        refuse(r.text(), ui::vbExclamation);
    } catch (const DbError& e) {
        refuse(e.description() + QLatin1Char(' ') + QString::number(e.number()), ui::vbCritical);
    }
    // The account's items as stored now, whatever came of the import.
    LoadRows();
}

// Fills the two reference grids of upgrade mode with the old figures: person items from
// GL_accvouch (period 0, no item class) and project balances from GL_accass (period 1, no person).
// The operator enters the combined items with both in view.
void frmWL::LoadPersonItem()
{
    DbConnection& c = *sys_.AccConn();
    const QString code = eng_.code();
    const bool fx = !eng_.currency().isEmpty(), qty = !eng_.unit().isEmpty();
    // Resets a grid and gives it new columns. The widths are divided by 15 for the screen, so 1200
    // becomes 80 pixels, and a width of 0 hides the column. That is how foreign amount and
    // quantity disappear without a currency or unit.
    auto head = [](QTableWidget* g, const QList<std::pair<const char*, int>>& cols) {
        g->clear();
        g->setRowCount(0);
        g->setColumnCount(int(cols.size()));
        for (int i = 0; i < cols.size(); ++i) {
            g->setHorizontalHeaderItem(i, new QTableWidgetItem(QString::fromUtf8(cols[i].first)));
            g->setColumnWidth(i, cols[i].second / 15);
            g->setColumnHidden(i, cols[i].second == 0);
        }
    };
    auto put = [](QTableWidget* g, int r, int col, const QString& t, Qt::Alignment al = Qt::AlignLeft | Qt::AlignVCenter) {
        auto* it = new QTableWidgetItem(t);
        it->setTextAlignment(al);
        g->setItem(r, col, it);
    };
    // Picks the side that carries the figure: the debit if it is at least 0.01 in size, otherwise
    // the credit. A debit of 0 and a credit of 250 give 250.
    auto side = [](const QVariant& d, const QVariant& cr) { return Money::fromDb(d).abs() >= Money::parse(QStringLiteral("0.01")) ? Money::fromDb(d) : Money::fromDb(cr); };
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    head(GridPerson, {{"日期", 1100}, {"凭证号", 700}, {"部门名称", 1000}, {"个人名称", 1000}, {"摘要", 1000}, {"方向", 400},
                      {"余额", 1200}, {"外币", fx ? 1200 : 0}, {"数量", qty ? 1200 : 0}, {"两清", 400}});
    DbRecordset p = c.OpenRecordset(QStringLiteral("SELECT dbill_date, ino_id, cdept_id, cperson_id, cdigest, md, mc, md_f, mc_f, nd_s, nc_s,"
                                                   " iflagperson FROM GL_accvouch WHERE ccode = ? AND citem_class IS NULL AND iperiod = 0"
                                                   " ORDER BY i_id"),
                                    {code});
    for (int r = 0; !p.Eof(); p.MoveNext(), ++r) {
        GridPerson->insertRow(r);
        // The absolute value is used so that a negative debit stays a debit: -50 is shown as 借
        // with -50.00.
        const bool debit = Money::fromDb(p.value(QStringLiteral("md"))).abs() >= Money::parse(QStringLiteral("0.01"));
        const double nd = p.value(QStringLiteral("nd_s")).toDouble();
        put(GridPerson, r, 0, p.value(QStringLiteral("dbill_date")).toDate().toString(QStringLiteral("yyyy-MM-dd")));
        put(GridPerson, r, 1, p.str(QStringLiteral("ino_id")));
        put(GridPerson, r, 2, sys_.ResolveDept(p.str(QStringLiteral("cdept_id")), 1));
        put(GridPerson, r, 3, sys_.ResolvePerson(p.str(QStringLiteral("cperson_id")), 1));
        put(GridPerson, r, 4, p.str(QStringLiteral("cdigest")));
        put(GridPerson, r, 5, debit ? QStringLiteral("借") : QStringLiteral("贷"), Qt::AlignCenter);
        put(GridPerson, r, 6, side(p.value(QStringLiteral("md")), p.value(QStringLiteral("mc"))).toString(2), right);
        put(GridPerson, r, 7, side(p.value(QStringLiteral("md_f")), p.value(QStringLiteral("mc_f"))).toString(2), right);
        // Follows the same rule in floating point: a debit quantity larger than 0.01 in size is
        // taken, otherwise the credit quantity, with four decimals.
        put(GridPerson, r, 8, QString::number(std::abs(nd) > 0.01 ? nd : p.value(QStringLiteral("nc_s")).toDouble(), 'f', 4), right);
        // Any value in the field counts as cleared; null alone leaves the cell empty.
        put(GridPerson, r, 9, p.value(QStringLiteral("iflagperson")).isNull() ? QString() : QStringLiteral("y"));
    }
    head(GridItem, {{"项目", 1500}, {"方向", 400}, {"余额", 1200}, {"外币", fx ? 1200 : 0}, {"数量", qty ? 1200 : 0}});
    DbRecordset a = c.OpenRecordset(QStringLiteral("SELECT citem_class, citem_id, cbegind_c, mb, mb_f, nb_s FROM GL_accass"
                                                   " WHERE ccode = ? AND cperson_id IS NULL AND iperiod = 1 ORDER BY citem_class, citem_id"),
                                    {code});
    for (int r = 0; !a.Eof(); a.MoveNext(), ++r) {
        GridItem->insertRow(r);
        put(GridItem, r, 0, sys_.ResolveItem(a.str(QStringLiteral("citem_class")), a.str(QStringLiteral("citem_id")), 1));
        // The balance table stores its side as text beside a single amount, so no choice between
        // debit and credit is needed here.
        put(GridItem, r, 1, a.str(QStringLiteral("cbegind_c")), right);
        put(GridItem, r, 2, Money::fromDb(a.value(QStringLiteral("mb"))).toString(2), right);
        put(GridItem, r, 3, Money::fromDb(a.value(QStringLiteral("mb_f"))).toString(2), right);
        put(GridItem, r, 4, QString::number(a.value(QStringLiteral("nb_s")).toDouble(), 'f', 4), right);
    }
}

// Takes out of the account list those codes that UnmatchedOpenings() reports. If that query fails,
// the list is left unfiltered and the window goes on working.
void frmWL::FilterKmList()
{
    // Accounts whose opening their items do not make up are entered through the supplementary
    // entry, not here; the account shown stays in the list.
    try {
        const QStringList unmatched =
            UnmatchedOpenings(*sys_.AccConn(), eng_.openingPeriod(), sys_.AccInfo().CusDisplay, sys_.AccInfo().VenDisplay);
        // Removing entries can change the current index; blocking the signals keeps that from
        // being taken for a choice by the operator.
        QSignalBlocker block(cboKMName);
        // Runs backwards, because removeItem() moves the later entries up.
        for (int i = cboKMName->count() - 1; i >= 0; --i) {
            // An entry starts with the code followed by a blank: "1131 应收账款" gives 1131.
            const QString code = cboKMName->itemText(i).section(QLatin1Char(' '), 0, 0);
            if (code != eng_.code() && unmatched.contains(code))
                cboKMName->removeItem(i);
        }
    } catch (const std::exception&) {
        // the list stays as it is
    }
    // The blank after the code makes the match exact: "1131 " does not find an entry for 113101.
    // The removals may have moved the selection, so it is set again.
    cboKMName->setCurrentIndex(cboKMName->findText(eng_.code() + QLatin1Char(' '), Qt::MatchStartsWith));
}

// Checks the re-entered items against the old openings. Differences lead to a report and the offer
// to upgrade just the accounts that pass; without differences the operator may let all old data be
// replaced, after which the window closes.
void frmWL::CheckUpgrade()
{
    // The label tells the user that the upgrade runs, with the hourglass, until it returns.
    auto busy = [this](const auto& run) {
        Label5->setText(QStringLiteral("正在处理请稍候......!"));
        Label5->show();
        // placed now: the run keeps the event loop away until it ends
        if (layout())
            layout()->activate();
        // Paints at once, since a requested update would wait for the event loop, which does not
        // run during the work.
        Label5->repaint();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Cleans up when run() has returned or thrown. The message boxes that follow a busy() call
        // therefore appear with the normal cursor and without the label.
        struct Done {
            QLabel* l;
            ~Done()
            {
                QApplication::restoreOverrideCursor();
                l->hide();
                l->clear();
            }
        } done{Label5};
        // Passes on whatever the work returns; the callers below get a list, a number and a yes or
        // no.
        return run();
    };
    // A cell still being edited must be finished first, because the check works on stored data. If
    // that entry is refused, nothing is started.
    if (!finishEdit())
        return;
    try {
        DbConnection& c = *sys_.AccConn();
        // The check covers all accounts that this call returns, not just the one on screen.
        const QStringList codes = ADUpgradeAccounts(c);
        // The label names the account and person being checked.
        const std::vector<UpgradeDiff> diffs = busy([&] {
            return CheckADUpgrade(c, codes, [this](const QString& code, const QString& person, bool cleared) {
                Label5->setText((cleared ? QStringLiteral("正在两请检查科目：[") : QStringLiteral("正在检查科目：[")) + code
                                + QStringLiteral("]个人：[") + sys_.ResolvePerson(person, 1) + QLatin1Char(']'));
                Label5->repaint();
            });
        });
        if (!diffs.empty()) {
            frmQC_2 report(sys_, this);
            report.InitUpgradeHeader();
            // The flag makes the heading for cleared items appear once, before the first of them.
            // This separates the two parts properly as long as the differences arrive with the
            // cleared ones at the end.
            bool clearedHead = false;
            for (const UpgradeDiff& d : diffs) {
                if (d.cleared && !clearedHead) {
                    report.addRow(QStringLiteral(" "));
                    report.addRow(QStringLiteral("两清检查"));
                    clearedHead = true;
                }
                // Group 1 is a difference in foreign currency, 2 in quantity, and any other value
                // one in the amount itself. Account 1133 in group 1 is listed as 1133外币.
                const QString suffix = d.group == 1 ? QStringLiteral("外币") : d.group == 2 ? QStringLiteral("数量") : QString();
                QStringList f{d.code + suffix, sys_.ResolvePerson(d.person, 1)};
                // A row has six fields joined by tabs: account, person, old debit and credit, new
                // debit and credit. They must match the columns set up by InitUpgradeHeader().
                for (Money m : {d.oldD, d.oldC, d.newD, d.newC})
                    f << m.toString(2);
                report.addRow(f.join(QLatin1Char('\t')));
            }
            report.showModal();
            if (ui::MsgBox(QStringLiteral("你要部分升级已检查通过的科目的个人和项目数据吗？"), ui::vbYesNo | ui::vbQuestion, QStringLiteral("提示信息"), this)
                != ui::vbYes)
                return;
            const int n = busy([&] {
                return UpgradePassing(sys_, eng_.code(), [this](const QString& code) {
                    Label5->setText(QStringLiteral("正在检查科目：") + code);
                    Label5->repaint();
                });
            });
            refuse(n == 0 ? QStringLiteral("没有可升级的科目！") : QStringLiteral("已升级 ") + QString::number(n) + QStringLiteral("个科目！"));
            // Keeps a change recorded earlier in this window even when no account could be
            // upgraded now.
            bChanged_ = bChanged_ || n > 0;
            // The account shown may have been among those upgraded, so its items and mode are read
            // afresh.
            LoadRows();
            return;
        }
        if (ui::MsgBox(QStringLiteral("检查通过，你要删除升级前的个人和项目数据吗？"), ui::vbYesNo | ui::vbQuestion, QStringLiteral("提示信息"), this)
            != ui::vbYes)
            return;
        QString why;
        // On failure the reason is in why, and the window stays open with nothing marked as
        // changed by this step.
        if (!busy([&] { return UpgradeAll(sys_, &why, eng_.code()); })) {
            refuse(why, ui::vbExclamation);
            return;
        }
        bChanged_ = true;
        close();
    } catch (const DbError& e) {
        refuse(e.description(), ui::vbCritical);
    }
}

// Names the columns that have a chooser; dates, amounts, the side and the bill number have none. A
// column added here needs its own case in lookup() as well.
bool frmWL::hasLookup(int col) const
{
    if (col < 0 || col >= cols_.size())
        return false;
    switch (cols_[col]) {
    case cPz:
    case cDept:
    case cPerson:
    case cCus:
    case cSup:
    case cYwy:
    case cItem:
    case cDigest: return true;
    default: return false;
    }
}

// Opens the chooser that fits the column and enters the choice into the cell. Each kind returns
// its result differently, so voucher and digest are handled before the common path.
void frmWL::lookup(int row, int col, const QString& typed)
{
    // The same test as for typing, so a chooser cannot fill a cell that is locked or shown in view
    // mode.
    if (!hasLookup(col) || !editable(row, col))
        return;
    const Col c = cols_[col];
    if (c == cPz) {
        // The voucher type and number picked; a cancelled pick leaves the cell.
        common::frmPzBr d(sys_, this);
        d.exec();
        if (!d.bCancel)
            enterCell(row, col, d.voucherText());
        return;
    }
    if (c == cDigest) {
        // The common digests, started from the typed text; the cell takes the chosen digest, and
        // is emptied when none is chosen.
        RefParam p;
        p.Para1 = typed.trimmed();
        sys_.SetRefParam(p);
        common::CallCyZy(sys_, this);
        // The result is copied out before the shared RefParam is emptied; the reset keeps this
        // choice from reaching the next chooser.
        const RefParam got = sys_.RefParam();
        sys_.SetRefParam(RefParam());
        enterCell(row, col, got.Chosen ? got.Result2.toString() : QString());
        return;
    }
    QString text = typed.trimmed(), code;
    QVariant name, extra;
    int kind = 0;
    switch (c) {
    case cDept: kind = common::rfDept; break;
    // Hands the row's department to the chooser along with the typed text.
    case cPerson: kind = common::rfPerson; extra = edits_[row].key1; break;
    case cCus: kind = common::rfCustomer; break;
    case cSup: kind = common::rfVendor; break;
    case cYwy: kind = common::rfPerson; break;
    // The item chooser takes class and search text in one string, separated by a blank: class 01
    // with "ab" becomes "01 ab".
    case cItem: kind = common::rfItem; text = eng_.itemClass() + QLatin1Char(' ') + text; break;
    default: return;
    }
    common::ShowRefer(common::referContextOf(&sys_), kind, text, code, name, &extra);
    // An empty code means that nothing was picked, and the cell stays. Codes are entered because
    // checkCell() resolves them to names; the salesperson is stored as typed text without
    // resolving, so there the name is entered.
    if (!code.isEmpty())
        enterCell(row, col, c == cYwy ? name.toString() : code);
}

} // namespace gl::opening

/*
 * Lets the user type or import the opening items of one account after another, check them against
 * the ledger and save them through QcBlEngine. Choosing an account loads the engine and lays out
 * the grid for its mode and page style. Typed cells pass through QcBlDelegate to checkCell, which
 * shows names and keeps the matching codes in hidden columns, and gridItems later turns the rows
 * back into items for the check and the save. Differences go to the report dialog frmQC_2, which
 * also prints them. While added or imported rows are in the grid the account list is locked, so
 * they cannot end up under another account.
 */
#include "FzWindow.h"
#include "platform/ui/ToolTable.h"
#include "QcBlWindow.h"
#include "QcImport.h"
#include "QcMod.h"
#include "frmQc.h"
#include "platform/ui/Captions.h"

#include "QcGridPrint.h"

#include "common/BaseData.h"
#include "common/PzBr.h"
#include "common/Refer.h"
#include "common/core/WindowServices.h"
#include "common/widgets/BoxLookups.h"
#include "glshared/AccCalendar.h"
#include "glshared/BookPrint.h"
#include "glshared/PrintError.h"
#include "glshared/ZpListPrint.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "platform/print/PrintData.h"
#include "platform/print/RTPrn.h"
#include "platform/session/SysObject.h"
#include "platform/ui/CalendarPopup.h"
#include "platform/ui/CheckedCells.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/WindowHelp.h"
#include "platform/ui/ShellUtil.h"

#include <QHash>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace gl::opening {

namespace {

// Widths are written in twips, 15 to a pixel, and the division drops the rest: 1100 becomes 73.
// The print code multiplies pixels by 15 to get back.
int px(int twips) { return twips / 15; }
QString amountText(Money m) { return m.isZero() ? QString() : m.toString(2, true); }
// The number a grid cell shows ("1,234.50" -> 1234.5); 0 for an empty cell.
bool cellNumber(const QString& text, Money& out)
{
    const QString t = QString(text).remove(QLatin1Char(',')).trimmed();
    // An empty cell succeeds with zero, so a caller that needs a figure must test isZero as well;
    // false means only that the text is not a number.
    if (t.isEmpty()) {
        out = Money();
        return true;
    }
    return Money::tryParse(t, out);
}

} // namespace

// ---- check report ----------------------------------------------------------------------

frmQC_2::frmQC_2(SysObject& sys, QWidget* parent) : QDialog(parent), sys_(sys)
{
    setObjectName(QStringLiteral("frmQC_2"));
    setWindowTitle(QStringLiteral("期初明细检查表"));
    KvgridSP1 = new QTableWidget(this);
    KvgridSP1->setObjectName(QStringLiteral("KvgridSP1"));
    // Both table headers are hidden because the heads are ordinary cells in the first headRows_
    // rows, where they can span columns and be printed with the body.
    KvgridSP1->horizontalHeader()->hide();
    KvgridSP1->verticalHeader()->hide();
    KvgridSP1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cmdPreview = new QPushButton(QStringLiteral("预览"), this);
    cmdPreview->setObjectName(QStringLiteral("cmdPreview"));
    cmdPrint = new QPushButton(QStringLiteral("打印"), this);
    cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    cmdCancel = new QPushButton(QStringLiteral("退出"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    RTPrn1 = new print::RTPrn(this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {cmdPreview, cmdPrint, cmdCancel})
        buttons->addWidget(b);
    auto* v = new QVBoxLayout(this);
    v->addWidget(KvgridSP1);
    v->addLayout(buttons);
    connect(cmdPreview, &QPushButton::clicked, this, [this] { PrintQcCheck(2); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { PrintQcCheck(1); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    SetFormIcon(this);
    resize(1000, 480);
}

frmQC_2::~frmQC_2() = default;

// Must run before addRow: it drops the old rows and sets the column count, headRows_ and
// firstFigure_ that addRow and PrintQcCheck rely on. iType is the engine's modeNo and iKmStyle its
// pageStyle. Modes 1 and 4 have no key, so their key columns are hidden.
void frmQC_2::InitHeader(int iType, int iKmStyle)
{
    KvgridSP1->setUpdatesEnabled(false);
    KvgridSP1->clear();
    KvgridSP1->setColumnCount(12);
    KvgridSP1->setRowCount(2);
    headRows_ = 2;
    firstFigure_ = 3;
    const bool key = iType != 1 && iType != 4;
    const QString keyHead = iType == 2 || iType == 5 ? QStringLiteral("部门") : key ? QStringLiteral("项目") : QString();
    // A width of 0 hides the column further down. Style 3, for example, gives quantity 0, foreign
    // 1100 and amount 1100, so each group shows two columns; style 1 leaves the amount alone and
    // makes it wider.
    const int qty = iKmStyle == 2 || iKmStyle == 4 ? 1100 : 0, fx = iKmStyle >= 3 ? 1100 : 0, amt = iKmStyle == 1 ? 1800 : 1100;
    const int widths[12] = {1100, key ? 1100 : 0, key ? 1100 : 0, qty, fx, amt, qty, fx, amt, qty, fx, amt};
    const char* top[12] = {"科目", "", "", "总账", "", "", "补录数据", "", "", "差额", "", ""};
    const char* sub[12] = {"", "编码", "名称", "数量", "外币", "本币", "数量", "外币", "本币", "数量", "外币", "本币"};
    for (int c = 0; c < 12; ++c) {
        auto* t = new QTableWidgetItem(c == 1 ? keyHead : QString::fromUtf8(top[c]));
        t->setTextAlignment(Qt::AlignCenter);
        KvgridSP1->setItem(0, c, t);
        auto* s = new QTableWidgetItem(c == 1 || c == 2 ? (key ? QString::fromUtf8(sub[c]) : QString()) : QString::fromUtf8(sub[c]));
        s->setTextAlignment(Qt::AlignCenter);
        KvgridSP1->setItem(1, c, s);
        KvgridSP1->setColumnWidth(c, px(widths[c]));
        KvgridSP1->setColumnHidden(c, widths[c] == 0);
    }
    // The account head covers both head rows, the key head covers code and name, and each group
    // head covers its quantity, foreign and amount.
    KvgridSP1->setSpan(0, 0, 2, 1);
    KvgridSP1->setSpan(0, 1, 1, 2);
    for (int c : {3, 6, 9})
        KvgridSP1->setSpan(0, c, 1, 3);
    KvgridSP1->setUpdatesEnabled(true);
}

// The second layout of the same table: one head row, two name columns and four figures. It sets
// headRows_ and firstFigure_ too, so addRow and PrintQcCheck work for both layouts without knowing
// which one is shown.
void frmQC_2::InitUpgradeHeader()
{
    KvgridSP1->clear();
    KvgridSP1->setColumnCount(6);
    KvgridSP1->setRowCount(1);
    headRows_ = 1;
    firstFigure_ = 2;
    const char* heads[6] = {"科目", "个人", "原借方", "原贷方", "新借方", "新贷方"};
    const int widths[6] = {1800, 1200, 1500, 1500, 1500, 1500};
    for (int c = 0; c < 6; ++c) {
        auto* t = new QTableWidgetItem(QString::fromUtf8(heads[c]));
        t->setTextAlignment(Qt::AlignCenter);
        KvgridSP1->setItem(0, c, t);
        KvgridSP1->setColumnWidth(c, px(widths[c]));
        // InitHeader may have hidden this column for its own layout, so it is shown again
        // explicitly.
        KvgridSP1->setColumnHidden(c, false);
    }
}

int frmQC_2::alignmentOf(int col) const
{
    // The names to the left, the figures to the right, on screen and on paper.
    return int(col < firstFigure_ ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
}

// The loop goes by columns, not by fields: a line with too few fields is filled up with empty
// cells and surplus fields are dropped. The row lands below the heads and any earlier rows.
void frmQC_2::addRow(const QString& tabText)
{
    const QStringList f = tabText.split(QLatin1Char('\t'));
    const int r = KvgridSP1->rowCount();
    KvgridSP1->insertRow(r);
    for (int c = 0; c < KvgridSP1->columnCount(); ++c) {
        auto* it = new QTableWidgetItem(c < f.size() ? f[c] : QString());
        it->setTextAlignment(Qt::Alignment(alignmentOf(c)));
        KvgridSP1->setItem(r, c, it);
    }
}

void frmQC_2::PrintQcCheck(int kind)
{
    long rc = 0;
    try {
        const int cols = KvgridSP1->columnCount();
        printGrid_ = std::make_unique<print::PrintTableData>(cols, headRows_);
        auto text = [this](int r, int c) { return KvgridSP1->item(r, c) ? KvgridSP1->item(r, c)->text() : QString(); };
        // The paper joins equal neighbouring heads into one: a head spanning columns on screen
        // stands in each of its cells, so that it stays over its columns whichever are printed.
        QVector<QStringList> heads(headRows_, QStringList(cols));
        for (int r = 0; r < headRows_; ++r)
            for (int c = 0; c < cols; ++c) {
                const int down = KvgridSP1->rowSpan(r, c), across = KvgridSP1->columnSpan(r, c);
                // A cell is skipped when an earlier span has filled it or when it is a plain empty
                // head. Column 3 fills columns 3 to 5 with its text; the table reports the same
                // span for column 4, so without the first test that column would copy its own
                // empty text over its neighbours.
                if (!heads[r][c].isEmpty() || (down == 1 && across == 1 && text(r, c).isEmpty()))
                    continue;
                for (int rr = r; rr < std::min(r + down, headRows_); ++rr)
                    for (int cc = c; cc < std::min(c + across, cols); ++cc)
                        heads[rr][cc] = text(r, c);
            }
        for (int r = 0; r < KvgridSP1->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < cols; ++c)
                cells << (r < headRows_ ? heads[r][c] : text(r, c));
            printGrid_->addRow(cells, r < headRows_ ? 300 : 240);
        }
        for (int c = 0; c < cols; ++c) {
            // Hidden columns stay in the print table with width 0, so column numbers are the same
            // on paper as on screen. The factor 15 turns pixels back into the units px() started
            // from.
            printGrid_->setColWidth(c, KvgridSP1->isColumnHidden(c) ? 0 : KvgridSP1->columnWidth(c) * 15);
            printGrid_->setColAlignment(c, alignmentOf(c));
        }
        rc = PrintZpList(sys_, *RTPrn1, printGrid_.get(), QStringLiteral("补录期初错误信息"), QStringLiteral("GLZp"), kind);
    } catch (const DbError& e) {
        ui::MsgBox(e.description(), ui::vbCritical, kMsgTitle, this);
        return;
    } catch (const std::exception& e) {
        ui::MsgBox(QString::fromUtf8(e.what()), ui::vbCritical, kMsgTitle, this);
        return;
    }
    ShowPrintError(rc, kind);
}

// ---- supplementary entry ---------------------------------------------------------------

// The cell editors: a direction list or a line (with its lookup button where the column has
// one); the cell check decides what a left cell keeps, a refused text stays in its editor.
class QcBlDelegate : public ui::CheckedCellDelegate {
public:
    // The function handed to the base class decides whether a cell may be left. It gets the typed
    // text by reference, so checkCell can replace it with the form the cell is to show, such as a
    // name for a code.
    explicit QcBlDelegate(frmQC_1* w)
        : ui::CheckedCellDelegate(w->spGridQC,
                                  [w](const QModelIndex& index, QString& text) {
                                      // Unchanged text passes without a check. The user can
                                      // therefore step through the empty cells of a new row, and
                                      // it is gridItems that later insists on the required ones.
                                      if (text == index.data().toString()) return true;
                                      try {
                                          return w->checkCell(index.row(), index.column(), text);
                                      } catch (const std::exception& e) {
                                          // checkCell reads the database and may throw. The error
                                          // is shown here and the cell counts as refused, so no
                                          // exception travels back into the event handling of Qt.
                                          ui::MsgBox(dbText(e), ui::vbCritical, kMsgTitle, w);
                                      }
                                      return false;
                                  }),
          w_(w)
    {
    }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        // Columns from cDeptId on hold the codes behind the names. They have no editor; only
        // checkCell, the import and a new row write them.
        if (index.column() >= frmQC_1::cDeptId)
            return nullptr;
        if (index.column() == frmQC_1::cDir) {
            auto* c = new QComboBox(parent);
            c->addItems({QStringLiteral("借"), QStringLiteral("贷")});
            return c;
        }
        auto* e = new QLineEdit(parent);
        // Length limits by grid column, for example 10 for a date as yyyy-MM-dd. The index stays
        // in range because the code columns have already returned above.
        static const int lens[14] = {10, 14, 20, 60, 60, 60, 60, 2, 17, 17, 17, 10, 30, 10};
        e->setMaxLength(lens[index.column()]);
        if (frmQC_1::hasLookup(index.column())) {
            // The pick goes through the cell check.
            const int row = index.row(), col = index.column();
            // The typed text is handed over because the cell does not hold it yet while the editor
            // is open. createEditor is const, hence the cast.
            addCellLookup(const_cast<QcBlDelegate*>(this), e, w_, [w = w_, row, col](const QString& typed) { w->lookup(row, col, typed); });
        }
        return e;
    }

private:
    frmQC_1* w_;
};

std::function<void(frmQC_2&)>& frmQC_2::showHook()
{
    // One hook shared by all report dialogs. When it is set, showModal passes it the filled report
    // instead of running the dialog and waiting for the user.
    static std::function<void(frmQC_2&)> hook;
    return hook;
}

void frmQC_2::showModal()
{
    if (showHook())
        showHook()(*this);
    else
        exec();
}

frmQC_1::frmQC_1(SysObject& sys, int startPeriod, const QStringList& items, int index, QWidget* parent)
    : QDialog(parent), sys_(sys), eng_(sys, startPeriod)
{
    setObjectName(QStringLiteral("frmQC_1"));
    setWindowTitle(QStringLiteral("补录期初"));
    ui::bindHelpKey(this);
    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    struct B {
        const char *key, *caption, *tip;
    };
    static const B buttons[] = {{"PrnSet", "设置", "打印设置"}, {"Print", "打印", "打印"},     {"PrnPreview", "预览", "打印预览"},
                                {"DataOut", "输出", "数据输出"}, {nullptr, nullptr, nullptr},   {"Import", "引入", "应收应付引入"},
                                {"Add", "增加", "增加"},         {"Del", "删除", "删除"},         {nullptr, nullptr, nullptr},
                                {"Check", "检查", "检查"},       {"Find", "查找", "查找"},        {"Save", "保存", "保存"},
                                {nullptr, nullptr, nullptr},     {"Help", "帮助", "帮助"},        {"Exit", "退出", "退出"}};
    for (const B& b : buttons) {
        // An entry without a key stands for a separator.
        if (!b.key) {
            Toolbar1->addSeparator();
            continue;
        }
        static const QHash<QString, int> pictures{
            {QStringLiteral("PrnSet"), 263}, {QStringLiteral("Print"), 141}, {QStringLiteral("PrnPreview"), 140}, {QStringLiteral("DataOut"), 235},
            {QStringLiteral("Import"), 151}, {QStringLiteral("Add"), 100},   {QStringLiteral("Del"), 114},         {QStringLiteral("Check"), 109},
            {QStringLiteral("Find"), 146},   {QStringLiteral("Save"), 145},  {QStringLiteral("Help"), 125},        {QStringLiteral("Exit"), 118}};
        const QString key = QString::fromLatin1(b.key);
        QAction* a = Toolbar1->addAction(ui::programPicture(pictures.value(key)), QString::fromUtf8(b.caption));
        // action() finds the button by this name. enableData and the shortcuts in keyPressEvent
        // depend on it, so it must equal the key that command() compares.
        a->setObjectName(key);
        a->setToolTip(QString::fromUtf8(b.tip));
        connect(a, &QAction::triggered, this, [this, key] { command(key); });
    }
    ApplyToolbarStyle(this, ReadToolbarStyle() == 1 ? 0 : 1);
    RTPrn1 = new print::RTPrn(this);
    cboKM = new QComboBox(this);
    cboKM->setObjectName(QStringLiteral("cboKM"));
    passWindowKeys(cboKM, this);
    cboKM->addItems(items);
    cboKM->setMinimumWidth(260);
    auto box = [this](QLineEdit*& e, QLabel*& l, const char* name, const char* lname, const char* caption) {
        e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(true);
        e->setAlignment(Qt::AlignRight);
        e->setFocusPolicy(Qt::NoFocus);
        l = new QLabel(QString::fromUtf8(caption), this);
        l->setObjectName(QString::fromLatin1(lname));
    };
    box(txtZZQCYE, Label2, "txtZZQCYE", "Label2", "总账期初余额：");
    box(txtZZQCWB, Label3, "txtZZQCWB", "Label3", "外币：");
    box(txtZZQCSL, Label4, "txtZZQCSL", "Label4", "数量：");
    spGridQC = new QTableWidget(this);
    spGridQC->setObjectName(QStringLiteral("spGridQC"));
    spGridQC->setItemDelegate(new QcBlDelegate(this));
    spGridQC->verticalHeader()->setDefaultSectionSize(22);
    spGridQC->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("科目："), this));
    top->addWidget(cboKM);
    top->addStretch();
    for (auto [l, e] : {std::pair{Label2, txtZZQCYE}, std::pair{Label3, txtZZQCWB}, std::pair{Label4, txtZZQCSL}}) {
        top->addWidget(l);
        top->addWidget(e);
    }
    auto* v = new QVBoxLayout(this);
    v->addWidget(Toolbar1);
    v->addLayout(top);
    v->addWidget(spGridQC);
    // shownIndex_ is the account the grid belongs to. A new choice takes effect only if the rows
    // may be dropped; otherwise the list is set back to it. An index below 0, as in an empty list,
    // is ignored.
    connect(cboKM, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i == shownIndex_ || i < 0)
            return;
        if (!mayDiscard()) {
            QSignalBlocker b(cboKM);
            cboKM->setCurrentIndex(shownIndex_);
            return;
        }
        selectAccount(i);
    });
    SetFormIcon(this);
    resize(1100, 600);
    {
        // The signal is blocked so that the first account is loaded once, by the call below. That
        // call is needed in any case, since an index that is already current sends no signal.
        QSignalBlocker b(cboKM);
        cboKM->setCurrentIndex(index);
    }
    selectAccount(index);
}

frmQC_1::~frmQC_1() = default;

QAction* frmQC_1::action(const QString& key) const { return Toolbar1->findChild<QAction*>(key); }

QString frmQC_1::cell(int row, int col) const
{
    const QTableWidgetItem* it = spGridQC->item(row, col);
    return it ? it->text() : QString();
}

// Writes straight to the table, past the delegate and checkCell, so the caller must pass text in
// the form the cell is to keep. A missing item is created, which makes it usable on a freshly
// inserted row.
void frmQC_1::setCell(int row, int col, const QString& text)
{
    QTableWidgetItem* it = spGridQC->item(row, col);
    if (!it) {
        it = new QTableWidgetItem;
        spGridQC->setItem(row, col, it);
    }
    it->setText(text);
    if (col == cAmt || col == cFx || col == cQty)
        it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    else if (col == cDate || col == cPz || col == cDir)
        it->setTextAlignment(Qt::AlignCenter);
}

// Zero is shown as an empty cell, which cellNumber reads back as zero.
QString frmQC_1::qtyText(Money q) const { return q.isZero() ? QString() : q.toString(eng_.qtyDecimals(), true); }

// Starts an account with an empty grid: layoutGrid drops any rows, so whoever calls this must have
// saved them or asked the user first. The list is unlocked and the buttons that need rows are
// switched off.
void frmQC_1::selectAccount(int index)
{
    shownIndex_ = index;
    cboKM->setEnabled(true);
    enableData(false);
    const QString item = cboKM->itemText(index);
    // The code is the list text up to the first blank: "1122 ABC" gives "1122".
    const QString code = item.section(QLatin1Char(' '), 0, 0);
    try {
        eng_.setAccount(code);
    } catch (const QcBlRefused& r) {
        ui::MsgBox(r.text(), ui::vbExclamation, kMsgTitle, this);
    } catch (const DbError& e) {
        ui::MsgBox(e.description(), ui::vbCritical, kMsgTitle, this);
    }
    QcShared& s = qcShared();
    s.gstrQcMode = eng_.mode();
    s.gstrQcItemClass = eng_.itemClass();
    const int style = eng_.pageStyle();
    txtZZQCYE->setText(eng_.totals().a.toString(2, true));
    txtZZQCWB->setText(eng_.totals().f.toString(2, true));
    txtZZQCSL->setText(eng_.totals().q.toString(eng_.qtyDecimals(), true));
    const bool fx = style >= 3, qty = style == 2 || style == 4;
    Label3->setVisible(fx);
    txtZZQCWB->setVisible(fx);
    Label4->setVisible(qty);
    txtZZQCSL->setVisible(qty);
    layoutGrid();
}

// The grid keeps 18 columns in every mode, so the column constants stay valid and unused columns
// are merely hidden. Setting the row count to 0 removes the rows as well.
void frmQC_1::layoutGrid()
{
    const int type = eng_.modeNo(), style = eng_.pageStyle();
    spGridQC->clear();
    spGridQC->setRowCount(0);
    spGridQC->setColumnCount(18);
    // An empty heading marks a column the mode or style does not use, and the loop below hides it.
    // Mode 2 with style 4 shows department, customer, foreign and quantity, and hides project and
    // supplier. The last four headings are left empty; they belong to the code columns.
    const QString heads[18] = {QStringLiteral("日期"),
                               QStringLiteral("凭证号"),
                               type == 2 || type == 5 ? QStringLiteral("部门") : QString(),
                               type == 3 || type == 6 ? QStringLiteral("项目") : QString(),
                               type >= 1 && type <= 3 ? QStringLiteral("客户") : QString(),
                               type >= 4 ? QStringLiteral("供应商") : QString(),
                               QStringLiteral("摘要"),
                               QStringLiteral("方向"),
                               QStringLiteral("金额"),
                               style >= 3 ? QStringLiteral("外币") : QString(),
                               style == 2 || style == 4 ? QStringLiteral("数量") : QString(),
                               QStringLiteral("业务员"),
                               QStringLiteral("票据号"),
                               QStringLiteral("票据日期")};
    // dates get room for all ten characters
    const int widths[18] = {1300, 1400, 1000, 1000, 1000, 1000, 1800, 500, 1400, 1400, 1400, 1000, 1000, 1300, 0, 0, 0, 0};
    for (int c = 0; c < 18; ++c) {
        spGridQC->setHorizontalHeaderItem(c, new QTableWidgetItem(heads[c]));
        spGridQC->setColumnWidth(c, px(widths[c]));
        spGridQC->setColumnHidden(c, c >= cDeptId || (c >= cDept && c <= cSup && heads[c].isEmpty()) || ((c == cFx || c == cQty) && heads[c].isEmpty()));
    }
}

// These buttons work on existing rows. Adding, importing and checking stay available with an empty
// grid, where the check compares the opening with no items at all.
void frmQC_1::enableData(bool any)
{
    for (const char* k : {"Print", "PrnPreview", "DataOut", "Del", "Find", "Save"})
        if (QAction* a = action(QString::fromLatin1(k)))
            a->setEnabled(any);
}

void frmQC_1::command(const QString& key)
{
    // No exception leaves a command: it is shown and the rows stay.
    try {
        // The keys are the names of the toolbar buttons; keyPressEvent passes the same ones, so a
        // shortcut and its button run the same code.
        if (key == QLatin1String("Add"))
            AddQcRow();
        else if (key == QLatin1String("Del"))
            DeleteQcRow();
        else if (key == QLatin1String("Import"))
            ImportQcItems();
        else if (key == QLatin1String("Check"))
            CheckQcBl();
        else if (key == QLatin1String("Save"))
            SaveQcBl();
        else if (key == QLatin1String("Exit"))
            reject();
        else if (key == QLatin1String("PrnSet"))
            BookPageSetup(QStringLiteral("GLQcBl"), *RTPrn1);
        else if (key == QLatin1String("Print") || key == QLatin1String("PrnPreview") || key == QLatin1String("DataOut"))
            PrintQc(key == QLatin1String("Print") ? OpeningPrint : key == QLatin1String("PrnPreview") ? OpeningPreview : OpeningExport);
        else if (key == QLatin1String("Find"))
            FindQcRow();
        else if (key == QLatin1String("Help"))
            ui::showWindowHelp(this);
    } catch (const DbError& e) {
        QApplication::restoreOverrideCursor();
        ui::MsgBox(e.description() + QLatin1Char(' ') + QString::number(e.number()), ui::vbCritical, kMsgTitle, this);
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        ui::MsgBox(QString::fromUtf8(e.what()), ui::vbCritical, kMsgTitle, this);
    }
}

// True means the cell may keep text, which may have been rewritten to its display form; false
// means it is refused. For customer, supplier, department and project the code is also written to
// the hidden column of the row. Both the delegate and lookup() come through here.
bool frmQC_1::checkCell(int row, int col, QString& text)
{
    auto refuse = [&](const QString& msg) {
        ui::MsgBox(msg, ui::vbInformation, kMsgTitle, this);
        return false;
    };
    if (text.contains(QLatin1Char('"')))
        return refuse(QStringLiteral("数据中不能有引号！"));
    const QString t = text.trimmed();
    switch (col) {
    case cDate: {
        const QDate d = parseFzDate(t);
        if (!d.isValid() || d.year() < 1900)
            return refuse(QStringLiteral("日期输入无效！"));
        // The limit itself is excluded: with a limit of 2024-01-01 the last accepted date is
        // 2023-12-31. An invalid limit means that none applies.
        const QDate before = OpeningItemsBefore(sys_);
        if (before.isValid() && d >= before)
            return refuse(OpeningDateText(before));
        // The bill may be dated the same day as the entry but not later. The cFsDate case holds
        // the same rule from the other side, so it applies whichever date is typed first.
        const QDate bill = parseFzDate(cell(row, cFsDate).trimmed());
        if (bill.isValid() && bill > d)
            return refuse(QStringLiteral("制单日期必须大于单据日期！"));
        text = d.toString(QStringLiteral("yyyy-MM-dd"));
        return true;
    }
    case cPz: {
        QString type, no;
        if (!ParseVoucherNo(t, type, no) || no.toInt() > 32766)
            return refuse(BadOpeningVoucherNoText());
        // Type "A" and number "5" give "A-5"; without a type only "5" remains, with no leading
        // dash.
        text = type + (type.isEmpty() ? QString() : QStringLiteral("-")) + no;
        return true;
    }
    case cDigest: {
        if (t.isEmpty())
            return refuse(QStringLiteral("摘要必须输入！"));
        // a common digest's code stands for its text
        const QVariant d = sys_.AccConn()->scalar(QStringLiteral("select ctext from GL_bdigest where cid=?"), {text});
        // Without a match, or with an empty stored text, what the user typed stays.
        if (d.isValid() && !d.toString().isEmpty())
            text = d.toString();
        return true;
    }
    case cSup:
    case cCus: {
        // Called with 0 the resolver returns the code, with 1 the name. Empty input skips the
        // lookup and is refused like an unknown one.
        const QString code = t.isEmpty() ? QString() : col == cCus ? sys_.ResolveCus(t, 0) : sys_.ResolveVen(t, 0);
        if (code.isEmpty())
            return refuse(col == cCus ? QStringLiteral("客户非法！") : QStringLiteral("供应商非法！"));
        text = col == cCus ? sys_.ResolveCus(code, 1) : sys_.ResolveVen(code, 1);
        // gridItems reads the code from this hidden column and never from the name shown, so the
        // two must change together.
        setCell(row, col == cCus ? cCusId : cSupId, code);
        return true;
    }
    case cDept: {
        const QString code = t.isEmpty() ? QString() : sys_.ResolveDept(t, 0);
        if (code.isEmpty())
            return refuse(QStringLiteral("部门非法！"));
        // The department must be known and also be one of the lowest level.
        if (!common::IsDeptEnd(sys_, code))
            return refuse(QStringLiteral("必须选择末级部门！"));
        text = sys_.ResolveDept(code, 1);
        setCell(row, cDeptId, code);
        return true;
    }
    case cItem: {
        // Projects are looked up within the item class the engine read from the account.
        const QString code = t.isEmpty() ? QString() : sys_.ResolveItem(eng_.itemClass(), t, 0);
        if (code.isEmpty())
            return refuse(QStringLiteral("项目非法！"));
        text = sys_.ResolveItem(eng_.itemClass(), code, 1);
        setCell(row, cItemId, code);
        return true;
    }
    case cAmt: {
        Money m;
        if (!cellNumber(t, m) || m.isZero())
            return refuse(QStringLiteral("金额不能为0！"));
        // Rounded to the cent like the engine's totals and written with separators: 1234.5 becomes
        // "1,234.50".
        text = m.rounded(2).toString(2, true);
        return true;
    }
    case cFx:
    case cQty: {
        Money m;
        if (!cellNumber(t, m))
            return refuse(col == cFx ? QStringLiteral("外币输入错误！") : QStringLiteral("数量输入错误！"));
        // Unlike the amount these may be zero, which leaves the cell empty. Quantities are rounded
        // to the same decimals as the engine's totals.
        text = col == cFx ? amountText(m.rounded(2)) : qtyText(m.rounded(eng_.qtyDecimals()));
        return true;
    }
    case cYwy: {
        // A person who is not found is no error: the typed text is kept as it is.
        const QString p = t.isEmpty() ? QString() : sys_.ResolvePerson(t, 1);
        if (!p.isEmpty())
            text = p;
        return true;
    }
    case cFsDate: {
        // The bill date is optional, so clearing the cell is accepted.
        if (t.isEmpty())
            return true;
        const QDate d = parseFzDate(t);
        if (!d.isValid() || d.year() < 1900)
            return refuse(QStringLiteral("日期输入无效！"));
        const QDate entry = parseFzDate(cell(row, cDate).trimmed());
        if (entry.isValid() && entry < d)
            return refuse(QStringLiteral("票据日期必须小于制单日期！"));
        text = d.toString(QStringLiteral("yyyy-MM-dd"));
        return true;
    }
    case cDir:
        // Refused without a message, as the editor offers just these two values.
        return t == QStringLiteral("借") || t == QStringLiteral("贷");
    default:
        return true;
    }
}

void frmQC_1::AddQcRow()
{
    // The cell being typed is checked first: a refused text stays in its editor.
    if (!finishEdit())
        return;
    // In the start year the real start date counts, in other years the date the period table
    // gives. The row gets the day before: a start of 2024-01-01 proposes 2023-12-31.
    const QDate start = sys_.LoginInfo().Year == sys_.StartInfo().Year ? sys_.StartInfo().Date : sys_.Periods().MonthDate(0, 0);
    const int r = spGridQC->rowCount();
    spGridQC->insertRow(r);
    // Every cell gets an item, the hidden ones included; FindQcRow scrolls to the item of the date
    // cell and needs it to exist.
    for (int c = 0; c < 18; ++c)
        setCell(r, c, QString());
    setCell(r, cDate, start.addDays(-1).toString(QStringLiteral("yyyy-MM-dd")));
    setCell(r, cDir, eng_.debitSide() ? QStringLiteral("借") : QStringLiteral("贷"));
    spGridQC->setCurrentCell(r, cPz);
    // From the first row on the account is fixed. Deleting the last row or loading an account
    // after a save releases it.
    cboKM->setEnabled(false);
    enableData(true);
}

void frmQC_1::DeleteQcRow()
{
    const int r = spGridQC->currentRow();
    if (r < 0 || r >= spGridQC->rowCount())
        return;
    if (ui::MsgBox(QStringLiteral("确认删除吗？"), ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2, kMsgTitle, this) != ui::vbYes)
        return;
    spGridQC->removeRow(r);
    // With the last row gone the window returns to the state selectAccount left it in.
    if (spGridQC->rowCount() == 0) {
        enableData(false);
        cboKM->setEnabled(true);
    }
}

// Reads the rows from top to bottom and stops at the first one that is incomplete, with a message
// and the cursor on the cell concerned. It repeats the tests for required cells because untouched
// and imported cells never went through checkCell. After false, out may hold the rows before the
// failing one and must not be used.
bool frmQC_1::gridItems(std::vector<QcBlItem>& out)
{
    out.clear();
    const int type = eng_.modeNo();
    for (int r = 0; r < spGridQC->rowCount(); ++r) {
        auto fail = [&](int col, const QString& msg) {
            ui::MsgBox(msg, ui::vbInformation, kMsgTitle, this);
            spGridQC->setCurrentCell(r, col);
            return false;
        };
        QcBlItem it;
        it.date = parseFzDate(cell(r, cDate).trimmed());
        if (!it.date.isValid())
            return fail(cDate, QStringLiteral("日期不能为空！"));
        it.digest = cell(r, cDigest).trimmed();
        if (it.digest.isEmpty())
            return fail(cDigest, QStringLiteral("摘要不能为空！"));
        // The codes come from the hidden columns, while the messages below point to the visible
        // column where the user can type.
        it.sup = cell(r, cSupId).trimmed();
        it.cus = cell(r, cCusId).trimmed();
        it.dept = cell(r, cDeptId).trimmed();
        it.item = cell(r, cItemId).trimmed();
        if (type >= 4 && it.sup.isEmpty())
            return fail(cSup, QStringLiteral("供应商不能为空！"));
        if (type >= 1 && type <= 3 && it.cus.isEmpty())
            return fail(cCus, QStringLiteral("客户不能为空！"));
        if ((type == 2 || type == 5) && it.dept.isEmpty())
            return fail(cDept, QStringLiteral("部门不能为空！"));
        if ((type == 3 || type == 6) && it.item.isEmpty())
            return fail(cItem, QStringLiteral("项目不能为空！"));
        if (!cellNumber(cell(r, cAmt), it.amount) || it.amount.isZero())
            return fail(cAmt, QStringLiteral("金额不能为0！"));
        // Neither figure is required: an empty cell gives zero.
        cellNumber(cell(r, cFx), it.foreign);
        cellNumber(cell(r, cQty), it.qty);
        it.voucher = cell(r, cPz).trimmed();
        // Whatever is not the debit word counts as credit.
        it.debit = cell(r, cDir).trimmed() == QStringLiteral("借");
        it.salesperson = cell(r, cYwy).trimmed();
        it.billNo = cell(r, cPh).trimmed();
        it.billDate = parseFzDate(cell(r, cFsDate).trimmed());
        out.push_back(it);
    }
    return true;
}

// True only when the items balance; false stands both for an incomplete row and for differences
// already shown in the report. SaveQcBl relies on this to stop without a further message.
bool frmQC_1::CheckQcBl()
{
    std::vector<QcBlItem> items;
    if (!gridItems(items))
        return false;
    const std::vector<QcBlDiff> diffs = eng_.Check(items);
    if (diffs.empty()) {
        ui::MsgBox(QStringLiteral("检查结果平衡!"), ui::vbInformation, kMsgTitle, this);
        return true;
    }
    const bool plain = eng_.keyKind() == 0;
    ui::MsgBox(QStringLiteral("检查结果不平衡!"), plain ? ui::vbOKOnly : ui::vbInformation, plain ? QString() : kMsgTitle, this);
    frmQC_2 report(sys_, this);
    // The heads come first, because addRow fills as many columns as they have set up.
    report.InitHeader(eng_.modeNo(), eng_.pageStyle());
    for (const QcBlDiff& d : diffs)
        report.addRow(eng_.ReportFields(d).join(QLatin1Char('\t')));
    report.showModal();
    return false;
}

// The user's check runs first and shows its result, then the engine checks again inside its own
// transaction. A refusal keeps the rows in the grid so they can be corrected and saved again. A
// DbError is left to command().
bool frmQC_1::SaveQcBl()
{
    if (!CheckQcBl())
        return false;
    std::vector<QcBlItem> items;
    if (!gridItems(items))
        return false;
    try {
        eng_.Save(items);
    } catch (const QcBlRefused& r) {
        // Row 3 puts the row number in front of the reason. Row 0 means the refusal concerns the
        // account as a whole, so the reason stands alone.
        ui::MsgBox(r.row() > 0 ? QStringLiteral("第") + QString::number(r.row()) + QStringLiteral("行数据可能不合法，请按以下提示检查！\r\n")
                                     + r.text()
                               : r.text(),
                   ui::vbCritical, kMsgTitle, this);
        return false;
    }
    // Saved: the account leaves the list; the next one is shown, or the window closes.
    spGridQC->setRowCount(0);
    const int i = shownIndex_;
    // Removing the entry shifts the following ones, so the old index no longer names an account.
    // The signal is blocked below so that the removal itself loads nothing.
    shownIndex_ = -1;
    {
        QSignalBlocker b(cboKM);
        cboKM->removeItem(i);
    }
    if (cboKM->count() == 0) {
        closing_ = true;
        accept();
        return true;
    }
    {
        QSignalBlocker b(cboKM);
        cboKM->setCurrentIndex(0);
    }
    // Called directly, since the blocked signal did not load the new first account.
    selectAccount(0);
    return true;
}

// Adds the open receivable or payable items of the account below the rows already in the grid. The
// mode gives the side to read from. Names go to the visible columns and codes to the hidden ones,
// the same split that checkCell makes.
void frmQC_1::ImportQcItems()
{
    const std::vector<ArApItem> recs = ReadArApItems(*sys_.AccConn(), ArApSide(eng_.mode()), eng_.code(), eng_.startPeriod());
    int added = 0;
    for (const ArApItem& it : recs) {
        Money je;
        // Records whose amount is missing, not a number or zero are passed over, since gridItems
        // would not accept them as rows.
        if (!it.JE.isValid() || it.JE.isNull() || !cellNumber(it.JE.toString(), je) || je.isZero())
            continue;
        const int r = spGridQC->rowCount();
        spGridQC->insertRow(r);
        for (int c = 0; c < 18; ++c)
            setCell(r, c, QString());
        auto txt = [](const QVariant& v) { return v.isValid() && !v.isNull() ? v.toString().trimmed() : QString(); };
        setCell(r, cDate, it.dDate.toDate().toString(QStringLiteral("yyyy-MM-dd")));
        setCell(r, cDept, txt(it.cDept));
        const QString item = txt(it.cItem_id), cus = txt(it.ccus_id), sup = txt(it.csup_id);
        setCell(r, cItem, item.isEmpty() ? QString() : sys_.ResolveItem(eng_.itemClass(), item, 1));
        setCell(r, cCus, cus.isEmpty() ? QString() : sys_.ResolveCus(cus, 1));
        setCell(r, cSup, sup.isEmpty() ? QString() : sys_.ResolveVen(sup, 1));
        setCell(r, cDigest, QStringLiteral("往来期初引入"));
        // The value 1 means debit; any other or missing value becomes credit.
        setCell(r, cDir, it.bd_c.isValid() && it.bd_c.toInt() == 1 ? QStringLiteral("借") : QStringLiteral("贷"));
        setCell(r, cAmt, je.toString(2, true));
        Money m;
        // Text that is not a number leaves the cell empty instead of stopping the import.
        setCell(r, cFx, cellNumber(txt(it.wb), m) ? amountText(m) : QString());
        setCell(r, cQty, cellNumber(txt(it.SL), m) ? qtyText(m) : QString());
        setCell(r, cDeptId, txt(it.cDept_id));
        setCell(r, cItemId, item);
        setCell(r, cCusId, cus);
        setCell(r, cSupId, sup);
        ++added;
    }
    // Nothing was added, so the buttons and the account list keep the state they had.
    if (added == 0) {
        ui::MsgBox(QStringLiteral("没有可引入的数据，请手工增加！"), ui::vbInformation, kMsgTitle, this);
        return;
    }
    cboKM->setEnabled(false);
    enableData(true);
}

// Asks only when rows would be lost, with No as the default. closing_ is set once leaving has been
// decided, and the question is then not put again.
bool frmQC_1::mayDiscard()
{
    if (closing_ || spGridQC->rowCount() == 0)
        return true;
    return ui::MsgBox(QStringLiteral("未保存，真的要退出吗？"), ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2, kMsgTitle, this) == ui::vbYes;
}

// The Exit button comes here through command(), and Qt sends the Escape key of a dialog here as
// well.
void frmQC_1::reject()
{
    if (!mayDiscard())
        return;
    closing_ = true;
    QDialog::reject();
}

void frmQC_1::closeEvent(QCloseEvent* e)
{
    // Unsaved rows are given up only when the user says so, whatever the way out.
    if (!mayDiscard()) {
        e->ignore();
        return;
    }
    // QDialog::closeEvent calls reject() on a visible dialog. With closing_ already set,
    // mayDiscard lets that call pass; otherwise the user would be asked twice.
    closing_ = true;
    QDialog::closeEvent(e);
}

void frmQC_1::keyPressEvent(QKeyEvent* e)
{
    const bool ctrl = e->modifiers() == Qt::ControlModifier;
    auto run = [&](const char* key) {
        // A shortcut obeys the state of its button: Ctrl+D without rows does nothing. The key is
        // accepted either way and goes no further.
        if (QAction* a = action(QString::fromLatin1(key)); a && a->isEnabled())
            command(QString::fromLatin1(key));
        e->accept();
    };
    const bool plain = e->modifiers() == Qt::NoModifier;
    if (ctrl && e->key() == Qt::Key_I)
        run("Add");
    else if (ctrl && e->key() == Qt::Key_D)
        run("Del");
    else if (ctrl && e->key() == Qt::Key_P)
        run("Print");
    else if (plain && e->key() == Qt::Key_F3)
        run("Find");
    else if (plain && e->key() == Qt::Key_F2 && spGridQC->currentRow() >= 0 && hasLookup(spGridQC->currentColumn()))
        lookup(spGridQC->currentRow(), spGridQC->currentColumn(), cell(spGridQC->currentRow(), spGridQC->currentColumn()));
    else if (plain && e->key() == Qt::Key_F7) {
        AccCalendarDialog cal([this](int i, int which) { return sys_.Periods().MonthDate(i, which); }, this);
        cal.setObjectName(QStringLiteral("frmKJYL"));
        cal.exec();
    } else if (plain && e->key() == Qt::Key_F9)
        ShowCalculator(this);
    else
        QDialog::keyPressEvent(e);
}

// Decides both which editors get a lookup button and where F2 works. A column named here also
// needs a case in lookup(), whose default does nothing.
bool frmQC_1::hasLookup(int col)
{
    return col == cDate || col == cPz || col == cDept || col == cItem || col == cCus || col == cSup || col == cDigest || col == cYwy ||
           col == cFsDate;
}

// False means the open editor holds text that checkCell refused. Adding, printing and finding then
// stop, so the user can correct it first.
bool frmQC_1::finishEdit()
{
    return ui::CheckedCellDelegate::finishEdit(spGridQC);
}

// Opens the picker that fits the column, starting from the typed text where the picker takes one.
// Cancelling leaves the cell as it was, and a picked value still has to pass checkCell before it
// is written.
void frmQC_1::lookup(int row, int col, const QString& typed)
{
    if (row < 0 || row >= spGridQC->rowCount())
        return;
    const QString text = typed.trimmed();
    QString picked;
    switch (col) {
    case cDate:
    case cFsDate: {
        QDate d = parseFzDate(text);
        if (!ui::PopCalendar(spGridQC->viewport(), d))
            return;
        picked = d.toString(QStringLiteral("yyyy-MM-dd"));
        break;
    }
    case cPz: {
        common::frmPzBr d(sys_, this);
        d.exec();
        if (d.bCancel)
            return;
        picked = d.voucherText();
        break;
    }
    case cDigest: {
        // The digest picker works on a line edit, so a temporary one carries the typed text in and
        // the choice out.
        QLineEdit box(text);
        PickDigest(sys_, &box, this);
        picked = box.text().trimmed();
        if (picked.isEmpty())
            return;
        break;
    }
    case cCus:
    case cSup:
    case cDept:
    case cItem:
    case cYwy: {
        const int kind = col == cCus    ? common::rfCustomer
                         : col == cSup  ? common::rfVendor
                         : col == cDept ? common::rfDept
                         : col == cItem ? common::rfItem
                                        : common::rfPerson;
        // The project picker expects the item class in front: class "01" and text "A" are passed
        // as "01 A".
        QString t = col == cItem ? eng_.itemClass() + QLatin1Char(' ') + text : text, code;
        QVariant name, extra;
        common::ShowRefer(common::referContextOf(&sys_), kind, t, code, name, &extra);
        if (code.isEmpty())
            return;
        // The code goes through the cell check, which shows the name and keeps the code.
        picked = col == cYwy ? name.toString() : code;
        break;
    }
    default:
        return;
    }
    if (checkCell(row, col, picked))
        setCell(row, col, picked);
    spGridQC->setCurrentCell(row, col);
}

// Returns false without printing when the open cell is refused or the grid is empty, and otherwise
// whether the print call returned 0. Exceptions go on to the caller.
bool frmQC_1::PrintQc(int kind, const QString& path)
{
    if (!finishEdit() || spGridQC->rowCount() == 0)
        return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The destructor brings the cursor back on every way out, exceptions included.
    struct Restore {
        ~Restore() { QApplication::restoreOverrideCursor(); }
    } restore;
    print::PrintTableData grid;
    OpeningGridPrint job;
    QList<int> shown;
    // Only visible columns are printed. From here on k counts printed columns and c is the grid
    // column it came from; lens is indexed by c.
    for (int c = 0; c < cDeptId; ++c)
        if (!spGridQC->isColumnHidden(c))
            shown << c;
    grid.setCols(int(shown.size()));
    grid.setFixedRows(1);
    QStringList head;
    for (int c : shown)
        head << spGridQC->horizontalHeaderItem(c)->text();
    grid.addRow(head, 320);
    static const int lens[14] = {10, 14, 30, 60, 60, 60, 60, 2, 17, 17, 17, 10, 30, 10};
    for (int k = 0; k < shown.size(); ++k) {
        const int c = shown[k];
        const bool num = c == cAmt || c == cFx || c == cQty;
        grid.setColWidth(k, spGridQC->columnWidth(c) * 15);
        grid.setColAlignment(k, num ? int(Qt::AlignRight | Qt::AlignVCenter) : int(Qt::AlignLeft | Qt::AlignVCenter));
        job.captions << head[k];
        job.kinds << (num ? 7 : 10);
        job.widths << lens[c];
    }
    for (int r = 0; r < spGridQC->rowCount(); ++r) {
        QStringList cells;
        for (int c : shown)
            cells << cell(r, c);
        grid.addRow(cells, 280);
    }
    job.tableBase = QStringLiteral("QcBlPrn");
    job.printKey = QStringLiteral("GLQcBl");
    const QString item = cboKM->currentText();
    // "1122 ABC" in the list becomes "ABC(1122)" on paper.
    job.account = item.section(QLatin1Char(' '), 1) + QLatin1Char('(') + item.section(QLatin1Char(' '), 0, 0) + QLatin1Char(')');
    job.title = windowTitle();
    job.grid = &grid;
    // The window takes no input while the job runs, because the job works from a copy of the rows.
    // It must be enabled again before an exception leaves, or it would stay locked.
    setEnabled(false);
    long rc = 0;
    try {
        rc = PrintOpeningGrid(sys_, *RTPrn1, job, kind, path);
    } catch (...) {
        setEnabled(true);
        throw;
    }
    setEnabled(true);
    // Only printing and preview report their code here; an export is judged by the return value
    // alone.
    if (kind == OpeningPrint || kind == OpeningPreview)
        ShowPrintError(rc, kind);
    return rc == 0;
}

// Goes to the first row that meets every condition given; conditions left empty are ignored. The
// search starts at the top each time, so the same conditions lead to the same row again.
void frmQC_1::FindQcRow()
{
    if (!finishEdit())
        return;
    const int style = eng_.pageStyle();
    FzFind f(sys_, eng_.mode(), false, style >= 3, style == 2 || style == 4, this, eng_.itemClass());
    f.exec();
    if (f.bCancel)
        return;
    const QDate date = parseFzDate(f.txtDate->text().trimmed());
    const QString pz = f.txtPzno->text(), note = f.given(f.txtNote);
    const QString dir = f.cboDirect->currentIndex() > 0 ? f.cboDirect->currentText() : QString();
    // Each condition is paired with its visible column, so the comparison is with the names shown
    // and not with the hidden codes.
    const std::pair<QString, int> texts[] = {{f.given(f.txtBm), cDept}, {f.given(f.txtGys), cSup}, {f.given(f.txtKh), cCus},
                                             {f.given(f.txtXm), cItem}, {f.given(f.txtYwy), cYwy}, {f.given(f.txtPh), cPh}};
    const QString billDate = f.given(f.txtFsDate);
    Money je[3];
    bool useJe[3];
    for (int i = 0; i < 3; ++i)
        useJe[i] = f.amount(i, je[i]);
    for (int r = 0; r < spGridQC->rowCount(); ++r) {
        if (date.isValid() && parseFzDate(cell(r, cDate).trimmed()) != date)
            continue;
        if ((!pz.isEmpty() && cell(r, cPz) != pz) || (!note.isEmpty() && cell(r, cDigest) != note) || (!dir.isEmpty() && cell(r, cDir) != dir))
            continue;
        bool ok = true;
        for (const auto& [given, col] : texts)
            ok = ok && (given.isEmpty() || cell(r, col).trimmed() == given);
        const int amountCols[3] = {cAmt, cFx, cQty};
        for (int i = 0; i < 3 && ok; ++i) {
            Money m;
            // Figures are compared as numbers, so 1234.5 finds a cell showing "1,234.50". An empty
            // cell counts as 0.
            ok = !useJe[i] || (cellNumber(cell(r, amountCols[i]), m) && m == je[i]);
        }
        // The bill dates are compared as dates, so the way the condition was typed need not match
        // the text of the cell.
        if (!ok || (!billDate.isEmpty() && parseFzDate(cell(r, cFsDate).trimmed()) != parseFzDate(billDate)))
            continue;
        spGridQC->setCurrentCell(r, cDate);
        spGridQC->scrollToItem(spGridQC->item(r, cDate), QAbstractItemView::PositionAtTop);
        spGridQC->setFocus();
        return;
    }
    ui::MsgBox(QStringLiteral("没有符合条件的数据！"), ui::vbCritical, kMsgTitle, this);
}

bool ShowQcSupplement(frmQc& qc)
{
    QcShared& s = qcShared();
    // Without accounts to supplement, or when the main window does not allow changes, nothing
    // opens and the caller gets false.
    if (s.supplementItems.isEmpty() || !qc.ViewAmend)
        return false;
    // The index is forced into the list: 5 with three accounts becomes 2. The list was found not
    // empty above, so the upper limit is at least 0.
    frmQC_1 w(qc.sys(), qc.CurrentPeriod, s.supplementItems, std::clamp(s.supplementIndex, 0, int(s.supplementItems.size()) - 1), &qc);
    w.exec();
    // The main window reloads however the dialog ended, because accounts may have been saved
    // before the user left it.
    qc.LoadCode();
    return true;
}

} // namespace gl::opening

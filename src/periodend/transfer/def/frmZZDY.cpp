/*
 * Edits custom transfers: a head with number, text and voucher type, and a grid of lines with
 * account, auxiliary items, direction and formulas. Toolbar, menu and shortcuts all end in
 * command(), which finishes the open cell and checks the current row before it saves, prints or
 * moves on. A cell passes CheckZdyCell(), a changed row ZdyRowCheck(), and the whole transfer the
 * side rules in SaveTransfer(). The two head lists run parallel by index, and shown_ names the
 * entry whose lines are in the grid. The flags mute_ and loading_ hold back the signal handlers
 * while code changes the lists or cells.
 */
#include "frmZZDY.h"
#include "platform/ui/ToolTable.h"
#include "platform/db/NumText.h"
#include "platform/ui/Captions.h"

#include "TransferDefs.h"
#include "TransferServices.h"
#include "ZzdyDialogs.h"
#include "frmZZDYGuide.h"
#include "common/PzBr.h"
#include "common/Refer.h"
#include "periodend/transfer/formula/TransferFormula.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "platform/db/DbRecordset.h"
#include "platform/db/SqlLike.h"
#include "platform/print/PrintData.h"
#include "platform/print/RTPrn.h"
#include "platform/session/SysObject.h"
#include "platform/ui/CheckedCells.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/WindowHelp.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace gl::transfer {

namespace {
// The direction is kept in the grid as this text. Readers compare with kDebit, and any other
// content, an empty cell included, counts as credit.
const QString kDebit = QStringLiteral("借");
const QString kCredit = QStringLiteral("贷");

void refuseFrmZZDY(const QString& text)
{
    ui::MsgBox(text, ui::vbCritical, kTransferTitle);
}

// Whether a formula calls a term of the kind (result JG/WJG/SJG, difference CE/WCE/SCE),
// by the names of its parsed terms; a formula that does not parse is searched as text.
bool callsKind(const QString& formula, TermKind kind)
{
    QList<FormulaTerm> terms;
    if (parseFormula(formula, &terms) == 0) {
        for (const FormulaTerm& t : terms)
            if (termKind(t.name.toUpper()) == kind) return true;
        return false;
    }
    // Searching for the short form is enough, as the longer names end in it: "WJG(" and "SJG("
    // both contain "JG(".
    return formula.toUpper().contains(kind == TermKind::Result ? QStringLiteral("JG(") : QStringLiteral("CE("));
}

// Layout of one grid column. A width of 0 twips marks a hidden code column; maxLen limits what can
// be typed in the cell editor.
struct FrmZZDYColDef {
    const char* head;
    int twips;
    int maxLen;
};
// Indexed by the column numbers of frmZZDY, so the order must follow them. Each auxiliary name is
// directly followed by its code; clearUnusedAux() and CheckZdyCell() rely on this when they use
// the name column plus 1.
const FrmZZDYColDef kFrmZZDYCols[frmZZDY::ColCount] = {
    {"摘要", 2000, 60},      {"科目编码", 1200, 100}, {"部门", 1000, 60},     {"部门编码", 0, 0},
    {"个人", 1000, 60},      {"个人编码", 0, 0},      {"客户", 1000, 60},     {"客户编码", 0, 0},
    {"供应商", 1000, 60},    {"供应商编码", 0, 0},    {"项目", 1000, 60},     {"项目编码", 0, 0},
    {"方向", 600, 2},        {"金额公式", 3000, 255}, {"外币公式", 3000, 255}, {"数量公式", 3000, 255},
};

// 15 twips make one pixel at 96 dpi. The division drops the remainder: 3000 becomes 200 and 1000
// becomes 66.
int twipsToPx(int twips) { return twips / 15; }

// Name column of an auxiliary item and its caption.
int nameCol(AuxItem i)
{
    // Indexed by AuxItem: department, person, customer, supplier, project. The caption list in
    // ZdyRowCheck() uses the same order.
    static const int cols[] = {frmZZDY::cBM, frmZZDY::cGR, frmZZDY::cKH, frmZZDY::cGYS, frmZZDY::cXM};
    return cols[i];
}
} // namespace

// ---- grid ----------------------------------------------------------------------------------

class ZdyGrid : public QTableWidget {
public:
    ZdyGrid(frmZZDY* owner) : QTableWidget(owner), w_(owner) {}
    // Rows edited since they last passed ZdyRowCheck(). Leaving such a row, or finishEdit() on it,
    // runs the check; other rows are passed over.
    QSet<int> dirtyRows;
    // Commits the open editor (running the cell check); false when the check refused it (the
    // editor stays with its text).
    bool commitOpenEditor() { return ui::CheckedCellDelegate::finishEdit(this); }

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        // F2 opens the lookup for the current cell. While an editor is open the key is left to the
        // base class, so the lookup does not write under the text being typed.
        if (e->key() == Qt::Key_F2 && state() != QAbstractItemView::EditingState && currentRow() >= 0) {
            w_->browseCell(currentRow(), currentColumn());
            return;
        }
        // Down from the last line asks for a new line, as 增行 does.
        if (e->key() == Qt::Key_Down && e->modifiers() == Qt::NoModifier && (rowCount() == 0 || currentRow() == rowCount() - 1)) {
            w_->command(QStringLiteral("AddFL"));
            return;
        }
        QTableWidget::keyPressEvent(e);
    }

private:
    frmZZDY* w_;
};

// The cell editors: a direction list or a line; the cell check decides what a left cell keeps,
// a refused text stays in its editor.
class ZdyDelegate : public ui::CheckedCellDelegate {
public:
    ZdyDelegate(frmZZDY* w, ZdyGrid* grid)
        : ui::CheckedCellDelegate(grid,
                                  [w, grid](const QModelIndex& idx, QString& text) {
                                      // Unchanged text is accepted without a check and does not
                                      // mark the row, so merely opening and leaving an editor has
                                      // no effect.
                                      if (text == idx.data().toString()) return true;
                                      try {
                                          // The check receives the text by reference and may
                                          // replace it, for example a department code by the
                                          // department's name. The replaced text is what the cell
                                          // keeps.
                                          if (!w->CheckZdyCell(text, idx.row(), idx.column())) return false;
                                      } catch (const std::exception& e) {
                                          // An exception counts as a refusal: the message is shown
                                          // and the text stays in its editor.
                                          refuseFrmZZDY(QString::fromUtf8(e.what()));
                                          return false;
                                      }
                                      grid->dirtyRows.insert(idx.row());
                                      return true;
                                  })
    {
    }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& opt, const QModelIndex& idx) const override
    {
        // The direction is picked from a list, so other text cannot be typed there. The remaining
        // columns get the standard line editor with the length limit from the column table.
        if (idx.column() == frmZZDY::cFX) {
            auto* cb = new QComboBox(parent);
            cb->addItems({kDebit, kCredit});
            return cb;
        }
        QWidget* ed = QStyledItemDelegate::createEditor(parent, opt, idx);
        if (auto* le = qobject_cast<QLineEdit*>(ed)) le->setMaxLength(kFrmZZDYCols[idx.column()].maxLen);
        return ed;
    }
};

// ---- window ----------------------------------------------------------------------------------

frmZZDY::frmZZDY(SysObject& sys, QWidget* parent) : QDialog(parent), sys_(sys)
{
    setObjectName(QStringLiteral("frmZZDY"));
    setWindowTitle(QStringLiteral("自定义转账设置"));
    ui::bindHelpKey(this);
    resize(1100, 620);
    auto* v = new QVBoxLayout(this);
    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // The key does double duty: it is the action's object name, by which act() finds it, and the
    // word that command() compares. Renaming one means changing all these places.
    struct Btn {
        const char* caption;
        const char* key;
        const char* tip;
        bool sepAfter;
        int picture;
    };
    const Btn btns[] = {
        {"设置", "PrintSet", "打印设置", false, 263}, {"打印", "Print", "打印", false, 141}, {"预览", "Preview", "打印预览", false, 140},
        {"输出", "Export", "数据输出", true, 235},    {"增加", "Add", "增加凭证", false, 100}, {"保存", "Save", "保存", false, 145},
        {"修改", "EditHead", "修改凭证头", false, 253}, {"删除", "Del", "删除凭证", false, 114}, {"放弃", "Undo", "放弃修改", true, 175},
        {"插入", "InsFL", "插入凭证分录", false, 127}, {"增行", "AddFL", "增加凭证分录", false, 152}, {"删行", "DelFL", "删除凭证分录", true, 115},
        {"首张", "First", "首张凭证", false, 174},    {"上张", "Prev", "上张凭证", false, 139}, {"下张", "Next", "下张凭证", false, 133},
        {"末张", "Last", "末张凭证", true, 117},      {"帮助", "Help", "帮助", false, 125},     {"退出", "Exit", "退出", false, 118},
    };
    for (const Btn& b : btns) {
        QAction* a = Toolbar1->addAction(ui::programPicture(b.picture), QString::fromUtf8(b.caption));
        a->setObjectName(QString::fromLatin1(b.key));
        a->setToolTip(QString::fromUtf8(b.tip));
        const QString key = QString::fromLatin1(b.key);
        connect(a, &QAction::triggered, this, [this, key] { command(key); });
        if (b.sepAfter) Toolbar1->addSeparator();
    }
    v->addWidget(Toolbar1);

    auto* head = new QHBoxLayout;
    auto* lxh = new QLabel(QStringLiteral("转账序号"), this);
    cboXH = new QComboBox(this);
    cboXH->setObjectName(QStringLiteral("cboXH"));
    cboXH->setMinimumWidth(90);
    auto* lzy = new QLabel(QStringLiteral("转账说明"), this);
    cboZY = new QComboBox(this);
    cboZY->setObjectName(QStringLiteral("cboZY"));
    cboZY->setMinimumWidth(260);
    auto* lsign = new QLabel(QStringLiteral("凭证类别"), this);
    lsign->setObjectName(QStringLiteral("lblSign1"));
    lblSz = new QLabel(this);
    lblSz->setObjectName(QStringLiteral("lblSz"));
    lblSign = new QLabel(this);
    lblSign->setObjectName(QStringLiteral("lblSign"));
    lblSign->setMinimumWidth(120);
    lxh->setBuddy(cboXH);
    lzy->setBuddy(cboZY);
    head->addWidget(lxh);
    head->addWidget(cboXH);
    head->addSpacing(12);
    head->addWidget(lzy);
    head->addWidget(cboZY);
    head->addSpacing(12);
    head->addWidget(lsign);
    head->addWidget(lblSz);
    head->addWidget(lblSign);
    head->addStretch();
    v->addLayout(head);

    // Both pointers name the same widget. grid_ keeps the derived type, which gives access to
    // dirtyRows and commitOpenEditor().
    SuperGrid1 = grid_ = new ZdyGrid(this);
    SuperGrid1->setObjectName(QStringLiteral("SuperGrid1"));
    v->addWidget(SuperGrid1, 1);
    buildGrid();

    RTPrn1 = new print::RTPrn(this);
    RTPrn1->setObjectName(QStringLiteral("RTPrn1"));
    RTPrn1->hide();

    menuPop = new QMenu(QStringLiteral("弹出"), this);
    menuPop->setObjectName(QStringLiteral("menuPop"));
    struct Item {
        const char* name;
        const char* caption;
        const char* key;
        QKeySequence shortcut;
    };
    const Item items[] = {
        {"menuPrint", "打印", "Print", {}},           {"menuPreview", "预览", "Preview", {}},
        {"menuExport", "输出", "Export", {}},         {"menuAdd", "增加凭证", "Add", QKeySequence(Qt::Key_F5)},
        {"menuSave", "保存凭证", "Save", QKeySequence(Qt::Key_F6)}, {"menuModify", "修改凭证头", "EditHead", {}},
        {"menuDel", "删除凭证", "Del", {}},           {"menuAddRow", "增加分录", "AddFL", QKeySequence(Qt::CTRL | Qt::Key_I)},
        {"menuDelRow", "删除分录", "DelFL", QKeySequence(Qt::CTRL | Qt::Key_D)}, {"menuHelp", "帮助", "Help", QKeySequence(Qt::Key_F1)},
        {"menuExit", "退出", "Exit", {}},
    };
    for (const Item& it : items) {
        QAction* a = menuPop->addAction(QString::fromUtf8(it.caption));
        a->setObjectName(QString::fromLatin1(it.name));
        a->setShortcut(it.shortcut);
        a->setShortcutContext(Qt::WindowShortcut);
        const QString key = QString::fromLatin1(it.key);
        connect(a, &QAction::triggered, this, [this, key] { command(key); });
        // The actions are added to the window as well, so that their shortcuts work while the
        // popup menu is closed.
        addAction(a);
    }

    connect(cboXH, &QComboBox::currentIndexChanged, this, &frmZZDY::onNumberChosen);
    connect(cboZY, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (mute_ || i < 0) return;
        // Choosing a text just moves the number list to the same index. Its signal then runs
        // onNumberChosen(), so both lists share one path for checking and saving.
        cboXH->setCurrentIndex(i);
    });
    connect(SuperGrid1, &QTableWidget::itemChanged, this, [this] {
        // setCell() raises this signal too. Code that fills cells without meaning a change has to
        // set loading_ first.
        if (!loading_) modified_ = true;
    });
    connect(SuperGrid1, &QTableWidget::currentCellChanged, this, [this](int row, int, int prevRow, int) {
        // The row check runs when the current cell moves to another row and the row left behind
        // was edited. Moves within a row are ignored.
        if (loading_ || prevRow < 0 || prevRow == row || !grid_->dirtyRows.contains(prevRow)) return;
        try {
            int col = 0;
            if (!ZdyRowCheck(prevRow, col)) {
                // The grid is still in the middle of changing its current cell, so the step back
                // waits until control returns to the event loop. By then the row may be gone,
                // hence the test inside.
                QTimer::singleShot(0, this, [this, prevRow, col] {
                    if (prevRow < SuperGrid1->rowCount()) SuperGrid1->setCurrentCell(prevRow, col);
                });
            }
        } catch (const std::exception& e) {
            refuseFrmZZDY(QString::fromUtf8(e.what()));
        }
    });

    try {
        loadList();
    } catch (const DbError& e) {
        // A failed reading is reported and the window still opens, with empty lists.
        refuseFrmZZDY(e.description());
    }
}

frmZZDY::~frmZZDY() = default;

void frmZZDY::buildGrid()
{
    SuperGrid1->setColumnCount(ColCount);
    QStringList heads;
    for (const FrmZZDYColDef& c : kFrmZZDYCols) heads << QString::fromUtf8(c.head);
    SuperGrid1->setHorizontalHeaderLabels(heads);
    SuperGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    SuperGrid1->horizontalHeader()->setMinimumHeight(twipsToPx(400));
    for (int c = 0; c < ColCount; ++c) {
        // The hidden columns hold the codes behind the visible names; SaveTransfer() reads them
        // from there.
        if (kFrmZZDYCols[c].twips == 0) SuperGrid1->setColumnHidden(c, true);
        else SuperGrid1->setColumnWidth(c, twipsToPx(kFrmZZDYCols[c].twips));
    }
    SuperGrid1->setItemDelegate(new ZdyDelegate(this, grid_));
    SuperGrid1->setSelectionBehavior(QAbstractItemView::SelectItems);
    SuperGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    SuperGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                | QAbstractItemView::AnyKeyPressed);
}

QAction* frmZZDY::act(const QString& key) const
{
    // Gives null for a name that is not on the toolbar. setBrowseButtons() uses the result
    // directly, so the names it asks for must remain in the button table.
    return Toolbar1->findChild<QAction*>(key);
}

QString frmZZDY::cell(int row, int col) const
{
    const QTableWidgetItem* it = SuperGrid1->item(row, col);
    return it ? it->text() : QString();
}

void frmZZDY::setCell(int row, int col, const QString& text)
{
    QTableWidgetItem* it = SuperGrid1->item(row, col);
    if (!it) {
        it = new QTableWidgetItem;
        if (col == cFX) it->setTextAlignment(Qt::AlignCenter);
        SuperGrid1->setItem(row, col, it);
    }
    it->setText(text);
}

void frmZZDY::loadList()
{
    DbConnection& c = *sys_.AccConn();
    const QList<CustomHead> heads = listCustomTransfers(c);
    // Clearing and filling the lists changes their current index. Without mute_ each step would
    // start a switch to another transfer.
    mute_ = true;
    cboXH->clear();
    cboZY->clear();
    for (const CustomHead& h : heads) {
        cboXH->addItem(h.tranId);
        cboZY->addItem(h.text);
    }
    mute_ = false;
    shown_ = -1;
    if (heads.isEmpty()) {
        setBrowseButtons();
        return;
    }
    chooseIndex(0);
}

void frmZZDY::setBrowseButtons()
{
    const int n = cboXH->count();
    // With three transfers and shown_ at 1, all four buttons are enabled; at 0, First and Prev are
    // off. A single transfer disables them all, and shown_ of -1 counts as the first position.
    const bool first = shown_ <= 0, last = shown_ >= n - 1;
    act(QStringLiteral("First"))->setEnabled(n > 1 && !first);
    act(QStringLiteral("Prev"))->setEnabled(n > 1 && !first);
    act(QStringLiteral("Next"))->setEnabled(n > 1 && !last);
    act(QStringLiteral("Last"))->setEnabled(n > 1 && !last);
}

// Shows the transfer at an index without asking about changes: loading replaces the grid and
// clears modified_. Callers must have saved or given up pending edits before.
void frmZZDY::chooseIndex(int index)
{
    mute_ = true;
    // The number list has to be set before the lines are loaded, since LoadTransferLines() takes
    // the number from its current text.
    cboXH->setCurrentIndex(index);
    cboZY->setCurrentIndex(index);
    mute_ = false;
    shown_ = index;
    LoadTransferLines();
    setBrowseButtons();
}

void frmZZDY::onNumberChosen(int index)
{
    if (mute_ || index < 0 || index == shown_) return;
    // When this handler runs, the list already shows the new number while the grid still holds the
    // old transfer. back() returns both lists to the entry in the grid whenever the switch fails.
    auto back = [this] {
        mute_ = true;
        cboXH->setCurrentIndex(shown_);
        cboZY->setCurrentIndex(shown_);
        mute_ = false;
    };
    try {
        if (finishEdit() != 2) {
            back();
            return;
        }
        if (modified_) {
            // The target is remembered by text because saving a transfer without lines removes its
            // entry. Going from an emptied 0001 at index 0 to 0003 at index 2, the target is found
            // at index 1 after the save.
            const QString target = cboXH->itemText(index);
            if (!SaveTransfer()) {
                back();
                return;
            }
            index = cboXH->findText(target);
            if (index < 0) return;
        }
        chooseIndex(index);
    } catch (const DbError& e) {
        back();
        refuseFrmZZDY(e.description());
    } catch (const std::exception& e) {
        back();
        refuseFrmZZDY(QString::fromUtf8(e.what()));
    }
}

void frmZZDY::LoadTransferLines()
{
    const QString number = cboXH->currentText();
    // Held during the filling so that new cells neither set modified_ nor start a row check.
    loading_ = true;
    SuperGrid1->setRowCount(0);
    grid_->dirtyRows.clear();
    stamp_.clear();
    if (!number.isEmpty()) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Restores the cursor by its destructor, so that an exception from the database does not
        // leave the wait cursor standing.
        struct Restore {
            ~Restore() { QApplication::restoreOverrideCursor(); }
        } restore;
        DbConnection& c = *sys_.AccConn();
        // The stamp is taken before the lines. If another session saves in between, the stamp is
        // the older of the two and does not vouch for lines it does not belong to.
        stamp_ = customStamp(c, number);
        const std::optional<CustomTransfer> t = readCustomTransfer(c, number);
        // A number with nothing stored yet leaves the grid empty and the sign labels untouched.
        if (t) {
            lblSz->setText(t->sign);
            SignRec s;
            lblSign->setText(sys_.GetSign(t->sign, s) ? s.Name : QString());
            for (const CustomLine& l : t->lines) {
                const int r = SuperGrid1->rowCount();
                SuperGrid1->insertRow(r);
                QString item;
                if (!l.item.isEmpty()) {
                    // The stored code may be an item or an item category; the category is tried
                    // when no item answers to it.
                    item = sys_.ResolveItem(l.itemClass, l.item, 1);
                    if (item.isEmpty()) item = sys_.ResolveItemCat(l.itemClass, l.item, 1);
                }
                // The values stand in column order, because the loop below uses the array index as
                // the column number.
                const QString cells[ColCount] = {
                    l.digest,
                    l.code,
                    l.dept.isEmpty() ? QString() : sys_.ResolveDept(l.dept, 1),
                    l.dept,
                    l.person.isEmpty() ? QString() : sys_.ResolvePerson(l.person, 1),
                    l.person,
                    l.cus.isEmpty() ? QString() : sys_.ResolveCus(l.cus, 1),
                    l.cus,
                    l.sup.isEmpty() ? QString() : sys_.ResolveVen(l.sup, 1),
                    l.sup,
                    item,
                    l.item,
                    l.debit ? kDebit : kCredit,
                    l.formula,
                    l.formulaF,
                    l.formulaS,
                };
                for (int col = 0; col < ColCount; ++col) setCell(r, col, cells[col]);
            }
        }
    }
    loading_ = false;
    modified_ = false;
}

// Checks the rules that span several lines, then stores the whole transfer. True means the caller
// may go on, also when there was nothing to save. False follows a message and leaves the edits in
// the grid.
bool frmZZDY::SaveTransfer(bool stepBack)
{
    // At most one difference line; result lines on one side, the side of the difference line.
    int ceRows = 0;
    QString ceSide, jgSide;
    for (int r = 0; r < SuperGrid1->rowCount(); ++r) {
        const QString f = cell(r, cJE);
        const QString side = cell(r, cFX) == kDebit ? kDebit : kCredit;
        if (callsKind(f, TermKind::Difference)) {
            // Lines are counted, not calls: two difference terms within one formula still make one
            // line.
            if (++ceRows > 1) {
                refuseFrmZZDY(QStringLiteral("只能定义一个差额函数"));
                return false;
            }
            ceSide = side;
        }
        if (callsKind(f, TermKind::Result)) {
            if (!jgSide.isEmpty() && jgSide != side) {
                refuseFrmZZDY(QStringLiteral("结果函数必须同是借方或贷方"));
                return false;
            }
            jgSide = side;
        }
        // Tested after each line, so the order does not matter: a result term on a debit line and
        // a difference term on a credit line are refused whichever comes first.
        if (!ceSide.isEmpty() && !jgSide.isEmpty() && ceSide != jgSide) {
            refuseFrmZZDY(QStringLiteral("差额函数和结果函数必须同是借方或贷方"));
            return false;
        }
    }
    if (shown_ < 0 || shown_ >= cboXH->count()) return true;
    CustomTransfer t;
    bool ok = false;
    // A numeric number is brought into the form of formatTranId(); other text is stored as it
    // stands in the list.
    const int n = gl::toInt(cboXH->itemText(shown_), &ok);
    t.tranId = ok ? formatTranId(n) : cboXH->itemText(shown_);
    t.text = cboZY->itemText(shown_);
    t.sign = lblSz->text();
    for (int r = 0; r < SuperGrid1->rowCount(); ++r) {
        CustomLine l;
        l.digest = cell(r, cZY);
        l.code = cell(r, cKM);
        // The visible name decides: if it is empty, the code in the hidden column is ignored. The
        // same holds for the other auxiliary items below.
        l.dept = cell(r, cBM).isEmpty() ? QString() : cell(r, cBMCode);
        l.person = cell(r, cGR).isEmpty() ? QString() : cell(r, cGRCode);
        l.cus = cell(r, cKH).isEmpty() ? QString() : cell(r, cKHCode);
        l.sup = cell(r, cGYS).isEmpty() ? QString() : cell(r, cGYSCode);
        l.item = cell(r, cXM).isEmpty() ? QString() : cell(r, cXMCode);
        l.debit = cell(r, cFX) == kDebit;
        l.formula = cell(r, cJE);
        l.formulaF = cell(r, cWB);
        l.formulaS = cell(r, cSL);
        t.lines << l;
    }
    DbConnection& c = *sys_.AccConn();
    try {
        saveCustomTransfer(c, t, &stamp_);
    } catch (const DbError& e) {
        ui::MsgBox(e.description() + QStringLiteral("\r\n") + QStringLiteral("系统将自动回滚"), ui::vbCritical, kTransferTitle);
        return false;
    }
    modified_ = false;
    grid_->dirtyRows.clear();
    // Takes the stamp of the state just written, so that the next save from this window is
    // compared with it.
    stamp_ = customStamp(c, t.tranId);
    // A transfer saved without lines leaves both lists, and another one has to be shown in its
    // place.
    if (SuperGrid1->rowCount() == 0) {
        const int removed = shown_;
        // Read before the removal. When the user is switching by the list, this is already the
        // target and differs from the saved number; onNumberChosen() then loads it and nothing is
        // chosen here.
        const QString current = cboXH->currentText();
        mute_ = true;
        cboXH->removeItem(removed);
        cboZY->removeItem(removed);
        mute_ = false;
        shown_ = -1;
        // A switch to another transfer is under way: it goes on from there.
        const int still = cboXH->findText(current);
        if (current != t.tranId && still >= 0) return true;
        if (cboXH->count() == 0) {
            lblSz->clear();
            lblSign->clear();
            setBrowseButtons();
            return true;
        }
        // The choice prepares the step that command() takes afterwards. If C is removed from A, B,
        // C, D, then Next lands on B here and moves on to D, while Prev, with stepBack set, lands
        // on D and moves back to B.
        int next = 0;
        if (removed == 0) next = 0;
        else if (!stepBack) next = removed - 1;
        else next = qMin(removed, cboXH->count() - 1);
        chooseIndex(next);
    }
    return true;
}

bool frmZZDY::saveIfChanged(bool stepBack)
{
    // An unchanged transfer counts as saved without touching the database.
    return !modified_ || SaveTransfer(stepBack);
}

bool frmZZDY::commitCell()
{
    return grid_->commitOpenEditor();
}

// Closes the open editor and checks the current row if it was edited. Returns 2 when all is well
// and 1 after a refusal. The editor comes first because its text can mark the row as edited in the
// first place.
int frmZZDY::finishEdit()
{
    if (!grid_->commitOpenEditor()) return 1;
    const int r = SuperGrid1->currentRow();
    if (r >= 0 && grid_->dirtyRows.contains(r)) {
        int col = 0;
        if (!ZdyRowCheck(r, col)) {
            // Puts the user on the cell that was refused.
            SuperGrid1->setCurrentCell(r, col);
            return 1;
        }
    }
    return 2;
}

// Empties whatever the account has no use for: name and code of auxiliary items it does not keep,
// the currency formula if it has no currency, and the quantity formula if it has no unit.
void frmZZDY::clearUnusedAux(int row, const KmPro& km)
{
    const QList<AuxItem> kept = auxItems(km);
    for (int i = AuxDept; i <= AuxProject; ++i) {
        if (kept.contains(AuxItem(i))) continue;
        setCell(row, nameCol(AuxItem(i)), QString());
        setCell(row, nameCol(AuxItem(i)) + 1, QString());
    }
    if (km.CurName.isEmpty()) setCell(row, cWB, QString());
    if (km.Unit.isEmpty()) setCell(row, cSL, QString());
}

// Checks one cell and normalises its text in place. Besides returning the text to keep, it writes
// the matching hidden code and may clear other cells of the row. False comes after a message.
bool frmZZDY::CheckZdyCell(QString& text, int row, int col)
{
    text = text.trimmed();
    auto formulaOk = [this, &text](const QString& label) {
        const FormulaCheck fc = CheckTransferFormula(text, sys_);
        if (fc.ok()) return true;
        refuseFrmZZDY(label + fc.message());
        return false;
    };
    switch (col) {
    case cZY: {
        if (text.isEmpty()) return refuseFrmZZDY(QStringLiteral("摘要不能为空")), false;
        // If the entry matches a common digest, the digest's text replaces it; otherwise the typed
        // words stay.
        const QString d = commonDigestText(sys_, text);
        if (!d.isEmpty()) text = d;
        return true;
    }
    case cKM: {
        if (text.isEmpty()) return refuseFrmZZDY(QStringLiteral("科目不能为空")), false;
        const QString code = sys_.ResolveKm(text, 2);
        if (code.isEmpty()) return refuseFrmZZDY(QStringLiteral("科目不合法")), false;
        KmPro km;
        sys_.GetKmPro(code, km);
        // With gridState set, a higher account is let through here, and ZdyRowCheck() later has
        // the user replace it by last-grade accounts.
        if (!km.IsEnd && !gridState) return refuseFrmZZDY(QStringLiteral("科目必须是末级")), false;
        if (hasUnhandledAux(km)) {
            ui::MsgBox(QStringLiteral("本版暂不支持这个科目辅助核算的转账定义！"), ui::vbOKOnly, QString());
            return false;
        }
        // A higher account clears nothing yet, since its sub-accounts may differ in their
        // auxiliary items. expandAccount() clears per chosen account.
        if (km.IsEnd) clearUnusedAux(row, km);
        text = code;
        return true;
    }
    case cBM: {
        if (text.isEmpty()) {
            setCell(row, cBMCode, QString());
            return true;
        }
        const QString code = sys_.ResolveDept(text, 0);
        if (code.isEmpty()) return refuseFrmZZDY(QStringLiteral("部门非法")), false;
        DeptRec d;
        // Existing is not enough: the department must be last grade.
        if (!sys_.GetDept(code, d) || !d.IsEnd) return refuseFrmZZDY(QStringLiteral("不是末级部门")), false;
        // Department and person are checked against each other from both cells, so the pair is
        // tested no matter which one is entered last.
        const QString person = cell(row, cGR).isEmpty() ? QString() : cell(row, cGRCode);
        if (!person.isEmpty() && sys_.ResolvePerson(person, 0, code).isEmpty())
            return refuseFrmZZDY(QStringLiteral("当前的个人不属于该部门")), false;
        setCell(row, cBMCode, code);
        text = sys_.ResolveDept(code, 1);
        return true;
    }
    case cGR: {
        if (text.isEmpty()) {
            setCell(row, cGRCode, QString());
            return true;
        }
        const QString code = sys_.ResolvePerson(text, 0);
        if (code.isEmpty()) return refuseFrmZZDY(QStringLiteral("职员非法")), false;
        const QString dept = cell(row, cBM).isEmpty() ? QString() : cell(row, cBMCode);
        if (!dept.isEmpty() && sys_.ResolvePerson(code, 0, dept).isEmpty())
            return refuseFrmZZDY(QStringLiteral("该个人不属于当前部门")), false;
        setCell(row, cGRCode, code);
        text = sys_.ResolvePerson(code, 1);
        return true;
    }
    case cKH:
    case cGYS: {
        const bool cus = col == cKH;
        if (text.isEmpty()) {
            // The hidden code sits one column to the right, for customers and suppliers alike.
            setCell(row, col + 1, QString());
            return true;
        }
        const QString code = cus ? sys_.ResolveCus(text, 0) : sys_.ResolveVen(text, 0);
        if (code.isEmpty()) return refuseFrmZZDY(cus ? QStringLiteral("客户非法") : QStringLiteral("供应商非法")), false;
        setCell(row, col + 1, code);
        text = cus ? sys_.ResolveCus(code, 1) : sys_.ResolveVen(code, 1);
        return true;
    }
    case cXM: {
        if (text.isEmpty()) {
            setCell(row, cXMCode, QString());
            return true;
        }
        // The item is looked up in the item class of the row's account, so the account has to be
        // there first.
        if (cell(row, cKM).isEmpty()) return refuseFrmZZDY(QStringLiteral("请先输入科目")), false;
        KmPro km;
        sys_.GetKmPro(cell(row, cKM), km);
        // An account without an item class takes no item. The entry is dropped silently and the
        // cell is not refused.
        if (km.ItemClass2.isEmpty()) {
            text.clear();
            setCell(row, cXMCode, QString());
            return true;
        }
        // An item is tried first, then an item category, so a text that fits both is taken as an
        // item.
        QString code = sys_.ResolveItem(km.ItemClass2, text, 0);
        QString shown;
        if (!code.isEmpty()) shown = sys_.ResolveItem(km.ItemClass2, code, 1);
        else {
            code = sys_.ResolveItemCat(km.ItemClass2, text, 0);
            if (code.isEmpty()) return refuseFrmZZDY(QStringLiteral("项目或项目分类非法")), false;
            shown = sys_.ResolveItemCat(km.ItemClass2, code, 1);
        }
        setCell(row, cXMCode, code);
        // The typed text stays if no name is found. An empty cell would be read as no item at all
        // when saving.
        text = shown.isEmpty() ? text : shown;
        return true;
    }
    case cFX:
        if (text.isEmpty()) return refuseFrmZZDY(QStringLiteral("方向没选择")), false;
        return true;
    case cJE:
        if (text.isEmpty()) return refuseFrmZZDY(QStringLiteral("金额公式不能为空")), false;
        return formulaOk(QStringLiteral("金额公式不合法:"));
    case cWB:
        // Currency and quantity formulas may be empty; the amount formula above may not.
        return text.isEmpty() || formulaOk(QStringLiteral("外币公式不合法:"));
    case cSL:
        return text.isEmpty() || formulaOk(QStringLiteral("数量公式不合法:"));
    default:
        return true;
    }
}

// Checks a whole row again, then the rules between its cells, and finally expands a higher
// account. On false, col names the cell to return to. Success takes the row off the edited list.
bool frmZZDY::ZdyRowCheck(int row, int& col)
{
    // The account stands before the auxiliary items because its check clears those that do not
    // apply, and the item check reads the account's item class.
    static const int order[] = {cZY, cKM, cBM, cGR, cKH, cGYS, cXM, cFX, cJE, cWB, cSL};
    loading_ = true; // rewriting the row's own cells is not a change of its own
    struct Done {
        bool& f;
        ~Done() { f = false; }
    } done{loading_};
    for (int c : order) {
        QString t = cell(row, c);
        if (!CheckZdyCell(t, row, c)) {
            col = c;
            return false;
        }
        // The cell is read again for the comparison, and only a text that the check changed is
        // written back.
        if (t != cell(row, c)) setCell(row, c, t);
    }
    const QString je = cell(row, cJE), wb = cell(row, cWB), sl = cell(row, cSL);
    const bool jeCe = callsKind(je, TermKind::Difference), jeJg = callsKind(je, TermKind::Result);
    auto fail = [&col](const QString& text, int c) {
        refuseFrmZZDY(text);
        col = c;
        return false;
    };
    // A difference or result term in the currency or quantity formula needs one of the same kind
    // in the amount formula. Thus WCE() in the currency formula is refused unless the amount
    // formula also calls a difference term.
    if (callsKind(wb, TermKind::Difference) && !jeCe) return fail(QStringLiteral("金额公式没差额函数,外币公式中不能有差额函数"), cWB);
    if (callsKind(sl, TermKind::Difference) && !jeCe) return fail(QStringLiteral("金额公式没差额函数,数量公式中不能有差额函数"), cSL);
    if (callsKind(wb, TermKind::Result) && !jeJg) return fail(QStringLiteral("金额公式没结果函数,外币公式中不能有结果函数"), cWB);
    if (callsKind(sl, TermKind::Result) && !jeJg) return fail(QStringLiteral("金额公式没结果函数,数量公式中不能有结果函数"), cSL);
    const QString code = cell(row, cKM);
    KmPro km;
    // An account that cannot be found passes on to the end of the check unless the amount formula
    // needs a last-grade account.
    const bool known = !code.isEmpty() && sys_.GetKmPro(code, km) && km.Found;
    if (jeCe || jeJg) {
        if (!known || !km.IsEnd) return fail(QStringLiteral("金额公式有差额函数或结果函数,当前行科目必须是末级"), cKM);
        // By AuxKind: None, ThreeWay, Person, CusItem, SupItem, DeptItem, CusDept, SupDept, Cus, Sup, Dept, Item.
        static const char* labels[] = {"", "", "个人", "客户项目", "供应商项目", "部门项目", "客户部门", "供应商部门", "客户", "供应商", "部门", "项目"};
        static const char* items[] = {"部门", "个人", "客户", "供应商", "项目"};
        const AuxKind combo = auxKindOf(km);
        if (combo != AuxKind::None && combo != AuxKind::ThreeWay) {
            // For a person account the person alone is required, not the department; the other
            // combinations require all their auxiliary items.
            QList<AuxItem> need = combo == AuxKind::Person ? QList<AuxItem>{AuxPerson} : auxItems(km);
            // Sorting by column makes the leftmost gap the one reported: if department and item
            // are both missing, the department is named first.
            std::sort(need.begin(), need.end(), [](AuxItem a, AuxItem b) { return nameCol(a) < nameCol(b); });
            for (AuxItem i : need)
                if (cell(row, nameCol(i)).isEmpty())
                    return fail(QStringLiteral("差额或结果函数的%1科目的%2不能为空")
                                    .arg(QString::fromUtf8(labels[int(combo)]), QString::fromUtf8(items[i])),
                                nameCol(i));
        }
    }
    if (!known || km.IsEnd) {
        grid_->dirtyRows.remove(row);
        return true;
    }
    // The dialog can be cancelled. The row then stays marked as edited and the account cell is the
    // one to return to.
    if (!expandAccount(row)) {
        col = cKM;
        return false;
    }
    grid_->dirtyRows.remove(row);
    return true;
}

bool frmZZDY::expandAccount(int row)
{
    const QString code = cell(row, cKM);
    QStringList leaves;
    // Finds the last-grade accounts whose code begins with this one. The code is escaped, so
    // wildcard characters in it match themselves.
    DbQuery q = sys_.AccConn()->query(QStringLiteral("SELECT ccode FROM code WHERE ccode LIKE ? ESCAPE '!' AND bend = 1 ORDER BY ccode"),
                                      {likeEscape(code) + QLatin1Char('%')});
    while (q.next()) leaves << q.str(QStringLiteral("ccode"));
    if (leaves.isEmpty()) {
        refuseFrmZZDY(QStringLiteral("该科目为非末级科目且没有下级科目"));
        return false;
    }
    frmZZDYkmsel dlg(leaves, this);
    if (dlg.exec() != QDialog::Accepted) {
        sys_.RefParam().Chosen = false;
        return false;
    }
    sys_.RefParam().Chosen = true;
    const QStringList chosen = dlg.chosen();
    // The row is copied before its account is overwritten. With three accounts chosen for row 4,
    // the first takes row 4 itself and copies with the other two go into rows 5 and 6.
    QStringList copy;
    for (int c = 0; c < ColCount; ++c) copy << cell(row, c);
    for (int i = 0; i < chosen.size(); ++i) {
        const int r = row + i;
        if (i > 0) {
            SuperGrid1->insertRow(r);
            for (int c = 0; c < ColCount; ++c) setCell(r, c, copy[c]);
        }
        setCell(r, cKM, chosen[i]);
        KmPro km;
        sys_.GetKmPro(chosen[i], km);
        // An account kept by person retains all the auxiliary entries of the row, the department
        // among them. Just the formulas it has no currency or unit for are emptied.
        if (!km.IsPerson) clearUnusedAux(r, km);
        else {
            if (km.CurName.isEmpty()) setCell(r, cWB, QString());
            if (km.Unit.isEmpty()) setCell(r, cSL, QString());
        }
    }
    // Has to be set by hand: ZdyRowCheck() holds loading_ during this call, so the grid's change
    // signal does not record the edit.
    modified_ = true;
    return true;
}

// Starts a line with a digest and the debit side. It is marked as edited at once, so an unfinished
// line is checked when the user leaves it.
void frmZZDY::appendLine(int at, const QString& digest)
{
    SuperGrid1->insertRow(at);
    setCell(at, cZY, digest);
    setCell(at, cFX, kDebit);
    grid_->dirtyRows.insert(at);
    modified_ = true;
}

// Opens the lookup that suits the column and writes the choice straight into the grid. This
// bypasses the check made on leaving an editor, so the row is marked at the end for ZdyRowCheck().
void frmZZDY::browseCell(int row, int col)
{
    try {
        QString text = cell(row, col);
        if (col == cZY) {
            common::CallCyZy(this);
            if (sys_.RefParam().Chosen) setCell(row, col, sys_.RefParam().Result2.toString());
        } else if (col == cKM) {
            sys_.RefParam().Para1 = text;
            common::ShowAccountRefShared(sys_);
            if (sys_.RefParam().Chosen) setCell(row, col, sys_.RefParam().Result1.toString());
        } else if (col == cBM || col == cGR || col == cKH || col == cGYS) {
            const int kind = col == cBM ? common::rfDept : col == cGR ? common::rfPerson : col == cKH ? common::rfCustomer : common::rfVendor;
            QString code;
            QVariant name, extra;
            // If the row already has a department, its code goes along to the person list.
            if (col == cGR && !cell(row, cBMCode).trimmed().isEmpty()) extra = cell(row, cBMCode);
            common::ShowRefer(common::referContextOf(&sys_), kind, text, code, name, &extra);
            setCell(row, col, name.toString());
            QString shown = name.toString();
            // The name goes through the cell check because that is what fills the hidden code
            // column.
            if (!shown.isEmpty() && CheckZdyCell(shown, row, col)) setCell(row, col, shown);
        } else if (col == cXM) {
            if (cell(row, cKM).isEmpty()) {
                ui::MsgBox(QStringLiteral("请先输入科目"), ui::vbInformation, kTransferTitle);
                return;
            }
            KmPro km;
            sys_.GetKmPro(cell(row, cKM), km);
            if (km.ItemClass2.isEmpty()) return;
            // The list receives the item class, a blank and then the present text of the cell as
            // its filter.
            QString filter = km.ItemClass2 + QLatin1Char(' ') + text, code;
            QVariant name;
            common::ShowRefer(common::referContextOf(&sys_), common::rfItem, filter, code, name);
            QString shown = name.toString();
            if (!shown.isEmpty() && CheckZdyCell(shown, row, col)) setCell(row, col, shown);
        } else if (col == cJE || col == cWB || col == cSL) {
            GuideLine line{cell(row, cKM), cell(row, cBM), cell(row, cGR), cell(row, cKH), cell(row, cGYS), cell(row, cXM)};
            frmZZDYGuide guide(sys_, line, this);
            QString formula;
            if (guide.run(formula)) setCell(row, col, formula);
        }
        grid_->dirtyRows.insert(row);
    } catch (const std::exception& e) {
        refuseFrmZZDY(QString::fromUtf8(e.what()));
    }
}

void frmZZDY::editHead(bool add)
{
    QStringList taken;
    for (int i = 0; i < cboXH->count(); ++i) taken << cboXH->itemText(i);
    frmZZDYInp dlg(sys_, add, taken, add ? QString() : cboXH->currentText(), add ? QString() : cboZY->currentText(),
                   lblSz->text(), this);
    // Assumes cancellation until the dialog is accepted. command() reads this after an Add and
    // appends a first line only if it is false.
    CancelExit = true;
    if (dlg.exec() != QDialog::Accepted) return;
    CancelExit = false;
    if (add) {
        mute_ = true;
        cboXH->addItem(dlg.number());
        cboZY->addItem(dlg.text());
        mute_ = false;
        lblSz->setText(dlg.signCode());
        lblSign->setText(dlg.signName());
        const int last = cboXH->count() - 1;
        mute_ = true;
        cboXH->setCurrentIndex(last);
        cboZY->setCurrentIndex(last);
        mute_ = false;
        shown_ = last;
        // Empties the grid for the new number and takes the stamp that its first save is compared
        // with.
        LoadTransferLines();
        lblSz->setText(dlg.signCode());
        lblSign->setText(dlg.signName());
        setBrowseButtons();
        return;
    }
    DbConnection& c = *sys_.AccConn();
    const QString old = cboXH->currentText();
    // Asked before the head is changed, because that change can itself alter the stamp. If another
    // session has meanwhile saved the transfer, the old stamp is kept, so that change is not
    // hidden from the next save of the lines.
    const bool fresh = customStamp(c, old) == stamp_;
    changeCustomHead(c, old, dlg.number(), dlg.text(), dlg.signCode());
    if (fresh) stamp_ = customStamp(c, dlg.number());
    mute_ = true;
    cboXH->setItemText(shown_, dlg.number());
    cboZY->setItemText(shown_, dlg.text());
    mute_ = false;
    lblSz->setText(dlg.signCode());
    lblSign->setText(dlg.signName());
}

void frmZZDY::deleteLines()
{
    const int r = SuperGrid1->currentRow();
    if (r < 0 || r >= SuperGrid1->rowCount()) return;
    // With gridState set, the current line goes without a question; otherwise the dialog asks
    // whether to delete this line or the lines of an account.
    if (gridState) {
        SuperGrid1->removeRow(r);
        modified_ = true;
        return;
    }
    frmSCFS dlg(sys_, this);
    if (dlg.exec() != QDialog::Accepted) return;
    if (!dlg.byAccount()) {
        SuperGrid1->removeRow(r);
    } else {
        const QString code = dlg.account();
        // Runs from the bottom up, since removing a row shifts those below it. The match is by
        // prefix: account 5101 also takes the lines of 510101.
        for (int i = SuperGrid1->rowCount() - 1; i >= 0; --i)
            if (cell(i, cKM).startsWith(code)) SuperGrid1->removeRow(i);
    }
    grid_->dirtyRows.clear();
    modified_ = true;
}

long frmZZDY::printToPdf(const QString& pdf)
{
    // Unsaved edits are stored first; a refusal ends the call before anything is printed.
    if (finishEdit() != 2 || !saveIfChanged()) return print::rtpSilentFailure;
    printGrid_ = std::make_unique<print::TableViewGridSource>(SuperGrid1);
    return PrintTransferDef(sys_, *RTPrn1, printGrid_.get(), 1, 5, {cboXH->currentText(), cboZY->currentText(), lblSign->text()}, pdf);
}

void frmZZDY::print(int action, const QString& pdf)
{
    printGrid_ = std::make_unique<print::TableViewGridSource>(SuperGrid1);
    PrintTransferDef(sys_, *RTPrn1, printGrid_.get(), 1, action, {cboXH->currentText(), cboZY->currentText(), lblSign->text()}, pdf);
}

// Carries out one command by its key. Exceptions end here as a message, because the callers are Qt
// slots and a key handler.
void frmZZDY::command(const QString& key)
{
    try {
        const bool any = cboXH->count() > 0;
        if (key == QLatin1String("PrintSet")) {
            print(1);
        } else if (key == QLatin1String("Print") || key == QLatin1String("Preview") || key == QLatin1String("Export")) {
            if (finishEdit() != 2 || !saveIfChanged()) return;
            // Actions passed on to the printing code: 3 prints, 2 previews, 4 exports; the setup
            // command above uses 1.
            print(key == QLatin1String("Print") ? 3 : key == QLatin1String("Preview") ? 2 : 4);
        } else if (key == QLatin1String("Add")) {
            // Pending work must be stored before the dialog, as the new transfer replaces the
            // contents of the grid.
            if (finishEdit() != 2 || !saveIfChanged()) return;
            editHead(true);
            if (CancelExit) return;
            const int at = SuperGrid1->rowCount();
            appendLine(at, cboZY->currentText());
            // The keyboard goes on at the new line.
            SuperGrid1->setCurrentCell(at, cZY);
            SuperGrid1->setFocus();
        } else if (key == QLatin1String("Save")) {
            if (any && finishEdit() == 2 && modified_) SaveTransfer();
        } else if (key == QLatin1String("EditHead")) {
            if (any && finishEdit() == 2) editHead(false);
        } else if (key == QLatin1String("Del")) {
            if (!any || shown_ < 0) return;
            if (ui::MsgBox(QStringLiteral("确实想删除该凭证？"), ui::vbYesNo | ui::vbQuestion, kTransferTitle) != ui::vbYes) return;
            const int removed = shown_;
            deleteCustomTransfer(*sys_.AccConn(), cboXH->itemText(removed));
            mute_ = true;
            cboXH->removeItem(removed);
            cboZY->removeItem(removed);
            mute_ = false;
            // Edits of the deleted transfer go with it; left set, the flag would cause a save at
            // the next move.
            modified_ = false;
            loading_ = true;
            SuperGrid1->setRowCount(0);
            loading_ = false;
            shown_ = -1;
            if (cboXH->count() == 0) {
                lblSz->clear();
                lblSign->clear();
                setBrowseButtons();
            } else {
                // The neighbour before the deleted entry is shown: deleting index 2 shows index 1,
                // deleting index 0 shows the new index 0.
                chooseIndex(qMax(0, removed - 1));
            }
        } else if (key == QLatin1String("Undo")) {
            // Undo reads the stored lines again, which also clears the marks for edited rows and
            // renews the stamp.
            if (any && modified_) LoadTransferLines();
        } else if (key == QLatin1String("InsFL") || key == QLatin1String("AddFL")) {
            if (!any || finishEdit() != 2) return;
            // Counted after finishEdit(), since the row check can expand an account and add rows.
            const int rows = SuperGrid1->rowCount();
            const int cur = SuperGrid1->currentRow();
            int at = rows;
            // A new line at the end takes over the digest of the last line, an inserted one that
            // of the current line. Without lines the transfer's text serves.
            QString digest = rows > 0 ? cell(rows - 1, cZY) : cboZY->currentText();
            if (key == QLatin1String("InsFL")) {
                at = cur >= 0 && cur < rows ? cur : rows;
                digest = cur >= 0 && cur < rows ? cell(cur, cZY) : cboZY->currentText();
            }
            appendLine(at, digest);
            SuperGrid1->setCurrentCell(at, cZY);
            if (key == QLatin1String("InsFL")) SuperGrid1->editItem(SuperGrid1->item(at, cZY));
        } else if (key == QLatin1String("DelFL")) {
            if (any) deleteLines();
        } else if (key == QLatin1String("First") || key == QLatin1String("Prev") || key == QLatin1String("Next")
                   || key == QLatin1String("Last")) {
            const bool prev = key == QLatin1String("Prev");
            // The direction is passed along because a transfer saved without lines disappears, and
            // the entry shown in its place must suit the coming step.
            if (finishEdit() != 2 || !saveIfChanged(prev)) return;
            const int n = cboXH->count();
            if (n == 0) return;
            // Read after the save, which may have removed an entry and moved shown_.
            int cur = shown_ < 0 ? qMax(0, cboXH->currentIndex()) : shown_;
            int to = cur;
            if (key == QLatin1String("First")) to = 0;
            else if (prev) to = qMax(0, cur - 1);
            else if (key == QLatin1String("Next")) to = qMin(n - 1, cur + 1);
            else to = n - 1;
            if (to != shown_) chooseIndex(to);
            else setBrowseButtons();
        } else if (key == QLatin1String("Help")) {
            ui::showWindowHelp(this);
        } else if (key == QLatin1String("Exit")) {
            close();
        }
    } catch (const DbError& e) {
        refuseFrmZZDY(e.description());
    } catch (const std::exception& e) {
        refuseFrmZZDY(QString::fromUtf8(e.what()));
    }
}

void frmZZDY::contextMenuEvent(QContextMenuEvent* e)
{
    menuPop->exec(e->globalPos());
}

// Also reached through Exit and the window's close button, as closing a QDialog calls reject(). A
// refused cell or a failed save keeps the window open, so closing does not lose the edits.
void frmZZDY::reject()
{
    try {
        if (finishEdit() != 2) return;
        if (modified_ && !SaveTransfer()) return;
    } catch (const std::exception& e) {
        refuseFrmZZDY(QString::fromUtf8(e.what()));
        return;
    }
    QDialog::reject();
}

void openCustomTransferWindow(SysObject& sys, QWidget* owner)
{
    frmZZDY w(sys, owner);
    w.exec();
}

} // namespace gl::transfer

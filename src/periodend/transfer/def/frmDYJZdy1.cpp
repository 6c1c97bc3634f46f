/*
 * Edits, saves, browses and prints corresponding transfers, in which one transfer-out account is
 * carried to several transfer-in lines with coefficients. ctran_id names the stored transfer that
 * is loaded, numbers_ and pos_ drive the browsing, and loadedStamp_ remembers the stored state for
 * the save. Toolbar commands pass through runCommand, while typed cells arrive through itemChanged
 * and cellCommitted. Leaving a changed line checks it and then saves the whole transfer. filling_
 * separates the program's own writes to the grid from the user's and has to be on during bulk
 * changes. bModified_ and bNumModified_ record user edits and decide whether a save runs and
 * whether it asks before replacing.
 */
#include "frmDYJZdy1.h"
#include "platform/ui/ToolTable.h"
#include "platform/db/NumText.h"
#include "platform/ui/Captions.h"

#include "TransferDefs.h"
#include "TransferServices.h"
#include "ZzdyDialogs.h"
#include "frmFZRef.h"
#include "common/Refer.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "platform/print/PrintData.h"
#include "platform/print/RTPrn.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/WindowHelp.h"

#include <QAction>
#include <QHash>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace gl::transfer {

namespace {
// Columns 0 to 5 are hidden and hold the six auxiliary keys in the order person, customer,
// supplier, department, item class, item. LblPara and the indexes of CorrespondKeys use the same
// order, so changing one means changing all three.
constexpr int kCode = 6, kName = 7, kAux = 8, kCoef = 9;
// On a line's account cell: the inid of the line's stored row (none for a line not yet saved).
constexpr int kStoredRow = Qt::UserRole + 1;

// The in-account grid, which tells whether a cell is being edited.
class EditGrid : public QTableWidget {
public:
    using QTableWidget::QTableWidget;
    // state() is protected in QAbstractItemView, which is why a subclass is needed to ask for it.
    bool editing() const { return state() == QAbstractItemView::EditingState; }
};

// The result is false so that a check can show its message and return in one statement.
bool refuseFrmDYJZdy1(const QString& text, QWidget* focus = nullptr)
{
    ui::MsgBox(text, ui::vbCritical, kTransferTitle);
    if (focus) focus->setFocus();
    return false;
}

// Accepts plain decimals such as "5.", ".5" and "-1.25". Exponents and thousands separators, as in
// "1e3" or "1,000", do not match.
bool numeric(const QString& t)
{
    static const QRegularExpression num(QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)\\s*$"));
    return num.match(gl::foldWidth(t)).hasMatch();
}

// The coefficient as shown and stored: "#0.00###", "1.00" for an empty, zero or unreadable
// text; tiny receives true for a non-zero value that shows as zero (refused on saving).
QString normCoef(const QString& typed, bool* tiny = nullptr)
{
    const QString t = coefficientText(typed);
    if (tiny) *tiny = t.isEmpty() && numeric(typed);
    if (!t.isEmpty()) return t;
    // A number that coefficientText gives no text for is handed back as typed instead of becoming
    // 1.00, so the save can still recognise it and quote it in its refusal.
    return numeric(typed) ? gl::foldWidth(typed).trimmed() : QStringLiteral("1.00");
}

// Brings a typed number to the stored form, so "7" becomes "0007" and can be compared with
// ctran_id. Text that is not a number, or is negative, comes back trimmed but otherwise unchanged.
QString fourDigits(const QString& typed)
{
    const QString t = typed.trimmed();
    bool ok = false;
    const int n = gl::toInt(t, &ok);
    return ok && n >= 0 ? formatTranId(n) : t;
}
} // namespace

frmDYJZdy1::frmDYJZdy1(SysObject& sys, QWidget* parent) : QDialog(parent), sys_(sys)
{
    setObjectName(QStringLiteral("frmDYJZdy1"));
    ui::bindHelpKey(this);
    const int trade = sys_.AccInfo().TradeKind;
    setWindowTitle(trade == 19 ? QStringLiteral("自动分摊管理费用设置")
                               : (trade >= 26 && trade <= 29) ? QStringLiteral("基金结余结转设置") : QStringLiteral("对应结转设置"));
    setModal(true);

    Toolbar1 = named(new QToolBar(this), "Toolbar1");
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    struct Cmd {
        const char *key, *caption, *tip;
        QKeySequence shortcut;
    };
    static const QHash<QString, int> pictures{
        {QStringLiteral("PrintSet"), 263},  {QStringLiteral("Print"), 141},     {QStringLiteral("Preview"), 140}, {QStringLiteral("Export"), 235},
        {QStringLiteral("Add"), 100},       {QStringLiteral("Del"), 114},       {QStringLiteral("Save"), 145},    {QStringLiteral("Undo"), 175},
        {QStringLiteral("AddInCode"), 127}, {QStringLiteral("DelInCode"), 115}, {QStringLiteral("FirstNo"), 174}, {QStringLiteral("PreNo"), 139},
        {QStringLiteral("NextNo"), 133},    {QStringLiteral("LastNo"), 117},    {QStringLiteral("Help"), 125},    {QStringLiteral("Exit"), 118}};
    // The key does triple duty: it picks the picture, becomes the action's object name that
    // command() searches for, and is what runCommand compares. A key renamed here must be renamed
    // in those places too.
    const Cmd cmds[] = {{"PrintSet", "设置", "打印设置", {}},          {"Print", "打印", "打印", {}},
                        {"Preview", "预览", "打印预览", {}},           {"Export", "输出", "数据输出", {}},
                        {"Add", "增加", "增加", QKeySequence(Qt::Key_F5)}, {"Del", "删除", "删除", {}},
                        {"Save", "保存", "保存", QKeySequence(Qt::Key_F6)}, {"Undo", "放弃", "放弃操作", {}},
                        {"AddInCode", "增行", "增加一行转入科目", QKeySequence(Qt::CTRL | Qt::Key_I)},
                        {"DelInCode", "删行", "删除一行转入科目", QKeySequence(Qt::CTRL | Qt::Key_D)},
                        {"FirstNo", "首张", "首张", {}},              {"PreNo", "上张", "上张", {}},
                        {"NextNo", "下张", "下张", {}},               {"LastNo", "末张", "末张", {}},
                        {"Help", "帮助", "帮助", QKeySequence(Qt::Key_F1)}, {"Exit", "退出", "退出", {}}};
    for (const Cmd& c : cmds) {
        const QString key = QString::fromLatin1(c.key);
        QAction* a = Toolbar1->addAction(ui::programPicture(pictures.value(key)), QString::fromUtf8(c.caption));
        a->setObjectName(key);
        a->setToolTip(QString::fromUtf8(c.tip));
        if (!c.shortcut.isEmpty()) {
            a->setShortcut(c.shortcut);
            a->setShortcutContext(Qt::WindowShortcut);
        }
        connect(a, &QAction::triggered, this, [this, key] { guarded([this, key] { runCommand(key); }); });
        if (key == QLatin1String("Export") || key == QLatin1String("Undo") || key == QLatin1String("DelInCode") ||
            key == QLatin1String("LastNo"))
            Toolbar1->addSeparator();
    }

    Frame1 = named(new QGroupBox(this), "Frame1");
    txtRecord = named(new QLineEdit(Frame1), "txtRecord");
    cboPZType = named(new QComboBox(Frame1), "cboPZType");
    txtPZSign = named(new QLineEdit(Frame1), "txtPZSign");
    txtOutCode = named(new QLineEdit(Frame1), "txtOutCode");
    cmdOutCodeRef = named(new QPushButton(QStringLiteral("..."), Frame1), "cmdOutCodeRef");
    lblOutCodeName = named(new QLabel(Frame1), "lblOutCodeName");
    lblFZDisp = named(new QLabel(Frame1), "lblFZDisp");
    cmdFZRef = named(new QPushButton(QStringLiteral("..."), Frame1), "cmdFZRef");
    for (QLabel* l : {lblOutCodeName, lblFZDisp}) {
        l->setFrameShape(QFrame::StyledPanel);
        l->setMinimumWidth(200);
    }
    for (QPushButton* b : {cmdOutCodeRef, cmdFZRef}) {
        b->setFixedSize(24, 24);
        // Enter then presses the focused button, which completes the keyboard path: Enter in
        // txtOutCode moves the focus to cmdFZRef.
        b->setAutoDefault(true);
    }
    // These labels stay hidden and serve as storage for the six auxiliary keys of the transfer-out
    // account; lblFZDisp shows the readable text.
    for (int i = 0; i < 6; ++i) {
        LblPara[i] = new QLabel(Frame1);
        LblPara[i]->setObjectName(QStringLiteral("LblPara%1").arg(i));
        LblPara[i]->hide();
    }
    txtRecord->setMaxLength(4);
    auto* g = new QGridLayout(Frame1);
    g->addWidget(new QLabel(QStringLiteral("编号："), Frame1), 0, 0);
    g->addWidget(txtRecord, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("凭证类别："), Frame1), 0, 3);
    g->addWidget(cboPZType, 0, 4);
    g->addWidget(new QLabel(QStringLiteral("摘要："), Frame1), 1, 0);
    g->addWidget(txtPZSign, 1, 1, 1, 5);
    g->addWidget(new QLabel(QStringLiteral("转出科目编码："), Frame1), 2, 0);
    g->addWidget(txtOutCode, 2, 1);
    g->addWidget(cmdOutCodeRef, 2, 2);
    g->addWidget(new QLabel(QStringLiteral("转出科目名称："), Frame1), 2, 3);
    g->addWidget(lblOutCodeName, 2, 4, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("转出辅助项："), Frame1), 3, 0);
    g->addWidget(lblFZDisp, 3, 1, 1, 4);
    g->addWidget(cmdFZRef, 3, 5);
    g->setColumnStretch(4, 1);

    SuperGrid1 = named(new EditGrid(0, 10, this), "SuperGrid1");
    SuperGrid1->setHorizontalHeaderLabels(QStringLiteral("person_id|cus_id|sup_id|dept_id|item_class|item_id|转入科目编码|转入科目名称|转入辅助项|结转系数")
                                              .split(QLatin1Char('|')));
    for (int c = 0; c < 6; ++c) SuperGrid1->setColumnHidden(c, true);
    SuperGrid1->setColumnWidth(kCode, 130);
    SuperGrid1->setColumnWidth(kName, 170);
    SuperGrid1->setColumnWidth(kAux, 170);
    SuperGrid1->setColumnWidth(kCoef, 80);
    SuperGrid1->horizontalHeader()->setStretchLastSection(true);
    SuperGrid1->verticalHeader()->setVisible(false);
    SuperGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    SuperGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    SuperGrid1->installEventFilter(this);
    // A child of the viewport, so that the cell rectangles from visualRect can be used as its
    // geometry without conversion.
    cmdFZInRef = named(new QPushButton(QStringLiteral("..."), SuperGrid1->viewport()), "cmdFZInRef");
    cmdFZInRef->hide();

    // Never shown: it is filled with the list of stored transfers when something is printed.
    scGrid = named(new QTableWidget(this), "scGrid");
    scGrid->hide();
    RTPrn1 = new print::RTPrn(this);
    RTPrn1->setObjectName(QStringLiteral("RTPrn1"));
    RTPrn1->hide();

    auto* v = new QVBoxLayout(this);
    v->addWidget(Toolbar1);
    v->addWidget(Frame1);
    v->addWidget(SuperGrid1, 1);
    resize(820, 520);

    for (QLineEdit* e : {txtRecord, txtPZSign, txtOutCode}) {
        e->installEventFilter(this);
        // textEdited reports typing but not setText, so loading a transfer does not mark it as
        // changed.
        connect(e, &QLineEdit::textEdited, this, [this, e] {
            bModified_ = true;
            if (e == txtRecord) bNumModified_ = true;
        });
    }
    cboPZType->installEventFilter(this);
    // activated is emitted for a choice by the user, not for setCurrentIndex, so filling the combo
    // leaves the flag alone.
    connect(cboPZType, &QComboBox::activated, this, [this] { bModified_ = true; });
    connect(txtRecord, &QLineEdit::editingFinished, this, [this] {
        if (!txtRecord->text().trimmed().isEmpty()) txtRecord->setText(fourDigits(txtRecord->text()));
    });
    connect(txtOutCode, &QLineEdit::editingFinished, this, [this] {
        // editingFinished also comes when the focus merely leaves the field, so the account is
        // resolved again only after real typing. The flag is cleared by hand as well, because
        // resolveOut does not rewrite text it cannot resolve.
        if (txtOutCode->isModified()) guarded([this] { resolveOut(true); });
        txtOutCode->setModified(false);
    });
    connect(cmdOutCodeRef, &QPushButton::clicked, this, [this] { guarded([this] { pickOutAccount(); }); });
    connect(cmdFZRef, &QPushButton::clicked, this, [this] { guarded([this] { pickAux(true); }); });
    connect(cmdFZInRef, &QPushButton::clicked, this, [this] { guarded([this] { pickAux(false); }); });
    connect(SuperGrid1, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* it) {
        // setCell and the loading code write with filling_ on. Without this test, their writes
        // would be handled as user input and would lead back into cellCommitted.
        if (filling_) return;
        bModified_ = true;
        guarded([this, it] { cellCommitted(it->row(), it->column()); });
    });
    connect(SuperGrid1, &QTableWidget::currentCellChanged, this, [this](int row, int, int prevRow, int) {
        // Moving within a line or arriving from no line checks nothing. prevRow may also lie
        // beyond the last row after lines have been removed.
        placeInRef();
        // row -1: lines are being removed, nothing is left.
        if (filling_ || row < 0 || prevRow < 0 || prevRow == row || prevRow >= SuperGrid1->rowCount()) return;
        guarded([this, prevRow] {
            if (!checkLine(prevRow)) {
                // The way back is postponed until Qt has finished the current cell change, since
                // moving the cell inside its own signal would nest the two changes. By then the
                // row may be gone, hence the second range test. filling_ keeps the jump from
                // checking the line that is being left this time.
                QTimer::singleShot(0, this, [this, prevRow] {
                    const bool f = filling_;
                    filling_ = true;
                    if (prevRow < SuperGrid1->rowCount()) SuperGrid1->setCurrentCell(prevRow, kCode);
                    filling_ = f;
                });
                return;
            }
            // Leaving a changed line saves the whole transfer.
            if (bModified_ && SaveCorrespondDef()) bModified_ = false;
        });
    });
    // The button does not follow its cell when the grid scrolls, so it is hidden. The next change
    // of the current cell puts it back through placeInRef.
    connect(SuperGrid1->verticalScrollBar(), &QAbstractSlider::valueChanged, cmdFZInRef, &QWidget::hide);

    ClearCorrespondDef();
    // An empty ctran_id makes LoadCorrespondDef pick the first stored transfer and set ctran_id to
    // it. readNumbers has to follow, as it looks that number up in the list.
    ctran_id.clear();
    LoadCorrespondDef();
    readNumbers();
    bModified_ = false;
    bNumModified_ = false;
}

frmDYJZdy1::~frmDYJZdy1() = default;

// Finds the action by object name and gives null for an unknown key. setBrowse uses the result
// unchecked, so its keys must be in the command table.
QAction* frmDYJZdy1::command(const QString& key) const { return Toolbar1->findChild<QAction*>(key); }

// The cast holds because the constructor creates SuperGrid1 as an EditGrid; replacing the grid by
// another class would break it.
bool frmDYJZdy1::editing() const { return static_cast<const EditGrid*>(SuperGrid1)->editing(); }

// A cell without an item reads as empty, so callers need no null test.
QString frmDYJZdy1::cell(int row, int col) const
{
    const QTableWidgetItem* it = SuperGrid1->item(row, col);
    return it ? it->text() : QString();
}

void frmDYJZdy1::setCell(int row, int col, const QString& text)
{
    // The former value is restored instead of being set to false, so setCell can be called while a
    // bulk fill already has the flag on.
    const bool f = filling_;
    filling_ = true;
    QTableWidgetItem* it = SuperGrid1->item(row, col);
    if (!it) {
        it = new QTableWidgetItem;
        SuperGrid1->setItem(row, col, it);
    }
    it->setText(text);
    // Name and auxiliary text are derived from the code and the keys, so they cannot be typed
    // over.
    if (col == kName || col == kAux) it->setFlags(it->flags() & ~Qt::ItemIsEditable);
    if (col == kCoef) it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    filling_ = f;
}

// cells must point to ten strings, one for each column including the hidden ones.
void frmDYJZdy1::setLine(int row, const QString* cells)
{
    for (int c = 0; c < 10; ++c) setCell(row, c, cells[c]);
}

// Together with lineKeys this gives both sides of the transfer in the same index order.
CorrespondKeys frmDYJZdy1::outKeys() const
{
    CorrespondKeys k;
    for (int i = 0; i < 6; ++i) k.set(i, LblPara[i]->text());
    return k;
}

CorrespondKeys frmDYJZdy1::lineKeys(int row) const
{
    CorrespondKeys k;
    for (int i = 0; i < 6; ++i) k.set(i, cell(row, i));
    return k;
}

// Empties the widgets and refills the voucher types, but leaves ctran_id, KmCode, loadedStamp_ and
// the modified flags to the caller. It ends with filling_ off, so a caller that goes on filling
// must switch the flag on afterwards.
void frmDYJZdy1::ClearCorrespondDef()
{
    filling_ = true;
    for (QLineEdit* e : {txtRecord, txtPZSign, txtOutCode}) e->clear();
    for (QLabel* l : {lblFZDisp, lblOutCodeName}) l->clear();
    for (QLabel* l : LblPara) l->clear();
    SuperGrid1->setRowCount(0);
    cmdFZInRef->hide();
    cboPZType->clear();
    sys_.FillSignCombo(cboPZType, false);
    if (cboPZType->count()) cboPZType->setCurrentIndex(0);
    filling_ = false;
}

// Shows the transfer named by ctran_id, or the first stored one when it is empty. When nothing is
// found the window stays blank with an empty stamp. The modified flags are not touched here.
void frmDYJZdy1::LoadCorrespondDef()
{
    ClearCorrespondDef();
    DbConnection& db = *sys_.AccConn();
    const std::optional<CorrespondTransfer> t =
        ctran_id.isEmpty() ? [&]() -> std::optional<CorrespondTransfer> {
            const QList<CorrespondTransfer> all = readCorrespondTransfers(db);
            if (all.isEmpty()) return std::nullopt;
            return all.first();
        }()
                           : readCorrespondTransfer(db, ctran_id);
    loadedStamp_.clear();
    if (!t) return;
    filling_ = true;
    ctran_id = t->tranId;
    // The stamp stands for the stored state now on screen. SaveCorrespondDef passes it on as the
    // expected one when the number has not changed.
    loadedStamp_ = correspondStamp(db, ctran_id);
    txtRecord->setText(t->tranId);
    for (int i = 0; i < cboPZType->count(); ++i)
        if (signCode(cboPZType->itemText(i)) == t->sign) {
            cboPZType->setCurrentIndex(i);
            break;
        }
    txtPZSign->setText(t->digest.isEmpty()
                           ? (sys_.AccInfo().TradeKind == 19 ? QStringLiteral("自动分摊管理费用") : QStringLiteral("对应结转"))
                           : t->digest);
    txtOutCode->setText(t->out.code);
    KmCode = t->out.code;
    lblOutCodeName->setText(t->out.codeName);
    const CorrespondKeys ok{t->out.person, t->out.cus, t->out.sup, t->out.dept, t->out.itemClass, t->out.item};
    for (int i = 0; i < 6; ++i) LblPara[i]->setText(ok.at(i));
    // The readable text is built from the account and the keys each time; what gets saved are the
    // keys in LblPara, not this text.
    lblFZDisp->setText(correspondAuxText(sys_, t->out.code, ok));
    SuperGrid1->setRowCount(int(t->in.size()));
    int r = 0;
    for (const CorrespondLine& l : t->in) {
        const CorrespondKeys k{l.person, l.cus, l.sup, l.dept, l.itemClass, l.item};
        QString cells[10];
        for (int i = 0; i < 6; ++i) cells[i] = k.at(i);
        cells[kCode] = l.code;
        cells[kName] = l.codeName;
        cells[kAux] = correspondAuxText(sys_, l.code, k);
        cells[kCoef] = l.coef.isEmpty() ? QStringLiteral("1.00") : normCoef(l.coef);
        setLine(r, cells);
        // Tags the line with its stored row, by which DelInAccLine can later delete just that one.
        // filling_ is still on, because setData emits itemChanged too.
        SuperGrid1->item(r++, kCode)->setData(kStoredRow, l.inid);
    }
    filling_ = false;
}

// Places pos_ on ctran_id, or on the first entry when that number is not in the list. With three
// transfers and pos_ 0, the backward buttons are off and the forward ones on, since 0 < 2. With an
// empty list pos_ is -1 and both pairs are off.
void frmDYJZdy1::readNumbers()
{
    numbers_ = listCorrespondTransfers(*sys_.AccConn());
    pos_ = int(numbers_.indexOf(ctran_id));
    if (pos_ < 0 && !numbers_.isEmpty()) pos_ = 0;
    setBrowse(pos_ <= 0, pos_ >= int(numbers_.size()) - 1);
}

void frmDYJZdy1::setBrowse(bool first, bool last)
{
    command(QStringLiteral("FirstNo"))->setEnabled(!first);
    command(QStringLiteral("PreNo"))->setEnabled(!first);
    command(QStringLiteral("NextNo"))->setEnabled(!last);
    command(QStringLiteral("LastNo"))->setEnabled(!last);
}

// direction is 0 first, 1 previous, 2 next, 3 last, the index of the key in runCommand's browse
// list. The caller must have dealt with unsaved edits, because the window is cleared at once.
void frmDYJZdy1::MoveCorrespondDef(int direction)
{
    ClearCorrespondDef();
    // The list is read again so that transfers stored or deleted since the last move are taken
    // into account.
    numbers_ = listCorrespondTransfers(*sys_.AccConn());
    if (numbers_.isEmpty()) {
        ctran_id.clear();
        loadedStamp_.clear();
        return;
    }
    const int n = int(numbers_.size());
    // The new list may be shorter, so a position that fell outside it is looked up again by
    // number. If that gives -1, the cases below still end within the list.
    if (pos_ < 0 || pos_ >= n) pos_ = int(numbers_.indexOf(ctran_id));
    switch (direction) {
    case 0: pos_ = 0; break;
    case 1: pos_ = std::max(0, pos_ - 1); break;
    // Stops at the end: with 5 transfers and pos_ 4, min(4, 5) stays at 4.
    case 2: pos_ = pos_ < 0 ? 0 : std::min(n - 1, pos_ + 1); break;
    default: pos_ = n - 1; break;
    }
    setBrowse(pos_ == 0, pos_ == n - 1);
    ctran_id = numbers_.at(pos_);
    LoadCorrespondDef();
}

// Sets bFZPro to the auxiliary kind of the account. For an account without auxiliary items it
// wipes the dependent fields, the account name included, so callers must write the name after this
// call.
void frmDYJZdy1::GetFzKind(const QString& code, bool header)
{
    KmPro km;
    sys_.GetKmPro(code, km);
    bFZPro = correspondAuxKind(km, bFZPro);
    if (bFZPro != 0) return;
    if (header) {
        lblOutCodeName->clear();
        lblFZDisp->clear();
        for (QLabel* l : LblPara) l->clear();
    } else if (SuperGrid1->currentRow() >= 0) {
        for (int c = 0; c <= kAux; ++c) setCell(SuperGrid1->currentRow(), c, c == kCode ? cell(SuperGrid1->currentRow(), c) : QString());
    }
}

// Turns the typed account into its code and brings KmCode, the name and the keys into line with
// it. leaving is true when the field is being left, and then an account with unsupported auxiliary
// items brings the focus back.
void frmDYJZdy1::resolveOut(bool leaving)
{
    const QString code = sys_.ResolveKm(txtOutCode->text().trimmed(), 2);
    if (code.isEmpty()) {
        lblOutCodeName->clear();
        lblFZDisp->clear();
        for (QLabel* l : LblPara) l->clear();
        return;
    }
    // The comparison has to come before KmCode is overwritten, as KmCode tells which account the
    // current keys belong to.
    const bool changed = code != KmCode;
    KmCode = code;
    txtOutCode->setText(code);
    if (changed) {
        // Another account: the values of the former one no longer apply.
        lblFZDisp->clear();
        for (QLabel* l : LblPara) l->clear();
    }
    GetFzKind(KmCode, true);
    lblOutCodeName->setText(sys_.KmName(KmCode));
    if (leaving && CheckKmAssTrans(sys_, KmCode) == -1) txtOutCode->setFocus();
}

void frmDYJZdy1::pickOutAccount()
{
    // Set by hand, because the setText below does not emit textEdited.
    bModified_ = true;
    sys_.RefParam().Para1 = txtOutCode->text();
    common::ShowAccountRefShared(sys_);
    if (!sys_.RefParam().Chosen) {
        lblOutCodeName->clear();
        lblFZDisp->clear();
        for (QLabel* l : LblPara) l->clear();
        return;
    }
    txtOutCode->setText(sys_.RefParam().Result1.toString());
    // setText clears the field's modified mark, so editingFinished will not resolve the new code;
    // it has to be done here. The focus returns to the field anyway, hence false.
    resolveOut(false);
    txtOutCode->setFocus();
}

// One routine serves both sides: out works on the header's LblPara, otherwise on the hidden
// columns of the current line. The dialog starts from the keys already there, and they are
// replaced only when it is accepted.
void frmDYJZdy1::pickAux(bool out)
{
    QString code;
    int row = SuperGrid1->currentRow();
    if (out) {
        code = sys_.ResolveKm(txtOutCode->text().trimmed(), 2);
        if (code.isEmpty()) return;
    } else {
        if (row < 0) return;
        code = cell(row, kCode);
    }
    KmPro km;
    sys_.GetKmPro(code, km);
    // Leaves before GetFzKind, which would wipe the name and keys of an account without auxiliary
    // items.
    if (correspondAuxKind(km) == 0) return;
    GetFzKind(code, out);
    bModified_ = true;
    frmFZRef dlg(sys_, code, bFZPro, out ? outKeys() : lineKeys(row), this);
    if (dlg.exec() != QDialog::Accepted) return;
    RetString = dlg.RetString;
    // values() gives the keys to store, RetString the text to display. Both are written together
    // so that display and keys do not drift apart.
    const CorrespondKeys k = dlg.values();
    if (out) {
        for (int i = 0; i < 6; ++i) LblPara[i]->setText(k.at(i));
        lblFZDisp->setText(RetString);
    } else {
        for (int i = 0; i < 6; ++i) setCell(row, i, k.at(i));
        setCell(row, kAux, RetString);
    }
}

// Shows the lookup button while the current cell is in the auxiliary column and hides it
// elsewhere.
void frmDYJZdy1::placeInRef()
{
    const int r = SuperGrid1->currentRow(), c = SuperGrid1->currentColumn();
    if (r < 0 || c != kAux) {
        cmdFZInRef->hide();
        return;
    }
    const QRect rect = SuperGrid1->visualRect(SuperGrid1->model()->index(r, c));
    // A square of the row's height, flush with the cell's right edge. QRect::right() is left +
    // width - 1, so a cell at 300 with width 170 and height 30 has right 469, and the button
    // starts at 440 and covers 440 to 469.
    cmdFZInRef->setGeometry(rect.right() - rect.height() + 1, rect.top(), rect.height(), rect.height());
    cmdFZInRef->show();
    cmdFZInRef->raise();
}

// Runs after a cell has taken a new text, whether typed or set by the F2 lookup. A code is
// resolved and the rest of its line rebuilt from it; a coefficient is brought into its shown form.
void frmDYJZdy1::cellCommitted(int row, int col)
{
    if (col == kCode) {
        const QString typed = cell(row, kCode).trimmed();
        // Qt::UserRole holds the code last accepted in this cell, empty when there was none. A
        // refused entry is replaced by it.
        const QString before = SuperGrid1->item(row, kCode)->data(Qt::UserRole).toString();
        auto cancel = [&](const QString& msg, int style) {
            ui::MsgBox(msg, style, style == ui::vbOKOnly ? QString() : kTransferTitle);
            setCell(row, kCode, before);
        };
        if (typed.isEmpty()) return cancel(QStringLiteral("转入科目不能为空"), ui::vbCritical);
        const QString code = sys_.ResolveKm(typed, 2);
        if (code.isEmpty()) return cancel(QStringLiteral("转入科目不合法"), ui::vbCritical);
        KmPro km;
        sys_.GetKmPro(code, km);
        if (!km.DeptCusItemClass.isEmpty() || !km.DeptVenItemClass.isEmpty() || !km.DeptPersonItemClass.isEmpty())
            return cancel(QStringLiteral("本版暂不支持这个科目辅助核算的转账定义！"), ui::vbOKOnly);
        setCell(row, kCode, code);
        // This setData emits itemChanged with filling_ off, so cellCommitted runs once more inside
        // this call. The nested run ends there, because setting the same value again emits
        // nothing.
        SuperGrid1->item(row, kCode)->setData(Qt::UserRole, code);
        // The keys belong to the former account. They have to go before lineKeys is read below, or
        // the auxiliary text would be built from them.
        if (code != before)
            for (int c = 0; c < 6; ++c) setCell(row, c, QString());
        const int r0 = SuperGrid1->currentRow();
        // GetFzKind clears cells of the current row, so it may be used only when that is the
        // committed row. It also blanks the name, which is why name and auxiliary text are written
        // afterwards.
        if (r0 == row) GetFzKind(code, false);
        else bFZPro = correspondAuxKind(km, bFZPro);
        setCell(row, kName, km.Name);
        setCell(row, kAux, correspondAuxText(sys_, code, lineKeys(row)));
    } else if (col == kCoef) {
        setCell(row, kCoef, normCoef(cell(row, kCoef)));
    }
}

// Decides whether a line may be left: false sends the cursor back to it. A row that no longer
// exists passes.
bool frmDYJZdy1::checkLine(int row)
{
    if (row < 0 || row >= SuperGrid1->rowCount()) return true;
    const QString in = cell(row, kCode).trimmed();
    if (in.isEmpty()) return refuseFrmDYJZdy1(QStringLiteral("转入科目不能为空"));
    if (sys_.ResolveKm(txtOutCode->text().trimmed(), 2).isEmpty()) return refuseFrmDYJZdy1(QStringLiteral("转出科目非法"));
    if (in == txtOutCode->text().trimmed()) return refuseFrmDYJZdy1(QStringLiteral("转出与转入科目不能相同"));
    if (!CheckCorrespondAcc(sys_, txtOutCode->text().trimmed(), in)) return false;
    // Compares presence, not values: person "01" against person "05" passes, while a person on one
    // side and none on the other is reported.
    for (int j = 0; j < 6; ++j)
        if (LblPara[j]->text().isEmpty() != cell(row, j).isEmpty()) {
            // A warning here; the save refuses it.
            ui::MsgBox(QStringLiteral("转出、转入辅助项不对应"), ui::vbCritical, kTransferTitle);
            return true;
        }
    setCell(row, kCoef, normCoef(cell(row, kCoef)));
    return true;
}

// Checks the header, then the lines, and writes only after everything has passed, so a refused
// transfer leaves the stored one as it was. Towards the end, tagging the lines with their new rows
// emits itemChanged, which can set bModified_ again. Callers therefore have to clear bModified_
// themselves after a true result.
bool frmDYJZdy1::SaveCorrespondDef()
{
    if (txtRecord->text().trimmed().isEmpty()) return refuseFrmDYJZdy1(QStringLiteral("编号不能为空"), txtRecord);
    if (txtPZSign->text().trimmed().isEmpty()) return refuseFrmDYJZdy1(QStringLiteral("摘要不能为空"), txtPZSign);
    const QString out = sys_.ResolveKm(txtOutCode->text().trimmed(), 2);
    auto clearOut = [this] {
        lblOutCodeName->clear();
        lblFZDisp->clear();
        for (QLabel* l : LblPara) l->clear();
    };
    if (out.isEmpty()) {
        clearOut();
        return refuseFrmDYJZdy1(QStringLiteral("转出科目非法"));
    }
    if (sys_.KmField(out, 29).toBool()) {
        // KmCode still names the account the keys were chosen for, so a different code typed since
        // then discards them.
        if (out != KmCode) {
            for (QLabel* l : LblPara) l->clear();
            lblFZDisp->clear();
        }
        txtOutCode->setText(out);
        KmCode = out;
        GetFzKind(KmCode, true);
        lblOutCodeName->setText(sys_.KmName(KmCode));
    }
    KmPro km;
    sys_.GetKmPro(KmCode, km);
    if (!lblFZDisp->text().isEmpty() &&
        (!km.DeptCusItemClass.isEmpty() || !km.DeptVenItemClass.isEmpty() || !km.DeptPersonItemClass.isEmpty())) {
        ui::MsgBox(QStringLiteral("本版暂不支持这个科目辅助核算的转账定义！"), ui::vbOKOnly, QString());
        clearOut();
        return false;
    }
    if (SuperGrid1->rowCount() == 0) return refuseFrmDYJZdy1(QStringLiteral("请输入[转入科目]"));
    CorrespondTransfer t;
    // The padded form matters below, where it is compared with ctran_id: "3" typed over a loaded
    // "0003" is still the same transfer.
    t.tranId = fourDigits(txtRecord->text());
    t.sign = signCode(cboPZType->currentText());
    t.digest = txtPZSign->text().trimmed();
    t.out.code = txtOutCode->text().trimmed();
    const CorrespondKeys ok = outKeys();
    t.out.person = ok.person, t.out.cus = ok.cus, t.out.sup = ok.sup, t.out.dept = ok.dept, t.out.itemClass = ok.itemClass,
    t.out.item = ok.item;
    // Every line is checked again here, including those already checked on leaving, because the
    // transfer-out account may have changed since.
    for (int r = 0; r < SuperGrid1->rowCount(); ++r) {
        const QString in = cell(r, kCode).trimmed();
        if (in.isEmpty()) return refuseFrmDYJZdy1(QStringLiteral("转入科目不能为空"));
        if (in == t.out.code) return refuseFrmDYJZdy1(QStringLiteral("转出与转入科目不能相同"));
        if (!CheckCorrespondAcc(sys_, t.out.code, in)) return false;
        // tiny is set when the text is a number but coefficientText gives nothing for it. Such a
        // line stops the save, and its cell keeps the typed text for correction.
        bool tiny = false;
        const QString coef = normCoef(cell(r, kCoef), &tiny);
        if (tiny) return refuseFrmDYJZdy1(QStringLiteral("第%1行结转系数[%2]过小,请输入不小于0.00001的系数").arg(r + 1).arg(cell(r, kCoef).trimmed()));
        setCell(r, kCoef, coef);
        // Both sides name the same kinds of auxiliary values, or the transfer cannot be made.
        for (int j = 0; j < 6; ++j)
            if (LblPara[j]->text().isEmpty() != cell(r, j).isEmpty()) return refuseFrmDYJZdy1(QStringLiteral("转出、转入辅助项不对应"));
        CorrespondLine l;
        l.code = in;
        // The keys come from the hidden columns; the visible auxiliary text is not stored.
        const CorrespondKeys k = lineKeys(r);
        l.person = k.person, l.cus = k.cus, l.sup = k.sup, l.dept = k.dept, l.itemClass = k.itemClass, l.item = k.item;
        l.coef = coef;
        t.in << l;
    }
    DbConnection& db = *sys_.AccConn();
    // For the loaded transfer the expected stamp is the one taken when it was loaded or last
    // saved. Another number starts with an empty one, meaning nothing is expected to be stored
    // under it.
    QString expected = t.tranId == ctran_id ? loadedStamp_ : QString();
    // A number typed in the box asks before it replaces a stored transfer, also when it is the
    // number shown before 增加 emptied the window.
    if (t.tranId != ctran_id || ctran_id.isEmpty() || bNumModified_) {
        // An empty stamp means that no transfer has this number. With "0003" loaded and 5 typed,
        // "0005" is looked up: if it exists the user is asked, and after yes its current stamp
        // becomes the expected one.
        const QString now = correspondStamp(db, t.tranId);
        if (!now.isEmpty()) {
            if (bModified_ && bNumModified_) {
                if (ui::MsgBox(QStringLiteral("凭证已存在，是否覆盖？"), ui::vbYesNo, kTransferTitle) != ui::vbYes) return true;
                // The answer is remembered, so a repeated attempt after a failed write does not
                // ask again.
                bNumModified_ = false;
            }
            expected = now;
        }
    }
    try {
        saveCorrespondTransfer(db, t, &expected);
    } catch (const DbError& e) {
        ui::MsgBox(e.description() + QStringLiteral("\r\n系统将自动回滚"), ui::vbCritical, kTransferTitle);
        // ctran_id, the stamp and the modified flags are still as before the write, so the user
        // can correct the input and save again.
        return false;
    }
    bNumModified_ = false;
    bModified_ = false;
    ctran_id = t.tranId;
    txtRecord->setText(t.tranId);
    // The save numbered the lines' rows anew, in grid order.
    for (int r = 0; r < SuperGrid1->rowCount(); ++r) SuperGrid1->item(r, kCode)->setData(kStoredRow, r + 2);
    // The save changed the stored state, so the old stamp no longer fits. Without a fresh one, the
    // next save would pass on an outdated expectation.
    loadedStamp_ = correspondStamp(db, ctran_id);
    readNumbers();
    return true;
}

// Deletes the transfer named by ctran_id and then shows its neighbour. The caller asks for
// confirmation.
void frmDYJZdy1::DeleteCorrespondDef()
{
    DbConnection& db = *sys_.AccConn();
    // The list has to be read before the deletion, as the neighbour is found from the transfer's
    // own position. With 0001, 0002, 0003, deleting 0002 shows 0001. Deleting 0001 leaves previous
    // empty, and loading with an empty number shows the first one left, 0002.
    const QStringList before = listCorrespondTransfers(db);
    const qsizetype at = before.indexOf(ctran_id);
    const QString previous = at > 0 ? before.at(at - 1) : QString();
    deleteCorrespondTransfer(db, ctran_id);
    ctran_id = previous;
    LoadCorrespondDef();
    readNumbers();
    bModified_ = false;
    bNumModified_ = false;
}

void frmDYJZdy1::AddInAccLine()
{
    if (txtRecord->text().trimmed().isEmpty()) {
        refuseFrmDYJZdy1(QStringLiteral("编号不能为空"), txtRecord);
        return;
    }
    if (txtPZSign->text().trimmed().isEmpty()) {
        refuseFrmDYJZdy1(QStringLiteral("摘要不能为空"), txtPZSign);
        return;
    }
    // While a cell is being edited its text is not in the grid yet, so no line is added.
    if (editing()) return;
    const int r = SuperGrid1->rowCount();
    filling_ = true;
    SuperGrid1->insertRow(r);
    QString cells[10];
    // Creates an item in all ten cells. cellCommitted and the F2 handling use item(row, kCode)
    // without a null test and depend on this.
    setLine(r, cells);
    filling_ = false;
    SuperGrid1->setCurrentCell(r, kCode);
}

void frmDYJZdy1::DelInAccLine()
{
    const int r = SuperGrid1->currentRow();
    if (r < 0) return;
    // A transfer needs at least one line to be saved, so removing the last line is offered as
    // deleting the whole transfer.
    if (SuperGrid1->rowCount() == 1) {
        if (ui::MsgBox(QStringLiteral("确实要删除[") + fourDigits(txtRecord->text()) + QStringLiteral("]吗？"), ui::vbQuestion | ui::vbYesNo,
                       kTransferTitle) == ui::vbYes)
            DeleteCorrespondDef();
        return;
    }
    if (ui::MsgBox(QStringLiteral("确实要删除当前行？"), ui::vbQuestion | ui::vbYesNo, kTransferTitle) != ui::vbYes) return;
    // The line's own stored row goes at once; the rows behind it keep their numbers until the
    // next save. A line never saved has no row. Other edits of the window stay as they are.
    const QTableWidgetItem* it = SuperGrid1->item(r, kCode);
    // 0 stands for a line that was never saved. Lines are stored from row 2 on, so three lines
    // carry 2, 3 and 4. Deleting the middle one leaves 2 and 4 until the next save makes them 2
    // and 3.
    const int inid = it ? it->data(kStoredRow).toInt() : 0;
    if (inid >= 2 && !ctran_id.isEmpty()) {
        try {
            deleteCorrespondLine(*sys_.AccConn(), ctran_id, inid, &loadedStamp_);
        } catch (const DbError& e) {
            ui::MsgBox(e.description(), ui::vbCritical, kTransferTitle);
            // The line stays in the grid when its stored row could not be deleted, so the two
            // still agree.
            return;
        }
    }
    // Removing a row moves the current cell. Without filling_, that would run the check and save
    // meant for a user leaving a line.
    filling_ = true;
    SuperGrid1->removeRow(r);
    filling_ = false;
}

// Lists the transfers as stored in the database, so unsaved edits in the window do not appear.
// There is one row for each transfer-in line, with the transfer-out side repeated. Columns 12 to
// 17 hold the keys of the transfer-out side and 18 to 23 those of the line.
void frmDYJZdy1::FillCorrespondPrintGrid()
{
    // clear() drops the header texts as well, so they are set again after it.
    scGrid->clear();
    scGrid->setColumnCount(25);
    scGrid->setHorizontalHeaderLabels(correspondListHeaders());
    // A width of 0 marks a column that is filled but hidden.
    const int widths[25] = {53, 67, 253, 110, 110, 110, 110, 110, 110, 0, 0, 60, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int c = 0; c < 25; ++c) {
        scGrid->setColumnWidth(c, widths[c]);
        scGrid->setColumnHidden(c, widths[c] == 0);
    }
    const QString defDigest = sys_.AccInfo().TradeKind == 19 ? QStringLiteral("自动分摊管理费用") : QStringLiteral("对应结转");
    const QList<CorrespondTransfer> all = readCorrespondTransfers(*sys_.AccConn());
    int rows = 0;
    // A transfer without lines still takes one row: two transfers with 3 and 0 lines give 3 + 1 =
    // 4 rows. The loop below must use the same rule, or rows and count would not match.
    for (const CorrespondTransfer& t : all) rows += int(std::max<qsizetype>(1, t.in.size()));
    scGrid->setRowCount(rows);
    int r = 0;
    for (const CorrespondTransfer& t : all) {
        const CorrespondKeys ok{t.out.person, t.out.cus, t.out.sup, t.out.dept, t.out.itemClass, t.out.item};
        const QString outAux = correspondAuxText(sys_, t.out.code, ok);
        for (qsizetype i = 0; i < std::max<qsizetype>(1, t.in.size()); ++i, ++r) {
            QString cells[25] = {t.tranId, t.sign, t.digest.isEmpty() ? defDigest : t.digest, t.out.code, t.out.codeName, outAux};
            cells[9] = t.idoc ? QString::number(t.idoc) : QString();
            for (int j = 0; j < 6; ++j) cells[12 + j] = ok.at(j);
            // "0" marks the first row of a transfer; its further rows have an empty cell here.
            cells[24] = i == 0 ? QStringLiteral("0") : QString();
            // Stands only when the transfer has no lines; otherwise the line's own coefficient
            // replaces it below.
            cells[11] = t.out.coef.isEmpty() ? QStringLiteral("1.00") : t.out.coef;
            if (i < t.in.size()) {
                const CorrespondLine& l = t.in.at(i);
                const CorrespondKeys k{l.person, l.cus, l.sup, l.dept, l.itemClass, l.item};
                cells[6] = l.code;
                cells[7] = l.codeName;
                cells[8] = correspondAuxText(sys_, l.code, k);
                cells[11] = l.coef.isEmpty() ? QStringLiteral("1.00") : l.coef;
                for (int j = 0; j < 6; ++j) cells[18 + j] = k.at(j);
            }
            for (int c = 0; c < 25; ++c) {
                auto* it = new QTableWidgetItem(cells[c]);
                it->setTextAlignment(c == 0 ? Qt::AlignCenter : c == 11 ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
                scGrid->setItem(r, c, it);
            }
        }
    }
}

void frmDYJZdy1::print(int action)
{
    // Page set-up (1) needs no data, so the list is not read for it.
    if (action != 1) {
        FillCorrespondPrintGrid();
        if (editing()) return;
    }
    // The source is kept in the window rather than in a local variable, so it outlives this call
    // until the next print replaces it.
    printGrid_ = std::make_unique<print::TableViewGridSource>(scGrid);
    PrintTransferDef(sys_, *RTPrn1, printGrid_.get(), 2, action, {});
}

// The one entry for toolbar buttons and their shortcuts. Keys are tested in turn, and what is left
// over is looked up among the four browse commands.
void frmDYJZdy1::runCommand(const QString& key)
{
    cmdFZInRef->hide();
    if (key == QLatin1String("PrintSet")) return print(1);
    if (key == QLatin1String("Print")) return print(3);
    if (key == QLatin1String("Preview")) return print(2);
    if (key == QLatin1String("Export")) return print(4);
    if (key == QLatin1String("Help")) return ui::showWindowHelp(this);
    if (key == QLatin1String("Exit")) {
        close();
        return;
    }
    if (key == QLatin1String("Add")) {
        // Pending edits are saved before the window is emptied. A refused save ends the command,
        // so the input is not lost.
        if (!editing() && bModified_) {
            if (!SaveCorrespondDef()) return;
            bModified_ = false;
        }
        const QString shown = ctran_id;
        ClearCorrespondDef();
        ctran_id = shown; // Undo after Add shows it again
        txtRecord->setFocus();
        bModified_ = false;
        return;
    }
    if (key == QLatin1String("Del")) {
        if (txtRecord->text().trimmed().isEmpty() && SuperGrid1->rowCount() == 0) return;
        if (ui::MsgBox(QStringLiteral("确实要删除[") + fourDigits(txtRecord->text()) + QStringLiteral("]吗？"), ui::vbQuestion | ui::vbYesNo,
                       kTransferTitle) == ui::vbYes) {
            // The number in the box decides what is deleted, the same one the question has just
            // named, even when another transfer is loaded.
            ctran_id = fourDigits(txtRecord->text());
            DeleteCorrespondDef();
        }
        return;
    }
    if (key == QLatin1String("Save")) {
        // A cell still being edited has not handed over its text, so saving now would store the
        // old value.
        if (editing() || !bModified_) return;
        if (SaveCorrespondDef()) bModified_ = false;
        return;
    }
    if (key == QLatin1String("Undo")) {
        if (!bModified_) return;
        // Goes back to what is stored. Lines removed through DelInAccLine do not return, because
        // their rows were deleted at once.
        LoadCorrespondDef();
        bModified_ = false;
        bNumModified_ = false;
        return;
    }
    if (key == QLatin1String("AddInCode")) return AddInAccLine();
    if (key == QLatin1String("DelInCode")) return DelInAccLine();
    // The order is part of the contract with MoveCorrespondDef: "NextNo" has index 2, which means
    // one forward there. An unknown key gives -1 and ends the command.
    static const QStringList browse{QStringLiteral("FirstNo"), QStringLiteral("PreNo"), QStringLiteral("NextNo"), QStringLiteral("LastNo")};
    const int dir = int(browse.indexOf(key));
    if (dir < 0 || editing()) return;
    if (bModified_ && !SaveCorrespondDef()) return;
    MoveCorrespondDef(dir);
    bModified_ = false;
    bNumModified_ = false;
}

// Handles keys before the watched widgets see them. Enter leads from number to voucher type,
// summary and transfer-out account; returning true keeps it from reaching the dialog.
bool frmDYJZdy1::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (o == txtOutCode && key == Qt::Key_F2) {
            cmdOutCodeRef->click();
            return true;
        }
        if (enter && o == txtRecord) return cboPZType->setFocus(), true;
        if (enter && o == cboPZType) return txtPZSign->setFocus(), true;
        if (enter && o == txtPZSign) return txtOutCode->setFocus(), true;
        if (enter && o == txtOutCode) {
            guarded([this] {
                resolveOut(false);
                // Moving the focus makes the field emit editingFinished. With the mark cleared
                // first, the account is not resolved a second time.
                txtOutCode->setModified(false);
                if (!KmCode.isEmpty() && !lblOutCodeName->text().isEmpty()) cmdFZRef->setFocus();
            });
            return true;
        }
        // F2 is also the grid's edit key, so it has to be caught here for the code column; in
        // other columns it keeps its usual effect.
        if (o == SuperGrid1 && key == Qt::Key_F2 && SuperGrid1->currentColumn() == kCode && SuperGrid1->currentRow() >= 0) {
            guarded([this] {
                const int r = SuperGrid1->currentRow();
                sys_.RefParam().Para1 = cell(r, kCode);
                common::ShowAccountRefShared(sys_);
                // Written straight to the item with filling_ off, so itemChanged passes the code
                // to cellCommitted exactly like a typed one. Using setCell here would skip that.
                if (sys_.RefParam().Chosen) SuperGrid1->item(r, kCode)->setText(sys_.RefParam().Result1.toString());
            });
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void frmDYJZdy1::keyPressEvent(QKeyEvent* e)
{
    QDialog::keyPressEvent(e);
}

// Escape ends in reject(); sending it through close() lets closeEvent ask its question in that
// case too.
void frmDYJZdy1::reject()
{
    close();
}

void frmDYJZdy1::closeEvent(QCloseEvent* e)
{
    if (editing() && ui::MsgBox(QStringLiteral("是否退出？"), ui::vbInformation | ui::vbYesNo, kTransferTitle) != ui::vbYes) {
        e->ignore();
        return;
    }
    e->accept();
    // done() ends exec(). Calling reject() here would lead back to close() and into this handler
    // again.
    done(QDialog::Rejected);
}

// Matches DefWindowOpener, so it can be registered with setDefWindow. It blocks until the window
// is closed, and the window and its unsaved state end with this call.
void openCorrespondWindow(SysObject& sys, QWidget* owner)
{
    frmDYJZdy1 w(sys, owner);
    w.exec();
}

} // namespace gl::transfer

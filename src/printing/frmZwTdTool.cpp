/*
 * Edits the layouts of continuous-paper vouchers and books by paper kind and carries them between
 * the template file, the current account set and other sets. Choosing a kind fills the type boxes;
 * choosing a type shows its rows and keeps them in shownPz_ or shownZb_, which save compares with
 * the file before writing. Save and unify write to the set, and read back reads from it, only
 * while its kind equals the chosen one; copying asks that both sets have the same kind. The client
 * box decides whether the set means the company table or the client file.
 */
#include "printing/frmZwTdTool.h"

#include "glshared/BookPrint.h"
#include "glshared/PrintLocalDb.h"
#include "platform/db/DbRecordset.h"
#include "platform/db/NumText.h"
#include "platform/db/TextBytes.h"
#include "platform/schema/ColumnLength.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/ReturnPresses.h"
#include "platform/ui/WindowHelp.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValidator>

namespace gl {

namespace {

const QString kTdTitle = QStringLiteral("提示信息");
// The paper kinds with fine custom voucher sizes (5) and with position unification (5, 6).
constexpr int kTdFineKind = 5, kTdBoundFineKind = 6;

// The reverse of PaperCodeText: "A4" gives 9. A text that names no listed paper gives -1, which
// tdCodeText turns into an empty text.
int tdPaperCode(const QString& text)
{
    const QString t = text.trimmed();
    for (int c : {5, 8, 9, 39, 256})
        if (PaperCodeText(c) == t) return c;
    return -1;
}

QString tdCodeText(int code) { return code < 0 ? QString() : QString::number(code); }

QLineEdit* tdEdit(const char* name, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

// One statement on the template table, the company table or the client copy; %1 is the table.
struct TdStatement {
    // Only the table name is put in through arg; the values are bound. One statement can therefore
    // run unchanged on the template table and on the set's table, and a percent sign in a name
    // does no harm.
    QString sql;
    QVariantList params;
};

// What may be typed into a length box: digits (full-width ones too) and one point followed by
// at most decimals digits, in at most maxLength characters.
class TdLengthValidator : public QValidator {
public:
    TdLengthValidator(int decimals, int maxLength, QObject* parent) : QValidator(parent), decimals_(decimals), maxLength_(maxLength) {}
    // Takes effect from the next key on; a text already in the box is not checked again.
    // reloadTypes calls it before the boxes are filled for the new kind.
    void setDecimals(int d) { decimals_ = d; }
    // Has no intermediate state, so an empty box and a lone point are accepted while typing;
    // TdLengthRefusal judges the finished text. A minus sign cannot be typed. QLineEdit::setText
    // does not pass through here, so loaded values appear whatever their form.
    State validate(QString& input, int&) const override
    {
        if (input.size() > maxLength_) return Invalid;
        const QString t = foldWidth(input);
        // Only the first point is exempt from the digit test below, so a second one is refused.
        // Without a point this is -1, which matches no position.
        const int point = t.indexOf(QLatin1Char('.'));
        for (int i = 0; i < t.size(); ++i)
            if (i != point && !(t[i] >= QLatin1Char('0') && t[i] <= QLatin1Char('9'))) return Invalid;
        // With 2 decimals, "12.34" has 5 - 2 - 1 = 2 digits after the point and passes, while
        // "12.345" has 3 and is refused.
        if (point >= 0 && t.size() - point - 1 > decimals_) return Invalid;
        return Acceptable;
    }

private:
    int decimals_, maxLength_;
};

// The column grid's cells: "列名" takes 50 characters, "列间宽度" a length of 8 characters with
// two decimals.
class TdColumnDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The limits hang on the column numbers of SupGrid. The validator has the editor as its parent
    // and goes when the cell editor closes.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* w = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            if (index.column() == 1) e->setMaxLength(50);
            // Two decimals may be typed, but save stores tenths: 12.34 is kept as 123 and reads
            // back as 12.3.
            if (index.column() == 2) e->setValidator(new TdLengthValidator(2, 8, e));
        }
        return w;
    }
};

// Tied to a scope so that the cursor is restored on an exception too. Override cursors stack, so
// each set needs exactly one restore.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

// Accepts a bare file name only: no separators, no drive colon, no absolute path, no control
// characters. Two points in a row are refused anywhere, so "a..b" fails as well as "..". The
// trimmed text is judged, and save stores the trimmed text too.
bool IsTemplateName(const QString& name)
{
    const QString n = name.trimmed();
    if (n.isEmpty() || n == QLatin1String(".") || n.contains(QLatin1String(".."))) return false;
    if (n.contains(QLatin1Char('/')) || n.contains(QLatin1Char('\\')) || n.contains(QLatin1Char(':'))) return false;
    if (QDir::isAbsolutePath(n)) return false;
    for (const QChar c : n)
        if (c.unicode() < 0x20) return false;
    return true;
}

// Builds the widgets, connects them and then loads. The load comes last because filling the lists
// already runs the handlers, and these need all fields and the grid to exist.
frmZwTdTool::frmZwTdTool(std::shared_ptr<SysObject> sys, const QString& dataPath, const QString& clientPath, QWidget* parent)
    : QDialog(parent), sys_(std::move(sys))
{
    setObjectName(QStringLiteral("frmZwTdTool"));
    setWindowTitle(QStringLiteral("总账套打工具"));
    store_ = std::make_unique<TdTemplateStore>(sys_->AccConn(), sys_->AccInfo().AccId, dataPath, clientPath);

    auto* top = new QVBoxLayout(this);
    auto* tplBox = new QGroupBox(QStringLiteral("套打模版"), this);
    auto* tg = new QGridLayout(tplBox);
    cboPaperStyle = new QComboBox(tplBox);
    cboPaperStyle->setObjectName(QStringLiteral("cboPaperStyle"));
    Label30 = new QLabel(tplBox);
    Label30->setObjectName(QStringLiteral("Label30"));
    cmdOk = new QPushButton(QStringLiteral("保存"), tplBox);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    tg->addWidget(new QLabel(QStringLiteral("套打纸型："), tplBox), 0, 0);
    tg->addWidget(cboPaperStyle, 0, 1);
    tg->addWidget(new QLabel(QStringLiteral("单位：1毫米"), tplBox), 0, 2);
    tg->addWidget(cmdOk, 0, 3);
    tg->addWidget(new QLabel(QStringLiteral("套打模版所在目录："), tplBox), 1, 0);
    tg->addWidget(Label30, 1, 1, 1, 3);

    SSTab1 = new QTabWidget(tplBox);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    auto* pz = new QWidget(SSTab1);
    auto* pg = new QGridLayout(pz);
    cboPzLx = new QComboBox(pz);
    cboPzLx->setObjectName(QStringLiteral("cboPzLx"));
    cboPzFx = new QComboBox(pz);
    cboPzFx->setObjectName(QStringLiteral("cboPzFx"));
    cboPzFx->addItems({QStringLiteral("横向"), QStringLiteral("纵向")});
    txtPzName = tdEdit("txtPzName", pz);
    txtPzZx = tdEdit("txtPzZx", pz);
    txtPzHeight = tdEdit("txtPzHeight", pz);
    txtPzWidth = tdEdit("txtPzWidth", pz);
    txtPzLeft = tdEdit("txtPzLeft", pz);
    txtPzTop = tdEdit("txtPzTop", pz);
    txtPzRight = tdEdit("txtPzRight", pz);
    txtPzBottom = tdEdit("txtPzBottom", pz);
    txtPzModName = tdEdit("txtPzModName", pz);
    txtPzInveral = tdEdit("txtPzInveral", pz);
    // The decimals set here are a start value; reloadTypes sets them again for each paper kind.
    for (QLineEdit* e : {txtPzHeight, txtPzWidth}) e->setValidator(new TdLengthValidator(2, 16, e));
    // The label is made without a parent; the widget that carries the layout adopts it when it is
    // added.
    auto row = [](QGridLayout* g, int r, int c, const QString& label, QWidget* w) {
        g->addWidget(new QLabel(label), r, c);
        g->addWidget(w, r, c + 1);
    };
    row(pg, 0, 0, QStringLiteral("类型："), cboPzLx);
    row(pg, 0, 2, QStringLiteral("名称："), txtPzName);
    row(pg, 1, 0, QStringLiteral("纸型："), txtPzZx);
    row(pg, 1, 2, QStringLiteral("方向："), cboPzFx);
    row(pg, 2, 0, QStringLiteral("自定义纸型长："), txtPzHeight);
    row(pg, 2, 2, QStringLiteral("自定义纸型宽："), txtPzWidth);
    row(pg, 3, 0, QStringLiteral("纸张位置：左："), txtPzLeft);
    row(pg, 3, 2, QStringLiteral("上："), txtPzTop);
    row(pg, 4, 0, QStringLiteral("右："), txtPzRight);
    row(pg, 4, 2, QStringLiteral("下："), txtPzBottom);
    row(pg, 5, 0, QStringLiteral("对应模板名称："), txtPzModName);
    row(pg, 5, 2, QStringLiteral("凭证间距："), txtPzInveral);
    pg->setRowStretch(6, 1);
    SSTab1->addTab(pz, QStringLiteral(" 凭证 "));

    auto* zb = new QWidget(SSTab1);
    auto* zg = new QGridLayout(zb);
    cboZbLx = new QComboBox(zb);
    cboZbLx->setObjectName(QStringLiteral("cboZbLx"));
    cboZbFx = new QComboBox(zb);
    cboZbFx->setObjectName(QStringLiteral("cboZbFx"));
    cboZbFx->addItems({QStringLiteral("横向"), QStringLiteral("纵向")});
    txtZbName = tdEdit("txtZbName", zb);
    txtZbZx = tdEdit("txtZbZx", zb);
    txtZbLeft = tdEdit("txtZbLeft", zb);
    txtZbTop = tdEdit("txtZbTop", zb);
    txtZbHeight = tdEdit("txtZbHeight", zb);
    txtZbUpModName = tdEdit("txtZbUpModName", zb);
    txtZbDownModName = tdEdit("txtZbDownModName", zb);
    row(zg, 0, 0, QStringLiteral("类型："), cboZbLx);
    row(zg, 0, 2, QStringLiteral("名称："), txtZbName);
    row(zg, 1, 0, QStringLiteral("纸型："), txtZbZx);
    row(zg, 1, 2, QStringLiteral("方向："), cboZbFx);
    row(zg, 2, 0, QStringLiteral("纸张位置：左："), txtZbLeft);
    row(zg, 2, 2, QStringLiteral("上："), txtZbTop);
    row(zg, 3, 0, QStringLiteral("行高："), txtZbHeight);
    row(zg, 4, 0, QStringLiteral("表头模板名称："), txtZbUpModName);
    row(zg, 4, 2, QStringLiteral("表尾模板名称："), txtZbDownModName);
    SupGrid = new QTableWidget(0, 3, zb);
    SupGrid->setObjectName(QStringLiteral("SupGrid"));
    SupGrid->setHorizontalHeaderLabels({QStringLiteral("序号"), QStringLiteral("列名"), QStringLiteral("列间宽度")});
    SupGrid->verticalHeader()->hide();
    SupGrid->setColumnWidth(0, 50);
    SupGrid->setColumnWidth(1, 260);
    SupGrid->setColumnWidth(2, 90);
    // A view does not own its delegate, so the grid is given as its parent to free it.
    SupGrid->setItemDelegate(new TdColumnDelegate(SupGrid));
    zg->addWidget(SupGrid, 5, 0, 1, 4);
    SSTab1->addTab(zb, QStringLiteral(" 账簿 "));
    tg->addWidget(SSTab1, 2, 0, 1, 4);
    top->addWidget(tplBox);

    auto* optBox = new QGroupBox(QStringLiteral("系统选项"), this);
    auto* ol = new QHBoxLayout(optBox);
    Check2 = new QCheckBox(QStringLiteral("凭证、账簿套打"), optBox);
    Check2->setObjectName(QStringLiteral("Check2"));
    chkPrnSaveInClient = new QCheckBox(QStringLiteral("打印设置按客户端保存"), optBox);
    chkPrnSaveInClient->setObjectName(QStringLiteral("chkPrnSaveInClient"));
    // Serves as a mark rather than a choice: the load below gives it the caption of the set's
    // paper kind and hides it unless Check2 is set.
    Option1 = new QRadioButton(QStringLiteral("纸型D(Dunskel) 非连续"), optBox);
    Option1->setObjectName(QStringLiteral("Option1"));
    Option1->setChecked(true);
    ol->addWidget(Check2);
    ol->addWidget(chkPrnSaveInClient);
    ol->addWidget(Option1);
    top->addWidget(optBox);

    auto* syncBox = new QGroupBox(QStringLiteral("同步操作"), this);
    auto* sg = new QGridLayout(syncBox);
    Edit1 = tdEdit("Edit1", syncBox);
    Edit2 = tdEdit("Edit2", syncBox);
    Edit3 = tdEdit("Edit3", syncBox);
    Edit4 = tdEdit("Edit4", syncBox);
    sg->addWidget(new QLabel(QStringLiteral("凭证：")), 0, 0);
    row(sg, 0, 1, QStringLiteral("左："), Edit1);
    row(sg, 0, 3, QStringLiteral("上："), Edit2);
    sg->addWidget(new QLabel(QStringLiteral("账簿：")), 1, 0);
    row(sg, 1, 1, QStringLiteral("左："), Edit3);
    row(sg, 1, 3, QStringLiteral("上："), Edit4);
    Command1 = new QPushButton(QStringLiteral("将当前套打纸型的上述参数统一"), syncBox);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2 = new QPushButton(QStringLiteral("读取当前账套中的套打参数到套打模版"), syncBox);
    Command2->setObjectName(QStringLiteral("Command2"));
    sg->addWidget(Command1, 2, 0, 1, 3);
    sg->addWidget(Command2, 2, 3, 1, 2);
    top->addWidget(syncBox);

    auto* copyBox = new QGroupBox(QStringLiteral("账套间复制套打参数"), this);
    auto* cl = new QHBoxLayout(copyBox);
    CboZt = new QComboBox(copyBox);
    CboZt->setObjectName(QStringLiteral("CboZt"));
    CboYear = new QComboBox(copyBox);
    CboYear->setObjectName(QStringLiteral("CboYear"));
    Command4 = new QPushButton(QStringLiteral("复制"), copyBox);
    Command4->setObjectName(QStringLiteral("Command4"));
    cl->addWidget(CboZt);
    cl->addWidget(CboYear);
    cl->addWidget(new QLabel(QStringLiteral("-〉"), copyBox));
    cl->addWidget(new QLabel(QStringLiteral("当前年度账套"), copyBox));
    cl->addWidget(Command4);
    top->addWidget(copyBox);

    auto* buttons = new QHBoxLayout;
    Command3 = new QPushButton(QStringLiteral("帮助"), this);
    Command3->setObjectName(QStringLiteral("Command3"));
    cmdExit = new QPushButton(QStringLiteral("退出"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    buttons->addStretch();
    buttons->addWidget(Command3);
    buttons->addWidget(cmdExit);
    top->addLayout(buttons);
    resize(760, 720);
    // Return presses the button that has the focus and no other: in a box or the grid it
    // saves nothing.
    auto* returnPresses = new ui::ReturnPressesButton(this);
    // Finds the buttons made so far. A button created after this loop would keep the auto-default
    // that QDialog gives it and answer Return from any box.
    for (QPushButton* b : findChildren<QPushButton*>()) {
        b->setAutoDefault(false);
        b->installEventFilter(returnPresses);
    }

    // Makes a slot from a member function and turns its exceptions into messages, since none may
    // leave a Qt event handler. DbError is caught first for its number and description; what is
    // left of std::exception shows only its text.
    auto guarded = [this](void (frmZwTdTool::*fn)()) {
        return [this, fn] {
            try {
                (this->*fn)();
            } catch (const DbError& e) {
                // Does nothing when no override cursor is set, so it can follow a WaitCursor that
                // has already restored its own.
                QApplication::restoreOverrideCursor();
                ui::MsgBox(QString::number(e.number()) + e.description(), ui::vbCritical, kTdTitle, this);
            } catch (const std::exception& e) {
                QApplication::restoreOverrideCursor();
                ui::MsgBox(QString::fromUtf8(e.what()), ui::vbCritical, kTdTitle, this);
            }
        };
    };
    connect(cmdOk, &QPushButton::clicked, this, guarded(&frmZwTdTool::save));
    connect(Command1, &QPushButton::clicked, this, guarded(&frmZwTdTool::unify));
    connect(Command2, &QPushButton::clicked, this, guarded(&frmZwTdTool::readBack));
    connect(Command4, &QPushButton::clicked, this, guarded(&frmZwTdTool::copyFromSet));
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
    // 帮助 and F1 open the help at the tool's caption.
    ui::bindHelpKey(this);
    connect(Command3, &QPushButton::clicked, this, [this] { ui::showWindowHelp(this); });
    // A line that fails its check keeps the cursor in the cell it was left from: the next keys
    // mend what was refused.
    connect(SupGrid, &QTableWidget::currentCellChanged, this, [this](int cur, int, int prev, int prevCol) {
        // Moving within a line checks nothing, so a name and its width can be mended in turn. prev
        // is -1 when there was no line before, and may lie past the end once lines are gone.
        // Pressing 保存 changes no cell, which is why save checks all lines itself.
        if (prev >= 0 && prev != cur && prev < SupGrid->rowCount() && !gridLineOk(prev)) {
            // Going back is a cell change too; unblocked it would run this handler again for the
            // line just entered.
            QSignalBlocker b(SupGrid);
            SupGrid->setCurrentCell(prev, prevCol);
        }
    });

    // Load.
    try {
        Label30->setText(QDir::toNativeSeparators(store_->templatePath()));
        // Opened at once, so that a file that cannot be opened or completed is reported before any
        // list is filled.
        store_->templateDb();
        const bool onClient = sys_->GetOption(QStringLiteral("GL"), QStringLiteral("bPrnSaveInClient")).toUpper() == QLatin1String("TRUE");
        // The box starts from the option, but save, unify, readBack and copyFromSet look at the
        // box when they run.
        chkPrnSaveInClient->setChecked(onClient);
        const QString fit = onClient ? sys_->GetClientOption(QStringLiteral("GL"), QStringLiteral("bProofFitPrt"))
                                     : sys_->GetOption(QStringLiteral("GL"), QStringLiteral("bProofFitPrt"));
        Check2->setChecked(fit == QLatin1String("True"));
        Option1->setVisible(Check2->isChecked());
        const int kind = TdPaperKindOf(sys_->GetOption(QStringLiteral("GL"), QStringLiteral("sTDBM")));
        // TdPaperKindOf gives 7 for a text it does not know, which has no row in TdPaperKinds; the
        // mark then keeps the caption it was made with.
        if (kind <= 6) Option1->setText(TdPaperKinds()[kind].mark);
        for (const TdPaperKind& k : TdPaperKinds()) cboPaperStyle->addItem(k.listName);
        // Gives -1 when the set has no paper kind or one that is not listed; the first kind is
        // chosen then.
        const int at = cboPaperStyle->findText(store_->GetPaperType());
        // Connected only after the items are in: the first addItem on an empty combo box makes it
        // current and would load the types too early.
        connect(cboPaperStyle, &QComboBox::currentIndexChanged, this, guarded(&frmZwTdTool::paperKindChanged));
        connect(cboPzLx, &QComboBox::currentIndexChanged, this, guarded(&frmZwTdTool::voucherTypeChanged));
        connect(cboZbLx, &QComboBox::currentIndexChanged, this, guarded(&frmZwTdTool::bookTypeChanged));
        connect(CboZt, &QComboBox::currentIndexChanged, this, guarded(&frmZwTdTool::accountChanged));
        {
            // Index 0 is already current after filling, so choosing kind 0 would send no signal,
            // while another kind would send one. Blocking it and calling paperKindChanged by hand
            // loads exactly once in both cases.
            QSignalBlocker b(cboPaperStyle);
            cboPaperStyle->setCurrentIndex(at < 0 ? 0 : at);
        }
        paperKindChanged();
        DbRecordset rs = sys_->SysConn()->OpenRecordset(QStringLiteral("SELECT cAcc_Id FROM UA_Account ORDER BY cAcc_Id"));
        // The first item becomes current by itself and runs accountChanged, which fills the years.
        for (; !rs.Eof(); rs.MoveNext()) CboZt->addItem(rs.str(QStringLiteral("cAcc_Id")));
    } catch (const std::exception& e) {
        // The window still opens, with what was filled up to the failure. If that came before the
        // kinds were listed, the fields are empty and save stops at the first of them.
        const auto* db = dynamic_cast<const DbError*>(&e);
        ui::MsgBox(db ? QString::number(db->number()) + db->description() : QString::fromUtf8(e.what()), ui::vbCritical, kTdTitle, this);
    }
}

frmZwTdTool::~frmZwTdTool() = default;

// The items were added in the order of TdPaperKinds, so the index is the kind; -1 when the list is
// empty.
int frmZwTdTool::currentKind() const { return cboPaperStyle->currentIndex(); }

// The name comes back quoted and ready for SQL; empty means that no kind is chosen, and
// reloadTypes stops on that.
QString frmZwTdTool::currentTable() const
{
    const int k = currentKind();
    return k >= 0 && k < TdPaperKinds().size() ? PrintLocalDb::quoted(TdPaperKinds()[k].table) : QString();
}

// Another kind has its own types, so the choice starts at the first of each list.
void frmZwTdTool::paperKindChanged()
{
    reloadTypes(false);
}

// Fills both type lists from the chosen kind's table and shows the chosen types. With keep, the
// types chosen before are looked for again by their number, because a read back may have changed
// their names.
void frmZwTdTool::reloadTypes(bool keep)
{
    // Items read "16 name"; the part before the first space is the type number. It has to be taken
    // before the lists are cleared.
    const QString pzWas = cboPzLx->currentText().section(QLatin1Char(' '), 0, 0);
    const QString zbWas = cboZbLx->currentText().section(QLatin1Char(' '), 0, 0);
    // Falls back to the first item when keep is off or the former type is no longer there.
    auto chooseIn = [keep](QComboBox* c, const QString& was) {
        int at = 0;
        for (int i = 0; keep && i < c->count(); ++i)
            if (c->itemText(i).section(QLatin1Char(' '), 0, 0) == was) at = i;
        c->setCurrentIndex(at);
    };
    const bool dunskel = currentKind() == kTdFineKind || currentKind() == kTdBoundFineKind;
    // Unifying positions is offered for kinds 5 and 6 alone; for the others its boxes and button
    // are greyed.
    for (QWidget* w : {static_cast<QWidget*>(Edit1), static_cast<QWidget*>(Edit2), static_cast<QWidget*>(Edit3),
                       static_cast<QWidget*>(Edit4), static_cast<QWidget*>(Command1)})
        w->setEnabled(dunskel);
    // The custom voucher size takes thousandths of a millimetre under the fine kind.
    for (QLineEdit* e : {txtPzHeight, txtPzWidth})
        if (auto* v = dynamic_cast<TdLengthValidator*>(const_cast<QValidator*>(e->validator())))
            v->setDecimals(currentKind() == kTdFineKind ? 3 : 2);
    if (currentTable().isEmpty()) return;
    PrintLocalDb& db = store_->templateDb();
    // Types 16 and 17 are vouchers and all others are books. The row with ifield_id 0 is the head
    // of a type and carries its name.
    const auto pz = db.rows(QStringLiteral("SELECT itable_id, ctable_name FROM %1 WHERE (itable_id = 16 OR itable_id = 17) AND ifield_id = 0 "
                                           "ORDER BY itable_id")
                                .arg(currentTable()));
    {
        // Clearing and the first addItem both change the current index; unblocked,
        // voucherTypeChanged would run against a list that is not complete.
        QSignalBlocker b(cboPzLx);
        cboPzLx->clear();
        for (const QVariantMap& r : pz)
            cboPzLx->addItem(r.value(QStringLiteral("itable_id")).toString() + QLatin1Char(' ') + r.value(QStringLiteral("ctable_name")).toString());
    }
    if (cboPzLx->count() > 0) {
        QSignalBlocker b(cboPzLx);
        chooseIn(cboPzLx, pzWas);
    }
    // Called by hand because the signals above were blocked, and also for an empty list, where it
    // drops the rows remembered from the former kind.
    voucherTypeChanged();
    const auto zb = db.rows(QStringLiteral("SELECT itable_id, ctable_name FROM %1 WHERE ifield_id = 0 AND itable_id <> 16 AND itable_id <> 17 "
                                           "ORDER BY itable_id")
                                .arg(currentTable()));
    {
        QSignalBlocker b(cboZbLx);
        cboZbLx->clear();
        for (const QVariantMap& r : zb)
            cboZbLx->addItem(r.value(QStringLiteral("itable_id")).toString() + QLatin1Char(' ') + r.value(QStringLiteral("ctable_name")).toString());
        if (cboZbLx->count() > 0) chooseIn(cboZbLx, zbWas);
    }
    bookTypeChanged();
}

namespace {
// "16 name" gives 16; a box without a choice gives 0.
int tdTypeId(const QComboBox* c)
{
    return c->currentText().section(QLatin1Char(' '), 0, 0).toInt();
}
} // namespace

// Shows the head row of the chosen voucher type and keeps all its rows for the comparison in save.
// They are cleared first, so a read that fails leaves no rows of another type behind.
void frmZwTdTool::voucherTypeChanged()
{
    shownPz_.clear();
    if (cboPzLx->count() == 0) return;
    // save reads with the same columns and order; if one of the two queries changed alone, the
    // comparison would always find a difference.
    const auto rows = store_->templateDb().rows(
        QStringLiteral("SELECT * FROM %1 WHERE itable_id = ? ORDER BY ifield_id").arg(currentTable()), {tdTypeId(cboPzLx)});
    shownPz_ = rows;
    if (rows.isEmpty()) return;
    const QVariantMap& r = rows.first();
    // For a voucher, cfield_name holds paper code and direction: "9,-1" is shown as A4 and 纵向.
    const QVector<long> pf = SplitNumberList(2, r.value(QStringLiteral("cfield_name")).toString());
    txtPzZx->setText(PaperCodeText(int(pf[0])));
    cboPzFx->setCurrentText(VoucherOrientText(pf[1]));
    // For a voucher, ctable_down holds the margins left, top, right and bottom in tenths:
    // "100,50,0,0" is shown as 10.0, 5.0, 0.0 and 0.0. save joins them in the same order.
    const QVector<long> m = SplitNumberList(4, r.value(QStringLiteral("ctable_down")).toString());
    txtPzLeft->setText(cvDwl(qint32(m[0])));
    txtPzTop->setText(cvDwl(qint32(m[1])));
    txtPzRight->setText(cvDwl(qint32(m[2])));
    txtPzBottom->setText(cvDwl(qint32(m[3])));
    txtPzName->setText(r.value(QStringLiteral("ctable_name")).toString());
    txtPzModName->setText(r.value(QStringLiteral("ctable_up")).toString());
    // The voucher spacing is stored in hundredths, unlike the margins: 250 is shown as 2.50.
    txtPzInveral->setText(cvDwBl(r.value(QStringLiteral("ifieldwidth")).toInt()));
    // For a voucher, itable_top holds the paper's height and itable_left its width. Kind 5 keeps
    // them in thousandths, the others in tenths, so 210 mm is 210000 or 2100.
    const bool fine = currentKind() == kTdFineKind;
    const QString h = QString::number(r.value(QStringLiteral("itable_top")).toLongLong());
    const QString w = QString::number(r.value(QStringLiteral("itable_left")).toLongLong());
    txtPzHeight->setText(fine ? cvDw3(h) : cvDw(h));
    txtPzWidth->setText(fine ? cvDw3(w) : cvDw(w));
}

// Splits the rows of the chosen book type: the one with ifield_id 0 fills the fields, the others
// become grid lines. All are kept in shownZb_ for the comparison in save.
void frmZwTdTool::bookTypeChanged()
{
    // The lines shown go with their unsaved edits: the cursor leaving them checks nothing.
    QSignalBlocker b(SupGrid);
    SupGrid->setRowCount(0);
    shownZb_.clear();
    if (cboZbLx->count() == 0) return;
    const auto rows = store_->templateDb().rows(
        QStringLiteral("SELECT * FROM %1 WHERE itable_id = ? ORDER BY ifield_id").arg(currentTable()), {tdTypeId(cboZbLx)});
    shownZb_ = rows;
    for (const QVariantMap& r : rows) {
        if (r.value(QStringLiteral("ifield_id")).toInt() == 0) {
            const QVector<long> pf = SplitNumberList(2, r.value(QStringLiteral("cfield_name")).toString());
            txtZbZx->setText(PaperCodeText(int(pf[0])));
            cboZbFx->setCurrentText(BookOrientText(pf[1]));
            txtZbName->setText(r.value(QStringLiteral("ctable_name")).toString());
            // In the head row ifieldwidth is the height of a line; in the column rows below it is
            // the width of the column.
            txtZbHeight->setText(cvDw(QString::number(r.value(QStringLiteral("ifieldwidth")).toLongLong())));
            txtZbLeft->setText(cvDw(QString::number(r.value(QStringLiteral("itable_left")).toLongLong())));
            txtZbTop->setText(cvDw(QString::number(r.value(QStringLiteral("itable_top")).toLongLong())));
            txtZbUpModName->setText(r.value(QStringLiteral("ctable_up")).toString());
            txtZbDownModName->setText(r.value(QStringLiteral("ctable_down")).toString());
            continue;
        }
        const int at = SupGrid->rowCount();
        SupGrid->insertRow(at);
        // The number shown is ifield_id in tenths: 10 appears as 1.0 and 15 as 1.5. save turns it
        // back with reDw to find the row.
        auto* no = new QTableWidgetItem(cvDw(r.value(QStringLiteral("ifield_id")).toString()));
        auto* name = new QTableWidgetItem(r.value(QStringLiteral("cfield_name")).toString());
        auto* width = new QTableWidgetItem(cvDw(QString::number(r.value(QStringLiteral("ifieldwidth")).toLongLong())));
        width->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The number is the key of the row in the table, so it must not be edited.
        no->setFlags(no->flags() & ~Qt::ItemIsEditable);
        for (QTableWidgetItem* i : {no, name}) i->setBackground(QColor(224, 224, 224));
        SupGrid->setItem(at, 0, no);
        SupGrid->setItem(at, 1, name);
        SupGrid->setItem(at, 2, width);
    }
}

// Shows the first fault of the line itself, so its callers only have to stop. A cell without an
// item counts as empty. The width must lie between 0 and 3276.7.
bool frmZwTdTool::gridLineOk(int row)
{
    auto text = [&](int col) { return SupGrid->item(row, col) ? SupGrid->item(row, col)->text().trimmed() : QString(); };
    QString msg;
    if (text(1).isEmpty()) msg = QStringLiteral("账簿列名不能为空！");
    else if (text(2).isEmpty()) msg = QStringLiteral("账簿列间宽度不能为空！");
    else msg = TdLengthRefusal(text(2), QStringLiteral("账簿列间宽度"), 1);
    if (msg.isEmpty()) return true;
    ui::MsgBox(msg, ui::vbCritical, kTdTitle, this);
    return false;
}

// Stops at the first fault, shows it and puts the cursor there. The order is emptiness, template
// names, text lengths, number ranges; the later checks may count on filled fields. save calls this
// before it converts anything.
bool frmZwTdTool::checkTemplateFields()
{
    const struct { QWidget* w; const char* msg; } checks[] = {
        {txtPzName, "凭证类型名称不能为空！"}, {txtPzHeight, "凭证自定义纸型长不能为空！"}, {txtPzWidth, "凭证自定义纸型宽不能为空！"},
        {txtPzLeft, "凭证纸张位置左不能为空！"}, {txtPzRight, "凭证纸张位置右不能为空！"}, {txtPzTop, "凭证纸张位置上不能为空！"},
        {txtPzBottom, "凭证纸张位置下不能为空！"}, {txtPzModName, "凭证对应模板名称不能为空！"}, {txtPzZx, "凭证纸型不能为空！"},
        {cboPzFx, "凭证方向不能为空！"}, {txtZbName, "账簿类型名称不能为空！"}, {txtZbHeight, "账簿行高不能为空！"},
        {txtZbLeft, "账簿纸张位置左不能为空！"}, {txtZbTop, "账簿纸张位置上不能为空！"}, {txtZbUpModName, "账簿表头模板名称不能为空！"},
        {txtZbDownModName, "账簿表尾模板名称不能为空！"}, {txtZbZx, "账簿纸型不能为空！"}, {cboZbFx, "账簿方向不能为空！"}};
    for (const auto& c : checks) {
        // The list may hold line edits and combo boxes only; for another kind of widget the second
        // cast would give null.
        const auto* e = qobject_cast<QLineEdit*>(c.w);
        const QString t = e ? e->text() : qobject_cast<QComboBox*>(c.w)->currentText();
        if (t.trimmed().isEmpty()) {
            ui::MsgBox(QString::fromUtf8(c.msg), ui::vbCritical, kTdTitle, this);
            c.w->setFocus();
            return false;
        }
    }
    // Template names stay plain file names of the template folder.
    for (QLineEdit* e : {txtPzModName, txtZbUpModName, txtZbDownModName}) {
        if (!IsTemplateName(e->text())) {
            ui::MsgBox(QStringLiteral("模板名称只能是模板目录中的文件名！"), ui::vbCritical, kTdTitle, this);
            e->setFocus();
            return false;
        }
    }
    // Texts within their columns, as both stores keep them.
    auto refuse = [this](QWidget* w, const QString& msg) {
        ui::MsgBox(msg, ui::vbCritical, kTdTitle, this);
        if (w) w->setFocus();
        return false;
    };
    const struct { QLineEdit* e; const char* what; const char* column; } texts[] = {
        {txtPzName, "凭证类型名称", "ctable_name"}, {txtPzModName, "凭证对应模板名称", "ctable_up"},
        {txtZbName, "账簿类型名称", "ctable_name"}, {txtZbUpModName, "账簿表头模板名称", "ctable_up"},
        {txtZbDownModName, "账簿表尾模板名称", "ctable_down"}};
    for (const auto& t : texts) {
        // The limit is that of the company column, applied to the template too, so that a text
        // saved in the template also fits the set. A result of 0 or less means no limit here.
        const int len = schema::companyTextLength(QStringLiteral("GL_mybooktype"), QLatin1String(t.column));
        if (len > 0 && textBytes(t.e->text().trimmed()) > len)
            return refuse(t.e, QStringLiteral("%1不能超过%2个字节！").arg(QString::fromUtf8(t.what)).arg(len));
    }
    const int nameLen = schema::companyTextLength(QStringLiteral("GL_mybooktype"), QStringLiteral("cfield_name"));
    for (int r = 0; r < SupGrid->rowCount(); ++r)
        if (nameLen > 0 && SupGrid->item(r, 1) && textBytes(SupGrid->item(r, 1)->text().trimmed()) > nameLen) {
            // Puts the grid on the name in question; the message alone does not say which line it
            // is in.
            SupGrid->setCurrentCell(r, 1);
            return refuse(SupGrid, QStringLiteral("账簿列名不能超过%1个字节！").arg(nameLen));
        }
    // Sizes, positions and spacings are lengths on the paper, numbers from 0 up to what their
    // column keeps (the decimals each is stored with).
    const int sizeDecimals = currentKind() == kTdFineKind ? 3 : 1;
    // The decimals are those the column stores, not those the box lets type: outside kind 5, a
    // size of 210.25 becomes 2102 and reads back as 210.2. 凭证间距 has no test for emptiness above;
    // an empty box is refused here as no number.
    const struct { QLineEdit* e; const char* what; int decimals; } lengths[] = {
        {txtPzHeight, "凭证自定义纸型长", sizeDecimals}, {txtPzWidth, "凭证自定义纸型宽", sizeDecimals},
        {txtPzLeft, "凭证纸张位置左", 1}, {txtPzRight, "凭证纸张位置右", 1}, {txtPzTop, "凭证纸张位置上", 1},
        {txtPzBottom, "凭证纸张位置下", 1}, {txtPzInveral, "凭证间距", 2}, {txtZbHeight, "账簿行高", 1},
        {txtZbLeft, "账簿纸张位置左", 1}, {txtZbTop, "账簿纸张位置上", 1}};
    for (const auto& l : lengths) {
        const QString msg = TdLengthRefusal(l.e->text(), QString::fromUtf8(l.what), l.decimals);
        if (!msg.isEmpty()) return refuse(l.e, msg);
    }
    return true;
}

// Works in steps: check the fields, build all statements, find out where the set keeps its
// layouts, then write template and set and read the stored rows back. Each step that fails returns
// before the next.
void frmZwTdTool::save()
{
    // The grid checks a line only when the cursor leaves it for another, so the line being edited
    // has not been checked yet.
    for (int r = 0; r < SupGrid->rowCount(); ++r)
        if (!gridLineOk(r)) return;
    if (!checkTemplateFields()) return;
    // Without a type there is no row to update, whatever the fields hold.
    if (cboPzLx->count() == 0 || cboZbLx->count() == 0) return;

    // Every value first: a bad length writes nothing.
    QVector<TdStatement> st;
    try {
        const bool fine = currentKind() == kTdFineKind;
        // The reverse of VoucherOrientText and BookOrientText: 纵向 is -1 for a voucher and 1 for a
        // book, 横向 is 0 for both.
        const QString pzFx = cboPzFx->currentText() == QStringLiteral("纵向") ? QStringLiteral("-1") : QStringLiteral("0");
        const QString zbFx = cboZbFx->currentText() == QStringLiteral("纵向") ? QStringLiteral("1") : QStringLiteral("0");
        const QString margins = reDw(txtPzLeft->text()) + QLatin1Char(',') + reDw(txtPzTop->text()) + QLatin1Char(',')
            + reDw(txtPzRight->text()) + QLatin1Char(',') + reDw(txtPzBottom->text());
        const QString w = fine ? reDw3(txtPzWidth->text()) : reDw(txtPzWidth->text());
        const QString h = fine ? reDw3(txtPzHeight->text()) : reDw(txtPzHeight->text());
        // Only updates, no inserts: a type that the set's table lacks is not added there. With A4
        // and 纵向 the voucher's cfield_name becomes "9,-1".
        st << TdStatement{QStringLiteral("UPDATE %1 SET ctable_name = ?, itable_left = ?, itable_top = ?, ifieldwidth = ?, cfield_name = ?, "
                                         "ctable_up = ?, ctable_down = ? WHERE itable_id = ? AND ifield_id = 0"),
                          {txtPzName->text().trimmed(), w.toLongLong(), h.toLongLong(), reDwB(txtPzInveral->text()).toLongLong(),
                           tdCodeText(tdPaperCode(txtPzZx->text())) + QLatin1Char(',') + pzFx, txtPzModName->text().trimmed(), margins,
                           tdTypeId(cboPzLx)}};
        const int bookId = tdTypeId(cboZbLx);
        st << TdStatement{QStringLiteral("UPDATE %1 SET ctable_name = ?, itable_left = ?, itable_top = ?, cfield_name = ?, ifieldwidth = ?, "
                                         "ctable_up = ?, ctable_down = ? WHERE itable_id = ? AND ifield_id = 0"),
                          {txtZbName->text().trimmed(), reDw(txtZbLeft->text()).toLongLong(), reDw(txtZbTop->text()).toLongLong(),
                           tdCodeText(tdPaperCode(txtZbZx->text())) + QLatin1Char(',') + zbFx, reDw(txtZbHeight->text()).toLongLong(),
                           txtZbUpModName->text().trimmed(), txtZbDownModName->text().trimmed(), bookId}};
        // Each column row repeats the name of its book type, so a new name goes into all of them.
        // The line is found by its number: "1.5" gives ifield_id 15 again.
        for (int r = 0; r < SupGrid->rowCount(); ++r)
            st << TdStatement{QStringLiteral("UPDATE %1 SET ctable_name = ?, cfield_name = ?, ifieldwidth = ? WHERE itable_id = ? AND ifield_id = ?"),
                              {txtZbName->text().trimmed(), SupGrid->item(r, 1)->text().trimmed(),
                               reDw(SupGrid->item(r, 2)->text()).toLongLong(), bookId, reDw(SupGrid->item(r, 0)->text()).toLongLong()}};
    } catch (const TdValueError&) {
        ui::MsgBox(QStringLiteral("有错误！保存失败"), ui::vbCritical, kTdTitle, this);
        return;
    }

    // Where the account set keeps its layouts, read before anything is written: the template
    // and the set's rows are written together or not at all.
    enum { toNone, toClient, toCompany } target = toNone;
    // The second message of a successful save. When the paper kinds differ, target stays toNone:
    // the template alone is written, and this text says why the set was not.
    QString after;
    try {
        if (chkPrnSaveInClient->isChecked()) {
            // Opens the client file anew, so the pointer to it is taken further down, after this
            // call.
            if (!store_->CurPrintZt()) throw DbError(3, QStringLiteral("本地打印设置文件未打开"));
            if (cboPaperStyle->currentText() != store_->GetCurPaperType())
                after = QStringLiteral("与客户端账套所选纸型不一致不能保存到客户端！");
            else
                target = toClient, after = QStringLiteral("保存到客户端成功！");
        } else if (cboPaperStyle->currentText() != store_->GetPaperType()) {
            after = QStringLiteral("与账套所选纸型不一致不能保存到账套！");
        } else {
            target = toCompany, after = QStringLiteral("保存到账套成功！");
        }
    } catch (const DbError&) {
        ui::MsgBox(QStringLiteral("有错误！保存失败"), ui::vbCritical, kTdTitle, this);
        return;
    }

    PrintLocalDb& tpl = store_->templateDb();
    // A change made elsewhere leaves through the same catch and sets both flags, so
    // changedElsewhere is asked first below.
    bool failed = false, changedElsewhere = false;
    {
        WaitCursor wait;
        // These tell the catch which transactions are still open, so that it rolls back those and
        // no others.
        bool tplOpen = false, setOpen = false;
        PrintLocalDb* client = target == toClient ? store_->CurDbzt() : nullptr;
        try {
            tpl.begin();
            tplOpen = true;
            // Another tool on the same template may have saved these types since they were
            // shown: the rows are compared where they are written.
            const QString sel = QStringLiteral("SELECT * FROM %1 WHERE itable_id = ? ORDER BY ifield_id").arg(currentTable());
            // Compares all columns of all rows of both types. A row added, removed or changed
            // since it was shown stops the save.
            if (tpl.rows(sel, {tdTypeId(cboPzLx)}) != shownPz_ || tpl.rows(sel, {tdTypeId(cboZbLx)}) != shownZb_) {
                tpl.rollback();
                tplOpen = false;
                changedElsewhere = true;
                // Carries no message; it only jumps to the catch. The template is already rolled
                // back and its flag cleared, so this does not happen twice.
                throw DbError(0, QString());
            }
            for (const TdStatement& s : st) tpl.exec(s.sql.arg(currentTable()), s.params);
            if (target == toClient) {
                const QString t = DbConnection::checkedIdentifier(store_->sGL_mybooktypeZt);
                client->begin();
                setOpen = true;
                // The same statements as for the template, in a transaction of the client file
                // that stays open until all have run.
                for (const TdStatement& s : st) client->exec(s.sql.arg(t), s.params);
            } else if (target == toCompany) {
                // The set's kind is compared again where it is written: another station may
                // have changed it since.
                const bool written = store_->writeActiveOfKind(cboPaperStyle->currentText(), [&st](DbConnection& acc) {
                    for (const TdStatement& s : st) acc.Execute(s.sql.arg(QStringLiteral("GL_mybooktype")), s.params);
                });
                // Not a failure: the template is still committed below, and only the second
                // message changes. By this point writeActiveOfKind has ended its own transaction,
                // so the company table too is settled before the template.
                if (!written) after = QStringLiteral("与账套所选纸型不一致不能保存到账套！");
            }
            // The set first: a template that fails to commit then is the only loss, and it
            // reads back from the set.
            if (setOpen) client->commit();
            // Cleared only after the commit: if that throws, the catch still rolls the client file
            // back. If the template's commit throws later, the client file keeps its new rows.
            setOpen = false;
            tpl.commit();
            tplOpen = false;
        } catch (const DbError&) {
            failed = true;
            if (setOpen) client->rollback();
            if (tplOpen) tpl.rollback();
        }
    }
    if (changedElsewhere) {
        ui::MsgBox(QStringLiteral("该套打模版已被其他用户修改，请重新选择类型后再保存！"), ui::vbExclamation, kTdTitle, this);
        return;
    }
    if (failed) {
        ui::MsgBox(QStringLiteral("有错误！保存失败"), ui::vbCritical, kTdTitle, this);
        return;
    }
    // What is stored now is what this window shows.
    const QString sel = QStringLiteral("SELECT * FROM %1 WHERE itable_id = ? ORDER BY ifield_id").arg(currentTable());
    // Without this, the next save from the same window would take its own changes for those of
    // another user.
    shownPz_ = tpl.rows(sel, {tdTypeId(cboPzLx)});
    shownZb_ = tpl.rows(sel, {tdTypeId(cboZbLx)});
    ui::MsgBox(QStringLiteral("模板保存成功！"), ui::vbOKOnly, kTdTitle, this);
    ui::MsgBox(after, ui::vbOKOnly, kTdTitle, this);
}

// Tells whether the set's paper kind is the chosen one. False as the result means that the client
// file did not open, which CurPrintZt has already shown; agree counts only when the result is
// true.
bool frmZwTdTool::agreement(bool& agree)
{
    if (chkPrnSaveInClient->isChecked()) {
        if (!store_->CurPrintZt()) return false;
        agree = cboPaperStyle->currentText() == store_->GetCurPaperType();
    } else {
        agree = cboPaperStyle->currentText() == store_->GetPaperType();
    }
    return true;
}

// Gives all voucher types and all book types of the chosen kind the positions typed here. The
// template is written in any case, the set only when its paper kind agrees.
void frmZwTdTool::unify()
{
    const QLineEdit* e[] = {Edit1, Edit2, Edit3, Edit4};
    int filled = 0;
    for (const QLineEdit* x : e) filled += x->text().trimmed().isEmpty() ? 0 : 1;
    if (filled == 0) {
        ui::MsgBox(QStringLiteral("纸张位置不能全为空！"), ui::vbOKOnly, kTdTitle, this);
        return;
    }
    // Tells and goes on; the operator is not asked.
    if (filled < 4) ui::MsgBox(QStringLiteral("程序对于纸张位置为空的将不改变原值！"), ui::vbOKOnly, kTdTitle, this);
    bool agree = false;
    if (!agreement(agree)) return;

    // Both lists get the same statements; they differ only in the table they run on. All are built
    // before the first is run, so a bad number writes nothing.
    QVector<TdStatement> tplSt, accSt;
    try {
        QVariantList bookIds;
        for (int i = 0; i < cboZbLx->count(); ++i) bookIds << cboZbLx->itemText(i).section(QLatin1Char(' '), 0, 0).toInt();
        if (!Edit3->text().trimmed().isEmpty() || !Edit4->text().trimmed().isEmpty()) {
            QStringList set;
            QVariantList p;
            // Each filled box adds a column and its value together, which keeps the question marks
            // and values in step. With 12.5 in Edit3, Edit4 blank and books 1 and 2, the statement
            // sets itable_left and takes the values 125, 1, 2.
            if (!Edit3->text().trimmed().isEmpty()) set << QStringLiteral("itable_left = ?"), p << reDw(Edit3->text()).toLongLong();
            if (!Edit4->text().trimmed().isEmpty()) set << QStringLiteral("itable_top = ?"), p << reDw(Edit4->text()).toLongLong();
            QStringList marks;
            for (int i = 0; i < bookIds.size(); ++i) marks << QStringLiteral("?");
            // Without books the IN list would be empty, so no statement is made.
            if (!bookIds.isEmpty()) {
                const TdStatement s{QStringLiteral("UPDATE %1 SET ") + set.join(QStringLiteral(", "))
                                        + QStringLiteral(" WHERE itable_id IN (") + marks.join(QLatin1Char(',')) + QStringLiteral(") AND ifield_id = 0"),
                                    p + bookIds};
                tplSt << s;
                accSt << s;
            }
        }
        if (!Edit1->text().trimmed().isEmpty() || !Edit2->text().trimmed().isEmpty()) {
            // A voucher's four margins share one text, so each type is read and its text rebuilt,
            // where the books above need one statement for all.
            for (int i = 0; i < cboPzLx->count(); ++i) {
                const int id = cboPzLx->itemText(i).section(QLatin1Char(' '), 0, 0).toInt();
                const auto rows = store_->templateDb().rows(
                    QStringLiteral("SELECT ctable_down FROM %1 WHERE itable_id = ? ORDER BY ifield_id").arg(currentTable()), {id});
                if (rows.isEmpty()) continue;
                const QVector<long> m = SplitNumberList(4, rows.first().value(QStringLiteral("ctable_down")).toString());
                // A blank box keeps the stored tenths as they are. From "100,50,0,0", with 12.5 on
                // the left and the top blank, comes "125,50,0,0". What is kept is read from the
                // template, and the set receives that same text.
                const QString left = Edit1->text().trimmed().isEmpty() ? QString::number(m[0]) : reDw(Edit1->text());
                const QString top = Edit2->text().trimmed().isEmpty() ? QString::number(m[1]) : reDw(Edit2->text());
                const QString margins = left + QLatin1Char(',') + top + QLatin1Char(',') + QString::number(m[2]) + QLatin1Char(',') + QString::number(m[3]);
                const TdStatement s{QStringLiteral("UPDATE %1 SET ctable_down = ? WHERE itable_id = ? AND ifield_id = 0"), {margins, id}};
                tplSt << s;
                accSt << s;
            }
        }
    } catch (const TdValueError& x) {
        ui::MsgBox(x.text(), ui::vbOKOnly, kTdTitle, this);
        return;
    }

    PrintLocalDb& tpl = store_->templateDb();
    // The template is committed on its own before the set is written. If writing the set then
    // fails, the template keeps the new positions and the error is shown by the wrapper.
    tpl.begin();
    try {
        for (const TdStatement& s : tplSt) tpl.exec(s.sql.arg(currentTable()), s.params);
        tpl.commit();
    } catch (...) {
        tpl.rollback();
        throw;
    }
    if (agree) {
        if (chkPrnSaveInClient->isChecked()) {
            if (!store_->CurPrintZt()) return;
            // Taken after CurPrintZt, which has just replaced the connection opened by agreement.
            PrintLocalDb& c = *store_->CurDbzt();
            const QString t = DbConnection::checkedIdentifier(store_->sGL_mybooktypeZt);
            c.begin();
            try {
                for (const TdStatement& s : accSt) c.exec(s.sql.arg(t), s.params);
                c.commit();
            } catch (...) {
                c.rollback();
                throw;
            }
        } else {
            // Compared again where it is written: another station may have changed the kind.
            agree = store_->writeActiveOfKind(cboPaperStyle->currentText(), [&accSt](DbConnection& acc) {
                for (const TdStatement& s : accSt) acc.Execute(s.sql.arg(QStringLiteral("GL_mybooktype")), s.params);
            });
        }
    }
    if (agree) {
        ui::MsgBox(QStringLiteral("更新完毕！"), ui::vbOKOnly, kTdTitle, this);
    } else {
        // Speaks of the set only; the template has its new positions by now.
        ui::MsgBox(QStringLiteral("纸型不一致，不能保存到账套！"), ui::vbOKOnly, kTdTitle, this);
    }
    // Shows the new positions and also renews the rows kept for save, which would otherwise take
    // them for another user's change. Unsaved edits in the fields are replaced.
    voucherTypeChanged();
    bookTypeChanged();
}

// Copies the set's layouts over the template of the chosen kind. All types of that kind are
// replaced, not just the two on show, hence the question first.
void frmZwTdTool::readBack()
{
    const bool onClient = chkPrnSaveInClient->isChecked();
    if (onClient) {
        if (!store_->CurPrintZt()) return;
        // Both sides are in list form: GetCurPaperType translates the stored text to the name the
        // combo box shows.
        if (cboPaperStyle->currentText() != store_->GetCurPaperType()) {
            ui::MsgBox(QStringLiteral("本账套客户端纸型与当前模版纸型不一致不能更新！"), ui::vbOKOnly, kTdTitle, this);
            return;
        }
    } else if (cboPaperStyle->currentText() != store_->GetPaperType()) {
        ui::MsgBox(QStringLiteral("本账套纸型与当前模版纸型不一致不能更新！"), ui::vbOKOnly, kTdTitle, this);
        return;
    }
    if (ui::MsgBox(QStringLiteral("模版中的数据将被本账套套打参数所覆盖，确定吗？"), ui::vbOKCancel | ui::vbQuestion, kTdTitle, this) != ui::vbOK)
        return;
    // One transaction: the template keeps its rows when the copy fails.
    store_->saveTemplateRows(currentKind(), store_->activeRows(onClient));
    // The types shown stay chosen and show what was read back.
    reloadTypes(true);
}

// Lists the years of the chosen set that can be copied from. The old years are cleared first, so
// none of another set remains when this one has no periods.
void frmZwTdTool::accountChanged()
{
    CboYear->clear();
    const QString acc = CboZt->currentText();
    if (acc.isEmpty()) return;
    const QString ownAcc = sys_->AccInfo().AccId;
    const int ownYear = sys_->LoginInfo().Year;
    // The table can hold several periods for one year; DISTINCT lists each year once.
    DbRecordset rs = sys_->SysConn()->OpenRecordset(
        QStringLiteral("SELECT DISTINCT iYear FROM UA_Period WHERE cAcc_Id = ? ORDER BY iYear"), {acc});
    for (; !rs.Eof(); rs.MoveNext()) {
        const int y = rs.integer(QStringLiteral("iYear"));
        // The set and year logged in to are the target of the copy, so they are left out; other
        // years of the same set stay.
        if (acc == ownAcc && y == ownYear) continue;
        CboYear->addItem(QString::number(y));
    }
    if (CboYear->count() > 0) CboYear->setCurrentIndex(0);
}

// Replaces the current set's layouts with those of another set or year. The checks run from the
// choice made, through the right and the source's options, to the equal paper kind, and nothing is
// written before the question is answered.
void frmZwTdTool::copyFromSet()
{
    const QString acc = CboZt->currentText();
    const QString yearText = CboYear->currentText();
    if (acc.isEmpty() || yearText.isEmpty()) {
        ui::MsgBox(QStringLiteral("请选择存在的账套！"), ui::vbOKOnly, kTdTitle, this);
        return;
    }
    // The layouts and options of another set are read only for an operator who holds the
    // tool's right there.
    if (!mayCopyFrom || !mayCopyFrom(acc, yearText.toInt())) {
        // Also reached when mayCopyFrom is not set: without someone to ask, the answer is no.
        ui::MsgBox(QStringLiteral("您没有账套[") + acc + QStringLiteral("]") + yearText + QStringLiteral("年度的套打模板工具权限，不能复制！"),
                   ui::vbOKOnly, kTdTitle, this);
        return;
    }
    DbConnectionPtr src;
    try {
        // Uses the settings of the current company connection, so the source is looked for where
        // the current set is. Any DbError on opening is reported as a set that does not exist.
        src = DbConnection::openCompany(sys_->AccConn()->settings(), acc, yearText.toInt());
    } catch (const DbError&) {
        ui::MsgBox(QStringLiteral("请选择存在的账套！"), ui::vbOKOnly, kTdTitle, this);
        return;
    }
    const QVariant onClientSrc = src->scalar(
        QStringLiteral("SELECT cValue FROM AccInformation WHERE cSysID = 'GL' AND cName = 'bPrnSaveInClient'"));
    // Such a set keeps its layouts in client files, while the copy below reads the company table.
    if (onClientSrc.toString().toUpper() == QLatin1String("TRUE")) {
        ui::MsgBox(QStringLiteral("账套:[") + acc + QStringLiteral("]打印设置为客户端保存不能复制！"), ui::vbOKOnly, kTdTitle, this);
        return;
    }
    DbRecordset kind = src->OpenRecordset(QStringLiteral("SELECT cValue FROM AccInformation WHERE cSysID = 'GL' AND cName = 'sTDBM'"));
    if (kind.Eof()) {
        ui::MsgBox(QStringLiteral("账套:") + acc + QStringLiteral("未设成套打，不能复制！"), ui::vbOKOnly, kTdTitle, this);
        return;
    }
    const bool onClient = chkPrnSaveInClient->isChecked();
    QString cur;
    if (onClient) {
        if (!store_->CurPrintZt()) return;
        cur = store_->GetCurPaperType();
    } else {
        cur = store_->GetPaperType();
    }
    // The list form is kept for saveActiveRowsOfKind, which compares it with GetPaperType; cur is
    // turned into the stored form for the comparison with the source's raw option.
    const QString curListed = cur;
    if (cur == QStringLiteral("Tesmo连续套打")) cur = TdPaperKinds()[0].stored;
    // An equal kind matters because the rows carry positions and sizes in the scale of their kind:
    // a voucher height of 2100 is 210.0 mm in general but 2.100 mm under kind 5.
    if (cur != kind.str(QStringLiteral("cValue"))) {
        ui::MsgBox(QStringLiteral("与当前账套纸型不一致，不能复制！"), ui::vbOKOnly, kTdTitle, this);
        return;
    }
    if (ui::MsgBox(QStringLiteral("是否确认要将") + acc + QStringLiteral("账套") + yearText + QStringLiteral("年度的套打参数复制到当前年度账套？"),
                   ui::vbOKCancel | ui::vbQuestion, kTdTitle, this)
        != ui::vbOK)
        return;
    // Needs no paths: activeRows(false) reads through the connection alone and opens neither the
    // template nor a client file.
    TdTemplateStore from(src, acc, QString(), QString());
    // Read completely before the target is touched, so a source that fails to read leaves the
    // current set as it was.
    const QVector<BookTypeRow> rows = from.activeRows(false);
    if (onClient) {
        // Makes the client table if it is missing. The paper kind is not read again here, as it is
        // for the company table, which other stations share.
        store_->saveActiveRows(true, rows);
    } else if (!store_->saveActiveRowsOfKind(curListed, rows)) {
        // Another station changed the set's kind since it was compared.
        ui::MsgBox(QStringLiteral("与当前账套纸型不一致，不能复制！"), ui::vbOKOnly, kTdTitle, this);
        return;
    }
    ui::MsgBox(QStringLiteral("复制完成！"), ui::vbOKOnly, kTdTitle, this);
}

} // namespace gl

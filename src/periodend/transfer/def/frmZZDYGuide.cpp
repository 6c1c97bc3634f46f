/*
 * Runs a two-page wizard that composes a transfer formula term by term and hands the finished text
 * back to its caller through run(). Page 1 picks a row of the term table; page 2 shows the input
 * rows that row needs, and buildTerm turns them into an argument text. Function names and argument
 * texts grow in two parallel lists, with the chosen table rows in a third, so the user can step
 * back and reopen an earlier term. The row index decides nearly everything: which boxes appear,
 * how they are captioned, and how the term is written. The names list is one longer than the
 * arguments list while page 2 is open, and the two are level again on page 1.
 */
#include "frmZZDYGuide.h"
#include "platform/ui/Captions.h"

#include "TransferServices.h"
#include "ZzdyDialogs.h"
#include "common/Refer.h"
#include "periodend/transfer/formula/TransferSources.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace gl::transfer {

namespace {
// Placeholder at index 0 of both term lists. Real terms start at index 1, so a list size above 1
// means that at least one term exists.
const QString kBof = QStringLiteral("#BOF#");

// One choice of page 1. The function text serves twice: it is shown in the second list, and
// termFunction cuts the name written into the formula out of it.
struct TermRow {
    const char* title;
    const char* func;  // List2 text
    const char* help;  // first part of the help text
};

// The order is part of the logic, because rows are tested by number elsewhere: 0-5 are balances,
// 6-17 debit and credit pairs, 18-20 net amounts, 21 TY, 22 RAVO, 23-25 JG, 26-28 CE and 29 the
// constant. Inserting or moving an entry means adapting groupOf, helpText, activatePage2,
// RestoreTerm, pickFile and buildTerm.
const TermRow kTerms[frmZZDYGuide::TermCount] = {
    {"期初余额", "QC( )", "期初余额[QC()]: 取指定科目和期间的期初余额"},
    {"外币期初余额", "WQC( )", "外币期初余额[WQC()]: 取指定科目和期间的外币期初余额"},
    {"数量期初余额", "SQC( )", "数量期初余额[SQC()]: 取指定科目和期间的数量期初余额"},
    {"期末余额", "QM( )", "期末余额[QM()]: 取指定科目和期间的期末余额"},
    {"外币期末余额", "WQM( )", "外币期末余额[WQM()]: 取指定科目和期间的外币期末余额"},
    {"数量期末余额", "SQM( )", "数量期末余额[SQM()]: 取指定科目和期间的数量期末余额"},
    {"借方发生额", "FS( )", "借方发生额[FS()]: 取指定科目和期间的借方发生额"},
    {"贷方发生额", "FS( )", "贷方发生额[FS()]: 取指定科目和期间的贷方发生额"},
    {"外币借方发生额", "WFS( )", "外币借方发生额[WFS()]:\r           取指定科目和期间的外币借方发生额"},
    {"外币贷方发生额", "WFS( )", "外币贷方发生额[WFS()]:\r           取指定科目和期间的外币贷方发生额"},
    {"数量借方发生额", "SFS( )", "数量借方发生额[SFS()]:\r           取指定科目和期间的数量借方发生额"},
    {"数量贷方发生额", "SFS( )", "数量贷方发生额[SFS()]:\r           取指定科目和期间的数量贷方发生额"},
    {"累计借方发生额", "LFS( )", "累计借方发生额[LFS()]:\r           取指定科目和期间的累计借方发生额"},
    {"累计贷方发生额", "LFS( )", "累计贷方发生额[LFS()]:\r           取指定科目和期间的累计贷方发生额"},
    {"外币累计借方发生额", "WLFS( )", "外币累计借方发生额[WLFS()]:\r           取指定科目和期间的外币累计借方发生额"},
    {"外币累计贷方发生额", "WLFS( )", "外币累计贷方发生额[WLFS()]:\r           取指定科目和期间的外币累计贷方发生额"},
    {"数量累计借方发生额", "SLFS( )", "数量累计借方发生额[SLFS()]:\r           取指定科目和期间的数量累计借方发生额"},
    {"数量累计贷方发生额", "SLFS( )", "数量累计贷方发生额[SLFS()]:\r           取指定科目和期间的数量累计贷方发生额"},
    {"净发生额", "JE( )", "净发生额[JE()]: 取指定科目和期间的净发生额"},
    {"外币净发生额", "WJE( )", "外币净发生额[WJE()]: 取指定科目和期间的外币净发生额"},
    {"数量净发生额", "SJE( )", "数量净发生额[SJE()]: 取指定科目和期间的数量净发生额"},
    {"通用转账函数", "TY( )", "通用转账函数[TY()]:"},
    {"RAVO报表取数函数", "RAVO( )", "RAVO报表取数函数[RAVO()]:"},
    {"取对方科目计算结果", "JG( )", "取对方科目计算结果[JG()]:"},
    {"取对方科目外币计算结果", "WJG( )", "取对方科目外币计算结果[WJG()]:"},
    {"取对方科目数量计算结果", "SJG( )", "取对方科目数量计算结果[SJG()]:"},
    {"借贷平衡差额", "CE( )", "借贷平衡差额公式[CE()]:"},
    {"外币借贷平衡差额", "WCE( )", "外币借贷平衡差额公式[WCE()]:"},
    {"数量借贷平衡差额", "SCE( )", "数量借贷平衡差额公式[SCE()]:"},
    {"常数", " ", "常数："},
};

// Kinds of term that share one page 2 layout and one way of writing the arguments.
enum Group { gBalance, gTy, gRavo, gJg, gCe, gConst };
// Maps a table row to its kind by upper bounds tested in ascending order, so row 24 passes the
// first three tests and lands in gJg. Whatever lies above 28 counts as the constant.
Group groupOf(int row)
{
    if (row <= 20) return gBalance;
    if (row == 21) return gTy;
    if (row == 22) return gRavo;
    if (row <= 25) return gJg;
    if (row <= 28) return gCe;
    return gConst;
}

QPushButton* refButton(QWidget* parent, const char* name)
{
    auto* b = new QPushButton(QStringLiteral("..."), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setFixedWidth(28);
    // Push buttons in a dialog are auto-default unless told otherwise; without this, Enter could
    // open a lookup instead of pressing the page's default button.
    b->setAutoDefault(false);
    return b;
}

QLineEdit* edit(QWidget* parent, const char* name, int maxLen = 0)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    // A limit of 0 means that the box keeps Qt's own default maximum length.
    if (maxLen > 0) e->setMaxLength(maxLen);
    return e;
}

// Returns nothing, so that callers can write "return refuseFrmZZDYGuide(...), false": the comma
// operator shows the message first and then yields false.
void refuseFrmZZDYGuide(const QString& text)
{
    ui::MsgBox(text, ui::vbCritical, kTransferTitle);
}
} // namespace


// Takes the text before the bracket: "QC( )" gives "QC". The constant row has no bracket and gives
// an empty name, so a constant enters the formula without any function around it.
QString frmZZDYGuide::termFunction(int row)
{
    const QString f = QString::fromUtf8(kTerms[row].func);
    const int p = f.indexOf(QLatin1Char('('));
    return p < 0 ? QString() : f.left(p);
}

// Joins the table's help with a parameter note chosen by row range, using CR as the line
// separator; activatePage2 turns the CRs into line feeds for the label.
QString frmZZDYGuide::helpText(int row)
{
    const QChar cr(13);
    QString t = QString::fromUtf8(kTerms[row].help);
    t.replace(QLatin1Char('\r'), cr);
    if (row <= 20)
        return t + cr + QStringLiteral("参数说明：所有参数均可缺省") + cr + QStringLiteral("           科目缺省取当前行科目, 月份缺省取结转月份");
    if (row == 21)
        return t + cr + QStringLiteral("参数说明：") + cr + QStringLiteral("    [数据库文件名]、[表名]、[计算表达式] 不可缺省") + cr
            + QStringLiteral("    [条件] 可缺省");
    if (row == 22)
        return t + cr + QStringLiteral("参数说明：") + cr + QStringLiteral("    [RAVO模板文件名] 不可缺省、[页号] 可缺省、") + cr
            + QStringLiteral("    [行号]、[列号] 不可缺省");
    // Amount, foreign currency and quantity follow the same order in the JG rows (23-25) and the
    // CE rows (26-28), so subtracting the first row of the range gives the index: row 27 - 26 = 1,
    // foreign currency.
    static const char* jg[] = {"金额", "外币", "数量"};
    if (row <= 25)
        return t + cr + QStringLiteral("参数说明：") + cr + QStringLiteral("    [科目编码] 缺省则取对方所有科目的%1之和").arg(QString::fromUtf8(jg[row - 23]));
    if (row <= 28)
        return t + cr + QStringLiteral("说明：") + cr + QStringLiteral("   取当前转账凭证的借贷(贷借)%1之差").arg(QString::fromUtf8(jg[row - 26]));
    return t + cr + QStringLiteral("说明：") + cr + QStringLiteral("   常量或表达式");
}

frmZZDYGuide::frmZZDYGuide(SysObject& sys, const GuideLine& line, QWidget* parent)
    : QDialog(parent), sys_(sys), line_(line)
{
    setObjectName(QStringLiteral("frmZZDYGuide"));
    setWindowTitle(QStringLiteral("公式向导"));
    auto* v = new QVBoxLayout(this);
    pages = new QStackedWidget(this);
    v->addWidget(pages);
    buildPage1();
    buildPage2();
    // Both lists start with the placeholder, which keeps a name and its arguments at the same
    // index.
    gaGsName = {kBof};
    gaGsArg = {kBof};
    showPage1();
}

void frmZZDYGuide::buildPage1()
{
    frmZZDYGuide1 = new QWidget(pages);
    frmZZDYGuide1->setObjectName(QStringLiteral("frmZZDYGuide1"));
    auto* v = new QVBoxLayout(frmZZDYGuide1);
    auto* h = new QHBoxLayout;
    auto* l1 = new QVBoxLayout;
    l1->addWidget(new QLabel(QStringLiteral("公式名称"), frmZZDYGuide1));
    List1 = new QListWidget(frmZZDYGuide1);
    List1->setObjectName(QStringLiteral("List1"));
    l1->addWidget(List1);
    auto* l2 = new QVBoxLayout;
    l2->addWidget(new QLabel(QStringLiteral("函数名"), frmZZDYGuide1));
    List2 = new QListWidget(frmZZDYGuide1);
    List2->setObjectName(QStringLiteral("List2"));
    l2->addWidget(List2);
    h->addLayout(l1, 3);
    h->addLayout(l2, 2);
    v->addLayout(h);
    // Both lists are filled from the same table in one loop, so equal row numbers name the same
    // term. The mirroring below and page1Next depend on that.
    for (const TermRow& t : kTerms) {
        List1->addItem(QString::fromUtf8(t.title));
        List2->addItem(QString::fromUtf8(t.func));
    }
    List1->setCurrentRow(0);
    List2->setCurrentRow(0);
    // The two lists drive each other. This does not loop, because setting a row that is already
    // current emits no further change; the scroll bars below stop in the same way.
    connect(List1, &QListWidget::currentRowChanged, List2, [this](int r) { List2->setCurrentRow(r); });
    connect(List2, &QListWidget::currentRowChanged, List1, [this](int r) { List1->setCurrentRow(r); });
    connect(List1->verticalScrollBar(), &QScrollBar::valueChanged, List2->verticalScrollBar(), &QScrollBar::setValue);
    connect(List2->verticalScrollBar(), &QScrollBar::valueChanged, List1->verticalScrollBar(), &QScrollBar::setValue);
    connect(List1, &QListWidget::itemDoubleClicked, this, &frmZZDYGuide::page1Next);
    connect(List2, &QListWidget::itemDoubleClicked, this, &frmZZDYGuide::page1Next);
    auto* b = new QHBoxLayout;
    b->addStretch();
    cmdPre1 = new QPushButton(QStringLiteral("上一步"), frmZZDYGuide1);
    cmdPre1->setObjectName(QStringLiteral("cmdPre"));
    cmdNext1 = new QPushButton(QStringLiteral("下一步"), frmZZDYGuide1);
    cmdNext1->setObjectName(QStringLiteral("cmdNext"));
    cmdCancel1 = new QPushButton(QStringLiteral("取消"), frmZZDYGuide1);
    cmdCancel1->setObjectName(QStringLiteral("cmdCancel"));
    b->addWidget(cmdPre1);
    b->addWidget(cmdNext1);
    b->addWidget(cmdCancel1);
    v->addLayout(b);
    connect(cmdNext1, &QPushButton::clicked, this, &frmZZDYGuide::page1Next);
    connect(cmdPre1, &QPushButton::clicked, this, &frmZZDYGuide::page1Pre);
    connect(cmdCancel1, &QPushButton::clicked, this, &frmZZDYGuide::cancel);
    pages->addWidget(frmZZDYGuide1);
}

// Builds the input rows for all kinds of term at once and sorts them into overlapping sets.
// Nothing is created later: activatePage2 only shows, hides and relabels these widgets.
void frmZZDYGuide::buildPage2()
{
    frmZZDYGuide2 = new QWidget(pages);
    frmZZDYGuide2->setObjectName(QStringLiteral("frmZZDYGuide2"));
    QWidget* p = frmZZDYGuide2;
    auto* v = new QVBoxLayout(p);
    auto* frame2 = new QGroupBox(QStringLiteral("公式说明"), p);
    frame2->setObjectName(QStringLiteral("Frame2"));
    auto* fv = new QVBoxLayout(frame2);
    lblGsSm = new QLabel(frame2);
    lblGsSm->setObjectName(QStringLiteral("lblGsSm"));
    lblGsSm->setMinimumHeight(70);
    lblGsSm->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    fv->addWidget(lblGsSm);
    v->addWidget(frame2);

    // One line of the page: label, box, optional button.
    auto row = [&](const QString& caption, QWidget* box, QPushButton* btn, QLabel** lbl = nullptr) {
        auto* w = new QWidget(p);
        auto* h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        auto* l = new QLabel(caption, w);
        l->setMinimumWidth(90);
        l->setBuddy(box);
        // Box, label and button get a row widget of their own. Hiding that widget hides the whole
        // line, and setBox finds the label through the box's parent, so two boxes must not share a
        // row.
        box->setParent(w);
        h->addWidget(l);
        h->addWidget(box, 1);
        if (btn) {
            btn->setParent(w);
            h->addWidget(btn);
        }
        v->addWidget(w);
        // Hands the label out for the rows whose caption depends on the kind of term.
        if (lbl) *lbl = l;
        return w;
    };

    txtKm = edit(p, "txtKm", 100);
    cmdKm = refButton(p, "cmdKm");
    QWidget* kmRow = row(QStringLiteral("科  目"), txtKm, cmdKm);
    auto* qjw = new QWidget(p);
    auto* qjh = new QHBoxLayout(qjw);
    qjh->setContentsMargins(0, 0, 0, 0);
    auto* lqj = new QLabel(QStringLiteral("期  间"), qjw);
    lqj->setMinimumWidth(90);
    cboQJ = new QComboBox(qjw);
    cboQJ->setObjectName(QStringLiteral("cboQJ"));
    // The index order matters: RestoreTerm selects 0 for the month and 1 for the year, while
    // buildTerm writes the visible text into the formula.
    cboQJ->addItems({QStringLiteral("月"), QStringLiteral("年")});
    auto* lfx = new QLabel(QStringLiteral("方 向"), qjw);
    cboFx = new QComboBox(qjw);
    cboFx->setObjectName(QStringLiteral("cboFx"));
    // activatePage2 selects by index here: 0 is no direction, 1 debit, 2 credit.
    cboFx->addItems({QString(), QStringLiteral("借"), QStringLiteral("贷")});
    qjh->addWidget(lqj);
    qjh->addWidget(cboQJ, 1);
    qjh->addWidget(lfx);
    qjh->addWidget(cboFx, 1);
    v->addWidget(qjw);
    // Direction shares its line with the period, so its label and box are kept apart to be hidden
    // on their own.
    fxRow_ = {lfx, cboFx};
    txtKh = edit(p, "txtKh", 60);
    cmdKh = refButton(p, "cmdKh");
    txtGys = edit(p, "txtGys", 60);
    cmdGys = refButton(p, "cmdGys");
    txtBm = edit(p, "txtBm", 60);
    cmdBm = refButton(p, "cmdBm");
    txtGr = edit(p, "txtGr", 60);
    cmdGr = refButton(p, "cmdGr");
    txtXm = edit(p, "txtXm", 60);
    cmdXm = refButton(p, "cmdXm");
    QWidget* khRow = row(QStringLiteral("客  户"), txtKh, cmdKh);
    QWidget* gysRow = row(QStringLiteral("供应商"), txtGys, cmdGys);
    QWidget* bmRow = row(QStringLiteral("部  门"), txtBm, cmdBm);
    QWidget* grRow = row(QStringLiteral("个  人"), txtGr, cmdGr);
    QWidget* xmRow = row(QStringLiteral("项  目"), txtXm, cmdXm);
    auto* ow = new QWidget(p);
    auto* oh = new QHBoxLayout(ow);
    oh->setContentsMargins(0, 0, 0, 0);
    Option2 = new QRadioButton(QStringLiteral("按科目(辅助项)总数取数"), ow);
    Option2->setObjectName(QStringLiteral("Option2"));
    Option3 = new QRadioButton(QStringLiteral("按默认值取数"), ow);
    Option3->setObjectName(QStringLiteral("Option3"));
    oh->addWidget(Option2);
    oh->addWidget(Option3);
    v->addWidget(ow);
    // The sets overlap: the JG row is also a balance row, and the TY and constant rows are also
    // RAVO rows. Balance and RAVO rows together therefore cover every switchable row, which
    // activatePage2 uses to hide them. A new row must go into one of these two sets.
    balanceRows_ = {kmRow, qjw, khRow, gysRow, bmRow, grRow, xmRow, ow};
    jgRows_ = {kmRow};

    txtKmc = edit(p, "txtKmc", 200);
    cmdKmc = refButton(p, "cmdKmc");
    QWidget* kmcRow = row(QStringLiteral("数据库文件名"), txtKmc, cmdKmc, &lblKmc_);
    txtBmc = edit(p, "txtBmc", 30);
    QWidget* bmcRow = row(QStringLiteral("表  名"), txtBmc, nullptr, &lblBmc_);
    txtBds = edit(p, "txtBds", 200);
    QWidget* bdsRow = row(QStringLiteral("计算表达式"), txtBds, nullptr, &lblBds_);
    txtTj = edit(p, "txtTj", 200);
    QWidget* tjRow = row(QStringLiteral("条  件"), txtTj, nullptr, &lblTj_);
    cbKey = new QComboBox(p);
    cbKey->setObjectName(QStringLiteral("cbKey"));
    cbKey->addItems({QString(), QStringLiteral("单位名称"), QStringLiteral("单位编号"), QStringLiteral("年"), QStringLiteral("季"),
                     QStringLiteral("月"), QStringLiteral("日"), QStringLiteral("自定义")});
    QWidget* keyRow = row(QStringLiteral("关键字"), cbKey, nullptr);
    txtCs = edit(p, "txtCs");
    QWidget* csRow = row(QStringLiteral("常  数"), txtCs, nullptr, &lblCs_);
    tyRows_ = {kmcRow, bmcRow, bdsRow, tjRow};
    ravoRows_ = {kmcRow, bmcRow, bdsRow, tjRow, keyRow, csRow};
    constRows_ = {csRow};

    Check1 = new QCheckBox(QStringLiteral("继续输入公式"), p);
    Check1->setObjectName(QStringLiteral("Check1"));
    v->addWidget(Check1);
    Frame1 = new QGroupBox(p);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* fh = new QHBoxLayout(Frame1);
    fh->addWidget(new QLabel(QStringLiteral("运算符："), Frame1));
    opGroup_ = new QButtonGroup(this);
    const char* ops[] = {"+(加)", "-(减)", "*(乘)", "/(除)"};
    for (int i = 0; i < 4; ++i) {
        Option1[i] = new QRadioButton(QString::fromUtf8(ops[i]), Frame1);
        Option1[i]->setObjectName(QStringLiteral("Option1_%1").arg(i));
        // The button ids 0 to 3 are used by page2Next as an index into its operator characters, so
        // both orders must match.
        opGroup_->addButton(Option1[i], i);
        fh->addWidget(Option1[i]);
    }
    v->addWidget(Frame1);
    Frame1->hide();
    auto* b = new QHBoxLayout;
    b->addStretch();
    cmdPre = new QPushButton(QStringLiteral("上一步"), p);
    cmdPre->setObjectName(QStringLiteral("cmdPre"));
    cmdNext = new QPushButton(QStringLiteral("完成"), p);
    cmdNext->setObjectName(QStringLiteral("cmdNext"));
    cmdCancel = new QPushButton(QStringLiteral("取消"), p);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    b->addWidget(cmdPre);
    b->addWidget(cmdNext);
    b->addWidget(cmdCancel);
    v->addLayout(b);
    v->addStretch();

    // Ticking the box makes this a term in the middle of the formula: an operator is needed, with
    // plus preselected, and the button then leads to the next term instead of finishing.
    connect(Check1, &QCheckBox::toggled, this, [this](bool on) {
        if (on) Option1[0]->setChecked(true);
        Frame1->setVisible(on);
        cmdNext->setText(on ? QStringLiteral("下一步") : QStringLiteral("完成"));
    });
    connect(cmdNext, &QPushButton::clicked, this, [this] { guarded([this] { page2Next(); }); });
    connect(cmdPre, &QPushButton::clicked, this, &frmZZDYGuide::page2Pre);
    connect(cmdCancel, &QPushButton::clicked, this, &frmZZDYGuide::cancel);
    txtKm->installEventFilter(this);
    connect(txtKm, &QLineEdit::editingFinished, this, [this] { guarded([this] { accountLeft(); }); });
    // -1 stands for the account; the other values select the auxiliary box inside lookup.
    const std::pair<QPushButton*, int> refs[] = {{cmdKm, -1}, {cmdBm, AuxDept}, {cmdGr, AuxPerson}, {cmdKh, AuxCus},
                                                 {cmdGys, AuxSup}, {cmdXm, AuxProject}};
    for (const auto& [btn, which] : refs)
        connect(btn, &QPushButton::clicked, this, [this, w = which] { guarded([this, w] { lookup(w); }); });
    connect(cmdKmc, &QPushButton::clicked, this, &frmZZDYGuide::pickFile);
    Option3->setChecked(true);
    pages->addWidget(frmZZDYGuide2);
}

// Shows the wizard modally. The caller's formula is written only after acceptance; on cancel it
// keeps its old text and false is returned.
bool frmZZDYGuide::run(QString& formula)
{
    sys_.RefParam().Chosen = false;
    showPage1();
    if (exec() != QDialog::Accepted) return false;
    formula = result_;
    return true;
}

// Records why the account box lost focus, for accountLeft to read, and passes the event on
// unchanged.
bool frmZZDYGuide::eventFilter(QObject* o, QEvent* e)
{
    // Seen before the box's own focus-out, which finishes the editing.
    if (o == txtKm && e->type() == QEvent::FocusOut) kmLeftBy_ = static_cast<QFocusEvent*>(e)->reason();
    return QDialog::eventFilter(o, e);
}

// F2 on page 2 opens the lookup of the focused box, like its button. The key is consumed there
// even if the focused widget has no lookup; other keys go to the dialog as usual.
void frmZZDYGuide::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F2 && pages->currentWidget() == frmZZDYGuide2) {
        QWidget* f = focusWidget();
        const std::pair<QWidget*, int> boxes[] = {{txtKm, -1}, {txtBm, AuxDept}, {txtGr, AuxPerson}, {txtKh, AuxCus},
                                                  {txtGys, AuxSup}, {txtXm, AuxProject}};
        for (const auto& [box, which] : boxes)
            if (f == box) guarded([this, w = which] { lookup(w); });
        if (f == txtKmc) pickFile();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Going back is possible only if a finished term exists, that is, when the argument list holds
// more than its placeholder.
void frmZZDYGuide::showPage1()
{
    cmdPre1->setEnabled(gaGsArg.size() > 1);
    pages->setCurrentWidget(frmZZDYGuide1);
    cmdNext1->setDefault(true);
    List1->setFocus();
}

void frmZZDYGuide::showPage2()
{
    pages->setCurrentWidget(frmZZDYGuide2);
    // The rows must be switched before adjustSize, so that the dialog is measured with the rows
    // this term really shows.
    activatePage2();
    cmdNext->setDefault(true);
    adjustSize();
}

// Opens a new term: its name is appended now, its arguments only when page2Next succeeds. Until
// then the names list is one entry longer.
void frmZZDYGuide::page1Next()
{
    // currentRow() is -1 when nothing is selected; the first row is taken in that case.
    iGsIndex = qMax(0, List1->currentRow());
    gaGsName << termFunction(iGsIndex);
    while (rows_.size() < gaGsName.size() - 1) rows_ << 0;
    // The rows list has no placeholder, so a term sits one place earlier than in the names list:
    // the first term makes gaGsName two long and goes to rows_[0]. An entry left from an abandoned
    // term is simply overwritten.
    rows_[gaGsName.size() - 2] = iGsIndex;
    Check1->setChecked(false);
    Frame1->hide();
    showPage2();
}

// Reopens the last finished term. Its arguments leave the list while its name stays, which is the
// same state page1Next leaves behind, so page2Next and page2Pre work on it unchanged.
void frmZZDYGuide::page1Pre()
{
    if (gaGsArg.size() <= 1) return;
    // The row the term was chosen from (debit and credit entries share a function name).
    const int row = rows_.value(gaGsArg.size() - 2, 0);
    iGsIndex = row;
    List1->setCurrentRow(row);
    const QString term = gaGsArg.takeLast();
    Check1->setChecked(false);
    Frame1->hide();
    showPage2();
    // Must come after showPage2, because activatePage2 fills the page with the line's defaults and
    // would overwrite the restored values.
    RestoreTerm(term, row);
}

// Drops the open term by removing its name, which brings both lists level again, and selects the
// row it was chosen from. With two names before the call, one is left and rows_[0] is read.
void frmZZDYGuide::page2Pre()
{
    if (gaGsName.size() > 1) {
        gaGsName.removeLast();
        List1->setCurrentRow(rows_.value(gaGsName.size() - 1, 0));
    }
    showPage1();
}

void frmZZDYGuide::cancel()
{
    // An account lookup on page 2 uses the same shared Chosen flag and may have left it set, so it
    // is cleared before leaving.
    sys_.RefParam().Chosen = false;
    reject();
}

// Closes the open term. A refused term leaves the page and the lists as they were. With the
// continue box ticked, the operator is stored at the end of the argument text, as in "(1001,月)+";
// RestoreTerm relies on that trailing character.
void frmZZDYGuide::page2Next()
{
    QString text;
    if (!buildTerm(text)) return;
    if (Check1->isChecked()) {
        static const char ops[] = {'+', '-', '*', '/'};
        // checkedId() is -1 when no button is checked; plus is then used.
        const int op = qMax(0, opGroup_->checkedId());
        gaGsArg << text + QLatin1Char(ops[op]);
        showPage1();
        return;
    }
    gaGsArg << text;
    result_ = ComposeFormula();
    // Set after any lookups have finished, because they write to the same shared parameter object.
    sys_.RefParam().Chosen = true;
    sys_.RefParam().Result1 = result_;
    accept();
}

// Joins names and arguments from index 1 on, skipping the placeholder. Names "QM" and "" with
// arguments "(1001,月)+" and "100" give "QM(1001,月)+100".
QString frmZZDYGuide::ComposeFormula() const
{
    QString out;
    for (int i = 1; i < gaGsName.size(); ++i) out += gaGsName[i] + gaGsArg.value(i);
    return out;
}

// Puts a stored argument text back into the boxes. The text still ends in its operator, since only
// terms followed by another one are reopened this way.
void frmZZDYGuide::RestoreTerm(const QString& term, int row)
{
    if (term.size() < 3) return;
    // Function terms lose the opening bracket at the front and the closing bracket plus operator
    // at the end: "(1001,月)+" has 9 characters, and 6 from position 1 give "1001,月". A constant
    // has no brackets, so "100+" only loses its last character.
    QString t = row <= 28 ? term.mid(1, term.size() - 3) : term.left(term.size() - 1);
    t.remove(QLatin1Char('"'));
    const QStringList parts = t.split(QLatin1Char(',')).mid(0, 5);
    // An empty first argument, as in "()+", clears the text boxes, including the account that
    // activatePage2 has just filled in from the line.
    if (parts.value(0).isEmpty()) {
        for (QLineEdit* e : {txtKm, txtKh, txtGys, txtBm, txtGr, txtXm, txtKmc, txtBmc, txtBds, txtTj, txtCs}) e->clear();
        return;
    }
    if (row == 21 || row == 22) {
        txtKmc->setText(parts.value(0));
        txtBmc->setText(parts.value(1));
        txtBds->setText(parts.value(2));
        txtTj->setText(parts.value(3));
    } else if (row >= 23 && row <= 25) {
        txtKm->setText(parts.value(0));
    } else if (row == 29) {
        txtCs->setText(parts.value(0));
    } else if (row <= 20) {
        txtKm->setText(parts.value(0));
        cboQJ->setCurrentIndex(parts.value(1) == QStringLiteral("年") ? 1 : 0);
    }
}

// Prepares page 2 for the current row: help text, visible rows, captions, length limits and, for
// balance terms, defaults from the transfer line. It runs on each entry to the page, so for
// balance terms the line's account replaces whatever the account box held.
void frmZZDYGuide::activatePage2()
{
    lblGsSm->setText(helpText(iGsIndex).replace(QChar(13), QLatin1Char('\n')));
    Frame1->setVisible(Check1->isChecked());
    const Group g = groupOf(iGsIndex);
    QList<QWidget*> all = balanceRows_ + ravoRows_;
    // Everything is hidden first, because the sets share rows and the previous term may have left
    // others visible.
    for (QWidget* w : all) w->hide();
    QList<QWidget*> shown;
    switch (g) {
    case gBalance: shown = balanceRows_; break;
    case gTy: shown = tyRows_; break;
    case gRavo: shown = ravoRows_; break;
    case gJg: shown = jgRows_; break;
    case gCe: break;
    case gConst: shown = constRows_; break;
    }
    for (QWidget* w : shown) w->show();
    // Rows 0 to 17 take a direction; the net amounts 18 to 20 do not, and buildTerm leaves the
    // argument out for the same rows.
    for (QWidget* w : fxRow_) w->setVisible(g == gBalance && iGsIndex <= 17);
    if (g == gTy) {
        lblKmc_->setText(QStringLiteral("数据库文件名"));
        lblBmc_->setText(QStringLiteral("表  名"));
        lblBds_->setText(QStringLiteral("计算表达式"));
        lblTj_->setText(QStringLiteral("条  件"));
        // TY and RAVO share these boxes with different limits, so the limits are set again on
        // every switch. Lowering a limit also cuts text already in the box.
        txtBmc->setMaxLength(30);
        txtBds->setMaxLength(200);
        txtTj->setMaxLength(200);
    } else if (g == gRavo) {
        lblKmc_->setText(QStringLiteral("RAVO报表文件名"));
        lblBmc_->setText(QStringLiteral("页  号"));
        lblBds_->setText(QStringLiteral("行  号"));
        lblTj_->setText(QStringLiteral("列  号"));
        for (QLineEdit* e : {txtBmc, txtBds, txtTj, txtCs}) e->setMaxLength(4);
    } else if (g == gConst) {
        txtCs->setMaxLength(255);
    }
    // From here on only balance terms are prepared; a JG term keeps what the account box held
    // before.
    if (g != gBalance) return;
    txtKm->setText(line_.account);
    if (iGsIndex <= 5) {
        cboFx->setCurrentIndex(0);
        cboFx->setEnabled(true);
    } else if (iGsIndex <= 17) {
        // Debit and credit alternate from row 6, so an even row is debit (row 6 gives index 1) and
        // an odd one credit (row 7 gives index 2). The choice is part of the term itself, hence
        // the box is locked.
        cboFx->setCurrentIndex(iGsIndex % 2 == 0 ? 1 : 2);
        cboFx->setEnabled(false);
    }
    // Comes before setAuxBoxes, which switches to totals when the account has no auxiliary items.
    Option3->setChecked(true);
    if (!line_.account.isEmpty()) setAuxBoxes(line_.account, true);
    else for (int i = 0; i < 5; ++i) setBox(QList<QLineEdit*>{txtBm, txtGr, txtKh, txtGys, txtXm}[i],
                                            QList<QPushButton*>{cmdBm, cmdGr, cmdKh, cmdGys, cmdXm}[i], true);
}

// Opens or closes one auxiliary box with its label and button. Closing also clears the text, so
// that buildTerm does not pick up a value the account has no use for; opening keeps the text.
void frmZZDYGuide::setBox(QLineEdit* box, QPushButton* btn, bool on)
{
    if (QWidget* l = box->parentWidget()) {
        for (QLabel* lab : l->findChildren<QLabel*>()) lab->setEnabled(on);
    }
    box->setReadOnly(!on);
    if (!on) box->clear();
    btn->setEnabled(on);
}

// Opens the boxes of the auxiliary items the account carries and closes the rest. With preset, the
// open ones are filled from the transfer line; without it, text already typed in them survives a
// change of account.
void frmZZDYGuide::setAuxBoxes(const QString& code, bool preset)
{
    KmPro km;
    sys_.GetKmPro(code, km);
    const AuxKind combo = auxKindOf(km);
    // The position in these arrays is the AuxItem value: department, person, customer, supplier,
    // project. The same order is repeated in the other box arrays and must stay equal throughout.
    QLineEdit* boxes[] = {txtBm, txtGr, txtKh, txtGys, txtXm};
    QPushButton* btns[] = {cmdBm, cmdGr, cmdKh, cmdGys, cmdXm};
    const QString values[] = {line_.dept, line_.person, line_.cus, line_.sup, line_.item};
    if (combo == AuxKind::ThreeWay) {
        // Three-way combinations: the boxes stay as they are.
        return;
    }
    const QList<AuxItem> items = auxItems(km);
    for (int i = 0; i < 5; ++i) {
        const bool on = items.contains(AuxItem(i));
        setBox(boxes[i], btns[i], on);
        if (on && preset) boxes[i]->setText(values[i]);
    }
    if (combo == AuxKind::None && preset) Option2->setChecked(true);
}

// Checks the account when its box is left and adapts the auxiliary boxes to it.
void frmZZDYGuide::accountLeft()
{
    // The end of editing is also signalled when the box loses focus because the page is switched
    // or closed; there is nothing to check then.
    if (pages->currentWidget() != frmZZDYGuide2 || !txtKm->isVisible()) return;
    // A mouse click on the account's lookup button skips the check, so half-typed text can be
    // completed there without a message first. Reaching the button by Tab still checks.
    if (cmdKm->hasFocus() && kmLeftBy_ == Qt::MouseFocusReason) return;
    const QString text = txtKm->text().trimmed();
    // Without an account nothing restricts the auxiliary items, so all five boxes open and keep
    // their text.
    if (text.isEmpty()) {
        QLineEdit* boxes[] = {txtBm, txtGr, txtKh, txtGys, txtXm};
        QPushButton* btns[] = {cmdBm, cmdGr, cmdKh, cmdGys, cmdXm};
        for (int i = 0; i < 5; ++i) {
            boxes[i]->setReadOnly(false);
            btns[i]->setEnabled(true);
            for (QLabel* lab : boxes[i]->parentWidget()->findChildren<QLabel*>()) lab->setEnabled(true);
        }
        return;
    }
    const QString code = sys_.ResolveKm(text, 2);
    if (code.isEmpty()) {
        refuseFrmZZDYGuide(QStringLiteral("科目不合法"));
        txtKm->setFocus();
        return;
    }
    // JG terms use the same account box but show no auxiliary boxes, so they need only the check.
    if (groupOf(iGsIndex) == gBalance) setAuxBoxes(code, false);
}

// Opens the lookup for the account (-1) or for an auxiliary box. A closed box is refused here as
// well, since F2 reaches this method without going through the disabled button.
void frmZZDYGuide::lookup(int which)
{
    if (which < 0) {
        sys_.RefParam().Para1 = txtKm->text();
        common::ShowAccountRefShared(sys_);
        if (sys_.RefParam().Chosen) txtKm->setText(sys_.RefParam().Result1.toString());
        txtKm->setFocus();
        return;
    }
    QLineEdit* boxes[] = {txtBm, txtGr, txtKh, txtGys, txtXm};
    QLineEdit* box = boxes[which];
    if (box->isReadOnly()) return;
    QString text = box->text().trimmed(), code;
    QVariant name, extra;
    int kind = common::rfDept;
    if (which == AuxPerson) {
        kind = common::rfPerson;
        // The department typed so far goes along with the person lookup, and one that comes back
        // is written to the department box further down.
        extra = sys_.ResolveDept(txtBm->text().trimmed());
    } else if (which == AuxCus) {
        kind = common::rfCustomer;
    } else if (which == AuxSup) {
        kind = common::rfVendor;
    } else if (which == AuxProject) {
        // Projects are looked up within the item class of the account, so an account has to be
        // entered first. The class is put in front of the search text, separated by a blank.
        if (txtKm->text().trimmed().isEmpty()) {
            ui::MsgBox(QStringLiteral("请先输入科目"), ui::vbInformation, kTransferTitle);
            return;
        }
        KmPro km;
        sys_.GetKmPro(sys_.ResolveKm(txtKm->text().trimmed(), 2), km);
        kind = common::rfItem;
        text = km.ItemClass2 + QLatin1Char(' ') + text;
    }
    common::ShowRefer(common::referContextOf(&sys_), kind, text, code, name, &extra);
    // An empty code means nothing was chosen, and the box keeps its text. Otherwise the name is
    // shown, and buildTerm resolves it to a code again.
    if (!code.isEmpty()) {
        box->setText(name.toString());
        if (which == AuxPerson && extra.isValid() && !extra.toString().isEmpty()) txtBm->setText(extra.toString());
    }
    box->setFocus();
}

void frmZZDYGuide::pickFile()
{
    const bool ty = iGsIndex == 21;
    // The files of the outside data folder; a term names one by its file name. The choice
    // starts on the file the box names.
    const QString folder = transferDataFolder();
    QFileDialog dlg(this, QString(), folder, ty ? QStringLiteral("*.mdb (*.mdb)") : QStringLiteral("*.rep (*.rep)"));
    dlg.setObjectName(QStringLiteral("dlgKmcFile"));
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setFileMode(QFileDialog::ExistingFile);
    if (const QString typed = txtKmc->text().trimmed(); !typed.isEmpty())
        dlg.selectFile(QFileInfo(typed).isAbsolute() ? typed : QDir(folder).filePath(typed));
    const QString f = dlg.exec() == QDialog::Accepted ? dlg.selectedFiles().value(0) : QString();
    if (!f.isEmpty()) {
        const QFileInfo fi(f);
        // A file directly in the data folder is kept by its bare name, others by the full path.
        // Canonical paths are compared, so links or different spellings of the same folder still
        // match.
        txtKmc->setText(fi.absoluteDir().canonicalPath() == QFileInfo(folder).canonicalFilePath() ? fi.fileName() : f);
    }
    txtKmc->setFocus();
}

// Checks the inputs of the current term and writes its argument text, brackets included except for
// a constant. False means the user has already seen a message and the page stays open.
bool frmZZDYGuide::buildTerm(QString& text)
{
    const Group g = groupOf(iGsIndex);
    if (g == gConst) {
        // Taken exactly as typed, because a constant may also be an expression.
        text = txtCs->text();
        return true;
    }
    if (g == gCe) {
        text = QStringLiteral("()");
        return true;
    }
    if (g == gJg) {
        // No account stands for all opposite accounts together, written as "()".
        const QString t = txtKm->text().trimmed();
        if (t.isEmpty()) {
            text = QStringLiteral("()");
            return true;
        }
        const QString code = sys_.ResolveKm(t, 2);
        if (code.isEmpty()) {
            refuseFrmZZDYGuide(QStringLiteral("科目不合法"));
            return false;
        }
        text = QLatin1Char('(') + code + QLatin1Char(')');
        return true;
    }
    if (g == gTy) {
        const QString file = txtKmc->text();
        if (file.isEmpty()) return refuseFrmZZDYGuide(QStringLiteral("通用函数的数据库名称不能为空")), false;
        if (file.right(4).toUpper() != QStringLiteral(".MDB")) return refuseFrmZZDYGuide(QStringLiteral("通用函数的数据库类型不对")), false;
        const DataFileState st = outsideDataFile(file);
        if (st == DataFileState::Refused) return refuseFrmZZDYGuide(GetFormulaErrorText(FmOutsideFolder)), false;
        if (st == DataFileState::Missing) return refuseFrmZZDYGuide(QStringLiteral("指定的数据库不存在")), false;
        if (txtBmc->text().isEmpty()) return refuseFrmZZDYGuide(QStringLiteral("通用函数的表名称不能为空")), false;
        if (txtBds->text().isEmpty()) return refuseFrmZZDYGuide(QStringLiteral("计算表达式不能为空")), false;
        TyQuery q;
        QString why;
        // Called only for its verdict: the query is not used here, and the term is written from
        // the boxes as typed. This way an unusable table, expression or condition is refused while
        // the user can still correct it.
        if (!buildTyQuery(txtBmc->text(), txtBds->text(), txtTj->text(), q, &why)) return refuseFrmZZDYGuide(why), false;
        text = QLatin1Char('(') + file + QLatin1Char(',') + txtBmc->text() + QLatin1Char(',') + txtBds->text();
        // The condition is the last argument, so an empty one is dropped together with its comma.
        if (!txtTj->text().isEmpty()) text += QLatin1Char(',') + txtTj->text();
        text += QLatin1Char(')');
        return true;
    }
    if (g == gRavo) {
        const QString file = txtKmc->text();
        if (file.isEmpty()) return refuseFrmZZDYGuide(QStringLiteral("RAVO报表函数的文件名称不能为空")), false;
        if (file.right(4).toUpper() != QStringLiteral(".REP")) return refuseFrmZZDYGuide(QStringLiteral("RAVO报表函数的文件类型不对")), false;
        const DataFileState st = outsideDataFile(file);
        if (st == DataFileState::Refused) return refuseFrmZZDYGuide(GetFormulaErrorText(FmOutsideFolder)), false;
        if (st == DataFileState::Missing) return refuseFrmZZDYGuide(QStringLiteral("指定的RAVO报表文件不存在")), false;
        if (txtBds->text().isEmpty()) return refuseFrmZZDYGuide(QStringLiteral("行号不能为空")), false;
        if (txtTj->text().isEmpty()) return refuseFrmZZDYGuide(QStringLiteral("列号不能为空")), false;
        // Six arguments at fixed positions, so empty ones keep their commas. File r.rep, row 3 and
        // column 5 with nothing else give "(r.rep,,3,5,,)".
        text = QLatin1Char('(') + file + QLatin1Char(',') + txtBmc->text() + QLatin1Char(',') + txtBds->text() + QLatin1Char(',')
            + txtTj->text() + QLatin1Char(',') + cbKey->currentText() + QLatin1Char(',') + txtCs->text() + QLatin1Char(')');
        return true;
    }

    // Balance terms.
    const QString period = cboQJ->currentText();
    const bool withDir = iGsIndex <= 17;
    const bool totals = Option2->isChecked();
    const QString acc = txtKm->text().trimmed();
    KmPro km;
    QString code;
    if (!acc.isEmpty()) {
        code = sys_.ResolveKm(acc, 2);
        if (code.isEmpty()) return refuseFrmZZDYGuide(QStringLiteral("科目不合法")), false;
        sys_.GetKmPro(code, km);
    }
    // Resolved codes of the filled boxes.
    QString aux[5];
    const QString typed[5] = {txtBm->text().trimmed(), txtGr->text().trimmed(), txtKh->text().trimmed(),
                              txtGys->text().trimmed(), txtXm->text().trimmed()};
    if (!typed[AuxDept].isEmpty()) {
        aux[AuxDept] = sys_.ResolveDept(typed[AuxDept]);
        if (aux[AuxDept].isEmpty()) return refuseFrmZZDYGuide(QStringLiteral("部门不合法")), false;
    }
    if (!typed[AuxPerson].isEmpty()) {
        aux[AuxPerson] = sys_.ResolvePerson(typed[AuxPerson]);
        if (aux[AuxPerson].isEmpty()) return refuseFrmZZDYGuide(QStringLiteral("职员不合法")), false;
        // The person is resolved once alone and once within the department, which allows separate
        // messages for an unknown person and for one from another department.
        if (!aux[AuxDept].isEmpty() && sys_.ResolvePerson(typed[AuxPerson], 0, aux[AuxDept]).isEmpty())
            return refuseFrmZZDYGuide(QStringLiteral("职员不属于该部门")), false;
    }
    if (!typed[AuxCus].isEmpty()) {
        aux[AuxCus] = sys_.ResolveCus(typed[AuxCus]);
        if (aux[AuxCus].isEmpty()) return refuseFrmZZDYGuide(QStringLiteral("客户不合法")), false;
    }
    if (!typed[AuxSup].isEmpty()) {
        aux[AuxSup] = sys_.ResolveVen(typed[AuxSup]);
        if (aux[AuxSup].isEmpty()) return refuseFrmZZDYGuide(QStringLiteral("供应商不合法")), false;
    }
    if (!typed[AuxProject].isEmpty()) {
        // The item class comes from the account read above, so the account must be resolved before
        // the project.
        aux[AuxProject] = sys_.ResolveItem(km.ItemClass2, typed[AuxProject]);
        if (aux[AuxProject].isEmpty()) return refuseFrmZZDYGuide(QStringLiteral("项目不合法")), false;
    }

    if (acc.isEmpty()) {
        // The leading comma holds the place of the missing account, which keeps the period in
        // second position.
        text = QStringLiteral("(,") + period;
        if (withDir) text += QLatin1Char(',') + cboFx->currentText();
        bool any = false;
        for (int i = 0; i < 5; ++i)
            if (!aux[i].isEmpty()) {
                text += QLatin1Char(',') + aux[i];
                any = true;
            }
        if (!any && totals) text += QStringLiteral(",*");
        text += QLatin1Char(')');
        return true;
    }

    // Starts with account, period and, for rows 0 to 17, direction. The auxiliary arguments that
    // follow depend on the combination the account carries; "*" is written for an open item when
    // totals are requested.
    text = QLatin1Char('(') + code + QLatin1Char(',') + period;
    if (withDir) text += QLatin1Char(',') + cboFx->currentText();
    const AuxKind combo = auxKindOf(km);
    const QString c = QStringLiteral(",");
    // Department comes before person. A person alone keeps the department's place empty, as in
    // ",,P1", while a department alone becomes ",D1,*" with totals and ",D1" without.
    if (combo == AuxKind::Person) {
        const QString& d = aux[AuxDept];
        const QString& p = aux[AuxPerson];
        if (!d.isEmpty() && !p.isEmpty()) text += c + d + c + p;
        else if (!d.isEmpty()) text += c + d + (totals ? QStringLiteral(",*") : QString());
        else if (!p.isEmpty()) text += c + c + p;
        else if (!km.ItemClass.isEmpty() && !aux[AuxProject].isEmpty()) text += QStringLiteral(",^^^,") + aux[AuxProject];
        else if (totals) text += QStringLiteral(",*,*");
    } else if (combo == AuxKind::ThreeWay) {
        // Such an account can still be used as a whole; only a filled auxiliary box is refused.
        if (!aux[AuxDept].isEmpty() || !aux[AuxCus].isEmpty() || !aux[AuxSup].isEmpty() || !aux[AuxPerson].isEmpty()
            || !aux[AuxProject].isEmpty()) {
            ui::MsgBox(QStringLiteral("本版暂不支持这个科目辅助核算的转账定义！"), ui::vbOKOnly, QString());
            return false;
        }
    } else if (combo != AuxKind::None) {
        const QList<AuxItem> items = auxItems(km);
        const QString f = aux[items.value(0)];
        // With a single item, no placeholder for a second one is written.
        if (items.size() == 1) {
            if (!f.isEmpty()) text += c + f;
            else if (totals) text += QStringLiteral(",*");
        } else {
            // The two items keep the order given by auxItems. If only the second is filled, the
            // first place is held by "*" for totals or left empty, giving ",*,X1" or ",,X1".
            const QString x = aux[items.value(1)];
            if (!f.isEmpty() && !x.isEmpty()) text += c + f + c + x;
            else if (!f.isEmpty()) text += c + f + (totals ? QStringLiteral(",*") : QString());
            else if (!x.isEmpty()) text += (totals ? QStringLiteral(",*,") : QStringLiteral(",,")) + x;
            else if (totals) text += QStringLiteral(",*,*");
        }
    }
    // A blank direction with nothing after it leaves a comma at the end: "(1001,月," becomes
    // "(1001,月)". When auxiliary arguments follow, the empty direction stays, as in
    // "(1001,月,,D1)", so that their positions do not shift.
    if (text.endsWith(QLatin1Char(','))) text.chop(1);
    text += QLatin1Char(')');
    return true;
}

} // namespace gl::transfer

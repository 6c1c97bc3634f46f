/*
 * Shows the digest summary in a book window and asks for its conditions and its sort order in two
 * dialogs. The condition dialog turns its boxes into a DigestCond and a map of heading texts and
 * stores both in the window's DigestSource. A reload then makes the source run digestSummary and
 * lay its rows out as one page. The account must be settled first, because it decides which
 * auxiliary boxes are open and which project class their codes belong to. Sorting changes one
 * field of the stored condition and reloads.
 */
#include "books/cashflow/DigestWindow.h"
#include "platform/db/NumText.h"
#include "platform/ui/Captions.h"

#include "books/frame/BookServices.h"
#include "books/frame/BookUtil.h"
#include "books/frame/CondKit.h"
#include "common/DataRights.h"
#include "common/Refer.h"
#include "common/widgets/BoxLookups.h"
#include "common/core/Globals.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace gl::books::cashflow {

namespace {
const QString kCaption = QStringLiteral("摘要汇总表");
constexpr int kDigestWindowRight = 0x0002 | 0x0080;
// A zero amount becomes an empty cell.
QString je(Money m) { return m.isZero() ? QString() : m.toString(2, m.abs() >= Money::fromUnits(10)); }
QPointer<frmZYHZ>& slot()
{
    // The pointer clears itself when the window is destroyed, so a closed window is never handed
    // out. Each new window replaces the one held here.
    static QPointer<frmZYHZ> w;
    return w;
}
} // namespace

// The result can be null: cmdOK_Click then makes a window, and a cancelled condition dialog takes
// it as no window being open.
frmZYHZ* openDigestWindow() { return ofBookSession(slot().data()); }

BookLayout DigestSource::layout(PageStyle) const
{
    BookLayout l;
    const int w = glJeColWidth > 0 ? int(glJeColWidth) : 1800;
    // The order of these columns is the order in which page() fills its cells, for the group rows
    // and the totals row alike; change them together. Columns that share the third text form a
    // debit and credit pair.
    l.columns = {{QStringLiteral("digest"), QStringLiteral("摘要"), QString(), 3000},
                 {QStringLiteral("qcj"), QStringLiteral("借方"), QStringLiteral("期初余额"), w, kDigestWindowRight, 5},
                 {QStringLiteral("qcd"), QStringLiteral("贷方"), QStringLiteral("期初余额"), w, kDigestWindowRight, 5},
                 {QStringLiteral("fsj"), QStringLiteral("借方"), QStringLiteral("本期发生"), w, kDigestWindowRight, 5},
                 {QStringLiteral("fsd"), QStringLiteral("贷方"), QStringLiteral("本期发生"), w, kDigestWindowRight, 5},
                 {QStringLiteral("qmj"), QStringLiteral("借方"), QStringLiteral("期末余额"), w, kDigestWindowRight, 5},
                 {QStringLiteral("qmd"), QStringLiteral("贷方"), QStringLiteral("期末余额"), w, kDigestWindowRight, 5}};
    l.fixedCols = 1;
    return l;
}

QVector<BookPageRef> DigestSource::pages() { return {BookPageRef{cond.account, head.value(QStringLiteral("Km"))}}; }

BookPage DigestSource::page(const BookPageRef& ref, PageStyle, BookStop& stop)
{
    BookPage p;
    p.ref = ref;
    p.head = head;
    p.head.insert(QStringLiteral("Header"), kCaption);
    // Without a session or an account there is nothing to query, so the page carries its heading
    // and no rows.
    if (!sys || cond.account.isEmpty()) return p;
    stop.say(QStringLiteral("正在调入数据..."));
    const DigestResult r = digestSummary(*sys->AccConn(), cond);
    for (const DigestRow& g : r.rows) {
        // The progress text changes at rows 0, 50, 100 and so on, not for every group.
        if (p.rows.size() % 50 == 0) stop.say(QStringLiteral("正在计算：") + g.digest + QStringLiteral("..."));
        BookRow row;
        row.cells = {g.digest, je(g.qcJ), je(g.qcD), je(g.fsJ), je(g.fsD), je(g.qmJ), je(g.qmD)};
        p.rows << row;
    }
    if (r.hasTotal) {
        BookRow t;
        t.kind = BookRowKind::Total;
        // The two opening cells stay empty because digestSummary gives no opening totals, though
        // it counts them in the closing figure.
        t.cells = {r.total.digest, QString(), QString(), je(r.total.fsJ), je(r.total.fsD), je(r.total.qmJ), je(r.total.qmD)};
        p.rows << t;
    }
    return p;
}

frmZYHZ::frmZYHZ(std::shared_ptr<SysObject> sys, QWidget* parent) : BookWindow(kCaption, parent), sys_(sys ? sys : bookSession())
{
    setObjectName(QStringLiteral("frmZYHZ"));
    setSession(sys_);
    // The window and its base class share this one source, so a condition written into it through
    // src_ is what the next reload reads.
    src_ = std::make_shared<DigestSource>();
    src_->sys = sys_;
    setSource(src_);
    setTaskId(QStringLiteral("GL0212"));
    setPrintKey(QStringLiteral("GLXmMxz"), QStringLiteral("ZYHZ"));
    setStyles({PageStyle::Je});
    // One page: the account is named on the information line, not in a page box.
    setPageCaption(QString());
    pageCombo()->hide();
    addCommand(QStringLiteral("rSearch"), [this] { rSearch(); });
    addCommand(QStringLiteral("rSort"), [this] { rSort(); });
    setMenuKeywords({QStringLiteral("setup"), QStringLiteral("print"), QStringLiteral("preview"), QStringLiteral("dataout"),
                     QStringLiteral("se1"), QStringLiteral("search"), QStringLiteral("sort"), QStringLiteral("se5"), QStringLiteral("help")});
    removeCommand(QStringLiteral("rFind"));
    setToolLayout({{"rSetup", {}, 263}, {"rPrint", {}, 141}, {"rPreview", {}, 140}, {"rDataOut", {}, 235}, {},
                   {"rSearch", {}, 122}, {"rSort", {}, 146}, {},
                   {"rHelp", {}, 125}, {"rExit", {}, 118}});
    slot() = this;
}

void frmZYHZ::onPageShown()
{
    // The texts in head already carry their own labels. Those missing or empty are skipped, so an
    // auxiliary box that the account does not use leaves no gap in the line.
    QStringList t;
    for (const char* k : {"Month", "Km", "Bm", "Xm", "KH", "GYS", "GR"})
        if (!src_->head.value(QLatin1String(k)).isEmpty()) t << src_->head.value(QLatin1String(k));
    pageLabel()->setText(t.join(QStringLiteral("  ")));
}

QMap<QString, QString> frmZYHZ::printHead() const
{
    QMap<QString, QString> h = BookWindow::printHead();
    // All auxiliary texts are joined under the one key "Bm" for printing: a department and a
    // customer become a single text in this order. The other keys keep their own values, and the
    // source's head is not touched because h is a copy.
    QStringList shown;
    for (const char* k : {"Bm", "Xm", "GR", "KH", "GYS"})
        if (!h.value(QLatin1String(k)).isEmpty()) shown << h.value(QLatin1String(k));
    h.insert(QStringLiteral("Bm"), shown.join(QLatin1Char(' ')).trimmed());
    return h;
}

void frmZYHZ::rSearch()
{
    // The dialog is made once and reused, so a later search opens with the values last entered.
    // setWindow ties it to this window; without that, OK would look for an open window or make a
    // new one.
    if (!condDialog) {
        auto* d = new frmZYHZcon(sys_, this);
        d->setWindow(this);
        condDialog = d;
    }
    condDialog->exec();
}

void frmZYHZ::rSort()
{
    frmZYHZ_Sort d(src_->cond.sortType, this);
    d.exec();
    // The dialog changes its sortType on OK alone. Closing it another way gives back the type it
    // was opened with, and the reload shows the same order.
    src_->cond.sortType = d.sortType;
    reload();
}

frmZYHZ_Sort::frmZYHZ_Sort(int type, QWidget* parent) : QDialog(parent), sortType(type)
{
    setObjectName(QStringLiteral("frmZYHZ_Sort"));
    setWindowTitle(QStringLiteral("摘要汇总排序"));
    // The buttons are made without a parent; adding them to the layouts below gives them one, and
    // sharing the group box makes them exclude each other.
    optZY = named(new QRadioButton(QStringLiteral("按摘要排序")), "optZY");
    optQMJF = named(new QRadioButton(QStringLiteral("按期末借方排序")), "optQMJF");
    optQMDF = named(new QRadioButton(QStringLiteral("按期末贷方排序")), "optQMDF");
    cmdOK = named(new QPushButton(QStringLiteral("确定")), "cmdOK");
    (type == 2 ? optQMJF : type == 3 ? optQMDF : optZY)->setChecked(true);
    auto* Frame1 = named(new QGroupBox(this), "Frame1");
    auto* fl = new QVBoxLayout(Frame1);
    for (QRadioButton* o : {optZY, optQMJF, optQMDF}) fl->addWidget(o);
    auto* l = new QVBoxLayout(this);
    l->addWidget(Frame1);
    l->addWidget(cmdOK, 0, Qt::AlignRight);
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        // These numbers are the sort types that digestSummary compares with: 2 and 3 sort by a
        // closing side, and 1 keeps the digest order.
        sortType = optQMJF->isChecked() ? 2 : optQMDF->isChecked() ? 3 : 1;
        accept();
    });
}

frmZYHZcon::frmZYHZcon(std::shared_ptr<SysObject> sys, QWidget* parent) : QDialog(parent), sys_(sys ? sys : bookSession())
{
    setObjectName(QStringLiteral("frmZYHZcon"));
    setWindowTitle(QStringLiteral("摘要汇总表查询条件"));
    cboMonthStart = named(new QComboBox, "cboMonthStart");
    cboMonthEnd = named(new QComboBox, "cboMonthEnd");
    // Made without a parent: the layout adopts them in its tab order.
    condEdits(nullptr, {{&txtKm, "txtKm"}, {&txtBm, "txtBm"}, {&txtXm, "txtXm"}, {&txtKH, "txtKH"}, {&txtGYS, "txtGYS"}, {&txtGR, "txtGR"},
                        {&txtZyLen, "txtZyLen"}, {&TxtInclude, "TxtInclude"}, {&txtYE1, "txtYE1"}, {&txtYE2, "txtYE2"}});
    txtZyLen->setText(QStringLiteral("8"));
    // A picked account goes through the same step as a typed one. Without kmEntered the auxiliary
    // boxes would still belong to the account before it.
    cmdKmRef = LookupButton(nullptr, "cmdKmRef", [this] {
        RefKm(txtKm);
        txtKm->setFocus();
        kmEntered();
    });
    cmdBmRef = LookupButton(nullptr, "cmdBmRef", [this] { PickDept(sys_.get(), txtBm); });
    // The class is read at the moment of the click, so the lookup follows the account entered
    // last.
    cmdXmRef = LookupButton(nullptr, "cmdXmRef", [this] {
        if (sys_) PickProject(*sys_, xmClass_, txtXm);
    });
    cmdKHRef = LookupButton(nullptr, "cmdKHRef", [this] { PickArchive(txtKH, common::rfCustomer, nullptr, true); });
    cmdGYSRef = LookupButton(nullptr, "cmdGYSRef", [this] { PickArchive(txtGYS, common::rfVendor, nullptr, true); });
    cmdGRRef = LookupButton(nullptr, "cmdGRRef", [this] { PickPersonOfDept(sys_.get(), txtBm, txtGR, false); });
    // The texts go into the statement: an apostrophe is not taken; a balance bound is never negative.
    installKeyFilter(txtKm, 3);
    PressOnF2(txtKm, cmdKmRef);
    txtKm->installEventFilter(this);
    // The auxiliary boxes start closed, since no account has been entered yet; kmEntered opens
    // those that the account uses. The event filter lets Enter resolve a box and move on.
    for (auto [box, button] : auxBoxes()) {
        installKeyFilter(box, 0);
        PressOnF2(box, button);
        box->installEventFilter(this);
        box->setEnabled(false);
        button->setEnabled(false);
    }
    installKeyFilter(TxtInclude, 0);
    // The validator refuses the ASCII and the full-width minus sign but lets other text through;
    // buildCond checks that the text is an amount.
    for (QLineEdit* box : {txtYE1, txtYE2})
        box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^-－]*")), box));
    chkInclude = named(new QCheckBox(QStringLiteral("包含未记账凭证")), "chkInclude");
    cmdOK = named(new QPushButton(QStringLiteral("确认")), "cmdOK");
    cmdCancel = named(new QPushButton(QStringLiteral("取消")), "cmdCancel");
    // From the first month of the books; the range runs to the last month at first.
    if (sys_) {
        fillMonthRange(*sys_, cboMonthStart, cboMonthEnd);
        cboMonthEnd->setCurrentIndex(cboMonthEnd->count() - 1);
    }
    auto* g = new QGridLayout;
    int r = 0;
    // Adds one line to the grid and moves r on. The check box placed after the last call relies on
    // r pointing at the next free line.
    auto row = [&](const QString& caption, QWidget* a, QWidget* b = nullptr) {
        g->addWidget(new QLabel(caption), r, 0);
        g->addWidget(a, r, 1);
        if (b) g->addWidget(b, r, 2);
        ++r;
    };
    row(QStringLiteral("月份："), cboMonthStart, cboMonthEnd);
    row(QStringLiteral("科目："), WithButton(nullptr, txtKm, cmdKmRef));
    row(QStringLiteral("部门："), WithButton(nullptr, txtBm, cmdBmRef));
    row(QStringLiteral("项目："), WithButton(nullptr, txtXm, cmdXmRef));
    row(QStringLiteral("客户："), WithButton(nullptr, txtKH, cmdKHRef));
    row(QStringLiteral("供应商："), WithButton(nullptr, txtGYS, cmdGYSRef));
    row(QStringLiteral("个人："), WithButton(nullptr, txtGR, cmdGRRef));
    // The prefix length with its up-down (1 to 30) and the unit after them.
    auto* zyLen = new QWidget;
    auto* zl = new QHBoxLayout(zyLen);
    zl->setContentsMargins(0, 0, 0, 0);
    zl->addWidget(txtZyLen);
    UpDown1 = condUpDown(zyLen, QStringLiteral("UpDown1"), txtZyLen, 1, 30);
    zl->addWidget(UpDown1);
    zl->addWidget(new QLabel(QStringLiteral("位")));
    zl->addStretch();
    row(QStringLiteral("摘要前"), zyLen);
    row(QStringLiteral("摘要中包含："), TxtInclude);
    row(QStringLiteral("余额："), txtYE1, txtYE2);
    g->addWidget(chkInclude, r, 1);
    auto* root = new QVBoxLayout(this);
    root->addLayout(g);
    root->addLayout(condButtonRow(this, cmdOK, cmdCancel, [this] { cmdOK_Click(); }));
    // A cancel reaches bookTask when this dialog has no window and none is open. With a window
    // there, the cancel leaves it and its task as they are.
    connect(this, &QDialog::rejected, this, [this] {
        if (!win_ && !openDigestWindow()) bookTask(QStringLiteral("GL0212"), 0);
    });
}

// Returns an empty text on success, otherwise the message to show, with the focus already on the
// box at fault. After a refusal c and head may be half filled, so the caller must not use them.
QString frmZYHZcon::buildCond(DigestCond& c, QMap<QString, QString>& head)
{
    auto fail = [](QLineEdit* box, const QString& m) {
        box->setFocus();
        return m;
    };
    c = DigestCond();
    head.clear();
    const QString typed = txtKm->text().trimmed();
    if (typed.isEmpty()) return fail(txtKm, QStringLiteral("没有输入科目！"));
    // kmEntered leaves the account's name in the box. While that text is unchanged, the code kept
    // beside it is used; any other text is resolved afresh.
    const QString km = !kmCode_.isEmpty() && typed == kmName_ ? kmCode_ : sys_->ResolveKm(typed, 2);
    KmPro pro;
    if (km.isEmpty() || !sys_->GetKmPro(km, pro)) return fail(txtKm, QStringLiteral("科目输入非法！"));
    // The summary reads the account and its sub-accounts: their right is asked as the detail
    // ledger asks it.
    if (const QString refused = common::AccountBookRefusal(*sys_, km); !refused.isEmpty()) return fail(txtKm, refused);
    // Another account than the one entered: its auxiliary boxes start empty.
    if (km != kmCode_) {
        // This is reached when OK is pressed after typing an account without Enter. It must run
        // before the lines below read xmClass_ and the enabled state of the boxes. The check then
        // goes on with the auxiliary boxes empty, so they do not filter.
        kmEntered();
        txtKm->setFocus();
    }
    c.account = km;
    c.debitNature = pro.DebitSide;
    head.insert(QStringLiteral("Km"), QStringLiteral(" 科目：") + km + QLatin1Char(' ') + pro.Name);
    // An auxiliary box that does not resolve stops OK, so the summary never filters by
    // another item than the one shown.
    struct Aux { QLineEdit* box; bool used; QString* code; const char* key; const char* label; std::function<QString(const QString&)> resolve; };
    // The project class of the account, also of its combined department and project items.
    c.itemClass = xmClass_;
    // The enabled states are read while this list is built. The item resolver refers to
    // c.itemClass, which therefore has to be set beforehand.
    const QList<Aux> aux = {
        {txtXm, txtXm->isEnabled(), &c.item, "Xm", " 项目：", [this, &c](const QString& t) { return sys_->ResolveItem(c.itemClass, t, 0); }},
        {txtBm, txtBm->isEnabled(), &c.dept, "Bm", " 部门：", [this](const QString& t) { return sys_->ResolveDept(t, 0); }},
        {txtKH, txtKH->isEnabled(), &c.cus, "KH", " 客户：", [this](const QString& t) { return sys_->ResolveCus(t, 0); }},
        {txtGYS, txtGYS->isEnabled(), &c.sup, "GYS", " 供应商：", [this](const QString& t) { return sys_->ResolveVen(t, 0); }},
        {txtGR, txtGR->isEnabled(), &c.person, "GR", " 个人：", [this](const QString& t) { return sys_->ResolvePerson(t, 0); }},
    };
    for (const Aux& a : aux) {
        const QString t = a.box->text().trimmed();
        // A closed box neither filters nor appears in the heading. An open but empty one filters
        // nothing and is named in the heading as "全部".
        if (!a.used || t.isEmpty()) {
            if (a.used) head.insert(QLatin1String(a.key), QString::fromUtf8(a.label) + QStringLiteral("全部"));
            continue;
        }
        const QString code = a.resolve(t);
        if (code.isEmpty()) return fail(a.box, a.box == txtXm ? QStringLiteral("项目非法！") : QStringLiteral("输入有误,请重输!"));
        *a.code = code;
        head.insert(QLatin1String(a.key), QString::fromUtf8(a.label) + t);
    }
    bool ok = false;
    const double v = gl::toNumber(txtZyLen->text(), &ok);
    if (!ok || v <= 0 || v > 30) return fail(txtZyLen, QStringLiteral("摘要前位数应在(1-30)之间!"));
    c.digestLen = qRound(v);
    for (QLineEdit* box : {txtYE1, txtYE2}) {
        const QString t = box->text().trimmed();
        // An empty box leaves its flag false, which differs from a typed 0: digestBalanceShown
        // takes the latter as a bound. Commas are removed before parsing, so "1,200.50" is read as
        // 1200.50.
        if (t.isEmpty()) continue;
        Money m;
        if (!Money::tryParse(QString(t).remove(QLatin1Char(',')), m) || m < Money()) return fail(box, QStringLiteral("余额必须是数字！"));
        (box == txtYE1 ? c.ye1 : c.ye2) = m;
        (box == txtYE1 ? c.hasYe1 : c.hasYe2) = true;
    }
    // An empty lower box counts as zero here, so an upper bound alone passes, while 500 and 100
    // are refused. With the upper box empty the range has no end to compare.
    if (c.hasYe2 && c.ye2 < c.ye1) return fail(txtYE2, QStringLiteral("余额输入有误！"));
    c.m1 = cboMonthStart->currentData().toInt();
    // An end month before the start is raised to it: May to March is queried as May alone.
    c.m2 = qMax(c.m1, cboMonthEnd->currentData().toInt());
    c.contains = TxtInclude->text().trimmed();
    c.includeUnposted = chkInclude->isChecked();
    head.insert(QStringLiteral("Month"), QStringLiteral("月份:") + cboMonthStart->currentText() + QLatin1Char('-') + cboMonthEnd->currentText());
    return {};
}

QList<std::pair<QLineEdit*, QPushButton*>> frmZYHZcon::auxBoxes() const
{
    return {{txtBm, cmdBmRef}, {txtXm, cmdXmRef}, {txtKH, cmdKHRef}, {txtGYS, cmdGYSRef}, {txtGR, cmdGRRef}};
}

void frmZYHZcon::kmEntered()
{
    // Everything tied to the account before is dropped first. If the new text does not resolve,
    // the method returns without a message, with no account kept and all auxiliary boxes empty and
    // closed.
    xmClass_.clear();
    kmCode_.clear();
    kmName_.clear();
    for (auto [box, button] : auxBoxes()) {
        box->clear();
        box->setEnabled(false);
        button->setEnabled(false);
    }
    KmPro pro;
    const QString code = sys_ ? sys_->ResolveKm(txtKm->text().trimmed(), 2) : QString();
    if (code.isEmpty() || !sys_->GetKmPro(code, pro)) return;
    kmCode_ = code;
    kmName_ = sys_->KmName(code);
    // The box now shows the name instead of what was typed; buildCond compares its text with
    // kmName_ to recognise the account as unchanged.
    txtKm->setText(kmName_);
    if (!pro.IsAss) return;
    // Opening a box also takes the focus, so the last call wins. The calls run from person up to
    // department, which leaves the cursor in the topmost open box.
    auto use = [](QLineEdit* box, QPushButton* button, bool on) {
        box->setEnabled(on);
        button->setEnabled(on);
        if (on) box->setFocus();
    };
    if (pro.IsPerson) use(txtGR, cmdGRRef, true);
    if (pro.IsVen) use(txtGYS, cmdGYSRef, true);
    if (pro.IsCus) use(txtKH, cmdKHRef, true);
    if (!pro.ItemClass.isEmpty()) {
        xmClass_ = pro.ItemClass;
        use(txtXm, cmdXmRef, true);
    }
    if (pro.IsDept) use(txtBm, cmdBmRef, true);
    // Department and project with a person, a customer or a supplier.
    const QString combined[3] = {pro.DeptPersonItemClass, pro.DeptCusItemClass, pro.DeptVenItemClass};
    QLineEdit* third[3] = {txtGR, txtKH, txtGYS};
    QPushButton* thirdButton[3] = {cmdGRRef, cmdKHRef, cmdGYSRef};
    // The first combination that has a class wins and replaces the single settings above. With
    // only DeptCusItemClass set, k is 1: person and supplier close, customer, department and
    // project open, the project class is that of the combination, and the focus goes to the
    // department.
    for (int k = 0; k < 3; ++k) {
        if (combined[k].isEmpty()) continue;
        xmClass_ = combined[k];
        for (int j = 0; j < 3; ++j) use(third[j], thirdButton[j], false);
        // Opened directly rather than through use, which would also move the focus here.
        third[k]->setEnabled(true);
        thirdButton[k]->setEnabled(true);
        use(txtBm, cmdBmRef, true);
        use(txtXm, cmdXmRef, true);
        (k == 0 ? txtXm : txtBm)->setFocus();
        break;
    }
}

// Handles Enter in an auxiliary box: resolves the text, then moves to the next open box. Returns
// false, with the focus kept in the box, when the text does not resolve. An empty box is accepted
// and just passed over.
bool frmZYHZcon::auxEntered(QLineEdit* box)
{
    const QString t = box->text().trimmed();
    if (!t.isEmpty() && sys_) {
        QString code, shown;
        if (box == txtXm) {
            // A project can be resolved only within a class, so without one the text is refused.
            // The project box keeps the text as typed, while the other boxes are rewritten with
            // what their resolver returns for display.
            code = xmClass_.isEmpty() ? QString() : sys_->ResolveItem(xmClass_, t, 0);
            shown = t;
        } else if (box == txtBm) {
            code = sys_->ResolveDept(t, 0);
            shown = sys_->ResolveDept(t, 1);
        } else if (box == txtKH) {
            code = sys_->ResolveCus(t, 0);
            shown = sys_->ResolveCus(t, 1);
        } else if (box == txtGYS) {
            code = sys_->ResolveVen(t, 0);
            shown = sys_->ResolveVen(t, 1);
        } else {
            code = sys_->ResolvePerson(t, 0);
            shown = sys_->ResolvePerson(t, 1);
        }
        if (code.isEmpty()) {
            if (box == txtXm) ui::MsgBox(QStringLiteral("项目非法！"), ui::vbInformation, QString());
            else ui::MsgBox(QStringLiteral("输入有误,请重输!"), ui::vbInformation, QStringLiteral("提示信息"));
            box->setFocus();
            return false;
        }
        if (!shown.isEmpty()) box->setText(shown);
    }
    // The search for the next box runs forward: from the department to project, customer,
    // supplier, person, and from the project to the last three. If none of them is open, or the
    // box is one of those three, the focus goes to the lower balance box.
    QList<QLineEdit*> next;
    if (box == txtBm) next = {txtXm, txtKH, txtGYS, txtGR};
    else if (box == txtXm) next = {txtKH, txtGYS, txtGR};
    for (QLineEdit* n : next)
        if (n->isEnabled()) {
            n->setFocus();
            return true;
        }
    txtYE1->setFocus();
    return true;
}

bool frmZYHZcon::eventFilter(QObject* o, QEvent* e)
{
    // Enter is consumed in the account and auxiliary boxes by returning true. Passed on, it would
    // reach the dialog, where Enter presses the default button and could submit conditions that
    // are still being filled in.
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (o == txtKm) {
                RunShowingError([this] { kmEntered(); });
                return true;
            }
            for (auto [box, button] : auxBoxes())
                if (o == box) {
                    // The binding is copied into a named capture because C++17 does not let a
                    // lambda capture a structured binding directly.
                    RunShowingError([this, box = box] { auxEntered(box); });
                    return true;
                }
        }
    }
    return QDialog::eventFilter(o, e);
}

bool frmZYHZcon::cmdOK_Click()
{
    DigestCond c;
    QMap<QString, QString> head;
    const QString m = buildCond(c, head);
    if (!m.isEmpty()) {
        ui::MsgBox(m, ui::vbInformation, QString());
        return false;
    }
    // The window tied to this dialog comes first, then one already open, and a new one is made if
    // neither exists. Keeping it in win_ makes later uses of the dialog refill the same window.
    frmZYHZ* w = win_ ? win_.data() : openDigestWindow();
    const bool fresh = !w;
    if (fresh) w = new frmZYHZ(sys_);
    win_ = w;
    // The window keeps the dialog that filled it: 查询 shows it again with all its values.
    if (!w->condDialog) w->condDialog = this;
    // buildCond starts from a fresh DigestCond with sort type 1, so the order chosen in the window
    // is carried over before the condition is replaced.
    c.sortType = w->digest()->cond.sortType;
    // The condition and its heading are replaced together and before the reload, since page()
    // reads both; otherwise the rows could stand under the heading of another query.
    w->digest()->cond = c;
    w->digest()->head = head;
    hide();
    showBookWindow(w);
    w->reload();
    showBookWindow(w);
    accept();
    return true;
}

void frmZYHZ::keyPressEvent(QKeyEvent* e)
{
    // F3 asks again, Ctrl+P prints.
    if (bookKeys(e, QStringLiteral("rSearch"))) return;
    // Keys that bookKeys does not take keep the handling of the base window.
    BookWindow::keyPressEvent(e);
}

} // namespace gl::books::cashflow

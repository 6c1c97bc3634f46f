#include "cashier/BankWindows.h"
#include "cashier/query/QueryWindows.h"

#include "books/BookServices.h"

#include "common/core/Globals.h"
#include "common/core/Launchers.h"
#include "common/core/TaskCheck.h"
#include "common/core/WindowServices.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "platform/print/GridExport.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/WaitWindow.h"
#include "platform/ui/WindowClose.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QTableWidget>
#include <QTextDocument>
#include <QToolBar>
#include <QVBoxLayout>

#include <array>
#include <functional>

namespace gl::cashier {

namespace {

const QString kTitle = QStringLiteral("提示信息");
const QString kWorkbenchId = QStringLiteral("GL040703");
const QString kOverviewId = QStringLiteral("GL040704");

QString dateText(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("yyyy.MM.dd")) : QString(); }
QString amountText(Money m) { return m.toString(2, true); }

void showError(const std::exception& e, QWidget* owner)
{
    const auto* db = dynamic_cast<const DbError*>(&e);
    ui::MsgBox(db ? db->description() : QString::fromLocal8Bit(e.what()), ui::vbCritical, kTitle, owner);
}

QPushButton* button(const QString& name, const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(true);
    return b;
}

QAction* tool(QToolBar* bar, const QString& key, const QString& text, const QString& tip = {})
{
    QAction* a = bar->addAction(text);
    a->setObjectName(key);
    a->setToolTip(tip.isEmpty() ? text : tip);
    return a;
}

// Esc closes the whole window with its task.
void escCloses(QWidget* w)
{
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), w);
    esc->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(esc, &QShortcut::activated, w, [w] { ui::closeWholeWindow(w); });
}

void showInMdi(QWidget* w)
{
    if (const auto& show = books::bookServices().showWindow) show(w);
    else w->show();
}

// 确定 and 取消 at the foot of a dialog; 确定 runs onOk, the default on Enter.
QHBoxLayout* okCancel(QDialog* d, const std::function<void()>& onOk)
{
    auto* ok = button(QStringLiteral("Command1"), QStringLiteral("确定"), d);
    auto* cancel = button(QStringLiteral("Command2"), QStringLiteral("取消"), d);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, d, onOk);
    QObject::connect(cancel, &QPushButton::clicked, d, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    return buttons;
}

QTableWidget* grid(const QString& name, const QStringList& heads, QWidget* parent)
{
    auto* g = new QTableWidget(0, int(heads.size()), parent);
    g->setObjectName(name);
    g->setHorizontalHeaderLabels(heads);
    g->verticalHeader()->setVisible(false);
    g->verticalHeader()->setDefaultSectionSize(20);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    return g;
}

QTableWidgetItem* cell(const QString& text, Qt::Alignment align)
{
    auto* it = new QTableWidgetItem(text);
    it->setTextAlignment(align | Qt::AlignVCenter);
    return it;
}

// Prints (action 1) or previews (2) an HTML report.
void printHtml(const QString& html, int action, QWidget* owner)
{
    QTextDocument doc;
    doc.setHtml(html);
    QPrinter printer;
    if (action == 2) {
        QPrintPreviewDialog dlg(&printer, owner);
        QObject::connect(&dlg, &QPrintPreviewDialog::paintRequested, owner, [&doc](QPrinter* p) { doc.print(p); });
        dlg.exec();
    } else {
        doc.print(&printer);
    }
}

QString printFoot(SysObject& sys)
{
    return QStringLiteral("<p>核算单位:%1　制表:%2　打印日期:%3</p>")
        .arg(sys.AccInfo().UnitName.toHtmlEscaped(), sys.CurUser().Name.toHtmlEscaped(),
             QDate::currentDate().toString(QStringLiteral("yyyy.MM.dd")));
}

// A statement in its two-sided form: four rows of caption and amount per side.
using TwoSided = std::array<std::array<QString, 4>, 4>;

TwoSided twoSided(const QString& qy0, const QString& qy1, const QString& qy2, const QString& qy3, const QString& yh0,
                  const QString& yh1, const QString& yh2, const QString& yh3, const QString& firstCaption)
{
    return {{{firstCaption, qy0, firstCaption, yh0},
             {QStringLiteral("加：银行已收，企业未收"), qy1, QStringLiteral("加：企业已收，银行未收"), yh1},
             {QStringLiteral("减：银行已付，企业未付"), qy2, QStringLiteral("减：企业已付，银行未付"), yh2},
             {QStringLiteral("调整后余额："), qy3, QStringLiteral("调整后余额："), yh3}}};
}

void printTwoSided(SysObject& sys, const QString& title, const QStringList& head, const TwoSided& t, int action, QWidget* owner)
{
    QString html = QStringLiteral("<h2 align=center>%1</h2>").arg(title.toHtmlEscaped());
    for (const QString& h : head) html += QStringLiteral("<p>%1</p>").arg(h.toHtmlEscaped());
    html += QStringLiteral("<table border=1 cellspacing=0 cellpadding=4 width=100%><tr><th colspan=2>单位日记账</th><th colspan=2>银行对账单</th></tr>");
    for (const auto& row : t)
        html += QStringLiteral("<tr><td>%1</td><td align=right>%2</td><td>%3</td><td align=right>%4</td></tr>")
                    .arg(row[0].toHtmlEscaped(), row[1].toHtmlEscaped(), row[2].toHtmlEscaped(), row[3].toHtmlEscaped());
    html += QStringLiteral("</table>") + printFoot(sys);
    printHtml(html, action, owner);
}

void outputTwoSided(const TwoSided& t, QWidget* owner, const QString& fileName)
{
    const QString path = QFileDialog::getSaveFileName(owner, QStringLiteral("数据输出"), fileName, QStringLiteral("Excel (*.xlsx);;CSV (*.csv)"));
    if (path.isEmpty()) return;
    print::ExportTable e;
    e.cols = {{QStringLiteral("单位日记账项目"), print::kindText, 30}, {QStringLiteral("单位日记账余额"), print::kindCurrency, 16},
              {QStringLiteral("银行对账单项目"), print::kindText, 30}, {QStringLiteral("银行对账单余额"), print::kindCurrency, 16}};
    for (const auto& row : t) e.rows << QStringList{row[0], row[1], row[2], row[3]};
    const QString err = print::writeExport(path, e);
    if (!err.isEmpty()) ui::MsgBox(err, ui::vbExclamation, kTitle, owner);
}

template <class F>
auto guardedBy(QWidget* owner, F f)
{
    return [owner, f] {
        try {
            f();
        } catch (const std::exception& e) {
            showError(e, owner);
        }
    };
}

QLabel* namedLabel(QWidget* parent, const QString& name, const QString& text, Qt::Alignment a = Qt::AlignLeft)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setAlignment(a | Qt::AlignVCenter);
    return l;
}

// The frame of a two-sided statement: the headings of both sides, then four lines of caption
// and value per side (values: company side top down, then bank side).
QGroupBox* twoSidedFrame(QWidget* parent, const QString& firstCaption, const std::array<QWidget*, 8>& values)
{
    auto* frame = new QGroupBox(parent);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto* g = new QGridLayout(frame);
    g->setHorizontalSpacing(18);
    auto* t2 = namedLabel(frame, QStringLiteral("Picture2"), QStringLiteral("单位日记账"), Qt::AlignHCenter);
    auto* t3 = namedLabel(frame, QStringLiteral("Picture3"), QStringLiteral("银行对账单"), Qt::AlignHCenter);
    t2->setStyleSheet(QStringLiteral("font-weight: bold"));
    t3->setStyleSheet(QStringLiteral("font-weight: bold"));
    g->addWidget(t2, 0, 0, 1, 2);
    g->addWidget(t3, 0, 2, 1, 2);
    const QString captions[8] = {firstCaption, QStringLiteral("加：银行已收     企业未收"), QStringLiteral("减：银行已付     企业未付"),
                                 QStringLiteral("调整后余额"), firstCaption, QStringLiteral("加：企业已收     银行未收"),
                                 QStringLiteral("减：企业已付     银行未付"), QStringLiteral("调整后余额")};
    const char* names[8] = {"Label3", "LABEL4", "Label5", "Label6", "Label7", "Label8", "Label9", "Label10"};
    for (int i = 0; i < 8; ++i) {
        const int row = 1 + i % 4, col = i < 4 ? 0 : 2;
        g->addWidget(namedLabel(frame, QString::fromLatin1(names[i]), captions[i]), row, col);
        g->addWidget(values[i], row, col + 1, Qt::AlignRight);
    }
    return frame;
}

constexpr int kTickRole = Qt::UserRole + 1;
constexpr int kIdRole = Qt::UserRole;

} // namespace

// ---------------------------------------------------------------- account choice

frmYHKMXZ1::frmYHKMXZ1(SysObject& sys, bool withMonths, QWidget* parent) : QDialog(parent), sys_(sys)
{
    setObjectName(QStringLiteral("frmYHKMXZ1"));
    setWindowTitle(QStringLiteral("银行科目选择"));
    auto* frame = new QGroupBox(QStringLiteral("请选择银行科目"), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    Combo1 = new QComboBox(frame);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    for (const auto& [code, name] : bankAccounts(*sys.AccConn())) Combo1->addItem(name + QLatin1Char('(') + code + QLatin1Char(')'), code);
    Combo2 = new QComboBox(frame);
    Combo2->setObjectName(QStringLiteral("Combo2"));
    Combo3 = new QComboBox(frame);
    Combo3->setObjectName(QStringLiteral("Combo3"));
    Combo2->addItem(QString(), 0);
    for (int i = 0; i < sys.Periods().Count(); ++i) {
        Combo2->addItem(sys.Periods().MonthText(i), i + 1);
        Combo3->addItem(sys.Periods().MonthText(i), i + 1);
    }
    // The end month follows a start month chosen after it.
    connect(Combo2, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i > 0 && Combo3->currentIndex() < i - 1) Combo3->setCurrentIndex(i - 1);
    });
    const int p = sys.LoginInfo().Period;
    if (p > 0) Combo3->setCurrentIndex(p - 1);
    Check1 = new QCheckBox(QStringLiteral("显示已达账"), frame);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setChecked(true);
    auto* g = new QGridLayout(frame);
    auto* l1 = new QLabel(QStringLiteral("科目"), frame);
    l1->setObjectName(QStringLiteral("Label1"));
    g->addWidget(l1, 0, 0);
    g->addWidget(Combo1, 0, 1, 1, 3);
    auto* l2 = new QLabel(QStringLiteral("月份"), frame);
    l2->setObjectName(QStringLiteral("Label2"));
    auto* l3 = new QLabel(QStringLiteral("-"), frame);
    l3->setObjectName(QStringLiteral("Label3"));
    g->addWidget(l2, 1, 0);
    g->addWidget(Combo2, 1, 1);
    g->addWidget(l3, 1, 2);
    g->addWidget(Combo3, 1, 3);
    g->addWidget(Check1, 2, 1, 1, 3);
    for (QWidget* w : {static_cast<QWidget*>(l2), static_cast<QWidget*>(l3), static_cast<QWidget*>(Combo2),
                       static_cast<QWidget*>(Combo3), static_cast<QWidget*>(Check1)})
        w->setVisible(withMonths);
    auto* buttons = okCancel(this, [this] {
        if (Combo1->currentIndex() >= 0) accept();
    });
    auto* v = new QVBoxLayout(this);
    v->addWidget(frame);
    v->addLayout(buttons);
}

QString frmYHKMXZ1::code() const { return Combo1->currentData().toString(); }

RecRange frmYHKMXZ1::range() const
{
    RecRange r;
    const int from = Combo2->currentData().toInt();
    const int to = Combo3->currentData().toInt();
    if (from > 0) r.first = sys_.Periods().MonthDate(from - 1, 0);
    if (to > 0) r.last = sys_.Periods().MonthDate(to - 1, 1);
    return r;
}

bool frmYHKMXZ1::showTicked() const { return Check1->isChecked(); }

// ---------------------------------------------------------------- matching dialog

frmYHDZAuto::frmYHDZAuto(bool debitDir, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmYHDZAuto"));
    setWindowTitle(QStringLiteral("自动对账"));
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setPlaceholderText(QStringLiteral("yyyy.mm.dd"));
    auto* frame = new QGroupBox(QStringLiteral("对账条件"), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    Check1 = new QCheckBox(QStringLiteral("日期相差"), frame);
    Check1->setObjectName(QStringLiteral("Check1"));
    Text2 = new QLineEdit(QStringLiteral("12"), frame);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setMaxLength(2);
    Text2->setInputMask(QStringLiteral("09"));
    Text2->setMaximumWidth(40);
    Check2 = new QCheckBox(QStringLiteral("结算方式相同"), frame);
    Check2->setObjectName(QStringLiteral("Check2"));
    Check3 = new QCheckBox(QStringLiteral("结算票号相同"), frame);
    Check3->setObjectName(QStringLiteral("Check3"));
    Check4 = new QCheckBox(debitDir ? QStringLiteral("方向相同，金额相同") : QStringLiteral("方向相反，金额相同"), frame);
    Check4->setObjectName(QStringLiteral("Check4"));
    Check4->setEnabled(false);
    for (QCheckBox* b : {Check1, Check2, Check3, Check4}) b->setChecked(true);
    auto* g = new QGridLayout(frame);
    auto* days = new QHBoxLayout;
    days->addWidget(Check1);
    days->addWidget(Text2);
    auto* l2 = new QLabel(QStringLiteral("之内"), frame);
    l2->setObjectName(QStringLiteral("Label2"));
    days->addWidget(l2);
    days->addStretch();
    g->addLayout(days, 0, 0);
    g->addWidget(Check2, 1, 0);
    g->addWidget(Check3, 2, 0);
    g->addWidget(Check4, 3, 0);
    auto* top = new QHBoxLayout;
    auto* l1 = new QLabel(QStringLiteral("截止日期"), this);
    l1->setObjectName(QStringLiteral("Label1"));
    top->addWidget(l1);
    top->addWidget(Text1);
    auto* buttons = okCancel(this, [this] { confirm(); });
    auto* v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addWidget(frame);
    v->addLayout(buttons);
}

void frmYHDZAuto::confirm()
{
    const QString text = Text1->text().trimmed();
    Text1->setText(text);
    rules_ = {};
    if (!text.isEmpty()) {
        rules_.cutoff = SysObject::TextToDate(text);
        if (!rules_.cutoff.isValid() || !SysObject::CheckDateText(text)) {
            Text1->setFocus();
            Text1->selectAll();
            return;
        }
    }
    rules_.dateRule = Check1->isChecked();
    rules_.days = Text2->text().trimmed().toInt();
    rules_.settleRule = Check2->isChecked();
    rules_.billRule = Check3->isChecked();
    accept();
}

// ---------------------------------------------------------------- un-reconcile dialog

frmYhUnAuto::frmYhUnAuto(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmYhUnAuto"));
    setWindowTitle(QStringLiteral("银行反对账范围"));
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    for (int m = 1; m <= 12; ++m) Combo1->addItem(QString::number(m));
    Combo2 = new QComboBox(this);
    Combo2->setObjectName(QStringLiteral("Combo2"));
    Combo2->addItems({QStringLiteral("全部"), QStringLiteral("自动勾对"), QStringLiteral("手工勾对")});
    auto* row = new QHBoxLayout;
    const QStringList labels = {QStringLiteral("一直反对账到"), QStringLiteral("月为止的"), QStringLiteral("数据")};
    QWidget* parts[] = {nullptr, Combo1, nullptr, Combo2, nullptr};
    for (int i = 0, l = 0; i < 5; ++i) {
        if (parts[i]) {
            row->addWidget(parts[i]);
        } else {
            auto* lab = new QLabel(labels[l], this);
            lab->setObjectName(QStringLiteral("Label%1").arg(++l));
            row->addWidget(lab);
        }
    }
    auto* buttons = okCancel(this, [this] { accept(); });
    auto* v = new QVBoxLayout(this);
    v->addLayout(row);
    v->addLayout(buttons);
}

int frmYhUnAuto::month() const { return Combo1->currentIndex() + 1; }
int frmYhUnAuto::kind() const { return Combo2->currentIndex() + 1; }

// ---------------------------------------------------------------- balance check

frmYHDZCheck::frmYHDZCheck(const CheckTotals& t, bool debitDir, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmYHDZCheck"));
    setWindowTitle(QStringLiteral("对账平衡检查"));
    MSGrid1 = new QTableWidget(3, 3, this);
    MSGrid1->setObjectName(QStringLiteral("MSGrid1"));
    MSGrid1->horizontalHeader()->setVisible(false);
    MSGrid1->verticalHeader()->setVisible(false);
    MSGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    const QString texts[3][3] = {{QStringLiteral("平衡检查"), QStringLiteral("单位日记账"), QStringLiteral("银行对账单")},
                                 {QStringLiteral("收入合计"), amountText(t.qyJf), amountText(t.bankIn(debitDir))},
                                 {QStringLiteral("支出合计"), amountText(t.qyDf), amountText(t.bankOut(debitDir))}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            MSGrid1->setItem(r, c, cell(texts[r][c], r > 0 && c > 0 ? Qt::AlignRight : Qt::AlignHCenter));
    MSGrid1->setColumnWidth(0, 90);
    MSGrid1->setColumnWidth(1, 130);
    MSGrid1->setColumnWidth(2, 130);
    MSGrid1->setFixedSize(354, 3 * 30 + 4);
    for (int r = 0; r < 3; ++r) MSGrid1->setRowHeight(r, 30);
    const bool ok = t.balanced(debitDir);
    Label1 = new QLabel(QStringLiteral("● 平衡"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setStyleSheet(QStringLiteral("color: #1a7f37; font-weight: bold"));
    Label2 = new QLabel(QStringLiteral("● 不平衡"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold"));
    Label1->setVisible(ok);
    Label2->setVisible(!ok);
    auto* close = button(QStringLiteral("Command1"), QStringLiteral("确认"), this);
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* row = new QHBoxLayout;
    row->addWidget(Label1);
    row->addWidget(Label2);
    row->addStretch();
    row->addWidget(close);
    auto* v = new QVBoxLayout(this);
    v->addWidget(MSGrid1);
    v->addLayout(row);
}

// ---------------------------------------------------------------- workbench

frmYHDZNew::frmYHDZNew(SysObject& sys, const QString& code, const RecRange& range, bool showTicked, QWidget* parent)
    : QWidget(parent), sys_(sys), range_(range), showTicked_(showTicked)
{
    setObjectName(QStringLiteral("frmYHDZNew"));
    setWindowTitle(QStringLiteral("银行对账"));
    setAttribute(Qt::WA_DeleteOnClose);
    acc_ = readBankAccount(sys, code);
    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(tool(Toolbar1, QStringLiteral("auto"), QStringLiteral("对账"), QStringLiteral("自动对账")), &QAction::triggered, this,
            [this] { guarded([this] { AutoBankCheck(); }); });
    connect(tool(Toolbar1, QStringLiteral("unauto"), QStringLiteral("取消"), QStringLiteral("取消对账")), &QAction::triggered, this,
            [this] { guarded([this] { UnAuto(); }); });
    Toolbar1->addSeparator();
    QAction* ref = tool(Toolbar1, QStringLiteral("ref"), QStringLiteral("对照"));
    ref->setCheckable(true);
    connect(ref, &QAction::toggled, this, [this](bool on) { guarded([this, on] { on ? ShowCounterpart() : ShowAllRows(); }); });
    Toolbar1->addSeparator();
    connect(tool(Toolbar1, QStringLiteral("check"), QStringLiteral("检查")), &QAction::triggered, this,
            [this] { guarded([this] { BalanceCheck(); }); });
    Toolbar1->addSeparator();
    connect(tool(Toolbar1, QStringLiteral("exit"), QStringLiteral("退出")), &QAction::triggered, this,
            [this] { ui::closeWholeWindow(this); });

    Label5 = new QLabel(this);
    Label5->setObjectName(QStringLiteral("Label5"));
    Command1 = button(QStringLiteral("Command1"), QStringLiteral("显示方向"), this);
    connect(Command1, &QPushButton::clicked, this, [this] {
        stacked_ = !stacked_;
        relayout();
    });
    MSGrid1 = grid(QStringLiteral("MSGrid1"),
                   {QStringLiteral("凭证日期"), QStringLiteral("票据日期"), QStringLiteral("结算方式"), QStringLiteral("票号"),
                    QStringLiteral("方向"), QStringLiteral("金额"), QStringLiteral("两清"), QStringLiteral("凭证号数"), QStringLiteral("摘    要")},
                   this);
    MsGrid2 = grid(QStringLiteral("MsGrid2"),
                   {QStringLiteral("日期"), QStringLiteral("结算方式"), QStringLiteral("票号"), QStringLiteral("方向"), QStringLiteral("金额"),
                    QStringLiteral("两清")},
                   this);
    const int w1[] = {84, 84, 60, 84, 36, 100, 36, 80, 150};
    for (int i = 0; i < 9; ++i) MSGrid1->setColumnWidth(i, w1[i]);
    const int w2[] = {84, 60, 84, 36, 100, 36};
    for (int i = 0; i < 6; ++i) MsGrid2->setColumnWidth(i, w2[i]);
    for (QTableWidget* g : {MSGrid1, MsGrid2}) {
        g->installEventFilter(this);
        g->viewport()->installEventFilter(this);
        connect(g, &QTableWidget::cellDoubleClicked, this, [this, g](int, int col) {
            const bool bank = g == MsGrid2;
            if (col == (bank ? 5 : 6)) guarded([this, bank] { TickRow(bank); });
        });
        connect(g, &QTableWidget::currentCellChanged, this, [this, g] {
            bankClicked_ = g == MsGrid2;
            if (Toolbar1->findChild<QAction*>(QStringLiteral("ref")) && findChild<QAction*>(QStringLiteral("ref"))->isChecked())
                guarded([this] { ShowCounterpart(); });
        });
    }
    body_ = new QWidget(this);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(4, 4, 4, 4);
    v->addWidget(Toolbar1);
    auto* status = new QHBoxLayout;
    status->addWidget(Label5, 1);
    status->addWidget(Command1);
    v->addLayout(status);
    v->addWidget(body_, 1);
    relayout();
    escCloses(this);
    resize(1240, 680);
}

frmYHDZNew::~frmYHDZNew()
{
    if (locked_) sys_.LockCode(acc_.code, 0, kWorkbenchId);
    if (!taskId_.isEmpty()) TaskCheck(taskId_, 0);
}

void frmYHDZNew::closeEvent(QCloseEvent* e)
{
    if (locked_) sys_.LockCode(acc_.code, 0, kWorkbenchId);
    locked_ = false;
    if (!taskId_.isEmpty()) TaskCheck(taskId_, 0);
    taskId_.clear();
    e->accept();
}

template <class F>
void frmYHDZNew::guarded(F f)
{
    try {
        f();
    } catch (const std::exception& e) {
        Toolbar1->setEnabled(true);
        showError(e, this);
    }
}

void frmYHDZNew::relayout()
{
    delete body_->layout();
    auto titled = [this](QTableWidget* g, const QString& title, const QString& name) {
        QLabel* t = body_->findChild<QLabel*>(name);
        if (!t) {
            t = new QLabel(title, body_);
            t->setObjectName(name);
            t->setAlignment(Qt::AlignCenter);
            t->setStyleSheet(QStringLiteral("font-weight: bold; padding: 3px"));
        }
        auto* box = new QVBoxLayout;
        box->addWidget(t);
        box->addWidget(g, 1);
        return box;
    };
    QBoxLayout* l = stacked_ ? static_cast<QBoxLayout*>(new QVBoxLayout(body_)) : static_cast<QBoxLayout*>(new QHBoxLayout(body_));
    l->setContentsMargins(0, 0, 0, 0);
    l->addLayout(titled(MSGrid1, QStringLiteral("单位日记账"), QStringLiteral("Picture2")), stacked_ ? 1 : 3);
    l->addLayout(titled(MsGrid2, QStringLiteral("银行对账单"), QStringLiteral("Picture3")), stacked_ ? 1 : 2);
}

void frmYHDZNew::fillGrid(bool bankSide, const QVector<RecLine>& lines)
{
    QTableWidget* g = bankSide ? MsGrid2 : MSGrid1;
    g->setUpdatesEnabled(false);
    g->setRowCount(0);
    g->setRowCount(int(lines.size()));
    const auto c = Qt::AlignHCenter;
    const auto r = Qt::AlignRight;
    for (int i = 0; i < lines.size(); ++i) {
        const RecLine& l = lines[i];
        QList<QTableWidgetItem*> items;
        const QString dir = l.debit ? QStringLiteral("借") : QStringLiteral("贷");
        if (bankSide) {
            items = {cell(dateText(l.date), c), cell(l.settle, c), cell(l.bill, c), cell(dir, c), cell(amountText(l.amount), r),
                     cell(tickMark(l.tick), c)};
        } else {
            items = {cell(dateText(l.date), c), cell(dateText(l.billDate), c), cell(l.settle, c), cell(l.bill, c), cell(dir, r),
                     cell(amountText(l.amount), r), cell(tickMark(l.tick), c),
                     cell(l.sign + QLatin1Char('-') + QStringLiteral("%1").arg(l.voucherNo, 4, 10, QLatin1Char('0')), c),
                     cell(l.digest, Qt::AlignLeft)};
        }
        for (int k = 0; k < items.size(); ++k) {
            if (l.tick > 0) items[k]->setBackground(glMarkColor);
            g->setItem(i, k, items[k]);
        }
        items[0]->setData(kIdRole, l.id);
        items[0]->setData(kTickRole, l.tick);
        items[bankSide ? 5 : 6]->setForeground(Qt::red);
    }
    g->setUpdatesEnabled(true);
}

void frmYHDZNew::LoadData()
{
    acc_ = readBankAccount(sys_, acc_.code);
    Toolbar1->setEnabled(false);
    fillGrid(false, loadCompanyLines(*sys_.AccConn(), acc_, range_, showTicked_));
    fillGrid(true, loadBankLines(*sys_.AccConn(), acc_, range_, showTicked_));
    Label5->setText(QStringLiteral("科目：") + acc_.code + QLatin1Char('(') + acc_.name + QLatin1Char(')'));
    Toolbar1->setEnabled(true);
    if (auto* ref = findChild<QAction*>(QStringLiteral("ref")); ref && ref->isChecked()) ShowCounterpart();
}

void frmYHDZNew::AutoBankCheck()
{
    frmYHDZAuto dlg(acc_.debitDir, this);
    if (dlg.exec() != QDialog::Accepted) return;
    Toolbar1->setEnabled(false);
    Label5->setText(QStringLiteral("正在对帐..."));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    MatchResult r;
    try {
        r = autoMatch(sys_, acc_, range_, dlg.rules());
    } catch (...) {
        QApplication::restoreOverrideCursor();
        LoadData();
        throw;
    }
    QApplication::restoreOverrideCursor();
    LoadData();
    Label5->setText(Label5->text() + QStringLiteral("    本次勾对：单位日记账 %1 笔，银行对账单 %2 笔").arg(r.companyTicked).arg(r.bankTicked));
}

void frmYHDZNew::UnAuto()
{
    frmYhUnAuto dlg(this);
    if (dlg.exec() != QDialog::Accepted) return;
    if (ui::MsgBox(QStringLiteral("确实要取消 %1 月以后的%2对账标志吗？").arg(dlg.month()).arg(dlg.Combo2->currentText()),
                   ui::vbYesNo | ui::vbQuestion, kTitle, this) != ui::vbYes)
        return;
    unreconcile(*sys_.AccConn(), acc_.code, dlg.month(), dlg.kind());
    LoadData();
}

void frmYHDZNew::BalanceCheck()
{
    acc_ = readBankAccount(sys_, acc_.code);
    frmYHDZCheck dlg(balanceCheck(*sys_.AccConn(), acc_), acc_.debitDir, this);
    dlg.exec();
}

void frmYHDZNew::TickRow(bool bankSide)
{
    QTableWidget* g = bankSide ? MsGrid2 : MSGrid1;
    const int row = g->currentRow();
    if (row < 0) return;
    QTableWidgetItem* first = g->item(row, 0);
    const qint64 id = first->data(kIdRole).toLongLong();
    const int shown = first->data(kTickRole).toInt();
    int now = 0;
    switch (toggleTick(sys_, bankSide, id, shown, now)) {
    case TickOutcome::Missing:
        ui::MsgBox((bankSide ? QStringLiteral("银行对账单中索引不到 id=") : QStringLiteral("单位日记账中索引不到 id=")) + QString::number(id)
                       + QStringLiteral(" 的记录"),
                   ui::vbOKOnly, kTitle, this);
        return;
    case TickOutcome::Changed:
        ui::MsgBox(QStringLiteral("这一行已被其他操作修改，请重新对账。"), ui::vbExclamation, kTitle, this);
        LoadData();
        return;
    case TickOutcome::Done: break;
    }
    first->setData(kTickRole, now);
    g->item(row, bankSide ? 5 : 6)->setText(tickMark(now));
    for (int c = 0; c < g->columnCount(); ++c) g->item(row, c)->setBackground(now > 0 ? QBrush(glMarkColor) : QBrush(Qt::white));
}

// The other grid shows only the possible counterparts of the current line: the same bill
// number when the bill column is current, else the facing direction and the same amount.
void frmYHDZNew::ShowCounterpart()
{
    QTableWidget* from = bankClicked_ ? MsGrid2 : MSGrid1;
    QTableWidget* to = bankClicked_ ? MSGrid1 : MsGrid2;
    const int row = from->currentRow();
    if (row < 0) return ShowAllRows();
    const int billFrom = bankClicked_ ? 2 : 3, dirFrom = bankClicked_ ? 3 : 4, amtFrom = bankClicked_ ? 4 : 5;
    const int billTo = bankClicked_ ? 3 : 2, dirTo = bankClicked_ ? 4 : 3, amtTo = bankClicked_ ? 5 : 4;
    const bool byBill = from->currentColumn() == billFrom;
    const QString bill = from->item(row, billFrom)->text().trimmed();
    const QString dir = from->item(row, dirFrom)->text();
    const QString amount = from->item(row, amtFrom)->text();
    // The statement faces the company side in the opposite column unless it keeps its
    // balance on the debit side.
    const QString wantDir = acc_.debitDir ? dir : (dir == QStringLiteral("借") ? QStringLiteral("贷") : QStringLiteral("借"));
    for (int r = 0; r < to->rowCount(); ++r) {
        const bool show = byBill ? (bill.isEmpty() || to->item(r, billTo)->text().trimmed().compare(bill, Qt::CaseInsensitive) == 0)
                                 : (to->item(r, dirTo)->text() == wantDir && to->item(r, amtTo)->text() == amount);
        to->setRowHidden(r, !show);
    }
}

void frmYHDZNew::ShowAllRows()
{
    for (QTableWidget* g : {MSGrid1, MsGrid2})
        for (int r = 0; r < g->rowCount(); ++r) g->setRowHidden(r, false);
}

bool frmYHDZNew::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Space) {
        for (QTableWidget* g : {MSGrid1, MsGrid2}) {
            if (o != g) continue;
            const bool bank = g == MsGrid2;
            if (g->currentColumn() == (bank ? 5 : 6)) guarded([this, bank] { TickRow(bank); });
            return true;
        }
    }
    if (e->type() == QEvent::MouseButtonPress) bankClicked_ = o == MsGrid2->viewport();
    return QWidget::eventFilter(o, e);
}

// ---------------------------------------------------------------- adjustment statements

namespace {
const QStringList kTjHeads = {QStringLiteral("银行科目（账户）"), QStringLiteral("对账截止日期"), QStringLiteral("单位账账面余额"),
                              QStringLiteral("对账单账面余额"), QStringLiteral("调整后存款余额"), {}, {}, {}, {}, {}, {}};
}

frmYETJB::frmYETJB(SysObject& sys, QWidget* parent) : QWidget(parent), sys_(sys)
{
    setObjectName(QStringLiteral("frmYETJB"));
    setWindowTitle(QStringLiteral("银行存款余额调节表"));
    setAttribute(Qt::WA_DeleteOnClose);
    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto guard = [this](auto f) {
        return [this, f] {
            try {
                f();
            } catch (const std::exception& e) {
                showError(e, this);
            }
        };
    };
    connect(tool(Toolbar1, QStringLiteral("print"), QStringLiteral("打印")), &QAction::triggered, this, guard([this] { Print(1); }));
    connect(tool(Toolbar1, QStringLiteral("preview"), QStringLiteral("预览")), &QAction::triggered, this, guard([this] { Print(2); }));
    connect(tool(Toolbar1, QStringLiteral("dout"), QStringLiteral("输出"), QStringLiteral("数据输出")), &QAction::triggered, this, guard([this] {
                const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("数据输出"), QStringLiteral("余额调节表.xlsx"),
                                                                  QStringLiteral("Excel (*.xlsx);;CSV (*.csv)"));
                if (!path.isEmpty()) OutputTo(path);
            }));
    Toolbar1->addSeparator();
    QAction* view = tool(Toolbar1, QStringLiteral("view"), QStringLiteral("查看"));
    connect(view, &QAction::triggered, this, guard([this] { ShowStatement(); }));
    Toolbar1->addSeparator();
    connect(tool(Toolbar1, QStringLiteral("exit"), QStringLiteral("退出")), &QAction::triggered, this, [this] { ui::closeWholeWindow(this); });

    MSGrid1 = grid(QStringLiteral("MSGrid1"), kTjHeads, this);
    const int widths[] = {220, 100, 140, 140, 140};
    for (int i = 0; i < 5; ++i) MSGrid1->setColumnWidth(i, widths[i]);
    for (int i = 5; i < 11; ++i) MSGrid1->setColumnHidden(i, true);
    connect(MSGrid1, &QTableWidget::cellDoubleClicked, this, guard([this] { ShowStatement(); }));
    for (const auto& [code, name] : bankAccounts(*sys.AccConn())) {
        const AdjustRow r = adjustRow(sys, code);
        rows.append(r);
        const int i = MSGrid1->rowCount();
        MSGrid1->insertRow(i);
        const QString texts[] = {r.name + QLatin1Char('(') + r.code + QLatin1Char(')'), dateText(r.cutoff), amountText(r.bq), amountText(r.by),
                                 r.balanced() ? amountText(r.tq) : QStringLiteral("不平衡"), amountText(r.uqd), amountText(r.uqc),
                                 amountText(r.uyd), amountText(r.uyc), amountText(r.tq), amountText(r.ty)};
        for (int c = 0; c < 11; ++c) MSGrid1->setItem(i, c, cell(texts[c], c == 0 ? Qt::AlignLeft : (c == 1 ? Qt::AlignHCenter : Qt::AlignRight)));
    }
    view->setEnabled(!rows.isEmpty());
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(4, 4, 4, 4);
    v->addWidget(Toolbar1);
    v->addWidget(MSGrid1, 1);
    escCloses(this);
    resize(900, 420);
}

frmYETJB::~frmYETJB()
{
    if (!taskId_.isEmpty()) TaskCheck(taskId_, 0);
}

void frmYETJB::ShowStatement()
{
    const int row = MSGrid1->currentRow();
    if (row < 0 || row >= rows.size()) {
        ui::MsgBox(QStringLiteral("请先选择一个银行科目。"), ui::vbOKOnly, kTitle, this);
        return;
    }
    frmYETJB1 dlg(sys_, rows[row], this);
    dlg.exec();
}

void frmYETJB::OutputTo(const QString& path)
{
    print::ExportTable t;
    t.cols = {{QStringLiteral("银行科目(账户)"), print::kindText, 40}, {QStringLiteral("对账截止日期"), print::kindDate, 10},
              {QStringLiteral("单位账账面余额"), print::kindCurrency, 16}, {QStringLiteral("对账单账面余额"), print::kindCurrency, 16},
              {QStringLiteral("调整后存款余额"), print::kindText, 20}};
    for (int r = 0; r < MSGrid1->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < 5; ++c) cells << MSGrid1->item(r, c)->text();
        t.rows << cells;
    }
    const QString err = print::writeExport(path, t);
    if (!err.isEmpty()) ui::MsgBox(err, ui::vbExclamation, kTitle, this);
}

void frmYETJB::Print(int action)
{
    QString html = QStringLiteral("<h2 align=center>余额调节表</h2><table border=1 cellspacing=0 cellpadding=4 width=100%><tr>");
    for (int c = 0; c < 5; ++c) html += QStringLiteral("<th>%1</th>").arg(kTjHeads[c].toHtmlEscaped());
    html += QStringLiteral("</tr>");
    for (int r = 0; r < MSGrid1->rowCount(); ++r) {
        html += QStringLiteral("<tr>");
        for (int c = 0; c < 5; ++c)
            html += QStringLiteral("<td align=%1>%2</td>").arg(c < 2 ? QStringLiteral("left") : QStringLiteral("right"),
                                                               MSGrid1->item(r, c)->text().toHtmlEscaped());
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table>") + printFoot(sys_);
    printHtml(html, action, this);
}

frmYETJB1::frmYETJB1(SysObject& sys, const AdjustRow& r, QWidget* parent) : QDialog(parent), sys_(sys)
{
    setObjectName(QStringLiteral("frmYETJB1"));
    setWindowTitle(QStringLiteral("银行存款余额调节表"));
    auto label = [this](const QString& name, const QString& text, Qt::Alignment a = Qt::AlignLeft) { return namedLabel(this, name, text, a); };
    const auto R = Qt::AlignRight;
    Label12 = label(QStringLiteral("Label12"), r.name + QLatin1Char('(') + r.code + QLatin1Char(')'));
    Label20 = label(QStringLiteral("Label20"), dateText(r.cutoff));
    Label21 = label(QStringLiteral("Label21"), amountText(r.bq), R);
    Label16 = label(QStringLiteral("Label16"), amountText(r.bankReceived()), R);
    Label17 = label(QStringLiteral("Label17"), amountText(r.bankPaid()), R);
    Label14 = label(QStringLiteral("Label14"), amountText(r.tq), R);
    Label22 = label(QStringLiteral("Label22"), amountText(r.by), R);
    Label18 = label(QStringLiteral("Label18"), amountText(r.uqd), R);
    Label19 = label(QStringLiteral("Label19"), amountText(r.uqc), R);
    Label15 = label(QStringLiteral("Label15"), amountText(r.ty), R);
    auto* head = new QGridLayout;
    head->addWidget(label(QStringLiteral("Label11"), QStringLiteral("银行账户：")), 0, 0);
    head->addWidget(Label12, 0, 1);
    head->addWidget(label(QStringLiteral("Label13"), QStringLiteral("对账截止日期：")), 1, 0);
    head->addWidget(Label20, 1, 1);
    auto* frame = twoSidedFrame(this, QStringLiteral("账面余额"), {Label21, Label16, Label17, Label14, Label22, Label18, Label19, Label15});
    for (QLabel* l : {Label14, Label15}) l->setStyleSheet(QStringLiteral("font-weight: bold"));
    head->setColumnStretch(1, 1);
    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    auto figures = [this] {
        return twoSided(Label21->text(), Label16->text(), Label17->text(), Label14->text(), Label22->text(), Label18->text(),
                        Label19->text(), Label15->text(), QStringLiteral("调整前余额："));
    };
    auto printIt = [this, figures](int action) {
        printTwoSided(sys_, QStringLiteral("余额调节表"),
                      {QStringLiteral("银行科目：") + Label12->text(), QStringLiteral("对账截止日期：") + Label20->text()}, figures(), action, this);
    };
    connect(tool(Toolbar1, QStringLiteral("print"), QStringLiteral("打印")), &QAction::triggered, this, guardedBy(this, [printIt] { printIt(1); }));
    connect(tool(Toolbar1, QStringLiteral("preview"), QStringLiteral("预览")), &QAction::triggered, this, guardedBy(this, [printIt] { printIt(2); }));
    connect(tool(Toolbar1, QStringLiteral("dout"), QStringLiteral("输出"), QStringLiteral("数据输出")), &QAction::triggered, this,
            guardedBy(this, [this, figures] { outputTwoSided(figures(), this, QStringLiteral("余额调节表.xlsx")); }));
    // 详细: the outstanding items behind these figures, in a window of their own.
    connect(tool(Toolbar1, QStringLiteral("detail"), QStringLiteral("详细")), &QAction::triggered, this, guardedBy(this, [this, r] {
                if (openDetailStatement(sys_, r)) accept();
            }));
    Toolbar1->addSeparator();
    connect(tool(Toolbar1, QStringLiteral("exit"), QStringLiteral("退出")), &QAction::triggered, this, &QDialog::accept);
    auto* printKey = new QShortcut(QKeySequence(QStringLiteral("Ctrl+P")), this);
    connect(printKey, &QShortcut::activated, this, guardedBy(this, [printIt] { printIt(1); }));
    auto* v = new QVBoxLayout(this);
    v->addWidget(Toolbar1);
    v->addLayout(head);
    v->addWidget(frame);
    v->addStretch(1);
}

// ---------------------------------------------------------------- opening

namespace {
const QString kOpeningId = QStringLiteral("GL040701");
QString directionText(bool debit) { return debit ? QStringLiteral("对账单余额方向为借方") : QStringLiteral("对账单余额方向为贷方"); }
} // namespace

frmYHDZQCNew::frmYHDZQCNew(SysObject& sys, const QString& code, QWidget* parent) : QDialog(parent), sys_(sys), code_(code)
{
    setObjectName(QStringLiteral("frmYHDZQCNew"));
    setWindowTitle(QStringLiteral("银行对账期初"));
    auto label = [this](const QString& name, const QString& text, Qt::Alignment a = Qt::AlignLeft) { return namedLabel(this, name, text, a); };
    const auto R = Qt::AlignRight;
    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    auto figures = [this] {
        return twoSided(Text1->text(), Label16->text(), Label17->text(), Label14->text(), Text5->text(), Label18->text(), Label19->text(),
                        Label15->text(), QStringLiteral("调整前余额："));
    };
    auto printIt = [this, figures](int action) {
        if (!SaveQc()) return;
        printTwoSided(sys_, QStringLiteral("银行对账期初"),
                      {QStringLiteral("银行科目：") + Label12->text(), QStringLiteral("启用日期：") + text11->text()}, figures(), action, this);
    };
    connect(tool(Toolbar1, QStringLiteral("print"), QStringLiteral("打印")), &QAction::triggered, this, guardedBy(this, [printIt] { printIt(1); }));
    connect(tool(Toolbar1, QStringLiteral("preview"), QStringLiteral("预览")), &QAction::triggered, this, guardedBy(this, [printIt] { printIt(2); }));
    connect(tool(Toolbar1, QStringLiteral("dout"), QStringLiteral("输出"), QStringLiteral("数据输出")), &QAction::triggered, this,
            guardedBy(this, [this, figures] {
                if (SaveQc()) outputTwoSided(figures(), this, QStringLiteral("银行对账期初.xlsx"));
            }));
    Toolbar1->addSeparator();
    connect(tool(Toolbar1, QStringLiteral("edit"), QStringLiteral("方向"), QStringLiteral("调整余额方向")), &QAction::triggered, this,
            guardedBy(this, [this] { ChangeBankDc(); }));
    Toolbar1->addSeparator();
    connect(tool(Toolbar1, QStringLiteral("exit"), QStringLiteral("退出")), &QAction::triggered, this, &QDialog::accept);
    auto* printKey = new QShortcut(QKeySequence(QStringLiteral("Ctrl+P")), this);
    connect(printKey, &QShortcut::activated, this, guardedBy(this, [printIt] { printIt(1); }));

    Label12 = label(QStringLiteral("Label12"), {});
    text11 = new QLineEdit(this);
    text11->setObjectName(QStringLiteral("text11"));
    text11->setMaximumWidth(120);
    Text2 = label(QStringLiteral("Text2"), {});
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text5 = new QLineEdit(this);
    Text5->setObjectName(QStringLiteral("Text5"));
    for (QLineEdit* t : {Text1, Text5}) {
        t->setAlignment(Qt::AlignRight);
        t->setMaximumWidth(160);
        // A committed balance is stored at once and the adjusted balances follow.
        connect(t, &QLineEdit::editingFinished, this, guardedBy(this, [this] {
                    if (SaveQc()) LoadData();
                }));
    }
    connect(text11, &QLineEdit::editingFinished, this, guardedBy(this, [this] {
                if (SaveQc()) LoadData();
            }));
    Label16 = label(QStringLiteral("Label16"), {}, R);
    Label17 = label(QStringLiteral("Label17"), {}, R);
    Label14 = label(QStringLiteral("Label14"), {}, R);
    Label18 = label(QStringLiteral("Label18"), {}, R);
    Label19 = label(QStringLiteral("Label19"), {}, R);
    Label15 = label(QStringLiteral("Label15"), {}, R);
    for (QLabel* l : {Label14, Label15}) l->setStyleSheet(QStringLiteral("font-weight: bold"));

    auto* head = new QGridLayout;
    head->addWidget(label(QStringLiteral("Label11"), QStringLiteral("科目：")), 0, 0);
    head->addWidget(Label12, 0, 1, 1, 2);
    head->addWidget(label(QStringLiteral("Label13"), QStringLiteral("启用日期：")), 1, 0);
    head->addWidget(text11, 1, 1);
    head->addWidget(Text2, 1, 2, R);
    head->setColumnStretch(2, 1);
    auto* frame = twoSidedFrame(this, QStringLiteral("调整前余额"), {Text1, Label16, Label17, Label14, Text5, Label18, Label19, Label15});
    auto* v = new QVBoxLayout(this);
    v->addWidget(Toolbar1);
    v->addLayout(head);
    v->addWidget(frame);
    v->addStretch(1);
    resize(680, 320);
}

frmYHDZQCNew::~frmYHDZQCNew()
{
    if (locked_) sys_.LockCode(code_, 0, kOpeningId);
    if (!taskId_.isEmpty()) TaskCheck(taskId_, 0);
}

void frmYHDZQCNew::LoadData()
{
    const BankAccount a = readBankAccount(sys_, code_);
    fig_ = openingFigures(sys_, code_);
    QString caption = a.caption();
    const QString cur = sys_.KmField(code_, 10).toString().trimmed();
    if (!cur.isEmpty()) caption += QStringLiteral("    外币：") + cur;
    Label12->setText(caption);
    Text2->setText(directionText(a.debitDir));
    text11->setText(SysObject::DateToText(a.start));
    Text1->setText(amountText(fig_.qyOpen));
    Text5->setText(amountText(fig_.yhOpen));
    calc();
}

void frmYHDZQCNew::calc()
{
    Label16->setText(amountText(fig_.bankReceived()));
    Label17->setText(amountText(fig_.bankPaid()));
    Label14->setText(amountText(fig_.qyAdjusted()));
    Label18->setText(amountText(fig_.qyDebitItems));
    Label19->setText(amountText(fig_.qyCreditItems));
    Label15->setText(amountText(fig_.yhAdjusted()));
}

bool frmYHDZQCNew::SaveQc()
{
    const QString dateText = text11->text().trimmed();
    if (dateText.isEmpty()) {
        ui::MsgBox(QStringLiteral("启用日期不能为空"), ui::vbOKOnly, kTitle, this);
        text11->setFocus();
        return false;
    }
    const QDate start = SysObject::TextToDate(dateText);
    if (!start.isValid() || !SysObject::CheckDateText(dateText)) {
        ui::MsgBox(QStringLiteral("启用日期不合法"), ui::vbOKOnly, kTitle, this);
        text11->setFocus();
        return false;
    }
    Money qy, yh;
    for (auto [box, out] : {std::pair<QLineEdit*, Money*>{Text1, &qy}, {Text5, &yh}}) {
        const QString t = box->text().trimmed();
        if (!t.isEmpty() && !Money::tryParse(t, *out)) {
            ui::MsgBox(QStringLiteral("金额不合法：") + t, ui::vbOKOnly, kTitle, this);
            box->setFocus();
            return false;
        }
        *out = out->rounded(2);
    }
    DbConnection& c = *sys_.AccConn();
    DbTransaction tx(c);
    SetDzStartDate(c, code_, start);
    SaveYhQcYe(c, code_, yh);
    SaveQyQcYe(c, code_, qy);
    tx.commit();
    return true;
}

void frmYHDZQCNew::ChangeBankDc()
{
    if (!SaveQc()) return;
    if (hasTicks(*sys_.AccConn(), code_)) {
        ui::MsgBox(QStringLiteral("已对账，不能修改银行对账单的余额方向！"), ui::vbOKOnly, kTitle, this);
        return;
    }
    const bool now = readBankAccount(sys_, code_).debitDir;
    const QString from = now ? QStringLiteral("借方") : QStringLiteral("贷方");
    const QString to = now ? QStringLiteral("贷方") : QStringLiteral("借方");
    if (ui::MsgBox(QStringLiteral("是否改变银行对账单的余额方向？\n\n       ") + from + QStringLiteral("   -->   ") + to,
                   ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2, QStringLiteral("确认"), this) != ui::vbYes)
        return;
    SetBankDc(*sys_.AccConn(), code_, !now);
    LoadData();
}

// Every way out saves what was typed; a refused save keeps the window open.
void frmYHDZQCNew::done(int r)
{
    try {
        if (!SaveQc()) return;
    } catch (const std::exception& e) {
        showError(e, this);
        return;
    }
    QDialog::done(r);
}

// ---------------------------------------------------------------- launchers

namespace {
// Begins the task id and locks the account for it; on a refusal ends the task again, says
// who holds the account and returns false. A lock left by a session that is gone is swept
// by the lock itself.
bool beginWithLock(SysObject& sys, const QString& id, const QString& code, QString& task)
{
    task = id;
    if (!TaskCheck(task, -1)) return false;
    if (sys.LockCode(code, -1, id)) return true;
    TaskCheck(task, 0);
    ui::MsgBox(QStringLiteral("科目[") + code + QStringLiteral("]正在被其他站点使用：") + sys.LockHolder(), ui::vbExclamation, kTitle);
    return false;
}
} // namespace

frmYHDZNew* openWorkbench(SysObject& sys, const QString& code, const RecRange& range, bool showTicked)
{
    QString task;
    if (!beginWithLock(sys, kWorkbenchId, code, task)) return nullptr;
    auto* w = new frmYHDZNew(sys, code, range, showTicked);
    w->holdTaskAndLock(task, true);
    showInMdi(w);
    ui::ShowWait(QStringLiteral("正在调入[银行对账],请稍候..."));
    try {
        w->LoadData();
    } catch (const std::exception& e) {
        ui::HideWait();
        showError(e, w);
        return w;
    }
    ui::HideWait();
    return w;
}

frmYHDZQCNew* openOpening(SysObject& sys, const QString& code)
{
    QString task;
    if (!beginWithLock(sys, kOpeningId, code, task)) return nullptr;
    auto* w = new frmYHDZQCNew(sys, code, MainWindow());
    w->holdTaskAndLock(task, true);
    w->LoadData();
    return w;
}

void OpenYhdzQc()
{
    if (!gSysObj) return;
    SysObject& sys = *gSysObj;
    try {
        DbConnection& c = *sys.AccConn();
        if (!c.scalar(QStringLiteral("SELECT cSSCode FROM SettleStyle ORDER BY cSSCode LIMIT 1")).isValid()) {
            ui::MsgBox(QStringLiteral("请先设置结算方式"), ui::vbOKOnly, kTitle);
            return;
        }
        if (!c.scalar(QStringLiteral("SELECT csign FROM dsign ORDER BY csign LIMIT 1")).isValid()) {
            ui::MsgBox(QStringLiteral("请先设置凭证类别"), ui::vbOKOnly, kTitle);
            return;
        }
        if (bankAccounts(c).isEmpty()) {
            ui::MsgBox(QStringLiteral("请先设定银行科目"), ui::vbOKOnly, kTitle);
            return;
        }
        frmYHKMXZ1 dlg(sys, false, MainWindow());
        if (dlg.exec() != QDialog::Accepted) return;
        std::unique_ptr<frmYHDZQCNew> w(openOpening(sys, dlg.code()));
        if (w) w->exec();
    } catch (const std::exception& e) {
        showError(e, MainWindow());
    }
}

void OpenYhdz()
{
    if (!gSysObj) return;
    SysObject& sys = *gSysObj;
    try {
        if (bankAccounts(*sys.AccConn()).isEmpty()) {
            ui::MsgBox(QStringLiteral("请先设定银行科目"), ui::vbOKOnly, kTitle);
            return;
        }
        frmYHKMXZ1 dlg(sys, true, MainWindow());
        if (dlg.exec() != QDialog::Accepted) return;
        if (frmYHDZNew* w = openWorkbench(sys, dlg.code(), dlg.range(), dlg.showTicked())) w->MSGrid1->setFocus();
    } catch (const std::exception& e) {
        showError(e, MainWindow());
    }
}

void OpenYetjb()
{
    if (!gSysObj) return;
    if (IsFormOpenByCaption(QStringLiteral("银行存款余额调节表"))) {
        if (QMdiArea* area = MdiClient())
            for (QMdiSubWindow* s : area->subWindowList())
                if (s->widget() && s->widget()->windowTitle() == QStringLiteral("银行存款余额调节表")) area->setActiveSubWindow(s);
        return;
    }
    QString task = kOverviewId;
    if (!TaskCheck(task, -1)) return;
    ui::ShowWait(QStringLiteral("正在调入[余额调节表],请稍候..."));
    try {
        auto* w = new frmYETJB(*gSysObj);
        w->holdTask(task);
        ui::HideWait();
        showInMdi(w);
    } catch (const std::exception& e) {
        ui::HideWait();
        TaskCheck(task, 0);
        showError(e, MainWindow());
    }
}

void RegisterBankArea()
{
    setLauncher(QStringLiteral("GL040701"), [](const QString&) { OpenYhdzQc(); });
    setLauncher(QStringLiteral("GL040703"), [](const QString&) { OpenYhdz(); });
    setLauncher(QStringLiteral("GL040704"), [](const QString&) { OpenYetjb(); });
    RegisterBankQueries();
}

} // namespace gl::cashier

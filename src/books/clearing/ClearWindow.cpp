#include "books/clearing/ClearWindow.h"

#include "books/frame/BookDrill.h"
#include "books/frame/BookServices.h"
#include "books/personal/PersonalArea.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace gl::books::clearing {

namespace {

constexpr int kClearMarkColumn = 8;

QString clearCaption(ClearKind k)
{
    switch (k) {
    case ClearKind::Customer: return QStringLiteral("客户往来两清");
    case ClearKind::Supplier: return QStringLiteral("供应商往来两清");
    default: return QStringLiteral("个人往来清理");
    }
}

QString clearAmountText(Money m) { return m == Money() ? QString() : m.toString(2, true); }

void clearInfo(const QString& text) { ui::MsgBox(text, ui::vbInformation, QStringLiteral("提示信息")); }

} // namespace

ClearWindow::ClearWindow(std::shared_ptr<SysObject> sys, ClearKind kind, const QString& taskId, QWidget* parent)
    : QWidget(parent), sys_(std::move(sys)), kind_(kind), taskId_(taskId)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(clearCaption(kind));
    setObjectName(QStringLiteral("ClearWindow"));
    auto* top = new QHBoxLayout;
    cboAccount = new QComboBox(this);
    cboAccount->setObjectName(QStringLiteral("cboAccount"));
    cboAccount->addItems(clearAccounts(*sys_, kind));
    top->addWidget(new QLabel(QStringLiteral("科目："), this));
    top->addWidget(cboAccount);
    if (kind == ClearKind::Person) {
        txtDept = new QLineEdit(this);
        txtDept->setObjectName(QStringLiteral("txtDept"));
        top->addWidget(new QLabel(QStringLiteral("部门："), this));
        top->addWidget(txtDept);
    }
    txtUnit = new QLineEdit(this);
    txtUnit->setObjectName(QStringLiteral("txtUnit"));
    top->addWidget(new QLabel(kind == ClearKind::Customer ? QStringLiteral("客户：")
                              : kind == ClearKind::Supplier ? QStringLiteral("供应商：")
                                                            : QStringLiteral("个人："),
                              this));
    top->addWidget(txtUnit);
    spnMonth = new QSpinBox(this);
    spnMonth->setObjectName(QStringLiteral("spnMonth"));
    spnMonth->setRange(1, 12);
    spnMonth->setValue(sys_->LoginInfo().Period > 0 ? sys_->LoginInfo().Period : 12);
    top->addWidget(new QLabel(QStringLiteral("截止月份："), this));
    top->addWidget(spnMonth);
    chkCleared = new QCheckBox(QStringLiteral("显示已两清"), this);
    chkCleared->setObjectName(QStringLiteral("chkCleared"));
    top->addWidget(chkCleared);
    top->addStretch();

    auto* buttons = new QHBoxLayout;
    auto button = [&](QPushButton*& b, const char* name, const QString& text) {
        b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        buttons->addWidget(b);
    };
    button(btnQuery, "btnQuery", QStringLiteral("查询"));
    button(btnAuto, "btnAuto", QStringLiteral("自动"));
    button(btnUndo, "btnUndo", QStringLiteral("取消"));
    button(btnCheck, "btnCheck", QStringLiteral("检查"));
    button(btnVoucher, "btnVoucher", QStringLiteral("凭证"));
    button(btnExit, "btnExit", QStringLiteral("退出"));
    buttons->addStretch();

    grid = new QTableWidget(this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setColumnCount(9);
    grid->setHorizontalHeaderLabels({QStringLiteral("日期"), QStringLiteral("凭证号"), QStringLiteral("摘要"),
                                     kind == ClearKind::Person ? QStringLiteral("部门") : QStringLiteral("单位"),
                                     kind == ClearKind::Person ? QStringLiteral("个人") : QString(), QStringLiteral("票号"),
                                     QStringLiteral("借方金额"), QStringLiteral("贷方金额"), QStringLiteral("两清")});
    if (kind != ClearKind::Person) grid->setColumnHidden(4, true);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    lblSum = new QLabel(this);
    lblSum->setObjectName(QStringLiteral("lblSum"));

    auto* v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addLayout(buttons);
    v->addWidget(grid, 1);
    v->addWidget(lblSum);
    resize(1000, 600);

    QObject::connect(btnQuery, &QPushButton::clicked, this, [this] { guarded([this] { reload(); }); });
    QObject::connect(btnAuto, &QPushButton::clicked, this, [this] {
        guarded([this] {
            const int a = ui::MsgBox(QStringLiteral("是否对全部科目进行两清？\n如选择“否”，则只对“") + scope().account + QStringLiteral("”科目进行两清。"),
                                     ui::vbYesNo | ui::vbQuestion, QStringLiteral("提示信息"));
            runAuto(a == ui::vbYes);
        });
    });
    QObject::connect(btnUndo, &QPushButton::clicked, this, [this] {
        guarded([this] {
            // From the cut-off month on, every kind of mark of the account shown.
            const int a = ui::MsgBox(QStringLiteral("是否将") + QString::number(spnMonth->value())
                                         + QStringLiteral("月以来的两清标志全部取消？"),
                                     ui::vbYesNo | ui::vbQuestion, QStringLiteral("提示信息"));
            if (a == ui::vbYes) runUndo(spnMonth->value(), 0, false);
        });
    });
    QObject::connect(btnCheck, &QPushButton::clicked, this, [this] { guarded([this] { runCheck(); }); });
    QObject::connect(btnVoucher, &QPushButton::clicked, this, [this] { guarded([this] { openVoucher(); }); });
    QObject::connect(btnExit, &QPushButton::clicked, this, &QWidget::close);
    QObject::connect(grid, &QTableWidget::cellClicked, this, [this](int r, int col) {
        if (col == kClearMarkColumn) guarded([this, r] { tickRow(r); });
    });
}

ClearWindow::~ClearWindow() = default;

void ClearWindow::guarded(const std::function<void()>& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        ui::MsgBox(QString::fromUtf8(e.what()), ui::vbCritical, QStringLiteral("错误"));
    }
}

ClearScope ClearWindow::scope() const
{
    ClearScope s;
    s.kind = kind_;
    s.account = cboAccount->currentText().section(QLatin1Char(' '), 0, 0);
    s.cutoff = spnMonth->value();
    if (kind_ == ClearKind::Person) {
        s.person = txtUnit->text().trimmed();
        s.dept = txtDept->text().trimmed();
    } else {
        s.unit = txtUnit->text().trimmed();
    }
    return s;
}

void ClearWindow::reload()
{
    const ClearScope s = scope();
    if (s.account.isEmpty()) {
        clearInfo(QStringLiteral("请选择科目！"));
        return;
    }
    rows_ = clearEntries(*sys_, s, chkCleared->isChecked());
    grid->setRowCount(int(rows_.size()));
    Money d, c;
    for (int i = 0; i < int(rows_.size()); ++i) {
        const ClearListRow& r = rows_[size_t(i)];
        const QStringList texts{r.date.toString(QStringLiteral("yyyy-MM-dd")), r.voucher, r.digest,
                                kind_ == ClearKind::Person ? r.dept : r.unit, r.person, r.bill, clearAmountText(r.debit),
                                clearAmountText(r.credit), r.mark == 0 ? QString() : r.mark > 12 ? QStringLiteral("Y") : QStringLiteral("○")};
        for (int col = 0; col < texts.size(); ++col) {
            auto* it = new QTableWidgetItem(texts[col]);
            if (col == 6 || col == 7) it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid->setItem(i, col, it);
        }
        if (!r.mark) {
            d += r.debit;
            c += r.credit;
        }
    }
    grid->resizeColumnsToContents();
    lblSum->setText(QStringLiteral("未两清：借方 ") + d.toString(2, true) + QStringLiteral("  贷方 ") + c.toString(2, true));
}

void ClearWindow::tickRow(int row)
{
    if (row < 0 || row >= int(rows_.size())) return;
    ClearListRow& r = rows_[size_t(row)];
    const TickResult t = toggleClear(*sys_, kind_, r.id, r.mark);
    if (t.outcome != TickOutcome::Done) {
        clearInfo(t.message);
        if (t.outcome == TickOutcome::Changed) reload();
        return;
    }
    // Written: now the screen.
    r.mark = t.mark;
    grid->item(row, kClearMarkColumn)->setText(t.mark ? QStringLiteral("Y") : QString());
}

void ClearWindow::runAuto(bool allAccounts)
{
    ClearScope s = scope();
    if (allAccounts) s.account.clear();
    // Every unit of the account(s); a person's run keeps to the shown department and person.
    s.unit.clear();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ClearRunResult r;
    try {
        r = autoClear(*sys_, s);
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    if (r.noEntries) {
        clearInfo(kind_ == ClearKind::Person ? QStringLiteral("无个人往来发生，无法进行两清！") : QStringLiteral("该单位无往来发生，无法进行两清！"));
        return;
    }
    QStringList lines;
    for (const ClearResultRow& x : r.rows)
        lines << QStringLiteral("%1 %2  专认%3 逐笔%4 全额%5")
                     .arg(x.account, kind_ == ClearKind::Person ? x.dept + QLatin1Char('-') + x.person : x.unit)
                     .arg(x.zr + x.billCount)
                     .arg(x.zb)
                     .arg(x.qe);
    for (const QString& k : r.skipped) lines << QStringLiteral("* ") + k.section(QLatin1Char('\t'), 0, 0) + QStringLiteral(" 正在被")
                                                  + k.section(QLatin1Char('\t'), 1) + QStringLiteral("使用，此次不能进行自动两清。");
    clearInfo(QStringLiteral("自动勾对完成，共勾对%1笔。").arg(r.ticked) + (lines.isEmpty() ? QString() : QLatin1Char('\n') + lines.join(QLatin1Char('\n'))));
    reload();
}

void ClearWindow::runUndo(int month, int type, bool allAccounts)
{
    ClearScope s = scope();
    if (allAccounts) s.account.clear();
    s.unit.clear();
    const UnclearResult u = unclear(*sys_, s, month, type);
    QString text = QStringLiteral("已取消%1笔两清标志。").arg(u.opened);
    for (const QString& k : u.skipped) text += QStringLiteral("\n科目[") + k.section(QLatin1Char('\t'), 0, 0) + QStringLiteral("]正在被")
                                            + k.section(QLatin1Char('\t'), 1) + QStringLiteral("编辑，请稍候再试！");
    clearInfo(text);
    reload();
}

void ClearWindow::runCheck()
{
    const ClearCheck k = clearCheck(*sys_, scope());
    if (k.balanced()) {
        clearInfo(QStringLiteral("往来两清检查平衡"));
        return;
    }
    clearInfo((k.foreign ? QStringLiteral("外币金额不平") : QStringLiteral("金额不平")) + QStringLiteral("\n借方勾对金额：")
              + k.tickedDebit.toString(2, true) + QStringLiteral("\n贷方勾对金额：") + k.tickedCredit.toString(2, true));
}

void ClearWindow::openVoucher()
{
    const int row = grid->currentRow();
    if (row < 0 || row >= int(rows_.size())) return;
    const ClearListRow& r = rows_[size_t(row)];
    DrillRequest d;
    d.key = QVariantMap{{QStringLiteral("posted"), true},
                        {QStringLiteral("iperiod"), r.period},
                        {QStringLiteral("csign"), r.sign},
                        {QStringLiteral("ino_id"), r.number}};
    d.from = this;
    drillTo(drillVoucher(), d);
}

void ClearWindow::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

void ClearWindow::closeEvent(QCloseEvent* e)
{
    if (!taskId_.isEmpty()) bookTask(taskId_, 0);
    taskId_.clear();
    e->accept();
}

void OpenClearWindow(ClearKind kind, const QString& taskId)
{
    auto sys = bookSession();
    if (!sys) return;
    try {
        if (clearAccounts(*sys, kind).isEmpty()) {
            clearInfo(kind == ClearKind::Person ? QStringLiteral("没有个人往来科目，不能进行个人往来两清功能！")
                                                : QStringLiteral("没有往来科目，不能进行两清！"));
            if (!taskId.isEmpty()) bookTask(taskId, 0);
            return;
        }
        auto* w = new ClearWindow(sys, kind, taskId);
        showBookWindow(w);
    } catch (const std::exception& e) {
        clearInfo(QString::fromUtf8(e.what()));
        if (!taskId.isEmpty()) bookTask(taskId, 0);
    }
}

void RegisterClearingArea(const ClearLauncherSetter& setLauncher)
{
    // The personal launcher has begun GL1004 already; the window ends it.
    registerDrillTarget(personal::GrClearingTarget(), [](const DrillRequest&) { OpenClearWindow(ClearKind::Person, QStringLiteral("GL1004")); });
    if (!setLauncher) return;
    setLauncher(QStringLiteral("GL1603"), [](const QString& fid) {
        if (bookTask(fid, -1)) OpenClearWindow(ClearKind::Customer, fid);
    });
    setLauncher(QStringLiteral("GL1703"), [](const QString& fid) {
        if (bookTask(fid, -1)) OpenClearWindow(ClearKind::Supplier, fid);
    });
}

} // namespace gl::books::clearing

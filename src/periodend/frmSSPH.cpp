#include "frmSSPH.h"
#include "platform/ui/ToolTable.h"

#include "DzSession.h"
#include "common/ledger/frmDZErrMsg.h"
#include "common/core/Globals.h"
#include "common/core/TaskCheck.h"
#include "common/core/WindowServices.h"
#include "common/ledger/frmSSPHb.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "platform/db/DbRecordset.h"
#include "platform/login/LoginObject.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/WindowHelp.h"
#include "platform/ui/ShellUtil.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace gl::periodend {

namespace {

int pxFrmSSPH(int twips) { return twips / 15; }

const char* const kKeys[] = {"compare", "select", "display", "balance", "help", "exit"};
const char* const kTips[] = {"对账", "选择对账期间", "显示对账错误", "试算平衡", "帮助", "退出"};

} // namespace

// The engine's progress in lblMsg and Label1; the message loop runs now and then so that
// 停止 is heard.
class frmSSPH::Progress : public DzProgress {
public:
    explicit Progress(frmSSPH* w) : w_(w) { clock_.start(); }
    void check(const QString& text) override
    {
        w_->lblMsg->setText(w_->cDzMsg + text + QStringLiteral("]..."));
        w_->Label1->clear();
        QCoreApplication::processEvents();
        clock_.restart();
    }
    void account(const QString& code) override
    {
        if (clock_.elapsed() < 40) return;
        w_->Label1->setText(QStringLiteral("科目：") + code);
        QCoreApplication::processEvents();
        clock_.restart();
    }
    bool stopRequested() override { return w_->stop_; }

private:
    frmSSPH* w_;
    QElapsedTimer clock_;
};


frmSSPH::frmSSPH(SysObject& sys, QWidget* parent) : QDialog(parent), sys_(sys)
{
    setObjectName(QStringLiteral("frmSSPH"));
    setWindowTitle(QStringLiteral("对账"));
    ui::bindHelpKey(this);
    SetFormIcon(this);
    auto* v = new QVBoxLayout(this);

    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    mnuSSPH = new QMenu(this);
    mnuSSPH->setObjectName(QStringLiteral("mnuSSPH"));
    const char* const menuNames[] = {"mnuCompare", "mnuSelect", "mnuDisplay", "mnuBalance", "mnuHelp", "mnuExit"};
    for (int i = 0; i < 6; ++i) {
        const QString key = QString::fromLatin1(kKeys[i]);
        static const int pictures[] = {205, 194, 195, 104, 125, 118};
        QAction* a = Toolbar1->addAction(ui::programPicture(pictures[i]), QString::fromUtf8(kTips[i]));
        a->setObjectName(key);
        a->setToolTip(QString::fromUtf8(kTips[i]));
        connect(a, &QAction::triggered, this, [this, key] { ClickButtonByKey(key); });
        if (i == 2 || i == 3 || i == 4) mnuSSPH->addSeparator();
        QAction* m = mnuSSPH->addAction(QString::fromUtf8(kTips[i]));
        m->setObjectName(QString::fromLatin1(menuNames[i]));
        connect(m, &QAction::triggered, this, [this, key] { ClickButtonByKey(key); });
    }
    v->addWidget(Toolbar1);

    auto* body = new QHBoxLayout;
    Grid = new QTableWidget(12, 5, this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->verticalHeader()->setVisible(false);
    Grid->installEventFilter(this);
    body->addWidget(Grid, 1);

    Frame1 = new QGroupBox(QStringLiteral("选择核对内容"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* fl = new QVBoxLayout(Frame1);
    auto addBox = [&](QCheckBox*& b, const char* name, DzEngine::Step s) {
        b = new QCheckBox(DzEngine::stepCaption(s), Frame1);
        b->setObjectName(QString::fromLatin1(name));
        b->setChecked(true);
        fl->addWidget(b);
        connect(b, &QCheckBox::toggled, this, [this] { UpdateCompareButton(); });
    };
    addBox(chkZZ_MX, "chkZZ_MX", DzEngine::StepDetail);
    addBox(chkZZ_BM, "chkZZ_BM", DzEngine::StepDept);
    addBox(chkZZ_DW, "chkZZ_DW", DzEngine::StepCus);
    addBox(chkZZ_DW1, "chkZZ_DW1", DzEngine::StepVen);
    addBox(chkZZ_GR, "chkZZ_GR", DzEngine::StepPerson);
    addBox(chkZZ_XM, "chkZZ_XM", DzEngine::StepItem);
    fl->addStretch(1);
    if (!sys_.AccInfo().CusDisplay) {
        chkZZ_DW->setChecked(false);
        chkZZ_DW->setEnabled(false);
    }
    if (!sys_.AccInfo().VenDisplay) {
        chkZZ_DW1->setChecked(false);
        chkZZ_DW1->setEnabled(false);
    }
    body->addWidget(Frame1);
    v->addLayout(body, 1);

    progressArea_ = new QWidget(this);
    auto* pl = new QVBoxLayout(progressArea_);
    pl->setContentsMargins(0, 0, 0, 0);
    auto* line = new QHBoxLayout;
    lblMsg = new QLabel(progressArea_);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    Label1 = new QLabel(progressArea_);
    Label1->setObjectName(QStringLiteral("Label1"));
    line->addWidget(lblMsg, 1);
    line->addWidget(Label1);
    pl->addLayout(line);
    auto* line2 = new QHBoxLayout;
    ProgressBar1 = new QProgressBar(progressArea_);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 12);
    ProgressBar1->setValue(0);
    Command1 = new QPushButton(QStringLiteral("停止"), progressArea_);
    Command1->setObjectName(QStringLiteral("Command1"));
    connect(Command1, &QPushButton::clicked, this, [this] { stop_ = true; });
    line2->addWidget(ProgressBar1, 1);
    line2->addWidget(Command1);
    pl->addLayout(line2);
    v->addWidget(progressArea_);
    progressArea_->setVisible(false);
    Command1->setVisible(false);

    Grid->installEventFilter(this);
    Frame1->installEventFilter(this);
    connect(Grid, &QTableWidget::cellDoubleClicked, this, [this](int row, int col) {
        if (col == iFlagCol) toggleMark(row);
    });

    try {
        button(QStringLiteral("display"))
            ->setEnabled(sys_.AccConn()->scalar(QStringLiteral("SELECT 1 FROM gl_merror")).isValid());
        loadGrid();
    } catch (const DbError& e) {
        showDbError(e);
    }
    UpdateCompareButton();
    ApplyToolbarStyle(this, giTbStyle);
    resize(760, 460);
}

frmSSPH::~frmSSPH() = default;

QAction* frmSSPH::button(const QString& key) const { return Toolbar1->findChild<QAction*>(key); }

QCheckBox* frmSSPH::box(int step) const
{
    QCheckBox* const boxes[] = {chkZZ_MX, chkZZ_BM, chkZZ_DW, chkZZ_DW1, chkZZ_GR, chkZZ_XM};
    return boxes[step];
}

void frmSSPH::loadGrid()
{
    const char* const heads[] = {"月份", "对账日期", "对账结果", "是否结账", "是否对账"};
    const int widths[] = {960, 1080, 1200, 1080, 1080};
    for (int c = 0; c < 5; ++c) {
        Grid->setHorizontalHeaderItem(c, new QTableWidgetItem(QString::fromUtf8(heads[c])));
        Grid->setColumnWidth(c, pxFrmSSPH(widths[c]));
    }
    Grid->horizontalHeader()->setFixedHeight(pxFrmSSPH(480));
    QFont f(QStringLiteral("宋体"), 9);
    Grid->setFont(f);
    SetSelColors(Grid);

    const StartInfo& st = sys_.StartInfo();
    startMonth_ = st.Year == sys_.LoginInfo().Year && st.Period >= 1 ? st.Period : 1;
    for (int r = 0; r < 12; ++r) {
        const int month = r + 1;
        const QStringList cells{sys_.Periods().MonthText(r), QString(), QString(),
                                sys_.Periods().IsClosed(r) ? QStringLiteral("Y") : QString(), QString()};
        for (int c = 0; c < 5; ++c) {
            auto* it2 = new QTableWidgetItem(cells[c]);
            it2->setTextAlignment(Qt::AlignCenter);
            if (month < startMonth_) it2->setBackground(glMarkColor);
            Grid->setItem(r, c, it2);
        }
    }
    showStoredChecks();
    // Never narrower than the texts.
    for (int c = 0; c < 5; ++c) {
        Grid->resizeColumnToContents(c);
        int w = std::max(pxFrmSSPH(widths[c]), Grid->columnWidth(c) + 8);
        if (c == 1) w = std::max(w, Grid->fontMetrics().horizontalAdvance(QStringLiteral("0000.00.00")) + 16);
        Grid->setColumnWidth(c, w);
    }
    marked_ = 0;
}

// The date and result of every month's last check and its closed flag as stored now: another
// station may have checked, closed or reopened months since this window or the login read them.
void frmSSPH::showStoredChecks()
{
    QHash<int, QPair<QDate, bool>> checks;
    QSet<int> closed;
    for (DbQuery q = sys_.AccConn()->query(QStringLiteral("SELECT iperiod, dpri_check, bpri_check, bflag FROM GL_mend")); q.next();) {
        checks.insert(q.value(0).toInt(), {q.value(1).toDate(), q.value(2).toInt() != 0});
        if (q.value(3).toInt() != 0) closed.insert(q.value(0).toInt());
    }
    for (int r = 0; r < 12; ++r) {
        const int month = r + 1;
        QString date, result;
        const auto it = checks.constFind(month);
        if (month >= startMonth_ && it != checks.constEnd() && it->first.isValid()) {
            date = it->first.toString(QStringLiteral("yyyy.MM.dd"));
            result = it->second ? QStringLiteral("正确") : QStringLiteral("错误");
        }
        Grid->item(r, 1)->setText(date);
        Grid->item(r, 2)->setText(result);
        // The session learns what another station closed or reopened since the login.
        sys_.Periods().SetClosed(r, closed.contains(month));
        Grid->item(r, 3)->setText(sys_.Periods().IsClosed(r) ? QStringLiteral("Y") : QString());
    }
}

void frmSSPH::toggleMark(int row)
{
    if (busy_ || row < 0 || row >= 12 || row + 1 < startMonth_) return;
    QTableWidgetItem* it = Grid->item(row, iFlagCol);
    if (it->text().trimmed().isEmpty()) {
        it->setText(QStringLiteral("Y"));
        ++marked_;
    } else {
        it->setText(QString());
        --marked_;
    }
    UpdateCompareButton();
}

void frmSSPH::UpdateCompareButton()
{
    bool anyBox = false;
    for (int s = 0; s < DzEngine::StepCount; ++s) anyBox = anyBox || box(s)->isChecked();
    button(QStringLiteral("compare"))->setEnabled(anyBox && marked_ > 0);
}

void frmSSPH::ClickButtonByKey(const QString& key)
{
    QAction* a = button(key);
    if (!a || !a->isEnabled()) return;
    try {
        if (key == QLatin1String("compare")) {
            compare();
        } else if (key == QLatin1String("select")) {
            toggleMark(Grid->currentRow());
            lblMsg->clear();
        } else if (key == QLatin1String("display")) {
            frmDZErrMsg w(sys_, this);
            w.exec();
        } else if (key == QLatin1String("balance")) {
            const int row = Grid->currentRow();
            if (row >= 0) opening::QcBalance(sys_, row + 1, this);
        } else if (key == QLatin1String("help")) {
            ui::showWindowHelp(this);
        } else if (key == QLatin1String("exit")) {
            close();
        }
    } catch (const DbError& e) {
        showDbError(e);
    } catch (const std::exception& e) {
        ui::MsgBox(QString::fromUtf8(e.what()), ui::vbCritical, QStringLiteral("提示信息"));
    }
}

void frmSSPH::compare()
{
    Command1->setVisible(true);
    const int errors = RunLedgerCheck();
    Command1->setVisible(false);
    // A stopped month's rows are listed too.
    bool rows = errors > 0;
    try {
        rows = rows || sys_.AccConn()->scalar(QStringLiteral("SELECT 1 FROM gl_merror")).isValid();
    } catch (const DbError&) {
    }
    button(QStringLiteral("display"))->setEnabled(rows);
}

void frmSSPH::setBusy(bool busy)
{
    busy_ = busy;
    Toolbar1->setEnabled(!busy);
    Frame1->setEnabled(!busy);
    Grid->setEnabled(!busy);
}

void frmSSPH::writeMonthResult(int period, bool ok)
{
    DbConnection& c = *sys_.AccConn();
    const QDate day = sys_.LoginInfo().Date;
    if (c.Execute(QStringLiteral("UPDATE GL_mend SET dpri_check = ?, bpri_check = ? WHERE iperiod = ?"), {day, ok ? 1 : 0, period}) == 0)
        c.Execute(QStringLiteral("INSERT INTO GL_mend (iperiod, dpri_check, bpri_check) VALUES (?, ?, ?)"), {period, day, ok ? 1 : 0});
}

int frmSSPH::RunLedgerCheck()
{
    stop_ = false;
    setBusy(true);
    QList<int> months;
    for (int r = 0; r < 12; ++r)
        if (Grid->item(r, iFlagCol)->text() == QLatin1String("Y")) months << r + 1;
    int ticked = 0;
    for (int s = 0; s < DzEngine::StepCount; ++s) ticked += box(s)->isChecked() ? 1 : 0;
    if (months.isEmpty() || ticked == 0) {
        setBusy(false);
        return 0;
    }
    running_ = true;
    progressArea_->setVisible(true);
    int total = 0;
    try {
        auto engine = makeDzEngine(sys_);
        Progress progress(this);
        engine->setProgress(&progress);
        engine->setLastPeriod(months.last());
        engine->clearErrors();
        lblMsg->setText(QStringLiteral("正在进行对账......"));
        ProgressBar1->setValue(0);
        for (int r = 0; r < 12; ++r) Grid->item(r, iFlagCol)->setForeground(Qt::black);
        const float step = 12.0f / months.size() / ticked;
        float done = 0;
        bool stopped = false;
        for (int period : months) {
            cDzMsg = QStringLiteral("正在进行 [");
            QTableWidgetItem* cell = Grid->item(period - 1, iFlagCol);
            Grid->setCurrentCell(period - 1, iFlagCol);
            cell->setForeground(QColor(255, 0, 0));
            QCoreApplication::processEvents();
            int count = 0;
            for (int s = 0; s < DzEngine::StepCount; ++s) {
                if (stop_) {
                    stopped = true;
                    break;
                }
                if (!box(s)->isChecked()) continue;
                QPalette red = box(s)->palette();
                red.setColor(QPalette::WindowText, QColor(255, 0, 0));
                box(s)->setPalette(red);
                QCoreApplication::processEvents();
                count += engine->runStep(DzEngine::Step(s), period);
                box(s)->setPalette(QPalette());
                done = std::min(done + step, 12.0f);
                ProgressBar1->setValue(int(done + 0.5f));
                if (stepHook_) stepHook_(period, s);
                QCoreApplication::processEvents();
            }
            if (stopped) break;
            Grid->item(period - 1, 1)->setText(sys_.LoginInfo().Date.toString(QStringLiteral("yyyy.MM.dd")));
            Grid->item(period - 1, 2)->setText(count == 0 ? QStringLiteral("正确") : QStringLiteral("错误"));
            writeMonthResult(period, count == 0);
            total += count;
            cell->setForeground(Qt::black);
            QCoreApplication::processEvents();
        }
        if (!stopped) ProgressBar1->setValue(12);
        showStoredChecks();
    } catch (const DbError& e) {
        showDbError(e);
    } catch (const std::exception& e) {
        ui::MsgBox(QString::fromUtf8(e.what()), ui::vbCritical, QStringLiteral("提示信息"));
    }
    for (int s = 0; s < DzEngine::StepCount; ++s) box(s)->setPalette(QPalette());
    progressArea_->setVisible(false);
    lblMsg->clear();
    Label1->clear();
    setBusy(false);
    running_ = false;
    return total;
}

void frmSSPH::reject()
{
    if (running_) return;
    QDialog::reject();
}

void frmSSPH::closeEvent(QCloseEvent* e)
{
    if (running_) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
    if (gbFromPortal) MinimizeMainIfIdle(this);
}

void frmSSPH::keyReleaseEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_H && (e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == Qt::ControlModifier) {
        const bool show = !gbUnpostShown;
        showUnpostItem(show);
        ui::MsgBox(show ? QStringLiteral("恢复记账前状态功能已被激活。") : QStringLiteral("恢复记账前状态功能已被隐藏。"),
                   ui::vbInformation, QStringLiteral("提示信息"), this);
        return;
    }
    QDialog::keyReleaseEvent(e);
}

bool frmSSPH::eventFilter(QObject* o, QEvent* e)
{
    if (o == Grid && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Space && Grid->currentColumn() == iFlagCol) {
            toggleMark(Grid->currentRow());
            return true;
        }
    }
    if ((o == Grid || o == Frame1) && e->type() == QEvent::ContextMenu) {
        contextMenuEvent(static_cast<QContextMenuEvent*>(e));
        return true;
    }
    return QDialog::eventFilter(o, e);
}

void frmSSPH::contextMenuEvent(QContextMenuEvent* e)
{
    if (busy_) return;
    const QList<QAction*> items = mnuSSPH->actions();
    for (QAction* m : items) {
        if (m->isSeparator()) continue;
        const QString key = m->objectName().mid(3).toLower();
        if (QAction* b = button(key)) m->setEnabled(b->isEnabled());
    }
    mnuSSPH->popup(e->globalPos());
}

void openLedgerCheck(QWidget* parent, SysObject& sys)
{
    QString id = QStringLiteral("GL1511");
    if (!TaskCheck(id, taskCheck)) {
        if (gLoginObj) gLoginObj->ClearError();
        return;
    }
    if (!TaskCheck(id, taskBegin)) {
        if (gLoginObj) gLoginObj->ClearError();
        return;
    }
    try {
        frmSSPH w(sys, parent);
        w.exec();
    } catch (const DbError& e) {
        showDbError(e);
    }
    TaskCheck(id, taskEnd);
}

} // namespace gl::periodend

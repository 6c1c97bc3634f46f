#include "books/balance/ZzYePrn.h"
#include "platform/db/NumText.h"
#include "platform/ui/Captions.h"

#include "books/frame/BookGrid.h"
#include "books/frame/BookPrintOut.h"
#include "books/frame/BookServices.h"
#include "books/frame/BookUtil.h"
#include "books/balance/YeSource.h"
#include "books/ledger/ZzEngine.h"
#include "glshared/PrintError.h"
#include "platform/login/LoginObject.h"
#include "platform/print/RTPrn.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace gl::books::balance {

ZzYePrn::ZzYePrn(std::shared_ptr<SysObject> sys, QWidget* parent)
    : BookPrintDialog(std::move(sys), QStringLiteral("ZzYePrn"), QStringLiteral("发生额及余额表打印"), QStringLiteral("GLYeb"),
                      QStringLiteral("GL0304"), parent)
{
    auto* root = new QVBoxLayout(this);
    auto mkEdit = [this](const char* n) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(n));
        return e;
    };
    auto mkSpin = [this](const char* name, const QString& text) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        b->setAutoRaise(true);
        return b;
    };
    auto* fMonth = new QGroupBox(QStringLiteral("月份范围"), this);
    auto* gm = new QHBoxLayout(fMonth);
    cboMonthStart = new QComboBox(this);
    cboMonthStart->setObjectName(QStringLiteral("cboMonthStart"));
    cboMonthEnd = new QComboBox(this);
    cboMonthEnd->setObjectName(QStringLiteral("cboMonthEnd"));
    gm->addWidget(cboMonthStart);
    gm->addWidget(new QLabel(QStringLiteral("—"), this));
    gm->addWidget(cboMonthEnd);

    QGroupBox* fKm = accountRangeFrame();

    auto* fGrade = new QGroupBox(QStringLiteral("级次范围"), this);
    auto* gg = new QHBoxLayout(fGrade);
    txtGradeStart = mkEdit("txtGradeStart");
    txtGradeEnd = mkEdit("txtGradeEnd");
    installKeyFilter(txtGradeStart, 1);
    installKeyFilter(txtGradeEnd, 1);
    txtGradeStart->setText(QStringLiteral("1"));
    txtGradeEnd->setText(QStringLiteral("1"));
    StartUpDownUp = mkSpin("StartUpDownUp", QStringLiteral("▲"));
    StartUpDownDown = mkSpin("StartUpDownDown", QStringLiteral("▼"));
    EndUpDownUp = mkSpin("EndUpDownUp", QStringLiteral("▲"));
    EndUpDownDown = mkSpin("EndUpDownDown", QStringLiteral("▼"));
    gg->addWidget(txtGradeStart);
    gg->addWidget(StartUpDownUp);
    gg->addWidget(StartUpDownDown);
    gg->addWidget(new QLabel(QStringLiteral("—"), this));
    gg->addWidget(txtGradeEnd);
    gg->addWidget(EndUpDownUp);
    gg->addWidget(EndUpDownDown);

    auto* fStyle = new QGroupBox(QStringLiteral("账页格式"), this);
    auto* gs = new QVBoxLayout(fStyle);
    cboZyStyle = pageStyleCombo();
    gs->addWidget(cboZyStyle);
    frames_ = {fMonth, fKm, fGrade, fStyle};
    for (QGroupBox* f : frames_) root->addWidget(f);
    root->addWidget(lblHint);
    root->addLayout(buttonRow());

    if (sys_) {
        const int first = GetBeginMonth(*sys_);
        for (int m = first; m <= sys_->Periods().Count(); ++m) {
            cboMonthStart->addItem(sys_->Periods().MonthText(m - 1), m);
            cboMonthEnd->addItem(sys_->Periods().MonthText(m - 1), m);
        }
        const int login = std::max(first, sys_->LoginInfo().Period);
        cboMonthStart->setCurrentIndex(std::max(0, cboMonthStart->findData(login)));
        cboMonthEnd->setCurrentIndex(std::max(0, cboMonthEnd->findData(login)));
    }

    for (QLineEdit* e : {txtKmStart, txtKmEnd, txtGradeStart, txtGradeEnd})
        connect(e, &QLineEdit::textChanged, this, [this] { changed(); });
    connect(cboMonthStart, &QComboBox::currentIndexChanged, this, [this] {
        changed();
        if (cboMonthEnd->currentData().toInt() < cboMonthStart->currentData().toInt())
            cboMonthEnd->setCurrentIndex(cboMonthStart->currentIndex());
    });
    connect(cboMonthEnd, &QComboBox::currentIndexChanged, this, [this] { changed(); });
    const int maxGrade = sys_ ? sys_->MaxGrade() : 1;
    connect(StartUpDownUp, &QToolButton::clicked, this, [this, maxGrade] {
        const int g1 = gl::toInt(txtGradeStart->text());
        if (g1 < maxGrade) txtGradeStart->setText(QString::number(g1 + 1));
        if (gl::toInt(txtGradeEnd->text()) < gl::toInt(txtGradeStart->text())) txtGradeEnd->setText(txtGradeStart->text());
    });
    connect(StartUpDownDown, &QToolButton::clicked, this, [this] {
        const int g1 = gl::toInt(txtGradeStart->text());
        if (g1 > 1) txtGradeStart->setText(QString::number(g1 - 1));
    });
    connect(EndUpDownUp, &QToolButton::clicked, this, [this, maxGrade] {
        const int g2 = gl::toInt(txtGradeEnd->text());
        if (g2 < maxGrade) txtGradeEnd->setText(QString::number(g2 + 1));
    });
    connect(EndUpDownDown, &QToolButton::clicked, this, [this] {
        const int g2 = gl::toInt(txtGradeEnd->text());
        if (g2 > gl::toInt(txtGradeStart->text())) txtGradeEnd->setText(QString::number(g2 - 1));
    });
    connect(cmdStop, &QPushButton::clicked, this, [this] { stop_.stop(); });
    auto run = [this](int action) {
        if (!bYouCanDo) return;
        const long rc = PrintYeTable(action);
        if (rc > 0) ShowPrintError(rc, action == BookPreview ? 2 : 1);
    };
    connect(cmdPreview, &QPushButton::clicked, this, [run] { run(BookPreview); });
    connect(cmdPrn, &QPushButton::clicked, this, [run] { run(BookPrinter); });
    cboMonthStart->setFocus();
}

long ZzYePrn::PrintYeTable(int action, const QString& pdfPath)
{
    if (!sys_ || !bYouCanDo) return -1;
    long rc = -1;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    for (QGroupBox* f : frames_) f->setEnabled(false);
    auto done = [&] {
        lblHint->clear();
        for (QGroupBox* f : frames_) f->setEnabled(true);
        QApplication::restoreOverrideCursor();
    };
    try {
        const QString g1 = txtGradeStart->text().trimmed(), g2 = txtGradeEnd->text().trimmed();
        const bool keep = !changed_;
        const bool ok = checkRanges(g1, g2);
        if (keep) changed_ = false; // resolving the boxes is no change of condition
        if (!ok) {
            done();
            return -1;
        }
        YeQuery q;
        q.startPeriod = cboMonthStart->currentData().toInt();
        q.endPeriod = cboMonthEnd->currentData().toInt();
        q.kmStart = txtKmStart->text();
        q.kmEnd = txtKmEnd->text();
        q.gradeStart = g1.toInt();
        q.gradeEnd = g2.toInt();
        ledger::ZzCond zc;
        zc.kmStart = q.kmStart;
        zc.kmEnd = q.kmEnd;
        zc.gradeStart = q.gradeStart;
        zc.gradeEnd = q.gradeEnd;
        auto login = bookServices().login ? bookServices().login() : nullptr;
        const bool admin = login ? login->IsAdmin() : sys_->CurUser().IsMaster;
        QString prompt;
        if (!ledger::CheckAccGradeAuth(*sys_, sys_->CurUser().Id, admin, zc, prompt)) {
            info(prompt);
            done();
            return -1;
        }
        lblHint->setText(QStringLiteral("正在初始化..."));
        if (changed_) {
            // Posted vouchers only, no balance, class or currency condition.
            Yeb y;
            applyQuery(y, q);
            y.bInclude = 1;
            bYouCanDo = false;
            cmdStop->setVisible(true);
            stop_.reset();
            stop_.pump = [] { QCoreApplication::processEvents(QEventLoop::AllEvents, 50); };
            rows_.clear();
            try {
                for (const YeRow& r : y.NewYeToGrid(*sys_, Yeb::GetYEBNum(QStringLiteral("YEBPrn")), &stop_,
                                                    [this](const QString& t) { lblHint->setText(t); }))
                    rows_.push_back(toBookRow(r));
            } catch (...) {
                bYouCanDo = true;
                cmdStop->setVisible(false);
                stop_.pump = nullptr;
                throw;
            }
            ++runs_;
            bYouCanDo = true;
            cmdStop->setVisible(false);
            stop_.pump = nullptr;
            // A stopped run is made again next time.
            changed_ = stop_.stopped();
        }
        const PageStyle style = PageStyle(qBound(0, cboZyStyle->currentIndex(), 3));
        BookGrid grid;
        grid.setBookLayout(yeLayout(style, true));
        grid.setRows(rows_);
        int shown = 0;
        for (int r = 0; r < rows_.size(); ++r) {
            const bool hide = yeRowHiddenByStyle(rows_[r], style);
            grid.setBookRowHidden(r, hide);
            if (!hide) ++shown;
        }
        if (shown == 0) {
            info(QStringLiteral("没有可供打印的数据！"));
            done();
            return -1;
        }
        lblHint->setText(QStringLiteral("正在准备数据..."));
        BookPrintJob job;
        job.tableKey = QStringLiteral("yeZbprn");
        job.formatKey = QStringLiteral("GLYeb") + pageStyleSuffix(style);
        job.head = yePrintHead(*sys_, q.startPeriod, q.endPeriod);
        job.head.insert(QStringLiteral("Month"), QStringLiteral("月份：") + cboMonthStart->currentText() + QStringLiteral("—") +
                                                    cboMonthEnd->currentText());
        job.head.insert(QStringLiteral("Bm"), QStringLiteral("[正式账簿]"));
        job.tail = bookTailValues(sys_.get());
        job.grid = &grid;
        job.header = &grid;
        job.repeatEnd = 2;
        job.docName = QStringLiteral("发生额及余额表");
        rc = RunBookPrint(*RTPrn1, job, action, pdfPath);
        if (rc == print::rtpCancelled || rc == print::rtpSilentFailure) rc = 0;
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("出错:") + QString::fromUtf8(e.what()), ui::vbCritical, kMsgTitle);
        rc = -1;
    }
    done();
    return rc;
}

} // namespace gl::books::balance

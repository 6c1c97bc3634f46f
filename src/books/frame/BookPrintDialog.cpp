/*
 * Builds the widgets shared by print dialogs over an account range and guards how they close. The
 * constructor creates the controls without a layout; the frame, combo and row builders place them
 * later. bYouCanDo is the shared busy flag: while it is false, page set-up, the close event and
 * reject have no effect. Closing by the window or by 取消 ends in reject, where the task is ended.
 */
#include "books/frame/BookPrintDialog.h"

#include "books/frame/BookServices.h"
#include "books/frame/BookStyle.h"
#include "books/frame/BookUtil.h"
#include "books/frame/SavedConditions.h"
#include "platform/print/RTPrn.h"
#include "platform/ui/Captions.h"
#include "platform/ui/MsgBox.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace gl::books {

// A null sys is replaced by bookSession(). The controls are children of the dialog, so Qt deletes
// them with it.
BookPrintDialog::BookPrintDialog(std::shared_ptr<SysObject> sys, const QString& name, const QString& title, QString setupKey,
                                 QString taskId, QWidget* parent)
    : BookTaskDialog(std::move(taskId), parent), sys_(sys ? std::move(sys) : bookSession()), setupKey_(std::move(setupKey))
{
    setObjectName(name);
    setWindowTitle(title);
    auto edit = [this](const char* n) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(n));
        return e;
    };
    auto button = [this](const char* n, const QString& t) {
        auto* b = new QPushButton(t, this);
        b->setObjectName(QLatin1String(n));
        b->setAutoDefault(true);
        return b;
    };
    txtKmStart = edit("txtKmStart");
    txtKmEnd = edit("txtKmEnd");
    cmdKmStart = button("cmdKmStart", QStringLiteral("..."));
    cmdKmEnd = button("cmdKmEnd", QStringLiteral("..."));
    installKeyFilter(txtKmStart, 0);
    installKeyFilter(txtKmEnd, 0);
    lblHint = new QLabel(this);
    lblHint->setObjectName(QStringLiteral("lblHint"));
    cmdSet = button("cmdSet", QStringLiteral("设置"));
    cmdPreview = button("cmdPreview", QStringLiteral("预览"));
    cmdPrn = button("cmdPrn", QStringLiteral("打印"));
    Command3 = button("Command3", QStringLiteral("取消"));
    cmdStop = button("cmdStop", QStringLiteral("停止处理"));
    cmdStop->setVisible(false);
    cmdPreview->setDefault(true);
    RTPrn1 = new print::RTPrn(this);
    RTPrn1->setObjectName(QStringLiteral("RTPrn1"));
    RTPrn1->setVisible(false);

    connect(cmdKmStart, &QPushButton::clicked, this, [this] {
        RefKm(txtKmStart);
        txtKmStart->setFocus();
    });
    connect(cmdKmEnd, &QPushButton::clicked, this, [this] {
        RefKm(txtKmEnd);
        txtKmEnd->setFocus();
    });
    connect(cmdSet, &QPushButton::clicked, this, [this] {
        // styleBox_ is read at the click because it is still null here; a dialog that never calls
        // pageStyleCombo sets up its page with the Je style text.
        if (bYouCanDo) PrnSetup(*RTPrn1, setupKey_, styleBox_ ? styleBox_->currentText() : pageStyleText(PageStyle::Je));
    });
    connect(Command3, &QPushButton::clicked, this, &BookPrintDialog::reject);
}

QGroupBox* BookPrintDialog::accountRangeFrame()
{
    auto* f = new QGroupBox(QStringLiteral("科目范围"), this);
    auto* g = new QGridLayout(f);
    g->addWidget(new QLabel(QStringLiteral("开始科目"), this), 0, 0);
    g->addWidget(txtKmStart, 0, 1);
    g->addWidget(cmdKmStart, 0, 2);
    g->addWidget(new QLabel(QStringLiteral("结束科目"), this), 1, 0);
    g->addWidget(txtKmEnd, 1, 1);
    g->addWidget(cmdKmEnd, 1, 2);
    return f;
}

QComboBox* BookPrintDialog::pageStyleCombo()
{
    styleBox_ = new QComboBox(this);
    styleBox_->setObjectName(QStringLiteral("cboZyStyle"));
    styleBox_->addItems(pageStyleTexts());
    return styleBox_;
}

QHBoxLayout* BookPrintDialog::buttonRow()
{
    auto* b = new QHBoxLayout;
    for (QPushButton* x : {cmdSet, cmdPreview, cmdPrn, cmdStop, Command3}) b->addWidget(x);
    return b;
}

void BookPrintDialog::info(const QString& text) { ui::MsgBox(text, ui::vbInformation, kMsgTitle); }

// An empty bound leaves its range open and skips the comparison. Grades go through toInt because
// as texts "10" would sort before "2".
bool BookPrintDialog::checkRanges(const QString& gradeStart, const QString& gradeEnd)
{
    // Grades compared as numbers.
    if (!gradeStart.isEmpty() && !gradeEnd.isEmpty() && gradeStart.toInt() > gradeEnd.toInt()) {
        info(QStringLiteral("级次范围错误！"));
        return false;
    }
    // Resolving comes first, since the comparison below reads the box texts afresh. Codes are
    // compared as texts, which keeps sub-accounts under their parent: "1002" < "100201" < "1003",
    // whereas as numbers 100201 would come last.
    if (!sys_ || !ResolveAccountBox(*sys_, txtKmStart) || !ResolveAccountBox(*sys_, txtKmEnd)) return false;
    if (!txtKmStart->text().isEmpty() && !txtKmEnd->text().isEmpty() && txtKmStart->text() > txtKmEnd->text()) {
        info(QStringLiteral("起始科目不能大于终止科目！"));
        return false;
    }
    return true;
}

void BookTaskDialog::closeEvent(QCloseEvent* e)
{
    if (!bYouCanDo) {
        e->ignore();
        return;
    }
    // QDialog::closeEvent calls reject on a visible dialog, so closing the window ends the task as
    // well.
    QDialog::closeEvent(e);
}

void BookTaskDialog::reject()
{
    if (!bYouCanDo) return;
    if (!taskEnded_) {
        // Set before the call, so that a second reject, even one arriving during bookTask, does
        // not end the task again.
        taskEnded_ = true;
        bookTask(taskId_, 0);
    }
    QDialog::reject();
}

} // namespace gl::books

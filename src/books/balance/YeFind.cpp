/*
 * Provides the account code dialog shared by filter and find, and the pattern match for code
 * cells. The filter_ flag, fixed at construction, selects the titles, the messages, the handling
 * of Enter and whether an empty box is accepted. On OK the text is resolved to an account code and
 * passed to onOk, whose result decides whether the dialog closes. Cancelling goes through reject()
 * and onCancel.
 */
#include "books/balance/YeFind.h"

#include "books/frame/BookUtil.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace gl::books::balance {

// Turns the pattern into a regular expression one character at a time, escaping all but the two
// wildcards so that a dot stays a dot. The match is anchored to the whole trimmed cell: "10_1%"
// becomes "10.1.*", which accepts "1001" and "100102" but not "1002". An empty pattern matches
// only a blank cell.
bool codeMatches(const QString& codeCell, const QString& pattern)
{
    QString rx;
    for (QChar ch : pattern) {
        if (ch == QLatin1Char('%')) rx += QStringLiteral(".*");
        else if (ch == QLatin1Char('_')) rx += QLatin1Char('.');
        else rx += QRegularExpression::escape(QString(ch));
    }
    return QRegularExpression(QRegularExpression::anchoredPattern(rx)).match(codeCell.trimmed()).hasMatch();
}

YeCodeDialog::YeCodeDialog(std::shared_ptr<SysObject> sys, bool filter, QWidget* parent)
    : QDialog(parent), sys_(std::move(sys)), filter_(filter)
{
    setObjectName(filter ? QStringLiteral("zzfilter") : QStringLiteral("zzfind"));
    setWindowTitle(filter ? QStringLiteral("过滤") : QStringLiteral("查找"));
    auto* root = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    auto* l = new QLabel(QStringLiteral("科目"), this);
    txtCode = new QLineEdit(this);
    txtCode->setObjectName(QStringLiteral("txtCode"));
    l->setBuddy(txtCode);
    cmdCodeNext = new QPushButton(QStringLiteral("..."), this);
    cmdCodeNext->setObjectName(QStringLiteral("cmdCodeNext"));
    cmdCodeNext->setMaximumWidth(28);
    row->addWidget(l);
    row->addWidget(txtCode, 1);
    row->addWidget(cmdCodeNext);
    root->addLayout(row);
    auto* b = new QHBoxLayout;
    cmdOk = new QPushButton(QStringLiteral("确定"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("取消"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    b->addStretch();
    b->addWidget(cmdOk);
    b->addWidget(cmdCancel);
    root->addLayout(b);
    // Neither quote goes into the box; after typing, Tab (and Enter in the find box) reaches 确定.
    installKeyFilter(txtCode, 3);
    txtCode->installEventFilter(this);
    setTabOrder(txtCode, cmdOk);
    setTabOrder(cmdOk, cmdCancel);
    setTabOrder(cmdCancel, cmdCodeNext);
    connect(cmdCodeNext, &QPushButton::clicked, this, [this] {
        RefKm(txtCode);
        txtCode->setFocus();
    });
    connect(cmdOk, &QPushButton::clicked, this, &YeCodeDialog::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &YeCodeDialog::reject);
    resize(360, 100);
}

bool YeCodeDialog::eventFilter(QObject* o, QEvent* e)
{
    if (o == txtCode && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_F2) {
            RefKm(txtCode);
            txtCode->setFocus();
            return true;
        }
        // Enter in the find box moves on to the next control as Tab does.
        if (!filter_ && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            // Returning true swallows the key; otherwise Enter would also press the default button
            // cmdOk.
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

// The text is trimmed before onCancel runs, so a handler that reads the box gets it without outer
// blanks.
void YeCodeDialog::reject()
{
    txtCode->setText(txtCode->text().trimmed());
    if (onCancel) onCancel();
    QDialog::reject();
}

// An empty find closes as accepted without calling onOk, while an empty filter text goes on to be
// resolved like any other.
void YeCodeDialog::cmdOk_Click()
{
    const QString text = txtCode->text().trimmed();
    if (!filter_ && text.isEmpty()) {
        accept();
        return;
    }
    // Without a session the code stays empty and is refused like an account that does not resolve.
    const QString code = sys_ ? sys_->ResolveKm(text, 2, false).trimmed() : QString();
    if (code.isEmpty()) {
        if (filter_) ui::MsgBox(QStringLiteral("科目非法！"), ui::vbCritical, QStringLiteral("提示信息"));
        else ui::MsgBox(QStringLiteral("科目输入非法！"), ui::vbInformation, QStringLiteral("提示信息"));
        txtCode->setFocus();
        return;
    }
    // The box takes the resolved code before onOk runs, so it shows the account really looked for,
    // also when no row is found and the dialog stays open.
    txtCode->setText(code);
    // With no handler set, a resolved code is enough to close the dialog.
    if (onOk && !onOk(code)) {
        ui::MsgBox(QStringLiteral("该科目没有找到！"), ui::vbOKCancel, QStringLiteral("提示信息"));
        return;
    }
    accept();
}

} // namespace gl::books::balance

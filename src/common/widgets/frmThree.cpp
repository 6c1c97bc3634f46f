/*
 * Builds one dialog whose three buttons differ in the number they store. MsgThree fills in the
 * texts, runs the dialog modally and returns Choice instead of the exec() result, since the
 * buttons all accept alike and that result could not tell them apart.
 */
#include "frmThree.h"

#include "common/core/WindowServices.h"
#include "platform/ui/ToolTable.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace gl {

frmThree::frmThree(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmThree"));
    setWindowTitle(QStringLiteral("提示"));
    SetFormIcon(this);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(ui::programPicture(125).pixmap(32, 32));
    lbl1 = new QLabel(this);
    lbl1->setObjectName(QStringLiteral("lbl1"));
    lbl1->setWordWrap(true);
    auto* top = new QHBoxLayout;
    top->addWidget(Image1, 0, Qt::AlignTop);
    top->addWidget(lbl1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    // The addresses of the members let one loop create all three buttons; MsgThree relies on each
    // being set before it writes the captions.
    QPushButton** buttonsOf[] = {&cmd1, &cmd2, &cmd3};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QPushButton(this);
        b->setObjectName(QStringLiteral("cmd%1").arg(i + 1));
        // Enter presses the button that has the focus, the first one at the start.
        b->setAutoDefault(true);
        buttons->addWidget(b);
        // i is captured by value because the loop is over when a click comes: the middle button
        // has i = 1, is named cmd2 and yields 2.
        connect(b, &QPushButton::clicked, this, [this, i] {
            Choice = quint8(i + 1);
            accept();
        });
        *buttonsOf[i] = b;
    }
    buttons->addStretch();
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(top);
    lay->addLayout(buttons);
    cmd1->setDefault(true);
    cmd1->setFocus();
}

int MsgThree(const QString& message, const QString& caption1, const QString& caption2, const QString& caption3,
             const QString& title, QWidget* parent)
{
    frmThree w(parent);
    w.setWindowTitle(title);
    w.lbl1->setText(message);
    w.cmd1->setText(caption1);
    w.cmd2->setText(caption2);
    w.cmd3->setText(caption3);
    w.exec();
    return w.Choice;
}

} // namespace gl

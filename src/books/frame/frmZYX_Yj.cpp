/*
 * Runs a modal dialog with sixteen rows of caption, edit box and lookup button, one for each
 * user-defined item. The constructor reads the item definitions from the session and keeps their
 * types; the type later decides which picker pick() opens and which check Command1_Click() makes.
 * Buttons reach pick() directly, while F2 and F9 reach it through eventFilter(), which the edit
 * boxes are hooked to. The boxes hold the work in progress, and values_ is replaced once all rows
 * have passed, so EditUserDefines() can copy it back after an accepted exec().
 */
#include "books/frame/frmZYX_Yj.h"
#include "platform/db/NumText.h"

#include "common/widgets/BoxLookups.h"
#include "platform/session/SysObject.h"
#include "platform/suite/UserDefRefer.h"
#include "platform/ui/BoxPopups.h"
#include "platform/ui/MsgBox.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace gl::books {

namespace {
// Compared literally with the type text of the definition. A type outside these four, such as the
// empty one of an item not found, gets neither a picker nor a check.
const QString kText = QStringLiteral("文本"), kDate = QStringLiteral("日期"), kInt = QStringLiteral("整型"),
              kNum = QStringLiteral("数字");

bool numeric(const QString& t)
{
    bool ok = false;
    // Thousands separators are dropped first, so "1,234.5" is tested as "1234.5". The copy is
    // needed because remove() changes the string in place.
    gl::toNumber(QString(t).remove(QLatin1Char(',')), &ok);
    return ok;
}
} // namespace

frmZYX_Yj::frmZYX_Yj(SysObject& sys, const std::array<QString, 16>& values, QWidget* parent)
    : QDialog(parent), sys_(sys), values_(values)
{
    setObjectName(QStringLiteral("frmZYX_Yj"));
    setWindowTitle(QStringLiteral("自定义项"));
    auto* outer = new QHBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(3);
    outer->addLayout(grid, 1);
    for (int i = 0; i < 16; ++i) {
        UserDefRec def;
        QString caption = QStringLiteral("自定义项%1").arg(i + 1);
        // A lookup that throws costs just this row its own caption and type; the loop goes on and
        // the dialog still opens with sixteen rows.
        try {
            // Items are numbered from 1 and the arrays from 0: row 0 asks for cDefine1.
            if (sys_.GetUserDefItem(QStringLiteral("cDefine%1").arg(i + 1), def) && def.Found) {
                types_[size_t(i)] = def.Type;
                if (!def.Name.isEmpty()) caption = def.Name;
            }
        } catch (const std::exception&) {
        }
        Label1[size_t(i)] = new QLabel(caption, this);
        Label1[size_t(i)]->setObjectName(QStringLiteral("Label1_%1").arg(i));
        Text1[size_t(i)] = new QLineEdit(values_[size_t(i)], this);
        Text1[size_t(i)]->setObjectName(QStringLiteral("Text1_%1").arg(i));
        Text1[size_t(i)]->installEventFilter(this);
        // The index is captured by value, so the button keeps its own row after the loop has moved
        // on.
        cmdRef[size_t(i)] = LookupButton(this, QStringLiteral("cmdRef_%1").arg(i).toLatin1().constData(), [this, i] { pick(i); });
        grid->addWidget(Label1[size_t(i)], i, 0);
        grid->addWidget(Text1[size_t(i)], i, 1);
        grid->addWidget(cmdRef[size_t(i)], i, 2);
    }
    auto* buttons = new QVBoxLayout;
    Command1 = new QPushButton(QStringLiteral("确定"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2 = new QPushButton(QStringLiteral("放弃"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    buttons->addStretch();
    outer->addLayout(buttons);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, &QDialog::reject);
}

void frmZYX_Yj::pick(int i)
{
    // The method is public, so the index is checked before it reaches the arrays.
    if (i < 0 || i >= 16) return;
    QLineEdit* box = Text1[size_t(i)];
    const QString& type = types_[size_t(i)];
    // An item whose values come from an archive picks them there, whatever its type.
    bool source = false;
    // A definition that cannot be read counts as having no archive; a date then falls back to the
    // calendar and a number to the calculator.
    try {
        suite::UserDefItem def;
        source = suite::ReadUserDefItem(*sys_.AccConn(), i + 1, def) && def.iDataSource != 0;
    } catch (const DbError&) {
    }
    // A date item with iDataSource 0 goes on to the calendar, one with iDataSource 2 comes in
    // here. The box keeps its text unless the picker reports a choice.
    if (type == kText || (source && (type == kDate || type == kInt || type == kNum))) {
        QString v;
        if (suite::PickUserDefValue(sys_.AccConn(), this, i + 1, box->text(), v)) box->setText(v);
        box->setFocus();
    } else if (type == kDate || type == kInt || type == kNum) {
        // Calendar and calculator open below the box, above it in the dialog's lower half.
        const bool above = box->y() > height() / 2;
        if (type == kDate) ui::CalendarPopup(box, above);
        else ui::CalculatorPopup(box, above);
        box->setFocus();
    }
}

void frmZYX_Yj::Command1_Click()
{
    // Results gather in a local array, so a refusal at row 5 leaves values_ untouched although
    // rows 0 to 4 have passed.
    std::array<QString, 16> out;
    for (int i = 0; i < 16; ++i) {
        const QString t = Text1[size_t(i)]->text().trimmed();
        const QString& type = types_[size_t(i)];
        QString message, title = QStringLiteral("提示信息");
        // Blank means no value and passes for any type.
        if (!t.isEmpty()) {
            if (type == kInt && !numeric(t)) message = QStringLiteral("整型自由项必须为数值");
            else if (type == kNum && !numeric(t)) {
                message = QStringLiteral("实型自由项必须为数值");
                title = QStringLiteral("凭证部件");
            } else if (type == kDate && !SysObject::CheckDateText(t)) message = QStringLiteral("日期型自由项日期值不合法");
        }
        if (!message.isEmpty()) {
            ui::MsgBox(message, ui::vbCritical, title);
            Text1[size_t(i)]->setFocus();
            return;
        }
        out[size_t(i)] = t;
    }
    values_ = out;
    accept();
}

bool frmZYX_Yj::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // No value may hold a quote or "|": the apostrophe goes silently, the others with a beep.
        if (k->text() == QLatin1String("'")) return true;
        if (k->text() == QLatin1String("\"") || k->text() == QLatin1String("|")) {
            QApplication::beep();
            return true;
        }
        // Finds the row the key was pressed in; other keys fall through to the base class.
        for (int i = 0; i < 16; ++i) {
            if (o != Text1[size_t(i)]) continue;
            if (k->key() == Qt::Key_F2 || k->key() == Qt::Key_F9) {
                pick(i);
                return true;
            }
            // Enter moves to the next widget. Passed on, it could reach the dialog and press its
            // default button.
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                focusNextChild();
                return true;
            }
        }
    }
    return QDialog::eventFilter(o, e);
}

bool EditUserDefines(SysObject& sys, std::array<QString, 16>& values, QWidget* parent)
{
    frmZYX_Yj d(sys, values, parent);
    // After a cancel the caller's array stays as it was.
    if (d.exec() != QDialog::Accepted) return false;
    values = d.values();
    return true;
}

} // namespace gl::books

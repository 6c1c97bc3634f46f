/*
 * Turns the values typed for the sixteen user-defined items into one SQL condition with bound
 * parameters and hands it to the query dialog that owns this one. An item's type decides both how
 * its column is compared and which lookup its button, F2 or F9 opens. ok() collects the boxes,
 * buildUserDefCondition() checks and translates them, and only a full success reaches
 * owner_->zyxStr and owner_->zyxParams. frmpzcx::conditions() later takes that text apart by its
 * "1=1 AND " prefix, so the text and the parameters must change together.
 */
#include "frmZYX.h"
#include "platform/db/NumText.h"
#include "voucher/window/PzWinUtil.h"

#include "PzQuery.h"
#include "PzRefer.h"
#include "frmpzcx.h"

#include "platform/db/DbConnection.h"
#include "platform/ui/MsgBox.h"
#include "voucher/PzState.h"
#include "voucher/PzUtil.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace gl::pz {

namespace {
const QString kText = QStringLiteral("文本");
const QString kDate = QStringLiteral("日期");
const QString kInt = QStringLiteral("整型");
const QString kNum = QStringLiteral("数字");

// Thousands commas are dropped before the conversion, so "1,234" gives 1234. Use v only when the
// result is true.
bool numeric(const QString& t, double& v)
{
    bool ok = false;
    v = gl::toNumber(QString(t).remove(QLatin1Char(',')), &ok);
    return ok;
}

// The numeric value of an item column, whatever the column stores: numbers as they are, a
// text that reads as a decimal number as that number, any other text (or a date) as NULL, so
// that "5", "05" and "5.0" all equal 5 and no text makes the query fail.
QString numericValueOf(const QString& column, bool sqlite)
{
    const QString t = QStringLiteral("trim(CAST(%1 AS VARCHAR(120)))").arg(column);
    // SQLite has no built-in regular expression test, so GLOB patterns rule out the bad shapes one
    // by one: a foreign character, no digit at all, a sign after the first place ("1-2"), a second
    // point ("1.2.3").
    const QString isNumber = sqlite
        ? QStringLiteral("%1 <> '' AND %1 NOT GLOB '*[^0-9.+-]*' AND %1 GLOB '*[0-9]*' AND %1 NOT GLOB '?*[+-]*' AND %1 NOT GLOB '*.*.*'").arg(t)
        : QStringLiteral("%1 ~ '^[+-]?([0-9]+([.][0-9]*)?|[.][0-9]+)$'").arg(t);
    // CASE guards the cast, which would raise an error in PostgreSQL for a text like "abc".
    // Without an ELSE the value is NULL, and NULL = ? is never true, so such a line just drops
    // out.
    return QStringLiteral("CASE WHEN %1 THEN CAST(%2 AS %3) END").arg(isNumber, t, sqlite ? QStringLiteral("REAL") : QStringLiteral("DOUBLE PRECISION"));
}

// Looks the item up under either spelling of its id. A missing row, a blank name or a database
// error gives the numbered fallback, such as "自定义项3", so the dialog can still open.
QString caption(int n)
{
    try {
        const QVariant v = acc().scalar(QStringLiteral("SELECT citem FROM userdef WHERE lower(cid) IN (?, ?) ORDER BY i_id LIMIT 1"),
                                        {QStringLiteral("cdefine%1").arg(n), QStringLiteral("define%1").arg(n)});
        if (!v.isNull() && !v.toString().isEmpty()) return v.toString();
    } catch (const DbError&) {
    }
    return QStringLiteral("自定义项%1").arg(n);
}
} // namespace

// Empty texts are skipped, and each piece adds one ? and one parameter in the same step, which
// keeps the two in order. With "ab" in text item 1 and "5" in integer item 3, the parameters are
// "%ab%" and 5. out is written only at the end, so a refusal leaves it as it was.
bool buildUserDefCondition(const QStringList& types, const QStringList& texts, UserDefCondition& out, bool sqlite, int* badItem, QString* message)
{
    QStringList parts;
    QVariantList params;
    for (int i = 0; i < 16 && i < texts.size(); ++i) {
        const QString t = texts.at(i);
        if (t.isEmpty()) continue;
        const QString type = i < types.size() ? types.at(i) : QString();
        const QString column = QStringLiteral("l.cDefine%1").arg(i + 1);
        auto refuse = [&](const char* text) {
            if (badItem) *badItem = i;
            if (message) *message = QString::fromUtf8(text);
            return false;
        };
        if (type == kText) {
            // The ! named here has to be the escape character likeEscaped() uses, so that a typed
            // % or _ is searched for literally.
            parts << column + QStringLiteral(" LIKE ? ESCAPE '!'");
            params << QLatin1Char('%') + likeEscaped(t) + QLatin1Char('%');
        } else if (type == kDate) {
            const QDate d = TextToDate(t.trimmed());
            if (!d.isValid()) return refuse("日期型自由项日期值不合法");
            parts << column + QStringLiteral(" = ?");
            params << d;
        } else if (type == kInt || type == kNum) {
            double v = 0;
            if (!numeric(t, v)) return refuse(type == kInt ? "整型自由项必须为数值" : "实型自由项必须为数值");
            parts << numericValueOf(column, sqlite) + QStringLiteral(" = ?");
            params << v;
        }
    }
    out.sql = parts.join(QStringLiteral(" AND "));
    out.params = params;
    return true;
}

frmZYX::frmZYX(frmpzcx* owner) : QDialog(owner), owner_(owner)
{
    setObjectName(QStringLiteral("frmZYX"));
    setWindowTitle(QStringLiteral("自定义项"));
    // Only the title bar is asked for, with no close button, so the dialog is left through its two
    // buttons or Escape.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* outer = new QHBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(4);
    outer->addLayout(grid, 1);
    for (int i = 0; i < 16; ++i) {
        const int n = i + 1;
        QString type;
        try {
            type = pzsys().userDefType(n);
        } catch (const DbError&) {
        }
        // Appended even when the type could not be read: types and text1 are matched by index, and
        // a skipped entry would shift all later items.
        types << type;
        Label1[i] = new QLabel(caption(n), this);
        Label1[i]->setObjectName(QStringLiteral("Label1_%1").arg(i));
        text1[i] = new QLineEdit(this);
        text1[i]->setObjectName(QStringLiteral("text1_%1").arg(i));
        text1[i]->installEventFilter(this);
        cmdCZ[i] = new QPushButton(this);
        cmdCZ[i]->setObjectName(QStringLiteral("cmdCZ_%1").arg(i));
        cmdCZ[i]->setFocusPolicy(Qt::NoFocus);
        cmdCZ[i]->setFixedWidth(24);
        // Dates open the calendar, texts the value list; numbers have no button.
        cmdCZ[i]->setText(type == kDate ? QStringLiteral("…") : QStringLiteral("⋯"));
        cmdCZ[i]->setToolTip(type == kDate ? QStringLiteral("日历") : QStringLiteral("参照"));
        // Number items lose only the button; F2 and F9 still reach lookup() for them.
        cmdCZ[i]->setVisible(type != kInt && type != kNum);
        connect(cmdCZ[i], &QPushButton::clicked, this, [this, i] { lookup(i); });
        grid->addWidget(Label1[i], i, 0);
        grid->addWidget(text1[i], i, 1);
        grid->addWidget(cmdCZ[i], i, 2);
    }
    auto* buttons = new QVBoxLayout;
    Command1 = new QPushButton(QStringLiteral("确定"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setDefault(true);
    Command2 = new QPushButton(QStringLiteral("取消"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    buttons->addStretch();
    outer->addLayout(buttons);
    connect(Command1, &QPushButton::clicked, this, [this] {
        if (ok()) accept();
    });
    connect(Command2, &QPushButton::clicked, this, &QDialog::reject);
    // Creating the dialog clears any condition the owner held, so nothing applies until ok()
    // succeeds.
    owner_->zyxStr = QStringLiteral("1=1");
    owner_->zyxParams.clear();
    EnterPressesButtons(this, Command1);
}

bool frmZYX::ok()
{
    QStringList texts;
    for (QLineEdit* e : text1) texts << e->text();
    UserDefCondition c;
    int bad = -1;
    QString msg;
    if (!buildUserDefCondition(types, texts, c, acc().isSqlite(), &bad, &msg)) {
        ui::MsgBox(msg, ui::vbCritical, QStringLiteral("凭证"));
        // bad is a valid index here, because a refusal stores the item's position before it
        // returns false.
        text1[bad]->setFocus();
        return false;
    }
    // frmpzcx::conditions() recognises exactly this prefix; a bare "1=1" means no condition.
    owner_->zyxStr = c.sql.isEmpty() ? QStringLiteral("1=1") : QStringLiteral("1=1 AND ") + c.sql;
    owner_->zyxParams = c.params;
    return true;
}

void frmZYX::lookup(int i)
{
    if (i < 0 || i >= 16) return;
    const int n = i + 1;
    const QString type = types.at(i);
    QLineEdit* box = text1[i];
    UserDefItem def;
    bool source = false;
    try {
        // A database error leaves source false, so a date still gets the calendar and a number the
        // calculator.
        source = GetUserDef(n, def) && def.iDataSource != 0;
    } catch (const DbError&) {
    }
    const bool lower = box->y() > height() / 2;
    if (type == kText || (source && (type == kDate || type == kInt || type == kNum))) {
        QString v;
        if (ShowUserDefRefer(this, n, box->text(), v)) box->setText(v);
    } else if (type == kDate) {
        CalendarPopup(box, lower);
    } else if (type == kInt || type == kNum) {
        CalculatorPopup(box, lower);
    }
}

bool frmZYX::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const QString t = k->text();
        if (t == QLatin1String("'") || t == QLatin1String("\"") || t == QLatin1String("|")) {
            QApplication::beep();
            return true;
        }
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
        // Both keys are consumed, and the loop finds which box sent them, since one filter serves
        // all sixteen.
        if (k->key() == Qt::Key_F2 || k->key() == Qt::Key_F9) {
            for (int i = 0; i < 16; ++i)
                if (o == text1[i]) lookup(i);
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

// Covers key presses that reach the dialog itself; those typed in the boxes are already stopped by
// eventFilter().
void frmZYX::keyPressEvent(QKeyEvent* e)
{
    const QString t = e->text();
    if (t == QLatin1String("'") || t == QLatin1String("\"") || t == QLatin1String("|")) {
        QApplication::beep();
        return;
    }
    QDialog::keyPressEvent(e);
}

} // namespace gl::pz

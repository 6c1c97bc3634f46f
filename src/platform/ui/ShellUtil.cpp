/*
 * Keeps the toolbar style and the main window's geometry in QSettings, applies a style to windows,
 * reads the continuous-paper kind and offers a small calculator. Styling starts from the
 * application-wide event filter or from ApplyToolbarStyleEverywhere, and both go through
 * ApplyToolbarStyle, which adjusts the bars it finds or calls the function a window registered
 * with OwnToolbarStyle. GetTdPaperType fills the sizes that tdSizes hands out, so it has to run
 * first. The calculator's dialog passes its text to evaluateArithmetic, which parses it with Expr.
 */
#include "ShellUtil.h"

#include "MsgBox.h"
#include "platform/db/NumText.h"
#include "platform/session/SysObject.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMdiSubWindow>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMap>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QToolBar>
#include <QVBoxLayout>

namespace gl {

QString appearanceKey()
{
    return QStringLiteral("SOFTWARE/Quenmark/PQ/V8.510/Appearance");
}

// The 1 and 2 returned here are stored values; ApplyToolbarStyle counts from 0, so the two must
// not be mixed. Only the first letter decides: a text beginning with T gives 1, another non-empty
// text 2.
int ReadToolbarStyle()
{
    QSettings s;
    const QString v = s.value(appearanceKey() + QStringLiteral("/Toolbar Style")).toString();
    if (v.isEmpty()) return 1;
    return v.startsWith(QLatin1Char('T')) ? 1 : 2;
}

void WriteToolbarStyle(int style)
{
    QSettings s;
    s.setValue(appearanceKey() + QStringLiteral("/Toolbar Style"), style == 1 ? QStringLiteral("T") : QStringLiteral("P"));
    // Writes the value out now, before the function returns.
    s.sync();
}

QByteArray ReadMainGeometry()
{
    return QSettings().value(appearanceKey() + QStringLiteral("/Main Window")).toByteArray();
}

void WriteMainGeometry(const QByteArray& geometry)
{
    QSettings s;
    s.setValue(appearanceKey() + QStringLiteral("/Main Window"), geometry);
    s.sync();
}

namespace {

// The style handler of a window that shows its toolbar style itself.
class ToolbarStyleOwner : public QObject {
public:
    // Being a child of the window, the handler goes away with it, and it can be found again among
    // the window's children.
    ToolbarStyleOwner(QWidget* window, std::function<void(int)> apply) : QObject(window), apply(std::move(apply)) {}
    std::function<void(int)> apply;
};

} // namespace

void OwnToolbarStyle(QWidget* window, std::function<void(int tbStyle)> apply)
{
    if (!window) return;
    // The class has no Q_OBJECT, so dynamic_cast is what recognises it. A second call replaces the
    // function in the handler found, which keeps one handler per window.
    for (QObject* child : window->children())
        if (auto* owner = dynamic_cast<ToolbarStyleOwner*>(child)) {
            owner->apply = std::move(apply);
            return;
        }
    new ToolbarStyleOwner(window, std::move(apply));
}

void ApplyToolbarStyle(QWidget* window, int tbStyle)
{
    if (!window) return;
    // Handlers are collected from the whole tree below window, so a widget embedded in it that
    // styles itself is respected as well.
    QList<QPair<QWidget*, std::function<void(int)>>> owners;
    for (QObject* o : window->findChildren<QObject*>())
        if (auto* owner = dynamic_cast<ToolbarStyleOwner*>(o)) owners << qMakePair(static_cast<QWidget*>(owner->parent()), owner->apply);
    auto owned = [&owners](QWidget* w) {
        for (const auto& o : owners)
            if (o.first == w || o.first->isAncestorOf(w)) return true;
        return false;
    };
    for (QToolBar* tb : window->findChildren<QToolBar*>(QStringLiteral("Toolbar1"))) {
        if (owned(tb)) continue;
        // Pictures made smaller for a crowded bar get their own size back before the bar is measured.
        const QVariant fullIcons = tb->property("fullIconSize");
        // The property exists only on a bar whose pictures were made smaller in an earlier pass.
        if (fullIcons.isValid()) tb->setIconSize(fullIcons.toSize());
        tb->setToolButtonStyle(tbStyle == 0 ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonTextUnderIcon);
        // A window of its own widens, within the screen, until no button folds away.
        if (window->isWindow() && tb->window() == window) {
            // Brings the layout up to date, as the widths read below would otherwise be those from
            // before the change of style.
            if (window->layout()) window->layout()->activate();
            if (tb->width() <= 0) continue;
            // What the window needs beside the bar. A window of 800 with a bar of 780 gives 20; if
            // the bar then wants 900, need() is 920, and on a screen 1280 wide the window grows to
            // 920. need() asks for the size hint anew on each call because the steps below change
            // it.
            const int frame = window->width() - tb->width();
            auto need = [&] { return frame + tb->sizeHint().width(); };
            // Without a screen the room equals the need, so nothing is made smaller.
            const int room = window->screen() ? window->screen()->availableGeometry().width() : need();
            // Still short at the screen's width: smaller pictures, then captions under them.
            if (need() > room) {
                // Stored before the first reduction only, so the value restored above is the full
                // size and not 16.
                if (!fullIcons.isValid()) tb->setProperty("fullIconSize", tb->iconSize());
                tb->setIconSize(QSize(16, 16));
            }
            if (need() > room) tb->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
            if (window->width() < need()) window->resize(qMin(need(), room), window->height());
        }
    }
    for (const auto& o : owners)
        if (o.second) o.second(tbStyle);
}

namespace {

// Styles each window as it shows or becomes active.
class ToolbarStyleFollower : public QObject {
public:
    std::function<int()> style;

    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // The filter sits on the application and sees the events of its objects, so the event type
        // is tested first.
        if ((e->type() == QEvent::Show || e->type() == QEvent::WindowActivate) && watched->isWidgetType() && style) {
            auto* w = static_cast<QWidget*>(watched);
            // Child widgets get Show events too; restricting this to windows and the contents of
            // MDI subwindows spares a pass per child.
            if (w->isWindow() || qobject_cast<QMdiSubWindow*>(w->parentWidget())) ApplyToolbarStyle(w, style());
        }
        return false;
    }
};

} // namespace

void FollowToolbarStyle(std::function<int()> style)
{
    // One follower serves the program; a later call merely exchanges its function. The application
    // object must exist by the first call.
    static ToolbarStyleFollower* follower = nullptr;
    if (!follower) {
        follower = new ToolbarStyleFollower;
        follower->setParent(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(follower);
    }
    follower->style = std::move(style);
}

void ApplyToolbarStyleEverywhere(int tbStyle)
{
    for (QWidget* w : QApplication::topLevelWidgets()) ApplyToolbarStyle(w, tbStyle);
}

namespace {
// Written by GetTdPaperType for kinds 5 and 6; other kinds leave the earlier contents as they are.
TdSizes g_td;
}

const TdSizes& tdSizes()
{
    return g_td;
}

const QStringList& tdPaperKindTexts()
{
    // The position of a text is its kind number, so the order must not change; the last two are
    // the kinds 5 and 6 that have sizes.
    static const QStringList kinds = {
        QStringLiteral("《帐簿套打格式》"), QStringLiteral("Norvale7.0连续套打"), QStringLiteral("Norvale7.0非连续套打"),
        QStringLiteral("zorize"), QStringLiteral("vuzaver"), QStringLiteral("NorvaleTarn连续套打"),
        QStringLiteral("NorvaleTarn非连续套打"),
    };
    return kinds;
}

int GetTdPaperType(SysObject& sys)
{
    try {
        // The kind comes from the client's option or the general one, depending on PrnOnClient,
        // while the sizes below come from the general options in both cases.
        const QString v = sys.AccInfo().PrnOnClient ? sys.GetClientOption(QStringLiteral("GL"), QStringLiteral("sTDBM"))
                                                     : sys.GetOption(QStringLiteral("GL"), QStringLiteral("sTDBM"));
        const QStringList& kinds = tdPaperKindTexts();
        int kind = int(kinds.indexOf(v));
        if (kind < 0) return 7;
        if (kind == 5 || kind == 6) {
            auto split = [&](const char* key, QString& width, QString& height) {
                // The height stands before the width: "93,210" gives height 93 and width 210. A
                // missing part becomes an empty string.
                const QStringList ab = sys.GetOption(QStringLiteral("GL"), QString::fromLatin1(key)).split(QLatin1Char(','));
                height = ab.value(0);
                width = ab.value(1);
            };
            split("cTarnSelfDefineSize", g_td.width, g_td.height);
            split("cTarnSelfDefineSize1", g_td.width1, g_td.height1);
            split("cTarnSelfDefineSize2", g_td.width2, g_td.height2);
        }
        return kind;
    } catch (...) {
        return 7;
    }
}

namespace {
// Arithmetic of the calculator: + - * / and brackets over decimal numbers.
class Expr {
public:
    // A recursive descent parser: sum() calls product(), which calls factor(), so * and / bind
    // tighter than + and -. For 2+3*4, sum() reads 2, receives 12 from product() and returns 14.
    // Position and error flag are not reset, so an object serves one eval().
    explicit Expr(const QString& s) : s_(gl::foldWidth(s)) {}
    bool eval(double& out)
    {
        out = sum();
        skip();
        // The whole text has to be used up: "2 3" stops at the 3 and fails. out has been written
        // even then.
        return ok_ && i_ == s_.size();
    }

private:
    void skip() { while (i_ < s_.size() && s_[i_].isSpace()) ++i_; }
    double sum()
    {
        double v = product();
        for (;;) {
            skip();
            if (i_ < s_.size() && (s_[i_] == '+' || s_[i_] == '-')) {
                const QChar op = s_[i_++];
                const double r = product();
                // Applied from left to right, so 10-4-3 is 3.
                v = op == '+' ? v + r : v - r;
            } else return v;
        }
    }
    double product()
    {
        double v = factor();
        for (;;) {
            skip();
            if (i_ < s_.size() && (s_[i_] == '*' || s_[i_] == '/')) {
                const QChar op = s_[i_++];
                const double r = factor();
                // Division by zero marks the text as invalid and goes on with 0; ok_ is not set
                // back to true later.
                if (op == '/' && r == 0) ok_ = false;
                v = op == '*' ? v * r : (r == 0 ? 0 : v / r);
            } else return v;
        }
    }
    double factor()
    {
        skip();
        // The call to itself allows repeated signs and a sign after an operator: 2*-3 is -6.
        if (i_ < s_.size() && s_[i_] == '-') { ++i_; return -factor(); }
        if (i_ < s_.size() && s_[i_] == '(') {
            ++i_;
            const double v = sum();
            skip();
            if (i_ < s_.size() && s_[i_] == ')') ++i_;
            else ok_ = false;
            return v;
        }
        const int start = i_;
        while (i_ < s_.size() && (gl::isAsciiDigit(s_[i_]) || s_[i_] == '.')) ++i_;
        bool good = false;
        const double v = s_.mid(start, i_ - start).toDouble(&good);
        if (!good) ok_ = false;
        return v;
    }
    QString s_;
    int i_ = 0;
    bool ok_ = true;
};
} // namespace

bool evaluateArithmetic(const QString& text, double& out)
{
    return Expr(text).eval(out);
}

void ShowCalculator(QWidget* owner, int left, int top)
{
    QDialog dlg(owner);
    dlg.setObjectName(QStringLiteral("CalculatorPopup"));
    dlg.setWindowTitle(QStringLiteral("计算器"));
    auto* lay = new QVBoxLayout(&dlg);
    auto* input = new QLineEdit(QStringLiteral("0"), &dlg);
    input->setObjectName(QStringLiteral("txtExpr"));
    auto* result = new QLabel(QStringLiteral("= 0"), &dlg);
    result->setObjectName(QStringLiteral("lblResult"));
    result->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lay->addWidget(input);
    lay->addWidget(result);
    QObject::connect(input, &QLineEdit::textChanged, &dlg, [result](const QString& t) {
        double v = 0;
        // Six decimals are written first, so there is a point that protects the zeros before it:
        // 10 becomes "10.000000" and then "10", 2.5 becomes "2.5".
        result->setText(evaluateArithmetic(t, v) ? QStringLiteral("= ") + QString::number(v, 'f', 6).remove(QRegularExpression(QStringLiteral("\\.?0+$")))
                                                 : QStringLiteral("= ?"));
    });
    QObject::connect(input, &QLineEdit::returnPressed, &dlg, [input, result] {
        double v = 0;
        // The label already shows the value of this text; mid(2) drops its "= ". The next
        // calculation starts from the rounded text, so 1/3 goes on as 0.333333.
        if (evaluateArithmetic(input->text(), v)) input->setText(result->text().mid(2));
    });
    input->selectAll();
    dlg.resize(260, dlg.sizeHint().height());
    // 0 counts as not given, and each coordinate is applied on its own.
    if (left) dlg.move(left, dlg.y());
    if (top) dlg.move(dlg.x(), top);
    dlg.exec();
}

} // namespace gl

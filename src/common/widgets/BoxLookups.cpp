/*
 * Adds pick buttons and key and focus rules to line edits. The pickers take the box's text as the
 * starting value, run a lookup and write the choice back; archive lookups answer through the
 * arguments of ShowRefer(), project and digest lookups through the session's RefParam, which is
 * reset afterwards. The key and focus rules are event filters owned by their box, so they end with
 * it, and one box can carry several. LookupButton() is the base of the calendar and archive
 * buttons and the place where a picker's exceptions end.
 */
#include "common/widgets/BoxLookups.h"

#include "common/ArchiveLookup.h"
#include "common/Refer.h"
#include "platform/db/NumText.h"
#include "platform/session/SysObject.h"
#include "platform/suite/CommonDigestDialog.h"
#include "platform/ui/CalendarPopup.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/ToolTable.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace gl {

namespace {
// Turns F2 in the box into a click and consumes the key; with the button disabled F2 goes on to
// the box. The button is held by a plain pointer and has to live as long as the box takes keys.
class F2Press : public QObject {
public:
    F2Press(QLineEdit* box, QPushButton* button, bool moveFocus) : QObject(box), button_(button), moveFocus_(moveFocus) {}
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F2 && button_ && button_->isEnabled()) {
            // Taking the focus first sends the box a FocusOut, so the filters that rewrite or
            // check a date run before the picker opens.
            if (moveFocus_) button_->setFocus();
            button_->click();
            return true;
        }
        return QObject::eventFilter(o, e);
    }

private:
    QPushButton* button_;
    bool moveFocus_;
};

class DateRewrite : public QObject {
public:
    explicit DateRewrite(QLineEdit* box) : QObject(box), box_(box) {}
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::FocusOut) {
            const QString d = common::CheckDateText(foldWidth(box_->text()), false);
            // Written only when it differs, so an unchanged date causes no textChanged signal.
            if (!d.isEmpty() && d != box_->text()) box_->setText(d);
        }
        return QObject::eventFilter(o, e);
    }

private:
    QLineEdit* box_;
};

class DateLeave : public QObject {
public:
    DateLeave(QLineEdit* box, std::initializer_list<QWidget*> keepOut) : QObject(box), box_(box)
    {
        // Guarded pointers, so a widget destroyed before the box leaves a null entry and not a
        // dangling one.
        for (QWidget* w : keepOut) keepOut_ << w;
    }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::FocusOut) {
            // Qt has already switched the focus widget when FocusOut arrives, so this is the
            // widget being entered.
            QWidget* to = QApplication::focusWidget();
            const QString t = box_->text().trimmed();
            // An empty box may be left, and a window that is already hidden raises no message.
            if (!keepOut_.contains(to) && box_->window()->isVisible() && !t.isEmpty() && !SysObject::CheckDateText(t)) {
                QPointer<QLineEdit> box = box_;
                // Put off to the event loop so that the message does not open in the middle of the
                // focus change. The timer is dropped if the box dies first; the QPointer covers
                // the box dying while the message is open.
                QTimer::singleShot(0, box_, [box] {
                    ui::MsgBox(QStringLiteral("非法日期！"), ui::vbInformation, QStringLiteral("提示信息"));
                    if (box) box->setFocus();
                });
            }
        }
        return QObject::eventFilter(o, e);
    }

private:
    QLineEdit* box_;
    QList<QPointer<QWidget>> keepOut_;
};
} // namespace

QPushButton* LookupButton(QWidget* parent, const char* objectName, std::function<void()> pick)
{
    auto* b = new QPushButton(QStringLiteral("…"), parent);
    b->setObjectName(QLatin1String(objectName));
    // Keeps Return in a dialog from pressing the pick button.
    b->setAutoDefault(false);
    b->setFixedWidth(28);
    // Reached by Tab but not focused by a mouse click, so clicking does not make the box lose the
    // focus.
    b->setFocusPolicy(Qt::TabFocus);
    QObject::connect(b, &QPushButton::clicked, b, [pick = std::move(pick)] {
        // An exception must not leave a slot into Qt's event loop, so it ends here as a message.
        try {
            pick();
        } catch (const std::exception& e) {
            ui::MsgBox(QStringLiteral("出错:") + QString::fromUtf8(e.what()), ui::vbCritical, QStringLiteral("提示信息"));
        }
    });
    return b;
}

void PressOnF2(QLineEdit* box, QPushButton* button, bool moveFocus) { box->installEventFilter(new F2Press(box, button, moveFocus)); }

QWidget* WithButton(QWidget* parent, QWidget* box, QPushButton* button)
{
    auto* w = new QWidget(parent);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(2);
    h->addWidget(box, 1);
    h->addWidget(button);
    return w;
}

bool PickArchive(QLineEdit* box, int kind, QLineEdit* deptBox, bool keepOnCancel, SysObject* sys)
{
    QString text = box->text().trimmed(), code;
    QVariant name, extra;
    common::ShowRefer(common::referContextOf(sys), kind, text, code, name, &extra);
    // code starts empty and is the sign of a choice; the name is not consulted.
    const bool chosen = !code.isEmpty();
    if (chosen) {
        box->setText(name.toString());
        if (deptBox && kind == common::rfPerson && !extra.toString().isEmpty()) deptBox->setText(extra.toString());
    } else if (!keepOnCancel) {
        box->clear();
    }
    box->setFocus();
    return chosen;
}

void PickDept(SysObject* sys, QLineEdit* deptBox)
{
    QString text = deptBox->text().trimmed(), code;
    QVariant name;
    common::ShowRefer(common::referContextOf(sys), common::rfDept, text, code, name);
    if (!code.isEmpty()) deptBox->setText(name.toString());
    deptBox->setFocus();
}

// One variable carries the department both ways: its code goes into the lookup as the limit, and
// the chosen person's department comes back in it. With no session or an empty department box it
// goes in as an invalid QVariant, without a limit from here.
void PickPersonOfDept(SysObject* sys, QLineEdit* deptBox, QLineEdit* personBox, bool showDept)
{
    QVariant dept;
    if (sys && !deptBox->text().trimmed().isEmpty()) {
        const QString typed = deptBox->text().trimmed();
        // Code and name are both resolved from the typed text before the box is rewritten. The
        // resolved name stays in the box even when no person is chosen.
        const QString code = sys->ResolveDept(typed, 0);
        const QString shown = sys->ResolveDept(typed, 1);
        if (!shown.isEmpty()) deptBox->setText(shown);
        dept = code;
    }
    QString text = personBox->text().trimmed(), code;
    QVariant name;
    common::ShowRefer(common::referContextOf(sys), common::rfPerson, text, code, name, &dept);
    if (!code.isEmpty()) {
        personBox->setText(name.toString());
        if (showDept && !dept.toString().isEmpty()) deptBox->setText(dept.toString());
    }
    personBox->setFocus();
}

void PickProject(SysObject& sys, const QString& itemClass, QLineEdit* box, bool keepOnCancel)
{
    RefParam p;
    p.Para1 = itemClass;
    p.Para2 = box->text().trimmed();
    sys.SetRefParam(p);
    common::ShowAccSel(sys);
    const QString name = sys.RefParam().Chosen ? sys.RefParam().Result2.toString() : QString();
    // A chosen project with an empty name is treated like no choice: the box is cleared, or kept
    // with keepOnCancel.
    if (!name.isEmpty() || !keepOnCancel) box->setText(name);
    // Clears the request and the answer so that a later lookup does not find this one's Chosen.
    sys.SetRefParam(RefParam());
    box->setFocus();
}

void PickDigest(SysObject& sys, QLineEdit* box, QWidget* parent)
{
    RefParam p;
    // Passed untrimmed, unlike the texts of the other lookups.
    p.Para1 = box->text();
    sys.SetRefParam(p);
    suite::CommonDigestDialog dlg(parent);
    dlg.SysObject = &sys;
    dlg.Mode = 0;
    dlg.Show();
    if (sys.RefParam().Chosen) box->setText(sys.RefParam().Result2.toString());
    sys.SetRefParam(RefParam());
}

void DateBoxKeys(QLineEdit* box)
{
    box->setMaxLength(10);
    // Limits the characters and their number but not their order, so a half-typed date stays
    // acceptable; DateKeyPress() adds the order.
    static const QRegularExpression keys(QStringLiteral("[0-9\\x{FF10}-\\x{FF19}./-]{0,10}"));
    box->setValidator(new QRegularExpressionValidator(keys, box));
}

bool DateKeyAccepted(const QString& text, const QString& key)
{
    const QString k = gl::foldWidth(key);
    const QChar c = k.isEmpty() ? QChar() : k.at(0);
    // Backspace (8) and Return (13) pass here, before the length limit could refuse them.
    if (c.unicode() >= 1 && c.unicode() <= 31) return true;
    const QString t = gl::foldWidth(text);
    const int len = int(t.size());
    QString sep;
    for (const char* s : {".", "/", "-"})
        if (sep.isEmpty() && t.contains(QLatin1String(s))) sep = QLatin1String(s);
    if (len >= 10) return false;
    // After "2024" a further digit is refused until a separator follows; after "2024." the length
    // is 5 and a separator is present, so digits pass again.
    if (c >= u'0' && c <= u'9') return !(len == 4 && sep.isEmpty());
    // "2024.1" has length 6 and the separator ".", so another "." passes while "-" is refused.
    if (c == u'.' || c == u'/' || c == u'-')
        return (len == 2 || (len >= 4 && len <= 7)) && (sep.isEmpty() || sep == QString(c));
    return false;
}

namespace {
class DateKeys : public QObject {
public:
    explicit DateKeys(QLineEdit* box) : QObject(box), box_(box) {}
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o != box_ || e->type() != QEvent::KeyPress) return false;
        const QString t = static_cast<QKeyEvent*>(e)->text();
        // Keys without text, such as the arrows, and Ctrl combinations are left to the box.
        if (t.isEmpty() || (static_cast<QKeyEvent*>(e)->modifiers() & Qt::ControlModifier)) return false;
        QString rest = box_->text();
        // Judges the text as it will be once the selection is replaced: with "2024.01.05" fully
        // selected the length falls from 10 to 0 and a digit is accepted.
        if (box_->hasSelectedText()) rest.remove(box_->selectionStart(), int(box_->selectedText().size()));
        if (DateKeyAccepted(rest, t)) return false;
        if (t != QLatin1String(" ")) QApplication::beep();
        return true;
    }

private:
    QLineEdit* box_;
};
} // namespace

void DateKeyPress(QLineEdit* box) { box->installEventFilter(new DateKeys(box)); }

void WriteDateOnLeave(QLineEdit* box) { box->installEventFilter(new DateRewrite(box)); }

void RefuseBadDateOnLeave(QLineEdit* box, std::initializer_list<QWidget*> keepOut) { box->installEventFilter(new DateLeave(box, keepOut)); }

void PickDate(QLineEdit* box, const QString& caption, const QString& format)
{
    QDate d = SysObject::TextToDate(box->text().trimmed());
    // The caption is left out when empty so that the calendar uses its own default. d goes in as
    // the box's date and comes back as the chosen one.
    if (caption.isEmpty() ? ui::PopCalendar(box, d) : ui::PopCalendar(box, d, caption)) box->setText(d.toString(format));
    box->setFocus();
}

QPushButton* PicturedButton(QPushButton* b, int picture)
{
    b->setText(QString());
    b->setIcon(ui::programPicture(picture));
    return b;
}

QPushButton* CalendarButton(QWidget* parent, const char* objectName, QLineEdit* box, int picture, const QString& caption,
                            const QString& format)
{
    // F2 is not connected here; a caller that wants it adds PressOnF2().
    return PicturedButton(LookupButton(parent, objectName, [box, caption, format] { PickDate(box, caption, format); }), picture);
}

QPushButton* ReferButton(QWidget* parent, const QString& objectName, SysObject* sys, QLineEdit* box, std::function<int()> kind,
                         int picture, bool trimKept)
{
    // The bytes have to stay alive until LookupButton() has copied the name.
    const QByteArray name = objectName.toUtf8();
    QPushButton* b = LookupButton(parent, name.constData(), [sys, box, kind = std::move(kind), trimKept] {
        // kind() is asked at every click, so the archive offered can follow the current state of
        // the form.
        if (!PickArchive(box, kind(), nullptr, true, sys) && trimKept) box->setText(box->text().trimmed());
    });
    PressOnF2(box, b);
    return PicturedButton(b, picture);
}

} // namespace gl

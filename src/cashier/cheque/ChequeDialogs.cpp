// The register's filter, find and batch-delete dialogs.
#include "ChequeDialogs.h"
#include "ChequeRegister.h"

#include "platform/ui/MsgBox.h"
#include "common/widgets/BoxLookups.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace gl::cashier {

namespace {

// The object name is the one the box can be found by at run time. A maxLen of 0 leaves Qt's own
// length limit in place.
QLineEdit* field(QWidget* owner, const char* name, int maxLen = 0)
{
    auto* e = new QLineEdit(owner);
    e->setObjectName(QString::fromLatin1(name));
    if (maxLen) e->setMaxLength(maxLen);
    return e;
}

// F2 in a date field opens the calendar like its button.
class CalendarKey : public QObject {
public:
    using QObject::QObject;
    // The cast to QLineEdit relies on dateRow installing this filter on line edits only. Returning
    // true consumes F2 so the box does not see it; other events go on to the box.
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F2) {
            PickDate(static_cast<QLineEdit*>(o));
            return true;
        }
        return false;
    }
};

// A date field with its calendar button, in a row.
QWidget* dateRow(QWidget* owner, QLineEdit* box, QPushButton*& button, const char* buttonName)
{
    // The box arrives as a child of owner and moves into the row widget when the layout takes it.
    // It therefore remains inside the frame and is enabled or disabled with it.
    auto* w = new QWidget(owner);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    // Ten characters hold "yyyy.mm.dd", the longest form acceptDateField writes back.
    box->setMaxLength(10);
    // The filter is a child of the box, so it is deleted together with it and needs no other
    // owner.
    box->installEventFilter(new CalendarKey(box));
    button = new QPushButton(QStringLiteral("…"), w);
    button->setObjectName(QString::fromLatin1(buttonName));
    button->setFixedWidth(28);
    // The box is the context object of the connection, which ends with the box; the captured
    // pointer is not used after that.
    QObject::connect(button, &QPushButton::clicked, box, [box] { PickDate(box); });
    h->addWidget(box);
    h->addWidget(button);
    return w;
}

// Cancel is wired here, but each dialog connects OK to its own confirm. QDialog::reject is
// virtual, so the connection reaches the dialog's override, which clears ExecCom. The returned
// layout has no parent until the caller adds it to its own layout.
QHBoxLayout* okCancel(QDialog* d, QPushButton*& ok, QPushButton*& cancel)
{
    ok = new QPushButton(QStringLiteral("确定"), d);
    ok->setObjectName(QStringLiteral("Command3"));
    ok->setDefault(true);
    cancel = new QPushButton(QStringLiteral("取消"), d);
    cancel->setObjectName(QStringLiteral("Command4"));
    auto* h = new QHBoxLayout;
    h->addStretch();
    h->addWidget(ok);
    h->addWidget(cancel);
    QObject::connect(cancel, &QPushButton::clicked, d, &QDialog::reject);
    return h;
}

} // namespace

// Blanks alone count as empty. A readable date is rewritten in the box, so "2024-3-5" becomes
// "2024.03.05"; on false the text stays as typed for the operator to correct.
bool acceptDateField(QLineEdit* box)
{
    const QString t = box->text().trimmed();
    if (t.isEmpty()) {
        box->clear();
        return true;
    }
    const QString d = normalizeChequeDate(t);
    if (d.isEmpty()) return false;
    box->setText(d);
    return true;
}

// The dialog keeps a reference to the caller's conditions, which must outlive it. The boxes start
// with the values of the last filter, so the operator can refine it.
frmZPDJFilter::frmZPDJFilter(ZpdjConditions& c, QWidget* parent) : QDialog(parent), c_(c)
{
    setObjectName(QStringLiteral("frmZPDJFilter"));
    setWindowTitle(QStringLiteral("支票登记簿过滤"));
    auto* v = new QVBoxLayout(this);
    Check1 = new QCheckBox(QStringLiteral("取消过滤"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    v->addWidget(Check1);
    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::StyledPanel);
    auto* f = new QFormLayout(Frame1);
    Text1 = field(Frame1, "Text1");
    Text2 = field(Frame1, "Text2");
    Text3 = field(Frame1, "Text3", 20);
    Text4 = field(Frame1, "Text4", 20);
    Text5 = field(Frame1, "Text5", 30);
    Text6 = field(Frame1, "Text6", 30);
    f->addRow(QStringLiteral("起始日期"), dateRow(Frame1, Text1, Command1, "Command1"));
    f->addRow(QStringLiteral("截止日期"), dateRow(Frame1, Text2, Command2, "Command2"));
    f->addRow(QStringLiteral("领用部门"), Text3);
    f->addRow(QStringLiteral("领用人"), Text4);
    f->addRow(QStringLiteral("支票号"), Text5);
    f->addRow(QStringLiteral("用    途"), Text6);
    Combo1 = new QComboBox(Frame1);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    // The index is what confirm stores in CurOut: 0 for no limit, 1 for not reimbursed, 2 for
    // reimbursed. Reordering these items would change the meaning of the stored number.
    Combo1->addItems({QStringLiteral("不限"), QStringLiteral("未报销"), QStringLiteral("已报销")});
    f->addRow(QStringLiteral("是否报销"), Combo1);
    v->addWidget(Frame1);
    v->addLayout(okCancel(this, Command3, Command4));
    connect(Command3, &QPushButton::clicked, this, &frmZPDJFilter::confirm);
    // Inverted, because a ticked box means that the filter is cancelled and its fields are not
    // needed.
    connect(Check1, &QCheckBox::toggled, this, [this](bool on) { setEnabledFields(!on); });

    Text1->setText(c.StartDate);
    Text2->setText(c.EndDate);
    Text3->setText(c.CurCdept);
    Text4->setText(c.CurCname);
    Text5->setText(c.CurCcheque_id);
    Text6->setText(c.CurCtext);
    // A number outside 0 to 2 falls back to the first item, so that the box does not end up
    // without a selection.
    Combo1->setCurrentIndex(c.CurOut >= 0 && c.CurOut <= 2 ? c.CurOut : 0);
}

void frmZPDJFilter::setEnabledFields(bool on)
{
    // Disabling the frame disables all the boxes within it; the loop below just sets the matching
    // background, white when usable and grey when not.
    Frame1->setEnabled(on);
    const QString back = on ? QStringLiteral("background:#ffffff") : QStringLiteral("background:#c0c0c0");
    // The casts give the list a single element type, which the braces need to be deduced.
    for (QWidget* w : {static_cast<QWidget*>(Text1), static_cast<QWidget*>(Text2), static_cast<QWidget*>(Text3),
                       static_cast<QWidget*>(Text4), static_cast<QWidget*>(Text5), static_cast<QWidget*>(Text6),
                       static_cast<QWidget*>(Combo1)})
        w->setStyleSheet(back);
}

// With the filter cancelled, the field values are not copied, so the conditions keep the previous
// ones and the next opening shows them again.
void frmZPDJFilter::confirm()
{
    c_.ExecFilter = !Check1->isChecked();
    if (c_.ExecFilter) {
        // Both dates are checked before any field is copied. A bad one keeps the dialog open with
        // the focus in its box.
        for (QLineEdit* e : {Text1, Text2})
            if (!acceptDateField(e)) {
                e->setFocus();
                return;
            }
        c_.StartDate = Text1->text();
        c_.EndDate = Text2->text();
        c_.CurCdept = Text3->text();
        c_.CurCname = Text4->text();
        c_.CurCcheque_id = Text5->text();
        c_.CurCtext = Text6->text();
        c_.CurOut = Combo1->currentIndex();
    }
    // ExecCom tells the caller that the operator confirmed, including when the confirmed choice
    // was to cancel the filter.
    c_.ExecCom = true;
    accept();
}

// Esc and closing the window arrive here as well as the cancel button, so no way of leaving
// without OK keeps an ExecCom set earlier.
void frmZPDJFilter::reject()
{
    c_.ExecCom = false;
    QDialog::reject();
}

// Unlike the filter, the boxes start empty and the last search is not shown.
frmZPDJFind::frmZPDJFind(ZpdjConditions& c, QWidget* parent) : QDialog(parent), c_(c)
{
    setObjectName(QStringLiteral("frmZPDJFind"));
    setWindowTitle(QStringLiteral("支票查找"));
    auto* v = new QVBoxLayout(this);
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto* f = new QFormLayout(frame);
    Text1 = field(frame, "Text1");
    Text2 = field(frame, "Text2", 30);
    f->addRow(QStringLiteral("领用日期"), dateRow(frame, Text1, Command1, "Command1"));
    f->addRow(QStringLiteral("支票号"), Text2);
    v->addWidget(frame);
    v->addLayout(okCancel(this, Command3, Command4));
    connect(Command3, &QPushButton::clicked, this, &frmZPDJFind::confirm);
}

// Either box may stay empty, and matchesFind ignores an empty condition. The date is normalized
// first because matchesFind compares it as text with the cell.
void frmZPDJFind::confirm()
{
    if (!acceptDateField(Text1)) {
        ui::MsgBox(QStringLiteral("日期非法"), ui::vbCritical, QStringLiteral("提示信息"), this);
        Text1->setFocus();
        return;
    }
    c_.ExecCom = true;
    c_.FindDate = Text1->text().trimmed();
    c_.FindId = Text2->text().trimmed();
    accept();
}

void frmZPDJFind::reject()
{
    c_.ExecCom = false;
    QDialog::reject();
}

// Collects the date range and nothing more; no cheque is deleted within this dialog.
frmZPDJDel1::frmZPDJDel1(ZpdjConditions& c, QWidget* parent) : QDialog(parent), c_(c)
{
    setObjectName(QStringLiteral("frmZPDJDel1"));
    setWindowTitle(QStringLiteral("删除已报销支票"));
    auto* v = new QVBoxLayout(this);
    auto* note = new QLabel(
        QStringLiteral("    本功能用于删除某日期范围内所有已报销的支票，支票删除后将不复存在，删除前请务必先打印以便保存。"), this);
    note->setObjectName(QStringLiteral("Label3"));
    note->setWordWrap(true);
    v->addWidget(note);
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto* f = new QFormLayout(frame);
    Text1 = field(frame, "Text1");
    Text2 = field(frame, "Text2");
    f->addRow(QStringLiteral("起始日期"), dateRow(frame, Text1, Command1, "Command1"));
    f->addRow(QStringLiteral("截止日期"), dateRow(frame, Text2, Command2, "Command2"));
    v->addWidget(frame);
    v->addLayout(okCancel(this, Command3, Command4));
    connect(Command3, &QPushButton::clicked, this, &frmZPDJDel1::confirm);
}

// An empty date is accepted and means no bound on that side in inBatchDelete. The range is stored
// after both dates have passed.
void frmZPDJDel1::confirm()
{
    for (QLineEdit* e : {Text1, Text2})
        if (!acceptDateField(e)) {
            e->setFocus();
            return;
        }
    c_.ExecCom = true;
    c_.DelStartDate = Text1->text();
    c_.DelEndDate = Text2->text();
    accept();
}

void frmZPDJDel1::reject()
{
    c_.ExecCom = false;
    QDialog::reject();
}

} // namespace gl::cashier

/*
 * Three modal dialogs that gather input for a custom transfer, plus two helpers they share. Each
 * dialog keeps its answer in its own widgets or members, and its caller reads that answer through
 * the accessors after the dialog is accepted. The checks sit in the OK handlers: a refused entry
 * shows a message or does nothing and leaves the dialog open, so an accepted dialog holds checked
 * values. Lookups of accounts and digests exchange data through the session's RefParam, which is
 * read straight after the lookup returns. Handlers that query the database run inside guarded, so
 * a failure ends in a message box.
 */
#include "ZzdyDialogs.h"
#include "platform/db/NumText.h"
#include "platform/ui/Captions.h"

#include "TransferDefs.h"
#include "common/PzBr.h"
#include "common/Refer.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace gl::transfer {

namespace {

QPushButton* button(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}
} // namespace

// Qt does not support exceptions that leave a slot and pass through the event loop, so a handler
// that may throw wraps its body in this. The rest of fn is skipped after a throw, and whatever it
// had already changed stays changed. Types other than DbError and std::exception still get
// through.
void guarded(const std::function<void()>& fn)
{
    try {
        fn();
    } catch (const DbError& e) {
        ui::MsgBox(e.description(), ui::vbCritical, kTransferTitle);
    } catch (const std::exception& e) {
        ui::MsgBox(QString::fromUtf8(e.what()), ui::vbCritical, kTransferTitle);
    }
}

// A blank code is answered without a query. Otherwise the trimmed code goes in as a bound
// parameter, so quotes in typed text cannot alter the statement.
QString commonDigestText(SysObject& sys, const QString& code)
{
    if (code.trimmed().isEmpty()) return {};
    return sys.AccConn()->scalar(QStringLiteral("SELECT ctext FROM GL_bdigest WHERE cid = ?"), {code.trimmed()}).toString();
}

// ---- head ----------------------------------------------------------------------------------

frmZZDYInp::frmZZDYInp(SysObject& sys, bool isAdd, const QStringList& taken, const QString& number,
                       const QString& text, const QString& signCode, QWidget* parent)
    : QDialog(parent), sys_(sys), taken_(taken)
{
    setObjectName(QStringLiteral("frmZZDYInp"));
    setWindowTitle(QStringLiteral("转账目录"));
    auto* g = new QGridLayout(this);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(5);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setMaxLength(60);
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    cmdZY = button(this, "cmdZY", QStringLiteral("..."));
    cmdOK = button(this, "cmdOK", QStringLiteral("确定"));
    cmdCancel = button(this, "cmdCancel", QStringLiteral("取消"));
    g->addWidget(new QLabel(QStringLiteral("转账序号"), this), 0, 0);
    g->addWidget(Edit1, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("转账说明"), this), 1, 0);
    g->addWidget(Edit2, 1, 1);
    g->addWidget(cmdZY, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("凭证类别"), this), 2, 0);
    g->addWidget(Combo1, 2, 1);
    auto* h = new QHBoxLayout;
    h->addStretch();
    h->addWidget(cmdOK);
    h->addWidget(cmdCancel);
    g->addLayout(h, 3, 0, 1, 3);
    // The combo must be filled before a type can be selected below. With no voucher types the
    // index stays -1, which onOk refuses.
    sys_.FillSignCombo(Combo1, false);
    Combo1->setCurrentIndex(Combo1->count() > 0 ? 0 : -1);
    if (!isAdd) {
        Edit1->setText(number);
        Edit2->setText(text);
        // When no entry has the stored type code, the first entry selected above stays selected.
        for (int i = 0; i < Combo1->count(); ++i)
            if (transfer::signCode(Combo1->itemText(i)) == signCode) Combo1->setCurrentIndex(i);
        // The transfer's own number must not count as taken, or pressing OK without changing it
        // would be refused as a duplicate.
        taken_.removeAll(number);
    }
    connect(cmdOK, &QPushButton::clicked, this, [this] { guarded([this] { onOk(); }); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdZY, &QPushButton::clicked, this, &frmZZDYInp::pickDigest);
    cmdOK->setDefault(true);
}

// The qualifier is required: inside the class the plain name finds this member, which hides the
// free function that takes the text.
QString frmZZDYInp::signCode() const { return transfer::signCode(Combo1->currentText()); }

// Takes what follows the first space of the combo entry: "A Receipt" gives "Receipt", and an entry
// without a space gives an empty name.
QString frmZZDYInp::signName() const
{
    const QString t = Combo1->currentText().trimmed();
    const int sp = t.indexOf(QLatin1Char(' '));
    return sp < 0 ? QString() : t.mid(sp + 1).trimmed();
}

// Enter in an input field moves on to the next one instead of pressing the default OK button. With
// the focus on a button, the key falls through to QDialog.
void frmZZDYInp::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F2 && Edit2->hasFocus()) {
        pickDigest();
        return;
    }
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        && (Edit1->hasFocus() || Edit2->hasFocus() || Combo1->hasFocus())) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(e);
}

// The lookup reports through RefParam. Without a choice the description stays as typed.
void frmZZDYInp::pickDigest()
{
    common::CallCyZy(this);
    if (sys_.RefParam().Chosen) Edit2->setText(sys_.RefParam().Result2.toString());
}

// The checks run from top to bottom and stop at the first failure. number_ and text_ are set after
// the last check, so they hold nothing from a refused attempt.
void frmZZDYInp::onOk()
{
    const QString no = Edit1->text().trimmed();
    if (no.isEmpty()) {
        ui::MsgBox(QStringLiteral("转账序号不能为空"), ui::vbCritical, kTransferTitle);
        Edit1->setFocus();
        return;
    }
    bool ok = false;
    const int n = gl::toInt(no, &ok);
    if (!ok || n <= 0) {
        ui::MsgBox(QStringLiteral("转账序号必须是正整数"), ui::vbCritical, kTransferTitle);
        Edit1->setFocus();
        return;
    }
    // Numbers are compared by value, not as text: typing 3 collides with a stored "0003". A taken
    // entry that cannot be read as a number is skipped through tok.
    for (const QString& t : taken_) {
        bool tok = false;
        if (gl::toInt(t, &tok) == n && tok) {
            ui::MsgBox(QStringLiteral("编号已存在"), ui::vbCritical, kTransferTitle);
            Edit1->setFocus();
            return;
        }
    }
    QString desc = Edit2->text().trimmed();
    if (desc.isEmpty()) {
        ui::MsgBox(QStringLiteral("摘要不能为空"), ui::vbCritical, kTransferTitle);
        Edit2->setFocus();
        return;
    }
    // A description that is itself a common digest code is replaced by that digest's text; other
    // text is kept as typed.
    const QString digest = commonDigestText(sys_, desc);
    if (!digest.isEmpty()) desc = digest;
    if (Combo1->currentIndex() < 0) {
        ui::MsgBox(QStringLiteral("没设置凭证类别，请先设置凭证类别"), ui::vbCritical, kTransferTitle);
        return;
    }
    number_ = formatTranId(n);
    text_ = desc;
    accept();
}

// ---- delete mode ---------------------------------------------------------------------------

frmSCFS::frmSCFS(SysObject& sys, QWidget* parent) : QDialog(parent), sys_(sys)
{
    setObjectName(QStringLiteral("frmSCFS"));
    setWindowTitle(QStringLiteral("请选择删除方式"));
    auto* v = new QVBoxLayout(this);
    Option1 = new QRadioButton(QStringLiteral("删除当前分录"), this);
    Option1->setObjectName(QStringLiteral("Option1"));
    Option2 = new QRadioButton(QStringLiteral("按科目删除"), this);
    Option2->setObjectName(QStringLiteral("Option2"));
    Label1 = new QLabel(QStringLiteral("科目编码："), this);
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Command3 = button(this, "Command3", QStringLiteral("..."));
    Command1 = button(this, "Command1", QStringLiteral("确定"));
    Command2 = button(this, "Command2", QStringLiteral("取消"));
    v->addWidget(Option1);
    v->addWidget(Option2);
    auto* h = new QHBoxLayout;
    h->addWidget(Label1);
    h->addWidget(Text1);
    h->addWidget(Command3);
    v->addLayout(h);
    auto* b = new QHBoxLayout;
    b->addStretch();
    b->addWidget(Command1);
    b->addWidget(Command2);
    v->addLayout(b);
    // Sets the starting state by hand, because the toggled connection below does not exist yet and
    // Option2 has not changed.
    Option1->setChecked(true);
    setAccountPart(false);
    // Listening to Option2 is enough. Radio buttons with the same parent exclude each other, so
    // choosing Option1 unchecks Option2 and emits toggled(false).
    connect(Option2, &QRadioButton::toggled, this, &frmSCFS::setAccountPart);
    connect(Command3, &QPushButton::clicked, this, [this] {
        sys_.RefParam().Para1 = Text1->text();
        common::ShowAccountRefShared(sys_);
        if (sys_.RefParam().Chosen) Text1->setText(sys_.RefParam().Result1.toString());
    });
    connect(Command1, &QPushButton::clicked, this, [this] { guarded([this] { onOk(); }); });
    connect(Command2, &QPushButton::clicked, this, &QDialog::reject);
    Command1->setDefault(true);
}

void frmSCFS::setAccountPart(bool on)
{
    Label1->setEnabled(on);
    Text1->setEnabled(on);
    Command3->setEnabled(on);
}

bool frmSCFS::byAccount() const { return Option2->isChecked(); }
// Text1 keeps its text when the choice goes back to Option1, so this value counts only while
// byAccount() is true.
QString frmSCFS::account() const { return Text1->text().trimmed(); }

// Deleting the current entry needs no input and is accepted at once. Deleting by account must
// first resolve to a known account.
void frmSCFS::onOk()
{
    if (Option2->isChecked()) {
        if (Text1->text().trimmed().isEmpty()) {
            ui::MsgBox(QStringLiteral("请填写要删除的科目"), ui::vbCritical, kTransferTitle);
            return;
        }
        const QString code = sys_.ResolveKm(Text1->text().trimmed(), 2);
        if (code.isEmpty()) {
            ui::MsgBox(QStringLiteral("科目不合法"), ui::vbCritical, kTransferTitle);
            return;
        }
        // Writes the resolved code back, since account() reads the field after the dialog closes
        // and should return the code rather than what was typed.
        Text1->setText(code);
    }
    accept();
}

// ---- sub-accounts --------------------------------------------------------------------------

frmZZDYkmsel::frmZZDYkmsel(const QStringList& codes, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmZZDYkmsel"));
    setWindowTitle(QStringLiteral("选择明细科目"));
    auto* h = new QHBoxLayout(this);
    auto* l = new QVBoxLayout;
    l->addWidget(new QLabel(QStringLiteral("明细科目"), this));
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    l->addWidget(List1);
    h->addLayout(l);
    auto* m = new QVBoxLayout;
    cmdAll = button(this, "cmdAll", QStringLiteral(">>"));
    cmdOne = button(this, "cmdOne", QStringLiteral(">"));
    cmdBack = button(this, "cmdBack", QStringLiteral("<"));
    cmdBackAll = button(this, "cmdBackAll", QStringLiteral("<<"));
    for (QPushButton* b : {cmdAll, cmdOne, cmdBack, cmdBackAll}) m->addWidget(b);
    m->addStretch();
    h->addLayout(m);
    auto* r = new QVBoxLayout;
    r->addWidget(new QLabel(QStringLiteral("展开科目"), this));
    List2 = new QListWidget(this);
    List2->setObjectName(QStringLiteral("List2"));
    List2->setSelectionMode(QAbstractItemView::ExtendedSelection);
    r->addWidget(List2);
    auto* b = new QHBoxLayout;
    cmdOK = button(this, "cmdOK", QStringLiteral("确定"));
    cmdCancel = button(this, "cmdCancel", QStringLiteral("取消"));
    b->addWidget(cmdOK);
    b->addWidget(cmdCancel);
    r->addLayout(b);
    h->addLayout(r);
    List1->addItems(codes);
    // Making the first row current also selects it, so ">" has something to move straight away.
    if (List1->count() > 0) List1->setCurrentRow(0);
    connect(cmdAll, &QPushButton::clicked, this, [this] { move(List1, List2, true); });
    connect(cmdOne, &QPushButton::clicked, this, [this] { move(List1, List2, false); });
    connect(cmdBack, &QPushButton::clicked, this, [this] { move(List2, List1, false); });
    connect(cmdBackAll, &QPushButton::clicked, this, [this] { move(List2, List1, true); });
    // The move works on the selection, which a plain double-click has just set to the clicked row.
    connect(List1, &QListWidget::itemDoubleClicked, this, [this] { move(List1, List2, false); });
    connect(List2, &QListWidget::itemDoubleClicked, this, [this] { move(List2, List1, false); });
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        // With nothing moved across, OK does nothing, so an accepted dialog yields at least one
        // code.
        if (List2->count() > 0) accept();
    });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Moves rows and appends them at the end of the target in their source order, so codes sent back
// do not return to their old places. Inside this class the name hides QWidget::move.
void frmZZDYkmsel::move(QListWidget* from, QListWidget* to, bool all)
{
    // takeItem shifts the later rows up, so i advances past kept rows only. With A, B, C and A and
    // C selected: A goes at 0, B is kept and i becomes 1, then C goes at 1. takeItem hands over
    // ownership and addItem gives it to the other list, so no item is copied or leaked.
    for (int i = 0; i < from->count();) {
        if (all || from->item(i)->isSelected()) to->addItem(from->takeItem(i));
        else ++i;
    }
}

// The codes come in the order of List2, which is the order they were moved in.
QStringList frmZZDYkmsel::chosen() const
{
    QStringList out;
    for (int i = 0; i < List2->count(); ++i) out << List2->item(i)->text();
    return out;
}

} // namespace gl::transfer

/*
 * Lets the user type or look up a code, then moves the grid to the row holding it. Typed text goes
 * through resolve() and a picked entry through lookup(); both leave the code in code_ and show a
 * name in Edit1 where one is known. find() searches by code_, not by the text shown. The caller
 * sets the public fields, calls prepare(), and then runs the dialog.
 */
#include "books/frame/QuickSeek.h"

#include "books/frame/BookGrid.h"
#include "common/Refer.h"
#include "common/core/Globals.h"
#include "common/core/WindowServices.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace gl::books {

// The comparison is exact, so a code must match the cell's text in case and spaces. Cells are read
// through the print interface, which lets the search work on sources other than a BookGrid.
int SeekRow(const print::PrintGridSource& grid, int col, const QString& code)
{
    if (code.isEmpty()) return -1;
    for (int r = 0; r < grid.Rows(); ++r) {
        if (grid.RowHeight(r) <= 0) continue;
        if (grid.TextMatrix(r, col) == code) return r;
    }
    return -1;
}

// ---- frmQuickSeekRow ----

frmQuickSeekRow::frmQuickSeekRow(SysObject& sys, QWidget* parent) : QDialog(parent), sys_(sys)
{
    setObjectName(QStringLiteral("frmQuickSeekRow"));
    setWindowTitle(QStringLiteral("定位"));
    auto* frame = new QGroupBox(QStringLiteral("请选择"), this);
    Label1 = new QLabel(QStringLiteral("科目"), frame);
    Label1->setObjectName(QStringLiteral("Label1"));
    Edit1 = new QLineEdit(frame);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Command1 = new QPushButton(QStringLiteral("..."), frame);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setToolTip(QStringLiteral("参照"));
    auto* row = new QHBoxLayout(frame);
    row->addWidget(Label1);
    row->addWidget(Edit1, 1);
    row->addWidget(Command1);
    Command2 = new QPushButton(QStringLiteral("确定"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command3 = new QPushButton(QStringLiteral("取消"), this);
    Command3->setObjectName(QStringLiteral("Command3"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command2);
    buttons->addWidget(Command3);
    auto* root = new QVBoxLayout(this);
    root->addWidget(frame);
    root->addLayout(buttons);
    // The filter sees keys and focus changes of Edit1 before the box itself does.
    Edit1->installEventFilter(this);
    connect(Command1, &QPushButton::clicked, this, [this] { lookup(); });
    connect(Command2, &QPushButton::clicked, this, [this] { find(); });
    connect(Command3, &QPushButton::clicked, this, &QDialog::reject);
}

// accept() and reject() both end here, so the main window is handled on either way of closing.
void frmQuickSeekRow::done(int r)
{
    QDialog::done(r);
    if (gbFromPortal) MinimizeMainIfIdle(this);
}

void frmQuickSeekRow::prepare()
{
    static const char* captions[] = {"科目", "部门", "项目", "项目分类"};
    // The kind is 1-based and the array 0-based: iType 2 shows captions[1], 部门. Other values keep
    // the caption from the constructor.
    if (iType >= 1 && iType <= 4) Label1->setText(QString::fromUtf8(captions[iType - 1]));
}

bool frmQuickSeekRow::eventFilter(QObject* o, QEvent* e)
{
    if (o == Edit1) {
        // Leaving the box resolves its text, so a code typed and followed by a move to another
        // control is ready for find().
        if (e->type() == QEvent::FocusOut && !Edit1->text().trimmed().isEmpty()) resolve();
        if (e->type() == QEvent::KeyPress) {
            const int k = static_cast<QKeyEvent*>(e)->key();
            if (k == Qt::Key_Return || k == Qt::Key_Enter) {
                resolve();
                // Moving the focus raises FocusOut, so resolve() runs again on the text now shown.
                // The resolvers therefore have to accept a name as well as a code.
                Command2->setFocus();
                // Consumes the key; passed on, Enter would reach the dialog and press its default
                // button.
                return true;
            }
            if (k == Qt::Key_F2) {
                lookup();
                return true;
            }
        }
    }
    return QDialog::eventFilter(o, e);
}

void frmQuickSeekRow::resolve()
{
    const QString text = Edit1->text();
    if (text.trimmed().isEmpty()) return;
    QString name;
    try {
        // The caller's resolver takes precedence over the session's tables for projects and
        // categories, and the switch below is then skipped.
        if ((iType == 3 || iType == 4) && ResolveItemText) {
            code_ = ResolveItemText(text, name);
            Edit1->setText(name.isEmpty() ? text : name);
            return;
        }
        switch (iType) {
        case 1:
            code_ = sys_.ResolveKm(text, 2);
            name = code_.isEmpty() ? QString() : sys_.KmName(code_);
            break;
        case 2: {
            // The code is found first and the name read by it; if either step fails, name stays
            // empty and the typed text is kept.
            code_ = sys_.ResolveDept(text, 0);
            DeptRec d;
            if (!code_.isEmpty() && sys_.GetDept(code_, d)) name = d.Name;
            break;
        }
        case 3: {
            code_ = sys_.ResolveItem(XmClassID, text, 0);
            ItemRec r;
            if (!code_.isEmpty() && sys_.GetItem(XmClassID, code_, r)) name = r.Name;
            break;
        }
        case 4:
            code_ = sys_.ResolveItemCat(XmClassID, text, 0);
            name = code_.isEmpty() ? QString() : sys_.ItemCatText(XmClassID, code_);
            break;
        default: break;
        }
    } catch (const std::exception& e) {
        ui::MsgBox(QString::fromUtf8(e.what()), ui::vbCritical, QStringLiteral("提示信息"));
        return;
    }
    // Unknown text stays in the box for correction. Its code_ is empty, which SeekRow() answers
    // with -1, so find() reports no match.
    Edit1->setText(name.isEmpty() ? text : name);
}

// Accounts and categories exchange values with their pickers through the session's RefParam;
// departments and projects use ShowRefer() with local variables. Cancelling differs: the first
// pair clears box and code, the second leaves both as they were.
void frmQuickSeekRow::lookup()
{
    const QString t = Edit1->text().trimmed();
    try {
        if (iType == 1 || iType == 4) {
            sys_.RefParam().Para1 = iType == 1 ? QVariant(t) : QVariant(XmClassID);
            if (iType == 4) sys_.RefParam().Para2 = Edit1->text();
            // RefParam belongs to the session and outlives this call, so a Chosen left true by an
            // earlier picker would pass for a choice made now.
            sys_.RefParam().Chosen = false;
            if (iType == 1) common::ShowAccountRefShared(sys_);
            else common::ShowXmClassSel(sys_);
            if (sys_.RefParam().Chosen) {
                code_ = sys_.RefParam().Result1.toString();
                Edit1->setText(sys_.RefParam().Result2.toString());
            } else {
                code_.clear();
                Edit1->clear();
            }
        } else if (iType == 2 || iType == 3) {
            // A project search carries its class in front: class 97 with A1 typed gives "97 A1".
            QString text = iType == 2 ? t : XmClassID + QLatin1Char(' ') + t;
            QString code;
            QVariant name;
            common::ShowRefer(common::referContextOf(&sys_), iType == 2 ? 1 : 4, text, code, name);
            if (!code.isEmpty()) {
                code_ = code;
                Edit1->setText(name.toString());
            }
        }
    } catch (const std::exception& e) {
        ui::MsgBox(QString::fromUtf8(e.what()), ui::vbCritical, QStringLiteral("提示信息"));
    }
    Command2->setFocus();
}

void frmQuickSeekRow::find()
{
    // Without a grid the result is the same as for a code not found.
    const int r = Kvgrd ? SeekRow(*Kvgrd, iLine, code_) : -1;
    if (r < 0) {
        ui::MsgBox(QStringLiteral("没有找到该记录！"), ui::vbInformation, QStringLiteral("提示信息"));
        Edit1->setSelection(0, SysObject::ByteLen(Edit1->text()));
        Edit1->setFocus();
        // The dialog stays open after a miss, with the focus back in the box for another try.
        return;
    }
    Kvgrd->setCurrentRowIndex(r);
    // Puts the found row at the top of the view where the scroll range allows it.
    Kvgrd->scrollTo(Kvgrd->model()->index(r, 0), QAbstractItemView::PositionAtTop);
    // The dialog is closed before its caller's window is raised and the grid takes the focus.
    accept();
    if (SetForm) SetForm->raise();
    Kvgrd->setFocus();
}

} // namespace gl::books

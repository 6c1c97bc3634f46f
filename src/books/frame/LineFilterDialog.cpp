/*
 * Lets the user enter conditions on voucher lines and hands them to the owning window through
 * callbacks. The constructor builds the boxes and loads the voucher types, settlement styles and
 * source systems; prepare then runs before each showing to set the dates, enable the boxes that
 * suit the account and, the first time, list the operators. cmdCommit_Click checks and resolves
 * the entries, fills a LineFilterCond, passes it to onFilter and hides the dialog. The project
 * class set by prepare is shared by the project lookup button and the resolving of the project
 * box.
 */
#include "books/frame/LineFilterDialog.h"
#include "platform/db/NumText.h"
#include "platform/ui/Captions.h"

#include "books/frame/BookUtil.h"
#include "books/frame/CondKit.h"
#include "books/frame/SavedConditions.h"
#include "books/frame/frmZYX_Yj.h"
#include "common/Refer.h"
#include "common/widgets/BoxLookups.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/WidthFolding.h"

#include <QApplication>
#include <QComboBox>
#include <QTimer>
#include <QGridLayout>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace gl::books {

// The widgets are built and connected before the database is read, so a failing query still leaves
// a complete dialog. The options are used only during construction; no reference to them is kept.
LineFilterDialog::LineFilterDialog(std::shared_ptr<SysObject> sys, const LineFilterOptions& options, QWidget* parent)
    : QDialog(parent), sys_(std::move(sys))
{
    setObjectName(options.objectName);
    setWindowTitle(options.caption);
    auto* root = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    root->addLayout(g);
    // A length of 0 leaves Qt's own limit in place, which is how the customer and supplier boxes
    // and the default counter account box are made.
    auto edit = [this](const char* name, int maxLen) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        if (maxLen > 0) e->setMaxLength(maxLen);
        return e;
    };
    auto combo = [this](const char* name) {
        auto* c = new QComboBox(this);
        c->setObjectName(QLatin1String(name));
        return c;
    };
    txtBeginDate = edit("txtBeginDate", 10);
    txtEndDate = edit("txtEndDate", 10);
    cboSign = combo("cboSign");
    txtNo = edit("txtNo", 5);
    txtno2 = edit("txtno2", 5);
    txtDigest = edit("txtDigest", 30);
    txtm1 = edit("txtm1", 16);
    txtm2 = edit("txtm2", 16);
    cboJsfs = combo("cboJsfs");
    txtJsh = edit("txtJsh", options.billMaxLength);
    cboZD = combo("cboZD");
    cboCheck = combo("cboCheck");
    txtKm2 = edit("txtKm2", options.counterMaxLength);
    txtDept = edit("txtDept", 20);
    txtKh = edit("txtKh", 0);
    txtPerson = edit("txtPerson", 10);
    txtItem = edit("txtItem", 60);
    txtGys = edit("txtGys", 0);
    Combo5 = combo("Combo5");
    Combo6 = combo("Combo6");
    // Combo6 is never shown: it holds the source codes at the same positions as the names in
    // Combo5.
    Combo6->hide();
    Command3 = LookupButton(this, "Command3", [this] { PickDate(txtBeginDate); });
    Command4 = LookupButton(this, "Command4", [this] { PickDate(txtEndDate); });
    cmdDigest = LookupButton(this, "cmdDigest", [this] { if (sys_) PickDigest(*sys_, txtDigest, this); });
    cmdDept = LookupButton(this, "cmdDept", [this] { PickArchive(txtDept, common::rfDept); });
    cmdKh = LookupButton(this, "cmdKh", [this] { PickArchive(txtKh, common::rfCustomer); });
    cmdPerson = LookupButton(this, "cmdPerson", [this] { PickArchive(txtPerson, common::rfPerson, txtDept); });
    // item_class is read at the click, not here, so the lookup follows the account of the latest
    // prepare.
    cmdItem = LookupButton(this, "cmdItem", [this] { if (sys_) PickProject(*sys_, item_class, txtItem); });
    cmdGys = LookupButton(this, "cmdGys", [this] { PickArchive(txtGys, common::rfVendor, nullptr, true); });
    Command6 = LookupButton(this, "Command6", [this] {
        RefKm(txtKm2);
        txtKm2->setFocus();
    });
    // Stays off until prepare has set a project class and found that the account uses projects.
    cmdItem->setEnabled(false);
    for (QLineEdit* e : {txtDigest, txtDept, txtKh, txtPerson, txtItem, txtJsh, txtGys, txtKm2}) refuseApostrophe(e);
    // Five digits still allow numbers up to 99999, so the upper limit is checked again on
    // confirming.
    for (QLineEdit* e : {txtNo, txtno2}) e->setValidator(new ui::FoldingRegexValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), e));
    int row = 0;
    // Adds one row of the grid: caption and first widget, and for a range a dash and the second
    // widget. The row counter moves on by itself, so the order of the calls is the order on
    // screen.
    auto pair = [&](const char* caption, QWidget* a, QWidget* b = nullptr) {
        g->addWidget(new QLabel(QString::fromUtf8(caption), this), row, 0);
        g->addWidget(a, row, 1);
        if (b) {
            g->addWidget(new QLabel(QStringLiteral("—"), this), row, 2);
            g->addWidget(b, row, 3);
        }
        ++row;
    };
    pair("日期", WithButton(this, txtBeginDate, Command3), WithButton(this, txtEndDate, Command4));
    pair("类别", cboSign);
    pair("凭证号", txtNo, txtno2);
    pair("摘要", WithButton(this, txtDigest, cmdDigest));
    pair("金额", txtm1, txtm2);
    pair("部门", WithButton(this, txtDept, cmdDept));
    pair("客户", WithButton(this, txtKh, cmdKh));
    pair("个  人", WithButton(this, txtPerson, cmdPerson));
    pair("项目", WithButton(this, txtItem, cmdItem));
    pair("结算方式", cboJsfs);
    pair("票  号", txtJsh);
    pair("制单人", cboZD);
    pair("审核人", cboCheck);
    pair("供应商", WithButton(this, txtGys, cmdGys));
    pair("对方科目", WithButton(this, txtKm2, Command6));
    pair("来源", Combo5);
    lblHint = new QLabel(this);
    lblHint->setObjectName(QStringLiteral("lblHint"));
    root->addWidget(lblHint);
    // The date boxes take the keys of a date only.
    for (QLineEdit* e : {txtBeginDate, txtEndDate}) DateBoxKeys(e);
    txtBeginDate->installEventFilter(this);
    txtEndDate->installEventFilter(this);
    Combo5->installEventFilter(this);
    const std::pair<QLineEdit*, QPushButton*> f2[] = {{txtBeginDate, Command3}, {txtEndDate, Command4}, {txtDept, cmdDept},
                                                     {txtKh, cmdKh}, {txtPerson, cmdPerson}, {txtItem, cmdItem},
                                                     {txtGys, cmdGys}, {txtKm2, Command6}};
    for (const auto& [box, button] : f2) PressOnF2(box, button);
    PressOnF2(txtDigest, cmdDigest, false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cmdCommit = new QPushButton(QStringLiteral("确认"), this);
    cmdCommit->setObjectName(QStringLiteral("cmdCommit"));
    cmdCommit->setDefault(true);
    cmdUndo = new QPushButton(QStringLiteral("取消过滤"), this);
    cmdUndo->setObjectName(QStringLiteral("cmdUndo"));
    cmdExit = new QPushButton(QStringLiteral("取消"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    buttons->addWidget(cmdCommit);
    buttons->addWidget(cmdUndo);
    buttons->addWidget(cmdExit);
    cmdZyx = new QPushButton(QStringLiteral("自定义项..."), this);
    cmdZyx->setObjectName(QStringLiteral("cmdZyx"));
    // Buttons in a dialog are auto-default unless told otherwise; this keeps Enter from taking the
    // user-defined items button as the default in place of 确认.
    cmdZyx->setAutoDefault(false);
    buttons->insertWidget(0, cmdZyx);
    // The values edited here stay in aDefine and take effect only with the next confirmation,
    // which copies them into the conditions.
    connect(cmdZyx, &QPushButton::clicked, this, [this] {
        if (sys_) RunShowingError([this] { EditUserDefines(*sys_, aDefine, this); });
    });
    root->addLayout(buttons);
    // Qt does not support exceptions leaving a slot, so they are caught and shown here. As hiding
    // is the last step of cmdCommit_Click, a throw from a check or from onFilter leaves the dialog
    // open with its entries.
    connect(cmdCommit, &QPushButton::clicked, this, [this] {
        try {
            cmdCommit_Click();
        } catch (const std::exception& e) {
            ui::MsgBox(QStringLiteral("出错:") + QString::fromUtf8(e.what()), ui::vbCritical, kMsgTitle);
        }
    });
    // hide() does not emit accepted, so the window learns of the choice only through onUndo. The
    // boxes keep their texts.
    connect(cmdUndo, &QPushButton::clicked, this, [this] {
        if (onUndo) onUndo();
        hide();
    });
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);

    // Without a session the dialog can still be built, but its lists stay empty and confirming
    // does nothing.
    if (!sys_) return;
    try {
        // The blank first entry stands for no condition. The same holds for the settlement styles
        // and the operator lists.
        cboSign->addItem(QString());
        for (DbRecordset rs = sys_->AccConn()->OpenRecordset(QStringLiteral("SELECT csign, ctext FROM dsign ORDER BY isignseq")); !rs.Eof(); rs.MoveNext())
            cboSign->addItem(rs.str(QStringLiteral("csign")).trimmed() + QLatin1Char(' ') + rs.str(QStringLiteral("ctext")).trimmed());
        cboJsfs->addItem(QString());
        for (DbRecordset rs = sys_->AccConn()->OpenRecordset(QStringLiteral("SELECT cSSCode, cSSName FROM SettleStyle ORDER BY cSSCode"));
             !rs.Eof(); rs.MoveNext())
            cboJsfs->addItem(rs.str(QStringLiteral("cSSCode")).trimmed() + QLatin1Char(' ') + rs.str(QStringLiteral("cSSName")).trimmed());
        // Source systems: all, the ledger itself, then the systems that send vouchers.
        Combo5->addItem(QStringLiteral("所有"));
        Combo6->addItem(QString());
        Combo5->addItem(QStringLiteral("总账"));
        Combo6->addItem(QStringLiteral("GL"));
        for (DbRecordset rs = sys_->AccConn()->OpenRecordset(QStringLiteral("SELECT * FROM GL_msysname")); !rs.Eof(); rs.MoveNext()) {
            // The skip comes before both additions. Leaving out only the name or only the code
            // would shift all later positions and filter on the wrong system.
            if (options.skippedSources.contains(rs.str(QStringLiteral("Sysname")).trimmed())) continue;
            Combo5->addItem(rs.str(QStringLiteral("Sysname")).trimmed());
            Combo6->addItem(rs.str(QStringLiteral("sysID")).trimmed());
        }
        Combo5->setCurrentIndex(0);
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("出错:") + QString::fromUtf8(e.what()), ui::vbCritical, kMsgTitle);
    }
}

// The caller must make sure that sys_ is set. The first half of the query finds operators with
// rights of their own, the second those whose role holds the rights. UNION drops duplicates, so a
// name found both ways is listed once, and ORDER BY 1 sorts the joined result by name. Set and
// year are passed twice because each half has its own placeholders.
void LineFilterDialog::FillOperatorCombo(QComboBox* c)
{
    c->clear();
    c->addItem(QString());
    // Operators other than administrators holding rights in the set and year, themselves or
    // through a role.
    const QString acc = sys_->AccInfo().AccId;
    const int year = sys_->LoginInfo().Year;
    for (DbRecordset rs = sys_->SysConn()->OpenRecordset(
             QStringLiteral("SELECT a.cUser_Name FROM UA_User a INNER JOIN UA_Holdauth b ON a.cUser_Id = b.cUser_Id "
                            "WHERE a.iAdmin = 0 AND b.cAcc_Id = ? AND b.iYear = ? AND b.iIsUser = 1 "
                            "UNION SELECT u.cUser_Name FROM UA_User u INNER JOIN UA_Role r ON u.cUser_Id = r.cUser_Id "
                            "INNER JOIN UA_Holdauth h ON r.cGroup_Id = h.cUser_Id "
                            "WHERE u.iAdmin = 0 AND h.cAcc_Id = ? AND h.iYear = ? AND h.iIsUser = 0 ORDER BY 1"),
             {acc, year, acc, year});
         !rs.Eof(); rs.MoveNext())
        c->addItem(rs.str(QStringLiteral("cUser_Name")).trimmed());
}

// The checks run from dates to counter account, voucher numbers and archive boxes. The first that
// fails returns with the dialog still open and onFilter not called, so the window never receives
// half-checked conditions.
void LineFilterDialog::cmdCommit_Click()
{
    if (!sys_) return;
    LineFilterCond c;
    for (int i = 0; i < 2; ++i) {
        QLineEdit* box = i == 0 ? txtBeginDate : txtEndDate;
        const QString t = box->text().trimmed();
        // An empty box leaves the QDate invalid, which the conditions take as no limit on that
        // side.
        if (t.isEmpty()) continue;
        const QDate d = SysObject::TextToDate(t);
        if (!SysObject::CheckDateText(t) || !d.isValid()) {
            ui::MsgBox(QStringLiteral("非法日期！"), ui::vbInformation, kMsgTitle);
            box->setFocus();
            return;
        }
        (i == 0 ? c.from : c.to) = d;
    }
    const QString km = txtKm2->text().trimmed();
    if (!km.isEmpty()) {
        // A code or a name: the code goes back into the box.
        const QString code = sys_->ResolveKm(km, 2).trimmed();
        if (code.isEmpty()) {
            ui::MsgBox(QStringLiteral("科目输入非法！"), ui::vbCritical, kMsgTitle);
            txtKm2->setFocus();
            return;
        }
        txtKm2->setText(code);
        c.counter = code;
    }
    for (QLineEdit* box : {txtNo, txtno2})
        if (gl::toInt(box->text()) > 32767) {
            ui::MsgBox(QStringLiteral("凭证号超出限制范围<32767"), ui::vbCritical, QStringLiteral("凭证"));
            box->setFocus();
            return;
        }
    // Customer, supplier, department, project, person: a name or code typed becomes the name
    // shown and the code filtered on. One that names nothing ends without filtering.
    cKh_id.clear();
    cGys_ID.clear();
    cDept_id.clear();
    cItem_id.clear();
    cPerson_id.clear();
    SysObject& s = *sys_;
    const QString cls = item_class;
    // The || chain runs from left to right and stops at the first box that fails. The department
    // must come before the person, because the person's lookup reads cDept_id, which has just been
    // resolved.
    if (!ResolveArchiveBox(txtKh, [&](const QString& t, int m) { return s.ResolveCus(t, m); }, cKh_id, QStringLiteral("客户输入非法！")) ||
        !ResolveArchiveBox(txtGys, [&](const QString& t, int m) { return s.ResolveVen(t, m); }, cGys_ID, QStringLiteral("供应商输入非法！")) ||
        !ResolveArchiveBox(txtDept, [&](const QString& t, int m) { return s.ResolveDept(t, m); }, cDept_id, QStringLiteral("部门输入非法！")) ||
        !ResolveArchiveBox(txtItem, [&](const QString& t, int m) { return s.ResolveItem(cls, t, m); }, cItem_id, QStringLiteral("项目输入非法！")) ||
        !ResolveArchiveBox(txtPerson, [&](const QString& t, int m) { return s.ResolvePerson(t, m, cDept_id); }, cPerson_id,
                           QStringLiteral("个人输入非法！")))
        return;
    c.customer = cKh_id;
    c.supplier = cGys_ID;
    c.dept = cDept_id;
    c.item = cItem_id;
    c.person = cPerson_id;
    // The position in the name list picks the code: 0 (所有) gives an empty text and so no
    // condition, 1 (总账) gives GL. With an empty list the index is -1 and itemText returns an empty
    // text.
    c.source = Combo6->itemText(Combo5->currentIndex());
    c.defines = aDefine;
    c.noFrom = gl::toInt(txtNo->text());
    c.noTo = gl::toInt(txtno2->text());
    // Voucher type and settlement style go out as the list shows them, code, space and name: code
    // 01 with name 现金 arrives as "01 现金", so the receiver must not take the text for a bare code.
    c.sign = cboSign->currentText();
    c.digest = txtDigest->text();
    c.amountFrom = txtm1->text();
    c.amountTo = txtm2->text();
    c.settle = cboJsfs->currentText();
    c.bill = txtJsh->text().trimmed();
    c.maker = cboZD->currentText();
    c.checker = cboCheck->currentText();
    // The window filters while the dialog is still visible; hiding comes after it has returned.
    if (onFilter) onFilter(c);
    hide();
}

// Makers and auditors, listed once, before the first showing; the hint says which list is
// being made.
void LineFilterDialog::listPeople()
{
    if (peopleListed_ || !sys_) return;
    // Set before the queries, so a failure is reported once and the lists are not requested again
    // for the life of this dialog.
    peopleListed_ = true;
    try {
        // Makers and auditors: the operators who may work in this account set and year.
        lblHint->setText(QStringLiteral("正在列出所有制单人..."));
        FillOperatorCombo(cboZD);
        lblHint->setText(QStringLiteral("正在列出所有审核人..."));
        FillOperatorCombo(cboCheck);
    } catch (const std::exception& e) {
        lblHint->clear();
        ui::MsgBox(QStringLiteral("出错:") + QString::fromUtf8(e.what()), ui::vbCritical, kMsgTitle);
        return;
    }
    lblHint->clear();
}

// Overwrites both dates each time, while boxes that stay enabled keep their earlier entries. An
// invalid date formats to an empty text, which means no limit.
void LineFilterDialog::prepare(const QDate& from, const QDate& to, const KmPro& km)
{
    listPeople();
    const QString f = QStringLiteral("yyyy.MM.dd");
    txtBeginDate->setText(from.toString(f));
    txtEndDate->setText(to.toString(f));
    // Person: a personal current account or one kept by department, person and project; the
    // department goes with it.
    const bool person = km.IsPerson || !km.DeptPersonItemClass.isEmpty();
    const bool dept = km.IsDept || person;
    const std::pair<QLineEdit*, bool> boxes[] = {{txtDept, dept}, {txtPerson, person}, {txtGys, km.IsVen}, {txtKh, km.IsCus},
                                                 {txtItem, !km.ItemClass.isEmpty()}};
    // Same order as the boxes above, because the loop pairs box and button by index. A new box
    // needs its button at the same position and a higher loop bound.
    QPushButton* buttons[] = {cmdDept, cmdPerson, cmdGys, cmdKh, cmdItem};
    for (int i = 0; i < 5; ++i) {
        boxes[i].first->setEnabled(boxes[i].second);
        buttons[i]->setEnabled(boxes[i].second);
        // A disabled box is emptied, as confirming reads it all the same and would apply a
        // condition left from another account.
        if (!boxes[i].second) boxes[i].first->clear();
    }
    // The box is enabled by ItemClass, but the lookups work with ItemClass2.
    item_class = km.ItemClass2;
}

// Moves on from the source list with Enter and warns of a bad date when its box loses the focus.
// Events other than that Enter go on to QDialog.
bool LineFilterDialog::eventFilter(QObject* o, QEvent* e)
{
    if (o == Combo5 && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            focusNextChild();
            // Consumes the key; otherwise it could reach the dialog, where Enter presses the
            // default button and would start the filtering.
            return true;
        }
    }
    if ((o == txtBeginDate || o == txtEndDate) && e->type() == QEvent::FocusOut) {
        // A date that is not one is named when the focus moves on (the buttons check it anyway).
        QWidget* to = QApplication::focusWidget();
        const QString t = static_cast<QLineEdit*>(o)->text().trimmed();
        // No warning comes when the focus goes to 确认, which checks the dates itself, to the two
        // cancelling buttons or to a date picker. The visibility test keeps the dialog quiet while
        // it is being hidden.
        if (isVisible() && to != cmdUndo && to != cmdCommit && to != cmdExit && to != Command3 && to != Command4 && !t.isEmpty() &&
            !SysObject::CheckDateText(t))
            QTimer::singleShot(0, this, [] { ui::MsgBox(QStringLiteral("非法日期！"), ui::vbInformation, QStringLiteral("提示信息")); });
    }
    return QDialog::eventFilter(o, e);
}

} // namespace gl::books

/*
 * Builds the query dialog of the chronological ledger and turns its boxes into one XszCond. The
 * constructor lays out the grid, fills the combos from the account database and wires lookups, F2
 * and key filters. 确认 runs cmdCommit_Click, which calls buildCond and, when that succeeds, hands
 * the criteria to an mxz_x window, creating one if none is open. buildCond stops at the first
 * refused criterion. Typed texts become codes before the data rights are tested, because the
 * rights are asked by code. The dialog outlives the query: the window keeps it, so its boxes still
 * hold the last conditions at the next search.
 */
#include "books/chrono/mxcond1.h"
#include "platform/db/NumText.h"

#include "books/chrono/mxz_x.h"
#include "books/frame/BookServices.h"
#include "books/frame/BookUtil.h"
#include "books/frame/SavedConditions.h"
#include "books/frame/frmZYX_Yj.h"
#include "common/DataRights.h"
#include "common/core/Globals.h"
#include "common/Refer.h"
#include "common/widgets/BoxLookups.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/db/NumText.h"
#include "platform/session/DataAuth.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <tuple>

namespace gl::books::chrono {

namespace {

QLineEdit* box(QWidget* parent, const char* name, int maxLen)
{
    QLineEdit* e = condEdit(parent, QLatin1String(name));
    // The limit holds for text set from code and for pasted text too, so a lookup or a resolved
    // code longer than maxLen is cut.
    e->setMaxLength(maxLen);
    return e;
}

QComboBox* combo(QWidget* parent, const char* name) { return condCombo(parent, QLatin1String(name)); }

bool filled(const QLineEdit* e) { return !e->text().trimmed().isEmpty(); }

// Val: the leading number of a text, 0 when none.
double val(const QString& text)
{
    // Full-width digits are folded and thousands separators dropped before the scan: "1,234.5" is
    // read as 1234.5.
    QString t = gl::foldWidth(text).trimmed();
    t.remove(QLatin1Char(','));
    int n = 0;
    while (n < t.size() && (gl::isAsciiDigit(t[n]) || t[n] == u'.' || (n == 0 && (t[n] == u'-' || t[n] == u'+')))) ++n;
    return t.left(n).toDouble();
}


} // namespace

mxcond1::mxcond1(std::shared_ptr<SysObject> sys, mxz_x* window, QWidget* parent)
    : BookCondDialog(std::move(sys), QString(), window, parent)
{
    setObjectName(QStringLiteral("mxcond1"));
    setWindowTitle(QStringLiteral("序时账查询条件"));
    auto* g = new QGridLayout;
    int row = 0;
    // Puts a caption in column col and its box, or two boxes joined by "-", in the column after
    // it. Column 0 starts the left half of a row and column 2 the right half; row is advanced by
    // hand once both are placed. The caption is returned because two of them are kept as click
    // targets.
    auto pair = [&](const QString& label, QWidget* a, QWidget* b = nullptr, int col = 0) {
        auto* caption = new QLabel(label, this);
        g->addWidget(caption, row, col);
        if (b) {
            auto* h = new QHBoxLayout;
            h->addWidget(a);
            h->addWidget(new QLabel(QStringLiteral("-"), this));
            h->addWidget(b);
            g->addLayout(h, row, col + 1);
        } else {
            g->addWidget(a, row, col + 1);
        }
        return caption;
    };
    txtBeginDate = box(this, "txtBeginDate", 10);
    txtEndDate = box(this, "txtEndDate", 10);
    Command3 = LookupButton(this, "Command3", [this] { PickDate(txtBeginDate); });
    Command4 = LookupButton(this, "Command4", [this] { PickDate(txtEndDate); });
    pair(QStringLiteral("日期"), WithButton(this, txtBeginDate, Command3), WithButton(this, txtEndDate, Command4));
    cboSign = combo(this, "cboSign");
    pair(QStringLiteral("类别"), cboSign, nullptr, 2);
    ++row;
    txtNo = box(this, "txtNo", 5);
    txtno2 = box(this, "txtno2", 5);
    pair(QStringLiteral("凭证号"), txtNo, txtno2);
    cboDirect = combo(this, "cboDirect");
    pair(QStringLiteral("方向"), cboDirect, nullptr, 2);
    ++row;
    txtDigest = box(this, "txtDigest", 30);
    cmdDigest = LookupButton(this, "cmdDigest", [this] { if (sys_) PickDigest(*sys_, txtDigest, this); });
    pair(QStringLiteral("摘要"), WithButton(this, txtDigest, cmdDigest));
    txtywPer = box(this, "txtywPer", 10);
    pair(QStringLiteral("业务员"), txtywPer, nullptr, 2);
    ++row;
    txtKm1 = box(this, "txtKm1", 20);
    // The focus goes back to the account box after the lookup, so typing continues there and not
    // on the button.
    Command5 = LookupButton(this, "Command5", [this] { RefKm(txtKm1); txtKm1->setFocus(); });
    pair(QStringLiteral("科目"), WithButton(this, txtKm1, Command5));
    txtKm2 = box(this, "txtKm2", 20);
    Command6 = LookupButton(this, "Command6", [this] { RefKm(txtKm2); txtKm2->setFocus(); });
    pair(QStringLiteral("对方科目"), WithButton(this, txtKm2, Command6), nullptr, 2);
    ++row;
    txtm1 = box(this, "txtm1", 16);
    txtm2 = box(this, "txtm2", 16);
    // Amounts: digits (full-width ones too), one leading sign, one point.
    for (QLineEdit* b : {txtm1, txtm2}) installKeyFilter(b, 2);
    pair(QStringLiteral("金额"), txtm1, txtm2);
    cbowb = combo(this, "cbowb");
    pair(QStringLiteral("外币名称"), cbowb, nullptr, 2);
    ++row;
    txtf1 = box(this, "txtf1", 16);
    txtf2 = box(this, "txtf2", 16);
    pair(QStringLiteral("外币"), txtf1, txtf2);
    txtS1 = box(this, "txtS1", 16);
    txtS2 = box(this, "txtS2", 16);
    // Quantities: digits, one leading sign, one point.
    installKeyFilter(txtS1, 2);
    installKeyFilter(txtS2, 2);
    pair(QStringLiteral("数量"), txtS1, txtS2, 2);
    ++row;
    txtKh = box(this, "txtKh", 60);
    Command7 = LookupButton(this, "Command7", [this] { PickArchive(txtKh, common::rfCustomer); });
    pair(QStringLiteral("客户"), WithButton(this, txtKh, Command7));
    txtGys = box(this, "txtGys", 60);
    cmdGys = LookupButton(this, "cmdGys", [this] { PickArchive(txtGys, common::rfVendor); });
    pair(QStringLiteral("供应商"), WithButton(this, txtGys, cmdGys), nullptr, 2);
    ++row;
    txtDept = box(this, "txtDept", 20);
    Command8 = LookupButton(this, "Command8", [this] { PickArchive(txtDept, common::rfDept); });
    pair(QStringLiteral("部门"), WithButton(this, txtDept, Command8));
    txtPerson = box(this, "txtPerson", 10);
    Command9 = LookupButton(this, "Command9", [this] { PickArchive(txtPerson, common::rfPerson, txtDept); });
    pair(QStringLiteral("个人"), WithButton(this, txtPerson, Command9), nullptr, 2);
    ++row;
    cboXmClass = combo(this, "cboXmClass");
    pair(QStringLiteral("项目大类"), cboXmClass);
    txtItem = box(this, "txtItem", 60);
    Command11 = LookupButton(this, "Command11", [this] { projectLookup(); });
    pair(QStringLiteral("项目"), WithButton(this, txtItem, Command11), nullptr, 2);
    ++row;
    cboJsfs = combo(this, "cboJsfs");
    pair(QStringLiteral("结算方式"), cboJsfs);
    txtBill = box(this, "txtBill", 30);
    pair(QStringLiteral("票据号"), txtBill, nullptr, 2);
    ++row;
    txtBillDate = box(this, "txtBillDate", 10);
    Command10 = LookupButton(this, "Command10", [this] { PickDate(txtBillDate); });
    Label17 = pair(QStringLiteral("票据日期"), WithButton(this, txtBillDate, Command10));
    Label17->setObjectName(QStringLiteral("Label17"));
    // Rows per screen: a click on 票据日期 shows the box, a click on its caption hides it.
    txtOnePageNum = box(this, "txtOnePageNum", 6);
    // Same value as the initial glXszPageRows. The box starts hidden, yet buildCond reads it on
    // each commit, so it must hold a valid number from the start.
    txtOnePageNum->setText(QStringLiteral("12500"));
    Label22 = pair(QStringLiteral("序时账一屏记录数"), txtOnePageNum, nullptr, 2);
    Label22->setObjectName(QStringLiteral("Label22"));
    // A QLabel has no clicked signal, so eventFilter picks the mouse press out of the label's
    // events.
    for (QLabel* l : {Label17, Label22}) l->installEventFilter(this);
    Label22->hide();
    txtOnePageNum->hide();
    ++row;
    chkInclude = condCheck(this, QStringLiteral("chkInclude"), QStringLiteral("包含未记账凭证"));
    g->addWidget(chkInclude, row, 1);
    cmdCommit = condButton(this, QStringLiteral("cmdCommit"), QStringLiteral("确认"));
    cmdExit = condButton(this, QStringLiteral("cmdExit"), QStringLiteral("取消"));
    cmdZyx = condButton(this, QStringLiteral("cmdZyx"), QStringLiteral("自定义项..."));
    // An auto-default button can be the one a QDialog presses on Enter; without this, Enter in a
    // box could open the user-defined items instead of confirming.
    cmdZyx->setAutoDefault(false);
    connect(cmdZyx, &QPushButton::clicked, this, [this] {
        // The edited values stay in DefineValues until buildCond copies them into the criteria.
        if (sys_) RunShowingError([this] { EditUserDefines(*sys_, DefineValues, this); });
    });
    QHBoxLayout* buttons = condButtonRow(this, cmdCommit, cmdExit, [this] { cmdCommit_Click(); });
    buttons->insertWidget(0, cmdZyx);
    auto* v = new QVBoxLayout(this);
    v->addLayout(g);
    v->addLayout(buttons);

    // The position is the code: buildCond passes the index on, 0 for the blank entry, 1 for 借 and
    // 2 for 贷. Reordering these entries changes the meaning of the query.
    cboDirect->addItems({QStringLiteral(" "), QStringLiteral("借"), QStringLiteral("贷")});
    cboXmClass->addItem(QString());
    if (sys_) {
        // One try covers the default dates and the combo queries. A failure is shown and leaves
        // the lists after it unfilled, but the dialog still opens.
        try {
            // The period counts from 1 and MonthDate is asked with p - 1: period 3 gives
            // MonthDate(2, 0) for the begin box and MonthDate(2, 1) for the end box.
            const int p = sys_->LoginInfo().Period;
            txtBeginDate->setText(SysObject::DateToText(sys_->Periods().MonthDate(p - 1, 0)));
            txtEndDate->setText(SysObject::DateToText(sys_->Periods().MonthDate(p - 1, 1)));
            sys_->FillSignCombo(cboSign, true);
            // The leading empty entry lets the user leave the criterion out. With twoCols an entry
            // is code, blank, name; buildCond later takes the part before the blank, so the
            // separator must stay the same in both places.
            auto fill = [&](QComboBox* cb, const QString& sql, bool twoCols) {
                cb->addItem(QString());
                for (DbRecordset rs = sys_->AccConn()->OpenRecordset(sql); !rs.Eof(); rs.MoveNext())
                    cb->addItem(twoCols ? rs.value(0).toString().trimmed() + u' ' + rs.value(1).toString().trimmed()
                                        : rs.value(0).toString().trimmed());
            };
            fill(cbowb, QStringLiteral("SELECT cexch_name FROM foreigncurrency ORDER BY cexch_code"), false);
            fill(cboJsfs, QStringLiteral("SELECT cSSCode, cSSName FROM SettleStyle ORDER BY cSSCode"), true);
            for (DbRecordset rs = sys_->AccConn()->OpenRecordset(
                     QStringLiteral("SELECT citem_name FROM fitem ORDER BY citem_class"));
                 !rs.Eof(); rs.MoveNext())
                cboXmClass->addItem(rs.value(0).toString().trimmed());
        } catch (const std::exception& e) {
            ui::MsgBox(QStringLiteral("出错:") + QString::fromUtf8(e.what()), ui::vbCritical, QStringLiteral("提示信息"));
        }
    }
    // A project is looked up within its class, so box and button stay disabled until
    // cboXmClass_Click sees a class.
    txtItem->setEnabled(false);
    Command11->setEnabled(false);
    // findChildren sees the boxes that exist at this moment, so this has to run after the last box
    // is created; one added later would miss the key checks of eventFilter.
    for (QLineEdit* e : findChildren<QLineEdit*>()) e->installEventFilter(this);
    for (QLineEdit* e : {txtBeginDate, txtEndDate, txtBillDate}) DateBoxKeys(e);
    const std::pair<QLineEdit*, QPushButton*> f2[] = {{txtBeginDate, Command3}, {txtEndDate, Command4}, {txtBillDate, Command10},
                                                     {txtKm1, Command5}, {txtKm2, Command6}, {txtKh, Command7},
                                                     {txtGys, cmdGys}, {txtDept, Command8}, {txtPerson, Command9},
                                                     {txtItem, Command11}};
    for (const auto& [b, button] : f2) PressOnF2(b, button);
    PressOnF2(txtDigest, cmdDigest, false);
    // activated is sent for a choice by the user and not for changes made in code, so filling the
    // combo above does not run the handler.
    connect(cboXmClass, &QComboBox::activated, this, [this] { cboXmClass_Click(); });
}

void mxcond1::projectLookup()
{
    if (!sys_) return;
    ItemClassRec r;
    // A class that is not found ends the lookup without a message, and the project box keeps its
    // text.
    if (!sys_->GetItemClassByName(item_class, r)) return;
    PickProject(*sys_, r.Code, txtItem);
}

bool mxcond1::eventFilter(QObject* o, QEvent* e)
{
    if ((o == Label17 || o == Label22) && e->type() == QEvent::MouseButtonPress) {
        // Both widgets follow the same test: a press on Label17 shows them, a press on Label22
        // hides them. The event still goes on to the base class.
        Label22->setVisible(o == Label17);
        txtOnePageNum->setVisible(o == Label17);
    }
    // A date that is not one is named when the focus moves on, unless to 确认 or 取消.
    if ((o == txtBeginDate || o == txtEndDate || o == txtBillDate) && e->type() == QEvent::FocusOut) {
        // Qt has already moved the focus when FocusOut arrives, so focusWidget names the widget
        // that receives it.
        QWidget* to = QApplication::focusWidget();
        const QString t = static_cast<QLineEdit*>(o)->text().trimmed();
        // The calendar buttons are exempt as well, since a press on one is about to replace the
        // date. An empty box is accepted because a date is optional.
        if (isVisible() && to != cmdCommit && to != cmdExit && to != Command3 && to != Command4 && to != Command10 && !t.isEmpty() &&
            !SysObject::CheckDateText(t))
            QTimer::singleShot(0, this, [] { ui::MsgBox(QStringLiteral("非法日期！"), ui::vbInformation, QStringLiteral("提示信息")); });
    }
    // The apostrophe and the bar are refused as typed; the account boxes also the double
    // quotation mark. (Pasted text reaches the query as a value all the same.)
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Returning true swallows the key before the box sees it. Keys without printable text,
        // such as the arrows, match none of these tests and pass through.
        const QString t = k->text();
        if (t == QStringLiteral("'") || t == QStringLiteral("|")) return true;
        if ((o == txtKm1 || o == txtKm2) && t == QStringLiteral("\"")) return true;
        // Backspace and Ctrl shortcuts carry empty or unprintable text and are let through.
        // isDigit also accepts full-width digits, which val folds later, so "１２" becomes 12.
        if ((o == txtNo || o == txtno2) && !t.isEmpty() && t[0].isPrint() && !t[0].isDigit()) return true;
    }
    return QDialog::eventFilter(o, e);
}

void mxcond1::cboXmClass_Click()
{
    // A project chosen earlier belongs to the former class, so the box is emptied before the new
    // class applies.
    txtItem->clear();
    item_class = cboXmClass->currentText().trimmed();
    txtItem->setEnabled(!item_class.isEmpty());
    Command11->setEnabled(!item_class.isEmpty());
}

// Returns false in every case, so that a check can end with "return fail(...)". The focus moves
// after the message is closed. A null box leaves the focus alone, as for a range error that
// involves two boxes.
bool mxcond1::fail(QLineEdit* b, const QString& text, bool error)
{
    ui::MsgBox(text, error ? ui::vbCritical : ui::vbInformation, QStringLiteral("提示信息"));
    if (b) b->setFocus();
    return false;
}

// Checks run in a fixed order and end at the first failure, with c filled in part; a caller must
// use c only when the result is true. The call also changes the dialog: account boxes are
// rewritten with their codes, and the resolved ids are stored in members.
bool mxcond1::buildCond(XszCond& c)
{
    // Starting from a fresh XszCond keeps a bound of an earlier query from surviving when its box
    // has since been emptied.
    c = XszCond();
    bool pageRowsRead = false;
    const double pageRows = gl::toNumber(txtOnePageNum->text(), &pageRowsRead);
    // The box takes six characters, so 999999 can be typed; 125000 is the highest accepted value,
    // ten times the default.
    if (!pageRowsRead || pageRows <= 0 || pageRows > 125000) {
        // The box may still be hidden, and a hidden widget cannot take the focus, so it is shown
        // before fail.
        Label22->show();
        txtOnePageNum->show();
        return fail(txtOnePageNum, QStringLiteral("超出范围！"));
    }
    glXszPageRows = int(pageRows);
    auto date = [&](QLineEdit* b, QDate& out) {
        // An empty box leaves out as an invalid QDate, which the later code reads as no limit on
        // that side.
        if (!filled(b)) return true;
        if (!SysObject::CheckDateText(b->text().trimmed())) return fail(b, QStringLiteral("非法日期！"), true);
        out = SysObject::TextToDate(b->text().trimmed());
        if (sys_ && sys_->StartInfo().Date.isValid() && out < sys_->StartInfo().Date)
            return fail(b, QStringLiteral("查询日期不能小于启用日期！"));
        return true;
    };
    if (!date(txtBeginDate, c.begin) || !date(txtEndDate, c.end)) return false;
    // The order is tested with both dates given. Equal dates pass and make a query of one day.
    if (c.begin.isValid() && c.end.isValid() && c.begin > c.end) return fail(nullptr, QStringLiteral("终止日期不能小于起始日期！"));
    for (QLineEdit* k : {txtKm1, txtKm2}) {
        if (!filled(k)) continue;
        // Without a session nothing can be resolved, so a typed account is refused just like an
        // unknown one.
        const QString code = sys_ ? sys_->ResolveKm(k->text().trimmed(), 2) : QString();
        if (code.isEmpty()) return fail(k, QStringLiteral("科目输入非法！"), true);
        // The code is written back into the box, and the criteria are read from the boxes after
        // this loop. Reading them earlier would pass on the text as typed.
        k->setText(code);
    }
    c.km = txtKm1->text().trimmed();
    c.counterKm = txtKm2->text().trimmed();
    // Five characters allow numbers up to 99999, so the upper limit has to be tested here.
    for (QLineEdit* n : {txtNo, txtno2})
        if (val(n->text()) > 32767) {
            ui::MsgBox(QStringLiteral("凭证号超出限制范围<32767"), ui::vbCritical, QStringLiteral("凭证"));
            n->setFocus();
            return false;
        }
    // filled is asked first because val gives 0 for an empty box, which would turn "no limit" into
    // a limit of 0.
    if (filled(txtNo)) c.noFrom = int(val(txtNo->text()));
    if (filled(txtno2)) c.noTo = int(val(txtno2->text()));
    // An amount box holds one number (pasted text too): anything else is refused before the query.
    const auto amount = [&](QLineEdit* b, std::optional<Money>& out, const QString& refusal) {
        // An empty box leaves the optional unset, while a typed 0 sets it to zero. The range tests
        // below depend on that difference: 0 to -5 is refused, an empty start with -5 is not.
        if (!filled(b)) return true;
        Money m;
        if (!Money::tryParse(b->text(), m)) return fail(b, refusal);
        out = m;
        return true;
    };
    if (!amount(txtm1, c.amountFrom, QStringLiteral("金额输入错误！")) || !amount(txtm2, c.amountTo, QStringLiteral("金额输入错误！")))
        return false;
    if (c.amountFrom && c.amountTo && *c.amountTo < *c.amountFrom) return fail(nullptr, QStringLiteral("起始金额不能大于终止金额。"));
    if (!amount(txtf1, c.foreignFrom, QStringLiteral("外币输入错误！")) || !amount(txtf2, c.foreignTo, QStringLiteral("外币输入错误！")))
        return false;
    if (c.foreignFrom && c.foreignTo && *c.foreignTo < *c.foreignFrom) return fail(nullptr, QStringLiteral("起始外币不能大于终止外币。"));
    if (filled(txtS1)) c.qtyFrom = val(txtS1->text());
    if (filled(txtS2)) c.qtyTo = val(txtS2->text());
    if (c.qtyFrom && c.qtyTo && *c.qtyTo < *c.qtyFrom) return fail(nullptr, QStringLiteral("起始数量不能大于终止数量。"));
    if (sys_) {
        SysObject& s = *sys_;
        // Each lambda gives a resolver the same (text, mode) form, so one helper serves the
        // different archives. The || chain stops at the first refusal, and one message is shown.
        if (!ResolveArchiveBox(txtKh, [&](const QString& t, int m) { return s.ResolveCus(t, m); }, cKh_id, QStringLiteral("客户输入非法！")) ||
            !ResolveArchiveBox(txtGys, [&](const QString& t, int m) { return s.ResolveVen(t, m); }, cGys_ID, QStringLiteral("供应商输入非法！")) ||
            !ResolveArchiveBox(txtDept, [&](const QString& t, int m) { return s.ResolveDept(t, m); }, cDept_id, QStringLiteral("部门输入非法！")))
            return false;
        QString classCode;
        if (!cboXmClass->currentText().trimmed().isEmpty()) {
            ItemClassRec r;
            // The class code must be known before the project is resolved, since ResolveItem
            // searches within that class.
            if (s.GetItemClassByName(cboXmClass->currentText().trimmed(), r)) classCode = r.Code;
            if (!ResolveArchiveBox(txtItem, [&](const QString& t, int m) { return s.ResolveItem(classCode, t, m); }, cItem_id,
                         QStringLiteral("项目输入非法！")))
                return false;
        }
        item_class = classCode;
        if (!ResolveArchiveBox(txtPerson, [&](const QString& t, int m) { return s.ResolvePerson(t, m); }, cPerson_id,
                     QStringLiteral("个人输入非法！")))
            return false;
    }
    if (filled(txtBillDate)) {
        // The bill date is checked for its form alone; the start date of the books and the
        // begin/end range do not apply to it.
        if (!SysObject::CheckDateText(txtBillDate->text().trimmed())) return fail(txtBillDate, QStringLiteral("非法日期！"));
        c.billDate = SysObject::TextToDate(txtBillDate->text().trimmed());
    }
    c.sign = LeftOfChar(cboSign->currentText().trimmed(), QLatin1Char(' '));
    c.digest = txtDigest->text().trimmed();
    c.currency = LeftOfChar(cbowb->currentText().trimmed(), QLatin1Char(' '));
    // From here on the criteria carry the resolved ids, not the texts in the boxes.
    c.cusId = cKh_id;
    c.supId = cGys_ID;
    c.deptId = cDept_id;
    c.personId = cPerson_id;
    c.itemClass = item_class;
    c.itemId = cItem_id;
    // The entries were filled as code, blank, name, so "2 支票" is passed on as "2".
    c.settle = LeftOfChar(cboJsfs->currentText().trimmed(), QLatin1Char(' '));
    c.bill = txtBill->text().trimmed();
    c.salesman = txtywPer->text().trimmed();
    c.defines = DefineValues;
    // An index of -1 (nothing selected) and the blank entry at 0 both become 0, no direction.
    c.direct = cboDirect->currentIndex() > 0 ? cboDirect->currentIndex() : 0;
    c.includeUnposted = chkInclude->isChecked();
    if (sys_) {
        // Data rights: a typed account, department or project the operator may not read is
        // refused; without one the ledger keeps to what the operator may read.
        SysObject& s = *sys_;
        // The master user passes without these checks, and so does everyone when neither switch of
        // the account set is on. The block stands after the resolution above because HasRight
        // compares codes.
        if (!s.CurUser().IsMaster && (s.AccInfo().QryByKm || s.AccInfo().AssRight)) {
            DataAuth auth;
            auth.Init(s.AccConn(), s.CurUser().Id, false);
            if (s.AccInfo().QryByKm && !c.km.isEmpty() && !auth.HasRight(QStringLiteral("code"), c.km))
                return fail(txtKm1, QStringLiteral("此操作员无科目编码") + c.km + QStringLiteral("的权限"));
            if (s.AccInfo().AssRight) {
                // Customers and suppliers: the typed one, or every one when none is typed.
                const std::tuple<const char*, QLineEdit*, QString> units[] = {{"customer", txtKh, cKh_id},
                                                                             {"vendor", txtGys, cGys_ID}};
                for (const auto& [kind, b, code] : units) {
                    // A kind that is not under control is skipped. For a controlled one
                    // CheckDwAuth is called even with an empty code, and its prompt becomes the
                    // message.
                    if (!auth.IsItemControlled(QLatin1String(kind))) continue;
                    QString prompt;
                    if (!common::CheckDwAuth(auth, *s.AccConn(), QLatin1String(kind), code, prompt, b->text().trimmed()))
                        return fail(b, prompt);
                }
            }
            if (s.AccInfo().AssRight && !c.deptId.isEmpty() && !auth.HasRight(QStringLiteral("department"), c.deptId)) {
                DeptRec d;
                // The record is read just for the name in the message; the decision has already
                // been made by code.
                s.GetDept(c.deptId, d);
                return fail(txtDept, QStringLiteral("此操作员无部门：") + d.Name.trimmed() + QStringLiteral("的权限"));
            }
            // A project is identified by class and code together, so the class goes along as a
            // further argument.
            if (s.AccInfo().AssRight && !c.itemId.isEmpty() && !auth.HasRight(QStringLiteral("fitem"), c.itemId, c.itemClass)) {
                ItemRec it;
                s.GetItem(c.itemClass, c.itemId, it);
                return fail(txtItem, QStringLiteral("此操作员无项目：") + it.Name.trimmed() + QStringLiteral("的权限"));
            }
        }
        // Set outside the check above, so it is filled for the master user too. It needs the class
        // code, so it follows the resolution of the project.
        c.rights = XszSessionRights(s, c.itemClass);
    }
    return true;
}

// Runs the query in three stages: build the criteria, find or create the window, then load. A
// refused criterion returns before anything is hidden, so the dialog stays open for correction.
void mxcond1::cmdCommit_Click()
{
    XszCond c;
    if (!buildCond(c)) return;
    // A missing date leaves its side of the hyphen empty: with an end date alone the caption
    // begins "日期：-".
    const QString dateText = QStringLiteral("日期：") + (c.begin.isValid() ? SysObject::DateToText(c.begin) : QString()) +
                             QStringLiteral("-") + (c.end.isValid() ? SysObject::DateToText(c.end) : QString());
    // rSearch runs this dialog modally, so it is hidden before the ledger window comes up;
    // otherwise it would stand in front and block it.
    hide();
    // The dialog's own window comes first, then one already open, then a new one, so a second
    // query reuses the ledger that is there.
    if (!window_) window_ = openXszWindow();
    if (!window_) window_ = new mxz_x(sys_);
    // From here the window refers to this dialog: rSearch reopens it and the window's destructor
    // deletes it.
    window_->setCondDialog(this);
    showBookWindow(window_);
    accept();
    {
        // The program does not close while the ledger is read.
        CanExitGuard running;
        // The page size has to be set before setQuery, which starts loading at once.
        window_->setRowsPerScreen(glXszPageRows);
        window_->setQuery(c, dateText);
    }
    // Events are processed while batches of rows arrive, so window_ is tested again before it is
    // used.
    if (window_) showBookWindow(window_);
}

// Esc and the title bar's close button reach this method through QDialog too. With a ledger open,
// cancelling just closes the dialog and the task goes on.
void mxcond1::reject()
{
    // Without a chronological ledger window the query ends its task.
    if (!window_ && !openXszWindow()) bookTask(QStringLiteral("GL0308"), 0);
    QDialog::reject();
}

} // namespace gl::books::chrono

/*
 * Runs the condition dialog shared by the project detail ledgers. The constructor builds the rows
 * its book needs and leaves the other box pointers null, so later code tests the pointer or the
 * book before it touches a box. A change of class goes through classChosen, which refills the
 * account lists and empties what was typed for the old class. OK sends the boxes through check
 * into an XmQuery, and the book window is opened with that query. Saved conditions take another
 * path: items writes numbered values and applyItems reads the same numbers back, so the two must
 * change together.
 */
#include "books/project/XmCondRows.h"
#include "books/deptproj/mdlXmZ.h"
#include "books/project/XmMxzCond.h"

#include "books/dept/BmEngine.h"
#include "books/deptproj/DeptProjDialog.h"
#include "books/frame/BookServices.h"
#include "books/project/XmMxzWindows.h"
#include "books/project/XmStructFilter.h"
#include "books/project/frmXmSLMxzPrn.h"
#include "common/Refer.h"
#include "common/widgets/BoxLookups.h"
#include "platform/db/NumText.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSet>

namespace gl::books::project {

namespace {

// The boxes show a code, a blank and a name, so the first word is the code: "1001 现金" gives
// "1001". Empty text gives an empty string, which the callers take as nothing chosen. A code that
// itself held a blank would be cut here.
QString xmMxzWord(const QString& text) { return text.trimmed().section(QLatin1Char(' '), 0, 0); }

// The key handed to CondDialog. The numbering in items() differs from book to book, so books with
// different numbering need different keys.
QString xmMxzCondKey(XmBook b)
{
    switch (b) {
    case XmBook::XmMxz: return QStringLiteral("XMX");
    case XmBook::KmMxz: return QStringLiteral("XMK");
    case XmBook::FlMxz: return QStringLiteral("XMF");
    case XmBook::BmXmMxz: return QStringLiteral("XMB");
    default: return QStringLiteral("XMS");
    }
}

// Indexed by the enum's integer value: the order of the array has to follow XmBook, and a value
// outside 0 to 5 would read past its end.
const char* xmMxzCondName(XmBook b)
{
    static const char* names[] = {"frmXmMxzCon", "frmXmKmMxzCon", "frmXmSLMxzCon", "frmXmFLMxzCon", "frmXmSLMxzCon", "frmBmXmKmMxzCon"};
    return names[int(b)];
}

// Compares whole first words, so "10" does not pick the row "1001 现金". When no row matches, the
// first row is taken, which means a value no longer in the list silently becomes another choice;
// an empty box is left alone.
void selectByWord(QComboBox* box, const QString& v)
{
    for (int i = 0; i < box->count(); ++i)
        if (xmMxzWord(box->itemText(i)) == v) {
            box->setCurrentIndex(i);
            return;
        }
    if (box->count() > 0) box->setCurrentIndex(0);
}

} // namespace

// Each row helper places its controls at row and moves row on, so the order of the calls is the
// order on the screen. The book tests decide which pointers stay null for the life of the dialog.
XmMxzCondDialog::XmMxzCondDialog(XmBook book, std::shared_ptr<SysObject> sys, QWidget* parent)
    : CondDialog(std::move(sys), xmMxzCondKey(book), parent), book_(book)
{
    setObjectName(QLatin1String(xmMxzCondName(book)));
    setWindowTitle(xmMxzCaption(book) + QStringLiteral("条件"));
    QGridLayout* g = conditionColumns(nullptr);
    int row = 0;
    cboClass = XmClassRow(this, g, row, sys_.get(), QStringLiteral("cboXmClass"));
    if (book != XmBook::XmMxz) cboKM = XmAccountRow(this, g, row);
    // The class is read from the combo when the function is called, not when the row is built, so
    // the lookup follows a later change of class.
    if (book == XmBook::XmMxz || book == XmBook::SlMxz || book == XmBook::BmXmMxz) txtXm = XmProjectRefRow(this, g, row, sys_.get(), [this] { return cboClass->currentText().trimmed().section(QLatin1Char(' '), 0, 0); });
    if (book == XmBook::XmMxz || book == XmBook::BmXmMxz) txtBm = XmDeptRow(this, g, row);
    // No apostrophe in a project or department; in 项目明细账's dialog Enter resolves the box.
    for (QLineEdit* b : {txtXm, txtBm}) {
        if (!b) continue;
        refuseApostrophe(b);
        // eventFilter acts on these two boxes, and it is installed for this one book; in the other
        // books Enter in them is handled as in any dialog.
        if (book == XmBook::XmMxz) b->installEventFilter(this);
    }
    if (book == XmBook::FlMxz) {
        txtXmFL = condEdit(this, QStringLiteral("txtXmFL"));
        // The category selection: its display text into the box (the box keeps its text when none).
        QPushButton* ref = LookupButton(this, "cmdXmFLRef", [this] {
            if (!sys_) return;
            RefParam p;
            p.Para1 = xmMxzWord(cboClass->currentText());
            p.Para2 = txtXmFL->text();
            // The lookup gets its arguments and gives back its answer through the session's one
            // RefParam. The answer is therefore copied out first and RefParam is then put back to
            // empty, so that the next lookup does not start from this class, text or result.
            sys_->SetRefParam(p);
            common::ShowXmClassSel(*sys_);
            const QString text = sys_->RefParam().Chosen ? sys_->RefParam().Result2.toString() : QString();
            sys_->SetRefParam(RefParam());
            if (!text.isEmpty()) txtXmFL->setText(text);
            txtXmFL->setFocus();
        });
        PressOnF2(txtXmFL, ref);
        g->addWidget(new QLabel(QStringLiteral("分类"), this), row, 0);
        g->addWidget(WithButton(this, txtXmFL, ref), row++, 1, 1, 3);
    }
    if (book == XmBook::KmMxz || book == XmBook::BmXmMxz) xmFilter = XmFilterRow(this, g, row);
    XmMonthRows(this, g, row, sys_.get(), cboMonth1, cboMonth2);
    chkInclude = condCheck(this, QStringLiteral("chkInclude"), QStringLiteral("包含未记账凭证"));
    g->addWidget(chkInclude, row++, 1, 1, 3);
    if (book == XmBook::XmMxz) lstKM = XmAccountListRow(this, g, row, 140);
    cmdOK = condButton(this, QStringLiteral("cmdOK"), QStringLiteral("确定"));
    cmdCancel = condButton(this, QStringLiteral("cmdCancel"), QStringLiteral("取消"));
    finishColumns(cmdOK, cmdCancel, [this] { cmdOK_Click(); });
    connect(cboClass, &QComboBox::currentIndexChanged, this, [this](int) { classChosen(); });
    // The class row was filled before the signal was connected, so the first class has to be
    // handled by hand. This must come after the rows are built, because classChosen fills the
    // controls they created.
    classChosen();
    resize(680, book == XmBook::XmMxz || xmFilter ? 470 : 320);
    fillTree();
}

// Brings the other boxes in line with the class on show. Accounts, projects and categories are
// looked up within a class, so values kept from the previous one could name something else or
// nothing. Callers that set several boxes must choose the class first, since the change of row
// lands here and empties them.
void XmMxzCondDialog::classChosen()
{
    if (!sys_) return;
    const QString cls = xmMxzWord(cboClass->currentText());
    const QStringList accounts = book_ == XmBook::BmXmMxz ? XmDeptAccounts(*sys_, cls) : XmAccounts(*sys_, cls);
    if (cboKM) {
        cboKM->clear();
        cboKM->addItems(accounts);
    }
    if (lstKM) XmFillAccountList(lstKM, XmAccounts(*sys_, cls, true));
    if (xmFilter) xmFilter->load(*sys_, cls);
    if (txtXm) txtXm->clear();
    if (txtBm) txtBm->clear();
    if (txtXmFL) txtXmFL->clear();
}

// Fills q from an empty query and stops at the first refusal, so q is complete only when the
// result is true. The class comes first because project, category and structure filter are
// resolved inside it; the search for entries comes last because it needs the finished query.
// Resolving also rewrites the text of the boxes.
bool XmMxzCondDialog::check(XmQuery& q)
{
    if (!sys_) return false;
    q = XmQuery();
    q.itemClass = xmMxzWord(cboClass->currentText());
    const bool sl = book_ == XmBook::SlMxz;
    const bool bm = book_ == XmBook::BmXmMxz;
    if (q.itemClass.isEmpty())
        return XmRefuse(cboClass, sl ? QStringLiteral("没有项目大类!") : bm ? QStringLiteral("项目大类不能为空.") : QStringLiteral("没有项目大类."));
    if (cboKM) {
        q.account = xmMxzWord(cboKM->currentText());
        if (q.account.isEmpty())
            return XmRefuse(cboKM, sl                              ? QStringLiteral("没有有发生的科目!")
                                   : bm                            ? QStringLiteral("没有所选科目!")
                                   : book_ == XmBook::FlMxz ? QStringLiteral("没有所选科目.")
                                                                   : QStringLiteral("没有可选择的科目!"));
        if (const QString refused = XmAccountRefusal(*sys_, q.account); !refused.isEmpty()) return XmRefuse(cboKM, refused);
    }
    // 部门项目明细账 takes a project only to narrow its pairs.
    if (txtXm && !(book_ == XmBook::BmXmMxz && xmMxzWord(txtXm->text()).isEmpty())) {
        ItemRec it;
        if (!resolveProject(q.itemClass, it)) return false;
        q.project = it.Code.trimmed();
        if (const QString refused = XmProjectRefusal(*sys_, q.itemClass, q.project); !refused.isEmpty()) return XmRefuse(txtXm, refused);
    }
    if (txtBm && !resolveDept(q.dept)) return false;
    // Asked for books without a department box too: q.dept is then empty, and xmMxzEveryDept
    // decides whether an empty department stands for all of them. With no box to go to, the focus
    // lands on the account.
    if (const QString refused = XmDeptRefusal(*sys_, q.dept, xmMxzEveryDept(book_)); !refused.isEmpty())
        return XmRefuse(txtBm ? static_cast<QWidget*>(txtBm) : cboKM, refused);
    if (txtXmFL && !resolveCategory(q.itemClass, q.category)) return false;
    if (xmFilter && xmFilter->isSet()) {
        try {
            q.projects = xmFilter->codes(*sys_, q.itemClass);
        } catch (const std::exception& e) {
            return XmRefuse(xmFilter, QString::fromUtf8(e.what()));
        }
        // An empty q.projects means "no filter" to XmMxzPairs and BmXmPairs. A filter that matches
        // no project must stop here, or the book would list all projects instead of none.
        if (q.projects.isEmpty()) return XmRefuse(xmFilter, QStringLiteral("没有所选项目!"));
    }
    q.m1 = cboMonth1->currentData().toInt();
    q.m2 = cboMonth2->currentData().toInt();
    // A month row that carries no number falls back to its place in the list: the third row has
    // index 2 and gives month 3.
    if (q.m1 <= 0) q.m1 = cboMonth1->currentIndex() + 1;
    if (q.m2 <= 0) q.m2 = cboMonth2->currentIndex() + 1;
    if (q.m2 < q.m1) return XmRefuse(cboMonth2, QStringLiteral("起始月份不能大于终止月份！"));
    q.include = chkInclude->isChecked();
    if (lstKM) {
        for (int i = 0; i < lstKM->count(); ++i) {
            const QString code = xmMxzWord(lstKM->item(i)->text());
            // Rights are asked for ticked accounts alone, so an operator can untick a refused
            // account and go on.
            if (lstKM->item(i)->checkState() != Qt::Checked) continue;
            if (const QString refused = XmAccountRefusal(*sys_, code); !refused.isEmpty()) return XmRefuse(lstKM, refused);
            q.accountList << code;
        }
    }
    // The book must have something to show.
    const XmMxzCond c = XmMxzCondOf(q);
    if (book_ == XmBook::XmMxz) {
        XmMxzCond any = c;
        // The search runs without the ticked accounts, so it answers whether the project has
        // entries under any account the operator may read. A list with nothing ticked is a
        // different mistake and gets its own message below.
        any.codes.clear();
        if (XmMxzPairs(*sys_, book_, any).isEmpty()) return XmRefuse(txtXm, QStringLiteral("没有发生,请重输."));
        if (q.accountList.isEmpty()) {
            ui::MsgBox(QStringLiteral("请选择科目！"));
            lstKM->setFocus();
            return false;
        }
    } else if (book_ == XmBook::BmXmMxz && BmXmPairs(*sys_, c).isEmpty()) {
        return XmRefuse(cboKM, QStringLiteral("此科目无发生!请重选科目."));
    } else if (book_ == XmBook::FlMxz && XmMxzPairs(*sys_, book_, c).isEmpty()) {
        return XmRefuse(cboKM, QStringLiteral("此科目没有发生!请重输."));
    } else if (sl && !XmHasEntries(*sys_, {q.account, q.itemClass, q.project, QString(), q.include})) {
        // This book needs its own search: XmMxzPairs returns the named account and project for it
        // without looking whether they have entries.
        return XmRefuse(cboKM, QStringLiteral("所选科目,项目没有发生!"));
    }
    return true;
}

// Returning true ends the key press here, so Enter in these boxes does not go on to press the
// dialog's default button. Other keys, and events of other objects, go to the base class.
bool XmMxzCondDialog::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress && (o == txtXm || o == txtBm)) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // The box is resolved at once and keeps the focus; an empty box names nothing.
            auto* box = static_cast<QLineEdit*>(o);
            try {
                if (!sys_ || box->text().trimmed().isEmpty()) return true;
                if (box == txtXm) {
                    ItemRec it;
                    resolveProject(xmMxzWord(cboClass->currentText()), it);
                } else {
                    QString code;
                    if (resolveDept(code)) txtBm->setText(code + QLatin1Char(' ') + bmDeptText(code));
                }
            } catch (const std::exception& ex) {
                // An exception must not leave an event handler, as Qt does not carry it through
                // its event loop. It is shown as a refusal on the box instead.
                XmRefuse(box, QString::fromUtf8(ex.what()));
            }
            return true;
        }
    }
    return CondDialog::eventFilter(o, e);
}

// Turns what was typed into a project record. The text is tried as it stands and then after
// foldWidth, so a match on the text as typed wins. On success the box is rewritten as code, blank
// and name, which lets later reads take its first word as the code.
bool XmMxzCondDialog::resolveProject(const QString& cls, ItemRec& it)
{
    const QString t = xmMxzWord(txtXm->text());
    if (t.isEmpty())
        return XmRefuse(txtXm, book_ == XmBook::SlMxz ? QStringLiteral("项目不能为空,请输入项目.")
                                                         : QStringLiteral("没有所选项目,请选择一个项目!"));
    QString code = deptproj::XmResolveItem(*sys_, cls, t);
    if (code.isEmpty()) code = deptproj::XmResolveItem(*sys_, cls, gl::foldWidth(t));
    if (code.isEmpty() || !deptproj::XmGetItem(*sys_, cls, code, it)) return XmRefuse(txtXm, QStringLiteral("输入有误,请重输!"));
    txtXm->setText(it.Code.trimmed() + QLatin1Char(' ') + it.Name);
    return true;
}

// An empty box is a valid answer: true, with code empty. Callers must not take true to mean that a
// department was named.
bool XmMxzCondDialog::resolveDept(QString& code)
{
    code.clear();
    if (txtBm->text().trimmed().isEmpty()) return true;
    const bool bm = book_ == XmBook::BmXmMxz;
    // 部门项目明细账 shows the department by its name (which may hold a blank).
    const QString t = bm ? txtBm->text().trimmed() : xmMxzWord(txtBm->text());
    code = sys_->ResolveDept(t, 0);
    if (code.isEmpty()) code = sys_->ResolveDept(gl::foldWidth(t), 0);
    if (code.isEmpty()) return XmRefuse(txtBm, bm ? QStringLiteral("部门输入有误，请重输!") : QStringLiteral("输入有误,请重输!"));
    if (bm) txtBm->setText(bmDeptText(code));
    return true;
}

// Falls back to the code when the department has no name or there is no session, so the box does
// not turn blank for a department that was set.
QString XmMxzCondDialog::bmDeptText(const QString& code) const
{
    const QString name = sys_ && !code.trimmed().isEmpty() ? sys_->ResolveDept(code.trimmed(), 1) : QString();
    return name.isEmpty() ? code : name;
}

// The reverse of bmDeptText, used when a condition is written out. Text that resolves to no
// department is returned as typed, since items() has no way to refuse.
QString XmMxzCondDialog::bmDeptCode() const
{
    const QString t = txtBm->text().trimmed();
    const QString code = sys_ && !t.isEmpty() ? sys_->ResolveDept(t, 0) : QString();
    return code.isEmpty() ? t : code;
}

// Tries three readings in turn: the first word, the first word after foldWidth, then the whole
// text. The last one serves a name with a blank in it, whose first word alone would not be found.
// Unlike the department, an empty category is refused.
bool XmMxzCondDialog::resolveCategory(const QString& cls, QString& cat)
{
    const QString t = txtXmFL->text().trimmed();
    if (t.isEmpty()) return XmRefuse(txtXmFL, QStringLiteral("没有选择项目分类,请重输."));
    cat = deptproj::XmResolveItemCat(*sys_, cls, xmMxzWord(t));
    if (cat.isEmpty()) cat = deptproj::XmResolveItemCat(*sys_, cls, gl::foldWidth(xmMxzWord(t)));
    if (cat.isEmpty()) cat = deptproj::XmResolveItemCat(*sys_, cls, t);
    if (cat.isEmpty()) return XmRefuse(txtXmFL, QStringLiteral("输入有误,请重输!"));
    cat = cat.trimmed();
    txtXmFL->setText(cat + QLatin1Char(' ') + deptproj::XmItemCatText(*sys_, cls, cat));
    return true;
}

// Runs the same resolvers as check, but asks no rights and does not look for entries. The
// resolvers leave a code at the front of the project and category boxes, and that is what items()
// takes from them.
bool XmMxzCondDialog::checkBeforeSaving()
{
    if (!sys_) return false;
    const QString cls = xmMxzWord(cboClass->currentText());
    ItemRec it;
    QString code;
    // 部门项目明细账 takes its project box only to narrow its pairs.
    if (txtXm && !(book_ == XmBook::BmXmMxz && xmMxzWord(txtXm->text()).isEmpty()) && !resolveProject(cls, it)) return false;
    if (txtBm && !resolveDept(code)) return false;
    if (txtXmFL && !resolveCategory(cls, code)) return false;
    return true;
}

// The numbers are the format of a saved condition and differ by book; for example the first month
// is 3 in 项目科目明细账 and 4 in 项目明细账. Renumbering one would make applyItems put older saved values
// into the wrong boxes.
QList<CondItem> XmMxzCondDialog::items() const
{
    const QString cls = xmMxzWord(cboClass->currentText());
    const QString km = cboKM ? xmMxzWord(cboKM->currentText()) : QString();
    const QString inc = condFlag(chkInclude->isChecked());
    const QString m1 = cboMonth1->currentText(), m2 = cboMonth2->currentText();
    switch (book_) {
    case XmBook::XmMxz: {
        QList<CondItem> out{condItem(1, cls), condItem(2, xmMxzWord(txtXm->text())), condItem(3, xmMxzWord(txtBm->text())),
                            condItem(4, m1), condItem(5, m2), condItem(6, inc)};
        // The accounts take all numbers from 7 on, one item each, ticked or not, so nothing else
        // can be added after them in this book. The tick itself is kept in Operator.
        int n = 7;
        for (int i = 0; i < lstKM->count(); ++i) {
            CondItem it = condItem(n++, xmMxzWord(lstKM->item(i)->text()));
            it.Operator = lstKM->item(i)->checkState() == Qt::Checked ? QStringLiteral("RIGHT") : QStringLiteral("LEFT");
            it.Logic = QStringLiteral("In");
            out << it;
        }
        return out;
    }
    case XmBook::KmMxz:
        // The account is saved with a '*' behind it, "1001" as "1001*"; applyItems takes the star
        // off again. The filter's own items start at 6, the first number free.
        return QList<CondItem>{condItem(1, cls), condItem(2, km + QLatin1Char('*')), condItem(3, m1), condItem(4, m2), condItem(5, inc)}
               + xmFilter->items(6);
    case XmBook::BmXmMxz:
        return QList<CondItem>{condItem(1, cls), condItem(2, km), condItem(3, bmDeptCode()), condItem(4, m1), condItem(5, m2),
                               condItem(6, inc), condItem(7, xmMxzWord(txtXm->text()))}
               + xmFilter->items(8);
    case XmBook::FlMxz:
        return {condItem(1, cls), condItem(2, km), condItem(3, m1), condItem(4, m2), condItem(5, xmMxzWord(txtXmFL->text())), condItem(6, inc)};
    default:
        return {condItem(1, cls), condItem(2, km), condItem(3, xmMxzWord(txtXm->text())), condItem(4, m1), condItem(5, m2), condItem(6, inc)};
    }
}

// Sets the boxes from saved items, which may come in any order. The texts go in as saved and are
// not resolved here; check does that when OK is pressed.
void XmMxzCondDialog::applyItems(const QList<CondItem>& items)
{
    // The class is set in a pass of its own. Choosing it empties the other boxes, so an item
    // applied before it would be lost.
    for (const CondItem& i : items)
        if (i.ObjectNum == 1) selectByWord(cboClass, i.Value);
    const bool xm = book_ == XmBook::XmMxz, km = book_ == XmBook::KmMxz, fl = book_ == XmBook::FlMxz;
    // The start number must equal the one items() used for the same book: 6 for 项目科目明细账, 8 for
    // 部门项目明细账.
    if (xmFilter) xmFilter->applyItems(items, km ? 6 : 8);
    QSet<QString> chosen;
    bool listed = false;
    for (const CondItem& i : items) {
        const QString& v = i.Value;
        const int n = i.ObjectNum;
        if (n == 1) continue;
        if (xm) {
            if (n == 2) {
                ItemRec it;
                txtXm->setText(sys_ && deptproj::XmGetItem(*sys_, xmMxzWord(cboClass->currentText()), v, it) ? v + QLatin1Char(' ') + it.Name : v);
            } else if (n == 3) {
                txtBm->setText(v);
            } else if (n == 4) {
                selectComboText(cboMonth1, v);
            } else if (n == 5) {
                selectComboText(cboMonth2, v);
            } else if (n == 6) {
                chkInclude->setChecked(condFlagOn(v));
            } else if (n >= 7) {
                // Remembers that the condition held accounts at all. Without this, a condition
                // with no account items could not be told from one where all were unticked.
                listed = true;
                if (i.Operator == QStringLiteral("RIGHT")) chosen.insert(v);
            }
            continue;
        }
        if (book_ == XmBook::BmXmMxz) {
            if (n == 2) selectByWord(cboKM, v);
            else if (n == 3) txtBm->setText(bmDeptText(v));
            else if (n == 4) selectComboText(cboMonth1, v);
            else if (n == 5) selectComboText(cboMonth2, v);
            else if (n == 6) chkInclude->setChecked(condFlagOn(v));
            else if (n == 7) txtXm->setText(v);
            continue;
        }
        if (n == 2) {
            // A saved "1001*" becomes "1001" before it is compared with the codes; a value without
            // the star is used as it is.
            selectByWord(cboKM, km && v.endsWith(QLatin1Char('*')) ? v.chopped(1) : v);
            continue;
        }
        const int month1 = km ? 3 : fl ? 3 : 4;
        if (n == month1) selectComboText(cboMonth1, v);
        else if (n == month1 + 1) selectComboText(cboMonth2, v);
        else if ((km && n == 5) || (!km && n == 6)) chkInclude->setChecked(condFlagOn(v));
        else if (fl && n == 5) txtXmFL->setText(sys_ ? (v + QLatin1Char(' ') + deptproj::XmItemCatText(*sys_, xmMxzWord(cboClass->currentText()), v)).trimmed() : v);
        else if (!km && !fl && n == 3 && txtXm) {
            ItemRec it;
            txtXm->setText(sys_ && deptproj::XmGetItem(*sys_, xmMxzWord(cboClass->currentText()), v, it) ? v + QLatin1Char(' ') + it.Name : v);
        }
    }
    // Accounts that the condition does not name as ticked are unticked, including ones added to
    // the list since it was saved. When no accounts were saved the list keeps the ticks
    // classChosen gave it.
    if (lstKM && listed)
        for (int i = 0; i < lstKM->count(); ++i)
            lstKM->item(i)->setCheckState(chosen.contains(xmMxzWord(lstKM->item(i)->text())) ? Qt::Checked : Qt::Unchecked);
}

// Copies a window's query into the boxes. The class goes first, because a change of class empties
// the boxes filled below. Most empty fields leave their box as it is, but the department is
// written even when empty, which clears the box.
void XmMxzCondDialog::showQuery(const XmQuery& q)
{
    if (!sys_) return;
    selectByWord(cboClass, q.itemClass);
    if (cboKM && !q.account.isEmpty()) selectByWord(cboKM, q.account);
    ItemRec it;
    if (txtXm && !q.project.isEmpty())
        txtXm->setText(deptproj::XmGetItem(*sys_, q.itemClass, q.project, it) ? q.project + QLatin1Char(' ') + it.Name : q.project);
    if (txtBm) txtBm->setText(book_ == XmBook::BmXmMxz ? bmDeptText(q.dept) : q.dept);
    if (txtXmFL && !q.category.isEmpty())
        txtXmFL->setText(q.category + QLatin1Char(' ') + deptproj::XmItemCatText(*sys_, q.itemClass, q.category));
    selectComboData(cboMonth1, q.m1);
    selectComboData(cboMonth2, q.m2);
    chkInclude->setChecked(q.include);
    // An empty account list leaves the ticks alone, so the dialog does not open with nothing
    // chosen.
    if (lstKM && !q.accountList.isEmpty())
        for (int i = 0; i < lstKM->count(); ++i)
            lstKM->item(i)->setCheckState(q.accountList.contains(xmMxzWord(lstKM->item(i)->text())) ? Qt::Checked : Qt::Unchecked);
}

namespace {

// Bundles what the shared dialog code needs for one book: its function id, how to find its open
// window and how to hand that window its dialog. The cast relies on the widget being the one
// openXmMxzWindow gives for this book.
deptproj::CondBook xmMxzCondBook(XmBook b)
{
    return {xmMxzFunctionId(b), [b]() -> QWidget* { return openXmMxzWindow(b); },
            [](QWidget* w, QDialog* d) { static_cast<XmMxzWindow*>(w)->setCondDialog(d); }, b == XmBook::KmMxz || b == XmBook::SlMxz};
}

} // namespace

// The function that shows the book holds q by reference, so it has to run before this method
// returns. A refusal in check leaves the dialog open with the focus on the box concerned.
void XmMxzCondDialog::cmdOK_Click()
{
    XmQuery q;
    if (!check(q)) return;
    deptproj::AcceptCondDialog(this, xmMxzCondBook(book_), [this, &q](bool taskBegun) -> QWidget* { return showXmMxzBook(book_, q, taskBegun); });
}

void XmMxzCondDialog::reject() { deptproj::RejectCondDialog(this, xmMxzCondBook(book_)); }

// The class check comes before any dialog is made, since every row of the dialog depends on a
// class.
void ShowXmMxzCond(XmBook b)
{
    if (!XmHaveClasses()) return;
    deptproj::ShowCondDialog(xmMxzCondBook(b), [b](QWidget* parent) -> QDialog* {
        auto* d = new XmMxzCondDialog(b, bookSession(), parent);
        // With the book open the dialog starts from what it shows.
        if (XmMxzWindow* w = openXmMxzWindow(b)) d->showQuery(w->query());
        return d;
    });
}

void RegisterXmMxzLaunchers(const std::function<void(const QString&, std::function<void(const QString&)>)>& setLauncher)
{
    if (!setLauncher) return;
    for (XmBook b : {XmBook::KmMxz, XmBook::XmMxz, XmBook::SlMxz, XmBook::FlMxz, XmBook::BmXmMxz}) {
        // The first two characters of the function id are dropped and both prefixes put on, so one
        // book answers to two ids: 120401 gives GL120401 and GF120401.
        const QString id = xmMxzFunctionId(b).mid(2);
        setLauncher(QStringLiteral("GL") + id, [b](const QString&) { ShowXmMxzCond(b); });
        setLauncher(QStringLiteral("GF") + id, [b](const QString&) { ShowXmMxzCond(b); });
    }
    for (const char* id : {"GL120501", "GF120501"})
        setLauncher(QLatin1String(id), [](const QString& fid) {
            if (!XmHaveClasses()) return;
            // The batch print registers its own task before its dialog opens and stops when that
            // is refused. An empty id is taken as GL120501.
            if (!bookTask(fid.isEmpty() ? QStringLiteral("GL120501") : fid, -1)) return;
            frmXmSLMxzPrn d(bookSession());
            d.exec();
        });
}

} // namespace gl::books::project

// The project general-ledger windows: every menu item opens its ledger through its condition
// dialog, the detailed views open from their rows, the toggles lay the grid out again, the
// drill to a detail ledger and back, saved conditions come back, and an operator without
// a project's right never sees it.
#include "XmFixture.h"
#include "ClerkRights.h"
#include "WindowShot.h"

#include "books/frame/BookDrill.h"
#include "books/frame/BookCommands.h"
#include "books/frame/BookGrid.h"
#include "books/frame/BookServices.h"
#include "books/project/XmMxzCond.h"
#include "books/project/XmMxzWindows.h"
#include "books/project/XmStructFilter.h"
#include "books/project/frmXmSLMxzPrn.h"
#include "../books_dept/CommandChecks.h"
#include "../books_dept/PrintChecks.h"
#include "ProgFolder.h"
#include "books/frame/BookPrintOut.h"
#include "platform/print/RTPrn.h"
#include "books/frame/DigestDisp.h"
#include "glshared/BookPrint.h"
#include "books/project/XmWindows.h"
#include "books/frame/BookPrintDispatch.h"
#include "glshared/BookNumText.h"
#include "platform/schema/AccountSet.h"
#include "platform/schema/Operators.h"
#include "platform/session/QueryStore.h"
#include "platform/ui/SelList.h"
#include "platform/ui/ToolTable.h"

#include <QAction>
#include <QColor>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>
#include <QSpinBox>
#include <QKeyEvent>
#include <QLabel>
#include <QTest>
#include "platform/suite/ReferDialog.h"
#include <QTimer>
#include <QTableWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QToolBar>
#include <QTreeWidget>

#include <functional>

using namespace gl;
using namespace gl::books;
using namespace gl::books::project;

namespace {

const XmKind kAllKinds[] = {XmKind::KmZZ, XmKind::KmYE, XmKind::ZZ, XmKind::SLZZ, XmKind::BmZZ, XmKind::FLZZ1, XmKind::FLZZ2};

struct XmWindowEnv : test::XmEnv {
    std::shared_ptr<SysObject> sp;
    QMap<QString, std::function<void(const QString&)>> launchers;
    QTemporaryDir tmp;
    XmWindowEnv()
    {
        login();
        sp = std::shared_ptr<SysObject>(&sys, [](SysObject*) {});
        useSession(sp);
        BookPrintEnv& pe = bookPrintEnv();
        pe = BookPrintEnv{};
        pe.progPath = test::progFolder();
        pe.prnTempBase = tmp.filePath(QStringLiteral("print.db"));
        RegisterProjectArea([this](const QString& id, std::function<void(const QString&)> fn) { launchers.insert(id, std::move(fn)); });
    }
    ~XmWindowEnv()
    {
        for (XmKind k : kAllKinds) delete openXmWindow(k);
        for (XmBook b : {XmBook::XmMxz, XmBook::KmMxz, XmBook::SlMxz, XmBook::FlMxz, XmBook::BmXmMxz}) delete openXmMxzWindow(b);
        bookServices() = BookServices{};
        bookPrintEnv() = BookPrintEnv{};
    }
    void useSession(std::shared_ptr<SysObject> s)
    {
        bookServices() = BookServices{};
        bookServices().session = [s] { return s; };
    }
    QString lastMessage() const { return ui::shownMessages().isEmpty() ? QString() : ui::shownMessages().last().text; }
};

// Whether the page shown has a line holding the amount.
bool showsLineWith(const BookWindow* w, const QString& amount)
{
    for (const BookRow& r : w->currentPage().rows)
        if (r.kind == BookRowKind::Line && r.cells.contains(amount)) return true;
    return false;
}

void pick(QComboBox* box, const QString& firstWord)
{
    for (int i = 0; i < box->count(); ++i)
        if (box->itemText(i).section(QLatin1Char(' '), 0, 0) == firstWord) box->setCurrentIndex(i);
}

// 项目总账's dialog on the class with every account of it chosen.
void pickAllAccounts(XmCondDialog* d, const QString& cls)
{
    pick(d->cboClass, cls);
    d->CtlSelList1->MoveAllRight();
}

// Runs a menu item; when its condition dialog is up, fill fills it and 确定 is pressed.
void runMenu(XmWindowEnv& e, const QString& id, std::function<void(XmCondDialog*)> fill)
{
    ASSERT_TRUE(e.launchers.contains(id)) << id.toStdString();
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<XmCondDialog*>(QApplication::activeModalWidget());
        if (!d) return;
        seen = true;
        fill(d);
        d->cmdOK_Click();
        if (d->isVisible()) d->reject();
    });
    e.launchers.value(id)(id);
    EXPECT_TRUE(seen) << id.toStdString();
}

QStringList column(const XmWindow* w, int col)
{
    QStringList out;
    for (const BookRow& r : w->currentPage().rows) out << r.cell(col);
    return out;
}

} // namespace

// The project windows' prints head the account by its grades' names and its code, a project and
// a department by their names.
TEST(XmWindow, PrintHeadsNameTheAccountByItsGradesAndProjectsByName)
{
    XmWindowEnv e;
    XmQuery q;
    q.itemClass = QStringLiteral("01");
    q.account = QStringLiteral("8830");
    q.accounts = QStringLiteral("8830");
    q.project = QStringLiteral("001");
    q.dept = QStringLiteral("01");
    q.m1 = 1;
    q.m2 = 3;
    const QString account = QStringLiteral("科目：科目8830(8830)");
    struct Case {
        QWidget* w;
        QString km, bm;
    };
    QList<Case> cases;
    cases << Case{showXmBook(XmKind::SLZZ, q, true), account, QStringLiteral("项目：办公楼工程")}
          << Case{showXmBook(XmKind::KmZZ, q, true), account, QString()}
          << Case{showXmBook(XmKind::KmYE, q, true), QStringLiteral("部门：办公室"), QString()}
          << Case{showXmMxzBook(XmBook::SlMxz, q, true), account, QStringLiteral("项目：办公楼工程")}
          << Case{showXmMxzBook(XmBook::KmMxz, q, true), account, QString()};
    for (const Case& c : cases) {
        auto* w = qobject_cast<BookWindow*>(c.w);
        ASSERT_NE(w, nullptr);
        SCOPED_TRACE(w->objectName().toStdString());
        const QMap<QString, QString> h = w->printHead();
        EXPECT_EQ(h.value(QStringLiteral("Km")), c.km);
        if (!c.bm.isEmpty()) {
            EXPECT_EQ(h.value(QStringLiteral("Bm")), c.bm);
        }
        const QString pdf = e.tmp.filePath(w->objectName() + QStringLiteral("-head.pdf"));
        ASSERT_EQ(w->printToPdf(pdf), 0);
        const QString text = test::expectPdfShows(pdf, {c.km});
        if (!c.bm.isEmpty()) {
            EXPECT_TRUE(text.contains(c.bm)) << text.toStdString();
        }
        for (const char* old : {"科目：8830", "项目：001", "部门：01"}) EXPECT_FALSE(text.contains(QString::fromUtf8(old))) << old;
    }
}

// A page set-up made in a project window is the one the dispatcher and the batch print read.
TEST(XmWindow, PageSetUpKeysAreTheBooksFormatKeys)
{
    XmWindowEnv e;
    const struct {
        XmKind kind;
        const char* key;
    } ledgers[] = {{XmKind::KmZZ, "XmKmZZ"}, {XmKind::KmYE, "XmKmYE"}, {XmKind::ZZ, "XmXmZZ"}, {XmKind::SLZZ, "XmSLZZ"},
                   {XmKind::BmZZ, "XmBmZZ"}, {XmKind::FLZZ1, "XmFLZZ1"}, {XmKind::FLZZ2, "XmFLZZ2"}};
    for (const auto& c : ledgers) {
        XmWindow w(c.kind, e.sp);
        test::expectFormatKeys(w, c.key);
    }
    const struct {
        XmBook book;
        const char* key;
    } details[] = {{XmBook::XmMxz, "XmXmMxz"}, {XmBook::KmMxz, "XmKmMxz"}, {XmBook::SlMxz, "XmSLMxz"},
                   {XmBook::FlMxz, "XmFLMxz"}, {XmBook::BmXmMxz, "XmBmMxz"}};
    for (const auto& c : details) {
        XmMxzWindow w(c.book, e.sp);
        test::expectFormatKeys(w, c.key);
    }
}

TEST(XmWindow, EveryMenuItemOpensItsLedger)
{
    XmWindowEnv e;
    for (const char* id : {"GL120301", "GL120302", "GL120303", "GL120304", "GL120305", "GF120301"}) EXPECT_TRUE(e.launchers.contains(QLatin1String(id)));

    runMenu(e, QStringLiteral("GL120301"), [](XmCondDialog* d) {
        pick(d->cboClass, QStringLiteral("01"));
        pick(d->cboKM, QStringLiteral("8830"));
    });
    XmWindow* km = openXmWindow(XmKind::KmZZ);
    ASSERT_NE(km, nullptr);
    EXPECT_EQ(km->windowTitle(), QStringLiteral("项目科目总账"));
    EXPECT_EQ(column(km, 3), (QStringList{QStringLiteral("001"), QStringLiteral("002"), QString()}));
    const int v = XmValueFirst(int(km->xmSource()->listCols().size()));
    EXPECT_EQ(km->currentPage().rows.last().cell(v + 19), QStringLiteral("130.00"));
    // 累计 shows the cumulative columns and hides them again; 列示 the list columns.
    BookGrid* g = km->grid();
    EXPECT_TRUE(g->isColumnHidden(v + 12) || g->columnWidth(v + 12) == 0);
    km->rView2();
    EXPECT_FALSE(g->isColumnHidden(v + 12) || g->columnWidth(v + 12) == 0);
    km->rView2();
    EXPECT_TRUE(g->isColumnHidden(v + 12) || g->columnWidth(v + 12) == 0);
    EXPECT_TRUE(g->isColumnHidden(5) || g->columnWidth(5) == 0);
    km->rList();
    EXPECT_FALSE(g->isColumnHidden(5) || g->columnWidth(5) == 0);
    // The drill opens the detail ledger of the page's account; its back drill returns.
    ui::clearShownMessages();
    const QString kmPage = km->pageRefs()[km->pageIndex()].key;
    km->rDrillMXZ();
    EXPECT_TRUE(e.lastMessage().isEmpty()) << e.lastMessage().toStdString();
    XmMxzWindow* kmx = openXmMxzWindow(XmBook::KmMxz);
    ASSERT_NE(kmx, nullptr);
    EXPECT_EQ(kmx->pageRefs()[kmx->pageIndex()].key, kmPage);
    ASSERT_FALSE(kmx->currentPage().rows.isEmpty());
    EXPECT_EQ(kmx->currentPage().rows.first().cell(xmCode), kmPage);
    kmx->rDrillZZ();
    EXPECT_TRUE(e.lastMessage().isEmpty()) << e.lastMessage().toStdString();
    EXPECT_EQ(km->pageRefs()[km->pageIndex()].key, kmPage);
    test::shootWindow(km, "xm_kmzz.png", "GL_XM_SHOTS");

    runMenu(e, QStringLiteral("GL120302"), [](XmCondDialog* d) { pickAllAccounts(d, QStringLiteral("01")); });
    XmWindow* ye = openXmWindow(XmKind::KmYE);
    ASSERT_NE(ye, nullptr);
    EXPECT_EQ(column(ye, 1), (QStringList{QStringLiteral("001"), QStringLiteral("002"), QString()}));
    EXPECT_EQ(ye->currentPage().rows.last().cell(XmValueFirst(int(ye->xmSource()->listCols().size())) + 19), QStringLiteral("160.00"));
    // 明细 on project 001 opens the detailed view of its accounts.
    ye->grid()->setCurrentRowIndex(0);
    ye->rDetail1();
    XmWindow* zz = openXmWindow(XmKind::ZZ);
    ASSERT_NE(zz, nullptr);
    EXPECT_EQ(zz->windowTitle(), QStringLiteral("项目总账(详细)"));
    EXPECT_EQ(column(zz, 1), (QStringList{QStringLiteral("8830"), QStringLiteral("8831"), QStringLiteral("合计")}));
    EXPECT_EQ(zz->currentPage().rows.last().cell(XmValueFirst(0) + 19), QStringLiteral("110.00"));
    // A project entered (by its name) in 项目总账's dialog opens its detailed view.
    runMenu(e, QStringLiteral("GL120302"), [](XmCondDialog* d) {
        pickAllAccounts(d, QStringLiteral("01"));
        d->txtXm->setText(QStringLiteral("仓库扩建"));
    });
    EXPECT_EQ(zz->pageRefs()[zz->pageIndex()].key, QStringLiteral("002"));
    test::shootWindow(zz, "xm_zz.png", "GL_XM_SHOTS");

    runMenu(e, QStringLiteral("GL120303"), [](XmCondDialog* d) {
        pick(d->cboClass, QStringLiteral("01"));
        pick(d->cboKM, QStringLiteral("8830"));
        d->txtXm->setText(QStringLiteral("００１")); // full-width digits name the same project
    });
    XmWindow* sl = openXmWindow(XmKind::SLZZ);
    ASSERT_NE(sl, nullptr);
    ASSERT_EQ(sl->currentPage().rows.size(), 5);
    EXPECT_EQ(sl->currentPage().rows.last().cell(13), QStringLiteral("80.00"));

    runMenu(e, QStringLiteral("GL120305"), [](XmCondDialog* d) {
        pick(d->cboClass, QStringLiteral("01"));
        pick(d->cboKM, QStringLiteral("8830"));
    });
    XmWindow* bm = openXmWindow(XmKind::BmZZ);
    ASSERT_NE(bm, nullptr);
    EXPECT_EQ(column(bm, 2), (QStringList{QStringLiteral("办公室"), QStringLiteral("办公室"), QStringLiteral("财务部"), QStringLiteral("财务部"),
                                          QString()}));
    EXPECT_EQ(column(bm, 4), (QStringList{QStringLiteral("办公楼工程"), QStringLiteral("部门小计"), QStringLiteral("仓库扩建"),
                                          QStringLiteral("部门小计"), QStringLiteral("合计")}));
    // 按项目查: by project, then department.
    bm->cboQueryType->setCurrentIndex(1);
    EXPECT_EQ(column(bm, 2), (QStringList{QStringLiteral("办公楼工程"), QStringLiteral("办公楼工程"), QStringLiteral("仓库扩建"),
                                          QStringLiteral("仓库扩建"), QString()}));
    EXPECT_EQ(column(bm, 4), (QStringList{QStringLiteral("办公室"), QStringLiteral("项目小计"), QStringLiteral("财务部"), QStringLiteral("项目小计"),
                                          QStringLiteral("合计")}));
    test::shootWindow(bm, "xm_bmzz.png", "GL_XM_SHOTS");

    runMenu(e, QStringLiteral("GL120304"), [](XmCondDialog* d) {
        pick(d->cboClass, QStringLiteral("02"));
        pick(d->cboKM, QStringLiteral("8840"));
        d->txtEndGrade->setValue(2);
    });
    XmWindow* fl = openXmWindow(XmKind::FLZZ1);
    ASSERT_NE(fl, nullptr);
    EXPECT_EQ(column(fl, 1), (QStringList{QStringLiteral("1"), QStringLiteral("101"), QStringLiteral("102"), QString()}));
    fl->grid()->setCurrentRowIndex(1);
    fl->rDetail1();
    XmWindow* fl2 = openXmWindow(XmKind::FLZZ2);
    ASSERT_NE(fl2, nullptr);
    EXPECT_EQ(column(fl2, 3), (QStringList{QStringLiteral("A1"), QString()}));
    test::shootWindow(fl, "xm_flzz.png", "GL_XM_SHOTS");
}

TEST(XmWindow, DialogsCheckTheirEntriesAndKeepSavedConditions)
{
    XmWindowEnv e;
    XmQuery q;
    XmCondDialog sl(XmKind::SLZZ, e.sp);
    pick(sl.cboClass, QStringLiteral("01"));
    sl.txtXm->setText(QStringLiteral("999"));
    EXPECT_FALSE(sl.check(q));
    EXPECT_EQ(e.lastMessage(), QStringLiteral("输入有误,请重输!"));

    // A saved condition gives its entries back.
    XmCondDialog bm(XmKind::BmZZ, e.sp);
    pick(bm.cboClass, QStringLiteral("01"));
    pick(bm.cboKM, QStringLiteral("8831"));
    bm.txtBm->setText(QStringLiteral("02"));
    bm.chkInclude->setChecked(true);
    const QList<CondItem> items = bm.items();
    XmCondDialog again(XmKind::BmZZ, e.sp);
    again.applyItems(items);
    EXPECT_EQ(again.cboKM->currentText().section(QLatin1Char(' '), 0, 0), QStringLiteral("8831"));
    DeptRec d02;
    ASSERT_TRUE(e.sys.GetDept(QStringLiteral("02"), d02));
    EXPECT_EQ(again.txtBm->text(), QStringLiteral("02 ") + d02.Name); // kept by code, shown with the name
    EXPECT_TRUE(again.chkInclude->isChecked());

    // 项目总账 takes the accounts chosen in 科目范围: the class's accounts are offered on the
    // left, none chosen, which is refused; every account chosen reads the class as a whole.
    XmCondDialog ye(XmKind::KmYE, e.sp);
    pick(ye.cboClass, QStringLiteral("01"));
    ui::CtlSelList* sel = ye.CtlSelList1;
    auto* frame = ye.findChild<QGroupBox*>(QStringLiteral("Frame2"));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->title(), QStringLiteral("科目范围"));
    EXPECT_EQ(sel->parentWidget(), frame);
    const std::pair<QPushButton*, int> pictures[] = {{sel->cmdRight, 220}, {sel->cmdAllRight, 214}, {sel->cmdLeft, 218}, {sel->cmdAllLeft, 216}};
    for (const auto& [b, n] : pictures) {
        EXPECT_TRUE(b->text().isEmpty());
        ASSERT_FALSE(b->icon().isNull()) << n;
        EXPECT_EQ(b->icon().pixmap(16, 16).toImage(), ui::programPicture(n).pixmap(16, 16).toImage()) << n;
    }
    EXPECT_EQ(sel->LeftItems(), XmAccounts(e.sys, QStringLiteral("01"), true));
    EXPECT_EQ(sel->RightCount(), 0);
    ui::clearShownMessages();
    EXPECT_FALSE(ye.check(q));
    EXPECT_EQ(e.lastMessage(), QStringLiteral("请选择科目！"));
    sel->cmdAllRight->click();
    ASSERT_TRUE(ye.check(q));
    EXPECT_TRUE(q.accounts.isEmpty()); // every account of the class
    // 8831 alone: all back, then 8831 moved over by Enter.
    sel->cmdAllLeft->click();
    sel->lstLeft->setCurrentRow(sel->LeftItems().indexOf(XmAccounts(e.sys, QStringLiteral("01"), true).filter(QStringLiteral("8831")).value(0)));
    QTest::keyClick(sel->lstLeft, Qt::Key_Return);
    ASSERT_EQ(sel->RightCount(), 1);
    ASSERT_TRUE(ye.check(q));
    EXPECT_EQ(q.accounts, QStringLiteral("8831"));
    // Kept with a saved condition: both lists, after class, project, department, months and
    // the unposted flag.
    ASSERT_TRUE(SaveQuery(*e.c, QStringLiteral("XZX"), QStringLiteral("001"), QStringLiteral("只8831"), ye.items()));
    const QList<CondItem> kept = ReadQuery(*e.c, QStringLiteral("XZX"), QStringLiteral("001"), QStringLiteral("只8831"));
    QStringList layout;
    for (const CondItem& i : kept) layout << QStringLiteral("%1%2=%3").arg(i.ObjectNum).arg(i.Operator, i.Value.section(QLatin1Char(' '), 0, 0));
    QStringList expected{QStringLiteral("1==01"), QStringLiteral("2=="), QStringLiteral("3Like="),
                         QStringLiteral("4>==") + ye.cboMonth1->currentText(), QStringLiteral("5<==") + ye.cboMonth2->currentText(),
                         QStringLiteral("6=0")};
    int n = 7;
    for (const QString& a : XmAccounts(e.sys, QStringLiteral("01"), true))
        if (!a.startsWith(QStringLiteral("8831"))) expected << QStringLiteral("%1LEFT=%2").arg(n++).arg(a.section(QLatin1Char(' '), 0, 0));
    expected << QStringLiteral("%1RIGHT=8831").arg(n);
    EXPECT_EQ(layout, expected);
    XmCondDialog ye2(XmKind::KmYE, e.sp);
    ye2.applyItems(kept);
    EXPECT_EQ(ye2.CtlSelList1->RightItems().size(), 1);
    ASSERT_TRUE(ye2.check(q));
    EXPECT_EQ(q.accounts, QStringLiteral("8831"));
    // Only 8831's figures: project 001's 30.00.
    XmWindow* w = showXmBook(XmKind::KmYE, q, true);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->currentPage().rows.last().cells.join(QLatin1Char('|')).contains(QStringLiteral("30.00")));
    EXPECT_FALSE(w->currentPage().rows.last().cells.join(QLatin1Char('|')).contains(QStringLiteral("130.00")));
}

// 增加 of 项目总账条件 and 部门项目总账条件 refuses a project or department that matches none, in
// each dialog's words, with the focus back in the box and nothing saved; a known one is saved
// by its code.
TEST(XmWindow, GeneralLedgerDialogsResolveBeforeSaving)
{
    XmWindowEnv e;
    CondDialog::setNameAsker([](QWidget*) { return QStringLiteral("条件一"); });
    auto nodeCount = [](QTreeWidget* t) {
        int n = 0;
        for (QTreeWidgetItemIterator it(t); *it; ++it) ++n;
        return n;
    };
    auto valueOf = [](const QList<CondItem>& items, int n) {
        for (const CondItem& i : items)
            if (i.ObjectNum == n) return i.Value;
        return QString();
    };
    XmCondDialog bm(XmKind::BmZZ, e.sp), ye(XmKind::KmYE, e.sp);
    pick(bm.cboClass, QStringLiteral("01"));
    pick(ye.cboClass, QStringLiteral("01"));
    struct Case {
        XmCondDialog* d;
        QLineEdit* box;
        const char* text;
        const char* message; // "" saved
        int item;            // the saved item holding the box
        const char* saved;
    };
    ItemRec p001;
    ASSERT_TRUE(e.sys.GetItem(QStringLiteral("01"), QStringLiteral("001"), p001));
    const QByteArray byName = p001.Name.toUtf8();
    for (const Case& c : {Case{&bm, bm.txtBm, "99", "输入有误,请重输!", 7, ""}, Case{&ye, ye.txtBm, "99", "部门输入有误,请重输!", 3, ""},
                          Case{&ye, ye.txtXm, "999", "项目输入有误,请重输!", 2, ""}, Case{&bm, bm.txtBm, "01", "", 7, "01"},
                          Case{&ye, ye.txtXm, byName.constData(), "", 2, "001"}}) {
        SCOPED_TRACE(c.text);
        bm.txtBm->clear();
        ye.txtBm->clear();
        ye.txtXm->clear();
        c.box->setText(QString::fromUtf8(c.text));
        const int nodes = nodeCount(c.d->TreeView1);
        ui::clearShownMessages();
        c.d->Command1[0]->click();
        EXPECT_EQ(e.lastMessage(), QString::fromUtf8(c.message));
        if (*c.message) {
            EXPECT_EQ(nodeCount(c.d->TreeView1), nodes);
            EXPECT_EQ(c.d->focusWidget(), c.box);
        } else {
            EXPECT_EQ(nodeCount(c.d->TreeView1), nodes + 1);
            EXPECT_EQ(valueOf(c.d->items(), c.item), QString::fromUtf8(c.saved));
            // Recalled, the box shows the code with its name.
            const QString shown = c.box->text();
            const QList<CondItem> items = c.d->items();
            c.box->clear();
            c.d->applyItems(items);
            EXPECT_EQ(c.box->text(), shown);
            EXPECT_TRUE(shown.startsWith(QString::fromUtf8(c.saved) + QLatin1Char(' '))) << shown.toStdString();
        }
    }
    CondDialog::setNameAsker(nullptr);
}

// 项目科目总账条件, 项目总账条件, 部门项目总账条件 and 项目分类总账条件 open with 保存 (a new condition)
// and without 删除; a click on the root disables both, a click on a saved condition enables both.
TEST(XmWindow, GeneralLedgerDialogsLockTheirButtonsOnTheRoot)
{
    XmWindowEnv e;
    CondDialog::setNameAsker([](QWidget*) { return QStringLiteral("根"); });
    for (XmKind k : {XmKind::KmZZ, XmKind::KmYE, XmKind::BmZZ, XmKind::FLZZ1}) {
        SCOPED_TRACE(xmCaption(k).toStdString());
        XmCondDialog d(k, e.sp);
        pick(d.cboClass, QStringLiteral("01"));
        EXPECT_TRUE(d.Command1[1]->isEnabled());
        EXPECT_FALSE(d.Command1[2]->isEnabled());
        d.Command1[1]->click(); // 保存 on the root saves a new condition
        ASSERT_EQ(d.TreeView1->topLevelItem(0)->childCount(), 1) << e.lastMessage().toStdString();
        test::expectSaveAndDeleteFollowTheNode(d);
    }
    CondDialog::setNameAsker(nullptr);
}

// 项目总账 and 项目总账(详细) choose their department in the window: the rows are the
// department's, the head names it, the blank row takes every department again, and the
// condition dialog opens on it.
TEST(XmWindow, ProjectGeneralLedgersChooseTheirDepartment)
{
    XmWindowEnv e;
    DeptRec d01;
    ASSERT_TRUE(e.sys.GetDept(QStringLiteral("01"), d01));
    auto closing = [](const XmWindow* w) {
        QMap<QString, QString> out; // first key column -> closing amount
        const int me = w->grid()->bookLayout().indexOf(QStringLiteral("me"));
        for (const BookRow& r : w->currentPage().rows) out.insert(r.cell(1).trimmed(), r.cell(me));
        return out;
    };
    auto choose = [](XmWindow* w, const QString& code) {
        QComboBox* box = w->findChild<QComboBox*>(QStringLiteral("RefGridBm"));
        if (!box) return false;
        for (int i = 0; i < box->count(); ++i)
            if (box->itemText(i).section(QLatin1Char(' '), 0, 0) == code) {
                box->setCurrentIndex(i);
                return true;
            }
        return false;
    };
    XmQuery q = test::quarterQuery();
    XmWindow* ye = showXmBook(XmKind::KmYE, q, true);
    ASSERT_NE(ye, nullptr);
    q.project = QStringLiteral("001");
    XmWindow* zz = showXmBook(XmKind::ZZ, q, true);
    ASSERT_NE(zz, nullptr);
    struct Case {
        XmWindow* w;
        const char* dept;
        QMap<QString, QString> rows;
    };
    const Case cases[] = {
        {ye, "02", {{QStringLiteral("002"), QStringLiteral("50.00")}, {QString(), QStringLiteral("50.00")}}},
        {ye, "01", {{QStringLiteral("001"), QStringLiteral("110.00")}, {QString(), QStringLiteral("110.00")}}},
        {ye, "", {{QStringLiteral("001"), QStringLiteral("110.00")}, {QStringLiteral("002"), QStringLiteral("50.00")}, {QString(), QStringLiteral("160.00")}}},
        {zz, "01", {{QStringLiteral("8830"), QStringLiteral("80.00")}, {QStringLiteral("8831"), QStringLiteral("30.00")}, {QStringLiteral("合计"), QStringLiteral("110.00")}}},
        {zz, "", {{QStringLiteral("8830"), QStringLiteral("80.00")}, {QStringLiteral("8831"), QStringLiteral("30.00")}, {QStringLiteral("合计"), QStringLiteral("110.00")}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(xmCaption(c.w->kind()).toStdString() + " " + c.dept);
        ASSERT_TRUE(choose(c.w, QString::fromUtf8(c.dept)));
        EXPECT_EQ(c.w->query().dept, QString::fromUtf8(c.dept));
        EXPECT_EQ(closing(c.w), c.rows);
        EXPECT_EQ(c.w->findChild<QLabel*>(QStringLiteral("lblPageInfo"))->text().contains(QStringLiteral("部门：") + d01.Name), QByteArray(c.dept) == "01") << c.w->findChild<QLabel*>(QStringLiteral("lblPageInfo"))->text().toStdString();
    }
    // 项目总账(详细) lists its page styles foreign before quantity, 金额式 first.
    QComboBox* styles = zz->findChild<QComboBox*>(QStringLiteral("cboStyle"));
    ASSERT_NE(styles, nullptr);
    QStringList texts;
    for (int i = 0; i < styles->count(); ++i) texts << styles->itemText(i);
    EXPECT_EQ(texts, (QStringList{QStringLiteral("金额式"), QStringLiteral("外币金额式"), QStringLiteral("数量金额式"), QStringLiteral("数量外币式")}));
    // 详细 takes the department along; 查询 opens on it.
    ASSERT_TRUE(choose(ye, QStringLiteral("01")));
    const auto& yeRows = ye->currentPage().rows;
    for (int i = 0; i < yeRows.size(); ++i)
        if (yeRows[i].cell(1).trimmed() == QStringLiteral("001")) ye->grid()->setCurrentRowIndex(i);
    ye->rDetail1();
    EXPECT_EQ(zz->query().dept, QStringLiteral("01"));
    EXPECT_EQ(zz->findChild<QComboBox*>(QStringLiteral("RefGridBm"))->currentText().section(QLatin1Char(' '), 0, 0), QStringLiteral("01"));
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<XmCondDialog*>(QApplication::activeModalWidget());
        if (!d) return;
        seen = true;
        EXPECT_EQ(d->txtBm->text().section(QLatin1Char(' '), 0, 0), QStringLiteral("01"));
        d->reject();
    });
    zz->rSearch();
    EXPECT_TRUE(seen);
}

// 项目三栏总账条件 looks its project up (the button and F2 in the box), drops a typed apostrophe
// as 部门项目总账条件 does in its department, clears both on another class, and saves a
// condition only with a project of the class.
TEST(XmWindow, ThreeColumnDialogProjectLookupAndSavedConditions)
{
    XmWindowEnv e;
    XmCondDialog sl(XmKind::SLZZ, e.sp);
    sl.show();
    QApplication::setActiveWindow(&sl);
    pick(sl.cboClass, QStringLiteral("01"));
    auto* ref = sl.findChild<QPushButton*>(QStringLiteral("cmdXmRef"));
    ASSERT_NE(ref, nullptr);
    // F2 opens the project lookup; cancelled, it leaves the box empty with the focus in it.
    int lookups = 0;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget* m = QApplication::activeModalWidget(); m && m != &sl) {
            ++lookups;
            m->close();
        }
    });
    closer.start(20);
    sl.txtXm->setText(QStringLiteral("00"));
    sl.txtXm->setFocus();
    QTest::keyClick(sl.txtXm, Qt::Key_F2);
    closer.stop();
    EXPECT_EQ(lookups, 1);
    EXPECT_TRUE(sl.txtXm->text().isEmpty());

    XmCondDialog bm(XmKind::BmZZ, e.sp);
    pick(bm.cboClass, QStringLiteral("01"));
    for (QLineEdit* box : {sl.txtXm, bm.txtBm}) {
        box->clear();
        QTest::keyClicks(box, QStringLiteral("0'01"));
        EXPECT_EQ(box->text(), QStringLiteral("001")) << box->objectName().toStdString();
    }
    pick(sl.cboClass, QStringLiteral("02"));
    pick(bm.cboClass, QStringLiteral("02"));
    EXPECT_TRUE(sl.txtXm->text().isEmpty());
    EXPECT_TRUE(bm.txtBm->text().isEmpty());

    // 增加 refuses an empty or unknown project; a known one is saved under its code and name.
    pick(sl.cboClass, QStringLiteral("01"));
    CondDialog::setNameAsker([](QWidget*) { return QStringLiteral("三栏"); });
    const int before = sl.TreeView1->topLevelItem(0)->childCount();
    struct Case {
        const char* typed;
        const char* says; // "" saved
    } cases[] = {{"", "所选项目为空,请重输!"}, {"999", "输入有误,请重输!"}, {"001", ""}};
    for (const Case& c : cases) {
        ui::clearShownMessages();
        sl.txtXm->setText(QString::fromUtf8(c.typed));
        sl.cmdOK->setFocus();
        sl.Command1_Click(0);
        const bool saved = !*c.says;
        EXPECT_EQ(sl.TreeView1->topLevelItem(0)->childCount(), before + (saved ? 1 : 0)) << c.typed;
        if (saved) {
            EXPECT_EQ(sl.txtXm->text(), QStringLiteral("001 办公楼工程"));
        } else {
            EXPECT_EQ(e.lastMessage(), QString::fromUtf8(c.says)) << c.typed;
            EXPECT_EQ(sl.focusWidget(), sl.txtXm) << c.typed;
        }
    }
    CondDialog::setNameAsker({});
    test::expectSaveAndDeleteFollowTheNode(sl);
}

TEST(XmWindow, AnOperatorWithoutAProjectsRightDoesNotSeeIt)
{
    XmWindowEnv e;
    ASSERT_TRUE(e.sys.SetOption(QStringLiteral("GL"), QStringLiteral("bPZFZCtlFZ"), QStringLiteral("True")));
    test::controlRights(*e.c, {"fitem"});
    test::grantRead(*e.c, QStringLiteral("fitem"), QStringLiteral("u3"), QStringLiteral("001"), QStringLiteral("01"));
    test::Clerk u3(e.db.settings(), QStringLiteral("u3"), QStringLiteral("赵三"));
    ASSERT_TRUE(u3.sys);
    auto clerk = u3.sys;
    e.useSession(clerk);

    XmQuery q = test::quarterQuery(QStringLiteral("8830"));
    for (XmKind k : {XmKind::KmZZ, XmKind::KmYE, XmKind::BmZZ}) {
        XmWindow* w = showXmBook(k, q);
        ASSERT_NE(w, nullptr);
        for (const BookRow& r : w->currentPage().rows)
            for (const QString& cell : r.cells) EXPECT_NE(cell, QStringLiteral("002")) << xmCaption(k).toStdString();
    }
    // 项目总账(详细) pages through the projects the operator may read only.
    XmWindow* zz = showXmBook(XmKind::ZZ, q);
    ASSERT_NE(zz, nullptr);
    ASSERT_EQ(zz->pageCount(), 1);
    EXPECT_EQ(zz->pageRefs()[0].key, QStringLiteral("001"));
    // The three-column dialog refuses the project by name.
    XmCondDialog d(XmKind::SLZZ, clerk);
    pick(d.cboClass, QStringLiteral("01"));
    pick(d.cboKM, QStringLiteral("8830"));
    d.txtXm->setText(QStringLiteral("002"));
    XmQuery out;
    EXPECT_FALSE(d.check(out));
    EXPECT_EQ(e.lastMessage(), QStringLiteral("此操作员无项目：仓库扩建的权限"));
}

// The balance table drills by book name: 项目科目总账 and 部门项目总账 open on the account with
// its class, under the operator's rights like a query of the dialog.
TEST(XmWindow, BalanceTableDrillsOpenTheProjectLedgers)
{
    XmWindowEnv e;
    DrillRequest r;
    r.account = QStringLiteral("8830");
    r.monthFrom = 1;
    r.monthTo = 3;
    ASSERT_TRUE(drillTo(QStringLiteral("项目科目总账"), r));
    XmWindow* km = openXmWindow(XmKind::KmZZ);
    ASSERT_NE(km, nullptr);
    EXPECT_EQ(km->query().itemClass, QStringLiteral("01"));
    EXPECT_EQ(km->pageRefs()[km->pageIndex()].key, QStringLiteral("8830"));
    EXPECT_EQ(km->currentPage().rows.size(), 3);
    r.account = QStringLiteral("8840");
    ASSERT_TRUE(drillTo(QStringLiteral("部门项目总账"), r));
    XmWindow* bm = openXmWindow(XmKind::BmZZ);
    ASSERT_NE(bm, nullptr);
    EXPECT_EQ(column(bm, 4), (QStringList{QStringLiteral("芯片"), QStringLiteral("部门小计"), QStringLiteral("算法"), QStringLiteral("部门小计"),
                                          QStringLiteral("合计")}));
    // The row of 芯片 in department 01 drills to 部门项目明细账 of the whole condition (no
    // department: every pair); the query type shows it by project from the same rows; 总账
    // comes back to the general ledger.
    ui::clearShownMessages();
    bm->grid()->setCurrentRowIndex(0);
    bm->rDrillMXZ();
    XmMxzWindow* bx = openXmMxzWindow(XmBook::BmXmMxz);
    ASSERT_NE(bx, nullptr) << e.lastMessage().toStdString();
    EXPECT_EQ(bx->objectName(), QStringLiteral("frmBmXmKmMxz"));
    EXPECT_EQ(bx->pageRefs()[bx->pageIndex()].key, QStringLiteral("8840"));
    QStringList digests;
    for (const BookRow& r : bx->currentPage().rows)
        if (r.kind != BookRowKind::Line) digests << r.cell(xmDigest);
    const QStringList pairTotals{QStringLiteral("项目小计"), QStringLiteral("部门小计")};
    EXPECT_EQ(digests, pairTotals + pairTotals + QStringList{QStringLiteral("合计")});
    EXPECT_EQ(bx->currentPage().rows.first().cell(xmDept), QStringLiteral("01"));
    EXPECT_EQ(bx->currentPage().rows.first().cell(xmItem), QStringLiteral("A1"));
    EXPECT_EQ(bx->currentPage().rows.last().cell(xmBalAmt), QStringLiteral("110.00"));
    bx->resize(1280, 760);
    test::shootWindow(bx, "xm_bmxmmxz.png", "GL_XM_SHOTS");
    ASSERT_NE(bx->cboQueryType, nullptr);
    EXPECT_EQ(bx->cboQueryType->currentText(), QStringLiteral("按部门查"));
    bx->cboQueryType->setCurrentIndex(1);
    EXPECT_EQ(bx->cboQueryType->currentText(), QStringLiteral("按项目查"));
    digests.clear();
    for (const BookRow& r : bx->currentPage().rows)
        if (r.kind != BookRowKind::Line) digests << r.cell(xmDigest);
    const QStringList projectTotals{QStringLiteral("部门小计"), QStringLiteral("项目小计")};
    EXPECT_EQ(digests, projectTotals + projectTotals + QStringList{QStringLiteral("合计")});
    EXPECT_EQ(bx->currentPage().rows.last().cell(xmBalAmt), QStringLiteral("110.00"));
    ui::clearShownMessages();
    bx->rDrillZZ();
    EXPECT_TRUE(e.lastMessage().isEmpty()) << e.lastMessage().toStdString();
    EXPECT_EQ(openXmWindow(XmKind::BmZZ), bm);
    EXPECT_EQ(bm->query().account, QStringLiteral("8840"));
}

TEST(XmWindow, GeneralLedgersDrillToTheirDetailLedgers)
{
    XmWindowEnv e;
    ui::clearShownMessages();
    XmQuery q;
    q.itemClass = QStringLiteral("01");
    q.project = QStringLiteral("001");
    q.account = QStringLiteral("8830");
    XmWindow* zz = showXmBook(XmKind::ZZ, q, true);
    ASSERT_NE(zz, nullptr);
    zz->rDrillMXZ();
    XmMxzWindow* xm = openXmMxzWindow(XmBook::XmMxz);
    ASSERT_NE(xm, nullptr) << e.lastMessage().toStdString();
    EXPECT_EQ(xm->pageRefs()[xm->pageIndex()].key, QStringLiteral("001"));
    EXPECT_EQ(xm->currentPage().rows.last().cell(xmDigest), QStringLiteral("合计"));
    EXPECT_EQ(xm->currentPage().rows.last().cell(xmBalAmt), QStringLiteral("110.00"));

    XmWindow* sl = showXmBook(XmKind::SLZZ, q, true);
    ASSERT_NE(sl, nullptr);
    sl->grid()->setCurrentRowIndex(1);
    sl->rDrillMXZ();
    XmMxzWindow* slx = openXmMxzWindow(XmBook::SlMxz);
    ASSERT_NE(slx, nullptr) << e.lastMessage().toStdString();
    ASSERT_FALSE(slx->currentPage().rows.isEmpty());
    EXPECT_EQ(slx->currentPage().rows.first().cell(xmCode), QStringLiteral("8830"));
    EXPECT_EQ(slx->currentPage().rows.first().cell(xmItem), QStringLiteral("001"));

    q.itemClass = QStringLiteral("02");
    q.account = QStringLiteral("8840");
    q.category = QStringLiteral("1");
    XmWindow* fl = showXmBook(XmKind::FLZZ2, q, true);
    ASSERT_NE(fl, nullptr);
    fl->rDrillMXZ();
    XmMxzWindow* flx = openXmMxzWindow(XmBook::FlMxz);
    ASSERT_NE(flx, nullptr) << e.lastMessage().toStdString();
    EXPECT_EQ(flx->currentPage().rows.last().cell(xmBalAmt), QStringLiteral("110.00"));
    // And back: the category ledger returns to its general ledger.
    ui::clearShownMessages();
    flx->rDrillZZ();
    EXPECT_TRUE(e.lastMessage().isEmpty()) << e.lastMessage().toStdString();
}

// A line of a project detail ledger drills to its own voucher (period, type, number, posted),
// an unposted one too; a total row asks for a line.
TEST(XmWindow, DetailLedgerLinesDrillToTheirVoucher)
{
    XmWindowEnv e;
    DrillRequest voucher;
    registerDrillTarget(drillVoucher(), [&](const DrillRequest& r) { voucher = r; });
    XmQuery q;
    q.itemClass = QStringLiteral("01");
    q.account = QStringLiteral("8830");
    q.project = QStringLiteral("001");
    q.include = true;
    XmMxzWindow* sl = showXmMxzBook(XmBook::SlMxz, q, true);
    ASSERT_NE(sl, nullptr);
    // Lines: month 1 voucher 1, its month rows, month 3 voucher 1.
    const QVector<BookRow> rows = sl->currentPage().rows;
    ASSERT_GE(rows.size(), 4);
    sl->grid()->setCurrentRowIndex(3);
    sl->runCommand(QStringLiteral("rDrillPZ"));
    EXPECT_EQ(voucher.voucher.month, 3);
    EXPECT_EQ(voucher.voucher.type, QStringLiteral("记"));
    EXPECT_EQ(voucher.voucher.number, 1);
    EXPECT_TRUE(voucher.voucher.posted);
    ui::clearShownMessages();
    voucher = DrillRequest();
    sl->grid()->setCurrentRowIndex(1);
    sl->runCommand(QStringLiteral("rDrillPZ"));
    EXPECT_EQ(e.lastMessage(), QStringLiteral("请把光标定位到有发生的行."));
    EXPECT_FALSE(voucher.voucher.valid());

    q.project = QStringLiteral("003");
    sl = showXmMxzBook(XmBook::SlMxz, q, true);
    ASSERT_NE(sl, nullptr);
    ASSERT_FALSE(sl->currentPage().rows.isEmpty());
    EXPECT_TRUE(sl->currentPage().rows.first().cell(xmDigest).startsWith(QLatin1Char('*')));
    sl->grid()->setCurrentRowIndex(0);
    sl->runCommand(QStringLiteral("rDrillPZ"));
    EXPECT_EQ(voucher.voucher.month, 4);
    EXPECT_EQ(voucher.voucher.number, 1);
    EXPECT_FALSE(voucher.voucher.posted);
    registerDrillTarget(drillVoucher(), {});
}

namespace {

// Runs a detail-ledger menu item; its dialog is filled by fill and 确定 pressed.
void runDetailMenu(XmWindowEnv& e, const QString& id, std::function<void(XmMxzCondDialog*)> fill)
{
    ASSERT_TRUE(e.launchers.contains(id)) << id.toStdString();
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<XmMxzCondDialog*>(QApplication::activeModalWidget());
        if (!d) return;
        seen = true;
        fill(d);
        d->cmdOK_Click();
        if (d->isVisible()) d->reject();
    });
    e.launchers.value(id)(id);
    EXPECT_TRUE(seen) << id.toStdString();
}

} // namespace

// The five detail-ledger menu items open their ledgers through their condition dialogs.
TEST(XmWindow, DetailMenuItemsOpenThroughTheirDialogs)
{
    XmWindowEnv e;
    struct Case {
        const char* id;
        XmBook book;
        std::function<void(XmMxzCondDialog*)> fill;
        const char* lastDigest;
        const char* lastBalance;
    };
    const Case cases[] = {
        {"GL120401", XmBook::KmMxz, [](XmMxzCondDialog* d) { pick(d->cboKM, QStringLiteral("8830")); }, "本年累计", "130.00"},
        {"GL120402", XmBook::XmMxz,
         [](XmMxzCondDialog* d) {
             d->txtXm->setText(QStringLiteral("001"));
             // Only 8830 of the accounts.
             for (int i = 0; i < d->lstKM->count(); ++i)
                 if (!d->lstKM->item(i)->text().startsWith(QStringLiteral("8830"))) d->lstKM->item(i)->setCheckState(Qt::Unchecked);
         },
         "合计", "80.00"},
        {"GL120403", XmBook::SlMxz,
         [](XmMxzCondDialog* d) {
             pick(d->cboKM, QStringLiteral("8831"));
             d->txtXm->setText(QStringLiteral("００１")); // full-width digits
         },
         "本年累计", "30.00"},
        {"GL120404", XmBook::BmXmMxz, [](XmMxzCondDialog* d) { pick(d->cboKM, QStringLiteral("8830")); }, "合计", "130.00"},
        {"GL120405", XmBook::FlMxz,
         [](XmMxzCondDialog* d) {
             pick(d->cboClass, QStringLiteral("02"));
             pick(d->cboKM, QStringLiteral("8840"));
             d->txtXmFL->setText(QStringLiteral("1"));
         },
         "合计", "110.00"},
    };
    for (const Case& c : cases) {
        ui::clearShownMessages();
        runDetailMenu(e, QLatin1String(c.id), [&](XmMxzCondDialog* d) {
            selectComboData(d->cboMonth1, 1);
            selectComboData(d->cboMonth2, 12);
            c.fill(d);
        });
        XmMxzWindow* w = openXmMxzWindow(c.book);
        ASSERT_NE(w, nullptr) << c.id << " " << e.lastMessage().toStdString();
        EXPECT_EQ(w->windowTitle(), xmMxzCaption(c.book));
        ASSERT_FALSE(w->currentPage().rows.isEmpty()) << c.id;
        EXPECT_EQ(w->currentPage().rows.last().cell(xmDigest), QString::fromUtf8(c.lastDigest)) << c.id;
        EXPECT_EQ(w->currentPage().rows.last().cell(xmBalAmt), QLatin1String(c.lastBalance)) << c.id;
    }
    // 锁定 keeps the columns up to the digest in view; pressed again, the four first ones.
    XmMxzWindow* sl = openXmMxzWindow(XmBook::SlMxz);
    const int digestCol = sl->grid()->bookLayout().indexOf(QStringLiteral("digest"));
    EXPECT_EQ(sl->grid()->bookLayout().fixedCols, 4);
    sl->runCommand(QStringLiteral("rLock"));
    EXPECT_EQ(sl->grid()->bookLayout().fixedCols, digestCol + 1);
    EXPECT_EQ(sl->currentPage().rows.last().cell(xmBalAmt), QStringLiteral("30.00"));
    sl->runCommand(QStringLiteral("rLock"));
    EXPECT_EQ(sl->grid()->bookLayout().fixedCols, 4);
    // 查询 of an open ledger shows its dialog with what the window shows.
    bool shown = false;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<XmMxzCondDialog*>(QApplication::activeModalWidget());
        if (!d) return;
        shown = d->txtXm->text().startsWith(QStringLiteral("001 ")) && d->cboKM->currentText().startsWith(QStringLiteral("8831"));
        d->resize(d->sizeHint().expandedTo(d->size()));
        test::shootWindow(d, "xm_slmxz_cond.png", "GL_XM_SHOTS");
        d->reject();
    });
    sl->rSearch();
    EXPECT_TRUE(shown);
}

// The title block of a detail ledger names its project (项目分类明细账 its category) and months.
TEST(XmWindow, DetailLedgersShowTheirProjectAndMonths)
{
    XmWindowEnv e;
    const QString months = QStringLiteral("月份：") + e.sys.Periods().MonthText(1) + QLatin1Char('-') + e.sys.Periods().MonthText(2);
    struct Case {
        XmBook book;
        XmQuery q;
        const char* xm; // what lblXm holds
    };
    const XmQuery sl{.itemClass = QStringLiteral("01"), .account = QStringLiteral("8831"), .project = QStringLiteral("001"), .m1 = 2, .m2 = 3};
    const XmQuery fl{.itemClass = QStringLiteral("02"), .account = QStringLiteral("8840"), .category = QStringLiteral("1"), .m1 = 2, .m2 = 3};
    for (const Case& c : {Case{XmBook::SlMxz, sl, "项目：001 办公楼工程"}, Case{XmBook::FlMxz, fl, "分类：1"}}) {
        XmMxzWindow* w = showXmMxzBook(c.book, c.q);
        ASSERT_NE(w, nullptr);
        auto* xm = w->findChild<QLabel*>(QStringLiteral("lblXm"));
        auto* month = w->findChild<QLabel*>(QStringLiteral("lblMonth"));
        ASSERT_TRUE(xm && month) << xmMxzCaption(c.book).toStdString();
        EXPECT_TRUE(xm->text().startsWith(QString::fromUtf8(c.xm))) << xm->text().toStdString();
        EXPECT_FALSE(xm->isHidden());
        EXPECT_EQ(month->text(), months);
        w->resize(1280, 760);
        test::shootWindow(w, (w->objectName() + QStringLiteral(".png")).toLatin1().constData(), "GL_XM_SHOTS");
    }
}

// What the detail-ledger dialogs refuse, and saved conditions coming back.
TEST(XmWindow, DetailDialogsRefuseBadEntriesAndKeepSavedConditions)
{
    XmWindowEnv e;
    XmQuery q;
    XmMxzCondDialog xm(XmBook::XmMxz, e.sp);
    pick(xm.cboClass, QStringLiteral("01"));
    xm.show();
    EXPECT_LE(xm.width(), 1280);
    EXPECT_LE(xm.height(), 800);
    test::shootWindow(&xm, "xm_xmmxz_cond.png", "GL_XM_SHOTS");
    struct Case {
        const char* project;
        const char* dept;
        bool noAccounts;
        const char* message;
    };
    for (const Case& c : {Case{"", "", false, "没有所选项目,请选择一个项目!"}, Case{"999", "", false, "输入有误,请重输!"},
                          Case{"001", "99", false, "输入有误,请重输!"}, Case{"002", "01", false, "没有发生,请重输."},
                          Case{"001", "", true, "请选择科目！"}}) {
        ui::clearShownMessages();
        xm.txtXm->setText(QString::fromUtf8(c.project));
        xm.txtBm->setText(QString::fromUtf8(c.dept));
        for (int i = 0; i < xm.lstKM->count(); ++i) xm.lstKM->item(i)->setCheckState(c.noAccounts ? Qt::Unchecked : Qt::Checked);
        EXPECT_FALSE(xm.check(q)) << c.message;
        EXPECT_EQ(e.lastMessage(), QString::fromUtf8(c.message));
    }
    XmMxzCondDialog fl(XmBook::FlMxz, e.sp);
    pick(fl.cboClass, QStringLiteral("02"));
    ui::clearShownMessages();
    EXPECT_FALSE(fl.check(q));
    EXPECT_EQ(e.lastMessage(), QStringLiteral("没有选择项目分类,请重输."));
    fl.txtXmFL->setText(QStringLiteral("9"));
    EXPECT_FALSE(fl.check(q));
    EXPECT_EQ(e.lastMessage(), QStringLiteral("输入有误,请重输!"));

    // Saved: the accounts chosen of 项目明细账; the category of 项目分类明细账.
    xm.txtXm->setText(QStringLiteral("001"));
    xm.txtBm->setText(QStringLiteral("01"));
    for (int i = 0; i < xm.lstKM->count(); ++i)
        xm.lstKM->item(i)->setCheckState(xm.lstKM->item(i)->text().startsWith(QStringLiteral("8831")) ? Qt::Checked : Qt::Unchecked);
    XmMxzCondDialog xm2(XmBook::XmMxz, e.sp);
    xm2.applyItems(xm.items());
    EXPECT_TRUE(xm2.txtXm->text().startsWith(QStringLiteral("001")));
    EXPECT_EQ(xm2.txtBm->text(), QStringLiteral("01"));
    QStringList chosen;
    for (int i = 0; i < xm2.lstKM->count(); ++i)
        if (xm2.lstKM->item(i)->checkState() == Qt::Checked) chosen << xm2.lstKM->item(i)->text().section(QLatin1Char(' '), 0, 0);
    EXPECT_EQ(chosen, QStringList{QStringLiteral("8831")});
    ASSERT_TRUE(xm2.check(q)) << e.lastMessage().toStdString();
    EXPECT_EQ(q.accountList, QStringList{QStringLiteral("8831")});

    // A parent department whose sub-department holds the project's lines is taken.
    e.c->Execute(QStringLiteral("UPDATE department SET bDepEnd = 0 WHERE cDepCode = '03'"));
    e.c->Execute(QStringLiteral("INSERT INTO department (cDepCode, cDepName, iDepGrade, bDepEnd) VALUES ('0301', ?, 2, 1)"), {QStringLiteral("市场一部")});
    for (const char* t : {"GL_accvouch", "GL_accass"})
        e.c->Execute(QStringLiteral("UPDATE %1 SET cdept_id = '0301' WHERE cdept_id = '01'").arg(QLatin1String(t)));
    xm2.txtBm->setText(QStringLiteral("03"));
    ASSERT_TRUE(xm2.check(q)) << e.lastMessage().toStdString();
    EXPECT_EQ(q.dept, QStringLiteral("03"));

    fl.txtXmFL->setText(QStringLiteral("1"));
    pick(fl.cboKM, QStringLiteral("8840"));
    XmMxzCondDialog fl2(XmBook::FlMxz, e.sp);
    fl2.applyItems(fl.items());
    EXPECT_EQ(fl2.cboClass->currentText().section(QLatin1Char(' '), 0, 0), QStringLiteral("02"));
    EXPECT_EQ(fl2.cboKM->currentText().section(QLatin1Char(' '), 0, 0), QStringLiteral("8840"));
    EXPECT_TRUE(fl2.txtXmFL->text().startsWith(QStringLiteral("1 "))) << fl2.txtXmFL->text().toStdString();
}

// 部门项目明细账条件 refuses in its own words and shows a department by its name, keeping its
// code; every detail dialog resolves its boxes before 增加 or 保存 takes them.
TEST(XmWindow, DetailDialogsRefuseInTheirOwnWordsAndResolveBeforeSaving)
{
    XmWindowEnv e;
    e.code(QStringLiteral("8832"), 1, true);
    e.c->Execute(QStringLiteral("UPDATE code SET bdept = 1, bitem = 1, cass_item = '01' WHERE ccode = '8832'"));
    XmQuery q;
    XmMxzCondDialog bm(XmBook::BmXmMxz, e.sp);
    pick(bm.cboClass, QStringLiteral("01"));
    pick(bm.cboKM, QStringLiteral("8830"));
    DeptRec d01;
    ASSERT_TRUE(e.sys.GetDept(QStringLiteral("01"), d01));
    ui::clearShownMessages();
    bm.txtBm->setText(QStringLiteral("99"));
    EXPECT_FALSE(bm.check(q));
    EXPECT_EQ(e.lastMessage(), QStringLiteral("部门输入有误，请重输!"));
    bm.txtBm->setText(QStringLiteral("01"));
    ASSERT_TRUE(bm.check(q)) << e.lastMessage().toStdString();
    EXPECT_EQ(q.dept, QStringLiteral("01"));
    EXPECT_EQ(bm.txtBm->text(), d01.Name);
    // Saved and recalled: the code is kept, the box shows the name.
    const QList<CondItem> items = bm.items();
    ASSERT_GE(items.size(), 3);
    EXPECT_EQ(items[2].Value, QStringLiteral("01"));
    XmMxzCondDialog bm2(XmBook::BmXmMxz, e.sp);
    bm2.applyItems(items);
    EXPECT_EQ(bm2.txtBm->text(), d01.Name);
    // An account of the class without lines; an empty account combo.
    pick(bm.cboKM, QStringLiteral("8832"));
    bm.txtBm->clear();
    ui::clearShownMessages();
    EXPECT_FALSE(bm.check(q));
    EXPECT_EQ(e.lastMessage(), QStringLiteral("此科目无发生!请重选科目."));
    bm.cboKM->clear();
    EXPECT_FALSE(bm.check(q));
    EXPECT_EQ(e.lastMessage(), QStringLiteral("没有所选科目!"));
    XmMxzCondDialog fl(XmBook::FlMxz, e.sp);
    fl.cboKM->clear();
    EXPECT_FALSE(fl.check(q));
    EXPECT_EQ(e.lastMessage(), QStringLiteral("没有所选科目."));

    // 增加 refuses what 确定 refuses, and nothing is saved.
    CondDialog::setNameAsker([](QWidget*) { return QStringLiteral("条件一"); });
    XmMxzCondDialog xm(XmBook::XmMxz, e.sp), sl(XmBook::SlMxz, e.sp);
    struct Case {
        XmMxzCondDialog* d;
        QLineEdit* box;
        const char* text;
        const char* message;
    };
    auto nodeCount = [](QTreeWidget* t) {
        int n = 0;
        for (QTreeWidgetItemIterator it(t); *it; ++it) ++n;
        return n;
    };
    for (const Case& c : {Case{&xm, xm.txtXm, "", "没有所选项目,请选择一个项目!"}, Case{&xm, xm.txtXm, "999", "输入有误,请重输!"},
                          Case{&sl, sl.txtXm, "", "项目不能为空,请输入项目."}, Case{&fl, fl.txtXmFL, "", "没有选择项目分类,请重输."},
                          Case{&bm2, bm2.txtBm, "99", "部门输入有误，请重输!"}}) {
        const int nodes = nodeCount(c.d->TreeView1);
        c.box->setText(QString::fromUtf8(c.text));
        ui::clearShownMessages();
        c.d->Command1[0]->click();
        EXPECT_EQ(e.lastMessage(), QString::fromUtf8(c.message)) << c.message;
        EXPECT_EQ(nodeCount(c.d->TreeView1), nodes) << c.message;
    }
    // A project typed by code is saved resolved, shown with its name.
    xm.txtXm->setText(QStringLiteral("001"));
    const int before = nodeCount(xm.TreeView1);
    ui::clearShownMessages();
    xm.Command1[0]->click();
    EXPECT_EQ(nodeCount(xm.TreeView1), before + 1) << e.lastMessage().toStdString();
    EXPECT_TRUE(xm.txtXm->text().startsWith(QStringLiteral("001 "))) << xm.txtXm->text().toStdString();
    CondDialog::setNameAsker(nullptr);
}

// An operator without the right on an account sees its detail ledgers by account say so with
// no lines, and no general ledger opens from them; nor from a project the operator may not read.
TEST(XmWindow, DetailLedgersRefuseAnAccountOrProjectWithoutRight)
{
    XmWindowEnv e;
    ASSERT_TRUE(e.sys.SetOption(QStringLiteral("GL"), QStringLiteral("bQryCtlSubj"), QStringLiteral("True")));
    ASSERT_TRUE(e.sys.SetOption(QStringLiteral("GL"), QStringLiteral("bPZFZCtlFZ"), QStringLiteral("True")));
    test::controlRights(*e.c, {"code", "fitem"});
    test::grantRead(*e.c, QStringLiteral("code"), QStringLiteral("u2"), QStringLiteral("8830"));
    test::grantRead(*e.c, QStringLiteral("fitem"), QStringLiteral("u2"), QStringLiteral("001"), QStringLiteral("01"));
    test::Clerk u2(e.db.settings(), QStringLiteral("u2"), QStringLiteral("王二"));
    ASSERT_TRUE(u2.sys);
    auto clerk = u2.sys;
    ASSERT_TRUE(clerk->AccInfo().QryByKm);
    e.useSession(clerk);

    struct Case {
        XmBook book;
        XmKind back;
        const char* cls;
        const char* account;
        const char* project;
        const char* category;
    };
    for (const Case& c : {Case{XmBook::KmMxz, XmKind::KmZZ, "01", "8831", "", ""}, Case{XmBook::SlMxz, XmKind::SLZZ, "01", "8831", "001", ""},
                          Case{XmBook::BmXmMxz, XmKind::BmZZ, "01", "8831", "", ""}, Case{XmBook::FlMxz, XmKind::FLZZ2, "02", "8840", "", "1"}}) {
        const std::string what = xmMxzCaption(c.book).toStdString();
        XmQuery q = test::quarterQuery(QLatin1String(c.account), QLatin1String(c.project));
        q.itemClass = QLatin1String(c.cls);
        q.category = QLatin1String(c.category);
        ui::clearShownMessages();
        XmMxzWindow* w = showXmMxzBook(c.book, q, true);
        ASSERT_NE(w, nullptr) << what;
        const QString refusal = QStringLiteral("此操作员无科目编码") + q.account + QStringLiteral("的权限");
        EXPECT_EQ(e.lastMessage(), refusal) << what;
        EXPECT_TRUE(w->currentPage().rows.isEmpty()) << what;
        ui::clearShownMessages();
        w->rDrillZZ();
        EXPECT_EQ(e.lastMessage(), refusal) << what;
        EXPECT_EQ(openXmWindow(c.back), nullptr) << what;
    }
    // 项目三栏明细账 of an allowed account and a project the operator may not read.
    XmQuery q = test::quarterQuery(QStringLiteral("8830"), QStringLiteral("002"));
    XmMxzWindow* sl = showXmMxzBook(XmBook::SlMxz, q, true);
    ASSERT_NE(sl, nullptr);
    ui::clearShownMessages();
    sl->rDrillZZ();
    EXPECT_EQ(e.lastMessage(), QStringLiteral("此操作员无项目：仓库扩建的权限"));
    EXPECT_EQ(openXmWindow(XmKind::SLZZ), nullptr);
    u2.lo->ShutDown();
}

// 项目明细账 moves to another department through its department list without the dialog; the
// blank row is every department, and the page (project) shown stays.
TEST(XmWindow, ProjectLedgerDepartmentListReloadsTheProject)
{
    XmWindowEnv e;
    XmQuery q = test::quarterQuery({}, QStringLiteral("001"));
    q.accountList = {QStringLiteral("8830"), QStringLiteral("8831")};
    XmMxzWindow* w = showXmMxzBook(XmBook::XmMxz, q, true);
    ASSERT_NE(w, nullptr);
    auto* bm = w->findChild<QComboBox*>(QStringLiteral("RefGridBm"));
    ASSERT_NE(bm, nullptr);
    EXPECT_TRUE(bm->currentText().isEmpty());
    auto shows = [w](const QString& amount) { return showsLineWith(w, amount); };
    EXPECT_TRUE(shows(QStringLiteral("100.00")));
    pick(bm, QStringLiteral("02"));
    EXPECT_EQ(w->query().dept, QStringLiteral("02"));
    EXPECT_EQ(w->pageRefs()[w->pageIndex()].key, QStringLiteral("001"));
    EXPECT_FALSE(shows(QStringLiteral("100.00")));
    EXPECT_TRUE(w->findChild<QLabel*>(QStringLiteral("lblXm"))->text().contains(QStringLiteral("部门：02")));
    bm->setCurrentIndex(0);
    EXPECT_TRUE(w->query().dept.isEmpty());
    EXPECT_TRUE(shows(QStringLiteral("100.00")));
    // A query with a department shows it in the list.
    q.dept = QStringLiteral("01");
    w->setQuery(q);
    EXPECT_EQ(bm->currentText().section(QLatin1Char(' '), 0, 0), QStringLiteral("01"));
}

// 项目三栏明细账 moves to another project of the class through its project list, keeping the
// account shown.
TEST(XmWindow, ThreeColumnLedgerProjectListReloadsTheAccount)
{
    XmWindowEnv e;
    XmQuery q = test::quarterQuery(QStringLiteral("8830"), QStringLiteral("001"));
    XmMxzWindow* w = showXmMxzBook(XmBook::SlMxz, q, true);
    ASSERT_NE(w, nullptr);
    auto* xm = w->findChild<QComboBox*>(QStringLiteral("RefGridXm"));
    ASSERT_NE(xm, nullptr);
    EXPECT_EQ(xm->currentText().section(QLatin1Char(' '), 0, 0), QStringLiteral("001"));
    auto shows = [w](const QString& amount) { return showsLineWith(w, amount); };
    EXPECT_TRUE(shows(QStringLiteral("100.00")));
    pick(xm, QStringLiteral("002"));
    EXPECT_EQ(w->query().project, QStringLiteral("002"));
    EXPECT_EQ(w->pageRefs()[w->pageIndex()].key, QStringLiteral("8830"));
    EXPECT_FALSE(shows(QStringLiteral("100.00")));
    EXPECT_TRUE(shows(QStringLiteral("50.00")));
}

// 项目三栏总账 moves to another project of the class through its project list as well, keeping
// the account shown; its condition dialog shows the project chosen.
TEST(XmWindow, ThreeColumnGeneralLedgerProjectListReloadsTheYear)
{
    XmWindowEnv e;
    XmQuery q;
    q.itemClass = QStringLiteral("01");
    q.account = QStringLiteral("8830");
    q.project = QStringLiteral("001");
    XmWindow* w = showXmBook(XmKind::SLZZ, q, true);
    ASSERT_NE(w, nullptr);
    auto* xm = w->findChild<QComboBox*>(QStringLiteral("RefGridXm"));
    ASSERT_NE(xm, nullptr);
    EXPECT_EQ(xm->currentText().section(QLatin1Char(' '), 0, 0), QStringLiteral("001"));
    auto shows = [w](const QString& amount) {
        for (const BookRow& r : w->currentPage().rows)
            if (r.cells.contains(amount)) return true;
        return false;
    };
    EXPECT_TRUE(shows(QStringLiteral("100.00")));
    XmCondDialog dlg(XmKind::SLZZ, e.sp);
    w->setCondDialog(&dlg);
    pick(xm, QStringLiteral("002"));
    EXPECT_EQ(w->query().project, QStringLiteral("002"));
    EXPECT_EQ(w->pageRefs()[w->pageIndex()].key, QStringLiteral("8830"));
    EXPECT_FALSE(shows(QStringLiteral("100.00")));
    EXPECT_TRUE(shows(QStringLiteral("50.00")));
    EXPECT_EQ(dlg.txtXm->text().section(QLatin1Char(' '), 0, 0), QStringLiteral("002"));
    // The print names the project shown.
    EXPECT_EQ(w->printHead().value(QStringLiteral("Bm")), QStringLiteral("项目：仓库扩建"));
    w->setCondDialog(nullptr);
}

// The project box of the detail dialogs has its reference button; F2 in the box presses it and
// the projects of the class chosen are offered.
TEST(XmWindow, DetailDialogProjectBoxLooksUpOnF2)
{
    XmWindowEnv e;
    QStringList listed;
    suite::setReferHook([&](suite::ReferDialog& r) {
        listed.clear();
        for (int i = 0; i < r.rowCount(); ++i) listed << r.grdRefer->item(i, 0)->text();
        for (int i = 0; i < r.rowCount(); ++i)
            if (r.grdRefer->item(i, 0)->text() == QStringLiteral("002")) r.chooseRow(i);
    });
    struct Unhook {
        ~Unhook() { suite::clearReferHook(); }
    } unhook;
    for (XmBook b : {XmBook::XmMxz, XmBook::SlMxz, XmBook::BmXmMxz}) {
        const std::string what = xmMxzCaption(b).toStdString();
        XmMxzCondDialog d(b, e.sp);
        pick(d.cboClass, QStringLiteral("01"));
        auto* ref = d.findChild<QPushButton*>(QStringLiteral("cmdXmRef"));
        ASSERT_NE(ref, nullptr) << what;
        listed.clear();
        QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
        QApplication::sendEvent(d.txtXm, &f2);
        EXPECT_EQ(listed, (QStringList{QStringLiteral("001"), QStringLiteral("002"), QStringLiteral("003")})) << what;
        EXPECT_EQ(d.txtXm->text(), QStringLiteral("仓库扩建")) << what;
    }
    // 项目三栏明细账打印: its month boxes by their names.
    {
        frmXmSLMxzPrn prn(e.sp);
        EXPECT_NE(prn.findChild<QComboBox*>(QStringLiteral("cboMonth1")), nullptr);
        EXPECT_NE(prn.findChild<QComboBox*>(QStringLiteral("cboMonth2")), nullptr);
    }
    // 项目分类明细账条件: the categories of the class; the one chosen is taken by 确定.
    suite::setReferHook([&](suite::ReferDialog& r) {
        listed.clear();
        for (int i = 0; i < r.rowCount(); ++i) listed << r.grdRefer->item(i, 0)->text();
        for (int i = 0; i < r.rowCount(); ++i)
            if (r.grdRefer->item(i, 0)->text() == QStringLiteral("101")) r.chooseRow(i);
    });
    // 项目三栏明细账打印: its month boxes by their names.
    {
        frmXmSLMxzPrn prn(e.sp);
        EXPECT_NE(prn.findChild<QComboBox*>(QStringLiteral("cboMonth1")), nullptr);
        EXPECT_NE(prn.findChild<QComboBox*>(QStringLiteral("cboMonth2")), nullptr);
    }
    XmMxzCondDialog fl(XmBook::FlMxz, e.sp);
    pick(fl.cboClass, QStringLiteral("02"));
    ASSERT_NE(fl.findChild<QPushButton*>(QStringLiteral("cmdXmFLRef")), nullptr);
    QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    QApplication::sendEvent(fl.txtXmFL, &f2);
    EXPECT_TRUE(listed.contains(QStringLiteral("101")));
    EXPECT_FALSE(fl.txtXmFL->text().isEmpty());
    XmQuery q;
    pick(fl.cboKM, QStringLiteral("8840"));
    ASSERT_TRUE(fl.check(q)) << e.lastMessage().toStdString();
    EXPECT_EQ(q.category, QStringLiteral("101"));
}

// 项目三栏明细账打印 looks its project up among the class's projects (the button, and F2 in
// the box); the name chosen lands in the box and is printed by; a lookup left without a choice
// keeps what was typed.
TEST(XmWindow, BatchPrintProjectBoxLooksUpTheClassProjects)
{
    XmWindowEnv e;
    QStringList listed;
    bool choose = true;
    suite::setReferHook([&](suite::ReferDialog& r) {
        listed.clear();
        for (int i = 0; i < r.rowCount(); ++i) listed << r.grdRefer->item(i, 0)->text();
        for (int i = 0; choose && i < r.rowCount(); ++i)
            if (r.grdRefer->item(i, 0)->text() == QStringLiteral("002")) r.chooseRow(i);
    });
    struct Unhook {
        ~Unhook() { suite::clearReferHook(); }
    } unhook;
    frmXmSLMxzPrn prn(e.sp);
    prn.show();
    QApplication::setActiveWindow(&prn);
    pick(prn.cboXmClass, QStringLiteral("01"));
    auto* ref = prn.findChild<QPushButton*>(QStringLiteral("cmdXmRef"));
    ASSERT_NE(ref, nullptr);
    ref->click();
    EXPECT_EQ(listed, (QStringList{QStringLiteral("001"), QStringLiteral("002"), QStringLiteral("003")}));
    EXPECT_EQ(prn.txtXm->text(), QStringLiteral("仓库扩建"));
    EXPECT_EQ(QApplication::focusWidget(), prn.txtXm);
    test::shootWindow(&prn, "xm_slmxz_prn.png", "GL_XM_SHOTS");
    XmSlPrintCond c;
    ASSERT_TRUE(prn.condition(c)) << e.lastMessage().toStdString();
    EXPECT_EQ(c.item, QStringLiteral("002"));

    // Another class keeps the typed project; OK then looks for it in that class.
    pick(prn.cboXmClass, QStringLiteral("02"));
    EXPECT_EQ(prn.txtXm->text(), QStringLiteral("002 仓库扩建"));
    pick(prn.cboXmClass, QStringLiteral("01"));

    prn.txtXm->clear();
    listed.clear();
    QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    QApplication::sendEvent(prn.txtXm, &f2);
    EXPECT_FALSE(listed.isEmpty());
    EXPECT_EQ(prn.txtXm->text(), QStringLiteral("仓库扩建"));

    choose = false;
    prn.txtXm->setText(QStringLiteral("00"));
    QApplication::sendEvent(prn.txtXm, &f2);
    EXPECT_FALSE(listed.isEmpty());
    EXPECT_EQ(prn.txtXm->text(), QStringLiteral("00"));
}

// A project ledger whose totals pass ten million prints every amount whole.
TEST(XmWindow, ProjectLedgerPrintsTwelveDigitTotalsWhole)
{
    XmWindowEnv e;
    e.xmVoucher(5, 1, QStringLiteral("8830"), QStringLiteral("01"), QStringLiteral("001"), test::Y(123456789.01));
    ASSERT_TRUE(e.post(5));
    XmQuery q;
    q.itemClass = QStringLiteral("01");
    q.account = QStringLiteral("8830");
    q.project = QStringLiteral("001");
    q.m1 = 1;
    q.m2 = 5;
    // 项目科目明细账 keeps its caption but heads its rows, on screen and on paper, 项目明细账.
    const std::tuple<XmBook, QString, QString> books[] = {{XmBook::SlMxz, QStringLiteral("项目三栏明细账"), QStringLiteral("项目三栏明细账")},
                                                          {XmBook::KmMxz, QStringLiteral("项目科目明细账"), QStringLiteral("项目明细账")}};
    for (const auto& [b, caption, heading] : books) {
        XmMxzWindow* w = showXmMxzBook(b, q, true);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle(), caption);
        EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("lblHead"))->text(), heading);
        const QString pdf = e.tmp.filePath(w->objectName() + QStringLiteral(".pdf"));
        ASSERT_EQ(w->printToPdf(pdf), 0) << w->objectName().toStdString();
        // The line, the pair's balance and (by account) the 科目合计 balance over all projects.
        const QString text = test::expectPdfShows(pdf, {QStringLiteral("123,456,789.01"), QStringLiteral("123,456,869.01"),
                                                        QStringLiteral("月份："), heading});
        if (b == XmBook::KmMxz) {
            EXPECT_TRUE(text.contains(QStringLiteral("123,456,919.01"))) << text.toStdString();
            EXPECT_FALSE(text.contains(caption)) << text.toStdString();
        }
    }
}

// 项目三栏明细账打印: one ledger per account and project with lines, pages of the set's line
// count with carry rows, one PDF for the run; a project narrows it; an unknown one is refused.
TEST(XmWindow, BatchPrintOfThreeColumnProjectLedgers)
{
    XmWindowEnv e;
    XmSlPrintCond c;
    c.itemClass = QStringLiteral("01");
    bool mismatch = false;
    QStringList which;
    for (const XmSlLedger& l : XmSlPrintLedgers(e.sys, c, mismatch)) which << l.code + QLatin1Char('/') + l.item;
    EXPECT_EQ(which, (QStringList{QStringLiteral("8830/001"), QStringLiteral("8830/002"), QStringLiteral("8831/001")}));
    // From month 3 only 8830/001 has lines; with openings asked for, the other two print too.
    c.m1 = 3;
    EXPECT_EQ(XmSlPrintLedgers(e.sys, c, mismatch).size(), 1);
    c.haveQc = true;
    EXPECT_EQ(XmSlPrintLedgers(e.sys, c, mismatch).size(), 3);

    e.sys.AccInfo().LinesMoney = 4;
    frmXmSLMxzPrn d(e.sp);
    pick(d.cboXmClass, QStringLiteral("01"));
    d.cboMonthStart->setCurrentIndex(d.cboMonthStart->findData(1));
    d.cboMonthEnd->setCurrentIndex(d.cboMonthEnd->findData(12));
    d.txtXm->setText(QStringLiteral("001"));
    const QString pdf = e.tmp.filePath(QStringLiteral("xm.pdf"));
    ASSERT_EQ(test::runBatchToPdf(d, pdf), 2);
    ASSERT_EQ(d.lastBooks().size(), 2);
    const QString text = test::expectPdfShows(pdf, {QStringLiteral("项目三栏明细账"), QStringLiteral("科目：科目8830(8830)"), QStringLiteral("科目：科目8831(8831)"),
                                                    QStringLiteral("项目：办公楼工程"), QStringLiteral("过次页"), QStringLiteral("承前页"),
                                                    QStringLiteral("本年累计"), QStringLiteral("80.00"), QStringLiteral("30.00")});
    EXPECT_FALSE(text.contains(QStringLiteral("仓库扩建")));
    EXPECT_FALSE(text.contains(QStringLiteral("项目：001")));
    // The second book's pages go on from the first one's.
    EXPECT_EQ(d.lastBooks()[0].firstPageNo, 1);
    EXPECT_GT(d.lastBooks()[0].pageCount, 1);
    EXPECT_EQ(d.lastBooks()[1].firstPageNo, 1 + d.lastBooks()[0].pageCount);
    d.txtXm->setText(QStringLiteral("没有的项目"));
    ui::clearShownMessages();
    EXPECT_EQ(d.run(BookPdf, pdf), 0);
    EXPECT_EQ(e.lastMessage(), QStringLiteral("输入有误,请重输!"));
    e.sys.AccInfo().LinesMoney = 30;
}

// The project filter of 项目科目总账 and 部门项目总账: rows over the class's structure columns,
// numbers compared as numbers (full-width digits too); the projects passing restrict the book.
TEST(XmWindow, StructureFilterRestrictsTheProjects)
{
    struct Case {
        const char* value;
        const char* op;
        const char* wanted;
        bool passes;
    };
    for (const Case& c : {Case{"100.5", ">", "１００", true}, Case{"10", "<", "9", false}, Case{"001", "=", "001", true},
                          Case{"办公楼工程", "包含", "公楼", true}, Case{"", ">=", "1", false}, Case{"200", "<>", "200.00", false}})
        EXPECT_EQ(XmFilterPasses(QString::fromUtf8(c.value), QString::fromUtf8(c.op), QString::fromUtf8(c.wanted)), c.passes)
            << c.value << c.op << c.wanted;

    XmWindowEnv e;
    XmCondDialog d(XmKind::KmZZ, e.sp);
    pick(d.cboClass, QStringLiteral("01"));
    pick(d.cboKM, QStringLiteral("8830"));
    ASSERT_NE(d.xmFilter, nullptr);
    const int budget = d.xmFilter->cboField[0]->findText(QStringLiteral("预算"));
    ASSERT_GT(budget, 0);
    d.xmFilter->cboField[0]->setCurrentIndex(budget);
    d.xmFilter->cboOp[0]->setCurrentIndex(d.xmFilter->cboOp[0]->findText(QStringLiteral(">")));
    d.xmFilter->txtValue[0]->setText(QStringLiteral("150"));
    d.show();
    EXPECT_LE(d.height(), 800);
    test::shootWindow(&d, "xm_kmzz_cond.png", "GL_XM_SHOTS");
    XmQuery q;
    ASSERT_TRUE(d.check(q)) << e.lastMessage().toStdString();
    EXPECT_EQ(q.projects, QStringList{QStringLiteral("002")});
    XmWindow* w = showXmBook(XmKind::KmZZ, q, true);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(column(w, 3), (QStringList{QStringLiteral("002"), QString()}));
    // Or: 预算 above 150 or the code 001.
    d.xmFilter->cboLogic[0]->setCurrentIndex(d.xmFilter->cboLogic[0]->findText(QStringLiteral("或者")));
    d.xmFilter->cboField[1]->setCurrentIndex(d.xmFilter->cboField[1]->findData(QStringLiteral("citemcode")));
    d.xmFilter->txtValue[1]->setText(QStringLiteral("001"));
    ASSERT_TRUE(d.check(q));
    EXPECT_EQ(q.projects, (QStringList{QStringLiteral("001"), QStringLiteral("002")}));
    // Saved with the condition and given back.
    XmCondDialog again(XmKind::KmZZ, e.sp);
    again.applyItems(d.items());
    ASSERT_TRUE(again.check(q));
    EXPECT_EQ(q.projects, (QStringList{QStringLiteral("001"), QStringLiteral("002")}));
    // 项目科目明细账 takes the same filter: only 002's lines.
    XmMxzCondDialog km(XmBook::KmMxz, e.sp);
    pick(km.cboClass, QStringLiteral("01"));
    pick(km.cboKM, QStringLiteral("8830"));
    selectComboData(km.cboMonth1, 1);
    selectComboData(km.cboMonth2, 12);
    km.xmFilter->cboField[0]->setCurrentIndex(budget);
    km.xmFilter->cboOp[0]->setCurrentIndex(km.xmFilter->cboOp[0]->findText(QStringLiteral(">")));
    km.xmFilter->txtValue[0]->setText(QStringLiteral("150"));
    ASSERT_TRUE(km.check(q)) << e.lastMessage().toStdString();
    EXPECT_EQ(q.projects, QStringList{QStringLiteral("002")});
    XmMxzWindow* kx = showXmMxzBook(XmBook::KmMxz, q, true);
    ASSERT_NE(kx, nullptr);
    QSet<QString> seen;
    for (const BookRow& r : kx->currentPage().rows)
        if (!r.cell(xmItem).isEmpty()) seen.insert(r.cell(xmItem));
    EXPECT_EQ(seen, QSet<QString>{QStringLiteral("002")});
    // A filter nothing passes is refused.
    d.xmFilter->txtValue[0]->setText(QStringLiteral("9999"));
    d.xmFilter->txtValue[1]->setText(QStringLiteral("999"));
    ui::clearShownMessages();
    EXPECT_FALSE(d.check(q));
    EXPECT_EQ(e.lastMessage(), QStringLiteral("没有所选项目!"));
}

namespace {

bool xmColumnShown(const XmWindow* w, int col) { return !w->grid()->isColumnHidden(col) && w->grid()->columnWidth(col) > 0; }

bool xmToolPressed(const XmWindow* w, const char* name)
{
    const QAction* a = w->toolBar()->findChild<QAction*>(QLatin1String(name));
    return a && a->isChecked();
}

// Kept widths live in the user's settings: each test gets its own.
struct XmWidthsHome {
    QTemporaryDir dir;
    XmWidthsHome()
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
        QSettings().remove(QStringLiteral("ColWidths"));
    }
};

} // namespace

TEST(XmWindow, SavedOutputLayoutShowsTheCumulativeColumnsFromTheStart)
{
    XmWindowEnv e;
    XmWidthsHome home;
    e.c->Execute(QStringLiteral("INSERT INTO GL_myoutput (cauth, csqrmode, cFieldNum, ilength) VALUES ('GL120301', '0', '17', 1200)"));
    auto kmzz = [&] {
        runMenu(e, QStringLiteral("GL120301"), [](XmCondDialog* d) {
            pick(d->cboClass, QStringLiteral("01"));
            pick(d->cboKM, QStringLiteral("8830"));
        });
        return openXmWindow(XmKind::KmZZ);
    };
    XmWindow* km = kmzz();
    ASSERT_NE(km, nullptr);
    const int v = XmValueFirst(int(km->xmSource()->listCols().size()));
    EXPECT_TRUE(xmColumnShown(km, v + 12)); // 累计借方发生
    EXPECT_TRUE(xmColumnShown(km, v + 15)); // 累计贷方发生
    EXPECT_TRUE(xmToolPressed(km, "tbView2"));
    EXPECT_EQ(km->currentPage().rows.last().cell(v + 12), QStringLiteral("150.00"));
    // 累计 still hides them; a new query of the open window keeps the operator's choice.
    km->rView2();
    EXPECT_FALSE(xmColumnShown(km, v + 12));
    EXPECT_FALSE(xmToolPressed(km, "tbView2"));
    kmzz();
    EXPECT_FALSE(xmColumnShown(km, v + 12));

    // 项目总账 asks on every load; no layout of its own: hidden.
    auto kmye = [&] {
        runMenu(e, QStringLiteral("GL120302"), [](XmCondDialog* d) { pickAllAccounts(d, QStringLiteral("01")); });
        return openXmWindow(XmKind::KmYE);
    };
    XmWindow* ye = kmye();
    ASSERT_NE(ye, nullptr);
    const int yv = XmValueFirst(int(ye->xmSource()->listCols().size()));
    EXPECT_FALSE(xmColumnShown(ye, yv + 12));
    EXPECT_FALSE(xmToolPressed(ye, "tbView2"));
    e.c->Execute(QStringLiteral("INSERT INTO GL_myoutput (cauth, csqrmode, cFieldNum, ilength) VALUES ('GL120302', '0', '20', 900)"));
    kmye();
    EXPECT_TRUE(xmColumnShown(ye, yv + 15));
    EXPECT_TRUE(xmToolPressed(ye, "tbView2"));
    test::shootWindow(ye, "xm_kmye_cumulative.png", "GL_XM_SHOTS");
}

// The layout a general ledger leaves is kept as its output layout, numbered without the list
// columns: the next opening shows the cumulative columns as they were left.
TEST(XmWindow, GeneralLedgersKeepTheirOutputLayout)
{
    XmWindowEnv e;
    XmWidthsHome home;
    auto kmzz = [&] {
        runMenu(e, QStringLiteral("GL120301"), [](XmCondDialog* d) {
            pick(d->cboClass, QStringLiteral("01"));
            pick(d->cboKM, QStringLiteral("8830"));
        });
        return openXmWindow(XmKind::KmZZ);
    };
    auto closeNow = [] {
        openXmWindow(XmKind::KmZZ)->rExit();
        delete openXmWindow(XmKind::KmZZ);
    };
    const QString fid = QStringLiteral("GL120301"), je = QStringLiteral("金额式");
    XmWindow* km = kmzz();
    ASSERT_NE(km, nullptr);
    ASSERT_EQ(km->xmSource()->listCols().size(), 1); // fields are numbered as if it were not there
    const int v = XmValueFirst(1);
    EXPECT_FALSE(xmColumnShown(km, v + 12));
    km->rView2();
    ASSERT_TRUE(xmColumnShown(km, v + 12));
    closeNow();
    EXPECT_TRUE(deptproj::HasMyOutput(e.sys, fid, je, 15, 20));
    km = kmzz();
    EXPECT_TRUE(xmColumnShown(km, v + 12));
    EXPECT_TRUE(xmToolPressed(km, "tbView2"));
    // Hidden and closed: the kept layout has no cumulative field, the other columns kept.
    km->rView2();
    closeNow();
    EXPECT_FALSE(deptproj::HasMyOutput(e.sys, fid, je, 15, 20));
    EXPECT_TRUE(deptproj::HasMyOutput(e.sys, fid, je, 0, 14));
    km = kmzz();
    EXPECT_FALSE(xmColumnShown(km, v + 12));
    EXPECT_FALSE(xmToolPressed(km, "tbView2"));
    // 项目总账 keeps its own under its own id.
    runMenu(e, QStringLiteral("GL120302"), [](XmCondDialog* d) { pickAllAccounts(d, QStringLiteral("01")); });
    XmWindow* ye = openXmWindow(XmKind::KmYE);
    ASSERT_NE(ye, nullptr);
    ye->rView2();
    ye->rExit();
    delete openXmWindow(XmKind::KmYE);
    EXPECT_TRUE(deptproj::HasMyOutput(e.sys, QStringLiteral("GL120302"), je, 15, 20));
}

TEST(XmWindow, KeptWidthsFollowTheColumnsOfEachClass)
{
    XmWindowEnv e;
    XmWidthsHome home;
    auto open = [&](const char* cls, const char* account) {
        runMenu(e, QStringLiteral("GL120301"), [&](XmCondDialog* d) {
            pick(d->cboClass, QLatin1String(cls));
            pick(d->cboKM, QLatin1String(account));
        });
        return openXmWindow(XmKind::KmZZ);
    };
    // Class 01 has the list column 预算; the closing amount sits one column further right.
    XmWindow* km = open("01", "8830");
    ASSERT_NE(km, nullptr);
    ASSERT_EQ(km->xmSource()->listCols().size(), 1);
    const int me01 = XmValueFirst(1) + 19, me02 = XmValueFirst(0) + 19;
    km->grid()->setColWidthTwips(3, 2100);
    km->grid()->setColWidthTwips(me01, 3000);
    km->rList(); // 列示 lays the grid out again and keeps what was dragged
    EXPECT_EQ(km->grid()->colWidthTwips(me01), 3000);
    EXPECT_TRUE(xmColumnShown(km, 5));

    // The open window asked for class 02 (no list column): its columns, the widths kept.
    open("02", "8840");
    EXPECT_EQ(openXmWindow(XmKind::KmZZ), km);
    EXPECT_EQ(km->grid()->bookLayout().count(), 27);
    EXPECT_EQ(XmListCount(km->grid()->bookLayout()), 0);
    EXPECT_EQ(km->grid()->colWidthTwips(3), 2100);
    EXPECT_EQ(km->grid()->colWidthTwips(me02), 3000);
    EXPECT_EQ(km->currentPage().rows.last().cell(me02), QStringLiteral("110.00"));
    km->grid()->setColWidthTwips(me02, 3300);

    // Closed and opened again on class 01: the widths kept under class 02 apply by column.
    km->rExit();
    delete openXmWindow(XmKind::KmZZ);
    km = open("01", "8830");
    ASSERT_NE(km, nullptr);
    EXPECT_EQ(km->grid()->bookLayout().count(), 28);
    EXPECT_EQ(km->grid()->colWidthTwips(3), 2100);
    EXPECT_EQ(km->grid()->colWidthTwips(me01), 3300);
    EXPECT_EQ(km->grid()->bookLayout().columns[5].caption, QStringLiteral("预算"));
    EXPECT_FALSE(xmColumnShown(km, 5)); // 列示 is up in a new window
}

// A condition with nothing to show is refused as each dialog words it, an empty account list
// too, instead of an empty book; so are the detailed views and drills asked for on a row that
// names no category or project.
TEST(XmWindow, DialogsAndDetailsRefuseWhatHasNothingToShow)
{
    XmWindowEnv e;
    // Class 03 keeps no account; 8870 is kept by department and project of class 01, without a line.
    for (const auto& t : schema::itemClassTables(QStringLiteral("03"))) schema::createTable(*e.c, t);
    e.c->Execute(QStringLiteral("INSERT INTO fitem (citem_class, citem_text, citem_name, crule, bclose) VALUES ('03', ?, ?, '2', 0)"),
                 {QStringLiteral("空类"), QStringLiteral("空类")});
    e.code(QStringLiteral("8870"), 1, true);
    e.c->Execute(QStringLiteral("UPDATE code SET bdept = 1, bitem = 1, cass_item = '01' WHERE ccode = '8870'"));
    XmQuery q;
    q.itemClass = QStringLiteral("01");
    q.account = QStringLiteral("8830");
    struct Case {
        const char* what;
        std::function<void()> act;
        const char* message;
    };
    auto glDialog = [&](XmKind k, const char* cls, const char* km, const char* dept = "") {
        return [&e, k, cls, km, dept] {
            XmCondDialog d(k, e.sp);
            pick(d.cboClass, QLatin1String(cls));
            if (d.cboKM) pick(d.cboKM, QLatin1String(km));
            if (d.CtlSelList1) d.CtlSelList1->MoveAllRight();
            if (d.txtBm) d.txtBm->setText(QLatin1String(dept));
            XmQuery out;
            EXPECT_FALSE(d.check(out));
        };
    };
    auto ye = [&](const char* item) {
        return [&e, item] {
            XmCondDialog d(XmKind::KmYE, e.sp);
            pickAllAccounts(&d, QStringLiteral("01"));
            d.txtXm->setText(QLatin1String(item));
            XmQuery out;
            EXPECT_FALSE(d.check(out));
        };
    };
    auto sl = [&](const char* cls, const char* km, const char* item) {
        return [&e, cls, km, item] {
            XmMxzCondDialog d(XmBook::SlMxz, e.sp);
            pick(d.cboClass, QLatin1String(cls));
            pick(d.cboKM, QLatin1String(km));
            d.txtXm->setText(QLatin1String(item));
            XmQuery out;
            EXPECT_FALSE(d.check(out));
        };
    };
    auto onTotal = [&](XmKind k, auto then) {
        return [&e, k, then, &q] {
            XmQuery w = q;
            if (k == XmKind::FLZZ1) {
                w.itemClass = QStringLiteral("02");
                w.account = QStringLiteral("8840");
            }
            XmWindow* win = showXmBook(k, w, true);
            ASSERT_NE(win, nullptr);
            win->grid()->setCurrentRowIndex(int(win->currentPage().rows.size()) - 1); // the 合计 row
            then(win);
        };
    };
    const Case cases[] = {
        {"项目科目总账, no account", glDialog(XmKind::KmZZ, "03", ""), "没有可选择的科目!"},
        {"项目科目总账, no entries", glDialog(XmKind::KmZZ, "01", "8870"), "没有数据!请重选科目."},
        {"项目总账, department without entries", glDialog(XmKind::KmYE, "01", "", "03"), "没有发生,请重输."},
        {"项目总账, project without posted entries", ye("003"), "没有发生,请重输."},
        {"项目总账, unknown project", ye("999"), "项目输入有误,请重输!"},
        {"部门项目总账, no account", glDialog(XmKind::BmZZ, "03", ""), "没有所选科目!"},
        {"部门项目总账, no entries", glDialog(XmKind::BmZZ, "01", "8870"), "此科目无发生!请重选科目."},
        {"项目分类总账, no account", glDialog(XmKind::FLZZ1, "03", ""), "没有所选科目."},
        {"项目分类总账, no entries", glDialog(XmKind::FLZZ1, "01", "8870"), "此科目没有发生!请重输."},
        {"项目三栏明细账, no account", sl("03", "", "001"), "没有有发生的科目!"},
        {"项目三栏明细账, project unposted only", sl("01", "8830", "003"), "所选科目,项目没有发生!"},
        {"项目分类总账 明细 on 合计", onTotal(XmKind::FLZZ1, [](XmWindow* w) { w->rDetail1(); }), "请选择一个项目分类!"},
        {"项目总账 明细 on 合计", onTotal(XmKind::KmYE, [](XmWindow* w) { w->rDetail1(); }), "请选择一个项目!"},
        {"项目总账(详细) without a project",
         [&e] {
             XmWindow w(XmKind::ZZ, e.sp);
             w.rDrillMXZ();
             EXPECT_EQ(openXmMxzWindow(XmBook::XmMxz), nullptr);
         },
         "请选择一个项目再联查明细!"},
    };
    for (const Case& c : cases) {
        ui::clearShownMessages();
        c.act();
        EXPECT_EQ(e.lastMessage(), QString::fromUtf8(c.message)) << c.what;
    }
    // The department-project ledger offers the accounts kept by department and project alone.
    XmCondDialog bm(XmKind::BmZZ, e.sp);
    pick(bm.cboClass, QStringLiteral("01"));
    for (int i = 0; i < bm.cboKM->count(); ++i) {
        KmPro k;
        ASSERT_TRUE(e.sys.GetKmPro(bm.cboKM->itemText(i).section(QLatin1Char(' '), 0, 0), k));
        EXPECT_TRUE(k.IsDept) << bm.cboKM->itemText(i).toStdString();
    }
}

// 项目分类总账's grades stay within the class's category grades (class 02: two), the end at or
// above the start, full-width digits read; the drill back from 项目分类明细账 leaves the
// dialog set from grade 1 to the category's own grade.
TEST(XmWindow, CategoryGradesAreBoundedByTheClass)
{
    XmWindowEnv e;
    XmCondDialog fl(XmKind::FLZZ1, e.sp);
    pick(fl.cboClass, QStringLiteral("02"));
    pick(fl.cboKM, QStringLiteral("8840"));
    ASSERT_NE(fl.findChild<QSpinBox*>(QStringLiteral("txtStartGrade")), nullptr);
    ASSERT_NE(fl.findChild<QSpinBox*>(QStringLiteral("txtEndGrade")), nullptr);
    EXPECT_EQ(fl.txtStartGrade->value(), 1);
    EXPECT_EQ(fl.txtEndGrade->value(), 2);
    EXPECT_EQ(fl.txtEndGrade->maximum(), 2);
    XmQuery q;
    struct Case {
        const char *start, *end;
        int from, to;
    };
    for (const Case& c : {Case{"4", "4", 1, 2}, Case{"2", "1", 2, 2}, Case{"２", "２", 2, 2}, Case{"1", "1", 1, 1}}) {
        fl.txtStartGrade->setValue(1);
        fl.txtEndGrade->setValue(2);
        for (auto [box, text] : {std::pair{fl.txtStartGrade, c.start}, std::pair{fl.txtEndGrade, c.end}}) {
            box->selectAll();
            // Typed as the keyboard sends it, a character at a time (full-width ones too).
            for (const QChar ch : QString::fromUtf8(text)) {
                QKeyEvent press(QEvent::KeyPress, ch.isDigit() && ch.unicode() < 128 ? Qt::Key_0 + ch.digitValue() : Qt::Key_unknown,
                                Qt::NoModifier, QString(ch));
                QApplication::sendEvent(box, &press);
            }
            box->interpretText();
        }
        ASSERT_TRUE(fl.check(q)) << c.start << "-" << c.end << " " << e.lastMessage().toStdString();
        EXPECT_EQ(q.gradeFrom, c.from) << c.start << "-" << c.end;
        EXPECT_EQ(q.gradeTo, c.to) << c.start << "-" << c.end;
    }
    test::shootWindow(&fl, "xm_flzz_con.png", "GL_XM_SHOTS");
    // Class 01 (one grade by its rule) bounds the boxes again.
    pick(fl.cboClass, QStringLiteral("01"));
    EXPECT_EQ(fl.txtEndGrade->maximum(), 1);

    // Back from the category detail ledger of category 101 (grade 2) and of category 1.
    XmQuery d;
    d.itemClass = QStringLiteral("02");
    d.account = QStringLiteral("8840");
    for (auto [category, grade] : {std::pair{"101", 2}, std::pair{"1", 1}}) {
        d.category = QLatin1String(category);
        XmMxzWindow* flx = showXmMxzBook(XmBook::FlMxz, d, true);
        ASSERT_NE(flx, nullptr);
        flx->rDrillZZ();
        XmWindow* fl2 = openXmWindow(XmKind::FLZZ2);
        ASSERT_NE(fl2, nullptr) << category;
        auto* cond = qobject_cast<XmCondDialog*>(fl2->condDialog());
        ASSERT_NE(cond, nullptr) << category;
        EXPECT_EQ(cond->objectName(), QStringLiteral("frmXmFLZZCon"));
        EXPECT_EQ(cond->cboKM->currentText().section(QLatin1Char(' '), 0, 0), QStringLiteral("8840"));
        EXPECT_EQ(cond->txtStartGrade->value(), 1) << category;
        EXPECT_EQ(cond->txtEndGrade->value(), grade) << category;
        EXPECT_EQ(cond->txtEndGrade->maximum(), 2) << category;
    }
}

// 项目分类总账条件 keeps a condition in seven rows (class, account with "%", the two months, the
// two grades, unposted "0" or "1") and reads such rows into its boxes. Conditions kept by an
// earlier build (unposted third, grades as rows 8 and 9; those of 项目总账 with their accounts
// at 30 on, without their choice) are carried over by the upgrade. Its ledger is headed 项目总账.
TEST(XmWindow, SavedCategoryConditionsTakeTheirSevenRows)
{
    XmWindowEnv e;
    const auto numbered = [](const QList<CondItem>& items) {
        QStringList out;
        for (const CondItem& i : items) out << QStringLiteral("%1%2=%3").arg(i.ObjectNum).arg(i.Operator, i.Value);
        return out;
    };
    const auto boxes = [](const XmCondDialog& d) {
        return QStringList{d.cboClass->currentText().section(QLatin1Char(' '), 0, 0), d.cboKM->currentText().section(QLatin1Char(' '), 0, 0),
                           d.cboMonth1->currentText(), d.cboMonth2->currentText(), d.txtStartGrade->text(), d.txtEndGrade->text(),
                           d.chkInclude->isChecked() ? QStringLiteral("unposted") : QStringLiteral("posted")};
    };
    XmCondDialog probe(XmKind::FLZZ1, e.sp);
    const QString m1 = probe.cboMonth1->itemText(1), m2 = probe.cboMonth2->itemText(2);
    const QStringList restored{QStringLiteral("02"), QStringLiteral("8840"), m1, m2, QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("unposted")};
    const QStringList sevenRows{QStringLiteral("1=02"), QStringLiteral("2=8840%"), QStringLiteral("3=") + m1, QStringLiteral("4=") + m2,
                                QStringLiteral("5=2"), QStringLiteral("6=2"), QStringLiteral("7=1")};
    {
        QList<CondItem> rows;
        for (const QString& r : sevenRows) rows << condItem(r.section(QLatin1Char('='), 0, 0).toInt(), r.section(QLatin1Char('='), 1));
        ASSERT_TRUE(SaveQuery(*e.c, QStringLiteral("XZF"), QStringLiteral("demo"), QStringLiteral("七行"), rows));
        XmCondDialog fl(XmKind::FLZZ1, e.sp);
        fl.applyItems(ReadQuery(*e.c, QStringLiteral("XZF"), QStringLiteral("demo"), QStringLiteral("七行")));
        EXPECT_EQ(boxes(fl), restored);
        EXPECT_EQ(numbered(fl.items()), sevenRows); // and kept so again
    }

    // Kept by an earlier build.
    e.c->Execute(QStringLiteral("DROP TABLE GL_BookQuery"));
    e.c->Execute(QStringLiteral("CREATE TABLE GL_BookQuery (cbook VARCHAR(20) NOT NULL, cuser VARCHAR(20) NOT NULL, cname VARCHAR(60) NOT NULL,"
                                " iobjectnum INTEGER NOT NULL, cval VARCHAR(255), PRIMARY KEY (cbook, cuser, cname, iobjectnum))"));
    const auto old = [&e](const char* book, int n, const QString& value) {
        e.c->Execute(QStringLiteral("INSERT INTO GL_BookQuery (cbook, cuser, cname, iobjectnum, cval) VALUES (?, 'demo', ?, ?, ?)"),
                     {QLatin1String(book), QStringLiteral("旧"), n, value});
    };
    for (const auto& [n, v] : {std::pair{1, QStringLiteral("02")}, {2, QStringLiteral("8840%")}, {3, QStringLiteral("true")}, {4, m1}, {5, m2},
                               {8, QStringLiteral("2")}, {9, QStringLiteral("2")}})
        old("XZF", n, v);
    for (const auto& [n, v] : {std::pair{1, QStringLiteral("01")}, {2, QString()}, {3, QStringLiteral("false")}, {4, m1}, {5, m2},
                               {6, QStringLiteral("001")}, {7, QStringLiteral("01")}, {30, QStringLiteral("8830")}, {31, QStringLiteral("8831")}})
        old("XZX", n, v);
    e.c->Execute(QStringLiteral("DELETE FROM schema_version WHERE iversion >= 35"));
    schema::upgradeCompany(*e.c);
    const QList<CondItem> fl = ReadQuery(*e.c, QStringLiteral("XZF"), QStringLiteral("demo"), QStringLiteral("旧"));
    EXPECT_EQ(numbered(fl), sevenRows);
    XmCondDialog again(XmKind::FLZZ1, e.sp);
    again.applyItems(fl);
    EXPECT_EQ(boxes(again), restored);
    EXPECT_EQ(numbered(ReadQuery(*e.c, QStringLiteral("XZX"), QStringLiteral("demo"), QStringLiteral("旧"))),
              (QStringList{QStringLiteral("1=01"), QStringLiteral("2=001"), QStringLiteral("3=01"), QStringLiteral("4=") + m1,
                           QStringLiteral("5=") + m2, QStringLiteral("6=0"), QStringLiteral("7LEFT=8830"), QStringLiteral("8LEFT=8831")}));

    // 确定 opens the ledger headed 项目总账 under its own caption.
    again.cmdOK_Click();
    XmWindow* w = openXmWindow(XmKind::FLZZ1);
    ASSERT_NE(w, nullptr) << e.lastMessage().toStdString();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("项目分类总账"));
    EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("lblHead"))->text(), QStringLiteral("项目总账"));
    EXPECT_EQ(w->currentPage().head.value(QStringLiteral("Header")), QStringLiteral("项目总账"));
}

// 项目三栏明细账打印 with "无期初余额,本期无发生也打": every project of the class prints for the
// account, one without figures as a single flat opening line.
TEST(XmWindow, BatchPrintOfEmptyThreeColumnLedgersOnRequest)
{
    XmWindowEnv e;
    XmSlPrintCond c;
    c.itemClass = QStringLiteral("01");
    c.code = QStringLiteral("8831");
    bool mismatch = false;
    EXPECT_EQ(XmSlPrintLedgers(e.sys, c, mismatch).size(), 1);
    c.allNone = true;
    const QVector<XmSlLedger> all = XmSlPrintLedgers(e.sys, c, mismatch);
    QStringList which;
    for (const XmSlLedger& l : all) which << l.item;
    EXPECT_EQ(which, (QStringList{QStringLiteral("001"), QStringLiteral("002"), QStringLiteral("003")}));
    ASSERT_EQ(all.size(), 3);
    ASSERT_EQ(all[1].rows.size(), 1);
    EXPECT_EQ(all[1].rows[0].cell(xmDigest), QStringLiteral("期初余额"));
    EXPECT_EQ(all[1].rows[0].cell(xmDir), QStringLiteral("平"));

    frmXmSLMxzPrn d(e.sp);
    auto* box = d.findChild<QCheckBox*>(QStringLiteral("chkAllNone"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("无期初余额,本期无发生也打"));
    pick(d.cboXmClass, QStringLiteral("01"));
    pick(d.cboKM, QStringLiteral("8831"));
    d.chkLastPage->setChecked(false);
    // Ticked, it ticks and greys 有期初余额但本期无发生也打印 and ticks the last page; unticked,
    // it gives that box back unticked.
    box->click();
    EXPECT_TRUE(d.chkLastPage->isChecked());
    EXPECT_TRUE(d.chkHaveQc->isChecked());
    EXPECT_FALSE(d.chkHaveQc->isEnabled());
    box->click();
    EXPECT_FALSE(d.chkHaveQc->isChecked());
    EXPECT_TRUE(d.chkHaveQc->isEnabled());
    box->click();
    test::shootWindow(&d, "xm_slmxz_prn.png", "GL_XM_SHOTS");
    const QString pdf = e.tmp.filePath(QStringLiteral("allnone.pdf"));
    ASSERT_EQ(test::runBatchToPdf(d, pdf), 3);
    // The formal mark heads every book of the batch.
    test::expectPdfShows(pdf, {QStringLiteral("项目：生产线改造"), QStringLiteral("期初余额"), QStringLiteral("[正式账簿]")});
}

// A parent account kept by project (8850 over 885001, 885002) is offered, saved as "8850%",
// opened, and reached by drill, its figures those of its sub-accounts' lines.
TEST(XmWindow, ParentAccountIsOfferedSavedAndDrilledTo)
{
    XmWindowEnv e;
    ASSERT_TRUE(e.postParentHalfYear(65));
    Money me;
    for (const auto& s : e.lineSums(QStringLiteral("8850"), 1, 12)) me += s.me;
    ASSERT_FALSE(me.isZero());
    const QString closing = FormatJe(me.abs());

    XmCondDialog km(XmKind::KmZZ, e.sp);
    pick(km.cboClass, QStringLiteral("01"));
    pick(km.cboKM, QStringLiteral("8850"));
    ASSERT_EQ(km.cboKM->currentText().section(QLatin1Char(' '), 0, 0), QStringLiteral("8850"));
    const QList<CondItem> items = km.items();
    QString saved;
    for (const CondItem& i : items)
        if (i.ObjectNum == 2) saved = i.Value;
    EXPECT_EQ(saved, QStringLiteral("8850%"));
    XmCondDialog again(XmKind::KmZZ, e.sp);
    again.applyItems(items);
    EXPECT_EQ(again.cboKM->currentText().section(QLatin1Char(' '), 0, 0), QStringLiteral("8850"));
    km.cboMonth1->setCurrentIndex(km.cboMonth1->findData(1));
    km.cboMonth2->setCurrentIndex(km.cboMonth2->findData(12));
    XmQuery q;
    ASSERT_TRUE(km.check(q)) << e.lastMessage().toStdString();
    XmWindow* w = showXmBook(XmKind::KmZZ, q, true);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->pageRefs()[w->pageIndex()].key, QStringLiteral("8850"));
    EXPECT_EQ(w->currentPage().rows.last().cell(XmValueFirst(int(w->xmSource()->listCols().size())) + 19), closing);

    // 项目分类总账 reached with the parent account shows its categories.
    DrillRequest r;
    r.account = QStringLiteral("8850");
    r.key.insert(QStringLiteral("citem_class"), QStringLiteral("01"));
    r.monthFrom = 1;
    r.monthTo = 12;
    ASSERT_TRUE(drillTo(QStringLiteral("项目分类总账"), r));
    XmWindow* fl = openXmWindow(XmKind::FLZZ1);
    ASSERT_NE(fl, nullptr);
    EXPECT_EQ(fl->pageRefs()[fl->pageIndex()].key, QStringLiteral("8850"));
    EXPECT_EQ(fl->currentPage().rows.last().cell(XmValueFirst(0) + 19), closing);

    // The detail ledgers' account combos offer it as well.
    XmMxzCondDialog kd(XmBook::KmMxz, e.sp);
    pick(kd.cboClass, QStringLiteral("01"));
    pick(kd.cboKM, QStringLiteral("8850"));
    EXPECT_EQ(kd.cboKM->currentText().section(QLatin1Char(' '), 0, 0), QStringLiteral("8850"));
}

namespace {

// A condition each general ledger window opens on, for the tests of its commands.
XmQuery commandsQuery(XmKind k)
{
    XmQuery q;
    q.itemClass = k == XmKind::FLZZ1 || k == XmKind::FLZZ2 ? QStringLiteral("02") : QStringLiteral("01");
    q.account = q.itemClass == QStringLiteral("02") ? QStringLiteral("8840") : QStringLiteral("8830");
    q.project = QStringLiteral("001");
    q.category = QStringLiteral("1");
    q.gradeTo = 2;
    return q;
}

// The same for each detail window.
XmQuery detailCommandsQuery(XmBook b)
{
    XmQuery q;
    q.itemClass = b == XmBook::FlMxz ? QStringLiteral("02") : QStringLiteral("01");
    q.account = b == XmBook::FlMxz ? QStringLiteral("8840") : QStringLiteral("8830");
    q.project = QStringLiteral("001");
    q.category = QStringLiteral("1");
    return q;
}

} // namespace

// Every project window has its commands on the toolbar and in the right-click menu, captioned
// as its table has them: 还原 everywhere, 详细 for the detailed views, 转换 (and F8) in
// 项目总账(详细), 列示 and the query-type box (no 转换) in 部门项目总账.
TEST(XmWindow, EachWindowHasItsCommands)
{
    XmWindowEnv e;
    const struct {
        XmKind kind;
        QStringList tools; // besides 设置 打印 预览 输出 帮助 退出 (and 查询, 定位 where the menu has them)
        QStringList menu;  // between 数据输出 and 帮助
    } cases[] = {
        {XmKind::KmZZ, {"还原", "列示", "明细", "累计"}, {"-", "查询", "定位", "-", "还原", "-", "联查明细账", "查累计发生", "列示字段", "-"}},
        {XmKind::KmYE, {"还原", "列示", "详细", "累计"}, {"-", "查询", "定位", "-", "还原", "-", "查累计发生", "列示字段", "详细信息", "-"}},
        {XmKind::ZZ, {"转换", "还原", "明细", "累计"}, {"-", "查询", "定位", "-", "科目名称切换", "还原", "-", "联查明细账", "查累计发生", "-"}},
        {XmKind::SLZZ, {"还原", "明细"}, {"-", "查询", "-", "还原", "-", "联查明细账", "-"}},
        {XmKind::BmZZ, {"还原", "列示", "明细", "累计"}, {"-", "查询", "定位", "-", "还原", "-", "联查明细账", "查累计发生", "列示字段", "-"}},
        {XmKind::FLZZ1, {"还原", "详细", "累计"}, {"-", "查询", "定位", "-", "还原", "-", "查累计发生", "详细信息", "-"}},
        {XmKind::FLZZ2, {"还原", "列示", "明细", "累计"}, {"-", "定位", "-", "还原", "-", "联查明细账", "查累计发生", "列示字段", "-"}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(xmCaption(k.kind).toStdString());
        XmWindow* w = showXmBook(k.kind, commandsQuery(k.kind), true);
        ASSERT_NE(w, nullptr);
        QStringList frame = {"设置", "打印", "预览", "输出", "帮助", "退出"};
        for (const char* t : {"查询", "定位"})
            if (k.menu.contains(QString::fromUtf8(t))) frame << QString::fromUtf8(t);
        test::expectCommands(w, k.tools, frame, k.menu);
        EXPECT_EQ(w->findChild<QComboBox*>(QStringLiteral("cboQueryType")) != nullptr, k.kind == XmKind::BmZZ);
    }

    // 项目总账(详细): F8 and 转换 switch the account names; 还原 gives the default widths back
    // and keeps the English names, and so does a style change.
    XmWindow* zz = openXmWindow(XmKind::ZZ);
    BookGrid* g = zz->grid();
    ASSERT_FALSE(g->isColumnHidden(2));
    ASSERT_TRUE(g->isColumnHidden(3));
    const int nameWidth = g->colWidthTwips(2);
    QKeyEvent f8(QEvent::KeyPress, Qt::Key_F8, Qt::NoModifier);
    QApplication::sendEvent(zz, &f8);
    EXPECT_TRUE(g->isColumnHidden(2));
    EXPECT_FALSE(g->isColumnHidden(3));
    const int debit = XmValueFirst(0) + 6;
    const int defDebit = g->colWidthTwips(debit);
    g->setColWidthTwips(debit, defDebit + 900);
    zz->runCommand(QStringLiteral("rRestore"));
    EXPECT_EQ(g->colWidthTwips(debit), defDebit);
    EXPECT_TRUE(g->isColumnHidden(2));
    EXPECT_EQ(g->colWidthTwips(3), nameWidth);
    zz->setPageStyle(PageStyle::SlJe); // a style change keeps them
    EXPECT_TRUE(g->isColumnHidden(2));
    EXPECT_FALSE(g->isColumnHidden(3));
    zz->runCommand(QStringLiteral("rCode"));
    EXPECT_FALSE(g->isColumnHidden(2));
    EXPECT_TRUE(g->isColumnHidden(3));

    // 部门项目总账: 列示 shows the class's list column (预算) on the rows of each project;
    // the query type chooses the order of the rows.
    XmWindow* bm = openXmWindow(XmKind::BmZZ);
    QComboBox* type = bm->findChild<QComboBox*>(QStringLiteral("cboQueryType"));
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->currentText(), QStringLiteral("按部门查"));
    EXPECT_EQ(type->count(), 2);
    EXPECT_EQ(type->itemText(1), QStringLiteral("按项目查"));
    ASSERT_EQ(bm->xmSource()->listCols().size(), 1);
    EXPECT_TRUE(bm->grid()->isColumnHidden(5) || bm->grid()->columnWidth(5) == 0);
    bm->runCommand(QStringLiteral("rList"));
    EXPECT_FALSE(bm->grid()->isColumnHidden(5) || bm->grid()->columnWidth(5) == 0);
    QStringList budget;
    for (const BookRow& r : bm->currentPage().rows)
        if (r.kind != BookRowKind::Total) budget << r.cell(3) + QLatin1Char('=') + r.cell(5);
    EXPECT_EQ(budget, (QStringList{QStringLiteral("001=100.50"), QStringLiteral("002=200.00")}));
    type->setCurrentIndex(1);
    EXPECT_EQ(column(bm, 2).first(), QStringLiteral("办公楼工程"));
    EXPECT_FALSE(bm->grid()->isColumnHidden(5) || bm->grid()->columnWidth(5) == 0);
}

// Every project detail ledger has its commands on the toolbar and in the right-click menu:
// 摘要 and 还原 everywhere, 转换 only in 项目明细账, 锁定 and no 定位 in 项目三栏明细账, and
// 部门项目明细账 chooses its view in the query-type box instead of a 转换 button.
TEST(XmWindow, EachDetailWindowHasItsCommands)
{
    XmWindowEnv e;
    const QStringList plain = {"定位", "摘要", "还原", "凭证", "总账"};
    const QStringList plainMenu = {"-", "查询", "定位", "-", "还原", "-", "联查总账", "联查凭证", "-"};
    const struct {
        XmBook book;
        QStringList tools; // besides 设置 打印 预览 输出 查询 帮助 退出
        QStringList menu;  // between 数据输出 and 帮助
    } cases[] = {
        {XmBook::XmMxz, {"定位", "摘要", "转换", "还原", "凭证", "总账"}, {"-", "查询", "定位", "-", "科目名称切换", "还原", "-", "联查总账", "联查凭证", "-"}},
        {XmBook::KmMxz, plain, plainMenu},
        {XmBook::SlMxz, {"摘要", "锁定", "还原", "凭证", "总账"}, {"-", "查询", "-", "锁定摘要", "还原", "-", "联查总账", "联查凭证", "-"}},
        {XmBook::FlMxz, plain, plainMenu},
        {XmBook::BmXmMxz, plain, plainMenu},
    };
    const QStringList frame = {"设置", "打印", "预览", "输出", "查询", "帮助", "退出"};
    for (const auto& k : cases) {
        SCOPED_TRACE(xmMxzCaption(k.book).toStdString());
        XmMxzWindow* w = showXmMxzBook(k.book, detailCommandsQuery(k.book), true);
        ASSERT_NE(w, nullptr);
        test::expectCommands(w, k.tools, frame, k.menu);
        EXPECT_EQ(w->cboQueryType != nullptr, k.book == XmBook::BmXmMxz);
        EXPECT_EQ(w->findChild<QComboBox*>(QStringLiteral("cboQueryType")) != nullptr, k.book == XmBook::BmXmMxz);
    }
}

// 项目明细账: F8 and 转换 show the English account names in place of the Chinese ones; 还原
// gives the default widths back and keeps them, and so does a style change.
TEST(XmWindow, ProjectDetailLedgerSwitchesAccountNamesAndRestoresWidths)
{
    XmWindowEnv e;
    e.c->Execute(QStringLiteral("UPDATE code SET ccode_engl = 'Construction in progress' WHERE ccode = '8830'"));
    XmQuery q;
    q.itemClass = QStringLiteral("01");
    q.project = QStringLiteral("001");
    XmMxzWindow* w = showXmMxzBook(XmBook::XmMxz, q, true);
    ASSERT_NE(w, nullptr);
    BookGrid* g = w->grid();
    const int cn = g->bookLayout().indexOf(QStringLiteral("ccode_name")), en = g->bookLayout().indexOf(QStringLiteral("ccode_engl"));
    const int debit = g->bookLayout().indexOf(QStringLiteral("md"));
    ASSERT_TRUE(cn >= 0 && en >= 0 && debit >= 0);
    ASSERT_GT(g->colWidthTwips(cn), 0);
    ASSERT_EQ(g->colWidthTwips(en), 0);
    const int nameWidth = g->colWidthTwips(cn), defDebit = g->colWidthTwips(debit);
    QKeyEvent f8(QEvent::KeyPress, Qt::Key_F8, Qt::NoModifier);
    QApplication::sendEvent(w, &f8);
    EXPECT_EQ(g->colWidthTwips(cn), 0);
    EXPECT_EQ(g->colWidthTwips(en), nameWidth);
    QStringList names;
    for (const BookRow& r : w->currentPage().rows)
        if (r.cell(xmCode) == QStringLiteral("8830")) names << r.cell(xmKmNameEn);
    ASSERT_FALSE(names.isEmpty());
    for (const QString& n : names) EXPECT_EQ(n, QStringLiteral("Construction in progress"));
    g->setColWidthTwips(debit, defDebit + 900);
    w->runCommand(QStringLiteral("rRestore"));
    EXPECT_EQ(g->colWidthTwips(debit), defDebit);
    EXPECT_EQ(g->colWidthTwips(cn), 0);
    EXPECT_EQ(g->colWidthTwips(en), nameWidth);
    w->setPageStyle(PageStyle::SlJe);
    EXPECT_EQ(g->colWidthTwips(cn), 0);
    EXPECT_GT(g->colWidthTwips(en), 0);
    w->runCommand(QStringLiteral("rCode"));
    EXPECT_GT(g->colWidthTwips(cn), 0);
    EXPECT_EQ(g->colWidthTwips(en), 0);

    // Each page style keeps the width the user gave the English names (whole pixels, 15
    // twips each, none of them a default), and the Chinese names shown again take it.
    auto width = [g](const char* field) { return g->colWidthTwips(g->bookLayout().indexOf(QLatin1String(field))); };
    auto setWidth = [g](const char* field, int twips) { g->setColWidthTwips(g->bookLayout().indexOf(QLatin1String(field)), twips); };
    w->runCommand(QStringLiteral("rCode"));
    w->setPageStyle(PageStyle::Je);
    setWidth("ccode_engl", 2250);
    w->setPageStyle(PageStyle::SlJe);
    setWidth("ccode_engl", 1950);
    w->setPageStyle(PageStyle::Je);
    EXPECT_EQ(width("ccode_engl"), 2250);
    EXPECT_EQ(width("ccode_name"), 0);
    w->setPageStyle(PageStyle::SlJe);
    EXPECT_EQ(width("ccode_engl"), 1950);
    w->runCommand(QStringLiteral("rCode"));
    EXPECT_EQ(width("ccode_name"), 1950);
    EXPECT_EQ(width("ccode_engl"), 0);
}

// 摘要 in a project detail ledger: the department ticked, the digests of the lines carry its
// name (部门项目明细账 by department; by project the digest keeps its whole tail).
TEST(XmWindow, DetailLedgerDigestOptionsChangeTheDigests)
{
    XmWindowEnv e;
    XmQuery pq;
    pq.itemClass = QStringLiteral("01");
    pq.project = QStringLiteral("001");
    XmQuery bq;
    bq.itemClass = QStringLiteral("02");
    bq.account = QStringLiteral("8840");
    for (const auto& [book, q] : {std::pair{XmBook::XmMxz, pq}, std::pair{XmBook::BmXmMxz, bq}}) {
        SCOPED_TRACE(xmMxzCaption(book).toStdString());
        XmMxzWindow* w = showXmMxzBook(book, q, true);
        ASSERT_NE(w, nullptr);
        auto digests = [&] {
            QStringList out;
            for (const BookRow& r : w->currentPage().rows)
                if (r.kind == BookRowKind::Line) out << r.cell(xmDigest);
            return out;
        };
        ASSERT_FALSE(digests().isEmpty());
        for (const QString& d : digests()) EXPECT_FALSE(d.contains(QStringLiteral("办公室"))) << d.toStdString();
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<frmDigestOpt*>(QApplication::activeModalWidget());
            if (!d) return;
            seen = true;
            d->chkDept->setChecked(true);
            d->cmdOK->click();
        });
        w->runCommand(QStringLiteral("rDigestOpt"));
        EXPECT_TRUE(seen);
        const QStringList after = digests();
        EXPECT_TRUE(after.join(QLatin1Char('|')).contains(QStringLiteral("_办公室"))) << after.join(QLatin1Char('|')).toStdString();
        if (book == XmBook::BmXmMxz) {
            // Department 02's line names its own department.
            EXPECT_TRUE(after.join(QLatin1Char('|')).contains(QStringLiteral("_财务部"))) << after.join(QLatin1Char('|')).toStdString();
            w->cboQueryType->setCurrentIndex(1);
            QStringList subtotals;
            for (const BookRow& r : w->currentPage().rows)
                if (r.kind != BookRowKind::Line) subtotals << r.cell(xmDigest);
            EXPECT_EQ(subtotals.last(), QStringLiteral("合计"));
            EXPECT_TRUE(subtotals.contains(QStringLiteral("项目小计")));
            EXPECT_EQ(w->currentPage().rows.last().cell(xmBalAmt), QStringLiteral("110.00"));
        }
    }
}

// 项目总账(详细) keeps the widths the user set in each page style, also that of the English
// account names while 转换 shows them.
TEST(XmWindow, EachPageStyleKeepsItsWidthsWithEnglishNamesShown)
{
    XmWindowEnv e;
    XmQuery q;
    q.itemClass = QStringLiteral("01");
    q.project = QStringLiteral("001");
    XmWindow* w = showXmBook(XmKind::ZZ, q, true);
    ASSERT_NE(w, nullptr);
    w->runCommand(QStringLiteral("rCode"));
    BookGrid* g = w->grid();
    ASSERT_TRUE(g->isColumnHidden(2));
    ASSERT_FALSE(g->isColumnHidden(3));
    // Widths on whole pixels (15 twips each), none of them a default.
    g->setColWidthTwips(3, 2250);
    w->setPageStyle(PageStyle::SlJe);
    g->setColWidthTwips(3, 1950);
    w->setPageStyle(PageStyle::Je);
    EXPECT_EQ(g->colWidthTwips(3), 2250);
    EXPECT_TRUE(g->isColumnHidden(2));
    w->setPageStyle(PageStyle::SlJe);
    EXPECT_EQ(g->colWidthTwips(3), 1950);
    // The Chinese names shown again take the width the English ones had.
    w->runCommand(QStringLiteral("rCode"));
    EXPECT_EQ(g->colWidthTwips(2), 1950);
    EXPECT_TRUE(g->isColumnHidden(3));
}

// 项目总账(详细) printed and exported names its project, the department asked for and the
// currency; without a department there is no 部门 item.
TEST(XmWindow, ProjectLedgerPrintAndExportNameProjectAndDepartment)
{
    XmWindowEnv e;
    XmQuery q;
    q.itemClass = QStringLiteral("01");
    q.project = QStringLiteral("001");
    q.dept = QStringLiteral("01");
    XmWindow* w = showXmBook(XmKind::ZZ, q, true);
    ASSERT_NE(w, nullptr);
    ASSERT_FALSE(w->currentPage().rows.isEmpty());
    const QString currency = QStringLiteral("本币名称：") + e.sys.AccInfo().CurName;
    const QString pdf = e.tmp.filePath(QStringLiteral("xmzz.pdf"));
    ASSERT_EQ(w->printToPdf(pdf), 0);
    // Headed 项目总账, on paper as on screen.
    EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("lblHead"))->text(), QStringLiteral("项目总账"));
    const QString printed = test::expectPdfShows(pdf, {QStringLiteral("项目总账"), QStringLiteral("项目：办公楼工程"), QStringLiteral("部门：办公室"), currency});
    EXPECT_FALSE(printed.contains(QStringLiteral("(详细)"))) << printed.toStdString();
    const QString csv = e.tmp.filePath(QStringLiteral("xmzz.csv"));
    ASSERT_EQ(w->dataOut(csv), 0);
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString out = QString::fromUtf8(f.readAll());
    // The head lines come before the column captions.
    ASSERT_FALSE(w->exportCaptions().isEmpty());
    const qsizetype captions = out.indexOf(w->exportCaptions().constFirst());
    ASSERT_GE(captions, 0) << out.toStdString();
    for (const QString& s : {QStringLiteral("项目：办公楼工程"), QStringLiteral("部门：办公室"), currency}) {
        const qsizetype at = out.indexOf(s);
        EXPECT_GE(at, 0) << s.toStdString() << "\n" << out.toStdString();
        EXPECT_LT(at, captions) << s.toStdString();
    }
    // All departments: the project alone.
    q.dept.clear();
    w = showXmBook(XmKind::ZZ, q, true);
    const QString all = e.tmp.filePath(QStringLiteral("xmzz_all.pdf"));
    ASSERT_EQ(w->printToPdf(all), 0);
    const QString text = test::expectPdfShows(all, {QStringLiteral("项目：办公楼工程"), currency});
    EXPECT_FALSE(text.contains(QStringLiteral("部门："))) << text.toStdString();
}

// The books paged by account name the account's unit and currency in the window and in the
// print; an account without them names neither.
TEST(XmWindow, AccountBooksNameTheUnitAndCurrency)
{
    XmWindowEnv e;
    e.c->Execute(QStringLiteral("UPDATE code SET cmeasure = ?, cexch_name = ? WHERE ccode = '8830'"), {QStringLiteral("吨"), QStringLiteral("美元")});
    const QString unit = QStringLiteral("数量单位：吨"), currency = QStringLiteral("币种：美元");
    XmQuery q = test::quarterQuery({}, QStringLiteral("001"));
    q.category = QStringLiteral("1");
    for (XmKind k : {XmKind::KmZZ, XmKind::SLZZ, XmKind::BmZZ, XmKind::FLZZ1, XmKind::FLZZ2}) {
        SCOPED_TRACE(xmCaption(k).toStdString());
        for (const char* account : {"8830", "8831"}) {
            q.account = QLatin1String(account);
            XmWindow* w = showXmBook(k, q, true);
            ASSERT_NE(w, nullptr);
            ASSERT_EQ(w->pageRefs()[w->pageIndex()].key, q.account);
            const bool named = q.account == QStringLiteral("8830");
            const QString label = w->findChild<QLabel*>(QStringLiteral("lblPageInfo"))->text();
            EXPECT_EQ(label.contains(unit), named) << label.toStdString();
            EXPECT_EQ(label.contains(currency), named) << label.toStdString();
            if (!named) continue;
            const QString pdf = e.tmp.filePath(w->objectName() + QStringLiteral(".pdf"));
            ASSERT_EQ(w->printToPdf(pdf), 0);
            test::expectPdfShows(pdf, {unit, currency});
        }
    }
}

// The toolbars in each window's own order, with their tips and pictures (列示 and 详细 too).
TEST(XmWindow, ToolbarsInTheirOrderWithTipsAndPictures)
{
    XmWindowEnv e;
    const QMap<QString, QString> tips{{"设置", "打印设置"},     {"预览", "打印预览"},     {"输出", "数据输出"},
                                      {"转换", "中英文科目转换"}, {"还原", "还原默认列宽"}, {"明细", "联查明细账"},
                                      {"列示", "列示项目信息"}, {"详细", "详细信息"}};
    const struct {
        XmKind kind;
        const char* row;
    } cases[] = {
        {XmKind::KmZZ, "设置 打印 预览 输出 | 查询 定位 | 还原 | 列示 明细 | 累计 | 帮助 退出"},
        {XmKind::KmYE, "设置 打印 预览 输出 | 查询 定位 | 还原 | 列示 详细 | 累计 | 帮助 退出"},
        {XmKind::ZZ, "设置 打印 预览 输出 | 查询 定位 | 转换 还原 | 明细 | 累计 | 帮助 退出"},
        {XmKind::SLZZ, "设置 打印 预览 输出 | 查询 | 还原 | 明细 | 帮助 退出"},
        {XmKind::BmZZ, "设置 打印 预览 输出 | 查询 定位 | 还原 | 列示 明细 | 累计 | 帮助 退出"},
        {XmKind::FLZZ1, "设置 打印 预览 输出 | 查询 定位 | 还原 | 详细 | 累计 | 帮助 退出"},
        {XmKind::FLZZ2, "设置 打印 预览 输出 | 定位 | 还原 | 列示 明细 | 累计 | 帮助 退出"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(xmCaption(k.kind).toStdString());
        XmWindow* w = showXmBook(k.kind, commandsQuery(k.kind), true);
        ASSERT_NE(w, nullptr);
        w->show();
        EXPECT_EQ(test::toolRow(w), QString::fromUtf8(k.row));
        test::expectToolTipsAndPictures(w, tips);
        std::unique_ptr<QMenu> m(buildRightMenu(w, w->menuKeywords()));
        for (QAction* a : m->actions()) EXPECT_NE(a->text(), QStringLiteral("退出"));
    }
}

// The project detail ledgers lay their toolbars out in their own order with their tips and
// pictures.
TEST(XmWindow, DetailToolbarsInTheirOrderWithTipsAndPictures)
{
    XmWindowEnv e;
    const QMap<QString, QString> tips{{"设置", "打印设置"},     {"预览", "打印预览"},     {"输出", "数据输出"},
                                      {"摘要", "摘要选择"},     {"转换", "中英文科目转换"}, {"锁定", "锁定摘要列"},
                                      {"还原", "还原默认列宽"}, {"凭证", "联查凭证"},     {"总账", "联查总账"}};
    const char* plain = "设置 打印 预览 输出 | 查询 定位 摘要 | 还原 | 凭证 总账 | 帮助 退出";
    const struct {
        XmBook book;
        const char* row;
    } cases[] = {
        {XmBook::XmMxz, "设置 打印 预览 输出 | 查询 定位 摘要 | 转换 还原 | 凭证 总账 | 帮助 退出"},
        {XmBook::KmMxz, plain},
        {XmBook::SlMxz, "设置 打印 预览 输出 | 查询 摘要 | 锁定 还原 | 凭证 总账 | 帮助 退出"},
        {XmBook::FlMxz, plain},
        {XmBook::BmXmMxz, plain},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(xmMxzCaption(k.book).toStdString());
        XmMxzWindow* w = showXmMxzBook(k.book, detailCommandsQuery(k.book), true);
        ASSERT_NE(w, nullptr);
        w->show();
        EXPECT_EQ(test::toolRow(w), QString::fromUtf8(k.row));
        test::expectToolTipsAndPictures(w, tips);
    }
}

// A right click on the title, the page box's label, the information line or the stop button
// opens the same menu as one on the grid, in every project window (the detail ledgers' month
// label too).
TEST(XmWindow, RightClickOnTheStripsOpensTheWindowsMenu)
{
    XmWindowEnv e;
    const QStringList strips = {"KvgridSP1", "lblHead", "lblKm", "lblPageInfo", "cmdStop"};
    for (XmKind k : kAllKinds) {
        SCOPED_TRACE(xmCaption(k).toStdString());
        XmWindow* w = showXmBook(k, commandsQuery(k), true);
        ASSERT_NE(w, nullptr);
        test::expectMenuOverStrips(w, strips);
    }
    for (XmBook b : {XmBook::XmMxz, XmBook::KmMxz, XmBook::SlMxz, XmBook::FlMxz, XmBook::BmXmMxz}) {
        SCOPED_TRACE(xmMxzCaption(b).toStdString());
        XmQuery q;
        q.itemClass = b == XmBook::FlMxz ? QStringLiteral("02") : QStringLiteral("01");
        q.account = b == XmBook::FlMxz ? QStringLiteral("8840") : QStringLiteral("8830");
        q.project = QStringLiteral("001");
        q.category = QStringLiteral("1");
        XmMxzWindow* w = showXmMxzBook(b, q, true);
        ASSERT_NE(w, nullptr);
        test::expectMenuOverStrips(w, strips + QStringList{"lblMonth"});
    }
}

// 项目总账(详细) opened from a row of 项目总账, and a window a drill opened without a dialog,
// show the condition dialog on F3 and 查询, set to the window's condition; 确定 there queries
// the window again.
TEST(XmWindow, DrilledWindowsShowTheirConditionDialog)
{
    XmWindowEnv e;
    runMenu(e, QStringLiteral("GL120302"), [](XmCondDialog* d) { pickAllAccounts(d, QStringLiteral("01")); });
    XmWindow* ye = openXmWindow(XmKind::KmYE);
    ASSERT_NE(ye, nullptr);
    ye->grid()->setCurrentRowIndex(0);
    ye->rDetail1();
    XmWindow* zz = openXmWindow(XmKind::ZZ);
    ASSERT_NE(zz, nullptr);
    ASSERT_EQ(zz->pageRefs()[zz->pageIndex()].key, QStringLiteral("001"));
    EXPECT_TRUE(test::f3ShowsDialog<XmCondDialog>(zz, [](XmCondDialog* d) {
        EXPECT_EQ(d->objectName(), QStringLiteral("frmXmZZCon"));
        EXPECT_EQ(d->cboClass->currentText().section(QLatin1Char(' '), 0, 0), QStringLiteral("01"));
        EXPECT_EQ(d->txtXm->text(), QStringLiteral("001 办公楼工程"));
        EXPECT_TRUE(d->txtBm->text().isEmpty());
        EXPECT_EQ(d->CtlSelList1->LeftCount(), 0); // every account chosen
        EXPECT_GE(d->CtlSelList1->RightCount(), 2);
        d->txtXm->setText(QStringLiteral("002"));
        d->cmdOK_Click();
    }));
    EXPECT_EQ(zz->pageRefs()[zz->pageIndex()].key, QStringLiteral("002"));
    EXPECT_EQ(zz->currentPage().rows.last().cell(XmValueFirst(0) + 19), QStringLiteral("50.00"));

    // 项目三栏总账 opened without its dialog: the account and the project.
    XmQuery q;
    q.itemClass = QStringLiteral("01");
    q.account = QStringLiteral("8830");
    q.project = QStringLiteral("002");
    XmWindow* sl = showXmBook(XmKind::SLZZ, q, true);
    ASSERT_NE(sl, nullptr);
    EXPECT_TRUE(test::f3ShowsDialog<XmCondDialog>(sl, [](XmCondDialog* d) {
        EXPECT_EQ(d->objectName(), QStringLiteral("frmXmSLZZCon"));
        EXPECT_EQ(d->cboKM->currentText().section(QLatin1Char(' '), 0, 0), QStringLiteral("8830"));
        EXPECT_EQ(d->txtXm->text(), QStringLiteral("002 仓库扩建"));
    }));
}

namespace {

// The row of the window whose key holds the project.
int rowOfProject(const XmWindow* w, const QString& item)
{
    const auto& rows = w->currentPage().rows;
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i].key.value(QStringLiteral("citem_id")).toString() == item) return i;
    return -1;
}

QStringList itemCodes(const XmMxzWindow* w)
{
    QStringList out;
    for (const BookRow& r : w->currentPage().rows)
        if (r.kind == BookRowKind::Line && !out.contains(r.cell(xmItem))) out << r.cell(xmItem);
    return out;
}

} // namespace

// 明细 of 项目科目总账 and 项目分类总账(详细) opens the detail ledger of the window's account (and
// category) and condition, whatever row the cursor stands on: the head on screen and on every
// printed page names the account (and the category), never the project under the cursor, over
// the lines of every project; the window's project filter carries over.
TEST(XmWindow, DetailLedgerOfAGeneralLedgerNamesWhatItLists)
{
    XmWindowEnv e;
    struct Case {
        XmKind from;
        XmBook to;
        XmQuery q;
        const char* cursor;          // the project row the cursor stands on
        QStringList items;           // the projects of the lines
        QStringList head;            // head items on every page
    };
    const XmQuery km{.itemClass = QStringLiteral("01"), .account = QStringLiteral("8830"), .m1 = 1, .m2 = 4, .include = true};
    XmQuery kmFiltered = km;
    kmFiltered.projects = {QStringLiteral("001"), QStringLiteral("003")};
    const XmQuery fl{.itemClass = QStringLiteral("02"), .account = QStringLiteral("8840"), .category = QStringLiteral("1"), .m1 = 1, .m2 = 3};
    const Case cases[] = {
        {XmKind::KmZZ, XmBook::KmMxz, km, "003", {QStringLiteral("001"), QStringLiteral("002"), QStringLiteral("003")}, {QStringLiteral("科目：科目8830(8830)")}},
        {XmKind::KmZZ, XmBook::KmMxz, kmFiltered, "003", {QStringLiteral("001"), QStringLiteral("003")}, {QStringLiteral("科目：科目8830(8830)")}},
        {XmKind::FLZZ2, XmBook::FlMxz, fl, "A2", {QStringLiteral("A1"), QStringLiteral("A2")}, {QStringLiteral("科目：科目8840(8840)"), QStringLiteral("分类：1 一类")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(xmCaption(c.from).toStdString() + " " + c.cursor);
        XmWindow* zz = showXmBook(c.from, c.q, true);
        ASSERT_NE(zz, nullptr);
        const int row = rowOfProject(zz, QLatin1String(c.cursor));
        ASSERT_GE(row, 0);
        zz->grid()->setCurrentRowIndex(row);
        ui::clearShownMessages();
        zz->rDrillMXZ();
        XmMxzWindow* mx = openXmMxzWindow(c.to);
        ASSERT_NE(mx, nullptr) << e.lastMessage().toStdString();
        EXPECT_EQ(itemCodes(mx), c.items);
        EXPECT_TRUE(mx->lblXm->isHidden() || !mx->lblXm->text().contains(QStringLiteral("项目："))) << mx->lblXm->text().toStdString();
        mx->grid()->setCurrentRowIndex(0);
        const QString pdf = e.tmp.filePath(mx->objectName() + QLatin1String(c.cursor) + QStringLiteral(".pdf"));
        ASSERT_EQ(mx->printToPdf(pdf), 0);
        const QString text = test::expectPdfShows(pdf, {c.to == XmBook::KmMxz ? QStringLiteral("项目明细账") : xmMxzCaption(c.to)});
        for (const QString& page : text.split(QLatin1Char('\f'), Qt::SkipEmptyParts)) {
            for (const QString& h : c.head) EXPECT_TRUE(page.contains(h)) << h.toStdString() << "\n" << page.toStdString();
            EXPECT_FALSE(page.contains(QStringLiteral("项目："))) << page.toStdString();
        }
        // The printed lines carry every project of the ledger, and only those.
        for (const QString& item : {QStringLiteral("001"), QStringLiteral("002"), QStringLiteral("003"), QStringLiteral("A1"), QStringLiteral("A2")}) {
            const bool printed = QRegularExpression(QStringLiteral("(^|\\s)") + item + QStringLiteral("\\s")).match(text).hasMatch();
            EXPECT_EQ(printed, c.items.contains(item)) << item.toStdString() << "\n" << text.toStdString();
        }
    }
}

// 明细 of 部门项目总账 opens 部门项目明细账 for the department of the condition (not the row's
// pair), in the window's page style and view.
TEST(XmWindow, DeptProjectDetailFollowsTheConditionStyleAndView)
{
    XmWindowEnv e;
    const XmQuery q{.itemClass = QStringLiteral("01"), .account = QStringLiteral("8830"), .dept = QStringLiteral("01"), .m1 = 1, .m2 = 4,
                    .include = true};
    XmWindow* bm = showXmBook(XmKind::BmZZ, q, true);
    ASSERT_NE(bm, nullptr);
    ASSERT_NE(bm->cboQueryType, nullptr);
    bm->cboQueryType->setCurrentIndex(1);
    bm->setPageStyle(PageStyle::WbJe);
    const int row = rowOfProject(bm, QStringLiteral("001"));
    ASSERT_GE(row, 0);
    bm->grid()->setCurrentRowIndex(row);
    ui::clearShownMessages();
    bm->rDrillMXZ();
    XmMxzWindow* bx = openXmMxzWindow(XmBook::BmXmMxz);
    ASSERT_NE(bx, nullptr) << e.lastMessage().toStdString();
    EXPECT_EQ(bx->query().dept, QStringLiteral("01"));
    EXPECT_TRUE(bx->query().project.isEmpty());
    EXPECT_EQ(bx->cboQueryType->currentIndex(), 1);
    EXPECT_EQ(bx->pageStyle(), PageStyle::WbJe);
    // Both projects of department 01, none of department 02; by project, the project code in column 7.
    QStringList items, depts;
    for (const BookRow& r : bx->currentPage().rows) {
        if (r.kind != BookRowKind::Line) continue;
        if (!items.contains(r.cell(xmDept))) items << r.cell(xmDept);
        if (!depts.contains(r.cell(xmItem))) depts << r.cell(xmItem);
    }
    EXPECT_EQ(items, (QStringList{QStringLiteral("001"), QStringLiteral("003")}));
    EXPECT_EQ(depts, QStringList{QStringLiteral("01")});
    EXPECT_TRUE(bx->lblXm->text().contains(QStringLiteral("部门：01"))) << bx->lblXm->text().toStdString();
    EXPECT_FALSE(bx->lblXm->text().contains(QStringLiteral("项目："))) << bx->lblXm->text().toStdString();
}

// The drills between 项目科目总账 / 部门项目总账 and their detail ledgers keep the condition: the
// detail ledger's 查询 → 确定 starts from the general ledger's project filter and include box
// instead of widening to every project, and 总账 brings the detail's view (按部门查 / 按项目查),
// page style and filter back into 部门项目总账, open or not.
TEST(XmWindow, DrillsBetweenGeneralAndDetailLedgersKeepTheFilterViewAndStyle)
{
    XmWindowEnv e;
    // Answers the detail ledger's 查询 as a user does: reads the dialog, then 确定.
    QStringList seen;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* c = qobject_cast<XmMxzCondDialog*>(QApplication::activeModalWidget());
        if (!c || !c->xmFilter) return;
        seen << c->xmFilter->cboField[0]->currentText() + c->xmFilter->cboOp[0]->currentText() + c->xmFilter->txtValue[0]->text()
                    + (c->chkInclude->isChecked() ? QStringLiteral(" 含未记账") : QString());
        c->cmdOK->click();
    });
    answer.start(20);
    const QStringList only002{QStringLiteral("002")};
    struct Case {
        XmKind zz;
        XmBook mx;
    };
    for (const Case& k : {Case{XmKind::KmZZ, XmBook::KmMxz}, Case{XmKind::BmZZ, XmBook::BmXmMxz}}) {
        auto* d = new XmCondDialog(k.zz, e.sp);
        pick(d->cboClass, QStringLiteral("01"));
        pick(d->cboKM, QStringLiteral("8830"));
        selectComboData(d->cboMonth1, 1);
        selectComboData(d->cboMonth2, 4);
        d->chkInclude->setChecked(true);
        d->xmFilter->cboField[0]->setCurrentIndex(d->xmFilter->cboField[0]->findText(QStringLiteral("预算")));
        d->xmFilter->cboOp[0]->setCurrentIndex(d->xmFilter->cboOp[0]->findText(QStringLiteral(">")));
        d->xmFilter->txtValue[0]->setText(QStringLiteral("150"));
        d->cmdOK_Click();
        XmWindow* zz = openXmWindow(k.zz);
        ASSERT_NE(zz, nullptr) << e.lastMessage().toStdString();
        ASSERT_EQ(zz->query().projects, only002);
        zz->rDrillMXZ();
        XmMxzWindow* mx = openXmMxzWindow(k.mx);
        ASSERT_NE(mx, nullptr) << e.lastMessage().toStdString();
        EXPECT_EQ(mx->query().projects, only002);
        seen.clear();
        mx->runCommand(QStringLiteral("rSearch"));
        EXPECT_EQ(seen, QStringList{QStringLiteral("预算>150 含未记账")}) << xmMxzCaption(k.mx).toStdString();
        EXPECT_EQ(mx->query().projects, only002) << xmMxzCaption(k.mx).toStdString();
        EXPECT_TRUE(mx->query().include);
    }
    answer.stop();

    XmMxzWindow* bx = openXmMxzWindow(XmBook::BmXmMxz);
    XmWindow* bm = openXmWindow(XmKind::BmZZ);
    ASSERT_TRUE(bx && bm);
    ASSERT_EQ(bm->cboQueryType->currentIndex(), 0);
    bx->cboQueryType->setCurrentIndex(1);
    bx->setPageStyle(PageStyle::WbJe);
    for (bool open : {true, false}) {
        if (!open) delete openXmWindow(XmKind::BmZZ);
        bx->runCommand(QStringLiteral("rDrillZZ"));
        bm = openXmWindow(XmKind::BmZZ);
        ASSERT_NE(bm, nullptr) << open;
        EXPECT_EQ(bm->cboQueryType->currentText(), QStringLiteral("按项目查")) << open;
        EXPECT_EQ(bm->pageStyle(), PageStyle::WbJe) << open;
        EXPECT_EQ(bm->query().projects, only002) << open;
        const auto* cond = qobject_cast<const XmCondDialog*>(bm->condDialog());
        ASSERT_NE(cond, nullptr) << open;
        EXPECT_EQ(cond->xmFilter->txtValue[0]->text(), QStringLiteral("150")) << open;
        EXPECT_TRUE(cond->chkInclude->isChecked()) << open;
    }
    // From a balance table (no filter): the dialog follows the book, its filter rows empty.
    DrillRequest fromBalance;
    fromBalance.account = QStringLiteral("8830");
    fromBalance.monthFrom = 1;
    fromBalance.monthTo = 4;
    fromBalance.key.insert(QStringLiteral("citem_class"), QStringLiteral("01"));
    drillTo(xmCaption(XmKind::BmZZ), fromBalance);
    bm = openXmWindow(XmKind::BmZZ);
    ASSERT_NE(bm, nullptr);
    EXPECT_TRUE(bm->query().projects.isEmpty());
    const auto* cond = qobject_cast<const XmCondDialog*>(bm->condDialog());
    ASSERT_NE(cond, nullptr);
    EXPECT_FALSE(cond->xmFilter->isSet());
    EXPECT_FALSE(cond->chkInclude->isChecked());
}

// 部门项目明细账 shows the names only (period, account, the code columns and the second digest
// hidden): by department the department's name before the project's, by project the other way.
TEST(XmWindow, DeptProjectDetailColumns)
{
    XmWindowEnv e;
    const XmQuery q{.itemClass = QStringLiteral("01"), .account = QStringLiteral("8830"), .m1 = 1, .m2 = 3};
    XmMxzWindow* w = showXmMxzBook(XmBook::BmXmMxz, q, true);
    ASSERT_NE(w, nullptr);
    for (int view : {0, 1}) {
        SCOPED_TRACE(view);
        w->cboQueryType->setCurrentIndex(view);
        const BookLayout& l = w->grid()->bookLayout();
        ASSERT_GT(l.count(), 12);
        for (int c = 0; c <= 12; ++c) {
            const bool hidden = c == 0 || (c >= 4 && c <= 7) || c == 9 || c == 12;
            EXPECT_EQ(w->grid()->colWidthTwips(c) == 0, hidden) << c << " " << l.columns[c].caption.toStdString();
        }
        const QString first = view == 0 ? QStringLiteral("部门") : QStringLiteral("项目");
        const QString second = view == 0 ? QStringLiteral("项目") : QStringLiteral("部门");
        EXPECT_EQ(l.columns[7].caption, first + QStringLiteral("编码"));
        EXPECT_EQ(l.columns[8].caption, first + QStringLiteral("名称"));
        EXPECT_EQ(l.columns[9].caption, second + QStringLiteral("编码"));
        EXPECT_EQ(l.columns[10].caption, second + QStringLiteral("名称"));
        const BookRow& line = *std::find_if(w->currentPage().rows.begin(), w->currentPage().rows.end(),
                                            [](const BookRow& r) { return r.kind == BookRowKind::Line; });
        EXPECT_EQ(line.cell(8), view == 0 ? QStringLiteral("办公室") : QStringLiteral("办公楼工程"));
        EXPECT_EQ(line.cell(10), view == 0 ? QStringLiteral("办公楼工程") : QStringLiteral("办公室"));
    }
}

// 项目三栏总账's print ends its head with the local currency; the batch print of the three-column
// ledgers names its document (and so the PDF file it proposes) 项目三栏明细账.
TEST(XmWindow, ThreeColumnPrintsNameTheirCurrencyAndDocument)
{
    XmWindowEnv e;
    const XmQuery q{.itemClass = QStringLiteral("01"), .account = QStringLiteral("8830"), .project = QStringLiteral("001")};
    XmWindow* sl = showXmBook(XmKind::SLZZ, q, true);
    ASSERT_NE(sl, nullptr);
    const QString currency = QStringLiteral("本币名称：") + e.sys.AccInfo().CurName;
    EXPECT_EQ(sl->printHead().value(QStringLiteral("BB")), currency);
    const QString pdf = e.tmp.filePath(QStringLiteral("xmslzz.pdf"));
    ASSERT_EQ(sl->printToPdf(pdf), 0);
    test::expectPdfShows(pdf, {QStringLiteral("项目三栏总账"), QStringLiteral("项目：办公楼工程"), currency});

    frmXmSLMxzPrn d(e.sp);
    pick(d.cboXmClass, QStringLiteral("01"));
    d.cboMonthStart->setCurrentIndex(d.cboMonthStart->findData(1));
    d.cboMonthEnd->setCurrentIndex(d.cboMonthEnd->findData(12));
    d.txtXm->setText(QStringLiteral("001"));
    ASSERT_GT(test::runBatchToPdf(d, e.tmp.filePath(QStringLiteral("slmxz.pdf"))), 0);
    EXPECT_EQ(d.RTPrn1->strrtpDocName, QStringLiteral("项目三栏明细账"));
    EXPECT_EQ(test::programOutput(QStringLiteral("pdfinfo"), {e.tmp.filePath(QStringLiteral("slmxz.pdf"))}).contains(QStringLiteral("项目三栏明细账")), true);
}

// What the project books say in their own cases: a task that cannot be ended, on cancelling the
// condition dialog and on closing the book (项目总账, 项目三栏总账, 项目科目明细账, 项目三栏明细账;
// the others say nothing), and the wait texts of a fill, hidden again once the page shows.
TEST(XmWindow, TextsOfTheirCases)
{
    XmWindowEnv e;
    bookServices().taskCheck = [](const QString&, int op) { return op != 0; };
    const XmQuery q{.itemClass = QStringLiteral("01"), .account = QStringLiteral("8830"), .project = QStringLiteral("001")};
    struct Case {
        const char* what;
        std::function<void()> act;
        bool says;
    };
    const Case cases[] = {
        {"cancel 项目总账条件", [&] { XmCondDialog(XmKind::KmYE, e.sp).reject(); }, true},
        {"cancel 项目三栏总账条件", [&] { XmCondDialog(XmKind::SLZZ, e.sp).reject(); }, true},
        {"cancel 项目科目总账条件", [&] { XmCondDialog(XmKind::KmZZ, e.sp).reject(); }, false},
        {"cancel 项目科目明细账条件", [&] { XmMxzCondDialog(XmBook::KmMxz, e.sp).reject(); }, true},
        {"cancel 项目三栏明细账条件", [&] { XmMxzCondDialog(XmBook::SlMxz, e.sp).reject(); }, true},
        {"cancel 项目分类明细账条件", [&] { XmMxzCondDialog(XmBook::FlMxz, e.sp).reject(); }, false},
        {"close 项目总账(详细)", [&] { showXmBook(XmKind::ZZ, q, true)->close(); }, true},
        {"close 项目三栏明细账", [&] { showXmMxzBook(XmBook::SlMxz, q, true)->close(); }, true},
        {"close 项目明细账", [&] { showXmMxzBook(XmBook::XmMxz, q, true)->close(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui::clearShownMessages();
        c.act();
        if (!c.says) {
            EXPECT_TRUE(ui::shownMessages().isEmpty()) << e.lastMessage().toStdString();
            continue;
        }
        ASSERT_EQ(ui::shownMessages().size(), 1);
        EXPECT_EQ(e.lastMessage(), QStringLiteral("功能释放失败"));
        EXPECT_EQ(ui::shownMessages().last().style & 0x70, ui::vbInformation);
        EXPECT_EQ(ui::shownMessages().last().title, QStringLiteral("提示信息"));
    }
    bookServices().taskCheck = nullptr;

    struct Fill {
        std::function<BookWindow*()> open;
        QStringList texts;
    };
    const QString query = QStringLiteral("正在处理相关数据，请稍候 ...");
    const Fill fills[] = {
        {[&]() -> BookWindow* { return showXmBook(XmKind::KmZZ, q, true); }, {query}},
        {[&]() -> BookWindow* { return showXmBook(XmKind::ZZ, q, true); }, {query, QStringLiteral("正在显示...")}},
        {[&]() -> BookWindow* { return showXmMxzBook(XmBook::SlMxz, q, true); }, {QStringLiteral("正在准备相关数据,请稍候...")}},
        {[&]() -> BookWindow* { return showXmMxzBook(XmBook::KmMxz, q, true); }, {}},
    };
    for (const Fill& f : fills) {
        BookWindow* w = f.open();
        ASSERT_NE(w, nullptr);
        SCOPED_TRACE(w->objectName().toStdString());
        auto* msg = w->findChild<QLabel*>(QStringLiteral("lblMsg"));
        ASSERT_NE(msg, nullptr);
        QStringList said;
        auto shown = w->stopFlag().message;
        w->stopFlag().message = [&](const QString& t) {
            said << t;
            shown(t);
            EXPECT_TRUE(msg->isVisibleTo(w));
        };
        if (auto* x = qobject_cast<XmWindow*>(w)) x->setQuery(q);
        else qobject_cast<XmMxzWindow*>(w)->setQuery(q);
        said.removeDuplicates(); // a query may read its page twice
        EXPECT_EQ(said, f.texts);
        EXPECT_FALSE(msg->isVisibleTo(w));
    }
}

// 明细 of 项目总账(详细) keeps to the accounts of its condition (a parent stands for the accounts
// under it) and the department of the condition: one account is named in the head.
TEST(XmWindow, ProjectDetailLedgerKeepsToTheAccountsOfItsGeneralLedger)
{
    XmWindowEnv e;
    struct Case {
        const char* accounts;
        QStringList lines;  // accounts of the detail ledger's lines
        const char* head;   // "" no account named
    };
    for (const Case& c : {Case{"8831", {QStringLiteral("8831")}, "科目：8831"}, Case{"", {QStringLiteral("8830"), QStringLiteral("8831")}, ""}}) {
        SCOPED_TRACE(c.accounts);
        const XmQuery q{.itemClass = QStringLiteral("01"), .accounts = QString::fromUtf8(c.accounts), .project = QStringLiteral("001")};
        XmWindow* zz = showXmBook(XmKind::ZZ, q, true);
        ASSERT_NE(zz, nullptr);
        zz->rDrillMXZ();
        XmMxzWindow* xm = openXmMxzWindow(XmBook::XmMxz);
        ASSERT_NE(xm, nullptr) << e.lastMessage().toStdString();
        QStringList lines;
        for (const BookRow& r : xm->currentPage().rows)
            if (r.kind == BookRowKind::Line && !lines.contains(r.cell(xmCode))) lines << r.cell(xmCode);
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(xm->currentPage().head.value(QStringLiteral("Km")).section(QLatin1Char(' '), 0, 0), QString::fromUtf8(c.head));
        EXPECT_TRUE(xm->lblXm->text().startsWith(QStringLiteral("项目：001"))) << xm->lblXm->text().toStdString();
    }
}

// The condition dialogs bear their book's name and name their class combo as the detail dialogs do.
TEST(XmWindow, ConditionDialogCaptions)
{
    XmWindowEnv e;
    const std::pair<XmKind, const char*> general[] = {{XmKind::KmZZ, "项目科目总账条件"}, {XmKind::KmYE, "项目总账条件"},
                                                      {XmKind::SLZZ, "项目三栏总账条件"},  {XmKind::BmZZ, "部门项目总账条件"},
                                                      {XmKind::FLZZ1, "项目分类总账条件"}};
    for (const auto& [k, caption] : general) {
        XmCondDialog d(k, e.sp);
        EXPECT_EQ(d.windowTitle(), QString::fromUtf8(caption));
        EXPECT_EQ(d.findChild<QComboBox*>(QStringLiteral("cboXmClass")), d.cboClass) << caption;
    }
    const std::pair<XmBook, const char*> detail[] = {{XmBook::XmMxz, "项目明细账条件"}, {XmBook::KmMxz, "项目科目明细账条件"},
                                                     {XmBook::SlMxz, "项目三栏明细账条件"}, {XmBook::FlMxz, "项目分类明细账条件"},
                                                     {XmBook::BmXmMxz, "部门项目明细账条件"}};
    for (const auto& [b, caption] : detail) EXPECT_EQ(XmMxzCondDialog(b, e.sp).windowTitle(), QString::fromUtf8(caption));
}

// 定位 finds the row whose code column holds the chosen code, not any cell that contains the
// text: project 003 is found below voucher 记-0030 of project 001; a project not on the page is
// reported and the current row stays.
TEST(XmWindow, LocateFindsTheRowOfTheChosenCode)
{
    XmWindowEnv e;
    e.xmVoucher(1, 30, QStringLiteral("8830"), QStringLiteral("01"), QStringLiteral("001"), test::Y(10));
    XmQuery q;
    q.itemClass = QStringLiteral("01");
    q.account = QStringLiteral("8830");
    q.m2 = 4;
    q.include = true;
    XmMxzWindow* w = showXmMxzBook(XmBook::KmMxz, q, true);
    ASSERT_NE(w, nullptr);
    const QVector<BookRow>& rows = w->currentPage().rows;
    int voucher30 = -1, first003 = -1;
    for (int i = 0; i < rows.size(); ++i) {
        if (voucher30 < 0 && rows[i].cell(xmVoucher).contains(QStringLiteral("003"))) voucher30 = i;
        if (first003 < 0 && rows[i].cell(xmItem) == QStringLiteral("003")) first003 = i;
    }
    ASSERT_GE(voucher30, 0);
    ASSERT_GT(first003, voucher30);
    w->grid()->setCurrentRowIndex(0);
    EXPECT_EQ(test::locateRow(w, QStringLiteral("003")), QStringLiteral("项目"));
    EXPECT_EQ(w->grid()->currentRowIndex(), first003);

    // Without the unposted month 4, project 003 has no row.
    q.include = false;
    w = showXmMxzBook(XmBook::KmMxz, q, true);
    ASSERT_NE(w, nullptr);
    w->grid()->setCurrentRowIndex(1);
    ui::clearShownMessages();
    test::locateRow(w, QStringLiteral("003"));
    EXPECT_EQ(e.lastMessage(), QStringLiteral("没有找到该记录！"));
    EXPECT_EQ(w->grid()->currentRowIndex(), 1);
}

// Each window locates what its rows are, in the column of their codes.
TEST(XmWindow, EachWindowLocatesWhatItsRowsAre)
{
    XmWindowEnv e;
    XmQuery q;
    q.itemClass = QStringLiteral("01");
    q.account = QStringLiteral("8830");
    q.project = QStringLiteral("001");
    q.m2 = 4;
    q.include = true;
    XmQuery every = q; // 部门项目明细账: every project of the account
    every.project.clear();
    const struct {
        const char* name;
        std::function<BookWindow*()> open;
        const char* typed;
        const char* caption;
        int column;
    } cases[] = {
        {"项目科目总账", [&] { return showXmBook(XmKind::KmZZ, q, true); }, "002", "项目", 3},
        {"项目总账", [&] { return showXmBook(XmKind::KmYE, q, true); }, "003", "项目", 1},
        {"项目总账(详细)", [&] { return showXmBook(XmKind::ZZ, q, true); }, "8831", "科目", 1},
        {"部门项目总账 按部门查", [&] { return showXmBook(XmKind::BmZZ, q, true); }, "02", "部门", 1},
        {"部门项目总账 按项目查",
         [&] {
             XmWindow* w = showXmBook(XmKind::BmZZ, q, true);
             w->cboQueryType->setCurrentIndex(1);
             return w;
         },
         "003", "项目", 1},
        {"项目明细账", [&] { return showXmMxzBook(XmBook::XmMxz, q, true); }, "8831", "科目", xmCode},
        {"部门项目明细账 按部门查", [&] { return showXmMxzBook(XmBook::BmXmMxz, every, true); }, "02", "部门", xmDept},
        {"部门项目明细账 按项目查",
         [&] {
             XmMxzWindow* w = showXmMxzBook(XmBook::BmXmMxz, every, true);
             w->cboQueryType->setCurrentIndex(1);
             return w;
         },
         "003", "项目", xmDept}, // by project the project's columns come first
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BookWindow* w = c.open();
        ASSERT_NE(w, nullptr);
        w->grid()->setCurrentRowIndex(0);
        EXPECT_EQ(test::locateRow(w, QLatin1String(c.typed)), QString::fromUtf8(c.caption));
        const int r = w->grid()->currentRowIndex();
        ASSERT_GE(r, 0);
        EXPECT_EQ(w->grid()->TextMatrix(r, c.column), QLatin1String(c.typed));
        for (int i = 0; i < r; ++i) EXPECT_NE(w->grid()->TextMatrix(i, c.column), QLatin1String(c.typed)) << i;
    }

    // 项目分类总账: a category of class 02.
    q.itemClass = QStringLiteral("02");
    q.account = QStringLiteral("8840");
    q.gradeFrom = 1;
    q.gradeTo = 2;
    XmWindow* fl = showXmBook(XmKind::FLZZ1, q, true);
    ASSERT_NE(fl, nullptr);
    fl->grid()->setCurrentRowIndex(0);
    EXPECT_EQ(test::locateRow(fl, QStringLiteral("102")), QStringLiteral("项目分类"));
    ASSERT_GE(fl->grid()->currentRowIndex(), 0);
    EXPECT_EQ(fl->grid()->TextMatrix(fl->grid()->currentRowIndex(), 1), QStringLiteral("102"));
}

// The inventory kept as project class "ch" is offered by the project books, which read its
// goods as the projects and its inventory classes as the categories: names, listed columns,
// the dialogs' entries, the heads and 定位 all come from the inventory archive.
TEST(XmWindow, InventoryClassIsReadFromTheInventoryArchive)
{
    XmWindowEnv e;
    ASSERT_TRUE(e.inventoryClass());
    XmCondDialog zzCond(XmKind::ZZ, e.sp);
    ASSERT_GE(zzCond.cboClass->findText(QStringLiteral("ch 存货")), 0);
    pickAllAccounts(&zzCond, QStringLiteral("ch"));
    zzCond.txtXm->setText(QStringLiteral("螺纹钢"));
    XmQuery q;
    ASSERT_TRUE(zzCond.check(q)) << e.lastMessage().toStdString();
    EXPECT_EQ(q.project, QStringLiteral("I1"));

    q.itemClass = QStringLiteral("ch");
    q.account = QStringLiteral("8860");
    q.m1 = 1;
    q.m2 = 3;
    XmWindow* km = showXmBook(XmKind::KmZZ, q, true);
    ASSERT_NE(km, nullptr);
    const int md = km->grid()->bookLayout().indexOf(QStringLiteral("md"));
    const int sizeCol = km->grid()->bookLayout().indexOf(QStringLiteral("list_cInvStd"));
    ASSERT_GE(sizeCol, 0);
    QStringList shown;
    for (const BookRow& r : km->currentPage().rows) shown << r.cell(3) + QLatin1Char(' ') + r.cell(4) + QLatin1Char(' ') + r.cell(sizeCol) + QLatin1Char(' ') + r.cell(md);
    EXPECT_EQ(shown.mid(0, 2), (QStringList{"I1 螺纹钢 Φ12 60.00", "I2 水泥  25.00"}));
    km->grid()->setCurrentRowIndex(0);
    EXPECT_EQ(test::locateRow(km, QStringLiteral("水泥")), QStringLiteral("项目"));
    EXPECT_EQ(km->grid()->TextMatrix(km->grid()->currentRowIndex(), 3), QStringLiteral("I2"));

    // 项目总账(详细) of a good names it.
    q.project = QStringLiteral("I1");
    XmWindow* zz = showXmBook(XmKind::ZZ, q, true);
    ASSERT_NE(zz, nullptr);
    EXPECT_EQ(zz->currentPage().head.value(QStringLiteral("Km")), QStringLiteral("项目：螺纹钢"));
    EXPECT_EQ(column(zz, 1).first(), QStringLiteral("8860"));

    // 项目分类总账: the inventory classes of grades 1 and 2.
    q.gradeFrom = 1;
    q.gradeTo = 2;
    XmWindow* fl = showXmBook(XmKind::FLZZ1, q, true);
    ASSERT_NE(fl, nullptr);
    const int flDebit = fl->grid()->bookLayout().indexOf(QStringLiteral("md"));
    QStringList cats;
    for (const BookRow& r : fl->currentPage().rows) cats << r.cell(1) + QLatin1Char(' ') + r.cell(2) + QLatin1Char(' ') + r.cell(flDebit);
    EXPECT_TRUE(cats.contains(QStringLiteral("01 原材料 85.00"))) << cats.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(cats.contains(QStringLiteral("0101 钢材 60.00"))) << cats.join(QLatin1Char('|')).toStdString();

    // 项目分类总账(详细) of an inventory class heads it by code and name, on screen and in print.
    q.category = QStringLiteral("01");
    XmWindow* fl2 = showXmBook(XmKind::FLZZ2, q, true);
    ASSERT_NE(fl2, nullptr);
    const QLabel* info = fl2->findChild<QLabel*>(QStringLiteral("lblPageInfo"));
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->text().contains(QStringLiteral("分类：01 原材料"))) << info->text().toStdString();
    const QString flPdf = e.tmp.filePath(QStringLiteral("flzz2_ch.pdf"));
    ASSERT_EQ(fl2->printToPdf(flPdf), 0);
    test::expectPdfShows(flPdf, {QStringLiteral("分类：01 原材料")});
    q.category.clear();

    // 项目科目明细账 and 部门项目明细账: the goods' lines under their names.
    q.project.clear();
    for (XmBook b : {XmBook::KmMxz, XmBook::BmXmMxz}) {
        XmMxzWindow* mx = showXmMxzBook(b, q, true);
        ASSERT_NE(mx, nullptr);
        QStringList lines;
        for (const BookRow& r : mx->currentPage().rows)
            if (r.kind == BookRowKind::Line) lines << r.cell(xmItem) + QLatin1Char(' ') + r.cell(xmItemName);
        EXPECT_EQ(lines, (QStringList{"I1 螺纹钢", "I2 水泥"})) << xmMxzCaption(b).toStdString();
    }
}

// After a load the cursor stands on the first data row at the opening direction, in the grid.
TEST(XmWindow, ALoadPutsTheCursorOnTheFirstRow)
{
    XmWindowEnv e;
    const XmQuery q{.itemClass = QStringLiteral("01"), .account = QStringLiteral("8830")};
    XmWindow* km = showXmBook(XmKind::KmZZ, q, true);
    ASSERT_NE(km, nullptr);
    km->show();
    QApplication::setActiveWindow(km);
    QApplication::processEvents();
    const int v = XmValueFirst(int(km->xmSource()->listCols().size()));
    EXPECT_EQ(km->grid()->currentIndex().row(), 0);
    EXPECT_EQ(km->grid()->currentIndex().column(), v);
    EXPECT_EQ(km->focusWidget(), km->grid()) << (km->focusWidget() ? km->focusWidget()->objectName().toStdString() + " " + km->focusWidget()->metaObject()->className() : "");
    // 项目三栏总账: on the first month, below the opening row.
    XmQuery sq = q;
    sq.project = QStringLiteral("001");
    XmWindow* sl = showXmBook(XmKind::SLZZ, sq, true);
    ASSERT_NE(sl, nullptr);
    ASSERT_GT(sl->grid()->Rows(), 2);
    EXPECT_EQ(sl->grid()->currentRowIndex(), 1);
    EXPECT_EQ(sl->grid()->TextMatrix(1, sl->grid()->model()->columnCount() - 1), QStringLiteral("1")) << "the month of the row";
}

// 列示 shows the class's list columns until the next selection: a new query, another department
// of 项目总账 or a drill back lays the grid out with them hidden and 列示 raised.
TEST(XmWindow, ANewSelectionHidesTheListColumns)
{
    XmWindowEnv e;
    XmQuery q = test::quarterQuery(QStringLiteral("8830"));
    for (XmKind k : {XmKind::KmZZ, XmKind::KmYE, XmKind::BmZZ}) {
        SCOPED_TRACE(xmCaption(k).toStdString());
        XmWindow* w = showXmBook(k, q, true);
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(w->xmSource()->listCols().size(), 1);
        const int list = 5;
        EXPECT_FALSE(xmColumnShown(w, list));
        w->rList();
        EXPECT_TRUE(xmColumnShown(w, list));
        EXPECT_TRUE(xmToolPressed(w, "tbList"));
        if (w->RefGridBm) {
            w->RefGridBm->setCurrentIndex(1); // another department
        } else {
            showXmBook(k, q, true);
        }
        EXPECT_FALSE(xmColumnShown(w, list));
        EXPECT_FALSE(xmToolPressed(w, "tbList"));
    }
}

// What the two views of 部门项目总账 and 部门项目明细账 keep between fills: the view chosen (按项目查)
// stays, with its grid, through another page style, another account, 还原 and 查询 again.
TEST(XmWindow, TheChosenViewOfTheDepartmentProjectBooksIsKeptBetweenFills)
{
    XmWindowEnv e;
    const XmQuery q{.itemClass = QStringLiteral("01"), .account = QStringLiteral("8830"), .m1 = 1, .m2 = 4, .include = true};
    struct Book {
        const char* name;
        std::function<BookWindow*()> open;
        std::function<QComboBox*()> view;
        std::function<void()> searchAgain; // 查询, the dialog answered with its OK
        int keyColumn;
    };
    const Book books[] = {
        {"部门项目总账", [&] { return showXmBook(XmKind::BmZZ, q, true); }, [] { return openXmWindow(XmKind::BmZZ)->cboQueryType; },
         [] {
             QTimer::singleShot(0, [] {
                 if (auto* d = qobject_cast<XmCondDialog*>(QApplication::activeModalWidget())) d->cmdOK_Click();
             });
             openXmWindow(XmKind::BmZZ)->runCommand(QStringLiteral("rSearch"));
         },
         1},
        {"部门项目明细账", [&] { return showXmMxzBook(XmBook::BmXmMxz, q, true); },
         [] { return openXmMxzWindow(XmBook::BmXmMxz)->cboQueryType; },
         [] {
             QTimer::singleShot(0, [] {
                 if (auto* d = qobject_cast<XmMxzCondDialog*>(QApplication::activeModalWidget())) d->cmdOK_Click();
             });
             openXmMxzWindow(XmBook::BmXmMxz)->runCommand(QStringLiteral("rSearch"));
         },
         7},
    };
    // What the window shows: the view's name and the caption over the column of the view's
    // first key (部门... by department, 项目... by project).
    auto shown = [](BookWindow* w, QComboBox* view, int keyColumn) {
        return view->currentText() + QLatin1Char('|') + w->grid()->bookLayout().columns.value(keyColumn).caption;
    };
    for (const Book& b : books) {
        SCOPED_TRACE(b.name);
        BookWindow* w = b.open();
        ASSERT_NE(w, nullptr);
        w->show();
        QCoreApplication::processEvents();
        const struct {
            const char* fill;
            std::function<void()> run;
        } fills[] = {
            {"another page style",
             [&] {
                 ASSERT_TRUE(w->styleCombo() && w->styleCombo()->count() > 1);
                 w->styleCombo()->setCurrentIndex((w->styleCombo()->currentIndex() + 1) % w->styleCombo()->count());
             }},
            {"another account",
             [&] {
                 ASSERT_TRUE(w->pageCombo() && w->pageCombo()->count() > 1);
                 w->pageCombo()->setCurrentIndex((w->pageCombo()->currentIndex() + 1) % w->pageCombo()->count());
             }},
            {"还原", [&] { w->runCommand(QStringLiteral("rRestore")); }},
            {"查询 again", b.searchAgain},
        };
        for (const auto& f : fills) {
            SCOPED_TRACE(f.fill);
            b.view()->setCurrentIndex(1);
            const QString before = shown(w, b.view(), b.keyColumn);
            ASSERT_TRUE(before.startsWith(QStringLiteral("按项目查|项目"))) << before.toStdString();
            f.run();
            QCoreApplication::processEvents();
            EXPECT_EQ(shown(w, b.view(), b.keyColumn), before);
            EXPECT_GT(w->grid()->Rows(), 0);
        }
    }
}

// What each window keeps between two fills, refilled every way it offers: a page style, 累计,
// 列示, 转换, 还原, another account, department or project chosen in the window, 查询 answered
// with its OK, and 累计, another view or a drill's condition arriving while a page fills. Each
// row names what the refill changes; everything else of the window stays as it was (the
// current row too, unless the rows were read anew). A voucher another station posts before
// the window shows an account again is in its figures.
TEST(XmWindow, EachWindowKeepsWhatItKeepsBetweenFills)
{
    XmWindowEnv e;
    XmWidthsHome home;
    ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbOK); });
    auto queryOf = [](XmKind k) {
        XmQuery q = test::quarterQuery(k == XmKind::ZZ ? QString() : QStringLiteral("8830"), k == XmKind::ZZ || k == XmKind::SLZZ ? QStringLiteral("001") : QString());
        if (k == XmKind::FLZZ2) q.category = QStringLiteral("1");
        if (k == XmKind::FLZZ1) q.gradeTo = 1;
        return q;
    };
    // What the window shows: style | page | 累计 | 列示 | English names | current row | its box.
    // 累计 and 列示 read "on" only when the button is down and the columns show, "off" when
    // neither, anything else says which of the two disagrees.
    auto seen = [](XmWindow* w) {
        const int v = XmValueFirst(int(w->xmSource()->listCols().size()));
        auto two = [](bool button, bool shown) { return button == shown ? QString::fromLatin1(button ? "on" : "off") : QStringLiteral("button %1 columns %2").arg(button).arg(shown); };
        QStringList s;
        s << w->styleCombo()->currentText() << w->pageCombo()->currentText();
        s << (w->kind() == XmKind::SLZZ ? QStringLiteral("-") : two(xmToolPressed(w, "tbView2"), xmColumnShown(w, v + 12)));
        s << (w->xmSource()->listCols().isEmpty() || w->kind() == XmKind::FLZZ1 || w->kind() == XmKind::ZZ ? QStringLiteral("-")
                                                                                                              : two(xmToolPressed(w, "tbList"), xmColumnShown(w, 5)));
        s << (w->kind() == XmKind::ZZ ? QString::fromLatin1(xmColumnShown(w, 3) ? "english" : "chinese") : QStringLiteral("-"));
        s << QString::number(w->grid()->currentRowIndex());
        s << (w->RefGridBm ? w->RefGridBm->currentText() : w->RefGridXm ? w->RefGridXm->currentText() : w->cboQueryType ? w->cboQueryType->currentText() : QString());
        return s;
    };
    enum Field { Style, Page, Cumulative, List, English, Row, Box };
    struct Way {
        const char* name;
        std::function<bool(XmWindow*)> run; // false: the window does not offer it
        QList<Field> changes;               // what the refill changes (the rest stays)
        bool defaultWidths = false;         // the widths the book lays out, not the operator's
    };
    auto whileFilling = [](XmWindow* w, const std::function<void()>& meanwhile) {
        bool done = false;
        const QMetaObject::Connection c = QObject::connect(w, &BookWindow::progressText, w, [&] {
            if (done || !w->isFilling()) return;
            done = true;
            meanwhile();
        });
        w->showPage(w->pageIndex());
        QObject::disconnect(c);
        EXPECT_TRUE(done);
    };
    auto searchAgain = [](XmWindow* w) {
        QTimer::singleShot(0, [] {
            if (auto* d = qobject_cast<XmCondDialog*>(QApplication::activeModalWidget())) {
                d->cmdOK_Click();
                if (d->isVisible()) d->reject();
            }
        });
        return w->runCommand(QStringLiteral("rSearch"));
    };
    const Way ways[] = {
        {"another page style", [](XmWindow* w) { w->styleCombo()->setCurrentIndex(1); return true; }, {Style}},
        {"another page style and back",
         [](XmWindow* w) {
             w->styleCombo()->setCurrentIndex(1);
             w->styleCombo()->setCurrentIndex(0);
             return true;
         },
         {}},
        {"累计", [](XmWindow* w) { return w->runCommand(QStringLiteral("rView2")); }, {Cumulative}},
        {"列示", [](XmWindow* w) { return w->runCommand(QStringLiteral("rList")); }, {List}},
        {"转换", [](XmWindow* w) { return w->runCommand(QStringLiteral("rCode")); }, {English}},
        {"还原", [](XmWindow* w) { return w->runCommand(QStringLiteral("rRestore")); }, {}, true},
        {"another account",
         [](XmWindow* w) {
             if (w->kind() == XmKind::ZZ || w->kind() == XmKind::KmYE || w->pageCount() < 2) return false;
             w->pageCombo()->setCurrentIndex((w->pageIndex() + 1) % w->pageCount());
             return true;
         },
         {Page, Row}},
        {"another department or project",
         [](XmWindow* w) {
             QComboBox* box = w->RefGridBm ? w->RefGridBm : w->RefGridXm;
             if (!box || box->count() < 2) return false;
             box->setCurrentIndex((box->currentIndex() + 1) % box->count());
             return true;
         },
         {Box, Row}},
        {"查询 again", [&](XmWindow* w) { return w->kind() != XmKind::FLZZ2 && searchAgain(w); }, {Row}},
        {"累计 while a page fills",
         [&](XmWindow* w) {
             if (w->kind() == XmKind::SLZZ) return false; // no 累计
             whileFilling(w, [w] {
                 if (QAction* a = w->toolBar()->findChild<QAction*>(QStringLiteral("tbView2"))) a->trigger();
             });
             return true;
         },
         {Row}},
        {"another view or box while a page fills",
         [&](XmWindow* w) {
             QComboBox* box = w->cboQueryType ? w->cboQueryType : w->RefGridBm ? w->RefGridBm : w->RefGridXm;
             if (!box || box->count() < 2 || w->kind() == XmKind::SLZZ) return false; // its one statement says nothing meanwhile
             whileFilling(w, [box] { box->setCurrentIndex((box->currentIndex() + 1) % box->count()); });
             return true;
         },
         {Row}},
        {"a drill's condition while a page fills",
         [&](XmWindow* w) {
             if (w->kind() == XmKind::SLZZ) return false;
             XmQuery other = w->query();
             other.m1 = other.m2 = 2;
             other.pageStyle = QStringLiteral("数量外币式");
             whileFilling(w, [w, other] { showXmBook(w->kind(), other, true); });
             EXPECT_EQ(w->query().m1, 1);
             EXPECT_EQ(w->currentPage().head.value(QStringLiteral("Month")), QStringLiteral("月份：") + e.sys.Periods().MonthText(0) + QLatin1Char('-') + e.sys.Periods().MonthText(2));
             return true;
         },
         {Row}},
    };
    for (XmKind k : kAllKinds) {
        for (const Way& way : ways) {
            SCOPED_TRACE(xmCaption(k).toStdString() + ": " + way.name);
            for (XmKind o : kAllKinds) delete openXmWindow(o);
            XmWindow* w = showXmBook(k, queryOf(k), true);
            ASSERT_NE(w, nullptr);
            w->show();
            QCoreApplication::processEvents();
            ASSERT_GT(w->grid()->Rows(), 1);
            // The operator's own choices first: the last row current, a column dragged wider.
            const int row = w->grid()->Rows() - 1;
            w->grid()->setCurrentRowIndex(row);
            int wide = w->grid()->Cols() - 1;
            while (wide > 0 && w->grid()->colWidthTwips(wide) == 0) --wide;
            const int dragged = w->grid()->colWidthTwips(wide) + 600;
            w->grid()->setColWidthTwips(wide, dragged);
            const QStringList before = seen(w);
            ui::clearShownMessages();
            if (!way.run(w)) continue;
            QCoreApplication::processEvents();
            const QStringList after = seen(w);
            for (int f = Style; f <= Box; ++f) {
                const bool changes = way.changes.contains(Field(f));
                if (f == Row && changes) {
                    // Rows read anew: the cursor on the first row of the new fill.
                    EXPECT_EQ(after[f], QString::number(k == XmKind::SLZZ ? 1 : 0));
                } else if (changes && before[f] != QStringLiteral("-")) {
                    EXPECT_NE(after[f], before[f]) << f;
                } else {
                    EXPECT_EQ(after[f], before[f]) << f;
                }
            }
            for (const QString& s : after) EXPECT_FALSE(s.startsWith(QStringLiteral("button"))) << s.toStdString();
            // The width dragged stays (a page style keeps its own) but where 还原 sets the defaults back.
            if (!way.changes.contains(Style)) {
                EXPECT_NEAR(w->grid()->colWidthTwips(wide), way.defaultWidths ? w->grid()->bookLayout().columns.value(wide).width : dragged, 15);
            }
            EXPECT_EQ(w->grid()->Rows() > 0, true);
            EXPECT_TRUE(ui::shownMessages().isEmpty()) << ui::shownMessages().last().text.toStdString();
        }
    }
    // A voucher another station posts: each account chosen again shows it.
    for (XmKind o : kAllKinds) delete openXmWindow(o);
    XmWindow* km = showXmBook(XmKind::KmZZ, queryOf(XmKind::KmZZ), true);
    ASSERT_NE(km, nullptr);
    auto totalOf = [km](const char* account) {
        km->pageCombo()->setCurrentIndex(km->pageCombo()->findData(QLatin1String(account)));
        return km->currentPage().rows.last().cells.join(QLatin1Char('|'));
    };
    const QString before8830 = totalOf("8830"), before8831 = totalOf("8831");
    e.xmVoucher(3, 9, QStringLiteral("8830"), QStringLiteral("01"), QStringLiteral("002"), test::Y(7));
    e.xmVoucher(3, 10, QStringLiteral("8831"), QStringLiteral("01"), QStringLiteral("002"), test::Y(7));
    ASSERT_TRUE(e.post(3));
    EXPECT_NE(totalOf("8830"), before8830);
    EXPECT_NE(totalOf("8831"), before8831);
    ui::clearMessageScript();
}

// The two caption rows of every project book are light grey, in every page style.
TEST(XmWindow, CaptionRowsAreLightGrey)
{
    XmWindowEnv e;
    for (XmKind k : kAllKinds) {
        SCOPED_TRACE(xmCaption(k).toStdString());
        XmQuery q = test::quarterQuery(k == XmKind::ZZ ? QString() : QStringLiteral("8830"), k == XmKind::ZZ || k == XmKind::SLZZ ? QStringLiteral("001") : QString());
        q.category = QStringLiteral("1");
        XmWindow* w = showXmBook(k, q, true);
        ASSERT_NE(w, nullptr);
        for (int s = 0; s < w->styleCombo()->count(); ++s) {
            w->styleCombo()->setCurrentIndex(s);
            ASSERT_GT(w->grid()->Cols(), 0);
            for (int c = 0; c < w->grid()->Cols(); ++c)
                EXPECT_EQ(w->grid()->model()->headerData(c, Qt::Horizontal, Qt::BackgroundRole).value<QColor>(), QColor(224, 224, 224)) << c;
        }
    }
}

// Which value columns each project general ledger shows, in every page style with 累计 up and
// down: quantities in the quantity styles, foreign amounts in the foreign styles, amounts
// always, the since-month-1 columns only while 累计 is down, the empty columns never. 部门项目总账
// shows the names of its two keys in both views, and by project too the direction of each balance
// (an amount without its side would read a credit balance as a debit one).
TEST(XmWindow, EachStyleShowsItsColumns)
{
    XmWindowEnv e;
    XmWidthsHome home;
    for (XmKind k : {XmKind::KmZZ, XmKind::KmYE, XmKind::ZZ, XmKind::BmZZ, XmKind::FLZZ1, XmKind::FLZZ2}) {
        XmQuery q = test::quarterQuery(k == XmKind::ZZ ? QString() : QStringLiteral("8830"), k == XmKind::ZZ ? QStringLiteral("001") : QString());
        q.category = QStringLiteral("1");
        XmWindow* w = showXmBook(k, q, true);
        ASSERT_NE(w, nullptr);
        const int n = k == XmKind::FLZZ1 || k == XmKind::ZZ ? 0 : int(w->xmSource()->listCols().size());
        for (int view = 0; view < (k == XmKind::BmZZ ? 2 : 1); ++view) {
            if (w->cboQueryType) w->cboQueryType->setCurrentIndex(view);
            const bool byProject = view == 1;
            for (int s = 0; s < w->styleCombo()->count(); ++s) {
                w->styleCombo()->setCurrentIndex(s);
                const QString style = w->styleCombo()->currentText();
                for (bool cumulative : {false, true}) {
                    SCOPED_TRACE(xmCaption(k).toStdString() + " " + style.toStdString() + (cumulative ? " 累计" : "") + (byProject ? " 按项目查" : ""));
                    if (w->xmSource()->cumulative() != cumulative) w->rView2();
                    if (k == XmKind::BmZZ) {
                        // The code columns stay in the rows for the drills; the names show.
                        QString keys;
                        for (int c = 1; c <= 4; ++c) keys += xmColumnShown(w, c) ? QLatin1Char('x') : QLatin1Char('.');
                        EXPECT_EQ(keys, QStringLiteral(".x.x"));
                        EXPECT_EQ(w->grid()->bookLayout().columns[2].caption, byProject ? QStringLiteral("项目名称") : QStringLiteral("部门名称"));
                    }
                    QString seen, want;
                    for (int c = n + 5; c <= n + 26; ++c) {
                        const int at = c - n - 6; // 0..18 over the six groups of three
                        bool shown = c != n + 25 && c != n + 26;
                        if (c >= n + 6 && c <= n + 24 && c != n + 21) {
                            const int group = (c < n + 21 ? at : at - 1) / 3, member = (c < n + 21 ? at : at - 1) % 3;
                            if (member == 0) shown = style.startsWith(QStringLiteral("数量"));
                            if (member == 1) shown = style.contains(QStringLiteral("外币"));
                            if (group == 3 || group == 4) shown = shown && cumulative;
                        }
                        want += shown ? QLatin1Char('x') : QLatin1Char('.');
                        seen += xmColumnShown(w, c) ? QLatin1Char('x') : QLatin1Char('.');
                    }
                    EXPECT_EQ(seen, want);
                    EXPECT_FALSE(xmColumnShown(w, 0));
                    for (int c = 5; c < n + 5; ++c) EXPECT_EQ(xmColumnShown(w, c), w->xmSource()->listShown()) << c;
                }
            }
        }
    }
}

// 项目三栏明细账 lays out its heading, the months on the line under it, then on one line the
// project with its list and the account with its list, in that order, above the grid.
TEST(XmWindow, ThreeColumnLedgerShowsTheMonthsUnderTheHeadingAndTheProjectBeforeTheAccount)
{
    XmWindowEnv e;
    XmMxzWindow* w = showXmMxzBook(XmBook::SlMxz, test::quarterQuery(QStringLiteral("8830"), QStringLiteral("001")), true);
    ASSERT_NE(w, nullptr);
    w->resize(1280, 760);
    w->show();
    QApplication::processEvents();
    const char* names[] = {"lblHead", "lblMonth", "lblXm", "RefGridXm", "lblKm", "cboKM", "KvgridSP1"};
    QMap<QString, QRect> at;
    for (const char* n : names) {
        auto* c = w->findChild<QWidget*>(QLatin1String(n));
        ASSERT_NE(c, nullptr) << n;
        EXPECT_TRUE(c->isVisible()) << n;
        at[QLatin1String(n)] = QRect(c->mapTo(w, QPoint(0, 0)), c->size());
    }
    EXPECT_TRUE(w->lblMonth->text().startsWith(QStringLiteral("月份："))) << w->lblMonth->text().toStdString();
    EXPECT_LE(at["lblHead"].bottom(), at["lblMonth"].top());
    const QStringList line = {"lblXm", "RefGridXm", "lblKm", "cboKM"};
    for (const QString& n : line) {
        EXPECT_LE(at["lblMonth"].bottom(), at[n].top()) << n.toStdString();
        EXPECT_LE(at[n].bottom(), at["KvgridSP1"].top()) << n.toStdString();
        EXPECT_LE(std::abs(at[n].center().y() - at["cboKM"].center().y()), 4) << n.toStdString();
    }
    for (int i = 1; i < line.size(); ++i) EXPECT_LE(at[line[i - 1]].right(), at[line[i]].left()) << line[i].toStdString();
}

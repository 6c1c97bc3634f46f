// The formula wizard driven through its named controls: the term each kind of argument
// gives, the refusals of page 2, terms joined by operators, and going back to a term.
#include "DefFixture.h"
#include "Typing.h"

#include "periodend/transfer/def/frmZZDYGuide.h"
#include "periodend/transfer/formula/TransferSources.h"
#include "platform/suite/ReferDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QApplication>

using namespace gl;
using namespace gl::test;
using namespace gl::transfer;

namespace {

// One case for runTerm: line opens the wizard, row picks the page-1 entry, fill edits page 2, and
// expect is compared with the text runTerm hands back. A refusal is written with a leading "!", so
// it cannot be mistaken for a formula.
struct Term {
    const char* name;
    // Values may be left off the end: runTerm reads them with value(i), which gives an empty
    // string past the last one, so {"1001"} means an account and five empty items.
    QStringList line;   // grid line: account, dept, person, cus, sup, item
    // Index in List1, which fixes the function of the term: 0 gives QC, 3 QM, 7 FS on the credit
    // side, 18 JE, 21 TY, 22 RAVO and 29 a bare constant.
    int row;            // page-1 entry
    // Null leaves page 2 as the entry and the grid line set it up.
    std::function<void(frmZZDYGuide&)> fill;
    QString expect;     // the formula, or the message of a refusal
};

// Picks one entry, fills page 2 and finishes; the formula or "!" + the refusal.
QString runTerm(DefEnv& e, const Term& t)
{
    GuideLine line;
    line.account = t.line.value(0);
    line.dept = t.line.value(1);
    line.person = t.line.value(2);
    line.cus = t.line.value(3);
    line.sup = t.line.value(4);
    line.item = t.line.value(5);
    frmZZDYGuide g(*e.sys, line);
    // RefParam belongs to the environment all terms share. Without this reset a refused term would
    // still see Chosen from the term before it and return that term's formula.
    e.sys->RefParam().Chosen = false;
    ui::clearShownMessages();
    g.List1->setCurrentRow(t.row);
    // The order matters: the entry is chosen first, this button opens page 2 for it, and only then
    // does fill change the boxes. As no fill ticks Check1, cmdNext below finishes the formula
    // instead of asking for another term.
    g.cmdNext1->click();
    if (t.fill) t.fill(g);
    g.cmdNext->click();
    if (!e.sys->RefParam().Chosen) return QStringLiteral("!") + e.lastMessage();
    return e.sys->RefParam().Result1.toString();
}

} // namespace

TEST(FormulaWizard, TermsOfEveryKindOfArgument)
{
    DefEnv e;
    e.account(QStringLiteral("8840"), 1, true, QStringLiteral("c"), QStringLiteral("01"));
    // The project code is read from the data, so the expected formulas follow it. The name is
    // needed too, because a grid line carries the name while the formula carries the code.
    const QString item = e.c->scalar(QStringLiteral("SELECT min(citemcode) FROM fitemss01")).toString();
    const QString itemName = e.c->scalar(QStringLiteral("SELECT citemname FROM fitemss01 WHERE citemcode = ?"), {item}).toString();
    // min() over an empty table gives null, read here as an empty string, and the project terms
    // would then be expected without their project.
    ASSERT_FALSE(item.isEmpty());
    // Terms name files of the outside data folder by their names; a file elsewhere is refused.
    QTemporaryDir files, elsewhere;
    setTransferDataFolder(files.path());
    const QString mdb = QStringLiteral("a.mdb"), dbf = QStringLiteral("a.dbf"), rep = QStringLiteral("r.rep");
    // This file does exist, so its refusal can only come from where it lies and not from its being
    // missing.
    const QString outside = elsewhere.filePath(QStringLiteral("b.mdb"));
    // The files stay empty. Their presence and their type are enough for the terms below, which
    // never read data from them.
    for (const QString& f : {files.filePath(mdb), files.filePath(dbf), files.filePath(rep), outside}) {
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // Each helper returns a lambda that runs later, inside runTerm, so it captures its argument by
    // value. Index 0 of cboFx is the empty direction and index 1 is 借.
    auto dir = [](int i) { return [i](frmZZDYGuide& g) { g.cboFx->setCurrentIndex(i); }; };
    auto year = [](frmZZDYGuide& g) { g.cboQJ->setCurrentIndex(1); };
    auto totals = [](frmZZDYGuide& g) { g.Option2->setChecked(true); };
    // Only the pointer is captured, which holds because the callers pass string literals.
    auto account = [](const char* a) { return [a](frmZZDYGuide& g) { g.txtKm->setText(QString::fromUtf8(a)); }; };
    // The boxes take names and the formula gets codes: 办公室 with 张伟 becomes 01,001.
    auto boxes = [](QString dept, QString person, bool tot = false) {
        return [dept, person, tot](frmZZDYGuide& g) {
            g.txtBm->setText(dept);
            g.txtGr->setText(person);
            if (tot) g.Option2->setChecked(true);
        };
    };
    const QStringList cash{QStringLiteral("1001")};
    // Commas keep the place of an empty argument when a later one is filled: with only a person,
    // QC(1221,月,,,001) has an empty direction and an empty department. JE has no direction, so its
    // project comes one place earlier than in QM. Under totals "*" fills the item left empty,
    // while a chosen project stays: QM(8840,月,,*,project).
    const Term terms[] = {
        {"no aux, empty direction", cash, 0, nullptr, QStringLiteral("QC(1001,月)")},
        {"debit direction", cash, 0, dir(1), QStringLiteral("QC(1001,月,借)")},
        {"credit movement", cash, 7, nullptr, QStringLiteral("FS(1001,月,贷)")},
        {"net of the year", cash, 18, year, QStringLiteral("JE(1001,年)")},
        {"no account", {}, 0, nullptr, QStringLiteral("QC(,月,)")},
        {"no account, movement", {}, 6, nullptr, QStringLiteral("FS(,月,借)")},
        {"no account, net", {}, 18, nullptr, QStringLiteral("JE(,月)")},
        {"no account, totals", {}, 0, totals, QStringLiteral("QC(,月,,*)")},
        {"account by name", {}, 0, account("库存现金"), QStringLiteral("QC(1001,月)")},
        {"department account", {QStringLiteral("660201"), QStringLiteral("办公室")}, 0, nullptr, QStringLiteral("QC(660201,月,,01)")},
        {"department account, totals", {QStringLiteral("660201")}, 0, totals, QStringLiteral("QC(660201,月,,*)")},
        {"person account", {QStringLiteral("1221")}, 0, boxes(QStringLiteral("办公室"), QStringLiteral("张伟")),
         QStringLiteral("QC(1221,月,,01,001)")},
        {"person only", {QStringLiteral("1221")}, 0, boxes(QString(), QStringLiteral("张伟")), QStringLiteral("QC(1221,月,,,001)")},
        {"person of another department", {QStringLiteral("1221")}, 0, boxes(QStringLiteral("财务部"), QStringLiteral("张伟")),
         QStringLiteral("!职员不属于该部门")},
        {"customer and project, project only", {QStringLiteral("8840"), {}, {}, {}, {}, itemName}, 3, nullptr,
         QStringLiteral("QM(8840,月,,,%1)").arg(item)},
        {"the same under totals", {QStringLiteral("8840"), {}, {}, {}, {}, itemName}, 3, totals,
         QStringLiteral("QM(8840,月,,*,%1)").arg(item)},
        {"net, project only", {QStringLiteral("8840"), {}, {}, {}, {}, itemName}, 18, nullptr, QStringLiteral("JE(8840,月,,%1)").arg(item)},
        {"bad account", {}, 0, account("9999x"), QStringLiteral("!科目不合法")},
        {"opposite side", {}, 23, account("4103"), QStringLiteral("JG(4103)")},
        {"opposite side, all", {}, 24, nullptr, QStringLiteral("WJG()")},
        {"difference", {}, 26, nullptr, QStringLiteral("CE()")},
        {"constant", {}, 29, [](frmZZDYGuide& g) { g.txtCs->setText(QStringLiteral("100")); }, QStringLiteral("100")},
        {"database", {}, 21,
         [mdb](frmZZDYGuide& g) {
             g.txtKmc->setText(mdb);
             g.txtBmc->setText(QStringLiteral("t"));
             g.txtBds->setText(QStringLiteral("sum(je)"));
         },
         QStringLiteral("TY(%1,t,sum(je))").arg(mdb)},
        {"database of another type", {}, 21, [dbf](frmZZDYGuide& g) { g.txtKmc->setText(dbf); }, QStringLiteral("!通用函数的数据库类型不对")},
        {"database missing", {}, 21, [](frmZZDYGuide& g) { g.txtKmc->setText(QStringLiteral("no.mdb")); },
         QStringLiteral("!指定的数据库不存在")},
        {"database outside the folder", {}, 21, [outside](frmZZDYGuide& g) { g.txtKmc->setText(outside); },
         QStringLiteral("!只能读取外部数据文件夹中的数据文件")},
        {"database expression that is not one", {}, 21,
         [mdb](frmZZDYGuide& g) {
             // File and table are the ones the accepted database term uses, so the expression is
             // the only thing left to refuse.
             g.txtKmc->setText(mdb);
             g.txtBmc->setText(QStringLiteral("t"));
             g.txtBds->setText(QStringLiteral("je; DELETE FROM t"));
         },
         QStringLiteral("!计算表达式不合法：不能识别的字符：;")},
        {"report outside the folder", {}, 22, [](frmZZDYGuide& g) { g.txtKmc->setText(QStringLiteral("../r.rep")); },
         QStringLiteral("!只能读取外部数据文件夹中的数据文件")},
        {"report", {}, 22,
         [rep](frmZZDYGuide& g) {
             g.txtKmc->setText(rep);
             // txtBds serves both file entries: it held the expression for entry 21 and gives the
             // third argument here, with txtTj as the fourth. The arguments left empty keep their
             // commas, hence RAVO(r.rep,,3,4,,).
             g.txtBds->setText(QStringLiteral("3"));
             g.txtTj->setText(QStringLiteral("4"));
         },
         QStringLiteral("RAVO(%1,,3,4,,)").arg(rep)},
        {"report without row", {}, 22, [rep](frmZZDYGuide& g) { g.txtKmc->setText(rep); }, QStringLiteral("!行号不能为空")},
    };
    // EXPECT lets the remaining terms run after one fails, and the name tells which one it was.
    for (const Term& t : terms) EXPECT_EQ(runTerm(e, t), t.expect) << t.name;
}

TEST(FormulaWizard, TermsJoinedAndGoingBack)
{
    DefEnv e;
    GuideLine line;
    line.account = QStringLiteral("1001");
    frmZZDYGuide g(*e.sys, line);
    e.sys->RefParam().Chosen = false;
    EXPECT_FALSE(g.cmdPre1->isEnabled()); // first term: nothing to go back to
    g.List1->setCurrentRow(0);
    g.cmdNext1->click();
    g.cboQJ->setCurrentIndex(1);
    g.Check1->setChecked(true);
    EXPECT_EQ(g.cmdNext->text(), QStringLiteral("下一步"));
    // Option1[1] is the minus sign, which is stored at the end of the term it follows.
    g.Option1[1]->setChecked(true);
    g.cmdNext->click();
    // gaGsArg starts with a marker and then holds the arguments of each finished term with its
    // operator. The function name is not part of the entry; QC shows up only in the final result.
    EXPECT_EQ(g.gaGsArg, (QStringList{QStringLiteral("#BOF#"), QStringLiteral("(1001,年)-")}));
    EXPECT_TRUE(g.cmdPre1->isEnabled());

    // Back to the first term: its period comes back, and finishing it again stores it once.
    g.cmdPre1->click();
    EXPECT_EQ(g.cboQJ->currentText(), QStringLiteral("年"));
    // Going back takes the term off the list, leaving the marker alone. If it stayed, finishing
    // the term again would give QC(1001,年)-QC(1001,年)- at the head of the result.
    EXPECT_EQ(g.gaGsArg.size(), 1);
    // Ticked again so that cmdNext stores the term and goes on to the next one instead of
    // finishing here.
    g.Check1->setChecked(true);
    g.Option1[1]->setChecked(true);
    g.cmdNext->click();
    g.List1->setCurrentRow(3);
    g.cmdNext1->click();
    // The grid line's account is 1001, so the second term has to be given its own. The period is
    // set back to 月 as well, which shows that each term keeps its own arguments.
    g.txtKm->setText(QStringLiteral("1002"));
    g.cboQJ->setCurrentIndex(0);
    g.cmdNext->click();
    ASSERT_TRUE(e.sys->RefParam().Chosen);
    EXPECT_EQ(e.sys->RefParam().Result1.toString(), QStringLiteral("QC(1001,年)-QM(1002,月)"));

    // A constant after "*", and a constant followed by "+" shown again on going back.
    frmZZDYGuide k(*e.sys, line);
    k.List1->setCurrentRow(29);
    k.cmdNext1->click();
    k.txtCs->setText(QStringLiteral("100"));
    k.Check1->setChecked(true);
    k.cmdNext->click();
    // Emptied first, so that the 100 seen after going back can only come from the stored term.
    k.txtCs->clear();
    k.cmdPre1->click();
    EXPECT_EQ(k.txtCs->text(), QStringLiteral("100"));

    // Cancel on either page hands nothing back.
    frmZZDYGuide c(*e.sys, line);
    // Set to true beforehand, so that the false below must be the work of cmdCancel1.
    e.sys->RefParam().Chosen = true;
    c.cmdCancel1->click();
    EXPECT_FALSE(e.sys->RefParam().Chosen);
}

// The wizard's keys, sent to the window: Enter on page 1 goes on with the chosen entry (as a
// double click does), Enter on page 2 finishes, Esc leaves either page with nothing handed
// back, and F2 in a box runs the box's lookup with the box's text (the project box asks for an
// account first).
TEST(FormulaWizard, KeyTable)
{
    DefEnv e;
    e.account(QStringLiteral("8840"), 1, true, QStringLiteral("c"), QStringLiteral("01"));
    // Both new accounts begin with 88, so the look-up filtered by "88" has to be answered by code:
    // 8843 is picked, not simply the first row.
    e.account(QStringLiteral("8843"), 1, true, QStringLiteral("s"));
    e.c->Execute(QStringLiteral("INSERT INTO customer (cCusCode, cCusName, cCusAbbName) VALUES ('K1', '九号客户有限公司', '九号客户')"));
    e.c->Execute(QStringLiteral("INSERT INTO vendor (cVenCode, cVenName, cVenAbbName) VALUES ('V1', '丁贸易公司', '丁贸易')"));
    const QString item = e.c->scalar(QStringLiteral("SELECT min(citemcode) FROM fitemss01")).toString();
    const QString itemName = e.c->scalar(QStringLiteral("SELECT citemname FROM fitemss01 WHERE citemcode = ?"), {item}).toString();
    struct Row {
        const char* name;
        const char* account; // the grid line's account
        int page;            // 1 or 2 (page 2 of entry 0, 期初余额)
        std::function<QWidget*(frmZZDYGuide&)> focus;
        const char* typed;   // typed into the focused box first
        Qt::Key key;
        // Null stands for the project code, which is known only at run time; the loop puts item in
        // its place.
        const char* pick;    // code chosen in the lookup, if one opens
        std::function<void(frmZZDYGuide&, const QString& lookupFilter)> check;
    };
    auto page2 = [](frmZZDYGuide& g) { return g.pages->currentWidget() == g.frmZZDYGuide2; };
    auto closedEmpty = [&e](frmZZDYGuide& g, const QString&) {
        EXPECT_FALSE(g.isVisible());
        EXPECT_EQ(g.result(), int(QDialog::Rejected));
        EXPECT_FALSE(e.sys->RefParam().Chosen);
    };
    const Row rows[] = {
        {"page 1 Enter", "1001", 1, [](frmZZDYGuide& g) { return g.List1; }, "", Qt::Key_Return, nullptr,
         [&](frmZZDYGuide& g, const QString&) {
             EXPECT_TRUE(page2(g));
             EXPECT_EQ(g.iGsIndex, 3);
         }},
        {"page 1 Esc", "1001", 1, [](frmZZDYGuide& g) { return g.List1; }, "", Qt::Key_Escape, nullptr, closedEmpty},
        {"page 2 Enter finishes", "1001", 2, [](frmZZDYGuide& g) { return g.cboQJ; }, "", Qt::Key_Return, nullptr,
         [&](frmZZDYGuide& g, const QString&) {
             EXPECT_TRUE(e.sys->RefParam().Chosen);
             EXPECT_EQ(e.sys->RefParam().Result1.toString(), QStringLiteral("QC(1001,月)"));
             EXPECT_EQ(g.result(), int(QDialog::Accepted));
         }},
        {"page 2 Esc", "1001", 2, [](frmZZDYGuide& g) { return g.txtKm; }, "", Qt::Key_Escape, nullptr, closedEmpty},
        {"F2 account", "", 2, [](frmZZDYGuide& g) { return g.txtKm; }, "88", Qt::Key_F2, "8843",
         [](frmZZDYGuide& g, const QString& filter) {
             EXPECT_EQ(filter, QStringLiteral("88"));
             EXPECT_EQ(g.txtKm->text(), QStringLiteral("8843"));
             EXPECT_EQ(g.focusWidget(), g.txtKm);
         }},
        {"F2 department", "660201", 2, [](frmZZDYGuide& g) { return g.txtBm; }, "", Qt::Key_F2, "01",
         [](frmZZDYGuide& g, const QString&) { EXPECT_EQ(g.txtBm->text(), QStringLiteral("办公室")); }},
        {"F2 person brings the department", "1221", 2, [](frmZZDYGuide& g) { return g.txtGr; }, "", Qt::Key_F2, "001",
         [](frmZZDYGuide& g, const QString&) {
             EXPECT_EQ(g.txtGr->text(), QStringLiteral("张伟"));
             EXPECT_EQ(g.txtBm->text(), QStringLiteral("办公室"));
         }},
        {"F2 customer", "8840", 2, [](frmZZDYGuide& g) { return g.txtKh; }, "九", Qt::Key_F2, "K1",
         [](frmZZDYGuide& g, const QString& filter) {
             EXPECT_EQ(filter, QStringLiteral("九"));
             // The full name and the short name both begin with this text, so the check does not
             // depend on which of them the box shows.
             EXPECT_TRUE(g.txtKh->text().startsWith(QStringLiteral("九号客户"))) << g.txtKh->text().toStdString();
         }},
        {"F2 supplier", "8843", 2, [](frmZZDYGuide& g) { return g.txtGys; }, "", Qt::Key_F2, "V1",
         [](frmZZDYGuide& g, const QString&) { EXPECT_TRUE(g.txtGys->text().startsWith(QStringLiteral("丁贸易"))) << g.txtGys->text().toStdString(); }},
        {"F2 project", "8840", 2, [](frmZZDYGuide& g) { return g.txtXm; }, "", Qt::Key_F2, nullptr,
         [&](frmZZDYGuide& g, const QString&) { EXPECT_EQ(g.txtXm->text(), itemName); }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        GuideLine line;
        line.account = QString::fromLatin1(r.account);
        frmZZDYGuide g(*e.sys, line);
        g.show();
        // Keyboard focus needs a visible, active window, and processEvents below lets the
        // activation and focus changes arrive before any key is sent.
        g.activateWindow();
        e.sys->RefParam().Chosen = false;
        ui::clearShownMessages();
        // Page-1 rows use entry 3, so that the iGsIndex checked after Enter is not just the index
        // of the first entry.
        g.List1->setCurrentRow(r.page == 1 ? 3 : 0);
        if (r.page == 2) g.cmdNext1->click();
        QWidget* f = r.focus(g);
        f->setFocus();
        QApplication::processEvents();
        // The list and the period box are not line edits and get no text. In a line edit, whatever
        // the grid line put there is cleared, so the look-up's filter is exactly the text typed.
        if (auto* box = qobject_cast<QLineEdit*>(f)) {
            box->clear();
            typeText(box, QString::fromUtf8(r.typed));
        }
        QString filter;
        bool looked = false;
        const QString pick = r.pick ? QString::fromLatin1(r.pick) : item;
        // Set before the key is sent, because the look-up opens and is answered while keyClick is
        // still running. The hook refers to locals of this pass, so it is cleared before they go
        // out of scope.
        gl::suite::setReferHook([&](gl::suite::ReferDialog& d) {
            looked = true;
            filter = d.txtFilter->text();
            for (int i = 0; i < d.rowCount(); ++i)
                if (d.grdRefer->item(i, 0)->text() == pick) d.chooseRow(i);
        });
        QTest::keyClick(f, r.key);
        gl::suite::clearReferHook();
        // Checked in both directions: F2 must open a look-up, and Enter or Esc must not.
        EXPECT_EQ(looked, r.key == Qt::Key_F2);
        r.check(g, filter);
    }

    // A double click on an entry of page 1 goes on with it.
    frmZZDYGuide g(*e.sys, GuideLine{});
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    QListWidgetItem* entry = g.List1->item(6);
    // An entry scrolled out of view would have its rectangle outside the viewport, and the clicks
    // would miss it. visualItemRect is in viewport coordinates, which is why the mouse events go
    // to the viewport.
    g.List1->scrollToItem(entry);
    g.List1->setCurrentItem(entry);
    const QPoint at = g.List1->visualItemRect(entry).center();
    QTest::mouseClick(g.List1->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(g.List1->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(g.pages->currentWidget(), g.frmZZDYGuide2);
    EXPECT_EQ(g.iGsIndex, 6);

    // F2 in the project box without an account asks for one.
    GuideLine projects;
    projects.account = QStringLiteral("8840");
    frmZZDYGuide p(*e.sys, projects);
    p.show();
    p.List1->setCurrentRow(0);
    p.cmdNext1->click();
    ASSERT_FALSE(p.txtXm->isReadOnly());
    ui::clearShownMessages();
    // Emptied only after account 8840 has opened the project box; a line without an account would
    // not lead to this state.
    p.txtKm->setText(QString());
    p.txtXm->setFocus();
    QApplication::processEvents();
    bool looked = false;
    gl::suite::setReferHook([&](gl::suite::ReferDialog&) { looked = true; });
    QTest::keyClick(p.txtXm, Qt::Key_F2);
    gl::suite::clearReferHook();
    EXPECT_FALSE(looked);
    EXPECT_EQ(e.messages(), QStringList{QStringLiteral("请先输入科目")});
}

// Leaving the account box of page 2 with Tab checks the account typed, although Tab lands on
// the account's own button: an account without auxiliary items closes and clears the customer
// and project boxes the line's account had opened, an unknown one is refused and keeps the
// focus. A click on the button (a look-up) leaves the boxes as they were.
TEST(FormulaWizard, TabOutOfTheAccountBoxChecksItAgain)
{
    DefEnv e;
    e.account(QStringLiteral("8840"), 1, true, QStringLiteral("c"), QStringLiteral("01"));
    e.c->Execute(QStringLiteral("INSERT INTO customer (cCusCode, cCusName, cCusAbbName) VALUES ('K1', '九号客户有限公司', '九号客户')"));
    // Each case starts from account 8840 with its customer and project boxes open. customerOpen is
    // the state expected of both boxes and of the customer button; a null message means that
    // nothing may be shown.
    const struct {
        const char* name;
        const char* typed;
        bool click;         // the button clicked instead of Tab
        bool customerOpen;  // the customer box afterwards
        const char* message;
    } cases[] = {
        {"Tab, account without items", "1001", false, false, nullptr},
        {"Tab, unknown account", "9x9", false, true, "科目不合法"},
        {"click on the button", "1001", true, true, nullptr},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        GuideLine line;
        line.account = QStringLiteral("8840");
        line.cus = QStringLiteral("九号客户");
        frmZZDYGuide g(*e.sys, line);
        g.show();
        g.activateWindow();
        // The last check asks the application for its focus widget, which is null while no window
        // is active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&g));
        g.List1->setCurrentRow(0);
        g.cmdNext1->click();
        // The boxes must be open and filled beforehand, or finding them closed and empty
        // afterwards would prove nothing.
        ASSERT_FALSE(g.txtKh->isReadOnly());
        ASSERT_EQ(g.txtKh->text(), QStringLiteral("九号客户"));
        g.txtKm->setFocus();
        QApplication::processEvents();
        // Selected so that the typing replaces 8840 instead of adding to it.
        g.txtKm->selectAll();
        typeText(g.txtKm, QString::fromUtf8(k.typed));
        ui::clearShownMessages();
        // The click opens a look-up; this hook picks no row, so no account comes back from it and
        // the typed 1001 stays unchecked.
        gl::suite::setReferHook([](gl::suite::ReferDialog&) {});
        if (k.click) QTest::mouseClick(g.cmdKm, Qt::LeftButton);
        else QTest::keyClick(g.txtKm, Qt::Key_Tab);
        gl::suite::clearReferHook();
        EXPECT_EQ(!g.txtKh->isReadOnly(), k.customerOpen);
        EXPECT_EQ(g.cmdKh->isEnabled(), k.customerOpen);
        EXPECT_EQ(!g.txtXm->isReadOnly(), k.customerOpen);
        if (!k.customerOpen) { EXPECT_TRUE(g.txtKh->text().isEmpty()); }
        EXPECT_EQ(e.messages(), k.message ? QStringList{QString::fromUtf8(k.message)} : QStringList{});
        // Tab would have moved on to cmdKm, so the focus must have been brought back to the
        // refused text.
        if (k.message) { EXPECT_EQ(QApplication::focusWidget(), g.txtKm); }
    }
}

// F2 in the file box of the database and report terms opens the file choice on the file the
// box names, with the term's kind of file; the file chosen goes into the box, which keeps the
// focus.
TEST(FormulaWizard, F2InTheFileBoxChoosesStartingOnTheFileTyped)
{
    DefEnv e;
    QTemporaryDir files;
    setTransferDataFolder(files.path());
    for (const char* f : {"a.mdb", "b.mdb", "r.rep", "s.rep"}) {
        QFile file(files.filePath(QString::fromLatin1(f)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // Each row starts on one file and chooses another of the same type, so the file proposed and
    // the file taken over can be told apart.
    const struct {
        int row;
        const char* typed;
        const char* filter;
        const char* chosen;
    } rows[] = {
        {21, "a.mdb", "*.mdb (*.mdb)", "b.mdb"},
        {22, "r.rep", "*.rep (*.rep)", "s.rep"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        frmZZDYGuide g(*e.sys, GuideLine{});
        g.show();
        g.activateWindow();
        g.List1->setCurrentRow(r.row);
        g.cmdNext1->click();
        g.txtKmc->setText(QString::fromLatin1(r.typed));
        g.txtKmc->setFocus();
        QApplication::processEvents();
        QString proposed, filter;
        bool asked = false;
        // Queued before the key because the file dialog is modal: keyClick returns only once it is
        // closed, and the timer fires in the dialog's own event loop.
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            // Without a dialog asked stays false, and the assertion after the key stops the test.
            if (!d) return;
            asked = true;
            // Read before selectFile below replaces the dialog's starting selection.
            proposed = d->selectedFiles().value(0);
            filter = d->selectedNameFilter();
            d->selectFile(files.filePath(QString::fromLatin1(r.chosen)));
            // accept is protected in QFileDialog, so it is called by name through the meta-object.
            QMetaObject::invokeMethod(d, "accept");
        });
        QTest::keyClick(g.txtKmc, Qt::Key_F2);
        ASSERT_TRUE(asked);
        // Canonical paths are compared because the temporary folder can be reached by differing
        // spellings, for instance through a symbolic link.
        EXPECT_EQ(QFileInfo(proposed).canonicalFilePath(), QFileInfo(files.filePath(QString::fromLatin1(r.typed))).canonicalFilePath());
        EXPECT_EQ(filter, QString::fromLatin1(r.filter));
        // The dialog is given a full path, yet the box gets the bare name: a file inside the data
        // folder is named relative to it.
        EXPECT_EQ(g.txtKmc->text(), QString::fromLatin1(r.chosen));
        EXPECT_EQ(g.focusWidget(), g.txtKmc);
    }
}

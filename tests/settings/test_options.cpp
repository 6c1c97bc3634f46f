// The options window: read-only until "编辑", every entry checked before anything is stored,
// the save in one piece, the session following at once.
#include "FailingInserts.h"
#include "RealBoxes.h"
#include "SettingsFixture.h"
#include "StationRace.h"

#include "common/core/Globals.h"
#include "common/core/WindowServices.h"
#include "platform/ui/MenuTree.h"

#include "periodend/PostingRun.h"
#include "periodend/PostingSession.h"
#include "platform/suite/Archives.h"
#include "settings/PaperKinds.h"
#include "settings/frmStart.h"
#include "settings/frmZBXX.h"
#include "platform/ui/WindowHelp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include "platform/ui/ShellUtil.h"
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace gl;
using namespace gl::test;
using namespace gl::settings;

namespace {

// Opens the window and takes the edit right.
std::unique_ptr<frmZBXX> openEditable()
{
    auto w = std::make_unique<frmZBXX>();
    w->show();
    EXPECT_FALSE(w->Command1->isEnabled());
    w->cmdEDIT->click();
    EXPECT_TRUE(w->Command1->isEnabled());
    return w;
}

// Whether the posting run would take period 1's vouchers (the blocker list stays unused).
bool postable(SysObject& sys, bool* blocked = nullptr)
{
    auto jp = periodend::makeJzPosting(sys, *gLoginObj);
    bool b = false;
    jp.setBlockerList([&b](int, const procs::JzCondition&) { b = true; });
    const bool any = jp.JzSelect(1, {});
    if (blocked) *blocked = b;
    return any;
}

} // namespace

TEST(OptionsWindow, CashierSignatureOptionTakesEffectInTheNextPosting)
{
    SettingsSession s;
    // An audited cash voucher that no cashier has signed.
    s.clearVouchers();
    s.line(1, 1, QStringLiteral("1001"), 80, 0);
    s.line(1, 1, QStringLiteral("6602"), 0, 80);
    ASSERT_FALSE(s.sys->AccInfo().CashierSign);
    EXPECT_TRUE(postable(*s.sys));

    auto w = openEditable();
    EXPECT_FALSE(w->Check10->isChecked());
    w->Check10->setChecked(true);
    w->Command1->click();
    EXPECT_EQ(w->result(), int(QDialog::Accepted)) << s.messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(s.option(QStringLiteral("bProofSign")), QStringLiteral("True"));
    EXPECT_TRUE(s.sys->AccInfo().CashierSign);
    bool blocked = false;
    EXPECT_FALSE(postable(*s.sys, &blocked));
    EXPECT_TRUE(blocked);
}

TEST(OptionsWindow, InvalidEntriesAreRefusedWithTheirMessageAndNothingIsStored)
{
    SettingsSession s;
    struct Case {
        const char* box;
        const char* text;
        QString message;
    };
    const QList<Case> cases = {
        {"Edit7", "7", QStringLiteral("数量小数位取值范围应在2~6之间。")},
        {"Edit8", "9", QStringLiteral("单价小数位取值范围应在2~8之间。")},
        {"Edit11", "3", QStringLiteral("本位币精度取值范围应在0~2之间。")},
        {"Edit7", "x", QStringLiteral("设置有误,请检查!")},
        {"Edit1", "abc", QStringLiteral("设置有误,请检查!")},
        {"Edit4", "300", QStringLiteral("设置有误,请检查!")},
        {"Edit6", "-1", QStringLiteral("设置有误,请检查!")},
    };
    const QHash<QString, QString> before = storedOptions(*s.c);
    for (const Case& c : cases) {
        auto w = openEditable();
        w->Check10->setChecked(true);   // a change that must not be stored either
        w->findChild<QLineEdit*>(QString::fromLatin1(c.box))->setText(QString::fromLatin1(c.text));
        ui::clearShownMessages();
        w->Command1->click();
        EXPECT_EQ(s.messages(), QStringList{c.message}) << c.box << " " << c.text;
        EXPECT_NE(w->result(), int(QDialog::Accepted));
        EXPECT_TRUE(w->Command1->isEnabled());
        EXPECT_EQ(storedOptions(*s.c), before) << c.box;
        EXPECT_FALSE(s.sys->AccInfo().CashierSign);
    }
}

TEST(OptionsWindow, LineCountsAreClampedAndWidthsStoredAsNumbers)
{
    SettingsSession s;
    auto w = openEditable();
    w->Grid1->item(0, 0)->setText(QStringLiteral("abc"));   // book: 25..60
    w->Grid1->item(1, 0)->setText(QStringLiteral("10"));
    w->Grid1->item(2, 0)->setText(QStringLiteral("99"));
    w->Grid1->item(3, 0)->setText(QStringLiteral("100"));   // voucher: 5..20
    w->Grid1->item(3, 3)->setText(QStringLiteral("abc"));
    w->Edit1->setText(QStringLiteral(" 30"));
    w->Edit7->setText(QStringLiteral("4"));
    w->Option12->setChecked(true);                          // departments by name
    w->Command1->click();
    ASSERT_EQ(w->result(), int(QDialog::Accepted)) << s.messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(s.option(QStringLiteral("iMnyPrtLn")), QStringLiteral("25"));
    EXPECT_EQ(s.option(QStringLiteral("iMnyDryPrnLn")), QStringLiteral("25"));
    EXPECT_EQ(s.option(QStringLiteral("iMnyMulPrnLn")), QStringLiteral("60"));
    EXPECT_EQ(s.option(QStringLiteral("iMnyPzPrnLn")), QStringLiteral("20"));
    EXPECT_EQ(s.option(QStringLiteral("iQuanFgnPzPrnLn")), QStringLiteral("5"));
    EXPECT_EQ(s.sys->AccInfo().VouchLinesMoney, 20);
    EXPECT_EQ(s.option(QStringLiteral("iBreifWdth")), QStringLiteral("30"));
    EXPECT_EQ(s.sys->AccInfo().DigestWidth, 30);
    EXPECT_EQ(s.option(QStringLiteral("iQuanDecDgt")), QStringLiteral("4"));
    EXPECT_EQ(s.sys->AccInfo().QtyDecimals, 4);
    EXPECT_EQ(s.option(QStringLiteral("iDepSrtStl")), QStringLiteral("1"));
    EXPECT_EQ(s.sys->AccInfo().DeptSort, 2);
}

TEST(OptionsWindow, ASaveAfterAnotherStationChangedTheOptionsIsRefused)
{
    SettingsSession s;
    auto w = openEditable();
    DbConnectionPtr other = s.c->reopen();
    other->Execute(QStringLiteral("UPDATE AccInformation SET cValue = 'True' WHERE cSysID = 'GL' AND cName = 'bCheque'"));
    w->Check10->setChecked(true);
    w->Command1->click();
    EXPECT_NE(w->result(), int(QDialog::Accepted));
    ASSERT_FALSE(s.messages().isEmpty());
    EXPECT_TRUE(s.messages().last().startsWith(QStringLiteral("设置有误,请检查!")));
    EXPECT_EQ(s.option(QStringLiteral("bProofSign")), QStringLiteral("False"));
    EXPECT_FALSE(s.sys->AccInfo().CashierSign);
}

// 恢复记账前状态, once shown in the command panel, goes back into hiding with a saved set of
// options; a refused save leaves the panel as it was.
TEST(OptionsWindow, ASaveHidesTheUndoPostingCommandAgain)
{
    SettingsSession s;
    const ui::MenuTreePtr kept = gMenuTree;
    gMenuTree = std::make_shared<ui::MenuTree>();
    gMenuTree->add(QStringLiteral("GL02"), QStringLiteral("凭证"));
    gMenuTree->add(QStringLiteral("GL0209"), QStringLiteral("恢复记账前状态"), QStringLiteral("GL02"));
    struct Restore {
        ui::MenuTreePtr tree;
        ~Restore() { gMenuTree = tree; gbUnpostShown = 0; }
    } restore{kept};
    gbUnpostShown = -1;
    auto w = openEditable();
    w->Edit7->setText(QStringLiteral("7"));
    w->Command1->click();
    EXPECT_NE(w->result(), int(QDialog::Accepted));
    EXPECT_TRUE(gMenuTree->isShown(QStringLiteral("GL0209")));
    EXPECT_EQ(gbUnpostShown, -1);
    w->Edit7->setText(QStringLiteral("2"));
    w->Command1->click();
    EXPECT_EQ(w->result(), int(QDialog::Accepted)) << s.messages().join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(gMenuTree->isShown(QStringLiteral("GL0209")));
    EXPECT_EQ(gbUnpostShown, 0);

    // In the program the shell's command panel hides it.
    QList<bool> shown;
    setUnpostItemSwitch([&shown](bool show) { shown << show; });
    gbUnpostShown = -1;
    auto again = openEditable();
    again->Command1->click();
    setUnpostItemSwitch({});
    EXPECT_EQ(again->result(), int(QDialog::Accepted)) << s.messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(shown, QList<bool>{false});
    EXPECT_EQ(gbUnpostShown, 0);
}

TEST(OptionsWindow, DepartmentCodeSchemeIsCheckedAgainstExistingDepartments)
{
    SettingsSession s;
    EXPECT_EQ(s.option(QStringLiteral("cDepCodeRule")), QStringLiteral("2-2-2"));
    s.c->Execute(QStringLiteral("INSERT INTO department (cDepCode, cDepName, iDepGrade, bDepEnd) VALUES ('77', '测试部', 1, 1)"));
    {
        auto w = openEditable();
        EXPECT_EQ(w->txtDepCodeRule->text(), QStringLiteral("2-2-2"));
        for (const char* bad : {"2-x", "0-2", "4-4-4-4"}) {
            w->txtDepCodeRule->setText(QString::fromLatin1(bad));
            ui::clearShownMessages();
            w->Command1->click();
            ASSERT_EQ(s.messages().size(), 1) << bad;
            EXPECT_TRUE(s.messages().first().startsWith(QStringLiteral("部门编码方案有误"))) << bad;
        }
        w->txtDepCodeRule->setText(QStringLiteral("3-3"));
        ui::clearShownMessages();
        w->Command1->click();
        ASSERT_EQ(s.messages().size(), 1);
        EXPECT_TRUE(s.messages().first().contains(QStringLiteral("不符合新的部门编码方案"))) << s.messages().first().toStdString();
        EXPECT_EQ(s.option(QStringLiteral("cDepCodeRule")), QStringLiteral("2-2-2"));
    }
    auto w = openEditable();
    w->txtDepCodeRule->setText(QStringLiteral("2-2-2-3"));
    w->Command1->click();
    ASSERT_EQ(w->result(), int(QDialog::Accepted));
    EXPECT_EQ(suite::deptGradeLens(*s.c), (QList<int>{2, 2, 2, 3}));
}

TEST(OptionsWindow, ChangedPaperKindReplacesTheBookPrintFormats)
{
    SettingsSession s;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Tdprn.db"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("tpl"));
        db.setDatabaseName(file);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        const QString t = templateTable(4);
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE \"%1\" (a INTEGER, b INTEGER, c TEXT)").arg(t)));
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO \"%1\" VALUES (18, 1, '明细账'), (18, 2, '日期')").arg(t)));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("tpl"));
    s.c->Execute(QStringLiteral("INSERT INTO GL_mybooktype (itable_id, ifield_id, ctable_name) VALUES (1, 1, '旧')"));

    // A kind outside 0..6 changes nothing; a kind whose table the store lacks gets the
    // program's own layouts.
    QString why;
    EXPECT_FALSE(InputBookTypeTable(*s.sys, 7, file, &why));
    EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM GL_mybooktype")), 1);
    EXPECT_TRUE(InputBookTypeTable(*s.sys, 2, file, &why)) << why.toStdString();
    EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM GL_mybooktype WHERE itable_id = 18 AND ifield_id = 0")), 1);
    EXPECT_EQ(GetTdPaperType(*s.sys), 2);

    auto w = openEditable();
    w->paperTemplateFile = file;
    w->Check11->setChecked(true);
    EXPECT_TRUE(w->Frame15->isEnabled());
    w->OptPageC->setChecked(true);
    w->OptBLX->setChecked(true);
    w->Command1->click();
    ASSERT_EQ(w->result(), int(QDialog::Accepted)) << s.messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM GL_mybooktype")), 2);
    EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM GL_mybooktype WHERE itable_id = 18 AND ctable_name = '明细账'")), 1);
    EXPECT_EQ(GetTdPaperType(*s.sys), 4);

    // The same choice again: the table is left alone.
    s.c->Execute(QStringLiteral("DELETE FROM GL_mybooktype WHERE ifield_id = 2"));
    auto again = openEditable();
    again->paperTemplateFile = file;
    EXPECT_TRUE(again->OptPageC->isChecked());
    EXPECT_TRUE(again->OptBLX->isChecked());
    again->Command1->click();
    EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM GL_mybooktype")), 1);
}

TEST(StartWindow, StartMonthsAndAlwaysKeepsCurrentAccountsInTheLedger)
{
    SettingsSession s;
    gdtGLStart = QDate(2026, 1, 1);
    s.clearVouchers();
    s.line(3, 1, QStringLiteral("1001"), 1, 0);
    ASSERT_TRUE(s.sys->SetOption(QStringLiteral("AA"), QStringLiteral("iCtlStlCust"), QStringLiteral("False")));
    frmStart w;
    EXPECT_EQ(w.Combo1->count(), 3);
    EXPECT_EQ(w.BeginPeriod, 0);
    w.Option17->setChecked(true);
    w.Command1->click();
    EXPECT_EQ(s.option(QStringLiteral("iCtlStlCust"), QStringLiteral("AA")), QStringLiteral("True"));
    EXPECT_EQ(s.option(QStringLiteral("bProofSndSprt")), QStringLiteral("True"));
    EXPECT_TRUE(s.sys->AccInfo().CusByAR);
    EXPECT_TRUE(s.sys->AccInfo().ManualVouchNo);
    gdtGLStart = QDate();
}

// 帮助 and F1 of the start and options windows open the help over the window, at its topic: the
// start window's caption, the help id of the options page shown.
TEST(StartWindow, HelpAndF1OpenTheHelpOverTheWindowAtItsTopic)
{
    SettingsSession s;
    QList<QPair<QWidget*, QString>> asked;
    ui::setHelpViewer([&asked](QWidget* from, const QString& topic) { asked << qMakePair(from, topic); });
    frmStart start;
    frmZBXX options;
    const struct {
        QDialog* window;
        QPushButton* help;
        QString topic;
    } rows[] = {{&start, start.Command2, QStringLiteral("总账系统启用")}, {&options, options.Command3, QStringLiteral("90200423")}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.topic.toStdString());
        r.window->show();
        QCoreApplication::processEvents();
        asked.clear();
        r.help->click();
        QWidget* target = r.window->focusWidget() ? r.window->focusWidget() : r.window;
        QTest::keyClick(target, Qt::Key_F1);
        QCoreApplication::processEvents();
        const QPair<QWidget*, QString> once(r.window, r.topic);
        const QList<QPair<QWidget*, QString>> want{once, once};
        EXPECT_EQ(asked, want);
        r.window->hide();
    }
    ui::setHelpViewer({});
}

namespace {
// The window active with the keyboard on 确定, as a user who pressed Tab to it.
void focusOk(frmZBXX& w)
{
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.Command1->setFocus(Qt::TabFocusReason);
}
} // namespace

// Print formats of a paper kind that cannot be imported: the message comes once the options
// are stored, over the window, and is the only one; the other options of the same 确定 are
// kept, the print formats and the kind in effect stay as they were.
TEST(OptionsWindow, AFailedPaperKindImportIsToldAfterTheOtherOptionsAreStored)
{
    SettingsSession s;
    QTemporaryDir dir;
    const int formats = s.count(QStringLiteral("SELECT count(*) FROM GL_mybooktype"));
    const int kind = GetTdPaperType(*s.sys);
    ASSERT_NE(kind, 4);
    FailingInserts failing(*s.c, QStringLiteral("GL_mybooktype"), QStringLiteral("1 = 1"));

    auto w = openEditable();
    w->paperTemplateFile = dir.filePath(QStringLiteral("Tdprn.db"));
    w->Check10->setChecked(true);   // written before the paper kind
    w->Check12->setChecked(true);   // and after it
    w->Edit7->setText(QStringLiteral("4"));
    w->Check11->setChecked(true);
    w->OptPageC->setChecked(true);
    w->OptBLX->setChecked(true);
    focusOk(*w);
    DbConnectionPtr other = s.c->reopen();
    QString storedMeanwhile;
    QWidget* over = nullptr;
    RealBoxes boxes({QStringLiteral("确定")});
    boxes.whileShown = [&](QMessageBox* box) {
        storedMeanwhile = other->scalar(QStringLiteral("SELECT cValue FROM AccInformation WHERE cSysID = 'GL' AND cName = 'bQryCtlSubj'")).toString();
        over = box->parentWidget();
    };
    ui::clearShownMessages();
    QTest::keyClick(w->Command1, Qt::Key_Return);

    EXPECT_EQ(boxes.asked, QStringList{QStringLiteral("套打纸型设置失败，请用手工引入的方法")});
    ASSERT_EQ(ui::shownMessages().size(), 1);
    EXPECT_EQ(ui::shownMessages().first().title, QStringLiteral("提示"));
    EXPECT_EQ(ui::shownMessages().first().style & 0x70, int(ui::vbCritical));
    EXPECT_EQ(storedMeanwhile, QStringLiteral("True"));
    EXPECT_EQ(over, w.get());
    EXPECT_EQ(w->result(), int(QDialog::Accepted));
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(s.option(QStringLiteral("bProofSign")), QStringLiteral("True"));
    EXPECT_EQ(s.option(QStringLiteral("bQryCtlSubj")), QStringLiteral("True"));
    EXPECT_EQ(s.option(QStringLiteral("iQuanDecDgt")), QStringLiteral("4"));
    EXPECT_EQ(s.option(QStringLiteral("bProofFitPrt")), QStringLiteral("True"));
    EXPECT_TRUE(s.sys->AccInfo().CashierSign);
    EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM GL_mybooktype")), formats);
    EXPECT_EQ(GetTdPaperType(*s.sys), kind);
}

// An option that cannot be stored stops the save, named by its caption; nothing is stored,
// the window stays open and the keyboard is back on 确定.
TEST(OptionsWindow, AnOptionThatCannotBeStoredIsNamedByItsCaption)
{
    SettingsSession s;
    FailingInserts failing(*s.c, QStringLiteral("AccInformation"), QStringLiteral("NEW.cName = 'bQryCtlSubj'"), QStringLiteral("UPDATE"));
    auto w = openEditable();
    w->Check10->setChecked(true);
    w->Check12->setChecked(true);
    focusOk(*w);
    RealBoxes boxes({QStringLiteral("确定")});
    QTest::keyClick(w->Command1, Qt::Key_Return);

    EXPECT_EQ(boxes.asked, QStringList{QStringLiteral("设置有误,请检查!\n明细账查询权限控制到科目")});
    EXPECT_TRUE(w->isVisible());
    EXPECT_NE(w->result(), int(QDialog::Accepted));
    EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
    EXPECT_EQ(QApplication::focusWidget(), w->Command1);
    EXPECT_EQ(s.option(QStringLiteral("bProofSign")), QStringLiteral("False"));
    EXPECT_EQ(s.option(QStringLiteral("bQryCtlSubj")), QStringLiteral("False"));
    EXPECT_FALSE(s.sys->AccInfo().CashierSign);
}

// The options saved at the same moment as another station changes one, with a third
// connection holding an option row. The other station waited first and goes first: the save,
// from the options as read before, is refused and the other station's value stays. SQLite may
// take the save first; the other value then follows it.
TEST(OptionsWindow, ASaveAtTheSameMomentAsAnotherStationsChangeIsRefused)
{
    SettingsSession s;
    auto w = openEditable();
    w->Check10->setChecked(true);
    auto other = [](DbConnectionPtr c, const std::function<void()>& readDone) -> QString {
        readDone();
        c->Execute(QStringLiteral("UPDATE AccInformation SET cValue = 'True' WHERE cSysID = 'GL' AND cName = 'bCheque'"));
        return {};
    };
    const RaceResult r = raceSavesAfter(s.db, QStringLiteral("UPDATE AccInformation SET cValue = cValue WHERE cSysID = 'GL' AND cName = 'bCheque'"),
                                        {}, other, *s.sys->AccConn(), [&] {
                                            w->Command1->click();
                                            return w->result() == QDialog::Accepted ? QString() : s.messages().value(s.messages().size() - 1);
                                        });
    EXPECT_EQ(s.c->scalar(QStringLiteral("SELECT cValue FROM AccInformation WHERE cSysID = 'GL' AND cName = 'bCheque'")).toString(),
              QStringLiteral("True"));
    if (r.a.isEmpty()) {
        EXPECT_FALSE(usingPostgres());
        EXPECT_EQ(s.option(QStringLiteral("bProofSign")), QStringLiteral("True"));
    } else {
        EXPECT_EQ(r.a, QStringLiteral("设置有误,请检查!\r选项已被其他用户修改，请关闭后重新打开[选项]。"));
        EXPECT_EQ(s.c->scalar(QStringLiteral("SELECT cValue FROM AccInformation WHERE cSysID = 'GL' AND cName = 'bProofSign'")).toString(),
                  QStringLiteral("False"));
    }
}

// The hidden key sequence, typed on the tab strip with Ctrl held: on page 其他 Ctrl+Z arms and
// Ctrl+B completes (it adds one, so a second Ctrl+B completes too); each completed sequence shows
// the special-edition frame with the stored edition, the next one hides it. On other pages the
// keys do nothing, nor do they typed in a box, and leaving 其他 hides the frame. A choice made in
// the frame is not stored.
TEST(OptionsWindow, HiddenKeySequenceOfTheOtherPage)
{
    SettingsSession s;
    ASSERT_TRUE(s.sys->SetOption(QStringLiteral("GL"), QStringLiteral("iZBMsg"), QStringLiteral("3")));
    auto w = openEditable();
    QTabBar* strip = w->SSTab1->tabBar();
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    struct Row {
        int page;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        bool shown; // the frame afterwards
    };
    const Row rows[] = {
        {0, Qt::Key_Z, ctrl, false}, {0, Qt::Key_B, ctrl, false},  // another page: nothing
        {3, Qt::Key_B, ctrl, false},                               // counter 1
        {3, Qt::Key_B, ctrl, true},                                // counter 2: shown
        {3, Qt::Key_B, Qt::NoModifier, true},                      // without Ctrl: nothing
        {3, Qt::Key_Z, ctrl, true}, {3, Qt::Key_X, ctrl, true},    // armed; another letter counts nothing
        {3, Qt::Key_B, ctrl, false},                               // hidden again
        {3, Qt::Key_Z, ctrl, false}, {3, Qt::Key_Z, ctrl, false},  // arming twice still arms once
        {3, Qt::Key_B, ctrl, true},
        {1, Qt::Key_B, ctrl, false},                               // leaving 其他 hides it
        {3, Qt::Key_Z, ctrl, false}, {3, Qt::Key_B, ctrl, false},  // the flag still says shown: hides
        {3, Qt::Key_Z, ctrl, false}, {3, Qt::Key_B, ctrl, true},
    };
    int i = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(i++);
        w->SSTab1->setCurrentIndex(r.page);
        strip->setFocus();
        QTest::keyClick(strip, r.key, r.mods);
        EXPECT_EQ(w->frameZB->isVisible(), r.shown);
    }
    // Typed in a box of the page rather than on the strip, the keys count nothing.
    ASSERT_TRUE(w->frameZB->isVisible());
    auto* decimals = w->findChild<QLineEdit*>(QStringLiteral("Edit7"));
    ASSERT_TRUE(decimals);
    decimals->setFocus();
    for (Qt::Key k : {Qt::Key_Z, Qt::Key_B, Qt::Key_B}) QTest::keyClick(decimals, k, ctrl);
    EXPECT_TRUE(w->frameZB->isVisible());
    auto* zb3 = w->frameZB->findChild<QRadioButton*>(QStringLiteral("optZB3"));
    ASSERT_TRUE(zb3);
    EXPECT_TRUE(zb3->isChecked());
    w->frameZB->findChild<QRadioButton*>(QStringLiteral("optZB1"))->click();
    w->Command1->click();
    EXPECT_EQ(w->result(), int(QDialog::Accepted)) << s.messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(s.option(QStringLiteral("iZBMsg")), QStringLiteral("3"));
}

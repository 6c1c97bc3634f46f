// The closing wizard and the undo window driven through their controls.
#include "../voucher/VoucherFixture.h"
#include "../posting/PostingFixture.h"

#include "PdfText.h"
#include "ProgFolder.h"
#include "common/core/Globals.h"
#include "glshared/BookPrint.h"
#include "platform/print/PrintData.h"
#include "platform/print/RTPrn.h"
#include "periodend/Closing.h"
#include "periodend/PostingRun.h"
#include "periodend/frmJZGuide.h"
#include "periodend/frmSSPH.h"
#include "platform/login/PasswordHash.h"
#include "platform/ui/WaitWindow.h"

#include <QAction>
#include <QApplication>
#include <QPointingDevice>
#include <algorithm>
#include <chrono>
#include <future>
#include <thread>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QComboBox>
#include <QCheckBox>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QFile>
#include <QTest>
#include <QTimer>

using namespace gl;
using namespace gl::test;
using namespace gl::periodend;

namespace {

// The texts a label showed, each time it was painted with a new one.
class ShownTexts : public QObject {
public:
    QStringList texts;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            if (auto* l = qobject_cast<QLabel*>(o); l && (texts.isEmpty() || texts.last() != l->text())) texts << l->text();
        return false;
    }
};

// A click of the user's on a button while the program waits, from another thread: the press
// and release at the place of the window where the button is seen now, handed over as the
// window system hands them over, after what the program itself has posted by then (a layout
// the wait held up moves the button first). device: made beforehand on the main thread.
void queueUserClick(QWidget* button, const QPointingDevice* device)
{
    QWidget* top = button->window();
    const QPointF at = button->mapTo(top, button->rect().center());
    const QPointF global = top->mapToGlobal(at);
    QCoreApplication::postEvent(top->windowHandle(),
                                new QMouseEvent(QEvent::MouseButtonPress, at, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier, device),
                                Qt::LowEventPriority);
    QCoreApplication::postEvent(top->windowHandle(),
                                new QMouseEvent(QEvent::MouseButtonRelease, at, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier, device),
                                Qt::LowEventPriority);
}

class ClosingWindows : public VoucherTest {
protected:
    void SetUp() override
    {
        VoucherTest::SetUp();
        conn->Execute(QStringLiteral("UPDATE kvsystem.UA_User SET cPassHash = ? WHERE cUser_Id = 'demo'"), {hashPassword(QStringLiteral("Pw9"))});
        gLoginObj = std::shared_ptr<LoginObject>(st->login.get(), [](LoginObject*) {});
        gSysObj = std::shared_ptr<SysObject>(st->sys.get(), [](SysObject*) {});
        for (int inid = 1; inid <= 2; ++inid)
            conn->Execute(QStringLiteral("INSERT INTO GL_accvouch (iperiod, csign, isignseq, ino_id, inid, dbill_date, ccheck, ibook, cdigest,"
                                         " ccode, md, mc, cbill) VALUES (1, ?, 1, 1, ?, ?, ?, 0, ?, ?, ?, ?, 'x')"),
                          {QStringLiteral("记"), inid, QDate(2026, 1, 5), QStringLiteral("审核人"), QStringLiteral("摘要"),
                           inid == 1 ? QStringLiteral("1001") : QStringLiteral("4001"), Money::parse(inid == 1 ? QStringLiteral("50") : QStringLiteral("0")).toDb(),
                           Money::parse(inid == 1 ? QStringLiteral("0") : QStringLiteral("50")).toDb()});
        JzPosting jp(conn, QStringLiteral("demo"), {});
        ASSERT_TRUE(jp.JzSelect(1, {}) && jp.JzRun(1));
    }
    void TearDown() override
    {
        gSysObj.reset();
        gLoginObj.reset();
        VoucherTest::TearDown();
    }

    // Answers the input boxes that open, one answer each (an empty optional presses 放弃).
    void answer(QTimer& t, QStringList answers, int* asked)
    {
        QObject::connect(&t, &QTimer::timeout, [answers, asked]() mutable {
            auto* w = qobject_cast<frmInpt*>(QApplication::activeModalWidget());
            if (!w || !w->isVisible() || answers.isEmpty()) return;
            ++*asked;
            EXPECT_EQ(w->Text1->echoMode(), QLineEdit::Password);
            EXPECT_EQ(w->Text1->maxLength(), 50);
            w->Text1->setText(answers.takeFirst());
            EXPECT_EQ(w->Text1->displayText(), QString(w->Text1->text().size(), QLatin1Char('*')));
            w->Command1->click();
        });
        t.start(10);
    }
    int closed(int m) { return count(QStringLiteral("SELECT bflag FROM GL_mend WHERE iperiod = ?"), {m}); }
};

} // namespace

TEST_F(ClosingWindows, WizardChecksReportsClosesAndReopensWithThePassword)
{
    {
        frmJZGuide w(*st->sys);
        w.show();
        EXPECT_EQ(w.chosenMonth(), 1);
        EXPECT_EQ(w.lblYM->text(), QStringLiteral("2026年01月"));
        w.cmdNext->click();
        ASSERT_EQ(w.page(), 1);
        EXPECT_EQ(w.cmdNext->text(), QStringLiteral("对账"));
        // Each check names itself in the message line while it runs.
        ShownTexts seen;
        w.findChild<QLabel*>(QStringLiteral("lblMsg1(1)"))->installEventFilter(&seen);
        w.cmdNext->click();
        for (const char* check : {"总账上下级对账...", "总账与明细账对账...", "部门总账与明细账对账..."})
            EXPECT_TRUE(seen.texts.contains(QString::fromUtf8(check))) << check << "\n" << seen.texts.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(w.page(), 1);
        EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("lblDZstate(0)"))->text(), QStringLiteral("Y"));
        EXPECT_EQ(w.cmdNext->text(), QStringLiteral("下一步"));
        w.cmdNext->click();
        ASSERT_EQ(w.page(), 2);
        EXPECT_GT(w.Grid2->rowCount(), 3);
        EXPECT_TRUE(w.cmdPrint->isVisible());
        // One Tab takes the focus from the report to the buttons.
        QApplication::setActiveWindow(&w);
        w.Grid2->setFocus();
        w.Grid2->setCurrentCell(0, 0);
        QTest::keyClick(w.Grid2, Qt::Key_Tab);
        EXPECT_TRUE(qobject_cast<QPushButton*>(w.focusWidget())) << (w.focusWidget() ? w.focusWidget()->objectName().toStdString() : "none");
        if (const QByteArray dir = qgetenv("GL_SHOT_DIR"); !dir.isEmpty())
            w.grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/closing_report.png"));
        w.cmdNext->click();
        ASSERT_EQ(w.page(), 3);
        EXPECT_TRUE(w.lblJZmsg[2]->text().contains(QStringLiteral("可以结账")));
        if (const QByteArray dir = qgetenv("GL_SHOT_DIR"); !dir.isEmpty())
            w.grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/closing_wizard.png"));
        ASSERT_TRUE(w.cmdFinish->isEnabled());
        w.cmdFinish->click();
        EXPECT_EQ(w.result(), int(QDialog::Accepted));
    }
    EXPECT_EQ(closed(1), 1);
    EXPECT_TRUE(st->sys->Periods().IsClosed(0));

    frmJZGuide w(*st->sys);
    w.show();
    EXPECT_EQ(w.chosenMonth(), 2);
    auto f6 = [&w] {
        QKeyEvent e(QEvent::KeyPress, Qt::Key_F6, Qt::ControlModifier | Qt::ShiftModifier);
        QApplication::sendEvent(&w, &e);
    };
    // An open month is refused before any password is asked.
    ui::clearShownMessages();
    f6();
    EXPECT_EQ(lastMessage(), QStringLiteral("只能取消最后一个已结账月份的结账标志! "));
    w.Grid1->setCurrentCell(0, 1);
    int asked = 0;
    {
        QTimer t;
        answer(t, {QStringLiteral("wrong")}, &asked);
        f6();
    }
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(lastMessage(), QStringLiteral("口令不对，您不能取消结账!"));
    EXPECT_EQ(closed(1), 1);
    {
        QTimer t;
        answer(t, {QStringLiteral("Pw9")}, &asked);
        f6();
    }
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(closed(1), 0);
    EXPECT_FALSE(st->sys->Periods().IsClosed(0));
    EXPECT_EQ(w.chosenMonth(), 1);
}

TEST_F(ClosingWindows, UndoWindowAsksTheSupervisorThreeTimesThenUndoesTheMonth)
{
    ASSERT_TRUE(st->login->IsAdmin());
    frmunpost w(*st->sys, 1);
    w.show();
    EXPECT_TRUE(w.optLast->isEnabled());
    w.optFirst->setChecked(true);
    int asked = 0;
    ui::clearShownMessages();
    {
        QTimer t;
        answer(t, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("pw9")}, &asked);
        w.cmdCommit->click();
    }
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(messages(), QStringList(3, QStringLiteral("主管口令错误！")));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE ibook = 1")), 2);
    {
        QTimer t;
        answer(t, {QStringLiteral("Pw9")}, &asked);
        w.cmdCommit->click();
    }
    EXPECT_EQ(lastMessage(), QStringLiteral("恢复记账完毕！"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE ibook = 1")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM GL_accsum WHERE iperiod = 1 AND (md <> 0 OR mc <> 0)")), 0);
}

// The menu entry loads under its wait text, which is gone once the undo window or the message
// that nothing is posted stands in front.
TEST_F(ClosingWindows, UndoEntryLoadsUnderItsWaitTextAndOpensOnlyWithAPostedMonth)
{
    for (const bool posted : {true, false}) {
        if (!posted) conn->Execute(QStringLiteral("UPDATE GL_accvouch SET ibook = 0, cbook = NULL"));
        ui::clearShownMessages();
        bool opened = false, waitWhileOpen = true;
        QTimer t;
        QObject::connect(&t, &QTimer::timeout, [&] {
            if (auto* w = qobject_cast<frmunpost*>(QApplication::activeModalWidget())) {
                opened = true;
                waitWhileOpen = ui::isWaitShown();
                w->reject();
            }
        });
        t.start(10);
        CallUnJz(nullptr, *st->sys);
        EXPECT_EQ(opened, posted);
        if (posted) {
            EXPECT_FALSE(waitWhileOpen);
        }
        EXPECT_EQ(messages(), posted ? QStringList() : QStringList{QStringLiteral("无可恢复的数据！")});
        ASSERT_NE(ui::waitWindow(), nullptr);
        EXPECT_EQ(ui::waitWindow()->lblMsg->text(), QStringLiteral("正在调入[反记账信息],请稍候..."));
        EXPECT_FALSE(ui::isWaitShown());
    }
}

TEST_F(ClosingWindows, WorkReportIsKeptInItsTableAndPrintsUnderTheMonthTemplates)
{
    DbConnectionPtr prn = st->sys->PrintDatabase();
    {
        frmJZGuide w(*st->sys);
        w.show();
        w.cmdNext->click();
        w.cmdNext->click();
        ASSERT_EQ(w.reportTable(), QStringLiteral("JzErrMsg"));
        // The check wrote the report line by line into the work table.
        const std::vector<ReportLine> kept = ReadWorkReport(*prn, w.reportTable());
        ASSERT_EQ(kept.size(), w.lastCheck().report.size());
        ASSERT_GT(kept.size(), 3u);
        EXPECT_EQ(kept.front().ctext, w.lastCheck().report.front().ctext);
        EXPECT_EQ(prn->scalar(QStringLiteral("SELECT count(*) FROM JzErrMsg WHERE cno IS NOT NULL")).toInt(),
                  int(std::count_if(kept.begin(), kept.end(), [](const ReportLine& l) { return !l.cno.isEmpty(); })));
        // Page 2 shows the table, not a copy kept elsewhere.
        prn->Execute(QStringLiteral("UPDATE JzErrMsg SET ctext = '改过' WHERE iid = 1"));
        w.cmdNext->click();
        ASSERT_EQ(w.page(), 2);
        ASSERT_EQ(w.Grid2->rowCount(), int(kept.size()));
        EXPECT_EQ(w.Grid2->item(0, 1)->text(), QStringLiteral("改过"));
        EXPECT_EQ(w.Grid2->item(1, 1)->text(), kept[1].ctext);

        // 打印月度工作报告: preview of the grid under the GLMonth head and tail, on the saved page.
        bookPrintEnv() = BookPrintEnv{};
        bookPrintEnv().progPath = progFolder();
        // The page set up under "GLMonth": landscape.
        bookPrintEnv().getPrnSetup = [](const QString& key) {
            return key == QStringLiteral("GLMonth") ? QStringList{QStringLiteral("9"), QStringLiteral("True")} : QStringList();
        };
        print::PrintJob job;
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
        print::RTPrn::setDialogScript([&](QDialog*) {
            w.RTPrn1->buildJob(job);
            w.RTPrn1->rtpPrintToPdf(pdf); // the pages the preview shows
            return int(QDialog::Accepted);
        });
        ui::clearShownMessages();
        w.cmdPrint->click();
        print::RTPrn::setDialogScript({});
        bookPrintEnv() = BookPrintEnv{};
        EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(w.RTPrn1->strrtpTitleTempletFile.endsWith(QStringLiteral("GLMonth.rep")));
        EXPECT_TRUE(w.RTPrn1->strrtpTailTempletFile.endsWith(QStringLiteral("GLMonth.rep")));
        EXPECT_EQ(w.RTPrn1->lngrtpPaperOrient, 1);
        ASSERT_EQ(job.rows.size(), int(kept.size()));
        EXPECT_EQ(job.rows[0].value(1), QStringLiteral("改过"));
        EXPECT_EQ(job.rows.last().value(1), kept.back().ctext);
        EXPECT_EQ(job.headValues.value(QStringLiteral("p1")), QStringLiteral("月度工作报告"));
        EXPECT_EQ(job.headValues.value(QStringLiteral("p5")), st->sys->Periods().MonthText(0));
        EXPECT_EQ(job.headValues.value(QStringLiteral("p7")), QStringLiteral("页号："));
        EXPECT_TRUE(job.tailValues.value(QStringLiteral("p4")).startsWith(QStringLiteral("核算单位:")));
        EXPECT_TRUE(job.tailValues.value(QStringLiteral("p5")).startsWith(QStringLiteral("制表:")));
        EXPECT_EQ(job.font.family(), QStringLiteral("宋体"));
        EXPECT_EQ(job.font.pointSize(), 14);
        EXPECT_TRUE(job.font.bold());
        // In that font every line of the report is whole on the paper.
        if (qEnvironmentVariableIsSet("GL_SHOT")) QFile::copy(pdf, QStringLiteral("/tmp/jzreport.pdf"));
        const auto noBlanks = [](const QString& t) {
            QString out;
            for (QChar ch : t)
                if (!ch.isSpace()) out += ch;
            return out;
        };
        const QString text = noBlanks(pdfText(pdf));
        EXPECT_FALSE(text.contains(QChar(0x2026))) << text.toStdString();
        for (size_t i = 1; i < kept.size(); ++i) // the first was changed above
            EXPECT_TRUE(text.contains(noBlanks(kept[i].ctext))) << kept[i].ctext.toStdString() << "\n" << text.toStdString();
    }
    // The table goes with the wizard.
    EXPECT_FALSE(prn->tableExists(QStringLiteral("JzErrMsg")));
    EXPECT_TRUE(ReadWorkReport(*prn, QStringLiteral("JzErrMsg")).empty());
}

// The clearing restore of the undo window: the current accounts start on the side "不恢复的科目"
// and move across with the buttons, a double-click or Enter; 确定 removes the clearing ticks of
// the accounts on the side "待恢复的科目" from the chosen month on, and only while 恢复到 is ticked.
TEST_F(ClosingWindows, UndoWindowClearsTheTicksOfTheAccountsMovedToTheRestoreSide)
{
    // Only last-grade accounts are offered: 2203 has lower grades here.
    conn->Execute(QStringLiteral("UPDATE code SET bend = 0 WHERE ccode = '2203'"));
    // Ticks 1-12 (automatic) and 13-24 (manual clearing of month - 12) on three current accounts.
    const QList<int> ticks{1, 2, 3, 12, 13, 14, 15, 24};
    int inid = 0;
    for (const char* code : {"1122", "2202", "1221"})
        for (int tick : ticks)
            conn->Execute(QStringLiteral("INSERT INTO GL_accvouch (iperiod, csign, isignseq, ino_id, inid, dbill_date, ibook, cdigest,"
                                         " ccode, md, mc, cbill, iflagperson) VALUES (2, ?, 1, 7, ?, ?, 0, ?, ?, 0, 0, 'x', ?)"),
                          {QStringLiteral("记"), ++inid, QDate(2026, 2, 5), QStringLiteral("两清"), QString::fromLatin1(code), tick});
    auto ticksOf = [this](const QString& code) {
        QList<int> out;
        for (DbQuery q = conn->query(QStringLiteral("SELECT iflagperson FROM GL_accvouch WHERE ccode = ? AND iflagperson IS NOT NULL"
                                                    " ORDER BY iflagperson"),
                                     {code});
             q.next();)
            out << q.value(0).toInt();
        return out;
    };
    const QStringList offered{QStringLiteral("1121 应收票据"), QStringLiteral("1122 应收账款"), QStringLiteral("1123 预付账款"),
                              QStringLiteral("1221 其他应收款"), QStringLiteral("2201 应付票据"), QStringLiteral("2202 应付账款")};
    const QStringList chosen{QStringLiteral("1122 应收账款"), QStringLiteral("2202 应付账款")};

    for (const bool restoreTicked : {false, true}) {
        SCOPED_TRACE(restoreTicked ? "restore ticked" : "restore not ticked");
        if (restoreTicked) {
            // The first pass undid the posting; post the month again.
            JzPosting jp(conn, QStringLiteral("demo"), {});
            ASSERT_TRUE(jp.JzSelect(1, {}) && jp.JzRun(1));
        }
        frmunpost w(*st->sys, 1);
        w.show();
        QApplication::setActiveWindow(&w);
        EXPECT_LE(w.sizeHint().width(), 1280);
        EXPECT_LE(w.sizeHint().height(), 800);
        auto* sel = w.findChild<QWidget*>(QStringLiteral("CtlSelListWL"));
        auto* left = w.findChild<QListWidget*>(QStringLiteral("lstLeft"));
        auto* right = w.findChild<QListWidget*>(QStringLiteral("lstRight"));
        ASSERT_TRUE(sel && left && right);
        auto texts = [](const QListWidget* l) {
            QStringList out;
            for (int i = 0; i < l->count(); ++i) out << l->item(i)->text();
            return out;
        };
        auto item = [](QListWidget* l, const QString& text) {
            const auto found = l->findItems(text, Qt::MatchExactly);
            return found.isEmpty() ? nullptr : found.first();
        };
        // As a user double-clicks: press, release, the double-click, release.
        auto doubleClick = [](QListWidget* l, QListWidgetItem* it) {
            ASSERT_NE(it, nullptr);
            const QPoint at = l->visualItemRect(it).center();
            QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(l->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseRelease(l->viewport(), Qt::LeftButton, {}, at);
        };
        auto button = [&w](const char* name) { return w.findChild<QPushButton*>(QLatin1String(name)); };
        EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("lblLeft"))->text(), QStringLiteral("不恢复的科目"));
        EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("lblRight"))->text(), QStringLiteral("待恢复的科目"));
        EXPECT_EQ(texts(left), offered);
        EXPECT_TRUE(texts(right).isEmpty());

        // The lists and the month follow 恢复到.
        EXPECT_FALSE(sel->isEnabled());
        EXPECT_FALSE(w.Combo1->isEnabled());
        w.chkWL->click();
        EXPECT_TRUE(sel->isEnabled());
        EXPECT_TRUE(w.Combo1->isEnabled());

        button("cmdAllRight")->click();
        EXPECT_TRUE(texts(left).isEmpty());
        EXPECT_EQ(texts(right), offered);
        button("cmdAllLeft")->click();
        EXPECT_EQ(texts(left), offered);
        EXPECT_TRUE(texts(right).isEmpty());

        // ">" moves the selected item, a double-click moves an item either way; each side keeps
        // the offered order.
        left->setCurrentItem(item(left, QStringLiteral("1221 其他应收款")));
        button("cmdRight")->click();
        doubleClick(left, item(left, QStringLiteral("1122 应收账款")));
        EXPECT_EQ(texts(right), (QStringList{QStringLiteral("1122 应收账款"), QStringLiteral("1221 其他应收款")}));
        doubleClick(right, item(right, QStringLiteral("1221 其他应收款")));
        EXPECT_EQ(texts(right), QStringList{QStringLiteral("1122 应收账款")});
        EXPECT_EQ(texts(left), (QStringList{QStringLiteral("1121 应收票据"), QStringLiteral("1123 预付账款"), QStringLiteral("1221 其他应收款"),
                                            QStringLiteral("2201 应付票据"), QStringLiteral("2202 应付账款")}));

        // By keyboard: Tab into the list, arrows to the item, Enter moves it and presses no
        // button of the window.
        w.Combo1->setFocus();
        QTest::keyClick(w.Combo1, Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), left);
        QTest::keyClick(left, Qt::Key_Home);
        for (int i = 0; i < 4; ++i) QTest::keyClick(left, Qt::Key_Down);
        ui::clearShownMessages();
        QTest::keyClick(left, Qt::Key_Return);
        EXPECT_TRUE(w.isVisible());
        EXPECT_TRUE(messages().isEmpty());
        EXPECT_EQ(texts(right), chosen);
        // Past the four buttons into the other list, where Enter moves back.
        for (int i = 0; i < 5; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), right);
        right->setCurrentRow(1);
        QTest::keyClick(right, Qt::Key_Enter, Qt::KeypadModifier);
        EXPECT_EQ(texts(right), QStringList{QStringLiteral("1122 应收账款")});
        // Back to ">" and Enter on it.
        left->setCurrentItem(item(left, QStringLiteral("2202 应付账款")));
        for (int i = 0; i < 4; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        ASSERT_EQ(QApplication::focusWidget(), button("cmdRight"));
        QTest::keyClick(button("cmdRight"), Qt::Key_Return);
        EXPECT_TRUE(messages().isEmpty());
        ASSERT_EQ(texts(right), chosen);

        w.Combo1->setCurrentIndex(w.Combo1->findData(3));
        if (const QByteArray dir = qgetenv("GL_SHOT_DIR"); !dir.isEmpty())
            w.grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/undo_posting.png"));
        if (!restoreTicked) {
            w.chkWL->click();
            EXPECT_FALSE(sel->isEnabled());
        }
        w.optFirst->setChecked(true);
        int asked = 0;
        {
            QTimer t;
            answer(t, {QStringLiteral("Pw9")}, &asked);
            w.cmdCommit->click();
        }
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(lastMessage(), QStringLiteral("恢复记账完毕！"));
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE ibook = 1")), 0);
        // From month 3 on: ticks 3 to 12 and 15 to 24 go, 1, 2, 13 and 14 stay.
        const QList<int> kept = restoreTicked ? QList<int>{1, 2, 13, 14} : ticks;
        EXPECT_EQ(ticksOf(QStringLiteral("1122")), kept);
        EXPECT_EQ(ticksOf(QStringLiteral("2202")), kept);
        EXPECT_EQ(ticksOf(QStringLiteral("1221")), ticks);
    }
}

// Ctrl+Shift+F6 reopens only with exactly Ctrl and Shift, only on the month page, and asks for
// the password only on the last closed month; every other state gives nothing or its refusal.
TEST_F(ClosingWindows, ReopenKeyActsOnlyAsTheWizardSays)
{
    conn->Execute(QStringLiteral("UPDATE GL_mend SET bflag = 1 WHERE iperiod = 1"));
    struct Key {
        Qt::KeyboardModifiers mods;
        int row;          // the month row chosen
        bool checkPage;   // on the check page instead of the month page
        int asked;        // password boxes shown
        const char* said; // the message shown; "" none
    };
    const Key keys[] = {
        {Qt::ControlModifier | Qt::ShiftModifier, 0, false, 1, "口令不对，您不能取消结账!"},
        {Qt::ControlModifier, 0, false, 0, ""},
        {Qt::ShiftModifier, 0, false, 0, ""},
        {Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier, 0, false, 0, ""},
        {Qt::ControlModifier | Qt::ShiftModifier, 1, false, 0, "只能取消最后一个已结账月份的结账标志! "},
        {Qt::ControlModifier | Qt::ShiftModifier, 0, true, 0, ""},
    };
    for (const Key& k : keys) {
        SCOPED_TRACE(QKeySequence(Qt::Key_F6 | k.mods).toString().toStdString() + " row " + std::to_string(k.row) +
                     (k.checkPage ? " check page" : ""));
        frmJZGuide w(*st->sys);
        w.show();
        QApplication::setActiveWindow(&w);
        w.Grid1->setCurrentCell(k.row, 1);
        if (k.checkPage) {
            w.cmdNext->click();
            ASSERT_EQ(w.page(), 1);
        }
        QWidget* target = k.checkPage ? static_cast<QWidget*>(&w) : w.Grid1;
        target->setFocus();
        ui::clearShownMessages();
        int asked = 0;
        {
            QTimer t;
            answer(t, {QStringLiteral("wrong")}, &asked);
            QTest::keyClick(target, Qt::Key_F6, k.mods);
        }
        EXPECT_EQ(asked, k.asked);
        EXPECT_EQ(messages(), *k.said ? QStringList{QString::fromUtf8(k.said)} : QStringList{});
        EXPECT_EQ(closed(1), 1);
    }
}

// The keys of the password box of the reopening, one table: Enter confirms what was typed,
// Esc and Enter on 放弃 leave it as 放弃 does, so the wizard ends without a message and the
// month stays closed.
TEST_F(ClosingWindows, PasswordBoxKeysOfTheReopening)
{
    conn->Execute(QStringLiteral("UPDATE GL_mend SET bflag = 1 WHERE iperiod = 1"));
    struct Row {
        const char* name;
        const char* typed;
        const char* focus; // the control of the box with the focus
        Qt::Key key;
        const char* said;  // the wizard's message after the box; "" none
        int closedAfter;   // month 1's closing flag
    };
    const Row rows[] = {
        {"Enter in the box: 确认", "Pw9", "Text1", Qt::Key_Return, "", 0},
        {"Enter with a wrong password", "wrong", "Text1", Qt::Key_Return, "口令不对，您不能取消结账!", 1},
        {"Esc in the box: 放弃", "Pw9", "Text1", Qt::Key_Escape, "", 1},
        {"Enter on 放弃", "Pw9", "Command2", Qt::Key_Return, "", 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        conn->Execute(QStringLiteral("UPDATE GL_mend SET bflag = 1 WHERE iperiod = 1"));
        frmJZGuide w(*st->sys);
        w.show();
        QApplication::setActiveWindow(&w);
        w.Grid1->setCurrentCell(0, 1);
        w.Grid1->setFocus();
        ui::clearShownMessages();
        int asked = 0;
        bool boxGone = false;
        QTimer t;
        QObject::connect(&t, &QTimer::timeout, [&] {
            auto* box = qobject_cast<frmInpt*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || asked) return;
            ++asked;
            box->Text1->setFocus();
            QTest::keyClicks(box->Text1, QString::fromLatin1(r.typed));
            // The password shows as "*", one a character.
            EXPECT_EQ(box->Text1->displayText(), QString(int(strlen(r.typed)), QLatin1Char('*')));
            auto* f = box->findChild<QWidget*>(QString::fromLatin1(r.focus));
            ASSERT_TRUE(f);
            f->setFocus();
            QTest::keyClick(f, r.key);
            boxGone = !box->isVisible();
        });
        t.start(10);
        QTest::keyClick(w.Grid1, Qt::Key_F6, Qt::ControlModifier | Qt::ShiftModifier);
        t.stop();
        EXPECT_EQ(asked, 1);
        EXPECT_TRUE(boxGone);
        EXPECT_EQ(messages(), *r.said ? QStringList{QString::fromUtf8(r.said)} : QStringList{});
        EXPECT_EQ(closed(1), r.closedAfter);
        EXPECT_TRUE(w.isVisible());
    }
}

// The undo window chooses its mode afresh each time it becomes active: another station that
// undid the last posting run meanwhile leaves 最近一次记账前状态 no longer offered, and a mode
// chosen before is not taken for granted. The mode chosen when 确定 is pressed is the one run,
// though the password box in between activates the window again.
TEST_F(ClosingWindows, UndoWindowChoosesItsModeAfreshWhenActivatedAgain)
{
    frmunpost w(*st->sys, 1);
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(w.optLast->isEnabled());
    w.optLast->setChecked(true);

    // Another station undoes the last posting run while this window waits behind another.
    QWidget elsewhere;
    elsewhere.show();
    QApplication::setActiveWindow(&elsewhere);
    {
        UnpostRequest r;
        r.lastRun = true;
        ASSERT_EQ(RunUnpost(db.company(), 1, r), QString()); // the other station's own connection
    }
    ASSERT_EQ(count(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE ibook = 1")), 0);
    QApplication::setActiveWindow(&w);
    EXPECT_FALSE(w.optLast->isEnabled());
    EXPECT_FALSE(w.optLast->isChecked());
    EXPECT_FALSE(w.optFirst->isChecked());
    EXPECT_TRUE(w.lbljiz->isHidden());
    ui::clearShownMessages();
    w.cmdCommit->click(); // nothing chosen: nothing happens
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_TRUE(w.isVisible());
}

// What the wizard keeps when the user goes back: from the report to the check page the check is
// due again, its state marks cleared and the error list offered only while errors are recorded;
// back to the month page and on again, the recorded errors are gone. The chosen month stays.
TEST_F(ClosingWindows, GoingBackMakesTheCheckDueAgainAndKeepsTheMonth)
{
    frmJZGuide w(*st->sys);
    w.show();
    QLabel* state = w.findChild<QLabel*>(QStringLiteral("lblDZstate(0)"));
    ASSERT_TRUE(state);
    w.cmdNext->click();
    w.cmdNext->click(); // the check
    ASSERT_EQ(w.cmdNext->text(), QStringLiteral("下一步"));
    ASSERT_EQ(state->text(), QStringLiteral("Y"));
    w.cmdNext->click();
    ASSERT_EQ(w.page(), 2);
    // An error recorded meanwhile (as a failed check leaves it).
    conn->Execute(QStringLiteral("INSERT INTO gl_merror (cchecktype, cMonth, cCode, cMsg) VALUES ('1', '01', '1001', 'x')"));

    w.cmdPre->click();
    EXPECT_EQ(w.page(), 1);
    EXPECT_EQ(w.cmdNext->text(), QStringLiteral("对账"));
    EXPECT_TRUE(state->text().isEmpty());
    EXPECT_TRUE(w.Command1->isEnabled());
    w.cmdNext->click(); // due again: the check runs, the page stays
    EXPECT_EQ(w.page(), 1);
    EXPECT_EQ(state->text(), QStringLiteral("Y"));

    w.cmdPre->click();
    EXPECT_EQ(w.page(), 0);
    EXPECT_TRUE(state->text().isEmpty());
    EXPECT_EQ(w.chosenMonth(), 1);
    w.cmdNext->click();
    EXPECT_EQ(w.page(), 1);
    EXPECT_EQ(w.cmdNext->text(), QStringLiteral("对账"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM gl_merror")), 0);
    EXPECT_FALSE(w.Command1->isEnabled());
    EXPECT_EQ(w.lblYM->text(), QStringLiteral("2026年01月"));
}

// 停止 pressed while the closing check waits on the database (another station holds the
// auxiliary balances): the check stops at its next test once the wait is over, the report
// still gets its work-load and other-systems sections, the message reads 对账中断 and the
// button stays 对账, so the report page is reached only by a check run to its end. The click
// lands where the user saw 停止 during the wait.
TEST_F(ClosingWindows, StopPressedWhileTheCheckWaitsOnTheDatabaseStopsIt)
{
    if (conn->isSqlite()) GTEST_SKIP() << "a reader does not wait for a writer on SQLite";
    frmJZGuide w(*st->sys);
    w.show();
    w.cmdNext->click();
    ASSERT_EQ(w.page(), 1);
    ASSERT_EQ(w.cmdNext->text(), QStringLiteral("对账"));
    const QPointingDevice* mouse = QPointingDevice::primaryPointingDevice();
    // Another station holds the auxiliary balances until the wizard has waited for them a while.
    std::promise<void> holding;
    std::future<void> held = holding.get_future();
    bool stopShown = false;
    QString failure;
    std::thread holder([&] {
        bool told = false;
        try {
            DbConnectionPtr c = db.company();
            c->BeginTrans();
            c->Execute(QStringLiteral("LOCK TABLE GL_accass IN ACCESS EXCLUSIVE MODE"));
            holding.set_value();
            told = true;
            untilSessionsWait(*c, 1, std::chrono::milliseconds(0));
            // The wizard is held up in the database: what it shows stays as it is meanwhile.
            stopShown = w.Command2->isVisible();
            if (stopShown) queueUserClick(w.Command2, mouse);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            c->CommitTrans();
        } catch (const std::exception& x) {
            failure = QString::fromUtf8(x.what());
            if (!told) holding.set_exception(std::current_exception());
        }
    });
    held.wait();
    w.cmdNext->click(); // 对账
    holder.join();
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    ASSERT_TRUE(stopShown);
    EXPECT_EQ(w.lblMsg1[1]->text(), QStringLiteral("对账中断"));
    EXPECT_EQ(w.cmdNext->text(), QStringLiteral("对账"));
    EXPECT_FALSE(w.Command2->isVisible());
    // The step the stop came before stays red; fewer than the six steps ran.
    int red = 0;
    for (QLabel* l : w.lblDZstep) red += l->styleSheet().contains(QStringLiteral("255,0,0")) ? 1 : 0;
    EXPECT_EQ(red, 1);
    const std::vector<ReportLine>& report = w.lastCheck().report;
    auto section = [&](const QString& head) {
        return std::find_if(report.begin(), report.end(), [&](const ReportLine& l) { return !l.cno.isEmpty() && l.ctext.startsWith(head); });
    };
    const auto ledger = section(QStringLiteral("本月账账核对"));
    ASSERT_NE(ledger, report.end());
    int steps = 0;
    for (auto it = ledger + 1; it != report.end() && !it->ctext.isEmpty(); ++it) ++steps;
    EXPECT_LT(steps, 6);
    EXPECT_NE(section(QStringLiteral("本月工作量")), report.end());
    EXPECT_NE(section(QStringLiteral("其它系统结账状态")), report.end());

    // 对账 again: a check, not the report page; run to its end it lets the wizard on.
    w.cmdNext->click();
    EXPECT_EQ(w.page(), 1);
    EXPECT_EQ(w.lblMsg1[1]->text(), QStringLiteral("对账完毕"));
    EXPECT_EQ(w.cmdNext->text(), QStringLiteral("下一步"));
    w.cmdNext->click();
    EXPECT_EQ(w.page(), 2);
}

// 是否结账 of the ledger-check window as stored: station B logged in before station A closed
// 2026.01 sees it closed when it opens 对账, and sees A's reopening when a run fills the window
// again; B's session learns both.
TEST_F(ClosingWindows, LedgerCheckWindowShowsWhatAnotherStationClosedOrReopened)
{
    // Station B: the same operator at another workstation.
    LoginObject bLogin(db.settings());
    QString sysId = QStringLiteral("GL");
    ASSERT_TRUE(bLogin.Login(sysId, QStringLiteral("001"), QStringLiteral("2026"), QStringLiteral("demo"), QStringLiteral("Pw9"),
                             QStringLiteral("2026-03-15"), QString()))
        << bLogin.ErrDescription().toStdString();
    SysObject bSys;
    bSys.Init(bLogin);
    ASSERT_FALSE(bSys.Periods().IsClosed(0));
    {
        frmJZGuide a(*st->sys);
        a.show();
        a.cmdNext->click();
        a.cmdNext->click(); // 对账
        a.cmdNext->click();
        a.cmdNext->click();
        ASSERT_EQ(a.page(), 3);
        a.cmdFinish->click();
    }
    ASSERT_EQ(closed(1), 1);

    frmSSPH w(bSys);
    w.show();
    EXPECT_EQ(w.Grid->item(0, 3)->text(), QStringLiteral("Y"));
    EXPECT_TRUE(w.Grid->item(1, 3)->text().isEmpty());
    EXPECT_TRUE(bSys.Periods().IsClosed(0));

    ReopenMonth(*conn, 1, closingOptions(*st->sys));
    w.Grid->setCurrentCell(1, w.iFlagCol);
    QTest::keyClick(w.Grid, Qt::Key_Space);
    w.button(QStringLiteral("compare"))->trigger();
    EXPECT_EQ(w.Grid->item(1, 2)->text(), QStringLiteral("正确"));
    EXPECT_TRUE(w.Grid->item(0, 3)->text().isEmpty());
    EXPECT_FALSE(bSys.Periods().IsClosed(0));
}

// Enter on 对账 runs the check with the buttons off meanwhile; afterwards the focus is back on
// the button that started it, also when the check found differences and 显示对账错误 is on.
TEST_F(ClosingWindows, FocusReturnsToTheCheckButtonAfterTheCheck)
{
    for (bool differ : {false, true}) {
        SCOPED_TRACE(differ ? "differences found" : "none found");
        if (differ) conn->Execute(QStringLiteral("UPDATE GL_accsum SET md = md + 10000 WHERE iperiod = 1 AND ccode = '1001'"));
        frmJZGuide w(*st->sys);
        w.show();
        QApplication::setActiveWindow(&w);
        QTest::keyClick(w.cmdNext, Qt::Key_Return);
        ASSERT_EQ(w.page(), 1);
        ASSERT_EQ(w.cmdNext->text(), QStringLiteral("对账"));
        w.cmdNext->setFocus();
        QTest::keyClick(w.cmdNext, Qt::Key_Return);
        EXPECT_EQ(w.lblMsg1[1]->text(), QStringLiteral("对账完毕"));
        EXPECT_EQ(w.Command1->isEnabled(), differ);
        EXPECT_EQ(QApplication::focusWidget(), w.cmdNext) << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
    }
}

// The batch hand-over windows (filter, list, tick, hand over, print and export) and the
// transfer notice of a voucher, driven through their named controls.
#include "../cashier_bank/CommandSweep.h"
#include "../print/PrintTestUtil.h"
#include "../voucher/VoucherFixture.h"
#include "ProgFolder.h"
#include "ReferPick.h"
#include "Typing.h"

#include "Peltra.h"
#include "glshared/BookPrint.h"
#include "platform/suite/ReferDialog.h"
#include "voucher/VellExchange.h"
#include "voucher/bat/TransNotice.h"
#include "voucher/bat/frmReport.h"
#include "platform/print/RTPrn.h"
#include "voucher/bat/frmVoucherBatTrans.h"
#include "voucher/query/ModalRunner.h"
#include "voucher/window/frmPz.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QPrinterInfo>
#include <QFileDialog>
#include <QHeaderView>
#include <QRadioButton>
#include <QSettings>
#include <QStyle>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

using namespace gl;
using namespace gl::pz;
using namespace gl::test;

namespace {

// Stands in for the partner program by passing the request text to a function of the test. The
// function must be set before a hand-over, because calling an empty std::function throws.
struct Partner : VellPartner {
    std::function<QString(const QString&)> answer;
    QString SendToVell(LoginObject*&, const QString& request) override { return answer(request); }
};

class BatWindowTest : public VoucherTest {
protected:
    // The transfer notice of voucher 记-no dated d, loaded.
    static void loadNotice(frmReport& w, int no, const QDate& d)
    {
        // The type, number and date identify the voucher, so they are set before load() is called.
        w.csign = QStringLiteral("记");
        w.iNoID = no;
        w.dBillDate = d;
        w.load();
    }
    QTemporaryDir tmp;
    // The reply of the fake partner. The factory copies it into each partner it makes, so a test
    // assigns it before the hand-over; a later assignment does not reach a partner that already
    // exists.
    std::function<QString(const QString&)> answer;

    void SetUp() override
    {
        VoucherTest::SetUp();
        // User settings of both formats go to the temporary folder, so stored widths or choices of
        // the person running the tests neither influence the result nor get overwritten.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, tmp.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, tmp.path());
        BookPrintEnv& e = bookPrintEnv();
        // The print environment is shared by the whole process, so it starts from defaults before
        // the test's own folder and print database are put in.
        e = BookPrintEnv{};
        e.progPath = progFolder();
        e.prnTempBase = tmp.filePath(QStringLiteral("print.db"));
        pzg().sys = st->session;
        // The lambda holds the fixture's address, which is why TearDown takes the factory out
        // again before the fixture goes.
        setVellPartnerFactory([this] {
            auto p = std::make_unique<Partner>();
            p->answer = answer;
            return std::unique_ptr<VellPartner>(std::move(p));
        });
        // Any existing row is removed first, so exactly one row of this name remains and its value
        // is 1.
        conn->Execute(QStringLiteral("DELETE FROM AccInformation WHERE cName = 'nVellInterface'"));
        conn->Execute(QStringLiteral("INSERT INTO AccInformation (cSysID, cID, cName, cCaption, cType, cValue, cDefault) "
                                     "VALUES ('AA', '4', 'nVellInterface', 'x', 'Integer', '1', '0')"));
    }
    void TearDown() override
    {
        // The hooks are global and may refer to locals of a finished test. They are cleared first,
        // and the session is let go before the base fixture takes down what it set up.
        setModalRunner({});
        setVellPartnerFactory({});
        bookPrintEnv() = BookPrintEnv{};
        pzg().sys.reset();
        VoucherTest::TearDown();
    }
    // A two-line voucher of type 记 in January with its clue number; audited when checker is set.
    void addVoucher(int no, const QString& clue, const QString& checker = QString(), const QString& debitCode = QStringLiteral("1001"),
                    const QString& amount = QString())
    {
        // Without an amount the voucher gets 100 per number, so voucher 1 carries 100.00 and
        // voucher 2 carries 200.00. Tests recognise a voucher by this sum.
        const Money m = amount.isEmpty() ? Money::fromUnits(100 * no) : Money::parse(amount);
        for (int inid = 1; inid <= 2; ++inid)
            conn->Execute(QStringLiteral("INSERT INTO GL_accvouch (iperiod, csign, isignseq, ino_id, inid, dbill_date, cbill, ccheck, ibook, "
                                         "cdigest, ccode, md, mc, coutno_id) VALUES (1, '记', 1, ?, ?, ?, 'demo', ?, 0, ?, ?, ?, ?, ?)"),
                          {no, inid, QDate(2026, 1, no), checker.isEmpty() ? QVariant() : QVariant(checker),
                           QStringLiteral("付款%1").arg(inid), inid == 1 ? debitCode : QStringLiteral("4001"),
                           (inid == 1 ? m : Money()).toDb(), (inid == 2 ? m : Money()).toDb(),
                           clue.isEmpty() ? QVariant() : QVariant(clue)});
    }
    // A cell without an item reads as empty text, so comparing with "" does not tell a missing
    // item from a blank one.
    static QString cell(QTableWidget* g, int r, int c) { return g->item(r, c) ? g->item(r, c)->text() : QString(); }
};

} // namespace

TEST_F(BatWindowTest, ListTicksHandsOverPrintsAndExports)
{
    // Voucher 1 is audited and the other two are not, which gives the list's counts of 1 and 2.
    addVoucher(1, QStringLiteral("C1"), QStringLiteral("审核甲"));
    addVoucher(2, QStringLiteral("C2"));
    addVoucher(3, QStringLiteral("C3"));
    answer = [](const QString& request) {
        // The request names all three ticked vouchers; the partner takes 1 and 3.
        EXPECT_TRUE(request.contains(QLatin1String("value=\"C1\"")) && request.contains(QLatin1String("value=\"C3\"")));
        // Each document id has seven characters ahead of the clue number, and the hand-over still
        // has to find C1, C2 and C3 in them. Result code 1 is an accepted voucher, 0 a refused one
        // with its reason.
        return QStringLiteral("<kvinterface><sendresult><bdocid>1234567C1</bdocid><resultcode>1</resultcode><resultdescription/></sendresult>"
                              "<sendresult><bdocid>1234567C2</bdocid><resultcode>0</resultcode><resultdescription>科目不存在</resultdescription></sendresult>"
                              "<sendresult><bdocid>1234567C3</bdocid><resultcode>1</resultcode><resultdescription/></sendresult></kvinterface>");
    };
    const QString pdf = tmp.filePath(QStringLiteral("list.pdf"));
    const QString csv = tmp.filePath(QStringLiteral("list.csv"));
    bool listShown = false;
    clsVoucherBatTrans cls;
    cls.zzSession(st->session);
    // The runner takes the place of showing a dialog, and its return value is the dialog's result.
    // It is called first for the filter, then for the list, so one lambda drives both by their
    // class.
    setModalRunner([&](QDialog* d) -> int {
        if (auto* c = qobject_cast<frmVoucherBatTransCond*>(d)) {
            EXPECT_TRUE(c->optDate->isChecked());
            EXPECT_TRUE(c->chkTrans[0]->isChecked());
            EXPECT_FALSE(c->cboSource->isEnabled());
            c->cmdOK->click();
            // The flag is read after the click, so a filter that refused its input would be
            // reported as cancelled and the list would not open.
            return c->bOkExit ? QDialog::Accepted : QDialog::Rejected;
        }
        auto* w = qobject_cast<frmVoucherBatTrans*>(d);
        if (!w) return QDialog::Rejected;
        listShown = true;
        EXPECT_EQ(cls.listWindow(), w);
        // The list is not run as a real dialog here, so its rows are read in by the command before
        // anything is checked.
        w->runButton(QStringLiteral("refresh"));
        QTableWidget* g = w->msflGrd;
        // Column 0 keeps the clue number that ties a row to its voucher; it is hidden from the
        // user but still readable through the item.
        EXPECT_TRUE(g->isColumnHidden(0));
        EXPECT_EQ(g->rowCount(), 3);
        EXPECT_EQ(w->lblSum->text(), QStringLiteral("凭证共 3 张"));
        EXPECT_EQ(w->lblChecked[1]->text(), QStringLiteral("已审核 1 张"));
        EXPECT_EQ(w->lblUnChecked[1]->text(), QStringLiteral("未审核 2 张"));
        EXPECT_EQ(cell(g, 0, 4), QStringLiteral("*记 - 0001"));
        EXPECT_EQ(cell(g, 0, 5), QStringLiteral("100.00"));
        EXPECT_EQ(cell(g, 0, 8), QStringLiteral("审核甲"));
        EXPECT_EQ(g->item(0, 3)->background().color(), QColor(238, 238, 214));

        // Double clicks tick and untick; 全选 ticks every row.
        w->gridDoubleClick(1, 1);
        // The arguments are row and column, so this is the tick cell of voucher 2.
        EXPECT_EQ(cell(g, 1, 1), "Y");
        w->gridDoubleClick(1, 1);
        EXPECT_EQ(cell(g, 1, 1), "");
        w->runButton(QStringLiteral("selectAll"));
        EXPECT_EQ(w->tickedClues(), (QStringList{"C1", "C2", "C3"}));
        // The partner is called within this command. C1 and C3 receive a transfer date and C2 does
        // not, so the reload under the untransferred filter leaves C2 alone, with its tick gone.
        w->runButton(QStringLiteral("trans"));
        // Reloaded with the default filter: only the refused voucher is still untransferred.
        EXPECT_EQ(g->rowCount(), 1);
        EXPECT_EQ(cell(g, 0, 0), "C2");
        EXPECT_EQ(cell(g, 0, 1), "");
        // The hand-over switches the toolbar off while it runs; both checks see that the window
        // came back to its idle state.
        EXPECT_FALSE(w->Picture2->isVisible());
        EXPECT_TRUE(w->Toolbar1->isEnabled());

        // With the file names set beforehand, printing and exporting write straight to them, and
        // no file dialog has to be answered.
        w->pdfFile = pdf;
        w->runButton(QStringLiteral("print"));
        w->exportFile = csv;
        w->runButton(QStringLiteral("DataOut"));
        w->runButton(QStringLiteral("exit"));
        return QDialog::Accepted;
    });
    cls.OnVoucherBatTrans();
    ASSERT_TRUE(listShown);
    // The owner must not keep a pointer to the list window once the run is over.
    EXPECT_EQ(cls.listWindow(), nullptr);

    // Each voucher has two stored lines, so the clue numbers are counted as distinct: 2 vouchers,
    // where a plain count would give 4 lines.
    EXPECT_EQ(count(QStringLiteral("SELECT count(DISTINCT coutno_id) FROM GL_accvouch WHERE dReceive = ?"), {QDate::currentDate()}), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE coutno_id = 'C2' AND dReceive IS NOT NULL")), 0);
    EXPECT_TRUE(messages().join('|').contains(QStringLiteral("线索号 C2 的凭证传输失败，失败原因：\r\r科目不存在"))) << messages().join('|').toStdString();

    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("凭证列表"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("凭证共 1 张")));
    EXPECT_TRUE(text.contains(QStringLiteral("*记 - 0002")));
    EXPECT_TRUE(text.contains(QStringLiteral("制表:")));
    // The page is printed after the reload, so it has one voucher, and the clue of the hidden
    // column must not appear on it.
    EXPECT_FALSE(text.contains(QStringLiteral("C2")));

    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << messages().join('|').toStdString();
    const QString out = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(out.contains(QStringLiteral("选择")) && out.contains(QStringLiteral("凭证编号")) && out.contains(QStringLiteral("借方金额合计")));
    EXPECT_TRUE(out.contains(QStringLiteral("*记 - 0002")));
    // Voucher 2 was added without an amount, so its total is 100 x 2.
    EXPECT_TRUE(out.contains(QStringLiteral("200.00")));
    EXPECT_FALSE(out.contains(QStringLiteral("线索号"))); // the hidden column is never exported
    EXPECT_FALSE(out.contains(QStringLiteral("C2")));
}

TEST_F(BatWindowTest, TickingATransferredVoucherAsksFirst)
{
    addVoucher(1, QStringLiteral("C1"));
    // The update has no condition, because the single voucher's two lines are the ones to mark as
    // transferred.
    conn->Execute(QStringLiteral("UPDATE GL_accvouch SET dReceive = ?"), {QDate(2026, 2, 1)});
    clsVoucherBatTrans cls;
    cls.zzSession(st->session);
    int answerNo = ui::vbNo;
    // The low four bits of the style name the set of buttons, so yes/no questions get the current
    // answer and other messages get OK. The variable is captured by reference, which lets the test
    // change its answer between two double clicks.
    ui::setMessageScript([&](const ui::ShownMessage& m) { return (m.style & 0xF) == ui::vbYesNo ? answerNo : int(ui::vbOK); });
    setModalRunner([&](QDialog* d) -> int {
        if (auto* c = qobject_cast<frmVoucherBatTransCond*>(d)) {
            // The box for untransferred vouchers is ticked by default. Adding the second one is
            // needed here, since the default filter would leave the transferred voucher out of the
            // list.
            c->chkTrans[1]->setChecked(true); // both: no transfer piece
            c->cmdOK->click();
            EXPECT_TRUE(c->BuildFiltSQL().untransferred && c->BuildFiltSQL().transferred);
            return QDialog::Accepted;
        }
        auto* w = qobject_cast<frmVoucherBatTrans*>(d);
        if (!w) return QDialog::Rejected;
        w->runButton(QStringLiteral("refresh"));
        QTableWidget* g = w->msflGrd;
        EXPECT_EQ(g->rowCount(), 1);
        EXPECT_EQ(cell(g, 0, 2), QStringLiteral("2026-02-01"));
        w->gridDoubleClick(0, 1);
        // Answering no leaves the cell blank; the same double click ticks it once the answer is
        // yes.
        EXPECT_EQ(cell(g, 0, 1), "");
        EXPECT_EQ(messages().value(0), QStringLiteral("该凭证已经传输过，需要重新传输吗？"));
        answerNo = ui::vbYes;
        w->gridDoubleClick(0, 1);
        EXPECT_EQ(cell(g, 0, 1), "Y");
        // The cell toggles between blank and "Y". Any other text, such as this "x", has to survive
        // a double click.
        g->item(0, 1)->setText(QStringLiteral("x"));
        w->gridDoubleClick(0, 1); // other text is left alone
        EXPECT_EQ(cell(g, 0, 1), "x");
        return QDialog::Accepted;
    });
    cls.OnVoucherBatTrans();
}

// Every button of the list window, pressed once in a fresh list that its owner loaded (three
// vouchers, C2 ticked), shows what its command did: the page set-up, the printer (or its file),
// the preview, the output file, the filter dialog again (closed, it leaves the list as it is),
// the voucher of the current row, the ticks set and cleared, C2 handed over (the toolbar off
// meanwhile) and gone from the list, a voucher added since read in, the widths back, the help
// at the window's topic; 退出 closes it.
TEST_F(BatWindowTest, EveryButtonOfTheListShowsWhatItDid)
{
    addVoucher(1, QStringLiteral("C1"), QStringLiteral("审核甲"));
    addVoucher(2, QStringLiteral("C2"));
    addVoucher(3, QStringLiteral("C3"));
    // Lets the list's voucher button open a real voucher window; the registration is global and is
    // undone at the end of the test.
    registerVoucherWindow();
    HelpLog log;
    ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbCancel); });
    struct Case {
        const char* key;
        // The start of an entry that the press must leave in the log. A short start accepts
        // several results: "dialog Q" fits the printer dialog as well as the file dialog.
        QString effect;
        // Runs in the loaded list just before the press, to give the button something to change.
        std::function<void(frmVoucherBatTrans*)> prepare = {};
    };
    // The order matters: the keys are compared as a list with the toolbar's own actions, so a
    // button that is added, removed or moved fails the test until this table follows. The refresh
    // and restore rows need their preparation, because on an untouched list neither would change
    // anything visible.
    const Case cases[] = {
        {"setup", QStringLiteral("dialog QPageSetupDialog")},
        // Without a printer the print goes to a file the user names.
        {"print", QStringLiteral("dialog Q")},
        {"preview", QStringLiteral("dialog QPrintPreviewDialog")},
        {"DataOut", QStringLiteral("dialog QFileDialog")},
        {"filter", QStringLiteral("dialog gl::pz::frmVoucherBatTransCond")},
        {"voucher", QStringLiteral("dialog gl::pz::frmPz")},
        {"selectAll", QStringLiteral("changed")},
        {"cancelAll", QStringLiteral("changed")},
        {"trans", QStringLiteral("changed")},
        {"refresh", QStringLiteral("changed"), [this](frmVoucherBatTrans*) { addVoucher(4, QStringLiteral("C4")); }},
        {"restore", QStringLiteral("changed"), [](frmVoucherBatTrans* w) { w->msflGrd->setColumnWidth(4, w->msflGrd->columnWidth(4) + 37); }},
        {"help", QStringLiteral("help 28100006")},
        {"exit", QStringLiteral("closed")},
    };
    QStringList keys;
    {
        // A window without an owner is enough to read the toolbar. The block destroys it before
        // the cases start, and separators are skipped because they have no command.
        frmVoucherBatTrans probe;
        for (QAction* a : probe.Toolbar1->actions())
            if (!a->isSeparator()) keys << a->objectName();
    }
    QStringList wantKeys;
    for (const Case& k : cases) wantKeys << QString::fromLatin1(k.key);
    EXPECT_EQ(keys, wantKeys);
    for (const Case& k : cases) {
        const QString key = QString::fromLatin1(k.key);
        SCOPED_TRACE(k.key);
        // Undoes what an earlier case left in the database: the voucher added for refresh and the
        // transfer date set by the hand-over. Without this, C2 would be missing from the cases
        // after trans.
        conn->Execute(QStringLiteral("DELETE FROM GL_accvouch WHERE ino_id > 3"));
        conn->Execute(QStringLiteral("UPDATE GL_accvouch SET dReceive = NULL"));
        clsVoucherBatTrans cls;
        cls.zzSession(st->session);
        bool busyWhileSent = false;
        // The reply refers to this round's owner and flag, so it is assigned anew in each round.
        // It runs in the middle of the hand-over, the one moment at which the busy state can be
        // observed.
        answer = [&cls, &busyWhileSent](const QString&) {
            busyWhileSent = cls.bBusy && !cls.listWindow()->Toolbar1->isEnabled();
            return QStringLiteral("<kvinterface><sendresult><bdocid>1234567C2</bdocid><resultcode>1</resultcode><resultdescription/>"
                                  "</sendresult></kvinterface>");
        };
        QStringList seen, rows;
        Pressed pressed = Pressed::Missing;
        // Tells the two filter dialogs apart. The one before the list is confirmed by the runner;
        // the one opened by the filter button while the list is up is run for real.
        bool inList = false;
        setModalRunner([&](QDialog* d) -> int {
            auto* w = qobject_cast<frmVoucherBatTrans*>(d);
            if (auto* c = qobject_cast<frmVoucherBatTransCond*>(d); c && !inList) {
                c->cmdOK->click();
                return QDialog::Accepted;
            }
            // Dialogs opened by a button run their own event loop, so the press helper can see
            // them and record their class.
            if (!w) return d->exec();
            inList = true;
            w->show();
            // The timer is stopped so that nothing it triggers falls between the refresh and the
            // press and is mistaken for the button's effect.
            w->Timer1->stop();
            w->runButton(QStringLiteral("refresh"));
            // Row 1 is C2, the voucher the fake partner accepts.
            w->gridDoubleClick(1, 1);
            EXPECT_EQ(w->tickedClues(), QStringList{"C2"});
            if (k.prepare) k.prepare(w);
            pressed = pressInWindow(w, [&key](QWidget* at) { return buttonOf(static_cast<frmVoucherBatTrans*>(at)->Toolbar1, key); }, log, {}, &seen);
            // Each row is recorded as clue plus tick after the press, so a ticked C2 reads "C2Y"
            // and an unticked one "C2".
            for (int r = 0; r < w->msflGrd->rowCount(); ++r) rows << cell(w->msflGrd, r, 0) + cell(w->msflGrd, r, 1);
            inList = false;
            return QDialog::Accepted;
        });
        cls.OnVoucherBatTrans();
        setModalRunner({});
        EXPECT_EQ(pressed, Pressed::Shown);
        // One press may log several entries, so it is enough that one of them begins with the
        // expected effect.
        EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [&](const QString& s) { return s.startsWith(k.effect); }))
            << seen.join(QStringLiteral(" | ")).toStdString();
        // The filter dialog closed without its 确认 reads nothing again: the tick stays.
        if (key == QLatin1String("filter")) { EXPECT_EQ(rows, (QStringList{"C1", "C2Y", "C3"})); }
        if (key == QLatin1String("selectAll")) { EXPECT_EQ(rows, (QStringList{"C1Y", "C2Y", "C3Y"})); }
        if (key == QLatin1String("cancelAll")) { EXPECT_EQ(rows, (QStringList{"C1", "C2", "C3"})); }
        if (key == QLatin1String("trans")) {
            EXPECT_TRUE(busyWhileSent);
            EXPECT_EQ(rows, (QStringList{"C1", "C3"}));
            // Both stored lines of C2 must carry the transfer date, hence 2 for one voucher.
            EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE coutno_id = 'C2' AND dReceive IS NOT NULL")), 2);
        }
        if (key == QLatin1String("refresh")) { EXPECT_EQ(rows, (QStringList{"C1", "C2", "C3", "C4"})); }
    }
    // The voucher window factory and the message script outlive the test unless they are removed
    // here.
    setPzWindowFactory({});
    ui::clearMessageScript();
}

TEST_F(BatWindowTest, FilterDialogChecksAndCondition)
{
    frmVoucherBatTransCond d;
    PzSession& s = *st->session;
    struct Case {
        QString from, to, noFrom, noTo;
        // Chooses between the two exclusive options: true filters by period and voucher number,
        // false by date.
        bool month;
        // Unticks the box for untransferred vouchers. The other box is off by default, so neither
        // is then chosen.
        bool transNone;
        QString message; // empty: passes
    };
    // The bounds come from the session's first and twelfth period, so the cases one day outside
    // them hold for whatever year the account set has.
    const QDate first = s.periodStart(1), last = s.periodEnd(12);
    auto t = [](const QDate& x) { return x.toString(QStringLiteral("yyyy-MM-dd")); };
    // The date cases sit on the limits: the first and last day pass, one day before or after
    // fails. The numbers do the same, with 32767 accepted and 32768 refused. An empty box sets no
    // limit, so a case can fill one side and leave the other blank.
    const QList<Case> cases = {
        {t(first), t(last), "", "", false, false, ""},
        {t(first.addDays(-1)), "", "", "", false, false, QStringLiteral("起始日期不能小于账套起始日期 %1-%2-%3 !").arg(first.year()).arg(first.month()).arg(first.day())},
        {"", t(last.addDays(1)), "", "", false, false, QStringLiteral("结束日期不能大于账套结束日期 %1-%2-%3 !").arg(last.year()).arg(last.month()).arg(last.day())},
        {"2026-13-01", "", "", "", false, false, QStringLiteral("起始日期不合法!")},
        {"", "abc", "", "", false, false, QStringLiteral("结束日期不合法!")},
        {"2026-03-02", "2026-03-01", "", "", false, false, QStringLiteral("起始日期不能大于结束星期!")},
        {"", "", "1", "32767", true, false, ""},
        {"", "", "32768", "", true, false, QStringLiteral("凭证号超出限制范围: 1～32767")},
        {"", "", "", "", false, true, QStringLiteral("未传输凭证、已传输凭证必须至少选一！")},
    };
    for (const Case& c : cases) {
        ui::clearShownMessages();
        (c.month ? d.optMonth : d.optDate)->setChecked(true);
        // The same dialog serves all cases, so each one writes every box again and nothing typed
        // for the previous case is left.
        d.txtDate[0]->setText(c.from);
        d.txtDate[1]->setText(c.to);
        d.txtVoucherNo[0]->setText(c.noFrom);
        d.txtVoucherNo[1]->setText(c.noTo);
        d.chkTrans[0]->setChecked(!c.transNone);
        EXPECT_EQ(d.CheckFiltCond(), c.message.isEmpty()) << c.from.toStdString() << c.noFrom.toStdString();
        // With no message shown, value(0) gives an empty string, which is what a passing case
        // expects.
        EXPECT_EQ(messages().value(0), c.message);
    }
    // A period with empty number boxes: the period alone; a checker by name.
    d.optMonth->setChecked(true);
    // The list counts from 0 and periods from 1, so index 2 is period 3.
    d.cboMonth->setCurrentIndex(2);
    d.txtVoucherNo[0]->clear();
    d.txtVoucherNo[1]->clear();
    // The last entry is a person's name rather than a general choice. It must come out as kind 3
    // together with the name shown in the box.
    d.cboChecker->setCurrentIndex(d.cboChecker->count() - 1);
    const VoucherListFilter f = d.BuildFiltSQL();
    EXPECT_EQ(f.period, 3);
    // A number of 0 stands for an empty box and means no limit on that side.
    EXPECT_EQ(f.noFrom, 0);
    EXPECT_EQ(f.noTo, 0);
    EXPECT_EQ(f.checker, 3);
    EXPECT_EQ(f.checkerName, d.cboChecker->currentText());
    EXPECT_FALSE(f.checkerName.isEmpty());
    // The number boxes take digits only.
    d.txtVoucherNo[0]->setFocus();
    // Choosing the period option switches the date boxes off, so just one of the two kinds of
    // condition can be typed.
    EXPECT_FALSE(d.txtDate[0]->isEnabled());
}

TEST(TransNoticeText, CapitalsAndAmountTexts)
{
    // The amounts cover the rules for capitals. A run of zeros inside the number is read as one 零,
    // so 100010000 becomes 壹亿零壹万元整. An amount ending in yuan or jiao closes with 整, one ending in
    // fen does not. Below one yuan the yuan part is left out, so 0.05 is 伍分. Separators are
    // accepted, and a zero gives empty text while text that is no number gives 零元整.
    const struct {
        const char* in;
        const char* out;
    } caps[] = {{"1234.56", "壹仟贰佰叁拾肆元伍角陆分"},
                {"1,234.50", "壹仟贰佰叁拾肆元伍角整"},
                {"10000.50", "壹万元零伍角整"}, // a zero yuan digit keeps its zero before the jiao
                {"10.1", "壹拾元零壹角整"},
                {"1,000,001", "壹佰万零壹元整"},
                {"100,010,000", "壹亿零壹万元整"},
                {"1000001", "壹佰万零壹元整"},
                {"100010000", "壹亿零壹万元整"},
                {"0.05", "伍分"},
                {"0.5", "伍角整"},
                {"-25", "负贰拾伍元整"},
                {"10.05", "壹拾元零伍分"},
                {"101000.3", "壹拾万零壹仟元零叁角整"},
                {"-0.5", "负伍角整"},
                {"0", ""},
                {"", "零元整"},
                {"abc", "零元整"}};
    for (const auto& c : caps) EXPECT_EQ(NumStrtoChinese(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
    EXPECT_EQ(FmtJeText(QStringLiteral("9.5")), QStringLiteral("9.50"));
    // Rounding to two decimals carries over into the whole part: -9.999 becomes -10.00.
    EXPECT_EQ(FmtJeText(QStringLiteral("-9.999")), QStringLiteral("-10.00"));
    EXPECT_EQ(FmtJeText(QStringLiteral("12345.6")), QStringLiteral("12,345.60"));
    // Unlike the capitals, this function takes a plain number, so text that already has separators
    // gives an empty result.
    EXPECT_EQ(FmtJeText(QStringLiteral("1,234")), QString());
    EXPECT_EQ(FmtJeText(QStringLiteral("x")), QString());
    EXPECT_EQ(FmtJe(QVariant()), QString());
    // The second argument decides how a missing value is shown: empty text by default, "0" when it
    // is false. A stored zero is blank by default too.
    EXPECT_EQ(FmtJe(QVariant(), false), QStringLiteral("0"));
    EXPECT_EQ(FmtJe(Money().toDb()), QString());
    EXPECT_EQ(FmtJe(Money::parse("1234.5").toDb()), QStringLiteral("1,234.50"));
}

TEST_F(BatWindowTest, TransferNoticePrintsTickedLinesWithTheAmountInCapitals)
{
    // Only 1001 is marked for notices: voucher 1 has one notice line, voucher 2 none.
    conn->Execute(QStringLiteral("UPDATE code SET breport = 1 WHERE ccode = '1001'"));
    addVoucher(1, QString(), QStringLiteral("审核甲"), QStringLiteral("1001"), QStringLiteral("1234.50"));
    addVoucher(2, QString(), QString(), QStringLiteral("1002"), QStringLiteral("5"));

    frmReport w;
    loadNotice(w, 1, QDate(2026, 1, 1));
    // The voucher has two lines, but its credit account 4001 is not marked, so one row is listed.
    ASSERT_EQ(w.SuperGrid1->rowCount(), 1) << messages().join('|').toStdString();
    EXPECT_EQ(w.lblPZNum->text(), QStringLiteral("记-0001"));
    EXPECT_EQ(w.lblMonth->text(), QStringLiteral("2026年01月01日"));
    EXPECT_EQ(w.lblSH->text(), QStringLiteral("审核甲"));
    // A line is ticked as soon as it is loaded, so printing works without any click.
    EXPECT_EQ(cell(w.SuperGrid1, 0, 0), "Y");
    EXPECT_EQ(cell(w.SuperGrid1, 0, 5), QStringLiteral("1,234.50"));
    EXPECT_EQ(cell(w.SuperGrid1, 0, 6), QString());

    // A click unticks, a second ticks again; unticked there is nothing to print.
    w.toggleMark(0);
    EXPECT_EQ(cell(w.SuperGrid1, 0, 0), "");
    w.toggleMark(0);
    EXPECT_EQ(cell(w.SuperGrid1, 0, 0), "Y");
    w.toggleMark(0);
    // Printing with no ticked line must stop at the message; the line is ticked again afterwards
    // for the real print.
    w.cmdPrn->click();
    EXPECT_EQ(messages().value(0), QStringLiteral("请选择打印内容！"));
    w.toggleMark(0);

    // Fills in what a user would type: the responsible unit in column 3, the number of attachments
    // in column 7 and their names in column 8. The print joins the last two into one sentence.
    w.SuperGrid1->item(0, 3)->setText(QStringLiteral("第一车间"));
    w.SuperGrid1->item(0, 7)->setText(QStringLiteral("3"));
    w.SuperGrid1->item(0, 8)->setText(QStringLiteral("发票"));
    w.txtCWZG->setText(QStringLiteral("主管乙"));
    w.pdfFile = tmp.filePath(QStringLiteral("notice1.pdf"));
    w.cmdPrn->click();
    ASSERT_EQ(w.printedCount, 1) << messages().join('|').toStdString();
    const QString text = pdfText(tmp.filePath(QStringLiteral("notice1.pdf")));
    EXPECT_TRUE(text.contains(QStringLiteral("壹仟贰佰叁拾肆元伍角整"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("金额合计(大写)人民币")));
    EXPECT_TRUE(text.contains(QStringLiteral("1,234.50")));
    EXPECT_TRUE(text.contains(QStringLiteral("第一车间")));
    EXPECT_TRUE(text.contains(QStringLiteral("本通知书附件共 3 张，主要附件名称:发票")));
    EXPECT_TRUE(text.contains(QStringLiteral("主管乙")));
    EXPECT_TRUE(text.contains(QStringLiteral("记-0001")));

    // A voucher without notice lines cannot be printed.
    frmReport none;
    // Account 1002 is not marked and neither is 4001, so the grid stays empty and the three print
    // buttons are switched off.
    loadNotice(none, 2, QDate(2026, 1, 2));
    EXPECT_EQ(none.SuperGrid1->rowCount(), 0);
    EXPECT_FALSE(none.cmdPrn->isEnabled());
    EXPECT_FALSE(none.cmdPrnPreview->isEnabled());
    EXPECT_FALSE(none.cmdPrnSet->isEnabled());
}

// The notice's own captions, though the continuous-paper sizes are kept under two of their
// option numbers; captions the user keeps there are shown. A credit above ten million shows
// whole, and prints whole on one page.
// Two ticked lines print two notices in one run: on a computer without a printer the file
// is asked once, before the first notice, and holds both. Every caption shows whole.
TEST_F(BatWindowTest, TwoTickedNoticesAskForTheFileOnceAndEveryCaptionShowsWhole)
{
    // The test depends on the file dialog that replaces a missing printer, so it cannot run where
    // a printer is installed.
    if (!QPrinterInfo::availablePrinterNames().isEmpty()) GTEST_SKIP() << "this machine has a printer";
    // With both accounts marked, the debit and the credit line of one voucher each become a
    // notice.
    conn->Execute(QStringLiteral("UPDATE code SET breport = 1 WHERE ccode IN ('1001', '4001')"));
    addVoucher(1, QString(), QStringLiteral("审核甲"), QStringLiteral("1001"), QStringLiteral("88"));
    frmReport w;
    loadNotice(w, 1, QDate(2026, 1, 1));
    w.show();
    QApplication::processEvents();
    ASSERT_EQ(w.SuperGrid1->rowCount(), 2) << messages().join('|').toStdString();
    const QHeaderView* h = w.SuperGrid1->horizontalHeader();
    // The style's header margin is taken on both sides, so a caption fits if its text width plus
    // this sum is no more than the column. The window is shown first, because the sizes are read
    // from the laid-out header.
    const int margin = 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
    for (int c = 0; c < w.SuperGrid1->columnCount(); ++c) {
        const QString caption = w.SuperGrid1->horizontalHeaderItem(c)->text();
        EXPECT_LE(h->fontMetrics().horizontalAdvance(caption) + margin, h->sectionSize(c)) << caption.toStdString();
    }

    const QString pdf = tmp.filePath(QStringLiteral("notices.pdf"));
    int asked = 0;
    // The script answers the print's dialogs. A second request for a file would be given another
    // name, so asking twice shows both in the counter and as an extra file on disk.
    print::RTPrn::setDialogScript([&](QDialog* d) {
        auto* f = qobject_cast<QFileDialog*>(d);
        if (!f) return int(QDialog::Rejected);
        ++asked;
        f->selectFile(asked == 1 ? pdf : tmp.filePath(QStringLiteral("again.pdf")));
        return int(QDialog::Accepted);
    });
    // The focus starts in the grid, and a real mouse click then presses the button, as it would
    // for a user.
    w.SuperGrid1->setFocus();
    QTest::mouseClick(w.cmdPrn, Qt::LeftButton);
    // The script refers to locals of this test, so it is removed as soon as the print is done.
    print::RTPrn::setDialogScript({});
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(w.printedCount, 2) << messages().join('|').toStdString();
    const QString text = pdfText(pdf);
    // The two digests belong to different lines of the voucher; finding both in the one file shows
    // that the second notice did not replace the first.
    EXPECT_TRUE(text.contains(QStringLiteral("付款1"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("付款2"))) << text.toStdString();
    EXPECT_FALSE(QFile::exists(tmp.filePath(QStringLiteral("again.pdf"))));
}

TEST_F(BatWindowTest, TransferNoticeCaptionsAndALargeCreditOnOnePage)
{
    // Marking 4001 instead of 1001 makes the credit line the listed one, so the amount falls in
    // column 6.
    conn->Execute(QStringLiteral("UPDATE code SET breport = 1 WHERE ccode = '4001'"));
    addVoucher(1, QString(), QStringLiteral("审核甲"), QStringLiteral("1001"), QStringLiteral("12345678.90"));
    // Makes sure the row really holds a paper size. Otherwise the caption checks below would pass
    // without showing that such a value is ignored in favour of the notice's own caption.
    ASSERT_EQ(conn->scalar(QStringLiteral("SELECT cValue FROM AccInformation WHERE cSysID = 'GL' AND cID = '93'")).toString(),
              QStringLiteral("3830,2930"));
    const QString amount = QStringLiteral("12,345,678.90");

    frmReport w;
    loadNotice(w, 1, QDate(2026, 1, 1));
    w.show();
    QApplication::processEvents();
    ASSERT_EQ(w.SuperGrid1->rowCount(), 1) << messages().join('|').toStdString();
    EXPECT_EQ(w.lblHead->text(), QStringLiteral("转  账  通  知  书"));
    EXPECT_EQ(w.Label3->text(), QStringLiteral("凭证号:"));
    EXPECT_EQ(w.lblDW->text(), QStringLiteral("编制单位:"));
    EXPECT_EQ(w.Label2->text(), QStringLiteral("编制:"));
    EXPECT_EQ(w.SuperGrid1->horizontalHeaderItem(3)->text(), QStringLiteral("责任单位"));
    ASSERT_EQ(cell(w.SuperGrid1, 0, 6), amount);
    // Room on both sides of a cell's text: the style's focus margin plus one pixel, times two. The
    // amount has to fit the column beside it, or the view would shorten it.
    const int margin = 2 * (w.SuperGrid1->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w.SuperGrid1) + 1);
    EXPECT_LE(w.SuperGrid1->fontMetrics().horizontalAdvance(amount) + margin, w.SuperGrid1->columnWidth(6));

    w.pdfFile = tmp.filePath(QStringLiteral("large1.pdf"));
    w.cmdPrn->click();
    ASSERT_EQ(w.printedCount, 1) << messages().join('|').toStdString();
    const QString pdf = tmp.filePath(QStringLiteral("large1.pdf"));
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(amount)) << text.toStdString();
    // The fen digit of 12345678.90 is zero, so the text ends after the jiao with 整.
    EXPECT_TRUE(text.contains(QStringLiteral("壹仟贰佰叁拾肆万伍仟陆佰柒拾捌元玖角整"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("编制单位:(盖章)"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("责任单位:"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("3830,2930"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("3120,2032"))) << text.toStdString();
    // An ellipsis in the page would mean that some text was cut to fit its box.
    EXPECT_FALSE(text.contains(QStringLiteral("…"))) << text.toStdString();
    EXPECT_EQ(pdfPages(pdf), 1);

    // Caption texts kept in those rows are the notice's; a yes/no option numbered among them
    // is not.
    conn->Execute(QStringLiteral("UPDATE AccInformation SET cValue = '填报单位' WHERE cSysID = 'GL' AND cID = '93'"));
    conn->Execute(QStringLiteral("UPDATE AccInformation SET cValue = '经办人' WHERE cSysID = 'GL' AND cID = '94'"));
    // Row 92 is a Boolean option, so its value "False" must not turn up as a caption, and the
    // voucher number label keeps its own text.
    conn->Execute(QStringLiteral("INSERT INTO AccInformation (cSysID, cID, cName, cCaption, cType, cValue, cDefault) "
                                 "VALUES ('GL', '92', 'bOther', 'x', 'Boolean', 'False', 'False')"));
    // A new window is loaded after the rows have changed, so it takes its captions from the new
    // values.
    frmReport own;
    loadNotice(own, 1, QDate(2026, 1, 1));
    EXPECT_EQ(own.lblDW->text(), QStringLiteral("填报单位:"));
    EXPECT_EQ(own.Label2->text(), QStringLiteral("经办人:"));
    EXPECT_EQ(own.Label3->text(), QStringLiteral("凭证号:"));
}

TEST_F(BatWindowTest, TransferNoticeOnAPageTooSmallForItsMarginsSaysSo)
{
    conn->Execute(QStringLiteral("UPDATE code SET breport = 1 WHERE ccode = '1001'"));
    addVoucher(1, QString(), QString(), QStringLiteral("1001"), QStringLiteral("88"));
    // The stored page set-up of the notice: paper, landscape, margins left, top, right, bottom (0.1 mm).
    // A failed print is titled by what was asked.
    struct Case { const char* what; QStringList setup; bool preview; const char* title; } cases[] = {
        {"A5 with 7 cm side margins, printed", {"11", "False", "700", "100", "700", "100"}, false, "打印"},
        {"A4 with 14.5 cm top and bottom margins, previewed", {"9", "False", "100", "1450", "100", "1450"}, true, "预览"},
    };
    // The margins leave almost nothing to print on. A5 is 148 mm wide, less 2 x 70 mm leaves 8 mm.
    // A4 is 297 mm high, less 2 x 145 mm leaves 7 mm. One case fails on the width, the other on
    // the height.
    for (const Case& k : cases) {
        // The set-up is handed out for the notice's key alone; other keys get an empty list. The
        // lambda reads the current case, so it is set again in each round.
        bookPrintEnv().getPrnSetup = [&](const QString& key) { return key == QLatin1String("GLReport") ? k.setup : QStringList(); };
        ui::clearShownMessages();
        frmReport w;
        loadNotice(w, 1, QDate(2026, 1, 1));
        ASSERT_EQ(w.SuperGrid1->rowCount(), 1) << k.what;
        w.pdfFile = tmp.filePath(QStringLiteral("small1.pdf"));
        (k.preview ? w.cmdPrnPreview : w.cmdPrn)->click();
        // A refused print must leave no trace: nothing counted and no file, not even an empty one.
        EXPECT_EQ(w.printedCount, 0) << k.what;
        EXPECT_FALSE(QFile::exists(tmp.filePath(QStringLiteral("small1.pdf")))) << k.what;
        // Exactly one message is allowed, so the failure must not be reported a second time by the
        // caller.
        ASSERT_EQ(ui::shownMessages().size(), 1) << k.what << messages().join('|').toStdString();
        const ui::ShownMessage m = ui::shownMessages().first();
        EXPECT_EQ(m.text, QStringLiteral("页面纸张（可打印区域）太小(-107)")) << k.what;
        EXPECT_EQ(m.title, QString::fromUtf8(k.title)) << k.what;
        // These bits of the style hold the icon, so the mask leaves the buttons out of the
        // comparison.
        EXPECT_EQ(m.style & 0x70, int(ui::vbCritical)) << k.what;
    }
}

namespace {

// The keys of the list window, idle and while the list loads or hands over, and of its filter
// dialog's boxes: each sent as a real key event, the window it opens named.
TEST_F(BatWindowTest, KeysOfTheListAndItsFilter)
{
    addVoucher(1, QStringLiteral("C1"));
    clsVoucherBatTrans cls;
    cls.zzSession(st->session);
    QString modal;
    setModalRunner([&](QDialog* d) -> int {
        // Keeps the first window a key opens. Every dialog is then rejected at once, so none waits
        // for input.
        if (modal.isEmpty()) modal = QString::fromLatin1(d->metaObject()->className());
        return QDialog::Rejected;
    });
    struct Key {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        bool busy;
        const char* modal; // the class of the window the key opens; "" none
    };
    // The calendar and the calculator do not touch the list, so they open in the busy state as
    // well. The filter and the print command must do nothing while the list is busy, since they
    // work on the rows being read or sent.
    const Key keys[] = {
        {Qt::Key_F7, Qt::NoModifier, false, "gl::AccCalendarDialog"},
        {Qt::Key_F7, Qt::NoModifier, true, "gl::AccCalendarDialog"},
        {Qt::Key_F9, Qt::NoModifier, false, "gl::ui::Calculator"},
        {Qt::Key_F9, Qt::NoModifier, true, "gl::ui::Calculator"},
        {Qt::Key_F3, Qt::NoModifier, false, "gl::pz::frmVoucherBatTransCond"},
        {Qt::Key_F3, Qt::NoModifier, true, ""},
        {Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier, false, ""}, // Ctrl alone prints
        {Qt::Key_P, Qt::ControlModifier, true, ""},
    };
    for (const Key& k : keys) {
        SCOPED_TRACE(QKeySequence(k.key | k.mods).toString().toStdString() + (k.busy ? " busy" : ""));
        // Each key gets a new window, so a state left by the key before it cannot hide a failure.
        // The window learns of the busy state through its owner, so the owner is set before the
        // key is sent.
        frmVoucherBatTrans w;
        w.parent = &cls;
        w.show();
        QApplication::setActiveWindow(&w);
        w.msflGrd->setFocus();
        cls.bBusy = k.busy;
        modal.clear();
        QTest::keyClick(w.msflGrd, k.key, k.mods);
        // The flag is cleared right after the key, before the window is destroyed at the end of
        // the round.
        cls.bBusy = false;
        EXPECT_EQ(modal, QString::fromLatin1(k.modal));
        EXPECT_TRUE(w.isVisible());
    }
    setModalRunner({});

    // The filter's number boxes: digits only (full-width read), at most five, Enter moves on;
    // F2 released in a date box opens its calendar.
    frmVoucherBatTransCond c;
    c.show();
    QApplication::setActiveWindow(&c);
    c.optMonth->click();
    c.txtVoucherNo[0]->setFocus();
    // The full-width digit counts as 1 and the letter is dropped. The box is full after 12345, so
    // 6 and 7 are not taken.
    typeText(c.txtVoucherNo[0], QStringLiteral("１2a34567"));
    EXPECT_EQ(c.txtVoucherNo[0]->text(), QStringLiteral("12345"));
    QTest::keyClick(c.txtVoucherNo[0], Qt::Key_Return);
    EXPECT_NE(QApplication::focusWidget(), c.txtVoucherNo[0]);
    c.optDate->click();
    c.txtDate[0]->setFocus();
    ASSERT_TRUE(c.txtDate[0]->hasFocus());
    bool calendar = false;
    {
        // Watches the events of the whole application, because the calendar is created inside the
        // key handler and the test has no pointer to it. The filter is installed and removed with
        // the object, so the block limits how long it watches.
        struct Seen : QObject {
            bool* hit;
            explicit Seen(bool* h) : hit(h) { qApp->installEventFilter(this); }
            ~Seen() override { qApp->removeEventFilter(this); }
            bool eventFilter(QObject* o, QEvent* e) override
            {
                auto* w = qobject_cast<QWidget*>(o);
                if (e->type() == QEvent::Show && w && w->isWindow() && w->isModal() && w->objectName() == QLatin1String("CalendarPopup")) {
                    *hit = true;
                    // The close is queued, because the filter runs before the popup has handled
                    // its own show event.
                    QTimer::singleShot(0, w, [w] { w->close(); });
                }
                return false;
            }
        } seen(&calendar);
        // The release is sent by itself, without a press, since the calendar is tied to the key
        // going up.
        QTest::keyRelease(c.txtDate[0], Qt::Key_F2);
    }
    EXPECT_TRUE(calendar);
}

} // namespace

// The notice's contents: "金额" captions 借方 and 贷方 above the line grid, the account and the
// responsible-unit cells pick from the account reference by their buttons, and the printed
// notice names the company with the amount in capitals.
TEST_F(BatWindowTest, TransferNoticeCompanyReferenceButtonsAndAmountCaption)
{
    conn->Execute(QStringLiteral("UPDATE code SET breport = 1 WHERE ccode = '1001'"));
    // The amount has a zero in the yuan place and five jiao, so the printed capitals must keep the
    // 零 before 伍角.
    addVoucher(1, QString(), QStringLiteral("审核甲"), QStringLiteral("1001"), QStringLiteral("10000.50"));
    frmReport w;
    loadNotice(w, 1, QDate(2026, 1, 1));
    ASSERT_EQ(w.SuperGrid1->rowCount(), 1);
    w.show();
    QApplication::setActiveWindow(&w);

    // Two caption rows: "金额" over 借方 and 贷方, the other columns the same caption in both.
    ASSERT_EQ(w.SuperGrid1->horizontalHeader(), w.Header1);
    // One upper caption for each of the ten columns. Columns 5 and 6 share 金额, and the lower row
    // tells debit from credit.
    ASSERT_EQ(w.Header1->upper.size(), 10);
    EXPECT_EQ(w.Header1->upper[5], QStringLiteral("金额"));
    EXPECT_EQ(w.Header1->upper[6], QStringLiteral("金额"));
    EXPECT_EQ(w.SuperGrid1->horizontalHeaderItem(5)->text(), QStringLiteral("借方"));
    EXPECT_EQ(w.SuperGrid1->horizontalHeaderItem(6)->text(), QStringLiteral("贷方"));
    EXPECT_EQ(w.Header1->upper[1], w.SuperGrid1->horizontalHeaderItem(1)->text());
    // The header must be at least two text lines high, or one of its caption rows would be cut.
    EXPECT_GE(w.Header1->height(), 2 * w.Header1->fontMetrics().height());

    // The reference button of a cell's editor: the account and its name, or the unit's name.
    auto name = [&](const QString& code) { return conn->scalar(QStringLiteral("SELECT ccode_name FROM code WHERE ccode = ?"), {code}).toString(); };
    // Another account of the last grade beside 1001.
    const QString other = conn->scalar(QStringLiteral("SELECT min(ccode) FROM code WHERE bend = 1 AND ccode LIKE '10%' AND ccode <> '1001'")).toString();
    // The test needs a second account of the last grade that starts with 10. Without one it stops
    // here, before an empty code could be picked.
    ASSERT_FALSE(other.isEmpty());
    // Opens the editor of a cell, starts the account list at the typed code and takes the given
    // account. An ASSERT inside leaves this lambda alone and not the test, so the checks after
    // each call still run.
    auto pickByButton = [&](int col, const QString& code) {
        ReferPick pick;
        pick.choose = code;
        QTableWidget* g = w.SuperGrid1;
        g->setCurrentCell(0, col);
        // The rectangle is in coordinates of the viewport, so the clicks go to the viewport and
        // not to the grid.
        const QPoint at = g->visualItemRect(g->item(0, col)).center();
        QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QToolButton* button = nullptr;
        // A closed editor may linger in the viewport until it is deleted, so the button that is
        // visible belongs to the current one.
        for (QToolButton* b : g->viewport()->findChildren<QToolButton*>(QStringLiteral("referButton")))
            if (b->isVisible()) button = b;
        ASSERT_TRUE(button) << "no reference button on column " << col;
        // The list starts at what the editor holds: the start of the code typed.
        auto* box = button->parentWidget()->findChild<QLineEdit*>(QStringLiteral("referEdit"));
        ASSERT_TRUE(box);
        box->selectAll();
        // Three characters are typed, "500" for 5001, which gives the list a start without naming
        // the account itself.
        QTest::keyClicks(box, code.left(3));
        button->click();
        QCoreApplication::processEvents();
        EXPECT_EQ(pick.shown, 1);
    };
    // On the account column a pick fills two cells, the code and the name beside it.
    pickByButton(1, other);
    EXPECT_EQ(cell(w.SuperGrid1, 0, 1), other);
    EXPECT_EQ(cell(w.SuperGrid1, 0, 2), name(other));
    // On the unit column the name alone is taken, and the account picked before must stay as it
    // was.
    pickByButton(3, QStringLiteral("5001"));
    EXPECT_EQ(cell(w.SuperGrid1, 0, 3), name(QStringLiteral("5001")));
    EXPECT_EQ(cell(w.SuperGrid1, 0, 1), other);

    // The print names the company of 编制单位.
    const QString company = w.txtDWName->text().trimmed();
    // An empty name would be found in any text, so the print check below would prove nothing.
    ASSERT_FALSE(company.isEmpty());
    w.pdfFile = tmp.filePath(QStringLiteral("company1.pdf"));
    w.cmdPrn->click();
    ASSERT_EQ(w.printedCount, 1) << messages().join('|').toStdString();
    const QString text = pdfText(tmp.filePath(QStringLiteral("company1.pdf")));
    EXPECT_TRUE(text.contains(company)) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("编制单位:(盖章)")));
    EXPECT_TRUE(text.contains(QStringLiteral("壹万元零伍角整"))) << text.toStdString();
    EXPECT_TRUE(text.contains(name(QStringLiteral("5001"))));
}

// The keys of the transfer notice, one table: F2 on an account or unit cell opens the account
// reference and nothing elsewhere; Enter presses the focused button; Esc closes as 取消 does.
TEST_F(BatWindowTest, KeysOfTheTransferNotice)
{
    conn->Execute(QStringLiteral("UPDATE code SET breport = 1 WHERE ccode = '1001'"));
    addVoucher(1, QString(), QStringLiteral("审核甲"), QStringLiteral("1001"), QStringLiteral("1234.50"));
    QString referTitle;
    // Notes the title as the sign that the reference opened, then cancels it, so the cell keeps
    // its value and the key press returns.
    suite::setReferHook([&](suite::ReferDialog& r) {
        referTitle = r.windowTitle();
        r.reject();
    });
    struct Row {
        const char* name;
        int column;        // the grid's current cell, -1 a button has the focus
        const char* button;
        Qt::Key key;
        bool refer;        // the account reference opened
        const char* said;  // the message shown; "" none
        bool closes;
    };
    const Row rows[] = {
        {"F2 on the account cell", 1, "", Qt::Key_F2, true, "", false},
        {"F2 on the unit cell", 3, "", Qt::Key_F2, true, "", false},
        {"F2 on the digest: nothing", 4, "", Qt::Key_F2, false, "", false},
        {"Esc in the grid: 取消", 4, "", Qt::Key_Escape, false, "", true},
        {"Enter on 取消", -1, "cmdCancel", Qt::Key_Return, false, "", true},
        {"Enter on 打印 with no line ticked", -1, "cmdPrn", Qt::Key_Return, false, "请选择打印内容！", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Some keys close the window, so each row of the table starts with a new one.
        frmReport w;
        loadNotice(w, 1, QDate(2026, 1, 1));
        ASSERT_EQ(w.SuperGrid1->rowCount(), 1);
        // Loading ticks the line. It is unticked so that Enter on the print button ends in the
        // message and prints nothing.
        w.toggleMark(0); // no line ticked
        w.show();
        QApplication::setActiveWindow(&w);
        QWidget* target = w.SuperGrid1;
        // The key goes to the grid with the chosen cell current, or to the named button; the focus
        // is set on the same widget.
        if (r.column >= 0) w.SuperGrid1->setCurrentCell(0, r.column);
        else target = w.findChild<QPushButton*>(QString::fromLatin1(r.button));
        ASSERT_TRUE(target);
        target->setFocus();
        // Cleared after loading and just before the key, so what is compared below comes from the
        // key alone.
        referTitle.clear();
        ui::clearShownMessages();
        QTest::keyClick(target, r.key);
        EXPECT_EQ(!referTitle.isEmpty(), r.refer) << referTitle.toStdString();
        // With no text expected, the list of messages must be empty, so an unwanted message fails
        // the row too.
        EXPECT_EQ(messages(), *r.said ? QStringList{QString::fromUtf8(r.said)} : QStringList{});
        EXPECT_EQ(!w.isVisible(), r.closes);
    }
    // The hook writes to a local of this test and must not outlive it.
    suite::clearReferHook();
}

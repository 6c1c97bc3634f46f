// Doors into the vouchers of other operators and types (the query, audit and signing lists of
// the voucher window, the range print of the print dialog) and into the opening balances.
#include "DoorTable.h"

#include "../audit/AuditFixture.h"
#include "../opening/OpeningFixture.h"
#include "ClerkRights.h"
#include "ProgFolder.h"

#include "glshared/BookPrint.h"
#include "platform/schema/Operators.h"

#include "platform/ui/MsgBox.h"
#include "voucher/query/ModalRunner.h"
#include "voucher/query/frmPZT.h"
#include "voucher/query/frmpzcx.h"
#include "voucher/window/frmPZprn.h"
#include "voucher/window/frmPz.h"

#include <QComboBox>
#include <QFile>
#include <QProcess>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>

using namespace gl;
using namespace gl::pz;
using namespace gl::test::doors;

namespace {

// Vouchers of 演示 and 王二 in March on a fresh set: type 记 (one each) and type 收 (one of
// 演示's). The door runs as 王二 (station auditor) or 李四 (station cashier).
struct VoucherDoor : test::AuditTest {
    // GoogleTest's TestBody is pure virtual; the empty override lets a door create the fixture as
    // a plain local object instead of a registered test.
    void TestBody() override {}
    using AuditTest::auditor;
    using AuditTest::setOption;
    // Set by openWindow or printRange and kept until end(), so the call's operator and mode stay
    // in force as long as the voucher window lives.
    std::unique_ptr<PzCallScope> scope;
    std::unique_ptr<frmPz> w;
    // Filled in stages: the modal runner appends texts and openWindow or printRange adds the
    // messages, so one VoucherDoor serves one door.
    DoorSeen seen;

    void begin()
    {
        // No test runner drives this object, so begin() calls SetUp itself and end() has to call
        // TearDown.
        SetUp();
        conn->Execute(QStringLiteral("INSERT INTO dsign (csign, isignseq, ctext, ctext_engl, iLimitKind) VALUES ('收', 2, '收款凭证', 'Receipt', 0)"));
        addVoucher(3, 1, maker(), {{QStringLiteral("1001"), QStringLiteral("100"), QStringLiteral("0")},
                                   {QStringLiteral("5001"), QStringLiteral("0"), QStringLiteral("100")}},
                   {}, QStringLiteral("演示的记账凭证"));
        addVoucher(3, 2, QStringLiteral("王二"), {{QStringLiteral("1001"), QStringLiteral("200"), QStringLiteral("0")},
                                                  {QStringLiteral("5001"), QStringLiteral("0"), QStringLiteral("200")}},
                   {}, QStringLiteral("王二的记账凭证"));
        int inid = 0;
        for (const auto& [code, md, mc] : {std::tuple{"1001", 300, 0}, std::tuple{"5001", 0, 300}})
            conn->Execute(QStringLiteral("INSERT INTO GL_accvouch (iperiod, csign, isignseq, ino_id, inid, dbill_date, cdigest, ccode, md, mc, cbill, ibook) "
                                         "VALUES (3, '收', 2, 1, ?, ?, '演示的收款凭证', ?, ?, ?, ?, 0)"),
                          {++inid, QDate(2026, 3, 11), QString::fromLatin1(code), md, mc, maker()});
        // The starting point is that vouchers of other makers are open. A door about makers sets
        // this to False in its setUp, which runs after begin().
        setOption("bViewOtherPZ", "True");
    }
    // 王二 may read the vouchers of type 记 only.
    void typeRights()
    {
        // Three steps work together: the option, dsign put under control, and one read right for
        // u2. Type 收 gets no grant, and that gap is what the type doors try.
        setOption("bVouchCtlPZLB", "True");
        test::controlRights(*conn, {QStringLiteral("dsign")});
        test::grantRead(*conn, QStringLiteral("dsign"), QStringLiteral("u2"), QStringLiteral("记"));
    }
    void end()
    {
        // pzg().window is a plain copy of w's address, so it is cleared before the window is
        // destroyed. The call scope goes after the window, and the modal runner, which holds this,
        // is dropped before the object ends.
        if (w) {
            pzg().window = nullptr;
            w.reset();
        }
        scope.reset();
        setModalRunner({});
        TearDown();
    }

    // Opens the voucher window in the mode as the station's operator, the query dialog taking its
    // defaults; what the dialog offers as types and what the list shows is what the door showed.
    DoorSeen openWindow(test::Station& who, int mode, bool master = false)
    {
        setModalRunner([this](QDialog* d) -> int {
            if (auto* q = qobject_cast<frmpzcx*>(d)) {
                // The type names are taken before confirm(), so a withheld type offered here ends
                // up in shown even if no voucher of it is listed later.
                for (int i = 0; i < q->cboSign->count(); ++i) seen.shown += q->cboSign->itemText(i) + QLatin1Char('\n');
                return q->confirm() ? QDialog::Accepted : QDialog::Rejected;
            }
            if (auto* l = qobject_cast<frmPZT*>(d)) {
                // The grid is read after fill(). opened is set here and not after load(), so a
                // query that never reaches the list counts as a door that stayed shut.
                l->fill();
                seen.opened = true;
                for (int r = 0; r < l->MSFlexGrid1->rowCount(); ++r) {
                    for (int c = 0; c < l->MSFlexGrid1->columnCount(); ++c)
                        if (QTableWidgetItem* it = l->MSFlexGrid1->item(r, c)) seen.shown += it->text() + QLatin1Char('|');
                    seen.shown += QLatin1Char('\n');
                }
                // Row 0 is picked after the whole grid has been recorded, so the choice cannot
                // change what the door reports.
                l->MSFlexGrid1->setCurrentCell(0, 2);
                l->pick();
                return l->result();
            }
            // Other dialogs are turned down, so an unexpected one cannot leave the run waiting for
            // input.
            return QDialog::Rejected;
        });
        // Cleared after the rights are set up and read after load and show, so seen.messages holds
        // what this door raised.
        ui::clearShownMessages();
        scope = callAs(who, mode, QStringLiteral("GL0204"), master);
        w = std::make_unique<frmPz>();
        // Registered before load(), so code running inside load() can already find the window
        // through pzg().
        pzg().window = w.get();
        if (w->load()) w->show();
        for (const ui::ShownMessage& m : ui::shownMessages()) seen.messages << m.text;
        return seen;
    }

    // Prints (or puts out) every unposted voucher of March through the print dialog as the
    // station's operator; the PDF's text (or the output file) is what the door showed.
    DoorSeen printRange(test::Station& who, bool exporting = false)
    {
        ui::clearShownMessages();
        scope = callAs(who, ModePrint, QStringLiteral("GL0201"));
        pzc().state = StateEmpty;
        // tmp removes its folder when the function returns, so the PDF or output file has to be
        // read before that.
        QTemporaryDir tmp;
        // progPath outlives this call; the old value is put back right after PrnOperate so that
        // later doors do not inherit this one.
        const QString prog = bookPrintEnv().progPath;
        bookPrintEnv().progPath = test::progFolder();
        frmPZprn dlg(0);
        dlg.Option5->setChecked(true);
        dlg.pdfFile = tmp.filePath(QStringLiteral("range.pdf"));
        dlg.exportFile = tmp.filePath(QStringLiteral("range.csv"));
        // Operation 3 is paired with exportFile and 1 with pdfFile, as the reading below relies
        // on; a result of 0 counts as opened.
        seen.opened = dlg.PrnOperate(exporting ? 3 : 1) == 0;
        bookPrintEnv().progPath = prog;
        if (exporting) {
            QFile f(dlg.exportFile);
            if (f.open(QIODevice::ReadOnly)) seen.shown = QString::fromUtf8(f.readAll());
        } else {
            // pdftotext must be on the path. The final "-" sends the text to standard output. The
            // wait ends after 30 s at the latest, and if the program does not start, shown stays
            // empty.
            QProcess p;
            p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), dlg.pdfFile, QStringLiteral("-")});
            p.waitForFinished(30000);
            seen.shown = QString::fromUtf8(p.readAllStandardOutput());
        }
        for (const ui::ShownMessage& m : ui::shownMessages()) seen.messages << m.text;
        return seen;
    }
};

// Runs one door on a fresh set; setUp grants or withholds rights before the door opens.
DoorSeen voucherDoor(const std::function<void(VoucherDoor&)>& setUp, const std::function<DoorSeen(VoucherDoor&)>& go)
{
    // v lives for one call, so the rights of one door do not reach the next. setUp needs the
    // database that begin() prepares, and s is complete before end() takes the window down.
    VoucherDoor v;
    v.begin();
    setUp(v);
    DoorSeen s = go(v);
    v.end();
    return s;
}

// kReceipt is both another maker's voucher and of type 收, so it must stay hidden under either
// limit. These constants stand above the table because objects in one file are initialised in
// order and the table copies them.
const QString kOwn = QStringLiteral("王二的记账凭证");
const QString kOthers = QStringLiteral("演示的记账凭证");
const QString kReceipt = QStringLiteral("演示的收款凭证");

// The opening-balance window through its menu entry as an operator who may read account 1001
// only, with account rights in force for the books: its visible rows and its output file.
DoorSeen openingsOfOneAccount()
{
    test::OpeningSet set(1);
    ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbOK); });
    ui::clearShownMessages();
    {
        // The amounts go in through the set's own session before account rights are switched on.
        // Both accounts get one (10 and 20), so a missing 1002 later is not down to an empty
        // account.
        opening::frmQc own(*set.sys, true);
        own.engine().InsertUpdateSum(own.engine().indexOf(QStringLiteral("1001")), {}, {}, test::yuan("10"));
        own.engine().InsertUpdateSum(own.engine().indexOf(QStringLiteral("100201")), {}, {}, test::yuan("20"));
    }
    schema::addOperator(set.db.settings(), {QStringLiteral("001"), QStringLiteral("clerk"), QStringLiteral("职员"), false},
                        QStringLiteral("secret-1"));
    set.conn->Execute(QStringLiteral("UPDATE AccInformation SET cValue = 'True' WHERE cSysID = 'GL' AND cName = 'bQryCtlSubj'"));
    test::controlRights(*set.conn, {QStringLiteral("code")});
    test::grantRead(*set.conn, QStringLiteral("code"), QStringLiteral("clerk"), QStringLiteral("1001"));
    const QString prog = bookPrintEnv().progPath;
    bookPrintEnv().progPath = test::progFolder() + QLatin1Char('/');
    DoorSeen seen;
    {
        test::OpeningLogin clerk(set.db.settings(), QStringLiteral("clerk"), QStringLiteral("secret-1"));
        // With a failed login or a refused window w is null: opened stays false and shown stays
        // empty, but the messages are still collected below.
        if (opening::frmQc* w = clerk.ok ? clerk.openQc() : nullptr) {
            seen.opened = true;
            auto* grid = w->findChild<QTableWidget*>(QStringLiteral("grdMain"));
            for (int r = 0; r < grid->rowCount(); ++r) {
                // Hidden rows are not counted, as the operator cannot see them. The output file is
                // appended to the same text, so an account absent from the grid but present in the
                // file still shows up.
                if (grid->isRowHidden(r)) continue;
                for (int c = 0; c < grid->columnCount(); ++c)
                    if (QTableWidgetItem* it = grid->item(r, c)) seen.shown += it->text() + QLatin1Char('|');
                seen.shown += QLatin1Char('\n');
            }
            QTemporaryDir dir;
            const QString csv = dir.filePath(QStringLiteral("qc.csv"));
            w->PrintQc(3, csv);
            QFile f(csv);
            if (f.open(QIODevice::ReadOnly)) seen.shown += QString::fromUtf8(f.readAll());
        }
    }
    bookPrintEnv().progPath = prog;
    for (const ui::ShownMessage& m : ui::shownMessages()) seen.messages << m.text;
    ui::clearMessageScript();
    return seen;
}

// A row gives id, way in, withheld data, expected message (empty for none), texts that must appear
// and texts that must not. Building the table runs no door; a lambda makes its fresh set when it
// is called.
DoorRows doors_sw3{{
    Door{"sw3_query_maker", "查询凭证 → 凭证列表", "他人填制的凭证 (bViewOtherPZ 关)", "", {kOwn}, {kOthers, kReceipt},
         [] {
             return voucherDoor([](VoucherDoor& v) { v.setOption("bViewOtherPZ", "False"); },
                                [](VoucherDoor& v) { return v.openWindow(*v.auditor, ModeQuery); });
         }},
    Door{"sw3_query_type", "查询凭证 → 凭证类别与凭证列表", "凭证类别 收", "", {kOwn, kOthers}, {kReceipt, QStringLiteral("收 ")},
         [] {
             // bViewOtherPZ stays True from begin(), so 演示's voucher of type 记 must still appear
             // and only type 收 is withheld.
             return voucherDoor([](VoucherDoor& v) { v.typeRights(); },
                                [](VoucherDoor& v) { return v.openWindow(*v.auditor, ModeQuery); });
         }},
    // Audit lists every maker's vouchers, but only of the types the auditor may read.
    Door{"sw3_audit_type", "审核凭证 → 凭证列表", "凭证类别 收", "", {kOthers}, {kReceipt, QStringLiteral("收 ")},
         [] {
             return voucherDoor(
                 [](VoucherDoor& v) {
                     v.setOption("bViewOtherPZ", "False");
                     v.typeRights();
                 },
                 [](VoucherDoor& v) { return v.openWindow(*v.auditor, ModeAudit); });
         }},
    Door{"sw3_sign_type", "主管签字 → 凭证列表", "凭证类别 收", "", {kOthers}, {kReceipt, QStringLiteral("收 ")},
         [] {
             return voucherDoor(
                 [](VoucherDoor& v) {
                     // kOthers is required here although the option is off: as with audit, the
                     // list for signing is not narrowed to the operator's own vouchers.
                     v.setOption("bViewOtherPZ", "False");
                     v.typeRights();
                 },
                 [](VoucherDoor& v) { return v.openWindow(*v.auditor, ModeSign, true); });
         }},
    Door{"sw3_print_maker", "凭证打印 → 范围打印", "他人填制的凭证 (bViewOtherPZ 关)", "", {QStringLiteral("王二的记账")},
         {QStringLiteral("演示的记账"), QStringLiteral("演示的收款")},
         [] {
             // The print rows look for the first five characters of a digest, so one that wraps
             // after them in the PDF still matches.
             return voucherDoor([](VoucherDoor& v) { v.setOption("bViewOtherPZ", "False"); },
                                [](VoucherDoor& v) { return v.printRange(*v.auditor); });
         }},
    Door{"sw3_print_type", "凭证打印 → 范围打印", "凭证类别 收", "", {QStringLiteral("王二的记账"), QStringLiteral("演示的记账")},
         {QStringLiteral("演示的收款")},
         [] {
             return voucherDoor([](VoucherDoor& v) { v.typeRights(); }, [](VoucherDoor& v) { return v.printRange(*v.auditor); });
         }},
    Door{"sw3_export_maker", "凭证打印 → 输出", "他人填制的凭证与凭证类别 收", "", {kOwn}, {kOthers, kReceipt},
         [] {
             return voucherDoor(
                 [](VoucherDoor& v) {
                     // Both limits together leave one voucher of the three: 王二's own of type 记.
                     v.setOption("bViewOtherPZ", "False");
                     v.typeRights();
                 },
                 [](VoucherDoor& v) { return v.printRange(*v.auditor, true); });
         }},
    Door{"sw3_openings_accounts", "期初余额 (菜单) → 窗口与数据输出", "科目 1002 (明细账查询权限控制到科目)", "",
         {QStringLiteral("库存现金")}, {QStringLiteral("银行存款"), QStringLiteral("工行存款")}, [] { return openingsOfOneAccount(); }},
}};

} // namespace

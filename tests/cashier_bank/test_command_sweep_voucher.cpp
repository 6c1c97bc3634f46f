// Every toolbar button of the voucher window, pressed once in each mode whose buttons differ:
// entry on a new bill, audit, query and signing on a stored voucher. A button shows what it did
// (a message, a dialog, the help, a change of the bill), and a button that is off is off by the
// window's rules.
#include "BookPrintScope.h"
#include "CommandSweep.h"
#include "../voucher/QueryAnswer.h"
#include "../voucher/SourceVouchers.h"
#include "../voucher/VoucherFixture.h"

#include "voucher/PzRights.h"
#include "voucher/PzWindow.h"
#include "voucher/bill/PZBill.h"
#include "voucher/query/ModalRunner.h"
#include "voucher/query/frmPZT.h"
#include "voucher/query/frmpzcx.h"
#include "voucher/window/frmPz.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolBar>

using namespace gl;
using namespace gl::pz;
using namespace gl::test;

namespace {

class VoucherSweep : public VoucherTest {
protected:
    std::unique_ptr<PzCallScope> scope;

    // A stored voucher of this month, the one the query dialog lists first.
    void storeThisMonth()
    {
        auto s = openCall();
        newVoucher(QDate(2026, QDate::currentDate().month(), 1), {line(1, QStringLiteral("1001"), QStringLiteral("10"), QStringLiteral("0")),
                                                                   line(2, QStringLiteral("100201"), QStringLiteral("0"), QStringLiteral("10"))});
        ASSERT_TRUE(SaveIfValid());
    }

    // A fresh window of the mode: the list modes open on the first voucher their query lists.
    // The generated vouchers of the transfer and outside-entry modes start afresh in each window.
    // onLine puts the cursor on the first line, where the line commands work.
    QWidget* open(int mode, bool onLine = false)
    {
        pzg().window = nullptr;
        pzg().zzRst = DbRecordset();
        pzg().hasZzRst = false;
        scope.reset();
        // An outside query is another system's call.
        scope = openCall(mode, mode == ModeOutQuery ? QStringLiteral("AR") : QStringLiteral("GL"));
        // The window holds its task, as when the program opens it.
        QString task = pzc().authId;
        pzc().taskBegun = TaskBeginEnd(task, -1);
        if (mode == ModeTransfer || mode == ModeOutEntry)
            listSourceVouchers(*conn, makeSourceVouchers(*conn, st->station(), st->sys->CurUser().Name));
        // The outside query lists the vouchers the calling system sent.
        conn->Execute(QStringLiteral("UPDATE GL_accvouch SET coutsysname = ?, coutsign = ?, coutno_id = ? WHERE coutsysname IS NULL OR coutsysname = 'AR'"),
                      mode == ModeOutQuery ? QVariantList{QStringLiteral("AR"), QStringLiteral("XS"), QStringLiteral("0001")}
                                           : QVariantList{QVariant(), QVariant(), QVariant()});
        setModalRunner([](QDialog* d) -> int { return test::answerQueryAndList(d).value_or(QDialog::Rejected); });
        auto* w = new frmPz;
        pzg().window = w;
        QObject::connect(w, &QObject::destroyed, [] { pzg().window = nullptr; });
        EXPECT_TRUE(w->load());
        if (onLine) w->bill()->SetCell(PZBill::ColDigest, 0);
        // From here the window's dialogs show as they do for the user.
        setModalRunner({});
        return w;
    }

    void TearDown() override
    {
        setModalRunner({});
        pzg().window = nullptr;
        pzg().zzRst = DbRecordset();
        pzg().hasZzRst = false;
        scope.reset();
        VoucherTest::TearDown();
    }
};

struct ModeRow {
    const char* name;
    int mode;
    QStringList off;     // buttons and menu entries off by the window's rules in this state
    QStringList quiet;   // buttons and menu entries that show nothing here by their own rule
    bool onLine = false; // pressed with the cursor on the first line
    QString help;        // the mode's help topic
    // What a button or entry shows in this mode where it differs from kVoucherEffects.
    QMap<QString, QString> effects;
};

// What the print, output, query, help and exit commands show: 打印 and 预览 on the toolbar print
// and preview the voucher at once (to a PDF file, no printer here), the menu's 打印, 预览 and 输出
// and the toolbar's 输出 open the voucher print window, 查询 the query's condition dialog, 帮助
// the help at the mode's topic; 退出 closes the window.
const QMap<QString, QString> kVoucherEffects{
    {"Key1", "dialog QFileDialog rtpPdfFile"}, {"Key2", "dialog QPrintPreviewDialog"},       {"Key3", "dialog gl::pz::frmPZprn frmPZprn"},
    {"menuPrinting", "dialog gl::pz::frmPZprn frmPZprn"}, {"menuPrintPreview", "dialog gl::pz::frmPZprn frmPZprn"},
    {"menuExport", "dialog gl::pz::frmPZprn frmPZprn"},   {"Key7", "dialog gl::pz::frmpzcx frmpzcx"},
    {"menuFind", "dialog gl::pz::frmpzcx frmpzcx"},       {"Key16", "closed"}, {"menuExit", "closed"}};

// The generated vouchers are not stored yet: they print, preview and put out nothing, saying so,
// and 退出 asks first.
const QMap<QString, QString> kUnsavedEffects{{"Key1", "message 没生成的凭证不能打印"},   {"menuPrinting", "message 没生成的凭证不能打印"},
                                             {"Key2", "message 没生成的凭证不能预览"},   {"menuPrintPreview", "message 没生成的凭证不能预览"},
                                             {"Key3", "message 没生成的凭证不能输出"},   {"menuExport", "message 没生成的凭证不能输出"},
                                             {"Key16", "message 还有没保存的凭证,是否退出?"}, {"menuExit", "message 还有没保存的凭证,是否退出?"}};

void PrintTo(const ModeRow& row, std::ostream* os) { *os << row.name; }

// The commands of a fresh window of the row: the visible toolbar buttons, or the visible
// entries of the visible menus of the menu bar.
QStringList commandsOf(QWidget* w, bool menus)
{
    QStringList out;
    if (!menus) {
        for (QAction* a : w->findChild<QToolBar*>(QStringLiteral("Toolbar1"))->actions())
            if (!a->isSeparator() && a->isVisible()) out << a->objectName();
        return out;
    }
    for (QAction* top : w->findChild<QMenuBar*>()->actions())
        if (top->isVisible() && top->menu())
            for (QAction* a : top->menu()->actions())
                if (!a->isSeparator() && a->isVisible()) out << a->objectName();
    return out;
}

// What the bill paints: its header cells, the five rows, the page, the cursor and the stamp.
QString billState(QWidget* w)
{
    PZBill* b = static_cast<frmPz*>(w)->bill();
    QStringList out;
    for (int i = 0; i < 12; ++i) out << b->HeadText(i);
    for (int r = 0; r < 5; ++r) out << b->DigestText(r) << b->AccText(r) << b->Debit(r) << b->Credit(r);
    out << QString::number(b->Lines()) << QString::number(b->TopLine()) << QString::number(b->CurLine()) << QString::number(b->Row())
        << QString::number(b->Col()) << QString::number(b->Stamp()) << b->DebitSum().toString(2) << b->CreditSum().toString(2);
    return out.join(QChar(0x1f));
}

class VoucherModeSweep : public VoucherSweep, public ::testing::WithParamInterface<ModeRow> {
protected:
    // Presses every command of the row once in a fresh window; fails with the commands that
    // showed nothing, that are off against the window's rules or on where the rules turn them off.
    void sweep(bool menus)
    {
        const ModeRow& row = GetParam();
        storeThisMonth();
        // The vouchers print with the templates of the build.
        QTemporaryDir printDir;
        BookPrintScope prints(printDir);
        HelpLog log;
        QStringList commands;
        {
            std::unique_ptr<QWidget> probe(open(row.mode, row.onLine));
            commands = commandsOf(probe.get(), menus);
        }
        EXPECT_FALSE(commands.isEmpty());
        QStringList dead, wrong, amiss;
        for (const QString& command : commands) {
            ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbCancel); });
            QStringList seen;
            const Pressed r = pressInFreshWindow([&] { return open(row.mode, row.onLine); },
                                                 [&](QWidget* w) { return static_cast<frmPz*>(w)->action(command); }, log, billState, &seen);
            if (r == Pressed::Missing) wrong << command + QStringLiteral(" missing");
            else if (r == Pressed::Disabled) {
                if (!row.off.contains(command)) wrong << command + QStringLiteral(" off");
            } else if (row.off.contains(command)) wrong << command + QStringLiteral(" on");
            else if (r == Pressed::Quiet && !row.quiet.contains(command)) dead << command;
            else if (r == Pressed::Shown) {
                QString want = row.effects.value(command, kVoucherEffects.value(command));
                if (command == QLatin1String("Key15") || command == QLatin1String("menuHelpContent")) want = QStringLiteral("help ") + row.help;
                if (const QString m = missedEffect(command, want, seen); !m.isEmpty()) amiss << m;
            }
        }
        EXPECT_EQ(dead, QStringList()) << "commands that showed nothing";
        EXPECT_EQ(wrong, QStringList()) << "commands on or off against their rules";
        EXPECT_EQ(amiss, QStringList()) << "commands that showed something else than their effect";
    }
};

// Moving between vouchers is off where the list has nothing before or after the voucher shown,
// the drill to the detail ledger where no detail ledger is plugged in, the source document for
// the ledger's own vouchers. The line commands do nothing with the cursor in the header, and
// finding a sub-page nothing on a voucher of at most five lines.
const QStringList kNoMoves{"Key11", "Key12", "Key13", "Key14", "menuFirst", "menuPrev", "menuNext", "menuLast"};
const QStringList kNoBackMoves{"Key11", "Key12", "menuFirst", "menuPrev"};
const QStringList kShortVoucher{"menuCfd"};

const ModeRow kModeRows[] = {
    // Entry opens on the one stored voucher, the cursor in its header.
    {"entry", ModeEntry, kNoMoves + QStringList{"menuLCmxz", "menuLCysdj"}, kShortVoucher + QStringList{"Key9", "Key10", "menuFLInsert", "menuFLDel"},
     false, "90200175"},
    // One voucher listed.
    {"audit", ModeAudit, kNoMoves + QStringList{"menuLCysdj"}, kShortVoucher, false, "90200172"},
    {"query", ModeQuery, kNoMoves + QStringList{"Key8", "menuLCmxz", "menuLCysdj"}, kShortVoucher, false, "90200013"},
    {"sign", ModeSign, kNoMoves + QStringList{"menuLCysdj"}, kShortVoucher, false, "90200018"},
    // The generated vouchers open on the first of the list, the cursor on its first line.
    {"transfer", ModeTransfer, kNoBackMoves, kShortVoucher, true, "90200175", kUnsavedEffects},
    // One voucher of the calling system listed.
    {"outsidequery", ModeOutQuery, kNoMoves, kShortVoucher, true, "90200013"},
    // Its 查询 finds a voucher among the generated ones.
    {"outsideentry", ModeOutEntry, kNoBackMoves + QStringList{"menuLCysdj"}, kShortVoucher, true, "90200175",
     [] {
         QMap<QString, QString> m = kUnsavedEffects;
         m.insert(QStringLiteral("Key7"), QStringLiteral("dialog gl::pz::frmCZPZ frmCZPZ"));
         return m;
     }()},
};

} // namespace

TEST_P(VoucherModeSweep, EveryButtonShowsWhatItDid) { sweep(false); }

TEST_P(VoucherModeSweep, EveryMenuEntryShowsWhatItDid) { sweep(true); }

INSTANTIATE_TEST_SUITE_P(Modes, VoucherModeSweep, ::testing::ValuesIn(kModeRows),
                         [](const ::testing::TestParamInfo<ModeRow>& i) { return std::string(i.param.name); });

// 标错 in audit mode marks the voucher shown as erroneous, stamped on the bill, and a second
// press clears the mark.
TEST_F(VoucherSweep, MarkErrorStampsTheBillAndASecondPressClearsIt)
{
    storeThisMonth();
    std::unique_ptr<QWidget> w(open(ModeAudit));
    auto* pz = static_cast<frmPz*>(w.get());
    auto flag = [&] { return conn->scalar(QStringLiteral("SELECT coalesce(iflag, 0) FROM GL_accvouch WHERE inid = 1")).toInt(); };
    pz->action(QStringLiteral("Key6"))->trigger();
    EXPECT_EQ(flag(), 2);
    EXPECT_EQ(pz->bill()->Stamp(), 1);
    pz->action(QStringLiteral("Key6"))->trigger();
    EXPECT_EQ(flag(), 0);
    EXPECT_EQ(pz->bill()->Stamp(), 0);
}

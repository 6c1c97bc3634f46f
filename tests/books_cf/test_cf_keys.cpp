// The cash-flow statements (统计表, 明细表) and the digest summary (摘要汇总表) through the
// keyboard and through time: one table of their keys, pressed as real key events, and one of
// what each window keeps between two fills (its dialog with the last conditions, also after a
// query from the menu; the digest summary's order; rows of another operator on the next query).
#include "../books_zz/LedgerFixture.h"
#include "../books_zz/OwnSettings.h"
#include "BookKeyEffect.h"
#include "BookKeys.h"
#include "KeepRows.h"
#include "OnDialog.h"

#include "books/cashflow/CashFlowArea.h"
#include "books/cashflow/CfStatements.h"
#include "books/cashflow/DigestWindow.h"
#include "books/frame/BookGrid.h"
#include "books/frame/BookServices.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <map>

using namespace gl;
using namespace gl::test;
using namespace gl::books;
using namespace gl::books::cashflow;

namespace {

// Item 01 takes 200.00 of voucher 1-1 in January, item 04 300.00 of voucher 3-1 in March.
struct CfEnv {
    OwnSettings own;
    LedgerEnv env;
    KeyTableScope keys;
    // Shares the SysObject that env owns, so the deleter does nothing and env alone destroys it.
    // The member has to stand after env, because members are built in declaration order.
    std::shared_ptr<SysObject> sys{&env.sys, [](SysObject*) {}};
    // Menu handlers by menu id, filled by the constructor, so a test runs a menu entry by calling
    // its handler.
    std::map<QString, std::function<void(const QString&)>> menu;
    CfEnv()
    {
        env.c->Execute(QStringLiteral("UPDATE code SET bcashitem = 1 WHERE ccode = '880101'"));
        cash(1, 1, 1, "01", 200, 0);
        cash(3, 1, 2, "04", 0, 300);
        keys.useSession(env.sys);
        // The callback stores through this, so a CfEnv has to stay where it was built. A second
        // handler for an id replaces the first.
        RegisterCashFlowArea([this](const QString& id, std::function<void(const QString&)> fn) { menu[id] = std::move(fn); });
    }
    ~CfEnv()
    {
        // The destructor body runs before the members go, so the windows are deleted while the
        // ledger and session behind them still exist. A window that is not open gives null, and
        // deleting null does nothing.
        for (bool summary : {true, false}) delete openCfWindow(summary);
        delete openDigestWindow();
        // Objects passed to deleteLater wait for an event loop that may not run again here; this
        // deletes them while env is still alive.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void cash(int period, int no, int inid, const char* item, double md, double mc)
    {
        // md is the debit and mc the credit amount, inid the line within the voucher. The sign
        // sequence is fixed at 1, so the rows belong to vouchers of that one category.
        env.c->Execute(QStringLiteral("INSERT INTO GL_CashTable (iperiod, isignseq, ino_id, inid, cCashItem, md, mc) VALUES (?, 1, ?, ?, ?, ?, ?)"),
                       {period, no, inid, QString::fromLatin1(item), Y(md).toDb(), Y(mc).toDb()});
    }
    // The menu entry with its dialog answered by answer (OK pressed after it).
    template <class D>
    void fromTheMenu(const char* id, std::function<void(D*)> answer)
    {
        // The answer is set up before the menu handler runs, because the handler is what opens the
        // dialog. The inner lambda holds its own copy of answer.
        onDialog<D>([answer](D* d) {
            answer(d);
            // The dialogs name their OK button differently. The branch not taken is discarded for
            // each D, so a dialog type needs just its own button to compile.
            if constexpr (std::is_same_v<D, frmZYHZcon>) d->cmdOK->click();
            else d->cmdCommit->click();
        });
        // at() throws for an id that was not registered, where operator[] would add an empty
        // handler and hide the missing registration.
        menu.at(QLatin1String(id))(QString());
    }
};

void monthsOf(QComboBox* from, QComboBox* to, int m1, int m2)
{
    // Months count from 1 and list positions from 0, so 1 and 3 select positions 0 and 2. This
    // holds when the list begins with January; books starting in March would be shifted by two.
    from->setCurrentIndex(m1 - 1);
    to->setCurrentIndex(m2 - 1);
}

int rowWhere(BookWindow* w, const std::function<bool(const BookRow&)>& is)
{
    // Reads the rows the grid holds at the moment of the call, so an index found earlier may be
    // stale after a reload. The first match wins and -1 means none.
    const QVector<BookRow>& rows = w->grid()->bookRows();
    for (int r = 0; r < rows.size(); ++r)
        if (is(rows[r])) return r;
    return -1;
}

QString cellsOf(BookWindow* w, int col)
{
    // The totals row is included, giving for instance "收回,摘要,合计". A caller that splits the text
    // again relies on cells without commas.
    QStringList out;
    for (const BookRow& r : w->grid()->bookRows()) out << r.cells.value(col);
    return out.join(QLatin1Char(','));
}

} // namespace

TEST(CashFlowKeys, EachKeyOfTheStatementsAndTheDigestSummaryDoesWhatItsWindowNames)
{
    // All three windows stay open through the whole table, so each pass has to restore the state
    // that the previous one changed.
    CfEnv e;
    // January to March covers both cash rows, so the summary has items 01 and 04 to drill from.
    e.fromTheMenu<CfCondDialog>("GL1302", [](CfCondDialog* d) { monthsOf(d->cboMonthStart, d->cboMonthEnd, 1, 3); });
    CfWindow* sum = openCfWindow(true);
    ASSERT_NE(sum, nullptr);
    e.fromTheMenu<frmZYHZcon>("GL0212", [](frmZYHZcon* d) {
        // The dialog refuses OK without an account, and then there would be no digest window to
        // test.
        d->txtKm->setText(QStringLiteral("8801"));
        monthsOf(d->cboMonthStart, d->cboMonthEnd, 1, 3);
    });
    frmZYHZ* dig = openDigestWindow();
    ASSERT_NE(dig, nullptr);
    // The detail of item 04, from the summary's row.
    sum->grid()->setCurrentRowIndex(rowWhere(sum, [](const BookRow& r) { return r.cells.value(0) == QStringLiteral("04"); }));
    // The drill starts from the grid's current row, so the row is chosen first.
    sum->rDrillMXZ();
    CfWindow* det = openCfWindow(false);
    ASSERT_NE(det, nullptr);
    // A grid can take the keyboard focus only once its window is visible, and the row cases below
    // depend on that focus.
    for (BookWindow* w : std::initializer_list<BookWindow*>{sum, det, dig}) w->show();

    // The row finders are functions rather than stored indexes because the detail is reloaded in
    // each pass. In the summary, a key containing "item" marks an item row and anything else
    // counts as a total.
    auto itemRow = [&] { return rowWhere(sum, [](const BookRow& r) { return r.key.contains(QStringLiteral("item")); }); };
    auto sumTotal = [&] { return rowWhere(sum, [](const BookRow& r) { return !r.key.contains(QStringLiteral("item")); }); };
    // The detail uses another rule: a voucher row has a key, a total row has an empty one.
    auto voucherRow = [&] { return rowWhere(det, [](const BookRow& r) { return !r.key.isEmpty(); }); };
    auto detTotal = [&] { return rowWhere(det, [](const BookRow& r) { return r.key.isEmpty(); }); };
    // The drill of a double click or Enter: the detail of the item, or the voucher.
    auto drilled = [&](BookWindow* w) {
        // The voucher count is set to zero before each press, so a positive count belongs to the
        // press just made.
        if (w == det) return e.keys.vouchers > 0 ? QStringLiteral("voucher") : QString();
        CfWindow* d = openCfWindow(false);
        // The detail is preset to item 04, so finding exactly 01 proves that the drill replaced
        // it. If it still holds 04, the result is empty, as expected for a total row.
        return d && d->cf()->items == QStringList{QStringLiteral("01")} ? QStringLiteral("detail 01") : QString();
    };

    struct Row {
        const char* window;
        BookWindow* w;
        const char* key; // a key sequence, or "double click"
        const char* state;
        std::function<int()> row; // the row the cursor stands on (-1: anywhere)
        const char* effect;       // the modal window opened, "print", "detail 01", "voucher", "" nothing
    };
    const Row rows[] = {
        {"统计表", sum, "F3", "", {}, "frmXJLLTJBCond"},
        {"统计表", sum, "F3", "查询 off", {}, ""},
        {"统计表", sum, "Ctrl+P", "", {}, "print"},
        {"统计表", sum, "Ctrl+P", "打印 off", {}, ""},
        {"统计表", sum, "F7", "", {}, "frmKJYL"},
        {"统计表", sum, "F9", "", {}, "CalculatorPopup"},
        {"统计表", sum, "double click", "", itemRow, "detail 01"},
        {"统计表", sum, "Return", "", itemRow, "detail 01"},
        {"统计表", sum, "double click", "", sumTotal, ""},
        {"明细表", det, "F3", "", {}, "frmXJLLMXBCond"},
        {"明细表", det, "F3", "查询 off", {}, ""},
        {"明细表", det, "Ctrl+P", "", {}, "print"},
        {"明细表", det, "Ctrl+P", "打印 off", {}, ""},
        {"明细表", det, "F7", "", {}, "frmKJYL"},
        {"明细表", det, "F9", "", {}, "CalculatorPopup"},
        {"明细表", det, "double click", "", voucherRow, "voucher"},
        {"明细表", det, "Return", "", voucherRow, "voucher"},
        {"明细表", det, "double click", "", detTotal, ""},
        {"明细表", det, "Return", "", detTotal, ""},
        {"摘要汇总表", dig, "F3", "", {}, "frmZYHZcon"},
        {"摘要汇总表", dig, "Ctrl+P", "", {}, "print"},
        {"摘要汇总表", dig, "F7", "", {}, "frmKJYL"},
        {"摘要汇总表", dig, "F9", "", {}, "CalculatorPopup"},
    };
    for (const Row& k : rows) {
        SCOPED_TRACE(std::string(k.window) + " " + k.key + (*k.state ? std::string(" with ") + k.state : std::string()));
        // The state is Chinese text in a UTF-8 literal. Read as Latin-1 it would match neither
        // comparison below, and the button would stay on.
        const QString state = QString::fromUtf8(k.state);
        if (state == QStringLiteral("查询 off")) setButtonOn(k.w, QStringLiteral("rSearch"), false);
        if (state == QStringLiteral("打印 off")) setButtonOn(k.w, QStringLiteral("rPrint"), false);
        // The detail of item 04 stands open; a drill of item 01 replaces its rows.
        det->cf()->items = {QStringLiteral("04")};
        // Setting the items changes the condition; the reload brings the grid's rows in line with
        // it before a row is looked up.
        det->load();
        e.keys.vouchers = 0;
        QString seen;
        // An empty function sends the key to the window as a whole. Otherwise the row must exist,
        // and a failed lookup ends the test instead of pressing on a wrong row.
        if (k.row) {
            const int r = k.row();
            ASSERT_GE(r, 0);
            k.w->grid()->setFocus();
            k.w->grid()->setCurrentRowIndex(r);
            if (QString::fromLatin1(k.key) == QLatin1String("double click")) {
                seen = modalOpenedBy([&] { doubleClickRow(k.w->grid(), r, 3); }); // on the amount or the voucher
            } else {
                seen = effectOfKey(k.w->grid(), Qt::Key_Return);
            }
            // A modal window or other effect already seen takes precedence; the drill is checked
            // only when there was none, so an unexpected dialog still shows up as a mismatch.
            if (seen.isEmpty()) seen = drilled(k.w);
        } else {
            // Splits the text into key and modifiers: "Ctrl+P" becomes Key_P with ControlModifier,
            // "F3" becomes Key_F3 with none.
            const QKeyCombination c = QKeySequence(QString::fromLatin1(k.key))[0];
            seen = bookKeyEffect(k.w, c.key(), c.keyboardModifiers());
        }
        EXPECT_EQ(seen, QString::fromUtf8(k.effect));
        // Both buttons are switched on again whichever was off, since later rows use the same
        // window.
        setButtonOn(k.w, QStringLiteral("rSearch"), true);
        setButtonOn(k.w, QStringLiteral("rPrint"), true);
    }
}

namespace {

// F3 in w and OK in its dialog, after ask has read or changed it.
template <class D>
void askAgain(BookWindow* w, std::function<void(D*)> ask)
{
    onDialog<D>([ask](D* d) {
        // An empty ask confirms the dialog unchanged. The test is needed because calling an empty
        // std::function throws.
        if (ask) ask(d);
        if constexpr (std::is_same_v<D, frmZYHZcon>) d->cmdOK->click();
        else d->cmdCommit->click();
    });
    QTest::keyClick(w, Qt::Key_F3);
}

// The sort dialog of 排序 answered with the option of type (1 digest, 2 closing debit, 3 credit).
void sortBy(frmZYHZ* w, int type)
{
    onDialog<frmZYHZ_Sort>([type](frmZYHZ_Sort* s) {
        (type == 2 ? s->optQMJF : type == 3 ? s->optQMDF : s->optZY)->setChecked(true);
        s->cmdOK->click();
    });
    // The command opens the sort dialog, so its answer is already waiting. A type other than 2 or
    // 3 picks the digest option.
    w->runCommand(QStringLiteral("rSort"));
}

QString expectText(const char* what, const QString& got, const QString& want)
{
    // An empty result means agreement, so several checks can be joined with + and any text left
    // over is the failure message.
    return got == want ? QString() : QStringLiteral("%1: %2, expected %3").arg(QString::fromUtf8(what), got, want);
}

} // namespace

TEST(CashFlowRefill, WhatTheStatementsAndTheDigestSummaryKeepBetweenFills)
{
    CfEnv e;
    // Digest groups of 8801 over January to March: "摘要" of the vouchers, and "收回" below.
    e.env.c->Execute(QStringLiteral("UPDATE GL_accvouch SET cdigest = '收回款' WHERE iperiod = 3 AND ino_id = 1"));
    // The windows are looked up at each use instead of being held as pointers: none exists before
    // the first menu query, and the digest window is deleted and made anew midway.
    auto sum = [] { return openCfWindow(true); };
    auto det = [] { return openCfWindow(false); };
    auto dig = [] { return openDigestWindow(); };
    auto monthsShown = [](QComboBox* a, QComboBox* b) { return QStringLiteral("%1-%2").arg(a->currentIndex() + 1).arg(b->currentIndex() + 1); };

    const Keep statements[] = {
        {"现金流量统计表", "the dialog's months", "查询 (F3) after the menu's query",
         [&] { e.fromTheMenu<CfCondDialog>("GL1302", [](CfCondDialog* d) { monthsOf(d->cboMonthStart, d->cboMonthEnd, 1, 2); }); },
         [&] {
             // Item 04 lies in March, so the range 1-2 leaves two rows, item 01 and its subtotal.
             // A dialog that forgot its months would bring another range.
             askAgain<CfCondDialog>(sum(), [](CfCondDialog* d) {
                 EXPECT_EQ(QStringLiteral("%1-%2").arg(d->cboMonthStart->currentIndex() + 1).arg(d->cboMonthEnd->currentIndex() + 1),
                           QStringLiteral("1-2"));
             });
         },
         [&] { return expectText("items of January and February", cellsOf(sum(), 0).section(QLatin1Char(','), 0, 0), QStringLiteral("01")) +
                      (sum()->grid()->bookRows().size() == 2 ? QString() : QStringLiteral(" rows ") + cellsOf(sum(), 0)); }},
        {"现金流量统计表", "the dialog's months", "the menu entry again while the statement is open",
         [&] { askAgain<CfCondDialog>(sum(), [](CfCondDialog* d) { monthsOf(d->cboMonthStart, d->cboMonthEnd, 1, 3); }); },
         [&] {
             e.fromTheMenu<CfCondDialog>("GL1302", [&](CfCondDialog* d) {
                 EXPECT_EQ(monthsShown(d->cboMonthStart, d->cboMonthEnd), QStringLiteral("1-3"));
             });
         },
         [&] { return expectText("range", QStringLiteral("%1-%2").arg(sum()->cf()->range.fromMonth).arg(sum()->cf()->range.toMonth), "1-3"); }},
        {"现金流量统计表", "its rows", "查询 cancelled", [] {},
         [&] {
             // Leaving by the exit button must not refill or empty the grid: the three rows of
             // months 1-3 stay, items 01 and 04 and the subtotal.
             onDialog<CfCondDialog>([](CfCondDialog* d) { d->cmdExit->click(); });
             QTest::keyClick(sum(), Qt::Key_F3);
         },
         [&] { return sum()->grid()->bookRows().size() == 3 ? QString() : QStringLiteral("rows ") + cellsOf(sum(), 0); }},
        {"现金流量统计表", "another station's cash row", "查询 (F3)", [&] { e.cash(1, 2, 1, "01", 25, 0); },
         [&] { askAgain<CfCondDialog>(sum(), {}); },
         [&] { return expectText("item 01", sum()->grid()->bookRows().value(0).cells.value(3), QStringLiteral("225.00")); }},
        {"现金流量明细表 (from the summary's drill)", "the dialog", "查询 (F3): month mode at the login period",
         [&] {
             sum()->grid()->setCurrentRowIndex(0);
             sum()->rDrillMXZ();
         },
         [&] {
             // The drill opened the detail without its condition dialog, so the dialog has no
             // earlier query to show and stands at month 4. It is left by the exit button, so the
             // drill's item 01 remains.
             onDialog<CfCondDialog>([](CfCondDialog* d) {
                 EXPECT_TRUE(d->optMonth->isChecked());
                 EXPECT_EQ(QStringLiteral("%1-%2").arg(d->cboMonthStart->currentIndex() + 1).arg(d->cboMonthEnd->currentIndex() + 1),
                           QStringLiteral("4-4"));
                 d->cmdExit->click();
             });
             QTest::keyClick(det(), Qt::Key_F3);
         },
         [&] { return expectText("items of the drill kept", det()->cf()->items.join(QLatin1Char(',')), QStringLiteral("01")); }},
    };
    // The entries run in order and build on each other: the range grows from 1-2 to 1-3, and the
    // later cash row adds 25.00 to the 200.00 of item 01, giving 225.00.
    for (const Keep& k : statements) check(k);

    auto digestsShown = [&] { return cellsOf(dig(), 0); };
    auto reopenDigest = [&] {
        // The old window has to be gone before the menu query, or the query could reuse it along
        // with its order. The pending deletions run first, then the delete removes a window that
        // is still open.
        dig()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete dig();
        e.fromTheMenu<frmZYHZcon>("GL0212", [](frmZYHZcon* d) {
            d->txtKm->setText(QStringLiteral("8801"));
            monthsOf(d->cboMonthStart, d->cboMonthEnd, 1, 3);
        });
    };
    const Keep digest[] = {
        {"摘要汇总表", "the dialog's digest length", "查询 (F3) after the menu's query",
         [&] {
             // Length 2 cuts "收回款" to "收回", while "摘要" already has two characters. That makes two
             // groups and the totals row.
             e.fromTheMenu<frmZYHZcon>("GL0212", [](frmZYHZcon* d) {
                 d->txtKm->setText(QStringLiteral("8801"));
                 monthsOf(d->cboMonthStart, d->cboMonthEnd, 1, 3);
                 d->txtZyLen->setText(QStringLiteral("2"));
             });
         },
         [&] { askAgain<frmZYHZcon>(dig(), [](frmZYHZcon* d) { EXPECT_EQ(d->txtZyLen->text(), QStringLiteral("2")); }); },
         [&] {
             // The position of the two groups is left open here; the row count, both names and the
             // total at the end are checked.
             const QStringList g = digestsShown().split(QLatin1Char(','));
             return g.size() == 3 && g.contains(QStringLiteral("摘要")) && g.contains(QStringLiteral("收回")) && g.last() == QStringLiteral("合计")
                        ? QString() : QStringLiteral("groups ") + digestsShown();
         }},
        {"摘要汇总表", "the order (按期末借方)", "查询 (F3)", [&] { sortBy(dig(), 2); }, [&] { askAgain<frmZYHZcon>(dig(), {}); },
         [&] {
             // The groups also show that the length 2 survived the query: at the dialog's initial
             // length of 8 the first would read "收回款".
             if (dig()->digest()->cond.sortType != 2) return QStringLiteral("order %1").arg(dig()->digest()->cond.sortType);
             return expectText("groups", digestsShown(), QStringLiteral("收回,摘要,合计"));
         }},
        {"摘要汇总表", "the order", "closing and opening again (by digest)", [&] { sortBy(dig(), 2); }, reopenDigest,
         [&] { return dig()->digest()->cond.sortType == 1 ? QString() : QStringLiteral("order %1").arg(dig()->digest()->cond.sortType); }},
        {"摘要汇总表", "another operator's line", "查询 (F3)",
         [&] { e.env.voucher(2, 9, QStringLiteral("880101"), Y(40), QStringLiteral("880202")); },
         [&] {
             // The line is changed after the window was last filled, so it can appear only if F3
             // reads the ledger again. Month 2 lies inside the range 1-3 already asked for.
             e.env.c->Execute(QStringLiteral("UPDATE GL_accvouch SET cdigest = '他人', ibook = 1 WHERE iperiod = 2 AND ino_id = 9"));
             askAgain<frmZYHZcon>(dig(), {});
         },
         [&] { return digestsShown().contains(QStringLiteral("他人")) ? QString() : digestsShown(); }},
    };
    // Order matters here too: the length set by the first entry shapes the groups of the second,
    // and the last entry queries the window that the third opened anew.
    for (const Keep& k : digest) check(k);
}

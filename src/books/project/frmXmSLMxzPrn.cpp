/*
 * Builds the project ledgers for printing and runs the dialog that asks for their condition.
 * condition() turns the controls into an XmSlPrintCond, XmSlPrintLedgers() turns that into paged
 * rows with a head for one account and project at a time, and run() hands both steps to the batch
 * runner of the base class as callbacks. The callbacks share one vector of ledgers and address it
 * by index, so collecting has to come before the hint and send steps. Rights are asked twice: with
 * a message in the dialog, and silently while the ledgers are gathered.
 */
#include "books/project/frmXmSLMxzPrn.h"

#include "books/deptproj/SlBatchFrames.h"

#include "books/dept/BmEngine.h"
#include "books/deptproj/mdlXmZ.h"
#include "books/frame/BookGrid.h"
#include "books/frame/BookPaging.h"
#include "books/frame/BookPrintDispatch.h"
#include "books/frame/BookPrintOut.h"
#include "books/frame/BookStyle.h"
#include "books/frame/BookUtil.h"
#include "books/frame/DigestDisp.h"
#include "books/project/XmCondRows.h"
#include "books/project/XmMxzWindows.h"
#include "books/project/XmZzEngine.h"
#include "platform/db/DbConnection.h"
#include "platform/db/NumText.h"
#include "platform/print/RTPrn.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QVBoxLayout>

namespace gl::books::project {

namespace {

// Tells the pager where the month, the digest, the six debit and credit figures and the balance
// columns stand, so that it can form carry rows without knowing this book's layout.
const CarryCols& xmSlCarryCols()
{
    // Built at the first call and kept, so the returned reference stays valid for callers that
    // hold it.
    static const CarryCols c{xmMonth, xmDigest, {xmDebitQty, xmDebitFc, xmDebitAmt, xmCreditQty, xmCreditFc, xmCreditAmt},
                             {xmDir, xmBalQty, xmBalFc, xmBalAmt}};
    return c;
}

// Posted lines of the project in the months (a parent account: of its sub-accounts).
bool xmSlHasVouch(SysObject& sys, const QString& cls, const QString& a, const QString& item, int m1, int m2)
{
    // The account condition stands first in the SQL, so its values must enter params before the
    // class, project and months; the placeholders are matched by position.
    QVariantList params;
    const QString acc = XmAccountWhere(sys, a, params);
    params << cls << item << m1 << m2;
    // SELECT 1 gives a valid value just when a row exists, so isValid() is the whole answer and
    // LIMIT 1 spares reading further lines.
    return sys.AccConn()
        ->scalar(QStringLiteral("SELECT 1 FROM GL_accvouch WHERE %1 AND citem_class = ? AND citem_id = ? AND iperiod BETWEEN ? AND ?"
                                " AND ibook = 1 AND (iflag IS NULL OR iflag = 2) LIMIT 1")
                     .arg(acc),
                 params)
        .isValid();
}

// Cuts a "code name" entry to its code: "101 Bank" gives "101", a text without a blank comes back
// trimmed, an empty one stays empty.
QString xmSlWord(const QString& t) { return t.trimmed().section(QLatin1Char(' '), 0, 0); }

} // namespace

// Goes account by account, then project by project: refused or unsuitable ones are passed over,
// the rest are computed by KV_XmMxz, cut into pages and given a head. A stop leaves both loops and
// returns the ledgers finished so far; the one being computed is dropped, because its rows may be
// incomplete.
QVector<XmSlLedger> XmSlPrintLedgers(SysObject& sys, const XmSlPrintCond& c, bool& styleMismatch, BookStop* stop,
                                     const clsDigestDisp* digest)
{
    QVector<XmSlLedger> out;
    styleMismatch = false;
    QStringList accounts;
    // A single account is taken as given; the list of accounts holds "code name" entries, which
    // are cut to the code.
    if (!c.code.isEmpty())
        accounts << c.code;
    else
        for (const QString& a : XmAccounts(sys, c.itemClass)) accounts << xmSlWord(a);
    const bool byYear = sys.AccInfo().PageByYear;
    // Paging by year needs the rows from the set's first month, so that page numbers count from
    // there: with months 5 to 8 and a begin month of 1, rows start at month 1 while 5 and 8 still
    // go to the pager. qMax lifts a begin month below 1 to 1.
    const int p1 = byYear ? qMax(1, GetBeginMonth(sys)) : c.m1;
    for (const QString& a : accounts) {
        if (stop && stop->stopped()) break;
        // The refusal text is not shown here; in a run over many accounts a refused one is simply
        // left out.
        if (!XmAccountRefusal(sys, a).isEmpty()) continue;
        const std::optional<PageStyle> st = deptproj::SlAccountStyle(sys, a, c.styleMode, c.style, styleMismatch);
        if (!st) continue;
        const PageStyle style = *st;
        // Lines per page depend on the style, and the style may differ from account to account, so
        // this is worked out inside the loop.
        const int lines = styleLinesPerPage(sys.AccInfo(), style);
        // Projects with lines in the months or a balance before their end (rights applied).
        XmMxzCond pc;
        // Pairs are sought in the months asked for, even when paging by year makes the rows start
        // earlier.
        pc.itemClass = c.itemClass;
        pc.code = a;
        pc.m1 = c.m1;
        pc.m2 = c.m2;
        QVector<XmPair> pairs;
        if (c.allNone) {
            // Every project of the class the operator may read, with or without figures.
            if (!c.item.isEmpty())
                pairs.push_back({a, c.item});
            else
                for (const QString& p : XmProjects(sys, c.itemClass)) pairs.push_back({a, xmSlWord(p)});
        } else {
            // pc carries no project, so this may give pairs of other projects than the chosen one;
            // the loop below filters them.
            pairs = XmMxzPairs(sys, XmBook::KmMxz, pc);
        }
        for (const XmPair& pr : pairs) {
            if (stop && stop->stopped()) break;
            if (!c.item.isEmpty() && pr.item != c.item) continue;
            // Without haveQc a ledger needs at least one posted line in the months, so one with
            // just an opening balance is skipped here. Paging by year and allNone both bypass this
            // test.
            if (!byYear && !c.allNone && !c.haveQc && !xmSlHasVouch(sys, c.itemClass, a, pr.item, c.m1, c.m2)) continue;
            // A copy for this pair, since the project and the widened start month must not leak
            // into the next pair.
            XmMxzCond bc = pc;
            bc.item = pr.item;
            bc.m1 = p1;
            XmMxzOptions o;
            o.book = XmBook::SlMxzPrn;
            o.digest = digest;
            QVector<BookRow> rows;
            KV_XmMxz(sys, bc, {pr}, o, [&rows](XmMxzRow&& r) { rows.push_back(XmMxzBookRow(std::move(r))); }, stop);
            if (stop && stop->stopped()) break;
            deptproj::SlPagedRows pg;
            // No rows means nothing to page; with allNone such a project still gets a flat ledger
            // from SlFlatOpening, otherwise it is expected to fall out at the page test below.
            if (!rows.isEmpty())
                pg = deptproj::SlPageLedger(rows, lines, xmSlCarryCols(), c.lastPage, byYear, c.m1, c.m2, xmPeriod);
            else if (c.allNone)
                pg = deptproj::SlFlatOpening(xmColCount, xmDigest, {xmDir}, lines);
            if (pg.pages == 0) continue;
            XmSlLedger l;
            l.rows = pg.rows;
            l.lines = pg.lines;
            l.firstPage = pg.firstPage;
            l.code = a;
            l.item = pr.item;
            l.style = style;
            XmMxzCond hc = bc;
            // The rows may start at the year's first month, but the head has to name the months
            // asked for, so the start is set back before the head is made.
            hc.m1 = c.m1;
            l.head = XmMxzHead(sys, XmBook::SlMxz, hc);
            // The print names the account as the ledgers do: its grades' names and its code.
            l.head.insert(QStringLiteral("Km"), QStringLiteral("科目：") + KmPrnCaption(sys, a));
            // The project by its name.
            ItemRec it;
            deptproj::XmGetItem(sys, c.itemClass, pr.item, it);
            l.head.insert(QStringLiteral("Bm"), QStringLiteral("项目：") + it.Name);
            out.push_back(l);
        }
    }
    return out;
}

frmXmSLMxzPrn::frmXmSLMxzPrn(std::shared_ptr<SysObject> sys, QWidget* parent)
    : SlBatchPrintDialog(std::move(sys), QStringLiteral("GLXmMxz"), QStringLiteral("GL120501"), parent)
{
    setObjectName(QStringLiteral("frmXmSLMxzPrn"));
    setWindowTitle(QStringLiteral("项目三栏明细账打印"));
    // Names a widget and returns it with its own type, so that creating, naming and assigning fit
    // in one expression.
    auto named = [](auto* w, const char* name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };
    // SlRangeFrame sets g through the reference; the rows below are placed in that grid.
    QGridLayout* g = nullptr;
    QGroupBox* frame3 = deptproj::SlRangeFrame(this, g);
    cboXmClass = named(new QComboBox(this), "cboXmClass");
    // Without a session the boxes stay empty instead of failing, and run() returns 0 in that case.
    if (sys_) cboXmClass->addItems(XmClasses(*sys_));
    newAccountBox();
    newMonthBoxes();
    cboMonthStart->setObjectName(QStringLiteral("cboMonth1"));
    cboMonthEnd->setObjectName(QStringLiteral("cboMonth2"));
    g->addWidget(new QLabel(QStringLiteral("项目大类"), this), 0, 0);
    g->addWidget(cboXmClass, 0, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("科目"), this), 1, 0);
    g->addWidget(cboKM, 1, 1, 1, 3);
    // The project box looks the class's projects up (button or F2); a lookup left without a
    // choice keeps what was typed.
    int row = 2;
    // The class is read at the moment of the lookup, through the callback, so a later change of
    // class needs no new wiring.
    txtXm = XmProjectRefRow(this, g, row, sys_.get(), [this] { return xmSlWord(cboXmClass->currentText()); }, true);
    txtXm->setMaxLength(60);
    deptproj::SlMonthRow(this, g, 3, QStringLiteral("月份范围"), cboMonthStart, cboMonthEnd);
    // Refills the accounts for the class now chosen. The blank first entry stands for every
    // account of the class.
    auto fillAccounts = [this] {
        cboKM->clear();
        cboKM->addItem(QString());
        if (sys_) cboKM->addItems(XmAccounts(*sys_, xmSlWord(cboXmClass->currentText())));
        // The typed project stays: OK resolves it within the class then chosen.
    };
    // Connected after the classes were added, so filling that box does not trigger it; the first
    // fill is the explicit call below.
    connect(cboXmClass, &QComboBox::currentIndexChanged, this, fillAccounts);
    fillAccounts();

    QGroupBox* frame5 = newStyleFrame();

    QGroupBox* frame1 = newOptionsFrame();
    layOutFrames(frame3, frame5, frame1, 540);
}

// Checks in the order the values depend on each other: the class first, because accounts and
// projects are judged within it, then the account, the project, and last the months and options.
// After a false return the condition may be partly filled and must not be used.
bool frmXmSLMxzPrn::condition(XmSlPrintCond& c)
{
    // Starts from the defaults, so that a condition object used before brings no old account or
    // project along.
    c = XmSlPrintCond();
    c.itemClass = xmSlWord(cboXmClass->currentText());
    if (c.itemClass.isEmpty()) {
        info(QStringLiteral("没有定义项目大类!"));
        return false;
    }
    c.code = chosenAccount();
    // The account right the ledger's own condition asks.
    if (const QString refused = XmAccountRefusal(*sys_, c.code); !refused.isEmpty()) {
        info(refused);
        cboKM->setFocus();
        return false;
    }
    // Just the code part counts, so the "code name" text that this method writes back into the box
    // is read correctly at the next run.
    const QString t = xmSlWord(txtXm->text());
    if (!t.isEmpty()) {
        c.item = deptproj::XmResolveItem(*sys_, c.itemClass, t);
        // A second try with full-width characters folded, so that "００１" finds "001"; what was
        // typed has precedence.
        if (c.item.isEmpty()) c.item = deptproj::XmResolveItem(*sys_, c.itemClass, gl::foldWidth(t));
        ItemRec it;
        if (c.item.isEmpty() || !deptproj::XmGetItem(*sys_, c.itemClass, c.item, it)) {
            info(QStringLiteral("输入有误,请重输!"));
            txtXm->setFocus();
            return false;
        }
        // The archive's own code replaces the typed text, because XmSlPrintLedgers compares it
        // exactly with the project of each pair.
        c.item = it.Code.trimmed();
        if (const QString refused = XmProjectRefusal(*sys_, c.itemClass, c.item); !refused.isEmpty()) {
            info(refused);
            txtXm->setFocus();
            return false;
        }
        txtXm->setText(c.item + QLatin1Char(' ') + it.Name);
    }
    if (!readMonthsAndStyle(cboMonthStart, cboMonthEnd, c.m1, c.m2, c.styleMode, c.style)) return false;
    // The opening check is enabled unless the set pages by year, when every-ledger is off too.
    readOptions(c.allNone, c.haveQc, c.lastPage);
    return true;
}

// Returns 0 without a session or when the condition is refused, otherwise what runBatch returns.
int frmXmSLMxzPrn::run(int action, const QString& pdfPath)
{
    if (!sys_) return 0;
    XmSlPrintCond c;
    if (!condition(c)) return 0;
    // The callbacks below capture this vector, the condition and the layout source by reference;
    // they are good for use during runBatch, not after this method returns.
    QVector<XmSlLedger> ledgers;
    XmMxzSource layoutOf(sys_, XmBook::SlMxzPrn);
    Batch b;
    b.digestTitle = QStringLiteral("项目三栏式明细账");
    // The count returned here bounds the index that hint and send later use on the vector.
    b.collect = [&](BookStop& stop, const clsDigestDisp& digest, bool& mismatch) {
        ledgers = XmSlPrintLedgers(*sys_, c, mismatch, &stop, &digest);
        return int(ledgers.size());
    };
    b.hint = [&](int i) { return QStringLiteral("正在处理科目:") + ledgers[i].code + QStringLiteral(",项目:") + ledgers[i].item; };
    b.send = [&](int i, BookRunOutput& out) {
        const XmSlLedger& l = ledgers[i];
        // The ledger is titled by account and project, such as "1221/001", and the layout name is
        // "GLXmMxz" with the suffix of the ledger's page style.
        return sendPlainLedger(out, l.code + QLatin1Char('/') + l.item, layoutOf.layout(l.style), l.rows, l.head,
                               QStringLiteral("XmSLMxz"), QStringLiteral("GLXmMxz") + pageStyleSuffix(l.style),
                               QStringLiteral("项目三栏明细账"), batchFirstPage(l.firstPage), l.lines);
    };
    return runBatch(action, pdfPath, b);
}

} // namespace gl::books::project

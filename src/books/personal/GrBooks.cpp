/*
 * Provides balance tables and detail ledgers for dealings with individual persons, in four kinds
 * each: by account, by department, by person, and three-column for one account and person. One
 * window class and one condition dialog serve all eight, steered by detail and kind. The dialog
 * checks its entries into a GrState, query() copies that into the window, and the window's
 * GrSource reads the state to compute the page the frame asks for. GrSource also writes the
 * account of the page shown back into the state, so drills and later queries follow what is on
 * screen. The window's task is begun by whoever opens it, before it is created.
 */
#include "books/personal/GrBooks.h"

#include "books/frame/BookDrill.h"
#include "books/frame/BookGrid.h"
#include "books/frame/BookPrintDispatch.h"
#include "books/frame/BookPrintOut.h"
#include "books/frame/BookServices.h"
#include "books/frame/MenuFlag.h"
#include "books/personal/GrEngine.h"
#include "books/personal/GrFind.h"
#include "common/widgets/frmFindKmcode.h"
#include "common/widgets/BoxLookups.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/db/NumText.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>
#include <QTreeWidget>

namespace gl::books::personal {

namespace {

// One row per book: task id, window object name, window caption, dialog object name, dialog
// caption, and the key under which conditions are kept.
struct GrBookInfo {
    const char *func, *window, *caption, *cond, *condCaption, *key;
};

// kind counts from 1 and is clamped, so an odd value still finds a row: a detail kind 3 reads
// ledgers[2], GL100203, while kind 0 reads the first row and kind 9 the fourth.
const GrBookInfo& grInfo(bool detail, int kind)
{
    static const GrBookInfo balance[4] = {
        {"GL100101", "frmGrKmYe", "个人往来__科目余额表", "frmGrKmYeCond", "个人往来_科目余额表", "GYK"},
        {"GL100102", "frmGrBmYe", "个人往来__部门余额表", "frmGrBmYeCond", "个人往来_部门余额表", "GYB"},
        {"GL100103", "frmGrGrYe", "个人往来__个人余额表", "frmGrGrYeCOnd", "个人余额表查询条件", "GYG"},
        {"GL100104", "frmGrSlYe", "个人往来__三栏式余额表", "frmGrSlYeCond", "个人往来_三栏式余额表", "GYS"},
    };
    static const GrBookInfo ledgers[4] = {
        {"GL100201", "frmGrkmmx", "个人科目明细账", "frmGrkmmxCond", "个人往来_科目明细账", "GMK"},
        {"GL100202", "frmGrBmmx", "个人部门明细账", "frmGrBmmxCond", "个人往来_部门明细账", "GMB"},
        {"GL100203", "frmGrGrmx", "个人明细账", "frmGrGrmxCond", "个人往来__个人明细账", "GMG"},
        {"GL100204", "frmGrmx", "个人三栏明细账", "frmGrmxCond", "个人往来_三栏明细账", "GMS"},
    };
    const int i = std::clamp(kind, 1, 4) - 1;
    return detail ? ledgers[i] : balance[i];
}

// The list does not own the windows. QPointer entries turn null when a window is destroyed, so
// readers test them before use.
QList<QPointer<frmGrBook>>& grOpenWindows()
{
    static QList<QPointer<frmGrBook>> w;
    return w;
}

// Keeps the wait cursor for the length of a scope. Qt stacks override cursors, so each one set
// needs its restore; the destructor gives it on early returns and exceptions too.
struct GrWaitCursor {
    GrWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~GrWaitCursor() { QApplication::restoreOverrideCursor(); }
};

void grInfoBox(const QString& text) { ui::MsgBox(text, ui::vbInformation, QStringLiteral("提示信息")); }

// Month 0 stands for the opening entry and has its own text. MonthText() counts from 0, so month 3
// asks for MonthText(2).
QString grMonthLabel(SysObject& sys, int m1, int m2)
{
    auto text = [&](int m) { return m <= 0 ? openingMonthText() : sys.Periods().MonthText(m - 1); };
    return QStringLiteral("月份：") + text(m1) + QLatin1Char('-') + text(m2);
}

// Selector items read "code name"; the part before the first space is the code, and an item
// without a space is returned whole.
QString grCodeOf(const QString& item) { return item.section(QLatin1Char(' '), 0, 0).trimmed(); }

// The toolbar of a book window, left to right ("|" a separator), with the tips and pictures
// of the personal books; tips names a window's own tips by command.
QList<BookTool> grToolRow(const QString& row, const QMap<QString, QString>& tips = {})
{
    // 累计 and 锁定 stay down while their columns are shown or kept in view.
    static const BookToolButton buttons[] = {
        {"设置", "rSetup", "打印设置", 263},     {"打印", "rPrint", "打印", 141},         {"预览", "rPreview", "打印预览", 140},
        {"输出", "rDataOut", "数据输出", 235},   {"查询", "rSearch", "查询", 122},        {"定位", "rFind", "定位", 146},
        {"转换", "rCode", "科目转换", 252},      {"摘要", "rDigestOpt", "摘要选择", 101}, {"还原", "rRestore", "还原默认列宽", 248},
        {"锁定", "rLock", "锁定摘要列", 250, true}, {"明细", "rDrillMXZ", "联查明细", 236}, {"累计", "rView2", "累计发生额", 251, true},
        {"凭证", "rDrillPZ", "联查凭证", 237},   {"总账", "rDrillZZ", "联查总账", 249},   {"帮助", "rHelp", "帮助", 125},
        {"退出", "rExit", "退出", 118},
    };
    QList<BookTool> out = bookToolRow(row, buttons);
    // A tip given for a command replaces the standard one; commands not named in tips keep theirs.
    for (BookTool& t : out) t.tip = tips.value(t.command, t.tip);
    return out;
}

// Picks the toolbar text for one book. The words must match entries of the buttons table in
// grToolRow(), and the tools offered must agree with the commands that the window's constructor
// adds for the same kind.
QList<BookTool> grTools(bool detail, int kind)
{
    const QString head = QStringLiteral("设置 打印 预览 输出 | "), tail = QStringLiteral(" | 帮助 退出");
    if (!detail) {
        // 转换 of the person table switches between the Chinese and the English account names.
        const QMap<QString, QString> tips{{QStringLiteral("rCode"), QStringLiteral("中英文科目转换")}};
        switch (kind) {
        case grGr: return grToolRow(head + QStringLiteral("查询 定位 | 转换 还原 | 明细 | 累计") + tail, tips);
        case grSl: return grToolRow(head + QStringLiteral("查询 | 还原 | 明细") + tail, {{QStringLiteral("rRestore"), QStringLiteral("还原")}});
        default: return grToolRow(head + QStringLiteral("查询 定位 | 还原 | 明细 | 累计") + tail);
        }
    }
    switch (kind) {
    case grKm: return grToolRow(head + QStringLiteral("查询 定位 摘要 | 还原 | 凭证 总账") + tail, {{QStringLiteral("rDigestOpt"), QStringLiteral("摘要")}});
    case grGr: return grToolRow(head + QStringLiteral("查询 定位 转换 摘要 | 还原 | 凭证 总账") + tail);
    case grSl: return grToolRow(head + QStringLiteral("查询 摘要 | 还原 | 锁定 | 凭证 总账") + tail);
    default: return grToolRow(head + QStringLiteral("查询 定位 摘要 | 还原 | 凭证 总账") + tail);
    }
}

// The right-click menu of a book window.
QStringList grMenuKeywords(bool detail, int kind)
{
    QStringList out{QStringLiteral("setup"), QStringLiteral("print"), QStringLiteral("preview"), QStringLiteral("dataout"),
                    QStringLiteral("se1"), QStringLiteral("search")};
    // The three-column books have no finder, in line with the constructor, which removes rFind for
    // them.
    if (kind != grSl) out << QStringLiteral("find");
    out << QStringLiteral("se5");
    // Account name switching belongs to the person's books, the same condition under which the
    // constructor adds rCode.
    if (kind == grGr) out << QStringLiteral("code");
    if (detail && kind == grSl) out << QStringLiteral("lock");
    // The department ledger offers no 还原 in its menu.
    if (!detail || kind != grBm) out << QStringLiteral("restore");
    out << QStringLiteral("se8");
    if (detail) {
        out << QStringLiteral("drillzz") << QStringLiteral("drillpz");
    } else {
        out << QStringLiteral("drillmxz");
        if (kind != grSl) out << QStringLiteral("view2");
    }
    out << QStringLiteral("se9") << QStringLiteral("help");
    return out;
}

} // namespace

QList<BookTool> GrDlmxTools()
{
    return grToolRow(QStringLiteral("设置 打印 预览 输出 | 查询 凭证 摘要 | 帮助 退出"));
}

QString GrFunctionId(bool detail, int kind) { return QLatin1String(grInfo(detail, kind).func); }
QString GrWindowName(bool detail, int kind) { return QLatin1String(grInfo(detail, kind).window); }
// Captions hold Chinese text in UTF-8 and need fromUtf8(); ids, object names and keys are plain
// ASCII.
QString GrWindowCaption(bool detail, int kind) { return QString::fromUtf8(grInfo(detail, kind).caption); }
QString GrCondName(bool detail, int kind) { return QLatin1String(grInfo(detail, kind).cond); }
QString GrCondKey(bool detail, int kind) { return QLatin1String(grInfo(detail, kind).key); }

// ---- engine of a window ----

class GrSource : public BookSource {
public:
    // A plain back pointer: the window holds this source and sets w right after making it, before
    // the frame can ask for a layout or a page.
    frmGrBook* w = nullptr;
    QString refused; // prompt of a refused right for the page asked
    QString wanted;  // while a query shows its account: other pages are not computed

    BookLayout layout(PageStyle style) const override
    {
        SysObject& sys = *w->session();
        if (w->detail) {
            BookLayout l = GrMxLayout(sys, w->kind, style);
            // 锁定 keeps the columns through 摘要 in view.
            if (w->kind == grSl) l.fixedCols = w->lockDigest_ ? mxDigest + 1 : 4;
            return l;
        }
        // The three-column balance table has a fixed layout of its own. In the other balance
        // tables the cumulative columns depend on showSum_, so toggling it needs the layout to be
        // built again.
        if (w->kind == grSl) return GrSlYeLayout(sys, style);
        return SetFzYeGridHead(sys, w->kind, pageStyleText(style), w->showSum_ ? FzCumulative::Show : FzCumulative::Hide).layout;
    }

    // The person's books list accounts as rows and so have a single page, keyed by the person. The
    // other kinds have one page per account, with the code as key and the whole "code name" item
    // as text.
    QVector<BookPageRef> pages() override
    {
        SysObject& sys = *w->session();
        QVector<BookPageRef> out;
        if (w->kind == grGr) {
            out.append({w->state.person, w->state.person});
            return out;
        }
        for (const QString& item : GrAccounts(sys)) out.append({grCodeOf(item), item});
        return out;
    }

    // Kind, keys, months and posting state of a query from the window's state.
    template <class Q>
    void setKeys(Q& q, const GrState& s) const
    {
        // A template because the detail query and the balance query are separate types with these
        // fields in common.
        q.kind = w->kind;
        q.account = s.km;
        q.dept = s.bm;
        q.person = s.person;
        q.fromPeriod = s.startMon;
        q.toPeriod = s.endMon;
        q.includeUnposted = s.isVouch;
    }

    // A detail ledger fills every column in any style; the style only hides columns.
    bool rowsFollowStyle() const override { return !w->detail; }

    // Computes the rows of one page. An empty page is a normal answer: for a page passed over, for
    // a refused right, whose prompt is left in refused for onPageShown(), and for a missing
    // department or person.
    BookPage page(const BookPageRef& ref, PageStyle, BookStop& stop) override
    {
        SysObject& sys = *w->session();
        BookPage p;
        p.ref = ref;
        // Cleared for each page, so that a prompt from an earlier page is not shown for this one.
        refused.clear();
        GrState& s = w->state;
        // While showAccount() waits for one account, other pages are answered empty and at once.
        // This has to come before the next line, or a passed page would overwrite the account
        // asked for.
        if (!wanted.isEmpty() && ref.key != wanted) return p;
        // Turning the page changes the window's account, so drills and the query dialog start from
        // the page on screen. The person's books have no account page and leave it alone.
        if (w->kind != grGr) s.km = ref.key;
        // The operator's rights on what the page names.
        if (!GrCheckRights(sys, w->kind != grGr ? s.km : QString(), w->kind != grKm ? s.bm : QString(),
                           (w->kind == grGr || w->kind == grSl) ? s.person : QString(), refused))
            return p;
        // Tested after the rights, because an empty code is a gap in the selection and not a
        // refusal: the page is just empty.
        if ((w->kind == grBm || w->kind == grGr || w->kind == grSl) && s.bm.isEmpty()) return p;
        if ((w->kind == grGr || w->kind == grSl) && s.person.isEmpty()) return p;
        stop.say(QStringLiteral("正在准备相关数据，请稍候 ..."));
        const GrRights rights = GrRights::fromSession(sys);
        if (w->detail) {
            GrMxQuery q;
            setKeys(q, s);
            q.debitFirst = s.debitFirst;
            q.rights = rights;
            q.digest = &w->digest_;
            // The first screen shows at once; the rest follows as the lines are read.
            GrMxRun run(sys, q);
            // The first batch is sized to fill the visible grid: at a height of 480 it is 480 / 16
            // + 2 = 32 lines. std::max keeps at least one line for a grid with no useful height
            // yet.
            int batch = std::max(1, w->grid()->height() / 16 + 2);
            bool first = true;
            // fetch() adds to p.rows, and from marks where the new part begins, so each batch is
            // coloured once and earlier lines are not gone over again.
            for (qsizetype from = 0;;) {
                const bool more = run.fetch(p.rows, batch, &stop);
                // Lines whose voucher is not posted get their own background colour. Rows of
                // another kind, such as totals, are skipped, and a line without the posted value
                // counts as unposted.
                for (qsizetype i = from; i < p.rows.size(); ++i) {
                    BookRow& r = p.rows[i];
                    if (r.kind == BookRowKind::Line && !r.key.value(QStringLiteral("posted")).toBool()) r.backColor = 0xEEEED6;
                }
                from = p.rows.size();
                stop.report(int(p.rows.size()));
                if (!more) break;
                // After the first batch the lines read so far go to the grid and the batch size
                // rises to 2000, which lowers the number of rounds on a long ledger. A ledger that
                // fits into the first batch leaves the loop above and skips this.
                if (first) {
                    first = false;
                    batch = 2000;
                    w->grid()->setRows(p.rows);
                    // Lets the window paint for up to 20 ms. User input is held back, so a click
                    // or key cannot start another query in the middle of this one.
                    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
                }
            }
        } else if (w->kind == grSl) {
            // This table takes no months from the state, which is why query() leaves the month
            // label empty for it.
            p.rows = GrSlYeRows(sys, s.km, s.bm, s.person, s.isVouch, rights);
        } else {
            FzYeQuery q;
            setKeys(q, s);
            // The balance range and the direction apply to the balance tables alone; an unset
            // bound means no limit on that side.
            q.balanceFrom = s.startYe;
            q.balanceTo = s.endYe;
            q.direction = s.yeDirect;
            p.rows = FzYeBookRows(GrYeRows(sys, q, rights, &stop), w->kind, sys.AccInfo().QtyDecimals);
        }
        // The heading is copied from the label, so query() has to set lblDate before it loads the
        // page.
        p.head.insert(QStringLiteral("Month"), w->lblDate->text());
        return p;
    }
};

// ---- window ----

frmGrBook::frmGrBook(std::shared_ptr<SysObject> sys, bool isDetail, int k, QWidget* parent)
    : BookWindow(GrWindowCaption(isDetail, k), parent), detail(isDetail), kind(std::clamp(k, 1, 4))
{
    setObjectName(GrWindowName(detail, kind));
    setWindowTitle(GrWindowCaption(detail, kind));
    // A caller may pass a null session; the current book session is used then.
    setSession(sys ? std::move(sys) : bookSession());
    setTaskId(GrFunctionId(detail, kind));
    setPrintKey(detail ? QStringLiteral("GLGrMxz") : QStringLiteral("GLGrYeb"));
    src_ = std::make_shared<GrSource>();
    // Must be set before setSource() below, because the source reads the window in its layout and
    // page functions.
    src_->w = this;
    if (kind == grGr) {
        if (pageCombo()) pageCombo()->hide();
        setPageCaption(QString());
    } else {
        setPageCaption(QStringLiteral("科目"));
    }
    if (titleLabel()) titleLabel()->setText(detail ? QStringLiteral("个人往来明细账") : QStringLiteral("个人往来余额表"));

    lblDate = new QLabel(this);
    lblDate->setObjectName(QStringLiteral("lblDate"));
    cboBm = new BookRefPicker(this);
    cboBm->setObjectName(QStringLiteral("cboBm"));
    // The picker gets its rows from this callback, so it can read the department list again when
    // it needs to.
    cboBm->setFiller([this] { return deptRows(); });
    cboPerson = new BookRefPicker(this);
    cboPerson->setObjectName(QStringLiteral("cboPerson"));
    // The person list depends on the department picked at the time of the call, not on the one in
    // state.
    cboPerson->setFiller([this] { return personRows(cboBm->code()); });
    auto* lblDept = new QLabel(QStringLiteral("部门"), this);
    lblDept->setObjectName(QStringLiteral("lblDept"));
    lblDept->setBuddy(cboBm);
    auto* lblPerson = new QLabel(QStringLiteral("个人"), this);
    lblPerson->setObjectName(QStringLiteral("lblPerson"));
    lblPerson->setBuddy(cboPerson);
    topBar()->addWidget(lblDate);
    topBar()->addSpacing(12);
    topBar()->addWidget(lblDept);
    topBar()->addWidget(cboBm);
    topBar()->addWidget(lblPerson);
    topBar()->addWidget(cboPerson);
    // Both pickers are created for all kinds and then hidden where they do not apply, so code that
    // touches them need not test for null.
    const bool hasDept = kind != grKm, hasPerson = kind == grGr || kind == grSl;
    lblDept->setVisible(hasDept);
    cboBm->setVisible(hasDept);
    lblPerson->setVisible(hasPerson);
    cboPerson->setVisible(hasPerson);
    // A selection shows its rows; a failure is shown, never thrown out of the handler.
    auto guarded = [](const std::function<void()>& fn) {
        try {
            fn();
        } catch (const std::exception& e) {
            grInfoBox(QString::fromUtf8(e.what()));
        }
    };
    // guarded is copied into the connection, because the local variable is gone by the time the
    // signal arrives.
    connect(cboBm, &BookRefPicker::picked, this, [this, guarded](const QString& code) { guarded([&] { deptPicked(code); }); });
    connect(cboBm, &BookRefPicker::unmatched, this, [] { grInfoBox(QStringLiteral("部门非法！")); });
    connect(cboPerson, &BookRefPicker::picked, this, [this, guarded](const QString& code) { guarded([&] { personPicked(code); }); });
    connect(cboPerson, &BookRefPicker::unmatched, this, [] { grInfoBox(QStringLiteral("个人非法！")); });

    setSource(src_);
    addCommand(QStringLiteral("rSearch"), [this] { rSearch(); }, QStringLiteral("查询"));
    addCommand(QStringLiteral("rRestore"), [this] { rRestore(); }, QStringLiteral("还原"));
    if (detail) {
        addCommand(QStringLiteral("rDrillZZ"), [this] { rDrillZZ(); }, QStringLiteral("总账"));
        addCommand(QStringLiteral("rDrillPZ"), [this] { rDrillPZ(); }, QStringLiteral("凭证"));
        addCommand(QStringLiteral("rDigestOpt"), [this] { rDigestOpt(); }, QStringLiteral("摘要"));
        setDefaultDrill(QStringLiteral("rDrillPZ"));
        // The digest options of the book, by the name they are kept under.
        static const char* books[] = {"个人科目明细账", "个人部门明细账", "个人明细账", "个人三栏式明细账"};
        if (SysObject* sys = session()) {
            try {
                // The book names are indexed by kind - 1, which the clamping in the constructor
                // keeps between 0 and 3. If the options cannot be read, the window still opens
                // after the message.
                digest_.Init(*sys->AccConn(), QString::fromUtf8(books[kind - 1]));
            } catch (const std::exception& e) {
                grInfoBox(QString::fromUtf8(e.what()));
            }
        }
    } else {
        addCommand(QStringLiteral("rDrillMXZ"), [this] { rDrillMXZ(); }, QStringLiteral("明细"));
        setDefaultDrill(QStringLiteral("rDrillMXZ"));
        if (kind != grSl) addCommand(QStringLiteral("rView2"), [this] { rView2(); }, QStringLiteral("累计"));
    }
    if (kind == grGr) addCommand(QStringLiteral("rCode"), [this] { rCode(); }, QStringLiteral("转换"));
    if (detail && kind == grSl) addCommand(QStringLiteral("rLock"), [this] { rLock(); }, QStringLiteral("锁定"));
    // The three-column books show one account, department and person: nothing to locate.
    if (kind == grSl) removeCommand(QStringLiteral("rFind"));
    setMenuKeywords(grMenuKeywords(detail, kind));
    // Set after the commands have been added and removed, so the layout is applied to the window's
    // final set of commands.
    setToolLayout(grTools(detail, kind));
    // From here on openWindow() finds this window, and a second request for the same book refills
    // it.
    grOpenWindows().append(this);
}

frmGrBook::~frmGrBook()
{
    // The first call sweeps out entries whose windows are gone, the second takes out this window.
    grOpenWindows().removeAll(QPointer<frmGrBook>());
    grOpenWindows().removeAll(this);
}

// Finds the open window of one book. detail and kind must both match, so eight different books can
// be open side by side.
frmGrBook* frmGrBook::openWindow(bool isDetail, int k)
{
    for (const QPointer<frmGrBook>& w : grOpenWindows())
        if (w && w->detail == isDetail && w->kind == k) return w.data();
    return nullptr;
}

// Lists the departments the operator may see. The rights come as SQL text appended to "1=1", so
// the statement stays valid when that text is empty, and their values are bound through params.
QVector<RefPickRow> frmGrBook::deptRows()
{
    QVector<RefPickRow> out;
    SysObject* sys = session();
    if (!sys) return out;
    QVariantList params;
    const QString rights = GrRights::fromSession(*sys).condition({}, QStringLiteral("cDepCode"), {}, params);
    DbRecordset rs = sys->AccConn()->OpenRecordset(
        QStringLiteral("SELECT cDepCode, cDepName FROM department WHERE 1=1%1 ORDER BY cDepCode").arg(rights), params);
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString code = rs.str(QStringLiteral("cDepCode"));
        out.append({code, {code, rs.str(QStringLiteral("cDepName"))}});
    }
    return out;
}

// Lists a department's persons, code first and then name. An empty department gives an empty list
// and not all persons.
QVector<RefPickRow> GrPersonRows(SysObject& sys, const QString& dept)
{
    QVector<RefPickRow> out;
    if (dept.isEmpty()) return out;
    // The department goes in first because its question mark stands first in the statement;
    // condition() receives the same list for the rights part that follows it.
    QVariantList params{dept};
    const QString rights = GrRights::fromSession(sys).condition({}, QStringLiteral("cDepCode"), QStringLiteral("cPersonCode"), params);
    // Persons are sorted by name when PersonSort is 2, with the code settling equal names, and
    // otherwise by code.
    DbRecordset rs = sys.AccConn()->OpenRecordset(
        QStringLiteral("SELECT cPersonCode, cPersonName FROM person WHERE cDepCode = ?%1 ORDER BY %2")
            .arg(rights, sys.AccInfo().PersonSort == 2 ? QStringLiteral("cPersonName, cPersonCode") : QStringLiteral("cPersonCode")),
        params);
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString code = rs.str(QStringLiteral("cPersonCode"));
        out.append({code, {code, rs.str(QStringLiteral("cPersonName"))}});
    }
    return out;
}

QVector<RefPickRow> frmGrBook::personRows(const QString& dept)
{
    SysObject* sys = session();
    return sys ? GrPersonRows(*sys, dept) : QVector<RefPickRow>{};
}

// Brings the pickers in line with state. Rows are set before the code so that the code can be
// found among them; the book by account has no pickers to fill.
void frmGrBook::fillSelectors()
{
    if (kind == grKm) return;
    cboBm->setRows(deptRows());
    cboBm->setCode(state.bm);
    if (kind != grGr && kind != grSl) return;
    cboPerson->setRows(personRows(state.bm));
    cboPerson->setCode(state.person);
}

// Takes a new department and, where the book has one, a matching person, then reloads. Picks are
// ignored during a fill, since page() reads the same state.
void frmGrBook::deptPicked(const QString& bm)
{
    if (isFilling()) return;
    QString person = state.person;
    if (kind == grGr || kind == grSl) {
        const QVector<RefPickRow> persons = personRows(bm);
        cboPerson->setRows(persons);
        // A new department takes its first person (none: the person is emptied).
        if (bm != state.bm) person = persons.isEmpty() ? QString() : persons.first().code;
        cboPerson->setCode(person);
    }
    // Picking what is already shown does not reload. The person list has been refreshed by then,
    // which is harmless to the page.
    if (bm == state.bm && person == state.person) return;
    state.bm = bm;
    state.person = person;
    GrWaitCursor wait;
    showAccount();
}

// Reloads for another person of the same department. As with the department, nothing happens
// during a fill or when the choice has not changed.
void frmGrBook::personPicked(const QString& person)
{
    if (isFilling() || person == state.person) return;
    state.person = person;
    GrWaitCursor wait;
    showAccount();
}

// Entry point for new conditions, used by the dialog and by drills. The order matters: state
// first, then style and layout, then label and pickers, and the load last, since the source reads
// all of these.
void frmGrBook::query(const GrState& s)
{
    state = s;
    // The query's own style stands for its account; another account takes its own.
    styleAccount_ = s.km;
    if (auto st = pageStyleFromText(s.style)) setPageStyle(*st);
    // Done once per window, so a later query does not undo what the user chose with the cumulative
    // button. The detail ledgers and the three-column table have no such columns.
    if (!detail && kind != grSl && !sumFromWidths_ && session()) {
        // 累计 starts down when the widths kept for the table and style show a cumulative column.
        sumFromWidths_ = true;
        const QList<int> kept = session()->LoadColWidths(widthKey(), pageStyleIndex(pageStyle()));
        // The six cumulative columns begin 10 after the key columns: with a key count of 4 they
        // are columns 14 to 19. One kept width above 0 is enough to show them; a shorter list of
        // widths counts as not shown.
        const int first = FzYeKeyCount(kind) + 10;
        bool shown = false;
        for (int c = first; c < first + 6 && c < kept.size(); ++c) shown = shown || kept[c] > 0;
        if (shown != showSum_) {
            showSum_ = shown;
            markCumulative();
            setSource(src_); // lays the grid out again
        }
    }
    if (session()) lblDate->setText(kind == grSl && !detail ? QString() : grMonthLabel(*session(), s.startMon, s.endMon));
    fillSelectors();
    GrWaitCursor wait;
    showAccount();
}

// Loads the account in state without computing the pages the frame may touch on the way. wanted
// holds back the other pages until the right one is up.
void frmGrBook::showAccount()
{
    if (kind == grGr) {
        reload();
        return;
    }
    // A copy, because page() writes to state.km while the pages are loading.
    const QString km = state.km;
    src_->wanted = km;
    reload();
    // reload() may come to rest on another page; if so the wanted one is opened by its key. When
    // it is already showing, it is not computed a second time.
    if (pageIndex() < 0 || pageRefs().value(pageIndex()).key != km) showPageKey(km);
    // Must be emptied again, or every other account would stay blank when the user turns the page.
    src_->wanted.clear();
}

// The pressed state of the two toggle buttons is set again on showing, as it lives in showSum_ and
// lockDigest_ and not in the toolbar.
void frmGrBook::showEvent(QShowEvent* e)
{
    BookWindow::showEvent(e);
    markLock();
    markCumulative();
}

// Runs after a page has come up: restores the toggle buttons, reports a refused right, and gives
// the account its own page style.
void frmGrBook::onPageShown()
{
    markLock();
    markCumulative();
    if (!src_->refused.isEmpty()) {
        // Taken out and cleared before the message box opens. The box runs its own event loop, and
        // another page shown meanwhile would otherwise repeat the prompt.
        const QString prompt = src_->refused;
        src_->refused.clear();
        grInfoBox(prompt);
    }
    // A detail ledger turned to another account shows it in the account's own page style.
    const QString km = currentPage().ref.key;
    SysObject* sys = session();
    // styleAccount_ is the account whose style has been dealt with. query() sets it too, so the
    // style chosen in a query is not replaced by the account's own.
    if (!detail || kind == grGr || km.isEmpty() || km == styleAccount_ || !sys) return;
    // A page passed over on the way to the query's account is not a choice.
    if (!src_->wanted.isEmpty() && km != src_->wanted) return;
    // Recorded before the style is changed; if that shows the page again, the test above ends the
    // second round.
    styleAccount_ = km;
    KmPro k;
    sys->GetKmPro(km, k);
    const auto own = pageStyleFromText(k.PageStyle);
    // An account without a readable style keeps the present one, and an equal style causes no
    // change.
    if (own && *own != pageStyle()) setPageStyle(*own);
}

// Checks the current selection for the drills. The flags name the parts that the book uses; a part
// left out is passed as an empty string, and the first refusal is shown.
bool frmGrBook::checkRights(bool account, bool dept, bool person)
{
    SysObject* sys = session();
    if (!sys) return false;
    QString prompt;
    if (!GrCheckRights(*sys, account ? state.km : QString(), dept ? state.bm : QString(), person ? state.person : QString(), prompt)) {
        grInfoBox(prompt);
        return false;
    }
    return true;
}

// The dialog gets this window as its target, so confirming it ends in query() here and opens no
// second window.
void frmGrBook::rSearch()
{
    if (isFilling()) return;
    GrCond dlg(bookSession(), detail, kind, this, this);
    dlg.setState(state);
    dlg.exec();
}

void frmGrBook::rRestore() { restoreWidths(); }

// Shows or hides the cumulative columns. The change alters the layout, so the source is set again
// and the account loaded into the new columns.
void frmGrBook::rView2()
{
    if (detail || kind == grSl || isFilling()) return;
    showSum_ = !showSum_;
    markCumulative();
    GrWaitCursor wait;
    setSource(src_); // lays the grid out again
    showAccount();
}

void frmGrBook::rCode()
{
    if (kind != grGr) return;
    // The Chinese and the English account name, one shown at a time in the same place:
    // columns 1 and 2 of the balance table, 5 and 6 of the ledger.
    BookGrid* g = grid();
    // The cast gives the ledger's named columns and the plain numbers of the balance table a
    // common type.
    const int cn = detail ? int(mxCodeName) : 1, en = detail ? int(mxCodeEngl) : 2;
    // Both widths are read before either is set, because each new width depends on the old pair.
    // From 1200 and 0 it goes to 0 and 1200, and the next call brings it back, so a width the user
    // dragged moves along.
    const int zh = g->colWidthTwips(cn), eng = g->colWidthTwips(en);
    g->setColWidthTwips(cn, zh > 0 ? 0 : eng);
    g->setColWidthTwips(en, zh > 0 ? zh : 0);
}

// Applies the lock to the grid at once. GrSource::layout() uses the same two column counts, so the
// lock survives a new layout; the two places must stay alike.
void frmGrBook::rLock()
{
    if (!detail || kind != grSl) return;
    lockDigest_ = !lockDigest_;
    markLock();
    // The columns through 摘要 stay in view while locked; the rows stay as they are.
    grid()->setFixedCols(lockDigest_ ? mxDigest + 1 : 4);
}

// Finds the lock button by its object name in the toolbar; a window without that button is left as
// it is.
void frmGrBook::markLock()
{
    for (QAction* a : toolBar()->actions()) {
        if (a->objectName() != QLatin1String("tbLock")) continue;
        a->setCheckable(true);
        a->setChecked(lockDigest_);
    }
}

void frmGrBook::markCumulative()
{
    for (QAction* a : toolBar()->actions()) {
        if (a->objectName() != QLatin1String("tbView2")) continue;
        a->setCheckable(true);
        a->setChecked(showSum_);
    }
}

// Each kind searches for what its rows list: accounts in the person's books, department and person
// in the books by account, persons in those by department.
void frmGrBook::rFind()
{
    if (kind != grKm && kind != grBm && kind != grGr) {
        BookWindow::rFind();
        return;
    }
    // With no rows loaded there is nothing to find, so no finder is opened.
    if (rows().isEmpty()) return;
    if (kind == grGr) {
        // The person's books list accounts: the account finder names a last-grade account.
        SysObject* sys = session();
        if (!sys) return;
        frmFindKmcode d(*sys, this);
        d.exec();
        // The finder returns its choice through the session's shared RefParam and not through the
        // dialog. Chosen is put back to false below, so the next user of it does not take this
        // choice for its own.
        if (sys->RefParam().Chosen) findAccount(sys->RefParam().Result1.toString().trimmed());
        sys->RefParam().Chosen = false;
    } else if (kind == grKm) {
        frmGrKmFind d(session(), this);
        if (d.exec() == QDialog::Accepted) findCodes(d.findDept, d.findPerson);
    } else {
        frmGrBmFind d(session(), this);
        if (d.exec() == QDialog::Accepted) findCodes(QString(), d.findPerson);
    }
    grid()->setFocus();
}

// Looks for a row by code and needs at least one of the two. False also comes back when no row
// matches.
bool frmGrBook::findCodes(const QString& dept, const QString& person)
{
    if (dept.isEmpty() && person.isEmpty()) return false;
    // Codes stand in the key columns: department and person of the rows by account, the
    // person of the rows by department; the detail ledgers keep them in their code columns.
    QList<GrFindKey> keys;
    if (kind == grKm) keys << GrFindKey{detail ? int(mxDeptCode) : 0, dept};
    // In the balance table by account, the person's code stands in column 2, after the
    // department's columns; by department it stands in column 0. The ledgers have named code
    // columns instead.
    keys << GrFindKey{detail ? int(mxPersonCode) : (kind == grKm ? 2 : 0), person};
    return goToRow(keys);
}

bool frmGrBook::findAccount(const QString& code)
{
    if (code.isEmpty()) return false;
    // The account stands in the first column of the balance table, in its code column of the ledger.
    return goToRow({GrFindKey{detail ? int(mxCode) : 0, code}});
}

// Makes the first match reported by GrFindRow() the current row. A negative index means no match
// and leaves the current row where it was.
bool frmGrBook::goToRow(const QList<GrFindKey>& keys)
{
    const int row = GrFindRow(rows(), keys);
    if (row < 0) {
        grInfoBox(QStringLiteral("没有符合条件的记录！"));
        return false;
    }
    grid()->setCurrentRowIndex(row);
    return true;
}

// Edits digest_ in place; the source holds a pointer to the same object, so showing the page again
// is enough to apply the choice.
void frmGrBook::rDigestOpt()
{
    SysObject* sys = session();
    if (!detail || !sys) return;
    frmDigestOpt d(digest_, sys, sys->AccConn(), this);
    // The chosen items show from the next load on: the page again.
    if (d.exec() == QDialog::Accepted && pageIndex() >= 0) showPage(pageIndex());
}

void frmGrBook::keyPressEvent(QKeyEvent* e)
{
    // The keys common to the book windows come first, with rSearch as this window's query command.
    // F8 is looked at only if they did not take it.
    if (bookKeys(e, QStringLiteral("rSearch"))) return;
    if (e->key() == Qt::Key_F8 && kind == grGr) {
        rCode();
        return;
    }
    BookWindow::keyPressEvent(e);
}

// Opens the detail ledger that belongs to the balance table, with the same selection. It carries
// the whole state along, so months and posting choice are kept.
void frmGrBook::rDrillMXZ()
{
    if (detail || isFilling()) return;
    // The rights are checked in the command, whichever way it is reached.
    if (!checkRights(kind != grGr, kind != grKm, kind == grGr || kind == grSl)) return;
    GrState s = state;
    if (kind == grSl) {
        const BookRow* r = currentRow();
        if (!r) return;
        // In the three-column table the current row decides the period. A blank first cell means
        // the opening row, period 0; otherwise cell 14 holds the month, so a 5 there opens the
        // ledger for month 5 alone.
        const int period = r->cell(0).trimmed().isEmpty() ? 0 : r->cell(14).toInt();
        s.startMon = s.endMon = period;
    }
    ShowGrBook(true, kind, s);
}

// Opens the balance table that belongs to this ledger, with the state adapted to what a balance
// table understands.
void frmGrBook::rDrillZZ()
{
    if (!detail || isFilling()) return;
    if (!checkRights(kind != grGr, kind != grKm, kind == grGr || kind == grSl)) return;
    GrState s = state;
    // A ledger may begin at month 0, the opening entry, which the balance table's month list does
    // not have: 0 to 3 becomes 1 to 3, and 0 to 0 becomes 1 to 1.
    s.startMon = std::max(1, s.startMon);
    s.endMon = std::max(1, s.endMon);
    // Bounds and direction left from an earlier balance query are dropped, since they could filter
    // out the very rows the drill is after.
    s.startYe.reset();
    s.endYe.reset();
    s.yeDirect = 0;
    ShowGrBook(false, kind, s);
}

// Opens the voucher of the current line. The row's key has to name a voucher, a month from 1 to 12
// and a date not before the start of the books; otherwise the command ends silently.
void frmGrBook::rDrillPZ()
{
    if (!detail) return;
    const BookRow* r = currentRow();
    // Opening, subtotal and total rows are no voucher.
    if (!r || r->kind != BookRowKind::Line || !r->key.contains(QStringLiteral("ino_id"))) return;
    SysObject* sys = session();
    const QDate d = r->key.value(QStringLiteral("dbill_date")).toDate();
    const int period = r->key.value(QStringLiteral("iperiod")).toInt();
    if (!sys || period < 1 || period > 12 || (sys->StartInfo().Date.isValid() && d < sys->StartInfo().Date)) return;
    DrillRequest req;
    req.from = this;
    req.account = r->key.value(QStringLiteral("ccode")).toString();
    req.voucher = VoucherKeyOfRowKey(r->key);
    // The posted flag is set separately from the row's own key, so the voucher window is told
    // which state the line was read in.
    req.voucher.posted = r->key.value(QStringLiteral("posted")).toBool();
    drillTo(drillVoucher(), req);
    grid()->viewport()->update();
}

// Joins the book type and the kind, for example "GrMxzBm" for the detail ledger by department.
// printHead() and pageJob() both use it, so the head's values and its columns belong to the same
// book.
QString frmGrBook::printBookKey() const
{
    static const char* kinds[] = {"Km", "Bm", "Gr", "Sl"};
    return (detail ? QStringLiteral("GrMxz") : QStringLiteral("GrYeb")) + QLatin1String(kinds[std::clamp(kind, 1, 4) - 1]);
}

// Describes the window to the head builder by its labels and its selection. Without a session the
// base window's fields are returned unchanged.
QMap<QString, QString> frmGrBook::printHead() const
{
    const QMap<QString, QString> page = BookWindow::printHead();
    if (!session()) return page;
    ZzBookWindow w;
    w.name = objectName();
    if (titleLabel()) w.labels.insert(QStringLiteral("lblheader"), titleLabel()->text());
    w.labels.insert(QStringLiteral("lblDate"), lblDate->text());
    // The quantity and currency labels take their text from the base fields; an empty one is also
    // listed as hidden, so the head does not count it as visible.
    for (const auto& [label, item] : {std::pair{"lblSl", "SL"}, std::pair{"lblWb", "WB"}}) {
        w.labels.insert(QLatin1String(label), page.value(QLatin1String(item)));
        if (page.value(QLatin1String(item)).isEmpty()) w.hiddenLabels.insert(QLatin1String(label));
    }
    ZzBookArgs a;
    if (kind != grGr) {
        a.account = currentPage().ref.key;
        // A page without a key falls back to the code at the front of the page selector's text, so
        // the head can still name the account.
        if (a.account.isEmpty() && pageCombo()) a.account = pageCombo()->currentText().section(QLatin1Char(' '), 0, 0);
    }
    if (kind != grKm && cboBm) a.dept = cboBm->text();
    if ((kind == grGr || kind == grSl) && cboPerson) a.extra = cboPerson->text();
    return ZzHeadRow(*session(), printBookKey(), w, pageStyleText(pageStyle()), a);
}

BookPrintJob frmGrBook::pageJob() const
{
    BookPrintJob job = BookWindow::pageJob();
    job.headColumns = ZzHeadColumns(printBookKey());
    return job;
}

// Opens or reuses the window of a book and runs a query in it. Null is returned when the task for
// a new window is refused.
frmGrBook* ShowGrBook(bool detail, int kind, const GrState& s)
{
    frmGrBook* w = frmGrBook::openWindow(detail, kind);
    if (!w) {
        // Asked for only when a window has to be made; an open one already runs under its task.
        if (!bookTask(GrFunctionId(detail, kind), -1)) return nullptr;
        w = new frmGrBook(bookSession(), detail, kind);
        w->setAttribute(Qt::WA_DeleteOnClose);
    }
    // Shown before the query, because the first batch of a ledger is sized by the grid's height.
    showBookWindow(w);
    w->query(s);
    return w;
}

// ---- condition dialog ----

bool GrReadDeptPerson(SysObject& sys, QLineEdit* dept, QLineEdit* person, QString& bm, QString& personCode, const GrEntryUse& use)
{
    // Reads the two boxes into codes for the caller. Which rules apply depends on the boxes given:
    // a department alone must be filled and of the last level, while with a person the department
    // may be left empty. On failure a message is shown, the focus is set and false is returned.
    auto fail = [](QWidget* box, const QString& text) {
        grInfoBox(text);
        if (box) box->setFocus();
        return false;
    };
    // The same checks serve confirming and saving a condition, with a differently worded message
    // for each.
    auto text = [&use](const char* confirm, const char* save) { return QString::fromUtf8(use.save ? save : confirm); };
    auto deptName = [&sys](const QString& code) {
        DeptRec d;
        return sys.GetDept(code, d) && !d.Name.isEmpty() ? d.Name : code;
    };
    // Emptied at the start, so codes from an earlier call cannot pass for this result. A failed
    // call may leave one of them filled, so callers go by the return value.
    bm.clear();
    personCode.clear();
    if (!person) {
        // A department alone: required, and of the last level.
        if (!dept) return true;
        const QString t = dept->text().trimmed();
        if (t.isEmpty()) return fail(dept, text("部门不能为空！", "部门为空，不能保存或增加！"));
        // The user may type something other than the code, so the text is resolved first; an empty
        // result means no such department.
        bm = sys.ResolveDept(t, 0);
        if (bm.isEmpty()) return fail(dept, text("非法部门！", "部门非法，不能保存或增加！"));
        DeptRec d;
        if (sys.GetDept(bm, d) && !d.IsEnd) {
            bm.clear();
            return fail(dept, text("部门必须是末级！", "部门不是末级，不能保存或增加！"));
        }
        // d was filled by the lookup above; if that found nothing its name is empty and the code
        // is shown instead. The box then shows a settled name and not the raw entry.
        dept->setText(d.Name.isEmpty() ? bm : d.Name);
        return true;
    }
    // A person, with an optional department that narrows it.
    QWidget* first = dept ? static_cast<QWidget*>(dept) : person;
    const QString dt = dept ? dept->text().trimmed() : QString();
    const QString pt = person->text().trimmed();
    if (dt.isEmpty() && pt.isEmpty()) return fail(first, text("部门和个人不能为空！", "部门和个人为空，不能保存或增加！"));
    if (!dt.isEmpty()) {
        bm = sys.ResolveDept(dt, 0);
        if (bm.isEmpty()) return fail(first, text("部门非法！", "部门非法，不能保存或增加！"));
        dept->setText(deptName(bm));
    }
    // A department alone is not enough here: the person is required even when the department was
    // found.
    if (pt.isEmpty()) {
        // Only the wording differs: the multi-column caller says that the person is missing, the
        // others call it invalid.
        return fail(first, use.multiColumn ? text("个人不能为空！", "个人未输入，不能保存或增加！")
                                           : text("个人非法！", "个人非法，不能保存或增加！"));
    }
    PersonRec p;
    if (!bm.isEmpty()) {
        // The search is limited to the department, so a name that also exists elsewhere resolves
        // to this department's person, and someone from another department is refused.
        personCode = sys.ResolvePerson(pt, 0, bm);
        if (personCode.isEmpty())
            return fail(use.personFocusOnDept ? first : person, text("个人不属于该部门！", "个人不属于该部门，不能保存或增加！"));
        sys.GetPerson(personCode, p);
        person->setText(p.Name.isEmpty() ? personCode : p.Name);
        return true;
    }
    // Without a department the person is searched for everywhere, and the person's record then
    // supplies the department code and the text for its box.
    personCode = sys.ResolvePerson(pt, 0);
    if (personCode.isEmpty()) return fail(first, text("个人非法！", "个人非法，不能保存或增加！"));
    sys.GetPerson(personCode, p);
    person->setText(p.Name.isEmpty() ? personCode : p.Name);
    bm = p.DeptCode;
    if (dept) dept->setText(!p.DeptName.isEmpty() ? p.DeptName : deptName(bm));
    return true;
}

// Keeps the month range in order while the user picks. With 3 to 5 shown, choosing 8 as start
// moves the end to 8, and choosing 2 as end moves the start to 2. activated is sent for user
// choices only, so the two handlers do not set each other off.
void GrPullMonths(QComboBox* start, QComboBox* end)
{
    QObject::connect(start, &QComboBox::activated, end, [start, end](int i) {
        if (end->currentIndex() < i) end->setCurrentIndex(i);
    });
    QObject::connect(end, &QComboBox::activated, start, [start, end](int i) {
        if (i < start->currentIndex()) start->setCurrentIndex(i);
    });
}

// Asks for account, department and person in that order and stops at the first refusal, so prompt
// explains that one. Callers pass an empty string for a part that the book does not use.
bool GrCheckRights(SysObject& sys, const QString& km, const QString& bm, const QString& person, QString& prompt)
{
    return GrCheckRight(sys, QStringLiteral("code"), km, prompt) && GrCheckRight(sys, QStringLiteral("department"), bm, prompt) &&
           GrCheckRight(sys, QStringLiteral("person"), person, prompt);
}

// Builds the dialog for one of the eight books. A field that the book lacks stays a null pointer,
// and the other methods test these pointers to know what to read, so a field must not be created
// and then merely hidden.
GrCond::GrCond(std::shared_ptr<SysObject> sys, bool isDetail, int k, frmGrBook* window, QWidget* parent)
    : BookCondDialog(std::move(sys), GrCondKey(isDetail, k), window, parent), detail(isDetail), kind(std::clamp(k, 1, 4))
{
    setObjectName(GrCondName(detail, kind));
    attachMenuFlag(this);
    setWindowTitle(QString::fromUtf8(grInfo(detail, kind).condCaption));
    QGridLayout* g = conditionColumns(nullptr);
    int row = 0;
    // Adds one labelled line and moves on to the next row. field is the box with its button, when
    // there is one; the shortcut still leads to the box itself.
    auto label = [&](const QString& text, QWidget* buddy, QWidget* field = nullptr) {
        auto* l = new QLabel(text, this);
        l->setBuddy(buddy);
        g->addWidget(l, row, 0);
        g->addWidget(field ? field : buddy, row, 1, 1, 3);
        ++row;
    };
    // A box with its pick button ("…", also F2 in the box).
    auto picked = [&](QLineEdit* box, const char* button, std::function<void()> pick) {
        QPushButton* b = LookupButton(this, button, std::move(pick));
        PressOnF2(box, b, false);
        return WithButton(this, box, b);
    };
    if (hasAccount()) {
        cboKM = condCombo(this, QStringLiteral("cboKM"));
        if (sys_) cboKM->addItems(GrAccounts(*sys_));
        label(QStringLiteral("科目(&K)"), cboKM);
    }
    if (hasDept()) {
        txtDept = condEdit(this, kind == 2 ? QStringLiteral("txtBm") : QStringLiteral("txtDept"));
        // The book by department uses its own object names for the box and button; the behaviour
        // is the same.
        label(QStringLiteral("部门(&D)"), txtDept,
              picked(txtDept, kind == 2 ? "cmdBMRef" : "cmdDept", [this] { PickArchive(txtDept, 1); }));
    }
    if (hasPerson()) {
        txtPerson = condEdit(this, QStringLiteral("txtPerson"));
        // The picker is given the department box as well, so that it can keep to the persons of
        // that department.
        label(QStringLiteral("个人(&P)"), txtPerson, picked(txtPerson, "cmdPerson", [this] { PickArchive(txtPerson, 2, txtDept); }));
    }
    cboMonthStart = condCombo(this, QStringLiteral("cboMonthStart"));
    cboMonthEnd = condCombo(this, QStringLiteral("cboMonthEnd"));
    // The detail ledgers' lists begin with the opening entry: the list index is the month.
    fillYearMonths(sys_.get(), cboMonthStart, cboMonthEnd, detail);
    // A balance table starts from the first month of the year.
    if (!detail) cboMonthStart->setCurrentIndex(0);
    GrPullMonths(cboMonthStart, cboMonthEnd);
    // Unlike the optional fields, the two month lists exist in every book and are only hidden,
    // because setState() sets them without a test.
    if (hasMonths()) {
        addMonthRow(this, g, row++, cboMonthStart, cboMonthEnd);
    } else {
        cboMonthStart->hide();
        cboMonthEnd->hide();
    }
    if (hasRange()) {
        txtYeStart = condEdit(this, QStringLiteral("txtYeStart"));
        txtYeEnd = condEdit(this, QStringLiteral("txtYeEnd"));
        auto* l = new QLabel(QStringLiteral("余额"), this);
        l->setBuddy(txtYeStart);
        g->addWidget(l, row, 0);
        g->addWidget(txtYeStart, row, 1);
        g->addWidget(new QLabel(QStringLiteral("—"), this), row, 2);
        g->addWidget(txtYeEnd, row, 3);
        ++row;
        auto* box = new QGroupBox(QStringLiteral("统计方向"), this);
        auto* bl = new QHBoxLayout(box);
        optJie = new QRadioButton(QStringLiteral("借方余额"), box);
        optJie->setObjectName(QStringLiteral("optJie"));
        optDai = new QRadioButton(QStringLiteral("贷方余额"), box);
        optDai->setObjectName(QStringLiteral("optDai"));
        optBoth = new QRadioButton(QStringLiteral("双方余额"), box);
        optBoth->setObjectName(QStringLiteral("optBoth"));
        // Both directions are the default, which condition() reads as 0, no restriction.
        optBoth->setChecked(true);
        bl->addWidget(optJie);
        bl->addWidget(optDai);
        bl->addWidget(optBoth);
        g->addWidget(box, row++, 0, 1, 4);
    }
    chkInclude = condCheck(this, QStringLiteral("chkInclude"), QStringLiteral("包含未记账凭证"));
    g->addWidget(chkInclude, row++, 1, 1, 3);
    if (detail) {
        Check1 = condCheck(this, QStringLiteral("Check1"),
                           kind == 3 ? QStringLiteral("借方在前,贷方在后") : QStringLiteral("借方在前，贷方在后"));
        g->addWidget(Check1, row++, 1, 1, 3);
    }
    // The ledgers' dialogs name their OK and Cancel cmdCommit and cmdExit.
    cmdOk = condButton(this, detail ? QStringLiteral("cmdCommit") : QStringLiteral("cmdOk"), QStringLiteral("确认"));
    cmdCancel = condButton(this, detail ? QStringLiteral("cmdExit") : QStringLiteral("cmdCancel"), QStringLiteral("取消"));
    finishColumns(cmdOk, cmdCancel, [this] { cmdOk_Click(); });
    // The saved conditions are kept in trvMyAcc under cmdButton_0..2.
    TreeView1->setObjectName(QStringLiteral("trvMyAcc"));
    for (int i = 0; i < 3; ++i) Command1[i]->setObjectName(QStringLiteral("cmdButton_%1").arg(i));
    resize(640, 340);
    // A dialog opened for an existing window starts from what that window shows.
    if (window_) setState(window_->state);
    fillTree();
}

// Puts a state into the fields. What has no counterpart in a field is passed over, so a partly
// filled state does no harm.
void GrCond::setState(const GrState& s)
{
    // Compares codes and not whole items; if the account is not in the list, the present choice
    // stays.
    if (cboKM) {
        for (int i = 0; i < cboKM->count(); ++i)
            if (grCodeOf(cboKM->itemText(i)) == s.km) cboKM->setCurrentIndex(i);
    }
    if (sys_) {
        DeptRec d;
        PersonRec p;
        // The boxes show names while the state holds codes. When a code is not found, the code
        // itself is shown, so the entry is not lost.
        if (txtDept) txtDept->setText(!s.bm.isEmpty() && sys_->GetDept(s.bm, d) ? d.Name : s.bm);
        if (txtPerson) txtPerson->setText(!s.person.isEmpty() && sys_->GetPerson(s.person, p) ? p.Name : s.person);
    }
    // The ledgers' lists start with the opening entry and the balance tables' with month 1. Month
    // 3 is therefore index 3 in a ledger and index 2 in a balance table, and month 0 is skipped in
    // the latter.
    const int first = detail ? 0 : 1; // the month of the list's first entry
    if (s.startMon >= first) cboMonthStart->setCurrentIndex(s.startMon - first);
    if (s.endMon >= first) cboMonthEnd->setCurrentIndex(s.endMon - first);
    chkInclude->setChecked(s.isVouch);
    if (Check1) Check1->setChecked(s.debitFirst);
    if (txtYeStart) {
        txtYeStart->setText(s.startYe ? s.startYe->toString(2) : QString());
        txtYeEnd->setText(s.endYe ? s.endYe->toString(2) : QString());
        (s.yeDirect == 1 ? optJie : s.yeDirect == 2 ? optDai : optBoth)->setChecked(true);
    }
}

// Reads and checks the fields into a local state and copies it to out only at the very end, so a
// refused condition does not change the caller's state.
bool GrCond::condition(GrState& out)
{
    SysObject& sys = *sys_;
    auto fail = [this](QWidget* box, const QString& text) {
        info(text);
        if (box) box->setFocus();
        return false;
    };
    // Starts from the window's state, so values the dialog has no field for are carried over.
    GrState s = window_ ? window_->state : GrState();
    s.style = QStringLiteral("金额式");
    if (cboKM) {
        s.km = grCodeOf(cboKM->currentText());
        if (s.km.isEmpty()) return fail(cboKM, QStringLiteral("科目不能为空！"));
        s.style = pageStyleText(PageStyle::Je);
    }
    GrEntryUse use;
    // In the person's books a person who is not in the department sends the focus to the
    // department box.
    use.personFocusOnDept = kind == grGr;
    if (!GrReadDeptPerson(sys, txtDept, txtPerson, s.bm, s.person, use)) return false;
    if (hasMonths()) {
        const int first = detail ? 0 : 1;
        // The reverse of setState(): index 2 is month 2 in a ledger and month 3 in a balance
        // table.
        s.startMon = cboMonthStart->currentIndex() + first;
        s.endMon = cboMonthEnd->currentIndex() + first;
        if (s.startMon > s.endMon) return fail(cboMonthStart, QStringLiteral("起始月份不能大于终止月份！"));
    } else {
        // A book without month fields covers the whole year.
        s.startMon = 1;
        s.endMon = 12;
    }
    s.isVouch = chkInclude->isChecked();
    s.debitFirst = Check1 && Check1->isChecked();
    if (txtYeStart) {
        // The old bounds came along with the window's state and must go first, because an empty
        // box is skipped below and means no limit.
        s.startYe.reset();
        s.endYe.reset();
        const std::pair<QLineEdit*, std::optional<Money>*> boxes[] = {{txtYeStart, &s.startYe}, {txtYeEnd, &s.endYe}};
        for (const auto& [box, value] : boxes) {
            const QString t = box->text().trimmed();
            if (t.isEmpty()) continue;
            Money m;
            // A text that is not an amount stops here with the focus on the box concerned.
            if (!Money::tryParse(t, m)) return fail(box, QStringLiteral("余额范围错误！"));
            *value = m;
        }
        // Compared only when both bounds are given; equal bounds are allowed and ask for exactly
        // that balance.
        if (s.startYe && s.endYe && *s.startYe > *s.endYe) return fail(txtYeStart, QStringLiteral("余额范围错误！"));
        // 1 is the debit side, 2 the credit side and 0 both, the same numbers that setState()
        // reads back.
        s.yeDirect = optJie->isChecked() ? 1 : optDai->isChecked() ? 2 : 0;
    }
    // Data rights on what the condition names.
    QString prompt;
    if (!GrCheckRights(sys, hasAccount() ? s.km : QString(), hasDept() ? s.bm : QString(), hasPerson() ? s.person : QString(), prompt))
        return fail(nullptr, prompt);
    // Comes last, after the entries are known to be valid and permitted, since it looks into the
    // books themselves.
    if (!checkEntries(s)) return false;
    out = s;
    return true;
}

// Refuses a selection with no entries at all, so that an empty book is not opened. The months are
// not part of the question; the message names the parts that the kind uses.
bool GrCond::checkEntries(const GrState& s)
{
    const QString km = hasAccount() ? s.km : QString();
    const QString bm = hasDept() ? s.bm : QString();
    const QString person = hasPerson() ? s.person : QString();
    if (GrHasEntries(*sys_, km, bm, person, s.isVouch)) return true;
    const QString account = cboKM ? cboKM->currentText() : QString();
    QString text;
    QWidget* focus = cboKM;
    if (kind == grKm) {
        text = QStringLiteral("科目(") + account + QStringLiteral(")无发生，请重新选择！");
    } else if (kind == grBm) {
        text = QStringLiteral("部门(") + s.bm + QLatin1Char(' ') + txtDept->text() + QStringLiteral(")下的科目(") + account
               + QStringLiteral(")无发生，请重新选择！");
    } else if (kind == grGr) {
        text = QStringLiteral("部门(") + txtDept->text() + QStringLiteral(")下的个人(") + txtPerson->text() + QStringLiteral(")无发生，请重新选择！");
        // The person's books have no account box to return to, so the focus goes to the
        // department.
        focus = txtDept;
    } else {
        text = QStringLiteral("部门(") + txtDept->text() + QStringLiteral(")下的个人(") + txtPerson->text() + QStringLiteral(")在科目(")
               + account + QStringLiteral(")上无发生，请重新选择！");
    }
    info(text);
    if (focus) focus->setFocus();
    return false;
}

bool GrCond::checkBeforeSaving()
{
    if (!sys_ || !txtDept) return true; // the book by account checks nothing
    // The codes found are dropped: saving needs the verdict only. The check still rewrites the
    // boxes with the names it found.
    QString bm, person;
    GrEntryUse use;
    use.save = true;
    use.personFocusOnDept = kind == grGr;
    return GrReadDeptPerson(*sys_, txtDept, txtPerson, bm, person, use);
}

// Checks the condition, remembers it, then closes the dialog and fills the window. When
// condition() fails the dialog stays open.
void GrCond::cmdOk_Click()
{
    if (!sys_) return;
    GrState s;
    if (!condition(s)) return;
    // Kept under the book's key, so the next dialog opened for this book can begin with the same
    // entries.
    lastCondition(GrCondKey(detail, kind)) = items();
    menuFlagQuery(this, window_);
    frmGrBook* w = window_;
    if (!w) {
        // The launcher has begun the task; the window ends it when it closes.
        w = new frmGrBook(sys_, detail, kind);
        w->setAttribute(Qt::WA_DeleteOnClose);
        // Remembered, so that the dialog refers to this window from now on and would not make
        // another.
        window_ = w;
    }
    // The dialog is closed before the window is brought forward, and the query runs last, in a
    // window already on screen.
    accept();
    showBookWindow(w);
    w->query(s);
}

// Writes the fields as a numbered list of conditions for keeping. The order is a contract with
// applyItems(), which reads by number and not by caption: a field added here has to be added at
// the same place there.
QList<CondItem> GrCond::items() const
{
    QList<CondItem> out;
    int n = 1;
    auto add = [&](const QString& op, const QString& value, const QString& logic, const QString& caption) {
        CondItem c;
        c.ObjectNum = n++;
        c.Operator = op;
        c.Value = value;
        c.Logic = logic;
        c.Caption = caption;
        out << c;
    };
    const QString andWord = QStringLiteral("and");
    if (cboKM) {
        const QString code = grCodeOf(cboKM->currentText());
        // The account flag read here decides the form: when true the item is "=" with the code,
        // otherwise "like" with a star, so 1131 is kept as "1131*". Without a session the plain
        // form is used.
        const bool end = !sys_ || sys_->KmField(code, 29).toBool();
        add(end ? QStringLiteral("=") : QStringLiteral("like"), end ? code : code + QLatin1Char('*'), andWord, QStringLiteral("科目"));
    }
    // Kept as a code, so the saved condition does not depend on how the user typed the department.
    const QString bm = txtDept && sys_ ? sys_->ResolveDept(txtDept->text().trimmed(), 0) : QString();
    if (txtDept) add(QStringLiteral("="), sys_ ? bm : txtDept->text(), andWord, QStringLiteral("部门"));
    if (txtPerson) {
        // The person of the department shown (a name may be worn in two departments).
        QString code;
        if (sys_) {
            code = sys_->ResolvePerson(txtPerson->text().trimmed(), 0, bm);
            // If the person is not found in the department, the search is repeated without it, so
            // an entry that does not fit the department is still saved with a code.
            if (code.isEmpty()) code = sys_->ResolvePerson(txtPerson->text().trimmed(), 0);
        }
        add(QStringLiteral("="), sys_ ? code : txtPerson->text(), andWord, QStringLiteral("个人"));
    }
    if (hasMonths()) {
        // The list index is kept and not the month: index 0 is the opening entry in a ledger and
        // month 1 in a balance table. applyItems() reads it as an index again, and the key per
        // book keeps the two meanings apart.
        add(QStringLiteral(">="), QString::number(cboMonthStart->currentIndex()), andWord, QStringLiteral("起始月"));
        add(QStringLiteral("<="), QString::number(cboMonthEnd->currentIndex()), andWord, QStringLiteral("终止月"));
    }
    if (txtYeStart) {
        add(QStringLiteral(">="), txtYeStart->text().trimmed(), andWord, QStringLiteral("起始余额"));
        add(QStringLiteral("<="), txtYeEnd->text().trimmed(), andWord, QStringLiteral("终止余额"));
        add(QStringLiteral("="), optJie->isChecked() ? QStringLiteral("借") : optDai->isChecked() ? QStringLiteral("贷") : QStringLiteral("双"), andWord,
            QStringLiteral("统计方向"));
    }
    // The check boxes are written as "1" or "0", without operator and logic word.
    add(QString(), chkInclude->isChecked() ? QStringLiteral("1") : QStringLiteral("0"), QString(), QStringLiteral("是否包含未记账"));
    if (Check1) add(QString(), Check1->isChecked() ? QStringLiteral("1") : QStringLiteral("0"), QString(), QStringLiteral("借方在前，贷方在后"));
    return out;
}

void GrCond::applyItems(const QList<CondItem>& items)
{
    // Items in the order items() writes them.
    int n = 1;
    // Gives the value of the next number and moves on even when that number is missing. A gap
    // therefore yields an empty value for its own field and does not shift the ones after it.
    auto value = [&]() -> QString {
        for (const CondItem& c : items)
            if (c.ObjectNum == n) {
                ++n;
                return c.Value;
            }
        ++n;
        return QString();
    };
    if (cboKM) {
        QString code = value();
        // Removes the star that items() adds, so "1131*" finds the account 1131 in the list.
        if (code.endsWith(QLatin1Char('*'))) code.chop(1);
        for (int i = 0; i < cboKM->count(); ++i)
            if (grCodeOf(cboKM->itemText(i)) == code) cboKM->setCurrentIndex(i);
    }
    DeptRec d;
    PersonRec p;
    if (txtDept) {
        const QString code = value();
        txtDept->setText(sys_ && sys_->GetDept(code, d) ? d.Name : code);
    }
    if (txtPerson) {
        const QString code = value();
        txtPerson->setText(sys_ && sys_->GetPerson(code, p) ? p.Name : code);
    }
    if (hasMonths()) {
        // The two calls take consecutive numbers and must stay in this order: start month first,
        // then end month.
        const int a = toInt(value()), b = toInt(value());
        // An index outside the present list is ignored and the current choice stays.
        if (a >= 0 && a < cboMonthStart->count()) cboMonthStart->setCurrentIndex(a);
        if (b >= 0 && b < cboMonthEnd->count()) cboMonthEnd->setCurrentIndex(b);
    }
    if (txtYeStart) {
        txtYeStart->setText(value());
        txtYeEnd->setText(value());
        // Any word other than the debit or credit one, an empty value included, selects both
        // sides.
        const QString dir = value();
        (dir == QStringLiteral("借") ? optJie : dir == QStringLiteral("贷") ? optDai : optBoth)->setChecked(true);
    }
    chkInclude->setChecked(value() == QStringLiteral("1"));
    if (Check1) Check1->setChecked(value() == QStringLiteral("1"));
}

// ---- menu entries ----

void OpenGrBook(bool detail, int kind)
{
    // Menu entry for a book. An open window gets a dialog for a new query; otherwise the books are
    // checked for data, the task is begun and the dialog creates the window.
    auto sys = bookSession();
    if (!sys) return;
    if (frmGrBook* w = frmGrBook::openWindow(detail, kind)) {
        // The dialog refills the window found and the window already has its task, so no other is
        // begun here.
        GrCond dlg(sys, detail, kind, w);
        dlg.exec();
        return;
    }
    try {
        // These checks come before the task is begun, so their early returns have no task to give
        // back.
        if (detail && !GrHasVoucherLines(*sys)) {
            grInfoBox(QStringLiteral("目前尚无任何明细账数据！"));
            return;
        }
        if (kind != grGr && GrAccounts(*sys).isEmpty()) {
            grInfoBox(detail ? QStringLiteral("无个人往来科目，不能查询个人明细账！") : QStringLiteral("无个人往来科目，不能查询个人余额表！"));
            return;
        }
    } catch (const std::exception& e) {
        grInfoBox(QString::fromUtf8(e.what()));
        return;
    }
    const QString fid = GrFunctionId(detail, kind);
    if (!bookTask(fid, -1)) return;
    GrCond dlg(sys, detail, kind, nullptr);
    // Entries confirmed earlier for this book are put back; the first time, the dialog keeps its
    // defaults.
    if (!lastCondition(GrCondKey(detail, kind)).isEmpty()) dlg.applyItems(lastCondition(GrCondKey(detail, kind)));
    // If the dialog is cancelled and no window for the book exists, the task has no owner and is
    // ended here. Otherwise the window keeps it until it closes.
    if (dlg.exec() != QDialog::Accepted && !frmGrBook::openWindow(detail, kind)) bookTask(fid, 0);
}

} // namespace gl::books::personal

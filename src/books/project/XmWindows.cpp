#include "books/project/XmCondRows.h"
#include "books/project/XmWindows.h"
#include "platform/ui/DigitSpinBox.h"

#include "books/project/XmMxzCond.h"
#include "books/project/XmMxzWindows.h"
#include "books/project/XmStructFilter.h"

#include "books/deptproj/DeptProjDialog.h"
#include "books/deptproj/DeptProjLayout.h"
#include "books/deptproj/mdlXmZ.h"
#include "books/frame/BookDrill.h"
#include "books/frame/BookGrid.h"
#include "books/frame/BookPrintDispatch.h"
#include "books/frame/BookPrintOut.h"
#include "books/frame/BookServices.h"
#include "books/ledger/ZzSource.h"
#include "common/Refer.h"
#include "common/widgets/BoxLookups.h"
#include "glshared/PrintError.h"
#include "platform/db/NumText.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/SelList.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolBar>

namespace gl::books::project {

namespace {

constexpr int kXmKinds = 7;

QPointer<XmWindow>& xmSlot(XmKind k)
{
    static QPointer<XmWindow> w[kXmKinds];
    return w[int(k)];
}

const char* xmObjectName(XmKind k)
{
    static const char* names[] = {"frmXmKmZZ", "frmXmKmYE", "frmXmZZ", "frmXmSLZZ", "frmXmBmZZ", "frmXmFLZZ1", "frmXmFLZZ2"};
    return names[int(k)];
}

// 项目总账 (and its detailed view) and 项目三栏总账 say when their task cannot be ended.
bool xmSaysEndFailure(XmKind k) { return k == XmKind::KmYE || k == XmKind::ZZ || k == XmKind::SLZZ; }

bool xmAccountPages(XmKind k) { return k != XmKind::KmYE && k != XmKind::ZZ; }

// 项目总账 and its detailed view sum every department when none is named: their department
// right then covers every department.
bool xmEveryDept(XmKind k) { return k == XmKind::KmYE || k == XmKind::ZZ; }

void xmInfo(const QString& text) { ui::MsgBox(text, ui::vbInformation, QStringLiteral("提示信息")); }

QString xmMonthText(const SysObject& sys, int m1, int m2)
{
    return QStringLiteral("月份：") + sys.Periods().MonthText(m1 - 1) + QLatin1Char('-') + sys.Periods().MonthText(m2 - 1);
}

QString xmFirstWord(const QString& text) { return text.trimmed().section(QLatin1Char(' '), 0, 0); }

// Detail-ledger book a general ledger drills into.
QString xmDetailBook(XmKind k)
{
    switch (k) {
    case XmKind::KmZZ: return QStringLiteral("项目科目明细账");
    case XmKind::ZZ: return QStringLiteral("项目明细账");
    case XmKind::SLZZ: return QStringLiteral("项目三栏明细账");
    case XmKind::BmZZ: return QStringLiteral("部门项目明细账");
    case XmKind::FLZZ2: return QStringLiteral("项目分类明细账");
    default: return QString();
    }
}

// The right-click menu of each window.
QStringList xmMenuKeywords(XmKind k)
{
    QStringList out = {QStringLiteral("setup"), QStringLiteral("print"), QStringLiteral("preview"), QStringLiteral("dataout"), QStringLiteral("se1")};
    if (k != XmKind::FLZZ2) out << QStringLiteral("search");
    if (k != XmKind::SLZZ) out << QStringLiteral("find");
    out << QStringLiteral("se5");
    if (k == XmKind::ZZ) out << QStringLiteral("code");
    out << QStringLiteral("restore") << QStringLiteral("se8");
    switch (k) {
    case XmKind::KmZZ:
    case XmKind::BmZZ: out << QStringLiteral("list") << QStringLiteral("drillmxz") << QStringLiteral("view2"); break;
    case XmKind::KmYE: out << QStringLiteral("list") << QStringLiteral("detail1") << QStringLiteral("view2"); break;
    case XmKind::ZZ: out << QStringLiteral("drillmxz") << QStringLiteral("view2"); break;
    case XmKind::SLZZ: out << QStringLiteral("drillmxz"); break;
    case XmKind::FLZZ1: out << QStringLiteral("detail1") << QStringLiteral("view2"); break;
    case XmKind::FLZZ2: out << QStringLiteral("view2") << QStringLiteral("list") << QStringLiteral("drillmxz"); break;
    }
    out << QStringLiteral("se9") << QStringLiteral("help");
    return out;
}

// The toolbar of each window, left to right.
QList<BookTool> xmTools(XmKind k)
{
    QString row;
    switch (k) {
    case XmKind::KmZZ: row = QStringLiteral("查询 定位 | 还原 | 列示 明细 | 累计"); break;
    case XmKind::KmYE: row = QStringLiteral("查询 定位 | 还原 | 列示 详细 | 累计"); break;
    case XmKind::ZZ: row = QStringLiteral("查询 定位 | 转换 还原 | 明细 | 累计"); break;
    case XmKind::SLZZ: row = QStringLiteral("查询 | 还原 | 明细"); break;
    case XmKind::FLZZ1: row = QStringLiteral("查询 定位 | 还原 | 详细 | 累计"); break;
    case XmKind::FLZZ2: row = QStringLiteral("定位 | 还原 | 列示 明细 | 累计"); break;
    case XmKind::BmZZ: row = QStringLiteral("查询 定位 | 还原 | 列示 明细 | 累计"); break;
    }
    return deptproj::DeptProjTools(row, deptproj::ToolFamily::Project);
}

} // namespace

QString xmCaption(XmKind k)
{
    static const char* caps[] = {"项目科目总账", "项目总账", "项目总账(详细)", "项目三栏总账", "部门项目总账", "项目分类总账", "项目分类总账(详细)"};
    return QString::fromUtf8(caps[int(k)]);
}

namespace {
// 项目总账(详细) and 项目分类总账 head their rows, on screen and on paper, 项目总账; the others
// as their caption.
QString xmHeading(XmKind k)
{
    return k == XmKind::ZZ || k == XmKind::FLZZ1 ? QStringLiteral("项目总账") : xmCaption(k);
}
} // namespace

QString xmFunctionId(XmKind k)
{
    static const char* ids[] = {"GL120301", "GL120302", "GL120302", "GL120303", "GL120305", "GL120304", "GL120304"};
    QString id = QLatin1String(ids[int(k)]);
    if (bookServices().systemId && bookServices().systemId() == QStringLiteral("GF")) id.replace(0, 2, QStringLiteral("GF"));
    return id;
}

QString xmWidthKey(XmKind k)
{
    static const char* ids[] = {"GL120301", "GL120302", "GL1203021", "GL120303", "GL120305", "GL120304", "GL1203041"};
    return QLatin1String(ids[int(k)]);
}

// ---- source ----

XmZzSource::XmZzSource(std::shared_ptr<SysObject> sys, XmKind kind) : sys_(std::move(sys)), kind_(kind) {}

int XmZzSource::rowKind() const
{
    switch (kind_) {
    case XmKind::KmZZ: return 0;
    case XmKind::KmYE: return 4;
    case XmKind::ZZ: return 1;
    case XmKind::BmZZ: return byProject_ ? 5 : 2;
    case XmKind::FLZZ1: return 6;
    case XmKind::FLZZ2: return 7;
    default: return 0;
    }
}

void XmZzSource::setQuery(const XmQuery& q)
{
    q_ = q;
    listsRead_ = false;
    // Each window keeps the list columns of its own class.
    const bool projects = kind_ == XmKind::KmZZ || kind_ == XmKind::KmYE || kind_ == XmKind::FLZZ2 || kind_ == XmKind::BmZZ;
    listCols_ = projects ? deptproj::GetXmListCols(*sys_, q.itemClass) : QList<deptproj::XmListCol>();
    className_ = deptproj::GetXmClassName(*sys_, q.itemClass);
    if (className_.isEmpty()) className_ = QStringLiteral("项目");
}

BookLayout XmZzSource::layout(PageStyle style) const
{
    if (kind_ == XmKind::SLZZ) {
        BookLayout l = ledger::slZzLayout(style, sys_->LoginInfo().Year);
        l.headBackColor = deptproj::kDeptProjHeadBack;
        return l;
    }
    XmZzLayoutArgs a;
    a.rowKind = rowKind();
    a.pageStyle = pageStyleText(style);
    a.listCols = listCols_;
    a.showList = list_;
    a.showCumulative = cumulative_;
    a.className = className_;
    a.widths = BookColWidths::fromSession(*sys_);
    BookLayout l = XmZzLayout(a);
    if (english_) deptproj::ShowEnglishNames(l, 2, 3); // 项目总账(详细): account name, English name
    l.headBackColor = deptproj::kDeptProjHeadBack;
    return l;
}

QVector<BookPageRef> XmZzSource::pages()
{
    QVector<BookPageRef> out;
    listsRead_ = false; // a new listing reads again
    if (q_.itemClass.isEmpty()) return out;
    QStringList items;
    if (kind_ == XmKind::KmYE) {
        ItemClassRec c;
        deptproj::XmGetItemClass(*sys_, q_.itemClass, c);
        items << q_.itemClass + QLatin1Char(' ') + c.Name;
    } else if (kind_ == XmKind::ZZ) {
        items = XmProjects(*sys_, q_.itemClass);
    } else if (kind_ == XmKind::BmZZ) {
        items = XmDeptAccounts(*sys_, q_.itemClass); // kept by department and project
    } else {
        items = XmAccounts(*sys_, q_.itemClass);
    }
    for (const QString& a : items) out.push_back({xmFirstWord(a), a});
    return out;
}

BookPage XmZzSource::page(const BookPageRef& ref, PageStyle, BookStop& stop)
{
    BookPage p;
    p.ref = ref;
    if (xmAccountPages(kind_) && !XmAccountRefusal(*sys_, ref.key).isEmpty()) return p;
    // A department the operator may not read shows nothing, however the window was reached.
    if (!XmDeptRefusal(*sys_, q_.dept, xmEveryDept(kind_)).isEmpty()) return p;
    p.head.insert(QStringLiteral("Header"), xmHeading(kind_));
    p.head.insert(QStringLiteral("Month"), xmMonthText(*sys_, q_.m1, q_.m2));
    if (xmAccountPages(kind_)) {
        p.head.insert(QStringLiteral("Km"), QStringLiteral("科目：") + ref.caption);
        // The account's unit and currency, as the window and the print show them.
        QMap<QString, QString> account;
        deptproj::MxzAccountHead(*sys_, ref.key, account);
        for (const char* k : {"SL", "WB"})
            if (account.contains(QLatin1String(k))) p.head.insert(QLatin1String(k), account.value(QLatin1String(k)));
    }
    if (kind_ == XmKind::SLZZ) {
        if (!XmProjectRefusal(*sys_, q_.itemClass, q_.project).isEmpty()) return p;
        p.rows = XmSlZzRows(*sys_, ref.key, q_.itemClass, q_.project, q_.include);
        ItemRec it;
        deptproj::XmGetItem(*sys_, q_.itemClass, q_.project, it);
        p.head.insert(QStringLiteral("Bm"), QStringLiteral("项目：") + q_.project + QLatin1Char(' ') + it.Name);
        p.head.insert(QStringLiteral("BB"), QStringLiteral("本币名称：") + sys_->AccInfo().CurName);
        p.head.remove(QStringLiteral("Month"));
        return p;
    }
    XmZzQuery z;
    z.itemClass = q_.itemClass;
    z.m1 = q_.m1;
    z.m2 = q_.m2;
    z.include = q_.include;
    switch (kind_) {
    case XmKind::KmZZ: z.mode = xmKmProjects; z.account = ref.key; z.projects = q_.projects; break;
    case XmKind::KmYE:
        z.mode = xmClassProjects;
        z.dept = q_.dept;
        if (!q_.accounts.isEmpty()) z.accounts = q_.accounts.split(QLatin1Char(','), Qt::SkipEmptyParts);
        break;
    case XmKind::ZZ:
        z.mode = xmClassAccounts;
        z.project = ref.key;
        z.dept = q_.dept;
        if (!q_.accounts.isEmpty()) z.accounts = q_.accounts.split(QLatin1Char(','), Qt::SkipEmptyParts);
        if (!XmProjectRefusal(*sys_, q_.itemClass, ref.key).isEmpty()) return p;
        {
            // The print names the project, the department asked for and the currency.
            ItemRec it;
            deptproj::XmGetItem(*sys_, q_.itemClass, ref.key, it);
            p.head.insert(QStringLiteral("Km"), QStringLiteral("项目：") + it.Name);
            if (!q_.dept.isEmpty()) {
                DeptRec d;
                sys_->GetDept(q_.dept, d);
                p.head.insert(QStringLiteral("Bm"), QStringLiteral("部门：") + d.Name);
            }
            p.head.insert(QStringLiteral("BB"), QStringLiteral("本币名称：") + sys_->AccInfo().CurName);
        }
        break;
    case XmKind::BmZZ: z.mode = xmDeptProjects; z.account = ref.key; z.dept = q_.dept; z.projects = q_.projects; break;
    case XmKind::FLZZ1:
        z.mode = xmCategories;
        z.account = ref.key;
        z.gradeFrom = q_.gradeFrom;
        z.gradeTo = q_.gradeTo;
        break;
    case XmKind::FLZZ2: z.mode = xmCategoryProjects; z.account = ref.key; z.category = q_.category; break;
    default: break;
    }
    if ((kind_ == XmKind::BmZZ || kind_ == XmKind::KmYE) && !q_.dept.isEmpty()) {
        // Rows of one department: the head names it.
        DeptRec d;
        sys_->GetDept(q_.dept, d);
        p.head.insert(QStringLiteral("Bm"), QStringLiteral("部门：") + d.Name);
    }
    if (kind_ == XmKind::FLZZ2 && !q_.category.isEmpty())
        p.head.insert(QStringLiteral("Bm"), QStringLiteral("分类：") + q_.category + QLatin1Char(' ') + deptproj::XmItemCatText(*sys_, q_.itemClass, q_.category));
    QVector<XmZzRow> rows;
    stop.say(QStringLiteral("正在处理相关数据，请稍候 ..."));
    if (kind_ == XmKind::KmZZ) {
        // Each page shown reads its account afresh: a voucher posted meanwhile by another
        // station shows when the account is chosen again.
        const QHash<QString, QVector<XmZzRow>> read = FillXmKmZzRows(*sys_, z, {ref.key}, &stop);
        if (stop.stopped()) return p;
        rows = read.value(ref.key);
    } else {
        rows = FillXmZzRows(*sys_, z, &stop);
    }
    if (kind_ == XmKind::BmZZ) {
        QVector<XmZzRow> shown;
        if (byProject_) {
            // Each project's departments, then its total; the grand total last.
            for (const XmZzRow& t : rows) {
                if (t.total != 2) continue;
                for (const XmZzRow& r : rows)
                    if (r.total == 0 && r.keys.value(2) == t.keys.value(2)) shown << r;
                shown << t; // the project's name, 合计 under the department
            }
        } else {
            for (const XmZzRow& r : rows)
                if (r.total < 2) shown << r;
        }
        for (const XmZzRow& r : rows)
            if (r.total == 3) shown << r;
        rows = shown;
    }
    if (kind_ == XmKind::ZZ || kind_ == XmKind::KmYE) stop.say(QStringLiteral("正在显示..."));
    if (!listsRead_ && !listCols_.isEmpty()) {
        lists_ = XmReadListValues(*sys_, q_.itemClass, listCols_);
        listsRead_ = true;
    }
    p.rows = XmZzBookRows(*sys_, rows, rowKind(), q_.itemClass, listCols_, &lists_);
    return p;
}

QMap<QString, QString> XmWindow::printHead() const
{
    QMap<QString, QString> h = BookWindow::printHead();
    const QString key = currentPage().ref.key;
    if (xmAccountPages(kind_) && !key.isEmpty() && h.contains(QStringLiteral("Km")))
        h[QStringLiteral("Km")] = QStringLiteral("科目：") + KmPrnCaption(*sys_, key);
    if (kind_ == XmKind::SLZZ && h.contains(QStringLiteral("Bm"))) {
        ItemRec it;
        deptproj::XmGetItem(*sys_, q_.itemClass, q_.project, it);
        h[QStringLiteral("Bm")] = QStringLiteral("项目：") + it.Name;
    }
    if (kind_ == XmKind::KmYE) {
        // The balance of a class names the department asked for where the others name the account.
        QString dept;
        if (!q_.dept.isEmpty()) {
            DeptRec d;
            sys_->GetDept(q_.dept, d);
            dept = QStringLiteral("部门：") + d.Name;
        }
        h[QStringLiteral("Km")] = dept;
        h.remove(QStringLiteral("Bm"));
    }
    return h;
}

// ---- window ----

XmWindow::XmWindow(XmKind kind, std::shared_ptr<SysObject> sys, QWidget* parent) : BookWindow(xmCaption(kind), parent), kind_(kind)
{
    setObjectName(QLatin1String(xmObjectName(kind)));
    sys_ = sys ? sys : bookSession();
    setSession(sys_);
    setTaskId(xmFunctionId(kind));
    if (xmSaysEndFailure(kind)) setTaskEndFailureText(deptproj::TaskEndFailureText());
    setWidthKey(xmWidthKey(kind));
    src_ = std::make_shared<XmZzSource>(sys_, kind);
    setSource(src_);
    setPrintKey(QStringLiteral("GLXmZZ"));
    titleLabel()->setText(xmHeading(kind));
    if (kind == XmKind::KmYE) setPageCaption(QStringLiteral("项目大类"));
    if (kind == XmKind::ZZ) setPageCaption(QStringLiteral("项目"));
    lblMsg = deptproj::WaitLabel(this, stopFlag());
    topBar()->addWidget(lblMsg);
    // While a page fills, the window's commands are refused: a button that stays down shows
    // its state again, nothing else changes.
    auto guarded = [this](std::function<void()> fn) {
        return [this, fn = std::move(fn)] {
            if (refusedWhileFilling()) return;
            fn();
        };
    };
    const std::pair<const char*, std::function<void()>> frameCommands[] = {
        {"rSetup", [this] { rSetup(); }}, {"rPrint", [this] { rPrint(); }}, {"rPreview", [this] { rPreview(); }}, {"rFind", [this] { rFind(); }}};
    for (const auto& [name, fn] : frameCommands) addCommand(QLatin1String(name), guarded(fn));
    addCommand(QStringLiteral("rDataOut"), guarded([this] { rDataOut(); }));
    // 项目分类总账(详细) is opened from its class ledger only: no condition of its own.
    if (kind != XmKind::FLZZ2) addCommand(QStringLiteral("rSearch"), guarded([this] { rSearch(); }));
    if (kind == XmKind::ZZ) addCommand(QStringLiteral("rCode"), guarded([this] { rCode(); }), QStringLiteral("转换"));
    addCommand(QStringLiteral("rRestore"), guarded([this] { rRestore(); }));
    if (kind != XmKind::SLZZ) addCommand(QStringLiteral("rView2"), guarded([this] { rView2(); }), QStringLiteral("累计"));
    if (kind == XmKind::KmZZ || kind == XmKind::KmYE || kind == XmKind::FLZZ2 || kind == XmKind::BmZZ)
        addCommand(QStringLiteral("rList"), guarded([this] { rList(); }), QStringLiteral("列示"));
    if (kind == XmKind::KmYE || kind == XmKind::FLZZ1) {
        addCommand(QStringLiteral("rDetail1"), guarded([this] { rDetail1(); }), QStringLiteral("详细"));
        setDefaultDrill(QStringLiteral("rDetail1"));
    } else {
        addCommand(QStringLiteral("rDrillMXZ"), guarded([this] { rDrillMXZ(); }), QStringLiteral("明细"));
        setDefaultDrill(QStringLiteral("rDrillMXZ"));
    }
    setMenuKeywords(xmMenuKeywords(kind));
    setMenuOverStrips(true);
    if (kind == XmKind::SLZZ) removeCommand(QStringLiteral("rFind")); // one account and project: nothing to locate
    setToolLayout(xmTools(kind));
    if (kind == XmKind::BmZZ) {
        // By department or by project.
        cboQueryType = new QComboBox(this);
        cboQueryType->setObjectName(QStringLiteral("cboQueryType"));
        cboQueryType->addItems({QStringLiteral("按部门查"), QStringLiteral("按项目查")});
        topBar()->addWidget(cboQueryType);
        connect(cboQueryType, &QComboBox::currentIndexChanged, this, [this](int i) {
            if (refusedWhileFilling()) return;
            try {
                queryTypeChosen(i == 1);
            } catch (const std::exception& e) {
                ui::MsgBox(QString::fromUtf8(e.what()), ui::vbCritical, QStringLiteral("提示信息"));
            }
        });
    }
    // 项目总账(详细) lists its page styles foreign before quantity.
    if (kind == XmKind::ZZ) setStyles({PageStyle::Je, PageStyle::WbJe, PageStyle::SlJe, PageStyle::SlWb});
    if (kind == XmKind::KmYE || kind == XmKind::ZZ) {
        // Another department reloads the book for it.
        RefGridBm = XmDeptBox(this, topBar(), *sys_, [this] {
            if (!settingDept_) deptChosen();
        });
    }
    if (kind == XmKind::SLZZ) {
        RefGridXm = XmProjectBox(this, topBar(), [this] {
            if (!settingDept_) projectChosen();
        });
    }
    xmSlot(kind) = this;
}

bool XmWindow::refusedWhileFilling()
{
    if (!isFilling()) return false;
    syncTools();
    // The boxes of the window show the selection being filled again.
    settingDept_ = true;
    if (cboQueryType) {
        const QSignalBlocker block(cboQueryType);
        cboQueryType->setCurrentIndex(src_->byProject() ? 1 : 0);
    }
    if (RefGridBm) XmShowDept(RefGridBm, q_.dept);
    if (RefGridXm) XmShowProject(RefGridXm, *sys_, q_.itemClass, q_.project);
    settingDept_ = false;
    return true;
}

void XmWindow::projectChosen()
{
    if (refusedWhileFilling()) return;
    const QString code = XmProjectOf(RefGridXm);
    if (code.isEmpty() || code == q_.project) return;
    XmQuery q = q_;
    q.project = code;
    q.pageStyle = pageStyleText(pageStyle());
    if (pageIndex() >= 0) q.account = pageRefs()[pageIndex()].key;
    if (!XmProjectReadable(*sys_, q.itemClass, RefGridXm)) {
        // Refused: the grid is emptied and the project kept, so choosing it again changes nothing.
        q_ = q;
        grid()->setRows({});
        return;
    }
    setQuery(q);
    // The dialog shows the project chosen here.
    if (auto* d = qobject_cast<XmCondDialog*>(cond_.data()); d && d->txtXm) d->txtXm->setText(RefGridXm->currentText());
}

void XmWindow::deptChosen()
{
    if (refusedWhileFilling()) return;
    const QString code = XmDeptOf(RefGridBm);
    if (code == q_.dept) return;
    XmQuery q = q_;
    q.dept = code;
    q.pageStyle = pageStyleText(pageStyle());
    if (kind_ == XmKind::ZZ && pageIndex() >= 0) q.project = pageRefs()[pageIndex()].key;
    if (!XmDeptReadable(*sys_, code, xmEveryDept(kind_))) {
        // Refused: the grid is emptied and the department kept, so choosing it again changes nothing.
        q_ = q;
        grid()->setRows({});
        return;
    }
    setQuery(q);
}

XmWindow::~XmWindow()
{
    if (cond_) cond_->deleteLater();
}

XmWindow* openXmWindow(XmKind k) { return ofBookSession(xmSlot(k).data()); }

void XmWindow::setQuery(const XmQuery& q)
{
    // A window still filling keeps the selection it fills (a drill or a condition meanwhile).
    if (isFilling()) return;
    q_ = q;
    if (RefGridBm) {
        settingDept_ = true;
        XmShowDept(RefGridBm, q.dept);
        settingDept_ = false;
    }
    if (RefGridXm) {
        settingDept_ = true;
        XmShowProject(RefGridXm, *sys_, q.itemClass, q.project);
        settingDept_ = false;
    }
    if (!q.pageStyle.isEmpty())
        if (auto s = pageStyleFromText(q.pageStyle)) setPageStyle(*s);
    // The cumulative columns start shown when the saved output layout gives them a length: on
    // set-up, and on every load of 项目总账. Read before the layout shown is kept again.
    const bool ask = kind_ != XmKind::SLZZ && (!setUp_ || kind_ == XmKind::KmYE);
    const bool cumulative = ask && deptproj::HasMyOutput(*sys_, xmWidthKey(kind_), pageStyleText(pageStyle()), 15, 20);
    // Each new selection starts with the list columns hidden, 列示 raised.
    if (src_->listShown()) {
        src_->setListShown(false);
        syncTools();
    }
    layoutAgain(); // the class's own list columns
    src_->setQuery(q);
    if (ask) showCumulative(cumulative);
    setUp_ = true;
    reload();
    const QString key = kind_ == XmKind::ZZ ? q.project : xmAccountPages(kind_) ? q.account : q.itemClass;
    if (key.isEmpty() || !showPageKey(key))
        if (pageCount() > 0) showPage(0);
}

void XmWindow::onPageShown()
{
    deptproj::HideWaitLabel(lblMsg);
    const BookPage& p = currentPage();
    QStringList labels;
    for (const char* k : {"Month", "Bm", "SL", "WB"})
        if (!p.head.value(QLatin1String(k)).isEmpty()) labels << p.head.value(QLatin1String(k));
    pageLabel()->setText(labels.join(QStringLiteral("    ")));
    if (xmAccountPages(kind_) && pageIndex() >= 0) {
        const QString refused = XmAccountRefusal(*sys_, pageRefs()[pageIndex()].key);
        if (!refused.isEmpty()) {
            xmInfo(refused);
            placeCursor();
            return;
        }
    }
    if (const QString refused = XmDeptRefusal(*sys_, q_.dept, xmEveryDept(kind_)); !refused.isEmpty()) xmInfo(refused);
    placeCursor();
}

void XmWindow::placeCursor()
{
    // A loaded account puts the cursor on its first row at the opening direction, in the grid.
    // 项目三栏总账: the first month, below the opening row.
    if (kind_ == XmKind::SLZZ) {
        if (grid()->Rows() > 1) grid()->setCurrentRowIndex(1);
        return;
    }
    if (!xmAccountPages(kind_) || grid()->Rows() <= 0) return;
    const int col = XmValueFirst(kind_ == XmKind::FLZZ1 ? 0 : int(src_->listCols().size()));
    if (col < grid()->model()->columnCount()) grid()->setCurrentIndex(grid()->model()->index(0, col));
    grid()->setFocus();
}

void XmWindow::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F8 && kind_ == XmKind::ZZ) {
        runCommand(QStringLiteral("rCode"));
        return;
    }
    if (bookKeys(e, QStringLiteral("rSearch"))) return;
    BookWindow::keyPressEvent(e);
}

void XmWindow::showCumulative(bool on)
{
    src_->setCumulative(on);
    syncTools();
}

// 累计 and 列示 show as pressed while their columns are shown (the toolbar is built on show).
void XmWindow::syncTools()
{
    const std::pair<const char*, bool> tools[] = {{"tbView2", src_->cumulative()}, {"tbList", src_->listShown()}};
    for (const auto& [name, on] : tools)
        if (QAction* a = toolBar() ? toolBar()->findChild<QAction*>(QLatin1String(name)) : nullptr) {
            a->setCheckable(true);
            a->setChecked(on);
        }
}

void XmWindow::showEvent(QShowEvent* e)
{
    BookWindow::showEvent(e);
    syncTools();
}

void XmWindow::rView2()
{
    showCumulative(!src_->cumulative());
    setPageStyle(pageStyle()); // layout again; the figures are there already
}

QList<int> XmWindow::widthsToKeep(const BookLayout& shown, const QList<int>& gridWidths) const
{
    if (kind_ == XmKind::SLZZ) return gridWidths;
    // Kept with the Chinese account names shown.
    return deptproj::XmZzKeptWidths(englishName_ ? deptproj::SwapNameWidths(gridWidths, 2, 3) : gridWidths, XmListCount(shown));
}

QList<int> XmWindow::keptWidthsFor(const BookLayout& layout, const QList<int>& kept) const
{
    if (kind_ == XmKind::SLZZ) return BookWindow::keptWidthsFor(layout, kept);
    // Laid back with the English names in their place while those are shown.
    return XmKeptToColumns(layout, englishName_ ? deptproj::SwapNameWidths(kept, 2, 3) : kept);
}

void XmWindow::widthsSaved(const QList<int>& gridWidths)
{
    // Fields numbered as the kept widths (without the list columns), as HasMyOutput reads them.
    if (kind_ != XmKind::SLZZ)
        deptproj::SaveMyOutput(*sys_, xmWidthKey(kind_), pageStyleText(pageStyle()), widthsToKeep(grid()->bookLayout(), gridWidths));
}

void XmWindow::rList()
{
    src_->setListShown(!src_->listShown());
    syncTools();
    setPageStyle(pageStyle());
}

void XmWindow::queryTypeChosen(bool byProject)
{
    if (src_->byProject() == byProject) return;
    src_->setByProject(byProject);
    setPageStyle(pageStyle());
    if (pageIndex() >= 0) showPage(pageIndex());
}

void XmWindow::rDataOut() { ShowPrintError(dataOut(), 3); }

long XmWindow::dataOut(const QString& path)
{
    // The head tables and templates bound first, so the file starts with the head lines.
    const long rc = printPage(BookPrepareOnly);
    return rc ? rc : exportTo(path);
}

void XmWindow::rCode()
{
    if (kind_ != XmKind::ZZ) return;
    layoutAgain(); // the widths kept as they are shown now
    englishName_ = !englishName_;
    src_->setEnglishNames(englishName_);
    setPageStyle(pageStyle());
}

void XmWindow::rRestore() { restoreWidths(); }

void XmWindow::rFind()
{
    // What the rows are, and the column of their codes.
    int kind = 3, column = 3;
    switch (kind_) {
    case XmKind::KmYE: column = 1; break;
    case XmKind::ZZ: kind = 1, column = 1; break;
    case XmKind::FLZZ1: kind = 4, column = 1; break;
    case XmKind::BmZZ: kind = src_->byProject() ? 3 : 2, column = 1; break;
    default: break;
    }
    deptproj::ShowQuickSeek(*sys_, this, grid(), kind, column, kind == 2 ? QString() : q_.itemClass);
}

void XmWindow::rDetail1()
{
    // 项目总账's detailed view is of the department the ledger names: its right comes first.
    if (kind_ == XmKind::KmYE && drillRefused({}, {}, q_.dept)) return;
    const BookRow* r = currentRow();
    if (!r || r->key.value(QStringLiteral("total")).toInt() != 0) {
        xmInfo(kind_ == XmKind::FLZZ1 ? QStringLiteral("请选择一个项目分类!") : QStringLiteral("请选择一个项目!"));
        return;
    }
    XmQuery q = q_;
    q.pageStyle = pageStyleText(pageStyle());
    if (kind_ == XmKind::KmYE) {
        q.project = r->key.value(QStringLiteral("citem_id")).toString();
        showXmBook(XmKind::ZZ, q);
    } else if (kind_ == XmKind::FLZZ1) {
        q.account = pageIndex() >= 0 ? pageRefs()[pageIndex()].key : q_.account;
        q.category = r->key.value(QStringLiteral("category")).toString();
        showXmBook(XmKind::FLZZ2, q);
    }
}

void XmWindow::rDrillMXZ()
{
    if (drillBusy_) return;
    drillBusy_ = true;
    struct Release {
        bool& b;
        ~Release() { b = false; }
    } release{drillBusy_};
    DrillRequest d;
    d.from = this;
    d.account = xmAccountPages(kind_) && pageIndex() >= 0 ? pageRefs()[pageIndex()].key : q_.account;
    // The rights first, whichever way the drill is reached (button, double click, menu, Enter).
    if (kind_ == XmKind::ZZ) {
        if (drillRefused({}, pageIndex() >= 0 ? pageRefs()[pageIndex()].key : q_.project, q_.dept)) return;
    } else if (drillRefused(d.account, kind_ == XmKind::SLZZ ? q_.project : QString(), {})) {
        return;
    }
    d.monthFrom = q_.m1;
    d.monthTo = q_.m2;
    d.includeUnposted = q_.include;
    d.pageStyle = pageStyleText(pageStyle());
    d.key.insert(QStringLiteral("citem_class"), q_.itemClass);
    if (const BookRow* r = currentRow()) {
        if (kind_ == XmKind::SLZZ) {
            const int m = r->key.value(QStringLiteral("iperiod")).toInt();
            if (m <= 0) {
                xmInfo(QStringLiteral("请把光标指向要联查的月份."));
                return;
            }
            d.monthFrom = d.monthTo = m;
        }
    }
    // The detail ledger opens for the window's account and condition, never for the row under
    // the cursor: its head then names exactly what its lines are.
    if (!q_.projects.isEmpty()) d.key.insert(QStringLiteral("projects"), q_.projects);
    if ((kind_ == XmKind::ZZ || kind_ == XmKind::BmZZ) && !q_.dept.isEmpty()) d.key.insert(QStringLiteral("cdept_id"), q_.dept);
    if (kind_ == XmKind::ZZ && !q_.accounts.isEmpty()) {
        // The detail ledger lists last-grade accounts: a parent chosen stands for those under it.
        const QStringList chosen = q_.accounts.split(QLatin1Char(','), Qt::SkipEmptyParts);
        QStringList leaves;
        for (const QString& a : XmAccounts(*sys_, q_.itemClass, true)) {
            const QString code = xmFirstWord(a);
            for (const QString& c : chosen)
                if (code.startsWith(c.trimmed())) {
                    leaves << code;
                    break;
                }
        }
        d.key.insert(QStringLiteral("accounts"), leaves);
    }
    // 部门项目明细账 opens in the view of 部门项目总账.
    if (kind_ == XmKind::BmZZ) d.key.insert(QStringLiteral("byProject"), src_->byProject());
    if (kind_ == XmKind::ZZ) {
        // 项目总账(详细) drills for the project it shows.
        const QString project = pageIndex() >= 0 ? pageRefs()[pageIndex()].key : q_.project;
        if (project.isEmpty()) {
            xmInfo(QStringLiteral("请选择一个项目再联查明细!"));
            return;
        }
        d.key.insert(QStringLiteral("citem_id"), project);
    }
    if (kind_ == XmKind::SLZZ) d.key.insert(QStringLiteral("citem_id"), q_.project);
    if (kind_ == XmKind::FLZZ2) d.key.insert(QStringLiteral("category"), q_.category);
    drillTo(xmDetailBook(kind_), d);
}

bool XmRightsRefuse(SysObject& sys, const QString& itemClass, const QString& account, const QString& project, const QString& dept,
                    bool everyDept)
{
    for (const QString& refused : {XmAccountRefusal(sys, account), XmProjectRefusal(sys, itemClass, project)})
        if (!refused.isEmpty()) {
            xmInfo(refused);
            return true;
        }
    // Asked last: "every department" reads the whole archive.
    const QString refused = XmDeptRefusal(sys, dept, everyDept);
    if (refused.isEmpty()) return false;
    xmInfo(refused);
    return true;
}

bool XmWindow::drillRefused(const QString& account, const QString& project, const QString& dept)
{
    return XmRightsRefuse(*sys_, q_.itemClass, account, project, dept, xmEveryDept(kind_));
}

void XmWindow::rSearch()
{
    // A window a drill opened has no dialog yet: it gets its own (项目总账's for the detailed
    // view), set to its condition.
    auto* d = qobject_cast<XmCondDialog*>(cond_.data());
    if (!d) {
        d = new XmCondDialog(kind_ == XmKind::ZZ ? XmKind::KmYE : kind_, sys_, this);
        cond_ = d;
    }
    XmQuery q = q_;
    if (pageIndex() >= 0) {
        const QString key = pageRefs()[pageIndex()].key;
        if (kind_ == XmKind::ZZ) q.project = key;
        else if (xmAccountPages(kind_)) q.account = key;
    }
    if (kind_ == XmKind::KmYE) q.project.clear();
    d->showQuery(q);
    d->exec();
}

XmWindow* showXmBook(XmKind k, const XmQuery& q, bool taskBegun)
{
    XmWindow* w = openXmWindow(k);
    if (!w) {
        if (!taskBegun && !bookTask(xmFunctionId(k), -1)) return nullptr;
        w = new XmWindow(k, bookSession());
    }
    w->setQuery(q);
    showBookWindow(w);
    w->placeCursor();
    return w;
}

// ---- condition dialogs ----

namespace {

QString xmCondKey(XmKind k)
{
    switch (k) {
    case XmKind::KmZZ: return QStringLiteral("XZK");
    case XmKind::SLZZ: return QStringLiteral("XZS");
    case XmKind::BmZZ: return QStringLiteral("XZB");
    case XmKind::FLZZ1:
    case XmKind::FLZZ2: return QStringLiteral("XZF");
    default: return QStringLiteral("XZX");
    }
}

QString xmCondName(XmKind k)
{
    switch (k) {
    case XmKind::KmZZ: return QStringLiteral("frmXmKmZZCon");
    case XmKind::SLZZ: return QStringLiteral("frmXmSLZZCon");
    case XmKind::BmZZ: return QStringLiteral("frmXmBmZZCon");
    case XmKind::FLZZ1:
    case XmKind::FLZZ2: return QStringLiteral("frmXmFLZZCon");
    default: return QStringLiteral("frmXmZZCon");
    }
}

// A grade box with its up-down; full-width digits read as digits.
class XmGradeBox : public ui::DigitSpinBox {
public:
    XmGradeBox(QWidget* parent, const char* name) : ui::DigitSpinBox(parent)
    {
        setObjectName(QLatin1String(name));
        setRange(1, 1);
    }
};

} // namespace

XmCondDialog::XmCondDialog(XmKind kind, std::shared_ptr<SysObject> sys, QWidget* parent)
    : CondDialog(std::move(sys), xmCondKey(kind), parent), kind_(kind)
{
    setObjectName(xmCondName(kind));
    setWindowTitle(xmCaption(kind) + QStringLiteral("条件"));
    QGridLayout* g = conditionColumns(nullptr);
    int row = 0;
    cboClass = XmClassRow(this, g, row, sys_.get(), QStringLiteral("cboXmClass"));
    // 项目总账 takes several accounts (its 科目范围 below); the others one.
    const bool accountRange = kind == XmKind::KmYE || kind == XmKind::ZZ;
    if (!accountRange) cboKM = XmAccountRow(this, g, row);
    // 项目三栏总账 and 项目总账 (where a project entered opens its detailed view) look projects up.
    if (kind == XmKind::SLZZ || kind == XmKind::KmYE || kind == XmKind::ZZ)
        txtXm = XmProjectRefRow(this, g, row, sys_.get(), [this] { return xmFirstWord(cboClass->currentText()); });
    if (kind == XmKind::KmYE || kind == XmKind::ZZ || kind == XmKind::BmZZ) txtBm = XmDeptRow(this, g, row);
    if (kind == XmKind::KmZZ || kind == XmKind::BmZZ) xmFilter = XmFilterRow(this, g, row);
    if (kind == XmKind::FLZZ1 || kind == XmKind::FLZZ2) {
        txtStartGrade = new XmGradeBox(this, "txtStartGrade");
        txtEndGrade = new XmGradeBox(this, "txtEndGrade");
        // The end grade never falls below the start.
        connect(txtStartGrade, &QSpinBox::valueChanged, this, [this](int v) { txtEndGrade->setMinimum(v); });
        g->addWidget(new QLabel(QStringLiteral("分类"), this), row, 0);
        g->addWidget(txtStartGrade, row, 1);
        g->addWidget(new QLabel(QStringLiteral("__"), this), row, 2);
        g->addWidget(txtEndGrade, row++, 3);
    }
    if (kind != XmKind::SLZZ) XmMonthRows(this, g, row, sys_.get(), cboMonth1, cboMonth2);
    chkInclude = condCheck(this, QStringLiteral("chkInclude"), QStringLiteral("包含未记账凭证"));
    g->addWidget(chkInclude, row++, 1, 1, 3);
    if (accountRange) CtlSelList1 = XmAccountSelRow(this, g, row);
    // No apostrophe in the project of 项目三栏总账 or the department of 部门项目总账.
    if (kind == XmKind::SLZZ) refuseApostrophe(txtXm);
    if (kind == XmKind::BmZZ) refuseApostrophe(txtBm);
    cmdOK = condButton(this, QStringLiteral("cmdOK"), QStringLiteral("确定"));
    cmdCancel = condButton(this, QStringLiteral("cmdCancel"), QStringLiteral("取消"));
    finishColumns(cmdOK, cmdCancel, [this] { cmdOK_Click(); });
    // 项目三栏总账: on the root node 保存 and 删除 rest; the others offer 保存 (a new condition)
    // until the root is clicked.
    setSavedConditionRules(false, kind == XmKind::SLZZ, kind != XmKind::SLZZ);
    connect(cboClass, &QComboBox::currentIndexChanged, this, [this](int) { classChosen(); });
    classChosen();
    resize(CtlSelList1 || xmFilter ? 680 : 620, CtlSelList1 || xmFilter ? 460 : 300);
    fillTree();
}

void XmCondDialog::classChosen()
{
    if (!sys_) return;
    const QString cls = xmFirstWord(cboClass->currentText());
    if (xmFilter) xmFilter->load(*sys_, cls);
    if (CtlSelList1) {
        // Accounts summed side by side: the last grade alone, so no line counts twice. All
        // are offered, none chosen.
        CtlSelList1->Clear();
        for (const QString& a : XmAccounts(*sys_, cls, true)) CtlSelList1->AddLeft(a);
    } else {
        cboKM->clear();
        cboKM->addItems(kind_ == XmKind::BmZZ ? XmDeptAccounts(*sys_, cls) : XmAccounts(*sys_, cls));
    }
    if (txtStartGrade) setGrades(-1);
    // Another class: the project and department entered go.
    if (txtXm) txtXm->clear();
    if (txtBm) txtBm->clear();
}

bool XmCondDialog::resolveProject(const QString& cls, const QString& refusal, ItemRec& it)
{
    const QString t = xmFirstWord(txtXm->text());
    QString code = deptproj::XmResolveItem(*sys_, cls, t);
    if (code.isEmpty()) code = deptproj::XmResolveItem(*sys_, cls, gl::foldWidth(t));
    if (code.isEmpty() || !deptproj::XmGetItem(*sys_, cls, code, it)) return XmRefuse(txtXm, refusal);
    txtXm->setText(it.Code.trimmed() + QLatin1Char(' ') + it.Name);
    return true;
}

bool XmCondDialog::resolveDept(QString& code)
{
    code.clear();
    if (!txtBm || txtBm->text().trimmed().isEmpty()) return true;
    const QString t = xmFirstWord(txtBm->text());
    code = sys_->ResolveDept(t, 0);
    if (code.isEmpty()) code = sys_->ResolveDept(gl::foldWidth(t), 0);
    if (code.isEmpty())
        return XmRefuse(txtBm, kind_ == XmKind::BmZZ ? QStringLiteral("输入有误,请重输!") : QStringLiteral("部门输入有误,请重输!"));
    DeptRec d;
    if (sys_->GetDept(code, d)) txtBm->setText(code + QLatin1Char(' ') + d.Name);
    return true;
}

bool XmCondDialog::checkBeforeSaving()
{
    if (!sys_) return false;
    const QString cls = xmFirstWord(cboClass->currentText());
    ItemRec it;
    // 项目三栏总账 keeps its project with the condition: it must be one of the class.
    if (kind_ == XmKind::SLZZ) {
        if (xmFirstWord(txtXm->text()).isEmpty()) return XmRefuse(txtXm, QStringLiteral("所选项目为空,请重输!"));
        return resolveProject(cls, QStringLiteral("输入有误,请重输!"), it);
    }
    // A project or department is kept by its code: what matches none is refused as 确定 does.
    if (CtlSelList1 && !xmFirstWord(txtXm->text()).isEmpty() && !resolveProject(cls, QStringLiteral("项目输入有误,请重输!"), it)) return false;
    QString dept;
    return resolveDept(dept);
}

void XmCondDialog::setGrades(int end)
{
    if (!txtStartGrade || !sys_) return;
    // Grades 1 to the class's deepest category grade.
    ItemClassRec c;
    deptproj::XmGetItemClass(*sys_, xmFirstWord(cboClass->currentText()), c);
    const int grades = std::max(1, XmCatGradeCount(c.CatGrades));
    txtStartGrade->setRange(1, grades);
    txtEndGrade->setRange(1, grades);
    txtStartGrade->setValue(1);
    txtEndGrade->setValue(end < 1 ? grades : std::min(end, grades));
}

void XmCondDialog::showQuery(const XmQuery& q)
{
    auto select = [](QComboBox* box, const QString& code) {
        for (int i = 0; box && i < box->count(); ++i)
            if (xmFirstWord(box->itemText(i)) == code) {
                box->setCurrentIndex(i);
                return;
            }
    };
    select(cboClass, q.itemClass);
    if (cboKM) select(cboKM, q.account);
    if (CtlSelList1) {
        // No account named: every account of the class chosen.
        const QStringList chosen = q.accounts.split(QLatin1Char(','), Qt::SkipEmptyParts);
        const QStringList all = CtlSelList1->LeftItems() + CtlSelList1->RightItems();
        CtlSelList1->Clear();
        for (const QString& a : sys_ ? XmAccounts(*sys_, q.itemClass, true) : all) {
            if (chosen.isEmpty() || chosen.contains(xmFirstWord(a))) CtlSelList1->AddRight(a);
            else CtlSelList1->AddLeft(a);
        }
    }
    showProject(q.itemClass, q.project);
    showDept(q.dept);
    if (txtStartGrade) {
        txtStartGrade->setValue(q.gradeFrom);
        txtEndGrade->setValue(q.gradeTo);
    }
    if (cboMonth1) selectComboData(cboMonth1, q.m1);
    if (cboMonth2) selectComboData(cboMonth2, q.m2);
    chkInclude->setChecked(q.include);
}

void XmCondDialog::showProject(const QString& cls, const QString& code)
{
    if (!txtXm) return;
    ItemRec it;
    const bool named = sys_ && !code.isEmpty() && deptproj::XmGetItem(*sys_, cls, code, it);
    txtXm->setText(named ? code + QLatin1Char(' ') + it.Name : code);
}

void XmCondDialog::showDept(const QString& code)
{
    if (!txtBm) return;
    DeptRec d;
    const bool named = sys_ && !code.isEmpty() && sys_->GetDept(code, d);
    txtBm->setText(named ? code + QLatin1Char(' ') + d.Name : code);
}

bool XmCondDialog::check(XmQuery& q)
{
    if (!sys_) return false;
    const auto refuse = XmRefuse;
    q.include = chkInclude->isChecked();
    q.itemClass = xmFirstWord(cboClass->currentText());
    // Each dialog words its refusals its own way.
    if (q.itemClass.isEmpty()) {
        switch (kind_) {
        case XmKind::BmZZ: return refuse(cboClass, QStringLiteral("项目大类不能为空."));
        case XmKind::FLZZ1:
        case XmKind::FLZZ2: return refuse(cboClass, QStringLiteral("没有项目大类."));
        default: return refuse(cboClass, QStringLiteral("所选项目大类为空,请重输!"));
        }
    }
    if (cboKM && xmFirstWord(cboKM->currentText()).isEmpty()) {
        switch (kind_) {
        case XmKind::KmZZ: return refuse(cboKM, QStringLiteral("没有可选择的科目!"));
        case XmKind::BmZZ: return refuse(cboKM, QStringLiteral("没有所选科目!"));
        case XmKind::FLZZ1:
        case XmKind::FLZZ2: return refuse(cboKM, QStringLiteral("没有所选科目."));
        default: return refuse(cboKM, QStringLiteral("所选科目为空,请重输!"));
        }
    }
    if (!resolveDept(q.dept)) return false;
    // 项目总账 takes a project when one is entered (code, name or abbreviation).
    if (CtlSelList1 && !xmFirstWord(txtXm->text()).isEmpty()) {
        ItemRec it;
        if (!resolveProject(q.itemClass, QStringLiteral("项目输入有误,请重输!"), it)) return false;
        q.project = it.Code.trimmed();
        if (const QString refused = XmProjectRefusal(*sys_, q.itemClass, q.project); !refused.isEmpty()) return refuse(txtXm, refused);
    } else if (txtXm && !CtlSelList1) {
        QString t = xmFirstWord(txtXm->text());
        if (t.isEmpty()) return refuse(txtXm, QStringLiteral("所选项目为空,请重输!"));
        ItemRec it;
        if (!deptproj::XmGetItem(*sys_, q.itemClass, t, it) && !deptproj::XmGetItem(*sys_, q.itemClass, gl::foldWidth(t), it))
            return refuse(txtXm, QStringLiteral("输入有误,请重输!"));
        q.project = it.Code.trimmed();
        if (const QString refused = XmProjectRefusal(*sys_, q.itemClass, q.project); !refused.isEmpty()) return refuse(txtXm, refused);
        txtXm->setText(q.project + QLatin1Char(' ') + it.Name);
    }
    // The department after the project, the accounts last.
    if (const QString refused = XmDeptRefusal(*sys_, q.dept, xmEveryDept(kind_)); !refused.isEmpty()) return refuse(txtBm, refused);
    if (CtlSelList1) {
        // The rights over the chosen accounts, or over those offered when none is chosen.
        const bool none = CtlSelList1->RightCount() == 0;
        QStringList chosen;
        for (const QString& a : none ? CtlSelList1->LeftItems() : CtlSelList1->RightItems()) {
            const QString code = xmFirstWord(a);
            if (const QString refused = XmAccountRefusal(*sys_, code); !refused.isEmpty()) return refuse(CtlSelList1, refused);
            chosen << code;
        }
        if (none) {
            ui::MsgBox(QStringLiteral("请选择科目！"));
            CtlSelList1->lstLeft->setFocus();
            return false;
        }
        // Every account chosen reads the class as a whole.
        q.accounts = CtlSelList1->LeftCount() == 0 ? QString() : chosen.join(QLatin1Char(','));
        // A project or department asked for must have something of the class.
        if ((!q.dept.isEmpty() || !q.project.isEmpty()) && !XmHasEntries(*sys_, {QString(), q.itemClass, q.project, q.dept, q.include}))
            return refuse(q.project.isEmpty() ? txtBm : txtXm, QStringLiteral("没有发生,请重输."));
    } else {
        const QString km = xmFirstWord(cboKM->currentText());
        if (const QString refused = XmAccountRefusal(*sys_, km); !refused.isEmpty()) return refuse(cboKM, refused);
        q.account = km;
        // An account without anything in the year opens no empty book.
        if (kind_ != XmKind::SLZZ && !XmHasEntries(*sys_, {km, QString(), QString(), QString(), q.include})) {
            switch (kind_) {
            case XmKind::KmZZ: return refuse(cboKM, QStringLiteral("没有数据!请重选科目."));
            case XmKind::BmZZ: return refuse(cboKM, QStringLiteral("此科目无发生!请重选科目."));
            default: return refuse(cboKM, QStringLiteral("此科目没有发生!请重输."));
            }
        }
    }
    if (xmFilter && xmFilter->isSet()) {
        try {
            q.projects = xmFilter->codes(*sys_, q.itemClass);
        } catch (const std::exception& e) {
            return refuse(xmFilter, QString::fromUtf8(e.what()));
        }
        if (q.projects.isEmpty()) return refuse(xmFilter, QStringLiteral("没有所选项目!"));
    }
    if (txtStartGrade) {
        // The boxes keep within the class's grades, the end at or above the start.
        q.gradeFrom = txtStartGrade->value();
        q.gradeTo = std::max(txtEndGrade->value(), q.gradeFrom);
    }
    if (cboMonth1) {
        q.m1 = cboMonth1->currentData().toInt();
        q.m2 = cboMonth2->currentData().toInt();
        if (q.m1 <= 0) q.m1 = cboMonth1->currentIndex() + 1;
        if (q.m2 <= 0) q.m2 = cboMonth2->currentIndex() + 1;
        if (q.m2 < q.m1) return refuse(cboMonth2, QStringLiteral("起始月份不能大于终止月份！"));
    }
    return true;
}

QList<CondItem> XmCondDialog::items() const
{
    const QString cls = xmFirstWord(cboClass->currentText());
    const auto item = [](int n, const QString& value, const char* op) {
        CondItem i = condItem(n, value);
        i.Operator = QLatin1String(op);
        return i;
    };
    if (CtlSelList1) {
        // 项目总账: class, project, department, months, unposted, then the accounts offered and
        // the accounts chosen, each list in its order.
        QList<CondItem> out{item(1, cls, "="),
                            item(2, xmFirstWord(txtXm->text()), "="),
                            item(3, xmFirstWord(txtBm->text()), "Like"),
                            item(4, cboMonth1->currentText(), ">="),
                            item(5, cboMonth2->currentText(), "<="),
                            item(6, chkInclude->isChecked() ? QStringLiteral("1") : QStringLiteral("0"), "")};
        int n = 7;
        for (const QString& a : CtlSelList1->LeftItems()) out << item(n++, a, "LEFT");
        for (const QString& a : CtlSelList1->RightItems()) out << item(n++, a, "RIGHT");
        for (CondItem& i : out) i.Logic = i.ObjectNum >= 7 ? QStringLiteral("In") : i.ObjectNum >= 2 && i.ObjectNum <= 5 ? QStringLiteral("And") : QString();
        return out;
    }
    // 项目科目总账 and 项目分类总账 keep the account as a pattern over its sub-accounts ("5001%").
    QString km = cboKM ? xmFirstWord(cboKM->currentText()) : QString();
    if (!km.isEmpty() && (kind_ == XmKind::KmZZ || kind_ == XmKind::FLZZ1 || kind_ == XmKind::FLZZ2)) km += QLatin1Char('%');
    if (txtStartGrade) {
        // 项目分类总账: class, account, months, grades, unposted.
        return {condItem(1, cls),
                condItem(2, km),
                condItem(3, cboMonth1->currentText()),
                condItem(4, cboMonth2->currentText()),
                condItem(5, txtStartGrade->text()),
                condItem(6, txtEndGrade->text()),
                condItem(7, chkInclude->isChecked() ? QStringLiteral("1") : QStringLiteral("0"))};
    }
    QList<CondItem> out{condItem(1, cls), condItem(2, km), condItem(3, condFlag(chkInclude->isChecked()))};
    if (xmFilter) out << xmFilter->items(20);
    if (cboMonth1) out << condItem(4, cboMonth1->currentText()) << condItem(5, cboMonth2->currentText());
    if (txtXm) out << condItem(6, xmFirstWord(txtXm->text()));
    if (txtBm) out << condItem(7, xmFirstWord(txtBm->text()));
    return out;
}

void XmCondDialog::applyItems(const QList<CondItem>& items)
{
    // A combo keeps its row when no entry matches (the class's first account after the class).
    auto selectFirstWord = [](QComboBox* box, const QString& v) {
        for (int i = 0; i < box->count(); ++i)
            if (xmFirstWord(box->itemText(i)) == v) {
                box->setCurrentIndex(i);
                return;
            }
    };
    for (const CondItem& i : items)
        if (i.ObjectNum == 1) selectFirstWord(cboClass, i.Value);
    const QString cls = xmFirstWord(cboClass->currentText());
    if (CtlSelList1) {
        // The lists as they were kept.
        CtlSelList1->Clear();
        for (const CondItem& i : items) {
            const QString& v = i.Value;
            switch (i.ObjectNum) {
            case 1: break;
            case 2: showProject(cls, v); break;
            case 3: showDept(v); break;
            case 4: selectComboText(cboMonth1, v); break;
            case 5: selectComboText(cboMonth2, v); break;
            case 6: chkInclude->setChecked(v.trimmed() == QLatin1String("1")); break;
            default:
                if (i.Operator == QLatin1String("LEFT")) CtlSelList1->AddLeft(v);
                else if (i.Operator == QLatin1String("RIGHT")) CtlSelList1->AddRight(v);
                break;
            }
        }
        return;
    }
    if (txtStartGrade) {
        for (const CondItem& i : items) {
            const QString& v = i.Value;
            switch (i.ObjectNum) {
            case 2: selectFirstWord(cboKM, v.endsWith(QLatin1Char('%')) ? v.chopped(1) : v); break;
            case 3: selectComboText(cboMonth1, v); break;
            case 4: selectComboText(cboMonth2, v); break;
            case 5: txtStartGrade->setValue(gl::toInt(v)); break;
            case 6: txtEndGrade->setValue(gl::toInt(v)); break;
            case 7: chkInclude->setChecked(v.trimmed() == QLatin1String("1")); break;
            default: break;
            }
        }
        return;
    }
    for (const CondItem& i : items) {
        const QString& v = i.Value;
        switch (i.ObjectNum) {
        case 2: if (cboKM) selectFirstWord(cboKM, v.endsWith(QLatin1Char('%')) ? v.chopped(1) : v); break;
        case 3: chkInclude->setChecked(condFlagOn(v)); break;
        case 4: if (cboMonth1) selectComboText(cboMonth1, v); break;
        case 5: if (cboMonth2) selectComboText(cboMonth2, v); break;
        // The project and department kept by code show with their names.
        case 6: showProject(cls, v); break;
        case 7: showDept(v); break;
        default: break;
        }
    }
    if (xmFilter) xmFilter->applyItems(items, 20);
}

namespace {

deptproj::CondBook xmCondBook(XmKind k)
{
    // 项目总账 and its detailed view share one dialog and one task.
    const bool ye = k == XmKind::KmYE || k == XmKind::ZZ;
    return {xmFunctionId(k),
            [k, ye]() -> QWidget* {
                if (!ye) return openXmWindow(k);
                if (XmWindow* w = openXmWindow(XmKind::KmYE)) return w;
                return openXmWindow(XmKind::ZZ);
            },
            [](QWidget* w, QDialog* d) { static_cast<XmWindow*>(w)->setCondDialog(d); }, xmSaysEndFailure(k)};
}

} // namespace

void XmCondDialog::cmdOK_Click()
{
    XmQuery q;
    if (!check(q)) return;
    // 项目总账 with a project entered opens the project's detailed view.
    XmKind target = kind_;
    if (kind_ == XmKind::KmYE || kind_ == XmKind::ZZ) target = q.project.isEmpty() ? XmKind::KmYE : XmKind::ZZ;
    deptproj::AcceptCondDialog(this, xmCondBook(kind_), [target, &q](bool taskBegun) -> QWidget* { return showXmBook(target, q, taskBegun); });
}

void XmCondDialog::reject() { deptproj::RejectCondDialog(this, xmCondBook(kind_)); }

void ShowXmCond(XmKind k)
{
    if (!XmHaveClasses()) return;
    deptproj::ShowCondDialog(xmCondBook(k), [k](QWidget* parent) -> QDialog* { return new XmCondDialog(k, bookSession(), parent); });
}

// ---- registration ----

namespace {

XmQuery xmQueryOf(const DrillRequest& r)
{
    XmQuery q;
    q.itemClass = r.key.value(QStringLiteral("citem_class")).toString();
    q.account = r.account;
    q.project = r.key.value(QStringLiteral("citem_id")).toString();
    q.dept = r.key.value(QStringLiteral("cdept_id")).toString();
    q.category = r.key.value(QStringLiteral("category")).toString();
    q.projects = r.key.value(QStringLiteral("projects")).toStringList();
    q.accountList = r.key.value(QStringLiteral("accounts")).toStringList();
    q.accounts = q.accountList.join(QLatin1Char(','));
    q.m1 = r.monthFrom > 0 ? r.monthFrom : 1;
    q.m2 = r.monthTo > 0 ? r.monthTo : 12;
    q.include = r.includeUnposted;
    q.pageStyle = r.pageStyle;
    if (q.itemClass.isEmpty() && !q.account.isEmpty())
        if (auto s = bookSession()) {
            KmPro k;
            if (s->GetKmPro(q.account, k)) q.itemClass = k.ItemClass;
        }
    return q;
}

// 项目分类总账(详细) reached from its detail ledger keeps the condition dialog of 项目分类总账 set
// as the drill left it: the class, account, months, and the grades from 1 to the category's.
void xmFlDrillDialog(XmWindow* w)
{
    const XmQuery& q = w->query();
    if (w->condDialog()) w->condDialog()->deleteLater();
    auto* d = new XmCondDialog(XmKind::FLZZ1, bookSession(), w);
    auto select = [](QComboBox* box, const QString& code) {
        for (int i = 0; i < box->count(); ++i)
            if (xmFirstWord(box->itemText(i)) == code) {
                box->setCurrentIndex(i);
                return;
            }
    };
    select(d->cboClass, q.itemClass);
    select(d->cboKM, q.account);
    selectComboData(d->cboMonth1, q.m1);
    selectComboData(d->cboMonth2, q.m2);
    d->chkInclude->setChecked(q.include);
    ItemClassRec c;
    if (auto s = bookSession()) deptproj::XmGetItemClass(*s, q.itemClass, c);
    d->setGrades(XmCatGradeOf(c.CatGrades, q.category));
    w->setCondDialog(d);
}

// The project filter rows and the include box of the dialog a drill comes from, handed to the
// dialog of the book it opens.
void xmCopyFilter(const XmStructFilter* from, const QCheckBox* fromInclude, XmStructFilter* to, QCheckBox* toInclude)
{
    if (from && to) to->applyItems(from->items(0), 0);
    if (fromInclude && toInclude) toInclude->setChecked(fromInclude->isChecked());
}

// 项目科目总账 and 部门项目总账 reached by a drill: a condition dialog set to the book's condition,
// with the filter and include box of the detail ledger's dialog when the drill comes from
// there, else (from a balance table) with no filter.
void xmZzDrillDialog(XmWindow* w, const XmMxzWindow* from)
{
    if (w->kind() != XmKind::KmZZ && w->kind() != XmKind::BmZZ) return;
    if (w->condDialog()) w->condDialog()->deleteLater();
    auto* d = new XmCondDialog(w->kind(), bookSession(), w);
    d->showQuery(w->query());
    if (const auto* src = from ? qobject_cast<const XmMxzCondDialog*>(from->condDialog()) : nullptr)
        xmCopyFilter(src->xmFilter, src->chkInclude, d->xmFilter, d->chkInclude);
    w->setCondDialog(d);
}

// 项目科目明细账 and 部门项目明细账 drilled from their general ledger: their condition dialog set to
// the book's condition with the filter and include box of the general ledger's dialog, so that
// 查询 keeps the projects the book shows.
void xmMxzDrillDialog(XmMxzWindow* w, const XmWindow* from)
{
    if (w->book() != XmBook::KmMxz && w->book() != XmBook::BmXmMxz) return;
    if (w->condDialog()) w->condDialog()->deleteLater();
    auto* d = new XmMxzCondDialog(w->book(), bookSession(), w);
    d->showQuery(w->query());
    if (const auto* src = qobject_cast<const XmCondDialog*>(from->condDialog()))
        xmCopyFilter(src->xmFilter, src->chkInclude, d->xmFilter, d->chkInclude);
    w->setCondDialog(d);
}

} // namespace

void RegisterProjectArea(const std::function<void(const QString&, std::function<void(const QString&)>)>& setLauncher)
{
    for (int i = 0; i < kXmKinds; ++i) {
        const XmKind k = XmKind(i);
        registerDrillTarget(xmCaption(k), [k](const DrillRequest& r) {
            // A drill from another book asks the rights the book's own condition asks.
            const XmQuery q = xmQueryOf(r);
            if (auto sys = bookSession(); sys && XmRightsRefuse(*sys, q.itemClass, q.account, q.project, q.dept, xmEveryDept(k))) return;
            XmWindow* w = showXmBook(k, q);
            if (!w) return;
            if (k == XmKind::FLZZ2) xmFlDrillDialog(w);
            // 部门项目总账 opens in the view of the detail ledger it comes from.
            if (w->cboQueryType && r.key.contains(QStringLiteral("byProject")))
                w->cboQueryType->setCurrentIndex(r.key.value(QStringLiteral("byProject")).toBool() ? 1 : 0);
            xmZzDrillDialog(w, qobject_cast<const XmMxzWindow*>(r.from));
        });
    }
    for (XmBook b : {XmBook::XmMxz, XmBook::KmMxz, XmBook::SlMxz, XmBook::FlMxz, XmBook::BmXmMxz})
        registerDrillTarget(xmMxzCaption(b), [b](const DrillRequest& r) {
            const XmQuery q = xmQueryOf(r);
            if (auto sys = bookSession(); sys && XmRightsRefuse(*sys, q.itemClass, q.account, q.project, q.dept, xmMxzEveryDept(b))) return;
            XmMxzWindow* w = showXmMxzBook(b, q);
            if (!w) return;
            if (w->cboQueryType && r.key.contains(QStringLiteral("byProject")))
                w->cboQueryType->setCurrentIndex(r.key.value(QStringLiteral("byProject")).toBool() ? 1 : 0);
            if (const auto* from = qobject_cast<const XmWindow*>(r.from)) xmMxzDrillDialog(w, from);
        });
    RegisterXmMxzLaunchers(setLauncher);
    if (!setLauncher) return;
    for (XmKind k : {XmKind::KmZZ, XmKind::KmYE, XmKind::SLZZ, XmKind::FLZZ1, XmKind::BmZZ}) {
        const QString id = xmWidthKey(k);
        setLauncher(id, [k](const QString&) { ShowXmCond(k); });
        setLauncher(QStringLiteral("GF") + id.mid(2), [k](const QString&) { ShowXmCond(k); });
    }
}

} // namespace gl::books::project

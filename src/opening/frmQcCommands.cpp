// The commands of the opening-balance window: toolbar, right-click menu and keys; printing
// and output of the grid; the balance-direction change; the display toggles.
#include "QcMod.h"
#include "QcTools.h"
#include "frmQc.h"
#include "frmQcTools.h"
#include "platform/ui/Captions.h"

#include "common/widgets/frmFindKmcode.h"
#include "glshared/AccCalendar.h"
#include "glshared/BookPrint.h"
#include "glshared/PrintError.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "platform/login/LoginObject.h"
#include "platform/print/PrintData.h"
#include "platform/print/RTPrn.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/WindowHelp.h"
#include "platform/ui/ShellUtil.h"
#include "platform/ui/WaitWindow.h"
#include "platform/ui/WindowClose.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QFileInfo>
#include <QLineEdit>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QToolBar>
#include "platform/ui/ToolTable.h"

namespace gl::opening {

namespace {
// Page set-up, InitBookPrn and the template fallback in PrintQc must all get this same key, or the
// print would stop using the layout saved for it.
const QString kPrintKey = QStringLiteral("GLQc");

// Finds a toolbar action by its object name, compared case-sensitively ("clear" is lower case).
// Null means there is no such button; callers then append, disable or skip, so test the result
// unless the button is known to exist.
QAction* toolAction(QToolBar* bar, const QString& key)
{
    for (QAction* a : bar->actions())
        if (a->objectName() == key)
            return a;
    return nullptr;
}

// The print header table: one row of account, year, company, operator and print date.
QString CreateQcTbl(SysObject& sys, const QString& account = {})
{
    // The table is created in the print database, the one PrintQc later names to the print control
    // as its base.
    DbConnectionPtr prn = sys.PrintDatabase();
    // A table name cannot be bound as a parameter, so it is checked before it goes into the SQL
    // text; the values below are bound.
    const QString t = DbConnection::checkedIdentifier(sys.TempTableName(QStringLiteral("QcPrn")));
    prn->Execute(QStringLiteral("create table %1 (a1 text,a2 text,a3 text,a4 text,a5 text)").arg(t));
    // The label in a1 is written only together with an account; PrintQc passes none, so that field
    // stays empty there.
    prn->Execute(QStringLiteral("insert into %1 values (?,?,?,?,?)").arg(t),
                 {account.isEmpty() ? QString() : QStringLiteral("科目：") + account,
                  QString::number(sys.LoginInfo().Year) + QStringLiteral("年度"), QStringLiteral("单位：") + sys.AccInfo().UnitName,
                  QStringLiteral("制表：") + sys.CurUser().Name,
                  QStringLiteral("打印日期：") + QDate::currentDate().toString(QStringLiteral("yyyy.MM.dd"))});
    // The caller owns the table from here on: it must keep it until the output has run and then
    // drop it.
    return t;
}
} // namespace

// Completes a toolbar that already holds buttons such as Balance, Exit and BuLu, then builds the
// popup menu and the shortcuts. Toolbar1, grdMain and ViewAmend must be set before the call.
void frmQc::setupCommands()
{
    struct Cmd {
        const char* key;
        QString caption, tip;
        const char* before; // toolbar key it goes before ("" = at the end)
    };
    // The order of this list counts: each button goes directly before its anchor, so buttons
    // sharing an anchor keep the list order (Setup, Export, Print, Preview, Direct, then Balance).
    // An anchor that is not found puts the button at the end.
    const QList<Cmd> cmds{
        {"Setup", QStringLiteral("设置"), QStringLiteral("打印设置"), "Balance"},
        {"Export", QStringLiteral("输出"), QStringLiteral("数据输出"), "Balance"},
        {"Print", QStringLiteral("打印"), QStringLiteral("打印"), "Balance"},
        {"Preview", QStringLiteral("预览"), QStringLiteral("打印预览"), "Balance"},
        {"Direct", QStringLiteral("方向"), QStringLiteral("调整余额方向"), "Balance"},
        {"Find", QStringLiteral("查找"), QStringLiteral("查找"), "Exit"},
        {"Help", QStringLiteral("帮助"), QStringLiteral("帮助"), "Exit"},
        {"Check", QStringLiteral("对账"), QStringLiteral("对账"), "Refresh"},
        {"clear", QStringLiteral("清零"), QStringLiteral("期初余额清零"), "BuLu"},
        {"HuiZong", QStringLiteral("汇总"), QStringLiteral("期初汇总"), ""},
    };
    // Refresh stands after Exit.
    if (QAction* r = toolAction(Toolbar1, QStringLiteral("Refresh")); r && toolAction(Toolbar1, QStringLiteral("BuLu"))) {
        // removeAction only takes the action off the bar without deleting it, so the same object
        // goes back in with its connections. This must come before the loop: Check is then placed
        // before Refresh and clear before BuLu, giving Check, Refresh, clear, BuLu.
        Toolbar1->removeAction(r);
        Toolbar1->insertAction(toolAction(Toolbar1, QStringLiteral("BuLu")), r);
    }
    for (const Cmd& c : cmds) {
        auto* a = new QAction(c.caption, Toolbar1);
        a->setObjectName(QLatin1String(c.key));
        a->setToolTip(c.tip);
        QAction* before = *c.before ? toolAction(Toolbar1, QLatin1String(c.before)) : nullptr;
        if (before)
            Toolbar1->insertAction(before, a);
        else
            Toolbar1->addAction(a);
        // The key is copied into the lambda because the list of commands is gone when the button
        // is clicked.
        const QString key = QLatin1String(c.key);
        connect(a, &QAction::triggered, this, [this, key] { runCommand(key); });
    }
    // Browse mode greys the button out; the popup menu takes over this state each time it opens.
    toolAction(Toolbar1, QStringLiteral("Direct"))->setEnabled(ViewAmend);
    // Consolidation replaces every opening: offered only to an operator who may edit them. Its
    // window opens from this button alone, so the button stays.
    toolAction(Toolbar1, QStringLiteral("HuiZong"))->setVisible(ViewAmend);
    static const QHash<QString, int> pictures{{QStringLiteral("Setup"), 263},   {QStringLiteral("Export"), 235}, {QStringLiteral("Print"), 141},
                                              {QStringLiteral("Preview"), 140}, {QStringLiteral("Direct"), 110}, {QStringLiteral("Balance"), 902},
                                              {QStringLiteral("Find"), 146},    {QStringLiteral("Help"), 125},   {QStringLiteral("Exit"), 118},
                                              {QStringLiteral("Check"), 903},   {QStringLiteral("Refresh"), 149}, {QStringLiteral("clear"), 904},
                                              {QStringLiteral("BuLu"), 905},    {QStringLiteral("HuiZong"), 906}};
    // Runs over the whole toolbar and not just the new commands, because buttons that were there
    // before, such as Balance and Exit, get their pictures here too.
    for (QAction* a : Toolbar1->actions())
        if (pictures.contains(a->objectName())) a->setIcon(ui::programPicture(pictures.value(a->objectName())));

    MenuPopup = new QMenu(this);
    MenuPopup->setObjectName(QStringLiteral("MenuPopup"));
    const QList<std::pair<const char*, std::pair<const char*, QString>>> items{
        {"PopupSetup", {"Setup", QStringLiteral("打印设置")}},     {"PopupPrint", {"Print", QStringLiteral("打印")}},
        {"PopupPreview", {"Preview", QStringLiteral("打印预览")}}, {"PopupOutput", {"Export", QStringLiteral("数据输出")}},
        {"PopupDirect", {"Direct", QStringLiteral("调整余额方向")}}, {"PopupBalance", {"Balance", QStringLiteral("试算平衡")}},
        {"PopupFind", {"Find", QStringLiteral("查找")}},           {"PopupCheck", {"Check", QStringLiteral("对帐")}},
        {"PopupHelp", {"Help", QStringLiteral("帮助")}},           {"PopupExit", {"Exit", QStringLiteral("退出")}},
    };
    // Each menu item keeps the toolbar key as a property, used to look up its state, and calls
    // runCommand with it, so menu and toolbar share one path.
    for (const auto& [name, target] : items) {
        QAction* m = MenuPopup->addAction(target.second);
        m->setObjectName(QLatin1String(name));
        m->setProperty("key", QLatin1String(target.first));
        const QString key = QLatin1String(target.first);
        connect(m, &QAction::triggered, this, [this, key] { runCommand(key); });
    }
    grdMain->setContextMenuPolicy(Qt::CustomContextMenu);
    // The enabled state is copied from the toolbar at each opening, so a command needs to be
    // switched on or off only there. An item without a toolbar button is disabled.
    connect(grdMain, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        for (QAction* m : MenuPopup->actions()) {
            QAction* t = toolAction(Toolbar1, m->property("key").toString());
            m->setEnabled(t && t->isEnabled());
        }
        // For a scroll area such as the grid, Qt reports this position relative to the viewport,
        // so mapping from the grid itself would shift the menu by the headers.
        MenuPopup->popup(grdMain->viewport()->mapToGlobal(p));
    });

    // The context limits a shortcut to this window and its children: it works while the grid has
    // the focus, but does not fire for a neighbouring MDI window.
    auto key = [this](QKeySequence seq, std::function<void()> fn) {
        auto* s = new QShortcut(seq, this);
        s->setContext(Qt::WidgetWithChildrenShortcut);
        connect(s, &QShortcut::activated, this, std::move(fn));
    };
    // The shortcut is separate from the toolbar action, so the action's enabled state has to be
    // tested here; F3 below does the same.
    key(QKeySequence(Qt::CTRL | Qt::Key_P), [this] {
        QAction* p = toolAction(Toolbar1, QStringLiteral("Print"));
        if (p && p->isEnabled())
            runCommand(QStringLiteral("Print"));
    });
    key(QKeySequence(Qt::Key_F3), [this] {
        QAction* f = toolAction(Toolbar1, QStringLiteral("Find"));
        if (f && f->isEnabled())
            runCommand(QStringLiteral("Find"));
    });
    key(QKeySequence(Qt::Key_F7), [this] {
        AccCalendarDialog cal([this](int i, int which) { return sys_.Periods().MonthDate(i, which); }, this);
        cal.exec();
    });
    key(QKeySequence(Qt::Key_F8), [this] { ToggleCodeName(); });
    key(QKeySequence(Qt::SHIFT | Qt::Key_F8), [this] { ToggleNameLanguage(); });
    key(QKeySequence(Qt::Key_F9), [this] { ShowCalculator(this); });
    // The filter lets this window see the grid's key presses before the table handles them itself.
    grdMain->installEventFilter(this);
}

// The common entry for buttons, menu items and some of the keys. An unknown key does nothing after
// the edit is concluded.
void frmQc::runCommand(const QString& key)
{
    // An edit in progress is concluded (and its row saved) before any command; a cell that
    // holds a refused value drops the command.
    if (!concludeEdit())
        return;
    // Exceptions of a command end here in a message, because they must not pass through Qt's event
    // loop.
    try {
        if (key == QLatin1String("Setup")) {
            print::RTPrn ctl(this);
            BookPageSetup(kPrintKey, ctl);
        } else if (key == QLatin1String("Print") || key == QLatin1String("Preview") || key == QLatin1String("Export")) {
            if (!askRange())
                return;
            // This yields kinds 1 to 3 only; the PDF output (4) needs a direct call of PrintQc.
            const int kind = key == QLatin1String("Print") ? 1 : key == QLatin1String("Preview") ? 2 : 3;
            QApplication::setOverrideCursor(Qt::WaitCursor);
            // The destructor restores the cursor even when PrintQc throws. The range dialog comes
            // earlier, so it is used with the normal cursor.
            struct Restore {
                ~Restore() { QApplication::restoreOverrideCursor(); }
            } restore;
            PrintQc(kind);
        } else if (key == QLatin1String("Direct")) {
            ChangeBalanceDirection();
        } else if (key == QLatin1String("Balance")) {
            QcBalance(0);
        } else if (key == QLatin1String("Find")) {
            findAccount();
        } else if (key == QLatin1String("Check")) {
            frmQCDZ dz(sys_, this);
            dz.exec();
        } else if (key == QLatin1String("Help")) {
            ui::showWindowHelp(this);
        } else if (key == QLatin1String("Exit")) {
            ui::closeWholeWindow(this);
        } else if (key == QLatin1String("Refresh")) {
            reloadAfter(QStringLiteral("正在刷新[期初余额],请稍候..."));
        } else if (key == QLatin1String("clear")) {
            // setupCommands does not disable this button in browse mode, so the refusal happens
            // here.
            if (!ViewAmend) {
                ui::MsgBox(QStringLiteral("只读状态不能清零！"), ui::vbCritical, kMsgTitle, this);
                return;
            }
            frmClearQc clr(sys_, this);
            const int r = grdMain->currentRow();
            // The cursor may stand on a currency or quantity row; this finds the account row it
            // belongs to. With a negative result the dialog opens without a preset account.
            const int a = engine_->accountRowOf(r);
            if (a >= 0)
                clr.txtKm->setText(engine_->rows()[a].Code);
            clr.exec();
            if (clr.cleared())
                LoadCode();
        } else if (key == QLatin1String("HuiZong")) {
            // The button is hidden in browse mode, but runCommand is public and can be called with
            // this key directly.
            if (!ViewAmend) {
                ui::MsgBox(QStringLiteral("只读状态不能汇总！"), ui::vbCritical, kMsgTitle, this);
                return;
            }
            frmQcHz hz(sys_, login_, this);
            if (hz.exec() == QDialog::Accepted)
                reloadAfter(QStringLiteral("正在刷新[期初余额],请稍候..."));
        } else if (key == QLatin1String("BuLu")) {
            OpenQcSupplement();
        }
    } catch (const std::exception& e) {
        ui::MsgBox(dbText(e), ui::vbCritical, kMsgTitle, this);
    }
}

void frmQc::reloadAfter(const QString& wait)
{
    ui::ShowWait(wait);
    LoadCode();
    ui::HideWait();
}

// The dialog works on this window: the range comes back in the Pr* members and a cancel in
// PrnCancelFlag, not in the result of exec(). The flag is reset here, otherwise the next print
// would count as cancelled too.
bool frmQc::askRange()
{
    frmQcYePrn range(sys_, *this);
    range.exec();
    if (PrnCancelFlag) {
        PrnCancelFlag = false;
        return false;
    }
    return true;
}

void frmQc::findAccount()
{
    frmFindKmcode find(sys_, this);
    // Enter confirms the account typed; the reference opens from its own button or F2.
    find.Command3->setAutoDefault(false);
    find.Command1->setDefault(true);
    // The session's reference result is shared, so it is emptied first; a choice left from an
    // earlier dialog would otherwise look like an answer to this one.
    sys_.SetRefParam(RefParam());
    find.exec();
    if (!sys_.RefParam().Chosen)
        return;
    // The code is copied out before the shared result is emptied again.
    const QString code = sys_.RefParam().Result1.toString();
    sys_.SetRefParam(RefParam());
    const int i = engine_->indexOf(code);
    // An account that is not among the loaded rows leaves the cursor where it is.
    if (i < 0)
        return;
    grdMain->setFocus();
    gotoCode(code);
}

// Picks the rows by the Pr* range, copies them as displayed into a print table, sets up the print
// control and then prints, previews, exports or writes a PDF. The range members must be set
// beforehand, as askRange does for the toolbar commands.
bool frmQc::PrintQc(int kind, const QString& pdfPath)
{
    const auto& rows = engine_->rows();
    QcPrintRange range;
    range.start = PrStartcode;
    range.end = PrEndCode;
    range.sGrade = PrSgrade;
    range.eGrade = PrEgrade;
    range.exist = PrExist;
    auto text = [this](int r, int c) {
        const QTableWidgetItem* it = grdMain->item(r, c);
        return it ? it->text() : QString();
    };
    std::vector<int> chosen;
    // Rows the grid hides (accounts outside the operator's rights) are not put out either.
    for (int r : QcPrintSelection(rows, range, [&](int r) {
             // Tells the selection whether a row has an amount. Only visible amount columns count,
             // so a value in a hidden column does not make a row qualify.
             for (int c = colNcYe; c <= colQcYe; ++c)
                 if (!grdMain->isColumnHidden(c) && !text(r, c).trimmed().isEmpty())
                     return true;
             return false;
         }))
        if (rowShown(r))
            chosen.push_back(r);
    if (chosen.empty()) {
        ui::MsgBox(QStringLiteral("没有符合条件的打印数据！"), ui::vbInformation, kMsgTitle, this);
        return false;
    }
    print::PrintTableData grid(7, 1);
    QStringList head;
    for (int c = 0; c < 7; ++c)
        head << grdMain->horizontalHeaderItem(c)->text();
    grid.addRow(head, sys_.GridFont().HeaderHeight);
    const bool later = HasFirstMon;
    for (int c = 0; c < 7; ++c) {
        // Screen widths are scaled by 15, so a column of 100 pixels becomes 1500, unless one of
        // the fixed widths below replaces it.
        int w = grdMain->columnWidth(c) * 15;
        if (!later && c == colName)
            w = 3500;
        // Without HasFirstMon these columns get width 0 instead of being left out, so the column
        // numbers stay the same in grid, heading and print table.
        if (!later && c >= colNcYe && c <= colLjDf)
            w = 0;
        if (later && c >= colNcYe)
            w = 1900;
        grid.setColWidth(c, w);
        grid.setColAlignment(c, c >= colNcYe ? int(Qt::AlignRight | Qt::AlignVCenter)
                                             : (c == colName ? int(Qt::AlignLeft | Qt::AlignVCenter) : int(Qt::AlignCenter)));
    }
    for (int r : chosen) {
        const QcCode& q = rows[r];
        QStringList cells;
        // The first column is built from the account and not from the grid, so it does not follow
        // the name/code toggle: code 1001 prints as its name followed by (1001). Currency and
        // quantity rows leave it blank.
        cells << (q.kind() == kindAccount ? sys_.KmName(q.Code) + QLatin1Char('(') + q.Code + QLatin1Char(')') : QString());
        for (int c = 1; c < 7; ++c)
            cells << text(r, c);
        grid.addRow(cells, 320);
    }

    // The heading table must exist before InitBookPrn gets its name.
    const QString headTable = CreateQcTbl(sys_);
    print::RTPrn ctl(this);
    InitBookPrn(ctl, headTable, &grid, kPrintKey, nullptr, 0, later ? 2 : 0);
    // One page across: the columns are narrowed to the paper (the amounts stay whole, long
    // account names take more lines).
    ctl.lngrtpStressOrPagedFlag = 0;
    ctl.brtpWrapText = true;
    // Without a template row of its own the opening print uses the program's GLQc layout.
    const BookPrintEnv& env = bookPrintEnv();
    // Must follow InitBookPrn, whose settings it completes. An empty path and a path to a file
    // that does not exist are treated alike; the tail template below follows the same rule.
    if (ctl.strrtpTitleTempletFile.isEmpty() || !QFileInfo::exists(ctl.strrtpTitleTempletFile))
        ctl.strrtpTitleTempletFile = BookTemplatePath(env.progPath, kPrintKey);
    if (ctl.strrtpTailTempletFile.isEmpty() || !QFileInfo::exists(ctl.strrtpTailTempletFile))
        ctl.strrtpTailTempletFile = BookTemplatePath(env.progPath, kPrintKey);
    ctl.strrtpTempBase = sys_.PrintDatabase()->database().databaseName();
    if (ctl.lngrtpPaperSize <= 0)
        ctl.lngrtpPaperSize = 9; // A4 until a page set-up is saved
    ctl.strrtpDocName = QStringLiteral("期初余额");
    long rc = 0;
    switch (kind) {
    case 1: rc = ctl.rtpPrinting(); ShowPrintError(rc, 1); break;
    case 2: rc = ctl.rtpPrintPreview(); ShowPrintError(rc, 2); break;
    case 4: rc = ctl.rtpPrintToPdf(pdfPath); ShowPrintError(rc, 1); break;
    case 3: {
        ctl.objrtpBodyGrid = &grid;
        ctl.strrtpExportFile = pdfPath; // empty: the operator chooses the file
        QStringList captions;
        QVector<long> kinds, widths;
        // Without HasFirstMon columns 3 to 5 are left out of the export altogether. The three
        // lists run in parallel, one entry per exported column: for 0, 1, 2, 6 the widths are 117,
        // 2, 8 and 17.
        const QList<int> cols = later ? QList<int>{0, 1, 2, 3, 4, 5, 6} : QList<int>{0, 1, 2, 6};
        for (int c : cols) {
            captions << head[c];
            kinds << (c <= colUnit ? 10 : 7);
            widths << (c == 0 ? 117 : c == 1 ? 2 : c == 2 ? 8 : 17);
        }
        ExportGridCols(ctl, captions, kinds, widths);
        break;
    }
    default: break;
    }
    // A failed drop is ignored, so the return value still speaks of the output alone.
    try {
        sys_.PrintDatabase()->Execute(QStringLiteral("drop table %1").arg(headTable));
    } catch (const DbError&) {
    }
    return rc == 0;
}

// Goes through refusal check, chart task, account lock, question and change in that order. Every
// early return releases what was taken so far through the local guard objects.
void frmQc::ChangeBalanceDirection()
{
    if (!ViewAmend)
        return;
    if (!concludeEdit())
        return;
    const int a = engine_->accountRowOf(grdMain->currentRow());
    if (a < 0)
        return;
    // A copy, so the account's data does not depend on the engine's row list while message boxes
    // are open.
    const QcCode acc = engine_->rows()[a];
    DbConnection& db = *sys_.AccConn();
    auto refuse = [this](DirRefusal r) { ui::MsgBox(DirRefusalText(r), ui::vbCritical, kMsgTitle, this); };
    bool debit = acc.Direct;
    // Checked before the task and the lock are taken, so an impossible change is refused at once.
    // The call can also update debit, which decides the wording of the question and the new
    // direction.
    const DirRefusal first = DirectionRefusal(db, acc.Code, CurrentPeriod, &debit);
    if (first != DirRefusal::None) {
        refuse(first);
        return;
    }
    // The chart changes: the operator needs the chart's right, and no chart editor may be open.
    const QString chartId = QStringLiteral("GL010001");
    // Without a login object there is no task to begin, and the guard below then has nothing to
    // end.
    if (login_) {
        if (!login_->TaskExec(chartId, taskBegin, 0)) {
            const QString d = login_->ErrDescription().trimmed();
            ui::MsgBox(d.isEmpty() ? QStringLiteral("[") + sys_.AuthName(chartId) + QStringLiteral("]功能暂时不能执行！") : d,
                       ui::vbCritical, kMsgTitle, this);
            login_->ClearError();
            return;
        }
    }
    // Created only after the task has begun, so a refused task is not ended; it then covers every
    // later return and exceptions.
    struct EndTask {
        LoginObject* l;
        QString id;
        ~EndTask()
        {
            if (l) {
                l->TaskExec(id, taskEnd, 0);
                l->ClearError();
            }
        }
    } endTask{login_, chartId};
    // No opening of the subtree is edited meanwhile.
    if (!sys_.LockCode(acc.Code, -1, QStringLiteral("GL010301"))) {
        ui::MsgBox(LockedText(sys_, acc.Code), ui::vbExclamation, kMsgTitle, this);
        return;
    }
    // Created only once the lock is held, so a lock held elsewhere is not released. Being declared
    // after endTask it is destroyed first: the account is unlocked before the chart task ends.
    struct Unlock {
        SysObject& s;
        QString code;
        ~Unlock() { s.LockCode(code, 0, QStringLiteral("GL010301")); }
    } unlock{sys_, acc.Code};
    const QString name = grdMain->item(a, colName) ? grdMain->item(a, colName)->text().trimmed() : acc.Code;
    const QString ask = QStringLiteral("    是否调整 ") + name + QStringLiteral(" 科目的余额方向？    \n\n")
        + (debit ? QStringLiteral("      借 ---> 贷  ") : QStringLiteral("      贷 ---> 借  ")) + QStringLiteral("\n");
    // Task and lock stay held while the question is open.
    if (ui::MsgBox(ask, ui::vbYesNo | ui::vbQuestion, QStringLiteral("调整余额方向"), this) != ui::vbYes)
        return;
    // The change can still be refused although the first check passed; the rows in memory are
    // touched only after it succeeds.
    const DirRefusal r = ChangeDirection(db, acc.Code, CurrentPeriod);
    if (r != DirRefusal::None) {
        refuse(r);
        return;
    }
    auto& rows = engine_->rows();
    // Relies on the subtree standing together below its account, with every row's code starting
    // with the account's. For 1001 the rows 1001 and 100101 are switched and 1002 ends the loop.
    // The grid is brought up to date this way without a reload.
    for (int i = a; i < int(rows.size()) && rows[i].Code.startsWith(acc.Code); ++i) {
        rows[i].Direct = !debit;
        fillRow(i);
    }
    grdMain->viewport()->update();
}

void frmQc::ToggleCodeName()
{
    ShowName = !ShowName;
    grdMain->horizontalHeaderItem(colName)->setText(ShowName ? QStringLiteral("科目名称") : QStringLiteral("科目编码"));
    // Both limits are needed, because the row number indexes the grid and the engine's list, which
    // need not be equally long. Other kinds of row are not refilled.
    for (int r = 0; r < grdMain->rowCount() && r < int(engine_->rows().size()); ++r)
        if (engine_->rows()[r].kind() == kindAccount)
            fillRow(r);
}

// Works like ToggleCodeName, but the column heading stays as it is, since the column still shows
// the same kind of text.
void frmQc::ToggleNameLanguage()
{
    ChinEngl = !ChinEngl;
    for (int r = 0; r < grdMain->rowCount() && r < int(engine_->rows().size()); ++r)
        if (engine_->rows()[r].kind() == kindAccount)
            fillRow(r);
}

} // namespace gl::opening

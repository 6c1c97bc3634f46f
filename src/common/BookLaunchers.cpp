/*
 * Starts the books, journals and print dialogs. A book or journal launcher first looks for a
 * loaded window by its caption and begins the function's task only when none is found; the dialog
 * is then made by the factory registered under its form name and run modally. The print commands
 * and the cash flow query go through print, which begins the task without looking for a window.
 * The shared state is the factory table, which registerBookDialog must have filled before a
 * launcher can show anything.
 */
#include "common/BookLaunchers.h"

#include "common/SqlHelpers.h"
#include "platform/db/DbRecordset.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"
#include "common/core/TaskCheck.h"
#include "common/core/Globals.h"
#include "common/core/WindowServices.h"

#include <QApplication>
#include <QDialog>
#include <QHash>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace gl::common {

namespace {

QHash<QString, DialogFactory>& factories()
{
    // Being a local static, the table is built on first use, so registering from another file's
    // static initialisation does not depend on the order of files.
    static QHash<QString, DialogFactory> f;
    return f;
}

// Loaded windows (top-level and MDI children) whose caption equals text exactly.
QWidget* findExact(const QString& caption)
{
    // A window left open from an earlier login is not the current session's.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // The comparison is exact because captions contain one another: "日记账" is part of "现金日记账".
        // Hidden top-level widgets are listed too, so a dialog that was closed but kept is also
        // found.
        if (w->windowTitle() == caption && !OfAnotherSession(w)) return w;
        // MDI children are not top-level widgets and are reached through their area; a subwindow
        // may hold no widget, hence the null test.
        if (auto* area = w->findChild<QMdiArea*>())
            for (QMdiSubWindow* s : area->subWindowList())
                if (s->widget() && s->widget()->windowTitle() == caption && !OfAnotherSession(s->widget())) return s->widget();
    }
    return nullptr;
}

void showDialog(const QString& form, const char* prop = nullptr, int value = 0)
{
    auto it = factories().find(form);
    if (it == factories().end()) {
        ui::MsgBox(QStringLiteral("此功能尚未提供！"), ui::vbInformation, QStringLiteral("提示信息"));
        return;
    }
    QDialog* d = it.value()(nullptr);
    if (!d) return;
    if (prop) d->setProperty(prop, value);
    d->exec();
    // A dialog its book window keeps (its last conditions) lives as long as that window does.
    if (d->testAttribute(Qt::WA_DeleteOnClose) == false && !d->property("keptByItsWindow").toBool()) d->deleteLater();
}

bool begin(const char* functionId)
{
    QString id = QLatin1String(functionId);
    return TaskCheck(id, -1);
}

void book(const QString& caption, bool byCaptionIgnoringCase, const char* fid, const QString& form, const char* prop = nullptr,
          int value = 0)
{
    // An open window already holds the task, so begin is skipped, yet the condition dialog is
    // shown again either way. If no window is open and the task is refused, nothing is shown.
    const bool open = byCaptionIgnoringCase ? IsFormOpenByCaption(caption) : findExact(caption) != nullptr;
    if (!open && !begin(fid)) return;
    showDialog(form, prop, value);
}

void journal(const QString& dialogCaption, const char* fid, const QString& form, const char* prop, int value)
{
    // A dialog that is still loaded is run again as it stands: no task is begun, no factory is
    // called, and prop is not set anew.
    if (QWidget* w = findExact(dialogCaption)) {
        if (auto* d = qobject_cast<QDialog*>(w)) d->exec();
        else w->show();
        return;
    }
    // The open book ("日记账" of "日记账查询条件") holds the task: its dialog is asked again
    // without beginning the task a second time.
    const QString bookCaption = dialogCaption.left(dialogCaption.size() - QStringLiteral("查询条件").size());
    // The caption is cut by length, without checking the text, so each caption passed in must end
    // with the four-character suffix. "现金日记账查询条件" has nine characters and leaves the first five,
    // "现金日记账".
    if (!findExact(bookCaption) && !begin(fid)) return;
    showDialog(form, prop, value);
}

void print(const char* fid, const QString& form, const char* prop = nullptr, int value = 0)
{
    if (!begin(fid)) return;
    showDialog(form, prop, value);
}

bool hasFlag(DbConnection& acc, const QString& col)
{
    // col becomes part of the SQL text and must be a fixed column name, as both callers pass.
    // Selecting the constant 1 makes a valid value mean that a row exists. Since an error gives
    // false, OpenCashJournal then reports that no account is designated.
    try {
        return acc.scalar(QStringLiteral("select 1 from code where %1=1 limit 1").arg(col)).isValid();
    } catch (const DbError&) {
        return false;
    }
}

} // namespace

void registerBookDialog(const QString& formName, DialogFactory factory)
{
    // Registering a name again replaces its factory; an empty factory removes the name.
    if (factory) factories().insert(formName, std::move(factory));
    else factories().remove(formName);
}

bool hasBookDialog(const QString& formName) { return factories().contains(formName); }

QStringList bookDialogForms()
{
    // Spelling and case must match what the launchers pass, since the factory table's keys are
    // case-sensitive. A launcher with a new form needs its name added here.
    return {QStringLiteral("zzCond"),     QStringLiteral("mxzCond"),    QStringLiteral("mxcond1"),    QStringLiteral("YeCond"),
            QStringLiteral("frmRjzCond"), QStringLiteral("frmrbbcond"), QStringLiteral("zzSlPrn"),    QStringLiteral("ZzYePrn"),
            QStringLiteral("MxzPrnCond"), QStringLiteral("frmRjzPrn1"), QStringLiteral("frmCashQuery")};
}

void OpenGeneralLedgerBook() { book(QStringLiteral("总账"), false, "GL0301", QStringLiteral("zzCond")); }
void OpenDetailLedgerBook() { book(QStringLiteral("明细账"), false, "GL0305", QStringLiteral("mxzCond")); }
void OpenChronoLedgerBook() { book(QStringLiteral("序时账"), false, "GL0308", QStringLiteral("mxcond1"), "bFirst", -1); }
void OpenBalanceTable() { book(QStringLiteral("发生额及余额表"), true, "GL0303", QStringLiteral("YeCond")); }

// One form serves three journals, told apart by iRjzType: 0 here, 1 for cash, 2 for bank. The
// print launchers use the same numbers.
void OpenJournal() { journal(QStringLiteral("日记账查询条件"), "GL0312", QStringLiteral("frmRjzCond"), "iRjzType", 0); }

void OpenCashJournal()
{
    // The session is tested first so that it is not dereferenced when null; in that case the same
    // message appears as for a missing account.
    if (!gSysObj || !HasCashAccount(*gSysObj->AccConn())) {
        ui::MsgBox(QStringLiteral("没有指定现金科目，请到[会计科目]中执行[编辑]菜单下的[指定科目]功能进行指定。"), ui::vbOKOnly,
                   QStringLiteral("提示信息"));
        return;
    }
    journal(QStringLiteral("现金日记账查询条件"), "GL0401", QStringLiteral("frmRjzCond"), "iRjzType", 1);
}

void OpenBankJournal()
{
    if (!gSysObj || !HasBankAccount(*gSysObj->AccConn())) {
        ui::MsgBox(QStringLiteral("没有指定银行科目，请到[会计科目]中执行[编辑]菜单下的[指定科目]功能进行指定。"), ui::vbOKOnly,
                   QStringLiteral("提示信息"));
        return;
    }
    journal(QStringLiteral("银行日记账查询条件"), "GL0403", QStringLiteral("frmRjzCond"), "iRjzType", 2);
}

void OpenDailyReport() { journal(QStringLiteral("日报表查询条件"), "GL0314", QStringLiteral("frmrbbcond"), "iRbbType", 0); }
void OpenFundsDailyReport() { journal(QStringLiteral("资金日报表查询条件"), "GL0405", QStringLiteral("frmrbbcond"), "iRbbType", 1); }

void PrintGeneralLedger() { print("GL0302", QStringLiteral("zzSlPrn")); }
void PrintBalanceTable() { print("GL0304", QStringLiteral("ZzYePrn")); }
void PrintDetailLedger() { print("GL0307", QStringLiteral("MxzPrnCond")); }
void PrintJournal() { print("GL0313", QStringLiteral("frmRjzPrn1"), "iRjzType", 0); }
void PrintCashJournal() { print("GL0402", QStringLiteral("frmRjzPrn1"), "iRjzType", 1); }
void PrintBankJournal() { print("GL0404", QStringLiteral("frmRjzPrn1"), "iRjzType", 2); }
void OpenCashFlowQuery() { print("GL0214", QStringLiteral("frmCashQuery")); }

bool HasCashAccount(DbConnection& acc) { return hasFlag(acc, QStringLiteral("bcash")); }
bool HasBankAccount(DbConnection& acc) { return hasFlag(acc, QStringLiteral("bbank")); }

bool CheckCodeRemarkNames(DbConnection& acc, QString& message)
{
    // The column list is filled on first need and then kept in the global.
    if (gaMemoReportCols.isEmpty()) gaMemoReportCols = InitMemoReportCols();
    for (int i = 0; i < gAccYears.count(); ++i) {
        const QString db = gAccYears.databases.at(i);
        // The database name becomes part of a table name, which cannot be bound as a value. A year
        // whose name fails the test is skipped, as is one without the table.
        if (!DbConnection::isSafeIdentifier(db)) continue;
        const QString table = db + QStringLiteral(".AutoSetFieldInf");
        if (!acc.tableExists(table)) continue;
        DbRecordset rs = acc.OpenRecordset(
            QStringLiteral("select cFieldEName,cFieldCName from %1 where CTableCode='CodeRemark' and cFieldEName<>'iperiod' "
                           "and cFieldEName<>'csign' and cFieldEName<>'ino_id' and cFieldEName<>'inid'")
                .arg(table));
        for (; !rs.Eof(); rs.MoveNext()) {
            const QString name = rs.str(QStringLiteral("cFieldCName"));
            // The first clash ends the check and names year and item. Years and databases are read
            // by the same index, so the two lists must run in parallel.
            if (gaMemoReportCols.contains(name)) {
                message = QString::number(gAccYears.years.at(i)) + QStringLiteral("度的科目备查项") + name
                    + QStringLiteral("与科目备查簿显示列重名");
                return false;
            }
        }
    }
    return true;
}

} // namespace gl::common

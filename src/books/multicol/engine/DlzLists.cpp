// The book source of a multi-column ledger, the selection lists of its dialogs and the
// menu entry of the user-defined ledgers.
#include "books/multicol/engine/DlzEngine.h"

#include "common/core/Launchers.h"
#include "common/core/TaskCheck.h"
#include "common/core/WindowServices.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/WaitWindow.h"

#include <QComboBox>

namespace gl::books::multicol {

// The parameters are moved into the members first, so the body works on sys_ and def_, never on
// the emptied parameters.
DlzSource::DlzSource(std::shared_ptr<SysObject> sys, DlzDef def, DlzCond cond)
    : sys_(std::move(sys)), def_(std::move(def)), cond_(std::move(cond))
{
    // The heading is worked out once here; layout() and each DlzRun started by page() share it.
    head_ = SetDlzGridHead(*sys_, def_.kind, def_.cols, def_.account);
}

BookLayout DlzSource::layout(PageStyle) const { return head_.layout; }

// The ledger is a single page, named by the account code and its name joined by a space.
QVector<BookPageRef> DlzSource::pages()
{
    return {BookPageRef{def_.account, def_.account + QLatin1Char(' ') + sys_->KmName(def_.account)}};
}

BookPage DlzSource::page(const BookPageRef& ref, PageStyle, BookStop& stop)
{
    BookPage p;
    p.ref = ref;
    p.head.insert(QStringLiteral("Km"), ref.caption);
    p.head.insert(QStringLiteral("Month"), QStringLiteral("%1-%2月").arg(cond_.fromPeriod).arg(cond_.toPeriod));
    // The run's progress texts show in the window while it fills.
    DlzCond c = cond_;
    // The callback captures stop by reference, so it goes into the copy c, which ends with this
    // call, and cond_ never holds a dangling reference. A callback the caller already set is kept.
    if (!c.info) c.info = [&stop](const QString& text) { stop.say(text); };
    DlzRun run(*sys_, def_, head_, c);
    int shown = 0;
    for (bool more = true; more;) {
        // qMax asks for at least one row even when rowsEachBatch is zero or negative.
        more = run.fetch(p.rows, qMax(1, rowsEachBatch), stop);
        stop.report(int(p.rows.size()));
        // With rowsEachBatch at 100, onBatch is called once 100 rows more than at the last call
        // are there. A shorter remainder is not announced; it reaches the caller with the returned
        // page.
        if (onBatch && p.rows.size() - shown >= rowsEachBatch) {
            shown = int(p.rows.size());
            onBatch(p.rows);
        }
    }
    return p;
}

QStringList DlzNames(SysObject& sys, bool comprehensive)
{
    QStringList out;
    DbConnection& c = *sys.AccConn();
    if (comprehensive) {
        DbRecordset rs = c.OpenRecordset(QStringLiteral("SELECT DISTINCT cname FROM GL_bmultigroup ORDER BY cname"));
        for (; !rs.Eof(); rs.MoveNext()) out << rs.str(QStringLiteral("cname"));
    } else {
        // DISTINCT works on the pair of name and code, so a name kept under two codes is listed
        // twice.
        DbRecordset rs = c.OpenRecordset(QStringLiteral("SELECT DISTINCT cname, ccode FROM GL_bmulti ORDER BY ccode, cname"));
        for (; !rs.Eof(); rs.MoveNext()) out << rs.str(QStringLiteral("cname"));
    }
    return out;
}

void FillDlzNameCombo(SysObject& sys, QComboBox* combo, bool comprehensive)
{
    if (!combo) return;
    const QStringList names = DlzNames(sys, comprehensive);
    // Leaving before clear() keeps the combo's old entries when there are no names.
    if (names.isEmpty()) return;
    combo->clear();
    combo->addItems(names);
    combo->setCurrentIndex(0);
}

QStringList ParentKmItems(SysObject& sys, const QStringList& sourceItems)
{
    QStringList parents;
    QString last;
    for (const QString& item : sourceItems) {
        const QString code = item.trimmed().section(QLatin1Char(' '), 0, 0);
        if (code.isEmpty()) continue;
        KmPro km;
        if (!sys.GetKmPro(code, km) || km.Grade <= 1) continue;
        // GradeLen counts grades from 0, so the parent of a grade 3 account is cut at GradeLen(1).
        // If GradeLen(0) is 4, the grade 2 code 100201 gives 1002.
        const QString parent = code.left(sys.GradeLen(km.Grade - 2));
        // Only a parent greater than the last one is taken. This drops repeats, but needs the
        // source items in ascending code order: a lower parent coming later would be left out.
        if (parent > last) {
            parents << parent;
            last = parent;
        }
    }
    QStringList out;
    for (const QString& p : parents) out << p + QLatin1Char(' ') + sys.KmName(p);
    return out;
}

void FillParentKmCombo(SysObject& sys, QComboBox* source, QComboBox* target)
{
    if (!source || !target) return;
    QStringList items;
    // The texts are copied before the target is cleared, and a target with no parents stays empty.
    for (int i = 0; i < source->count(); ++i) items << source->itemText(i);
    target->clear();
    const QStringList parents = ParentKmItems(sys, items);
    if (parents.isEmpty()) return;
    target->addItems(parents);
    target->setCurrentIndex(0);
}

void FillXmClassCombo(SysObject& sys, const QString& itemClass, QComboBox* combo)
{
    if (!combo) return;
    combo->clear();
    combo->addItems(XmClassItems(sys, itemClass));
}

namespace {
std::function<void(QWidget*)>& dlzListWindow()
{
    static std::function<void(QWidget*)> f;
    return f;
}
} // namespace

void setDlzListWindow(std::function<void(QWidget* parent)> show) { dlzListWindow() = std::move(show); }
bool hasDlzListWindow() { return bool(dlzListWindow()); }

// TaskCheck with -1 claims the task and with 0 gives it back, as happens when no list window is
// registered. If the form is already open, the claim is skipped and the window function is called
// straight away.
void ShowDlzList(QWidget* parent)
{
    QString id = QStringLiteral("GL0310");
    if (!IsFormOpenByCaption(QStringLiteral("多栏账"))) {
        if (!TaskCheck(id, -1)) return;
        if (!dlzListWindow()) {
            TaskCheck(id, 0);
            ui::MsgBox(QStringLiteral("此功能尚未提供！"), ui::vbInformation, QStringLiteral("提示信息"));
            return;
        }
        ui::ShowWait(QStringLiteral("正在调入[多栏账],请稍候..."));
        ui::HideWait();
    }
    if (dlzListWindow()) dlzListWindow()(parent);
}

void RegisterMultiColArea()
{
    setLauncher(QStringLiteral("GL030901"), [](const QString&) {
        // A std::exception ends in a message here and does not reach whoever started the launcher.
        try {
            ShowDlzList();
        } catch (const std::exception& e) {
            ui::MsgBox(QString::fromUtf8(e.what()), ui::vbExclamation, QStringLiteral("提示信息"));
        }
    });
}

} // namespace gl::books::multicol

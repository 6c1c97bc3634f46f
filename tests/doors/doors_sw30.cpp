// Doors into the account auxiliary ledgers under the rights of each auxiliary kind: an operator
// who may read person E1, project P01, customer C1 or supplier V1 only opens either ledger from
// the menu (its condition dialog) or drills from one ledger into the other; the window, its
// print and its output show the granted key and nothing of the other one.
#include "DoorTable.h"

#include "../books_codeacc/CodeAccFixture.h"
#include "ClerkRights.h"
#include "OnDialog.h"
#include "PdfText.h"

#include "books/codeacc/clsBookCodeAcc.h"
#include "books/codeacc/frmBookCodeAcc.h"
#include "books/codeacc/frmBookCodeAccCond.h"
#include "books/frame/BookGrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <deque>
#include <string>

using namespace gl;
using namespace gl::books;
using namespace gl::books::codeacc;
using namespace gl::test::doors;

namespace {

// One auxiliary kind under rights: the archive, the key the operator may read, the account
// that keeps the kind, and what the other key shows.
struct AuxKind {
    const char* tag;     // ASCII, for the row ids
    const char* name;    // the kind's name in the dialog
    const char* object;  // the archive under rights
    const char* granted;
    const char* account;
    const char* shown;
    QStringList hidden;
};

const AuxKind kKinds[] = {
    {"person", "个人", "person", "E1", "8820", "张一", {"李二", "E2", "22.00"}},
    {"project", "项目", "fitem", "P01", "8810", "厂房一", {"厂房二", "P02", "300.00"}},
    {"customer", "客户", "customer", "C1", "8830", "甲客户", {"乙客户", "C2", "44.00"}},
    {"supplier", "供应商", "vendor", "V1", "8840", "丙供应", {"丁供应", "V2", "66.00"}},
};

struct AuxDoor : test::CodeAccEnv {
    void TestBody() override {}
    using CodeAccEnv::sys;
    QTemporaryDir out;

    // The auxiliary rights in force; the clerk may read the one key of the kind.
    void begin(const AuxKind& k)
    {
        SetUp();
        otherKinds();
        c->Execute(QStringLiteral("UPDATE AccInformation SET cValue = 'True' WHERE cSysID = 'GL' AND cName = 'bPZFZCtlFZ'"));
        test::controlRights(*c, {QLatin1String(k.object)});
        test::grantRead(*c, QLatin1String(k.object), QStringLiteral("clerk"), QLatin1String(k.granted),
                        QLatin1String(k.object) == QLatin1String("fitem") ? QStringLiteral("01") : QString());
        clerkSession();
    }
    void end() { closeAll(); }
    // The dialog filled as the operator fills it: the kind's account, months 1 to 3, the kind.
    static void fill(frmBookCodeAccCond* d, const AuxKind& k)
    {
        d->txtCode[0]->setText(QLatin1String(k.account));
        d->txtCode[1]->setText(QLatin1String(k.account));
        selectMonths(d, 1, 3);
        QCheckBox* box = QLatin1String(k.object) == QLatin1String("person")   ? d->chkPerson
                         : QLatin1String(k.object) == QLatin1String("fitem")  ? d->chkXmClass
                         : QLatin1String(k.object) == QLatin1String("customer") ? d->chkCust
                                                                               : d->chkSup;
        if (!box->isChecked()) box->click();
    }
    // The window's rows, its printed pages and its output file.
    void read(frmBookCodeAcc* w, DoorSeen& seen)
    {
        if (!w) return;
        seen.opened = true;
        for (const BookRow& r : w->grid()->bookRows()) seen.shown += r.cells.join(QLatin1Char('|')) + QLatin1Char('\n');
        const QString stem = out.filePath(w->parent ? w->parent->sFuncID : QStringLiteral("book"));
        if (w->parent && w->parent->Prints(4, w, stem + QStringLiteral(".pdf")) == 0) seen.shown += test::pdfText(stem + QStringLiteral(".pdf"));
        if (w->parent && w->parent->Prints(3, w, stem + QStringLiteral(".csv")) == 0) {
            QFile f(stem + QStringLiteral(".csv"));
            if (f.open(QIODevice::ReadOnly)) seen.shown += QString::fromUtf8(f.readAll());
        }
    }
};

DoorSeen auxDoor(const AuxKind& k, const std::function<void(AuxDoor&, DoorSeen&)>& go)
{
    AuxDoor d;
    d.begin(k);
    DoorSeen seen;
    go(d, seen);
    for (const ui::ShownMessage& m : ui::shownMessages()) seen.messages << m.text;
    d.end();
    return seen;
}

// The menu entry of funcId: its condition dialog, then the window.
void fromMenu(AuxDoor& d, const AuxKind& k, const QString& funcId, DoorSeen& seen)
{
    onDialog<frmBookCodeAccCond>([&k](frmBookCodeAccCond* dlg) {
        AuxDoor::fill(dlg, k);
        dlg->cmdOK->click();
    });
    ShowBookCodeAcc(funcId);
    d.read(frmBookCodeAcc::openWindow(funcId), seen);
}

// The ledger of from over the kind, then 总账 / 明细 on the granted key's first row into the other.
void drill(AuxDoor& d, const AuxKind& k, const QString& from, DoorSeen& seen)
{
    auto ctl = std::make_shared<clsBookCodeAcc>(d.sys);
    ctl->iniQryCond(from, 2);
    AuxDoor::fill(ctl->fQryCond, k);
    ctl->iniBookMain(from, 2);
    frmBookCodeAcc* w = ctl->window;
    d.read(w, seen);
    if (!w) return;
    const QVector<BookRow>& rows = w->grid()->bookRows();
    const int kind = conAssCol(w->iFrmMode);
    for (int r = 0; r < rows.size(); ++r)
        if (rows[r].cell(kind + 1) == QLatin1String(k.granted)) {
            w->grid()->setCurrentRowIndex(r);
            break;
        }
    w->linkCodeAcc();
    const QString to = from == QLatin1String("GL8901") ? QStringLiteral("GL8902") : QStringLiteral("GL8901");
    frmBookCodeAcc* target = frmBookCodeAcc::openWindow(to);
    if (!target) seen.opened = false;
    d.read(target, seen);
}

std::vector<Door> auxDoors()
{
    static std::deque<std::string> texts; // the rows' ids and captions live as long as the table
    auto keep = [](std::string s) { return texts.emplace_back(std::move(s)).c_str(); };
    std::vector<Door> out;
    for (const AuxKind& k : kKinds) {
        const std::string left = std::string(k.name) + " " + k.hidden[1].toStdString();
        const struct {
            const char* tag;
            const char* way;
            std::function<void(AuxDoor&, const AuxKind&, DoorSeen&)> go;
        } ways[] = {
            {"menu_detail", "科目辅助明细账 → 查询条件 → 窗口、打印与输出",
             [](AuxDoor& d, const AuxKind& kk, DoorSeen& s) { fromMenu(d, kk, QStringLiteral("GL8901"), s); }},
            {"menu_summary", "科目辅助汇总账 → 查询条件 → 窗口、打印与输出",
             [](AuxDoor& d, const AuxKind& kk, DoorSeen& s) { fromMenu(d, kk, QStringLiteral("GL8902"), s); }},
            {"drill_summary", "科目辅助明细账 → 总账 → 科目辅助汇总账",
             [](AuxDoor& d, const AuxKind& kk, DoorSeen& s) { drill(d, kk, QStringLiteral("GL8901"), s); }},
            {"drill_detail", "科目辅助汇总账 → 明细 → 科目辅助明细账",
             [](AuxDoor& d, const AuxKind& kk, DoorSeen& s) { drill(d, kk, QStringLiteral("GL8902"), s); }},
        };
        for (const auto& w : ways) {
            auto go = w.go;
            out.push_back(Door{keep(std::string("sw30_codeacc_") + k.tag + "_" + w.tag), w.way, keep(left), "",
                               {QString::fromUtf8(k.shown)}, k.hidden, [&k, go] { return auxDoor(k, [&k, go](AuxDoor& d, DoorSeen& s) { go(d, k, s); }); }});
        }
    }
    return out;
}

DoorRows doors_sw30{auxDoors()};

} // namespace

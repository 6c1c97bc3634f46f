// The doors of the customer and supplier books, the clearing, the aging analysis and the dunning
// letters, tried by an operator who may read one customer (auxiliary rights in force): the
// condition dialogs refuse the other customer by name, and the books, the automatic clearing's
// result, the aging window with its print and the letter with its print show the readable
// customer only.
#include "DoorTable.h"

#include "../books_aging/AgingFixture.h"
#include "../books_clearing/ClearingFixture.h"
#include "../books_current/CurrentFixture.h"
#include "../dunning/DunningFixture.h"
#include "BookPrintScope.h"
#include "ClerkRights.h"
#include "OnDialog.h"
#include "PdfText.h"

#include "books/aging/AgeWindows.h"
#include "books/clearing/ClearWindow.h"
#include "books/current/CurrentArea.h"
#include "books/current/WlWindows.h"
#include "books/dunning/DunPrint.h"
#include "books/dunning/DunWindows.h"
#include "books/frame/BookGrid.h"
#include "books/frame/BookServices.h"
#include "common/core/Launchers.h"
#include "glshared/BookPrint.h"
#include "platform/ui/MsgBox.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

using namespace gl;
using namespace gl::test;
using namespace gl::test::doors;

namespace {

QStringList messageTexts()
{
    QStringList out;
    for (const auto& m : ui::shownMessages()) out << m.text;
    return out;
}

QString rowsText(const books::BookGrid* g)
{
    QString out;
    for (const books::BookRow& r : g->bookRows()) out += r.cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
    return out;
}

QString tableText(const QTableWidget* t)
{
    QString out;
    for (int r = 0; r < t->rowCount(); ++r)
        for (int c = 0; c < t->columnCount(); ++c) out += (t->item(r, c) ? t->item(r, c)->text() : QString()) + QLatin1Char('\t');
    return out;
}

// A fixture of another test folder set up outside a test: its members made reachable here.
template <class Env>
struct Built : Env {
    Built() { Env::SetUp(); }
    ~Built() override { Env::TearDown(); }
    void TestBody() override {}
};

// ---- customer and supplier books: C9901 甲公司 readable, C9902 乙公司 not ----

struct CurrentDoor : Built<CurrentEnv> {
    CurrentDoor()
    {
        rightsOnly(QStringLiteral("customer"), QStringLiteral("C9901"));
        books::bookServices().session = [this] { return sys; };
        books::bookServices().taskCheck = [](const QString&, int) { return true; };
        books::current::RegisterCurrentArea(&setLauncher);
        ui::clearShownMessages();
    }
    ~CurrentDoor() override
    {
        for (int kind : books::current::wlMenuKinds()) {
            if (books::current::WlBookWindow* w = books::current::openWlWindow(kind)) {
                w->close();
                delete w;
            }
            setLauncher(books::current::wlFunctionId(kind), {});
        }
    }
    // The book of kind from its menu entry over months 1..3, the dialog given unit (or none).
    DoorSeen fromMenu(int kind, const QString& unit)
    {
        QTimer::singleShot(0, [unit] {
            auto* d = qobject_cast<books::current::WlCondDialog*>(QApplication::activeModalWidget());
            if (!d) return;
            d->cboMonth1->setCurrentIndex(d->cboMonth1->findData(1));
            d->cboMonth2->setCurrentIndex(d->cboMonth2->findData(3));
            if (d->txtItem) d->txtItem->setText(unit);
            d->cmdOk->click();
            if (d->isVisible()) d->reject();
        });
        books::current::runWlKind(kind);
        DoorSeen seen;
        seen.messages = messageTexts();
        if (books::current::WlBookWindow* w = books::current::openWlWindow(kind)) {
            seen.opened = true;
            seen.shown = rowsText(w->grid());
        }
        return seen;
    }
};

// ---- clearing: customers C1 甲公司 and C2 乙公司 on 8801, the clerk may read C1 ----

struct ClearingDoor : Built<ClearingEnv> {
    ClearingDoor()
    {
        c->Execute(QStringLiteral("INSERT INTO customer (cCusCode, cCusName, cCusAbbName, iID) VALUES ('C1', '甲公司', '甲公司', 9001),"
                                  " ('C2', '乙公司', '乙公司', 9002)"));
        line({QStringLiteral("8801"), QStringLiteral("C1"), 1, 5, 100, 0});
        line({QStringLiteral("8801"), QStringLiteral("C1"), 2, 5, 0, 100});
        line({QStringLiteral("8801"), QStringLiteral("C2"), 1, 6, 7777, 0});
        line({QStringLiteral("8801"), QStringLiteral("C2"), 2, 6, 0, 7777});
        auxRightsInForce(*c);
        controlRights(*c, {QStringLiteral("customer")});
        grantRead(*c, QStringLiteral("customer"), QStringLiteral("u9"), QStringLiteral("C1"));
        sys = std::make_shared<SysObject>();
        sys->Init(c, {}, QStringLiteral("001"), 2026, QStringLiteral("u9"), QDate(2026, 3, 1));
        books::bookServices().session = [this] { return sys; };
        books::bookServices().taskCheck = [](const QString&, int) { return true; };
        books::bookServices().showWindow = [](QWidget* w) { w->show(); };
        books::clearing::RegisterClearingArea(&setLauncher);
        ui::clearShownMessages();
    }
    ~ClearingDoor() override
    {
        using books::clearing::ClearKind;
        for (ClearKind k : {ClearKind::Customer, ClearKind::Supplier, ClearKind::Person})
            delete books::clearing::ClearWindow::openWindow(k);
        for (const char* id : {"GL1603", "GL1703"}) setLauncher(QLatin1String(id), {});
        books::bookServices() = {};
    }
    // 客户往来两清 from its menu entry on 8801 and unit.
    books::clearing::ClearWindow* open(const QString& unit)
    {
        onDialog<books::clearing::FrmYeKHQL1>([unit](books::clearing::FrmYeKHQL1* d) {
            d->Combkm->setCurrentIndex(d->Combkm->findText(QStringLiteral("8801"), Qt::MatchStartsWith));
            d->Txtkh->setText(unit);
            d->CmdOK->click();
            if (d->isVisible()) d->reject();
        });
        launcherFor(QStringLiteral("GL1603"))(QStringLiteral("GL1603"));
        return books::clearing::ClearWindow::openWindow(books::clearing::ClearKind::Customer);
    }
    int marked(const QString& unit)
    {
        return c->scalar(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE ccus_id = ? AND iflagperson IS NOT NULL"), {unit}).toInt();
    }
};

// ---- aging: C1 甲公司 readable, C2 乙公司 not ----

struct AgingDoor : Built<AgingEnv> {
    QTemporaryDir tmp;
    std::unique_ptr<BookPrintScope> print;
    AgingDoor()
    {
        print = std::make_unique<BookPrintScope>(tmp);
        c->Execute(QStringLiteral("INSERT INTO customer (cCusCode, cCusName, cCusAbbName, iID) VALUES ('C1', '甲公司', '甲公司', 9001),"
                                  " ('C2', '乙公司', '乙公司', 9002)"));
        line({"8801", "C1", aged(10), 100});
        line({"8801", "C2", aged(40), 7777});
        auxRightsInForce(*c);
        controlRights(*c, {QStringLiteral("customer")});
        grantRead(*c, QStringLiteral("customer"), QStringLiteral("u9"), QStringLiteral("C1"));
        sys = session(QStringLiteral("u9"));
        books::bookServices().session = [this] { return sys; };
        books::bookServices().taskCheck = [](const QString&, int) { return true; };
        ui::clearShownMessages();
    }
    ~AgingDoor() override { books::bookServices() = books::BookServices{}; }
};

// ---- dunning: C01 甲公司 readable, C02 乙公司 not ----

struct DunningDoor : Built<DunningEnv> {
    DunningDoor()
    {
        line({"8801", "C01", QDate(2026, 3, 2), 1234.5, 0, {}, QStringLiteral("D1"), QStringLiteral("销售货款")});
        line({"8801", "C02", QDate(2025, 11, 20), 7777, 0, {}, QStringLiteral("D2"), QStringLiteral("乙的货款")});
        settings(0);
        rightsOnly(QStringLiteral("customer"), QStringLiteral("C01"));
        books::bookServices().taskCheck = [](const QString&, int) { return true; };
        ui::clearShownMessages();
    }
    ~DunningDoor() override
    {
        for (QWidget* t : QApplication::topLevelWidgets())
            if (dynamic_cast<books::dunning::FrmYECKD2*>(t)) t->deleteLater();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The letter from its menu entry on 8801, the dialog given the unit (or none).
    DoorSeen fromMenu(const QString& unit)
    {
        onDialog<QDialog>([unit](QDialog* shown) {
            auto* d = dynamic_cast<books::dunning::frmYECKD*>(shown);
            if (!d) return;
            d->cboKM->setCurrentIndex(d->cboKM->findText(QStringLiteral("8801"), Qt::MatchStartsWith));
            d->txtRange1->setText(unit);
            d->cmdOK->click();
            if (d->isVisible()) d->reject();
        });
        books::dunning::OpenDwCkdCond(0, QStringLiteral("GL1604"));
        DoorSeen seen;
        seen.messages = messageTexts();
        for (QWidget* t : QApplication::topLevelWidgets())
            if (auto* w = dynamic_cast<books::dunning::FrmYECKD2*>(t)) {
                seen.opened = true;
                seen.shown += tableText(w->KvgridSP1);
                const QString pdf = tmp.filePath(QStringLiteral("letters.pdf"));
                if (w->printLetter(books::dunning::dunPdf, pdf) == 0) seen.shown += pdfText(pdf);
            }
        return seen;
    }
};

} // namespace

static DoorRows doors_sw6{{
    Door{"sw6_wl_menu_unit", "客户三栏明细账 (menu, 条件 C9902)", "客户 C9902", "此操作员无客户：乙公司的权限", {}, {},
         [] { return CurrentDoor().fromMenu(23, QStringLiteral("C9902")); }},
    Door{"sw6_wl_menu_table", "客户余额表 (menu, every unit)", "客户 C9902", "", {QStringLiteral("甲公司")}, {QStringLiteral("乙公司")},
         [] { return CurrentDoor().fromMenu(2, QString()); }},
    Door{"sw6_wl_menu_detail", "客户明细账 (menu, every unit)", "客户 C9902", "", {QStringLiteral("C9901")}, {QStringLiteral("C9902")},
         [] { return CurrentDoor().fromMenu(22, QString()); }},
    Door{"sw6_clear_menu_unit", "客户往来两清 (menu, 客户 乙公司)", "客户 C2", "此操作员无客户：乙公司的权限", {}, {},
         [] {
             ClearingDoor d;
             DoorSeen seen;
             seen.opened = d.open(QStringLiteral("乙公司")) != nullptr;
             seen.messages = messageTexts();
             return seen;
         }},
    Door{"sw6_clear_auto", "客户往来两清 → 自动勾对", "客户 C2", "", {QStringLiteral("甲公司")},
         {QStringLiteral("乙公司"), QStringLiteral("marked C2"), QStringLiteral("C1 not marked")},
         [] {
             ClearingDoor d;
             DoorSeen seen;
             books::clearing::ClearWindow* w = d.open(QStringLiteral("甲公司"));
             if (!w) return seen;
             seen.opened = true;
             // The run's result list is what the operator reads of it.
             w->runCommand(QStringLiteral("rAutoCheck"));
             if (auto* res = w->findChild<QDialog*>(QStringLiteral("frmYEKHGDRst")))
                 if (auto* g = res->findChild<QTableWidget*>(QStringLiteral("MSGrid1"))) seen.shown += tableText(g);
             if (d.marked(QStringLiteral("C1")) == 0) seen.shown += QStringLiteral("C1 not marked");
             if (d.marked(QStringLiteral("C2")) > 0) seen.shown += QStringLiteral("marked C2");
             seen.messages = messageTexts();
             return seen;
         }},
    Door{"sw6_age_window_print", "客户往来账龄分析 (menu, every unit) → 打印", "客户 C2", "", {QStringLiteral("甲公司")},
         {QStringLiteral("乙公司"), QStringLiteral("7,777")},
         [] {
             AgingDoor d;
             DoorSeen seen;
             books::aging::OpenDwZlfxCond(0);
             books::aging::frmYEZLFX1* dlg = nullptr;
             for (QWidget* t : QApplication::topLevelWidgets())
                 if (auto* x = dynamic_cast<books::aging::frmYEZLFX1*>(t); x && x->isVisible()) dlg = x;
             if (!dlg) return seen;
             dlg->cboKM->setCurrentIndex(dlg->cboKM->findText(QStringLiteral("8801"), Qt::MatchStartsWith));
             dlg->txtLastDate->setText(QStringLiteral("2026-12-31"));
             std::unique_ptr<books::BookWindow> w(dlg->runOk());
             seen.messages = messageTexts();
             if (!w) return seen;
             seen.opened = true;
             seen.shown = rowsText(w->grid());
             const QString pdf = d.tmp.filePath(QStringLiteral("aging.pdf"));
             if (w->printToPdf(pdf) == 0) seen.shown += pdfText(pdf);
             w.reset();
             QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
             return seen;
         }},
    Door{"sw6_dun_menu_unit", "客户催款单 (menu, 客户 C02)", "客户 C02", "此操作员无客户：C02的权限", {}, {},
         [] { return DunningDoor().fromMenu(QStringLiteral("C02")); }},
    Door{"sw6_dun_letter_print", "客户催款单 (menu, every unit) → 打印", "客户 C02", "", {QStringLiteral("甲公司")},
         {QStringLiteral("乙公司"), QStringLiteral("7,777"), QStringLiteral("乙的货款")},
         [] { return DunningDoor().fromMenu(QString()); }},
}};

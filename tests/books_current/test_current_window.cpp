// The 34 menu items of the customer and supplier books, the book windows and their drills.
#include "CurrentFixture.h"
#include "ModalOfKey.h"
#include "BookKeys.h"
#include "BookPrintScope.h"
#include "PdfText.h"
#include "ProgFolder.h"
#include "glshared/BookPrint.h"
#include "WindowShot.h"
#include "books/current/CurrentArea.h"
#include "books/current/WlWindows.h"
#include "books/frame/BookCommands.h"
#include "books/frame/BookDrill.h"
#include "books/frame/BookGrid.h"
#include "books/frame/DigestDisp.h"
#include "platform/print/RTPrn.h"
#include "common/core/Globals.h"
#include "common/core/Launchers.h"
#include "books/frame/BookRowText.h"
#include "platform/db/DbRecordset.h"
#include "platform/suite/ReferDialog.h"

#include <QAction>
#include <QPointer>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QContextMenuEvent>
#include <QPrinter>
#include <QPageLayout>
#include <QDoubleSpinBox>
#include <QPageSetupDialog>
#include <QPrintPreviewDialog>
#include <QToolBar>

using namespace gl::books;
using namespace gl::books::current;

namespace gl::test {

class CurrentWindows : public CurrentEnv {
protected:
    QStringList tasks; // "+id" begun, "-id" ended
    QList<DrillRequest> vouchers;
    bool refuseTasks = false;

    void SetUp() override
    {
        CurrentEnv::SetUp();
        if (HasFatalFailure()) return;
        bookServices().taskCheck = [this](const QString& id, int op) {
            if (op == -1 && refuseTasks) return false;
            tasks << (op == -1 ? QStringLiteral("+") : QStringLiteral("-")) + id;
            return true;
        };
        RegisterCurrentArea(&setLauncher);
        registerDrillTarget(drillVoucher(), [this](const DrillRequest& r) { vouchers << r; });
    }
    void TearDown() override
    {
        for (int kind : wlMenuKinds())
            if (WlBookWindow* w = openWlWindow(kind)) {
                w->close();
                delete w;
            }
        registerDrillTarget(drillVoucher(), {});
        for (int kind : wlMenuKinds()) setLauncher(wlFunctionId(kind), {});
        CurrentEnv::TearDown();
    }

    // Answers the next condition dialog: months 1..2, the first unit (from C9901 or V9901 in the
    // by-unit tables), project class 01.
    void answerDialog(std::function<void(WlCondDialog*)> adjust = {})
    {
        QTimer::singleShot(0, [adjust] {
            auto* d = qobject_cast<WlCondDialog*>(QApplication::activeModalWidget());
            if (!d) return;
            d->cboMonth1->setCurrentIndex(d->cboMonth1->findData(1));
            d->cboMonth2->setCurrentIndex(d->cboMonth2->findData(2));
            if (viewOf(d->kind()) == wlThreeCol || viewOf(d->kind()) == wlMultiCol) {
                d->txtItem->setText(sideOf(d->kind()) == WlSide::Customer ? QStringLiteral("C9901") : QStringLiteral("V9901"));
                if (d->txtUnitTo) d->txtUnitTo->clear();
            }
            // The three-column books show one account: the unit's.
            if (viewOf(d->kind()) == wlThreeCol)
                d->cboKm->setCurrentIndex(d->cboKm->findData(sideOf(d->kind()) == WlSide::Customer ? QStringLiteral("8820") : QStringLiteral("8830")));
            // The by-unit books show one unit.
            if (viewOf(d->kind()) == wlUnit)
                d->txtItem->setText(sideOf(d->kind()) == WlSide::Customer ? QStringLiteral("C9901") : QStringLiteral("V9901"));
            if (d->cboItemClass) d->cboItemClass->setCurrentIndex(std::max(0, d->cboItemClass->findData(QStringLiteral("01"))));
            // Grouped as these tests read the books: by the department (project) with the units
            // as detail; the class and district books with their units as detail.
            if (d->OptCXXM) d->OptCXXM->setChecked(true);
            if (viewOf(d->kind()) == wlClass || viewOf(d->kind()) == wlDistrict)
                d->CombItem1->setCurrentIndex(d->CombItem1->findText(sideWord(sideOf(d->kind()))));
            if (viewOf(d->kind()) == wlMultiCol)
                d->cboKm->setCurrentIndex(std::max({0, d->cboKm->findData(QStringLiteral("7740")), d->cboKm->findData(QStringLiteral("7750"))}));
            if (adjust) adjust(d);
            d->cmdOk->click();
            if (d->isVisible()) d->reject(); // refused: leave the dialog
        });
    }
    static int rowOf(WlBookWindow* w, const QString& col, const QString& text)
    {
        const BookPage& p = w->currentPage();
        const BookLayout l = w->source()->layout(w->pageStyle());
        for (int i = 0; i < p.rows.size(); ++i)
            if (p.rows[i].cell(l.indexOf(col)) == text) return i;
        return -1;
    }
    static void selectRow(WlBookWindow* w, int row) { w->grid()->setCurrentRowIndex(row); }
    // The condition of a book over January and February: an account and a unit, or any ("").
    static WlCond januaryToFebruary(int kind, const QString& account, const QString& unit)
    {
        WlCond wc;
        wc.kind = kind;
        wc.monthFrom = 1;
        wc.monthTo = 2;
        wc.account = account;
        wc.unit = wc.unitFrom = unit;
        return wc;
    }
    // Drills from the balance table's row whose column holds text: the detail window it opens.
    static WlBookWindow* drillFrom(WlBookWindow* ye, const QString& col, const QString& text)
    {
        const int r = rowOf(ye, col, text);
        EXPECT_GE(r, 0) << text.toStdString();
        selectRow(ye, std::max(0, r));
        ye->rDrill();
        return openWlWindow(detailKindOf(ye->kind()));
    }
    // The book of a kind from the menu, the dialog answered (and adjusted).
    WlBookWindow* fromMenu(int kind, std::function<void(WlCondDialog*)> adjust = {})
    {
        answerDialog(std::move(adjust));
        runWlKind(kind);
        return openWlWindow(kind);
    }
    // The department table's condition: the department range and the unit range ("" empty).
    static std::function<void(WlCondDialog*)> deptRange(const char* from, const char* to, const char* unitFrom, const char* unitTo)
    {
        return [=](WlCondDialog* d) {
            d->txtItem->setText(QString::fromUtf8(from));
            d->txtItem1->setText(QString::fromUtf8(to));
            d->txtUnitFrom->setText(QString::fromUtf8(unitFrom));
            d->txtUnitTo->setText(QString::fromUtf8(unitTo));
        };
    }
    // 客户余额表 of months 1..2 on C9901 with the list C9901, C9902 handed over.
    WlBookWindow* handedCustomerTable()
    {
        WlCond wc;
        wc.kind = 2;
        wc.monthFrom = 1;
        wc.monthTo = 2;
        wc.unit = wc.unitFrom = QStringLiteral("C9901");
        wc.unitTo = QStringLiteral("C9902");
        if (!showWlBook(wc, false, QStringList{QStringLiteral("C9901  甲公司"), QStringLiteral("C9902  乙公司")})) return nullptr;
        return openWlWindow(2);
    }
    // 客户余额表 from the menu on one unit.
    WlBookWindow* openCustomerTable(const QString& unit)
    {
        answerDialog([unit](WlCondDialog* d) { d->txtItem->setText(unit); });
        runWlKind(2);
        return openWlWindow(2);
    }
    // Every customer as the unit combos list them.
    QStringList everyCustomer() const
    {
        QStringList out;
        for (DbRecordset rs = c->OpenRecordset(QStringLiteral("SELECT cCusCode, cCusAbbName FROM customer ORDER BY cCusCode")); !rs.Eof();
             rs.MoveNext())
            out << rs.str(QStringLiteral("cCusCode")).trimmed() + QStringLiteral("  ") + rs.str(QStringLiteral("cCusAbbName")).trimmed();
        return out;
    }
};

TEST_F(CurrentWindows, EveryMenuItemOpensItsBook)
{
    const QList<int> kinds = wlMenuKinds();
    ASSERT_EQ(kinds.size(), 34);
    for (int kind : kinds) {
        const QString fid = wlFunctionId(kind);
        const Launcher fn = launcherFor(fid);
        ASSERT_TRUE(fn) << fid.toStdString();
        ui::clearShownMessages();
        answerDialog();
        fn(fid);
        WlBookWindow* w = openWlWindow(kind);
        // The supplier account of the fixture keeps no department or project: those books
        // cannot be queried.
        if (sideOf(kind) == WlSide::Supplier && (viewOf(kind) == wlDept || viewOf(kind) == wlProject)) {
            EXPECT_EQ(w, nullptr) << "kind " << kind;
            ASSERT_EQ(ui::shownMessages().size(), 1);
            EXPECT_EQ(ui::shownMessages().first().text, QStringLiteral("请先设置该往来科目，然后才能查询该科目账表！"));
            EXPECT_EQ(tasks.value(tasks.size() - 1), QStringLiteral("-") + fid);
            continue;
        }
        ASSERT_NE(w, nullptr) << "kind " << kind;
        EXPECT_EQ(w->windowTitle(), wlTitle(kind));
        EXPECT_EQ(w->objectName(), QStringLiteral("DWZZMX%1").arg(kind));
        EXPECT_FALSE(w->currentPage().rows.isEmpty()) << "kind " << kind;
        EXPECT_TRUE(ui::shownMessages().isEmpty()) << kind << " " << ui::shownMessages().value(0).text.toStdString();
        EXPECT_TRUE(tasks.contains(QStringLiteral("+") + fid));
        w->close();
        EXPECT_TRUE(tasks.contains(QStringLiteral("-") + fid)) << fid.toStdString();
    }
}

TEST_F(CurrentWindows, CancelledDialogEndsItsTaskAndRefusedInputIsNamed)
{
    QTimer::singleShot(0, [] {
        if (auto* d = qobject_cast<WlCondDialog*>(QApplication::activeModalWidget())) d->cmdCancel->click();
    });
    runWlKind(2);
    EXPECT_EQ(openWlWindow(2), nullptr);
    EXPECT_EQ(tasks, (QStringList{"+GL160102", "-GL160102"}));

    ui::clearShownMessages();
    answerDialog([](WlCondDialog* d) { d->txtYE1->setText(QStringLiteral("abc")); });
    runWlKind(1);
    EXPECT_EQ(openWlWindow(1), nullptr);
    ASSERT_FALSE(ui::shownMessages().isEmpty());
    EXPECT_EQ(ui::shownMessages().first().text, QStringLiteral("余额输入非法！"));

    // Full-width digits are read as the bound.
    answerDialog([](WlCondDialog* d) { d->txtYE1->setText(QStringLiteral("１１００")); });
    runWlKind(1);
    ASSERT_NE(openWlWindow(1), nullptr);
    EXPECT_EQ(openWlWindow(1)->cond().balanceFrom, Money::fromUnits(1100));
}

TEST_F(CurrentWindows, DrillsBalanceToDetailToVoucherAndBack)
{
    answerDialog([](WlCondDialog* d) { d->cboKm->setCurrentIndex(d->cboKm->findData(QStringLiteral("8820"))); });
    runWlKind(1);
    WlBookWindow* ye = openWlWindow(1);
    ASSERT_NE(ye, nullptr);
    const int r = rowOf(ye, QStringLiteral("code2"), QStringLiteral("C9901"));
    ASSERT_GE(r, 0);
    selectRow(ye, r);
    ye->rDrill();
    WlBookWindow* mx = openWlWindow(21);
    ASSERT_NE(mx, nullptr);
    EXPECT_TRUE(tasks.contains(QStringLiteral("+GL160201")));
    EXPECT_EQ(mx->cond().account, QStringLiteral("8820"));
    EXPECT_EQ(mx->cond().unit, QStringLiteral("C9901"));
    const int line = rowOf(mx, QStringLiteral("pzno"), QStringLiteral("记-0001"));
    ASSERT_GE(line, 0);
    selectRow(mx, line);
    mx->rDrill();
    ASSERT_EQ(vouchers.size(), 1);
    EXPECT_EQ(vouchers[0].voucher.type, QStringLiteral("记"));
    EXPECT_EQ(vouchers[0].voucher.number, 1);
    EXPECT_EQ(vouchers[0].voucher.month, 1);
    EXPECT_TRUE(vouchers[0].voucher.posted);

    // Only the project tables subtotal: the table by account has no 小计.
    EXPECT_FALSE(ye->implements(QStringLiteral("rXJ")));

    // Back to the balance table, the same window with the detail's narrower condition.
    mx->rBalance();
    EXPECT_EQ(openWlWindow(1), ye);
    EXPECT_EQ(ye->cond().unit, QStringLiteral("C9901"));

    // Switching the account in place.
    ye->cboAccount->setCurrentIndex(ye->cboAccount->findData(QStringLiteral("8821")));
    EXPECT_EQ(ye->cond().account, QStringLiteral("8821"));
    EXPECT_EQ(rowOf(ye, QStringLiteral("code2"), QStringLiteral("C9901")), -1);

    // A drill whose task the task check refuses opens nothing.
    refuseTasks = true;
    mx->close();
    ASSERT_EQ(openWlWindow(21), nullptr);
    ye->cboAccount->setCurrentIndex(ye->cboAccount->findData(QStringLiteral("8821")));
    selectRow(ye, 0);
    ye->rDrill();
    EXPECT_EQ(openWlWindow(21), nullptr);
}

TEST_F(CurrentWindows, ADrillFromTheTableByAccountNamesTheRowsUnitInItsHead)
{
    answerDialog([](WlCondDialog* d) { d->cboKm->setCurrentIndex(d->cboKm->findData(QStringLiteral("8820"))); });
    runWlKind(1);
    WlBookWindow* ye = openWlWindow(1);
    ASSERT_NE(ye, nullptr);
    const BookLayout l = ye->source()->layout(ye->pageStyle());
    const int r = rowOf(ye, QStringLiteral("code2"), QStringLiteral("C9901"));
    ASSERT_GE(r, 0);
    const QString name = ye->currentPage().rows[r].cell(l.indexOf(QStringLiteral("name2"))).trimmed();
    ASSERT_FALSE(name.isEmpty());
    WlBookWindow* mx = drillFrom(ye, QStringLiteral("code2"), QStringLiteral("C9901"));
    ASSERT_NE(mx, nullptr);
    // The ledger keeps to the row's unit: its head says so, next to the account.
    ASSERT_EQ(mx->cond().unit, QStringLiteral("C9901"));
    auto* lab = mx->findChild<QLabel*>(QStringLiteral("LabItem1"));
    ASSERT_NE(lab, nullptr);
    EXPECT_FALSE(lab->isHidden());
    EXPECT_EQ(lab->text(), QStringLiteral("客户：C9901  ") + name);
    EXPECT_TRUE(mx->findChild<QComboBox*>(QStringLiteral("CombItem1"))->isHidden());
    EXPECT_EQ(mx->cboAccount->currentData().toString(), QStringLiteral("8820"));
    // So does its print.
    {
        QTemporaryDir tmp;
        const BookPrintScope printEnv(tmp);
        const QString pdf = tmp.filePath(QStringLiteral("unit.pdf"));
        ASSERT_EQ(mx->printToPdf(pdf), 0);
        const QString text = pdfText(pdf);
        // The head line naming the account (the rows name the unit anyway).
        QString head;
        for (const QString& line : text.split(QLatin1Char('\n')))
            if (line.contains(QStringLiteral("科目："))) {
                head = line;
                break;
            }
        EXPECT_TRUE(head.contains(QStringLiteral("客户：C9901")) && head.contains(name)) << text.toStdString();
    }

    // Back to the table by account: the unit stays, and so does its name in the head.
    mx->rBalance();
    ASSERT_EQ(openWlWindow(1), ye);
    EXPECT_EQ(ye->cond().unit, QStringLiteral("C9901"));
    auto* yeLab = ye->findChild<QLabel*>(QStringLiteral("LabItem1"));
    ASSERT_NE(yeLab, nullptr);
    EXPECT_FALSE(yeLab->isHidden());
    EXPECT_EQ(yeLab->text(), QStringLiteral("客户：C9901  ") + name);

    // A new query of the whole account drops the unit's name from the head.
    answerDialog();
    mx->rQuery();
    EXPECT_TRUE(mx->cond().unit.isEmpty());
    EXPECT_TRUE(lab->isHidden());
}

TEST_F(CurrentWindows, ConditionRefusesAUnitTheOperatorMayNotRead)
{
    rightsOnly(QStringLiteral("customer"), QStringLiteral("C9901"));
    answerDialog([](WlCondDialog* d) { d->txtItem->setText(QStringLiteral("C9902")); });
    runWlKind(23);
    EXPECT_EQ(openWlWindow(23), nullptr);
    ASSERT_FALSE(ui::shownMessages().isEmpty());
    EXPECT_EQ(ui::shownMessages().first().text, QStringLiteral("此操作员无客户：乙公司的权限"));
    EXPECT_EQ(tasks, (QStringList{"+GL160203", "-GL160203"}));
    answerDialog();
    runWlKind(23);
    ASSERT_NE(openWlWindow(23), nullptr);
}

TEST_F(CurrentWindows, MultiColumnBookSpreadsTheUnitsLinesOverItsSubAccounts)
{
    answerDialog();
    runWlKind(29);
    WlBookWindow* w = openWlWindow(29);
    ASSERT_NE(w, nullptr);
    const BookLayout l = w->source()->layout(w->pageStyle());
    QStringList captions;
    for (const BookColumn& col : l.columns) captions << col.group + QLatin1Char('/') + col.caption;
    EXPECT_TRUE(captions.join(QLatin1Char(',')).contains(QStringLiteral("科目774001"))) << captions.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(captions.join(QLatin1Char(',')).contains(QStringLiteral("科目774002")));
    // Two lines (debit 70 on 774001, credit 20 on 774002): the last line's balance is 50 借.
    const BookPage& p = w->currentPage();
    int lines = 0;
    const BookRow* last = nullptr;
    for (const BookRow& r : p.rows)
        if (r.kind == BookRowKind::Line) {
            ++lines;
            last = &r;
        }
    ASSERT_EQ(lines, 2);
    EXPECT_TRUE(last->cells.contains(QStringLiteral("50.00")));
    // Drill to the voucher of a line.
    for (int i = 0; i < p.rows.size(); ++i)
        if (p.rows[i].kind == BookRowKind::Line) {
            selectRow(w, i);
            break;
        }
    w->rDrill();
    ASSERT_EQ(vouchers.size(), 1);
    EXPECT_EQ(vouchers[0].voucher.number, 4);
    // An account without customer sub-accounts is refused.
    WlCond c = w->cond();
    c.account = QStringLiteral("8820");
    EXPECT_THROW(showWlBook(c, false), std::invalid_argument);
}

TEST_F(CurrentWindows, TheBalanceTablesAuxiliaryDrillLandsHere)
{
    for (const char* title : {"客户科目余额表", "客户部门余额表", "客户项目余额表", "供应商科目余额表"})
        EXPECT_TRUE(hasDrillTarget(QString::fromUtf8(title))) << title;
    DrillRequest r;
    r.account = QStringLiteral("8820");
    r.monthFrom = 1;
    r.monthTo = 2;
    ASSERT_TRUE(drillTo(QStringLiteral("客户项目余额表"), r));
    WlBookWindow* w = openWlWindow(5);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->cond().itemClass, QStringLiteral("01"));
    // The drill's months show as the menu's do.
    const QString year = QString::number(sys->Periods().year);
    ASSERT_TRUE(w->LabPeriod && w->LblPeriod);
    EXPECT_TRUE(w->LabPeriod->isVisibleTo(w));
    EXPECT_EQ(w->LabPeriod->text(), QStringLiteral("月份："));
    EXPECT_EQ(w->LblPeriod->text(), year + QStringLiteral(".01-") + year + QStringLiteral(".02"));
    r.monthFrom = r.monthTo = 3;
    ASSERT_TRUE(drillTo(QStringLiteral("客户项目余额表"), r));
    EXPECT_EQ(openWlWindow(5), w);
    EXPECT_EQ(w->LblPeriod->text(), year + QStringLiteral(".03-") + year + QStringLiteral(".03"));
    EXPECT_GE(rowOf(w, QStringLiteral("code1"), QStringLiteral("Q01")), 0);
    ASSERT_TRUE(drillTo(QStringLiteral("供应商科目余额表"), r));
    ASSERT_NE(openWlWindow(11), nullptr);
}

// The balance table's (and the clearing window's) drills into these books, by an operator who
// may read account 8821 only: an account outside the rights is refused with the condition
// dialog's message and no book opens; 8821 opens with its rows.
static QString shownRows(WlBookWindow* w);

TEST_F(CurrentWindows, DrillsReadOnlyTheAccountsOfTheRights)
{
    c->Execute(QStringLiteral("UPDATE AccInformation SET cValue = 'True' WHERE cSysID = 'GL' AND cName = 'bQryCtlSubj'"));
    rightsOnly(QStringLiteral("code"), QStringLiteral("8821"));
    ASSERT_TRUE(sys->AccInfo().QryByKm);
    auto kindOf = [](const QString& title) {
        for (int k : wlMenuKinds())
            if (wlTitle(k) == title) return k;
        return 0;
    };
    struct Door {
        const char* target;
        const char* account;
        const char* refusal; // "" opens
        const char* shown;   // a text of the opened book's rows
    };
    for (const Door& d : {Door{"客户科目余额表", "8820", "此操作员无科目编码8820的权限", ""},
                          Door{"客户项目余额表", "8820", "此操作员无科目编码8820的权限", ""},
                          Door{"客户部门余额表", "8820", "此操作员无科目编码8820的权限", ""},
                          Door{"供应商科目余额表", "8830", "此操作员无科目编码8830的权限", ""},
                          Door{"客户科目余额表", "8821", "", "150.00"}}) {
        SCOPED_TRACE(std::string(d.target) + " " + d.account);
        const int kind = kindOf(QString::fromUtf8(d.target));
        ASSERT_NE(kind, 0);
        DrillRequest r;
        r.account = QString::fromLatin1(d.account);
        r.monthFrom = 1;
        r.monthTo = 2;
        ui::clearShownMessages();
        tasks.clear();
        ASSERT_TRUE(drillTo(QString::fromUtf8(d.target), r));
        WlBookWindow* w = openWlWindow(kind);
        if (*d.refusal) {
            ASSERT_EQ(ui::shownMessages().size(), 1);
            EXPECT_EQ(ui::shownMessages().first().text, QString::fromUtf8(d.refusal));
            EXPECT_EQ(ui::shownMessages().first().title, QStringLiteral("提示信息"));
            EXPECT_EQ(w, nullptr);
            EXPECT_TRUE(tasks.isEmpty()) << tasks.join(QLatin1Char(' ')).toStdString();
            continue;
        }
        EXPECT_TRUE(ui::shownMessages().isEmpty()) << ui::shownMessages().value(0).text.toStdString();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->cond().account, r.account);
        EXPECT_TRUE(shownRows(w).contains(QString::fromUtf8(d.shown))) << shownRows(w).toStdString();
        w->close();
        delete w;
    }
}

// 客户余额表 from the menu: the unit combo offers every unit (no "全部") on the dialog's and the
// table shows one unit at a time, over every account (no account label or combo); choosing
// another unit (here by keyboard) shows its rows. The
// by-account table has no unit combo; the three-column table offers every unit, on the dialog's.
TEST_F(CurrentWindows, BalanceTableUnitComboFromTheMenu)
{
    WlBookWindow* w = openCustomerTable(QStringLiteral("C9901"));
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->CombItem1);
    EXPECT_TRUE(w->CombItem1->isVisibleTo(w));
    EXPECT_FALSE(w->cboAccount->isVisibleTo(w));
    EXPECT_FALSE(w->findChild<QLabel*>(QStringLiteral("LabItem"))->isVisibleTo(w));
    EXPECT_EQ(w->LabItem1->text(), QStringLiteral("客户"));
    QStringList offered;
    for (int i = 0; i < w->CombItem1->count(); ++i) offered << w->CombItem1->itemText(i);
    EXPECT_EQ(offered, everyCustomer());
    EXPECT_EQ(w->CombItem1->currentText(), QStringLiteral("C9901  甲公司"));
    EXPECT_EQ(w->cond().unit, QStringLiteral("C9901"));
    const QString year = QString::number(sys->Periods().year);
    EXPECT_TRUE(w->LblPeriod->isVisibleTo(w));
    EXPECT_EQ(w->LblPeriod->text(), year + QStringLiteral(".01-") + year + QStringLiteral(".02"));
    auto shown = [w] {
        QString all;
        for (const BookRow& r : w->currentPage().rows) all += r.cells.join(QLatin1Char('|')) + QLatin1Char('\n');
        return all;
    };
    // C9901 on 8820 over months 1-2: 1,000 + 300 - 120 = 1,180 借.
    QString all = shown();
    EXPECT_TRUE(all.contains(QStringLiteral("甲公司")) && all.contains(QStringLiteral("1,180.00"))) << all.toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("乙公司"))) << all.toStdString();
    w->CombItem1->setFocus();
    QTest::keyClick(w->CombItem1, Qt::Key_Down);
    EXPECT_EQ(w->cond().unit, QStringLiteral("C9902"));
    // C9902 on 8821: 200 贷 + 50 = 150 贷.
    all = shown();
    EXPECT_TRUE(all.contains(QStringLiteral("乙公司")) && all.contains(QStringLiteral("150.00"))) << all.toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("甲公司")) || all.contains(QStringLiteral("1,180.00"))) << all.toStdString();
    EXPECT_LE(w->minimumSizeHint().width(), 1280);
    if (!qEnvironmentVariableIsEmpty("GL_SHOT_DIR")) w->resize(1280, 800);
    test::shootWindow(w, "wl-balance-units.png", "GL_SHOT_DIR");
    // 查询 again with another unit: the combo follows it.
    answerDialog([](WlCondDialog* d) { d->txtItem->setText(QStringLiteral("C9902")); });
    w->rQuery();
    EXPECT_EQ(w->CombItem1->currentText(), QStringLiteral("C9902  乙公司"));
    EXPECT_EQ(w->cond().unit, QStringLiteral("C9902"));

    answerDialog();
    runWlKind(1);
    ASSERT_NE(openWlWindow(1), nullptr);
    EXPECT_FALSE(openWlWindow(1)->CombItem1->isVisibleTo(openWlWindow(1)));
    EXPECT_TRUE(openWlWindow(1)->cond().unit.isEmpty());

    answerDialog([](WlCondDialog* d) { d->txtItem->setText(QStringLiteral("C9902")); });
    runWlKind(3);
    WlBookWindow* three = openWlWindow(3);
    ASSERT_NE(three, nullptr);
    EXPECT_TRUE(three->CombItem1->isVisibleTo(three));
    EXPECT_EQ(three->CombItem1->count(), int(c->scalar(QStringLiteral("SELECT count(*) FROM customer")).toLongLong()));
    EXPECT_EQ(three->CombItem1->currentText(), QStringLiteral("C9902  乙公司"));
    // The three-column table shows no months.
    EXPECT_FALSE(three->LabPeriod->isVisibleTo(three));
    EXPECT_FALSE(three->LblPeriod->isVisibleTo(three));
}

// A unit the operator may not read is refused by name; the combo goes back to the unit shown.
TEST_F(CurrentWindows, DepartmentBalanceTableNamesItsDepartmentAndUnitRange)
{
    answerDialog(deptRange("Q1", "销售一部", "C9901", "C9902"));
    runWlKind(4);
    WlBookWindow* w = openWlWindow(4);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->LabItem1 && w->CombItem1);
    EXPECT_TRUE(w->LabItem1->isVisibleTo(w));
    EXPECT_FALSE(w->CombItem1->isVisibleTo(w));
    EXPECT_EQ(w->LabItem1->text(), QStringLiteral("部门: 销售一部 - 销售一部      客户: 甲公司 - 乙公司"));
    // 查询 with no unit range: the range's names are empty, the department stays named.
    answerDialog(deptRange("Q2", "", "", ""));
    w->rQuery();
    EXPECT_EQ(w->LabItem1->text(), QStringLiteral("部门: 销售二部 -       客户:  - "));
}

TEST_F(CurrentWindows, DepartmentBalanceTablePrintsItsHeadLineAndNamesItsRowsOnEveryPageAcross)
{
    WlBookWindow* w = fromMenu(4, deptRange("Q1", "销售一部", "C9901", "C9902"));
    ASSERT_NE(w, nullptr);
    QTemporaryDir tmp;
    const BookPrintScope printEnv(tmp);
    auto pages = [&](const QString& name) {
        const QString pdf = tmp.filePath(name);
        EXPECT_EQ(w->printToPdf(pdf), 0);
        return pdfText(pdf).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    };
    // Every page carries the line the window shows above the table.
    const QStringList ranged = pages(QStringLiteral("ranged.pdf"));
    ASSERT_FALSE(ranged.isEmpty());
    for (const QString& page : ranged) {
        const QString packed = QString(page).remove(QRegularExpression(QStringLiteral("\\s")));
        for (const char* part : {"部门:销售一部-销售一部", "客户:甲公司-乙公司"})
            EXPECT_TRUE(packed.contains(QString::fromUtf8(part))) << part << "\n" << page.toStdString();
    }

    // Without a unit range the unit's name is in the body alone. The table is wider than the
    // page, and its department's and unit's code and name leave room beside them for the
    // amounts: every page across names its rows with all four.
    answerDialog(deptRange("Q1", "", "", ""));
    w->rQuery();
    const QStringList wide = pages(QStringLiteral("wide.pdf"));
    ASSERT_GE(wide.size(), 2);
    for (const QString& page : wide)
        for (const char* part : {"Q1", "C9901", "甲公司"})
            EXPECT_TRUE(page.contains(QString::fromUtf8(part))) << part << "\n" << page.toStdString();
}

// Every page of a print carries the account and item lines its window shows above the grid:
// the department ledgers their department and unit range, the by-account, three-column and
// multi-column ledgers their account by name and code.
TEST_F(CurrentWindows, BooksPrintTheAccountAndItemLinesTheirWindowsShow)
{
    // The supplier account keeps departments too, its lines those of 销售二部.
    c->Execute(QStringLiteral("UPDATE code SET bdept = 1 WHERE ccode = '8830'"));
    for (const char* table : {"GL_accvouch", "GL_accass"})
        c->Execute(QStringLiteral("UPDATE %1 SET cdept_id = 'Q2' WHERE ccode = '8830'").arg(QLatin1String(table)));
    startSession();
    struct Case {
        int kind;
        std::function<void(WlCondDialog*)> adjust;
        QStringList lines; // whitespace left out
    };
    auto account = [](const char* code) {
        return [code](WlCondDialog* d) { d->cboKm->setCurrentIndex(d->cboKm->findData(QLatin1String(code))); };
    };
    const QList<Case> cases{
        {24, deptRange("Q1", "Q1", "C9901", "C9902"), {QStringLiteral("部门:销售一部-销售一部"), QStringLiteral("客户:甲公司-乙公司"), QStringLiteral("科目：全部")}},
        {34, deptRange("销售二部", "", "V9901", ""), {QStringLiteral("部门:销售二部-"), QStringLiteral("供应商:丙公司-"), QStringLiteral("科目：全部")}},
        {21, account("8820"), {QStringLiteral("科目：科目8820(8820)")}},
        {23, {}, {QStringLiteral("科目：科目8820(8820)"), QStringLiteral("客户：C9901甲公司")}},
        {29, {}, {QStringLiteral("科目：科目7740(7740)"), QStringLiteral("客户：C9901甲公司")}},
        {1, account("8821"), {QStringLiteral("科目：8821科目8821")}},
        {4, deptRange("Q1", "Q1", "", ""), {QStringLiteral("部门:销售一部-销售一部"), QStringLiteral("科目：全部")}},
    };
    QTemporaryDir tmp;
    const BookPrintScope printEnv(tmp);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.kind);
        WlBookWindow* w = fromMenu(k.kind, k.adjust);
        ASSERT_NE(w, nullptr);
        ASSERT_FALSE(w->currentPage().rows.isEmpty());
        const QString pdf = tmp.filePath(QStringLiteral("kind%1.pdf").arg(k.kind));
        ASSERT_EQ(w->printToPdf(pdf), 0);
        const QStringList pages = pdfText(pdf).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        ASSERT_FALSE(pages.isEmpty());
        for (const QString& page : pages) {
            const QString packed = QString(page).remove(QRegularExpression(QStringLiteral("\\s")));
            for (const QString& line : k.lines) EXPECT_TRUE(packed.contains(line)) << line.toStdString() << "\n" << page.toStdString();
            EXPECT_FALSE(page.contains(QStringLiteral("…"))) << page.toStdString();
        }
        w->close();
    }
}

// The condition dialog comes back with the session's last condition of its kind; another
// session (another login) starts from an empty one.
TEST_F(CurrentWindows, ConditionDialogKeepsTheLastConditionOfItsSessionOnly)
{
    WlBookWindow* w = fromMenu(24, deptRange("Q1", "Q1", "C9901", "C9902"));
    ASSERT_NE(w, nullptr);
    w->close();
    auto reopened = [] {
        QStringList boxes;
        QTimer::singleShot(0, [&boxes] {
            if (auto* d = qobject_cast<WlCondDialog*>(QApplication::activeModalWidget())) {
                for (QLineEdit* box : {d->txtItem, d->txtItem1, d->txtUnitFrom, d->txtUnitTo}) boxes << box->text();
                d->reject();
            }
        });
        runWlKind(24);
        return boxes;
    };
    EXPECT_EQ(reopened(), (QStringList{QStringLiteral("Q1"), QStringLiteral("Q1"), QStringLiteral("C9901"), QStringLiteral("C9902")}));
    startSession();
    EXPECT_EQ(reopened(), (QStringList{QString(), QString(), QString(), QString()}));
}

TEST_F(CurrentWindows, BalanceTableUnitComboRefusesAUnitTheOperatorMayNotRead)
{
    rightsOnly(QStringLiteral("customer"), QStringLiteral("C9901"));
    // The dialog refuses a range with C9902 and lists readable units alone: a list handed over
    // holds it.
    WlBookWindow* w = handedCustomerTable();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->cond().unit, QStringLiteral("C9901"));
    ui::clearShownMessages();
    w->CombItem1->setCurrentIndex(1);
    ASSERT_FALSE(ui::shownMessages().isEmpty());
    EXPECT_EQ(ui::shownMessages().first().text, QStringLiteral("此操作员无客户：乙公司的权限"));
    EXPECT_EQ(w->CombItem1->currentIndex(), 0);
    EXPECT_EQ(w->cond().unit, QStringLiteral("C9901"));
    QString all;
    for (const BookRow& r : w->currentPage().rows) all += r.cells.join(QLatin1Char('|'));
    EXPECT_FALSE(all.contains(QStringLiteral("乙公司")));
}

// The salesperson, class and district tables from the menu: the item combo offers "全部" and
// the view's items, on the dialog's item; choosing another item shows its rows only, "全部"
// those of every item (posted months 1-2 on every customer account).
TEST_F(CurrentWindows, BalanceTableItemComboOfTheSalespersonClassAndDistrictViews)
{
    // C9901 on 8820 (张三, X1, Z1): 1,000 + 300 - 120 = 1,180 借, with 774001/774002 (no
    // salesperson) + 70 - 20 = 1,230 借; C9902 on 8821 (李四, X2, Z2): 200 贷 + 50 = 150 贷.
    const QString cus2 = QStringLiteral("150.00");
    struct Case {
        int kind;
        const char* caption;
        const char* archive; // the archive listed after "全部" (none: the names of the lines)
        QStringList fixture; // the fixture's entries, in this order
        const char* start;   // the dialog's item, its entry
        const char* other;   // the other customer's entry
        const char* cus1;    // C9901's closing
        const char* total;   // the total's closing under "全部" (none: not checked)
    };
    const QList<Case> cases = {
        {6, "业务员", nullptr, {QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("王五")}, "张三", "李四", "1,180.00", nullptr},
        {7, "客户分类", "customerclass", {QStringLiteral("X1  重点客户"), QStringLiteral("X2  一般客户")}, "X1  重点客户", "X2  一般客户",
         "1,230.00", "1,080.00"},
        {8, "地区分类", "districtclass", {QStringLiteral("Z1  华东"), QStringLiteral("Z2  华北")}, "Z1  华东", "Z2  华北", "1,230.00",
         "1,080.00"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.kind);
        const QString cus1 = QString::fromUtf8(k.cus1);
        const QString start = QString::fromUtf8(k.start);
        WlBookWindow* w = fromMenu(k.kind, [start](WlCondDialog* d) { d->txtItem->setText(start.section(QLatin1Char(' '), 0, 0)); });
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(w->CombItem1);
        EXPECT_TRUE(w->CombItem1->isVisibleTo(w));
        EXPECT_EQ(w->LabItem1->text(), QString::fromUtf8(k.caption));
        if (k.kind == 6) {
            // A salesperson shows in one column, by name.
            const BookLayout& l = w->grid()->bookLayout();
            const BookColumn& code = l.columns[l.indexOf(QStringLiteral("code1"))];
            EXPECT_EQ(code.group + QLatin1Char('/') + code.caption, QStringLiteral("业务员/名称"));
            EXPECT_GT(w->grid()->columnWidth(l.indexOf(QStringLiteral("code1"))), 0);
            EXPECT_TRUE(w->grid()->isColumnHidden(l.indexOf(QStringLiteral("name1"))) ||
                        w->grid()->columnWidth(l.indexOf(QStringLiteral("name1"))) == 0);
        }
        QStringList offered;
        for (int i = 0; i < w->CombItem1->count(); ++i) offered << w->CombItem1->itemText(i);
        ASSERT_FALSE(offered.isEmpty());
        EXPECT_EQ(offered.first(), QStringLiteral("全部"));
        // Code order: the fixture's entries keep theirs; an archive's every row is offered.
        QStringList fixtureOnes;
        for (const QString& t : offered)
            if (k.fixture.contains(t)) fixtureOnes << t;
        EXPECT_EQ(fixtureOnes, k.fixture);
        if (k.archive)
            EXPECT_EQ(offered.size(), 1 + c->scalar(QStringLiteral("SELECT count(*) FROM ") + QString::fromLatin1(k.archive)).toInt());
        else
            EXPECT_EQ(offered.size(), 1 + k.fixture.size());
        EXPECT_EQ(w->CombItem1->currentText(), start);
        auto shown = [w] {
            QString all;
            for (const BookRow& r : w->currentPage().rows) all += r.cells.join(QLatin1Char('|')) + QLatin1Char('\n');
            return all;
        };
        QString all = shown();
        EXPECT_TRUE(all.contains(QStringLiteral("甲公司")) && all.contains(cus1)) << all.toStdString();
        EXPECT_FALSE(all.contains(QStringLiteral("乙公司")) || all.contains(cus2)) << all.toStdString();
        w->CombItem1->setCurrentIndex(w->CombItem1->findText(QString::fromUtf8(k.other)));
        all = shown();
        EXPECT_TRUE(all.contains(QStringLiteral("乙公司")) && all.contains(cus2)) << all.toStdString();
        EXPECT_FALSE(all.contains(QStringLiteral("甲公司")) || all.contains(cus1)) << all.toStdString();
        // "全部": every item's rows; the condition names none.
        w->CombItem1->setFocus();
        QTest::keyClick(w->CombItem1, Qt::Key_Home);
        EXPECT_EQ(w->CombItem1->currentText(), QStringLiteral("全部"));
        all = shown();
        EXPECT_TRUE(all.contains(QStringLiteral("甲公司")) && all.contains(cus1) && all.contains(QStringLiteral("乙公司")) && all.contains(cus2))
            << all.toStdString();
        if (k.total) { EXPECT_TRUE(all.contains(QStringLiteral("合计：")) && all.contains(QString::fromUtf8(k.total))) << all.toStdString(); }
        EXPECT_TRUE(w->cond().salesperson.isEmpty() && w->cond().unitClass.isEmpty() && w->cond().district.isEmpty());
        EXPECT_TRUE(ui::shownMessages().isEmpty());
    }
    // The supplier class table offers the supplier classes.
    answerDialog([](WlCondDialog* d) { d->txtItem->setText(QStringLiteral("Y1")); });
    runWlKind(17);
    ASSERT_NE(openWlWindow(17), nullptr);
    EXPECT_EQ(openWlWindow(17)->CombItem1->count(), 1 + c->scalar(QStringLiteral("SELECT count(*) FROM vendorclass")).toInt());
    EXPECT_EQ(openWlWindow(17)->CombItem1->currentText(), QStringLiteral("Y1  原料供应商"));
}

// A salesperson the operator may not read is refused by name, a class while one of its
// customers is (named by its abbreviation); "全部" while any salesperson of the list (customer
// of a class) is. The combo and the condition stay on the item shown.
TEST_F(CurrentWindows, BalanceTableItemComboRefusesWhatTheOperatorMayNotRead)
{
    salespersonsAsPersons();
    rightsOnly(QStringLiteral("person"), QStringLiteral("P1"));
    rightsOnly(QStringLiteral("customer"), QStringLiteral("C9901"));
    ASSERT_EQ(sys->ResolvePerson(QStringLiteral("李四"), 0), QStringLiteral("P2"));
    auto refused = [](WlBookWindow* w, const QString& pick) {
        const QString shown = w->CombItem1->currentText();
        const WlCond before = w->cond();
        ui::clearShownMessages();
        w->CombItem1->setCurrentIndex(w->CombItem1->findText(pick));
        EXPECT_EQ(w->CombItem1->currentText(), shown) << pick.toStdString();
        EXPECT_EQ(w->cond().salesperson, before.salesperson);
        EXPECT_EQ(w->cond().unitClass, before.unitClass);
        return ui::shownMessages().isEmpty() ? QString() : ui::shownMessages().first().text;
    };
    answerDialog([](WlCondDialog* d) { d->txtItem->setText(QStringLiteral("张三")); });
    runWlKind(6);
    WlBookWindow* w = openWlWindow(6);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->cond().salesperson, QStringLiteral("张三"));
    for (const QString& pick : {QStringLiteral("李四"), QStringLiteral("全部")})
        EXPECT_EQ(refused(w, pick), QStringLiteral("此操作员无业务员李四的权限"));

    answerDialog([](WlCondDialog* d) { d->txtItem->setText(QStringLiteral("X1")); });
    runWlKind(7);
    w = openWlWindow(7);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->cond().unitClass, QStringLiteral("X1"));
    EXPECT_EQ(refused(w, QStringLiteral("X2  一般客户")), QStringLiteral("此操作员无客户：乙公司的权限"));
    // "全部": the first customer refused in code order (the account set's own come first).
    const QString all = refused(w, QStringLiteral("全部"));
    EXPECT_TRUE(all.startsWith(QStringLiteral("此操作员无客户：")) && !all.contains(QStringLiteral("甲公司"))) << all.toStdString();
}

// The multi-column book's unit combo: every customer, no "全部", on the dialog's unit;
// choosing another shows that unit's lines.
TEST_F(CurrentWindows, MultiColumnBookUnitCombo)
{
    answerDialog();
    runWlKind(29);
    WlBookWindow* w = openWlWindow(29);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->CombItem1);
    ASSERT_TRUE(w->toolBar()->findChild<QAction*>(QStringLiteral("tbBalance")));
    EXPECT_FALSE(w->toolBar()->findChild<QAction*>(QStringLiteral("tbBalance"))->isEnabled());
    EXPECT_TRUE(w->CombItem1->isVisibleTo(w));
    EXPECT_EQ(w->CombItem1->count(), c->scalar(QStringLiteral("SELECT count(*) FROM customer")).toInt());
    EXPECT_EQ(w->CombItem1->findText(QStringLiteral("全部")), -1);
    EXPECT_EQ(w->CombItem1->currentText(), QStringLiteral("C9901  甲公司"));
    auto lines = [w] {
        QStringList out;
        for (const BookRow& r : w->currentPage().rows)
            if (r.kind == BookRowKind::Line) out << r.cells.join(QLatin1Char('|'));
        return out;
    };
    // C9901: debit 70 on 774001, credit 20 on 774002, ending 50 借; C9902 has no line there.
    ASSERT_EQ(lines().size(), 2);
    EXPECT_TRUE(lines().last().contains(QStringLiteral("50.00")));
    w->CombItem1->setCurrentIndex(w->CombItem1->findData(QStringLiteral("C9902")));
    EXPECT_EQ(w->cond().unit, QStringLiteral("C9902"));
    EXPECT_TRUE(lines().isEmpty()) << lines().join(QLatin1Char('\n')).toStdString();
    w->CombItem1->setCurrentIndex(w->CombItem1->findData(QStringLiteral("C9901")));
    EXPECT_EQ(lines().size(), 2);
    // 总账 stays disabled after a load, and does nothing.
    auto* sum = w->toolBar()->findChild<QAction*>(QStringLiteral("tbBalance"));
    ASSERT_NE(sum, nullptr);
    EXPECT_FALSE(sum->isEnabled());
    w->runCommand(QStringLiteral("rBalance"));
    for (int kind : {9, 19}) EXPECT_EQ(openWlWindow(kind), nullptr);
}

// A detail ledger's help topic, its digest options and the print margins it keeps on close.
TEST_F(CurrentWindows, DetailLedgerHelpDigestOptionsAndMargins)
{
    QStringList topics;
    bookServices().help = [&topics](const QString& t) { topics << t; };
    WlCond wc;
    wc.kind = 21;
    wc.account = QStringLiteral("8820");
    wc.monthFrom = 1;
    wc.monthTo = 2;
    auto* w = new WlBookWindow(sys, wc);
    EXPECT_TRUE(w->commandNames().contains(QStringLiteral("rDigestOpt")));
    w->runCommand(QStringLiteral("rHelp"));
    EXPECT_EQ(topics, QStringList{QStringLiteral("90200095")});
    // The chosen items join the digests of the lines shown.
    EXPECT_GE(rowOf(w, QStringLiteral("digest"), QStringLiteral("摘要1-1")), 0);
    {
        books::clsDigestDisp opt;
        opt.Init(*c, QStringLiteral("客户三栏明细账"));
        opt.bDept = true;
        opt.SaveOpt(*c);
    }
    delete w;
    w = new WlBookWindow(sys, wc);
    EXPECT_GE(rowOf(w, QStringLiteral("digest"), QStringLiteral("摘要1-1_销售一部")), 0);
    // Closing keeps the control's margins for the detail books' reports.
    long l, t, r, b;
    w->printControl()->rtpGetMargin(l, t, r, b);
    w->printControl()->rtpSetMargin(321, t, 123, b);
    w->close();
    for (int n : {4, 16, 17})
        EXPECT_EQ(c->scalar(QStringLiteral("SELECT iLeftMargin FROM PrintEx WHERE cSystemName = 'AR' AND ntablenum = ?"), {n}).toLongLong(), 321) << n;
    delete w;
    w = new WlBookWindow(sys, wc);
    long l2, t2, r2, b2;
    w->printControl()->rtpGetMargin(l2, t2, r2, b2);
    EXPECT_EQ(l2, 321);
    EXPECT_EQ(r2, 123);
    w->close();
    delete w;
}

// Everything a window shows, a line per row.
static QString shownRows(WlBookWindow* w)
{
    QString all;
    for (const BookRow& r : w->currentPage().rows) all += r.cells.join(QLatin1Char('|')) + QLatin1Char('\n');
    return all;
}
static QStringList comboEntries(const QComboBox* box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
    return out;
}

// 客户余额表 (C9901 shown) to 客户明细账 from C9901's row on 8820: the
// detail's combo holds the table's units on C9901, the account is the row's. Choosing C9902
// (every account) shows its lines; 总账 hands the combo back with the unit shown.
TEST_F(CurrentWindows, DetailFromTheByUnitTableTakesItsUnitCombo)
{
    WlBookWindow* ye = openCustomerTable(QStringLiteral("C9901"));
    ASSERT_NE(ye, nullptr);
    WlBookWindow* mx = drillFrom(ye, QStringLiteral("code2"), QStringLiteral("8820"));
    ASSERT_NE(mx, nullptr);
    ASSERT_TRUE(mx->LabItem1 && mx->CombItem1);
    EXPECT_TRUE(mx->CombItem1->isVisibleTo(mx));
    EXPECT_TRUE(mx->cboAccount->isVisibleTo(mx));
    EXPECT_EQ(mx->LabItem1->text(), QStringLiteral("客户"));
    EXPECT_EQ(comboEntries(mx->CombItem1), comboEntries(ye->CombItem1));
    EXPECT_EQ(mx->CombItem1->currentText(), QStringLiteral("C9901  甲公司"));
    EXPECT_EQ(mx->cond().unit, QStringLiteral("C9901"));
    EXPECT_EQ(mx->cond().account, QStringLiteral("8820"));
    EXPECT_LE(mx->minimumSizeHint().width(), 1280);
    if (!qEnvironmentVariableIsEmpty("GL_SHOT_DIR")) mx->resize(1280, 800);
    test::shootWindow(mx, "wl-detail-units.png", "GL_SHOT_DIR");
    // C9901 on 8820 over months 1-2: 1,000 + 300 - 120 = 1,180.
    QString all = shownRows(mx);
    EXPECT_TRUE(all.contains(QStringLiteral("300.00")) && all.contains(QStringLiteral("120.00")) && all.contains(QStringLiteral("1,180.00")))
        << all.toStdString();
    // Every account, then the other unit: C9902 on 8821, 200 贷 + 50 = 150 贷.
    mx->cboAccount->setCurrentIndex(0);
    EXPECT_TRUE(mx->cond().account.isEmpty());
    EXPECT_TRUE(shownRows(mx).contains(QStringLiteral("70.00"))) << shownRows(mx).toStdString();
    mx->CombItem1->setFocus();
    QTest::keyClick(mx->CombItem1, Qt::Key_Down);
    EXPECT_EQ(mx->cond().unit, QStringLiteral("C9902"));
    all = shownRows(mx);
    EXPECT_TRUE(all.contains(QStringLiteral("乙公司")) && all.contains(QStringLiteral("50.00")) && all.contains(QStringLiteral("150.00")))
        << all.toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("甲公司")) || all.contains(QStringLiteral("1,180.00"))) << all.toStdString();
    EXPECT_TRUE(ui::shownMessages().isEmpty());
    // The print names the unit shown.
    EXPECT_EQ(mx->printHead().value(QStringLiteral("Bm")), QStringLiteral("客户：C9902 乙公司"));

    // 总账: the table takes the detail's combo and unit back.
    selectRow(mx, std::max(0, rowOf(mx, QStringLiteral("pzno"), QStringLiteral("记-0002"))));
    mx->runCommand(QStringLiteral("rBalance"));
    EXPECT_EQ(openWlWindow(2), ye);
    EXPECT_EQ(comboEntries(ye->CombItem1), comboEntries(mx->CombItem1));
    EXPECT_EQ(ye->CombItem1->currentText(), QStringLiteral("C9902  乙公司"));
    EXPECT_EQ(ye->cond().unit, QStringLiteral("C9902"));
    all = shownRows(ye);
    EXPECT_TRUE(all.contains(QStringLiteral("150.00")) && !all.contains(QStringLiteral("1,180.00"))) << all.toStdString();
}

// A unit the operator may not read: the prompt, an empty grid and the condition unchanged;
// choosing a readable unit shows rows again.
TEST_F(CurrentWindows, DetailUnitComboRefusalEmptiesTheGrid)
{
    rightsOnly(QStringLiteral("customer"), QStringLiteral("C9901"));
    WlBookWindow* ye = handedCustomerTable();
    ASSERT_NE(ye, nullptr);
    WlBookWindow* mx = drillFrom(ye, QStringLiteral("code2"), QStringLiteral("8820"));
    ASSERT_NE(mx, nullptr);
    ASSERT_FALSE(mx->currentPage().rows.isEmpty());
    mx->cboAccount->setCurrentIndex(0);
    ui::clearShownMessages();
    mx->CombItem1->setCurrentIndex(mx->CombItem1->findData(QStringLiteral("C9902")));
    ASSERT_FALSE(ui::shownMessages().isEmpty());
    EXPECT_EQ(ui::shownMessages().first().text, QStringLiteral("此操作员无客户：乙公司的权限"));
    EXPECT_EQ(ui::shownMessages().first().title, QStringLiteral("提示信息"));
    EXPECT_TRUE(mx->currentPage().rows.isEmpty()) << shownRows(mx).toStdString();
    EXPECT_EQ(mx->grid()->Rows(), 0);
    EXPECT_EQ(mx->cond().unit, QStringLiteral("C9901"));
    // No rows, no 总账 (and no second prompt).
    ui::clearShownMessages();
    mx->runCommand(QStringLiteral("rBalance"));
    EXPECT_TRUE(ui::shownMessages().isEmpty());
    EXPECT_EQ(ye->cond().unit, QStringLiteral("C9901"));
    EXPECT_EQ(ye->CombItem1->currentText(), QStringLiteral("C9901  甲公司"));
    mx->CombItem1->setCurrentIndex(mx->CombItem1->findData(QStringLiteral("C9901")));
    EXPECT_TRUE(shownRows(mx).contains(QStringLiteral("1,180.00"))) << shownRows(mx).toStdString();
}

// 客户分类余额表 on X1 to 客户分类明细账: the detail's combo holds "全部" and the classes on X1;
// X2 shows C9902's lines, "全部" every unit's.
TEST_F(CurrentWindows, DetailFromTheClassTableTakesItsClassCombo)
{
    WlBookWindow* ye = fromMenu(7, [](WlCondDialog* d) { d->txtItem->setText(QStringLiteral("X1")); });
    ASSERT_NE(ye, nullptr);
    WlBookWindow* mx = drillFrom(ye, QStringLiteral("code2"), QStringLiteral("C9901"));
    ASSERT_NE(mx, nullptr);
    EXPECT_TRUE(mx->CombItem1->isVisibleTo(mx));
    EXPECT_EQ(mx->LabItem1->text(), QStringLiteral("客户分类"));
    EXPECT_EQ(comboEntries(mx->CombItem1), comboEntries(ye->CombItem1));
    EXPECT_EQ(mx->CombItem1->currentText(), QStringLiteral("X1  重点客户"));
    EXPECT_EQ(mx->cond().unitClass, QStringLiteral("X1"));
    QString all = shownRows(mx);
    EXPECT_TRUE(all.contains(QStringLiteral("甲公司")) && all.contains(QStringLiteral("300.00"))) << all.toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("乙公司"))) << all.toStdString();
    mx->CombItem1->setCurrentIndex(mx->CombItem1->findText(QStringLiteral("X2  一般客户")));
    all = shownRows(mx);
    EXPECT_TRUE(all.contains(QStringLiteral("乙公司")) && all.contains(QStringLiteral("150.00"))) << all.toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("甲公司"))) << all.toStdString();
    mx->CombItem1->setCurrentIndex(0);
    EXPECT_EQ(mx->CombItem1->currentText(), QStringLiteral("全部"));
    EXPECT_TRUE(mx->cond().unitClass.isEmpty());
    all = shownRows(mx);
    // C9901 on every account: 1,180 + 70 - 20 = 1,230 借; the total 1,230 - 150 = 1,080 借.
    EXPECT_TRUE(all.contains(QStringLiteral("甲公司")) && all.contains(QStringLiteral("1,230.00")) && all.contains(QStringLiteral("乙公司"))
                && all.contains(QStringLiteral("150.00")) && all.contains(QStringLiteral("1,080.00")))
        << all.toStdString();
    // 总账 hands "全部" back.
    mx->runCommand(QStringLiteral("rBalance"));
    EXPECT_EQ(openWlWindow(7), ye);
    EXPECT_EQ(ye->CombItem1->currentText(), QStringLiteral("全部"));
    EXPECT_TRUE(shownRows(ye).contains(QStringLiteral("乙公司"))) << shownRows(ye).toStdString();
}

// A class table on every account with its accounts as detail: 明细 on an account's row opens the
// detail ledger of that account (chosen in its account combo), the class combo kept.
TEST_F(CurrentWindows, DetailFromAnAccountRowOfTheClassTableShowsThatAccount)
{
    WlBookWindow* ye = fromMenu(7, [](WlCondDialog* d) {
        d->txtItem->setText(QStringLiteral("X1"));
        d->cboKm->setCurrentIndex(0);
        d->CombItem1->setCurrentIndex(d->CombItem1->findText(QStringLiteral("科目")));
    });
    ASSERT_NE(ye, nullptr);
    ASSERT_TRUE(ye->cond().account.isEmpty());
    WlBookWindow* mx = drillFrom(ye, QStringLiteral("code2"), QStringLiteral("774001"));
    ASSERT_NE(mx, nullptr);
    EXPECT_EQ(mx->cond().account, QStringLiteral("774001"));
    EXPECT_EQ(mx->cboAccount->currentData().toString(), QStringLiteral("774001"));
    EXPECT_EQ(mx->CombItem1->currentText(), QStringLiteral("X1  重点客户"));
    const QString all = shownRows(mx);
    EXPECT_TRUE(all.contains(QStringLiteral("70.00"))) << all.toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("1,180.00")) || all.contains(QStringLiteral("|20.00|"))) << all.toStdString();
}

// 总账 from a by-account detail ledger opened on every account: the table shows the row's
// account alone, chosen in its account combo; from a three-column ledger the table runs to 12.
TEST_F(CurrentWindows, BalanceFromTheDetailSelectsTheRowsAccount)
{
    answerDialog();
    runWlKind(21);
    WlBookWindow* mx = openWlWindow(21);
    ASSERT_NE(mx, nullptr);
    ASSERT_TRUE(mx->cond().account.isEmpty());
    EXPECT_FALSE(mx->CombItem1 && mx->CombItem1->isVisibleTo(mx));
    const int r = rowOf(mx, QStringLiteral("pzno"), QStringLiteral("记-0002"));
    ASSERT_GE(r, 0) << shownRows(mx).toStdString();
    selectRow(mx, r);
    mx->runCommand(QStringLiteral("rBalance"));
    WlBookWindow* ye = openWlWindow(1);
    ASSERT_NE(ye, nullptr);
    EXPECT_EQ(ye->cond().account, QStringLiteral("8821"));
    EXPECT_EQ(ye->cboAccount->currentData().toString(), QStringLiteral("8821"));
    const QString all = shownRows(ye);
    EXPECT_TRUE(all.contains(QStringLiteral("150.00"))) << all.toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("1,180.00"))) << all.toStdString();

    answerDialog([](WlCondDialog* d) {
        d->txtItem->setText(QStringLiteral("C9902"));
        d->cboKm->setCurrentIndex(d->cboKm->findData(QStringLiteral("8821")));
    });
    runWlKind(23);
    WlBookWindow* three = openWlWindow(23);
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(three->CombItem1->currentText(), QStringLiteral("C9902  乙公司"));
    three->runCommand(QStringLiteral("rBalance"));
    ASSERT_NE(openWlWindow(3), nullptr);
    EXPECT_EQ(openWlWindow(3)->cond().monthTo, 12);
    EXPECT_EQ(openWlWindow(3)->CombItem1->currentText(), QStringLiteral("C9902  乙公司"));
    EXPECT_EQ(comboEntries(openWlWindow(3)->CombItem1), comboEntries(three->CombItem1));
}

// A double click on a detail line drills to the balance table as 总账 does (the row's account
// alone), and opens no voucher.
TEST_F(CurrentWindows, DoubleClickOnADetailLineDrillsToTheBalanceTable)
{
    answerDialog();
    runWlKind(21);
    WlBookWindow* mx = openWlWindow(21);
    ASSERT_NE(mx, nullptr);
    mx->resize(1200, 600);
    mx->show();
    const int r = rowOf(mx, QStringLiteral("pzno"), QStringLiteral("记-0002"));
    ASSERT_GE(r, 0) << shownRows(mx).toStdString();
    ASSERT_EQ(openWlWindow(1), nullptr);
    vouchers.clear();
    test::doubleClickRow(mx->grid(), r, mx->grid()->bookLayout().indexOf(QStringLiteral("pzno")));
    EXPECT_TRUE(vouchers.isEmpty());
    WlBookWindow* ye = openWlWindow(1);
    ASSERT_NE(ye, nullptr);
    EXPECT_EQ(ye->cond().account, QStringLiteral("8821"));
    const QString all = shownRows(ye);
    EXPECT_TRUE(all.contains(QStringLiteral("150.00"))) << all.toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("1,180.00"))) << all.toStdString();
}

// 总账 checks the rights of the item shown first: a salesperson the operator may not read
// opens no table.
TEST_F(CurrentWindows, BalanceFromTheDetailChecksTheItemsRights)
{
    salespersonsAsPersons();
    WlCond wc;
    wc.kind = 26;
    wc.monthFrom = 1;
    wc.monthTo = 2;
    wc.salesperson = QStringLiteral("李四");
    rightsOnly(QStringLiteral("person"), QStringLiteral("P1"));
    ASSERT_TRUE(showWlBook(wc, false, wlConditionUnits(*sys, wc)));
    WlBookWindow* mx = openWlWindow(26);
    ASSERT_NE(mx, nullptr);
    ASSERT_EQ(mx->CombItem1->currentText(), QStringLiteral("李四"));
    ui::clearShownMessages();
    mx->runCommand(QStringLiteral("rBalance"));
    EXPECT_EQ(openWlWindow(6), nullptr);
    ASSERT_FALSE(ui::shownMessages().isEmpty());
    EXPECT_EQ(ui::shownMessages().first().text, QStringLiteral("此操作员无业务员李四的权限"));
}

// Detail ledgers from the menu fill their item combo as the balance tables do: the by-unit
// ledger every unit on the dialog's, the salesperson, class and district ledgers "全部" and their
// items on the dialog's; the department ledger names its department in the label.
TEST_F(CurrentWindows, DetailLedgerItemComboFromTheMenu)
{
    struct Case {
        int kind;
        const char* item;    // typed into the dialog's item box
        const char* caption; // LabItem1
        const char* first;   // the combo's first entry (null: every unit of the side, the by-unit ledgers)
        const char* current; // the combo's text
        const char* shows;   // an amount of the item's rows
    };
    for (const Case& k : {Case{22, "C9901", "客户", nullptr, "C9901  甲公司", "1,180.00"}, Case{26, "李四", "业务员", "全部", "李四", "150.00"},
                          Case{27, "X2", "客户分类", "全部", "X2  一般客户", "150.00"}, Case{28, "Z1", "地区分类", "全部", "Z1  华东", "1,230.00"},
                          Case{32, "丙公司", "供应商", nullptr, "V9901  丙公司", "580.00"}}) {
        SCOPED_TRACE(k.kind);
        const QString item = QString::fromUtf8(k.item);
        WlBookWindow* w = fromMenu(k.kind, [item](WlCondDialog* d) {
            if (d->txtItem) d->txtItem->setText(item);
        });
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(w->CombItem1);
        EXPECT_TRUE(w->CombItem1->isVisibleTo(w));
        EXPECT_EQ(w->LabItem1->text(), QString::fromUtf8(k.caption));
        if (k.first) EXPECT_EQ(w->CombItem1->itemText(0), QString::fromUtf8(k.first));
        else
            EXPECT_EQ(w->CombItem1->count(),
                      c->scalar(sideOf(k.kind) == WlSide::Customer ? QStringLiteral("SELECT count(*) FROM customer") : QStringLiteral("SELECT count(*) FROM vendor"))
                          .toInt());
        EXPECT_EQ(w->CombItem1->currentText(), QString::fromUtf8(k.current));
        EXPECT_TRUE(shownRows(w).contains(QString::fromUtf8(k.shows))) << shownRows(w).toStdString();
        EXPECT_TRUE(ui::shownMessages().isEmpty()) << ui::shownMessages().value(0).text.toStdString();
        w->close();
    }
    WlBookWindow* dept = fromMenu(24, [](WlCondDialog* d) {
        d->txtItem->setText(QStringLiteral("Q1"));
        d->txtItem1->setText(QStringLiteral("Q1"));
    });
    ASSERT_NE(dept, nullptr);
    EXPECT_TRUE(dept->LabItem1->isVisibleTo(dept));
    EXPECT_FALSE(dept->CombItem1->isVisibleTo(dept));
    EXPECT_EQ(dept->LabItem1->text(), QStringLiteral("部门: 销售一部 - 销售一部      客户:  - "));
    EXPECT_LE(dept->minimumSizeHint().width(), 1280);
}

// The department table's drill hands its label over as it reads.
TEST_F(CurrentWindows, DepartmentDrillCopiesTheItemLabel)
{
    WlBookWindow* ye = fromMenu(4, [](WlCondDialog* d) {
        d->txtItem->setText(QStringLiteral("Q1"));
        d->txtUnitFrom->setText(QStringLiteral("C9901"));
    });
    ASSERT_NE(ye, nullptr);
    WlBookWindow* mx = drillFrom(ye, QStringLiteral("code2"), QStringLiteral("C9901"));
    ASSERT_NE(mx, nullptr);
    EXPECT_TRUE(mx->LabItem1->isVisibleTo(mx));
    EXPECT_FALSE(mx->CombItem1->isVisibleTo(mx));
    EXPECT_EQ(mx->LabItem1->text(), ye->LabItem1->text());
}

// The condition refuses a class or a salesperson the operator may not read, as the item
// combos do.
TEST_F(CurrentWindows, ConditionRefusesAClassOrSalespersonTheOperatorMayNotRead)
{
    salespersonsAsPersons();
    rightsOnly(QStringLiteral("person"), QStringLiteral("P1"));
    rightsOnly(QStringLiteral("customer"), QStringLiteral("C9901"));
    struct Case {
        int kind;
        const char* refused;
        const char* allowed;
        const char* prompt;
    };
    for (const Case& k : {Case{7, "X2", "X1", "此操作员无客户：乙公司的权限"}, Case{27, "X2", "X1", "此操作员无客户：乙公司的权限"},
                          Case{6, "李四", "张三", "此操作员无业务员李四的权限"}, Case{26, "李四", "张三", "此操作员无业务员李四的权限"}}) {
        SCOPED_TRACE(k.kind);
        ui::clearShownMessages();
        const QString refused = QString::fromUtf8(k.refused), allowed = QString::fromUtf8(k.allowed);
        answerDialog([refused](WlCondDialog* d) { d->txtItem->setText(refused); });
        runWlKind(k.kind);
        EXPECT_EQ(openWlWindow(k.kind), nullptr);
        ASSERT_FALSE(ui::shownMessages().isEmpty());
        EXPECT_EQ(ui::shownMessages().first().text, QString::fromUtf8(k.prompt));
        ui::clearShownMessages();
        answerDialog([allowed](WlCondDialog* d) { d->txtItem->setText(allowed); });
        runWlKind(k.kind);
        EXPECT_NE(openWlWindow(k.kind), nullptr);
        EXPECT_TRUE(ui::shownMessages().isEmpty()) << ui::shownMessages().value(0).text.toStdString();
    }
}

// Detail ledgers show their months as the balance tables do, from the menu and from a drill,
// and again after every new condition.
TEST_F(CurrentWindows, DetailLedgersShowTheirMonths)
{
    const QString year = QString::number(sys->Periods().year);
    const QString jan = year + QStringLiteral(".01-") + year + QStringLiteral(".02");
    for (int kind : {21, 23, 26, 29}) {
        SCOPED_TRACE(kind);
        WlBookWindow* w = fromMenu(kind);
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(w->LabPeriod && w->LblPeriod);
        EXPECT_TRUE(w->LabPeriod->isVisibleTo(w) && w->LblPeriod->isVisibleTo(w));
        EXPECT_EQ(w->LabPeriod->text(), QStringLiteral("月份:"));
        EXPECT_EQ(w->LblPeriod->text(), jan);
        // 查询 with other months.
        answerDialog([](WlCondDialog* d) {
            d->cboMonth1->setCurrentIndex(d->cboMonth1->findData(3));
            d->cboMonth2->setCurrentIndex(d->cboMonth2->findData(3));
        });
        w->runCommand(QStringLiteral("rQuery"));
        EXPECT_EQ(w->cond().monthFrom, 3);
        EXPECT_EQ(w->LblPeriod->text(), year + QStringLiteral(".03-") + year + QStringLiteral(".03"));
        w->close();
    }
    // A drill shows the table's months; the three-column table's run to the year's end.
    WlBookWindow* ye = openCustomerTable(QStringLiteral("C9901"));
    ASSERT_NE(ye, nullptr);
    WlBookWindow* mx = drillFrom(ye, QStringLiteral("code2"), QStringLiteral("8820"));
    ASSERT_NE(mx, nullptr);
    EXPECT_TRUE(mx->LblPeriod->isVisibleTo(mx));
    EXPECT_EQ(mx->LblPeriod->text(), ye->LblPeriod->text());
    EXPECT_EQ(mx->LblPeriod->text(), jan);
    WlBookWindow* three = fromMenu(23);
    ASSERT_NE(three, nullptr);
    three->runCommand(QStringLiteral("rBalance"));
    WlBookWindow* threeYe = openWlWindow(3);
    ASSERT_NE(threeYe, nullptr);
    EXPECT_FALSE(threeYe->LblPeriod->isVisibleTo(threeYe));
    three->close();
    selectRow(threeYe, 0);
    threeYe->rDrill();
    three = openWlWindow(23);
    ASSERT_NE(three, nullptr);
    EXPECT_TRUE(three->LblPeriod->isVisibleTo(three));
    EXPECT_TRUE(three->LblPeriod->text().endsWith(year + QStringLiteral(".12"))) << three->LblPeriod->text().toStdString();
}

// The multi-column book's 总账 stays disabled when the text labels are turned off and on
// (the toolbar built again); a detail ledger's stays enabled.
TEST_F(CurrentWindows, MultiColumnBalanceButtonStaysDisabledWhenTheToolbarIsRebuilt)
{
    auto button = [](WlBookWindow* w) -> QAction* {
        for (QAction* a : w->toolBar()->actions())
            if (a->objectName() == QLatin1String("tbBalance")) return a;
        return nullptr;
    };
    auto toggleLabels = [](WlBookWindow* w) {
        std::unique_ptr<QMenu> menu(buildToolbarMenu(w));
        auto* xz = menu->findChild<QAction*>(QStringLiteral("mnuTBXZ"));
        ASSERT_NE(xz, nullptr);
        xz->trigger();
    };
    for (auto [kind, enabled] : {std::pair{29, false}, std::pair{22, true}}) {
        SCOPED_TRACE(kind);
        WlBookWindow* w = fromMenu(kind);
        ASSERT_NE(w, nullptr);
        ASSERT_NE(button(w), nullptr);
        EXPECT_EQ(button(w)->isEnabled(), enabled);
        for (bool captions : {false, true, false, true}) {
            toggleLabels(w);
            ASSERT_NE(button(w), nullptr);
            EXPECT_EQ(button(w)->text().isEmpty(), !captions);
            EXPECT_EQ(button(w)->isEnabled(), enabled) << captions;
        }
    }
}

// Another account chosen in a detail ledger checks the account, then the class or the
// salesperson(s) of the item combo: a refusal shows the prompt, empties the grid and puts the
// combo back on the account shown; a readable account shows rows again.
TEST_F(CurrentWindows, AccountComboChecksTheAccountClassAndSalesperson)
{
    salespersonsAsPersons();
    // Rights grow case by case: the accounts 8820 and 8821, then the salesperson 张三, then the
    // customer C9901 (each case's rows stay readable before the choice).
    ASSERT_TRUE(sys->SetOption(QStringLiteral("GL"), QStringLiteral("bQryCtlSubj"), QStringLiteral("True")));
    c->Execute(QStringLiteral("INSERT INTO aa_holdauth (cBusObId, isUserGroup, cUserId, cACCode, cFuncId) VALUES ('code', 0, 'u9', '8820', 'R')"));
    struct Case {
        int kind;
        const char* archive; // the rights granted before the case
        const char* code;
        const char* salesperson;
        const char* unitClass;
        const char* pick;     // the account chosen
        const char* prompt;
        const char* readable; // an account then shown with rows ("" none: the item stays refused)
    };
    // The balance tables of the same views check alike (1, 6, 7).
    for (const Case& k : {Case{21, "code", "8821", "", "", "774001", "此操作员无科目编码774001的权限", "8820"},
                          Case{26, "person", "P1", "李四", "", "8820", "此操作员无业务员李四的权限", ""},
                          Case{27, "customer", "C9901", "", "X2", "8820", "此操作员无客户：乙公司的权限", ""},
                          Case{1, "code", "8821", "", "", "774001", "此操作员无科目编码774001的权限", "8820"},
                          Case{6, "person", "P1", "李四", "", "8820", "此操作员无业务员李四的权限", ""},
                          Case{7, "customer", "C9901", "", "X2", "8820", "此操作员无客户：乙公司的权限", ""}}) {
        SCOPED_TRACE(k.kind);
        rightsOnly(QString::fromLatin1(k.archive), QString::fromLatin1(k.code));
        ASSERT_TRUE(sys->AccInfo().QryByKm && sys->AccInfo().AssRight);
        WlCond wc;
        wc.kind = k.kind;
        wc.monthFrom = 1;
        wc.monthTo = 2;
        wc.salesperson = QString::fromUtf8(k.salesperson);
        wc.unitClass = QString::fromUtf8(k.unitClass);
        ASSERT_TRUE(showWlBook(wc, false, wlConditionUnits(*sys, wc)));
        WlBookWindow* w = openWlWindow(k.kind);
        ASSERT_NE(w, nullptr);
        const bool rowsBefore = !w->currentPage().rows.isEmpty();
        if (k.kind == 21 || k.kind == 26 || k.kind == 1) {
            EXPECT_TRUE(rowsBefore); // (C9902's rows are not the operator's; the salesperson table shows only readable persons)
        }
        const QString shown = w->cboAccount->currentText();
        ui::clearShownMessages();
        w->cboAccount->setCurrentIndex(w->cboAccount->findData(QString::fromLatin1(k.pick)));
        ASSERT_FALSE(ui::shownMessages().isEmpty());
        EXPECT_EQ(ui::shownMessages().first().text, QString::fromUtf8(k.prompt));
        EXPECT_EQ(ui::shownMessages().first().title, QStringLiteral("提示信息"));
        EXPECT_TRUE(w->currentPage().rows.isEmpty()) << shownRows(w).toStdString();
        EXPECT_EQ(w->cboAccount->currentText(), shown);
        EXPECT_TRUE(w->cond().account.isEmpty());
        if (*k.readable) {
            ui::clearShownMessages();
            w->cboAccount->setCurrentIndex(w->cboAccount->findData(QString::fromLatin1(k.readable)));
            EXPECT_TRUE(ui::shownMessages().isEmpty()) << ui::shownMessages().value(0).text.toStdString();
            EXPECT_EQ(w->cond().account, QString::fromLatin1(k.readable));
            EXPECT_TRUE(shownRows(w).contains(QStringLiteral("1,180.00"))) << shownRows(w).toStdString();
        }
        w->close();
    }
}

namespace {

QAction* toolAction(WlBookWindow* w, const char* name)
{
    for (QAction* a : w->toolBar()->actions())
        if (a->objectName() == QLatin1String(name)) return a;
    return nullptr;
}

// The cells of a balance table's lines: unit or item codes, then opening direction and amount,
// debit, credit, closing direction and amount.
QStringList balanceCells(WlBookWindow* w)
{
    const BookLayout l = w->source()->layout(w->pageStyle());
    QStringList out;
    for (const BookRow& r : w->currentPage().rows) {
        if (r.kind != BookRowKind::Line) continue;
        QStringList cells;
        for (const char* col : {"code1", "code2", "bd", "mb", "md", "mc", "ed", "me"}) cells << r.cell(l.indexOf(QLatin1String(col)));
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

} // namespace

// The customer department table grouped by the unit with the departments as detail rows (the
// dialog's first choice), its figures against sums taken straight from the voucher lines; the
// department grouping and the department range from the dialog again.
TEST_F(CurrentWindows, DepartmentTableGroupedByUnitWithDepartmentsAsDetail)
{
    // C9901 also on 销售二部 (unposted, month 3).
    voucher(3, 2, {{QStringLiteral("8820"), QStringLiteral("C9901"), QStringLiteral("Q2"), QStringLiteral("Q02"), QStringLiteral("张三"), 60, 0}});
    auto months = [](WlCondDialog* d) {
        d->cboMonth2->setCurrentIndex(d->cboMonth2->findData(3));
        d->chkInclude->setChecked(true);
        // Every unit and department (the session's last condition may hold others).
        for (QLineEdit* box : {d->txtItem, d->txtItem1, d->txtUnitFrom, d->txtUnitTo}) box->clear();
        d->cboKm->setCurrentIndex(0);
    };
    QStringList offered;
    WlBookWindow* w = fromMenu(4, [&](WlCondDialog* d) {
        months(d);
        d->OptKH->setChecked(true);
        offered = comboEntries(d->CombItem1);
    });
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(offered, QStringList{QStringLiteral("部门")});
    const BookLayout l = w->source()->layout(w->pageStyle());
    EXPECT_EQ(l.columns[l.indexOf(QStringLiteral("code1"))].group, QStringLiteral("客户"));
    EXPECT_EQ(l.columns[l.indexOf(QStringLiteral("code2"))].group, QStringLiteral("部门"));
    // Per unit and department: the opening items, then the lines of months 1 to 3 (posted or not).
    QStringList expected;
    DbRecordset rs = c->OpenRecordset(QStringLiteral(
        "SELECT v.ccus_id AS u, v.cdept_id AS d, SUM(CASE WHEN v.iperiod < 1 THEN v.md - v.mc ELSE 0 END) AS b,"
        " SUM(CASE WHEN v.iperiod >= 1 THEN v.md ELSE 0 END) AS dr, SUM(CASE WHEN v.iperiod >= 1 THEN v.mc ELSE 0 END) AS cr"
        " FROM GL_accvouch v INNER JOIN code ON code.ccode = v.ccode WHERE code.bcus = 1 AND code.bdept = 1"
        " AND v.ccus_id IS NOT NULL AND v.cdept_id IS NOT NULL AND (v.iflag IS NULL OR v.iflag = 2) AND v.iperiod <= 3"
        " GROUP BY v.ccus_id, v.cdept_id"));
    Money totalDebit;
    for (; !rs.Eof(); rs.MoveNext()) {
        const Money b = rs.money(QStringLiteral("b")), dr = rs.money(QStringLiteral("dr")), cr = rs.money(QStringLiteral("cr"));
        const Money e = b + dr - cr;
        totalDebit += dr;
        expected << QStringList{rs.str(QStringLiteral("u")).trimmed(), rs.str(QStringLiteral("d")).trimmed(), dirText(b), wlMoneyText(b.abs()),
                                wlMoneyText(dr), wlMoneyText(cr), dirText(e), wlMoneyText(e.abs())}
                        .join(QLatin1Char('|'));
    }
    std::sort(expected.begin(), expected.end());
    ASSERT_EQ(expected.size(), 3); // C9901 on two departments, C9902 on one
    EXPECT_EQ(balanceCells(w), expected);
    const BookRow& total = w->currentPage().rows.last();
    EXPECT_EQ(total.kind, BookRowKind::Total);
    EXPECT_EQ(total.cell(l.indexOf(QStringLiteral("md"))), wlMoneyText(totalDebit));

    // 部门为统计项: the departments group, the units are the detail rows.
    answerDialog([&](WlCondDialog* d) {
        months(d);
        d->OptCXXM->setChecked(true);
        offered = comboEntries(d->CombItem1);
    });
    w->rQuery();
    EXPECT_EQ(offered, QStringList{QStringLiteral("客户")});
    QStringList byDept;
    for (const QString& row : balanceCells(w)) byDept << row.section(QLatin1Char('|'), 0, 1);
    EXPECT_EQ(byDept, (QStringList{"Q1|C9901", "Q2|C9901", "Q2|C9902"}));

    // A department range by code and name: 销售二部 alone.
    answerDialog([&](WlCondDialog* d) {
        months(d);
        d->OptKH->setChecked(true);
        d->txtItem->setText(QStringLiteral("Q2"));
        d->txtItem1->setText(QStringLiteral("销售二部"));
    });
    w->rQuery();
    QStringList ranged;
    for (const QString& row : balanceCells(w)) ranged << row.section(QLatin1Char('|'), 0, 1);
    EXPECT_EQ(ranged, (QStringList{"C9901|Q2", "C9902|Q2"}));
    EXPECT_EQ(w->LabItem1->text(), QStringLiteral("部门: 销售二部 - 销售二部      客户:  - "));
    gl::test::shootWindow(w, "wl-dept-by-unit.png", "GL_SHOTS");
}

// Each of the four item boxes looks its item up from its button and on F2; the chosen name
// stands for its code in the condition.
TEST_F(CurrentWindows, ItemBoxesLookTheirItemsUpOnF2)
{
    gSysObj = sys;
    WlCondDialog d(sys, 4);
    d.show();
    struct Case {
        QLineEdit* box;
        const char* button;
        const char* code;  // the row chosen
        const char* shown; // what the box then reads
    };
    QString filter;
    for (const Case& k : {Case{d.txtItem, "ComdCZ", "Q2", "销售二部"}, Case{d.txtItem1, "ComdCZ1", "Q2", "销售二部"},
                          Case{d.txtUnitFrom, "ComdCZ2", "C9902", "乙公司"}, Case{d.txtUnitTo, "ComdCZ3", "C9902", "乙公司"}}) {
        SCOPED_TRACE(k.button);
        ASSERT_NE(k.box, nullptr);
        QPushButton* button = d.findChild<QPushButton*>(QLatin1String(k.button));
        ASSERT_NE(button, nullptr);
        const QString code = QString::fromLatin1(k.code);
        suite::setReferHook([&](suite::ReferDialog& r) {
            filter = r.txtFilter->text();
            for (int i = 0; i < r.rowCount(); ++i)
                if (r.grdRefer->item(i, 0)->text().trimmed() == code) r.chooseRow(i);
        });
        // The typed text filters the list.
        const QString typed = code.left(code.size() - 1);
        k.box->setText(typed);
        QTest::keyClick(k.box, Qt::Key_F2);
        EXPECT_EQ(filter, typed);
        EXPECT_EQ(k.box->text(), QString::fromUtf8(k.shown));
        // The button does the same.
        k.box->clear();
        button->click();
        EXPECT_EQ(k.box->text(), QString::fromUtf8(k.shown));
    }
    suite::clearReferHook();
    const WlCond c = d.condition();
    EXPECT_EQ(c.deptFrom, QStringLiteral("Q2"));
    EXPECT_EQ(c.deptTo, QStringLiteral("Q2"));
    EXPECT_EQ(c.unitFrom, QStringLiteral("C9902"));
    EXPECT_EQ(c.unitTo, QStringLiteral("C9902"));
    gSysObj.reset();
}

// The three-column balance tables have no month row and run from the first month to 12; a view
// without a suitable account cannot be queried.
TEST_F(CurrentWindows, ThreeColumnMonthsAndKindsWithoutAnAccount)
{
    for (int kind : {3, 13}) {
        WlCondDialog d(sys, kind);
        EXPECT_FALSE(d.cboMonth1->isVisibleTo(&d)) << kind;
        const WlCond c = d.condition();
        EXPECT_EQ(c.monthFrom, GetStartMonth(*sys)) << kind;
        EXPECT_EQ(c.monthTo, 12) << kind;
    }
    WlCondDialog detail(sys, 23);
    EXPECT_TRUE(detail.cboMonth1->isVisibleTo(&detail));
    detail.cboMonth2->setCurrentIndex(detail.cboMonth2->findData(3));
    EXPECT_EQ(detail.condition().monthTo, 3);
    // No customer account with departments: 确定 disabled, with the message; projects still there.
    c->Execute(QStringLiteral("UPDATE code SET bdept = 0"));
    ui::clearShownMessages();
    WlCondDialog dept(sys, 4);
    EXPECT_FALSE(dept.cmdOk->isEnabled());
    ASSERT_EQ(ui::shownMessages().size(), 1);
    EXPECT_EQ(ui::shownMessages().first().text, QStringLiteral("请先设置该往来科目，然后才能查询该科目账表！"));
    WlCondDialog project(sys, 5);
    EXPECT_TRUE(project.cmdOk->isEnabled());
    EXPECT_EQ(ui::shownMessages().size(), 1);
}

// Unit, department, class and district boxes: full-width codes are read as typed in ASCII,
// names stand for their codes, a range typed high end first is read from its low end, and a
// text that names nothing is asked about (Yes: back into the box; No: the dialog closes).
TEST_F(CurrentWindows, ItemBoxesRefuseUnknownItemsAndReadReversedRanges)
{
    struct Case {
        int kind;
        const char* from; // TxtItem2 (the by-account unit range) or TxtItem (the view's item)
        const char* to;   // TxtItem3, or TxtItem1 (departments)
        int answer;       // to the question
        const char* asked; // the text asked about, "" none
        const char* codeFrom;
        const char* codeTo;
    };
    const Case cases[] = {
        {2, "Ｃ９９０１", "", ui::vbYes, "", "C9901", ""},
        {2, "乙公司", "", ui::vbYes, "", "C9902", ""},
        {2, "C9999", "", ui::vbYes, "C9999", "", ""},
        {1, "C9902", "C9901", ui::vbYes, "", "C9901", "C9902"},
        {1, "乙公司", "甲公司", ui::vbYes, "", "C9901", "C9902"},
        {1, "C9901", "没有的客户", ui::vbNo, "没有的客户", "", ""},
        {4, "销售二部", "Ｑ１", ui::vbYes, "", "Q1", "Q2"},
        {4, "Q9", "", ui::vbYes, "Q9", "", ""},
        {7, "Ｘ２", "", ui::vbYes, "", "X2", ""},
        {8, "不存在", "", ui::vbNo, "不存在", "", ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.from) + " " + k.to);
        ui::clearShownMessages();
        const int answer = k.answer;
        ui::setMessageScript([answer](const ui::ShownMessage&) { return answer; });
        WlCondDialog d(sys, k.kind);
        QSignalSpy accepted(&d, &QDialog::accepted), rejected(&d, &QDialog::rejected);
        const bool range = viewOf(k.kind) == wlAccount;
        QLineEdit* from = range ? d.txtUnitFrom : d.txtItem;
        QLineEdit* to = range ? d.txtUnitTo : d.txtItem1;
        from->setText(QString::fromUtf8(k.from));
        if (to) to->setText(QString::fromUtf8(k.to));
        if (d.OptCXXM) d.OptCXXM->setChecked(true);
        d.cmdOk_Click();
        const QString asked = QString::fromUtf8(k.asked);
        if (asked.isEmpty()) {
            EXPECT_TRUE(ui::shownMessages().isEmpty()) << ui::shownMessages().value(0).text.toStdString();
            EXPECT_EQ(accepted.count(), 1);
            const WlCond c = d.condition();
            const QString f = range ? c.unitFrom : viewOf(k.kind) == wlUnit ? c.unit : viewOf(k.kind) == wlDept ? c.deptFrom : c.unitClass;
            const QString t = range ? c.unitTo : c.deptTo;
            EXPECT_EQ(f, QString::fromUtf8(k.codeFrom));
            EXPECT_EQ(t, QString::fromUtf8(k.codeTo));
        } else {
            ASSERT_EQ(ui::shownMessages().size(), 1);
            EXPECT_EQ(ui::shownMessages().first().text, QStringLiteral("未找到名称为'") + asked + QStringLiteral("'的查询对象，输入其它条件查询吗？"));
            EXPECT_EQ(accepted.count(), 0);
            EXPECT_EQ(rejected.count(), k.answer == ui::vbNo ? 1 : 0);
        }
    }
    // The table of a reversed range shows both units.
    ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbOK); });
    WlBookWindow* w = fromMenu(3, [](WlCondDialog* d) {
        d->txtItem->setText(QStringLiteral("C9902"));
        d->txtUnitTo->setText(QStringLiteral("C9901"));
    });
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(comboEntries(w->CombItem1), (QStringList{"C9901  甲公司", "C9902  乙公司"}));
}

// 详细 switches the detail rows in place (the book computed again); 累计 shows and hides the
// cumulative columns without computing; both buttons stay pressed while on.
TEST_F(CurrentWindows, BalanceTableDetailAndCumulativeButtons)
{
    // Every account and balance (the session's last condition may hold bounds).
    WlBookWindow* w = fromMenu(1, [](WlCondDialog* d) {
        d->cboKm->setCurrentIndex(0);
        d->txtYE1->clear();
        d->txtYE2->clear();
        d->cboDir->setCurrentIndex(0);
    });
    ASSERT_NE(w, nullptr);
    QAction* xx = toolAction(w, "tbXX");
    QAction* lj = toolAction(w, "tbLJ");
    ASSERT_TRUE(xx && lj);
    EXPECT_EQ(xx->text(), QStringLiteral("详细"));
    EXPECT_EQ(lj->text(), QStringLiteral("累计"));
    const BookLayout l = w->source()->layout(w->pageStyle());
    const int code2 = l.indexOf(QStringLiteral("code2")), sd = l.indexOf(QStringLiteral("sd")), sc = l.indexOf(QStringLiteral("sc"));
    EXPECT_TRUE(xx->isChecked());
    EXPECT_FALSE(lj->isChecked());
    EXPECT_EQ(w->grid()->colWidthTwips(sd), 0);
    EXPECT_EQ(w->grid()->colWidthTwips(sc), 0);
    const QString before = shownRows(w);
    EXPECT_FALSE(before.contains(QStringLiteral("|51.00|")));
    // 累计 computes nothing: a figure changed behind the window stays as shown.
    c->Execute(QStringLiteral("UPDATE GL_accass SET md = md + 10000 WHERE ccode = '8821' AND iperiod = 2"));
    lj->trigger();
    EXPECT_TRUE(lj->isChecked());
    EXPECT_GT(w->grid()->colWidthTwips(sd), 0);
    EXPECT_GT(w->grid()->colWidthTwips(sc), 0);
    EXPECT_EQ(shownRows(w), before);
    // 详细 off: a row per account, no unit columns, 小计 released and disabled.
    xx->trigger();
    EXPECT_FALSE(xx->isChecked());
    EXPECT_EQ(w->grid()->colWidthTwips(code2), 0);
    QStringList codes;
    for (const BookRow& r : w->currentPage().rows) codes << r.cell(0) + QLatin1Char('/') + r.cell(code2);
    EXPECT_EQ(codes, (QStringList{"774001/", "774002/", "8820/", "8821/", "/"}));
    EXPECT_TRUE(shownRows(w).contains(QStringLiteral("|51.00|"))) << shownRows(w).toStdString(); // computed again
    // On again: the unit rows; 累计 still pressed and shown.
    xx->trigger();
    EXPECT_TRUE(xx->isChecked());
    EXPECT_GT(w->grid()->colWidthTwips(code2), 0);
    EXPECT_TRUE(lj->isChecked());
    EXPECT_GT(w->grid()->colWidthTwips(sd), 0);
    lj->trigger();
    EXPECT_FALSE(lj->isChecked());
    EXPECT_EQ(w->grid()->colWidthTwips(sd), 0);
    gl::test::shootWindow(w, "wl-balance-buttons.png", "GL_SHOTS");
}

// 摘要 of the multi-column books: the digest options kept as 客户多栏明细账, and the digests
// follow them.
TEST_F(CurrentWindows, MultiColumnDigestsFollowTheDigestOptions)
{
    WlCond c;
    c.kind = 29;
    c.account = QStringLiteral("7740");
    c.unit = QStringLiteral("C9901");
    c.monthFrom = 1;
    c.monthTo = 2;
    WlBookWindow w(sys, c);
    w.show();
    EXPECT_EQ(w.digestOptions().AccBook, QStringLiteral("客户多栏明细账"));
    const int digest = w.source()->layout(w.pageStyle()).indexOf(QStringLiteral("digest"));
    ASSERT_GE(digest, 0);
    auto digests = [&] {
        QStringList out;
        for (const BookRow& r : w.currentPage().rows)
            if (r.kind == BookRowKind::Line) out << r.cell(digest);
        return out.join(QLatin1Char('|'));
    };
    ASSERT_FALSE(digests().isEmpty());
    EXPECT_FALSE(digests().contains(QStringLiteral("甲公司"))) << digests().toStdString();
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<frmDigestOpt*>(QApplication::activeModalWidget());
        if (!d) return;
        seen = true;
        d->chkCus->setChecked(true);
        d->cmdOK->click();
    });
    QAction* digestOpt = toolAction(&w, "tbDigestOpt");
    ASSERT_TRUE(digestOpt);
    digestOpt->trigger();
    EXPECT_TRUE(seen);
    const QStringList lines = digests().split(QLatin1Char('|'));
    ASSERT_FALSE(lines.isEmpty());
    for (const QString& d : lines) EXPECT_TRUE(d.endsWith(QStringLiteral("_甲公司"))) << d.toStdString();
}

// What a book says while it fills: the balance tables and the ledgers that they work, the
// ledgers each pair of items and the total, the multi-column books their preparation and their
// openings.
TEST_F(CurrentWindows, ProgressTextsWhileABookFills)
{
    const struct {
        int kind;
        const char *account, *unit;
        QStringList texts;
    } cases[] = {
        {1, "8820", "", {"正在处理数据..."}},
        {21, "8821", "", {"正在处理数据...", "正在处理科目8821及乙公司的数据!", "正在处理合计的数据!"}},
        {29, "7740", "C9901", {"正在准备相关数据，请稍候 ...", "正在处理多栏账的期初余额 ...", "正在处理( 科目:774001 客户:C9901 )的第 记-4 号凭证"}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.kind);
        WlCond c;
        c.kind = k.kind;
        c.account = QString::fromLatin1(k.account);
        c.unit = QString::fromLatin1(k.unit);
        c.monthFrom = 1;
        c.monthTo = 2;
        WlBookWindow w(sys, c);
        QStringList said;
        QObject::connect(&w, &BookWindow::progressText, &w, [&said](const QString& t) {
            if (!t.isEmpty() && (said.isEmpty() || said.last() != t)) said << t;
        });
        w.reload();
        EXPECT_EQ(said, k.texts);
    }
}

// The project balance table opens with 小计 pressed and a subtotal after each project; 小计
// takes them off and on again; with the detail rows hidden it is released and disabled, and
// with them back it is pressed again. A new query keeps the choice.
TEST_F(CurrentWindows, ProjectBalanceTableSubtotals)
{
    WlCond c;
    c.kind = 5;
    c.account = QStringLiteral("8820");
    c.itemClass = QStringLiteral("01");
    c.monthFrom = 1;
    c.monthTo = 2;
    ASSERT_TRUE(showWlBook(c, false));
    WlBookWindow* w = openWlWindow(5);
    ASSERT_NE(w, nullptr);
    QAction* xx = toolAction(w, "tbXX");
    QAction* xj = toolAction(w, "tbXJ");
    ASSERT_TRUE(xx && xj);
    auto subtotalShown = [&] { return rowOf(w, QStringLiteral("name1"), QStringLiteral("小计：")) >= 0; };
    EXPECT_TRUE(xx->isChecked());
    EXPECT_TRUE(xj->isChecked());
    EXPECT_TRUE(xj->isEnabled());
    EXPECT_TRUE(subtotalShown());
    xj->trigger();
    EXPECT_FALSE(w->cond().subtotals);
    EXPECT_FALSE(xj->isChecked());
    EXPECT_FALSE(subtotalShown());
    // The choice outlives a new query of the window.
    ASSERT_TRUE(showWlBook(c, false));
    EXPECT_FALSE(xj->isChecked());
    EXPECT_FALSE(subtotalShown());
    xj->trigger();
    EXPECT_TRUE(xj->isChecked());
    EXPECT_TRUE(subtotalShown());
    xx->trigger();
    EXPECT_FALSE(xj->isChecked());
    EXPECT_FALSE(xj->isEnabled());
    EXPECT_FALSE(subtotalShown());
    xx->trigger();
    EXPECT_TRUE(xj->isEnabled());
    EXPECT_TRUE(xj->isChecked());
    EXPECT_TRUE(subtotalShown());
}

// The three-column balance table has no detail rows, cumulative columns or subtotals: 详细, 累计
// and 小计 are off its toolbar, opened from the menu or from 总账 of a three-column ledger.
// The multi-column ledgers have no page style to choose: the style combo stays hidden, also
// when the book is computed again.
TEST_F(CurrentWindows, ThreeColumnTableButtonsAndMultiColumnStyleCombo)
{
    WlBookWindow* menu = fromMenu(3);
    ASSERT_NE(menu, nullptr);
    WlBookWindow* three = fromMenu(33);
    ASSERT_NE(three, nullptr);
    three->runCommand(QStringLiteral("rBalance"));
    WlBookWindow* drilled = openWlWindow(13);
    ASSERT_NE(drilled, nullptr);
    for (WlBookWindow* w : {menu, drilled}) {
        QStringList shown;
        for (QAction* a : w->toolBar()->actions())
            if (a->isVisible() && !a->isSeparator()) shown << a->objectName();
        EXPECT_EQ(shown, (QStringList{"tbPrint", "tbPreview", "tbDataOut", "tbQuery", "tbDrill", "tbHelp", "tbExit"})) << w->kind();
    }

    WlBookWindow* mc = fromMenu(29);
    ASSERT_NE(mc, nullptr);
    EXPECT_FALSE(mc->styleCombo()->isVisibleTo(mc));
    mc->reload();
    EXPECT_FALSE(mc->styleCombo()->isVisibleTo(mc));
}

// The three-column and multi-column books take their unit in the item boxes (TxtItem, and in
// the three-column books TxtItem3 for a range), each with its look-up button; without a unit
// the dialog refuses. The three-column account list offers the accounts alone (no "全部"), and a
// range typed high end first lists its units low to high in the book.
TEST_F(CurrentWindows, ThreeColumnAndMultiColumnUnitsInTheItemBoxes)
{
    for (int kind : {3, 13, 23, 33, 29, 39}) {
        SCOPED_TRACE(kind);
        WlCondDialog d(sys, kind);
        EXPECT_EQ(d.findChild<QComboBox*>(QStringLiteral("cboUnit")), nullptr);
        ASSERT_NE(d.txtItem, nullptr);
        EXPECT_EQ(d.txtItem->objectName(), QStringLiteral("TxtItem"));
        EXPECT_NE(d.findChild<QPushButton*>(QStringLiteral("ComdCZ")), nullptr);
        const bool three = viewOf(kind) == wlThreeCol;
        EXPECT_EQ(d.txtUnitTo != nullptr, three);
        if (three) {
            EXPECT_EQ(d.txtUnitTo->objectName(), QStringLiteral("TxtItem3"));
            EXPECT_NE(d.findChild<QPushButton*>(QStringLiteral("ComdCZ3")), nullptr);
            // The side's accounts, without "全部".
            QStringList accounts;
            for (DbRecordset rs = c->OpenRecordset(sideOf(kind) == WlSide::Customer ? QStringLiteral("SELECT ccode FROM code WHERE bcus = 1 ORDER BY ccode")
                                                                                  : QStringLiteral("SELECT ccode FROM code WHERE bsup = 1 ORDER BY ccode"));
                 !rs.Eof(); rs.MoveNext())
                accounts << rs.str(QStringLiteral("ccode")).trimmed();
            QStringList listed;
            for (int i = 0; i < d.cboKm->count(); ++i) listed << d.cboKm->itemData(i).toString();
            EXPECT_EQ(listed, accounts);
            EXPECT_LT(d.cboKm->findText(QStringLiteral("全部")), 0);
        }
        // No unit: refused, the focus in TxtItem.
        d.txtItem->clear();
        if (d.txtUnitTo) d.txtUnitTo->clear();
        QSignalSpy accepted(&d, &QDialog::accepted);
        ui::clearShownMessages();
        d.cmdOk_Click();
        EXPECT_EQ(accepted.count(), 0);
        ASSERT_EQ(ui::shownMessages().size(), 1);
        EXPECT_EQ(ui::shownMessages().first().text,
                  QStringLiteral("必须输入") + sideWord(sideOf(kind)) + QStringLiteral("条件才能查询！"));
        EXPECT_EQ(ui::shownMessages().first().style & 0x70, int(ui::vbExclamation));
    }
    // 客户三栏余额表 over 乙公司 .. C9901 (typed high end first).
    WlCondDialog d(sys, 3);
    d.txtItem->setText(QStringLiteral("乙公司"));
    d.txtUnitTo->setText(QStringLiteral("C9901"));
    gl::test::shootWindow(&d, "wl-three-column-units.png", "GL_SHOTS");
    const WlCond cond = d.condition();
    EXPECT_EQ(cond.unit, QStringLiteral("C9901"));
    EXPECT_EQ(cond.unitFrom, QStringLiteral("C9901"));
    EXPECT_EQ(cond.unitTo, QStringLiteral("C9902"));
    WlBookWindow* w = fromMenu(3, [](WlCondDialog* d) {
        d->txtItem->setText(QStringLiteral("乙公司"));
        d->txtUnitTo->setText(QStringLiteral("C9901"));
    });
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(comboEntries(w->CombItem1), (QStringList{"C9901  甲公司", "C9902  乙公司"}));
    EXPECT_EQ(w->CombItem1->currentText(), QStringLiteral("C9901  甲公司"));
    EXPECT_LT(w->cboAccount->findText(QStringLiteral("全部")), 0);
}

// The by-unit books (客户余额表, 供应商余额表 and their detail ledgers) take one unit in TxtItem
// with its look-up; the account list is hidden (every account, the account range list
// narrowing it) and there is no unit range. The unit typed is the condition's unit.
TEST_F(CurrentWindows, ByUnitBooksTakeOneUnitInTheItemBox)
{
    for (int kind : {2, 12, 22, 32}) {
        SCOPED_TRACE(kind);
        WlCondDialog d(sys, kind);
        d.show();
        ASSERT_NE(d.txtItem, nullptr);
        EXPECT_EQ(d.txtItem->objectName(), QStringLiteral("TxtItem"));
        EXPECT_TRUE(d.txtItem->isVisibleTo(&d));
        EXPECT_NE(d.findChild<QPushButton*>(QStringLiteral("ComdCZ")), nullptr);
        for (const char* name : {"TxtItem1", "TxtItem2", "TxtItem3"}) EXPECT_EQ(d.findChild<QLineEdit*>(QLatin1String(name)), nullptr) << name;
        EXPECT_EQ(d.txtUnitFrom, nullptr);
        EXPECT_EQ(d.txtUnitTo, nullptr);
        EXPECT_FALSE(d.cboKm->isVisibleTo(&d));
        EXPECT_TRUE(d.cboKm->currentData().toString().isEmpty());
        ASSERT_NE(d.Comdkm, nullptr);
        EXPECT_TRUE(d.Comdkm->isVisibleTo(&d));
        const bool cus = sideOf(kind) == WlSide::Customer;
        d.txtItem->setText(cus ? QStringLiteral("乙公司") : QStringLiteral("丙公司"));
        const WlCond c = d.condition();
        EXPECT_EQ(c.unit, cus ? QStringLiteral("C9902") : QStringLiteral("V9901"));
        EXPECT_TRUE(c.unitFrom.isEmpty() && c.unitTo.isEmpty());
        EXPECT_TRUE(c.account.isEmpty());
    }
}

// A balance range whose upper end is below its lower end is refused with the exclamation icon.
TEST_F(CurrentWindows, ReversedBalanceRangeIsRefused)
{
    WlCondDialog d(sys, 2);
    d.txtYE1->setText(QStringLiteral("500"));
    d.txtYE2->setText(QStringLiteral("100"));
    QSignalSpy accepted(&d, &QDialog::accepted);
    ui::clearShownMessages();
    d.cmdOk_Click();
    EXPECT_EQ(accepted.count(), 0);
    ASSERT_EQ(ui::shownMessages().size(), 1);
    EXPECT_EQ(ui::shownMessages().first().text, QStringLiteral("余额区间输入错误，后者必须大于前者！"));
    EXPECT_EQ(ui::shownMessages().first().style & 0x70, int(ui::vbExclamation));
}

// The multi-column detail ledgers open on 余额分析 (OptYe); 金额分析 (OptJe) is the other choice.
TEST_F(CurrentWindows, MultiColumnConditionOpensOnBalanceAnalysis)
{
    for (int kind : {29, 39}) {
        WlCondDialog d(sys, kind);
        ASSERT_TRUE(d.OptYe && d.OptJe);
        EXPECT_EQ(d.OptYe->objectName(), QStringLiteral("OptYe"));
        EXPECT_TRUE(d.OptYe->isChecked()) << kind;
        EXPECT_FALSE(d.OptJe->isChecked()) << kind;
        EXPECT_FALSE(d.condition().amountAnalysis) << kind;
        d.OptJe->setChecked(true);
        EXPECT_TRUE(d.condition().amountAnalysis) << kind;
    }
}

// The detail ledgers' month lists begin with the opening entry (month 0), the balance tables'
// do not. From month 0 the opening items are lines of the ledger, as the set holds them, and
// the first month's total sums that month's lines alone.
TEST_F(CurrentWindows, DetailLedgersFromTheOpeningEntryListTheOpeningItems)
{
    for (int kind : {21, 22, 23, 29, 31, 39}) {
        WlCondDialog d(sys, kind);
        ASSERT_GT(d.cboMonth1->count(), 1) << kind;
        EXPECT_EQ(d.cboMonth1->itemData(0).toInt(), 0) << kind;
        EXPECT_EQ(d.cboMonth1->itemText(0), QStringLiteral("期初")) << kind;
        EXPECT_EQ(d.cboMonth2->itemData(0).toInt(), 0) << kind;
    }
    WlCondDialog table(sys, 2);
    EXPECT_EQ(table.cboMonth1->itemData(0).toInt(), 1);
    // The opening items of C9901 as the set holds them.
    QStringList openings;
    for (DbRecordset rs = c->OpenRecordset(QStringLiteral("SELECT md, mc FROM GL_accvouch WHERE iperiod = 0 AND ccus_id = 'C9901' ORDER BY ccode"));
         !rs.Eof(); rs.MoveNext())
        openings << wlMoneyText(rs.money(QStringLiteral("md"))) + QLatin1Char('|') + wlMoneyText(rs.money(QStringLiteral("mc")));
    ASSERT_FALSE(openings.isEmpty());
    for (int kind : {22, 23}) {
        SCOPED_TRACE(kind);
        WlCond cond;
        cond.kind = kind;
        cond.unit = QStringLiteral("C9901");
        cond.unitFrom = cond.unitTo = viewOf(kind) == wlUnit ? QStringLiteral("C9901") : QString();
        cond.account = QStringLiteral("8820");
        cond.monthFrom = 0;
        cond.monthTo = 2;
        ASSERT_EQ(cond.checkText(), QString());
        const WlDetailResult r = LoadWlDetail(*sys, cond);
        QStringList items;
        int firstMonthTotal = -1;
        for (int i = 0; i < r.rows.size(); ++i) {
            const WlDetailRow& row = r.rows[i];
            EXPECT_NE(row.kind, WlDetailRow::Opening);
            if (row.kind == WlDetailRow::Line && row.period == 0) items << wlMoneyText(row.md) + QLatin1Char('|') + wlMoneyText(row.mc);
            if (row.kind == WlDetailRow::MonthTotal && firstMonthTotal < 0) firstMonthTotal = i;
        }
        EXPECT_EQ(items, openings);
        if (kind == 23) {
            // Month 1: its own line (300) in the sums, the opening in the balance.
            ASSERT_GE(firstMonthTotal, 0);
            EXPECT_EQ(r.rows[firstMonthTotal].period, 1);
            EXPECT_EQ(r.rows[firstMonthTotal].md, Money::fromUnits(300));
            EXPECT_EQ(r.rows[firstMonthTotal].balance, Money::fromUnits(1300));
        }
    }
    // The windows from the menu: the period reads from the opening.
    for (int kind : {23, 29}) {
        SCOPED_TRACE(kind);
        ui::clearShownMessages();
        WlBookWindow* w = fromMenu(kind, [](WlCondDialog* d) { d->cboMonth1->setCurrentIndex(0); });
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(ui::shownMessages().isEmpty()) << ui::shownMessages().value(0).text.toStdString();
        EXPECT_EQ(w->cond().monthFrom, 0);
        EXPECT_FALSE(w->currentPage().rows.isEmpty());
        EXPECT_TRUE(w->LblPeriod->text().startsWith(QStringLiteral("期初-"))) << w->LblPeriod->text().toStdString();
    }
}

// With the rights option on, an operator granted C9901 alone: a typed unit, a unit range and a
// department range with something not granted are refused before any book opens; the book's
// unit combo lists the granted units alone.
TEST_F(CurrentWindows, ConditionRefusesUnitsAndDepartmentsNotGranted)
{
    rightsOnly(QStringLiteral("customer"), QStringLiteral("C9901"));
    struct Case {
        int kind;
        const char *from, *to;
    };
    for (const Case& k : {Case{3, "C9901", "C9902"}, Case{29, "C9902", ""}, Case{2, "C9902", ""}, Case{4, "C9901", "C9902"}}) {
        SCOPED_TRACE(k.kind);
        ui::clearShownMessages();
        tasks.clear();
        answerDialog([k](WlCondDialog* d) {
            const bool item = viewOf(d->kind()) == wlUnit || viewOf(d->kind()) == wlThreeCol || viewOf(d->kind()) == wlMultiCol;
            (item ? d->txtItem : d->txtUnitFrom)->setText(QString::fromLatin1(k.from));
            if (d->txtUnitTo) d->txtUnitTo->setText(QString::fromLatin1(k.to));
        });
        runWlKind(k.kind);
        EXPECT_EQ(openWlWindow(k.kind), nullptr);
        ASSERT_FALSE(ui::shownMessages().isEmpty());
        EXPECT_EQ(ui::shownMessages().first().text, QStringLiteral("此操作员无客户：乙公司的权限"));
        EXPECT_EQ(ui::shownMessages().first().style & 0x70, int(ui::vbInformation));
    }
    // C9901 alone passes; the lists hold the granted unit alone.
    WlBookWindow* three = fromMenu(3, [](WlCondDialog* d) { d->txtUnitTo->clear(); });
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(comboEntries(three->CombItem1), QStringList{"C9901  甲公司"});
    // The by-unit table's one unit C9901 is the granted one, not C9901 onwards.
    WlBookWindow* units = fromMenu(2, [](WlCondDialog* d) { d->txtItem->setText(QStringLiteral("C9901")); });
    ASSERT_NE(units, nullptr);
    EXPECT_EQ(comboEntries(units->CombItem1), QStringList{"C9901  甲公司"});
    EXPECT_EQ(units->cond().unit, QStringLiteral("C9901"));
}

// An operator granted 销售一部 alone: a department range reaching 销售二部 is refused.
TEST_F(CurrentWindows, ConditionRefusesADepartmentRangeNotGranted)
{
    rightsOnly(QStringLiteral("department"), QStringLiteral("Q1"));
    struct Case {
        const char *from, *to;
        bool refused;
    };
    for (const Case& k : {Case{"Q1", "Q2", true}, Case{"Q1", "", true}, Case{"", "Q2", true}, Case{"Q1", "Q1", false}}) {
        SCOPED_TRACE(std::string(k.from) + "-" + k.to);
        ui::clearShownMessages();
        answerDialog([k](WlCondDialog* d) {
            for (QLineEdit* box : {d->txtUnitFrom, d->txtUnitTo}) box->clear();
            d->txtItem->setText(QString::fromLatin1(k.from));
            d->txtItem1->setText(QString::fromLatin1(k.to));
        });
        runWlKind(4);
        EXPECT_EQ(openWlWindow(4) == nullptr, k.refused);
        if (k.refused) {
            ASSERT_FALSE(ui::shownMessages().isEmpty());
            EXPECT_EQ(ui::shownMessages().first().text, QStringLiteral("此操作员无部门：销售二部的权限"));
        }
    }
}

// A new 查询 that groups the department table by the department instead of the unit lays the
// headings out again, on screen and in print; the code columns are headed "编号".
TEST_F(CurrentWindows, NewGroupingLaysTheHeadingsOutAgain)
{
    auto all = [](WlCondDialog* d) {
        for (QLineEdit* box : {d->txtItem, d->txtItem1, d->txtUnitFrom, d->txtUnitTo}) box->clear();
        d->cboKm->setCurrentIndex(0);
    };
    WlBookWindow* w = fromMenu(4, [&](WlCondDialog* d) {
        all(d);
        d->OptKH->setChecked(true);
    });
    ASSERT_NE(w, nullptr);
    auto heading = [w](const char* col) {
        const BookLayout& l = w->grid()->bookLayout();
        const int i = l.indexOf(QLatin1String(col));
        return i < 0 ? QString() : l.columns[i].group + QLatin1Char('/') + l.columns[i].caption;
    };
    EXPECT_EQ(heading("code1"), QStringLiteral("客户/编号"));
    EXPECT_EQ(heading("code2"), QStringLiteral("部门/编号"));
    // The figures' heads: home-currency amounts of the period, cumulative amounts.
    for (auto [col, want] : {std::pair{"mb", "期初余额/本币"}, {"md", "借方/本币"}, {"mc", "贷方/本币"}, {"sd", "借方累计/金额"},
                             {"sc", "贷方累计/金额"}, {"me", "期末余额/本币"}})
        EXPECT_EQ(heading(col), QString::fromUtf8(want)) << col;
    answerDialog([&](WlCondDialog* d) {
        all(d);
        d->OptCXXM->setChecked(true);
    });
    w->rQuery();
    EXPECT_EQ(heading("code1"), QStringLiteral("部门/编号"));
    EXPECT_EQ(heading("name1"), QStringLiteral("部门/名称"));
    EXPECT_EQ(heading("code2"), QStringLiteral("客户/编号"));
    // In print: the group row reads 部门 before 客户.
    QTemporaryDir tmp;
    const BookPrintScope printEnv(tmp);
    const QString pdf = tmp.filePath(QStringLiteral("dept.pdf"));
    ASSERT_EQ(w->printToPdf(pdf), 0);
    const QString text = pdfText(pdf);
    QString groups;
    for (const QString& line : text.split(QLatin1Char('\n')))
        if (line.contains(QStringLiteral("期初余额"))) {
            groups = line;
            break;
        }
    ASSERT_FALSE(groups.isEmpty()) << text.toStdString();
    const qsizetype dept = groups.indexOf(QStringLiteral("部门")), unit = groups.indexOf(QStringLiteral("客户"));
    ASSERT_GE(dept, 0) << groups.toStdString();
    ASSERT_GE(unit, 0) << groups.toStdString();
    EXPECT_LT(dept, unit) << groups.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("编号"))) << text.toStdString();
}

// The project books' condition: an account offers its own project class ("全部" every class);
// an account whose class is missing from the class list says the settings are incomplete; with
// no project class at all 确定 refuses the project books.
TEST_F(CurrentWindows, ProjectConditionNeedsItsProjectClasses)
{
    account(QStringLiteral("8822"), true, false, true);
    c->Execute(QStringLiteral("UPDATE code SET cass_item = '77' WHERE ccode = '8822'"));
    WlCondDialog d(sys, 5);
    d.show();
    ASSERT_TRUE(d.cboItemClass);
    struct Case {
        const char* account; // "" 全部
        int classes;         // entries of CombXM
        bool incomplete;     // the message shown
    };
    for (const Case& k : {Case{"8822", 0, true}, Case{"8820", 1, false}, Case{"", 0, false}}) {
        SCOPED_TRACE(k.account);
        ui::clearShownMessages();
        d.cboKm->setCurrentIndex(d.cboKm->findData(QString::fromLatin1(k.account)));
        const int wanted = *k.account ? k.classes : int(c->scalar(QStringLiteral("SELECT count(*) FROM fitem")).toInt());
        EXPECT_EQ(d.cboItemClass->count(), wanted);
        if (k.classes) {
            EXPECT_EQ(d.cboItemClass->currentData().toString(), QStringLiteral("01"));
        }
        ASSERT_EQ(ui::shownMessages().size(), k.incomplete ? 1 : 0);
        if (k.incomplete) {
            EXPECT_EQ(ui::shownMessages()[0].text, QStringLiteral(" 项目或项目大类的设置不全，请检查！"));
            EXPECT_EQ(ui::shownMessages()[0].style & 0x70, int(ui::vbExclamation));
        }
    }
    c->Execute(QStringLiteral("DELETE FROM fitem"));
    WlCondDialog none(sys, 25);
    none.show();
    QSignalSpy accepted(&none, &QDialog::accepted);
    ui::clearShownMessages();
    none.cmdOk_Click();
    EXPECT_EQ(accepted.count(), 0);
    ASSERT_FALSE(ui::shownMessages().isEmpty());
    EXPECT_EQ(ui::shownMessages().last().text, QStringLiteral("由于项目大类和项目尚未正确定义，目前无法查询项目账表！"));
}

// The three-column table lists no "全部": a condition without an account leaves its account
// combo empty, and the table refuses to compute it, keeping the rows it shows.
TEST_F(CurrentWindows, EmptyAccountComboRefusesTheComputation)
{
    WlCond wc;
    wc.kind = 3;
    wc.monthFrom = 1;
    wc.monthTo = 2;
    wc.unit = wc.unitFrom = QStringLiteral("C9901");
    const QString refusal = QStringLiteral("请选择输入合适的查询项目");
    ui::clearShownMessages();
    WlBookWindow w(sys, wc);
    EXPECT_TRUE(w.cboAccount->currentText().isEmpty());
    ASSERT_EQ(ui::shownMessages().size(), 1);
    EXPECT_EQ(ui::shownMessages().first().text, refusal);
    EXPECT_EQ(ui::shownMessages().first().title, QStringLiteral("提示信息"));
    EXPECT_EQ(ui::shownMessages().first().style & 0x70, ui::vbExclamation);
    EXPECT_TRUE(w.currentPage().rows.isEmpty());
    wc.account = QStringLiteral("8820");
    w.setCond(wc);
    const int rows = w.currentPage().rows.size();
    ASSERT_GT(rows, 0);
    EXPECT_EQ(ui::shownMessages().size(), 1);
    wc.account.clear();
    w.setCond(wc);
    ASSERT_EQ(ui::shownMessages().size(), 2);
    EXPECT_EQ(ui::shownMessages().last().text, refusal);
    EXPECT_EQ(w.currentPage().rows.size(), rows);
}

// The page styles follow the account shown: 金额式 alone for "全部", the styles the account's
// currency allows for an account, and all four in the by-unit table without an account combo.
TEST_F(CurrentWindows, PageStylesFollowTheAccountShown)
{
    c->Execute(QStringLiteral("UPDATE code SET cexch_name = 'USD' WHERE ccode = '8820'"));
    auto styles = [](WlBookWindow& w) {
        QStringList out;
        for (int i = 0; i < w.styleCombo()->count(); ++i) out << w.styleCombo()->itemText(i);
        return out;
    };
    WlCond wc;
    wc.kind = 1;
    wc.monthFrom = 1;
    wc.monthTo = 2;
    WlBookWindow w(sys, wc);
    ASSERT_FALSE(w.cboAccount->isHidden());
    EXPECT_EQ(w.cboAccount->currentText(), QStringLiteral("全部"));
    EXPECT_EQ(styles(w), QStringList{QStringLiteral("金额式")});
    w.cboAccount->setCurrentIndex(w.cboAccount->findData(QStringLiteral("8820")));
    EXPECT_EQ(styles(w), (QStringList{QStringLiteral("金额式"), QStringLiteral("外币金额式")}));
    w.styleCombo()->setCurrentIndex(1);
    EXPECT_EQ(w.pageStyle(), PageStyle::WbJe);
    w.cboAccount->setCurrentIndex(w.cboAccount->findData(QStringLiteral("8821")));
    EXPECT_EQ(styles(w), QStringList{QStringLiteral("金额式")});
    EXPECT_EQ(w.pageStyle(), PageStyle::Je);
    w.close();
    WlCond byUnit = wc;
    byUnit.kind = 2;
    byUnit.unit = byUnit.unitFrom = QStringLiteral("C9901");
    WlBookWindow u(sys, byUnit);
    EXPECT_EQ(styles(u), (QStringList{QStringLiteral("金额式"), QStringLiteral("外币金额式"), QStringLiteral("数量金额式"),
                                      QStringLiteral("数量外币式")}));
}

// F3 brings the condition dialog back with the book's condition, in the balance tables and the
// detail ledgers alike; 取消 leaves the book as it is.
TEST_F(CurrentWindows, F3AsksTheConditionAgain)
{
    for (int kind : {2, 22}) {
        SCOPED_TRACE(kind);
        WlBookWindow w(sys, januaryToFebruary(kind, {}, QStringLiteral("C9901")));
        const int rows = w.currentPage().rows.size();
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<WlCondDialog*>(QApplication::activeModalWidget());
            if (!d) return;
            seen = true;
            EXPECT_EQ(d->condition().unit, QStringLiteral("C9901"));
            d->reject();
        });
        QTest::keyClick(&w, Qt::Key_F3);
        EXPECT_TRUE(seen);
        EXPECT_EQ(w.currentPage().rows.size(), rows);
    }
}

// The keys of the balance table and the detail ledger, pressed in the grid: F3 asks the condition
// again and Ctrl+P prints while their buttons are on, F7 opens the accounting calendar and F9 the
// calculator; Enter on a line drills as 明细 or 凭证 does, and Esc closes the window.
TEST_F(CurrentWindows, KeysOfTheBalanceTableAndTheDetailLedger)
{
    QTemporaryDir tmp;
    const BookPrintScope printEnv(tmp);
    for (int kind : {1, 21}) {
        SCOPED_TRACE(kind);
        auto* w = new WlBookWindow(sys, januaryToFebruary(kind, QStringLiteral("8820"), kind == 21 ? QStringLiteral("C9901") : QString()));
        QPointer<WlBookWindow> alive(w);
        w->show();
        const QByteArray dialog = QStringLiteral("DWZZMXTJ%1").arg(kind).toLatin1();
        expectKeyEffects({{w, w->grid(), nullptr, Qt::Key_F3, {}, dialog.constData()},
                          {w, w->grid(), "tbQuery", Qt::Key_F3, {}, ""},
                          {w, w->grid(), nullptr, Qt::Key_P, Qt::ControlModifier, "print"},
                          {w, w->grid(), "tbPrint", Qt::Key_P, Qt::ControlModifier, ""},
                          {w, w->grid(), nullptr, Qt::Key_F7, {}, "frmKJYL"},
                          {w, w->grid(), nullptr, Qt::Key_F9, {}, "CalculatorPopup"}});
        // Enter on a row drills as 明细 and 凭证 do: the table into the unit's detail ledger,
        // the detail ledger into the line's voucher.
        const int row = kind == 1 ? rowOf(w, QStringLiteral("code2"), QStringLiteral("C9901"))
                                  : rowOf(w, QStringLiteral("pzno"), QStringLiteral("记-0001"));
        ASSERT_GE(row, 0);
        selectRow(w, row);
        vouchers.clear();
        QTest::keyClick(w->grid(), Qt::Key_Return);
        if (kind == 1) {
            WlBookWindow* mx = openWlWindow(21);
            ASSERT_NE(mx, nullptr);
            EXPECT_EQ(mx->cond().unit, QStringLiteral("C9901"));
            EXPECT_TRUE(vouchers.isEmpty());
        } else {
            ASSERT_EQ(vouchers.size(), 1);
            EXPECT_EQ(vouchers[0].voucher.number, 1);
        }
        // Esc closes the window.
        QTest::keyClick(w->grid(), Qt::Key_Escape);
        EXPECT_TRUE(alive.isNull() || !alive->isVisible());
        delete alive.data();
    }
}

// A left margin of 25 mm set in the preview's page set-up lays the preview out with it and is
// kept for the book's reports when the window closes; the next window prints with it.
TEST_F(CurrentWindows, MarginSetInThePreviewsPageSetupIsKept)
{
    QTemporaryDir tmp;
    const BookPrintScope printEnv(tmp);
    auto* w = new WlBookWindow(sys, januaryToFebruary(21, QStringLiteral("8820"), QStringLiteral("C9901")));
    w->show();
    ASSERT_FALSE(w->currentPage().rows.isEmpty());
    long l0, t0, r0, b0;
    w->printControl()->rtpGetMargin(l0, t0, r0, b0);
    ASSERT_NE(l0, 250);
    bool setUp = false;
    QString offered;
    print::RTPrn::setDialogScript([&](QDialog* d) {
        auto* preview = qobject_cast<QPrintPreviewDialog*>(d);
        if (!preview) return int(QDialog::Rejected);
        QAction* setup = nullptr;
        for (QAction* a : preview->findChildren<QAction*>())
            if (a->text().contains(QStringLiteral("setup"), Qt::CaseInsensitive) || a->text().contains(QStringLiteral("页面设置"))) setup = a;
        if (!setup) return int(QDialog::Rejected);
        QTimer::singleShot(0, [&] {
            auto* ps = qobject_cast<QPageSetupDialog*>(QApplication::activeModalWidget());
            if (!ps) return;
            auto* left = ps->findChild<QDoubleSpinBox*>(QStringLiteral("leftMargin"));
            auto* units = ps->findChild<QComboBox*>(QStringLiteral("unitCombo"));
            if (!left || !units) return ps->reject();
            units->setCurrentIndex(units->findData(int(QPageLayout::Millimeter)));
            offered = QString::number(left->value());
            left->setValue(25);
            setUp = true;
            ps->accept();
        });
        setup->trigger();
        return int(QDialog::Rejected);
    });
    struct Unscript {
        ~Unscript() { print::RTPrn::setDialogScript({}); }
    } unscript;
    w->rPreview();
    ASSERT_TRUE(setUp);
    // The set-up offered the control's own left margin.
    EXPECT_EQ(offered, QString::number(l0 / 10.0));
    long l, t, r, b;
    w->printControl()->rtpGetMargin(l, t, r, b);
    EXPECT_EQ(std::tuple(l, t, r, b), std::tuple(250L, t0, r0, b0));
    w->close();
    for (int n : {4, 16, 17})
        EXPECT_EQ(c->scalar(QStringLiteral("SELECT iLeftMargin FROM PrintEx WHERE cSystemName = 'AR' AND ntablenum = ?"), {n}).toLongLong(), 250) << n;
    delete w;
    auto* again = new WlBookWindow(sys, januaryToFebruary(21, QStringLiteral("8820"), QStringLiteral("C9901")));
    again->printControl()->rtpGetMargin(l, t, r, b);
    EXPECT_EQ(l, 250);
    delete again;
}

// The detail ledger of a currency account kept in quantities: 数量外币式 shows each line's unit
// price and its currency with the rate ("美元:7.1234"); 外币金额式 the rate alone, 数量金额式 the
// price alone, 金额式 neither.
TEST_F(CurrentWindows, DetailLedgerShowsThePriceAndTheRateOfItsStyle)
{
    c->Execute(QStringLiteral("UPDATE foreigncurrency SET iDec = 4 WHERE cexch_name = '美元'"));
    c->Execute(QStringLiteral("INSERT INTO code (cclass, ccode, ccode_name, igrade, bproperty, bend, bcus, cexch_name, cmeasure)"
                              " VALUES ('资产', '8822', '外币应收', 1, 1, 1, 1, '美元', '吨')"));
    // January: 142.47 = USD 20 × 7.1234, 4 t: USD 5.00 a ton.
    c->Execute(QStringLiteral("INSERT INTO GL_accvouch (iperiod, dbill_date, csign, isignseq, ino_id, inid, ibook, cdigest, ccode, ccus_id,"
                              " cexch_name, nfrat, md, mc, md_f, mc_f, nd_s, nc_s)"
                              " VALUES (1, ?, '记', 1, 31, 1, 1, '外币', '8822', 'C9901', '美元', 7.1234, ?, 0, ?, 0, 4, 0)"),
               {QDate(2026, 1, 5), Money::fromDouble(142.47).toDb(), Money::fromUnits(20).toDb()});
    struct Case {
        PageStyle style;
        bool price, rate;
    };
    for (const Case& k : {Case{PageStyle::SlWb, true, true}, Case{PageStyle::WbJe, false, true}, Case{PageStyle::SlJe, true, false},
                          Case{PageStyle::Je, false, false}}) {
        SCOPED_TRACE(int(k.style));
        WlBookWindow w(sys, januaryToFebruary(21, QStringLiteral("8822"), QStringLiteral("C9901")));
        w.setPageStyle(k.style);
        const int r = rowOf(&w, QStringLiteral("pzno"), QStringLiteral("记-0031"));
        ASSERT_GE(r, 0);
        const BookLayout& l = w.grid()->bookLayout();
        const int price = l.indexOf(QStringLiteral("price")), rate = l.indexOf(QStringLiteral("rate"));
        ASSERT_GE(price, 0);
        ASSERT_GE(rate, 0);
        EXPECT_EQ(std::pair(l.columns[price].caption, l.columns[rate].caption), std::pair(QStringLiteral("单价"), QStringLiteral("币种/汇率")));
        EXPECT_EQ(w.grid()->colWidthTwips(price) > 0, k.price);
        EXPECT_EQ(w.grid()->colWidthTwips(rate) > 0, k.rate);
        EXPECT_EQ(w.currentPage().rows[r].cell(price), QStringLiteral("5.00"));
        EXPECT_EQ(w.currentPage().rows[r].cell(rate), QStringLiteral("美元:7.1234"));
    }
}

// 打印设置 of the right-click menu runs the page set-up of the book's report row: the paper and
// orientation chosen there are kept in the row at once, without a print; the toolbar keeps its
// buttons.
TEST_F(CurrentWindows, PageSetUpFromTheMenuKeepsOrientationInTheReportRow)
{
    QTemporaryDir tmp;
    const BookPrintScope printEnv(tmp);
    auto w = std::make_unique<WlBookWindow>(sys, januaryToFebruary(21, QStringLiteral("8820"), QStringLiteral("C9901")));
    w->show();
    EXPECT_EQ(w->toolBar()->findChild<QAction*>(QStringLiteral("tbSetup")), nullptr);
    const int report = w->reportNumber();
    auto orientation = [&] {
        return c->scalar(QStringLiteral("SELECT bOrientation FROM PrintEx WHERE cSystemName = 'AR' AND ntablenum = ?"), {report}).toInt();
    };
    ASSERT_EQ(orientation(), 0);
    int setups = 0;
    print::RTPrn::setDialogScript([&](QDialog* d) {
        auto* ps = qobject_cast<QPageSetupDialog*>(d);
        if (!ps) return int(QDialog::Rejected);
        ++setups;
        ps->printer()->setPageOrientation(QPageLayout::Landscape);
        return int(QDialog::Accepted);
    });
    struct Unscript {
        ~Unscript() { print::RTPrn::setDialogScript({}); }
    } unscript;
    bool chosen = false;
    QTimer::singleShot(0, [&] {
        auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!m) return;
        for (QAction* a : m->actions())
            if (a->text() == QStringLiteral("打印设置")) {
                chosen = true;
                m->close();
                a->trigger();
                return;
            }
        m->close();
    });
    QWidget* vp = w->grid()->viewport();
    QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(2, 2), vp->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(vp, &e);
    QCoreApplication::processEvents();
    ASSERT_TRUE(chosen);
    EXPECT_EQ(setups, 1);
    EXPECT_EQ(orientation(), 1);
}

// A drill hands its page style on: the detail ledger of a currency account opens in the table's
// 外币金额式, and the balance table drilled back to takes the detail's 金额式.
TEST_F(CurrentWindows, DrillsHandThePageStyleOn)
{
    c->Execute(QStringLiteral("UPDATE code SET cexch_name = 'USD' WHERE ccode = '8820'"));
    answerDialog([](WlCondDialog* d) { d->cboKm->setCurrentIndex(d->cboKm->findData(QStringLiteral("8820"))); });
    runWlKind(1);
    WlBookWindow* ye = openWlWindow(1);
    ASSERT_NE(ye, nullptr);
    ye->styleCombo()->setCurrentIndex(ye->styleCombo()->findText(QStringLiteral("外币金额式")));
    ASSERT_EQ(ye->pageStyle(), PageStyle::WbJe);
    const int r = rowOf(ye, QStringLiteral("code2"), QStringLiteral("C9901"));
    ASSERT_GE(r, 0);
    selectRow(ye, r);
    ye->rDrill();
    WlBookWindow* mx = openWlWindow(21);
    ASSERT_NE(mx, nullptr);
    EXPECT_EQ(mx->pageStyle(), PageStyle::WbJe);
    EXPECT_EQ(mx->styleCombo()->currentText(), QStringLiteral("外币金额式"));
    mx->styleCombo()->setCurrentIndex(mx->styleCombo()->findText(QStringLiteral("金额式")));
    mx->rBalance();
    EXPECT_EQ(ye->pageStyle(), PageStyle::Je);
}

} // namespace gl::test

// What the opening-item window keeps between two fills of its grid: another account chosen in
// its account box, and back. Each fill reads the account from the database (an item another
// station stored in between shows), the grid, the found row and the totals follow the account,
// and the find dialog opens empty each time.
#include "FzFixture.h"

#include "opening/FzWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <gtest/gtest.h>

using namespace gl;
using namespace gl::opening;
using namespace gl::test;

namespace {

// A session of the demo set on the connection.
void openSession(SysObject& sys, const DbConnectionPtr& conn)
{
    sys.Init(conn, {}, QStringLiteral("001"), 2026, QStringLiteral("demo"), QDate(2026, 1, 1));
}

// Chooses the account in the window's account box as the user does.
void choose(FzWindowBase& w, const QString& code)
{
    const int i = w.cboKMName->findText(code, Qt::MatchStartsWith);
    ASSERT_GE(i, 0) << code.toStdString();
    w.cboKMName->setCurrentIndex(i);
    emit w.cboKMName->activated(i);
}

QStringList digests(const frmWL& w)
{
    QStringList out;
    const int col = w.columnOf(frmWL::cDigest);
    for (int r = 0; r < w.grdUpdate->rowCount(); ++r)
        out << (w.grdUpdate->item(r, col) ? w.grdUpdate->item(r, col)->text() : QString());
    return out;
}

// Runs the window's find with the boxes as the dialog opens and, when digest is given, that
// digest typed; returns what the dialog's digest box held when it opened.
QString find(frmWL& w, const QString& digest)
{
    QString atOpen = QStringLiteral("(no dialog)");
    QTimer::singleShot(50, &w, [&] {
        QWidget* d = QApplication::activeModalWidget();
        if (!d) return;
        auto* box = d->findChild<QLineEdit*>(QStringLiteral("txtNote"));
        atOpen = box ? box->text() : QStringLiteral("(no box)");
        if (box) box->setText(digest);
        d->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    });
    w.command(QStringLiteral("Find"));
    return atOpen;
}

} // namespace

TEST(FzRefill, WhatTheOpeningItemWindowKeepsBetweenFills)
{
    FzSet s;
    s.conn->Execute(QStringLiteral("insert into code (cclass, ccode, ccode_name, igrade, bproperty, bend, bcus, bsup, bperson, bdept, bitem)"
                                   " values ('资产', '112202', '华北客户', 2, 1, 1, 1, 0, 0, 0, 0)"));
    SysObject sys;
    openSession(sys, s.conn);
    // Each account's items as stored: 112201 two, 112202 one.
    auto store = [&](SysObject& at, const char* code, const char* partner, const char* digest, const char* amount) {
        FzEngine e(at, s.openingPeriod());
        e.setAccount(QString::fromLatin1(code), QStringLiteral("U"));
        WlRow r = item(partner, true, amount);
        r.digest = QString::fromUtf8(digest);
        WlRow stored;
        e.SaveRow(stored, r);
    };
    store(sys, "112201", "001", "甲欠款", "100");
    store(sys, "112201", "002", "乙欠款", "200");
    store(sys, "112202", "003", "丙欠款", "40");

    frmWL w(sys, true, s.openingPeriod(), QStringLiteral("112201"), QStringLiteral("华东客户"), QStringLiteral("U"));
    w.show();
    QApplication::processEvents();
    ASSERT_EQ(digests(w), (QStringList{QStringLiteral("甲欠款"), QStringLiteral("乙欠款")}));

    // Another station, on its own connection.
    auto other = s.set->db.company();
    SysObject station;
    openSession(station, other);

    struct Step {
        const char* what;
        std::function<void()> run;
        std::function<QString()> seen;
        const char* expected;
    };
    const Step steps[] = {
        {"a find lands on its row", [&] { find(w, QStringLiteral("乙欠款")); },
         [&] { return QString::number(w.grdUpdate->currentRow()); }, "1"},
        {"the find dialog opens empty again", [&] { ui::clearShownMessages(); },
         [&] { return find(w, QString()); }, ""},
        {"another account, after another station stored an item on it: its items, the first row current, its total",
         [&] {
             store(station, "112202", "003", "他站欠款", "7");
             choose(w, QStringLiteral("112202"));
         },
         [&] { return digests(w).join(QLatin1Char(',')) + QLatin1Char('|') + QString::number(w.grdUpdate->currentRow()) + QLatin1Char('|') + w.panel[4]->text(); },
         "丙欠款,他站欠款|0|47.00"},
        {"the first account again: its items, the found row not kept",
         [&] { choose(w, QStringLiteral("112201")); },
         [&] { return digests(w).join(QLatin1Char(',')) + QLatin1Char('|') + QString::number(w.grdUpdate->currentRow()) + QLatin1Char('|') + w.panel[4]->text(); },
         "甲欠款,乙欠款|0|300.00"},
    };
    for (const Step& k : steps) {
        SCOPED_TRACE(k.what);
        k.run();
        QApplication::processEvents();
        EXPECT_EQ(k.seen(), QString::fromUtf8(k.expected));
    }
}

namespace {

// The department and project keys of the rows the window holds, "dept/item" each.
QString keys(const frmBmxm& w)
{
    QStringList out;
    for (const BmxmRow& r : w.records())
        out << r.dept + QLatin1Char('/') + r.item;
    return out.join(QLatin1Char(','));
}

void typeCell(FzWindowBase& w, int row, int col, const QString& text)
{
    w.grdUpdate->setCurrentCell(row, col);
    QLineEdit editor;
    editor.setText(text);
    w.grdUpdate->itemDelegate()->setModelData(&editor, w.grdUpdate->model(), w.grdUpdate->model()->index(row, col));
}

} // namespace

// The same lens for the department and project openings: another account and back, each fill
// read from the database, the found row not kept, the widths the user gave the columns kept;
// a row another station changed since it was read is refused and shown as stored, and the
// window still closes; opened again it shows what is stored.
TEST(FzRefill, WhatTheDepartmentProjectWindowKeepsBetweenFills)
{
    FzSet s;
    // Two accounts of department and project openings.
    s.conn->Execute(QStringLiteral("update code set bdept=1, bitem=1, cass_item='01', bperson=0, bcus=0, bsup=0"
                                   " where ccode in ('660201', '660202')"));
    SysObject sys;
    openSession(sys, s.conn);
    auto store = [&](SysObject& at, const char* code, const char* dept, const char* item, const char* amount) {
        FzEngine e(at, s.openingPeriod());
        e.setAccount(QString::fromLatin1(code), QStringLiteral("CD"), true);
        BmxmRow r, stored;
        r.dept = QString::fromLatin1(dept);
        r.item = QString::fromLatin1(item);
        r.amount = Money::parse(QString::fromLatin1(amount));
        e.SaveBmxmRow(stored, r);
    };
    store(sys, "660201", "01", "01", "10");
    store(sys, "660201", "01", "02", "20");
    store(sys, "660202", "02", "01", "5");
    auto other = s.set->db.company();
    SysObject station;
    openSession(station, other);
    auto change = [&](const char* code, const char* amount) {
        FzEngine e(station, s.openingPeriod());
        e.setAccount(QString::fromLatin1(code), QStringLiteral("CD"), true);
        std::vector<BmxmRow> rows = e.LoadBmxmRows();
        BmxmRow r = rows.at(0);
        r.amount = Money::parse(QString::fromLatin1(amount));
        e.SaveBmxmRow(rows[0], r);
    };

    auto w = std::make_unique<frmBmxm>(sys, true, s.openingPeriod(), QStringLiteral("660201"), QStringLiteral("办公费"), QStringLiteral("CD"));
    w->show();
    QApplication::processEvents();
    ASSERT_EQ(keys(*w), QStringLiteral("01/01,01/02"));
    const int amountCol = w->columnOf(frmBmxm::cAmt);
    w->grdUpdate->setColumnWidth(amountCol, 211);
    auto seen = [&] {
        return keys(*w) + QLatin1Char('|') + QString::number(w->grdUpdate->currentRow()) + QLatin1Char('|') + w->panel[4]->text()
               + QLatin1Char('|') + QString::number(w->grdUpdate->columnWidth(amountCol));
    };
    auto findItem = [&](const QString& item) {
        QTimer::singleShot(50, w.get(), [item] {
            QWidget* d = QApplication::activeModalWidget();
            if (!d) return;
            d->findChild<QLineEdit*>(QStringLiteral("txtXm"))->setText(item);
            d->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
        });
        w->command(QStringLiteral("Find"));
    };
    struct Step {
        const char* what;
        std::function<void()> run;
        const char* expected;
    };
    const Step steps[] = {
        {"a find lands on its row", [&] { findItem(QStringLiteral("02")); }, "01/01,01/02|1|30.00|211"},
        {"another account, after another station changed its row: its rows as stored, the first current",
         [&] {
             change("660202", "7");
             choose(*w, QStringLiteral("660202"));
         },
         "02/01|0|7.00|211"},
        {"the first account again: its rows, the found row not kept", [&] { choose(*w, QStringLiteral("660201")); },
         "01/01,01/02|0|30.00|211"},
        {"a row another station changed meanwhile: refused, shown as stored",
         [&] {
             change("660201", "15");
             ui::clearShownMessages();
             typeCell(*w, 0, amountCol, QStringLiteral("12"));
             EXPECT_FALSE(w->finishEdit());
             EXPECT_EQ(ui::shownMessages().size(), 1);
             if (!ui::shownMessages().isEmpty()) {
                 EXPECT_EQ(ui::shownMessages().first().text, QStringLiteral("该行已被其他站点修改，请刷新后再试！"));
             }
         },
         "01/01,01/02|0|35.00|211"},
    };
    for (const Step& k : steps) {
        SCOPED_TRACE(k.what);
        k.run();
        QApplication::processEvents();
        EXPECT_EQ(seen(), QString::fromUtf8(k.expected));
    }
    EXPECT_EQ(s.sum(QStringLiteral("660201"), 1), QStringLiteral("借 35.00/借 35.00"));
    EXPECT_EQ(w->grdUpdate->item(0, amountCol)->text(), QStringLiteral("15.00"));
    // The window closes; opened again it shows the rows as stored.
    w->close();
    QApplication::processEvents();
    EXPECT_FALSE(w->isVisible());
    w = std::make_unique<frmBmxm>(sys, true, s.openingPeriod(), QStringLiteral("660201"), QStringLiteral("办公费"), QStringLiteral("CD"));
    w->show();
    QApplication::processEvents();
    EXPECT_EQ(keys(*w), QStringLiteral("01/01,01/02"));
    EXPECT_EQ(w->grdUpdate->item(0, amountCol)->text(), QStringLiteral("15.00"));
}

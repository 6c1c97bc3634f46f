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

// Chooses the account in the window's account box as the user does.
void choose(frmWL& w, const QString& code)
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
    sys.Init(s.conn, {}, QStringLiteral("001"), 2026, QStringLiteral("demo"), QDate(2026, 1, 1));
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
    station.Init(other, {}, QStringLiteral("001"), 2026, QStringLiteral("demo"), QDate(2026, 1, 1));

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

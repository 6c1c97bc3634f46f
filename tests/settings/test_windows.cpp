// The detail-rights window and the memo-item window, through their named controls.
#include "SettingsFixture.h"
#include "StationRace.h"

#include "platform/schema/Operators.h"
#include "settings/DetailRights.h"
#include "settings/MemoItems.h"
#include "settings/frmCodeRemarkItem.h"
#include "settings/frmKmQX.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

using namespace gl;
using namespace gl::test;
using namespace gl::settings;

namespace {
int rowOf(QListWidget* l, const QString& code)
{
    for (int i = 0; i < l->count(); ++i)
        if (itemCode(l->item(i)->text()) == code) return i;
    return -1;
}
QStringList codes(QListWidget* l)
{
    QStringList out;
    for (int i = 0; i < l->count(); ++i) out << itemCode(l->item(i)->text());
    return out;
}
} // namespace

TEST(DetailRightsWindow, ChoosingAnAccountGrantsItsSubAccountsOnTheLedgerPageOnly)
{
    SettingsSession s;
    schema::addOperator(s.db.settings(), {QStringLiteral("001"), QStringLiteral("u2"), QStringLiteral("张三"), false}, QStringLiteral("pw"));
    frmKmQX w;
    w.show();
    const int op = w.Combo1->findText(QStringLiteral("张三"));
    ASSERT_GE(op, 0);
    w.Combo1->setCurrentIndex(op);
    w.List11->setCurrentRow(rowOf(w.List11, QStringLiteral("1002")));
    w.cmdChs->click();
    EXPECT_EQ(codes(w.List12), (QStringList{QStringLiteral("1002"), QStringLiteral("100201"), QStringLiteral("100202")}));
    EXPECT_EQ(GrantedRights(*s.c, kindDetailLedger, QStringLiteral("张三")).size(), 3);
    EXPECT_EQ(rowOf(w.List11, QStringLiteral("100201")), -1);
    EXPECT_GE(rowOf(w.List11, QStringLiteral("1001")), 0);

    // Page 2 grants the chosen account alone.
    w.Cbo3->setCurrentIndex(w.Cbo3->findText(QStringLiteral("张三")));
    w.List31->setCurrentRow(rowOf(w.List31, QStringLiteral("100201")));
    w.cmdChs3->click();
    EXPECT_EQ(codes(w.List32), QStringList{QStringLiteral("100201")});
    EXPECT_EQ(GrantedRights(*s.c, kindVoucherMaking, QStringLiteral("张三")), QStringList{QStringLiteral("100201")});

    // Audit page: the auditor's own row is hidden; "全 选" ticks every other maker.
    w.Combo2->setCurrentIndex(w.Combo2->findText(QStringLiteral("张三")));
    int own = -1, other = -1;
    for (int r = 0; r < w.Grid2->rowCount(); ++r) (w.Grid2->item(r, 0)->text() == QStringLiteral("张三") ? own : other) = r;
    ASSERT_GE(own, 0);
    ASSERT_GE(other, 0);
    EXPECT_TRUE(w.Grid2->isRowHidden(own));
    w.cmdChsAll2->click();
    EXPECT_EQ(w.Grid2->item(other, 1)->text(), QStringLiteral("Y"));
    EXPECT_EQ(GrantedRights(*s.c, kindAudit, QStringLiteral("张三")), QStringList{QStringLiteral("演示")});
    w.cmdDelAll2->click();
    EXPECT_TRUE(GrantedRights(*s.c, kindAudit, QStringLiteral("张三")).isEmpty());

    // Removing everything leaves no row behind.
    w.cmdDelAll->click();
    w.cmdDelAll3->click();
    EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM GL_mcodeauth")), 0);
    EXPECT_TRUE(w.List12->count() == 0 && w.List32->count() == 0);
}

TEST(MemoItemsWindow, LeavingAnAccountSavesItsItemsAndMarksColumnsInUse)
{
    SettingsSession s;
    const QString ins = QStringLiteral("INSERT INTO AutoSetFieldInf (CTableCode, cFieldEName, cFieldCName) VALUES ('CodeRemark', ?, ?)");
    s.c->Execute(ins, {QStringLiteral("iperiod"), QStringLiteral("会计期间")});
    s.c->Execute(ins, {QStringLiteral("cContract"), QStringLiteral("合同号")});
    s.c->Execute(ins, {QStringLiteral("cAgent"), QStringLiteral("经办人")});
    const QStringList accounts = MemoAccounts(*s.c);
    ASSERT_GE(accounts.size(), 2);
    const QString a = accounts[0].section(QLatin1Char(' '), 0, 0), b = accounts[1].section(QLatin1Char(' '), 0, 0);

    frmCodeRemarkItem w;
    w.show();
    ASSERT_EQ(w.cboCode->currentIndex(), 0);
    QStringList offered;
    for (int i = 0; i < w.lstItems->count(); ++i) offered << w.lstItems->item(i)->text();
    EXPECT_EQ(offered, (QStringList{QStringLiteral("合同号"), QStringLiteral("经办人")}));
    w.lstItems->setCurrentRow(0);
    w.cmdAdd->click();
    w.cboCode->setCurrentIndex(1);
    EXPECT_EQ(MemoChosen(*s.c, a), QStringList{QStringLiteral("合同号")});
    EXPECT_EQ(w.lstSelItems->count(), 0);
    EXPECT_EQ(s.count(QStringLiteral("SELECT isUsed FROM AutoSetFieldInf WHERE cFieldEName = 'cContract'")), 1);
    EXPECT_EQ(s.count(QStringLiteral("SELECT isUsed FROM AutoSetFieldInf WHERE cFieldEName = 'cAgent'")), 0);

    w.cmdAddAll->click();
    w.cmdOK->click();
    EXPECT_EQ(MemoChosen(*s.c, b), (QStringList{QStringLiteral("合同号"), QStringLiteral("经办人")}));

    // Back on A with nothing chosen: no row is left for it.
    frmCodeRemarkItem again;
    again.cmdRemoveAll->click();
    again.cmdOK->click();
    EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM GL_CodeRemarkItem WHERE ccode = ?"), {a}), 0);
    EXPECT_EQ(s.count(QStringLiteral("SELECT isUsed FROM AutoSetFieldInf WHERE cFieldEName = 'cAgent'")), 1);
}

// Two stations on one account's memo items, a third connection holding its row: the other
// station adds 经办人 while this window, opened before, clears the account and presses 确定.
// One save is refused and the other's items stand whole, with the used flags following them;
// on PostgreSQL the other station waited first, so the window's save is the refused one.
TEST(MemoItemsWindow, ASaveOverAnotherStationsNewerItemsIsRefused)
{
    SettingsSession s;
    const QString ins = QStringLiteral("INSERT INTO AutoSetFieldInf (CTableCode, cFieldEName, cFieldCName) VALUES ('CodeRemark', ?, ?)");
    s.c->Execute(ins, {QStringLiteral("cContract"), QStringLiteral("合同号")});
    s.c->Execute(ins, {QStringLiteral("cAgent"), QStringLiteral("经办人")});
    const QString a = MemoAccounts(*s.c).value(0).section(QLatin1Char(' '), 0, 0);
    SaveMemoItems(*s.c, a, {QStringLiteral("合同号")}, {});

    frmCodeRemarkItem w;
    w.show();
    ASSERT_EQ(w.lstSelItems->count(), 1);
    w.cmdRemoveAll->click();
    auto other = [a](DbConnectionPtr c, const std::function<void()>& readDone) -> QString {
        const QStringList read = MemoChosen(*c, a);
        readDone();
        try {
            SaveMemoItems(*c, a, {QStringLiteral("合同号"), QStringLiteral("经办人")}, read);
            return {};
        } catch (const DbError& e) {
            return e.description();
        }
    };
    ui::clearShownMessages();
    const RaceResult r = raceSavesAfter(s.db, QStringLiteral("UPDATE GL_CodeRemarkItem SET RemarkItem = RemarkItem WHERE ccode = ?"), {a},
                                        other, *s.sys->AccConn(), [&] {
                                            w.cmdOK->click();
                                            return w.result() == QDialog::Accepted ? QString() : s.messages().value(0);
                                        });
    ASSERT_TRUE(r.oneSavedOtherRefused(MemoItemsChangedText())) << r.a.toStdString() << " / " << r.b.toStdString();
    const QString used = QStringLiteral("SELECT isUsed FROM AutoSetFieldInf WHERE cFieldEName = ?");
    if (r.aSaved()) {
        EXPECT_FALSE(usingPostgres());
        EXPECT_TRUE(MemoChosen(*s.c, a).isEmpty());
        EXPECT_EQ(s.count(used, {QStringLiteral("cContract")}), 0);
    } else {
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(MemoChosen(*s.c, a), (QStringList{QStringLiteral("合同号"), QStringLiteral("经办人")}));
        EXPECT_EQ(s.count(used, {QStringLiteral("cAgent")}), 1);
        EXPECT_EQ(s.count(used, {QStringLiteral("cContract")}), 1);
    }
}

// Double clicks of the detail-rights window, as the user gives them: on a candidate of the
// ledger page it grants that account alone (its sub-accounts stay candidates), on a granted one
// it revokes it; on the audit grid only the column 是否有审核权 switches the right.
TEST(DetailRightsWindow, DoubleClicksGrantAndRevokeOneAtATime)
{
    SettingsSession s;
    schema::addOperator(s.db.settings(), {QStringLiteral("001"), QStringLiteral("u2"), QStringLiteral("张三"), false}, QStringLiteral("pw"));
    frmKmQX w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.Combo1->setCurrentIndex(w.Combo1->findText(QStringLiteral("张三")));
    auto dblClickList = [](QListWidget* l, int row) {
        l->scrollToItem(l->item(row));
        const QPoint at = l->visualItemRect(l->item(row)).center();
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(l->viewport(), Qt::LeftButton, {}, at);
    };
    dblClickList(w.List11, rowOf(w.List11, QStringLiteral("1002")));
    EXPECT_EQ(codes(w.List12), QStringList{QStringLiteral("1002")});
    EXPECT_GE(rowOf(w.List11, QStringLiteral("100201")), 0);
    EXPECT_EQ(GrantedRights(*s.c, kindDetailLedger, QStringLiteral("张三")), QStringList{QStringLiteral("1002")});
    dblClickList(w.List12, 0);
    EXPECT_EQ(w.List12->count(), 0);
    EXPECT_GE(rowOf(w.List11, QStringLiteral("1002")), 0);
    EXPECT_TRUE(GrantedRights(*s.c, kindDetailLedger, QStringLiteral("张三")).isEmpty());

    w.SSTab1->setCurrentIndex(1);
    w.Combo2->setCurrentIndex(w.Combo2->findText(QStringLiteral("张三")));
    int maker = -1;
    for (int r = 0; r < w.Grid2->rowCount(); ++r)
        if (!w.Grid2->isRowHidden(r) && w.Grid2->item(r, 0)->text() == QStringLiteral("演示")) maker = r;
    ASSERT_GE(maker, 0);
    auto dblClickCell = [&w](int row, int col) {
        const QPoint at = w.Grid2->visualRect(w.Grid2->model()->index(row, col)).center();
        QTest::mouseClick(w.Grid2->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(w.Grid2->viewport(), Qt::LeftButton, {}, at);
    };
    const struct {
        int col;
        const char* tick;
        QStringList granted;
    } clicks[] = {{0, "", {}}, {1, "Y", {QStringLiteral("演示")}}, {1, "", {}}};
    for (const auto& k : clicks) {
        dblClickCell(maker, k.col);
        EXPECT_EQ(w.Grid2->item(maker, 1) ? w.Grid2->item(maker, 1)->text() : QString(), QString::fromUtf8(k.tick)) << k.col;
        EXPECT_EQ(GrantedRights(*s.c, kindAudit, QStringLiteral("张三")), k.granted) << k.col;
    }
}

// The window reloads each page from the rights table when its operator is chosen, also when the
// user picks the one shown again: what another station granted or revoked in between shows on
// that load, while the page and the operators chosen on the other pages stay. Opened again it
// offers the operators kvadmin gave rights meanwhile, on the first page with the first operator.
TEST(DetailRightsWindow, AnotherStationsGrantsAndRevokesShowOnTheNextLoad)
{
    SettingsSession s;
    schema::addOperator(s.db.settings(), {QStringLiteral("001"), QStringLiteral("u2"), QStringLiteral("张三"), false}, QStringLiteral("pw"));
    const QString op = QStringLiteral("张三"), maker = QStringLiteral("演示");
    frmKmQX w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    auto pickAgain = [](QComboBox* combo) {
        combo->showPopup();
        QTest::keyClick(combo->view(), Qt::Key_Return);
    };
    auto makerRow = [&] {
        for (int r = 0; r < w.Grid2->rowCount(); ++r)
            if (w.Grid2->item(r, 0)->text() == maker) return r;
        return -1;
    };
    struct Page {
        int tab;
        QComboBox* combo;
        int kind;
        QString right;
        std::function<bool()> shown; // the right shows as granted
    };
    const Page pages[] = {
        {0, w.Combo1, kindDetailLedger, QStringLiteral("1001"), [&] { return rowOf(w.List12, QStringLiteral("1001")) >= 0; }},
        {1, w.Combo2, kindAudit, maker, [&] { return w.Grid2->item(makerRow(), 1)->text() == QStringLiteral("Y"); }},
        {2, w.Cbo3, kindVoucherMaking, QStringLiteral("1001"), [&] { return rowOf(w.List32, QStringLiteral("1001")) >= 0; }},
    };
    for (const Page& p : pages) p.combo->setCurrentIndex(p.combo->findText(op));
    for (const Page& p : pages) {
        SCOPED_TRACE(p.tab);
        w.SSTab1->setCurrentIndex(p.tab);
        ASSERT_FALSE(p.shown());
        GrantRight(*s.c, p.kind, p.right, op); // another station
        pickAgain(p.combo);
        EXPECT_TRUE(p.shown());
        EXPECT_EQ(w.SSTab1->currentIndex(), p.tab);
        RevokeRight(*s.c, p.kind, p.right, op);
        pickAgain(p.combo);
        EXPECT_FALSE(p.shown());
        // Another operator and back reads the table as well.
        GrantRight(*s.c, p.kind, p.right, op);
        p.combo->setCurrentIndex(p.combo->findText(maker));
        p.combo->setCurrentIndex(p.combo->findText(op));
        EXPECT_TRUE(p.shown());
        for (const Page& other : pages) EXPECT_EQ(other.combo->currentText(), op);
    }

    schema::addOperator(s.db.settings(), {QStringLiteral("001"), QStringLiteral("u3"), QStringLiteral("李四"), false}, QStringLiteral("pw"));
    EXPECT_EQ(w.Combo1->findText(QStringLiteral("李四")), -1);
    frmKmQX again;
    EXPECT_GE(again.Combo1->findText(QStringLiteral("李四")), 0);
    EXPECT_EQ(again.SSTab1->currentIndex(), 0);
    EXPECT_EQ(again.Combo1->currentIndex(), 0);
    EXPECT_EQ(rowOf(again.List12, QStringLiteral("1001")) >= 0, again.Combo1->currentText() == op);
}

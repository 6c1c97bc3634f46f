// The keys of the voucher query dialog and of the compare-style audit, each sent as a real key
// event and checked by the effect it has.
#include "AuditFixture.h"
#include "Typing.h"

#include "platform/suite/ReferDialog.h"
#include "voucher/query/ModalRunner.h"
#include "voucher/query/frmPZT.h"
#include "voucher/query/frmYHCheck.h"
#include "voucher/query/frmpzcx.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace gl;
using namespace gl::pz;

namespace {

class KeysTest : public test::AuditTest {
protected:
    std::unique_ptr<PzCallScope> scope;
    void call(test::Station& who, int mode)
    {
        pzg().sys = who.session;
        scope = std::make_unique<PzCallScope>(who.session, QStringLiteral("GL"), QStringLiteral("GL0204"));
        pzc().mode = mode;
    }
    void TearDown() override
    {
        suite::clearReferHook();
        setModalRunner({});
        scope.reset();
        AuditTest::TearDown();
    }
};

TEST_F(KeysTest, QueryDialogKeys)
{
    call(*st, ModeQuery);
    frmpzcx q;
    q.show();
    q.cmdFZX->click(); // the line conditions too
    q.OptMonth->setChecked(true); // the number boxes belong to the month
    QApplication::setActiveWindow(&q);
    const int qty = pzsys().qtyDecimals();

    // Typing: what each box keeps of the keys, full-width forms read as their plain ones.
    struct Typing {
        const char* box;
        QString keys;
        QString kept;
    };
    const Typing typing[] = {
        {"txtNo", QStringLiteral("１２"), QStringLiteral("12")},
        {"txtNo1", QStringLiteral("12a3456"), QStringLiteral("12345")}, // digits only, at most 5
        {"txtJe1", QStringLiteral("１２３．４５６"), QStringLiteral("123.45")}, // two decimals
        {"txtJe2", QStringLiteral("-5,0"), QStringLiteral("-50")},             // a sign in front, no separators
        {"txtWb1", QStringLiteral("1-2.3.4"), QStringLiteral("12.34")},
        {"txtSL1", QStringLiteral("1.23456789"), QStringLiteral("1.") + QStringLiteral("23456789").left(qty)},
        {"txtDigest", QStringLiteral("a'b|c\"d"), QStringLiteral("abcd")}, // quote, bar and double quote refused everywhere
        {"txtKm", QStringLiteral("10'01"), QStringLiteral("1001")},
    };
    for (const Typing& t : typing) {
        SCOPED_TRACE(t.box);
        auto* box = q.findChild<QLineEdit*>(QString::fromLatin1(t.box));
        ASSERT_TRUE(box);
        box->clear();
        box->setFocus();
        typeText(box, t.keys);
        EXPECT_EQ(box->text(), t.kept);
    }

    // Enter moves on from every box and list; F2 opens the box's reference and fills it.
    QString referTitle;
    suite::setReferHook([&](suite::ReferDialog& r) {
        referTitle = r.windowTitle();
        r.chooseRow(r.rowCount() - 1);
    });
    struct Key {
        const char* box;
        Qt::Key key;
        const char* refer; // the reference that opens; "" none, the focus moving on instead (Enter)
        const char* text;  // the box's text before the key
        const char* after; // and after it
    };
    const Key keys[] = {
        {"txtNo", Qt::Key_Return, "", "12", "12"},
        {"txtJe1", Qt::Key_Enter, "", "5", "5"},
        {"txtDigest", Qt::Key_Return, "", "", ""},
        {"txtKm", Qt::Key_F2, "科目参照", "1002", "100202"},
        {"txtNo", Qt::Key_F2, "", "12", "12"}, // a box without reference: F2 does nothing
    };
    for (const Key& k : keys) {
        SCOPED_TRACE(std::string(k.box) + " " + QKeySequence(k.key).toString().toStdString());
        auto* box = q.findChild<QLineEdit*>(QString::fromLatin1(k.box));
        ASSERT_TRUE(box);
        box->setFocus();
        box->setText(QString::fromLatin1(k.text));
        referTitle.clear();
        QTest::keyClick(box, k.key);
        EXPECT_EQ(referTitle, QString::fromUtf8(k.refer));
        EXPECT_EQ(box->text(), QString::fromLatin1(k.after));
        if (k.key == Qt::Key_F2) {
            EXPECT_EQ(QApplication::focusWidget(), box);
        } else {
            EXPECT_NE(QApplication::focusWidget(), box) << "Enter left the focus in the box";
        }
    }
    EXPECT_TRUE(q.isVisible());
}

// Esc cancels as 取消 does: a user-defined condition set for the query does not outlive it, so
// the next confirmation shows every voucher its conditions ask for.
TEST_F(KeysTest, EscCancelsTheQueryAsItsButtonDoes)
{
    addCash(3, 1, maker());
    addCash(3, 2, maker(), QStringLiteral("250"));
    call(*st, ModeQuery);
    frmpzcx q;
    ASSERT_TRUE(q.confirm());
    EXPECT_EQ(pzg().zzRst.RecordCount(), 2);
    q.show();
    QApplication::setActiveWindow(&q);
    q.zyxStr = QStringLiteral("1=1 AND l.md = ?"); // as the user-defined items leave it
    q.zyxParams = {250};
    pzc().dlgCancel = false;
    q.txtNo->setFocus();
    QTest::keyClick(q.txtNo, Qt::Key_Escape);
    EXPECT_FALSE(q.isVisible());
    EXPECT_EQ(q.result(), int(QDialog::Rejected));
    EXPECT_TRUE(pzc().dlgCancel);
    EXPECT_EQ(q.zyxStr, QStringLiteral("1=1"));
    ASSERT_TRUE(q.confirm());
    EXPECT_EQ(pzg().zzRst.RecordCount(), 2);
}

// The compare-style audit: F2 shows the comparison table and F5 audits, from the window and
// from the grid alike; Esc closes the window.
TEST_F(KeysTest, CompareAuditKeys)
{
    addCash(3, 1, maker());
    call(*auditor, ModeAudit);
    frmpzcx q;
    ASSERT_TRUE(q.confirm());
    frmPZT list;
    list.fill();
    list.MSFlexGrid1->setCurrentCell(0, 2);
    int tables = 0;
    setModalRunner([&](QDialog* d) -> int {
        if (qobject_cast<frmYHCheckTable*>(d)) ++tables;
        return QDialog::Accepted;
    });

    struct Key {
        const char* target; // "grid" or "window"
        Qt::Key key;
        bool typed;         // both lines typed again
        int tables;         // comparison tables shown
        bool audited;
        bool closes;
    };
    const Key keys[] = {
        {"grid", Qt::Key_F2, false, 1, false, false},
        {"window", Qt::Key_F2, false, 1, false, false},
        {"grid", Qt::Key_F5, false, 1, false, false}, // lines missing: the table instead of the audit
        {"grid", Qt::Key_F5, true, 0, true, true}, // the last voucher of the list: the window ends
        {"grid", Qt::Key_Escape, false, 0, false, true},
    };
    for (const Key& k : keys) {
        SCOPED_TRACE(std::string(k.target) + " " + QKeySequence(k.key).toString().toStdString() + (k.typed ? " typed" : ""));
        conn->Execute(QStringLiteral("UPDATE GL_accvouch SET ccheck = NULL"));
        frmYHCheck y(&list);
        y.show();
        QApplication::setActiveWindow(&y);
        QTableWidget* g = y.SuperGrid1;
        if (k.typed) {
            g->item(0, 7)->setText(QStringLiteral("1001"));
            g->item(0, 14)->setText(QStringLiteral("借"));
            g->item(0, 15)->setText(QStringLiteral("100"));
            y.cmdAdd->click();
            ASSERT_EQ(g->rowCount(), 2);
            g->item(1, 7)->setText(QStringLiteral("5001"));
            g->item(1, 14)->setText(QStringLiteral("贷"));
            g->item(1, 15)->setText(QStringLiteral("100"));
        }
        g->setCurrentCell(0, 7);
        QWidget* target = QString::fromLatin1(k.target) == QLatin1String("grid") ? static_cast<QWidget*>(g) : &y;
        target->setFocus();
        tables = 0;
        ui::clearShownMessages();
        QTest::keyClick(target, k.key);
        EXPECT_EQ(tables, k.tables);
        EXPECT_EQ(col(VoucherKey{0, 3, 1, 1, QStringLiteral("记"), {}}, "ccheck").toString(), k.audited ? QStringLiteral("王二") : QString());
        EXPECT_EQ(y.isVisible(), !k.closes);
        bool editor = false;
        for (const QLineEdit* e : g->findChildren<QLineEdit*>()) editor = editor || e->isVisible();
        EXPECT_FALSE(editor) << "the key opened the cell's editor";
    }
}

} // namespace

// Finding vouchers: the query's user-defined item conditions and login-period default, locating
// an outside voucher, sub-pages of a long voucher, browsing with the operator's rights, stopping
// a batch run, and the settlement dialog's cheque check and method pick list.
#include "AuditFixture.h"
#include "Typing.h"

#include "platform/suite/ReferDialog.h"
#include "voucher/bill/PZBill.h"
#include "voucher/query/ModalRunner.h"
#include "voucher/query/PzQuery.h"
#include "voucher/query/frmPZT.h"
#include "voucher/query/frmYHCheck.h"
#include "voucher/query/frmZYX.h"
#include "voucher/query/frmpzcx.h"
#include "voucher/window/frmCZFD.h"
#include "voucher/window/frmCZPZ.h"
#include "voucher/window/frmInfor.h"
#include "voucher/window/frmPZprn.h"
#include "voucher/window/frmPz.h"
#include "voucher/window/frmSettle.h"
#include "voucher/window/frmSign.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QScreen>
#include <QTest>

using namespace gl;
using namespace gl::pz;

namespace {

class FindTest : public test::AuditTest {
protected:
    std::unique_ptr<PzCallScope> scope;
    std::unique_ptr<frmPz> w;
    // Scripted modal dialogs: the handler of a dialog's objectName returns its result.
    QHash<QString, std::function<int(QDialog*)>> dialogs;
    QStringList shown; // objectNames of the dialogs run

    void SetUp() override
    {
        AuditTest::SetUp();
        setModalRunner([this](QDialog* d) -> int {
            shown << d->objectName();
            auto f = dialogs.value(d->objectName());
            return f ? f(d) : int(QDialog::Rejected);
        });
    }
    void TearDown() override
    {
        if (w) {
            pzg().window = nullptr;
            w.reset();
        }
        auditList.reset();
        auditQuery.reset();
        scope.reset();
        setModalRunner({});
        suite::clearReferHook();
        AuditTest::TearDown();
    }
    // The auditor's list of the month as the query gives it, on its first voucher.
    std::unique_ptr<frmpzcx> auditQuery;
    std::unique_ptr<frmPZT> auditList;
    frmPZT& listForAudit()
    {
        call(*auditor, ModeAudit);
        auditQuery = std::make_unique<frmpzcx>();
        EXPECT_TRUE(auditQuery->confirm());
        auditList = std::make_unique<frmPZT>();
        auditList->fill();
        auditList->MSFlexGrid1->setCurrentCell(0, 2);
        return *auditList;
    }
    void call(test::Station& who, int mode) { scope = callAs(who, mode, QStringLiteral("GL0201")); }
    bool openWindow(test::Station& who, int mode)
    {
        call(who, mode);
        w = std::make_unique<frmPz>();
        pzg().window = w.get();
        if (!w->load()) return false;
        w->show();
        return true;
    }
    QAction* act(const char* n) { return w->action(QString::fromLatin1(n)); }
    QList<bool> steps() { return {act("Key11")->isEnabled(), act("Key12")->isEnabled(), act("Key13")->isEnabled(), act("Key14")->isEnabled()}; }
    // Defines user-defined item n with its caption and type.
    void defineItem(int n, const QString& caption, const QString& type)
    {
        conn->Execute(QStringLiteral("DELETE FROM userdef WHERE lower(cid) = ?"), {QStringLiteral("cdefine%1").arg(n)});
        conn->Execute(QStringLiteral("INSERT INTO userdef (cClass, cItem, cId, cType) VALUES ('单据头', ?, ?, ?)"),
                      {caption, QStringLiteral("cDefine%1").arg(n), type});
    }
    QList<int> numbersOf(DbRecordset rs)
    {
        QList<int> out;
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) out << rs.integer(QStringLiteral("ino_id"));
        return out;
    }
};

// ---- user-defined item conditions

TEST(UserDefCondition, ValuesBecomeBoundConditionsByType)
{
    QStringList types(16, QString());
    types[2] = QStringLiteral("文本");
    types[3] = QStringLiteral("日期");
    types[4] = QStringLiteral("整型");
    types[6] = QStringLiteral("数字");
    types[7] = QStringLiteral("文本");
    struct Case {
        int item;
        const char* text;
        bool ok;
        const char* sql;
        QVariant value;
        const char* message;
    };
    const Case cases[] = {
        {2, "ab", true, "l.cDefine3 LIKE ? ESCAPE '!'", QStringLiteral("%ab%"), ""},
        {7, "50%_x", true, "l.cDefine8 LIKE ? ESCAPE '!'", QStringLiteral("%50!%!_x%"), ""},
        {3, "2026.03.10", true, "l.cDefine4 = ?", QDate(2026, 3, 10), ""},
        {3, "2026.02.30", false, "", {}, "日期型自由项日期值不合法"},
        // Numbers compare with the item's numeric value (what that finds: the query test below).
        {4, "12", true, "l.cDefine5", 12.0, ""},
        {4, "x1", false, "", {}, "整型自由项必须为数值"},
        {6, "1,234.5", true, "l.cDefine7", 1234.5, ""},
        {6, "abc", false, "", {}, "实型自由项必须为数值"},
        {0, "untyped", true, "", {}, ""}, // an item without a type adds nothing
    };
    for (const Case& c : cases) {
        QStringList texts(16, QString());
        texts[c.item] = QString::fromUtf8(c.text);
        UserDefCondition out;
        int bad = -1;
        QString msg;
        ASSERT_EQ(buildUserDefCondition(types, texts, out, true, &bad, &msg), c.ok) << c.text;
        if (c.ok) {
            const QString sql = QString::fromUtf8(c.sql);
            if (c.value.typeId() == QMetaType::Double) {
                EXPECT_TRUE(out.sql.contains(sql + QLatin1Char(' ')) && out.sql.endsWith(QStringLiteral(" = ?"))) << out.sql.toStdString();
            } else {
                EXPECT_EQ(out.sql, sql) << c.text;
            }
            EXPECT_EQ(out.params, c.value.isValid() ? QVariantList{c.value} : QVariantList{}) << c.text;
        } else {
            EXPECT_EQ(bad, c.item);
            EXPECT_EQ(msg, QString::fromUtf8(c.message));
        }
    }
    // All empty: no condition.
    UserDefCondition none;
    ASSERT_TRUE(buildUserDefCondition(types, QStringList(16, QString()), none, true));
    EXPECT_TRUE(none.sql.isEmpty());
}

TEST_F(FindTest, UserDefinedItemNarrowsTheQueryAndAQuoteStaysAValue)
{
    defineItem(1, QStringLiteral("合同号"), QStringLiteral("文本"));
    defineItem(5, QStringLiteral("件数"), QStringLiteral("整型"));
    for (int no = 1; no <= 3; ++no) addCash(3, no, maker());
    conn->Execute(QStringLiteral("UPDATE GL_accvouch SET cDefine1 = ? WHERE ino_id = 2 AND inid = 2"), {QStringLiteral("HT-O'Brien-7")});
    conn->Execute(QStringLiteral("UPDATE GL_accvouch SET cDefine1 = ? WHERE ino_id = 3"), {QStringLiteral("HT-OBrien-7")});
    call(*st, ModeQuery);
    frmpzcx q;
    EXPECT_TRUE(q.cmdZYX->isEnabled());
    EXPECT_EQ(q.zyxStr, QStringLiteral("1=1"));

    // The dialog: captions, no lookup button on the integer item, quotes refused at the keyboard.
    QString typed;
    dialogs[QStringLiteral("frmZYX")] = [&](QDialog* d) {
        auto* z = static_cast<frmZYX*>(d);
        EXPECT_EQ(z->Label1[0]->text(), QStringLiteral("合同号"));
        EXPECT_FALSE(z->cmdCZ[0]->isHidden());
        EXPECT_TRUE(z->cmdCZ[4]->isHidden());
        QTest::keyClicks(z->text1[1], QStringLiteral("a'b|c\"d"));
        typed = z->text1[1]->text();
        z->text1[1]->clear();
        z->text1[0]->setText(QStringLiteral("O'Brien")); // a value from a list or pasted
        return z->ok() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    q.cmdZYX->click();
    EXPECT_EQ(typed, QStringLiteral("abcd"));
    EXPECT_EQ(q.zyxStr, QStringLiteral("1=1 AND l.cDefine1 LIKE ? ESCAPE '!'"));
    EXPECT_EQ(q.zyxParams, QVariantList{QStringLiteral("%O'Brien%")});

    ASSERT_TRUE(q.confirm());
    EXPECT_EQ(numbersOf(pzg().zzRst), QList<int>{2}); // a match on any line of the voucher
    EXPECT_EQ(q.zyxStr, QStringLiteral("1=1"));        // one confirmation only
    EXPECT_TRUE(q.zyxParams.isEmpty());

    // Reopened: the earlier texts are kept; a bad number keeps the condition unchanged.
    dialogs[QStringLiteral("frmZYX")] = [&](QDialog* d) {
        auto* z = static_cast<frmZYX*>(d);
        EXPECT_EQ(z->text1[0]->text(), QStringLiteral("O'Brien"));
        z->text1[4]->setText(QStringLiteral("x"));
        return z->ok() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    q.cmdZYX->click();
    EXPECT_EQ(lastMessage(), QStringLiteral("整型自由项必须为数值"));
    EXPECT_EQ(q.zyxStr, QStringLiteral("1=1"));
    // Nothing matches: the list of the last query stays.
    dialogs[QStringLiteral("frmZYX")] = [&](QDialog* d) {
        auto* z = static_cast<frmZYX*>(d);
        z->text1[4]->clear();
        z->text1[0]->setText(QStringLiteral("nobody"));
        return z->ok() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    q.cmdZYX->click();
    EXPECT_FALSE(q.confirm());
    EXPECT_EQ(lastMessage(), QStringLiteral("没有符合条件的凭证"));
    EXPECT_EQ(numbersOf(pzg().zzRst), QList<int>{2});
}

// A number typed for an integer or number item finds the vouchers whose item holds that
// number, whether the item's column stores text or numbers: item 2 (a text column) holding
// "5", "05" or "5.0" equals 5 and "x5" does not; item 5 (whole numbers) and item 7 (decimals)
// as stored. Typed into the dialog, 确定, then 确认 of the query.
TEST_F(FindTest, NumberTypedForAnItemFindsItWhateverItsColumnStores)
{
    defineItem(2, QStringLiteral("件号"), QStringLiteral("整型"));
    defineItem(5, QStringLiteral("件数"), QStringLiteral("整型"));
    defineItem(7, QStringLiteral("系数"), QStringLiteral("数字"));
    const char* texts[] = {"5", "05", "5.0", "x5", "6"};
    for (int no = 1; no <= 5; ++no) {
        addCash(3, no, maker());
        conn->Execute(QStringLiteral("UPDATE GL_accvouch SET cDefine2 = ?, cDefine5 = ?, cDefine7 = ? WHERE ino_id = ? AND inid = 1"),
                      {QString::fromLatin1(texts[no - 1]), no == 1 ? 5 : 7, no == 2 ? 2.5 : 1.0, no});
    }
    call(*st, ModeQuery);
    frmpzcx q;
    struct Row {
        int item;
        const char* typed;
        QList<int> found; // voucher numbers; none: "没有符合条件的凭证"
    };
    const Row rows[] = {
        {2, "5", {1, 2, 3}}, {2, "5.0", {1, 2, 3}}, {2, "6", {5}}, {2, "7", {}},
        {5, "5", {1}}, {7, "2.50", {2}}, {7, "１", {1, 3, 4, 5}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.item) + " = " + r.typed);
        dialogs[QStringLiteral("frmZYX")] = [&r](QDialog* d) {
            auto* z = static_cast<frmZYX*>(d);
            for (QLineEdit* e : z->text1) e->clear();
            QLineEdit* box = z->text1[r.item - 1];
            box->setFocus();
            typeText(box, QString::fromUtf8(r.typed));
            z->Command1->click();
            return z->result();
        };
        q.cmdZYX->click();
        ui::clearShownMessages();
        const bool found = q.confirm();
        EXPECT_EQ(found, !r.found.isEmpty()) << lastMessage().toStdString();
        if (found) { EXPECT_EQ(numbersOf(pzg().zzRst), r.found); }
        else { EXPECT_EQ(lastMessage(), QStringLiteral("没有符合条件的凭证")); }
    }
}

// The condition typed into 自定义项 holds for one query: the 确认 that found vouchers by it sets
// it back to none, and only 自定义项's next 确定 sets it again. A query that finds nothing keeps it.
TEST_F(FindTest, UserDefinedConditionHoldsForOneConfirmation)
{
    defineItem(1, QStringLiteral("合同号"), QStringLiteral("文本"));
    for (int no = 1; no <= 5; ++no) addCash(3, no, maker());
    conn->Execute(QStringLiteral("UPDATE GL_accvouch SET cDefine1 = 'HT-ab-1' WHERE ino_id IN (3, 5)"));
    conn->Execute(QStringLiteral("UPDATE GL_accvouch SET cDefine1 = 'HT-cd-2' WHERE ino_id = 4"));
    call(*st, ModeQuery);
    frmpzcx q;
    q.show();
    auto typeInto = [&](const QString& text) {
        dialogs[QStringLiteral("frmZYX")] = [text](QDialog* d) {
            auto* z = static_cast<frmZYX*>(d);
            z->text1[0]->selectAll();
            QTest::keyClicks(z->text1[0], text);
            z->Command1->click();
            return z->result();
        };
        q.cmdZYX->click();
    };
    auto query = [&] {
        q.show();
        q.cmdOK->click();
        return numbersOf(pzg().zzRst);
    };
    typeInto(QStringLiteral("ab"));
    EXPECT_EQ(query(), (QList<int>{3, 5}));
    EXPECT_FALSE(q.isVisible());
    EXPECT_EQ(q.zyxStr, QStringLiteral("1=1"));
    EXPECT_TRUE(q.zyxParams.isEmpty());
    // 确认 again without 自定义项: every voucher.
    EXPECT_EQ(query(), (QList<int>{1, 2, 3, 4, 5}));
    // A condition that finds nothing stays for the next try; the list of the last query stays too.
    typeInto(QStringLiteral("zz"));
    ui::clearShownMessages();
    EXPECT_EQ(query(), (QList<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(lastMessage(), QStringLiteral("没有符合条件的凭证"));
    EXPECT_NE(q.zyxStr, QStringLiteral("1=1"));
    typeInto(QStringLiteral("cd"));
    EXPECT_EQ(query(), QList<int>{4});
    EXPECT_EQ(query(), (QList<int>{1, 2, 3, 4, 5}));
}

TEST_F(FindTest, MonthDefaultIsTheLoginPeriod)
{
    // The stations log in on 2026-03-15, whatever today is.
    call(*st, ModeQuery);
    frmpzcx q;
    EXPECT_EQ(q.Combo3->currentIndex(), 2);
    q.OptMonth->setChecked(true);
    EXPECT_EQ(q.conditions().period, 3);
    EXPECT_FALSE(q.Command3->isEnabled()); // calendar buttons follow the date mode
    q.optDate->setChecked(true);
    EXPECT_TRUE(q.Command3->isEnabled());
}

// The number range belongs to 月份: under 日期 its boxes take no click and no key, and a
// range typed under 月份 is applied there.
TEST_F(FindTest, NumberRangeIsTypedAndAppliedOnlyUnderTheMonth)
{
    for (int no = 1; no <= 3; ++no) addCash(3, no, maker());
    call(*st, ModeQuery);
    frmpzcx q;
    q.show();
    QApplication::setActiveWindow(&q);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&q));
    QTest::mouseClick(q.optDate, Qt::LeftButton);
    ASSERT_TRUE(q.optDate->isChecked());
    for (QLineEdit* box : {q.txtNo, q.txtNo1}) {
        QTest::mouseClick(box, Qt::LeftButton);
        EXPECT_NE(QApplication::focusWidget(), box);
        QTest::keyClicks(box, QStringLiteral("999"));
        EXPECT_FALSE(box->isEnabled());
        EXPECT_TRUE(box->text().isEmpty());
    }
    ASSERT_TRUE(q.confirm());
    EXPECT_EQ(numbersOf(pzg().zzRst), (QList<int>{1, 2, 3}));

    QTest::mouseClick(q.OptMonth, Qt::LeftButton);
    ASSERT_EQ(q.Combo3->currentIndex(), 2);
    for (QLineEdit* box : {q.txtNo, q.txtNo1}) {
        QTest::mouseClick(box, Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), box);
        typeText(box, QStringLiteral("２"));
    }
    ASSERT_TRUE(q.confirm());
    EXPECT_EQ(numbersOf(pzg().zzRst), QList<int>{2});
    for (QLineEdit* box : {q.txtNo, q.txtNo1}) {
        box->selectAll();
        typeText(box, QStringLiteral("999"));
    }
    ui::clearShownMessages();
    EXPECT_FALSE(q.confirm());
    EXPECT_EQ(lastMessage(), QStringLiteral("没有符合条件的凭证"));
}

TEST_F(FindTest, QueryCalendarAndReferenceButtonsFillTheirBoxes)
{
    conn->Execute(QStringLiteral("DELETE FROM customer WHERE cCusCode = 'K9'"));
    conn->Execute(QStringLiteral("INSERT INTO customer (cCusCode, cCusName, cCusAbbName) VALUES ('K9', '九号客户有限公司', '九号客户')"));
    call(*st, ModeQuery);
    frmpzcx q;
    q.txtBeginDate->setText(QStringLiteral("2026.03.01"));
    dialogs[QStringLiteral("CalendarPopup")] = [](QDialog* d) {
        auto* cal = d->findChild<QCalendarWidget*>();
        EXPECT_EQ(cal->selectedDate(), QDate(2026, 3, 1)); // starts at the box's date
        cal->setSelectedDate(QDate(2026, 3, 9));
        return int(QDialog::Accepted);
    };
    q.show();
    q.activateWindow();
    QApplication::processEvents();
    QTest::mouseClick(q.Command3, Qt::LeftButton);
    EXPECT_EQ(q.txtBeginDate->text(), QStringLiteral("2026.03.09"));
    // the box has the focus after its calendar: Backspace edits the date
    EXPECT_EQ(QApplication::focusWidget(), q.txtBeginDate);
    q.txtBeginDate->end(false);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    EXPECT_EQ(q.txtBeginDate->text(), QStringLiteral("2026.03.0"));
    // so has the date box of the voucher find
    frmCZPZ z;
    z.Text1->setText(QStringLiteral("2026.03.01"));
    z.show();
    z.activateWindow();
    QApplication::processEvents();
    z.Text3->setFocus(); // the button takes no focus: it must not leave it in another box
    QTest::mouseClick(z.Command3, Qt::LeftButton);
    EXPECT_EQ(z.Text1->text(), QStringLiteral("2026.03.09"));
    EXPECT_EQ(QApplication::focusWidget(), z.Text1);
    z.hide();

    suite::setReferHook([](suite::ReferDialog& r) {
        r.txtFilter->setText(QStringLiteral("九号"));
        r.Requery();
        ASSERT_EQ(r.rowCount(), 1);
        r.chooseRow(0);
    });
    q.Command7->click();
    suite::clearReferHook();
    EXPECT_EQ(q.txtCusTomer->text(), QStringLiteral("九号客户"));
}

TEST_F(FindTest, CompareAuditReferenceButtonsFillAccountAndArchiveCells)
{
    conn->Execute(QStringLiteral("DELETE FROM department WHERE cDepCode = 'D9'"));
    conn->Execute(QStringLiteral("INSERT INTO department (cDepCode, cDepName) VALUES ('D9', '九部')"));
    addCash(3, 1, maker());
    frmYHCheck y(&listForAudit());
    auto pickFirst = [&](const QString& text) {
        suite::setReferHook([text](suite::ReferDialog& r) {
            r.txtFilter->setText(text);
            r.Requery();
            if (r.rowCount() > 0) r.chooseRow(0);
        });
    };
    pickFirst(QStringLiteral("1001"));
    y.referCell(0, 7);
    EXPECT_EQ(y.SuperGrid1->item(0, 7)->text(), QStringLiteral("1001"));
    EXPECT_EQ(y.SuperGrid1->item(0, 8)->text(), pzsys().km(QStringLiteral("1001")).name);
    pickFirst(QStringLiteral("九部"));
    y.referCell(0, 9);
    EXPECT_EQ(y.SuperGrid1->item(0, 9)->text(), QStringLiteral("九部")); // the display text in the cell
    EXPECT_EQ(y.SuperGrid1->item(0, 2)->text(), QStringLiteral("D9"));   // the code in its hidden column
    suite::clearReferHook();
    // A project without the account's project class.
    y.referCell(0, 11);
    EXPECT_EQ(lastMessage(), QStringLiteral("请先输入科目"));
}

// ---- keys of the query dialog and of the compare-style audit

TEST_F(FindTest, QueryDialogKeys)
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
TEST_F(FindTest, EscCancelsTheQueryAsItsButtonDoes)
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
TEST_F(FindTest, CompareAuditKeys)
{
    addCash(3, 1, maker());
    frmPZT& list = listForAudit();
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

// The keys of the user-defined item dialog, one table: Enter moves on as Tab does, F2 and F9 run
// the item's lookup (also on the numeric items without a button), quotes and the bar are refused,
// Esc leaves the condition as it was.
TEST_F(FindTest, EachKeyOfTheUserDefinedItemDialogDoesWhatItsPartSays)
{
    defineItem(1, QStringLiteral("合同号"), QStringLiteral("文本"));
    defineItem(4, QStringLiteral("签约日"), QStringLiteral("日期"));
    defineItem(5, QStringLiteral("件数"), QStringLiteral("整型"));
    call(*st, ModeQuery);
    frmpzcx q;
    QString referTitle;
    suite::setReferHook([&](suite::ReferDialog& r) {
        referTitle = r.windowTitle();
        r.reject();
    });
    dialogs[QStringLiteral("CalendarPopup")] = [](QDialog* d) {
        d->findChild<QCalendarWidget*>()->setSelectedDate(QDate(2026, 3, 9));
        return int(QDialog::Accepted);
    };
    dialogs[QStringLiteral("CalculatorPopup")] = [](QDialog*) { return int(QDialog::Rejected); };
    struct Row {
        const char* name;
        int box; // the item's box with the focus (index), -1 the 取消 button
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        const char* opened; // the lookup that opens: a dialog's name, "refer", or "" none
        const char* text;   // the box's text after the key
        bool focusMoves;
        bool closes;
    };
    const Row rows[] = {
        {"Enter in a box: on as Tab", 0, Qt::Key_Return, {}, "", "x", true, false},
        {"F2 in a text item: its value list", 0, Qt::Key_F2, {}, "refer", "x", false, false},
        {"F9 in a text item: its value list", 0, Qt::Key_F9, {}, "refer", "x", false, false},
        {"F2 in a date item: the calendar", 3, Qt::Key_F2, {}, "CalendarPopup", "2026.03.09", false, false},
        {"F9 in an integer item: the calculator, no button", 4, Qt::Key_F9, {}, "CalculatorPopup", "x", false, false},
        {"' refused", 0, Qt::Key_Apostrophe, {}, "", "x", false, false},
        {"\" refused", 0, Qt::Key_QuoteDbl, Qt::ShiftModifier, "", "x", false, false},
        {"| refused", 0, Qt::Key_Bar, Qt::ShiftModifier, "", "x", false, false},
        {"Esc: 取消", 0, Qt::Key_Escape, {}, "", "x", false, true},
        {"Enter on 取消", -1, Qt::Key_Return, {}, "", "", false, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        frmZYX z(&q);
        q.zyxStr = QStringLiteral("1=1 AND kept");
        z.show();
        z.activateWindow();
        QApplication::setActiveWindow(&z);
        QWidget* target = r.box >= 0 ? static_cast<QWidget*>(z.text1[r.box]) : z.Command2;
        if (r.box >= 0) {
            z.text1[r.box]->setText(QStringLiteral("x"));
            z.text1[r.box]->setCursorPosition(1);
        }
        target->setFocus();
        ASSERT_TRUE(target->hasFocus());
        referTitle.clear();
        shown.clear();
        QTest::keyClick(target, r.key, r.mods);
        const QString opened = QString::fromUtf8(r.opened);
        if (opened == QLatin1String("refer")) EXPECT_EQ(referTitle, QStringLiteral("自定义项参照"));
        else EXPECT_TRUE(referTitle.isEmpty());
        EXPECT_EQ(shown, opened.isEmpty() || opened == QLatin1String("refer") ? QStringList() : QStringList{opened});
        if (r.box >= 0) { EXPECT_EQ(z.text1[r.box]->text(), QString::fromUtf8(r.text)); }
        EXPECT_EQ(!target->hasFocus(), r.focusMoves || r.closes);
        EXPECT_EQ(!z.isVisible(), r.closes);
        EXPECT_EQ(q.zyxStr, QStringLiteral("1=1 AND kept")); // only 确定 hands a condition over
    }
    suite::clearReferHook();
}

// The comparison table closes with 退出, Enter or Esc from wherever the focus is; the arrows
// move between its three views as a click does.
TEST_F(FindTest, ComparisonTableKeys)
{
    addCash(3, 1, maker());
    frmPZT& list = listForAudit();
    frmYHCheck y(&list);
    // One of the two lines typed again: the stored credit line stays unmatched.
    y.SuperGrid1->item(0, 7)->setText(QStringLiteral("1001"));
    y.SuperGrid1->item(0, 14)->setText(QStringLiteral("借"));
    y.SuperGrid1->item(0, 15)->setText(QStringLiteral("100"));
    y.cmdCheckRef->click(); // the marks as the table shows them
    ASSERT_EQ(y.cmp.stored.size(), 2);
    struct Row {
        const char* name;
        const char* focus; // the control with the focus
        Qt::Key key;
        bool closes;
        bool matchedHidden; // the matched stored line hidden after the key (view 未审核错误 / 已审核)
        bool unmatchedHidden;
    };
    const Row rows[] = {
        {"Enter in the stored grid: 退出", "OldPZGrid", Qt::Key_Return, true, false, false},
        {"Esc in the typed grid: 退出", "SuperGrid1", Qt::Key_Escape, true, false, false},
        {"Enter on 退出", "cmdExit", Qt::Key_Return, true, false, false},
        {"Right on 全部: 已审核", "optAll", Qt::Key_Right, false, false, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        frmYHCheckTable t(y.cmp);
        t.show();
        t.activateWindow();
        QApplication::setActiveWindow(&t);
        auto* w = t.findChild<QWidget*>(QString::fromLatin1(r.focus));
        ASSERT_TRUE(w);
        w->setFocus();
        ASSERT_TRUE(w->hasFocus());
        QTest::keyClick(w, r.key);
        EXPECT_EQ(!t.isVisible(), r.closes);
        const int matched = y.cmp.stored[0].mark.isEmpty() ? 1 : 0;
        EXPECT_EQ(t.OldPZGrid->isRowHidden(matched), r.matchedHidden);
        EXPECT_EQ(t.OldPZGrid->isRowHidden(1 - matched), r.unmatchedHidden);
    }
}

// ---- locate and the outside-voucher table

class LocateTest : public FindTest {
protected:
    const QString table = QStringLiteral("find_vouchtemp");
    void SetUp() override
    {
        FindTest::SetUp();
        conn->Execute(QStringLiteral("DROP TABLE IF EXISTS find_vouchtemp"));
        conn->Execute(QStringLiteral("CREATE TABLE find_vouchtemp (coutsysname VARCHAR(10), ioutperiod SMALLINT, coutsign VARCHAR(20), "
                                     "coutno_id VARCHAR(30), inid INT, md BIGINT)"));
        // AR vouchers: (period, type, number) with two lines each; one FA voucher.
        const struct { const char* sys; int period; const char* sign; const char* no; } rows[] = {
            {"AR", 3, "RB", "0001"}, {"AR", 3, "SK", "0001"}, {"AR", 4, "RB", "0001"}, {"AR", 4, "RB", "0002"}, {"FA", 3, "RB", "0009"}};
        for (const auto& r : rows)
            for (int inid = 1; inid <= 2; ++inid)
                conn->Execute(QStringLiteral("INSERT INTO find_vouchtemp VALUES (?, ?, ?, ?, ?, 0)"),
                              {QString::fromLatin1(r.sys), r.period, QString::fromLatin1(r.sign), QString::fromLatin1(r.no), inid});
        call(*st, ModeOutEntry);
        pzc().vouchTemp = table;
    }
    void TearDown() override
    {
        conn->Execute(QStringLiteral("DROP TABLE IF EXISTS find_vouchtemp"));
        FindTest::TearDown();
    }
};

TEST_F(LocateTest, FindsAnOutsideVoucherByDateTypeAndNumber)
{
    const struct { const char* date; const char* sign; const char* no; const char* message; int period; const char* foundSign; } cases[] = {
        {"", "SK", "0001", "", 3, "SK"},               // type and number, every period
        {"", "", "0001", "", 3, "RB"},                 // any type: the first match wins
        {"2026.04.02", "", "0001", "", 4, "RB"},       // the date's period only
        {"2026.04.02", "SK", "0001", "该凭证不存在", 0, ""},
        {"", "", "0009", "该凭证不存在", 0, ""},        // another system's voucher
        {"2026.13.01", "", "0001", "凭证日期不合法", 0, ""},
        {"", "RB", "", "凭证业务号不能为空", 0, ""},
    };
    for (const auto& c : cases) {
        OutKey k;
        const QString msg = findOutVoucher(table, QStringLiteral("AR"), QString::fromUtf8(c.date), QString::fromLatin1(c.sign),
                                           QString::fromLatin1(c.no), k);
        EXPECT_EQ(msg, QString::fromUtf8(c.message)) << c.date << c.sign << c.no;
        if (msg.isEmpty()) {
            EXPECT_EQ(k.ioutperiod, c.period);
            EXPECT_EQ(k.coutsign, QString::fromLatin1(c.foundSign));
        }
    }

    // The dialog keeps itself open on a refusal and puts the key into the header on success.
    head().coutsysname = QStringLiteral("AR");
    frmCZPZ dlg;
    dlg.Text3->setText(QStringLiteral("9999"));
    EXPECT_FALSE(dlg.ok());
    EXPECT_EQ(lastMessage(), QStringLiteral("该凭证不存在"));
    dlg.Text2->setText(QStringLiteral("RB"));
    dlg.Text3->setText(QStringLiteral("0002"));
    pzc().dlgCancel = true;
    ASSERT_TRUE(dlg.ok());
    EXPECT_FALSE(pzc().dlgCancel);
    EXPECT_EQ(head().ioutperiod, 4);
    EXPECT_EQ(head().coutno_id, QStringLiteral("0002"));
    dlg.Command2->click();
    EXPECT_TRUE(pzc().dlgCancel);
}

TEST_F(LocateTest, OutsideTableStepsFollowPeriodTypeAndNumber)
{
    OutKey k;
    ASSERT_TRUE(outTableEnd(table, false, k));
    EXPECT_EQ(k.coutsysname + k.coutsign + k.coutno_id, QStringLiteral("ARRB0001"));
    QStringList walk;
    do walk << QStringLiteral("%1%2%3").arg(k.ioutperiod).arg(k.coutsign, k.coutno_id);
    while (outTableStep(table, 2, k));
    EXPECT_EQ(walk, (QStringList{QStringLiteral("3RB0001"), QStringLiteral("3RB0009"), QStringLiteral("3SK0001"), QStringLiteral("4RB0001"),
                                 QStringLiteral("4RB0002")}));
    EXPECT_FALSE(outTableHas(table, 2, k));
    EXPECT_TRUE(outTableHas(table, 1, k));
    ASSERT_TRUE(outTableStep(table, 1, k));
    EXPECT_EQ(k.coutno_id, QStringLiteral("0001"));
    EXPECT_EQ(k.ioutperiod, 4);
}

// ---- sub-pages

TEST(SubPage, CursorAndTopLineOfTheChosenSubPage)
{
    const struct { int lines, real, cur, top, k, wantCur, wantTop; } cases[] = {
        {7, 6, 1, 1, 2, 6, 3},     // 6 lines and the entry line, last sub-page
        {12, 11, 2, 1, 3, 9, 8},   // 11 lines and the entry line
        {12, 11, 7, 6, 1, 2, 1},   // back to the first sub-page, same place on the page
        {12, 11, 2, 1, 2, 7, 6},
        {6, 6, 2, 1, 2, 6, 2},     // no entry line: o + 5
    };
    for (const auto& c : cases) {
        const SubPagePos p = subPagePosition(c.lines, c.real, c.cur, c.top, c.k);
        EXPECT_EQ(p.curLine, c.wantCur) << c.lines << "/" << c.k;
        EXPECT_EQ(p.topLine, c.wantTop) << c.lines << "/" << c.k;
    }
    EXPECT_EQ(subPageCount(11), 3);
    EXPECT_EQ(subPageCount(10), 2);
}

TEST(SubPage, DialogTakesAtMostFourDigitsWithinTheSubPages)
{
    frmCZFD dlg(12); // 3 sub-pages
    EXPECT_EQ(dlg.Text1->text(), QStringLiteral("1"));
    QTest::keyClick(dlg.Text1, Qt::Key_Backspace);
    EXPECT_EQ(dlg.Text1->text(), QStringLiteral("1"));
    QTest::keyClicks(dlg.Text1, QStringLiteral("2x345"));
    EXPECT_EQ(dlg.Text1->text(), QStringLiteral("1234")); // the letter and the fifth digit are dropped
    EXPECT_FALSE(dlg.ok());
    dlg.Text1->setText(QStringLiteral("0"));
    EXPECT_FALSE(dlg.ok());
    dlg.down();
    EXPECT_EQ(dlg.Text1->text(), QStringLiteral("0"));
    dlg.Text1->setText(QStringLiteral("2"));
    dlg.up();
    dlg.up();
    EXPECT_EQ(dlg.Text1->text(), QStringLiteral("3"));
    ASSERT_TRUE(dlg.ok());
    EXPECT_EQ(dlg.chosen(), 3);
}

TEST_F(FindTest, FindSubPageScrollsALongVoucher)
{
    QList<std::tuple<QString, QString, QString>> lines;
    for (int i = 0; i < 10; ++i) lines.append({QStringLiteral("5001"), QStringLiteral("0"), QStringLiteral("10")});
    lines.append({QStringLiteral("1001"), QStringLiteral("100"), QStringLiteral("0")});
    addVoucher(3, 1, maker(), lines);
    addCash(3, 2, maker());
    ASSERT_TRUE(openWindow(*st, ModeEntry));
    act("menuFirst")->trigger();
    ASSERT_EQ(head().ino_id, 1);
    PZBill* b = w->bill();
    ASSERT_EQ(b->Lines(), 12); // 11 lines and the entry line
    b->setCurLine(2);
    // The sub-page typed over the selected "1", Enter to 确定 and Enter on it.
    QString typed;
    dialogs[QStringLiteral("frmCZFD")] = [&typed](QDialog* d) {
        auto* f = static_cast<frmCZFD*>(d);
        f->show();
        QApplication::setActiveWindow(f);
        f->Text1->setFocus();
        QTest::keyClick(f->Text1, Qt::Key_End);
        QTest::keyClick(f->Text1, Qt::Key_Home, Qt::ShiftModifier);
        typeText(QApplication::focusWidget(), typed);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), f->Command1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        return d->result();
    };
    const Money debit = b->DebitSum();
    // A full-width digit reads as its plain one.
    typed = QStringLiteral("２");
    act("menuCfd")->trigger();
    EXPECT_EQ(b->TopLine(), 6);
    EXPECT_EQ(b->CurLine(), 7);
    EXPECT_EQ(b->HeadText(3), QStringLiteral("0002/0003"));
    b->setTopLine(1);
    b->setCurLine(2);
    typed = QStringLiteral("3");
    act("menuCfd")->trigger();
    EXPECT_EQ(b->TopLine(), 8);
    EXPECT_EQ(b->CurLine(), 9);
    EXPECT_EQ(b->DebitSum(), debit);
    // The page indicator names the page of the line the cursor went to.
    EXPECT_EQ(b->HeadText(3), QStringLiteral("0002/0003"));

    // Five lines and the entry line: no dialog.
    act("menuNext")->trigger();
    ASSERT_EQ(head().ino_id, 2);
    shown.clear();
    act("menuCfd")->trigger();
    EXPECT_TRUE(shown.isEmpty());
}

// ---- browsing

TEST_F(FindTest, EntryModeStepsSkipVouchersTheOperatorMayNotSee)
{
    setOption("bViewOtherPZ", "False");
    addCash(3, 1, QStringLiteral("王二"));
    addCash(3, 2, maker());
    addCash(4, 1, QStringLiteral("王二"));
    addCash(4, 2, maker());
    ASSERT_TRUE(openWindow(*auditor, ModeEntry));
    act("menuFirst")->trigger();
    EXPECT_EQ(std::pair(head().iperiod, head().ino_id), std::pair(3, 1));
    EXPECT_EQ(steps(), (QList<bool>{false, false, true, true}));
    act("menuNext")->trigger();
    EXPECT_EQ(std::pair(head().iperiod, head().ino_id), std::pair(4, 1)); // 演示's voucher 3-2 skipped
    EXPECT_EQ(steps(), (QList<bool>{true, true, false, false}));
    act("menuLast")->trigger();
    EXPECT_EQ(std::pair(head().iperiod, head().ino_id), std::pair(4, 1));
    act("menuPrev")->trigger();
    EXPECT_EQ(std::pair(head().iperiod, head().ino_id), std::pair(3, 1));
    EXPECT_EQ(steps(), (QList<bool>{false, false, true, true}));

    // Seeing others' vouchers: every unposted voucher, period 0 never reached backwards.
    setOption("bViewOtherPZ", "True");
    act("menuNext")->trigger();
    EXPECT_EQ(std::pair(head().iperiod, head().ino_id), std::pair(3, 2));
    act("menuLast")->trigger();
    EXPECT_EQ(std::pair(head().iperiod, head().ino_id), std::pair(4, 2));
}

TEST_F(FindTest, FindByAmountShowsTheOneVoucherWithEveryStepOff)
{
    addCash(3, 1, maker(), QStringLiteral("100"));
    addCash(3, 2, maker(), QStringLiteral("2500"));
    addCash(3, 3, maker(), QStringLiteral("100"));
    ASSERT_TRUE(openWindow(*st, ModeEntry));
    dialogs[QStringLiteral("frmpzcx")] = [](QDialog* d) {
        auto* q = static_cast<frmpzcx*>(d);
        EXPECT_EQ(q->windowTitle(), QStringLiteral("凭证查询"));
        q->cmdFZX->click();
        q->txtJe1->setText(QStringLiteral("2,000"));
        q->txtJe2->setText(QStringLiteral("3000"));
        return q->confirm() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    act("menuFind")->trigger();
    EXPECT_EQ(head().ino_id, 2);
    EXPECT_EQ(steps(), (QList<bool>{false, false, false, false}));
    // Entry mode now walks the query result only.
    act("menuNext")->trigger();
    EXPECT_EQ(head().ino_id, 2);
}

// ---- batch runs

TEST_F(FindTest, BatchAuditStoppedHalfWayReportsWhatWasDone)
{
    for (int no = 1; no <= 4; ++no) addCash(3, no, maker());
    dialogs[QStringLiteral("frmpzcx")] = [](QDialog* d) { return static_cast<frmpzcx*>(d)->confirm() ? int(QDialog::Accepted) : int(QDialog::Rejected); };
    dialogs[QStringLiteral("frmPZT")] = [](QDialog* d) {
        auto* l = static_cast<frmPZT*>(d);
        l->fill();
        l->MSFlexGrid1->setCurrentCell(0, 2);
        l->pick();
        return l->result();
    };
    QString summary;
    dialogs[QStringLiteral("frmInfor")] = [&](QDialog* d) {
        summary = d->findChild<QLabel*>(QStringLiteral("Label1"))->text();
        return int(QDialog::Accepted);
    };
    ASSERT_TRUE(openWindow(*auditor, ModeAudit));
    int written = 0;
    bool stopEnabled = false;
    setAuditWriteHook([&](const VoucherKey&) {
        // The operator presses the stop button while the second voucher is written.
        if (++written == 2) {
            stopEnabled = w->cmdStop->isVisible() && w->cmdStop->isEnabled();
            w->cmdStop->click();
        }
    });
    act("menuSHpzs")->trigger();
    EXPECT_TRUE(stopEnabled);
    EXPECT_EQ(summary, QStringLiteral("本次共选择[ 2 ]张凭证进行审核\r\n原已审核凭证有[ 0 ]张\r\n本次审核成功的凭证有[ 2 ]张\r\n"
                                      "操作已中止，其余凭证未处理"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(DISTINCT ino_id) FROM GL_accvouch WHERE ccheck = '王二'")), 2);
    EXPECT_TRUE(w->isEnabled());
    EXPECT_TRUE(w->bill()->isEnabled());
    // A new run starts without the old stop.
    setAuditWriteHook({});
    act("menuSHpzs")->trigger();
    EXPECT_EQ(count(QStringLiteral("SELECT count(DISTINCT ino_id) FROM GL_accvouch WHERE ccheck = '王二'")), 4);
}

// ---- settlement

class SettleChequeTest : public FindTest {
protected:
    void showVoucher(int no)
    {
        call(*cashier, ModeSign);
        head().ibook = 0;
        head().iperiod = 3;
        head().isignseq = 1;
        head().ino_id = no;
        ASSERT_TRUE(LoadVoucher());
    }
};

TEST_F(SettleChequeTest, BillNumberOfACreditBankLineRegistersItsCheque)
{
    setOption("bCheque", "True");
    addVoucher(3, 1, maker(), {{QStringLiteral("5001"), QStringLiteral("500"), QStringLiteral("0")},
                               {QStringLiteral("100201"), QStringLiteral("0"), QStringLiteral("500")}});
    showVoucher(1);
    frmSettle dlg;
    ASSERT_EQ(dlg.SuperGrid1->rowCount(), 1);
    dlg.show();
    QApplication::setActiveWindow(&dlg);
    LineGrid* g = dlg.SuperGrid1;
    // The bill number typed into its cell and Enter.
    auto typeNumber = [g](const QString& text) {
        g->setFocus();
        g->setCurrentCell(0, 6);
        g->editItem(g->item(0, 6));
        auto* le = qobject_cast<QLineEdit*>(g->cellEditor());
        ASSERT_TRUE(le);
        le->selectAll();
        QTest::keyClicks(le, text);
        QTest::keyClick(le, Qt::Key_Return);
    };
    // Not registered yet: asked, and registered on Yes.
    typeNumber(QStringLiteral("ZP-1"));
    EXPECT_TRUE(lastMessage().endsWith(QStringLiteral("此支票尚未登记,是否登记?"))) << lastMessage().toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM RP_cheque WHERE ccode = '100201' AND ccheque_id = 'ZP-1' AND mmoney = ?"),
                    {Money::parse(QStringLiteral("500")).toDb()}),
              1);
    EXPECT_EQ(dlg.SuperGrid1->item(0, 6)->text(), QStringLiteral("ZP-1"));

    // A reimbursed cheque the cashier does not confirm: the cell is refused.
    conn->Execute(QStringLiteral("INSERT INTO RP_cheque (ccode, dbill_date, ccheque_id, mmoney, dout) VALUES ('100201', ?, 'ZP-2', 0, ?)"),
                  {QDate(2026, 3, 1), QDate(2026, 3, 2)});
    ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbNo); });
    typeNumber(QStringLiteral("ZP-2"));
    EXPECT_TRUE(lastMessage().endsWith(QStringLiteral("此支票已报销,是否正确?")));
    EXPECT_EQ(dlg.SuperGrid1->item(0, 6)->text(), QStringLiteral("ZP-1"));
    ASSERT_TRUE(g->editing()); // the refused number stays in edit; Esc takes it back
    QTest::keyClick(g->cellEditor(), Qt::Key_Escape);
    EXPECT_FALSE(g->editing());

    // The method's pick list puts the chosen code into the cell.
    conn->Execute(QStringLiteral("INSERT INTO SettleStyle (cSSCode, cSSName, bSSEnd) VALUES ('Z1', '现金支票', 1)"));
    dialogs[QStringLiteral("frmSign")] = [](QDialog* d) {
        auto* list = d->findChild<QListWidget*>();
        for (int i = 0; i < list->count(); ++i)
            if (signListCode(list->item(i)->text()) == QLatin1String("Z1")) list->setCurrentRow(i);
        QTest::keyClick(d, Qt::Key_Return);
        return d->result();
    };
    dlg.pickSettle(0);
    ASSERT_TRUE(g->editing());
    ASSERT_TRUE(g->cellEditor()->findChild<QLineEdit*>());
    EXPECT_EQ(g->cellEditor()->findChild<QLineEdit*>()->text(), QStringLiteral("Z1"));
    ASSERT_TRUE(dlg.ok());
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT cn_id FROM GL_accvouch WHERE inid = 2")).toString(), QStringLiteral("ZP-1"));
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT csettle FROM GL_accvouch WHERE inid = 2")).toString(), QStringLiteral("Z1"));
}

} // namespace

namespace {

// A look at the locate, sub-page and user-defined item dialogs on a real X screen: under xvfb with
// QT_QPA_PLATFORM=xcb and GL_SHOT naming the picture file.
TEST_F(FindTest, ScreenShotOfLocateAndUserDefinedItems)
{
    const QString file = qEnvironmentVariable("GL_SHOT");
    if (file.isEmpty()) GTEST_SKIP() << "GL_SHOT not set";
    defineItem(1, QStringLiteral("合同号"), QStringLiteral("文本"));
    defineItem(4, QStringLiteral("签约日期"), QStringLiteral("日期"));
    defineItem(5, QStringLiteral("件数"), QStringLiteral("整型"));
    call(*st, ModeQuery);
    frmpzcx q;
    q.move(20, 20);
    q.show();
    frmZYX z(&q);
    z.text1[0]->setText(QStringLiteral("HT-2026"));
    z.move(560, 20);
    z.show();
    frmCZPZ c;
    c.Text3->setText(QStringLiteral("0001"));
    c.move(20, 420);
    c.show();
    frmCZFD f(12);
    f.move(20, 600);
    f.show();
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
        QTest::qWait(25);
    }
    EXPECT_EQ(QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), file}), 0);
}

} // namespace

TEST_F(FindTest, AuditedAndSignedChoicesSelectByState)
{
    for (int no = 1; no <= 3; ++no) addCash(3, no, maker());
    conn->Execute(QStringLiteral("UPDATE GL_accvouch SET ccheck = 'u2' WHERE iperiod = 3 AND ino_id = 2"));
    conn->Execute(QStringLiteral("UPDATE GL_accvouch SET ccashier = 'u3' WHERE iperiod = 3 AND ino_id = 3"));
    call(*st, ModeQuery);
    auto found = [&](const char* auditor, const char* cashier) {
        PzQueryConditions q;
        q.monthMode = true;
        q.period = 3;
        q.auditor = QString::fromUtf8(auditor);
        q.cashier = QString::fromUtf8(cashier);
        return numbersOf(runPzQuery(*pzg().sys, buildPzCondition(*pzg().sys, q, ModeQuery, false)));
    };
    EXPECT_EQ(found("已审核凭证", ""), QList<int>{2});
    EXPECT_EQ(found("未审核凭证", ""), (QList<int>{1, 3}));
    EXPECT_EQ(found("", "已签字凭证"), QList<int>{3});
    EXPECT_EQ(found("", "未签字凭证"), (QList<int>{1, 2}));
    EXPECT_EQ(found("u2", ""), QList<int>{2});
}

namespace {

// The find command shows the query again with the conditions of the last one; a cancel keeps
// them and the vouchers found.
TEST_F(FindTest, FindAgainKeepsTheLastConditions)
{
    addCash(3, 1, maker(), QStringLiteral("100"));
    addCash(3, 2, maker(), QStringLiteral("2500"));
    ASSERT_TRUE(openWindow(*st, ModeEntry));
    QDialog* first = nullptr;
    dialogs[QStringLiteral("frmpzcx")] = [&](QDialog* d) {
        first = d;
        auto* q = static_cast<frmpzcx*>(d);
        q->cmdFZX->click();
        q->txtJe1->setText(QStringLiteral("2,000"));
        return q->confirm() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    act("menuFind")->trigger();
    ASSERT_EQ(head().ino_id, 2);

    QString kept;
    bool auxShown = false, same = false;
    dialogs[QStringLiteral("frmpzcx")] = [&](QDialog* d) {
        auto* q = static_cast<frmpzcx*>(d);
        same = d == first;
        kept = q->txtJe1->text();
        auxShown = !q->Frame2->isHidden();
        q->cancel();
        return int(QDialog::Rejected);
    };
    act("menuFind")->trigger();
    EXPECT_TRUE(same);
    EXPECT_EQ(kept, QStringLiteral("2,000"));
    EXPECT_TRUE(auxShown);
    EXPECT_EQ(head().ino_id, 2);
    EXPECT_EQ(pzg().zzRst.RecordCount(), 1);
}

// The conditions live as long as the window: closed and opened again, its query starts afresh.
TEST_F(FindTest, AWindowOpenedAgainStartsItsQueryAfresh)
{
    addCash(3, 1, maker(), QStringLiteral("100"));
    addCash(3, 2, maker(), QStringLiteral("2500"));
    QString kept = QStringLiteral("unread");
    bool auxShown = true;
    for (int opening : {1, 2}) {
        ASSERT_TRUE(openWindow(*st, ModeEntry));
        dialogs[QStringLiteral("frmpzcx")] = [&](QDialog* d) {
            auto* q = static_cast<frmpzcx*>(d);
            if (opening == 2) {
                kept = q->txtJe1->text();
                auxShown = !q->Frame2->isHidden();
                q->cancel();
                return int(QDialog::Rejected);
            }
            q->cmdFZX->click();
            q->txtJe1->setText(QStringLiteral("2,000"));
            return q->confirm() ? int(QDialog::Accepted) : int(QDialog::Rejected);
        };
        act("menuFind")->trigger();
        if (opening == 1) { ASSERT_EQ(head().ino_id, 2); }
        w->close();
        pzg().window = nullptr;
        w.reset();
        scope.reset();
    }
    EXPECT_TRUE(kept.isEmpty()) << kept.toStdString();
    EXPECT_FALSE(auxShown);
}

// The query that led to the audit list is the one the audit window's find shows again.
TEST_F(FindTest, AuditFindShowsTheQueryOfTheList)
{
    addCash(3, 1, maker(), QStringLiteral("100"));
    addCash(3, 2, maker(), QStringLiteral("2500"));
    QDialog* first = nullptr;
    dialogs[QStringLiteral("frmpzcx")] = [&](QDialog* d) {
        first = d;
        auto* q = static_cast<frmpzcx*>(d);
        q->cboSign->setCurrentIndex(1);
        return q->confirm() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    dialogs[QStringLiteral("frmPZT")] = [](QDialog* d) {
        auto* l = static_cast<frmPZT*>(d);
        l->fill();
        l->MSFlexGrid1->setCurrentCell(0, 2);
        l->pick();
        return l->result();
    };
    ASSERT_TRUE(openWindow(*auditor, ModeAudit));
    ASSERT_NE(first, nullptr);
    int typeIndex = -1;
    bool same = false;
    dialogs[QStringLiteral("frmpzcx")] = [&](QDialog* d) {
        same = d == first;
        typeIndex = static_cast<frmpzcx*>(d)->cboSign->currentIndex();
        return int(QDialog::Rejected);
    };
    act("menuFind")->trigger();
    EXPECT_TRUE(same);
    EXPECT_EQ(typeIndex, 1);
}

} // namespace

namespace {

// With its auxiliary conditions shown the query still fits the screen, centred on it.
TEST_F(FindTest, AuxiliaryConditionsKeepTheQueryOnTheScreen)
{
    call(*st, ModeQuery);
    frmpzcx q;
    q.show();
    const QRect screen = q.screen()->availableGeometry();
    q.cmdFZX->click();
    ASSERT_FALSE(q.Frame2->isHidden());
    EXPECT_LE(q.frameGeometry().height(), 560);
    EXPECT_TRUE(screen.contains(q.frameGeometry())) << q.frameGeometry().y() << " " << q.frameGeometry().height();
    EXPECT_LE(std::abs(q.frameGeometry().center().y() - screen.center().y()), 2);
    q.cmdFZX->click();
    EXPECT_TRUE(q.Frame2->isHidden());
    EXPECT_TRUE(screen.contains(q.frameGeometry()));
}

} // namespace

namespace {

// The query, the list and the print dialog stand in the middle of the screen, wherever their
// owner is.
TEST_F(FindTest, QueryListAndPrintDialogsOpenCentredOnTheScreen)
{
    addCash(3, 1, maker());
    call(*st, ModeQuery);
    QWidget owner;
    owner.setGeometry(0, 0, 320, 200);
    owner.show();
    const QRect screen = owner.screen()->availableGeometry();
    auto centred = [&](QDialog& d) {
        d.show();
        QApplication::processEvents();
        const QPoint c = d.frameGeometry().center();
        EXPECT_LE(std::abs(c.x() - screen.center().x()), 2) << d.objectName().toStdString();
        EXPECT_LE(std::abs(c.y() - screen.center().y()), 2) << d.objectName().toStdString();
        d.hide();
    };
    frmpzcx q(&owner);
    centred(q);
    ASSERT_TRUE(q.confirm());
    frmPZT list(&owner);
    centred(list);
    pzc().mode = ModePrint;
    frmPZprn prn(0, &owner);
    centred(prn);
}

} // namespace

// Compare-style audit: matching typed lines with the stored ones, and the audit from the list.
#include "AuditFixture.h"
#include "../support/Typing.h"

#include "voucher/query/ModalRunner.h"
#include "voucher/query/PzCompare.h"
#include "voucher/query/frmPZT.h"
#include "voucher/query/frmYHCheck.h"
#include "voucher/query/frmpzcx.h"

#include "../support/StationRace.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace gl;
using namespace gl::pz;
using gl::test::RaceResult;
using gl::test::raceSavesAfter;
using gl::test::usingPostgres;

namespace {

// Types a cell at the keyboard: the first key opens the cell's editor, the rest goes to the
// editor, Enter ends it.
void typeCellKeys(QTableWidget* g, int r, int c, const QString& text)
{
    g->setCurrentCell(r, c);
    typeText(g, text.left(1));
    QWidget* ed = QApplication::focusWidget();
    EXPECT_NE(ed, g) << "no editor on column " << c;
    if (ed == g) return;
    typeText(ed, text.mid(1));
    QTest::keyClick(ed, Qt::Key_Return);
    QCoreApplication::processEvents(); // the editor commits and closes on the next turn of the loop
    EXPECT_EQ(g->item(r, c)->text(), text) << c;
}

CompareLine typed(const QString& code, const QString& side, const QString& amount, const QString& qty = {})
{
    CompareLine l;
    l.f[1] = code;
    l.f[7] = side;
    l.f[8] = amount;
    l.f[10] = qty;
    return l;
}

class CompareTest : public test::AuditTest {
protected:
    std::unique_ptr<PzCallScope> scope_;
    std::unique_ptr<frmpzcx> query_;
    std::unique_ptr<frmPZT> list_;
    // The auditor's list of the month's vouchers, on its first.
    frmPZT& auditorsList()
    {
        pzg().sys = auditor->session;
        scope_ = std::make_unique<PzCallScope>(auditor->session, QStringLiteral("GL"), QStringLiteral("GL0204"));
        pzc().mode = ModeAudit;
        query_ = std::make_unique<frmpzcx>();
        EXPECT_TRUE(query_->confirm());
        list_ = std::make_unique<frmPZT>();
        list_->fill();
        list_->MSFlexGrid1->setCurrentCell(0, 2);
        return *list_;
    }
    // 对照式审核 from the list, the window shown and active with the focus on its lines; work
    // types in it as the auditor does (size: the window's, when given).
    void inCompareWindow(frmPZT& list, const std::function<void(frmYHCheck&, QTableWidget*)>& work, const QSize& size = {})
    {
        bool done = false;
        setModalRunner([&](QDialog* d) -> int {
            auto* w = qobject_cast<frmYHCheck*>(d);
            if (!w) return QDialog::Accepted;
            if (size.isValid()) w->resize(size);
            w->show();
            QApplication::setActiveWindow(w);
            w->SuperGrid1->setFocus();
            work(*w, w->SuperGrid1);
            done = true;
            return w->result();
        });
        list.cmdCheck->click();
        setModalRunner({});
        EXPECT_TRUE(done);
    }
    void TearDown() override
    {
        list_.reset();
        query_.reset();
        scope_.reset();
        test::AuditTest::TearDown();
    }
};

TEST_F(CompareTest, TypedLinesMatchStoredOnesInAnyOrderEachPartnerOnce)
{
    addVoucher(3, 1, maker(), {{QStringLiteral("1001"), QStringLiteral("1234.5"), QStringLiteral("0")},
                               {QStringLiteral("1001"), QStringLiteral("1234.5"), QStringLiteral("0")},
                               {QStringLiteral("5001"), QStringLiteral("0"), QStringLiteral("2469")},
                               {QStringLiteral("5001"), QStringLiteral("0"), QStringLiteral("0")}});
    PzComparer c;
    int seq = 0, book = -1;
    ASSERT_TRUE(c.load(*auditor->session, 3, QStringLiteral("记"), 1, &seq, &book));
    EXPECT_EQ(seq, 1);
    EXPECT_EQ(book, 0);
    ASSERT_EQ(c.stored.size(), 4);
    EXPECT_EQ(c.stored[3].f[7], QStringLiteral("贷")); // no amount on either side reads as credit
    EXPECT_TRUE(c.stored[3].f[8].isEmpty());

    c.entered = {typed(QStringLiteral("5001"), QStringLiteral("贷"), QStringLiteral("2,469.00")),
                 typed(QStringLiteral("1001"), QStringLiteral("借"), QStringLiteral("1,234.50")),
                 typed(QStringLiteral("1001"), QStringLiteral("借"), QStringLiteral("1234.5"), QString()),
                 typed(QStringLiteral("5001"), QStringLiteral("借"), QString())};
    c.recheckAll();
    EXPECT_EQ(c.entered[0].mark, QStringLiteral("Y"));
    EXPECT_EQ(c.entered[1].mark, QStringLiteral("Y"));
    EXPECT_EQ(c.entered[2].mark, QStringLiteral("Y"));
    EXPECT_EQ(c.entered[3].mark, QStringLiteral("X")); // side differs from the stored empty line
    EXPECT_EQ(c.stored[0].mark, QStringLiteral("2"));
    EXPECT_EQ(c.stored[1].mark, QStringLiteral("3"));
    EXPECT_FALSE(c.canAudit());

    c.entered[3].f[7] = QStringLiteral("贷");
    c.recheckAll();
    EXPECT_TRUE(c.canAudit());
    // A third identical debit line finds no partner; clearing a match frees its stored line.
    c.entered << typed(QStringLiteral("1001"), QStringLiteral("借"), QStringLiteral("1234.5"));
    EXPECT_FALSE(c.compareLine(4));
    EXPECT_FALSE(c.canAudit());
    c.clearMatch(1);
    EXPECT_TRUE(c.stored[0].mark.isEmpty());
    EXPECT_TRUE(c.compareLine(4));
    EXPECT_EQ(c.stored[0].mark, QStringLiteral("5"));
}

TEST_F(CompareTest, ListAuditsByTypingTheLinesAgain)
{
    addCash(3, 1, maker(), QStringLiteral("300"));
    addCash(3, 2, maker(), QStringLiteral("80"));
    frmPZT& list = auditorsList();
    ASSERT_EQ(list.MSFlexGrid1->rowCount(), 2);
    ASSERT_TRUE(list.cmdCheck->isVisibleTo(&list));

    QString tableMarks;
    bool finished = false;
    setModalRunner([&](QDialog* d) -> int {
        if (auto* t = qobject_cast<frmYHCheckTable*>(d)) {
            tableMarks = t->SuperGrid1->item(0, 0)->text() + QLatin1Char('|') + t->OldPZGrid->item(0, 0)->text();
            t->ShowRows(2); // unmatched only: the matched stored line is hidden
            EXPECT_TRUE(t->OldPZGrid->isRowHidden(0));
            EXPECT_FALSE(t->OldPZGrid->isRowHidden(1));
            return QDialog::Accepted;
        }
        auto* w = qobject_cast<frmYHCheck*>(d);
        if (!w) return QDialog::Rejected;
        EXPECT_EQ(w->lblPZNum->text(), QStringLiteral("凭证号：记 - 0001"));
        auto type = [&](int r, const QString& code, const QString& side, const QString& amount) {
            w->SuperGrid1->item(r, 7)->setText(code);
            w->SuperGrid1->item(r, 14)->setText(side);
            w->SuperGrid1->item(r, 15)->setText(amount);
        };
        type(0, QStringLiteral("1001"), QStringLiteral("借"), QStringLiteral("300"));
        w->cmdCheck->click(); // one line typed of two: the table shows instead of an audit
        EXPECT_EQ(tableMarks, QStringLiteral("Y|1"));
        EXPECT_TRUE(list.MSFlexGrid1->item(0, 6)->text().isEmpty());
        w->cmdAdd->click();
        type(1, QStringLiteral("库存现金"), QStringLiteral("贷"), QStringLiteral("300")); // wrong account by name
        w->cmdCheck->click();
        EXPECT_EQ(w->SuperGrid1->item(1, 0)->text(), QStringLiteral("X"));
        EXPECT_TRUE(list.MSFlexGrid1->item(0, 6)->text().isEmpty());
        type(1, QStringLiteral("5001"), QStringLiteral("贷"), QStringLiteral("300.00"));
        w->cmdCheck->click(); // audited; the next voucher follows
        EXPECT_EQ(list.MSFlexGrid1->item(0, 6)->text(), QStringLiteral("王二"));
        EXPECT_EQ(w->lblPZNum->text(), QStringLiteral("凭证号：记 - 0002"));
        // The maker's own rules still hold: a voucher audited meanwhile elsewhere is refused.
        conn->Execute(QStringLiteral("UPDATE GL_accvouch SET ccheck = '赵六' WHERE ino_id = 2"));
        type(0, QStringLiteral("1001"), QStringLiteral("借"), QStringLiteral("80"));
        w->cmdAdd->click();
        type(1, QStringLiteral("5001"), QStringLiteral("贷"), QStringLiteral("80"));
        w->cmdCheck->click();
        EXPECT_TRUE(messages().contains(QStringLiteral("已复核凭证不需再次复核")));
        EXPECT_EQ(lastMessage(), QStringLiteral("对照审核完毕"));
        finished = true;
        return w->result();
    });
    list.cmdCheck->click();
    setModalRunner({});
    EXPECT_TRUE(finished);
    EXPECT_EQ(linesWith(VoucherKey{0, 3, 1, 1, QStringLiteral("记"), {}}, "ccheck", QStringLiteral("王二")), 2);
    EXPECT_EQ(list.labSHed->text(), QStringLiteral("已审核 1 张"));
    EXPECT_EQ(list.labSH->text(), QStringLiteral("未审核 1 张"));
}

} // namespace

namespace {

// Each refused cell of a typed line names its own fault.
TEST_F(CompareTest, RefusedCellsOfATypedLineNameTheirOwnFault)
{
    conn->Execute(QStringLiteral("DELETE FROM department WHERE cDepCode IN ('Q8', 'Q9')"));
    conn->Execute(QStringLiteral("DELETE FROM person WHERE cPersonCode = 'P8'"));
    conn->Execute(QStringLiteral("INSERT INTO department (cDepCode, cDepName, iDepGrade, bDepEnd) VALUES ('Q8', '八部', 1, 1), ('Q9', '九部', 1, 1)"));
    conn->Execute(QStringLiteral("INSERT INTO person (cPersonCode, cPersonName, cDepCode) VALUES ('P8', '周八', 'Q8')"));
    // 1001 keeps persons; 5001 is marked for projects but names no project class.
    conn->Execute(QStringLiteral("UPDATE code SET bperson = 1, bdept = 1 WHERE ccode = '1001'"));
    conn->Execute(QStringLiteral("UPDATE code SET bitem = 1, cass_item = NULL WHERE ccode = '5001'"));
    addCash(3, 1, maker());
    frmYHCheck y(&auditorsList());

    const struct { const char* account; int col; const char* typed; const char* dept; const char* message; int icon; } cases[] = {
        {"1001", 10, "P8", "Q9", "个人不属于该部门!", ui::vbCritical}, // a person of another department
        {"1001", 10, "P0", "", "个人非法！", ui::vbInformation},          // no such person, no department typed
        {"5001", 11, "X1", "", "非项目核算科目!", ui::vbCritical},       // project on an account without a class
        {"", 11, "X1", "", "请先输入科目!", ui::vbCritical},             // project typed before the account
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        for (int col = 1; col < 18; ++col) y.SuperGrid1->item(0, col)->setText(QString());
        y.SuperGrid1->item(0, 14)->setText(QStringLiteral("借"));
        y.SuperGrid1->item(0, 7)->setText(QString::fromLatin1(c.account));
        y.SuperGrid1->item(0, 9)->setText(QString::fromLatin1(c.dept));
        ui::clearShownMessages();
        y.SuperGrid1->item(0, c.col)->setText(QString::fromLatin1(c.typed));
        if (*c.account) {
            EXPECT_FALSE(y.recheck());
        }
        ASSERT_FALSE(ui::shownMessages().isEmpty());
        EXPECT_EQ(ui::shownMessages().first().text, QString::fromUtf8(c.message));
        EXPECT_EQ(ui::shownMessages().first().style & 0xF0, c.icon);
        if (*c.account) {
            EXPECT_TRUE(y.SuperGrid1->item(0, c.col)->text().isEmpty()); // the refused value is cleared
        }
    }

    // A person typed without a department brings his own, so the line can match a stored one.
    for (int col = 1; col < 18; ++col) y.SuperGrid1->item(0, col)->setText(QString());
    y.SuperGrid1->item(0, 7)->setText(QStringLiteral("1001"));
    y.SuperGrid1->item(0, 10)->setText(QStringLiteral("周八"));
    y.SuperGrid1->item(0, 14)->setText(QStringLiteral("借"));
    y.SuperGrid1->item(0, 15)->setText(QStringLiteral("100"));
    ui::clearShownMessages();
    EXPECT_TRUE(y.recheck());
    EXPECT_TRUE(ui::shownMessages().isEmpty());
    EXPECT_EQ(y.SuperGrid1->item(0, 3)->text(), QStringLiteral("P8"));
    EXPECT_EQ(y.SuperGrid1->item(0, 2)->text(), QStringLiteral("Q8"));
    EXPECT_EQ(y.SuperGrid1->item(0, 9)->text(), QStringLiteral("八部"));
}

} // namespace

#include <QTest>

namespace {

// A new typed line follows only a line that found its partner: "增加" checks every line first,
// and moving down from the last line says "输入有误！" when it matches nothing.
TEST_F(CompareTest, NewLineFollowsOnlyAMatchedLine)
{
    addCash(3, 1, maker());
    frmYHCheck y(&auditorsList());
    y.show();
    QTableWidget* g = y.SuperGrid1;
    ASSERT_EQ(g->rowCount(), 1);
    auto type = [&](int r, const char* code, const QString& side, const char* amount) {
        g->item(r, 7)->setText(QString::fromLatin1(code));
        g->item(r, 14)->setText(side);
        g->item(r, 15)->setText(QString::fromLatin1(amount));
    };
    const QString debit = QStringLiteral("借"), credit = QStringLiteral("贷");

    type(0, "1001", debit, "99");
    y.cmdAdd->click();
    EXPECT_EQ(g->rowCount(), 1);
    EXPECT_EQ(g->item(0, 0)->text(), QStringLiteral("X"));

    ui::clearShownMessages();
    g->setFocus();
    g->setCurrentCell(0, 7);
    QTest::keyClick(g, Qt::Key_Down);
    EXPECT_EQ(g->rowCount(), 1);
    ASSERT_FALSE(ui::shownMessages().isEmpty());
    EXPECT_EQ(ui::shownMessages().last().text, QStringLiteral("输入有误！"));
    EXPECT_EQ(ui::shownMessages().last().style & 0xF0, int(ui::vbInformation));

    type(0, "1001", debit, "100.00");
    QTest::keyClick(g, Qt::Key_Down);
    ASSERT_EQ(g->rowCount(), 2);
    EXPECT_EQ(g->item(0, 0)->text(), QStringLiteral("Y"));
    EXPECT_EQ(g->currentRow(), 1);

    // Both stored lines matched: no third line.
    type(1, "5001", credit, "100");
    QTest::keyClick(g, Qt::Key_Down);
    EXPECT_EQ(g->item(1, 0)->text(), QStringLiteral("Y"));
    y.cmdAdd->click();
    EXPECT_EQ(g->rowCount(), 2);
    EXPECT_TRUE(y.cmp.canAudit());
}

// The compare window fills again with the next voucher of the list after each audit: nothing of
// the voucher before stays, neither its typed lines nor the match marks of its stored lines;
// the next starts with one blank line.
TEST_F(CompareTest, TheNextVoucherStartsWithoutTheLinesOrMarksOfTheOneBefore)
{
    addCash(3, 1, maker(), QStringLiteral("300"));
    addVoucher(3, 2, maker(), {{QStringLiteral("1001"), QStringLiteral("50"), QStringLiteral("0")},
                               {QStringLiteral("1001"), QStringLiteral("30"), QStringLiteral("0")},
                               {QStringLiteral("5001"), QStringLiteral("0"), QStringLiteral("80")}});
    frmPZT& list = auditorsList();
    ASSERT_EQ(list.MSFlexGrid1->rowCount(), 2);
    QStringList storedMarks, typedRows;
    int typedCount = -1, storedCount = -1;
    setModalRunner([&](QDialog* d) -> int {
        auto* w = qobject_cast<frmYHCheck*>(d);
        if (!w) return QDialog::Accepted;
        auto type = [&](int r, const char* code, const char* side, const char* amount) {
            w->SuperGrid1->item(r, 7)->setText(QString::fromLatin1(code));
            w->SuperGrid1->item(r, 14)->setText(QString::fromUtf8(side));
            w->SuperGrid1->item(r, 15)->setText(QString::fromLatin1(amount));
        };
        type(0, "1001", "借", "300");
        w->cmdAdd->click();
        type(1, "5001", "贷", "300");
        w->cmdCheckRef->click(); // both stored lines matched and marked
        EXPECT_FALSE(w->OldPZGrid->item(0, 0)->text().isEmpty());
        w->cmdCheck->click();    // audited; the next voucher is loaded
        EXPECT_EQ(w->lblPZNum->text(), QStringLiteral("凭证号：记 - 0002"));
        storedCount = w->OldPZGrid->rowCount();
        for (int r = 0; r < storedCount; ++r) storedMarks << (w->OldPZGrid->item(r, 0) ? w->OldPZGrid->item(r, 0)->text() : QString());
        typedCount = w->SuperGrid1->rowCount();
        for (int r = 0; r < typedCount; ++r) {
            QString row;
            for (int c = 0; c < w->SuperGrid1->columnCount(); ++c) row += w->SuperGrid1->item(r, c) ? w->SuperGrid1->item(r, c)->text() : QString();
            typedRows << row;
        }
        return QDialog::Rejected;
    });
    list.cmdCheck->click();
    setModalRunner({});
    EXPECT_EQ(linesWith(VoucherKey{0, 3, 1, 1, QStringLiteral("记"), {}}, "ccheck", QStringLiteral("王二")), 2);
    EXPECT_EQ(storedCount, 3);
    EXPECT_EQ(storedMarks, (QStringList{QString(), QString(), QString()}));
    EXPECT_EQ(typedCount, 1);
    EXPECT_EQ(typedRows, QStringList{QString()});
}

// The auditor types the lines again at the keyboard: the account cell opens its editor on a
// key, as on a double click, Enter keeps the text, and F5 audits once every line matched.
TEST_F(CompareTest, LinesTypedAtTheKeyboardMatchAndF5Audits)
{
    addCash(3, 1, maker(), QStringLiteral("300"));
    frmPZT& list = auditorsList();
    inCompareWindow(list, [&](frmYHCheck&, QTableWidget* g) {
        auto typeCell = [&](int r, int c, const QString& text) { typeCellKeys(g, r, c, text); };
        // A double click on the account cell opens its editor too.
        g->setCurrentCell(0, 7);
        const QRect cellRect = g->visualItemRect(g->item(0, 7));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, cellRect.center());
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, cellRect.center());
        EXPECT_NE(QApplication::focusWidget(), g);
        if (QApplication::focusWidget() != g) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        g->setFocus();

        typeCell(0, 7, QStringLiteral("1001"));
        typeCell(0, 14, QStringLiteral("借"));
        typeCell(0, 15, QStringLiteral("300"));
        QTest::keyClick(g, Qt::Key_Down); // matched: a new line
        EXPECT_EQ(g->item(0, 0)->text(), QStringLiteral("Y"));
        EXPECT_EQ(g->item(0, 8)->text(), QStringLiteral("库存现金")); // the name comes from the check
        EXPECT_FALSE(g->item(0, 8)->flags() & Qt::ItemIsEditable);
        typeCell(1, 7, QStringLiteral("5001"));
        typeCell(1, 14, QStringLiteral("贷"));
        // The amount typed and F5 pressed at once: the cell keeps its text for the audit.
        g->setCurrentCell(1, 15);
        typeText(g, QStringLiteral("3"));
        QWidget* amount = QApplication::focusWidget();
        EXPECT_NE(amount, g);
        typeText(amount, QStringLiteral("00.00"));
        QTest::keyClick(amount, Qt::Key_F5);
    });
    EXPECT_EQ(lastMessage(), QStringLiteral("对照审核完毕"));
    EXPECT_EQ(linesWith(VoucherKey{0, 3, 1, 1, QStringLiteral("记"), {}}, "ccheck", QStringLiteral("王二")), 2);
    EXPECT_EQ(list.MSFlexGrid1->item(0, 6)->text(), QStringLiteral("王二"));
}

} // namespace

namespace {

// The auditor's compare window on voucher 1 of period 3 (1001 debit 300, 5001 credit 300), its
// two lines typed at the keyboard and compared (F2): every line "Y".
struct TypedCompare {
    frmYHCheck w;
    explicit TypedCompare(frmPZT& list) : w(&list)
    {
        w.show();
        QApplication::setActiveWindow(&w);
        QTableWidget* g = w.SuperGrid1;
        g->setFocus();
        typeCellKeys(g, 0, 7, QStringLiteral("1001"));
        typeCellKeys(g, 0, 14, QStringLiteral("借"));
        typeCellKeys(g, 0, 15, QStringLiteral("300"));
        QTest::keyClick(g, Qt::Key_Down);
        typeCellKeys(g, 1, 7, QStringLiteral("5001"));
        typeCellKeys(g, 1, 14, QStringLiteral("贷"));
        typeCellKeys(g, 1, 15, QStringLiteral("300"));
        QTest::keyClick(g, Qt::Key_Down);
        setModalRunner([](QDialog*) { return int(QDialog::Accepted); }); // the comparison table
        QTest::keyClick(g, Qt::Key_F2);
        setModalRunner({});
    }
    QString marks() const { return w.SuperGrid1->item(0, 0)->text() + w.SuperGrid1->item(1, 0)->text(); }
};

// The lines were compared as the window loaded them; when another station changes the voucher
// before F5, the audit refuses it and says so, and the window moves on as after any refused audit.
TEST_F(CompareTest, VoucherChangedElsewhereAfterTheComparisonIsNotAudited)
{
    const struct { const char* what; const char* sql; } cases[] = {
        {"amounts of both lines", "UPDATE GL_accvouch SET md = md + 1000000000 * (2 - inid), mc = mc + 1000000000 * (inid - 1), "
                                  "iverno = coalesce(iverno, 0) + 1 WHERE iperiod = 3 AND ino_id = 1"},
        {"digest saved again", "UPDATE GL_accvouch SET cdigest = '改', iverno = coalesce(iverno, 0) + 1 WHERE iperiod = 3 AND ino_id = 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        conn->Execute(QStringLiteral("DELETE FROM GL_accvouch"));
        const VoucherKey k = addCash(3, 1, maker(), QStringLiteral("300"));
        frmPZT& list = auditorsList();
        TypedCompare t(list);
        ASSERT_EQ(t.marks(), QStringLiteral("YY"));
        conn->Execute(QString::fromLatin1(c.sql)); // the other station
        ui::clearShownMessages();
        QTest::keyClick(t.w.SuperGrid1, Qt::Key_F5);
        EXPECT_TRUE(messages().contains(changedBeforeAuditText())) << messages().join('|').toStdString();
        EXPECT_EQ(lastMessage(), QStringLiteral("对照审核完毕"));
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE ccheck IS NOT NULL")), 0);
        EXPECT_TRUE(list.MSFlexGrid1->item(0, 6)->text().isEmpty());
        EXPECT_EQ(list.labSHed->text(), QStringLiteral("已审核 0 张"));
        EXPECT_TRUE(col(k, "ccheck").isNull());
    }
}

// Another station changes the voucher at the moment F5 audits it, a third connection holding its
// lines: never both. On PostgreSQL the change waited first and goes first, and the audit is
// refused; SQLite may take the audit first, and the change (only of unaudited lines) then finds
// nothing to change.
TEST_F(CompareTest, AuditAtTheMomentAnotherStationChangesTheVoucher)
{
    addCash(3, 1, maker(), QStringLiteral("300"));
    frmPZT& list = auditorsList();
    TypedCompare t(list);
    ASSERT_EQ(t.marks(), QStringLiteral("YY"));
    auto change = [](DbConnectionPtr c, const std::function<void()>& readDone) -> QString {
        readDone();
        DbTransaction tr(*c);
        const qint64 n = c->Execute(QStringLiteral("UPDATE GL_accvouch SET md = md + 1000000000 * (2 - inid), mc = mc + 1000000000 * (inid - 1), "
                                                   "iverno = coalesce(iverno, 0) + 1 WHERE iperiod = 3 AND ino_id = 1 AND ccheck IS NULL"));
        tr.commit();
        return n == 2 ? QString() : QStringLiteral("nothing changed");
    };
    ui::clearShownMessages();
    const RaceResult r = raceSavesAfter(db, QStringLiteral("UPDATE GL_accvouch SET cdigest = cdigest WHERE iperiod = 3 AND ino_id = 1"), {}, change,
                                        *auditor->session->accConn(), [&] {
                                            QTest::keyClick(t.w.SuperGrid1, Qt::Key_F5);
                                            if (messages().contains(changedBeforeAuditText())) return changedBeforeAuditText();
                                            return count(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE ccheck = '王二'")) == 2
                                                       ? QString()
                                                       : messages().join('|');
                                        });
    EXPECT_TRUE(r.oneSavedOtherRefused(changedBeforeAuditText()) || (r.a.isEmpty() && r.b == QStringLiteral("nothing changed")))
        << r.a.toStdString() << " / " << r.b.toStdString();
    const int audited = count(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE ccheck IS NOT NULL"));
    const int changed = count(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE md >= 1000000000 OR mc >= 1000000000"));
    EXPECT_TRUE((audited == 2 && changed == 0) || (audited == 0 && changed == 2)) << audited << " " << changed;
    if (usingPostgres()) {
        EXPECT_EQ(r.b, QString());
        EXPECT_EQ(r.a, changedBeforeAuditText());
    }
    EXPECT_EQ(list.MSFlexGrid1->item(0, 6)->text().isEmpty(), audited == 0);
}

} // namespace

#include <QComboBox>
#include <QScrollBar>
#include <QTableView>

namespace {

// The compare window as the auditor types: the account's name shows as soon as its cell is
// left, the direction is chosen from "借" and "贷" only, the match marks stay in view while the
// lines scroll right, and the audited voucher's row of the list turns RGB(128, 255, 255).
TEST_F(CompareTest, CompareWindowShowsNamesOffersTheSidesKeepsTheMarksInViewAndColoursTheAuditedRow)
{
    addCash(3, 1, maker(), QStringLiteral("300"));
    frmPZT& list = auditorsList();
    inCompareWindow(list, [&](frmYHCheck& w, QTableWidget* g) {
        // The name comes when the account cell is left, not only at the row's check.
        typeCellKeys(g, 0, 7, QStringLiteral("1001"));
        EXPECT_EQ(g->item(0, 8)->text(), QStringLiteral("库存现金"));
        g->setCurrentCell(0, 7);
        typeText(g, QStringLiteral("库"));
        if (QApplication::focusWidget() != g) {
            typeText(QApplication::focusWidget(), QStringLiteral("存现金"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(g->item(0, 7)->text(), QStringLiteral("1001")); // typed by name, kept as code
        EXPECT_EQ(g->item(0, 8)->text(), QStringLiteral("库存现金"));

        // The direction is a list of the two sides: an amount typed into it is not taken.
        g->setCurrentCell(0, 14);
        typeText(g, QStringLiteral("3"));
        auto* sides = qobject_cast<QComboBox*>(QApplication::focusWidget());
        if (!sides) {
            ADD_FAILURE() << "the direction opens no list";
            return;
        }
        EXPECT_EQ(sides->count(), 2);
        EXPECT_EQ(sides->itemText(0), QStringLiteral("借"));
        EXPECT_EQ(sides->itemText(1), QStringLiteral("贷"));
        typeText(sides, QStringLiteral("00"));
        QTest::keyClick(sides, Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_NE(g->item(0, 14)->text(), QStringLiteral("300"));
        typeCellKeys(g, 0, 14, QStringLiteral("借"));
        typeCellKeys(g, 0, 15, QStringLiteral("300"));
        QTest::keyClick(g, Qt::Key_Down);
        EXPECT_EQ(g->item(0, 0)->text(), QStringLiteral("Y"));

        // Scrolled right to the amounts: the marks are still in view at the left edge.
        g->setCurrentCell(0, 17);
        g->horizontalScrollBar()->setValue(g->horizontalScrollBar()->maximum());
        QCoreApplication::processEvents();
        EXPECT_LT(g->columnViewportPosition(0), 0); // the grid itself scrolled its first column away
        auto* marks = w.findChild<QTableView*>(QStringLiteral("SuperGrid1Fixed"));
        if (!marks) ADD_FAILURE() << "no columns kept in view";
        else {
            EXPECT_TRUE(marks->isVisible());
            const QRect r = marks->visualRect(marks->model()->index(0, 0));
            EXPECT_TRUE(marks->viewport()->rect().contains(r.center()))
                << r.x() << "," << r.y() << " " << r.width() << "x" << r.height() << " in " << marks->viewport()->width() << "x"
                << marks->viewport()->height() << " geo " << marks->width() << "x" << marks->height();
            EXPECT_EQ(marks->mapTo(g, QPoint(0, 0)).x(), g->frameWidth());
            EXPECT_EQ(marks->model()->index(0, 0).data().toString(), QStringLiteral("Y"));
            EXPECT_GE(marks->columnWidth(0), g->columnWidth(0));
        }

        typeCellKeys(g, 1, 7, QStringLiteral("5001"));
        typeCellKeys(g, 1, 14, QStringLiteral("贷"));
        typeCellKeys(g, 1, 15, QStringLiteral("300"));
        QTest::keyClick(g, Qt::Key_F5);
    }, QSize(560, 360));
    EXPECT_EQ(lastMessage(), QStringLiteral("对照审核完毕"));
    EXPECT_EQ(list.MSFlexGrid1->item(0, 6)->text(), QStringLiteral("王二"));
    for (int c = 0; c < list.MSFlexGrid1->columnCount(); ++c) {
        if (QTableWidgetItem* it = list.MSFlexGrid1->item(0, c)) {
            EXPECT_EQ(it->background().color(), QColor(128, 255, 255)) << c;
        }
    }
}

} // namespace

// An account cell emptied after its account was taken is refused as it is left, "科目非法!",
// and takes the account's name with it; a new line's account cell left empty says nothing.
TEST_F(CompareTest, AccountClearedFromItsCellIsRefusedAsItIsLeft)
{
    addCash(3, 1, maker(), QStringLiteral("300"));
    frmPZT& list = auditorsList();
    inCompareWindow(list, [&](frmYHCheck&, QTableWidget* g) {
        typeCellKeys(g, 0, 7, QStringLiteral("1001"));
        ASSERT_EQ(g->item(0, 8)->text(), QStringLiteral("库存现金"));
        ui::clearShownMessages();
        g->setCurrentCell(0, 7);
        typeText(g, QStringLiteral("x"));
        QWidget* ed = QApplication::focusWidget();
        ASSERT_NE(ed, g);
        QTest::keyClick(ed, Qt::Key_Backspace);
        QTest::keyClick(ed, Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_EQ(lastMessage(), QStringLiteral("科目非法!"));
        EXPECT_EQ(g->item(0, 7)->text(), QString());
        EXPECT_EQ(g->item(0, 8)->text(), QString());
        // Left empty again: nothing more to say.
        ui::clearShownMessages();
        g->setCurrentCell(0, 14);
        EXPECT_TRUE(ui::shownMessages().isEmpty());
    });
}

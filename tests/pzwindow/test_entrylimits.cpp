// What the cells of the voucher window take while typing, pasting and composing: amounts within
// the amount keys' digits, totals that cannot overflow into a crash, digests within their
// column, common digests by code and by F2.
#include "Typing.h"
#include "../voucher/VoucherFixture.h"

#include "platform/suite/ArchiveEditor.h"
#include "platform/suite/CommonDigestDialog.h"
#include "platform/suite/ReferDialog.h"
#include "voucher/bill/PZBill.h"
#include "voucher/query/ModalRunner.h"
#include "voucher/window/frmFZXInfor.h"
#include "voucher/window/frmPz.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <limits>

using namespace gl;
using namespace gl::pz;

namespace {

const QString kEmoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // one character, two UTF-16 units

class EntryLimitsTest : public test::VoucherTest {
protected:
    std::unique_ptr<PzCallScope> scope;
    std::unique_ptr<frmPz> w;

    void openWindow()
    {
        scope = openCall(ModeEntry);
        w = std::make_unique<frmPz>();
        pzg().window = w.get();
        ASSERT_TRUE(w->load());
        w->show();
        // Line dialogs on the way: auxiliary items are confirmed as they stand, others cancelled.
        setModalRunner([](QDialog* d) -> int {
            if (auto* f = qobject_cast<frmFZXInfor*>(d)) {
                f->cmdOK->click();
                return f->result();
            }
            return QDialog::Rejected;
        });
        w->action(QStringLiteral("menuPzzj"))->trigger();
        ASSERT_EQ(pzc().state, StateNew);
        for (int i = 0; i < 8 && w->bill()->Row() < 0; ++i) key(Qt::Key_Return); // through the header
        ASSERT_EQ(w->bill()->Row(), 0);
        ASSERT_EQ(w->bill()->Col(), int(PZBill::ColDigest));
    }
    void TearDown() override
    {
        setModalRunner({});
        suite::setReferHook({});
        if (w) {
            pzg().window = nullptr;
            w.reset();
        }
        scope.reset();
        VoucherTest::TearDown();
    }
    QLineEdit* ed() { return w->bill()->editor(); }
    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(ed(), k, m); }
    // Text as an input method hands it over (a whole character at once).
    void compose(const QString& text)
    {
        QInputMethodEvent e;
        e.setCommitString(text);
        QApplication::sendEvent(ed(), &e);
    }
    void paste(const QString& text)
    {
        QApplication::clipboard()->setText(text);
        key(Qt::Key_V, Qt::ControlModifier);
    }
    // From the digest cell of the current line to its debit cell.
    void toDebit(const QString& account)
    {
        key(Qt::Key_Return);
        typeText(ed(), account);
        key(Qt::Key_Return);
        ASSERT_EQ(w->bill()->Col(), int(PZBill::ColDebit));
    }
};

bool wellFormed(const QString& s)
{
    for (int i = 0; i < s.size(); ++i) {
        if (s[i].isHighSurrogate() && !(i + 1 < s.size() && s[i + 1].isLowSurrogate())) return false;
        if (s[i].isLowSurrogate() && !(i > 0 && s[i - 1].isHighSurrogate())) return false;
        if (s[i] == QChar(0xFFFD)) return false;
    }
    return true;
}

} // namespace

TEST_F(EntryLimitsTest, AmountCellsTakeNoMoreDigitsThanTheAmountKeysAndTotalsNeverCrash)
{
    openWindow();
    typeText(ed(), QStringLiteral("提取备用金"));
    toDebit(QStringLiteral("1001"));
    // Fifteen digits typed: the digits past what the amount keys allow are refused.
    typeText(ed(), QStringLiteral("123456789012345"));
    EXPECT_EQ(ed()->text(), QStringLiteral("1234567890123"));
    EXPECT_EQ(w->bill()->Debit(0), QStringLiteral("1234567890123"));
    EXPECT_EQ(w->bill()->DebitSum(), Money::parse(QStringLiteral("1234567890123")));
    // A fifteen-digit amount pasted or letters composed leave the cell as it was.
    ed()->selectAll();
    paste(QStringLiteral("900000000000000"));
    EXPECT_EQ(ed()->text(), QStringLiteral("1234567890123"));
    ed()->selectAll();
    compose(QStringLiteral("12a"));
    EXPECT_EQ(ed()->text(), QStringLiteral("1234567890123"));
    // An amount that fits may be pasted over the cell.
    ed()->selectAll();
    paste(QStringLiteral("2500.50"));
    EXPECT_EQ(w->bill()->Debit(0), QStringLiteral("2500.50"));
    EXPECT_EQ(w->bill()->DebitSum(), Money::parse(QStringLiteral("2500.50")));

    // Totals that cannot take one more amount refuse it with a message: the window, the
    // cell and the totals stay as they were.
    ed()->selectAll();
    key(Qt::Key_Backspace);
    EXPECT_TRUE(w->bill()->DebitSum().isZero());
    const Money nearMax = Money::fromRaw(std::numeric_limits<int64_t>::max() - 5);
    w->bill()->setDebitSum(nearMax);
    ui::clearShownMessages();
    typeText(ed(), QStringLiteral("9"));
    EXPECT_EQ(lastMessage(), QStringLiteral("金额溢出"));
    EXPECT_TRUE(ed()->text().isEmpty());
    EXPECT_EQ(w->bill()->DebitSum(), nearMax);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->bill()->DigestText(0), QStringLiteral("提取备用金"));
}

TEST_F(EntryLimitsTest, DigestStopsAtItsColumnOnCharacterBoundariesAndIsSavedWhole)
{
    openWindow();
    // 56 bytes, then an emoji of four: exactly the 60 the column keeps.
    const QString base(56, QLatin1Char('a'));
    typeText(ed(), base);
    compose(kEmoji);
    EXPECT_EQ(ed()->text(), base + kEmoji);
    typeText(ed(), QStringLiteral("b")); // full: refused
    EXPECT_EQ(ed()->text(), base + kEmoji);

    // One byte more before it: the emoji does not fit and is refused whole, never half.
    ed()->selectAll();
    typeText(ed(), QString(57, QLatin1Char('c')));
    compose(kEmoji);
    EXPECT_EQ(ed()->text(), QString(57, QLatin1Char('c')));
    // A paste keeps what fits of it, up to the last whole character.
    paste(QStringLiteral("xy") + kEmoji + QStringLiteral("z"));
    EXPECT_EQ(ed()->text(), QString(57, QLatin1Char('c')) + QStringLiteral("xy"));
    // Two-byte characters count two: a Chinese character needs two bytes free.
    compose(QStringLiteral("付"));
    EXPECT_EQ(ed()->text(), QString(57, QLatin1Char('c')) + QStringLiteral("xy"));
    key(Qt::Key_Backspace);
    compose(QStringLiteral("付"));
    EXPECT_EQ(ed()->text(), QString(57, QLatin1Char('c')) + QStringLiteral("x付"));
    EXPECT_TRUE(wellFormed(ed()->text()));

    // The digest at the limit is stored as shown, the emoji intact.
    ed()->selectAll();
    typeText(ed(), base);
    compose(kEmoji);
    toDebit(QStringLiteral("1001"));
    typeText(ed(), QStringLiteral("500"));
    key(Qt::Key_Return);
    key(Qt::Key_Return); // credit empty: the next line
    ASSERT_EQ(w->bill()->CurLine(), 2);
    typeText(ed(), QStringLiteral("提取备用金"));
    key(Qt::Key_Return);
    typeText(ed(), QStringLiteral("1002"));
    suite::setReferHook([](suite::ReferDialog& d) { d.chooseRow(0); });
    key(Qt::Key_F2);
    suite::setReferHook({});
    key(Qt::Key_Return);
    key(Qt::Key_Return); // debit empty
    typeText(ed(), QStringLiteral("="));
    w->action(QStringLiteral("menuSave"))->trigger();
    ASSERT_EQ(count(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE iperiod BETWEEN 1 AND 12")), 2)
        << messages().join(QLatin1Char('|')).toStdString();
    const QString stored = conn->scalar(QStringLiteral("SELECT cdigest FROM GL_accvouch WHERE inid = 1")).toString();
    EXPECT_EQ(stored, base + kEmoji);
    EXPECT_TRUE(wellFormed(stored));
}

TEST_F(EntryLimitsTest, CommonDigestByCodeAndByF2)
{
    conn->Execute(QStringLiteral("INSERT INTO GL_bdigest (cid, ctext) VALUES ('01', ?), ('02', ?)"),
                  {QStringLiteral("提取备用金"), QStringLiteral("报销差旅费")});
    openWindow();
    // A typed code becomes its text when the cell is left; other text stays as typed.
    typeText(ed(), QStringLiteral("01"));
    key(Qt::Key_Return);
    EXPECT_EQ(w->bill()->DigestText(0), QStringLiteral("提取备用金"));
    EXPECT_EQ(w->bill()->Col(), int(PZBill::ColAccount));
    key(Qt::Key_Backtab);
    ASSERT_EQ(w->bill()->Col(), int(PZBill::ColDigest));
    ed()->selectAll();
    typeText(ed(), QStringLiteral("03"));
    key(Qt::Key_Return);
    EXPECT_EQ(w->bill()->DigestText(0), QStringLiteral("03"));

    // F2 opens the common digests; the pick goes into the cell and into the line.
    key(Qt::Key_Backtab);
    bool shown = false;
    setModalRunner([&shown](QDialog* d) -> int {
        auto* dlg = qobject_cast<suite::CommonDigestDialog*>(d);
        if (!dlg) return QDialog::Rejected;
        shown = true;
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("常用摘要"));
        EXPECT_TRUE(dlg->editor()->selectCode(QStringLiteral("02")));
        dlg->cmdSelect->click();
        return dlg->result();
    });
    key(Qt::Key_F2);
    EXPECT_TRUE(shown);
    EXPECT_EQ(ed()->text(), QStringLiteral("报销差旅费"));
    key(Qt::Key_Return);
    EXPECT_EQ(w->bill()->DigestText(0), QStringLiteral("报销差旅费"));

    // Leaving the list without a pick keeps the cell.
    key(Qt::Key_Backtab);
    setModalRunner([](QDialog*) -> int { return QDialog::Rejected; });
    key(Qt::Key_F2);
    EXPECT_EQ(ed()->text(), QStringLiteral("报销差旅费"));
}

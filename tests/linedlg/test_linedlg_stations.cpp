// A posted voucher shown in query mode at two stations: the cash-flow items and the memo rows
// of a line are corrected in place, and a correction made from the rows as this window loaded
// them is refused once another station corrected them meanwhile.
#include "LineDlgFixture.h"
#include "StationRace.h"
#include "../voucher/QueryAnswer.h"

#include "voucher/PzCashFlow.h"
#include "voucher/PzMemo.h"

#include <QRadioButton>
#include <QToolBar>

using namespace gl;
using namespace gl::pz;
using namespace gl::test;

namespace {

const QString kRefused = QStringLiteral("refused");

class PostedCorrectionTest : public LineDlgTest {
protected:
    // The month the query dialog proposes.
    const int month = QDate::currentDate().month();
    QList<MemoField> fields;

    void SetUp() override
    {
        LineDlgTest::SetUp();
        defineMemoItems();
    }
    void storeVoucher()
    {
        for (const char* t : {"GL_accvouch", "GL_CashTable", "GL_CodeRemark", "GL_mvcontrol"})
            conn->Execute(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(t)));
        // 记-0001, posted: line 1 cash 1001 with the item 01, line 2 income 6001 with a memo row.
        for (const auto& [inid, code, md, mc] : {std::tuple{1, "1001", "100", "0"}, std::tuple{2, "6001", "0", "100"}})
            conn->Execute(QStringLiteral("INSERT INTO GL_accvouch (ibook, iperiod, csign, isignseq, ino_id, inid, dbill_date, cdigest, ccode, md, mc, "
                                         "cbill, ccheck, cbook) VALUES (1, ?, '记', 1, 1, ?, ?, '收款', ?, ?, ?, 'demo', '审核人', '记账人')"),
                          {month, inid, QDate(2026, month, 1), QString::fromLatin1(code), M(md).toDb(), M(mc).toDb()});
        conn->Execute(QStringLiteral("INSERT INTO GL_CashTable (iperiod, isignseq, ino_id, inid, cCashItem, md, mc) VALUES (?, 1, 1, 1, '01', ?, 0)"),
                      {month, M("100").toDb()});
        conn->Execute(QStringLiteral("INSERT INTO GL_CodeRemark (iperiod, csign, ino_id, inid, cContract, cQty, cChecked) VALUES (?, '记', 1, 2, 'HT-1', '2', '1')"),
                      {month});
    }

    // 查询凭证 on the posted vouchers: the query dialog with 已记账凭证, the list's first row.
    void openQueryWindow()
    {
        storeVoucher();
        setModalRunner([](QDialog* d) -> int {
            if (auto* q = qobject_cast<frmpzcx*>(d)) QTest::mouseClick(q->optBooked, Qt::LeftButton);
            if (const std::optional<int> answer = answerQueryAndList(d)) return *answer;
            return QDialog::Rejected;
        });
        openWindow(ModeQuery);
        ASSERT_EQ(pzc().head.ibook, 1);
        ASSERT_EQ(pzc().head.ino_id, 1);
        fields = memoFields(QStringLiteral("6001"));
        ASSERT_EQ(fields.size(), 4);
    }

    // One correction of a line: how this station opens its dialog and changes it, how the
    // other station writes as the program does (on its own connection), and the stored rows.
    struct Case {
        const char* name;
        int line;
        std::function<void(frmPz&)> open;
        std::function<void(QDialog*)> edit;
        std::function<bool(DbConnection&)> other; // false: refused
        std::function<QString()> stored;
        QString mine, theirs, shownAfterRefusal;
    };

    QList<Case> cases()
    {
        const int m = month;
        auto gridOf = [](QDialog* d) -> LineGrid* {
            if (auto* c = qobject_cast<frmCashFL*>(d)) return c->SuperGrid1;
            if (auto* r = qobject_cast<frmCodeRemark*>(d)) return r->SuperGrid1;
            return nullptr;
        };
        Case cash{"cash-flow items, toolbar 流量", 1,
                  [](frmPz& win) {
                      QAction* a = win.action(QStringLiteral("KeyCF"));
                      QToolBar* bar = win.findChild<QToolBar*>();
                      ASSERT_TRUE(bar && a);
                      QTest::mouseClick(bar->widgetForAction(a), Qt::LeftButton);
                  },
                  [gridOf](QDialog* d) { EXPECT_TRUE(typeCell(gridOf(d), 0, 0, QStringLiteral("03"))); },
                  [m](DbConnection& c) {
                      const QList<CashItemRow> loaded = storedLineCash(c, 1, m, 1, 1, 1);
                      return correctLineCash(c, 1, m, 1, 1, 1, loaded, {{QStringLiteral("02"), {}, M("100")}}, true);
                  },
                  [this] {
                      DbRecordset rs = conn->OpenRecordset(QStringLiteral("SELECT cCashItem, md, mc FROM GL_CashTable WHERE iperiod = ? AND ino_id = 1 AND inid = 1"),
                                                           {month});
                      QStringList out;
                      for (; !rs.Eof(); rs.MoveNext())
                          out << rs.str("cCashItem") + QLatin1Char(' ') + rs.money("md").toString(2) + QLatin1Char('/') + rs.money("mc").toString(2);
                      return out.join(QLatin1Char(','));
                  },
                  QStringLiteral("03 100.00/0.00"), QStringLiteral("02 100.00/0.00"), QStringLiteral("02")};
        Case memo{"memo rows, Ctrl+W", 2,
                  [](frmPz& win) { QTest::keyClick(win.bill()->editor(), Qt::Key_W, Qt::ControlModifier); },
                  [gridOf](QDialog* d) { EXPECT_TRUE(typeCell(gridOf(d), 0, 0, QStringLiteral("HT-A"))); },
                  [this, m](DbConnection& c) {
                      const QList<MemoField>& f = fields; // read once the window is up
                      const MemoKey k{1, m, 1, QStringLiteral("记"), 1};
                      const QList<QStringList> loaded = storedMemoRows(c, m, k.csign, 1, 2, f);
                      return correctLineMemo(c, k, 2, f, loaded, {{QStringLiteral("HT-B"), QString(), QStringLiteral("2"), QStringLiteral("是")}});
                  },
                  [this] {
                      DbRecordset rs = conn->OpenRecordset(QStringLiteral("SELECT cContract FROM GL_CodeRemark WHERE iperiod = ? AND ino_id = 1 AND inid = 2"),
                                                           {month});
                      QStringList out;
                      for (; !rs.Eof(); rs.MoveNext()) out << rs.str("cContract");
                      return out.join(QLatin1Char(','));
                  },
                  QStringLiteral("HT-A"), QStringLiteral("HT-B"), QStringLiteral("HT-B")};
        return {cash, memo};
    }

    // Stands on the case's line and runs its command; inDialog runs while the dialog is up.
    void runCommand(const Case& k, const std::function<void(QDialog*)>& inDialog)
    {
        QTest::mouseClick(bill(), Qt::LeftButton, {}, bill()->cellRect(k.line - 1, PZBill::ColDigest).center());
        ASSERT_EQ(bill()->CurLine(), k.line);
        int opened = 0;
        setModalRunner([&](QDialog* d) -> int {
            if (!qobject_cast<frmCashFL*>(d) && !qobject_cast<frmCodeRemark*>(d)) return QDialog::Rejected;
            ++opened;
            d->show();
            d->activateWindow();
            QApplication::setActiveWindow(d);
            inDialog(d);
            return d->result();
        });
        k.open(*w);
        setModalRunner({});
        ASSERT_EQ(opened, 1) << messages().join(QLatin1Char('|')).toStdString();
    }
    static void pressF6(QDialog* d)
    {
        QWidget* target = QApplication::focusWidget();
        QTest::keyClick(target && target->window() == d ? target : d, Qt::Key_F6);
    }
};

} // namespace

// Station 2 corrects the line after station 1 loaded the voucher; station 1's 确认 (F6) from
// the rows it loaded is refused, shows what station 2 stored, and may then correct from there.
TEST_F(PostedCorrectionTest, CorrectionFromStaleRowsIsRefusedAndShowsTheStoredRows)
{
    for (const Case& k : cases()) {
        SCOPED_TRACE(k.name);
        openQueryWindow();
        Station other(db.settings());
        {
            DbConnectionPtr c2 = other.sys->AccConn();
            DbTransaction tr(*c2);
            ASSERT_TRUE(k.other(*c2));
            tr.commit();
        }
        ASSERT_EQ(k.stored(), k.theirs);
        ui::clearShownMessages();
        runCommand(k, [&](QDialog* d) {
            k.edit(d);
            pressF6(d);
            EXPECT_EQ(lastMessage(), ChangedMeanwhileText());
            EXPECT_TRUE(d->isVisible()); // the dialog stays, with the stored rows
            LineGrid* g = qobject_cast<frmCashFL*>(d) ? qobject_cast<frmCashFL*>(d)->SuperGrid1 : qobject_cast<frmCodeRemark*>(d)->SuperGrid1;
            ASSERT_GE(g->rowCount(), 1);
            EXPECT_EQ(g->text(0, 0), k.shownAfterRefusal);
            EXPECT_EQ(k.stored(), k.theirs); // station 2's correction stays
            // From the rows now shown the correction goes through.
            k.edit(d);
            pressF6(d);
            EXPECT_FALSE(d->isVisible()) << messages().join(QLatin1Char('|')).toStdString();
        });
        EXPECT_EQ(k.stored(), k.mine);
        closeWindow();
    }
}

// Both stations confirm at one moment while a third connection holds the voucher's lines:
// one correction is stored whole, the other is refused. On PostgreSQL station 2 waited first
// and goes first, so station 1's confirmation from the rows it loaded is the one refused.
TEST_F(PostedCorrectionTest, CorrectionsAtTheSameMomentStoreOneAndRefuseTheOther)
{
    for (const Case& k : cases()) {
        SCOPED_TRACE(k.name);
        openQueryWindow();
        ui::clearShownMessages();
        RaceResult r;
        runCommand(k, [&](QDialog* d) {
            k.edit(d);
            auto station2 = [&k](DbConnectionPtr c, const std::function<void()>& readDone) -> QString {
                readDone();
                DbTransaction tr(*c);
                if (!k.other(*c)) return kRefused;
                tr.commit();
                return {};
            };
            r = raceSavesAfter(db, QStringLiteral("UPDATE GL_accvouch SET cdigest = cdigest WHERE iperiod = ? AND ino_id = 1"), {month}, station2,
                               acc(), [&] {
                                   ui::clearShownMessages();
                                   pressF6(d);
                                   return lastMessage() == ChangedMeanwhileText() ? kRefused : QString();
                               });
            if (d->isVisible()) d->reject();
        });
        EXPECT_TRUE(r.oneSavedOtherRefused(kRefused)) << r.a.toStdString() << " / " << r.b.toStdString();
        if (usingPostgres()) { EXPECT_FALSE(r.aSaved()); }
        EXPECT_EQ(k.stored(), r.aSaved() ? k.mine : k.theirs);
        closeWindow();
    }
}

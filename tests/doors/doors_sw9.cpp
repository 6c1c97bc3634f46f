// The doors of the voucher summaries and the cash-flow voucher query: an operator whose voucher
// rights by type leave out the receipts (收) chooses all types, then his own type, and reads
// nothing of the receipts.
#include "DoorTable.h"
#include "DoorSeenText.h"

#include "../books_daily/SumFixture.h"
#include "BookWindowScope.h"
#include "ClerkRights.h"

#include "books/cashflow/CashQuery.h"
#include "books/frame/BookGrid.h"
#include "books/kmhz/frmPzhzCond.h"
#include "books/kmhz/frmPzhzKm.h"
#include "platform/ui/MsgBox.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

using namespace gl;
using namespace gl::test;
using namespace gl::test::doors;

namespace {

QString comboText(const QComboBox* b)
{
    QString out;
    for (int i = 0; i < b->count(); ++i) out += b->itemText(i) + QLatin1Char('\t');
    return out;
}

// The summaries' vouchers of January with clerk u9, who may read the vouchers of type 记 only.
// The receipt 收-1 puts 20.00 on the cash account 1001 (an account of cash-flow items) and on 6001.
struct SumDoor {
    SumEnv e;
    std::unique_ptr<Clerk> u;
    QTemporaryDir tmp;
    std::unique_ptr<BookWindowScope> scope;
    QPointer<books::cashflow::frmCashQryResult> result;
    SumDoor()
    {
        e.c->Execute(QStringLiteral("DELETE FROM dsign WHERE csign = '收'"));
        e.c->Execute(QStringLiteral("INSERT INTO dsign (csign, isignseq, ctext, ctext_engl, iLimitKind) VALUES ('收', 2, '收款凭证', 'Receipt', 0)"));
        e.c->Execute(QStringLiteral("UPDATE code SET bcashitem = 1 WHERE ccode = '1001'"));
        e.c->Execute(QStringLiteral("UPDATE GL_accvouch SET cdigest = '收款现金' WHERE csign = '收'"));
        EXPECT_TRUE(e.sys.SetOption(QStringLiteral("GL"), QStringLiteral("bVouchCtlPZLB"), QStringLiteral("True")));
        controlRights(*e.c, {QStringLiteral("dsign")});
        grantRead(*e.c, QStringLiteral("dsign"), QStringLiteral("u9"), QStringLiteral("记"));
        u = std::make_unique<Clerk>(e.db.settings(), QStringLiteral("u9"), QStringLiteral("会计九"));
        scope = std::make_unique<BookWindowScope>(tmp, *u->sys, u->lo);
        ui::clearShownMessages();
    }
    ~SumDoor()
    {
        delete books::kmhz::openPzhzWindow();
        delete result.data();
        scope.reset();
        if (u && u->lo) u->lo->ShutDown();
    }

    // 科目汇总 of January to grade 1 for the type at index sign of the dialog's list.
    DoorSeen summary(int sign)
    {
        DoorSeen seen;
        books::kmhz::frmPzhzCond d(u->sys);
        seen.shown += comboText(d.cboSign);
        d.cboMonth->setCurrentIndex(0);
        d.cboSign->setCurrentIndex(sign);
        d.txtEndKmgrade->setText(QStringLiteral("1"));
        d.cmdOk->click();
        seen.messages = messageTexts();
        if (auto* w = books::kmhz::openPzhzWindow()) {
            seen.opened = true;
            for (const auto& r : w->grid()->bookRows()) seen.shown += r.cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
        }
        return seen;
    }

    // 现金流量凭证查询 of January for the type at index sign of the dialog's list.
    DoorSeen cashQuery(int sign)
    {
        DoorSeen seen;
        books::cashflow::frmCashQuery q(u->sys);
        q.cboMonth->setCurrentIndex(0);
        q.cboSign->setCurrentIndex(sign);
        q.cmdOK->click();
        seen.messages = messageTexts();
        if (auto* w = q.result()) {
            result = w;
            seen.opened = true;
            for (int r = 0; r < w->VouchGrid->rowCount(); ++r)
                for (int c = 0; c < w->VouchGrid->columnCount(); ++c)
                    if (auto* it = w->VouchGrid->item(r, c)) seen.shown += it->text() + QLatin1Char('\t');
        }
        return seen;
    }
};

int indexOfSign(const QComboBox* b, const QString& sign)
{
    for (int i = 0; i < b->count(); ++i)
        if (b->itemText(i).section(QLatin1Char(' '), 0, 0) == sign) return i;
    return -1;
}

const QString kReceiptType = QStringLiteral("收 收款凭证");
const QString kReceiptNo = QStringLiteral("收-0001");
const QString kReceiptDigest = QStringLiteral("收款现金");
const QString kCashWithReceipt = QStringLiteral("120.00"); // 1001 debit with the receipt; 100.00 without

} // namespace

static DoorRows doors_sw9{{
    Door{"sw9_pzhz_all_types", "科目汇总 → 凭证类别 全部 → 汇总", "凭证类别 收", "无权查看凭证类别  [收],请选择凭证类别！", {},
         {kReceiptType, kCashWithReceipt},
         [] { return SumDoor().summary(0); }},
    Door{"sw9_pzhz_own_type", "科目汇总 → 凭证类别 记 → 汇总", "凭证类别 收", "", {QStringLiteral("1001"), QStringLiteral("100.00")},
         {kReceiptType, kCashWithReceipt},
         [] {
             SumDoor d;
             books::kmhz::frmPzhzCond probe(d.u->sys);
             const int own = indexOfSign(probe.cboSign, QStringLiteral("记"));
             EXPECT_GT(own, 0);
             return d.summary(own);
         }},
    Door{"sw9_cashq_all_types", "现金流量凭证查询 → 凭证类别 全部 → 确定", "凭证类别 收", "该操作员无凭证类别收的权限", {},
         {kReceiptNo, kReceiptDigest},
         [] {
             SumDoor d;
             books::cashflow::frmCashQuery probe(d.u->sys);
             const int all = indexOfSign(probe.cboSign, QString());
             EXPECT_GE(all, 0) << "no entry for all types";
             return d.cashQuery(qMax(all, 0));
         }},
    Door{"sw9_cashq_own_type", "现金流量凭证查询 → 凭证类别 记 → 确定", "凭证类别 收", "", {QStringLiteral("记-0002")},
         {kReceiptNo, kReceiptDigest},
         [] {
             SumDoor d;
             books::cashflow::frmCashQuery probe(d.u->sys);
             const int own = indexOfSign(probe.cboSign, QStringLiteral("记"));
             EXPECT_GE(own, 0);
             return d.cashQuery(qMax(own, 0));
         }},
}};

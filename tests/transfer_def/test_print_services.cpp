// The print routine of definition lists and trial tables for a kind other than the custom
// one (its head and tail tables, texts with apostrophes), and the three-button question.
#include "DefFixture.h"
#include "PdfText.h"

#include "periodend/transfer/def/TransferServices.h"
#include "platform/print/PrintData.h"
#include "platform/print/RTPrn.h"

#include <QDialog>
#include <QPushButton>

using namespace gl;
using namespace gl::test;
using namespace gl::transfer;

TEST(TransferPrint, ProfitLossListPrintsItsHeadAndTail)
{
    DefEnv e;
    e.sys->AccInfo().UnitName = QStringLiteral("O'Neil 贸易公司");
    print::PrintTableData grid(2, 1);
    grid.addRow({QStringLiteral("损益科目"), QStringLiteral("利润科目")});
    grid.addRow({QStringLiteral("6001 主营业务收入"), QStringLiteral("4103 本年利润")});
    grid.setColWidth(0, 3000);
    grid.setColWidth(1, 3000);
    print::RTPrn ctl;
    const QString pdf = e.dir.filePath(QStringLiteral("sy.pdf"));
    ASSERT_EQ(PrintTransferDef(*e.sys, ctl, &grid, 5, 5, {QStringLiteral("4103"), QStringLiteral("记账凭证")}, pdf), 0)
        << e.messages().join(QLatin1Char('|')).toStdString();
    const QString text = pdfText(pdf);
    for (const char* s : {"期间损益结转", "本年利润科目：4103", "凭证类别：记账凭证", "6001 主营业务收入", "O'Neil 贸易公司", "2026.01.31"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();

    // The head tables of every kind are made; the corresponding kind's stays empty.
    const QStringList t2 = FillTransferPrintHead(*e.sys, 2, {});
    EXPECT_EQ(e.sys->PrintDatabase()->scalar(QStringLiteral("SELECT count(*) FROM %1").arg(t2[1])).toInt(), 0);
    const QStringList t6 = FillTransferPrintHead(*e.sys, 6, {QStringLiteral("a'"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")});
    EXPECT_EQ(e.sys->PrintDatabase()->scalar(QStringLiteral("SELECT P1 || P4 FROM %1").arg(t6[1])).toString(), QStringLiteral("a'd"));
}


#pragma once
// Two small commodity charts on a posted year, logged in on 2026-03-31.
//  - sales cost: stock 8901, revenue 8902 (credit natured), cost 8903, each with the leaves
//    ..01 and ..02 and a department leaf ..03; stock 30 pieces for 600 and 3 for 100, sales
//    of 50 and 2 pieces, department 01 in stock 5 for 50 and sold 2 (department 02 sold 1
//    without any stock row).
//  - selling price: stock 8911, revenue 8912, cost 8913, difference 8914 (credit natured),
//    leaves ..01 and ..02; difference 170 and 131 against stock 1000 and 500, 4 pieces sold
//    for 1200 in March.
#include "../transfer_gen/TransferFixture.h"

#include "periodend/transfer/def/TransferDefs.h"

namespace gl::test {

inline void answerQuestions(bool yes)
{
    ui::setMessageScript([yes](const ui::ShownMessage& m) { return int((m.style & ui::vbYesNo) ? (yes ? ui::vbYes : ui::vbNo) : ui::vbOK); });
    ui::clearShownMessages();
}

struct SalesEnv : TransferEnv {
    SalesEnv() : TransferEnv(false)
    {
        code(QStringLiteral("8802"), 1, true);
        tree("8901", true, true);
        tree("8902", true, false);
        tree("8903", false, true);
        c->Execute(QStringLiteral("UPDATE code SET bdept = 1 WHERE ccode IN ('890103', '890203', '890303')"));
        tree("8911", true, true, false);
        tree("8912", true, false, false);
        tree("8913", false, true, false);
        tree("8914", false, false, false);

        add(1, 1, "890101", Y(600), {}, 30, {}, {}, {});
        add(1, 2, "890102", Y(100), {}, 3, {}, {}, {});
        add(1, 3, "890103", Y(50), {}, 5, {}, QStringLiteral("01"), {});
        add(1, 4, "891101", Y(1000), {}, 10, {}, {}, {});
        add(1, 5, "891401", Y(-170), {}, 0, {}, {}, {});
        add(2, 1, "890201", Y(-1000), {}, -50, {}, {}, {});
        add(2, 2, "890203", Y(-30), {}, -2, {}, QStringLiteral("01"), {});
        add(2, 3, "890203", Y(-15), {}, -1, {}, QStringLiteral("02"), {});
        add(2, 4, "891101", Y(500), {}, 5, {}, {}, {});
        add(2, 5, "891401", Y(-131), {}, 0, {}, {}, {});
        add(3, 1, "890202", Y(-90), {}, -2, {}, {}, {});
        add(3, 2, "891201", Y(-1200), {}, -4, {}, {}, {});
        add(3, 3, "891301", Y(800), {}, 0, {}, {}, {});
        for (int p = 1; p <= 3; ++p) EXPECT_TRUE(post(p)) << p;
    }

    // A head of grade 1 and leaves 01, 02 (and 03 when withDept) of grade 2.
    void tree(const char* head, bool unit, bool debitNature, bool withDept = true)
    {
        const QString h = QString::fromLatin1(head), u = unit ? QStringLiteral("个") : QString();
        code(h, 1, false, {}, u, false, false, debitNature);
        for (const char* leaf : {"01", "02", "03"}) {
            if (!withDept && QByteArray(leaf) == "03") break;
            code(h + QString::fromLatin1(leaf), 2, true, {}, u, false, false, debitNature);
        }
    }

    void defineSalesCost(bool onStock, bool keepNonPositive)
    {
        transfer::SalesCostDef d;
        d.sign = QStringLiteral("记");
        d.byRevenue = !onStock;
        d.stockBalance = keepNonPositive;
        d.stockCode = QStringLiteral("8901");
        d.revenueCode = QStringLiteral("8902");
        d.costCode = QStringLiteral("8903");
        transfer::saveSalesCost(*c, d);
    }

    void defineByPrice(const char* price, const char* rate, const char* monthEnd, const char* up, const char* down)
    {
        transfer::SalesCostByPriceDef d;
        d.sign = QStringLiteral("记");
        d.priceMethod = QString::fromUtf8(price);
        d.rateMethod = QString::fromUtf8(rate);
        d.monthEndMethod = QString::fromUtf8(monthEnd);
        d.numerator = QString::fromUtf8(up);
        d.denominator = QString::fromUtf8(down);
        d.stockCode = QStringLiteral("8911");
        d.revenueCode = QStringLiteral("8912");
        d.costCode = QStringLiteral("8913");
        d.diffCode = QStringLiteral("8914");
        transfer::saveSalesCostByPrice(*c, d);
    }
};

// "code side amount q=qty" of each line.
inline QStringList lineTexts(const std::vector<transfer::OneTempRow>& lines)
{
    QStringList out;
    for (const transfer::OneTempRow& l : lines)
        out << l.ccode + QLatin1Char(' ') + (l.mc.isZero() ? l.md.toString(2) : QStringLiteral("c") + l.mc.toString(2)) +
                   QStringLiteral(" q") + QString::number(l.nd_s + l.nc_s);
    return out;
}

} // namespace gl::test

#pragma once
// The general ledger's small posted year (LedgerEnv) with a comprehensive definition over it:
// group 资金 on 8801 (balance column; debit items 现金 880101 and 美元 880102 in foreign
// amounts, credit item 支出 on 8801), group 往来 on 8802 (credit balance item 应付 880201,
// credit amount item 其他 880202), calculated column 差额 = 资金余额 - 往来_应付, and the
// user-defined item 1 listed.
#include "../books_zz/LedgerFixture.h"

#include "books/compmc/SynDef.h"
#include "books/compmc/SynEngine.h"

namespace gl::test {

inline books::compmc::SynItem synItem(int group, const char* code, const char* name, bool debit, bool balance = false,
                                      int isF = 0, const char* ass = "", const char* defName = "")
{
    books::compmc::SynItem it;
    it.iGroupNum = group;
    it.cCodes = QString::fromLatin1(code);
    it.cNames = QString::fromUtf8(name);
    it.bd_c = debit;
    it.bSingle = !balance;
    it.bDouble = balance;
    it.is_f = isF;
    it.cAss_Code = QString::fromUtf8(ass);
    it.cDef_name = QString::fromUtf8(defName);
    return it;
}

inline books::compmc::SynItem synOperand(int calc, int group, const QString& text, const char* op, int isF = 0)
{
    books::compmc::SynItem o;
    o.iGroupNum = calc;
    o.cCodes = QString::number(group);
    o.cNames = text;
    o.cDef_name = QString::fromLatin1(op);
    o.is_f = isF;
    return o;
}

inline books::compmc::SynDef sampleSynDef()
{
    using namespace books::compmc;
    SynDef d;
    d.name = QStringLiteral("资金往来");
    d.text = QStringLiteral("测试");
    d.groups << SynGroup{1, QStringLiteral("资金"), QStringLiteral("8801"), QString(), true};
    d.groups << SynGroup{2, QStringLiteral("往来"), QStringLiteral("8802"), QString(), false};
    d.items << synItem(1, "880101", "现金", true) << synItem(1, "880102", "美元", true, false, 2)
            << synItem(1, "8801", "支出", false) << synItem(2, "880201", "应付", false, true)
            << synItem(2, "880202", "其他", false);
    d.calcs << SynGroup{1, QStringLiteral("差额")};
    d.calcItems << synOperand(1, 1, QStringLiteral("资金余额"), "-") << synOperand(1, 2, QStringLiteral("往来_应付"), "");
    d.defShown[0] = true;
    return d;
}

class SynEnv : public LedgerEnv {
public:
    SynEnv()
    {
        c->Execute(QStringLiteral("UPDATE GL_accvouch SET cDefine1 = 'A1' WHERE iperiod = 1 AND ino_id = 1 AND inid = 1"));
    }
    // Stores the definition, reads it back and lays it out.
    books::compmc::SynDef stored(const books::compmc::SynDef& d)
    {
        books::compmc::SaveSynDef(*c, d, QString());
        books::compmc::SynDef out;
        EXPECT_TRUE(books::compmc::LoadSynDef(*c, d.name, out));
        layout = books::compmc::BuildSynGrid(out, 2026, books::compmc::SynDefCaptions(sys));
        return out;
    }
    QVector<books::BookRow> rows(books::compmc::SynDef& d, int m1, int m2, bool unposted = false)
    {
        books::compmc::SynCond q;
        q.startMon = m1;
        q.endMon = m2;
        q.isVouch = unposted;
        return books::compmc::SynRows(sys, d, q);
    }
    books::BookLayout layout;
};

} // namespace gl::test

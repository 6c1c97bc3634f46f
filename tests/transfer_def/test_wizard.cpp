// The formula wizard driven through its named controls: the term each kind of argument
// gives, the refusals of page 2, terms joined by operators, and going back to a term.
#include "DefFixture.h"

#include "periodend/transfer/def/frmZZDYGuide.h"
#include "periodend/transfer/formula/TransferSources.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

using namespace gl;
using namespace gl::test;
using namespace gl::transfer;

namespace {

struct Term {
    const char* name;
    QStringList line;   // grid line: account, dept, person, cus, sup, item
    int row;            // page-1 entry
    std::function<void(frmZZDYGuide&)> fill;
    QString expect;     // the formula, or the message of a refusal
};

// Picks one entry, fills page 2 and finishes; the formula or "!" + the refusal.
QString runTerm(DefEnv& e, const Term& t)
{
    GuideLine line;
    line.account = t.line.value(0);
    line.dept = t.line.value(1);
    line.person = t.line.value(2);
    line.cus = t.line.value(3);
    line.sup = t.line.value(4);
    line.item = t.line.value(5);
    frmZZDYGuide g(*e.sys, line);
    e.sys->RefParam().Chosen = false;
    ui::clearShownMessages();
    g.List1->setCurrentRow(t.row);
    g.cmdNext1->click();
    if (t.fill) t.fill(g);
    g.cmdNext->click();
    if (!e.sys->RefParam().Chosen) return QStringLiteral("!") + e.lastMessage();
    return e.sys->RefParam().Result1.toString();
}

} // namespace

TEST(FormulaWizard, TermsOfEveryKindOfArgument)
{
    DefEnv e;
    e.account(QStringLiteral("8840"), 1, true, QStringLiteral("c"), QStringLiteral("01"));
    const QString item = e.c->scalar(QStringLiteral("SELECT min(citemcode) FROM fitemss01")).toString();
    const QString itemName = e.c->scalar(QStringLiteral("SELECT citemname FROM fitemss01 WHERE citemcode = ?"), {item}).toString();
    ASSERT_FALSE(item.isEmpty());
    // Terms name files of the outside data folder by their names; a file elsewhere is refused.
    QTemporaryDir files, elsewhere;
    setTransferDataFolder(files.path());
    const QString mdb = QStringLiteral("a.mdb"), dbf = QStringLiteral("a.dbf"), rep = QStringLiteral("r.rep");
    const QString outside = elsewhere.filePath(QStringLiteral("b.mdb"));
    for (const QString& f : {files.filePath(mdb), files.filePath(dbf), files.filePath(rep), outside}) {
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    auto dir = [](int i) { return [i](frmZZDYGuide& g) { g.cboFx->setCurrentIndex(i); }; };
    auto year = [](frmZZDYGuide& g) { g.cboQJ->setCurrentIndex(1); };
    auto totals = [](frmZZDYGuide& g) { g.Option2->setChecked(true); };
    auto account = [](const char* a) { return [a](frmZZDYGuide& g) { g.txtKm->setText(QString::fromUtf8(a)); }; };
    auto boxes = [](QString dept, QString person, bool tot = false) {
        return [dept, person, tot](frmZZDYGuide& g) {
            g.txtBm->setText(dept);
            g.txtGr->setText(person);
            if (tot) g.Option2->setChecked(true);
        };
    };
    const QStringList cash{QStringLiteral("1001")};
    const Term terms[] = {
        {"no aux, empty direction", cash, 0, nullptr, QStringLiteral("QC(1001,月)")},
        {"debit direction", cash, 0, dir(1), QStringLiteral("QC(1001,月,借)")},
        {"credit movement", cash, 7, nullptr, QStringLiteral("FS(1001,月,贷)")},
        {"net of the year", cash, 18, year, QStringLiteral("JE(1001,年)")},
        {"no account", {}, 0, nullptr, QStringLiteral("QC(,月,)")},
        {"no account, movement", {}, 6, nullptr, QStringLiteral("FS(,月,借)")},
        {"no account, net", {}, 18, nullptr, QStringLiteral("JE(,月)")},
        {"no account, totals", {}, 0, totals, QStringLiteral("QC(,月,,*)")},
        {"account by name", {}, 0, account("库存现金"), QStringLiteral("QC(1001,月)")},
        {"department account", {QStringLiteral("660201"), QStringLiteral("办公室")}, 0, nullptr, QStringLiteral("QC(660201,月,,01)")},
        {"department account, totals", {QStringLiteral("660201")}, 0, totals, QStringLiteral("QC(660201,月,,*)")},
        {"person account", {QStringLiteral("1221")}, 0, boxes(QStringLiteral("办公室"), QStringLiteral("张伟")),
         QStringLiteral("QC(1221,月,,01,001)")},
        {"person only", {QStringLiteral("1221")}, 0, boxes(QString(), QStringLiteral("张伟")), QStringLiteral("QC(1221,月,,,001)")},
        {"person of another department", {QStringLiteral("1221")}, 0, boxes(QStringLiteral("财务部"), QStringLiteral("张伟")),
         QStringLiteral("!职员不属于该部门")},
        {"customer and project, project only", {QStringLiteral("8840"), {}, {}, {}, {}, itemName}, 3, nullptr,
         QStringLiteral("QM(8840,月,,,%1)").arg(item)},
        {"the same under totals", {QStringLiteral("8840"), {}, {}, {}, {}, itemName}, 3, totals,
         QStringLiteral("QM(8840,月,,*,%1)").arg(item)},
        {"net, project only", {QStringLiteral("8840"), {}, {}, {}, {}, itemName}, 18, nullptr, QStringLiteral("JE(8840,月,,%1)").arg(item)},
        {"bad account", {}, 0, account("9999x"), QStringLiteral("!科目不合法")},
        {"opposite side", {}, 23, account("4103"), QStringLiteral("JG(4103)")},
        {"opposite side, all", {}, 24, nullptr, QStringLiteral("WJG()")},
        {"difference", {}, 26, nullptr, QStringLiteral("CE()")},
        {"constant", {}, 29, [](frmZZDYGuide& g) { g.txtCs->setText(QStringLiteral("100")); }, QStringLiteral("100")},
        {"database", {}, 21,
         [mdb](frmZZDYGuide& g) {
             g.txtKmc->setText(mdb);
             g.txtBmc->setText(QStringLiteral("t"));
             g.txtBds->setText(QStringLiteral("sum(je)"));
         },
         QStringLiteral("TY(%1,t,sum(je))").arg(mdb)},
        {"database of another type", {}, 21, [dbf](frmZZDYGuide& g) { g.txtKmc->setText(dbf); }, QStringLiteral("!通用函数的数据库类型不对")},
        {"database missing", {}, 21, [](frmZZDYGuide& g) { g.txtKmc->setText(QStringLiteral("no.mdb")); },
         QStringLiteral("!指定的数据库不存在")},
        {"database outside the folder", {}, 21, [outside](frmZZDYGuide& g) { g.txtKmc->setText(outside); },
         QStringLiteral("!只能读取外部数据文件夹中的数据文件")},
        {"database expression that is not one", {}, 21,
         [mdb](frmZZDYGuide& g) {
             g.txtKmc->setText(mdb);
             g.txtBmc->setText(QStringLiteral("t"));
             g.txtBds->setText(QStringLiteral("je; DELETE FROM t"));
         },
         QStringLiteral("!计算表达式不合法：不能识别的字符：;")},
        {"report outside the folder", {}, 22, [](frmZZDYGuide& g) { g.txtKmc->setText(QStringLiteral("../r.rep")); },
         QStringLiteral("!只能读取外部数据文件夹中的数据文件")},
        {"report", {}, 22,
         [rep](frmZZDYGuide& g) {
             g.txtKmc->setText(rep);
             g.txtBds->setText(QStringLiteral("3"));
             g.txtTj->setText(QStringLiteral("4"));
         },
         QStringLiteral("RAVO(%1,,3,4,,)").arg(rep)},
        {"report without row", {}, 22, [rep](frmZZDYGuide& g) { g.txtKmc->setText(rep); }, QStringLiteral("!行号不能为空")},
    };
    for (const Term& t : terms) EXPECT_EQ(runTerm(e, t), t.expect) << t.name;
}

TEST(FormulaWizard, TermsJoinedAndGoingBack)
{
    DefEnv e;
    GuideLine line;
    line.account = QStringLiteral("1001");
    frmZZDYGuide g(*e.sys, line);
    e.sys->RefParam().Chosen = false;
    EXPECT_FALSE(g.cmdPre1->isEnabled()); // first term: nothing to go back to
    g.List1->setCurrentRow(0);
    g.cmdNext1->click();
    g.cboQJ->setCurrentIndex(1);
    g.Check1->setChecked(true);
    EXPECT_EQ(g.cmdNext->text(), QStringLiteral("下一步"));
    g.Option1[1]->setChecked(true);
    g.cmdNext->click();
    EXPECT_EQ(g.gaGsArg, (QStringList{QStringLiteral("#BOF#"), QStringLiteral("(1001,年)-")}));
    EXPECT_TRUE(g.cmdPre1->isEnabled());

    // Back to the first term: its period comes back, and finishing it again stores it once.
    g.cmdPre1->click();
    EXPECT_EQ(g.cboQJ->currentText(), QStringLiteral("年"));
    EXPECT_EQ(g.gaGsArg.size(), 1);
    g.Check1->setChecked(true);
    g.Option1[1]->setChecked(true);
    g.cmdNext->click();
    g.List1->setCurrentRow(3);
    g.cmdNext1->click();
    g.txtKm->setText(QStringLiteral("1002"));
    g.cboQJ->setCurrentIndex(0);
    g.cmdNext->click();
    ASSERT_TRUE(e.sys->RefParam().Chosen);
    EXPECT_EQ(e.sys->RefParam().Result1.toString(), QStringLiteral("QC(1001,年)-QM(1002,月)"));

    // A constant after "*", and a constant followed by "+" shown again on going back.
    frmZZDYGuide k(*e.sys, line);
    k.List1->setCurrentRow(29);
    k.cmdNext1->click();
    k.txtCs->setText(QStringLiteral("100"));
    k.Check1->setChecked(true);
    k.cmdNext->click();
    k.txtCs->clear();
    k.cmdPre1->click();
    EXPECT_EQ(k.txtCs->text(), QStringLiteral("100"));

    // Cancel on either page hands nothing back.
    frmZZDYGuide c(*e.sys, line);
    e.sys->RefParam().Chosen = true;
    c.cmdCancel1->click();
    EXPECT_FALSE(e.sys->RefParam().Chosen);
}

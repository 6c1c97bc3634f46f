// The continuous-paper template tool: a book layout edited in the tool and saved into the
// template and the account set, its paper position unified over the other book kinds of the
// paper kind, and the formal detail-ledger print reading what was saved; template names that
// leave the template folder are refused; read-back and the copy between account sets.
#include "ProgFolder.h"
#include "StationRace.h"
#include "Typing.h"
#include "WindowShot.h"
#include "../books_mx/MxFixture.h"
#include "../books_zz/OwnSettings.h"

#include "books/detail/MxzPrnCond.h"
#include "books/frame/BookPaging.h"
#include "books/frame/BookServices.h"
#include "glshared/BookPrint.h"
#include "glshared/PrintLocalDb.h"
#include "platform/print/PrintData.h"
#include "platform/print/RTPrn.h"
#include "printing/frmZwTdTool.h"
#include "platform/ui/ShellUtil.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/WindowHelp.h"
#include "settings/PaperKinds.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTemporaryDir>
#include <QDir>
#include <QFileInfo>

#include <cctype>
#include <functional>

using namespace gl;
using namespace gl::books;
using namespace gl::test;

namespace {

const QString kFineKind = QStringLiteral("NorvaleTarn连续套打");

BookTypeRow tdHeader(int id, const char* name, int left, int top, int lines, int height)
{
    BookTypeRow h;
    h.itable_id = id;
    h.ctable_name = QString::fromUtf8(name);
    h.itable_left = left;
    h.itable_top = top;
    h.itable_line = lines;
    h.cfield_name = QStringLiteral("9,0");
    h.ifieldwidth = height;
    h.ctable_up = QStringLiteral("GLRU");
    h.ctable_down = QStringLiteral("GLRD");
    return h;
}

// Layouts of the detail ledger (1) and the journal (4) and one voucher layout (16).
QVector<BookTypeRow> tdRows()
{
    QVector<BookTypeRow> rows;
    BookTypeRow v;
    v.itable_id = 16;
    v.ctable_name = QStringLiteral("金额式凭证");
    v.itable_left = 293000;
    v.itable_top = 120000;
    v.cfield_name = QStringLiteral("256,0");
    v.ifieldwidth = 500;
    v.ctable_up = QStringLiteral("GLPzTdJe");
    v.ctable_down = QStringLiteral("100,200,50,60");
    rows << v;
    const struct { const char* name; int width; } fields[] = {
        {"月", 80}, {"日", 80}, {"凭证号数", 160}, {"摘要", 520}, {"借方金额", 300}, {"贷方金额", 300}, {"余额方向", 60},
        {"金额余额", 310}};
    for (int id : {1, 4}) {
        rows << tdHeader(id, id == 1 ? "明细账金额式" : "日记账金额式", 150, 200, 12, 60);
        for (int i = 0; i < 8; ++i) {
            BookTypeRow r;
            r.itable_id = id;
            r.ifield_id = i + 1;
            r.ctable_name = rows.last().ctable_name;
            r.cfield_name = QString::fromUtf8(fields[i].name);
            r.ifieldwidth = fields[i].width;
            rows << r;
        }
    }
    return rows;
}

struct ToolEnv : MxEnv, OwnSettings {
    QTemporaryDir tmp, prog;
    std::shared_ptr<SysObject> sp;
    ToolEnv()
    {
        for (int i = 1; i <= 12; ++i) voucher(2, i, QStringLiteral("880101"), Y(10), QStringLiteral("880201"));
        EXPECT_TRUE(post(2));
        sp = std::shared_ptr<SysObject>(&sys, [](SysObject*) {});
        bookServices() = BookServices{};
        bookServices().session = [this] { return sp; };
        BookPrintEnv& e = bookPrintEnv();
        e = BookPrintEnv{};
        e.progPath = progFolder();
        e.repPath = progFolder() + QStringLiteral("/rep/");
        e.prnTempBase = tmp.filePath(QStringLiteral("print.db"));
        e.accConn = c;
        ui::setMessageScript([](const ui::ShownMessage& m) { return (m.style & 7) == ui::vbYesNo ? ui::vbYes : ui::vbOK; });
        TdTemplateStore s(c, QStringLiteral("001"), prog.path(), client());
        s.saveTemplateRows(5, tdRows());
        s.saveActiveRows(false, tdRows());
        sys.SetOption(QStringLiteral("GL"), QStringLiteral("sTDBM"), kFineKind);
        sys.AccInfo().LinesMoney = 10;
        sys.AccInfo().FitPrint = true;
        ui::clearShownMessages();
    }
    ~ToolEnv()
    {
        bookServices() = BookServices{};
        bookPrintEnv() = BookPrintEnv{};
    }
    QString client() const { return tmp.filePath(QStringLiteral("client.db")); }
    std::unique_ptr<frmZwTdTool> tool() { return std::make_unique<frmZwTdTool>(sp, prog.path(), client()); }
    QVariant active(int id, int field, const char* col)
    {
        return c->scalar(QStringLiteral("SELECT %1 FROM GL_mybooktype WHERE itable_id = ? AND ifield_id = ?").arg(QLatin1String(col)),
                         {id, field});
    }
    QVariant templ(int id, int field, const char* col)
    {
        TdTemplateStore s(c, QStringLiteral("001"), prog.path(), client());
        for (const BookTypeRow& r : s.templateRows(5)) {
            if (r.itable_id != id || r.ifield_id != field) continue;
            const QString k = QLatin1String(col);
            if (k == QLatin1String("itable_left")) return r.itable_left;
            if (k == QLatin1String("itable_top")) return r.itable_top;
            if (k == QLatin1String("ifieldwidth")) return r.ifieldwidth;
            if (k == QLatin1String("ctable_up")) return r.ctable_up;
            if (k == QLatin1String("ctable_down")) return r.ctable_down;
        }
        return {};
    }
    QStringList texts() const
    {
        QStringList t;
        for (const ui::ShownMessage& m : ui::shownMessages()) t << m.text;
        return t;
    }
};

// The tool shown and active with the first book type chosen, no message shown yet.
std::unique_ptr<frmZwTdTool> shownTool(ToolEnv& e)
{
    auto t = e.tool();
    t->cboZbLx->setCurrentIndex(0);
    t->show();
    QApplication::setActiveWindow(t.get());
    QCoreApplication::processEvents();
    ui::clearShownMessages();
    return t;
}

} // namespace

TEST(TemplateTool, EditSaveUnifyAndPrintReadsTheLayout)
{
    ToolEnv e;
    auto t = e.tool();
    EXPECT_EQ(t->windowTitle(), QStringLiteral("总账套打工具"));
    EXPECT_EQ(t->cboPaperStyle->currentText(), kFineKind);
    EXPECT_TRUE(t->Command1->isEnabled());
    EXPECT_TRUE(t->Label30->text().endsWith(QStringLiteral("Tdprn.db")));
    ASSERT_EQ(t->cboPzLx->count(), 1);
    // The voucher layout in millimetres, the custom size in 0.001 mm under this kind.
    EXPECT_EQ(t->txtPzWidth->text(), QStringLiteral("293.000"));
    EXPECT_EQ(t->txtPzLeft->text(), QStringLiteral("10.0"));
    EXPECT_EQ(t->txtPzInveral->text(), QStringLiteral("5.00"));
    EXPECT_EQ(t->txtPzZx->text(), QStringLiteral("自定义纸型"));
    ASSERT_EQ(t->cboZbLx->count(), 2);
    EXPECT_EQ(t->cboZbLx->itemText(1), QStringLiteral("4 日记账金额式"));
    t->cboZbLx->setCurrentIndex(0);
    t->SSTab1->setCurrentIndex(1);
    shootWindow(t.get(), "tdtool.png", "GL_SHOT_REPORTS");
    ASSERT_EQ(t->SupGrid->rowCount(), 8);
    EXPECT_EQ(t->SupGrid->item(0, 0)->text(), QStringLiteral("0.1"));
    EXPECT_EQ(t->SupGrid->item(3, 1)->text(), QStringLiteral("摘要"));
    EXPECT_EQ(t->SupGrid->item(3, 2)->text(), QStringLiteral("52.0"));
    EXPECT_EQ(t->txtZbLeft->text(), QStringLiteral("15.0"));

    // Edit the digest column and the row height, save: the template and the account set.
    t->SupGrid->item(3, 2)->setText(QStringLiteral("５５.0"));
    t->txtZbHeight->setText(QStringLiteral("7.0"));
    t->cmdOk->click();
    EXPECT_EQ(e.texts(), QStringList({QStringLiteral("模板保存成功！"), QStringLiteral("保存到账套成功！")}));
    EXPECT_EQ(e.templ(1, 4, "ifieldwidth").toInt(), 550);
    EXPECT_EQ(e.active(1, 4, "ifieldwidth").toInt(), 550);
    EXPECT_EQ(e.active(1, 0, "ifieldwidth").toInt(), 70);
    EXPECT_EQ(e.active(16, 0, "itable_left").toInt(), 293000);

    // Unify the book position over every book kind of the paper kind.
    ui::clearShownMessages();
    t->Edit3->setText(QStringLiteral("12.5"));
    t->Edit4->setText(QStringLiteral("18"));
    t->Command1->click();
    EXPECT_EQ(e.texts(), QStringList({QStringLiteral("程序对于纸张位置为空的将不改变原值！"), QStringLiteral("更新完毕！")}));
    for (int id : {1, 4}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(e.active(id, 0, "itable_left").toInt(), 125);
        EXPECT_EQ(e.active(id, 0, "itable_top").toInt(), 180);
        EXPECT_EQ(e.templ(id, 0, "itable_left").toInt(), 125);
    }
    EXPECT_EQ(e.active(16, 0, "ctable_down").toString(), QStringLiteral("100,200,50,60"));
    EXPECT_EQ(t->txtZbLeft->text(), QStringLiteral("12.5"));

    // The formal detail-ledger print lays its columns on the saved layout.
    auto d = std::make_unique<detail::MxzPrnCond>(e.sp);
    d->txtKmStart->setText(QStringLiteral("880101"));
    d->txtKmEnd->setText(QStringLiteral("880101"));
    d->cboMonthStart->setCurrentIndex(0);
    d->cboMonthEnd->setCurrentIndex(d->cboMonthEnd->count() - 1);
    d->optStyle2->setChecked(true);
    ASSERT_EQ(d->run(BookPdf, e.tmp.filePath(QStringLiteral("td.pdf"))), 1);
    ASSERT_EQ(d->lastBooks().size(), 1) << e.texts().join(QLatin1Char('|')).toStdString();
    const PrintedBook& b = d->lastBooks().at(0);
    EXPECT_EQ(b.job->marginLeft, 125);
    EXPECT_EQ(b.job->marginTop, 180);
    ASSERT_GE(b.columnX.size(), 5);
    EXPECT_EQ(b.columnX[0], 125);
    EXPECT_EQ(b.columnX[4], 125 + 80 + 80 + 160 + 550);
    EXPECT_TRUE(QFileInfo(e.tmp.filePath(QStringLiteral("td.pdf"))).size() > 0);
}

TEST(TemplateTool, TemplateNamesStayInTheTemplateFolder)
{
    const struct { const char* name; bool ok; } cases[] = {
        {"GLRU", true}, {"明细账表头", true}, {"../GLRU", false}, {"../../etc/passwd", false}, {"/etc/passwd", false},
        {"..\\x", false}, {"sub/x", false}, {"C:x", false}, {"..", false}, {"", false}};
    for (const auto& c : cases) EXPECT_EQ(IsTemplateName(QString::fromUtf8(c.name)), c.ok) << c.name;

    ToolEnv e;
    auto t = e.tool();
    t->cboZbLx->setCurrentIndex(0);
    t->txtZbUpModName->setText(QStringLiteral("../../etc/passwd"));
    t->txtZbLeft->setText(QStringLiteral("30"));
    t->cmdOk->click();
    EXPECT_EQ(e.texts(), QStringList({QStringLiteral("模板名称只能是模板目录中的文件名！")}));
    EXPECT_EQ(e.templ(1, 0, "ctable_up").toString(), QStringLiteral("GLRU"));
    EXPECT_EQ(e.templ(1, 0, "itable_left").toInt(), 150);
    EXPECT_EQ(e.active(1, 0, "itable_left").toInt(), 150);
    // An absolute voucher template is refused the same way.
    ui::clearShownMessages();
    t->txtZbUpModName->setText(QStringLiteral("GLRU"));
    t->txtPzModName->setText(QStringLiteral("/tmp/x"));
    t->cmdOk->click();
    EXPECT_EQ(e.texts(), QStringList({QStringLiteral("模板名称只能是模板目录中的文件名！")}));
    EXPECT_EQ(e.active(1, 0, "itable_left").toInt(), 150);
}

TEST(TemplateTool, BadLengthsAndPaperKindMismatchWriteNothingToTheSet)
{
    ToolEnv e;
    auto t = e.tool();
    t->cboZbLx->setCurrentIndex(0);
    // A length past the 16-bit range of 0.1 mm saves nothing and says the range.
    t->txtZbLeft->setText(QStringLiteral("4000"));
    t->cmdOk->click();
    EXPECT_EQ(e.texts(), QStringList({QStringLiteral("账簿纸张位置左必须是0到3276.7之间的数字！")}));
    EXPECT_EQ(e.templ(1, 0, "itable_left").toInt(), 150);
    // A negative column width is refused on the grid.
    ui::clearShownMessages();
    t->txtZbLeft->setText(QStringLiteral("16"));
    t->SupGrid->item(2, 2)->setText(QStringLiteral("-1"));
    t->cmdOk->click();
    EXPECT_EQ(e.texts(), QStringList({QStringLiteral("账簿列间宽度不能为负数！")}));
    // Another paper kind than the set's: the template saves, the set does not.
    ui::clearShownMessages();
    t->SupGrid->item(2, 2)->setText(QStringLiteral("16"));
    e.sys.SetOption(QStringLiteral("GL"), QStringLiteral("sTDBM"), QStringLiteral("《帐簿套打格式》"));
    t->cmdOk->click();
    EXPECT_EQ(e.texts(), QStringList({QStringLiteral("模板保存成功！"), QStringLiteral("与账套所选纸型不一致不能保存到账套！")}));
    EXPECT_EQ(e.templ(1, 0, "itable_left").toInt(), 160);
    EXPECT_EQ(e.active(1, 0, "itable_left").toInt(), 150);
}

TEST(TemplateTool, ClientCopyFollowsTheClientBox)
{
    ToolEnv e;
    // Print settings kept on the client: the client copy holds another paper kind first.
    TdTemplateStore s(e.c, QStringLiteral("001"), e.prog.path(), e.client());
    ASSERT_TRUE(s.CurPrintZt());
    s.saveActiveRows(true, tdRows());
    s.CurDbzt()->writeOneRow(s.sAccInformationZt, {QStringLiteral("csysid"), QStringLiteral("cname"), QStringLiteral("cvalue")},
                             {{QStringLiteral("csysid"), QStringLiteral("GL")}, {QStringLiteral("cname"), QStringLiteral("sTDBM")},
                              {QStringLiteral("cvalue"), QStringLiteral("Norvale7.0连续套打")}});
    e.sys.SetOption(QStringLiteral("GL"), QStringLiteral("bPrnSaveInClient"), QStringLiteral("True"));
    auto t = e.tool();
    ASSERT_TRUE(t->chkPrnSaveInClient->isChecked());
    t->cboZbLx->setCurrentIndex(0);
    t->txtZbLeft->setText(QStringLiteral("17"));
    t->cmdOk->click();
    EXPECT_EQ(e.texts(), QStringList({QStringLiteral("模板保存成功！"), QStringLiteral("与客户端账套所选纸型不一致不能保存到客户端！")}));
    // The same kind on the client: the client copy changes, the company table does not.
    s.CurDbzt()->exec(QStringLiteral("UPDATE %1 SET cvalue = ?").arg(s.sAccInformationZt), {kFineKind});
    ui::clearShownMessages();
    t->txtZbLeft->setText(QStringLiteral("18"));
    t->cmdOk->click();
    EXPECT_EQ(e.texts(), QStringList({QStringLiteral("模板保存成功！"), QStringLiteral("保存到客户端成功！")}));
    int left = 0;
    for (const BookTypeRow& r : s.activeRows(true))
        if (r.itable_id == 1 && r.ifield_id == 0) left = r.itable_left.toInt();
    EXPECT_EQ(left, 180);
    EXPECT_EQ(e.active(1, 0, "itable_left").toInt(), 150);
}

TEST(TemplateTool, ReadBackAndCopyBetweenAccountSets)
{
    ToolEnv e;
    // Read-back: the account set's rows replace the template table.
    e.c->Execute(QStringLiteral("UPDATE GL_mybooktype SET itable_left = 99 WHERE itable_id = 4 AND ifield_id = 0"));
    auto t = e.tool();
    t->cboZbLx->setCurrentIndex(1);
    t->Command2->click();
    EXPECT_EQ(e.texts(), QStringList({QStringLiteral("模版中的数据将被本账套套打参数所覆盖，确定吗？")}));
    EXPECT_EQ(e.templ(4, 0, "itable_left").toInt(), 99);
    // The chosen book type stays chosen and shows what was read back.
    EXPECT_EQ(t->cboZbLx->currentText(), QStringLiteral("4 日记账金额式"));
    EXPECT_EQ(t->txtZbLeft->text(), QStringLiteral("9.9"));

    // Copy: a set and year without a paper kind is refused; one with the same kind copies.
    schema::AccountSetOptions o;
    o.acc = QStringLiteral("001");
    o.year = 2025;
    o.name = QStringLiteral("测试账套");
    schema::createAccountSet(e.db.settings(), o);
    DbConnectionPtr src = e.db.company(QStringLiteral("001"), 2025);
    t->CboZt->setCurrentIndex(-1);
    t->CboZt->setCurrentIndex(t->CboZt->findText(QStringLiteral("001")));
    ASSERT_EQ(t->CboYear->count(), 1);
    EXPECT_EQ(t->CboYear->currentText(), QStringLiteral("2025"));
    // An operator without the tool's right in that set and year reads nothing of it.
    ui::clearShownMessages();
    t->Command4->click();
    EXPECT_EQ(e.texts(), QStringList({QStringLiteral("您没有账套[001]2025年度的套打模板工具权限，不能复制！")}));
    QStringList asked;
    t->mayCopyFrom = [&asked](const QString& acc, int year) {
        asked << acc + QLatin1Char('/') + QString::number(year);
        return year == 2025;
    };
    ui::clearShownMessages();
    src->Execute(QStringLiteral("DELETE FROM AccInformation WHERE cSysID = 'GL' AND cName = 'sTDBM'"));
    t->Command4->click();
    EXPECT_EQ(asked, QStringList({QStringLiteral("001/2025")}));
    EXPECT_EQ(e.texts(), QStringList({QStringLiteral("账套:001未设成套打，不能复制！")}));
    src->Execute(QStringLiteral("INSERT INTO AccInformation (cSysID, cID, cName, cCaption, cType, cValue) VALUES ('GL', '999', 'sTDBM', "
                                "'套打', 'String', ?)"),
                 {kFineKind});
    TdTemplateStore s(src, QStringLiteral("001"), QString(), QString());
    QVector<BookTypeRow> rows = tdRows();
    rows[0].ctable_name = QStringLiteral("上年凭证");
    s.saveActiveRows(false, rows);
    ui::clearShownMessages();
    t->Command4->click();
    EXPECT_EQ(e.texts(), QStringList({QStringLiteral("是否确认要将001账套2025年度的套打参数复制到当前年度账套？"), QStringLiteral("复制完成！")}));
    EXPECT_EQ(e.active(16, 0, "ctable_name").toString(), QStringLiteral("上年凭证"));
    EXPECT_EQ(e.active(4, 0, "itable_left").toInt(), 150);
}

namespace {

struct BadValue {
    const char* name;
    std::function<void(frmZwTdTool&)> spoil;
    QString message;
};

const BadValue kBadValues[] = {
    {"a book name longer than its column", [](frmZwTdTool& t) { t.txtZbName->setText(QString(61, QLatin1Char('x'))); },
     QStringLiteral("账簿类型名称不能超过60个字节！")},
    {"a book name of 31 double-byte characters", [](frmZwTdTool& t) { t.txtZbName->setText(QString(31, QChar(0x8D26))); },
     QStringLiteral("账簿类型名称不能超过60个字节！")},
    {"a voucher name longer than its column", [](frmZwTdTool& t) { t.txtPzName->setText(QString(61, QLatin1Char('v'))); },
     QStringLiteral("凭证类型名称不能超过60个字节！")},
    {"a column name longer than its column",
     [](frmZwTdTool& t) { t.SupGrid->item(1, 1)->setText(QString(256, QLatin1Char('c'))); },
     QStringLiteral("账簿列名不能超过255个字节！")},
    {"a negative custom voucher width", [](frmZwTdTool& t) { t.txtPzWidth->setText(QStringLiteral("-1")); },
     QStringLiteral("凭证自定义纸型宽不能为负数！")},
    {"a negative voucher spacing", [](frmZwTdTool& t) { t.txtPzInveral->setText(QStringLiteral("－２")); },
     QStringLiteral("凭证间距不能为负数！")},
    {"a negative row height", [](frmZwTdTool& t) { t.txtZbHeight->setText(QStringLiteral("-0.5")); },
     QStringLiteral("账簿行高不能为负数！")},
    {"a negative book position", [](frmZwTdTool& t) { t.txtZbTop->setText(QStringLiteral("-3")); },
     QStringLiteral("账簿纸张位置上不能为负数！")},
    // A paper size that is no number or too large names the field and its range (the tool
    // starts on the fine paper kind: thousandths of a millimetre).
    {"a paper height that is no number", [](frmZwTdTool& t) { t.txtPzHeight->setText(QStringLiteral("二百")); },
     QStringLiteral("凭证自定义纸型长必须是0到2147483.647之间的数字！")},
    {"a paper height too large", [](frmZwTdTool& t) { t.txtPzHeight->setText(QStringLiteral("３００００００")); },
     QStringLiteral("凭证自定义纸型长必须是0到2147483.647之间的数字！")},
    {"a column width too large", [](frmZwTdTool& t) { t.SupGrid->item(1, 2)->setText(QStringLiteral("1e9")); },
     QStringLiteral("账簿列间宽度必须是0到3276.7之间的数字！")},
};

// A case's name as the test's: its words joined by "_".
std::string badValueName(const ::testing::TestParamInfo<BadValue>& i)
{
    std::string out(i.param.name);
    for (char& ch : out)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return out;
}

class TemplateToolBadValue : public ::testing::TestWithParam<BadValue> {};

// A failure names the case in words.
void PrintTo(const BadValue& k, std::ostream* os) { *os << k.name; }

} // namespace

// A bad value is refused with its message, and neither the template nor the set is written.
TEST_P(TemplateToolBadValue, WritesNeitherStore)
{
    const BadValue& k = GetParam();
    ToolEnv e;
    auto t = e.tool();
    t->cboZbLx->setCurrentIndex(0);
    t->txtZbLeft->setText(QStringLiteral("30"));
    k.spoil(*t);
    t->cmdOk->click();
    EXPECT_EQ(e.texts(), QStringList{k.message});
    for (auto store : {&ToolEnv::templ, &ToolEnv::active}) {
        EXPECT_EQ((e.*store)(1, 0, "itable_left").toInt(), 150);
        EXPECT_EQ((e.*store)(16, 0, "itable_left").toInt(), 293000);
    }
    EXPECT_EQ(e.active(1, 0, "ctable_name").toString(), QStringLiteral("明细账金额式"));
    EXPECT_EQ(e.active(1, 2, "cfield_name").toString(), QStringLiteral("日"));
}

INSTANTIATE_TEST_SUITE_P(Cases, TemplateToolBadValue, ::testing::ValuesIn(kBadValues), badValueName);

TEST(TemplateTool, TheTemplateAndTheSetAreWrittenTogetherOrNotAtAll)
{
    ToolEnv e;
    auto t = e.tool();
    t->cboZbLx->setCurrentIndex(0);
    t->txtZbLeft->setText(QStringLiteral("30"));
    // The set's table cannot take the rows: the template keeps its rows too.
    e.c->Execute(QStringLiteral("ALTER TABLE GL_mybooktype RENAME TO GL_mybooktype_away"));
    t->cmdOk->click();
    EXPECT_EQ(e.texts(), QStringList{QStringLiteral("有错误！保存失败")});
    EXPECT_EQ(e.templ(1, 0, "itable_left").toInt(), 150);
    e.c->Execute(QStringLiteral("ALTER TABLE GL_mybooktype_away RENAME TO GL_mybooktype"));
    ui::clearShownMessages();
    t->cmdOk->click();
    EXPECT_EQ(e.texts(), QStringList({QStringLiteral("模板保存成功！"), QStringLiteral("保存到账套成功！")}));
    EXPECT_EQ(e.templ(1, 0, "itable_left").toInt(), 300);
    EXPECT_EQ(e.active(1, 0, "itable_left").toInt(), 300);
}

TEST(TemplateTool, EveryStoredPaperKindTextReadsAsItsKind)
{
    ToolEnv e;
    const char* const texts[] = {"《帐簿套打格式》", "Norvale7.0连续套打", "Norvale7.0非连续套打", "zorize", "vuzaver",
                                 "NorvaleTarn连续套打", "NorvaleTarn非连续套打"};
    for (int kind = 0; kind <= 6; ++kind) {
        SCOPED_TRACE(texts[kind]);
        e.sys.SetOption(QStringLiteral("GL"), QStringLiteral("sTDBM"), QString::fromUtf8(texts[kind]));
        EXPECT_EQ(GetTdPaperType(e.sys), kind);
        EXPECT_EQ(TdPaperKindOf(QString::fromUtf8(texts[kind])), kind);
        // The options window and the tool apply and edit the same template table.
        EXPECT_EQ(settings::templateTable(kind), TdPaperKinds()[kind].table);
        auto t = e.tool();
        EXPECT_EQ(t->cboPaperStyle->currentIndex(), kind);
    }
    e.sys.SetOption(QStringLiteral("GL"), QStringLiteral("sTDBM"), QStringLiteral("别的纸"));
    EXPECT_EQ(GetTdPaperType(e.sys), 7);
}

// On the two self-sized paper kinds a continuous print takes the set's paper size: that of amount
// books, else that of quantity and foreign-currency books; other kinds read no size.
TEST(TemplateTool, SelfSizedPaperKindsGiveTheirSizesToTheBookPrints)
{
    ToolEnv e;
    e.sys.SetOption(QStringLiteral("GL"), QStringLiteral("cTarnSelfDefineSize1"), QStringLiteral("3120,2032"));
    e.sys.SetOption(QStringLiteral("GL"), QStringLiteral("cTarnSelfDefineSize2"), QStringLiteral("3720,2540"));
    BookPrintEnv& env = bookPrintEnv();
    const auto saved = env;
    struct Case {
        int kind;
        bool amount;
        long width, height;
    };
    for (const Case& c : {Case{5, true, 2032, 3120}, Case{5, false, 2540, 3720}, Case{6, true, 2032, 3120}, Case{1, true, 0, 0}}) {
        SCOPED_TRACE(c.kind);
        env = BookPrintEnv{};
        e.sys.SetOption(QStringLiteral("GL"), QStringLiteral("sTDBM"), tdPaperKindTexts()[c.kind]);
        EXPECT_EQ(LoadTdPaper(e.sys), c.kind);
        EXPECT_EQ(env.tdPaperKind, c.kind);
        print::RTPrn ctl;
        BookTypeHeader h;
        h.fieldName = QStringLiteral("256,0");
        ApplyTdPage(ctl, h, c.amount);
        EXPECT_EQ(ctl.lngrtpPaperSize, 256);
        EXPECT_EQ(env.glTdPaperWidth, c.width);
        EXPECT_EQ(env.glTdPaperHeight, c.height);
    }
    env = saved;
}

TEST(TemplateTool, NewSetEditsEveryPaperKindAndAChoiceNeedsNoImport)
{
    MxEnv e;
    OwnSettings own;
    QTemporaryDir home, tmp;
    // A database server keeps the store in the user's data folder.
    const QByteArray oldHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    auto sp = std::shared_ptr<SysObject>(&e.sys, [](SysObject*) {});
    ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbOK); });
    ui::clearShownMessages();
    const QString data = TdDataFolder(*e.c);
    EXPECT_NE(data, progFolder());
    ASSERT_EQ(e.count(QStringLiteral("SELECT count(*) FROM GL_mybooktype")), 0);

    // At login a new set gets the layouts of its paper kind; rows it has are left alone.
    ASSERT_TRUE(settings::EnsureBookTypeRows(e.sys));
    const int kind0 = e.count(QStringLiteral("SELECT count(*) FROM GL_mybooktype"));
    EXPECT_GT(kind0, 0);
    for (int id : {1, 2, 3, 4, 7, 10, 16, 17, 18, 19, 20, 21, 24, 27, 30, 33, 35})
        EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM GL_mybooktype WHERE itable_id = ? AND ifield_id = 0"), {id}), 1) << id;
    e.c->Execute(QStringLiteral("DELETE FROM GL_mybooktype WHERE itable_id = 1"));
    ASSERT_TRUE(settings::EnsureBookTypeRows(e.sys));
    EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM GL_mybooktype WHERE itable_id = 1")), 0);

    // The tool opens the store of the data folder and lists every paper kind's layouts.
    frmZwTdTool t(sp, data, tmp.filePath(QStringLiteral("client.db")));
    EXPECT_TRUE(QDir::fromNativeSeparators(t.Label30->text()).startsWith(data)) << t.Label30->text().toStdString();
    EXPECT_FALSE(QFileInfo::exists(progFolder() + QStringLiteral("/tdlx/Tdprn.db")));
    ASSERT_EQ(t.cboPaperStyle->count(), 7);
    for (int kind = 0; kind <= 6; ++kind) {
        SCOPED_TRACE(kind);
        t.cboPaperStyle->setCurrentIndex(kind);
        EXPECT_EQ(t.cboPzLx->count(), 2);
        EXPECT_EQ(t.cboZbLx->count(), 30);
        EXPECT_FALSE(t.txtPzName->text().isEmpty());
        EXPECT_FALSE(t.txtZbName->text().isEmpty());
        EXPECT_GE(t.SupGrid->rowCount(), 7);
    }
    EXPECT_TRUE(ui::shownMessages().isEmpty());
    t.cboPaperStyle->setCurrentIndex(0);
    t.SSTab1->setCurrentIndex(1);
    shootWindow(&t, "tdtool-new-set.png", "GL_SHOT_REPORTS");
    t.hide();

    // Choosing a paper kind takes its layouts from the store at once.
    for (int kind : {3, 6}) {
        SCOPED_TRACE(kind);
        QString why;
        ASSERT_TRUE(settings::InputBookTypeTable(e.sys, kind, settings::templateFile(e.sys), &why)) << why.toStdString();
        EXPECT_EQ(GetTdPaperType(e.sys), kind);
        EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM GL_mybooktype")), t.store().templateRows(kind).size());
        EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM GL_mybooktype WHERE itable_id = 18 AND ifield_id = 0")), 1);
    }
    if (oldHome.isNull()) qunsetenv("XDG_DATA_HOME");
    else qputenv("XDG_DATA_HOME", oldHome);
}

// 帮助 and F1 of the tool open the help over it, at its caption.
TEST(TemplateTool, HelpAndF1OpenTheHelpAtTheToolsCaption)
{
    ToolEnv e;
    QList<QPair<QWidget*, QString>> asked;
    ui::setHelpViewer([&asked](QWidget* from, const QString& topic) { asked << qMakePair(from, topic); });
    auto t = e.tool();
    t->show();
    QCoreApplication::processEvents();
    ui::clearShownMessages();
    t->Command3->click();
    QWidget* target = t->focusWidget() ? t->focusWidget() : t.get();
    QTest::keyClick(target, Qt::Key_F1);
    QCoreApplication::processEvents();
    ui::setHelpViewer({});
    const QPair<QWidget*, QString> once(t.get(), QStringLiteral("总账套打工具"));
    EXPECT_EQ(asked, (QList<QPair<QWidget*, QString>>{once, once}));
    EXPECT_TRUE(ui::shownMessages().isEmpty());
}

// A station writing the set's layouts while another station's options change the set's paper
// kind: the kind is compared where it is written, so the write never lands on the layouts of
// the other kind. The options station goes first, its rows held by a third connection.
TEST(TemplateTool, ASetWriteKeepsToThePaperKindAnotherStationChanges)
{
    ToolEnv e;
    const QString tesmo = TdPaperKinds()[0].stored;
    const StationWork options = [&tesmo](DbConnectionPtr c, const std::function<void()>& readDone) {
        readDone();
        DbTransaction tr(*c);
        c->lockRows(QStringLiteral("AccInformation"), QStringLiteral("cSysID IN ('GL', 'AA')"));
        c->Execute(QStringLiteral("UPDATE AccInformation SET cValue = ? WHERE cSysID = 'GL' AND cName = 'sTDBM'"), {tesmo});
        c->Execute(QStringLiteral("DELETE FROM GL_mybooktype"));
        c->Execute(QStringLiteral("INSERT INTO GL_mybooktype (itable_id, ifield_id, ctable_name, itable_left, cfield_name) "
                                  "VALUES (1, 0, 'Tesmo明细账', 100, '9,1')"));
        tr.commit();
        return QString();
    };
    const QString prog = e.prog.path(), client = e.client();
    const StationWork tool = [&prog, &client](DbConnectionPtr c, const std::function<void()>& readDone) {
        TdTemplateStore s(c, QStringLiteral("001"), prog, client);
        const QString kind = s.GetPaperType();
        readDone();
        const bool written = s.writeActiveOfKind(kind, [](DbConnection& x) {
            x.Execute(QStringLiteral("UPDATE GL_mybooktype SET itable_left = 777 WHERE itable_id = 1 AND ifield_id = 0"));
        });
        return written ? QString() : QStringLiteral("kind changed");
    };
    const RaceResult r = raceSaves(e.db, QStringLiteral("UPDATE GL_mybooktype SET itable_line = itable_line WHERE itable_id = 1"), {},
                                   options, tool);
    EXPECT_EQ(r.a, QString());
    // PostgreSQL keeps the order the stations came in; SQLite's writers take turns either way.
    if (usingPostgres()) { EXPECT_EQ(r.b, QStringLiteral("kind changed")); }
    EXPECT_EQ(e.c->scalar(QStringLiteral("SELECT count(*) FROM GL_mybooktype WHERE itable_left = 777")).toInt(), 0);
    EXPECT_EQ(e.active(1, 0, "ctable_name").toString(), QStringLiteral("Tesmo明细账"));
}

// The keys of the tool, each sent to the shown window as the user types it: the length boxes
// and the column widths take digits (full-width ones too) and their decimals only, the
// column names 50 characters; leaving a grid line checks it; Enter presses the focused button,
// Esc closes the window.
TEST(TemplateTool, KeysOfTheTool)
{
    ToolEnv e;
    struct Row {
        const char* key;
        const char* state;
        std::function<void(frmZwTdTool&)> press;
        std::function<void(frmZwTdTool&)> effect;
    };
    auto typeInto = [](QLineEdit* box, const QString& text) {
        box->clear();
        box->setFocus();
        typeText(box, text);
    };
    // Opens the editor of a grid cell and types into it; the cell takes what the editor kept.
    auto typeCell = [](frmZwTdTool& t, int row, int col, const QString& text) {
        t.SSTab1->setCurrentIndex(1);
        t.SupGrid->setFocus();
        t.SupGrid->setCurrentCell(row, col);
        QTest::keyClick(t.SupGrid, Qt::Key_F2);
        auto* ed = t.SupGrid->viewport()->findChild<QLineEdit*>();
        if (!ed) return QString(QStringLiteral("no editor"));
        ed->selectAll();
        typeText(ed, text);
        QTest::keyClick(ed, Qt::Key_Return);
        QCoreApplication::processEvents();
        return t.SupGrid->item(row, col)->text();
    };
    const Row rows[] = {
        {"digits", "custom width, fine paper kind (three decimals)", [&](frmZwTdTool& t) { typeInto(t.txtPzWidth, QStringLiteral("12.3456x")); },
         [](frmZwTdTool& t) { EXPECT_EQ(t.txtPzWidth->text(), QStringLiteral("12.345")); }},
        {"full-width digits", "custom length, fine paper kind", [&](frmZwTdTool& t) { typeInto(t.txtPzHeight, QStringLiteral("１２０.５")); },
         [](frmZwTdTool& t) { EXPECT_EQ(t.txtPzHeight->text(), QStringLiteral("１２０.５")); }},
        {"digits", "custom width, another paper kind (two decimals)",
         [&](frmZwTdTool& t) {
             t.cboPaperStyle->setCurrentIndex(1);
             typeInto(t.txtPzWidth, QStringLiteral("-9.876"));
         },
         [](frmZwTdTool& t) { EXPECT_EQ(t.txtPzWidth->text(), QStringLiteral("9.87")); }},
        {"letters and digits", "column width cell", [&](frmZwTdTool& t) { EXPECT_EQ(typeCell(t, 2, 2, QStringLiteral("a12345678.999")), QStringLiteral("12345678")); },
         [](frmZwTdTool&) {}},
        {"digits and a point", "column width cell", [&](frmZwTdTool& t) { EXPECT_EQ(typeCell(t, 2, 2, QStringLiteral("２3.456")), QStringLiteral("２3.45")); },
         [](frmZwTdTool&) {}},
        {"51 characters", "column name cell", [&](frmZwTdTool& t) { EXPECT_EQ(typeCell(t, 2, 1, QString(51, QLatin1Char('n'))).size(), 50); },
         [](frmZwTdTool&) {}},
        {"Down", "grid line with a blank column name",
         [](frmZwTdTool& t) {
             t.SSTab1->setCurrentIndex(1);
             t.SupGrid->item(2, 1)->setText(QString());
             t.SupGrid->setFocus();
             t.SupGrid->setCurrentCell(2, 2);
             QTest::keyClick(t.SupGrid, Qt::Key_Down);
         },
         [&e](frmZwTdTool& t) {
             EXPECT_EQ(e.texts(), QStringList({QStringLiteral("账簿列名不能为空！")}));
             EXPECT_EQ(t.SupGrid->currentRow(), 2);
         }},
        {"Down", "grid line that passes",
         [](frmZwTdTool& t) {
             t.SSTab1->setCurrentIndex(1);
             t.SupGrid->setFocus();
             t.SupGrid->setCurrentCell(2, 2);
             QTest::keyClick(t.SupGrid, Qt::Key_Down);
         },
         [&e](frmZwTdTool& t) {
             EXPECT_TRUE(e.texts().isEmpty());
             EXPECT_EQ(t.SupGrid->currentRow(), 3);
         }},
        {"Enter", "focus on 保存",
         [](frmZwTdTool& t) {
             t.txtZbLeft->setText(QStringLiteral("16"));
             t.cmdOk->setFocus();
             QTest::keyClick(t.cmdOk, Qt::Key_Return);
         },
         [&e](frmZwTdTool& t) {
             EXPECT_EQ(e.texts(), QStringList({QStringLiteral("模板保存成功！"), QStringLiteral("保存到账套成功！")}));
             EXPECT_EQ(e.active(1, 0, "itable_left").toInt(), 160);
             EXPECT_TRUE(t.isVisible());
         }},
        {"Enter", "focus in a box",
         [](frmZwTdTool& t) {
             t.txtZbLeft->setText(QStringLiteral("17"));
             t.txtZbLeft->setFocus();
             QTest::keyClick(t.txtZbLeft, Qt::Key_Return);
         },
         [&e](frmZwTdTool& t) {
             EXPECT_TRUE(e.texts().isEmpty());
             EXPECT_NE(e.templ(1, 0, "itable_left").toInt(), 170);
             EXPECT_TRUE(t.isVisible());
         }},
        {"Esc", "a box holding an unsaved edit",
         [](frmZwTdTool& t) {
             t.txtZbLeft->setText(QStringLiteral("99"));
             t.txtZbLeft->setFocus();
             QTest::keyClick(t.txtZbLeft, Qt::Key_Escape);
         },
         [&e](frmZwTdTool& t) {
             EXPECT_FALSE(t.isVisible());
             EXPECT_EQ(t.result(), int(QDialog::Rejected));
             EXPECT_NE(e.active(1, 0, "itable_left").toInt(), 990);
             EXPECT_TRUE(e.texts().isEmpty());
         }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.key) + " / " + r.state);
        auto t = shownTool(e);
        r.press(*t);
        QCoreApplication::processEvents();
        r.effect(*t);
    }
}

namespace {

// Opens the editor of a grid cell with a double-click, as the user does, and empties it.
QLineEdit* emptyCellByDoubleClick(frmZwTdTool& t, int row, int col)
{
    t.SSTab1->setCurrentIndex(1);
    QCoreApplication::processEvents();
    const QPoint at = t.SupGrid->visualItemRect(t.SupGrid->item(row, col)).center();
    QTest::mouseClick(t.SupGrid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(t.SupGrid->viewport(), Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();
    auto* ed = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (!ed || ed->parentWidget() != t.SupGrid->viewport()) return nullptr;
    ed->selectAll();
    QTest::keyClick(ed, Qt::Key_Backspace);
    return ed;
}

} // namespace

// A column width emptied and left with Down is refused; the cursor stays in that width cell,
// so what the user types next mends the width and the column name keeps its text.
TEST(TemplateTool, ARefusedColumnWidthKeepsTheCursorInItsCell)
{
    ToolEnv e;
    auto t = shownTool(e);
    QLineEdit* ed = emptyCellByDoubleClick(*t, 0, 2);
    ASSERT_NE(ed, nullptr);
    QTest::keyClick(ed, Qt::Key_Down);
    QCoreApplication::processEvents();
    EXPECT_EQ(e.texts(), QStringList({QStringLiteral("账簿列间宽度不能为空！")}));
    EXPECT_EQ(t->SupGrid->currentRow(), 0);
    EXPECT_EQ(t->SupGrid->currentColumn(), 2);
    EXPECT_EQ(t->SupGrid->item(0, 2)->text(), QString());

    ui::clearShownMessages();
    // Each key goes where the focus is when it is pressed.
    for (const QString& k : {QStringLiteral("1"), QStringLiteral("2")}) {
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        typeText(QApplication::focusWidget(), k);
        QCoreApplication::processEvents();
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(t->SupGrid->item(0, 2)->text(), QStringLiteral("12"));
    EXPECT_EQ(t->SupGrid->item(0, 1)->text(), QStringLiteral("月"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QCoreApplication::processEvents();
    EXPECT_TRUE(e.texts().isEmpty());
    EXPECT_EQ(t->SupGrid->currentRow(), 1);
}

// Another paper kind or book type chosen while a column width is left empty drops that edit
// without a question; the layout chosen back shows its stored width.
TEST(TemplateTool, AnotherKindOrTypeDropsAnEmptiedWidthWithoutABox)
{
    ToolEnv e;
    struct Case {
        const char* name;
        bool refusedFirst;  // Down pressed in the emptied cell before the change
        bool kind;          // the paper kind changes, else the book type
    };
    const Case cases[] = {{"kind after a refusal", true, true},
                          {"kind with the edit still pending", false, true},
                          {"type after a refusal", true, false},
                          {"type with the edit still pending", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto t = shownTool(e);
        QLineEdit* ed = emptyCellByDoubleClick(*t, 0, 2);
        ASSERT_NE(ed, nullptr);
        if (c.refusedFirst) {
            QTest::keyClick(ed, Qt::Key_Down);
            QCoreApplication::processEvents();
            ASSERT_EQ(e.texts(), QStringList({QStringLiteral("账簿列间宽度不能为空！")}));
            ui::clearShownMessages();
        }
        // The list takes the focus as a click on it gives it, then the key chooses.
        QComboBox* list = c.kind ? t->cboPaperStyle : t->cboZbLx;
        list->setFocus(Qt::MouseFocusReason);
        QCoreApplication::processEvents();
        const int was = list->currentIndex();
        QTest::keyClick(list, c.kind ? Qt::Key_Up : Qt::Key_Down);
        QCoreApplication::processEvents();
        EXPECT_NE(list->currentIndex(), was);
        EXPECT_TRUE(e.texts().isEmpty());
        if (!c.kind) {
            ASSERT_GE(t->SupGrid->rowCount(), 1);
            EXPECT_EQ(t->SupGrid->item(0, 2)->text(), QStringLiteral("8.0"));
        }
        QTest::keyClick(list, c.kind ? Qt::Key_Down : Qt::Key_Up);
        QCoreApplication::processEvents();
        EXPECT_EQ(list->currentIndex(), was);
        EXPECT_TRUE(e.texts().isEmpty());
        ASSERT_GE(t->SupGrid->rowCount(), 1);
        EXPECT_EQ(t->SupGrid->item(0, 2)->text(), QStringLiteral("8.0"));
        // Nothing of the dropped edit is saved.
        t->cmdOk->click();
        EXPECT_EQ(e.texts(), QStringList({QStringLiteral("模板保存成功！"), QStringLiteral("保存到账套成功！")}));
        EXPECT_EQ(e.active(1, 1, "ifieldwidth").toInt(), 80);
    }
}

// Two tools on one template: a type saved by the other tool since this one showed it is not
// overwritten; chosen again, it shows the other tool's values and saves.
TEST(TemplateTool, ASaveRefusesATypeAnotherToolSavedSinceItWasShown)
{
    ToolEnv e;
    auto first = e.tool();
    auto second = e.tool();
    for (frmZwTdTool* t : {first.get(), second.get()}) t->cboZbLx->setCurrentIndex(0);
    second->txtZbLeft->setText(QStringLiteral("21"));
    second->cmdOk->click();
    ASSERT_EQ(e.templ(1, 0, "itable_left").toInt(), 210);
    ui::clearShownMessages();
    first->txtZbHeight->setText(QStringLiteral("8"));
    first->cmdOk->click();
    EXPECT_EQ(e.texts(), QStringList({QStringLiteral("该套打模版已被其他用户修改，请重新选择类型后再保存！")}));
    EXPECT_EQ(e.templ(1, 0, "itable_left").toInt(), 210);
    EXPECT_EQ(e.templ(1, 0, "ifieldwidth").toInt(), 60);
    EXPECT_EQ(e.active(1, 0, "itable_left").toInt(), 210);
    EXPECT_EQ(e.active(1, 0, "ifieldwidth").toInt(), 60);
    // A voucher type saved elsewhere counts the same.
    first->cboZbLx->setCurrentIndex(1);
    first->cboZbLx->setCurrentIndex(0);
    EXPECT_EQ(first->txtZbLeft->text(), QStringLiteral("21.0"));
    second->txtPzName->setText(QStringLiteral("别处凭证"));
    second->cmdOk->click();
    ui::clearShownMessages();
    first->cmdOk->click();
    EXPECT_EQ(e.texts(), QStringList({QStringLiteral("该套打模版已被其他用户修改，请重新选择类型后再保存！")}));
    // Shown again, the type saves; a second save of the same window needs no new choice.
    first->cboPzLx->setCurrentIndex(-1);
    first->cboPzLx->setCurrentIndex(0);
    first->txtZbHeight->setText(QStringLiteral("8"));
    for (int i = 0; i < 2; ++i) {
        ui::clearShownMessages();
        first->cmdOk->click();
        EXPECT_EQ(e.texts(), QStringList({QStringLiteral("模板保存成功！"), QStringLiteral("保存到账套成功！")}));
    }
    EXPECT_EQ(e.templ(1, 0, "ifieldwidth").toInt(), 80);
    EXPECT_EQ(e.templ(1, 0, "itable_left").toInt(), 210);
}

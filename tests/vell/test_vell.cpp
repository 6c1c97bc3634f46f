// Hand-over of vouchers to the group's other ERP product through a fake partner: the request
// documents, the batches of ten, what an answer marks and what it shows, the voucher list.
#include "TestDb.h"

#include "platform/db/DbRecordset.h"
#include "platform/ui/MsgBox.h"
#include "voucher/VellExchange.h"

#include <gtest/gtest.h>

#include <QXmlStreamReader>

using namespace gl;
using namespace gl::pz;

namespace {

// parse() fills these strings by position from the attributes of one field element, so their order
// here must stay the same as in that initializer; swapping two would still compile and mix up the
// values.
struct Field {
    QString display, name, operation, value, logic;
};

// The maps serve lookups by name, but QMap sorts its keys and loses the order of the document. The
// two string lists keep the attribute names as they were read, so that a test can check their
// order too.
struct Request {
    QStringList rootAttrs, voucherAttrs;
    QMap<QString, QString> root, voucher;
    QList<Field> fields;
};

// The request as a parser sees it.
Request parse(const QString& text)
{
    Request r;
    // The parser starts just behind the XML declaration: the text is already a QString, so the
    // gb2312 named there plays no part in reading it. A request without a declaration fails here,
    // because indexOf then gives -1, mid(1) cuts off the opening bracket and the error check below
    // reports it.
    QXmlStreamReader x(text.mid(text.indexOf(QLatin1String("?>")) + 2));
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement()) continue;
        const auto attrs = x.attributes();
        if (x.name() == QLatin1String("kvinterface")) {
            for (const auto& a : attrs) {
                r.rootAttrs << a.name().toString();
                r.root.insert(a.name().toString(), a.value().toString());
            }
        } else if (x.name() == QLatin1String("voucher")) {
            for (const auto& a : attrs) {
                r.voucherAttrs << a.name().toString();
                r.voucher.insert(a.name().toString(), a.value().toString());
            }
        } else if (x.name() == QLatin1String("field")) {
            r.fields << Field{attrs.value(QStringLiteral("display")).toString(), attrs.value(QStringLiteral("name")).toString(),
                              attrs.value(QStringLiteral("operation")).toString(), attrs.value(QStringLiteral("value")).toString(),
                              attrs.value(QStringLiteral("logic")).toString()};
        }
    }
    // atEnd() is also true once the reader has met an error, so the loop ends in the same way for
    // broken and for complete text. This check tells the two apart.
    EXPECT_FALSE(x.hasError()) << x.errorString().toStdString();
    return r;
}

// A partner that answers from a script and keeps the requests it got.
struct FakePartner : VellPartner {
    // Left unset, the partner returns a null string, which the transfer sees as an empty answer.
    std::function<QString(const QString&)> answer;
    // Borrowed, not owned: the list must outlive the partner. With a null pointer the requests are
    // not recorded.
    QStringList* seen = nullptr;
    QString SendToVell(LoginObject*&, const QString& request) override
    {
        // The request is recorded before the script runs, so it is kept whatever the answer turns
        // out to be.
        if (seen) *seen << request;
        return answer ? answer(request) : QString();
    }
};

// Builds an answer from triples of document id, result code and reason. The values go in
// unescaped, so a reason with markup characters would make the answer malformed. All three are
// passed to one arg() call, so a percent sign with a digit inside a value is not taken for a
// placeholder.
QString answerOf(const QList<std::tuple<QString, QString, QString>>& results)
{
    QString s = QStringLiteral("<?xml version=\"1.0\" encoding=\"gb2312\"?><kvinterface>");
    for (const auto& [doc, code, desc] : results)
        s += QStringLiteral("<sendresult><bdocid>%1</bdocid><resultcode>%2</resultcode><resultdescription>%3</resultdescription></sendresult>")
                 .arg(doc, code, desc);
    return s + QStringLiteral("</kvinterface>");
}

// A test adds vouchers, sets the answer, calls the transfer and then looks at three places: the
// requests the partner got, the receive dates in GL_accvouch and the message boxes shown.
class VellTest : public ::testing::Test {
protected:
    test::TestDb db;
    DbConnectionPtr c;
    QStringList requests;
    // The factory copies this into a partner at the moment it creates one. Set it before the
    // transfer is called; a partner that already exists keeps its earlier script.
    std::function<QString(const QString&)> answer;

    void SetUp() override
    {
        c = db.createAccountSet();
        // Start from an empty voucher table, so that received() and the row counts see just what
        // the test itself adds.
        c->Execute(QStringLiteral("DELETE FROM GL_accvouch"));
        ui::clearShownMessages();
        ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbOK); });
        setVellPartnerFactory([this] {
            auto p = std::make_unique<FakePartner>();
            p->seen = &requests;
            p->answer = answer;
            return std::unique_ptr<VellPartner>(std::move(p));
        });
        // Transfers are refused without a plan or with plan 0, so the tests start with plan 1.
        setPlan(QStringLiteral("1"));
    }
    void TearDown() override
    {
        // The factory holds a pointer to this fixture, so it has to be taken out before the
        // fixture is destroyed.
        setVellPartnerFactory({});
        ui::clearMessageScript();
    }
    void setPlan(const QString& value)
    {
        // The old row goes first, so a second call replaces the plan instead of adding another
        // row.
        c->Execute(QStringLiteral("DELETE FROM AccInformation WHERE cName = 'nVellInterface'"));
        // A null value leaves the row deleted, which stands for a plan that was never set. That is
        // a different case from the value 0, and the two are refused with different messages.
        if (!value.isNull())
            c->Execute(QStringLiteral("INSERT INTO AccInformation (cSysID, cID, cName, cCaption, cType, cValue, cDefault) "
                                      "VALUES ('AA', '4', 'nVellInterface', 'x', 'Integer', ?, '0')"),
                       {value});
    }
    // A two-line voucher of type 记 with its clue number.
    void addVoucher(int no, const QString& clue, int book = 0, const QString& checker = QString())
    {
        for (int inid = 1; inid <= 2; ++inid)
            c->Execute(QStringLiteral("INSERT INTO GL_accvouch (iperiod, csign, isignseq, ino_id, inid, dbill_date, cbill, ccheck, ibook, "
                                      "cdigest, ccode, md, mc, coutno_id) VALUES (1, '记', 1, ?, ?, ?, 'demo', ?, ?, 'x', ?, ?, ?, ?)"),
                       {no, inid, QDate(2026, 1, no), checker.isNull() ? QVariant() : QVariant(checker), book,
                        inid == 1 ? QStringLiteral("1001") : QStringLiteral("1002"), QVariant::fromValue(Money::fromUnits(inid == 1 ? 100 * no : 0)), QVariant::fromValue(Money::fromUnits(inid == 2 ? 100 * no : 0)),
                        clue.isNull() ? QVariant() : QVariant(clue)});
    }
    QStringList received()
    {
        QStringList out;
        // DISTINCT folds the two lines of a voucher into one clue. A voucher with just one line
        // marked would look the same here, which is why the batch test counts the marked rows as
        // well.
        auto rs = c->OpenRecordset(QStringLiteral("SELECT DISTINCT coutno_id FROM GL_accvouch WHERE dReceive IS NOT NULL ORDER BY coutno_id"));
        for (; !rs.Eof(); rs.MoveNext()) out << rs.str(QStringLiteral("coutno_id"));
        return out;
    }
    QStringList texts()
    {
        QStringList out;
        for (const ui::ShownMessage& m : ui::shownMessages()) out << m.text;
        return out;
    }
};

} // namespace

TEST(VellRequest, NamesTheCluesInOrderWithTheAttributesOfTheDocument)
{
    const QString one = BuildVellRequest({QStringLiteral("GL0000000007")});
    EXPECT_TRUE(one.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"gb2312\" ?><kvinterface ")));
    const Request r = parse(one);
    EXPECT_EQ(r.rootAttrs, (QStringList{"sender", "receiver", "roottag", "docid", "proc", "codeexchanged", "exportneedexch", "display", "family"}));
    EXPECT_EQ(r.root.value("roottag"), "voucher");
    EXPECT_EQ(r.root.value("proc"), "Query");
    EXPECT_EQ(r.root.value("codeexchanged"), "n");
    EXPECT_EQ(r.root.value("exportneedexch"), "n");
    EXPECT_EQ(r.root.value("display"), QStringLiteral("凭证"));
    EXPECT_EQ(r.root.value("family"), QStringLiteral("总账"));
    // value() gives an empty string for a missing attribute too, so contains() is needed to prove
    // that the attribute is written and left empty.
    for (const char* empty : {"sender", "receiver", "docid"}) EXPECT_TRUE(r.root.contains(empty) && r.root.value(empty).isEmpty()) << empty;
    EXPECT_EQ(r.voucherAttrs, (QStringList{"name", "importfile", "emportfile", "code"}));
    EXPECT_EQ(r.voucher.value("name"), QStringLiteral("凭证"));
    EXPECT_EQ(r.voucher.value("code"), "1");
    ASSERT_EQ(r.fields.size(), 1);
    EXPECT_EQ(r.fields[0].display, QStringLiteral("外部凭证线索号"));
    EXPECT_EQ(r.fields[0].name, "cOutno_id");
    EXPECT_EQ(r.fields[0].operation, "=");
    EXPECT_EQ(r.fields[0].value, "GL0000000007");
    EXPECT_EQ(r.fields[0].logic, "");

    // A clue number with markup characters stays one value.
    const Request three = parse(BuildVellRequest({"A1", "B<2>&\"", "C3"}));
    // The logic attribute joins a field to the one after it: or, or, and nothing on the last.
    ASSERT_EQ(three.fields.size(), 3);
    EXPECT_EQ(three.fields[1].value, "B<2>&\"");
    EXPECT_EQ(three.fields[0].logic, "or");
    EXPECT_EQ(three.fields[1].logic, "or");
    EXPECT_EQ(three.fields[2].logic, "");
}

TEST(VellAnswerText, IsReadWithEveryFieldChecked)
{
    EXPECT_EQ(ReadVellAnswer(QString(), 7).state, VellAnswer::Empty);
    // White space alone counts as empty, not as malformed XML.
    EXPECT_EQ(ReadVellAnswer(QStringLiteral("  \n"), 7).state, VellAnswer::Empty);
    EXPECT_EQ(ReadVellAnswer(QStringLiteral("<kvinterface><sendresult>"), 7).state, VellAnswer::Malformed);
    EXPECT_EQ(ReadVellAnswer(QStringLiteral("not xml at all"), 7).state, VellAnswer::Malformed);
    // The 7 is the length of the prefix in front of the clue in the document id: 1234567C1 gives
    // C1, while 1234567 leaves no clue and so names no voucher.
    const VellAnswer a = ReadVellAnswer(
        QStringLiteral("<kvinterface><sendresult><bdocid>1234567C1</bdocid><resultcode>1</resultcode><resultdescription/></sendresult>"
                       "<sendresult><bdocid>1234567</bdocid><resultcode>1</resultcode><resultdescription/></sendresult>"
                       "<sendresult><bdocid>1234567C3</bdocid><resultdescription>x</resultdescription></sendresult>"
                       "<sendresult><bdocid>1234567C4</bdocid><resultcode>1</resultcode></sendresult>"
                       "<sendresult><bdocid>1234567C5</bdocid><resultcode>0</resultcode></sendresult></kvinterface>"),
        7);
    ASSERT_EQ(a.state, VellAnswer::Read);
    // Incomplete results stay in the list at their own place, marked as not complete, so the
    // caller can still report them.
    ASSERT_EQ(a.results.size(), 5);
    EXPECT_TRUE(a.results[0].taken());
    EXPECT_EQ(a.results[0].clue, "C1");
    EXPECT_FALSE(a.results[1].complete); // names no voucher
    EXPECT_FALSE(a.results[2].complete); // no result code
    EXPECT_FALSE(a.results[2].taken());
    // A voucher taken needs no reason; a refusal without one is not read.
    EXPECT_TRUE(a.results[3].taken());
    EXPECT_EQ(a.results[3].clue, "C4");
    EXPECT_FALSE(a.results[4].complete);
}

TEST_F(VellTest, BatchMarksWhatThePartnerTookAndNamesWhatItRefused)
{
    addVoucher(1, "C1");
    addVoucher(2, "C2");
    addVoucher(3, "C3");
    answer = [](const QString&) {
        return answerOf({{"1234567C1", "1", ""}, {"1234567C2", "0", QStringLiteral("科目不存在")}, {"1234567C3", "1", ""}});
    };
    LoginObject* login = nullptr;
    const BatchTransferOutcome out = TransferVouchers(*c, login, {"C1", "C2", "C3"});
    EXPECT_FALSE(out.refused);
    EXPECT_EQ(out.requests, 1);
    EXPECT_TRUE(out.reload);
    EXPECT_EQ(received(), (QStringList{"C1", "C3"}));
    // Two vouchers taken, with two lines each, make four dated rows; the refused C2 adds none.
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE dReceive = ?"), {QDate::currentDate()}).toInt(), 4);
    // Vouchers that were taken are not announced, so the refusal of C2 gives the single box.
    ASSERT_EQ(ui::shownMessages().size(), 1);
    EXPECT_EQ(ui::shownMessages()[0].text, QStringLiteral("线索号 C2 的凭证传输失败，失败原因：\r\r科目不存在"));
    EXPECT_EQ(ui::shownMessages()[0].title, QStringLiteral("传输失败，Vell系统返回的失败原因"));

    // The list reads the transfer dates back.
    VoucherListFilter f;
    // The filter starts out showing untransferred vouchers, so both flags have to be turned round
    // to list just the transferred ones.
    f.untransferred = false;
    f.transferred = true;
    const QList<VoucherListRow> rows = GL_VoucherList(*c, f);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].received, QDate::currentDate());
    EXPECT_EQ(rows[1].clue, "C3");
    // 300.00 is the debit of voucher 3, 100 times its number. The list gives one row for a
    // voucher, not one for a line.
    EXPECT_EQ(rows[1].debit, "300.00");
}

TEST_F(VellTest, ATakenVoucherNeedsNoReason)
{
    addVoucher(1, "C1");
    answer = [](const QString&) {
        return QStringLiteral("<kvinterface><sendresult><bdocid>1234567C1</bdocid><resultcode>1</resultcode></sendresult></kvinterface>");
    };
    LoginObject* login = nullptr;
    const BatchTransferOutcome out = TransferVouchers(*c, login, {"C1"});
    EXPECT_TRUE(out.reload);
    EXPECT_EQ(received(), (QStringList{"C1"}));
    EXPECT_TRUE(ui::shownMessages().isEmpty());
}

TEST_F(VellTest, EmptyMalformedOrForeignAnswersMarkNothing)
{
    addVoucher(1, "C1");
    addVoucher(2, "C2");
    struct Case {
        const char* what;
        QString answer;
        QString message, title;
    };
    // A null message means that no box may appear. That holds for the well-formed answer without
    // results, whereas an empty answer is reported.
    const QList<Case> cases{
        {"empty", QString(), QStringLiteral("凭证批量传输Vell系统返回的xml串为空，请检查每一步操作是否正确！"), QStringLiteral("提示信息")},
        {"malformed", QStringLiteral("<kvinterface><sendresult>"), QStringLiteral("<kvinterface><sendresult>"),
         QStringLiteral("Vell系统返回的xml串不是合法的xml文件")},
        {"no result", QStringLiteral("<kvinterface/>"), QString(), QString()},
        {"no code", QStringLiteral("<kvinterface><sendresult><bdocid>1234567C1</bdocid><resultdescription/></sendresult></kvinterface>"),
         QStringLiteral("Vell系统返回的传输结果缺少线索号、结果代码或失败原因，未作处理：1234567C1"), QStringLiteral("提示信息")},
        {"other voucher", answerOf({{"1234567C9", "1", ""}}), QStringLiteral("线索号 C9 不在本次传输的凭证中，未作处理。"), QStringLiteral("提示信息")},
    };
    for (const Case& k : cases) {
        ui::clearShownMessages();
        answer = [&](const QString&) { return k.answer; };
        LoginObject* login = nullptr;
        const BatchTransferOutcome out = TransferVouchers(*c, login, {"C1", "C2"});
        // Nothing was marked, so the caller is not told to reload its list.
        EXPECT_FALSE(out.reload) << k.what;
        EXPECT_TRUE(received().isEmpty()) << k.what;
        if (k.message.isNull()) {
            EXPECT_TRUE(ui::shownMessages().isEmpty()) << k.what;
        } else {
            ASSERT_EQ(ui::shownMessages().size(), 1) << k.what;
            const QString shown = ui::shownMessages()[0].text;
            // A parse error puts its position in front of the answer. The test fixes the line and
            // leaves the column open, so this case compares the start and the end of the text
            // instead of the whole.
            if (k.title == QStringLiteral("Vell系统返回的xml串不是合法的xml文件")) {
                // Where the answer breaks, then the answer itself.
                EXPECT_TRUE(shown.startsWith(QStringLiteral("第1行第"))) << k.what;
                EXPECT_TRUE(shown.endsWith(QStringLiteral("\n\n") + k.message)) << k.what;
            } else {
                EXPECT_EQ(shown, k.message) << k.what;
            }
            EXPECT_EQ(ui::shownMessages()[0].title, k.title) << k.what;
        }
    }
    // A long malformed answer is shown by its start only.
    ui::clearShownMessages();
    answer = [](const QString&) { return QStringLiteral("<kvinterface><sendresult>") + QString(1 << 20, QLatin1Char('x')); };
    {
        LoginObject* login = nullptr;
        TransferVouchers(*c, login, {"C1"});
    }
    ASSERT_EQ(ui::shownMessages().size(), 1);
    EXPECT_LT(ui::shownMessages()[0].text.size(), 500);
    EXPECT_TRUE(ui::shownMessages()[0].text.contains(QStringLiteral("<kvinterface><sendresult>xxx")));
    // The box also states the full length of the answer: 13 and 12 characters for the two tags
    // plus 1048576 times x, 1048601 in all.
    EXPECT_TRUE(ui::shownMessages()[0].text.contains(QString::number((1 << 20) + 25)));
    EXPECT_TRUE(received().isEmpty());

    // No partner configured: the answer stays empty.
    setVellPartnerFactory([] { return std::unique_ptr<VellPartner>(); });
    ui::clearShownMessages();
    // The fixture's factory is now replaced for the rest of this test, so a check that needs the
    // fake partner has to stand above this point.
    LoginObject* login = nullptr;
    TransferVouchers(*c, login, {"C1"});
    EXPECT_EQ(texts(), QStringList{QStringLiteral("凭证批量传输Vell系统返回的xml串为空，请检查每一步操作是否正确！")});
    EXPECT_TRUE(received().isEmpty());
}

TEST_F(VellTest, TicksGoOutTenARequestAndNeedAPlanAndAClue)
{
    QStringList ticked;
    for (int i = 1; i <= 25; ++i) ticked << QStringLiteral("K%1").arg(i);
    // The list now has 26 entries but 25 clues. The blank must be dropped before the batches are
    // cut; otherwise the first request would carry nine clues instead of ten.
    ticked.insert(3, QString()); // a ticked row without a clue number is left out
    answer = [](const QString&) { return QStringLiteral("<kvinterface/>"); };
    LoginObject* login = nullptr;
    QStringList hints;
    // No voucher rows exist for K1 to K25: the requests are built from the ticked clues alone.
    EXPECT_EQ(TransferVouchers(*c, login, ticked, [&](const QString& h) { hints << h; }).requests, 3);
    ASSERT_EQ(requests.size(), 3);
    // The strip names each step of each request by the index of its first clue.
    const QString wait = QStringLiteral("凭证批量传输，请等候......");
    QStringList steps;
    for (const char* s : {"0", "10", "20"})
        for (const char* step : {"生成传输条件- ", "正在传输- ", "传输后处理- "}) steps << wait + QString::fromUtf8(step) + QString::fromLatin1(s);
    // Three requests with three steps each give nine hints. The index counts from zero in the list
    // without the blank, so K11 opens the second request at 10, although it stands at 11 in the
    // ticked list.
    EXPECT_EQ(hints, steps);
    QStringList all;
    const QList<int> sizes{10, 10, 5};
    for (int i = 0; i < 3; ++i) {
        const Request r = parse(requests[i]);
        ASSERT_EQ(r.fields.size(), sizes[i]);
        for (int k = 0; k < r.fields.size(); ++k) {
            // The chain of or ends within its own request, so K10 and K20 carry none, just like
            // K25.
            EXPECT_EQ(r.fields[k].logic, k + 1 < r.fields.size() ? "or" : "");
            all << r.fields[k].value;
        }
    }
    EXPECT_EQ(all.size(), 25);
    // removeDuplicates() returns how many entries it took out. Zero, together with the size of 25,
    // shows that no clue was sent twice or lost between two batches.
    EXPECT_EQ(all.removeDuplicates(), 0);

    // Refusals before anything is sent.
    struct Case {
        QString plan;
        QStringList ticked;
        QString message;
    };
    const QList<Case> cases{
        {QString(), {"K1"}, QStringLiteral("请先到  [企业门户_控制台_基础信息_Vell凭证接口_接口设置]  设置 [传输方案]，再执行 [凭证批量传输] 功能！")},
        {"0", {"K1"}, QStringLiteral("[企业门户_控制台_基础信息_Vell凭证接口_接口设置] 中的 [传输方案] 设置为 “不传输”时,不能执行 [凭证批量传输] 功能！")},
        {"1", {"", ""}, QStringLiteral("没有选择要传输的凭证，或者选择的凭证的线索号为空！")},
    };
    for (const Case& k : cases) {
        // The requests of the run above must be cleared, or the check that nothing was sent would
        // fail.
        requests.clear();
        ui::clearShownMessages();
        setPlan(k.plan);
        EXPECT_TRUE(TransferVouchers(*c, login, k.ticked).refused);
        EXPECT_TRUE(requests.isEmpty());
        EXPECT_EQ(texts(), QStringList{k.message});
    }
}

TEST_F(VellTest, SingleVoucherAnswerNamesTheFailedVoucherByItsDocumentId)
{
    addVoucher(1, "CL01");
    addVoucher(2, "CL02");
    // The expected texts show how the id is laid out: eight characters of voucher type padded with
    // #, five digits of number, three of account set, four of year, then the clue. So X, 00012,
    // 001, 2004 and CL02 become voucher X-12 of set 001 in 2004. The third result has no type and
    // number 0, and its text names just the set and the year.
    const QString answerText = answerOf({{"#######X00012001" "2004CL01", "1", ""},
                                         {"#######X00012001" "2004CL02", "0", QStringLiteral("期间已结账")},
                                         {"########00000001" "2004CL03", "9", QStringLiteral("无此凭证")}});
    // True means that the answer could be read, not that the vouchers were taken: two of these
    // three results are failures.
    EXPECT_TRUE(ParseSendResult(*c, answerText));
    EXPECT_EQ(received(), QStringList{"CL01"});
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("001账套 2004年度 X-12 号凭证传输失败，失败原因：\r\r期间已结账"),
                                    QStringLiteral("001账套 2004年度 \r\r无此凭证")}));
    ui::clearShownMessages();
    EXPECT_FALSE(ParseSendResult(*c, QString()));
    EXPECT_EQ(texts(), QStringList{QStringLiteral("凭证批量传输Vell系统返回的xml串为空，请检查每一步操作是否正确！")});
}

TEST_F(VellTest, VoucherListFollowsItsFilterWithBoundValues)
{
    addVoucher(1, "C1", 1, QStringLiteral("O'Brien"));
    addVoucher(2, "C2", 0, QStringLiteral("李四"));
    addVoucher(3, QString(), 0);
    // Voucher 2 becomes the one already transferred, so the default filter leaves it out.
    c->Execute(QStringLiteral("UPDATE GL_accvouch SET dReceive = ? WHERE ino_id = 2"), {QDate(2026, 2, 1)});
    struct Case {
        const char* what;
        std::function<void(VoucherListFilter&)> set;
        QList<int> numbers;
    };
    // Most cases turn on transferred so that voucher 2 takes part and the other condition alone
    // decides. Book 1 is posted and 2 unposted; checker 1 is audited, 2 not audited and 3 a given
    // name. A lower number without an upper one is open-ended: from 2 gives 2 and 3. The biller of
    // all three vouchers is demo, so a percent sign working as a wildcard would return them all.
    const QList<Case> cases{
        {"default: untransferred", [](VoucherListFilter&) {}, {1, 3}},
        {"both", [](VoucherListFilter& f) { f.transferred = true; }, {1, 2, 3}},
        {"posted", [](VoucherListFilter& f) { f.transferred = true; f.book = 1; }, {1}},
        {"unposted", [](VoucherListFilter& f) { f.transferred = true; f.book = 2; }, {2, 3}},
        {"checker with a quote", [](VoucherListFilter& f) { f.transferred = true; f.checker = 3; f.checkerName = QStringLiteral("O'Brien"); }, {1}},
        {"audited", [](VoucherListFilter& f) { f.transferred = true; f.checker = 1; }, {1, 2}},
        {"not audited", [](VoucherListFilter& f) { f.transferred = true; f.checker = 2; }, {3}},
        {"dates", [](VoucherListFilter& f) { f.transferred = true; f.dateFrom = QDate(2026, 1, 2); f.dateTo = QDate(2026, 1, 2); }, {2}},
        {"numbers", [](VoucherListFilter& f) { f.transferred = true; f.period = 1; f.noFrom = 2; }, {2, 3}},
        {"biller wildcard is literal", [](VoucherListFilter& f) { f.transferred = true; f.biller = QStringLiteral("%"); }, {}},
    };
    for (const Case& k : cases) {
        // A fresh filter for each case, so that no condition carries over from the one before.
        VoucherListFilter f;
        k.set(f);
        QList<int> got;
        for (const VoucherListRow& r : GL_VoucherList(*c, f)) got << r.number;
        // Comparing the lists checks the order as well: the rows have to come in ascending voucher
        // number.
        EXPECT_EQ(got, k.numbers) << k.what;
    }
}

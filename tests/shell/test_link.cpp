// The portal's command link under clients that misbehave, and the secrets of a real start.
#include "ShellFixture.h"
#include "common/core/Launchers.h"
#include "shell/SuperLink.h"
#include "shell/Wiring.h"
#include "shell/frmFlow.h"
#include "shell/frmMain.h"

#include "platform/ui/MsgBox.h"
#include "platform/ui/WaitWindow.h"
#include "platform/ui/WorkArea.h"

#include "platform/login/ProcessSecrets.h"
#include "platform/login/TaskRegistry.h"
#include "platform/schema/Operators.h"

#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLocalSocket>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

using namespace gl;
using namespace gl::test;

namespace {

// A client that knows nothing of Qt: a plain socket of the same user.
int connectRaw(const QString& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    const QByteArray p = QFile::encodeName(path);
    std::strncpy(a.sun_path, p.constData(), sizeof a.sun_path - 1);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Runs fn on a thread while the event loop of this thread keeps serving the link.
void whileServing(const std::function<void()>& fn, int timeoutMs = 60000)
{
    std::atomic<bool> done{false};
    std::thread t([&] {
        fn();
        done = true;
    });
    QElapsedTimer clock;
    clock.start();
    while (!done && clock.elapsed() < timeoutMs) QTest::qWait(5);
    t.join();
}

// Sends the text and collects answers until `lines` line ends came or the time is up.
QByteArray ask(const QString& name, const QByteArray& text, int lines, int timeoutMs = 5000)
{
    QLocalSocket sock;
    sock.connectToServer(name);
    if (!sock.waitForConnected(timeoutMs)) return "no connection";
    sock.write(text);
    sock.flush();
    QByteArray answer;
    QElapsedTimer clock;
    clock.start();
    while (answer.count('\n') < lines && clock.elapsed() < timeoutMs) {
        QTest::qWait(10);
        answer += sock.readAll();
    }
    return answer;
}

// Starts Tovrel offscreen with its own home and runtime folder; true once the command link
// answers (the program is logged in and running).
bool startTovrel(QProcess& p, const QTemporaryDir& home, const QStringList& args, const QString& password = {})
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/data"));
    if (!password.isNull()) env.insert(QStringLiteral("TOVREL_PASSWORD"), password);
    p.setProcessEnvironment(env);
    p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/../Tovrel"), args);
    if (!p.waitForStarted()) return false;
    const QString linkName = home.path() + QStringLiteral("/tovrel-link-001-2026");
    QByteArray answer;
    QElapsedTimer clock;
    clock.start();
    while (answer != "OK\n" && clock.elapsed() < 90000 && p.state() == QProcess::Running) {
        QTest::qWait(200);
        if (QFile::exists(linkName)) answer = ask(linkName, "QueryState\n", 1, 2000);
    }
    return answer == "OK\n";
}

// Every test gets a runtime folder of its own.
struct RuntimeDir {
    QTemporaryDir dir;
    QByteArray old = qgetenv("XDG_RUNTIME_DIR");
    RuntimeDir() { qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir.path())); }
    ~RuntimeDir() { qputenv("XDG_RUNTIME_DIR", old); }
};

} // namespace

TEST(SuperLinkTest, ListensInTheUsersRuntimeFolderAndSaysWhyNot)
{
    RuntimeDir rt;
    const QString name = SuperLink::serverName(QStringLiteral("001"), QStringLiteral("2026"));
    EXPECT_EQ(name, rt.dir.path() + QStringLiteral("/tovrel-link-001-2026"));
    // A file left behind by a program that died does not stop the link.
    {
        QFile left(name);
        ASSERT_TRUE(left.open(QIODevice::WriteOnly));
    }
    SuperLink link([](const QString&) { return true; });
    ASSERT_TRUE(link.listen(name)) << link.errorString().toStdString();
    EXPECT_EQ(ask(name, "QueryState\n", 1), QByteArray("OK\n"));
    // A second program on the same name is told that the name is taken.
    SuperLink second([](const QString&) { return true; });
    EXPECT_FALSE(second.listen(name));
    EXPECT_TRUE(second.errorString().contains(name)) << second.errorString().toStdString();
    SuperLink nowhere([](const QString&) { return true; });
    EXPECT_FALSE(nowhere.listen(rt.dir.path() + QStringLiteral("/missing/link")));
    EXPECT_FALSE(nowhere.errorString().isEmpty());
}

TEST(SuperLinkTest, ClientsThatVanishBeforeTheAnswerDoNoHarm)
{
    RuntimeDir rt;
    int runs = 0;
    // Each command runs an event loop of its own, as a modal window does.
    SuperLink link([&](const QString& cmd) {
        if (cmd == QLatin1String("boom")) throw std::runtime_error("failed inside the command");
        if (cmd == QLatin1String("QueryState")) return true;
        ++runs;
        QEventLoop loop;
        QTimer::singleShot(3, &loop, &QEventLoop::quit);
        loop.exec();
        return true;
    });
    const QString name = SuperLink::serverName(QStringLiteral("001"), QStringLiteral("2026"));
    ASSERT_TRUE(link.listen(name));
    whileServing([&] {
        for (int i = 0; i < 100; ++i) {
            const int fd = connectRaw(name);
            if (fd < 0) continue;
            const char cmd[] = "GL0201\t填制凭证\tGL0201,\n";
            (void)!::send(fd, cmd, sizeof cmd - 1, MSG_NOSIGNAL);
            ::close(fd);
        }
    });
    QTest::qWait(200);
    EXPECT_GE(runs, 1);
    EXPECT_EQ(ask(name, "QueryState\n", 1), QByteArray("OK\n"));
    // A command that fails is answered, and the link goes on.
    EXPECT_EQ(ask(name, "boom\nQueryState\n", 2), QByteArray("REFUSED\nOK\n"));
}

TEST(SuperLinkTest, OverlongAndEndlessLinesDropTheClient)
{
    RuntimeDir rt;
    QStringList got;
    SuperLink link([&](const QString& cmd) {
        got << cmd.left(20);
        return true;
    });
    const QString name = SuperLink::serverName(QStringLiteral("001"), QStringLiteral("2026"));
    ASSERT_TRUE(link.listen(name));

    // Waits for the server to close the socket: true when it did within the time.
    auto closedByServer = [](int fd) {
        char buf[64];
        for (int i = 0; i < 600; ++i) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 50) > 0) {
                const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
                if (n <= 0) return true;
            }
        }
        return false;
    };
    struct Case {
        const char* what;
        qsizetype bytes;
        bool lineEnd;
    };
    const Case cases[] = {
        {"a line just over the limit", SuperLink::maxCommandBytes() + 1, true},
        {"a line of 70 KiB", 70 * 1024, true},
        {"500 MiB without a line end", qsizetype(500) << 20, false},
    };
    for (const Case& c : cases) {
        qsizetype sent = 0;
        bool dropped = false;
        whileServing([&] {
            const int fd = connectRaw(name);
            if (fd < 0) return;
            const QByteArray chunk(8192, 'A');
            while (sent < c.bytes) {
                const ssize_t n = ::send(fd, chunk.constData(), size_t(std::min<qsizetype>(chunk.size(), c.bytes - sent)), MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += n;
            }
            if (sent == c.bytes && c.lineEnd) (void)!::send(fd, "\n", 1, MSG_NOSIGNAL);
            dropped = closedByServer(fd);
            ::close(fd);
        });
        EXPECT_TRUE(dropped) << c.what;
        // Nothing beyond a few socket buffers went out before the link hung up.
        EXPECT_LT(sent, qsizetype(16) << 20) << c.what;
    }
    EXPECT_TRUE(got.isEmpty()) << got.join(QLatin1Char('|')).toStdString();
    // A line of exactly the limit is still a command.
    const QByteArray full = QByteArray("QueryState\t") + QByteArray(SuperLink::maxCommandBytes() - 11, 'x') + '\n';
    EXPECT_EQ(ask(name, full, 1), QByteArray("OK\n"));
    EXPECT_EQ(got.size(), 1);
}

TEST_F(ShellTest, LinkRefusesIdsThatAreNoFunction)
{
    RuntimeDir rt;
    start();
    SuperLink link([](const QString& cmd) { return gMainForm && gMainForm->flow && gMainForm->flow->LinkExecute(cmd); });
    const QString name = SuperLink::serverName(QStringLiteral("001"), QStringLiteral("2026"));
    ASSERT_TRUE(link.listen(name));
    // GL1208 is the task of the linked-set reconciliation, whose menu function is GL1802.
    EXPECT_EQ(ask(name, "XX0000\tx\ty,z\nGL9999\t\t,\nGL1208\t\t,\n\nQueryState\t\t,\n", 5),
              QByteArray("REFUSED\nREFUSED\nREFUSED\nREFUSED\nOK\n"));
    // Each refused id is told; the empty line is no command.
    QStringList told;
    for (const char* id : {"XX0000", "GL9999", "GL1208"})
        told << QStringLiteral("本系统没有功能号为“") + QLatin1String(id) + QStringLiteral("”的功能，门户的命令未执行！");
    EXPECT_EQ(shownTexts(), told);
}

namespace {

// A client on a thread of its own: sends one line and keeps the answer line; got is set as
// soon as the answer is in, whatever the program's thread is doing.
struct LinkClient {
    std::atomic<bool> got{false};
    QByteArray answer;
    void ask(const QString& name, const QByteArray& line, int delayMs = 0)
    {
        if (delayMs) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        const int fd = connectRaw(name);
        if (fd < 0) return;
        (void)!::send(fd, line.constData(), size_t(line.size()), MSG_NOSIGNAL);
        QElapsedTimer clock;
        clock.start();
        char buf[64];
        while (!answer.contains('\n') && clock.elapsed() < 20000) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) break;
            answer.append(buf, int(n));
        }
        got = true;
        ::close(fd);
    }
};

// Waits (on the program's thread, as a person would sit before a box) until flag is set.
bool waitFor(const std::atomic<bool>& flag, int ms = 5000)
{
    QElapsedTimer clock;
    clock.start();
    while (!flag && clock.elapsed() < ms) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return flag;
}

SuperLink::Execute flowLink()
{
    return [](const QString& cmd, const SuperLink::Reply& reply) {
        return gMainForm && gMainForm->flow && gMainForm->flow->LinkExecute(cmd, reply);
    };
}

// A modal dialog that stays open until until() holds or ten seconds pass; true when until()
// closed it.
bool runModal(const std::function<bool()>& until)
{
    QDialog d(gl::MainWindow());
    d.setObjectName(QStringLiteral("modalOfTheTest"));
    bool byCondition = false;
    QElapsedTimer clock;
    clock.start();
    QTimer t;
    QObject::connect(&t, &QTimer::timeout, &d, [&] {
        if (until()) {
            byCondition = true;
            d.reject();
        } else if (clock.elapsed() > 10000) {
            d.reject();
        }
    });
    t.start(10);
    d.exec();
    return byCondition;
}

} // namespace

// A script waiting for the link's answer never waits on a person: a command that opens a
// modal dialog is answered once the dialog is shown, a refusal before its box is closed.
TEST_F(ShellTest, LinkAnswersWhenTheCommandStartsAndRefusesAtOnce)
{
    RuntimeDir rt;
    start();
    SuperLink link(flowLink());
    const QString name = SuperLink::serverName(QStringLiteral("001"), QStringLiteral("2026"));
    ASSERT_TRUE(link.listen(name));

    // The command's dialog stays open until the client has its answer.
    LinkClient opened;
    bool closedByAnswer = false;
    setLauncher(QStringLiteral("GL0303"), [&](const QString&) { closedByAnswer = runModal([&] { return opened.got.load(); }); });
    whileServing([&] { opened.ask(name, "GL0303\t余额表\tGL0303,\n"); });
    EXPECT_EQ(opened.answer, QByteArray("OK\n"));
    EXPECT_TRUE(closedByAnswer);

    // A modal window of the operator's is open: refused, and the answer does not wait for
    // the box that says so.
    LinkClient busy;
    bool refusedBeforeBox = false;
    QStringList said;
    ui::setMessageScript([&](const ui::ShownMessage& m) {
        said << m.text;
        refusedBeforeBox = waitFor(busy.got);
        return 0;
    });
    QTimer::singleShot(0, [&] { runModal([&] { return busy.got.load(); }); });
    whileServing([&] { busy.ask(name, "GL0303\t余额表\tGL0303,\n", 300); });
    EXPECT_EQ(busy.answer, QByteArray("REFUSED\n"));
    EXPECT_EQ(said, QStringList{QStringLiteral("有其它功能正在使用，请确认后再试！")});
    EXPECT_TRUE(refusedBeforeBox);
    QTest::qWait(50);
    setLauncher(QStringLiteral("GL0303"), {});
}

namespace {
// The link of the program listening under the set's name, which it returns; message boxes are
// shown for real from here on (a person must answer them).
QString listenWithRealBoxes(SuperLink& link)
{
    const QString name = SuperLink::serverName(QStringLiteral("001"), QStringLiteral("2026"));
    EXPECT_TRUE(link.listen(name)) << link.errorString().toStdString();
    ui::clearMessageScript();
    return name;
}
} // namespace

// A function that only tells why it stops (GL1301 on a set without cash-flow data) is
// answered when its box appears, not when the operator closes it.
TEST_F(ShellTest, LinkAnswersAFunctionThatOnlyTellsBeforeItsBoxIsClosed)
{
    RuntimeDir rt;
    registerFunctions();
    start();
    const std::unique_ptr<SuperLink> link = NewFlowLink();
    const QString name = listenWithRealBoxes(*link);
    LinkClient client;
    QString told;
    bool answeredBeforeClose = false;
    QElapsedTimer clock;
    clock.start();
    QTimer person;
    QObject::connect(&person, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || (!client.got && clock.elapsed() < 8000)) return;
        told = box->text();
        answeredBeforeClose = client.got;
        box->accept();
    });
    person.start(20);
    whileServing([&] { client.ask(name, "GL1301\t现金流量明细表\tGL1301,\n"); });
    EXPECT_EQ(client.answer, QByteArray("REFUSED\n"));
    EXPECT_EQ(told, QStringLiteral("没有现金流量数据，请录入数据后再进行查询！"));
    EXPECT_TRUE(answeredBeforeClose);
    ui::setMessageScript([](const ui::ShownMessage&) { return 0; });
}

namespace {
// A command asked through the link while a person closes its boxes and, once the answer is
// in, its first dialog.
struct TellThenOpen {
    QByteArray answer;
    QString told;                         // the first box
    bool answeredBeforeBoxClosed = false; // the answer came while a box was open
    bool dialogShown = false;
    bool okEnabled = true; // the dialog's 确定 (Comdqr), when it has one
};
TellThenOpen askClosingBoxes(const QString& name, const QByteArray& command)
{
    TellThenOpen r;
    LinkClient client;
    QElapsedTimer clock;
    clock.start();
    QTimer person;
    QObject::connect(&person, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            if (r.told.isEmpty()) r.told = box->text();
            r.answeredBeforeBoxClosed = r.answeredBeforeBoxClosed || client.got;
            box->accept();
        } else if (auto* d = qobject_cast<QDialog*>(modal)) {
            if (!client.got && clock.elapsed() < 8000) return;
            r.dialogShown = true;
            if (auto* ok = d->findChild<QPushButton*>(QStringLiteral("Comdqr"))) r.okEnabled = ok->isEnabled();
            d->reject();
        }
    });
    person.start(20);
    whileServing([&] { client.ask(name, command); });
    person.stop();
    r.answer = client.answer;
    QTest::qWait(20);
    return r;
}
} // namespace

// A function that tells something and goes on to open its dialog has started: the customer and
// supplier books by department, by project and with many columns, on a set whose current
// accounts keep neither, say so and then open their condition dialog with 确定 disabled. The
// answer waits for that dialog.
TEST_F(ShellTest, LinkAnswersOkForAFunctionThatTellsAndThenOpensItsDialog)
{
    RuntimeDir rt;
    registerFunctions();
    start();
    const std::unique_ptr<SuperLink> link = NewFlowLink();
    const QString name = listenWithRealBoxes(*link);
    for (const char* id : {"GL160104", "GL160105", "GL160204", "GL160205", "GL160209", "GL170104", "GL170105", "GL170204",
                           "GL170205", "GL170209"}) {
        SCOPED_TRACE(id);
        const TellThenOpen r = askClosingBoxes(name, QByteArray(id) + "\t\t" + QByteArray(id) + ",\n");
        EXPECT_EQ(r.answer, QByteArray("OK\n"));
        EXPECT_EQ(r.told, QStringLiteral("请先设置该往来科目，然后才能查询该科目账表！"));
        EXPECT_FALSE(r.answeredBeforeBoxClosed);
        EXPECT_TRUE(r.dialogShown);
        EXPECT_FALSE(r.okEnabled);
    }
    ui::setMessageScript([](const ui::ShownMessage&) { return 0; });
}

// 审核凭证 on a linked account set whose head set is missing says so and goes on to its
// condition dialog: it has started, and the link answers OK once that dialog shows.
TEST_F(ShellTest, LinkAnswersOkForTheAuditAfterTheLinkedSetNotice)
{
    RuntimeDir rt;
    registerFunctions();
    start();
    db->system()->Execute(QStringLiteral("INSERT INTO GL_LTAccSet (itype, cacc_t, cAcc_H) VALUES (0, '001', '3')"));
    const std::unique_ptr<SuperLink> link = NewFlowLink();
    const QString name = listenWithRealBoxes(*link);
    const TellThenOpen r = askClosingBoxes(name, "GL0204\t审核凭证\tGL0204,\n");
    EXPECT_EQ(r.answer, QByteArray("OK\n"));
    EXPECT_EQ(r.told, QStringLiteral("帐套001的统管帐套还没有设置"));
    EXPECT_FALSE(r.answeredBeforeBoxClosed);
    EXPECT_TRUE(r.dialogShown);
    ui::setMessageScript([](const ui::ShownMessage&) { return 0; });
}

// 期初余额 through the link: at a second station, while another edits the openings, it tells
// that only browsing is left and opens the browse window, and the link answers OK once that
// window shows, not behind the box; called again in that session it brings its window forward
// and answers OK as well.
TEST_F(ShellTest, LinkAnswersOkForOpeningsThatTellOnlyBrowsingIsLeft)
{
    RuntimeDir rt;
    registerFunctions();
    start();
    main->show();
    LoginObject other(db->settings());
    QString sys = QStringLiteral("GL");
    ASSERT_TRUE(other.Login(sys, QStringLiteral("001"), QStringLiteral("2026"), QStringLiteral("demo"), QString(),
                            QStringLiteral("2026-12-13"), QStringLiteral("local")));
    ASSERT_TRUE(other.TaskExec(QStringLiteral("GL010301"), taskBegin));
    const std::unique_ptr<SuperLink> link = NewFlowLink();
    const QString name = listenWithRealBoxes(*link);
    auto openings = [this] {
        int n = 0;
        for (QMdiSubWindow* sub : main->MDIClient->subWindowList())
            if (sub->widget() && sub->widget()->objectName() == QLatin1String("frmQc")) ++n;
        return n;
    };
    for (int call = 0; call < 2; ++call) {
        SCOPED_TRACE(call);
        LinkClient client;
        QString told;
        bool answeredBehindTheBox = false;
        QTimer person;
        QObject::connect(&person, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                told = box->text();
                answeredBehindTheBox = client.got;
                box->accept();
            }
        });
        person.start(20);
        whileServing([&] { client.ask(name, "GL010003\t期初余额\tGL010003,\n"); });
        person.stop();
        EXPECT_EQ(client.answer, QByteArray("OK\n"));
        EXPECT_FALSE(answeredBehindTheBox);
        if (call == 0) EXPECT_TRUE(told.endsWith(QStringLiteral("功能进入！"))) << told.toStdString();
        else EXPECT_EQ(told, QString());
        EXPECT_EQ(openings(), 1);
        QTest::qWait(20);
    }
    ui::setMessageScript([](const ui::ShownMessage&) { return 0; });
    for (QMdiSubWindow* sub : main->MDIClient->subWindowList())
        if (sub->widget() && sub->widget()->objectName() == QLatin1String("frmQc")) sub->close();
    QTest::qWait(20);
    other.TaskExec(QStringLiteral("GL010301"), taskEnd);
    other.ShutDown();
}

// A command that comes while a window opened through the link is still open is refused with
// the word the flow chart and the command panel give, after its answer is out.
TEST_F(ShellTest, LinkTellsACommandThatComesWhileItsOwnModalWindowIsOpen)
{
    RuntimeDir rt;
    start();
    const std::unique_ptr<SuperLink> link = NewFlowLink();
    const QString name = SuperLink::serverName(QStringLiteral("001"), QStringLiteral("2026"));
    ASSERT_TRUE(link->listen(name));
    LinkClient first, second;
    bool closedBySecond = false;
    setLauncher(QStringLiteral("GL0303"), [&](const QString&) { closedBySecond = runModal([&] { return second.got.load(); }); });
    QStringList said;
    bool refusedBeforeBox = false;
    ui::setMessageScript([&](const ui::ShownMessage& m) {
        said << m.text;
        refusedBeforeBox = waitFor(second.got);
        return 0;
    });
    whileServing([&] {
        std::thread later([&] { second.ask(name, "GL0201\t填制凭证\tGL0201,\n", 300); });
        first.ask(name, "GL0303\t余额表\tGL0303,\n");
        later.join();
    });
    EXPECT_EQ(first.answer, QByteArray("OK\n"));
    EXPECT_EQ(second.answer, QByteArray("REFUSED\n"));
    EXPECT_TRUE(closedBySecond);
    EXPECT_EQ(said, QStringList{QStringLiteral("有其它功能正在使用，请确认后再试！")});
    EXPECT_TRUE(refusedBeforeBox);
    // An id that is no function is dropped by the same busy test, and told so.
    said.clear();
    LinkClient third;
    setLauncher(QStringLiteral("GL0303"), [&](const QString&) { runModal([&] { return third.got.load(); }); });
    whileServing([&] {
        std::thread later([&] { third.ask(name, "XX0000\tx\ty,z\n", 300); });
        LinkClient opener;
        opener.ask(name, "GL0303\t余额表\tGL0303,\n");
        later.join();
    });
    EXPECT_EQ(third.answer, QByteArray("REFUSED\n"));
    EXPECT_EQ(said, QStringList{QStringLiteral("有其它功能正在使用，请确认后再试！")});
    QTest::qWait(50);
    setLauncher(QStringLiteral("GL0303"), {});
}

TEST_F(ShellTest, LinkRefusesAFunctionTheOperatorHasNoRightTo)
{
    RuntimeDir rt;
    schema::addOperator(db->settings(), {QStringLiteral("001"), QStringLiteral("clerk"), QStringLiteral("职员"), false},
                        QStringLiteral("secret-1"));
    db->system()->Execute(QStringLiteral("UPDATE ua_holdauth SET cauth_id = 'GL0201' WHERE cuser_id = 'clerk'"));
    main = new frmMain(db->settings());
    main->Load(portalLine(QStringLiteral("clerk"), QStringLiteral("secret-1")));
    ASSERT_EQ(gbLoadFailed, 0);
    ASSERT_FALSE(gLoginObj->IsAdmin());
    ui::clearShownMessages();
    QStringList ran;
    for (const char* id : {"GL0201", "GL0303"})
        setLauncher(QLatin1String(id), [&](const QString& f) {
            ran << f;
            runModal([] { return true; });
        });
    SuperLink link(flowLink());
    const QString name = SuperLink::serverName(QStringLiteral("001"), QStringLiteral("2026"));
    ASSERT_TRUE(link.listen(name));
    // The refusal is answered before its box waits for someone.
    LinkClient refused;
    bool refusedBeforeBox = false;
    ui::setMessageScript([&](const ui::ShownMessage&) {
        refusedBeforeBox = waitFor(refused.got);
        return 0;
    });
    whileServing([&] { refused.ask(name, "GL0303\t余额表\tGL0303,\n"); });
    EXPECT_EQ(refused.answer, QByteArray("REFUSED\n"));
    EXPECT_TRUE(refusedBeforeBox);
    EXPECT_EQ(ask(name, "GL0201\t填制凭证\tGL0201,\n", 1), QByteArray("OK\n"));
    EXPECT_EQ(ran, QStringList{QStringLiteral("GL0201")});
    // The refusal is told as a menu click tells it, naming the function the operator lacks.
    ASSERT_EQ(shownTexts().size(), 1);
    EXPECT_EQ(shownTexts().first(), QStringLiteral("您没有执行[余额表]功能的权限！"));
    for (const char* id : {"GL0201", "GL0303"}) setLauncher(QLatin1String(id), {});
}

// "OK" means the function has started: its window or first dialog is shown, or its open work
// window comes forward. A function that returns having shown nothing, or only a box that tells
// why it stops, is answered as a refusal.
TEST_F(ShellTest, LinkAnswersOkOnlyWhenTheFunctionShowsItsWindow)
{
    RuntimeDir rt;
    start();
    SuperLink link(flowLink());
    const QString name = SuperLink::serverName(QStringLiteral("001"), QStringLiteral("2026"));
    ASSERT_TRUE(link.listen(name));
    QPointer<QWidget> work;
    QMdiSubWindow* flowFrame = qobject_cast<QMdiSubWindow*>(main->flow->parentWidget());
    ASSERT_NE(flowFrame, nullptr);
    struct Case {
        const char* what;
        std::function<void()> launch;
        QByteArray answer;
    };
    const Case cases[] = {
        {"returns at once", [] {}, "REFUSED\n"},
        {"says why it stops in a real box",
         [] {
             ui::clearMessageScript();
             QTimer closer;
             QObject::connect(&closer, &QTimer::timeout, [] {
                 if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->accept();
             });
             closer.start(20);
             ui::MsgBox(QStringLiteral("没有可以查询的数据！"), ui::vbInformation);
             ui::setMessageScript([](const ui::ShownMessage&) { return 0; });
         },
         "REFUSED\n"},
        {"only a wait window",
         [] {
             ui::ShowWait(QStringLiteral("正在调入[余额表],请稍候..."));
             ui::HideWait();
         },
         "REFUSED\n"},
        {"opens its work window",
         [&] {
             work = new QWidget;
             work->setWindowTitle(QStringLiteral("余额表"));
             ui::showInWorkArea(main->MDIClient, work);
         },
         "OK\n"},
        {"brings its open window forward", [&] { ui::showInWorkArea(main->MDIClient, work); }, "OK\n"},
        {"opens a modal dialog", [] { runModal([] { return true; }); }, "OK\n"},
    };
    for (const Case& c : cases) {
        main->MDIClient->setActiveSubWindow(flowFrame);
        setLauncher(QStringLiteral("GL0303"), [&](const QString&) { c.launch(); });
        EXPECT_EQ(ask(name, "GL0303\t余额表\tGL0303,\n", 1), c.answer) << c.what;
    }
    EXPECT_FALSE(work.isNull());
    // The commands maximised the main window; it leaves in its ordinary state, the place the
    // next window of the tests starts from.
    delete work.data();
    main->showNormal();
    setLauncher(QStringLiteral("GL0303"), {});
}

TEST(PortalPassword, CutOutOfTheArgumentInPlace)
{
    struct Case {
        QByteArray arg;
        QString password;
        QByteArray after;
    };
    const QList<Case> cases{
        {"-L{001\t2026\tu2\tpw 秘密\t2026-12-13\tlocal}", QStringLiteral("pw 秘密"), "-L{001\t2026\tu2\t\t2026-12-13\tlocal}"},
        {"x-L{001\t2026\tu2\tpw\t", QStringLiteral("pw"), "x-L{001\t2026\tu2\t\t"},
        {"-L{001\t2026\tu2\tpw", QStringLiteral("pw"), "-L{001\t2026\tu2\t"},
        {"-L{001\t2026\tu2\t\t2026-12-13\tlocal}", QString(), "-L{001\t2026\tu2\t\t2026-12-13\tlocal}"},
        {"-L{001\t2026\tu2}", QString(), "-L{001\t2026\tu2}"},
        {"--data", QString(), "--data"},
    };
    for (const Case& c : cases) {
        QByteArray mem = c.arg + QByteArray(8, '\0');
        char prog[] = "Tovrel";
        char* argv[] = {prog, mem.data(), nullptr};
        EXPECT_EQ(takePortalPassword(2, argv), c.password) << c.arg.constData();
        EXPECT_EQ(QByteArray(argv[1]), c.after) << c.arg.constData();
        // Nothing of the password is left behind the argument's end.
        if (!c.password.isEmpty()) { EXPECT_FALSE(mem.contains(c.password.toUtf8())); }
    }
}

TEST(PortalPassword, NeitherArgumentsNorEnvironmentOfARunningProgramShowIt)
{
    TestDb db;
    db.createAccountSet();
    schema::addOperator(db.settings(), {QStringLiteral("001"), QStringLiteral("u2"), QStringLiteral("李四"), true}, QStringLiteral("Pw-Argv-7731"));
    const QString tovrel = QCoreApplication::applicationDirPath() + QStringLiteral("/../Tovrel");
    ASSERT_TRUE(QFile::exists(tovrel)) << tovrel.toStdString();
    const QString line = QStringLiteral("-L{001\t2026\tu2\t%1\t2026-12-13\tlocal}");
    struct Case {
        const char* how;
        QString argPassword, envPassword;
    };
    // TOVREL_PASSWORD carries a wrong text in the first run: the argument wins.
    const QList<Case> cases{{"in -L{…}", QStringLiteral("Pw-Argv-7731"), QStringLiteral("Env-Loser-0000")},
                            {"in TOVREL_PASSWORD", QString(), QStringLiteral("Pw-Argv-7731")}};
    for (const Case& c : cases) {
        QTemporaryDir home;
        QProcess p;
        EXPECT_TRUE(startTovrel(p, home, db.cliArgs() << line.arg(c.argPassword), c.envPassword))
            << c.how << ": " << p.readAllStandardError().constData();
        const QString proc = QStringLiteral("/proc/%1/").arg(p.processId());
        QFile cmdline(proc + QStringLiteral("cmdline")), environ(proc + QStringLiteral("environ"));
        ASSERT_TRUE(cmdline.open(QIODevice::ReadOnly));
        ASSERT_TRUE(environ.open(QIODevice::ReadOnly));
        const QByteArray args = cmdline.readAll(), envBlock = environ.readAll();
        EXPECT_FALSE(args.contains("Pw-Argv-7731")) << c.how;
        EXPECT_TRUE(args.contains("-L{001\t2026\tu2\t\t2026-12-13\tlocal}")) << c.how;
        EXPECT_FALSE(envBlock.contains("Pw-Argv-7731")) << c.how;
        EXPECT_FALSE(envBlock.contains("Env-Loser")) << c.how;
        EXPECT_FALSE(envBlock.contains("TOVREL_PASSWORD=")) << c.how;
        p.kill();
        p.waitForFinished(10000);
    }
}

// Tovrel ended by a termination signal while a function holds its task behind a modal
// dialog: the session and the task are ended as a normal exit ends them.
TEST(Termination, SigtermEndsTheSessionAndItsTasksAsANormalExitDoes)
{
    TestDb db;
    db.createAccountSet();
    const QString tovrel = QCoreApplication::applicationDirPath() + QStringLiteral("/../Tovrel");
    ASSERT_TRUE(QFile::exists(tovrel)) << tovrel.toStdString();
    DbConnectionPtr sys = db.system();
    const auto rows = [&](const char* table) {
        return sys->scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE cacc_id = '001'").arg(QLatin1String(table))).toInt();
    };
    QTemporaryDir home;
    QProcess p;
    ASSERT_TRUE(startTovrel(p, home, db.cliArgs() << QStringLiteral("-L{001\t2026\tdemo\t\t2026-12-13\tlocal}")))
        << p.readAllStandardError().constData();
    const QString linkName = home.path() + QStringLiteral("/tovrel-link-001-2026");
    EXPECT_EQ(rows("gl_session"), 1);
    // The balance table takes its task, then waits in its modal condition dialog.
    QLocalSocket open;
    open.connectToServer(linkName);
    ASSERT_TRUE(open.waitForConnected(5000));
    open.write("GL0303\t余额表\tGL0303,\n");
    open.flush();
    QElapsedTimer clock;
    clock.start();
    while (rows("gl_task") == 0 && clock.elapsed() < 30000) QTest::qWait(100);
    ASSERT_EQ(rows("gl_task"), 1);

    ::kill(pid_t(p.processId()), SIGTERM);
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 128 + SIGTERM);
    EXPECT_EQ(rows("gl_task"), 0);
    EXPECT_EQ(rows("gl_session"), 0);
}

// A start whose data lives elsewhere (--data or --pg), with a fresh home, makes no print
// settings file in the default data folder: that file comes with its first write. With
// --data nothing at all is made there.
TEST(Start, WithItsDataElsewhereMakesNoPrintSettingsFileInTheDefaultFolder)
{
    TestDb db;
    db.createAccountSet();
    QTemporaryDir home;
    QProcess p;
    ASSERT_TRUE(startTovrel(p, home, db.cliArgs() << QStringLiteral("-L{001\t2026\tdemo\t\t2026-12-13\tlocal}")))
        << p.readAllStandardError().constData();
    ::kill(pid_t(p.processId()), SIGTERM);
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString folder = home.path() + QStringLiteral("/data/tovrel");
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/Vadeveza.db")));
    if (!usingPostgres()) {
        QStringList made;
        for (QDirIterator it(home.path() + QStringLiteral("/data"), QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
             it.hasNext();)
            made << it.next();
        EXPECT_EQ(made, QStringList{});
    }
}

// The partner program itself: answers too long or too slow, a stop from the wait window,
// the window kept responsive meanwhile, and answers in either encoding or in neither.
#include "WindowShot.h"
#include "voucher/VellExchange.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTimer>

using namespace gl;
using namespace gl::pz;

namespace {

// An executable shell script in the folder.
QString script(const QTemporaryDir& dir, const char* name, const QByteArray& body)
{
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n" + body + "\n");
    // Closing writes the buffered text out before the partner runs the file. The execute bit is
    // added to the permissions already there, since a new file is created without it.
    f.close();
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    return path;
}

// Peak resident memory of this process, in MB.
qint64 peakMb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    // The kernel writes the value in kB after the label, so "VmHWM:   204800 kB" gives 204800 /
    // 1024 = 200. The mark does not fall again within a process, so the difference of two readings
    // is growth. Without the file both readings are 0.
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toLongLong() / 1024;
    return 0;
}

// One call to the partner while a timer of the window ticks; ticks counts how often it ran.
struct Timed {
    VellReply reply;
    int ticks = 0;
    qint64 ms = 0;
};
Timed exchange(VellPartner& p, const std::function<void()>& duringWait = {})
{
    Timed t;
    QTimer tick;
    tick.setInterval(20);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        ++t.ticks;
        // The counter passes 10 once, so the callback runs a single time, about 200 ms into the
        // wait. It runs inside Exchange, which has to process events for the timer to fire at all.
        if (duringWait && t.ticks == 10) duringWait();
    });
    tick.start();
    QElapsedTimer clock;
    clock.start();
    LoginObject* login = nullptr;
    t.reply = p.Exchange(login, BuildVellRequest({QStringLiteral("C1")}));
    t.ms = clock.elapsed();
    return t;
}

QWidget* waitWindow()
{
    // A hidden window does not count, so a null result after a call means the wait window was
    // taken down.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("VellWait") && w->isVisible()) return w;
    return nullptr;
}

} // namespace

TEST(VellPartnerProgram, HundredMegabyteAnswerIsCutOffWhileTheWindowRuns)
{
    QTemporaryDir dir;
    // The script drains the request first, then sends 100 x 1024 x 1024 zero bytes. With exec,
    // head replaces the shell, so ending the partner's process ends the writer itself.
    const auto partner = makeProgramPartner(script(dir, "flood", "cat >/dev/null; exec head -c 104857600 /dev/zero"));
    const qint64 before = peakMb();
    const Timed t = exchange(*partner);
    EXPECT_TRUE(t.reply.text.isEmpty());
    EXPECT_EQ(t.reply.failure, QStringLiteral("Vell系统的回答超过 16 MB，已停止读取，本次传输的凭证未作处理。"));
    EXPECT_FALSE(t.reply.stopped);
    EXPECT_GT(t.ticks, 0);
    EXPECT_LT(t.ms, 20000);
    // An answer held whole would add at least 100 MB to the peak, while one cut off at 16 MB stays
    // well below.
    EXPECT_LT(peakMb() - before, 100);
    EXPECT_EQ(waitWindow(), nullptr);
}

TEST(VellPartnerProgram, PartnerThatNeverAnswersIsStoppedOrTimedOut)
{
    QTemporaryDir dir;
    const QString silent = script(dir, "silent", "exec sleep 600");
    // The stop button of the wait window, pressed while the window's timers keep running.
    bool sawWindow = false;
    const Timed stopped = exchange(*makeProgramPartner(silent), [&] {
        QWidget* w = waitWindow();
        sawWindow = w != nullptr;
        if (w) test::shootWindow(w, "vell_wait.png", "GL_VELL_SHOTS");
        if (w) w->findChild<QPushButton*>(QStringLiteral("cmdStop"))->click();
    });
    EXPECT_TRUE(sawWindow);
    EXPECT_TRUE(stopped.reply.stopped);
    EXPECT_EQ(stopped.reply.failure, QStringLiteral("已停止等待Vell系统的回答，本次传输的凭证未作处理。"));
    // The stop is pressed on the tenth tick, so fewer ticks would mean the wait ended by itself.
    EXPECT_GE(stopped.ticks, 10);
    EXPECT_LT(stopped.ms, 10000);
    // The time limit without a stop.
    const Timed late = exchange(*makeProgramPartner(silent, 1000));
    EXPECT_EQ(late.reply.failure, QStringLiteral("Vell系统 1 秒内没有回答，已停止等待，本次传输的凭证未作处理。"));
    // One second holds about 50 ticks of 20 ms; asking for more than 20 leaves room for a slow
    // machine.
    EXPECT_GT(late.ticks, 20);
    EXPECT_LT(late.ms, 10000);
    // A program that fails or cannot start says so.
    EXPECT_EQ(exchange(*makeProgramPartner(script(dir, "fails", "exit 3"))).reply.failure,
              QStringLiteral("Vell传输程序以错误码 3 结束，本次传输的凭证未作处理。"));
    EXPECT_TRUE(exchange(*makeProgramPartner(dir.filePath(QStringLiteral("none")))).reply.failure.startsWith(
        QStringLiteral("Vell传输程序无法启动：")));
}

TEST(VellPartnerProgram, AnswerReadInItsEncodingOrRefusedAtTheBadByte)
{
    const QString body = QStringLiteral("<kvinterface><sendresult><resultdescription>科目不存在</resultdescription></sendresult></kvinterface>");
    // GB18030 contains the GB2312 characters with the same bytes, so its encoder also serves for
    // text declared as gb2312.
    const auto gb = [](const QString& s) { return QByteArray(QStringEncoder("GB18030").encode(s)); };
    // The declaration is 39 bytes long and "<a>" adds 3, so the 0xFF of the bad case is byte 43,
    // counted from 1. The UTF-8 declaration has 38 bytes, which puts its bad byte at 42.
    const QByteArray gbDecl = "<?xml version=\"1.0\" encoding=\"gb2312\"?>";
    const QByteArray utfDecl = "<?xml version='1.0' encoding='UTF-8'?>";
    struct Case {
        const char* what;
        QByteArray bytes;
        QString text, failure;
    };
    // The declaration stays in the decoded text, but a byte order mark is dropped. 0xC3 opens a
    // two-byte UTF-8 sequence that "(" cannot continue, and the error names the opening byte. An
    // empty answer gives neither text nor failure here.
    const QList<Case> cases{
        {"gb2312", gbDecl + gb(body), QString::fromLatin1(gbDecl) + body, {}},
        {"utf-8 declared", utfDecl + body.toUtf8(), QString::fromLatin1(utfDecl) + body, {}},
        {"utf-8 with a mark", "\xEF\xBB\xBF" + body.toUtf8(), body, {}},
        {"utf-8 undeclared", body.toUtf8(), body, {}},
        {"empty", {}, {}, {}},
        {"bad byte", gbDecl + "<a>\xFF</a>", {},
         QStringLiteral("Vell系统的回答在第 43 个字节处不是有效的GB2312编码（0xFF），本次传输的凭证未作处理。")},
        {"bad utf-8", utfDecl + "<a>\xC3(</a>", {},
         QStringLiteral("Vell系统的回答在第 42 个字节处不是有效的UTF-8编码（0xC3），本次传输的凭证未作处理。")},
    };
    for (const Case& c : cases) {
        const VellReply r = decodeVellAnswer(c.bytes);
        EXPECT_EQ(r.text, c.text) << c.what;
        EXPECT_EQ(r.failure, c.failure) << c.what;
    }
    // Through a program: the answer's Chinese comes back as sent.
    QTemporaryDir dir;
    QFile answer(dir.filePath(QStringLiteral("answer.xml")));
    ASSERT_TRUE(answer.open(QIODevice::WriteOnly));
    answer.write(gbDecl + gb(body));
    answer.close();
    // The quotes keep the path one word for the shell, and the first cat reads the request to its
    // end before the answer is sent.
    const auto partner = makeProgramPartner(script(dir, "reply", "cat >/dev/null; cat '" + answer.fileName().toLocal8Bit() + "'"));
    const Timed t = exchange(*partner);
    EXPECT_EQ(t.reply.failure, QString());
    EXPECT_EQ(t.reply.text, QString::fromLatin1(gbDecl) + body);
}

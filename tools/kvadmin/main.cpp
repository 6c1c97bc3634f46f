// kvadmin: account sets, operators and sample vouchers from the command line.
#include "Args.h"
#include "Password.h"

#include "platform/db/DbConnection.h"
#include "platform/schema/AccountSet.h"
#include "platform/schema/Operators.h"
#include "platform/schema/SampleVouchers.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>
#include <exception>

namespace {

enum Exit { Ok = 0, Failed = 1, Usage = 2 };

const char* kUsage =
    "用法:\n"
    "  kvadmin create (--data DIR | --pg CONNINFO) --acc 001 --year 2026 --name NAME [--start-month M] [--trade-kind K] [--demo]\n"
    "  kvadmin user add (--data DIR | --pg CONNINFO) --acc 001 --user ID --name NAME [--supervisor] [--password-fd N]\n"
    "  kvadmin user passwd (--data DIR | --pg CONNINFO) --acc 001 --user ID [--password-fd N]\n"
    "  kvadmin vouchers (--data DIR | --pg CONNINFO) --acc 001 --year 2026 --count N --seed S\n"
    "\n"
    "user add 总是给操作员整个总账(GL)权限: 不给 --supervisor 也可使用总账的全部功能\n"
    "(填制、审核、记账凭证, 期末, 选项, 各种账簿), 适用于增加时账套已有的各年度;\n"
    "--supervisor 另给账套主管权限。kvadmin 不给更窄的权限。\n"
    "\n"
    "不给 --data 或 --pg 时使用默认数据目录。不给 --password-fd 时在终端输入口令;\n"
    "口令从不写在命令行上。退出码: 0 成功, 1 失败, 2 命令行错误。\n";

void err(const QString& text)
{
    QTextStream(stderr) << "kvadmin: " << text << Qt::endl;
}

int usage(const QString& why = {})
{
    if (!why.isEmpty()) err(why);
    std::fputs(kUsage, stderr);
    return Usage;
}

int runCreate(kvadmin::Args& a)
{
    gl::schema::AccountSetOptions o;
    o.acc = a.required("--acc");
    o.year = a.number("--year");
    o.name = a.required("--name");
    o.startMonth = a.has("--start-month") ? a.number("--start-month") : 1;
    o.demo = a.flag("--demo");
    o.tradeKind = a.has("--trade-kind") ? a.number("--trade-kind") : 0;
    if (o.tradeKind < 0) throw kvadmin::ArgError{QStringLiteral("--trade-kind 不能小于 0")};
    const gl::DbSettings s = a.settings();
    a.finish();
    gl::schema::createAccountSet(s, o);
    QTextStream(stdout) << "已建立账套 " << o.acc << " " << o.year << " 年度: " << o.name << Qt::endl;
    return Ok;
}

int runUser(kvadmin::Args& a, const QString& verb)
{
    const gl::DbSettings s = a.settings();
    const QString acc = a.required("--acc");
    const QString user = a.required("--user");
    if (verb == QLatin1String("add")) {
        gl::schema::OperatorOptions o;
        o.acc = acc;
        o.userId = user;
        o.name = a.required("--name");
        o.supervisor = a.flag("--supervisor");
        const int fd = a.has("--password-fd") ? a.number("--password-fd") : -1;
        a.finish();
        const QString pw = kvadmin::readPassword(fd, true);
        gl::schema::addOperator(s, o, pw);
        QTextStream(stdout) << "已增加操作员 " << user << Qt::endl;
        return Ok;
    }
    const int fd = a.has("--password-fd") ? a.number("--password-fd") : -1;
    a.finish();
    const QString pw = kvadmin::readPassword(fd, true);
    gl::schema::setOperatorPassword(s, acc, user, pw);
    QTextStream(stdout) << "已修改操作员 " << user << " 的口令" << Qt::endl;
    return Ok;
}

int runVouchers(kvadmin::Args& a)
{
    gl::schema::SampleVoucherOptions o;
    const gl::DbSettings s = a.settings();
    o.acc = a.required("--acc");
    o.year = a.number("--year");
    o.count = a.number("--count");
    o.seed = a.number64("--seed");
    a.finish();
    if (o.count <= 0) throw kvadmin::ArgError{QStringLiteral("--count 必须大于 0")};
    auto c = gl::DbConnection::openCompany(s, o.acc, o.year);
    const auto r = gl::schema::writeSampleVouchers(*c, o, [](qint64 done, qint64 total) {
        QTextStream(stderr) << "\r" << done << " / " << total << Qt::flush;
        return true;
    });
    std::fputs("\n", stderr);
    QTextStream(stdout) << "已写入 " << r.vouchers << " 张凭证, " << r.lines << " 行" << Qt::endl;
    return Ok;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty() || args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h")) {
        if (args.isEmpty()) return usage();
        std::fputs(kUsage, stdout);
        return Ok;
    }
    const QString cmd = args.takeFirst();
    try {
        if (cmd == QLatin1String("create")) {
            kvadmin::Args a(args);
            return runCreate(a);
        }
        if (cmd == QLatin1String("user")) {
            if (args.isEmpty() || (args.first() != QLatin1String("add") && args.first() != QLatin1String("passwd")))
                return usage(QStringLiteral("user 后面应是 add 或 passwd"));
            const QString verb = args.takeFirst();
            kvadmin::Args a(args);
            return runUser(a, verb);
        }
        if (cmd == QLatin1String("vouchers")) {
            kvadmin::Args a(args);
            return runVouchers(a);
        }
        return usage(QStringLiteral("未知命令: %1").arg(cmd));
    } catch (const kvadmin::ArgError& e) {
        return usage(e.text);
    } catch (const gl::DbError& e) {
        err(e.description());
        return Failed;
    } catch (const std::exception& e) {
        err(QString::fromLocal8Bit(e.what()));
        return Failed;
    }
}

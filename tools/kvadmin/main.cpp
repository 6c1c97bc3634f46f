// kvadmin: account sets, operators and sample vouchers from the command line.
#include "Args.h"
#include "Password.h"

#include "platform/db/DbConnection.h"
#include "platform/schema/AccountSet.h"
#include "platform/schema/Operators.h"
#include "platform/schema/Rights.h"
#include "platform/db/DbRecordset.h"
#include "platform/db/NumText.h"
#include "platform/schema/SampleVouchers.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>
#include <exception>

namespace {

// These codes are promised in the usage text. main returns Usage for an ArgError and Failed for
// database and other exceptions.
enum Exit { Ok = 0, Failed = 1, Usage = 2 };

const char* kUsage =
    "用法:\n"
    "  kvadmin create (--data DIR | --pg CONNINFO) --acc 001 --year 2026 --name NAME [--start-month M] [--trade-kind K] [--demo]\n"
    "  kvadmin user add (--data DIR | --pg CONNINFO) --acc 001 --user ID --name NAME [--supervisor] [--password-fd N]\n"
    "  kvadmin user passwd (--data DIR | --pg CONNINFO) --acc 001 --user ID [--password-fd N]\n"
    "  kvadmin vouchers (--data DIR | --pg CONNINFO) --acc 001 --year 2026 --count N --seed S\n"
    "  kvadmin right (grant | revoke) (--data DIR | --pg CONNINFO) --acc 001 --user ID --function ID[,ID...] [--year Y]\n"
    "  kvadmin data control (--data DIR | --pg CONNINFO) --acc 001 --year 2026 --kind KIND (--on | --off)\n"
    "  kvadmin data grant (--data DIR | --pg CONNINFO) --acc 001 --year 2026 --user ID --kind KIND --code CODE [--class C] [--mode R|W|RW]\n"
    "  kvadmin data revoke (--data DIR | --pg CONNINFO) --acc 001 --year 2026 --user ID --kind KIND --code CODE [--class C]\n"
    "  kvadmin amount ceilings (--data DIR | --pg CONNINFO) --acc 001 --year 2026 --account CODE (--levels A1[,A2...,A6] | --remove)\n"
    "  kvadmin amount grant (--data DIR | --pg CONNINFO) --acc 001 --year 2026 --user ID --level N\n"
    "  kvadmin amount revoke (--data DIR | --pg CONNINFO) --acc 001 --year 2026 --user ID [--uncontrolled]\n"
    "\n"
    "create --trade-kind: 账套的行业性质, 默认 0 一般企业; 26 至 29 建立收入、支出类的基金结余科目表,\n"
    "  其余各值建立企业科目表。\n"
    "\n"
    "user add 总是给操作员整个总账(GL)权限: 不给 --supervisor 也可使用总账的全部功能\n"
    "(填制、审核、记账凭证, 期末, 选项, 各种账簿), 适用于增加时账套已有的各年度;\n"
    "--supervisor 另给账套主管权限。账套主管不受功能、数据和金额权限的限制。\n"
    "\n"
    "right: 功能权限。ID 是功能编号 (GL0208 记账) 或一组功能 (GL02 凭证, GL03 账簿, GL04 出纳,\n"
    "  GL 整个总账), 一个权限包括编号以它开头的全部功能。revoke 收回它和它下面的权限; 操作员持有\n"
    "  更大的一组时 (如 GL), 那一组保留其余的功能。不给 --year 时用于账套的各年度。\n"
    "  例: 制单人不能记账: kvadmin right revoke ... --user zhang --function GL0208,GL0209\n"
    "data: 数据权限。KIND: code 科目, department 部门, person 职员, customer 客户, vendor 供应商,\n"
    "  fitem 项目 (--class 项目大类), dsign 凭证类别, user 制单人 (CODE 是操作员姓名, 审核、查询他人凭证)。\n"
    "  control --on 使该类记录受数据权限控制: 在账套的相应选项打开时, 非主管操作员只能使用授给他的记录。\n"
    "  选项 (总账 设置 → 选项与权限 → 选项): 科目在账簿中看\"明细账查询权限控制到科目\", 在制单中看\"制单权限\n"
    "  控制到科目\"; 部门、职员、客户、供应商、项目看\"制单、辅助账查询控制到辅助核算\"; 凭证类别看\"制单权限\n"
    "  控制到凭证类别\"; 制单人不看选项。control --on 说出这些选项是否已打开。--mode R 查询,\n"
    "  W 录入, RW 二者 (默认)。科目权限包括该科目现有的下级科目。\n"
    "  例: 出纳只看现金科目: data control --kind code --on; data grant --user wang --kind code --code 1001;\n"
    "  再在选项中打开\"明细账查询权限控制到科目\"\n"
    "amount: 金额权限。ceilings 给科目 (及其下级) 定 1 至 6 级金额上限 (由低到高, 后面的级别可省略,\n"
    "  省略的级别不限金额); grant 使操作员持有第 N 级: 不超过该级上限的金额可以录入, 超过的须授权人签字;\n"
    "  revoke 收回级别 (此后受控科目的金额都须授权), --uncontrolled 使操作员不受金额权限控制。\n"
    "  金额权限在选项\"操作员进行金额权限控制\"打开时起作用。\n"
    "\n"
    "不给 --data 或 --pg 时使用默认数据目录。不给 --password-fd 时在终端输入口令;\n"
    "口令从不写在命令行上。退出码: 0 成功, 1 失败, 2 命令行错误。\n";

void err(const QString& text)
{
    QTextStream(stderr) << "kvadmin: " << text << Qt::endl;
}

// Returns the exit code, so a caller can report and leave in one statement. The text goes to
// stderr here, while --help prints it to stdout.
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
    // number() throws when the option is missing, so optional numbers are tested with has() before
    // they are read.
    o.startMonth = a.has("--start-month") ? a.number("--start-month") : 1;
    o.demo = a.flag("--demo");
    o.tradeKind = a.has("--trade-kind") ? a.number("--trade-kind") : 0;
    if (o.tradeKind < 0) throw kvadmin::ArgError{QStringLiteral("--trade-kind 不能小于 0")};
    const gl::DbSettings s = a.settings();
    // Every option has been asked for by now. A mistyped one is refused here, before the account
    // set is created.
    a.finish();
    gl::schema::createAccountSet(s, o);
    QTextStream(stdout) << "已建立账套 " << o.acc << " " << o.year << " 年度: " << o.name << Qt::endl;
    return Ok;
}

int runUser(kvadmin::Args& a, const QString& verb)
{
    // These three are read for both verbs. What only add accepts is asked for inside its branch,
    // so "user passwd --supervisor" is refused by finish() as an unknown option.
    const gl::DbSettings s = a.settings();
    const QString acc = a.required("--acc");
    const QString user = a.required("--user");
    if (verb == QLatin1String("add")) {
        gl::schema::OperatorOptions o;
        o.acc = acc;
        o.userId = user;
        o.name = a.required("--name");
        o.supervisor = a.flag("--supervisor");
        // -1 makes readPassword ask at the terminal.
        const int fd = a.has("--password-fd") ? a.number("--password-fd") : -1;
        // Called before the password is read, so nobody types it twice only to learn that an
        // option was wrong.
        a.finish();
        const QString pw = kvadmin::readPassword(fd, true);
        gl::schema::addOperator(s, o, pw);
        QTextStream(stdout) << "已增加操作员 " << user << Qt::endl;
        return Ok;
    }
    // main lets only add and passwd through, so this part is passwd.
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
    // Read as 64 bits, so seeds beyond the int range are accepted.
    o.seed = a.number64("--seed");
    a.finish();
    // Checked before the database is opened, so a zero or negative count touches nothing.
    if (o.count <= 0) throw kvadmin::ArgError{QStringLiteral("--count 必须大于 0")};
    auto c = gl::DbConnection::openCompany(s, o.acc, o.year);
    gl::schema::upgradeCompany(*c);
    // Progress goes to stderr, with "\r" rewriting the same line, and leaves stdout with the final
    // result only.
    const auto r = gl::schema::writeSampleVouchers(*c, o, [](qint64 done, qint64 total) {
        QTextStream(stderr) << "\r" << done << " / " << total << Qt::flush;
        return true;
    });
    // Ends the progress line, which was written without a newline.
    std::fputs("\n", stderr);
    QTextStream(stdout) << "已写入 " << r.vouchers << " 张凭证, " << r.lines << " 行" << Qt::endl;
    return Ok;
}

// The supervisor holds every right whatever is granted.
bool isSupervisor(const gl::DbSettings& s, const QString& acc, const QString& user)
{
    auto sys = gl::DbConnection::openSystem(s);
    // Two places can make an operator supervisor: the rights checked here, and the master named in
    // the account's own record, read next. Either one is enough.
    if (gl::schema::isAccountSupervisor(*sys, acc, user)) return true;
    // Trimmed before comparing, so blanks around the stored id do not matter.
    return sys->scalar(QStringLiteral("SELECT cAcc_Master FROM kvsystem.ua_account WHERE cAcc_Id = ?"), {acc}).toString().trimmed() == user;
}

void noteSupervisor(const gl::DbSettings& s, const QString& acc, const QString& user)
{
    // Only a note on stderr. The grant or revoke has already been done when this is called, and
    // the exit code stays Ok.
    if (isSupervisor(s, acc, user)) err(QStringLiteral("注意: 操作员 %1 是账套 %2 的主管, 权限对其不起限制作用").arg(user, acc));
}

int runRight(kvadmin::Args& a, const QString& verb)
{
    const gl::DbSettings s = a.settings();
    const QString acc = a.required("--acc");
    const QString user = a.required("--user");
    // Empty parts are dropped: "GL0208,,GL0209" gives two ids.
    const QStringList ids = a.required("--function").split(QLatin1Char(','), Qt::SkipEmptyParts);
    // 0 stands for all years of the account set, as the usage text says for a missing --year.
    const int year = a.has("--year") ? a.number("--year") : 0;
    a.finish();
    // takeVerb has admitted only grant and revoke, so anything but grant is revoke.
    const bool grant = verb == QLatin1String("grant");
    const int n = grant ? gl::schema::grantFunctionRights(s, acc, user, ids, year)
                        : gl::schema::revokeFunctionRights(s, acc, user, ids, year);
    noteSupervisor(s, acc, user);
    // Nothing had to change. That still counts as success, so the same command can be repeated in
    // a script.
    if (n == 0)
        QTextStream(stdout) << "操作员 " << user << (grant ? " 已有这些权限" : " 没有这些权限") << Qt::endl;
    else
        QTextStream(stdout) << (grant ? "已授予操作员 " : "已收回操作员 ") << user << " 的功能权限 " << ids.join(QLatin1Char(','))
                            << Qt::endl;
    return Ok;
}

int runData(kvadmin::Args& a, const QString& verb)
{
    const gl::DbSettings s = a.settings();
    const QString acc = a.required("--acc");
    const int year = a.number("--year");
    const QString kind = a.required("--kind");
    if (verb == QLatin1String("control")) {
        // Both flags are read before finish(); one left unread would be reported as an unknown
        // option in place of the message below.
        const bool on = a.flag("--on");
        const bool off = a.flag("--off");
        a.finish();
        // Equal means both were given or neither was; exactly one is required.
        if (on == off) throw kvadmin::ArgError{QStringLiteral("data control 要给 --on 或 --off 之一")};
        gl::schema::setDataRightControl(s, acc, year, kind, on);
        QTextStream out(stdout);
        out << kind << (on ? " 已受数据权限控制" : " 已不受数据权限控制") << Qt::endl;
        // The rights act only where the set's option for the kind is on: say which.
        if (on)
            for (const gl::schema::DataRightOption& o : gl::schema::dataRightOptions(s, acc, year, kind))
                out << (o.on ? QStringLiteral("%1中起作用: 选项“%2”已打开").arg(o.where, o.caption)
                             : QStringLiteral("%1中尚不起作用: 选项“%2”未打开; 打开它: 总账 设置 → 选项与权限 → 选项, “%3”页")
                                   .arg(o.where, o.caption, o.page))
                    << Qt::endl;
        return Ok;
    }
    // control has returned by now and never asks for --user or --code, so giving it either one is
    // an error.
    const QString user = a.required("--user");
    const QString code = a.required("--code");
    // An empty class means the option was not given; for kind fitem it names the project class.
    const QString cls = a.has("--class") ? a.required("--class") : QString();
    if (verb == QLatin1String("grant")) {
        // Asked for in the grant branch only, so "data revoke --mode R" is refused. Without the
        // option the grant covers both reading and entry.
        const QString mode = a.has("--mode") ? a.required("--mode") : QStringLiteral("RW");
        a.finish();
        const int n = gl::schema::grantDataRight(s, acc, year, user, kind, code, cls, mode);
        noteSupervisor(s, acc, user);
        QTextStream(stdout) << "已授予操作员 " << user << " " << n << " 条 " << kind << " 数据权限" << Qt::endl;
        return Ok;
    }
    a.finish();
    const int n = gl::schema::revokeDataRight(s, acc, year, user, kind, code, cls);
    QTextStream(stdout) << "已收回操作员 " << user << " " << n << " 条 " << kind << " 数据权限" << Qt::endl;
    return Ok;
}

int runAmount(kvadmin::Args& a, const QString& verb)
{
    const gl::DbSettings s = a.settings();
    const QString acc = a.required("--acc");
    const int year = a.number("--year");
    if (verb == QLatin1String("ceilings")) {
        const QString account = a.required("--account");
        const bool remove = a.flag("--remove");
        const bool levels = a.has("--levels");
        // Equal means both or neither, as with --on and --off above.
        if (remove == levels) throw kvadmin::ArgError{QStringLiteral("amount ceilings 要给 --levels 或 --remove 之一")};
        const QString text = levels ? a.required("--levels") : QString();
        a.finish();
        if (remove) {
            gl::schema::removeAmountCeilings(s, acc, year, account);
            QTextStream(stdout) << "已删除科目 " << account << " 的金额级别" << Qt::endl;
            return Ok;
        }
        QList<std::optional<gl::Money>> ceilings;
        // Empty parts are kept here, unlike in the function list, because the position is the
        // level: "100,,500" gives level 1 a ceiling of 100, level 2 none and level 3 a ceiling of
        // 500.
        for (const QString& part : gl::foldWidth(text).split(QLatin1Char(','))) {
            if (part.trimmed().isEmpty()) {
                ceilings << std::nullopt;
                continue;
            }
            gl::Money m;
            // The whole list is parsed before setAmountCeilings is called, so one bad amount
            // leaves the stored ceilings as they were.
            if (!gl::Money::tryParse(part.trimmed(), m)) throw kvadmin::ArgError{QStringLiteral("--levels 中的金额不合法: %1").arg(part)};
            ceilings << m;
        }
        gl::schema::setAmountCeilings(s, acc, year, account, ceilings);
        QTextStream(stdout) << "已设置科目 " << account << " 的金额级别" << Qt::endl;
        return Ok;
    }
    const QString user = a.required("--user");
    if (verb == QLatin1String("grant")) {
        // Only grant asks for --level; with revoke it is refused as unknown.
        const int level = a.number("--level");
        a.finish();
        gl::schema::grantAmountLevel(s, acc, year, user, level);
        noteSupervisor(s, acc, user);
        QTextStream(stdout) << "操作员 " << user << " 持有第 " << level << " 级金额权限" << Qt::endl;
        return Ok;
    }
    // Without this flag, amounts on controlled accounts need authorization after the revoke; with
    // it, the operator is exempt from amount control.
    const bool uncontrolled = a.flag("--uncontrolled");
    a.finish();
    gl::schema::revokeAmountLevel(s, acc, year, user, uncontrolled);
    QTextStream(stdout) << (uncontrolled ? "操作员 " + user + " 不受金额权限控制" : "已收回操作员 " + user + " 的金额权限") << Qt::endl;
    return Ok;
}

// The verb after a command word, one of verbs.
QString takeVerb(QStringList& args, const QString& cmd, const QStringList& verbs)
{
    // The empty test must come first, as first() needs a non-empty list.
    if (args.isEmpty() || !verbs.contains(args.first()))
        throw kvadmin::ArgError{QStringLiteral("%1 后面应是 %2").arg(cmd, verbs.join(QStringLiteral(" 或 ")))};
    // Removes the verb from the caller's list, so that Args sees nothing but options; it would
    // refuse a bare word.
    return args.takeFirst();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Drops the program name.
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty() || args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h")) {
        // No arguments at all is a command line error, with usage on stderr and code 2. Asking for
        // help is a success and prints to stdout.
        if (args.isEmpty()) return usage();
        std::fputs(kUsage, stdout);
        return Ok;
    }
    const QString cmd = args.takeFirst();
    // The commands report trouble by throwing, and the handlers below turn it into an exit code.
    // Building Args has to stay inside the try, since its constructor already throws on a
    // malformed command line.
    try {
        if (cmd == QLatin1String("create")) {
            kvadmin::Args a(args);
            return runCreate(a);
        }
        if (cmd == QLatin1String("user")) {
            // The same test that takeVerb makes for the other commands, returned here and thrown
            // there; both end in usage() with code 2.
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
        if (cmd == QLatin1String("right")) {
            const QString verb = takeVerb(args, cmd, {QStringLiteral("grant"), QStringLiteral("revoke")});
            kvadmin::Args a(args);
            return runRight(a, verb);
        }
        if (cmd == QLatin1String("data")) {
            const QString verb = takeVerb(args, cmd, {QStringLiteral("control"), QStringLiteral("grant"), QStringLiteral("revoke")});
            kvadmin::Args a(args);
            return runData(a, verb);
        }
        if (cmd == QLatin1String("amount")) {
            const QString verb = takeVerb(args, cmd, {QStringLiteral("ceilings"), QStringLiteral("grant"), QStringLiteral("revoke")});
            kvadmin::Args a(args);
            return runAmount(a, verb);
        }
        return usage(QStringLiteral("未知命令: %1").arg(cmd));
    } catch (const kvadmin::ArgError& e) {
        // Password errors arrive here as well, so two entries that differ also print the usage
        // text and give code 2.
        return usage(e.text);
    } catch (const gl::DbError& e) {
        err(e.description());
        return Failed;
    } catch (const std::exception& e) {
        // what() is a plain byte string, read here in the local encoding.
        err(QString::fromLocal8Bit(e.what()));
        return Failed;
    }
}

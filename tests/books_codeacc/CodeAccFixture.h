/*
 * Builds an account set in a test database, opens a session on it and points the shared print
 * environment and book services at both, so that engine tests and window tests start from the same
 * figures. SetUp writes the master data before the openings and voucher lines, then creates the
 * session and registers it. The services ask for the session through the fixture at each call, so
 * a test that assigns another session switches the operator for code that goes through them.
 * TearDown puts the shared objects back to their defaults, which keeps one test's lambdas and
 * paths out of the next.
 */
#pragma once
// A fresh account set with departments D1 一部 and D2 二部, the projects P01/P02 of class 01,
// and the accounts 8810 (departments and projects) and 8811 (departments only):
//   openings  8810 D1/P01 借 1000, 8810 D2/P02 贷 300
//   month 1   记-0001 8810 D1/P01 debit 200                         posted
//   month 2   记-0002 8810 D1/P01 credit 50, 记-0003 8810 D2/P01 debit 80, 记-0004 8811 D1 debit 10   posted
//   month 3   记-0001 8810 D1/P01 debit 30                          not posted
#include "ProgFolder.h"
#include "TestDb.h"
#include "glshared/BookPrint.h"
#include "ClerkRights.h"
#include "books/codeacc/clsBookCodeAcc.h"
#include "books/codeacc/frmBookCodeAcc.h"
#include "books/codeacc/frmBookCodeAccCond.h"
#include "books/frame/BookServices.h"
#include "platform/db/DbRecordset.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <tuple>

namespace gl::test {

class CodeAccEnv : public ::testing::Test {
protected:
    // Declared before the connection and the session because members are destroyed in reverse
    // order: both handles held here are released before the database object goes.
    TestDb db;
    DbConnectionPtr c;
    // The session the tests work under. Replacing this pointer is how a test changes the operator
    // or makes a session that has read changed options.
    std::shared_ptr<SysObject> sys;
    QTemporaryDir printDir;

    void SetUp() override
    {
        // This is a reference to shared state, not a copy, so it is first assigned a default
        // value; fields not set below cannot keep what an earlier test put there.
        BookPrintEnv& e = bookPrintEnv();
        e = BookPrintEnv{};
        e.progPath = progFolder();
        // The print database lies in a temporary directory that belongs to this fixture object and
        // is deleted with it, so tests do not meet each other's print data.
        e.prnTempBase = printDir.filePath(QStringLiteral("print.db"));
        // The plain book templates, as the program's template list gives them.
        e.getPrintTemplate = [](const QString&, QStringList& t) { t = QStringList{QStringLiteral("0"), QStringLiteral("GLBook"), QStringLiteral("GLBook")}; };
        c = db.createAccountSet();
        for (auto [code, name] : {std::pair{"D1", "一部"}, std::pair{"D2", "二部"}})
            c->Execute(QStringLiteral("INSERT INTO department (cDepCode, cDepName, iDepGrade, bDepEnd) VALUES (?, ?, 1, 1)"),
                       {QString::fromUtf8(code), QString::fromUtf8(name)});
        for (auto [code, name] : {std::pair{"P01", "厂房一"}, std::pair{"P02", "厂房二"}})
            c->Execute(QStringLiteral("INSERT INTO fitemss01 (citemcode, citemname, citemccode, bclose) VALUES (?, ?, '', 0)"),
                       {QString::fromUtf8(code), QString::fromUtf8(name)});
        account(QStringLiteral("8810"), true);
        account(QStringLiteral("8811"), false);
        opening(QStringLiteral("D1"), QStringLiteral("P01"), QStringLiteral("借"), 1000);
        opening(QStringLiteral("D2"), QStringLiteral("P02"), QStringLiteral("贷"), 300);
        line(1, 1, QStringLiteral("8810"), QStringLiteral("D1"), QStringLiteral("P01"), 200, 0, true);
        line(2, 2, QStringLiteral("8810"), QStringLiteral("D1"), QStringLiteral("P01"), 0, 50, true);
        line(2, 3, QStringLiteral("8810"), QStringLiteral("D2"), QStringLiteral("P01"), 80, 0, true);
        line(2, 4, QStringLiteral("8811"), QStringLiteral("D1"), QString(), 10, 0, true);
        line(3, 1, QStringLiteral("8810"), QStringLiteral("D1"), QStringLiteral("P01"), 30, 0, false);
        sys = std::make_shared<SysObject>();
        sys->Init(c, {}, QStringLiteral("001"), 2026, QStringLiteral("demo"), QDate(2026, 3, 1));
        // The lambda reads the member when called instead of capturing the present pointer; a
        // later change of sys is therefore seen. It also holds the fixture's address, which is why
        // TearDown must remove it before the object dies.
        books::bookServices().session = [this] { return sys; };
        // Each message is answered with OK by the script, so a test does not wait for a user. The
        // list of shown messages is emptied afterwards, leaving a test to count its own.
        ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbOK); });
        ui::clearShownMessages();
    }
    void TearDown() override
    {
        books::bookServices() = books::BookServices{};
        bookPrintEnv() = BookPrintEnv{};
        ui::clearMessageScript();
    }

    // The operator clerk (张三), rights granted before, logged in as the session of the books.
    void clerkSession()
    {
        // The helper object ends with this method, but the copied shared pointer keeps its session
        // alive. If the login gives no session, the one from SetUp stays in place.
        test::Clerk clerk(db.settings(), QStringLiteral("clerk"), QStringLiteral("张三"));
        if (clerk.sys) sys = clerk.sys;
    }
    // The ledgers' windows closed, then the fixture's own tear-down.
    void closeAll()
    {
        // Windows are closed and their pending events handled while the services and the session
        // are still registered. GoogleTest runs TearDown again after the test body, so its steps
        // have to bear being repeated.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<books::codeacc::frmBookCodeAcc*>(w)) w->close();
        QApplication::processEvents();
        TearDown();
    }

    static void selectMonths(books::codeacc::frmBookCodeAccCond* d, int m1, int m2)
    {
        // Months are looked up by item data, not by position or text; a month that is not in the
        // list gives -1 and clears the selection. setCurrentIndex does not emit activated, so the
        // signal is sent by hand, before the second month is chosen, to let slots that react to a
        // user's choice run first.
        d->cboMonth[0]->setCurrentIndex(d->cboMonth[0]->findData(m1));
        emit d->cboMonth[0]->activated(d->cboMonth[0]->currentIndex());
        d->cboMonth[1]->setCurrentIndex(d->cboMonth[1]->findData(m2));
    }

    // A detail (or summary) window over 8810-8811, months 2-3, by 部门 then 项目.
    std::shared_ptr<books::codeacc::clsBookCodeAcc> open(const QString& funcId)
    {
        // The order matters: iniQryCond comes before fQryCond is used, and the form must be filled
        // before iniBookMain opens the ledger from it. The boxes are clicked, not set, so that
        // clicked handlers run too, 部门 first and 项目 second. The caller must keep the returned
        // controller for as long as it works with the window.
        auto ctl = std::make_shared<books::codeacc::clsBookCodeAcc>(sys);
        ctl->iniQryCond(funcId, 2);
        books::codeacc::frmBookCodeAccCond* d = ctl->fQryCond;
        d->txtCode[0]->setText(QStringLiteral("8810"));
        d->txtCode[1]->setText(QStringLiteral("8811"));
        selectMonths(d, 2, 3);
        d->chkDept->click();
        d->chkXmClass->click();
        ctl->iniBookMain(funcId, 2);
        return ctl;
    }

    // The other kinds: persons E1 张一 / E2 李二, customers C1 甲客户 / C2 乙客户 and suppliers
    // V1 丙供应 / V2 丁供应, each on an account of its own kind only, one posted line each in
    // month 2: 8820 E1 debit 11, E2 debit 22; 8830 C1 debit 33, C2 debit 44; 8840 V1 credit 55,
    // V2 credit 66.
    void otherKinds()
    {
        for (auto [code, name] : {std::pair{"E1", "张一"}, std::pair{"E2", "李二"}})
            c->Execute(QStringLiteral("INSERT INTO person (cPersonCode, cPersonName, cDepCode) VALUES (?, ?, 'D1')"),
                       {QString::fromUtf8(code), QString::fromUtf8(name)});
        // The number runs on through customers and vendors, so no two of these four rows share an
        // iID even though they lie in two tables.
        int iid = 7;
        for (auto [table, code, name] : {std::tuple{"customer", "C1", "甲客户"}, std::tuple{"customer", "C2", "乙客户"},
                                         std::tuple{"vendor", "V1", "丙供应"}, std::tuple{"vendor", "V2", "丁供应"}}) {
            const bool cus = QLatin1String(table) == QLatin1String("customer");
            c->Execute(cus ? QStringLiteral("INSERT INTO customer (cCusCode, cCusName, cCusAbbName, iID) VALUES (?, ?, ?, ?)")
                           : QStringLiteral("INSERT INTO vendor (cVenCode, cVenName, cVenAbbName, iID) VALUES (?, ?, ?, ?)"),
                       {QString::fromUtf8(code), QString::fromUtf8(name) + QStringLiteral("公司"), QString::fromUtf8(name), iid++});
        }
        const struct {
            const char* account;
            const char* flag;
            const char* column;
            const char* key;
            int debit, credit;
        } lines[] = {{"8820", "bperson", "cperson_id", "E1", 11, 0}, {"8820", "bperson", "cperson_id", "E2", 22, 0},
                     {"8830", "bcus", "ccus_id", "C1", 33, 0},       {"8830", "bcus", "ccus_id", "C2", 44, 0},
                     {"8840", "bsup", "csup_id", "V1", 0, 55},       {"8840", "bsup", "csup_id", "V2", 0, 66}};
        // Numbers 20 to 25 stay clear of vouchers 2 to 4, which the fixture already has in month
        // 2.
        int no = 20;
        for (const auto& l : lines) {
            const QString acc = QLatin1String(l.account);
            // Two lines share each account, so it is inserted at the first and found at the
            // second. It starts with all kind flags at 0 and the update then sets its own; setting
            // it again for the second line changes nothing.
            if (c->scalar(QStringLiteral("SELECT count(*) FROM code WHERE ccode = ?"), {acc}).toInt() == 0)
                c->Execute(QStringLiteral("INSERT INTO code (cclass, ccode, ccode_name, igrade, bproperty, bend, bdept, bitem, bperson, bcus, bsup)"
                                          " VALUES ('资产', ?, ?, 1, 1, 1, 0, 0, 0, 0, 0)"),
                           {acc, QStringLiteral("科目") + acc});
            c->Execute(QStringLiteral("UPDATE code SET %1 = 1 WHERE ccode = ?").arg(QLatin1String(l.flag)), {acc});
            // The column name is put into the statement text because a column cannot be a bound
            // parameter. It comes from the table above, while the values are bound.
            c->Execute(QStringLiteral("INSERT INTO GL_accvouch (iperiod, csign, isignseq, ino_id, inid, dbill_date, ibook, cdigest, ccode,"
                                      " md, mc, %1) VALUES (2, '记', 1, ?, 1, ?, 1, ?, ?, ?, ?, ?)")
                           .arg(QLatin1String(l.column)),
                       {no, QDate(2026, 2, 10), QStringLiteral("摘要%1").arg(no), acc, Money::fromUnits(l.debit).toDb(),
                        Money::fromUnits(l.credit).toDb(), QLatin1String(l.key)});
            ++no;
        }
    }

    void account(const QString& code, bool items)
    {
        // Both accounts keep departments; with items false the project flag is 0 and the class is
        // bound as a typed null, which the database stores as NULL and not as empty text.
        c->Execute(QStringLiteral("INSERT INTO code (cclass, ccode, ccode_name, igrade, bproperty, bend, bdept, bitem, cass_item, bperson, bcus, bsup)"
                                  " VALUES ('资产', ?, ?, 1, 1, 1, 1, ?, ?, 0, 0, 0)"),
                   {code, QStringLiteral("科目") + code, items ? 1 : 0, items ? QVariant(QStringLiteral("01")) : QVariant(QMetaType::fromType<QString>())});
    }
    void opening(const QString& dept, const QString& item, const QString& dir, int yuan)
    {
        // The closing side repeats the opening and takes in no movement, though month 1 has a
        // posted line. The tests expect 1,200.00 for D1/P01 at the start of month 2, that is 1000
        // from here plus the 200 of that line.
        c->Execute(QStringLiteral("INSERT INTO GL_accass (ccode, cdept_id, citem_class, citem_id, iperiod, cbegind_c, mb, cendd_c, me)"
                                  " VALUES ('8810', ?, '01', ?, 1, ?, ?, ?, ?)"),
                   {dept, item, dir, Money::fromUnits(yuan).toDb(), dir, Money::fromUnits(yuan).toDb()});
    }
    void line(int period, int no, const QString& code, const QString& dept, const QString& item, int debit, int credit, bool posted)
    {
        const QVariant null(QMetaType::fromType<QString>());
        // Each call makes a voucher of one line, dated on day 1 + no: number 2 in month 2 falls on
        // 3 February, which the detail ledger shows as day 3. The number must therefore leave a
        // valid day in its month. An empty item stores NULL for both the class and the project.
        c->Execute(QStringLiteral("INSERT INTO GL_accvouch (iperiod, csign, isignseq, ino_id, inid, dbill_date, ibook, cdigest, ccode,"
                                  " md, mc, cdept_id, citem_class, citem_id) VALUES (?, '记', 1, ?, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {period, no, QDate(2026, period, 1 + no), posted ? 1 : 0, QStringLiteral("摘要%1").arg(no), code,
                    Money::fromUnits(debit).toDb(), Money::fromUnits(credit).toDb(), dept, item.isEmpty() ? null : QVariant(QStringLiteral("01")),
                    item.isEmpty() ? null : QVariant(item)});
    }
};

} // namespace gl::test

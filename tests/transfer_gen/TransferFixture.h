#pragma once
// A posted year for the transfer formulas: accounts of their own (88..) with a foreign
// currency and a unit, a customer account and a department-and-project account; openings,
// vouchers posted in months 1 and 2, and a session logged in on 2026-03-31.
#include "../posting/PostingFixture.h"

#include "periodend/transfer/formula/TransferFormula.h"
#include "periodend/transfer/formula/TransferSources.h"
#include "periodend/transfer/gen/TransferEngine.h"
#include "platform/login/LoginObject.h"
#include "platform/session/SysObject.h"

#include "common/core/Globals.h"
#include "voucher/query/ModalRunner.h"
#include "voucher/window/frmPz.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSettings>
#include <QTemporaryDir>
#include <functional>

namespace gl::test {

// Saves every voucher of the voucher window that opens next, then closes it.
inline void saveAllWhenShown()
{
    auto* t = new QTimer;
    t->setInterval(20);
    QObject::connect(t, &QTimer::timeout, [t] {
        auto* w = qobject_cast<pz::frmPz*>(QApplication::activeModalWidget());
        if (!w) return;
        t->stop();
        t->deleteLater();
        w->action(QStringLiteral("menuSaves"))->trigger();
        w->close();
    });
    t->start();
}

// The texts of the messages shown so far.
inline QStringList shownTexts()
{
    QStringList out;
    for (const ui::ShownMessage& m : ui::shownMessages()) out << m.text;
    return out;
}

class TransferEnv;

// The session globals and the voucher window that the generation window needs, for the
// lifetime of the object; questions are answered Yes.
struct WindowSession {
    explicit WindowSession(TransferEnv& e);
    ~WindowSession();
};

class TransferEnv : public PostingEnv {
public:
    std::shared_ptr<LoginObject> lo;
    SysObject sys;
    QTemporaryDir settings;
    QTemporaryDir files;   // the outside data folder of TY and RAVO terms

    // startMonth: the month the books start in (ua_account.imonth).
    explicit TransferEnv(bool withFixture = true, const QString& loginDate = QStringLiteral("2026-03-31"), int startMonth = 1)
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
        transfer::setTransferDataFolder(files.path());
        if (withFixture) build();
        if (startMonth != 1)
            db.system()->Execute(QStringLiteral("UPDATE ua_account SET imonth = ? WHERE cacc_id = '001'"), {startMonth});
        lo = loginDemo(db.settings(), loginDate);
        sys.Init(*lo);
    }
    ~TransferEnv() { if (lo) lo->ShutDown(); }

    void build()
    {
        code(QStringLiteral("8801"), 1, true, QStringLiteral("美元"), QStringLiteral("个"));
        code(QStringLiteral("8802"), 1, true, {}, {}, false, false, false);
        code(QStringLiteral("8803"), 1, true, {}, {}, true);
        code(QStringLiteral("8804"), 1, true);
        c->Execute(QStringLiteral("UPDATE code SET bdept = 1, bitem = 1, cass_item = '01' WHERE ccode = '8804'"));
        opening(QStringLiteral("8801"), Y(1000), Y(100), 10, QStringLiteral("美元"));
        opening(QStringLiteral("8802"), Y(-1000), {}, 0);

        Line l;
        // Month 1: 8801 +200 (20 dollars, 2 pieces); customers 001 +100 and 002 +50.
        add(1, 1, "8801", Y(200), Y(20), 2, {}, {}, {});
        add(1, 2, "8803", Y(100), {}, 0, QStringLiteral("001"), {}, {});
        add(1, 3, "8803", Y(50), {}, 0, QStringLiteral("002"), {}, {});
        // Month 2: 8801 -30 (3 dollars, half a piece); 8804 dept 01 project 001 +70, dept 02
        // project 003 +40; customer 001 -10.
        add(2, 1, "8801", Y(-30), Y(-3), -0.5, {}, {}, {});
        add(2, 2, "8804", Y(70), {}, 0, {}, QStringLiteral("01"), QStringLiteral("001"));
        add(2, 3, "8804", Y(40), {}, 0, {}, QStringLiteral("02"), QStringLiteral("003"));
        add(2, 4, "8803", Y(-10), {}, 0, QStringLiteral("001"), {}, {});
        EXPECT_TRUE(post(1));
        EXPECT_TRUE(post(2));
    }

    // A two-line voucher: amt on the account (debit when positive) against 8802.
    void add(int period, int no, const char* acct, Money amt, Money fc, double qty, const QString& cus, const QString& dept,
             const QString& item)
    {
        Line l;
        l.period = period;
        l.ino = no;
        l.inid = 1;
        l.ccode = QString::fromLatin1(acct);
        if (amt.isNegative()) {
            l.mc = -amt;
            l.mc_f = -fc;
            l.nc_s = -qty;
        } else {
            l.md = amt;
            l.md_f = fc;
            l.nd_s = qty;
        }
        if (!cus.isEmpty()) l.ccus = cus;
        if (!dept.isEmpty()) l.cdept = dept;
        if (!item.isEmpty()) {
            l.citem = item;
            l.citemClass = QStringLiteral("01");
        }
        line(l);
        Line o;
        o.period = period;
        o.ino = no;
        o.inid = 2;
        o.ccode = QStringLiteral("8802");
        if (amt.isNegative()) o.md = -amt;
        else o.mc = amt;
        line(o);
    }

    // A voucher of period: amount (and foreign amount) on the account, debit when positive,
    // against 1001, with the auxiliary values given (a project of class 01).
    void againstCash(int period, int no, const char* acct, double amt, double fc = 0, const char* dept = "", const char* cus = "",
                     const char* item = "")
    {
        Line l;
        l.period = period;
        l.ino = no;
        l.inid = 1;
        l.ccode = QString::fromLatin1(acct);
        if (amt < 0) l.mc = Y(-amt), l.mc_f = Y(-fc);
        else l.md = Y(amt), l.md_f = Y(fc);
        if (*dept) l.cdept = QString::fromLatin1(dept);
        if (*cus) l.ccus = QString::fromLatin1(cus);
        if (*item) l.citem = QString::fromLatin1(item), l.citemClass = QStringLiteral("01");
        line(l);
        Line o;
        o.period = period;
        o.ino = no;
        o.inid = 2;
        o.ccode = QStringLiteral("1001");
        if (amt < 0) o.md = Y(-amt);
        else o.mc = Y(amt);
        line(o);
    }

    // Twelve carried rows of an opening balance (signed: debit positive).
    void opening(const QString& code, Money amt, Money fc, double qty, const QString& cur = {})
    {
        const QString dir = amt.isNegative() ? QStringLiteral("贷") : QStringLiteral("借");
        for (int p = 1; p <= 12; ++p)
            c->Execute(QStringLiteral("INSERT INTO GL_accsum (ccode, iperiod, cexch_name, cbegind_c, mb, md, mc, cendd_c, me,"
                                      " mb_f, md_f, mc_f, me_f, nb_s, nd_s, nc_s, ne_s) VALUES (?, ?, ?, ?, ?, 0, 0, ?, ?, ?, 0, 0, ?, ?, 0, 0, ?)"),
                       {code, p, cur.isEmpty() ? N() : QVariant(cur), dir, amt.abs().toDb(), dir, amt.abs().toDb(), fc.toDb(), fc.toDb(),
                        qty, qty});
    }

    // An SQLite file of the outside data folder made by the statements; its name.
    QString sqliteFile(const QString& name, const QStringList& statements)
    {
        const QString path = files.filePath(name);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(path);
            EXPECT_TRUE(db.open());
            QSqlQuery q(db);
            for (const QString& st : statements) EXPECT_TRUE(q.exec(st)) << st.toStdString();
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        return name;
    }
    // A text file of the outside data folder; its name.
    QString textFile(const QString& name, const QByteArray& content)
    {
        QFile f(files.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return name;
    }

    // One line of a custom transfer on account code computed in month with the given
    // formula; the line's amount (debit positive) or the result code when nothing came out.
    struct Eval {
        int result = 0;
        QString amount;   // "" when no line was appended
        QString foreign, qty;
        double rate = 0;
        QStringList aux;  // "dept/person/cus/sup/item" of each appended line
    };
    Eval eval(const QString& formula, const QString& account = QStringLiteral("8802"), int month = 2, bool debit = true,
              const QString& foreign = {}, const QString& quantity = {}, bool allAux = false,
              const std::function<void(transfer::TransferLine&)>& adjust = {})
    {
        transfer::TransferEngine engine(sys, month, allAux);
        engine.startTransfer();
        transfer::TransferLine L{.ctran_id = QStringLiteral("0001"), .inid = 1, .ccode = account, .bd_c = debit, .hasFormula = true,
                                 .cformula = formula, .cformula_f = foreign, .cformula_s = quantity};
        if (adjust) adjust(L);
        KmPro km;
        sys.GetKmPro(account, km);
        const transfer::FormulaCheck je = transfer::CheckTransferFormula(formula, sys);
        EXPECT_TRUE(je.ok()) << formula.toStdString() << " " << je.code;
        const transfer::FormulaCheck wb = transfer::CheckTransferFormula(foreign.isEmpty() ? QStringLiteral("0") : foreign, sys);
        const transfer::FormulaCheck sl = transfer::CheckTransferFormula(quantity.isEmpty() ? QStringLiteral("0") : quantity, sys);
        Eval e;
        e.result = engine.FormulaExec(L, km, formula, je.itemList, foreign, wb.itemList, quantity, sl.itemList);
        for (const transfer::OneTempRow& r : engine.buffer()) {
            if (e.amount.isEmpty()) {
                e.amount = (r.md - r.mc).toString(2);
                e.foreign = (r.md_f - r.mc_f).toString(2);
                e.qty = QString::number(r.nd_s - r.nc_s);
                e.rate = r.nfrat;
            }
            e.aux << QStringList{r.cdept_id, r.cperson_id, r.ccus_id, r.csup_id, r.citem_id}.join(QLatin1Char('/')) + QLatin1Char('=') +
                         (r.md - r.mc).toString(2);
        }
        return e;
    }
};

inline WindowSession::WindowSession(TransferEnv& e)
{
    gSysObj = std::shared_ptr<SysObject>(&e.sys, [](SysObject*) {});
    gLoginObj = e.lo;
    pz::registerVoucherWindow();
    pz::setModalRunner([](QDialog*) { return int(QDialog::Accepted); });
    ui::setMessageScript([](const ui::ShownMessage& m) { return int((m.style & ui::vbYesNo) ? ui::vbYes : ui::vbOK); });
    ui::clearShownMessages();
}

inline WindowSession::~WindowSession()
{
    pz::setModalRunner({});
    gLoginObj.reset();
    gSysObj.reset();
}

} // namespace gl::test

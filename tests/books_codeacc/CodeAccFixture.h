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
#include "books/codeacc/clsBookCodeAcc.h"
#include "books/codeacc/frmBookCodeAccCond.h"
#include "books/frame/BookServices.h"
#include "platform/db/DbRecordset.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace gl::test {

class CodeAccEnv : public ::testing::Test {
protected:
    TestDb db;
    DbConnectionPtr c;
    std::shared_ptr<SysObject> sys;
    QTemporaryDir printDir;

    void SetUp() override
    {
        BookPrintEnv& e = bookPrintEnv();
        e = BookPrintEnv{};
        e.progPath = progFolder();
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
        books::bookServices().session = [this] { return sys; };
        ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbOK); });
        ui::clearShownMessages();
    }
    void TearDown() override
    {
        books::bookServices() = books::BookServices{};
        bookPrintEnv() = BookPrintEnv{};
        ui::clearMessageScript();
    }

    static void selectMonths(books::codeacc::frmBookCodeAccCond* d, int m1, int m2)
    {
        d->cboMonth[0]->setCurrentIndex(d->cboMonth[0]->findData(m1));
        emit d->cboMonth[0]->activated(d->cboMonth[0]->currentIndex());
        d->cboMonth[1]->setCurrentIndex(d->cboMonth[1]->findData(m2));
    }

    // A detail (or summary) window over 8810-8811, months 2-3, by 部门 then 项目.
    std::shared_ptr<books::codeacc::clsBookCodeAcc> open(const QString& funcId)
    {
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

    void account(const QString& code, bool items)
    {
        c->Execute(QStringLiteral("INSERT INTO code (cclass, ccode, ccode_name, igrade, bproperty, bend, bdept, bitem, cass_item, bperson, bcus, bsup)"
                                  " VALUES ('资产', ?, ?, 1, 1, 1, 1, ?, ?, 0, 0, 0)"),
                   {code, QStringLiteral("科目") + code, items ? 1 : 0, items ? QVariant(QStringLiteral("01")) : QVariant(QMetaType::fromType<QString>())});
    }
    void opening(const QString& dept, const QString& item, const QString& dir, int yuan)
    {
        c->Execute(QStringLiteral("INSERT INTO GL_accass (ccode, cdept_id, citem_class, citem_id, iperiod, cbegind_c, mb, cendd_c, me)"
                                  " VALUES ('8810', ?, '01', ?, 1, ?, ?, ?, ?)"),
                   {dept, item, dir, Money::fromUnits(yuan).toDb(), dir, Money::fromUnits(yuan).toDb()});
    }
    void line(int period, int no, const QString& code, const QString& dept, const QString& item, int debit, int credit, bool posted)
    {
        const QVariant null(QMetaType::fromType<QString>());
        c->Execute(QStringLiteral("INSERT INTO GL_accvouch (iperiod, csign, isignseq, ino_id, inid, dbill_date, ibook, cdigest, ccode,"
                                  " md, mc, cdept_id, citem_class, citem_id) VALUES (?, '记', 1, ?, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {period, no, QDate(2026, period, 1 + no), posted ? 1 : 0, QStringLiteral("摘要%1").arg(no), code,
                    Money::fromUnits(debit).toDb(), Money::fromUnits(credit).toDb(), dept, item.isEmpty() ? null : QVariant(QStringLiteral("01")),
                    item.isEmpty() ? null : QVariant(item)});
    }
};

} // namespace gl::test

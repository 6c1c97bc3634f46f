#pragma once
// The demo account set with sample vouchers, a second voucher type and helpers to audit,
// select and read back what the posting report should show.
#include "ProgFolder.h"
#include "TestDb.h"
#include "glshared/BookPrint.h"
#include "periodend/PostingRun.h"
#include "platform/db/DbRecordset.h"
#include "platform/schema/SampleVouchers.h"
#include "platform/ui/MsgBox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace gl::test {

// The program's rep folder lives beside the sources of the printing area.
using gl::test::progFolder;

class JzEnv {
public:
    TestDb db;
    DbConnectionPtr c;

    JzEnv()
    {
        c = db.createAccountSet();
        ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbOK); });
        ui::clearShownMessages();
        BookPrintEnv& e = bookPrintEnv();
        e = BookPrintEnv{};
        e.progPath = progFolder();
        e.getPrintTemplate = [](const QString& k, QStringList& t) { t = QStringList{"0", k, k}; };
    }
    ~JzEnv()
    {
        bookPrintEnv() = BookPrintEnv{};
        ui::clearMessageScript();
    }

    // Sample vouchers of the first type; then the vouchers of period 1 numbered from
    // `from` on become type 2 ("收").
    void vouchers(int count, int moveFrom = 0)
    {
        schema::SampleVoucherOptions o;
        o.count = count;
        o.seed = 11;
        schema::writeSampleVouchers(*c, o);
        if (!c->scalar(QStringLiteral("SELECT 1 FROM dsign WHERE isignseq = 2")).isValid())
            c->Execute(QStringLiteral("INSERT INTO dsign (csign, isignseq, ctext, ctext_engl, iLimitKind) VALUES (?, 2, ?, ?, 0)"),
                       {QStringLiteral("收"), QStringLiteral("收款凭证"), QStringLiteral("Receipt")});
        if (moveFrom > 0)
            c->Execute(QStringLiteral("UPDATE GL_accvouch SET isignseq = 2, csign = ? WHERE iperiod = 1 AND ino_id >= ?"),
                       {QStringLiteral("收"), moveFrom});
    }
    void audit(int period, int isignseq, int from, int to)
    {
        c->Execute(QStringLiteral("UPDATE GL_accvouch SET ccheck = ? WHERE iperiod = ? AND isignseq = ? AND ino_id BETWEEN ? AND ?"),
                   {QStringLiteral("审核人"), period, isignseq, from, to});
    }
    int count(const QString& sql, const QVariantList& params = {}) { return c->scalar(sql, params).toInt(); }
    // Voucher numbers of a type in period 1.
    QList<int> numbers(int isignseq, const QString& extra = {})
    {
        QList<int> out;
        auto rs = c->OpenRecordset(QStringLiteral("SELECT DISTINCT ino_id FROM GL_accvouch WHERE iperiod = 1 AND isignseq = ?") + extra
                                       + QStringLiteral(" ORDER BY ino_id"),
                                   {isignseq});
        for (; !rs.Eof(); rs.MoveNext()) out << rs.integer(QStringLiteral("ino_id"));
        return out;
    }
    QList<int> selected()
    {
        QList<int> out;
        auto rs = c->OpenRecordset(QStringLiteral("SELECT isignseq * 1000 + ino_id AS k FROM GL_mpostcond1 ORDER BY 1"));
        for (; !rs.Eof(); rs.MoveNext()) out << rs.integer(QStringLiteral("k"));
        return out;
    }
    periodend::JzPosting posting() { return periodend::JzPosting(c, QStringLiteral("记账人"), {}); }
};

} // namespace gl::test

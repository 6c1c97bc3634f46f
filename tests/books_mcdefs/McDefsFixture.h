/*
 * Prepares a fresh account set, a session on it and a printing environment before each test, and
 * puts the global hooks back to their defaults afterwards. Message boxes are answered by a script,
 * and the texts they showed can be read back. Helpers build and store a sample multi-column
 * definition. The session and message hooks call into the fixture, so they must not outlive it.
 */
#pragma once
// A fresh demo account set: 6602 管理费用 (debit side) has 660201 办公费, 660202 差旅费 and
// 660203 工资; 1001 库存现金 has no subordinate account.
#include "ProgFolder.h"
#include "TestDb.h"
#include "books/frame/BookServices.h"
#include "books/multicol/DlzDef.h"
#include "glshared/BookPrint.h"
#include "platform/db/DbRecordset.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace gl::test {

class McDefsEnv : public ::testing::Test {
protected:
    TestDb db;
    DbConnectionPtr c;
    std::shared_ptr<SysObject> sys;
    QTemporaryDir printDir;
    QList<int> answers; // answers to the next questions, in order (default Yes)

    void SetUp() override
    {
        BookPrintEnv& e = bookPrintEnv();
        e = BookPrintEnv{};
        e.progPath = progFolder();
        e.prnTempBase = printDir.filePath(QStringLiteral("print.db"));
        e.getPrintTemplate = [](const QString&, QStringList& t) { t = QStringList{QStringLiteral("0"), QString(), QString()}; };
        c = db.createAccountSet();
        sys = std::make_shared<SysObject>();
        sys->Init(c, {}, QStringLiteral("001"), 2026, QStringLiteral("demo"), QDate(2026, 3, 1));
        books::bookServices().session = [this] { return sys; };
        ui::setMessageScript([this](const ui::ShownMessage& m) {
            // The low three bits of the style hold the button set, as in Visual Basic, so a
            // question with an icon still counts: 36 & 7 = 4, Yes/No. Other boxes get OK and use
            // up no answer.
            if ((m.style & 7) == ui::vbYesNo) return answers.isEmpty() ? int(ui::vbYes) : answers.takeFirst();
            return int(ui::vbOK);
        });
        // Comes last, so that messages() holds nothing shown during the set-up.
        ui::clearShownMessages();
    }
    void TearDown() override
    {
        books::bookServices() = books::BookServices{};
        bookPrintEnv() = BookPrintEnv{};
        ui::clearMessageScript();
    }
    QStringList messages() const
    {
        QStringList out;
        for (const ui::ShownMessage& m : ui::shownMessages()) out << m.text;
        return out;
    }

    // A behind-layout definition of 6602 with its three subordinate accounts.
    books::multicol::DlzDefinition expenses(const QString& name = QStringLiteral("管理费用多栏账"))
    {
        books::multicol::DlzDefinition d;
        d.name = name;
        d.account = QStringLiteral("6602");
        d.debitAnalysis = true;
        d.columns = books::multicol::autoDlzColumns(*sys, d);
        return d;
    }
    books::multicol::DlzDefinition saved(books::multicol::DlzDefinition d)
    {
        books::multicol::saveDlzDefinition(*c, d, QString(), {});
        return d;
    }
};

} // namespace gl::test

#pragma once
// A fresh demo account set with a session the book windows take as theirs; message boxes are
// answered OK and recorded.
#include "TestDb.h"

#include "books/frame/BookServices.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"

#include <gtest/gtest.h>
#include <memory>

namespace gl::test {

class BookSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        conn = db.createAccountSet();
        sys = std::make_shared<SysObject>();
        sys->Init(conn, {}, QStringLiteral("001"), 2026, QStringLiteral("demo"), QDate(2026, 3, 1));
        books::bookServices() = books::BookServices{};
        books::bookServices().session = [this] { return sys; };
        ui::clearShownMessages();
        ui::setMessageScript([](const ui::ShownMessage&) { return ui::vbOK; });
    }
    void TearDown() override
    {
        ui::clearMessageScript();
        books::bookServices() = books::BookServices{};
    }

    TestDb db;
    DbConnectionPtr conn;
    std::shared_ptr<SysObject> sys;
};

} // namespace gl::test

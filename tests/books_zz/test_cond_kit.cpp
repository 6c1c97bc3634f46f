// The condition dialogs built from the kit: every account box refuses ', | and " as typed
// and keeps other characters; the account and grade ranges check their order the same way
// in each dialog.
#include "LedgerFixture.h"
#include "OwnSettings.h"

#include "books/frame/BookServices.h"
#include "books/balance/YeCond.h"
#include "books/balance/yemain.h"
#include "books/detail/mxz.h"
#include "books/detail/mxzCond.h"
#include "books/ledger/zzCond.h"
#include "books/ledger/zzmain.h"
#include "platform/ui/MsgBox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <tuple>

namespace {

using gl::SysObject;
using gl::books::bookServices;
using gl::books::BookServices;
using gl::books::balance::YeCond;
using gl::books::detail::mxzCond;
using gl::books::ledger::zzCond;
namespace ui = gl::ui;

// The base order matters: OwnSettings is built first, so the settings path is already redirected
// when LedgerEnv logs in.
struct KitEnv : gl::test::OwnSettings, gl::test::LedgerEnv {
    std::shared_ptr<SysObject> sp;
    KitEnv()
    {
        // The deleter does nothing because sys is a member of LedgerEnv; sp only lends it out and
        // must not be used after the environment is gone.
        sp = std::shared_ptr<SysObject>(&sys, [](SysObject*) {});
        bookServices() = BookServices{};
        bookServices().session = [this] { return sp; };
        ui::setMessageScript([](const ui::ShownMessage&) { return 0; });
    }
    // Runs before sp and the bases are destroyed, so the session callback, which holds this, is
    // dropped while it is still valid.
    ~KitEnv()
    {
        ui::clearMessageScript();
        bookServices() = BookServices{};
    }
};

// Sends one key press per character through the box's event handling, which setText would bypass.
// The key code is 0, so only the event's text carries the character.
void type(QLineEdit* box, const QString& text)
{
    for (QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(box, &press);
    }
}

// The account boxes of each dialog, with the dialog's OK button.
struct DialogBoxes {
    // Owns the dialog; the three plain pointers are borrowed from it and are valid only as long as
    // it lives.
    std::unique_ptr<QDialog> dialog;
    QLineEdit* start;
    QLineEdit* end;
    QPushButton* ok;
};

std::vector<DialogBoxes> dialogs(KitEnv& e)
{
    std::vector<DialogBoxes> out;
    auto* zz = new zzCond(e.sp);
    out.push_back({std::unique_ptr<QDialog>(zz), zz->txtKmStart, zz->txtKmEnd, zz->cmdOk});
    auto* ye = new YeCond(e.sp);
    out.push_back({std::unique_ptr<QDialog>(ye), ye->txtKmStart, ye->txtKmEnd, ye->cmdOK});
    auto* mx = new mxzCond(e.sp);
    out.push_back({std::unique_ptr<QDialog>(mx), mx->txtKm1, mx->txtKm2, mx->cmdOK});
    return out;
}

} // namespace

TEST(CondKit, AccountBoxesRefuseQuotesAndTheBarAsTyped)
{
    KitEnv e;
    for (DialogBoxes& d : dialogs(e)) {
        SCOPED_TRACE(d.dialog->objectName().toStdString());
        d.dialog->show();
        for (QLineEdit* box : {d.start, d.end}) {
            // Nine characters are typed and three of them refused, which leaves 880101.
            type(box, QStringLiteral("88'0|1\"01"));
            EXPECT_EQ(box->text(), QStringLiteral("880101"));
        }
    }
}

TEST(CondKit, RangesAreCheckedInOrder)
{
    KitEnv e;
    for (DialogBoxes& d : dialogs(e)) {
        SCOPED_TRACE(d.dialog->objectName().toStdString());
        d.start->setText(QStringLiteral("8802"));
        d.end->setText(QStringLiteral("8801"));
        // Emptied before each click so that first() is a message of this click and not of an
        // earlier one.
        ui::clearShownMessages();
        d.ok->click();
        ASSERT_FALSE(ui::shownMessages().isEmpty());
        EXPECT_EQ(ui::shownMessages().first().text, QStringLiteral("起始科目不能大于终止科目！"));
        // A name resolves to its code before the comparison; an unknown account is named.
        d.start->setText(QStringLiteral("9999"));
        ui::clearShownMessages();
        d.ok->click();
        ASSERT_FALSE(ui::shownMessages().isEmpty());
        // 9999 also sorts after the end account 8801, so this text coming first shows that the
        // unknown account is reported ahead of the order.
        EXPECT_EQ(ui::shownMessages().first().text, QStringLiteral("科目输入非法！"));
    }
    // The grade range of the two dialogs that have one.
    zzCond zz(e.sp);
    YeCond ye(e.sp);
    // The casts give both tuples one type, which the braced list needs.
    for (auto [start, end, ok] : {std::tuple{zz.txtGradeStart, zz.txtGradeEnd, static_cast<QPushButton*>(zz.cmdOk)},
                                  std::tuple{ye.txtGradeStart, ye.txtGradeEnd, static_cast<QPushButton*>(ye.cmdOK)}}) {
        // As text "10" sorts before "9", so the message appears only if the grades are compared as
        // numbers.
        start->setText(QStringLiteral("10"));
        end->setText(QStringLiteral("9"));
        ui::clearShownMessages();
        ok->click();
        ASSERT_FALSE(ui::shownMessages().isEmpty());
        EXPECT_EQ(ui::shownMessages().first().text, QStringLiteral("起始级次不能大于终止级次！"));
    }
}

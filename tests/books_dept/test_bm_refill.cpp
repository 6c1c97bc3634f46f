// The department books fill again from the data on every pick of another account or department
// in the window: a voucher another station posts between two picks shows as soon as the window
// comes back to the page it showed before, exactly as a new query shows it.
#include "DeptFixture.h"
#include "ClerkRights.h"

#include "books/dept/BmWindows.h"
#include "books/dept/DeptArea.h"
#include "books/frame/BookServices.h"

#include <QComboBox>
#include <QCoreApplication>

using namespace gl;
using namespace gl::books;
using namespace gl::books::dept;

namespace {

struct RefillEnv : test::DeptEnv {
    std::shared_ptr<SysObject> sp;
    RefillEnv()
    {
        login();
        sp = std::shared_ptr<SysObject>(&sys, [](SysObject*) {});
        bookServices() = BookServices{};
        bookServices().session = [s = sp] { return s; };
        RegisterDeptArea(nullptr);
    }
    ~RefillEnv()
    {
        for (BmKind k : {BmKind::KmZZ, BmKind::BmZZ, BmKind::SLZZ, BmKind::KmMXZ, BmKind::Mxz, BmKind::SLMxz}) delete openBmWindow(k);
        bookServices() = BookServices{};
    }
};

// Every cell of the page shown, a row a line.
QString shownRows(const BmWindow* w)
{
    QStringList out;
    for (const BookRow& r : w->currentPage().rows) out << r.cells.join(QLatin1Char('|'));
    return out.join(QLatin1Char('\n'));
}

// Picks the entry of code in a box of the window as the user does.
void pickCode(QComboBox* box, const QString& code)
{
    for (int i = 0; i < box->count(); ++i)
        if (box->itemText(i).section(QLatin1Char(' '), 0, 0) == code) {
            box->setCurrentIndex(i);
            Q_EMIT box->activated(i);
            QCoreApplication::processEvents();
            return;
        }
    ADD_FAILURE() << "no entry " << code.toStdString() << " in " << box->objectName().toStdString();
}

} // namespace

TEST(BmRefill, AnotherPickFillsAgainFromTheData)
{
    RefillEnv e;
    test::Clerk station(e.db.settings(), QStringLiteral("u3"), QStringLiteral("张三"));
    ASSERT_TRUE(station.sys);
    struct Case {
        BmKind kind;
        const char* box; // the window's box the user picks in
        const char* first;
        const char* other;
    };
    const Case cases[] = {
        {BmKind::KmZZ, "cboKM", "8810", "8811"},  {BmKind::BmZZ, "cboKM", "01", "02"},
        {BmKind::SLZZ, "cboKM", "8810", "8811"},  {BmKind::SLZZ, "RefGridBm", "01", "02"},
        {BmKind::KmMXZ, "cboKM", "8810", "8811"}, {BmKind::Mxz, "cboKM", "01", "02"},
        {BmKind::SLMxz, "cboKM", "8810", "8811"}, {BmKind::SLMxz, "RefGridBm", "01", "02"},
    };
    int no = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(bmCaption(c.kind).toStdString() + " " + c.box);
        BmQuery q;
        q.code = QStringLiteral("8810");
        q.dept = QStringLiteral("01");
        BmWindow* w = showBmBook(c.kind, q);
        ASSERT_NE(w, nullptr);
        auto* box = w->findChild<QComboBox*>(QLatin1String(c.box));
        ASSERT_NE(box, nullptr);
        pickCode(box, QLatin1String(c.first));
        const QString before = shownRows(w);
        ASSERT_FALSE(before.isEmpty());
        pickCode(box, QLatin1String(c.other));
        // The other station posts a line of 8810 and department 01 in March.
        e.deptVoucher(3, ++no, QStringLiteral("8810"), QStringLiteral("01"), test::Y(7), QStringLiteral("8899"), {},
                      station.sys->AccConn().get());
        ASSERT_TRUE(e.post(3, {}, station.sys->AccConn()));
        pickCode(box, QLatin1String(c.first));
        const QString back = shownRows(w);
        EXPECT_NE(back, before) << "the posted line does not show";
        w->setQuery(q);
        EXPECT_EQ(back, shownRows(w)) << "the pick back shows other rows than a new query";
        delete w;
    }
    station.lo->ShutDown();
}

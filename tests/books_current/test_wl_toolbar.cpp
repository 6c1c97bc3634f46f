// The toolbar of the customer and supplier detail ledgers.
#include "CurrentFixture.h"
#include "books/current/WlWindows.h"

#include <QAction>
#include <QImage>
#include <QPixmap>
#include <QToolBar>

using namespace gl::books::current;

namespace gl::test {

// 总账 (back to the balance table), 凭证 and 查询 of the detail ledgers have their pictures
// like the other buttons; 明细, 查询 and 小计 of the balance tables too.
TEST_F(CurrentEnv, BookButtonsHaveTheirPictures)
{
    for (int kind : {22, 36, 2, 12}) {
        WlCond c;
        c.kind = kind;
        c.account = QStringLiteral("88");
        c.monthFrom = 1;
        c.monthTo = 2;
        WlBookWindow w(sys, c);
        w.show(); // the toolbar is laid out when the window first shows
        QStringList buttons{QStringLiteral("tbDrill"), QStringLiteral("tbQuery")};
        buttons << (kind > 20 ? QStringLiteral("tbBalance") : QStringLiteral("tbXJ"));
        for (const QString& name : buttons) {
            const QAction* a = w.toolBar()->findChild<QAction*>(name);
            ASSERT_NE(a, nullptr) << kind << ' ' << name.toStdString();
            EXPECT_FALSE(a->icon().isNull()) << kind << ' ' << name.toStdString();
        }
        // The ledger's own picture, not the drill's.
        if (kind > 20) {
            EXPECT_NE(w.toolBar()->findChild<QAction*>(QStringLiteral("tbBalance"))->icon().pixmap(32).toImage(),
                      w.toolBar()->findChild<QAction*>(QStringLiteral("tbDrill"))->icon().pixmap(32).toImage());
        }
    }
}

} // namespace gl::test

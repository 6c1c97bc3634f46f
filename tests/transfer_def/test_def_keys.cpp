// The keys of the transfer definition windows, each pressed as a real key in the window: the
// command it sends, the lookup it opens, the line it switches, and nothing where it has no use.
#include "DefFixture.h"
#include "ModalOfKey.h"

#include "common/Refer.h"
#include "periodend/transfer/def/ZzdyDialogs.h"
#include "periodend/transfer/def/frmDYJZdy1.h"
#include "periodend/transfer/def/frmHDSY.h"
#include "periodend/transfer/def/frmSJXSJZdy.h"
#include "periodend/transfer/def/frmSYJZdy.h"
#include "periodend/transfer/def/frmXSJZdy.h"
#include "periodend/transfer/def/frmZZDY.h"
#include "platform/ui/WindowHelp.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>

using namespace gl;
using namespace gl::test;
using namespace gl::transfer;

namespace {

// The help topics asked for while the object lives.
struct HelpAsked {
    QStringList topics;
    HelpAsked() { ui::setHelpViewer([this](QWidget*, const QString& topic) { topics << topic; }); }
    ~HelpAsked() { ui::setHelpViewer({}); }
};

void showActive(QWidget* w)
{
    w->show();
    w->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(w));
}

// A key pressed at a control: the modal window it opens (closed again; "" none) and what the
// window shows afterwards, as the probe reads it.
struct KeyRow {
    const char* what;
    QWidget* at;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    const char* modal;
    std::function<QString()> probe; // may be empty
    const char* after;
};

void expectKeyRows(const std::vector<KeyRow>& rows)
{
    for (const KeyRow& k : rows) {
        SCOPED_TRACE(k.what);
        // A modal dialog closed before leaves no window active offscreen: the window's own keys
        // need it active again.
        k.at->window()->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(k.at->window()));
        k.at->setFocus();
        QApplication::processEvents();
        const QString modal = modalOpenedBy([&] { QTest::keyClick(k.at, k.key, k.mods); });
        QApplication::processEvents();
        EXPECT_EQ(modal, QString::fromUtf8(k.modal));
        if (k.probe) { EXPECT_EQ(k.probe(), QString::fromUtf8(k.after)); }
    }
}

} // namespace

TEST(TransferDefinitionKeys, EachWindowsKeysDoWhatTheirCommandsDo)
{
    DefEnv e;
    HelpAsked help;
    const QString picker = [&] {
        return modalOpenedBy([&] { common::ShowAccountRefShared(*e.sys); });
    }();
    ASSERT_FALSE(picker.isEmpty());
    const QByteArray pickerName = picker.toUtf8();

    // The custom transfer window with one transfer of one line.
    frmZZDY zzdy(*e.sys);
    showActive(&zzdy);
    onNextModal([](QWidget* d) {
        auto* dlg = static_cast<frmZZDYInp*>(d);
        dlg->Edit1->setText(QStringLiteral("1"));
        dlg->Edit2->setText(QStringLiteral("结转管理费用"));
        dlg->cmdOK->click();
    });
    zzdy.Toolbar1->findChild<QAction*>(QStringLiteral("Add"))->trigger();
    ASSERT_EQ(zzdy.cboXH->currentText(), QStringLiteral("0001"));
    QTableWidget* g = zzdy.SuperGrid1;
    ASSERT_EQ(g->rowCount(), 1);
    zzdy.setCell(0, frmZZDY::cKM, QStringLiteral("4103"));
    zzdy.setCell(0, frmZZDY::cJE, QStringLiteral("JG()"));
    auto rows = [g] { return QString::number(g->rowCount()); };
    auto stored = [&] {
        return QString::number(e.count(QStringLiteral("SELECT count(*) FROM GL_bautotran WHERE itype = 10 AND ctran_id = '0001'")));
    };
    auto topics = [&] {
        const QString t = help.topics.join(QLatin1Char('|'));
        help.topics.clear();
        return t;
    };
    expectKeyRows({
        {"F5 adds a transfer through the head dialog", g, Qt::Key_F5, {}, "frmZZDYInp", rows, "1"},
        {"Ctrl+I adds a line", g, Qt::Key_I, Qt::ControlModifier, "", rows, "2"},
        {"Ctrl+D asks how to delete", g, Qt::Key_D, Qt::ControlModifier, "frmSCFS", rows, "2"},
        {"F6 saves the transfer", g, Qt::Key_F6, {}, "", stored, "1"},
        {"F1 opens the window's help", g, Qt::Key_F1, {}, "", topics, "自定义转账设置"},
        {"F8 does nothing", g, Qt::Key_F8, {}, "", rows, "2"},
    });
    g->setCurrentCell(0, frmZZDY::cKM);
    expectKeyRows({{"F2 in the account cell opens the account lookup", g, Qt::Key_F2, {}, pickerName.constData(), {}, ""}});
    zzdy.close();

    // The head dialog: Enter moves on, F2 in the description opens the common digests.
    frmZZDYInp head(*e.sys, true, {}, QString(), QString(), QString());
    showActive(&head);
    auto focused = [&head] { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); };
    expectKeyRows({
        {"Enter in 转账序号 moves to 转账说明", head.Edit1, Qt::Key_Return, {}, "", focused, "Edit2"},
        {"Enter in 转账说明 moves to 凭证类别", head.Edit2, Qt::Key_Return, {}, "", focused, "Combo1"},
    });
    const QString digests = modalOpenedBy([&] {
        head.Edit2->setFocus();
        QTest::keyClick(head.Edit2, Qt::Key_F2);
    });
    EXPECT_FALSE(digests.isEmpty()) << "F2 in 转账说明 opened nothing";
    head.reject();

    // The corresponding transfer window: the toolbar keys and F2 in the out account.
    frmDYJZdy1 dy(*e.sys);
    showActive(&dy);
    QTableWidget* in = dy.SuperGrid1;
    auto inRows = [in] { return QString::number(in->rowCount()); };
    auto focused2 = [] { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); };
    auto said = [&e] { return e.lastMessage(); };
    expectKeyRows({
        {"F5 starts a new corresponding transfer at its number", dy.txtOutCode, Qt::Key_F5, {}, "", focused2, "txtRecord"},
        {"Ctrl+I without a number is refused", dy.txtOutCode, Qt::Key_I, Qt::ControlModifier, "", said, "编号不能为空"},
    });
    dy.txtRecord->setText(QStringLiteral("1"));
    dy.txtPZSign->setText(QStringLiteral("结转"));
    expectKeyRows({
        {"Ctrl+I adds an in line", dy.txtOutCode, Qt::Key_I, Qt::ControlModifier, "", inRows, "1"},
        {"Ctrl+I adds another", dy.txtOutCode, Qt::Key_I, Qt::ControlModifier, "", inRows, "2"},
        {"Ctrl+D deletes the current in line", in, Qt::Key_D, Qt::ControlModifier, "", inRows, "1"},
        {"F2 in the out account opens the account lookup", dy.txtOutCode, Qt::Key_F2, {}, pickerName.constData(), {}, ""},
        {"F1 opens the window's help", dy.txtOutCode, Qt::Key_F1, {}, "", topics, dy.windowTitle().toUtf8().constData()},
    });
    dy.close();

    // The one-account windows: F2 in each account box opens the lookup.
    frmSYJZdy sy(*e.sys);
    showActive(&sy);
    expectKeyRows({{"期间损益: F2 in the profit account", sy.txtLrKm, Qt::Key_F2, {}, pickerName.constData(), {}, ""}});
    sy.close();
    frmXSJZdy xs(*e.sys);
    showActive(&xs);
    expectKeyRows({
        {"销售成本: F2 in the stock account", xs.txtKc, Qt::Key_F2, {}, pickerName.constData(), {}, ""},
        {"销售成本: F2 in the revenue account", xs.txtSr, Qt::Key_F2, {}, pickerName.constData(), {}, ""},
        {"销售成本: F2 in the cost account", xs.txtCb, Qt::Key_F2, {}, pickerName.constData(), {}, ""},
    });
    xs.close();
    frmSJXSJZdy sj(*e.sys);
    showActive(&sj);
    for (int i = 0; i < 4; ++i)
        expectKeyRows({{"售价成本: F2 in an account box", sj.txtKm[i], Qt::Key_F2, {}, pickerName.constData(), {}, ""}});
    sj.close();

    // The exchange window: the space bar switches the current line as a double click does.
    frmHDSY hd(*e.sys);
    showActive(&hd);
    QTableWidget* lines = hd.MSFlexGrid1;
    ASSERT_GE(lines->rowCount(), 1);
    lines->setCurrentCell(0, 0);
    auto tick = [lines] { return lines->item(0, 3) ? lines->item(0, 3)->text() : QString(); };
    const QString before = tick();
    const QString other = before.isEmpty() ? QStringLiteral("Y") : QString();
    expectKeyRows({
        {"space switches the line", lines, Qt::Key_Space, {}, "", tick, other.toUtf8().constData()},
        {"space again switches it back", lines, Qt::Key_Space, {}, "", tick, before.toUtf8().constData()},
        {"F2 in the receiving account opens the account lookup", hd.Text1, Qt::Key_F2, {}, pickerName.constData(), {}, ""},
    });
    hd.close();
}

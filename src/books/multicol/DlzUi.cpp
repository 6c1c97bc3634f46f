#include "books/multicol/DlzUi.h"

#include "books/frame/BookUtil.h"
#include "books/multicol/engine/DlzEngine.h"
#include "platform/db/DbRecordset.h"
#include "platform/print/RTPrn.h"
#include "platform/session/SysObject.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace gl::books::multicol {

void setupDlzMonths(SysObject& sys, QComboBox* start, QComboBox* end)
{
    const int first = GetBeginMonth(sys);
    for (int m = first; m <= 12; ++m) {
        const QString t = QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
        start->addItem(t, m);
        end->addItem(t, m);
    }
    const int login = std::clamp(sys.LoginInfo().Period, first, 12);
    start->setCurrentIndex(login - first);
    end->setCurrentIndex(login - first);
    QObject::connect(start, &QComboBox::activated, end, [end](int i) {
        if (end->currentIndex() < i) end->setCurrentIndex(i);
    });
    QObject::connect(end, &QComboBox::activated, start, [start](int i) {
        if (start->currentIndex() > i) start->setCurrentIndex(i);
    });
}

void addDlzMonthRow(QGridLayout* g, int row, QWidget* owner, QComboBox*& start, QComboBox*& end)
{
    start = new QComboBox(owner);
    end = new QComboBox(owner);
    start->setObjectName(QStringLiteral("cboMonthStart"));
    end->setObjectName(QStringLiteral("cboMonthEnd"));
    g->addWidget(new QLabel(QStringLiteral("月份"), owner), row, 0);
    g->addWidget(start, row, 1);
    g->addWidget(new QLabel(QStringLiteral("-"), owner), row, 2);
    g->addWidget(end, row, 3);
}

void buildDlzAuxRange(QWidget* owner, QGridLayout* g, int kind, DlzAuxRange& r)
{
    int row = 0;
    r.cboKm1 = new QComboBox(owner);
    r.cboKm1->setObjectName(QStringLiteral("cboKm1"));
    r.cboKm1->hide();
    if (kind != dlzDept) {
        r.cboClass = new QComboBox(owner);
        r.cboClass->setObjectName(QStringLiteral("cboClass"));
        g->addWidget(new QLabel(QStringLiteral("项目大类"), owner), row, 0);
        g->addWidget(r.cboClass, row++, 1, 1, 3);
    }
    r.cboKM = new QComboBox(owner);
    r.cboKM->setObjectName(QStringLiteral("cboKM"));
    r.cboKM->setMinimumWidth(240);
    g->addWidget(new QLabel(QStringLiteral("科目"), owner), row, 0);
    g->addWidget(r.cboKM, row++, 1, 1, 3);
    r.txtDept = new QLineEdit(owner);
    r.txtDept->setObjectName(QStringLiteral("txtDept"));
    r.txtItem = new QLineEdit(owner);
    r.txtItem->setObjectName(QStringLiteral("txtItem"));
    if (kind != dlzItemCategory) {
        g->addWidget(new QLabel(QStringLiteral("部门"), owner), row, 0);
        g->addWidget(r.txtDept, row++, 1, 1, 3);
    } else {
        r.txtDept->hide();
    }
    if (kind != dlzDept) {
        g->addWidget(new QLabel(kind == dlzItem ? QStringLiteral("项目") : QStringLiteral("项目分类"), owner), row, 0);
        g->addWidget(r.txtItem, row++, 1, 1, 3);
    } else {
        r.txtItem->hide();
    }
    addDlzMonthRow(g, row, owner, r.cboMonthStart, r.cboMonthEnd);
}

void fillDlzAuxAccounts(SysObject& sys, int kind, const QString& itemClass, DlzAuxRange& r)
{
    r.cboKm1->clear();
    DbRecordset rs = kind == dlzDept
        ? sys.AccConn()->OpenRecordset(QStringLiteral("SELECT ccode, ccode_name FROM code WHERE bdept = 1 ORDER BY ccode"))
        : sys.AccConn()->OpenRecordset(QStringLiteral("SELECT ccode, ccode_name FROM code WHERE bitem = 1 AND cass_item = ? ORDER BY ccode"),
                                       {itemClass});
    QStringList items;
    for (; !rs.Eof(); rs.MoveNext()) items << rs.str(QStringLiteral("ccode")) + QLatin1Char(' ') + rs.str(QStringLiteral("ccode_name"));
    r.cboKm1->addItems(items);
    FillParentKmCombo(sys, r.cboKm1, r.cboKM);
    const bool any = r.cboKM->count() > 0;
    r.cboKM->setEnabled(any);
    r.txtDept->setEnabled(any);
    r.txtItem->setEnabled(any);
}

void addDlzAnalysis(QWidget* owner, QBoxLayout* v, QRadioButton*& opt1, QRadioButton*& opt2)
{
    auto* fra = new QGroupBox(QStringLiteral("分析方式"), owner);
    auto* fl = new QHBoxLayout(fra);
    opt1 = new QRadioButton(QStringLiteral("余额分析"), fra);
    opt2 = new QRadioButton(QStringLiteral("金额分析"), fra);
    opt1->setObjectName(QStringLiteral("opt1"));
    opt2->setObjectName(QStringLiteral("opt2"));
    opt1->setChecked(true);
    fl->addWidget(opt1);
    fl->addWidget(opt2);
    v->addWidget(fra);
}

void addDlzOkCancel(QWidget* owner, QBoxLayout* v, const QString& okName, QPushButton*& ok, QPushButton*& cancel)
{
    auto* h = new QHBoxLayout;
    h->addStretch();
    ok = new QPushButton(QStringLiteral("确认"), owner);
    cancel = new QPushButton(QStringLiteral("取消"), owner);
    ok->setObjectName(okName);
    cancel->setObjectName(QStringLiteral("cmdExit"));
    ok->setDefault(true);
    h->addWidget(ok);
    h->addWidget(cancel);
    v->addItem(h);
}

void addDlzPrintButtons(QDialog* owner, QBoxLayout* v, const QString& previewCaption, const QString& setupCaption,
                        DlzPrintButtons& b)
{
    b.chkHaveQc = new QCheckBox(QStringLiteral("有期初余额但本期无发生也打印"), owner);
    b.chkLastPage = new QCheckBox(QStringLiteral("若最后一页未满页也打印"), owner);
    b.chkHaveQc->setObjectName(QStringLiteral("chkHaveQc"));
    b.chkLastPage->setObjectName(QStringLiteral("chkLastPage"));
    v->addWidget(b.chkHaveQc);
    v->addWidget(b.chkLastPage);
    b.lblInfo = new QLabel(owner);
    b.lblInfo->setObjectName(QStringLiteral("lblInfo"));
    auto* h = new QHBoxLayout;
    b.cmdCommit = new QPushButton(QStringLiteral("打印"), owner);
    b.cmdPreview = new QPushButton(previewCaption, owner);
    b.cmdSetup = new QPushButton(setupCaption, owner);
    b.cmdExit = new QPushButton(QStringLiteral("取消"), owner);
    b.cmdStop = new QPushButton(QStringLiteral("停止处理"), owner);
    for (auto [w, n] : {std::pair{b.cmdCommit, "cmdCommit"}, std::pair{b.cmdPreview, "cmdPreview"}, std::pair{b.cmdSetup, "cmdSetup"},
                        std::pair{b.cmdExit, "cmdExit"}, std::pair{b.cmdStop, "cmdStop"}}) {
        w->setObjectName(QLatin1String(n));
        h->addWidget(w);
    }
    b.cmdStop->hide();
    b.cmdCommit->setDefault(true);
    b.RTPrn1 = new print::RTPrn(owner);
    b.RTPrn1->hide();
    // The status line goes under the options, the buttons at the foot.
    v->addWidget(b.lblInfo);
    v->addItem(h);
}

} // namespace gl::books::multicol

#include "books/cashier/rjzFilter.h"

#include "books/cashier/RjzFilterRows.h"
#include "books/cashier/frmrjz.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace gl::books::cashier {

namespace {
const QString kTitle = QStringLiteral("提示信息");
}

rjzFilter::rjzFilter(std::shared_ptr<SysObject> sys, frmrjz* parent) : QDialog(parent), sys_(std::move(sys)), frmParent(parent)
{
    setObjectName(QStringLiteral("rjzFilter"));
    setWindowTitle(QStringLiteral("日记账过滤条件"));
    auto* root = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    root->addLayout(g);
    auto edit = [this](const char* name, int maxLen) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        if (maxLen > 0) e->setMaxLength(maxLen);
        return e;
    };
    auto combo = [this](const char* name) {
        auto* c = new QComboBox(this);
        c->setObjectName(QLatin1String(name));
        return c;
    };
    txtBeginDate = edit("txtBeginDate", 10);
    txtEndDate = edit("txtEndDate", 10);
    cboSign = combo("cboSign");
    txtNo = edit("txtNo", 5);
    txtno2 = edit("txtno2", 5);
    txtDigest = edit("txtDigest", 30);
    txtm1 = edit("txtm1", 16);
    txtm2 = edit("txtm2", 16);
    cboJsfs = combo("cboJsfs");
    txtJsh = edit("txtJsh", 10);
    cboZD = combo("cboZD");
    cboCheck = combo("cboCheck");
    txtKm2 = edit("txtKm2", 0);
    for (QLineEdit* e : {txtNo, txtno2}) e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,5}")), e));
    int row = 0;
    auto pair = [&](const char* caption, QWidget* a, QWidget* b = nullptr) {
        g->addWidget(new QLabel(QString::fromUtf8(caption), this), row, 0);
        g->addWidget(a, row, 1);
        if (b) {
            g->addWidget(new QLabel(QStringLiteral("—"), this), row, 2);
            g->addWidget(b, row, 3);
        }
        ++row;
    };
    pair("日期", txtBeginDate, txtEndDate);
    pair("类别", cboSign);
    pair("凭证号", txtNo, txtno2);
    pair("摘要", txtDigest);
    pair("金额", txtm1, txtm2);
    pair("结算方式", cboJsfs);
    pair("票  号", txtJsh);
    pair("制单人", cboZD);
    pair("审核人", cboCheck);
    pair("对方科目", txtKm2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cmdCommit = new QPushButton(QStringLiteral("确认"), this);
    cmdCommit->setObjectName(QStringLiteral("cmdCommit"));
    cmdCommit->setDefault(true);
    cmdUndo = new QPushButton(QStringLiteral("取消过滤"), this);
    cmdUndo->setObjectName(QStringLiteral("cmdUndo"));
    cmdExit = new QPushButton(QStringLiteral("取消"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    buttons->addWidget(cmdCommit);
    buttons->addWidget(cmdUndo);
    buttons->addWidget(cmdExit);
    root->addLayout(buttons);
    connect(cmdCommit, &QPushButton::clicked, this, [this] {
        try {
            cmdCommit_Click();
        } catch (const std::exception& e) {
            ui::MsgBox(QStringLiteral("出错:") + QString::fromUtf8(e.what()), ui::vbCritical, kTitle);
        }
    });
    connect(cmdUndo, &QPushButton::clicked, this, [this] {
        if (frmParent) frmParent->undoFilter();
        hide();
    });
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);

    if (!sys_) return;
    try {
        cboSign->addItem(QString());
        for (DbRecordset rs = sys_->AccConn()->OpenRecordset(QStringLiteral("SELECT csign, ctext FROM dsign ORDER BY isignseq")); !rs.Eof(); rs.MoveNext())
            cboSign->addItem(rs.str(QStringLiteral("csign")).trimmed() + QLatin1Char(' ') + rs.str(QStringLiteral("ctext")).trimmed());
        cboJsfs->addItem(QString());
        for (DbRecordset rs = sys_->AccConn()->OpenRecordset(QStringLiteral("SELECT cSSCode, cSSName FROM SettleStyle ORDER BY cSSCode"));
             !rs.Eof(); rs.MoveNext())
            cboJsfs->addItem(rs.str(QStringLiteral("cSSCode")).trimmed() + QLatin1Char(' ') + rs.str(QStringLiteral("cSSName")).trimmed());
        // Makers and auditors as the lines name them.
        cboZD->addItem(QString());
        for (DbRecordset rs = sys_->AccConn()->OpenRecordset(
                 QStringLiteral("SELECT DISTINCT cbill FROM GL_accvouch WHERE cbill IS NOT NULL AND iperiod BETWEEN 1 AND 12 ORDER BY cbill"));
             !rs.Eof(); rs.MoveNext())
            cboZD->addItem(rs.str(QStringLiteral("cbill")).trimmed());
        cboCheck->addItem(QString());
        for (DbRecordset rs = sys_->AccConn()->OpenRecordset(
                 QStringLiteral("SELECT DISTINCT ccheck FROM GL_accvouch WHERE ccheck IS NOT NULL AND iperiod BETWEEN 1 AND 12 ORDER BY ccheck"));
             !rs.Eof(); rs.MoveNext())
            cboCheck->addItem(rs.str(QStringLiteral("ccheck")).trimmed());
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("出错:") + QString::fromUtf8(e.what()), ui::vbCritical, kTitle);
    }
}

void rjzFilter::cmdCommit_Click()
{
    RjzFilterCond c;
    for (int i = 0; i < 2; ++i) {
        QLineEdit* box = i == 0 ? txtBeginDate : txtEndDate;
        const QString t = box->text().trimmed();
        if (t.isEmpty()) continue;
        const QDate d = SysObject::TextToDate(t);
        if (!SysObject::CheckDateText(t) || !d.isValid()) {
            ui::MsgBox(QStringLiteral("非法日期！"), ui::vbInformation, kTitle);
            if (i == 0) box->setFocus();
            return;
        }
        (i == 0 ? c.from : c.to) = d;
    }
    const QString km = txtKm2->text().trimmed();
    if (!km.isEmpty()) {
        // A code or a name: the code goes back into the box.
        QString code = sys_->AccConn()->scalar(QStringLiteral("SELECT ccode FROM code WHERE ccode = ? OR ccode_name = ? ORDER BY ccode"),
                                               {km, km}).toString().trimmed();
        if (code.isEmpty()) {
            ui::MsgBox(QStringLiteral("科目输入非法！"), ui::vbCritical);
            txtKm2->setFocus();
            return;
        }
        txtKm2->setText(code);
        c.counter = code;
    }
    for (QLineEdit* box : {txtNo, txtno2})
        if (box->text().toInt() > 32767) {
            ui::MsgBox(QStringLiteral("凭证号超出限制范围<32767"), ui::vbCritical, QStringLiteral("凭证"));
            box->setFocus();
            return;
        }
    c.noFrom = txtNo->text().toInt();
    c.noTo = txtno2->text().toInt();
    c.sign = cboSign->currentText();
    c.digest = txtDigest->text();
    c.amountFrom = txtm1->text();
    c.amountTo = txtm2->text();
    c.settle = cboJsfs->currentText();
    c.bill = txtJsh->text().trimmed();
    c.maker = cboZD->currentText();
    c.checker = cboCheck->currentText();
    if (frmParent) frmParent->applyFilter(c);
    hide();
}

} // namespace gl::books::cashier

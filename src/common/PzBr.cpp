#include "common/PzBr.h"

#include "platform/session/SysObject.h"
#include "platform/suite/Archive.h"
#include "platform/suite/SuiteWindows.h"
#include "platform/ui/MsgBox.h"
#include "shell/Globals.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace gl::common {

frmPzBr::frmPzBr(SysObject& sys, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPzBr"));
    setWindowTitle(QStringLiteral("凭证号参照"));
    cmbKind = new QComboBox(this);
    cmbKind->setObjectName(QStringLiteral("cmbKind"));
    txtNo = new QLineEdit(this);
    txtNo->setObjectName(QStringLiteral("txtNo"));
    txtNo->setMaxLength(5);
    txtNo->setValidator(new QIntValidator(0, 99999, txtNo));
    Command1 = new QPushButton(QStringLiteral("确定"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setDefault(true);
    Command2 = new QPushButton(QStringLiteral("放弃"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    connect(Command1, &QPushButton::clicked, this, &frmPzBr::onOk);
    connect(Command2, &QPushButton::clicked, this, &frmPzBr::onCancel);
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("凭证类别"), this), 0, 0);
    grid->addWidget(cmbKind, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("凭证号"), this), 1, 0);
    grid->addWidget(txtNo, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    grid->addLayout(buttons, 2, 0, 1, 2);

    sys.FillSignCombo(cmbKind, false);
    if (cmbKind->count() > 0 && !cmbKind->currentText().isEmpty()) txtNo->clear();
    else Command1->setEnabled(false);
}

QString frmPzBr::voucherText() const
{
    return strKindTxt.section(u' ', 0, 0).trimmed() + u'-' + txtNo->text();
}

void frmPzBr::onOk()
{
    if (txtNo->text().toLongLong() >= 32767) {
        ui::MsgBox(QStringLiteral("凭证号不能超过32766"), ui::vbCritical, QStringLiteral("提示信息"), this);
        return;
    }
    strKindTxt = cmbKind->currentText();
    closing_ = true;
    hide();
    setResult(QDialog::Accepted);
    done(QDialog::Accepted);
}

void frmPzBr::onCancel()
{
    closing_ = true;
    bCancel = true;
    done(QDialog::Rejected);
}

void frmPzBr::reject() { onCancel(); }

void frmPzBr::closeEvent(QCloseEvent* e)
{
    if (closing_) {
        QDialog::closeEvent(e);
        return;
    }
    // The close box accepts the entry when it can be accepted; else the window stays.
    e->ignore();
    if (Command1->isEnabled()) onOk();
}

namespace {

void openFreq(QWidget* parent, bool digests)
{
    if (!gSysObj) return;
    auto conn = gSysObj->AccConn();
    suite::ArchiveDef d;
    if (digests) {
        d.title = QStringLiteral("常用摘要");
        d.kindName = QStringLiteral("常用摘要");
        d.table = QStringLiteral("GL_bdigest");
        suite::FieldDef id;
        id.column = QStringLiteral("cid");
        id.caption = QStringLiteral("摘要编码");
        id.key = true;
        id.codeText = true;
        id.maxLen = 10;
        suite::FieldDef text;
        text.column = QStringLiteral("ctext");
        text.caption = QStringLiteral("摘要内容");
        text.required = true;
        text.maxLen = 60;
        d.fields << id << text;
    } else {
        d.title = QStringLiteral("常用凭证");
        d.kindName = QStringLiteral("常用凭证");
        d.table = QStringLiteral("GL_bfreq");
        auto f = [](const char* col, const QString& cap, suite::FieldKind k, int len, bool key = false, bool req = false) {
            suite::FieldDef x;
            x.column = QLatin1String(col);
            x.caption = cap;
            x.kind = k;
            x.maxLen = len;
            x.key = key;
            x.required = req;
            return x;
        };
        d.fields << f("c_id", QStringLiteral("编码"), suite::FieldKind::Text, 20, true)
                 << f("inid", QStringLiteral("行号"), suite::FieldKind::Int, 0, true)
                 << f("cText", QStringLiteral("说明"), suite::FieldKind::Text, 60)
                 << f("csign", QStringLiteral("凭证类别"), suite::FieldKind::Text, 8)
                 << f("cdigest", QStringLiteral("摘要"), suite::FieldKind::Text, 60)
                 << f("cCode", QStringLiteral("科目编码"), suite::FieldKind::Text, 15, false, true)
                 << f("md", QStringLiteral("借方金额"), suite::FieldKind::Money, 0)
                 << f("mc", QStringLiteral("贷方金额"), suite::FieldKind::Money, 0);
        d.check = [](DbConnection& c, const suite::ArchiveDef&, const suite::Row& r, bool) -> QString {
            if (!c.scalar(QStringLiteral("select 1 from code where ccode=?"), {r.value(QStringLiteral("cCode")).toString().trimmed()})
                     .isValid())
                return QStringLiteral("科目[%1]不存在！").arg(r.value(QStringLiteral("cCode")).toString());
            return {};
        };
    }
    if (!conn->tableExists(d.table)) {
        ui::MsgBox(QStringLiteral("本账套没有%1表，不能打开%2。").arg(d.table, d.title), ui::vbInformation, QStringLiteral("提示信息"));
        return;
    }
    suite::openArchive(parent, conn, d);
}

} // namespace

void CallCyZy(QWidget* parent) { openFreq(parent, true); }
void CallCyPz(QWidget* parent) { openFreq(parent, false); }

} // namespace gl::common

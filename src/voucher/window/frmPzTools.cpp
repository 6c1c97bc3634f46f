// Tool commands of the voucher window: cash-flow items and memo data of the line, the calculator.
#include "frmCashFL.h"
#include "frmCodeRemark.h"
#include "frmPz.h"

#include "platform/db/DbRecordset.h"
#include "platform/ui/MsgBox.h"
#include "voucher/PzEngine.h"
#include "voucher/PzRights.h"
#include "voucher/PzSession.h"
#include "voucher/PzState.h"
#include "voucher/bill/PZBill.h"
#include "voucher/query/ModalRunner.h"

#include <QAction>

namespace gl::pz {

namespace {

// A refusal shared by the line tools: voided, generated or merged vouchers.
bool refusedForLineTool(const QString& what)
{
    const PzCallState& c = pzc();
    const bool outMode = c.mode == ModeTransfer || c.mode == ModeOutEntry;
    if (c.head.iflag == 1 || (outMode && c.state != StateEmpty && c.head.ino_id > 0 && c.state != StateNew && c.state != StateModified)) {
        ui::MsgBox(outMode ? QStringLiteral("已生成凭证不能修改%1！").arg(what) : QStringLiteral("作废凭证不能修改%1！").arg(what), ui::vbOKOnly,
                   QString());
        return true;
    }
    if (c.merged) {
        ui::MsgBox(QStringLiteral("请按 [Ctrl+A] 键展开后显示%1！").arg(what), ui::vbOKOnly, QString());
        return true;
    }
    return false;
}

// Whether the dialog may change the line; the state is put back as it was.
// What a line dialog's opener finds before it asks whether the voucher may be changed.
struct LineToolStart {
    int state = StateEmpty;
    QString maker;
};

bool lineToolEditable(bool outsideCheck, LineToolStart& start)
{
    PzCallState& c = pzc();
    const int m = c.mode;
    start = {c.state, c.head.cbill};
    bool edit = true;
    if (m != ModeEntry && m != ModeTransfer && m != ModeOutQuery && m != ModeOutEntry) edit = false;
    else if (outsideCheck && m == ModeEntry && !c.head.coutsysname.isEmpty()) edit = false;
    else if (!CanModifyVoucher()) edit = false;
    c.state = start.state;
    return edit;
}

// Releases the reservation a line dialog took on a shown voucher when it changed nothing; the
// header shows the stored maker again (the question about another maker's voucher made the
// operator its maker). A new voucher keeps the reservation of its number.
void releaseAfterLineTool(const LineToolStart& start)
{
    PzCallState& c = pzc();
    if (c.state != start.state) return;
    if (c.head.cbill != start.maker) {
        c.head.cbill = start.maker;
        if (pzg().window) pzg().window->setHeadCell(11, start.maker);
    }
    if (c.state != StateShown) return;
    const PzHead& h = c.head;
    if (c.mode == ModeEntry || c.mode == ModeOutQuery) pzsys().unlockVouch(h.iperiod, h.csign, h.ino_id, false);
    else if (c.mode == ModeTransfer || c.mode == ModeOutEntry)
        pzsys().unlockOutVouch(h.ioutperiod, h.coutsign, h.coutno_id, h.coutsysname);
}

} // namespace

void frmPz::connectToolCommands()
{
    auto on = [this](const char* name, void (frmPz::*f)()) {
        connect(actions_.value(QString::fromLatin1(name)), &QAction::triggered, this, f);
    };
    on("menuCF", &frmPz::menuCF_Click);
    on("menuCodeRemark", &frmPz::menuCodeRemark_Click);
    on("menuFZMX", &frmPz::menuFZMX_Click);
    on("menuCalc", &frmPz::calculatorKey);
}

void frmPz::menuCF_Click()
{
    if (mbInCommand) return;
    try {
        if (refusedForLineTool(QStringLiteral("现金流量"))) return;
        const QString task = pzsys().isGroupMode() ? QStringLiteral("GF0077") : QStringLiteral("GL0077");
        QString id = task;
        if (!TaskBeginEnd(id, -1)) return;
        mbInCommand = true;
        CommandTask done{this, id};
        PzCallState& c = pzc();
        if (c.state == StateEmpty) return;
        if (acc().scalar(QStringLiteral("SELECT count(*) FROM fitem WHERE citem_class = '98'")).toInt() == 0) {
            ui::MsgBox(QStringLiteral("现金流量项目大类没有预制，请你预制！"), ui::vbInformation, QString());
            return;
        }
        if (curRecord().ccode.isEmpty()) {
            ui::MsgBox(QStringLiteral("你必须先输入科目，才能输入现金流量！"), ui::vbOKOnly, QStringLiteral("凭证"));
            return;
        }
        LineToolStart before;
        const bool edit = lineToolEditable(true, before);
        frmCashFL dlg(lineDlgContext(PZBill1, curRecord()), this);
        dlg.bEdit = edit;
        dlg.inid = PZBill1->CurLine();
        dlg.LoadData();
        runModal(&dlg);
        releaseAfterLineTool(before);
    } catch (const std::exception& e) {
        mbInCommand = false;
        ui::MsgBox(QString::fromUtf8(e.what()), ui::vbCritical, QStringLiteral("凭证"));
    }
}

frmPz::CommandTask::~CommandTask()
{
    w->mbInCommand = false;
    TaskBeginEnd(id, 0, false);
}

void frmPz::menuCodeRemark_Click()
{
    if (mbInCommand) return;
    mbInCommand = true;
    struct Done {
        frmPz* w;
        ~Done() { w->mbInCommand = false; }
    } done{this};
    try {
        PzCallState& c = pzc();
        // The empty window has no line with an account: the command says so.
        if (c.state != StateEmpty && refusedForLineTool(QStringLiteral("备查资料"))) return;
        const PzLine rec = curRecord();
        if (rec.ccode.isEmpty()) {
            ui::MsgBox(QStringLiteral("你必须先输入科目，才能输入备查资料！"), ui::vbOKOnly, QStringLiteral("凭证"));
            return;
        }
        if (acc().scalar(QStringLiteral("SELECT count(*) FROM GL_CodeRemarkItem WHERE ccode = ?"), {rec.ccode}).toInt() == 0) {
            ui::MsgBox(QStringLiteral("该科目没有指定备查资料项！"), ui::vbInformation, QString());
            return;
        }
        bool edit = false;
        QString id = QStringLiteral("GL010403");
        if (TaskBeginEnd(id, -1, false)) {
            edit = true;
            TaskBeginEnd(id, 0, false);
        } else {
            id = QStringLiteral("GL010402");
            if (!TaskBeginEnd(id, -1, false)) {
                ui::MsgBox(QStringLiteral("没有科目备查资料查询权限！"), ui::vbInformation, QString());
                return;
            }
            TaskBeginEnd(id, 0, false);
        }
        LineToolStart before;
        edit = lineToolEditable(false, before) && edit;
        frmCodeRemark dlg(lineDlgContext(PZBill1, rec), rec, this);
        dlg.bEdit = edit;
        dlg.inid = PZBill1->CurLine();
        dlg.Load();
        runModal(&dlg);
        releaseAfterLineTool(before);
    } catch (const std::exception& e) {
        ui::MsgBox(QString::fromUtf8(e.what()), ui::vbCritical, QStringLiteral("凭证"));
    }
}

} // namespace gl::pz

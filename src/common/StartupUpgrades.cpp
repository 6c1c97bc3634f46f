#include "common/StartupUpgrades.h"

#include "platform/db/DbRecordset.h"
#include "platform/login/LoginObject.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/WaitWindow.h"
#include "shell/Globals.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>

namespace gl::common {

namespace {

bool isTrueU(const QVariant& v) { return v.toString().trimmed().toUpper() == QLatin1String("TRUE"); }

QVariant option(DbConnection& c, const QString& sys, const QString& name)
{
    return c.scalar(QStringLiteral("select cValue from AccInformation where cSysID=? and cName=?"), {sys, name});
}

// Adds a GL option row unless (cSysID, cName) exists.
void addOption(DbConnection& c, const QString& id, const QString& name, const QString& caption, int visible, int enable)
{
    c.Execute(QStringLiteral("insert into AccInformation(cSysID,cID,cName,cCaption,cType,cValue,cDefault,bVisible,bEnable) "
                             "select 'GL',?,?,?,'Boolean','False','False',?,? "
                             "where not exists (select 1 from AccInformation where cSysID='GL' and cName=?)"),
              {id, name, caption, visible, enable, name});
}

const char* kTemplateCaption = "期初科目余额表(专用)";

} // namespace

void AddAuthRows(DbConnection& sys)
{
    // Each step on its own: a missing table does not stop the others.
    try {
        if (sys.tableExists(QStringLiteral("GL_ItemStructure")))
            sys.Execute(QStringLiteral("update GL_ItemStructure set iLength=60 where cField_Name='cInvName' and iLength=30"));
    } catch (const DbError&) {
    }
    const QList<QPair<QString, QString>> rights = {{QStringLiteral("GL0088"), QStringLiteral("账簿管理")},
                                                   {QStringLiteral("GL120701"), QStringLiteral("在建工程项目开支查询")},
                                                   {QStringLiteral("GL120702"), QStringLiteral("项目资产明细表")}};
    for (const auto& r : rights) {
        try {
            sys.Execute(QStringLiteral("insert into UA_Auth(cAuth_id,cAuth_name) select ?,? "
                                       "where not exists (select 1 from UA_Auth where cAuth_id=?)"),
                        {r.first, r.second, r.first});
        } catch (const DbError&) {
        }
    }
}

void UpgradeStructAndOptions(DbConnection& acc)
{
    try {
        DbTransaction t(acc);
        if (!option(acc, QStringLiteral("GL"), QStringLiteral("KmDCCtrl")).isValid()) {
            // cID is text: the next number is taken by value, not by text order.
            int maxId = 0;
            DbRecordset rs = acc.OpenRecordset(QStringLiteral("select cID from AccInformation where cSysID='GL'"));
            for (; !rs.Eof(); rs.MoveNext()) maxId = qMax(maxId, rs.str(QStringLiteral("cID")).trimmed().toInt());
            addOption(acc, QString::number(maxId + 1), QStringLiteral("KmDCCtrl"), QStringLiteral("科目方向控制"), 0, 0);
        }
        if (acc.scalar(QStringLiteral("select 1 from fitemstructure where cfield_name='citemname' and iLength=60 limit 1")).isValid()) {
            acc.Execute(QStringLiteral("update fitemstructure set iLength=60 where cfield_name='citemname'"));
            acc.Execute(QStringLiteral("update fitemstrumode set iLength=60 where cField_name='citemname'"));
            if (!acc.isSqlite()) {
                static const QRegularExpression alnum(QStringLiteral("^[A-Za-z0-9]+$"));
                DbRecordset cls = acc.OpenRecordset(
                    QStringLiteral("select citem_class from fitem where citem_class<>'ch' order by citem_class"));
                for (; !cls.Eof(); cls.MoveNext()) {
                    const QString c = cls.str(QStringLiteral("citem_class")).trimmed();
                    const QString table = QStringLiteral("fitemss") + c;
                    if (!alnum.match(c).hasMatch() || !acc.tableExists(table)) continue;
                    acc.Execute(QStringLiteral("alter table %1 alter column citemname type varchar(60)").arg(table));
                }
            }
        }
        acc.Execute(QStringLiteral("insert into PrintEx(cSystemName,ntablenum,ititleres,cTitle,cTableCode,cPaperType,"
                                   "bOrientation,iPrintKind,cResPathHead,cResPathtail,iLeftMargin,iTopMargin,iRightMargin,"
                                   "iBottomMargin,iSelfDefWidth,iSelfDefHeight) "
                                   "select 'GL',NULL,143,?,'GLQxZb','9',0,2,'GLQxZbU','GLQxZbD',0,0,0,0,0,0 "
                                   "where not exists (select 1 from PrintEx where cSystemName='GL' and cTableCode='GLQxZb')"),
                    {QString::fromUtf8(kTemplateCaption)});
        // The posting report prints with its own head and tail.
        acc.Execute(QStringLiteral("insert into PrintEx(cSystemName,ntablenum,ititleres,cTitle,cTableCode,cPaperType,"
                                   "bOrientation,iPrintKind,cResPathHead,cResPathtail,iLeftMargin,iTopMargin,iRightMargin,"
                                   "iBottomMargin,iSelfDefWidth,iSelfDefHeight) "
                                   "select 'GL',NULL,0,?,'GLWJzPzHz','9',1,2,'GLWJzPzHz','GLWJzPzHz',0,0,0,0,0,0 "
                                   "where not exists (select 1 from PrintEx where cSystemName='GL' and cTableCode='GLWJzPzHz')"),
                    {QStringLiteral("记账报告")});
        t.commit();
    } catch (const DbError&) {
        // The first failure ends the step; the transaction guard keeps nothing of it.
    }
}

namespace {

struct Side {
    QString flagAA, flagGL, id, caption, col, otherCol, acctFlag, otherFlag;
};

void rebuildPair(DbConnection& c, const Side& s, const QString& code, const QString& partner)
{
    const QString key = QStringLiteral(" ccode=? and %1=? and cdept_id is null and cperson_id is null and citem_class is null"
                                       " and citem_id is null and %2 is null")
                            .arg(s.col, s.otherCol);
    const QVariantList kp{code, partner};
    for (int m = 1; m <= 12; ++m) {
        if (!c.scalar(QStringLiteral("select 1 from gl_accass where") + key + QStringLiteral(" and iperiod=?"),
                      kp + QVariantList{m})
                 .isValid())
            c.Execute(QStringLiteral("insert into gl_accass(ccode,%1,iperiod,cbegind_c,cbegind_c_engl,cendd_c,cendd_c_engl,"
                                     "mb,md,mc,me,mb_f,md_f,mc_f,me_f,nb_s,nd_s,nc_s,ne_s) "
                                     "values(?,?,?,'平','-','平','-',0,0,0,0,0,0,0,0,0,0,0,0)")
                          .arg(s.col),
                      {code, partner, m});
    }
    // Opening of the year as the first month holds it; every month recomputed from its lines.
    DbRecordset first = c.OpenRecordset(QStringLiteral("select cbegind_c,mb,mb_f,nb_s from gl_accass where") + key
                                            + QStringLiteral(" and iperiod=1"),
                                        kp);
    const bool credit = first.str(QStringLiteral("cbegind_c")) == QLatin1String("贷");
    Money open = credit ? -first.money(QStringLiteral("mb")) : first.money(QStringLiteral("mb"));
    Money openF = credit ? -first.money(QStringLiteral("mb_f")) : first.money(QStringLiteral("mb_f"));
    double openQ = credit ? -first.dbl(QStringLiteral("nb_s")) : first.dbl(QStringLiteral("nb_s"));
    for (int m = 1; m <= 12; ++m) {
        DbRecordset sum = c.OpenRecordset(
            QStringLiteral("select sum(md) as mmd,sum(mc) as mmc,sum(md_f) as mmd_f,sum(mc_f) as mmc_f,sum(nd_s) as mnd_s,"
                           "sum(nc_s) as mnc_s from GL_accvouch where ccode=? and %1=? and iperiod=? and ibook=1 "
                           "and (iflag is null or iflag=2)")
                .arg(s.col),
            {code, partner, m});
        const Money md = sum.money(QStringLiteral("mmd")), mc = sum.money(QStringLiteral("mmc"));
        const Money mdf = sum.money(QStringLiteral("mmd_f")), mcf = sum.money(QStringLiteral("mmc_f"));
        const double nd = sum.dbl(QStringLiteral("mnd_s")), nc = sum.dbl(QStringLiteral("mnc_s"));
        const QString openDir = open.isNegative() ? QStringLiteral("贷") : (open.isZero() ? QStringLiteral("平") : QStringLiteral("借"));
        const Money close = open + md - mc;
        QString dir = QStringLiteral("平"), dirE = QStringLiteral("-");
        if (close.isNegative()) {
            dir = QStringLiteral("贷");
            dirE = QStringLiteral("Cr");
        } else if (!close.isZero()) {
            dir = QStringLiteral("借");
            dirE = QStringLiteral("Dr");
        }
        const Money closeF = openF + mdf - mcf;
        const double closeQ = openQ + nd - nc;
        const bool cr = dir == QLatin1String("贷");
        const QString openDirE = openDir == QLatin1String("贷") ? QStringLiteral("Cr")
                                 : openDir == QLatin1String("借") ? QStringLiteral("Dr") : QStringLiteral("-");
        c.Execute(QStringLiteral("update gl_accass set cbegind_c=?,cbegind_c_engl=?,mb=?,mb_f=?,nb_s=?,md=?,mc=?,md_f=?,mc_f=?,"
                                 "nd_s=?,nc_s=?,cendd_c=?,cendd_c_engl=?,me=?,me_f=?,ne_s=? where")
                      + key + QStringLiteral(" and iperiod=?"),
                  QVariantList{openDir, openDirE, open.abs().toDb(), (open.isNegative() ? -openF : openF).toDb(),
                               open.isNegative() ? -openQ : openQ, md.toDb(), mc.toDb(), mdf.toDb(), mcf.toDb(), nd, nc,
                               dir, dirE, close.abs().toDb(), (cr ? -closeF : closeF).toDb(), cr ? -closeQ : closeQ}
                      + kp + QVariantList{m});
        open = close;
        openF = closeF;
        openQ = closeQ;
    }
}

bool rebuildSide(DbConnection& c, const Side& s)
{
    const bool byOther = isTrueU(option(c, QStringLiteral("AA"), s.flagAA));
    const QVariant done = option(c, QStringLiteral("GL"), s.flagGL);
    if (!done.isValid()) addOption(c, s.id, s.flagGL, s.caption, 1, 1);
    if (byOther || isTrueU(done)) return true;

    ui::ShowWait(QStringLiteral("正在升级，请等待...(如数据量大则时间较长)"));
    QList<QPair<QString, QString>> pairs;
    {
        DbRecordset rs = c.OpenRecordset(
            QStringLiteral("select distinct G.ccode as ccode, G.%1 as partner from GL_accvouch G, code C "
                           "where G.ccode=C.ccode and C.%2=1 and C.bdept=0 and C.bitem=0 and C.bperson=0 and C.%3=0 "
                           "and G.ibook=1 and G.iperiod>=1 and G.iperiod<=12 and (G.iflag is null or G.iflag=2) "
                           "and G.%1 is not null order by G.ccode, G.%1")
                .arg(s.col, s.acctFlag, s.otherFlag));
        for (; !rs.Eof(); rs.MoveNext()) pairs << qMakePair(rs.str(QStringLiteral("ccode")), rs.str(QStringLiteral("partner")));
    }
    int count = 0;
    for (const auto& p : pairs) {
        if (++count % 50 == 0)
            ui::ShowWait(QStringLiteral("正在升级，请等待...(如数据量大则时间较长) %1/%2").arg(count).arg(pairs.size()));
        try {
            DbTransaction t(c);
            rebuildPair(c, s, p.first, p.second);
            t.commit();
        } catch (const DbError&) {
            ui::HideWait();
            ui::MsgBox(QStringLiteral("从总账8.21到8.51的客户供应商辅助账升级失败！\r您的客户和供应商辅助账的查询功能将不准确。\r\r"
                                      "建议您检查数据是否准确或与我公司的维护部门联系。"),
                       ui::vbOKOnly, QString());
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    c.Execute(QStringLiteral("update AccInformation set cValue='True' where cSysID='GL' and cName=?"), {s.flagGL});
    ui::HideWait();
    return true;
}

} // namespace

bool UpgradeCusSupBalances(DbConnection& acc)
{
    const Side cus{QStringLiteral("iCtlStlCust"), QStringLiteral("bUpdateCus"), QStringLiteral("54"), QStringLiteral("是否升级客户标志"),
                   QStringLiteral("ccus_id"), QStringLiteral("csup_id"), QStringLiteral("bcus"), QStringLiteral("bsup")};
    const Side sup{QStringLiteral("iCtlStlProvid"), QStringLiteral("bUpdateSup"), QStringLiteral("55"),
                   QStringLiteral("是否升级供应商标志"), QStringLiteral("csup_id"), QStringLiteral("ccus_id"), QStringLiteral("bsup"),
                   QStringLiteral("bcus")};
    try {
        bool ok = rebuildSide(acc, cus);
        ok = rebuildSide(acc, sup) && ok;
        return ok;
    } catch (const DbError&) {
        ui::HideWait();
        return false;
    }
}

void RunStartupUpgrades(DbConnection& acc, DbConnection* sys)
{
    if (sys) AddAuthRows(*sys);
    UpgradeStructAndOptions(acc);
    UpgradeCusSupBalances(acc);
}

void InitPathsAndUpgrades()
{
    if (!gSysObj) return;
    RunStartupUpgrades(*gSysObj->AccConn(), gSysObj->SysConn().get());
    InitColWidths();
}

void InitColWidths()
{
    if (!gSysObj) return;
    const AccInfo& a = gSysObj->AccInfo();
    glJeColWidth = long(a.MoneyWidth) * 90;
    glZyColWidth = long(a.DigestWidth) * 180;
    glHlColWidth = long(a.RateWidth) * 90;
    glWbColWidth = long(a.FcWidth) * 90;
    glSlColWidth = long(a.QtyWidth) * 90;
    glDjColWidth = long(a.PriceWidth) * 90;
}

void GetPrintTemplate(DbConnection& acc, const QString& tableCode, QStringList& texts)
{
    while (texts.size() < 3) texts << QString();
    DbRecordset rs = acc.OpenRecordset(
        QStringLiteral("select ititleres,cResPathHead,cResPathtail from PrintEx where cSystemName='GL' and cTableCode=? "
                       "order by cSystemName"),
        {tableCode});
    if (rs.Eof()) {
        ui::MsgBox(QStringLiteral("没找到") + tableCode + QStringLiteral("的模板"), ui::vbOKOnly, QString());
        return;
    }
    texts[0] = rs.str(QStringLiteral("ititleres"));
    if (rs.integer(QStringLiteral("ititleres")) == 1) {
        texts[1] = texts[2] = QStringLiteral("printdef");
    } else {
        texts[1] = rs.str(QStringLiteral("cResPathHead"));
        texts[2] = rs.str(QStringLiteral("cResPathtail"));
    }
}

void GetPrintTemplate(const QString& tableCode, QStringList& texts)
{
    if (gSysObj) GetPrintTemplate(*gSysObj->AccConn(), tableCode, texts);
}

} // namespace gl::common

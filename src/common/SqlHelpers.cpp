/*
 * Reads the years of one account set from UA_Period and builds the caption lists of the report
 * columns. LoadAccYears fills lists that run side by side, one entry per year, so an index found
 * in years also serves databases, firstDays and lastDays. The caption functions each return a run
 * in a fixed order, and InitMemoReportCols joins these runs into the full list.
 */
#include "common/SqlHelpers.h"

#include "platform/db/DbRecordset.h"
#include "platform/db/NumText.h"

namespace gl::common {

AccYearList gAccYears;
QStringList gaMemoReportCols;

AccYearList LoadAccYears(DbConnection& sys, const QString& accId)
{
    AccYearList list;
    list.accId = accId;
    DbRecordset rs = sys.OpenRecordset(
        QStringLiteral("select distinct cAcc_id,iYear from UA_Period where cAcc_id = ? order by iYear"), {accId});
    for (; !rs.Eof(); rs.MoveNext()) {
        const int year = rs.integer(QStringLiteral("iYear"));
        // The id as the table stores it goes into the database name: account 001 and year 2005
        // give KVDATA_001_2005.
        list.accId = rs.str(QStringLiteral("cAcc_id"));
        list.years.push_back(year);
        list.databases << QStringLiteral("KVDATA_%1_%2").arg(list.accId).arg(year);
        // A year without period 1 or 12 keeps an invalid date here, which is still pushed below so
        // that the lists stay the same length.
        QDate first, last;
        DbRecordset d = sys.OpenRecordset(
            QStringLiteral("select iId,dBegin,dEnd from UA_Period where cAcc_id = ? and iYear = ? and (iId = 1 or iId = 12) "
                           "order by iId"),
            {accId, year});
        for (; !d.Eof(); d.MoveNext()) {
            if (d.integer(QStringLiteral("iId")) == 1) first = d.date(QStringLiteral("dBegin"));
            else last = d.date(QStringLiteral("dEnd"));
        }
        list.firstDays.push_back(first);
        list.lastDays.push_back(last);
    }
    return list;
}

QStringList CaptionList(std::initializer_list<const char*> names)
{
    QStringList c;
    for (const char* n : names) c << QString::fromUtf8(n);
    return c;
}

QStringList VoucherHeadCaptions()
{
    return CaptionList({"会计年度", "会计期间", "制单日期", "凭证类别", "凭证号", "科目编码", "科目名称", "科目英文名称", "对方科目编码"});
}

QStringList DeptCaptions() { return CaptionList({"部门编码", "部门名称", "部门负责人"}); }

QStringList UnitCaptions()
{
    return CaptionList({"客户编码", "客户名称", "客户简称", "客户地区分类", "客户分类", "客户所属总公司", "客户分管部门", "客户分管业务员",
                        "客户发展日期", "供应商编号", "供应商全称", "供应商简称", "供应商地区分类", "供应商分类", "供应商所属总公司",
                        "供应商分管部门", "供应商分管业务员", "供应商发展日期"});
}

QStringList ProjectSettleCaptions()
{
    return CaptionList({"项目编码", "项目名称", "项目大类", "项目分类", "结算方式编号", "结算方式名称", "结算号", "结算日期"});
}

QStringList FigureCaptions()
{
    return CaptionList({"摘要", "币种", "借方金额", "贷方金额", "外币借方金额", "外币贷方金额", "汇率", "数量借方", "数量贷方", "单价"});
}

QStringList SignerCaptions()
{
    QStringList c = CaptionList({"附单据数", "制单人", "审核人", "主管签字人", "出纳签字人"});
    for (int i = 1; i <= 16; ++i) c << QStringLiteral("科目自定义项%1").arg(i);
    return c;
}

QStringList InitMemoReportCols()
{
    // The runs hold 9, 3, 18, 2, 8, 10 and 21 captions, 71 together; adding one to a shared run
    // changes this list too.
    return VoucherHeadCaptions() + DeptCaptions() + UnitCaptions() + CaptionList({"业务员", "业务员所属部门"}) + ProjectSettleCaptions()
        + FigureCaptions() + SignerCaptions();
}

} // namespace gl::common

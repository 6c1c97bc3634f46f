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
        list.accId = rs.str(QStringLiteral("cAcc_id"));
        list.years.push_back(year);
        list.databases << QStringLiteral("KVDATA_%1_%2").arg(list.accId).arg(year);
        QDate first, last;
        DbRecordset d = sys.OpenRecordset(
            QStringLiteral("select iId,dBegin,dEnd from UA_Period where cAcc_id = ? and iYear = ? and (iId = 1 or iId = 12) "
                           "order by iId"),
            {accId, year});
        if (!d.Eof()) {
            first = d.date(QStringLiteral("dBegin"));
            d.MoveNext();
            if (!d.Eof()) last = d.date(QStringLiteral("dEnd"));
        }
        list.firstDays.push_back(first);
        list.lastDays.push_back(last);
    }
    return list;
}

QStringList InitMemoReportCols()
{
    QStringList c{QStringLiteral("会计年度"), QStringLiteral("会计期间"), QStringLiteral("制单日期"), QStringLiteral("凭证类别"),
                  QStringLiteral("凭证号"), QStringLiteral("科目编码"), QStringLiteral("科目名称"), QStringLiteral("科目英文名称"),
                  QStringLiteral("对方科目编码"), QStringLiteral("部门编码"), QStringLiteral("部门名称"), QStringLiteral("部门负责人"),
                  QStringLiteral("客户编码"), QStringLiteral("客户名称"), QStringLiteral("客户简称"), QStringLiteral("客户地区分类"),
                  QStringLiteral("客户分类"), QStringLiteral("客户所属总公司"), QStringLiteral("客户分管部门"),
                  QStringLiteral("客户分管业务员"), QStringLiteral("客户发展日期"), QStringLiteral("供应商编号"),
                  QStringLiteral("供应商全称"), QStringLiteral("供应商简称"), QStringLiteral("供应商地区分类"),
                  QStringLiteral("供应商分类"), QStringLiteral("供应商所属总公司"), QStringLiteral("供应商分管部门"),
                  QStringLiteral("供应商分管业务员"), QStringLiteral("供应商发展日期"), QStringLiteral("业务员"),
                  QStringLiteral("业务员所属部门"), QStringLiteral("项目编码"), QStringLiteral("项目名称"), QStringLiteral("项目大类"),
                  QStringLiteral("项目分类"), QStringLiteral("结算方式编号"), QStringLiteral("结算方式名称"), QStringLiteral("结算号"),
                  QStringLiteral("结算日期"), QStringLiteral("摘要"), QStringLiteral("币种"), QStringLiteral("借方金额"),
                  QStringLiteral("贷方金额"), QStringLiteral("外币借方金额"), QStringLiteral("外币贷方金额"), QStringLiteral("汇率"),
                  QStringLiteral("数量借方"), QStringLiteral("数量贷方"), QStringLiteral("单价"), QStringLiteral("附单据数"),
                  QStringLiteral("制单人"), QStringLiteral("审核人"), QStringLiteral("主管签字人"), QStringLiteral("出纳签字人")};
    for (int i = 1; i <= 16; ++i) c << QStringLiteral("科目自定义项%1").arg(i);
    return c;
}

} // namespace gl::common

#pragma once
// SQL text helpers and the account set's year list.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <initializer_list>
#include <optional>
#include <vector>

namespace gl {
class DbConnection;
}

namespace gl::common {

// A statement with its bound values.
// Years of one account set with their databases and first and last days.
struct AccYearList {
    QString accId;
    std::vector<int> years;
    QStringList databases;       // "KVDATA_<acc>_<year>"
    std::vector<QDate> firstDays;
    std::vector<QDate> lastDays;
    int count() const { return int(years.size()); }
};

AccYearList LoadAccYears(DbConnection& sys, const QString& accId);
// Captions from UTF-8 texts, in order.
QStringList CaptionList(std::initializer_list<const char*> names);
// Runs of report column captions, in order, that the memo report's display columns and the
// custom reports' columns share.
QStringList VoucherHeadCaptions();   // 会计年度 … 对方科目编码
QStringList DeptCaptions();          // 部门编码, 部门名称, 部门负责人
QStringList UnitCaptions();          // the customer's and the supplier's columns
QStringList ProjectSettleCaptions(); // 项目编码 … 结算日期
QStringList FigureCaptions();        // 摘要 … 单价
QStringList SignerCaptions();        // 附单据数 … 出纳签字人, 科目自定义项1 to 16
// The memo report's 71 display captions: a memo item may not take one of these names.
QStringList InitMemoReportCols();

// Filled by the start-up of custom reports; read by the memo-report launcher.
extern AccYearList gAccYears;
extern QStringList gaMemoReportCols;

} // namespace gl::common

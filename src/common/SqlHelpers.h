#pragma once
// SQL text helpers and the account set's year list.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>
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
QStringList InitMemoReportCols();

// Filled by the start-up of custom reports; read by the memo-report launcher.
extern AccYearList gAccYears;
extern QStringList gaMemoReportCols;

} // namespace gl::common

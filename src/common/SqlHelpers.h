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
// Rewrites iif(c,a,b) into (CASE WHEN c THEN a ELSE b END), inner ones first.
// Only for formulas the program has vetted (see FormulaToSql); never hand it raw user text.
QString IifToCaseWhen(const QString& text);

// Turns a column formula into SQL: the formula may hold only the given column names
// (case-insensitive), numbers, + - * / ( ) , comparison operators, and/or/not, and iif with
// three arguments. Anything else is refused with a message in *error.
std::optional<QString> FormulaToSql(const QString& formula, const QStringList& columns, QString* error = nullptr);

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

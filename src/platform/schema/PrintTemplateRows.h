#pragma once
// The template rows (PrintEx, system GL) of every print key the program looks up: a new set
// carries them and the login upgrade adds the missing ones. A row with an empty head and tail
// prints with the program's own template for the key.
#include <QList>
#include <QSet>
#include <QString>
#include <QVariantList>

namespace gl {
class DbConnection;
class TableDef;
}

namespace gl::schema {

struct PrintTemplateRow {
    int titleRes;          // 1: the default template ("printdef")
    QString title;         // cTitle
    QString code;          // cTableCode, the print key
    int orientation;       // bOrientation: 1 landscape
    QString head, tail;    // cResPathHead / cResPathtail; empty: the program's own
};

// The client copy of PrintEx (print settings kept on the workstation): the server table's
// sixteen columns.
TableDef clientPrintExLayout(const QString& name);

// Every row, each key once.
const QList<PrintTemplateRow>& printTemplateRows();
// The parameters of one row in the order of the insert below, the key repeated last.
QString printTemplateInsertSql(const QString& table);
QVariantList printTemplateInsertParams(const PrintTemplateRow& r);
// The rows whose key is not among present (keys as stored, letter case counts).
QList<PrintTemplateRow> missingPrintTemplateRows(const QSet<QString>& present);
// Adds to the set's PrintEx the rows whose key it lacks, after one read of the keys it holds:
// a set that has them all is only read. Rows present stay as they are. Returns the number added.
// The customer and supplier report rows come with them.
int addPrintTemplateRows(DbConnection& c);

// The customer and supplier reports' rows (system 'AR', one per report number): no head or
// tail of their own (the window's own head prints), paper, orientation and margins empty
// until a print or a page set-up keeps them.
const QList<int>& arReportNumbers();
QString arTemplateInsertSql(const QString& table);
QVariantList arTemplateInsertParams(int reportNo);
// The report numbers not among present.
QList<int> missingArReports(const QSet<int>& present);
// Adds the missing report rows to the set's PrintEx; returns the number added.
int addArTemplateRows(DbConnection& c);

} // namespace gl::schema

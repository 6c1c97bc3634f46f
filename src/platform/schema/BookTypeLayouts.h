#pragma once
// The program's own continuous-paper layouts: for every paper kind 0..6 the voucher layouts
// (16, 17) and the book layouts (detail ledger, journal, general ledger, balance table,
// multi-column pages, department, project, personal, customer and supplier detail ledgers) in
// the ten columns of the print-format table. A new account set starts with the rows of kind
// 0, the kind its options name; the template store starts with every kind's rows.
#include <QList>
#include <QVariant>

namespace gl {
class DbConnection;
class TableDef;
}

namespace gl::schema {

// Values of one row in column order: itable_id, ifield_id, ctable_name, itable_left,
// itable_top, itable_line, cfield_name, ifieldwidth, ctable_up, ctable_down.
using BookTypeValues = QVariantList;

// The rows of a kind 0..6 ordered by layout and field; empty outside.
QList<BookTypeValues> builtinBookTypeRows(int kind);

// The column name a book print takes for a stored column row: the names of the program's
// earlier layouts keep naming the columns they named ("余额金额" is "金额余额").
QString bookTypeFieldName(const QString& stored);

// The head or tail template a book print takes for a stored header row of a layout: the plain
// book template the program's earlier layouts named stands for the form's own.
QString bookTypeTemplateName(long tableId, const QString& stored);

// The ten column names in that order, comma-separated.
QString bookTypeColumnList();

// The print-format table (as the template store and the client copies keep it), keyed by
// layout and field.
TableDef bookTypeTableLayout(const QString& name);


} // namespace gl::schema

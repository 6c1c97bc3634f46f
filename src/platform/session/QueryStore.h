#pragma once
// Saved query conditions of the books, per book key ("ZZZ", "ZMX", "ZYE", ...) and operator:
// a named list of items (item number, operator and text value). Kept in the company database.
#include <QList>
#include <QString>
#include <QStringList>

namespace gl {

class DbConnection;

struct CondItem {
    int ObjectNum = 0;
    QString Value;
    QString Operator, Logic, Caption;
};

// Names of the operator's saved conditions of a book, in name order.
QStringList QueryNames(DbConnection& c, const QString& book, const QString& user);
// Stores (or replaces) a condition in one transaction. An empty name is refused.
bool SaveQuery(DbConnection& c, const QString& book, const QString& user, const QString& name,
               const QList<CondItem>& items);
// Items of a condition in item order; empty when there is none.
QList<CondItem> ReadQuery(DbConnection& c, const QString& book, const QString& user, const QString& name);
bool DeleteQuery(DbConnection& c, const QString& book, const QString& user, const QString& name);

} // namespace gl

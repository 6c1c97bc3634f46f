#pragma once
// Which connections hold an open transaction, so that nothing waits on the user while one does.
#include <QList>

namespace gl {

class DbConnection;

// The connections of the calling thread that hold an open transaction. A long read's own
// connection (DbConnection::readerConnection) is left out: its transaction only keeps the
// snapshot of its cursor and writes nothing.
QList<DbConnection*> openTransactions();

// Rolls the open transaction of c back at once and leaves it broken until its owner ends it
// (Rollback, or CommitTrans, which then fails): every statement meanwhile fails, so nothing
// the owner meant to write in the transaction lands outside it.
void abandonTransaction(DbConnection& c);

} // namespace gl

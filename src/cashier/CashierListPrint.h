#pragma once
// The head and tail of the cashier's list prints: head columns P1..P7 with "页号：" in P7,
// tail columns P1..P6 with the unit, the operator and the print date.
#include <QMap>
#include <QString>

namespace gl {
class SysObject;
}
namespace gl::books {
struct BookPrintJob;
}

namespace gl::cashier {

// head: the list's own head cells (P1 the title, and what else it shows).
void setCashierListHeadTail(books::BookPrintJob& job, SysObject& sys, QMap<QString, QString> head);

} // namespace gl::cashier

#pragma once
// Prints or previews a list grid with the head and tail of the "GLZp" templates: the head
// carries the list's title and "页号：", the tail the unit, the operator and the date.
#include <QString>

namespace gl {
class SysObject;
namespace print {
class RTPrn;
class PrintGridSource;
} // namespace print

// action 1 prints, 2 previews; setupKey: the saved page set-up used. Returns the print
// control's answer (for ShowPrintError); DbError and other errors pass.
long PrintZpList(SysObject& sys, print::RTPrn& prn, print::PrintGridSource* grid, const QString& title, const QString& setupKey,
                 int action);

// The same under the head and tail templates of templateCode (own file "<code>.rep" when the
// template table names none that exists); headP5: the head's fifth text (a month, ...).
long PrintTemplatedList(SysObject& sys, print::RTPrn& prn, print::PrintGridSource* grid, const QString& title,
                        const QString& setupKey, const QString& templateCode, const QString& headP5, int action);

} // namespace gl

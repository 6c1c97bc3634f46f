#pragma once
// Messages for the result codes of the print control.
#include <QString>

namespace gl {

// Text of a print-engine code; empty for 0 and for the codes that show nothing.
QString PrintErrorText(long code);
// Text of an error code of the letter print's initialisation ("未知错误" for a code it does not
// know, 0 included).
QString GetPrintCtlErrorText(long code);
// Shows the text of a print-engine code (error icon, "提示信息"); silent for 0 and for the
// codes without a text. action: 1 print, 2 preview, 3 output (the message is the same).
void ShowPrintError(long code, int action = 1);

} // namespace gl

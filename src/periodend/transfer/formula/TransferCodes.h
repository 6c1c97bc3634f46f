#pragma once
// The error codes of the transfer formulas beyond the language's own (0..3) and their texts,
// shared by the checks of the terms and the outside sources.
#include <QString>

namespace gl::transfer {

// Error codes of the transfer terms, after the language's own (0..3).
enum TransferFormulaCode {
    FmArgCount = 10,
    FmAccount = 11,
    FmMonth = 12,
    FmDirection = 13,
    FmNoDatabase = 14,
    FmDatabaseMissing = 15,
    FmNoTable = 16,
    FmNoExpression = 17,
    FmUnknownFunction = 18,
    FmNoReport = 19,
    FmReportMissing = 20,
    FmNoRow = 21,
    FmNoColumn = 22,
    FmBadKeyword = 23,
    FmNoKeywordValue = 24,
    FmOutsideFolder = 25,  // a TY or RAVO file that is not an outside data file
    FmBadTable = 26,
    FmBadExpression = 27,  // a TY expression or condition outside its grammar
};

// Text of a code of the language or of the terms ("" for 0).
QString GetFormulaErrorText(int code);

} // namespace gl::transfer

#pragma once
// Lengths of the text columns of the company tables, for boxes that must not take more than
// their column keeps (counted as textBytes counts).
#include <QString>

namespace gl::schema {

// Declared length of a text column of a company table (names compared without case);
// 0 when the column is unknown or has no length.
int companyTextLength(const QString& table, const QString& column);

} // namespace gl::schema

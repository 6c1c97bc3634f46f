/*
 * Declares the function that returns the fallback help page as HTML.
 */
#pragma once
#include <QString>

namespace gl {
QString builtInHelpIndex(const QString& title);
} // namespace gl

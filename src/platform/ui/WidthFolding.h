#pragma once
// A validator that reads what a Chinese input method types in full-width mode ("１２", "．")
// as its plain form: the box holds the plain characters and the base validator judges them.
// Typing and pasting alike go through it.
#include "platform/db/NumText.h"

#include <QIntValidator>
#include <QRegularExpressionValidator>

namespace gl::ui {

template <class Base>
class WidthFolding : public Base {
public:
    using Base::Base;
    QValidator::State validate(QString& input, int& pos) const override
    {
        input = gl::foldWidth(input); // one character for one: the caret stays where it was
        return Base::validate(input, pos);
    }
};

using FoldingRegexValidator = WidthFolding<QRegularExpressionValidator>;
using FoldingIntValidator = WidthFolding<QIntValidator>;

} // namespace gl::ui

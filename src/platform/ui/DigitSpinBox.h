#pragma once
// A whole-number box with its up-down in which full-width digits read as digits.
#include "platform/db/NumText.h"

#include <QSpinBox>

namespace gl::ui {

class DigitSpinBox : public QSpinBox {
public:
    using QSpinBox::QSpinBox;

protected:
    QValidator::State validate(QString& text, int& pos) const override
    {
        QString t = foldWidth(text);
        const QValidator::State s = QSpinBox::validate(t, pos);
        if (s == QValidator::Acceptable) text = t;
        return s;
    }
    int valueFromText(const QString& text) const override { return QSpinBox::valueFromText(foldWidth(text)); }
    void fixup(QString& text) const override
    {
        text = foldWidth(text);
        QSpinBox::fixup(text);
    }
};

} // namespace gl::ui

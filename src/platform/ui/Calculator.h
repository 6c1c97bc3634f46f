#pragma once
// The value-returning calculator pop-up ("计算器"): starts at a value, evaluates + - * / and
// brackets over exact decimals, and hands the result back as decimal text.
#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace gl::ui {

// Exact value of an arithmetic text over decimal numbers; out is the decimal text rounded half
// away from zero to at most maxDecimals (no trailing zeros, no exponent). False when the text is
// no expression, divides by zero or leaves the range.
bool evaluateDecimal(const QString& text, QString& out, int maxDecimals = 10);

class Calculator : public QDialog {
    Q_OBJECT
public:
    explicit Calculator(QWidget* owner = nullptr);

    // Starting value (decimal text; empty or bad text starts at 0).
    void setValue(const QString& decimalText);
    // The result once the dialog was confirmed; "0" before.
    QString Value() const { return value_; }
    // Places the pop-up at a position of the owner (owner coordinates).
    void placeAt(int left, int top);

    QLineEdit* txtExpr = nullptr;
    QLabel* lblResult = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

public Q_SLOTS:
    void accept() override;

private:
    void refresh();
    QString value_ = QStringLiteral("0");
};

} // namespace gl::ui

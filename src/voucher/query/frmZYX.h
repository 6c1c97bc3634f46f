#pragma once
// Conditions on the sixteen user-defined items of the vouchers, for the query dialog.
#include <QDialog>
#include <QStringList>
#include <QVariantList>
#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

namespace gl::pz {

class frmpzcx;

// The condition of the typed values: "" when none, else pieces joined by " AND " on the line
// alias l (l.cDefine1 .. l.cDefine16), every value bound.
struct UserDefCondition {
    QString sql;
    QVariantList params;
};

// types and texts hold the sixteen items in order; sqlite names the database the condition is
// for (a number compares with the item's numeric value, which each reads its own way). False
// on the first refused value, with its index (0-based) and message.
bool buildUserDefCondition(const QStringList& types, const QStringList& texts, UserDefCondition& out, bool sqlite, int* badItem = nullptr,
                           QString* message = nullptr);

class frmZYX : public QDialog {
    Q_OBJECT
public:
    explicit frmZYX(frmpzcx* owner);

    bool ok();              // 确定: hands the condition to the query dialog and hides
    void lookup(int index); // lookup of item index + 1 (its button, F2 or F9)

    std::array<QLabel*, 16> Label1{};
    std::array<QLineEdit*, 16> text1{};
    std::array<QPushButton*, 16> cmdCZ{};
    QPushButton *Command1 = nullptr, *Command2 = nullptr;
    QStringList types; // type of each item ("文本", "日期", "整型", "数字" or "")

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    frmpzcx* owner_;
};

} // namespace gl::pz

#pragma once
// The item chooser of the cash-flow detail statement: five lists over the items of one
// project class, each with a blank first entry. The chosen items make the statement's item
// condition (none chosen: every item). The state of each list is kept in a saved condition
// as three whole numbers and a caption.
#include <QStringList>
#include <QWidget>
#include <array>
#include <memory>

class QComboBox;

namespace gl {
class DbConnection;
using DbConnectionPtr = std::shared_ptr<DbConnection>;
} // namespace gl

namespace gl::books::cashflow {

class XmCombos : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCount = 5;
    explicit XmCombos(QWidget* parent = nullptr);

    QString ItemClass = QStringLiteral("98");
    DbConnectionPtr Connection;
    // Fills the lists with the items of the class ("code name", by code).
    void Init();
    // The condition of the lists: the codes of the chosen items, each once, in list order.
    void MakeCond();
    const QStringList& CondCodes() const { return codes_; }
    // State of list index (0-4): chosen (1/0), its position in the list (0 none) and a spare
    // 0; caption: the entry shown ("code name"). False for an index out of range.
    bool GetCombo(int index, long& chosen, long& position, long& spare, QString& caption) const;
    // Puts a saved state back: the entry of the caption's code, else the saved position.
    void SetCombo(int index, long chosen, long position, long spare, const QString& caption);
    // Chooses the item of a code in list index ("" clears it); false when no such item.
    bool chooseCode(int index, const QString& code);
    QComboBox* combo(int index) const { return combos_[size_t(index)]; }

private:
    std::array<QComboBox*, kCount> combos_{};
    QStringList codes_;
};

} // namespace gl::books::cashflow

#pragma once
// The shape checks of the sales-cost transfers. Their role accounts (stock, revenue, cost and,
// at selling or planned price, difference) head subtrees that must be parallel: the k-th
// account of one subtree stands for the same commodity or group as the k-th of the others.
#include <QList>
#include <QString>

namespace gl {
class DbConnection;
}

namespace gl::transfer {

// The columns of an account that the checks and the generators read.
struct CodeRow {
    QString code, name, unit, itemClass, currency;
    int grade = 0;
    bool end = false, dept = false, item = false, cus = false, sup = false, person = false;
    bool debitNature = true; // bproperty
    bool currentAccounts() const { return cus || sup || person; }
};

// The account and every account whose code begins with it, in code order; leaves only when
// asked.
QList<CodeRow> accountSubtree(DbConnection& c, const QString& code, bool leavesOnly = false);

// Who asks: the definition window or the generation (their texts differ).
enum class CheckSide { Definition, Generation };

// One position of the stock (s), revenue (r) and cost (c) subtrees of the sales-cost transfer
// against the grade offsets of the role accounts; the refusal text, empty when it passes.
QString XsCheck(const CodeRow& s, const CodeRow& r, const CodeRow& c, int kcSr, int kcCb, int srCb, CheckSide side);

// Subtrees of the sales-cost transfer: the first refusal, empty when they are parallel;
// sizeFault tells a difference in size from a refused position.
QString salesCostShape(DbConnection& c, const QString& stock, const QString& revenue, const QString& cost, CheckSide side,
                       bool* sizeFault = nullptr);

// One position of the selling-price subtrees: rows[0] stock, [1] revenue (ignored unless
// selling), [2] cost, [3] difference; offsets[i][j] = grade of role i − grade of role j at
// the role accounts. The refusal text, empty when the position passes.
QString SjXsCheck(const CodeRow* rows, const int offsets[4][4], bool selling);

enum class SjShapeFault { None, Empty, Size, Position };
// Subtrees of the selling-price transfer (codes as above; the revenue code is not read unless
// selling): the kind of the first fault and, for a position, its text.
SjShapeFault sjShape(DbConnection& c, const QString codes[4], bool selling, QString& message);

} // namespace gl::transfer

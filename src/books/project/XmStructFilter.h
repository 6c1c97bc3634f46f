#pragma once
// The project filter of the project condition dialogs: five rows over the structure columns
// of a project class (column, comparison, value, and/or with the next row). The projects that
// pass are worked out here from the class's table; no typed text reaches SQL.
#include "platform/session/QueryStore.h"

#include <QStringList>
#include <QWidget>

class QComboBox;
class QLineEdit;

namespace gl {
class SysObject;
}

namespace gl::books::project {

class XmStructFilter : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRows = 5;
    explicit XmStructFilter(QWidget* parent = nullptr);
    // Offers the structure columns of the class (fitemstructure, code and name included).
    void load(SysObject& sys, const QString& itemClass);
    // A row has a column and a value.
    bool isSet() const;
    // Codes of the class's projects that pass the rows, in code order. Throws DbError.
    QStringList codes(SysObject& sys, const QString& itemClass) const;
    // Saved-condition items numbered from first (one a row: field, comparison, value, logic).
    QList<CondItem> items(int first) const;
    void applyItems(const QList<CondItem>& items, int first);

    QComboBox* cboField[kRows] = {};
    QComboBox* cboOp[kRows] = {};
    QLineEdit* txtValue[kRows] = {};
    QComboBox* cboLogic[kRows] = {};
};

// Whether a value passes a comparison ("=", "<>", ">", ">=", "<", "<=", "包含"); numbers
// compare as numbers when both sides read as numbers (full-width digits too), else as text.
bool XmFilterPasses(const QString& value, const QString& op, const QString& wanted);

} // namespace gl::books::project

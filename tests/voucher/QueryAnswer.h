#pragma once
// The query dialog and the voucher list that the list modes of the voucher window show first:
// the dialog confirmed as it proposes, the list's first row picked.
#include "voucher/query/frmPZT.h"
#include "voucher/query/frmpzcx.h"

#include <QDialog>
#include <QTableWidget>
#include <optional>

namespace gl::test {

// The answer when d is the query dialog or the list, else nothing. listed, when given, takes the
// texts of the list's cells.
inline std::optional<int> answerQueryAndList(QDialog* d, QString* listed = nullptr)
{
    if (auto* q = qobject_cast<pz::frmpzcx*>(d)) return q->confirm() ? QDialog::Accepted : QDialog::Rejected;
    if (auto* l = qobject_cast<pz::frmPZT*>(d)) {
        l->fill();
        if (listed)
            for (int r = 0; r < l->MSFlexGrid1->rowCount(); ++r)
                for (int c = 0; c < l->MSFlexGrid1->columnCount(); ++c)
                    if (const QTableWidgetItem* it = l->MSFlexGrid1->item(r, c)) *listed += it->text() + QLatin1Char('\t');
        l->MSFlexGrid1->setCurrentCell(0, 2);
        l->pick();
        return l->result();
    }
    return std::nullopt;
}

} // namespace gl::test

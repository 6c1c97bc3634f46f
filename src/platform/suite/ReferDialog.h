#pragma once
// The archive pick list: a filter box over a grid of archive rows. The typed filter reaches
// the database only as bound LIKE patterns.
#include "platform/db/DbConnection.h"

#include <QDialog>
#include <QVariantMap>
#include <functional>
#include <vector>

class QLineEdit;
class QTableWidget;
class QPushButton;

namespace gl::suite {

struct ReferSource {
    QString title;
    QString from;            // table or join (program text)
    QStringList columns;     // selected columns; the first is the code, the second the name
    QStringList captions;    // headings of the columns
    QStringList searchCols;  // columns the filter box searches (contains, case-insensitive)
    QString where;           // fixed condition with ? marks (program text)
    QVariantList params;     // values of where
    QString orderBy;
};

using ReferRow = QVariantMap; // column -> value

// Rows of the source whose search columns contain filter (all rows for an empty filter).
std::vector<ReferRow> referRows(DbConnection& c, const ReferSource& s, const QString& filter, int limit = 2000);

class ReferDialog : public QDialog {
    Q_OBJECT
public:
    ReferDialog(DbConnectionPtr conn, ReferSource source, const QString& filter, QWidget* parent = nullptr);
    void Requery();
    int rowCount() const;
    bool chooseRow(int row);       // selects a row and accepts
    const ReferRow& chosen() const { return chosen_; }
    bool hasChoice() const { return !chosen_.isEmpty(); }

    QLineEdit* txtFilter = nullptr;
    QTableWidget* grdRefer = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

public Q_SLOTS:
    void accept() override;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    DbConnectionPtr conn_;
    ReferSource source_;
    std::vector<ReferRow> rows_;
    ReferRow chosen_;
};

// Runs a pick-list dialog: modal, or through the test hook when one is set.
// Returns true with the row when the operator chose one.
bool runRefer(DbConnectionPtr conn, const ReferSource& source, const QString& filter, ReferRow& out,
              QWidget* parent = nullptr);
// Test hook: called with the dialog in place of its modal run; it picks a row (chooseRow)
// or leaves it to cancel.
void setReferHook(std::function<void(ReferDialog&)> hook);
void clearReferHook();

} // namespace gl::suite

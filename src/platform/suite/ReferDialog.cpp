/*
 * Turns a ReferSource into one select, keeps the rows it returns in memory, shows them in a grid
 * and hands the picked one back. Each change of the filter text runs Requery, which replaces rows_
 * and refills the grid in the same order, so a grid row number is also an index into rows_. accept
 * copies that row into chosen_, and runRefer looks there, not at the dialog's result code, to
 * learn whether a choice was made.
 */
#include "platform/suite/ReferDialog.h"

#include "platform/db/DbRecordset.h"
#include "platform/suite/SqlLike.h"
#include "platform/ui/MsgBox.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace gl::suite {

namespace {
// One hook for the whole process; while it is set, runRefer never enters the modal loop.
std::function<void(ReferDialog&)> g_hook;
}

void setReferHook(std::function<void(ReferDialog&)> hook) { g_hook = std::move(hook); }
void clearReferHook() { g_hook = nullptr; }

std::vector<ReferRow> referRows(DbConnection& c, const ReferSource& s, const QString& filter, int limit)
{
    // Column names cannot be bound as parameters, so they are checked before they are joined into
    // the statement. from, where and orderBy are joined in as they stand, hence must be program
    // text.
    for (const QString& col : s.columns + s.searchCols) DbConnection::checkedIdentifier(col);
    QString sql = QStringLiteral("select %1 from %2").arg(s.columns.join(u','), s.from);
    QStringList conds;
    QVariantList params;
    // The fixed condition goes first in both lists: its ? marks stand before those of the filter,
    // and params must follow the same order.
    if (!s.where.isEmpty()) {
        conds << u'(' + s.where + u')';
        params += s.params;
    }
    const QString t = filter.trimmed();
    if (!t.isEmpty() && !s.searchCols.isEmpty()) {
        QStringList ors;
        // Each search column needs its own copy of the pattern: two columns and the filter "ab"
        // give two like clauses joined by "or" and "ab" bound twice.
        for (const QString& col : s.searchCols) {
            ors << likeClause(col);
            params << likeContains(t);
        }
        conds << u'(' + ors.join(QStringLiteral(" or ")) + u')';
    }
    if (!conds.isEmpty()) sql += QStringLiteral(" where ") + conds.join(QStringLiteral(" and "));
    // The order also decides which rows are kept when the limit cuts the list.
    sql += QStringLiteral(" order by ") + (s.orderBy.isEmpty() ? s.columns.first() : s.orderBy);
    sql += QStringLiteral(" limit %1").arg(limit);
    std::vector<ReferRow> out;
    DbRecordset rs = c.OpenRecordset(sql, params);
    for (; !rs.Eof(); rs.MoveNext()) {
        ReferRow r;
        for (int i = 0; i < s.columns.size(); ++i) {
            QString key = s.columns[i];
            // Keys drop the table prefix and are lower case: "a.cCode" is stored under "ccode".
            // The last parts of a source's columns must therefore differ, or one value replaces
            // the other.
            const int dot = key.lastIndexOf(u'.');
            if (dot >= 0) key = key.mid(dot + 1);
            r.insert(key.toLower(), rs.value(i));
        }
        out.push_back(std::move(r));
    }
    return out;
}

ReferDialog::ReferDialog(DbConnectionPtr conn, ReferSource source, const QString& filter, QWidget* parent)
    : QDialog(parent), conn_(std::move(conn)), source_(std::move(source))
{
    setObjectName(QStringLiteral("frmRefer"));
    setWindowTitle(source_.title);
    txtFilter = new QLineEdit(filter.trimmed(), this);
    txtFilter->setObjectName(QStringLiteral("txtFilter"));
    grdRefer = new QTableWidget(this);
    grdRefer->setObjectName(QStringLiteral("grdRefer"));
    grdRefer->setColumnCount(source_.captions.size());
    grdRefer->setHorizontalHeaderLabels(source_.captions);
    grdRefer->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdRefer->setSelectionMode(QAbstractItemView::SingleSelection);
    grdRefer->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdRefer->verticalHeader()->hide();
    grdRefer->horizontalHeader()->setStretchLastSection(true);
    cmdOK = new QPushButton(QStringLiteral("确定"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("取消"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(cmdOK, &QPushButton::clicked, this, &ReferDialog::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &ReferDialog::reject);
    connect(grdRefer, &QTableWidget::cellDoubleClicked, this, [this] { accept(); });
    connect(txtFilter, &QLineEdit::textChanged, this, [this] { Requery(); });

    auto* top = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("过滤"), this));
    bar->addWidget(txtFilter, 1);
    top->addLayout(bar);
    top->addWidget(grdRefer, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    top->addLayout(buttons);
    resize(520, 400);
    // The filter text was set before textChanged was connected, so the first load has to be
    // started here.
    Requery();
}

void ReferDialog::Requery()
{
    try {
        rows_ = referRows(*conn_, source_, txtFilter->text());
    } catch (const DbError&) {
        rows_.clear(); // an unusable archive shows an empty list
    }
    grdRefer->setRowCount(int(rows_.size()));
    // With fewer captions than columns the extra columns stay off the grid, yet they are still in
    // the row the caller gets.
    for (int r = 0; r < int(rows_.size()); ++r)
        for (int c = 0; c < source_.columns.size() && c < grdRefer->columnCount(); ++c) {
            QString key = source_.columns[c];
            const int dot = key.lastIndexOf(u'.');
            if (dot >= 0) key = key.mid(dot + 1);
            grdRefer->setItem(r, c, new QTableWidgetItem(rows_[r].value(key.toLower()).toString()));
        }
    // Preselecting the first row lets Enter take it without touching the grid.
    if (!rows_.empty()) grdRefer->setCurrentCell(0, 0);
}

int ReferDialog::rowCount() const { return int(rows_.size()); }

bool ReferDialog::chooseRow(int row)
{
    if (row < 0 || row >= int(rows_.size())) return false;
    grdRefer->setCurrentCell(row, 0);
    accept();
    return true;
}

void ReferDialog::accept()
{
    // An empty list has no current row, so confirming does nothing and the dialog stays open.
    const int r = grdRefer->currentRow();
    if (r < 0 || r >= int(rows_.size())) return;
    chosen_ = rows_[r];
    QDialog::accept();
}

void ReferDialog::keyPressEvent(QKeyEvent* e)
{
    // Moves from the filter box into the grid in one keystroke: with row 0 current, Down focuses
    // the grid and selects row 1.
    if ((e->key() == Qt::Key_Down || e->key() == Qt::Key_Up) && txtFilter->hasFocus()) {
        grdRefer->setFocus();
        const int r = qBound(0, grdRefer->currentRow() + (e->key() == Qt::Key_Down ? 1 : -1), grdRefer->rowCount() - 1);
        grdRefer->setCurrentCell(r, 0);
        return;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool runRefer(DbConnectionPtr conn, const ReferSource& source, const QString& filter, ReferRow& out, QWidget* parent)
{
    ReferDialog dlg(std::move(conn), source, filter, parent);
    if (g_hook) g_hook(dlg);
    else dlg.exec();
    // Works the same after a hook and after exec; out is left untouched when nothing was chosen.
    if (!dlg.hasChoice()) return false;
    out = dlg.chosen();
    return true;
}

} // namespace gl::suite

/*
 * Shows an archive as a filterable list and edits its rows in a dialog built from the field
 * definitions. The editor owns the store and the rows last read; grid row r always stands for
 * rows_[r], so the filter hides rows instead of removing them. Adding and editing open one dialog
 * at a time, which turns its controls back into a row and saves it through the store or through
 * onSave. The dialog closes as accepted only after a save without an error text. After a save, a
 * cancel or a delete attempt the list is read again, and changed is emitted once a save or delete
 * has succeeded.
 */
#include "platform/suite/ArchiveEditor.h"

#include "platform/db/DbRecordset.h"
#include "platform/db/Money.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/WindowClose.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QScrollArea>
#include <QStyle>
#include <QLocale>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace gl::suite {

namespace {

// A stored double as a plain decimal ("0.0001", never "1e-04").
QString floatText(const QVariant& v)
{
    bool ok = false;
    const double d = v.toDouble(&ok);
    // A value that is no number is shown as it is, not as 0.
    if (!ok) return v.toString();
    return QString::number(d, 'f', QLocale::FloatingPointShortest);
}

QString displayText(const FieldDef& f, const QVariant& v)
{
    if (!v.isValid() || v.isNull()) return {};
    switch (f.kind) {
    case FieldKind::Float: return floatText(v);
    case FieldKind::Flag: return v.toBool() ? QStringLiteral("是") : QString();
    case FieldKind::Money: return v.value<Money>().toString(2, true);
    case FieldKind::Date: return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case FieldKind::Choice:
        // Compared as text, so a stored 2 finds an option defined as 2 or "2". Choices filled from
        // choiceSql have no options here and show their stored code.
        for (const auto& o : f.options)
            if (o.first.toString() == v.toString()) return o.second;
        return v.toString();
    default: return v.toString();
    }
}

} // namespace

// ---------------------------------------------------------------- edit dialog

ArchiveEditDialog::ArchiveEditDialog(ArchiveStore& store, const Row& row, bool isNew, QWidget* parent)
    : QDialog(parent), store_(store), original_(row), isNew_(isNew)
{
    const ArchiveDef& def = store.def();
    setObjectName(QStringLiteral("frmArchiveEdit"));
    setWindowTitle((isNew ? QStringLiteral("增加") : QStringLiteral("修改")) + def.kindName);
    // The fields in one or two columns of label and box, inside a scroll area, so that the
    // dialog fits the screen with its buttons whatever the number of fields.
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("formPage"));
    auto* form = new QGridLayout(page);
    int shown = 0;
    for (const FieldDef& f : def.fields)
        if (!f.hidden) ++shown;
    const int columns = shown > 14 ? 2 : 1;
    // Rounds up so that the first column takes the odd field: 15 shown fields make two columns and
    // (15+1)/2 = 8 rows, 8 on the left and 7 on the right.
    const int perColumn = std::max(1, (shown + columns - 1) / columns);
    int placed = 0;
    // Done before the controls are built, since they take their start values from original_. Rows
    // read by the store have an entry for each field, so defaults take effect on new rows and do
    // not disturb the later comparison with the stored row.
    for (const FieldDef& f : def.fields)
        if (!original_.contains(f.column) && f.defaultValue.isValid()) original_.insert(f.column, f.defaultValue);
    for (const FieldDef& f : def.fields) {
        // A hidden field gets no control; its value stays in original_, and values() passes it on
        // unchanged.
        if (f.hidden) continue;
        QWidget* w = nullptr;
        const QVariant v = original_.value(f.column);
        switch (f.kind) {
        case FieldKind::Flag: {
            auto* cb = new QCheckBox(this);
            cb->setChecked(v.toBool());
            cb->setEnabled(!f.readOnly);
            w = cb;
            break;
        }
        case FieldKind::Choice: {
            auto* combo = new QComboBox(this);
            if (!f.options.isEmpty()) {
                // The entry's data is the stored value as text, the same form that findData
                // searches for and values() returns.
                for (const auto& o : f.options) combo->addItem(o.second, o.first.toString());
            } else {
                if (f.choiceBlank) combo->addItem(QString(), QString());
                try {
                    DbRecordset rs = store.conn().OpenRecordset(f.choiceSql);
                    for (; !rs.Eof(); rs.MoveNext()) {
                        const QString code = rs.value(0).toString();
                        const QString name = rs.columnNames().size() > 1 ? rs.value(1).toString() : QString();
                        combo->addItem(name.isEmpty() ? code : code + QStringLiteral(" ") + name, code);
                    }
                } catch (const DbError&) {
                }
            }
            // The key of a saved row is locked here as in the text boxes, in line with update,
            // which puts the old key back in any case.
            combo->setEnabled(!f.readOnly && !(f.key && !isNew));
            // A value with no entry, such as the empty one of a new row, falls back to the first
            // entry; for a choiceSql list with choiceBlank that is the blank one.
            const int i = combo->findData(v.toString());
            combo->setCurrentIndex(i < 0 ? 0 : i);
            w = combo;
            break;
        }
        default: {
            auto* e = new QLineEdit(displayText(f, v), this);
            if (f.kind == FieldKind::Money && v.isValid() && !v.isNull()) e->setText(v.value<Money>().toString(2, false));
            if (f.kind == FieldKind::Date) e->setPlaceholderText(QStringLiteral("yyyy-mm-dd"));
            e->setReadOnly((f.key && !isNew) || f.readOnly);
            w = e;
            break;
        }
        }
        // The column name is what control() searches for, so setValue and values() depend on it.
        w->setObjectName(f.column);
        controls_ << w;
        // The star follows the same condition as validate's check for empty values; change both
        // together.
        auto* label = new QLabel(f.caption + (f.required || (f.key && !f.emptyOk) ? QStringLiteral(" *") : QString()), page);
        label->setBuddy(w);
        w->setParent(page);
        // Fills downwards first. With 8 rows per column the tenth field (placed = 9) gets row 1 of
        // column 1, its label in grid column 2 and its box in grid column 3.
        const int row = placed % perColumn, col = placed / perColumn;
        form->addWidget(label, row, col * 2);
        form->addWidget(w, row, col * 2 + 1);
        ++placed;
    }
    for (int c = 0; c < columns; ++c) form->setColumnStretch(c * 2 + 1, 1);
    // The empty row below the fields takes up spare height, so the fields stay together at the
    // top.
    form->setRowStretch(perColumn, 1);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("scrForm"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // Keeps the scroll area out of the tab order, so Tab moves between fields and buttons.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidget(page);
    const QSize want = page->sizeHint();
    const int bar = scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // Asks for the whole form plus room for a scroll bar, up to a cap: a page 900 high gets 620
    // and scrolls. The caps stay below the dialog's maximum size, which leaves space for the
    // buttons.
    scroll->setMinimumSize(std::min(want.width() + bar + 4, 1180), std::min(want.height() + 4, 620));
    cmdOK = new QPushButton(QStringLiteral("确定"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("取消"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(cmdOK, &QPushButton::clicked, this, &ArchiveEditDialog::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &ArchiveEditDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* top = new QVBoxLayout(this);
    top->addWidget(scroll, 1);
    top->addLayout(buttons);
    setMaximumSize(1280, 800);
    // The dialog opens on its first field the user can type into.
    for (QWidget* w : std::as_const(controls_)) {
        auto* e = qobject_cast<QLineEdit*>(w);
        if (w->isEnabled() && !(e && e->isReadOnly())) {
            w->setFocus();
            break;
        }
    }
}

QWidget* ArchiveEditDialog::control(const QString& column) const
{
    for (QWidget* w : controls_)
        if (w->objectName().compare(column, Qt::CaseInsensitive) == 0) return w;
    return nullptr;
}

void ArchiveEditDialog::setValue(const QString& column, const QVariant& v)
{
    // An unknown or hidden column gives a null control; the casts then all fail and nothing
    // happens.
    QWidget* w = control(column);
    const FieldDef* f = store_.def().field(column);
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setText(f && f->kind == FieldKind::Float && v.isValid() && !v.isNull() ? floatText(v) : v.toString());
    else if (auto* c = qobject_cast<QCheckBox*>(w)) c->setChecked(v.toBool());
    else if (auto* b = qobject_cast<QComboBox*>(w)) {
        const int i = b->findData(v.toString());
        b->setCurrentIndex(i < 0 ? 0 : i);
    }
}

Row ArchiveEditDialog::values() const
{
    // Starts from the row as it was opened, so hidden fields and other entries without a control
    // reach the save too.
    Row r = original_;
    const ArchiveDef& def = store_.def();
    for (const FieldDef& f : def.fields) {
        QWidget* w = control(f.column);
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            const QString t = e->text().trimmed();
            if (f.kind == FieldKind::Date) {
                // Dots are taken as dashes and one-digit months and days are accepted: "2001.2.3"
                // is read as "2001-2-3".
                const QDate d = QDate::fromString(QString(t).replace(u'.', u'-'), QStringLiteral("yyyy-M-d"));
                // Text that is no date is passed on as typed, so validate can refuse it by name;
                // dropping it would save an empty date without a word.
                r[f.column] = t.isEmpty() ? QVariant() : (d.isValid() ? QVariant(d) : QVariant(t));
            } else {
                // Numbers and amounts stay text here; the store reads them when it saves.
                r[f.column] = t;
            }
        } else if (auto* c = qobject_cast<QCheckBox*>(w)) {
            r[f.column] = c->isChecked();
        } else if (auto* b = qobject_cast<QComboBox*>(w)) {
            r[f.column] = b->currentData().toString();
        }
    }
    return r;
}

void ArchiveEditDialog::accept()
{
    const Row r = values();
    QString err;
    // onSave takes the place of the store's own save and follows the same convention, an empty
    // text for success.
    if (onSave) err = onSave(r);
    else err = isNew_ ? store_.insert(r) : store_.update(original_, r);
    if (!err.isEmpty()) {
        ui::MsgBox(err, ui::vbExclamation, QStringLiteral("提示信息"), this);
        // Returning without QDialog::accept keeps the dialog open with everything the user typed.
        return;
    }
    QDialog::accept();
}

// ---------------------------------------------------------------- editor window

ArchiveEditor::ArchiveEditor(DbConnectionPtr conn, ArchiveDef def, QWidget* parent)
    : QWidget(parent), store_(std::make_unique<ArchiveStore>(std::move(conn), std::move(def)))
{
    const ArchiveDef& d = store_->def();
    setWindowTitle(d.title);
    setAttribute(Qt::WA_DeleteOnClose);
    // listed_ points into the definition held by the store, so the pointers last as long as store_
    // does.
    for (const FieldDef& f : d.fields)
        if (f.listed) listed_ << &f;

    grdList = new QTableWidget(this);
    grdList->setObjectName(QStringLiteral("grdList"));
    grdList->setColumnCount(listed_.size());
    QStringList heads;
    for (const FieldDef* f : listed_) heads << f->caption;
    grdList->setHorizontalHeaderLabels(heads);
    grdList->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdList->setSelectionMode(QAbstractItemView::SingleSelection);
    grdList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdList->verticalHeader()->hide();
    grdList->horizontalHeader()->setStretchLastSection(true);
    connect(grdList, &QTableWidget::cellDoubleClicked, this, [this] { editRow(); });

    txtFind = new QLineEdit(this);
    txtFind->setObjectName(QStringLiteral("txtFind"));
    txtFind->setPlaceholderText(QStringLiteral("查找"));
    connect(txtFind, &QLineEdit::textChanged, this, [this] { applyFilter(); });

    auto mk = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    cmdAdd = mk("cmdAdd", QStringLiteral("增加"));
    cmdEdit = mk("cmdEdit", QStringLiteral("修改"));
    cmdDelete = mk("cmdDelete", QStringLiteral("删除"));
    cmdExit = mk("cmdExit", QStringLiteral("退出"));
    connect(cmdAdd, &QPushButton::clicked, this, &ArchiveEditor::addRow);
    connect(cmdEdit, &QPushButton::clicked, this, &ArchiveEditor::editRow);
    connect(cmdDelete, &QPushButton::clicked, this, &ArchiveEditor::deleteRow);
    connect(cmdExit, &QPushButton::clicked, this, [this] { ui::closeWholeWindow(this); });

    auto* bar = new QHBoxLayout;
    for (QPushButton* b : {cmdAdd, cmdEdit, cmdDelete}) bar->addWidget(b);
    bar->addWidget(new QLabel(QStringLiteral("查找"), this));
    bar->addWidget(txtFind, 1);
    bar->addWidget(cmdExit);
    auto* top = new QVBoxLayout(this);
    top->addLayout(bar);
    top->addWidget(grdList, 1);
    resize(720, 460);
    // Comes last because it fills the grid and applies the filter, which needs both grdList and
    // txtFind.
    Requery();
}

ArchiveEditor::~ArchiveEditor()
{
    // Covers a window destroyed without being closed; closed_ keeps onClose from running a second
    // time after closeEvent.
    if (!closed_ && onClose) onClose();
}

void ArchiveEditor::Requery()
{
    // The code is noted before the reload because row numbers may shift when rows were added or
    // removed.
    const QString keep = currentRow().value(store_->def().codeColumn()).toString();
    try {
        rows_ = store_->rows();
    } catch (const DbError& e) {
        // After a failed read the list is emptied rather than left showing rows that may be out of
        // date.
        rows_.clear();
        ui::MsgBox(QStringLiteral("读取%1失败：").arg(store_->def().kindName) + e.description(),
                   ui::vbCritical, QStringLiteral("提示信息"), this);
    }
    grdList->setRowCount(int(rows_.size()));
    for (int r = 0; r < int(rows_.size()); ++r)
        for (int c = 0; c < listed_.size(); ++c)
            grdList->setItem(r, c, new QTableWidgetItem(displayText(*listed_[c], rows_[r].value(listed_[c]->column))));
    // A choice's caption ("外币 × 汇率 = 本位币") is read whole; widths only grow.
    for (int c = 0; c + 1 < listed_.size(); ++c)
        if (listed_[c]->kind == FieldKind::Choice) {
            const int was = grdList->columnWidth(c);
            grdList->resizeColumnToContents(c);
            // A column 100 wide grows to 160 if its content needs that, but goes back to 100 if
            // the content needs just 60.
            if (grdList->columnWidth(c) < was) grdList->setColumnWidth(c, was);
        }
    applyFilter();
    if (!keep.isEmpty()) selectCode(keep);
}

void ArchiveEditor::applyFilter()
{
    const QString t = txtFind->text().trimmed();
    for (int r = 0; r < grdList->rowCount(); ++r) {
        bool show = t.isEmpty();
        // Searches the text as displayed, so a choice is found by its caption and a set flag by
        // "是". The loop stops at the first column that matches.
        for (int c = 0; !show && c < grdList->columnCount(); ++c)
            if (grdList->item(r, c) && grdList->item(r, c)->text().contains(t, Qt::CaseInsensitive)) show = true;
        grdList->setRowHidden(r, !show);
    }
}

Row ArchiveEditor::currentRow() const
{
    const int r = grdList ? grdList->currentRow() : -1;
    // A row hidden by the filter counts as no selection, so edit and delete cannot act on a row
    // the user does not see.
    if (r < 0 || r >= int(rows_.size()) || grdList->isRowHidden(r)) return {};
    return rows_[r];
}

bool ArchiveEditor::selectCode(const QString& code)
{
    const QString col = store_->def().codeColumn();
    // The code must match exactly, and the first row that has it wins. If the filter hides that
    // row, it becomes current in the grid but currentRow still returns nothing.
    for (int r = 0; r < int(rows_.size()); ++r)
        if (rows_[r].value(col).toString() == code) {
            grdList->setCurrentCell(r, 0);
            return true;
        }
    return false;
}

void ArchiveEditor::openDialog(const Row& row, bool isNew)
{
    // open() returns at once, so a second request can arrive while a dialog is still up; it is
    // ignored.
    if (dialog_) return;
    dialog_ = new ArchiveEditDialog(*store_, row, isNew, this);
    dialog_->setAttribute(Qt::WA_DeleteOnClose);
    const QString codeCol = store_->def().codeColumn();
    connect(dialog_, &QDialog::accepted, this, [this, codeCol] {
        // WA_DeleteOnClose deletes through the event loop, so the dialog still exists here and its
        // values can be read.
        const QString code = dialog_->values().value(codeCol).toString().trimmed();
        Requery();
        // Requery goes back to the row selected before; this moves the selection to the saved one,
        // such as a row just added.
        selectCode(code);
        Q_EMIT changed();
    });
    // A cancelled edit may follow a refusal: the list shows again what is stored.
    connect(dialog_, &QDialog::rejected, this, &ArchiveEditor::Requery);
    // Until this runs dialog_ stays set and openDialog refuses, so the pointer is never left
    // pointing at a deleted dialog that blocks the next one.
    connect(dialog_, &QObject::destroyed, this, [this] { dialog_ = nullptr; });
    dialog_->open();
}

void ArchiveEditor::addRow()
{
    Row r;
    // Runs before the dialog adds defaults, which fill only absent columns, so values set here
    // take precedence.
    if (prepareNew) prepareNew(r);
    openDialog(r, true);
}

void ArchiveEditor::editRow()
{
    const Row r = currentRow();
    if (r.isEmpty()) {
        ui::MsgBox(QStringLiteral("请先选择要修改的") + store_->def().kindName, ui::vbInformation,
                   QStringLiteral("提示信息"), this);
        return;
    }
    openDialog(r, false);
}

void ArchiveEditor::deleteRow()
{
    const Row r = currentRow();
    const ArchiveDef& d = store_->def();
    if (r.isEmpty()) {
        ui::MsgBox(QStringLiteral("请先选择要删除的") + d.kindName, ui::vbInformation,
                   QStringLiteral("提示信息"), this);
        return;
    }
    const QString code = r.value(d.codeColumn()).toString();
    if (ui::MsgBox(QStringLiteral("确实要删除%1 %2 吗？").arg(d.kindName, code), int(ui::vbYesNo) | ui::vbQuestion,
                   QStringLiteral("提示信息"), this)
        != ui::vbYes)
        return;
    // Passes the whole row, not just its key, so that remove can refuse if another user has
    // changed it since the list was read.
    const QString err = store_->remove(r);
    if (!err.isEmpty()) {
        ui::MsgBox(err, ui::vbExclamation, QStringLiteral("提示信息"), this);
        Requery(); // shows what is stored now, whatever the refusal
        return;
    }
    Requery();
    Q_EMIT changed();
}

void ArchiveEditor::closeEvent(QCloseEvent* e)
{
    if (!closed_) {
        // Set before the callback, so a further close or the destructor during or after it does
        // not call onClose again.
        closed_ = true;
        if (onClose) onClose();
    }
    QWidget::closeEvent(e);
}

void ArchiveEditor::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Insert: addRow(); return;
    case Qt::Key_Delete: deleteRow(); return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter edits only while the list has the focus; elsewhere, as in the search box, it goes
        // on to the default handling.
        if (grdList->hasFocus()) {
            editRow();
            return;
        }
        break;
    case Qt::Key_Escape: ui::closeWholeWindow(this); return;
    }
    QWidget::keyPressEvent(e);
}

} // namespace gl::suite

#pragma once
// The editor window of one archive: a grid with add, change and delete, and an edit dialog
// whose controls are named after the table's columns.
#include "platform/suite/Archive.h"

#include <QDialog>
#include <QWidget>
#include <functional>
#include <memory>

class QTableWidget;
class QPushButton;
class QLineEdit;
class QFormLayout;

namespace gl::suite {

class ArchiveEditDialog : public QDialog {
    Q_OBJECT
public:
    // row empty: a new row. fixedValues: values the dialog keeps but does not show.
    ArchiveEditDialog(ArchiveStore& store, const Row& row, bool isNew, QWidget* parent = nullptr);
    Row values() const;
    void setValue(const QString& column, const QVariant& v);
    bool isNew() const { return isNew_; }
    // The control of a column (objectName = column name).
    QWidget* control(const QString& column) const;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    // Called when OK passes the dialog's own checks; returns an error text or "".
    std::function<QString(const Row&)> onSave;

public Q_SLOTS:
    void accept() override;

private:
    ArchiveStore& store_;
    Row original_;
    bool isNew_;
    QList<QWidget*> controls_;
};

class ArchiveEditor : public QWidget {
    Q_OBJECT
public:
    ArchiveEditor(DbConnectionPtr conn, ArchiveDef def, QWidget* parent = nullptr);
    ~ArchiveEditor() override;
    ArchiveStore& store() { return *store_; }
    void Requery();
    // Selected row's values (empty when none).
    Row currentRow() const;
    bool selectCode(const QString& code);
    // The edit dialog while one is open.
    ArchiveEditDialog* editDialog() const { return dialog_; }

    QTableWidget* grdList = nullptr;
    QLineEdit* txtFind = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdExit = nullptr;

    // Runs once when the window closes (ends the function's task).
    std::function<void()> onClose;
    // Prepares a new row before the dialog shows (defaults from the selection).
    std::function<void(Row&)> prepareNew;

Q_SIGNALS:
    void changed();

public Q_SLOTS:
    void addRow();
    void editRow();
    void deleteRow();

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void openDialog(const Row& row, bool isNew);
    void applyFilter();

    std::unique_ptr<ArchiveStore> store_;
    std::vector<Row> rows_;
    QList<const FieldDef*> listed_;
    ArchiveEditDialog* dialog_ = nullptr;
    bool closed_ = false;
};

} // namespace gl::suite

#pragma once
// Memo items of accounts "科目指定备查项": per last-grade account the memo columns that voucher
// entry asks for. Leaving an account for another saves its choice.
#include <QDialog>

class QComboBox;
class QListWidget;
class QPushButton;

namespace gl::settings {

class frmCodeRemarkItem : public QDialog {
    Q_OBJECT
public:
    explicit frmCodeRemarkItem(QWidget* parent = nullptr);
    ~frmCodeRemarkItem() override;

    QComboBox* cboCode;
    // The selection list: items to choose and chosen items.
    QListWidget *lstItems, *lstSelItems;
    QPushButton *cmdAdd, *cmdAddAll, *cmdRemove, *cmdRemoveAll, *cmdOK, *cmdCancel;

private:
    void showAccount();
    bool saveAccount(const QString& comboText);
    QString current_;
    QStringList read_; // the shown account's chosen items as read
};

void OpenMemoItems();

} // namespace gl::settings

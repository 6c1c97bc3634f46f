#pragma once
// Start-up settings "总账系统启用": the months the general ledger may start in, voucher numbering,
// exchange-rate method and two voucher controls, for an account set put into use.
#include <QDialog>

class QCheckBox;
class QComboBox;
class QPushButton;
class QRadioButton;

namespace gl::settings {

class frmStart : public QDialog {
    Q_OBJECT
public:
    explicit frmStart(QWidget* parent = nullptr);

    // The last period of the year that ends before the general ledger's start (0 none).
    int BeginPeriod = 0;

    QComboBox* Combo1;
    QRadioButton *Option17, *Option18, *Option3, *Option4;
    QCheckBox *Check9, *Check10, *Check5;
    QRadioButton *Option1, *Option2, *Option5, *Option6, *Option7, *Option8;
    QPushButton *Command1, *Command2;

    // Writes the options shown; throws DbError (nothing written) on failure.
    void SaveStartOptions();

private:
    void LoadStartOptions();
    QString oldBudget_, oldFine_, oldRate_, oldVert_, oldSign_, oldManual_;
};

} // namespace gl::settings

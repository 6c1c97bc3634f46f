#pragma once
// 多栏账定义: the dialog that creates or edits one user-defined multi-column ledger.
#include "books/multicol/DlzDef.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QWidget;

namespace gl {
class SysObject;
}

namespace gl::books::multicol {

class frmDlzDY : public QDialog {
    Q_OBJECT
public:
    // currentName empty: a new definition; else the definition of that name is edited.
    frmDlzDY(std::shared_ptr<SysObject> sys, const QString& currentName, QWidget* parent = nullptr);
    ~frmDlzDY() override;

    // The definition as the dialog holds it now.
    const DlzDefinition& definition() const { return def_; }
    // The name saved last ("" when nothing was saved).
    QString savedName() const { return saved_; }
    // False when the definition to edit was not found.
    bool loaded() const { return loaded_; }

    // Commands (also the buttons).
    void chooseAccount(int index);
    void autoColumns();
    void addColumn();
    void deleteColumn();
    void moveColumn(int step);
    void setFront(bool front);
    void setAnalysis(bool debit);
    void toggleOptions();
    bool save(); // the checks and the save; true when written

    QComboBox* cboKm = nullptr;
    QLineEdit* txtName = nullptr;
    QLineEdit* txtContent = nullptr;
    QGroupBox* Frame4 = nullptr;
    QTableWidget* grdItem = nullptr;
    QPushButton* cmdAuto = nullptr;
    QPushButton* cmdUp = nullptr;
    QPushButton* cmdDown = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdDele = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdOption = nullptr;
    QRadioButton* optAna0 = nullptr; // 分析栏目后置
    QRadioButton* optAna1 = nullptr; // 分析栏目前置
    QGroupBox* Frame3 = nullptr;
    QRadioButton* optDC0 = nullptr;  // 借方分析
    QRadioButton* optDC1 = nullptr;  // 贷方分析
    QCheckBox* chkYe = nullptr;
    QGroupBox* Frame1 = nullptr;
    QTableWidget* Grid = nullptr;    // format preview

protected:
    void reject() override;
    void done(int r) override;

private:
    void build();
    void load(const QString& name);
    void fillGrid();
    void fillPreview();
    void syncLayoutControls();
    void cellEdited(int row, int col);
    void readCell(int row, int col);
    void focusCell(int row, int col);
    void warn(const QString& text);

    std::shared_ptr<SysObject> sys_;
    DlzDefinition def_;
    QString original_;        // name the stored rows carry ("" new)
    QList<qint64> held_;      // identities of the stored rows
    QString saved_;
    bool loaded_ = true;
    bool filling_ = false;
    bool optionsShown_ = false;
    QWidget* lower_ = nullptr;
};

} // namespace gl::books::multicol

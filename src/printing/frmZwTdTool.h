#pragma once
// The continuous-paper template tool "总账套打工具": picks a paper kind, edits one voucher
// layout and one book layout of the kind's template table, saves them into the template and,
// where the account set uses the same kind, into its active layouts; unifies the paper
// positions of a kind, reads the account set's layouts back into the template and copies the
// layouts of another account set and year.
#include "printing/TdTemplateStore.h"

#include <QDialog>
#include <QVariantMap>
#include <QVector>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;

namespace gl {

class SysObject;

// A template name is a plain file name of the template folder: no folder part, no "..", not
// absolute.
bool IsTemplateName(const QString& name);

class frmZwTdTool : public QDialog {
    Q_OBJECT
public:
    // dataPath: the data folder holding the template store; clientPath: client print file.
    frmZwTdTool(std::shared_ptr<SysObject> sys, const QString& dataPath, const QString& clientPath, QWidget* parent = nullptr);
    ~frmZwTdTool() override;

    TdTemplateStore& store() { return *store_; }

    QComboBox* cboPaperStyle;
    QLabel* Label30;
    QPushButton* cmdOk;
    QTabWidget* SSTab1;
    QComboBox *cboPzLx, *cboPzFx, *cboZbLx, *cboZbFx;
    QLineEdit *txtPzName, *txtPzZx, *txtPzHeight, *txtPzWidth, *txtPzLeft, *txtPzTop, *txtPzRight, *txtPzBottom, *txtPzModName,
        *txtPzInveral;
    QLineEdit *txtZbName, *txtZbZx, *txtZbLeft, *txtZbTop, *txtZbHeight, *txtZbUpModName, *txtZbDownModName;
    QTableWidget* SupGrid;
    QCheckBox *Check2, *chkPrnSaveInClient;
    QRadioButton* Option1;
    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4;
    QPushButton *Command1, *Command2, *Command3, *Command4, *cmdExit;
    QComboBox *CboZt, *CboYear;

    // Whether the operator may take the layouts of another account set and year: the tool's
    // right held there. Unset, no other set's layouts are copied.
    std::function<bool(const QString& acc, int year)> mayCopyFrom;

private:
    int currentKind() const;
    QString currentTable() const;
    void paperKindChanged();
    // Fills both type lists of the chosen paper kind; keep chooses again the types chosen
    // before where the lists still hold them.
    void reloadTypes(bool keep);
    void voucherTypeChanged();
    void bookTypeChanged();
    void accountChanged();
    bool checkTemplateFields();
    bool gridLineOk(int row);
    void save();
    void unify();
    void readBack();
    void copyFromSet();
    // The account set's paper kind in list form (client copy when the box is ticked).
    bool agreement(bool& agree);

    std::shared_ptr<SysObject> sys_;
    std::unique_ptr<TdTemplateStore> store_;
    // The template rows of the chosen voucher and book type as they were shown.
    QVector<QVariantMap> shownPz_, shownZb_;
};

} // namespace gl

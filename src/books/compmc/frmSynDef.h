#pragma once
// The definition dialogs of the comprehensive multi-column ledger: "综合多栏明细账定义"
// (name, remark, auxiliary kind, project class, listed user-defined items, column groups and
// calculated columns), "综合多栏账栏目定义" (one column group with its item columns) and
// "定义计算栏" (one calculated column). Nothing reaches the database until the definition
// dialog's OK writes the whole definition in one transaction.
#include "books/compmc/SynDef.h"

#include <QDialog>
#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace gl {
class SysObject;
}

namespace gl::books::compmc {

class frmSynDef : public QDialog {
    Q_OBJECT
public:
    // name: the definition to change; empty for a new one.
    frmSynDef(std::shared_ptr<SysObject> sys, const QString& name, QWidget* parent = nullptr);

    SynDef& def() { return def_; }
    // The definition's auxiliary kind ("" for 无) and project class as the boxes show them.
    QString assKind() const;
    QString itemClass() const;
    void refreshLists(int groupRow = -1, int calcRow = -1);
    void updateKindLock();

    // Commands (the buttons call them; tests call them directly).
    void groupAdd();
    void groupDelete();
    void groupModify();
    void calcAdd();
    void calcDelete();
    void calcModify();
    bool confirm();

    QLineEdit* txtName = nullptr;
    QLineEdit* txtText = nullptr;
    QComboBox* cboAssType = nullptr;
    QComboBox* cboItemClass = nullptr;
    std::array<QCheckBox*, 16> chkSelDef{};
    QListWidget* lstGroup = nullptr;
    QListWidget* lstCalc = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    // Opens the dialogs modally; tests replace it to drive the dialog before it closes.
    static std::function<int(QDialog*)>& execHook();

private:
    std::shared_ptr<SysObject> sys_;
    SynDef def_;
    QString oldName_;
};

class frmSynItemDef : public QDialog {
    Q_OBJECT
public:
    // group: index into def.groups to change, -1 to add.
    frmSynItemDef(std::shared_ptr<SysObject> sys, SynDef& def, int group, const QString& assKind, const QString& itemClass,
                  QWidget* parent = nullptr);

    void addRow();
    bool deleteRow(int row);
    void moveRow(int row, int by);
    bool confirm();
    // Fills a row from typed texts as the cell checks do (account, auxiliary item, value, name).
    bool setRow(int row, const QString& dir, const QString& code, const QString& ass, const QString& defValue,
                const QString& name, const QString& mode, const QString& output);

    QLineEdit* txtGpName = nullptr;
    QComboBox* cboKm = nullptr;
    QComboBox* cboGpDef = nullptr;
    QCheckBox* chkYe = nullptr;
    QTableWidget* grdItemDef = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    bool commitCell(int row, int col);
    QString assText(const QString& code) const;
    bool usedByCalc(const QString& itemName) const;
    // False (with the message, the listed name back) when the calculated columns use the group
    // and the name differs from the listed one.
    bool groupNameFree(const QString& name);
    // Lookup of an account, auxiliary item or user-defined value cell: the chosen text, or a
    // null text when nothing was chosen.
    QString pickCell(int col, const QString& typed);
    QString rowText(int row, int col) const;

    std::shared_ptr<SysObject> sys_;
    SynDef& def_;
    int group_;
    QString assKind_, itemClass_;
    bool filling_ = false;
};

class frmSynCalc : public QDialog {
    Q_OBJECT
public:
    // calc: index into def.calcs to change, -1 to add.
    frmSynCalc(SynDef& def, int calc, QWidget* parent = nullptr);
    void markChosen(int i);
    bool confirm();

    QLineEdit* txtCalcName = nullptr;
    std::array<QComboBox*, 4> cboFomular{};
    std::array<QComboBox*, 4> cboDetail{};
    std::array<QComboBox*, 3> cboMark{};
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    SynDef& def_;
    int calc_;
};

} // namespace gl::books::compmc

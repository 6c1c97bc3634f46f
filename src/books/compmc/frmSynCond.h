#pragma once
// "综合多栏账查询条件": the definition, the months, an auxiliary kind with one item, the
// project class and whether unposted vouchers count. OK checks the conditions, turns the
// typed item into its code, loads the definition and fills the display window.
#include <QDialog>
#include <QPointer>
#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace gl {
class SysObject;
}

namespace gl::books::compmc {

class frmSynDis;

class frmSynCond : public QDialog {
    Q_OBJECT
public:
    explicit frmSynCond(std::shared_ptr<SysObject> sys, QWidget* parent = nullptr);

    // From the list window: the definition's kind and class; false with "该记录可能已被修改或删除！"
    // when its first column-group row is gone.
    bool loadForName(const QString& name);
    // From the display window: its definition and conditions; OK recomputes that window.
    void loadFromWindow(frmSynDis* w);

    QString cItemClass;
    // The display window OK filled (null before).
    frmSynDis* window() const { return win_; }
    // Hides this window while the display window is open (the list window).
    void setListWindow(QWidget* w) { list_ = w; }

    QComboBox* cboName = nullptr;
    QComboBox* cboAssType = nullptr;
    QComboBox* cboItemClass = nullptr;
    QLineEdit* txtCond = nullptr;
    QPushButton* cmdCond = nullptr;
    QComboBox* cboMonthStart = nullptr;
    QComboBox* cboMonthEnd = nullptr;
    QCheckBox* chkInclude = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    // The OK run; false when a check refused (the dialog stays open).
    bool runOK();

private:
    void applyDefinitionKind(const QString& name, bool fromList);
    void assTypeChosen();
    void itemClassChosen();
    void lookup();
    QString resolve(const QString& text) const;

    std::shared_ptr<SysObject> sys_;
    QPointer<frmSynDis> win_;
    QPointer<QWidget> list_;
};

} // namespace gl::books::compmc

#pragma once
// The small dialogs of the custom-transfer window: the head (转账目录), the delete mode
// (请选择删除方式) and the sub-account chooser (选择明细科目).
#include <QDialog>
#include <QStringList>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace gl {
class SysObject;
}

namespace gl::transfer {

// Runs fn; a database or other error is shown ("转账") instead of leaving the handler.
void guarded(const std::function<void()>& fn);
// The text of a common digest code ("" when the code is not one).
QString commonDigestText(SysObject& sys, const QString& code);

class frmZZDYInp : public QDialog {
    Q_OBJECT
public:
    // isAdd: a new transfer; else the head of the shown one (number, text, type code).
    // taken: numbers of the other transfers in the window's list.
    frmZZDYInp(SysObject& sys, bool isAdd, const QStringList& taken, const QString& number, const QString& text,
               const QString& signCode, QWidget* parent = nullptr);
    QLineEdit* Edit1 = nullptr;   // 转账序号
    QLineEdit* Edit2 = nullptr;   // 转账说明
    QComboBox* Combo1 = nullptr;  // 凭证类别
    QPushButton* cmdZY = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    // After OK: the number formatted "0000", the description, the type code and name.
    QString number() const { return number_; }
    QString text() const { return text_; }
    QString signCode() const;
    QString signName() const;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void onOk();
    void pickDigest();
    SysObject& sys_;
    QStringList taken_;
    QString number_, text_;
};

class frmSCFS : public QDialog {
    Q_OBJECT
public:
    frmSCFS(SysObject& sys, QWidget* parent = nullptr);
    QRadioButton* Option1 = nullptr; // 删除当前分录
    QRadioButton* Option2 = nullptr; // 按科目删除
    QLabel* Label1 = nullptr;
    QLineEdit* Text1 = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command1 = nullptr; // 确定
    QPushButton* Command2 = nullptr; // 取消
    bool byAccount() const;
    QString account() const;

private:
    void onOk();
    void setAccountPart(bool on);
    SysObject& sys_;
};

class frmZZDYkmsel : public QDialog {
    Q_OBJECT
public:
    frmZZDYkmsel(const QStringList& codes, QWidget* parent = nullptr);
    QListWidget* List1 = nullptr; // 明细科目
    QListWidget* List2 = nullptr; // 展开科目
    QPushButton* cmdAll = nullptr;    // >>
    QPushButton* cmdOne = nullptr;    // >
    QPushButton* cmdBack = nullptr;   // <
    QPushButton* cmdBackAll = nullptr; // <<
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QStringList chosen() const;

private:
    void move(QListWidget* from, QListWidget* to, bool all);
};

} // namespace gl::transfer

#pragma once
// 辅助项参照: the auxiliary values (person, customer, supplier, department, project) that
// narrow one account of a corresponding transfer. One or two boxes by the account's kind;
// what is typed is resolved, departments must be last-grade. The caller takes values() and
// RetString only after OK; Cancel leaves it as it was.
#include "CorrespondAux.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace gl {
class SysObject;
}

namespace gl::transfer {

class frmFZRef : public QDialog {
    Q_OBJECT
public:
    // kind: the account's auxiliary kind (correspondAuxKind); values: the codes as they stand.
    frmFZRef(SysObject& sys, const QString& kmCode, int kind, const CorrespondKeys& values, QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* txtRef1 = nullptr;
    QLineEdit* txtRef2 = nullptr;
    QPushButton* cmdRef1 = nullptr;
    QPushButton* cmdRef2 = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    // The number of boxes shown (0, 1 or 2).
    int boxes() const { return boxes_; }
    CorrespondKeys values() const { return v_; }
    // The display text handed back by OK.
    QString RetString;

    // Checks and takes the boxes; false (after a message) keeps the dialog open.
    bool takeBoxes();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    bool resolve(QLabel* label, QLineEdit* box);
    void refer(QLabel* label, QLineEdit* box);
    QString display(const QString& caption) const;

    SysObject& sys_;
    QString kmCode_;
    QString itemClass_;
    CorrespondKeys v_;
    int boxes_ = 0;
};

} // namespace gl::transfer

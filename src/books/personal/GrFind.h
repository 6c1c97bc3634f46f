#pragma once
// The find dialogs of the personal books (查找): frmGrKmFind names a department and a person,
// frmGrBmFind a person. Each gives the codes (or the text typed where it names none); the
// windows then look for the row.
#include "books/frame/BookModel.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace gl {
class SysObject;
}

namespace gl::books::personal {

class frmGrKmFind : public QDialog {
    Q_OBJECT
public:
    frmGrKmFind(SysObject* sys, QWidget* parent = nullptr);
    QLineEdit *txtBm, *txtName;
    QPushButton *cmdBmNext, *cmdNameNext, *cmdOk, *cmdCancel;
    QString findDept, findPerson; // set by 确认
    void cmdOk_Click();

private:
    void pickPerson();
    SysObject* sys_;
};

class frmGrBmFind : public QDialog {
    Q_OBJECT
public:
    frmGrBmFind(SysObject* sys, QWidget* parent = nullptr);
    QLineEdit* txtName;
    QPushButton *cmdNameNext, *cmdOk, *cmdCancel;
    QString findPerson;
    void cmdOk_Click();

private:
    SysObject* sys_;
};

// The first row of rows whose cells at the columns equal the texts (an empty text matches
// any cell); -1 when none.
struct GrFindKey {
    int col;
    QString text;
};
int GrFindRow(const QVector<BookRow>& rows, const QList<GrFindKey>& keys);

} // namespace gl::books::personal

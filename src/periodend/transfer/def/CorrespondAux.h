#pragma once
// Auxiliary items of a corresponding transfer's account: the kind of combination the account
// keeps (which boxes the item dialog shows) and the display text of a row's item codes.
#include <QString>
#include <QStringList>

namespace gl {
class SysObject;
struct KmPro;
}

namespace gl::transfer {

// Item codes of one side of a corresponding transfer; empty = not given (every value).
struct CorrespondKeys {
    QString person, cus, sup, dept, itemClass, item;
    bool operator==(const CorrespondKeys&) const = default;
    // By position 0 person, 1 customer, 2 supplier, 3 department, 4 project class, 5 project.
    QString at(int i) const;
    void set(int i, const QString& v);
};

// 0 none, 1 person, 2 customer, 3 supplier, 4 department, 5 project, 6 customer + project,
// 7 supplier + project, 8 department + project, 9 customer + department,
// 10 supplier + department; other combinations fall back to 8, 7, 6 by department, supplier,
// customer. previous is kept when nothing fits.
int correspondAuxKind(const KmPro& km, int previous = 0);

// The display text of the item codes on account code: the parts the account keeps, joined
// by a comma; a project needs its class and code.
QString correspondAuxText(SysObject& sys, const QString& code, const CorrespondKeys& k);

// The 25 column captions of a list of corresponding transfers, one line per in account
// (the definitions' print grid and the generation window's list).
QStringList correspondListHeaders();

} // namespace gl::transfer

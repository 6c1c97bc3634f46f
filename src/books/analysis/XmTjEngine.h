#pragma once
// Project statistics table (项目统计表) by project: for the projects of one class, the
// opening, debit, credit and closing of the chosen accounts over a range of months, one
// quantity, foreign-amount and amount column per chosen account; four rows per project and
// per category of every grade above it, and four total rows. The crosstab is done here from
// one grouped read of the auxiliary balances. In the department layout (项目部门类) each
// project is split by department: four rows per project and department, the category rows
// summing every department. No widget here.
#include "books/deptproj/mdlXmZ.h"
#include "platform/db/Money.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

namespace gl {
class SysObject;
}

namespace gl::books {
class BookStop;
}

namespace gl::books::analysis {

struct XmTjCond {
    QString itemClass;
    QStringList projects;  // chosen project codes; empty = every project of the class
    QStringList accounts;  // chosen accounts (at most 79), in the order of the choice
    int m1 = 1, m2 = 12;
    bool byDept = false;   // 项目部门类: rows per project and department
    bool showItems = true; // 显示项目: the project rows are shown (the totals count them either way)
    int gradeFrom = 1, gradeTo = 99; // 项目级次范围: the category rows shown, by grade
};

// One account column triple.
struct XmTjCell {
    double qty = 0;
    Money fc, amt;
};

struct XmTjRow {
    enum Kind { Project, Category, Total };
    Kind kind = Project;
    int tj = 1;            // 1 期初, 2 借方, 3 贷方, 4 期末
    QString catCode;       // cXmFLCode
    QString itemCode;      // projects only
    QString deptCode, deptName; // project rows of the department layout
    QString dispName;      // cXmDispName
    QStringList lszd;      // the project's structure values, formatted; empty texts elsewhere
    int grade = 0;         // category rows
    Money hj;              // HJJE: signed for 期初/期末 (debit positive), plain for 借方/贷方
    QVector<XmTjCell> cells; // one per chosen account
};

// True for the inventory class "ch": its projects are the inventory archive's goods
// (Inventory, categories in InventoryClass) instead of an item table of its own.
bool XmTjIsInventory(const QString& itemClass);
// The projects of a class as "code name", by code: the inventory archive for "ch". Empty for
// an unknown class. Throws DbError.
QStringList XmTjClassProjects(SysObject& sys, const QString& itemClass);

// The class's structure columns shown beside each project (listed fields other than code and
// name, in their order). Throws DbError.
QList<deptproj::XmListCol> XmTjStructCols(SysObject& sys, const QString& itemClass);
// Number of category grades of a class: the parts of its coding rule, or the deepest grade
// its categories have when that is deeper; at least 1.
int XmTjCatGrades(SysObject& sys, const QString& itemClass);
// Caption of the first column: "项目分类及" and the caption of the class's name field.
QString XmTjNameCaption(SysObject& sys, const QString& itemClass);
// A stored structure value as the table shows it: type 5 "是"/"否" (empty is "否"), type 4 a
// date as yyyy.MM.dd, anything else as stored.
QString XmTjStructText(const QVariant& v, int type);

// Progress texts while the rows are computed ("正在计算项目：" and the project's name, ...).
using XmTjProgress = std::function<void(const QString&)>;

// Rows in display order: under each category its four category rows, then its projects by
// name (in the department layout each with its departments by name), then the
// sub-categories; the four 合计 rows last. Only the categories of the chosen grades and, when
// asked, the projects are shown; the totals hold every project all the same. A stopped run returns no rows (partial totals would
// be wrong). Throws DbError.
QVector<XmTjRow> LoadXmTj(SysObject& sys, const XmTjCond& c, BookStop* stop = nullptr, const XmTjProgress& say = {});

// "期初", "借方", "贷方", "期末".
QString XmTjKindText(int tj);
// Shown direction and total: balances show 借/贷/平 and the amount without its sign.
QString XmTjDirection(const XmTjRow& r);
// Cells of a row as the grid, print and export show them: name (first row of a group only),
// the department (department layout, first row of a group only), the structure values (first
// row of a group only), kind, direction, total, then quantity, foreign amount and amount per
// account.
QStringList XmTjCells(const XmTjRow& r, int qtyDecimals = 2, bool byDept = false);
// Header rows 0 (captions and account groups) and 1 (measures) for the given accounts; the
// structure captions stand after the name (and department).
QStringList XmTjHeader(SysObject& sys, const QStringList& accounts, int row, bool byDept = false,
                       const QStringList& structCaptions = {}, const QString& nameCaption = QStringLiteral("项目"));

} // namespace gl::books::analysis

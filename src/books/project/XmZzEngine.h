#pragma once
// Project general ledgers: balances of a project class by project, account, department and
// project, or project category, read from the auxiliary balances (and the unposted lines when
// asked), the grid layout they share (key columns, the class's list columns, twenty value
// columns) and their rows. No widget here.
#include "books/deptproj/mdlXmZ.h"
#include "books/frame/BookModel.h"
#include "books/frame/FzYeGrid.h"

#include <QHash>
#include <QSet>

namespace gl::books::project {

// Row kinds of the balance query.
enum XmZzMode {
    xmKmProjects = 1,     // projects of one account
    xmClassAccounts = 2,  // accounts of the class (one project or all)
    xmClassProjects = 3,  // projects of the class over a set of accounts
    xmDeptProjects = 4,   // departments by projects of one account
    xmCategories = 5,     // project categories of one account (a range of grades)
    xmCategoryProjects = 6, // projects of one category of one account
};

struct XmZzQuery {
    int mode = xmKmProjects;
    QString itemClass;
    QString account;          // modes 1, 4, 5, 6: last grade exactly, else its sub-accounts
    QStringList accounts;     // modes 2, 3: only these accounts ("" all of the class)
    QString dept;             // modes 2, 3, 4: a department (not last grade: its sub-departments)
    QStringList projects;     // modes 1, 4: only these projects (empty: all)
    QString project;          // mode 2: one project ("" all)
    QString category;         // mode 6
    int gradeFrom = 1, gradeTo = 1; // mode 5
    int m1 = 1, m2 = 12;
    bool include = false;     // unposted lines too
};

struct XmZzRow {
    // Mode 1, 3, 6: project code, name; 2: account code, name, English name; 4: department
    // code, name, project code, name; 5: category code, name.
    QStringList keys;
    FzYeFigures f;
    // 0 detail; 1 total (mode 4: total of a department); 2 mode 4 total of a project over the
    // departments; 3 mode 4 grand total.
    int total = 0;
};

// Projects the operator may read: all unless auxiliary rights bind the operator and projects
// of the class are under rights.
struct XmRights {
    bool limited = false;
    QSet<QString> allowed;
    bool allows(const QString& item) const { return !limited || allowed.contains(item); }
};
XmRights XmReadRights(SysObject& sys, const QString& itemClass);

// Rows of a query in key order, the total rows last (mode 4: department totals after each
// department, project totals and the grand total at the end). Projects the operator may not
// read count nowhere. Throws DbError, std::invalid_argument for a bad mode, class or month.
QVector<XmZzRow> FillXmZzRows(SysObject& sys, const XmZzQuery& q, BookStop* stop = nullptr);

// 项目科目总账 of several last-grade accounts in one grouped read: the rows of each account as
// FillXmZzRows gives them (an account without rows: the total row alone).
QHash<QString, QVector<XmZzRow>> FillXmKmZzRows(SysObject& sys, const XmZzQuery& q, const QStringList& accounts,
                                                BookStop* stop = nullptr);

// Accounts kept by project of a class ("code name", in code order): every grade, a parent
// account standing for the lines of its sub-accounts; leafOnly keeps the last grade alone (the
// account lists whose accounts are summed side by side). All project accounts when the class is
// empty; withDept keeps those kept by department too.
QStringList XmAccounts(SysObject& sys, const QString& itemClass, bool leafOnly = false, bool withDept = false);
// Condition on ccode for an account: a last-grade one exactly, a parent its sub-accounts.
QString XmAccountWhere(SysObject& sys, const QString& code, QVariantList& params);

// Whether a selection has anything to show in the year: valid posted lines (any valid line with
// include) or a balance. Empty parts take any: the account (its sub-accounts with it), the
// class, the project, the department (those below it with it). Throws DbError.
struct XmEntriesQuery {
    QString account, itemClass, project, dept;
    bool include = false;
};
bool XmHasEntries(SysObject& sys, const XmEntriesQuery& q);
// Projects of a class the operator may read ("code name").
QStringList XmProjects(SysObject& sys, const QString& itemClass);
// Project classes ("code name") that have their project table (not inventory class "ch").
QStringList XmClasses(SysObject& sys);
// Leaf length of a category grade by the class's coding rule ("2-2": grade 1 → 2, 2 → 4).
int XmCatLength(const QString& rule, int grade);
// Number of category grades of a coding rule ("1-2": 2); the grade of a category code by its
// length (0 when no grade has that length).
int XmCatGradeCount(const QString& rule);
int XmCatGradeOf(const QString& rule, const QString& category);

// ---- grid layout of the project general ledgers ----
// Row kind of the layout: 0 projects (by account), 1 accounts (detailed view), 2 department
// then project, 4 projects (over accounts), 5 project then department, 6 categories,
// 7 projects of a category.
struct XmZzLayoutArgs {
    int rowKind = 0;
    QString pageStyle;
    QList<deptproj::XmListCol> listCols;
    bool showList = false;
    bool showCumulative = false;
    QString className = QStringLiteral("项目");
    QList<int> savedWidths;      // kept widths without the list columns; empty: defaults
    BookColWidths widths;
};
// Columns 0 blank, 1-4 keys, the list columns, then from n+5: opening direction, opening
// (quantity, foreign, amount), period debit, period credit, cumulative debit, cumulative
// credit, closing direction, closing, and two blank columns.
BookLayout XmZzLayout(const XmZzLayoutArgs& a);
// First value column (the opening direction).
inline int XmValueFirst(int listCount) { return listCount + 5; }
// List columns of a laid-out grid (columns named "list_…").
int XmListCount(const BookLayout& l);
// Kept widths hold no list columns, so every class keeps one shape: columns 0-4 take entries
// 0-4, value column i (from n+5 on) entry i − n. The width of each column of the layout; 0
// where it keeps its default (list columns, missing or zero entries).
QList<int> XmKeptToColumns(const BookLayout& l, const QList<int>& kept);

// Grid rows of the layout: keys as the row kind places them, list values of each project
// (sums of the summed columns on the total row), figures with direction words, 合计 rows.
// List values of the projects of a class: code → the shown text of each list column.
using XmListValues = QHash<QString, QStringList>;
XmListValues XmReadListValues(SysObject& sys, const QString& itemClass, const QList<deptproj::XmListCol>& cols);
// lists: the values read before (null: read them).
QVector<BookRow> XmZzBookRows(SysObject& sys, const QVector<XmZzRow>& rows, int rowKind, const QString& itemClass,
                              const QList<deptproj::XmListCol>& listCols, const XmListValues* lists = nullptr);

// Three-column ledger of one account and project: opening, then per month with movement a
// month row and a year-cumulative row (layout of the general ledger's three-column book).
QVector<BookRow> XmSlZzRows(SysObject& sys, const QString& account, const QString& itemClass, const QString& project, bool include);

} // namespace gl::books::project

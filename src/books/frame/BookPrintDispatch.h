#pragma once
// Print and preview of the department, project, personal, digest-summary, reconciliation,
// cash-flow and construction books: from a book key, the page style and the facts of the
// window, the head texts, the format key, the body grid and its repeated columns.
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace gl {
class SysObject;
namespace print {
class RTPrn;
class PrintGridSource;
class PrintHeaderSource;
} // namespace print
} // namespace gl

namespace gl::books {

// What a calling window shows: its name, its labels, its grids by control name.
struct ZzBookWindow {
    QString name;                                         // "frmGrGrmx", ...
    QMap<QString, QString> labels;                        // caption by label name ("lblHead", ...)
    QSet<QString> hiddenLabels;                           // labels that are not visible
    QMap<QString, const print::PrintGridSource*> grids;   // "KvgridSP1", "KvgridSP2", "kvGrdDis", "VouchGrid",
                                                          // "GridTong", "GridLing", "GrdXMTJ", "MsGrid1_0".."MsGrid1_2"
    QMap<QString, const print::PrintHeaderSource*> headers; // "Header", "Header_0".."Header_2"
    QMap<QString, int> fixedCols;                         // FixedCols by grid name
    bool kvgridSP2Visible = false;
    QString ssTabCaption;                                 // BmSZ: "全部", "收入科目", "费用科目"
    bool bBmXm = false;                                   // XmTJ
    QString label(const QString& n) const { return labels.value(n); }
    bool visible(const QString& n) const { return labels.contains(n) && !hiddenLabels.contains(n); }
};

struct ZzBookArgs {
    QString account, dept, item, itemClass, extra;
    std::optional<long> lastRepeat;
};

// Format key of a book key and a page style ("BmSLMxz", "外币金额式" -> "GLBmMxzWb").
QString ZzFormatKey(const QString& key, const QString& style);
// Head columns of the key's layout.
QStringList ZzHeadColumns(const QString& key);
// The head row (a column not written is missing).
QMap<QString, QString> ZzHeadRow(SysObject& sys, const QString& key, const ZzBookWindow& w, const QString& style,
                                 const ZzBookArgs& args);
// The body grid, its header and the last repeated column of the key.
struct ZzGridBinding {
    const print::PrintGridSource* grid = nullptr;
    const print::PrintHeaderSource* header = nullptr;
    long repeatEnd = 0;
};
ZzGridBinding ZzBindGrid(const QString& key, const ZzBookWindow& w, const ZzBookArgs& args);

// action 1 preview, 2 print, any other: tables and control prepared, nothing printed.
// True when the control reported success; a failure has been shown.
bool PrintZzBook(print::RTPrn& ctl, SysObject& sys, const QString& key, const ZzBookWindow& w, const QString& style,
                 int action, const ZzBookArgs& args = {});
void ZzPageSetup(print::RTPrn& ctl, const QString& key, const QString& style = QStringLiteral("金额式"));

// Account caption of print heads: the names of the grades down to the account joined by "/",
// then "(" + code + ")"; shortened to first grade + "/.../" + own name from 90 bytes on.
QString KmPrnCaption(SysObject& sys, const QString& code);
QString KmPrnCaption(const QString& code, const QList<int>& gradeLens, const std::function<QString(const QString&)>& nameOf);

} // namespace gl::books

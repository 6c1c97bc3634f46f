#pragma once
// The account auxiliary ledgers (科目辅助明细账 GL8901, 科目辅助汇总账 GL8902): the
// conditions, the XML query handed to the account-book service, the reading of its XML
// answer and the grid columns the answer's rows are laid into. No database and no widget.
#include "books/frame/BookModel.h"
#include "books/frame/MxzLayout.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

namespace gl::books::codeacc {

enum class CodeAccMode { Detail = 1, Summary = 2 };

inline QString codeAccFuncId(CodeAccMode m)
{
    return m == CodeAccMode::Detail ? QStringLiteral("GL8901") : QStringLiteral("GL8902");
}
inline QString codeAccCaption(CodeAccMode m)
{
    return m == CodeAccMode::Detail ? QStringLiteral("科目辅助明细账") : QStringLiteral("科目辅助汇总账");
}
// The help topic of the ledger's window and of its condition dialog.
inline QString codeAccHelpTopic(CodeAccMode m)
{
    return m == CodeAccMode::Detail ? QStringLiteral("90200125") : QStringLiteral("90200021");
}
// Grid column of the first auxiliary column: 6 in the detail ledger, 2 in the summary ledger.
inline int conAssCol(CodeAccMode m) { return m == CodeAccMode::Detail ? 6 : 2; }

// The five auxiliary kinds in their fixed order.
struct AssKind {
    QString name; // "部门", "个人", "客户", "供应商", "项目"
    QString key;  // "dept", "person", "cus", "sup", "item"
};
const QVector<AssKind>& assKinds();
// "客户部门" -> "cus,dept," (names replaced by key + "," in the fixed order of replacement).
QString kindsList(const QString& accOrder);
// Keys of the statistics style in its order ("客户部门" -> cus, dept).
QStringList kindKeys(const QString& accOrder);
// Names of the statistics style in its order.
QStringList kindNames(const QString& accOrder);
// Names of the ticked kinds run together in the fixed order (the key of kept widths).
QString assKeyOf(const QString& accOrder);

// What the condition dialog hands over. Range texts are as typed ("code name").
struct CodeAccCond {
    QString codeFrom, codeTo;
    QString monthFromText, monthToText;
    int monthFrom = 1, monthTo = 1;
    bool dept = false, person = false, cus = false, sup = false, item = false;
    QString deptFrom, deptTo, personFrom, personTo, cusFrom, cusTo, supFrom, supTo, itemFrom, itemTo;
    QString itemClassName, itemClassCode;
    bool include = false;
    QString accOrder; // statistics style
};

// The query text of a condition: kvinterface/query with the elements of the exchange.
// Ranges of unticked kinds go out empty; texts are cut at their first blank.
QString getQryXml(const CodeAccCond& c);

// The query as the account-book service reads it.
struct AssQuery {
    int periodStart = 1, periodEnd = 12;
    QString codeStart, codeEnd;
    QMap<QString, QPair<QString, QString>> ranges; // key -> start, end (empty: open)
    QString itemClass;
    bool include = false;
    QStringList order; // kind keys in statistics order
    int pageRecord = 20000;
};
// False with a reason for a text that is no query of this shape.
bool parseQuery(const QString& xml, AssQuery& out, QString* error = nullptr);

// One answer row: its attributes as texts.
using AssRow = QMap<QString, QString>;
struct AssAnswer {
    bool wellFormed = false;
    bool success = false;
    int totalRecords = 0;
    QVector<AssRow> rows;
};
AssAnswer readAnswer(const QString& xml);
// Writes an answer document (the service's side of the exchange).
QString writeAnswer(bool success, const QVector<AssRow>& rows);

// Grid of a book: 2n + 23 columns (detail) or 2n + 18 (summary), two caption rows.
BookLayout codeAccLayout(CodeAccMode mode, const QStringList& names, PageStyle style, int year,
                         const BookColWidths& widths);
// Logical number of a grid column: columns left of the kinds keep theirs, a kind's name
// column counts as conAssCol, its code column 100, those right of the kinds index - 2n + 1.
int logicalColumn(CodeAccMode mode, int n, int col);

// Cells of one answer row; rows of the answer stay in their order. hint: the progress text.
QStringList detailCells(const AssRow& a, const QStringList& keys, QString* hint = nullptr);
QStringList summaryCells(const AssRow& a, const QStringList& keys, const QString& accOrder, QString* hint = nullptr);
// The answer's rows as frame rows (kind, mark colour of unposted lines, drill keys).
QVector<BookRow> answerRows(CodeAccMode mode, const AssAnswer& a, const QString& accOrder);

// Heading texts: "科目: 1001(现金) - 1002(银行存款)", "期间:..." and "----客户部门明细账".
QString codeLabel(const QString& from, const QString& to);
QString monthLabel(const QString& from, const QString& to);
QString subHeadLabel(CodeAccMode mode, const QString& accOrder);

} // namespace gl::books::codeacc

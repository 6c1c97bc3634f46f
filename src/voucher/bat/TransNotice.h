#pragma once
// The transfer notice of a voucher: one printed notice per line on an account marked for it,
// telling the responsible unit about the amount booked, in figures and in capitals.
#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace gl::print {
class PrintTableData;
}

namespace gl::pz {

// Amount text in Chinese capitals for the notice's total line: an empty text for zero, "零元整"
// for a text that is no amount (an empty one included); grouping commas are read.
QString NumStrtoChinese(const QString& amount);
// Amount text of a line: "" for empty, and for zero when blankZero; two decimals, thousands
// grouped from 10 on; "" for a text that is not a plain number.
QString FmtJeText(const QString& text);
QString FmtJe(const QVariant& value, bool blankZero = true);

// A last-grade account marked for the notice (code.bend and code.breport).
bool IsReportKm(const QString& code);
// Name of the account set's supervisor; empty when there is none.
QString GetMasterName();
// Company name of the account set.
QString accountUnitName();

// The five captions of the notice (title, responsible unit, voucher number, compiling unit,
// compiler), from the options "90".."94" of "GL"; the usual texts where a row is missing or
// holds another option's value (a paper size, a number, a yes or no).
QStringList noticeCaptions();
// Adds the print template row of the notice when the set has none.
void ensureNoticeTemplate();

struct NoticeLine {
    bool marked = true;
    QString ccode, kmName, unit, digest, debit, credit, attachCount, attachNames, remarks;
};

struct NoticeVoucher {
    bool found = false;
    QDate date;
    QString csign;
    int number = 0;
    QString checker, maker;
    QList<NoticeLine> lines; // only lines on notice accounts
    QString numberText() const; // "记-0001"
};
NoticeVoucher loadNoticeVoucher(const QDate& date, const QString& csign, int number);

// What one notice prints: head and tail rows and the body grid.
struct NoticeFooter {
    QString company, supervisor, checker, maker;
    QStringList captions;
};
QMap<QString, QString> noticeHead(const NoticeVoucher& v, const NoticeLine& l, const NoticeFooter& f);
QMap<QString, QString> noticeTail(const NoticeLine& l, const NoticeFooter& f);
void fillNoticeGrid(print::PrintTableData& grid, const NoticeLine& l);
const QStringList& noticeHeadColumns();
const QStringList& noticeTailColumns();

} // namespace gl::pz

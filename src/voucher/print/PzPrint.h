#pragma once
// Voucher printing and export: which vouchers are put out, how each becomes a sheet of the
// page engine, and the export rows.
#include "glshared/MoneyCapitals.h"
#include "platform/db/Money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

class QPagedPaintDevice;
class QWidget;
class QDialog;

namespace gl::print {
struct PrintJob;
}

namespace gl::pz {

struct PzKey {
    int ibook = 0, iperiod = 0, isignseq = 0, ino_id = 0;
    QString csign;
};

// An amount in Chinese capitals (glshared).
using gl::moneyCapitals;

// "1,5,7-9,2" -> 1 5 7 8 9 2; false for anything malformed (empty items, reversed ranges).
bool parseNoRange(const QString& text, QList<int>& out);

// Range of vouchers: empty sign = all types, empty numbers = all numbers, empty maker = anyone.
struct PzRange {
    int periodFrom = 1, periodTo = 12;
    QString csign;
    QString numbers;
    QString maker;
    bool posted = false;
    QString outSys;       // export: only vouchers of this outside system ("" or "GL" = all)
};
// Keys of the vouchers in the range the operator may read, in type, period and number order.
// error receives "凭证范围字符串非法" for a malformed number list.
QList<PzKey> selectRange(const PzRange& r, QString* error = nullptr);

enum PzPrintStyle { StyleAmount = 0, StyleQtyFc = 1 };

struct PzPrintLine {
    QString hzccode;       // account the line prints under: its own or its summary account
    QString hzdigest;      // digest as entered
    QString digest, account;
    QString detailAccount; // the line's own account text
    Money md, mc;
    Money yb;              // foreign amount
    QString nfrat, ns, dj; // rate, quantity, unit price as printed; empty when none
    QString ccode;
    bool dc = true;        // debit
};

struct PzPrintVoucher {
    PzKey key;
    QString csign, signName;
    QDate date;
    QString docs;          // attached documents, empty when none
    QString flagText;      // "作废", "有错误" or empty
    QString cbill, ccheck, cbook, ccashier;
    QString ctext1, ctext2;
    QString master;        // supervisor signature
    QList<PzPrintLine> lines;
    Money totalMd, totalMc;
    bool plain = true;     // no line on a currency or quantity account
};

struct PzPrintOptions {
    PzPrintStyle style = StyleAmount;
    bool merged = false;       // lines on the same account, side (and digest) print as one
    bool mergeByDigest = false;
    bool onlyMatching = false; // leave out vouchers of the other style
    int linesPerSheet = 5;
    QString company;           // "[account set]company name"
    QString currencyLine;      // "本币：人民币  单位：元" or empty
    bool printCodes = true;    // account codes beside the names
    bool footerNames = true;   // poster, auditor, cashier and maker in the footer
    bool fitPrint = false;     // a pre-printed form: date as 年月日, no rulings
};
// The options of the account set: lines per sheet, merging, codes, names, company and the
// currency line.
PzPrintOptions accountPrintOptions(PzPrintStyle style);

// Reads a stored voucher; false when it has no line.
bool loadPrintVoucher(const PzKey& key, const PzPrintOptions& o, PzPrintVoucher& out);
// Vouchers of the keys, each once, leaving out those of the other style when asked. progress,
// when given, is called after each voucher with the count done and the total; returning false
// stops the preparation (stopped = true) and gives the vouchers read until then.
QList<PzPrintVoucher> loadPrintVouchers(const QList<PzKey>& keys, const PzPrintOptions& o,
                                        const std::function<bool(int, int)>& progress = {}, bool* stopped = nullptr);

struct PzLayout;
// One job per voucher on the page of the layout (the plain layout of the style when none is
// given), head and tail from its title template; its sheets repeat the head and tail and the
// last sheet ends with the totals and the capitals. Empty with error set when the template
// cannot be read.
// Body rows of a voucher's sheets: perSheet lines a sheet, each sheet closed by a total row
// that carries total on the last sheet and is blank on the others.
QVector<QStringList> pzSheetRows(const QVector<QStringList>& lines, const QStringList& total, int perSheet);
// Columns of a voucher on plain paper: amounts as wide as their widest text, the text
// columns sharing the rest of the paper's width; texts wrap rather than being cut.
void fitPzColumns(print::PrintJob& j, const PzLayout& page);
QList<print::PrintJob> composeJobs(const QList<PzPrintVoucher>& vs, const PzPrintOptions& o,
                                   const PzLayout* layout = nullptr, QString* error = nullptr);
// Sheets a job takes (0 when it cannot be laid out).
int sheetCount(const print::PrintJob& job);
// Paints the jobs one after another; sheets, when given, are the 1-based sheets of each job to
// paint. 0 or a print code.
int renderJobs(const QList<print::PrintJob>& jobs, QPagedPaintDevice* dev, const QList<int>& sheets = {});
int printJobsToPdf(const QList<print::PrintJob>& jobs, const QString& path, const QList<int>& sheets = {});
int printJobs(const QList<print::PrintJob>& jobs, QWidget* parent, bool showDialog, const QList<int>& sheets = {});
int previewJobs(const QList<print::PrintJob>& jobs, QWidget* parent, const QList<int>& sheets = {});
// What a failed print (what 1) or preview (2) says: the failure in words, the code only for
// one that has none.
QString pzPrintFailureText(int what, int rc);
// How the preview window is run (tests show it without waiting); the default runs it modally.
void setPreviewRunner(std::function<int(QDialog*)> runner);
std::function<int(QDialog*)> previewRunner();

// Export: one row per stored line without merging, under a head row naming the export, its
// account set, company and year and the legend of the fields. Empty text on success, else
// the reason. sysName other than "GL" keeps only that system's vouchers of a range.
QStringList exportColumns();
QStringList exportLegend();
QVector<QStringList> exportRows(const QList<PzKey>& keys);
QString exportVouchers(const QList<PzKey>& keys, const QString& path);

} // namespace gl::pz

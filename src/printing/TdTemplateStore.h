#pragma once
// Continuous-paper layouts: paper kinds, the places the layouts are kept (company table
// GL_mybooktype, its client copy, the template file with one table per paper kind), the
// unit conversions and the small lookups the template tool uses.
#include "platform/db/DbConnection.h"

#include <QString>
#include <QVector>
#include <functional>
#include <memory>
#include <stdexcept>

namespace gl {

class PrintLocalDb;
class TableDef;

struct TdPaperKind {
    int kind;
    QString stored;      // value of option sTDBM
    QString listName;    // name in the tool's paper-kind list
    QString table;       // template table
    QString mark;        // caption of the tool's paper-kind mark
};
const QVector<TdPaperKind>& TdPaperKinds();
// Kind 0..7 of a stored sTDBM text (7 = anything else).
int TdPaperKindOf(const QString& stored);

// One row of GL_mybooktype, its client copy or a template table.
struct BookTypeRow {
    int itable_id = 0;
    int ifield_id = 0;
    QString ctable_name;
    QVariant itable_left, itable_top, itable_line;
    QString cfield_name;
    QVariant ifieldwidth;
    QString ctable_up, ctable_down;
};
TableDef BookTypeLayout(const QString& name);

// Paper code text of the tool ("A4"...); empty for a code it does not know.
QString PaperCodeText(int code);
// Orientation texts: vouchers take negative as portrait, books exactly 1.
QString VoucherOrientText(long v);
QString BookOrientText(long v);

// Bad values of the "re" conversions: 6 overflow, 13 not a number.
class TdValueError : public std::runtime_error {
public:
    TdValueError(int number, const QString& text) : std::runtime_error(text.toStdString()), number_(number), text_(text) {}
    int number() const { return number_; }
    const QString& text() const { return text_; }
private:
    int number_;
    QString text_;
};

QString cvDw(const QString& stored);
QString cvDwl(qint32 stored);
QString cvDwBl(qint32 stored);
QString cvDw3(const QString& stored);
QString reDw(const QString& shown);
QString reDwB(const QString& shown);
QString reDw3(const QString& shown);
// Empty when the shown length fits its store: whole tenths of a millimetre in 16 bits for
// decimals 1 (reDw), hundredths for 2 (reDwB), thousandths in 32 bits for 3 (reDw3). Else the
// refusal naming the field (what) and, for a value that is no number or too large, its range.
QString TdLengthRefusal(const QString& shown, const QString& what, int decimals);

// The template store of a data folder ("" for the user's): <folder>/tdlx/Tdprn.db.
QString TdTemplateFilePath(const QString& dataFolder);
// The data folder of the session's databases (the user's for a database server).
QString TdDataFolder(const DbConnection& acc);
// Makes the store's missing tables, one per paper kind; a table made here starts with the
// program's own layouts of its kind. DbError when the file cannot be written.
void EnsureTdTemplateFile(const QString& path);
void EnsureTdTemplateFile(PrintLocalDb& db);

class TdTemplateStore {
public:
    // accConn: company database; dataPath: the data folder the template store lives in;
    // clientPath: client print-settings file.
    TdTemplateStore(DbConnectionPtr accConn, QString accId, QString dataPath, QString clientPath);
    ~TdTemplateStore();

    // sTDBM of the company database in list form; "" when there is no row.
    QString GetPaperType();
    // The same from the client copy; needs CurPrintZt.
    QString GetCurPaperType();
    // Opens the client print-settings file and names its tables; shows the error and
    // returns false when the file cannot be opened.
    bool CurPrintZt();

    QString dbPathZt;
    QString sPrintExZt, sGL_mybooktypeZt, sAccInformationZt;
    PrintLocalDb* CurDbzt() const { return client_.get(); }

    // The template store (the one the options window applies): one table per paper kind,
    // made with the program's layouts when missing.
    QString templatePath() const;
    PrintLocalDb& templateDb();
    QVector<BookTypeRow> templateRows(int kind);
    // Replaces the rows of a kind's template table in one transaction.
    void saveTemplateRows(int kind, const QVector<BookTypeRow>& rows);
    // The account set's active layouts (company table or client copy).
    QVector<BookTypeRow> activeRows(bool onClient);
    void saveActiveRows(bool onClient, const QVector<BookTypeRow>& rows);
    // Writes the company table's active layouts through write in one transaction, only while
    // the set's paper kind (list form) is still kind: the kind is locked against another
    // station's change and read again first. False, nothing written, when it is another by then.
    bool writeActiveOfKind(const QString& kind, const std::function<void(DbConnection&)>& write);
    // saveActiveRows on the company table, only while the paper kind is still kind.
    bool saveActiveRowsOfKind(const QString& kind, const QVector<BookTypeRow>& rows);

private:
    DbConnectionPtr acc_;
    QString accId_, dataPath_, clientPath_;
    std::unique_ptr<PrintLocalDb> client_;
    std::unique_ptr<PrintLocalDb> tpl_;
};

} // namespace gl

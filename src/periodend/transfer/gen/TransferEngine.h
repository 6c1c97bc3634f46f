#pragma once
// Computes the lines of one custom transfer for the transfer month: every function term of a
// line's formulas against the posted balances, the lines computed so far (JG, CE), a database
// file (TY) or a report file (RAVO); expands a line over the auxiliary keys its account keeps
// and the line leaves open. The lines go into the transfer's line buffer.
#include "periodend/transfer/formula/TransferBalance.h"
#include "periodend/transfer/formula/TransferSources.h"
#include "platform/db/Money.h"

#include <QString>
#include <vector>

namespace gl {
class SysObject;
struct KmPro;
}

namespace gl::transfer {

// One line of a custom transfer definition (GL_bautotran, itype 10). Empty texts are NULL.
struct TransferLine {
    QString ctran_id;
    int inid = 0;
    QString csign, ctext, cdigest, ccode;
    QString cdept_id, cperson_id, ccus_id, csup_id, citem_id, citem_class;
    bool bd_c = true;            // debit line
    bool hasFormula = false;     // cformula not NULL
    QString cformula, cformula_f, cformula_s;
};

// One computed line (the line buffer OneTemp).
struct OneTempRow {
    int inid = 0, inidsub = 0;
    QString ccode, cexch_name, cdigest;
    Money md, mc, md_f, mc_f;
    double nfrat = 0, nd_s = 0, nc_s = 0;
    QString cdept_id, cperson_id, ccus_id, csup_id, citem_id, citem_class;
};

// The largest amount a voucher line holds.
inline const QString kLineAmountLimit = QStringLiteral("9999999999999.99");

// Line results.
enum LineResult { LineValue = 0, LineZero = 1, LineFailed = 2 };

class TransferEngine {
public:
    // allAux: "按所有辅助项结转" (keys of every account) instead of the keys with activity.
    // reports: the report files of the generation run, kept for its other transfers; without
    // it the engine keeps its own for as long as it lives.
    TransferEngine(SysObject& sys, int transferMonth, bool allAux, ReportFiles* reports = nullptr);

    // Empties the buffer for the next transfer.
    void startTransfer();
    // Computes line L with its account's properties and the checked formulas (texts and item
    // lists as the check gave them; foreign and quantity empty when they do not apply).
    int FormulaExec(const TransferLine& L, const KmPro& km, const QString& jeFor, const QString& jeItems,
                    const QString& wbFor, const QString& wbItems, const QString& slFor, const QString& slItems);

    // The buffer in (inid, inidsub) order.
    std::vector<OneTempRow> buffer() const;
    int transferMonth() const { return month_; }
    // Why the last failed line failed: the term or formula and the reason ("" when unknown).
    QString lastError() const { return error_; }
    // The amount of the last failed line when no voucher line can hold it ("" otherwise).
    QString tooLargeAmount() const { return tooLarge_; }

    // Current auxiliary values.
    QString zdyDept, zdyPerson, zdyCus, zdySup, zdyItem;

private:
    struct TermOut {
        bool ok = true;
        FormulaNumber value;
        bool mode = true;      // the same for every auxiliary key
    };
    struct AuxKey {
        QString v1, v2;
    };

    int lineExec(const TransferLine& L, const KmPro& km, const QString& jeFor, const QString& jeItems, const QString& wbFor,
                 const QString& wbItems, const QString& slFor, const QString& slItems);
    int OneRes(const KmPro& km, const QString& jeFor, QString jeItems, const QString& wbFor, QString wbItems,
               const QString& slFor, QString slItems);
    bool OneResSub(const QString& formula, QString items, FormulaNumber& out);
    TermOut OneForExec(QString item);
    // Names the failed term in the error; false.
    bool termFailed(const QString& item);
    bool auxArgs(const KmPro& km, const QString& a1, const QString& a2, QString& presence, QString& aux1, QString& aux2, bool& mode);
    int EvalByAuxKeys(const KmPro& km, AuxKind kind, const std::vector<AuxKey>& keys, const QString& jeFor, const QString& jeItems,
                      const QString& wbFor, const QString& wbItems, const QString& slFor, const QString& slItems);
    bool EvalTermsByKey(QString items, AuxKind kind, const std::vector<AuxKey>& keys, std::vector<std::vector<FormulaNumber>>& table);
    bool OneForSub(const QString& formula, const std::vector<std::vector<FormulaNumber>>& table, size_t k, FormulaNumber& out);
    void SetCurrentAux(AuxKind kind, const AuxKey& key);
    void clearAux();
    bool keysOf(const KmPro& km, AuxKind kind, std::vector<AuxKey>& keys);
    bool AddOneTempLine(const FormulaNumber& money, const FormulaNumber& foreign, const FormulaNumber& qty, const KmPro& km);

    SysObject& sys_;
    int month_;
    bool allAux_;
    const TransferLine* line_ = nullptr;
    std::vector<OneTempRow> rows_;
    int inidsub_ = 0;
    QString error_;
    QString tooLarge_;
    ReportFiles ownReports_;
    ReportFiles* reports_;
};

} // namespace gl::transfer

#pragma once
// The ledger check (对账): the general ledger (GL_accsum) against its own grades and against
// the posted voucher lines, against the auxiliary ledgers (GL_accass), and the auxiliary
// ledgers against the lines. Every difference becomes a row of gl_merror. No widgets: the
// check window, the closing run and tests drive it through DzProgress.
#include "platform/db/Money.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace gl {
class DbConnection;
using DbConnectionPtr = std::shared_ptr<DbConnection>;
}

namespace gl::periodend {

// Where a check reports what it does, and how it learns of a stop request.
class DzProgress {
public:
    virtual ~DzProgress() = default;
    // A check begins; text as the check window shows it ("总账上下级对账").
    virtual void check(const QString& /*text*/) {}
    // The check is at an account (or an auxiliary key row of it).
    virtual void account(const QString& /*code*/) {}
    // A stop was requested: the check leaves its loop and no further check starts.
    virtual bool stopRequested() { return false; }
};

// One auxiliary key; an empty optional is "not distinguished" (NULL or an empty text).
struct DzKey {
    enum Col { Dept, Person, Cus, Sup, ItemClass, Item, Count };
    std::array<std::optional<QString>, Count> v;
    bool has(int c) const { return v[c].has_value(); }
    QString text(int c) const { return v[c].value_or(QString()); }
    bool operator==(const DzKey& o) const { return v == o.v; }
};

// One difference, as written into gl_merror.
struct DzError {
    QString checkType; // cchecktype
    int period = 0;    // 0 = opening check
    QString code;
    QString codeName;
    QString assName;   // empty = NULL
    bool quantity = false; // values in nTotal/nDetail, else money in iTotal/iDetail
    Money total, detail;
    double nTotal = 0, nDetail = 0;
    QString msg;
};

struct DzOptions {
    int qtyDecimals = 2;          // AccInfo.QtyDecimals
    bool cusDisplay = false;      // AccInfo.CusDisplay
    bool venDisplay = false;      // AccInfo.VenDisplay
    // The opening check reads the closing columns of period 1 (ledger started this year in a
    // later period) instead of its opening columns.
    bool openingFromClosing = false;
    // Display text of period 1..12 (PeriodList.MonthText); the number when not given.
    std::function<QString(int period)> monthText;
    // Text of an auxiliary key of a kind (department, person, customer ... names); the codes
    // joined by "_" when not given.
    std::function<QString(const QString& kind, const DzKey& key)> keyText;
};

// Movement kinds compare the month's debit and credit movements, the others balances.
bool dzIsMovementKind(const QString& kind);

// One engine serves one run: it reads the chart, the lines and each month's balances once,
// so a later run (after posting, say) takes a new engine.
class DzEngine {
public:
    DzEngine(DbConnectionPtr conn, DzOptions options);
    ~DzEngine();
    DzEngine(const DzEngine&) = delete;
    DzEngine& operator=(const DzEngine&) = delete;

    void setProgress(DzProgress* p) { progress_ = p; }
    // The last month the coming run looks at; the lines are then read once for all months.
    void setLastPeriod(int p);

    // Empties gl_merror (a run's start).
    void clearErrors();
    // "期初对账" for 0, else the period's display text.
    QString monthText(int period) const;

    // The checks; each returns the number of rows it appended to gl_merror. period is the
    // month (1..12), or with opening the opening check of period 1.
    int CheckGrades(int period, bool opening = false);
    int CheckSumVouch(int period);
    int CheckSumAss(const QString& kind, int period, bool opening = false);
    int CheckAssVouch(const QString& kind, int period, bool opening = false);

    // The month steps, in the order of the check window; 0 at once when a stop is pending.
    int CheckGlDetail(int period);
    int CheckGlDept(int period);
    int CheckGlCus(int period);
    int CheckGlVen(int period);
    int CheckGlPerson(int period);
    int CheckGlItem(int period);
    enum Step { StepDetail, StepDept, StepCus, StepVen, StepPerson, StepItem, StepCount };
    int runStep(Step s, int period);
    static QString stepCaption(Step s);

    // The opening check; stepMark(index, found) is called for every step that ran to its
    // mark (indexes as the opening check window numbers them). True when nothing differed.
    bool QcDz(const std::function<void(int step, bool running, int found)>& stepMark = {});

    // Every row appended by this engine, in the order written.
    const std::vector<DzError>& errors() const { return errors_; }

private:
    struct Data;
    bool stopped();
    void flush();
    void add(DzError e);
    int compareMoney(const QString& type, int period, const QString& code, const QString& ass, Money t, Money d,
                     const QString& msg);
    int compareQty(const QString& type, int period, const QString& code, const QString& ass, double t, double d,
                   const QString& msg);
    Data& data(int period, bool opening);

    DbConnectionPtr conn_;
    DzOptions o_;
    DzProgress* progress_ = nullptr;
    std::unique_ptr<Data> d_;
    int lastPeriod_ = 0;
    std::vector<DzError> errors_;
    std::vector<DzError> pending_;
};

} // namespace gl::periodend

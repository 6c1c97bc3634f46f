#pragma once
// Personal aging (个人往来账龄分析): the open balance of every department and person of one
// personal account spread over the persons' intervals ("GG"), then the rows 人数, 合计 and
// 百分比(%). No widgets.
#include "AgeIntervals.h"
#include "platform/db/Money.h"

#include <QDate>
#include <QString>
#include <vector>

namespace gl {
class SysObject;
}

namespace gl::books::aging {

struct GrAgeCond {
    QString account;
    QDate cutoff;
    bool foreign = false;        // 外币账龄分析 (only when the account keeps a currency)
    bool includeUnposted = false;
    bool openOnly = true;        // 按未两清往来明细分析
};

struct GrAgeRow {
    enum Kind { Person, Count, Total, Percent } kind = Person;
    QString dept, person;        // codes (Person rows)
    QString deptName, personName;
    Money balance, balanceF;     // cYe, cWBYe (Count: the number of persons in the mode's cell)
    std::vector<Money> cols;     // interval columns 1..N as shown (counts and percentages too)
};

struct GrAgeResult {
    AgeIntervals intervals;
    bool foreign = false;        // the mode that ran: foreign only when the account has a currency
    QString currency;
    std::vector<GrAgeRow> rows;  // persons in department and person order, then the three rows
};

// Throws DbError on a database failure.
GrAgeResult runGrAging(SysObject& sys, const GrAgeCond& c);

// Interval (0-based) of an age among the persons' list: the first bound at least the age, the
// last above every bound; ages below 1 are not read.
int grAgeIntervalOf(const AgeIntervals& intervals, int age);

} // namespace gl::books::aging

#pragma once
// Balanced sample vouchers for demonstrations and benchmarks.
#include <QString>
#include <functional>

namespace gl {
class DbConnection;
}

namespace gl::schema {

struct SampleVoucherOptions {
    QString acc = QStringLiteral("001");
    int year = 2026;
    qint64 count = 0;   // vouchers
    qint64 seed = 1;
};

struct SampleVoucherResult {
    qint64 vouchers = 0;
    qint64 lines = 0;
    bool stopped = false;
};

// Writes count vouchers of two to eight lines each, spread over the periods of the year from
// the set's start of use (accountSetStartMonth) on, numbered after the vouchers already there, unaudited and unposted. Lines on
// accounts with auxiliary items get them. The same seed on the same account set gives the
// same vouchers. Work is committed every few thousand lines; progress(done, total) is
// called after each commit and stops the run by returning false. All vouchers take the first
// voucher type: a count that would number a period past 32767 for it is refused before
// anything is written.
SampleVoucherResult writeSampleVouchers(DbConnection& c, const SampleVoucherOptions& o,
                                        const std::function<bool(qint64, qint64)>& progress = {});

} // namespace gl::schema

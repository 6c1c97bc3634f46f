#pragma once
// Public interface of the voucher component.

#if defined(HALVEX_BUILD)
#define HALVEX_EXPORT __attribute__((visibility("default")))
#else
#define HALVEX_EXPORT
#endif

namespace gl {

// Mode of a voucher call.
enum pzStyle {
    Pz_ZD = 0,     // entry
    Pz_SH = 1,     // audit
    Pz_CX = 2,     // query
    Pz_LC = 3,     // drill from a book
    Pz_DRJSD = 4,
    Pz_ZZ = 5,     // generated transfer
    Pz_CNQZ = 6,   // cashier signing
    Pz_Prn = 7,    // print
};

} // namespace gl

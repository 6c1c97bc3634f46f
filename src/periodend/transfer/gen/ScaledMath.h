#pragma once
// Exact arithmetic on scaled integers for rates, prices and quantities.
#include <cstdint>

namespace gl::transfer {

inline __int128 pow10(int n)
{
    __int128 v = 1;
    while (n-- > 0) v *= 10;
    return v;
}

// num / den rounded half away from zero.
inline __int128 divRound(__int128 num, __int128 den)
{
    if (den < 0) num = -num, den = -den;
    __int128 q = num / den, r = num % den;
    if (r < 0) r = -r;
    if (2 * r >= den) q += num < 0 ? -1 : 1;
    return q;
}

} // namespace gl::transfer

#pragma once
// A block of bytes shared by the copies of a book row's texts or key: its first four bytes
// count its holders, and the last holder to let go frees it. Internal to the frame's rows.
#include <QtGlobal>
#include <atomic>
#include <cstdlib>
#include <new>

namespace gl::books::block {

inline std::atomic<int>& holders(const char* b) { return *reinterpret_cast<std::atomic<int>*>(const_cast<char*>(b)); }

// A block of n bytes in all (the count of holders included), held once.
inline char* allocate(qsizetype n)
{
    char* b = static_cast<char*>(std::malloc(size_t(n)));
    if (!b) throw std::bad_alloc();
    new (b) std::atomic<int>(1);
    return b;
}

inline void hold(const char* b)
{
    if (b) holders(b).fetch_add(1, std::memory_order_relaxed);
}

inline void drop(const char* b)
{
    if (b && holders(b).fetch_sub(1, std::memory_order_acq_rel) == 1) {
        holders(b).~atomic();
        std::free(const_cast<char*>(b));
    }
}

} // namespace gl::books::block

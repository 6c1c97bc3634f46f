#pragma once
// A block of bytes shared by the copies of a book row's texts or key: its first four bytes
// count its holders, and the last holder to let go frees it. Internal to the frame's rows.
//
// A book holds its rows' blocks together and lets them go together, so blocks are cut one
// after the other from chunks of 2 MiB taken from the system whole (its pages made present
// at once rather than faulted in one by one, hundreds of times for a long book); a chunk goes
// back when its last block is freed. Large blocks come from the allocator.
#include <QtGlobal>
#include <atomic>

namespace gl::books::block {

// Bit of the count of holders: the block came from the allocator, not from a chunk.
constexpr int kFromHeap = 1 << 30;

inline std::atomic<int>& holders(const char* b) { return *reinterpret_cast<std::atomic<int>*>(const_cast<char*>(b)); }

// A block of n bytes in all (the count of holders included), held once; throws
// std::bad_alloc when there is no memory.
char* allocate(qsizetype n);
// Frees a block whose last holder let go.
void release(const char* b);

inline void hold(const char* b)
{
    if (b) holders(b).fetch_add(1, std::memory_order_relaxed);
}

inline void drop(const char* b)
{
    if (b && (holders(b).fetch_sub(1, std::memory_order_acq_rel) & ~kFromHeap) == 1) release(b);
}

// Chunks taken from the system and not yet given back, and those kept for reuse (tests).
struct ChunkCount {
    int mapped = 0, spare = 0;
};
ChunkCount chunks();

} // namespace gl::books::block

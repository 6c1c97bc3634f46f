#include "books/frame/SharedBlock.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>

#include <sys/mman.h>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

namespace gl::books::block {

namespace {

constexpr size_t kChunk = size_t(2) << 20; // aligned to its size: a block finds its chunk by its address
constexpr size_t kChunkHead = 64;          // the count of the chunk's blocks, on a cache line of its own
constexpr qsizetype kLargest = 16 << 10;   // larger blocks come from the allocator
constexpr size_t kAlign = 8;
constexpr size_t kSpareMax = 4; // empty chunks kept for the next book (8 MiB)

// The head of a chunk: its blocks not yet freed, and one more while a thread cuts blocks from it.
struct Chunk {
    std::atomic<qint64> live;
};

Chunk& chunkAt(char* c) { return *reinterpret_cast<Chunk*>(c); }

struct Pool {
    std::mutex m;
    std::vector<char*> spare;
    int mapped = 0;
};

// Never destroyed: a thread may let its last blocks go while the program ends.
Pool& pool()
{
    static Pool* p = new Pool;
    return *p;
}

char* takeChunk()
{
    Pool& p = pool();
    {
        std::lock_guard<std::mutex> l(p.m);
        if (!p.spare.empty()) {
            char* c = p.spare.back();
            p.spare.pop_back();
            return c;
        }
    }
    void* raw = mmap(nullptr, 2 * kChunk, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) throw std::bad_alloc();
    char* r = static_cast<char*>(raw);
    char* c = reinterpret_cast<char*>((reinterpret_cast<quintptr>(r) + kChunk - 1) & ~quintptr(kChunk - 1));
    if (c > r) munmap(r, size_t(c - r));
    if (c + kChunk < r + 2 * kChunk) munmap(c + kChunk, size_t(r + 2 * kChunk - (c + kChunk)));
    // The pages made present at once: a page faulted in on first touch costs about as much
    // as writing it a hundred times. Where the system cannot, they come as they are touched.
    // (Large pages gained little more here, and would cost the system a compaction at times.)
    madvise(c, kChunk, MADV_POPULATE_WRITE);
    std::lock_guard<std::mutex> l(p.m);
    ++p.mapped;
    return c;
}

void giveBack(char* c)
{
    Pool& p = pool();
    {
        std::lock_guard<std::mutex> l(p.m);
        if (p.spare.size() < kSpareMax) {
            p.spare.push_back(c);
            return;
        }
        --p.mapped;
    }
    munmap(c, kChunk);
}

void letGo(char* c)
{
    if (chunkAt(c).live.fetch_sub(1, std::memory_order_acq_rel) == 1) giveBack(c);
}

// The chunk a thread cuts its blocks from.
struct Current {
    char* chunk = nullptr;
    size_t used = 0;
    ~Current()
    {
        if (chunk) letGo(chunk);
    }
};

thread_local Current current;

} // namespace

char* allocate(qsizetype n)
{
    if (n > kLargest) {
        char* b = static_cast<char*>(std::malloc(size_t(n)));
        if (!b) throw std::bad_alloc();
        new (b) std::atomic<int>(1 | kFromHeap);
        return b;
    }
    const size_t size = (size_t(std::max<qsizetype>(n, 4)) + kAlign - 1) & ~(kAlign - 1);
    Current& cur = current;
    if (!cur.chunk || cur.used + size > kChunk) {
        char* c = takeChunk();
        new (c) Chunk{};
        chunkAt(c).live.store(1, std::memory_order_relaxed);
        if (cur.chunk) letGo(cur.chunk);
        cur.chunk = c;
        cur.used = kChunkHead;
    }
    char* b = cur.chunk + cur.used;
    cur.used += size;
    chunkAt(cur.chunk).live.fetch_add(1, std::memory_order_relaxed);
    new (b) std::atomic<int>(1);
    return b;
}

void release(const char* b)
{
    if (holders(b).load(std::memory_order_relaxed) & kFromHeap) {
        std::free(const_cast<char*>(b));
        return;
    }
    letGo(reinterpret_cast<char*>(reinterpret_cast<quintptr>(b) & ~quintptr(kChunk - 1)));
}

ChunkCount chunks()
{
    Pool& p = pool();
    std::lock_guard<std::mutex> l(p.m);
    return {p.mapped, int(p.spare.size())};
}

} // namespace gl::books::block

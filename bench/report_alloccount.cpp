// Counts the bytes held on the heap, so that a benchmark can read the peak memory of one piece
// of work. The C allocation functions are replaced (Qt's containers use malloc, not operator
// new) and forward to glibc's own.
#include <atomic>
#include <cstddef>
#include <malloc.h>

extern "C" {
void *__libc_malloc(size_t);
void *__libc_calloc(size_t, size_t);
void *__libc_realloc(void *, size_t);
void __libc_free(void *);
void *__libc_memalign(size_t, size_t);
}

namespace bwbench {
std::atomic<long long> g_current{0};
std::atomic<long long> g_peak{0};

static inline void added(void *p)
{
    if (!p)
        return;
    const long long now =
        g_current.fetch_add((long long)malloc_usable_size(p)) + (long long)malloc_usable_size(p);
    long long peak = g_peak.load(std::memory_order_relaxed);
    while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
    }
}
static inline void removed(void *p)
{
    if (p)
        g_current.fetch_sub((long long)malloc_usable_size(p));
}
} // namespace bwbench

extern "C" {
void *malloc(size_t size)
{
    void *p = __libc_malloc(size);
    bwbench::added(p);
    return p;
}
void *calloc(size_t n, size_t size)
{
    void *p = __libc_calloc(n, size);
    bwbench::added(p);
    return p;
}
void *realloc(void *old, size_t size)
{
    bwbench::removed(old);
    void *p = __libc_realloc(old, size);
    bwbench::added(p ? p : (size == 0 ? nullptr : old));
    return p;
}
void free(void *p)
{
    bwbench::removed(p);
    __libc_free(p);
}
void *memalign(size_t alignment, size_t size)
{
    void *p = __libc_memalign(alignment, size);
    bwbench::added(p);
    return p;
}
int posix_memalign(void **out, size_t alignment, size_t size)
{
    void *p = __libc_memalign(alignment, size);
    if (!p)
        return 12; // ENOMEM
    bwbench::added(p);
    *out = p;
    return 0;
}
void *aligned_alloc(size_t alignment, size_t size)
{
    void *p = __libc_memalign(alignment, size);
    bwbench::added(p);
    return p;
}
}

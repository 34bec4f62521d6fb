// Helpers shared by the heap kinds.
//
// Address-sanitizer marks for the heaps. The heaps hand out memory inside the
// arena, which the sanitizer sees as one live block; the heap kinds poison the
// data of their free blocks and unpoison what they hand out, so that uses of
// freed heap memory are caught in sanitizer builds. Headers stay unpoisoned
// while they are list members; before the heap reads or writes a header that
// may lie in freed memory (a stale pointer given to free, a header carved out
// of a free block) it unpoisons it. Without the sanitizer these are no-ops.
#pragma once

#include <cstddef>

#if defined(ZB_ASAN)
#include <sanitizer/asan_interface.h>
#endif

namespace qkr {

inline void poison(const void* p, std::size_t n) {
#if defined(ZB_ASAN)
    if (n) __asan_poison_memory_region(p, n);
#else
    (void)p;
    (void)n;
#endif
}

inline void unpoison(const void* p, std::size_t n) {
#if defined(ZB_ASAN)
    if (n) __asan_unpoison_memory_region(p, n);
#else
    (void)p;
    (void)n;
#endif
}

// Alignments are powers of two; any other magnitude is taken up to the next
// one, so that headers and blocks never end up misaligned.
inline int powerOfTwoAlignment(int alignment) {
    long long a = alignment < 0 ? -static_cast<long long>(alignment) : alignment;
    if (a > 0x40000000LL) a = 0x40000000LL;
    if ((a & (a - 1)) == 0) return alignment < 0 ? -int(a) : int(a);
    long long p = 1;
    while (p < a) p <<= 1;
    return alignment < 0 ? -int(p) : int(p);
}

} // namespace qkr

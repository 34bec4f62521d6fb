// For fuzz harnesses whose subject leaves arrays to the heap it made them on
// (strings read from a stream, arrays a container allocates): the program's
// array new and delete are replaced so that the arrays made inside an
// ArenaScope are freed when the scope ends, as a section's heap frees all it
// holds. Include this header in exactly one source file of a harness.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>

namespace fuzzarena {

struct Header {
    Header* prev;
    Header* next;
    bool tracked;
    alignas(std::max_align_t) unsigned char data[1];
};

inline Header g_tracked = {&g_tracked, &g_tracked, false, {}};
inline bool g_active = false;

inline Header* headerOf(void* p) {
    return reinterpret_cast<Header*>(static_cast<unsigned char*>(p) - offsetof(Header, data));
}

inline void* allocate(std::size_t size) {
    auto* h = static_cast<Header*>(std::malloc(offsetof(Header, data) + (size ? size : 1)));
    if (!h) throw std::bad_alloc();
    h->tracked = g_active;
    if (h->tracked) {
        h->prev = g_tracked.prev;
        h->next = &g_tracked;
        g_tracked.prev->next = h;
        g_tracked.prev = h;
    } else {
        h->prev = h->next = nullptr;
    }
    return h->data;
}

inline void release(void* p) {
    if (!p) return;
    Header* h = headerOf(p);
    if (h->tracked) {
        h->prev->next = h->next;
        h->next->prev = h->prev;
    }
    std::free(h);
}

// Arrays made while the scope lives are freed with it.
struct ArenaScope {
    ArenaScope() { g_active = true; }
    ~ArenaScope() {
        g_active = false;
        while (g_tracked.next != &g_tracked) release(g_tracked.next->data);
    }
};

} // namespace fuzzarena

void* operator new[](std::size_t size) { return fuzzarena::allocate(size); }
void operator delete[](void* p) noexcept { fuzzarena::release(p); }
void operator delete[](void* p, std::size_t) noexcept { fuzzarena::release(p); }

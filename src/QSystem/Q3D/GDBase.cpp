/*
 * Sets up, pads and flushes the byte buffer that collects graphics commands, and ends the program
 * when it overflows.
 */
#include "QSystem/Q3D/GDBase.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "pc_port/bramlow_stubs/os/os_stubs.h"

// Each thread has its own current list, null until one is set.
thread_local constinit GDList* GDCurrentList = nullptr;

void GDInitDisplayList(GDList* list, void* buffer, int length) {
    list->begin = static_cast<uint8_t*>(buffer);
    list->ptr = list->begin;
    list->capacity = uint32_t(length);
    list->end = list->begin + length;
}

// A pointer ending in 0x05 gets 27 zero bytes, or fewer if the end comes first.
void GDPadCurrentTo32Bytes() {
    GDList* l = GDCurrentList;
    while ((reinterpret_cast<uintptr_t>(l->ptr) & 31u) != 0 && l->ptr < l->end) *l->ptr++ = 0;
}

// Covers the whole capacity, not just the bytes written so far.
void GDFlushCurrentList() { pc_cache_stub_b(GDCurrentList->begin, GDCurrentList->capacity); }

void GDReportOverflow() {
    const GDList* l = GDCurrentList;
    std::fprintf(stderr, "[PC Port] GD display list overflow: begin=%p data=%p end=%p (length %u)\n",
                 l ? static_cast<void*>(l->begin) : nullptr, l ? static_cast<void*>(l->ptr) : nullptr,
                 l ? static_cast<void*>(l->end) : nullptr, l ? l->capacity : 0u);
    std::fflush(stderr);
    std::abort();
}

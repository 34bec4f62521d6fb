/*
 * Holds a display list in one shared buffer or in a pair. beginWrite swaps the pair and opens a
 * thread-local GD writer on the new front with interrupts disabled; endWrite pads the list,
 * records its size and closes the writer. GDCurrentList points at that writer in between, so a
 * begin needs its matching end on the same thread.
 */
#include "QSystem/Q3D/Q3DSwapDisplayList.h"

#include <cstring>
#include <new>
#include <utility>

#include "QSystem/Q3D/GDBase.h"
#include "pc_port/bramlow_stubs/os/os_interrupt.h"
#include "pc_port/bramlow_stubs/os/os_stubs.h"
#include "pc_port/gx/gx.h"
#include "pc_port/gx/gx_mesh_cache.h"

namespace {

// The writer a list opens on its thread, and the interrupt state it took.
thread_local GDList tWriter;
thread_local int tSavedInterrupts = 0;

uint8_t* newBuffer(uint32_t capacity) { return new (std::align_val_t(32)) uint8_t[capacity ? capacity : 32]; }

// 33 becomes 64, and 32 stays 32.
uint32_t round32(uint32_t bytes) { return (bytes + 31u) & ~31u; }

} // namespace

int Q3DSwapDisplayList::allocDouble(uint32_t bytes) {
    capacity = round32(bytes);
    front = newBuffer(capacity);
    back = newBuffer(capacity);
    size = 0;
    return 0;
}

int Q3DSwapDisplayList::allocSingle(uint32_t bytes) {
    capacity = round32(bytes);
    // With both pointers equal, swap has no effect and makeDouble can tell that a second buffer is
    // still needed.
    front = back = newBuffer(capacity);
    size = 0;
    return 0;
}

int Q3DSwapDisplayList::makeDouble() {
    if (back != front) return 0;
    uint8_t* copy = newBuffer(capacity);
    if (front && capacity) std::memcpy(copy, front, capacity);
    pc_cache_stub_c(copy, capacity);
    back = copy;
    return 0;
}

void Q3DSwapDisplayList::setExternal(void* buffer, uint32_t bytes) {
    front = back = static_cast<uint8_t*>(buffer);
    size = bytes;
    capacity = round32(bytes);
}

void Q3DSwapDisplayList::swap() { std::swap(front, back); }

void Q3DSwapDisplayList::call() const { GXCallDisplayList(front, size); }

void Q3DSwapDisplayList::beginWrite() {
    swap();
    // The list about to be written may have been drawn from the translator's
    // resident copy: that copy is of the old commands.
    pc_gx_mesh_cache_forget(front);
    tSavedInterrupts = pc_os_disable_interrupts();
    GDInitDisplayList(&tWriter, front, int(capacity));
    GDCurrentList = &tWriter;
}

uint32_t Q3DSwapDisplayList::endWrite() {
    GDPadCurrentTo32Bytes();
    pc_os_restore_interrupts(tSavedInterrupts);
    // Read after the padding, so the size GXCallDisplayList gets is a multiple of 32.
    size = GDGetCurrOffset();
    GDFlushCurrentList();
    GDCurrentList = nullptr;
    return size;
}

void Q3DSwapDisplayList::beginPatch() { beginWrite(); }

// The size stays as it was: a patch overwrites commands in place, and the writer's offset only
// shows where the last one ended.
uint32_t Q3DSwapDisplayList::endPatch() {
    pc_os_restore_interrupts(tSavedInterrupts);
    GDCurrentList = nullptr;
    return size;
}

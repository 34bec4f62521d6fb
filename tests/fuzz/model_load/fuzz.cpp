// Fuzz harness of the model files: the input is a model file in a buffer of
// exactly its size. It is converted with its length; a refused file must be
// left as it was, an accepted one is converted again (which must change
// nothing), its blocks are walked, it is measured as each loader would
// load it, and it is loaded by the model, the display-list and the
// material-table loaders. The library's objects free
// only themselves (a game heap takes the rest), so this harness replaces the
// allocation operators: what the loads make is freed when the input is done.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <new>

#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DModelFile.h"
#include "QSystem/Q3D/Q3DModelLoader.h"
#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/present/probes.h"
#include "tests/support/fuzz_quiet.h"

namespace {

struct Header {
    Header* prev;
    Header* next;
    void* raw;
    bool tracked;
};

Header gTracked = {&gTracked, &gTracked, nullptr, false};
bool gActive = false;

void* allocate(std::size_t size, std::size_t align) {
    if (align < alignof(std::max_align_t)) align = alignof(std::max_align_t);
    const std::size_t lead = (sizeof(Header) + align - 1) / align * align;
    void* raw = std::aligned_alloc(align, (lead + size + align - 1) / align * align);
    if (!raw) std::abort();
    auto* user = static_cast<unsigned char*>(raw) + lead;
    auto* h = reinterpret_cast<Header*>(user - sizeof(Header));
    h->raw = raw;
    // Host-side tables (the address map of the console's address space) keep
    // what they allocate under the C-heap flag; only the library's objects go.
    h->tracked = gActive && !pc_thread_uses_malloc();
    if (h->tracked) {
        h->prev = gTracked.prev;
        h->next = &gTracked;
        gTracked.prev->next = h;
        gTracked.prev = h;
    }
    return user;
}

void release(void* p) {
    if (!p) return;
    auto* h = reinterpret_cast<Header*>(static_cast<unsigned char*>(p) - sizeof(Header));
    if (h->tracked) {
        h->prev->next = h->next;
        h->next->prev = h->prev;
    }
    std::free(h->raw);
}

// Everything allocated while the scope lives goes with it.
struct Arena {
    Arena() { gActive = true; }
    ~Arena() {
        gActive = false;
        while (gTracked.next != &gTracked) release(reinterpret_cast<unsigned char*>(gTracked.next) + sizeof(Header));
    }
};

} // namespace

void* operator new(std::size_t n) { return allocate(n, 0); }
void* operator new[](std::size_t n) { return allocate(n, 0); }
void* operator new(std::size_t n, std::align_val_t a) { return allocate(n, std::size_t(a)); }
void* operator new[](std::size_t n, std::align_val_t a) { return allocate(n, std::size_t(a)); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return allocate(n, 0); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return allocate(n, 0); }
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return allocate(n, std::size_t(a));
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return allocate(n, std::size_t(a));
}
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
void operator delete(void* p, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { release(p); }

// The presentation's developer trace of the material packets, which this
// program does not link (nothing is drawn here): never on.
bool pc_gx_q3d_trace_frame() { return false; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size > (96u << 10)) return 0;
    auto* bytes = static_cast<uint8_t*>(std::malloc(size ? size : 1));
    if (size) std::memcpy(bytes, data, size);
    const uint32_t length = uint32_t(size);
    if (!Q3DConvertModelFile(bytes, length)) {
        if (size && std::memcmp(bytes, data, size) != 0) __builtin_trap();
    } else {
        auto* once = static_cast<uint8_t*>(std::malloc(size));
        std::memcpy(once, bytes, size);
        if (!Q3DConvertModelFile(bytes, length) || std::memcmp(once, bytes, size) != 0) __builtin_trap();
        std::free(once);
        Q3DModelBlockWalker walker(bytes, length);
        uint32_t sum = 0;
        for (Q3DModelBlock block; walker.next(block);) sum += block.data[block.size - 1];
        (void)sum;
        for (uint32_t flags : {0u, 0x10u, 0x200100u, 0x1000u, 0x2000u}) {
            Arena arena;
            Q3DModelLoader_v26 measuring;
            measuring.measureModel(bytes, length, flags);
            measuring.measureDisplayListModel(bytes, length, flags);
            Q3DModelLoader::load(bytes, length, flags);
            if (Q3DModelData* d = Q3DModelLoader::loadDisplayList(bytes, length, flags)) {
                d->createSharedDisplayLists(0);
                d->makeSharedDisplayLists();
            }
        }
        Arena arena;
        Q3DModelLoader_v26().measureMaterials(bytes, length);
        Q3DModelLoader::loadMaterialTable(bytes, length);
    }
    std::free(bytes);
    return 0;
}

#include "pc_port/gx/gx_gl.h"

#include <SDL.h>

#include <cstring>
#include <cstdio>

#include "pc_port/bramlow_stubs/os/host_heap_flag.h"

PcGlEntryPoints pc_gl;

const char* const pc_gl_entry_point_names[] = {
#define PC_GL_NAME(ret, name, params, args) #name,
    PC_GL_ENTRY_POINTS(PC_GL_NAME)
#undef PC_GL_NAME
};
const size_t pc_gl_entry_point_count = sizeof pc_gl_entry_point_names / sizeof pc_gl_entry_point_names[0];

namespace {

// Drivers that offer the timer queries only as an extension name them with
// "EXT" after the core name.
bool has_ext_fallback(const char* name) {
    static const char* const query_functions[] = {"glGenQueries", "glBeginQuery", "glEndQuery", "glGetQueryObjectiv",
                                                  "glGetQueryObjectui64v"};
    for (const char* q : query_functions)
        if (std::strcmp(q, name) == 0) return true;
    return false;
}

struct Withheld {
    const char* names[8] = {};
    int count = 0;
};
Withheld g_withheld;

bool withheld(const char* name) {
    for (int i = 0; i < g_withheld.count; ++i)
        if (std::strcmp(g_withheld.names[i], name) == 0) return true;
    return false;
}

void* look_up(const char* name) {
    if (withheld(name)) return nullptr;
    void* p = SDL_GL_GetProcAddress(name);
    if (!p && has_ext_fallback(name)) {
        char ext[64];
        std::snprintf(ext, sizeof ext, "%sEXT", name);
        p = SDL_GL_GetProcAddress(ext);
    }
    return p;
}

// The driver's own entry points. The table's slots call each through a
// wrapper that puts the calling thread on the C heap for the call: the
// software rasteriser compiles shader variants inside draws, clears, blits
// and mipmap builds, and its compiler's C++ allocations would otherwise land
// in the game's current heap, which the game frees wholesale at a section's
// end while the compiler still holds them.
PcGlEntryPoints g_driver;

#define PC_GL_HOST_HEAP(ret, name, params, args) \
    ret APIENTRY host_heap_##name params {       \
        PcHostHeapScope host_heap;               \
        return g_driver.name args;               \
    }
PC_GL_ENTRY_POINTS(PC_GL_HOST_HEAP)
#undef PC_GL_HOST_HEAP

} // namespace

int pc_gx_load_gl_entry_points() {
    int missing = 0;
#define PC_GL_LOAD(ret, name, params, args)                                  \
    g_driver.name = reinterpret_cast<ret(APIENTRY*) params>(look_up(#name)); \
    pc_gl.name = g_driver.name ? host_heap_##name : nullptr;                 \
    missing += pc_gl.name == nullptr;
    PC_GL_ENTRY_POINTS(PC_GL_LOAD)
#undef PC_GL_LOAD
    return missing;
}

void pc_gx_withhold_gl_entry_point(const char* name) {
    if (g_withheld.count < 8) g_withheld.names[g_withheld.count++] = name;
}

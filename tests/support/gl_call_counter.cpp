/*
 * Swaps the entries of the pc_gl table for wrappers that log a call's name and arguments, then
 * forward to the entry saved before. Log and saved table share one static object; uninstall()
 * restores the table but keeps the log until clear().
 */
#include "tests/support/gl_call_counter.h"

#include <cstring>
#include <tuple>
#include <type_traits>

#include "pc_port/gx/gx_gl.h"

namespace gltest {
namespace {

struct Shim {
    bool installed = false;
    PcGlEntryPoints real;
    std::vector<GlCall> calls;
};

Shim& shim() {
    static Shim s;
    return s;
}

// Floating-point values go to one list, integers and pointers to another: (1, 0.5f, 2) gives ints
// {1, 2} and floats {0.5}.
template <typename T>
void note_argument(GlCall& c, T v) {
    if constexpr (std::is_floating_point_v<T>)
        c.floats.push_back(static_cast<double>(v));
    else if constexpr (std::is_pointer_v<T>)
        c.ints.push_back(static_cast<int64_t>(reinterpret_cast<intptr_t>(v)));
    else
        c.ints.push_back(static_cast<int64_t>(v));
}

template <typename... Args>
void note(const char* name, Args... args) {
    GlCall c;
    c.name = name;
    (note_argument(c, args), ...);
    shim().calls.push_back(std::move(c));
}

// A null real entry is still logged, and the wrapper returns a zero value.
#define GLTEST_WRAPPER(ret, name, params, args)                                 \
    ret APIENTRY wrap_##name params {                                           \
        std::apply([](auto... a) { note(#name, a...); }, std::make_tuple args); \
        using Result = ret;                                                     \
        if (shim().real.name) return shim().real.name args;                     \
        return Result();                                                        \
    }
PC_GL_ENTRY_POINTS(GLTEST_WRAPPER)
#undef GLTEST_WRAPPER

} // namespace

void install() {
    Shim& s = shim();
    // Saved only when not installed: saving again would store the wrappers as real, and they would
    // call themselves endlessly.
    if (!s.installed) s.real = pc_gl;
    s.installed = true;
#define GLTEST_INSTALL(ret, name, params, args) pc_gl.name = wrap_##name;
    PC_GL_ENTRY_POINTS(GLTEST_INSTALL)
#undef GLTEST_INSTALL
}

void uninstall() {
    Shim& s = shim();
    if (!s.installed) return;
    pc_gl = s.real;
    s.installed = false;
}

const std::vector<GlCall>& calls() { return shim().calls; }
void clear() { shim().calls.clear(); }
size_t total() { return shim().calls.size(); }

size_t count(const char* name) {
    size_t n = 0;
    for (const GlCall& c : shim().calls) n += c.name == name;
    return n;
}

// nth counts matches from 0; the pointer is into the log, so a later logged call or clear() can
// invalidate it.
const GlCall* find(const char* name, size_t nth) {
    for (const GlCall& c : shim().calls)
        if (c.name == name && nth-- == 0) return &c;
    return nullptr;
}

} // namespace gltest

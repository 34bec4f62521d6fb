/*
 * Puts a recording layer between the renderer and the GL driver. The lookup saves each driver
 * address in one table and hands out a wrapper that logs the call's name, then forwards through
 * that table. The framebuffer status check and the fence wait get their own functions, which can
 * replace the driver's answer. All of them share one Counter, so install() has to run before the
 * renderer resolves its entry points.
 */
#include "tests/support/vr_gl_counter.h"

#include <SDL.h>

#include <cstring>

#include "pc_port/vr_render/vr_gl.h"

namespace vrgltest {
namespace {

struct Real {
#define VRGL_REAL(ret, name, params, args, need) ret(APIENTRY* name) params = nullptr;
    VR_GL_ENTRY_POINTS(VRGL_REAL)
#undef VRGL_REAL
};

Real& real() {
    static Real r;
    return r;
}

// The Result alias lets one body serve every return type: Result() is a zero value, and for void
// it is still a valid return expression.
#define VRGL_WRAPPER(ret, name, params, args, need) \
    ret APIENTRY wrap_##name params {               \
        counter().calls.emplace_back(#name);        \
        using Result = ret;                         \
        if (real().name) return real().name args;   \
        return Result();                            \
    }
VR_GL_ENTRY_POINTS(VRGL_WRAPPER)
#undef VRGL_WRAPPER

// The status check answers the forced status once the true checks are used up.
GLenum APIENTRY check_status(GLenum target) {
    Counter& c = counter();
    c.calls.emplace_back("glCheckFramebufferStatus");
    ++c.statusChecks;
    const GLenum truth = real().glCheckFramebufferStatus(target);
    // With forcedStatusAfter at 2, checks 1 and 2 answer truly and the third is the first forced
    // one. The driver is asked either way.
    return c.forcedStatus && c.statusChecks > c.forcedStatusAfter ? static_cast<GLenum>(c.forcedStatus) : truth;
}

// The fence wait answers the forced result, as a GPU still busy would.
GLenum APIENTRY client_wait(GLsync sync, GLbitfield flags, GLuint64 timeout) {
    Counter& c = counter();
    c.calls.emplace_back("glClientWaitSync");
    const GLenum truth = real().glClientWaitSync(sync, flags, timeout);
    return c.forcedWait ? static_cast<GLenum>(c.forcedWait) : truth;
}

void* lookup(const char* name) {
    if (counter().refused.count(name)) return nullptr;
    void* truth = bw_render_gl_lookup_default(name);
    if (!truth) return nullptr;
#define VRGL_PICK(ret, n, params, args, need)                                                                  \
    if (std::strcmp(name, #n) == 0) {                                                                          \
        real().n = reinterpret_cast<ret(APIENTRY*) params>(truth);                                             \
        if (std::strcmp(name, "glCheckFramebufferStatus") == 0) return reinterpret_cast<void*>(&check_status); \
        if (std::strcmp(name, "glClientWaitSync") == 0) return reinterpret_cast<void*>(&client_wait);          \
        return reinterpret_cast<void*>(&wrap_##n);                                                             \
    }
    // A name outside the list matches no comparison and gets the driver's own pointer, so its
    // calls are not counted.
    VR_GL_ENTRY_POINTS(VRGL_PICK)
#undef VRGL_PICK
    return truth;
}

} // namespace

Counter& counter() {
    static Counter c;
    return c;
}

void install() {
    counter() = Counter{};
    bw_render_set_gl_lookup(lookup);
}

size_t count(const char* name) {
    size_t n = 0;
    for (const std::string& c : counter().calls) n += c == name;
    return n;
}

size_t total() { return counter().calls.size(); }
void clear_calls() { counter().calls.clear(); }

} // namespace vrgltest

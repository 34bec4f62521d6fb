// The renderer's GL entry points, resolved by name once per run.
#include <SDL.h>

#include <cstdio>
#include <cstring>

#include "pc_port/vr_render/vr_gl.h"

namespace {

// Finds the GL functions by name and keeps them in one static table that the renderer reaches
// through bw_render_gl. The load walks the VR_GL_ENTRY_POINTS list twice, first to resolve each
// name and then to report the required ones that came back null. It picks its lookup once at the
// start, so a replacement has to be set before the load.
struct GlTableState {
    VrGlEntryPoints table;
    VrGlLookup lookup = nullptr;
};

GlTableState& glTableState() {
    static GlTableState s;
    return s;
}

// The driver lists its extensions one by one in a core context.
bool has_extension(const char* wanted) {
    // Fetched directly, not from the table, because this can run while the table is still being
    // filled.
    auto getStringi =
        reinterpret_cast<const GLubyte*(APIENTRY*)(GLenum, GLuint)>(SDL_GL_GetProcAddress("glGetStringi"));
    auto getIntegerv = reinterpret_cast<void(APIENTRY*)(GLenum, GLint*)>(SDL_GL_GetProcAddress("glGetIntegerv"));
    if (!getStringi || !getIntegerv) return false;
    GLint count = 0;
    getIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
        const auto* name = reinterpret_cast<const char*>(getStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        if (name && std::strcmp(name, wanted) == 0) return true;
    }
    return false;
}

void* sdl_lookup(const char* name) {
    // A driver may return an address for a function it does not support, so the extension list
    // decides. The null makes attach_multiview fall back to the mono world.
    if (std::strcmp(name, "glFramebufferTextureMultiviewOVR") == 0 && !has_extension("GL_OVR_multiview"))
        return nullptr;
    return SDL_GL_GetProcAddress(name);
}

} // namespace

const char* const vr_gl_entry_point_names[] = {
#define VR_GL_NAME(ret, name, params, args, need) #name,
    VR_GL_ENTRY_POINTS(VR_GL_NAME)
#undef VR_GL_NAME
};
const size_t vr_gl_entry_point_count = sizeof vr_gl_entry_point_names / sizeof vr_gl_entry_point_names[0];

VrGlEntryPoints& bw_render_gl() { return glTableState().table; }

void* bw_render_gl_lookup_default(const char* name) { return sdl_lookup(name); }

void bw_render_set_gl_lookup(VrGlLookup lookup) { glTableState().lookup = lookup; }
// Setting a null lookup brings the SDL one back.
VrGlLookup bw_render_gl_lookup() { return glTableState().lookup ? glTableState().lookup : sdl_lookup; }

void bw_render_load_gl_entry_points() {
    VrGlEntryPoints& gl = glTableState().table;
    // Set before the lookups, so a load that finds too little still counts as tried.
    gl.tried = true;
    const VrGlLookup lookup = bw_render_gl_lookup();
#define VR_GL_RESOLVE(ret, name, params, args, need) gl.name = reinterpret_cast<ret(APIENTRY*) params>(lookup(#name));
    VR_GL_ENTRY_POINTS(VR_GL_RESOLVE)
#undef VR_GL_RESOLVE
    bool all = true;
// Entries not marked Required may stay null without clearing `all`, so their users test them
// first. `&#name[2]` skips the "gl" that the format puts back: "glEnable" becomes "Enable" and
// prints as "glEnable".
#define VR_GL_REPORT(ret, name, params, args, need)                   \
    if (VrGlNeed::need == VrGlNeed::Required && !gl.name) {           \
        std::printf("[VR] missing GL entry point gl%s\n", &#name[2]); \
        all = false;                                                  \
    }
    VR_GL_ENTRY_POINTS(VR_GL_REPORT)
#undef VR_GL_REPORT
    std::fflush(stdout);
    gl.allFound = all;
}

// The target has colour only, so depth tests have no effect in it. Both bindings are left at 0,
// not at what the caller had bound.
void bw_render_make_colour_target(int32_t width, int32_t height, GLint filter, uint32_t* texture,
                                  uint32_t* framebuffer) {
    VrGlEntryPoints& gl = glTableState().table;
    gl.glGenTextures(1, texture);
    gl.glBindTexture(GL_TEXTURE_2D, *texture);
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl.glBindTexture(GL_TEXTURE_2D, 0);
    gl.glGenFramebuffers(1, framebuffer);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, *framebuffer);
    gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, *texture, 0);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Drops a replaced lookup too, and leaves the pointers unset until the next load.
void bw_render_gl_reset_for_tests() { glTableState() = GlTableState{}; }

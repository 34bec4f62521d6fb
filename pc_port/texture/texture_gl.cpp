// The texture side's own GL entry points and the driver probe.
#include "pc_port/texture/texture_gl.h"

#include <SDL.h>

#include <cstring>
#include <string>

#include "pc_port/gx/gx_gl.h"

namespace {

// Resolves a handful of GL functions and probes what the driver supports, keeping both in one
// global state that is filled on demand. The entry points wait for a current GL context and the
// capabilities for the main GL table; a call made before that returns the defaults and a later one
// tries again. The probe looks names up in a cached extension string, which on a core context is
// built through the entry points loaded here.
struct TexGlState {
    PcTexGl gl;
    bool gl_loaded = false;
    PcTexCaps caps;
    std::string extensions; // with a blank between names
    bool extensions_read = false;
};

TexGlState g_tex_gl;

template <typename Fn>
void fetch(Fn& slot, const char* name) {
    slot = reinterpret_cast<Fn>(SDL_GL_GetProcAddress(name));
}

// The extension string; a core context has none from glGetString, so its
// indexed list is joined the same way.
const std::string& extension_string() {
    // The string is read once, even if it comes out empty. While glGetString is unset the flag
    // stays false, so a later call can still read it.
    if (g_tex_gl.extensions_read || !pc_gl.glGetString) return g_tex_gl.extensions;
    g_tex_gl.extensions_read = true;
    const GLubyte* all = pc_gl.glGetString(GL_EXTENSIONS);
    if (all) {
        g_tex_gl.extensions = reinterpret_cast<const char*>(all);
        return g_tex_gl.extensions;
    }
    // A core context answers the query above with null and GL_INVALID_ENUM; draining keeps that
    // error from being blamed on a later call.
    pc_tex_drain_gl_errors();
    GLint count = 0;
    if (pc_gl.glGetIntegerv) pc_gl.glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    const PcTexGl& gl = pc_tex_gl();
    for (GLint i = 0; gl.glGetStringi && i < count; ++i) {
        const GLubyte* one = gl.glGetStringi(GL_EXTENSIONS, GLuint(i));
        if (!one) continue;
        if (!g_tex_gl.extensions.empty()) g_tex_gl.extensions += ' ';
        g_tex_gl.extensions += reinterpret_cast<const char*>(one);
    }
    return g_tex_gl.extensions;
}

void probe() {
    PcTexCaps& c = g_tex_gl.caps;
    c.probed = true;
    c.generate_mipmap = pc_gl.glGenerateMipmap != nullptr;
    c.anisotropy = pc_tex_has_extension("GL_EXT_texture_filter_anisotropic") ||
                   pc_tex_has_extension("GL_ARB_texture_filter_anisotropic");
    // The limit is a valid query only with the extension, so it is asked for after that check.
    if (c.anisotropy && pc_gl.glGetFloatv) {
        float m = 1.0f;
        pc_gl.glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY, &m);
        c.max_anisotropy = m;
    }
    c.bptc = pc_tex_has_extension("GL_ARB_texture_compression_bptc") ||
             pc_tex_has_extension("GL_EXT_texture_compression_bptc");
    c.s3tc = pc_tex_has_extension("GL_EXT_texture_compression_s3tc") ||
             pc_tex_has_extension("GL_NV_texture_compression_s3tc");
    c.srgb_s3tc = c.s3tc && (pc_tex_has_extension("GL_EXT_texture_sRGB") ||
                             pc_tex_has_extension("GL_EXT_texture_compression_s3tc_srgb"));
    GLint size = 0;
    if (pc_gl.glGetIntegerv) pc_gl.glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    c.max_texture_size = size;
}

} // namespace

const PcTexGl& pc_tex_gl() {
    // SDL resolves GL functions only against a current context, so the loaded flag stays false
    // until there is one.
    if (!g_tex_gl.gl_loaded && SDL_GL_GetCurrentContext()) {
        PcTexGl& g = g_tex_gl.gl;
        fetch(g.glGetTexImage, "glGetTexImage");
        fetch(g.glGetTexLevelParameteriv, "glGetTexLevelParameteriv");
        fetch(g.glGetTexParameteriv, "glGetTexParameteriv");
        fetch(g.glIsTexture, "glIsTexture");
        fetch(g.glCompressedTexImage2D, "glCompressedTexImage2D");
        fetch(g.glGetStringi, "glGetStringi");
        g_tex_gl.gl_loaded = true;
    }
    return g_tex_gl.gl;
}

const PcTexCaps& pc_tex_caps() {
    if (!g_tex_gl.caps.probed && pc_gl_loaded()) probe();
    return g_tex_gl.caps;
}

void pc_tex_override_caps(const PcTexCaps& caps) {
    pc_tex_caps();
    g_tex_gl.caps = caps;
    // Marks the given values as probed, whatever the argument says, so that pc_tex_caps does not
    // probe over them.
    g_tex_gl.caps.probed = true;
}

// The next pc_tex_caps call probes again, but from the extension string already cached.
void pc_tex_forget_caps() { g_tex_gl.caps = PcTexCaps{}; }

bool pc_tex_has_extension(const char* name) {
    const std::string& all = extension_string();
    const size_t at = all.find(name);
    if (at == std::string::npos) return false;
    const size_t end = at + std::strlen(name);
    return end == all.size() || all[end] == ' ';
}

GLenum pc_tex_drain_gl_errors() {
    GLenum last = 0;
    if (!pc_gl.glGetError) return 0;
    // Bounded because glGetError can keep reporting an error, for instance without a usable
    // context. With several errors queued, the last one read is returned.
    for (int guard = 0; guard < 64; ++guard) {
        const GLenum e = pc_gl.glGetError();
        if (e == GL_NO_ERROR) break;
        last = e;
    }
    return last;
}

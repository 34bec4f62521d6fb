/*
 * Stands in for a GL driver by answering the card code's function lookup with small local
 * functions. install() puts a fresh Record in place and registers lookup(); calls made through the
 * returned pointers then read and change that one Record, which the tests inspect. Binding a
 * texture sets the name under which later uploads and draws are filed. Switches such as
 * shadersFail must be set after install(), which restores the defaults, and before the card code
 * asks for the shader status.
 */
#include "tests/pc_port/vr_cards/flow/fake_card_gl.h"

#include <cstring>

namespace zbtest::cardgl {

Record& record() {
    static Record r;
    return r;
}

namespace {

void genNames(GLsizei n, GLuint* ids) {
    // Textures, buffers, shaders and programs draw on one counter that starts at 1, so no two
    // objects share a name and none gets 0.
    for (GLsizei i = 0; i < n; ++i) ids[i] = record().nextName++;
}
GLuint newName() { return record().nextName++; }
GLuint newShader(GLenum) { return record().nextName++; }
void statusOk(GLuint, GLenum, GLint* out) { *out = 1; }
void shaderStatus(GLuint, GLenum, GLint* out) { *out = record().shadersFail ? 0 : 1; }
void bindTexture(GLenum, GLuint texture) { record().bound = texture; }
void texImage(GLenum, GLint level, GLint, GLsizei w, GLsizei h, GLint, GLenum, GLenum, const void* pixels) {
    // Smaller mip levels are not recorded, so one image counts as one upload. Without pixels the
    // first texel stays zero.
    if (level != 0) return;
    Upload u{record().bound, w, h, {}};
    if (pixels && w > 0 && h > 0) std::memcpy(u.first, pixels, 4);
    record().uploads.push_back(u);
}
void bufferData(GLenum, GLsizeiptr size, const void* data, GLenum) {
    const auto* f = static_cast<const float*>(data);
    // size is in bytes, four to a float. Each upload replaces the last, so only the newest
    // vertices can be read back.
    record().lastVertices.assign(f, f + size / 4);
}
void mipmap(GLenum) { ++record().mipmaps; }
void texParameterf(GLenum, GLenum name, GLfloat) {
    if (name == 0x84FE) ++record().anisotropySets;
}
void getFloat(GLenum name, GLfloat* out) {
    if (name == 0x84FF) *out = record().maxAnisotropy;
}
void drawArrays(GLenum, GLint, GLsizei) { record().drawnTextures.push_back(record().bound); }
bool extension(const char*) { return record().anisotropic; }

} // namespace

void* lookup(const char* name) {
    struct Own {
        const char* name;
        void* entry;
    };
    const Own own[] = {{"glGenTextures", reinterpret_cast<void*>(genNames)},
                       {"glGenVertexArrays", reinterpret_cast<void*>(genNames)},
                       {"glGenBuffers", reinterpret_cast<void*>(genNames)},
                       {"glCreateProgram", reinterpret_cast<void*>(newName)},
                       {"glCreateShader", reinterpret_cast<void*>(newShader)},
                       {"glGetShaderiv", reinterpret_cast<void*>(shaderStatus)},
                       {"glGetProgramiv", reinterpret_cast<void*>(statusOk)},
                       {"glBindTexture", reinterpret_cast<void*>(bindTexture)},
                       {"glTexImage2D", reinterpret_cast<void*>(texImage)},
                       {"glGenerateMipmap", reinterpret_cast<void*>(mipmap)},
                       {"glTexParameterf", reinterpret_cast<void*>(texParameterf)},
                       {"glGetFloatv", reinterpret_cast<void*>(getFloat)},
                       {"glDrawArrays", reinterpret_cast<void*>(drawArrays)},
                       {"glBufferData", reinterpret_cast<void*>(bufferData)}};
    // The recording functions are searched first, so they win over the do-nothing entry of the
    // same name below.
    for (const Own& o : own)
        if (!std::strcmp(o.name, name)) return o.entry;
            // Every other entry point does nothing and answers zero.
#define FAKE_CARD_GL_ENTRY(ret, entry, params, need) \
    if (!std::strcmp(name, #entry)) return reinterpret_cast<void*>(+[] params -> ret { return ret(); });
    CARD_GL_ENTRY_POINTS(FAKE_CARD_GL_ENTRY)
#undef FAKE_CARD_GL_ENTRY
    return nullptr;
}

void install() {
    record() = Record{};
    bw_comfort_set_gl_lookup(lookup);
    bw_comfort_set_gl_extension_query(extension);
}

} // namespace zbtest::cardgl

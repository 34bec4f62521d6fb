// What the texture side needs of GL beyond the translator's entry-point table
// (texture read-back and queries, compressed uploads), fetched through SDL
// once a context is current, and what the driver can do. A slot the driver
// lacks stays null and its callers test it.
#pragma once

#include <SDL_opengl.h>

#include <cstdint>

struct PcTexGl {
    void(APIENTRY* glGetTexImage)(GLenum, GLint, GLenum, GLenum, void*) = nullptr;
    void(APIENTRY* glGetTexLevelParameteriv)(GLenum, GLint, GLenum, GLint*) = nullptr;
    void(APIENTRY* glGetTexParameteriv)(GLenum, GLenum, GLint*) = nullptr;
    GLboolean(APIENTRY* glIsTexture)(GLuint) = nullptr;
    void(APIENTRY* glCompressedTexImage2D)(GLenum, GLint, GLenum, GLsizei, GLsizei, GLint, GLsizei,
                                           const void*) = nullptr;
    const GLubyte*(APIENTRY* glGetStringi)(GLenum, GLuint) = nullptr;
};

// Loaded on the first call that finds a current context.
const PcTexGl& pc_tex_gl();

// The driver's abilities, probed once on the first call with the translator's
// GL table loaded. A test may override them after the probe.
struct PcTexCaps {
    bool probed = false;
    bool anisotropy = false;
    float max_anisotropy = 1.0f;
    bool generate_mipmap = false;
    bool bptc = false;
    bool s3tc = false;
    bool srgb_s3tc = false; // never without s3tc
    int32_t max_texture_size = 0;
};
const PcTexCaps& pc_tex_caps();
// Tests: replaces the probed abilities (the probe runs first when it has not).
void pc_tex_override_caps(const PcTexCaps& caps);
// Tests: forgets the probed or replaced abilities; the next read probes again.
void pc_tex_forget_caps();

// True when the driver lists the extension: its first occurrence in the
// extension string is followed by a blank or the end.
bool pc_tex_has_extension(const char* name);

// Drains the GL error queue; the last error seen, or 0.
GLenum pc_tex_drain_gl_errors();

#ifndef GL_TEXTURE_MAX_ANISOTROPY
#define GL_TEXTURE_MAX_ANISOTROPY 0x84FE
#endif
#ifndef GL_MAX_TEXTURE_MAX_ANISOTROPY
#define GL_MAX_TEXTURE_MAX_ANISOTROPY 0x84FF
#endif

// The VR renderer's OpenGL entry points: one table resolved by name once per
// run, through a lookup that tests can replace. The renderer calls every GL
// function through it, the version 1.1 ones too, so that a test can count
// or refuse them. Main thread only, with the game's context current.
#pragma once

#include <SDL_opengl.h>

#include <cstddef>
#include <cstdint>

// Which entry points decide `allFound` and are named when missing.
enum class VrGlNeed { Required, Optional, Plain };

// X(return type, name, (parameters), (arguments), need). The required ones
// come first, in the order they are resolved and reported.
#define VR_GL_ENTRY_POINTS(X)                                                                                          \
    X(void, glGenFramebuffers, (GLsizei n, GLuint * ids), (n, ids), Required)                                          \
    X(void, glDeleteFramebuffers, (GLsizei n, const GLuint* ids), (n, ids), Required)                                  \
    X(void, glBindFramebuffer, (GLenum target, GLuint fb), (target, fb), Required)                                     \
    X(void, glFramebufferTexture2D, (GLenum target, GLenum att, GLenum textarget, GLuint tex, GLint level),            \
      (target, att, textarget, tex, level), Required)                                                                  \
    X(void, glFramebufferTextureLayer, (GLenum target, GLenum att, GLuint tex, GLint level, GLint layer),              \
      (target, att, tex, level, layer), Required)                                                                      \
    X(GLenum, glCheckFramebufferStatus, (GLenum target), (target), Required)                                           \
    X(void, glBlitFramebuffer,                                                                                         \
      (GLint sx0, GLint sy0, GLint sx1, GLint sy1, GLint dx0, GLint dy0, GLint dx1, GLint dy1, GLbitfield mask,        \
       GLenum filter),                                                                                                 \
      (sx0, sy0, sx1, sy1, dx0, dy0, dx1, dy1, mask, filter), Required)                                                \
    X(void, glTexImage3D,                                                                                              \
      (GLenum target, GLint level, GLint ifmt, GLsizei w, GLsizei h, GLsizei d, GLint border, GLenum fmt, GLenum type, \
       const void* px),                                                                                                \
      (target, level, ifmt, w, h, d, border, fmt, type, px), Required)                                                 \
    X(void, glActiveTexture, (GLenum unit), (unit), Required)                                                          \
    X(GLuint, glCreateShader, (GLenum type), (type), Required)                                                         \
    X(void, glShaderSource, (GLuint shader, GLsizei count, const GLchar* const* text, const GLint* len),               \
      (shader, count, text, len), Required)                                                                            \
    X(void, glCompileShader, (GLuint shader), (shader), Required)                                                      \
    X(void, glGetShaderiv, (GLuint shader, GLenum pname, GLint * out), (shader, pname, out), Required)                 \
    X(void, glGetShaderInfoLog, (GLuint shader, GLsizei size, GLsizei * len, GLchar * log), (shader, size, len, log),  \
      Required)                                                                                                        \
    X(void, glDeleteShader, (GLuint shader), (shader), Required)                                                       \
    X(GLuint, glCreateProgram, (), (), Required)                                                                       \
    X(void, glAttachShader, (GLuint program, GLuint shader), (program, shader), Required)                              \
    X(void, glBindAttribLocation, (GLuint program, GLuint index, const GLchar* name), (program, index, name),          \
      Required)                                                                                                        \
    X(void, glLinkProgram, (GLuint program), (program), Required)                                                      \
    X(void, glGetProgramiv, (GLuint program, GLenum pname, GLint * out), (program, pname, out), Required)              \
    X(void, glGetProgramInfoLog, (GLuint program, GLsizei size, GLsizei * len, GLchar * log),                          \
      (program, size, len, log), Required)                                                                             \
    X(void, glUseProgram, (GLuint program), (program), Required)                                                       \
    X(GLint, glGetUniformLocation, (GLuint program, const GLchar* name), (program, name), Required)                    \
    X(void, glUniformMatrix4fv, (GLint loc, GLsizei count, GLboolean transpose, const GLfloat* v),                     \
      (loc, count, transpose, v), Required)                                                                            \
    X(void, glUniform1i, (GLint loc, GLint v), (loc, v), Required)                                                     \
    X(void, glUniform1f, (GLint loc, GLfloat v), (loc, v), Required)                                                   \
    X(void, glUniform3f, (GLint loc, GLfloat a, GLfloat b, GLfloat c), (loc, a, b, c), Required)                       \
    X(void, glUniform4f, (GLint loc, GLfloat a, GLfloat b, GLfloat c, GLfloat d), (loc, a, b, c, d), Required)         \
    X(void, glUniformMatrix3fv, (GLint loc, GLsizei count, GLboolean transpose, const GLfloat* v),                     \
      (loc, count, transpose, v), Required)                                                                            \
    X(void, glGenVertexArrays, (GLsizei n, GLuint * ids), (n, ids), Required)                                          \
    X(void, glBindVertexArray, (GLuint id), (id), Required)                                                            \
    X(void, glGenBuffers, (GLsizei n, GLuint * ids), (n, ids), Required)                                               \
    X(void, glBindBuffer, (GLenum target, GLuint id), (target, id), Required)                                          \
    X(void, glBufferData, (GLenum target, GLsizeiptr size, const void* data, GLenum usage),                            \
      (target, size, data, usage), Required)                                                                           \
    X(void, glVertexAttribPointer,                                                                                     \
      (GLuint index, GLint size, GLenum type, GLboolean norm, GLsizei stride, const void* offset),                     \
      (index, size, type, norm, stride, offset), Required)                                                             \
    X(void, glEnableVertexAttribArray, (GLuint index), (index), Required)                                              \
    X(void, glDisableVertexAttribArray, (GLuint index), (index), Required)                                             \
    X(void, glBlendFuncSeparate, (GLenum srgb, GLenum drgb, GLenum sa, GLenum da), (srgb, drgb, sa, da), Required)     \
    X(void, glBlendEquation, (GLenum mode), (mode), Required)                                                          \
    X(void, glFramebufferTextureMultiviewOVR,                                                                          \
      (GLenum target, GLenum att, GLuint tex, GLint level, GLint base, GLsizei views),                                 \
      (target, att, tex, level, base, views), Optional)                                                                \
    X(void, glGenerateMipmap, (GLenum target), (target), Optional)                                                     \
    X(void, glDeleteProgram, (GLuint program), (program), Plain)                                                       \
    X(const GLubyte*, glGetStringi, (GLenum name, GLuint index), (name, index), Plain)                                 \
    X(void, glGetIntegerv, (GLenum pname, GLint * out), (pname, out), Plain)                                           \
    X(void, glBindTexture, (GLenum target, GLuint tex), (target, tex), Plain)                                          \
    X(void, glGenTextures, (GLsizei n, GLuint * ids), (n, ids), Plain)                                                 \
    X(void, glDeleteTextures, (GLsizei n, const GLuint* ids), (n, ids), Plain)                                         \
    X(void, glTexImage2D,                                                                                              \
      (GLenum target, GLint level, GLint ifmt, GLsizei w, GLsizei h, GLint border, GLenum fmt, GLenum type,            \
       const void* px),                                                                                                \
      (target, level, ifmt, w, h, border, fmt, type, px), Plain)                                                       \
    X(void, glTexParameteri, (GLenum target, GLenum pname, GLint v), (target, pname, v), Plain)                        \
    X(void, glEnable, (GLenum cap), (cap), Plain)                                                                      \
    X(void, glDisable, (GLenum cap), (cap), Plain)                                                                     \
    X(void, glDepthMask, (GLboolean on), (on), Plain)                                                                  \
    X(void, glDepthFunc, (GLenum func), (func), Plain)                                                                 \
    X(void, glColorMask, (GLboolean r, GLboolean g, GLboolean b, GLboolean a), (r, g, b, a), Plain)                    \
    X(void, glViewport, (GLint x, GLint y, GLsizei w, GLsizei h), (x, y, w, h), Plain)                                 \
    X(void, glScissor, (GLint x, GLint y, GLsizei w, GLsizei h), (x, y, w, h), Plain)                                  \
    X(void, glClearColor, (GLfloat r, GLfloat g, GLfloat b, GLfloat a), (r, g, b, a), Plain)                           \
    X(void, glClearDepth, (GLdouble d), (d), Plain)                                                                    \
    X(void, glClear, (GLbitfield mask), (mask), Plain)                                                                 \
    X(void, glDrawArrays, (GLenum mode, GLint first, GLsizei count), (mode, first, count), Plain)                      \
    X(void, glDrawElements, (GLenum mode, GLsizei count, GLenum type, const void* first), (mode, count, type, first),  \
      Plain)                                                                                                           \
    X(void, glPixelStorei, (GLenum pname, GLint v), (pname, v), Plain)                                                 \
    X(void, glFinish, (), (), Plain)                                                                                   \
    X(void, glReadPixels, (GLint x, GLint y, GLsizei w, GLsizei h, GLenum fmt, GLenum type, void* px),                 \
      (x, y, w, h, fmt, type, px), Plain)                                                                              \
    X(void, glGetTexImage, (GLenum target, GLint level, GLenum fmt, GLenum type, void* px),                            \
      (target, level, fmt, type, px), Plain)                                                                           \
    X(void, glGetTexLevelParameteriv, (GLenum target, GLint level, GLenum pname, GLint * out),                         \
      (target, level, pname, out), Plain)                                                                              \
    X(GLsync, glFenceSync, (GLenum condition, GLbitfield flags), (condition, flags), Plain)                            \
    X(GLenum, glClientWaitSync, (GLsync sync, GLbitfield flags, GLuint64 timeout), (sync, flags, timeout), Plain)      \
    X(void, glDeleteSync, (GLsync sync), (sync), Plain)                                                                \
    X(void, glGenQueries, (GLsizei n, GLuint * ids), (n, ids), Plain)                                                  \
    X(void, glBeginQuery, (GLenum target, GLuint id), (target, id), Plain)                                             \
    X(void, glEndQuery, (GLenum target), (target), Plain)                                                              \
    X(void, glGetQueryObjectiv, (GLuint id, GLenum pname, GLint * out), (id, pname, out), Plain)                       \
    X(void, glGetQueryObjectui64v, (GLuint id, GLenum pname, GLuint64 * out), (id, pname, out), Plain)

// The slots are generated from VR_GL_ENTRY_POINTS, so a new line in that list is enough to add a
// function here with its exact signature, and the slots follow the list's order. A call reads like
// plain GL with the table in front, as in bw_render_gl().glClear(mask). Nothing stands between the
// caller and the pointer: calling a null slot is undefined behaviour, so code that may run before
// the resolution tests the slot first, as the test reset does with the two delete functions it
// needs.
struct VrGlEntryPoints {
    // Tells a table that was never resolved from one whose resolution failed.
    // bw_render_eye_targets_ready shows the use: with VR active and this false it loads the entry
    // points once, then answers with allFound; later calls skip the loading. Testing allFound
    // instead would repeat every lookup, and the printed report, on each question for as long as a
    // required function is missing. With VR inactive that function returns before it touches the
    // table, so this can stay false for a whole run.
    bool tried = false;
    // The answer that decides whether the eye targets count as ready, and meaningful only once
    // `tried` is set, since it is false before the resolution too. The need column of the list
    // settles which functions it depends on. It is no promise for the multiview attach, which is
    // listed as Optional and for which the default lookup answers null without GL_OVR_multiview;
    // code that wants that function looks at its own slot as well.
    bool allFound = false;
// Turns one line of the list into one member. For glClear it yields void(APIENTRY*
// glClear)(GLbitfield mask) = nullptr; and for glCreateProgram, whose parameter list is an empty
// pair of parentheses, a pointer taking nothing. The parentheses come with the column itself,
// which also lets a list with commas pass as a single macro argument. APIENTRY has to stay: on
// 32-bit Windows GL functions use another calling convention than ordinary ones, and a pointer
// without it would upset the stack. The null initialiser makes a freshly constructed table an
// empty one.
#define VR_GL_SLOT(ret, name, params, args, need) ret(APIENTRY* name) params = nullptr;
    // Expands to the whole run of members. The arguments and need columns go unused in this
    // expansion, but the macro must still accept all five because the list passes them; they serve
    // expansions that forward a call or sort the functions by need. The helper macro is undefined
    // straight afterwards, so a unit including this header can define one of the same name for its
    // own pass over the list.
    VR_GL_ENTRY_POINTS(VR_GL_SLOT)
#undef VR_GL_SLOT
};

// The table; null slots until the first resolution.
VrGlEntryPoints& bw_render_gl();

// Looks a GL function up by its full name ("glBlendEquation"); null when the
// driver has none. The default asks SDL, and answers the multiview attach only
// when GL_OVR_multiview is among the driver's extensions (SDL answers non-null
// for names the driver lacks).
using VrGlLookup = void* (*)(const char* name);
// Null puts the default back. Tests call it before the first resolution.
void bw_render_set_gl_lookup(VrGlLookup lookup);
// The lookup in force, either a test's or the default. As the table is resolved once per run, a
// lookup put in later does not refill slots that are already set. A test lookup that passes names
// on should call bw_render_gl_lookup_default rather than ask here: once installed, it would get
// itself back and call itself without end.
VrGlLookup bw_render_gl_lookup();
// The default lookup itself, for a test lookup that wraps what it answers.
void* bw_render_gl_lookup_default(const char* name);

// Resolves the table once per run (callers test `tried` first); missing
// required entry points are named on standard output.
void bw_render_load_gl_entry_points();

// An RGBA8 texture of w x h (the filter both ways, clamped) with a
// framebuffer on it, for the renderer's own off-screen targets; framebuffer
// 0 is bound again afterwards.
void bw_render_make_colour_target(int32_t width, int32_t height, GLint filter, uint32_t* texture,
                                  uint32_t* framebuffer);

// The slot names in table order, for the counting shim of the tests.
extern const char* const vr_gl_entry_point_names[];
// Goes with the name array above, which is declared without a bound, so sizeof cannot give its
// length here and a loop over the names has to stop at this count. The names cover the function
// slots alone: the struct begins with two flags, so entry 0, glGenFramebuffers, matches the first
// member after them and not the start of the struct.
extern const size_t vr_gl_entry_point_count;

// Forgets the resolution (the table empty, the lookup the default); tests only.
void bw_render_gl_reset_for_tests();

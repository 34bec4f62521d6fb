// The hand camera's own GL resources, apart from the graphics translator:
// its entry points, six programs, vertex arrays, the textured-quad drawer and
// the viewfinder's 320 x 240 target. Each comes into being once, lazily, the
// first time a camera picture needs it; a failure is logged once and the
// camera then draws nothing. Main thread, context current.
#pragma once

#include <SDL_opengl.h>

#include <cstdint>

// X(return type, name, (parameters)). The 47 the camera looks up and needs.
#define PHOTO_GL_ENTRY_POINTS(X)                                                                            \
    X(void, glGenFramebuffers, (GLsizei n, GLuint * ids))                                                   \
    X(void, glBindFramebuffer, (GLenum target, GLuint fb))                                                  \
    X(void, glFramebufferTexture2D, (GLenum target, GLenum att, GLenum textarget, GLuint tex, GLint level)) \
    X(void, glFramebufferTextureLayer, (GLenum target, GLenum att, GLuint tex, GLint level, GLint layer))   \
    X(void, glFramebufferRenderbuffer, (GLenum target, GLenum att, GLenum rbtarget, GLuint rb))             \
    X(GLenum, glCheckFramebufferStatus, (GLenum target))                                                    \
    X(void, glGenRenderbuffers, (GLsizei n, GLuint * ids))                                                  \
    X(void, glBindRenderbuffer, (GLenum target, GLuint rb))                                                 \
    X(void, glRenderbufferStorage, (GLenum target, GLenum format, GLsizei w, GLsizei h))                    \
    X(GLuint, glCreateShader, (GLenum type))                                                                \
    X(void, glShaderSource, (GLuint shader, GLsizei count, const GLchar* const* text, const GLint* len))    \
    X(void, glCompileShader, (GLuint shader))                                                               \
    X(void, glGetShaderiv, (GLuint shader, GLenum pname, GLint * out))                                      \
    X(void, glGetShaderInfoLog, (GLuint shader, GLsizei size, GLsizei * len, GLchar * log))                 \
    X(void, glDeleteShader, (GLuint shader))                                                                \
    X(GLuint, glCreateProgram, ())                                                                          \
    X(void, glAttachShader, (GLuint program, GLuint shader))                                                \
    X(void, glBindAttribLocation, (GLuint program, GLuint index, const GLchar* name))                       \
    X(void, glLinkProgram, (GLuint program))                                                                \
    X(void, glGetProgramiv, (GLuint program, GLenum pname, GLint * out))                                    \
    X(void, glGetProgramInfoLog, (GLuint program, GLsizei size, GLsizei * len, GLchar * log))               \
    X(void, glUseProgram, (GLuint program))                                                                 \
    X(GLint, glGetUniformLocation, (GLuint program, const GLchar* name))                                    \
    X(void, glUniform1i, (GLint loc, GLint v))                                                              \
    X(void, glUniform2i, (GLint loc, GLint a, GLint b))                                                     \
    X(void, glUniform1f, (GLint loc, GLfloat v))                                                            \
    X(void, glUniform2f, (GLint loc, GLfloat a, GLfloat b))                                                 \
    X(void, glUniform3f, (GLint loc, GLfloat a, GLfloat b, GLfloat c))                                      \
    X(void, glUniform4f, (GLint loc, GLfloat a, GLfloat b, GLfloat c, GLfloat d))                           \
    X(void, glUniformMatrix3fv, (GLint loc, GLsizei count, GLboolean transpose, const GLfloat* v))          \
    X(void, glUniformMatrix4fv, (GLint loc, GLsizei count, GLboolean transpose, const GLfloat* v))          \
    X(void, glGenVertexArrays, (GLsizei n, GLuint * ids))                                                   \
    X(void, glBindVertexArray, (GLuint vao))                                                                \
    X(void, glGenBuffers, (GLsizei n, GLuint * ids))                                                        \
    X(void, glBindBuffer, (GLenum target, GLuint buffer))                                                   \
    X(void, glBufferData, (GLenum target, GLsizeiptr size, const void* data, GLenum usage))                 \
    X(void, glVertexAttribPointer,                                                                          \
      (GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride, const void* offset))    \
    X(void, glEnableVertexAttribArray, (GLuint index))                                                      \
    X(void, glBlendFuncSeparate, (GLenum srcRgb, GLenum dstRgb, GLenum srcAlpha, GLenum dstAlpha))          \
    X(void, glBlendEquation, (GLenum mode))                                                                 \
    X(void, glActiveTexture, (GLenum unit))                                                                 \
    X(void, glGenerateMipmap, (GLenum target))                                                              \
    X(void*, glMapBufferRange, (GLenum target, GLintptr offset, GLsizeiptr length, GLbitfield access))      \
    X(GLboolean, glUnmapBuffer, (GLenum target))                                                            \
    X(GLsync, glFenceSync, (GLenum condition, GLbitfield flags))                                            \
    X(GLenum, glClientWaitSync, (GLsync sync, GLbitfield flags, GLuint64 timeout))                          \
    X(void, glDeleteSync, (GLsync sync))

// The version 1.1 functions, looked up the same way (so a test's lookup
// serves them too), but not among the camera's needs.
#define PHOTO_GL_CORE_POINTS(X)                                                                             \
    X(void, glEnable, (GLenum cap))                                                                         \
    X(void, glDisable, (GLenum cap))                                                                        \
    X(void, glDepthFunc, (GLenum func))                                                                     \
    X(void, glDepthMask, (GLboolean on))                                                                    \
    X(void, glColorMask, (GLboolean r, GLboolean g, GLboolean b, GLboolean a))                              \
    X(void, glViewport, (GLint x, GLint y, GLsizei w, GLsizei h))                                           \
    X(void, glClear, (GLbitfield mask))                                                                     \
    X(void, glClearDepth, (GLdouble depth))                                                                 \
    X(void, glDrawArrays, (GLenum mode, GLint first, GLsizei count))                                        \
    X(void, glDrawElements, (GLenum mode, GLsizei count, GLenum type, const void* offset))                  \
    X(void, glGenTextures, (GLsizei n, GLuint * ids))                                                       \
    X(void, glBindTexture, (GLenum target, GLuint tex))                                                     \
    X(void, glTexImage2D,                                                                                   \
      (GLenum target, GLint level, GLint ifmt, GLsizei w, GLsizei h, GLint border, GLenum fmt, GLenum type, \
       const void* px))                                                                                     \
    X(void, glTexParameteri, (GLenum target, GLenum pname, GLint v))                                        \
    X(void, glPixelStorei, (GLenum pname, GLint v))                                                         \
    X(void, glReadPixels, (GLint x, GLint y, GLsizei w, GLsizei h, GLenum fmt, GLenum type, void* px))

constexpr int kPhotoGlEntryPointCount = 47;

struct PhotoGl {
#define PHOTO_GL_MEMBER(ret, name, params) ret(APIENTRY* name) params = nullptr;
    PHOTO_GL_ENTRY_POINTS(PHOTO_GL_MEMBER)
    PHOTO_GL_CORE_POINTS(PHOTO_GL_MEMBER)
#undef PHOTO_GL_MEMBER
    bool tried = false;
    bool allPresent = false;
};

// The six programs, in build order and by their log names.
enum PhotoProgram : int {
    kPhotoCamera,
    kPhotoScreen,
    kPhotoSky,
    kPhotoViewfinder,
    kPhotoReview,
    kPhotoGlow,
    kPhotoProgramCount
};

// Each program's uniforms, by name.
struct PhotoCameraUniforms {
    GLint mvp = -1, rot = -1, light = -1, emit = -1, alpha = -1, unlit = -1;
};
struct PhotoScreenUniforms {
    GLint mvp = -1, tex = -1, bright = -1, alpha = -1, opaque = -1;
};
struct PhotoSkyUniforms {
    GLint tan = -1, rot = -1, horizon = -1, zenith = -1, sunDir = -1, sunCol = -1, time = -1, clouds = -1, ground = -1;
};
struct PhotoViewfinderUniforms {
    GLint depth = -1, color = -1, layer = -1, layerF = -1, size = -1, step = -1, cols = -1, m = -1, lin = -1,
          stretch = -1, texel = -1;
};
struct PhotoReviewUniforms {
    GLint src = -1, layer = -1, scale = -1, step = -1;
};
struct PhotoGlowUniforms {
    GLint color = -1;
};

struct PhotoPrograms {
    GLuint program[kPhotoProgramCount] = {};
    PhotoCameraUniforms camera;
    PhotoScreenUniforms screen;
    PhotoSkyUniforms sky;
    PhotoViewfinderUniforms viewfinder;
    PhotoReviewUniforms review;
    PhotoGlowUniforms glow;
    bool tried = false;
    bool ready = false;
};

// The vertex arrays the model build makes (Part of the model's one-time build).
struct PhotoArrays {
    GLuint model = 0, modelVertices = 0, modelIndices = 0;
    GLuint quad = 0, quadBuffer = 0;
    GLuint triangle = 0, triangleBuffer = 0;
    GLuint empty = 0;
};

constexpr int kViewfinderWidth = 320;
constexpr int kViewfinderHeight = 240;

struct ViewfinderTarget {
    GLuint texture = 0, depth = 0, framebuffer = 0;
    bool tried = false;
    bool complete = false;
    bool live = false;
};

PhotoGl& bw_photo_gl();
bool bw_photo_load_gl();
bool bw_photo_build_programs();
const PhotoPrograms& bw_photo_programs();
PhotoArrays& bw_photo_arrays();
GLuint bw_photo_compile_shader(GLenum stage, const char* source, const char* programName);
bool bw_photo_viewfinder_target();
ViewfinderTarget& bw_photo_viewfinder();

// The rule every drawing entry follows: programs first (once), then the
// model (once); true only when both are ready.
bool bw_photo_lazy_build();

// A textured quad c0..c3 (x, y, z each) with the screen program and the
// caller's texture bound; texture coordinates (0,0), (1,0), (1,1), (0,1).
void bw_photo_draw_quad(const float c0[3], const float c1[3], const float c2[3], const float c3[3],
                        const float mvp[16]);
// The full-screen triangle, with the caller's program.
void bw_photo_draw_full_screen_triangle();
// No vertex array or program, the array textures of units 1 and 0 and the
// 2D texture unbound (unit 0 active), blending and the depth test off,
// depth and colour writes on.
void bw_photo_reset_gl();

// The bound 2D texture's mipmaps made, trilinear, clamped at its edges.
void bw_photo_mipmapped_and_clamped();
// Milliseconds since an SDL performance counter reading.
double bw_photo_ms_since(uint64_t counter);

// A row-major 4 x 4 handed to GL in column order.
void bw_photo_uniform_matrix4(GLint location, const float rowMajor[16]);
void bw_photo_uniform_matrix3(GLint location, const float rowMajor[9]);

// Tests: the lookup the entry points come from (null: SDL's), and every
// resource forgotten (the GL objects are left to the test's context).
using PhotoGlLookup = void* (*)(const char* name);
void bw_photo_set_gl_lookup(PhotoGlLookup lookup);
void bw_photo_gl_reset_for_tests();

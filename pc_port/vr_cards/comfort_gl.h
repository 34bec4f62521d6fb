// The cards' OpenGL: the entry points they call, resolved once through a
// lookup that tests can replace, and the two programs (the comfort overlay
// and the textured card quad) with their uniforms, one vertex array and one
// stream buffer. A missing entry point, or a program that does not build,
// leaves the cards and the overlay undrawn for the run. Main thread only,
// with the headset's context current.
#pragma once

#include <SDL_opengl.h>

#include <cstdint>

// Which entry points are named in the log when missing (in this order) and
// which the cards need beside them without naming.
enum class CardGlNeed { Named, Plain };

// X(return type, name, (parameters), need).
#define CARD_GL_ENTRY_POINTS(X)                                                                                \
    X(GLuint, glCreateShader, (GLenum), Named)                                                                 \
    X(void, glShaderSource, (GLuint, GLsizei, const GLchar* const*, const GLint*), Named)                      \
    X(void, glCompileShader, (GLuint), Named)                                                                  \
    X(void, glGetShaderiv, (GLuint, GLenum, GLint*), Named)                                                    \
    X(void, glGetShaderInfoLog, (GLuint, GLsizei, GLsizei*, GLchar*), Named)                                   \
    X(void, glDeleteShader, (GLuint), Named)                                                                   \
    X(GLuint, glCreateProgram, (), Named)                                                                      \
    X(void, glAttachShader, (GLuint, GLuint), Named)                                                           \
    X(void, glBindAttribLocation, (GLuint, GLuint, const GLchar*), Named)                                      \
    X(void, glLinkProgram, (GLuint), Named)                                                                    \
    X(void, glUseProgram, (GLuint), Named)                                                                     \
    X(GLint, glGetUniformLocation, (GLuint, const GLchar*), Named)                                             \
    X(void, glUniform1i, (GLint, GLint), Named)                                                                \
    X(void, glUniform1f, (GLint, GLfloat), Named)                                                              \
    X(void, glUniform4f, (GLint, GLfloat, GLfloat, GLfloat, GLfloat), Named)                                   \
    X(void, glUniformMatrix4fv, (GLint, GLsizei, GLboolean, const GLfloat*), Named)                            \
    X(void, glGenVertexArrays, (GLsizei, GLuint*), Named)                                                      \
    X(void, glBindVertexArray, (GLuint), Named)                                                                \
    X(void, glGenBuffers, (GLsizei, GLuint*), Named)                                                           \
    X(void, glBindBuffer, (GLenum, GLuint), Named)                                                             \
    X(void, glBufferData, (GLenum, GLsizeiptr, const void*, GLenum), Named)                                    \
    X(void, glVertexAttribPointer, (GLuint, GLint, GLenum, GLboolean, GLsizei, const void*), Named)            \
    X(void, glEnableVertexAttribArray, (GLuint), Named)                                                        \
    X(void, glBlendFuncSeparate, (GLenum, GLenum, GLenum, GLenum), Named)                                      \
    X(void, glBlendEquation, (GLenum), Named)                                                                  \
    X(void, glActiveTexture, (GLenum), Named)                                                                  \
    X(void, glGenerateMipmap, (GLenum), Named)                                                                 \
    X(void, glGetProgramiv, (GLuint, GLenum, GLint*), Named)                                                   \
    X(void, glGenTextures, (GLsizei, GLuint*), Plain)                                                          \
    X(void, glBindTexture, (GLenum, GLuint), Plain)                                                            \
    X(void, glTexImage2D, (GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*), Plain) \
    X(void, glTexParameteri, (GLenum, GLenum, GLint), Plain)                                                   \
    X(void, glTexParameterf, (GLenum, GLenum, GLfloat), Plain)                                                 \
    X(void, glGetFloatv, (GLenum, GLfloat*), Plain)                                                            \
    X(void, glDrawArrays, (GLenum, GLint, GLsizei), Plain)                                                     \
    X(void, glEnable, (GLenum), Plain)                                                                         \
    X(void, glDisable, (GLenum), Plain)                                                                        \
    X(void, glDepthMask, (GLboolean), Plain)

struct CardGl {
#define CARD_GL_FIELD(ret, name, params, need) ret(APIENTRY* name) params = nullptr;
    CARD_GL_ENTRY_POINTS(CARD_GL_FIELD)
#undef CARD_GL_FIELD
};

// The two programs and what draws with them.
struct CardPrograms {
    GLuint comfort = 0;
    GLint uTan = -1, uVignette = -1, uFade = -1;
    GLuint card = 0;
    GLint uMvp = -1, uTex = -1, uAlpha = -1;
    GLuint vertexArray = 0, buffer = 0;
};

using CardGlLookup = void* (*)(const char* name);
// Replaces the lookup (null: SDL's) and forgets an earlier set-up, so the
// next draw tries again (tests only).
void bw_comfort_set_gl_lookup(CardGlLookup lookup);
// Whether the extension is offered (SDL's query; a test may replace it).
using CardGlExtensionQuery = bool (*)(const char* name);
void bw_comfort_set_gl_extension_query(CardGlExtensionQuery query);
bool bw_comfort_gl_has_extension(const char* name);

// The first call resolves the entry points and builds the programs; every
// call answers whether that went well. Never tried again in a run.
bool bw_comfort_init_gl();
const CardGl& bw_comfort_gl();
const CardPrograms& bw_comfort_programs();

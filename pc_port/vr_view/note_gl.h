// The GL entry points the note panel draws with, looked up by name once per
// run through the cutscene table's lookup (tests give their own). The first
// group is what a 3.3 context must offer; the second the version 1.1 calls,
// looked up the same way so that a test can stand in for them.
#pragma once

#include <SDL_opengl.h>

// X(return type, name, (parameters), (arguments))
#define NOTE_GL_ENTRY_POINTS(X)                                                                                      \
    X(GLuint, glCreateShader, (GLenum kind), (kind))                                                                 \
    X(void, glShaderSource, (GLuint s, GLsizei n, const GLchar* const* text, const GLint* lengths),                  \
      (s, n, text, lengths))                                                                                         \
    X(void, glCompileShader, (GLuint s), (s))                                                                        \
    X(void, glDeleteShader, (GLuint s), (s))                                                                         \
    X(GLuint, glCreateProgram, (), ())                                                                               \
    X(void, glAttachShader, (GLuint p, GLuint s), (p, s))                                                            \
    X(void, glBindAttribLocation, (GLuint p, GLuint index, const GLchar* name), (p, index, name))                    \
    X(void, glLinkProgram, (GLuint p), (p))                                                                          \
    X(void, glGetProgramiv, (GLuint p, GLenum what, GLint * out), (p, what, out))                                    \
    X(void, glUseProgram, (GLuint p), (p))                                                                           \
    X(GLint, glGetUniformLocation, (GLuint p, const GLchar* name), (p, name))                                        \
    X(void, glUniform1i, (GLint at, GLint v), (at, v))                                                               \
    X(void, glUniform1f, (GLint at, GLfloat v), (at, v))                                                             \
    X(void, glUniformMatrix4fv, (GLint at, GLsizei n, GLboolean transpose, const GLfloat* m), (at, n, transpose, m)) \
    X(void, glGenVertexArrays, (GLsizei n, GLuint * out), (n, out))                                                  \
    X(void, glBindVertexArray, (GLuint a), (a))                                                                      \
    X(void, glGenBuffers, (GLsizei n, GLuint * out), (n, out))                                                       \
    X(void, glBindBuffer, (GLenum target, GLuint b), (target, b))                                                    \
    X(void, glBufferData, (GLenum target, GLsizeiptr size, const void* data, GLenum usage),                          \
      (target, size, data, usage))                                                                                   \
    X(void, glVertexAttribPointer,                                                                                   \
      (GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride, const void* at),                 \
      (index, size, type, normalized, stride, at))                                                                   \
    X(void, glEnableVertexAttribArray, (GLuint index), (index))                                                      \
    X(void, glBlendFuncSeparate, (GLenum sc, GLenum dc, GLenum sa, GLenum da), (sc, dc, sa, da))                     \
    X(void, glBlendEquation, (GLenum mode), (mode))                                                                  \
    X(void, glActiveTexture, (GLenum unit), (unit))                                                                  \
    X(void, glGenerateMipmap, (GLenum target), (target))

// Each row hands X four arguments, and the brackets around the last two keep their commas from
// splitting them into more. A definition of X can so paste the third after a name to declare a
// function and the fourth after a pointer to call it: the glEnable row can become a function
// taking (GLenum cap) that calls its pointer with (cap). The names in both brackets must therefore
// match and stay in GL's order. Every row but the last needs its closing backslash, and a line
// comment inside the list would swallow the rows after it, because lines are joined before
// comments are removed.
#define NOTE_GL_PLAIN_ENTRY_POINTS(X)                                                                       \
    X(void, glGenTextures, (GLsizei n, GLuint * out), (n, out))                                             \
    X(void, glBindTexture, (GLenum target, GLuint t), (target, t))                                          \
    X(void, glTexImage2D,                                                                                   \
      (GLenum target, GLint level, GLint ifmt, GLsizei w, GLsizei h, GLint border, GLenum fmt, GLenum type, \
       const void* data),                                                                                   \
      (target, level, ifmt, w, h, border, fmt, type, data))                                                 \
    X(void, glTexParameteri, (GLenum target, GLenum what, GLint v), (target, what, v))                      \
    X(void, glEnable, (GLenum cap), (cap))                                                                  \
    X(void, glDisable, (GLenum cap), (cap))                                                                 \
    X(void, glDepthMask, (GLboolean on), (on))                                                              \
    X(void, glDrawArrays, (GLenum mode, GLint first, GLsizei count), (mode, first, count))

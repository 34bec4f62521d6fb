// The translator's OpenGL entry points: one table, filled through SDL's
// procedure lookup once the context is current. Every GL call of the
// translator goes through it, the version 1.1 functions included, so that a
// test can put counting wrappers in its slots. A slot the driver lacks stays
// null.
#pragma once

#include <SDL_opengl.h>

#include <cstddef>

// X(return type, name, (parameters), (arguments)).
#define PC_GL_ENTRY_POINTS(X)                                                                                          \
    X(void, glEnable, (GLenum cap), (cap))                                                                             \
    X(void, glDisable, (GLenum cap), (cap))                                                                            \
    X(GLboolean, glIsEnabled, (GLenum cap), (cap))                                                                     \
    X(void, glBlendFunc, (GLenum sfactor, GLenum dfactor), (sfactor, dfactor))                                         \
    X(void, glLogicOp, (GLenum opcode), (opcode))                                                                      \
    X(void, glDepthFunc, (GLenum func), (func))                                                                        \
    X(void, glDepthMask, (GLboolean flag), (flag))                                                                     \
    X(void, glCullFace, (GLenum mode), (mode))                                                                         \
    X(void, glFrontFace, (GLenum mode), (mode))                                                                        \
    X(void, glColorMask, (GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha), (red, green, blue, alpha)) \
    X(void, glClear, (GLbitfield mask), (mask))                                                                        \
    X(void, glClearColor, (GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha), (red, green, blue, alpha))        \
    X(void, glClearDepth, (GLdouble depth), (depth))                                                                   \
    X(void, glViewport, (GLint x, GLint y, GLsizei width, GLsizei height), (x, y, width, height))                      \
    X(void, glScissor, (GLint x, GLint y, GLsizei width, GLsizei height), (x, y, width, height))                       \
    X(GLenum, glGetError, (), ())                                                                                      \
    X(const GLubyte*, glGetString, (GLenum name), (name))                                                              \
    X(void, glGetIntegerv, (GLenum pname, GLint * data), (pname, data))                                                \
    X(void, glGetFloatv, (GLenum pname, GLfloat * data), (pname, data))                                                \
    X(void, glBindTexture, (GLenum target, GLuint texture), (target, texture))                                         \
    X(void, glGenTextures, (GLsizei n, GLuint * textures), (n, textures))                                              \
    X(void, glDeleteTextures, (GLsizei n, const GLuint* textures), (n, textures))                                      \
    X(void, glTexImage2D,                                                                                              \
      (GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height, GLint border, GLenum format,   \
       GLenum type, const void* pixels),                                                                               \
      (target, level, internalformat, width, height, border, format, type, pixels))                                    \
    X(void, glTexSubImage2D,                                                                                           \
      (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height, GLenum format,         \
       GLenum type, const void* pixels),                                                                               \
      (target, level, xoffset, yoffset, width, height, format, type, pixels))                                          \
    X(void, glTexParameteri, (GLenum target, GLenum pname, GLint param), (target, pname, param))                       \
    X(void, glTexParameterf, (GLenum target, GLenum pname, GLfloat param), (target, pname, param))                     \
    X(void, glPixelStorei, (GLenum pname, GLint param), (pname, param))                                                \
    X(void, glReadPixels, (GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void* pixels), \
      (x, y, width, height, format, type, pixels))                                                                     \
    X(void, glDrawArrays, (GLenum mode, GLint first, GLsizei count), (mode, first, count))                             \
    X(void, glFlush, (), ())                                                                                           \
    X(void, glFinish, (), ())                                                                                          \
    X(void, glActiveTexture, (GLenum texture), (texture))                                                              \
    X(void, glGenVertexArrays, (GLsizei n, GLuint * arrays), (n, arrays))                                              \
    X(void, glGenerateMipmap, (GLenum target), (target))                                                               \
    X(void, glInvalidateFramebuffer, (GLenum target, GLsizei numAttachments, const GLenum* attachments),               \
      (target, numAttachments, attachments))                                                                           \
    X(void, glBindVertexArray, (GLuint array), (array))                                                                \
    X(void, glBlendEquation, (GLenum mode), (mode))                                                                    \
    X(void, glGenBuffers, (GLsizei n, GLuint * buffers), (n, buffers))                                                 \
    X(void, glDrawBuffers, (GLsizei n, const GLenum* bufs), (n, bufs))                                                 \
    X(void, glBindBuffer, (GLenum target, GLuint buffer), (target, buffer))                                            \
    X(void, glBufferData, (GLenum target, GLsizeiptr size, const void* data, GLenum usage),                            \
      (target, size, data, usage))                                                                                     \
    X(void, glBufferSubData, (GLenum target, GLintptr offset, GLsizeiptr size, const void* data),                      \
      (target, offset, size, data))                                                                                    \
    X(void*, glMapBufferRange, (GLenum target, GLintptr offset, GLsizeiptr length, GLbitfield access),                 \
      (target, offset, length, access))                                                                                \
    X(GLboolean, glUnmapBuffer, (GLenum target), (target))                                                             \
    X(GLsync, glFenceSync, (GLenum condition, GLbitfield flags), (condition, flags))                                   \
    X(GLenum, glClientWaitSync, (GLsync sync, GLbitfield flags, GLuint64 timeout), (sync, flags, timeout))             \
    X(void, glDeleteSync, (GLsync sync), (sync))                                                                       \
    X(GLuint, glCreateShader, (GLenum type), (type))                                                                   \
    X(void, glShaderSource, (GLuint shader, GLsizei count, const GLchar* const* string, const GLint* length),          \
      (shader, count, string, length))                                                                                 \
    X(void, glCompileShader, (GLuint shader), (shader))                                                                \
    X(GLuint, glCreateProgram, (), ())                                                                                 \
    X(void, glAttachShader, (GLuint program, GLuint shader), (program, shader))                                        \
    X(void, glLinkProgram, (GLuint program), (program))                                                                \
    X(void, glUseProgram, (GLuint program), (program))                                                                 \
    X(GLint, glGetUniformLocation, (GLuint program, const GLchar* name), (program, name))                              \
    X(void, glBindAttribLocation, (GLuint program, GLuint index, const GLchar* name), (program, index, name))          \
    X(void, glDeleteShader, (GLuint shader), (shader))                                                                 \
    X(void, glDeleteProgram, (GLuint program), (program))                                                              \
    X(void, glGetUniformiv, (GLuint program, GLint location, GLint * params), (program, location, params))             \
    X(void, glUniformMatrix4fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat* value),            \
      (location, count, transpose, value))                                                                             \
    X(void, glUniformMatrix3fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat* value),            \
      (location, count, transpose, value))                                                                             \
    X(void, glUniform1i, (GLint location, GLint v0), (location, v0))                                                   \
    X(void, glUniform1f, (GLint location, GLfloat v0), (location, v0))                                                 \
    X(void, glUniform4f, (GLint location, GLfloat v0, GLfloat v1, GLfloat v2, GLfloat v3), (location, v0, v1, v2, v3)) \
    X(void, glUniform4fv, (GLint location, GLsizei count, const GLfloat* value), (location, count, value))             \
    X(void, glUniform3f, (GLint location, GLfloat v0, GLfloat v1, GLfloat v2), (location, v0, v1, v2))                 \
    X(void, glUniform3fv, (GLint location, GLsizei count, const GLfloat* value), (location, count, value))             \
    X(void, glUniform1fv, (GLint location, GLsizei count, const GLfloat* value), (location, count, value))             \
    X(void, glUniform2f, (GLint location, GLfloat v0, GLfloat v1), (location, v0, v1))                                 \
    X(void, glUniform2i, (GLint location, GLint v0, GLint v1), (location, v0, v1))                                     \
    X(void, glUniform4i, (GLint location, GLint v0, GLint v1, GLint v2, GLint v3), (location, v0, v1, v2, v3))         \
    X(void, glEnableVertexAttribArray, (GLuint index), (index))                                                        \
    X(void, glVertexAttribPointer,                                                                                     \
      (GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride, const void* pointer),              \
      (index, size, type, normalized, stride, pointer))                                                                \
    X(void, glGetShaderiv, (GLuint shader, GLenum pname, GLint * params), (shader, pname, params))                     \
    X(void, glGetShaderInfoLog, (GLuint shader, GLsizei bufSize, GLsizei * length, GLchar * infoLog),                  \
      (shader, bufSize, length, infoLog))                                                                              \
    X(void, glGetProgramiv, (GLuint program, GLenum pname, GLint * params), (program, pname, params))                  \
    X(void, glGetProgramInfoLog, (GLuint program, GLsizei bufSize, GLsizei * length, GLchar * infoLog),                \
      (program, bufSize, length, infoLog))                                                                             \
    X(void, glGetActiveUniform,                                                                                        \
      (GLuint program, GLuint index, GLsizei bufSize, GLsizei * length, GLint * size, GLenum * type, GLchar * name),   \
      (program, index, bufSize, length, size, type, name))                                                             \
    X(void, glGenFramebuffers, (GLsizei n, GLuint * framebuffers), (n, framebuffers))                                  \
    X(void, glBindFramebuffer, (GLenum target, GLuint framebuffer), (target, framebuffer))                             \
    X(void, glFramebufferTexture2D, (GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level), \
      (target, attachment, textarget, texture, level))                                                                 \
    X(GLenum, glCheckFramebufferStatus, (GLenum target), (target))                                                     \
    X(void, glBlitFramebuffer,                                                                                         \
      (GLint srcX0, GLint srcY0, GLint srcX1, GLint srcY1, GLint dstX0, GLint dstY0, GLint dstX1, GLint dstY1,         \
       GLbitfield mask, GLenum filter),                                                                                \
      (srcX0, srcY0, srcX1, srcY1, dstX0, dstY0, dstX1, dstY1, mask, filter))                                          \
    X(void, glGenRenderbuffers, (GLsizei n, GLuint * renderbuffers), (n, renderbuffers))                               \
    X(void, glBindRenderbuffer, (GLenum target, GLuint renderbuffer), (target, renderbuffer))                          \
    X(void, glRenderbufferStorage, (GLenum target, GLenum internalformat, GLsizei width, GLsizei height),              \
      (target, internalformat, width, height))                                                                         \
    X(void, glFramebufferRenderbuffer,                                                                                 \
      (GLenum target, GLenum attachment, GLenum renderbuffertarget, GLuint renderbuffer),                              \
      (target, attachment, renderbuffertarget, renderbuffer))                                                          \
    X(void, glGenQueries, (GLsizei n, GLuint * ids), (n, ids))                                                         \
    X(void, glBeginQuery, (GLenum target, GLuint id), (target, id))                                                    \
    X(void, glEndQuery, (GLenum target), (target))                                                                     \
    X(void, glGetQueryObjectiv, (GLuint id, GLenum pname, GLint * params), (id, pname, params))                        \
    X(void, glGetQueryObjectui64v, (GLuint id, GLenum pname, GLuint64 * params), (id, pname, params))                  \
    X(void, glBlendFuncSeparate, (GLenum sfactorRGB, GLenum dfactorRGB, GLenum sfactorAlpha, GLenum dfactorAlpha),     \
      (sfactorRGB, dfactorRGB, sfactorAlpha, dfactorAlpha))                                                            \
    X(void, glBlendColor, (GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha), (red, green, blue, alpha))        \
    X(void, glGetProgramBinary,                                                                                        \
      (GLuint program, GLsizei bufSize, GLsizei * length, GLenum * binaryFormat, void* binary),                        \
      (program, bufSize, length, binaryFormat, binary))                                                                \
    X(void, glProgramBinary, (GLuint program, GLenum binaryFormat, const void* binary, GLsizei length),                \
      (program, binaryFormat, binary, length))                                                                         \
    X(void, glProgramParameteri, (GLuint program, GLenum pname, GLint value), (program, pname, value))                 \
    X(void, glDeleteBuffers, (GLsizei n, const GLuint* buffers), (n, buffers))                                         \
    X(void, glDeleteVertexArrays, (GLsizei n, const GLuint* arrays), (n, arrays))                                      \
    X(void, glDeleteFramebuffers, (GLsizei n, const GLuint* framebuffers), (n, framebuffers))                          \
    X(void, glDeleteRenderbuffers, (GLsizei n, const GLuint* renderbuffers), (n, renderbuffers))                       \
    X(void, glPolygonOffset, (GLfloat factor, GLfloat units), (factor, units))                                         \
    X(void, glGetTexLevelParameteriv, (GLenum target, GLint level, GLenum pname, GLint * params),                      \
      (target, level, pname, params))                                                                                  \
    X(void, glGetTexImage, (GLenum target, GLint level, GLenum format, GLenum type, void* pixels),                     \
      (target, level, format, type, pixels))

// One function pointer per entry of the list above, in list order. gx_gl.cpp makes two tables of
// this type: pc_gl, which the translator calls through, and a private one that keeps the addresses
// the driver gave. The same list also yields the name array, the wrappers and the load steps
// there, so a function added to the list gets its slot, name, wrapper and lookup together. The
// null initialisers make a call before loading a null call rather than a jump to a stray address,
// and they let a caller test a slot before using it.
struct PcGlEntryPoints {
// Turns one list entry into a member declaration: X(void, glEnable, (GLenum cap), (cap)) becomes
// void(APIENTRY* glEnable)(GLenum cap) = nullptr. The parameters keep their own parentheses, so
// their commas do not split the macro's arguments and the text can stand directly behind the
// pointer as its signature. The fourth argument goes unused here; the wrappers in gx_gl.cpp need
// it to pass the call on. APIENTRY belongs to the pointer's type: on 32-bit Windows it selects the
// calling convention, and a pointer without it would leave the stack unbalanced after a call.
#define PC_GL_SLOT(ret, name, params, args) ret(APIENTRY* name) params = nullptr;
    // Expands to the whole member list. The name array in gx_gl.cpp expands the same list, so the
    // slot at position i here is the one named by pc_gl_entry_point_names[i]: entry 0 is glEnable,
    // entry 1 glDisable, entry 2 glIsEnabled. Reordering the list moves both together, whereas a
    // member added by hand outside the list would have no name, wrapper or load step and would
    // stay null.
    PC_GL_ENTRY_POINTS(PC_GL_SLOT)
#undef PC_GL_SLOT
};

// The table that callers use, as in pc_gl.glDrawArrays(...). After loading, a slot holds the
// address of a wrapper in gx_gl.cpp that switches the thread to the C heap and then calls the
// driver's pointer from the private table. A test that swaps a slot therefore has to call the old
// value on if the driver is still to be reached, and it has to do so after loading, since another
// load overwrites the slots. Code that can do without a function tests its slot first, as
// pc_gx_bind_batch_vertex_layout does with its two.
extern PcGlEntryPoints pc_gl;

// Whether the table was filled (a context was current when it was loaded).
inline bool pc_gl_loaded() { return pc_gl.glEnable != nullptr; }

// The names of the slots in table order, and their number.
extern const char* const pc_gl_entry_point_names[];
// The number has to come from gx_gl.cpp, because the array above is declared without a bound and
// sizeof cannot be applied to it here. There it is the array's size divided by the size of one
// pointer, so it follows the list without being kept by hand. It is also the upper limit of what
// pc_gx_load_gl_entry_points can answer: that result equals this count when no lookup succeeds,
// and 0 when all of them do.
extern const size_t pc_gl_entry_point_count;

// Fills every slot through SDL's lookup (the query functions fall back to their
// "EXT" names). Needs a current context; answers how many slots stayed null.
int pc_gx_load_gl_entry_points();
// The loader leaves this slot null from now on, as a driver that lacks the
// function would (to try the back end on such a driver).
void pc_gx_withhold_gl_entry_point(const char* name);

// The wrist radar's shared pieces: its constants, the GL entry points it
// fetches, its one state record and the small helpers both the face builder
// (watch_radar.cpp) and its program and draw (watch_radar_gl.cpp) use. The
// state itself has one definition, in watch_radar.cpp.
#pragma once

#include <SDL.h>
#include <SDL_opengl.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "pc_port/vr/hooks/watch.h"
#include "pc_port/watch/watch_radar.h"

namespace {

using pcvr::Vec3;

constexpr float kFaceRadius = 0.09f;
constexpr float kLayerStep = 0.0007f;
constexpr float kRimFraction = 0.9f;
constexpr double kBuildGap = 0.25;
constexpr double kMarksFresh = 0.5;
constexpr float kShownAlpha = 0.03f;
constexpr float kCapsulePad = 0.0012f;

// The values run from 0 for the disc to 4 for the dart. A shape put in the middle renumbers those
// after it, and anything that holds the plain numbers has to change with it.
enum RadarShape : int { kShapeDisc = 0, kShapeRing, kShapeCapsule, kShapeBox, kShapeDart };

// Only differences between two results mean anything, as SDL's counter has no fixed starting
// point. The counter becomes a double before the multiplication, so a large count cannot overflow
// a 64-bit integer: 5,000,000 ticks at 10,000,000 a second give 500 ms.
inline double nowMs() { return double(SDL_GetPerformanceCounter()) * 1000.0 / double(SDL_GetPerformanceFrequency()); }

// fputs adds no line break, so the text has to bring its own. The flush gets the line out at once,
// even when stdout is buffered into a file or the program dies soon after.
inline void say(const char* line) {
    std::fputs(line, stdout);
    std::fflush(stdout);
}

} // namespace

namespace watch_radar {

using pcvr::Vec3;

// ---- GL ---------------------------------------------------------------------

#define RADAR_GL_ENTRY_POINTS(X)                                                             \
    X(GLuint, glCreateShader, (GLenum))                                                      \
    X(void, glShaderSource, (GLuint, GLsizei, const GLchar* const*, const GLint*))           \
    X(void, glCompileShader, (GLuint))                                                       \
    X(void, glGetShaderiv, (GLuint, GLenum, GLint*))                                         \
    X(void, glGetShaderInfoLog, (GLuint, GLsizei, GLsizei*, GLchar*))                        \
    X(void, glDeleteShader, (GLuint))                                                        \
    X(GLuint, glCreateProgram, ())                                                           \
    X(void, glAttachShader, (GLuint, GLuint))                                                \
    X(void, glBindAttribLocation, (GLuint, GLuint, const GLchar*))                           \
    X(void, glLinkProgram, (GLuint))                                                         \
    X(void, glGetProgramiv, (GLuint, GLenum, GLint*))                                        \
    X(void, glUseProgram, (GLuint))                                                          \
    X(GLint, glGetUniformLocation, (GLuint, const GLchar*))                                  \
    X(void, glUniform1f, (GLint, GLfloat))                                                   \
    X(void, glUniformMatrix4fv, (GLint, GLsizei, GLboolean, const GLfloat*))                 \
    X(void, glGenVertexArrays, (GLsizei, GLuint*))                                           \
    X(void, glBindVertexArray, (GLuint))                                                     \
    X(void, glGenBuffers, (GLsizei, GLuint*))                                                \
    X(void, glBindBuffer, (GLenum, GLuint))                                                  \
    X(void, glBufferData, (GLenum, GLsizeiptr, const void*, GLenum))                         \
    X(void, glVertexAttribPointer, (GLuint, GLint, GLenum, GLboolean, GLsizei, const void*)) \
    X(void, glEnableVertexAttribArray, (GLuint))                                             \
    X(void, glBlendFuncSeparate, (GLenum, GLenum, GLenum, GLenum))                           \
    X(void, glBlendEquation, (GLenum))                                                       \
    X(void, glEnable, (GLenum))                                                              \
    X(void, glDisable, (GLenum))                                                             \
    X(void, glDepthFunc, (GLenum))                                                           \
    X(void, glDepthMask, (GLboolean))                                                        \
    X(void, glDrawArrays, (GLenum, GLint, GLsizei))

// One function pointer per row of the list above, under the GL function's own name and null until
// it is looked up. A call through a slot still null would crash, so the slots have to be filled
// before anything draws.
struct RadarGl {
// The row for glUseProgram, for example, becomes a pointer taking a GLuint and returning void.
// APIENTRY keeps GL's calling convention, which differs from the default on 32-bit Windows.
#define RADAR_GL_SLOT(ret, name, params) ret(APIENTRY* name) params = nullptr;
    RADAR_GL_ENTRY_POINTS(RADAR_GL_SLOT)
#undef RADAR_GL_SLOT
};

struct RadarProgram {
    // Two flags rather than one, so that a build that was tried and failed can be told from one
    // not tried yet.
    bool attempted = false;
    bool ready = false;
    GLuint program = 0, vao = 0, vbo = 0;
    // -1 is what GL gives for a uniform it does not find, and setting a uniform at -1 is silently
    // ignored.
    GLint uMvp = -1, uAlpha = -1;
    RadarGl gl;
};

// Gives SDL's lookup the plain signature that the state's lookup pointer takes. The address comes
// back untyped and has to be cast to the slot's exact type before it is called.
inline void* sdlLookup(const char* name) { return SDL_GL_GetProcAddress(name); }

// ---- state ------------------------------------------------------------------

struct RadarFace {
    Vec3 centre, right, up, normal, anchor;
    float range = 0;
    RadarHeading heading;
};

struct RadarLogTotals {
    // Running sums, to be read together with the frame count below. That count starts at 0, so an
    // average needs at least one frame counted first.
    double readMs = 0, buildMs = 0, drawMs = 0;
    int32_t frames = 0;
    double nextLogTime = 0;
};

struct RadarState {
    // The -1 start values here and below stand for "not yet": they differ from frame 0, from a
    // count of 0 and from the first placement, so the first real value shows up as a change.
    int64_t lastBuiltFrame = -1;
    int64_t lastUploadedFrame = -1;
    double lastBuildTime = -1.0;
    float alpha = 0;
    bool drawn = false;
    int32_t vertexCount = 0;
    int32_t shownCount = -1;
    int32_t lastPlacement = -1;
    int32_t perKind[kRadarKindCount] = {};
    int32_t total = 0;
    int32_t rim = 0;
    double lastReadMs = 0;
    RadarLogTotals log;
    RadarFace face;
    std::vector<float> vertices;
    RadarProgram program;
    // A pointer rather than a direct call, so another source of entry points can be put in. It has
    // to be set before the program is built, since the lookup happens then.
    RadarGlLookup lookup = sdlLookup;
    RadarNeighbours neighbours{};
};

// Constants and helpers in the unnamed namespace are separate copies in each source that includes
// them. The state must not be, so it is reached through this one function.
RadarState& radar();

// Uploads this frame's quads once and draws them with the radar's program.
void drawQuads(const float viewProjection[16], int64_t frame);

} // namespace watch_radar

// Fetches the entry points, compiles and links the radar's program once;
// false (and logged) when any step fails.
bool bw_watch_radar_build_program();
GLuint bw_watch_radar_compile_shader(GLenum type, const char* source);

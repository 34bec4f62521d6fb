// The wrist radar's one GL program: its shaders, the entry points it fetches
// through the lookup, and the draw of the quads the face builder pushed.
#include <SDL.h>
#include <SDL_opengl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "pc_port/vr/hooks/watch.h"
#include "pc_port/watch/watch_radar.h"
#include "pc_port/watch/watch_radar_local.h"

using namespace watch_radar;

namespace {

// Positions arrive in room metres, and uMvp carries the room-to-world step as well as the eye's
// projection, so one vertex list serves both eyes. aShape is passed on flat because it holds a
// shape number and two sizes that must stay constant across a triangle, while aLocal is
// interpolated to give each fragment its place in the shape.
constexpr const char* kRadarVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aCol;
layout(location = 2) in vec2 aLocal;
layout(location = 3) in vec3 aShape;
uniform mat4 uMvp;
out vec4 vCol;
out vec2 vLocal;
flat out vec3 vShape;
void main() {
    vCol = aCol;
    vLocal = aLocal;
    vShape = aShape;
    gl_Position = uMvp * vec4(aPos, 1.0);
}
)";

// Each shape is a signed distance (negative inside), covered over about a
// pixel for a soft edge without multisampling.
constexpr const char* kRadarFragmentShader = R"(#version 330 core
in vec4 vCol;
in vec2 vLocal;
flat in vec3 vShape;
uniform float uAlpha;
out vec4 fragColor;
float dartDistance(vec2 p) {
    vec2 v[4] = vec2[4](vec2(0.0, 1.0), vec2(-0.8, -0.75), vec2(0.0, -0.3), vec2(0.8, -0.75));
    float d = dot(p - v[0], p - v[0]);
    float s = 1.0;
    for (int i = 0, j = 3; i < 4; j = i, i++) {
        vec2 e = v[j] - v[i];
        vec2 w = p - v[i];
        vec2 b = w - e * clamp(dot(w, e) / dot(e, e), 0.0, 1.0);
        d = min(d, dot(b, b));
        bvec3 c = bvec3(p.y >= v[i].y, p.y < v[j].y, e.x * w.y > e.y * w.x);
        if (all(c) || all(not(c))) s = -s;
    }
    return s * sqrt(d);
}
void main() {
    vec2 p = vLocal;
    int kind = int(vShape.x + 0.5);
    float a1 = vShape.y;
    float a2 = vShape.z;
    float d;
    if (kind == 0) {
        d = length(p) - a1;
    } else if (kind == 1) {
        d = abs(length(p) - a1) - a2;
    } else if (kind == 2) {
        d = length(vec2(max(abs(p.x) - a1, 0.0), p.y)) - a2;
    } else if (kind == 3) {
        vec2 q = abs(p) - vec2(a1, a2);
        d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0);
    } else {
        d = dartDistance(vec2(p.y, p.x) / a1) * a1 - a2;
    }
    float px = max(0.5 * (length(dFdx(p)) + length(dFdy(p))), 1e-6);
    float a = clamp(0.5 - d / px, 0.0, 1.0) * vCol.a * uAlpha;
    if (a <= 0.002) discard;
    fragColor = vec4(vCol.rgb * a, a);
}
)";

// Carries on after a missing entry point, so one run logs every absent name, and returns false if
// there was at least one. The message adds the "gl" itself, which is why the printed name starts
// at its third character.
bool fetchEntryPoints(RadarGl& gl, RadarGlLookup lookup) {
    bool all = true;
#define RADAR_GL_FETCH(ret, name, params)                             \
    gl.name = reinterpret_cast<ret(APIENTRY*) params>(lookup(#name)); \
    if (!gl.name) {                                                   \
        std::printf("[VR] radar: missing gl%s\n", &#name[2]);         \
        all = false;                                                  \
    }
    RADAR_GL_ENTRY_POINTS(RADAR_GL_FETCH)
#undef RADAR_GL_FETCH
    std::fflush(stdout);
    return all;
}

} // namespace

// Needs the entry points already fetched. A failed compile is only logged and the shader is still
// returned; the link in bw_watch_radar_build_program then fails, and that is where the failure
// reaches the caller.
GLuint bw_watch_radar_compile_shader(GLenum type, const char* source) {
    RadarGl& gl = radar().program.gl;
    const GLuint shader = gl.glCreateShader(type);
    gl.glShaderSource(shader, 1, &source, nullptr);
    gl.glCompileShader(shader);
    GLint ok = 0;
    gl.glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char info[1025] = {};
        gl.glGetShaderInfoLog(shader, 1024, nullptr, info);
        std::printf("[VR] radar shader failed: %s\n", info);
        std::fflush(stdout);
    }
    return shader;
}

// Needs a current GL context. The attempt is marked before anything can fail, so a failed build
// shows as attempted but not ready; ready is set only once the program, buffer and vertex layout
// all exist.
bool bw_watch_radar_build_program() {
    RadarProgram& p = radar().program;
    p.attempted = true;
    const double started = nowMs();
    RadarGl& gl = p.gl;
    if (!fetchEntryPoints(gl, radar().lookup)) return false;
    const GLuint vs = bw_watch_radar_compile_shader(GL_VERTEX_SHADER, kRadarVertexShader);
    const GLuint fs = bw_watch_radar_compile_shader(GL_FRAGMENT_SHADER, kRadarFragmentShader);
    p.program = gl.glCreateProgram();
    gl.glAttachShader(p.program, vs);
    gl.glAttachShader(p.program, fs);
    const char* names[4] = {"aPos", "aCol", "aLocal", "aShape"};
    // Attribute locations take effect at link time, so they are bound first. They match the layout
    // numbers in the vertex shader and the order of the sizes and offsets below.
    for (GLuint i = 0; i < 4; ++i) gl.glBindAttribLocation(p.program, i, names[i]);
    gl.glLinkProgram(p.program);
    // Both shaders are still attached, so GL only marks them here and frees them along with the
    // program.
    gl.glDeleteShader(vs);
    gl.glDeleteShader(fs);
    GLint linked = 0;
    gl.glGetProgramiv(p.program, GL_LINK_STATUS, &linked);
    if (!linked) {
        say("[VR] radar: its program failed to link\n");
        return false;
    }
    p.uMvp = gl.glGetUniformLocation(p.program, "uMvp");
    p.uAlpha = gl.glGetUniformLocation(p.program, "uAlpha");
    gl.glGenVertexArrays(1, &p.vao);
    gl.glGenBuffers(1, &p.vbo);
    gl.glBindVertexArray(p.vao);
    gl.glBindBuffer(GL_ARRAY_BUFFER, p.vbo);
    const GLint sizes[4] = {3, 4, 2, 3};
    const uintptr_t offsets[4] = {0, 12, 28, 36};
    // One vertex is 12 floats, 48 bytes: position at 0, colour at 12, local at 12 + 16 = 28 and
    // shape at 28 + 8 = 36, ending at 48. The vertex array remembers this layout and the buffer
    // bound now, so a draw need only bind the array. A change to the vertex format must be made
    // here, in the shader and where the quads are pushed.
    for (GLuint i = 0; i < 4; ++i) {
        gl.glEnableVertexAttribArray(i);
        gl.glVertexAttribPointer(i, sizes[i], GL_FLOAT, GL_FALSE, 48, reinterpret_cast<const void*>(offsets[i]));
    }
    gl.glBindVertexArray(0);
    gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
    p.ready = true;
    std::printf("[VR] radar: its program built in %.1f ms\n", nowMs() - started);
    std::fflush(stdout);
    return true;
}

namespace {

// Room metres to the world, row-major.
void roomToWorld(float out[16]) {
    const pcvr::WorldMapping* w = bw_vr_world_mapping();
    const float k = w->unitsPerMetre, c = std::cos(w->yaw), s = std::sin(w->yaw);
    // Scales by units per metre, turns about the vertical axis by yaw, then adds the world origin.
    // With yaw 0 and k = 100, a point 1 m along room x lands 100 units along world x from the
    // origin.
    const float m[16] = {k * c, 0, k * s, w->origin.x, 0, k, 0, w->origin.y, -k * s, 0, k * c, w->origin.z, 0, 0, 0, 1};
    std::memcpy(out, m, sizeof(m));
}

// eye × W, handed over column by column.
void mvpColumns(const float eye[16], float out[16]) {
    float w[16];
    roomToWorld(w);
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) sum += eye[r * 4 + k] * w[k * 4 + c];
            // Both inputs are row by row, but the result is stored column by column, as GL expects
            // when the transpose flag is GL_FALSE. The x translation, row 0 and column 3, lands in
            // out[12].
            out[c * 4 + r] = sum;
        }
    }
}

} // namespace

namespace watch_radar {

// Needs the program built and the frame's quads in place.
void drawQuads(const float viewProjection[16], int64_t frame) {
    RadarState& s = radar();
    RadarProgram& p = s.program;
    RadarGl& gl = p.gl;
    // The first eye of a frame uploads the quads and the second reuses them. Vertices changed
    // later under the same frame number would not reach the GPU.
    if (s.lastUploadedFrame != frame) {
        s.lastUploadedFrame = frame;
        gl.glBindBuffer(GL_ARRAY_BUFFER, p.vbo);
        gl.glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(s.vertices.size() * sizeof(float)), s.vertices.data(),
                        GL_STREAM_DRAW);
        gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
    float mvp[16];
    mvpColumns(viewProjection, mvp);
    gl.glUseProgram(p.program);
    gl.glUniformMatrix4fv(p.uMvp, 1, GL_FALSE, mvp);
    // The fade is a uniform, not part of the vertex colours, and is clamped so that the blend
    // factors stay between 0 and 1.
    gl.glUniform1f(p.uAlpha, std::clamp(s.alpha, 0.0f, 1.0f));
    gl.glEnable(GL_DEPTH_TEST);
    gl.glDepthFunc(GL_LEQUAL);
    // Nearer things in the scene still hide the radar, but its quads write no depth, so they
    // cannot cut into one another and later ones blend over earlier ones in list order.
    gl.glDepthMask(GL_FALSE);
    gl.glDisable(GL_CULL_FACE);
    gl.glEnable(GL_BLEND);
    gl.glBlendEquation(GL_FUNC_ADD);
    // The fragment shader has already multiplied colour by alpha, so the source factor is one.
    // White at alpha 0.5 over 0.2 gives 0.5 + 0.2 × 0.5 = 0.6; a source alpha factor would apply
    // the alpha twice and darken soft edges.
    gl.glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl.glBindVertexArray(p.vao);
    gl.glDrawArrays(GL_TRIANGLES, 0, s.vertexCount);
    gl.glBindVertexArray(0);
}

} // namespace watch_radar

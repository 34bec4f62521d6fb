// The friend's avatar drawn into one eye with a small program of its own:
// opaque pieces and gloves with depth writes, then the ring and the helmet
// dome blended over them, premultiplied by the friend view's alpha.
#include <SDL.h>
#include <SDL_opengl.h>

#include <cstdio>
#include <cstring>

#include "pc_port/coop/net/net_avatar.h"

namespace {

// Draws the figure for one eye through OpenGL calls fetched at run time. The first draw loads the
// entry points in this list and builds the shader program; if that fails it is not tried again and
// the friend stays undrawn. Later calls have the figure built, note four GL states, draw, and put
// those four back. One vertex array and one vertex buffer serve each piece in turn, so a draw must
// follow its own upload. A GL context must be current throughout.
#define NET_AVATAR_GL_ENTRY_POINTS(X)                                                        \
    X(GLuint, glCreateShader, (GLenum))                                                      \
    X(void, glShaderSource, (GLuint, GLsizei, const GLchar* const*, const GLint*))           \
    X(void, glCompileShader, (GLuint))                                                       \
    X(void, glGetShaderiv, (GLuint, GLenum, GLint*))                                         \
    X(void, glGetShaderInfoLog, (GLuint, GLsizei, GLsizei*, GLchar*))                        \
    X(GLuint, glCreateProgram, ())                                                           \
    X(void, glAttachShader, (GLuint, GLuint))                                                \
    X(void, glBindAttribLocation, (GLuint, GLuint, const GLchar*))                           \
    X(void, glLinkProgram, (GLuint))                                                         \
    X(void, glGetProgramiv, (GLuint, GLenum, GLint*))                                        \
    X(void, glUseProgram, (GLuint))                                                          \
    X(GLint, glGetUniformLocation, (GLuint, const GLchar*))                                  \
    X(void, glUniform1f, (GLint, GLfloat))                                                   \
    X(void, glUniform3f, (GLint, GLfloat, GLfloat, GLfloat))                                 \
    X(void, glUniformMatrix3fv, (GLint, GLsizei, GLboolean, const GLfloat*))                 \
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
    X(GLboolean, glIsEnabled, (GLenum))                                                      \
    X(void, glGetBooleanv, (GLenum, GLboolean*))                                             \
    X(void, glDepthFunc, (GLenum))                                                           \
    X(void, glDepthMask, (GLboolean))                                                        \
    X(void, glDrawArrays, (GLenum, GLint, GLsizei))                                          \
    X(void, glDrawElements, (GLenum, GLsizei, GLenum, const void*))

// Holds one null function pointer per line of the list above. fetch_entry_points walks the same
// list, so a new GL call needs only a new line there.
struct NetAvatarGl {
#define NET_AVATAR_GL_SLOT(ret, name, params) ret(APIENTRY* name) params = nullptr;
    NET_AVATAR_GL_ENTRY_POINTS(NET_AVATAR_GL_SLOT)
#undef NET_AVATAR_GL_SLOT
};

// tried and ready are separate so that a failed build is not repeated each frame.
struct NetAvatarProgram {
    bool tried = false;
    bool ready = false;
    NetAvatarGl gl;
    GLuint program = 0, vao = 0, vbo = 0;
    GLint uMvp = -1, uModel = -1, uLight = -1, uAlpha = -1;
};

NetAvatarProgram& avatar_program() {
    static NetAvatarProgram p;
    return p;
}

// Colours are 32-bit numbers with red in the top byte, which a little-endian machine stores last:
// 0xF0C8A0FF arrives as FF, A0, C8, F0, and reading it as abgr puts red first again.
constexpr const char* kNetAvatarVertex = R"(#version 330 core
in vec3 aPos;
in vec3 aNrm;
in vec4 aCol;
in vec2 aSpec;
uniform mat4 uMvp;
uniform mat3 uModel;
out vec3 vNrm;
out vec4 vCol;
out vec2 vSpec;
void main() {
    vNrm = uModel * aNrm;
    vCol = aCol.abgr;
    vSpec = aSpec;
    gl_Position = uMvp * vec4(aPos, 1.0);
}
)";

// A normal of length 0.5 or less means unlit, as for the ring and the bulb. Lit pieces run from
// 0.45 of their colour facing away to about 1.05 facing the light, plus a highlight seen from a
// fixed +Z, so it is the same in both eyes. Colour is multiplied by alpha to suit the blend
// function, and nearly invisible fragments are discarded so they write no depth.
constexpr const char* kNetAvatarFragment = R"(#version 330 core
in vec3 vNrm;
in vec4 vCol;
in vec2 vSpec;
uniform vec3 uLight;
uniform float uAlpha;
out vec4 oColour;
void main() {
    float len = length(vNrm);
    vec3 rgb = vCol.rgb;
    if (len > 0.5) {
        vec3 n = vNrm / len;
        float d = max(dot(n, uLight), 0.0);
        float s = pow(max(dot(reflect(-uLight, n), vec3(0.0, 0.0, 1.0)), 0.0), max(vSpec.y, 1.0)) * vSpec.x;
        rgb = vCol.rgb * (0.45 + 0.6 * d) + s;
    }
    float a = vCol.a * uAlpha;
    if (a <= 0.002) discard;
    oColour = vec4(rgb * a, a);
}
)";

// Carries on after a miss so that the log names each absent function, not just the first.
bool fetch_entry_points(NetAvatarGl& gl) {
    bool all = true;
#define NET_AVATAR_GL_FETCH(ret, name, params)                                       \
    gl.name = reinterpret_cast<ret(APIENTRY*) params>(SDL_GL_GetProcAddress(#name)); \
    if (!gl.name) {                                                                  \
        std::printf("[Net] avatar: missing gl%s\n", &#name[2]);                      \
        all = false;                                                                 \
    }
    NET_AVATAR_GL_ENTRY_POINTS(NET_AVATAR_GL_FETCH)
#undef NET_AVATAR_GL_FETCH
    std::fflush(stdout);
    return all;
}

// Hands back the shader even when it did not compile; the link then fails and build_program stops
// there, with the compile log already printed.
GLuint compile_shader(NetAvatarGl& gl, GLenum type, const char* source) {
    const GLuint shader = gl.glCreateShader(type);
    gl.glShaderSource(shader, 1, &source, nullptr);
    gl.glCompileShader(shader);
    GLint ok = 0;
    gl.glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char info[1025] = {};
        gl.glGetShaderInfoLog(shader, 1024, nullptr, info);
        std::printf("[Net] avatar shader failed: %s\n", info);
        std::fflush(stdout);
    }
    return shader;
}

bool build_program(NetAvatarProgram& p) {
    // Set before anything can fail, so an early return is final.
    p.tried = true;
    NetAvatarGl& gl = p.gl;
    if (!fetch_entry_points(gl)) return false;
    p.program = gl.glCreateProgram();
    gl.glAttachShader(p.program, compile_shader(gl, GL_VERTEX_SHADER, kNetAvatarVertex));
    gl.glAttachShader(p.program, compile_shader(gl, GL_FRAGMENT_SHADER, kNetAvatarFragment));
    static constexpr const char* kAttributes[4] = {"aPos", "aNrm", "aCol", "aSpec"};
    // Locations take effect at link time, so they must be bound before glLinkProgram. They match
    // the indices 0 to 3 that upload uses.
    for (GLuint i = 0; i < 4; ++i) gl.glBindAttribLocation(p.program, i, kAttributes[i]);
    gl.glLinkProgram(p.program);
    GLint linked = 0;
    gl.glGetProgramiv(p.program, GL_LINK_STATUS, &linked);
    if (!linked) {
        std::printf("[Net] avatar program did not link: the friend is not drawn\n");
        std::fflush(stdout);
        return false;
    }
    p.uMvp = gl.glGetUniformLocation(p.program, "uMvp");
    p.uModel = gl.glGetUniformLocation(p.program, "uModel");
    p.uLight = gl.glGetUniformLocation(p.program, "uLight");
    p.uAlpha = gl.glGetUniformLocation(p.program, "uAlpha");
    gl.glGenVertexArrays(1, &p.vao);
    gl.glGenBuffers(1, &p.vbo);
    // Set last, once the program, the locations and the buffers exist, as the draw checks nothing
    // else.
    p.ready = true;
    return true;
}

// Needs the vertex array bound, as the layout is recorded there, and the buffer bound before the
// pointers are set, as each pointer takes the buffer bound at that moment. The offsets must follow
// NetAvatarVertex: position at 0, normal at 12, four colour bytes at 24, highlight at 28.
void upload(NetAvatarProgram& p, const std::vector<NetAvatarVertex>& list) {
    NetAvatarGl& gl = p.gl;
    gl.glBindBuffer(GL_ARRAY_BUFFER, p.vbo);
    gl.glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.size() * sizeof(NetAvatarVertex)), list.data(),
                    GL_STREAM_DRAW);
    constexpr GLsizei kStride = sizeof(NetAvatarVertex);
    gl.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kStride, reinterpret_cast<const void*>(0));
    gl.glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, kStride, reinterpret_cast<const void*>(12));
    gl.glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, kStride, reinterpret_cast<const void*>(24));
    gl.glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, kStride, reinterpret_cast<const void*>(28));
    for (GLuint i = 0; i < 4; ++i) gl.glEnableVertexAttribArray(i);
}

// uMvp = view-projection x model (row-major, handed over transposed) and
// uModel = the normal model's rotation.
void set_matrices(NetAvatarProgram& p, const float vp[16], const pcvr::Mat34& model, const pcvr::Mat34& normal) {
    float mvp[16];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            // The 3x4 model has no fourth row. It counts as 0 0 0 1, so the view-projection's last
            // column is added only for the translation column.
            float v = c == 3 ? vp[r * 4 + 3] : 0.0f;
            for (int k = 0; k < 3; ++k) v += vp[r * 4 + k] * model.m[k][c];
            mvp[r * 4 + c] = v;
        }
    float n[9];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) n[r * 3 + c] = normal.m[r][c];
    p.gl.glUniformMatrix4fv(p.uMvp, 1, GL_TRUE, mvp);
    p.gl.glUniformMatrix3fv(p.uModel, 1, GL_TRUE, n);
}

void draw_list(NetAvatarProgram& p, const std::vector<NetAvatarVertex>& list, const float vp[16]) {
    if (list.empty()) return;
    NetAvatarGl& gl = p.gl;
    upload(p, list);
    // These vertices are already in world space, so both matrices are the identity.
    set_matrices(p, vp, pcvr::kIdentity34, pcvr::kIdentity34);
    gl.glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(list.size()));
}

void draw_glove(NetAvatarProgram& p, NetAvatarHand& hand, const float vp[16]) {
    if (!hand.builtThisFrame || hand.ranges == 0) return;
    NetAvatarGl& gl = p.gl;
    // keep_ranges fills the indices once, so each hand's index buffer is uploaded once and kept.
    if (!hand.indicesUploaded) {
        gl.glGenBuffers(1, &hand.elementBuffer);
        gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, hand.elementBuffer);
        gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(hand.indices.size() * 2), hand.indices.data(),
                        GL_STATIC_DRAW);
        hand.indicesUploaded = true;
    }
    upload(p, hand.vertices);
    // Both hands share one vertex array, which remembers a single index buffer. Without this bind
    // a glove could be drawn with the other one's indices.
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, hand.elementBuffer);
    // Positions use the mesh's own matrix, normals the hand's rotation from hand_world, which adds
    // no scale.
    set_matrices(p, vp, hand.model, hand.world);
    // Indices are 16-bit, so a first of 300 becomes byte offset 600.
    for (std::uint32_t r = 0; r < hand.ranges; ++r)
        gl.glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(hand.rangeCount[r]), GL_UNSIGNED_SHORT,
                          reinterpret_cast<const void*>(static_cast<std::uintptr_t>(hand.rangeFirst[r]) * 2));
}

struct NetAvatarSavedState {
    GLboolean blend, cull, depth, depthWrite;
};

NetAvatarSavedState save_state(NetAvatarGl& gl) {
    NetAvatarSavedState s{};
    s.blend = gl.glIsEnabled(GL_BLEND);
    s.cull = gl.glIsEnabled(GL_CULL_FACE);
    s.depth = gl.glIsEnabled(GL_DEPTH_TEST);
    gl.glGetBooleanv(GL_DEPTH_WRITEMASK, &s.depthWrite);
    return s;
}

// The draw leaves blending and depth testing on and culling off, so only a differing saved value
// needs a call. The depth mask is set every time because the draw ends with writes off.
void restore_state(NetAvatarGl& gl, const NetAvatarSavedState& s) {
    gl.glDepthMask(s.depthWrite);
    if (!s.blend) gl.glDisable(GL_BLEND);
    if (s.cull) gl.glEnable(GL_CULL_FACE);
    if (!s.depth) gl.glDisable(GL_DEPTH_TEST);
}

} // namespace

void bw_coop_net_avatar_draw(NetAvatarFigure& figure, const bw_coop_net_friend_view& view,
                             const float viewProjection[16], const NetAvatarGloveCalls& gloves) {
    if (!view.drawn || view.alpha < 0.01f || !viewProjection) return;
    NetAvatarProgram& p = avatar_program();
    if (!p.tried) build_program(p);
    if (!p.ready) return;
    // Comes after the ready check, so nothing is built that cannot be drawn. The first eye does
    // the work and the second reuses it.
    bw_coop_net_avatar_build(figure, view, gloves);
    NetAvatarGl& gl = p.gl;
    const NetAvatarSavedState saved = save_state(gl);
    gl.glEnable(GL_DEPTH_TEST);
    gl.glDepthFunc(GL_LEQUAL);
    // Without culling the flat ring shows from above and below, and triangle winding does not
    // matter.
    gl.glDisable(GL_CULL_FACE);
    gl.glEnable(GL_BLEND);
    gl.glBlendEquation(GL_FUNC_ADD);
    // The shader has already multiplied colour by alpha, so the source factor is one. At alpha
    // 0.25 the pixel keeps 0.75 of what was behind it.
    gl.glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl.glUseProgram(p.program);
    // The shader does not normalise this direction, so it must be close to unit length: 0.09 +
    // 0.7225 + 0.1849 = 0.9974.
    gl.glUniform3f(p.uLight, 0.3f, 0.85f, 0.43f);
    gl.glUniform1f(p.uAlpha, view.alpha);
    gl.glBindVertexArray(p.vao);
    // Solid pieces go first and write depth, so the ring and dome are hidden where they lie behind
    // them.
    gl.glDepthMask(GL_TRUE);
    draw_list(p, figure.opaque, viewProjection);
    for (NetAvatarHand& hand : figure.hands) draw_glove(p, hand, viewProjection);
    // Depth is still tested but no longer written, so the near wall of the dome cannot blot out
    // its far wall or the ring.
    gl.glDepthMask(GL_FALSE);
    draw_list(p, figure.translucent, viewProjection);
    gl.glBindVertexArray(0);
    gl.glUseProgram(0);
    restore_state(gl, saved);
}

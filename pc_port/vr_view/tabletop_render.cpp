// The tabletop's drawing: the world pass clipped to a cylinder standing on
// the table, and around the miniature a plinth, a quiet room, the laser and
// the cursor's ring, each with programs of its own.
#include <SDL.h>
#include <SDL_opengl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "pc_port/vr_render/world_pass.h"
#include "pc_port/vr_view/table_switches.h"
#include "pc_port/vr_view/tabletop_render_testing.h"
#include "pc_port/vr_view/tabletop_state.h"
#include "pc_port/vr_view/view_state.h"

namespace {

// X(return type, name, (parameters)): every entry point the drawing calls,
// the version 1.1 ones too, looked up by name.
#define TABLE_GL(X)                                                                          \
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
    X(void, glGetProgramInfoLog, (GLuint, GLsizei, GLsizei*, GLchar*))                       \
    X(void, glUseProgram, (GLuint))                                                          \
    X(GLint, glGetUniformLocation, (GLuint, const GLchar*))                                  \
    X(void, glUniform3f, (GLint, GLfloat, GLfloat, GLfloat))                                 \
    X(void, glUniform4f, (GLint, GLfloat, GLfloat, GLfloat, GLfloat))                        \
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
    X(void, glDrawArrays, (GLenum, GLint, GLsizei))                                          \
    X(void, glDepthMask, (GLboolean))                                                        \
    X(void, glDepthFunc, (GLenum))                                                           \
    X(void, glEnable, (GLenum))                                                              \
    X(void, glDisable, (GLenum))

// One pointer for each row of TABLE_GL, with that row's own signature, null until loadEntryPoints
// fills it. Slots and lookups expand from the same list, so a new GL call needs only a new row
// there before it is used through g_r.gl.
struct TableGl {
#define TABLE_GL_SLOT(ret, name, params) ret(APIENTRY* name) params = nullptr;
    TABLE_GL(TABLE_GL_SLOT)
#undef TABLE_GL_SLOT
};

// Everything the drawing keeps between calls. tried and ready record the one setup attempt, the
// names belong to the GL context, and list is scratch that the plinth and then the overlay refill
// in turn, so its contents hold only until the next builder clears it.
struct RenderState {
    TableGl gl;
    bool tried = false;
    bool ready = false;
    GLuint room = 0, plinth = 0;
    // -1 is what GL returns for a uniform that isn't active, and the glUniform calls ignore that
    // location.
    GLint uTan = -1, uEyeRot = -1, uEyePos = -1, uTable = -1, uMvp = -1, uLight = -1;
    GLuint vao = 0, vbo = 0;
    std::vector<TableVertex> list;
    bool clipLogged = false;
    TableGlLookup lookup = nullptr;
};
RenderState g_r;

// Byte order here is red, green, blue, alpha; push turns it round for the vertex. The plinth's two
// colours are opaque because it is drawn with blending off, while the laser's alpha 0xB0 lets
// about 31 per cent of the background through.
constexpr uint8_t kSide[4] = {0x4E, 0x3C, 0x30, 0xFF};
constexpr uint8_t kRim[4] = {0x7A, 0x64, 0x50, 0xFF};
constexpr uint8_t kLaser[4] = {0x9F, 0xE8, 0xFF, 0xB0};
constexpr uint8_t kRing[4] = {0xFF, 0xFF, 0xFF, 0xE0};

// With z equal to w the depth after division is 1.0, the far plane, so under GL_LEQUAL the room
// shows only where nothing nearer has been drawn.
const char* kRoomVertex = R"(#version 330 core
in vec2 aPos;
out vec2 vPos;
void main() {
    vPos = aPos;
    gl_Position = vec4(aPos, 1.0, 1.0);
}
)";

// Casts a ray for each pixel from the eye's tangents and meets the floor at y = 0: an eye 1.6 m up
// with d.y = -0.5 gives t = 3.2 m. Grid lines fall every 0.5 m, fwidth keeps them about a pixel
// wide, and they fade out by 9 m. The d.y test avoids dividing by nearly zero at the horizon, and
// the floor blends into the wall until d.y reaches -1/6.
const char* kRoomFragment = R"(#version 330 core
in vec2 vPos;
uniform vec4 uTan;
uniform mat3 uEyeRot;
uniform vec3 uEyePos;
uniform vec4 uTable;
out vec4 oColour;
void main() {
    vec2 p = vPos * 0.5 + 0.5;
    vec3 d = normalize(uEyeRot * vec3(mix(uTan.x, uTan.y, p.x), mix(uTan.z, uTan.w, p.y), -1.0));
    vec3 wall = mix(vec3(0.020, 0.023, 0.032), vec3(0.050, 0.055, 0.070), clamp(d.y * 1.5 + 0.35, 0.0, 1.0));
    vec3 colour = wall;
    if (d.y < -0.002) {
        float t = -uEyePos.y / d.y;
        vec2 g = uEyePos.xz + d.xz * t;
        vec2 q = g / 0.5;
        vec2 w = abs(fract(q - 0.5) - 0.5) / max(fwidth(q), vec2(1e-4));
        float line = 1.0 - min(min(w.x, w.y), 1.0);
        float far = clamp(1.0 - t / 9.0, 0.0, 1.0);
        vec3 floorColour = vec3(0.040, 0.044, 0.056) + line * far * far * vec3(0.090, 0.105, 0.140);
        float r = uTable.z;
        floorColour *= 1.0 - 0.65 * (1.0 - smoothstep(0.85 * r, 1.45 * r, distance(g, uTable.xy)));
        colour = mix(wall, floorColour, clamp(-d.y * 6.0, 0.0, 1.0));
    }
    oColour = vec4(colour, 1.0);
}
)";

// The wzyx swizzle undoes the reversed byte order push writes, so vCol comes out as red, green,
// blue, alpha. Positions arrive already in world units, and normals already turned into the world.
const char* kPlinthVertex = R"(#version 330 core
in vec3 aPos;
in vec3 aNrm;
in vec4 aCol;
uniform mat4 uMvp;
out vec3 vNrm;
out vec4 vCol;
void main() {
    gl_Position = uMvp * vec4(aPos, 1.0);
    vNrm = aNrm;
    vCol = aCol.wzyx;
}
)";

// uLight.w picks the mode: 1 shades the plinth between 0.45 and full brightness, 0 leaves the
// laser and ring flat. The colour leaves multiplied by its alpha, which the GL_ONE source factor
// in drawLaser counts on.
const char* kPlinthFragment = R"(#version 330 core
in vec3 vNrm;
in vec4 vCol;
uniform vec4 uLight;
out vec4 oColour;
void main() {
    float k = 1.0;
    if (uLight.w > 0.5) k = 0.45 + 0.55 * max(dot(normalize(vNrm), uLight.xyz), 0.0);
    oColour = vec4(vCol.rgb * k * vCol.a, vCol.a);
}
)";

void* sdlLookup(const char* name) { return SDL_GL_GetProcAddress(name); }

// The lookup is called for every row even after one has failed, and a single null makes the result
// false. SDL's lookup needs a current GL context, which is why this waits for the first draw.
bool loadEntryPoints() {
    TableGl& gl = g_r.gl;
    const TableGlLookup lookup = g_r.lookup ? g_r.lookup : sdlLookup;
    bool all = true;
#define TABLE_GL_LOAD(ret, name, params)                              \
    gl.name = reinterpret_cast<ret(APIENTRY*) params>(lookup(#name)); \
    all = all && gl.name != nullptr;
    TABLE_GL(TABLE_GL_LOAD)
#undef TABLE_GL_LOAD
    return all;
}

// Attribute i of the list gets location i, and bw_table_upload_vertices relies on those numbers. A
// shader that didn't compile isn't caught here directly: it makes the link fail, and the caller
// gets 0.
GLuint makeProgram(const char* name, const char* vertex, const char* fragment, const char* const* attributes,
                   int count) {
    TableGl& gl = g_r.gl;
    const GLuint vs = bw_table_compile_shader(GL_VERTEX_SHADER, vertex, name);
    const GLuint fs = bw_table_compile_shader(GL_FRAGMENT_SHADER, fragment, name);
    const GLuint program = gl.glCreateProgram();
    gl.glAttachShader(program, vs);
    gl.glAttachShader(program, fs);
    // Bound locations take effect only at the next link, so this has to come before glLinkProgram.
    for (int i = 0; i < count; ++i) gl.glBindAttribLocation(program, static_cast<GLuint>(i), attributes[i]);
    gl.glLinkProgram(program);
    // Deleting an attached shader only marks it; GL frees it once the program that holds it goes.
    gl.glDeleteShader(vs);
    gl.glDeleteShader(fs);
    GLint linked = 0;
    gl.glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked) return program;
    char info[1024] = {};
    gl.glGetProgramInfoLog(program, sizeof info, nullptr, info);
    bw_view_log("[VR table] the %s program failed to link: %s\n", name, info);
    return 0;
}

// On the first draw: the entry points, both programs, the vertex array and
// buffer. Anything missing leaves the drawing not ready for the run: the world
// is still drawn clipped, only without plinth, room, laser and ring.
bool setUp() {
    if (g_r.tried) return g_r.ready;
    // Set before anything can fail, so a failed setup isn't tried and logged again for each eye of
    // each frame.
    g_r.tried = true;
    if (!loadEntryPoints()) {
        bw_view_log("[VR table] a GL entry point is missing: no plinth or room\n");
        return false;
    }
    TableGl& gl = g_r.gl;
    const char* roomAttributes[] = {"aPos"};
    const char* plinthAttributes[] = {"aPos", "aNrm", "aCol"};
    g_r.room = makeProgram("room", kRoomVertex, kRoomFragment, roomAttributes, 1);
    // The plinth's program is attempted only once the room's exists, since the drawing needs both.
    g_r.plinth = g_r.room ? makeProgram("plinth", kPlinthVertex, kPlinthFragment, plinthAttributes, 3) : 0;
    if (g_r.room && g_r.plinth) {
        g_r.uTan = gl.glGetUniformLocation(g_r.room, "uTan");
        g_r.uEyeRot = gl.glGetUniformLocation(g_r.room, "uEyeRot");
        g_r.uEyePos = gl.glGetUniformLocation(g_r.room, "uEyePos");
        g_r.uTable = gl.glGetUniformLocation(g_r.room, "uTable");
        g_r.uMvp = gl.glGetUniformLocation(g_r.plinth, "uMvp");
        g_r.uLight = gl.glGetUniformLocation(g_r.plinth, "uLight");
        // Core profile GL takes attribute pointers only while a vertex array is bound, so the room
        // and the vertex lists share this one.
        gl.glGenVertexArrays(1, &g_r.vao);
        gl.glGenBuffers(1, &g_r.vbo);
    }
    g_r.ready = g_r.room && g_r.plinth && g_r.vao && g_r.vbo;
    bw_view_log("[VR table] the plinth's and the room's programs %s\n", g_r.ready ? "ready" : "could not be made");
    return g_r.ready;
}

// The tabletop camera ran in this headset frame.
bool drawnThisFrame() {
    const TableRenderRecord& r = bw_table_render_state();
    // A record left from an earlier frame fails the frame number test, so its old placement is
    // neither clipped to nor drawn around.
    return r.valid && r.frame == bw_vr_frame()->frameNumber && r.mapping.mapped != 0;
}

// Room metres to world units: turn by the mapping's yaw about the vertical, scale, then add the
// origin. At 299 units a metre a point 0.9 m up lands 269.1 units above origin.y, and room height
// 0 is the mapping's floor.
pcvr::Vec3 roomToWorld(const pcvr::WorldMapping& m, pcvr::Vec3 in) {
    float x = 0.0f, z = 0.0f;
    bw_view_rotate(m.yaw, in.x, in.z, &x, &z);
    return m.origin + pcvr::Vec3{x, in.y, z} * m.unitsPerMetre;
}

// A row of the tilt's rotation.
pcvr::Vec3 tiltRow(const TableRenderRecord& r, int i) { return {r.tilt[i][0], r.tilt[i][1], r.tilt[i][2]}; }

// Works in room metres, so it must run before roomToWorld. The fourth column of each row is the
// tilt's translation.
pcvr::Vec3 tilted(const TableRenderRecord& r, pcvr::Vec3 in) {
    if (!r.tiltActive) return in;
    return {pcvr::dot(tiltRow(r, 0), in) + r.tilt[0][3], pcvr::dot(tiltRow(r, 1), in) + r.tilt[1][3],
            pcvr::dot(tiltRow(r, 2), in) + r.tilt[2][3]};
}

// As tilted but without the translation, which would bend a direction such as the plinth's up.
pcvr::Vec3 tiltedDirection(const TableRenderRecord& r, pcvr::Vec3 in) {
    if (!r.tiltActive) return in;
    return {pcvr::dot(tiltRow(r, 0), in), pcvr::dot(tiltRow(r, 1), in), pcvr::dot(tiltRow(r, 2), in)};
}

// Only the position is converted from room to world here. The normal is stored as given, so a
// caller whose vertices are lit must turn it by the mapping's yaw first.
void push(std::vector<TableVertex>& list, const TableRenderRecord& r, pcvr::Vec3 room, pcvr::Vec3 normal,
          const uint8_t rgba[4]) {
    TableVertex v{};
    v.position = roomToWorld(r.mapping, room);
    v.normal = normal;
    // The word's red is highest; stored little-endian its bytes run alpha,
    // blue, green, red, on any host.
    v.colour[0] = rgba[3];
    v.colour[1] = rgba[2];
    v.colour[2] = rgba[1];
    v.colour[3] = rgba[0];
    list.push_back(v);
}

// The edge from a to b takes na and the edge from c to d takes nb, so light blends across from one
// edge to the other. The plinth's side depends on this: it passes the two corners at one angle
// first, then the two at the next.
void quad(std::vector<TableVertex>& list, const TableRenderRecord& r, pcvr::Vec3 a, pcvr::Vec3 b, pcvr::Vec3 c,
          pcvr::Vec3 d, pcvr::Vec3 na, pcvr::Vec3 nb, const uint8_t rgba[4]) {
    // (a, b, c) and (a, c, d); a and d carry the first normal, b and c the second.
    push(list, r, a, na, rgba);
    push(list, r, b, na, rgba);
    push(list, r, c, nb, rgba);
    push(list, r, a, na, rgba);
    push(list, r, c, nb, rgba);
    push(list, r, d, nb, rgba);
}

// Builds a ribbon 4 mm wide that faces the eye: its sideways direction is at right angles both to
// the beam and to the line from the eye to the beam's middle. It is therefore rebuilt for each
// eye.
void laserStrip(std::vector<TableVertex>& list, const TableRenderRecord& r, pcvr::Vec3 eye) {
    const pcvr::Vec3 a = r.laserStart;
    const pcvr::Vec3 b = r.laserEnd;
    const pcvr::Vec3 d = b - a;
    const float len = pcvr::length(d);
    // A beam under 1 mm has no usable direction, so nothing is added.
    if (len < 0.001f) return;
    const pcvr::Vec3 mid = (a + b) * 0.5f - eye;
    pcvr::Vec3 side = pcvr::cross(d, mid);
    const float midLen = pcvr::length(mid);
    float sl = pcvr::length(side);
    // The cross product's length is len times midLen times the sine of the angle between them, so
    // this catches an eye looking almost straight along the beam. The floor of 1e-6 also catches
    // an eye exactly at the middle. The fixed side has length 1, hence sl = 1 for the division
    // below.
    if (sl < 1e-4f * len * std::max(midLen, 1e-6f)) {
        side = {1.0f, 0.0f, 0.0f};
        sl = 1.0f;
    }
    side = side / sl * 0.002f;
    const pcvr::Vec3 up{0.0f, 1.0f, 0.0f};
    quad(list, r, a - side, a + side, b + side, b - side, up, up, kLaser);
}

// The ring is laid out flat round the laser's end in the untilted table's space, and each corner
// is then tilted, so it lies in the plane of the tilted top. It has 24 pieces of 15 degrees, 10 mm
// inside and 14 mm outside.
void cursorRing(std::vector<TableVertex>& list, const TableRenderRecord& r) {
    pcvr::Vec3 centre = r.laserEnd;
    if (r.tiltActive) {
        // The inverse of the rigid tilt: its rotation transposed.
        const pcvr::Vec3 q = r.laserEnd - pcvr::Vec3{r.tilt[0][3], r.tilt[1][3], r.tilt[2][3]};
        // Reads the matrix by columns, which is the transpose, after the translation has been
        // subtracted. This matches tilted only while the 3x3 part is a pure rotation.
        for (int i = 0; i < 3; ++i) centre[i] = r.tilt[0][i] * q.x + r.tilt[1][i] * q.y + r.tilt[2][i] * q.z;
    }
    // A lift of 1 mm keeps the ring from flickering against a surface at the same depth.
    centre.y += 0.001f;
    const pcvr::Vec3 up{0.0f, 1.0f, 0.0f};
    for (int i = 0; i < 24; ++i) {
        const float a0 = 2.0f * kViewPi * i / 24.0f, a1 = 2.0f * kViewPi * (i + 1) / 24.0f;
        pcvr::Vec3 p[4];
        const float rad[2] = {0.010f, 0.014f};
        const float ang[2] = {a0, a1};
        for (int k = 0; k < 4; ++k) {
            // The indices walk the corners in quad's order: k = 0 inner and 1 outer at the first
            // angle, 2 outer and 3 inner at the second.
            const pcvr::Vec3 local{centre.x + rad[k == 1 || k == 2] * std::cos(ang[k >= 2]), centre.y,
                                   centre.z + rad[k == 1 || k == 2] * std::sin(ang[k >= 2])};
            p[k] = tilted(r, local);
        }
        quad(list, r, p[0], p[1], p[2], p[3], up, up, kRing);
    }
}

// Draws whatever g_r.list holds with the program in use, so the caller must have filled the list
// and set program and uniforms first.
void drawList(GLenum mode) {
    bw_table_upload_vertices(g_r.list);
    g_r.gl.glDrawArrays(mode, 0, static_cast<GLsizei>(g_r.list.size()));
}

// Composes the head's pose with the eye's offset from the head, giving the eye's rotation by rows
// and its position in room metres. The eye's offset is turned by the head's rotation before the
// head's position is added.
void eyePose(int eye, float rot[3][3], pcvr::Vec3& pos) {
    const pcvr::FrameState& f = *bw_vr_frame();
    const pcvr::Mat34& h = f.head.pose;
    const pcvr::Mat34& e = f.eyes[eye & 1].eyeToHead;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) rot[i][j] = h.m[i][0] * e.m[0][j] + h.m[i][1] * e.m[1][j] + h.m[i][2] * e.m[2][j];
        pos[i] = h.m[i][0] * e.m[0][3] + h.m[i][1] * e.m[1][3] + h.m[i][2] * e.m[2][3] + h.m[i][3];
    }
}

// Sets the depth test, depth function and blending that drawPlinth then runs under, so it has to
// come first.
void drawRoom(int eye) {
    TableGl& gl = g_r.gl;
    const TableRenderRecord& r = bw_table_render_state();
    const pcvr::EyeInfo& e = bw_vr_frame()->eyes[eye & 1];
    float rot[3][3];
    pcvr::Vec3 pos;
    eyePose(eye, rot, pos);
    gl.glUseProgram(g_r.room);
    // The shader reads the vertical pair from clip y -1 upwards, so the top tangent belongs to -1.
    // The eye matrix given for the plinth has to use the same vertical order, or the two would be
    // mirrored against each other.
    gl.glUniform4f(g_r.uTan, e.tanLeft, e.tanRight, e.tanTop, e.tanBottom);
    // GL_TRUE transposes on upload, because rot is stored by rows and GLSL reads columns.
    gl.glUniformMatrix3fv(g_r.uEyeRot, 1, GL_TRUE, &rot[0][0]);
    gl.glUniform3f(g_r.uEyePos, pos.x, pos.y, pos.z);
    // The third value is the plinth's outer radius, the table's plus 3 cm as in
    // bw_table_build_plinth, so the floor's dark patch follows the plinth's size.
    gl.glUniform4f(g_r.uTable, r.centre.x, r.centre.z, r.radius + 0.03f, r.top);
    gl.glDisable(GL_BLEND);
    gl.glEnable(GL_DEPTH_TEST);
    // The triangle lies exactly at depth 1.0, the usual clear value; GL_LESS would reject it
    // everywhere.
    gl.glDepthFunc(GL_LEQUAL);
    gl.glDepthMask(GL_FALSE);
    // One oversized triangle covers the whole clip square, from -1 to 1 both ways, with no
    // diagonal seam.
    static const float kTriangle[6] = {-1.0f, -1.0f, 3.0f, -1.0f, -1.0f, 3.0f};
    gl.glBindVertexArray(g_r.vao);
    gl.glBindBuffer(GL_ARRAY_BUFFER, g_r.vbo);
    gl.glBufferData(GL_ARRAY_BUFFER, sizeof kTriangle, kTriangle, GL_STREAM_DRAW);
    // This points location 0 at pairs of floats in the shared vertex array.
    // bw_table_upload_vertices sets all its pointers again on each call, so the plinth doesn't
    // inherit the layout.
    gl.glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    gl.glEnableVertexAttribArray(0);
    gl.glDrawArrays(GL_TRIANGLES, 0, 3);
}

void drawPlinth(const float eyeMatrix[16]) {
    TableGl& gl = g_r.gl;
    const TableRenderRecord& r = bw_table_render_state();
    bw_table_build_plinth(r, g_r.list);
    gl.glUseProgram(g_r.plinth);
    // The matrix is also stored by rows. It stays set in the program, and drawLaser uses it
    // without setting it again.
    gl.glUniformMatrix4fv(g_r.uMvp, 1, GL_TRUE, eyeMatrix);
    float lx = 0.0f, lz = 0.0f;
    // The light is fixed in the room, but the normals are in world directions, so it is turned by
    // the same yaw. Otherwise the lit side would wander round the plinth as the mapping turns.
    bw_view_rotate(r.mapping.yaw, 0.3f, 0.45f, &lx, &lz);
    const float ll = std::sqrt(lx * lx + 0.85f * 0.85f + lz * lz);
    gl.glUniform4f(g_r.uLight, lx / ll, 0.85f / ll, lz / ll, 1.0f);
    gl.glDepthMask(GL_TRUE);
    drawList(GL_TRIANGLES);
}

// Relies on drawPlinth having left its program in use with uMvp set. It blends, so it comes after
// the room and plinth it shows through to.
void drawLaser(int eye) {
    TableGl& gl = g_r.gl;
    const TableRenderRecord& r = bw_table_render_state();
    float rot[3][3];
    pcvr::Vec3 pos;
    eyePose(eye, rot, pos);
    bw_table_build_overlay(r, pos, g_r.list);
    // Leaving here is fine for blending, which drawRoom has already turned off.
    if (g_r.list.empty()) return;
    gl.glEnable(GL_BLEND);
    gl.glBlendEquation(GL_FUNC_ADD);
    gl.glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // The beam and ring are partly transparent, so they are tested against depth but don't write
    // it; the caller turns writing back on.
    gl.glDepthMask(GL_FALSE);
    gl.glUniform4f(g_r.uLight, 0.0f, 1.0f, 0.0f, 0.0f);
    drawList(GL_TRIANGLES);
    gl.glDisable(GL_BLEND);
}

} // namespace

// Rewrites a world pass for the tabletop, and leaves it untouched when the tabletop camera didn't
// run this frame. The cylinder is in world units: a radius of 0.6 m at 299 units a metre becomes
// 179.4, stored squared as about 32184.
void bw_table_clip_world_pass(VrWorldPass* pass) {
    if (!pass || !drawnThisFrame()) return;
    const TableRenderRecord& r = bw_table_render_state();
    const pcvr::Vec3 world = roomToWorld(r.mapping, {r.centre.x, 0.0f, r.centre.z});
    const float floor = r.mapping.origin.y;
    const int clip = bw_table_switches().clip;
    const float radius = r.radius * r.mapping.unitsPerMetre;
    pass->clipBottom = floor;
    // Switch value 0 zeroes the radius and the top but keeps the bottom at the floor. Of the other
    // values only 1 passes the cave's ceiling on.
    if (clip == 0) {
        pass->clipRadiusSquared = 0.0f;
        pass->clipTop = 0.0f;
    } else {
        pass->clipCentreX = world.x;
        pass->clipCentreZ = world.z;
        pass->clipRadiusSquared = radius * radius;
        pass->clipTop = clip == 1 ? r.caveCeiling : 0.0f;
    }
    pass->nearFadeStart = pass->nearFadeEnd = 0.0f;
    pass->effectFadeStart = pass->effectFadeEnd = 0.0f;
    pass->wideEffectFadeStart = pass->wideEffectFadeEnd = 0.0f;
    pass->detailStrength = pass->detailFadeStart = pass->detailFadeEnd = 0.0f;
    // These three only tighten or extend what the pass already has: the near plane can come closer
    // but not move out, and the fog can be pushed away but not drawn in.
    pass->nearPlane = std::min(pass->nearPlane, 0.6f);
    pass->fogScale = std::max(pass->fogScale, 1.0f);
    pass->fogOffset = std::max(pass->fogOffset, 1.2f * r.mapping.unitsPerMetre);
    // The view's inverse: the rotation transposed, the position taken back.
    float* m = pass->viewToWorld;
    // Stored by rows, with the position in elements 3, 7 and 11. The transpose is the inverse only
    // because the view holds rotation and translation without scale.
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) m[i * 4 + j] = r.view[j][i];
        m[i * 4 + 3] = -(r.view[0][i] * r.view[0][3] + r.view[1][i] * r.view[1][3] + r.view[2][i] * r.view[2][3]);
    }
    m[12] = m[13] = m[14] = 0.0f;
    m[15] = 1.0f;
    // Logged once until bw_table_render_reset, because this runs for world passes frame after
    // frame.
    if (!g_r.clipLogged) {
        g_r.clipLogged = true;
        bw_view_log(
            "[VR table] the world pass keeps the table's cylinder (%.0f units round (%.0f %.0f), down to the "
            "floor at %.0f%s); no near-eye dissolve, effect fades or ground detail\n",
            radius, world.x, world.z, floor, r.caveCeiling != 0.0f ? ", and a cave's ceiling off" : "");
    }
}

// Fills the list with a side wall and a flat rim in world units and makes no GL calls. The wall's
// foot stays level on the floor while its top edge follows the tilt, so the wall is taller on one
// side when the table leans.
void bw_table_build_plinth(const TableRenderRecord& r, std::vector<TableVertex>& list) {
    list.clear();
    // 96 segments of two quads, six vertices each: 96 x 12 = 1152.
    list.reserve(1152);
    const float big = r.radius + 0.03f;
    const pcvr::Vec3 up = tiltedDirection(r, {0.0f, 1.0f, 0.0f});
    for (int i = 0; i < 96; ++i) {
        const float a0 = 2.0f * kViewPi * i / 96.0f, a1 = 2.0f * kViewPi * (i + 1) / 96.0f;
        const float c0 = std::cos(a0), s0 = std::sin(a0), c1 = std::cos(a1), s1 = std::sin(a1);
        const pcvr::Vec3 floor0{r.centre.x + big * c0, 0.0f, r.centre.z + big * s0};
        const pcvr::Vec3 floor1{r.centre.x + big * c1, 0.0f, r.centre.z + big * s1};
        const pcvr::Vec3 rim0 = tilted(r, {floor0.x, r.top, floor0.z});
        const pcvr::Vec3 rim1 = tilted(r, {floor1.x, r.top, floor1.z});
        pcvr::Vec3 n0, n1;
        // The wall's normals are horizontal and ignore the tilt; only the mapping's yaw is
        // applied, to put them in the light's space.
        bw_view_rotate(r.mapping.yaw, c0, s0, &n0.x, &n0.z);
        bw_view_rotate(r.mapping.yaw, c1, s1, &n1.x, &n1.z);
        // The side: (floor 0, rim 0, rim 1) and (floor 0, rim 1, floor 1).
        quad(list, r, floor0, rim0, rim1, floor1, n0, n1, kSide);
        // The rim runs from 94 per cent of the radius outwards, 2 mm below the top. For a table of
        // 0.6 m that is 0.592 to 0.63 m, so it starts just inside the world's cut edge and leaves
        // no gap, and the drop avoids two surfaces at one height.
        const float in = 0.94f * big, y = r.top - 0.002f;
        const pcvr::Vec3 ti0 = tilted(r, {r.centre.x + in * c0, y, r.centre.z + in * s0});
        const pcvr::Vec3 ti1 = tilted(r, {r.centre.x + in * c1, y, r.centre.z + in * s1});
        const pcvr::Vec3 to0 = tilted(r, {r.centre.x + big * c0, y, r.centre.z + big * s0});
        const pcvr::Vec3 to1 = tilted(r, {r.centre.x + big * c1, y, r.centre.z + big * s1});
        pcvr::Vec3 upWorld{0.0f, up.y, 0.0f};
        bw_view_rotate(r.mapping.yaw, up.x, up.z, &upWorld.x, &upWorld.z);
        quad(list, r, ti0, to0, to1, ti1, upWorld, upWorld, kRim);
    }
}

// Replaces the buffer's whole contents and leaves the vertex array bound, ready for glDrawArrays.
void bw_table_upload_vertices(const std::vector<TableVertex>& list) {
    TableGl& gl = g_r.gl;
    gl.glBindVertexArray(g_r.vao);
    gl.glBindBuffer(GL_ARRAY_BUFFER, g_r.vbo);
    gl.glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.size() * sizeof(TableVertex)), list.data(),
                    GL_STREAM_DRAW);
    // The offsets fix TableVertex's layout: three floats of position, three of normal at byte 12,
    // four colour bytes at 24. Any change to the struct must be matched here. GL_TRUE on the
    // colour maps 0xFF to 1.0.
    const GLsizei stride = sizeof(TableVertex);
    gl.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(0));
    gl.glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(12));
    gl.glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<const void*>(24));
    for (GLuint i = 0; i < 3; ++i) gl.glEnableVertexAttribArray(i);
}

// A failed compile is logged, but the shader's name is returned all the same; makeProgram then
// sees the failure at the link.
uint32_t bw_table_compile_shader(uint32_t type, const char* source, const char* name) {
    TableGl& gl = g_r.gl;
    const GLuint shader = gl.glCreateShader(type);
    gl.glShaderSource(shader, 1, &source, nullptr);
    gl.glCompileShader(shader);
    GLint ok = 0;
    gl.glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char info[1024] = {};
        gl.glGetShaderInfoLog(shader, sizeof info, nullptr, info);
        bw_view_log("[VR table] the %s shader failed: %s\n", name, info);
    }
    return shader;
}

// Draws round a world that is already in the depth buffer: the room behind everything, the plinth
// with depth writes, then the blended laser and ring. setUp is tested last, so programs are made
// only once there is a tabletop frame to draw.
void bw_table_draw_room_and_plinth(int eye, const float eyeMatrix[16]) {
    if (!eyeMatrix || !drawnThisFrame() || !setUp()) return;
    TableGl& gl = g_r.gl;
    drawRoom(eye);
    drawPlinth(eyeMatrix);
    drawLaser(eye);
    // A depth mask left off would also stop a later glClear from clearing depth.
    gl.glDepthMask(GL_TRUE);
    gl.glDepthFunc(GL_LEQUAL);
    gl.glBindVertexArray(0);
    gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl.glUseProgram(0);
}

// The eye is in room metres, like the laser's ends. The list is cleared even when neither part is
// shown, and drawLaser takes an empty list to mean there is nothing to draw.
void bw_table_build_overlay(const TableRenderRecord& r, pcvr::Vec3 eye, std::vector<TableVertex>& list) {
    list.clear();
    if (r.laserShown) laserStrip(list, r, eye);
    if (r.ringShown) cursorRing(list, r);
}

bool bw_table_gl_ready() { return g_r.ready; }

// Takes effect only before the first setup or after a reset, because setUp looks the entry points
// up once. Null falls back to sdlLookup.
void bw_table_set_gl_lookup(TableGlLookup lookup) { g_r.lookup = lookup; }

// The GL names are left to the context's end: tests make one context per
// process.
void bw_table_render_reset() {
    // The lookup is carried over the reset, so a replaced one still applies when the next draw
    // sets up again.
    const TableGlLookup lookup = g_r.lookup;
    g_r = RenderState{};
    g_r.lookup = lookup;
}

#undef TABLE_GL

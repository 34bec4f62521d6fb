/*
 * Draws a textured card as six vertices with a small GL program of its own, and works out where
 * the card stands in the room. bw_note_quad_ready must have returned true before an upload or a
 * draw, since both call through the pointers it stores in the quad record. A frame from
 * bw_note_face_player passes through bw_note_card_corners and bw_note_quad_vertices to become the
 * draw's 30 floats, and bw_note_eye_transform gives the matrix for one eye. Matrices stay
 * row-major here and are transposed only on their way into GL.
 */
#include "pc_port/vr_view/note_quad.h"

#include <cmath>
#include <cstdio>

#include "pc_port/vr/pcvr.h"

namespace {

constexpr char kVertex[] =
    "#version 330 core\nlayout(location = 0) in vec3 aPos;\nlayout(location = 1) in vec2 "
    "aUv;\nuniform mat4 uMvp;\nout vec2 vUv;\nvoid main() { vUv = aUv; gl_Position = uMvp * "
    "vec4(aPos, 1.0); }\n";
// The alpha scales colour and coverage alike, which keeps the output premultiplied for the draw's
// blend: a texel of 0.5 in all channels at alpha 0.5 comes out as 0.25 in all.
constexpr char kFragment[] =
    "#version 330 core\nin vec2 vUv;\nuniform sampler2D uTex;\nuniform float uAlpha;\nout "
    "vec4 oColor;\nvoid main() { oColor = texture(uTex, vUv) * uAlpha; }\n";

void noteQuadLog(const char* text) {
    std::fputs(text, stdout);
    std::fflush(stdout);
}

bool loadEntryPoints(NoteQuadGl& gl, void* (*lookup)(const char*), const NoteQuadLog& log) {
    char line[128];
// The return inside the macro leaves loadEntryPoints itself, so the pointers after the first
// missing one stay unset and nothing may be called through the table.
#define NOTE_GL_LOAD(ret, name, params, args)                           \
    gl.name = reinterpret_cast<ret(APIENTRY*) params>(lookup(#name));   \
    if (!gl.name) {                                                     \
        std::snprintf(line, sizeof line, log.missingFormat, &#name[2]); \
        noteQuadLog(line);                                              \
        return false;                                                   \
    }
    NOTE_GL_ENTRY_POINTS(NOTE_GL_LOAD)
    NOTE_GL_PLAIN_ENTRY_POINTS(NOTE_GL_LOAD)
#undef NOTE_GL_LOAD
    return true;
}

// The compile status is not read here: a shader that fails to compile makes the link fail, and
// buildProgram checks that.
GLuint compile(const NoteQuadGl& gl, GLenum kind, const char* text) {
    const GLuint s = gl.glCreateShader(kind);
    gl.glShaderSource(s, 1, &text, nullptr);
    gl.glCompileShader(s);
    return s;
}

bool buildProgram(NoteQuad& q, const NoteQuadLog& log) {
    const NoteQuadGl& gl = q.gl;
    const GLuint vs = compile(gl, GL_VERTEX_SHADER, kVertex), fs = compile(gl, GL_FRAGMENT_SHADER, kFragment);
    q.program = gl.glCreateProgram();
    gl.glAttachShader(q.program, vs);
    gl.glAttachShader(q.program, fs);
    // Attribute bindings take effect at the link, so they come before it; 0 and 1 are also the
    // indices the draw gives its vertex pointers.
    gl.glBindAttribLocation(q.program, 0, "aPos");
    gl.glBindAttribLocation(q.program, 1, "aUv");
    gl.glLinkProgram(q.program);
    gl.glDeleteShader(vs);
    gl.glDeleteShader(fs);
    GLint linked = 0;
    gl.glGetProgramiv(q.program, GL_LINK_STATUS, &linked);
    if (!linked) {
        noteQuadLog(log.linkFailed);
        return false;
    }
    q.uMvp = gl.glGetUniformLocation(q.program, "uMvp");
    q.uTex = gl.glGetUniformLocation(q.program, "uTex");
    q.uAlpha = gl.glGetUniformLocation(q.program, "uAlpha");
    gl.glGenVertexArrays(1, &q.vao);
    gl.glGenBuffers(1, &q.vbo);
    return true;
}

// Row-major 4x4 products.
void multiply(const float a[16], const float b[16], float out[16]) {
    // The output must not overlap either input, because elements are written while later sums
    // still read them.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float s = 0.0f;
            for (int k = 0; k < 4; ++k) s += a[i * 4 + k] * b[k * 4 + j];
            out[i * 4 + j] = s;
        }
}

} // namespace

bool bw_note_quad_ready(NoteQuad& quad, void* (*lookup)(const char*), const NoteQuadLog& log) {
    if (!quad.initialised) {
        // Set before the attempt, so that a failed set-up is not tried and logged again at later
        // calls. A current GL context is therefore needed at the first call.
        quad.initialised = true;
        quad.ready = lookup && loadEntryPoints(quad.gl, lookup, log) && buildProgram(quad, log);
    }
    return quad.ready;
}

void bw_note_quad_upload(const NoteQuad& quad, GLuint& texture, const std::uint8_t* rgba, int width, int height) {
    const NoteQuadGl& gl = quad.gl;
    if (!texture) gl.glGenTextures(1, &texture);
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glBindTexture(GL_TEXTURE_2D, texture);
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // Built from the level just uploaded, so it must follow glTexImage2D. Without the full chain
    // the mipmapped minifying filter would leave the texture incomplete.
    gl.glGenerateMipmap(GL_TEXTURE_2D);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl.glBindTexture(GL_TEXTURE_2D, 0);
}

// The earlier GL state is not put back: the program and array buffer stay bound too, and a caller
// that needs depth or culling afterwards must enable it again.
void bw_note_quad_draw(const NoteQuad& quad, GLuint texture, const float mvp[16], float alpha,
                       const float vertices[30]) {
    const NoteQuadGl& gl = quad.gl;
    gl.glDisable(GL_DEPTH_TEST);
    gl.glDepthMask(GL_FALSE);
    gl.glDisable(GL_CULL_FACE);
    gl.glEnable(GL_BLEND);
    gl.glBlendEquation(GL_FUNC_ADD);
    // The source colour already carries its alpha, so it is added whole: 0.25 at alpha 0.5 over
    // 0.8 gives 0.25 + 0.5 * 0.8 = 0.65.
    gl.glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl.glUseProgram(quad.program);
    gl.glUniformMatrix4fv(quad.uMvp, 1, GL_TRUE, mvp);
    gl.glUniform1i(quad.uTex, 0);
    gl.glUniform1f(quad.uAlpha, alpha);
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glBindTexture(GL_TEXTURE_2D, texture);
    gl.glBindVertexArray(quad.vao);
    gl.glBindBuffer(GL_ARRAY_BUFFER, quad.vbo);
    gl.glBufferData(GL_ARRAY_BUFFER, 30 * sizeof(float), vertices, GL_STREAM_DRAW);
    // A vertex is 20 bytes, with the texture coordinates 12 bytes in. The pointer calls record the
    // buffer bound at that moment, so the bind above has to come first.
    gl.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 5 * sizeof(float), nullptr);
    gl.glEnableVertexAttribArray(0);
    gl.glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 5 * sizeof(float),
                             reinterpret_cast<const void*>(3 * sizeof(float)));
    gl.glEnableVertexAttribArray(1);
    gl.glDrawArrays(GL_TRIANGLES, 0, 6);
    gl.glBindVertexArray(0);
    gl.glBindTexture(GL_TEXTURE_2D, 0);
}

// With an identity frame and halves of 0.2 and 0.1, corner 2 is (0.2, 0.1, 0).
void bw_note_card_corners(const pcvr::Mat34& frame, float halfWidth, float halfHeight, float corners[12]) {
    const float at[4][2] = {
        {-halfWidth, -halfHeight}, {halfWidth, -halfHeight}, {halfWidth, halfHeight}, {-halfWidth, halfHeight}};
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i < 3; ++i)
            corners[c * 3 + i] = frame.m[i][3] + frame.m[i][0] * at[c][0] + frame.m[i][1] * at[c][1];
}

void bw_note_quad_vertices(const float corners[12], float vertices[30]) {
    // Corners 0, 1, 2 and 0, 2, 3 with the picture's corners.
    const int order[6] = {0, 1, 2, 0, 2, 3};
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int v = 0; v < 6; ++v) {
        // The triangles share the diagonal from corner 0 to corner 2. Vertex 4, for example, takes
        // corner 2 and fills floats 20 to 24, ending in the coordinates (1, 1).
        const int c = order[v];
        for (int i = 0; i < 3; ++i) vertices[v * 5 + i] = corners[c * 3 + i];
        vertices[v * 5 + 3] = uv[c][0];
        vertices[v * 5 + 4] = uv[c][1];
    }
}

pcvr::Mat34 bw_note_face_player(const pcvr::Mat34& head, float ahead, float below) {
    float fx = -head.m[0][2], fz = -head.m[2][2];
    const float length = std::sqrt(fx * fx + fz * fz);
    // A head looking straight up or down leaves almost no horizontal forward, and dividing by that
    // length would give a wild direction.
    if (length > 1e-4f) {
        fx /= length;
        fz /= length;
    } else {
        fx = 0.0f;
        fz = -1.0f;
    }
    pcvr::Mat34 p = pcvr::kIdentity34;
    // Each row here becomes a column of the frame. Looking along -z (fx 0, fz -1) gives right (1,
    // 0, 0) and back (0, 0, 1), which is the identity.
    const float axes[3][3] = {{-fz, 0.0f, fx}, {0.0f, 1.0f, 0.0f}, {-fx, 0.0f, -fz}}; // right, up, back
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) p.m[i][j] = axes[j][i];
    p.m[0][3] = head.m[0][3] + ahead * fx;
    p.m[1][3] = head.m[1][3] - below;
    p.m[2][3] = head.m[2][3] + ahead * fz;
    return p;
}

void bw_note_eye_transform(int eye, float out[16]) {
    const pcvr::FrameState& f = *bw_vr_frame();
    const pcvr::EyeInfo& e = f.eyes[eye];
    float eyePose[16] = {}, eyeRoom[16] = {}, head[16] = {}, view[16] = {};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j) {
            head[i * 4 + j] = f.head.pose.m[i][j];
            eyePose[i * 4 + j] = e.eyeToHead.m[i][j];
        }
    head[15] = eyePose[15] = 1.0f;
    multiply(head, eyePose, eyeRoom);
    // Inverts the eye's room pose by transposing its rotation and turning the negated position by
    // it, which holds only while the poses carry no scale.
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) view[i * 4 + j] = eyeRoom[j * 4 + i];
        view[i * 4 + 3] =
            -(eyeRoom[0 * 4 + i] * eyeRoom[3] + eyeRoom[1 * 4 + i] * eyeRoom[7] + eyeRoom[2 * 4 + i] * eyeRoom[11]);
    }
    view[15] = 1.0f;
    // The runtime's tangents grow downwards: the top's is the smaller.
    const float l = e.tanLeft, r = e.tanRight, t = e.tanTop, b = e.tanBottom;
    // An off-centre frustum: with tangents -1.2 and 0.8 the first row is 1, 0, -0.2, so a point at
    // x 0.8, z -1 lands on the right edge, 0.8 + 0.2 = 1. The depth row sends z -0.05 to -1 and z
    // -100 to 1 after the divide.
    const float projection[16] = {2.0f / (r - l),
                                  0.0f,
                                  (r + l) / (r - l),
                                  0.0f,
                                  0.0f,
                                  2.0f / (b - t),
                                  (b + t) / (b - t),
                                  0.0f,
                                  0.0f,
                                  0.0f,
                                  -1.0010005f,
                                  -0.100050025f,
                                  0.0f,
                                  0.0f,
                                  -1.0f,
                                  0.0f};
    multiply(projection, view, out);
}

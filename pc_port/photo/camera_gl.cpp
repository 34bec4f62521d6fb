/*
 * Owns the OpenGL side of the hand camera: the entry points, six shader programs, the viewfinder's
 * render target and a few drawing helpers, all held in one file-wide object. Work is done on first
 * use: bw_photo_lazy_build loads the entry points, links the programs, looks up their uniforms and
 * then asks for the camera mesh, while bw_photo_viewfinder_target makes its target separately.
 * Each step remembers that it was tried, so a failure is not repeated every frame. The calls need
 * a current GL context, and the drawing helpers expect the caller to have chosen the program and
 * its textures.
 */
#include "pc_port/photo/camera_gl.h"

#include <SDL.h>

#include <cstdio>
#include <vector>

#include "pc_port/photo/camera_model.h"
#include "pc_port/photo/hand_camera.h"
#include "pc_port/photo/photo_sky.h"

namespace {

void* photoSdlLookup(const char* name) { return SDL_GL_GetProcAddress(name); }

// The file's state: what was made, and where the entry points come from.
struct CameraGlFile {
    PhotoGl gl;
    PhotoPrograms programs;
    PhotoArrays arrays;
    ViewfinderTarget viewfinder;
    PhotoGlLookup lookup = photoSdlLookup;
};
CameraGlFile g_camera_gl;

// Colours arrive with their components in reverse order, and the abgr swizzle puts them right.
// Normals go through uRot alone, so the light direction must be given in the space uRot turns them
// into.
const char* const kCameraVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNrm;
layout(location = 2) in vec4 aCol;
uniform mat4 uMvp;
uniform mat3 uRot;
out vec3 vNrm;
out vec4 vCol;
void main() {
    vNrm = uRot * aNrm;
    vCol = aCol.abgr;
    gl_Position = uMvp * vec4(aPos, 1.0);
}
)";

// A lit surface gets 0.40 of its colour when turned away from the light and 1.02 when facing it,
// plus a rim of up to 0.08 where the normal lies level. Unlit surfaces skip both. The result is
// already multiplied by alpha, so blending must not multiply the source by it again.
const char* const kCameraFragment = R"(#version 330 core
in vec3 vNrm;
in vec4 vCol;
uniform vec3 uLight;
uniform vec3 uEmit;
uniform float uAlpha;
uniform float uUnlit;
out vec4 oColor;
void main() {
    vec3 n = normalize(vNrm);
    float d = max(dot(n, uLight), 0.0);
    float rim = pow(1.0 - abs(n.y), 2.0) * 0.08;
    vec3 c = uUnlit > 0.5 ? vCol.rgb : vCol.rgb * (0.40 + 0.62 * d) + vec3(rim);
    float a = vCol.a * uAlpha;
    oColor = vec4((c + uEmit) * a, a);
}
)";

const char* const kScreenVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
uniform mat4 uMvp;
out vec2 vUv;
void main() {
    vUv = aUv;
    gl_Position = uMvp * vec4(aPos, 1.0);
}
)";

// In opaque mode the texture's own alpha is ignored and uBright applies. Otherwise the texel is
// scaled as a whole, colour and alpha together, which suits a texture whose colour is already
// multiplied by its alpha.
const char* const kScreenFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uTex;
uniform float uBright;
uniform float uAlpha;
uniform float uOpaque;
out vec4 oColor;
void main() {
    vec4 c = texture(uTex, vUv);
    oColor = uOpaque > 0.5 ? vec4(c.rgb * uBright, 1.0) * uAlpha : c * uAlpha;
}
)";

// The live view: one layer of an eye's depth made a mesh of cells, the
// eye's colour redrawn from the camera. Cells on the background vanish;
// triangles across a depth edge go to the far plane instead of being cut.
const char* const kViewfinderVertex = R"(#version 330 core
uniform sampler2DArray uDepth;
uniform int uLayer;
uniform vec2 uSize;
uniform float uStep;
uniform int uCols;
uniform mat4 uM;
uniform vec2 uLin;
uniform float uStretch;
out vec2 vUv;
const vec2 kHalf0[3] = vec2[3](vec2(0.0, 0.0), vec2(1.0, 0.0), vec2(1.0, 1.0));
const vec2 kHalf1[3] = vec2[3](vec2(0.0, 0.0), vec2(1.0, 1.0), vec2(0.0, 1.0));
float linear(float d) { return uLin.y / max(uLin.x - (2.0 * d - 1.0), 1e-7); }
void main() {
    int v = gl_VertexID;
    int t = v / 3;
    int k = v - t * 3;
    int cell = t / 2;
    int h = t - cell * 2;
    int row = cell / uCols;
    int col = cell - row * uCols;
    vec2 base = vec2(col, row) * uStep;
    vec2 corner[3];
    float d[3];
    for (int i = 0; i < 3; ++i) {
        vec2 off = h == 0 ? kHalf0[i] : kHalf1[i];
        corner[i] = min(base + off * uStep, uSize - 1.0);
        d[i] = texelFetch(uDepth, ivec3(ivec2(corner[i]), uLayer), 0).r;
    }
    vUv = (corner[k] + 0.5) / uSize;
    if (d[0] >= 1.0 || d[1] >= 1.0 || d[2] >= 1.0) {
        gl_Position = vec4(2.0, 2.0, 2.0, 1.0);
        return;
    }
    float z0 = linear(d[0]), z1 = linear(d[1]), z2 = linear(d[2]);
    float stretch = max(max(z0, z1), z2) / max(min(min(z0, z1), z2), 1e-4);
    vec4 clip = uM * vec4(2.0 * vUv - 1.0, 2.0 * d[k] - 1.0, 1.0);
    if (stretch > uStretch) clip.z = clip.w * 0.9999;
    gl_Position = clip;
}
)";

// Averages four samples set 0.6 of a texel out along each diagonal, which softens the shrunken
// picture. Alpha is forced to 1, so the view covers what was there.
const char* const kViewfinderFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2DArray uColor;
uniform float uLayerF;
uniform vec2 uTexel;
out vec4 oColor;
void main() {
    vec3 c = texture(uColor, vec3(vUv + vec2(-0.6, -0.6) * uTexel, uLayerF)).rgb;
    c += texture(uColor, vec3(vUv + vec2(0.6, -0.6) * uTexel, uLayerF)).rgb;
    c += texture(uColor, vec3(vUv + vec2(-0.6, 0.6) * uTexel, uLayerF)).rgb;
    c += texture(uColor, vec3(vUv + vec2(0.6, 0.6) * uTexel, uLayerF)).rgb;
    oColor = vec4(c * 0.25, 1.0);
}
)";

// Takes the position as clip coordinates and ignores its z, so no matrix is needed. The three
// vertices have to reach past the corners of the -1 to 1 square to fill the target.
const char* const kTriangleVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
out vec2 vNdc;
void main() {
    vNdc = aPos.xy;
    gl_Position = vec4(aPos.xy, 0.0, 1.0);
}
)";

const char* const kReviewFragment = R"(#version 330 core
in vec2 vNdc;
uniform sampler2DArray uSrc;
uniform int uLayer;
uniform vec2 uScale;
uniform vec2 uStep;
out vec4 oColor;
void main() {
    vec2 uv = (vNdc * 0.5 + 0.5) * uScale;
    vec3 c = vec3(0.0);
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            c += texture(uSrc, vec3(uv + (vec2(col, row) - 1.5) * uStep, float(uLayer))).rgb;
    oColor = vec4(c / 16.0, 1.0);
}
)";

const char* const kGlowFragment = R"(#version 330 core
uniform vec4 uColor;
out vec4 oColor;
void main() { oColor = uColor; }
)";

// The pairs repeat the layout locations written in the shaders, so a change to either has to be
// made in both.
struct AttributeName {
    GLuint location;
    const char* name;
};

// Vertex then fragment stage, attached, attributes bound, linked; the stage
// objects go whatever the outcome. 0 when the link fails.
GLuint photoLink(const char* vertex, const char* fragment, const char* name, const AttributeName* attributes,
                 int attributeCount) {
    PhotoGl& gl = g_camera_gl.gl;
    const GLuint program = gl.glCreateProgram();
    const GLuint vs = bw_photo_compile_shader(GL_VERTEX_SHADER, vertex, name);
    const GLuint fs = bw_photo_compile_shader(GL_FRAGMENT_SHADER, fragment, name);
    // A stage that failed to compile is attached all the same; the link then fails, and that is
    // where the failure is turned into 0.
    gl.glAttachShader(program, vs);
    gl.glAttachShader(program, fs);
    for (int i = 0; i < attributeCount; ++i)
        gl.glBindAttribLocation(program, attributes[i].location, attributes[i].name);
    gl.glLinkProgram(program);
    // Deleting an attached shader only marks it; GL frees it once the program lets go, so the
    // linked program is unaffected.
    gl.glDeleteShader(vs);
    gl.glDeleteShader(fs);
    GLint linked = 0;
    gl.glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked) return program;
    // One byte more than the length passed to GL, so the log stays terminated.
    char log[1025] = {};
    gl.glGetProgramInfoLog(program, 1024, nullptr, log);
    bw_photo_log("[VR photo] the %s program failed to link: %s\n", name, log);
    return 0;
}

GLuint bw_photo_link_camera_program() {
    static const AttributeName kNames[] = {{0, "aPos"}, {1, "aNrm"}, {2, "aCol"}};
    return photoLink(kCameraVertex, kCameraFragment, "camera", kNames, 3);
}

GLuint bw_photo_link_screen_program() {
    static const AttributeName kNames[] = {{0, "aPos"}, {1, "aUv"}};
    return photoLink(kScreenVertex, kScreenFragment, "screen", kNames, 2);
}

GLuint bw_photo_link_program(const char* vertex, const char* fragment, const char* name) {
    static const AttributeName kNames[] = {{0, "aPos"}};
    return photoLink(vertex, fragment, name, kNames, 1);
}

// Has no attributes: the vertex stage works everything out from gl_VertexID, six vertices to a
// cell. With four columns, vertex 10 is corner 1 of triangle 3, the second half of cell 1, in row
// 0 and column 1. The draw call must therefore ask for six times the number of cells.
GLuint bw_photo_link_viewfinder_program() {
    return photoLink(kViewfinderVertex, kViewfinderFragment, "viewfinder", nullptr, 0);
}

// The initialisers are positional, so each list has to follow the field order of its struct. A
// name the linker dropped as unused gives -1, which the glUniform calls ignore.
void photoLookUpUniforms(PhotoPrograms& p) {
    PhotoGl& gl = g_camera_gl.gl;
    auto at = [&](PhotoProgram which, const char* name) { return gl.glGetUniformLocation(p.program[which], name); };
    p.camera = {at(kPhotoCamera, "uMvp"),  at(kPhotoCamera, "uRot"),   at(kPhotoCamera, "uLight"),
                at(kPhotoCamera, "uEmit"), at(kPhotoCamera, "uAlpha"), at(kPhotoCamera, "uUnlit")};
    p.screen = {at(kPhotoScreen, "uMvp"), at(kPhotoScreen, "uTex"), at(kPhotoScreen, "uBright"),
                at(kPhotoScreen, "uAlpha"), at(kPhotoScreen, "uOpaque")};
    p.sky = {at(kPhotoSky, "uTan"),    at(kPhotoSky, "uRot"),    at(kPhotoSky, "uHorizon"),
             at(kPhotoSky, "uZenith"), at(kPhotoSky, "uSunDir"), at(kPhotoSky, "uSunCol"),
             at(kPhotoSky, "uTime"),   at(kPhotoSky, "uClouds"), at(kPhotoSky, "uGround")};
    p.viewfinder = {at(kPhotoViewfinder, "uDepth"),   at(kPhotoViewfinder, "uColor"), at(kPhotoViewfinder, "uLayer"),
                    at(kPhotoViewfinder, "uLayerF"),  at(kPhotoViewfinder, "uSize"),  at(kPhotoViewfinder, "uStep"),
                    at(kPhotoViewfinder, "uCols"),    at(kPhotoViewfinder, "uM"),     at(kPhotoViewfinder, "uLin"),
                    at(kPhotoViewfinder, "uStretch"), at(kPhotoViewfinder, "uTexel")};
    p.review = {at(kPhotoReview, "uSrc"), at(kPhotoReview, "uLayer"), at(kPhotoReview, "uScale"),
                at(kPhotoReview, "uStep")};
    p.glow = {at(kPhotoGlow, "uColor")};
}

void photoFillViewfinderTexture(ViewfinderTarget& v) {
    PhotoGl& gl = g_camera_gl.gl;
    std::vector<uint8_t> black(size_t(kViewfinderWidth) * kViewfinderHeight * 4, 0);
    // Sets every fourth byte, the alpha, so the screen shows opaque black until something is drawn
    // into it.
    for (size_t i = 3; i < black.size(); i += 4) black[i] = 255;
    gl.glGenTextures(1, &v.texture);
    gl.glBindTexture(GL_TEXTURE_2D, v.texture);
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kViewfinderWidth, kViewfinderHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                    black.data());
    bw_photo_mipmapped_and_clamped();
    gl.glBindTexture(GL_TEXTURE_2D, 0);
}

} // namespace

PhotoGl& bw_photo_gl() { return g_camera_gl.gl; }
const PhotoPrograms& bw_photo_programs() { return g_camera_gl.programs; }
PhotoArrays& bw_photo_arrays() { return g_camera_gl.arrays; }
ViewfinderTarget& bw_photo_viewfinder() { return g_camera_gl.viewfinder; }

// Tries once and keeps the answer. The lookup in force at the first call is the one used, so
// bw_photo_set_gl_lookup has to come before it.
bool bw_photo_load_gl() {
    PhotoGl& gl = g_camera_gl.gl;
    if (gl.tried) return gl.allPresent;
    gl.tried = true;
    const PhotoGlLookup lookup = g_camera_gl.lookup;
    bool all = true;
// The pointer is assigned outside the test, so one missing entry point does not keep the later
// ones from being filled in.
#define PHOTO_GL_FETCH(ret, name, params)                             \
    gl.name = reinterpret_cast<ret(APIENTRY*) params>(lookup(#name)); \
    all = all && gl.name != nullptr;
    PHOTO_GL_ENTRY_POINTS(PHOTO_GL_FETCH)
    PHOTO_GL_CORE_POINTS(PHOTO_GL_FETCH)
#undef PHOTO_GL_FETCH
    gl.allPresent = all;
    if (!all) bw_photo_log("[VR photo] a GL entry point is missing: no hand camera pictures\n");
    return all;
}

// Returns the shader's name even when compiling fails; the error goes to the log and photoLink
// reports it through the link.
GLuint bw_photo_compile_shader(GLenum stage, const char* source, const char* programName) {
    PhotoGl& gl = g_camera_gl.gl;
    const GLuint shader = gl.glCreateShader(stage);
    gl.glShaderSource(shader, 1, &source, nullptr);
    gl.glCompileShader(shader);
    GLint ok = 0;
    gl.glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1025] = {};
        gl.glGetShaderInfoLog(shader, 1024, nullptr, log);
        bw_photo_log("[VR photo] the %s shader failed: %s\n", programName, log);
    }
    return shader;
}

bool bw_photo_build_programs() {
    PhotoPrograms& p = g_camera_gl.programs;
    const uint64_t started = SDL_GetPerformanceCounter();
    p.program[kPhotoCamera] = bw_photo_link_camera_program();
    p.program[kPhotoScreen] = bw_photo_link_screen_program();
    p.program[kPhotoSky] =
        bw_photo_link_program(pcvr::photo::kPhotoSkyVertexShader, pcvr::photo::kPhotoSkyFragmentShader, "sky");
    p.program[kPhotoViewfinder] = bw_photo_link_viewfinder_program();
    p.program[kPhotoReview] = bw_photo_link_program(kTriangleVertex, kReviewFragment, "review");
    p.program[kPhotoGlow] = bw_photo_link_program(kTriangleVertex, kGlowFragment, "glow");
    bool all = true;
    // One missing program disables them all. Each has been tried by now, so the log names every
    // one that failed.
    for (GLuint name : p.program) all = all && name != 0;
    if (all) {
        p.ready = true;
        photoLookUpUniforms(p);
    }
    bw_photo_log("[VR photo] the hand camera's programs %s (%.1f ms)\n", p.ready ? "ready" : "FAILED",
                 bw_photo_ms_since(started));
    return p.ready;
}

bool bw_photo_viewfinder_target() {
    ViewfinderTarget& v = g_camera_gl.viewfinder;
    // An incomplete target is remembered too, so the log gets the message once and later calls
    // simply answer false.
    if (v.tried) return v.complete;
    if (!bw_photo_load_gl()) return false;
    v.tried = true;
    PhotoGl& gl = g_camera_gl.gl;
    photoFillViewfinderTexture(v);
    gl.glGenRenderbuffers(1, &v.depth);
    gl.glBindRenderbuffer(GL_RENDERBUFFER, v.depth);
    gl.glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, kViewfinderWidth, kViewfinderHeight);
    gl.glBindRenderbuffer(GL_RENDERBUFFER, 0);
    gl.glGenFramebuffers(1, &v.framebuffer);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, v.framebuffer);
    gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, v.texture, 0);
    gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, v.depth);
    const GLenum status = gl.glCheckFramebufferStatus(GL_FRAMEBUFFER);
    // Leaves framebuffer 0 bound, not the one that was bound before, so a caller in the middle of
    // drawing must bind its own again.
    gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    v.complete = status == GL_FRAMEBUFFER_COMPLETE;
    if (!v.complete) {
        bw_photo_log("[VR photo] the viewfinder's target is incomplete (0x%x): the screen shows photos only\n",
                     unsigned(status));
    }
    return v.complete;
}

bool bw_photo_lazy_build() {
    PhotoPrograms& p = g_camera_gl.programs;
    if (!p.tried) {
        p.tried = true;
        if (!bw_photo_load_gl()) return false;
        bw_photo_build_programs();
    }
    // After the first call only this line decides. The mesh is asked for on every call, but never
    // before the programs are ready.
    return p.ready && bw_photo_build_camera_mesh();
}

// Works on whatever texture is bound to GL_TEXTURE_2D on the active unit. Its level 0 must already
// be filled, since the smaller levels are made from it here and would not follow a later change.
void bw_photo_mipmapped_and_clamped() {
    PhotoGl& gl = g_camera_gl.gl;
    gl.glGenerateMipmap(GL_TEXTURE_2D);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

double bw_photo_ms_since(uint64_t counter) {
    return double(SDL_GetPerformanceCounter() - counter) * 1000.0 / double(SDL_GetPerformanceFrequency());
}

void bw_photo_uniform_matrix4(GLint location, const float m[16]) {
    float columns[16];
    // The matrices are stored by rows and GL reads columns, so they are transposed here: m[3], the
    // x translation, lands in columns[12]. The value goes to the program in use, which must be the
    // one the location came from.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) columns[c * 4 + r] = m[r * 4 + c];
    g_camera_gl.gl.glUniformMatrix4fv(location, 1, GL_FALSE, columns);
}

void bw_photo_uniform_matrix3(GLint location, const float m[9]) {
    float columns[9];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) columns[c * 3 + r] = m[r * 3 + c];
    g_camera_gl.gl.glUniformMatrix3fv(location, 1, GL_FALSE, columns);
}

void bw_photo_draw_quad(const float c0[3], const float c1[3], const float c2[3], const float c3[3],
                        const float mvp[16]) {
    PhotoGl& gl = g_camera_gl.gl;
    const PhotoArrays& a = g_camera_gl.arrays;
    bw_photo_uniform_matrix4(g_camera_gl.programs.screen.mvp, mvp);
    // Splits the quad along the diagonal from c0 to c2. The corners must be given in order around
    // the edge, with c0 at texture coordinate (0, 0) and c2 at (1, 1).
    const float* corner[6] = {c0, c1, c2, c0, c2, c3};
    static const float kUv[6][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
    // Five floats a vertex, position then texture coordinate, which is the layout the quad's
    // vertex array has to describe.
    float vertices[6 * 5];
    for (int i = 0; i < 6; ++i) {
        for (int k = 0; k < 3; ++k) vertices[i * 5 + k] = corner[i][k];
        vertices[i * 5 + 3] = kUv[i][0];
        vertices[i * 5 + 4] = kUv[i][1];
    }
    gl.glBindVertexArray(a.quad);
    gl.glBindBuffer(GL_ARRAY_BUFFER, a.quadBuffer);
    // Giving the buffer new storage on each call lets several quads be drawn in one frame, as
    // earlier draws keep the data they were issued with.
    gl.glBufferData(GL_ARRAY_BUFFER, sizeof vertices, vertices, GL_STREAM_DRAW);
    gl.glDrawArrays(GL_TRIANGLES, 0, 6);
    gl.glBindVertexArray(0);
}

void bw_photo_draw_full_screen_triangle() {
    PhotoGl& gl = g_camera_gl.gl;
    gl.glBindVertexArray(g_camera_gl.arrays.triangle);
    gl.glDrawArrays(GL_TRIANGLES, 0, 3);
    gl.glBindVertexArray(0);
}

void bw_photo_reset_gl() {
    PhotoGl& gl = g_camera_gl.gl;
    gl.glBindVertexArray(0);
    gl.glUseProgram(0);
    // Unit 1 is cleared first so that unit 0 is the active one when this returns.
    gl.glActiveTexture(GL_TEXTURE1);
    gl.glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
    gl.glBindTexture(GL_TEXTURE_2D, 0);
    gl.glDisable(GL_BLEND);
    gl.glDisable(GL_DEPTH_TEST);
    // The masks also govern glClear, so leaving one off would keep the next clear from touching
    // that buffer.
    gl.glDepthMask(GL_TRUE);
    gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

void bw_photo_set_gl_lookup(PhotoGlLookup lookup) { g_camera_gl.lookup = lookup ? lookup : photoSdlLookup; }

void bw_photo_gl_reset_for_tests() {
    // The lookup outlives the reset, so a replaced one still serves the next load. Everything else
    // starts over, including the marks that a step was tried.
    const PhotoGlLookup lookup = g_camera_gl.lookup;
    g_camera_gl = CameraGlFile{};
    g_camera_gl.lookup = lookup;
    bw_photo_camera_model_reset_for_tests();
}

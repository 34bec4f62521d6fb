// The compositor's programs. Each source is written as the computation the
// pass needs; a stage that fails leaves its program at 0, so a pass that
// finds no program skips instead of drawing with a broken one.
#include "pc_port/vr_render/programs.h"

#include <cmath>
#include <cstdio>

#include "pc_port/bramlow_stubs/env_switch.h"
#include "pc_port/vr/pcvr.h"
#include "pc_port/vr_render/sky_visor_shading.h"
#include "pc_port/vr_render/vr_gl.h"

namespace {

// GLSL wants the version line ahead of all other code, so each raw string below is joined directly
// onto this literal.
#define VR_GLSL_HEAD "#version 330 core\n"

// Takes the same vertex layout as kV1Col, a position and a vec4; here only the first two
// components are used, as texture coordinates.
const char* const kV1Tex = VR_GLSL_HEAD R"(layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aAttr;
uniform mat4 uMvp;
out vec2 vUv;
void main() { vUv = aAttr.xy; gl_Position = uMvp * vec4(aPos, 1.0); }
)";

// The vec4 that kV1Tex reads as texture coordinates is a colour here.
const char* const kV1Col = VR_GLSL_HEAD R"(layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aAttr;
uniform mat4 uMvp;
out vec4 vCol;
void main() { vCol = aAttr; gl_Position = uMvp * vec4(aPos, 1.0); }
)";

// Turns each corner into a view direction by mixing the edge tangents: with uTan.xy = (-1, 1),
// aPos.x = 0 gives t.x = 0, straight ahead. The direction is left unnormalised so that it
// interpolates linearly across the screen. z = w = 1 puts the surface on the far plane.
const char* const kV2 = VR_GLSL_HEAD R"(layout(location = 0) in vec3 aPos;
uniform vec4 uTan;
uniform mat3 uRot;
out vec3 vDir;
void main() {
    float sx = aPos.x * 0.5 + 0.5, sy = aPos.y * 0.5 + 0.5;
    vec2 t = vec2(mix(uTan.x, uTan.y, sx), mix(uTan.z, uTan.w, sy));
    vDir = uRot * vec3(t.x, t.y, -1.0);
    gl_Position = vec4(aPos.x, aPos.y, 1.0, 1.0);
}
)";

// Passes the screen position on in -1..1; the reprojection program uses this stage too.
const char* const kV3 = VR_GLSL_HEAD R"(layout(location = 0) in vec3 aPos;
out vec2 vNdc;
void main() { vNdc = aPos.xy; gl_Position = vec4(aPos.x, aPos.y, 0.0, 1.0); }
)";

// Has no outputs of its own, because kF4 finds its place from gl_FragCoord.
const char* const kV4 = VR_GLSL_HEAD R"(layout(location = 0) in vec3 aPos;
void main() { gl_Position = vec4(aPos.x, aPos.y, 0.0, 1.0); }
)";

// The normal is only turned by uModel, and interpolation changes its length as well, so kF5
// normalises it again.
const char* const kV5 = VR_GLSL_HEAD R"(layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNrm;
layout(location = 2) in vec2 aUv;
uniform mat4 uMvp;
uniform mat3 uModel;
out vec2 vUv;
out vec3 vNrm;
void main() { vUv = aUv; vNrm = uModel * aNrm; gl_Position = uMvp * vec4(aPos, 1.0); }
)";

// The swizzle reverses the colour's four components, so data stored alpha first reaches the
// fragment stage as rgba. In aSpec, x is the strength of the highlight and y its exponent.
const char* const kV6 = VR_GLSL_HEAD R"(layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNrm;
layout(location = 2) in vec4 aCol;
layout(location = 3) in vec2 aSpec;
uniform mat4 uMvp;
uniform mat3 uModel;
out vec3 vNrm;
out vec4 vCol;
out vec2 vSpec;
void main() { vNrm = uModel * aNrm; vCol = aCol.abgr; vSpec = aSpec; gl_Position = uMvp * vec4(aPos, 1.0); }
)";

// uAlpha scales all four channels, which keeps a premultiplied colour premultiplied: opaque white
// at 0.5 becomes (0.5, 0.5, 0.5, 0.5). uOpaque replaces the texture's alpha before that.
const char* const kF1 = VR_GLSL_HEAD R"(in vec2 vUv;
uniform sampler2D uTex;
uniform float uOpaque;
uniform float uAlpha;
out vec4 oColor;
void main() {
    vec4 c = texture(uTex, vUv);
    if (uOpaque > 0.5) c = vec4(c.rgb, 1.0);
    oColor = c * uAlpha;
}
)";

// Rebuilds the position behind each pixel from the depth layer uEye.x, carries it into the shadow
// map's space and averages twelve comparisons around it. uEye.yz must be 2 / width and 2 / height
// for the position to span -1..1. With 3 of 12 samples lit, the shade is 0.75 times uLook.x before
// the fades. A positive uNear.y fades the shadow in with distance from the head. The output is a
// factor, white for no shadow and uTint for full shadow, so it is meant to be multiplied into the
// picture.
const char* const kF4 = VR_GLSL_HEAD R"(uniform sampler2DArray uDepth;
uniform sampler2DShadow uMap;
uniform mat4 uFromNdc;
uniform vec4 uEye;
uniform vec4 uLook;
uniform vec3 uTint;
uniform mat4 uToHead;
uniform vec4 uNear;
out vec4 oColor;
const vec2 kDisc[12] = vec2[12](vec2(-0.326, -0.406), vec2(-0.840, -0.074), vec2(-0.696, 0.457),
    vec2(-0.203, 0.621), vec2(0.962, -0.195), vec2(0.473, -0.480), vec2(0.519, 0.767), vec2(0.185, -0.893),
    vec2(0.507, 0.064), vec2(0.896, 0.412), vec2(-0.322, -0.933), vec2(-0.792, -0.598));
void main() {
    float fx = gl_FragCoord.x, fy = gl_FragCoord.y;
    float d = texelFetch(uDepth, ivec3(int(fx), int(fy), int(uEye.x)), 0).r;
    if (d >= 1.0) discard;
    vec4 ndc = vec4(fx * uEye.y - 1.0, fy * uEye.z - 1.0, 2.0 * d - 1.0, 1.0);
    vec4 m = uFromNdc * ndc;
    vec3 s = m.xyz / m.w;
    if (abs(s.x) >= 1.0 || abs(s.y) >= 1.0 || s.z >= 1.0) discard;
    vec3 t = s * 0.5 + 0.5;
    float r = uLook.y * uLook.z;
    float lit = 0.0;
    for (int k = 0; k < 12; ++k)
        lit += texture(uMap, vec3(t.x + kDisc[k].x * r, t.y + kDisc[k].y * r, t.z - uLook.w));
    float edge = smoothstep(1.0, 0.8, abs(s.x)) * smoothstep(1.0, 0.8, abs(s.y));
    float shade = (1.0 - lit / 12.0) * uLook.x * edge;
    if (uNear.y > 0.0) {
        vec4 h = uToHead * ndc;
        if (abs(h.w) > 0.000001) shade *= smoothstep(uNear.x, uNear.y, length(h.xyz / h.w));
    }
    if (shade <= 0.002) discard;
    oColor = vec4(mix(vec3(1.0), uTint, shade), 1.0);
}
)";

// One fixed light: a surface turned away from it keeps 0.55 of the texture, one facing it gets all
// of it.
const char* const kF5 = VR_GLSL_HEAD R"(in vec2 vUv;
in vec3 vNrm;
uniform sampler2D uTex;
out vec4 oColor;
void main() {
    vec3 n = normalize(vNrm);
    float light = 0.55 + 0.45 * max(dot(n, normalize(vec3(0.3, 1.0, 0.4))), 0.0);
    oColor = vec4(texture(uTex, vUv).rgb * light, 1.0);
}
)";

// uLight is used as given, so it has to arrive with unit length. The highlight assumes a viewer
// along +z, and the exponent is held at 1 or more so that pow stays defined for a base of 0.
const char* const kF6 = VR_GLSL_HEAD R"(in vec3 vNrm;
in vec4 vCol;
in vec2 vSpec;
uniform vec3 uLight;
out vec4 oColor;
void main() {
    vec3 n = normalize(vNrm);
    float d = max(dot(n, uLight), 0.0);
    float s = pow(max(dot(reflect(-uLight, n), vec3(0.0, 0.0, 1.0)), 0.0), max(vSpec.y, 1.0)) * vSpec.x;
    oColor = vec4(vCol.rgb * (0.45 + 0.6 * d) + vec3(s), 1.0);
}
)";

// Multiplies the colour by its alpha here, so the vertices carry plain colour while the output is
// premultiplied like that of kF1.
const char* const kF7 = VR_GLSL_HEAD R"(in vec4 vCol;
out vec4 oColor;
void main() { oColor = vec4(vCol.rgb * vCol.a, vCol.a); }
)";

// Each output pixel becomes a direction, is turned into the eye's space and divided by its depth
// to find the place in that eye's picture. Directions beside or behind the eye get a flat dark
// colour, since the division would fail there. Outside the picture the nearest edge pixel is
// repeated and darkened: at u = (1.123, 0.5) it lies 0.125 past the edge, which gives a factor of
// 0.55.
const char* const kFReprojection = VR_GLSL_HEAD R"(in vec2 vNdc;
uniform vec4 uOutTan;
uniform mat3 uToEye0;
uniform mat3 uToEye1;
uniform vec4 uEyeTan0;
uniform vec4 uEyeTan1;
uniform sampler2D uEye0;
uniform sampler2D uEye1;
out vec4 oColor;
void main() {
    vec2 p = vNdc * 0.5 + 0.5;
    vec3 v = vec3(mix(uOutTan.x, uOutTan.y, p.x), mix(uOutTan.z, uOutTan.w, p.y), -1.0);
    vec3 d = uToEye0 * v;
    if (d.z > -0.0001) { oColor = vec4(0.03, 0.035, 0.045, 1.0); return; }
    vec2 t = d.xy / -d.z;
    vec2 u = vec2((t.x - uEyeTan0.x) / (uEyeTan0.y - uEyeTan0.x), (t.y - uEyeTan0.z) / (uEyeTan0.w - uEyeTan0.z));
    if (all(greaterThanEqual(u, vec2(0.002))) && all(lessThanEqual(u, vec2(0.998)))) {
        oColor = vec4(texture(uEye0, u).rgb, 1.0);
        return;
    }
    vec2 c = clamp(u, vec2(0.002), vec2(0.998));
    oColor = vec4(texture(uEye0, c).rgb * mix(0.85, 0.25, smoothstep(0.0, 0.25, length(u - c))), 1.0);
}
)";

struct ProgramSource {
    const char* vertex;
    const char* fragment;
};
// Rows stand in VrProgram order, because the same index selects the program, its uniforms and its
// override. The two null fragments are supplied by default_fragment.
const ProgramSource kSources[kProgramCount] = {{kV1Tex, kF1}, {kV2, nullptr}, {kV3, nullptr}, {kV4, kF4},
                                               {kV5, kF5},    {kV6, kF6},     {kV1Col, kF7}};

struct ProgramsState {
    CompositorPrograms programs;
    ReprojectionProgram reprojection;
    // A null entry means the default source. The pointers are kept as given, so an override's text
    // has to outlive the builds that use it.
    const char* fragmentOverride[kProgramCount + 1] = {}; // the last: the reprojection program
};

ProgramsState& programsState() {
    static ProgramsState s;
    return s;
}

// The sky and visor shading have a home of their own.
const char* default_fragment(int which) {
    if (which == kSky) return bw_render_sky_fragment();
    if (which == kVisor) return bw_render_visor_fragment();
    // Valid for compositor programs only; the extra override slot for the reprojection has no row
    // in kSources.
    return kSources[which].fragment;
}

void look_up_uniforms(VrProgram which) {
    VrGlEntryPoints& gl = bw_render_gl();
    CompositorPrograms& p = programsState().programs;
    VrProgramUniforms& u = p.uniforms[which];
    // GL ignores a uniform set at location -1, so a pass may set uniforms that are absent.
    // Clearing first also covers a missing program and the slots past the end of the name list.
    for (GLint& l : u.loc) l = -1;
    const auto& names = bw_render_program_uniform_names(which);
    if (!p.program[which]) return;
    for (size_t i = 0; i < names.size(); ++i) u.loc[i] = gl.glGetUniformLocation(p.program[which], names[i]);
}

void make_glove_objects() {
    VrGlEntryPoints& gl = bw_render_gl();
    CompositorPrograms& p = programsState().programs;
    gl.glGenVertexArrays(1, &p.gloveVertexArray);
    gl.glGenBuffers(1, &p.gloveVertexBuffer);
    // The glove has two index buffers over one vertex buffer.
    gl.glGenBuffers(2, p.gloveIndexBuffer);
}

void make_overlay_objects() {
    VrGlEntryPoints& gl = bw_render_gl();
    CompositorPrograms& p = programsState().programs;
    gl.glGenVertexArrays(1, &p.overlayVertexArray);
    gl.glGenBuffers(1, &p.overlayVertexBuffer);
}

} // namespace

// The position of a name is its index in loc, so the passes depend on this order: a name put in
// the middle shifts all that follow. The lists stand in VrProgram order as well.
const std::vector<const char*>& bw_render_program_uniform_names(VrProgram which) {
    static const std::vector<const char*> kNames[kProgramCount] = {
        {"uMvp", "uTex", "uOpaque", "uAlpha"},
        {"uTan", "uRot", "uHorizon", "uZenith", "uSunDir", "uSunCol", "uTime", "uClouds", "uLand", "uLandMid",
         "uLandDark", "uLandSun", "uLandAmb", "uNoise"},
        {"uTan", "uEyeRot", "uEyePos", "uSphere", "uSunHead", "uLight", "uLook", "uNoise"},
        {"uDepth", "uMap", "uFromNdc", "uEye", "uLook", "uTint", "uToHead", "uNear"},
        {"uMvp", "uModel", "uTex"},
        {"uMvp", "uModel", "uLight"},
        {"uMvp"},
    };
    return kNames[which];
}

// Returns the shader even if it did not compile. The failure is printed here, and the caller
// learns of it from the link that then fails.
GLuint bw_render_compile_shader(GLenum type, const char* source) {
    VrGlEntryPoints& gl = bw_render_gl();
    const GLuint shader = gl.glCreateShader(type);
    gl.glShaderSource(shader, 1, &source, nullptr);
    gl.glCompileShader(shader);
    GLint ok = 0;
    gl.glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        // One byte less than the buffer, which was zeroed, so a long log is cut but still ends in
        // a terminator.
        gl.glGetShaderInfoLog(shader, static_cast<GLsizei>(sizeof log - 1), nullptr, log);
        std::printf("[VR] compositor shader failed: %s\n", log);
        std::fflush(stdout);
    }
    return shader;
}

GLuint bw_render_link_compositor_program(const char* vertexSource, const char* fragmentSource) {
    VrGlEntryPoints& gl = bw_render_gl();
    const GLuint program = gl.glCreateProgram();
    if (!program) return 0;
    const GLuint vs = bw_render_compile_shader(GL_VERTEX_SHADER, vertexSource);
    const GLuint fs = bw_render_compile_shader(GL_FRAGMENT_SHADER, fragmentSource);
    gl.glAttachShader(program, vs);
    gl.glAttachShader(program, fs);
    // Bindings take effect only at the next link, so they come before it. A layout(location) in
    // the source wins over them; they serve a source that has none.
    gl.glBindAttribLocation(program, 0, "aPos");
    gl.glBindAttribLocation(program, 1, "aAttr");
    gl.glLinkProgram(program);
    // An attached shader is only marked for deletion, and GL frees it together with the program.
    gl.glDeleteShader(vs);
    gl.glDeleteShader(fs);
    GLint ok = 0;
    gl.glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok) return program;
    char log[1024] = {};
    gl.glGetProgramInfoLog(program, static_cast<GLsizei>(sizeof log - 1), nullptr, log);
    std::printf("[VR] compositor program failed to link: %s\n", log);
    std::fflush(stdout);
    // A stage that did not compile leaves the link failed too: either way
    // the object is of no use, and 0 is what the passes test.
    if (gl.glDeleteProgram) gl.glDeleteProgram(program);
    return 0;
}

bool bw_render_build_compositor_programs() {
    ProgramsState& s = programsState();
    CompositorPrograms& p = s.programs;
    // Built once: a later call gives the first answer without building again.
    if (p.program[kTexturedQuad]) return p.program[kColour] != 0;
    for (int i = 0; i < kProgramCount; ++i) {
        // Overrides are read at build time, so one set after a program was built changes nothing
        // until the reset.
        const char* fragment = s.fragmentOverride[i] ? s.fragmentOverride[i] : default_fragment(i);
        // If the textured quad failed earlier, a later call comes back here and tries only the
        // programs still at 0.
        if (!p.program[i]) p.program[i] = bw_render_link_compositor_program(kSources[i].vertex, fragment);
        look_up_uniforms(static_cast<VrProgram>(i));
        // The guard on the vertex array keeps a repeated build from making a second set of
        // objects.
        if (i == kVertexColour && !p.gloveVertexArray) make_glove_objects();
        if (i == kColour && !p.overlayVertexArray) make_overlay_objects();
    }
    // Only these two programs decide the result; any other may be 0, and then its own pass is
    // skipped.
    return p.program[kTexturedQuad] != 0 && p.program[kColour] != 0;
}

bool bw_render_build_reprojection_program() {
    ReprojectionProgram& r = programsState().reprojection;
    if (r.program) return true;
    // Unlike the compositor's set, a failed build is not repeated: tried stays set until the
    // reset, so the error is printed once and not on every call.
    if (r.tried) return false;
    r.tried = true;
    const char* fragment = programsState().fragmentOverride[kProgramCount];
    r.program = bw_render_link_compositor_program(kV3, fragment ? fragment : kFReprojection);
    if (!r.program) return false;
    static const char* const kNames[7] = {"uOutTan", "uToEye0", "uToEye1", "uEyeTan0", "uEyeTan1", "uEye0", "uEye1"};
    // As with the compositor's programs, loc follows the order of the names.
    for (int i = 0; i < 7; ++i) r.loc[i] = bw_render_gl().glGetUniformLocation(r.program, kNames[i]);
    return true;
}

const CompositorPrograms& bw_render_programs() { return programsState().programs; }
const ReprojectionProgram& bw_render_reprojection() { return programsState().reprojection; }

namespace {

// One gradient per lattice point of an octave, from the point's hash.
void noise_gradient(uint32_t c, uint32_t x, uint32_t y, float& gx, float& gy) {
    // The + 1 keeps the first octave's point (0, 0) from hashing to 0. Unsigned overflow wraps, so
    // the result is the same on every platform.
    uint32_t s = (c + 1u) * 0x85EBCA77u + x * 0x165667B1u + y * 0x27D4EB2Fu;
    uint32_t h = s ^ (s >> 13);
    h *= 0x4BF19F61u;
    h ^= h >> 16;
    // The low 16 bits become a fraction of a full turn: 0x4000 / 65536 = 0.25, which is 90 degrees
    // and the gradient (0, 1).
    const float angle = static_cast<float>(h & 0xFFFFu) * 1.52587890625e-05f * 6.2831855f;
    gx = std::cos(angle);
    gy = std::sin(angle);
}

// Eases from 0 to 1 with zero slope and zero curvature at both ends, so the lattice cells join
// without visible seams. fade(0.5) is 0.5.
float fade(float t) { return t * t * t * (t * (6.0f * t - 15.0f) + 10.0f); }

uint8_t noise_byte(float v) {
    // Written as negated comparisons so that NaN gives 0 and never reaches the cast.
    if (!(v > 0.0f)) return 0;
    if (!(v < 1.0f)) return 255;
    return static_cast<uint8_t>(v * 255.0f + 0.5f);
}

} // namespace

// Builds gradient noise with one octave in each channel of a 256 x 256 picture. There is no random
// source, so every call returns the same bytes.
std::vector<uint8_t> bw_render_noise_pixels() {
    constexpr int kSize = 256;
    std::vector<uint8_t> px(size_t(kSize) * kSize * 4);
    for (uint32_t c = 0; c < 4; ++c) {
        // The octaves have 4, 8, 16 and 32 cells a side, so a cell is 64, 32, 16 and 8 pixels
        // wide. These are powers of two, which the & (b - 1) below relies on.
        const uint32_t b = 4u << c;
        std::vector<float> grad(size_t(b) * b * 2);
        for (uint32_t y = 0; y < b; ++y)
            for (uint32_t x = 0; x < b; ++x) noise_gradient(c, x, y, grad[(y * b + x) * 2], grad[(y * b + x) * 2 + 1]);
        auto dot = [&](uint32_t x, uint32_t y, float dx, float dy) {
            const float* g = &grad[(y * b + x) * 2];
            return g[0] * dx + g[1] * dy;
        };
        for (int py = 0; py < kSize; ++py) {
            for (int px_ = 0; px_ < kSize; ++px_) {
                // For pixel 100 in the first octave, 100 * 4 / 256 = 1.5625: cell 1, and 0.5625 of
                // the way across it.
                const float fx = static_cast<float>(px_) * static_cast<float>(b) / 256.0f;
                const float fy = static_cast<float>(py) * static_cast<float>(b) / 256.0f;
                const uint32_t ix = static_cast<uint32_t>(fx), iy = static_cast<uint32_t>(fy);
                const float tx = fx - static_cast<float>(ix), ty = fy - static_cast<float>(iy);
                // The right and lower neighbours wrap to 0 at the last cell, so the picture tiles
                // without a seam under GL_REPEAT.
                const uint32_t x0 = ix & (b - 1), x1 = (ix + 1) % b, y0 = iy & (b - 1), y1 = (iy + 1) % b;
                const float n00 = dot(x0, y0, tx, ty), n10 = dot(x1, y0, tx - 1.0f, ty);
                const float n01 = dot(x0, y1, tx, ty - 1.0f), n11 = dot(x1, y1, tx - 1.0f, ty - 1.0f);
                const float u = fade(tx), w = fade(ty);
                const float a = n00 + (n10 - n00) * u, bb = n01 + (n11 - n01) * u;
                const float n = a + (bb - a) * w;
                // Centres the noise on mid grey and stretches it; noise_byte cuts off what leaves
                // 0..1. n = 0.2 gives 0.65, stored as 166. On a lattice point n is 0, so pixel (0,
                // 0) is 128 in all channels.
                px[(size_t(py) * kSize + size_t(px_)) * 4 + c] = noise_byte(0.5f + 0.75f * n);
            }
        }
    }
    return px;
}

// The caller owns the returned texture. The 2D binding of the active unit is left at 0, not at
// what it was before.
GLuint bw_render_make_noise_texture() {
    VrGlEntryPoints& gl = bw_render_gl();
    const std::vector<uint8_t> px = bw_render_noise_pixels();
    GLuint tex = 0;
    gl.glGenTextures(1, &tex);
    gl.glBindTexture(GL_TEXTURE_2D, tex);
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 256, 256, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    // Without mipmaps the filter has to be plain linear: GL's default minifying filter expects
    // them and would leave the texture incomplete.
    if (gl.glGenerateMipmap) {
        gl.glGenerateMipmap(GL_TEXTURE_2D);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    } else {
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.glBindTexture(GL_TEXTURE_2D, 0);
    return tex;
}

namespace {
constexpr PcEnvSwitch kNoPlayerShadow("BRIMWATER_TEST_NO_PLAYER_SHADOW", PcEnvRule::FirstIsOne);
constexpr PcEnvSwitch kNoPlayerShadowVr("ZIBBET_VR_NO_PLAYER_SHADOW", PcEnvRule::FirstIsOne);
} // namespace

bool bw_render_player_shadow_off() {
    // Either switch turns the shadow off whatever the player's setting says.
    return kNoPlayerShadow.on() || kNoPlayerShadowVr.on() || !bw_vr_settings()->playerShadow;
}

const char* bw_render_program_fragment_source(VrProgram which) {
    // The reprojection's slot, kProgramCount, is refused here although the override function
    // accepts it.
    if (which < 0 || which >= kProgramCount) return nullptr;
    const char* given = programsState().fragmentOverride[which];
    return given ? given : default_fragment(which);
}

// A negative index clears all overrides, kProgramCount selects the reprojection program and
// anything above is ignored. A null source brings that program's default back.
void bw_render_programs_override_fragment(int which, const char* source) {
    ProgramsState& s = programsState();
    if (which < 0) {
        for (const char*& f : s.fragmentOverride) f = nullptr;
        return;
    }
    if (which <= kProgramCount) s.fragmentOverride[which] = source;
}

// Sets the ids to 0 and clears tried, so the next build makes everything afresh. It makes no GL
// call itself.
void bw_render_programs_reset_for_tests() {
    ProgramsState& s = programsState();
    s.programs = CompositorPrograms{};
    s.reprojection = ReprojectionProgram{};
    for (const char*& f : s.fragmentOverride) f = nullptr;
}

#undef VR_GLSL_HEAD

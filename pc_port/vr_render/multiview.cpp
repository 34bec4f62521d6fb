// Multiview programs and the headset fragment wrapper. Tried once per run:
// without the extension, or when a stage fails, the world stays one mono
// picture that both eyes share.
#include "pc_port/vr_render/multiview.h"

#include <cstdio>
#include <cstring>

#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/gx/gx_backend.h"
#include "pc_port/gx/gx_fixed.h"
#include "pc_port/gx/gx_gl.h"
#include "pc_port/gx/gx_shaders.h"
#include "pc_port/gx/hooks/vr_render.h"
#include "pc_port/vr_render/vr_gl.h"

namespace {

// Builds, once per run, the program that draws the world for both eyes, and the wrapper that adds
// headset effects to a fragment shader. bw_render_multiview_programs checks for the extension,
// derives the vertex variant, compiles it and links it with the wrapped ubershader fragment; each
// stage needs the one before, and a failure leaves ready false. The getters read the same
// MultiviewState, so they have nothing to offer until that set-up has run. Wrapping and linking
// can also be called on their own with other fragment texts.
constexpr size_t kLogBytes = 2048;
constexpr const char* kMain = "void main() {";

struct MultiviewState {
    bool tried = false;
    bool ready = false;
    bool multiview2 = false;
    uint32_t vertexShader = 0;
    uint32_t program = 0;
    // Every location starts at -1, which GL ignores when a uniform is set, whereas 0 could be a
    // real uniform.
    UniformLocations locations = [] {
        UniformLocations l;
        for (int32_t& v : l.loc) v = -1;
        return l;
    }();
};

MultiviewState& multiviewState() {
    static MultiviewState s;
    return s;
}

void say(const char* line) {
    std::fputs(line, stdout);
    std::fflush(stdout);
}

// Takes the place of the fragment's own main line, so the original body becomes pcvrGxMain and
// keeps its closing brace. The appended main runs the clip and the near fade first, which may
// discard the pixel, then calls pcvrGxMain, and last changes the fragColor it wrote.
const char* const kWrapperHead = R"(in vec3 vVrViewPos;
uniform vec2 uVrNearFade;
uniform vec3 uVrEffectFade;
uniform vec4 uVrDetail;
uniform mat4 uVrViewToWorld;
uniform sampler2D uVrDetailTex;
uniform vec4 uVrClip;
uniform float uVrClipTop;
int pcvrBayer(ivec2 p) {
    int lo = 2 * ((p.x ^ p.y) & 1) + (p.y & 1);
    int hi = 2 * (((p.x >> 1) ^ (p.y >> 1)) & 1) + ((p.y >> 1) & 1);
    return 4 * lo + hi;
}
void pcvrGxMain() {)";

// Each effect is guarded by its uniform, so a draw with all of them off pays
// four comparisons.
const char* const kWrapperMain = R"(
void main() {
    if (uVrClip.z > 0.0) {
        vec3 cw = (uVrViewToWorld * vec4(vVrViewPos, 1.0)).xyz;
        vec2 d = cw.xz - uVrClip.xy;
        if (dot(d, d) > uVrClip.z || cw.y < uVrClip.w || (uVrClipTop != 0.0 && cw.y > uVrClipTop)) discard;
    }
    if (uVrNearFade.y > 0.0) {
        float keep = clamp((length(vVrViewPos) - uVrNearFade.x) / (uVrNearFade.y - uVrNearFade.x), 0.0, 1.0);
        if (keep < 1.0 && keep * 16.0 <= float(pcvrBayer(ivec2(gl_FragCoord.xy) & 3)) + 0.5) discard;
    }
    pcvrGxMain();
    if (uVrDetail.x > 0.0) {
        vec3 wp = (uVrViewToWorld * vec4(vVrViewPos, 1.0)).xyz / uVrDetail.w;
        vec3 fn = cross(dFdx(vVrViewPos), dFdy(vVrViewPos));
        fn = fn * inversesqrt(max(dot(fn, fn), 1e-20));
        vec3 n = abs(mat3(uVrViewToWorld) * fn);
        n = n * n;
        n = n * n;
        n = n / max(n.x + n.y + n.z, 1e-4);
        float a = texture(uVrDetailTex, wp.zy).r * n.x + texture(uVrDetailTex, wp.xz).r * n.y +
                  texture(uVrDetailTex, wp.xy).r * n.z;
        float b = texture(uVrDetailTex, wp.xz * 4.3 + vec2(0.37, 0.71)).r;
        float fade = 1.0 - smoothstep(uVrDetail.y, uVrDetail.z, length(vVrViewPos));
        fragColor.rgb *= 1.0 + ((a * 0.6 + b * 0.4) * 2.0 - 1.0) * uVrDetail.x * fade;
    }
    if (uVrEffectFade.z > 0.0) fragColor *= smoothstep(uVrEffectFade.x, uVrEffectFade.y, length(vVrViewPos));
}
)";

bool has_extension(const char* name, GLint count) {
    auto getStringi = bw_render_gl().glGetStringi;
    for (GLint i = 0; i < count; ++i) {
        const GLubyte* e = getStringi(GL_EXTENSIONS, static_cast<GLuint>(i));
        // The whole name is compared because GL_OVR_multiview is also the beginning of
        // GL_OVR_multiview2.
        if (e && std::strcmp(reinterpret_cast<const char*>(e), name) == 0) return true;
    }
    return false;
}

// Which of the two extensions the driver has; false (logged) for neither.
bool find_extensions(MultiviewState& s) {
    if (!bw_render_gl().tried) bw_render_load_gl_entry_points();
    GLint count = 0;
    // Without glGetIntegerv the count stays 0, and both checks below then come out false without
    // calling has_extension.
    if (bw_render_gl().glGetIntegerv) bw_render_gl().glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    const bool multiview = bw_render_gl().glGetStringi && count > 0 && has_extension("GL_OVR_multiview", count);
    s.multiview2 = bw_render_gl().glGetStringi && count > 0 && has_extension("GL_OVR_multiview2", count);
    if (multiview || s.multiview2) return true;
    say("[VR] GL_OVR_multiview is missing: no stereo world\n");
    return false;
}

// A compiled shader, or 0 with the driver's log (the failed shader deleted).
uint32_t compile(GLenum type, const std::string& text, char (&log)[kLogBytes]) {
    const GLuint shader = pc_gl.glCreateShader(type);
    const char* src = text.c_str();
    pc_gl.glShaderSource(shader, 1, &src, nullptr);
    pc_gl.glCompileShader(shader);
    GLint ok = 0;
    pc_gl.glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return shader;
    pc_gl.glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    pc_gl.glDeleteShader(shader);
    return 0;
}

uint32_t compile_vertex(const std::string& text) {
    char log[kLogBytes] = {};
    const uint32_t shader = compile(GL_VERTEX_SHADER, text, log);
    if (shader) return shader;
    std::printf("[VR] multiview vertex shader failed:\n%s\n", log);
    std::fflush(stdout);
    return 0;
}

bool set_up(MultiviewState& s) {
    if (!pc_gl_loaded() || !find_extensions(s)) return false;
    const std::string variant = bw_render_multiview_vertex_variant(pc_gx_ubershader_vertex_source(), s.multiview2);
    if (variant.empty()) return false;
    // The vertex shader is kept after linking, since bw_render_multiview_vertex_shader hands it
    // out for further programs.
    s.vertexShader = compile_vertex(variant);
    if (!s.vertexShader) return false;
    s.program = bw_render_link_program(s.vertexShader, bw_render_wrap_fragment(pc_gx_ubershader_fragment_source()),
                                       "multiview ubershader");
    if (!s.program) return false;
    pc_gx_fetch_uniform_locations(s.program, &s.locations);
    pc_gx_invalidate_gl_state();
    std::printf("[VR] multiview programs ready (%s)\n", s.multiview2 ? "GL_OVR_multiview2" : "GL_OVR_multiview");
    std::fflush(stdout);
    return true;
}

} // namespace

bool bw_render_multiview_programs() {
    MultiviewState& s = multiviewState();
    if (s.tried) return s.ready;
    // Set before the attempt, so a failed set-up is not repeated and its messages are not logged
    // again on each call.
    s.tried = true;
    PcHostHeapScope host_heap;
    s.ready = set_up(s);
    return s.ready;
}

bool bw_render_multiview_ready() { return multiviewState().ready; }

std::string bw_render_multiview_vertex_variant(const std::string& base, bool multiview2) {
    std::string text = pc_gx_build_multiview_vertex_text(base, multiview2);
    if (text.empty()) say("[VR] the shared vertex shader changed shape: no multiview variant\n");
    return text;
}

std::string bw_render_wrap_fragment(const std::string& fragment_text) {
    const size_t at = fragment_text.find(kMain);
    // The search needs this exact spelling and spacing. A text without it comes back unchanged, so
    // it still compiles as before but has none of the headset effects.
    if (at == std::string::npos) return fragment_text;
    std::string text = fragment_text;
    text.replace(at, std::strlen(kMain), kWrapperHead);
    text += kWrapperMain;
    return text;
}

uint32_t bw_render_link_program(uint32_t vertex_shader, const std::string& fragment_text, const char* label) {
    char log[kLogBytes] = {};
    const GLuint fragment = compile(GL_FRAGMENT_SHADER, fragment_text, log);
    if (!fragment) {
        std::fprintf(stderr, "[VR] %s fragment shader failed:\n%s\n", label, log);
        std::fflush(stderr);
        return 0;
    }
    const GLuint program = pc_gl.glCreateProgram();
    pc_gl.glAttachShader(program, vertex_shader);
    pc_gl.glAttachShader(program, fragment);
    // Attribute locations take effect at the next link, so they must be bound before
    // glLinkProgram.
    pc_gx_bind_attrib_locations(program);
    if (g_gx_backend.binary_cache_enabled && pc_gl.glProgramParameteri) {
        pc_gl.glProgramParameteri(program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
        // Drains any error the hint raised, so that a later glGetError doesn't report it against
        // another call.
        while (pc_gl.glGetError() != GL_NO_ERROR) {}
    }
    pc_gl.glLinkProgram(program);
    // An attached shader is only marked by this and goes away with the program, on the failure
    // path below too. The vertex shader stays the caller's.
    pc_gl.glDeleteShader(fragment);
    GLint ok = 0;
    pc_gl.glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok) return program;
    pc_gl.glGetProgramInfoLog(program, sizeof log, nullptr, log);
    std::fprintf(stderr, "[VR] %s program failed to link:\n%s\n", label, log);
    std::fflush(stderr);
    pc_gl.glDeleteProgram(program);
    return 0;
}

int bw_render_bayer_index(int x, int y) {
    // The same arithmetic as pcvrBayer in the wrapper, so the two must change together.
    // Coordinates 0 to 3 give each index from 0 to 15 once: x = 3, y = 2 has lo = 2 and hi = 1,
    // hence 9. In the near fade a keep of 0.5 compares 8 with index + 0.5 and so drops indices 8
    // to 15, half of the pixels.
    const int lo = 2 * ((x ^ y) & 1) + (y & 1);
    const int hi = 2 * (((x >> 1) ^ (y >> 1)) & 1) + ((y >> 1) & 1);
    return 4 * lo + hi;
}

bool bw_render_has_multiview2() { return multiviewState().multiview2; }
uint32_t bw_render_multiview_ubershader_program() { return multiviewState().program; }
const UniformLocations& bw_render_multiview_ubershader_locations() { return multiviewState().locations; }
uint32_t bw_render_multiview_vertex_shader() { return multiviewState().vertexShader; }

void bw_render_multiview_reset_for_tests() { multiviewState() = MultiviewState{}; }

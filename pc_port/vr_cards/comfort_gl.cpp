// The cards' GL set-up, done once a run on the first frame that draws: the
// entry points by name, then the comfort program and the card program. A
// missing entry point is named in the log; a shader that does not compile or
// a program that does not link is logged too and counts like a missing entry
// point, since drawing with a program that is not there would show nothing
// or garbage.
#include "pc_port/vr_cards/comfort_gl.h"

#include <SDL.h>

#include <cstdio>
#include <type_traits>

namespace {

constexpr const char* kComfortVertex =
    "#version 330 core\nlayout(location = 0) in vec3 aPos;\nout vec2 vNdc;\nvoid main() { vNdc = aPos.xy; "
    "gl_Position = vec4(aPos.xy, 0.0, 1.0); }\n";
constexpr const char* kComfortFragment =
    "#version 330 core\nin vec2 vNdc;\nuniform vec4 uTan;\nuniform float uVignette;\nuniform float uFade;\nout vec4 "
    "oColor;\nvoid main() {\n    vec2 t = vec2(mix(uTan.x, uTan.y, vNdc.x * 0.5 + 0.5), mix(uTan.z, uTan.w, vNdc.y * "
    "0.5 + 0.5));\n    float r = length(t);\n    float inner = mix(1.75, 0.38, uVignette);\n    float outer = inner + "
    "mix(0.70, 0.30, uVignette);\n    float v = uVignette > 0.0 ? smoothstep(inner, outer, r) * min(uVignette * 4.0, "
    "1.0) : 0.0;\n    float a = v + uFade * (1.0 - v);\n    oColor = vec4(0.0, 0.0, 0.0, a);\n}\n";
constexpr const char* kCardVertex =
    "#version 330 core\nlayout(location = 0) in vec3 aPos;\nlayout(location = 1) in vec2 aUv;\nuniform mat4 uMvp;\nout "
    "vec2 vUv;\nvoid main() { vUv = aUv; gl_Position = uMvp * vec4(aPos, 1.0); }\n";
constexpr const char* kCardFragment =
    "#version 330 core\nin vec2 vUv;\nuniform sampler2D uTex;\nuniform float uAlpha;\nout vec4 oColor;\nvoid main() { "
    "oColor = texture(uTex, vUv) * uAlpha; }\n";

void* sdlLookup(const char* name) { return SDL_GL_GetProcAddress(name); }
bool sdlExtension(const char* name) { return SDL_GL_ExtensionSupported(name) == SDL_TRUE; }

struct ComfortGlState {
    CardGlLookup lookup = sdlLookup;
    CardGlExtensionQuery extension = sdlExtension;
    bool tried = false;
    bool ok = false;
    CardGl gl;
    CardPrograms programs;
};

ComfortGlState& comfortGlState() {
    static ComfortGlState s;
    return s;
}

void comfortGlLog(const char* format, const char* text) {
    std::printf(format, text);
    std::fflush(stdout);
}

// Every entry point looked up; the named ones that are missing are logged in
// their order. A plain one missing fails too, with the same line.
bool resolveCardGl(CardGl& gl, CardGlLookup lookup) {
    bool all = true;
    auto one = [&](auto& slot, const char* name) {
        slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(lookup(name));
        if (slot) return;
        all = false;
        comfortGlLog("[VR] comfort: missing gl%s\n", name + 2);
    };
#define CARD_GL_RESOLVE(ret, name, params, need) one(gl.name, #name);
    CARD_GL_ENTRY_POINTS(CARD_GL_RESOLVE)
#undef CARD_GL_RESOLVE
    return all;
}

// The shader, or 0 (logged) when it did not compile.
GLuint compileShader(const CardGl& gl, GLenum type, const char* source) {
    const GLuint shader = gl.glCreateShader(type);
    gl.glShaderSource(shader, 1, &source, nullptr);
    gl.glCompileShader(shader);
    GLint status = 0;
    gl.glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status) return shader;
    char info[1024] = {};
    gl.glGetShaderInfoLog(shader, sizeof info, nullptr, info);
    comfortGlLog("[VR] comfort shader failed: %s\n", info);
    gl.glDeleteShader(shader);
    return 0;
}

// The program, or 0 when a shader or the link failed (each logged).
GLuint linkProgram(const CardGl& gl, const char* vertex, const char* fragment) {
    const GLuint vs = compileShader(gl, GL_VERTEX_SHADER, vertex);
    const GLuint fs = compileShader(gl, GL_FRAGMENT_SHADER, fragment);
    if (!vs || !fs) {
        if (vs) gl.glDeleteShader(vs);
        if (fs) gl.glDeleteShader(fs);
        return 0;
    }
    const GLuint program = gl.glCreateProgram();
    gl.glAttachShader(program, vs);
    gl.glAttachShader(program, fs);
    gl.glBindAttribLocation(program, 0, "aPos");
    gl.glBindAttribLocation(program, 1, "aUv");
    gl.glLinkProgram(program);
    gl.glDeleteShader(vs);
    gl.glDeleteShader(fs);
    GLint linked = 0;
    gl.glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked) return program;
    std::printf("[VR] comfort program failed to link\n");
    std::fflush(stdout);
    return 0;
}

bool buildPrograms(const CardGl& gl, CardPrograms& p) {
    p.comfort = linkProgram(gl, kComfortVertex, kComfortFragment);
    p.card = linkProgram(gl, kCardVertex, kCardFragment);
    if (!p.comfort || !p.card) return false;
    p.uTan = gl.glGetUniformLocation(p.comfort, "uTan");
    p.uVignette = gl.glGetUniformLocation(p.comfort, "uVignette");
    p.uFade = gl.glGetUniformLocation(p.comfort, "uFade");
    p.uMvp = gl.glGetUniformLocation(p.card, "uMvp");
    p.uTex = gl.glGetUniformLocation(p.card, "uTex");
    p.uAlpha = gl.glGetUniformLocation(p.card, "uAlpha");
    gl.glGenVertexArrays(1, &p.vertexArray);
    gl.glGenBuffers(1, &p.buffer);
    return true;
}

} // namespace

void bw_comfort_set_gl_lookup(CardGlLookup lookup) {
    ComfortGlState& s = comfortGlState();
    s.lookup = lookup ? lookup : sdlLookup;
    s.tried = s.ok = false;
    s.gl = CardGl{};
    s.programs = CardPrograms{};
}

void bw_comfort_set_gl_extension_query(CardGlExtensionQuery query) {
    comfortGlState().extension = query ? query : sdlExtension;
}

bool bw_comfort_gl_has_extension(const char* name) { return comfortGlState().extension(name); }

bool bw_comfort_init_gl() {
    ComfortGlState& s = comfortGlState();
    if (s.tried) return s.ok;
    s.tried = true;
    s.ok = resolveCardGl(s.gl, s.lookup) && buildPrograms(s.gl, s.programs);
    return s.ok;
}

const CardGl& bw_comfort_gl() { return comfortGlState().gl; }
const CardPrograms& bw_comfort_programs() { return comfortGlState().programs; }

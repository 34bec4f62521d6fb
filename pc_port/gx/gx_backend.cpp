// The OpenGL back end's start-up: entry points, the context report, the
// settings the back end reads once, the ubershader, the vertex buffers, the
// scalable render target and the resident mesh arena. Everything it makes
// lives for the process.
#include "pc_port/gx/gx_backend.h"

#include <SDL.h>
#include <sys/stat.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "pc_port/bramlow_stubs/env_switch.h"
#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/gx/gx.h"
#include "pc_port/gx/gx_batch.h"
#include "pc_port/gx/gx_binary_cache.h"
#include "pc_port/gx/gx_gl.h"
#include "pc_port/gx/gx_immediate.h"
#include "pc_port/gx/gx_shaders.h"
#include "pc_port/gx/gx_state.h"
#include "pc_port/gx/gx_uniforms.h"
#include "pc_port/gx/hooks/present.h"
#include "pc_port/gx/hooks/texture.h"

// Constant initialisation puts this in place before any dynamic initialiser runs, so start-up code
// elsewhere can read it. A GXBackend default that needs run-time work would no longer compile
// here.
constinit GXBackend g_gx_backend;

namespace {

// 16 MiB, used both for the GL storage and for the ring's capacity; the two must agree or the ring
// would run past the buffer.
constexpr uint32_t kStreamBufferBytes = 16u << 20;
// A longer driver log is cut to 4095 characters and a terminator.
constexpr int kInfoLogBytes = 4096;

// Start-up state kept apart from g_gx_backend, so replacing that struct in a reset leaves the FIFO
// object and the saved locations in place.
struct BackendStart {
    GXFifoObj fifo = {};
    // Set before the attempt, so a start that fails is not repeated until pc_gx_reset_backend
    // clears it.
    bool tried = false;
    UniformLocations ubershader_locations;
};

BackendStart g_start;

// Flushes after each message, so the last line is already out if a later driver call brings the
// process down.
void log_line(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::fflush(stdout);
}

// "Set and its first character is not '0'".
bool on_unless_zero(const char* name, bool fallback) {
    const char* v = std::getenv(name);
    if (!v) return fallback;
    // Only the first character counts: "01" is off, while "no" and "false" are on.
    return v[0] != '0';
}

// Null when the entry point is not loaded or the driver returns no string, so callers supply their
// own text for that case.
const char* gl_text(GLenum name) {
    const GLubyte* s = pc_gl.glGetString ? pc_gl.glGetString(name) : nullptr;
    return s ? reinterpret_cast<const char*>(s) : nullptr;
}

void read_anisotropy() {
    if (!SDL_GL_ExtensionSupported("GL_EXT_texture_filter_anisotropic") &&
        !SDL_GL_ExtensionSupported("GL_ARB_texture_filter_anisotropic"))
        return;
    // Stays 1 if the query writes nothing, which leaves anisotropy marked as unsupported.
    GLfloat max = 1.0f;
    pc_gl.glGetFloatv(0x84FF /* GL_MAX_TEXTURE_MAX_ANISOTROPY */, &max);
    if (max > 1.0f) {
        g_gx_backend.anisotropy_supported = true;
        g_gx_backend.max_anisotropy = max;
    }
}

// The entry points every draw needs. A driver without them cannot draw: the
// back end says so and skips its draws instead of calling null pointers.
void check_required_entry_points() {
    struct Required {
        const char* name;
        bool present;
    };
    const Required required[] = {
        {"glActiveTexture", pc_gl.glActiveTexture != nullptr},
        {"glBlendEquation", pc_gl.glBlendEquation != nullptr},
        {"glGenBuffers", pc_gl.glGenBuffers != nullptr},
        {"glBindBuffer", pc_gl.glBindBuffer != nullptr},
        {"glBufferData", pc_gl.glBufferData != nullptr},
        {"glCreateShader", pc_gl.glCreateShader != nullptr},
        {"glCreateProgram", pc_gl.glCreateProgram != nullptr},
        {"glUseProgram", pc_gl.glUseProgram != nullptr},
        {"glUniformMatrix4fv", pc_gl.glUniformMatrix4fv != nullptr},
    };
    int missing = 0;
    for (const Required& r : required) {
        // The loop goes on after a miss, so the log names each absent entry point of the list, not
        // just the first.
        if (r.present) continue;
        std::fprintf(stderr, "[PC GX] OpenGL entry point missing: %s\n", r.name);
        ++missing;
    }
    // The draw also needs these; the list above is what the driver is told.
    const bool draw_needs = pc_gl.glBufferSubData && pc_gl.glDrawArrays && pc_gl.glUniform1i && pc_gl.glUniform1f &&
                            pc_gl.glUniform4f && pc_gl.glUniform4i && pc_gl.glGetUniformLocation &&
                            pc_gl.glBindVertexArray && pc_gl.glGenVertexArrays;
    // When only the second group is incomplete, nothing is printed here; pc_gx_backend_usable
    // reports it at its first call.
    if (missing > 0)
        std::fprintf(stderr,
                     "[PC GX] %d OpenGL entry point(s) unavailable. The driver is too old for this port; drawing is "
                     "switched off.\n",
                     missing);
    std::fflush(stderr);
    // Either group can switch drawing off. start_with_texts reads this before it creates any GL
    // object.
    g_gx_backend.unusable = missing > 0 || !draw_needs;
}

void report_context() {
    const char* version = gl_text(GL_VERSION);
    const char* glsl = gl_text(GL_SHADING_LANGUAGE_VERSION);
    const char* vendor = gl_text(GL_VENDOR);
    const char* renderer = gl_text(GL_RENDERER);
    pc_gx_check_gl_error("context creation");
    log_line("[PC Port] OpenGL context: %s; GLSL: %s\n", version ? version : "unknown", glsl ? glsl : "unknown");
    log_line("[PC Port] GPU: %s -- %s\n", vendor ? vendor : "unknown", renderer ? renderer : "unknown");
    // The warning below makes sense only when the offload variable asked for the other GPU and the
    // driver named its renderer.
    if (!renderer || !std::getenv("__NV_PRIME_RENDER_OFFLOAD")) return;
    // A case-sensitive search anywhere in the renderer string; the first match warns and ends the
    // function.
    for (const char* weak : {"Intel", "llvmpipe", "Softpipe", "SVGA3D"})
        if (std::strstr(renderer, weak)) {
            log_line(
                "[PC Port] WARNING: requested NVIDIA PRIME but the context is %s. Menus will sit around 30 fps. "
                "On Wayland use: prime-run ./build/bin/sapphel\n",
                renderer);
            return;
        }
}

// Leading sign and digits; text without digits reads as 0.
int leading_integer(const char* text) {
    // The result is held to 0 through 16: "-3" gives 0, "8x" gives 8 and "40" gives 16. Numbers
    // too large for a long saturate in strtol and also end at 16.
    long v = std::strtol(text, nullptr, 10);
    if (v < 0) return 0;
    return v > 16 ? 16 : static_cast<int>(v);
}

void read_tev_settings() {
    g_gx_backend.tev_specialize = on_unless_zero("ZIBBET_TEV_SPECIALIZE", true);
    const char* max = std::getenv("ZIBBET_TEV_MAX_STAGES");
    // An unset variable means the full 16 stages, whereas text without digits means 0.
    g_gx_backend.tev_max_stages = max ? leading_integer(max) : 16;
    log_line("[PC Port] TEV specialisation: %s, up to %d stage(s); the rest use the ubershader.\n",
             g_gx_backend.tev_specialize ? "on" : "off", g_gx_backend.tev_max_stages);
}

void read_render_scale() {
    const char* text = std::getenv("ZIBBET_RENDER_SCALE");
    // Without the variable the scale already in force is left alone.
    if (!text) return;
    double scale = std::strtod(text, nullptr);
    // Written as a negated comparison so that NaN, which strtod accepts as text, also becomes
    // 0.25. Infinity is caught by the upper limit and becomes 4.
    if (!(scale >= 0.25)) scale = 0.25; // text that does not parse reads as 0
    if (scale > 4.0) scale = 4.0;
    pc_gx_set_render_scale(static_cast<float>(scale));
    log_line("[PC Port] Internal render scale forced to %.2f by ZIBBET_RENDER_SCALE\n", scale);
}

// Every matrix slot, generator and light back to its start value. The
// matrices' change counters move on, as after any load: the state key and
// the programs' kept uniforms tell matrices apart by them.
void reset_transform_state() {
    // A freshly built state supplies the start values, so a changed default in GXState is picked
    // up here by itself.
    const GXState defaults{};
    for (int i = 0; i < 64; ++i) {
        g_gx.pos_mtx[i] = defaults.pos_mtx[i];
        g_gx.nrm_mtx[i] = defaults.nrm_mtx[i];
        g_gx.tex_mtx[i] = defaults.tex_mtx[i];
        // Counted up rather than reset: going back to an earlier number could make a new matrix
        // look like one already uploaded.
        ++g_gx.pos_mtx_changes[i];
        ++g_gx.nrm_mtx_changes[i];
        ++g_gx.tex_mtx_changes[i];
    }
    ++g_gx.tex_palette_changes;
    g_gx.post_mtx = defaults.post_mtx;
    ++g_gx.post_mtx_changes;
    for (int i = 0; i < 8; ++i) {
        g_gx.texgens[i] = defaults.texgens[i];
        g_gx.lights[i] = defaults.lights[i];
    }
    const float identity[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    // Uses the setter GXSetProjection also calls, but without its pc_gx_note_projection step.
    pc_gx_set_projection(identity, 1);
}

// Starts the compile without asking for the result. The status query makes the driver finish, so
// leaving it to shader_compiled lets both shaders be under way before either is waited for.
GLuint make_shader(GLenum type, const std::string& text) {
    const GLuint shader = pc_gl.glCreateShader(type);
    const char* source = text.c_str();
    pc_gl.glShaderSource(shader, 1, &source, nullptr);
    pc_gl.glCompileShader(shader);
    return shader;
}

// The source with "%4d: " before every line.
void print_numbered(const std::string& source) {
    int line = 1;
    bool at_line_start = true;
    for (char c : source) {
        // The number is printed when a line's first character arrives, so a final newline does not
        // leave an empty numbered line. "a" and "b" on two lines come out under 1 and 2.
        if (at_line_start) std::printf("%4d: ", line++);
        std::putchar(c);
        at_line_start = c == '\n';
    }
    std::printf("\n");
}

// False (with the log and the numbered source) when it did not compile.
bool shader_compiled(GLuint shader, const char* label, const std::string& source) {
    GLint ok = 0;
    pc_gl.glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return true;
    // Zero-filled, so it still prints as an empty string if the driver writes nothing.
    char log[kInfoLogBytes] = {};
    pc_gl.glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    std::printf("[PC Port Shader Error] %s failed to compile:\n%s\n", label, log);
    print_numbered(source);
    std::fflush(stdout);
    return false;
}

// A program made from the binary cache, or 0 when the cache has none that
// the driver takes.
GLuint load_cached_ubershader(uint64_t hash) {
    if (!g_gx_backend.binary_cache_enabled) return 0;
    const GLuint program = pc_gl.glCreateProgram();
    pc_gx_bind_attrib_locations(program);
    if (pc_gx_binary_cache_load(program, hash)) {
        log_line("[PC Port] Ubershader loaded from binary cache\n");
        return program;
    }
    // A program the cache could not fill is dropped, and the caller links a new one from source.
    pc_gl.glDeleteProgram(program);
    return 0;
}

// Must run before the link, because the hint takes effect at the next link. Without it the driver
// need not keep a binary that can be read back for the cache.
void ask_for_retrievable_binary(GLuint program) {
    if (!g_gx_backend.binary_cache_enabled || !pc_gl.glProgramParameteri) return;
    pc_gl.glProgramParameteri(program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
    // The hint is optional, so an error from it is discarded here and does not turn up in the
    // later ubershader link check.
    while (pc_gl.glGetError() != GL_NO_ERROR) {}
}

GLuint link_ubershader(GLuint vs, GLuint fs) {
    const GLuint program = pc_gl.glCreateProgram();
    pc_gl.glAttachShader(program, vs);
    pc_gl.glAttachShader(program, fs);
    // Attribute locations are fixed at link time; bound after it, they would not apply until
    // another link.
    pc_gx_bind_attrib_locations(program);
    ask_for_retrievable_binary(program);
    pc_gl.glLinkProgram(program);
    return program;
}

// Tries the binary cache first and compiles the fragment shader only on a miss. The vertex shader
// is compiled either way because its object is kept in the back end. Compile errors do not return
// early: the link still runs, so its log is reported too.
GLuint build_ubershader(const std::string& vertex_text, const std::string& fragment_text) {
    const GLuint vs = make_shader(GL_VERTEX_SHADER, vertex_text);
    // Both texts go into the hash, so an edit to either one looks up a different cache entry.
    const uint64_t hash = pc_gx_shader_hash(vertex_text.c_str(), fragment_text.c_str());
    GLuint program = load_cached_ubershader(hash);
    const bool from_cache = program != 0;
    // Zero on a cache hit, which is why the fragment check below is skipped in that case.
    const GLuint fs = from_cache ? 0 : make_shader(GL_FRAGMENT_SHADER, fragment_text);
    const bool vs_ok = shader_compiled(vs, "vertex shader", vertex_text);
    const bool fs_ok = from_cache || shader_compiled(fs, "fragment shader", fragment_text);
    if (!vs_ok || !fs_ok) log_line("[PC Port Error] Shader compilation failed - rendering will be broken!\n");
    if (!from_cache) program = link_ubershader(vs, fs);
    GLint linked = 0;
    pc_gl.glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked) {
        log_line("[PC Port] TEV evaluator shaders compiled and linked OK\n");
        // Only a freshly linked program is stored; one from the cache is already there.
        if (!from_cache) pc_gx_binary_cache_store(program, hash);
    } else {
        char log[kInfoLogBytes] = {};
        pc_gl.glGetProgramInfoLog(program, sizeof log, nullptr, log);
        log_line("[PC Port Shader Error] Program link failed:\n%s\n", log);
    }
    pc_gx_check_gl_error("ubershader link");
    pc_gx_fetch_uniform_locations(program, &g_gx_current_locations);
    pc_gx_check_gl_error("ubershader uniform locations");
    // g_gx_current_locations is shared and follows the current program, so the ubershader's own
    // set is copied for pc_gx_ubershader_locations.
    g_start.ubershader_locations = g_gx_current_locations;
    g_gx.bound_program = program;
    pc_gx_set_checked_program(program);
    g_gx_backend.ubershader_program = program;
    g_gx_backend.ubershader_vertex_shader = vs;
    pc_gx_check_gl_error("shader setup");
    return program;
}

// Leaves its vertex array and buffer bound. The pc_gx_bind_batch_vertex_layout call in
// start_with_texts relies on that to record the layout against the stream buffer.
void create_stream_buffer() {
    pc_gl.glGenVertexArrays(1, &g_gx_backend.main_vertex_array);
    pc_gl.glBindVertexArray(g_gx_backend.main_vertex_array);
    pc_gl.glGenBuffers(1, &g_gx_backend.stream_vertex_buffer);
    pc_gl.glBindBuffer(GL_ARRAY_BUFFER, g_gx_backend.stream_vertex_buffer);
    // A null source reserves the storage without filling it; vertices are written later.
    pc_gl.glBufferData(GL_ARRAY_BUFFER, kStreamBufferBytes, nullptr, GL_STREAM_DRAW);
    // The whole ring is replaced first, so no position from an earlier start survives into the new
    // buffer.
    pc_gx_vertex_ring() = VertexRing{};
    pc_gx_vertex_ring().capacity = kStreamBufferBytes;
}

// The target is all or nothing: if one of these is absent, create_render_target makes nothing and
// drawing stays on the window's framebuffer.
bool render_target_entry_points() {
    return pc_gl.glGenFramebuffers && pc_gl.glBindFramebuffer && pc_gl.glFramebufferTexture2D &&
           pc_gl.glGenRenderbuffers && pc_gl.glBindRenderbuffer && pc_gl.glRenderbufferStorage &&
           pc_gl.glFramebufferRenderbuffer && pc_gl.glCheckFramebufferStatus && pc_gl.glBlitFramebuffer;
}

// Expects the target framebuffer to be bound with its colour texture attached, since the
// completeness check judges the two together.
void attach_depth(int width, int height) {
    GXBackend& b = g_gx_backend;
    const GLenum attachment = pc_gx_depth_with_stencil() ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT;
    pc_gl.glGenTextures(1, &b.render_target_depth);
    pc_gl.glBindTexture(GL_TEXTURE_2D, b.render_target_depth);
    pc_gx_depth_storage(width, height);
    pc_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    pc_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    pc_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    pc_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // With comparison off, a shader reads the stored depth itself, not the result of a test
    // against it.
    pc_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_NONE);
    pc_gl.glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, GL_TEXTURE_2D, b.render_target_depth, 0);
    b.render_target_depth_readable = true;
    if (pc_gl.glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) return;
    // Some drivers refuse a depth texture here: a renderbuffer still draws,
    // though nothing can read it.
    pc_gl.glDeleteTextures(1, &b.render_target_depth);
    // The same field now holds a renderbuffer name instead of a texture name.
    // render_target_depth_readable tells which, so check it before binding, sampling or deleting.
    pc_gl.glGenRenderbuffers(1, &b.render_target_depth);
    pc_gl.glBindRenderbuffer(GL_RENDERBUFFER, b.render_target_depth);
    // The format follows the same stencil choice as the attachment point; a mismatch would leave
    // the framebuffer incomplete.
    pc_gl.glRenderbufferStorage(GL_RENDERBUFFER,
                                pc_gx_depth_with_stencil() ? GL_DEPTH24_STENCIL8 : GL_DEPTH_COMPONENT24, width, height);
    pc_gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, b.render_target_depth);
    b.render_target_depth_readable = false;
}

// On success the new framebuffer stays bound, so drawing after start-up goes into it.
void create_render_target() {
    if (!render_target_entry_points()) return;
    GXBackend& b = g_gx_backend;
    int width = 640, height = 480;
    pc_gx_get_render_size(&width, &height);
    pc_gl.glGenFramebuffers(1, &b.render_target_framebuffer);
    pc_gl.glBindFramebuffer(GL_FRAMEBUFFER, b.render_target_framebuffer);
    pc_gl.glGenTextures(1, &b.render_target_color);
    pc_gl.glBindTexture(GL_TEXTURE_2D, b.render_target_color);
    pc_gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    pc_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    pc_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    pc_gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, b.render_target_color, 0);
    attach_depth(width, height);
    // Asked again because attach_depth may have fallen back to a renderbuffer, and that result has
    // not been checked.
    b.render_target_active = pc_gl.glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // An incomplete framebuffer cannot be drawn to, so the window's framebuffer is put back.
    if (!b.render_target_active) pc_gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    pc_gl.glBindTexture(GL_TEXTURE_2D, 0);
    log_line("[PC Port] Scalable render target: %s (scale %.2f), depth: %s\n",
             b.render_target_active ? "active" : "unavailable", pc_gx_get_render_scale(),
             b.render_target_depth_readable ? "texture (readable)" : "renderbuffer (not readable)");
}

// Makes one large static buffer with its own vertex array, then restores the bindings
// create_stream_buffer left. It must therefore run after that function.
void create_mesh_arena() {
    GXBackend& b = g_gx_backend;
    if (b.mesh_cache) {
        GLint previous = 0;
        pc_gl.glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &previous);
        // Old errors are cleared so that the check at the end judges only the arena's own calls,
        // above all the large allocation.
        while (pc_gl.glGetError() != GL_NO_ERROR) {}
        pc_gl.glGenVertexArrays(1, &b.arena_vertex_array);
        pc_gl.glBindVertexArray(b.arena_vertex_array);
        pc_gl.glGenBuffers(1, &b.arena_buffer);
        pc_gl.glBindBuffer(GL_ARRAY_BUFFER, b.arena_buffer);
        pc_gl.glBufferData(GL_ARRAY_BUFFER, kPcGxArenaBytes, nullptr, GL_STATIC_DRAW);
        // The layout captures the buffer bound at this moment, so the arena buffer has to be bound
        // first.
        pc_gx_bind_batch_vertex_layout();
        pc_gl.glBindVertexArray(static_cast<GLuint>(previous));
        // The array buffer binding is not part of a vertex array, so restoring the vertex array
        // alone would leave later stream uploads going into the arena.
        pc_gl.glBindBuffer(GL_ARRAY_BUFFER, b.stream_vertex_buffer);
        b.arena_write_offset = 0;
        b.arena_ready = pc_gl.glGetError() == GL_NO_ERROR;
        log_line("[PC Port] Resident mesh arena: %s (%zu MB)\n", b.arena_ready ? "ready" : "unavailable",
                 size_t{kPcGxArenaBytes >> 20});
    }
    // A failed arena turns the mesh cache off, even if the setting asked for it.
    if (!b.arena_ready) b.mesh_cache = false;
}

void set_default_fixed_state() {
    pc_gl.glEnable(GL_DEPTH_TEST);
    // Equal depth passes, unlike GL's default of strictly less, so a second pass over the same
    // geometry still draws.
    pc_gl.glDepthFunc(GL_LEQUAL);
    // GL's default is counter-clockwise; here clockwise triangles face front.
    pc_gl.glFrontFace(GL_CW);
    pc_gl.glEnable(GL_BLEND);
    pc_gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

// The order matters: entry points are loaded before anything calls them, settings are read before
// the objects that depend on them, and the transform state is reset even if the start then stops.
// Each early return leaves started false, so pc_gx_backend_usable keeps refusing draws.
void start_with_texts(const std::string& vertex_text, const std::string& fragment_text) {
    pc_gx_state_touched();
    pc_gx_load_gl_entry_points();
    read_anisotropy();
    check_required_entry_points();
    // Skinning on the GPU has to be asked for, while the mesh cache is on unless it is refused.
    g_gx_backend.gpu_skinning = on_unless_zero("ZIBBET_GPU_SKINNING", false);
    g_gx_backend.mesh_cache = on_unless_zero("ZIBBET_MESH_CACHE", true);
    report_context();
    read_tev_settings();
    read_render_scale();
    reset_transform_state();
    if (!pc_gl.glCreateShader) {
        log_line("[PC Port Error] OpenGL extension loader failed!\n");
        return;
    }
    if (g_gx_backend.unusable) return;
    // Comes before the shader build, which reads binary_cache_enabled both to load a program and
    // to ask for a retrievable one.
    pc_gx_binary_cache_setup();
    build_ubershader(vertex_text, fragment_text);
    create_stream_buffer();
    create_render_target();
    // Recorded into the main vertex array, which is still bound here; create_mesh_arena then
    // records the same layout into its own.
    pc_gx_bind_batch_vertex_layout();
    pc_gx_check_gl_error("vertex array setup");
    create_mesh_arena();
    set_default_fixed_state();
    // Set only once every step above has run. A missing render target or arena does not prevent
    // it, since drawing can do without either.
    g_gx_backend.started = true;
    log_line("[PC Port] OpenGL backend and GLSL shaders initialized successfully\n");
    pc_texpack_start();
}

} // namespace

void pc_gx_gl_init_with_texts(const std::string& vertex_text, const std::string& fragment_text) {
    if (g_start.tried) return;
    g_start.tried = true;
    // What the back end makes lives for the process: never in a game heap.
    PcHostHeapScope host_heap;
    start_with_texts(vertex_text, fragment_text);
}

void pc_gx_gl_init() { pc_gx_gl_init_with_texts(pc_gx_ubershader_vertex_source(), pc_gx_ubershader_fragment_source()); }

// Both arguments are ignored. Called before a context exists, it starts nothing and leaves the
// attempt unused, so a later call can still do the start.
GXFifoObj* GXInit(void* /*base*/, uint32_t /*size*/) {
    // No GL before a context: the host creates it with its window.
    if (SDL_GL_GetCurrentContext()) {
        pc_gx_gl_init();
        log_line("[PC Port] GXInit() - OpenGL 3.3 backend initialized\n");
    }
    // The same static object on each call; the caller must not free it.
    return &g_start.fifo;
}

// The reference stays valid for the process, but its contents are meaningful only after
// build_ubershader has run.
const UniformLocations& pc_gx_ubershader_locations() { return g_start.ubershader_locations; }

// Draws ask this first. A back end that has not started yet answers false silently; one lacking
// entry points also logs that, once.
bool pc_gx_backend_usable() {
    if (g_gx_backend.started && !g_gx_backend.unusable) return true;
    if (g_gx_backend.unusable && !g_gx_backend.unusable_logged) {
        g_gx_backend.unusable_logged = true;
        log_line("[PC GX] the OpenGL back end lacks entry points it needs: nothing is drawn\n");
    }
    return false;
}

// Makes no GL calls: the object names are forgotten, not deleted. Clearing tried lets the next
// init run the whole start again, including the settings from the environment.
void pc_gx_reset_backend() {
    g_gx_backend = GXBackend{};
    pc_gx_reset_binary_cache();
    g_start.tried = false;
}

/*
 * Binds the GL program for the next draw, preferring one specialised for the current TEV state.
 * The choice builds a key and tries, cheapest first, the key bound last, the recent records and a
 * hashed walk of the flat or stereo list; after that it makes a program, from the binary cache or
 * from source. The ubershader stands in when specialisation does not apply or a program cannot be
 * made. The lists and the last key live in g_cache, but the bound program and the last key's valid
 * flag live in g_gx and g_gx_backend, so these must be updated together.
 */
#include "pc_port/gx/gx_program_cache.h"

#include <SDL_opengl.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "pc_port/bramlow_stubs/env_switch.h"
#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/gx/gx_backend.h"
#include "pc_port/gx/gx_binary_cache.h"
#include "pc_port/gx/gx_gl.h"
#include "pc_port/gx/gx_host_alloc.h"
#include "pc_port/gx/gx_shaders.h"
#include "pc_port/gx/gx_state.h"
#include "pc_port/gx/hooks/present.h"
#include "pc_port/gx/hooks/vr_render.h"
#include "pc_port/platform/clock.h"

namespace {

constexpr int kInfoLogBytes = 2048;
// A path relative to the working directory. Nothing here creates the folder, so without it no key
// is recorded.
constexpr const char* kProgramsList = "vr/programs.list";

const PcEnvSwitch kVerbose("ZIBBET_VERBOSE", PcEnvRule::Present);
const PcEnvValue kDumpShaders("ZIBBET_DUMP_SHADERS");

using ProgramList = std::vector<TevProgram, PcHostAllocator<TevProgram>>;

// A record bound lately, by its place in its list (the lists only grow, but
// may move as they do).
struct RecentRecord {
    bool stereo = false;
    uint32_t index = 0;
};

// A pass that alternates a few programs (a board's textured ring and its
// plain pie) finds them among the records bound last by comparing keys,
// without hashing the key or walking the list.
constexpr int kRecentRecords = 4;

struct ProgramCache {
    ProgramList flat;
    ProgramList stereo;
    // Meaningful only while g_gx_backend.last_key_valid is set; binding an ubershader clears that
    // flag but leaves the old key here.
    TevProgramKey last_key{};
    bool last_key_stereo = false;             // the last key names a program of the stereo list
    RecentRecord recent[kRecentRecords] = {}; // newest first
    int recent_count = 0;
    // Set by the first flat program that cannot be made. It stops specialisation for the stereo
    // rule too, until the cache is reset.
    bool fallback = false;
    // Counts flat programs built from source. Loads from the binary cache add their time to
    // create_ms but not to this count, and stereo programs add to neither.
    uint64_t compiled = 0;
    double create_ms = 0.0;
};

ProgramCache g_cache;

// The ubershader of one rule: the flat one, or the headset's stereo one.
struct Ubershader {
    uint32_t program;
    const UniformLocations* locations;
};

Ubershader flat_ubershader() { return {g_gx_backend.ubershader_program, &pc_gx_ubershader_locations()}; }
Ubershader stereo_ubershader() {
    return {bw_render_multiview_ubershader_program(), &bw_render_multiview_ubershader_locations()};
}

// The uniform cache follows to the program's own table.
void bind_program(uint32_t program, const UniformLocations& locations) {
    // The GL program, the uniform cache, the bound-program record and the location table move
    // together; if one were left behind, later uniform writes could go to another program's
    // locations.
    pc_gl.glUseProgram(program);
    pc_gx_select_program_uniforms(program);
    g_gx.bound_program = program;
    pc_gx_set_checked_program(program);
    g_gx_current_locations = locations;
}

void bind_ubershader(const Ubershader& uber) {
    if (g_gx.bound_program != uber.program) bind_program(uber.program, *uber.locations);
    // Cleared even when the ubershader was already bound: the last key no longer describes the
    // bound program, so the next specialised draw must search for its record again.
    g_gx_backend.last_key_valid = false;
}

void remember_key(const TevProgramKey& key, bool stereo) {
    g_cache.last_key = key;
    g_cache.last_key_stereo = stereo;
    g_gx_backend.last_key_valid = true;
}

ProgramList& list_of(bool stereo) { return stereo ? g_cache.stereo : g_cache.flat; }

// `record` becomes the newest recent one (a record outside the rule's list is
// not kept).
void note_recent(const TevProgram& record, bool stereo) {
    const ProgramList& list = list_of(stereo);
    if (list.empty() || &record < list.data() || &record >= list.data() + list.size()) return;
    const RecentRecord now{stereo, static_cast<uint32_t>(&record - list.data())};
    int at = 0;
    // Finds the record's present place, or the first place past the end. With A B C D held,
    // binding C moves it to the front and gives C A B D. Binding a new E stops at 4, which is
    // pulled back to 3, so D drops out and the result is E A B C.
    while (at < g_cache.recent_count &&
           !(g_cache.recent[at].stereo == now.stereo && g_cache.recent[at].index == now.index))
        ++at;
    if (at == g_cache.recent_count && g_cache.recent_count < kRecentRecords) ++g_cache.recent_count;
    if (at == kRecentRecords) at = kRecentRecords - 1;
    for (; at > 0; --at) g_cache.recent[at] = g_cache.recent[at - 1];
    g_cache.recent[0] = now;
}

// The recent record of `key` in the list of the rule, or null. The lists hold
// each key once, so it is the record the list's search would find.
const TevProgram* recent_record(const TevProgramKey& key, bool stereo) {
    const ProgramList& list = list_of(stereo);
    for (int i = 0; i < g_cache.recent_count; ++i) {
        const RecentRecord r = g_cache.recent[i];
        // The rule and the index are tested before the key, so the list is never read past its
        // end.
        if (r.stereo == stereo && r.index < list.size() && pc_gx_tev_key_equal(list[r.index].key, key))
            return &list[r.index];
    }
    return nullptr;
}

void bind_record(const TevProgram& record, bool stereo) {
    // Compares with the recorded program, not with GL's own state. Code that makes a program
    // current by another way must first zero bound_program, or this skips the bind and leaves the
    // old uniform table in place.
    if (g_gx.bound_program != record.program) bind_program(record.program, record.locations);
    remember_key(record.key, stereo);
    note_recent(record, stereo);
}

// The hash only passes over records quickly. The full key decides, so two keys with the same hash
// still get their own programs.
const TevProgram* find(const ProgramList& list, const TevProgramKey& key, uint64_t hash) {
    for (const TevProgram& p : list)
        if (p.key_hash == hash && pc_gx_tev_key_equal(p.key, key)) return &p;
    return nullptr;
}

// Stage count 0 counts as one stage here as in the key, so a limit of 0 sends
// every draw to the ubershader.
bool specialisation_applies() {
    const int stages = g_gx.tev_stage_count == 0 ? 1 : g_gx.tev_stage_count;
    return g_gx_backend.tev_specialize && !g_cache.fallback && stages <= g_gx_backend.tev_max_stages;
}

bool same_as_last(const TevProgramKey& key, const Ubershader& uber, bool stereo) {
    // True only if the specialised program of this very key and rule is still bound, in which case
    // the choice has nothing to do. A zero bound program or a bound ubershader rules that out.
    return g_gx_backend.last_key_valid && g_cache.last_key_stereo == stereo && g_gx.bound_program != 0 &&
           g_gx.bound_program != uber.program && pc_gx_tev_key_equal(key, g_cache.last_key);
}

void print_dump_line(const TevProgram& record) {
    std::printf("[PC GX dump] program %llu stages=%d; samplers:", static_cast<unsigned long long>(g_cache.compiled),
                record.key.stage_count());
    for (int m = 0; m < 8; ++m) {
        const int32_t location = record.locations.loc[kUTex + m];
        // A negative location means the program has no such active sampler. Unit -1 in the output
        // means the value could not be queried.
        if (location < 0) continue;
        GLint unit = -1;
        if (pc_gl.glGetUniformiv) pc_gl.glGetUniformiv(record.program, location, &unit);
        std::printf(" uTex%d=%d", m, static_cast<int>(unit));
    }
    std::printf(" | wants:");
    for (int s = 0; s < record.key.stage_count(); ++s)
        std::printf(" s%d:map=%d,tc=%d", s, record.key.stage(s)[kStTexMap], record.key.stage(s)[kStTexCoord]);
    std::printf("\n");
    std::fflush(stdout);
}

// Step 4 of the flat rule: a new program, or the fall-back for good.
void create_flat(const TevProgramKey& key, uint64_t hash) {
    const double start = pcplat::steady_ms();
    // A result of 0 also covers a missing glCreateShader or ubershader vertex shader, so a
    // specialised draw before those are ready turns on the lasting fall-back as well.
    const uint32_t program = pc_gx_create_tev_program(key);
    const bool failed = program == 0;
    if (kVerbose.on() || failed) {
        std::printf("[PC GX] specialised TEV program #%zu: %u stages, %.1f ms%s\n", g_cache.flat.size() + 1,
                    static_cast<unsigned>(g_gx.tev_stage_count), pcplat::steady_ms() - start,
                    failed ? " (FAILED)" : "");
        std::fflush(stdout);
    }
    if (failed) {
        g_cache.fallback = true;
        std::fprintf(stderr, "[PC GX] Falling back to the TEV ubershader for the rest of the session.\n");
        std::fflush(stderr);
        bind_ubershader(flat_ubershader());
        return;
    }
    PcHostHeapScope host_heap;
    TevProgram record{key, hash, program, {}};
    pc_gx_fetch_uniform_locations(program, &record.locations);
    g_cache.flat.push_back(record);
    if (kDumpShaders.set()) print_dump_line(record);
    // The fetch made the program current behind the bound-program record.
    g_gx.bound_program = 0;
    bind_record(g_cache.flat.back(), false);
}

void choose(bool stereo) {
    const Ubershader uber = stereo ? stereo_ubershader() : flat_ubershader();
    if (!specialisation_applies()) {
        bind_ubershader(uber);
        return;
    }
    TevProgramKey key;
    pc_gx_build_tev_key(&key);
    if (same_as_last(key, uber, stereo)) return;
    if (const TevProgram* recent = recent_record(key, stereo)) {
        bind_record(*recent, stereo);
        return;
    }
    // The key is hashed only after the last key and the recent records have missed, which keeps
    // the usual repeated draw free of that work.
    const uint64_t hash = pc_gx_tev_key_hash(key);
    if (const TevProgram* found = find(list_of(stereo), key, hash)) {
        bind_record(*found, stereo);
        return;
    }
    if (!stereo) {
        create_flat(key, hash);
        return;
    }
    // A stereo failure is not remembered: the next draw of the key tries again.
    if (const TevProgram* made = pc_gx_create_multiview_tev_program(key, hash, true)) {
        g_gx.bound_program = 0;
        bind_record(*made, true);
        return;
    }
    bind_ubershader(uber);
}

GLuint compile_fragment(const std::string& text) {
    const GLuint shader = pc_gl.glCreateShader(GL_FRAGMENT_SHADER);
    const char* source = text.c_str();
    pc_gl.glShaderSource(shader, 1, &source, nullptr);
    pc_gl.glCompileShader(shader);
    GLint ok = 0;
    pc_gl.glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return shader;
    char log[kInfoLogBytes] = {};
    pc_gl.glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    std::fprintf(stderr, "[PC GX] Specialised TEV shader failed to compile:\n%s\nSource:\n%s\n", log, source);
    std::fflush(stderr);
    pc_gl.glDeleteShader(shader);
    return 0;
}

// Takes over the fragment shader and deletes it whether or not the link succeeds; GL keeps an
// attached shader until its program goes. The vertex shader is shared by the flat programs and
// must stay.
GLuint link_program(GLuint fragment) {
    const GLuint program = pc_gl.glCreateProgram();
    pc_gl.glAttachShader(program, g_gx_backend.ubershader_vertex_shader);
    pc_gl.glAttachShader(program, fragment);
    // Attribute locations and the retrievable hint take effect only at a link, so both come before
    // glLinkProgram.
    pc_gx_bind_attrib_locations(program);
    if (g_gx_backend.binary_cache_enabled && pc_gl.glProgramParameteri) {
        pc_gl.glProgramParameteri(program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
        // Empties the GL error queue, so a driver that refuses the hint does not show up in the
        // error check after creation.
        while (pc_gl.glGetError() != GL_NO_ERROR) {}
    }
    pc_gl.glLinkProgram(program);
    GLint linked = 0;
    pc_gl.glGetProgramiv(program, GL_LINK_STATUS, &linked);
    pc_gl.glDeleteShader(fragment);
    if (linked) return program;
    char log[kInfoLogBytes] = {};
    pc_gl.glGetProgramInfoLog(program, sizeof log, nullptr, log);
    std::fprintf(stderr, "[PC GX] Specialised TEV program failed to link:\n%s\n", log);
    std::fflush(stderr);
    pc_gl.glDeleteProgram(program);
    return 0;
}

// A program made from the binary cache, or 0.
GLuint load_cached(uint64_t hash) {
    if (!g_gx_backend.binary_cache_enabled) return 0;
    const GLuint program = pc_gl.glCreateProgram();
    pc_gx_bind_attrib_locations(program);
    if (pc_gx_binary_cache_load(program, hash)) return program;
    pc_gl.glDeleteProgram(program);
    return 0;
}

// The dump goes to a shared folder under a name anyone can guess: it is made
// anew, never through a link or over a file someone else left there.
void dump_fragment(const std::string& text) {
    // Callers test kDumpShaders.set() first. An absolute value names the folder and any other
    // value means /tmp: with "1" and three programs compiled, the file is /tmp/zibbet_tev_3.frag.
    // If that name already exists, the open fails and the dump is skipped without a message.
    const char* value = kDumpShaders.text();
    char path[4096];
    std::snprintf(path, sizeof path, "%s/zibbet_tev_%llu.frag", value[0] == '/' ? value : "/tmp",
                  static_cast<unsigned long long>(g_cache.compiled));
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return;
    size_t done = 0;
    while (done < text.size()) {
        // A write may take only part of the text, so the loop goes on from the bytes already
        // written.
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    ::close(fd);
}

void append_to_programs_list(const TevProgramKey& key) {
    std::FILE* f = std::fopen(kProgramsList, "a");
    if (!f) return;
    const std::string line = pc_gx_tev_key_hex(key) + "\n";
    std::fwrite(line.data(), 1, line.size(), f);
    std::fclose(f);
}

} // namespace

void pc_gx_choose_program() { choose(bw_render_stereo_world_pass_on()); }

uint32_t pc_gx_create_tev_program(const TevProgramKey& key) {
    if (!pc_gl.glCreateShader || !g_gx_backend.ubershader_vertex_shader) return 0;
    PcHostHeapScope host_heap;
    const double start = pcplat::steady_ms();
    const std::string text = pc_gx_tev_fragment_source(key);
    // This hash covers the vertex and fragment sources and names the stored binary, so a change to
    // either source misses the old one. It is not the key hash used to search the lists.
    const uint64_t hash = pc_gx_shader_hash(pc_gx_ubershader_vertex_source().c_str(), text.c_str());
    if (const GLuint cached = load_cached(hash)) {
        g_cache.create_ms += pcplat::steady_ms() - start;
        return cached;
    }
    const GLuint fragment = compile_fragment(text);
    if (!fragment) return 0;
    const GLuint program = link_program(fragment);
    if (!program) return 0;
    pc_gx_binary_cache_store(program, hash);
    g_cache.create_ms += pcplat::steady_ms() - start;
    ++g_cache.compiled;
    pc_gx_check_gl_error("specialised program creation");
    if (kDumpShaders.set()) dump_fragment(text);
    return program;
}

// The caller must have searched for the key first, since nothing here stops a second record of it,
// and must pass pc_gx_tev_key_hash of the key, or later searches miss the record. The pointer
// returned is good only until the stereo list next grows. With `remember`, the key is also added
// to the programs list file.
TevProgram* pc_gx_create_multiview_tev_program(const TevProgramKey& key, uint64_t key_hash, bool remember) {
    PcHostHeapScope host_heap;
    const std::string text = bw_render_wrap_fragment(pc_gx_tev_fragment_source(key));
    const uint64_t hash = pc_gx_shader_hash(pc_gx_multiview_vertex_source().c_str(), text.c_str());
    GLuint program = load_cached(hash);
    if (!program) {
        program = bw_render_link_program(bw_render_multiview_vertex_shader(), text, "multiview TEV");
        if (!program) return nullptr;
        pc_gx_binary_cache_store(program, hash);
    }
    TevProgram record{key, key_hash, program, {}};
    pc_gx_fetch_uniform_locations(program, &record.locations);
    g_cache.stereo.push_back(record);
    if (remember) append_to_programs_list(key);
    return &g_cache.stereo.back();
}

// For use after something else has changed the current GL program: the next choice then binds in
// full. Clearing the key flag alone would not do, because bind_record skips a program that is
// still recorded as bound.
void pc_gx_forget_bound_program() {
    g_gx.bound_program = 0;
    g_gx_backend.last_key_valid = false;
}

const TevProgram* pc_gx_find_multiview_tev_program(const TevProgramKey& key) {
    return find(g_cache.stereo, key, pc_gx_tev_key_hash(key));
}

PcGxProgramCacheStats pc_gx_program_cache_stats() {
    // The flat size includes programs loaded from the binary cache: five flat records with three
    // loaded that way give a compiled count of 2.
    return {g_cache.compiled, g_cache.create_ms, g_cache.flat.size(), g_cache.stereo.size(), g_cache.fallback};
}

void pc_gx_reset_program_cache() {
    g_cache.flat.clear();
    g_cache.stereo.clear();
    g_cache = ProgramCache{};
    // This flag lives in the back end, so replacing g_cache does not clear it; left set, it would
    // vouch for the blank last key.
    g_gx_backend.last_key_valid = false;
}

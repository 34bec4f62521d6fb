#include "pc_port/gx/gx_uniforms.h"

#include <bit>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "pc_port/bramlow_stubs/env_switch.h"
#include "pc_port/gx/gx_gl.h"
#include "pc_port/gx/gx_immediate.h"
#include "pc_port/gx/gx_state.h"
#include "pc_port/gx/hooks/present.h"
#include "pc_port/gx/hooks/texture.h"
#include "pc_port/gx/gx_fnv.h"

UniformLocations g_gx_current_locations;

namespace {

constexpr int kCacheSize = 512;
constexpr int kReportedRejections = 41;
constexpr uint64_t kFnvSeed = 0xcbf29ce484222325ull;

const PcEnvSwitch kNoUniformCache("ZIBBET_NO_UNIFORM_CACHE", PcEnvRule::Present);
const PcEnvSwitch kGlCheck("ZIBBET_GL_CHECK", PcEnvRule::Present);

template <typename V>
struct CacheEntry {
    uint64_t stamp = 0; // 0: never written (uniform_gen is never 0)
    V value{};
};

struct Int4 {
    int32_t v[4];
};
struct Float4 {
    float v[4];
};
struct Float3 {
    float v[3];
};
struct Float9 {
    float v[9];
};
struct Float16 {
    float v[16];
};
struct Int2 {
    int32_t v[2];
};

// The longest vec4 array the cache keeps (the texture-matrix palette's 30
// rows), and how many such arrays one program's table holds.
constexpr int kArrayVec4s = 30;
constexpr int kArrayEntries = 2;

struct Vec4ArrayEntry {
    uint64_t stamp = 0; // 0: never written
    int32_t location = -1;
    int count = 0;
    float v[kArrayVec4s][4] = {};
};

// The settings uniforms a program's last draw uploaded: valid while the
// table's stamp is `stamp`.
struct ProgramSettings {
    uint64_t stamp = 0; // 0: none
    uint64_t serial = 0;
    PcGxSettingsInputs inputs;
};

// What one program's locations hold. GL keeps a program's uniform values
// while other programs draw, so a program bound again still holds what was
// last written to it.
struct ProgramUniforms {
    CacheEntry<int32_t> i1[kCacheSize];
    CacheEntry<float> f1[kCacheSize];
    CacheEntry<Float4> f4[kCacheSize];
    CacheEntry<Int4> i4[kCacheSize];
    CacheEntry<Float16> m4[kCacheSize];
    CacheEntry<Int2> i2[kCacheSize];
    CacheEntry<Float9> m3[kCacheSize];
    CacheEntry<Float3> f3[kCacheSize];
    Vec4ArrayEntry arrays[kArrayEntries];
    ProgramSettings settings;
    int next_array = 0;        // the entry a new array location takes over
    uint32_t program = 0;      // 0: the shared table of every other program
    uint32_t selected_gen = 0; // the generation it was made current under
    uint32_t owner = 0;        // counts the programs the table was kept for
    uint64_t last_used = 0;
    // An entry holds its location's value while its stamp is this: the
    // generation and the table's owner.
    uint64_t stamp() const { return uint64_t{owner} << 32 | g_gx.uniform_gen; }
};

// The translator's programs alternate within a frame (a textured board, then
// a plain one, then the next board): each of the last few keeps its own table,
// so that binding one again writes only what changed since it last drew.
// Any generation bump sends the writes to the shared table until the
// translator binds a program again: a bump is how code that binds programs of
// its own announces its writes, and those must never land in a table kept
// for a translator program.
constexpr int kProgramTables = 16;

// The bytes of the state record the key's settings part is read from: the
// stages in use, then everything from the stage count to the output tint
// (the rest of the environment, indirect texturing, the generators, the
// channels and lights, the alpha test and fog).
constexpr size_t kSettingsTailBegin = offsetof(GXState, tev_stage_count);
constexpr size_t kSettingsTailBytes = offsetof(GXState, out_tint) + sizeof(GXState::out_tint) - kSettingsTailBegin;
constexpr size_t kSettingsStageBytes = sizeof(GXState::tev_stages);

// A settings part already hashed, with the bytes it was hashed from.
struct KeySettings {
    bool valid = false;
    uint8_t stage_count = 0; // stages kept in `stages`
    uint64_t hash = 0;
    uint64_t serial = 0; // new each time the entry is read anew
    uint8_t stages[kSettingsStageBytes];
    uint8_t tail[kSettingsTailBytes];
};

// Draws alternate between a few settings (a textured board, then a plain
// one, with only matrix loads and their own setters between): the last two
// settings hashed are kept, so a draw whose settings came back finds its
// hash by a comparison instead of hashing them again.
constexpr int kKeySettingsKept = 2;

struct KeySettingsMemo {
    KeySettings kept[kKeySettingsKept];
    int last = 0; // the entry the last key used
    // The state generation the last key read the settings under: the entry
    // `last` holds the state's settings while the generation is this one
    // (every setter touches the state, as the submission's key cache relies on).
    uint32_t state_gen = 0;
    uint64_t serials = 0;
};

struct UniformCache {
    ProgramUniforms shared;
    ProgramUniforms programs[kProgramTables];
    ProgramUniforms* current = &shared;
    uint64_t uses = 0;
    uint32_t checked_program = 0;
    uint32_t rejections = 0;
    KeySettingsMemo key_settings;
};

UniformCache g_cache;

// The table writes go to: the selected program's while no bump came since it
// was selected, else the shared one.
ProgramUniforms& current_table() {
    ProgramUniforms* t = g_cache.current;
    if (t != &g_cache.shared && t->selected_gen != g_gx.uniform_gen) g_cache.current = t = &g_cache.shared;
    return *t;
}

// The program's table, or the least recently used one taken over for it. A
// taken-over table still holds another program's entries: its new owner
// makes them all stale.
ProgramUniforms& table_for(uint32_t program) {
    ProgramUniforms* oldest = &g_cache.programs[0];
    for (ProgramUniforms& t : g_cache.programs) {
        if (t.program == program && t.owner != 0) return t;
        if (t.last_used < oldest->last_used) oldest = &t;
    }
    oldest->program = program;
    ++oldest->owner;
    return *oldest;
}

struct NameTable {
    char names[kUniformSlotCount][24];
    NameTable();
};

void put(NameTable& t, int slot, const char* name) { std::snprintf(t.names[slot], sizeof t.names[slot], "%s", name); }

// Arrays whose every element has a slot of its own.
void put_elements(NameTable& t, int first, int count, const char* base) {
    for (int i = 0; i < count; ++i) std::snprintf(t.names[first + i], sizeof t.names[0], "%s[%d]", base, i);
}

NameTable::NameTable() {
    static const char* const singles[] = {
        "uProjMtx",        "uEyeProj[0]",       "uVrNearFade",    "uVrEffectFade",  "uVrScreenTc",
        "uVrDetail",       "uVrViewToWorld",    "uVrDetailTex",   "uVrClip",        "uVrClipTop",
        "uPosMtx",         "uUsePalette",       "uPosPalette[0]", "uNrmPalette[0]", "uMaterialColor",
        "uUseMaterialRgb", "uUseMaterialAlpha", "uAlphaComp0",    "uAlphaComp1",    "uAlphaOp",
        "uAlphaRef0",      "uAlphaRef1",        "uOutTint",       "uDstAlpha",      "uPerPixel",
        "uNumStages",      "uFastPath",         "uTevPrev",       "uTevReg0",       "uTevReg1",
        "uTevReg2",        "uKonst0",           "uKonst1",        "uKonst2",        "uKonst3"};
    for (int i = 0; i < 35; ++i) put(*this, i, singles[i]);
    put_elements(*this, kUTevKonst, 16, "uTevKonst");
    put(*this, kUIndMtx, "uIndMtx[0]");
    put(*this, kUIndScale, "uIndScale[0]");
    put_elements(*this, kUTevCSel, 16, "uTevCSel");
    put_elements(*this, kUTevASel, 16, "uTevASel");
    put_elements(*this, kUTevCOps, 16, "uTevCOps");
    put_elements(*this, kUTevAOps, 16, "uTevAOps");
    put_elements(*this, kUTevTexInfo, 16, "uTevTexInfo");
    put_elements(*this, kUTevSwapTable, 4, "uTevSwapTable");
    put_elements(*this, kUTevSwapSel, 16, "uTevSwapSel");
    for (int i = 0; i < 8; ++i) std::snprintf(names[kUTex + i], sizeof names[0], "uTex%d", i);
    put(*this, kUNrmMtx, "uNrmMtx");
    put(*this, kUNumLights, "uNumLights");
    put_elements(*this, kULightPos, 4, "uLightPos");
    put_elements(*this, kULightColor, 4, "uLightColor");
    put_elements(*this, kULightK, 4, "uLightK");
    put_elements(*this, kULightDir, 4, "uLightDir");
    put_elements(*this, kULightA, 4, "uLightA");
    put_elements(*this, kULightDir1, 4, "uLightDir1");
    put_elements(*this, kULightA1, 4, "uLightA1");
    static const char* const channel[] = {"uAmbColor",    "uChan0En",     "uChan1En",
                                          "uChan0AttnFn", "uChan1AttnFn", "uNumLights1"};
    for (int i = 0; i < 6; ++i) put(*this, kUAmbColor + i, channel[i]);
    put_elements(*this, kULightPos1, 4, "uLightPos1");
    put_elements(*this, kULightColor1, 4, "uLightColor1");
    put_elements(*this, kULightK1, 4, "uLightK1");
    static const char* const channel1[] = {"uAmbColor1", "uMaterialColor1", "uUseMaterialRgb1",
                                           "uSpecHalf1", "uSpecAttn1",      "uNumLightsA",
                                           "uChanA0En",  "uChanA0AttnFn",   "uAmbAlpha0"};
    for (int i = 0; i < 9; ++i) put(*this, kUAmbColor1 + i, channel1[i]);
    put_elements(*this, kULightPosA, 4, "uLightPosA");
    put(*this, kULightAlphaA, "uLightAlphaA");
    put_elements(*this, kULightKA, 4, "uLightKA");
    put_elements(*this, kULightDirA, 4, "uLightDirA");
    put_elements(*this, kULightAA, 4, "uLightAA");
    put(*this, kUFogParams, "uFogParams");
    put(*this, kUFogColour, "uFogColour");
    put_elements(*this, kUTevChan, 16, "uTevChan");
    put_elements(*this, kUTcMode, 8, "uTcMode");
    put_elements(*this, kUTcMtx, 8, "uTcMtx");
    static const char* const texgen[] = {"uTcProj", "uTcPost[0]", "uTcPostOn", "uTcNorm", "uTc2x4", "uTexPalette[0]"};
    for (int i = 0; i < 6; ++i) put(*this, kUTcProj + i, texgen[i]);
}

const NameTable& names() {
    static const NameTable table;
    return table;
}

// Whether a write must reach GL and, when it goes through the cache, whether
// the entry already holds it. Returns true when GL must be called; `cached`
// says whether the check follows.
template <typename V, typename Same>
bool needs_write(CacheEntry<V> (ProgramUniforms::*table)[kCacheSize], int32_t location, const V& value, Same same,
                 bool* cached) {
    *cached = false;
    if (kNoUniformCache.on() || location >= kCacheSize) return true;
    ProgramUniforms& t = current_table();
    CacheEntry<V>& e = (t.*table)[location];
    const uint64_t stamp = t.stamp();
    if (e.stamp == stamp && same(e.value, value)) return false;
    e.stamp = stamp;
    e.value = value;
    *cached = true;
    return true;
}

template <typename V>
bool same_bits(const V& a, const V& b) {
    return std::memcmp(&a, &b, sizeof(V)) == 0;
}

// The array entry of `location` in table `t`, or the one it takes over.
Vec4ArrayEntry& array_entry(ProgramUniforms& t, int32_t location) {
    for (Vec4ArrayEntry& e : t.arrays)
        if (e.location == location) return e;
    Vec4ArrayEntry& e = t.arrays[t.next_array];
    t.next_array = (t.next_array + 1) % kArrayEntries;
    e.location = location;
    e.stamp = 0;
    return e;
}

// The array rule of `needs_write`: the same count and the same bits under
// the table's stamp need no GL call.
bool array_needs_write(int32_t location, int count, const float* values, bool* cached) {
    *cached = false;
    if (kNoUniformCache.on() || location >= kCacheSize || count > kArrayVec4s) return true;
    ProgramUniforms& t = current_table();
    Vec4ArrayEntry& e = array_entry(t, location);
    const size_t bytes = sizeof(float) * 4 * static_cast<size_t>(count);
    const uint64_t stamp = t.stamp();
    if (e.stamp == stamp && e.count == count && std::memcmp(e.v, values, bytes) == 0) return false;
    e.stamp = stamp;
    e.count = count;
    std::memcpy(e.v, values, bytes);
    *cached = true;
    return true;
}

// The report names the uniform that really holds the rejected location.
void name_at_location(int32_t location, char* out, size_t size) {
    std::snprintf(out, size, "?");
    const uint32_t program = g_cache.checked_program;
    if (!pc_gl.glGetProgramiv || !pc_gl.glGetActiveUniform || !pc_gl.glGetUniformLocation) return;
    GLint active = 0;
    pc_gl.glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &active);
    for (GLint i = 0; i < active; ++i) {
        char name[128] = {};
        GLsizei length = 0;
        GLint array_size = 0;
        GLenum type = 0;
        pc_gl.glGetActiveUniform(program, static_cast<GLuint>(i), sizeof name, &length, &array_size, &type, name);
        if (pc_gl.glGetUniformLocation(program, name) == location) {
            std::snprintf(out, size, "%s", name);
            return;
        }
    }
}

} // namespace

const char* pc_gx_uniform_name(int slot) {
    if (slot < 0 || slot >= kUniformSlotCount) return "";
    return names().names[slot];
}

void pc_gx_bind_attrib_locations(uint32_t program) {
    if (!pc_gl.glBindAttribLocation) return;
    static const char* const attributes[] = {"aPos",       "aColor",     "aNormal",     "aTexCoord0",   "aTexCoord1",
                                             "aTexCoord2", "aTexCoord3", "aMatrixSlot", "aTexMtxPacked"};
    for (GLuint i = 0; i < 9; ++i) pc_gl.glBindAttribLocation(program, i, attributes[i]);
}

void pc_gx_fetch_uniform_locations(uint32_t program, UniformLocations* table) {
    pc_gx_bump_uniform_gen();
    for (int slot = 0; slot < kUniformSlotCount; ++slot)
        table->loc[slot] =
            pc_gl.glGetUniformLocation ? pc_gl.glGetUniformLocation(program, pc_gx_uniform_name(slot)) : -1;
    if (pc_gl.glUseProgram) pc_gl.glUseProgram(program);
    pc_gx_bump_uniform_gen();
    for (int unit = 0; unit < 8; ++unit) pc_gx_uniform1i(table->loc[kUTex + unit], unit);
}

void pc_gx_uniform1i(int32_t location, int32_t value) {
    if (location < 0) return;
    bool cached;
    if (!needs_write(
            &ProgramUniforms::i1, location, value, [](int32_t a, int32_t b) { return a == b; }, &cached))
        return;
    pc_gl.glUniform1i(location, value);
    if (cached) pc_gx_check_uniform_write(location, "1i");
}

void pc_gx_uniform1f(int32_t location, float value) {
    if (location < 0) return;
    bool cached;
    // As floats: 0.0 and -0.0 are one value, and NaN never matches.
    if (!needs_write(
            &ProgramUniforms::f1, location, value, [](float a, float b) { return a == b; }, &cached))
        return;
    pc_gl.glUniform1f(location, value);
    if (cached) pc_gx_check_uniform_write(location, "1f");
}

void pc_gx_uniform4f(int32_t location, float x, float y, float z, float w) {
    if (location < 0) return;
    bool cached;
    const Float4 v{{x, y, z, w}};
    if (!needs_write(&ProgramUniforms::f4, location, v, same_bits<Float4>, &cached)) return;
    pc_gl.glUniform4f(location, x, y, z, w);
    if (cached) pc_gx_check_uniform_write(location, "4f");
}

void pc_gx_uniform4i(int32_t location, int32_t x, int32_t y, int32_t z, int32_t w) {
    if (location < 0) return;
    bool cached;
    const Int4 v{{x, y, z, w}};
    if (!needs_write(&ProgramUniforms::i4, location, v, same_bits<Int4>, &cached)) return;
    pc_gl.glUniform4i(location, x, y, z, w);
    if (cached) pc_gx_check_uniform_write(location, "4i");
}

void pc_gx_uniform_mat4(int32_t location, const float m[16]) {
    if (location < 0) return;
    bool cached;
    Float16 v;
    std::memcpy(v.v, m, sizeof v.v);
    if (!needs_write(&ProgramUniforms::m4, location, v, same_bits<Float16>, &cached)) return;
    pc_gl.glUniformMatrix4fv(location, 1, GL_FALSE, m);
    if (cached) pc_gx_check_uniform_write(location, "mat4");
}

void pc_gx_uniform4fv(int32_t location, int count, const float* values) {
    if (location < 0 || count <= 0 || !pc_gl.glUniform4fv) return;
    bool cached;
    if (!array_needs_write(location, count, values, &cached)) return;
    pc_gl.glUniform4fv(location, count, values);
    if (cached) pc_gx_check_uniform_write(location, "4fv");
}

void pc_gx_uniform2i(int32_t location, int32_t x, int32_t y) {
    if (location < 0 || !pc_gl.glUniform2i) return;
    bool cached;
    const Int2 v{{x, y}};
    if (!needs_write(&ProgramUniforms::i2, location, v, same_bits<Int2>, &cached)) return;
    pc_gl.glUniform2i(location, x, y);
    if (cached) pc_gx_check_uniform_write(location, "2i");
}

void pc_gx_uniform3f(int32_t location, float x, float y, float z) {
    if (location < 0 || !pc_gl.glUniform3f) return;
    bool cached;
    const Float3 v{{x, y, z}};
    if (!needs_write(&ProgramUniforms::f3, location, v, same_bits<Float3>, &cached)) return;
    pc_gl.glUniform3f(location, x, y, z);
    if (cached) pc_gx_check_uniform_write(location, "3f");
}

void pc_gx_uniform_mat3(int32_t location, const float m[9]) {
    if (location < 0 || !pc_gl.glUniformMatrix3fv) return;
    bool cached;
    Float9 v;
    std::memcpy(v.v, m, sizeof v.v);
    if (!needs_write(&ProgramUniforms::m3, location, v, same_bits<Float9>, &cached)) return;
    pc_gl.glUniformMatrix3fv(location, 1, GL_FALSE, m);
    if (cached) pc_gx_check_uniform_write(location, "mat3");
}

void pc_gx_check_uniform_write(int32_t location, const char* kind) {
    if (!kGlCheck.on() || !pc_gl.glGetError) return;
    const GLenum error = pc_gl.glGetError();
    if (error == GL_NO_ERROR) return;
    if (++g_cache.rejections > kReportedRejections) return;
    char name[128];
    name_at_location(location, name, sizeof name);
    std::printf("[PC GX uniform] %s write to location %d rejected (0x%04x) in program %u; that location holds '%s'\n",
                kind, location, error, g_cache.checked_program, name);
    std::fflush(stdout);
}

void pc_gx_select_program_uniforms(uint32_t program) {
    ProgramUniforms& t = table_for(program);
    t.selected_gen = g_gx.uniform_gen;
    t.last_used = ++g_cache.uses;
    g_cache.current = &t;
}

void pc_gx_set_checked_program(uint32_t program) { g_cache.checked_program = program; }
uint32_t pc_gx_uniform_rejections() { return g_cache.rejections; }
bool pc_gx_uniform_cache_off() { return kNoUniformCache.on(); }

uint64_t pc_gx_hash_value(uint64_t h, uint64_t value) {
    h = (h ^ value) * kGxFnvPrime;
    return h ^ (h >> 29);
}

namespace {

// The n (up to 8) bytes at `bytes` as a little-endian word, whatever the
// host's order: one load where the host is little-endian, where a byte at a
// time cost the state key most of its time.
uint64_t little_endian_word(const uint8_t* bytes, size_t n) {
    uint64_t w = 0;
    std::memcpy(&w, bytes, n);
    if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
    return w;
}

} // namespace

uint64_t pc_gx_hash_block(uint64_t seed, const void* data, size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    auto word = [&](size_t at, size_t n) { return little_endian_word(bytes + at, n); };
    uint64_t h = seed;
    size_t at = 0;
    if (size >= 32) {
        uint64_t a = seed, b = seed ^ 0x9e3779b97f4a7c15ull, c = seed ^ 0xc2b2ae3d27d4eb4full,
                 d = seed ^ 0x165667b19e3779f9ull;
        for (; at + 32 <= size; at += 32) {
            a = (a ^ word(at, 8)) * kGxFnvPrime;
            b = (b ^ word(at + 8, 8)) * kGxFnvPrime;
            c = (c ^ word(at + 16, 8)) * kGxFnvPrime;
            d = (d ^ word(at + 24, 8)) * kGxFnvPrime;
        }
        h = (a ^ (b >> 29)) * kGxFnvPrime;
        h = (h ^ (c >> 31)) * kGxFnvPrime;
        h = (h ^ (d >> 27)) * kGxFnvPrime;
        h ^= h >> 29;
    }
    for (; at + 8 <= size; at += 8) h = pc_gx_hash_value(h, word(at, 8));
    if (at < size) h = pc_gx_hash_value(h, word(at, size - at));
    return h;
}

namespace {

template <typename T>
uint64_t absorb(uint64_t h, const T& block) {
    return pc_gx_hash_block(h, &block, sizeof block);
}

uint64_t float_bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

uint64_t key_matrices(uint64_t h, const ImmediatePrimitive& p) {
    const GXState& s = g_gx;
    if (!p.pretransformed) {
        const uint32_t id = s.cur_mtx <= 63 ? s.cur_mtx : 0;
        uint64_t v = uint64_t{s.nrm_mtx_changes[id]} ^ (uint64_t{s.pos_mtx_changes[id]} << 20);
        if (s.cur_mtx <= 63) v ^= uint64_t{s.cur_mtx} << 40;
        return pc_gx_hash_value(h, v);
    }
    if (!p.palette) return h;
    for (uint32_t id = 0; id <= 27; id += 3) {
        h = pc_gx_hash_value(h, uint64_t{s.pos_mtx_changes[id]} ^ (uint64_t{id} << 40));
        h = pc_gx_hash_value(h, uint64_t{s.nrm_mtx_changes[id]} ^ (uint64_t{id} << 40));
    }
    return h;
}

uint64_t key_lights(uint64_t h, bool enabled, int32_t mask) {
    if (!enabled) return h;
    for (uint32_t light = 0; light < 8; ++light)
        if (mask & (1 << light))
            h = pc_gx_hash_value(h, uint64_t{g_gx.lights[light].changes} ^ (uint64_t{light} << 48));
    return h;
}

uint64_t key_tev(uint64_t h) {
    const GXState& s = g_gx;
    h = absorb(h, s.tev_regs);
    h = absorb(h, s.konst_colors);
    h = pc_gx_hash_value(h, s.tev_stage_count);
    const int stages = s.tev_stage_count < 16 ? s.tev_stage_count : 16;
    for (int i = 0; i < stages; ++i) {
        h = absorb(h, s.tev_stages[i]);
        h = pc_gx_hash_value(h, static_cast<uint32_t>(s.swap_ras_sel[i]));
        h = pc_gx_hash_value(h, static_cast<uint32_t>(s.swap_tex_sel[i]));
        // The konstant a stage reads is chosen by its selectors.
        h = pc_gx_hash_value(h, (uint64_t{static_cast<uint32_t>(s.konst_color_sel[i])} << 32) |
                                    static_cast<uint32_t>(s.konst_alpha_sel[i]));
    }
    return absorb(h, s.swap_tables);
}

// What specialised programs read of indirect texturing.
uint64_t key_indirect(uint64_t h) {
    const GXState& s = g_gx;
    h = pc_gx_hash_value(h, s.ind_stage_count);
    h = absorb(h, s.ind_orders);
    h = absorb(h, s.ind_matrices);
    const int stages = s.tev_stage_count < 16 ? s.tev_stage_count : 16;
    for (int i = 0; i < stages; ++i) h = absorb(h, s.tev_ind[i]);
    return h;
}

uint64_t key_texgen_records(uint64_t h) {
    for (const GXTexGen& g : g_gx.texgens) h = absorb(h, g);
    return h;
}

// The change counters of the enabled generators' texture matrices.
uint64_t key_texgen_matrices(uint64_t h) {
    const GXState& s = g_gx;
    for (const GXTexGen& g : s.texgens) {
        if (!g.enabled) continue;
        const uint32_t id = g.mtx <= 63 ? g.mtx : 0;
        h = pc_gx_hash_value(h, uint64_t{s.tex_mtx_changes[id]} ^ (uint64_t{g.mtx} << 32));
    }
    return h;
}

uint64_t key_textures(uint64_t h) {
    uint32_t names[8];
    uint64_t loaded = 0;
    for (uint32_t map = 0; map < 8; ++map) {
        names[map] = pc_gx_texture_map_gl_name(map);
        if (pc_gx_texture_map_loaded(map)) loaded |= uint64_t{1} << map;
    }
    h = absorb(h, names);
    return pc_gx_hash_value(h, loaded);
}

uint64_t key_fog_and_output(uint64_t h) {
    const GXState& s = g_gx;
    h = pc_gx_hash_value(h, (uint64_t{s.fog_requested} << 1) | uint64_t{s.fog_allowed});
    const float fog[7] = {s.fog_start,    s.fog_end,      s.fog_near,    s.fog_far,
                          s.fog_color[0], s.fog_color[1], s.fog_color[2]};
    h = absorb(h, fog);
    h = absorb(h, s.out_tint);
    return pc_gx_hash_value(h, s.per_pixel_lighting ? 1 : 0);
}

uint64_t primitive_class(uint32_t primitive) {
    if (primitive == 0xA8 || primitive == 0xB0) return 1;
    if (primitive == 0xB8) return 2;
    return 0;
}

// The key's inputs that lie in the state record's settings bytes (see
// kSettingsTailBegin), hashed.
uint64_t hash_settings() {
    const GXState& s = g_gx;
    uint64_t h = kFnvSeed;
    h = absorb(h, s.chans);
    h = key_lights(h, s.chans[0].color_enable, s.chans[0].color_light_mask);
    h = key_lights(h, s.chans[1].color_enable, s.chans[1].color_light_mask);
    // The alpha lights reach the shader too.
    h = key_lights(h, s.chans[0].alpha_enable, s.chans[0].alpha_light_mask);
    h = pc_gx_hash_value(h, static_cast<uint32_t>(s.alpha_comp0));
    h = pc_gx_hash_value(h, static_cast<uint32_t>(s.alpha_comp1));
    h = pc_gx_hash_value(h, static_cast<uint32_t>(s.alpha_op));
    h = pc_gx_hash_value(h, float_bits(s.alpha_ref0));
    h = pc_gx_hash_value(h, float_bits(s.alpha_ref1));
    h = key_tev(h);
    h = key_indirect(h);
    h = key_texgen_records(h);
    return key_fog_and_output(h);
}

const uint8_t* settings_tail() { return reinterpret_cast<const uint8_t*>(&g_gx) + kSettingsTailBegin; }

uint8_t stages_in_use() { return g_gx.tev_stage_count < 16 ? g_gx.tev_stage_count : 16; }

bool holds_current_settings(const KeySettings& k) {
    return k.valid && k.stage_count == stages_in_use() &&
           std::memcmp(k.tail, settings_tail(), kSettingsTailBytes) == 0 &&
           std::memcmp(k.stages, g_gx.tev_stages, k.stage_count * sizeof(GXTevStage)) == 0;
}

// The settings part's hash: a kept one when the bytes it was hashed from are
// the state's now (the entry the last key did not use is tried first, as the
// draws alternate), else hashed and kept in place of the older entry.
uint64_t settings_hash() {
    KeySettingsMemo& m = g_cache.key_settings;
    m.state_gen = g_gx.state_gen;
    const int other = (m.last + 1) % kKeySettingsKept;
    for (const int i : {other, m.last}) {
        if (!holds_current_settings(m.kept[i])) continue;
        m.last = i;
        return m.kept[i].hash;
    }
    KeySettings& k = m.kept[other];
    k.valid = true;
    k.stage_count = stages_in_use();
    std::memcpy(k.tail, settings_tail(), kSettingsTailBytes);
    std::memcpy(k.stages, g_gx.tev_stages, k.stage_count * sizeof(GXTevStage));
    k.hash = hash_settings();
    k.serial = ++m.serials;
    m.last = other;
    return k.hash;
}

bool same_inputs(const PcGxSettingsInputs& a, const PcGxSettingsInputs& b) {
    return a.stages == b.stages && a.fast_path == b.fast_path && a.baked_texcoords == b.baked_texcoords &&
           a.dst_alpha_enabled == b.dst_alpha_enabled &&
           float_bits(a.dst_alpha_value) == float_bits(b.dst_alpha_value) &&
           std::memcmp(a.texgen_matrix_changes, b.texgen_matrix_changes, sizeof a.texgen_matrix_changes) == 0 &&
           a.post_mtx_changes == b.post_mtx_changes && a.tex_palette_changes == b.tex_palette_changes;
}

// The bound program's own table, or null while writes go to the shared one.
ProgramUniforms* own_table() {
    if (kNoUniformCache.on()) return nullptr;
    ProgramUniforms& t = current_table();
    return &t == &g_cache.shared ? nullptr : &t;
}

} // namespace

uint64_t pc_gx_state_key() {
    const GXState& s = g_gx;
    const ImmediatePrimitive& p = g_gx_imm.prim;
    uint64_t h = kFnvSeed;
    h = pc_gx_hash_value(h, s.bound_program);
    // The projection itself stands in for a change counter of it.
    h = absorb(h, pc_gx_projection().m);
    h = pc_gx_hash_value(h, (uint64_t{p.pretransformed} << 1) | uint64_t{p.palette});
    h = key_matrices(h, p);
    h = pc_gx_hash_value(h, settings_hash());
    h = key_texgen_matrices(h);
    h = pc_gx_hash_value(h, s.post_mtx_changes);
    h = pc_gx_hash_value(h, p.baked_texcoords);
    h = pc_gx_hash_value(h, s.tex_palette_changes);
    h = key_textures(h);
    return pc_gx_hash_value(h, primitive_class(p.primitive));
}

uint64_t pc_gx_settings_serial() {
    const KeySettingsMemo& m = g_cache.key_settings;
    const KeySettings& k = m.kept[m.last];
    return m.state_gen == g_gx.state_gen && k.valid ? k.serial : 0;
}

bool pc_gx_program_holds_settings(uint64_t serial, const PcGxSettingsInputs& inputs) {
    const ProgramUniforms* t = own_table();
    if (!t || serial == 0) return false;
    const ProgramSettings& held = t->settings;
    return held.stamp == t->stamp() && held.serial == serial && same_inputs(held.inputs, inputs);
}

void pc_gx_note_program_settings(uint64_t serial, const PcGxSettingsInputs& inputs) {
    ProgramUniforms* t = own_table();
    if (!t) return;
    t->settings = serial == 0 ? ProgramSettings{} : ProgramSettings{t->stamp(), serial, inputs};
}

void pc_gx_reset_uniforms() {
    g_cache.shared = ProgramUniforms{};
    for (ProgramUniforms& t : g_cache.programs) t = ProgramUniforms{};
    g_cache.current = &g_cache.shared;
    g_cache.uses = 0;
    g_cache.checked_program = 0;
    g_cache.rejections = 0;
    g_cache.key_settings = KeySettingsMemo{};
    for (int32_t& l : g_gx_current_locations.loc) l = -1;
}

// Filtering of the game's textures and the alpha-test recorder.
#include "pc_port/texture/texture_filter.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/gx/gx_backend.h"
#include "pc_port/gx/gx_gl.h"
#include "pc_port/gx/gx_state.h"
#include "pc_port/gx/gx_submit.h"
#include "pc_port/texture/hooks/vr_render.h"
#include "pc_port/texture/texture_coverage.h"
#include "pc_port/texture/texture_gl.h"
#include "pc_port/texture/texture_registry.h"
#include "pc_port/texture/texture_upload.h"

namespace {

// Sets the filter modes and anisotropy of GL textures and records which textures are drawn with an
// alpha test. pc_gx_apply_texture_filtering picks where the mips come from: a pack's own levels, a
// coverage chain or glGenerateMipmap. pc_gx_apply_game_filter puts the game's own modes from the
// registry on a texture, once for each GL texture a key gets. pc_gx_record_alpha_test reduces the
// compare state to the smallest alpha that passes and enters it in the coverage table, which the
// mip builder reads at upload. The anisotropy level, the switches and the last analysis live in
// g_filter.
struct AlphaState {
    int32_t comp0 = -1, comp1 = -1, op = -1;
    float ref0 = 0, ref1 = 0;
    bool operator==(const AlphaState&) const = default;
};

struct FilterState {
    int anisotropy = 0;
    bool summary_logged = false;
    bool first_generated_logged = false;
    bool first_pack_logged = false;
    // BRIMWATER_TEST_COVERAGE: read once.
    bool coverage_read = false;
    bool coverage_never = false;
    double coverage_delay_s = 0.0;
    bool coverage_started = false;
    std::chrono::steady_clock::time_point coverage_first{};
    bool coverage_announced = false;
    // Other switches, read once.
    bool switches_read = false;
    bool no_minfilter_upgrade = false;
    bool debug_filter = false;
    uint32_t debug_lines = 0;
    AlphaState last;
    // False until the first analysis, so the default state in last is not taken for a cached one.
    bool last_valid_state = false;
    PcAlphaTestAnalysis last_result;
    uint64_t analyses = 0;
};

FilterState g_filter;

void read_switches() {
    if (g_filter.switches_read) return;
    g_filter.switches_read = true;
    g_filter.no_minfilter_upgrade = std::getenv("BRIMWATER_TEST_GX_MINFILTER") != nullptr;
    g_filter.debug_filter = std::getenv("BRIMWATER_DEBUG_TEXFILTER") != nullptr;
}

void once(bool& flag, const char* line) {
    if (flag) return;
    flag = true;
    std::printf("%s", line);
    std::fflush(stdout);
}

void set_anisotropy(float value) {
    const PcTexCaps& caps = pc_tex_caps();
    // Without the extension GL does not know this parameter and would raise an error.
    if (caps.anisotropy) pc_gl.glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY, value);
}

// The anisotropy a mipmapped texture gets: the level within 1 .. the driver's.
float anisotropy_value() {
    // A level of 16 on a driver that allows 8 gives 8; a level of 0 gives 1.
    const float level = std::max(1.0f, float(g_filter.anisotropy));
    return std::min(pc_tex_caps().max_anisotropy, level);
}

// Alpha is the left operand and the reference the right: comparison 1 with reference 128 passes
// 127 but not 128. Values outside 0 to 6 pass everything.
bool passes(int32_t comp, int a, int r) {
    switch (comp) {
    case 0: return false;
    case 1: return a < r;
    case 2: return a == r;
    case 3: return a <= r;
    case 4: return a > r;
    case 5: return a != r;
    case 6: return a >= r;
    default: return true;
    }
}

// BRIMWATER_TEST_COVERAGE: true while the recorder must not run yet.
bool coverage_held_back() {
    if (!g_filter.coverage_read) {
        g_filter.coverage_read = true;
        const char* v = std::getenv("BRIMWATER_TEST_COVERAGE");
        // Unset or empty leaves the recorder on. A positive number is a delay in seconds; zero, a
        // negative number or text that is not a number turns the recorder off for good.
        if (v && *v) {
            const double d = std::strtod(v, nullptr);
            if (d <= 0)
                g_filter.coverage_never = true;
            else
                g_filter.coverage_delay_s = d;
        }
    }
    if (g_filter.coverage_never) return true;
    if (g_filter.coverage_delay_s <= 0) return false;
    const auto now = std::chrono::steady_clock::now();
    // The delay runs from the first call that gets here, not from program start.
    if (!g_filter.coverage_started) {
        g_filter.coverage_started = true;
        g_filter.coverage_first = now;
    }
    if (std::chrono::duration<double>(now - g_filter.coverage_first).count() < g_filter.coverage_delay_s) return true;
    once(g_filter.coverage_announced, "[PC Port] test: coverage-kept mips from now on (BRIMWATER_TEST_COVERAGE)\n");
    return false;
}

// Modes 2 to 5 sample smaller levels. With a maximum level of 0 there is only the base, so they
// fall back to their plain form: mode 5 gives GL_LINEAR at 0 and GL_LINEAR_MIPMAP_LINEAR at 4.
GLint game_min_filter(uint32_t mode, GLint max_level) {
    switch (mode) {
    case 0: return GL_NEAREST;
    case 1: return GL_LINEAR;
    case 2: return max_level < 1 ? GL_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    case 3: return max_level < 1 ? GL_LINEAR : GL_LINEAR_MIPMAP_NEAREST;
    case 4: return max_level < 1 ? GL_NEAREST : GL_NEAREST_MIPMAP_LINEAR;
    case 5: return max_level < 1 ? GL_LINEAR : GL_LINEAR_MIPMAP_LINEAR;
    default: return GL_LINEAR;
    }
}

} // namespace

void pc_gx_apply_texture_filtering(bool want_mipmaps) {
    // An anisotropy level above 1 asks for mipmaps even where the caller does not.
    const bool want = want_mipmaps || g_filter.anisotropy > 1;
    // The lookups go by this record while the GL calls act on the real binding, so a caller must
    // bind the texture and store its name here first.
    const uint32_t texture = g_gx_backend.bound_textures[0];
    const PcTexCaps& caps = pc_tex_caps();
    PcTexRegistry& r = pc_tex_registry();
    bool mipmapped = false;
    auto pack = r.pack_textures.find(texture);
    // A texture in this map never gets generated mipmaps. If its entry is false or no mipmaps are
    // wanted, it ends with the plain linear setting below.
    if (pack != r.pack_textures.end()) {
        if (pack->second && want) {
            pc_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
            once(g_filter.first_pack_logged, "[PC Port] First texture pack mip chain used\n");
            mipmapped = true;
        }
    } else if (pc_gx_in_coverage_chain_set(texture)) {
        // The levels are already uploaded; generating them here would overwrite the scaled alpha.
        if (want) {
            pc_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
            mipmapped = true;
        }
    } else if (want) {
        if (caps.generate_mipmap) {
            pc_gl.glGenerateMipmap(GL_TEXTURE_2D);
            pc_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
            once(g_filter.first_generated_logged, "[PC Port] First mipmapped texture built\n");
        } else {
            pc_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        }
        // Set even when mipmaps cannot be generated, so that the texture still gets its
        // anisotropy.
        mipmapped = true;
    }
    if (mipmapped) {
        pc_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        set_anisotropy(anisotropy_value());
    } else {
        pc_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        pc_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Takes back a higher value from an earlier call, as when the level is lowered.
        set_anisotropy(1.0f);
    }
    if (!g_filter.summary_logged) {
        g_filter.summary_logged = true;
        std::printf("[PC Port] Texture filtering: anisotropy %s (max %.0fx), mipmaps %s\n",
                    caps.anisotropy ? "available" : "unavailable", double(caps.max_anisotropy),
                    caps.generate_mipmap ? "available" : "unavailable");
        std::fflush(stdout);
    }
}

void pc_gx_set_texture_anisotropy(int level) {
    if (level == g_filter.anisotropy) return;
    g_filter.anisotropy = level;
    // The level is stored before this test, so one chosen before GL is loaded still applies to
    // later textures.
    if (!pc_gl_loaded()) return;
    // Draws already batched must go out before their textures' parameters change.
    pc_gx_flush_batch();
    pc_gl.glActiveTexture(GL_TEXTURE0);
    int count = 0;
    for (const auto& [key, texture] : pc_tex_registry().gl_textures) {
        pc_gl.glBindTexture(GL_TEXTURE_2D, texture);
        g_gx_backend.bound_textures[0] = texture;
        // With false the new level alone decides: above 1 mipmaps are wanted, otherwise the
        // texture goes to plain linear.
        pc_gx_apply_texture_filtering(false);
        ++count;
    }
    pc_gl.glBindTexture(GL_TEXTURE_2D, 0);
    g_gx_backend.bound_textures[0] = 0;
    std::printf("[PC Port] Texture filtering changed to %dx, %d textures updated\n", level, count);
    std::fflush(stdout);
}

int pc_gx_texture_anisotropy() { return g_filter.anisotropy; }

void pc_gx_apply_game_filter(uint64_t key, uint32_t texture) {
    PcTexRegistry& r = pc_tex_registry();
    // Held to the end, because the registry entry is read and written throughout.
    std::lock_guard<std::mutex> hold(r.lock);
    auto it = r.filters.find(key);
    // A key whose texture was replaced no longer matches applied_to, so the new texture gets the
    // game's modes as well.
    if (it == r.filters.end() || it->second.applied_to == texture) return;
    read_switches();
    const PcTexGl& gl = pc_tex_gl();
    // These values stand when the queries are unavailable: 1000 is GL's default limit, and the
    // zero sizes below rule out the upgrade.
    GLint saved = 0, max_level = 1000;
    pc_gl.glGetIntegerv(GL_TEXTURE_BINDING_2D, &saved);
    pc_gl.glBindTexture(GL_TEXTURE_2D, texture);
    if (gl.glGetTexParameteriv) gl.glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, &max_level);
    uint32_t min = it->second.min_filter;
    GLint w0 = 0, h0 = 0, w1 = 0;
    if (gl.glGetTexLevelParameteriv) {
        gl.glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w0);
        gl.glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h0);
        gl.glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &w1);
    }
    if (min == 1 && bw_render_eye_targets_ready() && max_level > 0 && !g_filter.no_minfilter_upgrade) {
        // Plain linear becomes mode 5 only if level 1 really has half the base width: 256 needs
        // 128, and a width below 4 needs 1. A mipmap mode on a texture without its smaller levels
        // would make it incomplete.
        const GLint half = w0 < 4 ? 1 : w0 / 2;
        if (w1 > 0 && w1 == half) min = 5;
    }
    if (g_filter.debug_filter && g_filter.debug_lines < 120) {
        ++g_filter.debug_lines;
        std::printf("[PC TexFilter] tex %u %dx%d game min %d mag %d, max level %d, level 1 %s -> min %d\n", texture,
                    int(w0), int(h0), int(it->second.min_filter), int(it->second.mag_filter), int(max_level),
                    w1 > 0 ? "yes" : "no", int(min));
        std::fflush(stdout);
    }
    pc_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, game_min_filter(min, max_level));
    pc_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, it->second.mag_filter == 0 ? GL_NEAREST : GL_LINEAR);
    // The binding found on entry returns, so the backend's record of bound textures, untouched
    // here, stays true.
    pc_gl.glBindTexture(GL_TEXTURE_2D, GLuint(saved));
    it->second.applied_to = texture;
}

PcAlphaTestAnalysis pc_gx_analyse_alpha_compare(int32_t comp0, float ref0, int32_t op, int32_t comp1, float ref1) {
    // References run from 0 to 1 and are rounded to the 0 to 255 scale of the alphas: 0.5 gives
    // 127.5, which becomes 128.
    const int r0 = int(std::lround(ref0 * 255.0f));
    const int r1 = int(std::lround(ref1 * 255.0f));
    int first = -1;
    for (int a = 0; a < 256; ++a) {
        const bool p0 = passes(comp0, a, r0), p1 = passes(comp1, a, r1);
        bool pass;
        switch (op) {
        case 0: pass = p0 && p1; break;
        case 1: pass = p0 || p1; break;
        case 2: pass = p0 != p1; break;
        default: pass = p0 == p1; break;
        }
        if (pass && first < 0) first = a;
        // The passing alphas must form one run that reaches 255, or no single threshold describes
        // them. "At least 128" is valid with first = 128; "not equal to 128" passes 0 and fails at
        // 128, so it is rejected.
        if (!pass && first >= 0) return {};
    }
    // Here 0 means that every alpha passes and -1 that none does; neither is a cut-off to
    // preserve.
    if (first <= 0) return {};
    return {true, uint8_t(first)};
}

uint64_t pc_gx_alpha_test_analyses() { return g_filter.analyses; }

void pc_gx_record_alpha_test() {
    const GXState& s = g_gx;
    if (s.alpha_comp0 == 7 && s.alpha_comp1 == 7) return;
    if (coverage_held_back()) return;
    const AlphaState now{s.alpha_comp0, s.alpha_comp1, s.alpha_op, s.alpha_ref0, s.alpha_ref1};
    // The scan over 256 alphas runs only when the compare state differs from the last one, not on
    // every call.
    if (!(g_filter.last_valid_state && now == g_filter.last)) {
        g_filter.last = now;
        g_filter.last_valid_state = true;
        g_filter.last_result = pc_gx_analyse_alpha_compare(now.comp0, now.ref0, now.op, now.comp1, now.ref1);
        g_filter.analyses += 1;
    }
    const PcAlphaTestAnalysis result = g_filter.last_result;
    // Thresholds of 1 to 15 are analysed but not recorded.
    if (!result.valid || result.threshold <= 15) return;
    const PcTexMaps& maps = pc_tex_maps();
    auto& table = pc_gx_alpha_test_table();
    const int stages = std::min<int>(s.tev_stage_count, 16);
    for (int i = 0; i < stages; ++i) {
        const GXTevStage& st = s.tev_stages[i];
        // Keeps the index into the eight texture maps in range.
        if (st.tex_map < 0 || st.tex_map >= 8) continue;
        const bool takes_alpha =
            st.alpha_in[0] == 4 || st.alpha_in[1] == 4 || st.alpha_in[2] == 4 || st.alpha_in[3] == 4;
        // A texture whose alpha the stage does not take has no bearing on the test through that
        // stage.
        if (!takes_alpha) continue;
        const uint64_t key = maps.key[st.tex_map];
        // The first threshold recorded for a key stands while its entry exists, even if a later
        // draw uses another. Key 0 is never recorded.
        if (key == 0 || table.count(key)) continue;
        PcHostHeapScope host_heap;
        table[key] = result.threshold;
    }
}

void pc_tex_reset_filtering() {
    // The values read from the environment are carried over together with their read flags; a flag
    // kept without its value would leave the switch at its default. The delay's start time is not
    // kept, so the wait begins again.
    const bool switches = g_filter.switches_read;
    const bool no_upgrade = g_filter.no_minfilter_upgrade, debug = g_filter.debug_filter;
    const bool cov_read = g_filter.coverage_read, never = g_filter.coverage_never;
    const double delay = g_filter.coverage_delay_s;
    // The anisotropy level returns to 0 here without touching the parameters of existing GL
    // textures.
    g_filter = FilterState{};
    g_filter.switches_read = switches;
    g_filter.no_minfilter_upgrade = no_upgrade;
    g_filter.debug_filter = debug;
    g_filter.coverage_read = cov_read;
    g_filter.coverage_never = never;
    g_filter.coverage_delay_s = delay;
}

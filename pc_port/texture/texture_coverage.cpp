// Coverage-kept mip chains: each level a 2 x 2 box filter of the level above,
// its alpha scaled by the factor (found by bisection) that keeps the share of
// texels passing the alpha test at the full-size share.
#include "pc_port/texture/texture_coverage.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_set>

#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/gx/gx_gl.h"
#include "pc_port/texture/texture_filter.h"

namespace {

// Builds the smaller levels of alpha-tested textures on the CPU and uploads them.
// pc_gx_build_coverage_mips is the way in: it looks up the key's alpha threshold, has
// pc_gx_coverage_levels compute the pixels by way of pc_gx_coverage_mip_chain, and notes the
// texture in the chain set. Each level is box filtered, counted into a histogram and given the
// alpha factor that search_factor finds. The chain set later tells the filtering code that the
// texture already has its mips. The texture must be bound on GL_TEXTURE_2D before the call.
struct CoverageState {
    std::unordered_map<uint64_t, uint8_t>* table = nullptr;
    std::unordered_set<uint32_t>* chains = nullptr;
    uint32_t chain_count = 0;
    double total_ms = 0.0;
    uint32_t dumps = 0;
    std::once_flag switches_once;
    bool log = false;
    bool log_levels = false;
    std::string dump_folder;
};

CoverageState g_cov;

void read_switches() {
    // The environment is read once per process, and pc_tex_reset_coverage does not read it again.
    // Any value of the log switch turns on the chain lines; one that starts with 2 adds a line per
    // level.
    std::call_once(g_cov.switches_once, [] {
        const char* log = std::getenv("BRIMWATER_LOG_COVERAGE");
        g_cov.log = log != nullptr;
        g_cov.log_levels = log && log[0] == '2';
        const char* dump = std::getenv("BRIMWATER_TEST_COVERAGE_DUMP");
        if (dump) g_cov.dump_folder = dump;
    });
}

std::unordered_set<uint32_t>& chain_set() {
    if (!g_cov.chains) {
        PcHostHeapScope host_heap;
        g_cov.chains = new std::unordered_set<uint32_t>();
    }
    return *g_cov.chains;
}

// The alpha values of a level, counted 16 texels a step; every coverage
// question about the level is then answered over 256 values, not its texels.
struct AlphaHistogram {
    uint32_t count[256] = {};
    size_t texels = 0;
};

AlphaHistogram histogram(const uint8_t* rgba, size_t n) {
    AlphaHistogram h;
    h.texels = n;
    size_t i = 0;
    for (; i + 16 <= n; i += 16)
        for (size_t k = 0; k < 16; ++k) h.count[rgba[4 * (i + k) + 3]] += 1;
    // Takes what is left after the blocks of 16: of 35 texels, the loop above counts 32 and this
    // one 3.
    for (; i < n; ++i) h.count[rgba[4 * i + 3]] += 1;
    return h;
}

// Texels whose alpha, scaled by f, reaches the threshold.
size_t passing(const AlphaHistogram& h, float f, uint8_t threshold) {
    size_t count = 0;
    for (int a = 0; a < 256; ++a) {
        if (!h.count[a]) continue;
        // Rounded and capped just as the final alpha is written, so the count matches the stored
        // texels. With f 1.5 and threshold 128, alpha 85 gives 128.0 and passes, while 84 gives
        // 126.5 and fails.
        const float v = std::min(float(a) * f + 0.5f, 255.0f);
        if (v >= float(threshold)) count += h.count[a];
    }
    return count;
}

double coverage(const AlphaHistogram& h, float f, uint8_t threshold) {
    return double(passing(h, f, threshold)) / double(h.texels);
}

void box_filter(const uint8_t* src, uint32_t w, uint32_t h, uint32_t nw, uint32_t nh, std::vector<uint8_t>& out) {
    out.assign(size_t(nw) * nh * 4, 0);
    for (uint32_t y = 0; y < nh; ++y) {
        // The clamp matters for a side of 1, where both samples fall on row 0; a 4 x 1 level thus
        // still averages to 2 x 1.
        const uint32_t ys[2] = {std::min(2 * y, h - 1), std::min(2 * y + 1, h - 1)};
        for (uint32_t x = 0; x < nw; ++x) {
            const uint32_t xs[2] = {std::min(2 * x, w - 1), std::min(2 * x + 1, w - 1)};
            const uint8_t* t[4] = {src + (size_t(ys[0]) * w + xs[0]) * 4, src + (size_t(ys[0]) * w + xs[1]) * 4,
                                   src + (size_t(ys[1]) * w + xs[0]) * 4, src + (size_t(ys[1]) * w + xs[1]) * 4};
            // Colours are weighted by alpha so that invisible texels do not tint the edges. One
            // texel of red 200 and alpha 255 beside three of alpha 0 gives red (51000 + 127) / 255
            // = 200 and alpha 257 >> 2 = 64.
            const uint32_t s = uint32_t(t[0][3]) + t[1][3] + t[2][3] + t[3][3];
            uint8_t* o = out.data() + (size_t(y) * nw + x) * 4;
            for (int c = 0; c < 3; ++c) {
                if (s > 0) {
                    uint32_t sum = 0;
                    for (int k = 0; k < 4; ++k) sum += uint32_t(t[k][c]) * t[k][3];
                    o[c] = uint8_t((sum + s / 2) / s);
                } else {
                    // With all four alphas at 0 there is no weight to divide by, so the colour is
                    // the plain rounded average.
                    o[c] = uint8_t((uint32_t(t[0][c]) + t[1][c] + t[2][c] + t[3][c] + 2) >> 2);
                }
            }
            o[3] = uint8_t((s + 2) >> 2);
        }
    }
}

// The factor that brings the level's coverage closest to `target`.
float search_factor(const AlphaHistogram& level, double target, uint8_t threshold) {
    // Coverage never falls as the factor grows, so doubling finds an upper bound for the
    // bisection. If even 64 misses the target, hi stays at 64, which is also the largest factor
    // returned.
    float hi = 64.0f;
    for (float f = 2.0f; f <= 64.0f; f *= 2.0f) {
        if (coverage(level, f, threshold) >= target) {
            hi = f;
            break;
        }
    }
    float lo = 0.0f;
    // Keeps lo below the target and hi at or above it, unless hi is the cap of 64. Fourteen
    // halvings narrow a start of 0 to 2 down to about 0.0001.
    for (int step = 0; step < 14; ++step) {
        const float mid = (lo + hi) * 0.5f;
        if (coverage(level, mid, threshold) < target)
            lo = mid;
        else
            hi = mid;
    }
    // Coverage moves in jumps, one alpha value at a time, so the target may lie between the two
    // ends. The nearer one wins, and a tie goes to hi.
    const float chosen =
        std::fabs(coverage(level, lo, threshold) - target) < std::fabs(coverage(level, hi, threshold) - target) ? lo
                                                                                                                : hi;
    // Alpha is only ever raised: a level that already passes more than the target keeps its own.
    return chosen <= 1.0f ? 1.0f : chosen;
}

void dump_alpha(const uint8_t* rgba, uint32_t w, uint32_t h, uint8_t threshold, int level, const char* what) {
    char path[1024];
    std::snprintf(path, sizeof path, "%s/%02u_t%u_L%d_%s.pgm", g_cov.dump_folder.c_str(), g_cov.dumps,
                  unsigned(threshold), level, what);
    // The folder is not created here; a file that cannot be opened is skipped without a message.
    std::FILE* f = std::fopen(path, "wb");
    if (!f) return;
    std::fprintf(f, "P5\n%d %d\n255\n", int(w), int(h));
    for (size_t i = 0; i < size_t(w) * h; ++i) std::fputc(rgba[4 * i + 3], f);
    std::fclose(f);
}

} // namespace

// Made on first use. A reset empties the table but does not free it, so references to it stay
// valid.
std::unordered_map<uint64_t, uint8_t>& pc_gx_alpha_test_table() {
    if (!g_cov.table) {
        PcHostHeapScope host_heap;
        g_cov.table = new std::unordered_map<uint64_t, uint8_t>();
    }
    return *g_cov.table;
}

bool pc_gx_in_coverage_chain_set(uint32_t texture) { return g_cov.chains && g_cov.chains->count(texture) != 0; }

std::vector<PcCoverageLevel> pc_gx_coverage_levels(const uint8_t* rgba, uint32_t width, uint32_t height,
                                                   uint8_t threshold) {
    read_switches();
    std::vector<PcCoverageLevel> kept;
    if (width <= 1 && height <= 1) return kept;
    const size_t n0 = size_t(width) * height;
    if (n0 == 0) return kept;
    const size_t p0 = passing(histogram(rgba, n0), 1.0f, threshold);
    // Averaging alphas that all lie on one side of the threshold keeps them on that side, at every
    // level, so neither case needs a factor.
    if (p0 == 0 || p0 == n0) return kept;
    const double target = double(p0) / double(n0);
    // Dumps the first 12 textures, counted 0 to 11, whose sides are both at least 64.
    const bool dumping = !g_cov.dump_folder.empty() && g_cov.dumps <= 11 && width > 63 && height > 63;
    std::vector<uint8_t> source(rgba, rgba + n0 * 4), next;
    uint32_t w = width, h = height;
    bool scaled = false;
    for (int level = 1;; ++level) {
        if (dumping && level == 1) dump_alpha(source.data(), w, h, threshold, 0, "base");
        // Each side halves until it reaches 1 and then stays there: 64 x 16 gives 32 x 8, 16 x 4,
        // 8 x 2, 4 x 1, 2 x 1 and 1 x 1.
        const uint32_t nw = std::max(1u, w / 2), nh = std::max(1u, h / 2);
        box_filter(source.data(), w, h, nw, nh, next);
        const size_t n = size_t(nw) * nh;
        const AlphaHistogram boxed = histogram(next.data(), n);
        const float factor = search_factor(boxed, target, threshold);
        // One level above this limit is enough to keep the whole chain, including the levels that
        // need no change.
        if (factor > 1.001f) scaled = true;
        if (g_cov.log_levels) {
            std::printf(
                "[PC Port]   coverage level %d %dx%d: %.3f of texels pass at full size, %.3f boxed, %.3f with "
                "alpha x%.3f\n",
                level, int(nw), int(nh), target, coverage(boxed, 1.0f, threshold), coverage(boxed, factor, threshold),
                double(factor));
        }
        PcCoverageLevel out{nw, nh, next};
        // The factor goes into the copy only. The next level is filtered from the unscaled pixels,
        // so factors do not multiply from level to level.
        for (size_t i = 0; i < n; ++i) {
            out.rgba[4 * i + 3] = uint8_t(std::min(float(next[4 * i + 3]) * factor + 0.5f, 255.0f));
        }
        if (dumping) {
            dump_alpha(next.data(), nw, nh, threshold, level, "box");
            dump_alpha(out.rgba.data(), nw, nh, threshold, level, "kept");
        }
        kept.push_back(std::move(out));
        if (nw == 1 && nh == 1) break;
        source.swap(next);
        w = nw;
        h = nh;
    }
    if (dumping) g_cov.dumps += 1;
    if (!scaled) kept.clear();
    return kept;
}

int pc_gx_coverage_mip_chain(const uint8_t* rgba, uint32_t width, uint32_t height, uint8_t threshold) {
    PcHostHeapScope host_heap;
    const std::vector<PcCoverageLevel> levels = pc_gx_coverage_levels(rgba, width, height, threshold);
    if (levels.empty()) return 0;
    for (size_t k = 0; k < levels.size(); ++k) {
        // Level 0 is the base and is not sent here, so entry k becomes level k + 1.
        pc_gl.glTexImage2D(GL_TEXTURE_2D, GLint(k + 1), GL_RGBA, GLsizei(levels[k].width), GLsizei(levels[k].height), 0,
                           GL_RGBA, GL_UNSIGNED_BYTE, levels[k].rgba.data());
    }
    pc_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, GLint(levels.size()));
    return int(levels.size());
}

void pc_gx_build_coverage_mips(uint64_t key, uint32_t texture, const uint8_t* rgba, uint32_t width, uint32_t height,
                               bool mipmap) {
    read_switches();
    // A texture uploaded again may no longer qualify. Its old membership goes first, and the level
    // limit returns to GL's default of 1000, so that the filtering code does not take stale levels
    // for a current chain.
    if (pc_gx_in_coverage_chain_set(texture)) {
        g_cov.chains->erase(texture);
        pc_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 1000);
    }
    // Without mipmaps or anisotropy the smaller levels would not be sampled.
    if (!mipmap && pc_gx_texture_anisotropy() <= 1) return;
    auto& table = pc_gx_alpha_test_table();
    auto it = table.find(key);
    if (it == table.end()) return;
    const auto start = std::chrono::steady_clock::now();
    const int levels = pc_gx_coverage_mip_chain(rgba, width, height, it->second);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // Analyses that end without a chain count towards the total too.
    g_cov.total_ms += ms;
    if (levels == 0) {
        // Spares later uploads of this key the same analysis, unless the recorder enters it again.
        // The iterator is invalid from here on.
        table.erase(it);
        return;
    }
    {
        PcHostHeapScope host_heap;
        // Without this entry pc_gx_apply_texture_filtering would generate mipmaps over the levels
        // just uploaded.
        chain_set().insert(texture);
    }
    g_cov.chain_count += 1;
    if (g_cov.log || g_cov.chain_count <= 3 || g_cov.chain_count % 100 == 0) {
        std::printf(
            "[PC Port] alpha-tested texture %ux%u: a coverage-kept mip chain (%d levels, alpha test at %u) in "
            "%.2f ms; %u such so far, %.1f ms in all\n",
            width, height, levels, unsigned(it->second), ms, g_cov.chain_count, g_cov.total_ms);
        std::fflush(stdout);
    }
}

uint32_t pc_gx_coverage_chain_count() { return g_cov.chain_count; }
double pc_gx_coverage_total_ms() { return g_cov.total_ms; }

void pc_tex_reset_coverage() {
    // The fields are reset one by one because a std::once_flag cannot be assigned. The switches
    // keep their values.
    if (g_cov.table) g_cov.table->clear();
    if (g_cov.chains) g_cov.chains->clear();
    g_cov.chain_count = 0;
    g_cov.total_ms = 0.0;
    g_cov.dumps = 0;
}

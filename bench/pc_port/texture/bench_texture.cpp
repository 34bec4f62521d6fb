// Texture decoding, naming, coverage chains and BC7 encoding, each beside the
// peer its target is measured against.
#include <benchmark/benchmark.h>
#include <xxhash.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "pc_port/platform/bytes.h"
#include "pc_port/texture/texpack_codecs.h"
#include "pc_port/texture/texture_coverage.h"
#include "pc_port/texture/texture_format.h"
#include "pc_port/texture/texture_hash.h"
#include "tests/support/bench_ratios.h"
#include "tests/support/console_texture_writer.h"

namespace {

// The textures' side; a sanitizer tree, where CTest only runs the benchmarks
// once, takes an eighth of it.
#if defined(ZB_SANITIZE)
constexpr uint32_t kSide = 128;
#else
constexpr uint32_t kSide = 1024;
#endif

std::vector<uint8_t> random_bytes(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> v;
    v.reserve(n);
    while (v.size() < n) v.push_back(uint8_t(rng()));
    return v;
}

void BM_MemcpyOutput(benchmark::State& state) {
    const std::vector<uint8_t> src(size_t(kSide) * kSide * 4, 7);
    std::vector<uint8_t> dst(src.size());
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), src.size());
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(dst.size()));
}
BENCHMARK(BM_MemcpyOutput)->Repetitions(zbbench::repetitions(7));

// The texels the decode wrote into an output that began clear: most show
// (random blocks and the mixed texture have few clear texels), and a decode
// that refused its input wrote none.
void requireDecoded(benchmark::State& state, const std::vector<uint8_t>& out) {
    zbbench::require_work(state, "texels_shown", zbbench::painted_pixels(out), double(kSide) * kSide / 4);
}

void BM_Decode(benchmark::State& state) {
    const uint32_t format = uint32_t(state.range(0));
    const auto src = random_bytes(size_t(pc_tex_level_size(format, kSide, kSide)), format);
    std::vector<uint8_t> out(size_t(kSide) * kSide * 4);
    for (auto _ : state) {
        pc_tex_decode_direct(src.data(), src.size(), kSide, kSide, format, out.data());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.size()));
    requireDecoded(state, out);
}
BENCHMARK(BM_Decode)
    ->Arg(PC_TEX_RGB565)
    ->Arg(PC_TEX_RGB555_ARGB3444)
    ->Arg(PC_TEX_RGBA8)
    ->Arg(PC_TEX_BC1_TILED)
    ->Repetitions(zbbench::repetitions(7));

// RGB555/ARGB3444 as a texture of that format looks: soft shapes of opaque
// texels (bit 15 set) in a translucent surround, with ragged edges, so the
// mode changes in runs of uneven length rather than at every texel or never.
std::vector<uint8_t> rgb5a3_mix() {
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> jitter(-0.25f, 0.25f);
    return zbtest::tex::tile(kSide, kSide, 16, [&](uint32_t x, uint32_t y) {
        const float fx = float(x) / 37.0f, fy = float(y) / 29.0f;
        const float cover = 0.5f + 0.3f * std::sin(fx) * std::cos(fy) + 0.2f * std::sin(0.37f * fx + 0.61f * fy);
        const float c = cover + jitter(rng);
        const uint32_t r = (x >> 5) & 31, g = (y >> 5) & 31, b = ((x + y) >> 6) & 31;
        if (c > 0.55f) return 0x8000u | r << 10 | g << 5 | b;
        const uint32_t a = c <= 0.0f ? 0u : uint32_t(c / 0.55f * 7.0f) & 7;
        return a << 12 | (r >> 1) << 8 | (g >> 1) << 4 | (b >> 1);
    });
}

void BM_DecodeRgb5a3Mix(benchmark::State& state) {
    const auto src = rgb5a3_mix();
    std::vector<uint8_t> out(size_t(kSide) * kSide * 4);
    for (auto _ : state) {
        pc_tex_decode_direct(src.data(), src.size(), kSide, kSide, PC_TEX_RGB555_ARGB3444, out.data());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.size()));
    requireDecoded(state, out);
}
BENCHMARK(BM_DecodeRgb5a3Mix)->Repetitions(zbbench::repetitions(7));

// The straightforward RGB555/ARGB3444 decoder the fast one is held against:
// block by block, one texel at a time, a branch on the mode bit.
void plain_rgb5a3(const uint8_t* src, uint8_t* out) {
    const size_t pitch = size_t(kSide) * 4;
    for (uint32_t by = 0; by < kSide / 4; ++by)
        for (uint32_t bx = 0; bx < kSide / 4; ++bx, src += 32)
            for (uint32_t k = 0; k < 16; ++k) {
                const uint16_t v = pcplat::read_be16(src + 2 * k);
                uint8_t* o = out + (by * 4 + k / 4) * pitch + (bx * 4 + k % 4) * 4;
                if (v & 0x8000) {
                    o[0] = pc_widen5((v >> 10) & 31);
                    o[1] = pc_widen5((v >> 5) & 31);
                    o[2] = pc_widen5(v & 31);
                    o[3] = 255;
                } else {
                    o[0] = pc_widen4((v >> 8) & 15);
                    o[1] = pc_widen4((v >> 4) & 15);
                    o[2] = pc_widen4(v & 15);
                    o[3] = pc_widen3((v >> 12) & 7);
                }
            }
}

void BM_PlainRgb5a3(benchmark::State& state) {
    const auto src = state.range(0) ? rgb5a3_mix() : random_bytes(size_t(kSide) * kSide * 2, PC_TEX_RGB555_ARGB3444);
    std::vector<uint8_t> out(size_t(kSide) * kSide * 4);
    for (auto _ : state) {
        plain_rgb5a3(src.data(), out.data());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.size()));
}
BENCHMARK(BM_PlainRgb5a3)->ArgName("mix")->Arg(0)->Arg(1)->Repetitions(zbbench::repetitions(7));

// 1 MiB of INDEX8: 1024 x 1024 texels.
void BM_Xxh64OneMiB(benchmark::State& state) {
    const auto image = random_bytes(size_t(1) << 20, 1);
    for (auto _ : state) benchmark::DoNotOptimize(XXH64(image.data(), image.size(), 0));
}
BENCHMARK(BM_Xxh64OneMiB);

void BM_NameIndex8OneMiB(benchmark::State& state) {
    const auto image = random_bytes(size_t(1) << 20, 1);
    const auto palette = random_bytes(512, 2);
    char name[PC_TEX_NAME_SIZE];
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            pc_gx_texture_hash_name(image.data(), 1024, 1024, PC_TEX_INDEX8, 0, palette.data(), 256, name));
    }
}
BENCHMARK(BM_NameIndex8OneMiB);

// An alpha-tested 256 x 256 base: sparse opaque texels that thin out when
// filtered.
std::vector<uint8_t> foliage() {
    std::vector<uint8_t> px(256 * 256 * 4, 200);
    std::mt19937 rng(3);
    for (size_t i = 0; i < 256 * 256; ++i) px[4 * i + 3] = (rng() % 4 == 0) ? 255 : 0;
    return px;
}

void BM_PlainBoxChain256(benchmark::State& state) {
    const auto base = foliage();
    std::vector<uint8_t> a, b;
    for (auto _ : state) {
        a = base;
        uint32_t w = 256;
        while (w > 1) {
            const uint32_t n = w / 2;
            b.assign(size_t(n) * n * 4, 0);
            for (uint32_t y = 0; y < n; ++y)
                for (uint32_t x = 0; x < n; ++x)
                    for (int c = 0; c < 4; ++c) {
                        const uint32_t s = a[((2 * y) * w + 2 * x) * 4 + c] + a[((2 * y) * w + 2 * x + 1) * 4 + c] +
                                           a[((2 * y + 1) * w + 2 * x) * 4 + c] +
                                           a[((2 * y + 1) * w + 2 * x + 1) * 4 + c];
                        b[(y * n + x) * 4 + c] = uint8_t((s + 2) >> 2);
                    }
            a.swap(b);
            w = n;
        }
        benchmark::DoNotOptimize(a.data());
    }
}
BENCHMARK(BM_PlainBoxChain256);

void BM_CoverageChain256(benchmark::State& state) {
    const auto base = foliage();
    for (auto _ : state) benchmark::DoNotOptimize(pc_gx_coverage_levels(base.data(), 256, 256, 128));
}
BENCHMARK(BM_CoverageChain256);

void BM_EncodeBc7_1024(benchmark::State& state) {
    const auto image = random_bytes(size_t(kSide) * kSide * 4, 9);
    uint8_t texels[64], block[16];
    for (auto _ : state) {
        for (uint32_t by = 0; by < kSide / 4; ++by)
            for (uint32_t bx = 0; bx < kSide / 4; ++bx) {
                for (int r = 0; r < 4; ++r)
                    std::memcpy(texels + 16 * r, image.data() + ((by * 4 + r) * kSide + bx * 4) * 4, 16);
                pc_texpack_encode_bc7(texels, block);
                benchmark::DoNotOptimize(block);
            }
    }
    state.counters["blocks/s"] =
        benchmark::Counter(double(state.iterations()) * (kSide / 4) * (kSide / 4), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EncodeBc7_1024)->Unit(benchmark::kMillisecond);

} // namespace

// Decoding against a memcpy of its output. RGB555/ARGB3444 is held at twice
// the speed of the branching decoder it replaced: that one took 70.8 (random)
// and 57.2 (mix) memcpys of the output, and ran 7-9% faster than the plain
// branching decoder here, so twice its speed is at most 0.45 of the plain's
// time.
int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(argc, argv, [] {
        return std::vector<zbbench::Ratio>{
            {"RGB565 random against a memcpy of the output", "BM_Decode/4", "BM_MemcpyOutput", 0},
            {"RGBA8 random against a memcpy of the output", "BM_Decode/6", "BM_MemcpyOutput", 0},
            {"BC1_TILED random against a memcpy of the output", "BM_Decode/14", "BM_MemcpyOutput", 0},
            {"RGB5A3 random against a memcpy of the output", "BM_Decode/5", "BM_MemcpyOutput", 35.4},
            {"RGB5A3 mix against a memcpy of the output", "BM_DecodeRgb5a3Mix", "BM_MemcpyOutput", 28.6},
            {"RGB5A3 random against the plain branching decoder", "BM_Decode/5", "BM_PlainRgb5a3/mix:0", 0.45},
            {"RGB5A3 mix against the plain branching decoder", "BM_DecodeRgb5a3Mix", "BM_PlainRgb5a3/mix:1", 0.45},
        };
    });
}

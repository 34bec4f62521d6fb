// Texture decoding, naming, coverage chains and BC7 encoding, each beside the
// peer its target is measured against.
#include <benchmark/benchmark.h>
#include <xxhash.h>

#include <cstring>
#include <random>
#include <vector>

#include "pc_port/texture/texpack_codecs.h"
#include "pc_port/texture/texture_coverage.h"
#include "pc_port/texture/texture_format.h"
#include "pc_port/texture/texture_hash.h"

namespace {

constexpr uint32_t kSide = 1024;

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
BENCHMARK(BM_MemcpyOutput);

void BM_Decode(benchmark::State& state) {
    const uint32_t format = uint32_t(state.range(0));
    const auto src = random_bytes(size_t(pc_tex_level_size(format, kSide, kSide)), format);
    std::vector<uint8_t> out(size_t(kSide) * kSide * 4);
    for (auto _ : state) {
        pc_tex_decode_direct(src.data(), src.size(), kSide, kSide, format, out.data());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.size()));
}
BENCHMARK(BM_Decode)->Arg(PC_TEX_RGB565)->Arg(PC_TEX_RGBA8)->Arg(PC_TEX_BC1_TILED);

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

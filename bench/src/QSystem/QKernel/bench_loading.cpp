// Loading speed: Yaz0 expansion against LZ4's fast decoder and zlib's inflate
// of the same bytes (output bytes per second) on three corpora: game-like
// mixed data, a literal-heavy stream and one of long matches; the streamed
// expansion from a disc file against the in-memory one; and a 16 MiB plain
// load against fread.
//
// The mixed payload imitates game data: vertex-like float records, index
// runs, strings and zero padding, with some noise.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <lz4.h>
#include <unistd.h>
#include <zlib.h>

#include "QSystem/QKernel/QKRDecoder.h"
#include "QSystem/QKernel/QKRDvdRipper.h"
#include "QSystem/QKernel/QKRExpHeap.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "pc_port/bramlow_stubs/os/os_arena.h"
#include "pc_port/bramlow_stubs/disc/pc_dvd.h"
#include "tests/support/bench_ratios.h"
#include "tests/support/files.h"
#include "tests/support/yaz_writer.h"

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

namespace {

// The corpus and the plain file, whole KiB (a token amount in a sanitizer
// tree, where CTest only sees that every case runs).
constexpr size_t kPayload = size_t(zbbench::scaledWork(4 << 10)) << 10;
constexpr size_t kPlain = size_t(zbbench::scaledWork(16 << 10)) << 10;

void appendNoise(Bytes& b, std::mt19937& rng, int count) {
    for (int i = 0; i < count; ++i) b.push_back(uint8_t(rng()));
}

// `len` bytes copied from `dist` back, one at a time as an expansion makes them.
void appendRepeat(Bytes& b, size_t dist, int len) {
    for (int i = 0; i < len; ++i) b.push_back(b[b.size() - dist]);
}

Bytes makePayload(size_t n) {
    std::mt19937 rng(12345);
    Bytes b;
    b.reserve(n + 4096);
    const char* names[] = {"joint_root", "joint_spine", "mat_body", "tex_leaf", "anim_walk", "anim_run"};
    while (b.size() < n) {
        switch (rng() % 5) {
        case 0: { // float records: position, normal, uv with small steps
            float base[8];
            for (float& f : base) f = float(rng() % 1000) / 10.0f;
            const int count = 16 + int(rng() % 64);
            for (int i = 0; i < count; ++i) {
                for (int k = 0; k < 8; ++k) {
                    float v = base[k] + float(rng() % 4) * 0.25f;
                    uint8_t raw[4];
                    std::memcpy(raw, &v, 4);
                    b.insert(b.end(), raw, raw + 4);
                }
            }
            break;
        }
        case 1: { // index runs
            uint16_t at = uint16_t(rng());
            const int count = 32 + int(rng() % 96);
            for (int i = 0; i < count; ++i) {
                const uint16_t v = uint16_t(at + i / 3 + (i % 3));
                b.push_back(uint8_t(v >> 8));
                b.push_back(uint8_t(v));
            }
            break;
        }
        case 2: { // names and padding
            const char* s = names[rng() % 6];
            b.insert(b.end(), s, s + std::strlen(s));
            b.insert(b.end(), 1 + rng() % 24, 0);
            break;
        }
        default: // noise
            appendNoise(b, rng, 8 + int(rng() % 56));
        }
    }
    b.resize(n);
    return b;
}

// `n` bytes made by repeated steps of `step` with the generator seeded by `seed`.
template <class Step>
Bytes generated(size_t n, uint32_t seed, Step step) {
    std::mt19937 rng(seed);
    Bytes b;
    b.reserve(n + 2048);
    while (b.size() < n) step(b, rng);
    b.resize(n);
    return b;
}

// Mostly noise: repeats of 4 to 12 bytes from up to 2 KiB back between runs
// of 40 to 120 random bytes, so that most output comes from literals.
Bytes makeLiteralHeavy(size_t n) {
    return generated(n, 777, [](Bytes& b, std::mt19937& rng) {
        appendNoise(b, rng, 40 + int(rng() % 81));
        const size_t dist = 1 + rng() % std::min<size_t>(2048, b.size());
        appendRepeat(b, dist, 4 + int(rng() % 9));
    });
}

// After 4 KiB of noise, long repeats: 64 to 1024 bytes from 16 to 4096 back
// (one in eight a run from 1 to 15 back), each followed by one to three
// random bytes.
Bytes makeLongMatches(size_t n) {
    return generated(n, 4242, [](Bytes& b, std::mt19937& rng) {
        if (b.empty()) appendNoise(b, rng, 4096);
        const size_t dist = rng() % 8 == 0 ? 1 + rng() % 15 : 16 + rng() % (4096 - 15);
        appendRepeat(b, dist, 64 + int(rng() % 961));
        appendNoise(b, rng, 1 + int(rng() % 3));
    });
}

enum CorpusKind { kMixed, kLiterals, kLongMatches };

// One corpus and its three compressed forms.
struct Corpus {
    Bytes plain, szs, zlib, lz4;
};

Bytes zlibCompress(const Bytes& plain) {
    uLongf len = compressBound(uLong(plain.size()));
    Bytes out(len);
    compress2(out.data(), &len, plain.data(), uLong(plain.size()), Z_DEFAULT_COMPRESSION);
    out.resize(len);
    return out;
}

Bytes lz4Compress(const Bytes& plain) {
    Bytes out(size_t(LZ4_compressBound(int(plain.size()))));
    const int len = LZ4_compress_default(reinterpret_cast<const char*>(plain.data()),
                                         reinterpret_cast<char*>(out.data()), int(plain.size()), int(out.size()));
    out.resize(size_t(std::max(len, 0)));
    return out;
}

Corpus makeCorpus(Bytes plain) {
    Corpus c;
    c.szs = zbtest::yaz0_compress(plain);
    c.zlib = zlibCompress(plain);
    c.lz4 = lz4Compress(plain);
    c.plain = std::move(plain);
    return c;
}

// Made on first use.
const Corpus& corpus(CorpusKind kind) {
    static const Corpus mixed = makeCorpus(makePayload(kPayload));
    static const Corpus literals = makeCorpus(makeLiteralHeavy(kPayload));
    static const Corpus longMatches = makeCorpus(makeLongMatches(kPayload));
    return kind == kMixed ? mixed : kind == kLiterals ? literals : longMatches;
}

const Bytes& payload() { return corpus(kMixed).plain; }
const Bytes& payloadSzs() { return corpus(kMixed).szs; }

// A temporary install folder with the benchmark files, made the working folder.
class BenchTree {
public:
    BenchTree() {
        root_ = fs::temp_directory_path() / ("zb-bench-loading-" + std::to_string(getpid()));
        fs::create_directories(root_ / "assets");
        write("payload.szs", payloadSzs());
        write("plain.bin", makePayload(kPlain));
        fs::current_path(root_);
    }
    ~BenchTree() {
        std::error_code ec;
        fs::current_path(fs::temp_directory_path(), ec);
        fs::remove_all(root_, ec);
    }

private:
    void write(const char* name, const Bytes& b) const {
        zbtest::writeFile(root_ / "assets" / name, b.data(), b.size());
    }
    fs::path root_;
};

BenchTree& tree() {
    static BenchTree t;
    return t;
}

constexpr int kRepetitions = 9;

// Output bytes per second, and the corpus's compression ratio in the format.
void finishRun(benchmark::State& state, const Bytes& out, const Corpus& c, size_t compressed) {
    if (out != c.plain) zbbench::fail_check(state, "wrong output");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(c.plain.size()));
    state.counters["ratio"] = double(c.plain.size()) / double(compressed);
}

void BM_Yaz0Expand_4MiB(benchmark::State& state, CorpusKind kind) {
    const Corpus& c = corpus(kind);
    Bytes out(c.plain.size());
    for (auto _ : state) {
        const QKRDecoder::Result r =
            QKRDecoder::decodeSZS(c.szs.data(), uint32_t(c.szs.size()), out.data(), uint32_t(out.size()), 0);
        if (!r.ok() || r.written != out.size()) zbbench::fail_check(state, "expansion failed");
        benchmark::ClobberMemory();
    }
    finishRun(state, out, c, c.szs.size());
}

void BM_Lz4Decode_4MiB(benchmark::State& state, CorpusKind kind) {
    const Corpus& c = corpus(kind);
    Bytes out(c.plain.size());
    for (auto _ : state) {
        const int n = LZ4_decompress_safe(reinterpret_cast<const char*>(c.lz4.data()),
                                          reinterpret_cast<char*>(out.data()), int(c.lz4.size()), int(out.size()));
        if (n != int(out.size())) zbbench::fail_check(state, "LZ4 decoding failed");
        benchmark::ClobberMemory();
    }
    finishRun(state, out, c, c.lz4.size());
}

void BM_ZlibInflate_4MiB(benchmark::State& state, CorpusKind kind) {
    const Corpus& c = corpus(kind);
    Bytes out(c.plain.size());
    for (auto _ : state) {
        uLongf len = uLongf(out.size());
        if (uncompress(out.data(), &len, c.zlib.data(), uLong(c.zlib.size())) != Z_OK || len != out.size())
            zbbench::fail_check(state, "inflate failed");
        benchmark::ClobberMemory();
    }
    finishRun(state, out, c, c.zlib.size());
}

// The floor: copying the expanded bytes.
void BM_Memcpy_4MiB(benchmark::State& state) {
    const Bytes& plain = payload();
    Bytes out(plain.size());
    for (auto _ : state) {
        std::memcpy(out.data(), plain.data(), plain.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(plain.size()));
}

#define ZB_CODEC_BENCH(fn, name, kind)                    \
    BENCHMARK_CAPTURE(fn, name, kind)                     \
        ->Unit(benchmark::kMillisecond)                   \
        ->Repetitions(zbbench::repetitions(kRepetitions)) \
        ->ReportAggregatesOnly(true)
ZB_CODEC_BENCH(BM_Yaz0Expand_4MiB, mixed, kMixed);
ZB_CODEC_BENCH(BM_Yaz0Expand_4MiB, literals, kLiterals);
ZB_CODEC_BENCH(BM_Yaz0Expand_4MiB, long_matches, kLongMatches);
ZB_CODEC_BENCH(BM_Lz4Decode_4MiB, mixed, kMixed);
ZB_CODEC_BENCH(BM_Lz4Decode_4MiB, literals, kLiterals);
ZB_CODEC_BENCH(BM_Lz4Decode_4MiB, long_matches, kLongMatches);
ZB_CODEC_BENCH(BM_ZlibInflate_4MiB, mixed, kMixed);
ZB_CODEC_BENCH(BM_ZlibInflate_4MiB, literals, kLiterals);
ZB_CODEC_BENCH(BM_ZlibInflate_4MiB, long_matches, kLongMatches);
#undef ZB_CODEC_BENCH
BENCHMARK(BM_Memcpy_4MiB)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(zbbench::repetitions(kRepetitions))
    ->ReportAggregatesOnly(true);

// The game's heaps over a 96 MiB arena, made once; loads land in them.
QKRHeap* gameHeap() {
    static QKRHeap* heap = [] {
        constexpr size_t kArena = 96u << 20;
        void* block = std::aligned_alloc(32, kArena);
        pc_os_set_arena_lo(block);
        pc_os_set_arena_hi(static_cast<char*>(block) + kArena);
        return static_cast<QKRHeap*>(QKRExpHeap::createRoot(false));
    }();
    return heap;
}

// The streamed expansion of a Yaz0 disc file into a heap, as archives load.
void BM_Yaz0Streamed_4MiB(benchmark::State& state) {
    tree();
    QKRHeap* heap = gameHeap();
    {
        auto* first = static_cast<uint8_t*>(
            QKRDvdRipper::loadToMainRAM("/payload.szs", nullptr, 1, 0, heap, 1, 0, nullptr, nullptr));
        const bool right = first && std::memcmp(first, payload().data(), kPayload) == 0;
        QKRHeap::free(first, heap);
        if (!right) {
            zbbench::fail_check(state, "wrong output");
            return;
        }
    }
    for (auto _ : state) {
        uint32_t size = 0;
        auto* out = static_cast<uint8_t*>(
            QKRDvdRipper::loadToMainRAM("/payload.szs", nullptr, 1, 0, heap, 1, 0, nullptr, &size));
        if (!out || size != kPayload) {
            zbbench::fail_check(state, "load failed");
            break;
        }
        benchmark::ClobberMemory();
        QKRHeap::free(out, heap);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kPayload));
}
BENCHMARK(BM_Yaz0Streamed_4MiB)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(zbbench::repetitions(kRepetitions))
    ->ReportAggregatesOnly(true);

// A plain 16 MiB file loaded whole into a heap.
void BM_PlainLoad_16MiB(benchmark::State& state) {
    tree();
    QKRHeap* heap = gameHeap();
    for (auto _ : state) {
        uint32_t size = 0;
        void* out = QKRDvdRipper::loadToMainRAM("/plain.bin", nullptr, 1, 0, heap, 1, 0, nullptr, &size);
        if (!out || size != kPlain) {
            zbbench::fail_check(state, "load failed");
            break;
        }
        benchmark::ClobberMemory();
        QKRHeap::free(out, heap);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kPlain));
}
BENCHMARK(BM_PlainLoad_16MiB)->Unit(benchmark::kMillisecond);

void BM_Fread_16MiB(benchmark::State& state) {
    tree();
    Bytes out(kPlain);
    for (auto _ : state) {
        std::FILE* f = std::fopen("assets/plain.bin", "rb");
        if (!f || std::fread(out.data(), 1, out.size(), f) != out.size()) zbbench::fail_check(state, "fread failed");
        if (f) std::fclose(f);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kPlain));
}
BENCHMARK(BM_Fread_16MiB)->Unit(benchmark::kMillisecond);

std::vector<zbbench::Ratio> ratios() {
    std::vector<zbbench::Ratio> r;
    for (const std::string name : {"mixed", "literals", "long_matches"}) {
        const std::string yaz = "BM_Yaz0Expand_4MiB/" + name;
        r.push_back({"Yaz0 expansion, " + name + ", against LZ4_decompress_safe (at most 2x its time)", yaz,
                     "BM_Lz4Decode_4MiB/" + name, 2.0});
        r.push_back({"Yaz0 expansion, " + name + ", against zlib's inflate (at most 1/4 of its time)", yaz,
                     "BM_ZlibInflate_4MiB/" + name, 0.25});
    }
    r.push_back({"Yaz0 expansion, mixed, against memcpy of the expanded bytes", "BM_Yaz0Expand_4MiB/mixed",
                 "BM_Memcpy_4MiB", 0});
    r.push_back({"streamed Yaz0 load of the mixed corpus from a disc file against the in-memory expansion",
                 "BM_Yaz0Streamed_4MiB", "BM_Yaz0Expand_4MiB/mixed", 0});
    return r;
}

} // namespace

int main(int argc, char** argv) { return zbbench::run_and_print_ratios(argc, argv, ratios); }

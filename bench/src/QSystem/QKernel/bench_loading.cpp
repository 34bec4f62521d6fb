// Loading speed: Yaz0 expansion of a 4 MiB payload against zlib's inflate of
// the same payload (output bytes per second), the streamed expansion from a
// disc file against the in-memory one, and a 16 MiB plain load against fread.
//
// The payload imitates game data: vertex-like float records, index runs,
// strings and zero padding, with some noise.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zlib.h>

#include "QSystem/QKernel/QKRDecoder.h"
#include "QSystem/QKernel/QKRDvdRipper.h"
#include "QSystem/QKernel/QKRExpHeap.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "pc_port/bramlow_stubs/os_arena.h"
#include "pc_port/bramlow_stubs/pc_dvd.h"
#include "tests/support/files.h"
#include "tests/support/yaz_writer.h"

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

namespace {

constexpr size_t kPayload = 4u << 20;
constexpr size_t kPlain = 16u << 20;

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
            for (int i = 0, count = 8 + int(rng() % 56); i < count; ++i) b.push_back(uint8_t(rng()));
        }
    }
    b.resize(n);
    return b;
}

const Bytes& payload() {
    static const Bytes p = makePayload(kPayload);
    return p;
}

const Bytes& payloadSzs() {
    static const Bytes c = zbtest::yaz0_compress(payload());
    return c;
}

const Bytes& payloadZlib() {
    static const Bytes c = [] {
        uLongf len = compressBound(uLong(payload().size()));
        Bytes out(len);
        compress2(out.data(), &len, payload().data(), uLong(payload().size()), Z_DEFAULT_COMPRESSION);
        out.resize(len);
        return out;
    }();
    return c;
}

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

void BM_Yaz0Expand_4MiB(benchmark::State& state) {
    const Bytes& src = payloadSzs();
    Bytes out(kPayload);
    for (auto _ : state) {
        const QKRDecoder::Result r =
            QKRDecoder::decodeSZS(src.data(), uint32_t(src.size()), out.data(), uint32_t(out.size()), 0);
        if (!r.ok() || r.written != kPayload) state.SkipWithError("expansion failed");
        benchmark::ClobberMemory();
    }
    if (out != payload()) state.SkipWithError("wrong output");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kPayload));
    state.counters["ratio"] = double(kPayload) / double(src.size());
}
BENCHMARK(BM_Yaz0Expand_4MiB)->Unit(benchmark::kMillisecond);

void BM_ZlibInflate_4MiB(benchmark::State& state) {
    const Bytes& src = payloadZlib();
    Bytes out(kPayload);
    for (auto _ : state) {
        uLongf len = uLongf(out.size());
        if (uncompress(out.data(), &len, src.data(), uLong(src.size())) != Z_OK || len != kPayload)
            state.SkipWithError("inflate failed");
        benchmark::ClobberMemory();
    }
    if (out != payload()) state.SkipWithError("wrong output");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kPayload));
    state.counters["ratio"] = double(kPayload) / double(src.size());
}
BENCHMARK(BM_ZlibInflate_4MiB)->Unit(benchmark::kMillisecond);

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
            state.SkipWithError("wrong output");
            return;
        }
    }
    for (auto _ : state) {
        uint32_t size = 0;
        auto* out = static_cast<uint8_t*>(
            QKRDvdRipper::loadToMainRAM("/payload.szs", nullptr, 1, 0, heap, 1, 0, nullptr, &size));
        if (!out || size != kPayload) {
            state.SkipWithError("load failed");
            break;
        }
        benchmark::ClobberMemory();
        QKRHeap::free(out, heap);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kPayload));
}
BENCHMARK(BM_Yaz0Streamed_4MiB)->Unit(benchmark::kMillisecond);

// A plain 16 MiB file loaded whole into a heap.
void BM_PlainLoad_16MiB(benchmark::State& state) {
    tree();
    QKRHeap* heap = gameHeap();
    for (auto _ : state) {
        uint32_t size = 0;
        void* out = QKRDvdRipper::loadToMainRAM("/plain.bin", nullptr, 1, 0, heap, 1, 0, nullptr, &size);
        if (!out || size != kPlain) {
            state.SkipWithError("load failed");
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
        if (!f || std::fread(out.data(), 1, out.size(), f) != out.size()) state.SkipWithError("fread failed");
        if (f) std::fclose(f);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kPlain));
}
BENCHMARK(BM_Fread_16MiB)->Unit(benchmark::kMillisecond);

} // namespace

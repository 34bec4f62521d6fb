// Loading speed: Yaz0 expansion of a 4 MiB payload against zlib's inflate of
// the same payload (output bytes per second), the streamed expansion from a
// disc file against the in-memory one, and a 16 MiB plain load against fread.
//
// The payload imitates game data: vertex-like float records, index runs,
// strings and zero padding, with some noise.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zlib.h>

#include "QSystem/QKernel/QKRDecoder.h"
#include "pc_port/bramlow_stubs/pc_dvd.h"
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
    void write(const char* name, const Bytes& b) {
        std::ofstream(root_ / "assets" / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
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

// The streamed expansion's own loop over 1024-byte disc reads.
class DvdReader : public QKRDecoder::Reader {
public:
    explicit DvdReader(pc_dvd_file_record* f) : file_(f) {}
    int32_t read(uint8_t* buffer, uint32_t length, uint32_t offset) override {
        return pc_dvd_read(file_, buffer, int32_t(length), int32_t(offset));
    }

private:
    pc_dvd_file_record* file_;
};

void BM_Yaz0Streamed_4MiB(benchmark::State& state) {
    tree();
    pc_dvd_file_record file;
    if (!DVDOpen("/payload.szs", &file)) {
        state.SkipWithError("open failed");
        return;
    }
    Bytes out(kPayload);
    std::vector<uint8_t> readBuf(size_t(state.range(0)));
    DvdReader reader(&file);
    for (auto _ : state) {
        QKRDecoder::StreamJob job;
        job.reader = &reader;
        job.sourceSize = file.length;
        job.readBuffer = readBuf.data();
        job.readSize = uint32_t(readBuf.size());
        job.dst = out.data();
        job.maxOut = uint32_t(out.size());
        const QKRDecoder::Result r = QKRDecoder::streamSZS(job);
        if (!r.ok() || r.written != kPayload) state.SkipWithError("expansion failed");
        benchmark::ClobberMemory();
    }
    pc_dvd_close(&file);
    if (out != payload()) state.SkipWithError("wrong output");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kPayload));
}
BENCHMARK(BM_Yaz0Streamed_4MiB)->Arg(1024)->Arg(16384)->Arg(65536)->Arg(262144)->Unit(benchmark::kMillisecond);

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

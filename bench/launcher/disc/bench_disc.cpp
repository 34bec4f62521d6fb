// Speed of the disc checks beside the system's own tools, measured in one run:
//  - SHA-256 of a 512 MiB image (hashDiscImage) against `openssl dgst
//    -sha256`, which uses the same library;
//  - verified extraction of a 256 MiB image (extractDiscFilesFromImage with
//    read-back) against `cp` of the image followed by `openssl dgst -sha256`
//    of the copy (target: at most 1.2x).
// Wall-clock times, the median of the repetitions; the files are written
// once (in $ZB_BENCH_DIR, else the temporary folder) and read from the page
// cache, outputs are removed between repetitions outside the timing. The
// ratios are printed at the end.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "launcher/disc/disc_check.h"
#include "launcher/disc/disc_extract.h"
#include "tests/support/bench_ratios.h"
#include "tests/support/child_process.h"
#include "tests/support/disc_writer.h"

using namespace zibbet::launcher;
namespace fs = std::filesystem;

namespace {

constexpr uint64_t kMiB = 1048576;
constexpr uint64_t kKiB = 1024;
// The images' sizes (a token amount in a sanitizer tree, where CTest only
// sees that every case runs): the hashed image, and the extracted one's
// files, counted in KiB so that the token sizes stay whole.
constexpr uint64_t kHashBytes = uint64_t(zbbench::scaledWork(512)) * kMiB;
constexpr uint64_t kBigFileBytes = uint64_t(zbbench::scaledWork(128 * 1024)) * kKiB;
constexpr uint64_t kMidFileBytes = uint64_t(zbbench::scaledWork(4 * 1024)) * kKiB;
constexpr uint64_t kSmallFileBytes = uint64_t(zbbench::scaledWork(256)) * kKiB;
constexpr uint64_t kExtractBytes = kBigFileBytes + 16 * kMidFileBytes + 256 * kSmallFileBytes;

fs::path workDir() {
    static fs::path dir = [] {
        const char* env = std::getenv("ZB_BENCH_DIR");
        fs::path base = env && *env ? fs::path(env) : fs::temp_directory_path();
        std::string pattern = (base / "zb-bench-disc-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        return fs::path(pattern);
    }();
    return dir;
}

// Fills `n` bytes at the stream's position with a fast pseudo-random sequence.
void writeNoise(std::ofstream& out, uint64_t n, uint64_t& state) {
    std::vector<uint64_t> chunk(kMiB / 8);
    while (n > 0) {
        for (auto& w : chunk) {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            w = state;
        }
        uint64_t piece = std::min<uint64_t>(n, kMiB);
        out.write(reinterpret_cast<const char*>(chunk.data()), std::streamsize(piece));
        n -= piece;
    }
}

const fs::path& hashImage() {
    static fs::path path = [] {
        fs::path p = workDir() / "hash.iso";
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        uint64_t state = 0x9e3779b97f4a7c15ull;
        writeNoise(out, kHashBytes, state);
        return p;
    }();
    return path;
}

// 256 MiB of file data: one file of 128 MiB, 16 of 4 MiB and 256 of 256 KiB.
const fs::path& extractImage() {
    static fs::path path = [] {
        struct Part {
            std::string name;
            uint64_t size;
        };
        std::vector<Part> parts = {{"big.bin", kBigFileBytes}};
        auto named = [](const char* stem, int i, const char* ext) {
            std::string n = stem;
            n.append(std::to_string(i)).append(ext);
            return n;
        };
        for (int i = 0; i < 16; ++i) parts.push_back({named("mid", i, ".bin"), kMidFileBytes});
        for (int i = 0; i < 256; ++i) parts.push_back({named("s", i, ".szs"), kSmallFileBytes});
        zbtest::DiscBuilder disc;
        disc.enter("files");
        uint64_t at = 0x100000;
        for (const Part& p : parts) {
            disc.fileRef(p.name, uint32_t(at), uint32_t(p.size));
            at += p.size;
        }
        disc.leave();
        fs::path file = workDir() / "extract.iso";
        zbtest::writeFile(file, disc.image());
        std::ofstream out(file, std::ios::binary | std::ios::in | std::ios::out);
        out.seekp(0x100000);
        uint64_t state = 0x243f6a8885a308d3ull;
        writeNoise(out, at - 0x100000, state);
        return file;
    }();
    return path;
}

constexpr int kRepetitions = 5;

// Times `body` once per repetition; `cleanUp` runs outside the timing.
template <class F>
void timed(benchmark::State& state, F&& body, const std::function<void()>& cleanUp = {}) {
    for (auto _ : state) {
        body(state);
        if (cleanUp) {
            state.PauseTiming();
            cleanUp();
            state.ResumeTiming();
        }
    }
}

void runTool(benchmark::State& state, const std::vector<std::string>& argv) {
    zbtest::ChildOptions options;
    options.timeout_ms = 600000;
    auto r = zbtest::run_program(argv, options);
    if (!r.exited_with(0)) state.SkipWithError((argv[0] + " failed: " + r.err).c_str());
}

void BM_Sha256_Ours(benchmark::State& state) {
    const fs::path& image = hashImage();
    timed(state, [&](benchmark::State& s) {
        std::string hex, err;
        if (!hashDiscImage(image, hex, err, [](unsigned) {})) zbbench::fail_check(s, err.c_str());
        benchmark::DoNotOptimize(hex);
    });
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kHashBytes));
}

void BM_Sha256_Openssl(benchmark::State& state) {
    const fs::path& image = hashImage();
    timed(state, [&](benchmark::State& s) { runTool(s, {"/usr/bin/openssl", "dgst", "-sha256", image.string()}); });
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kHashBytes));
}

void BM_Extract_Ours(benchmark::State& state) {
    const fs::path& image = extractImage();
    const fs::path out = workDir() / "assets.partial";
    timed(
        state,
        [&](benchmark::State& s) {
            std::string err;
            if (!extractDiscFilesFromImage(image, out, err, {}, true)) zbbench::fail_check(s, err.c_str());
        },
        [&] { fs::remove_all(out); });
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kExtractBytes));
}

void BM_Extract_CpOpenssl(benchmark::State& state) {
    const fs::path& image = extractImage();
    const fs::path out = workDir() / "copy";
    fs::create_directories(out);
    const std::string copy = (out / "extract.iso").string();
    timed(
        state,
        [&](benchmark::State& s) {
            runTool(s, {"/usr/bin/cp", image.string(), copy});
            runTool(s, {"/usr/bin/openssl", "dgst", "-sha256", copy});
        },
        [&] { fs::remove(copy); });
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kExtractBytes));
}

} // namespace

#define ZB_DISC_BENCH(fn)               \
    BENCHMARK(fn)                       \
        ->Unit(benchmark::kMillisecond) \
        ->UseRealTime()                 \
        ->Iterations(1)                 \
        ->Repetitions(zbbench::repetitions(kRepetitions))
ZB_DISC_BENCH(BM_Sha256_Ours);
ZB_DISC_BENCH(BM_Sha256_Openssl);
ZB_DISC_BENCH(BM_Extract_Ours);
ZB_DISC_BENCH(BM_Extract_CpOpenssl);

int main(int argc, char** argv) {
    const int result = zbbench::run_and_print_ratios(argc, argv, [] {
        return std::vector<zbbench::Ratio>{
            {"SHA-256 of 512 MiB against openssl dgst", "BM_Sha256_Ours/iterations:1/real_time",
             "BM_Sha256_Openssl/iterations:1/real_time", 1.5},
            {"verified extraction of 256 MiB against cp + openssl dgst", "BM_Extract_Ours/iterations:1/real_time",
             "BM_Extract_CpOpenssl/iterations:1/real_time", 1.2},
        };
    });
    std::error_code ec;
    fs::remove_all(workDir(), ec);
    return result;
}

// Speed of the update-package checks beside the system's own tools, measured
// in one run:
//  - fileSha256Hex of a 256 MiB package against `sha256sum`;
//  - the ZIP pre-check (end record and central directory) of a 5,000-entry
//    package against `bsdtar -tf` listing it.
// Wall-clock times; the files are written once (in $ZB_BENCH_DIR, else the
// temporary folder) and read from the page cache. The ratios are printed at
// the end.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "launcher/update/archive_summary.h"
#include "launcher/update/update_package.h"
#include "tests/support/bench_ratios.h"
#include "tests/support/child_process.h"
#include "tests/support/files.h"
#include "tests/support/zip_writer.h"

using namespace zibbet::launcher;
namespace fs = std::filesystem;

namespace {

constexpr uint64_t kMiB = 1048576;
// The package's size and the listing's entries (a token amount in a
// sanitizer tree, where CTest only sees that every case runs).
constexpr uint64_t kBigMiB = uint64_t(zbbench::scaledWork(256));
constexpr int kEntries = zbbench::scaledWork(5000);

fs::path workDir() {
    static fs::path dir = [] {
        const char* env = std::getenv("ZB_BENCH_DIR");
        fs::path base = env && *env ? fs::path(env) : fs::temp_directory_path();
        std::string pattern = (base / "zb-bench-update-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        return fs::path(pattern);
    }();
    return dir;
}

const fs::path& bigPackage() {
    static fs::path path = [] {
        fs::path p = workDir() / "big.zip";
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        std::vector<uint64_t> chunk(kMiB / 8);
        uint64_t state = 0x9e3779b97f4a7c15ull;
        for (uint64_t i = 0; i < kBigMiB; ++i) {
            for (auto& w : chunk) {
                state ^= state << 13;
                state ^= state >> 7;
                state ^= state << 17;
                w = state;
            }
            out.write(reinterpret_cast<const char*>(chunk.data()), std::streamsize(kMiB));
        }
        return p;
    }();
    return path;
}

// A download's worth of names: 5,000 small files in a few folders.
const fs::path& manyEntries() {
    static fs::path path = [] {
        zbtest::ZipWriter zip;
        for (int i = 0; i < kEntries; ++i)
            zip.file(
                "Project Brimwater 2/vr/shaders/" + std::to_string(i % 50) + "/program-" + std::to_string(i) + ".bin",
                std::string(64, char('a' + i % 26)));
        fs::path p = workDir() / "many.zip";
        zbtest::writeFile(p, zip.bytes());
        return p;
    }();
    return path;
}

std::map<std::string, double> g_seconds; // mean wall time per iteration

template <class F>
void timed(benchmark::State& state, const char* key, F&& body) {
    double total = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        body(state);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    g_seconds[key] = total / double(state.iterations());
}

void runTool(benchmark::State& state, const std::vector<std::string>& argv) {
    zbtest::ChildOptions options;
    options.timeout_ms = 600000;
    auto r = zbtest::run_program(argv, options);
    if (!r.exited_with(0)) state.SkipWithError((argv[0] + " failed: " + r.err).c_str());
}

void BM_FileSha256Hex(benchmark::State& state) {
    const fs::path& file = bigPackage();
    timed(state, "sha-ours", [&](benchmark::State& s) {
        std::string err;
        std::string hex = fileSha256Hex(file, err);
        if (hex.empty()) zbbench::fail_check(s, err.c_str());
        benchmark::DoNotOptimize(hex);
    });
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBigMiB * kMiB));
}

void BM_Sha256sum(benchmark::State& state) {
    const fs::path& file = bigPackage();
    timed(state, "sha-tool", [&](benchmark::State& s) { runTool(s, {"/usr/bin/sha256sum", file.string()}); });
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBigMiB * kMiB));
}

void BM_ZipPreCheck(benchmark::State& state) {
    const fs::path& zip = manyEntries();
    timed(state, "zip-ours", [&](benchmark::State& s) {
        ArchiveSummary summary;
        std::string reason;
        if (!readZipDirectory(zip, summary, reason) || summary.entries != uint64_t(kEntries))
            zbbench::fail_check(s, reason.c_str());
        benchmark::DoNotOptimize(summary);
    });
}

void BM_BsdtarList(benchmark::State& state) {
    const fs::path& zip = manyEntries();
    timed(state, "zip-tool", [&](benchmark::State& s) { runTool(s, {"/usr/bin/bsdtar", "-tf", zip.string()}); });
}

} // namespace

BENCHMARK(BM_FileSha256Hex)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(zbbench::iterations(5));
BENCHMARK(BM_Sha256sum)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(zbbench::iterations(5));
BENCHMARK(BM_ZipPreCheck)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(zbbench::iterations(50));
BENCHMARK(BM_BsdtarList)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(zbbench::iterations(50));

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // How an aim is set: a time ratio of at most k, or a speed-up of at least k.
    enum class Aim { ratioAtMost, speedUpAtLeast };
    auto ratio = [](const char* what, const char* ours, const char* tool, double limit, Aim aim) {
        if (!zbbench::figuresTaken()) return;
        if (!g_seconds.count(ours) || !g_seconds.count(tool)) return;
        // Ours over the tool's: a speed-up of at least k is a ratio of at most 1/k.
        const double ratioAim = aim == Aim::ratioAtMost ? limit : 1.0 / limit;
        zbbench::print_ratio_line(what, g_seconds[ours], g_seconds[tool], ratioAim);
    };
    ratio("fileSha256Hex of 256 MiB against sha256sum", "sha-ours", "sha-tool", 1.2, Aim::ratioAtMost);
    ratio("ZIP pre-check of 5,000 entries against bsdtar -tf", "zip-ours", "zip-tool", 10.0, Aim::speedUpAtLeast);
    std::error_code ec;
    fs::remove_all(workDir(), ec);
    return zbbench::work_exit_code();
}

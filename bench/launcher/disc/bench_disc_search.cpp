// Speed of the disc search beside a plain walk of the same tree, in one run:
// 100,000 entries (100 folders of 999 files below one root, every tenth file
// a small ".iso" the search must size and pass over), walked to the same
// depth; the plain walk asks each entry's status without following links,
// as the search does. One of the last folder's images is a Europe copy (a
// sparse file of the least size with its id): the search keeps it and walks
// on for the supported disc to the tree's end, and that it found it is its
// count of the work. The tree is made once (in $ZB_BENCH_DIR, else the
// temporary folder) and read from the page cache. The ratio is printed at
// the end.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "launcher/disc/disc_search.h"
#include "tests/support/bench_ratios.h"

using namespace zibbet::launcher;
namespace fs = std::filesystem;

namespace {

constexpr int kFolders = zbbench::scaledWork(100);
constexpr int kFilesPerFolder = 999;

const fs::path& tree() {
    static fs::path root = [] {
        const char* env = std::getenv("ZB_BENCH_DIR");
        fs::path base = env && *env ? fs::path(env) : fs::temp_directory_path();
        std::string pattern = (base / "zb-bench-search-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        fs::path r = pattern;
        for (int d = 0; d < kFolders; ++d) {
            fs::path folder = r / ("folder " + std::to_string(d));
            fs::create_directory(folder);
            for (int f = 0; f < kFilesPerFolder; ++f) {
                const char* ext = f % 10 == 0 ? ".iso" : ".txt";
                std::ofstream(folder / ("file " + std::to_string(f) + ext)) << "x";
            }
        }
        const fs::path europe = r / ("folder " + std::to_string(kFolders - 1)) / "file 0.iso";
        std::ofstream(europe, std::ios::binary) << kEuropeDiscId;
        fs::resize_file(europe, kMinimumCopySize);
        return r;
    }();
    return root;
}

struct Times {
    double mean = 0, fastest = 0; // wall seconds per iteration
    double cpu = 0;               // this thread's processor seconds per iteration (system time included)
};

double threadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}
std::map<std::string, Times> g_times;

template <class F>
void timed(benchmark::State& state, const char* key, F&& body) {
    double total = 0, fastest = 1e9;
    const double cpu0 = threadCpuSeconds();
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        body();
        double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        total += t;
        fastest = std::min(fastest, t);
    }
    const double n = double(state.iterations());
    g_times[key] = {total / n, fastest, (threadCpuSeconds() - cpu0) / n};
}

void BM_DiscSearch(benchmark::State& state) {
    const std::vector<SearchRoot> roots = {{tree(), 2, "bench"}};
    double copies = 0;
    timed(state, "search", [&] {
        DiscCandidate c;
        bool found = findDiscCopy(roots, 600000, nullptr, c);
        benchmark::DoNotOptimize(found);
        copies += found && c.gameId == kEuropeDiscId ? 1 : 0;
    });
    zbbench::require_work(state, "europe_copies_found", copies / double(state.iterations()), 1.0);
}

// The same folders and depth, breadth first, one status query per entry.
void BM_PlainWalk(benchmark::State& state) {
    timed(state, "walk", [&] {
        std::vector<fs::path> queue{tree()};
        size_t entries = 0;
        for (size_t i = 0; i < queue.size(); ++i) {
            std::error_code ec;
            for (fs::directory_iterator it(queue[i], ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
                fs::file_status st = fs::symlink_status(it->path(), ec);
                ++entries;
                if (i == 0 && fs::is_directory(st)) queue.push_back(it->path());
            }
        }
        benchmark::DoNotOptimize(entries);
    });
}

} // namespace

BENCHMARK(BM_DiscSearch)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(zbbench::iterations(10));
BENCHMARK(BM_PlainWalk)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(zbbench::iterations(10));

// The search's processor time against the plain walk's, at most.
constexpr double kSearchAim = 1.5;

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    (void)tree(); // made before either is timed
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (zbbench::figuresTaken() && g_times.count("search") && g_times.count("walk")) {
        // On a busy machine the processor time says most about the code; the
        // wall times are printed beside it.
        const Times& s = g_times["search"];
        const Times& w = g_times["walk"];
        double r = s.cpu / w.cpu;
        std::printf(
            "disc search over %d entries vs a plain walk: processor time %.1f ms vs %.1f ms, ratio %.2f; wall "
            "time (fastest) %.1f ms vs %.1f ms, ratio %.2f\n",
            kFolders * (kFilesPerFolder + 1), s.cpu * 1000, w.cpu * 1000, r, s.fastest * 1000, w.fastest * 1000,
            s.fastest / w.fastest);
        // The aim, on the processor time, in the line every program prints for one.
        zbbench::print_ratio_line("disc search over " + std::to_string(kFolders * (kFilesPerFolder + 1)) +
                                      " entries against a plain walk, processor time",
                                  s.cpu, w.cpu, kSearchAim);
    }
    std::error_code ec;
    fs::remove_all(tree(), ec);
    return zbbench::work_exit_code();
}

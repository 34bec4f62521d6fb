// The game log's cost: a million 80-byte lines printed from two threads with
// the log on against the same prints with it off (each run in a child of its
// own, since the log takes over the process's standard streams; the log-on
// run ends only when every line is in the file), and the scrubber's speed
// with a full list of 8 entries beside a plain copy.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "pc_port/crash/gamelog.h"
#include "pc_port/crash/gamelog_scrub.h"
#include "tests/support/bench_ratios.h"

namespace fs = std::filesystem;

namespace {

constexpr int kLines = zbbench::scaledWork(1000000);
constexpr int kThreads = 2;
constexpr size_t kLineBytes = 80;
constexpr size_t kScrubBytes = 1u << 20;

enum class Log { Off, On };

std::string line_of(int thread, int i) {
    char line[kLineBytes + 1];
    std::snprintf(
        line, sizeof line, "%-79.79s\n",
        ("thread " + std::to_string(thread) + " line " + std::to_string(i) + " of the game's output").c_str());
    return line;
}

void print_lines(int thread) {
    for (int i = 0; i < kLines / kThreads; ++i) std::fputs(line_of(thread, i).c_str(), stdout);
}

// A child prints the lines, standard output and error going to /dev/null
// as the old destination, and leaves through exit(), which waits for the log.
int run_child(Log log, const fs::path& folder) {
    int null_fd = open("/dev/null", O_WRONLY);
    dup2(null_fd, 1);
    dup2(null_fd, 2);
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    gamelog_scrub_build({"/home/benchmark", "benchmark", "bench.lan"});
    if (log == Log::On && !gamelog_start(folder.string(), "00000000")) return 2;
    std::thread a(print_lines, 0), b(print_lines, 1);
    a.join();
    b.join();
    std::exit(0);
}

size_t lines_in(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t n = 0;
    for (char c : text) n += c == '\n';
    return n;
}

void BM_Print(benchmark::State& state, Log log) {
    fs::path folder = fs::temp_directory_path() / ("zb_bench_gamelog_" + std::to_string(getpid()));
    fs::create_directories(folder);
    for (auto _ : state) {
        std::fflush(nullptr);
        pid_t pid = fork();
        if (pid == 0) _exit(run_child(log, folder));
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) zbbench::fail_check(state, "the child failed");
    }
    if (log == Log::On) {
        // The banner and the capture note besides the printed lines. The full
        // run's 93 MB pass the 50 MiB at which the log moves over the previous
        // one and goes on with its "continued" line, which is not a printed
        // one; a sanitizer tree's short run stays in one file.
        const fs::path previous = folder / "game-log-previous.txt";
        const bool moved = fs::exists(previous);
        size_t got = (moved ? lines_in(previous) : 0) + lines_in(folder / "game-log.txt") - (moved ? 1 : 0);
        state.counters["lines_in_log"] = double(got);
        if (got != size_t(kLines) + 2) {
            std::printf("the log holds %zu lines of %d\n", got, kLines + 2);
            zbbench::fail_check(state, "lines were lost");
        }
    }
    if (!std::getenv("ZB_BENCH_KEEP_LOG")) fs::remove_all(folder);
}

std::string scrub_input() {
    std::string text;
    while (text.size() < kScrubBytes) {
        text += "[game] loading /home/benchmark/save 192.168.0.12 by benchmark on bench.lan, frame 1234567 of 98765\n";
        text += "[gx] texture 0x1f2e3d4c uploaded, 512x512, 8 levels, cache hit ratio 0.97, 42 draws this frame\n";
    }
    text.resize(kScrubBytes);
    return text;
}

void build_full_list() {
    gamelog_scrub_reset_for_test();
    gamelog_scrub_build({"/home/benchmark", "benchmark", "bench.lan"});
    gamelog_scrub_add("benchmark-two", kScrubUser, 3);
    gamelog_scrub_add("/srv/games/zibbet", kScrubHome, 4);
    gamelog_scrub_add("bench-machine", kScrubComputer, 3);
    gamelog_scrub_add("otheruser", kScrubUser, 3);
}

void BM_Scrub(benchmark::State& state) {
    build_full_list();
    std::string in = scrub_input();
    std::string out;
    out.reserve(in.size() * 2);
    for (auto _ : state) {
        out.clear();
        gamelog_scrub_append(in.data(), in.size(), out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["entries"] = gamelog_scrub_list().count;
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(in.size()));
}

void BM_Copy(benchmark::State& state) {
    std::string in = scrub_input();
    std::string out(in.size(), 0);
    for (auto _ : state) {
        std::memcpy(out.data(), in.data(), in.size());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(in.size()));
}

void BM_PrintLogOn(benchmark::State& state) { BM_Print(state, Log::On); }
void BM_PrintLogOff(benchmark::State& state) { BM_Print(state, Log::Off); }

BENCHMARK(BM_PrintLogOn)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(zbbench::repetitions(3));
BENCHMARK(BM_PrintLogOff)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(zbbench::repetitions(3));
BENCHMARK(BM_Scrub)->Unit(benchmark::kMicrosecond)->Repetitions(zbbench::repetitions(5));
BENCHMARK(BM_Copy)->Unit(benchmark::kMicrosecond)->Repetitions(zbbench::repetitions(5));

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(
        argc, argv,
        [] {
            return std::vector<zbbench::Ratio>{
                {"a million lines from two threads, log on against off", "BM_PrintLogOn/iterations:1/real_time",
                 "BM_PrintLogOff/iterations:1/real_time", 2.0},
                {"scrubbing 1 MiB with 8 entries against copying it", "BM_Scrub", "BM_Copy", 0},
            };
        },
        [] {
            // 200 MB/s: 1 MiB in at most 5.24 ms.
            return std::vector<zbbench::Limit>{
                {"scrubbing 1 MiB with 8 entries", "BM_Scrub", double(kScrubBytes) / 200e6}};
        });
}

// The settings save (the whole file formed, written to its temporary name,
// waited onto the disk and renamed over the old one) against the least a
// safe save can do: one write of the same bytes, the disk wait and the
// rename. Both run in a temporary folder of their own.
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "pc_port/settings/file/settings_file.h"
#include "tests/support/bench_ratios.h"

namespace {

namespace fs = std::filesystem;

// A private working folder for the run, removed at its end.
struct BenchFolder {
    fs::path old;
    zbbench::TempFolder folder{"zb_bench_settings"};
    BenchFolder() {
        old = fs::current_path();
        fs::current_path(folder.path());
    }
    ~BenchFolder() {
        std::error_code ec;
        fs::current_path(old, ec);
    }
};

void BM_SettingsSave(benchmark::State& state) {
    BenchFolder folder;
    settings_set_language(0);
    settings_apply_load_defaults(settings_store);
    // The save's log line goes nowhere while it is timed.
    std::fflush(stdout);
    const int kept = ::dup(STDOUT_FILENO);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    ::dup2(null, STDOUT_FILENO);
    double saved = 0;
    for (auto _ : state) {
        const bool wrote = settings_save();
        benchmark::DoNotOptimize(wrote);
        saved += wrote ? 1 : 0;
    }
    std::fflush(stdout);
    ::dup2(kept, STDOUT_FILENO);
    ::close(kept);
    ::close(null);
    // Every save reached the disc: a refused one (no folder, a failed
    // write) skips its sync and its rename, which are the figure.
    zbbench::require_work(state, "saves_written", saved / double(state.iterations()), 1.0);
}

void BM_WriteSyncRename(benchmark::State& state) {
    BenchFolder folder;
    settings_set_language(0);
    SettingsRecord record;
    settings_apply_load_defaults(record);
    const std::string bytes = settings_format(record);
    for (auto _ : state) {
        const int fd = ::open("zibbet_settings.conf.tmp", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        benchmark::DoNotOptimize(::write(fd, bytes.data(), bytes.size()));
        ::fsync(fd);
        ::close(fd);
        benchmark::DoNotOptimize(std::rename("zibbet_settings.conf.tmp", kSettingsFileName));
    }
}

BENCHMARK(BM_SettingsSave)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(zbbench::repetitions(7));
BENCHMARK(BM_WriteSyncRename)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(zbbench::repetitions(7));

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(argc, argv, [] {
        return std::vector<zbbench::Ratio>{
            {"the settings save against one write, fsync and rename of its bytes", "BM_SettingsSave/real_time",
             "BM_WriteSyncRename/real_time", 2.0},
        };
    });
}

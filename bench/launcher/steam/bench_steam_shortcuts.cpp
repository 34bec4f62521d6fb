// Adding the launcher to a list of 1,000 non-Steam games against the same
// file work done plainly: read the list, copy it aside, write the new bytes
// under a temporary name, rename it over the list. Both start from the same
// list each round (the reset is not timed).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "launcher/steam/steam_shortcut.h"
#include "launcher/steam/vdf_binary.h"
#include "tests/support/bench_ratios.h"

using namespace zibbet::launcher;
namespace fs = std::filesystem;

namespace {

// Builds a throwaway Steam folder whose shortcuts list holds 1,000 made-up games, then times two
// ways of changing that list. Both benchmarks share one fixture and call reset() with the timer
// paused, so what one round writes to the list never reaches the next.
struct Fixture {
    fs::path steam, list;
    std::string bytes;

    Fixture() {
        char pattern[] = "/tmp/zb-bench-steam-XXXXXX";
        steam = mkdtemp(pattern);
        fs::create_directories(steam / "userdata/12345/config");
        std::ofstream(steam / "config/loginusers.vdf");
        list = steam / "userdata/12345/config/shortcuts.vdf";
        BinaryVdfEntry games{kVdfMap, "shortcuts", "", 0, "", {}};
        // Keys count up from zero as text, "0" to "999", one map per game.
        for (int i = 0; i < 1000; ++i) {
            BinaryVdfEntry game{kVdfMap, std::to_string(i), "", 0, "", {}};
            game.children.push_back({kVdfText, "AppName", "Game " + std::to_string(i), 0, "", {}});
            // The quotes are part of the stored value: game 7 gets "/games/7/run" with them, while
            // its StartDir has none.
            game.children.push_back({kVdfText, "Exe", "\"/games/" + std::to_string(i) + "/run\"", 0, "", {}});
            game.children.push_back({kVdfText, "StartDir", "/games/" + std::to_string(i) + "/", 0, "", {}});
            game.children.push_back({kVdfInt32, "OpenVR", "", 0, "", {}});
            game.children.push_back({kVdfMap, "tags", "", 0, "", {}});
            games.children.push_back(std::move(game));
        }
        bytes = binaryVdfBytes({games});
    }
    ~Fixture() { fs::remove_all(steam); }
    // The temporary stream closes at the end of this statement, so the bytes are handed to the
    // system before the caller resumes the timer.
    void reset() const { std::ofstream(list, std::ios::binary | std::ios::trunc) << bytes; }
};

// Built on first use and kept until the program exits, when its destructor removes the folder.
Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_AddToSteamShortcuts(benchmark::State& state) {
    Fixture& f = fixture();
    const SteamShortcut s{"Project Brimwater 2", "/home/u/Brim/ProjectBrimwater2", "", true};
    for (auto _ : state) {
        state.PauseTiming();
        f.reset();
        state.ResumeTiming();
        if (addToSteamShortcuts(f.steam, false, s).status != SteamAddStatus::Added)
            zbbench::fail_check(state, "not added");
    }
}

void BM_PlainFileWork(benchmark::State& state) {
    Fixture& f = fixture();
    // Both names sit beside the list, so the rename stays within one file system.
    const fs::path fresh = f.list.string() + ".new", backup = f.list.string() + ".old";
    for (auto _ : state) {
        state.PauseTiming();
        f.reset();
        state.ResumeTiming();
        std::string bytes;
        readWholeFile(f.list, bytes);
        // The backup outlives each round; without overwrite_existing the second round's copy would
        // throw.
        fs::copy_file(f.list, backup, fs::copy_options::overwrite_existing);
        std::ofstream(fresh, std::ios::binary | std::ios::trunc) << bytes;
        fs::rename(fresh, f.list);
        benchmark::DoNotOptimize(bytes.data());
    }
}

} // namespace

BENCHMARK(BM_AddToSteamShortcuts)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainFileWork)->Unit(benchmark::kMicrosecond);
int main(int argc, char** argv) {
    // The empty vector asks for no ratio lines.
    return zbbench::run_and_print_ratios(argc, argv, [] { return std::vector<zbbench::Ratio>{}; });
}

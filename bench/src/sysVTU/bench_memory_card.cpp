// The memory-card manager's two figures, each beside its peer in one run:
// the status query while the worker holds the lock, against an uncontended
// std::mutex lock and unlock (for scale), and a full save of one file on the
// host's folder card on local disk (player block, header, status record and
// options), against writing a 221184-byte file with stdio, flushing it to
// the disk and renaming it over the old one (at most 3x).
//
// A save the player counts on must be on the disk before it replaces the
// old one: the card writes each file to a temporary name, flushes it to the
// disk and renames it over the file it replaces, so that a crash leaves
// either the old save or the new one whole. The disk's flush is most of a
// save's time, so the peer without it (a write and a rename, the data left
// in the system's cache) skips the part of the work that no safe save can
// skip: that peer is plainly unfair, and its line prints for scale. The aim
// is held on the peer that flushes as the card must.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Game/PlayData/CommonSaveData.h"
#include "Game/PlayData/MemoryCard.h"
#include "tests/support/bench_ratios.h"
#include "tests/support/memory_card_image.h"

namespace mc = Game::MemoryCard;

namespace {

// The worker sits inside a command for as long as the benchmark runs.
struct BusyCard {
    BusyCard() {
        card.attach(mgr);
        mgr.init();
        mgr.calls.getSerial = [](std::int32_t, std::uint64_t* serial) {
            inside = true;
            while (!release.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            *serial = 0;
            return 0;
        };
        std::thread([this] { mgr.run(nullptr); }).detach();
        mgr.createSaveFile();
        while (!inside.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    zbtest::MemoryCardImage card;
    Game::CommonSaveData common;
    mc::Mgr mgr{&common};
    static inline std::atomic<bool> inside{false};
    static inline std::atomic<bool> release{false};
};

void BM_CardStatusWhileBusy(benchmark::State& state) {
    static BusyCard* busy = new BusyCard; // the worker never lets go of it
    std::uint32_t status = 0;
    for (auto _ : state) {
        status = busy->mgr.getCardStatus();
        benchmark::DoNotOptimize(status);
    }
    if (status != 11) zbbench::fail_check(state, "the worker did not hold the lock");
}
BENCHMARK(BM_CardStatusWhileBusy);

void BM_UncontendedMutex(benchmark::State& state) {
    std::mutex m;
    for (auto _ : state) {
        m.lock();
        benchmark::DoNotOptimize(&m);
        m.unlock();
    }
}
BENCHMARK(BM_UncontendedMutex);

// The card's folder of this run, removed when the run ends.
std::filesystem::path saveFolder() {
    static const zbbench::TempFolder dir("zbbench-card");
    static const bool named = setenv("SAPPHEL_SAVE_DIR", dir.path().c_str(), 1) == 0;
    (void)named;
    return dir.path();
}

void BM_FullSave(benchmark::State& state) {
    saveFolder();
    static Game::CommonSaveData common;
    static mc::Mgr mgr{&common};
    static const bool ready = [] {
        mgr.init();
        mgr.createSaveFile();
        mgr.runQueued();
        return mgr.getCardStatus() == 2;
    }();
    if (!ready) {
        zbbench::fail_check(state, "no save file on the folder card");
        return;
    }
    for (auto _ : state) {
        mgr.savePlayer(1);
        mgr.runQueued();
    }
    if (mgr.getCardStatus() != 2) zbbench::fail_check(state, "the save failed");
}
BENCHMARK(BM_FullSave)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_StdioWriteRename(benchmark::State& state) {
    const std::filesystem::path dir = saveFolder();
    const std::vector<char> bytes(221184, 'x');
    const std::string temp = (dir / "peer.tmp").string(), file = (dir / "peer.bin").string();
    for (auto _ : state) {
        std::FILE* f = std::fopen(temp.c_str(), "wb");
        if (!f) {
            zbbench::fail_check(state, "cannot write the peer's file");
            return;
        }
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fflush(f);
        std::fclose(f);
        std::rename(temp.c_str(), file.c_str());
    }
}
BENCHMARK(BM_StdioWriteRename)->UseRealTime()->Unit(benchmark::kMillisecond);

// The same with the file flushed to the disk before the rename, as the
// folder card does for every file it replaces: what a durable save costs at
// the least.
void BM_StdioWriteSyncRename(benchmark::State& state) {
    const std::filesystem::path dir = saveFolder();
    const std::vector<char> bytes(221184, 'x');
    const std::string temp = (dir / "peer.tmp").string(), file = (dir / "peer.bin").string();
    for (auto _ : state) {
        std::FILE* f = std::fopen(temp.c_str(), "wb");
        if (!f) {
            zbbench::fail_check(state, "cannot write the peer's file");
            return;
        }
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fflush(f);
        fsync(fileno(f));
        std::fclose(f);
        std::rename(temp.c_str(), file.c_str());
    }
}
BENCHMARK(BM_StdioWriteSyncRename)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(argc, argv, [] {
        return std::vector<zbbench::Ratio>{
            {"full save against a stdio write and rename, without the flush a safe save needs (for scale)",
             "BM_FullSave/real_time", "BM_StdioWriteRename/real_time", 0},
            {"full save against a stdio write, flush to disk and rename", "BM_FullSave/real_time",
             "BM_StdioWriteSyncRename/real_time", 3.0},
            {"status while busy against an uncontended mutex", "BM_CardStatusWhileBusy", "BM_UncontendedMutex", 1e9},
        };
    });
}

// A full save on the folder card, made of the card calls the game's card
// worker makes for one save of its 0x36000-byte save file, against one
// durable write of the same bytes: write a temporary file, flush it to the
// disk, rename it over the old file and flush the folder (target: at most 3x).
//
// The game's save as its worker runs it: the card probe, the check that the
// file opens, the check of its status record, one read of the whole file
// into the command's image, two more opens (the end of the write and the
// header), the status record checked again, and the image written back whole
// through one open handle. A second figure (no target) is the save that also
// sets the status record, as the first save after the file was made or after
// its record was lost does. A third (no target) is a save made of pieces
// through one open handle, as the card tests make it: six 8192-byte writes,
// the status record set, the close.
//
// The card folder is on the disk of the system's temporary folder, so the
// flushes reach the disk as a player's save does.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "pc_port/bramlow_stubs/card/pc_card.h"
#include "pc_port/platform/platform.h"
#include "tests/support/bench_ratios.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kName = "Zibbet2_SaveData";
constexpr std::uint32_t kFileSize = 0x36000;
constexpr int kRepetitions = 21;
// Short, so that the interleaving mixes them finely; named() spells it.
constexpr double kSecondsPerRepetition = 0.1;

// Every save and its peer run alike: wall time, in milliseconds.
void timed(benchmark::internal::Benchmark* b) {
    b->UseRealTime()
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(zbbench::repetitions(kRepetitions))
        ->MinTime(zbbench::minTime(kSecondsPerRepetition));
}

struct RemoveAtExit {
    std::filesystem::path folder;
    ~RemoveAtExit() {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
};

// The save folder of this run, set before the first card call resolves it,
// and removed when the run ends.
const fs::path& save_root() {
    static const fs::path root = [] {
        fs::path p = fs::temp_directory_path() / ("zb-bench-card-" + std::to_string(getpid()));
        std::error_code ec;
        fs::remove_all(p, ec);
        fs::create_directories(p, ec);
        setenv("SAPPHEL_SAVE_DIR", p.c_str(), 1);
        return p;
    }();
    static const RemoveAtExit cleanup{root};
    return root;
}

// A card holding the save file; the benchmark is skipped without it.
bool card_ready(benchmark::State& state) {
    save_root();
    static const bool made = [] {
        CardFileHandle h{};
        const bool ok =
            pc_card_format(0) == CARD_RESULT_READY && CARDCreate(0, kName, kFileSize, &h) == CARD_RESULT_READY;
        pc_card_close(&h);
        return ok;
    }();
    if (!made) zbbench::fail_check(state, "no save file on the folder card");
    return made;
}

// One save as the worker makes it. False at the first call that fails.
bool game_save(std::vector<char>& image, std::uint32_t generation, bool set_status) {
    static std::uint8_t work_area[0xA000];
    std::int32_t memory_size = 0, sector_size = 0;
    std::uint64_t serial = 0;
    CardStatusRecord status{};
    CardFileHandle h{};
    if (!pc_card_prepare_folder(0)) return false;
    // The probe command.
    if (CARDProbeEx(0, &memory_size, &sector_size) != 0 || CARDMount(0, work_area) != 0 || pc_card_check(0) != 0)
        return false;
    // The check that the file opens.
    if (CARDOpen(0, kName, &h) != 0) return false;
    pc_card_close(&h);
    // The save command: the status record checked, the card's serial number.
    if (CARDOpen(0, kName, &h) != 0 || CARDGetStatus(0, h.fileNo, &status) != 0) return false;
    pc_card_close(&h);
    if (pc_card_get_serial(0, &serial) != 0) return false;
    // The first read loads the whole file into the command's image.
    if (CARDOpen(0, kName, &h) != 0 || CARDGetStatus(0, h.fileNo, &status) != 0) return false;
    if (CARDRead(&h, image.data(), std::int32_t(image.size()), 0) != 0) return false;
    pc_card_close(&h);
    // The player block and the options change in the image.
    for (std::size_t at = 0x6000; at < image.size(); at += 0x2000) image[at] = char(generation);
    // The end of the write and the header: an open each, served by the image.
    for (int i = 0; i < 2; ++i) {
        if (CARDOpen(0, kName, &h) != 0) return false;
        pc_card_close(&h);
    }
    // The status record, set only when it is not the game's.
    if (CARDOpen(0, kName, &h) != 0 || CARDGetStatus(0, h.fileNo, &status) != 0) return false;
    if (set_status) {
        status.time = generation; // any change the card keeps
        if (CARDSetStatus(0, h.fileNo, &status) != 0) return false;
    }
    pc_card_close(&h);
    // The image written back whole.
    if (CARDOpen(0, kName, &h) != 0) return false;
    const bool written = CARDWrite(&h, image.data(), std::int32_t(image.size()), 0) == 0;
    pc_card_close(&h);
    return written;
}

void run_saves(benchmark::State& state, bool set_status) {
    if (!card_ready(state)) return;
    std::vector<char> image(kFileSize);
    std::uint32_t generation = 0;
    for (auto _ : state) {
        if (!game_save(image, ++generation, set_status)) {
            zbbench::fail_check(state, "the save failed");
            return;
        }
    }
}

// A save of one 48 KiB slot in 8192-byte pieces, then its status record.
bool piece_save(std::uint32_t generation) {
    constexpr std::int32_t kPiece = 8192;
    const std::vector<char> piece(kPiece, char(generation));
    CardFileHandle h{};
    if (CARDOpen(0, kName, &h) != 0) return false;
    bool ok = true;
    for (int i = 0; i < 6 && ok; ++i)
        ok = CARDWrite(&h, piece.data(), kPiece, std::int32_t(0x6000 + (generation % 2) * 0xC000 + i * kPiece)) == 0;
    CardStatusRecord status{};
    ok = ok && CARDGetStatus(0, h.fileNo, &status) == 0 && CARDSetStatus(0, h.fileNo, &status) == 0;
    pc_card_close(&h);
    return ok;
}

void BM_GameSave(benchmark::State& state) { run_saves(state, false); }
BENCHMARK(BM_GameSave)->Apply(timed);

void BM_GameSaveSettingStatus(benchmark::State& state) { run_saves(state, true); }
BENCHMARK(BM_GameSaveSettingStatus)->Apply(timed);

void BM_PieceSave(benchmark::State& state) {
    if (!card_ready(state)) return;
    std::uint32_t generation = 0;
    for (auto _ : state) {
        if (!piece_save(++generation)) {
            zbbench::fail_check(state, "the save failed");
            return;
        }
    }
}
BENCHMARK(BM_PieceSave)->Apply(timed);

// The peer: the same bytes written durably once, in the same folder.
void BM_DurableWrite(benchmark::State& state) {
    const fs::path folder = save_root() / "peer";
    std::error_code ec;
    fs::create_directories(folder, ec);
    const fs::path temp = folder / "save.tmp", file = folder / "save.bin";
    std::vector<char> bytes(kFileSize, 'x');
    std::uint32_t generation = 0;
    for (auto _ : state) {
        bytes[0x6000] = char(++generation);
        if (!pcplat::write_file_synced(temp, bytes.data(), bytes.size())) {
            zbbench::fail_check(state, "cannot write the peer's file");
            return;
        }
        fs::rename(temp, file, ec);
        if (ec || !pcplat::sync_folder(folder)) {
            zbbench::fail_check(state, "cannot replace the peer's file");
            return;
        }
    }
}
BENCHMARK(BM_DurableWrite)->Apply(timed);

} // namespace

// A benchmark's name as the table shows it, without its repetitions.
std::string named(const char* benchmark) { return std::string(benchmark) + "/min_time:0.100/real_time"; }

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(argc, argv, [] {
        return std::vector<zbbench::Ratio>{
            {"game's card save against one durable write", named("BM_GameSave"), named("BM_DurableWrite"), 3.0},
            {"card save that sets the status record against one durable write", named("BM_GameSaveSettingStatus"),
             named("BM_DurableWrite"), 0},
            {"save in six pieces through one handle against one durable write", named("BM_PieceSave"),
             named("BM_DurableWrite"), 0},
        };
    });
}

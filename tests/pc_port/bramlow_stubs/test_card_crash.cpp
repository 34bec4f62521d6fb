// A save made of many card writes, cut off by the death of the process at each
// step of each write. The card must then hold the old or the new save, never a
// torn one, with a status record the game still recognises, and the next
// start must read it and be able to save again.
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pc_port/bramlow_stubs/card/pc_card.h"
#include "tests/support/card_fixture.h"
#include "tests/support/child_process.h"

namespace fs = std::filesystem;
using namespace zbtest;

namespace {

// A save file shaped like the game's: 0x36000 bytes with two slots of six
// 8192-byte pieces. A save of generation g rewrites the spare slot (g % 2)
// piece by piece, then sets the status record; a slot counts when every byte
// holds its generation, so a slot cut off half-way is seen as broken and the
// other one is read.
constexpr const char* kName = "Zibbet2_SaveData";
constexpr std::uint32_t kFileSize = 0x36000;
constexpr std::int32_t kPiece = 8192;
constexpr int kPiecesPerSlot = 6;
constexpr std::int32_t slot_offset(int slot) { return 0x6000 + slot * 0xC000; }

CardStatusRecord games_status() {
    CardStatusRecord r{};
    r.bannerFormat = 5;
    r.iconAddr = 0;
    r.iconFormat = 5;
    r.iconSpeed = 15;
    r.commentAddr = 6144;
    return r;
}

bool is_games_own(const CardStatusRecord& r) {
    return r.iconAddr == 0 && r.commentAddr == 6144 && (r.bannerFormat & 7) == 5 && r.iconFormat == 5 &&
           r.iconSpeed == 15;
}

// Writes one whole save. Returns false at the first failing call.
bool save(int generation) {
    CardFileHandle h;
    if (CARDOpen(0, kName, &h) != 0) return false;
    const std::vector<char> piece(kPiece, char(generation));
    for (int i = 0; i < kPiecesPerSlot; ++i)
        if (CARDWrite(&h, piece.data(), kPiece, slot_offset(generation % 2) + i * kPiece) != 0) return false;
    const CardStatusRecord status = games_status();
    if (CARDSetStatus(0, h.fileNo, &status) != 0) return false;
    return pc_card_close(&h) == 0;
}

// What a fresh start finds: the newest whole save's generation; 100 and up
// for a card the game could not use.
int newest_save() {
    CardFileHandle h;
    if (CARDOpen(0, kName, &h) != 0) return 100;
    CardStatusRecord status;
    if (CARDGetStatus(0, h.fileNo, &status) != 0 || !is_games_own(status)) return 101;
    if (h.length != static_cast<std::int32_t>(kFileSize) || status.length != kFileSize) return 102;
    int newest = 0;
    std::vector<char> slot(kPiece * kPiecesPerSlot);
    for (int s = 0; s < 2; ++s) {
        if (CARDRead(&h, slot.data(), std::int32_t(slot.size()), slot_offset(s)) != 0) return 103;
        // Every piece is whole: one value throughout.
        for (int i = 0; i < kPiecesPerSlot; ++i)
            for (int b = 1; b < kPiece; ++b)
                if (slot[i * kPiece + b] != slot[i * kPiece]) return 104;
        const char g = slot[0];
        bool whole = g != char(0xCD);
        for (char c : slot) whole = whole && c == g;
        if (whole && g > newest) newest = g;
    }
    return newest;
}

int g_kill_at = 0;
int g_steps = 0;

void count_and_maybe_die(PcCardWriteStep, const fs::path&) {
    if (++g_steps == g_kill_at) raise(SIGKILL);
}

class CardCrash : public CardTest {
protected:
    // A card holding save 1 in slot 1, slot 0 spare.
    void make_card_with_first_save() {
        ASSERT_EQ(pc_card_format(0), 0);
        CardFileHandle h;
        ASSERT_EQ(CARDCreate(0, kName, kFileSize, &h), 0);
        const std::vector<char> spare(kPiece * kPiecesPerSlot, char(0xCD));
        ASSERT_EQ(CARDWrite(&h, spare.data(), std::int32_t(spare.size()), slot_offset(0)), 0);
        ASSERT_TRUE(save(1));
        ASSERT_EQ(newest_save(), 1);
    }
};

TEST_F(CardCrash, SaveKilledAtAnyStepLeavesOldOrNewSave) {
    // Each write passes two steps (data file: temporary written, renamed),
    // the status update two (its sidecar: the same).
    const int steps = kPiecesPerSlot * 2 + 2;
    const int last_data_rename = (kPiecesPerSlot - 1) * 2 + 2;
    for (int kill_at = 1; kill_at <= steps + 1; ++kill_at) {
        SCOPED_TRACE("killed at step " + std::to_string(kill_at));
        make_card_with_first_save();
        auto child = run_forked([kill_at] {
            g_kill_at = kill_at;
            g_steps = 0;
            pc_card_set_write_step_hook(count_and_maybe_die);
            return save(2) ? 0 : 1;
        });
        if (kill_at <= steps) {
            ASSERT_TRUE(child.signaled && child.signal == SIGKILL) << child.err;
        } else {
            ASSERT_TRUE(child.exited_with(0)) << child.err;
        }

        EXPECT_EQ(listed(), std::vector<std::string>{kName}) << "leftovers are never listed";
        auto next_start = run_forked([] { return newest_save(); });
        ASSERT_TRUE(next_start.exited) << next_start.err;
        EXPECT_EQ(next_start.status, kill_at >= last_data_rename ? 2 : 1);

        // The next start saves over whatever the crash left behind.
        ASSERT_TRUE(save(3));
        EXPECT_EQ(newest_save(), 3);
        EXPECT_EQ(listed(), std::vector<std::string>{kName});
        EXPECT_FALSE(fs::exists(card() / ".tmp_Zibbet2_SaveData"));
    }
}

} // namespace

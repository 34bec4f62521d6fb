// Fuzz target of the speedrun practice point as the file state applies it:
// any bytes, of any length, reach the play data only as a whole point that
// reads; otherwise the play data stays exactly as it was (its save stream
// unchanged).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Game/PlayData.h"
#include "Game/SingleGameStates.h"
#include "ID32.h"
#include "Stream.h"
#include "tests/support/fuzz_quiet.h"

namespace {

constexpr int kSlot = Game::PlayData::kStreamSize;

// The course list and pellet lists the seeds were written for.
void setShape() {
    Game::PlayDataShape& shape = Game::playDataShape();
    shape.courses = {
        {"Tutorial", {}, 3, 4, 0},
        {"Forest", {{makeID32("tc01"), 5}, {makeID32("tc02"), 7}}, 6, 10, 17},
        {"Beach", {{makeID32("fc01"), 9}}, 2, 0, 8},
    };
    shape.treasures = {"t_cup", "t_coin", "t_bell", "t_key", "t_doll"};
    shape.items = {"i_lamp", "i_boot", "i_map"};
    shape.carcasses = 4;
}

std::vector<std::uint8_t> saved() {
    std::vector<std::uint8_t> bytes(kSlot, 0);
    RamStream out(bytes.data(), kSlot);
    Game::playData().write(out);
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zbfuzz::quiet_stdout();
    static const bool shaped = (setShape(), true);
    (void)shaped;
    Game::PlayData& play = Game::playData();
    play.reset();
    play.mMoney = 321;
    play.mSaved = 3;
    const std::vector<std::uint8_t> before = saved();
    if (!Game::SingleGame::applyPracticePoint(data, size) && saved() != before) std::abort();
    return 0;
}

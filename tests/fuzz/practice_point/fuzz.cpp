// Fuzz target of the speedrun practice point as the file state applies it:
// any bytes, of any length, reach the play data only as a whole point that
// reads; otherwise the play data stays exactly as it was (its save stream
// unchanged).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Game/PlayData/PlayData.h"
#include "Game/Sections/SingleGameStates.h"
#include "Stream.h"
#include "tests/support/fuzz_quiet.h"
#include "tests/support/play_data_fuzz_shape.h"

namespace {

constexpr int kSlot = Game::PlayData::kStreamSize;

std::vector<std::uint8_t> saved() {
    std::vector<std::uint8_t> bytes(kSlot, 0);
    RamStream out(bytes.data(), kSlot);
    Game::playData().write(out);
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zbfuzz::quiet_stdout();
    static const bool shaped = (zbtest::setPlayDataFuzzShape(), true);
    (void)shaped;
    Game::PlayData& play = Game::playData();
    play.reset();
    play.mMoney = 321;
    play.mSaved = 3;
    const std::vector<std::uint8_t> before = saved();
    if (!Game::SingleGame::applyPracticePoint(data, size) && saved() != before) std::abort();
    return 0;
}

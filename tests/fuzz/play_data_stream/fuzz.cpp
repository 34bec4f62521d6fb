// Fuzz target of the play data's save stream: the input's first byte picks
// binary or text mode and whether the stream's bound is the slot's 49024
// bytes (input padded with zeros) or the input's own length; the rest is the
// slot. A stream that does not read is refused with a log line, never a stop
// or a read out of bounds; one that reads is written back into a slot.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Game/PlayData/PlayData.h"
#include "Stream.h"
#include "hooks/game.h"
#include "tests/support/fuzz_quiet.h"
#include "tests/support/play_data_fuzz_shape.h"

namespace {

constexpr int kSlot = Game::PlayData::kStreamSize;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zbfuzz::quiet_stdout();
    static const bool shaped = (zbtest::setPlayDataFuzzShape(), true);
    (void)shaped;
    if (size < 1) return 0;
    const std::uint8_t mode = data[0];
    const std::size_t length = std::min(size - 1, std::size_t(kSlot));
    std::vector<std::uint8_t> slot(kSlot, 0);
    std::copy(data + 1, data + 1 + length, slot.begin());
    RamStream in(slot.data(), (mode & 2) ? int(length) : kSlot);
    in.mode = (mode & 1) ? STREAM_MODE_TEXT : STREAM_MODE_BINARY;
    if (game_play_data_read(in)) {
        std::vector<std::uint8_t> out(kSlot, 0);
        RamStream back(out.data(), kSlot);
        game_play_data_write(back);
    }
    return 0;
}

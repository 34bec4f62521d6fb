// Fuzz target of the challenge and ending records' save stream: the input's
// first byte picks binary or text mode and the second whether the speedrun's
// challenge copy is read instead; the rest is the stream, bounded by its own
// length. A stream that does not read whole leaves new records (one log
// line), never a stop or a read out of bounds; what was read writes back
// and reads again to the same records.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Game/GamePlayCommonData.h"
#include "Stream.h"
#include "hooks/game.h"
#include "tests/support/fuzz_quiet.h"

namespace {

std::vector<std::uint8_t> written(Game::GamePlayCommonData& data) {
    std::vector<std::uint8_t> out(4096, 0);
    RamStream stream(out.data(), int(out.size()));
    game_play_common_write(data, stream);
    out.resize(std::size_t(stream.position));
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zbfuzz::quiet_stdout();
    if (size < 2) return 0;
    std::vector<std::uint8_t> bytes(data + 2, data + size);
    RamStream in(bytes.data(), int(bytes.size()));
    in.mode = (data[0] & 1) ? STREAM_MODE_TEXT : STREAM_MODE_BINARY;
    Game::GamePlayCommonData records;
    if (data[1] & 1) {
        records.readChallenge(in);
    } else {
        game_play_common_read(records, in);
    }
    std::vector<std::uint8_t> once = written(records);
    Game::GamePlayCommonData again;
    RamStream back(once.data(), int(once.size()));
    game_play_common_read(again, back);
    if (written(again) != once) std::abort();
    return 0;
}

// Fuzz target of the challenge and battle stage lists: the first byte
// chooses the list (bit 1: battle, else challenge); the rest is read as the
// list's text from a stream bounded by its length.
#include <cstddef>
#include <cstdint>

#include "Game/Sections/VsStageLists.h"
#include "tests/support/fuzz_selected_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return zbfuzz::fuzzSelectedStream(data, size, [](uint8_t choice, Stream& in) {
        in.mode = STREAM_MODE_TEXT;
        if (choice & 2) {
            Game::VsGame::StageList list;
            list.read(in);
        } else {
            Game::ChallengeGame::StageList list;
            list.read(in);
        }
    });
}

// Fuzz harness for the quirk test commands' list reader
// (ZIBBET_VR_TEST_QUIRK): the whole input is the switch's text. Every entry
// read must have a short, terminated, non-empty name and a count within 16.
#include <cstdint>
#include <cstring>
#include <string>

#include "pc_port/quirks/anims/anims.h"
#include "pc_port/quirks/core/quirk_state.h"
#include "tests/support/fuzz_quiet.h"

// The reader never reaches the game; the quirks' and the animation layer's
// links (the library's sources share units) are given none.
const QuirksGame& bw_quirks_game_default() {
    static const QuirksGame kNone{};
    return kNone;
}
const BwAnimsGame& bw_anims_game_default() {
    static const BwAnimsGame kNone{};
    return kNone;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size > 4096) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    QuirkTestEntry entries[kQuirkTestEntries];
    const int n = bw_quirks_parse_test_list(text.c_str(), entries, kQuirkTestEntries);
    if (n < 0 || n > kQuirkTestEntries) __builtin_trap();
    for (int i = 0; i < n; ++i) {
        const size_t length = strnlen(entries[i].name, sizeof entries[i].name);
        if (length == 0 || length >= sizeof entries[i].name) __builtin_trap();
        if (entries[i].plus > 1 || entries[i].done != 0) __builtin_trap();
    }
    return 0;
}

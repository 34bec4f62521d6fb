// Fuzz harness for the quirk test commands' list reader
// (ZIBBET_VR_TEST_QUIRK): the whole input is the switch's text. Every entry
// read must have a short, terminated, non-empty name and a count within 16.
// The entries whose words carry numbers ("pet", "place", "sprout" and the
// effect words) then run on an empty world, and the whole text is read as
// the ZIBBET_VR_QUIRKS_HOUR value too.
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
namespace {

void noEffect(float, float, float, int) {}

// The words with numbers in them; the others need a world to run on.
bool readsNumbers(const char* name) {
    for (const char* word : {"pet", "place", "sprout", "fx"})
        if (std::strncmp(name, word, std::strlen(word)) == 0) return true;
    return false;
}

void runNumberWords(const QuirkTestEntry* entries, int n) {
    static QuirksGame link{};
    link.playEffectAt = noEffect;
    bw_quirks_reset_for_test(&link);
    QuirkState& st = bw_quirks_state();
    for (int i = 0; i < n; ++i)
        if (readsNumbers(entries[i].name)) {
            st.tests[st.testCount] = entries[i];
            st.tests[st.testCount++].seconds = 0.0;
        }
    bw_quirks_run_test_quirks();
    if (st.testPatsLeft > 99) __builtin_trap();
}

} // namespace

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
    runNumberWords(entries, n);
    const float hour = bw_quirks_hour_of(text.c_str());
    if (hour != -1.0f && !(hour >= 0.0f && hour <= 24.0f)) __builtin_trap();
    return 0;
}

// Fuzz harness for the New Game screen's seed field: the input's first byte
// splits the rest into typed text (in pieces, as the event pump hands it
// over) and pasted text, as the field and the share-code reader take them.
// The field never holds more than 31 characters, only '-', digits and
// capitals; a code that reads formats back to a code that reads the same.
#include <cstdint>
#include <cstring>
#include <string>

#include "pc_port/modes/randomizer.h"
#include "pc_port/settings/overlays/overlay_screens.h"
#include "tests/support/fuzz_quiet.h"

namespace {

void check_field(const NewGameState& s) {
    if (s.seedLength < 0 || s.seedLength > kSeedFieldLimit) __builtin_trap();
    if (int(std::strlen(s.seedText)) != s.seedLength) __builtin_trap();
    for (int i = 0; i < s.seedLength; ++i) {
        const char c = s.seedText[i];
        if (!(c == '-' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'))) __builtin_trap();
    }
}

void check_code(const std::string& text) {
    uint64_t seed = 0;
    uint32_t flags = 0;
    if (!rnd_parse_share_code(text.c_str(), &seed, &flags)) return;
    char code[kRndShareCodeLength + 1] = {};
    rnd_format_share_code(seed, flags, code, int(sizeof code));
    if (int(std::strlen(code)) != kRndShareCodeLength) __builtin_trap();
    uint64_t again = 0;
    uint32_t againFlags = 0;
    if (!rnd_parse_share_code(code, &again, &againFlags) || again != seed || againFlags != flags) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size < 1 || size > 4096) return 0;
    const size_t split = std::min<size_t>(data[0], size - 1);
    const std::string typed(reinterpret_cast<const char*>(data + 1), split);
    const std::string pasted(reinterpret_cast<const char*>(data + 1 + split), size - 1 - split);
    NewGameState field;
    // Typed text comes in pieces of up to 7 bytes (a text event's worth).
    for (size_t at = 0; at < typed.size(); at += 7) {
        const std::string piece = typed.substr(at, 7);
        overlay_seed_filter_append(&field, piece.c_str());
        check_field(field);
    }
    NewGameState pastedField;
    overlay_seed_filter_append(&pastedField, pasted.c_str());
    check_field(pastedField);
    check_code(pasted);
    check_code(field.seedText);
    return 0;
}

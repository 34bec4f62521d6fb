// Fuzz harness for the randomizer's save block and seed text: any bytes are
// read as a slot's block (a short or foreign one clears the run, a read one
// writes back the same seed), and as a seed text, which always gives a seed
// whose own text reads back to it.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "hooks/modes.h"
#include "pc_port/modes/randomizer.h"
#include "tests/support/fuzz_quiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size > 4096) return 0;
    const std::vector<uint8_t> block(data, data + size);
    rnd_read_save_block(block.empty() ? nullptr : block.data(), block.size());
    if (rnd_active()) {
        if (size < size_t(kRndSaveBlockSize) || std::memcmp(data, "SRN2", 4) != 0) __builtin_trap();
        if ((rnd_run_record().flags & ~0xffffu) != 0) __builtin_trap();
        uint8_t out[kRndSaveBlockSize];
        rnd_write_save_block(out, sizeof out);
        if (std::memcmp(out, data, 8) != 0 || std::memcmp(out + 16, data + 16, 8) != 0) __builtin_trap();
    }
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::uint64_t seed = rnd_parse_seed_text(text.c_str());
    char again[kRndSeedTextLength + 1];
    rnd_format_seed_text(seed, again, int(sizeof again));
    if (rnd_parse_seed_text(again) != seed) __builtin_trap();
    rnd_clear_run();
    return 0;
}

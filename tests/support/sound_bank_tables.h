// The bank and wave bank tables of the sound layer's sound data image: per
// entry three big-endian words (the data's offset from the image's start,
// a word the reader skips, and for a bank its wave bank's number), the table
// closed by one zero word.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/support/be_writer.h"

namespace zbtest {

struct SoundBankEntry {
    uint32_t offset;
    uint32_t second = 0;
    uint32_t waveBank = 0;
};

inline void writeSoundBankTable(BeWriter& w, const std::vector<SoundBankEntry>& entries, bool closed = true) {
    for (const SoundBankEntry& e : entries) w.u32(e.offset).u32(e.second).u32(e.waveBank);
    if (closed) w.u32(0);
}

inline std::vector<uint8_t> soundBankTable(const std::vector<SoundBankEntry>& entries, bool closed = true) {
    BeWriter w;
    writeSoundBankTable(w, entries, closed);
    return w.data();
}

} // namespace zbtest

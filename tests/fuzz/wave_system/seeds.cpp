// Writes the seed corpus of the wave-system harness: a grouped bank, a
// single-archive bank, an empty one and files cut short.
#include <string>

#include "tests/support/seed_folder.h"
#include "tests/support/wave_system_writer.h"
#include "tests/support/seed_writer.h"

namespace {
// Waves differ in id, offset and loop flag alone. loopEnd equals sampleCount, so the loop points
// stay inside the wave.
zbtest::WaveRecord seedWave(uint16_t id, uint32_t offset, uint32_t loop) {
    zbtest::WaveRecord w;
    w.id = id;
    w.offset = offset;
    w.size = 900;
    w.loopFlag = loop;
    w.loopStart = 16;
    w.loopEnd = 1600;
    w.sampleCount = 1600;
    return w;
}
std::string asText(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }
} // namespace

ZB_SEED_WRITER(wave_system, int argc, char** argv) {
    zbtest::SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    // Id 7 stands in both archives, looping in one and not in the other, so a look-up by id meets
    // a duplicate. In a.aw the second wave starts at 960, past the first one's 900 bytes.
    const auto grouped = asText(
        zbtest::wave_system_file({{"a.aw", {seedWave(1, 0, 0), seedWave(7, 960, 1)}}, {"b.aw", {seedWave(7, 0, 0)}}}));
    folder.put("grouped.ws", grouped);
    folder.put("single.ws", asText(zbtest::wave_system_file({{"one.aw", {seedWave(300, 0, 1)}}})));
    folder.put("empty.ws", asText(zbtest::wave_system_file({})));
    // Both cuts are prefixes of the grouped file.
    folder.put("cut-header.ws", grouped.substr(0, 20));
    folder.put("cut-records.ws", grouped.substr(0, grouped.size() / 2));
    return 0;
}

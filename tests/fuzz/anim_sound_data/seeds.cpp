// Writes the seed corpus of the animation sound data harness: entries over
// every flag, windows across the loop, a count larger than the data and the
// data cut inside an entry.
#include <string>

#include "tests/support/anim_sound_data_writer.h"
#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

namespace {
std::string animSeedText(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }
} // namespace

ZB_SEED_WRITER(anim_sound_data, int argc, char** argv) {
    zbtest::SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    std::vector<zbtest::AnimSoundEntry> entries;
    for (uint32_t i = 0; i < 6; ++i) {
        zbtest::AnimSoundEntry e;
        e.id = 0x1000 + (i % 4) + (i == 5 ? 0x400u : 0u);
        e.startFrame = float(10 * i);
        e.endFrame = i % 2 ? float(10 * i + 15) : float(10 * i - 5);
        e.flags = 1u << i;
        e.pitchChange = int8_t(i * 8);
        e.volumeChange = int8_t(-int(i) * 4);
        e.loopNumber = uint8_t(i % 3);
        entries.push_back(e);
    }
    const std::string full = animSeedText(zbtest::anim_sound_data(entries));
    folder.put("six.bas", full);
    folder.put("counted-past.bas", animSeedText(zbtest::anim_sound_data(entries, 7)));
    folder.put("cut.bas", full.substr(0, full.size() - 9));
    folder.put("header.bas", full.substr(0, 8));
    return 0;
}

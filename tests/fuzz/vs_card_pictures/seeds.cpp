// Writes the seed corpus of the battle cards' pictures harness: the whole
// archive of flat-coloured pictures, the same with a card picture cut inside
// its image, with the highlight's header claiming a larger image, with the
// lamps missing and with a lamp off its alignment, and the whole archive cut
// in half.
#include <vector>

#include "tests/support/seed_folder.h"
#include "tests/support/vs_card_archive.h"
#include "tests/support/seed_writer.h"

ZB_SEED_WRITER(vs_card_pictures, int argc, char** argv) {
    using namespace zbtest::vscards;
    zbtest::SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    const std::vector<uint8_t> whole = archive(files());
    folder.put("whole.arc", whole);
    Files cut = files();
    bytesOf(cut, "teki_tank.bti").resize(60);
    folder.put("cut-card.arc", archive(cut));
    Files large = files();
    bytesOf(large, "hl.bti")[2] = 0x40;
    folder.put("large-highlight.arc", archive(large));
    Files noLamps = files();
    noLamps.erase(noLamps.begin() + 13, noLamps.begin() + 15);
    folder.put("no-lamps.arc", archive(noLamps));
    folder.put("misaligned-lamp.arc", archive(files(), "lamp_off.bti"));
    folder.put("half.arc", std::vector<uint8_t>(whole.begin(), whole.begin() + long(whole.size() / 2)));
    return 0;
}

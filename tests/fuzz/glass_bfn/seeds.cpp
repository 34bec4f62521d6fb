// Writes the seed corpus of the overlay's game-font load: the sample font,
// one without its map and one cut inside its glyph sheet.
#include <string>

#include "tests/support/glass_archives.h"
#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

ZB_SEED_WRITER(glass_bfn, int argc, char** argv) {
    zbtest::SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    const std::vector<uint8_t> font = zbtest::glass::font();
    folder.put("font.bfn", font);
    const size_t map1 = std::string(font.begin(), font.end()).rfind("MAP1");
    folder.put("no-map.bfn", std::vector<uint8_t>(font.begin(), font.begin() + std::ptrdiff_t(map1)));
    const size_t gly1 = std::string(font.begin(), font.end()).find("GLY1");
    folder.put("cut-sheet.bfn", std::vector<uint8_t>(font.begin(), font.begin() + std::ptrdiff_t(gly1 + 200)));
    return 0;
}

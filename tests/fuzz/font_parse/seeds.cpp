// Writes the seed corpus of the font parser harness: small fonts in both byte
// orders with every map kind, and damaged copies.
#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/font_fuzz.h"
#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

ZB_SEED_WRITER(font_parse, int argc, char** argv) {
    zbtest::SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    int n = 0;
    for (bool host : {false, true}) {
        for (const auto& font : zbtest::seedFonts(host)) {
            const std::string name = std::string(host ? "host" : "big") + std::to_string(n++);
            folder.put((name + ".bfn").c_str(), font);
            std::vector<uint8_t> cut = font;
            cut.resize(cut.size() * 2 / 3);
            folder.put((name + "-cut.bfn").c_str(), cut);
            std::vector<uint8_t> bad = font;
            bad[bad.size() / 2] ^= 0xFF;
            bad[44] ^= 0x40; // inside the first block's fields
            folder.put((name + "-bad.bfn").c_str(), bad);
        }
    }
    // Kept: the first font with 65535 x 65535 cells on its sheet (GLY1 at
    // 84; its columns and rows read the same in either byte order), whose
    // cell count overflowed int.
    for (bool host : {false, true}) {
        std::vector<uint8_t> huge = zbtest::seedFonts(host)[0];
        std::fill(huge.begin() + 84 + 22, huge.begin() + 84 + 26, uint8_t(0xFF));
        folder.put(host ? "host-huge-sheet.bfn" : "big-huge-sheet.bfn", huge);
    }
    return 0;
}

// Writes the seed corpus of the cache font harness: fonts with 32-byte blocks
// in both byte orders, the other seed fonts, and damaged copies.
#include <string>
#include <vector>

#include "tests/support/font_fuzz.h"
#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

using zbtest::FontWriter;

ZB_SEED_WRITER(font_cache, int argc, char** argv) {
    zbtest::SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    int n = 0;
    for (bool host : {false, true}) {
        for (const auto& font : zbtest::seedFonts(host)) {
            const std::string name = std::string(host ? "host" : "big") + std::to_string(n++);
            folder.put((name + ".bfn").c_str(), font);
            std::vector<uint8_t> bad = font;
            bad[bad.size() - 40] ^= 0x80;
            folder.put((name + "-bad.bfn").c_str(), bad);
        }
    }
    // Kept: a sheet of 65535 x 65535 cells, whose cell count overflowed int.
    FontWriter::Sheets huge;
    huge.last = 5;
    huge.sheet_size = 32;
    huge.columns = huge.rows = 0xFFFF;
    huge.images = {std::vector<uint8_t>(32, 0x44)};
    for (bool host : {false, true}) {
        const auto font =
            FontWriter(host).block_align(32).inf1(0, 4, 0, 8, 4, 0).gly1(huge).map1(0, 'A', 'F', {}).build();
        folder.put(host ? "host-huge-sheet.bfn" : "big-huge-sheet.bfn", font);
    }
    return 0;
}

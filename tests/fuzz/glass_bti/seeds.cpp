// Writes the seed corpus of the overlay's picture decoding: a picture in each
// format it decodes, a refused format and one cut short.
#include <string>

#include "tests/support/glass_archives.h"
#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

ZB_SEED_WRITER(glass_bti, int argc, char** argv) {
    zbtest::SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    namespace glass = zbtest::glass;
    for (uint8_t format : {0, 1, 2, 3, 5, 6})
        folder.put(("format" + std::to_string(format) + ".bti").c_str(),
                   glass::picture(format, 40, 12, glass::discTexels(12, {200, 100, 50, 160})));
    auto refused = glass::picture(5, 8, 8, glass::solid({1, 2, 3, 255}));
    refused[0] = 14;
    folder.put("refused.bti", refused);
    auto cut = glass::picture(6, 16, 16, glass::solid({1, 2, 3, 255}));
    cut.resize(cut.size() / 2);
    folder.put("cut.bti", cut);
    return 0;
}

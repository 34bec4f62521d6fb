// Writes the seed corpus of the water-box harness ("waterbox.txt" texts) into
// the folder given as the only argument.
#include "tests/support/seed_folder.h"
#include "tests/support/waterbox_writer.h"
#include "tests/support/seed_writer.h"

ZB_SEED_WRITER(waterbox_reader, int argc, char** argv) {
    zbtest::SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    folder.put("one.txt", zbtest::writeWaterBoxes({{0, 0, 0, 100, 30, 100}}));
    folder.put("two.txt", zbtest::writeWaterBoxes({{-50, -10, -50, 50, 5, 50}, {0, 0, 0, 100, 30, 100}}));
    folder.put("none.txt", zbtest::writeWaterBoxes({}));
    return 0;
}

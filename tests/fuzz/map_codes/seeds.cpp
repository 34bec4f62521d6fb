// Writes the seed corpus of the map-code harness ("mapcode.bin" files) into
// the folder given as the only argument.
#include "tests/support/collision_files.h"
#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

namespace coll = zbtest::coll;

ZB_SEED_WRITER(map_codes, int argc, char** argv) {
    zbtest::SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    folder.put("four.bin", coll::writeMapCodes({0x7F, 0x25, 0x43, 0}));
    folder.put("none.bin", coll::writeMapCodes({}));
    return 0;
}

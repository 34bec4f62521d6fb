// Writes the seed corpus of the versus layout harness into the folder given
// as the only argument.
#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

ZB_SEED_WRITER(vs_edit_map, int argc, char** argv) {
    zbtest::SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    folder.put("two.txt", "0.5 2\r\n2 room_a 0 0 0 cap 3 3 0\r\n1 room_b 1 4 2\r\n");
    folder.put("empty.txt", "1.0 0\r\n");
    return 0;
}

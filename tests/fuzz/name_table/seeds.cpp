// Writes the seed corpus of the name-table harness: tables with shared keys,
// an empty one, and damaged copies.
#include <vector>

#include "tests/support/name_table_writer.h"
#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

ZB_SEED_WRITER(name_table, int argc, char** argv) {
    zbtest::SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    const auto joints = zbtest::write_name_table({"root", "spine", "head", "arm_l", "arm_r"});
    folder.put("joints.tab", joints);
    folder.put("collide.tab", zbtest::write_name_table({"a", "b"}, {7, 7}));
    folder.put("empty.tab", zbtest::write_name_table({}));
    auto cut = joints;
    cut.resize(cut.size() - 3);
    folder.put("cut.tab", cut);
    auto bad = joints;
    bad[6] = 0xFF; // the first name's offset
    folder.put("bad-offset.tab", bad);
    return 0;
}

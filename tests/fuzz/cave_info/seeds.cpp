// Writes the seed corpus of the cave definition harness into the folder given
// as the only argument.
#include "tests/support/cave_text_writer.h"
#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

ZB_SEED_WRITER(cave_info, int argc, char** argv) {
    zbtest::SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    zbtest::CaveFloorRec plain;
    plain.ints = {{"f000", 0}, {"f001", 1}, {"f002", 5}};
    plain.enemies = {{"UjiA", 12, 0}, {"$3Ooinu_s_gem", 1, 1}};
    plain.items = {{"spr", 2}};
    plain.gates = {{"gate", 120.5f, 1}};
    zbtest::CaveFloorRec capped;
    capped.ints = {{"f000", 2}, {"f001", 3}, {"f015", 1}};
    capped.strings = {{"f008", "units_b.txt"}};
    capped.caps = {{0, {"$Pelplant", 1, 0}}, {1, {}}};
    folder.put("two_floors.txt", zbtest::writeCaveInfo(4, {plain, capped}));
    folder.put("empty.txt", zbtest::writeCaveInfo(1, {}));
    // A unit list's name with a damaged byte.
    zbtest::CaveFloorRec badName = capped;
    badName.strings = {{"f008", "units\x01.txt"}};
    folder.put("bad_file_name.txt", zbtest::writeCaveInfo(2, {badName}));
    return 0;
}

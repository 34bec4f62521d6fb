// Writes the seed corpus of the unit list harness into the folder given as the
// only argument.
#include <cmath>

#include "tests/support/cave_text_writer.h"
#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

ZB_SEED_WRITER(unit_list, int argc, char** argv) {
    zbtest::SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    using zbtest::unitDoor;
    folder.put("floor.txt",
               zbtest::writeUnitList({
                   {"room_a", 3, 3, 1, 0, {0, 0}, {unitDoor(0, 1), unitDoor(1, 1, {{200, 0, 1}}), unitDoor(2, 1)}},
                   {"room_b", 2, 2, 1, 1, {1, 2}, {unitDoor(0, 0), unitDoor(2, 1)}},
                   {"way", 1, 1, 2, 0, {0, 0}, {unitDoor(0, 0), unitDoor(2, 0)}},
                   {"corner", 1, 1, 2, 0, {0, 0}, {unitDoor(0, 0), unitDoor(1, 0)}},
                   {"long", 1, 2, 2, 0, {0, 0}, {unitDoor(0, 0), unitDoor(2, 0)}},
                   {"cap", 1, 1, 0, 0, {0, 0}, {unitDoor(0, 0)}},
               }));
    const std::string oneRoom = zbtest::writeUnitList({{"room", 1, 1, 1, 0, {0, 0}, {unitDoor(3, 0)}}});
    folder.put("one_room.txt", oneRoom);
    // Its count line zeroed: a unit past the count.
    std::string zeroed = oneRoom;
    zeroed[zeroed.find_first_not_of(" \t\r\n")] = '0';
    folder.put("count_zeroed.txt", zeroed);
    // Kept: a door link of infinite distance, which the catalogue took for a
    // whole number of tens.
    folder.put(
        "far_link.txt",
        zbtest::writeUnitList({{"room", 2, 1, 1, 0, {0, 0}, {unitDoor(0, 0, {{INFINITY, 1, 0}}), unitDoor(2, 0)}}}));
    return 0;
}

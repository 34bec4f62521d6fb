// Writes the seed corpus of the unit text archive harness into the folder
// given as the only argument: text archives of units with a floor, a door
// route, water and map codes.
#include "tests/support/cave_unit_files.h"
#include "tests/support/seed_folder.h"
#include "tests/support/waterbox_writer.h"
#include "tests/support/seed_writer.h"

ZB_SEED_WRITER(cave_unit_texts, int argc, char** argv) {
    zbtest::SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    zbtest::RarcWriter full("texts");
    full.root().file("grid.bin", zbtest::flatGrid(85, 85, 10, 4, 2));
    full.root().file("route.txt", zbtest::routeFile({{0, {1}, 0, 0, -85, 20}, {1, {0}, 0, 0, 0, 30}}));
    full.root().file("waterbox.txt", zbtest::writeWaterBoxes({{-50, 0, -50, 50, 20, 50}}));
    full.root().file("mapcode.bin", zbtest::coll::writeMapCodes(std::vector<uint8_t>(32, 0x25)));
    folder.put("full.arc", full.build());
    zbtest::RarcWriter routeOnly("texts");
    routeOnly.root().file("route.txt", zbtest::routeFile({{0, {}, 0, 0, -85, 20}}));
    folder.put("route_only.arc", routeOnly.build());
    return 0;
}

// Writes the seed corpus of the enemy entry harness: a text entry of each
// version (the pellet plant's, the falling rock's and a plain species'),
// one cut short and binary ones.
#include <string>
#include <vector>

#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

using namespace zbtest;

ZB_SEED_WRITER(enemy_entry, int argc, char** argv) {
    SeedFolder folder;
    if (!folder.open(argc, argv)) return 1;
    const std::string texts[] = {
        "7",
        "0 3 90.0 0 50.0 0001 1 2 3",
        "19 3 90.0 0 50.0 12.0 0000 100.0 500.0 0.4",
        "5 3 90.0 0 50.0 12.0 768 ????",
        "16 3 90.0 0 50.0 12.0 0 1 2 3 4 0.5 0000 200.0 30.0",
        "0 2 3 90.0 0 50.0 12.0 0 1 2 3 4 0.5 0001 1 1 0",
    };
    for (int v = 0; v < 6; ++v)
        folder.put(("text_" + std::to_string(v)).c_str(), std::string(1, char(1 + 2 * v)) + texts[v]);
    folder.put("cut", std::string(1, char(1 + 2 * 5)) + "0 2 3 90.0");
    folder.put("unknown", std::string(1, char(1 + 2 * 6)) + texts[5]);
    folder.put("binary_0000", std::vector<uint8_t>{0, 0, 7});
    folder.put("binary_0001",
               std::vector<uint8_t>{2, 0, 0, 0, 3, 0, 0, 0, 0, 1, 0x42, 0x48, 0, 0, '1', '0', '0', '0', 1, 2, 3});
    return 0;
}

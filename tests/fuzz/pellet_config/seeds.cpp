// Writes the seed corpus of the pellet config harness: a whole list, one
// whose second block is cut, one with a negative count, one that leaves
// keys out and one with a count larger than its blocks.
#include "tests/support/pellet_config_writer.h"
#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

using namespace zbtest;

ZB_SEED_WRITER(pellet_config, int argc, char** argv) {
    SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    const std::vector<PelletConfigBlock> blocks = {
        PelletConfigBlock("number1").set("dictionary", 1).set("offset", "0.0 10.0 0.0"),
        PelletConfigBlock("number10").set("unique", "yes").set("indirect", "use").set("message", "abcdefgh"),
    };
    const std::string whole = pelletConfigText(blocks);
    folder.put("whole.txt", whole);
    folder.put("cut.txt", std::string_view(whole).substr(0, whole.rfind("number10") + 4));
    folder.put("negative.txt", pelletConfigText(blocks, -3));
    folder.put("missing_keys.txt", pelletConfigText({PelletConfigBlock("bare").drop("radius").drop("bmd")}));
    folder.put("count_too_large.txt", pelletConfigText(blocks, 100000));
    return 0;
}

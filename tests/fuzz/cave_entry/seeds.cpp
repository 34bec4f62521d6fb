// Writes the seed corpus of the cave entry harness: entries of each version
// in the text form, one with a name longer than its field, one cut inside
// the fog set, and a binary one.
#include <string>
#include <vector>

#include "tests/support/param_file_writer.h"
#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

using namespace zbtest;

ZB_SEED_WRITER(cave_entry, int argc, char** argv) {
    SeedFolder folder;
    if (!folder.open(argc, argv)) return 1;
    const std::string names = "caveinfo.txt\r\nsecond\r\n";
    const std::string fog = ParamTextWriter()
                                .begin("FogParm")
                                .entry("fg08", 4, "150.000000", "Enter Dist")
                                .entry("fg04", 1, "20", "Red")
                                .end()
                                .str();
    folder.put("v0000", std::string(1, char(1)) + names);
    folder.put("v0001", std::string(1, char(3)) + names + "c_01\t# id (for stages.txt)\r\n");
    folder.put("v0002", std::string(1, char(5)) + names + "c_01\t# id (for stages.txt)\r\n" + fog);
    folder.put("v0002_cut", std::string(1, char(5)) + names + "c_01\r\n" + fog.substr(0, fog.size() / 2));
    folder.put("long_name", std::string(1, char(1)) + std::string(80, 'n') + "\r\nx\r\n");
    std::string binary(1, char(4));
    binary += std::string("caveinfo.txt") + '\0' + "second" + '\0' + "c_01";
    folder.put("binary", binary);
    return 0;
}

// Writes the seed corpus of the flock harness: the swarm's parameter file
// with one and two sets, cut and empty, its generator entry, and the weed
// patch's entries of both versions, whole and cut.
#include <string>
#include <vector>

#include "tests/support/param_file_writer.h"
#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

using namespace zbtest;

// Each seed starts with the selector byte the harness takes off first: bit 0 set means text, bits
// 1 and 2 pick the reader. So 7 is text for reader 3, the weed entry of version "0001".
ZB_SEED_WRITER(flock_entry, int argc, char** argv) {
    SeedFolder folder;
    if (!folder.open(argc, argv)) return 1;
    const std::string set = ParamTextWriter()
                                .begin("BoidParms")
                                .entry("p011", 4, "40.000000", "MaxSpeed")
                                .entry("p012", 4, "45.000000", "Fov")
                                .end()
                                .str();
    const std::string two = "2\t# num parms\r\n" + set + set;
    folder.put("parms_two", std::string(1, char(1)) + two);
    folder.put("parms_one", std::string(1, char(1)) + "1\t# num parms\r\n" + set);
    // Dropping 12 bytes ends the file inside the second set, while the count line still promises
    // two.
    folder.put("parms_cut", std::string(1, char(1)) + two.substr(0, two.size() - 12));
    folder.put("parms_none", std::string(1, char(1)) + "0\t# num parms\r\n");
    const std::string binarySet = ParamBinaryWriter().entryFloat("p011", 40).entryFloat("p005", 2).end().str();
    // The explicit length 4 is needed: built from the bare literal, the string would end at its
    // first zero byte and lose the count.
    folder.put("parms_binary", std::string(1, char(0)) + std::string("\0\0\0\1", 4) + binarySet);
    folder.put("swarm_text", std::string(1, char(3)) + "\t64\t#count\r\n");
    folder.put("swarm_binary", std::vector<uint8_t>{2, 0, 100});
    // Stops after the first of the count's two bytes.
    folder.put("swarm_cut", std::vector<uint8_t>{2, 0});
    folder.put("weed_old", std::vector<uint8_t>{4, 0, 50});
    folder.put("weed_new", std::vector<uint8_t>{6, 0, 50, 0, 1});
    folder.put("weed_cut", std::vector<uint8_t>{6, 0, 50, 0});
    folder.put("weed_text", std::string(1, char(7)) + "\t50\t#count\r\n\t1\t#kind\r\n");
    // Laid out as in weed_new, this gives count 0x7FFF (32767) and kind 0xFFFF.
    folder.put("weed_huge", std::vector<uint8_t>{6, 0x7f, 0xff, 0xff, 0xff});
    return 0;
}

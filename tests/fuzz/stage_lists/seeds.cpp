// Writes the seed corpus of the stage list harness: challenge and battle
// lists of every record version, an empty one, a negative and a huge count,
// and lists ending inside a record.
#include <string>

#include "tests/support/seed_folder.h"
#include "tests/support/stage_list_writer.h"
#include "tests/support/seed_writer.h"

using namespace zbtest;

ZB_SEED_WRITER(stage_lists, int argc, char** argv) {
    SeedFolder folder;
    if (!folder.open(argc, argv)) return 1;
    std::string challenge = "5\r\n";
    for (int v = 0; v <= 4; ++v) challenge += challengeRecord(v, "c_01.txt", 3);
    std::string battle = "5\r\n";
    for (int v = 0; v <= 4; ++v) battle += battleRecord(v, "vs_01.txt", "layout", 5);
    folder.put("challenge", std::string(1, char(1)) + challenge);
    folder.put("battle", std::string(1, char(3)) + battle);
    folder.put("challenge_cut", std::string(1, char(1)) + challenge.substr(0, challenge.size() / 2));
    folder.put("battle_cut", std::string(1, char(3)) + battle.substr(0, battle.size() / 2));
    folder.put("empty", std::string(1, char(1)) + "0\r\n");
    folder.put("negative", std::string(1, char(3)) + "-4\r\n" + battleRecord(4, "a", "b", 1));
    folder.put("huge", std::string(1, char(1)) + "2000000000\r\n" + challengeRecord(2, "a", 1));
    folder.put("negative_floors", std::string(1, char(1)) + "1\r\n" + challengeRecord(2, "a", -3));
    return 0;
}

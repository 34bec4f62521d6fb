// Writes the seed corpus of the enemy parameter harness into the folder given
// as the only argument: a whole species file, one with an unknown tag and a
// species group after the general one, the same cut short, and binary sets.
#include <string>

#include "tests/support/param_file_writer.h"
#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

using namespace zbtest;

namespace {

std::string textFile(const char* eol) {
    return ParamTextWriter(eol).begin("Creature::Property").entry("s003", 4, "0.200000", "accel").end().str() +
           ParamTextWriter(eol)
               .begin("EnemyParmsBase")
               .entry("fp00", 4, "250.000000", "life")
               .entry("zz99", 4, "1 2", "unknown")
               .entry("fp06", 4, "120.000000", "speed")
               .entry("ip07", 4, "12", "shake hits D")
               .end()
               .str() +
           ParamTextWriter(eol).begin("Species::Parms").entry("fp01", 4, "3.000000", "own").end().str();
}

std::string binaryFile() {
    return ParamBinaryWriter().entryFloat("s003", 0.2f).end().str() +
           ParamBinaryWriter().entryFloat("fp00", 250).entryRaw("zzzz", 3, "abc").entryInt("ip07", 12).end().str();
}

} // namespace

ZB_SEED_WRITER(enemy_parms, int argc, char** argv) {
    zbtest::SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    folder.putParamSeeds(textFile, "{fp06}", binaryFile());
    return 0;
}

// Writes the seed corpus of the boss parameter harness into the folder given
// as the only argument: a whole three-group file, one with an unknown tag,
// the same cut short, and binary sets.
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
               .entry("fp00", 4, "2500.000000", "life")
               .entry("zz99", 4, "1 2", "unknown")
               .entry("fp06", 4, "120.000000", "speed")
               .end()
               .str() +
           ParamTextWriter(eol)
               .begin("EnemyParmsBase")
               .entry("fp01", 4, "5.000000", "own")
               .entry("fp02", 4, "90.000000", "own")
               .entry("fg99", 4, "1", "a tag twice")
               .entry("fg99", 4, "2", "a tag twice")
               .entry("fe07", 4, "40", "past its maximum")
               .end()
               .str();
}

std::string binaryFile() {
    return ParamBinaryWriter().entryFloat("s003", 0.2f).end().str() +
           ParamBinaryWriter().entryFloat("fp00", 2500).entryInt("ip07", 12).end().str() +
           ParamBinaryWriter().entryFloat("fp01", 5).entryRaw("zzzz", 3, "abc").end().str();
}

} // namespace

ZB_SEED_WRITER(boss_parms, int argc, char** argv) {
    zbtest::SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    folder.putParamSeeds(textFile, "{fp02}", binaryFile());
    return 0;
}

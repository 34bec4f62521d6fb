// Writes the seed corpus of the captain parameter harness into the folder
// given as the only argument: a whole text file with every group, the doubled
// fp04 and p048 and an unknown code, the same cut short, and binary sets.
#include <string>

#include "tests/support/param_file_writer.h"
#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

using namespace zbtest;

namespace {

std::string textFile(const char* eol) {
    return ParamTextWriter(eol).begin("Creature::Property").entry("s003", 4, "0.100000", "accel").end().str() +
           ParamTextWriter(eol)
               .begin("FakeZibbi::Parms")
               .entry("fp04", 4, "95.000000", "ESCAPE")
               .entry("fp04", 4, "50.000000", "WALK min")
               .end()
               .str() +
           ParamTextWriter(eol)
               .begin("Navi::Parms")
               .entry("p048", 4, "2.000000", "cursor look")
               .entry("p048", 4, "0.500000", "clamp")
               .entry("q009", 4, "3", "seesaw")
               .entry("q999", 4, "1 2", "unknown")
               .end()
               .str();
}

std::string binaryFile() {
    return ParamBinaryWriter().entryFloat("s000", 1.0f).end().str() +
           ParamBinaryWriter().entryFloat("fp04", 50).entryRaw("zzzz", 3, "abc").end().str() +
           ParamBinaryWriter().entryFloat("p050", 100).entryInt("q009", 2).end().str();
}

} // namespace

ZB_SEED_WRITER(navi_parms, int argc, char** argv) {
    zbtest::SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    folder.putParamSeeds(textFile, "{q009}", binaryFile());
    return 0;
}

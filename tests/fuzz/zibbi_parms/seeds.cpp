// Writes the seed corpus of the Zibbi parameter harness into the folder given
// as the only argument: a whole text file with every group, one with the
// doubled fp04 and an unknown code, the same cut short, and binary sets.
#include <string>

#include "tests/support/param_file_writer.h"
#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

using namespace zbtest;

namespace {

std::string textFile(const char* eol) {
    return ParamTextWriter(eol).begin("Creature::Property").entry("s000", 4, "0.100000", "friction").end().str() +
           ParamTextWriter(eol)
               .begin("FakeZibbi::Parms")
               .entry("fp04", 4, "95.000000", "ESCAPE")
               .entry("fp04", 4, "50.000000", "WALK min")
               .end()
               .str() +
           ParamTextWriter(eol)
               .begin("Zibbi::Parms")
               .entry("p000", 4, "84.000000", "walk")
               .entry("p005", 4, "200", "bud energy")
               .entry("q999", 4, "1 2", "unknown")
               .end()
               .str();
}

std::string binaryFile() {
    return ParamBinaryWriter().entryFloat("s003", 0.14f).end().str() +
           ParamBinaryWriter().entryFloat("fp04", 50).entryRaw("zzzz", 3, "abc").end().str() +
           ParamBinaryWriter().entryFloat("p000", 84).entryInt("p062", 30).end().str();
}

} // namespace

ZB_SEED_WRITER(zibbi_parms, int argc, char** argv) {
    zbtest::SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    folder.putParamSeeds(textFile, "{p005}", binaryFile());
    return 0;
}

// Writes the seed corpus of the camera parameter harness into the folder
// given as the only argument: a whole file of the two camera sets and the
// shake set (a doubled entry, a value out of range, an unknown code), the
// same cut short, and binary sets.
#include <string>

#include "tests/support/param_file_writer.h"
#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

using namespace zbtest;

namespace {

std::string textFile(const char* eol) {
    return ParamTextWriter(eol)
               .begin("CameraParms")
               .entry("cnld", 4, "700.000000", "Near(Low)")
               .entry("cnld", 4, "650.000000", "again")
               .entry("zman", 4, "120.000000", "out of range")
               .end()
               .str() +
           ParamTextWriter(eol).begin("CameraParms").entry("cfhd", 4, "1500.000000", "Far(High)").end().str() +
           ParamTextWriter(eol)
               .begin("VibrationParms")
               .entry("celv", 4, "2.000000", "light")
               .entry("cmdm", 4, "500.000000", "range")
               .entry("zzzz", 4, "1 2", "unknown")
               .end()
               .str();
}

std::string binaryFile() {
    return ParamBinaryWriter().entryFloat("cnld", 700).end().str() +
           ParamBinaryWriter().entryFloat("cmtb", 0.5f).entryRaw("zzzz", 3, "abc").end().str() +
           ParamBinaryWriter().entryFloat("casv", 0.1f).entryFloat("cmdm", 500).end().str();
}

} // namespace

ZB_SEED_WRITER(camera_parms, int argc, char** argv) {
    zbtest::SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    folder.putParamSeeds(textFile, "{cmdm}", binaryFile());
    return 0;
}

// Writes the seed corpus of the shadow parameter harness into the folder
// given as the only argument: a whole file, one with an unknown drawer kind,
// and one cut inside its parameter set.
#include <string>

#include "tests/support/param_file_writer.h"
#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

ZB_SEED_WRITER(shadow_parms, int argc, char** argv) {
    zbtest::SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    const std::string set = zbtest::ParamTextWriter()
                                .begin("ShadowParms")
                                .entry("lodn", 4, "0.100000", "LOD Near")
                                .entry("lodf", 4, "0.020000", "LOD Far")
                                .end()
                                .str();
    folder.put("whole.txt", "1 1 0 0 0 0 0 160\r\n" + set);
    folder.put("kind.txt", "1 0 7 3 255 0 0 128\r\n" + set);
    folder.put("cut.txt", "1 1 1 0 32 32 32\r\n" + set.substr(0, set.size() / 2));
    return 0;
}

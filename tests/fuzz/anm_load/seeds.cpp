// Writes the seed corpus of the animation-file harness: a file of every
// kind with its blocks, and damaged copies (cut short, a block size past the
// end, a table offset past its block).
#include "tests/support/anm_seed_files.h"
#include "tests/support/seed_writer.h"

ZB_SEED_WRITER(anm_load, int argc, char** argv) {
    zbtest::SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    zbtest::put_anm_seeds(folder, /*withClusters=*/true, /*sizeFourBlock=*/false);
    return 0;
}

// Writes the seed corpus of the 2D animation-file harness: a file of every
// 2D kind with its blocks, and damaged copies (cut short, a block size past
// the end, a table offset past its block, a block of size 4 first).
#include "tests/support/anm_seed_files.h"
#include "tests/support/seed_writer.h"

ZB_SEED_WRITER(anm2d_load, int argc, char** argv) {
    zbtest::SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    zbtest::put_anm_seeds(folder, /*withClusters=*/false, /*sizeFourBlock=*/true);
    return 0;
}

// Writes the seed corpus of the platform-tree harness ("platform.bin" files)
// into the folder given as the only argument.
#include "tests/support/collision_files.h"
#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

namespace coll = zbtest::coll;

ZB_SEED_WRITER(collision_platform, int argc, char** argv) {
    zbtest::SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    const auto v = coll::seedVertices();
    const auto tris = coll::seedTriangles(v);
    const coll::BoxNode tree = coll::seedSplitTree();
    folder.put("two_leaves.bin", coll::writePlatform(v, tris, tree));
    coll::BoxNode leaf;
    leaf.triangles = std::vector<int32_t>{0, 1, 2, 3};
    leaf.sphereCenter = {50, 5, 20};
    leaf.sphereRadius = 60;
    folder.put("one_leaf.bin", coll::writePlatform(v, tris, leaf));
    return 0;
}

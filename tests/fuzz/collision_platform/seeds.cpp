// Writes the seed corpus of the platform-tree harness ("platform.bin" files)
// into the folder given as the only argument.
#include "tests/support/collision_files.h"
#include "tests/support/seed_folder.h"

namespace coll = zbtest::coll;

int main(int argc, char** argv) {
    zbtest::SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    const auto v = coll::seedVertices();
    const auto tris = coll::seedTriangles(v);
    coll::BoxNode tree;
    tree.divide = {-1, 0, 0, -50};
    tree.sphereCenter = {50, 5, 20};
    tree.sphereRadius = 60;
    tree.positive = std::make_unique<coll::BoxNode>();
    tree.positive->triangles = std::vector<int32_t>{0, 1};
    tree.positive->sphereCenter = {20, 1, 20};
    tree.positive->sphereRadius = 30;
    tree.negative = std::make_unique<coll::BoxNode>();
    tree.negative->triangles = std::vector<int32_t>{2, 3};
    tree.negative->sphereCenter = {80, 10, 20};
    tree.negative->sphereRadius = 30;
    folder.put("two_leaves.bin", coll::writePlatform(v, tris, tree));
    coll::BoxNode leaf;
    leaf.triangles = std::vector<int32_t>{0, 1, 2, 3};
    leaf.sphereCenter = {50, 5, 20};
    leaf.sphereRadius = 60;
    folder.put("one_leaf.bin", coll::writePlatform(v, tris, leaf));
    return 0;
}

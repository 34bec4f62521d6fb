// Writes the seed corpus of the platform attacher harness into the folder
// given as the only argument: two stages on two joints over one vertex table,
// and one stage whose tree has two leaves.
#include "tests/support/plat_attacher_writer.h"
#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

namespace coll = zbtest::coll;

ZB_SEED_WRITER(platform_attacher, int argc, char** argv) {
    zbtest::SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    const auto v = coll::seedVertices();
    const auto tris = coll::seedTriangles(v);
    const coll::BoxNode low = coll::leafAround(v, {0, 1});
    const coll::BoxNode high = coll::leafAround(v, {0, 1});
    folder.put("two_stages.bin",
               coll::writePlatAttacher(v, {{0, {tris[0], tris[1]}, &low}, {3, {tris[2], tris[3]}, &high}}));
    const coll::BoxNode split = coll::seedSplitTree();
    folder.put("one_split_stage.bin", coll::writePlatAttacher(v, {{1, tris, &split}}));
    return 0;
}

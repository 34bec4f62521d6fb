// Writes the seed corpus of the collision-part reader harness (template
// files) into the folder given as the only argument.
#include <string>
#include <utility>

#include "tests/support/collpart_file_writer.h"
#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

ZB_SEED_WRITER(collpart_reader, int argc, char** argv) {
    zbtest::SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    zbtest::CollPartRecord body;
    body.tag = "root";
    body.radius = 30;
    zbtest::CollPartRecord& neck = body.add({});
    neck.tag = "neck";
    neck.joint = 2;
    neck.offset[1] = 12;
    neck.add({}).tag = "head";
    zbtest::CollPartRecord& leg = body.add({});
    leg.tag = "leg1";
    leg.special = "sleg";
    folder.put("body.txt", zbtest::collPartFile(body));
    folder.put("single.txt", zbtest::collPartFile(zbtest::CollPartRecord{}));
    folder.put("chain.txt", zbtest::collPartFile(zbtest::collPartChain(6)));
    // Kept: spheres in groups nested eight deep, each group a leaf and the
    // next group, all touching: the search of the tree against itself once
    // took every pair millions of times over.
    zbtest::CollPartRecord nested;
    nested.tag = "g0";
    zbtest::CollPartRecord* group = &nested;
    for (int level = 1; level <= 8; ++level) {
        group->add({}).tag = "l" + std::to_string(level);
        zbtest::CollPartRecord inner;
        inner.tag = "g" + std::to_string(level);
        group = &group->add(std::move(inner));
    }
    group->add({}).tag = "l9";
    group->add({}).tag = "l10";
    folder.put("nested-groups.txt", zbtest::collPartFile(nested));
    return 0;
}

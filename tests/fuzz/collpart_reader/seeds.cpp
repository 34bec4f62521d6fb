// Writes the seed corpus of the collision-part reader harness (template
// files) into the folder given as the only argument.
#include "tests/support/collpart_file_writer.h"
#include "tests/support/seed_folder.h"

int main(int argc, char** argv) {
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
    return 0;
}

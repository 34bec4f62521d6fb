// Writes the seed corpus of the spawn-point harness into the folder given as
// the only argument.
#include "tests/support/cave_text_writer.h"
#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

ZB_SEED_WRITER(layout_txt, int argc, char** argv) {
    zbtest::SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    folder.put("spots.txt", zbtest::writeSpawnPoints({
                                {0, 0, 0, 320, 0, 40, 2, 5},
                                {1, -300, 0, 0, 90, 0, 1, 1},
                                {2, 300, 0, 0, 0, 0, 1, 1},
                                {4, 0, 0, -320, 180, 0, 1, 1},
                                {6, 200, 0, 200, 0, 0, 1, 1},
                                {8, -200, 0, -300, 45, 0, 1, 1},
                            }));
    folder.put("none.txt", zbtest::writeSpawnPoints({}));
    return 0;
}

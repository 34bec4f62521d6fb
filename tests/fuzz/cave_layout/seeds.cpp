// Writes the seed corpus of the spawn-point list harness into the folder given
// as the only argument.
#include "tests/support/cave_text_writer.h"
#include "tests/support/seed_folder.h"

int main(int argc, char** argv) {
    zbtest::SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    folder.put("room.txt", zbtest::writeSpawnPoints({{7, 10, 0, 20, 90, 0, 1, 1},
                                                     {0, -50, 5, 0, 0, 50, 2, 5},
                                                     {2, 0, 0, 40, 0, 30, 1, 1},
                                                     {4, 60, 0, -60, 180, 0, 1, 1}}));
    folder.put("empty.txt", zbtest::writeSpawnPoints({}));
    folder.put("over_counted.txt", "9\t# spawn points\r\n1 0 0 0 0 0 1 1\r\n");
    return 0;
}

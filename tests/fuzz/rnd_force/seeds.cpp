// Writes the seed corpus of the forced placements harness: a surface place,
// a cave place with and without its position, pieces that are ignored, the
// wemsy named both ways, and a long list.
#include <string>

#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

ZB_SEED_WRITER(rnd_force, int argc, char** argv) {
    zbtest::SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    folder.put("surface.txt", "key@last#15");
    folder.put("cave.txt", "apple@t_01:2, map01@t_02:3:1");
    folder.put("ignored.txt", "key@nowhere nothing@last#15 key");
    folder.put("wemsy.txt", "wemsy@tutorial#13,key@l_03:14:4");
    std::string many;
    for (int i = 0; i < 80; ++i) many += "apple@forest#" + std::to_string(i) + ",";
    folder.put("many.txt", many);
    folder.put("long-name.txt", std::string(40, 'x') + "@" + std::string(40, 'y') + "#3");
    return 0;
}

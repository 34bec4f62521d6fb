// Writes the seed corpus of the animation-list harness: lists with keys and
// comments, an empty one, and lists cut short.
#include <string>

#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

ZB_SEED_WRITER(anim_list, int argc, char** argv) {
    zbtest::SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    const std::string list =
        "3\n# walk, run, idle\nwait walk.bck 0 0 12 1 5 77 -1\nstop run.bck -1\nidle idle.bck 3 2 -1\n";
    folder.put("three.txt", list);
    folder.put("empty.txt", std::string("0\n"));
    folder.put("cut-keys.txt", list.substr(0, list.find("5 77")));
    folder.put("cut-count.txt", list.substr(0, list.find("idle idle")));
    folder.put("long-token.txt", "1 " + std::string(1500, 'a') + " b.bck -1\n");
    return 0;
}

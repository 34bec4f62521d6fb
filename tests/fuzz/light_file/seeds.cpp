// Writes the seed corpus of the light-file harness into the folder given as
// the only argument: a sun and a spot file's opening, and one cut short.
#include "tests/support/seed_folder.h"

int main(int argc, char** argv) {
    zbtest::SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    folder.put("sun.ini", "0001 # version\n0 # sun\n{ MoveParms\n}\n");
    folder.put("spot.ini", "0000\n1\n");
    folder.put("cut.ini", "0001\n");
    return 0;
}

// Writes the seed corpus of the optics file harness: a file as a SteamVR
// session writes it, and files cut short, inverted or claiming too much.
#include <string>

#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

ZB_SEED_WRITER(vr_optics, int argc, char** argv) {
    zbtest::SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    const std::string header =
        "# Project Brimwater 2: this headset's optics, from SteamVR (GetProjectionRaw, "
        "hidden-area line loop)\n";
    folder.put("session.txt", header +
                                  "size 1852 2056\neye 0 tan -1.396800 1.242700 -1.473000 1.473000 x -0.034100\n"
                                  "loop 0 4 0.10000 0.10000 0.90000 0.10000 0.90000 0.90000 0.10000 0.90000\n"
                                  "eye 1 tan -1.242700 1.396800 -1.473000 1.473000 x 0.034100\n");
    folder.put("cut.txt", header + "size 1852\neye 0 tan -1.3 1.2");
    folder.put("inverted.txt", "eye 0 tan 1 -1 1 -1 x 0\neye 1 tan nan inf -1 1 x 1e40\n");
    folder.put("claims.txt", "loop 1 99999999999 0.5 0.5\nloop 0 -4 1 1\nsize -1 0\nsize 99999 1\n");
    return 0;
}

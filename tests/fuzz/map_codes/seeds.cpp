// Writes the seed corpus of the map-code harness ("mapcode.bin" files) into
// the folder given as the only argument.
#include <cstdio>
#include <filesystem>

#include "tests/support/collision_files.h"

namespace coll = zbtest::coll;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT-FOLDER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    coll::writeSeed(dir, "four.bin", coll::writeMapCodes({0x7F, 0x25, 0x43, 0}));
    coll::writeSeed(dir, "none.bin", coll::writeMapCodes({}));
    return 0;
}

// fuzz_seeds <target> <output folder>: writes the seed corpus of one fuzz
// target (its seeds.cpp) into the folder.
#include <cstdio>

#include "tests/support/seed_writer.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s TARGET OUTPUT-FOLDER\n", argv[0]);
        return 2;
    }
    const auto& writers = zbtest::seedWriters();
    const auto found = writers.find(argv[1]);
    if (found == writers.end()) {
        std::fprintf(stderr, "%s: no seed writer for the fuzz target '%s'\n", argv[0], argv[1]);
        return 2;
    }
    // The writer sees its target's name where a program's own name would be.
    return found->second(argc - 1, argv + 1);
}

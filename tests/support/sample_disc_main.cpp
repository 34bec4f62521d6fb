// sample_disc <out-folder>: writes the sample disc's files as an installation
// holds them (<out-folder>/assets) and its disc image (<out-folder>/sample.iso),
// for trying the installer and the game without a disc of one's own.
#include <cstdio>
#include <exception>

#include "tests/support/sample_disc.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr,
                     "Usage: sample_disc <out-folder>\n"
                     "Writes <out-folder>/assets and <out-folder>/sample.iso.\n");
        return 2;
    }
    try {
        zbtest::write_sample_disc(argv[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "sample_disc: %s\n", e.what());
        return 1;
    }
    std::printf("sample_disc: wrote %s/assets and %s/sample.iso\n", argv[1], argv[1]);
    return 0;
}

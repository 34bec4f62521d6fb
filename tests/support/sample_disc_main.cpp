// sample_disc <out-folder>: writes the sample disc's files as an installation
// holds them (<out-folder>/assets) and its disc image (<out-folder>/sample.iso),
// for trying the installer and the game without a disc of one's own.
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>

#include "tests/support/sample_disc.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr,
                     "Usage: sample_disc <out-folder>\n"
                     "Writes <out-folder>/assets and <out-folder>/sample.iso.\n");
        return 2;
    }
    const auto started = std::chrono::steady_clock::now();
    try {
        zbtest::write_sample_disc(argv[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "sample_disc: %s\n", e.what());
        return 1;
    }
    // Its size and the time it took: the image is meant to stay small and
    // quick to write (under 16 MB, under 5 s), so that every build makes it.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const auto bytes = std::filesystem::file_size(std::filesystem::path(argv[1]) / "sample.iso");
    std::printf("sample_disc: wrote %s/assets and %s/sample.iso (%.1f MB in %.2f s)\n", argv[1], argv[1],
                double(bytes) / (1024.0 * 1024.0), seconds);
    return 0;
}

// The output side of a fuzz seed program: the folder named by its only
// argument, and a writer of one seed file into it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/files.h"

namespace zbtest {

class SeedFolder {
public:
    // False (after a usage line) unless exactly one folder is given.
    bool open(int argc, char** argv) {
        if (argc != 2) {
            std::fprintf(stderr, "usage: %s OUTPUT-FOLDER\n", argv[0]);
            return false;
        }
        dir_ = argv[1];
        return true;
    }
    void put(const char* name, const std::vector<uint8_t>& bytes) const { writeFile(dir_ / name, bytes); }
    void put(const char* name, std::string_view bytes) const { writeFile(dir_ / name, bytes); }

    // A parameter file's seeds: its text with CR LF and with LF line ends,
    // the CR LF text cut inside the entry `cutAt` names, the binary set and
    // the binary set cut short.
    template <typename TextFile>
    void putParamSeeds(TextFile textFile, std::string_view cutAt, std::string_view binary) const {
        const std::string crlf = textFile("\r\n");
        put("crlf.txt", crlf);
        put("lf.txt", textFile("\n"));
        put("cut.txt", std::string_view(crlf).substr(0, crlf.find(cutAt) + 3));
        put("set.bin", binary);
        put("cut.bin", binary.substr(0, binary.size() - 7));
    }

private:
    std::filesystem::path dir_;
};

// A seed for a harness that reads its own option bytes first: those bytes,
// then the input proper.
inline std::vector<uint8_t> behindHarnessBytes(std::vector<uint8_t> harness, const std::vector<uint8_t>& input) {
    harness.insert(harness.end(), input.begin(), input.end());
    return harness;
}

} // namespace zbtest

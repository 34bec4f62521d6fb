// The output side of a fuzz seed program: the folder named by its only
// argument, and a writer of one seed file into it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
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

private:
    std::filesystem::path dir_;
};

} // namespace zbtest

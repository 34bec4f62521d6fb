// The output side of a fuzz seed program: the folder named by its only
// argument, and a writer of one seed file into it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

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
    void put(const char* name, const std::vector<uint8_t>& bytes) const {
        std::ofstream(dir_ / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

private:
    std::filesystem::path dir_;
};

} // namespace zbtest

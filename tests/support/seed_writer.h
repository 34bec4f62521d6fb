// The fuzz targets' seed writers share one program (fuzz_seeds in
// tests/fuzz/CMakeLists.txt): each seeds.cpp defines its writer with
// ZB_SEED_WRITER(<target>, int argc, char** argv) in place of a main(), and the
// program runs the one its first argument names. Apart they were 123 programs,
// each compiled and linked on its own.
#pragma once

#include <map>
#include <string>

namespace zbtest {

using SeedWriter = int (*)(int argc, char** argv);

inline std::map<std::string, SeedWriter>& seedWriters() {
    static std::map<std::string, SeedWriter> writers;
    return writers;
}

inline bool registerSeedWriter(const char* target, SeedWriter writer) {
    seedWriters()[target] = writer;
    return true;
}

} // namespace zbtest

#define ZB_SEED_WRITER(target, ...)                                 \
    static int zbSeedWriter_##target(__VA_ARGS__);                  \
    [[maybe_unused]] static const bool zbSeedWriterKept_##target =  \
        zbtest::registerSeedWriter(#target, zbSeedWriter_##target); \
    static int zbSeedWriter_##target(__VA_ARGS__)

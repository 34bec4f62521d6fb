// Fuzz target of the achievements file's reader: the input is the file. Its
// pieces are read as comments, ids or neither, never past the bytes given;
// whatever it marks, written back in the game's own format, reads the same
// with no unreadable line (a file the game wrote loses nothing).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "pc_port/modes/achievements.h"
#include "tests/support/fuzz_quiet.h"

namespace {

// The file's lines through the reader, from memory.
int readLines(const void* bytes, std::size_t size, bool unlocked[kAchievementCount]) {
    std::FILE* file = fmemopen(const_cast<void*>(bytes), size, "r");
    if (!file) std::abort();
    const int unreadable = ach_read_lines(file, unlocked);
    std::fclose(file);
    return unreadable;
}

std::string gameFormat(const bool unlocked[kAchievementCount]) {
    std::string text = "# Sapphel (Zibbet 2) achievements (unlocked ids)\n";
    for (int id = 0; id < kAchievementCount; ++id)
        if (unlocked[id]) text += std::to_string(id) + "\n";
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zbfuzz::quiet_stdout();
    if (size == 0) return 0; // a memory stream needs a byte
    // A copy of exactly the file's bytes, so that a read past them is seen.
    std::vector<std::uint8_t> file(data, data + size);
    bool unlocked[kAchievementCount] = {};
    if (readLines(file.data(), file.size(), unlocked) < 0) std::abort();
    const std::string again = gameFormat(unlocked);
    bool reread[kAchievementCount] = {};
    if (readLines(again.data(), again.size(), reread) != 0) std::abort();
    for (int id = 0; id < kAchievementCount; ++id)
        if (reread[id] != unlocked[id]) std::abort();
    return 0;
}

// An animation list as the game reads it ("enemyAnimMgr.txt", a Zibbi's or
// an item's list): the count, then per animation its first token, its file
// name and its key events as frame and type pairs, ended by a frame of -1.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace zbtest {

struct AnimListEntry {
    std::string token;
    std::string file;
    std::vector<std::pair<int, int>> keys; // (frame, type) in file order
};

inline std::string animListText(const std::vector<AnimListEntry>& entries) {
    std::string text = std::to_string(entries.size()) + "\n";
    for (const AnimListEntry& e : entries) {
        text += e.token + " " + e.file;
        for (const auto& [frame, type] : e.keys) text += " " + std::to_string(frame) + " " + std::to_string(type);
        text += " -1\n";
    }
    return text;
}

} // namespace zbtest

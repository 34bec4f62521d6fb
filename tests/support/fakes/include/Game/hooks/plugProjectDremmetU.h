// Fake of include/Game/hooks/plugProjectDremmetU.h: the language folder a test
// sets (the English one unless it says otherwise) and the names asked for.
#pragma once

#include <string>
#include <vector>

namespace zbtest::fake::game {

struct ScreenPaths {
    std::string folder = "/new_screen/eng/";
    std::vector<std::string> asked;
};
ScreenPaths& screenPaths();

} // namespace zbtest::fake::game

// Fake of include/Game/hooks/vr_render.h: the pop-in log's switch a test
// sets, the reports it was given, and the captures asked for.
#pragma once

#include <string>
#include <vector>

namespace zbtest::fake::game {

struct PopIn {
    bool enabled = false;
    struct Report {
        std::string name;
        bool culled;
    };
    std::vector<Report> reports;
};
PopIn& popIn();

// The frame captures asked for, in order.
std::vector<std::string>& captures();

} // namespace zbtest::fake::game

// Fake of include/Game/hooks/coop.h: which captains the headset player owns,
// and player 2's view in the section's draw.
#pragma once

#include <string>
#include <vector>

namespace zbtest::fake::game {

struct HeadsetCaptains {
    bool owns[2] = {false, false};
};
HeadsetCaptains& headsetCaptains();

// Whether the headset handled the title's Coop.
struct TitleCoop {
    bool handled = false;
};
TitleCoop& titleCoop();

// Player 2's view in the section's draw: each viewport stage asked, as
// "coop <viewport> <pass>", the one stage it claims, the HUD passes, and
// whether the draws go into player 2's view.
struct CoopView {
    std::vector<std::string> calls;
    int claimViewport = -9;
    int claimStage = -9;
    int hudDraws = 0;
    bool drawingMonitor = false;
};
CoopView& coopView();

} // namespace zbtest::fake::game

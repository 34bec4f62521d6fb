// Fake of include/Game/hooks/coop.h: which captains the headset player owns.
#pragma once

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

} // namespace zbtest::fake::game

// Fake of include/Game/hooks/plugProjectCorvaleU.h: how often the map handed
// the light manager a light file, and the answer it gets.
#pragma once

namespace zbtest::fake::game {

struct Lights {
    int loads = 0;
    bool accept = true;
};
Lights& lights();

} // namespace zbtest::fake::game

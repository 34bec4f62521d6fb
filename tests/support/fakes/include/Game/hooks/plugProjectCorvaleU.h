// Fake of include/Game/hooks/plugProjectCorvaleU.h: how often the map handed
// the light manager a light file, the answer it gets, and the main light
// the test gives the lights.
#pragma once

namespace zbtest::fake::game {

struct Lights {
    int loads = 0;
    bool accept = true;
    // The main light's answer.
    bool hasMain = false;
    float main[3] = {};
};
Lights& lights();

} // namespace zbtest::fake::game

// Fake of include/Game/hooks/vr_controls.h: the head heading a test sets
// between frames, and how often it was asked.
#pragma once

namespace zbtest::fake::game {

struct HeadFacing {
    bool available = false;
    float x = 0.0f, z = 1.0f;
    int asks = 0;
};
HeadFacing& headFacing();

} // namespace zbtest::fake::game

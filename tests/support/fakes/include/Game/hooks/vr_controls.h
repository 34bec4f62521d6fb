// Fake of include/Game/hooks/vr_controls.h: the head heading and the
// throwing hand's point a test sets between frames, and how often the head
// was asked.
#pragma once

namespace zbtest::fake::game {

struct HeadFacing {
    bool available = false;
    float x = 0.0f, z = 1.0f;
    int asks = 0;
};
HeadFacing& headFacing();

// The throwing hand's point a test sets (6 units below the palm).
struct GrabHand {
    bool tracked = false;
    float x = 0.0f, y = 0.0f, z = 0.0f;
};
GrabHand& grabHand();

} // namespace zbtest::fake::game

// Fake of include/Game/hooks/vr_controls.h: the head heading a test sets
// between frames, and how often it was asked; the rumble handed to the hands.
#pragma once

namespace zbtest::fake::game {

struct HeadFacing {
    bool available = false;
    float x = 0.0f, z = 1.0f;
    int asks = 0;
};
HeadFacing& headFacing();

// The rumble strengths handed to the VR hands.
struct RumbleHands {
    int calls = 0;
    int lastChannel = -1;
    float lastStrength = 0.0f;
};
RumbleHands& rumbleHands();

} // namespace zbtest::fake::game

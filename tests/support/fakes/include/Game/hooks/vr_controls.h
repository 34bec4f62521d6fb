// Fake of include/Game/hooks/vr_controls.h: the head heading, the tracked
// hands and the throwing hand's point a test scripts between frames, and
// how often the head was asked; the rumble handed to the hands.
#pragma once

#include <vector>

#include "Vector3.h"

namespace zbtest::fake::game {

struct HeadFacing {
    bool available = false;
    float x = 0.0f, z = 1.0f;
    int asks = 0;
};
HeadFacing& headFacing();

// How often the section asked the head camera's step.
struct HeadCamera {
    int steps = 0;
    // The particles' near fade as the section switched it, in order.
    std::vector<int> cutsceneFades;
};
HeadCamera& headCamera();

// The rumble strengths handed to the VR hands.
struct RumbleHands {
    int calls = 0;
    int lastChannel = -1;
    float lastStrength = 0.0f;
};
RumbleHands& rumbleHands();
// One tracked hand: its world position before the ground offset and its yaw.
struct Hand {
    bool tracked = false;
    Vector3f position;
    float yaw = 0.0f;
};
struct Hands {
    Hand hands[2];
    int throwingHand = 1;
    float unitsPerMetre = 12.44f;
    // The ground offset the last position query was given.
    float lastGroundX = 0.0f, lastGroundZ = 0.0f;
};
Hands& hands();

// The throwing hand's point a test sets (6 units below the palm).
struct GrabHand {
    bool tracked = false;
    float x = 0.0f, y = 0.0f, z = 0.0f;
};
GrabHand& grabHand();

// The cursor as the headset's aim gives it: its scale, its ground point (when
// aimed), the wheel's colour and the swarm mode.
struct HeadsetCursor {
    float scale = 1.0f;
    bool aimed = false;
    float x = 0.0f, z = 0.0f;
    int wheelColour = -1;
    bool swarm = false;
};
HeadsetCursor& headsetCursor();

// Where the headset puts the spray smoke (when it does) and the direction
// it was last given.
struct SpraySmoke {
    bool placed = false;
    Vector3f at;
    Vector3f lastDirection;
    int asks = 0;
};
SpraySmoke& spraySmoke();

} // namespace zbtest::fake::game

// Defined in src/plugProjectTervaneU/navi.
// The captain's cursor record: the point he throws at and the centre of his
// whistle circle, kept as an offset from him and put on the ground under
// him + offset. The whistle's three phases live here too: idle, blowing (the
// circle grows from its least radius to its full one over the whistle time)
// and fading.
#pragma once

#include <cstdint>

#include "Vector3.h"

namespace Game {

class Navi;

struct NaviWhistle {
    enum Phase : int16_t { kIdle = 0, kBlowing = 1, kFading = 2 };
    // The circle of a captain not whistling.
    static constexpr float kIdleRadius = 10.0f;

    struct Colour {
        uint8_t r, g, b, a;
        bool operator==(const Colour&) const = default;
    };

    // At his birth: idle, the cursor half its greatest radius straight ahead.
    void init(Navi* owner);
    // At every placement of the captain: the same, the owner kept.
    void reset();
    void start();
    void stop();
    bool isIdle() const { return whistleState == kIdle; }
    // Keeps the offset's length, turned to face `angle`.
    void setDirection(float angle);
    // One frame: the offset moves by `move` (clamped to the rim, sliding
    // along it), then the phase runs.
    void update(const Vector3f& move, bool keepStill);
    // `worldPos` on the higher of the map ground and the platforms under
    // captain + offset, one unit out along the ground's normal.
    bool placeOnGround();

    Vector3f offset;
    Vector3f worldPos;
    Vector3f groundNormal{0.0f, 1.0f, 0.0f};
    float radius = kIdleRadius;
    int16_t whistleState = kIdle;
    float whistleTime = 0.0f; // seconds in the current phase
    bool whistleEnded = false;
    Navi* navi = nullptr;
    Colour colour{255, 150, 0, 120};
};

// Before an Onion's discovery cutscene: whether a live Zibbi of `colour`
// exists to be called to it. Without one the cutscene waits, said once per
// colour and run.
bool checkOnionDemoZibbi(int colour, const char* cutscene);
// Test-only: forget which colours were said.
void onionDemoResetForTest();

// The whistle lines on standard output: BRIMWATER_LOG_WHISTLE, read once.
bool whistleLogOn();
// Test-only: read the switch again.
void whistleLogResetForTest();

} // namespace Game

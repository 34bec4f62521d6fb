// Where a pellet is being pulled: the side that holds it, that side's carry
// power and the velocity it asks for. Two groups pulling one pellet each
// claim it every frame; the stronger takes it over, and a take-over first
// holds the pellet still for a moment so that it does not jerk round.
#pragma once

#include "Vector3.h"

namespace Game {

struct PelletCarryTarget {
    static constexpr float kSwitchDelay = 0.5f; // seconds
    static constexpr int kNoSide = -1;

    // True when the side already holds the pellet or nobody does; otherwise
    // only a greater power takes it over (starting the switch delay).
    bool claim(int side, const Vector3f& wanted, int power);
    // The same test, changing nothing.
    bool canClaim(int side, int power) const;
    void reset();
    // Runs the switch delay down by the frame time.
    void update(float frameTime);
    // What the pellet moves by: nothing while a take-over settles.
    Vector3f currentVelocity() const { return switchDelay > 0.0f ? Vector3f() : velocity; }

    int destination = kNoSide;
    int power = 0;
    Vector3f velocity;
    float switchDelay = 0.0f;
};

} // namespace Game

// Read most in src/plugProjectTervaneU/pellets.
// Where a pellet is being pulled: the side that holds it, that side's carry
// power and the velocity it asks for. Two groups pulling one pellet each
// claim it every frame; the stronger takes it over, and a take-over first
// holds the pellet still for a moment so that it does not jerk round.
#pragma once

#include <cstdint>

#include "Vector3.h"

namespace Game {

struct PelletCarryTarget {
    static constexpr float kSwitchDelay = 0.5f; // seconds
    static constexpr int kNoSide = -1;

    // True when the side already holds the pellet or nobody does (the switch
    // delay runs on); otherwise only a strictly greater power takes it over,
    // starting the switch delay.
    bool claim(int side, const Vector3f& wanted, float power);
    // The same test, changing nothing.
    bool canClaim(int side, float power) const;
    // Frees it when `side` holds it. The switch delay is kept: the next
    // claimer waits out what is left of it.
    void release(int side);
    // Free whoever holds it, the delay cleared too.
    void reset();
    // False when free. During a switch delay the frame time comes off the
    // delay and the velocity is zero.
    bool getVelocity(Vector3f& out, float frameTime);
    // Runs the switch delay down by the frame time.
    void update(float frameTime);
    // What the pellet moves by: nothing while a take-over settles.
    Vector3f currentVelocity() const { return switchDelay > 0.0f ? Vector3f() : velocity; }

    int16_t destination = kNoSide; // the side holding it (Zibbis 0, the pellet thief 2)
    float power = 0.0f;
    Vector3f velocity;
    float switchDelay = 0.0f;
};

} // namespace Game

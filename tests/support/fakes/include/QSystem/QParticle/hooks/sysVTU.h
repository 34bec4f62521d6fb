// Fake of include/QSystem/QParticle/hooks/sysVTU.h: the frame timing a test
// sets for the particle library.
#pragma once

namespace zbtest::fake::qparticle {

struct FrameTiming {
    bool tickDone = true;      // qpa_game_tick_done's answer
    float tickFraction = 0.0f; // qpa_tick_fraction's answer
};
FrameTiming& frameTiming();

} // namespace zbtest::fake::qparticle

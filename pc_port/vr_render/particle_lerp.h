// Particles between game ticks: in the headset the game is drawn more often
// than its particles are simulated, so around each emitter group's draw every
// particle is moved to the point between its previous and current step that
// the tick fraction gives, then put back exactly as simulated. Main thread.
#pragma once

#include <cstdint>

// The values of one particle the interpolation moves (the particle library's
// record holds them in three sets).
struct PtclValues {
    float position[3] = {};
    float pair[2] = {};
    int16_t angle = 0;
    uint8_t colours[8] = {};
    uint8_t extra = 0;
};

struct PtclParticle {
    PtclValues current;  // drawn and simulated
    PtclValues previous; // of the previous simulation step
    PtclValues saved;    // the simulated values during a draw
    bool hasPrevious = false;
    PtclParticle* next = nullptr;
};

struct PtclEmitter {
    PtclParticle* particles = nullptr;
    PtclParticle* children = nullptr;
    PtclEmitter* next = nullptr;
};

// The interpolation's fields of the emitter manager and its groups.
struct PtclManager {
    PtclEmitter** groups = nullptr; // each group's first emitter
    int32_t groupCount = 0;
    int64_t lastFrame = -1;
    float fractionNow = 0.0f;
    float fractionUsed = 0.0f;
    uint32_t calcSeen = 0;
    bool hold = true;
    uint32_t calcCount = 0; // advanced once per simulation step
};

// Before (true) and after (false) the draw of one group's emitters.
void bw_render_particle_tick_lerp(PtclManager* manager, int32_t group, bool interpolate);
// One list: interpolated by `fraction`, or restored.
void bw_render_lerp_particles(PtclParticle* first, float fraction, bool interpolate);

// The switch unread again; tests only.
void bw_render_particle_lerp_reset_for_tests();

// Read most in src/plugProjectHalvickU/fauna/panmodoki.
// The values of a pellet config that the pellet itself reads: its size, its
// carriers, its rigid body and its burying. The config reader fills them; a
// pellet keeps a pointer to its config's record, which is shared by every
// pellet of that config.
#pragma once

#include <string>

namespace Game {

struct PelletParms {
    float radius = 0.0f;         // "radius": the body, and the LOD radius without a model
    float pRadius = 0.0f;        // "p_radius": the carriers' ring
    float height = 0.0f;         // "height"
    int min = 1;                 // "min": the carry power that lifts it
    int max = 1;                 // "max": carriers (slots, at most 128)
    int code = 0;                // "code": bit 0 shadow only while lifted
    std::string dynamics;        // "dynamics": "never", "lod" or full
    std::string particleType;    // "particletype": "simple" or not
    int numParticles = 0;        // "numparticles"
    float friction = 0.0f;       // "friction"
    float inertiaScaling = 1.0f; // "inertiascaling"
    int numPmotions = 0;         // "num_pmotions"
    int zibbiCountMin = 0;       // "zibbicountmin"
    int zibbiCountMax = 0;       // "zibbicountmax"
    float depth = 0.0f;          // "depth": buried when above 0
    float depthMax = 0.0f;       // "depth_max"
    float depthCurve[4] = {};    // "depth_a" .. "depth_d"
};

} // namespace Game

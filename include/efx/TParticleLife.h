// The lifetime in frames of the particles an emitter gives off from now on.
// The particle library is not here yet: each setting is written into a
// record by emitter id, which the callers' tests read. Lifetimes are 16-bit
// frame counts in the particle library, so a caller keeps them at 1 or more.
#pragma once

namespace efx {

inline constexpr int kMaxParticleLifeID = 1024;

struct ParticleLifeLog {
    int life[kMaxParticleLifeID] = {};
    int sets[kMaxParticleLifeID] = {};
};
ParticleLifeLog& particleLifeLog();
void setParticleLife(int emitterID, int frames);
// An empty record. Tests only.
void resetParticleLifeLogForTest();

} // namespace efx

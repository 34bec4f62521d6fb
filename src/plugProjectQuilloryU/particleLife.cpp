/*
 * Keeps, for each emitter ID within range, the last life set in frames and how often it was set;
 * other IDs are ignored.
 */
#include "efx/TParticleLife.h"

namespace efx {

namespace {
ParticleLifeLog g_lifeLog;
} // namespace

ParticleLifeLog& particleLifeLog() { return g_lifeLog; }

void setParticleLife(int emitterID, int frames) {
    if (emitterID < 0 || emitterID >= kMaxParticleLifeID) return;
    g_lifeLog.life[emitterID] = frames;
    ++g_lifeLog.sets[emitterID];
}

void resetParticleLifeLogForTest() { g_lifeLog = ParticleLifeLog(); }

} // namespace efx

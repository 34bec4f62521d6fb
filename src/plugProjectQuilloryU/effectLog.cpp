/*
 * Keeps one program-wide record of the last noted effect, its position and a running count.
 */
#include "efx/TSimple.h"

namespace efx {

namespace {
EffectLog g_log;
} // namespace

EffectLog& effectLog() { return g_log; }

void noteEffect(const char* name, const Vector3f& position) {
    g_log.last = name;
    g_log.position = position;
    ++g_log.count;
}

void resetEffectLogForTest() { g_log = EffectLog(); }

} // namespace efx

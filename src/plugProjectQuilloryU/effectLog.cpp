#include "efx/T2DSprayset.h"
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

namespace efx2d {

namespace {
SprayLog g_sprays;
} // namespace

SprayLog& sprayLog() { return g_sprays; }

void resetSprayLogForTest() { g_sprays = SprayLog(); }

bool T2DSprayset_forVS::create(float x, float y, float scale) {
    g_sprays.x = x;
    g_sprays.y = y;
    g_sprays.colours[0] = mColours[0];
    g_sprays.colours[1] = mColours[1];
    g_sprays.scale = scale;
    ++g_sprays.count;
    return true;
}

} // namespace efx2d

// Until the particle library draws them, a puff is only counted against the
// frame's budget.
#include "efx/WalkDust.h"

namespace efx {
namespace {

struct WalkDustState {
    WalkDustCounts counts;
};
WalkDustState g_dust;

bool takeBudget() { return g_dust.counts.plain + g_dust.counts.water < kWalkDustPerFrame; }

} // namespace

void startWalkDust(const Vector3f&) {
    if (takeBudget()) g_dust.counts.plain++;
}

void startWalkDustWater(const Vector3f&) {
    if (takeBudget()) g_dust.counts.water++;
}

void walkDustNewFrame() { g_dust.counts = {}; }

const WalkDustCounts& walkDustCounts() { return g_dust.counts; }

} // namespace efx

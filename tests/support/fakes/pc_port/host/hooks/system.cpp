/*
 * Serves the refresh rate, system clock and heap figures from state the test sets. The clock and
 * the heap each have their own existence flag, so either can be absent alone.
 */
#include "tests/support/fakes/pc_port/host/hooks/system.h"

#include "tests/support/fakes/fakes.h"

namespace zbtest::fake::host {
namespace {
SystemLayer g_system_layer;
const ResetRegistration g_reset([] { g_system_layer = SystemLayer{}; });
} // namespace
SystemLayer& system_layer() { return g_system_layer; }
} // namespace zbtest::fake::host

using zbtest::fake::host::system_layer;

int pc_video_refresh_rate() { return system_layer().refresh_rate; }
// Without a system it returns false and leaves both outputs untouched; a null output is skipped.
bool pc_vi_system_clock(uint32_t* ticks, float* frame_time) {
    if (!system_layer().system_exists) return false;
    if (ticks) *ticks = system_layer().section_ticks;
    if (frame_time) *frame_time = system_layer().frame_time;
    return true;
}
bool pc_vi_system_heap_figures(pc_vi_heap_figures* out) {
    if (!system_layer().heap_exists) return false;
    if (out) *out = system_layer().heap;
    return true;
}

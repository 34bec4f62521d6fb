/*
 * Answers the audio questions and counts pushes through atomics in one shared VrAudio.
 */
#include "tests/support/fakes/pc_port/bramlow_stubs/hooks/vr_audio.h"

#include <algorithm>

#include "pc_port/bramlow_stubs/hooks/vr_audio.h"
#include "tests/support/fakes/fakes.h"

namespace zbtest::fake::bramlow_stubs {
namespace {
VrAudio g_vr_audio;
// Fields are reset one by one since atomics rule out assigning a whole VrAudio; a new field needs
// its own line here.
const ResetRegistration g_reset([] {
    g_vr_audio.queue_target = 0;
    g_vr_audio.pushes = 0;
    g_vr_audio.spatial_live = false;
});
} // namespace
VrAudio& vr_audio() { return g_vr_audio; }
} // namespace zbtest::fake::bramlow_stubs

using zbtest::fake::bramlow_stubs::vr_audio;

// The larger value wins: minimum 512 with target 0 gives 512, with target 800 gives 800.
int bw_audio_queue_target(int minimum) { return std::max(minimum, vr_audio().queue_target.load()); }
void bw_audio_after_output_push(int16_t*, uint32_t, int, uint32_t) { ++vr_audio().pushes; }
bool bw_audio_3d_live() { return vr_audio().spatial_live; }

#include "tests/support/fakes/pc_port/bramlow_stubs/hooks/vr_audio.h"

#include <algorithm>
#include <cmath>

#include "pc_port/bramlow_stubs/hooks/vr_audio.h"
#include "tests/support/fakes/fakes.h"

namespace zbtest::fake::bramlow_stubs {
namespace {
VrAudio g_vr_audio;
const ResetRegistration g_reset([] {
    g_vr_audio.queue_target = 0;
    g_vr_audio.pushes = 0;
    g_vr_audio.mix_passes = 0;
    g_vr_audio.spatial_voice = -1;
    g_vr_audio.left.clear();
    g_vr_audio.right.clear();
    g_vr_audio.spatialized = 0;
    g_vr_audio.spatial_live = false;
});
} // namespace
VrAudio& vr_audio() { return g_vr_audio; }
} // namespace zbtest::fake::bramlow_stubs

using zbtest::fake::bramlow_stubs::vr_audio;

int bw_audio_queue_target(int minimum) { return std::max(minimum, vr_audio().queue_target.load()); }
void bw_audio_mix_begin(uint32_t) { ++vr_audio().mix_passes; }
void bw_audio_mix_end() {}
int bw_audio_voice_begin(uint32_t voice, int, uint32_t frames, int32_t** left, int32_t** right) {
    auto& f = vr_audio();
    if (f.spatial_voice < 0 || uint32_t(f.spatial_voice) != voice) return 0;
    f.left.assign(frames, 0);
    f.right.assign(frames, 0);
    *left = f.left.data();
    *right = f.right.data();
    return 1;
}
void bw_audio_center_pan(int32_t* ls, int32_t* le, int32_t* rs, int32_t* re) {
    const int32_t s = int32_t(std::sqrt((double(*ls) * *ls + double(*rs) * *rs) / 2));
    const int32_t e = int32_t(std::sqrt((double(*le) * *le + double(*re) * *re) / 2));
    *ls = *rs = s;
    *le = *re = e;
}
void bw_audio_voice_spatialize(uint32_t, uint32_t, int32_t*, int32_t*) { ++vr_audio().spatialized; }
void bw_audio_after_output_push(int16_t*, uint32_t, int, uint32_t) { ++vr_audio().pushes; }
bool bw_audio_3d_live() { return vr_audio().spatial_live; }

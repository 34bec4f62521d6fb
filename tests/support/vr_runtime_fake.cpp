/*
 * Defines the runtime's entry points as plain reads and writes of one shared Runtime record. A
 * test calls reset(), fills in the record, and moves time with advance(); the getters then hand
 * out that state, partly as pointers into the record itself. Calls that would reach a headset
 * append to lists in the record instead.
 */
#include "tests/support/vr_runtime_fake.h"

#include "pc_port/vr/vr_frame.h"
#include "pc_port/vr/vr_input.h"

namespace zbtest::vrfake {

Runtime& runtime() {
    static Runtime r;
    return r;
}

void reset() {
    runtime() = Runtime{};
    runtime().frame.frameNumber = 1;
    runtime().frame.head.tracked = true;
}

// Takes seconds and keeps both clocks in step: a dt of 0.01 adds 0.01 to the frame time and 10 to
// nowMs.
void advance(double dt) {
    Runtime& r = runtime();
    ++r.frame.frameNumber;
    r.frame.time += dt;
    r.frame.dt = static_cast<float>(dt);
    r.nowMs += dt * 1000.0;
}

} // namespace zbtest::vrfake

using zbtest::vrfake::runtime;

pcvr::VrSettings* bw_vr_settings() { return &runtime().settings; }
pcvr::FrameState* bw_vr_frame() { return &runtime().frame; }
pcvr::WorldMapping* bw_vr_world_mapping() { return &runtime().mapping; }
std::int32_t bw_vr_mode() { return runtime().mode; }
pcvr::Backend bw_vr_backend() { return runtime().backend; }
bool bw_vr_active() { return runtime().backend != pcvr::Backend::Flat; }
bool bw_vr_test_no_window() { return runtime().noWindow; }
int32_t bw_vr_frame_periods() { return runtime().periods; }
double bw_vr_now_ms() { return runtime().nowMs; }
// What the program host asks of the runtime: no start, nothing to hand
// over, no quit.
bool bw_vr_start() { return false; }
void bw_vr_present_handoff() {}
bool bw_vr_quit_requested() { return false; }
void bw_vr_submit_eye(std::int32_t eye, std::uint32_t texture) { runtime().submits.emplace_back(eye, texture); }
void bw_vr_perf_add(int slot, float ms) { runtime().perf.emplace_back(slot, ms); }
void bw_vr_set_mode(std::int32_t mode) { runtime().mode = mode; }
void bw_vr_haptic_pulse(int hand, float seconds, float hertz, float amplitude) {
    runtime().pulses.push_back({hand, seconds, hertz, amplitude});
}
std::string bw_vr_controller_model(int hand) { return runtime().models[hand == 0 ? 0 : 1]; }
// The pointer belongs to the stored string, so changing that model name or calling reset() can
// invalidate it.
const char* bw_vr_controller_model_name(int hand) { return runtime().models[hand == 0 ? 0 : 1].c_str(); }
void bw_vr_set_world_mapping(const pcvr::WorldMapping& mapping) { runtime().mapping = mapping; }

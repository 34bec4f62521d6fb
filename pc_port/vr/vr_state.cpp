// The records every VR unit and hook reads, each behind one accessor. Plain
// memory on the main thread: readers see the fields as the last writer left
// them. The words the audio library's thread reads too (the sound falloff's
// mode, backend and scale) are atomic words of their own.
#include <atomic>

#include "pc_port/vr/pcvr.h"

namespace {

// The member defaults are the program's starting state; the test reset relies on that by assigning
// a fresh copy.
struct VrSharedState {
    pcvr::VrSettings settings;
    pcvr::FrameState frame;
    pcvr::WorldMapping mapping;
    bool quit = false;
    pcvr::SteamVrHandles steamvr;
    pcvr::SessionEnd sessionEnd;
    std::uint64_t startCounter = 0;
};

VrSharedState g_state;

// The starting scale comes from a default WorldMapping, so it agrees with the mapping record
// before anyone sets one.
struct VrThreadWords {
    std::atomic<std::int32_t> mode{0};
    std::atomic<pcvr::Backend> backend{pcvr::Backend::Flat};
    std::atomic<float> unitsPerMetre{pcvr::WorldMapping{}.unitsPerMetre};

    // Atomics cannot be assigned as a whole, so each word is stored on its own; another thread may
    // briefly see a mix of old and new.
    void reset() {
        mode.store(0, std::memory_order_release);
        backend.store(pcvr::Backend::Flat, std::memory_order_release);
        unitsPerMetre.store(pcvr::WorldMapping{}.unitsPerMetre, std::memory_order_release);
    }
};

VrThreadWords g_words;

} // namespace

// These pointers stay valid for the whole run, because resets assign in place.
pcvr::VrSettings* bw_vr_settings() { return &g_state.settings; }
pcvr::FrameState* bw_vr_frame() { return &g_state.frame; }
pcvr::WorldMapping* bw_vr_world_mapping() { return &g_state.mapping; }
// The way to change the scale: writing through bw_vr_world_mapping's pointer would leave the
// atomic copy, and so bw_vr_units_per_metre, at the old value.
void bw_vr_set_world_mapping(const pcvr::WorldMapping& mapping) {
    g_state.mapping = mapping;
    g_words.unitsPerMetre.store(mapping.unitsPerMetre, std::memory_order_release);
}
float bw_vr_units_per_metre() { return g_words.unitsPerMetre.load(std::memory_order_acquire); }
std::int32_t bw_vr_mode() { return g_words.mode.load(std::memory_order_acquire); }
void bw_vr_set_mode(std::int32_t mode) { g_words.mode.store(mode, std::memory_order_release); }
pcvr::Backend bw_vr_backend() { return g_words.backend.load(std::memory_order_acquire); }
void bw_vr_set_backend(pcvr::Backend backend) { g_words.backend.store(backend, std::memory_order_release); }
bool bw_vr_active() { return bw_vr_backend() != pcvr::Backend::Flat; }
bool bw_vr_quit_flag() { return g_state.quit; }
// One way: only the test reset clears the flag again.
void bw_vr_set_quit_flag() { g_state.quit = true; }
pcvr::SteamVrHandles* bw_vr_steamvr() { return &g_state.steamvr; }
pcvr::SessionEnd* bw_vr_session_end() { return &g_state.sessionEnd; }
std::uint64_t bw_vr_start_counter() { return g_state.startCounter; }
void bw_vr_set_start_counter(std::uint64_t counter) { g_state.startCounter = counter; }

// Drops eye sizes, optics and refresh rate too, which readHeadset fills at a start.
void bw_vr_reset_frame_state() { g_state.frame = pcvr::FrameState{}; }

pcvr::PoseRecord bw_vr_pose_from_device(const pcvr::ovr::TrackedDevicePose& device) {
    pcvr::PoseRecord record;
    // An invalid pose gives a default record, so none of the device's numbers leak out.
    if (!device.poseIsValid) return record;
    record.pose = device.deviceToAbsoluteTracking;
    for (int i = 0; i < 3; ++i) {
        record.velocity[i] = device.velocity[i];
        record.angularVelocity[i] = device.angularVelocity[i];
    }
    // A valid pose with any other tracking result keeps its numbers but counts as untracked.
    record.tracked = device.trackingResult == pcvr::ovr::kTrackingRunningOk;
    return record;
}

void bw_vr_state_reset_for_tests() {
    g_state = VrSharedState{};
    g_words.reset();
}

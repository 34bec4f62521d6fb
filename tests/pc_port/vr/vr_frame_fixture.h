// A SteamVR session in the test process: the runtime's system and compositor
// tables answered by the test (events, wait and submit codes, the display
// counter), and a clock that moves only when the test moves it (plus a
// nanosecond per read, so a spinning wait ends).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "pc_port/vr/pcvr.h"
#include "pc_port/vr/vr_frame.h"
#include "pc_port/vr/vr_status.h"
#include "tests/support/temp_dir.h"

namespace vrtest {

// One entry per Submit call, in call order. It keeps the texture's handle value instead of the
// pointer it was given, so it stays readable after the caller's Texture is gone; the bounds are
// not kept.
struct Submitted {
    std::int32_t eye;
    std::uintptr_t texture;
    std::int32_t flags;
};

struct FakeRuntime {
    std::deque<pcvr::ovr::Event> events;
    std::deque<std::int32_t> waitCodes; // 0 once used up
    std::deque<std::int32_t> submitCodes;
    bool vsyncOk = false;
    std::uint64_t vsyncCounter = 0;
    std::int32_t activity = pcvr::ovr::kActivityUserInteraction;
    pcvr::Mat34 eyeToHead[2] = {pcvr::kIdentity34, pcvr::kIdentity34};
    pcvr::ovr::TrackedDevicePose headPose{};
    std::vector<Submitted> submits;
    int handoffs = 0;
    int waits = 0;
    std::vector<std::uint32_t> sleptMs;
    // Starts at one second, not zero; SetUp passes this same value to bw_vr_set_start_counter.
    std::uint64_t nowNs = 1'000'000'000;
};

// The table entries are lambdas without captures and have nowhere to carry state, so they all
// reach it through this one object.
inline FakeRuntime& fake() {
    static FakeRuntime f;
    return f;
}

inline std::uint64_t fakeCounter() { return fake().nowNs += 1; }
inline std::uint64_t fakeFrequency() { return 1'000'000'000; }
// Does not sleep: a delay of 5 is noted in sleptMs and moves the clock 5'000'000 ns. The widening
// comes before the multiplication because 32 bits would wrap above 4294 ms.
inline void fakeDelay(std::uint32_t ms) {
    fake().sleptMs.push_back(ms);
    fake().nowNs += std::uint64_t(ms) * 1'000'000;
}
inline const VrClock kFakeClock = {fakeCounter, fakeFrequency, fakeDelay};

// A queue holding 108 answers 108 once and then 0, so calls nobody scripted succeed.
inline std::int32_t popOr0(std::deque<std::int32_t>& codes) {
    if (codes.empty()) return 0;
    const std::int32_t c = codes.front();
    codes.pop_front();
    return c;
}

// Entries not assigned here stay value-initialised, so a frame path that needs another call must
// get its entry here first.
inline pcvr::ovr::SystemTable makeSystem() {
    pcvr::ovr::SystemTable t{};
    t.GetEyeToHeadTransform = [](std::int32_t eye) { return fake().eyeToHead[eye == 0 ? 0 : 1]; };
    t.GetTimeSinceLastVsync = [](float* since, std::uint64_t* counter) {
        *since = 0.0f;
        *counter = fake().vsyncCounter;
        return fake().vsyncOk;
    };
    t.GetTrackedDeviceActivityLevel = [](pcvr::ovr::TrackedDeviceIndex) { return fake().activity; };
    t.PollNextEvent = [](pcvr::ovr::Event* e, std::uint32_t) {
        if (fake().events.empty()) return false;
        *e = fake().events.front();
        fake().events.pop_front();
        return true;
    };
    return t;
}

inline pcvr::ovr::CompositorTable makeCompositor() {
    pcvr::ovr::CompositorTable t{};
    t.WaitGetPoses = [](pcvr::ovr::TrackedDevicePose* poses, std::uint32_t count, pcvr::ovr::TrackedDevicePose*,
                        std::uint32_t) {
        ++fake().waits;
        // Only the first pose is filled, and it is filled even when the code returned next is an
        // error.
        if (count > 0) poses[0] = fake().headPose;
        return popOr0(fake().waitCodes);
    };
    t.Submit = [](std::int32_t eye, const pcvr::ovr::Texture* texture, const pcvr::ovr::TextureBounds*,
                  std::int32_t flags) {
        // Recorded before the code is taken, so refused images appear in submits too.
        fake().submits.push_back({eye, texture->handle, flags});
        return popOr0(fake().submitCodes);
    };
    t.PostPresentHandoff = [] { ++fake().handoffs; };
    t.GetFrameTiming = [](pcvr::ovr::FrameTiming*, std::uint32_t) { return false; };
    return t;
}

// The session's handles point at these tables, so they must outlive every test; they hold only
// function pointers and need no reset between cases.
inline pcvr::ovr::SystemTable g_system = makeSystem();
inline pcvr::ovr::CompositorTable g_compositor = makeCompositor();

// A running SteamVR session at 90 Hz, the frame state at its start values.
class VrSessionTest : public zbtest::TempDirTest {
protected:
    void SetUp() override {
        // Comes first because the start counter below reads nowNs. The resets then run before the
        // clock, tables and back end are installed, so they cannot undo them.
        fake() = FakeRuntime{};
        bw_vr_state_reset_for_tests();
        bw_vr_frame_reset_for_tests();
        bw_vr_reconnect_reset_for_tests();
        bw_vr_frame_timing_reset();
        bw_vr_set_clock(&kFakeClock);
        bw_vr_set_start_counter(fake().nowNs);
        bw_vr_status_set_folder_for_tests(tmp.path().string());
        bw_vr_steamvr()->system = &g_system;
        bw_vr_steamvr()->compositor = &g_compositor;
        bw_vr_set_backend(pcvr::Backend::SteamVr);
        // The status as the frames will report it, so that they log only changes.
        testing::internal::CaptureStdout();
        bw_vr_status_update(true, true, "vr-status.txt");
        testing::internal::GetCapturedStdout();
    }
    void TearDown() override {
        // The status thread stops before the folder is set back, so it is not running while its
        // folder changes.
        bw_vr_status_thread_stop();
        bw_vr_status_set_folder_for_tests("");
        bw_vr_reconnect_reset_for_tests();
        bw_vr_frame_reset_for_tests();
        bw_vr_state_reset_for_tests();
    }

    // Fractions of a nanosecond are dropped: the default period of 1000/90 ms adds 11'111'111 ns.
    // The value must not be negative, as it is converted to an unsigned type.
    static void advanceMs(double ms) { fake().nowNs += std::uint64_t(ms * 1e6); }
    static void push(std::uint32_t type, std::uint32_t device = 0) {
        pcvr::ovr::Event e{};
        e.eventType = type;
        e.trackedDeviceIndex = device;
        fake().events.push_back(e);
    }
    // One runtime frame a display period after the last; returns its log.
    static std::string frame(double afterMs = 1000.0 / 90.0) {
        // Time moves before the frame runs, so the frame already sees the later clock.
        advanceMs(afterMs);
        testing::internal::CaptureStdout();
        bw_vr_runtime_frame();
        return testing::internal::GetCapturedStdout();
    }
    static pcvr::FrameState& state() { return *bw_vr_frame(); }
};

} // namespace vrtest

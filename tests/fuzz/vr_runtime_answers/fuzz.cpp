// Fuzz harness for what the VR runtime takes from SteamVR each frame: its
// events, its answers to WaitGetPoses and Submit, its display counter and
// refresh rate, and the times between frames, fed through the runtime frame,
// the game's time step, loading frames and eye submission. Whatever SteamVR
// says, the session's end reason stays within its room, the step stays a
// finite positive time and the periods a frame covered stay a small count.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "pc_port/vr/pcvr.h"
#include "pc_port/vr/vr_frame.h"
#include "pc_port/vr/vr_status.h"
#include "tests/support/fuzz_parts.h"
#include "tests/support/fuzz_quiet.h"

namespace {

// The tables' entries are lambdas without captures, so the callbacks can reach the input and the
// simulated time only through this global state. `in` is borrowed from the reader on the entry
// point's stack and is valid only until that call returns; startSession must set it before any
// callback runs.
struct Script {
    zbfuzz::PartsReader* in = nullptr;
    std::uint64_t now = 1'000'000'000;
    std::uint64_t vsync = 0;
    bool vsyncOk = false;
    int eventsLeft = 0;
};
Script g;

// Bytes below 200 pick a listed code by remainder over the 13 entries, so 0x0a gives 108. Higher
// bytes take two more from the input and reach any value from -32768 to 32767.
std::int32_t code() {
    static const std::int32_t known[] = {0, 1, 100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110};
    const std::uint8_t b = g.in->byte();
    if (b < 200) return known[b % (sizeof(known) / sizeof(known[0]))];
    return std::int32_t(g.in->u16()) - 32768;
}

// Takes the low half first, in separate statements because the order of two reads within one
// expression is not fixed. Any bit pattern can come out, NaN and infinities included.
float f32() {
    std::uint32_t bits = g.in->u16();
    bits |= std::uint32_t(g.in->u16()) << 16;
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

pcvr::ovr::SystemTable makeSystem() {
    pcvr::ovr::SystemTable t{};
    t.GetEyeToHeadTransform = [](std::int32_t) { return pcvr::kIdentity34; };
    t.GetTimeSinceLastVsync = [](float* since, std::uint64_t* counter) {
        *since = 0.0f;
        *counter = g.vsync;
        return g.vsyncOk;
    };
    t.GetTrackedDeviceActivityLevel = [](pcvr::ovr::TrackedDeviceIndex) { return std::int32_t(g.in->byte() & 3); };
    t.PollNextEvent = [](pcvr::ovr::Event* e, std::uint32_t) {
        // This budget, refilled to at most 3 by each frame, ends a caller's loop that polls until
        // false, however much input is left.
        if (g.eventsLeft <= 0) return false;
        --g.eventsLeft;
        static const std::uint32_t types[] = {103, 104, 105, 400, 401, 502, 503, 700, 800, 801};
        *e = {};
        const std::uint8_t b = g.in->byte();
        // Byte 7 gives event 700, while 240 and above take two more bytes for an arbitrary type.
        e->eventType = b < 240 ? types[b % 10] : g.in->u16();
        e->trackedDeviceIndex = g.in->byte() % 3;
        return true;
    };
    return t;
}

pcvr::ovr::CompositorTable makeCompositor() {
    pcvr::ovr::CompositorTable t{};
    // Writes poses[0] whatever `count` says, so the caller must give room for at least one. The
    // validity byte is read before the result code's.
    t.WaitGetPoses = [](pcvr::ovr::TrackedDevicePose* poses, std::uint32_t count, pcvr::ovr::TrackedDevicePose*,
                        std::uint32_t) {
        for (std::uint32_t i = 0; i < count; ++i) poses[i] = {};
        poses[0].deviceToAbsoluteTracking = pcvr::kIdentity34;
        poses[0].poseIsValid = g.in->byte() & 1;
        poses[0].trackingResult = 200;
        return code();
    };
    t.Submit = [](std::int32_t, const pcvr::ovr::Texture*, const pcvr::ovr::TextureBounds*, std::int32_t) {
        return code();
    };
    t.PostPresentHandoff = [] {};
    t.GetFrameTiming = [](pcvr::ovr::FrameTiming* timing, std::uint32_t) {
        timing->totalRenderGpuMs = 1.0f;
        return true;
    };
    return t;
}

pcvr::ovr::SystemTable g_system = makeSystem();
pcvr::ovr::CompositorTable g_compositor = makeCompositor();

// Ticks are nanoseconds. Each reading moves time on by 1000 and a sleep just adds its length, so
// waits end without real delay and a run repeats exactly from its input.
const VrClock kClock = {
    [] { return g.now += 1000; },
    [] { return std::uint64_t(1'000'000'000); },
    [](std::uint32_t ms) { g.now += std::uint64_t(ms) * 1'000'000; },
};

void setUpOnce() {
    static const bool done = [] {
        setenv("ZIBBET_TEST_HIDDEN", "1", 1); // the VR-stopped question answers by itself
        const auto folder = std::filesystem::temp_directory_path() / "fuzz_vr_runtime_answers";
        std::filesystem::create_directories(folder);
        bw_vr_status_set_folder_for_tests(folder.string());
        return true;
    }();
    (void)done;
}

void check(bool ok) {
    if (!ok) __builtin_trap();
}

void startSession(zbfuzz::PartsReader& in) {
    // Comes first because the start counter below is taken from the fresh g.now.
    g = Script{};
    g.in = &in;
    bw_vr_state_reset_for_tests();
    bw_vr_frame_reset_for_tests();
    bw_vr_reconnect_reset_for_tests();
    bw_vr_frame_timing_reset();
    bw_vr_set_clock(&kClock);
    bw_vr_set_start_counter(g.now);
    const std::uint8_t mode = in.byte();
    // The two settings share a byte and overlap: 4 gives step mode 1 and uncapped.
    bw_vr_frame_timing().mode = pcvr::StepMode(mode % 3);
    bw_vr_frame_timing().uncapped = (mode & 4) != 0;
    const float hz = f32();
    bw_vr_frame()->refreshHz = hz;
    bw_vr_steamvr()->system = &g_system;
    bw_vr_steamvr()->compositor = &g_compositor;
    bw_vr_set_backend(pcvr::Backend::SteamVr);
}

// The input order is op, elapsed time, counter step, whatever the runtime frame's callbacks read,
// the measured step, then the answers to loading and submission. Changing the order of reads or
// calls changes what existing corpus files mean.
void oneFrame(zbfuzz::PartsReader& in) {
    const std::uint8_t op = in.byte();
    g.now += std::uint64_t(in.u16()) * 10'000; // up to 0.65 s between frames
    g.eventsLeft = op & 3;
    g.vsyncOk = (op & 4) != 0;
    g.vsync += in.byte();
    bw_vr_runtime_frame();
    // The added 0.001 keeps the measured step above zero; 728 gives about 0.0121 s.
    const float measured = float(in.u16()) / 65536.0f + 0.001f;
    const float dt = bw_vr_frame_dt(measured);
    check(std::isfinite(dt) && dt > 0.0f);
    if (op & 8) bw_vr_loading_frame(1, 2, pcvr::kIdentity34);
    if (op & 16) {
        bw_vr_submit_eye(0, 1);
        bw_vr_submit_eye(1, 2);
    }
    bw_vr_post_present_handoff();
    check(std::strlen(bw_vr_session_end()->reason) < pcvr::kEndReasonSize);
    const std::int32_t n = bw_vr_frame_periods();
    check(n >= 1 && n <= 50);
    // The stored step is checked apart from the returned one, after loading and submission have
    // run.
    check(std::isfinite(bw_vr_frame()->dt) && bw_vr_frame()->dt > 0.0f);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size > 4096) return 0;
    setUpOnce();
    zbfuzz::PartsReader in(data, size);
    startSession(in);
    // Every frame reads at least its op byte, and the cap bounds the work for one input.
    for (int frame = 0; frame < 96 && !in.empty(); ++frame) oneFrame(in);
    // The thread is stopped before the resets change the state, and all teardown runs while `in`
    // still exists for g.in.
    bw_vr_status_thread_stop();
    bw_vr_openvr_unload();
    bw_vr_reconnect_reset_for_tests();
    bw_vr_frame_reset_for_tests();
    bw_vr_state_reset_for_tests();
    return 0;
}

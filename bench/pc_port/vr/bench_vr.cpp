// The VR runtime's two figures against their peers, in one run:
// - the display pacer at 90 Hz over 300 periods on the real clock, after the
//   same series of frame work: its mean distance from the period boundaries,
//   against a plain SDL_Delay to the same deadlines (at most half of it);
// - the runtime frame's own work with a SteamVR that answers at once (no wait
//   in it), against a memcpy of its 64 device poses, and under 0.2 ms.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "pc_port/vr/pcvr.h"
#include "pc_port/vr/vr_frame.h"
#include "pc_port/vr/vr_status.h"
#include "tests/support/bench_ratios.h"

namespace {

constexpr float kHz = 90.0f;
// Display periods waited in a run: real time at 90 Hz, so a sanitizer tree,
// where CTest only sees that the benchmark runs, waits a hundredth of them.
constexpr int kPeriods = zbbench::scaledWork(300);

double seconds_between(std::uint64_t from, std::uint64_t to) {
    return double(std::int64_t(to - from)) / double(SDL_GetPerformanceFrequency());
}

// The game's work in frame i before it waits: 0 to 5.9 ms, the same series
// for both ways of waiting, so that the deadlines fall anywhere within a
// millisecond as they do in play.
void frame_work(int i) {
    const std::uint64_t until =
        SDL_GetPerformanceCounter() + std::uint64_t(double(SDL_GetPerformanceFrequency()) * ((i * 37) % 60) / 10000.0);
    while (SDL_GetPerformanceCounter() < until) {}
}

// Mean distance of each wait's end from the boundary one period after the
// previous wait's end (the pacer's own rule: late frames are not caught up).
void BM_PaceDisplay(benchmark::State& state) {
    for (auto _ : state) {
        pcvr::DisplayPacer pacer;
        bw_vr_pace_display(pacer, kHz);
        const std::uint64_t period = std::uint64_t(double(SDL_GetPerformanceFrequency()) / kHz);
        double off = 0.0;
        for (int i = 0; i < kPeriods; ++i) {
            const std::uint64_t boundary = pacer.last + period;
            frame_work(i);
            bw_vr_pace_display(pacer, kHz);
            off += std::fabs(seconds_between(boundary, pacer.last));
        }
        state.SetIterationTime(off / kPeriods);
    }
}
BENCHMARK(BM_PaceDisplay)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(zbbench::repetitions(5))
    ->Unit(benchmark::kMicrosecond);

// The plain way: sleep the whole milliseconds left to the same deadline.
void BM_PlainDelay(benchmark::State& state) {
    const std::uint64_t frequency = SDL_GetPerformanceFrequency();
    const std::uint64_t period = std::uint64_t(double(frequency) / kHz);
    for (auto _ : state) {
        std::uint64_t last = SDL_GetPerformanceCounter();
        double off = 0.0;
        for (int i = 0; i < kPeriods; ++i) {
            const std::uint64_t boundary = last + period;
            frame_work(i);
            const std::uint64_t now = SDL_GetPerformanceCounter();
            if (now < boundary) SDL_Delay(std::uint32_t((boundary - now) * 1000 / frequency));
            last = SDL_GetPerformanceCounter();
            off += std::fabs(seconds_between(boundary, last));
        }
        state.SetIterationTime(off / kPeriods);
    }
}
BENCHMARK(BM_PlainDelay)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(zbbench::repetitions(5))
    ->Unit(benchmark::kMicrosecond);

// A SteamVR that answers every call at once: a quiet event queue, a wait that
// returns with the poses, a display counter.
struct InstantRuntime {
    std::uint64_t vsync = 0;
    std::uint64_t poseWaits = 0; // the frames that asked for their poses
};
InstantRuntime g_runtime;

pcvr::ovr::SystemTable instant_system() {
    pcvr::ovr::SystemTable t{};
    t.GetEyeToHeadTransform = [](std::int32_t) { return pcvr::kIdentity34; };
    t.GetTimeSinceLastVsync = [](float* since, std::uint64_t* counter) {
        *since = 0.0f;
        *counter = ++g_runtime.vsync;
        return true;
    };
    t.GetTrackedDeviceActivityLevel = [](pcvr::ovr::TrackedDeviceIndex) { return pcvr::ovr::kActivityUserInteraction; };
    t.PollNextEvent = [](pcvr::ovr::Event*, std::uint32_t) { return false; };
    return t;
}

pcvr::ovr::CompositorTable instant_compositor() {
    pcvr::ovr::CompositorTable t{};
    t.WaitGetPoses = [](pcvr::ovr::TrackedDevicePose* poses, std::uint32_t count, pcvr::ovr::TrackedDevicePose*,
                        std::uint32_t) {
        ++g_runtime.poseWaits;
        for (std::uint32_t i = 0; i < count; ++i) {
            poses[i] = {};
            poses[i].deviceToAbsoluteTracking = pcvr::kIdentity34;
            poses[i].poseIsValid = true;
            poses[i].trackingResult = pcvr::ovr::kTrackingRunningOk;
        }
        return pcvr::ovr::kCompositorNone;
    };
    t.Submit = [](std::int32_t, const pcvr::ovr::Texture*, const pcvr::ovr::TextureBounds*, std::int32_t) {
        return pcvr::ovr::kCompositorNone;
    };
    t.PostPresentHandoff = [] {};
    t.GetFrameTiming = [](pcvr::ovr::FrameTiming*, std::uint32_t) { return false; };
    return t;
}

pcvr::ovr::SystemTable g_system = instant_system();
pcvr::ovr::CompositorTable g_compositor = instant_compositor();

// The frame's two-second reports go nowhere while it runs.
class QuietStdout {
public:
    QuietStdout() : saved_(dup(STDOUT_FILENO)) {
        std::fflush(stdout);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        close(null);
    }
    ~QuietStdout() {
        std::fflush(stdout);
        dup2(saved_, STDOUT_FILENO);
        close(saved_);
    }
    QuietStdout(const QuietStdout&) = delete;
    QuietStdout& operator=(const QuietStdout&) = delete;

private:
    int saved_;
};

void BM_RuntimeFrame(benchmark::State& state) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "bench_vr_status";
    std::filesystem::create_directories(folder);
    bw_vr_status_set_folder_for_tests(folder.string());
    bw_vr_state_reset_for_tests();
    bw_vr_frame_reset_for_tests();
    bw_vr_frame_timing_reset();
    bw_vr_set_start_counter(SDL_GetPerformanceCounter());
    bw_vr_steamvr()->system = &g_system;
    bw_vr_steamvr()->compositor = &g_compositor;
    bw_vr_set_backend(pcvr::Backend::SteamVr);
    const std::uint64_t waitsBefore = g_runtime.poseWaits;
    {
        QuietStdout quiet;
        for (auto _ : state) {
            bw_vr_runtime_frame();
            benchmark::DoNotOptimize(bw_vr_frame_dt(1.0f / 90.0f));
            bw_vr_post_present_handoff();
        }
        bw_vr_status_thread_stop();
    }
    // Each frame waits for its poses: a frame that found no runtime asked
    // for none.
    zbbench::require_work(state, "pose_waits_a_frame",
                          double(g_runtime.poseWaits - waitsBefore) / double(state.iterations()), 1.0);
    bw_vr_state_reset_for_tests();
    bw_vr_frame_reset_for_tests();
    bw_vr_status_set_folder_for_tests("");
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_RuntimeFrame)->Unit(benchmark::kMicrosecond);

// What the frame hands on at the least: the 64 device poses it is given.
void BM_CopyPoses(benchmark::State& state) {
    static pcvr::ovr::TrackedDevicePose from[pcvr::ovr::kMaxTrackedDevices];
    static pcvr::ovr::TrackedDevicePose to[pcvr::ovr::kMaxTrackedDevices];
    for (auto _ : state) {
        benchmark::DoNotOptimize(from);
        std::memcpy(to, from, sizeof(to));
        benchmark::DoNotOptimize(to);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CopyPoses)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    SDL_Init(SDL_INIT_TIMER);
    const int rc = zbbench::run_and_print_ratios(
        argc, argv,
        [] {
            return std::vector<zbbench::Ratio>{
                {"pacer's mean distance from the 90 Hz boundaries against a plain SDL_Delay",
                 "BM_PaceDisplay/iterations:1/manual_time", "BM_PlainDelay/iterations:1/manual_time", 0.5},
                {"runtime frame's own work against a memcpy of its 64 poses", "BM_RuntimeFrame", "BM_CopyPoses", 0.0},
            };
        },
        [] {
            return std::vector<zbbench::Limit>{{"runtime frame's own work", "BM_RuntimeFrame", 0.2e-3}};
        });
    SDL_Quit();
    return rc;
}

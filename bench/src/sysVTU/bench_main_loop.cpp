// The main loop's own cost per display frame: a section whose drawing and
// update do nothing, on recording frame-loop services, with the display's
// frame work taken out and the host's pacing sleeping for no time. What is
// left is the loop itself: the timing update, the frame kind, the draw and
// update dispatch, the wipe and its hold, the system object's frame calls
// and the host's retrace step. Target: under 20 us a frame.
//
// Beside it, the host's retrace step alone (the part of every frame that is
// the host's, not the loop's), so the table shows what the loop adds.
//
// Each frame must dispatch the section's draw and ask the frame-loop
// services (the recording ones count their calls), else the benchmark fails.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "FrameLoopServices.h"
#include "Section.h"
#include "System.h"
#include "pc_port/host/pc_host_seams.h"
#include "pc_port/host/pc_vi.h"
#include "tests/support/bench_ratios.h"

namespace {

// Recording services: every query counts, VR stays off, no movie.
struct Recorded {
    long calls = 0;
} gRecorded;

template <class R, class... A>
R counted(A...) {
    ++gRecorded.calls;
    return R();
}

const FrameLoopServices kRecording = {
    .vrOn = counted<bool>,
    .movieState =
        [] {
            ++gRecorded.calls;
            return -1;
        },
    .sectionAllowsMovieInterpolation = counted<bool>,
    .vrRepeatsFrame = counted<bool, float>,
    .headsetOffHold = counted<bool>,
    .interpolate = counted<bool, float>,
    .interpolationHeldDraw = counted<void>,
    .interpolationTickDraw = counted<void>,
    .recordBegin = counted<void>,
    .recordEnd = counted<void>,
    .plainFrame = counted<void>,
    .heldFrame = counted<void>,
    .keepFrame = counted<bool>,
    .showKeptFrame = counted<bool>,
    .immersiveCutscene = counted<bool>,
    .raiseVrFade = counted<void, float>,
    .soundReady = counted<bool>,
    .fadeOutSoundScene = counted<bool, std::uint16_t>,
    .movieBusy = counted<bool>,
    .playStateDrivers = counted<void>,
};

std::int64_t gFakeNs = 0;
std::int64_t fakeNow() { return gFakeNs += 1000; }
void noSleep(std::int64_t) {}
bool noWindow() { return false; }

void startOnce() {
    static bool started = false;
    if (started) return;
    started = true;
    System::initialize();
    new System();
    pc_host_seams seams = pc_host_default_seams();
    seams.now_ns = fakeNow;
    seams.sleep_until_ns = noSleep;
    seams.gl_window_current = noWindow;
    pc_host_set_seams(&seams);
    sectionSetFrameLoopServices(&kRecording);
}

// Ends its main loop when the benchmark has run enough frames.
class BenchSection : public Section {
public:
    explicit BenchSection(benchmark::State& state) : Section(nullptr, nullptr, true), mState(state) { fadeTime = 0.0f; }
    bool doUpdate() override {
        if (!mState.KeepRunning()) running = 0;
        return true;
    }
    void doDraw(Graphics&) override {
        ++draws;
        benchmark::ClobberMemory();
    }
    long draws = 0;

private:
    benchmark::State& mState;
};

void BM_MainLoopFrame(benchmark::State& state) {
    startOnce();
    auto* section = new BenchSection(state);
    WipeBase wipe;
    section->wipe = &wipe;
    // The display's frame work is the framework's, not the loop's.
    QFWDisplay* display = sys->display;
    sys->display = nullptr;
    const long callsBefore = gRecorded.calls;
    section->run();
    sys->display = display;
    const long draws = section->draws;
    section->wipe = nullptr;
    section->exit();
    delete section;
    // Counted once the section and its heap are gone: the counters' own
    // blocks must not come from that heap.
    const double frames = double(state.iterations());
    if (zbbench::require_work(state, "draws_a_frame", double(draws) / frames, 1.0))
        zbbench::require_work(state, "service_calls_a_frame", double(gRecorded.calls - callsBefore) / frames, 1.0);
}
BENCHMARK(BM_MainLoopFrame)->Repetitions(zbbench::repetitions(7));

void BM_HostRetraceStep(benchmark::State& state) {
    startOnce();
    for (auto _ : state) pc_vi_wait_retrace();
}
BENCHMARK(BM_HostRetraceStep)->Repetitions(zbbench::repetitions(7));

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(
        argc, argv, [] { return std::vector<zbbench::Ratio>{}; },
        [] {
            return std::vector<zbbench::Limit>{
                {"main loop's own cost per display frame", "BM_MainLoopFrame", 20e-6},
            };
        });
}

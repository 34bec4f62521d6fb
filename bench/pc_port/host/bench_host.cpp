// The retrace wait's own work per frame (without the sleep and the present,
// which the fakes and a no-op sleep take out) and one pad read, with SDL's
// controller and event subsystems running.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include "pc_port/host/pc_host_seams.h"
#include "pc_port/host/pc_input.h"
#include "pc_port/host/pc_input_internal.h"
#include "pc_port/host/pc_pad.h"
#include "pc_port/host/pc_vi.h"
#include "tests/support/bench_ratios.h"
#include "tests/support/fakes/pc_port/host/hooks/system.h"
#include "tests/support/virtual_pad.h"

namespace {

struct SdlRunning {
    SdlRunning() { SDL_Init(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS); }
    ~SdlRunning() {
        pc_input_reset_controller_state();
        SDL_Quit();
    }
};

void no_sleep(int64_t) {}
void no_swap() {}
bool window_current() { return true; }
int display_60() { return 60; }

void BM_RetraceWaitOwnWork(benchmark::State& state) {
    SdlRunning sdl;
    pc_host_seams s = pc_host_default_seams();
    s.sleep_until_ns = no_sleep;
    s.swap_window = no_swap;
    s.gl_window_current = window_current;
    s.display_refresh_hz = display_60;
    pc_host_set_seams(&s);
    zbtest::fake::host::system_layer().system_exists = true;
    const uint32_t retracesBefore = pc_vi_get_retrace_count();
    for (auto _ : state) {
        pc_vi_wait_retrace();
        ++zbtest::fake::host::system_layer().section_ticks;
    }
    pc_host_set_seams(nullptr);
    // Each wait is a retrace of its own: a wait that returned before it
    // timed nothing of the frame's end.
    zbbench::require_work(state, "retraces_a_wait",
                          double(pc_vi_get_retrace_count() - retracesBefore) / double(state.iterations()), 1.0);
}
BENCHMARK(BM_RetraceWaitOwnWork)->Unit(benchmark::kMicrosecond);

void BM_PadRead(benchmark::State& state) {
    SdlRunning sdl;
    zbtest::VirtualPad pad("Bench Pad"); // the read covers a controller too
    pc_input_pump(nullptr);              // opens it
    pc_pad_status status[PC_PAD_CHANNELS];
    for (auto _ : state) {
        benchmark::DoNotOptimize(pc_pad_read(status));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PadRead)->Unit(benchmark::kMicrosecond);

} // namespace

// A benchmark that did too little of its work fails the run.
int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(argc, argv, [] { return std::vector<zbbench::Ratio>{}; });
}

// The speedrun's frame: the run's tick and the on-screen timer with its
// last splits and the keyboard display, on a recording renderer that only
// counts what it is given. With five splits shown it must take under
// 0.2 ms (1/80 of a 60 Hz frame); its peer lists all 64 splits of a run.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "pc_port/host/hooks/modes.h"
#include "hooks/modes.h"
#include "Game/hooks/modes.h"
#include "pc_port/modes/speedrun.h"
#include "pc_port/settings/file/settings_store.h"
#include "pc_port/settings/overlays/speedrun_overlay.h"
#include "tests/support/bench_ratios.h"

namespace {

struct Counts {
    uint64_t counter = 0;
    uint32_t ticks = 1000;
    long fills = 0, texts = 0;
    uint8_t keys[kInputKeys] = {};
};
Counts& counts() {
    static Counts c;
    return c;
}

const SpeedrunDraw kCounter = {
    [](int32_t, int32_t, int32_t, int32_t, uint32_t) { ++counts().fills; },
    [](const char* t, int32_t size) { return int32_t(std::char_traits<char>::length(t)) * size / 2; },
    [](int32_t, int32_t, const char*, uint32_t, int32_t, int32_t) { ++counts().texts; },
    [](int32_t, int32_t, const char*, uint32_t, uint32_t, int32_t, int32_t) { ++counts().texts; },
    [] { return int32_t(1080); },
};

const SpeedrunPlatform kClock = {
    [] { return counts().counter; }, [] { return uint64_t(1000); }, [] { return counts().ticks; }, [] { return false; },
    [](int) { return false; },
};

bool keyboard(SpeedrunInputView* in) {
    in->keys = counts().keys;
    in->keyCount = kInputKeys;
    in->keyName = [](int) -> const char* { return "Key"; };
    return true;
}

constexpr const char* kNoFolder = "/nonexistent/speedrun-bench";

// A run with `splits` day ends, `shown` of them listed.
void frame(benchmark::State& state, int splits, int shown) {
    speedrun_set_platform(&kClock);
    speedrun_overlay_set_draw(&kCounter);
    speedrun_overlay_set_input(keyboard);
    speedrun_set_folder(kNoFolder); // no records: nothing is read or written
    speedrun_forget_everything();
    settings_store = SettingsRecord{};
    settings_store.speedrunSplitsShown = shown;
    counts().keys[26] = 1; // W held
    speedrun_reset_state(true);
    speedrun_begin_run();
    for (int i = 0; i < splits; ++i) {
        counts().counter += 60'000;
        speedrun_split_day_end(unsigned(i % 4));
    }
    const long fills = counts().fills, texts = counts().texts;
    for (auto _ : state) {
        counts().counter += 16;
        counts().ticks += 16;
        speedrun_frame_tick();
        speedrun_draw_overlay();
    }
    benchmark::DoNotOptimize(counts().fills + counts().texts);
    // A frame whose overlay is off, or whose run never began, draws nothing:
    // every frame draws at least a line of each split shown, and the keys'
    // boxes.
    const double frames = double(state.iterations());
    if (zbbench::require_work(state, "texts_a_frame", double(counts().texts - texts) / frames, double(shown)))
        zbbench::require_work(state, "boxes_a_frame", double(counts().fills - fills) / frames, 1.0);
    speedrun_reset_state(false);
    speedrun_overlay_set_draw(nullptr);
    speedrun_overlay_set_input(nullptr);
    speedrun_set_platform(nullptr);
    speedrun_set_folder(nullptr);
}

void BM_SpeedrunFrameFiveSplits(benchmark::State& state) { frame(state, 12, 5); }
void BM_SpeedrunFrameAll64Splits(benchmark::State& state) { frame(state, 64, 64); }

BENCHMARK(BM_SpeedrunFrameFiveSplits)->Unit(benchmark::kMicrosecond)->Repetitions(zbbench::repetitions(7));
BENCHMARK(BM_SpeedrunFrameAll64Splits)->Unit(benchmark::kMicrosecond)->Repetitions(zbbench::repetitions(7));

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(
        argc, argv,
        [] {
            return std::vector<zbbench::Ratio>{
                {"five splits shown against all 64", "BM_SpeedrunFrameFiveSplits", "BM_SpeedrunFrameAll64Splits", 1.0}};
        },
        [] {
            return std::vector<zbbench::Limit>{
                {"the speedrun's frame with five splits and the keyboard (1/80 of a "
                 "60 Hz frame)",
                 "BM_SpeedrunFrameFiveSplits", 0.0002}};
        });
}

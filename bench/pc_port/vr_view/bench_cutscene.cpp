#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Game/hooks/vr_view.h"
#include "hooks/vr_view.h"
#include "pc_port/vr_view/cutscene.h"
#include "pc_port/vr_view/cutscene_calls.h"
#include "pc_port/vr_view/view.h"
#include "tests/support/bench_ratios.h"
#include "tests/support/vr_runtime_fake.h"

namespace {

// A repaint of the note's canvas (the card, both lines, the bytes).
void BM_NoteRepaint(benchmark::State& state) {
    std::vector<uint8_t> rgba(kNoteWidth * kNoteHeight * 4);
    int kind = 0;
    for (auto _ : state) {
        bw_view_paint_note(kind, rgba.data());
        kind ^= 1;
        benchmark::DoNotOptimize(rgba.data());
        benchmark::ClobberMemory();
    }
    // The card covers most of its canvas: a paint that returned early left
    // it clear.
    zbbench::require_work(state, "painted_pixels", zbbench::painted_pixels(rgba), kNoteWidth * kNoteHeight / 4.0);
}
BENCHMARK(BM_NoteRepaint)->Unit(benchmark::kMicrosecond)->Repetitions(zbbench::repetitions(5));

// Filling the same canvas (its floats and its bytes) with memset.
void BM_NoteMemset(benchmark::State& state) {
    std::vector<float> canvas(kNoteWidth * kNoteHeight * 4);
    std::vector<uint8_t> rgba(kNoteWidth * kNoteHeight * 4);
    int value = 0;
    for (auto _ : state) {
        std::memset(canvas.data(), value, canvas.size() * sizeof(float));
        std::memset(rgba.data(), value, rgba.size());
        value ^= 1;
        benchmark::DoNotOptimize(canvas.data());
        benchmark::DoNotOptimize(rgba.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_NoteMemset)->Unit(benchmark::kMicrosecond)->Repetitions(zbbench::repetitions(5));

bool allow() { return true; }

// The questions the renderer, the fades and the captain's code ask every
// headset frame of an immersive cutscene.
void BM_CutsceneQueries(benchmark::State& state) {
    zbtest::vrfake::reset();
    zbtest::vrfake::runtime().mode = 3;
    zbtest::vrfake::runtime().settings.cutsceneMode = 1;
    zbtest::vrfake::runtime().frame.head.tracked = true;
    CutsceneCalls c{};
    c.sectionAllows = allow;
    bw_view_set_cutscene_calls(&c);
    int creature = 0;
    // Outside an immersive cutscene every question answers at its first
    // test: the figure is of the questions inside one.
    if (!bw_view_immersive_cutscene()) {
        bw_view_set_cutscene_calls(nullptr);
        return zbbench::fail_check(state,
                                   "the cutscene is not immersive: the questions would stop at their first test");
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(bw_view_immersive_cutscene());
        benchmark::DoNotOptimize(bw_view_in_captain_place());
        benchmark::DoNotOptimize(bw_view_lead_in_running());
        benchmark::DoNotOptimize(bw_view_keep_world_image());
        benchmark::DoNotOptimize(bw_view_headset_fades());
        benchmark::DoNotOptimize(bw_view_creature_left_out(&creature));
    }
    bw_view_set_cutscene_calls(nullptr);
}
BENCHMARK(BM_CutsceneQueries)->Unit(benchmark::kNanosecond)->Repetitions(zbbench::repetitions(5));

// The same number of plain field reads.
void BM_PlainFieldReads(benchmark::State& state) {
    struct Fields {
        bool a, b, c, d, e, f;
    } fields{true, false, true, false, true, false};
    for (auto _ : state) {
        benchmark::DoNotOptimize(fields);
        benchmark::DoNotOptimize(fields.a);
        benchmark::DoNotOptimize(fields.b);
        benchmark::DoNotOptimize(fields.c);
        benchmark::DoNotOptimize(fields.d);
        benchmark::DoNotOptimize(fields.e);
        benchmark::DoNotOptimize(fields.f);
    }
}
BENCHMARK(BM_PlainFieldReads)->Unit(benchmark::kNanosecond)->Repetitions(zbbench::repetitions(5));

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(
        argc, argv,
        [] {
            return std::vector<zbbench::Ratio>{
                {"note canvas repaint against filling the same canvas with memset", "BM_NoteRepaint", "BM_NoteMemset",
                 4.0},
                {"the per-frame cutscene queries against as many plain field reads", "BM_CutsceneQueries",
                 "BM_PlainFieldReads", 0.0},
            };
        },
        [] {
            return std::vector<zbbench::Limit>{
                {"note canvas repaint", "BM_NoteRepaint", 20e-3},
                {"the per-frame cutscene queries", "BM_CutsceneQueries", 5e-6},
            };
        });
}

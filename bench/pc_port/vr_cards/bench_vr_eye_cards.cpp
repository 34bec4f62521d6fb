// The cards' part of a headset frame's eye pass: with the welcome card, the
// microphone question, the glove-fit prompt, a tutorial card, the motion
// warning and the controls card (in front and beside the watch) all up and
// their pictures current, one call (one eye) at most 0.2 ms of processor
// time against the 11.1 ms of a 90 Hz frame; the same call with no card up is
// its peer. GL is the recording table, so the driver's work is left out.
#include <benchmark/benchmark.h>

#include <thread>

#include "pc_port/vr_cards/card_jobs.h"
#include "pc_port/vr_cards/card_state.h"
#include "tests/pc_port/vr_cards/flow/fake_card_gl.h"
#include "tests/support/bench_ratios.h"
#include "tests/support/vr_runtime_fake.h"

namespace {

void benchFreshCards() {
    zbtest::vrfake::reset();
    for (pcvr::HandState& h : zbtest::vrfake::runtime().frame.hands)
        h.connected = h.aim.tracked = h.grip.tracked = true;
    bw_comfort_reset_for_tests();
    zbtest::cardgl::install();
    bw_comfort_init_gl();
}

// Every card up at full opacity in this frame (the flow is not stepped: the
// frame number stays, so the update has run).
void benchAllCardsUp() {
    CardState& s = bw_comfort_state();
    s.welcomeAlpha = s.micAlpha = s.warningAlpha = s.controlsAlpha = s.tutorialAlpha = s.peek = 1.0f;
    s.tutorialStep = 2;
    s.tutorialKind = 3;
    bw_comfort_show_fit_prompt(1, "Hold still", 0.5f);
}

void benchDrawBothEyes() {
    bw_comfort_draw_eye(0, true, pcvr::kIdentity34, 0.04f, 1.0f);
    bw_comfort_draw_eye(1, true, pcvr::kIdentity34, 0.04f, 1.0f);
}

// Until every card's picture is built and uploaded.
void benchWarmUp() {
    for (int round = 0; round < 4; ++round) {
        benchDrawBothEyes();
        while (bw_comfort_builds_running() > 0) std::this_thread::yield();
    }
}

void BM_EyeCardsAllCurrent(benchmark::State& state) {
    benchFreshCards();
    bw_comfort_update();
    benchAllCardsUp();
    benchWarmUp();
    zbtest::cardgl::record().drawnTextures.clear();
    double drawn = 0;
    for (auto _ : state) {
        bw_comfort_draw_eye(0, true, pcvr::kIdentity34, 0.04f, 1.0f);
        drawn += double(zbtest::cardgl::record().drawnTextures.size());
        zbtest::cardgl::record().drawnTextures.clear();
    }
    // The welcome card, the question, the prompt and the warning at least.
    zbbench::require_work(state, "cards_a_pass", drawn / double(state.iterations()), 4.0);
}
BENCHMARK(BM_EyeCardsAllCurrent)->Unit(benchmark::kMicrosecond)->Repetitions(zbbench::repetitions(5));

void BM_EyeCardsNone(benchmark::State& state) {
    benchFreshCards();
    bw_comfort_update();
    for (auto _ : state) {
        bw_comfort_draw_eye(0, true, pcvr::kIdentity34, 0.04f, 1.0f);
        zbtest::cardgl::record().drawnTextures.clear();
    }
}
BENCHMARK(BM_EyeCardsNone)->Unit(benchmark::kMicrosecond)->Repetitions(zbbench::repetitions(5));

} // namespace

int main(int argc, char** argv) {
    const int failed = zbbench::run_and_print_ratios(
        argc, argv,
        [] {
            return std::vector<zbbench::Ratio>{{"the cards' eye pass, every card current against none up",
                                                "BM_EyeCardsAllCurrent", "BM_EyeCardsNone", 0.0}};
        },
        [] {
            return std::vector<zbbench::Limit>{
                {"the cards' eye pass with every card current, one eye", "BM_EyeCardsAllCurrent", 0.0002}};
        });
    bw_comfort_reset_jobs_for_tests();
    return failed;
}

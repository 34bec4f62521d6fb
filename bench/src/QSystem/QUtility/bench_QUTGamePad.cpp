// QUTGamePad::read with a pad on each of the four ports (buttons changing,
// auto-repeat on; the first port's sticks moving every frame, the others'
// held) against pc_pad_read alone, the PAD layer's read that it wraps. The
// target: within 1.5 times the plain read. A second case moves all eight
// sticks every frame, the worst a read meets.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "QSystem/QUtility/QUTGamePad.h"
#include "pc_port/host/pc_pad.h"
#include "tests/support/bench_ratios.h"
#include "tests/support/fakes/pc_port/host/hooks/automation.h"

namespace {

std::uint32_t g_frame = 0;
int g_movingPorts = 1;

// Every port has a controller whose buttons change each frame; the sticks of
// the first g_movingPorts ports move, the others stay pushed.
void fillPads(pc_pad_status* status) {
    ++g_frame;
    for (int port = 0; port < PC_PAD_CHANNELS; ++port) {
        const std::uint32_t t = port < g_movingPorts ? g_frame : 5;
        status[port].error = 0;
        status[port].buttons = std::uint16_t((g_frame >> (port + 2)) & 1 ? PC_PAD_A | PC_PAD_UP : PC_PAD_B);
        status[port].stick_x = std::int8_t(int(t * 7 + port * 31) % 200 - 100);
        status[port].stick_y = std::int8_t(int(t * 13 + port * 17) % 200 - 100);
        status[port].substick_x = std::int8_t(int(t * 3) % 120 - 60);
        status[port].substick_y = std::int8_t(int(t * 5) % 120 - 60);
        status[port].trigger_left = std::uint8_t(g_frame);
    }
}

void BM_GamePadReadFourPads(benchmark::State& state) {
    g_movingPorts = int(state.range(0));
    zbtest::fake::host::automation().autopilot_fill_pad = fillPads;
    QUTGamePad pads[4] = {QUTGamePad(0), QUTGamePad(1), QUTGamePad(2), QUTGamePad(3)};
    for (auto& pad : pads) pad.setButtonRepeat(PC_PAD_A | PC_PAD_UP, 20, 5);
    for (auto _ : state) benchmark::DoNotOptimize(QUTGamePad::read());
    // Every port's controller holds a button each frame: a read that found
    // no pads updated none of the four.
    double held = 0;
    for (const auto& pad : pads) held += pad.getButton() != 0 ? 1 : 0;
    zbbench::require_work(state, "pads_read", held, 4);
}

void BM_PadLayerReadAlone(benchmark::State& state) {
    zbtest::fake::host::automation().autopilot_fill_pad = fillPads;
    pc_pad_status status[PC_PAD_CHANNELS];
    for (auto _ : state) {
        benchmark::DoNotOptimize(pc_pad_read(status));
        benchmark::ClobberMemory();
    }
}

} // namespace

BENCHMARK(BM_GamePadReadFourPads)->Arg(1)->Arg(4)->Repetitions(zbbench::repetitions(9));
BENCHMARK(BM_PadLayerReadAlone)->Repetitions(zbbench::repetitions(9));

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(argc, argv, [] {
        return std::vector<zbbench::Ratio>{
            {"four pads read, one port's sticks moving", "BM_GamePadReadFourPads/1", "BM_PadLayerReadAlone", 1.5},
            {"four pads read, every stick moving", "BM_GamePadReadFourPads/4", "BM_PadLayerReadAlone", 1.5},
        };
    });
}

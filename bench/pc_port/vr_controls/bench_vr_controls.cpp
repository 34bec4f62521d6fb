// The VR controls' hot calls against their peers: the pad fill of a frame
// with both hands busy in menus against the host's keyboard fill of the same
// record with keys down, the glove frame against one 3x4 product, a message
// glyph against one snprintf of its answer, the aim ray against its 106
// ground queries alone, and the swing's peak against one plain pass over the
// swing ring.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "pc_port/host/hooks/vr_controls.h"
#include "pc_port/host/pc_host_seams.h"
#include "pc_port/host/pc_input.h"
#include "pc_port/vr/pcvr.h"
#include "pc_port/vr_controls/gestures.h"
#include "pc_port/vr_controls/glove_frame.h"
#include "pc_port/vr_controls/hand_play.h"
#include "pc_port/vr_controls/play_frame.h"
#include "pc_port/vr_controls/play_neighbours.h"
#include "tests/support/bench_ratios.h"

namespace {

// Two-handed menus on the emulated headset's Touch controllers: triggers,
// grips and both sticks in use.
void menusFrame() {
    setenv("ZIBBET_VR_EMU_CONTROLLER", "touch", 1);
    bw_vr_state_reset_for_tests();
    bw_vr_set_backend(pcvr::Backend::Emulated);
    bw_vr_set_mode(1);
    for (pcvr::HandState& h : bw_vr_frame()->hands) {
        h.connected = true;
        h.grip.tracked = true;
        h.trigger = 0.8f;
        h.gripButton.down = 1;
        h.stick[0] = 0.6f;
        h.stick[1] = -0.3f;
    }
    bw_play_frame_reset_for_tests();
}

// Both fills push the first pad's stick (the hands' sticks, the walking
// keys): a fill that read no input left it centred.
void requireMovedStick(benchmark::State& state, const pc_pad_status& pad) {
    zbbench::require_work(state, "stick_reach", std::abs(int(pad.stick_x)) + std::abs(int(pad.stick_y)), 1.0);
}

void BM_VrPadFill(benchmark::State& state) {
    menusFrame();
    pc_pad_status pads[PC_PAD_CHANNELS] = {};
    for (auto _ : state) {
        bw_vr_frame()->time += 0.011;
        bw_play_fill_pad(pads);
        benchmark::DoNotOptimize(pads);
    }
    requireMovedStick(state, pads[0]);
}
BENCHMARK(BM_VrPadFill)->Unit(benchmark::kNanosecond);

uint8_t g_keys[SDL_NUM_SCANCODES];
const uint8_t* keyboard(int* count) {
    *count = SDL_NUM_SCANCODES;
    return g_keys;
}
uint32_t noButtons() { return 0; }

void BM_HostKeyboardFill(benchmark::State& state) {
    SDL_Init(SDL_INIT_EVENTS);
    // Walking, throwing and the C stick keys down.
    for (const int code : {SDL_SCANCODE_W, SDL_SCANCODE_A, SDL_SCANCODE_SPACE, SDL_SCANCODE_LSHIFT, SDL_SCANCODE_UP})
        g_keys[code] = 1;
    pc_host_seams s = pc_host_default_seams();
    s.keyboard_state = keyboard;
    s.mouse_buttons = noButtons;
    pc_host_set_seams(&s);
    pc_pad_status pads[PC_PAD_CHANNELS] = {};
    for (auto _ : state) {
        pc_input_pump(pads);
        benchmark::DoNotOptimize(pads);
    }
    requireMovedStick(state, pads[0]);
    pc_host_set_seams(nullptr);
    SDL_Quit();
}
BENCHMARK(BM_HostKeyboardFill)->Unit(benchmark::kNanosecond);

void BM_GloveFrame(benchmark::State& state) {
    menusFrame();
    pcvr::Mat34 out;
    int hand = 0;
    for (auto _ : state) {
        bw_play_glove_frame(out, hand ^= 1);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_GloveFrame)->Unit(benchmark::kNanosecond);

void BM_Plain34Product(benchmark::State& state) {
    pcvr::Mat34 a = pcvr::kIdentity34, b = pcvr::kIdentity34, out;
    a.m[0][3] = 0.1f;
    b.m[1][2] = 0.3f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(b);
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 4; ++j) {
                float v = j == 3 ? a.m[i][3] : 0.0f;
                for (int k = 0; k < 3; ++k) v += a.m[i][k] * b.m[k][j];
                out.m[i][j] = v;
            }
        }
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_Plain34Product)->Unit(benchmark::kNanosecond);

void BM_GlyphText(benchmark::State& state) {
    menusFrame();
    bw_vr_set_mode(2);
    char text[40];
    bw_play_glyph_text('c', text, sizeof text); // the first use's line, outside the loop
    for (auto _ : state) {
        benchmark::DoNotOptimize(bw_play_glyph_text('c', text, sizeof text));
        benchmark::DoNotOptimize(text);
    }
    benchmark::DoNotOptimize(bw_play_vr_on());
}
BENCHMARK(BM_GlyphText)->Unit(benchmark::kNanosecond);

void BM_SnprintfAnswer(benchmark::State& state) {
    char text[40];
    const char* answer = "R Stick";
    for (auto _ : state) {
        benchmark::DoNotOptimize(answer);
        benchmark::DoNotOptimize(std::snprintf(text, sizeof text, "%s", answer));
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_SnprintfAnswer)->Unit(benchmark::kNanosecond);

// Rolling ground of a few waves: a height query with some work in it, as
// the map's is.
long long g_groundQueries = 0;
float rollingGround(float x, float, float z) {
    ++g_groundQueries;
    return 3.0f * std::sin(x * 0.05f) + 2.0f * std::cos(z * 0.07f) + std::sin((x + z) * 0.013f) - 40.0f;
}

// The right hand aiming at the sky from 1.2 m up: every one of the 106 steps
// is marched, then the far point's height.
void aimFrame() {
    menusFrame();
    PlayNeighbours t{};
    t.groundY = rollingGround;
    bw_play_set_neighbours(&t);
    pcvr::HandState& h = bw_vr_frame()->hands[1];
    h.aim.tracked = true;
    h.aim.pose = pcvr::kIdentity34;
    h.aim.pose.m[1][3] = 1.2f;
    // Pitched 20 degrees up.
    h.aim.pose.m[1][1] = h.aim.pose.m[2][2] = std::cos(0.349f);
    h.aim.pose.m[1][2] = -std::sin(0.349f);
    h.aim.pose.m[2][1] = std::sin(0.349f);
}

void BM_AimRay(benchmark::State& state) {
    aimFrame();
    pcvr::Vec3 origin, point;
    g_groundQueries = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(bw_play_aim_ray(1, origin, point, nullptr));
        benchmark::DoNotOptimize(point);
    }
    bw_play_set_neighbours(nullptr);
    // The ray over the sky marches all its steps, each a ground query: a ray
    // that stopped early (no hand, no ground) timed less than it names.
    zbbench::require_work(state, "ground_queries_a_ray", double(g_groundQueries) / double(state.iterations()), 106);
}
BENCHMARK(BM_AimRay)->Unit(benchmark::kNanosecond);

// The very 106 queries the ray makes, at its points.
void BM_GroundQueries106(benchmark::State& state) {
    aimFrame();
    pcvr::Vec3 origin, point;
    bw_play_aim_ray(1, origin, point, nullptr);
    const pcvr::Vec3 dir = (point - origin) / 320.0f;
    float at[106][3];
    for (int k = 0; k < 106; ++k) {
        for (int i = 0; i < 3; ++i) at[k][i] = origin[i] + 3.0f * float(k + 1) * dir[i];
    }
    const PlayNeighbours& n = bw_play_neighbours();
    for (auto _ : state) {
        float sum = 0.0f;
        for (const auto& p : at) {
            benchmark::DoNotOptimize(p);
            sum += n.groundY(p[0], p[1] + 4.0f, p[2]);
        }
        benchmark::DoNotOptimize(sum);
    }
    bw_play_set_neighbours(nullptr);
}
BENCHMARK(BM_GroundQueries106)->Unit(benchmark::kNanosecond);

// A full ring of a swing sampled at 90 Hz, fastest 40 ms before the newest.
HandPlayState& swungHand() {
    bw_play_frame_reset_for_tests();
    HandPlayState& h = bw_play_hand(1);
    for (int i = 0; i < kSwingRing; ++i) {
        const float v = 6.0f - std::fabs(float(i - 60)) * 0.5f;
        h.ring[i] = SwingSample{i / 90.0, 0.0f, v, -v};
    }
    h.ringHead = 0;
    h.ringCount = kSwingRing;
    return h;
}

void BM_SwingPeak(benchmark::State& state) {
    const HandPlayState& h = swungHand();
    pcvr::Vec3 peak;
    float age = 0.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(bw_play_swing_peak(h, peak, &age));
        benchmark::DoNotOptimize(peak);
    }
}
BENCHMARK(BM_SwingPeak)->Unit(benchmark::kNanosecond);

void BM_PlainRingPass(benchmark::State& state) {
    const HandPlayState& h = swungHand();
    for (auto _ : state) {
        float best = 0.0f;
        for (int i = 0; i < h.ringCount; ++i) {
            const SwingSample& s = h.ring[i];
            benchmark::DoNotOptimize(s);
            best = std::fmax(best, std::sqrt(s.vx * s.vx + s.vy * s.vy + s.vz * s.vz));
        }
        benchmark::DoNotOptimize(best);
    }
}
BENCHMARK(BM_PlainRingPass)->Unit(benchmark::kNanosecond);

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(argc, argv, [] {
        return std::vector<zbbench::Ratio>{
            {"VR pad fill against the host's keyboard fill", "BM_VrPadFill", "BM_HostKeyboardFill", 3.0},
            {"glove frame against one 3x4 product", "BM_GloveFrame", "BM_Plain34Product", 2.0},
            {"message glyph against one snprintf of its answer", "BM_GlyphText", "BM_SnprintfAnswer", 4.0},
            {"aim ray against its 106 ground queries alone", "BM_AimRay", "BM_GroundQueries106", 1.1},
            {"swing peak against one plain pass over the swing ring", "BM_SwingPeak", "BM_PlainRingPass", 2.0},
        };
    });
}

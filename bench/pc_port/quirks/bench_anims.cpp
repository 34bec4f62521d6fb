// The animation layer's frame, evaluator and posing against plain loops that
// do the same arithmetic without the layer's bookkeeping, on the tests' fake
// Zibbi world (its status and rig reads are a table look-up).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "pc_port/quirks/anims/anims.h"
#include "tests/pc_port/quirks/anims_fake_game.h"
#include "tests/support/bench_ratios.h"

namespace {

constexpr float kFrameSeconds = 1.0f / 90.0f;
// The layer's frames between two set-ups: the moves are long, so the third
// that fades between two moves is still fading when the next set-up comes.
constexpr int kFramesPerSetUp = 8;
constexpr int kMovesInPlay[] = {kMoveTambrel, kMoveSway, kMoveJig, kMoveWave, kMoveClap, kMoveBow, kMoveHop};

// The creatures in a ring around the player, each with a long move, a third
// of them fading into a second one.
void setUpWorld(int creatures) {
    zbtest::freshAnims();
    for (int i = 0; i < creatures; ++i) {
        const float a = float(i) * 0.37f;
        zbtest::addFakeZibbi(i, 60.0f * std::sin(a), 60.0f * std::cos(a));
    }
    zbtest::animsFrame(1.0, kFrameSeconds);
    constexpr int kinds = int(sizeof kMovesInPlay / sizeof kMovesInPlay[0]);
    for (int i = 0; i < creatures; ++i) bw_anims_start(i, kMovesInPlay[i % kinds], 600.0f);
    zbtest::animsFrame(1.0 + kFrameSeconds, kFrameSeconds);
    for (int i = 0; i < creatures; i += 3) bw_anims_start(i, kMovesInPlay[(i + 1) % kinds], 600.0f);
}

void BM_AnimsUpdate(benchmark::State& state) {
    const int creatures = int(state.range(0));
    int frame = kFramesPerSetUp;
    double t = 2.0;
    for (auto _ : state) {
        if (frame == kFramesPerSetUp) {
            state.PauseTiming();
            setUpWorld(creatures);
            frame = 0;
            state.ResumeTiming();
        }
        ++frame;
        t += kFrameSeconds;
        zbtest::animsFrame(t, kFrameSeconds);
        benchmark::DoNotOptimize(bw_anims_drawn_count());
    }
    if (bw_anims_slot_count() != (creatures < kBwAnimSlots ? creatures : kBwAnimSlots))
        zbbench::fail_check(state, "the creatures did not all get a slot");
}
BENCHMARK(BM_AnimsUpdate)->Arg(100)->Arg(kBwAnimSlots)->Unit(benchmark::kMicrosecond);

// The peer: per creature one status read through the game link, its moves
// evaluated and blended into one pose, without slots, attention or fades.
struct PlainEntry {
    int move;
    float elapsed;
};
struct PlainCreature {
    PlainEntry entries[2];
    int entryCount;
    BwAnimPose pose;
};

std::vector<PlainCreature> plainCreatures(int creatures) {
    std::vector<PlainCreature> out(static_cast<size_t>(creatures));
    constexpr int kinds = int(sizeof kMovesInPlay / sizeof kMovesInPlay[0]);
    for (int i = 0; i < creatures; ++i) {
        out[size_t(i)].entries[0] = {kMovesInPlay[i % kinds], 0.5f};
        out[size_t(i)].entryCount = 1;
        if (i % 3 == 0) {
            out[size_t(i)].entries[1] = {kMovesInPlay[(i + 1) % kinds], 0.1f};
            out[size_t(i)].entryCount = 2;
        }
    }
    return out;
}

void plainFrame(std::vector<PlainCreature>& creatures, const BwAnimsGame& link, double beat, bool readStatus) {
    BwAnimPose one;
    for (size_t i = 0; i < creatures.size(); ++i) {
        PlainCreature& c = creatures[i];
        if (readStatus) {
            BwAnimStatus status;
            if (!link.status(int(i), &status)) continue;
            benchmark::DoNotOptimize(status.busy);
        }
        bw_anims_pose_clear(c.pose);
        for (int e = 0; e < c.entryCount; ++e) {
            PlainEntry& entry = c.entries[e];
            entry.elapsed += kFrameSeconds;
            BwAnimMoveArgs args;
            args.beat = beat;
            args.elapsed = entry.elapsed;
            args.length = 600.0f;
            args.aimZ = 40.0f;
            bw_anims_eval_move(entry.move, args, one);
            bw_anims_pose_add(c.pose, one, c.entryCount == 2 ? 0.5f : 1.0f);
        }
        benchmark::DoNotOptimize(c.pose);
    }
}

void BM_PlainLoop(benchmark::State& state) {
    const int creatures = int(state.range(0));
    setUpWorld(creatures);
    std::vector<PlainCreature> plain = plainCreatures(creatures);
    const BwAnimsGame& link = *zbtest::fakeAnimGameLink();
    double beat = 0.0;
    for (auto _ : state) {
        beat += kFrameSeconds * 110.0 / 60.0;
        plainFrame(plain, link, beat, true);
    }
}
BENCHMARK(BM_PlainLoop)->Arg(100)->Arg(kBwAnimSlots)->Unit(benchmark::kMicrosecond);

// The evaluator alone at the frame's load and at ten times it.
void BM_Evaluator(benchmark::State& state) {
    std::vector<PlainCreature> plain = plainCreatures(int(state.range(0)));
    const BwAnimsGame& link = *zbtest::fakeAnimGameLink();
    double beat = 0.0;
    for (auto _ : state) {
        beat += kFrameSeconds * 110.0 / 60.0;
        plainFrame(plain, link, beat, false);
    }
}
BENCHMARK(BM_Evaluator)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// One Zibbi posed for drawing: its restore and its posing, as the game's
// animation pass and view-matrix step make them each frame.
void BM_PoseZibbi(benchmark::State& state) {
    setUpWorld(1);
    const pcvr::Vec3 toPlayer = {0.0f, 20.0f, -40.0f};
    bw_anims_look_at(0, toPlayer);
    zbtest::animsFrame(2.0, kFrameSeconds);
    for (auto _ : state) {
        // A new frame (the posing runs once a frame), the game's matrices
        // back, the drawing's over them.
        bw_anims_begin_frame(1, 2.0, toPlayer, 15.625f);
        bw_anims_restore_models();
        bw_anims_pose_model(0);
        benchmark::DoNotOptimize(zbtest::fakeAnimGame().zibbis[0].joints);
    }
    if (bw_anims_drawn_count() != 1) zbbench::fail_check(state, "the Zibbi was not drawn posed");
}
BENCHMARK(BM_PoseZibbi)->Unit(benchmark::kNanosecond);

using Mat = float[3][4];

void plainMul(Mat out, const Mat a, const Mat b) {
    Mat r;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 4; ++j) r[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
        r[i][3] += a[i][3];
    }
    std::memcpy(out, r, sizeof r);
}

bool plainInvert(Mat out, const Mat m) {
    const float d = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                    m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                    m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    if (!(std::fabs(d) >= 1e-20f)) return false;
    const float id = 1.0f / d;
    Mat r;
    r[0][0] = (m[1][1] * m[2][2] - m[1][2] * m[2][1]) * id;
    r[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) * id;
    r[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) * id;
    r[1][0] = (m[1][2] * m[2][0] - m[1][0] * m[2][2]) * id;
    r[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) * id;
    r[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) * id;
    r[2][0] = (m[1][0] * m[2][1] - m[1][1] * m[2][0]) * id;
    r[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) * id;
    r[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) * id;
    for (int i = 0; i < 3; ++i) r[i][3] = -(r[i][0] * m[0][3] + r[i][1] * m[1][3] + r[i][2] * m[2][3]);
    std::memcpy(out, r, sizeof r);
    return true;
}

// M's 3x3 becomes R M.
void plainTurn(Mat m, const float r[3][3]) {
    float o[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) o[i][j] = r[i][0] * m[0][j] + r[i][1] * m[1][j] + r[i][2] * m[2][j];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m[i][j] = o[i][j];
}

// The peer: the game's matrices saved and put back, each joint carried by
// its parent's change (one product, one inverse, one product), and a joint
// with a role turned as the posing turns it: its rest frame from its
// parent's (a 3x3 product), the hold's turn, the move's turn carried by the
// body (a 3x3 product) and applied; written over the model's.
void BM_CopyAndMultiply(benchmark::State& state) {
    setUpWorld(1);
    zbtest::FakeAnimZibbi& z = zbtest::fakeAnimGame().zibbis[0];
    Mat saved[16], drawn[16], delta[16];
    const Mat body = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    const float turn[3][3] = {{0.8f, -0.6f, 0.0f}, {0.6f, 0.8f, 0.0f}, {0.0f, 0.0f, 1.0f}};
    bool hasRole[16] = {};
    for (int r : z.roles)
        if (r >= 0 && r < 16) hasRole[r] = true;
    std::memcpy(saved, z.joints, sizeof saved);
    for (auto _ : state) {
        std::memcpy(z.joints, saved, sizeof saved);
        std::memcpy(saved, z.joints, sizeof saved);
        for (int k = 0; k < z.jointCount; ++k) {
            const int parent = z.parents[k];
            plainMul(drawn[k], parent < 0 ? body : delta[parent], z.joints[k]);
            if (hasRole[k]) {
                Mat rest, byBody;
                std::memcpy(rest, parent < 0 ? body : drawn[parent], sizeof rest);
                plainTurn(rest, turn);
                plainTurn(drawn[k], turn);
                std::memcpy(byBody, parent < 0 ? body : delta[parent], sizeof byBody);
                plainTurn(byBody, turn);
                plainTurn(drawn[k], turn);
                benchmark::DoNotOptimize(rest);
                benchmark::DoNotOptimize(byBody);
            }
            Mat inverse;
            if (!plainInvert(inverse, z.joints[k])) break;
            plainMul(delta[k], drawn[k], inverse);
        }
        std::memcpy(z.joints, drawn, sizeof drawn);
        benchmark::DoNotOptimize(z.joints);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CopyAndMultiply)->Unit(benchmark::kNanosecond);

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(
        argc, argv,
        [] {
            return std::vector<zbbench::Ratio>{
                {"the layer's frame with 100 borrowed Zibbis against a plain loop of the same reads, "
                 "evaluations and blends",
                 "BM_AnimsUpdate/100", "BM_PlainLoop/100", 1.3},
                {"the layer's frame at the 128-slot cap against the plain loop", "BM_AnimsUpdate/128",
                 "BM_PlainLoop/128", 1.3},
                {"the evaluator at ten times the load against the load (linear: 10)", "BM_Evaluator/1000",
                 "BM_Evaluator/100", 11.0},
                {"posing a 16-joint Zibbi against copying its matrices with the same products and inverses",
                 "BM_PoseZibbi", "BM_CopyAndMultiply", 2.0},
            };
        },
        [] {
            return std::vector<zbbench::Limit>{
                {"the layer's frame with 100 borrowed Zibbis, of a 90 Hz frame's 11.1 ms", "BM_AnimsUpdate/100",
                 0.5e-3},
            };
        });
}

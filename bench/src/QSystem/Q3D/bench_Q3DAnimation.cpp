// Joint calculation with a key animation and the pose smoother's lookup,
// each against its plain peer in one run:
// - a chain of 50 joints calculated through the joint tree with a key
//   animation (nine tracks of four keys per joint, the smoother on), against
//   a plain loop that builds and concatenates the same 50 matrices from
//   fixed transforms; target at most 6x;
// - the smoother's lookup of a joint it holds (4,096 live entries in its
//   8,192 slots), against std::unordered_map<uint64_t, ...>::find over 8,192
//   entries; target at most 1x. Its whole step is measured beside them.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <unordered_map>
#include <vector>

#include "QSystem/Q3D/Q3DAnimation.h"
#include "QSystem/Q3D/Q3DAnmLoader.h"
#include "QSystem/Q3D/Q3DJoint.h"
#include "QSystem/Q3D/Q3DJointTree.h"
#include "QSystem/Q3D/Q3DMtxBuffer.h"
#include "QSystem/Q3D/Q3DMtxCalc.h"
#include "tests/support/anm_file_writer.h"
#include "tests/support/bench_ratios.h"
#include "tests/support/fakes/include/QSystem/Q3D/hooks/sysVTU.h"

namespace {

constexpr uint16_t kJoints = 50;
constexpr int kKeys = 4;

// GCC 12 at -O3 sees a one-byte write past a vector being filled in the
// file writer's inlined copies (a false report: the writer only appends).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#endif

// A key animation of kJoints joints, every track with kKeys keys over 40
// frames, in a file that outlives it.
struct KeyAnimation {
    std::vector<uint32_t> storage;
    std::unique_ptr<Q3DAnmBase> anm;

    KeyAnimation() {
        zbtest::AnkBlock b;
        b.frames = 40;
        b.joints = kJoints;
        std::mt19937 rng(7);
        for (uint16_t j = 0; j < kJoints; j++) {
            for (int axis = 0; axis < 3; axis++) {
                const uint16_t s = uint16_t(b.scales.size() / 3), r = uint16_t(b.rotations.size() / 3),
                               t = uint16_t(b.translations.size() / 3);
                b.table.push_back({kKeys, s, 0});
                b.table.push_back({kKeys, r, 0});
                b.table.push_back({kKeys, t, 0});
                for (int k = 0; k < kKeys; k++) {
                    const float f = float(k * 13);
                    b.scales.insert(b.scales.end(), {f, 1.0f + float(rng() % 10) * 0.01f, 0.0f});
                    b.rotations.insert(b.rotations.end(), {int16_t(f), int16_t(rng() % 4000), 0});
                    b.translations.insert(b.translations.end(), {f, float(rng() % 100) * 0.1f, 0.0f});
                }
            }
        }
        std::vector<zbtest::Bytes> blocks(1);
        blocks[0] = b.bytes();
        const zbtest::Bytes file = zbtest::anmFile("bck1", blocks);
        storage.resize((file.size() + 3) / 4);
        std::memcpy(storage.data(), file.data(), file.size());
        anm.reset(Q3DAnmLoader::load(storage.data(), uint32_t(file.size())));
    }
    Q3DAnmTransformKey* get() const { return static_cast<Q3DAnmTransformKey*>(anm.get()); }
};

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

struct Chain {
    std::vector<Q3DJoint> joints = std::vector<Q3DJoint>(kJoints);
    std::vector<Q3DJoint*> pointers = std::vector<Q3DJoint*>(kJoints);
    std::vector<pc_mtx34> matrices = std::vector<pc_mtx34>(kJoints);
    std::vector<uint8_t> flags = std::vector<uint8_t>(kJoints);
    Q3DMtxBuffer buffer;
    Q3DJointTree tree;

    Chain() {
        for (uint16_t i = 0; i < kJoints; i++) {
            joints[i].index = i;
            joints[i].transform = {1, 1, 1, int16_t(i * 100), int16_t(i * 50), int16_t(i * 25), 1.0f, 0.5f, 0.25f};
            pointers[i] = &joints[i];
            if (i) Q3DJoint::appendChild(&joints[i - 1], &joints[i]);
        }
        buffer.jointMatrices = matrices.data();
        buffer.jointScaleFlags = flags.data();
        tree.root = &joints[0];
        tree.joints = pointers.data();
        tree.jointCount = kJoints;
    }
};

// The joints one more calculation of `chain` at `frame` wrote, its matrices
// cleared to not-a-number before it. A second of game time passes before it,
// so that the smoother's blend after a jump back is over by the next.
int jointsWritten(Chain& chain, Q3DAnmTransformKey* anm, float frame) {
    zbtest::fake::q3d::frameTiming().gameSeconds += 1.0;
    const float one[3] = {1, 1, 1};
    pc_mtx34 base;
    pc_mtx_identity(base);
    for (pc_mtx34& m : chain.matrices) m[0][3] = std::numeric_limits<float>::quiet_NaN();
    anm->frame = frame;
    chain.tree.calcMatrices(&chain.buffer, one, base);
    int written = 0;
    for (const pc_mtx34& m : chain.matrices) written += std::isfinite(m[0][3]) ? 1 : 0;
    return written;
}

// The joints whose matrix the animation moves between two of its frames.
int jointsMoved(Chain& chain, Q3DAnmTransformKey* anm) {
    constexpr size_t kFloats = sizeof(pc_mtx34) / sizeof(float);
    jointsWritten(chain, anm, 0.0f);
    std::vector<float> first(chain.matrices.size() * kFloats);
    std::memcpy(first.data(), chain.matrices.data(), first.size() * sizeof(float));
    jointsWritten(chain, anm, 20.0f);
    int moved = 0;
    for (size_t i = 0; i < chain.matrices.size(); ++i)
        moved += std::memcmp(&first[i * kFloats], chain.matrices[i], sizeof(pc_mtx34)) != 0 ? 1 : 0;
    return moved;
}

void BM_Q3DCalc50JointsKeyAnimation(benchmark::State& state) {
    static KeyAnimation anm;
    Chain chain;
    std::unique_ptr<Q3DMtxCalc> calc(Q3DMtxCalcAnimationCreate(0, anm.get()));
    chain.tree.calc = calc.get();
    q3dSmootherReset();
    auto& timing = zbtest::fake::q3d::frameTiming();
    timing.valid = true;
    const float one[3] = {1, 1, 1};
    pc_mtx34 base;
    pc_mtx_identity(base);
    float frame = 0.0f;
    for (auto _ : state) {
        anm.get()->frame = frame;
        frame = frame >= 39.0f ? 0.0f : frame + 0.5f;
        timing.gameSeconds += 1.0 / 60.0;
        chain.tree.calcMatrices(&chain.buffer, one, base);
        benchmark::DoNotOptimize(chain.matrices.data());
    }
    state.SetItemsProcessed(state.iterations() * kJoints);
    // The tree's own output: every joint's matrix written, and the key
    // animation's frames moving them (a calculation that left the fixed
    // transforms in place would write the same matrices at every frame).
    if (!zbbench::require_work(state, "joints_calculated", jointsWritten(chain, anm.get(), 0.0f), kJoints)) return;
    zbbench::require_work(state, "joints_moved", jointsMoved(chain, anm.get()), kJoints / 2.0);
}

void BM_Plain50Matrices(benchmark::State& state) {
    Chain chain;
    for (auto _ : state) {
        pc_mtx34 current;
        pc_mtx_identity(current);
        for (uint16_t i = 0; i < kJoints; i++) {
            pc_mtx34 m;
            Q3DMakeRotateTranslate(chain.joints[i].transform, m);
            pc_mtx_concat(current, m, current);
            pc_mtx_copy(current, chain.matrices[i]);
        }
        benchmark::DoNotOptimize(chain.matrices.data());
    }
    state.SetItemsProcessed(state.iterations() * kJoints);
}

// 64 matrix buffers of 64 joints each.
constexpr int kBuffers = 64, kPerBuffer = 64;

// The table of 64 x 64 joints the smoother benchmarks share.
Q3DMtxBuffer* filledSmoother() {
    static Q3DMtxBuffer buffers[kBuffers];
    struct Pass : Q3DAnmTransform {
    } anm;
    q3dSmootherReset();
    auto& timing = zbtest::fake::q3d::frameTiming();
    timing.valid = true;
    timing.gameSeconds = 10.0;
    Q3DTransformInfo t{1, 1, 1, 0, 0, 0, 0, 0, 0};
    for (int b = 0; b < kBuffers; b++) {
        Q3DMtxCalc::sMtxBuffer = &buffers[b];
        for (int j = 0; j < kPerBuffer; j++) q3dSmoothJointTransform(&anm, uint16_t(j), &t);
    }
    Q3DMtxCalc::sMtxBuffer = nullptr;
    return buffers;
}

void BM_SmootherLookup(benchmark::State& state) {
    Q3DMtxBuffer* buffers = filledSmoother();
    uint32_t i = 0;
    double found = 0;
    for (auto _ : state) {
        const bool holds = q3dSmootherHolds(&buffers[(i >> 6) & (kBuffers - 1)], uint16_t(i & (kPerBuffer - 1)));
        benchmark::DoNotOptimize(holds);
        found += holds ? 1 : 0;
        i += 37;
    }
    // Every joint looked up is one the table was filled with: a lookup that
    // missed ended its probe early.
    zbbench::require_work(state, "joints_found", found / double(state.iterations()), 1.0);
}

// The joints of the 64 x 64 the smoother keeps an entry for.
double jointsHeld(const Q3DMtxBuffer* buffers) {
    double held = 0;
    for (int b = 0; b < kBuffers; b++)
        for (int j = 0; j < kPerBuffer; j++) held += q3dSmootherHolds(&buffers[b], uint16_t(j)) ? 1 : 0;
    return held;
}

// The whole step for a joint whose animation plays on: lookup, checks and
// the pose kept (beside the peer for information; not a target).
void BM_SmootherStep(benchmark::State& state) {
    static Q3DMtxBuffer buffers[kBuffers];
    struct Pass : Q3DAnmTransform {
    } anm;
    q3dSmootherReset();
    auto& timing = zbtest::fake::q3d::frameTiming();
    timing.valid = true;
    timing.gameSeconds = 10.0;
    Q3DTransformInfo t{1, 1, 1, 0, 0, 0, 0, 0, 0};
    for (int b = 0; b < kBuffers; b++) {
        Q3DMtxCalc::sMtxBuffer = &buffers[b];
        for (int j = 0; j < kPerBuffer; j++) q3dSmoothJointTransform(&anm, uint16_t(j), &t);
    }
    uint32_t i = 0;
    for (auto _ : state) {
        Q3DMtxCalc::sMtxBuffer = &buffers[(i >> 6) & (kBuffers - 1)];
        q3dSmoothJointTransform(&anm, uint16_t(i & (kPerBuffer - 1)), &t);
        benchmark::DoNotOptimize(t);
        i += 37;
    }
    Q3DMtxCalc::sMtxBuffer = nullptr;
    // The steps kept every joint's pose: a step that dropped its entry (or
    // never made one) leaves the table short.
    zbbench::require_work(state, "joints_kept", jointsHeld(buffers), double(kBuffers * kPerBuffer));
}

struct MapEntry {
    double lastUse;
    float weight;
    Q3DTransformInfo pose;
};

void BM_UnorderedMapFind8192(benchmark::State& state) {
    std::unordered_map<uint64_t, MapEntry> map;
    std::vector<uint64_t> keys;
    for (uint64_t k = 0; k < 8192; k++) {
        const uint64_t key = (0x10000000ull + (k >> 6) * 0x400) << 16 | (k & 63);
        map.emplace(key, MapEntry{});
        keys.push_back(key);
    }
    uint32_t i = 0;
    for (auto _ : state) {
        auto it = map.find(keys[i & 8191]);
        benchmark::DoNotOptimize(it);
        i += 37;
    }
}

BENCHMARK(BM_Q3DCalc50JointsKeyAnimation)->Repetitions(zbbench::repetitions(9));
BENCHMARK(BM_Plain50Matrices)->Repetitions(zbbench::repetitions(9));
BENCHMARK(BM_SmootherLookup)->Repetitions(zbbench::repetitions(9));
BENCHMARK(BM_SmootherStep)->Repetitions(zbbench::repetitions(9));
BENCHMARK(BM_UnorderedMapFind8192)->Repetitions(zbbench::repetitions(9));

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(argc, argv, [] {
        return std::vector<zbbench::Ratio>{
            {"50 joints with a key animation", "BM_Q3DCalc50JointsKeyAnimation", "BM_Plain50Matrices", 6.0},
            {"smoother lookup", "BM_SmootherLookup", "BM_UnorderedMapFind8192", 1.0},
        };
    });
}

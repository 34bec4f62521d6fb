// The pane transform key animations of 100 panes evaluated at one frame,
// against calling the kernel's key interpolation for the same 900 tracks
// directly; and loading a 100-pane, 50-material layout from memory.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "QSystem/Q2D/Q2DAnimation.h"
#include "QSystem/Q2D/Q2DAnmLoader.h"
#include "QSystem/Q2D/Q2DScreen.h"
#include "QSystem/Q3D/Q3DKeyInterpolate.h"
#include "QSystem/QSupport/QSUInputStream.h"
#include "tests/support/anm_file_writer.h"
#include "tests/support/bench_ratios.h"
#include "tests/support/gx_recorder.h"
#include "tests/support/layout_record_writer.h"
#include "tests/support/scrn_writer.h"

namespace {

constexpr int kPanes = 100;
constexpr int kKeys = 4;
// Falls between the keys at frames 10 and 20, three quarters of the way along, so every track has
// to interpolate instead of returning a stored key.
constexpr float kFrame = 17.5f;

// Every track of every pane has four keys in tangent mode 1 (frame, value,
// in, out); scales and translations share one float table, rotations have
// their own.
zbtest::Bytes transformFile() {
    zbtest::AnkBlock b;
    b.frames = 30;
    b.joints = kPanes;
    for (int p = 0; p < kPanes; p++) {
        for (int t = 0; t < 9; t++) {
            // Tracks run scale, rotation, translation for one axis and then the next, so t % 3
            // picks the kind and t / 3 the axis. BM_KernelKeys relies on this order.
            const bool rotation = t % 3 == 1;
            // Taken before the keys are appended, and counted in single values, not keys. With 4
            // keys of 4 values, pane 0's scale tracks start at 0, 16 and 32, and pane 1's first at
            // 48. The last start is 4784, which fits the 16-bit field.
            const size_t first = rotation ? b.rotations.size() : (t % 3 == 0 ? b.scales.size() : b.translations.size());
            b.table.push_back({uint16_t(kKeys), uint16_t(first), 1});
            for (int k = 0; k < kKeys; k++) {
                const float frame = float(k * 10), value = float(p + t + k);
                if (rotation) {
                    // Rotation values are scaled by 100 and stay within int16_t: the largest is
                    // (99 + 7 + 3) * 100 = 10900.
                    b.rotations.insert(b.rotations.end(), {int16_t(frame), int16_t(value * 100), 3, -3});
                } else {
                    std::vector<float>& v = t % 3 == 0 ? b.scales : b.translations;
                    v.insert(v.end(), {frame, value, 0.5f, -0.5f});
                }
            }
        }
    }
    return zbtest::anmFile("bck1", {b.bytes()});
}

// Member order matters: the file is built before the loader reads it, and destroyed after the
// animation made from it.
struct Animation {
    zbtest::Bytes file = transformFile();
    std::unique_ptr<Q2DAnmBase> anm{Q2DAnmLoader::load(file.data(), uint32_t(file.size()))};
    // An unchecked downcast. It holds only as long as transformFile() writes a file that the
    // loader turns into a transform key animation.
    const Q2DAnmTransformKey* get() const { return static_cast<const Q2DAnmTransformKey*>(anm.get()); }
};

// Shared by both key benchmarks, so they evaluate identical tracks. Each fetches it before its
// loop, which keeps building and loading out of the timing.
const Animation& animation() {
    static const Animation a;
    return a;
}

void BM_TransformKeys(benchmark::State& state) {
    const Q2DAnmTransformKey* a = animation().get();
    for (auto _ : state) {
        for (uint16_t p = 0; p < kPanes; p++) {
            Q2DTransformInfo info;
            a->calcTransform(kFrame, p, &info);
            // Forces the filled record to count as used, so the compiler can't drop the
            // evaluation.
            benchmark::DoNotOptimize(info);
        }
    }
}
BENCHMARK(BM_TransformKeys)->Unit(benchmark::kMicrosecond)->Repetitions(zbbench::repetitions(9));

// The same tracks straight through the interpolation, filling the same
// record.
void BM_KernelKeys(benchmark::State& state) {
    const Q2DAnmTransformKey* a = animation().get();
    // The tables are fetched once outside the loop, leaving the peer with little more than the
    // interpolation itself.
    const Q3DAnmKeyTable* tracks = a->mTracks.data;
    const float* scales = a->mScaleValues.data;
    const int16_t* rotations = a->mRotationValues.data;
    const float* translations = a->mTranslationValues.data;
    for (auto _ : state) {
        for (int p = 0; p < kPanes; p++) {
            // Nine tracks per pane: pane 2 starts at track 18.
            const Q3DAnmKeyTable* t = tracks + 9 * p;
            Q2DTransformInfo info;
            info.scaleX = Q3DKeyInterpolate(kFrame, t[0], scales + t[0].index);
            // Each track's index is an offset into the value table of its own kind. Rotations use
            // the 16-bit variant, and the result is narrowed to the record's int16_t angle.
            info.rotationX = int16_t(Q3DKeyInterpolateS16(kFrame, t[1], rotations + t[1].index));
            info.translationX = Q3DKeyInterpolate(kFrame, t[2], translations + t[2].index);
            info.scaleY = Q3DKeyInterpolate(kFrame, t[3], scales + t[3].index);
            info.rotationY = int16_t(Q3DKeyInterpolateS16(kFrame, t[4], rotations + t[4].index));
            info.translationY = Q3DKeyInterpolate(kFrame, t[5], translations + t[5].index);
            info.scaleZ = Q3DKeyInterpolate(kFrame, t[6], scales + t[6].index);
            info.rotationZ = int16_t(Q3DKeyInterpolateS16(kFrame, t[7], rotations + t[7].index));
            info.translationZ = Q3DKeyInterpolate(kFrame, t[8], translations + t[8].index);
            benchmark::DoNotOptimize(info);
        }
    }
}
BENCHMARK(BM_KernelKeys)->Unit(benchmark::kMicrosecond)->Repetitions(zbbench::repetitions(9));

// "<prefix><n>" (snprintf: the optimiser's string-concatenation warnings of
// this compiler are false alarms).
std::string numbered(const char* prefix, int n) {
    // Room for 15 characters; snprintf cuts off anything longer. The longest name made here is
    // five, such as "mat49".
    char text[16];
    std::snprintf(text, sizeof text, "%s%d", prefix, n);
    return text;
}

// A layout of 100 panes (plain panes and pictures in ten groups) and 50
// materials with a TEV stage, an order and a colour each.
std::vector<uint8_t> layout() {
    zbtest::Mat1Writer m;
    for (int i = 0; i < 50; i++) {
        zbtest::Mat1Record r;
        // Every record points at entry 0 of the shared tables, which are filled after the loop
        // with one entry each. The 50 materials therefore differ only in name.
        r.u8(zbtest::mat1::kTevStageCountIndex, 0).u16(zbtest::mat1::kTevStage, 0);
        r.u16(zbtest::mat1::kTevOrder, 0).u16(zbtest::mat1::kMatColor, 0).u8(zbtest::mat1::kCullIndex, 0);
        m.records.push_back(r);
        m.names.push_back(numbered("mat", i));
    }
    m.bytes(zbtest::mat1::TevStageCounts, {1}).bytes(zbtest::mat1::TevOrders, {0, 0, 4, 0});
    m.bytes(zbtest::mat1::MatColors, {255, 128, 0, 255}).u32s(zbtest::mat1::CullModes, {0});
    m.tevStage({15, 8, 10, 15, 0, 0, 0, 1, 0, 7, 4, 5, 7, 0, 0, 0, 1, 0});
    zbtest::ScrnWriter w;
    w.inf1(640, 480, {0, 0, 0, 0}).block(m.build());
    for (int g = 0; g < 10; g++) {
        zbtest::Pan1Fields group;
        group.tag = numbered("g", g), group.width = 64, group.height = 48;
        // The blocks between BGN1 and END1 become children of the pane just written. Each group is
        // closed before the next opens, so the ten groups end up side by side at the top level.
        w.block(zbtest::write_pan1(group)).mark("BGN1");
        for (int k = 0; k < 9; k++) {
            // Odd k gives four pictures and even k five plain panes. With the group pane that is
            // ten per group, 100 in all.
            if (k % 2) {
                zbtest::Pic2Fields p;
                p.pane.tag = numbered("p", g * 10 + k), p.pane.width = 16, p.pane.height = 16;
                // Each group draws on its own run of materials: group 9 with k = 7 uses 9 * 5 + 3
                // = 48, so the index stays below 50.
                p.material = uint16_t((g * 5 + k / 2) % 50);
                w.block(zbtest::write_pic2(p));
            } else {
                w.block(zbtest::write_pan2({}));
            }
        }
        w.mark("END1");
    }
    w.mark("EXT1");
    return w.build();
}

void BM_LoadLayout(benchmark::State& state) {
    const std::vector<uint8_t> bytes = layout();
    std::fflush(stdout);
    double loaded = 0, groups = 0;
    for (auto _ : state) {
        // A new screen and a new stream on every pass, so each load starts with no panes and at
        // the first byte. Building and destroying the screen is part of the measured time.
        Q2DScreen screen;
        QSUMemoryInputStream in(bytes.data(), int32_t(bytes.size()));
        const bool set = screen.private_set(in, 0x40000);
        benchmark::DoNotOptimize(set);
        // The average reaches 1.0 only if every load succeeded; one refusal in 1000 gives 0.999.
        loaded += set ? 1 : 0;
        // Keeps the count of the last pass only, and the group check is made only once the load
        // check has passed.
        groups = double(screen.getChildCount());
    }
    // Each load read the whole layout: a refused one stops at its first
    // block, whatever its time.
    if (zbbench::require_work(state, "layouts_read", loaded / double(state.iterations()), 1.0))
        zbbench::require_work(state, "groups", groups, 10.0);
}
BENCHMARK(BM_LoadLayout)->Unit(benchmark::kMicrosecond)->Repetitions(zbbench::repetitions(5));

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(argc, argv, [] {
        // Only the key evaluation has a peer, with a limit of 1.5 times its cost. The layout load
        // is left out of the ratios and has just its work checks.
        return std::vector<zbbench::Ratio>{
            {"transform keys of 100 panes at one frame", "BM_TransformKeys", "BM_KernelKeys", 1.5},
        };
    });
}

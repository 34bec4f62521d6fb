// The cutscene engine's two figures, in one run:
// - one tick (advance by one frame) of 300 actors with 12 variable values
//   each on 100-key hermite curves, at most 0.5 ms; the same at 3000 actors
//   for the scaling;
// - 10^6 hermite evaluations at rising times through the search from the
//   key found last time, under 100 ms and no slower than its peer: the same
//   evaluations with a fresh halving search each.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "QSystem/QStudio/QSTStage.h"
#include "tests/support/bench_ratios.h"
#include "tests/support/stb_writer.h"

namespace {

constexpr int kRepetitions = 5;
constexpr int kCurves = 12;
constexpr int kKeys = 100;

// An actor that keeps only what it was last sent, and how often it was
// placed (every tick that runs its curves places it once).
class QuietActor : public QStage::TActor {
public:
    pc_vec3 t{0, 0, 0}, r{0, 0, 0}, s{1, 1, 1};
    float frame = 0, transition = 0;
    std::int64_t placed = 0;
    void getTranslation(pc_vec3* v) const override { *v = t; }
    void setTranslation(const pc_vec3& v) override {
        t = v;
        ++placed;
    }
    void getRotation(pc_vec3* v) const override { *v = r; }
    void setRotation(const pc_vec3& v) override { r = v; }
    void getScaling(pc_vec3* v) const override { *v = s; }
    void setScaling(const pc_vec3& v) override { s = v; }
    void setAnimationFrame(float f) override { frame = f; }
    void setAnimationTransition(float f) override { transition = f; }
};

// Every name is an actor of its pool.
class PoolSystem : public QStage::TSystem {
public:
    std::vector<std::unique_ptr<QuietActor>> actors;
    std::uint32_t findObject(QStage::TObject** out, const char*, std::uint32_t) override {
        actors.push_back(std::make_unique<QuietActor>());
        *out = actors.back().get();
        return QStage::kFound;
    }
};

std::vector<float> hermiteKeys(int curve) {
    std::vector<float> keys;
    for (int k = 0; k < kKeys; ++k) {
        keys.push_back(float(k));                                  // time
        keys.push_back(std::sin(float(k) * 0.37f + float(curve))); // value
        keys.push_back(std::cos(float(k) * 0.37f + float(curve))); // tangent
    }
    return keys;
}

std::vector<uint8_t> largeScript(int actors) {
    zbtest::FvbWriter values;
    for (int c = 0; c < kCurves; ++c) {
        values.value(zbtest::FvbWriter::Hermite, "h" + std::to_string(c),
                     zbtest::FvbParagraphs().hermite(3, hermiteKeys(c)).range(0, float(kKeys - 1)).outside(1, 1));
    }
    // Values 3-11 (translation, rotation, scaling), 0 and 1 (animation), 13
    // (the link switch): twelve, each on its own curve.
    zbtest::StbParagraphs bind;
    bind.u32s(12 * 32 + 0x12, {0, 1, 2}).u32s(16 * 32 + 0x12, {3, 4, 5}).u32s(20 * 32 + 0x12, {6, 7, 8});
    bind.u32s(59 * 32 + 0x12, {9}).u32s(75 * 32 + 0x12, {10}).u32s(53 * 32 + 0x12, {11});
    zbtest::StbWriter w;
    w.functionValues(values);
    for (int a = 0; a < actors; ++a)
        w.object("QACT", "a" + std::to_string(a), zbtest::StbSequence().paragraphs(bind).wait(0xFFFFFF).end());
    return w.build();
}

struct LargeCutscene {
    PoolSystem system;
    QStudio::TControl control;
    QStudio::TFactory factory;
    QStudio_QStage::TCreateObject creator{&system};
    std::vector<uint8_t> file;

    explicit LargeCutscene(int actors) : file(largeScript(actors)) {
        control.setFactory(&factory);
        control.fvb_referControl().setFactory(&factory.fvb_referFactory());
        control.setSecondPerFrame(double(1.0f / 30.0f));
        factory.addCreator(&creator);
        QStudio::TParse parser(&control);
        parser.parse(file.data(), std::uint32_t(file.size()), QStudio::stb::kParseSkipUnaccepted);
        control.advance(1);
    }
    ~LargeCutscene() {
        while (QStudio::stb::TObject* object = control.getFirstObject()) {
            control.removeObject(object);
            delete object;
        }
    }
};

// The placements the actors took: a tick whose actors the parse left out,
// or whose sequences stopped, evaluates no curve.
std::int64_t placements(const PoolSystem& system) {
    std::int64_t n = 0;
    for (const auto& actor : system.actors) n += actor->placed;
    return n;
}

void BM_CutsceneTick(benchmark::State& state) {
    LargeCutscene cutscene(int(state.range(0)));
    const std::int64_t before = placements(cutscene.system);
    for (auto _ : state) benchmark::DoNotOptimize(cutscene.control.advance(1));
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
    zbbench::require_work(state, "actors_placed_a_tick",
                          double(placements(cutscene.system) - before) / double(state.iterations()),
                          double(state.range(0)));
}

struct Curve {
    std::vector<float> keys = hermiteKeys(3);
    QStudio::TFunctionValue_hermite value;
    Curve() {
        value.setData(reinterpret_cast<const uint8_t*>(keys.data()), kKeys, 3);
        value.range_set(0, kKeys - 1);
        value.prepare();
    }
};

int evaluations() { return zbbench::scaledWork(1000000); }

// Times rising once over the curve.
double timeOf(int i, int n) { return double(i) * double(kKeys - 1) / double(n); }

void BM_HermiteSearchFromLastKey(benchmark::State& state) {
    Curve curve;
    const int n = evaluations();
    for (auto _ : state) {
        double sum = 0;
        for (int i = 0; i < n; ++i) sum += curve.value.getValue(timeOf(i, n));
        benchmark::DoNotOptimize(sum);
    }
}

// The peer: the same range parameter and curve, the key found by halving
// the whole table each time.
void BM_HermiteFreshSearch(benchmark::State& state) {
    Curve curve;
    const QStudio::functionvalue::TKeyTable& keys = curve.value.mKeys;
    const int n = evaluations();
    for (auto _ : state) {
        double sum = 0;
        for (int i = 0; i < n; ++i) {
            const double x = curve.value.range_getParameter(timeOf(i, n), keys.time(0), keys.time(kKeys - 1));
            const std::uint32_t k = QStudio::functionvalue::bisectKey(keys, x);
            if (k == 0)
                sum += keys.get(0, 1);
            else if (k >= keys.mCount)
                sum += keys.get(keys.mCount - 1, 1);
            else
                sum += QStudio::functionvalue::hermiteBetween(keys, k, x);
        }
        benchmark::DoNotOptimize(sum);
    }
}

BENCHMARK(BM_CutsceneTick)
    ->Arg(300)
    ->Arg(zbbench::scaledWork(3000))
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(zbbench::repetitions(kRepetitions))
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_HermiteSearchFromLastKey)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(zbbench::repetitions(kRepetitions))
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_HermiteFreshSearch)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(zbbench::repetitions(kRepetitions))
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(
        argc, argv,
        [] {
            return std::vector<zbbench::Ratio>{
                {"10^6 hermite evaluations: search from the last key against a fresh halving search",
                 "BM_HermiteSearchFromLastKey", "BM_HermiteFreshSearch", 1.0},
                {"one tick of 3000 actors against 300 (the scaling)", "BM_CutsceneTick/3000", "BM_CutsceneTick/300",
                 0.0},
            };
        },
        [] {
            return std::vector<zbbench::Limit>{
                {"one tick of 300 actors with 12 hermite values each", "BM_CutsceneTick/300", 0.5e-3},
                {"10^6 hermite evaluations at rising times", "BM_HermiteSearchFromLastKey", 0.1},
            };
        });
}

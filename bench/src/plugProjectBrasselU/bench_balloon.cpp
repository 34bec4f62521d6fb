// The balloon blowers' wind: 6 and 60 balloons blowing at 100 Zibbis and
// two captains a frame, against a plain loop with the same cone test over
// the same creatures through the same calls (their interactions sent the
// same way).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Game/Fauna/Balloon.h"
#include "Game/Interaction.h"
#include "sysMath.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/plugProjectBrasselU/floater_fixture.h"
#include "tests/support/bench_ratios.h"

namespace {

constexpr int kFewBalloons = 6;
constexpr int kManyBalloons = 60;
constexpr int kFieldZibbis = 100;
constexpr int kFieldCaptains = 2;
constexpr float kHitRange = 150.0f;

QKRHeap* balloonBenchHeap() {
    static QKRHeap* heap = [] {
        QKRHeap* h = heaptest::makeRoot(64u << 20);
        h->becomeCurrentHeap();
        return h;
    }();
    return heap;
}

zbtest::FloaterAnims& balloonAnims() {
    static zbtest::FloaterAnims anims;
    return anims;
}

// A Mar with the game's own cone; the field hands it the creatures the
// managers would.
struct BenchBalloon : Game::Mar::Obj {
    BenchBalloon() {
        parms = &parmSet;
        soundObj = &sound;
        properAnimator.getAnimator().manager = &balloonAnims().anims.mgr;
        parmSet.general.attackHitRange.value = kHitRange;
    }
    ~BenchBalloon() override { soundObj = nullptr; }
    void gatherZibbis(std::vector<Game::Creature*>& out) override {
        ++gathers;
        out = *zibbis;
    }
    void gatherCaptains(std::vector<Game::Creature*>& out) override { out = *captains; }
    float floorBelow(const Vector3f&) override { return 0.0f; }
    bool jointPosition(const char*, Vector3f& out) override {
        out = position;
        return true;
    }
    Game::Mar::Parms parmSet;
    Game::EnemySoundObj sound{Game::EnemySoundObj::kBase, nullptr};
    std::vector<Game::Creature*>* zibbis = nullptr;
    std::vector<Game::Creature*>* captains = nullptr;
    long gathers = 0;
};

// The balloons in a row 90 above the ground, facing +z; the Zibbis in a
// field in front of them, some in each cone and most not.
struct BalloonField {
    explicit BalloonField(int howMany) : world(zbtest::kFrame30), count(howMany) {
        balloonBenchHeap();
        for (int i = 0; i < kFieldZibbis; ++i) {
            bodies.push_back(std::make_unique<zbtest::Body>(
                Game::Creature::kTypeZibbi, Vector3f(float(i % 10) * 8.0f, 0.0f, float(i / 10) * 12.0f + 40.0f)));
            zibbis.push_back(bodies.back().get());
        }
        for (int i = 0; i < kFieldCaptains; ++i) {
            bodies.push_back(
                std::make_unique<zbtest::Body>(Game::Creature::kTypeNavi, Vector3f(float(i) * 30.0f, 0.0f, 100.0f)));
            captains.push_back(bodies.back().get());
        }
        balloons = std::make_unique<BenchBalloon[]>(size_t(howMany));
        for (int i = 0; i < howMany; ++i) {
            BenchBalloon& b = balloons[i];
            b.zibbis = &zibbis;
            b.captains = &captains;
            b.onBirth(Vector3f(float(i % 6) * 16.0f, 90.0f, 0.0f), 0.0f);
            b.init(nullptr);
            b.windRamp = 1.0f;
        }
    }
    void clearRecords() {
        for (auto& b : bodies) {
            winds += long(b->received.size());
            b->forgetInteractions();
        }
    }
    long gathers() const {
        long n = 0;
        for (int i = 0; i < count; ++i) n += balloons[i].gathers;
        return n;
    }
    zbtest::BossWorld world;
    int count;
    std::vector<std::unique_ptr<zbtest::Body>> bodies;
    std::vector<Game::Creature*> zibbis;
    std::vector<Game::Creature*> captains;
    std::unique_ptr<BenchBalloon[]> balloons;
    long winds = 0;
};

void BM_BalloonsBlowing(benchmark::State& state) {
    BalloonField field(int(state.range(0)));
    for (auto _ : state) {
        for (int i = 0; i < field.count; ++i) benchmark::DoNotOptimize(field.balloons[i].blowWind());
        field.clearRecords();
    }
    state.counters["balloons"] = double(field.count);
    // Every balloon gathers the Zibbis each blow, and some 27 of them stand
    // in each balloon's cone: ten a balloon at least.
    const double frames = double(state.iterations());
    zbbench::require_work(state, "gathers_a_frame", double(field.gathers()) / frames, double(field.count));
    zbbench::require_work(state, "winds_a_frame", double(field.winds) / frames, 10.0 * double(field.count));
}
BENCHMARK(BM_BalloonsBlowing)->Arg(kFewBalloons)->Arg(kManyBalloons)->Repetitions(zbbench::repetitions(7));

// The same cone test over the same creatures, each one inside getting the
// same interaction through the same call.
void BM_PlainConeTests(benchmark::State& state) {
    BalloonField field(int(state.range(0)));
    for (auto _ : state) {
        for (int i = 0; i < field.count; ++i) {
            BenchBalloon& b = field.balloons[i];
            const Vector3f o = b.windOrigin;
            const Vector3f d = b.windDirection;
            const float length = b.windRamp * kHitRange;
            const float t = std::tan(15.0f * kPi / 180.0f);
            Vector3f s(-d.z, 0.0f, d.x);
            s.normalise();
            Vector3f u = s.cross(d);
            u.normalise();
            for (const std::vector<Game::Creature*>* group : {&field.captains, &field.zibbis}) {
                for (Game::Creature* c : *group) {
                    if (!c->isAlive()) continue;
                    const Vector3f v = c->getPosition() - o;
                    const float a = v.dot(d);
                    const float k = v.dot(u), side = v.dot(s);
                    if (!(a > 0.0f && a < length) || !(k * k + side * side < a * t * a * t)) continue;
                    Game::InteractWind wind(&b, 10.0f, Vector3f(side, 50.0f, k));
                    benchmark::DoNotOptimize(c->stimulate(wind));
                }
            }
        }
        field.clearRecords();
    }
}
BENCHMARK(BM_PlainConeTests)->Arg(kFewBalloons)->Repetitions(zbbench::repetitions(7));

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(
        argc, argv,
        [] {
            return std::vector<zbbench::Ratio>{
                {"6 balloons blowing at 100 Zibbis and the captains against the plain cone test",
                 "BM_BalloonsBlowing/6", "BM_PlainConeTests/6", 3.0},
                {"60 balloons against 10 times 6 balloons' (the cost a balloon)", "BM_BalloonsBlowing/60",
                 "BM_BalloonsBlowing/6", 15.0}};
        },
        [] { return std::vector<zbbench::Limit>{}; });
}

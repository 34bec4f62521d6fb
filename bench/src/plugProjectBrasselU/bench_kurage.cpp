// A Kurage's three walks of a frame (the target search, the below test and
// the suction step) over 100 Zibbi stubs against a plain loop over the same
// stubs with the same band and distance tests and the same draws.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Game/Fauna/Kurage.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "sysMath.h"
#include "tests/src/plugProjectBrasselU/floater_fixture.h"
#include "tests/support/bench_ratios.h"

namespace {

constexpr int kZibbis = 100;

// A Zibbi stub counting the looks at where it stands: a walk that reached it
// looked.
struct LookedAtBody : zbtest::Body {
    using zbtest::Body::Body;
    Vector3f getPosition() override {
        ++looks;
        return zbtest::Body::getPosition();
    }
    long looks = 0;
};

// Zibbis in a ring under the body, inside the sight but out of reach of the
// suction and the below test, so every walk visits them all.
struct Field {
    Field() : world(zbtest::kFrame30) {
        for (int i = 0; i < kZibbis; ++i) {
            const float a = float(i) * 0.37f;
            const float r = 100.0f + float(i % 9) * 10.0f;
            bodies.push_back(std::make_unique<LookedAtBody>(Game::Creature::kTypeZibbi,
                                                            Vector3f(r * std::sin(a), 0.0f, r * std::cos(a))));
            kurage.zibbis.push_back(bodies.back().get());
        }
        kurage.bear();
        kurage.parmSet.proper.suckChance.value = 0.0f;
    }
    long looks() const {
        long n = 0;
        for (const auto& b : bodies) n += b->looks;
        return n;
    }
    zbtest::BossWorld world;
    std::vector<std::unique_ptr<LookedAtBody>> bodies;
    zbtest::TestKurage kurage;
};

Field& field() {
    static Field* f = new Field;
    return *f;
}

void BM_KurageWalks(benchmark::State& state) {
    Field& f = field();
    const float height = 100.0f;
    const long before = f.looks();
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.kurage.findTarget(height));
        benchmark::DoNotOptimize(f.kurage.isTargetBelow(height, nullptr));
        benchmark::DoNotOptimize(f.kurage.suckZibbis(height));
    }
    // The target search and the below test look at every Zibbi (the
    // suction's draw passes over them before it looks).
    zbbench::require_work(state, "zibbis_looked_at_a_frame", double(f.looks() - before) / double(state.iterations()),
                          double(2 * kZibbis));
}
BENCHMARK(BM_KurageWalks)->Repetitions(zbbench::repetitions(7));

void BM_PlainWalks(benchmark::State& state) {
    Field& f = field();
    const Vector3f at = f.kurage.position;
    const float height = 100.0f;
    auto inBand = [&](const Vector3f& p) { return p.y > at.y - height - 50.0f && p.y < at.y; };
    for (auto _ : state) {
        int near = 0;
        float nearest = 200.0f;
        for (Game::Creature* c : f.kurage.zibbis) {
            const Vector3f p = c->getPosition();
            if (!inBand(p)) continue;
            const float d = distance2D(at.x, at.z, p.x, p.z);
            if (d < 70.0f) ++near;
            if (d < nearest) nearest = d;
        }
        for (Game::Creature* c : f.kurage.zibbis) {
            const Vector3f p = c->getPosition();
            if (inBand(p) && distance2D(at.x, at.z, p.x, p.z) < 70.0f) ++near;
        }
        for (Game::Creature* c : f.kurage.zibbis) {
            if (!(0.0f > float(pc_rand()) / 32768.0f)) continue;
            const Vector3f p = c->getPosition();
            if (inBand(p) && distance2D(at.x, at.z, p.x, p.z) < 70.0f) ++near;
        }
        benchmark::DoNotOptimize(near);
        benchmark::DoNotOptimize(nearest);
    }
}
BENCHMARK(BM_PlainWalks)->Repetitions(zbbench::repetitions(7));

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(
        argc, argv,
        [] {
            return std::vector<zbbench::Ratio>{{"a Kurage's three walks over 100 Zibbis against a plain loop",
                                                "BM_KurageWalks", "BM_PlainWalks", 3.0}};
        },
        [] {
            return std::vector<zbbench::Limit>{{"a Kurage's three walks per frame", "BM_KurageWalks", 20e-6}};
        });
}

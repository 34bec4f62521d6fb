// KumaKoderedes looking for their leader every frame: each follower's
// `findLeader` walks the KumaDerede manager's pool (the angle and distance
// tests, then the move of its record under the nearest), against a plain
// loop over the same leaders' positions making the same angle and distance
// tests. At 30 followers among 10 leaders, and at 300 among 100.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Game/Enemies/GeneralEnemyMgr.h"
#include "Game/Fauna/KumaDerede.h"
#include "Game/Fauna/KumaKoderede.h"
#include "sysMath.h"
#include "tests/support/bench_ratios.h"

namespace {

// Leaders on a grid, followers scattered among them facing every way.
struct Field {
    Field(int followerCount, int leaderCount) : leaders(leaderCount, 1), followers(size_t(followerCount)) {
        leaders.createObj(leaderCount);
        leaders.maxObjects = leaderCount;
        for (int i = 0; i < leaderCount; ++i) {
            Game::KumaDerede::Obj& k = leaders.objects[i];
            k.parms = &kumaParms;
            k.statusFlags |= Game::EnemyBase::Alive;
            k.position = Vector3f(float(i % 10) * 150.0f, 0.0f, float(i / 10) * 150.0f);
        }
        general.mgrNodes.add(new Game::EnemyMgrNode(Game::KumaDerede::kType, "KumaDerede", &leaders));
        for (int i = 0; i < followerCount; ++i) {
            auto f = std::make_unique<Game::KumaKoderede::Obj>();
            f->parms = &koParms;
            const Vector3f& near = leaders.objects[i % leaderCount].position;
            f->position = Vector3f(near.x + float(i % 7) * 9.0f - 27.0f, 0.0f, near.z + float(i % 5) * 11.0f - 22.0f);
            f->faceDir = float(i) * 0.7f;
            followers[size_t(i)] = std::move(f);
        }
    }
    ~Field() {
        Game::generalEnemyMgr = nullptr;
        followers.clear();
        delete[] leaders.objects;
        leaders.objects = nullptr;
        while (CNode* node = general.mgrNodes.child) {
            node->removeFromParent();
            delete node;
        }
    }
    Game::GeneralEnemyMgr general;
    Game::KumaDerede::Mgr leaders;
    Game::KumaDerede::Parms kumaParms;
    Game::KumaKoderede::Parms koParms;
    std::vector<std::unique_ptr<Game::KumaKoderede::Obj>> followers;
};

void BM_FindLeader(benchmark::State& state) {
    Field f(int(state.range(0)), int(state.range(1)));
    Game::generalEnemyMgr = &f.general;
    for (auto _ : state)
        for (auto& follower : f.followers) follower->findLeader();
    benchmark::DoNotOptimize(f.followers.front()->getLeaderRelation());
    // The followers stand among the leaders facing every way: the searches
    // put every one of the 30 and 189 of the 300 under a leader in reach and
    // in their angle; half of them at least.
    int led = 0;
    for (auto& follower : f.followers) led += follower->getLeaderRelation() != nullptr;
    zbbench::require_work(state, "followers_led", double(led), double(f.followers.size()) * 0.5);
}
BENCHMARK(BM_FindLeader)->Args({30, 10})->Args({300, 100})->Repetitions(zbbench::repetitions(7));

void BM_PlainLeaderLoop(benchmark::State& state) {
    Field f(int(state.range(0)), int(state.range(1)));
    std::vector<Vector3f> at;
    for (int i = 0; i < f.leaders.maxObjects; ++i) at.push_back(f.leaders.objects[i].position);
    const float reach = f.koParms.general.searchRadius.value;
    const float cone = f.koParms.general.searchAngle.value;
    for (auto _ : state) {
        for (auto& follower : f.followers) {
            const Vector3f p = follower->position;
            int best = -1;
            float bestD = reach * reach;
            for (size_t i = 0; i < at.size(); ++i) {
                const float a = normalizeAngle(tableAtan2(at[i].x - p.x, at[i].z - p.z));
                if (!(std::fabs(angleDifference(a, follower->faceDir)) <= cone)) continue;
                const float dx = at[i].x - p.x;
                const float dz = at[i].z - p.z;
                const float d = dx * dx + dz * dz;
                if (d < bestD) {
                    best = int(i);
                    bestD = d;
                }
            }
            benchmark::DoNotOptimize(best);
        }
    }
}
BENCHMARK(BM_PlainLeaderLoop)->Args({30, 10})->Args({300, 100})->Repetitions(zbbench::repetitions(7));

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(
        argc, argv,
        [] {
            return std::vector<zbbench::Ratio>{
                {"30 followers' leader search among 10 KumaDeredes against a plain loop", "BM_FindLeader/30/10",
                 "BM_PlainLeaderLoop/30/10", 2.0},
                {"300 followers among 100 against 30 among 10 (followers x leaders: 100)", "BM_FindLeader/300/100",
                 "BM_FindLeader/30/10", 100.0}};
        },
        [] {
            return std::vector<zbbench::Limit>{
                {"30 followers' leader search among 10 per frame", "BM_FindLeader/30/10", 50e-6}};
        });
}

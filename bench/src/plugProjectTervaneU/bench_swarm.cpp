// The insect swarm's frame: a 100-member flock update, where each member
// searches its neighbours, the nearest member and the near Zibbis only on
// its turn of the flock's 30 update slots, against the same flock with one
// slot, so every member searches every other member every frame. The frame
// must stay under 0.2 ms.
#include <benchmark/benchmark.h>

#include <vector>

#include "Game/Items/ItemUjamushi.h"
#include "System.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "tests/support/bench_ratios.h"
#include "tests/support/stand_in_system.h"

namespace {

namespace Uja = Game::ItemUjamushi;
constexpr int kMembers = 100;

// A swarm seen in viewport 0, its members spread by a few seconds of flight.
struct Swarm {
    explicit Swarm(int slots) : flock(kMembers, slots) {
        sets.add();
        flock.sets = &sets;
        flock.uja = &uja;
        flock.home = Sys::Sphere(Vector3f(0.0f, 0.0f, 0.0f), 90.0f);
        flock.spawnAll();
        for (int i = 0; i < 180; ++i) flock.update();
    }
    Uja::BoidParameter sets;
    Uja::UjaParms uja;
    Uja::UjaMgr flock;
};

Swarm& swarm(int slots) {
    if (!sys) sys = zbtest::standInSystem(1.0f / 60.0f);
    pc_srand(7);
    static Swarm sliced(Uja::UjaMgr::kUpdateSlots);
    static Swarm everyFrame(1);
    return slots == 1 ? everyFrame : sliced;
}

// The members a run of frames moved: a frame of a swarm no viewport sees
// steps none of them, and its time says nothing of the searches. Some
// members rest or dig at any time, so most, not all, move in a frame.
int membersMoved(const Uja::UjaMgr& flock, const std::vector<Vector3f>& before) {
    int moved = 0;
    for (int i = 0; i < flock.capacity; ++i)
        if (!flock.freeFlags[i] && flock.objects[i].position != before[size_t(i)]) ++moved;
    return moved;
}

void timeFrames(benchmark::State& state, Swarm& s) {
    std::vector<Vector3f> before;
    for (int i = 0; i < s.flock.capacity; ++i) before.push_back(s.flock.objects[i].position);
    for (auto _ : state) {
        s.flock.update();
        benchmark::ClobberMemory();
    }
    zbbench::require_work(state, "members_moved", double(membersMoved(s.flock, before)), 0.5 * double(kMembers));
}

void SwarmUpdate(benchmark::State& state) { timeFrames(state, swarm(Uja::UjaMgr::kUpdateSlots)); }

void EveryMemberSearchesEveryFrame(benchmark::State& state) { timeFrames(state, swarm(1)); }

BENCHMARK(SwarmUpdate)->Repetitions(zbbench::repetitions(9));
BENCHMARK(EveryMemberSearchesEveryFrame)->Repetitions(zbbench::repetitions(9));

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(
        argc, argv,
        [] {
            return std::vector<zbbench::Ratio>{
                {"a 100-member swarm frame against every member searching every frame", "SwarmUpdate",
                 "EveryMemberSearchesEveryFrame", 0.0},
            };
        },
        [] {
            return std::vector<zbbench::Limit>{
                {"a 100-member swarm frame", "SwarmUpdate", 0.2e-3},
            };
        });
}

// A bomb rock's blast: the cell pyramid's query round the bomb yields 100
// Zibbis, 2 captains and 10 enemies, each tested by kind and height and
// sent its blast; against a plain loop over the same creatures with the
// same tests and the same interactions; and 1,120 creatures in the blast
// against 112 (the cost a creature); and the plain loop again in the order
// the cell query yields the creatures, which alone grows faster than ten
// times from 112 to 1,120 (the caches', not the query's work).
//
// That loop is the growth's floor: every creature in reach must be read
// (alive, its place), tested and sent its blast, and the pyramid's cells
// hand them over in their own order, which the blast cannot choose, so the
// same reads in the same order bound how little any 10x-larger blast can
// grow. The blast's growth is held against that floor's, measured in the
// same run (linear beyond it: no more than the floor grows); the plain
// loops' own growth lines print for scale.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "Game/Fauna/Bomb.h"
#include "Game/CellPyramid.h"
#include "Game/Interaction.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/plugProjectBrasselU/bomb_fixture.h"
#include "tests/support/bench_ratios.h"
#include "tests/support/boss_harness.h"
#include "tests/support/cell_filing.h"

namespace {

constexpr int kZibbis = 100;
constexpr int kCaptains = 2;
constexpr int kEnemies = 10;
constexpr int kFewInBlast = kZibbis + kCaptains + kEnemies;
// Ten whole groups of the few: the same mix of kinds and the same share
// spared by height, so that the many do ten times the few's work.
constexpr int kGroups = 10;
constexpr int kManyInBlast = kGroups * kFewInBlast;
// A line printed to read another by, with no aim of its own.
constexpr double kForScale = 0.0;
// The blast may grow from 112 to 1,120 by at most 1.5 times what its floor
// grows, as every aim held against a floor: the two growths are each a
// ratio of two timings, and held at 1.0 the run's noise alone decided it
// (0.98x to 1.01x in the same code's runs).
constexpr double kNoFasterThanTheFloor = 1.5;

QKRHeap* bombBenchHeap() {
    static QKRHeap* heap = [] {
        QKRHeap* h = heaptest::makeRoot(64u << 20);
        h->becomeCurrentHeap();
        return h;
    }();
    return heap;
}

// A creature in the blast that counts what reached it.
struct Caught : Game::Creature {
    Caught() { flags |= kFlagAlive; }
    Vector3f getPosition() override { return at; }
    bool stimulate(Game::Interaction&) override {
        ++hits;
        return true;
    }
    Vector3f at;
    int hits = 0;
};

// The creatures on a spiral inside the blast, a twelfth of them above its
// height range; of each 112, 100 Zibbis, 2 captains and 10 enemies (the
// same ten of each 112 above).
struct BlastField {
    explicit BlastField(int count) : world(zbtest::kFrame30) {
        bombBenchHeap();
        bomb.parmSet.general.attackHitRange.value = 70.0f;
        bomb.onBirth(Vector3f(0.0f, 0.0f, 0.0f), 0.0f);
        bomb.init(nullptr);
        for (int i = 0; i < count; ++i) {
            const int k = i % kFewInBlast;
            const int kind = k < kZibbis               ? Game::Creature::kTypeZibbi
                             : k < kZibbis + kCaptains ? Game::Creature::kTypeNavi
                                                       : Game::Creature::kTypeTeki;
            const float a = float(i) * 2.4f;
            const float r = 60.0f * std::sqrt(float(i + 1) / float(count));
            const float y = k % 12 == 0 ? 80.0f : 0.0f;
            creatures.push_back(std::make_unique<Caught>());
            Caught& c = *creatures.back();
            c.typeID = int16_t(kind);
            c.at = Vector3f(r * std::sin(a), y, r * std::cos(a));
            zbtest::fileInPyramid(cells.pyramid, c, 1.0f);
            plain.push_back(&c);
        }
        Sys::Sphere reach;
        reach.center = bomb.position;
        reach.radius = bomb.general().attackHitRange.value;
        Game::CellIteratorArg arg(reach);
        arg.mSkipDistance = true;
        Game::CellIterator it(arg);
        for (it.first(); !it.isDone(); it.next())
            if (*it != &bomb) inCellOrder.push_back(static_cast<Game::Creature*>(*it));
    }
    zbtest::BossWorld world;
    zbtest::InstalledPyramid cells;
    zbtest::TestBombRock bomb;
    std::vector<std::unique_ptr<Caught>> creatures;
    std::vector<Game::Creature*> plain;
    // The same creatures in the order the blast's cell query yields them.
    std::vector<Game::Creature*> inCellOrder;
};

void BM_BombBlast(benchmark::State& state) {
    BlastField field(int(state.range(0)));
    const uint64_t before = Game::cellPyramidWork().queryLegs;
    for (auto _ : state) field.bomb.blast();
    state.counters["hits_of_first"] = double(field.creatures[1]->hits);
    // The query's own work: the cell legs it looked at in one blast. It
    // grows with the creatures, whatever the caches make of the time.
    // A blast looks at a leg for every creature it reaches at least.
    zbbench::require_work(state, "legs_a_blast",
                          double(Game::cellPyramidWork().queryLegs - before) / double(state.iterations()),
                          double(state.range(0)));
}
BENCHMARK(BM_BombBlast)->Arg(kFewInBlast)->Arg(kManyInBlast)->Repetitions(zbbench::repetitions(7));

// The blast's tests and interactions over the same creatures in a plain
// loop: no cell query.
[[gnu::always_inline]] inline void plainBlastLoop(benchmark::State& state, BlastField& field,
                                                  const std::vector<Game::Creature*>& order) {
    Game::Bomb::Obj& b = field.bomb;
    const float range = b.proper().blastHeight.value;
    const float radius = b.general().attackHitRange.value;
    for (auto _ : state) {
        for (Game::Creature* c : order) {
            if (!c->isAlive()) continue;
            const Vector3f p = c->getPosition();
            const float dx = p.x - b.position.x;
            const float dz = p.z - b.position.z;
            if (dx * dx + dz * dz > radius * radius) continue;
            if (p.y > b.position.y + range || p.y < b.position.y - range) continue;
            if (c->isLivingThing()) {
                Game::InteractBomb hit(&b, b.proper().enemyDamage.value, Vector3f(0.0f, 0.0f, 0.0f));
                c->stimulate(hit);
                continue;
            }
            const bool zibbi = c->isZibbi();
            if (!zibbi && !c->isNavi()) continue;
            Vector3f away(dx, 0.0f, dz);
            const float distance = (p - b.position).length();
            if (distance > 0.0f) away = away * (1.0f / distance);
            const float push = zibbi ? 200.0f : 100.0f;
            Game::InteractBomb hit(&b, b.general().attackPower.value, Vector3f(away.x * push, push, away.z * push));
            c->stimulate(hit);
        }
    }
}

void BM_PlainBlastLoop(benchmark::State& state) {
    BlastField field(int(state.range(0)));
    plainBlastLoop(state, field, field.plain);
}
BENCHMARK(BM_PlainBlastLoop)->Arg(kFewInBlast)->Arg(kManyInBlast)->Repetitions(zbbench::repetitions(7));

// The same plain loop visiting the creatures in the order the cell query
// yields them: what the order alone costs the caches.
void BM_PlainBlastLoopInCellOrder(benchmark::State& state) {
    BlastField field(int(state.range(0)));
    plainBlastLoop(state, field, field.inCellOrder);
    state.counters["visited"] = double(field.inCellOrder.size());
}
BENCHMARK(BM_PlainBlastLoopInCellOrder)->Arg(kFewInBlast)->Arg(kManyInBlast)->Repetitions(zbbench::repetitions(7));

// The blast over 1,120 against the blast over 112 grown as its floor, the
// plain loop in the cells' order, grows from 112 to 1,120 in the same run.
void printGrowthAgainstFloor(const zbbench::MedianRecorder& medians) {
    if (!zbbench::figuresTaken()) return;
    const double many = medians.seconds("BM_BombBlast/1120"), few = medians.seconds("BM_BombBlast/112");
    const double floorMany = medians.seconds("BM_PlainBlastLoopInCellOrder/1120");
    const double floorFew = medians.seconds("BM_PlainBlastLoopInCellOrder/112");
    if (many < 0 || few <= 0 || floorMany < 0 || floorFew <= 0) return;
    zbbench::print_ratio_line(
        "1,120 creatures in the blast against 112 grown as the floor grows (the plain loop in "
        "the cells' order), against 1.5 times the floor's growth",
        many, few * (floorMany / floorFew), kNoFasterThanTheFloor);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(
        argc, argv,
        [] {
            return std::vector<zbbench::Ratio>{
                {"a blast over 100 Zibbis, 2 captains and 10 enemies against the plain loop over them",
                 "BM_BombBlast/112", "BM_PlainBlastLoop/112", 1.5},
                // Its floor, the plain loop in the cells' order, grows by more
                // than ten times by itself: the growth is held against it
                // (printed last), and this line prints for scale.
                {"1,120 creatures in the blast against 112, for scale (ten times would be linear)", "BM_BombBlast/1120",
                 "BM_BombBlast/112", kForScale},
                {"the plain loop over 1,120 against 112, for scale", "BM_PlainBlastLoop/1120", "BM_PlainBlastLoop/112",
                 kForScale},
                {"the plain loop in the cells' order over 1,120 against 112, for scale",
                 "BM_PlainBlastLoopInCellOrder/1120", "BM_PlainBlastLoopInCellOrder/112", kForScale},
                // The order's cost to the caches is the same for both sides:
                // a blast that grows no faster than its loop in the same order
                // shows the same ratio here at 112 and at 1,120.
                {"a blast over 112 against the plain loop over them in the cells' order", "BM_BombBlast/112",
                 "BM_PlainBlastLoopInCellOrder/112", 1.5},
                {"a blast over 1,120 against the plain loop over them in the cells' order", "BM_BombBlast/1120",
                 "BM_PlainBlastLoopInCellOrder/1120", 1.5}};
        },
        [] { return std::vector<zbbench::Limit>{}; }, printGrowthAgainstFloor);
}

// The snakes' joint-shadow placement per frame (the SnakeCrow's 16 nodes and
// the SnakeWhole's 18, each with its floor query on the boss tests' map)
// against the same number of bare 3x4 matrix writes, and against the floor
// line, the work every node needs: its floor query, a tube's unit side and
// its matrix written.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "Game/SnakeCrow.h"
#include "Game/MapMgr.h"
#include "Game/SnakeWhole.h"
#include "SysShape/Model.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/plugProjectBrasselU/boss_kind_rig.h"
#include "tests/src/plugProjectBrasselU/snake_rig.h"
#include "tests/support/bench_ratios.h"

namespace {

SysShape::Model& snakeModel() {
    static QKRHeap* heap = heaptest::makeRoot(16u << 20);
    (void)heap;
    static Q3DModelData* data = snaketest::loadSnakeModel();
    static SysShape::Model model(data, 0x40000, 1);
    return model;
}

// A surfaced snake on the synthesized model, its joints calculated once.
template <class Snake, class SpeciesParms, int kStates>
bosstest::Rig<Snake, SpeciesParms>& surfacedSnake() {
    SysShape::Model& model = snakeModel();
    static auto& rig = *new bosstest::Rig<Snake, SpeciesParms>(kStates);
    rig.boss.model = &model;
    rig.bear();
    rig.boss.hidden = false;
    rig.boss.shadows.attach();
    rig.boss.calcModelMatrix();
    return rig;
}

// Each iteration moves the snake a little so the placement changes.
template <class Snake, class SpeciesParms, int kStates>
void placeShadows(benchmark::State& state) {
    auto& rig = surfacedSnake<Snake, SpeciesParms, kStates>();
    float t = 0.0f;
    for (auto _ : state) {
        t += 0.5f;
        if (t > 300.0f) t = 0.0f;
        rig.boss.position.y = t * 0.1f;
        rig.boss.shadows.update();
        benchmark::DoNotOptimize(rig.boss.shadows.tubes[0].mMatrix->m[1][1]);
    }
    state.counters["nodes"] = double(2 * rig.boss.table->jointCount);
}

// A node of the floor line: where the placement asks the map for the floor,
// and whether the node is a tube (its side is a unit vector across it).
struct NodePoint {
    Vector3f at;
    bool tube;
};

// Under each joint's sphere and each tube's middle, the beak's tube standing
// over the head.
std::vector<NodePoint> nodePoints(const Game::SnakeShadowSet& shadows) {
    std::vector<Vector3f> at;
    std::vector<NodePoint> points;
    for (int i = 0; i < shadows.table->jointCount; ++i) {
        const pc_mtx34& m = *shadows.joints[i]->getWorldMatrix();
        at.emplace_back(m[0][3], m[1][3], m[2][3]);
    }
    for (size_t i = 0; i + 1 < at.size(); ++i) {
        points.push_back({(at[i] + at[i + 1]) * 0.5f, true});
        points.push_back({at[i], false});
    }
    points.push_back({at.back(), false});
    points.push_back({at.back(), true});
    return points;
}

// The floor line: what the placement must do for every node, the map asked
// for the floor under it, a tube's side made a unit vector (a square root
// and a division) and the node's matrix written whole.
template <class Snake, class SpeciesParms, int kStates>
void floorQueriesAndWrites(benchmark::State& state) {
    const std::vector<NodePoint> points = nodePoints(surfacedSnake<Snake, SpeciesParms, kStates>().boss.shadows);
    std::vector<Matrix34f> out(points.size());
    float t = 0.0f;
    for (auto _ : state) {
        t += 0.5f;
        if (t > 300.0f) t = 0.0f;
        for (size_t i = 0; i < points.size(); ++i) {
            const Vector3f& p = points[i].at;
            float v = Game::mapMgr->getMinY(p) + t;
            if (points[i].tube) v /= std::sqrt(p.x * p.x + p.z * p.z + t);
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 4; ++c) out[i].m[r][c] = v + float(r * 4 + c);
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.counters["nodes"] = double(points.size());
}

void BM_SnakeCrowFloorLine(benchmark::State& state) {
    floorQueriesAndWrites<Game::SnakeCrow::Obj, Game::SnakeCrow::Parms, 13>(state);
}
BENCHMARK(BM_SnakeCrowFloorLine)->Repetitions(zbbench::repetitions(7));

void BM_SnakeWholeFloorLine(benchmark::State& state) {
    floorQueriesAndWrites<Game::SnakeWhole::Obj, Game::SnakeWhole::Parms, 14>(state);
}
BENCHMARK(BM_SnakeWholeFloorLine)->Repetitions(zbbench::repetitions(7));

void BM_SnakeCrowShadows(benchmark::State& state) {
    placeShadows<Game::SnakeCrow::Obj, Game::SnakeCrow::Parms, 13>(state);
}
BENCHMARK(BM_SnakeCrowShadows)->Repetitions(zbbench::repetitions(7));

void BM_SnakeWholeShadows(benchmark::State& state) {
    placeShadows<Game::SnakeWhole::Obj, Game::SnakeWhole::Parms, 14>(state);
}
BENCHMARK(BM_SnakeWholeShadows)->Repetitions(zbbench::repetitions(7));

// `count` matrices written whole, from values that change each iteration.
void bareWrites(benchmark::State& state, int count) {
    std::vector<Matrix34f> out(static_cast<size_t>(count));
    float t = 0.0f;
    for (auto _ : state) {
        t += 0.5f;
        if (t > 300.0f) t = 0.0f;
        for (int i = 0; i < count; ++i) {
            Matrix34f& m = out[size_t(i)];
            const float v = t + float(i);
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 4; ++c) m.m[r][c] = v + float(r * 4 + c);
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}

void BM_SixteenMatrixWrites(benchmark::State& state) { bareWrites(state, 16); }
BENCHMARK(BM_SixteenMatrixWrites)->Repetitions(zbbench::repetitions(7));

void BM_EighteenMatrixWrites(benchmark::State& state) { bareWrites(state, 18); }
BENCHMARK(BM_EighteenMatrixWrites)->Repetitions(zbbench::repetitions(7));

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(
        argc, argv,
        [] {
            return std::vector<zbbench::Ratio>{
                {"the SnakeCrow's 16 shadow nodes against 16 bare matrix writes", "BM_SnakeCrowShadows",
                 "BM_SixteenMatrixWrites", 3.0},
                {"the SnakeWhole's 18 shadow nodes against 18 bare matrix writes", "BM_SnakeWholeShadows",
                 "BM_EighteenMatrixWrites", 3.0},
                {"the SnakeCrow's 16 shadow nodes against the floor line (a floor query, "
                 "a tube's unit side and a matrix write a node)",
                 "BM_SnakeCrowShadows", "BM_SnakeCrowFloorLine", 1.5},
                {"the SnakeWhole's 18 shadow nodes against the floor line (a floor query, "
                 "a tube's unit side and a matrix write a node)",
                 "BM_SnakeWholeShadows", "BM_SnakeWholeFloorLine", 1.5}};
        },
        [] {
            return std::vector<zbbench::Limit>{
                {"the SnakeCrow's shadow placement per frame", "BM_SnakeCrowShadows", 10e-6},
                {"the SnakeWhole's shadow placement per frame", "BM_SnakeWholeShadows", 10e-6}};
        });
}

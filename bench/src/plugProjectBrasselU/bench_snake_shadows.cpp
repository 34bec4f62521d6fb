// The snakes' joint-shadow placement per frame (the SnakeCrow's 16 nodes and
// the SnakeWhole's 18, each with its floor query on the boss tests' map)
// against the same number of bare 3x4 matrix writes (for scale: the writes
// leave out work every node must do) and against the floor line, 1.5x at
// most, the work every node needs done bare: its joint's matrix read (the
// beak's from the head's axis), its floor query and the height clamped
// against it, a tube's unit side and its matrix written.
#include <benchmark/benchmark.h>

#include <emmintrin.h>

#include <cmath>
#include <vector>

#include "Game/Fauna/SnakeCrow.h"
#include "Game/Map/MapMgr.h"
#include "Game/Fauna/SnakeWhole.h"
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
    // The floors are asked of this rig's own map, whose queries count them
    // (the other snake's rig, made later, would have put in its own).
    Game::mapMgr = &rig.world.map;
    return rig;
}

// Every shadow node (a tube and a sphere a joint) asks its floor each frame.
template <class Rig>
void requireFloorQueries(benchmark::State& state, const Rig& rig, int before, int nodes) {
    zbbench::require_work(state, "floor_queries_a_frame",
                          double(rig.world.map.groundQueries - before) / double(state.iterations()), double(nodes));
}

// Each iteration moves the snake a little so the placement changes.
template <class Snake, class SpeciesParms, int kStates>
void placeShadows(benchmark::State& state) {
    auto& rig = surfacedSnake<Snake, SpeciesParms, kStates>();
    const int before = rig.world.map.groundQueries;
    float t = 0.0f;
    for (auto _ : state) {
        t += 0.5f;
        if (t > 300.0f) t = 0.0f;
        rig.boss.position.y = t * 0.1f;
        rig.boss.shadows.update();
        benchmark::DoNotOptimize(rig.boss.shadows.tubes[0].mMatrix->m[1][1]);
    }
    state.counters["nodes"] = double(2 * rig.boss.table->jointCount);
    requireFloorQueries(state, rig, before, 2 * rig.boss.table->jointCount);
}

// The floor under a point, raised by 2.5, asked of the map.
float floorBare(const Vector3f& p) { return Game::mapMgr->getMinY(p) + 2.5f; }

// A node's bare work once its floor is known: the snake's height clamped
// against it (the depth reaching 50 below the lower of the two, the top the
// higher) and its matrix written whole from the columns given and that
// clamp, a row a store (twelve stores of one float each would take longer
// than all the rest).
void standBare(Matrix34f& out, float floor, const Vector3f& first, const Vector3f& third, float x, float z, float y) {
    const float depth = y > floor ? y - floor + 50.0f : 50.0f;
    const float top = y > floor ? y : floor;
    _mm_storeu_ps(out.m[0], _mm_setr_ps(first.x, 0.0f, third.x, x));
    _mm_storeu_ps(out.m[1], _mm_setr_ps(first.y, depth, third.y, top));
    _mm_storeu_ps(out.m[2], _mm_setr_ps(first.z, 0.0f, third.z, z));
}

// The tubes' sides, four at a time as the machine takes square roots and
// divisions at best: the half way across in x and z, its cross product with
// the up axis, (-hz, 0, hx), made a unit vector when it has a length, at the
// radius.
constexpr int kLanes = 12;

struct TubeLanes {
    alignas(16) float ax[kLanes], az[kLanes], bx[kLanes], bz[kLanes], r[kLanes];
    alignas(16) float sx[kLanes], sz[kLanes];
};

void tubeSidesBare(TubeLanes& t, int count) {
    for (int first = 0; first < count; first += 4) {
        const __m128 half = _mm_set1_ps(0.5f), zero = _mm_setzero_ps();
        const __m128 hx = _mm_mul_ps(_mm_sub_ps(_mm_load_ps(t.bx + first), _mm_load_ps(t.ax + first)), half);
        const __m128 hz = _mm_mul_ps(_mm_sub_ps(_mm_load_ps(t.bz + first), _mm_load_ps(t.az + first)), half);
        const __m128 length = _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(hx, hx), _mm_mul_ps(hz, hz)));
        const __m128 r = _mm_load_ps(t.r + first);
        const __m128 some = _mm_cmpgt_ps(length, zero);
        const __m128 scale = _mm_or_ps(_mm_and_ps(some, _mm_div_ps(r, length)), _mm_andnot_ps(some, r));
        _mm_store_ps(t.sx + first, _mm_mul_ps(_mm_sub_ps(zero, hz), scale));
        _mm_store_ps(t.sz + first, _mm_mul_ps(hx, scale));
    }
}

// The floor line: the work the snakes' shadows must do for every node,
// done bare on the same joints and map. Each shadow joint's translation is
// read from its world matrix once, the head's X axis for the beak's two
// ends; each node's floor is asked of the map and the snake's height
// clamped against it; each tube's side is made a unit vector (four at a
// time); each node's matrix is written whole. None of it can go: the nodes
// follow joints the animation moves, stand on the ground under each, and
// keep the snake's depth above it.
template <class Snake, class SpeciesParms, int kStates>
void floorLine(benchmark::State& state) {
    auto& rig = surfacedSnake<Snake, SpeciesParms, kStates>();
    const Game::SnakeTable& table = *rig.boss.shadows.table;
    const int n = table.jointCount;
    pc_mtx34* joints[Game::kSnakeMaxShadowJoints];
    for (int i = 0; i < n; ++i) joints[i] = rig.boss.shadows.matrices[i];
    std::vector<Matrix34f> tubes(static_cast<size_t>(n)), spheres(static_cast<size_t>(n));
    TubeLanes lanes;
    for (int i = 0; i < kLanes; ++i) {
        lanes.ax[i] = lanes.az[i] = lanes.bx[i] = lanes.bz[i] = float(i);
        lanes.r[i] = i + 1 < n ? table.tubeRadii[i] : table.beakRadius;
    }
    const int before = rig.world.map.groundQueries;
    float t = 0.0f;
    for (auto _ : state) {
        t += 0.5f;
        if (t > 300.0f) t = 0.0f;
        const float y = t * 0.1f;
        float x[Game::kSnakeMaxShadowJoints], h[Game::kSnakeMaxShadowJoints], z[Game::kSnakeMaxShadowJoints];
        for (int i = 0; i < n; ++i) x[i] = (*joints[i])[0][3], h[i] = (*joints[i])[1][3], z[i] = (*joints[i])[2][3];
        const pc_mtx34& head = *joints[n - 1];
        const Vector3f at(x[n - 1], h[n - 1], z[n - 1]), xAxis(head[0][0], head[1][0], head[2][0]);
        const Vector3f tip = at + xAxis * table.beakLength, root = at + xAxis;
        for (int i = 0; i + 1 < n; ++i)
            lanes.ax[i] = x[i], lanes.az[i] = z[i], lanes.bx[i] = x[i + 1], lanes.bz[i] = z[i + 1];
        lanes.ax[n - 1] = tip.x, lanes.az[n - 1] = tip.z, lanes.bx[n - 1] = root.x, lanes.bz[n - 1] = root.z;
        float tubeFloor[Game::kSnakeMaxShadowJoints], sphereFloor[Game::kSnakeMaxShadowJoints];
        for (int i = 0; i + 1 < n; ++i) {
            tubeFloor[i] =
                floorBare(Vector3f((x[i] + x[i + 1]) * 0.5f, (h[i] + h[i + 1]) * 0.5f, (z[i] + z[i + 1]) * 0.5f));
            sphereFloor[i] = floorBare(Vector3f(x[i], h[i], z[i]));
        }
        sphereFloor[n - 1] = floorBare(at);
        tubeFloor[n - 1] = floorBare((tip + root) * 0.5f);
        tubeSidesBare(lanes, n);
        for (int i = 0; i < n; ++i) {
            const float hx = (lanes.bx[i] - lanes.ax[i]) * 0.5f, hz = (lanes.bz[i] - lanes.az[i]) * 0.5f;
            standBare(tubes[size_t(i)], tubeFloor[i], Vector3f(hx, 0.0f, hz), Vector3f(lanes.sx[i], 0.0f, lanes.sz[i]),
                      (lanes.ax[i] + lanes.bx[i]) * 0.5f, (lanes.az[i] + lanes.bz[i]) * 0.5f, y);
        }
        for (int i = 0; i < n; ++i) {
            const float r = i + 1 < n ? table.sphereRadii[i] : table.headRadius;
            standBare(spheres[size_t(i)], sphereFloor[i], Vector3f(r, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, r), x[i], z[i],
                      y);
        }
        benchmark::DoNotOptimize(tubes.data());
        benchmark::DoNotOptimize(spheres.data());
        benchmark::ClobberMemory();
    }
    state.counters["nodes"] = double(2 * n);
    requireFloorQueries(state, rig, before, 2 * n);
}

void BM_SnakeCrowFloorLine(benchmark::State& state) {
    floorLine<Game::SnakeCrow::Obj, Game::SnakeCrow::Parms, 13>(state);
}
BENCHMARK(BM_SnakeCrowFloorLine)->Repetitions(zbbench::repetitions(7));

void BM_SnakeWholeFloorLine(benchmark::State& state) {
    floorLine<Game::SnakeWhole::Obj, Game::SnakeWhole::Parms, 14>(state);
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
                 "BM_SixteenMatrixWrites", 0.0},
                {"the SnakeWhole's 18 shadow nodes against 18 bare matrix writes", "BM_SnakeWholeShadows",
                 "BM_EighteenMatrixWrites", 0.0},
                {"the SnakeCrow's 16 shadow nodes: x the floor, its joints read, a floor query "
                 "and clamp, a tube's unit side and a matrix write a node, bare",
                 "BM_SnakeCrowShadows", "BM_SnakeCrowFloorLine", 1.5},
                {"the SnakeWhole's 18 shadow nodes: x the floor, its joints read, a floor query "
                 "and clamp, a tube's unit side and a matrix write a node, bare",
                 "BM_SnakeWholeShadows", "BM_SnakeWholeFloorLine", 1.5}};
        },
        [] {
            return std::vector<zbbench::Limit>{
                {"the SnakeCrow's shadow placement per frame", "BM_SnakeCrowShadows", 10e-6},
                {"the SnakeWhole's shadow placement per frame", "BM_SnakeWholeShadows", 10e-6}};
        });
}

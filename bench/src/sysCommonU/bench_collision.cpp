// Collision queries over a 1000-triangle terrain: the grid's ground height
// and the box tree's moving-sphere trace against a loop over every triangle,
// and the table arc tangent against the standard one.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

#include "QSystem/QMath/QMath.h"
#include "Sys/OBBTree.h"
#include "Sys/TriDivider.h"
#include "sysMath.h"
#include "tests/support/bench_ratios.h"

namespace {

// A 25 x 20 quad heightfield (1000 triangles) over 1000 x 800 units.
struct Terrain {
    Sys::VertexTable vt;
    Sys::TriangleTable tt;
    Sys::GridDivider grid;
    Sys::OBBTree tree;
    std::vector<Vector3f> points;

    static float height(float x, float z) { return 40.0f * std::sin(x * 0.01f) * std::cos(z * 0.013f); }

    Terrain() {
        const int nx = 25, nz = 20;
        const float step = 40.0f;
        vt.alloc((nx + 1) * (nz + 1));
        for (int i = 0; i <= nx; i++)
            for (int k = 0; k <= nz; k++) {
                Vector3f v(i * step, height(i * step, k * step), k * step);
                vt.addOne(v);
            }
        tt.alloc(nx * nz * 2);
        tt.num = nx * nz * 2;
        int t = 0;
        auto at = [&](int i, int k) { return i * (nz + 1) + k; };
        for (int i = 0; i < nx; i++)
            for (int k = 0; k < nz; k++) {
                const int quad[2][3] = {{at(i, k), at(i + 1, k), at(i, k + 1)},
                                        {at(i + 1, k), at(i + 1, k + 1), at(i, k + 1)}};
                for (const auto& q : quad) {
                    Sys::Triangle& tri = tt.objects[t++];
                    for (int c = 0; c < 3; c++) tri.vertices[c] = q[c];
                    tri.buildPlanes(vt);
                    tri.buildBoundingSphere(vt);
                }
            }
        // The map's layout: bounds widened by 10, one cell per 64 units.
        BoundBox box = vt.bounds;
        box.min = box.min - Vector3f(10, 10, 10);
        box.max = box.max + Vector3f(10, 10, 10);
        grid.create(box, int(std::fabs(box.max.x - box.min.x)) / 64, int(std::fabs(box.max.z - box.min.z)) / 64, &vt,
                    &tt);
        // The tree the way a placed platform gets it.
        tree.build(&vt, &tt, 8, 8);

        std::mt19937 rng(7);
        std::uniform_real_distribution<float> ux(0, nx * step), uz(0, nz * step);
        for (int i = 0; i < 1024; i++) {
            float x = ux(rng), z = uz(rng);
            points.push_back({x, height(x, z) + 5, z});
        }
    }
};

Terrain& terrain() {
    static Terrain t;
    return t;
}

// The lowest ground at (x, z) from every triangle.
float bruteHeight(const Sys::TriangleTable& tt, const Vector3f& p) {
    float best = 328000.0f;
    bool any = false;
    for (int i = 0; i < tt.num; i++) {
        Vector3f at = p;
        if (tt.objects[i].probeVertical(at) && at.y < best) {
            best = at.y;
            any = true;
        }
    }
    return any ? best : 0.0f;
}

void GridGetHeight(benchmark::State& state) {
    Terrain& t = terrain();
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(t.grid.getHeight(t.points[i++ & 1023]));
}
BENCHMARK(GridGetHeight);

void BruteForceGetHeight(benchmark::State& state) {
    Terrain& t = terrain();
    // Same answers as the grid.
    for (const Vector3f& p : t.points)
        if (bruteHeight(t.tt, p) != t.grid.getHeight(p)) zbbench::fail_check(state, "brute force and grid disagree");
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(bruteHeight(t.tt, t.points[i++ & 1023]));
}
BENCHMARK(BruteForceGetHeight);

Sys::MoveQuery moveQuery(Sys::Sphere& s, Vector3f& v) {
    Sys::MoveQuery q;
    q.sphere = &s;
    q.velocity = &v;
    q.floorLimit = 0.6f;
    q.wallLimit = 0.70710677f;
    return q;
}

// The two traces push the sphere in different orders, and the pushes do not
// commute, so their end positions may differ; what must agree is what they
// start from. Every triangle that touches the sphere at a probe point must be
// among the tree's candidates there (the tree's walk passes over nothing that
// the loop over every triangle would meet).
bool treeFindsEveryTouchedTriangle(Terrain& t) {
    for (const Vector3f& p : t.points) {
        const Sys::Sphere s(p, 10);
        std::vector<bool> candidate(size_t(t.tt.num), false);
        for (CNode* n = t.tree.gatherTriLists(s); n; n = n->next) {
            auto* list = static_cast<Sys::TriIndexList*>(n);
            for (int i = 0; i < list->num; i++) candidate[size_t(list->objects[i])] = true;
        }
        for (int k = 0; k < t.tt.num; k++) {
            Sys::SphereHit hit;
            hit.prevCenter = hit.center = s.center;
            hit.radius = s.radius;
            if (t.tt.objects[k].resolveSphere(t.vt, hit) && !candidate[size_t(k)]) return false;
        }
    }
    return true;
}

void TreeTraceMove(benchmark::State& state) {
    Terrain& t = terrain();
    if (!treeFindsEveryTouchedTriangle(t))
        zbbench::fail_check(state, "the tree misses triangles the brute force touches");
    const Matrix34f identity;
    size_t i = 0;
    for (auto _ : state) {
        Sys::Sphere s(t.points[i++ & 1023], 10);
        Vector3f v(0, -1, 0);
        Sys::MoveQuery q = moveQuery(s, v);
        t.tree.traceMove(identity, identity, q);
        benchmark::DoNotOptimize(s.center);
    }
}
BENCHMARK(TreeTraceMove);

// The same response, every triangle tested in table order.
void BruteForceTraceMove(benchmark::State& state) {
    Terrain& t = terrain();
    size_t i = 0;
    for (auto _ : state) {
        Sys::Sphere s(t.points[i++ & 1023], 10);
        Vector3f v(0, -1, 0);
        Sys::MoveQuery q = moveQuery(s, v);
        for (int k = 0; k < t.tt.num; k++) {
            Sys::Triangle& tri = t.tt.objects[k];
            Sys::SphereHit hit;
            hit.prevCenter = hit.center = s.center;
            hit.radius = s.radius;
            if (!tri.resolveSphere(t.vt, hit)) continue;
            if (hit.normal.y >= q.floorLimit) q.floorTriangle = &tri;
            v -= hit.normal * v.dot(hit.normal);
            s.center += hit.normal * hit.depth;
        }
        benchmark::DoNotOptimize(s.center);
    }
}
BENCHMARK(BruteForceTraceMove);

struct Angles {
    std::vector<float> y, x;
    Angles() {
        std::mt19937 rng(11);
        std::uniform_real_distribution<float> u(-100, 100);
        for (int i = 0; i < 1024; i++) {
            y.push_back(u(rng));
            x.push_back(u(rng));
        }
    }
};

const Angles& angles() {
    static Angles a;
    return a;
}

void TableAtan2(benchmark::State& state) {
    const Angles& a = angles();
    size_t i = 0;
    for (auto _ : state) {
        size_t k = i++ & 1023;
        benchmark::DoNotOptimize(QMath::sAtanTable.atan2(a.y[k], a.x[k]));
    }
}
BENCHMARK(TableAtan2);

void StdAtan2(benchmark::State& state) {
    const Angles& a = angles();
    size_t i = 0;
    for (auto _ : state) {
        size_t k = i++ & 1023;
        benchmark::DoNotOptimize(std::atan2(a.y[k], a.x[k]));
    }
}
BENCHMARK(StdAtan2);

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(argc, argv, [] { return std::vector<zbbench::Ratio>{}; });
}

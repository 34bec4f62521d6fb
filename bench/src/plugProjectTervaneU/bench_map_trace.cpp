// One frame of the map trace for 100 movers on a 20,000-triangle ground
// (a bumpy height field under a 50 x 50 collision grid), against the same
// steps testing every triangle of the mesh. The frame is also held against
// a small share of a 60 Hz frame.
#include <cmath>
#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>

#include "Game/Map/MapMgr.h"
#include "Sys/CollTables.h"
#include "System.h"
#include "Sys/TriDivider.h"
#include "Sys/Triangle.h"
#include "tests/support/bench_ratios.h"

namespace {

constexpr int kQuads = 100;      // per side: 2 * 100 * 100 = 20,000 triangles
constexpr float kQuadSize = 100; // the ground spans 10,000 units
constexpr int kCells = 50;
constexpr int kMovers = 100;
constexpr float kFrame = 1.0f / 30;

uint32_t nextRandom(uint32_t& seed) {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
}

float heightAt(int i, int j) { return 40.0f * std::sin(float(i) * 0.3f) * std::cos(float(j) * 0.2f); }

struct Ground {
    Sys::VertexTable vertices;
    Sys::TriangleTable triangles;
    Sys::GridDivider* grid = new Sys::GridDivider();
    Game::ShapeMapMgr map;

    Ground() {
        const int side = kQuads + 1;
        vertices.alloc(side * side);
        for (int i = 0; i < side; i++)
            for (int j = 0; j < side; j++) {
                Vector3f v(float(i) * kQuadSize, heightAt(i, j), float(j) * kQuadSize);
                vertices.addOne(v);
            }
        triangles.alloc(kQuads * kQuads * 2);
        for (int i = 0; i < kQuads; i++)
            for (int j = 0; j < kQuads; j++) {
                const int a = i * side + j, b = (i + 1) * side + j, c = i * side + j + 1, d = (i + 1) * side + j + 1;
                // Corners in the order that makes the normals face up.
                addTriangle(a, b, c);
                addTriangle(b, d, c);
            }
        grid->create(vertices.bounds, kCells, kCells, &vertices, &triangles);
        map.collision.divider = grid;
    }

    void addTriangle(int a, int b, int c) {
        Sys::Triangle& t = triangles.objects[triangles.num++];
        t.vertices[0] = a;
        t.vertices[1] = b;
        t.vertices[2] = c;
        t.buildPlanes(vertices);
        t.buildBoundingSphere(vertices);
    }
};

Ground& ground() {
    static Ground* g = new Ground();
    return *g;
}

struct Mover {
    Sys::Sphere sphere;
    Vector3f velocity;
};

std::vector<Mover> startingMovers() {
    uint32_t seed = 777;
    std::vector<Mover> movers;
    for (int i = 0; i < kMovers; i++) {
        const float x = 500.0f + float(nextRandom(seed) % 9000), z = 500.0f + float(nextRandom(seed) % 9000);
        const float y = ground().map.getMinY(Vector3f(x, 0, z)) + 9.0f;
        const float vx = float(int(nextRandom(seed) % 400) - 200), vz = float(int(nextRandom(seed) % 400) - 200);
        movers.push_back({Sys::Sphere(Vector3f(x, y, z), 10.0f), Vector3f(vx, -100.0f, vz)});
    }
    return movers;
}

Game::MoveInfo request(Mover& m) {
    Game::MoveInfo info;
    info.sphere = &m.sphere;
    info.velocity = &m.velocity;
    info.wallLimit = 0.70710677f;
    info.floorLimit = 0.6f;
    return info;
}

void BM_TraceMoveGrid(benchmark::State& state) {
    const std::vector<Mover> start = startingMovers();
    Game::ShapeMapMgr& map = ground().map;
    // The movers whose trace met the ground: each starts touching it and
    // falling, so a trace that found no triangle (an empty grid) did none of
    // the collision work the frame is timed for.
    int touched = 0;
    for (auto _ : state) {
        std::vector<Mover> movers = start;
        touched = 0;
        for (Mover& m : movers) {
            Game::MoveInfo info = request(m);
            map.traceMove(info, kFrame);
            touched += info.floorTriangle || info.wallTriangle ? 1 : 0;
        }
        benchmark::DoNotOptimize(movers.data());
    }
    zbbench::require_work(state, "movers_on_the_ground", double(touched), 0.9 * double(kMovers));
}
BENCHMARK(BM_TraceMoveGrid);

// The same sub-steps and responses over every triangle of the mesh.
void traceEveryTriangle(Mover& m, float frameTime) {
    Ground& g = ground();
    const float speed = m.velocity.length();
    int steps = 1;
    while (steps < 16 && speed * (frameTime / float(steps)) > m.sphere.radius) steps *= 2;
    const float step = frameTime / float(steps);
    for (int s = 0; s < steps; s++) {
        const Vector3f old = m.sphere.center;
        m.sphere.center += m.velocity * step;
        for (int i = 0; i < g.triangles.num; i++) {
            const Sys::Triangle& t = g.triangles.objects[i];
            if (!t.boundingSphereTouches(m.sphere)) continue;
            Sys::SphereHit hit;
            hit.prevCenter = old;
            hit.center = m.sphere.center;
            hit.radius = m.sphere.radius;
            if (!t.resolveSphere(g.vertices, hit)) continue;
            m.velocity -= hit.normal * hit.normal.dot(m.velocity);
            m.sphere.center += hit.normal * hit.depth;
        }
    }
}

void BM_TraceEveryTriangle(benchmark::State& state) {
    const std::vector<Mover> start = startingMovers();
    for (auto _ : state) {
        std::vector<Mover> movers = start;
        for (Mover& m : movers) traceEveryTriangle(m, kFrame);
        benchmark::DoNotOptimize(movers.data());
    }
}
BENCHMARK(BM_TraceEveryTriangle);

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(
        argc, argv,
        [] {
            return std::vector<zbbench::Ratio>{
                {"traceMove of 100 movers on 20,000 triangles against testing every triangle", "BM_TraceMoveGrid",
                 "BM_TraceEveryTriangle", 1.0 / 50},
            };
        },
        [] {
            return std::vector<zbbench::Limit>{{"one frame's traceMove of 100 movers", "BM_TraceMoveGrid", 1e-3}};
        });
}

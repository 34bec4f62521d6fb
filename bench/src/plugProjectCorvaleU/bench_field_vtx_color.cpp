// One animating pass of the field vertex colours over 20,000 vertices and
// 60,000 circle links, against copying the 80 KB colour array it fades.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "Game/FieldVtxColorMgr.h"
#include "QSystem/Q3D/GDGeometry.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DShape.h"
#include "QSystem/Q3D/Q3DVertexBuffer.h"
#include "tests/support/bench_ratios.h"
#include "tests/support/be_writer.h"

namespace {

constexpr int kVertices = 20000;
constexpr int kCircles = 30;
constexpr float kRadius = 1000.5f; // 2,001 vertices a circle: 60,030 links

// A ground of 20,000 positions on a line, each with its own colour, drawn
// by one strip of 16-bit indices.
std::vector<uint8_t> stripOfAll() {
    zbtest::BeWriter w;
    w.u8(0x98).u16(uint16_t(kVertices));
    for (int i = 0; i < kVertices; ++i) w.u16(uint16_t(i)).u16(uint16_t(i));
    return w.data();
}

struct Ground {
    std::vector<float> positions;
    std::vector<uint8_t> colours;
    std::vector<uint8_t> list = stripOfAll();
    GDAttrDesc descriptors[3] = {{9, 3}, {11, 3}, {255, 0}};
    Q3DShapeDraw draw{uint32_t(list.size()), list.data()};
    Q3DShapeDraw* draws[1] = {&draw};
    Q3DShape shape;
    Q3DShape* shapes[1] = {&shape};
    Q3DModelData data;

    Ground() {
        for (int i = 0; i < kVertices; ++i) {
            positions.insert(positions.end(), {float(i), 0.0f, 0.0f});
            colours.insert(colours.end(), {10, 20, 30, 255});
        }
        shape.vertexDescriptors = descriptors;
        shape.groupCount = 1;
        shape.draws = draws;
        data.shapeTable.count = 1;
        data.shapeTable.shapes = shapes;
        data.vertexData.vertexCount = kVertices;
        data.vertexData.colorCount = kVertices;
        data.vertexData.positions = positions.data();
        data.vertexData.colors[0] = colours.data();
    }
};

void BM_FieldVtxColorPass(benchmark::State& state) {
    Ground ground;
    Game::FieldVtxColorMgr mgr(&ground.data);
    std::vector<Game::FieldVtxColorMgr::Info*> circles;
    for (int k = 0; k < kCircles; ++k)
        circles.push_back(mgr.addInfo(Vector3f(1000.0f + 600.0f * k, 0, 0), kRadius, 0.0f));
    Q3DVertexBuffer buffer;
    buffer.colors[0] = ground.colours.data();
    int pass = 0;
    for (auto _ : state) {
        // Every pass animates: the levels swing between their ends.
        if (++pass % 100 == 0)
            for (auto* c : circles) c->targetLevel = 1.0f - c->targetLevel;
        mgr.mFlags |= Game::FieldVtxColorMgr::kAnimating;
        mgr.calc(&buffer);
        benchmark::ClobberMemory();
    }
    // The passes walked every circle's links and moved its level towards
    // its target: circles that linked no vertex, or passes that did not
    // animate, fade nothing.
    int links = 0, moving = 0;
    for (const auto* c : circles) {
        for (const auto* l = c->links; l; l = l->next) ++links;
        moving += c->currentLevel != 1.0f ? 1 : 0;
    }
    if (zbbench::require_work(state, "links", double(links), 2.0 * kRadius * kCircles))
        zbbench::require_work(state, "circles_fading", double(moving), double(kCircles));
}
BENCHMARK(BM_FieldVtxColorPass);

void BM_ColourArrayCopy(benchmark::State& state) {
    std::vector<uint8_t> from(kVertices * 4, 7), to(kVertices * 4);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ColourArrayCopy);

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(
        argc, argv,
        [] {
            return std::vector<zbbench::Ratio>{
                {"a vertex-colour pass over 20,000 vertices and 60,000 links against copying their colours",
                 "BM_FieldVtxColorPass", "BM_ColourArrayCopy", 0.0}};
        },
        [] {
            return std::vector<zbbench::Limit>{
                {"a vertex-colour pass over 20,000 vertices and 60,000 links", "BM_FieldVtxColorPass", 0.3e-3}};
        });
}

// A frame's flat gloves: both hands posed and lit on the CPU into indexed
// triangles (each hand's layout kept across frames, as the game keeps it),
// against posing the same two hands for the headset's own draw (which the
// GPU lights). The hands are glove-sized: 4,000 vertices and
// 7,500 triangles each, every vertex on four joints.
#include <benchmark/benchmark.h>

#include <vector>

#include "pc_port/coop/coop_gloves.h"
#include "pc_port/vr_render/glove_model.h"
#include "pc_port/vr_render/glove_pose.h"
#include "tests/support/bench_ratios.h"
#include "tests/support/glove_file_writer.h"

namespace {

namespace gw = zbtest::glove;
constexpr int kVertices = 4000;
constexpr int kTriangles = 7500;

gw::File glove_sized_file() {
    gw::File f = gw::minimal_file();
    for (gw::Hand& h : f.hands) {
        h.vertices.resize(kVertices);
        for (int i = 0; i < kVertices; ++i) {
            gw::Vertex& v = h.vertices[size_t(i)];
            v.position[0] = float(i % 64) * 0.001f, v.position[1] = float(i / 64) * 0.001f;
            v.normal[0] = 0.3f, v.normal[1] = 0.9f, v.normal[2] = 0.1f;
            for (int s = 0; s < 4; ++s) {
                v.joints[s] = uint8_t((i + s * 5) % 20);
                v.weights[s] = 0.25f;
            }
        }
        h.indices.clear();
        for (int t = 0; t < kTriangles; ++t) {
            const int a = (t * 7) % (kVertices - 2);
            h.indices.insert(h.indices.end(), {uint16_t(a), uint16_t(a + 1), uint16_t(a + 2)});
        }
    }
    return f;
}

struct Fixture {
    GloveModel model;
    pcvr::Mat34 world[2] = {pcvr::kIdentity34, pcvr::kIdentity34};
    GlovePose pose;
    Fixture() {
        const std::vector<uint8_t> bytes = gw::write(glove_sized_file());
        uint32_t version = 0;
        bw_play_parse_glove_model(bytes.data(), bytes.size(), &model, &version);
        world[0].m[0][3] = -3.0f, world[1].m[0][3] = 3.0f;
        pose.grip = 0.4f, pose.trigger = 0.7f, pose.thumb = 0.6f;
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_FlatGlovesFrame(benchmark::State& state) {
    Fixture& f = fixture();
    GloveMesh mesh;
    FlatGloveTriangles lit[2];
    for (auto _ : state) {
        for (int hand = 0; hand < 2; ++hand) {
            bw_play_pose_glove_mesh(f.model, kFlatGloveColour, hand, f.world[hand], 20.0f, f.pose, &mesh);
            bw_coop_light_flat_glove(mesh, &lit[hand]);
            benchmark::DoNotOptimize(lit[hand].vertices.data());
        }
        benchmark::ClobberMemory();
    }
    // Both hands' triangles lit: a model that did not parse poses none.
    zbbench::require_work(state, "triangles_lit", double(lit[0].indices.size() + lit[1].indices.size()) / 3.0,
                          2.0 * kTriangles);
}

void BM_HeadsetGlovesPosing(benchmark::State& state) {
    Fixture& f = fixture();
    GloveMesh mesh;
    double posed = 0;
    for (auto _ : state) {
        for (int hand = 0; hand < 2; ++hand) {
            bw_play_pose_glove_mesh(f.model, kFlatGloveColour, hand, f.world[hand], 20.0f, f.pose, &mesh);
            benchmark::DoNotOptimize(mesh.vertices);
            posed += mesh.vertexCount;
        }
        benchmark::ClobberMemory();
    }
    zbbench::require_work(state, "vertices_posed", posed / double(state.iterations()), 2.0 * kVertices);
}

BENCHMARK(BM_FlatGlovesFrame)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(zbbench::minTime(0.2))
    ->Repetitions(zbbench::repetitions(5));
BENCHMARK(BM_HeadsetGlovesPosing)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(zbbench::minTime(0.2))
    ->Repetitions(zbbench::repetitions(5));

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(
        argc, argv,
        [] {
            // The flat light adds one pass over the posed vertices to the posing.
            return std::vector<zbbench::Ratio>{{"two gloves posed and lit flat", "BM_FlatGlovesFrame/min_time:0.200",
                                                "BM_HeadsetGlovesPosing/min_time:0.200", 1.6}};
        },
        [] {
            // 0.5 ms of a 90 Hz frame's 11.1 ms.
            return std::vector<zbbench::Limit>{
                {"a frame's two flat gloves posed and lit", "BM_FlatGlovesFrame/min_time:0.200", 0.5e-3}};
        });
}

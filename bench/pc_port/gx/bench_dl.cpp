// The display-list walk of a model's triangles: IDX16 float positions, IDX16
// float normals, IDX8 RGBA8 colours and IDX16 float texture coordinates,
// decoded into batch vertices and submitted (no GL: the batch is emptied at
// the end of each run), against a plain gather loop that reads the same
// indices and copies the same array elements into batch vertices.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "pc_port/gx/gx.h"
#include "pc_port/gx/gx_batch.h"
#include "pc_port/gx/gx_immediate.h"
#include "pc_port/gx/gx_state.h"
#include "pc_port/gx/gx_submit.h"
#include "tests/support/bench_ratios.h"
#include "tests/support/display_list_writer.h"

namespace {

constexpr int kElements = 4096;
constexpr int kPrimitives = 64;
constexpr int kPerPrimitive = 3000; // 1000 triangles each
constexpr int kVertices = kPrimitives * kPerPrimitive;

struct Model {
    std::vector<float> positions, normals, texcoords;
    std::vector<uint8_t> colors;
    std::vector<uint8_t> list;
};

uint16_t index_of(int v) { return static_cast<uint16_t>((v * 2654435761u >> 7) % kElements); }

const Model& model() {
    static const Model m = [] {
        Model out;
        for (int i = 0; i < kElements; ++i) {
            out.positions.insert(out.positions.end(), {float(i), float(i % 7), float(i % 13)});
            out.normals.insert(out.normals.end(), {0.0f, 1.0f, 0.0f});
            out.texcoords.insert(out.texcoords.end(), {float(i % 32) / 32, float(i % 17) / 17});
        }
        for (int i = 0; i < 256; ++i) out.colors.insert(out.colors.end(), {uint8_t(i), 128, uint8_t(255 - i), 255});
        zbtest::DisplayListWriter w;
        for (int p = 0; p < kPrimitives; ++p) {
            w.primitive(GX_PRIM_TRIANGLES, 0, kPerPrimitive);
            for (int v = 0; v < kPerPrimitive; ++v) {
                const uint16_t i = index_of(p * kPerPrimitive + v);
                w.index16(i).index16(i).u8(static_cast<uint8_t>(i)).index16(i);
            }
        }
        out.list = w.bytes();
        return out;
    }();
    return m;
}

void use_model_layout(const Model& m) {
    pc_gx_reset_state();
    GXClearVertexDesc();
    GXSetVertexDesc(GX_ATTR_POS, GX_SEND_INDEX16);
    GXSetVertexDesc(GX_ATTR_NRM, GX_SEND_INDEX16);
    GXSetVertexDesc(GX_ATTR_CLR0, GX_SEND_INDEX8);
    GXSetVertexDesc(GX_ATTR_TEX0, GX_SEND_INDEX16);
    GXSetVertexAttrFormat(0, GX_ATTR_POS, GX_POS_XYZ, GX_COMP_F32, 0);
    GXSetVertexAttrFormat(0, GX_ATTR_NRM, GX_NRM_XYZ, GX_COMP_F32, 0);
    GXSetVertexAttrFormat(0, GX_ATTR_CLR0, GX_CLR_RGBA, GX_COLOR_RGBA8, 0);
    GXSetVertexAttrFormat(0, GX_ATTR_TEX0, GX_TEX_ST, GX_COMP_F32, 0);
    GXSetVertexArray(GX_ATTR_POS, m.positions.data(), 12);
    GXSetVertexArray(GX_ATTR_NRM, m.normals.data(), 12);
    GXSetVertexArray(GX_ATTR_CLR0, m.colors.data(), 4);
    GXSetVertexArray(GX_ATTR_TEX0, m.texcoords.data(), 8);
}

void BM_DisplayListDecode(benchmark::State& state) {
    const Model& m = model();
    use_model_layout(m);
    double decoded = 0;
    for (auto _ : state) {
        GXCallDisplayList(m.list.data(), static_cast<uint32_t>(m.list.size()));
        decoded += static_cast<double>(pc_gx_batch().vertices.size());
        pc_gx_flush_batch();
    }
    state.SetItemsProcessed(state.iterations() * kVertices);
    // The batch holds every vertex the walk decoded (the same state all
    // through, so nothing is drawn before the flush): a list the walk did
    // not read leaves it empty.
    zbbench::require_work(state, "vertices_a_walk", decoded / static_cast<double>(state.iterations()), kVertices);
}
BENCHMARK(BM_DisplayListDecode)->Unit(benchmark::kMillisecond)->Repetitions(zbbench::repetitions(5));

uint16_t be16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

void BM_PlainGather(benchmark::State& state) {
    const Model& m = model();
    std::vector<BatchVertex> out;
    out.reserve(kVertices);
    for (auto _ : state) {
        out.clear();
        const uint8_t* p = m.list.data();
        for (int prim = 0; prim < kPrimitives; ++prim) {
            p += 3;
            for (int v = 0; v < kPerPrimitive; ++v, p += 7) {
                BatchVertex b{};
                std::memcpy(b.pos, &m.positions[be16(p) * 3u], 12);
                std::memcpy(b.normal, &m.normals[be16(p + 2) * 3u], 12);
                const uint8_t* c = &m.colors[p[4] * 4u];
                for (int k = 0; k < 4; ++k) b.color[k] = c[k] / 255.0f;
                std::memcpy(b.tex[0], &m.texcoords[be16(p + 5) * 2u], 8);
                out.push_back(b);
            }
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kVertices);
}
BENCHMARK(BM_PlainGather)->Unit(benchmark::kMillisecond)->Repetitions(zbbench::repetitions(5));

std::vector<zbbench::Ratio> ratios() {
    return {{"display-list decode against a plain gather of the same arrays", "BM_DisplayListDecode", "BM_PlainGather",
             3.0}};
}

} // namespace

int main(int argc, char** argv) { return zbbench::run_and_print_ratios(argc, argv, ratios); }

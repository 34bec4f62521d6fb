// The overlay's queuing against a copy of the same bytes: a menu frame's
// 20,000 vertices and a full frame's 200,000, as filled rectangles queued
// into the triangle batch; and building the atlas and game font from the
// menu archives in memory, held to one 60 Hz frame.
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "pc_port/settings/glass/glass_atlas.h"
#include "pc_port/settings/glass/glass_batch.h"
#include "pc_port/settings/glass/glass_text.h"
#include "tests/support/bench_ratios.h"
#include "tests/support/glass_archives.h"

namespace {

void drawNothing(const PcGxUiVertex*, int32_t, int32_t, int32_t, const uint8_t*, int32_t, int32_t) {}
void atlasNothing(const uint8_t*, int32_t, int32_t, int32_t) {}

// Empties the batches without drawing, between iterations.
void emptyBatches() {
    static const GlassBackend quiet{drawNothing, atlasNothing};
    glass_set_backend(&quiet);
    glass_flush();
}

void BM_QueueRects(benchmark::State& state) {
    const int32_t rects = int32_t(state.range(0)) / 6;
    emptyBatches();
    double queued = 0;
    for (auto _ : state) {
        for (int32_t i = 0; i < rects; ++i) {
            const float x = float(i % 640);
            glass_fill_quad(x, 10.0f, x + 8.0f, 18.0f, 0xff3366ffu);
        }
        benchmark::DoNotOptimize(glass_triangle_vertices());
        state.PauseTiming();
        queued += glass_triangle_count();
        emptyBatches();
        state.ResumeTiming();
    }
    // Two triangles a rectangle, six corners: a batch that refused them
    // (full, or no frame open) queued nothing.
    zbbench::require_work(state, "vertices_queued", queued / double(state.iterations()), 6.0 * rects);
}

void BM_CopyVertices(benchmark::State& state) {
    const size_t bytes = size_t(state.range(0) / 6 * 6) * sizeof(GlassVertex);
    std::vector<uint8_t> from(bytes, 1), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}

std::map<std::string, std::vector<uint8_t>>& benchDisc() {
    static std::map<std::string, std::vector<uint8_t>> disc = [] {
        std::map<std::string, std::vector<uint8_t>> d;
        for (auto& a : zbtest::glass::menuArchives()) d["/" + a.path] = a.rarc;
        const auto f = zbtest::glass::fontArchive();
        d["/" + f.path] = f.rarc;
        return d;
    }();
    return disc;
}
bool benchHeap() { return true; }
void* benchLoad(const char* path, uint32_t* size) {
    const auto it = benchDisc().find(path);
    *size = 0;
    if (it == benchDisc().end()) return nullptr;
    void* copy = std::malloc(it->second.size());
    std::memcpy(copy, it->second.data(), it->second.size());
    *size = uint32_t(it->second.size());
    return copy;
}
void benchRelease(void* data) { std::free(data); }

void BM_BuildAtlasAndFont(benchmark::State& state) {
    static const GlassFiles files{benchHeap, benchLoad, benchRelease};
    glass_set_files(&files);
    benchDisc();
    const GlassAtlas* atlas = nullptr;
    for (auto _ : state) {
        state.PauseTiming();
        glass_atlas_reset();
        state.ResumeTiming();
        atlas = glass_atlas_get();
        benchmark::DoNotOptimize(atlas);
    }
    glass_set_files(nullptr);
    // The pictures the build cut from the menu archives and the font it
    // read: a build that found no archive makes an empty atlas, and fast.
    if (!atlas || !atlas->fontLoaded) return zbbench::fail_check(state, "the atlas was built without its font");
    double pictures = 0;
    for (const GlassPicture& p : atlas->pictures) pictures += p.width > 0 ? 1 : 0;
    zbbench::require_work(state, "pictures_read", pictures, kGlassPictureCount / 2.0);
}

BENCHMARK(BM_QueueRects)->Arg(20000)->Arg(200000)->Repetitions(zbbench::repetitions(7));
BENCHMARK(BM_CopyVertices)->Arg(20000)->Arg(200000)->Repetitions(zbbench::repetitions(7));
BENCHMARK(BM_BuildAtlasAndFont)->Unit(benchmark::kMillisecond)->Repetitions(zbbench::repetitions(5));

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(
        argc, argv,
        [] {
            return std::vector<zbbench::Ratio>{
                {"queuing a menu frame's 20,000 vertices against a copy of their bytes", "BM_QueueRects/20000",
                 "BM_CopyVertices/20000", 3.0},
                {"queuing 200,000 vertices against a copy of their bytes", "BM_QueueRects/200000",
                 "BM_CopyVertices/200000", 3.0},
            };
        },
        [] {
            return std::vector<zbbench::Limit>{
                {"building the atlas and the game font", "BM_BuildAtlasAndFont", 1.0 / 60.0},
            };
        });
}

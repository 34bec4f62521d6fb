// Generating a 15-room cave floor (placement, start, exits, enemies, items,
// caps, gates) against mounting and reading the archives of the units that
// floor uses (per unit a collision grid of its share of 40,000 triangles, a
// route text and a box model), as a floor load does before the rooms are
// built. The generation is also held against 250 ms.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Game/Cave/RandMapMgr.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QKernel/QKRExpHeap.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/bench_ratios.h"
#include "tests/support/cave_floor_fixture.h"
#include "tests/support/collision_files.h"
#include "tests/support/model_file_writer.h"
#include "tests/support/rarc_writer.h"
#include "tests/support/route_file_writer.h"

namespace {

constexpr int kRooms = 15;
constexpr int kTriangles = 40000;

// With the turning pieces, so that every floor closes well before the
// round bound.
std::vector<zbtest::CaveUnitFixture> units() {
    std::vector<zbtest::CaveUnitFixture> all = zbtest::caveFloorUnits();
    for (zbtest::CaveUnitFixture& piece : zbtest::turningCorridors()) all.push_back(piece);
    return all;
}

struct Floor {
    Game::Cave::FloorInfo info;
    zbtest::CaveUnits caveUnits{units()};
    Floor() { zbtest::stockCaveFloor(info, kRooms, 25, 6, 4); }
    std::unique_ptr<Game::Cave::RandMapMgr> generate(uint32_t seed) {
        pc_srand(seed);
        auto mgr = std::make_unique<Game::Cave::RandMapMgr>(false);
        mgr->loadResource(caveUnits.units(), caveUnits.count(), &info, false, nullptr);
        mgr->generate();
        return mgr;
    }
};

Floor& floor() {
    static Floor f;
    return f;
}

void BM_Generate15RoomFloor(benchmark::State& state) {
    uint32_t seed = 1;
    long rooms = 0;
    for (auto _ : state) {
        auto mgr = floor().generate(seed++);
        benchmark::DoNotOptimize(mgr->getNumRooms());
        rooms += mgr->getNumRooms();
    }
    // Every floor generated places its 15 rooms at least, with the
    // corridors between them some 75 units.
    zbbench::require_work(state, "units_placed_a_floor", double(rooms) / double(state.iterations()), double(kRooms));
}
BENCHMARK(BM_Generate15RoomFloor)->Unit(benchmark::kMillisecond);

// One unit's two archives: "texts.szs" with its grid and route, "arc.szs"
// with its model (stored unpacked: the mount and the reads are measured).
std::vector<uint8_t> textsArchive(int triangles) {
    zbtest::coll::GridFile grid;
    const int side = 64;
    for (int i = 0; i <= side; ++i)
        for (int j = 0; j <= side; ++j) grid.vertices.push_back({float(i) * 5.0f, 0.0f, float(j) * 5.0f});
    std::vector<int32_t> all;
    for (int t = 0; t < triangles; ++t) {
        const int q = t / 2 % (side * side);
        const int a = q / side * (side + 1) + q % side;
        grid.triangles.push_back(t % 2 == 0 ? zbtest::coll::triangle(grid.vertices, a, a + side + 1, a + 1)
                                            : zbtest::coll::triangle(grid.vertices, a + side + 1, a + side + 2, a + 1));
        all.push_back(t);
    }
    grid.min = {0, 0, 0};
    grid.max = {float(side) * 5.0f, 0, float(side) * 5.0f};
    grid.cellsX = grid.cellsZ = 1;
    grid.cells = {all};
    std::vector<zbtest::RouteRecord> route;
    for (int i = 0; i < 8; ++i) route.push_back({i, {(i + 1) % 8}, float(i) * 20.0f, 0.0f, 0.0f, 10.0f});
    zbtest::RarcWriter w("texts");
    w.root().file("grid.bin", zbtest::coll::writeGrid(grid)).file("route.txt", zbtest::routeFile(route));
    return w.build();
}

std::vector<uint8_t> modelArchive() {
    zbtest::RarcWriter w("arc");
    w.root().file("view.bmd", zbtest::buildModelFile(zbtest::boxModel({200, 200, 200, 255})).bytes);
    return w.build();
}

struct Archives {
    std::vector<std::vector<uint8_t>> images; // two per placed unit
    QKRHeap* heap = nullptr;
    Archives() {
        auto mgr = floor().generate(1);
        const int units = mgr->getNumRooms();
        for (int i = 0; i < units; ++i) {
            images.push_back(textsArchive(kTriangles / units));
            images.push_back(modelArchive());
        }
        heap = heaptest::makeRoot(64u << 20);
    }
};

void BM_MountUnitArchives(benchmark::State& state) {
    static Archives archives;
    for (auto _ : state) {
        size_t bytes = 0;
        for (size_t i = 0; i < archives.images.size(); ++i) {
            const std::vector<uint8_t>& image = archives.images[i];
            void* copy = std::malloc(image.size());
            std::memcpy(copy, image.data(), image.size());
            QKRArchive* arc = QKRArchive::mount(copy, uint32_t(image.size()), archives.heap, 1);
            for (const char* name : i % 2 == 0 ? std::vector<const char*>{"/grid.bin", "/route.txt"}
                                               : std::vector<const char*>{"/view.bmd"})
                if (const auto* data = static_cast<const uint8_t*>(arc->getResource(name))) bytes += data[0];
            delete arc;
            std::free(copy);
        }
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_MountUnitArchives)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(
        argc, argv,
        [] {
            return std::vector<zbbench::Ratio>{{"a 15-room floor's generation against mounting and reading its units",
                                                "BM_Generate15RoomFloor", "BM_MountUnitArchives", 3.0}};
        },
        [] {
            return std::vector<zbbench::Limit>{{"a 15-room floor's generation", "BM_Generate15RoomFloor", 0.25}};
        });
}

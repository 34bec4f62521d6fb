// A cave floor of 15 rooms generated and built (the generation, the rooms
// with their waypoints and the merged collision of some 40,000 triangles),
// against mounting and reading the same units' archives. The build is also
// held against a quarter of a second.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Game/Cave/CaveInfo.h"
#include "Game/Map/MapUnitInterface.h"
#include "Game/Map/RoomMapMgr.h"
#include "Game/hooks/plugProjectBrasselU.h"
#include "QSystem/QKernel/QKRExpHeap.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "Stream.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/assets_tree.h"
#include "tests/support/bench_ratios.h"
#include "tests/support/cave_unit_files.h"

namespace {

using zbtest::unitDoor;

// Units with their squares per side of the floor grid.
struct BenchUnit {
    zbtest::UnitRec rec;
    int quads;
};

std::vector<BenchUnit> benchUnits() {
    return {
        {{"room_start", 3, 3, 1, 0, {0, 0}, {unitDoor(0, 1), unitDoor(1, 1), unitDoor(2, 1), unitDoor(3, 1)}}, 36},
        {{"room_b", 2, 2, 1, 0, {0, 0}, {unitDoor(0, 0), unitDoor(2, 1)}}, 24},
        {{"room_c", 2, 3, 1, 0, {0, 0}, {unitDoor(1, 0), unitDoor(3, 2), unitDoor(2, 1)}}, 32},
        {{"way", 1, 1, 2, 0, {0, 0}, {unitDoor(0, 0), unitDoor(2, 0)}}, 12},
        {{"corner", 1, 1, 2, 0, {0, 0}, {unitDoor(0, 0), unitDoor(1, 0)}}, 12},
        {{"tee", 1, 1, 2, 0, {0, 0}, {unitDoor(0, 0), unitDoor(1, 0), unitDoor(3, 0)}}, 12},
        {{"long", 1, 2, 2, 0, {0, 0}, {unitDoor(0, 0), unitDoor(2, 0)}}, 16},
        {{"cap", 1, 1, 0, 0, {0, 0}, {unitDoor(0, 0)}}, 10},
    };
}

struct Bench {
    zbtest::AssetsTree tree;
    Game::Cave::CaveInfo cave;
    std::string caveText;

    Bench() {
        heaptest::makeRoot(256u << 20);
        std::vector<zbtest::UnitRec> recs;
        for (const BenchUnit& u : benchUnits()) {
            recs.push_back(u.rec);
            zbtest::CaveUnitFolder folder;
            folder.name = u.rec.name;
            folder.sizeX = u.rec.sizeX;
            folder.sizeZ = u.rec.sizeZ;
            folder.gridQuads = u.quads;
            folder.gridCells = 4;
            folder.route = zbtest::doorRoute(u.rec);
            if (u.rec.name == "room_start") folder.spawnPoints = {{7, 0, 0, 0, 0, 0, 1, 1}};
            zbtest::writeCaveUnit(tree, folder);
        }
        tree.write("user/Dorrit/mapunits/units/units.txt", zbtest::writeUnitList(recs));
        zbtest::CaveFloorRec floor;
        floor.ints = {{"f000", 0}, {"f001", 0}, {"f002", 0}, {"f003", 0}, {"f004", 0}, {"f005", 15}, {"f014", 50}};
        floor.floats = {{"f006", 0.3f}};
        floor.strings = {{"f008", "units.txt"}};
        caveText = zbtest::writeCaveInfo(1, {floor});
        RamStream s(caveText.data(), int(caveText.size()));
        s.mode = STREAM_MODE_TEXT;
        cave.read(s, "caveinfo.txt");
    }
};

Bench& bench() {
    static Bench* b = new Bench();
    return *b;
}

// A floor lives on a section heap of its own, released whole as the cave
// section releases it.
struct SectionHeap {
    SectionHeap() : heap(QKRExpHeap::create(64u << 20, QKRHeap::getRootHeap(), false)) {
        previous = heap->becomeCurrentHeap();
    }
    ~SectionHeap() {
        previous->becomeCurrentHeap();
        heap->destroy();
    }
    QKRHeap* heap;
    QKRHeap* previous;
};

// The floor's unit list with its spawn points, read once as the room map
// reads it.
Game::UnitList& unitList() {
    static Game::UnitList* list = [] {
        auto* l = new Game::UnitList();
        std::vector<zbtest::UnitRec> recs;
        for (const BenchUnit& u : benchUnits()) recs.push_back(u.rec);
        const std::string text = zbtest::writeUnitList(recs);
        RamStream s(const_cast<char*>(text.data()), int(text.size()));
        s.mode = STREAM_MODE_TEXT;
        Game::readUnitList(s, "units.txt", *l);
        const std::string spots = zbtest::writeSpawnPoints({{7, 0, 0, 0, 0, 0, 1, 1}});
        RamStream g(const_cast<char*>(spots.data()), int(spots.size()));
        g.mode = STREAM_MODE_TEXT;
        l->units[0].mBaseGen.read(g);
        return l;
    }();
    return *list;
}

Game::RoomMapMgr* newFloorMap() {
    Game::UnitList& list = unitList();
    for (int i = 0; i < list.count; ++i) list.units[i].mUnit = nullptr;
    auto* map = new Game::RoomMapMgr(&bench().cave);
    Game::mapMgr = map;
    map->mFloorInfo = bench().cave.getFloorInfo(0);
    map->setUnitDescriptions(list.units, list.count);
    pc_srand(12345);
    return map;
}

// The units the floor uses, from one generation.
const std::vector<std::string>& usedUnits() {
    static std::vector<std::string> names = [] {
        unitList(); // on the root heap: it outlives every floor
        // The names live in the unit list; the strings are made once the
        // floor's heap is gone.
        const char* used[64];
        int count = 0;
        {
            SectionHeap section;
            Game::RoomMapMgr* map = newFloorMap();
            cave_gen_create(*map, unitList().units, unitList().count, map->mFloorInfo, false, nullptr);
            for (int i = 0; i < map->mUnitMgr.getCount() && count < 64; ++i)
                used[count++] = map->mUnitMgr.getAt(i)->mUnitName;
            delete map;
            cave_gen_destroy();
        }
        return std::vector<std::string>(used, used + count);
    }();
    return names;
}

// createRandomMap's steps with the units' archives read untimed: the
// generation, the rooms and the merged collision.
void BM_CaveFloorBuild(benchmark::State& state) {
    bench();
    unitList(); // on the root heap: it outlives every floor
    int rooms = 0, triangles = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            SectionHeap section;
            Game::RoomMapMgr* map = newFloorMap();
            state.ResumeTiming();
            cave_gen_create(*map, unitList().units, unitList().count, map->mFloorInfo, false, nullptr);
            state.PauseTiming();
            map->loadUnits();
            state.ResumeTiming();
            map->beginRooms();
            cave_gen_setup_rooms(*map);
            map->finishRooms();
            map->createGlobalCollision();
            state.PauseTiming();
            rooms = map->mRoomCount;
            triangles = map->mFloorTriangles->num;
            delete map;
            cave_gen_destroy();
        }
        state.ResumeTiming();
    }
    // A floor of one room or no collision built nothing of a cave.
    if (zbbench::require_work(state, "placed units", rooms, 2)) zbbench::require_work(state, "triangles", triangles, 1);
}
BENCHMARK(BM_CaveFloorBuild)->Unit(benchmark::kMillisecond)->Repetitions(zbbench::repetitions(5));

void BM_CaveUnitArchives(benchmark::State& state) {
    bench();
    const std::vector<std::string>& names = usedUnits();
    double modelsRead = 0;
    for (auto _ : state) {
        SectionHeap section;
        Game::MapUnitMgr mgr;
        for (const std::string& name : names) {
            auto* unit = new Game::MapUnit();
            mgr.add(unit);
            mgr.loadUnit(unit, ("user/Dorrit/mapunits/arc/" + name).c_str());
            modelsRead += unit->mModelData ? 1 : 0;
        }
        benchmark::DoNotOptimize(mgr.root.child);
    }
    state.counters["units"] = double(names.size());
    // Every unit's model read from its archive: a missing archive loads
    // nothing, and quickly.
    zbbench::require_work(state, "models_read", modelsRead / double(state.iterations()),
                          std::max(1.0, double(names.size())));
}
BENCHMARK(BM_CaveUnitArchives)->Unit(benchmark::kMillisecond)->Repetitions(zbbench::repetitions(5));

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(
        argc, argv,
        [] {
            return std::vector<zbbench::Ratio>{
                {"a 15-room cave floor built with its collision against reading its units' archives",
                 "BM_CaveFloorBuild", "BM_CaveUnitArchives", 3.0},
            };
        },
        [] {
            return std::vector<zbbench::Limit>{
                {"a 15-room cave floor built with its collision", "BM_CaveFloorBuild", 0.25}};
        });
}

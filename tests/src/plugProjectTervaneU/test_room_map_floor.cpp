// A whole cave floor from the disc: the unit list, the units' archives and
// spawn points, generated and turned into rooms.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "Game/Sections/BaseGameSection.h"
#include "Game/Cave/CaveInfo.h"
#include "Game/GameLightMgr.h"
#include "Game/GameSystem.h"
#include "Game/Map/WayPoint.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "SysShape/Model.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "room_map_fixture.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/cave_unit_files.h"

using heaptest::inChild;
using heaptest::makeRoot;

namespace {

class RoomMapFloor : public zbtest::AssetsTreeTest {
protected:
    // One 3 x 3 room with a start spot at height 20 and one door, and the cap
    // that closes it; the cap's "layout.txt" counts more points than it holds.
    void writeFloor() {
        tree.write("user/Dorrit/mapunits/units/units.txt",
                   zbtest::writeUnitList({{"room_s", 3, 3, 1, 0, {0, 0}, {zbtest::unitDoor(0, 1)}},
                                          {"cap", 1, 1, 0, 0, {0, 0}, {zbtest::unitDoor(0, 0)}}}));
        zbtest::CaveUnitFolder room;
        room.name = "room_s";
        room.sizeX = room.sizeZ = 3;
        room.floorY = 20;
        room.route = {{0, {1}, 0, 0, -255, 20}, {1, {0}, 0, 0, 0, 40}};
        room.spawnPoints = {{7, 0, 20, 0, 0, 0, 1, 1}};
        zbtest::writeCaveUnit(tree, room);
        zbtest::CaveUnitFolder cap;
        cap.name = "cap";
        cap.route = {{0, {1}, 0, 0, -85, 20}, {1, {0}, 0, 0, 0, 20}};
        cap.layoutText = "5\t# spawn points\r\n0 0 0 0 0 0 1 1\r\n";
        zbtest::writeCaveUnit(tree, cap);
        zbtest::RarcWriter sky("sky");
        sky.root().file("model.bmd", zbtest::boxModel(1000, 1000, 500));
        tree.write("user/Tervane/map/vrbox/sky.szs", zbtest::yaz0_compress(sky.build()));
    }
};

std::string caveText(const char* lightFile = nullptr) {
    zbtest::CaveFloorRec floor;
    floor.ints = {{"f000", 0}, {"f001", 0}, {"f002", 0}, {"f003", 0}, {"f004", 0}, {"f005", 1}, {"f014", 0}};
    floor.floats = {{"f006", 0.0f}};
    floor.strings = {{"f008", "units.txt"}, {"f00A", "sky"}};
    if (lightFile) floor.strings.push_back({"f009", lightFile});
    return zbtest::writeCaveInfo(1, {floor});
}

// The first floor of `cave`, read from caveText(), generated from the disc
// with a fixed seed; the map is the global one.
Game::RoomMapMgr* generateFirstFloor(Game::Cave::CaveInfo& cave) {
    std::string text = caveText();
    RamStream s(text.data(), int(text.size()));
    s.mode = STREAM_MODE_TEXT;
    HCHECK(cave.read(s, "caveinfo.txt"));
    auto* map = new Game::RoomMapMgr(&cave);
    Game::mapMgr = map;
    pc_srand(1);
    map->createRandomMap(0, nullptr);
    return map;
}

TEST_F(RoomMapFloor, AGeneratedFloorStartsAboveItsSpotAndJoinsItsDoors) {
    writeFloor();
    auto r = inChild([] {
        makeRoot(32u << 20);
        Game::Cave::CaveInfo cave;
        Game::RoomMapMgr* map = generateFirstFloor(cave);
        HCHECK_EQ(map->mRoomCount, 2);
        Vector3f start;
        map->getStartPosition(start, 0);
        HCHECK(std::fabs(start.y - 70.0f) < 1e-3f);
        // The cap's door waypoint is the room's: three waypoints, not four.
        HCHECK_EQ(int(map->route->numWayPoints), 3);
        Game::MapRoom* room = map->getRoom(0);
        Game::MapRoom* cap = map->getRoom(1);
        HCHECK(room && cap && room->mDoorCount == 1 && cap->mDoorCount == 1);
        if (room && cap) {
            const Vector3f sum = room->mDoors[0].outward + cap->mDoors[0].outward;
            HCHECK(std::fabs(sum.x) < 1e-4f && std::fabs(sum.z) < 1e-4f);
            HCHECK(room->mDoors[0].wayPoint == cap->mDoors[0].wayPoint);
            HCHECK(map->route->getWayPoint(room->mDoors[0].wayPoint)->position.y == 0.0f);
        }
        // The backdrop stands over the middle of the floor.
        HCHECK(map->mBackdrop != nullptr);
        if (map->mBackdrop) {
            BoundBox box;
            map->getBoundBox(box);
            const float* m = &map->mBackdrop->q3dModel->baseMatrix[0][0];
            HCHECK(std::fabs(m[3] - (box.min.x + box.max.x) / 2.0f) < 1e-2f && m[7] == 0.0f);
            HCHECK(std::fabs(m[11] - (box.min.z + box.max.z) / 2.0f) < 1e-2f);
        }
        delete map;
    });
    EXPECT_CHILD_OK(r);
    const size_t at = r.out.find("[Cave] user/Dorrit/mapunits/arc/cap/texts.szs/layout.txt refused");
    EXPECT_NE(at, std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("[Cave]", at + 1), std::string::npos) << r.out;
}

// A unit's archive that is damaged, or a unit list the disc lacks, stops
// the floor and names that file to the player.
TEST_F(RoomMapFloor, ADamagedUnitArchiveOrAMissingUnitListIsNamed) {
    const struct {
        const char* damaged; // overwritten with bytes that are no archive; null: the list removed
        const char* told;
    } cases[] = {
        {"user/Dorrit/mapunits/arc/cap/texts.szs", "user/Dorrit/mapunits/arc/cap/texts.szs is damaged"},
        {"user/Dorrit/mapunits/arc/room_s/arc.szs", "user/Dorrit/mapunits/arc/room_s/arc.szs is damaged"},
        {nullptr, "user/Dorrit/mapunits/units/units.txt is missing"},
    };
    for (const auto& c : cases) {
        writeFloor();
        if (c.damaged)
            tree.write(c.damaged, std::string("no archive at all"));
        else
            std::filesystem::remove(tree.assets() / "user/Dorrit/mapunits/units/units.txt");
        auto r = inChild([] {
            makeRoot(32u << 20);
            Game::Cave::CaveInfo cave;
            generateFirstFloor(cave);
        });
        EXPECT_FALSE(r.exited_with(0)) << c.told;
        EXPECT_NE(r.err.find(c.told), std::string::npos) << r.err;
    }
}

// The floor's light file from the cave folder goes to the section's light
// manager; a floor whose light file the disc lacks keeps the lights as they
// are.
TEST_F(RoomMapFloor, TheFloorsLightFileGoesToTheSectionsLightManager) {
    writeFloor();
    tree.write("user/Yovan/cave/spot_light.ini", std::string("0001 1\n"));
    for (const char* name : {"spot_light.ini", "missing.ini"}) {
        auto r = inChild([name] {
            makeRoot(32u << 20);
            std::string text = caveText(name);
            RamStream s(text.data(), int(text.size()));
            s.mode = STREAM_MODE_TEXT;
            Game::Cave::CaveInfo cave;
            HCHECK(cave.read(s, "caveinfo.txt"));
            struct Section final : Game::BaseGameSection {
            } section;
            Game::GameLightMgr lights("lights");
            section.mLightMgr = &lights;
            Game::GameSystem system(&section);
            Game::gameSystem = &system;
            auto* map = new Game::RoomMapMgr(&cave);
            Game::mapMgr = map;
            pc_srand(1);
            map->createRandomMap(0, nullptr);
            const bool present = std::string(name) == "spot_light.ini";
            HCHECK_EQ(lights.mLoadCount, present ? 1 : 0);
            HCHECK_EQ(lights.mSetting.mType, present ? 1 : 0);
            delete map;
            Game::gameSystem = nullptr;
        });
        EXPECT_CHILD_OK(r) << name;
    }
}

} // namespace

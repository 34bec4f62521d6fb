// A cave floor built in a test child: unit descriptions read from the unit
// list writer, the units' archives from the test disc, rooms made as the
// generator's hand-over makes them.
#pragma once

#include <string>
#include <vector>

#include "Game/Map/MapUnitInterface.h"
#include "Game/ObjectLayout.h"
#include "Game/Map/RoomLink.h"
#include "Game/Map/RoomMapMgr.h"
#include "Stream.h"
#include "tests/support/cave_text_writer.h"

namespace roomtest {

struct PlacedRoom {
    std::string unit;
    float x = 0, z = 0; // centre in cells
    int rotation = 0;
    // Per door: linked door index and linked room (-1: open).
    std::vector<std::pair<int, int>> links;
    Game::ObjectLayoutInfo* objects = nullptr;
};

inline Game::RoomLink* makeLinks(const std::vector<std::pair<int, int>>& links) {
    auto* root = new Game::RoomLink;
    for (size_t d = 0; d < links.size(); ++d) {
        auto* l = new Game::RoomLink;
        l->mDoorIndex = int16_t(d);
        l->mLinkedDoorIndex = int16_t(links[d].first);
        l->mLinkedNodeIndex = int16_t(links[d].second);
        root->add(l);
    }
    return root;
}

// When the floor's map becomes the global map: at its making, or as the cave
// section makes it, once its rooms exist.
enum class MapGlobal { AtOnce, AfterRooms };

// Runs in the child: the map is the current map manager (from the start, or
// once built).
class Floor {
public:
    explicit Floor(const std::vector<zbtest::UnitRec>& units, MapGlobal global = MapGlobal::AtOnce) : global(global) {
        const std::string text = zbtest::writeUnitList(units);
        RamStream s(const_cast<char*>(text.data()), int(text.size()));
        s.mode = STREAM_MODE_TEXT;
        Game::readUnitList(s, "units.txt", list);
        map = new Game::RoomMapMgr(nullptr);
        Game::mapMgr = global == MapGlobal::AtOnce ? map : nullptr;
        map->setUnitDescriptions(list.units, list.count);
    }

    void build(const std::vector<PlacedRoom>& rooms) {
        for (const PlacedRoom& r : rooms) map->useUnit(r.unit.c_str());
        map->loadUnits();
        map->beginRooms();
        map->allocRooms(int(rooms.size()));
        for (size_t i = 0; i < rooms.size(); ++i)
            map->receiveRoom(int(i), rooms[i].unit.c_str(), rooms[i].x, rooms[i].z, rooms[i].rotation,
                             makeLinks(rooms[i].links), rooms[i].objects);
        map->finishRooms();
        Game::mapMgr = map;
    }

    MapGlobal global;
    Game::UnitList list;
    Game::RoomMapMgr* map = nullptr;
};

// Object nodes a test lists by kind.
struct Node : public Game::ObjectLayoutNode {
    int id = 0, subType = 0, count = 1, door = -1, carried = 0;
    float angle = 0, x = 0, z = 0, life = 0;
    int getObjectId() override { return id; }
    int getSubType() override { return subType; }
    int getCount() override { return count; }
    float getAngle() override { return angle; }
    int getDoorIndex() override { return door; }
    void getPositionXZ(float& ox, float& oz) override {
        ox = x;
        oz = z;
    }
    int getCarriedItem() override { return carried; }
    float getGateLife() override { return life; }
};

struct Layout : public Game::ObjectLayoutInfo {
    std::vector<Node> nodes[kKindCount];
    int getCount(int kind) override { return int(nodes[kind].size()); }
    Game::ObjectLayoutNode* getNode(int kind, int index) override { return &nodes[kind][size_t(index)]; }
};

} // namespace roomtest

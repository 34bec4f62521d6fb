// A floor's units for the generator's tests: a unit list written by the
// fixture writer, read, and turned into the layout's catalogue and kind lists
// (templates in catalogue order).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Game/Cave/CaveInfo.h"
#include "Game/Cave/RandMapLayout.h"
#include "Game/Map/MapUnitInterface.h"
#include "Stream.h"
#include "tests/support/cave_text_writer.h"

namespace cavetest {

using zbtest::unitDoor;
using zbtest::UnitRec;

// Rooms, corridors and caps enough to close any door: the start room has a
// door on each side.
inline std::vector<UnitRec> standardUnits() {
    return {
        {"room_start", 3, 3, 1, 0, {0, 0}, {unitDoor(0, 1), unitDoor(1, 1), unitDoor(2, 1), unitDoor(3, 1)}},
        {"room_b", 2, 2, 1, 0, {0, 0}, {unitDoor(0, 0), unitDoor(2, 1)}},
        {"room_c", 2, 3, 1, 0, {0, 0}, {unitDoor(1, 0), unitDoor(3, 2), unitDoor(2, 1)}},
        {"way", 1, 1, 2, 0, {0, 0}, {unitDoor(0, 0), unitDoor(2, 0)}},
        {"corner", 1, 1, 2, 0, {0, 0}, {unitDoor(0, 0), unitDoor(1, 0)}},
        {"tee", 1, 1, 2, 0, {0, 0}, {unitDoor(0, 0), unitDoor(1, 0), unitDoor(3, 0)}},
        {"long", 1, 2, 2, 0, {0, 0}, {unitDoor(0, 0), unitDoor(2, 0)}},
        {"cap", 1, 1, 0, 0, {0, 0}, {unitDoor(0, 0)}},
    };
}

class CaveUnits {
public:
    // `startRooms`: names of the units that get a start spot.
    explicit CaveUnits(const std::vector<UnitRec>& units, const std::vector<std::string>& startRooms = {"room_start"}) {
        std::string text = zbtest::writeUnitList(units);
        RamStream s(text.data(), int(text.size()));
        s.mode = STREAM_MODE_TEXT;
        EXPECT_TRUE(Game::readUnitList(s, "units.txt", list));
        std::string spots = zbtest::writeSpawnPoints({{7, 10, 0, 20, 0, 0, 1, 1}, {0, 0, 0, 0, 0, 50, 1, 1}});
        for (int i = 0; i < list.count; ++i) {
            for (const std::string& name : startRooms)
                if (name == list.units[i].mUnitName) {
                    RamStream g(spots.data(), int(spots.size()));
                    g.mode = STREAM_MODE_TEXT;
                    EXPECT_TRUE(list.units[i].mBaseGen.read(g));
                }
            Game::Cave::makeCatalogue(layout, list.units[i], i);
        }
        for (CNode* c = layout.mCatalogue.child; c; c = c->next) {
            auto* node = static_cast<Game::Cave::MapNode*>(c);
            layout.mKindLists[node->getUnitKind()].add(new Game::Cave::MapNode(node->mUnit));
        }
    }

    Game::Cave::MapNode* catalogueNode(const char* name, int rotation) {
        for (CNode* c = layout.mCatalogue.child; c; c = c->next) {
            auto* node = static_cast<Game::Cave::MapNode*>(c);
            if (std::string(node->getUnitName()) == name && node->getRotation() == rotation) return node;
        }
        return nullptr;
    }

    Game::UnitList list;
    Game::Cave::RandMapLayout layout;
};

} // namespace cavetest

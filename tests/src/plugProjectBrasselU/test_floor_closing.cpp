// Generated floors grow from their units until every door is closed, given
// rooms of one to four doors, the 1 x 1 corridors and a cap.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "Game/Cave/RandMapMgr.h"
#include "tests/src/plugProjectBrasselU/rand_floor.h"

namespace {

using Game::Cave::MapNode;
using Game::Cave::RandMapMgr;
using Game::Cave::UnitData;
using zbtest::CaveUnitFixture;
using zbtest::unitDoor;

// A room whose doors all reach each other 30 units apart.
CaveUnitFixture room(const std::string& name, int sizeX, int sizeZ, const std::vector<std::pair<int, int>>& doors) {
    std::vector<zbtest::UnitDoorRec> recs;
    for (size_t d = 0; d < doors.size(); ++d) {
        std::vector<zbtest::UnitDoorLinkRec> links;
        for (size_t o = 0; o < doors.size(); ++o)
            if (o != d) links.push_back({300.0f, int(o), 0});
        recs.push_back(unitDoor(doors[d].first, doors[d].second, links));
    }
    return {{name, sizeX, sizeZ, 1, 0, {0, 0}, recs}, {}};
}

std::vector<CaveUnitFixture> closingUnits() {
    std::vector<CaveUnitFixture> units = {
        zbtest::fourDoorRoom("room_cross"),
        room("room_end", 2, 2, {{0, 1}}),
        room("room_hall", 2, 3, {{0, 0}, {2, 1}}),
        room("room_fork", 3, 2, {{1, 0}, {3, 1}, {2, 2}}),
        {{"way", 1, 1, 2, 0, {0, 0}, {unitDoor(0, 0, {{170.0f, 1, 0}}), unitDoor(2, 0, {{170.0f, 0, 0}})}}, {}},
        {{"cap", 1, 1, 0, 0, {0, 0}, {unitDoor(0, 0)}}, {}}};
    for (CaveUnitFixture& piece : zbtest::turningCorridors()) units.push_back(piece);
    return units;
}

std::string layoutOf(RandMapMgr& mgr) {
    std::ostringstream out;
    for (CNode* c = mgr.mLayout.mPlaced.child; c; c = c->next) {
        auto* node = static_cast<MapNode*>(c);
        out << node->getUnitName() << " r" << node->getRotation() << " " << node->mX << "," << node->mY << ";";
    }
    return out.str();
}

int countKind(RandMapMgr& mgr, int kind) {
    int n = 0;
    for (CNode* c = mgr.mLayout.mPlaced.child; c; c = c->next) n += static_cast<MapNode*>(c)->getUnitKind() == kind;
    return n;
}

int countOpenDoors(RandMapMgr& mgr) {
    int open = 0;
    for (CNode* c = mgr.mLayout.mPlaced.child; c; c = c->next)
        for (int i = 0; i < static_cast<MapNode*>(c)->getNumDoors(); ++i)
            open += !static_cast<MapNode*>(c)->isDoorSet(i);
    return open;
}

void expectClosedFloor(RandMapMgr& mgr) {
    for (CNode* a = mgr.mLayout.mPlaced.child; a; a = a->next) {
        auto* na = static_cast<MapNode*>(a);
        for (int i = 0; i < na->getNumDoors(); ++i) {
            const Game::Cave::DoorLinkInfo& link = na->mDoorLinks[i];
            ASSERT_NE(link.mNode, nullptr) << na->getUnitName() << " door " << i << " left open";
            EXPECT_EQ(link.mNode->mDoorLinks[link.mDoorIndex].mNode, na);
        }
        for (CNode* b = a->next; b; b = b->next) {
            auto* nb = static_cast<MapNode*>(b);
            const bool apart = na->mX + na->getSizeX() <= nb->mX || nb->mX + nb->getSizeX() <= na->mX ||
                               na->mY + na->getSizeY() <= nb->mY || nb->mY + nb->getSizeY() <= na->mY;
            EXPECT_TRUE(apart) << na->getUnitName() << " overlaps " << nb->getUnitName();
        }
    }
}

TEST(FloorClosing, SeededFloorsCloseEveryDoorAndRepeat) {
    for (int rooms : {2, 4, 8}) {
        for (uint32_t seed : {1u, 7u, 15u, 42u, 1234u, 90210u}) {
            SCOPED_TRACE("rooms " + std::to_string(rooms) + " seed " + std::to_string(seed));
            Game::Cave::FloorInfo floor;
            floor.mParms.mRoomCount.value = rooms;
            floor.mParms.mCorridorRatio.value = 0.3f;
            floor.mParms.mMaxCaps.value = 40;
            zbtest::RandFloor gen(closingUnits(), &floor);
            const std::string first = layoutOf(gen.generate(seed));
            expectClosedFloor(gen.mgr());
            EXPECT_EQ(countKind(gen.mgr(), UnitData::kRoom), rooms);
            EXPECT_GT(countKind(gen.mgr(), UnitData::kCap), 0);
            EXPECT_EQ(layoutOf(gen.generate(seed)), first);
        }
    }
}

// A join that cannot turn goes straight on: two open doors side by side that
// face one way are lengthened together, each still the other's nearest, so
// the closer never runs and the round bound ends the floor with them open.
TEST(FloorClosing, StraightPiecesAloneRunTwoSameFacingDoorsOnToTheRoundBound) {
    Game::Cave::FloorInfo floor;
    zbtest::stockCaveFloor(floor, 4, 0, 0, 0);
    zbtest::RandFloor gen(zbtest::caveFloorUnits(), &floor);
    RandMapMgr& mgr = gen.generate(2);
    EXPECT_EQ(countKind(mgr, UnitData::kCap), 0);
    EXPECT_GT(countOpenDoors(mgr), 0);
    // One unit a round: the three rooms after the start room, then corridors.
    EXPECT_EQ(countKind(mgr, UnitData::kCorridor), Game::Cave::RandMapUnit::kMaxRounds - 3);
}

} // namespace

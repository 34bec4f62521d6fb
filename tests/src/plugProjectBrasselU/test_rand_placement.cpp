/*
 * Generates floors made of one doorless room and checks where the start, hole, geyser, enemies,
 * plants and items end up. Each test fills a FloorInfo, describes the room's spawn spots, and
 * hands both to RandFloor, whose generate call takes a seed and returns the manager to inspect.
 * With a single room at a known place, the spot coordinates are distances from the start spot,
 * which lets a test put a spot exactly on a limit. Results are read from the manager's units or
 * from the object lists hanging on the placed nodes.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Game/Cave/RandMapMgr.h"
#include "sysMath.h"
#include "tests/src/plugProjectBrasselU/rand_floor.h"

namespace {

using Game::Cave::BaseGen;
using Game::Cave::EnemyNode;
using Game::Cave::FloorInfo;
using Game::Cave::MapNode;
using Game::Cave::RandFixObjUnit;
using Game::Cave::RandTekiUnit;
using Game::Cave::TekiInfo;
using zbtest::CaveUnitFixture;
using zbtest::RandFloor;
using zbtest::SpawnPointRec;
using zbtest::spot;

// A doorless room: the whole floor, its start spot at the unit's centre.
CaveUnitFixture loneRoom(std::vector<SpawnPointRec> spots) {
    // The start spot always goes in at (0, 0), so tests list only the spots they are about, and a
    // spot at (0, z) lies exactly z from the start.
    spots.insert(spots.begin(), spot(BaseGen::kStart, 0.0f, 0.0f));
    return {{"room_lone", 4, 4, 1, 0, {0, 0}, {}}, spots};
}

// Declare it before the RandFloor that is given the address of info, so that it is destroyed later
// than that user.
struct Floor {
    FloorInfo info;
    explicit Floor(int roomCount = 1) { info.mParms.mRoomCount.value = roomCount; }
};

TEST(RandFixObj, WorldDirectionOfRotationThreeIsAQuarterTurn) {
    Floor floor;
    RandFloor gen({loneRoom({})}, &floor.info);
    auto& mgr = gen.generate(1);
    Game::Cave::MapNode* turned = nullptr;
    // The catalogue holds the room in its rotations, whether placed or not, so the test need not
    // wait for a draw that turns the room.
    for (CNode* c = mgr.mLayout.mCatalogue.child; c; c = c->next)
        if (static_cast<MapNode*>(c)->getRotation() == 3) turned = static_cast<MapNode*>(c);
    ASSERT_NE(turned, nullptr);
    // A null spot asks for the direction of the node alone. Rotation 3 gives a quarter turn, not
    // three quarters, so world angles run against the rotation index.
    EXPECT_NEAR(turned->getBaseGenGlobalDirection(nullptr), kHalfPi, 1e-5f);
}

// The exit keeps 150 units from the start spot inside the start room.
TEST(RandFixObj, ExitSpotCloserThan150ToTheStartIsRefused) {
    // The limit itself is allowed: the spot at 149 is refused and the one at 150 taken. As it is
    // the only exit spot, a refusal leaves the hole without a node.
    for (const float z : {149.0f, 150.0f}) {
        Floor floor;
        RandFloor gen({loneRoom({spot(BaseGen::kExit, 0.0f, z)})}, &floor.info);
        auto& mgr = gen.generate(7);
        RandFixObjUnit& fix = *mgr.mFixObjUnit;
        ASSERT_NE(fix.mNodes[RandFixObjUnit::kStart], nullptr);
        if (z < 150.0f) {
            EXPECT_EQ(fix.mNodes[RandFixObjUnit::kHole], nullptr) << z;
        } else {
            ASSERT_NE(fix.mSpots[RandFixObjUnit::kHole], nullptr) << z;
            EXPECT_EQ(fix.mSpots[RandFixObjUnit::kHole]->mType, BaseGen::kExit);
        }
    }
}

TEST(RandFixObj, LastFloorHasAGeyserAndNoHole) {
    Floor floor;
    // Two exit spots, both 300 from the start, are offered. The geyser needs one, so the missing
    // hole can't be put down to a lack of room.
    RandFloor gen({loneRoom({spot(BaseGen::kExit, 0.0f, 300.0f), spot(BaseGen::kExit, 300.0f, 0.0f)})}, &floor.info,
                  true);
    RandFixObjUnit& fix = *gen.generate(3).mFixObjUnit;
    EXPECT_EQ(fix.mNodes[RandFixObjUnit::kHole], nullptr);
    EXPECT_NE(fix.mSpots[RandFixObjUnit::kGeyser], nullptr);
}

TEST(RandFixObj, StartPositionIsTheSpotRaisedBy50) {
    Floor floor;
    RandFloor gen({loneRoom({})}, &floor.info);
    auto& mgr = gen.generate(5);
    const Vector3f spotPos = mgr.mFixObjUnit->getFixPosition(RandFixObjUnit::kStart);
    const Vector3f start = mgr.getStartPosition(0);
    EXPECT_FLOAT_EQ(start.x, spotPos.x);
    EXPECT_FLOAT_EQ(start.y, spotPos.y + 50.0f);
    EXPECT_FLOAT_EQ(start.z, spotPos.z);
}

// Weight w: w / 10 placed for certain, w % 10 the weight of the draw.
TEST(RandTeki, TargetsSplitWeightsIntoGuaranteedAndDrawn) {
    struct Case {
        int weight;
        int maxEnemies;
        // The target is the larger of the guaranteed count and the maximum. Weight 23 guarantees
        // 23 / 10 = 2: with maximum 2 nothing is left to draw, with maximum 5 three more are
        // drawn. Weight 60 guarantees 6 and passes a maximum of 4.
        int target;
    } cases[] = {{23, 2, 2}, {23, 5, 5}, {5, 0, 0}, {60, 4, 6}};
    for (const Case& c : cases) {
        Floor floor;
        floor.info.mParms.mMaxEnemies.value = c.maxEnemies;
        zbtest::addCaveEnemy(floor.info, 12, c.weight, TekiInfo::kSpawnEasy);
        RandFloor gen({loneRoom({})}, &floor.info);
        auto& mgr = gen.generate(11);
        EXPECT_EQ(mgr.mTekiUnit->mTarget[RandTekiUnit::kEasy], c.target) << c.weight << " " << c.maxEnemies;
    }
}

TEST(RandTeki, MaximumZeroPlacesNoEnemyButPlantsStill) {
    Floor floor;
    floor.info.mParms.mMaxEnemies.value = 0;
    // Weight 30 would guarantee three enemies, and a hard spot is free for one, yet a maximum of 0
    // cancels even the guaranteed ones. Plants are not counted against this maximum.
    zbtest::addCaveEnemy(floor.info, 12, 30, TekiInfo::kSpawnHard);
    TekiInfo* plant = zbtest::addCaveEnemy(floor.info, 0, 1, TekiInfo::kSpawnPlant);
    RandFloor gen({loneRoom({spot(BaseGen::kHard, 400.0f, 0.0f), spot(BaseGen::kPlant, 0.0f, 400.0f)})}, &floor.info);
    auto& mgr = gen.generate(2);
    int plants = 0, others = 0;
    zbtest::forEachObject(mgr, &MapNode::mEnemyRoot, [&](MapNode*, CNode* o) {
        (static_cast<EnemyNode*>(o)->getTekiInfo() == plant ? plants : others)++;
    });
    EXPECT_EQ(plants, 1);
    EXPECT_EQ(others, 0);
}

TEST(RandTeki, GuaranteedCountsBeyondTheMaximumAreAllPlaced) {
    Floor floor;
    floor.info.mParms.mMaxEnemies.value = 4;
    zbtest::addCaveEnemy(floor.info, 12, 60, TekiInfo::kSpawnHard);
    std::vector<SpawnPointRec> spots;
    // Eight spots for six guaranteed enemies, so the spots don't limit the result. They run from x
    // -300 to 260 at z 320, which keeps them all more than 300 from the start.
    for (int i = 0; i < 8; ++i) spots.push_back(spot(BaseGen::kHard, -300.0f + 80.0f * float(i), 320.0f));
    RandFloor gen({loneRoom(spots)}, &floor.info);
    EXPECT_EQ(zbtest::countObjects(gen.generate(4), &MapNode::mEnemyRoot), 6);
}

TEST(RandTeki, SpecialSpotKeeps300FromTheStart) {
    for (const float z : {299.9f, 300.0f}) {
        Floor floor;
        floor.info.mParms.mMaxEnemies.value = 1;
        // Weight 10 guarantees exactly one enemy, so a count of 0 can only come from the spot
        // being refused. The limit of 300 is itself allowed.
        zbtest::addCaveEnemy(floor.info, 12, 10, TekiInfo::kSpawnSpecial);
        RandFloor gen({loneRoom({spot(BaseGen::kSpecial, 0.0f, z)})}, &floor.info);
        const int placed = zbtest::countObjects(gen.generate(9), &MapNode::mEnemyRoot);
        EXPECT_EQ(placed, z < 300.0f ? 0 : 1) << z;
    }
}

// A spot of radius 0 draws every member at one point: the push has no
// direction, so they stay there, facing the table's answer for no offset.
TEST(RandTeki, GroupOnAPointStaysTogether) {
    Floor floor;
    floor.info.mParms.mMaxEnemies.value = 3;
    zbtest::addCaveEnemy(floor.info, 12, 30, TekiInfo::kSpawnEasy);
    // Group size is fixed at 3 by equal bounds, and the radius is left at its default of 0, so a
    // single spot has to take all three guaranteed enemies.
    RandFloor gen({loneRoom({spot(BaseGen::kEasy, 0.0f, 400.0f, 3, 3)})}, &floor.info);
    auto& mgr = gen.generate(6);
    std::vector<Vector3f> positions;
    zbtest::forEachObject(mgr, &MapNode::mEnemyRoot,
                          [&](MapNode*, CNode* o) { positions.push_back(static_cast<EnemyNode*>(o)->mPosition); });
    // An ASSERT, because the loop below reads positions[0], which must exist.
    ASSERT_EQ(positions.size(), 3u);
    for (const Vector3f& p : positions) {
        EXPECT_FLOAT_EQ(p.x, positions[0].x);
        EXPECT_FLOAT_EQ(p.z, positions[0].z);
    }
}

// Members drawn within the spot's radius end at least about 35 apart.
TEST(RandTeki, GroupMembersStandApart) {
    Floor floor;
    floor.info.mParms.mMaxEnemies.value = 4;
    zbtest::addCaveEnemy(floor.info, 12, 40, TekiInfo::kSpawnEasy);
    RandFloor gen({loneRoom({spot(BaseGen::kEasy, 0.0f, 400.0f, 4, 4, 20.0f)})}, &floor.info);
    auto& mgr = gen.generate(21);
    std::vector<Vector3f> p;
    zbtest::forEachObject(mgr, &MapNode::mEnemyRoot,
                          [&](MapNode*, CNode* o) { p.push_back(static_cast<EnemyNode*>(o)->mPosition); });
    ASSERT_EQ(p.size(), 4u);
    // Four points within a circle of radius 20 can't all be more than about 28.3 apart, the side
    // of the square inscribed in it. Passing 30 therefore needs the push after the draw; the
    // margin below 35 allows for pairs that are not pushed quite the whole way.
    for (size_t i = 0; i < p.size(); ++i)
        for (size_t j = i + 1; j < p.size(); ++j) EXPECT_GT(std::hypot(p[i].x - p[j].x, p[i].z - p[j].z), 30.0f);
}

// A spot's maximum far below 0 gives groups of negative size, which place
// nothing but still count: the counts stop at the bottom of their range
// instead of wrapping round to large positive ones.
TEST(RandTeki, NegativeGroupSizesStopAtTheEndOfTheRange) {
    Floor floor;
    floor.info.mParms.mMaxEnemies.value = 5;
    // Weight 1 guarantees none and only takes part in the draw, so the target of 5 has to be
    // reached by drawing groups.
    zbtest::addCaveEnemy(floor.info, 12, 1, TekiInfo::kSpawnEasy);
    // The size is one above INT32_MIN. A first group brings the count to -2147483647, and a second
    // would go below the range, where a plain signed addition is undefined in C++; the count is
    // held at INT32_MIN instead.
    RandFloor gen({loneRoom({spot(BaseGen::kEasy, 0.0f, 400.0f, -2147483647, -2147483647)})}, &floor.info);
    auto& mgr = gen.generate(12);
    EXPECT_EQ(mgr.mTekiUnit->mPlaced[RandTekiUnit::kEasy], INT32_MIN);
    EXPECT_EQ(zbtest::countObjects(mgr, &MapNode::mEnemyRoot), 0);
}

// Plant-type weights are counts: weight 3 with two free plant spots places
// two and stops there.
TEST(RandPlant, WeightIsACountUpToTheFreeSpots) {
    Floor floor;
    // Under the enemy rule weight 3 would guarantee 3 / 10 = 0. Here it asks for three plants, and
    // running out of spots must end the placing.
    TekiInfo* plant = zbtest::addCaveEnemy(floor.info, 0, 3, TekiInfo::kSpawnPlant);
    RandFloor gen({loneRoom({spot(BaseGen::kPlant, 200.0f, 0.0f), spot(BaseGen::kPlant, -200.0f, 0.0f)})}, &floor.info);
    auto& mgr = gen.generate(16);
    int plants = 0;
    zbtest::forEachObject(mgr, &MapNode::mEnemyRoot, [&](MapNode*, CNode* o) {
        EXPECT_EQ(static_cast<EnemyNode*>(o)->getTekiInfo(), plant);
        ++plants;
    });
    EXPECT_EQ(plants, 2);
    // The counter must match the nodes really made, not the three asked for.
    EXPECT_EQ(mgr.mPlantUnit->mPlaced, 2);
}

// Items up to the floor's maximum, each on its own item spot.
TEST(RandItem, ItemsFillFreeItemSpotsUpToTheMaximum) {
    Floor floor;
    floor.info.mParms.mMaxItems.value = 2;
    zbtest::addCaveItem(floor.info, 0x301, 25);
    // Three spots for a maximum of two items, so it is the maximum that ends the placing, with one
    // spot left over.
    RandFloor gen({loneRoom({spot(BaseGen::kItem, 200.0f, 0.0f), spot(BaseGen::kItem, -200.0f, 0.0f),
                             spot(BaseGen::kItem, 0.0f, 200.0f)})},
                  &floor.info);
    auto& mgr = gen.generate(17);
    std::vector<BaseGen*> spots;
    zbtest::forEachObject(mgr, &MapNode::mItemRoot, [&](MapNode*, CNode* o) {
        auto* item = static_cast<Game::Cave::ItemNode*>(o);
        EXPECT_EQ(item->getObjectId(), 0x301);
        spots.push_back(item->mSpot);
    });
    ASSERT_EQ(spots.size(), 2u);
    // Different spot pointers show that a spot is not offered again once it holds an item.
    EXPECT_NE(spots[0], spots[1]);
}

// A reappearing enemy goes to an easy or hard spot, drawn by distance; with
// none it stays.
TEST(RandMapMgr, FarSpawnPositionIsASpotOrNothing) {
    Floor floor;
    // The hard spot is the only one that qualifies, so the draw has a single possible result for
    // any seed. The item spot is there to be passed over.
    RandFloor gen({loneRoom({spot(BaseGen::kHard, 300.0f, 0.0f), spot(BaseGen::kItem, 0.0f, 300.0f)})}, &floor.info);
    auto& mgr = gen.generate(18);
    MapNode* room = static_cast<MapNode*>(mgr.mLayout.mPlaced.child);
    BaseGen* hard = nullptr;
    for (CNode* c = room->mUnit->getBaseGen()->child; c; c = c->next)
        if (static_cast<BaseGen*>(c)->mType == BaseGen::kHard) hard = static_cast<BaseGen*>(c);
    Vector3f pos{0.0f, 0.0f, 0.0f};
    float angle = -1.0f;
    mgr.getFarSpawnPosition(pos, angle);
    // The spot's coordinates are relative to the unit, so the expected position is worked out
    // through the placed room, which brings in its offset and rotation.
    const Vector3f want = room->getBaseGenGlobalPosition(hard);
    EXPECT_FLOAT_EQ(pos.x, want.x);
    EXPECT_FLOAT_EQ(pos.z, want.z);
    EXPECT_FLOAT_EQ(angle, room->getBaseGenGlobalDirection(hard));

    RandFloor bare({loneRoom({})}, &floor.info);
    // Position and angle start with values that are easy to recognise. With no easy or hard spot
    // the call must leave both as they are, so a caller can pass in the current position and keep
    // it when nothing is found.
    Vector3f still{1.0f, 2.0f, 3.0f};
    angle = -1.0f;
    bare.generate(19).getFarSpawnPosition(still, angle);
    EXPECT_FLOAT_EQ(still.x, 1.0f);
    EXPECT_FLOAT_EQ(angle, -1.0f);
}

} // namespace

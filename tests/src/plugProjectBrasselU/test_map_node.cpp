/*
 * Checks a cave map node's geometry and bookkeeping: turned doors and sizes, world positions and
 * angles, door matching, door costs, enemy score and door distances. The tests build a small set
 * of units and fetch nodes from its catalogue by unit name and rotation 0 to 3. Where gates and
 * enemies are added, the test makes nodes of its own from a catalogue unit. Grid offsets count
 * cells, and world positions use 170 per cell.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Game/Cave/MapNode.h"
#include "Game/Cave/ObjectNode.h"
#include "Matrix34f.h"
#include "cave_units.h"

namespace {

using cavetest::unitDoor;
using Game::Cave::DoorNode;
using Game::Cave::MapNode;

constexpr float kPi = 3.1415927f;

TEST(MapNode, TurnedDoorsAndSizes) {
    cavetest::CaveUnits units({
        {"tiny", 1, 1, 0, 0, {0, 0}, {unitDoor(0, 0)}},
        {"wide", 2, 3, 1, 0, {0, 0}, {unitDoor(0, 0), unitDoor(2, 1), unitDoor(1, 0), unitDoor(3, 2)}},
    });
    // A door's direction becomes (direction + rotation) % 4, while its offset is either kept or
    // mirrored as side length - 1 - offset. One turn keeps the offsets of directions 0 and 2 and
    // mirrors 1 and 3; three turns do the reverse; two turns mirror all. So "wide" door 3,
    // direction 3 at offset 2, turned once gives direction 0 and offset 3 - 1 - 2 = 0.
    struct Case {
        const char* unit;
        int rotation;
        int door;
        int direction;
        int offset;
    } cases[] = {
        // Mirroring an edge of one cell changes nothing.
        {"tiny", 1, 0, 1, 0},
        {"tiny", 2, 0, 2, 0},
        {"tiny", 3, 0, 3, 0},
        {"wide", 1, 0, 1, 0},
        {"wide", 1, 1, 3, 1},
        // Counted from the other end of the depth: 3 - 1 - 0.
        {"wide", 1, 2, 2, 2},
        {"wide", 1, 3, 0, 0},
        {"wide", 2, 0, 2, 1},
        {"wide", 2, 2, 3, 2},
        {"wide", 3, 0, 3, 1},
        {"wide", 3, 3, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.unit << " r" << c.rotation << " door " << c.door);
        MapNode* node = units.catalogueNode(c.unit, c.rotation);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->getDoorDirect(c.door), c.direction);
        EXPECT_EQ(node->getDoorNode(c.door)->mOffset, c.offset);
    }
    // Odd turns swap the sides, so 2 by 3 becomes 3 by 2; a half turn keeps them.
    MapNode* turned = units.catalogueNode("wide", 1);
    EXPECT_EQ(turned->getSizeX(), 3);
    EXPECT_EQ(turned->getSizeY(), 2);
    EXPECT_EQ(units.catalogueNode("wide", 2)->getSizeX(), 2);
}

// The generator's turns agree with the room's matrix: a door's position and
// a spawn point, taken relative to the unit's centre, turn exactly as a
// rotation of r * -90 degrees about y moves them, for every turn.
TEST(MapNode, TurnsAgreeWithTheRoomMatrix) {
    cavetest::CaveUnits units({{"room_x",
                                2,
                                3,
                                1,
                                0,
                                {0, 0},
                                {unitDoor(0, 0), unitDoor(1, 2), unitDoor(2, 1), unitDoor(3, 0), unitDoor(0, 1)}}},
                              {"room_x"});
    // getCentre answers in cells, hence the factor 170. Taking the centre away matters because a 2
    // by 3 unit's centre shifts when its sides swap, which a pure rotation about the origin would
    // not show.
    auto local = [](MapNode* node, const Vector3f& world) {
        float cx = 0, cy = 0;
        node->getCentre(cx, cy);
        return Vector3f{world.x - cx * 170.0f, world.y, world.z - cy * 170.0f};
    };
    MapNode* flat = units.catalogueNode("room_x", 0);
    flat->setOffset(0, 0);
    Game::Cave::BaseGen* spot = static_cast<Game::Cave::BaseGen*>(flat->mUnit->getBaseGen()->child);
    for (int r = 0; r < 4; ++r) {
        MapNode* node = units.catalogueNode("room_x", r);
        node->setOffset(0, 0);
        Matrix34f turn;
        turn.makeTR({0, 0, 0}, {0, float(r) * -kPi / 2.0f, 0});
        for (int d = 0; d < node->getNumDoors(); ++d) {
            SCOPED_TRACE(testing::Message() << "rotation " << r << " door " << d);
            // The unturned node's door, rotated by the matrix, is the expected value for the same
            // door index on the turned node.
            const Vector3f want = turn.mtxMultDir(local(flat, flat->getDoorGlobalPosition(d)));
            const Vector3f got = local(node, node->getDoorGlobalPosition(d));
            EXPECT_NEAR(got.x, want.x, 1e-3f);
            EXPECT_NEAR(got.z, want.z, 1e-3f);
            // A door's facing points from the door into its room.
            const float a = node->getDoorGlobalDirection(d);
            // (sin a, cos a) is the facing on the x-z plane. The door's position relative to the
            // centre points outwards, so a negative dot product means the facing points inwards.
            EXPECT_LT(std::sin(a) * got.x + std::cos(a) * got.z, 0.0f);
        }
        // The spot's own position is already relative to the unit's centre, so it goes into the
        // matrix without local().
        const Vector3f want = turn.mtxMultDir(spot->mPosition);
        const Vector3f got = local(node, node->getBaseGenGlobalPosition(spot));
        EXPECT_NEAR(got.x, want.x, 1e-3f);
        EXPECT_NEAR(got.z, want.z, 1e-3f);
    }
}

TEST(MapNode, WorldDirectionsWrapOnce) {
    cavetest::CaveUnits units(cavetest::standardUnits());
    // These are r * -90 degrees brought into 0 to 2 pi: one turn is -pi/2, which becomes 3 pi/2.
    // With a null spot the result is the node's turn alone.
    const float want[4] = {0.0f, 3.0f * kPi / 2.0f, kPi, kPi / 2.0f};
    for (int r = 0; r < 4; ++r)
        EXPECT_FLOAT_EQ(units.catalogueNode("cap", r)->getBaseGenGlobalDirection(nullptr), want[r]) << r;
    // The spot's own angle is added after the wrap.
    MapNode* room = units.catalogueNode("room_start", 3);
    auto* spot = static_cast<Game::Cave::BaseGen*>(room->mUnit->getBaseGen()->child);
    spot->mAngle = 270.0f;
    // mAngle is in degrees. Here the sum is pi/2 + 3 pi/2 = 2 pi, and it must stay 2 pi instead of
    // wrapping to 0.
    EXPECT_FLOAT_EQ(room->getBaseGenGlobalDirection(spot), kPi / 2.0f + 270.0f * kPi / 180.0f);
    // A spot of another unit counts as none: the centre at height 0.
    room->setOffset(0, 0);
    MapNode* other = units.catalogueNode("room_b", 0);
    other->setOffset(4, 4);
    const Vector3f centre = other->getBaseGenGlobalPosition(spot);
    // Offset 4 plus half of a two-cell side gives cell 5 on both axes.
    EXPECT_FLOAT_EQ(centre.x, 5 * 170.0f);
    EXPECT_FLOAT_EQ(centre.z, 5 * 170.0f);
    EXPECT_FLOAT_EQ(centre.y, 0.0f);
}

TEST(MapNode, DoorClosingNeedsFacingDoors) {
    cavetest::CaveUnits units(cavetest::standardUnits());
    MapNode* room = units.catalogueNode("room_b", 0); // doors: 0 at offset 0, 2 at offset 1
    room->setOffset(7, 8);
    DoorNode up(0, 0);
    // Both doors have direction 0, so they do not face each other; the call must fail and leave
    // the node's offset as it was.
    EXPECT_FALSE(room->setDoorClosedBy(&up, 3, 3, 0));
    EXPECT_EQ(room->getNodeOffsetX(), 7);
    EXPECT_EQ(room->getNodeOffsetY(), 8);
    // Its direction-2 door meets a direction-0 door at (3, 3).
    ASSERT_TRUE(room->setDoorClosedBy(&up, 3, 3, 1));
    int x = 0, y = 0;
    room->getDoorOffset(1, x, y);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 3);
    // The node is moved so that its door lands on (3, 3): x is 3 less the door's offset 1, and y
    // is 3 less the depth of 2, as a direction-2 door lies on the far side.
    EXPECT_EQ(room->getNodeOffsetX(), 2);
    EXPECT_EQ(room->getNodeOffsetY(), 1);
}

TEST(MapNode, DoorCostsOfGatesAndEnemies) {
    cavetest::CaveUnits units(cavetest::standardUnits());
    MapNode a(units.catalogueNode("way", 0)->mUnit);
    MapNode b(units.catalogueNode("way", 0)->mUnit);
    // One call links both ends: b's door 0 reports the same costs below, and detaching a also
    // clears b's door.
    a.setDoorLink(1, &b, 0);
    Game::Cave::GateInfo info;
    info.mLife = 120.7f;
    Game::Cave::GateInfo* entry = &info;
    Game::Cave::GateInfo* none = nullptr;
    EXPECT_EQ(a.getDoorCost(1), 0);
    EXPECT_FALSE(a.hasDoorObject(1));
    a.mGateRoot->add(new Game::Cave::GateNode(&entry, 1, 0.0f));
    // The gate's life is cut to a whole number, 120.7 to 120, and counts from either side of the
    // link.
    EXPECT_EQ(a.getDoorCost(1), 120);
    EXPECT_EQ(b.getDoorCost(0), 120);
    EXPECT_TRUE(b.hasDoorObject(0));
    b.mGateRoot->add(new Game::Cave::GateNode(&none, 0, 0.0f));
    // A gate without info costs 1000, added to the 120 of the gate on the other node.
    EXPECT_EQ(a.getDoorCost(1), 1120);
    auto* enemy = new Game::Cave::EnemyNode(nullptr, nullptr, 1);
    enemy->mDoorIndex = 0;
    b.mEnemyRoot->add(enemy);
    // An enemy placed on the door adds 5.
    EXPECT_EQ(a.getDoorCost(1), 1125);
    EXPECT_EQ(b.getDoorCost(0), 1125);
    // The other door of either node is free.
    EXPECT_EQ(a.getDoorCost(0), 0);
    // Once detached, a counts just its own gate, so b's 1000 and 5 drop out.
    a.detachDoors();
    EXPECT_FALSE(b.isDoorSet(0));
    EXPECT_EQ(a.getDoorCost(1), 120);
}

TEST(MapNode, EnemyScoreCountsEasyAndHardSpots) {
    cavetest::CaveUnits units(cavetest::standardUnits());
    MapNode node(units.catalogueNode("room_b", 0)->mUnit);
    // easy keeps the default type, which the score counts as an easy spot.
    Game::Cave::BaseGen easy, hard, item;
    hard.mType = Game::Cave::BaseGen::kHard;
    item.mType = Game::Cave::BaseGen::kItem;
    node.mEnemyRoot->add(new Game::Cave::EnemyNode(nullptr, &easy, 3));
    node.mEnemyRoot->add(new Game::Cave::EnemyNode(nullptr, &hard, 2));
    node.mEnemyRoot->add(new Game::Cave::EnemyNode(nullptr, &item, 5));
    node.mEnemyRoot->add(new Game::Cave::EnemyNode(nullptr, nullptr, 5));
    node.calcEnemyScore();
    // An easy spot weighs 2 per enemy and a hard one 10, giving 26; the item spot and the missing
    // spot add nothing, whatever their count.
    EXPECT_EQ(node.getEnemyScore(), 2 * 3 + 10 * 2);
}

TEST(MapNode, CatalogueKeepsDistancesInTenths) {
    cavetest::CaveUnits units(
        {{"room_d", 2, 2, 1, 0, {0, 0}, {unitDoor(0, 0, {{215.9f, 1, 1}}), unitDoor(2, 1, {{99.0f, 0, 0}})}}});
    MapNode* node = units.catalogueNode("room_d", 2);
    auto* first = static_cast<Game::Cave::AdjustNode*>(node->getAdjustList(0)->child);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->mInfo->mTargetDoor, 1);
    // The distance is divided by ten and cut, not rounded: 215.9 gives 21, and 99.0 below gives 9.
    EXPECT_EQ(first->mInfo->mDistance, 21);
    EXPECT_EQ(first->mInfo->mEnemyFlag, 1);
    EXPECT_EQ(static_cast<Game::Cave::AdjustNode*>(node->getAdjustList(1)->child)->mInfo->mDistance, 9);
    // One unit fills four catalogue entries, one for each rotation.
    EXPECT_EQ(units.layout.mCatalogue.getChildCount(), 4);
}

} // namespace

/*
 * Grows or hand-builds cave floors on a grid of cells and checks how nodes are chosen, placed,
 * linked, merged and replaced. A CaveUnits object supplies a catalogue of nodes and a layout, and
 * RandMapUnit works on that layout, so units.layout.mPlaced shows what a call has done. Tests
 * either let setMapUnit grow a whole floor, or call addNode themselves and then run one step such
 * as chooseCloser or mergeCorridors. Hand-built floors depend on the order of the addNode calls,
 * because offsets are shifted back to start at 0 after a node is added. Directions run 0 up, 1
 * right, 2 down, 3 left, with y growing downwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Game/Cave/CaveInfo.h"
#include "Game/Cave/RandMapUnit.h"
#include "Game/Map/RoomLink.h"
#include "cave_units.h"
#include "pc_port/bramlow_stubs/os/os_time.h"

namespace {

using Game::Cave::MapNode;
using Game::Cave::RandMapUnit;

MapNode* placedAt(Game::Cave::RandMapLayout& layout, int index) {
    return static_cast<MapNode*>(layout.mPlaced.getChildAt(index));
}

// A copy by value of what identifies a placed node. The name is copied into a string, so a list
// taken from one layout can still be compared after that layout has been destroyed.
struct PlacedRec {
    std::string name;
    int rotation, x, y;
    bool operator==(const PlacedRec&) const = default;
};

// Keeps the order of the child list, so comparing two results checks the order of placement as
// well as the nodes themselves.
std::vector<PlacedRec> placedList(Game::Cave::RandMapLayout& layout) {
    std::vector<PlacedRec> out;
    for (CNode* c = layout.mPlaced.child; c; c = c->next) {
        auto* n = static_cast<MapNode*>(c);
        out.push_back({n->getUnitName(), n->getRotation(), n->mX, n->mY});
    }
    return out;
}

// What every finished floor holds: no two nodes share a cell, every link
// joins two facing doors at one position both ways, and the grid starts at 0.
void expectSoundFloor(Game::Cave::RandMapLayout& layout) {
    // The start value lies far above the offsets used here. It also means an empty floor fails the
    // final checks for 0, so call this only when at least one node has been placed.
    int minX = 1 << 20, minY = 1 << 20;
    for (CNode* a = layout.mPlaced.child; a; a = a->next) {
        auto* na = static_cast<MapNode*>(a);
        minX = std::min(minX, na->mX);
        minY = std::min(minY, na->mY);
        // Starting behind a tests each pair of nodes once and never a node against itself.
        for (CNode* b = a->next; b; b = b->next) {
            auto* nb = static_cast<MapNode*>(b);
            // Two rectangles are apart when one ends at or before the start of the other on either
            // axis. Sharing an edge is allowed: a node 3 wide at x 0 and another at x 3 give 0 + 3
            // <= 3.
            const bool apart = na->mX + na->getSizeX() <= nb->mX || nb->mX + nb->getSizeX() <= na->mX ||
                               na->mY + na->getSizeY() <= nb->mY || nb->mY + nb->getSizeY() <= na->mY;
            EXPECT_TRUE(apart) << na->getUnitName() << " overlaps " << nb->getUnitName();
        }
        for (int i = 0; i < na->getNumDoors(); ++i) {
            const Game::Cave::DoorLinkInfo& link = na->mDoorLinks[i];
            if (!link.mNode) continue;
            // The link must lead back to this node. As the outer loop visits the partner too, a
            // link held by one side only is found whichever side holds it.
            EXPECT_EQ(link.mNode->mDoorLinks[link.mDoorIndex].mNode, na);
            int ax, ay, bx, by;
            // Door positions are in floor cells, with the node's own offset included, so two doors
            // that meet give equal numbers although their nodes lie at different offsets.
            na->getDoorOffset(i, ax, ay);
            link.mNode->getDoorOffset(link.mDoorIndex, bx, by);
            EXPECT_EQ(ax, bx);
            EXPECT_EQ(ay, by);
            EXPECT_TRUE(
                Game::Cave::DoorNode::isOppositeDir(na->getDoorDirect(i), link.mNode->getDoorDirect(link.mDoorIndex)));
        }
    }
    EXPECT_EQ(minX, 0);
    EXPECT_EQ(minY, 0);
}

class RandMapUnitTest : public testing::Test {
protected:
    // Reseeding before each test makes its draws independent of which tests ran earlier.
    void SetUp() override { pc_srand(1234); }

    Game::Cave::FloorInfo floor_;
};

TEST_F(RandMapUnitTest, GrowsAClosedFloorAndRepeatsItForTheSameSeed) {
    floor_.mParms.mRoomCount.value = 5;
    floor_.mParms.mCorridorRatio.value = 0.3f;
    floor_.mParms.mMaxCaps.value = 30;
    std::vector<PlacedRec> first;
    for (int run = 0; run < 2; ++run) {
        // The seed is set before the units are built, so that both runs start from the same random
        // state, whatever draws come after. The fixture and the placement are also built anew,
        // which leaves nothing over from the first run.
        pc_srand(77);
        cavetest::CaveUnits units(cavetest::standardUnits());
        units.layout.mFloorInfo = &floor_;
        RandMapUnit placement(&units.layout);
        placement.setMapUnit();
        EXPECT_EQ(placement.countRooms(), 5);
        EXPECT_EQ(placement.countOpenDoors(), 0);
        expectSoundFloor(units.layout);
        EXPECT_STREQ(placedAt(units.layout, 0)->getUnitName(), "room_start");
        if (run == 0)
            first = placedList(units.layout);
        else
            EXPECT_EQ(placedList(units.layout), first);
    }
}

// Each placement links only its own doors once the floor is settled; a floor
// unlinked and linked whole again must hold the very same links.
TEST_F(RandMapUnitTest, LinksMadeAtEachPlacementAreThoseOfTheWholeFloor) {
    floor_.mParms.mCorridorRatio.value = 0.3f;
    floor_.mParms.mMaxCaps.value = 30;
    // The room counts go from a floor with a single room to one with nine, and three seeds vary
    // the shape for each.
    for (int rooms : {1, 5, 9}) {
        for (unsigned seed : {3u, 19u, 404u}) {
            SCOPED_TRACE("rooms " + std::to_string(rooms) + " seed " + std::to_string(seed));
            floor_.mParms.mRoomCount.value = rooms;
            pc_srand(seed);
            cavetest::CaveUnits units(cavetest::standardUnits());
            units.layout.mFloorInfo = &floor_;
            RandMapUnit placement(&units.layout);
            placement.setMapUnit();
            // Flattens the links into one pair per door, in node and then door order. An open door
            // has node index -1, but its stored door index is compared as well, so detaching and
            // relinking must leave the same value there as growing did.
            auto links = [&] {
                std::vector<std::pair<int, int>> out;
                for (CNode* c = units.layout.mPlaced.child; c; c = c->next)
                    for (int i = 0; i < static_cast<MapNode*>(c)->getNumDoors(); ++i) {
                        const Game::Cave::DoorLinkInfo& link = static_cast<MapNode*>(c)->mDoorLinks[i];
                        out.push_back({link.mNode ? placement.getNodeIndex(link.mNode) : -1, link.mDoorIndex});
                    }
                return out;
            };
            const std::vector<std::pair<int, int>> grown = links();
            // Every node is detached before linkDoors runs; otherwise links left from growing
            // could hide one that linkDoors fails to make.
            for (CNode* c = units.layout.mPlaced.child; c; c = c->next) static_cast<MapNode*>(c)->detachDoors();
            placement.linkDoors();
            EXPECT_EQ(links(), grown);
        }
    }
}

TEST_F(RandMapUnitTest, OneRoomLeavesOnlyJoinsCapsAndClosers) {
    // One room is the start room itself, so the doors it leaves open have to be closed without a
    // further room.
    floor_.mParms.mRoomCount.value = 1;
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        pc_srand(seed);
        cavetest::CaveUnits units(cavetest::standardUnits());
        units.layout.mFloorInfo = &floor_;
        RandMapUnit placement(&units.layout);
        placement.setMapUnit();
        EXPECT_EQ(placement.countRooms(), 1);
        EXPECT_EQ(placement.countOpenDoors(), 0);
        expectSoundFloor(units.layout);
    }
}

// With only a four-door room every closer opens three doors more: the floor
// grows one room a round until the round bound ends it with doors open.
TEST_F(RandMapUnitTest, TheRoundBoundEndsAFloorThatNeverCloses) {
    cavetest::CaveUnits units({cavetest::standardUnits()[0]});
    RandMapUnit placement(&units.layout);
    // The start node plus one node for each of the 20 rounds gives the 21 children expected below.
    placement.mMaxRounds = 20;
    placement.setMapUnit();
    EXPECT_EQ(units.layout.mPlaced.getChildCount(), 21);
    EXPECT_GT(placement.countOpenDoors(), 0);
    expectSoundFloor(units.layout);
}

TEST_F(RandMapUnitTest, TheCloserTriesCapsFirst) {
    cavetest::CaveUnits units(cavetest::standardUnits());
    RandMapUnit placement(&units.layout);
    // The node is placed by hand, without setMapUnit, so chooseCloser sees exactly one room with
    // its doors open.
    placement.addNode(units.catalogueNode("room_b", 0)->mUnit, 0, 0, RandMapUnit::Finish::kNow);
    MapNode* closer = placement.chooseCloser();
    ASSERT_NE(closer, nullptr);
    EXPECT_STREQ(closer->getUnitName(), "cap");
    // It closes the first open door: room_b's top door at (0, 0).
    EXPECT_EQ(closer->getDoorDirect(0), 2);
    EXPECT_EQ(closer->mX, 0);
    // A cap turned to direction 2 has its door on its lower edge. To meet a door at (0, 0), the
    // one-cell cap must therefore sit one cell higher, at y -1.
    EXPECT_EQ(closer->mY, -1);
    EXPECT_EQ(placement.getNodeIndex(placedAt(units.layout, 0)), 0);
    // The chosen closer has its offset set but is not yet part of the floor, hence index -1. It
    // joins only when the caller passes its unit and offset to addNode.
    EXPECT_EQ(placement.getNodeIndex(closer), -1);
}

TEST_F(RandMapUnitTest, NoStartSpotGivesAnEmptyFloor) {
    // The empty second argument leaves the units without a start spot, so setMapUnit finds no node
    // to begin with and must return without placing one.
    cavetest::CaveUnits units(cavetest::standardUnits(), {});
    RandMapUnit placement(&units.layout);
    placement.setMapUnit();
    EXPECT_EQ(units.layout.mPlaced.getChildCount(), 0);
    int w = 0, h = 0;
    placement.getMapSize(w, h);
    // With nothing placed the width is -12800 and not 0, so the result is a size in cells only
    // when the floor holds a node.
    EXPECT_EQ(w, -12800);
}

TEST_F(RandMapUnitTest, AMapWiderThan35CellsSwitchesCorridorsOff) {
    // The two values sit on either side of the limit: 34 gives a map 35 wide, which keeps
    // corridors on, and 35 gives 36, which turns them off.
    for (int far : {34, 35}) {
        SCOPED_TRACE(far);
        cavetest::CaveUnits units(cavetest::standardUnits());
        RandMapUnit placement(&units.layout);
        // Start room (3 wide) at 0 and a cap whose right edge ends at far + 1.
        placement.addNode(units.catalogueNode("room_start", 0)->mUnit, 0, 0, RandMapUnit::Finish::kNow);
        placement.addNode(units.catalogueNode("cap", 0)->mUnit, far, 0, RandMapUnit::Finish::kNow);
        EXPECT_EQ(placement.mCorridorsOff, far + 1 > 35);
        int w = 0, h = 0;
        placement.getMapSize(w, h);
        EXPECT_EQ(w, far + 1);
        // The height comes from the start room, which is 3 cells high; the cap beside it is only
        // one.
        EXPECT_EQ(h, 3);
    }
}

TEST_F(RandMapUnitTest, FacingDoorsAreJoinedPieceByPiece) {
    cavetest::CaveUnits units(cavetest::standardUnits());
    RandMapUnit placement(&units.layout);
    // Two caps four cells apart: one opens downwards at (0, 1), one upwards at (0, 5).
    placement.addNode(units.catalogueNode("cap", 2)->mUnit, 0, 0, RandMapUnit::Finish::kNow);
    placement.addNode(units.catalogueNode("cap", 0)->mUnit, 0, 5, RandMapUnit::Finish::kNow);
    ASSERT_EQ(placement.countOpenDoors(), 2);
    // Reserved doors never start a join.
    placement.mReservedNodes[0] = placedAt(units.layout, 0);
    placement.mReservedNodes[1] = placedAt(units.layout, 1);
    // mReservedCount decides how many entries count as reserved. Setting it back to 0 further down
    // frees both nodes, although their pointers stay in the array.
    placement.mReservedCount = 2;
    EXPECT_EQ(placement.chooseCorridorJoin(), nullptr);
    placement.mReservedCount = 0;
    // The gap covers the cells y 1 to 4, so four one-cell pieces fill it. Each piece must be added
    // before the next is chosen, since the next choice starts from the doors now open.
    for (int step = 0; step < 4; ++step) {
        MapNode* piece = placement.chooseCorridorJoin();
        ASSERT_NE(piece, nullptr) << step;
        EXPECT_EQ(piece->getSizeX(), 1);
        EXPECT_EQ(piece->mX, 0);
        placement.addNode(piece->mUnit, piece->mX, piece->mY, RandMapUnit::Finish::kNow);
    }
    EXPECT_EQ(placement.countOpenDoors(), 0);
    // The two caps and the four pieces. The last piece meets both its neighbours, which is why no
    // door is left open.
    EXPECT_EQ(units.layout.mPlaced.getChildCount(), 6);
    expectSoundFloor(units.layout);
}

TEST_F(RandMapUnitTest, CapBackingOntoACorridorBecomesAStraightPiece) {
    cavetest::CaveUnits units(cavetest::standardUnits());
    RandMapUnit placement(&units.layout);
    placement.addNode(units.catalogueNode("cap", 2)->mUnit, 0, 0, RandMapUnit::Finish::kNow); // opens down at (0, 1)
    placement.addNode(units.catalogueNode("cap", 0)->mUnit, 0, 1,
                      RandMapUnit::Finish::kNow); // closes it, its back at (0, 2)
    placement.addNode(units.catalogueNode("corner", 0)->mUnit, 0, 2, RandMapUnit::Finish::kNow); // behind the cap
    EXPECT_TRUE(placement.replaceCapCorridor());
    // The way takes the cell of the second cap, and the corner behind it is gone too. The first
    // cap keeps its place and is now closed by the way.
    std::vector<PlacedRec> want = {{"cap", 2, 0, 0}, {"way", 0, 0, 1}};
    EXPECT_EQ(placedList(units.layout), want);
    // The straight piece opens the space behind it again.
    EXPECT_EQ(placement.countOpenDoors(), 1);
    // No cap with a corridor behind it is left, so a second call changes nothing and reports
    // false. A caller can use the result to tell whether anything was replaced.
    EXPECT_FALSE(placement.replaceCapCorridor());
}

TEST_F(RandMapUnitTest, TwoStraightPiecesMergeIntoALongOne) {
    cavetest::CaveUnits units(cavetest::standardUnits());
    RandMapUnit placement(&units.layout);
    // Offsets are moved back to (0, 0) after every node.
    placement.addNode(units.catalogueNode("cap", 2)->mUnit, 4, 0, RandMapUnit::Finish::kNow);
    // The cap added at (4, 0) has already been moved to (0, 0), so this piece goes directly below
    // it at x 0 and not at x 4.
    placement.addNode(units.catalogueNode("way", 0)->mUnit, 0, 1, RandMapUnit::Finish::kNow);
    placement.addNode(units.catalogueNode("way", 0)->mUnit, 0, 2, RandMapUnit::Finish::kNow);
    placement.addNode(units.catalogueNode("cap", 0)->mUnit, 0, 3, RandMapUnit::Finish::kNow);
    ASSERT_EQ(placement.countOpenDoors(), 0);
    placement.mergeCorridors();
    // The merged piece covers y 1 and 2, where the two ways stood. It comes last because the ways
    // are removed and the long piece is added at the end of the list, so node indices change in a
    // merge.
    std::vector<PlacedRec> want = {{"cap", 2, 0, 0}, {"cap", 0, 0, 3}, {"long", 0, 0, 1}};
    EXPECT_EQ(placedList(units.layout), want);
    EXPECT_EQ(placement.countOpenDoors(), 0);
    // Side by side in x they merge into the turned piece.
    cavetest::CaveUnits side(cavetest::standardUnits());
    RandMapUnit across(&side.layout);
    across.addNode(side.catalogueNode("way", 1)->mUnit, 0, 0, RandMapUnit::Finish::kNow);
    across.addNode(side.catalogueNode("way", 1)->mUnit, 1, 0, RandMapUnit::Finish::kNow);
    across.mergeCorridors();
    std::vector<PlacedRec> turned = {{"long", 1, 0, 0}};
    EXPECT_EQ(placedList(side.layout), turned);
}

// The canPlace calls read the offset currently set on a catalogue node and place nothing. The same
// two cap nodes can therefore be moved and tried again against an unchanged room.
TEST_F(RandMapUnitTest, PlacementKeepsOpenDoorsClear) {
    cavetest::CaveUnits units(cavetest::standardUnits());
    RandMapUnit placement(&units.layout);
    placement.addNode(units.catalogueNode("room_start", 0)->mUnit, 0, 0,
                      RandMapUnit::Finish::kNow); // doors at (1,0) (3,1) (1,3) (0,1)
    MapNode* cap = units.catalogueNode("cap", 0);
    // Overlapping the room.
    cap->setOffset(2, 2);
    EXPECT_FALSE(placement.canPlace(cap));
    // Standing in front of the room's right door without meeting it.
    cap->setOffset(3, 1);
    // The cap would fill the cell the right door opens into, while its own door faces up, so that
    // door could never be linked.
    EXPECT_FALSE(placement.canPlace(cap));
    // Its own door opening into the room's wall.
    MapNode* turned = units.catalogueNode("cap", 2);
    turned->setOffset(0, -1); // door at (0, 0) facing down onto the room
    // The room's top door is at (1, 0), not (0, 0). The cap's door would face solid wall one cell
    // to the left of it.
    EXPECT_FALSE(placement.canPlace(turned));
    // Meeting the top door.
    turned->setOffset(1, -1);
    EXPECT_TRUE(placement.canPlace(turned));
    // Free space away from every door.
    cap->setOffset(6, 6);
    EXPECT_TRUE(placement.canPlace(cap));
}

TEST_F(RandMapUnitTest, PreMadeLayoutPlacesItsEntriesAndLinksAfterTheLast) {
    cavetest::CaveUnits units(cavetest::standardUnits());
    char roomName[] = "room_start";
    char capName[] = "cap";
    Game::Cave::EditMapEntry entries[2];
    entries[0].mName = roomName;
    // The fields are name, rotation, x and y. The offset of -1 is allowed in an entry because the
    // floor is shifted afterwards.
    entries[1] = {capName, 2, 1, -1}; // its door meets the room's top door
    Game::Cave::EditMapLayout layouts[2];
    layouts[1].mEntries = entries;
    layouts[1].mEntryCount = 2;
    Game::Cave::EditMapSet set;
    set.mLayouts = layouts;
    set.mLayoutCount = 2;
    // Picks the second layout; the first is left empty, so using the wrong index would place
    // nothing.
    set.mSelection = 1;
    units.layout.mEditMapSet = &set;
    RandMapUnit placement(&units.layout);
    placement.placeEditMap();
    // The cap at y -1 moves the whole floor down by one: the room goes from (0, 0) to (0, 1) and
    // the cap from (1, -1) to (1, 0).
    std::vector<PlacedRec> want = {{"room_start", 0, 0, 1}, {"cap", 2, 1, 0}};
    EXPECT_EQ(placedList(units.layout), want);
    EXPECT_EQ(placedAt(units.layout, 1)->mDoorLinks[0].mNode, placedAt(units.layout, 0));
    // The room has four doors, one of them taken by the cap, whose only door is linked as well.
    EXPECT_EQ(placement.countOpenDoors(), 3);
    // The set's arrays belong to this test.
    set.mLayouts = nullptr;
    set.mLayoutCount = 0;
    // The set is declared after units and so is destroyed first; clearing the pointer keeps the
    // layout from holding the address of a dead object.
    units.layout.mEditMapSet = nullptr;
}

TEST_F(RandMapUnitTest, RoomLinksNameTheLinkedDoorAndNode) {
    cavetest::CaveUnits units(cavetest::standardUnits());
    RandMapUnit placement(&units.layout);
    placement.addNode(units.catalogueNode("room_b", 0)->mUnit, 0, 0, RandMapUnit::Finish::kNow);
    placement.addNode(units.catalogueNode("cap", 0)->mUnit, 1, 2, RandMapUnit::Finish::kNow); // meets door 1
    // The caller owns the returned root, so it is held in a unique_ptr. It has one child per door
    // of the node, in door order, and open doors are included.
    std::unique_ptr<Game::RoomLink> links(placement.makeRoomLinks(placedAt(units.layout, 0)));
    ASSERT_EQ(links->getChildCount(), 2);
    auto* open = static_cast<Game::RoomLink*>(links->getChildAt(0));
    auto* joined = static_cast<Game::RoomLink*>(links->getChildAt(1));
    EXPECT_EQ(open->mDoorIndex, 0);
    EXPECT_EQ(open->mLinkedNodeIndex, -1);
    EXPECT_EQ(open->mLinkedDoorIndex, -1);
    EXPECT_EQ(joined->mDoorIndex, 1);
    // The cap was placed second, so its node index is 1, and it is joined through its only door,
    // 0. An open door has -1 in both of these fields.
    EXPECT_EQ(joined->mLinkedNodeIndex, 1);
    EXPECT_EQ(joined->mLinkedDoorIndex, 0);
}

// Few open doors: corridors with the most doors first; ten or more: the
// fewest first (no draw either way).
TEST_F(RandMapUnitTest, CorridorOrderFollowsTheOpenDoorCount) {
    // One room_b gives 2 open doors, below the limit of ten, and three start rooms give 3 * 4 =
    // 12, above it. Placing them 10 cells apart keeps their doors from meeting, which would lower
    // the count.
    for (int rooms : {1, 3}) {
        SCOPED_TRACE(rooms);
        cavetest::CaveUnits units(cavetest::standardUnits());
        RandMapUnit placement(&units.layout);
        // One room of two doors, or three rooms of four doors each, apart.
        for (int i = 0; i < rooms; ++i)
            placement.addNode(units.catalogueNode(rooms == 1 ? "room_b" : "room_start", 0)->mUnit, i * 10, 0,
                              RandMapUnit::Finish::kLater);
        placement.sortCorridorsByDoors();
        std::vector<int> doors;
        for (CNode* c = units.layout.mKindLists[2].child; c; c = c->next)
            doors.push_back(static_cast<MapNode*>(c)->getNumDoors());
        // Sorting a copy of the door counts compares the counts only, so corridors with equally
        // many doors may stand in any order.
        std::vector<int> sorted = doors;
        if (rooms == 1)
            std::sort(sorted.begin(), sorted.end(), std::greater<int>());
        else
            std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(doors, sorted);
    }
}

// Here s and t are the directions of the starting and the target door, and dx and dy lead from the
// first to the second. In the first row a door facing up has its target 4 cells above, facing
// down, so the answer is 0, straight on. At dx -1, dy -4 the target's direction decides: t 2 gives
// 3, a turn to the left, while t 1 still gives 0.
TEST(JoinDirection, TableRows) {
    struct Case {
        int s, t, dx, dy, want;
    } cases[] = {
        {0, 2, 0, -4, 0}, {0, 0, 0, -4, 3}, {0, 2, -3, -4, 3}, {0, 1, -1, -4, 0}, {0, 2, -1, -4, 3}, {0, 1, 1, -4, 1},
        {0, 0, 1, -4, 0}, {0, 2, 5, -4, 1}, {0, 2, -2, 0, 3},  {0, 2, 2, -1, 1},  {1, 3, 0, 3, 2},   {1, 3, 0, -3, 0},
        {1, 3, 4, -3, 0}, {1, 1, 4, -1, 1}, {1, 0, 4, 0, 0},   {1, 2, 4, 0, 1},   {1, 3, 4, 1, 2},   {1, 1, 4, 1, 1},
        {1, 3, 4, 5, 2},  {2, 0, 0, 0, 3},  {2, 0, 3, 0, 1},   {2, 0, -3, 2, 3},  {2, 1, -1, 2, 2},  {2, 3, 0, 2, 3},
        {2, 0, 1, 2, 1},  {2, 0, 4, 2, 1},  {3, 1, 0, 2, 2},   {3, 1, -1, -2, 0}, {3, 1, -4, -4, 0}, {3, 2, -4, -1, 3},
        {3, 1, -4, 0, 3}, {3, 0, -4, 0, 0}, {3, 0, -4, 1, 3},  {3, 1, -4, 1, 2},  {3, 1, -4, 6, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Game::Cave::getJoinDirection(c.s, c.t, c.dx, c.dy), c.want)
            << "s " << c.s << " t " << c.t << " dx " << c.dx << " dy " << c.dy;
}

} // namespace

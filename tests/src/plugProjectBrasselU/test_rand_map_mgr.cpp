/*
 * Builds cave floors through the random map generator and checks what lands on them and how they
 * are handed to the room map. Some floors come from a seed alone, others from a list of placed
 * units, which leaves the seed to decide only what the layout does not. The tests mostly follow
 * one path: fill a FloorInfo or pass null, give its address to a RandFloor with the unit set, set
 * mode flags, generate, then walk the placed nodes and their object lists. The rest covers the
 * versus layout sets read from text, the seeding around a build, and the create and destroy hooks,
 * which share one global generator.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>

#include "Game/Cave/RandMapMgr.h"
#include "Game/Map/RoomLink.h"
#include "Game/hooks/plugProjectBrasselU.h"
#include "Stream.h"
#include "sysMath.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/plugProjectBrasselU/rand_floor.h"
#include "tests/support/assets_tree.h"

namespace {

using Game::Cave::BaseGen;
using Game::Cave::EnemyNode;
using Game::Cave::FloorInfo;
using Game::Cave::GateNode;
using Game::Cave::ItemNode;
using Game::Cave::MapNode;
using Game::Cave::RandFixObjUnit;
using Game::Cave::RandMapMgr;
using Game::Cave::TekiInfo;
using zbtest::CaveUnitFixture;
using zbtest::RandFloor;
using zbtest::SpawnPointRec;
using zbtest::spot;
using zbtest::unitDoor;

// The hand-laid floors below pick units from this list by name. The room added here has a start
// and an exit spot but no item spot, and the gate test relies on that to push its item into a cap.
std::vector<CaveUnitFixture> caveUnits() {
    std::vector<CaveUnitFixture> units = zbtest::caveFloorUnits();
    // Doors on the two x edges only, for floors laid out by hand.
    units.push_back(
        {{"room_two", 2, 2, 1, 0, {0, 0}, {unitDoor(1, 0, {{300.0f, 1, 1}}), unitDoor(3, 0, {{300.0f, 0, 1}})}},
         {spot(BaseGen::kStart, -120.0f, -120.0f), spot(BaseGen::kExit, 120.0f, 120.0f)}});
    return units;
}

// Keep it declared before the RandFloor that gets the address of info: locals are destroyed in
// reverse order, so the info then outlives the generator.
struct StockedFloor {
    FloorInfo info;
    StockedFloor() { zbtest::stockCaveFloor(info, 4, 8, 2, 2); }
};

// Everything a floor is made of, as text.
std::string describe(RandMapMgr& mgr) {
    // Units and objects are written in list order, so two floors compare equal only if they were
    // also built in the same order. Positions print with the stream's default six significant
    // digits, so smaller differences do not show.
    std::ostringstream out;
    for (CNode* c = mgr.mLayout.mPlaced.child; c; c = c->next) {
        MapNode* node = static_cast<MapNode*>(c);
        out << node->getUnitName() << " " << node->mX << "," << node->mY << " r" << node->getRotation() << ":";
        for (CNode* o = node->mEnemyRoot->child; o; o = o->next) {
            auto* e = static_cast<EnemyNode*>(o);
            out << " e" << e->getObjectId() << "x" << e->mCount << "@" << e->mPosition.x << "," << e->mPosition.z;
        }
        for (CNode* o = node->mItemRoot->child; o; o = o->next)
            out << " i@" << static_cast<ItemNode*>(o)->mPosition.x << "," << static_cast<ItemNode*>(o)->mPosition.z;
        for (CNode* o = node->mGateRoot->child; o; o = o->next) out << " g" << static_cast<GateNode*>(o)->mDoorIndex;
        out << "\n";
    }
    // Each slot is written whether or not something was placed in it, which keeps the number of
    // lines the same from floor to floor.
    for (int s = 0; s < RandFixObjUnit::kSlotCount; ++s) {
        const Vector3f p = mgr.mFixObjUnit->getFixPosition(s);
        out << "fix" << s << " " << p.x << "," << p.z << "\n";
    }
    return out.str();
}

TEST(RandMapMgr, SameSeedGivesTheSameFloor) {
    StockedFloor floor;
    RandFloor gen(caveUnits(), &floor.info);
    // Kept as text because generate returns a reference to the manager and the next call builds a
    // new floor. Reusing one RandFloor also checks that nothing of the first floor leaks into the
    // second.
    const std::string first = describe(gen.generate(0x1234));
    EXPECT_GE(gen.mgr().mMapUnit->countRooms(), 4);
    const std::string second = describe(gen.generate(0x1234));
    EXPECT_EQ(first, second);
    EXPECT_NE(first, describe(gen.generate(0x4321)));
}

TEST(RandMapMgr, GateWeightsOfZeroPlaceNoGate) {
    StockedFloor floor;
    // Only the first gate entry loses its weight. The count of 0 would no longer follow if the
    // stocked floor gained a second entry with a weight of its own.
    static_cast<Game::Cave::GateInfo*>(floor.info.mGateRoot.child)->mWeight = 0;
    RandFloor gen(caveUnits(), &floor.info);
    EXPECT_EQ(zbtest::countObjects(gen.generate(77), &MapNode::mGateRoot), 0);
}

TEST(RandMapMgr, FloorWithoutDefinitionHasTwoRoomsAndNothingOnThem) {
    RandFloor gen(caveUnits(), nullptr);
    auto& mgr = gen.generate(5);
    EXPECT_EQ(mgr.mMapUnit->countRooms(), 2);
    EXPECT_EQ(zbtest::countObjects(mgr, &MapNode::mEnemyRoot), 0);
    EXPECT_EQ(zbtest::countObjects(mgr, &MapNode::mItemRoot), 0);
}

// A cap entry of spawn type 0 guaranteed 3 times: 2 in the first item cap,
// 1 in the second.
TEST(RandCapTeki, GuaranteedPairsThenTheRest) {
    FloorInfo info;
    zbtest::addCaveCap(info, 12, 30, TekiInfo::kSpawnEasy, 0);
    RandFloor gen(caveUnits(), &info);
    // An entry is the unit's name, its rotation, then x and y in cells. The room covers x 0 and 1,
    // so the caps at x 2 and x -1 close its two doors, each turned to face it.
    auto& mgr = gen.generate(8, {{"room_two", 0, 0, 0}, {"item_cap", 3, 2, 0}, {"item_cap", 1, -1, 0}});
    std::vector<int> counts;
    for (CNode* c = mgr.mLayout.mPlaced.child; c; c = c->next) {
        auto* node = static_cast<MapNode*>(c);
        // Kind 0 is a cap, 1 a room and 2 a corridor. With the room skipped, counts holds one
        // number per cap in placed order, so the cap at x 2 comes first.
        if (node->getUnitKind() != 0) continue;
        int n = 0;
        // One node can stand for several enemies, so the counts are summed rather than the nodes.
        for (CNode* o = node->mEnemyRoot->child; o; o = o->next) n += static_cast<EnemyNode*>(o)->mCount;
        counts.push_back(n);
    }
    EXPECT_EQ(counts, (std::vector<int>{2, 1}));
}

// The room map's side of the hand-over, as records.
struct Receiver : Game::CaveFloorReceiver {
    struct Room {
        std::string name;
        float x, y;
        int rotation;
        std::map<int, std::pair<int, int>> links; // door -> linked room, door
        // Numbers only, because the object lists they are read from are deleted before receiveRoom
        // returns.
        int enemies, items, gates, starts;
    };
    std::vector<std::string> used;
    std::vector<Room> rooms;
    // Stays -1 until allocRooms is called, so a call that never came differs from one asking for 0
    // rooms.
    int allocated = -1;
    Vector3f starts[2];

    void useUnit(const char* name) override { used.push_back(name); }
    void allocRooms(int count) override { allocated = count; }
    // Takes ownership of links and objects: both are deleted at the end, after their contents are
    // copied. The caller must pass separate heap objects for each room and not touch them
    // afterwards.
    void receiveRoom(int index, const char* name, float x, float y, int rotation, Game::RoomLink* links,
                     Game::ObjectLayoutInfo* objects) override {
        // Rooms must arrive in index order from 0, since the link check later uses a linked room's
        // index directly as a position in this vector.
        EXPECT_EQ(index, int(rooms.size()));
        Room r{name, x, y, rotation, {}, 0, 0, 0, 0};
        for (CNode* c = links->child; c; c = c->next) {
            auto* link = static_cast<Game::RoomLink*>(c);
            r.links[link->mDoorIndex] = {link->mLinkedNodeIndex, link->mLinkedDoorIndex};
        }
        r.enemies = objects->getCount(Game::ObjectLayoutInfo::kEnemies);
        r.items = objects->getCount(Game::ObjectLayoutInfo::kItems);
        r.gates = objects->getCount(Game::ObjectLayoutInfo::kGates);
        // Counts the start slot among the fixed objects; summed over all rooms it should come to
        // one.
        r.starts = objects->getCount(Game::ObjectLayoutInfo::kFixedFirst + 1);
        rooms.push_back(r);
        delete links;
        delete objects;
    }
    void receiveStartPositions(const Vector3f& first, const Vector3f& second) override {
        starts[0] = first;
        starts[1] = second;
    }
    QUTTexture* getUnitTexture(const char*) override { return nullptr; }
};

TEST(RandMapMgr, HandsEveryPlacedUnitOverWithItsLinksAndObjects) {
    StockedFloor floor;
    RandFloor gen(caveUnits(), &floor.info);
    // From left to right: the cap at x -2, the corridor at -1, the room at 0 and 1, the item cap
    // at 2. Both ends are closed, so each door has a partner.
    auto& mgr = gen.generate(8, {{"room_two", 0, 0, 0}, {"item_cap", 3, 2, 0}, {"way", 1, -1, 0}, {"cap", 1, -2, 0}});
    Receiver receiver;
    mgr.setupRooms(receiver);
    ASSERT_EQ(receiver.allocated, 4);
    ASSERT_EQ(receiver.rooms.size(), 4u);
    int starts = 0;
    for (size_t i = 0; i < receiver.rooms.size(); ++i) {
        const Receiver::Room& r = receiver.rooms[i];
        starts += r.starts;
        // Links must agree from both sides: if door 1 of room 0 leads to room 2, door 0, then door
        // 0 of room 2 must lead back to room 0, door 1. An open door is caught first, because its
        // negative index would turn into a huge one when cast to size_t. If the other side has no
        // such door, at() throws and the test fails.
        for (const auto& [door, to] : r.links) {
            ASSERT_GE(to.first, 0) << r.name << " door " << door << " left open";
            EXPECT_EQ(receiver.rooms[size_t(to.first)].links.at(to.second), std::make_pair(int(i), door));
        }
    }
    EXPECT_EQ(starts, 1);
    // The room's centre in cells: its corner plus half its size.
    EXPECT_EQ(receiver.rooms[0].name, "room_two");
    // The list has units at negative x, so the room's column is read back from its node instead of
    // being taken as 0. All of them have y 0, so the centre's y is 0 + 2 / 2 = 1.
    EXPECT_FLOAT_EQ(receiver.rooms[0].x, float(static_cast<MapNode*>(mgr.mLayout.mPlaced.child)->mX) + 1.0f);
    EXPECT_FLOAT_EQ(receiver.rooms[0].y, 1.0f);
    const Vector3f start = mgr.getStartPosition(0);
    // This floor has a single start, so both positions handed over are expected to match it; x is
    // checked on one and z on the other.
    EXPECT_FLOAT_EQ(receiver.starts[0].x, start.x);
    EXPECT_FLOAT_EQ(receiver.starts[1].z, start.z);
}

// The hook makes the one generator and tells the room map its units.
TEST(RandMapMgr, HookCreatesTheCurrentGeneratorAndEndsIt) {
    zbtest::CaveUnits units(caveUnits());
    Receiver receiver;
    // Seeds the shared random sequence, so the floor made by the hook is the same on each run.
    pc_srand(99);
    cave_gen_create(receiver, units.units(), units.count(), nullptr, false, nullptr);
    ASSERT_NE(Game::Cave::randMapMgr, nullptr);
    EXPECT_EQ(int(receiver.used.size()), Game::Cave::randMapMgr->getNumRooms());
    EXPECT_EQ(receiver.used[0], Game::Cave::randMapMgr->getUseUnitName(0));
    cave_gen_destroy();
    EXPECT_EQ(Game::Cave::randMapMgr, nullptr);
}

// Entering a room shows it with the caps at its doors; a cell border shows
// nothing.
TEST(RandMapRadar, RevealsTheEnteredRoomWithItsCaps) {
    RandFloor gen(caveUnits(), nullptr);
    auto& mgr = gen.generate(3, {{"room_two", 0, 0, 0}, {"cap", 3, 2, 0}, {"way", 1, -1, 0}, {"cap", 1, -2, 0}});
    ASSERT_EQ(mgr.getNumRooms(), 4);
    // A cell is 170 units wide, and the room's corner is its cell column times that.
    const float roomX = float(static_cast<MapNode*>(mgr.mLayout.mPlaced.child)->mX) * 170.0f;
    // Two cells right of the corner is exactly the border between the room and the cap at x 2, so
    // neither side may be shown.
    mgr.revealAt({roomX + 2.0f * 170.0f, 0.0f, 85.0f});
    EXPECT_EQ(mgr.mLayout.mRevealed.getChildCount(), 0);
    // The middle of the 2 by 2 room. Two units appear, the room and the cap at its right door; the
    // corridor at the left door stays hidden, and so does the cap behind it.
    mgr.revealAt({roomX + 170.0f, 0.0f, 170.0f});
    ASSERT_EQ(mgr.mLayout.mRevealed.getChildCount(), 2);
    EXPECT_STREQ(static_cast<MapNode*>(mgr.mLayout.mRevealed.child)->getUnitName(), "room_two");
    EXPECT_STREQ(static_cast<MapNode*>(mgr.mLayout.mRevealed.child->next)->getUnitName(), "cap");
}

// The versus layout sets.
struct EditRead {
    bool ok;
    std::string log;
};

// The text is taken by value because the stream reads from a writable buffer, and it must be
// switched to text mode before the read. Standard output is captured around the call so a test can
// check the message of a refused set.
EditRead readSet(Game::Cave::EditMapSet& set, std::string text) {
    RamStream s(text.data(), int(text.size()));
    s.mode = STREAM_MODE_TEXT;
    testing::internal::CaptureStdout();
    const bool ok = Game::Cave::readEditMapSet(s, "vs_map.txt", set);
    return {ok, testing::internal::GetCapturedStdout()};
}

TEST(EditMapSet, ReadsLayoutsAndRefusesCutOrNegativeOnes) {
    Game::Cave::EditMapSet set;
    // The text gives the chance and the number of layouts, then for each layout its entry count
    // and the entries as name, rotation, x, y. So "cap 3 1 0" is a cap turned by 3 at cell (1, 0).
    ASSERT_TRUE(readSet(set, "0.5 2\n1 room_a 1 3 4\n2 way 0 0 0 cap 3 1 0\n").ok);
    EXPECT_FLOAT_EQ(set.mChance, 0.5f);
    ASSERT_EQ(set.mLayoutCount, 2);
    EXPECT_STREQ(set.mLayouts[0].mEntries[0].mName, "room_a");
    EXPECT_EQ(set.mLayouts[0].mEntries[0].mY, 4);
    EXPECT_EQ(set.mLayouts[1].mEntries[1].mRotation, 3);
    // In turn: cut inside the second layout, a negative layout count, a negative entry count, and
    // nine entries announced with one given. The first one has a complete layout before the cut,
    // yet the set must still end up with none.
    for (const char* bad : {"0.5 2\n1 room_a 1 3 4\n2 way 0 0", "0.5 -1\n", "0.5 1\n-3\n", "0.5 1\n9 room 0 0 0\n"}) {
        Game::Cave::EditMapSet refused;
        const EditRead r = readSet(refused, bad);
        EXPECT_FALSE(r.ok) << bad;
        EXPECT_EQ(refused.mLayoutCount, 0) << bad;
        EXPECT_NE(r.log.find("vs_map.txt"), std::string::npos) << bad;
    }
}

TEST(EditMapSet, SelectionClampsAndKeeps) {
    struct Case {
        // Too large a choice clamps to the last layout, 5 of 3 giving 2; with no layouts the same
        // clamp gives -1. Choosing -1 is stored as it is, while -2 keeps the selection made
        // before.
        int count, before, select, after;
    } cases[] = {{3, -128, 5, 2}, {3, -128, -1, -1}, {0, -128, 2, -1}, {3, 1, -2, 1}, {3, -128, 0, 0}};
    for (const Case& c : cases) {
        Game::Cave::EditMapSet set;
        // Even the case without layouts gets an array of one; mLayoutCount alone says that the set
        // is empty.
        set.mLayouts = new Game::Cave::EditMapLayout[size_t(c.count > 0 ? c.count : 1)];
        set.mLayoutCount = c.count;
        set.mSelection = c.before;
        Game::Cave::selectEditMap(set, c.select);
        EXPECT_EQ(set.mSelection, c.after) << c.count << " " << c.select;
    }
}

// A seeded floor draws the same numbers every time, and the game's sequence
// goes on from the two draws kept before it as if reseeded from them.
TEST(RandMapMgr, FloorSeedIsAppliedAroundTheBuild) {
    // Returns two draws: [0] is made inside the build, [1] right after it. The callback captures
    // nothing, so the vector reaches it through the user pointer.
    auto drawsOf = [](uint32_t seed) {
        std::vector<int> draws;
        Game::Cave::buildWithFloorSeed(
            seed, [](void* user) { static_cast<std::vector<int>*>(user)->push_back(pc_rand()); }, &draws);
        draws.push_back(pc_rand());
        return draws;
    };
    pc_srand(1);
    const std::vector<int> first = drawsOf(77);
    pc_srand(2);
    const std::vector<int> second = drawsOf(77);
    EXPECT_EQ(first[0], second[0]) << "the floor's draw depends on the floor seed alone";
    pc_srand(1);
    // Repeats by hand what the build does before seeding: two draws, joined as (a << 15) ^ b to
    // reseed afterwards. They are separate statements because the order of two calls within one
    // expression is not fixed, and swapping them would give another seed.
    const uint32_t a = uint32_t(pc_rand());
    const uint32_t b = uint32_t(pc_rand());
    pc_srand((a << 15) ^ b);
    EXPECT_EQ(first[1], pc_rand()) << "the game's sequence continues from the kept draws";
    pc_srand(3);
    const int expected = pc_rand();
    pc_srand(3);
    // With seed 0 no draws are kept and nothing is reseeded, so the build's own draw is simply the
    // next one after pc_srand(3).
    EXPECT_EQ(drawsOf(0)[0], expected) << "seed 0 leaves the sequence alone";
}

// Two rooms joined by a straight corridor, a dead end at each side; the
// rooms are the two versus starts with versus scores +100 and -100.
std::vector<SpawnPointRec> versusRoomSpots(int items) {
    // The start spot must stay first, as VersusFloor takes the first child of each room's spots
    // for it. The two item spots here are always present, so the loop adds only the rest: 12 items
    // means ten more, at x -80 to 10 in steps of 10, none on top of another.
    std::vector<SpawnPointRec> spots = {spot(BaseGen::kStart, -120.0f, -120.0f), spot(BaseGen::kItem, 120.0f, -120.0f),
                                        spot(BaseGen::kItem, 120.0f, 120.0f)};
    for (int i = 2; i < items; ++i) spots.push_back(spot(BaseGen::kItem, -100.0f + 10.0f * float(i), 60.0f));
    return spots;
}

struct VersusFloor {
    RandFloor gen;
    // Refers to the manager inside gen, so gen must be declared first, and a copied VersusFloor
    // would still point into the one it was copied from.
    RandMapMgr& mgr;
    MapNode* rooms[2] = {};
    MapNode* way = nullptr;

    explicit VersusFloor(int itemSpots = 2)
        : gen({{{"room_v", 2, 2, 1, 0, {0, 0}, {unitDoor(1, 0), unitDoor(3, 0)}}, versusRoomSpots(itemSpots)},
               {{"way", 1, 1, 2, 0, {0, 0}, {unitDoor(0, 0), unitDoor(2, 0)}}, {}},
               {{"cap", 1, 1, 0, 0, {0, 0}, {unitDoor(0, 0)}}, {}}},
              nullptr),
          mgr(gen.generate(
              31, {{"cap", 1, -1, 0}, {"room_v", 0, 0, 0}, {"way", 1, 2, 0}, {"room_v", 0, 3, 0}, {"cap", 3, 5, 0}})) {
        int r = 0;
        for (CNode* c = mgr.mLayout.mPlaced.child; c; c = c->next) {
            auto* node = static_cast<MapNode*>(c);
            // Clears the score of each unit, whatever generating left there, so that only the two
            // rooms marked below weigh in the slot choice.
            node->mVersusScore = 0;
            if (node->getUnitKind() == 1 && r < 2) rooms[r++] = node;
            if (node->getUnitKind() == 2) way = node;
        }
        rooms[0]->mVersusScore = 100;
        rooms[1]->mVersusScore = -100;
        RandFixObjUnit& fix = *mgr.mFixObjUnit;
        // The floor is generated without the versus flag, so the two starts are entered by hand.
        // Each needs both its node and its spot, since the slot search measures from them.
        for (int s : {RandFixObjUnit::kVersusStart1, RandFixObjUnit::kVersusStart2}) {
            MapNode* room = rooms[s - RandFixObjUnit::kVersusStart1];
            fix.mNodes[s] = room;
            fix.mSpots[s] = static_cast<BaseGen*>(room->mUnit->getBaseGen()->child);
        }
    }
};

// By index: the corridor halfway between the starts first, then the room
// spots farthest from their start, each slot once per request.
TEST(RandItemUnit, VersusSlotsByIndexTakeEachSlotOnce) {
    VersusFloor floor;
    ASSERT_NE(floor.way, nullptr);
    Game::Cave::ItemSlotRequest request;
    std::vector<std::pair<float, float>> seen;
    // Five is the whole supply: the corridor gives one slot and each of the two rooms two, while
    // the caps have none. One more request would have nothing new to return.
    for (int k = 0; k < 5; ++k) {
        const Vector3f p = floor.mgr.mItemUnit->getItemSlotPosition(0.5f, k, &request);
        seen.push_back({p.x, p.z});
    }
    const Vector3f way = floor.way->getBaseGenGlobalPosition(nullptr);
    EXPECT_FLOAT_EQ(seen[0].first, way.x);
    EXPECT_FLOAT_EQ(seen[0].second, way.z);
    // std::unique finds only neighbouring duplicates, so the list is sorted first. The corridor
    // check above has to come before this, while seen[0] is still the first answer.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end()) << "a slot was given twice";
    EXPECT_EQ(request.count, 5);
}

// A request keeps 16 slots; later positions are still found, without
// writing past its table.
TEST(RandItemUnit, VersusRequestBeyondItsTableStaysInside) {
    // Twelve spots in each room and the corridor make 25 slots, more than the 20 asked for, so a
    // repeat cannot be blamed on a shortage. Only the first 16 are compared, because the request
    // does not remember the ones after them.
    VersusFloor floor(12);
    Vector3f drops[20];
    floor.mgr.getItemDropPositions(drops, 20, 0.0f, 1.0f);
    for (int i = 0; i < 16; ++i)
        for (int j = i + 1; j < 16; ++j) EXPECT_FALSE(drops[i].x == drops[j].x && drops[i].z == drops[j].z) << i << j;
}

// Without index: the holder whose versus score is nearest the ratio's.
TEST(RandItemUnit, VersusSlotWithoutIndexIsInTheNearestHolder) {
    VersusFloor floor;
    // Ratio 1 belongs to the room with score +100. It is two cells wide, so x must lie within 2 *
    // 170 of its corner.
    const Vector3f p = floor.mgr.mItemUnit->getItemSlotPosition(1.0f, -1, nullptr);
    MapNode* first = floor.rooms[0];
    EXPECT_GE(p.x, float(first->mX) * 170.0f);
    EXPECT_LT(p.x, float(first->mX + 2) * 170.0f);
    Vector3f drops[3];
    floor.mgr.getItemDropPositions(drops, 3, 0.0f, 1.0f);
    EXPECT_FALSE(drops[0].x == drops[1].x && drops[0].z == drops[1].z);
}

// Start and hard spot are 270 apart on both axes, which is 381.8 in a straight line. The gap per
// axis must stay below about 282 for the distance to remain under 400, or the test on refused
// spots loses its ground.
std::vector<CaveUnitFixture> versusUnits() {
    return {{{"room_v", 2, 2, 1, 0, {0, 0}, {unitDoor(1, 0), unitDoor(3, 0)}},
             {spot(BaseGen::kStart, -120.0f, -120.0f), spot(BaseGen::kHard, 150.0f, 150.0f)}},
            {{"cap", 1, 1, 0, 0, {0, 0}, {unitDoor(0, 0)}}, {}}};
}

const std::vector<zbtest::PlacedUnit> kTwoRooms = {
    {"cap", 1, -1, 0}, {"room_v", 0, 0, 0}, {"room_v", 0, 2, 0}, {"cap", 3, 4, 0}};

// The door between the two rooms gets one barrier, not one from each side.
TEST(RandTeki, VersusBarriersStandOncePerDoor) {
    FloorInfo info;
    info.mParms.mMaxEnemies.value = 1;
    RandFloor gen(versusUnits(), &info);
    gen.mVersus = true;
    gen.mBarriers = true;
    auto& mgr = gen.generate(13, kTwoRooms);
    int barriers = 0;
    zbtest::forEachObject(mgr, &MapNode::mEnemyRoot, [&](MapNode*, CNode* o) {
        if (static_cast<EnemyNode*>(o)->getObjectId() == 22) ++barriers;
    });
    // The two rooms have four doors between them, and the one they share counts once: 4 - 1 = 3,
    // which includes the doors to the caps.
    EXPECT_EQ(barriers, 3);
    EXPECT_EQ(mgr.mTekiUnit->mTotalPlaced, 0) << "barriers count towards nothing";
    ASSERT_NE(mgr.mFixObjUnit->mNodes[RandFixObjUnit::kVersusStart1], nullptr);
    EXPECT_NE(mgr.mFixObjUnit->mNodes[RandFixObjUnit::kVersusStart1],
              mgr.mFixObjUnit->mNodes[RandFixObjUnit::kVersusStart2]);
}

// Spots within 400 of either start are refused on a two-player floor: the
// hard spots here are 382 from their own room's start.
TEST(RandTeki, VersusSpotsKeep400FromBothStarts) {
    FloorInfo info;
    info.mParms.mMaxEnemies.value = 2;
    zbtest::addCaveEnemy(info, 20, 20, TekiInfo::kSpawnHard);
    RandFloor gen(versusUnits(), &info);
    gen.mVersus = true;
    // Two enemies are allowed and an entry for hard spots exists, so only the distance rule keeps
    // the floor empty. Barriers are left off here because they would land in the same enemy lists.
    EXPECT_EQ(zbtest::countObjects(gen.generate(14, kTwoRooms), &MapNode::mEnemyRoot), 0);
}

// On a story floor the hole takes the exit spot of the highest score: the
// room farthest from the start.
TEST(RandFixObj, StoryHoleGoesToTheFarthestRoom) {
    RandFloor gen(
        {{{"room_x", 2, 2, 1, 0, {0, 0}, {unitDoor(1, 0, {{300.0f, 1, 0}}), unitDoor(3, 0, {{300.0f, 0, 0}})}},
          {spot(BaseGen::kStart, -120.0f, -120.0f), spot(BaseGen::kExit, 120.0f, 120.0f)}},
         {{"cap", 1, 1, 0, 0, {0, 0}, {unitDoor(0, 0)}}, {}}},
        nullptr);
    gen.mStory = true;
    auto& mgr = gen.generate(
        15, {{"cap", 1, -1, 0}, {"room_x", 0, 0, 0}, {"room_x", 0, 2, 0}, {"room_x", 0, 4, 0}, {"cap", 3, 6, 0}});
    RandFixObjUnit& fix = *mgr.mFixObjUnit;
    ASSERT_NE(fix.mNodes[RandFixObjUnit::kHole], nullptr);
    MapNode* start = fix.mNodes[RandFixObjUnit::kStart];
    MapNode* hole = fix.mNodes[RandFixObjUnit::kHole];
    // The rooms start at x 0, 2 and 4, and either end may hold the start, hence the absolute
    // value. A difference of 4 also needs the start to be in an end room; from the middle one no
    // room is farther than 2.
    EXPECT_EQ(std::abs(hole->mX - start->mX), 4) << "start at " << start->mX << ", hole at " << hole->mX;
}

// The disc loader needs a game heap, so the loads run in a child process.
TEST(EditMapSet, LoadsFromTheDiscAndStopsWithoutTheFile) {
    zbtest::AssetsTree tree;
    tree.write("user/Yovan/vs/maps.txt", "0.25 1\n1 room_a 2 0 0\n");
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(1u << 20);
        Game::Cave::EditMapSet* set = Game::Cave::loadEditMapSet("user/Yovan/vs/maps.txt");
        HCHECK(set->mLayoutCount == 1 && set->mLayouts[0].mEntries[0].mRotation == 2);
        delete set;
    }));
    // Loading stops the process when the file is not there, so this too runs in a child, and its
    // exit code and output are checked from outside. The asset tree still exists at this point;
    // only the name asked for does not.
    const zbtest::ChildResult missing = heaptest::inChild([] {
        heaptest::makeRoot(1u << 20);
        Game::Cave::loadEditMapSet("user/Yovan/vs/none.txt");
    });
    EXPECT_FALSE(missing.exited_with(0));
    EXPECT_NE((missing.out + missing.err).find("edit map none : user/Yovan/vs/none.txt"), std::string::npos);
}

// The first gate closes an item cap that holds something: the item put
// there, as the room has no item spot.
TEST(RandGate, FirstGateClosesTheFilledItemCap) {
    FloorInfo info;
    info.mParms.mMaxItems.value = 1;
    info.mParms.mMaxGates.value = 1;
    zbtest::addCaveItem(info, 0x301, 10);
    zbtest::addCaveGate(info, 1, 300.0f);
    RandFloor gen(caveUnits(), &info);
    auto& mgr = gen.generate(20, {{"room_two", 0, 0, 0}, {"item_cap", 3, 2, 0}, {"cap", 1, -1, 0}});
    MapNode* filled = nullptr;
    // Keeps the last unit that holds an item; with the item limit at 1 there should be just one.
    for (CNode* c = mgr.mLayout.mPlaced.child; c; c = c->next)
        if (static_cast<MapNode*>(c)->mItemRoot->child) filled = static_cast<MapNode*>(c);
    ASSERT_NE(filled, nullptr);
    EXPECT_STREQ(filled->getUnitName(), "item_cap");
    ASSERT_EQ(filled->mGateRoot->getChildCount(), 1);
    auto* gate = static_cast<GateNode*>(filled->mGateRoot->child);
    EXPECT_EQ(gate->getDoorIndex(), 0);
    // Each step of the door's direction is a quarter turn in the negative sense, so direction 3
    // gives -3 * pi / 2.
    EXPECT_FLOAT_EQ(gate->getAngle(), float(filled->getDoorDirect(0)) * -kPi / 2.0f);
    EXPECT_EQ(zbtest::countObjects(mgr, &MapNode::mGateRoot), 1);
}

} // namespace

/*
 * Writes cave descriptions as text, reads them back through the game's own reader and checks the
 * floors, entries and parameters that result. Most tests fill CaveFloorRec blocks, turn them into
 * text with writeCaveInfo, pass that to the fixture's read and then ask CaveInfo for a floor by
 * number. Bad input has two outcomes: damaged or cut text makes the read return false with a
 * logged line, while an unknown enemy or item name ends the process and so needs a death test.
 * Loading by path runs in a child process, and the last test puts spawn point text through a
 * RamStream in the same spirit.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Cave/CaveInfo.h"
#include "Game/Pellets/PelletList.h"
#include "Stream.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/plugProjectTervaneU/cave_reading_fixture.h"
#include "tests/support/assets_tree.h"
#include "tests/support/cave_text_writer.h"

namespace {

using Game::Cave::CaveInfo;
using Game::Cave::FloorInfo;
using Game::Cave::TekiInfo;
using zbtest::CaveFloorRec;

class CaveInfoTest : public zbtest::CaveReadingTest {
protected:
    // The order of names matters, because expected codes hold a name's place in its list: "crown"
    // is entry 1 of the first list and gives 3 * 256 + 1, and "spray" is entry 1 of the second and
    // gives (4 << 24) | 1. Inserting or reordering names shifts those numbers.
    CaveInfoTest() : CaveReadingTest({"gem", "crown"}, {"bomb_rock", "spray"}) {}
};

// Both ends are inclusive and count from 0, so floorBlock(1, 2) covers floors 1 and 2. A version
// of 0 means the reader expects no cap list after the gates.
CaveFloorRec floorBlock(int first, int last, int version = 0) {
    CaveFloorRec f;
    f.ints = {{"f000", first}, {"f001", last}, {"f015", version}};
    return f;
}

TEST_F(CaveInfoTest, CapListOnlyFollowsABlockOfVersionAboveZero) {
    CaveFloorRec plain = floorBlock(0, 0, 0);
    plain.enemies = {{"UjiA", 12, 1}};
    CaveFloorRec capped = floorBlock(1, 2, 1);
    // The second cap names no enemy. It still counts as an entry, but its getTekiInfo is null.
    capped.caps = {{0, {"UjiA", 3, 0}}, {1, {}}};
    CaveInfo cave;
    ASSERT_TRUE(read(cave, zbtest::writeCaveInfo(3, {plain, capped})));
    EXPECT_EQ(cave.getFloorMax(), 3);
    // The token after the first block's gates opens the second block.
    FloorInfo* first = cave.getFloorInfo(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->capEntryCount(), 0);
    EXPECT_EQ(first->enemyEntry(0)->mWeight, 12);
    FloorInfo* second = cave.getFloorInfo(2);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(second->capEntryCount(), 2);
    ASSERT_NE(second->capEntry(0)->getTekiInfo(), nullptr);
    EXPECT_EQ(second->capEntry(0)->getTekiInfo()->mWeight, 3);
    EXPECT_EQ(second->capEntry(1)->getTekiInfo(), nullptr);
}

// A token is an optional "$" with an optional drop digit, an enemy name, and an optional
// underscore with a treasure name. "$2Ooinu_s_crown_x" gives drop 2 and enemy "Ooinu_s", but
// "crown_x" matches no treasure, so the code stays 0. The first treasure has code 768, which keeps
// it distinct from none.
TEST_F(CaveInfoTest, EnemyTokensGiveDropTypeEnemyAndTreasure) {
    struct Case {
        const char* token;
        int drop;
        int id;
        const char* name;
        int treasure;
    } cases[] = {
        {"UjiA", 0, 12, "UjiA", 0},
        {"$UjiA", 1, 12, "UjiA", 0},
        {"$3UjiA", 3, 12, "UjiA", 0},
        // Case-insensitive kind look-up; the node takes the kind's own name.
        {"ujia", 0, 12, "UjiA", 0},
        // Split at the first underscore whose prefix is an enemy name.
        {"UjiA_crown", 0, 12, "UjiA", 3 * 256 + 1},
        {"Ooinu_s_gem", 0, 49, "Ooinu_s", 3 * 256 + 0},
        {"$2Ooinu_s_crown_x", 2, 49, "Ooinu_s", 0},
    };
    CaveFloorRec f = floorBlock(0, 0);
    for (const Case& c : cases) f.enemies.push_back({c.token, 1, 0});
    CaveInfo cave;
    ASSERT_TRUE(read(cave, zbtest::writeCaveInfo(1, {f})));
    FloorInfo* floor = cave.getFloorInfo(0);
    // This has to be an ASSERT: the loop below indexes cases by the floor's entry number, so a
    // longer list would read past the array.
    ASSERT_EQ(floor->enemyEntryCount(), int(std::size(cases)));
    for (int i = 0; i < floor->enemyEntryCount(); ++i) {
        SCOPED_TRACE(cases[i].token);
        TekiInfo* t = floor->enemyEntry(i);
        EXPECT_EQ(t->mDropType, cases[i].drop);
        EXPECT_EQ(t->mEnemyId, cases[i].id);
        EXPECT_STREQ(t->name, cases[i].name);
        EXPECT_EQ(t->mTreasureCode, cases[i].treasure);
    }
}

TEST_F(CaveInfoTest, UnknownEnemyStopsTheGameNamingIt) {
    // "$0" is a drop of type 1 and leaves the 0 in the name.
    CaveFloorRec f = floorBlock(0, 0);
    // The death test runs its statement in another process, so the stop does not end this test and
    // f can be refilled for the second one.
    f.enemies = {{"$0UjiA", 1, 0}};
    EXPECT_DEATH(
        {
            CaveInfo cave;
            read(cave, zbtest::writeCaveInfo(1, {f}));
        },
        "0UjiA");
    // A kind without the cave-name flag is not nameable either.
    f.enemies = {{"Pom", 1, 0}};
    EXPECT_DEATH(
        {
            CaveInfo cave;
            read(cave, zbtest::writeCaveInfo(1, {f}));
        },
        "Pom");
}

TEST_F(CaveInfoTest, ItemsGatesAndWeights) {
    CaveFloorRec f = floorBlock(0, 0);
    f.enemies = {{"Pelplant", 25, 6}, {"UjiA", 3, 0}};
    f.items = {{"spr", 4}, {"bomb", 10}};
    // "wall" is no known gate kind, so it reads as -1, yet the entry stays and its weight counts:
    // 2 + 3 = 5. The life of 120.7 plays no part in that total.
    f.gates = {{"gate_white", 120.7f, 2}, {"wall", 0, 3}};
    CaveInfo cave;
    ASSERT_TRUE(read(cave, zbtest::writeCaveInfo(1, {f})));
    FloorInfo* floor = cave.getFloorInfo(0);
    // The first config of any list whose name begins with the token.
    EXPECT_EQ(floor->itemEntry(0)->mPelletConfig, (4 << 24) | 1);
    EXPECT_EQ(floor->itemEntry(1)->mPelletConfig, (4 << 24) | 0);
    EXPECT_STREQ(floor->itemEntry(1)->name, "bomb");
    EXPECT_EQ(floor->gateEntry(0)->mGateKind, 0);
    EXPECT_EQ(floor->gateEntry(1)->mGateKind, -1);
    EXPECT_FLOAT_EQ(floor->gateEntry(0)->mLife, 120.7f);
    EXPECT_EQ(floor->enemyWeightTotal(), 28);
    EXPECT_EQ(floor->itemWeightTotal(), 14);
    EXPECT_EQ(floor->gateWeightTotal(), 5);

    // Only the weight is cleared, from 25 to 0. The entry keeps its place, so indices into the
    // list still hold.
    cave.zeroPelplantWeights();
    EXPECT_EQ(floor->enemyEntryCount(), 2);
    EXPECT_EQ(floor->enemyEntry(0)->mWeight, 0);
    EXPECT_EQ(floor->enemyEntry(1)->mWeight, 3);
}

TEST_F(CaveInfoTest, UnknownItemStops) {
    CaveFloorRec f = floorBlock(0, 0);
    f.items = {{"nothing", 1}};
    // Unlike the enemy case, the pattern here is text from the stop message and not the token that
    // failed.
    EXPECT_DEATH(
        {
            CaveInfo cave;
            read(cave, zbtest::writeCaveInfo(1, {f}));
        },
        "ペレットネーム");
}

TEST_F(CaveInfoTest, FirstCoveringBlockWinsAndGeyserOnTheLastFloor) {
    // The blocks overlap on floors 2 and 3. Floor 2 therefore takes 7 rooms from the first block,
    // floor 4 is covered by the second alone and has 9, and floor 6 lies past both and gives null.
    CaveFloorRec a = floorBlock(0, 3);
    a.ints.push_back({"f007", 1});
    a.ints.push_back({"f005", 7});
    CaveFloorRec b = floorBlock(2, 5);
    b.ints.push_back({"f005", 9});
    b.ints.push_back({"f013", 1});
    CaveInfo cave;
    ASSERT_TRUE(read(cave, zbtest::writeCaveInfo(6, {a, b})));
    EXPECT_EQ(cave.getFloorInfo(2)->roomCount(), 7);
    EXPECT_EQ(cave.getFloorInfo(4)->roomCount(), 9);
    EXPECT_EQ(cave.getFloorInfo(6), nullptr);
    FloorInfo* first = cave.getFloorInfo(0);
    // Passing -1 asks whether the block has a geyser at all. A floor number also has to be the
    // block's last, so 3 holds and 2 does not.
    EXPECT_TRUE(first->hasReturnGeyser(-1));
    EXPECT_TRUE(first->hasReturnGeyser(3));
    EXPECT_FALSE(first->hasReturnGeyser(2));
    EXPECT_FALSE(cave.getFloorInfo(4)->hasReturnGeyser(-1));
    EXPECT_TRUE(cave.getFloorInfo(4)->hasInvisibleFloor());
    EXPECT_FALSE(first->hasInvisibleFloor());
}

TEST_F(CaveInfoTest, ParametersKeepDefaultsAndReadText) {
    CaveFloorRec f = floorBlock(0, 0);
    f.strings = {{"f008", "units_b.txt"}};
    f.floats = {{"f006", 0.25f}};
    CaveInfo cave;
    ASSERT_TRUE(read(cave, zbtest::writeCaveInfo(1, {f})));
    FloorInfo* floor = cave.getFloorInfo(0);
    EXPECT_STREQ(floor->mParms.mUnitFile.value, "units_b.txt");
    // The block sets neither the light file nor the room count, so these two values are the
    // defaults.
    EXPECT_STREQ(floor->mParms.mLightFile.value, "light.ini");
    EXPECT_FLOAT_EQ(floor->corridorRatio(), 0.25f);
    EXPECT_EQ(floor->roomCount(), 4);
}

// A byte damaged in a file name the floor gives would send the floor to a
// file the disc never held: such a list is refused, naming itself.
TEST_F(CaveInfoTest, AFloorNamingNoFileNameIsRefused) {
    for (const char* id : {"f008", "f009"}) {
        // One name holds a control character and the other a path separator. The hex escape ends
        // at the dot, since a dot is no hex digit.
        for (const char* name : {"units\x01.txt", "units/.txt"}) {
            CaveFloorRec f = floorBlock(0, 0);
            f.strings = {{id, name}};
            CaveInfo cave;
            testing::internal::CaptureStdout();
            EXPECT_FALSE(read(cave, zbtest::writeCaveInfo(1, {f}))) << id << " " << name;
            const std::string log = testing::internal::GetCapturedStdout();
            EXPECT_EQ(log, "[Cave] caveinfo.txt refused: a floor names a file that is no file name\n") << log;
        }
    }
}

// Every cut of a good file is refused with one line naming the file, and a
// count the text cannot hold is refused before anything is read past it.
TEST_F(CaveInfoTest, TextCutShortOrOverCountedIsRefused) {
    // Version 1 is needed for the cap list to be read, which brings its tokens among the cuts
    // below.
    CaveFloorRec f = floorBlock(0, 1, 1);
    f.enemies = {{"UjiA", 1, 0}};
    f.items = {{"spray", 1}};
    f.gates = {{"gate", 50, 1}};
    f.caps = {{0, {"UjiA", 1, 0}}};
    const std::string full = zbtest::writeCaveInfo(2, {f});
    {
        CaveInfo cave;
        // The whole text must read first, or the refusals below would prove nothing about cutting.
        ASSERT_TRUE(read(cave, full));
    }
    // Cut after each token's last character.
    for (size_t cut = 0; cut + 1 < full.size(); ++cut) {
        // Keeps only positions where a non-space is followed by a space. In "ab c\n" the heads
        // tried are "ab" and "ab c".
        if (Stream::isSpace(full[cut]) || !Stream::isSpace(full[cut + 1])) continue;
        const std::string head = full.substr(0, cut + 1);
        SCOPED_TRACE(cut);
        CaveInfo cave;
        testing::internal::CaptureStdout();
        const bool ok = read(cave, head);
        // Capture is ended before the early continue, because gtest allows only one stdout capture
        // at a time.
        const std::string log = testing::internal::GetCapturedStdout();
        if (ok) continue; // a cut that ends exactly at a complete file
        EXPECT_EQ(log.find("[Cave] caveinfo.txt refused"), 0u) << log;
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1);
    }
    std::string overCounted = zbtest::writeCaveInfo(1, {});
    // Only the digit 0 is replaced. The new count still fits a signed 32-bit int, so it is refused
    // for its size and not for failing to parse.
    overCounted.replace(overCounted.find("0\t# floors"), 1, "2000000000");
    CaveInfo cave;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(read(cave, overCounted));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("caveinfo.txt refused: a count beyond"), std::string::npos);
    EXPECT_EQ(cave.mFloorRoot.getChildCount(), 0);
}

// The disc loader needs a game heap, so the loads run in a child process.
TEST_F(CaveInfoTest, LoadsFromTheDiscAndRefusesACutFile) {
    zbtest::AssetsTree tree;
    CaveFloorRec f = floorBlock(0, 1);
    f.enemies = {{"UjiA", 2, 0}};
    const std::string full = zbtest::writeCaveInfo(2, {f});
    tree.write("user/Dorrit/mapunits/caveinfo/full.txt", full);
    // The extra 1 drops the single digit of the item count, so the file ends just where that count
    // is due.
    tree.write("user/Dorrit/mapunits/caveinfo/cut.txt", full.substr(0, full.find("\t# items") - 1));
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(1u << 20);
        CaveInfo* cave = CaveInfo::loadFromFile("user/Dorrit/mapunits/caveinfo/full.txt");
        HCHECK(cave != nullptr);
        // Floor 1 is the last of the block 0 to 1. The pointer is tested again so that a failed
        // load is not dereferenced here.
        HCHECK(cave && cave->getFloorInfo(1) && cave->getFloorInfo(1)->enemyEntryCount() == 1);
        delete cave;
        HCHECK(CaveInfo::loadFromFile("user/Dorrit/mapunits/caveinfo/cut.txt") == nullptr);
    }));
    // A missing file stops the process, whereas a cut one returns null, so this load needs a child
    // of its own whose exit status can be checked.
    const zbtest::ChildResult missing = heaptest::inChild([] {
        heaptest::makeRoot(1u << 20);
        CaveInfo::loadFromFile("user/Dorrit/mapunits/caveinfo/none.txt");
    });
    EXPECT_FALSE(missing.exited_with(0));
    EXPECT_NE((missing.out + missing.err).find("none.txt not found !"), std::string::npos);
}

TEST(SpawnPoints, ReadAppendsPointsAndRefusesCutText) {
    Game::Cave::BaseGen root;
    // The numbers run type, x, y, z, angle, radius, minimum, maximum: the first point has z 30,
    // angle 90 and maximum 2, the second radius 40 and minimum 2.
    std::string text = zbtest::writeSpawnPoints({{7, 10, 20, 30, 90, 5, 1, 2}, {0, -1, 0, 1, 0, 40, 2, 6}});
    RamStream s(text.data(), int(text.size()));
    s.mode = STREAM_MODE_TEXT;
    ASSERT_TRUE(root.read(s));
    ASSERT_EQ(root.getChildCount(), 2);
    auto* start = static_cast<Game::Cave::BaseGen*>(root.getChildAt(0));
    EXPECT_EQ(start->mType, Game::Cave::BaseGen::kStart);
    EXPECT_FLOAT_EQ(start->mPosition.z, 30);
    EXPECT_FLOAT_EQ(start->mAngle, 90);
    EXPECT_EQ(start->mMaximum, 2);
    auto* easy = static_cast<Game::Cave::BaseGen*>(root.getChildAt(1));
    EXPECT_FLOAT_EQ(easy->mRadius, 40);
    EXPECT_EQ(easy->mMinimum, 2);

    Game::Cave::BaseGen cut;
    // Losing six characters spoils only the end of the text, yet the refused read must leave no
    // child behind, not even for points read earlier.
    std::string head = text.substr(0, text.size() - 6);
    RamStream h(head.data(), int(head.size()));
    h.mode = STREAM_MODE_TEXT;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(cut.read(h));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("layout.txt refused"), std::string::npos);
    EXPECT_EQ(cut.getChildCount(), 0);
}

} // namespace

// A cave floor's lists copied out for the randomizer and written back into
// the definition's own entries: the first block covering the floor, the
// item words packed as the reader keeps them, caps with and without a
// creature, and the names the rewrite gives (an item's into its own storage).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Cave/CaveInfo.h"
#include "Game/Pellets/PelletList.h"
#include "Game/hooks/plugProjectCorvaleU.h"
#include "Stream.h"
#include "hooks/game.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/plugProjectTervaneU/cave_reading_fixture.h"
#include "tests/support/assets_tree.h"
#include "tests/support/cave_text_writer.h"

namespace {

using Game::Cave::CaveInfo;
using zbtest::CaveFloorRec;

class RandomizerFloorsTest : public zbtest::CaveReadingTest {
protected:
    RandomizerFloorsTest() : CaveReadingTest({"gem", "crown"}, {"spray"}) {}
};

constexpr int kUjiA = 12, kOoinu = 49;

CaveFloorRec block(int first, int last) {
    CaveFloorRec f;
    f.ints = {{"f000", first}, {"f001", last}, {"f015", 1}};
    f.enemies = {{"UjiA_crown", 5, 1}, {"$2UjiA", 3, 0}};
    f.items = {{"gem", 4}, {"spray", 1}};
    f.caps = {{0, {"UjiA", 2, 0}}, {1, {}}};
    return f;
}

TEST_F(RandomizerFloorsTest, TheFloorIsCopiedOutAndTheRewriteWrittenBack) {
    CaveInfo cave;
    ASSERT_TRUE(read(cave, zbtest::writeCaveInfo(3, {block(0, 1), block(2, 2)})));
    RndFloorLists lists;
    EXPECT_FALSE(game_randomizer_floor_read(cave, 3, lists)) << "no block covers it";
    ASSERT_TRUE(game_randomizer_floor_read(cave, 1, lists));
    EXPECT_EQ(lists.floorCount, 3);
    ASSERT_EQ(lists.creatureCount, 2);
    EXPECT_EQ(lists.creatures[0].enemyId, kUjiA);
    EXPECT_EQ(lists.creatures[0].weight, 5);
    EXPECT_EQ(lists.creatures[0].spawnType, 1);
    EXPECT_EQ(lists.creatures[0].code, 0x301u);
    EXPECT_EQ(lists.creatures[1].drop, 2);
    ASSERT_EQ(lists.itemCount, 2);
    EXPECT_EQ(lists.items[0].packed, 3u << 24);
    EXPECT_EQ(rnd_item_code(lists.items[0].packed), 0x300u);
    EXPECT_EQ(rnd_item_code(lists.items[1].packed), 0x400u);
    ASSERT_EQ(lists.capCount, 2);
    EXPECT_TRUE(lists.caps[0].present);
    EXPECT_FALSE(lists.caps[1].present);

    lists.creatures[0].enemyId = kOoinu;
    lists.creatures[0].code = 0x300;
    lists.creatures[0].newName = game_enemy_info_name(kOoinu, 0x4);
    lists.items[0].packed = rnd_item_packed(0x301);
    lists.items[0].newName = "crown";
    lists.caps[0].creature.enemyId = kOoinu;
    lists.caps[1].present = true; // a cap without a creature gets none
    game_randomizer_floor_write(cave, 1, lists);

    Game::Cave::FloorInfo& floor = *cave.getFloorInfo(0);
    EXPECT_EQ(floor.enemyEntry(0)->mEnemyId, kOoinu);
    EXPECT_EQ(floor.enemyEntry(0)->mTreasureCode, 0x300);
    EXPECT_STREQ(floor.enemyEntry(0)->name, "Ooinu_s");
    EXPECT_STREQ(floor.enemyEntry(1)->name, "UjiA") << "no new name: the old stays";
    EXPECT_EQ(floor.itemEntry(0)->mPelletConfig, 3 << 24 | 1);
    EXPECT_STREQ(floor.itemEntry(0)->name, "crown");
    EXPECT_EQ(floor.itemEntry(0)->name, floor.itemEntry(0)->mNameCopy) << "the item's own storage";
    EXPECT_EQ(floor.capEntry(0)->getTekiInfo()->mEnemyId, kOoinu);
    EXPECT_EQ(floor.capEntry(1)->getTekiInfo(), nullptr);
    EXPECT_EQ(cave.getFloorInfo(2)->enemyEntry(0)->mEnemyId, kUjiA) << "another block untouched";
}

// The slot catalog's reader finds a floor's treasure items by their treasure
// code, not by the packed word the cave reader keeps.
TEST_F(RandomizerFloorsTest, TheCatalogFindsTreasureItemsByTheirCode) {
    zbtest::AssetsTree tree;
    tree.write("user/Dorrit/mapunits/caveinfo/cat.txt", zbtest::writeCaveInfo(3, {block(0, 1), block(2, 2)}));
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(1u << 20);
        RndCaveFind finds[16];
        int floors = 0;
        const int count = game_randomizer_cave_treasures("cat.txt", finds, 16, &floors);
        HCHECK_EQ(floors, 3);
        // Per block: two creatures, then the gem and the spray (an explorer item's kind).
        HCHECK_EQ(count, 8);
        HCHECK(finds[2].kind == RndCaveFindKind::kItem);
        HCHECK_EQ(finds[2].code, 0x300u);
        HCHECK_EQ(finds[2].span, 2);
        HCHECK_EQ(finds[3].code, 0x400u);
        HCHECK_EQ(finds[0].code, 0x301u);
        HCHECK_EQ(finds[6].floor, 2);
    }));
}

} // namespace

// The randomizer's world builder over a synthetic slot table that keeps the
// counts and the rows the rules name: the same seed and options build the
// same world, the globes, the wemsy and the landing place keep their rules,
// the fallback after 64 failed attempts, the forced placements, the manifest
// and the run's cached world. The expected numbers come from a small script
// of its own written from the formats, not from this code. Also the slot
// catalog read from the game's readers (faked) and its one line when the
// files do not hold it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "pc_port/modes/randomizer.h"
#include "pc_port/modes/randomizer_world.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/fakes/include/hooks/game.h"
#include "tests/support/randomizer_slots.h"

namespace {

using zbtest::rnd::syntheticSlots;

constexpr std::uint64_t kSeed = 0x0123456789ABCDEFull;

struct RandomizerWorldTest : ::testing::Test {
    void SetUp() override {
        zbtest::fake::reset_all();
        rnd_reset_for_tests();
        rnd_world_reset_for_tests();
        unsetenv("ZIBBI_RND_FORCE");
    }
    void TearDown() override {
        unsetenv("ZIBBI_RND_FORCE");
        rnd_world_reset_for_tests();
        rnd_reset_for_tests();
    }
    static RndWorld build(const std::vector<RndSlot>& slots, std::uint64_t seed, std::uint32_t flags,
                          const char* force = nullptr) {
        RndWorld w;
        rnd_build_world(slots, RndCatalogState::kWhole, seed, flags, RndBuild::kRandomized, force, w);
        return w;
    }
    // A randomized run of the seed and options on the installed catalog.
    static void startRun(std::uint64_t seed, std::uint32_t flags) {
        unsetenv("ZIBBI_RANDOMIZER");
        rnd_set_enabled(true);
        rnd_set_seed(seed);
        rnd_set_flags(flags);
        ::testing::internal::CaptureStdout();
        rnd_begin_run();
        ::testing::internal::GetCapturedStdout();
    }
};

template <class F>
std::string printed(F&& act) {
    ::testing::internal::CaptureStdout();
    act();
    return ::testing::internal::GetCapturedStdout();
}

int slotHolding(const std::vector<std::int16_t>& placement, const char* name) {
    for (std::size_t s = 0; s < placement.size(); ++s)
        if (placement[s] == rnd_treasure_by_name(name)) return int(s);
    return -1;
}
int slotHolding(const RndWorld& w, const char* name) { return slotHolding(w.placement, name); }

TEST_F(RandomizerWorldTest, TheSyntheticTableIsAWholeCatalog) {
    EXPECT_TRUE(rnd_slots_whole(syntheticSlots()));
    std::vector<RndSlot> moved = syntheticSlots();
    std::swap(moved[9], moved[8]); // the first globe's row out of its place
    EXPECT_FALSE(rnd_slots_whole(moved));
    std::vector<RndSlot> short_ = syntheticSlots();
    short_.pop_back();
    EXPECT_FALSE(rnd_slots_whole(short_));
}

TEST_F(RandomizerWorldTest, SeedsAndOptionsBuildTheScriptsWorlds) {
    struct Case {
        std::uint64_t seed;
        std::uint32_t flags;
        std::uint32_t attempts;
        std::uint64_t manifest;
        std::int16_t first[8];
        int map01, map02;
    } cases[] = {
        {kSeed, 0x815, 1, 0x4985cc41f5df3ca2ull, {119, 16, 135, 179, 108, 86, 74, 175}, 9, 41},
        // An option the placements do not read still changes the hash.
        {kSeed, 0x817, 1, 0x47b4a18fb77d09a0ull, {119, 16, 135, 179, 108, 86, 74, 175}, 9, 41},
        // Globes: both go to early places, the second also to area 1's surface.
        {kSeed, 0x855, 1, 0x42e0baa31fd7ee32ull, {198, 80, 4, 102, 152, 131, 91, 105}, 0, 42},
        {42, 0x855, 1, 0x0827cb4b870724b2ull, {14, 18, 166, 71, 73, 116, 198, 6}, 6, 44},
        // Treasures off: the unchanged layout, no attempt.
        {kSeed, 0x814, 0, 0x0f94055231e0c933ull, {0, 1, 142, 2, 3, 4, 5, 6}, 9, 41},
        // A debt of 20000 takes retries.
        {1, 0x3815, 2, 0x3b3f2b96765c29b2ull, {129, 58, 92, 200, 117, 158, 87, 43}, 9, 41},
        {4, 0x3815, 5, 0x0a72d8f6a02be1c2ull, {}, 9, 41},
    };
    const std::vector<RndSlot> slots = syntheticSlots();
    for (const Case& c : cases) {
        const RndWorld w = build(slots, c.seed, c.flags);
        SCOPED_TRACE(testing::Message() << std::hex << c.seed << " " << c.flags);
        EXPECT_TRUE(w.success);
        EXPECT_EQ(w.attempts, c.attempts);
        EXPECT_EQ(w.manifest, c.manifest);
        if (c.first[0] || c.first[1]) {
            EXPECT_EQ(std::vector<std::int16_t>(w.placement.begin(), w.placement.begin() + 8),
                      std::vector<std::int16_t>(c.first, c.first + 8));
        }
        EXPECT_EQ(slotHolding(w, "map01"), c.map01);
        EXPECT_EQ(slotHolding(w, "map02"), c.map02);
        EXPECT_EQ(slotHolding(w, "wemsy"), 200) << "the wemsy never moves";
        EXPECT_LE(rnd_treasure(w.placement[2])->minCarriers, 20) << "the landing place stays light";
        const RndWorld again = build(slots, c.seed, c.flags);
        EXPECT_EQ(again.placement, w.placement);
        EXPECT_EQ(again.manifest, w.manifest);
    }
}

TEST_F(RandomizerWorldTest, SixtyFourFailedAttemptsGiveTheUnchangedLayout) {
    std::vector<RndSlot> slots = syntheticSlots();
    slots[5].code = 0x2ff; // a treasure the catalog does not know: no attempt can place every slot
    const RndWorld w = build(slots, kSeed, 0x815);
    EXPECT_FALSE(w.success);
    EXPECT_EQ(w.attempts, 64u);
    EXPECT_EQ(w.placement, rnd_unchanged_layout(slots));
    EXPECT_EQ(w.manifest, 0x33c8f2af8b0dcd62ull);

    rnd_install_slot_catalog(slots);
    EXPECT_FALSE(rnd_check_seed(kSeed, 0x815));
    rnd_install_slot_catalog(syntheticSlots());
    EXPECT_TRUE(rnd_check_seed(kSeed, 0x815));
}

TEST_F(RandomizerWorldTest, ForcedPlacementsMoveNamedTreasuresButNeverTheWemsy) {
    const std::vector<RndSlot> slots = syntheticSlots();
    const std::vector<std::int16_t> v = rnd_unchanged_layout(slots);
    const int key = rnd_treasure_by_name("key");
    struct Case {
        const char* force;
        const char* line;
        int slot;        // where the named treasure lies after, -1: as before
        const char* who; // the treasure
    } cases[] = {
        {"key@last#15", "randomizer: ZIBBI_RND_FORCE: key placed at last#15", 147, "key"},
        {"key@nowhere", "randomizer: ZIBBI_RND_FORCE: 'key@nowhere' ignored", -1, "key"},
        {"nothing@last#15", "randomizer: ZIBBI_RND_FORCE: 'nothing@last#15' ignored", -1, "key"},
        {"key@l_03:14:4", "randomizer: ZIBBI_RND_FORCE: 'key@l_03:14:4' ignored", -1, "key"}, // the wemsy's slot
        {"wemsy@tutorial#13", "randomizer: ZIBBI_RND_FORCE: 'wemsy@tutorial#13' ignored", 200, "wemsy"},
        {"apple@t_01:2", "randomizer: ZIBBI_RND_FORCE: apple placed at t_01:2", 9, "apple"},
        {"apple@t_01:1:1", "randomizer: ZIBBI_RND_FORCE: apple placed at t_01:1:1", 8, "apple"},
        {"key", "", -1, "key"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.force);
        RndWorld w;
        const std::string log = printed([&] { w = build(slots, kSeed, 0x814, c.force); });
        EXPECT_NE(log.find(c.line), std::string::npos) << log;
        const int was = slotHolding(v, c.who);
        EXPECT_EQ(slotHolding(w, c.who), c.slot < 0 ? was : c.slot);
        EXPECT_TRUE(w.success) << "a forced placement leaves the success flag";
        EXPECT_EQ(w.attempts, 0u);
    }
    // Two pieces, separated by a comma and a blank: both applied in turn.
    const RndWorld both = build(slots, kSeed, 0x814, "key@last#15, apple@last#13");
    EXPECT_EQ(both.placement[147], key);
    EXPECT_EQ(both.placement[145], rnd_treasure_by_name("apple"));
    // Forced onto a failed build's unchanged layout too.
    std::vector<RndSlot> failing = slots;
    failing[5].code = 0x2ff;
    const RndWorld failed = build(failing, kSeed, 0x815, "key@last#15");
    EXPECT_FALSE(failed.success);
    EXPECT_EQ(failed.placement[147], key);
}

TEST_F(RandomizerWorldTest, AVanillaBuildTakesNoForceAndKeepsTheLayout) {
    const std::vector<RndSlot> slots = syntheticSlots();
    RndWorld w;
    rnd_build_world(slots, RndCatalogState::kWhole, 0, 0, RndBuild::kVanilla, "key@last#15", w);
    EXPECT_TRUE(w.success);
    EXPECT_EQ(w.attempts, 0u);
    EXPECT_EQ(w.placement, rnd_unchanged_layout(slots));
    EXPECT_EQ(w.manifest, 0xc34e8f36cb10eaafull);
}

// The cached world was keyed by seed and options only: a vanilla world built
// for a cleared record then served a randomized run of seed 0 and options 0,
// which skipped the forced placements.
TEST_F(RandomizerWorldTest, TheRunsWorldIsKeyedByWhetherItIsRandomizedToo) {
    setenv("ZIBBI_RND_FORCE", "key@last#15", 1);
    rnd_install_slot_catalog(syntheticSlots());
    const int key = rnd_treasure_by_name("key");
    EXPECT_EQ(rnd_manifest_hash(), 0u) << "no randomized run";
    EXPECT_NE(rnd_placed_treasure(147), key) << "the vanilla world takes no force";
    startRun(0, 0);
    EXPECT_EQ(rnd_placed_treasure(147), key);
    EXPECT_EQ(rnd_manifest_hash(), rnd_run_record().manifest);
    EXPECT_NE(rnd_manifest_hash(), 0u);
    rnd_clear_run();
    EXPECT_NE(rnd_placed_treasure(147), key);
}

TEST_F(RandomizerWorldTest, TheRunsWorldFollowsTheRecord) {
    rnd_install_slot_catalog(syntheticSlots());
    startRun(kSeed, 0x815);
    EXPECT_EQ(rnd_manifest_hash(), 0x4985cc41f5df3ca2ull);
    EXPECT_EQ(rnd_build_attempts(), 1u);
    EXPECT_TRUE(rnd_build_succeeded());
    EXPECT_EQ(rnd_placed_treasure(0), 119);
    EXPECT_EQ(rnd_placed_treasure(-1), -1);
    EXPECT_EQ(rnd_placed_treasure(201), -1);
    EXPECT_EQ(rnd_placements().size(), 201u);
    // The seed check builds its own world and leaves the run's.
    EXPECT_TRUE(rnd_check_seed(42, 0x855));
    EXPECT_EQ(rnd_manifest_hash(), 0x4985cc41f5df3ca2ull);
}

// ---- the catalog read from the game's readers -------------------------------------

// The fake readers give back the synthetic table as the game's readers would
// meet it in the files.
void serveSyntheticFiles(const std::vector<RndSlot>& slots) {
    auto& game = zbtest::fake::game::game();
    game.readInitgen = [slots](const char* course) {
        const int area = rnd_course_by_name(course);
        for (const RndSlot& slot : slots) {
            if (slot.area != area || !rnd_slot_on_surface(slot)) continue;
            rnd_catalog_note_entry(slot.index);
            if (slot.kind == RndSlotKind::kGround)
                rnd_catalog_note_pellet(slot.code >> 8, slot.code & 0xff);
            else
                rnd_catalog_note_creature(1, slot.code);
        }
        return area >= 0;
    };
    for (const RndSlot& slot : slots) {
        if (rnd_slot_on_surface(slot)) continue;
        auto& cave = game.caves[rnd_cave(slot.cave)->file];
        cave.floors = rnd_cave(slot.cave)->floors;
        RndCaveFind find;
        find.floor = slot.floor - 1;
        find.position = slot.index;
        find.code = slot.code;
        if (slot.kind == RndSlotKind::kCaveItem) {
            find.kind = RndCaveFindKind::kItem;
        } else if (slot.kind == RndSlotKind::kSpanHeld) {
            find.span = slot.span;
            find.enemyId = 99; // BlackMan
            find.spawnType = slot.spawnType;
        } else if (slot.kind == RndSlotKind::kFinalBoss) {
            if (slot.index != 0) continue;
            find.enemyId = 73; // BigTreasure, carrying nothing of its own entry
            find.code = 0;
            find.spawnType = slot.spawnType;
        }
        cave.finds.push_back(find);
    }
    game.finalBossTreasures = {"elec", "fire", "gas", "water", "wemsy"};
}

TEST_F(RandomizerWorldTest, TheCatalogIsReadFromTheGamesFilesOnce) {
    const std::vector<RndSlot> slots = syntheticSlots();
    serveSyntheticFiles(slots);
    int reads = 0;
    auto served = zbtest::fake::game::game().readInitgen;
    zbtest::fake::game::game().readInitgen = [&](const char* course) {
        ++reads;
        return served(course);
    };
    EXPECT_EQ(printed([] { EXPECT_TRUE(rnd_slot_catalog_whole()); }), "");
    ASSERT_EQ(rnd_slot_count(), 201);
    for (int s = 0; s < 201; ++s) {
        const RndSlot& got = *rnd_slot(s);
        const RndSlot& want = slots[std::size_t(s)];
        SCOPED_TRACE(s);
        EXPECT_EQ(got.kind, want.kind);
        EXPECT_EQ(got.area, want.area);
        EXPECT_EQ(got.cave, want.cave);
        EXPECT_EQ(got.floor, want.floor);
        EXPECT_EQ(got.index, want.index);
        EXPECT_EQ(got.code, want.code);
    }
    EXPECT_STREQ(rnd_slot(132)->holder, "BlackMan");
    EXPECT_STREQ(rnd_slot(196)->holder, "BigTreasure");
    EXPECT_STREQ(rnd_slot(0)->file, "initgen.txt");
    EXPECT_EQ(rnd_slot(0)->spawnType, 255);
    EXPECT_TRUE(rnd_slot_is_early(0));
    EXPECT_FALSE(rnd_slot_is_early(2)) << "the landing place";
    EXPECT_TRUE(rnd_slot_is_early(9));
    EXPECT_FALSE(rnd_slot_is_early(10));
    EXPECT_TRUE(rnd_check_seed(kSeed, 0x815));
    EXPECT_EQ(reads, 4) << "one read of each area's file, once";
}

TEST_F(RandomizerWorldTest, ACatalogTheFilesDoNotHoldSaysSoOnceAndKeepsEveryWorld) {
    std::vector<RndSlot> slots = syntheticSlots();
    serveSyntheticFiles(slots);
    zbtest::fake::game::game().caves.erase("yakushima_4.txt");
    const std::string line = printed([] { EXPECT_FALSE(rnd_slot_catalog_whole()); });
    EXPECT_EQ(line,
              "randomizer: slot catalog incomplete (188 of 201 slots or a named slot missing); every world is "
              "the unchanged layout\n");
    EXPECT_FALSE(rnd_check_seed(kSeed, 0x815));
    setenv("ZIBBI_RND_FORCE", "key@last#15", 1);
    startRun(kSeed, 0x815);
    EXPECT_FALSE(rnd_build_succeeded());
    EXPECT_EQ(rnd_build_attempts(), 0u);
    EXPECT_EQ(rnd_placements(), rnd_unchanged_layout(std::vector<RndSlot>(rnd_slot(0), rnd_slot(0) + 188)));
    EXPECT_EQ(printed([] { rnd_slot_catalog_whole(); }), "") << "one line only";
}

TEST_F(RandomizerWorldTest, CatalogLookups) {
    EXPECT_EQ(rnd_treasure_by_name("map01"), 198);
    EXPECT_EQ(rnd_treasure_by_name("Map01"), -1);
    EXPECT_EQ(rnd_treasure_code(187), 0x3bb);
    EXPECT_EQ(rnd_treasure_code(188), 0x400);
    EXPECT_EQ(rnd_treasure_by_code(0x40c), 200);
    EXPECT_EQ(rnd_treasure_by_code(0x40d), -1);
    EXPECT_EQ(rnd_treasure_by_code(0x3bc), -1);
    EXPECT_EQ(rnd_cave_by_id("y_04"), 10);
    EXPECT_EQ(rnd_cave_by_file("caveinfo/last_3.txt"), 13);
    EXPECT_EQ(rnd_course_by_name("yakushima"), 2);
    EXPECT_STREQ(rnd_course_name(4), "?");
    EXPECT_STREQ(rnd_enemy(73)->name, "BigTreasure");
    EXPECT_EQ(rnd_enemy(16)->flags, 0x0e);
    EXPECT_EQ(rnd_enemy(102), nullptr);
    int total = 0;
    for (int i = 0; i < kRndCaveCount; ++i) total += rnd_cave(i)->treasures;
    EXPECT_EQ(total + 7 + 7 + 7 + 5, 201);
}

} // namespace

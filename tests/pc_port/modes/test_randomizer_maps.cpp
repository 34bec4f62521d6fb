// The randomizer's map rewrites over generator entries and cave floors of the
// test's own (the game's floor lists faked), on the synthetic slot catalog:
// nothing changes with the randomizer off while the audit lists everything;
// a place gets the same replacement whatever the load order; at most 13 kinds
// a floor and two new bosses a file or floor; area 0's caves keep their
// candypops; one story entry keeps its enemy; the spoiler's lines; the cave
// layout seed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "Game/hooks/modes.h"
#include "hooks/modes.h"
#include "pc_port/modes/randomizer.h"
#include "pc_port/modes/randomizer_maps.h"
#include "pc_port/modes/randomizer_world.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/fakes/include/Game/hooks/plugProjectCorvaleU.h"
#include "tests/support/fakes/include/hooks/game.h"
#include "tests/support/randomizer_slots.h"
#include "tests/support/temp_dir.h"

namespace {

using zbtest::TempDir;
using zbtest::rnd::syntheticSlots;

// A fixed seed makes the draws repeatable. Several tests rely on what it gives, such as slot 0
// receiving another treasure than its own, so a new value has to satisfy their guard checks.
constexpr std::uint64_t kSeed = 0x0123456789ABCDEFull;
// The folder after "map" decides the area: tutorial is area 0 and forest is area 1. The rest of
// the path becomes the file's key.
constexpr const char* kInitgen = "user/Yovan/map/tutorial/initgen.txt";
constexpr const char* kStoryFile = "user/Yovan/map/tutorial/nonloop/0-1.txt";
constexpr const char* kForestFile = "user/Yovan/map/forest/nonloop/0-2.txt";
// Enemy kinds by the catalog's ids.
constexpr int kKoderede = 1, kBluePom = 3, kRedPom = 4;
constexpr std::uint32_t kChaos = 0x4;
// The default options without the spoiler, so tests about other things write no spoiler file.
constexpr std::uint32_t kNoSpoiler = RndOption::kDefaults & ~RndOption::kSpoiler;

// An address that is not null and nothing more. The storage is a plain int, so it must not be read
// as a CaveInfo; the floor's content comes from the fake's lists.
Game::Cave::CaveInfo* fakeCave() {
    static int storage = 0;
    return reinterpret_cast<Game::Cave::CaveInfo*>(&storage);
}

// Runs the action under a capture and returns what it printed. Captures cannot nest, so the action
// must not call printed() itself, nor startRun(), which does.
template <class F>
std::string printed(F&& act) {
    ::testing::internal::CaptureStdout();
    act();
    return ::testing::internal::GetCapturedStdout();
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

struct RandomizerMapsTest : ::testing::Test {
    // The resets come before the catalog is installed, because resetting drops the catalog as
    // well. Environment switches are cleared so that the settings of the shell running the tests
    // do not reach them.
    void SetUp() override {
        zbtest::fake::reset_all();
        unsetenv("ZIBBI_RND_AUDIT");
        unsetenv("ZIBBI_RND_FORCE");
        unsetenv("ZIBBI_RANDOMIZER");
        resetAll();
        rnd_install_slot_catalog(syntheticSlots());
        zbtest::fake::game::game().randomizerState.present = true;
        zbtest::fake::game::game().randomizerState.story = true;
        // The game knows a cave name for every kind of the catalog.
        for (int id = 0; id < kRndEnemyCount; ++id)
            zbtest::fake::game::enemies().table.push_back({rnd_enemy(id)->name, id, 0x4});
    }
    void TearDown() override {
        unsetenv("ZIBBI_RND_AUDIT");
        resetAll();
    }
    // Clears all three randomizer modules, including the cached audit switch and the slot catalog.
    // A test that calls it midway has to install the catalog again.
    static void resetAll() {
        rnd_maps_reset_for_tests();
        rnd_world_reset_for_tests();
        rnd_reset_for_tests();
    }
    // Seed and flags are set before rnd_begin_run, which starts the run with them. Whatever it
    // prints is swallowed to keep it out of the tests' own captures.
    static void startRun(std::uint32_t flags, std::uint64_t seed = kSeed) {
        rnd_set_enabled(true);
        rnd_set_seed(seed);
        rnd_set_flags(flags);
        printed([] { rnd_begin_run(); });
    }
    // A reference to the fake's lists, which the rewrite changes in place. A test that needs the
    // earlier state must copy it first.
    static RndFloorLists& floor() { return zbtest::fake::game::game().floor; }
    // Builds the lists from scratch, so no entry of an earlier floor remains. `floors` is the
    // cave's total, not the floor being rewritten, and the entries given must fit the fixed
    // arrays.
    static void setFloor(const std::vector<RndFloorCreature>& creatures, const std::vector<RndFloorItem>& items = {},
                         const std::vector<RndFloorCap>& caps = {}, int floors = 2) {
        zbtest::fake::game::game().hasFloor = true;
        RndFloorLists lists;
        lists.floorCount = floors;
        for (const RndFloorCreature& c : creatures) lists.creatures[lists.creatureCount++] = c;
        for (const RndFloorItem& i : items) lists.items[lists.itemCount++] = i;
        for (const RndFloorCap& c : caps) lists.caps[lists.capCount++] = c;
        floor() = lists;
    }
    // The weight of 3 has no part in the rewriting tests but shows up in the expected audit lines.
    static RndFloorCreature creature(int id, int spawnType = 0, unsigned code = 0, int drop = 0) {
        RndFloorCreature c;
        c.enemyId = id;
        c.weight = 3;
        c.spawnType = spawnType;
        c.drop = drop;
        c.code = code;
        return c;
    }
    // One surface file read through the hooks: each kind in order as an enemy
    // entry without treasure; answers the kinds as rewritten.
    static std::vector<int> readEnemies(const char* path, const std::vector<int>& kinds) {
        std::vector<int> out;
        // Keeps the game's order of calls: the file first, then each entry's number, then its
        // rewrite, and null to end the file. File and number together name the place for which a
        // replacement is drawn.
        rnd_note_generator_file(path);
        for (std::size_t i = 0; i < kinds.size(); ++i) {
            rnd_note_generator_entry(int(i));
            // Both are passed by reference and may be changed by the call, hence fresh copies for
            // each entry.
            int kind = kinds[i], code = 0;
            rnd_rewrite_generator_entry(kind, code);
            out.push_back(kind);
        }
        rnd_note_generator_file(nullptr);
        return out;
    }
    // Goes from the slot to the treasure placed there and then to its code. Comparing with
    // slotCode(), the code the catalog lists for the slot, shows whether the run moved it.
    static unsigned placedCode(int slot) { return rnd_treasure_code(rnd_placed_treasure(slot)); }
    static unsigned slotCode(int slot) { return rnd_slot(slot)->code; }

    TempDir dir;
    // The spoiler is written to the working directory, so this keeps it inside `dir`. Declared
    // after `dir`, it is built from an existing folder and destroyed before it.
    zbtest::ScopedCwd cwd{dir.path()};
};

TEST_F(RandomizerMapsTest, GeneratorFilesAreKeyedByTheirFolderAndArea) {
    const struct {
        const char* path;
        const char* key;
        int area;
    } cases[] = {
        {kStoryFile, "nonloop/0-1.txt", 0},
        {"user/Yovan/map/forest/loop/3.txt", "loop/3.txt", 1},
        {"user/Yovan/map/yakushima/day/7.txt", "day/7.txt", 2},
        {"user/Yovan/map/last/defaultgen.txt", "defaultgen.txt", 3},
        {"initgen.txt", "initgen.txt", -1},
        {"user/Yovan/map/unknown/initgen.txt", "initgen.txt", -1},
        {"user/Yovan/map/forestx/initgen.txt", "initgen.txt", -1},
    };
    // The folder has to match as a whole: "forestx" is not forest. Without a known area the key is
    // the bare file name and the area is -1.
    for (const auto& c : cases) {
        rnd_note_generator_file(c.path);
        // Starting at 9, a value no case expects, shows that the call writes both results even
        // when the answer is -1.
        int area = 9, entry = 9;
        const char* key = rnd_current_generator(&area, &entry);
        ASSERT_NE(key, nullptr) << c.path;
        EXPECT_STREQ(key, c.key) << c.path;
        EXPECT_EQ(area, c.area) << c.path;
        EXPECT_EQ(entry, -1) << c.path;
    }
    // Each noted path counts once, with or without a known area: seven here.
    EXPECT_EQ(rnd_generator_file_count(), int(std::size(cases)));
    rnd_note_generator_entry(5);
    int entry = 0;
    // Either result pointer may be null when the caller does not need that value.
    rnd_current_generator(nullptr, &entry);
    EXPECT_EQ(entry, 5);
    rnd_note_generator_file(nullptr);
    // Ending the file resets everything: the key is null and area and entry go back to -1,
    // although entry 5 was current a moment ago.
    int area = 0;
    EXPECT_EQ(rnd_current_generator(&area, &entry), nullptr);
    EXPECT_EQ(area, -1);
    EXPECT_EQ(entry, -1);
    EXPECT_EQ(rnd_generator_file_count(), int(std::size(cases))) << "the end of a file is no file";
}

TEST_F(RandomizerMapsTest, OffNothingChangesAndTheAuditListsEverything) {
    setenv("ZIBBI_RND_AUDIT", "1", 1);
    // The switch is cached, so it has to be set before this reset for the next query to see it.
    rnd_maps_reset_for_tests();
    const unsigned ground = slotCode(0);
    setFloor({creature(kKoderede, 0, 0x305), creature(kBluePom)}, {{rnd_item_packed(slotCode(7)), 4, nullptr}},
             {{true, creature(kRedPom)}, {false, {}}});
    // A full copy for the byte comparison below, which covers unused entries and the new-name
    // pointers as well as the visible fields.
    const RndFloorLists before = floor();
    // A treasure code is the kind in the high byte and the index in the low one: 0x305 splits into
    // kind 3 and index 5. The checks put the two back together.
    std::uint8_t kind = std::uint8_t(ground >> 8);
    int index = int(ground & 0xff), enemy = kKoderede, code = int(slotCode(1));
    const std::string log = printed([&] {
        rnd_note_generator_file(kInitgen);
        rnd_note_generator_entry(13);
        rnd_rewrite_pellet_entry(kind, index);
        rnd_note_generator_entry(14);
        rnd_rewrite_generator_entry(enemy, code);
        rnd_note_generator_entry(15);
        int plain = kKoderede, none = 0;
        rnd_rewrite_generator_entry(plain, none); // no treasure: no audit line
        rnd_note_generator_file(nullptr);
        rnd_rewrite_cave_floor("tutorial_1.txt", fakeCave(), 0);
    });
    EXPECT_EQ(unsigned(kind) << 8 | unsigned(index), ground);
    EXPECT_EQ(enemy, kKoderede);
    EXPECT_EQ(unsigned(code), slotCode(1));
    EXPECT_EQ(zbtest::fake::game::game().floorWrites, 0);
    EXPECT_EQ(std::memcmp(&floor(), &before, sizeof before), 0);
    char line[160];
    std::string expected = std::string("rnd-audit: gen file ") + kInitgen + "\n";
    std::snprintf(line, sizeof line, "rnd-audit: gen initgen.txt #13 pelt -1 code 0x%03X %s\n", ground,
                  rnd_code_name(ground));
    expected += line;
    std::snprintf(line, sizeof line, "rnd-audit: gen initgen.txt #14 teki 1 code 0x%03X %s\n", slotCode(1),
                  rnd_code_name(slotCode(1)));
    expected += line;
    // Floors are passed counting from 0 and printed counting from 1. On a floor an entry without
    // treasure is still listed, with code 0x000 and a dash, unlike in a generator file.
    expected += "rnd-audit: cave tutorial_1.txt floor 1 (of 2)\n";
    expected +=
        std::string("rnd-audit:   teki #0 enemy 1 weight 3 type 0 drop 0 code 0x305 ") + rnd_code_name(0x305) + "\n";
    expected += "rnd-audit:   teki #1 enemy 3 weight 3 type 0 drop 0 code 0x000 -\n";
    std::snprintf(line, sizeof line, "rnd-audit:   item #0 weight 4 code 0x%03X %s\n", slotCode(7),
                  rnd_code_name(slotCode(7)));
    expected += line;
    // One cap line for two caps: the second is marked as not holding a creature, so it is left
    // out.
    expected += "rnd-audit:   cap #0 enemy 4 weight 3 type 0 drop 0 code 0x000 -\n";
    EXPECT_EQ(log, expected);
    EXPECT_FALSE(std::filesystem::exists(dir / kRndSpoilerFile));
}

TEST_F(RandomizerMapsTest, TheAuditSwitchIsReadOnceAndZeroOrEmptyIsOff) {
    const struct {
        const char* value;
        bool on;
    } cases[] = {{nullptr, false}, {"", false}, {"0", false}, {"1", true}, {"00", true}, {"yes", true}};
    // "00" is on while "0" is off, so the text is compared and not its numeric value.
    for (const auto& c : cases) {
        if (c.value)
            setenv("ZIBBI_RND_AUDIT", c.value, 1);
        else
            unsetenv("ZIBBI_RND_AUDIT");
        rnd_maps_reset_for_tests();
        EXPECT_EQ(rnd_audit_enabled(), c.on) << (c.value ? c.value : "unset");
        // Turns the variable to the opposite without a reset. The answer must stay as it was first
        // read.
        setenv("ZIBBI_RND_AUDIT", c.on ? "0" : "1", 1);
        EXPECT_EQ(rnd_audit_enabled(), c.on) << "cached";
    }
}

TEST_F(RandomizerMapsTest, SurfaceTreasuresBecomeThePlacedOnesOrWarnAndKeep) {
    startRun(kNoSpoiler);
    // If no placement was built there would be nothing to compare the rewritten codes with, so the
    // test stops here.
    ASSERT_TRUE(rnd_build_succeeded());
    const struct {
        int entry;
        unsigned read;
        unsigned expected;
        const char* warning; // "" for none
    } cases[] = {
        {13, slotCode(0), placedCode(0), ""},
        {19, slotCode(6), placedCode(6), ""},
        {3, 0x305, 0x305, "randomizer: WARNING tutorial initgen.txt #3: treasure 0x305 not in catalog, kept\n"},
        {14, 0x300, 0x300, ""}, // filled in below: the catalog says another
    };
    // By value, since the row for entry 14 gets its warning filled in. The buffer it then points
    // to lives until the end of the same pass.
    for (auto c : cases) {
        char warning[160] = "";
        if (c.entry == 14) {
            std::snprintf(warning, sizeof warning,
                          "randomizer: WARNING tutorial initgen.txt #14: catalog says 0x%03X, read 0x300, kept\n",
                          slotCode(1));
            c.warning = warning;
        }
        std::uint8_t kind = std::uint8_t(c.read >> 8);
        int index = int(c.read & 0xff);
        const std::string log = printed([&] {
            rnd_note_generator_file(kInitgen);
            rnd_note_generator_entry(c.entry);
            rnd_rewrite_pellet_entry(kind, index);
            rnd_note_generator_file(nullptr);
        });
        // The first two rows match the catalog and are replaced. The others do not match what the
        // catalog knows, so they keep the code that was read and print why.
        EXPECT_EQ(unsigned(kind) << 8 | unsigned(index), c.expected) << c.entry;
        EXPECT_EQ(log, c.warning) << c.entry;
    }
    // Not a treasure: not looked up.
    std::uint8_t kind = 1;
    int index = 7;
    // Entry 13 is a catalogued place, so it is the kind of 1 that keeps the entry from being
    // looked up: no change and no warning.
    EXPECT_EQ(printed([&] {
                  rnd_note_generator_file(kInitgen);
                  rnd_note_generator_entry(13);
                  rnd_rewrite_pellet_entry(kind, index);
              }),
              "");
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(index, 7);
}

TEST_F(RandomizerMapsTest, NothingIsRewrittenOutsideStoryOrWithoutAFileOrArea) {
    startRun(kNoSpoiler);
    const unsigned ground = slotCode(0);
    // Without this guard "unchanged" and "replaced" could be the same code, and the checks below
    // would prove nothing.
    ASSERT_NE(placedCode(0), ground) << "the seed moves the first slot's treasure";
    // Replays the same entry with one thing changed. The story flag is set on each call, so the
    // order of the calls does not matter.
    auto rewritten = [&](const char* path, bool story) {
        zbtest::fake::game::game().randomizerState.story = story;
        std::uint8_t kind = std::uint8_t(ground >> 8);
        int index = int(ground & 0xff);
        printed([&] {
            // With no path no file is current, as each earlier call ended its own.
            if (path) rnd_note_generator_file(path);
            rnd_note_generator_entry(13);
            rnd_rewrite_pellet_entry(kind, index);
            rnd_note_generator_file(nullptr);
        });
        return unsigned(kind) << 8 | unsigned(index);
    };
    EXPECT_EQ(rewritten(kInitgen, true), placedCode(0));
    EXPECT_EQ(rewritten(kInitgen, false), ground) << "not story";
    EXPECT_EQ(rewritten(nullptr, true), ground) << "no file";
    EXPECT_EQ(rewritten("user/Yovan/map/other/initgen.txt", true), ground) << "no area";
}

TEST_F(RandomizerMapsTest, APlaceGetsTheSameEnemyWhateverTheLoadOrder) {
    startRun(kNoSpoiler | kChaos);
    // Twelve equal kinds, so differences in the results can come only from the place and not from
    // what stood there.
    const std::vector<int> kinds(12, kKoderede);
    const std::vector<int> a1 = readEnemies(kStoryFile, kinds);
    const std::vector<int> b1 = readEnemies(kForestFile, kinds);
    const std::vector<int> a2 = readEnemies(kStoryFile, kinds);
    // The second run reads the forest file first. If draws came from one running sequence, the
    // results would now be swapped or shifted; they match because each place has its own draw.
    resetAll();
    // resetAll() dropped the catalog installed by SetUp, and the new run needs it.
    rnd_install_slot_catalog(syntheticSlots());
    startRun(kNoSpoiler | kChaos);
    const std::vector<int> b2 = readEnemies(kForestFile, kinds);
    const std::vector<int> a3 = readEnemies(kStoryFile, kinds);
    EXPECT_EQ(a1, a2);
    EXPECT_EQ(a1, a3);
    EXPECT_EQ(b1, b2);
    EXPECT_NE(a1, b1) << "another place, other draws";
    EXPECT_NE(a1, kinds);

    setFloor({creature(kKoderede), creature(kKoderede), creature(kKoderede)}, {}, {}, 5);
    const RndFloorLists start = floor();
    printed([] { rnd_rewrite_cave_floor("forest_1.txt", fakeCave(), 2); });
    const RndFloorLists once = floor();
    // The rewrite works in place, so the original floor is put back before each pass. Otherwise
    // the next pass would start from replaced enemies.
    floor() = start;
    // Another cave is rewritten in between, so that anything carried over from floor to floor
    // would show in the repeat.
    printed([] { rnd_rewrite_cave_floor("forest_2.txt", fakeCave(), 2); });
    floor() = start;
    printed([] { rnd_rewrite_cave_floor("forest_1.txt", fakeCave(), 2); });
    for (int n = 0; n < 3; ++n) EXPECT_EQ(floor().creatures[n].enemyId, once.creatures[n].enemyId) << n;
}

TEST_F(RandomizerMapsTest, EntryFourOfTheFirstStoryFileKeepsItsEnemy) {
    startRun(kNoSpoiler | kChaos);
    const std::vector<int> kinds(8, kKoderede);
    const std::vector<int> story = readEnemies(kStoryFile, kinds);
    EXPECT_EQ(story[4], kKoderede);
    int changed = 0;
    for (int i = 0; i < 8; ++i) changed += story[std::size_t(i)] != kKoderede;
    // At least four of the seven others, not all of them, because a draw may land on the kind that
    // was there already.
    EXPECT_GE(changed, 4) << "the others are drawn";
    // The same entry number in the same area but another file is drawn as usual, so the exception
    // is tied to the one file.
    EXPECT_NE(readEnemies("user/Yovan/map/tutorial/nonloop/0-2.txt", kinds)[4], kKoderede) << "another file's 4";
}

TEST_F(RandomizerMapsTest, AtMostTwoBossesComeInPerFileAndPerFloor) {
    const std::uint32_t flags = kNoSpoiler | kChaos | RndOption::kBossesEnemies;
    startRun(flags);
    auto bosses = [](const std::vector<int>& ids) {
        int n = 0;
        for (int id : ids) n += rnd_enemy(id)->enemyClass == RndEnemyClass::kBoss;
        return n;
    };
    const std::vector<int> kinds(60, kKoderede);
    // Exactly two, not just at most two: with sixty entries the limit is reached, which also shows
    // that bosses do come in.
    EXPECT_EQ(bosses(readEnemies(kStoryFile, kinds)), 2);
    EXPECT_EQ(bosses(readEnemies(kForestFile, kinds)), 2) << "a new file counts anew";

    std::vector<RndFloorCreature> entries(60, creature(kKoderede, 1));
    // The same limit applied to a cave floor, on sixty creatures in one list.
    setFloor(entries, {}, {}, 7);
    printed([] { rnd_rewrite_cave_floor("forest_3.txt", fakeCave(), 0); });
    std::vector<int> ids;
    for (int n = 0; n < floor().creatureCount; ++n) ids.push_back(floor().creatures[n].enemyId);
    EXPECT_EQ(bosses(ids), 2);
    // Bosses replacing bosses do not count: "Shuffled" keeps bosses bosses.
    startRun(kNoSpoiler | 0x2 | RndOption::kBossesEnemies);
    // Ten entries are bosses from the start and are replaced by bosses, which leaves the limit
    // untouched. Two more come in among the sixty others: 10 + 2 = 12.
    std::vector<int> already(10, 34); // SnakeCrow
    already.insert(already.end(), 60, kKoderede);
    EXPECT_EQ(bosses(readEnemies(kForestFile, already)), 12);
}

TEST_F(RandomizerMapsTest, AFloorHoldsAtMostThirteenKinds) {
    startRun(kNoSpoiler | kChaos);
    // The floor starts at the limit of thirteen kinds. A replacement from outside this list would
    // make fourteen as long as the others remain, so draws have to stay within it.
    const int thirteen[] = {1, 2, 9, 10, 11, 12, 13, 14, 15, 17, 18, 23, 24};
    std::vector<RndFloorCreature> entries;
    for (int round = 0; round < 3; ++round)
        for (int id : thirteen) entries.push_back(creature(id));
    setFloor(entries, {}, {}, 7);
    printed([] { rnd_rewrite_cave_floor("forest_3.txt", fakeCave(), 1); });
    const std::set<int> allowed(std::begin(thirteen), std::end(thirteen));
    std::set<int> kinds;
    int changed = 0;
    for (int n = 0; n < floor().creatureCount; ++n) {
        kinds.insert(floor().creatures[n].enemyId);
        changed += floor().creatures[n].enemyId != entries[std::size_t(n)].enemyId;
    }
    // std::includes needs both ranges sorted, which the sets provide. It accepts fewer kinds than
    // thirteen, since some may vanish in the draws.
    EXPECT_TRUE(std::includes(allowed.begin(), allowed.end(), kinds.begin(), kinds.end()));
    EXPECT_GT(changed, 0) << "replacements among the floor's own kinds";

    // A floor of one kind grows to thirteen at most.
    setFloor(std::vector<RndFloorCreature>(40, creature(kKoderede)), {}, {}, 7);
    printed([] { rnd_rewrite_cave_floor("forest_3.txt", fakeCave(), 2); });
    kinds.clear();
    for (int n = 0; n < floor().creatureCount; ++n) kinds.insert(floor().creatures[n].enemyId);
    // Forty entries are enough to reach the limit, so the size is exactly thirteen and not merely
    // below it.
    EXPECT_EQ(kinds.size(), 13u);
}

TEST_F(RandomizerMapsTest, AreaZerosCavesKeepTheirCandypops) {
    startRun(kNoSpoiler | RndOption::kCandypops);
    const std::vector<RndFloorCreature> pops(12, creature(kBluePom));
    const struct {
        const char* file;
        bool keeps;
    } cases[] = {{"tutorial_1.txt", true}, {"tutorial_3.txt", true}, {"forest_1.txt", false}, {"last_2.txt", false}};
    for (const auto& c : cases) {
        setFloor(pops, {}, {}, 15);
        printed([&] { rnd_rewrite_cave_floor(c.file, fakeCave(), 0); });
        int changed = 0;
        for (int n = 0; n < floor().creatureCount; ++n) {
            changed += floor().creatures[n].enemyId != kBluePom;
            // Holds in each cave: where candypops are replaced, the new kind is a candypop too.
            EXPECT_EQ(rnd_enemy(floor().creatures[n].enemyId)->enemyClass, RndEnemyClass::kCandypop) << c.file;
        }
        // One change among the twelve is enough to count as not kept, while area 0's caves must
        // show none at all.
        EXPECT_EQ(changed == 0, c.keeps) << c.file;
    }
}

TEST_F(RandomizerMapsTest, CaveTreasuresItemsAndNamesAreWrittenBack) {
    startRun(kNoSpoiler | kChaos);
    // t_01 floor 1 holds slots 7 and 8 as items 0 and 1.
    setFloor({creature(kKoderede, 0, 0x305)}, {{rnd_item_packed(slotCode(7)), 5, nullptr},
                                               {rnd_item_packed(slotCode(8)), 5, nullptr},
                                               {0x01000002, 1, nullptr}});
    std::string log = printed([] { rnd_rewrite_cave_floor("tutorial_1.txt", fakeCave(), 0); });
    // The whole floor goes back in a single write, however many entries changed.
    EXPECT_EQ(zbtest::fake::game::game().floorWrites, 1);
    EXPECT_EQ(floor().items[0].packed, rnd_item_packed(placedCode(7)));
    EXPECT_EQ(floor().items[1].packed, rnd_item_packed(placedCode(8)));
    // An item carries a name besides its packed code, and the two have to change together. For the
    // entry that is no treasure the name stays null.
    EXPECT_STREQ(floor().items[0].newName, rnd_treasure(rnd_placed_treasure(7))->name);
    EXPECT_EQ(floor().items[2].packed, 0x01000002u) << "not a treasure";
    EXPECT_EQ(floor().items[2].newName, nullptr);
    EXPECT_EQ(floor().creatures[0].code, 0x305u);
    // The creature's treasure is kept with a warning, as in surface files, but the place is named
    // by cave id and floor.
    EXPECT_EQ(log, "randomizer: WARNING t_01 1: treasure 0x305 not in catalog, kept\n");
    // The draw may give the same kind again, and then there is no new name to check.
    if (floor().creatures[0].enemyId != kKoderede) {
        EXPECT_STREQ(floor().creatures[0].newName, rnd_enemy(floor().creatures[0].enemyId)->name);
    }

    // A kind the game has no cave name for keeps the old one.
    zbtest::fake::game::enemies().table.clear();
    setFloor(std::vector<RndFloorCreature>(10, creature(kKoderede)));
    printed([] { rnd_rewrite_cave_floor("tutorial_1.txt", fakeCave(), 0); });
    for (int n = 0; n < 10; ++n) {
        EXPECT_EQ(floor().creatures[n].enemyId, kKoderede) << n;
        EXPECT_EQ(floor().creatures[n].newName, nullptr) << n;
    }
}

TEST_F(RandomizerMapsTest, HeldTreasuresComeFromTheFloorsSlotOrASpanningHolders) {
    // A copy of the synthetic catalog in which slot 7 changes from a floor item to a treasure held
    // by the creature with index 1.
    std::vector<RndSlot> slots = syntheticSlots();
    slots[7].kind = RndSlotKind::kCaveHeld; // t_01 floor 1, creature 1
    slots[7].index = 1;
    // Replaces the catalog from SetUp and has to come before startRun(), whose placement is built
    // on the installed slots.
    ASSERT_TRUE(rnd_install_slot_catalog(slots));
    startRun(kNoSpoiler);
    const int blackMan = 99;
    const struct {
        const char* file;
        int floor;
        std::vector<RndFloorCreature> creatures;
        std::vector<RndFloorCap> caps;
        // Slot 7 belongs to one creature: the code is replaced at index 1 and kept at index 0.
        // Slot 132 belongs to its cave on all floors, so it is replaced on floor index 3 as well
        // as 0, on a creature or a cap.
        std::vector<unsigned> codes; // the creatures' then the caps' after
    } cases[] = {
        {"tutorial_1.txt", 0, {creature(kKoderede), creature(kKoderede, 0, slotCode(7))}, {}, {0, placedCode(7)}},
        {"tutorial_1.txt", 0, {creature(kKoderede, 0, slotCode(7))}, {}, {slotCode(7)}}, // not creature 1's
        {"yakushima_4.txt", 3, {creature(blackMan, 1, slotCode(132))}, {}, {placedCode(132)}},
        {"yakushima_4.txt", 0, {}, {{true, creature(kKoderede, 0, slotCode(132))}}, {placedCode(132)}},
        {"forest_1.txt", 0, {creature(kKoderede, 0, slotCode(132))}, {}, {slotCode(132)}}, // another cave's
    };
    for (const auto& c : cases) {
        setFloor(c.creatures, {}, c.caps, 5);
        printed([&] { rnd_rewrite_cave_floor(c.file, fakeCave(), c.floor); });
        // Creatures first and caps after, the order in which the cases list their expected codes.
        std::vector<unsigned> codes;
        for (int n = 0; n < floor().creatureCount; ++n) codes.push_back(floor().creatures[n].code);
        for (int n = 0; n < floor().capCount; ++n) codes.push_back(floor().caps[n].creature.code);
        EXPECT_EQ(codes, c.codes) << c.file << " " << c.floor;
    }
    // If the seed left a treasure where it was, the replaced and the kept code would be equal and
    // the cases could not tell them apart.
    EXPECT_NE(placedCode(7), slotCode(7)) << "the seed moves what the cases look for";
    EXPECT_NE(placedCode(132), slotCode(132));
}

TEST_F(RandomizerMapsTest, AFloorTheCaveLacksOrAnUnlistedCaveIsLeftAlone) {
    setenv("ZIBBI_RND_AUDIT", "1", 1);
    rnd_maps_reset_for_tests();
    startRun(kNoSpoiler | kChaos);
    // The audit is on, yet a floor that does not exist prints nothing, so the output depends on
    // having read a floor.
    zbtest::fake::game::game().hasFloor = false;
    EXPECT_EQ(printed([] { rnd_rewrite_cave_floor("tutorial_1.txt", fakeCave(), 5); }), "") << "no such floor";
    EXPECT_EQ(printed([] { rnd_rewrite_cave_floor("tutorial_1.txt", nullptr, 0); }), "") << "no cave";
    setFloor(std::vector<RndFloorCreature>(10, creature(kKoderede)));
    const std::string log = printed([] { rnd_rewrite_cave_floor("sprouting_grotto.txt", fakeCave(), 0); });
    EXPECT_EQ(zbtest::fake::game::game().floorWrites, 0);
    // The audit does not need the cave to be in the catalog. It lists the floor, and the rewrite
    // then stops without writing.
    EXPECT_TRUE(has(log, "rnd-audit: cave sprouting_grotto.txt floor 1 (of 2)\n")) << "audited all the same";
}

TEST_F(RandomizerMapsTest, TheFinalBossAsksForItsPlacedTreasures) {
    startRun(kNoSpoiler);
    const char* const boss[] = {"elec", "fire", "gas", "water"};
    // The four names stand for slots 196 to 199 in this order, so n picks both the name and the
    // slot.
    for (int n = 0; n < 4; ++n) {
        const int placed = rnd_placed_treasure(196 + n);
        // Stops the test before an invalid index is used to look up the treasure's name.
        ASSERT_GE(placed, 0);
        EXPECT_STREQ(rnd_substitute_name(n, boss[n]), rnd_treasure(placed)->name) << n;
        // The name is substituted only if it is the one the slot held, so "apple" passes through
        // unchanged for all four.
        EXPECT_STREQ(rnd_substitute_name(n, "apple"), "apple") << "another treasure than the slot's";
    }
    zbtest::fake::game::game().randomizerState.story = false;
    EXPECT_STREQ(rnd_substitute_name(0, "elec"), "elec");
}

// Longer text is returned whole. The test on the size is needed because the unsigned subtraction
// would otherwise wrap to a huge count of spaces.
std::string padded(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

// Builds one line of the treasure list: the place padded to 44 characters, the old name to 18,
// then the new name. "(fixed)" is added when the slot kept its own treasure.
std::string treasureLine(int slot, const std::string& label) {
    const int was = rnd_treasure_by_code(rnd_slot(slot)->code), placed = rnd_placed_treasure(slot);
    return "  " + padded(label, 44) + " was " + padded(rnd_treasure(was)->name, 18) + " -> " +
           rnd_treasure(placed)->name + (was == placed ? " (fixed)" : "") + "\n";
}

TEST_F(RandomizerMapsTest, TheSpoilerListsTheWorldThenEachEnemyAsTheMapsLoad) {
    startRun(RndOption::kDefaults);
    std::FILE* spoiler = rnd_spoiler_open();
    ASSERT_NE(spoiler, nullptr);
    EXPECT_EQ(rnd_spoiler_open(), spoiler) << "kept open for the same run";
    const std::vector<int> kinds(6, kKoderede);
    const std::vector<int> read = readEnemies(kStoryFile, kinds);
    const std::string text = TempDir::read(dir / kRndSpoilerFile);
    // The extra character is for the terminating zero.
    char code[kRndShareCodeLength + 1];
    rnd_format_share_code(kSeed, RndOption::kDefaults, code, int(sizeof code));
    char head[200];
    std::snprintf(head, sizeof head,
                  "Randomizer Z2  algorithm 3  catalog 1  code %s  flags 0815  manifest %016llX\n[Logic] attempts %u, "
                  "debt 10100\n\n[Treasures]\n",
                  code, static_cast<unsigned long long>(rnd_manifest_hash()), unsigned(rnd_build_attempts()));
    // Only the beginning is compared, up to the heading of the treasure list. The flags are
    // printed in hex, so the default options appear as 0815.
    EXPECT_EQ(text.substr(0, std::strlen(head)), head);
    EXPECT_TRUE(has(text, treasureLine(0, "tutorial initgen.txt #13 (ground)")));
    EXPECT_TRUE(has(text, treasureLine(9, "t_01 2 (item)")));
    EXPECT_TRUE(has(text, treasureLine(132, "y_04 1 (carried by BlackMan, all floors)")));
    EXPECT_TRUE(has(text, treasureLine(200, "l_03 14 (carried by BigTreasure)")));
    EXPECT_TRUE(has(text, " (fixed)\n")) << "the wemsy stays";
    std::string enemies = "\n[Enemies]\n";
    // The expected lines follow from what the hooks returned. An enemy that drew its own kind gets
    // no line, and the rest keep their entry number, so numbers may be skipped.
    for (int i = 0; i < 6; ++i)
        if (read[std::size_t(i)] != kKoderede)
            enemies += "  tutorial nonloop/0-1.txt #" + std::to_string(i) + ": Koderede -> " +
                       rnd_enemy(read[std::size_t(i)])->name + "\n";
    // Guards the subtraction in the next line, which would wrap if the file were shorter than the
    // expected ending.
    ASSERT_GE(text.size(), enemies.size());
    EXPECT_EQ(text.substr(text.size() - enemies.size()), enemies) << "flushed after each line";
    int lines = 0;
    // Counts the lines before the enemy section: four for the header, including the blank one and
    // the heading, and then one for each treasure.
    for (char c : text.substr(0, text.find("\n[Enemies]"))) lines += c == '\n';
    EXPECT_EQ(lines, 4 + kRndTreasureCount);

    // A cave floor's lines, and a new run writes the file anew.
    setFloor({creature(kKoderede), creature(kKoderede), creature(kKoderede)}, {},
             {{true, creature(kKoderede)}, {true, creature(kKoderede)}}, 5);
    // Floor index 1 is written as floor 2. Creatures and caps are numbered separately, each from
    // 0.
    printed([] { rnd_rewrite_cave_floor("forest_1.txt", fakeCave(), 1); });
    const std::string after = TempDir::read(dir / kRndSpoilerFile);
    for (int n = 0; n < 3; ++n)
        if (floor().creatures[n].enemyId != kKoderede) {
            EXPECT_TRUE(has(after, "  f_01 2 teki #" + std::to_string(n) + ": Koderede -> " +
                                       rnd_enemy(floor().creatures[n].enemyId)->name + "\n"));
        }
    for (int n = 0; n < 2; ++n)
        if (floor().caps[n].creature.enemyId != kKoderede) {
            EXPECT_TRUE(has(after, "  f_01 2 cap #" + std::to_string(n) + ": Koderede -> " +
                                       rnd_enemy(floor().caps[n].creature.enemyId)->name + "\n"));
        }
    // A run with another seed does not add to the old file: the first opening starts it again, and
    // the cave lines of the previous run are gone.
    startRun(RndOption::kDefaults, kSeed + 1);
    ASSERT_NE(rnd_spoiler_open(), nullptr);
    const std::string fresh = TempDir::read(dir / kRndSpoilerFile);
    EXPECT_FALSE(has(fresh, "f_01 2 teki")) << "written anew for another seed";
}

TEST_F(RandomizerMapsTest, WithTheSpoilerOptionOffNoFileIsCreated) {
    startRun(kNoSpoiler | kChaos);
    EXPECT_EQ(rnd_spoiler_open(), nullptr);
    readEnemies(kStoryFile, std::vector<int>(6, kKoderede));
    setFloor({creature(kKoderede)});
    printed([] { rnd_rewrite_cave_floor("forest_1.txt", fakeCave(), 0); });
    EXPECT_FALSE(std::filesystem::exists(dir / kRndSpoilerFile));
    // Without a run the answer is null too, whatever the options were.
    rnd_clear_run();
    EXPECT_EQ(rnd_spoiler_open(), nullptr) << "no run";
}

TEST_F(RandomizerMapsTest, ASpoilerThatCannotBeCreatedLeavesPlayGoingOn) {
    // A directory with the spoiler's name makes creating the file fail without touching any
    // permissions.
    std::filesystem::create_directory(dir / kRndSpoilerFile); // in the file's way
    startRun(RndOption::kDefaults);
    EXPECT_EQ(rnd_spoiler_open(), nullptr);
    const unsigned ground = slotCode(0);
    std::uint8_t kind = std::uint8_t(ground >> 8);
    int index = int(ground & 0xff);
    printed([&] {
        rnd_note_generator_file(kInitgen);
        rnd_note_generator_entry(13);
        rnd_rewrite_pellet_entry(kind, index);
    });
    // The rewriting does not depend on the spoiler: treasures and, below, enemies are replaced
    // although no line can be written.
    EXPECT_EQ(unsigned(kind) << 8 | unsigned(index), placedCode(0)) << "rewritten all the same";
    EXPECT_TRUE(readEnemies(kStoryFile, std::vector<int>(6, kKoderede)) != std::vector<int>(6, kKoderede));
    // The failed attempts leave the directory in place; it is neither removed nor replaced by a
    // file.
    EXPECT_TRUE(std::filesystem::is_directory(dir / kRndSpoilerFile));
}

TEST_F(RandomizerMapsTest, TheCaveLayoutSeedIsNeverZeroAndZeroForAnUncataloguedFile) {
    startRun(kNoSpoiler | RndOption::kCaveLayout);
    // Goes through every floor of every catalogued cave. Zero is the answer for a file outside the
    // catalog, so a real seed of zero could not be told from that.
    for (int cave = 0; cave < kRndCaveCount; ++cave)
        for (int floorIndex = 0; floorIndex < rnd_cave(cave)->floors; ++floorIndex)
            EXPECT_NE(rnd_cave_layout_seed(rnd_cave(cave)->file, floorIndex), 0) << rnd_cave(cave)->id << floorIndex;
    // The name must match in full: a missing extension or an added ending is enough for zero, as
    // is a null name below.
    const char* const others[] = {"sprouting_grotto.txt", "", "tutorial_1", "user/tutorial_1.txt.bak"};
    for (const char* file : others) EXPECT_EQ(rnd_cave_layout_seed(file, 0), 0) << file;
    EXPECT_EQ(rnd_cave_layout_seed(nullptr, 0), 0);
}

} // namespace

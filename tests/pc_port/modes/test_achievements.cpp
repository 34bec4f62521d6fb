// The achievements over the real settings store, run rules and play data,
// in a temporary working folder, on a clock the test steps: the file's
// reading and its replacement, the check's unlocks, the pop-up queue, the
// cheats notice and its Hard and speedrun defaults.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Game/GameSystem.h"
#include "Game/PlayData/PlayData.h"
#include "hooks/modes.h"
#include "pc_port/bramlow_stubs/os/play_clock.h"
#include "pc_port/host/pc_host_seams.h"
#include "pc_port/modes/achievements.h"
#include "pc_port/modes/achievements_testing.h"
#include "pc_port/modes/speedrun.h"
#include "pc_port/settings/file/settings_store.h"
#include "tests/support/temp_dir.h"

using namespace zbtest;
namespace fs = std::filesystem;

namespace {

// The heading a saved file starts with. Tests compare the file as a whole, so this must match the
// written text to the byte.
constexpr const char* kComment = "# Sapphel (Zibbet 2) achievements (unlocked ids)\n";

// Milliseconds, moved by the tests alone; nothing here advances by itself.
uint32_t g_now = 0;
uint32_t test_ticks() { return g_now; }

// The story's progress as the test's play data shows it, and how often the
// check asked for it.
struct FakeStory {
    bool running = true;
    AchProgress progress;
    int reads = 0;
};
FakeStory g_story;
// Counts the call before it looks at running, so reads also shows the checks made outside the
// story. On false the caller's progress is left untouched.
bool read_fake_story(AchProgress* out) {
    ++g_story.reads;
    if (!g_story.running) return false;
    *out = g_story.progress;
    return true;
}

int g_renames = 0;
// Fails as rename does, with -1 and both files left where they are, and counts the tries.
int refuse_rename(const char*, const char*) {
    ++g_renames;
    return -1;
}

// Asks for each id in rising order, so the expected lists must be sorted too. After a reset the
// first question also makes the achievements read their file, and any log line about it appears
// then.
std::vector<int> unlocked_ids() {
    std::vector<int> ids;
    for (int id = 0; id < kAchievementCount; ++id)
        if (ach_is_unlocked(id)) ids.push_back(id);
    return ids;
}

// Each test gets its own working folder, so the achievements file, which is named without a path,
// lands there. Story, clock and settings are globals that SetUp puts back, and a test usually
// changes one of them and calls checkLater().
class Achievements : public ::testing::Test {
protected:
    void SetUp() override {
        ach_reset_for_test();
        // Set after the reset, so the reset cannot take the reader away again.
        ach_set_progress_reader(read_fake_story);
        g_story = FakeStory{};
        g_now = 100'000;
        pc_host_seams seams{};
        seams.ticks_ms = test_ticks;
        pc_host_set_seams(&seams);
        settings_store = SettingsRecord{};
        // No flags: the game holds no Hard save unless a test loads one.
        rules_load_flags(0);
    }
    void TearDown() override {
        // Switched off for every test, though one alone turns it on, so a failure halfway through
        // that test cannot leave the next ones on the frames' clock.
        pc_os_set_play_clock_for_tests(false);
        pc_host_set_seams(nullptr);
        settings_store = SettingsRecord{};
        rules_load_flags(0);
        ach_reset_for_test();
    }
    // The check's next turn: a second later.
    std::string checkLater() {
        // 1000 ms is the shortest step that gives the check another turn; at 999 it would return
        // without reading the story.
        g_now += 1000;
        testing::internal::CaptureStdout();
        ach_check();
        return testing::internal::GetCapturedStdout();
    }
    std::string file() const { return TempDir::read(dir / kAchievementsFile); }

    // Must stay above cwd: members are built in this order and destroyed in reverse, so the folder
    // exists before it is entered and is left before it goes.
    TempDir dir;
    ScopedCwd cwd{dir.path()};
};

TEST_F(Achievements, TheFileMarksEachIdLineAndSkipsTheRestWithOneLine) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<int> ids;
        const char* logged; // "" when every line was read
    };
    // 75 characters with the line end. A 64-byte buffer takes 63 of them, and the other 12 arrive
    // as nine x's, a blank, the 4 and the line end. That piece starts with a letter, so the 4 must
    // not unlock anything, and it counts as the one unreadable line.
    const std::string longComment = "# " + std::string(70, 'x') + " 4\n";
    // Comments are not counted as unreadable, but an id past the table, a negative one, a word and
    // an empty line are. The junk case gives its length of 6 because its first byte is zero, which
    // would otherwise end the string at once.
    const std::vector<Case> cases = {
        {"a comment, an id and one past the table",
         "#5\n3\n17\n",
         {3},
         "[Achievements] zibbet2_achievements.txt: skipped 1 unreadable line\n"},
        {"the game's own file", std::string(kComment) + "0\n7\n16\n", {0, 7, 16}, ""},
        {"the last line cut before its end", std::string(kComment) + "2\n1", {1, 2}, ""},
        {"leading blanks, CR LF ends, a number followed by text", " 4\r\n5\r\n6abc\n", {4, 5, 6}, ""},
        {"a negative id, a word and an empty line",
         "-1\nten\n\n9\n",
         {9},
         "[Achievements] zibbet2_achievements.txt: skipped 3 unreadable lines\n"},
        // The buffer is 64 bytes: the comment's tail arrives as a line of its
        // own, which holds no id.
        {"a comment longer than the buffer",
         longComment,
         {},
         "[Achievements] zibbet2_achievements.txt: skipped 1 unreadable line\n"},
        {"an empty file", "", {}, ""},
        {"binary junk",
         std::string("\x00\xff\x01\n8\n", 6),
         {8},
         "[Achievements] zibbet2_achievements.txt: skipped 1 unreadable line\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Forgets the flags and that the file was read; without it the second case would still
        // answer from the first case's file.
        ach_reset_for_test();
        dir.write(kAchievementsFile, c.text);
        // The capture has to start before the first question, since the read and its log line
        // happen there.
        testing::internal::CaptureStdout();
        const std::vector<int> ids = unlocked_ids();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.logged);
        EXPECT_EQ(ids, c.ids);
        EXPECT_EQ(ach_unlocked_count(), int(c.ids.size()));
    }
}

TEST_F(Achievements, AMissingFileIsLookedForOnceAndMeansNoneUnlocked) {
    // This first question does the looking, finds no file and settles the matter for the run, so
    // the 3 written next goes unseen.
    EXPECT_EQ(ach_unlocked_count(), 0);
    dir.write(kAchievementsFile, "3\n");
    EXPECT_FALSE(ach_is_unlocked(3)) << "the file was read again";
    EXPECT_FALSE(ach_is_unlocked(-1));
    EXPECT_FALSE(ach_is_unlocked(kAchievementCount));
}

TEST_F(Achievements, TheTableGivesEveryIdItsEntryAndEntryZeroForOthers) {
    EXPECT_STREQ(ach_entry(0)->name, "Red Zibbet");
    EXPECT_STREQ(ach_entry(9)->description, "Pay back 5,000 Brasks of the debt.");
    EXPECT_STREQ(ach_entry(16)->name, "Ultra-Bitter");
    // Compared as pointers: an id outside 0 to 16 gets entry zero itself, not null, so a caller
    // can use the result without a test.
    EXPECT_EQ(ach_entry(17), ach_entry(0));
    EXPECT_EQ(ach_entry(-1), ach_entry(0));
}

TEST_F(Achievements, TwoUnlocksInOneCheckPopUpInOrderForFourAndAHalfSecondsEach) {
    // The colours' order in met is not the ids' order: red at 1 gives id 0, yellow at 2 gives id
    // 1, and blue at 0 gives id 2.
    g_story.progress.met[1] = true; // red
    g_story.progress.met[2] = true; // yellow
    const std::string log = checkLater();
    EXPECT_EQ(log, "[Achievements] Unlocked: Red Zibbet\n[Achievements] Unlocked: Yellow Zibbet\n");
    EXPECT_EQ(file(), std::string(kComment) + "0\n1\n");
    // The list is written under this temporary name first and then moved over the real one, so a
    // finished save leaves no trace of it.
    EXPECT_FALSE(fs::exists(dir / "zibbet2_achievements.txt.tmp"));

    struct Step {
        uint32_t afterMs; // since the unlocks
        int id;
        float age;
    };
    const uint32_t unlockedAt = g_now;
    // The first pop-up still shows at 4499 ms and gives way at 4500. The second one's age counts
    // from there, so 6000 ms after the unlocks it is 1.5 seconds old, and at 9000 the queue is
    // empty.
    for (const Step& s :
         std::vector<Step>{{0, 0, 0.0f}, {4499, 0, 4.499f}, {4500, 1, 0.0f}, {6000, 1, 1.5f}, {9000, -1, 0.0f}}) {
        SCOPED_TRACE(s.afterMs);
        g_now = unlockedAt + s.afterMs;
        float age = 0.0f;
        EXPECT_EQ(ach_next_popup(&age), s.id);
        if (s.id >= 0) {
            EXPECT_NEAR(age, s.age, 1e-3);
        }
    }
    // Already unlocked: a later check costs nothing and logs nothing.
    EXPECT_EQ(checkLater(), "");
    // The age may be left out by passing null; -1 means nothing is showing.
    EXPECT_EQ(ach_next_popup(nullptr), -1);
}

// An unpaced run: the check and the pop-up go by the frames' game time, not
// by the host's tick (which stands still here).
TEST_F(Achievements, InAnUnpacedRunThePopUpGoesByTheFrames) {
    pc_os_set_play_clock_for_tests(true);
    // The frames' clock takes seconds, unlike the test's tick in milliseconds.
    pc_os_advance_play_clock(100.0f);
    ach_check();                    // the check's first turn stamps its time
    g_story.progress.met[1] = true; // red
    // One second of frames is enough for the second turn, while g_now has not moved at all.
    pc_os_advance_play_clock(1.0f);
    testing::internal::CaptureStdout();
    ach_check();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[Achievements] Unlocked: Red Zibbet\n");
    float age = 0.0f;
    EXPECT_EQ(ach_next_popup(&age), 0);
    pc_os_advance_play_clock(4.4f);
    EXPECT_EQ(ach_next_popup(&age), 0);
    EXPECT_NEAR(age, 4.4f, 0.002f);
    // 4.4 and 0.1 make the full 4.5 seconds, at which the pop-up is over.
    pc_os_advance_play_clock(0.1f);
    EXPECT_EQ(ach_next_popup(nullptr), -1) << "four and a half seconds of frames";
}

TEST_F(Achievements, EachMilestoneUnlocksItsIdsInTheirOrder) {
    struct Case {
        const char* what;
        void (*set)(AchProgress&);
        std::vector<int> ids;
    };
    // The amounts sit at or just under a limit: 999 paid back gives nothing and 49 treasures give
    // id 11 alone. 5000 paid back reaches two limits in one check and must give 8 and 9 together,
    // lower id first.
    const std::vector<Case> cases = {
        {"every colour met",
         [](AchProgress& p) { std::fill(std::begin(p.met), std::end(p.met), true); },
         {0, 1, 2, 3, 4}},
        {"blue alone is the third", [](AchProgress& p) { p.met[0] = true; }, {2}},
        {"the three later areas",
         [](AchProgress& p) { std::fill(std::begin(p.courseOpen), std::end(p.courseOpen), true); },
         {5, 6, 7}},
        {"999 paid back", [](AchProgress& p) { p.paidBack = 999; }, {}},
        {"exactly 5000 paid back: both at once", [](AchProgress& p) { p.paidBack = 5000; }, {8, 9}},
        {"the debt repaid", [](AchProgress& p) { p.debtRepaid = true; }, {10}},
        {"49 treasures", [](AchProgress& p) { p.treasures = 49; }, {11}},
        {"100 treasures", [](AchProgress& p) { p.treasures = 100; }, {11, 12, 13}},
        {"every treasure", [](AchProgress& p) { p.allTreasures = true; }, {14}},
        {"both sprays", [](AchProgress& p) { p.spray[0] = p.spray[1] = true; }, {15, 16}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ach_reset_for_test();
        ach_set_progress_reader(read_fake_story);
        // The file of the case before would be read back after the reset and add its ids to this
        // one's.
        fs::remove(dir / kAchievementsFile);
        g_story.progress = AchProgress{};
        c.set(g_story.progress);
        checkLater();
        EXPECT_EQ(unlocked_ids(), c.ids);
        std::vector<int> popups;
        // Each pop-up stands for 4500 ms, so the body moves the clock by that much before the loop
        // asks again. It ends at -1, with the ids in the order they were shown.
        for (int id = ach_next_popup(nullptr); id >= 0; id = ach_next_popup(nullptr)) {
            popups.push_back(id);
            g_now += 4500;
        }
        EXPECT_EQ(popups, c.ids);
    }
}

TEST_F(Achievements, TheCheckRunsOnceASecondAndOnlyInTheStory) {
    g_story.progress.met[1] = true;
    g_story.running = false; // a battle or a challenge
    checkLater();
    // A check that finds no story still uses up its turn: the 999 ms that follow are counted from
    // it, although it unlocked nothing.
    EXPECT_EQ(g_story.reads, 1);
    EXPECT_FALSE(ach_is_unlocked(0));
    g_story.running = true;
    g_now += 999;
    // Called directly, because checkLater() would add a whole second of its own.
    ach_check();
    EXPECT_EQ(g_story.reads, 1) << "checked again within a second";
    g_now += 1;
    ach_check();
    EXPECT_EQ(g_story.reads, 2);
    EXPECT_TRUE(ach_is_unlocked(0));
}

TEST_F(Achievements, QuickGrabShowsTheNoticeOnceAndSwitchedOffLetsTheNextCheckUnlock) {
    settings_store.quickGrab = 1;
    g_story.progress.met[1] = true;
    EXPECT_EQ(checkLater(), "");
    EXPECT_FALSE(ach_is_unlocked(0));
    EXPECT_EQ(ach_next_popup(nullptr), -1);
    // The blocked check has just run at this tick, so the notice's age is zero here.
    const uint32_t raisedAt = g_now;
    float age = -1.0f;
    EXPECT_STREQ(ach_cheats_notice(&age), "Achievements are off while cheats are on.");
    EXPECT_EQ(age, 0.0f);
    // A later blocked unlock does not raise it again.
    checkLater();
    // Set from raisedAt, not from the second check a second later. Had that check raised the
    // notice anew, the age would be 3.499 instead of 4.499.
    g_now = raisedAt + 4499;
    EXPECT_NE(ach_cheats_notice(&age), nullptr);
    EXPECT_NEAR(age, 4.499f, 1e-3);
    g_now = raisedAt + 4500;
    EXPECT_EQ(ach_cheats_notice(&age), nullptr);
    checkLater();
    EXPECT_EQ(ach_cheats_notice(&age), nullptr) << "shown twice in one run";
    EXPECT_FALSE(ach_is_unlocked(0));

    // A blocked unlock is not lost: the story still shows red as met, so the next check with the
    // cheat off finds it again and unlocks it.
    settings_store.quickGrab = 0;
    EXPECT_EQ(checkLater(), "[Achievements] Unlocked: Red Zibbet\n");
    EXPECT_EQ(ach_next_popup(nullptr), 0);
}

TEST_F(Achievements, TheNoticeGoesWhenTheCheatsAreSwitchedOffWhileItShows) {
    settings_store.allFlowers = 1;
    // Unlocking directly, without a check, raises the notice as well when a cheat is on.
    ach_unlock(4);
    EXPECT_NE(ach_cheats_notice(nullptr), nullptr);
    settings_store.allFlowers = 0;
    // The clock has not moved since the notice was raised, so it is the setting and not the 4.5
    // seconds that ends it. The cheats are looked at again on each call.
    EXPECT_EQ(ach_cheats_notice(nullptr), nullptr);
}

// A speedrun plays by the game's own settings, quickGrab's too; a Hard save
// by the defaults of all but quickGrab.
TEST_F(Achievements, EveryCheatKeepsThemOffButHardAndSpeedrunsReadTheDefaults) {
    struct Case {
        const char* what;
        void (*set)(SettingsRecord&);
        bool offOutsideHard;
        bool offInHard;
    };
    // A percentage counts as a cheat whether it is above or below 100, even where it makes the
    // game harder. The Zibbet Limit differs: 60 and 100 are allowed, and 101 is the first value
    // that is not.
    const std::vector<Case> cases = {
        {"all defaults", [](SettingsRecord&) {}, false, false},
        {"zibbiInvincible", [](SettingsRecord& s) { s.zibbiInvincible = 1; }, true, false},
        {"allFlowers", [](SettingsRecord& s) { s.allFlowers = 1; }, true, false},
        {"unlockZones", [](SettingsRecord& s) { s.unlockZones = 1; }, true, false},
        {"noDayAdvance", [](SettingsRecord& s) { s.noDayAdvance = 1; }, true, false},
        {"allOnions", [](SettingsRecord& s) { s.allOnions = 1; }, true, false},
        {"infiniteDay", [](SettingsRecord& s) { s.infiniteDay = 1; }, true, false},
        {"quickGrab", [](SettingsRecord& s) { s.quickGrab = 1; }, true, true},
        {"carry speed 150 %", [](SettingsRecord& s) { s.carrySpeedPct = 150; }, true, false},
        {"captain speed 90 %", [](SettingsRecord& s) { s.naviSpeedPct = 90; }, true, false},
        {"captain health 200 %", [](SettingsRecord& s) { s.naviHealthPct = 200; }, true, false},
        {"enemy health 50 %", [](SettingsRecord& s) { s.tekiHealthPct = 50; }, true, false},
        {"a Zibbet Limit of 101", [](SettingsRecord& s) { s.zibbiLimit = 101; }, true, false},
        {"a Zibbet Limit of 100", [](SettingsRecord& s) { s.zibbiLimit = 100; }, false, false},
        {"a Zibbet Limit of 60", [](SettingsRecord& s) { s.zibbiLimit = 60; }, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts again from the defaults, so each case has its one setting changed and no other.
        settings_store = SettingsRecord{};
        c.set(settings_store);
        rules_load_flags(0);
        EXPECT_EQ(ach_cheats_reason() != nullptr, c.offOutsideHard);
        rules_load_flags(0x20); // a Hard save holds the game
        EXPECT_EQ(ach_cheats_reason() != nullptr, c.offInHard);
        // The Hard flag is dropped first; otherwise it alone would hide every cheat but quickGrab,
        // and the speedrun would prove little.
        rules_load_flags(0);
        speedrun_set_folder(dir.path().string().c_str());
        speedrun_reset_state(true);
        EXPECT_EQ(ach_cheats_reason(), nullptr) << "in a speedrun";
        // The run ends inside the loop, or the next case would be judged as a speedrun from its
        // first line.
        speedrun_reset_state(false);
        speedrun_set_folder(nullptr);
    }
}

TEST_F(Achievements, AHardSaveUnlocksThoughItsCheatsAreStoredOn) {
    // quickGrab is left out on purpose, since a Hard save does not set that one aside and it would
    // block the unlock.
    settings_store.zibbiInvincible = settings_store.allOnions = settings_store.infiniteDay = 1;
    settings_store.tekiHealthPct = 10;
    rules_load_flags(0x20);
    g_story.progress.spray[0] = true;
    EXPECT_EQ(checkLater(), "[Achievements] Unlocked: Ultra-Spicy\n");
    EXPECT_EQ(ach_cheats_notice(nullptr), nullptr);
}

TEST_F(Achievements, AFileThatCannotBeWrittenLogsItAndKeepsTheFlagForTheRun) {
    // Nothing can be written under the temporary name: a folder stands there
    // (unlike a read-only folder, this holds for a test run as root too).
    dir.write(kAchievementsFile, std::string(kComment) + "4\n");
    // The inner folder keeps the outer one from being empty, so a plain remove cannot clear the
    // name either.
    fs::create_directories(dir / "zibbet2_achievements.txt.tmp" / "inside");
    g_story.progress.met[1] = true;
    const std::string log = checkLater();
    // The failed save is logged before the unlock, and the unlock still follows: the flag and its
    // pop-up do not wait for the disk.
    EXPECT_EQ(log, "[Achievements] Failed to write zibbet2_achievements.txt\n[Achievements] Unlocked: Red Zibbet\n");
    EXPECT_TRUE(ach_is_unlocked(0));
    EXPECT_EQ(ach_next_popup(nullptr), 0);
    EXPECT_EQ(file(), std::string(kComment) + "4\n");
}

TEST_F(Achievements, AFailedReplaceKeepsTheOldFileWhole) {
    dir.write(kAchievementsFile, std::string(kComment) + "4\n");
    ach_set_rename_for_test(refuse_rename);
    g_renames = 0;
    g_story.progress.met[1] = true;
    const std::string log = checkLater();
    // One try for the one unlock: a refused rename is not repeated within the same check.
    EXPECT_EQ(g_renames, 1);
    EXPECT_EQ(log, "[Achievements] Failed to replace zibbet2_achievements.txt\n[Achievements] Unlocked: Red Zibbet\n");
    EXPECT_EQ(file(), std::string(kComment) + "4\n") << "the old file went";
    // The new list was already written under the temporary name when the rename failed, so it has
    // to be cleared away.
    EXPECT_FALSE(fs::exists(dir / "zibbet2_achievements.txt.tmp"));
    EXPECT_TRUE(ach_is_unlocked(0));

    // The next save that works writes every flag, the old file's too.
    ach_set_rename_for_test(nullptr);
    g_story.progress.met[2] = true;
    checkLater();
    // 1 is the new unlock, 0 was kept in memory after the failed save and 4 came from the old
    // file. They are written in rising order, not in the order they were unlocked.
    EXPECT_EQ(file(), std::string(kComment) + "0\n1\n4\n");
}

// ---- the game's play data as the check reads it ----

class AchievementsPlayData : public ::testing::Test {
protected:
    // Any play data left over goes before the shape is changed, and the tests call playData() only
    // after this, so they work with four courses, eight treasures and four items.
    void SetUp() override {
        Game::PlayData::destroyGlobalForTest();
        Game::PlayDataShape shape;
        for (const char* name : {"Tutorial", "Forest", "Beach", "Heath"}) shape.courses.push_back({name, {}, 0, 0, 0});
        shape.treasures = std::vector<std::string>(8, "t");
        shape.items = std::vector<std::string>(4, "i");
        Game::playDataShape() = shape;
        Game::gameSystem = &system;
    }
    void TearDown() override {
        // The pointer leads to a member of this fixture, so it must be cleared before the fixture
        // is destroyed.
        Game::gameSystem = nullptr;
        Game::PlayData::destroyGlobalForTest();
        Game::playDataShape() = Game::PlayDataShape{};
    }
    Game::GameSystem system{nullptr};
};

TEST_F(AchievementsPlayData, TheReaderTakesEachFieldOfTheStorysPlayData) {
    Game::PlayData& p = Game::playData();
    p.setMeetZibbi(1);
    p.setMeetZibbi(4);
    // Course 0, the tutorial, has no place in courseOpen, so course 2 shows up at index 1 of the
    // three.
    p.openCourse(2);
    p.mMoney = 5000;
    p.mClearFlags = Game::PlayData::kDebtRepaid | Game::PlayData::kFinalEnding;
    p.mFirstMemory->mTreasure(0) = Game::PelletCropMemory::kCollected;
    // Collected is one bit among others: a treasure that is also marked as shown still counts.
    // With treasure 0 and item 1 that makes three, and the item merely seen adds none.
    p.mFirstMemory->mTreasure(3) = Game::PelletCropMemory::kCollected | Game::PelletCropMemory::kShown;
    p.mFirstMemory->mItem(1) = Game::PelletCropMemory::kCollected;
    p.mFirstMemory->mItem(2) = Game::PelletCropMemory::kShown; // seen, not collected
    p.setDopeCount(1, 2);

    AchProgress got;
    // Stops the test on failure, since the lines below would compare fields that were not filled
    // in.
    ASSERT_TRUE(ach_read_play_data(&got));
    // Copied into vectors because comparing plain arrays would compare their addresses.
    EXPECT_EQ(std::vector<bool>(std::begin(got.met), std::end(got.met)),
              (std::vector<bool>{false, true, false, false, true}));
    EXPECT_EQ(std::vector<bool>(std::begin(got.courseOpen), std::end(got.courseOpen)),
              (std::vector<bool>{false, true, false}));
    EXPECT_EQ(got.paidBack, 5000);
    EXPECT_TRUE(got.debtRepaid);
    EXPECT_EQ(got.treasures, 3);
    // True with three of the twelve collected, so it follows the clear flags set above and not the
    // count.
    EXPECT_TRUE(got.allTreasures);
    EXPECT_FALSE(got.spray[0]);
    EXPECT_TRUE(got.spray[1]);
}

TEST_F(AchievementsPlayData, OutsideTheStoryThereIsNothingToRead) {
    // The play data is made first, so the refusals below come from the mode or the missing game
    // system, not from having nothing to read.
    Game::playData();
    AchProgress got;
    system.mMode = Game::GAME_MODE_VERSUS;
    EXPECT_FALSE(ach_read_play_data(&got));
    system.mMode = Game::GAME_MODE_CHALLENGE_1P;
    EXPECT_FALSE(ach_read_play_data(&got));
    // Back in the story mode, so the null pointer is the one reason left to refuse.
    system.mMode = Game::GAME_MODE_STORY;
    Game::gameSystem = nullptr;
    EXPECT_FALSE(ach_read_play_data(&got));
}

} // namespace

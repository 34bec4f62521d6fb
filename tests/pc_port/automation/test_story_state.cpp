// The story state presets: which word is a preset, what applying one writes
// into the fresh save (money, repayment, clear flags, story flags, the fourth
// area, the day) and the line it prints.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "hooks/automation.h"
#include "pc_port/automation/test_boot.h"
#include "tests/pc_port/automation/boot_child.h"
#include "tests/pc_port/automation/fresh_save.h"

namespace {

using boottest::Env;

struct ApplyCase {
    const char* name;
    const char* word; // BRIMWATER_STORY_STATE
    bool thirdShut;   // the third area not open yet (the fourth is)
    int day;          // -1: no game system
    const char* report;
    const char* line; // null: nothing printed
};

// report: money, repayment bits, clear flags, story flags 22/23/24/34, the
// fourth area's byte, the two marks and the day count.
const ApplyCase kCases[] = {
    {"debt", "debt", false, 0, "money=9999 repay=01ff clear=0 flags=0111 area4=0 applied=1 closed=1 day=1",
     "[story state] debt: the Brasks one short of the debt, the Longing Heath not open yet, the President not met "
     "(day 2, 9999 Brasks, debt 10000)\n"},
    {"debt with the third area shut", "debt", true, 0,
     "money=9999 repay=01ff clear=0 flags=0111 area4=3 applied=1 closed=0 day=1",
     "[story state] debt: the Brasks one short of the debt, the Longing Heath not open yet, the President not met "
     "(day 2, 9999 Brasks, debt 10000)\n"},
    {"longing", "longing", false, 0, "money=10000 repay=03ff clear=1 flags=1110 area4=0 applied=1 closed=1 day=1",
     "[story state] longing: after the debt, the Longing Heath opening on the area select's map, its first landing "
     "unseen (day 2, 10000 Brasks, debt 10000 paid)\n"},
    {"slumberhollow", "slumberhollow", false, 0,
     "money=10000 repay=03ff clear=1 flags=1001 area4=3 applied=1 closed=0 day=1",
     "[story state] slumberhollow: after the debt, the Grand Hoardmite and Wemmet not found yet (g36, g37) (day 2, "
     "10000 Brasks, debt 10000 paid)\n"},
    {"ending", "ending", false, 0, "money=10000 repay=03ff clear=1 flags=1111 area4=3 applied=1 closed=0 day=1",
     "[story state] ending: after the debt, every treasure but one (marked in play) - its beam-up completes the hoard "
     "(day 2, 10000 Brasks, debt 10000 paid)\n"},
    {"postgame past day 1", "postgame", false, 5,
     "money=10000 repay=03ff clear=7 flags=1111 area4=3 applied=1 closed=0 day=5",
     "[story state] postgame: after the final ending - the debt paid, Wemmet rescued, every treasure (day 6, 10000 "
     "Brasks, debt 10000 paid)\n"},
    {"without a day clock", "ending", false, -1, "money=10000 repay=03ff clear=1 flags=1111 area4=3 applied=1 closed=0",
     "[story state] ending: after the debt, every treasure but one (marked in play) - its beam-up completes the hoard "
     "(day 0, 10000 Brasks, debt 10000 paid)\n"},
    {"a capital letter", "Debt", false, 0, "money=0 repay=0000 clear=1 flags=1111 area4=3 applied=0 closed=0 day=0",
     "[story state] BRIMWATER_STORY_STATE=Debt: unknown (debt, longing, slumberhollow, ending, postgame) - none\n"},
    {"empty", "", false, 0, "money=0 repay=0000 clear=1 flags=1111 area4=3 applied=0 closed=0 day=0", nullptr},
};

int applyAndReport(const ApplyCase& c) {
    Game::PlayData& play = boottest::freshSave();
    play.mClearFlags = Game::PlayData::kDebtRepaid;
    if (c.thirdShut) play.mCourseFlags[2] = 0;
    if (c.day >= 0) boottest::dayClock(c.day);
    storytest_apply_state_preset();
    std::printf("money=%d repay=%04x clear=%d flags=%d%d%d%d area4=%d applied=%d closed=%d", play.mMoney,
                unsigned(play.mRepayFlags), play.mClearFlags, int(play.isDemoFlag(22)), int(play.isDemoFlag(23)),
                int(play.isDemoFlag(24)), int(play.isDemoFlag(34)), play.mCourseFlags[3],
                int(storytest_state_preset_applied()), int(storytest_fourth_area_closed()));
    if (Game::gameSystem) std::printf(" day=%d", Game::gameSystem->mTimeMgr->mDayCount);
    std::printf("\n");
    return 0;
}

TEST(StoryStatePreset, RewritesTheFreshSave) {
    for (const ApplyCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const zbtest::ChildResult r =
            boottest::runWith({{"BRIMWATER_STORY_STATE", c.word}}, [&c] { return applyAndReport(c); });
        ASSERT_TRUE(r.exited_with(0)) << r.err;
        const std::string line = c.line ? c.line : "";
        EXPECT_EQ(r.out, line + c.report + "\n");
    }
}

TEST(StoryStatePreset, WithoutPlayDataChangesAndPrintsNothing) {
    const zbtest::ChildResult r = boottest::runWith({{"BRIMWATER_STORY_STATE", "postgame"}}, [] {
        storytest_apply_state_preset();
        return Game::PlayData::hasGlobal() || storytest_state_preset_applied() ? 1 : 0;
    });
    EXPECT_TRUE(r.exited_with(0)) << r.err;
    EXPECT_EQ(r.out, "");
}

TEST(StoryStatePreset, TakesTheDebtFromTheLoadedConstants) {
    const zbtest::ChildResult r = boottest::runWith({{"BRIMWATER_STORY_STATE", "debt"}}, [] {
        Game::PlayData& play = boottest::freshSave();
        Game::aiConstants = new Game::AIConstants("/no/such/aiConstants.txt");
        Game::aiConstants->mDebt.value = 4321;
        storytest_apply_state_preset();
        return play.mMoney == 4320 ? 0 : 1;
    });
    EXPECT_TRUE(r.exited_with(0)) << r.out << r.err;
    EXPECT_NE(r.out.find("(day 0, 4320 Brasks, debt 4321)\n"), std::string::npos) << r.out;
}

// The first-collection memory's treasure and item bytes after a preset, as
// "TTT/II" with 'c' collected, 's' seen, '-' neither.
int collectionReport() {
    Game::PlayDataShape shape;
    shape.courses = {{"Tutorial", {}, 3, 0, 0}, {"Forest", {}, 3, 0, 0}};
    shape.treasures = {"ta", "tb", "tc"};
    shape.items = {"ia", "ib"};
    Game::playDataShape() = shape;
    Game::PlayData& play = Game::playData();
    storytest_apply_state_preset();
    for (const Game::KindCounter* counter : {&play.mFirstMemory->mTreasure, &play.mFirstMemory->mItem}) {
        for (const std::uint8_t b : counter->mBytes)
            std::printf("%c", b & Game::PelletCropMemory::kShown       ? 's'
                              : b & Game::PelletCropMemory::kCollected ? 'c'
                                                                       : '-');
        std::printf("/");
    }
    std::printf("\n");
    return 0;
}

// After the final ending every treasure and item is collected and seen (the
// encyclopedia lists them found, its completion shows behind); before it none.
TEST(StoryStatePreset, ThePostgameHoldsEveryTreasure) {
    struct Case {
        const char* word;
        const char* bytes;
    };
    for (const Case& c : {Case{"postgame", "sss/ss/"}, Case{"slumberhollow", "---/--/"}, Case{"debt", "---/--/"}}) {
        SCOPED_TRACE(c.word);
        const zbtest::ChildResult r =
            boottest::runWith({{"BRIMWATER_STORY_STATE", c.word}}, [] { return collectionReport(); });
        ASSERT_TRUE(r.exited_with(0)) << r.err;
        EXPECT_NE(r.out.find(std::string(c.bytes) + "\n"), std::string::npos) << r.out;
    }
}

// The boot's hoard switch collects the same but the last treasure (the
// whole hoard ends the game) without a preset, and leaves the debt as it
// stands; '0' or empty collects nothing.
TEST(StoryStatePreset, TheBootHoardCollectsEveryTreasureWithoutAPreset) {
    struct Case {
        const char* value;
        const char* bytes;
    };
    for (const Case& c : {Case{"1", "ss-/ss/"}, Case{"0", "---/--/"}, Case{"", "---/--/"}}) {
        SCOPED_TRACE(c.value);
        const zbtest::ChildResult r = boottest::runWith({{"BRIMWATER_BOOT_HOARD", c.value}}, [] {
            collectionReport();
            const bool paid = Game::playData().mClearFlags & Game::PlayData::kDebtRepaid;
            return paid ? 1 : 0;
        });
        ASSERT_TRUE(r.exited_with(0)) << r.out << r.err;
        EXPECT_NE(r.out.find(std::string(c.bytes) + "\n"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("[story state] BRIMWATER_BOOT_HOARD") != std::string::npos, c.bytes[0] == 's') << r.out;
    }
}

// The creature records after the boot's met switch, as "kind:defeats" for
// each met kind in kind order.
int metReport() {
    Game::PlayData& play = boottest::freshSave();
    play.mTekiStatMgr.getTekiInfo(17)->defeated = 3;
    storytest_apply_state_preset();
    for (int kind = 0; kind < play.mTekiStatMgr.mCount; kind++) {
        const Game::TekiStat::Info* info = play.mTekiStatMgr.getTekiInfo(kind);
        if (info->flags & Game::TekiStat::Info::kMet) std::printf("%d:%d ", kind, info->defeated);
    }
    std::printf("|\n");
    return 0;
}

// The met switch marks each named creature met with a defeat (more
// defeats kept), names by the enemy table in any case, skips empty names and
// names an unknown one; unset, it marks nothing.
TEST(StoryStatePreset, TheBootMetSwitchMarksTheNamedCreaturesMet) {
    struct Case {
        const char* value;
        const char* met;
        const char* line; // null: none
    };
    const Case kMetCases[] = {
        {"Catfish", "26:1 |", "[story state] BRIMWATER_BOOT_MET: Catfish (kind 26) met, with a defeat at least\n"},
        {"catfish,,Frog,", "17:3 26:1 |",
         "[story state] BRIMWATER_BOOT_MET: Frog (kind 17) met, with a defeat at least\n"},
        {"Nobody,Catfish", "26:1 |", "[story state] BRIMWATER_BOOT_MET: no creature named \"Nobody\" - none\n"},
        {"", "|", nullptr},
    };
    for (const Case& c : kMetCases) {
        SCOPED_TRACE(c.value);
        const zbtest::ChildResult r = boottest::runWith({{"BRIMWATER_BOOT_MET", c.value}}, metReport);
        ASSERT_TRUE(r.exited_with(0)) << r.out << r.err;
        EXPECT_NE(r.out.find(std::string(c.met) + "\n"), std::string::npos) << r.out;
        if (c.line)
            EXPECT_NE(r.out.find(c.line), std::string::npos) << r.out;
        else
            EXPECT_EQ(r.out.find("[story state]"), std::string::npos) << r.out;
    }
}

// The rescue switch sets the ship's record of the second captain's delivery
// and nothing of the story's flags; '0' or empty sets nothing.
TEST(StoryStatePreset, TheBootRescuedSwitchRecordsTheSecondCaptainsDelivery) {
    struct Case {
        const char* value;
        int shipFlags;
    };
    for (const Case& c : {Case{"1", Game::PlayData::kShipWemsyDelivered}, Case{"0", 0}, Case{"", 0}}) {
        SCOPED_TRACE(c.value);
        const zbtest::ChildResult r = boottest::runWith({{"BRIMWATER_BOOT_RESCUED", c.value}}, [] {
            Game::PlayData& play = boottest::freshSave();
            storytest_apply_state_preset();
            std::printf("ship=%d clear=%d\n", play.mShipFlags, play.mClearFlags);
            return 0;
        });
        ASSERT_TRUE(r.exited_with(0)) << r.out << r.err;
        EXPECT_NE(r.out.find("ship=" + std::to_string(c.shipFlags) + " clear=0\n"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("[story state] BRIMWATER_BOOT_RESCUED") != std::string::npos, c.shipFlags != 0) << r.out;
    }
}

TEST(StoryStatePreset, IsReadOnceForTheRun) {
    const zbtest::ChildResult r = boottest::runWith({{"BRIMWATER_STORY_STATE", "longing"}}, [] {
        const int first = storytest_state_preset();
        setenv("BRIMWATER_STORY_STATE", "debt", 1);
        return first == 2 && storytest_state_preset() == 2 ? 0 : 1;
    });
    EXPECT_TRUE(r.exited_with(0)) << r.err;
}

} // namespace

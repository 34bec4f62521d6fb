// The run rules: the save's rule bits, the slot words, the Hard multipliers
// in and out of a speedrun, the new run's rules, the lost Permadeath save,
// and the co-op stage state.
#include <cmath>
#include <cstdio>
#include <limits>

#include "Game/hooks/modes.h"
#include "hooks/modes.h"
#include "pc_port/host/hooks/modes.h"
#include "tests/pc_port/modes/rules_fixture.h"

namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// Drives the run rules through their public calls and reads the outcome from their getters, the
// captured log and the fixture's world() and settings(). The rules keep one shared state, so a
// table row runs on what the row before left behind. Loading a save byte or beginning a run sets
// the current rules, a speedrun decides whether they count as active, and erasing a lost
// permadeath save clears them. The co-op cases combine stage, story, captains and settings into
// the camera and view answers.
TEST_F(RulesTest, TheSaveByteCarriesHardAndPermadeath) {
    const struct {
        int byte;
        bool hard, permadeath;
        const char* line;
    } kCases[] = {
        {0x30, true, true, "[Z2 rules] loaded: PERMADEATH HARD\n"},
        {0x20, true, false, "[Z2 rules] loaded: standard HARD\n"},
        {0x10, false, true, "[Z2 rules] loaded: PERMADEATH\n"},
        {0x01, false, false, "[Z2 rules] loaded: standard\n"}, // the writer's own bit is not a rule
    };
    for (const auto& c : kCases) {
        CaptureStdout();
        rules_load_flags(c.byte);
        EXPECT_EQ(GetCapturedStdout(), c.line);
        EXPECT_EQ(rules_hard_flag(), c.hard) << c.byte;
        EXPECT_EQ(rules_permadeath_flag(), c.permadeath) << c.byte;
        EXPECT_EQ(rules_hard_active(), c.hard) << c.byte;
        EXPECT_EQ(rules_permadeath_active(), c.permadeath) << c.byte;
        EXPECT_EQ(rules_encode_flags(), c.byte & 0x30) << "saved back as loaded";
    }
}

TEST_F(RulesTest, EachListedSlotKeepsItsRuleWord) {
    const struct {
        int slot, value;
        // The 0x100 mark tells a slot that was read and has no rules (0x100) from one that could
        // not be read (0). 0x3f is cut to 0x30 and marked, giving 0x130.
        unsigned word; // what the slot reads back
    } kCases[] = {
        {1, 0x3f, 0x130},               // only the rule bits, with the listed mark
        {1, -1, 0},                     // a slot that could not be read
        {0, 0, 0x100},                  // a slot without a save, read fine
        {2, 0x20, 0x120}, {3, 0x30, 0}, // outside the three slots: ignored
        {-1, 0x30, 0},
    };
    // Rows share the slots: the -1 of the second row has to wipe the 0x130 that the first left in
    // slot 1.
    for (const auto& c : kCases) {
        rules_set_slot_flags(c.slot, c.value);
        EXPECT_EQ(rules_slot_flags(c.slot), c.word) << c.slot << " " << c.value;
    }
}

TEST_F(RulesTest, AHardSaveInASpeedrunKeepsItsMultipliersButNotItsLocks) {
    rules_load_flags(0x30);
    EXPECT_FLOAT_EQ(rules_hard_enemy_health(300.0f), 399.0f);
    speedrun_reset_state(true);
    ASSERT_TRUE(speedrun_active());
    EXPECT_FALSE(rules_hard_active()) << "the settings are the speedrun's";
    EXPECT_FALSE(rules_permadeath_active()) << "a speedrun's save is never erased";
    // The flag is what the save carries, the active rule what is in force now. The multipliers
    // below follow the flag, so they stay on while rules_hard_active() is false.
    EXPECT_TRUE(rules_hard_flag());
    EXPECT_FLOAT_EQ(rules_hard_enemy_health(100.0f), 133.0f);
    EXPECT_FLOAT_EQ(rules_hard_captain_damage(10.0f), 15.0f);
    EXPECT_EQ(rules_hard_spray_cost(2), 4);
    // The speedrun is still on here: a byte without the Hard bit brings these values back
    // unscaled, so the speedrun itself adds nothing.
    rules_load_flags(0);
    EXPECT_FLOAT_EQ(rules_hard_enemy_health(100.0f), 100.0f);
    EXPECT_FLOAT_EQ(rules_hard_captain_damage(10.0f), 10.0f);
    EXPECT_EQ(rules_hard_spray_cost(2), 2);
}

TEST_F(RulesTest, ANewRunTakesTheRequestsOnceAndLogsBeforeTheRandomizer) {
    rules_request_next_run(true, true);
    CaptureStdout();
    rules_begin_new_run();
    const std::string out = GetCapturedStdout();
    // Both log lines are in one captured text, so the smaller offset was printed first.
    const size_t ours = out.find("[Z2 rules] new run: PERMADEATH HARD\n");
    ASSERT_NE(ours, std::string::npos) << out;
    EXPECT_LT(ours, out.find("randomizer: new run normal")) << out;
    EXPECT_EQ(rules_encode_flags(), 0x30);
    CaptureStdout();
    rules_begin_new_run();
    EXPECT_NE(GetCapturedStdout().find("[Z2 rules] new run: standard\n"), std::string::npos)
        << "the requests were cleared";
    EXPECT_EQ(rules_encode_flags(), 0);
}

TEST_F(RulesTest, ASpeedrunStartsUnderTheStandardRules) {
    rules_request_next_run(true, true);
    speedrun_reset_state(true);
    // The capture spans both starts, so the line is searched for rather than compared with the
    // whole output.
    CaptureStdout();
    speedrun_begin_run();
    rules_begin_new_run();
    EXPECT_NE(GetCapturedStdout().find("[Z2 rules] new run: standard\n"), std::string::npos);
    EXPECT_EQ(rules_encode_flags(), 0);
}

TEST_F(RulesTest, ALostPermadeathRunErasesItsSlotOnceTheCardTakesTheCommand) {
    const struct {
        const char* name;
        int file;
        bool cardMgr;
        // How many delete commands are turned down before one is taken. With 3 there are 4 calls
        // and 3 waits; with 1000 the tries stop at 200, the last one followed by a wait too, about
        // one second in all.
        int refusals;
        size_t deleteCalls;
        int waits;
        const char* line;
        bool erased;
    } kCases[] = {
        {"refused three times", 1, true, 3, 4, 3, "[Z2 rules] permadeath: borrando partida 1\n", true},
        {"always busy", 1, true, 1000, 200, 200,
         "[Z2 rules] permadeath: no se pudo encolar el borrado de la partida 1\n", false},
        {"no running save", -1, true, 0, 0, 0, "[Z2 rules] permadeath: slot -1 fuera de rango, no se borra nada\n",
         false},
        {"slot 3", 3, true, 0, 0, 0, "[Z2 rules] permadeath: slot 3 fuera de rango, no se borra nada\n", false},
        {"no card manager", 1, false, 0, 0, 0, "[Z2 rules] permadeath: slot 1 fuera de rango, no se borra nada\n",
         false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // Empties the call list and the wait count; the notice count lives in settings() and is
        // reset apart.
        world() = RulesWorld{};
        world().file = c.file;
        world().cardMgr = c.cardMgr;
        world().refusals = c.refusals;
        settings().expeditionLostRequests = 0;
        // Loaded again for every row, because an erased save leaves both the current rules and the
        // word of slot 1 at 0.
        rules_load_flags(0x30);
        rules_set_slot_flags(1, 0x30);
        CaptureStdout();
        rules_permadeath_delete_save();
        EXPECT_EQ(GetCapturedStdout(), c.line);
        EXPECT_EQ(world().deleteCalls.size(), c.deleteCalls);
        for (int slot : world().deleteCalls) EXPECT_EQ(slot, 1);
        EXPECT_EQ(world().waits, c.waits) << "5 ms after each refusal";
        EXPECT_EQ(rules_encode_flags(), c.erased ? 0 : 0x30);
        EXPECT_EQ(rules_slot_flags(1), c.erased ? 0u : 0x130u);
        EXPECT_EQ(settings().expeditionLostRequests, c.erased ? 1 : 0) << "the notice of the next file select";
    }
}

// ---- the co-op stage ----

class CoopStage : public RulesTest {
protected:
    // Two captains in a co-op story stage, the views split and merged.
    static void merged() {
        // The second captain is not set here but comes from world(), so a test that cleared it has
        // to put it back before counting on merged views.
        rules_set_coop_stage(true);
        rules_coop_set_split(true);
        settings().coopMergeCamera = 1;
    }
};

TEST_F(CoopStage, TwoCaptainsNeedTheStageTheStoryAndTheSecondCaptain) {
    const struct {
        bool stage, story, playData, bothCaptains;
        // storyStage needs stage and story; twoCaptains needs those plus the play data and both
        // captains. The rows after the first drop one input at a time.
        bool storyStage, twoCaptains;
    } kCases[] = {
        {true, true, true, true, true, true},    {false, true, true, true, false, false},
        {true, false, true, true, false, false}, {true, true, false, true, true, false},
        {true, true, true, false, true, false},
    };
    for (const auto& c : kCases) {
        rules_set_coop_stage(c.stage);
        world().story = c.story;
        world().playData = c.playData;
        world().bothCaptains = c.bothCaptains;
        EXPECT_EQ(rules_coop_stage(), c.stage);
        EXPECT_EQ(rules_coop_story_stage(), c.storyStage);
        EXPECT_EQ(rules_coop_two_captains(), c.twoCaptains);
        settings().coopSplit = 0;
        EXPECT_EQ(rules_coop_shared_screen(), c.twoCaptains) << "one screen unless split one above the other";
        settings().coopSplit = 1;
        EXPECT_FALSE(rules_coop_shared_screen());
    }
}

TEST_F(CoopStage, TheMergeBlendIsHeldToItsRangeAndReadOnlyWhileMerged) {
    merged();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct { float given, stored; } kCases[] = {{-0.5f, 0.0f}, {2.0f, 1.0f}, {0.25f, 0.25f}, {0.0f, 0.0f}};
    for (const auto& c : kCases) {
        rules_coop_set_merge_blend(c.given);
        EXPECT_FLOAT_EQ(rules_coop_merge_blend(), c.stored) << c.given;
    }
    // NaN compares false with both bounds, and it is not equal even to itself, hence isnan instead
    // of a float comparison.
    rules_coop_set_merge_blend(nan);
    EXPECT_TRUE(std::isnan(rules_coop_merge_blend())) << "a NaN is kept as it came";

    // Replaces the NaN with a value other than 1, so the 1.0 read back below can't be the stored
    // blend.
    rules_coop_set_merge_blend(0.25f);
    // Each condition of merged views, taken away in turn.
    const struct {
        const char* name;
        void (*undo)();
    } kUnmerged[] = {
        {"one view", [] { rules_coop_set_split(false); }},
        {"a cutscene", [] { rules_coop_set_cutscene(true); }},
        {"the setting off", [] { settings().coopMergeCamera = 0; }},
        {"the headset's two players", [] { world().coopTwoPlayers = true; }},
        {"one captain", [] { world().bothCaptains = false; }},
    };
    for (const auto& c : kUnmerged) {
        // Puts all five conditions back, since the row before removed one: merged() restores the
        // split and the setting, the next three lines the cutscene, the headset and the captain.
        merged();
        rules_coop_set_cutscene(false);
        world().coopTwoPlayers = false;
        world().bothCaptains = true;
        // Proves the views were merged before the undo, so the false after it is due to that one
        // condition.
        ASSERT_TRUE(rules_coop_merged_camera());
        c.undo();
        EXPECT_FALSE(rules_coop_merged_camera()) << c.name;
        EXPECT_FLOAT_EQ(rules_coop_merge_blend(), 1.0f) << c.name;
    }
}

TEST_F(CoopStage, MergedViewsFollowTheFocusedPlayer) {
    rules_coop_set_merge_focus(1);
    EXPECT_EQ(rules_coop_view_player(0), 0) << "not merged: view i shows player i";
    EXPECT_EQ(rules_coop_view_player(1), 1);
    merged();
    // The focus set before merging was remembered and takes effect now: view 0 shows the focused
    // player, view 1 the other.
    EXPECT_EQ(rules_coop_view_player(0), 1);
    EXPECT_EQ(rules_coop_view_player(1), 0);
    rules_coop_set_merge_focus(7); // anything but 1 is player 0
    EXPECT_EQ(rules_coop_view_player(0), 0);
    EXPECT_EQ(rules_coop_view_player(1), 1);
}

TEST_F(CoopStage, TheActingPlayerIsZeroOrOne) {
    // A value out of range falls back to 0, not to the nearest bound: 2 gives 0, not 1. The
    // leading 1 makes the 0 after it a real change.
    const struct { int given, kept; } kCases[] = {{1, 1}, {0, 0}, {2, 0}, {-1, 0}};
    for (const auto& c : kCases) {
        rules_coop_set_acting_player(c.given);
        EXPECT_EQ(rules_coop_acting_player(), c.kept) << c.given;
    }
}

} // namespace

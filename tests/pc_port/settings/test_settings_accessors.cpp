/*
 * Checks what the settings getters return while a Normal, Hard or speedrun game runs, and what the
 * saves put on disk. A test writes raw values into settings_store, picks a run with setRun and
 * compares the getter's answer, which can differ from the stored value without changing it. The
 * run lives in two flags outside the fixture, so SetUp and TearDown both put it back to Normal.
 * The last tests follow values that must reach both settings_store and settings_menu_copy, and for
 * the VR block also the file.
 */
#include <cstring>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Game/hooks/settings.h"
#include "pc_port/host/hooks/settings.h"
#include "pc_port/settings/file/settings_accessors.h"
#include "pc_port/settings/file/settings_file.h"
#include "pc_port/settings/file/settings_vr.h"
#include "pc_port/vr/hooks/settings.h"
#include "pc_port/vr/pcvr.h"
#include "tests/support/fakes/pc_port/host/hooks/modes.h"
#include "tests/support/temp_dir.h"

namespace {
// Read by rules_hard_active and written by setRun; it outlives a single test, so a run left set
// would leak into the next one.
bool g_hard_save = false;
} // namespace

// The run rules' answer: a Hard save holds the game while no speedrun runs.
bool rules_hard_active() { return g_hard_save && !zbtest::fake::host::modes().speedrun; }

namespace {

// HardSpeedrun is a Hard save played as a speedrun: both flags are set, yet rules_hard_active
// answers false, so the speedrun's values are the ones expected.
enum class GameRun { Normal, Hard, Speedrun, HardSpeedrun };

// Writes both flags on each call, so the order of runs in a table doesn't matter: going from
// HardSpeedrun to Normal clears the save flag and the speedrun flag together.
void setRun(GameRun run) {
    g_hard_save = run == GameRun::Hard || run == GameRun::HardSpeedrun;
    zbtest::fake::host::modes().speedrun = run == GameRun::Speedrun || run == GameRun::HardSpeedrun;
}

class SettingsAccessorTest : public zbtest::TempDirTest {
protected:
    void SetUp() override {
        // The working directory must change before anything is saved: settings_save writes under a
        // relative name, and the tests look for that file in tmp.
        cwd = std::make_unique<zbtest::ScopedCwd>(tmp.path());
        settings_apply_load_defaults(settings_store);
        // Both records start equal, so a later difference or match in the menu copy comes from the
        // call under test.
        settings_menu_copy = settings_store;
        setRun(GameRun::Normal);
    }
    void TearDown() override { setRun(GameRun::Normal); }
    // Made in SetUp because it needs tmp's path; as a member of the derived class it is destroyed
    // before the inherited tmp.
    std::unique_ptr<zbtest::ScopedCwd> cwd;
};

} // namespace

TEST_F(SettingsAccessorTest, TheZibbiLimitFollowsTheRunsRules) {
    settings_store.zibbiLimit = 500;
    struct Case {
        GameRun run;
        int expected;
    } const cases[] = {
        {GameRun::Normal, 500}, {GameRun::Hard, 80}, {GameRun::Speedrun, 100}, {GameRun::HardSpeedrun, 100}};
    for (const Case& c : cases) {
        setRun(c.run);
        EXPECT_EQ(settings_get_zibbiLimit(), c.expected) << int(c.run);
    }
    // Written straight into the store, past the file reader's checks: the getter brings 999 down
    // to 500, while the reader answers an out-of-range 1000 with the default 100.
    settings_store.zibbiLimit = 999;
    setRun(GameRun::Normal);
    EXPECT_EQ(settings_get_zibbiLimit(), 500);
    settings_store.zibbiLimit = 500;
    // Under Hard the getter would answer 80, but the file must hold the player's stored 500, or
    // one save in a Hard run would lose the choice.
    setRun(GameRun::Hard);
    testing::internal::CaptureStdout();
    settings_save();
    testing::internal::GetCapturedStdout();
    EXPECT_NE(zbtest::TempDir::read(tmp / kSettingsFileName).find("\nzibbiLimit = 500\n"), std::string::npos);
}

// The unlock cheats and the idle counter as the game modes read them: the
// cheats are off in a Hard run and a speedrun, the idle counter in a
// speedrun only (so the idle count reads 0 there).
TEST_F(SettingsAccessorTest, TheUnlockCheatsAndTheIdleCounterFollowTheRunsRules) {
    // All three are stored as 1, so a 0 in the table can come only from the run's rules.
    settings_store.unlockZones = settings_store.allOnions = settings_store.idleCounter = 1;
    struct Case {
        GameRun run;
        int cheats, idleCounter;
    } const cases[] = {
        {GameRun::Normal, 1, 1}, {GameRun::Hard, 0, 1}, {GameRun::Speedrun, 0, 0}, {GameRun::HardSpeedrun, 0, 0}};
    for (const Case& c : cases) {
        setRun(c.run);
        EXPECT_EQ(settings_get_unlockZones(), c.cheats) << int(c.run);
        EXPECT_EQ(settings_get_allOnions(), c.cheats) << int(c.run);
        EXPECT_EQ(settings_get_idleCounter(), c.idleCounter) << int(c.run);
    }
}

// Hard caps the stored length at 8 and keeps shorter ones such as 5 and 7. A stored 0 becomes 8 as
// well, so 0 is not treated as a short day. A speedrun answers 0 whatever is stored, here 30.
TEST_F(SettingsAccessorTest, TheDayLengthInAHardRunIsAtMostEight) {
    struct Case {
        int stored;
        GameRun run;
        int expected;
    } const cases[] = {
        {0, GameRun::Hard, 8},  {5, GameRun::Hard, 5},     {7, GameRun::Hard, 7},
        {30, GameRun::Hard, 8}, {30, GameRun::Normal, 30}, {30, GameRun::Speedrun, 0},
    };
    for (const Case& c : cases) {
        settings_store.dayLength = c.stored;
        setRun(c.run);
        EXPECT_EQ(settings_get_dayLength(), c.expected) << c.stored << " " << int(c.run);
    }
}

// The damage is scaled by 100 / percent: 10 at 200 percent gives 5, at 50 percent 20. Zero must
// not be divided by and leaves the damage as it is; -1 gives 1000000 in a Normal run and has no
// effect in a Hard run or speedrun.
TEST_F(SettingsAccessorTest, EnemyDamageFollowsTheEnemyHealthSetting) {
    struct Case {
        int pct;
        GameRun run;
        float expected;
    } const cases[] = {
        {-1, GameRun::Normal, 1000000.0f}, {0, GameRun::Normal, 10.0f}, {200, GameRun::Normal, 5.0f},
        {50, GameRun::Normal, 20.0f},      {-1, GameRun::Hard, 10.0f},  {-1, GameRun::Speedrun, 10.0f},
    };
    for (const Case& c : cases) {
        settings_store.tekiHealthPct = c.pct;
        setRun(c.run);
        EXPECT_FLOAT_EQ(settings_scale_enemy_damage(10.0f), c.expected) << c.pct << " " << int(c.run);
    }
}

TEST_F(SettingsAccessorTest, TheChargeNeedsTheLockOn) {
    settings_store.charge = 1;
    settings_store.lockOn = 0;
    EXPECT_EQ(settings_get_charge(), 0);
    settings_store.lockOn = 1;
    EXPECT_EQ(settings_get_charge(), 1);
    // The stored lockOn is still 1, but the speedrun makes its getter answer 0, and the charge
    // follows that answer, not the stored value. Hard leaves both on.
    setRun(GameRun::Speedrun);
    EXPECT_EQ(settings_get_lockOn(), 0);
    EXPECT_EQ(settings_get_charge(), 0);
    setRun(GameRun::Hard);
    EXPECT_EQ(settings_get_charge(), 1);
}

TEST_F(SettingsAccessorTest, CheatsGiveTheGamesValuesAndComeBackAtOnce) {
    settings_store.naviSpeedPct = 300;
    settings_store.zibbiInvincible = 1;
    settings_store.instantWhistle = 1;
    EXPECT_FLOAT_EQ(settings_factor_naviSpeedPct(), 3.0f);
    setRun(GameRun::Hard);
    EXPECT_FLOAT_EQ(settings_factor_naviSpeedPct(), 1.0f);
    EXPECT_FALSE(settings_get_zibbiInvincible());
    EXPECT_TRUE(settings_get_instantWhistle()); // not a cheat: Hard keeps it
    setRun(GameRun::Speedrun);
    EXPECT_FALSE(settings_get_instantWhistle());
    setRun(GameRun::Normal); // no reread: the stored values stand
    EXPECT_FLOAT_EQ(settings_factor_naviSpeedPct(), 3.0f);
    EXPECT_TRUE(settings_get_zibbiInvincible());
    EXPECT_EQ(settings_store.naviSpeedPct, 300);
}

TEST_F(SettingsAccessorTest, FirstPersonIsClearedWhileTheOptionIsOff) {
    settings_store.firstPerson = 1;
    settings_toggle_first_person(0);
    settings_toggle_first_person(1);
    EXPECT_TRUE(settings_first_person_active(0));
    EXPECT_TRUE(settings_first_person_active(1));
    // Turning the option off clears nothing by itself; the next query does. Asking about player 1
    // also drops player 0's state, and a toggle made while the option is off has no lasting
    // effect, so both still read false once it is on again.
    settings_store.firstPerson = 0;
    EXPECT_FALSE(settings_first_person_active(1)); // clears both
    settings_toggle_first_person(0);
    EXPECT_FALSE(settings_first_person_active_p1());
    settings_store.firstPerson = 1;
    EXPECT_FALSE(settings_first_person_active(0));
    EXPECT_FALSE(settings_first_person_active(1));
    // The toggle returns the new state, so true here means it went from off to on.
    EXPECT_TRUE(settings_toggle_first_person_p1());
    setRun(GameRun::Speedrun);
    EXPECT_FALSE(settings_first_person_active_p1());
}

TEST_F(SettingsAccessorTest, TheGyroBiasGoesIntoBothRecords) {
    const float bias[3] = {0.1f, -0.2f, 0.3f};
    // One component is then read through the getter and another straight from the menu copy, so a
    // write that reached only one record would fail.
    settings_set_gyroBias(bias);
    float got[3] = {};
    settings_get_gyroBias(got);
    EXPECT_FLOAT_EQ(got[1], -0.2f);
    EXPECT_FLOAT_EQ(settings_menu_copy.gyroBias[2], 0.3f);
}

TEST_F(SettingsAccessorTest, TheVrSaveBringsBackThePlayersVrChangesTheGloveFitAndTabletopSizeButNoTestSetting) {
    // The noted test settings are kept outside the records and are not reset by SetUp, so they are
    // dropped at both ends of the test.
    settings_forget_vr_test_settings();
    settings_push_vr_block();
    // A reference to the live VR settings: the assignments below stand for changes made in play,
    // and settings_save_vr_changes picks them up from there.
    pcvr::VrSettings& live = *bw_vr_settings();
    EXPECT_FLOAT_EQ(live.walkSpeed, 0.55f);
    live.turnMode = 1;
    live.welcomeDone = true;
    live.hintsDone = true;
    live.cutsceneWarned = true;
    live.micUse = 2;
    live.micWhistle = false;
    live.zibbetHearYou = false;
    live.zibbetParrot = false;
    live.tips = true;
    live.tipsSeen = 5;
    live.coop = true;
    live.tabletopScale = 2.5f; // both grips pulled apart
    live.handFitted = true;    // a glove fit stored in play
    // 0.6 and 0.8 form a unit rotation (0.36 + 0.64 = 1), so scaling to unit length would leave
    // them as they are.
    live.handRotationL[0] = 0.6f;
    live.handRotationL[3] = 0.8f;
    live.handRotationR[1] = -0.6f;
    live.handRotationR[3] = 0.8f;
    live.walkSpeed = 0.9f;
    // Noting the name with the live value marks 0.9 as set for a test, so the store and the file
    // keep 0.55. turnMode is noted below in the same way, after its live value became 1.
    settings_note_vr_test_setting("walkSpeed", 0.9);
    live.snapAngleDeg = 45.0f;
    settings_note_vr_test_setting("turnMode", 1.0);
    testing::internal::CaptureStdout();
    settings_save_vr_changes();
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(settings_vr_saved_field_count(), 15);
    EXPECT_EQ(settings_store.vr.turnMode, 0); // set by the test switch: kept out
    EXPECT_TRUE(settings_store.vr.welcomeDone);
    EXPECT_TRUE(settings_menu_copy.vr.hintsDone);
    EXPECT_EQ(settings_store.vr.micUse, 2);
    EXPECT_FALSE(settings_store.vr.zibbetParrot);
    EXPECT_EQ(settings_store.vr.tipsSeen, 5);
    EXPECT_TRUE(settings_store.vr.coop);
    EXPECT_FLOAT_EQ(settings_store.vr.tabletopScale, 2.5f);
    EXPECT_FLOAT_EQ(settings_menu_copy.vr.tabletopScale, 2.5f);
    EXPECT_TRUE(settings_store.vr.handFitted);
    EXPECT_FLOAT_EQ(settings_store.vr.handRotationL[0], 0.6f);
    EXPECT_FLOAT_EQ(settings_menu_copy.vr.handRotationR[1], -0.6f);
    EXPECT_FLOAT_EQ(settings_store.vr.walkSpeed, 0.55f);
    EXPECT_NE(log.find("[PC Settings] Saved zibbet_settings.conf"), std::string::npos);
    const std::string file = zbtest::TempDir::read(tmp / kSettingsFileName);
    EXPECT_NE(file.find("\nvr_walkSpeed = 0.55\n"), std::string::npos);
    EXPECT_NE(file.find("\nvr_tipsSeen = 5\n"), std::string::npos);
    EXPECT_NE(file.find("\nvr_tabletopScale = 2.5\n"), std::string::npos);
    EXPECT_NE(file.find("\nvr_handFitted = 1\n"), std::string::npos);
    settings_forget_vr_test_settings();
}

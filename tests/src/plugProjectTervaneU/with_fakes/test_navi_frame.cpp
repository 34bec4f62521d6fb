// The captain's frame: presence texts, the day-clock key, the first-person
// choice, his frame timers, the A prompts and the battle card, and the
// state machine running last.
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Controller.h"
#include "FrameTiming.h"
#include "Game/Sections/BaseGameSection.h"
#include "Game/GameMessage.h"
#include "Game/GameSystem.h"
#include "Game/Items/ItemZibbihead.h"
#include "Game/Navi/NaviFrame.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/PlayData/PlayData.h"
#include "Game/TimeMgr.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "pc_port/host/pc_gyro.h"
#include "tests/src/plugProjectTervaneU/play_data_fixture.h"
#include "tests/support/anim_list_fixture.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/fakes/include/Game/hooks/coop.h"
#include "tests/support/fakes/include/SysShape/hooks/vr.h"
#include "tests/support/fakes/include/Game/hooks/modes.h"
#include "tests/support/fakes/include/Game/hooks/settings.h"
#include "tests/support/fakes/include/hooks/automation.h"
#include "tests/support/fakes/pc_port/host/hooks/automation.h"
#include "tests/support/fakes/pc_port/host/hooks/settings.h"

namespace {

using namespace Game;
namespace nf = Game::navi_frame;

TEST(NaviPresence, AreaDayAndImageOfEachCase) {
    struct Case {
        int course;
        bool cave;
        int mode, day, money;
        const char *details, *state, *image;
    };
    const Case cases[] = {
        {0, false, GAME_MODE_STORY, 0, 0, "Hollow of Quiet", "Day 1 · 0 Brasks", "hollow_of_quiet"},
        {3, false, GAME_MODE_STORY, 4, 1200, "Longing Heath", "Day 5 · 1200 Brasks", "longing_heath"},
        {2, true, GAME_MODE_STORY, -1, 7, "Puzzling Mere (cave)", "Day 1 · 7 Brasks", "puzzling_mere"},
        {4, false, GAME_MODE_STORY, 0, 0, "Exploring", "Day 1 · 0 Brasks", "app"},
        {-1, true, GAME_MODE_CHALLENGE_1P, 0, 0, "Exploring (cave)", "Challenge Mode", "app"},
    };
    for (const Case& c : cases) {
        nf::PresenceTexts t = nf::presenceTexts(c.course, c.cave, c.mode, c.day, c.money);
        EXPECT_EQ(t.details, c.details) << c.course;
        EXPECT_EQ(t.state, c.state) << c.course;
        EXPECT_STREQ(t.image, c.image) << c.course;
    }
}

// Counts its runs, so a test sees whether the frame reached the state.
struct CountingState : NaviState {
    CountingState() : NaviState(NSID_Walk) {}
    void exec(Navi*) override { ++runs; }
    int runs = 0;
};

struct RecordingSection : BaseGameSection {
    void openHoleMenu(ItemHole::Item* hole, Controller* controller) override {
        holes++;
        lastHole = hole;
        lastController = controller;
    }
    void openCaveInMenu(ItemCave::Item*, int index) override { caveIndex = index; }
    bool sendMessage(GameMessage& message) override {
        if (auto* card = dynamic_cast<GameMessageVsUseCard*>(&message)) cardIndex = card->naviIndex;
        return true;
    }
    int holes = 0;
    ItemHole::Item* lastHole = nullptr;
    Controller* lastController = nullptr;
    int caveIndex = -1;
    int cardIndex = -1;
};

pc_pad_status g_pads[PC_PAD_CHANNELS];

class NaviFrame : public ::testing::Test {
protected:
    void SetUp() override {
        zbtest::fake::reset_all();
        nf::resetForTest();
        frame_timing::resetForTest();
        QUTGamePad::resetClassState();
        for (auto& s : g_pads) s = pc_pad_status{};
        zbtest::fake::host::automation().autopilot_fill_pad = [](pc_pad_status* status) {
            for (int i = 0; i < PC_PAD_CHANNELS; ++i) status[i] = g_pads[i];
        };
        TimeMgr::resetVisualClockForTest();
        system = new GameSystem(&section);
        gameSystem = system;
        testing::internal::CaptureStdout();
        system->startup();
        testing::internal::GetCapturedStdout();
        mgr.alloc(2);
        naviMgr = &mgr;
        navi = mgr.birth();
        navi->init(nullptr);
        navi->mController = &pad;
        navi->mCurrentState = &counting;
    }
    void TearDown() override {
        naviMgr = nullptr;
        delete[] mgr.objects;
        delete[] mgr.freeFlags;
        for (CNode* n = system->root.child; n;) {
            CNode* next = n->next;
            delete n;
            n = next;
        }
        delete system;
        gameSystem = nullptr;
        TimeMgr::resetVisualClockForTest();
        nf::resetForTest();
        // The pads' last read stays in the ports: the next test's pad would
        // start with these buttons held.
        QUTGamePad::resetClassState();
        zbtest::fake::reset_all();
    }
    // One frame with these buttons held on port 0.
    void frame(uint16_t buttons = 0) {
        g_pads[0].buttons = buttons;
        QUTGamePad::read();
        navi->doAI();
    }

    RecordingSection section;
    GameSystem* system = nullptr;
    NaviMgr mgr;
    Navi* navi = nullptr;
    Controller pad{0};
    CountingState counting;
};

TEST_F(NaviFrame, ControlledCaptainFeedsThePresenceStore) {
    playtest::resetWorld();
    playDataShape() = playtest::smallShape();
    PlayData::createGlobal();
    playData().setCurrentCourse(0);
    playData().mMoney = 35;
    frame();
    pc_presence_snapshot shown = presence_snapshot();
    EXPECT_EQ(shown.details, "Hollow of Quiet");
    EXPECT_EQ(shown.state, "hollow_of_quiet"); // the store's second text is the image key
    EXPECT_EQ(shown.extra, "Day 1 · 35 Brasks");
    playtest::resetWorld();
}

TEST_F(NaviFrame, F6AdvancesTheDayClockOncePerPress) {
    zbtest::fake::game::devKeySettings().debugKeys = true;
    TimeMgr& clock = *system->mTimeMgr;
    clock.setTime(8.0f);
    auto& keys = zbtest::fake::game::recordKeys();
    keys.f6 = true;
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_FLOAT_EQ(clock.mTime, 9.0f);
    keys.f6 = false;
    frame();
    keys.f6 = true;
    frame();
    EXPECT_FLOAT_EQ(clock.mTime, 10.0f);

    // In a cave the key is read (its latch follows) but the clock stays.
    keys.f6 = false;
    frame();
    system->mIsInCave = true;
    keys.f6 = true;
    frame();
    EXPECT_FLOAT_EQ(clock.mTime, 10.0f);
    system->mIsInCave = false;
    frame();
    EXPECT_FLOAT_EQ(clock.mTime, 10.0f); // still held: no new press
}

TEST_F(NaviFrame, DeveloperKeysNeedTheSetting) {
    auto& keys = zbtest::fake::game::recordKeys();
    keys.f6 = keys.ctrlDigit[1] = keys.ctrlDigit[4] = true;
    system->mTimeMgr->setTime(8.0f);
    frame();
    EXPECT_FLOAT_EQ(system->mTimeMgr->mTime, 8.0f);
    EXPECT_EQ(keys.hudToggles, 0);

    zbtest::fake::game::devKeySettings().debugKeys = true;
    keys.f6 = false;
    keys.ctrlDigit[2] = true;
    frame();
    EXPECT_FLOAT_EQ(system->mTimeMgr->mTime, 12.0f);
    EXPECT_EQ(keys.hudToggles, 1);
    EXPECT_TRUE(zbtest::fake::game::devKeySettings().lastGraphics);
    frame();
    EXPECT_FALSE(zbtest::fake::game::devKeySettings().lastGraphics); // Ctrl+2 flips it back
}

TEST_F(NaviFrame, UncontrolledOrBattleCaptainSkipsTheControlledStep) {
    zbtest::fake::host::settings().first_person[0] = true;
    navi->mController = nullptr;
    frame();
    EXPECT_EQ(zbtest::fake::game::devKeySettings().playTicks, 0);
    EXPECT_EQ(firstPersonCaptain[0], nullptr);
    EXPECT_EQ(counting.runs, 1);

    navi->mController = &pad;
    system->mMode = GAME_MODE_VERSUS;
    frame();
    EXPECT_EQ(zbtest::fake::game::devKeySettings().playTicks, 0);
    system->mMode = GAME_MODE_STORY;
    frame();
    EXPECT_EQ(zbtest::fake::game::devKeySettings().playTicks, 1);
    EXPECT_EQ(firstPersonCaptain[0], navi);
    EXPECT_EQ(nf::state().playFrames, 1);
}

// Whose view sits in the captain: a flat player's by the first-person
// setting, the headset player's in VR play when the captain is his.
TEST_F(NaviFrame, TheFirstPersonCaptainIsTheSettingsOrTheHeadsetPlayers) {
    struct Case {
        bool firstPerson, inVrPlay, headsetOwns, embodied;
    };
    const Case cases[] = {
        {false, false, false, false}, {true, false, false, true},  {false, true, true, true},
        {false, true, false, false},  {false, false, true, false}, {true, true, false, true},
    };
    for (const Case& c : cases) {
        zbtest::fake::host::settings().first_person[0] = c.firstPerson;
        zbtest::fake::sysshape::vr().in_play = c.inVrPlay;
        zbtest::fake::game::headsetCaptains().owns[0] = c.headsetOwns;
        frame();
        EXPECT_EQ(firstPersonCaptain[0], c.embodied ? navi : nullptr) << c.firstPerson << c.inVrPlay << c.headsetOwns;
    }
}

// The Zibbi manager of twelve, its Zibbis given the motions the formation
// starts, for the test births.
struct SmallSquad {
    SmallSquad() {
        for (int i = 0; i < 57; i++) anims.add(40);
        FakeZibbi::animMgr = &anims.mgr;
        for (int i = 0; i < kPool; ++i) zbtest::giveMotions(zibbis.objects[i], &anims.mgr);
        zibbiMgr = &zibbis;
    }
    ~SmallSquad() {
        for (int i = 0; i < kPool; ++i)
            if (zibbis.objects[i].isAlive()) zibbis.objects[i].kill(nullptr);
        zibbiMgr = nullptr;
        FakeZibbi::animMgr = nullptr;
    }
    static constexpr int kPool = 12;
    zbtest::Anims anims;
    ZibbiMgr zibbis{kPool};
};

TEST_F(NaviFrame, Ctrl6BirthsASpiralSquadUntilTheManagerRefuses) {
    SmallSquad squad;
    zbtest::fake::game::devKeySettings().debugKeys = true;
    zbtest::fake::game::recordKeys().ctrlDigit[6] = true;
    navi->position = Vector3f(100, 0, 100);
    frame();
    EXPECT_EQ(squad.zibbis.liveCount, SmallSquad::kPool); // fifty asked, the pool holds twelve
    EXPECT_EQ(nf::state().squadSpiral, SmallSquad::kPool);
    const int colours[5] = {Zibbi::Red, Zibbi::Yellow, Zibbi::Blue, Zibbi::Purple, Zibbi::White};
    for (int i = 0; i < SmallSquad::kPool; ++i) {
        Zibbi& z = squad.zibbis.objects[i];
        EXPECT_EQ(z.mKind, colours[i % 5]) << i;
        EXPECT_EQ(z.mHappa, Zibbi::Leaf);
        EXPECT_TRUE(z.isInFormationAction()) << i;
        // His followers: what gathers, dismisses and hands out carry jobs
        // finds them by their leader.
        EXPECT_EQ(z.mCaptain, navi) << i;
        EXPECT_NEAR((z.position - navi->position).length(), std::sqrt(float(i)) * 6.0f + 20.0f, 0.01f) << i;
    }
}

TEST_F(NaviFrame, TestBootSquadComesOnceAfterTheStageSettles) {
    SmallSquad squad;
    zbtest::fake::sysVTU::automation().testBootArea = 0;
    zbtest::fake::sysVTU::automation().testBootSquad = 3;
    testing::internal::CaptureStdout();
    for (int i = 0; i < 120; ++i) frame();
    EXPECT_EQ(squad.zibbis.liveCount, 0);
    frame();
    EXPECT_EQ(squad.zibbis.liveCount, 3);
    frame();
    EXPECT_EQ(squad.zibbis.liveCount, 3);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[Brimwater] test squad: 3 Zibbet for the captain\n");
}

// The Onion's menu freezes the game while the captains run on: its frames
// are no settling of the stage, and the squad comes only in running play.
TEST_F(NaviFrame, TestBootSquadWaitsOutAFrozenGame) {
    SmallSquad squad;
    zbtest::fake::sysVTU::automation().testBootArea = 0;
    zbtest::fake::sysVTU::automation().testBootSquad = 3;
    testing::internal::CaptureStdout();
    for (int i = 0; i < 100; ++i) frame();
    system->setFrozen(true, "test");
    for (int i = 0; i < 50; ++i) frame();
    EXPECT_EQ(squad.zibbis.liveCount, 0);
    system->setFrozen(false, "test");
    for (int i = 0; i < 20; ++i) frame();
    EXPECT_EQ(squad.zibbis.liveCount, 0);
    frame();
    EXPECT_EQ(squad.zibbis.liveCount, 3);
    testing::internal::GetCapturedStdout();
}

TEST_F(NaviFrame, TestSpraysAreGivenOnceAfterTheStageSettles) {
    playtest::resetWorld();
    playDataShape() = playtest::smallShape();
    PlayData::createGlobal();
    playData().setDopeCount(1, 2);
    setenv("BRIMWATER_TEST_SPRAYS", "5", 1);
    testing::internal::CaptureStdout();
    for (int i = 0; i < 120; ++i) frame();
    EXPECT_EQ(playData().getDopeCount(0), 0);
    frame();
    frame();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[Brimwater] test sprays: 5 spicy, 7 bitter\n");
    EXPECT_EQ(playData().getDopeCount(0), 5);
    unsetenv("BRIMWATER_TEST_SPRAYS");
    playtest::resetWorld();
}

TEST_F(NaviFrame, TestSproutsStandInAnArcAheadUntilThePoolIsFull) {
    auto sprouts = std::make_unique<ItemZibbihead::Mgr>();
    ZibbiMgr::sBirthMode = ZibbiMgr::kBirthAlways;
    for (int i = 0; i < ItemZibbihead::Mgr::kCapacity - 3; ++i) ASSERT_NE(sprouts->birth(), nullptr);
    ZibbiMgr::sBirthMode = ZibbiMgr::kBirthLimited;
    ItemZibbihead::mgr = sprouts.get();
    navi->position = Vector3f(10, 0, 10);
    navi->faceDir = 0.0f; // facing +z
    setenv("BRIMWATER_TEST_SPROUTS", "5", 1);
    testing::internal::CaptureStdout();
    for (int i = 0; i < 122; ++i) frame();
    const std::string log = testing::internal::GetCapturedStdout();
    unsetenv("BRIMWATER_TEST_SPROUTS");
    ItemZibbihead::mgr = nullptr;
    // Five asked, three free: red, yellow, blue, from the left of the arc.
    ASSERT_NE(sprouts->getUsed(ItemZibbihead::Mgr::kCapacity - 1), nullptr);
    const ItemZibbihead::Item& left = *sprouts->getUsed(ItemZibbihead::Mgr::kCapacity - 3);
    const ItemZibbihead::Item& middle = *sprouts->getUsed(ItemZibbihead::Mgr::kCapacity - 1);
    EXPECT_EQ(left.colour, Zibbi::Red);
    EXPECT_EQ(middle.colour, Zibbi::Blue);
    EXPECT_NEAR(middle.position.x, 10.0f, 1e-4f);
    EXPECT_NEAR(middle.position.z, 24.0f, 1e-4f);
    EXPECT_NEAR((left.position - navi->position).length(), 14.0f, 1e-4f);
    EXPECT_LT(left.position.x, 10.0f);
    EXPECT_EQ(log,
              "[Brimwater] test sprout: kind 1 at (-1.0 0.0 18.7)\n"
              "[Brimwater] test sprout: kind 2 at (3.9 0.0 22.6)\n"
              "[Brimwater] test sprout: kind 0 at (10.0 0.0 24.0)\n");
}

ItemHole::Item* const kHole = reinterpret_cast<ItemHole::Item*>(0x10);

TEST_F(NaviFrame, TakenPromptEndsTheFrameBeforeTheState) {
    nf::state().reach = [](Navi&) { return nf::PromptReach{.hole = kHole}; };
    frame(); // nothing pressed: no prompt
    EXPECT_EQ(section.holes, 0);
    EXPECT_EQ(counting.runs, 1);
    frame(PC_PAD_A);
    EXPECT_EQ(section.holes, 1);
    EXPECT_EQ(section.lastHole, kHole);
    EXPECT_EQ(section.lastController, &pad);
    EXPECT_EQ(zbtest::fake::game::recordKeys().actingPlayer, 0);
    EXPECT_EQ(counting.runs, 1);
    frame(PC_PAD_A); // held, not pressed again
    EXPECT_EQ(section.holes, 1);
    EXPECT_EQ(counting.runs, 2);

    nf::state().reach = [](Navi&) { return nf::PromptReach{.cave = reinterpret_cast<ItemCave::Item*>(0x20)}; };
    frame();
    frame(PC_PAD_A);
    EXPECT_EQ(section.caveIndex, 0);
    EXPECT_EQ(counting.runs, 3);
}

TEST_F(NaviFrame, PluckHoldLastsWhileAIsHeldAndDismissNeedsSpeed) {
    navi->pluckHoldTimer = 3;
    navi->dismissTimer = 5;
    for (int i = 0; i < 30; ++i) frame(PC_PAD_A);
    EXPECT_EQ(navi->pluckHoldTimer, 9);
    EXPECT_EQ(navi->dismissTimer, 5); // standing still
    for (int i = 0; i < 9; ++i) frame();
    EXPECT_EQ(navi->pluckHoldTimer, 0);
    navi->velocity = Vector3f(25.0f, 0.0f, 0.0f);
    frame();
    EXPECT_EQ(navi->dismissTimer, 4);
}

// Once the trail has its first two points: a point every eleven frames at
// most, and none while he stays within 20 units of the last.
TEST_F(NaviFrame, TrailGrowsOnlyWhenHeMovesOnAndTimeHasPassed) {
    auto at = [&](int frameCounter, float x) {
        system->mFrameCounter = frameCounter;
        navi->position = Vector3f(x, 0, 0);
        frame();
        return navi->mFootmarks->mCount;
    };
    at(0, 0.0f);
    const int laid = at(20, 50.0f);
    for (int i = 1; i <= 40; ++i) EXPECT_EQ(at(20 + 11 * i, 50.0f + float(i) * 0.4f), laid) << i; // 16 units in all
    EXPECT_EQ(at(500, 80.0f), laid + 1);
    EXPECT_EQ(at(505, 120.0f), laid + 1); // moved on, but too soon
}

TEST_F(NaviFrame, BattleCardNeedsYAndAnUnpausedBattle) {
    system->mMode = GAME_MODE_VERSUS;
    frame(PC_PAD_Y);
    EXPECT_EQ(section.cardIndex, 0);
    section.cardIndex = -1;
    frame(0); // released
    system->mIsPaused = true;
    frame(PC_PAD_Y);
    EXPECT_EQ(section.cardIndex, -1);
}

} // namespace

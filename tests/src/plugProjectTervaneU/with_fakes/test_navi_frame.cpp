// The captain's frame: presence texts, the day-clock key, the first-person
// choice and the effects the headset hides, the developer's probes (the
// music and collision logs, the enemy test), his frame timers, the A prompts
// and the battle card, and the state machine running last.
#include <cmath>
#include <cstdlib>
#include <algorithm>
#include <deque>
#include <utility>
#include <vector>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "CollInfo.h"
#include "Controller.h"
#include "FrameTiming.h"
#include "Game/Sections/BaseGameSection.h"
#include "Game/GameMessage.h"
#include "Game/GameSystem.h"
#include "Game/Items/ItemZibbihead.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/Navi/NaviFrame.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/Navi/gameCPlate.h"
#include "Game/PlayData/PlayData.h"
#include "Game/TimeMgr.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "ZSSystem/DirectedSeq.h"
#include "ZSSystem/Scene.h"
#include "pc_port/bramlow_stubs/os/play_clock.h"
#include "pc_port/host/pc_gyro.h"
#include "tests/src/plugProjectTervaneU/play_data_fixture.h"
#include "tests/support/anim_list_fixture.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/fakes/include/Game/hooks/coop.h"
#include "tests/support/fakes/include/Game/hooks/vr_controls.h"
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
    // One row holds the inputs of presenceTexts and the three texts they must give.
    struct Case {
        int course;
        bool cave;
        int mode, day, money;
        const char *details, *state, *image;
    };
    // Days count from 0 and are shown from 1, so 4 reads "Day 5", and -1 still reads "Day 1".
    // Courses 4 and -1 have no name of their own: they fall back to "Exploring" and the image
    // "app". A cave adds its suffix to either kind of name, and challenge mode replaces the day
    // and the money altogether.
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
    // It takes the walking state's id but does none of its work, so a frame that reaches it leaves
    // the captain where the test put him.
    CountingState() : NaviState(NSID_Walk) {}
    void exec(Navi*) override { ++runs; }
    int runs = 0;
};

// Takes the section's place and notes what the captain's frame asks of it. The two indices start
// at -1 because 0 is a real answer, the first captain's; a test that wants to see a second call
// sets them back itself.
struct RecordingSection : BaseGameSection {
    void openHoleMenu(ItemHole::Item* hole, Controller* controller) override {
        holes++;
        lastHole = hole;
        lastController = controller;
    }
    void openCaveInMenu(ItemCave::Item*, int index) override { caveIndex = index; }
    bool sendMessage(GameMessage& message) override {
        // Other messages are answered with true as well but leave no mark, so cardIndex changes
        // for a battle card alone.
        if (auto* card = dynamic_cast<GameMessageVsUseCard*>(&message)) cardIndex = card->naviIndex;
        return true;
    }
    int holes = 0;
    ItemHole::Item* lastHole = nullptr;
    Controller* lastController = nullptr;
    int caveIndex = -1;
    int cardIndex = -1;
};

// What the pads report at the next read. It stands at namespace scope so that the autopilot hook
// set in SetUp can copy from it without capturing the fixture.
pc_pad_status g_pads[PC_PAD_CHANNELS];

// A game system with one captain born from a pool of two, driven through doAI a frame at a time.
// Tests set fakes and globals, call frame() and look at what changed; the counting state tells
// whether the frame got as far as the state machine.
class NaviFrame : public ::testing::Test {
protected:
    void SetUp() override {
        // The fakes and the static state of the frame, its timers and the pads go back to their
        // start before anything is built, since they outlive a single test.
        zbtest::fake::reset_all();
        nf::resetForTest();
        frame_timing::resetForTest();
        QUTGamePad::resetClassState();
        for (auto& s : g_pads) s = pc_pad_status{};
        // Pad reads are fed from g_pads through the autopilot hook, so the real button code still
        // works out what is held and what is newly pressed.
        zbtest::fake::host::automation().autopilot_fill_pad = [](pc_pad_status* status) {
            for (int i = 0; i < PC_PAD_CHANNELS; ++i) status[i] = g_pads[i];
        };
        TimeMgr::resetVisualClockForTest();
        system = new GameSystem(&section);
        gameSystem = system;
        // Start-up may print; capturing it keeps that out of the test's own output and closes the
        // capture before a test opens one, as captures can't nest.
        testing::internal::CaptureStdout();
        system->startup();
        testing::internal::GetCapturedStdout();
        mgr.alloc(2);
        naviMgr = &mgr;
        navi = mgr.birth();
        navi->init(nullptr);
        navi->mController = &pad;
        // This follows init, so that the counting state is the one in place when the first frame
        // runs.
        navi->mCurrentState = &counting;
    }
    void TearDown() override {
        // The global goes before the arrays behind it, so nothing can find the captains through it
        // while they are being freed.
        naviMgr = nullptr;
        delete[] mgr.objects;
        delete[] mgr.freeFlags;
        for (CNode* n = system->root.child; n;) {
            // The sibling is read before the delete, since the node's link is gone with it.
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
        // Whether a button counts as pressed or merely held comes from comparing two reads. Two
        // calls with the same buttons therefore make one press, and a new press needs a frame
        // without the button in between.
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
    // The play data is global, so the world is reset on both sides of the test: no earlier save
    // shows here and this one doesn't reach the next test.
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
    // Three frames with the key down move the clock by one hour, 8 to 9; after a release the next
    // press makes it 10.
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
    // Leaving the cave with F6 still down must not count as a press. That works because the latch
    // was updated inside the cave too.
    system->mIsInCave = false;
    frame();
    EXPECT_FLOAT_EQ(clock.mTime, 10.0f); // still held: no new press
}

TEST_F(NaviFrame, DeveloperKeysNeedTheSetting) {
    auto& keys = zbtest::fake::game::recordKeys();
    // Three keys are down while the setting is off; neither the clock nor the HUD may answer.
    keys.f6 = keys.ctrlDigit[1] = keys.ctrlDigit[4] = true;
    system->mTimeMgr->setTime(8.0f);
    frame();
    EXPECT_FLOAT_EQ(system->mTimeMgr->mTime, 8.0f);
    EXPECT_EQ(keys.hudToggles, 0);

    zbtest::fake::game::devKeySettings().debugKeys = true;
    // F6 is let go so that its hour can't blur the clock's expected 12. Ctrl+1 and Ctrl+4 are
    // still down from before and take effect now that the setting is on.
    keys.f6 = false;
    keys.ctrlDigit[2] = true;
    frame();
    EXPECT_FLOAT_EQ(system->mTimeMgr->mTime, 12.0f);
    EXPECT_EQ(keys.hudToggles, 1);
    EXPECT_TRUE(zbtest::fake::game::devKeySettings().lastGraphics);
    // The fake goes on reporting the digits, and Ctrl+2 acts again in this second frame: there is
    // no latch for it as there is for F6.
    frame();
    EXPECT_FALSE(zbtest::fake::game::devKeySettings().lastGraphics); // Ctrl+2 flips it back
}

TEST_F(NaviFrame, UncontrolledOrBattleCaptainSkipsTheControlledStep) {
    // First person is switched on, so an empty slot below comes from the skipped step and not from
    // the setting.
    zbtest::fake::host::settings().first_person[0] = true;
    navi->mController = nullptr;
    frame();
    EXPECT_EQ(zbtest::fake::game::devKeySettings().playTicks, 0);
    EXPECT_EQ(firstPersonCaptain[0], nullptr);
    // The state machine runs even for a captain nobody controls.
    EXPECT_EQ(counting.runs, 1);

    navi->mController = &pad;
    system->mMode = GAME_MODE_VERSUS;
    frame();
    EXPECT_EQ(zbtest::fake::game::devKeySettings().playTicks, 0);
    system->mMode = GAME_MODE_STORY;
    frame();
    EXPECT_EQ(zbtest::fake::game::devKeySettings().playTicks, 1);
    EXPECT_EQ(firstPersonCaptain[0], navi);
    // Of the three frames just one was a controlled one in story mode, and that is the one
    // counted.
    EXPECT_EQ(nf::state().playFrames, 1);
}

// Whose view sits in the captain: a flat player's by the first-person
// setting, the headset player's in VR play when the captain is his.
TEST_F(NaviFrame, TheFirstPersonCaptainIsTheSettingsOrTheHeadsetPlayers) {
    struct Case {
        bool firstPerson, inVrPlay, headsetOwns, embodied;
    };
    // The rows run in one world, so a row that expects nobody after one that expects the captain
    // also checks that the slot is cleared. In the last row the setting is enough by itself: the
    // headset belongs to someone else, yet his view sits in the captain.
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
        // The motions must be in the list before the Zibbis are given them, and the manager is
        // published last, once its Zibbis can start a formation motion.
        for (int i = 0; i < 57; i++) anims.add(40);
        FakeZibbi::animMgr = &anims.mgr;
        for (int i = 0; i < kPool; ++i) zbtest::giveMotions(zibbis.objects[i], &anims.mgr);
        zibbiMgr = &zibbis;
    }
    // The living are killed while the manager and the motions still exist, as members are
    // destroyed after this body. Both globals are then cleared, since they point into this object.
    ~SmallSquad() {
        for (int i = 0; i < kPool; ++i)
            if (zibbis.objects[i].isAlive()) zibbis.objects[i].kill(nullptr);
        zibbiMgr = nullptr;
        FakeZibbi::animMgr = nullptr;
    }
    static constexpr int kPool = 12;
    // Declared before the manager, so it is built before it and destroyed after it; the Zibbis
    // were given motions from here.
    zbtest::Anims anims;
    ZibbiMgr zibbis{kPool};
};

TEST_F(NaviFrame, Ctrl6BirthsASpiralSquadUntilTheManagerRefuses) {
    SmallSquad squad;
    zbtest::fake::game::devKeySettings().debugKeys = true;
    // A single frame is run with the key down, so the whole squad has to come from that one frame.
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
        // The spiral widens with the root of the birth number: the first stands 20 units from the
        // captain, the fifth 2 * 6 + 20 = 32, the tenth 3 * 6 + 20 = 38.
        EXPECT_NEAR((z.position - navi->position).length(), std::sqrt(float(i)) * 6.0f + 20.0f, 0.01f) << i;
    }
}

TEST_F(NaviFrame, TestBootSquadComesOnceAfterTheStageSettles) {
    SmallSquad squad;
    zbtest::fake::sysVTU::automation().testBootArea = 0;
    zbtest::fake::sysVTU::automation().testBootSquad = 3;
    testing::internal::CaptureStdout();
    // The stage gets 120 frames to settle. The squad is born in the 121st, and the frame after
    // that shows it doesn't come again.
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
    // These 20 frames and the 100 before the freeze make up the 120; the 50 frozen ones don't
    // count. Had they counted, the squad would have come during this loop.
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
    // Two bitter sprays are there from the start, which shows that the gift is added and not set:
    // 2 + 5 = 7 bitter, 0 + 5 = 5 spicy.
    playData().setDopeCount(1, 2);
    setenv("BRIMWATER_TEST_SPRAYS", "5", 1);
    testing::internal::CaptureStdout();
    for (int i = 0; i < 120; ++i) frame();
    EXPECT_EQ(playData().getDopeCount(0), 0);
    frame();
    // One frame more than the gift needs: a second gift would print another line and raise the
    // counts.
    frame();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[Brimwater] test sprays: 5 spicy, 7 bitter\n");
    EXPECT_EQ(playData().getDopeCount(0), 5);
    unsetenv("BRIMWATER_TEST_SPRAYS");
    playtest::resetWorld();
}

TEST_F(NaviFrame, TestSproutsStandInAnArcAheadUntilThePoolIsFull) {
    auto sprouts = std::make_unique<ItemZibbihead::Mgr>();
    // The pool is filled but for three places. The birth mode is opened up for the filling and put
    // back to limited, so the sprouts under test are born under the usual limit.
    ZibbiMgr::sBirthMode = ZibbiMgr::kBirthAlways;
    for (int i = 0; i < ItemZibbihead::Mgr::kCapacity - 3; ++i) ASSERT_NE(sprouts->birth(), nullptr);
    ZibbiMgr::sBirthMode = ZibbiMgr::kBirthLimited;
    ItemZibbihead::mgr = sprouts.get();
    navi->position = Vector3f(10, 0, 10);
    navi->faceDir = 0.0f;                             // facing +z
    zbtest::fake::game::hands().unitsPerMetre = 1.0f; // no headset's metre
    setenv("BRIMWATER_TEST_SPROUTS", "5", 1);
    testing::internal::CaptureStdout();
    // The sprouts come in the 121st frame; the 122nd shows they are not planted twice.
    for (int i = 0; i < 122; ++i) frame();
    const std::string log = testing::internal::GetCapturedStdout();
    unsetenv("BRIMWATER_TEST_SPROUTS");
    // The global is cleared here, before the checks, because a failed ASSERT leaves the test at
    // once and would leave it pointing at a freed manager.
    ItemZibbihead::mgr = nullptr;
    // Five asked, three free: red, yellow, blue, from the left of the arc.
    ASSERT_NE(sprouts->getUsed(ItemZibbihead::Mgr::kCapacity - 1), nullptr);
    // The three new sprouts took the last three places in birth order, so capacity - 3 is the
    // first of them and capacity - 1 the third.
    const ItemZibbihead::Item& left = *sprouts->getUsed(ItemZibbihead::Mgr::kCapacity - 3);
    const ItemZibbihead::Item& middle = *sprouts->getUsed(ItemZibbihead::Mgr::kCapacity - 1);
    EXPECT_EQ(left.colour, Zibbi::Red);
    EXPECT_EQ(middle.colour, Zibbi::Blue);
    EXPECT_NEAR(middle.position.x, 10.0f, 1e-4f);
    EXPECT_NEAR(middle.position.z, 24.0f, 1e-4f);
    EXPECT_NEAR((left.position - navi->position).length(), 14.0f, 1e-4f);
    EXPECT_LT(left.position.x, 10.0f);
    // The arc is laid out for the five asked, so the third stands straight ahead at z = 10 + 14 =
    // 24. Its neighbours are 0.45 radians apart: the first, at 0.9 radians, has x = 10 - 14 * sin
    // 0.9 = -1.0 and z = 10 + 14 * cos 0.9 = 18.7.
    EXPECT_EQ(log,
              "[Brimwater] test sprout: kind 1 at (-1.0 0.0 18.7)\n"
              "[Brimwater] test sprout: kind 2 at (3.9 0.0 22.6)\n"
              "[Brimwater] test sprout: kind 0 at (10.0 0.0 24.0)\n");
}

// In the headset the row stands 0.9 m ahead along the head's heading,
// whichever way the captain faces.
TEST_F(NaviFrame, TestSproutsFollowTheHeadsetsHeadingAndMetre) {
    auto sprouts = std::make_unique<ItemZibbihead::Mgr>();
    ItemZibbihead::mgr = sprouts.get();
    navi->position = Vector3f(10, 0, 10);
    navi->faceDir = 0.0f;
    // The head looks along +x while the captain faces +z, so the sprout's place tells which of the
    // two was followed.
    zbtest::fake::game::headFacing() = {.available = true, .x = 1.0f, .z = 0.0f};
    zbtest::fake::game::hands().unitsPerMetre = 20.0f;
    setenv("BRIMWATER_TEST_SPROUTS", "1", 1);
    testing::internal::CaptureStdout();
    for (int i = 0; i < 121; ++i) frame();
    const std::string log = testing::internal::GetCapturedStdout();
    unsetenv("BRIMWATER_TEST_SPROUTS");
    ItemZibbihead::mgr = nullptr;
    // At 20 units to the metre, 0.9 m is 18 units: x = 10 + 18 = 28, with z unchanged.
    EXPECT_EQ(log, "[Brimwater] test sprout: kind 1 at (28.0 0.0 10.0)\n");
}

// A made-up address. The section stores it and the test compares it, so no real item has to be
// built.
ItemHole::Item* const kHole = reinterpret_cast<ItemHole::Item*>(0x10);

TEST_F(NaviFrame, TakenPromptEndsTheFrameBeforeTheState) {
    // The lookup of what lies within his reach is replaced, so the prompt depends on the button
    // alone.
    nf::state().reach = [](Navi&) { return nf::PromptReach{.hole = kHole}; };
    frame(); // nothing pressed: no prompt
    EXPECT_EQ(section.holes, 0);
    EXPECT_EQ(counting.runs, 1);
    frame(PC_PAD_A);
    EXPECT_EQ(section.holes, 1);
    EXPECT_EQ(section.lastHole, kHole);
    EXPECT_EQ(section.lastController, &pad);
    EXPECT_EQ(zbtest::fake::game::recordKeys().actingPlayer, 0);
    // Still 1: the frame that opened the menu returned before the state machine.
    EXPECT_EQ(counting.runs, 1);
    frame(PC_PAD_A); // held, not pressed again
    EXPECT_EQ(section.holes, 1);
    EXPECT_EQ(counting.runs, 2);

    nf::state().reach = [](Navi&) { return nf::PromptReach{.cave = reinterpret_cast<ItemCave::Item*>(0x20)}; };
    // This frame lets go of A, so the next one is a fresh press. It also accounts for the third
    // run of the state; the frame that opens the cave's menu adds none.
    frame();
    frame(PC_PAD_A);
    EXPECT_EQ(section.caveIndex, 0);
    EXPECT_EQ(counting.runs, 3);
}

TEST_F(NaviFrame, PluckHoldLastsWhileAIsHeldAndDismissNeedsSpeed) {
    navi->pluckHoldTimer = 3;
    navi->dismissTimer = 5;
    // Held for thirty frames, the timer ends at 9 rather than 33, so it has a ceiling; nine frames
    // without the button then bring it down to 0.
    for (int i = 0; i < 30; ++i) frame(PC_PAD_A);
    EXPECT_EQ(navi->pluckHoldTimer, 9);
    EXPECT_EQ(navi->dismissTimer, 5); // standing still
    for (int i = 0; i < 9; ++i) frame();
    EXPECT_EQ(navi->pluckHoldTimer, 0);
    // Speed is what was missing: with the same timer and no button, one moving frame takes it from
    // 5 to 4.
    navi->velocity = Vector3f(25.0f, 0.0f, 0.0f);
    frame();
    EXPECT_EQ(navi->dismissTimer, 4);
}

// Once the trail has its first two points: a point every eleven frames at
// most, and none while he stays within 20 units of the last.
TEST_F(NaviFrame, TrailGrowsOnlyWhenHeMovesOnAndTimeHasPassed) {
    // Sets the game's frame counter and the captain's place by hand, runs a frame and returns the
    // number of points in his trail, so time and distance can be varied apart from each other.
    auto at = [&](int frameCounter, float x) {
        system->mFrameCounter = frameCounter;
        navi->position = Vector3f(x, 0, 0);
        frame();
        return navi->mFootmarks->mCount;
    };
    at(0, 0.0f);
    // The first two points are laid under their own rule, so the count reached here is the base
    // for the rest.
    const int laid = at(20, 50.0f);
    // Eleven frames pass at each step, so time is no obstacle; the distance is, as he ends at 66,
    // 16 units from the point at 50.
    for (int i = 1; i <= 40; ++i) EXPECT_EQ(at(20 + 11 * i, 50.0f + float(i) * 0.4f), laid) << i; // 16 units in all
    // Now both conditions hold: 30 units from the last point and long after it.
    EXPECT_EQ(at(500, 80.0f), laid + 1);
    // 40 units further on but just 5 frames later, so no point is laid.
    EXPECT_EQ(at(505, 120.0f), laid + 1); // moved on, but too soon
}

TEST_F(NaviFrame, BattleCardNeedsYAndAnUnpausedBattle) {
    system->mMode = GAME_MODE_VERSUS;
    frame(PC_PAD_Y);
    EXPECT_EQ(section.cardIndex, 0);
    // The recorder goes back to -1, and the empty frame after it makes the next Y a new press. The
    // pause is then the one thing left that can hold the card back.
    section.cardIndex = -1;
    frame(0); // released
    system->mIsPaused = true;
    frame(PC_PAD_Y);
    EXPECT_EQ(section.cardIndex, -1);
}

// --- the VR views ------------------------------------------------------------

// The headset sits in its player's captain in VR play outside cutscenes, while
// one fades out or loads and once its end is done; an immersive cutscene's
// scene camera puts it there too. Out of his captain the light comes back.
TEST_F(NaviFrame, TheHeadsetsCaptainFollowsTheCutscenesState) {
    MoviePlayer movies;
    moviePlayer = &movies;
    // The order matters: the value is used as the index into the states below.
    enum Cutscene { kNone, kFadingOut, kLoading, kPlaying, kEnded };
    struct Case {
        bool inVrPlay, owns;
        Cutscene cutscene;
        bool immersiveCamera, embodied, lightsHeld;
    };
    // The light and the view part ways in one row: while a plain cutscene plays in VR the view
    // leaves the captain, yet the light stays with him. Owning the headset is not enough outside
    // VR play, and the scene camera does nothing for a captain who isn't the headset player's.
    const Case cases[] = {
        {true, true, kNone, false, true, true},      {true, false, kNone, false, false, false},
        {true, true, kFadingOut, false, true, true}, {true, true, kLoading, false, true, true},
        {true, true, kPlaying, false, false, true},  {true, true, kEnded, false, true, true},
        {false, true, kPlaying, true, true, true},   {false, false, kPlaying, true, false, false},
        {false, true, kNone, false, false, false},
    };
    for (const Case& c : cases) {
        zbtest::fake::sysshape::vr().in_play = c.inVrPlay;
        zbtest::fake::game::headsetCaptains().owns[0] = c.owns;
        // The immersive cutscene and its scene camera are switched together; no row tries one
        // without the other.
        zbtest::fake::sysshape::vr().immersive_cutscene = zbtest::fake::sysshape::vr().scene_camera = c.immersiveCamera;
        movies.mFlags = c.cutscene == kNone ? 0 : MoviePlayer::kCutscene;
        const int states[] = {MoviePlayer::kStateIdle, MoviePlayer::kStateFadeOut, MoviePlayer::kStateLoading,
                              MoviePlayer::kStatePlaying, MoviePlayer::kStateEnding};
        movies.mState = states[c.cutscene];
        // The ending state counts as over once this flag is set, which is what puts the view back
        // in the captain.
        movies.endDone = c.cutscene == kEnded;
        frame();
        EXPECT_EQ(firstPersonCaptain[0], c.embodied ? navi : nullptr) << c.inVrPlay << c.owns << c.cutscene;
        EXPECT_EQ(efx::TNaviEffect::sHeadsetNavi, c.lightsHeld ? navi->effects : nullptr)
            << c.inVrPlay << c.owns << c.cutscene;
    }
    movies.mFlags = 0;
    // The player is a local of this test, so the global must let go of it before the test returns.
    moviePlayer = nullptr;
}

// --- the probes --------------------------------------------------------------

// An enemy as the captain's probes see one: alive, named, at a place.
struct NamedEnemy : Creature {
    // The name is kept as a pointer and not copied, so it has to outlive the enemy; the tests pass
    // literals.
    NamedEnemy(const char* name_, const Vector3f& at) : name(name_) {
        typeID = kTypeTeki;
        setAlive(true);
        baseMatrix.setTranslation(at);
    }
    const char* getCreatureName() override { return name; }
    const char* name;
};

// A collision part hung under a tree's root (the first becomes the root).
CollPart& addPart(CollTree& tree, std::deque<CollPart>& parts, const char (&tag)[5], const Vector3f& centre,
                  float radius) {
    // A deque keeps its elements where they are when it grows at the end, so the pointers the tree
    // holds and the returned reference stay good as more parts are added.
    CollPart& part = parts.emplace_back();
    part.tag = ID32(makeID32(tag));
    part.specialTag = ID32(makeID32("____"));
    part.center = centre;
    part.radius = part.baseRadius = radius;
    part.type = COLLTYPE_SPHERE;
    if (!tree.root)
        tree.root = &part;
    else
        tree.root->add(&part);
    return part;
}

// Counts occurrences of the text, not lines: the two agree as long as the text appears at most
// once in a line.
int linesWith(const std::string& log, const std::string& text) {
    int count = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++count;
    return count;
}

// The enemy framework as the probes ask it: the living enemies, whether
// its manager is there, the type id every enemy answers, and the lives set.
struct EnemyWorld {
    // The enemies are borrowed, and tests take them out of the list to play an enemy that has left
    // its manager.
    std::vector<Creature*> enemies;
    bool mgrExists = true;
    int typeID = -1;
    std::vector<std::pair<Creature*, float>> livesSet;
};
// It stands at namespace scope because the answers below are lambdas without captures.
EnemyWorld g_world;

void answerFromTheWorld() {
    nf::ProbePeers& peers = nf::probePeers();
    peers.enemyMgrExists = [] { return g_world.mgrExists; };
    // Writes no more than the capacity but returns the full number, so a caller with a short array
    // can't take the result as the number of filled places.
    peers.collectEnemies = [](Creature** out, int capacity) {
        const int count = int(g_world.enemies.size());
        for (int i = 0; i < count && i < capacity; ++i) out[i] = g_world.enemies[size_t(i)];
        return count;
    };
    peers.enemyTypeId = [](Creature&) { return g_world.typeID; };
    peers.setEnemyLife = [](Creature& enemy, float life) { g_world.livesSet.emplace_back(&enemy, life); };
    // Compares addresses and never looks into the object, so it can be asked about an enemy that
    // is already gone.
    peers.isKnownEnemy = [](const void* object) {
        return std::find(g_world.enemies.begin(), g_world.enemies.end(), object) != g_world.enemies.end();
    };
}

// Adds three enemies to the captain's frame and answers its questions about them from g_world. The
// probes are switched on by environment variables, which each test sets for itself.
class NaviFrameProbes : public NaviFrame {
protected:
    void SetUp() override {
        NaviFrame::SetUp();
        // The base comes first because it resets the frame's state; the world and its answers are
        // put in after that. A heading is made available as well, since the enemy test waits for
        // one.
        g_world = EnemyWorld{};
        g_world.enemies = {&chappy, &farChappy, &beetle};
        answerFromTheWorld();
        zbtest::fake::game::headFacing().available = true;
    }
    // The frame's state as at start-up, the world still answering.
    void restart() {
        nf::resetForTest();
        answerFromTheWorld();
    }
    void TearDown() override {
        // The variables belong to the whole process. Removing them here covers tests that end
        // early on a failed ASSERT too.
        for (const char* name : {"BRIMWATER_TEST_ENEMY", "BRIMWATER_TEST_ENEMY_GAP", "BRIMWATER_TEST_ENEMY_PIN",
                                 "BRIMWATER_LOG_MUSIC", "BRIMWATER_LOG_COLL"})
            unsetenv(name);
        g_world = EnemyWorld{};
        NaviFrame::TearDown();
    }
    std::string frames(int count) {
        testing::internal::CaptureStdout();
        for (int i = 0; i < count; ++i) frame();
        return testing::internal::GetCapturedStdout();
    }
    // With the captain at the origin, the two Chappies are 100 and 300 units away and the beetle
    // 50. The beetle is the nearest of all, so a search by name has to pass it over.
    NamedEnemy chappy{"Chappy", Vector3f(0, 0, 100)};
    NamedEnemy farChappy{"Chappy", Vector3f(0, 0, -300)};
    NamedEnemy beetle{"Beetle", Vector3f(0, 0, 50)};
};

TEST_F(NaviFrameProbes, EnemyTestPutsHimBeforeTheNearestMatchOnceAfter300Frames) {
    setenv("BRIMWATER_TEST_ENEMY", "Chap", 1);
    setenv("BRIMWATER_TEST_ENEMY_GAP", "30", 1);
    // 300 frames go by in silence, and the search comes in the next one.
    EXPECT_EQ(frames(300), "");
    EXPECT_FLOAT_EQ(navi->position.z, 0.0f);
    const std::string first = frames(1);
    // "Chap" is enough to match both Chappies. He is put before the nearer one: 100 - 30 = 70 on
    // z, facing +z towards it.
    EXPECT_EQ(
        first,
        "[Brimwater] test enemy: there is Chappy at 100 units\n"
        "[Brimwater] test enemy: there is Chappy at 300 units\n"
        "[Brimwater] test enemy: Chappy (radius " +
            [&] {
                // The radius is taken from the same function and printed in the same format, so
                // the check doesn't depend on its value.
                char r[16];
                std::snprintf(r, sizeof r, "%.1f", Navi::getTargetRadius(&chappy));
                return std::string(r);
            }() +
            ") at (0.0 0.0 100.0); the captain put 30 units from its middle, ahead of you\n");
    EXPECT_FLOAT_EQ(navi->position.z, 70.0f);
    EXPECT_FLOAT_EQ(navi->faceDir, 0.0f);
    // Once: moved away, he stays; the target is reported once a second,
    // six times, then let go.
    navi->setPosition(Vector3f(0, 0, 40), false);
    // Eight seconds are more than the six reports need, so a seventh would show. From 40 to 100 is
    // the 60 units each line gives.
    const std::string later = frames(60 * 8);
    EXPECT_EQ(linesWith(later, "there is"), 0);
    EXPECT_FLOAT_EQ(navi->position.z, 40.0f);
    EXPECT_EQ(linesWith(later, "[Brimwater] test enemy: the captain stands 60.0 units (4.82 m) from Chappy's middle\n"),
              6);
    EXPECT_TRUE(g_world.livesSet.empty()); // not pinned
}

// Without the enemy manager or the head's heading the test waits; with
// neither matching, it says so; '1' takes any enemy with a type id.
TEST_F(NaviFrameProbes, EnemyTestWaitsForItsManagersAndTakesTypedEnemiesOnOne) {
    setenv("BRIMWATER_TEST_ENEMY", "Snail", 1);
    g_world.mgrExists = false;
    // More than 300 frames pass without a manager and the test isn't used up: it still answers
    // once manager and heading are both there.
    EXPECT_EQ(frames(305), "");
    g_world.mgrExists = true;
    zbtest::fake::game::headFacing().available = false;
    EXPECT_EQ(frames(5), "");
    zbtest::fake::game::headFacing().available = true;
    EXPECT_EQ(frames(2), "[Brimwater] test enemy: none on this stage\n");

    // The test has had its one answer, so the frame's state must start over before it can search
    // again.
    restart();
    setenv("BRIMWATER_TEST_ENEMY", "1", 1);
    // A type id of 0 doesn't count: all three enemies are there and still none is found. With 12
    // all three are listed.
    g_world.typeID = 0;
    EXPECT_EQ(linesWith(frames(302), "none on this stage"), 1);
    restart();
    g_world.typeID = 12;
    EXPECT_EQ(linesWith(frames(301), "there is"), 3);
    // With no gap set he stands 16 units clear of the enemy's radius, before the beetle at 50.
    EXPECT_FLOAT_EQ(navi->position.z, 50.0f - Navi::getTargetRadius(&beetle) - 16.0f);
}

// Pinned in place, the enemy goes back where it stood and keeps its life;
// once it leaves its manager it is let go.
TEST_F(NaviFrameProbes, PinnedEnemyHoldsItsPlaceAndLifeUntilItGoes) {
    setenv("BRIMWATER_TEST_ENEMY", "Beetle", 1);
    setenv("BRIMWATER_TEST_ENEMY_PIN", "1", 1);
    // The beetle is found and its place noted in the last of these frames, before it is moved.
    frames(301);
    beetle.setPosition(Vector3f(20, 0, 50), false);
    frames(1);
    EXPECT_FLOAT_EQ(beetle.getPosition().x, 0.0f);
    auto& lives = g_world.livesSet;
    ASSERT_FALSE(lives.empty());
    EXPECT_EQ(lives.back().first, &beetle);
    EXPECT_FLOAT_EQ(lives.back().second, 1000.0f);
    // The beetle itself still exists; it has just left the manager's list. From then on no more
    // lives are set for it.
    g_world.enemies = {&chappy};
    const size_t held = lives.size();
    frames(3);
    EXPECT_EQ(lives.size(), held);
}

// Pinned by the captain, he keeps the offset he had from it.
TEST_F(NaviFrameProbes, PinnedByTheCaptainHeFollowsTheEnemy) {
    setenv("BRIMWATER_TEST_ENEMY", "Beetle", 1);
    setenv("BRIMWATER_TEST_ENEMY_PIN", "2", 1);
    setenv("BRIMWATER_TEST_ENEMY_GAP", "20", 1);
    // He is put at 50 - 20 = 30, so the offset kept is 20 units back on z. When the beetle moves
    // to (15, 60) he follows to (15, 40).
    frames(302);
    beetle.setPosition(Vector3f(15, 0, 60), false);
    frames(1);
    EXPECT_FLOAT_EQ(navi->position.x, 15.0f);
    EXPECT_FLOAT_EQ(navi->position.z, 40.0f);
}

// A root scene with one stage below it and three sequences: music, effects and directed music,
// numbered 0, 1 and 2 in the order they are added. The scene manager is published last, when the
// tree is complete.
struct SceneTree {
    SceneTree() {
        root.adoptChild(&stage);
        scenes.root = &root;
        stage.appendSeq(new ZSSystem::BgmSeq("forest.bms", QAISoundInfo{}));
        stage.appendSeq(new ZSSystem::SeSeq("se.bms", QAISoundInfo{}));
        stage.appendSeq(new ZSSystem::DirectedBgm("boss.bms", QAISoundInfo{}, nullptr));
        ZSSystem::sceneMgr = &scenes;
    }
    ~SceneTree() {
        ZSSystem::sceneMgr = nullptr;
        // Members are destroyed in reverse order, the stage before the root, so it is taken out of
        // the tree first and the root isn't left with a child that is gone.
        stage.detachFromParent();
    }
    ZSSystem::SceneMgr scenes;
    ZSSystem::Scene root{ZSSystem::Scene::kNoWaveScene};
    ZSSystem::Scene stage{ZSSystem::Scene::kNoWaveScene};
};

// Once a game second: a line for each sequence but the effects', then the
// squad and the nearest enemy; nothing without a current scene.
TEST_F(NaviFrameProbes, MusicLogRepeatsEachSecondWhileAScenePlays) {
    // An empty value switches the log on as well.
    setenv("BRIMWATER_LOG_MUSIC", "", 1);
    EXPECT_EQ(frames(70), "");
    // Starts the count of frames again, so the second measured below begins with the scene tree in
    // place.
    restart();
    SceneTree tree;
    EXPECT_EQ(frames(59), "");
    const std::string second = frames(3);
    // Sequence 1, the effects, is left out but keeps its number, so the list goes from 0 to 2. The
    // nearest enemy is the beetle at 50.
    EXPECT_EQ(second,
              "[Brimwater] music: flat scene 1 seq 0 cast 0 forest.bms: not started\n"
              "[Brimwater] music: flat scene 1 seq 2 cast 2 boss.bms: not started directors\n"
              "[Brimwater] music: (flat) the squad 0, the nearest enemy 50 units\n");
    // 62 frames have run, and these 56 end at 118, short of the second full second; the six after
    // them cross it.
    EXPECT_EQ(linesWith(frames(56), "the squad"), 0);
    EXPECT_EQ(linesWith(frames(6), "the squad"), 1);
}

// His parts once, then the squad's three nearest every two seconds of play.
TEST_F(NaviFrameProbes, CollisionLogListsHisPartsOnceThenTheSquadEveryTwoSeconds) {
    // The play clock is moved by hand here, so running frames alone doesn't bring the two seconds
    // any closer.
    pc_os_set_play_clock_for_tests(true);
    setenv("BRIMWATER_LOG_COLL", "1", 1);
    std::deque<CollPart> parts;
    CollTree tree;
    CollTree* own = navi->collTree;
    navi->position = Vector3f(10, 0, 0);
    addPart(tree, parts, "body", Vector3f(10, 8, 0), 9.0f);
    // These two stand in for squad members. Seen from above, a is 3 and 4 units off and so 5 away,
    // and b is 20 away; its height of 5 doesn't count, or it would read 20.6.
    NamedEnemy a("a", Vector3f(13, 0, 4)), b("b", Vector3f(10, 5, 20));
    CPlate& plate = *navi->mPlate;
    ASSERT_GE(plate.mCapacity, 2);
    const int used = plate.mUsed;
    plate.mSlots[0].creature = &a;
    plate.mSlots[1].creature = &b;
    plate.mUsed = 2;
    // A tree without a root has nothing to tell.
    CollTree empty;
    navi->collTree = &empty;
    // An empty tree doesn't use up the single report: it comes in the first frame after a tree
    // with a root is in place.
    EXPECT_EQ(frames(121), "");
    navi->collTree = &tree;
    const std::string first = frames(1);
    char hit[96];
    std::snprintf(hit, sizeof hit, "[Brimwater] coll: mHitSize %.1f, getMapCollisionRadius 8.5\n",
                  navi->mParms->naviParms.collSize.value);
    // Places are given from his feet, so the part at (10, 8, 0) reads (0, 8, 0) with him at x =
    // 10. The third distance is the large starting value, as the squad has just two members.
    EXPECT_EQ(first, std::string("[Brimwater] coll: captain part 'body' type 0 radius 9.0 at (0.0 8.0 0.0) from his "
                                 "feet\n") +
                         hit +
                         "[Brimwater] coll: squad nearest 5.0 20.0 1000000000.0 units from the captain's middle\n");
    // 119 sixtieths of a second stay short of two seconds, so nothing may be printed; the step of
    // two more after the loop passes the mark.
    for (int i = 0; i < 119; ++i) {
        pc_os_advance_play_clock(1.0f / 60.0f);
        EXPECT_EQ(frames(1), "") << i;
    }
    pc_os_advance_play_clock(2.0f / 60.0f);
    EXPECT_EQ(linesWith(frames(1), "squad nearest"), 1);
    // The slots point at locals of this test. They are emptied and the old count and tree put
    // back, so the fixture takes down the captain it built and not these.
    plate.mSlots[0].creature = plate.mSlots[1].creature = nullptr;
    plate.mUsed = used;
    navi->collTree = own;
    pc_os_set_play_clock_for_tests(false);
}

} // namespace

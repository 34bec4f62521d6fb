// The challenge stage select, the challenge result and the battle stage
// select driven frame by frame with scripted pads and a pinned frame rate;
// their sounds and the save flow are the recorded fakes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "FrameTiming.h"
#include "Game/GameConfig.h"
#include "Game/Sections/VsGameStates.h"
#include "Halvick/ChallengeResult.h"
#include "Halvick/ChallengeSelect.h"
#include "Halvick/VsSelect.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/sysCommonU/panic_expect.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/fakes/include/dr/hooks/frontend.h"
#include "tests/support/fakes/include/hooks/sound.h"

namespace {

using namespace Halvick;
using Game::VsGame::Challenge2DStage;
using Game::VsGame::Challenge2DStageList;

// One tick per frame at full time scale, so in tests stepped with it a count of frames is also a
// count of ticks.
constexpr FrameStep k30Hz{1.0f, true};
// Half a time step and no tick at all. Anything that still advances under this step is driven by
// the time scale or by the call itself, not by the tick.
constexpr FrameStep k60Hz{0.5f, false};

// Counts the sound fake's log entries for one id, written as lower-case hex without padding. The
// log keeps growing until reset_all, so a test that wants the sounds of one frame compares the
// count before and after it.
int sounds(std::uint32_t id) {
    char line[32];
    std::snprintf(line, sizeof line, "se 0x%x", id);
    return zbtest::fake::sysVTU::sound().log.count(line);
}

// The first word holds the buttons that are down, the second those that went down in this frame. A
// fresh press sets both.
PadWords pressed(std::uint32_t bits) { return PadWords{bits, bits}; }
// Down but not newly pressed. The cursors move on this word alone, while the tests send A, B, Z, L
// and R through pressed().
PadWords held(std::uint32_t bits) { return PadWords{bits, 0}; }

// Stages 0..open-1 opened, each with empty hi-score tables of its own.
struct StageFixture {
    // Fills the list and points the member at it. The score tables and the member keep pointers
    // into this object, so the fixture has to stay in place and outlive the logic opened on it.
    explicit StageFixture(int open) {
        // All bytes 0xff make every score -1, which the screen shows as blanks; zeros would be
        // real scores.
        std::memset(scores, 0xff, sizeof scores);
        // The scores array has 30 rows, so kStages must not grow past 30 without it.
        for (int i = 0; i < Challenge2DStageList::kStages; ++i) {
            Challenge2DStage& s = list.stages[i];
            s.scores[0] = Game::Highscore(scores[i][0], 3);
            s.scores[1] = Game::Highscore(scores[i][1], 3);
            s.flags = i < open ? Challenge2DStage::kOpen : 0;
            s.floors = 3;
        }
        member.stageList = &list;
    }
    Challenge2DStageList list;
    // Indexed by stage, then 0 for one player and 1 for two, then place in the table. The tables
    // read this array directly, so a test may change a score after construction and read it back
    // through the list.
    std::int32_t scores[30][2][3];
    DispMemberChallengeSelect member;
};

class SelectScreens : public ::testing::Test {
protected:
    // The fakes, the clamp flags and the configuration are global and outlive a test. Without this
    // reset a clamp logged earlier would satisfy a later check, and the exhibition flag set by one
    // test would change the ending of the next.
    void SetUp() override {
        zbtest::fake::reset_all();
        resetStageInfoClampLog();
        resetResultClampLog();
        Game::gameConfig.parms.E3version.value = 0;
        Game::gameConfig.parms.velmoraVersion.value = 0;
    }
};

// ---- challenge stage select ----------------------------------------------

// The screens step by the system's frame timing of the frame.
TEST_F(SelectScreens, FrameStepComesFromTheSystemsTiming) {
    frame_timing::setForTest(0.5f, false);
    FrameStep step = currentFrameStep();
    EXPECT_EQ(step.timeScale, 0.5f);
    EXPECT_FALSE(step.gameTick);
    frame_timing::setForTest(1.0f, true);
    step = currentFrameStep();
    EXPECT_EQ(step.timeScale, 1.0f);
    EXPECT_TRUE(step.gameTick);
    // The forced timing is global too and SetUp does not undo it, so it is given back here. The
    // checks above are EXPECTs, which carry on after a failure, so this line is still reached.
    frame_timing::resetForTest();
}

TEST_F(SelectScreens, ChallengeCursorWrapsAndClampsAtTheLastOpenStage) {
    struct Case {
        int from;
        std::uint32_t direction;
        int to;
    };
    // Thirteen open stages in rows of five leave 10, 11 and 12 in the last row. Down from 8 would
    // land on the closed 13, so it wraps to 3, and up from 3 stops at 8 for the same reason. Right
    // from 12 wraps inside the open part to 10. The last case sends the direction through the
    // stick's bits.
    const Case cases[] = {{8, pad::kDown, 3},   {3, pad::kUp, 8},    {12, pad::kRight, 10},
                          {10, pad::kLeft, 12}, {7, pad::kDown, 12}, {0, pad::kLeft << pad::kStickShift, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        // The log is emptied for each case, since the check below wants exactly one move sound.
        zbtest::fake::reset_all();
        StageFixture f(13);
        f.member.startStage = c.from;
        ChallengeSelectLogic select;
        select.open(f.member, false);
        ASSERT_EQ(select.cursor.last, 12);
        select.frame(held(c.direction), false, k30Hz);
        EXPECT_EQ(select.cursor.index(), c.to);
        EXPECT_EQ(sounds(challenge_select_se::kMove), 1);
    }
}

TEST_F(SelectScreens, ChallengeCursorWithOnlyTheFirstStageStaysSilent) {
    StageFixture f(1);
    ChallengeSelectLogic select;
    select.open(f.member, false);
    for (std::uint32_t d : {pad::kDown, pad::kUp, pad::kLeft, pad::kRight}) {
        // Held over several frames, so a refused move would also show itself by starting the
        // repeat wait.
        for (int i = 0; i < 3; ++i) select.frame(held(d), false, k30Hz);
        EXPECT_EQ(select.cursor.index(), 0);
        // A direction that leads nowhere must leave the repeat counter at zero, not just the
        // cursor in place.
        EXPECT_EQ(select.cursor.repeatCounter, 0);
    }
    EXPECT_EQ(sounds(challenge_select_se::kMove), 0);
}

// The first repeat after 16 ticks, then each 0.7 times the last, down to
// the shortest; letting go and pressing again waits the full time again. At
// 60 Hz a tick falls on every other frame, so the waits count the same ticks.
TEST_F(SelectScreens, ChallengeCursorRepeatSpeedsUpWhileHeld) {
    for (float timeScale : {1.0f, 0.5f}) {
        SCOPED_TRACE(timeScale);
        zbtest::fake::reset_all();
        StageFixture f(30);
        ChallengeSelectLogic select;
        select.open(f.member, false);
        // gaps holds the distances in ticks between neighbouring moves. The first move only sets
        // lastMove, so twelve gaps need thirteen moves.
        int gaps[12] = {};
        int found = 0, ticks = 0, lastMove = -1;
        for (int frame = 0; frame < 400 && found < 12; ++frame) {
            // At 60 Hz the tick falls on every other frame.
            const FrameStep step{timeScale, timeScale == 1.0f || frame % 2 == 0};
            // A move is recognised by its sound, which works whatever stage the cursor wraps to.
            const int before = sounds(challenge_select_se::kMove);
            select.frame(held(pad::kDown), false, step);
            if (sounds(challenge_select_se::kMove) != before) {
                if (lastMove >= 0) gaps[found++] = ticks - lastMove;
                lastMove = ticks;
            }
            // Counted after the frame, so a move is stamped with the number of ticks that passed
            // before it. Both rates then give the same gaps although 60 Hz takes twice the frames.
            if (step.gameTick) ++ticks;
        }
        // Stops here if the 400 frames ran out, since the unfilled gaps would be zeros and the
        // comparisons below would judge those.
        ASSERT_EQ(found, 12);
        // A wait of 16 ticks lies between the two moves, so they are 17 apart: a move on tick 0 is
        // followed by one on tick 17.
        EXPECT_EQ(gaps[0], 17);
        EXPECT_LT(gaps[1], gaps[0]);
        for (int i = 1; i < 12; ++i) EXPECT_LE(gaps[i], gaps[i - 1]);
        EXPECT_EQ(gaps[11], 3);
        // One frame with nothing held ends the repeat. Without it the next hold would carry on at
        // the shortest gap and move several times in 16 frames.
        select.frame(PadWords{}, false, k30Hz);
        const int before = sounds(challenge_select_se::kMove);
        // The first of these frames moves at once and the repeat would only come on the
        // eighteenth, so 16 frames give exactly one move.
        for (int i = 0; i < 16; ++i) select.frame(held(pad::kDown), false, k30Hz);
        EXPECT_EQ(sounds(challenge_select_se::kMove), before + 1);
    }
}
// A lit panel's light follows the grid's colour animation, and while the
// squad dives it never fades below 150.
TEST_F(SelectScreens, ChallengeLightFollowsTheColourAnimationAndHoldsWhileDiving) {
    struct Case {
        std::uint8_t anim;
        bool diving;
        std::uint8_t light;
    };
    // While diving the result is the larger of the animation's value and 150: 100 is lifted to
    // 150, 200 passes unchanged, and 150 itself is the edge. Without the dive the value goes
    // through as it is, down to 0.
    const Case cases[] = {{255, false, 255}, {100, false, 100}, {0, false, 0},
                          {100, true, 150},  {200, true, 200},  {150, true, 150}};
    for (const Case& c : cases)
        EXPECT_EQ(Halvick::challengeLightAlpha(c.anim, c.diving), c.light) << int(c.anim) << " diving " << c.diving;
}

// Z opens and closes the rules; while they are up the cursor stays, A does
// not open the play-mode panel, and B closes them.
TEST_F(SelectScreens, ChallengeRulesWindowHoldsTheGrid) {
    StageFixture f(10);
    // The name tag is built from the stage's number and not its place in the list: stage 0 with
    // number 7 gives 4907_00.
    f.list.stages[0].number = 7;
    ChallengeSelectLogic select;
    select.open(f.member, false);
    EXPECT_EQ(select.cursorNameTag(), ::Screen::tag("4907_00"));
    select.frame(pressed(pad::kZ), false, k30Hz);
    EXPECT_EQ(select.rules.state, SlideWindow::kOpening);
    // Twelve frames are enough for the window to finish opening. Right is held all the while, so
    // any input leaking through to the grid would have moved the cursor.
    for (int i = 0; i < 12; ++i) select.frame(held(pad::kRight), false, k30Hz);
    EXPECT_EQ(select.rules.state, SlideWindow::kShown);
    EXPECT_EQ(select.cursor.index(), 0);
    select.frame(pressed(pad::kA), false, k30Hz);
    EXPECT_EQ(select.playMode, PlayModeState::Hidden);
    select.frame(pressed(pad::kB), false, k30Hz);
    EXPECT_EQ(select.rules.state, SlideWindow::kClosing);
    // One sound for opening and one for closing; the A in between adds none.
    EXPECT_EQ(sounds(challenge_select_se::kWindow), 2);
    // The window takes the B for itself. The same press on the bare grid would ask about quitting.
    EXPECT_FALSE(select.quitAsked);
    // The window has to be fully hidden before the grid listens again, so the closing slide is
    // played out first.
    for (int i = 0; i < 12; ++i) select.frame(PadWords{}, false, k30Hz);
    EXPECT_TRUE(select.rules.hidden());
    select.frame(held(pad::kRight), false, k30Hz);
    EXPECT_EQ(select.cursor.index(), 1);
    EXPECT_EQ(challengeStageNameTag(12), ::Screen::tag("4912_00"));
}

// A move right slides the old name out to the left; the name changes once
// it is out and the new one comes in from the right. The spray gauges grow
// to the stage's counts with their pips.
TEST_F(SelectScreens, ChallengeStageNameSlidesAndTheGaugesFill) {
    StageFixture f(5);
    f.list.stages[0].number = 1;
    f.list.stages[1].number = 2;
    // The gauges take the sprays in swapped order: sprays[1] feeds gauge 0 and sprays[0] feeds
    // gauge 1.
    f.list.stages[1].sprays[1] = 2;
    // More than the three pips a gauge can light, to show that it stops at full.
    f.list.stages[1].sprays[0] = 5;
    ChallengeSelectLogic select;
    select.open(f.member, false);
    EXPECT_EQ(select.shownName, ::Screen::tag("4901_00"));
    select.frame(held(pad::kRight), false, k30Hz);
    ASSERT_EQ(select.cursor.index(), 1);
    // The slide is set to Right while the old name leaves, and flips to Left once the name has
    // been exchanged. The offset's sign tells the same: negative on the way out, positive on the
    // way in.
    EXPECT_EQ(select.cursor.slide, SlideDirection::Right);
    float dx = 0, dy = 0;
    select.nameOffset(100, 20, dx, dy);
    EXPECT_LT(dx, 0.0f);
    EXPECT_EQ(select.shownName, ::Screen::tag("4901_00"));
    for (int i = 0; i < 3; ++i) select.frame(PadWords{}, false, k30Hz);
    EXPECT_EQ(select.shownName, ::Screen::tag("4902_00"));
    EXPECT_EQ(select.cursor.slide, SlideDirection::Left);
    select.nameOffset(100, 20, dx, dy);
    EXPECT_GT(dx, 0.0f);
    // Long enough for the slide to come to rest and the gauges to settle.
    for (int i = 0; i < 40; ++i) select.frame(PadWords{}, false, k30Hz);
    EXPECT_EQ(select.cursor.slide, SlideDirection::Rest);
    EXPECT_EQ(select.infoProgress, 1.0f);
    // Two sprays of three fill the gauge to about 0.667. The tolerance allows for a gauge that has
    // nearly, but not exactly, reached its target.
    EXPECT_NEAR(select.gauges[0].current, 2.0f / 3.0f, 0.06f);
    EXPECT_TRUE(select.gauges[0].pips[1]);
    EXPECT_FALSE(select.gauges[0].pips[2]);
    EXPECT_EQ(select.gauges[1].current, 1.0f);
    EXPECT_TRUE(select.gauges[1].pips[2]);
}

TEST_F(SelectScreens, ChallengeNewMarksRevealTheEarnedFlower) {
    StageFixture f(2);
    // Complete and newly completed together: the panel has earned the completed picture but must
    // first show the leaf, so that the change can be seen.
    f.list.stages[1].flags = Challenge2DStage::kOpen | Challenge2DStage::kCleared | Challenge2DStage::kComplete |
                             Challenge2DStage::kNewlyCleared | Challenge2DStage::kNewlyCompleted;
    ChallengeSelectLogic select;
    select.open(f.member, false);
    ASSERT_EQ(select.panels[1].shown, PanelState::Leaf);
    EXPECT_STREQ(panelTextureName(select.panels[1].shown), "timg/leaf_icon.bti");
    EXPECT_TRUE(select.panels[1].revealPending);
    // The reveal falls on the twentieth frame, so after 19 the leaf is still up and no sound has
    // played.
    for (int i = 0; i < 19; ++i) select.frame(PadWords{}, false, k30Hz);
    EXPECT_EQ(select.panels[1].shown, PanelState::Leaf);
    EXPECT_EQ(sounds(challenge_select_se::kReveal), 0);
    select.frame(PadWords{}, false, k30Hz);
    EXPECT_EQ(select.panels[1].shown, PanelState::Completed);
    EXPECT_EQ(sounds(challenge_select_se::kReveal), 1);
    // The reveal happens once; further frames must not repeat its sound.
    for (int i = 0; i < 5; ++i) select.frame(PadWords{}, false, k30Hz);
    EXPECT_EQ(sounds(challenge_select_se::kReveal), 1);
    // A stage without a hi-score shows blanks; one with shows it.
    EXPECT_TRUE(select.info.blank1P());
    // Written after open, so the value is read afresh below; select.info still has what it read
    // when the screen opened.
    f.scores[0][1][0] = 4321;
    EXPECT_EQ(readStageInfo(f.list.stages[0]).hiScore2P, 4321);
}

// A damaged save's hi-score is clamped and logged once; counts of the stage
// data outside their range stay a stop.
TEST_F(SelectScreens, ChallengeSaveDataHiScoresAboveTheDigitsAreClamped) {
    StageFixture f(2);
    // These scores stand for values out of a save file. Both fit the 32-bit field but are above
    // what the screen can show.
    f.scores[0][0][0] = 1000001;
    f.scores[1][1][0] = 2000000000;
    ChallengeSelectLogic select;
    select.open(f.member, false);
    EXPECT_EQ(select.info.hiScore1P, kChallengeHiScoreShown);
    // Checked before the second stage is read, so it is open's own reading of stage 0 that set the
    // flag.
    EXPECT_TRUE(stageInfoClampLogged());
    EXPECT_EQ(readStageInfo(f.list.stages[1]).hiScore2P, kChallengeHiScoreShown);
    // The floor count belongs to the stage data and not to the save, so it is refused with a
    // message and not clamped.
    f.list.stages[1].floors = 101;
    EXPECT_TRUE(panicsWith([&] { readStageInfo(f.list.stages[1]); }, "floor = 101"));
}

TEST_F(SelectScreens, ChallengeTwoPlayersNeedASecondControllerThenTheSquadLeaps) {
    StageFixture f(5);
    f.member.startStage = 2;
    // More than kLeapersPerColour, so this colour is cut to the cap; the 7 below it stay 7.
    f.list.stages[2].zibbis.getCount(1, 0) = 80; // red
    f.list.stages[2].zibbis.getCount(2, 0) = 7;  // yellow
    ChallengeSelectLogic select;
    select.open(f.member, false);
    select.frame(pressed(pad::kA), false, k30Hz);
    EXPECT_EQ(select.playMode, PlayModeState::SlidingIn);
    // The panel takes its choice only when fully open. The bound keeps a panel that never opens
    // from hanging the test, and the ASSERT then reports it.
    for (int i = 0; i < 30 && select.playMode != PlayModeState::Open; ++i) select.frame(PadWords{}, false, k30Hz);
    ASSERT_EQ(select.playMode, PlayModeState::Open);
    // Down in the open panel switches from one player to two.
    select.frame(held(pad::kDown), false, k30Hz);
    EXPECT_FALSE(select.onePlayer);
    // The second argument of frame says whether a second controller is present. It is false here,
    // so the choice is refused with a sound and a warning, and the member's state stays 0.
    select.frame(pressed(pad::kA), false, k30Hz);
    EXPECT_TRUE(select.warning);
    EXPECT_EQ(sounds(challenge_select_se::kRefused), 1);
    for (int i = 0; i < 10; ++i) select.frame(PadWords{}, false, k30Hz);
    EXPECT_EQ(select.warningFade, 1.0f);
    EXPECT_EQ(select.twoPlayerFade, 0.0f);
    EXPECT_EQ(f.member.state, 0);
    // The second pad plugged in while the panel is open clears the warning.
    select.frame(PadWords{}, true, k30Hz);
    EXPECT_FALSE(select.warning);
    // Start confirms the panel just as A does.
    select.frame(pressed(pad::kStart), true, k30Hz);
    EXPECT_EQ(f.member.state, 1);
    EXPECT_EQ(f.member.stage, 2);
    // Two players were chosen and the field says 1, so it counts from zero and is not a head
    // count.
    EXPECT_EQ(f.member.players, 1);
    EXPECT_EQ(sounds(challenge_select_se::kConfirm), 1);
    EXPECT_EQ(select.dives[0].count, kLeapersPerColour);
    // The panels beside the cursor's in its row and column sway, the others
    // rest.
    EXPECT_NE(select.panels[3].wobbleX, 0.0f);
    // The cursor is on 2. Panel 3 is beside it and sways in x, panel 7 is one row of five below it
    // and sways in y, and panel 8 is diagonal to it and does neither.
    EXPECT_NE(select.panels[7].wobbleY, 0.0f);
    EXPECT_EQ(select.panels[8].wobbleX, 0.0f);
    EXPECT_EQ(select.panels[8].wobbleY, 0.0f);
    EXPECT_EQ(select.dives[1].count, 7);
    int frames = 0;
    while (!select.leapDone() && frames < 600) {
        select.frame(PadWords{}, true, k30Hz);
        ++frames;
    }
    ASSERT_TRUE(select.leapDone());
    EXPECT_EQ(select.diveAngle, 90.0f);
    // Every leaper that set off must have gone in: the capped red squad plus the 7 yellow ones.
    EXPECT_EQ(select.entered, kLeapersPerColour + 7);
    // The state goes from 1 while the screen is ending to its final value only when it has closed:
    // 3 for a started stage, 2 after quitting.
    select.onClosed();
    EXPECT_EQ(f.member.state, 3);

    StageFixture g(5);
    ChallengeSelectLogic quit;
    quit.open(g.member, true);
    // The play-mode panel is not open here, so B asks about quitting.
    quit.frame(pressed(pad::kB), true, k30Hz);
    ASSERT_TRUE(quit.quitAsked);
    // While the question is up the grid takes no input.
    quit.frame(held(pad::kRight), true, k30Hz);
    EXPECT_EQ(quit.cursor.index(), 0);
    // Answer 0 means stay: nothing is written to the member, and the next B can raise the question
    // again.
    quit.answerQuit(0);
    EXPECT_EQ(g.member.state, 0);
    quit.frame(pressed(pad::kB), true, k30Hz);
    quit.answerQuit(1);
    EXPECT_EQ(g.member.state, 1);
    EXPECT_TRUE(quit.endRequested);
    quit.onClosed();
    EXPECT_EQ(g.member.state, 2);
    // After quitting no stage is chosen, which the member shows as -1.
    EXPECT_EQ(g.member.stage, -1);
}

// ---- challenge result -----------------------------------------------------

struct ResultFixture {
    // Points the table at the fixture's own scores and the member at its record, so the fixture
    // must outlive the logic. Tests that need other values change the record before prepare reads
    // it.
    explicit ResultFixture(std::int32_t total, std::uint32_t flags = 0) {
        record.scoreTable = Game::Highscore(scores, 3);
        record.total = total;
        record.pointsScore = 1234;
        record.zibbiScore = 56;
        record.timeLeft = 789;
        record.flags = flags;
        member.record = &record;
    }
    // In descending order, which decides the ranks used below: 900 enters at rank 0, 350 between
    // 400 and 300 at rank 2, and 100 not at all.
    std::int32_t scores[3] = {500, 400, 300};
    Game::VsGame::ChallengeResult record;
    DispMemberChallengeResult member;
};

// Feeds the same pad every frame until the phase is reached, and gives up quietly after 3000
// frames. A test whose checks depend on the phase should assert it afterwards.
void runToPhase(ChallengeResultLogic& result, int phase, PadWords pad = {}) {
    for (int i = 0; i < 3000 && result.phase != phase; ++i) result.frame(pad, k30Hz);
}

TEST_F(SelectScreens, ResultTotalEntersItsRankAndTheRowsBelowMakeRoom) {
    struct Case {
        std::int32_t total;
        int rank;
        float drops[3];
    };
    // Rows at or below the new rank move down 30 to make room, except the last, which drops 100
    // and leaves the table. With 900 rows 0 and 1 give way and row 2 goes; with 350 only row 2
    // goes; 100 moves none.
    const Case cases[] = {{900, 0, {30, 30, 100}}, {350, 2, {0, 0, 100}}, {100, -1, {0, 0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.total);
        ResultFixture f(c.total);
        ChallengeResultLogic result;
        result.prepare(f.member);
        EXPECT_EQ(result.enteredRank, c.rank);
        runToPhase(result, 6);
        ASSERT_EQ(result.phase, 6);
        EXPECT_EQ(result.total, c.total);
        for (int r = 0; r < 3; ++r) EXPECT_EQ(result.rowDrops[r], c.drops[r]);
        EXPECT_EQ(result.flashOn, c.rank >= 0);
        if (c.rank < 0) {
            // A total that enters no rank has no new row to slide in.
            EXPECT_EQ(result.slideOffset, 0.0f);
        }
    }
}

// A carrier flies to its point, settles there upright and rests; holding A
// gets it there sooner.
TEST_F(SelectScreens, ResultCarrierFliesSettlesUprightAndRests) {
    int framesAt[2] = {};
    // The speed is handed in by the caller, so the same flight is flown at a slower and a faster
    // one and the frames are compared.
    const float speeds[2] = {2.0f, 3.0f};
    for (int k = 0; k < 2; ++k) {
        ChallengeResultCarrier c;
        c.reset(120, 420);
        c.flyTo(585, 250);
        int frames = 0;
        while (!c.atRest() && frames < 500) {
            c.update(speeds[k], k30Hz, 0, 0);
            ++frames;
        }
        ASSERT_TRUE(c.atRest());
        // Compared exactly: on arrival the carrier is put on its point and does not rest a
        // fraction beside it.
        EXPECT_EQ(c.x, 585.0f);
        EXPECT_EQ(c.y, 250.0f);
        // The carrier may have turned full circles on the way, so the angle is folded to the
        // nearest multiple of a full turn. An angle of 6.28 comes out as about -0.003 and counts
        // as upright.
        EXPECT_LE(std::fabs(std::remainder(c.angle, 6.2831853f)), 0.011f);
        framesAt[k] = frames;
    }
    EXPECT_LT(framesAt[1], framesAt[0]);
    ChallengeResultCarrier c;
    c.reset(100, 100);
    c.turnTo(100, 400); // straight down: half a turn
    for (int i = 0; i < 40 && !c.faces(0.01f); ++i) c.update(2.0f, k30Hz, 0, 0);
    EXPECT_TRUE(c.faces(0.01f));
    // Turning must not move the carrier sideways.
    EXPECT_EQ(c.x, 100.0f);
}

// The count runs on the carriers: three set off, each pulls its number,
// the total is carried into its rank, and the icons are filled one by one.
TEST_F(SelectScreens, ResultShowRunsOnTheCarriers) {
    ResultFixture f(900, Game::VsGame::ChallengeResult::kCleared);
    ChallengeResultLogic result;
    result.prepare(f.member);
    int seen[7] = {};
    int frames = 0;
    while (result.phase != 6 && frames < 3000) {
        result.frame(PadWords{}, k30Hz);
        // Noted after each frame, so a phase counts only if a frame ended in it. That is why the
        // loop below starts at phase 1.
        seen[result.phase] = 1;
        ++frames;
        // While the new row is still far out to the side, the carrier must be fixed to it. Its x
        // follows the row's copy with a constant 70 between them.
        if (result.phase == 3 && result.slideOffset > 700.0f) {
            // Riding in on the new row's copy.
            const ChallengeResultCarrier& c = result.carriers[result.order[0]];
            EXPECT_EQ(c.state, ChallengeResultCarrier::kStuck);
            EXPECT_EQ(c.x, result.rankBases[0][0] + result.copyOffsets[0] + 70.0f);
        }
    }
    ASSERT_EQ(result.phase, 6);
    for (int p = 1; p <= 6; ++p) EXPECT_EQ(seen[p], 1) << p;
    // One departure for each of the three numbers and one more for carrying the total.
    EXPECT_EQ(sounds(challenge_result_se::kCarrierOff), 4);
    EXPECT_GE(sounds(challenge_result_se::kCarrierPulls), 4);
    EXPECT_EQ(sounds(challenge_result_se::kTotalTaken), 1);
    // One sound per icon, matching the five icons counted as filled below.
    EXPECT_EQ(sounds(challenge_result_se::kFlower), 5);
    EXPECT_EQ(sounds(challenge_result_se::kDrop), 5);
    EXPECT_EQ(result.iconsFilled, 5);
}

TEST_F(SelectScreens, ResultHoldingASettlesEveryDigitInTwoTicks) {
    ResultFixture f(900);
    ChallengeResultLogic result;
    result.prepare(f.member);
    // A is held from the first frame, so each roll should have its shorter interval by the time
    // phase 3 is reached.
    runToPhase(result, 3, held(pad::kA));
    for (const ChallengeResultDigitRoll& roll : result.rolls) EXPECT_EQ(roll.interval, 2);
    ResultFixture g(900);
    ChallengeResultLogic slow;
    slow.prepare(g.member);
    // The same total without A shows the normal interval, so the 2 above is known to come from the
    // button.
    runToPhase(slow, 3);
    for (const ChallengeResultDigitRoll& roll : slow.rolls) EXPECT_EQ(roll.interval, 3);
}

TEST_F(SelectScreens, ResultFlagsChooseTheIconsAndAZeroRollsOneDigit) {
    ResultFixture f(100, Game::VsGame::ChallengeResult::kWasComplete | Game::VsGame::ChallengeResult::kCleared);
    // Must come before prepare, which takes the digit counts from the record. A value of zero
    // still rolls one digit, so the number is not left empty.
    f.record.pointsScore = 0;
    ChallengeResultLogic result;
    result.prepare(f.member);
    // The stage was already complete, so its icons show that from the start and there is nothing
    // to fill in, which is why no flower sound follows.
    EXPECT_FALSE(result.iconPhase);
    for (ResultIcon icon : result.icons) EXPECT_EQ(icon, ResultIcon::Completed);
    EXPECT_EQ(result.headline, ::Screen::tag("4870_00"));
    EXPECT_EQ(result.ribbonTag(), ::Screen::tag("4871_00"));
    EXPECT_EQ(result.rolls[ChallengeResultLogic::kMoney].digits, 1);
    runToPhase(result, 6);
    EXPECT_EQ(result.money, 0);
    // The zero here also matters below: the log is not emptied in between, so the five counted
    // there belong to the second result alone.
    EXPECT_EQ(sounds(challenge_result_se::kFlower), 0);

    ResultFixture g(100, Game::VsGame::ChallengeResult::kCleared | Game::VsGame::ChallengeResult::kOnePlayer);
    ChallengeResultLogic cleared;
    cleared.prepare(g.member);
    EXPECT_TRUE(cleared.iconPhase);
    EXPECT_EQ(cleared.headline, ::Screen::tag("4861_00"));
    runToPhase(cleared, 6);
    for (ResultIcon icon : cleared.icons) EXPECT_EQ(icon, ResultIcon::Flower);
    EXPECT_EQ(sounds(challenge_result_se::kFlower), 5);
}

TEST_F(SelectScreens, ResultSavesOnAAndABackedOutSaveKeepsThePrompt) {
    auto& flow = zbtest::fake::dr::saveFlow();
    ResultFixture f(900);
    ChallengeResultLogic result;
    result.prepare(f.member);
    runToPhase(result, 6);
    // The save flow's answer is set before it starts: 1 is a save the player backed out of, 0 one
    // that went through.
    flow.result = 1;
    result.frame(pressed(pad::kA), k30Hz);
    EXPECT_TRUE(result.saveRunning);
    // The press only starts the flow; the next frame picks up its answer. A backed-out save leaves
    // the state at 0 and the prompt up, so A can be pressed again.
    result.frame(PadWords{}, k30Hz);
    EXPECT_FALSE(result.saveRunning);
    EXPECT_EQ(f.member.state, 0);
    EXPECT_GT(result.promptFade, 0.0f);
    flow.result = 0;
    result.frame(pressed(pad::kA), k30Hz);
    result.frame(PadWords{}, k30Hz);
    // Both presses started a save, the refused one included.
    EXPECT_EQ(flow.log.count("save_start"), 2);
    EXPECT_EQ(f.member.state, 1);
    EXPECT_TRUE(result.endRequested);
    result.onClosed();
    EXPECT_EQ(f.member.state, 2);
}

TEST_F(SelectScreens, ResultExhibitionBuildEndsWithoutSaving) {
    // Set after SetUp has cleared it and before the press that reads it.
    Game::gameConfig.parms.E3version.value = 1;
    ResultFixture f(900);
    ChallengeResultLogic result;
    result.prepare(f.member);
    runToPhase(result, 6);
    // Ends at once in this build, with no save flow and no frame of waiting in between.
    result.frame(pressed(pad::kA), k30Hz);
    EXPECT_EQ(f.member.state, 1);
    EXPECT_TRUE(result.endRequested);
    EXPECT_EQ(zbtest::fake::dr::saveFlow().log.count("save_start"), 0);
}

TEST_F(SelectScreens, ResultSaveDataScoresAreClampedButComputedValuesStop) {
    ResultFixture f(900);
    // Old scores come from the save, so one too large is cut to the highest shown and noted in the
    // log.
    f.scores[0] = 1500000;
    ChallengeResultLogic result;
    result.prepare(f.member);
    EXPECT_EQ(result.oldScores[0], kResultScoreShown);
    EXPECT_TRUE(resultClampLogged());
    // The total is computed by the game, so a value of seven digits stops the program in prepare
    // instead of being shown cut down.
    ResultFixture g(1000000);
    EXPECT_TRUE(panicsWith(
        [&] {
            ChallengeResultLogic bad;
            bad.prepare(g.member);
        },
        "total = 1000000"));
}

// ---- battle stage select --------------------------------------------------

struct VsFixture {
    VsFixture() {
        list.count = 6;
        // Gives stage numbers 0, 3, 6, 9, 2, 5, so after the first entry list index and stage
        // number differ and code that mixes them up fails.
        for (int i = 0; i < 6; ++i) list.numbers[i] = (i * 3) % 10;
        member.stageList = &list;
        member.stageCount = 6;
        member.handicap1 = 3;
        member.handicap2 = 3;
    }
    Game::VsGame::Vs2DStageList list;
    DispMemberVsSelect member;
};

TEST_F(SelectScreens, VsHandicapsMoveInOneToTenForBothPlayersInOneFrame) {
    VsFixture f;
    f.member.handicap1 = 10;
    f.member.handicap2 = 1;
    VsSelectLogic vs;
    vs.open(f.member);
    // Both players push past their end in the same frame: neither value changes and neither makes
    // a sound.
    vs.frame(pressed(pad::kR), pressed(pad::kL), k30Hz);
    EXPECT_EQ(vs.handicaps[0], 10);
    EXPECT_EQ(vs.handicaps[1], 1);
    EXPECT_EQ(sounds(vs_select_se::kHandicapUp) + sounds(vs_select_se::kHandicapDown), 0);
    // With R and L together at 10 the step up has no room, so only the step down counts and gives
    // 9. The single down sound belongs to player one, the single up sound to player two.
    vs.frame(pressed(pad::kR | pad::kL), pressed(pad::kR), k30Hz);
    EXPECT_EQ(vs.handicaps[0], 9);
    EXPECT_EQ(vs.handicaps[1], 2);
    EXPECT_EQ(sounds(vs_select_se::kHandicapDown), 1);
    EXPECT_EQ(sounds(vs_select_se::kHandicapUp), 1);
    // Five creatures per handicap point: 9 gives 45 and 2 gives 10.
    EXPECT_EQ(vs.creatureCounts[0], 45);
    EXPECT_EQ(vs.creatureCounts[1], 10);
}

TEST_F(SelectScreens, VsEndOfTheListBuzzesEveryFifteenFramesWhileHeld) {
    VsFixture f;
    VsSelectLogic vs;
    vs.open(f.member);
    // Frames are counted from 1 and the loop ends at the third buzz or after 50 frames. Only the
    // distances between buzzes are checked, not when the first one comes.
    int buzzFrames[3] = {}, n = 0;
    for (int frame = 1; frame <= 50 && n < 3; ++frame) {
        const int before = sounds(vs_select_se::kEndBuzz);
        vs.frame(held(pad::kUp), PadWords{}, k30Hz);
        if (sounds(vs_select_se::kEndBuzz) != before) buzzFrames[n++] = frame;
    }
    ASSERT_EQ(n, 3);
    EXPECT_EQ(buzzFrames[1] - buzzFrames[0], 15);
    EXPECT_EQ(buzzFrames[2] - buzzFrames[1], 15);
    EXPECT_EQ(vs.cursor, 0);
    // A change of direction acts at once, without waiting out the buzz interval.
    vs.frame(held(pad::kDown), PadWords{}, k30Hz);
    EXPECT_EQ(vs.cursor, 1);
    EXPECT_EQ(sounds(vs_select_se::kRow), 1);
    // List index 1 is stage 3, so the name is 4773_00.
    EXPECT_EQ(vs.cursorNameTag(), ::Screen::tag("4773_00"));
}

TEST_F(SelectScreens, VsLastWinnerCountsUpAtFrame35AndThePortraitsTurn) {
    VsFixture f;
    f.member.wins1 = 3;
    f.member.wins2 = 2;
    f.member.lastWinner = 0;
    VsSelectLogic vs;
    vs.open(f.member);
    // The last winner's counter opens one short of the real 3, so that the win can be counted up
    // on screen.
    EXPECT_EQ(vs.shownWins[0], 2);
    EXPECT_STREQ(vsKestoPortrait(vs.portraits[0]), "timg/kesto003.bti");
    // The count comes on frame 35: after 34 frames there must be no sound yet.
    for (int i = 0; i < 34; ++i) vs.frame(PadWords{}, PadWords{}, k30Hz);
    EXPECT_EQ(sounds(vs_select_se::kWinCounts), 0);
    vs.frame(PadWords{}, PadWords{}, k30Hz);
    EXPECT_EQ(sounds(vs_select_se::kWinCounts), 1);
    EXPECT_EQ(vs.shownWins[0], 3);
    EXPECT_EQ(vs.bouncingCounter, 0);
    // Time for the portraits' turn to finish. The spin must end on exactly 0, with the new
    // pictures in place.
    for (int i = 0; i < 8; ++i) vs.frame(PadWords{}, PadWords{}, k30Hz);
    EXPECT_EQ(vs.spinAngle, 0.0f);
    EXPECT_STREQ(vsKestoPortrait(vs.portraits[0]), "timg/kesto004.bti");
    EXPECT_STREQ(vsWemmuPortrait(vs.portraits[1]), "timg/wemi002.bti");

    VsFixture g;
    g.member.wins1 = 1;
    g.member.wins2 = 4;
    // Neither player's index, so both counters show their full wins from the start and nothing
    // counts up.
    g.member.lastWinner = 7;
    VsSelectLogic none;
    none.open(g.member);
    for (int i = 0; i < 40; ++i) none.frame(PadWords{}, PadWords{}, k30Hz);
    EXPECT_EQ(none.shownWins[0], 1);
    EXPECT_EQ(none.shownWins[1], 4);
    // Still the one sound from the first screen, as the log runs on through both.
    EXPECT_EQ(sounds(vs_select_se::kWinCounts), 1);
}

TEST_F(SelectScreens, VsBCancelsOnlyWhileZoomingIn) {
    VsFixture f;
    VsSelectLogic vs;
    vs.open(f.member);
    vs.frame(pressed(pad::kA), PadWords{}, k30Hz);
    EXPECT_EQ(vs.dive, VsDiveState::ZoomingIn);
    // One launch for each of the two pods.
    EXPECT_EQ(sounds(vs_select_se::kPodLaunch), 2);
    for (int i = 0; i < 10; ++i) vs.frame(PadWords{}, PadWords{}, k30Hz);
    vs.frame(pressed(pad::kB), PadWords{}, k30Hz);
    EXPECT_EQ(vs.dive, VsDiveState::ZoomingOut);
    EXPECT_EQ(sounds(vs_select_se::kCancel), 1);
    int frames = 0;
    while (vs.dive == VsDiveState::ZoomingOut && frames < 300) {
        vs.frame(PadWords{}, PadWords{}, k30Hz);
        ++frames;
    }
    ASSERT_EQ(vs.dive, VsDiveState::Selecting);
    // The zoom has to land exactly on 1, or the select screen would stay slightly enlarged after a
    // cancel.
    EXPECT_EQ(vs.zoom, 1.0f);
    // 400 is the distance from the centre (320, 240) to a corner of a 640 by 480 picture, so both
    // pods are outside it again.
    for (const VsPod& pod : vs.pods) EXPECT_GE(std::hypot(pod.x - 320, pod.y - 240), 400.0f);

    // Decided: B does nothing, the pods land and the scene ends decided.
    vs.frame(pressed(pad::kA), PadWords{}, k30Hz);
    for (int i = 0; i < 30 && vs.dive != VsDiveState::Decided; ++i) vs.frame(PadWords{}, PadWords{}, k30Hz);
    ASSERT_EQ(vs.dive, VsDiveState::Decided);
    EXPECT_EQ(vs.zoom, 2.2f);
    const VsZoomView view = vs.zoomView();
    // The zoom of 2.2 multiplies the base scale of 0.95, giving 2.09. The spot takes the inverse,
    // about 0.455, which cancels the zoom.
    EXPECT_FLOAT_EQ(view.screenScale, 0.95f * 2.2f);
    EXPECT_FLOAT_EQ(view.offsetX, 290.0f - 15.2f);
    EXPECT_FLOAT_EQ(view.spotScale, 1.0f / 2.2f);
    EXPECT_LT(vs.brightness, 1.0f);
    // Once decided there is no way back: the state holds and the cancel count stays at the 1 from
    // before.
    vs.frame(pressed(pad::kB), PadWords{}, k30Hz);
    EXPECT_EQ(vs.dive, VsDiveState::Decided);
    EXPECT_EQ(sounds(vs_select_se::kCancel), 1);
    for (int i = 0; i < 300 && !vs.endRequested; ++i) vs.frame(PadWords{}, PadWords{}, k30Hz);
    ASSERT_TRUE(vs.endRequested);
    EXPECT_EQ(sounds(vs_select_se::kPodLands), 2);
    // Both silhouettes at full size inside the dive picture.
    for (const VsPod& pod : vs.pods) {
        // A silhouette passes when part of it overlaps the 336 by 240 picture: with size 50 its x
        // may lie anywhere between -50 and 336.
        const VsSilhouette s = vsPodSilhouette(pod);
        EXPECT_EQ(s.size, 50.0f);
        EXPECT_GT(s.x + s.size, 0.0f);
        EXPECT_LT(s.x, 336.0f);
        EXPECT_GT(s.y + s.size, 0.0f);
        EXPECT_LT(s.y, 240.0f);
    }
    EXPECT_EQ(f.member.result, 1);
    // onClosed returns 3 after a decided stage and 2 after leaving by B.
    EXPECT_EQ(vs.onClosed(), 3);
}

// Z opens the rules; right turns to the second page at the quarter turn,
// R there changes no handicap, B closes them.
TEST_F(SelectScreens, VsRulesTurnTheirPageAndHoldTheHandicaps) {
    VsFixture f;
    VsSelectLogic vs;
    vs.open(f.member);
    vs.frame(pressed(pad::kZ), PadWords{}, k30Hz);
    EXPECT_FALSE(vs.rules.hidden());
    // With the rules up, R turns the page and no longer raises the handicap, which stays at 3.
    vs.frame(pressed(pad::kR), PadWords{}, k30Hz);
    EXPECT_EQ(vs.handicaps[0], 3);
    EXPECT_TRUE(vs.flipping);
    // Starts at 1 because the frame with the press already counts toward the turn.
    int frames = 1;
    while (vs.rulePage == 0 && frames < 20) {
        vs.frame(PadWords{}, PadWords{}, k30Hz);
        ++frames;
    }
    // The page number changes halfway through the flip, when the sheet is edge on, and the flip
    // then goes on until the offset is back at 0.
    EXPECT_EQ(frames, 7);
    for (int i = 0; i < 10; ++i) vs.frame(PadWords{}, PadWords{}, k30Hz);
    EXPECT_FALSE(vs.flipping);
    EXPECT_EQ(vs.pageOffset, 0.0f);
    vs.frame(pressed(pad::kB), PadWords{}, k30Hz);
    EXPECT_EQ(vs.rules.state, SlideWindow::kClosing);
    EXPECT_FALSE(vs.quitAsked);
    // One sound each for opening, turning the page and closing.
    EXPECT_EQ(sounds(vs_select_se::kRules), 3);
}

TEST_F(SelectScreens, VsLeavingWritesOneThenTwoWithIndexAndHandicaps) {
    VsFixture f;
    f.member.initialIndex = 2;
    VsSelectLogic vs;
    vs.open(f.member);
    // Moves the handicaps from 3 and 3 to 4 and 2, so the values found in the member at the end
    // cannot be the ones it came with.
    vs.frame(pressed(pad::kR), pressed(pad::kL), k30Hz);
    vs.frame(pressed(pad::kB), PadWords{}, k30Hz);
    EXPECT_TRUE(vs.quitAsked);
    // Answering no leaves the result at 0 and the screen open for another B.
    vs.answerQuit(0);
    EXPECT_EQ(f.member.result, 0);
    vs.frame(pressed(pad::kB), PadWords{}, k30Hz);
    vs.answerQuit(1);
    EXPECT_EQ(f.member.result, 1);
    EXPECT_TRUE(vs.endRequested);
    EXPECT_EQ(vs.onClosed(), 2);
    EXPECT_EQ(f.member.chosenIndex, 2);
    EXPECT_EQ(f.member.handicap1, 4);
    EXPECT_EQ(f.member.handicap2, 2);
}

TEST_F(SelectScreens, VsStagePicturesByNumberAndTheCountChecked) {
    EXPECT_STREQ(vsStagePictureName(0), "timg/otegaru.bti");
    EXPECT_STREQ(vsStagePictureName(9), "timg/tile.bti");
    EXPECT_STREQ(vsStagePictureName(10), kVsMissingPicture);
    EXPECT_STREQ(vsStagePictureName(-1), kVsMissingPicture);
    for (int n = 0; n < 10; ++n) {
        // Seven characters and the end mark fill this exactly, so it only suits one-digit stage
        // numbers.
        char text[8];
        std::snprintf(text, sizeof text, "477%d_00", n);
        EXPECT_EQ(vsStageNameTag(n), ::Screen::tag(text));
    }
    VsFixture f;
    VsSelectLogic vs;
    vs.open(f.member);
    EXPECT_STREQ(vs.pictureOf(3), "timg/tile.bti"); // list index 3 is stage 9
    // List index 2 is stage 6.
    EXPECT_STREQ(vs.pictureOf(2), "timg/nobinobi.bti");
    EXPECT_TRUE(panicsWith([] { checkedVsStageCount(4); }, "stage count = 4"));
    EXPECT_TRUE(panicsWith([] { checkedVsStageCount(11); }, "stage count = 11"));
    // One past the last of the six entries, which stops the program and does not return a stage.
    EXPECT_TRUE(panicsWith([&] { f.list.getStageNo(6); }, "ZANNEN"));
}

// Test mode needs the debug heap parent a test sets; it shows its own
// member, and A only sounds.
TEST_F(SelectScreens, VsTestModeOnlyWithADebugHeapParent) {
    EXPECT_TRUE(panicsWith(
        [] {
            VsSelectLogic vs;
            vs.openTestMode();
        },
        "Z2Assert"));
    EXPECT_TRUE(panicsWith([] { setDebugHeapParent(nullptr); }, "Z2Assert"));
    EXPECT_CHILD_OK(heaptest::inChild([] {
        QKRExpHeap* root = heaptest::makeRoot(4u << 20);
        // The parent heap must be set before openTestMode, which stops without one.
        setDebugHeapParent(root);
        {
            VsSelectLogic vs;
            vs.openTestMode();
            HCHECK(gTestMode);
            HCHECK(vs.testHeap != nullptr);
            HCHECK_EQ(vs.stageCount, 10);
            HCHECK_EQ(vs.handicaps[0], 3);
            HCHECK_EQ(vs.shownWins[0], 1);
            // Here index and stage number agree, unlike in the fixture's list.
            HCHECK_EQ(vs.stageNo(7), 7);
            vs.frame(pressed(pad::kA), PadWords{}, k30Hz);
            HCHECK(vs.dive == VsDiveState::Selecting);
            HCHECK_EQ(sounds(vs_select_se::kDecide), 1);
            // Test mode ignores the answer: even a yes leaves the result at 0.
            vs.answerQuit(1);
            HCHECK_EQ(vs.member->result, 0);
        }
    }));
}

// At 60 Hz an icon drops 20 units in 8 frames; the bounce takes 10 frames at
// any rate; one sinking out finishes before it drops back.
TEST_F(SelectScreens, VsHandicapIconsDropAndBounceAtAnyRate) {
    struct Case {
        FrameStep step;
        int dropFrames;
    };
    // The drop of 20 follows the time scale: 5 units a frame at 30 Hz take 4 frames, 2.5 at 60 Hz
    // take 8. The bounce counts calls instead and takes 10 in both cases, although the 60 Hz step
    // has no tick.
    for (const Case& c : {Case{k60Hz, 8}, Case{k30Hz, 4}}) {
        VsHandicapColumn column;
        column.reset(3);
        // With a handicap of 3 slots 0 to 2 are in use, so slot 3 is the one that comes in when
        // the count goes to 4.
        ASSERT_EQ(column.slots[3].state, VsHandicapColumn::kOut);
        int frames = 0;
        while (column.slots[3].offset > 0.0f) {
            column.update(4, c.step);
            ++frames;
        }
        EXPECT_EQ(frames, c.dropFrames);
        int bounce = 0;
        while (column.slots[3].state != VsHandicapColumn::kIn && bounce < 30) {
            column.update(4, c.step);
            // The bounce only goes upward from the resting place and never sinks below it.
            EXPECT_LE(column.slots[3].offset, 0.0f);
            ++bounce;
        }
        EXPECT_EQ(bounce, 10);
    }
    VsHandicapColumn column;
    column.reset(4);
    column.update(3, k30Hz);
    EXPECT_EQ(column.slots[3].state, VsHandicapColumn::kRising);
    // The handicap goes back up while slot 3 is still sinking out. The slot must finish first,
    // since turning round midway would make the icon jump.
    column.update(4, k30Hz);
    EXPECT_EQ(column.slots[3].state, VsHandicapColumn::kRising);
    // Together with the two updates above this makes four frames of 5 units, the whole 20, so the
    // slot is out now.
    for (int i = 0; i < 2; ++i) column.update(4, k30Hz);
    EXPECT_EQ(column.slots[3].state, VsHandicapColumn::kOut);
    // Only the update after it is out starts the new drop.
    column.update(4, k30Hz);
    EXPECT_EQ(column.slots[3].state, VsHandicapColumn::kDropping);
}

} // namespace

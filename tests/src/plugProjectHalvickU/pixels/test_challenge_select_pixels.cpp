// The challenge stage select run as the challenge section runs it: opened
// through the 2D facade over the scene manager on the sample disc's archive,
// driven with a test pad and drawn through the real graphics translator,
// read back from a GL context (under xvfb-run). Each picture of the sample
// archive is a flat colour of its own, so a pixel at a layout's place says
// what shows there.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "FrameTiming.h"
#include "Game/Sections/VsGameStates.h"
#include "Halvick/ChallengeSelect2D.h"
#include "tests/support/sample_disc_hud.h"
#include "tests/support/sample_disc_selects.h"
#include "tests/support/sample_disc_smenu.h"
#include "tests/support/scene_pixels.h"

// The presentation's developer trace of 3D material packets, which the
// screens' libraries bring along: never on here.
bool pc_gx_q3d_trace_frame() { return false; }

namespace {

namespace sc = zbtest::sample_colours;
namespace sl = zbtest::select_layout;
using zbtest::scene_pixels::digitsInRow;
using zbtest::scene_pixels::pixelInBox;
using zbtest::scene_pixels::tunedBoxShows;
using Stage = Game::VsGame::Challenge2DStage;

class SelectRunMgr final : public newScreen::Mgr {
public:
    SelectRunMgr() {
        setLoader(loader);
        loader.serve("res_challengeSelect.szs", zbtest::challenge_select_rarc());
        createSceneHeap();
    }
    zbtest::SyncSceneLoader loader;
};
using SelectRun = zbtest::scene_pixels::SceneRun<SelectRunMgr>;

// Stages 0..12 opened; the cursor's stage 2 with twelve red creatures, a
// one-player hi-score of 4321, seven floors and three of spray A.
struct SampleStages {
    SampleStages() {
        for (int i = 0; i < 30; ++i) {
            for (int table = 0; table < 2; ++table) {
                for (std::int32_t& score : scores[i][table]) score = -1;
                list.stages[i].scores[table] = Game::Highscore(scores[i][table], 3);
            }
            list.stages[i].number = i + 1;
            if (i <= 12) list.stages[i].flags = Stage::kOpen;
        }
        list.stages[2].zibbis.getCount(1, 0) = 12;
        list.stages[2].floors = 7;
        list.stages[2].sprays[1] = 3;
        scores[2][0][0] = 4321;
    }
    Game::VsGame::Challenge2DStageList list;
    std::int32_t scores[30][2][3];
};

// The frame's pixels of a colour, one in every four by four.
int screenPixelsOf(const sc::Rgb& colour) {
    int found = 0;
    for (int y = 0; y < zbtest::gl_height(); y += 4)
        for (int x = 0; x < zbtest::gl_width(); x += 4) {
            const std::array<uint8_t, 4> seen = zbtest::gl_read_pixel(x, y);
            bool near = true;
            for (int i = 0; i < 3; ++i) near = near && std::abs(int(seen[size_t(i)]) - int(colour[size_t(i)])) <= 6;
            found += near ? 1 : 0;
        }
    return found;
}

// The frame's pixels of a gauge's bar and of its pips, in a box round the
// gauge and its pips wide enough for the layout's shrink.
std::pair<int, int> gaugePixels(int gauge) {
    const float x0 = sl::kGaugeX[gauge] - 24.0f,
                x1 = sl::kGaugeX[gauge] + sl::kGaugeWidth + 4.0f + sl::kPipSize + 24.0f;
    const float y0 = sl::kGaugeY - 24.0f, y1 = sl::kGaugeY + sl::kGaugeHeight + 24.0f;
    const float sx = 640.0f / float(zbtest::gl_width()), sy = 480.0f / float(zbtest::gl_height());
    std::pair<int, int> found{0, 0};
    for (int row = 0; row < zbtest::gl_height(); ++row) {
        for (int column = 0; column < zbtest::gl_width(); ++column) {
            const float x = (float(column) + 0.5f) * sx, y = (float(row) + 0.5f) * sy;
            if (x < x0 || x > x1 || y < y0 || y > y1) continue;
            const std::array<uint8_t, 4> seen = zbtest::gl_read_pixel(column, zbtest::gl_height() - 1 - row);
            const auto near = [&seen](const sc::Rgb& colour) {
                for (int i = 0; i < 3; ++i)
                    if (std::abs(int(seen[size_t(i)]) - int(colour[size_t(i)])) > 6) return false;
                return true;
            };
            found.first += near(sc::kSelectGaugeBar) ? 1 : 0;
            found.second += near(sc::kSelectGaugePip) ? 1 : 0;
        }
    }
    return found;
}

Halvick::DispMemberChallengeSelect* selectMember(SelectRun& run) {
    return static_cast<Halvick::DispMemberChallengeSelect*>(run.facade.memberWhileCurrent(
        10039, Halvick::DispMemberChallengeSelect::kOwner, Halvick::DispMemberChallengeSelect::kMember));
}

} // namespace

// The grid with the stages' flowers and the cursor stage's hi-score and
// red count; A opens the play-mode panel over a veil, A again sends the squad leaping into
// the panel, and when they are in the member holds the chosen stage for one
// player.
TEST(ChallengeSelectPixels, TheGridItsValuesAndTheChoice) {
    ASSERT_TRUE(zbtest::scene_pixels::translatorReady()) << "needs a display with GL 3.3 (run under xvfb-run)";
    SelectRun run;
    // At 60 frames a second, a game tick on every frame.
    frame_timing::setForTest(0.5f, true);
    SampleStages stages;
    Halvick::DispMemberChallengeSelect member;
    member.stageList = &stages.list;
    member.startStage = 2;
    ASSERT_TRUE(run.facade.openWithMember(10039, member));
    run.frames(40);
    ASSERT_EQ(run.mgr->getCurrentSceneType(), 10039);
    run.draw();
    EXPECT_TRUE(tunedBoxShows(sl::panelX(2), sl::panelY(2), sl::kFlowerSize, sl::kFlowerSize, sc::kSelectLeaf))
        << "the opened stage's leaf";
    EXPECT_TRUE(tunedBoxShows(sl::panelX(20), sl::panelY(20), sl::kFlowerSize, sl::kFlowerSize, sc::kSelectSeed))
        << "a closed stage's seed";
    EXPECT_TRUE(tunedBoxShows(300.0f, 10.0f, 40.0f, 20.0f, sc::kSelectBack)) << "the back above the grid";
    // (Plates draw at their layout places in this run.)
    EXPECT_TRUE(zbtest::scene_pixels::boxShows(sl::kEffectMark.x + 3.0f, sl::kEffectMark.y + 3.0f, 10.0f, 10.0f,
                                               sc::kSelectEffectMark))
        << "the effect pane the layout hides, shown";
    // The places beyond the value's digits stay clear.
    EXPECT_EQ(digitsInRow(40.0f), "4321") << "the hi-score's digits";
    EXPECT_EQ(digitsInRow(40.0f + 2.0f * 36.0f), "12") << "the red creatures' digits";
    // Spray A's gauge full with its three pips, spray B's empty: counted
    // round each gauge, as the layout's shrink moves them a little.
    const std::pair<int, int> gaugeA = gaugePixels(0), gaugeB = gaugePixels(1);
    EXPECT_GE(gaugeA.first, 8) << "spray A's full bar";
    EXPECT_GE(gaugeA.second, 3) << "spray A's three pips";
    EXPECT_EQ(gaugeB.first, 0) << "spray B's empty bar";
    EXPECT_EQ(gaugeB.second, 0) << "spray B's hidden pips";

    run.frame(PC_PAD_A);
    run.frames(60);
    ASSERT_NE(selectMember(run), nullptr);
    EXPECT_EQ(selectMember(run)->state, 0) << "the play-mode panel asks first";
    run.draw();
    EXPECT_TRUE(tunedBoxShows(sl::kPlayModeX + 100.0f, sl::kPlayModeY + 60.0f, 80.0f, 80.0f, sc::kSelectPlayMode))
        << "the play-mode panel";
    for (int c = 0; c < 2; ++c)
        EXPECT_TRUE(tunedBoxShows(sl::kCaptainIconX[c] + 12.0f, sl::kCaptainIconY + 12.0f, 40.0f, 40.0f,
                                  sc::kSelectCaptainIcons[c]))
            << "captain " << c + 1 << "'s stock icon";
    // The one player's captain wiped in under his label.
    const sl::PaneBox& oneCaptain = sl::kCaptainPictures[0];
    EXPECT_TRUE(tunedBoxShows(oneCaptain.x + 12.0f, oneCaptain.y + 8.0f, 40.0f, 32.0f, sc::kSelectCaptainPictures[0]))
        << "the one player's captain";
    // The veil (0, 0, 80 at 200) darkens the grid round the panel.
    EXPECT_TRUE(tunedBoxShows(0.0f, 400.0f, 40.0f, 40.0f, {4, 15, 69})) << "the veil over the back";

    run.frame(PC_PAD_A);
    ASSERT_NE(selectMember(run), nullptr);
    EXPECT_EQ(selectMember(run)->state, 1);
    // The grid stays drawn while the squad leaps: the twelve red ones fly.
    run.frames(10);
    run.draw();
    EXPECT_GT(screenPixelsOf(sc::kSelectLeapers[0]), 0) << "no red leaper in flight";
    EXPECT_TRUE(tunedBoxShows(sl::panelX(20), sl::panelY(20), sl::kFlowerSize, sl::kFlowerSize, sc::kSelectSeed));
    int state = -1, stage = -1, players = -1;
    for (int frame = 0; frame < 600 && state != 3; ++frame) {
        run.frame();
        if (Halvick::DispMemberChallengeSelect* now = selectMember(run)) {
            state = now->state;
            stage = now->stage;
            players = now->players;
        }
    }
    EXPECT_EQ(state, 3);
    EXPECT_EQ(stage, 2);
    EXPECT_EQ(players, 0);
}

// B on the grid asks the quit question: its window slides in over the grid
// with the select waiting; B in the window stays (the window goes, the
// select takes its pad again), and the window's leave, the choice it starts
// on, ends the select without a stage.
TEST(ChallengeSelectPixels, BAsksTheQuitQuestionWhoseAnswerStaysOrLeaves) {
    ASSERT_TRUE(zbtest::scene_pixels::translatorReady()) << "needs a display with GL 3.3 (run under xvfb-run)";
    namespace ml = zbtest::smenu_layout;
    SelectRun run;
    frame_timing::setForTest(0.5f, true);
    SampleStages stages;
    Halvick::DispMemberChallengeSelect member;
    member.stageList = &stages.list;
    ASSERT_TRUE(run.facade.openWithMember(10039, member));
    run.frames(40);
    // B, then a frame drawn with the window's plate in the screen's middle
    // or not (the window is drawn at its layout's own scale, and shows from
    // its second drawn frame); the member's state meanwhile.
    const float middleX = ml::kPlateX + ml::kPlateWidth / 2.0f, middleY = ml::kPlateY + ml::kPlateHeight / 2.0f;
    const auto pressB = [&] {
        run.frame(PC_PAD_B);
        run.frames(40);
        run.draw();
        run.draw();
        const bool window =
            zbtest::scene_pixels::boxShows(middleX - 40.0f, middleY - 40.0f, 80.0f, 80.0f, sc::kSelectQuitWindow);
        return std::pair<bool, int>(window, selectMember(run) ? selectMember(run)->state : -1);
    };
    EXPECT_EQ(pressB(), std::make_pair(true, 0)) << "the quit window, the select waiting for the answer";
    EXPECT_EQ(pressB(), std::make_pair(false, 0)) << "B in the window stays; the window went";

    run.frame(PC_PAD_B);
    run.frames(80);
    // The window starts on leaving.
    run.frame(PC_PAD_A);
    int state = -1;
    for (int frame = 0; frame < 120 && state != 2; ++frame) {
        run.frame();
        if (Halvick::DispMemberChallengeSelect* now = selectMember(run)) state = now->state;
    }
    EXPECT_EQ(state, 2) << "left without a stage";
}

// Z over the grid slides the rules window in over a veil, its plate at the
// grid's middle; Z again slides it away and the grid shows there again.
TEST(ChallengeSelectPixels, ZSlidesTheRulesWindowInAndOut) {
    ASSERT_TRUE(zbtest::scene_pixels::translatorReady()) << "needs a display with GL 3.3 (run under xvfb-run)";
    SelectRun run;
    frame_timing::setForTest(0.5f, true);
    SampleStages stages;
    Halvick::DispMemberChallengeSelect member;
    member.stageList = &stages.list;
    ASSERT_TRUE(run.facade.openWithMember(10039, member));
    run.frames(40);
    const sl::PaneBox& window = sl::kRulesWindow;
    const float middleX = window.x + window.width / 2.0f - 40.0f, middleY = window.y + window.height / 2.0f - 40.0f;
    run.draw();
    EXPECT_FALSE(tunedBoxShows(middleX, middleY, 80.0f, 80.0f, sc::kSelectRulesWindow)) << "no window at first";
    run.frame(PC_PAD_Z);
    run.frames(30);
    run.draw();
    EXPECT_TRUE(tunedBoxShows(middleX, middleY, 80.0f, 80.0f, sc::kSelectRulesWindow)) << "the rules window";
    run.frame(PC_PAD_Z);
    run.frames(30);
    run.draw();
    EXPECT_FALSE(tunedBoxShows(middleX, middleY, 80.0f, 80.0f, sc::kSelectRulesWindow)) << "the window went";
}

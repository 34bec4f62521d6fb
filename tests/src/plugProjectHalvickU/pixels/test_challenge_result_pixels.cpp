// The challenge result run as the challenge section runs it: opened through
// the 2D facade over the scene manager on the sample disc's archive, drawn
// through the real graphics translator and read back from a GL context
// (under xvfb-run): the counted values, the total in the stage's list at
// its rank, the flowered icons and the A prompt, then A closing the member.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FrameTiming.h"
#include "Game/GameConfig.h"
#include "Game/Sections/VsGameStates.h"
#include "Halvick/ChallengeResult2D.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "tests/src/plugProjectHalvickU/challenge_result_sample.h"
#include "tests/support/sample_disc_selects.h"
#include "tests/support/scene_pixels.h"

namespace {

namespace sc = zbtest::sample_colours;
namespace rl = zbtest::challenge_result_layout;
using zbtest::scene_pixels::boxShows;
using zbtest::scene_pixels::digitsInRow;
using zbtest::scene_pixels::tunedBoxShows;

// The seed the random generator starts from.
constexpr std::uint32_t kFirstSeed = 1;

class ResultRunMgr final : public newScreen::Mgr {
public:
    ResultRunMgr() {
        setLoader(loader);
        loader.serve("res_challengeResult.szs", zbtest::challenge_result_rarc());
        createSceneHeap();
    }
    zbtest::SyncSceneLoader loader;
};
using ResultRun = zbtest::scene_pixels::SceneRun<ResultRunMgr>;

Halvick::DispMemberChallengeResult* resultMember(ResultRun& run) {
    return static_cast<Halvick::DispMemberChallengeResult*>(run.facade.memberWhileCurrent(
        10040, Halvick::DispMemberChallengeResult::kOwner, Halvick::DispMemberChallengeResult::kMember));
}

Halvick::TChallengeResult* resultScreen(ResultRun& run) {
    ::Screen::SceneBase* scene = run.mgr->getCurrentScene();
    auto* holder = scene ? dynamic_cast<Halvick::TChallengeResultScene*>(scene) : nullptr;
    return holder ? dynamic_cast<Halvick::TChallengeResult*>(holder->mainObj) : nullptr;
}

// The rows of digits from the total down, each read once (a row is read
// on every line through it).
std::vector<std::string> rowsFromTop() {
    std::vector<std::string> rows;
    std::string last;
    for (float top = rl::kTotalY - 20.0f; top < 470.0f; top += 2.0f) {
        const std::string shown = digitsInRow(top);
        if (!shown.empty() && shown != last) rows.push_back(shown);
        last = shown;
    }
    return rows;
}

} // namespace

// A cleared stage's total of 195 over a table of 980, 150 and 120: counted,
// it stands in the list's second row with 980 above it and 150 below, the icons show the
// flower, the closing ribbon is up and the prompt waits; A (the exhibition setting on, so no save
// flow) ends the scene and the member is closed.
TEST(ChallengeResultPixels, TheTotalStandsInTheListAtItsRank) {
    ASSERT_TRUE(zbtest::scene_pixels::translatorReady()) << "needs a display with GL 3.3 (run under xvfb-run)";
    ResultRun run;
    frame_timing::setForTest(0.5f, true);
    // The carriers' order and the sparkles' intervals are drawn at random:
    // the generator's first seed, whatever ran before, so that the
    // carriers resting over the list are where a run of its own puts them.
    pc_srand(kFirstSeed);
    zbtest::SampleChallengeResult sample(980, 150, 120);
    Halvick::DispMemberChallengeResult member;
    member.record = &sample.record;
    ASSERT_TRUE(run.facade.openWithMember(10040, member));
    run.frames(2);
    ASSERT_EQ(run.mgr->getCurrentSceneType(), 10040);
    Halvick::TChallengeResult* screen = resultScreen(run);
    ASSERT_NE(screen, nullptr);
    for (int frame = 0; frame < 3000 && screen->logic.phase != 6; ++frame) run.frame();
    ASSERT_EQ(screen->logic.phase, 6);
    run.frames(20);
    // The new score pulses between white and yellow: its digits are read
    // where the pulse is back at white.
    ASSERT_TRUE(screen->logic.flashOn);
    for (int frame = 0; frame < 60 && screen->logic.flashLevel > 0.05f; ++frame) run.frame();
    run.draw();
    const std::vector<std::string> rows = rowsFromTop();
    ASSERT_GE(rows.size(), 5u) << ::testing::PrintToString(rows);
    EXPECT_EQ(rows[0], "195") << "the total";
    EXPECT_EQ(rows[1], "1203045") << "the money, creatures and time bonus";
    EXPECT_EQ(rows[2], "980") << "rank 1 keeps its score";
    EXPECT_EQ(rows[3], "195") << "the total at rank 2";
    EXPECT_EQ(rows[4], "150") << "the old rank 2 dropped below it";
    EXPECT_EQ(sample.scores[1], 195) << "the table holds the new score";
    EXPECT_TRUE(tunedBoxShows(rl::kIconX + 4.0f, rl::kIconY + 4.0f, 24.0f, 24.0f, sc::kSelectFlower))
        << "the first icon's flower";
    // (the result's screen is drawn at the layout's own scale)
    EXPECT_TRUE(boxShows(rl::kPromptX + 8.0f, rl::kPromptY + 8.0f, 24.0f, 14.0f, sc::kResultPrompt)) << "the A prompt";
    EXPECT_TRUE(tunedBoxShows(300.0f, 20.0f, 40.0f, 20.0f, sc::kResultBack)) << "the back";
    EXPECT_TRUE(boxShows(rl::kRibbonX + 20.0f, rl::kRibbonY + 6.0f, rl::kRibbonWidth - 40.0f, rl::kRibbonHeight - 12.0f,
                         sc::kResultRibbon))
        << "the closing ribbon";

    Game::gameConfig.parms.E3version.value = 1;
    run.frame(PC_PAD_A);
    ASSERT_NE(resultMember(run), nullptr);
    EXPECT_EQ(resultMember(run)->state, 1);
    int state = -1;
    for (int frame = 0; frame < 120 && state != 2; ++frame) {
        run.frame();
        if (Halvick::DispMemberChallengeResult* now = resultMember(run)) state = now->state;
    }
    Game::gameConfig.parms.E3version.value = 0;
    EXPECT_EQ(state, 2);
}

namespace {

// A result run on the sample disc's archive, its screen waiting at the
// start of its count.
struct OpenResult {
    explicit OpenResult(ResultRun& run_) : run(run_) {
        frame_timing::setForTest(0.5f, true);
        pc_srand(kFirstSeed);
        member.record = &sample.record;
        opened = run.facade.openWithMember(10040, member);
        run.frames(2);
        screen = resultScreen(run);
    }
    ResultRun& run;
    zbtest::SampleChallengeResult sample{980, 150, 120};
    Halvick::DispMemberChallengeResult member;
    bool opened = false;
    Halvick::TChallengeResult* screen = nullptr;
};

// The colour of `top` at the alpha over `under`.
sc::Rgb blended(const sc::Rgb& top, const sc::Rgb& under, int alpha) {
    sc::Rgb out{};
    for (size_t i = 0; i < 3; ++i) out[i] = std::uint8_t((top[i] * alpha + under[i] * (255 - alpha) + 127) / 255);
    return out;
}

} // namespace

// Waiting for A: the sparkles show at their panes while they play and are
// gone at rest; the prompt's alpha is the layout's colour animation's (full
// before its frame 60, 96 after), so it shows blended over the back.
TEST(ChallengeResultPixels, TheSparklesShowWhilePlayingAndThePromptBreathes) {
    ASSERT_TRUE(zbtest::scene_pixels::translatorReady()) << "needs a display with GL 3.3 (run under xvfb-run)";
    ResultRun run;
    OpenResult open(run);
    ASSERT_TRUE(open.opened);
    ASSERT_NE(open.screen, nullptr);
    Halvick::TChallengeResult& screen = *open.screen;
    Halvick::TChallengeResultScreen& main = *screen.main;
    main.sparkleInterval = 1000000;
    for (int frame = 0; frame < 3000 && screen.logic.phase != 6; ++frame) run.frame();
    ASSERT_EQ(screen.logic.phase, 6);
    run.frames(20);
    ASSERT_EQ(screen.logic.promptFade, 1.0f);
    const auto sparkleAt = [](int i, const sc::Rgb& colour) {
        return tunedBoxShows(rl::kSparkleX + 2.0f, rl::kSparkleY + rl::kSparkleStep * float(i) + 2.0f,
                             rl::kSparkleSize - 4.0f, rl::kSparkleSize - 4.0f, colour);
    };
    const int shown[] = {0, 7, 14, 15, 18};

    ASSERT_FALSE(main.sparkleActive);
    run.draw();
    for (int i : shown) EXPECT_TRUE(sparkleAt(i, sc::kResultBack)) << "sparkle " << i << " at rest";
    main.sparkleInterval = 0;
    main.sparkleTicks = 0;
    run.frame();
    ASSERT_TRUE(main.sparkleActive);
    run.draw();
    for (int i : shown) EXPECT_TRUE(sparkleAt(i, sc::kResultSparkle)) << "sparkle " << i << " playing";
    main.sparkleInterval = 1000000;
    for (int frame = 0; frame < 60 && main.sparkleActive; ++frame) run.frame();
    ASSERT_FALSE(main.sparkleActive);
    run.draw();
    for (int i : shown) EXPECT_TRUE(sparkleAt(i, sc::kResultBack)) << "sparkle " << i << " at rest again";

    struct Case {
        float frame;
        sc::Rgb colour;
    } cases[] = {{10.0f, sc::kResultPrompt},
                 {rl::kPromptDimFrom + 10.0f, blended(sc::kResultPrompt, sc::kResultBack, rl::kPromptDimAlpha)}};
    for (const Case& c : cases) {
        main.anims[0].frame = c.frame;
        run.frame();
        run.draw();
        EXPECT_TRUE(boxShows(rl::kPromptX + 8.0f, rl::kPromptY + 8.0f, 24.0f, 14.0f, c.colour))
            << "the prompt at frame " << c.frame;
    }
}

// The cutscene player in co-op play with both captains in it: the cutscene
// shows its own captain's view alone, the section's split view comes back
// after the last queued one, and outside co-op the view is left alone. The
// scenes are ones the list lacks, which start and end within two frames.
#include <gtest/gtest.h>

#include "Game/GameSystem.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/Sections/BaseGameSection.h"
#include "tests/src/plugProjectTervaneU/navi_fixture.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/fakes/include/Game/hooks/modes.h"
#include "tests/support/fakes/include/hooks/modes.h"

namespace {

using namespace Game;

struct PlainSection : BaseGameSection {};

class MovieCoop : public zbtest::NaviPoolTest {
protected:
    void SetUp() override {
        zbtest::fake::reset_all();
        NaviPoolTest::SetUp();
        gameSystem = &system;
        zbtest::fake::sysVTU::modes().coopTwoCaptains = true;
        section.setPlayerMode(BaseGameSection::kSplitView);
        handPads();
    }
    // The section's view change takes the captains' pads; the section
    // without its player cameras gives them no new ones.
    void handPads() { first->mController = second->mController = &pad; }
    void TearDown() override {
        gameSystem = nullptr;
        NaviPoolTest::TearDown();
        zbtest::fake::reset_all();
    }
    bool coopMarked() const { return zbtest::fake::game::recordKeys().coopCutscene; }
    // Frames until the player is idle again (a few at most).
    void playOut() {
        for (int frame = 0; frame < 8 && movies.mState != MoviePlayer::kStateIdle; ++frame) movies.update(nullptr, nullptr);
    }
    PlainSection section;
    GameSystem system{&section};
    MoviePlayer movies;
};

// The captain is the creature shown when that is a living captain, else the
// captain the cutscene is about, else any living one.
TEST_F(MovieCoop, TheCutsceneShowsItsOwnCaptainsViewAlone) {
    struct Case {
        bool creatureIsSecond, aboutSecond, firstAlive;
        uint32_t view;
    } const cases[] = {{true, false, true, BaseGameSection::kSecondView},
                       {false, true, true, BaseGameSection::kSecondView},
                       {false, false, true, BaseGameSection::kFirstView},
                       {false, false, false, BaseGameSection::kSecondView}};
    for (const Case& c : cases) {
        first->setAlive(c.firstAlive);
        movies.focusCreature = c.creatureIsSecond ? second : nullptr;
        movies.focusNavi = c.aboutSecond ? second : nullptr;
        movies.play(MoviePlayArg("g99_not_listed", Vector3f(), 0.0f));
        EXPECT_TRUE(coopMarked());
        EXPECT_EQ(section.mPlayerMode, c.view) << c.creatureIsSecond << c.aboutSecond << c.firstAlive;
        playOut();
        EXPECT_FALSE(coopMarked());
        if (c.firstAlive) EXPECT_EQ(section.mPlayerMode, uint32_t(BaseGameSection::kSplitView)) << "both views back";
        first->setAlive(true);
        handPads();
    }
}

// A queued cutscene keeps the mark and the view; the split view comes back
// after the last.
TEST_F(MovieCoop, TheSplitViewWaitsForTheLastQueuedCutscene) {
    movies.focusNavi = second;
    movies.play(MoviePlayArg("g99_not_listed", Vector3f(), 0.0f));
    movies.play(MoviePlayArg("g98_not_listed", Vector3f(), 0.0f));
    ASSERT_EQ(movies.mQueued, 1);
    for (int frame = 0; frame < 8 && movies.mQueued > 0; ++frame) movies.update(nullptr, nullptr);
    ASSERT_TRUE(movies.isPlaying()) << "the queued one started";
    EXPECT_TRUE(coopMarked());
    EXPECT_EQ(section.mPlayerMode, uint32_t(BaseGameSection::kSecondView));
    playOut();
    EXPECT_FALSE(coopMarked());
    EXPECT_EQ(section.mPlayerMode, uint32_t(BaseGameSection::kSplitView));
}

TEST_F(MovieCoop, OutsideCoopTheViewIsLeftAlone) {
    zbtest::fake::sysVTU::modes().coopTwoCaptains = false;
    section.setPlayerMode(BaseGameSection::kFirstView);
    movies.focusNavi = second;
    movies.play(MoviePlayArg("g99_not_listed", Vector3f(), 0.0f));
    EXPECT_FALSE(coopMarked());
    EXPECT_EQ(section.mPlayerMode, uint32_t(BaseGameSection::kFirstView));
    playOut();
    EXPECT_EQ(section.mPlayerMode, uint32_t(BaseGameSection::kFirstView));
}

} // namespace

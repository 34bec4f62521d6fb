// The cutscene player in co-op play with both captains in it: a cutscene
// about one of the captains marks co-op's cutscene (the section's views wait
// for its end), the mark stays through the queued ones and goes after the
// last; outside co-op nothing is marked. The scenes are ones the list lacks,
// which start and end within two frames.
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
        first->mController = second->mController = &pad;
    }
    void TearDown() override {
        gameSystem = nullptr;
        NaviPoolTest::TearDown();
        zbtest::fake::reset_all();
    }
    bool coopMarked() const { return zbtest::fake::game::recordKeys().coopCutscene; }
    // Frames until the player is idle again (a few at most).
    void playOut() {
        for (int frame = 0; frame < 8 && movies.mState != MoviePlayer::kStateIdle; ++frame)
            movies.update(nullptr, nullptr);
    }
    PlainSection section;
    GameSystem system{&section};
    MoviePlayer movies;
};

// The captain is the creature shown when that is a living captain, else
// the captain the cutscene is about, else any living one.
TEST_F(MovieCoop, ACutsceneAboutACaptainMarksCoopsCutsceneUntilItsEnd) {
    struct Case {
        bool creatureIsSecond, aboutSecond, firstAlive;
    } const cases[] = {{true, false, false}, {false, true, false}, {false, false, true}, {false, false, false}};
    for (const Case& c : cases) {
        first->setAlive(c.firstAlive);
        movies.focusCreature = c.creatureIsSecond ? second : nullptr;
        movies.focusNavi = c.aboutSecond ? second : nullptr;
        movies.play(MoviePlayArg("g99_not_listed", Vector3f(), 0.0f));
        EXPECT_TRUE(coopMarked()) << c.creatureIsSecond << c.aboutSecond << c.firstAlive;
        playOut();
        EXPECT_FALSE(coopMarked());
    }
}

TEST_F(MovieCoop, TheMarkStaysThroughTheQueuedCutscenesAndGoesAfterTheLast) {
    movies.focusNavi = second;
    movies.play(MoviePlayArg("g99_not_listed", Vector3f(), 0.0f));
    movies.play(MoviePlayArg("g98_not_listed", Vector3f(), 0.0f));
    EXPECT_TRUE(coopMarked());
    ASSERT_EQ(movies.mQueued, 1);
    for (int frame = 0; frame < 8 && movies.mQueued > 0; ++frame) movies.update(nullptr, nullptr);
    ASSERT_TRUE(movies.isPlaying()) << "the queued one started";
    EXPECT_TRUE(coopMarked());
    playOut();
    EXPECT_FALSE(coopMarked());
}

TEST_F(MovieCoop, OutsideCoopNothingIsMarked) {
    zbtest::fake::sysVTU::modes().coopTwoCaptains = false;
    movies.focusNavi = second;
    movies.play(MoviePlayArg("g99_not_listed", Vector3f(), 0.0f));
    EXPECT_TRUE(movies.isPlaying());
    EXPECT_FALSE(coopMarked());
    playOut();
    EXPECT_FALSE(coopMarked());
}

} // namespace

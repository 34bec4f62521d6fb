// The cutscene player in co-op play with both captains in it: a cutscene
// about one of the captains marks co-op's cutscene (the section's views wait
// for its end) and the section's view shows that captain alone, both kept
// through the queued ones and given back after the last or with a stop; the
// pads stay with
// their captains throughout, and the script drives the shown captain's
// camera; outside co-op nothing changes. The scenes are ones the list lacks,
// which start and end within two frames.
#include <gtest/gtest.h>

#include "Game/CameraMgr.h"
#include "Game/GameSystem.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/Sections/BaseGameSection.h"
#include "tests/src/plugProjectTervaneU/navi_fixture.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/fakes/include/Game/hooks/modes.h"
#include "tests/support/fakes/include/Game/hooks/plugProjectBrasselU.h"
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
        for (int i = 0; i < 2; ++i) section.mControllers[i] = &pads[i];
        first->mController = &pads[0];
        second->mController = &pads[1];
    }
    void TearDown() override {
        cameraMgr = nullptr;
        gameSystem = nullptr;
        NaviPoolTest::TearDown();
        zbtest::fake::reset_all();
    }
    bool coopMarked() const { return zbtest::fake::game::recordKeys().coopCutscene; }
    // Each captain still holds his own pad.
    bool padsWithTheirCaptains() const { return first->mController == &pads[0] && second->mController == &pads[1]; }
    // Frames until the player is idle again (a few at most).
    void playOut() {
        for (int frame = 0; frame < 8 && movies.mState != MoviePlayer::kStateIdle; ++frame)
            movies.update(nullptr, nullptr);
    }
    PlainSection section;
    GameSystem system{&section};
    MoviePlayer movies;
    Controller pads[2] = {Controller(0), Controller(1)};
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

// The screen shows the cutscene's captain alone, and both captains again
// after it; no pad moves to or from either captain on the way.
TEST_F(MovieCoop, TheViewFollowsTheCutscenesCaptainWhileBothPadsStayWithTheirCaptains) {
    struct Case {
        bool aboutSecond;
        uint32_t shown;
    } const cases[] = {{true, BaseGameSection::kSecondView}, {false, BaseGameSection::kFirstView}};
    for (const Case& c : cases) {
        movies.focusNavi = c.aboutSecond ? second : first;
        movies.play(MoviePlayArg("g99_not_listed", Vector3f(), 0.0f));
        EXPECT_EQ(section.coopViewPlayer(), c.shown) << c.aboutSecond;
        EXPECT_TRUE(padsWithTheirCaptains()) << c.aboutSecond;
        playOut();
        EXPECT_EQ(section.coopViewPlayer(), uint32_t(BaseGameSection::kSplitView)) << c.aboutSecond;
        EXPECT_TRUE(padsWithTheirCaptains()) << c.aboutSecond;
    }
}

TEST_F(MovieCoop, TheMarkAndTheViewStayThroughTheQueuedCutscenesAndGoAfterTheLast) {
    movies.focusNavi = second;
    movies.play(MoviePlayArg("g99_not_listed", Vector3f(), 0.0f));
    movies.play(MoviePlayArg("g98_not_listed", Vector3f(), 0.0f));
    EXPECT_TRUE(coopMarked());
    ASSERT_EQ(movies.mQueued, 1);
    for (int frame = 0; frame < 8 && movies.mQueued > 0; ++frame) movies.update(nullptr, nullptr);
    ASSERT_TRUE(movies.isPlaying()) << "the queued one started";
    EXPECT_TRUE(coopMarked());
    EXPECT_EQ(section.coopViewPlayer(), uint32_t(BaseGameSection::kSecondView));
    playOut();
    EXPECT_FALSE(coopMarked());
    EXPECT_EQ(section.coopViewPlayer(), uint32_t(BaseGameSection::kSplitView));
}

// Nothing queued starts after a stop: the views come back with it.
TEST_F(MovieCoop, ACutsceneStoppedBehindAQueueGivesBothViewsBack) {
    movies.focusNavi = second;
    movies.play(MoviePlayArg("g99_not_listed", Vector3f(), 0.0f));
    movies.play(MoviePlayArg("g98_not_listed", Vector3f(), 0.0f));
    ASSERT_EQ(section.coopViewPlayer(), uint32_t(BaseGameSection::kSecondView));
    movies.stop();
    EXPECT_FALSE(movies.isPlaying());
    EXPECT_FALSE(coopMarked());
    EXPECT_EQ(section.coopViewPlayer(), uint32_t(BaseGameSection::kSplitView));
    EXPECT_TRUE(padsWithTheirCaptains());
}

TEST_F(MovieCoop, OutsideCoopNothingIsMarkedAndTheViewStays) {
    zbtest::fake::sysVTU::modes().coopTwoCaptains = false;
    movies.focusNavi = second;
    movies.play(MoviePlayArg("g99_not_listed", Vector3f(), 0.0f));
    EXPECT_TRUE(movies.isPlaying());
    EXPECT_FALSE(coopMarked());
    EXPECT_EQ(section.coopViewPlayer(), uint32_t(BaseGameSection::kSplitView));
    playOut();
    EXPECT_FALSE(coopMarked());
}

// With both pads bound the first captain is the active one; the script
// drives the camera of the captain the screen shows, even where the request
// named the other captain's (a fallen captain's scene), but not a camera of
// another kind.
TEST_F(MovieCoop, TheScriptDrivesTheShownCaptainsCameraUnlessTheRequestNamedAnotherKind) {
    zbtest::fake::game::PlayCameraFake views[2];
    CameraMgr cameras;
    for (int i = 0; i < CameraMgr::kCameras; ++i)
        cameras.mCameraObjList[i] = reinterpret_cast<Game::PlayCamera*>(&views[i]);
    cameraMgr = &cameras;
    LookAtCamera other;
    enum class Asked { None, OtherKind, SecondCaptains };
    struct Case {
        uint32_t shown;
        bool twoCaptains;
        Asked asked;
        int driven; // -1 the camera of another kind
    } const cases[] = {{BaseGameSection::kSecondView, true, Asked::None, 1},
                       {BaseGameSection::kFirstView, true, Asked::None, 0},
                       {BaseGameSection::kSplitView, true, Asked::None, 0},
                       {BaseGameSection::kSecondView, false, Asked::None, 0},
                       {BaseGameSection::kFirstView, true, Asked::SecondCaptains, 0},
                       {BaseGameSection::kSplitView, true, Asked::SecondCaptains, 1},
                       {BaseGameSection::kSecondView, true, Asked::OtherKind, -1}};
    for (const Case& c : cases) {
        zbtest::fake::sysVTU::modes().coopTwoCaptains = c.twoCaptains;
        section.setCoopViewPlayer(c.shown);
        movies.focusCamera = c.asked == Asked::OtherKind        ? static_cast<Camera*>(&other)
                             : c.asked == Asked::SecondCaptains ? static_cast<Camera*>(&views[1])
                                                                : nullptr;
        Camera* const want = c.driven < 0 ? static_cast<Camera*>(&other) : &views[c.driven];
        EXPECT_EQ(movies.cutsceneCamera(), want) << c.shown << c.twoCaptains << int(c.asked);
    }
    movies.focusCamera = nullptr;
}

} // namespace

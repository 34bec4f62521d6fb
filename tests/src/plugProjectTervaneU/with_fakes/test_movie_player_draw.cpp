// The cutscene player's black cover through the recording graphics: a movie
// whose fade flags ask for it is hidden while it loads and warms up, not
// once it plays, not without the flag; in the headset's immersive view the
// headset's frame cover goes black in its place.
#include <gtest/gtest.h>

#include "Game/Movie/MovieList.h"
#include "Game/Movie/MoviePlayer.h"
#include "Graphics.h"
#include "Wipe.h"
#include "tests/support/fakes/include/SysShape/hooks/vr.h"
#include "tests/support/gx_recorder.h"

namespace {

using Game::MovieConfig;
using Game::MoviePlayer;

// Whether one draw of the player in that state fills something black.
bool coversInState(MoviePlayer& player, Graphics& gfx, int state) {
    player.mState = state;
    gxrec::reset();
    player.draw(gfx);
    return gxrec::count(gxrec::Fn::GXBegin) > 0;
}

TEST(MoviePlayerDraw, TheBlackCoverHidesALoadingMovieThatAsksForIt) {
    MoviePlayer player;
    Graphics gfx;
    MovieConfig movie("s03_orimadown");
    movie.fadeFlags = MovieConfig::kFadeOutBeforeLoad | MovieConfig::kBlackWhileLoading;
    player.config = &movie;
    struct Case {
        int state;
        bool covered;
    };
    const Case cases[] = {{MoviePlayer::kStateFadeOut, false}, {MoviePlayer::kStateLoading, true},
                          {MoviePlayer::kStateWarmUp1, true},  {MoviePlayer::kStateWarmUp2, true},
                          {MoviePlayer::kStatePlaying, false}, {MoviePlayer::kStateEnding, false}};
    for (const Case& c : cases) EXPECT_EQ(coversInState(player, gfx, c.state), c.covered) << "state " << c.state;

    movie.fadeFlags = MovieConfig::kFadeOutBeforeLoad | MovieConfig::kFadeInSlow;
    EXPECT_FALSE(coversInState(player, gfx, MoviePlayer::kStateLoading)) << "the movie did not ask for it";
    movie.fadeFlags = MovieConfig::kBlackWhileLoading;
    wipe_take_vr_fade();
    EXPECT_TRUE(coversInState(player, gfx, MoviePlayer::kStateLoading));
    EXPECT_EQ(wipe_take_vr_fade(), 0.0f) << "the flat picture's box, not the headset's cover";
    zbtest::fake::sysshape::vr().immersive_cutscene = true;
    EXPECT_FALSE(coversInState(player, gfx, MoviePlayer::kStateLoading)) << "in the headset's immersive view";
    EXPECT_EQ(wipe_take_vr_fade(), 1.0f) << "the headset's frame cover at full black";
    EXPECT_FALSE(coversInState(player, gfx, MoviePlayer::kStatePlaying));
    EXPECT_EQ(wipe_take_vr_fade(), 0.0f) << "a playing movie shows";
    zbtest::fake::sysshape::vr().immersive_cutscene = false;
    player.config = nullptr;
    player.mState = MoviePlayer::kStateIdle;
}

} // namespace

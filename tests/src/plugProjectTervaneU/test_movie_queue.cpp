// The cutscene player's queue behind a running cutscene: the three Onion
// discoveries one frame may start all wait, in order, names copied.
#include <cstring>

#include <gtest/gtest.h>

#include "Game/Movie/MoviePlayer.h"
#include "tests/support/child_process.h"

namespace {

TEST(MovieQueue, ThreeRequestsBehindARunningCutsceneAllWaitInOrder) {
    Game::MoviePlayer player;
    player.play(Game::MoviePlayArg("first", Vector3f(0, 0, 0), 0.0f));
    EXPECT_EQ(player.mQueued, 0); // nothing plays: it is not queued
    player.mFlags |= Game::MoviePlayer::kCutscene;
    char name[32];
    const char* names[] = {"x03_find_red_onyon", "x10_find_yellow_onyon", "x11_find_blue_onyon"};
    for (int i = 0; i < 3; ++i) {
        std::strcpy(name, names[i]);
        player.play(Game::MoviePlayArg(name, Vector3f(float(i), 0, 0), float(i)));
    }
    std::strcpy(name, "overwritten");
    ASSERT_GE(Game::MoviePlayer::kQueueSize, 3);
    ASSERT_EQ(player.mQueued, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_STREQ(player.mQueue[i].name, names[i]);
        EXPECT_EQ(player.mQueue[i].origin, Vector3f(float(i), 0, 0));
    }
    EXPECT_EQ(player.mRequests, 4);
}

// Eight requests wait behind a playing cutscene; the ninth stops the program.
TEST(MovieQueue, TheNinthWaitingRequestStopsTheProgram) {
    Game::MoviePlayer player;
    player.mFlags |= Game::MoviePlayer::kCutscene;
    for (int i = 0; i < Game::MoviePlayer::kQueueSize; ++i)
        player.play(Game::MoviePlayArg("x03_find_red_onyon", Vector3f(), 0.0f));
    EXPECT_EQ(player.mQueued, 8);
    auto r = zbtest::run_forked([&] {
        player.play(Game::MoviePlayArg("x10_find_yellow_onyon", Vector3f(), 0.0f));
        return 0;
    });
    EXPECT_TRUE(r.aborted());
    EXPECT_NE(r.err.find("キューにはいりきらんよ"), std::string::npos) << r.err;
}

} // namespace

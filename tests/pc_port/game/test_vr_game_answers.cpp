// The headset's neighbour tables in the whole game program: the hand play,
// the renderer and the sunset buzz get the game's own answers about the
// world (a cave, the clock, the sun, the captain) rather than their
// stand-ins.
#include <gtest/gtest.h>

#include "Game/GameSystem.h"
#include "Game/TimeMgr.h"
#include "pc_port/vr_controls/play_neighbours.h"
#include "pc_port/vr_render/neighbours.h"
#include "pc_port/vr_view/headset_hold.h"

namespace {

// A game system with its clock, in a cave or on the surface.
struct World {
    explicit World(bool cave, float hours) {
        system.mIsInCave = cave;
        clock.mTime = hours;
        system.mTimeMgr = &clock;
        Game::gameSystem = &system;
    }
    ~World() {
        system.mTimeMgr = nullptr;
        Game::gameSystem = nullptr;
    }
    Game::GameSystem system{nullptr};
    Game::TimeMgr clock;
};

TEST(VrGameAnswers, TheHandPlayAndTheRendererKnowTheCaveAndTheClock) {
    struct Case {
        bool cave;
        float hours;
    } cases[] = {{true, 9.5f}, {false, 17.25f}};
    for (const Case& c : cases) {
        World world(c.cave, c.hours);
        EXPECT_EQ(bw_play_neighbours().inCave(), c.cave);
        EXPECT_FLOAT_EQ(bw_play_neighbours().timeOfDay(), c.hours);
        EXPECT_EQ(bw_render_neighbours().inCave(), c.cave);
        EXPECT_FLOAT_EQ(bw_render_neighbours().dayTime(), c.hours);
        // The sunset buzz has a sun to read only above ground.
        float gauge = 0.0f, alert = 0.0f, sundown = 0.0f;
        EXPECT_EQ(bw_view_sun_gauge(&gauge, &alert, &sundown), !c.cave);
    }
}

TEST(VrGameAnswers, WithoutAGameNoCaveNoClockAndNoCaptain) {
    ASSERT_EQ(Game::gameSystem, nullptr);
    EXPECT_FALSE(bw_play_neighbours().inCave());
    EXPECT_LT(bw_play_neighbours().timeOfDay(), 0.0f);
    EXPECT_LT(bw_render_neighbours().dayTime(), 0.0f);
    EXPECT_EQ(bw_play_neighbours().activeCaptain(), -1);
}

} // namespace

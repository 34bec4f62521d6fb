// The main light's place for the headset's sun: the light named as the game
// names its main light, found among the others in list order; a manager
// without one answers no position and leaves the output alone.
#include <gtest/gtest.h>

#include "Game/GameLightMgr.h"
#include "Game/hooks/plugProjectCorvaleU.h"
#include "Light.h"

namespace {

TEST(MainLightTest, TheNamedMainLightGivesItsPosition) {
    // The manager's own main light comes first in its list.
    Game::GameLightMgr lights("lights");
    lights.mMainLight.position = Vector3f(-40.5f, 900.0f, 12.25f);
    LightObj later("メインライト", 2, LightObj::Point, 0xffffffffu);
    later.position = Vector3f(7.0f, 7.0f, 7.0f);
    lights.addLight(&later);
    float out[3] = {};
    ASSERT_TRUE(game_light_main_position(lights, out));
    EXPECT_EQ(out[0], -40.5f);
    EXPECT_EQ(out[1], 900.0f);
    EXPECT_EQ(out[2], 12.25f);
}

TEST(MainLightTest, WithoutAMainLightThereIsNoPosition) {
    Game::GameLightMgr lights("lights");
    lights.mMainLight.removeFromParent();
    float out[3] = {5.0f, 6.0f, 7.0f};
    EXPECT_FALSE(game_light_main_position(lights, out));
    LightObj unnamed(nullptr, 0, LightObj::Point, 0xffffffffu);
    LightObj spot("スポットライト", 1, LightObj::Spot, 0xffffffffu);
    lights.addLight(&unnamed);
    lights.addLight(&spot);
    EXPECT_FALSE(game_light_main_position(lights, out));
    EXPECT_EQ(out[0], 5.0f);
    EXPECT_EQ(out[1], 6.0f);
    EXPECT_EQ(out[2], 7.0f);
}

} // namespace

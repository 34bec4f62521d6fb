// A speedrun reset during battle ends the two-player section at its next
// update, and the game flow starts a story section.
#include <gtest/gtest.h>

#include "Game/VsGameSection.h"
#include "Game/hooks/modes.h"
#include "gameFlow.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/fakes/include/Game/hooks/modes.h"

TEST(VsSpeedrun, AResetEndsTheSectionForAStorySection) {
    GameFlow::sectionFlag = GameFlow::Versus;
    Game::VsGameSection section(true);
    section.running = 1;
    EXPECT_TRUE(section.doUpdate());
    zbtest::fake::game::speedrunRequests().pending[kSpeedrunReset] = true;
    EXPECT_FALSE(section.doUpdate());
    EXPECT_TRUE(section.leaving);
    EXPECT_EQ(GameFlow::sectionFlag, GameFlow::SingleGame);
    EXPECT_FALSE(section.doUpdate());
    GameFlow::sectionFlag = GameFlow::RootMenu;
}

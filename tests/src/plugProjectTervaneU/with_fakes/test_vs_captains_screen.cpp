// The two-player and challenge section's title state asks the captains
// screen first: it waits while the screen is shown, backing out ends the
// section without the stage select, going on opens the select.
#include <gtest/gtest.h>

#include "Game/Sections/VsGameStates.h"
#include "Game/hooks/overlays.h"
#include "tests/src/plugProjectTervaneU/with_fakes/vs_screens_fixture.h"
#include "tests/support/fakes/include/Game/hooks/overlays.h"

namespace {

using Game::VsGameSection;
using Game::VsGame::FSM;

class VsCaptainsScreen : public vstest::ScreensCase {
protected:
    void SetUp() override {
        ScreensCase::SetUp();
        zbtest::fake::game::overlayScreens() = {};
    }
};

TEST_F(VsCaptainsScreen, TheSelectWaitsForTheCaptainsScreenAndBackingOutQuitsWithoutIt) {
    struct Case {
        int result;
        bool leaves;
        int selectOpens;
    } cases[] = {{kOverlayBackedOut, true, 0}, {kOverlayGoOn, false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        auto& captains = zbtest::fake::game::overlayScreens().captains;
        captains = {};
        captains.open = true;
        selects() = {};
        VsGameSection section(false);
        startIn(section);
        for (int i = 0; i < 4; ++i) section.fsm->exec(&section);
        EXPECT_EQ(captains.opens, 1);
        EXPECT_FALSE(section.leaving);
        EXPECT_EQ(selects().challengeOpens, 0);
        captains.open = false;
        captains.result = c.result;
        for (int i = 0; i < 2; ++i) section.fsm->exec(&section);
        EXPECT_EQ(captains.opens, 1);
        EXPECT_EQ(section.leaving, c.leaves);
        EXPECT_EQ(selects().challengeOpens, c.selectOpens);
        EXPECT_EQ(stateOf(section), FSM::kTitle);
    }
}

} // namespace

// Back to the Ship: why it is refused, where the captains land without a
// start transform, and who comes along.
#include <memory>
#include <string>

#include "Game/GameSystem.h"
#include "Game/StateMachine.h"
#include "Game/Zibbi/ZibbiVr.h"
#include "tests/support/fakes/include/hooks/sound.h"
#include "zibbi_vr_fixture.h"

namespace {

using Game::ZibbiMgr;
using vrtest::ZibbiVrTest;

// A captain state that is only its id.
struct CaptainStateId : Game::FSMState<Game::Navi, Game::NaviStateID> {
    // Passing the id on to the base is all it does, which is enough for code that reads the
    // captain's state by id.
    explicit CaptainStateId(Game::NaviStateID id) : FSMState<Game::Navi, Game::NaviStateID>(id) {}
};

class ShipTest : public ZibbiVrTest {
protected:
    // Sets the current state directly, without a state machine transition. The fixture owns the
    // state objects, and since the vector holds pointers to them, a second call for the other
    // captain leaves the first one's state where it was.
    void in(Game::Navi* n, int id) {
        states.push_back(std::make_unique<CaptainStateId>(Game::stateIdAt<Game::NaviStateID>(id)));
        n->mCurrentState = states.back().get();
    }
    // The captains hold raw pointers into states, which is destroyed only with the fixture, so
    // both are cleared before the base teardown runs.
    void TearDown() override {
        navi->mCurrentState = other->mCurrentState = nullptr;
        ZibbiVrTest::TearDown();
    }
    // Counts how often the refusal sound was logged, so a test can tell one refusal from none or
    // from a doubled sound.
    int refusals() const { return zbtest::fake::sysVTU::sound().log.count("se 0x1807"); }
    std::vector<std::unique_ptr<CaptainStateId>> states;
};

TEST_F(ShipTest, AWhistlingCaptainIsRefusedWithTheSystemSound) {
    in(navi, 4);
    EXPECT_STREQ(bw_quirks_back_to_ship_blocker(), "he is whistling");
    Game::BwBackToShip r;
    EXPECT_FALSE(ZibbiMgr::backToShip(&r));
    // Asking for the blocker and then making the refused request leaves one sound in total, not
    // one for each call.
    EXPECT_EQ(refusals(), 1);
}

TEST_F(ShipTest, TwoPlayerBattleRefusesEveryRequest) {
    // State 0 blocks nothing by itself, so the refusal here comes from the game mode alone.
    in(navi, 0);
    system.mMode = Game::GAME_MODE_VERSUS;
    EXPECT_STREQ(bw_quirks_back_to_ship_blocker(), "not in 2-Player Battle");
    EXPECT_FALSE(ZibbiMgr::backToShip(nullptr));
    EXPECT_EQ(refusals(), 1);
}

struct BlockerCase {
    int state;
    // Null means that the state does not block the request.
    const char* text;
};

class ShipBlockerTest : public ShipTest, public ::testing::WithParamInterface<BlockerCase> {};

TEST_P(ShipBlockerTest, TheCaptainsStateNamesTheBlocker) {
    in(navi, GetParam().state);
    const char* text = bw_quirks_back_to_ship_blocker();
    if (!GetParam().text)
        EXPECT_EQ(text, nullptr);
    else
        EXPECT_STREQ(text, GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(States, ShipBlockerTest,
                         ::testing::Values(BlockerCase{0, nullptr}, BlockerCase{2, nullptr},
                                           BlockerCase{3, "the captains are switching"},
                                           BlockerCase{13, "he is knocked over - try again in a moment"},
                                           BlockerCase{20, "creatures cling to him - shake them off first"},
                                           BlockerCase{26, "a cutscene has him"},
                                           BlockerCase{27, "he is busy - try again in a moment"}));

// Without a start transform the first captain lands 4.526 in -x and 7.453
// in +z from the start position; his squad comes with him, a free Zibbi
// stays; a second captain who does not follow stays (-1).
TEST_F(ShipTest, WithoutAStartTransformTheCaptainLandsBesideTheStart) {
    in(navi, 0);
    in(other, 0);
    navi->setPosition(Vector3f(300, 0, 200), false);
    // He stands 10 units from the captain in x and keeps that offset through the move: 310 - 300 -
    // 4.526 = 5.474.
    Game::Zibbi* mine = squad(Vector3f(310, 0, 200));
    Game::Zibbi* idle = free(Vector3f(305, 0, 200));
    Game::BwBackToShip r;
    ASSERT_TRUE(ZibbiMgr::backToShip(&r));
    EXPECT_NEAR(navi->position.x, -4.526f, 1e-4f);
    EXPECT_NEAR(navi->position.z, 7.453f, 1e-4f);
    EXPECT_EQ(r.squadMoved, 1);
    EXPECT_NEAR(mine->position.x, 10 - 4.526f, 1e-3f);
    EXPECT_EQ(idle->position.x, 305.0f);
    EXPECT_EQ(r.secondCaptain, -1);
    EXPECT_EQ(other->position.x, 500.0f);
    EXPECT_EQ(r.place, 1);
    EXPECT_EQ(r.shipDistance, -1.0f);
    // The result keeps the place the captain left, not the one he landed on.
    EXPECT_EQ(r.from[0], 300.0f);
    EXPECT_EQ(refusals(), 0);
}

TEST_F(ShipTest, AFollowingSecondCaptainComesAlongADeadOneIsNone) {
    in(navi, 0);
    // State 1 is what makes the second captain count as following; with state 0 he stays behind.
    in(other, 1);
    Game::BwBackToShip r;
    ASSERT_TRUE(ZibbiMgr::backToShip(&r));
    EXPECT_EQ(r.secondCaptain, 1);
    EXPECT_NEAR(other->position.x, 18.082f, 1e-4f);
    EXPECT_NEAR(other->position.z, -11.482f, 1e-4f);
    // His state is still the following one, so the 0 below comes from his death alone, and the
    // request itself still succeeds.
    other->setAlive(false);
    ASSERT_TRUE(ZibbiMgr::backToShip(&r));
    EXPECT_EQ(r.secondCaptain, 0);
}

} // namespace

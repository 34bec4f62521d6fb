// With only blue Zibbis allowed to follow into water, a red Zibbi of a
// captain who wades stops where a sample 15 to 60 units towards him lies in
// water, and walks on once the way is dry; a blue Zibbi never stops.
#include "BoundBox.h"
#include "Game/Navi/Navi.h"
#include "Game/PlayData/PlayData.h"
#include "Game/ZibbiAI/ActFormation.h"
#include "Game/hooks/settings.h"
#include "Game/Map/seaMgr.h"
#include "pc_port/settings/file/settings_store.h"
#include "tests/src/plugProjectTervaneU/zibbi_action_fixture.h"
#include "tests/support/null_map.h"

namespace {

using namespace ZibbiAI;

struct ShoreTest : actiontest::ZibbiActionTest {
    void SetUp() override {
        ZibbiActionTest::SetUp();
        settings_store.bluesOnlyWater = true;
        Game::mapMgr = &map;
        Game::playData().setDemoFlag(35);
        // A pond from 30 to 50 along +x, reaching the surface.
        BoundBox pond;
        pond.min = {30, -20, -50};
        pond.max = {50, 10, 50};
        water = map.seaMgr->addBox(pond);
        captain.position = {100, 0, 0};
        captain.waterBox = water; // he wades
        zibbi.mCaptain = &captain;
        zibbi.position = {0, 0, 0};
        zibbi.previousPosition = zibbi.position;
    }
    void TearDown() override {
        Game::mapMgr = nullptr;
        settings_apply_load_defaults(settings_store);
        ZibbiActionTest::TearDown();
    }
    void join() {
        ActFormationInitArg arg(&captain, 0);
        formation.init(&arg);
        captain.updatePlate();
        captain.updatePlate();
    }
    int lowerMotion() { return Game::FakeZibbi::motionId(zibbi.lowerAnimator); }

    zbtest::NullMap map;
    Game::WaterBox* water = nullptr;
    Game::Navi captain;
    ActFormation formation{&zibbi};
};

TEST_F(ShoreTest, ARedZibbiStopsAtTheWaterAndWalksOnWhenTheWayIsDry) {
    zibbi.changeShape(Game::Zibbi::Red);
    join();
    EXPECT_EQ(formation.exec(), ACTEXEC_Continue);
    EXPECT_TRUE(formation.mShoreHold);
    EXPECT_EQ(zibbi.targetVelocity, Vector3f());
    EXPECT_EQ(lowerMotion(), Game::FakeZibbi::kMotionStand);
    EXPECT_EQ(formation.exec(), ACTEXEC_Continue); // held without looking again
    EXPECT_EQ(zibbi.targetVelocity, Vector3f());

    captain.waterBox = nullptr; // out of the water: the rule no longer holds him back
    EXPECT_EQ(formation.exec(), ACTEXEC_Continue);
    EXPECT_FALSE(formation.mShoreHold);
    EXPECT_EQ(lowerMotion(), Game::FakeZibbi::kMotionWalk);
    EXPECT_GT(zibbi.targetVelocity.length(), 0.0f);
}

TEST_F(ShoreTest, WaterBeyondSixtyOrABlueZibbiDoesNotStopIt) {
    const struct {
        const char* what;
        int kind;
        Vector3f from;
    } cases[] = {
        {"blue", Game::Zibbi::Blue, {0, 0, 0}},
        {"red, the pond 66 away", Game::Zibbi::Red, {-36, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        zibbi.changeShape(c.kind);
        zibbi.position = zibbi.previousPosition = c.from;
        join();
        EXPECT_EQ(formation.exec(), ACTEXEC_Continue);
        EXPECT_FALSE(formation.mShoreHold);
        EXPECT_GT(zibbi.targetVelocity.length(), 0.0f);
        formation.cleanup();
    }
}

} // namespace

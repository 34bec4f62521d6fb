// The tracked fist's punch: a ball along the fist's path against enemies
// filed in the cell pyramid, the Pellet Blossom's stem, the aim probe and
// the near-miss line.
#include "Game/PlayData/PlayData.h"
#include "navi_hands_fixture.h"

namespace {

using Game::Navi;
using handstest::HandsTest;

const Vector3f kAlongZ(0, 0, 1);
const Vector3f kAlongX(1, 0, 0);

struct Punch : HandsTest {
    void SetUp() override {
        HandsTest::SetUp();
        Game::playData().setDemoFlag(35);
    }
    // An enemy with one sphere part, filed in the pyramid.
    enemytest::FakeEnemy& body(const Vector3f& centre, float radius, int kind = 5) {
        enemytest::FakeEnemy& e = enemy(centre, kind, radius);
        e.addPart("body", centre, radius, false);
        pyramid.file(e, Sys::Sphere(centre, radius));
        return e;
    }
    // A Pellet Blossom at the point: a stem base of radius 6 two units up
    // and a flower of radius 8 at 40.
    enemytest::FakeEnemy& blossom(const Vector3f& at) {
        enemytest::FakeEnemy& e = enemy(at, 0, 8.0f);
        e.addPart("base", at + Vector3f(0, 2, 0), 6.0f, false);
        e.addPart("head", at + Vector3f(0, 40, 0), 8.0f, false);
        pyramid.file(e, Sys::Sphere(at + Vector3f(0, 20, 0), 30.0f));
        return e;
    }
    zbtest::InstalledPyramid pyramid;
    Vector3f hit{-1, -1, -1};
};

TEST_F(Punch, NothingBeforeTheFightIsUnlocked) {
    Game::PlayData::destroyGlobalForTest();
    body(Vector3f(0, 10, 50), 5.0f);
    EXPECT_EQ(Navi::punchAlongPath(Vector3f(0, 10, 30), kAlongZ, 2, 30, 0, 6, &hit), 0);
    EXPECT_EQ(Navi::probePunchTarget(Vector3f(0, 10, 30), kAlongZ, 2, 30, 10, nullptr, &hit), -1.0f);
    EXPECT_TRUE(fakeEnemies.front().attacks.empty());
}

// The ball steps half its radius at a time; the impact is on the part's
// skin towards the ball.
TEST_F(Punch, TheFirstPartAlongThePathTakesTheAttack) {
    enemytest::FakeEnemy& e = body(Vector3f(0, 10, 50), 5.0f);
    const std::string out =
        captured([&] { EXPECT_EQ(Navi::punchAlongPath(Vector3f(0, 10, 30), kAlongZ, 2, 30, 0, 6, &hit), 1); });
    ASSERT_EQ(e.attacks.size(), 1u);
    EXPECT_EQ(e.attacks[0].damage, 6.0f);
    EXPECT_EQ(e.attacks[0].sender, navi);
    EXPECT_EQ(hit, Vector3f(0, 10, 45));
    EXPECT_TRUE(navi->playSounds.played(2049));
    EXPECT_EQ(out,
              "[Brimwater] punch: YellowPom takes 6.0 damage (hit), 13.5 units along the fist's path (part 'body'; the "
              "ball r 2.0, its middle 1.5 units from that part's skin)\n");
    // The punch glove (item 0) makes it half as strong again; a refusal is 2.
    Game::playData().mKestorData.setItem(0);
    e.takesHits = false;
    captured([&] { EXPECT_EQ(Navi::punchAlongPath(Vector3f(0, 10, 30), kAlongZ, 2, 30, 0, 6, &hit), 2); });
    EXPECT_EQ(e.attacks.back().damage, 9.0f);
}

TEST_F(Punch, AZeroPathIsTestedOnceAndAZeroBallTouchesNothing) {
    enemytest::FakeEnemy& e = body(Vector3f(0, 10, 50), 5.0f);
    captured([&] { EXPECT_EQ(Navi::punchAlongPath(Vector3f(0, 10, 47), kAlongZ, 1, 0, 0, 6, &hit), 1); });
    EXPECT_EQ(Navi::probePunchTarget(Vector3f(0, 10, 47), kAlongZ, 1, 0, 0, nullptr, &hit), 0.0f);
    EXPECT_EQ(Navi::punchAlongPath(Vector3f(0, 10, 30), kAlongZ, 0, 30, 0, 6, &hit), 0);
    EXPECT_EQ(e.attacks.size(), 1u);
}

// A plant punch looks at Pellet Blossom stems only; the stem is the plant's
// axis, 4 thick above its base.
TEST_F(Punch, APlantPunchHurtsOnlyTheBlossom) {
    enemytest::FakeEnemy& bystander = body(Vector3f(-10, 10, 50), 5.0f);
    enemytest::FakeEnemy& plant = blossom(Vector3f(0, 0, 50));
    const std::string out =
        captured([&] { EXPECT_EQ(Navi::punchAlongPath(Vector3f(-20, 10, 50), kAlongX, 2, 10, 0.18f, 6, &hit), 1); });
    EXPECT_TRUE(bystander.attacks.empty());
    ASSERT_EQ(plant.attacks.size(), 1u);
    EXPECT_EQ(plant.attacks[0].part, &plant.parts[0]);
    EXPECT_EQ(hit, Vector3f(-4, 10, 50));
    EXPECT_EQ(
        out,
        "[Brimwater] punch: a Pellet Blossom takes 6.0 damage (hit) on its stem 14.0 units ahead of the fist (0.32 "
        "m past its own reach)\n");
}

TEST_F(Punch, TheAimProbeNeverHurts) {
    enemytest::FakeEnemy& e = body(Vector3f(0, 10, 50), 5.0f);
    enemytest::FakeEnemy& plant = blossom(Vector3f(40, 0, 90));
    int isPlant = -1;
    const std::string out = captured([&] {
        EXPECT_NEAR(Navi::probePunchTarget(Vector3f(0, 10, 30), kAlongZ, 2, 30, 10, &isPlant, &hit), 13.548f, 1e-3f);
        EXPECT_EQ(isPlant, 0);
        EXPECT_EQ(hit, Vector3f(0, 10, 45));
        EXPECT_NEAR(Navi::probePunchTarget(Vector3f(20, 10, 90), kAlongX, 2, 10, 10, &isPlant, &hit), 14.025f, 1e-3f);
        EXPECT_EQ(isPlant, 1);
        EXPECT_EQ(hit, Vector3f(36, 10, 90));
    });
    EXPECT_EQ(out, "");
    EXPECT_TRUE(e.attacks.empty());
    EXPECT_TRUE(plant.attacks.empty());
}

// The near miss is told only with its switch, and only about an enemy near.
TEST_F(Punch, TheNearMissLineNeedsItsSwitch) {
    body(Vector3f(10, 10, 50), 5.0f);
    const auto miss = [&] { EXPECT_EQ(Navi::punchAlongPath(Vector3f(0, 10, 30), kAlongZ, 2, 30, 0, 6, &hit), 0); };
    EXPECT_EQ(captured(miss), "");
    setenv("BRIMWATER_LOG_PUNCH", "", 1);
    bw_hands_reset_for_test();
    const char* line =
        "[Brimwater] punch near: no touch - the ball (r 2.0) passed with its middle 5.1 units from YellowPom's skin "
        "(part 'body'; the ball 3.92 m ahead, 0.00 m right, 0.80 m up of the captain)\n";
    EXPECT_EQ(captured(miss), line);
    // A metre the VR layer gives as 1 or less is taken as 12.44 units.
    zbtest::fake::game::hands().unitsPerMetre = 1.0f;
    EXPECT_EQ(captured(miss), line);
    EXPECT_EQ(captured([&] { Navi::punchAlongPath(Vector3f(0, 10, 300), kAlongZ, 2, 30, 0, 6, &hit); }), "");
}

} // namespace

// The pellet's own rules: its birth from a config, its slots and carriers,
// the carry target, its choice of goal, lifting, the pop-up data, the bury
// depth curve and its save.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Game/DynParticle.h"
#include "Game/GameSystem.h"
#include "Game/Interaction.h"
#include "Game/Items/ItemOnyon.h"
#include "Game/Pellets/Pellet.h"
#include "Game/Pellets/PelletInitArg.h"
#include "Game/Pellets/PelletState.h"
#include "Game/PlayData/PlayData.h"
#include "Radar.h"
#include "Stream.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "Game/Pellets/PelletKinds.h"
#include "ZSM/DirectorMgr.h"
#include "ZSM/ObjCalc.h"
#include "ZSM/ObjMgr.h"
#include "ZSM/PelletSound.h"
#include "tests/support/directed_scene.h"
#include "tests/src/plugProjectTervaneU/pellet_fixture.h"
#include "tests/src/plugProjectTervaneU/zibbi_action_fixture.h"
#include "tests/src/sysCommonU/panic_expect.h"

namespace {

using Game::Pellet;

// Counts the lift callbacks and answers its kind from a field, so one pellet can stand for several
// kinds within a test.
struct TestPellet final : Pellet {
    int getKind() override { return kind; }
    void onFirstLift() override { ++firstLifts; }
    void onLiftAgain() override { ++laterLifts; }
    void onDrop() override { ++drops; }
    int kind = KindNumber;
    int firstLifts = 0, laterLifts = 0, drops = 0;
};

// The pop-up hooks are plain function pointers and cannot capture the fixture, so their counters
// live at file scope and SetUp zeroes them for each test.
int popUps = 0;
int popUpsGone = 0;
CarryInfoList* countPopUp(Pellet&) {
    ++popUps;
    // Only a non-null token for the pellet to keep in mCarryInfo and hand back on release. It
    // points at an int, so nothing may read it as a CarryInfoList.
    return reinterpret_cast<CarryInfoList*>(&popUps);
}
void countPopUpGone(CarryInfoList*) { ++popUpsGone; }

// One pellet, the config it is born from and the Zibbis that carry it. SetUp points the game's
// globals and the pop-up hooks at this fixture, and TearDown takes them away again before the
// members they point to are destroyed.
struct PelletTest : actiontest::ZibbiActionTest {
    void SetUp() override {
        ZibbiActionTest::SetUp();
        Game::dynParticleMgr = &particles;
        Pellet::carryInfoAppear = countPopUp;
        Pellet::carryInfoDisappear = countPopUpGone;
        popUps = popUpsGone = 0;
        keeper.parms.pRadius = 10.0f;
        keeper.parms.radius = 10.0f;
        // Half this height plus 1 gives the 4 units that the slot and lift tests expect: 6 / 2 +
        // 1.
        keeper.parms.height = 6.0f;
        keeper.parms.min = 1;
        keeper.parms.max = 4;
    }
    void TearDown() override {
        Pellet::carryInfoAppear = nullptr;
        Pellet::carryInfoDisappear = nullptr;
        Game::ItemOnyon::mgr = nullptr;
        Game::gameSystem = nullptr;
        Game::dynParticleMgr = nullptr;
        // The carriers were given motions from the base fixture's anims, so they go before the
        // base is torn down.
        carriers.clear();
        ZibbiActionTest::TearDown();
    }
    // A pellet born from the keeper's config at `at`.
    TestPellet& born(const Vector3f& at = {}) {
        // Each call bears the same pellet again, so limits changed in keeper.parms take effect
        // only at the next call. The index set here is what getCreatureID answers.
        keeper.index = 3;
        keeper.birth(pellet, "test_pellet", at);
        return pellet;
    }
    Game::Zibbi& zibbiOf(int kind) {
        // Held by pointer, so the references handed out stay valid when the vector grows.
        carriers.push_back(std::make_unique<Game::Zibbi>());
        Game::Zibbi& z = *carriers.back();
        zbtest::giveMotions(z, &anims.mgr);
        z.init(nullptr);
        // A Zibbi fresh from init is taken as Blue, so only the other colours need a change of
        // shape.
        if (kind != Game::Zibbi::Blue) z.changeShape(kind);
        return z;
    }
    void mode(int m) {
        system.mMode = m;
        Game::gameSystem = &system;
    }

    // Members are destroyed in reverse order, so the particles and the keeper outlive the pellet
    // born from them.
    Game::DynParticleMgr particles{Game::DynParticleMgr::kDefaultCount};
    carrytest::ConfigKeeper keeper;
    TestPellet pellet;
    std::vector<std::unique_ptr<Game::Zibbi>> carriers;
    Game::GameSystem system{nullptr};
};

TEST_F(PelletTest, BirthTakesTheConfigsLimitsCappingSlotsAt128AndPinningAnUnliftableMin) {
    struct Case {
        int min, max;
        int slots, shownMin;
    } const cases[] = {{1, 4, 4, 1}, {3, 200, 128, 3}, {128, 4, 4, 1000}, {2, 0, 1, 2}};
    // A maximum of 200 is capped to 128 slots, and a maximum of 0 still gives one. A minimum of
    // 128 is shown as 1000, while 3 stays 3.
    for (const Case& c : cases) {
        keeper.parms.min = c.min;
        keeper.parms.max = c.max;
        born();
        EXPECT_EQ(pellet.getSlotCount(), c.slots) << c.max;
        EXPECT_EQ(pellet.getPelletConfigMin(), c.shownMin) << c.min;
        EXPECT_STREQ(pellet.getCreatureName(), "test_pellet");
        EXPECT_EQ(pellet.getCreatureID(), 3);
    }
    // Never born, so it has no config to ask and both getters must answer their fallbacks.
    Pellet none;
    EXPECT_STREQ(none.getCreatureName(), "no config pellet");
    EXPECT_EQ(none.getCreatureID(), -1);
}

TEST_F(PelletTest, TheAnySlotIsAlwaysFreeAndNeverTouchesTheRing) {
    keeper.parms.max = 2;
    born();
    Game::Zibbi& a = zibbiOf(Game::Zibbi::Red);
    Game::Zibbi& b = zibbiOf(Game::Zibbi::Red);
    // The two carriers fill the whole ring, so getFirstFreeSlot has nothing left and answers -1.
    pellet.onSlotStickStart(&a, 0);
    pellet.onSlotStickStart(&b, 1);
    EXPECT_EQ(pellet.getFirstFreeSlot(), -1);
    EXPECT_TRUE(pellet.isSlotFree(Pellet::kAnySlot));
    Game::Zibbi& c = zibbiOf(Game::Zibbi::Yellow);
    // A third carrier gets on although the maximum is 2: the any slot adds to the carrier count
    // without needing a place in the ring.
    pellet.onSlotStickStart(&c, Pellet::kAnySlot);
    EXPECT_EQ(pellet.getZibbiCarrierCount(), 3);
    pellet.onSlotStickEnd(&c, Pellet::kAnySlot);
    // Leaving the any slot must not free a ring slot by mistake, so both are still taken by a and
    // b.
    EXPECT_FALSE(pellet.isSlotFree(0));
    EXPECT_FALSE(pellet.isSlotFree(1));
    // A ring of two has the indices 0 and 1. Index 2 is past its end and stops the program instead
    // of answering.
    EXPECT_TRUE(panicsWith([&] { pellet.isSlotFree(2); }, "Z2Assert"));
}

TEST_F(PelletTest, LeavingAFreeSlotOrTakingATakenOneStopsTheProgram) {
    born();
    Game::Zibbi& a = zibbiOf(Game::Zibbi::Red);
    EXPECT_TRUE(panicsWith([&] { pellet.onSlotStickEnd(&a, 1); }, "onSlotStickEnd\n"));
    // The refused leave must not have changed the slot: it is still free, so this first take
    // passes and only the second one stops.
    pellet.onSlotStickStart(&a, 1);
    EXPECT_TRUE(panicsWith([&] { pellet.onSlotStickStart(&a, 1); }, "Z2Assert"));
}

TEST_F(PelletTest, TheLastZibbiLeavingReleasesTheTargetAndThePopUpThoughOthersStay) {
    born();
    Game::Zibbi& z = zibbiOf(Game::Zibbi::Red);
    Game::Creature other;
    // A plain Creature is counted in mOtherCarriers and not among the Zibbis, yet it takes a ring
    // slot and registers the pop-up like any carrier.
    pellet.onSlotStickStart(&other, 0);
    EXPECT_EQ(popUps, 1); // any carrier registers it
    pellet.onSlotStickStart(&z, 1);
    // Claimed by hand so that the release shows: the destination has to go from side 0 back to
    // kNoSide when z leaves.
    pellet.mCarryTarget.claim(0, {1, 0, 0}, 1.0f);
    // This takes the Zibbi count to zero. The other carrier still holds slot 0, but the target and
    // the pop-up follow the Zibbis alone.
    pellet.onSlotStickEnd(&z, 1);
    EXPECT_EQ(pellet.mOtherCarriers, 1);
    EXPECT_EQ(pellet.mCarryTarget.destination, Game::PelletCarryTarget::kNoSide);
    EXPECT_EQ(popUpsGone, 1);
    EXPECT_EQ(pellet.mCarryInfo, nullptr);
}

TEST_F(PelletTest, AMaximumOfOneNeverRegistersAPopUp) {
    keeper.parms.max = 1;
    born();
    Game::Zibbi& z = zibbiOf(Game::Zibbi::Red);
    pellet.onSlotStickStart(&z, 0);
    pellet.onSlotStickEnd(&z, 0);
    // Taken a second time through the any slot, to show that the maximum decides and not the kind
    // of slot.
    pellet.onSlotStickStart(&z, Pellet::kAnySlot);
    EXPECT_EQ(popUps, 0);
}

TEST_F(PelletTest, PopUpShowsTheMinimumThePowerAndTheTeam) {
    keeper.parms.min = 128;
    born({0, 5, 0});
    Game::Zibbi& purple = zibbiOf(Game::Zibbi::Purple);
    pellet.onSlotStickStart(&purple, 0);
    pellet.setCarryTeam(2);
    Game::PelletCarryInfo info;
    pellet.getCarryInfoParam(info);
    EXPECT_EQ(info.firstCount, 1000);
    // One Purple gives 10, so the second count is carrying power and not the number of carriers.
    EXPECT_EQ(info.secondCount, 10);
    EXPECT_EQ(info.colorKind, 2);
    EXPECT_FLOAT_EQ(info.riseHeight, 36.0f);
    // The position is the pellet's own. The height to rise above it is passed separately and is
    // not added in.
    EXPECT_EQ(info.position, Vector3f(0, 5, 0));
}

TEST(PelletCarryTargetRules, AReleaseKeepsTheRestOfTheSwitchDelayAResetClearsIt) {
    Game::PelletCarryTarget t;
    ASSERT_TRUE(t.claim(0, {1, 0, 0}, 2.0f));
    EXPECT_FALSE(t.claim(2, {0, 0, 1}, 2.0f)); // equal power cannot take over
    // A stronger claim takes over and starts a switch delay of 0.5, during which getVelocity
    // answers true with a zero velocity. The call below uses 0.2 of it.
    ASSERT_TRUE(t.claim(2, {0, 0, 1}, 3.0f));
    Vector3f v;
    ASSERT_TRUE(t.getVelocity(v, 0.2f));
    EXPECT_EQ(v, Vector3f());
    t.release(0); // not the holder: nothing
    EXPECT_EQ(t.destination, 2);
    t.release(2);
    // With no holder the call answers false and its 0.1 is not taken off the delay, so 0.5 - 0.2 =
    // 0.3 remains for whoever claims next.
    EXPECT_FALSE(t.getVelocity(v, 0.1f));
    // Power 1 is enough here because the target is unheld; against a holder of power 3 the claim
    // would be refused.
    ASSERT_TRUE(t.claim(0, {5, 0, 0}, 1.0f));
    ASSERT_TRUE(t.getVelocity(v, 0.25f)); // 0.3 was left
    EXPECT_EQ(v, Vector3f());
    // The call that uses up the last 0.05 still answers zero, so the velocity only comes through
    // on the call after it.
    ASSERT_TRUE(t.getVelocity(v, 0.1f));
    EXPECT_EQ(v, Vector3f()); // 0.05 still left
    ASSERT_TRUE(t.getVelocity(v, 0.1f));
    EXPECT_EQ(v, Vector3f(5, 0, 0));
    // Taking over from side 0 starts a new delay. The reset clears it together with the holder, so
    // the next claim moves on its very first call, after only 0.01.
    ASSERT_TRUE(t.claim(2, {0, 0, 1}, 3.0f));
    t.reset();
    ASSERT_TRUE(t.claim(0, {5, 0, 0}, 1.0f));
    ASSERT_TRUE(t.getVelocity(v, 0.01f));
    EXPECT_EQ(v, Vector3f(5, 0, 0));
}

TEST_F(PelletTest, TheRandomFreeSlotIsTheNearestIndexWithoutWrapping) {
    keeper.parms.max = 8;
    born();
    // Only slots 0 and 7 free: a draw of 7 takes 7, a draw of 3 takes 0
    // (|3-0| < |3-7|), a draw of 4 ties 0 (4) and 7 (3): 7.
    Game::Creature holders[6];
    // Slot i goes to holder i - 1, so the six creatures fill slots 1 to 6 and leave the two ends
    // of the ring free.
    for (int i = 1; i <= 6; ++i) pellet.onSlotStickStart(&holders[i - 1], int16_t(i));
    struct Case {
        int drawn, slot;
    } const cases[] = {{7, 7}, {3, 0}, {4, 7}, {0, 0}};
    for (const Case& c : cases) {
        // A seed whose first draw lands on the index.
        unsigned seed = 1;
        // This repeats the pellet's own draw, the first random fraction times the 8 slots, until a
        // seed gives the wanted index. If getRandomFreeSlot drew more than once or scaled
        // differently, these seeds would no longer fit.
        for (;; ++seed) {
            pc_srand(seed);
            if (int(pc_rand_fraction() * 8.0f) == c.drawn) break;
        }
        // The search above consumed the draw, so the seed is set again to let the pellet make the
        // same one.
        pc_srand(seed);
        EXPECT_EQ(pellet.getRandomFreeSlot(), c.slot) << c.drawn;
    }
}

TEST_F(PelletTest, SlotsSitUnderAnUprightPelletAndAboveAnUpsideDownOne) {
    born({0, 50, 0});
    Vector3f at;
    pellet.calcStickSlotGlobal(0, at);
    EXPECT_NEAR(at.y, 46.0f, 1e-4f); // 50 - (3 + 1)
    Matrix34f flipped;
    // Negating both y and z is a half turn about x, so the matrix stays a proper rotation and not
    // a mirror image.
    flipped.m[1][1] = -1.0f;
    flipped.m[2][2] = -1.0f;
    pellet.setOrientation(flipped);
    pellet.calcStickSlotGlobal(0, at);
    EXPECT_NEAR(at.y, 46.0f, 1e-3f); // +4 on its own axis, which points down
    pellet.startLift();
    EXPECT_NEAR(pellet.getPosition().y, 54.0f, 1e-3f); // 4 against its downward up axis
    pellet.updateTrMatrix();
    // The pellet is now at 54, so a slot still at 46 lies 8 below it while lifted, where it lay 4
    // below before the lift.
    pellet.calcStickSlotGlobal(0, at);
    EXPECT_NEAR(at.y, 46.0f, 1e-3f); // the carriers' grip stays where it was
}

// The carriers' colour counts decide among the three onions.
struct GoalTest : PelletTest {
    void SetUp() override {
        PelletTest::SetUp();
        for (int i = 0; i < 3; ++i) {
            // The index in the array is also the kind, so the tests can name the expected onion as
            // onyons[colour].
            onyons[i].kind = i;
            onyonMgr.onyons[i] = &onyons[i];
        }
        // The pod is known from the start, but the ship is left unset; the test that needs a ship
        // adds its own.
        onyonMgr.firstPodSlot = &pod;
        Game::ItemOnyon::mgr = &onyonMgr;
        mode(Game::GAME_MODE_VERSUS);
        born();
    }
    void carry(int colour, int n) {
        // The any slot has no limit, so a test can put on more carriers than the config's maximum
        // of 4.
        for (int i = 0; i < n; ++i) pellet.onSlotStickStart(&zibbiOf(colour), Pellet::kAnySlot);
    }
    Game::ItemOnyon::Mgr onyonMgr;
    Game::Onyon onyons[3];
    Game::Onyon pod;
};

TEST_F(GoalTest, TheMajorityColourWinsAndTiesGoByTheSeededDraw) {
    carry(Game::Zibbi::Red, 2);
    carry(Game::Zibbi::Blue, 1);
    EXPECT_EQ(pellet.chooseGoal(), &onyons[Game::Zibbi::Red]);
    // This makes it two Reds against two Blues.
    carry(Game::Zibbi::Blue, 1);
    // Tied 0 and 1: the pick is the draw's index among {0, 1}.
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
        pc_srand(seed);
        // The pick is worked out from the same seed: a fraction below 0.5 gives index 0, the rest
        // index 1. The seed is then set again, so that chooseGoal draws the same number.
        const int pick = int(pc_rand_fraction() * 2.0f);
        pc_srand(seed);
        EXPECT_EQ(pellet.chooseGoal(), &onyons[pick]) << seed;
    }
}

TEST_F(GoalTest, OnlyColoursZeroToTwoCount) {
    carry(Game::Zibbi::Purple, 3);
    carry(Game::Zibbi::White, 2);
    for (unsigned seed : {1u, 7u, 9u}) {
        pc_srand(seed);
        // Five carriers are on, but none has a colour that counts, so all three onions tie at zero
        // and the draw is among three instead of two.
        const int pick = int(pc_rand_fraction() * 3.0f);
        pc_srand(seed);
        EXPECT_EQ(pellet.chooseGoal(), &onyons[pick]) << seed;
    }
}

TEST_F(GoalTest, InStoryAnOnionNotBootedFallsBackToRedsAndACaveToThePod) {
    mode(Game::GAME_MODE_STORY);
    // The play data is global, so it is dropped here to lose boot flags from earlier tests, and
    // again at the end so that this test's flags go no further.
    Game::PlayData::destroyGlobalForTest();
    Game::playData().setBootContainer(Game::Zibbi::Red);
    carry(Game::Zibbi::Yellow, 1);
    // Only a Yellow carries, yet Red is chosen because the yellow onion is not booted. Booting it
    // below changes the answer with the same carrier.
    EXPECT_EQ(pellet.chooseGoal(), &onyons[Game::Zibbi::Red]);
    Game::playData().setBootContainer(Game::Zibbi::Yellow);
    EXPECT_EQ(pellet.chooseGoal(), &onyons[Game::Zibbi::Yellow]);
    // With no onion left in the manager, as in a cave, the pod is the goal.
    for (auto& o : onyonMgr.onyons) o = nullptr;
    EXPECT_EQ(pellet.chooseGoal(), &pod);
    Game::PlayData::destroyGlobalForTest();
}

TEST_F(GoalTest, TreasureFruitAndItemsGoToTheShipOutsideBattle) {
    mode(Game::GAME_MODE_STORY);
    Game::Onyon ship;
    ship.kind = Game::Onyon::kKindShip;
    onyonMgr.ship = &ship;
    // No carrier is on yet, so for these kinds the goal comes from the kind alone and no colour is
    // counted.
    for (int kind : {Pellet::KindFruit, Pellet::KindTreasure, Pellet::KindItem}) {
        pellet.kind = kind;
        EXPECT_EQ(pellet.chooseGoal(), &ship) << kind;
    }
    // Without a ship these kinds go to the pod; the last one tried, an item, is still set here.
    onyonMgr.ship = nullptr;
    EXPECT_EQ(pellet.chooseGoal(), &pod);
    pellet.kind = Pellet::KindNumber;
    carry(Game::Zibbi::Blue, 1);
    Game::PlayData::destroyGlobalForTest();
    EXPECT_EQ(pellet.chooseGoal(), &onyons[Game::Zibbi::Red]); // blue not booted
    Game::PlayData::destroyGlobalForTest();
}

TEST_F(PelletTest, LiftingRaisesByFourCallsTheFirstLiftOnceAndPuttingDownKeepsThePosition) {
    // Set before the birth, which is when the pellet's particles are made.
    keeper.parms.numParticles = 3;
    keeper.parms.particleType = "simple";
    born({0, 10, 0});
    const float particleY = pellet.particles->localPosition.y;
    pellet.startLift();
    EXPECT_NEAR(pellet.getPosition().y, 14.0f, 1e-5f);
    // The particles' positions are relative to the pellet, so they drop by 4 as it rises by 4 and
    // keep their place in the world.
    EXPECT_NEAR(pellet.particles->localPosition.y, particleY - 4.0f, 1e-5f);
    pellet.endLift(false);
    // Putting down does not lower the pellet again: it stays at 14, and only the particle offset
    // goes back.
    EXPECT_NEAR(pellet.getPosition().y, 14.0f, 1e-5f);
    EXPECT_NEAR(pellet.particles->localPosition.y, particleY, 1e-5f);
    pellet.startLift();
    EXPECT_EQ(pellet.firstLifts, 1);
    // The second lift goes to the other callback. The pellet was put down once, so there is one
    // drop.
    EXPECT_EQ(pellet.laterLifts, 1);
    EXPECT_EQ(pellet.drops, 1);
}

TEST_F(PelletTest, TheDepthCurveIsClampedToItsFivePoints) {
    born();
    // Written after the birth and still seen, so the pellet reads the curve from its config each
    // time and keeps no copy.
    float* d = keeper.parms.depthCurve;
    d[0] = 0.0f, d[1] = 4.0f, d[2] = 8.0f, d[3] = 20.0f;
    struct Case {
        // The points are 0.25 apart: 0.125 is halfway from 0 to 4 and gives 2, and 0.5 falls on
        // the third point, 8. After 0.75 the curve stays at 20, and values outside 0 to 1 take the
        // nearest end.
        float t, depth;
    } const cases[] = {{-0.5f, 0.0f},   {0.0f, 0.0f},  {0.125f, 2.0f}, {0.5f, 8.0f},
                       {0.875f, 20.0f}, {1.0f, 20.0f}, {3.0f, 20.0f}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(pellet.getBuryDepthCurve(c.t), c.depth) << c.t;
}

int buried = 0;
bool countBurial(Pellet&) {
    ++buried;
    return true;
}

TEST_F(PelletTest, ADugOutPelletSavedAndLoadedIsNotBuriedAgain) {
    Pellet::buryHook = countBurial;
    buried = 0;
    keeper.parms.depth = 5.0f;
    keeper.parms.depthMax = 10.0f;
    born();
    EXPECT_EQ(buried, 1);
    // Only this flag separates the saved pellet from a newly born one. The birth after the save
    // loses it, and loadState brings it back.
    pellet.mDugOut = true;
    std::vector<char> bytes(16);
    RamStream out(bytes.data(), int(bytes.size()));
    pellet.saveState(out);
    born();
    EXPECT_EQ(buried, 2); // a new birth is buried again
    RamStream in(bytes.data(), int(bytes.size()));
    pellet.loadState(in);
    // The pellet is placed again after the load; with mDugOut restored, the hook must not run a
    // third time.
    pellet.setPosition({0, 0, 0}, false);
    EXPECT_EQ(buried, 2);
    keeper.parms.depthMax = 0.0f; // no curve to read: not buried
    born();
    EXPECT_EQ(buried, 2);
    // The fixture's TearDown does not clear this hook, so the test does it itself. A check that
    // returned early would skip this line and leave the hook set for later tests.
    Pellet::buryHook = nullptr;
}

TEST_F(PelletTest, APickUpDelayBlocksOnlyInStory) {
    born();
    pellet.mPickupDelay = 3;
    mode(Game::GAME_MODE_STORY);
    EXPECT_TRUE(pellet.isPickupBlocked());
    mode(Game::GAME_MODE_VERSUS);
    EXPECT_FALSE(pellet.isPickupBlocked());
}

} // namespace

namespace {

// Records the sounds it is asked for instead of playing them, so the test needs no sound object.
struct Fruit final : Game::Pellet {
    int getKind() override { return kind; }
    void playPelletSound(int id) override { sounds.push_back(id); }
    int kind = KindFruit;
    std::vector<int> sounds;
};

TEST(PelletInteractions, OnlyALiveFruitIsEatenAndAGoalTakesAnyPellet) {
    struct Case {
        int kind;
        bool alive, answer;
    } const cases[] = {{Game::Pellet::KindFruit, true, true},
                       {Game::Pellet::KindFruit, false, false},
                       {Game::Pellet::KindNumber, true, false}};
    for (const Case& c : cases) {
        Fruit fruit;
        fruit.kind = c.kind;
        fruit.setAlive(c.alive);
        Game::InteractEat eat(nullptr);
        // Being eaten kills the fruit and plays one sound. A dead fruit or another kind refuses
        // and stays silent.
        EXPECT_EQ(fruit.stimulate(eat), c.answer) << c.kind << c.alive;
        EXPECT_EQ(fruit.sounds.size(), c.answer ? 1u : 0u);
        if (c.answer) {
            EXPECT_FALSE(fruit.isAlive());
        }
        Game::InteractSuck suck(nullptr);
        // Asked after the eating, so the first fruit is already dead by now. The goal takes it all
        // the same and puts it in GoalWait.
        EXPECT_TRUE(fruit.stimulate(suck));
        EXPECT_EQ(fruit.getStateID(), Game::PelletStateID::GoalWait);
    }
}

} // namespace

namespace {

// The unnamed namespaces of one file are all the same namespace, so this counter and its hook need
// names that differ from the pair above.
int burials = 0;
bool noteBurial(Game::Pellet&) {
    ++burials;
    return true;
}

TEST_F(PelletTest, BattleMarblesAreBuriedByTheirColourNotTheirDepth) {
    Pellet::buryHook = noteBurial;
    keeper.parms.depthMax = 10.0f;
    // In battle the name decides: red and blue stay unburied at depth 5, and yellow is buried even
    // at depth 0. In story the depth decides, so the same red is buried and the same yellow is
    // not.
    struct Case {
        const char* name;
        int mode;
        float depth;
        int selector;
        bool buried;
    } const cases[] = {
        {"be_dama_red_l", Game::GAME_MODE_VERSUS, 5.0f, 0, false},
        {"be_dama_blue_l", Game::GAME_MODE_VERSUS, 5.0f, 0, false},
        {"be_dama_red_l", Game::GAME_MODE_STORY, 5.0f, 0, true},
        {"be_dama_yellow_l", Game::GAME_MODE_VERSUS, 0.0f, 0, true},
        {"be_dama_yellow_l", Game::GAME_MODE_VERSUS, 0.0f, 2, false}, // born in state 5
        {"be_dama_yellow_l", Game::GAME_MODE_STORY, 0.0f, 0, false},
        {"coin", Game::GAME_MODE_ENCYCLOPEDIA, 5.0f, 0, false},
    };
    for (const Case& c : cases) {
        mode(c.mode);
        keeper.parms.depth = c.depth;
        burials = 0;
        // The pellet is set up through init here, because the case's name and state selector go in
        // by the argument. The manager that holds its config is therefore set by hand first.
        pellet.mMgr = &keeper;
        Game::PelletInitArg arg;
        arg.name = c.name;
        arg.stateSelector = int16_t(c.selector);
        pellet.init(&arg);
        pellet.setPosition({}, false);
        EXPECT_EQ(burials, c.buried ? 1 : 0) << c.name << " mode " << c.mode;
    }
    Pellet::buryHook = nullptr;
}

} // namespace

namespace {

TEST_F(PelletTest, ANeverPelletKeepsTheUprightSlotHeightsWhateverItsOrientation) {
    keeper.parms.dynamics = "never";
    born({0, 50, 0});
    Matrix34f flipped;
    flipped.m[1][1] = -1.0f;
    flipped.m[2][2] = -1.0f;
    pellet.setOrientation(flipped);
    Vector3f at;
    pellet.calcStickSlotGlobal(0, at);
    // With "never" the offset keeps its sign when the pellet is turned over: 50 + 4 = 54. With
    // "full" below, the sign flips with the pellet and the slot is back at 50 - 4 = 46.
    EXPECT_NEAR(at.y, 54.0f, 1e-3f); // -(3 + 1) on an axis that points down
    keeper.parms.dynamics = "full";
    // The new setting needs a new birth, and the orientation is then set again.
    born({0, 50, 0});
    pellet.setOrientation(flipped);
    pellet.calcStickSlotGlobal(0, at);
    EXPECT_NEAR(at.y, 46.0f, 1e-3f);
}

} // namespace

namespace {

// A pellet's sounds start on its own sound object, which it answers to
// those who sound at it (the carriers' contact sounds); without one nothing
// is asked.
TEST_F(PelletTest, APelletsSoundsStartOnTheSoundObjectItAnswers) {
    Pellet& plain = pellet;
    EXPECT_EQ(plain.getSoundObject(), nullptr);
    // There is no sound object yet, so the call has to return without doing anything.
    plain.playPelletSound(16386);
    auto* sound = new ZSM::CreatureObj(&pellet, 2, &pellet.mPosition, ZSM::kCreatureSoundSlots,
                                       ZSM::Creature::ManagerCheck::Skipped);
    pellet.mSoundObj = sound;
    EXPECT_EQ(plain.getSoundObject(), sound);
    EXPECT_EQ(plain.getSoundCreatureObj(), sound);
    plain.playPelletSound(16386);
    // One sound and not two: the call made before the object was attached was dropped, not kept
    // for later.
    EXPECT_EQ(sound->sounds, 1);
    EXPECT_EQ(sound->lastSound, 16386u);
    // Cleared before the delete, so that the pellet is not left pointing at a freed object when it
    // is torn down.
    pellet.mSoundObj = nullptr;
    delete sound;
}

// Every kind's sound object follows the pellet's own position: one made
// without a place would stop the game at the manager's first frame after
// its first sound (the listener step needs the place).
TEST_F(PelletTest, EveryKindsSoundObjectFollowsThePelletsPosition) {
    ZSM::ObjMgr manager;
    ZSM::objMgr = &manager;
    Game::PelletCarcass::Object carcass;
    Game::PelletZudarur::Object treasure;
    Game::PelletItem::Object item;
    for (Pellet* p : {static_cast<Pellet*>(&carcass), static_cast<Pellet*>(&treasure), static_cast<Pellet*>(&item)}) {
        // The sound object is made here, so objMgr has to be set by now. It is cleared at the end
        // because the manager is local to this test.
        p->postConstruct();
        ASSERT_NE(p->mSoundObj, nullptr);
        EXPECT_EQ(p->mSoundObj->getSoundObject().getPosition(), ZSM::soundPositionOf(&p->mPosition));
    }
    EXPECT_EQ(treasure.mSoundObj->getCastType(), ZSM::Creature::CastType::PelletZudarur);
    EXPECT_EQ(item.mSoundObj->getCastType(), ZSM::Creature::CastType::PelletItem);
    ZSM::objMgr = nullptr;
}

// A treasure or an item killed while carried (no drop, no arrival) leaves
// the event and treasure musics' lists at once, not when its pool slot is
// born again.
TEST_F(PelletTest, ATreasureOrItemKilledWhileCarriedLeavesTheMusicItFed) {
    zbtest::DirectedScene music;
    ZSM::ObjCalc_SingleGame listeners;
    ZSM::ObjMgr manager;
    ZSM::objMgr = &manager;
    auto* event = static_cast<ZSM::ListDirectorActor*>(music.directors->actors[ZSM::DirectorMgr_Scene::kEvent]);
    auto* treasureList =
        static_cast<ZSM::ListDirectorActor*>(music.directors->actors[ZSM::DirectorMgr_Scene::kTreasure]);
    Game::PelletZudarur::Object treasure;
    Game::PelletItem::Object item;
    for (Pellet* p : {static_cast<Pellet*>(&treasure), static_cast<Pellet*>(&item)}) {
        p->postConstruct();
        keeper.birth(*p, "test_pellet", {});
        // An unchecked cast: it relies on treasures and items both making a Zudarur as their sound
        // object.
        auto* sound = static_cast<ZSM::Zudarur*>(p->mSoundObj);
        // Starting the lift sound links the object into both lists. No drop or arrival follows, so
        // the kill alone has to take it out of them.
        sound->startLiftSound();
        EXPECT_EQ(event->getNumLinks(), 1u);
        EXPECT_EQ(treasureList->getNumLinks(), 1u);
        p->kill(nullptr);
        // The item's round depends on this as well: a link left by the treasure would make its
        // count 2 instead of 1.
        EXPECT_EQ(event->getNumLinks(), 0u) << p->getKind();
        EXPECT_EQ(treasureList->getNumLinks(), 0u) << p->getKind();
        EXPECT_EQ(sound->carryState, ZSM::Zudarur::kNotCarried);
    }
    ZSM::objMgr = nullptr;
}

TEST_F(PelletTest, TreasuresAndItemsAreOnTheRadarWhileAlive) {
    Radar::Mgr radar;
    // Set before the births, which are what put a pellet on the radar.
    Radar::mgr = &radar;
    struct Case {
        int kind;
        int points;
    } const cases[] = {{Pellet::KindTreasure, 1}, {Pellet::KindItem, 1}, {Pellet::KindFruit, 0}};
    for (const Case& c : cases) {
        pellet.kind = c.kind;
        born();
        EXPECT_EQ(radar.activeCount(), c.points) << c.kind;
        pellet.kill(nullptr);
        // The kill has to remove the point, or the next kind's count would start at one.
        EXPECT_EQ(radar.activeCount(), 0) << c.kind;
    }
    Radar::mgr = nullptr;
}

} // namespace

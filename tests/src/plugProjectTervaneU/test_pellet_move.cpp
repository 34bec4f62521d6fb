// How a pellet moves: landing and its sound, gravity while carried, the
// wall push count, the rigid body's placement, the way back after a fall
// and the placement after a load.
#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "Game/Zibbi/AIConstants.h"
#include "Game/DynParticle.h"
#include "Game/GameSystem.h"
#include "Game/Items/ItemBigFountain.h"
#include "Game/Items/ItemHole.h"
#include "Game/Items/ItemOnyon.h"
#include "Game/Pellets/Pellet.h"
#include "Game/Pellets/PelletInitArg.h"
#include "Game/Map/seaMgr.h"
#include "Stream.h"
#include "Sys/Sphere.h"
#include "sysMath.h"
#include "tests/src/plugProjectTervaneU/pellet_fixture.h"
#include "tests/src/plugProjectTervaneU/zibbi_action_fixture.h"
#include "tests/support/live_emitters.h"
#include "tests/support/null_map.h"

namespace {

using Game::Pellet;

// Level ground at y 0 and, when set, a wall facing -x at `wallX`. The trace
// moves the sphere by the velocity and stops it on either.
struct FloorMap final : zbtest::NullMap {
    // The sphere is moved first and corrected afterwards, so one that crosses a surface within a
    // step ends up touching it. The floor test uses <=, so a sphere lying exactly on the ground
    // still reports its contact; the wall test uses >, so one that only touches the wall reports
    // none.
    int traceMove(Game::MoveInfo& info, float dt) override {
        Sys::Sphere& s = *info.sphere;
        Vector3f& v = *info.velocity;
        s.center += v * dt;
        if (s.center.y - s.radius <= 0.0f) {
            s.center.y = s.radius;
            if (v.y < 0.0f) v.y = 0.0f;
            info.floorTriangle = &floor;
            info.floorNormal = Vector3f(0, 1, 0);
        }
        if (wall && s.center.x + s.radius > wallX) {
            s.center.x = wallX - s.radius;
            if (v.x > 0.0f) v.x = 0.0f;
            // The one triangle marks both surfaces. What tells a wall from a floor is the field it
            // is stored in and the normal beside it.
            info.wallTriangle = &floor;
            info.wallNormal = Vector3f(-1, 0, 0);
        }
        return 0;
    }
    Sys::Triangle floor;
    bool wall = false;
    float wallX = 0.0f;
};

// Stands in for a pellet of whichever kind a test sets before the birth, and writes down its sound
// ids in order and its landings instead of acting on them. A new birth does not empty these
// records, so a test that reuses the pellet clears them itself.
struct MovingPellet final : Pellet {
    int getKind() override { return kind; }
    void playPelletSound(int id) override { sounds.push_back(id); }
    void onLanded() override { ++landings; }
    int kind = KindNumber;
    std::vector<int> sounds;
    int landings = 0;
};

// Installs the map and the particle manager through the game's global pointers and gives a base
// config: a height of 6 puts a resting pellet at y 3, and "never" keeps the dynamics off until a
// test asks for them.
struct PelletMoveTest : actiontest::ZibbiActionTest {
    void SetUp() override {
        ZibbiActionTest::SetUp();
        Game::dynParticleMgr = &particles;
        Game::mapMgr = &map;
        keeper.parms.pRadius = 10.0f;
        keeper.parms.radius = 10.0f;
        keeper.parms.height = 6.0f;
        keeper.parms.max = 4;
        keeper.parms.dynamics = "never";
    }
    // gtest calls this before the members are destroyed, so no global is left pointing at a dead
    // one. The item managers are cleared here too, which covers the tests and the derived fixture
    // that set them.
    void TearDown() override {
        Game::mapMgr = nullptr;
        Game::dynParticleMgr = nullptr;
        Game::ItemHole::mgr = nullptr;
        Game::ItemBigFountain::mgr = nullptr;
        Game::ItemOnyon::mgr = nullptr;
        ZibbiActionTest::TearDown();
    }
    // Births the same pellet each time. A test can therefore change `keeper.parms` and call this
    // again to have the new values taken up.
    MovingPellet& born(const Vector3f& at) {
        keeper.birth(pellet, "moving", at);
        return pellet;
    }
    // Carried by one red Zibbi (power 1, the minimum) and lifted.
    void carried() {
        // The pellet is told of the carrier directly. A test that also needs the carrier itself to
        // be stuck calls startStickSlot and must end it with endStick.
        zbtest::giveMotions(carrier, &anims.mgr);
        carrier.init(nullptr);
        carrier.changeShape(Game::Zibbi::Red);
        pellet.onSlotStickStart(&carrier, Pellet::kAnySlot);
        pellet.startLift();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) pellet.updateMovement();
    }

    // The managers, the map and the config are declared before the pellet, so they are destroyed
    // after it.
    Game::DynParticleMgr particles{Game::DynParticleMgr::kDefaultCount};
    FloorMap map;
    carrytest::ConfigKeeper keeper;
    MovingPellet pellet;
    Game::Zibbi carrier;
};

// The cases sit on both sides of the two limits: 10 still has the smallest sound and 10.5 the
// middle one, 30 still has the middle one and 31 the largest. The 120 frames run on well after the
// pellet has come to rest, so a repeated sound would show as a second entry.
TEST_F(PelletMoveTest, ADroppedPelletSoundsItsLandingOnceByItsSize) {
    struct Case {
        float pRadius;
        int sound;
    } const cases[] = {{10.0f, 14344}, {10.5f, 14345}, {30.0f, 14345}, {31.0f, 14346}};
    for (const Case& c : cases) {
        keeper.parms.pRadius = c.pRadius;
        born({0, 20, 0});
        pellet.sounds.clear();
        pellet.landings = 0;
        frames(120);
        EXPECT_EQ(pellet.sounds, std::vector<int>{c.sound}) << c.pRadius;
        EXPECT_EQ(pellet.landings, 1);
        EXPECT_TRUE(pellet.mLanded);
        EXPECT_NEAR(pellet.getPosition().y, 3.0f, 1e-4f); // resting on its half height
    }
}

// A pellet that comes down in water dives once: the splash at the surface
// above it, sized by its carry radius, and the dive's sound by its size.
TEST_F(PelletMoveTest, APelletLandingInWaterDivesOnceAtTheSurface) {
    // The level is a member because getSeaHeightPtr hands out its address.
    struct Surface final : Game::WaterBox {
        float getSeaLevel() override { return level; }
        float* getSeaHeightPtr() override { return &level; }
        bool update() override { return false; }
        float level = 12.0f;
    } surface;
    zbtest::effects::TestWorldEffects effects;
    keeper.parms.pRadius = 70.0f;
    born({5, 2, -4});
    pellet.sounds.clear();
    pellet.mInWater = true;
    pellet.mWaterBox = &surface;
    // The landing is driven by hand instead of by a fall: the flag is put back and the callback
    // called twice. The second call must add neither a sound nor an emitter.
    pellet.mLanded = false;
    pellet.bounceCallback(nullptr);
    pellet.bounceCallback(nullptr);
    EXPECT_EQ(pellet.sounds, std::vector<int>{14349});
    EXPECT_EQ(zbtest::effects::liveIds(), (std::vector<uint16_t>{633, 634, 635}));
    const Vector3f at = pellet.getPosition();
    EXPECT_TRUE(zbtest::effects::allLiveAt(Vector3f(at.x, 12.0f, at.z)));
    for (const auto& e : zbtest::effects::liveEmitters()) EXPECT_FLOAT_EQ(e.scale.y, 2.0f);
    // The surface is local to this test while the pellet belongs to the fixture and lives longer.
    pellet.mWaterBox = nullptr;
}

// Same height and same 120 frames as the drop that does sound, so the silence cannot come from a
// pellet that is still in the air.
TEST_F(PelletMoveTest, ACarcassNeverLandsNorSounds) {
    pellet.kind = Pellet::KindCarcass;
    born({0, 20, 0});
    frames(120);
    EXPECT_TRUE(pellet.sounds.empty());
    EXPECT_FALSE(pellet.mLanded);
    EXPECT_EQ(pellet.landings, 0);
}

TEST_F(PelletMoveTest, ALiftedPelletOnAFloorGainsNoDownwardSpeedInMidAirItFalls) {
    born({0, 3, 0});
    frames(2); // on the floor
    carried();
    frames(5);
    EXPECT_EQ(pellet.getVelocity().y, 0.0f);
    // Half the height, 3, plus the 4 it is raised while carried makes 7.
    EXPECT_NEAR(pellet.getPosition().y, 7.0f, 1e-4f); // carried 4 higher
    pellet.setPosition({0, 300, 0}, false);
    // The contact of the last frame is dropped by hand, so gravity already acts in the first of
    // the three frames. That is why the expected speed is exactly three frames' worth.
    pellet.floorTriangle = nullptr;
    frames(3);
    EXPECT_LT(pellet.getVelocity().y, 0.0f);
    EXPECT_NEAR(pellet.getVelocity().y, -3.0f * Game::aiGravity() * frameTime, 1e-3f);
}

// From 0 the count takes 50 pushes to reach 100 and stops there. Three free frames bring it to 97,
// and from there it goes 99, 101 and stops, because the limit is tested before the two are added.
// The 60 pushes leave some frames for the pellet to reach the wall first.
TEST_F(PelletMoveTest, TheWallPushRisesByTwoToAHundredOrOneOFromOddAndFallsByOne) {
    map.wall = true;
    map.wallX = 20.0f;
    born({5, 3, 0});
    carried();
    const auto push = [&](int n) {
        for (int i = 0; i < n; ++i) {
            // The trace takes away the speed into the wall, so it is set anew before each frame to
            // keep the pellet pressing.
            pellet.setVelocity({60, 0, 0});
            pellet.updateMovement();
        }
    };
    push(60);
    EXPECT_EQ(pellet.getWallPushCount(), 100);
    map.wall = false;
    frames(3);
    EXPECT_EQ(pellet.getWallPushCount(), 97);
    map.wall = true;
    push(60);
    EXPECT_EQ(pellet.getWallPushCount(), 101);
    // Once put down, the pellet loses the whole count in one frame rather than one at a time.
    pellet.endLift(false);
    frames(1);
    EXPECT_EQ(pellet.getWallPushCount(), 0);
}

// One carrier of power 1 is short of the minimum of 2, so a single frame both ends the lift and
// gives up the side claimed for the carry.
TEST_F(PelletMoveTest, TooLittlePowerPutsTheCarriedPelletDown) {
    keeper.parms.min = 2;
    born({0, 3, 0});
    carried();
    pellet.mCarryTarget.claim(0, {5, 0, 0}, 1.0f);
    frames(1);
    EXPECT_FALSE(pellet.isLifted());
    EXPECT_EQ(pellet.mCarryTarget.destination, Game::PelletCarryTarget::kNoSide);
}

TEST_F(PelletMoveTest, ACarriedPelletTakesTheClaimedHorizontalVelocity) {
    born({0, 3, 0});
    carried();
    carrier.startStickSlot(&pellet, Pellet::kAnySlot);
    // The 99 is there to be ignored: only x and z of the claim are taken over, and the height
    // stays with the pellet's own movement.
    pellet.mCarryTarget.claim(0, {30, 99, -15}, 1.0f);
    pellet.updateMovement();
    EXPECT_FLOAT_EQ(pellet.getVelocity().x, 30.0f);
    EXPECT_FLOAT_EQ(pellet.getVelocity().z, -15.0f);
    EXPECT_EQ(pellet.getVelocity().y, 0.0f);
    carrier.endStick();
}

TEST_F(PelletMoveTest, StuckPelletIsPushedTowardItsCarriers) {
    born({0, 3, 0});
    zbtest::giveMotions(carrier, &anims.mgr);
    carrier.init(nullptr);
    carrier.position = Vector3f(10, 3, 0);
    carrier.startStickSlot(&pellet, Pellet::kAnySlot);
    // Twelve calls for an expected count of 10 show that the count stops there. The push then uses
    // it up and sets it back to 0.
    for (int i = 0; i < 12; ++i) pellet.addStuckCount();
    EXPECT_EQ(pellet.mStuckCount, 10);
    pellet.setVelocity(Vector3f());
    pellet.pushTowardCarriers();
    EXPECT_EQ(pellet.mStuckCount, 0);
    EXPECT_NEAR(pellet.getVelocity().x, 30.0f, 1e-3f);
    carrier.endStick();
}

// For unit mass, radius 4 and height 6 the cylinder gives (3 * 16 + 36) / 12 = 7 about x and z and
// 16 / 2 = 8 about y. A scaling of 2 divides these by its square: 7 / 4 = 1.75 and 8 / 4 = 2,
// whose inverses are the values expected. A scaling of 0 leaves 7 and 8.
TEST_F(PelletMoveTest, InertiaIsASolidCylinderAndAZeroScalingCountsAsOne) {
    keeper.parms.radius = 4.0f;
    keeper.parms.height = 6.0f;
    struct Case {
        float scaling, xz, y;
    } const cases[] = {{2.0f, 1.0f / 1.75f, 0.5f}, {0.0f, 1.0f / 7.0f, 1.0f / 8.0f}}; // inverses
    for (const Case& c : cases) {
        keeper.parms.inertiaScaling = c.scaling;
        testing::internal::CaptureStdout();
        born({0, 3, 0});
        pellet.setPosition({0, 3, 0}, false);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(log.find("inertiascaling 0") != std::string::npos, c.scaling == 0.0f);
        // The first and the last place of the message agree when it was printed once, and also
        // when it was not printed, as both searches then return npos. The capture spans the birth
        // and the placement, so neither may repeat it.
        EXPECT_EQ(log.find("inertiascaling 0"), log.rfind("inertiascaling 0")); // once
        EXPECT_FLOAT_EQ(pellet.body.invInertiaBody.m[0][0], c.xz) << c.scaling;
        EXPECT_FLOAT_EQ(pellet.body.invInertiaBody.m[1][1], c.y) << c.scaling;
        EXPECT_FLOAT_EQ(pellet.body.invInertiaBody.m[2][2], c.xz) << c.scaling;
        EXPECT_TRUE(pellet.mPlaced);
    }
}

TEST_F(PelletMoveTest, ParticlesRingTheBodyWithACentreOneUnlessSimple) {
    keeper.parms.dynamics = "lod";
    keeper.parms.numParticles = 4;
    keeper.parms.radius = 20.0f;
    keeper.parms.height = 6.0f;
    keeper.parms.particleType = "full";
    born({0, 3, 0});
    // Four on the ring and one in the centre.
    EXPECT_EQ(pellet.mParticleCount, 5);
    EXPECT_EQ(pellet.mDynamicsMode, Pellet::DynamicsFull); // not "lod" any more
    keeper.parms.particleType = "simple";
    keeper.parms.height = 30.0f; // taller than its radius: small spheres low down
    born({0, 3, 0});
    ASSERT_EQ(pellet.mParticleCount, 4);
    EXPECT_FLOAT_EQ(pellet.particles->radius, 10.0f);
    // Half the height is 15, so spheres of radius 10 centred at -5 just reach the base at -15.
    EXPECT_FLOAT_EQ(pellet.particles->localPosition.y, -5.0f);
    EXPECT_FLOAT_EQ(pellet.centreLocal.y, -5.0f);
    const int freeBefore = particles.freeCount();
    // The rebirth first returns the pellet's 4, which leaves freeBefore + 4 for a request of
    // freeBefore + 5. The pellet then takes none at all instead of as many as there are, so the
    // free count stays at freeBefore + 4.
    keeper.parms.numParticles = freeBefore + 5; // its own 4 back, one short
    born({0, 3, 0});
    EXPECT_EQ(pellet.mParticleCount, 0);
    EXPECT_EQ(particles.freeCount(), freeBefore + 4);
}

// The birth writes the 0 into the shared config, not into the pellet. A test that goes on to use
// particles must set numParticles again.
TEST_F(PelletMoveTest, ANeverPelletGivesUpItsParticlesForEveryPelletOfItsConfig) {
    keeper.parms.numParticles = 6;
    born({0, 3, 0});
    EXPECT_EQ(keeper.parms.numParticles, 0);
    EXPECT_EQ(pellet.mParticleCount, 0);
    EXPECT_FALSE(pellet.mDynamicsActive);
}

// With a contact, a speed of 5 counts as resting: neither position nor velocity changes, so the
// body also keeps its small speed. At 60 the same contact no longer stops the step.
TEST_F(PelletMoveTest, ARestingBodyOnTheGroundSkipsItsStepAMovingOneIntegrates) {
    keeper.parms.dynamics = "full";
    keeper.parms.numParticles = 4;
    keeper.parms.particleType = "simple";
    born({0, 3, 0});
    ASSERT_TRUE(pellet.mDynamicsActive);
    pellet.setVelocity({5, 0, 0});
    pellet.hasContact = 1;
    pellet.updateMovement();
    EXPECT_EQ(pellet.body.states[0].position, Vector3f(0, 3, 0));
    EXPECT_EQ(pellet.getVelocity(), Vector3f(5, 0, 0));
    pellet.setVelocity({60, 0, 0});
    pellet.hasContact = 1;
    pellet.updateMovement();
    EXPECT_NEAR(pellet.body.states[0].position.x, 60.0f * frameTime, 1e-3f);
}

// The push points along z while the pellet moves along x, so only its length can matter. A push of
// 20 takes 20 off the speed; one of 80 is more than the speed of about 50 and takes nothing. In
// both cases it is used up by the frame.
TEST_F(PelletMoveTest, APushSlowsTheBodyByItsLengthButNeverTurnsItBack) {
    keeper.parms.dynamics = "full";
    keeper.parms.numParticles = 4;
    keeper.parms.particleType = "simple";
    born({0, 300, 0});
    pellet.setPushable(false);
    struct Case {
        float push;
        bool slowed;
    } const cases[] = {{20.0f, true}, {80.0f, false}};
    for (const Case& c : cases) {
        pellet.setPosition({0, 300, 0}, false);
        pellet.setVelocity({50, 0, 0});
        pellet.collisionPush = Vector3f(0, 0, c.push);
        pellet.updateMovement();
        const float fall = Game::aiGravity() * frameTime;
        // The frame's gravity is part of the speed that the push is taken from.
        const float speed = std::sqrt(2500.0f + fall * fall);
        EXPECT_NEAR(pellet.getVelocity().length(), c.slowed ? speed - c.push : speed, 1e-2f) << c.push;
        EXPECT_GT(pellet.getVelocity().x, 0.0f);
        EXPECT_EQ(pellet.collisionPush, Vector3f());
    }
}

TEST_F(PelletMoveTest, ATreasureOnTheGroundCallsInStoryPlayOnly) {
    keeper.parms.min = 1;
    struct Case {
        int kind;
        bool lifted, cave;
        bool calls;
    } const cases[] = {{Pellet::KindTreasure, false, false, true},
                       {Pellet::KindItem, false, false, true},
                       {Pellet::KindTreasure, true, false, false},
                       {Pellet::KindTreasure, false, true, false},
                       {Pellet::KindFruit, false, false, false}};
    Game::GameSystem system(nullptr);
    for (const Case& c : cases) {
        system.mIsInCave = c.cave;
        Game::gameSystem = &system;
        // A fresh pellet for each case, so that no sound or lift carries over.
        MovingPellet p;
        p.kind = c.kind;
        keeper.birth(p, "calling", {0, 3, 0});
        if (c.lifted) {
            p.onSlotStickStart(&carrier, Pellet::kAnySlot);
            p.startLift();
        }
        p.updateMovement();
        const bool called = std::find(p.sounds.begin(), p.sounds.end(), 16386) != p.sounds.end();
        EXPECT_EQ(called, c.calls) << c.kind << c.lifted << c.cave;
        // The carrier outlives this pellet, so the slot is given back before the pellet goes out
        // of scope.
        if (c.lifted) p.onSlotStickEnd(&carrier, Pellet::kAnySlot);
        p.freeParticles();
    }
    Game::gameSystem = nullptr;
    Game::dynParticleMgr = nullptr; // the fixture's, not the system's to delete
}

int burials = 0;
bool countBurial(Pellet&) {
    ++burials;
    return true;
}

TEST_F(PelletMoveTest, AHeldPelletFollowsItsHolderAndLetGoIsDugOutWhereItWas) {
    Pellet::buryHook = countBurial;
    burials = 0;
    keeper.parms.depth = 4.0f;
    keeper.parms.depthMax = 8.0f;
    keeper.birth(pellet, "wemsy", {0, 3, 0});
    EXPECT_EQ(burials, 1);
    EXPECT_EQ(pellet.mSpecialType, Pellet::SpecialWemsy);
    pellet.setVelocity({9, 9, 9});
    // The holder's matrix is kept by pointer: updateCapture gets only the local part and still
    // lands at 10 + 2 = 12. It must therefore live until endCapture.
    Matrix34f holder;
    holder.setTranslation({50, 10, 0});
    pellet.startCapture(&holder);
    EXPECT_EQ(pellet.getPosition(), Vector3f(50, 10, 0));
    EXPECT_EQ(pellet.getVelocity(), Vector3f());
    Matrix34f local;
    local.setTranslation({0, 2, 0});
    pellet.updateCapture(local);
    EXPECT_EQ(pellet.getPosition(), Vector3f(50, 12, 0));
    EXPECT_EQ(pellet.mPickupDelay, 90);
    pellet.endCapture();
    EXPECT_TRUE(pellet.mDugOut);
    EXPECT_EQ(pellet.getPosition(), Vector3f(50, 12, 0));
    EXPECT_EQ(burials, 1); // held and let go: never buried again
    // The hook is static and would go on counting in later tests.
    Pellet::buryHook = nullptr;
}

// Adds the managers of holes and geysers, empty until a test fills them. The base TearDown clears
// the globals before these members die.
struct FallTest : PelletMoveTest {
    void SetUp() override {
        PelletMoveTest::SetUp();
        Game::ItemHole::mgr = &holes;
        Game::ItemBigFountain::mgr = &geysers;
    }
    Game::ItemHole::Mgr holes;
    Game::ItemBigFountain::Mgr geysers;
};

// Each waypoint nearer than the last is ruled out for its own reason: 0 is closed, 1 has the hole
// beside it and 2 the geyser. Waypoint 3 is left, and the pellet appears 100 above it. With that
// one closed as well, the pellet stays where it fell.
TEST_F(FallTest, AFallenPelletComesBackAboveTheNearestOpenWaypointAwayFromHolesAndGeysers) {
    carrytest::RouteWorld world(
        {{0, {1}, 0, 0, 0, 10}, {1, {0, 2}, 100, 0, 0, 10}, {2, {1, 3}, 200, 0, 0, 10}, {3, {2}, 300, 0, 0, 10}});
    ASSERT_TRUE(world.loaded);
    world.at(0)->setOpen(false);
    Game::ItemHole::Item hole;
    hole.position = Vector3f(160, 0, 30); // 50 from waypoint 1 on the ground
    holes.items.push_back(&hole);
    Game::ItemBigFountain::Item geyser;
    geyser.position = Vector3f(200, 0, 69); // within 70 of waypoint 2
    geysers.items.push_back(&geyser);
    born({0, -499, 0});
    pellet.simulate(frameTime);
    EXPECT_EQ(pellet.getPosition(), Vector3f(0, -499, 0)); // not below -500 yet
    pellet.setPosition({0, -501, 0}, false);
    pellet.simulate(frameTime);
    EXPECT_EQ(pellet.getPosition(), Vector3f(300, 100, 0));
    world.at(3)->setOpen(false);
    pellet.setPosition({0, -600, 0}, false);
    pellet.simulate(frameTime);
    EXPECT_EQ(pellet.getPosition(), Vector3f(0, -600, 0)); // nowhere to go
}

// At x 5 the nearest waypoint is the onion's own, so the pellet goes to the linked one at height
// 20 plus its half height of 3, which makes 23. At x 90 the nearest is already the other waypoint,
// and the saved place is kept.
TEST_F(FallTest, APelletSavedOnAnOnionsWaypointLoadsBesideIt) {
    carrytest::RouteWorld world({{0, {1}, 0, 0, 0, 10}, {1, {0}, 100, 20, 0, 10}});
    ASSERT_TRUE(world.loaded);
    Game::ItemOnyon::Mgr onyons;
    Game::Onyon red;
    red.wayPoint = world.at(0);
    onyons.onyons[1] = &red;
    Game::ItemOnyon::mgr = &onyons;
    struct Case {
        Vector3f at;
        Vector3f loaded;
    } const cases[] = {{{5, 0, 0}, {100, 23, 0}}, {{90, 0, 0}, {90, 0, 0}}};
    for (const Case& c : cases) {
        born(c.at);
        std::vector<char> bytes{1};
        RamStream in(bytes.data(), int(bytes.size()));
        pellet.loadState(in);
        EXPECT_EQ(pellet.getPosition(), c.loaded);
        EXPECT_TRUE(pellet.mDugOut);
    }
}

TEST_F(PelletMoveTest, ASaveCutBeforeThePelletsByteLeavesItNotDugOut) {
    born({0, 3, 0});
    char none = 0;
    // A length of 0 makes the very first read fail.
    RamStream in(&none, 0);
    testing::internal::CaptureStdout();
    pellet.loadState(in);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("save cut short"), std::string::npos);
    EXPECT_FALSE(pellet.mDugOut);
}

// The angle goes in as a turn about y and is read back from the matrix alone. The cases cover both
// signs and an angle close to pi.
TEST_F(PelletMoveTest, OrientationGivesTheFaceDirectionFromTheMatrix) {
    born({0, 3, 0});
    struct Case {
        float angle;
    } const cases[] = {{0.0f}, {1.0f}, {-2.0f}, {3.0f}};
    for (const Case& c : cases) {
        Matrix34f m;
        m.makeTR(Vector3f(), Vector3f(0, c.angle, 0));
        pellet.setOrientation(m);
        EXPECT_NEAR(pellet.getFaceDir(), normalizeAngle(c.angle), 0.02f) << c.angle; // the table's steps
    }
}

} // namespace

// The walking body: its parameter set, easing and slipping on the ground,
// turning, the push limit, the locomotion motions and their rates, and the
// head turn.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "FrameTiming.h"
#include "Game/Zibbi/AIConstants.h"
#include "Game/Zibbi/FakeZibbi.h"
#include "Game/Items/ItemOnyon.h"
#include "Game/Map/PlatMgr.h"
#include "Game/Sections/BaseGameSection.h"
#include "Game/GameSystem.h"
#include "QSystem/Q3D/Q3DFrameCtrl.h"
#include "QSystem/Q3D/Q3DJoint.h"
#include "QSystem/Q3D/Q3DMtxBuffer.h"
#include "QSystem/Q3D/Q3DMtxCalc.h"
#include "efx/TZbkEffectMgr.h"
#include "efx/WalkDust.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "Game/PlayData/PlayData.h"
#include "Game/Map/MapUnitInterface.h"
#include "Game/Map/RoomLink.h"
#include "Game/Map/RoomMapMgr.h"
#include "Game/Map/WayPoint.h"
#include "Stream.h"
#include "Sys/OBBTree.h"
#include "Sys/Triangle.h"
#include "sysMath.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/anim_list_fixture.h"
#include "tests/support/cave_unit_files.h"
#include "tests/support/map_grid_fixture.h"
#include "tests/support/plat_attacher_writer.h"
#include "tests/support/null_map.h"
#include "tests/support/param_file_writer.h"
#include "tests/support/stand_in_system.h"

namespace {

using Game::FakeZibbi;

constexpr float kDt = 1.0f / 30.0f;
constexpr float kGravity = Game::AIConstants::kDefaultGravity;

// A ground of one triangle: the trace moves the sphere freely and reports the
// triangle as floor while `onFloor` is set.
struct ScriptedMap : zbtest::NullMap {
    Sys::Triangle floor;
    bool onFloor = true;
    Sys::Triangle* wall = nullptr; // reported on every trace when set
    int traces = 0;
    int traceMove(Game::MoveInfo& info, float dt) override {
        traces++;
        info.sphere->center += *info.velocity * dt;
        if (wall) {
            info.wallTriangle = wall;
            info.wallNormal = Vector3f(-1.0f, 0.0f, 0.0f);
        }
        if (onFloor) {
            info.floorTriangle = &floor;
            info.floorNormal = floor.trianglePlane.normal;
        }
        return 0;
    }
};

// A walker of the given creature type that counts its wall and ground calls.
// A Zibbi would need a model (no viewport sees a test's creatures, so they
// are far), so the default is a body of no owner.
struct Walker : FakeZibbi {
    explicit Walker(int16_t type = kTypeUndefined) {
        typeID = type;
        parms = &walkerParms;
    }
    void onWallHit(Vector3f&) override { wallHits++; }
    void bounceCallback(Sys::Triangle*) override { bounces++; }

    Game::FakeZibbiParms walkerParms;
    int wallHits = 0;
    int bounces = 0;
};

struct FakeZibbiTest : ::testing::Test {
    void SetUp() override {
        FakeZibbi::resetProcessState();
        frame_timing::resetForTest();
        sys = zbtest::standInSystem(kDt);
        Game::mapMgr = &map;
        for (int i = 0; i < 57; i++) anims.add(40);
        FakeZibbi::animMgr = &anims.mgr;
    }
    void TearDown() override {
        Game::PlayData::destroyGlobalForTest();
        Game::mapMgr = nullptr;
        Game::ItemOnyon::mgr = nullptr;
        FakeZibbi::animMgr = nullptr;
        sys = nullptr;
        FakeZibbi::resetProcessState();
    }

    // A floor through the origin tilted about z (normal towards -x) by
    // `degrees`, with the map code's slip code.
    void tiltFloor(float degrees, int slipCode) {
        const float a = degrees * kPi / 180.0f;
        map.floor.trianglePlane.normal = Vector3f(-std::sin(a), std::cos(a), 0.0f);
        map.floor.code.code = uint8_t(slipCode << 4);
    }
    // The walker stands on the map's floor as after a move.
    void standOnFloor(Walker& w) {
        w.floorTriangle = &map.floor;
        w.groundTriangle = &map.floor;
        w.floorNormal = map.floor.trianglePlane.normal;
    }
    // The walker plays `id` on both animators.
    void play(Walker& w, int id) {
        zbtest::giveMotions(w, &anims.mgr);
        w.startMotion(id, id, nullptr, nullptr);
    }
    // One locomotion choice at ground speed `speed` (over one frame of 1/16 s,
    // exactly representable).
    void chooseAt(Walker& w, float speed) {
        sys->deltaTime = 0.0625f;
        w.previousPosition = w.position;
        w.position.x += speed * 0.0625f;
        w.updateWalkMotion();
        sys->deltaTime = kDt;
    }

    ScriptedMap map;
    zbtest::Anims anims;
};

// --- parameters --------------------------------------------------------------

// Every fp04 of a file goes to the ESCAPE start speed; the WALK minimum frame
// count keeps 60 whatever the file says.
TEST_F(FakeZibbiTest, TheDoubledIdGivesEveryStoredValueToTheEscapeStartSpeed) {
    Game::FakeZibbiParms parms;
    const std::string text = zbtest::ParamTextWriter()
                                 .begin("Creature::Property")
                                 .entry("s003", 4, "0.200000")
                                 .end()
                                 .begin("FakeZibbi::Parms")
                                 .entry("fp02", 4, "9.000000")
                                 .entry("fp04", 4, "70.000000")
                                 .entry("fp04", 4, "45.000000")
                                 .entry("fp09", 4, "10.000000")
                                 .end()
                                 .str();
    RamStream s(const_cast<char*>(text.data()), int(text.size()));
    s.mode = STREAM_MODE_TEXT;
    s.tabDepth = 0;
    parms.read(s);
    const Game::FakeZibbiParmSet& p = parms.fakeZibbiParms;
    EXPECT_STREQ(p.name, "FakeZibbi::Parms");
    EXPECT_FLOAT_EQ(parms.property.accel.value, 0.2f);
    EXPECT_FLOAT_EQ(p.walkStart.value, 9.0f);
    EXPECT_FLOAT_EQ(p.escapeStart.value, 45.0f);
    EXPECT_FLOAT_EQ(p.walkRateMin.value, 60.0f);
    EXPECT_FLOAT_EQ(p.escapeRateMax.value, 10.0f);
}

// The body clears the model library's key-event latch before it advances
// each animator; under the menu pause nothing advances and the latch stays.
TEST_F(FakeZibbiTest, AdvancingTheAnimatorsClearsTheKeyEventLatch) {
    Game::BaseGameSection section;
    Game::GameSystem system{&section};
    for (bool paused : {false, true}) {
        Game::gameSystem = &system;
        system.mMenuPause = paused;
        Walker w;
        Q3DKeyEventLatch = 1;
        w.doAnimation();
        EXPECT_EQ(Q3DKeyEventLatch, paused ? 1 : 0) << paused;
    }
    Game::gameSystem = nullptr;
    Q3DKeyEventLatch = 0;
}

// --- velocity ----------------------------------------------------------------

// On the floor the velocity eases a third of the way to the wish per 1/30 s;
// in the air only gravity acts and the body does not turn.
TEST_F(FakeZibbiTest, EasesOnTheGroundAndKeepsItsVelocityInTheAir) {
    tiltFloor(0, 0);
    Walker w;
    standOnFloor(w);
    w.targetVelocity = Vector3f(90.0f, 0.0f, 0.0f);
    w.doAnimation();
    EXPECT_NEAR(w.velocity.x, 30.0f, 1e-4f);
    EXPECT_NEAR(w.velocity.y, -kGravity * kDt, 1e-3f);
    EXPECT_NEAR(w.faceDir, kHalfPi * 0.8f * kDt * 10.0f, 1e-3f);

    Walker air;
    air.velocity = Vector3f(5.0f, 0.0f, 0.0f);
    air.targetVelocity = Vector3f(90.0f, 0.0f, 0.0f);
    air.doAnimation();
    EXPECT_FLOAT_EQ(air.velocity.x, 5.0f);
    EXPECT_NEAR(air.velocity.y, -kGravity * kDt, 1e-3f);
    EXPECT_FLOAT_EQ(air.faceDir, 0.0f);
}

// After the velocity and gravity steps, the part of the velocity along a
// 30° slope: none while standing on slip code 0, else the slip factor times
// g × dt down the slope (4 for a captain with equipment item 7 on code 2).
TEST_F(FakeZibbiTest, SlidesDownASlopeOnlyOnSlipCodes) {
    struct Case {
        int slip;
        int16_t type;
        bool item7;
        float factor; // of g × dt along the slope, downhill
    } cases[] = {
        {0, FakeZibbi::kTypeUndefined, false, 0.0f}, {1, FakeZibbi::kTypeUndefined, false, 1.0f},
        {2, FakeZibbi::kTypeUndefined, true, 2.5f},  {2, FakeZibbi::kTypeNavi, false, 2.5f},
        {2, FakeZibbi::kTypeNavi, true, 4.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "slip " << c.slip << " type " << c.type << " item7 " << c.item7);
        Game::PlayData::destroyGlobalForTest();
        if (c.item7) Game::playData().mKestorData.setItem(7);
        tiltFloor(30, c.slip);
        Walker w(c.type);
        standOnFloor(w);
        w.doAnimation();
        // Gravity's own slope part comes on top on slip codes; the standing
        // cancel takes it away on code 0.
        const Vector3f downhill(-std::cos(kPi / 6), -std::sin(kPi / 6), 0.0f);
        const float gravityPart = c.slip == 0 ? 0.0f : kGravity * kDt * 0.5f;
        EXPECT_NEAR(w.velocity.dot(downhill), c.factor * kGravity * kDt + gravityPart, 0.05f);
    }
}

// A target level in z with the body leaves the facing as it was.
TEST_F(FakeZibbiTest, TurnToIgnoresATargetAtTheSameZ) {
    Walker w;
    w.position = Vector3f(0.0f, 0.0f, 5.0f);
    w.faceDir = 1.0f;
    w.turnTo(Vector3f(100.0f, 0.0f, 5.0f));
    EXPECT_FLOAT_EQ(w.faceDir, 1.0f);
    w.turnTo(Vector3f(-100.0f, 0.0f, 5.0001f));
    EXPECT_NEAR(w.faceDir, 3.0f * kHalfPi, 0.01f);
}

// The push is added to the move, then shortens the velocity by its length
// only when it is shorter.
TEST_F(FakeZibbiTest, APushShortensTheVelocityOnlyWhenShorter) {
    struct Case {
        float push, expected;
    } cases[] = {{3.0f, 7.0f}, {0.0f, 10.0f}, {20.0f, 10.0f}, {10.0f, 10.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.push);
        Walker w;
        w.setMapCollision(false);
        w.velocity = Vector3f(10.0f, 0.0f, 0.0f);
        w.collisionPush = Vector3f(0.0f, 0.0f, c.push);
        w.simulate(kDt);
        EXPECT_NEAR(w.velocity.length(), c.expected, 1e-4f);
        EXPECT_EQ(w.collisionPush, Vector3f());
    }
}

// The map trace hands back floor and wall: the ground triangle is a floor
// steeper than 0.6 no more, and a wall calls the owner unless muted.
TEST_F(FakeZibbiTest, TheMoveTakesFloorWallAndGroundFromTheTrace) {
    tiltFloor(0, 0);
    Walker w;
    w.velocity = Vector3f(30.0f, 0.0f, 0.0f);
    w.simulate(kDt);
    EXPECT_EQ(map.traces, 1);
    EXPECT_EQ(w.floorTriangle, &map.floor);
    EXPECT_EQ(w.groundTriangle, &map.floor);
    EXPECT_EQ(w.bounces, 1);
    EXPECT_NEAR(w.position.x, 1.0f, 1e-5f);

    tiltFloor(60, 0); // normal y 0.5
    w.simulate(kDt);
    EXPECT_EQ(w.floorTriangle, &map.floor);
    EXPECT_EQ(w.groundTriangle, nullptr);
    EXPECT_EQ(w.bounces, 1);

    w.setMapCollision(false);
    w.simulate(kDt);
    EXPECT_EQ(map.traces, 2);
    EXPECT_EQ(w.floorTriangle, nullptr);
}

// A body standing 1 deep in a platform pad at height 0 is lifted onto it,
// with map collision off too; a wall the map reported reaches the owner after
// the map trace and again after the platform trace.
TEST_F(FakeZibbiTest, TheBodyStandsOnPlatforms) {
    namespace coll = zbtest::coll;
    std::vector<uint8_t> bytes = coll::writeFlatPad();
    RamStream file(bytes.data(), int(bytes.size()));
    Platform pad;
    ASSERT_TRUE(pad.read(file));
    Game::PlatMgr platforms;
    Game::platMgr = &platforms;
    Matrix34f at;
    Game::PlatInstanceArg arg;
    arg.platform = &pad;
    arg.matrix = &at;
    ASSERT_NE(platforms.addInstance(arg), nullptr);

    map.onFloor = false;
    Sys::Triangle wall;
    map.wall = &wall;
    for (bool mapCollision : {true, false}) {
        SCOPED_TRACE(mapCollision);
        Walker w;
        w.setMapCollision(mapCollision);
        w.position = Vector3f(0.0f, -1.0f, 0.0f);
        w.simulate(kDt);
        EXPECT_NEAR(w.position.y, 0.0f, 1e-4f);
        const Sys::Triangle* padTriangles = pad.tree->triangleTable->objects;
        EXPECT_TRUE(w.floorTriangle == &padTriangles[0] || w.floorTriangle == &padTriangles[1]);
        EXPECT_EQ(w.groundTriangle, w.floorTriangle);
        EXPECT_EQ(w.bounces, 1);
        EXPECT_EQ(w.wallHits, mapCollision ? 2 : 0);
        w.wallCallMute = 1;
        w.simulate(kDt);
        EXPECT_EQ(w.wallHits, mapCollision ? 2 : 0);
    }
    Game::platMgr = nullptr;
}

// A captain walking on the ground kicks up dust about once in 30 frames,
// the watery kind (a pair of emitters) on map code 8; the Zibbi effect
// manager takes at most 49 in a frame.
TEST_F(FakeZibbiTest, WalkingRaisesDustAtItsChance) {
    efx::TZbkEffectMgr& effects = *efx::TZbkEffectMgr::current();
    auto queued = [&](int kind) { return int(effects.mQueued[kind]->mQueue.getNumLinks()); };
    for (uint8_t code : {uint8_t(0), uint8_t(8)}) {
        SCOPED_TRACE(int(code));
        pc_srand(1);
        tiltFloor(0, 0);
        map.floor.code.code = code;
        Walker w(FakeZibbi::kTypeNavi);
        int plain = 0, water = 0;
        for (int frame = 0; frame < 3000; frame++) {
            effects.clear();
            w.velocity = Vector3f(60.0f, 0.0f, 0.0f);
            w.previousPosition = w.position;
            w.simulate(kDt);
            plain += queued(efx::TZbkEffectMgr::kQueueWalk);
            water += queued(efx::TZbkEffectMgr::kQueueWalkPair);
            EXPECT_EQ(queued(efx::TZbkEffectMgr::kQueueWalkPair + 1), queued(efx::TZbkEffectMgr::kQueueWalkPair));
        }
        EXPECT_EQ(code == 8 ? plain : water, 0);
        EXPECT_NEAR(double(plain + water), 100.0, 35.0);
    }
    effects.clear();
    for (int i = 0; i < 60; i++) efx::startWalkDust(Vector3f());
    EXPECT_EQ(queued(efx::TZbkEffectMgr::kQueueWalk), efx::TZbkEffectMgr::kPoolUse);
}

// Inside a confinement part the body moves without collision and is held
// within the part's radius less its own, losing 1.1 times its outward speed.
TEST_F(FakeZibbiTest, AConfinedBodyStaysInsideThePart) {
    CollPart cage;
    cage.center = Vector3f(100.0f, 0.0f, 0.0f);
    cage.radius = 30.0f;
    Walker w;
    w.position = Vector3f(121.0f, 0.0f, 0.0f);
    w.velocity = Vector3f(30.0f, 0.0f, 0.0f);
    w.setConfinement(&cage);
    w.simulate(kDt);
    EXPECT_EQ(map.traces, 0);
    EXPECT_NEAR(w.position.x, 121.5f, 1e-4f);
    EXPECT_NEAR(w.velocity.x, -3.0f, 1e-4f);
    EXPECT_EQ(w.boundingSphere.center, w.position);

    // A part smaller than the body, the body at its centre: no direction to
    // push along, and the body stays where it is.
    cage.radius = 4.0f;
    w.position = cage.center;
    w.velocity = Vector3f();
    w.simulate(kDt);
    EXPECT_EQ(w.position, cage.center);
}

// Over a real ground grid a body dropped from 5 above lands, eases up to
// its wish and runs at the rate of its measured speed.
TEST_F(FakeZibbiTest, ABodyLandsAndRunsOverTheMapGround) {
    zbtest::mapgrid::Map ground(zbtest::mapgrid::floorGrid());
    Game::mapMgr = &ground.map;
    Walker w;
    play(w, FakeZibbi::kMotionStand);
    w.position = Vector3f(0.0f, 5.0f, 0.0f);
    w.targetVelocity = Vector3f(60.0f, 0.0f, 0.0f);
    for (int frame = 0; frame < 60; frame++) {
        w.previousFaceDir = w.faceDir;
        w.doAnimation();
        w.simulate(kDt);
    }
    EXPECT_NEAR(w.position.y, 0.0f, 0.01f);
    EXPECT_NE(w.groundTriangle, nullptr);
    EXPECT_EQ(w.bounces, 1);
    EXPECT_NEAR(w.velocity.x, 60.0f, 0.01f);
    EXPECT_NEAR(w.faceDir, kHalfPi, 0.01f);
    EXPECT_TRUE(w.isMotion(FakeZibbi::kMotionRun));
    EXPECT_NEAR(w.motionRate, 40.0f + 40.0f / 75.0f * 20.0f, 0.01f);
    Game::mapMgr = &map;
}

// Standing in a cave room opens the room's waypoints, once: a room closed
// again later stays closed.
TEST_F(FakeZibbiTest, AWalkerOpensTheCaveRoomItStandsIn) {
    // The floor's tables live on a heap of their own, as on a cave section's.
    auto r = heaptest::inChild([this] {
        heaptest::makeRoot(8u << 20);
        Game::UnitList list;
        const std::string units = zbtest::writeUnitList({{"hall", 1, 1, 1, 0, {0, 0}, {}}});
        RamStream us(const_cast<char*>(units.data()), int(units.size()));
        us.mode = STREAM_MODE_TEXT;
        HCHECK(Game::readUnitList(us, "units.txt", list));
        Game::RoomMapMgr cave(nullptr);
        cave.setUnitDescriptions(list.units, list.count);
        cave.useUnit("hall");
        Game::MapUnit* unit = cave.mUnitMgr.findUnit("hall");
        std::vector<uint8_t> grid = zbtest::flatGrid(85, 85, 0);
        RamStream gs(grid.data(), int(grid.size()));
        HCHECK(unit->mCollision.read(gs));
        unit->mCollision.getBounds(unit->mBox);
        unit->mHasCollision = 1;
        std::string route = zbtest::routeFile({{0, {1}, -40, 0, 0, 20}, {1, {0}, 40, 0, 0, 20}});
        RamStream rs(route.data(), int(route.size()));
        rs.mode = STREAM_MODE_TEXT;
        HCHECK(unit->mRoute->read(rs));
        cave.beginRooms();
        cave.allocRooms(1);
        cave.receiveRoom(0, "hall", 0.5f, 0.5f, 0, new Game::RoomLink, nullptr);
        cave.finishRooms();
        cave.createGlobalCollision();
        cave.route->closeAll();
        Game::mapMgr = &cave;
        Walker w;
        play(w, FakeZibbi::kMotionStand);
        w.position = Vector3f(85.0f, 5.0f, 85.0f);
        auto walk = [&] {
            for (int frame = 0; frame < 5; frame++) {
                w.doAnimation();
                w.simulate(kDt);
            }
        };
        walk();
        HCHECK(cave.getRoom(0)->mOpened);
        HCHECK(!cave.route->getWayPoint(0)->isFlag(Game::WayPoint::kClosed));
        cave.route->closeAll();
        walk();
        HCHECK(cave.route->getWayPoint(1)->isFlag(Game::WayPoint::kClosed));
        Game::mapMgr = &map;
    });
    EXPECT_CHILD_OK(r);
}

// A captain in the band between -300 and -500 comes back 150 above the ship.
TEST_F(FakeZibbiTest, AFallenCaptainReturnsAboveTheShip) {
    Game::ItemOnyon::Mgr onyons;
    Game::Onyon ship;
    ship.position = Vector3f(100.0f, 20.0f, -40.0f);
    onyons.ship = &ship;
    Game::ItemOnyon::mgr = &onyons;
    map.onFloor = false;
    Walker w(FakeZibbi::kTypeNavi);
    w.position = Vector3f(0.0f, -400.0f, 0.0f);
    w.simulate(kDt);
    EXPECT_EQ(w.position, Vector3f(100.0f, 170.0f, -40.0f));
}

// The stops of the walking body: a captain in the fall band with nowhere to
// return to, and a locomotion motion on the legs under the upper-body-only
// motion.
TEST_F(FakeZibbiTest, ImpossibleStatesStopTheGame) {
    Walker captain(FakeZibbi::kTypeNavi);
    map.onFloor = false;
    captain.position = Vector3f(0.0f, -400.0f, 0.0f);
    EXPECT_DEATH(captain.simulate(kDt), "no recover onyon");

    Walker w;
    play(w, FakeZibbi::kMotionWalk);
    w.mainAnimator.startAnim(FakeZibbi::kMotionUpperOnly, nullptr);
    EXPECT_DEATH(w.updateWalkMotion(), "damedayo!");
    w.lowerAnimator.startAnim(5, nullptr);
    w.updateWalkMotion();
    EXPECT_FLOAT_EQ(w.motionRate, 30.0f);
}

// --- locomotion --------------------------------------------------------------

// The rate of each gait from the measured speed; ESCAPE never reads its
// maximum.
TEST_F(FakeZibbiTest, EachGaitPlaysAtItsSpecifiedRate) {
    struct Case {
        int playing;
        float speed;
        float rate;
    } cases[] = {
        {FakeZibbi::kMotionWalk, 8.0f, 60.0f},     {FakeZibbi::kMotionWalk, 14.0f, 75.0f},
        {FakeZibbi::kMotionRun, 20.0f, 40.0f},     {FakeZibbi::kMotionRun, 57.5f, 50.0f},
        {FakeZibbi::kMotionEscape, 95.0f, 60.0f},  {FakeZibbi::kMotionEscape, 480.0f, 60.0f},
        {FakeZibbi::kMotionStepping, 6.0f, 30.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        Walker w;
        play(w, c.playing);
        chooseAt(w, c.speed);
        EXPECT_TRUE(w.isMotion(c.playing));
        EXPECT_NEAR(w.motionRate, c.rate, 1e-4f);
    }
}

// Below the stepping speed the body stands, or steps at 60 while it turns by
// more than 0.01.
TEST_F(FakeZibbiTest, TurningOnTheSpotSteps) {
    for (float turn : {0.01f, 0.02f}) {
        Walker w;
        play(w, FakeZibbi::kMotionStepping);
        w.faceDir = 1.0f + turn;
        w.previousFaceDir = 1.0f;
        chooseAt(w, 0.0f);
        const bool turning = turn > 0.01f;
        // Stepping goes on at 60 while turning; otherwise standing is asked for.
        EXPECT_EQ(w.pendingMotion, turning ? FakeZibbi::kMotionNone : int(FakeZibbi::kMotionStand)) << turn;
        if (turning) {
            EXPECT_FLOAT_EQ(w.motionRate, 60.0f);
        }
    }
}

// A change waits four game ticks after it is first asked for, except from
// standing into a gait and from a gait to standing, which follow on the next
// frame.
TEST_F(FakeZibbiTest, AChangeOfMotionIsConfirmedFirst) {
    struct Case {
        int from;
        float speed;
        int to;
        int frames; // choices until the change
    } cases[] = {
        {FakeZibbi::kMotionWalk, 6.0f, FakeZibbi::kMotionStepping, 5},
        {FakeZibbi::kMotionStepping, 10.0f, FakeZibbi::kMotionWalk, 5},
        {FakeZibbi::kMotionStand, 10.0f, FakeZibbi::kMotionWalk, 2},
        {FakeZibbi::kMotionWalk, 0.0f, FakeZibbi::kMotionStand, 2},
        {FakeZibbi::kMotionWalk, 30.0f, FakeZibbi::kMotionRun, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        Walker w;
        play(w, c.from);
        for (int frame = 1; frame < c.frames; frame++) {
            chooseAt(w, c.speed);
            EXPECT_TRUE(w.isMotion(c.from)) << frame;
        }
        chooseAt(w, c.speed);
        EXPECT_TRUE(w.isMotion(c.to));
        EXPECT_EQ(FakeZibbi::motionId(w.lowerAnimator), c.to);
    }
}

// WALK into RUN keeps the stride's phase; standing into WALK starts it at 0.
TEST_F(FakeZibbiTest, TheGaitsKeepTheirPhase) {
    Walker w;
    play(w, FakeZibbi::kMotionWalk);
    w.mainAnimator.setCurrFrame(7.5f);
    w.lowerAnimator.setCurrFrame(12.0f);
    for (int i = 0; i < 5; i++) chooseAt(w, 30.0f);
    ASSERT_TRUE(w.isMotion(FakeZibbi::kMotionRun));
    EXPECT_FLOAT_EQ(w.mainAnimator.frame, 7.5f);
    EXPECT_FLOAT_EQ(w.lowerAnimator.frame, 12.0f);
    EXPECT_EQ(w.lowerAnimator.listener, &w);
    EXPECT_EQ(w.mainAnimator.listener, nullptr);

    Walker s;
    play(s, FakeZibbi::kMotionStand);
    s.lowerAnimator.setCurrFrame(12.0f);
    for (int i = 0; i < 2; i++) chooseAt(s, 10.0f);
    ASSERT_TRUE(s.isMotion(FakeZibbi::kMotionWalk));
    EXPECT_FLOAT_EQ(s.lowerAnimator.frame, 0.0f);
}

// Start speeds that meet leave an empty band, and the rate stays finite:
// a zero span takes the upper rate.
TEST_F(FakeZibbiTest, EqualStartSpeedsKeepTheRateFinite) {
    Walker w;
    Game::FakeZibbiParmSet& p = w.walkerParms.fakeZibbiParms;
    p.walkStart.value = 20.0f;
    p.runStart.value = 20.0f;
    play(w, FakeZibbi::kMotionRun);
    chooseAt(w, 20.0f);
    EXPECT_FLOAT_EQ(w.motionRate, 40.0f);

    p.runStart.value = 50.0f;
    p.escapeStart.value = 50.0f;
    play(w, FakeZibbi::kMotionEscape);
    chooseAt(w, 50.0f);
    EXPECT_FLOAT_EQ(w.motionRate, 60.0f);
    EXPECT_TRUE(std::isfinite(w.motionRate));
}

// After a teleport only the newest sample counts.
TEST_F(FakeZibbiTest, ASpeedMeasurementAfterATeleportUsesTheNewestSample) {
    Walker w;
    const float dt = 0.01f;
    FakeZibbi::measureRecentSpeed(&w, Vector3f(0, 0, 0), Vector3f(1, 0, 0), dt);
    FakeZibbi::measureRecentSpeed(&w, Vector3f(1, 0, 0), Vector3f(2, 0, 0), dt);
    // Unbroken, four samples would reach the window of one tick.
    EXPECT_NEAR(FakeZibbi::measureRecentSpeed(&w, Vector3f(2, 0, 0), Vector3f(3, 0, 0), dt), 100.0f, 0.01f);
    EXPECT_NEAR(FakeZibbi::measureRecentSpeed(&w, Vector3f(50, 0, 0), Vector3f(51, 0, 0), dt), 100.0f, 0.01f);
    EXPECT_NEAR(FakeZibbi::measureRecentSpeed(&w, Vector3f(51, 0, 0), Vector3f(51, 0, 0), 0.0f), 100.0f, 0.01f);
}

// The history of every body goes once the table holds more than 4096
// bodies: a body that stopped then measures its newest sample only.
TEST_F(FakeZibbiTest, TheSpeedHistoryIsDroppedWholeWhenItGrowsTooLarge) {
    static char others[4097];
    struct Case {
        int others;
        float speed;
    } cases[] = {{4095, 50.0f}, {4096, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.others);
        FakeZibbi::resetProcessState();
        Walker w;
        FakeZibbi::measureRecentSpeed(&w, Vector3f(0, 0, 0), Vector3f(1, 0, 0), 0.01f);
        for (int i = 0; i < c.others; i++)
            FakeZibbi::measureRecentSpeed(reinterpret_cast<FakeZibbi*>(&others[i]), Vector3f(), Vector3f(), 0.01f);
        EXPECT_NEAR(FakeZibbi::measureRecentSpeed(&w, Vector3f(1, 0, 0), Vector3f(1, 0, 0), 0.01f), c.speed, 0.01f);
    }
}

// --- head --------------------------------------------------------------------

// The head turns at most 120° either way and 60° up or down, however long it
// looks.
TEST_F(FakeZibbiTest, TheHeadStopsAtItsLimits) {
    struct Case {
        Vector3f target;
        float yaw, pitch;
    } cases[] = {
        {{100.0f, 0.0f, 0.0f}, kHalfPi, 0.0f},
        {{-1.0f, 0.0f, -100.0f}, 4.0f * kPi / 3.0f, 0.0f},
        {{1.0f, 0.0f, -100.0f}, 2.0f * kPi / 3.0f, 0.0f},
        {{0.0f, 1000.0f, 1.0f}, 0.0f, kPi / 3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.target.x << "," << c.target.y << "," << c.target.z);
        Walker w;
        Vector3f target = c.target;
        w.lookPosition = &target;
        for (int i = 0; i < 300; i++) w.updateLook();
        EXPECT_NEAR(w.headYaw, c.yaw, kPi / 20.0f + 1e-3f);
        EXPECT_NEAR(w.headPitch, c.pitch, kPi / 20.0f + 1e-3f);
        const bool withinYaw = w.headYaw <= 2.0f * kPi / 3.0f + 1e-5f || w.headYaw >= 4.0f * kPi / 3.0f - 1e-5f;
        const bool withinPitch = w.headPitch <= kPi / 3.0f + 1e-5f || w.headPitch >= 5.0f * kPi / 3.0f - 1e-5f;
        EXPECT_TRUE(withinYaw) << w.headYaw;
        EXPECT_TRUE(withinPitch) << w.headPitch;
    }
}

// A countdown of 1 ends the look on the next tick; without a look the head
// relaxes by a fifth of its angle per call and snaps straight within 0.1.
TEST_F(FakeZibbiTest, ALookEndsOnItsCountdownAndTheHeadRelaxes) {
    Walker w;
    Vector3f target(100.0f, 0.0f, 100.0f);
    w.lookPosition = &target;
    w.lookCountdown = 1;
    w.updateLook();
    EXPECT_EQ(w.lookPosition, nullptr);
    EXPECT_FLOAT_EQ(w.headYaw, 0.0f);

    w.headYaw = 1.0f;
    w.updateLook();
    EXPECT_NEAR(w.headYaw, 0.8f, 1e-5f);
    w.headYaw = 0.12f;
    w.headPitch = kTwoPi - 0.05f;
    w.updateLook();
    EXPECT_EQ(w.headYaw, 0.0f);
    EXPECT_EQ(w.headPitch, 0.0f);
}

// In its first pass the head joint's world matrix turns by the published
// pitch (about z) and yaw; the result is also the library's current matrix.
TEST_F(FakeZibbiTest, TheHeadJointTurnsByThePublishedAngles) {
    Q3DMtxBuffer buffer;
    pc_mtx34 joints[5];
    for (auto& m : joints) pc_mtx_identity(m);
    joints[4][0][3] = 1.0f;
    joints[4][1][3] = 2.0f;
    joints[4][2][3] = 3.0f;
    buffer.jointMatrices = joints;
    Q3DMtxCalc::sMtxBuffer = &buffer;
    Q3DJoint head;
    head.index = 4;
    FakeZibbi::publishedHeadPitch = kHalfPi;
    FakeZibbi::publishedHeadYaw = 0.0f;

    FakeZibbi::headJointCallback(&head, 1);
    EXPECT_FLOAT_EQ(joints[4][0][0], 1.0f);
    FakeZibbi::headJointCallback(&head, 0);
    const float expected[3][4] = {{0, 1, 0, 1}, {-1, 0, 0, 2}, {0, 0, 1, 3}};
    for (int r = 0; r < 3; r++) {
        for (int c = 0; c < 4; c++) {
            EXPECT_NEAR(joints[4][r][c], expected[r][c], 1e-3f) << r << "," << c;
            EXPECT_EQ(Q3DMtxCalc::sCurrentMtx[r][c], joints[4][r][c]);
        }
    }
    Q3DMtxCalc::sMtxBuffer = nullptr;
}

// A motion outside the looking ones drops the look.
TEST_F(FakeZibbiTest, StartingAMotionDropsTheLookUnlessItKeepsIt) {
    Walker w;
    Vector3f target;
    w.lookPosition = &target;
    play(w, 36);
    EXPECT_EQ(w.lookPosition, &target);
    play(w, FakeZibbi::kMotionWalk);
    EXPECT_EQ(w.lookPosition, nullptr);
    EXPECT_EQ(w.lookCountdown, 10);
}

} // namespace

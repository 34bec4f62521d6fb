// The BlackMan and its tyre: where it may come down, the speed smoothing at
// any frame time, the colour fade, the screen copy's header brought to host
// order once, the trace's rhythm, the tyre's steering and hop, the tube
// shadows, the damage rules (only the stopped tyre takes harm), the two
// stages, its birth on its tyre or on foot, its first-time cutscene, the
// stuck check on the routes and the stops for a model without its parts,
// the effects its states and its tyre's start and end, its boss music and
// its treasure kept off the radar. A BlackMan runs on a model of the
// model-file writer in a child process's heap.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "FrameTiming.h"
#include "Game/Sections/BaseGameSection.h"
#include "Game/Fauna/BlackMan.h"
#include "Game/Cave/CaveInfo.h"
#include "Game/Enemies/EnemyFunc.h"
#include "Game/GameSystem.h"
#include "Game/Interaction.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/PlayData/PlayData.h"
#include "Game/Map/RoomMapMgr.h"
#include "Game/Fauna/Tyre.h"
#include "Game/Map/WayPoint.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Game/Map/pathfinder.h"
#include "Game/Map/seaMgr.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DModelLoader.h"
#include "QSystem/QUtility/QUTTexture.h"
#include "QSystem/Q3D/GDTexture.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DPacket.h"
#include "QSystem/Q3D/Q3DSwapDisplayList.h"
#include "QSystem/Q3D/Q3DTexture.h"
#include "Radar.h"
#include "ZSGame/ZibSceneMgr.h"
#include "ZSSystem/Seq.h"
#include "SysShape/Model.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "pc_port/bramlow_stubs/pc_mtx.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/plugProjectHalvickU/enemy_world.h"
#include "tests/src/plugProjectHalvickU/joint_model.h"
#include "tests/src/plugProjectHalvickU/zibbi_touch.h"
#include "tests/src/plugProjectTervaneU/with_fakes/screen_picture_draw.h"
#include "tests/src/plugProjectTervaneU/pellet_fixture.h"
#include "tests/src/plugProjectTervaneU/pellet_mgr_fixture.h"
#include "tests/support/anim_list_fixture.h"
#include "tests/support/boss_harness.h"
#include "tests/support/captain_pool.h"
#include "tests/support/live_emitters.h"
#include "tests/support/model_file_writer.h"
#include "tests/support/null_map.h"
#include "tests/support/stand_in_system.h"

using namespace Game;
namespace BM = Game::BlackMan;

namespace {

struct TestMan : BM::Obj {
    explicit TestMan(Q3DModelData* data) : shape(data, 0x20000, 1) {
        for (int i = 0; i < BM::Motion::kCount; ++i) anims.add(130);
        parms = &parmSet;
        properAnimator.getAnimator().manager = &anims.mgr;
        model = &shape;
    }
    ~TestMan() override { model = nullptr; }
    void bear(const Vector3f& at = Vector3f()) {
        onBirth(at, 0.0f);
        init(nullptr);
    }
    void frame(int key = -1) {
        if (key >= 0) onKeyEvent(zbtest::keyEvent(key));
        doUpdate();
        animKeyEvent->pending = 0;
    }
    int state() { return getStateID(); }
    BM::Parms parmSet;
    zbtest::Anims anims;
    SysShape::Model shape;
};

// A tyre that has not been born: its life and damage are the ones the
// BlackMan hands it.
struct LooseTyre : Tyre::Obj {
    LooseTyre() {
        parms = &parmSet;
        life = maxLife = 100.0f;
    }
    Tyre::Parms parmSet;
};

bool closeTo(float a, float b, float eps) { return std::fabs(a - b) < eps; }

const std::vector<const char*> kJoints = {"waist", "chest", "handLend", "handRend", "footL", "footR", "head"};

// Most cases start from a BlackMan born in its world, in a child process's heap.
zbtest::ChildResult inChildWithBornMan(const std::function<void(TestMan&)>& body) {
    return heaptest::inChild([&body] {
        heaptest::makeRoot(8u << 20);
        halvicktest::EnemyWorld world;
        TestMan man(halvicktest::jointModel(kJoints));
        man.bear();
        body(man);
    });
}

// A BlackMan born `x` along a route (by default the straight one of three
// waypoints, 0, 200 and 400 along x), walking, in a child process's heap.
zbtest::ChildResult inChildWalkingTheRoute(
    float x, const std::function<void(TestMan&, carrytest::RouteWorld&)>& body,
    const std::vector<zbtest::RouteRecord>& records = carrytest::straightRoute()) {
    return heaptest::inChild([x, &body, &records] {
        heaptest::makeRoot(8u << 20);
        halvicktest::EnemyWorld world;
        carrytest::RouteWorld route(records);
        HCHECK(route.loaded);
        TestMan man(halvicktest::jointModel(kJoints));
        man.bear(Vector3f(x, 0.0f, 0.0f));
        man.transitTo(BM::kWalk);
        body(man, route);
    });
}

} // namespace

// Away from the boss floor it comes down once the captain is farther than
// 100; on the boss floor once one comes within 300. With no captain at all
// it comes down elsewhere and keeps waiting on the boss floor.
TEST(BlackMan, ItComesDownWhereTheLandingRuleSays) {
    struct Case {
        bool boss;
        float captain;
        BM::Landing expected;
    };
    const Case cases[] = {
        {false, 50.0f, BM::Landing::Hold}, {false, 100.0f, BM::Landing::Hold}, {false, 101.0f, BM::Landing::Land},
        {true, 299.0f, BM::Landing::Land}, {true, 300.0f, BM::Landing::Hold},  {true, 1000.0f, BM::Landing::Hold},
        {false, -1.0f, BM::Landing::Land}, {true, -1.0f, BM::Landing::Hold},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BM::landingRule(c.boss, c.captain, 300.0f), c.expected) << c.boss << " " << c.captain;
}

// The speed on foot moves a fifth of the way per nominal frame, and as far
// in two half-frames as in one whole.
TEST(BlackMan, TheSpeedOnFootSmoothsAlikeAtAnyFrameTime) {
    EXPECT_FLOAT_EQ(BM::Obj::smoothSpeed(0.0f, 100.0f, 1.0f), 20.0f);
    const float half = BM::Obj::smoothSpeed(BM::Obj::smoothSpeed(0.0f, 100.0f, 0.5f), 100.0f, 0.5f);
    EXPECT_NEAR(half, 20.0f, 1e-3f);
    EXPECT_FLOAT_EQ(BM::Obj::smoothSpeed(20.0f, 100.0f, 2.0f), 20.0f + 80.0f * 0.36f);
}

// Frozen (its waist clingable) the alpha rises with the fade and is full
// after 1 / 0.08 = 12.5 frame factors; thawing, colour A moves to colour B
// and colour C's alpha fades out.
TEST(BlackMan, TheColourFadeReachesTheFrozenLookAfterTwelveAndAHalfFactors) {
    float fade = 0.0f;
    BM::RGBA8 a{0xB5, 0xC0, 0xAE, 0xFF}, b{0x10, 0x20, 0x30, 0xFF}, c{0x30, 0x3F, 0x57, 0x00};
    for (int i = 0; i < 12; ++i) BM::stepColourFade(fade, a, b, c, true, 0.08f, 1.0f);
    EXPECT_LT(fade, 1.0f);
    EXPECT_EQ(c.a, uint8_t(255.0f * 0.96f));
    BM::stepColourFade(fade, a, b, c, true, 0.08f, 1.0f);
    EXPECT_EQ(fade, 1.0f);
    EXPECT_EQ(c.a, 255);
    EXPECT_EQ(a.r, 0xB5) << "frozen, colour A stays";
    fade = 0.0f;
    for (int i = 0; i < 13; ++i) BM::stepColourFade(fade, a, b, c, false, 0.08f, 1.0f);
    EXPECT_EQ(a.r, 0x10);
    EXPECT_EQ(a.g, 0x20);
    EXPECT_EQ(c.a, 0);
}

// The screen copy's header is swapped once and marked; a marked header (the
// game system's host-order copy) is never swapped.
TEST(BlackMan, TheScreenCopyHeaderIsBroughtToHostOrderOnce) {
    QUTImageHeader h{};
    h.width = 0x8002;  // 640 in the console's order
    h.height = 0xE001; // 480
    h.imageOffset = 0x20000000u;
    BM::convertImageHeaderOnce(h);
    EXPECT_EQ(h.width, 640);
    EXPECT_EQ(h.height, 480);
    EXPECT_EQ(h.imageOffset, 32u);
    EXPECT_EQ(h.mark, QUTImageHeader::kConverted);
    BM::convertImageHeaderOnce(h);
    EXPECT_EQ(h.width, 640) << "a marked header is left alone";
    QUTImageHeader host{};
    host.width = 640;
    host.mark = QUTImageHeader::kConverted;
    BM::convertImageHeaderOnce(host);
    EXPECT_EQ(host.width, 640);
}

// The trace prints on the first call and every 60th, and only when on.
TEST(BlackMan, TheTracePrintsOnTheFirstCallAndEverySixtiethOnlyWhenOn) {
    BM::PhantomTrace off;
    for (int i = 0; i < 120; ++i) EXPECT_FALSE(off.due(false));
    BM::PhantomTrace on;
    std::vector<int> printed;
    for (int i = 0; i < 121; ++i)
        if (on.due(true)) printed.push_back(i);
    EXPECT_EQ(printed, (std::vector<int>{0, 60, 120}));
}

// A facing change of 0.02 lets the steering return toward 0 by 0.05; one
// of 0.1 adds 0.075; the angle stops at 0.5.
TEST(Tyre, TheSteeringFollowsTheFacingChangeWithinItsLimit) {
    const Tyre::Parms p;
    struct Case {
        float steering, change, expected;
    };
    const Case cases[] = {
        {0.3f, 0.02f, 0.25f}, {-0.3f, 0.02f, -0.25f}, {0.03f, 0.0f, 0.0f},    {0.0f, 0.1f, 0.075f},
        {0.45f, 0.1f, 0.5f},  {-0.45f, -0.1f, -0.5f}, {0.0f, -0.1f, -0.075f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Tyre::steerStep(p, c.steering, c.change), c.expected, 1e-6f) << c.steering << " " << c.change;
    Tyre::Parms fixed;
    fixed.fixedSteer = 0.2f;
    EXPECT_EQ(Tyre::steerStep(fixed, 0.0f, 0.3f), 0.2f);
}

// A pellet 20 high lifts the tyre 24 in its ten ticks, at 30 and at 60 frames
// a second alike.
TEST(Tyre, AHopOverAPelletIsAsHighAtAnyFrameRate) {
    for (const bool sixty : {false, true}) {
        LooseTyre t;
        t.startHop(20.0f);
        EXPECT_FLOAT_EQ(t.bounceSpeed, 2.4f);
        EXPECT_TRUE(t.statusFlags & EnemyBase::Underground);
        const float ratio = sixty ? 0.5f : 1.0f;
        for (int frame = 0; frame < 40; ++frame) t.stepHop(!sixty || frame % 2 == 1, ratio);
        EXPECT_NEAR(t.position.y, 24.0f, 1e-4f) << (sixty ? "60 Hz" : "30 Hz");
        EXPECT_FALSE(t.statusFlags & EnemyBase::Underground);
        EXPECT_TRUE(t.bouncing) << "the rider reads it";
    }
}

// Each tube shadow is 31.5 long and 17.5 wide at scale 1, placed at the
// tube's top; its height reaches the floor 5 times over, or is 10 when the
// tube lies below the floor.
TEST(Tyre, TheTubeShadowsAreSizedAndPlacedUnderTheFloor) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(1u << 20);
        TyreTubeShadowNode node(2);
        HCHECK_EQ(node.mShapeIndex, 2);
        Matrix34f tube;
        tube.m[0][3] = 5.0f, tube.m[1][3] = 40.0f, tube.m[2][3] = -3.0f;
        const TyreTubeShadowNode::Tube at{Vector3f(), Vector3f(0.0f, 1.0f, 0.0f), 31.5f, 17.5f, -17.5f};
        node.makeShadowSRT(at, tube, 0.0f);
        HCHECK(closeTo(node.world().m[0][0], 31.5f, 1e-4f));
        HCHECK(closeTo(std::fabs(node.world().m[2][2]), 17.5f, 1e-4f));
        HCHECK(closeTo(node.world().m[1][3], 22.5f, 1e-4f));
        HCHECK(closeTo(node.world().m[1][1], 5.0f * 22.5f, 1e-4f));
        HCHECK(closeTo(node.world().m[0][3], 5.0f, 1e-4f));
        HCHECK(closeTo(node.world().m[2][3], -3.0f, 1e-4f));
        node.makeShadowSRT(at, tube, 30.0f);
        HCHECK(closeTo(node.world().m[1][1], 10.0f, 1e-4f));
        const TyreTubeShadowNode::Tube small{Vector3f(), Vector3f(0.0f, 1.0f, 0.0f), 31.5f * 0.01f, 17.5f * 0.01f,
                                             -17.5f};
        node.makeShadowSRT(small, tube, 0.0f);
        HCHECK(closeTo(node.world().m[0][0], 0.315f, 1e-5f));
    }));
}

// Walking it takes no harm and bombs never hurt it; frozen or bent the tyre
// takes the whole damage; petrified in freeze it passes 0.1 of a hip drop
// to the tyre, nothing while the tyre's life is below 1.
TEST(BlackMan, OnlyTheStoppedTyreTakesHarm) {
    EXPECT_CHILD_OK(inChildWithBornMan([](TestMan& man) {
        man.transitTo(BM::kWalk);
        HCHECK(!man.damageCallBack(nullptr, 10.0f, nullptr));
        HCHECK(!man.bombCallBack(nullptr, Vector3f(), 100.0f));
        HCHECK(man.frameDamage == 0.0f);
        LooseTyre tyre;
        man.tyre = &tyre;
        man.transitTo(BM::kFreeze);
        HCHECK(man.damageCallBack(nullptr, 10.0f, nullptr));
        HCHECK(tyre.frameDamage == 10.0f);
        HCHECK(man.frameDamage == 0.0f);
        tyre.frameDamage = 0.0f;
        man.statusFlags |= EnemyBase::Petrified;
        HCHECK(man.hipdropCallBack(nullptr, 50.0f, nullptr));
        HCHECK(std::fabs(tyre.frameDamage - 0.1f) < 1e-6f);
        tyre.frameDamage = 0.0f;
        tyre.life = 0.5f;
        man.hipdropCallBack(nullptr, 50.0f, nullptr);
        HCHECK(tyre.frameDamage == 0.0f);
        man.tyre = nullptr;
    }));
}

// Its tyre's touch leaves the rider none of the creature collision's push,
// while another creature's (here a pellet's) gives it its share.
TEST(BlackMan, ItsTyreDoesNotPushIt) {
    EXPECT_CHILD_OK(inChildWithBornMan([](TestMan& man) {
        man.transitTo(BM::kWalk);
        man.mass = 1.0f;
        LooseTyre tyre;
        tyre.mass = 1.0f;
        zbtest::zibbiTouches(tyre, man);
        HCHECK(man.collisionPush == Vector3f());
        zbtest::InteractionStub pellet(Creature::kTypePellet);
        pellet.flags |= Creature::kFlagAlive;
        zbtest::zibbiTouches(pellet, man);
        HCHECK(man.collisionPush.z < 0.0f);
    }));
}

// After 300 ticks of stage 1 it goes to stage 2 and the colour fade restarts.
TEST(BlackMan, StageTwoFollowsThreeHundredTicks) {
    EXPECT_CHILD_OK(inChildWithBornMan([](TestMan& man) {
        man.transitTo(BM::kWalk);
        for (int i = 0; i < 300; ++i) man.walkUpdate();
        HCHECK(man.stage2 == 0);
        man.walkUpdate();
        HCHECK(man.stage2 == 1);
        HCHECK(man.colourFade == 0.0f);
    }));
}

// Its pace on its routes: the general walk speed in stage 1, "2段階速度"
// (200) in stage 2.
TEST(BlackMan, InStageTwoItRidesAtTwoHundred) {
    EXPECT_CHILD_OK(inChildWithBornMan([](TestMan& man) {
        man.transitTo(BM::kWalk);
        man.routeTarget = Vector3f(0.0f, 0.0f, 500.0f);
        man.walkUpdate();
        const float stageOne = man.targetVelocity.length();
        HCHECK(closeTo(stageOne, man.enemyParms()->general.moveSpeed.value, 1e-3f));
        man.stage2 = 1;
        man.walkUpdate();
        HCHECK(closeTo(man.targetVelocity.length(), 200.0f, 1e-3f));
    }));
}

// Without a tyre manager it has no tyre; it walks in its walk mode.
TEST(BlackMan, WithoutATyreManagerItHasNoTyre) {
    EXPECT_CHILD_OK(inChildWithBornMan([](TestMan& man) {
        HCHECK(man.getTyre() == nullptr);
        HCHECK(man.state() == BM::kFall);
        HCHECK(man.walkMode == BM::kModeNearPrey);
    }));
}

void goHomeWithRoutes(RouteMgr* routes) {
    heaptest::makeRoot(8u << 20);
    halvicktest::EnemyWorld world;
    TestMan man(halvicktest::jointModel(kJoints));
    man.bear();
    Pathfinder::routeMgr = routes;
    man.startPathToHome(false);
}

// The way home stops without a route manager, and without a route edge
// with a line naming the species and its place.
TEST(BlackManDeathTest, TheWayHomeStopsWithoutRoutes) {
    EXPECT_DEATH(goHomeWithRoutes(nullptr), "Z2Assert in .plugProjectHalvickU/blackMan. on line 1893");
    EXPECT_DEATH(
        {
            GameRouteMgr empty;
            goHomeWithRoutes(&empty);
        },
        "Z2Assert: BlackMan \\(type 99\\) finds no route edge at \\(0, 0, 0\\) in .plugProjectHalvickU/blackMan. on "
        "line 1934");
}

namespace {

// A tyre born on its own model: the two tubes and the four grip joints.
struct BornTyre : Tyre::Obj {
    explicit BornTyre(Q3DModelData* data) : shape(data, 0x20000, 1) {
        for (int i = 0; i < 2; ++i) anims.add(60);
        parms = &parmSet;
        properAnimator.getAnimator().manager = &anims.mgr;
        model = &shape;
    }
    ~BornTyre() override { model = nullptr; }
    void bear() {
        onBirth(Vector3f(), 0.0f);
        init(nullptr);
    }
    Tyre::Parms parmSet;
    zbtest::Anims anims;
    SysShape::Model shape;
};

// An enemy of some type that hears what the tyre sends it.
struct Bystander : EnemyBase {
    explicit Bystander(int type_) : type(type_) {}
    void setInitialSetting(void*) override {}
    void doUpdate() override {}
    int getEnemyTypeID() override { return type; }
    bool stimulate(Interaction& interaction) override {
        auto* bomb = dynamic_cast<InteractBomb*>(&interaction);
        bombed = bomb != nullptr;
        if (bomb) strength = bomb->mDamage;
        return bombed;
    }
    int type;
    bool bombed = false;
    float strength = 0.0f;
};

// A Zibbi that notes whether the tyre pressed it.
struct WatchedZibbi : Zibbi {
    bool stimulate(Interaction& interaction) override {
        pressed = dynamic_cast<InteractPress*>(&interaction) != nullptr;
        return pressed;
    }
    bool pressed = false;
};

const std::vector<const char*> kTyreJoints = {"tyrefront", "tyreback", "tyreFL", "TyreFR", "TyreBL", "tyreBR"};

} // namespace

// Born, the tyre waits to land; an earthquake stops it rolling and
// `startMoving` rolls it again; attacks count only while it is stopped and
// once the rider has enabled damage.
TEST(Tyre, AnEarthquakeFreezesItAndStartMovingRollsItAgain) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(8u << 20);
        halvicktest::EnemyWorld world;
        BornTyre tyre(halvicktest::jointModel(kTyreJoints));
        tyre.bear();
        HCHECK(tyre.getStateID() == Tyre::kLand);
        tyre.transitTo(Tyre::kFreeze);
        HCHECK(tyre.isStopped());
        HCHECK(!tyre.damageCallBack(nullptr, 10.0f, nullptr));
        tyre.startMoving();
        HCHECK(tyre.getStateID() == Tyre::kMove);
        HCHECK(tyre.damageEnabled == 1);
        HCHECK(!tyre.damageCallBack(nullptr, 10.0f, nullptr));
        HCHECK(!tyre.earthquakeCallBack(nullptr, 1.0f));
        HCHECK(tyre.getStateID() == Tyre::kFreeze);
        HCHECK(tyre.damageCallBack(nullptr, 10.0f, nullptr));
        tyre.startMoving();
        HCHECK(tyre.getStateID() == Tyre::kMove);
    }));
}

// Rolling, it bombs an enemy it touches with strength 10000, but never its
// rider's kind.
TEST(Tyre, ItBombsTheEnemiesItRunsOverButNotItsRidersKind) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(8u << 20);
        halvicktest::EnemyWorld world;
        BornTyre tyre(halvicktest::jointModel(kTyreJoints));
        tyre.bear();
        tyre.transitTo(Tyre::kMove);
        for (const int type : {28, 99}) {
            Bystander other(type);
            CollEvent event;
            event.other = &other;
            tyre.collisionCallback(event);
            HCHECK_EQ(other.bombed, type != 99);
            if (type != 99) HCHECK_EQ(other.strength, 10000.0f);
        }
        // Stopped, it sends nothing.
        tyre.transitTo(Tyre::kFreeze);
        Bystander other(28);
        CollEvent event;
        event.other = &other;
        tyre.collisionCallback(event);
        HCHECK(!other.bombed);
    }));
}

// Rolling, it presses a Zibbi it runs over on the floor or stuck to it, but
// not one in mid-air.
TEST(Tyre, ItPressesZibbisOnTheFloorOrStuckButNotInMidAir) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(8u << 20);
        halvicktest::EnemyWorld world;
        BornTyre tyre(halvicktest::jointModel(kTyreJoints));
        tyre.bear();
        tyre.transitTo(Tyre::kMove);
        enum class Where { MidAir, OnTheFloor, StuckToTheTyre };
        struct Case {
            Where where;
            bool pressed;
        };
        const Case cases[] = {{Where::MidAir, false}, {Where::OnTheFloor, true}, {Where::StuckToTheTyre, true}};
        Sys::Triangle floor;
        for (const Case& c : cases) {
            WatchedZibbi zibbi;
            zibbi.floorTriangle = c.where == Where::OnTheFloor ? &floor : nullptr;
            zibbi.stickTarget = c.where == Where::StuckToTheTyre ? &tyre : nullptr;
            CollEvent event;
            event.other = &zibbi;
            tyre.collisionCallback(event);
            HCHECK_EQ(zibbi.pressed, c.pressed);
            zibbi.floorTriangle = nullptr;
            zibbi.stickTarget = nullptr;
        }
    }));
}

// Standing still it picks a new waypoint after 61 ticks and does not check
// again for 120.
TEST(BlackMan, StuckItChecksAgainOnlyAfterACooldown) {
    EXPECT_CHILD_OK(inChildWithBornMan([](TestMan& man) {
        man.transitTo(BM::kWalk);
        man.routeTarget = man.position;
        for (int i = 0; i < 60; ++i) man.walkUpdate();
        HCHECK_EQ(man.stuckCooldown, 0);
        man.walkUpdate();
        HCHECK_EQ(man.stuckCooldown, 120);
        HCHECK_EQ(man.stuckCheckTicks, 0);
        for (int i = 0; i < 100; ++i) man.walkUpdate();
        HCHECK_EQ(man.stuckCheckTicks, 0);
    }));
}

// Tired, it lets its animation end after 200 ticks and walks on at the end.
TEST(BlackMan, TiredItRestsTwoHundredTicksThenWalksOn) {
    EXPECT_CHILD_OK(inChildWithBornMan([](TestMan& man) {
        man.transitTo(BM::kTired);
        for (int i = 0; i < 200; ++i) man.frame();
        HCHECK(!man.isStopMotion());
        man.frame();
        HCHECK(man.isStopMotion());
        man.frame(1000);
        HCHECK(man.state() == BM::kWalk);
        // A purple Zibbi's hit freezes it only while it is tired.
        HCHECK(!man.damageCallBack(nullptr, 10.0f, nullptr));
    }));
}

// On its tyre the feet stand on the back tyre joints, 15 to either side in
// stage 2; without a tyre no pose callback is installed.
TEST(BlackMan, OnItsTyreTheFeetStandOnTheBackTyreJoints) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(8u << 20);
        halvicktest::EnemyWorld world;
        const std::vector<const char*> body = {"waist", "chest", "handLend", "handRend", "footL",
                                               "footR", "legBL", "legBR",    "legTL",    "legTR"};
        TestMan man(halvicktest::jointModel(body));
        man.bear();
        HCHECK(man.model->getJoint("footL")->q3dJoint->callback == nullptr);
        BornTyre tyre(halvicktest::jointModel(kTyreJoints));
        tyre.bear();
        tyre.calcModelMatrix();
        man.attachTyre(&tyre);
        HCHECK(man.model->getJoint("footL")->q3dJoint->callback != nullptr);
        man.transitTo(BM::kWalk);
        man.stage2 = 1;
        man.calcModelMatrix();
        HCHECK(BM::Obj::current == nullptr);
        const pc_mtx34& left = *man.model->getJoint("footL")->getWorldMatrix();
        const pc_mtx34& right = *man.model->getJoint("footR")->getWorldMatrix();
        const pc_mtx34& back = *tyre.model->getJoint("TyreBL")->getWorldMatrix();
        HCHECK(closeTo(left[1][3], back[1][3] + 15.0f, 1e-4f));
        HCHECK(closeTo(right[1][3], back[1][3] - 15.0f, 1e-4f));
        // With the steering at 0 the chest neither moves nor turns.
        tyre.steering = 0.0f;
        man.parmSet.jointCallbacksOn = false;
        man.calcModelMatrix();
        pc_mtx34 plain;
        pc_mtx_copy(*man.model->getJoint("chest")->getWorldMatrix(), plain);
        man.parmSet.jointCallbacksOn = true;
        man.calcModelMatrix();
        const pc_mtx34& chest = *man.model->getJoint("chest")->getWorldMatrix();
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c) HCHECK(closeTo(chest[r][c], plain[r][c], 1e-5f));
        // Steering, it leans.
        tyre.steering = 0.3f;
        man.calcModelMatrix();
        HCHECK(!closeTo(man.model->getJoint("chest")->getWorldMatrix()[0][0][0], plain[0][0], 1e-3f));
        man.tyre = nullptr;
    }));
}

// Falling without a tyre its constraint ends at once; it waits for its timer
// to pass the reveal time and then, with no captain on the floor, comes
// down away from the boss floor.
TEST(BlackMan, ItComesDownOnceItsTimerPassesTheRevealTime) {
    EXPECT_CHILD_OK(inChildWithBornMan([](TestMan& man) {
        HCHECK(man.state() == BM::kFall);
        HCHECK(man.statusFlags & EnemyBase::Constrained);
        man.setAppearTimer(1.5f);
        man.frame();
        HCHECK(!(man.statusFlags & EnemyBase::Constrained));
        HCHECK(!man.landed);
        for (int i = 0; i < 20 && !man.landed; ++i) man.frame();
        HCHECK(man.landed);
        HCHECK(man.getAppearTimer() < 1.0f);
    }));
}

// Its timer past the reveal time, it looks for the nearest captain anywhere
// on the floor: one within 100 keeps it waiting (its timer back at the
// reveal time), and once the nearest is farther it comes down. A second
// captain far off does not count while the first is near.
TEST(BlackMan, ANearCaptainKeepsItWaitingAndAFarOneLetsItDown) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(8u << 20);
        halvicktest::EnemyWorld world;
        zbtest::Captains captains;
        TestMan man(halvicktest::jointModel(kJoints));
        man.bear();
        captains.first->position = Vector3f(60.0f, 0.0f, 0.0f);
        captains.second->position = Vector3f(0.0f, 0.0f, 900.0f);
        HCHECK(closeTo(man.captainDistance(), 60.0f, 0.5f));
        man.setAppearTimer(0.5f);
        for (int i = 0; i < 5; ++i) man.frame();
        HCHECK(!man.landed);
        HCHECK(man.getAppearTimer() > 0.8f);
        captains.first->position = Vector3f(150.0f, 0.0f, 0.0f);
        for (int i = 0; i < 20 && !man.landed; ++i) man.frame();
        HCHECK(man.landed);
    }));
}

// Born without a model, the BlackMan and the tyre stop at their lines; the
// manager stops naming the body's texture animation it cannot load.
TEST(BlackManDeathTest, AMissingModelOrBodyAnimationStopsAtItsLine) {
    const auto bornWithoutModel = [](auto& enemy) {
        enemy.model = nullptr;
        enemy.bear();
    };
    EXPECT_DEATH(
        {
            heaptest::makeRoot(8u << 20);
            halvicktest::EnemyWorld world;
            TestMan man(halvicktest::jointModel(kJoints));
            bornWithoutModel(man);
        },
        "Z2Assert in .plugProjectHalvickU/blackMan. on line 209");
    EXPECT_DEATH(
        {
            heaptest::makeRoot(8u << 20);
            halvicktest::EnemyWorld world;
            BornTyre tyre(halvicktest::jointModel(kTyreJoints));
            bornWithoutModel(tyre);
        },
        "Z2Assert in .plugProjectHalvickU/tyre. on line 96");
    EXPECT_DEATH(
        {
            halvicktest::EnemyWorld world;
            BM::Mgr mgr(1, 1);
            mgr.loadTexData();
        },
        "Z2Assert: /enemy/data/BlackMan/kagebozu_model.btk cannot be loaded.*plugProjectHalvickU/blackManMgr. on line "
        "83");
}

// On foot it stands still while the nearest captain is beyond 800, walks
// slowly from 400 to 800 and runs nearer; each new motion starts at the end
// of the one before. Running after the captain for over 200 ticks tires it.
TEST(BlackMan, OnFootItsPaceGoesByTheCaptainsDistance) {
    struct Case {
        float captain;
        int motion;
    };
    const Case cases[] = {{900.0f, BM::Motion::kIdle}, {600.0f, BM::Motion::kSlowWalk}, {300.0f, BM::Motion::kRun}};
    for (const Case& c : cases)
        EXPECT_CHILD_OK(heaptest::inChild([c] {
            heaptest::makeRoot(8u << 20);
            halvicktest::EnemyWorld world;
            zbtest::Captains captains;
            TestMan man(halvicktest::jointModel(kJoints));
            man.bear();
            captains.first->position = Vector3f(c.captain, 0.0f, 0.0f);
            captains.second->position = Vector3f(0.0f, 0.0f, 5000.0f);
            man.walkMode = BM::kModeOnFoot;
            man.transitTo(BM::kWalk);
            man.frame();
            man.frame(1000);
            HCHECK_EQ(man.getCurrAnimIndex(), c.motion);
            if (c.motion != BM::Motion::kRun) return;
            for (int i = 0; i < 200; ++i) man.frame();
            HCHECK(man.state() == BM::kWalk);
            man.frame(1000);
            HCHECK(man.state() == BM::kTired);
        }));
}

namespace {

// A tyre manager's pool on the tyre's model, each tyre with the parameter
// set and long animations: the BlackMan asks it for its tyre at birth.
struct Tyres : Tyre::Mgr {
    explicit Tyres(int count) : Tyre::Mgr(count, 1) {
        for (int i = 0; i < 2; ++i) anims.add(60);
        parms = &parmSet;
        createObj(count);
        Q3DModelData* data = halvicktest::jointModel(kTyreJoints);
        for (int i = 0; i < count; ++i) {
            Tyre::Obj& t = objects[i];
            t.parms = &parmSet;
            t.manager = this;
            t.poolIndex = uint8_t(i);
            t.model = new SysShape::Model(data, 0x20000, 1);
            t.properAnimator.getAnimator().manager = &anims.mgr;
        }
    }
    ~Tyres() override {
        for (int i = 0; i < maxObjects; ++i) {
            delete objects[i].model;
            objects[i].model = nullptr;
        }
        delete[] objects;
    }
    Tyre::Parms parmSet;
    zbtest::Anims anims;
};

// A section on a floor of a cave: its id and its floor as the game reads them.
struct FloorSection : BaseGameSection {
    uint32_t getCaveID() override { return caveID; }
    int getCurrFloor() override { return floor; }
    uint32_t caveID = kNoCaveId;
    int floor = 0;
};

// The game system of a play mode on a cave floor, put back afterwards.
struct PlayOnFloor {
    PlayOnFloor(int mode, uint32_t caveID) : system(&section) {
        section.caveID = caveID;
        system.mMode = mode;
        system.mIsInCave = caveID != BaseGameSection::kNoCaveId;
        system.mSection = &section;
        gameSystem = &system;
    }
    ~PlayOnFloor() { gameSystem = nullptr; }
    PlayOnFloor(const PlayOnFloor&) = delete;
    PlayOnFloor& operator=(const PlayOnFloor&) = delete;
    FloorSection section;
    GameSystem system;
};

// A case in a child's heap on a cave floor of a play mode, with a tyre
// manager holding `tyres` tyres.
template <class F>
zbtest::ChildResult inChildOnFloor(int mode, uint32_t caveID, int tyres, F body) {
    return heaptest::inChild([=] {
        heaptest::makeRoot(8u << 20);
        halvicktest::EnemyWorld world;
        zbtest::EnemyMgrs mgrs;
        mgrs.add(Tyre::kType, new Tyres(tyres));
        PlayOnFloor play(mode, caveID);
        body(world, play);
    });
}

} // namespace

// Away from "y_01" it is born on a tyre from the tyre manager, 1100 up and
// hidden in "fall", the tyre at its place; in "y_01" it walks at once on
// foot; the encyclopedia view has the tyre in "y_01" too.
TEST(BlackMan, ItIsBornOnItsTyreHighUpExceptInTheTyrelessCave) {
    enum class Tyred { No, Yes };
    struct Case {
        int mode;
        uint32_t cave;
        Tyred tyred;
        BM::StateID state;
        int walkMode;
        float height;
    };
    const Case cases[] = {
        {GAME_MODE_STORY, makeID32("t_01"), Tyred::Yes, BM::kFall, BM::kModeNearPrey, 1100.0f},
        {GAME_MODE_STORY, makeID32("y_04"), Tyred::Yes, BM::kFall, BM::kModeNearPrey, 1100.0f},
        {GAME_MODE_STORY, makeID32("y_01"), Tyred::No, BM::kWalk, BM::kModeOnFoot, 0.0f},
        {GAME_MODE_ENCYCLOPEDIA, makeID32("y_01"), Tyred::Yes, BM::kFall, BM::kModeNearPrey, 1100.0f},
    };
    for (const Case& c : cases)
        EXPECT_CHILD_OK(inChildOnFloor(c.mode, c.cave, 1, [c](halvicktest::EnemyWorld&, PlayOnFloor&) {
            TestMan man(halvicktest::jointModel(kJoints));
            man.bear();
            HCHECK_EQ(man.getTyre() != nullptr, c.tyred == Tyred::Yes);
            HCHECK_EQ(man.state(), int(c.state));
            HCHECK_EQ(man.walkMode, c.walkMode);
            HCHECK(closeTo(man.position.y, c.height, 1e-3f));
            if (Tyre::Obj* tyre = man.getTyre()) {
                HCHECK(closeTo(tyre->position.y, c.height, 1e-3f));
                HCHECK(tyre->rider == &man);
                HCHECK(man.statusFlags & EnemyBase::NoDraw);
                HCHECK(tyre->statusFlags & EnemyBase::NoDraw);
            }
            HCHECK_EQ(man.getAppearTimer() == 0.0f, c.mode == GAME_MODE_ENCYCLOPEDIA);
            man.tyre = nullptr;
        }));
}

// In the encyclopedia view its timer starts at 0 and it lands as soon as
// its constraint is off, a captain within 100 notwithstanding.
TEST(BlackMan, InTheEncyclopediaItLandsAtOnce) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(8u << 20);
        halvicktest::EnemyWorld world;
        zbtest::Captains captains;
        captains.first->position = Vector3f(60.0f, 0.0f, 0.0f);
        captains.second->position = Vector3f(0.0f, 0.0f, 60.0f);
        PlayOnFloor play(GAME_MODE_ENCYCLOPEDIA, BaseGameSection::kNoCaveId);
        TestMan man(halvicktest::jointModel(kJoints));
        man.bear();
        HCHECK_EQ(man.getAppearTimer(), 0.0f);
        man.frame();
        HCHECK(!(man.statusFlags & EnemyBase::Constrained));
        man.frame();
        HCHECK(man.landed);
    }));
}

// Its tyre let go in "y_04" away from the boss floor plays "x20_blackman"
// and sets flag 50, once per save; on the boss floor never.
TEST(BlackMan, ItsCutsceneGoesOnceAndNeverOnTheBossFloor) {
    enum class Floor { First, Boss };
    struct Case {
        Floor floor;
        int requests;
    };
    const Case cases[] = {{Floor::First, 1}, {Floor::Boss, 0}};
    for (const Case& c : cases)
        EXPECT_CHILD_OK(inChildOnFloor(GAME_MODE_STORY, makeID32("y_04"), 2,
                                       [c](halvicktest::EnemyWorld& world, PlayOnFloor& play) {
                                           play.system.mFlags |= 0x20;
                                           MoviePlayer player;
                                           moviePlayer = &player;
                                           Cave::CaveInfo cave;
                                           cave.mParms.mFloorCount.value = 3;
                                           play.section.floor = c.floor == Floor::Boss ? 2 : 0;
                                           RoomMapMgr rooms(&cave);
                                           for (int round = 0; round < 2; ++round) {
                                               TestMan man(halvicktest::jointModel(kJoints));
                                               man.bear();
                                               HCHECK(man.getTyre() != nullptr);
                                               mapMgr = &rooms;
                                               HCHECK_EQ(BM::isBossFloor(), c.floor == Floor::Boss);
                                               if (c.floor == Floor::First) mapMgr = &world.map;
                                               man.releaseTyre();
                                               mapMgr = &world.map;
                                               HCHECK(!(man.getTyre()->statusFlags & EnemyBase::Constrained));
                                               HCHECK_EQ(man.cutscenePlayed, round == 0 && c.floor == Floor::First);
                                               man.tyre = nullptr;
                                           }
                                           HCHECK_EQ(player.mRequests, c.requests);
                                           if (c.requests) HCHECK(std::string(player.mLastName) == "x20_blackman");
                                           HCHECK_EQ(playData().isDemoFlag(50), c.floor == Floor::First);
                                           moviePlayer = nullptr;
                                       }));
}

namespace {

// The BlackMan's model with its see-through material: "kage_mat" reads
// texture 0 through generator 0 on texture matrix 0.
Q3DModelData* seeThroughModel() {
    zbtest::ModelFileContents s = halvicktest::jointModelContents(kJoints);
    const zbtest::ModelFileContents picture = picturetest::pictureModel({"kage"});
    s.textures = picture.textures;
    s.textureNames = picture.textureNames;
    s.materials = picture.materials;
    s.materials.names = {"kage_mat"};
    return halvicktest::loadModel(s);
}

} // namespace

// Entered into the draw lists, its body's material shows the screen copy:
// the copy is texture 0 of its model data (its header brought to host
// order), texture matrix 0 projects through the view's camera, and the
// material's own list (made by the manager's model) is patched this frame. With the trace switched on, the trace names the
// copy, texture 0, the generators, the texture matrix and the material.
TEST(BlackMan, ItsBodyShowsTheScreenCopyThroughTheViewsCamera) {
    EXPECT_CHILD_OK(
        inChildOnFloor(GAME_MODE_STORY, makeID32("t_01"), 0, [](halvicktest::EnemyWorld&, PlayOnFloor& play) {
            setenv("ZIBBET_PHANTOM_DEBUG", "1", 1);
            picturetest::DrawView view(true);
            QUTTexture frame(64, 32, 4);
            // The copy's header as the console lays it out, not yet in host order.
            auto* header = const_cast<QUTImageHeader*>(frame.getHeader());
            header->width = uint16_t((64 >> 8) | (64 << 8));
            header->height = uint16_t((32 >> 8) | (32 << 8));
            header->imageOffset = __builtin_bswap32(header->imageOffset);
            header->paletteOffset = __builtin_bswap32(header->paletteOffset);
            header->mark = 0;
            play.system.mFrameBufferTexture = &frame;
            Q3DModelData* data = seeThroughModel();
            HCHECK(data != nullptr);
            if (!data) return;
            BM::Mgr mgr(1, 1);
            mgr.modelData = data;
            SysShape::Model* body = mgr.createModel();
            TestMan man(data);
            man.model = body;
            man.kageMaterial = 0;
            const Q3DShapePacket* own = body->q3dModel->matPackets[0].initShapePacket;
            HCHECK(own && own->displayList && own->displayList->front);
            if (!own || !own->displayList || !own->displayList->front) return;
            const Q3DSwapDisplayList& list = *own->displayList;
            const std::vector<uint8_t> unwritten(list.front, list.front + list.capacity);
            testing::internal::CaptureStdout();
            man.onEnterDrawLists();
            const std::string out = testing::internal::GetCapturedStdout();
            HCHECK_EQ(frame.getHeader()->mark, QUTImageHeader::kConverted);
            const Q3DTexHeader* tex0 = data->materialTable.texture->getHeader(0);
            HCHECK(Q3DTexHeaderData(*tex0, tex0->imageOffset) == frame.getImage());
            HCHECK_EQ(tex0->width, uint16_t(64));
            HCHECK_EQ(tex0->height, uint16_t(32));
            HCHECK(picturetest::effectOf(*data) == view.screenMatrix());
            // The manager's model gave the material a list of its own, which
            // this frame's patch wrote.
            HCHECK_EQ(own->diffFlags, 0x05021200u);
            HCHECK(std::vector<uint8_t>(list.front, list.front + list.capacity) != unwritten);
            HCHECK(out.find(" | tex0 image=") != std::string::npos && out.find(" 64x32 fmt=") != std::string::npos);
            HCHECK(out.find("same=1 |") != std::string::npos);
            HCHECK(out.find("diff=1 flag=05021200\n") != std::string::npos);
            HCHECK(out.find("[PHANTOM]   texgen0 type=0 src=0 mtx=30\n") != std::string::npos);
            HCHECK(out.find("[PHANTOM]   texmtx0 proj=0 info=04 | ") != std::string::npos);
            HCHECK(out.find("[PHANTOM]   mat0=kage_mat tevStages=") != std::string::npos);
            man.model = nullptr;
            delete body;
        }));
}

namespace {

// A sequence of the sound scene: its starts and its stops' fades.
struct CountedSeq final : ZSSystem::SeqBase {
    CountedSeq() : SeqBase(nullptr, QAISoundInfo{}) {}
    void startSeq() override { ++starts; }
    void stopSeq(uint32_t fadeFrames) override { stops.push_back(int(fadeFrames)); }
    int getSeqType() override { return kBgm; }
    uint32_t getIdKindBits() override { return 0x80000000u; }
    QAISound** getHandle() override { return &handle; }
    void setStartVolume() override {}
    int starts = 0;
    std::vector<int> stops;
    QAISound* handle = nullptr;
};

// The silent scene's two sequences, the floor's music and the ride's, taken
// off it again at the end.
struct SceneMusic {
    SceneMusic() {
        ZSGame::ZibSceneMgr::sScene.appendSeq(&floor);
        ZSGame::ZibSceneMgr::sScene.appendSeq(&ride);
    }
    ~SceneMusic() {
        ZSGame::ZibSceneMgr::sScene.seqMgr.remove(&ride.link);
        ZSGame::ZibSceneMgr::sScene.seqMgr.remove(&floor.link);
    }
    SceneMusic(const SceneMusic&) = delete;
    SceneMusic& operator=(const SceneMusic&) = delete;
    CountedSeq floor, ride;
};

} // namespace

// In "y_04" its tyre's drop stops the floor's music over 5 frames; its first
// ride after it starts the ride's music, once, unless its cutscene played
// (whose end starts it) or this is the boss floor. Elsewhere, and in the
// encyclopedia, neither sequence is touched.
TEST(BlackMan, InItsCaveTheTyresDropStopsTheFloorMusicAndItsFirstRideStartsItsOwn) {
    enum class Movie { None, Plays };
    struct Case {
        int mode;
        uint32_t cave;
        int floor;
        Movie movie;
        std::vector<int> floorStops;
        int rideStarts;
    };
    const Case cases[] = {
        {GAME_MODE_STORY, makeID32("y_04"), 0, Movie::None, {5}, 1},
        {GAME_MODE_STORY, makeID32("y_04"), 0, Movie::Plays, {5}, 0},
        {GAME_MODE_STORY, makeID32("y_04"), 2, Movie::None, {5}, 0},
        {GAME_MODE_STORY, makeID32("t_01"), 0, Movie::None, {}, 0},
        {GAME_MODE_ENCYCLOPEDIA, makeID32("y_04"), 0, Movie::None, {}, 0},
    };
    for (const Case& c : cases)
        EXPECT_CHILD_OK(inChildOnFloor(c.mode, c.cave, 1, [c](halvicktest::EnemyWorld& world, PlayOnFloor& play) {
            play.system.mFlags |= GAMESYS_ACTIVE_PLAY;
            MoviePlayer player;
            moviePlayer = c.movie == Movie::Plays ? &player : nullptr;
            Cave::CaveInfo cave;
            cave.mParms.mFloorCount.value = 3;
            play.section.floor = c.floor;
            RoomMapMgr rooms(&cave);
            ZSGame::ZibSceneMgr::resetForTest();
            SceneMusic music;
            CountedSeq& floorMusic = music.floor;
            CountedSeq& rideMusic = music.ride;
            TestMan man(halvicktest::jointModel(kJoints));
            man.bear();
            HCHECK(man.getTyre() != nullptr);
            // The boss floor is told by the floor count of the rooms' cave;
            // elsewhere the cutscene asks the map's floor height.
            mapMgr = c.floor == 2 ? static_cast<MapMgr*>(&rooms) : &world.map;
            man.releaseTyre();
            HCHECK(floorMusic.stops == c.floorStops);
            HCHECK_EQ(floorMusic.starts + rideMusic.starts, 0);
            man.restartTyre();
            man.restartTyre();
            HCHECK_EQ(rideMusic.starts, c.rideStarts);
            HCHECK(rideMusic.stops.empty());
            HCHECK_EQ(man.musicStarted, c.rideStarts > 0);
            mapMgr = &world.map;
            moviePlayer = nullptr;
            man.tyre = nullptr;
        }));
}

// Its stuck check: having moved under 10 in 60 ticks it picks a new
// waypoint and leaves the check alone for 120 ticks; having moved farther
// it keeps its target and checks on.
TEST(BlackMan, StuckOnTheRoutesItPicksANewWaypointAndRestsItsCheck) {
    struct Case {
        float moved;
        bool picks;
    };
    const Case cases[] = {{9.0f, true}, {11.0f, false}};
    for (const Case& c : cases)
        EXPECT_CHILD_OK(inChildWalkingTheRoute(150.0f, [c](TestMan& man, carrytest::RouteWorld&) {
            // On its way from waypoint 0 to waypoint 1.
            man.previousWayPoint = 0;
            man.currentWayPoint = 1;
            man.routeTarget = man.position;
            const Vector3f target = man.routeTarget;
            for (int i = 0; i < 61; ++i) {
                if (i == 30) man.position.x += c.moved;
                man.walkUpdate();
            }
            HCHECK_EQ(man.stuckCheckTicks, 0);
            HCHECK_EQ(man.stuckCooldown, c.picks ? 120 : 0);
            if (!c.picks) {
                HCHECK(closeTo(man.routeTarget.x, target.x, 1e-4f));
                return;
            }
            HCHECK(closeTo(man.routeTarget.x, 200.0f, 1e-4f) && closeTo(man.routeTarget.z, 0.0f, 1e-4f));
            HCHECK_EQ(int(man.currentWayPoint), 1);
            // The cooldown runs down with the ticks; the check waits for it.
            for (int i = 0; i < 119; ++i) {
                man.simulate(halvicktest::kEnemyFrame);
                man.walkUpdate();
                HCHECK_EQ(man.stuckCheckTicks, 0);
            }
            man.simulate(halvicktest::kEnemyFrame);
            man.walkUpdate();
            HCHECK_EQ(man.stuckCooldown, 0);
            HCHECK_EQ(man.stuckCheckTicks, 1);
        }));
}

// At the dead end of a route linked both ways it turns back: its one
// neighbour is one candidate, whichever list links it (the neighbour counted
// in both lists was taken as two, both the way back, and it never left).
TEST(BlackMan, AtADeadEndItTurnsBack) {
    EXPECT_CHILD_OK(inChildWalkingTheRoute(400.0f, [](TestMan& man, carrytest::RouteWorld& route) {
        // A floor's route gets its backward links as the floor is built (the
        // flat link from waypoint 1): waypoint 2 links 1 forward and backward.
        route.at(2)->addFromLink(1);
        // Arrived at waypoint 2 from waypoint 1.
        man.previousWayPoint = 1;
        man.currentWayPoint = 2;
        man.chooseNextRoutePoint(BM::RouteChoice::Onward);
        HCHECK_EQ(int(man.currentWayPoint), 1);
        HCHECK_EQ(int(man.previousWayPoint), 2);
        HCHECK(man.uTurned);
        HCHECK(closeTo(man.routeTarget.x, 200.0f, 1e-4f) && closeTo(man.routeTarget.z, 0.0f, 1e-4f));
    }));
}

// Looking for prey with the captain farther than its search distance from
// every candidate, it picks at random but not the way back: from waypoint 1
// it always goes on to 2, never back to 0 where it came from.
TEST(BlackMan, WithThePreyFarItGoesOnAndNotBack) {
    EXPECT_CHILD_OK(inChildWalkingTheRoute(200.0f, [](TestMan& man, carrytest::RouteWorld&) {
        zbtest::Captains captains;
        HCHECK(man.walkMode == BM::kModeNearPrey);
        captains.first->position = Vector3f(200.0f, 0.0f, 1000.0f);
        captains.second->position = Vector3f(200.0f, 0.0f, 5000.0f);
        for (int i = 0; i < 20; ++i) {
            man.previousWayPoint = 0;
            man.currentWayPoint = 1;
            man.chooseNextRoutePoint(BM::RouteChoice::Onward);
            HCHECK_EQ(int(man.currentWayPoint), 2);
        }
    }));
}

// Walking and escaping on foot attacks do it no harm; bombs never do,
// whatever its state.
TEST(BlackMan, NoAttackHurtsItOnTheMoveAndNoBombEver) {
    EXPECT_CHILD_OK(inChildWithBornMan([](TestMan& man) {
        struct Case {
            BM::StateID state;
            bool hurt;
        };
        const Case cases[] = {{BM::kWalk, false}, {BM::kEscape, false}, {BM::kFreeze, true}, {BM::kBend, true}};
        LooseTyre tyre;
        man.tyre = &tyre;
        for (const Case& c : cases) {
            man.transitTo(c.state);
            tyre.frameDamage = 0.0f;
            HCHECK_EQ(man.damageCallBack(nullptr, 10.0f, nullptr), c.hurt);
            HCHECK_EQ(tyre.frameDamage, c.hurt ? 10.0f : 0.0f);
            tyre.frameDamage = 0.0f;
            HCHECK(!man.bombCallBack(nullptr, Vector3f(), 100.0f));
            HCHECK_EQ(tyre.frameDamage, 0.0f);
            HCHECK_EQ(man.frameDamage, 0.0f);
        }
        man.tyre = nullptr;
    }));
}

namespace {

// A Zibbi of a kind that records the flick it is sent.
struct FlickedZibbi : Zibbi {
    explicit FlickedZibbi(Kind kind) { mKind = kind; }
    bool stimulate(Interaction& interaction) override {
        const auto* flick = dynamic_cast<InteractFlick*>(&interaction);
        flicked = flick != nullptr;
        if (flick) knockback = flick->mKnockback, angle = flick->mAngle;
        return flicked;
    }
    bool flicked = false;
    float knockback = 0.0f;
    float angle = 0.0f;
};

} // namespace

// A Zibbi touching it while it rides, falls or climbs back on is flicked
// away with the general shake-off force; stopped (freeze, bend) or turned to
// stone it lets Zibbis touch it. A purple Zibbi is never flicked: touching
// it while it walks stops its tyre.
TEST(BlackMan, ATouchingZibbiIsFlickedAwayUnlessItIsStopped) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(8u << 20);
        halvicktest::EnemyWorld world;
        TestMan man(halvicktest::jointModel(kJoints));
        man.bear();
        BornTyre tyre(halvicktest::jointModel(kTyreJoints));
        tyre.bear();
        man.attachTyre(&tyre);
        enum class Stone { No, Yes };
        struct Case {
            BM::StateID state;
            Zibbi::Kind kind;
            Stone stone;
            bool flicked;
            bool tyreStopped;
        };
        const Case cases[] = {
            {BM::kWalk, Zibbi::Red, Stone::No, true, false},       {BM::kFall, Zibbi::Blue, Stone::No, true, false},
            {BM::kRecover, Zibbi::Yellow, Stone::No, true, false}, {BM::kFreeze, Zibbi::Red, Stone::No, false, false},
            {BM::kBend, Zibbi::Red, Stone::No, false, false},      {BM::kWalk, Zibbi::Red, Stone::Yes, false, false},
            {BM::kWalk, Zibbi::Purple, Stone::No, false, true},    {BM::kFlick, Zibbi::Purple, Stone::No, false, false},
        };
        for (const Case& c : cases) {
            man.transitTo(c.state);
            tyre.transitTo(Tyre::kMove);
            if (c.stone == Stone::Yes) man.statusFlags |= EnemyBase::Petrified;
            FlickedZibbi zibbi(c.kind);
            CollEvent event;
            event.other = &zibbi;
            man.collisionCallback(event);
            HCHECK_EQ(zibbi.flicked, c.flicked);
            if (c.flicked) {
                HCHECK_EQ(zibbi.knockback, man.enemyParms()->general.shakeForce.value);
                HCHECK_EQ(zibbi.angle, -1000.0f);
            }
            HCHECK_EQ(tyre.getStateID() == Tyre::kFreeze, c.tyreStopped);
            man.statusFlags &= ~uint32_t(EnemyBase::Petrified);
        }
        man.tyre = nullptr;
    }));
}

namespace fx = zbtest::effects;

// Its effects as its states come and go: on the tyre the walk trails the
// move smoke, on foot the run smoke, each let go as the walk ends; the
// flick holds one on each hand until it ends; the bend bursts from its
// head; lifting the tyre raises the tyre-up effect; dying it keeps its dead
// glow and at the fifth key bursts white at its chest.
TEST(BlackMan, ItsStatesStartAndEndTheirEffects) {
    EXPECT_CHILD_OK(inChildWithBornMan([](TestMan& man) {
        fx::TestWorldEffects effects;
        LooseTyre tyre;
        man.tyre = &tyre;
        man.transitTo(BM::kWalk);
        HCHECK_EQ(fx::keptWithId(665), 1);
        HCHECK_EQ(fx::liveWithId(668), 0);
        man.transitTo(BM::kFlick);
        HCHECK_EQ(fx::fadingWithId(665), 1);
        HCHECK_EQ(fx::keptWithId(686), 2);
        man.transitTo(BM::kBend);
        HCHECK_EQ(fx::fadingWithId(686), 2);
        man.startBendEffect();
        HCHECK(fx::liveWithId(661) == 1 && fx::liveWithId(662) == 1);
        man.transitTo(BM::kRecover);
        HCHECK_EQ(fx::keptWithId(673), 1);
        man.tyre = nullptr;
        effects.clear();
        man.walkMode = BM::kModeOnFoot;
        man.transitTo(BM::kWalk);
        HCHECK_EQ(fx::keptWithId(668), 1);
        HCHECK_EQ(fx::liveWithId(665), 0);
        man.transitTo(BM::kDead);
        HCHECK_EQ(fx::keptWithId(663), 1);
        HCHECK_EQ(fx::liveWithId(664), 0);
        man.frame(5);
        HCHECK_EQ(fx::liveWithId(664), 1);
        HCHECK(fx::liveOfId(664).position.y == man.chestPosition.y);
    }));
}

// Lifting a stone tyre it is not petrified itself: no tyre-up effect.
TEST(BlackMan, LiftingAStoneTyreRaisesNoTyreUpEffect) {
    EXPECT_CHILD_OK(inChildWithBornMan([](TestMan& man) {
        fx::TestWorldEffects effects;
        LooseTyre tyre;
        tyre.statusFlags |= EnemyBase::Petrified;
        man.tyre = &tyre;
        man.startTyreUpEffect();
        HCHECK_EQ(fx::liveWithId(673), 0);
        man.statusFlags |= EnemyBase::Petrified;
        man.startTyreUpEffect();
        HCHECK_EQ(fx::keptWithId(673), 1);
        man.tyre = nullptr;
    }));
}

// The move, run and dead effects take its body colour (alpha full) in stage
// 2 on its tyre, white otherwise.
TEST(BlackMan, ItsEffectsTakeItsColourInStageTwoOnTheTyre) {
    EXPECT_CHILD_OK(inChildWithBornMan([](TestMan& man) {
        LooseTyre tyre;
        man.colourA = {0x10, 0x20, 0x30, 0x40};
        struct Case {
            bool tyred;
            int stage2;
            BM::RGBA8 colour;
        };
        const Case cases[] = {{true, 1, {0x10, 0x20, 0x30, 0xFF}},
                              {true, 0, {0xFF, 0xFF, 0xFF, 0xFF}},
                              {false, 1, {0xFF, 0xFF, 0xFF, 0xFF}}};
        for (const Case& c : cases) {
            man.tyre = c.tyred ? &tyre : nullptr;
            man.stage2 = c.stage2;
            const BM::RGBA8 got = man.effectColour();
            HCHECK(got.r == c.colour.r && got.g == c.colour.g && got.b == c.colour.b && got.a == c.colour.a);
        }
        man.tyre = nullptr;
    }));
}

// Its boss music: the flick jumps to part 4 on its tyre and 12 on foot, the
// escape to 11, lifting the tyre to 3 unless it comes down from its fall.
TEST(BlackMan, ItsStatesJumpTheBossMusic) {
    struct Case {
        const char* what;
        bool tyred;
        BM::StateID from;
        BM::StateID to;
        std::vector<int> parts;
    };
    const Case cases[] = {
        {"flick on the tyre", true, BM::kWalk, BM::kFlick, {BM::BossBgm::kFlickOnTyre}},
        {"flick on foot", false, BM::kWalk, BM::kFlick, {BM::BossBgm::kFlickOnFoot}},
        {"escape", false, BM::kWalk, BM::kEscape, {BM::BossBgm::kEscape}},
        {"recover", true, BM::kWalk, BM::kRecover, {BM::BossBgm::kRecover}},
        {"recover from the fall", true, BM::kFall, BM::kRecover, {}},
    };
    for (const Case& c : cases)
        EXPECT_CHILD_OK(inChildWithBornMan([&c](TestMan& man) {
            LooseTyre tyre;
            man.tyre = c.tyred ? &tyre : nullptr;
            man.transitTo(c.from);
            man.signals.clearLog();
            man.transitTo(c.to);
            HCHECK(man.signals.bgmRequests == c.parts);
            man.tyre = nullptr;
        })) << c.what;
}

// Each frame of its model votes for the boss track, but in the
// encyclopedia view.
TEST(BlackMan, ItsModelsFrameVotesForTheBossTrackOutsideTheEncyclopedia) {
    for (const int mode : {GAME_MODE_STORY, GAME_MODE_ENCYCLOPEDIA})
        EXPECT_CHILD_OK(inChildOnFloor(mode, makeID32("t_01"), 0, [mode](halvicktest::EnemyWorld&, PlayOnFloor&) {
            TestMan man(halvicktest::jointModel(kJoints));
            man.bear();
            man.calcModelMatrix();
            HCHECK_EQ(man.signals.faderVotes.size(), mode == GAME_MODE_ENCYCLOPEDIA ? 0u : 1u);
            if (!man.signals.faderVotes.empty()) HCHECK(man.signals.faderVotes[0]);
        })) << mode;
}

// On the boss floor it is born hidden from the boss music and shows itself
// at the fifth key of lifting its tyre; elsewhere it never hides.
TEST(BlackMan, OnTheBossFloorItShowsItselfAsItLiftsItsTyre) {
    enum class Floor { First, Boss };
    for (const Floor floor : {Floor::First, Floor::Boss})
        EXPECT_CHILD_OK(inChildOnFloor(
            GAME_MODE_STORY, makeID32("y_04"), 1, [floor](halvicktest::EnemyWorld& world, PlayOnFloor& play) {
                Cave::CaveInfo cave;
                cave.mParms.mFloorCount.value = 3;
                play.section.floor = floor == Floor::Boss ? 2 : 0;
                RoomMapMgr rooms(&cave);
                mapMgr = &rooms;
                TestMan man(halvicktest::jointModel(kJoints));
                man.bear();
                HCHECK(man.getTyre() != nullptr);
                const std::vector<bool> hidden = {false};
                HCHECK(man.signals.appear == (floor == Floor::Boss ? hidden : std::vector<bool>{}));
                man.transitTo(BM::kRecover);
                man.frame(5);
                mapMgr = &world.map;
                const std::vector<bool> shown = {false, true};
                HCHECK(man.signals.appear == (floor == Floor::Boss ? shown : std::vector<bool>{}));
                man.tyre = nullptr;
            }));
}

// Born on its tyre away from the boss floor, a treasure it carries leaves
// the radar; on foot (no tyre to be born on) it stays.
TEST(BlackMan, OnItsTyreItsTreasureLeavesTheRadar) {
    for (const int tyres : {1, 0})
        EXPECT_CHILD_OK(inChildOnFloor(GAME_MODE_STORY, makeID32("t_01"), tyres,
                                       [tyres](halvicktest::EnemyWorld&, PlayOnFloor& play) {
                                           pellettest::ScopedPelletMgrs pellets;
                                           gameSystem = &play.system;
                                           Radar::Mgr radar;
                                           Radar::mgr = &radar;
                                           TestMan man(halvicktest::jointModel(kJoints));
                                           man.onBirth(Vector3f(), 0.0f);
                                           man.setTreasureCode(0x300);
                                           HCHECK(radar.find(&man) != nullptr);
                                           man.init(nullptr);
                                           HCHECK_EQ(radar.find(&man) == nullptr, tyres == 1);
                                           Radar::mgr = nullptr;
                                           man.tyre = nullptr;
                                       }))
            << tyres;
}

namespace {

// A tyre born on the model whose front wheel's two ends stand 20 to either
// side, in a child's heap.
zbtest::ChildResult inChildWithBornTyre(const std::function<void(BornTyre&, halvicktest::EnemyWorld&)>& body) {
    return heaptest::inChild([&body] {
        heaptest::makeRoot(8u << 20);
        halvicktest::EnemyWorld world;
        zbtest::ModelFileContents contents = halvicktest::jointModelContents(kTyreJoints);
        // The joints nest in their order: "tyreFL" (3) below the back wheel,
        // "TyreFR" (4) below "tyreFL".
        contents.joints[3].translation[0] = 20.0f;
        contents.joints[4].translation[0] = -40.0f;
        BornTyre tyre(halvicktest::loadModel(contents));
        tyre.bear();
        body(tyre, world);
    });
}

BoundBox pondAround(float surface) {
    BoundBox b;
    b.min = Vector3f(-500.0f, -100.0f, -500.0f);
    b.max = Vector3f(500.0f, surface, 500.0f);
    return b;
}

} // namespace

// Rolling out of water both smokes trail it; in water, stopped or turned to
// stone they are let go, and leaving the water or the stone while it rolls
// starts them again.
TEST(Tyre, ItSmokesWhileItRollsOutOfWater) {
    EXPECT_CHILD_OK(inChildWithBornTyre([](BornTyre& tyre, halvicktest::EnemyWorld&) {
        fx::TestWorldEffects effects;
        tyre.transitTo(Tyre::kMove);
        HCHECK_EQ(fx::keptWithId(672), 2);
        tyre.transitTo(Tyre::kFreeze);
        HCHECK_EQ(fx::fadingWithId(672), 2);
        effects.clear();
        // The framework holds the water box from before the call into the
        // water to after the call out of it.
        AABBWaterBox pond(pondAround(50.0f));
        tyre.waterBox = &pond;
        tyre.inWaterCallback(&pond);
        tyre.transitTo(Tyre::kMove);
        HCHECK_EQ(fx::liveWithId(672), 0);
        tyre.outWaterCallback();
        tyre.waterBox = nullptr;
        HCHECK_EQ(fx::keptWithId(672), 2);
        tyre.clearTargetVelocity();
        HCHECK_EQ(fx::fadingWithId(672), 2);
        effects.clear();
        tyre.doFinishStoneState();
        HCHECK_EQ(fx::keptWithId(672), 2);
    }));
}

// Where it lands it raises dust on dry ground and a splash at its facing in
// water or over a water box of the map.
TEST(Tyre, ItLandsInDustOrASplash) {
    enum class Ground { Dry, InWater, OverAPond };
    struct Case {
        Ground ground;
        std::vector<uint16_t> ids;
    };
    const Case cases[] = {{Ground::Dry, {666, 667}},
                          {Ground::InWater, {529, 530, 531, 532, 533}},
                          {Ground::OverAPond, {529, 530, 531, 532, 533}}};
    for (const Case& c : cases)
        EXPECT_CHILD_OK(inChildWithBornTyre([&c](BornTyre& tyre, halvicktest::EnemyWorld& world) {
            fx::TestWorldEffects effects;
            AABBWaterBox pond(pondAround(50.0f));
            if (c.ground == Ground::InWater) tyre.waterBox = &pond;
            if (c.ground == Ground::OverAPond) world.map.seaMgr->addBox(pondAround(50.0f));
            tyre.createLandingEffect(Vector3f(0.0f, 0.0f, 0.0f));
            HCHECK(fx::liveIds() == c.ids);
            tyre.waterBox = nullptr;
        }));
}

// Dying it bursts at its back wheel and at its front wheel.
TEST(Tyre, ItBurstsAtBothWheelsAsItDies) {
    EXPECT_CHILD_OK(inChildWithBornTyre([](BornTyre& tyre, halvicktest::EnemyWorld&) {
        fx::TestWorldEffects effects;
        tyre.calcModelMatrix();
        tyre.transitTo(Tyre::kDead);
        for (uint16_t id : {669, 670, 671}) HCHECK_EQ(fx::liveWithId(id), 2);
    }));
}

// Over a water box of the map its back wheel rings the water at its surface;
// rolled off the water the ring is let go.
TEST(Tyre, ItsBackWheelRingsTheWaterUnderIt) {
    EXPECT_CHILD_OK(inChildWithBornTyre([](BornTyre& tyre, halvicktest::EnemyWorld& world) {
        fx::TestWorldEffects effects;
        world.map.seaMgr->addBox(pondAround(30.0f));
        tyre.followWater(Vector3f(10.0f, 0.0f, 20.0f));
        HCHECK(fx::keptWithId(efx::TEnemyHamon::kID) >= 1);
        HCHECK(closeTo(tyre.ripplePosition.y, 30.0f, 1e-4f));
        HCHECK(closeTo(tyre.ripplePosition.x, 10.0f, 1e-4f) && closeTo(tyre.ripplePosition.z, 20.0f, 1e-4f));
        tyre.followWater(Vector3f(2000.0f, 0.0f, 0.0f));
        HCHECK_EQ(fx::keptWithId(efx::TEnemyHamon::kID), 0);
        HCHECK(fx::fadingWithId(efx::TEnemyHamon::kID) >= 1);
    }));
}

// The front wheel's two ends are kept apart: each the place of its own joint.
TEST(Tyre, ItKeepsBothEndsOfItsFrontWheel) {
    EXPECT_CHILD_OK(inChildWithBornTyre([](BornTyre& tyre, halvicktest::EnemyWorld&) {
        tyre.calcModelMatrix();
        tyre.calcModelMatrix();
        const pc_mtx34& left = *tyre.model->getJoint("tyreFL")->getWorldMatrix();
        const pc_mtx34& right = *tyre.model->getJoint("TyreFR")->getWorldMatrix();
        HCHECK(closeTo(tyre.frontLeft.x, left[0][3], 1e-4f));
        HCHECK(closeTo(tyre.frontRight.x, right[0][3], 1e-4f));
        HCHECK(!closeTo(tyre.frontLeft.x, tyre.frontRight.x, 1.0f));
    }));
}

namespace {

// A crossing: waypoint 1 at (200, 0) links 0 (west), 2 (east), 3 (200
// south, +z) and 4 (200 north, -z).
std::vector<zbtest::RouteRecord> crossingRoute() {
    return {{0, {1}, 0, 0, 0, 40},
            {1, {0, 2, 3, 4}, 200, 0, 0, 40},
            {2, {1}, 400, 0, 0, 40},
            {3, {1}, 200, 0, 200, 40},
            {4, {1}, 200, 0, -200, 40}};
}

// One Zibbi of the game's manager, standing where told.
struct OneZibbi {
    explicit OneZibbi(const Vector3f& at) : pool(1) {
        zibbiMgr = &pool;
        ZibbiMgr::sBirthMode = ZibbiMgr::kBirthAlways;
        zibbi = pool.birth(nullptr);
        zibbi->init(nullptr);
        zibbi->setPosition(at, false);
        ZibbiMgr::sBirthMode = ZibbiMgr::kBirthLimited;
    }
    ~OneZibbi() {
        zibbi->stickTarget = nullptr;
        zibbiMgr = nullptr;
    }
    OneZibbi(const OneZibbi&) = delete;
    OneZibbi& operator=(const OneZibbi&) = delete;
    ZibbiMgr pool;
    Zibbi* zibbi = nullptr;
};

} // namespace

// Sideways it takes the way lying most to the side of its travel (up
// crossed with it: north going east, south going west), and with none to
// that side any but the way back.
TEST(BlackMan, SidewaysItTurnsToTheSideOfItsTravel) {
    struct Case {
        int cameFrom;
        int goesTo;
    };
    const Case cases[] = {{0, 4}, {2, 3}, {3, 0}};
    for (const Case& c : cases)
        EXPECT_CHILD_OK(inChildWalkingTheRoute(
            200.0f,
            [c](TestMan& man, carrytest::RouteWorld&) {
                man.walkMode = BM::kModeSideways;
                man.previousWayPoint = int16_t(c.cameFrom);
                man.currentWayPoint = 1;
                man.chooseNextRoutePoint(BM::RouteChoice::Onward);
                HCHECK_EQ(int(man.currentWayPoint), c.goesTo);
                HCHECK_EQ(int(man.previousWayPoint), 1);
            },
            crossingRoute()))
            << c.cameFrom;
}

// Looking for prey it heads for the way nearest a Zibbi stuck to a creature
// (here, to a tyre) before the captain's; a Zibbi standing free draws it
// nowhere.
TEST(BlackMan, ItHeadsForTheZibbisStuckToACreature) {
    enum class Zibbi { Stuck, Free };
    struct Case {
        Zibbi zibbi;
        int goesTo;
    };
    const Case cases[] = {{Zibbi::Stuck, 4}, {Zibbi::Free, 3}};
    for (const Case& c : cases)
        EXPECT_CHILD_OK(inChildWalkingTheRoute(
            200.0f,
            [c](TestMan& man, carrytest::RouteWorld&) {
                zbtest::Captains captains;
                captains.first->position = Vector3f(200.0f, 0.0f, 300.0f);
                captains.second->position = Vector3f(200.0f, 0.0f, 5000.0f);
                LooseTyre tyre;
                OneZibbi prey(Vector3f(210.0f, 0.0f, -190.0f));
                if (c.zibbi == Zibbi::Stuck) prey.zibbi->stickTarget = &tyre;
                man.previousWayPoint = 0;
                man.currentWayPoint = 1;
                man.chooseNextRoutePoint(BM::RouteChoice::Onward);
                HCHECK_EQ(int(man.currentWayPoint), c.goesTo);
            },
            crossingRoute()))
            << int(c.zibbi);
}

// With U-turns allowed, near prey the way back counts too, once: it turns
// back towards a captain behind it, and after that U-turn goes on.
TEST(BlackMan, WithUTurnsAllowedItTurnsBackToItsPreyOnce) {
    EXPECT_CHILD_OK(inChildWalkingTheRoute(200.0f, [](TestMan& man, carrytest::RouteWorld&) {
        zbtest::Captains captains;
        captains.first->position = Vector3f(10.0f, 0.0f, 0.0f);
        captains.second->position = Vector3f(10.0f, 0.0f, 5000.0f);
        man.parmSet.uTurnsAllowed = true;
        man.previousWayPoint = 0;
        man.currentWayPoint = 1;
        man.chooseNextRoutePoint(BM::RouteChoice::Onward);
        HCHECK_EQ(int(man.currentWayPoint), 0);
        HCHECK(man.uTurned);
        man.previousWayPoint = 0;
        man.currentWayPoint = 1;
        man.chooseNextRoutePoint(BM::RouteChoice::Onward);
        HCHECK_EQ(int(man.currentWayPoint), 2);
        HCHECK(!man.uTurned);
    }));
}

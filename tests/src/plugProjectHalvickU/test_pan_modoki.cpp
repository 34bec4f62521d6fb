// The pellet thieves: which pellets each kind takes, the full nest, the loot
// coming back out, hanging from a pellet over higher ground, the tug of war
// against the Zibbis' side of the carry arbitration, being dragged into an
// Onion, another enemy on the pellet, the route search's retry, the stuck
// thief's detour without a pellet search, no creature pushing it, and the
// stops for a model without its joints. A thief runs on a model of the
// model-file writer in a child process's heap.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "FrameTiming.h"
#include "Game/Enemies/EnemyFunc.h"
#include "Game/Enemies/EnemySoundObj.h"
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "Game/Interaction.h"
#include "Game/Map/MapMgr.h"
#include "Game/Fauna/PanModoki.h"
#include "Game/Pellets/Pellet.h"
#include "Game/Pellets/PelletInitArg.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Game/Map/PlatMgr.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DModelLoader.h"
#include "SysShape/Model.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "sysMath.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/plugProjectHalvickU/enemy_world.h"
#include "tests/src/plugProjectHalvickU/joint_model.h"
#include "tests/src/plugProjectHalvickU/zibbi_touch.h"
#include "tests/src/plugProjectTervaneU/pellet_fixture.h"
#include "tests/src/plugProjectTervaneU/pellet_mgr_fixture.h"
#include "tests/support/anim_list_fixture.h"
#include "tests/support/boss_harness.h"
#include "tests/support/model_file_writer.h"
#include "tests/support/null_map.h"
#include "tests/support/stand_in_system.h"

using namespace Game;
namespace PM = Game::PanModokiBase;

namespace {

constexpr int kEnd = 1000;

// A thief of either kind with its parameter set, long animations and the model.
template <class Kind>
struct Thief : Kind {
    explicit Thief(Q3DModelData* data) : shape(data, 0x20000, 1) {
        for (int i = 0; i < 12; ++i) anims.add(130);
        this->parms = &parmSet;
        this->properAnimator.getAnimator().manager = &anims.mgr;
        this->model = &shape;
    }
    ~Thief() override { this->model = nullptr; }
    void bear(const Vector3f& at = Vector3f()) {
        this->onBirth(at, 0.0f);
        this->init(nullptr);
    }
    void frame(int key = -1) {
        if (key >= 0) this->onKeyEvent(zbtest::keyEvent(key));
        this->doUpdate();
        this->animKeyEvent->pending = 0;
    }
    // Out of "appear" into "walk".
    void walking() {
        bear();
        frame(kEnd);
    }
    int state() { return this->getStateID(); }

    PM::Parms parmSet;
    zbtest::Anims anims;
    SysShape::Model shape;
};

using Small = Thief<PanModoki::Obj>;
using Large = Thief<OoPanModoki::Obj>;

// A plain enemy that can cling to a pellet.
struct OtherEnemy : EnemyBase {
    void setInitialSetting(void*) override {}
    void doUpdate() override {}
    int getEnemyTypeID() override { return 28; }
};

carrytest::FakePellet* pelletAt(const Vector3f& at, int kind, int min = 1, int max = 4) {
    auto* p = new carrytest::FakePellet;
    p->mKind = kind;
    p->mConfigMin = min;
    p->mConfigMax = max;
    p->place(at);
    return p;
}

template <class F>
zbtest::ChildResult withModel(F body) {
    return heaptest::inChild([body] {
        heaptest::makeRoot(8u << 20);
        halvicktest::EnemyWorld world;
        Q3DModelData* data = halvicktest::jointModel({"body", "kamu"});
        HCHECK(data != nullptr);
        body(data);
    });
}

} // namespace

// The small thief takes pellets whose "min" is below the boundary (5), the
// large one the rest, ahead to either side; neither takes one more than 10
// off its height, one behind it, or an item.
TEST(PanModoki, EachKindTakesItsSizeOfPelletLevelAndAheadOnly) {
    EXPECT_CHILD_OK(withModel([](Q3DModelData* data) {
        Small small(data);
        Large large(data);
        small.walking();
        large.walking();
        struct Case {
            Vector3f at;
            int kind, min;
            bool smallTakes, largeTakes;
        };
        const Case cases[] = {
            {{0, 0, 50}, Pellet::KindNumber, 4, true, false},
            {{0, 0, 50}, Pellet::KindNumber, 5, false, true},
            {{0, 10, 50}, Pellet::KindFruit, 1, true, false},
            {{0, 11, 50}, Pellet::KindFruit, 1, false, false},
            {{0, 0, -50}, Pellet::KindFruit, 1, false, false},
            {{0, 0, 50}, Pellet::KindItem, 1, false, false},
            // Ahead on either side of its facing.
            {{-10, 0, 50}, Pellet::KindNumber, 1, true, false},
            {{10, 0, 50}, Pellet::KindNumber, 5, false, true},
        };
        for (const Case& c : cases) {
            carrytest::FakePellet* p = pelletAt(c.at, c.kind, c.min, c.min + 2);
            HCHECK_EQ(small.isTargetCandidate(*p), c.smallTakes);
            HCHECK_EQ(large.isTargetCandidate(*p), c.largeTakes);
            delete p;
        }
    }));
}

// With 14 treasures in the nest no further treasure is grabbed while other
// pellets still are; a treasure that reaches a full nest is left there and
// the stash is never written past its end.
TEST(PanModoki, AFullNestRefusesTreasuresAndOtherPelletsAreStillTaken) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(8u << 20);
        halvicktest::EnemyWorld world;
        Small thief(halvicktest::jointModel({"body", "kamu"}));
        thief.walking();
        carrytest::FakePellet* treasure = pelletAt(Vector3f(0, 0, 30), Pellet::KindTreasure);
        carrytest::FakePellet* number = pelletAt(Vector3f(0, 0, 30), Pellet::KindNumber);
        thief.stashedCount = PM::kStashSize - 1;
        HCHECK(thief.canGrab(treasure));
        thief.stashedCount = PM::kStashSize;
        HCHECK(!thief.canGrab(treasure));
        HCHECK(thief.canGrab(number));
        // The fifteenth treasure brought home anyway stays at the nest.
        thief.targetCreature = treasure;
        thief.stashPellet();
        HCHECK_EQ(thief.stashCount(), PM::kStashSize);
        HCHECK_EQ(thief.refusedTreasures, 1);
        HCHECK(treasure->isAlive());
        thief.stashedCount = 0;
    }));
}

// At death five treasures come out 72 degrees apart, a single one straight up.
TEST(PanModoki, TreasuresComeBackOutEvenlyRoundTheThief) {
    const Vector3f one = PM::Obj::respawnVelocity(0, 1);
    EXPECT_EQ(one.x, 0.0f);
    EXPECT_EQ(one.y, 200.0f);
    EXPECT_EQ(one.z, 0.0f);
    for (int i = 0; i < 5; ++i) {
        const Vector3f a = PM::Obj::respawnVelocity(i, 5), b = PM::Obj::respawnVelocity((i + 1) % 5, 5);
        EXPECT_EQ(a.y, 200.0f);
        EXPECT_NEAR(std::hypot(a.x, a.z), 50.0f, 0.1f);
        const float turn = std::acos((a.x * b.x + a.z * b.z) / 2500.0f) * 180.0f / kPi;
        EXPECT_NEAR(turn, 72.0f, 0.5f) << i;
    }
}

// At its death the stashed treasures are born again above it and thrown out
// round it, each of its own kind; the stash is empty after.
TEST(PanModoki, ItsDeathGivesTheStashedTreasuresBack) {
    EXPECT_CHILD_OK(withModel([](Q3DModelData* data) {
        pellettest::ScopedPelletMgrs pellets;
        Small thief(data);
        thief.walking();
        thief.position = Vector3f(10, 0, 20);
        for (int i = 0; i < 5; ++i) thief.stashNames[i] = "be_dama_yellow_l";
        thief.stashedCount = 5;
        thief.releaseStolenPellets();
        HCHECK_EQ(thief.stashCount(), 0);
        int born = 0;
        for (PelletIterator it; !it.isDone(); it.next()) {
            Pellet* p = *it;
            HCHECK(std::strcmp(p->getConfigName(), "be_dama_yellow_l") == 0);
            HCHECK(p->getPosition().y == 10.0f);
            HCHECK(p->getVelocity().y == 200.0f);
            ++born;
        }
        HCHECK_EQ(born, 5);
    }));
}

// Over ground higher than the grab point it hangs halfway between them;
// else 20 below the grab point, never under the ground.
TEST(PanModoki, ItHangsHalfwayOverHigherGround) {
    struct Case {
        float ground, grab, expected;
    };
    for (const Case& c : {Case{40, 20, 30}, Case{0, 50, 30}, Case{40, 50, 40}})
        EXPECT_EQ(PM::Obj::hangHeight(c.ground, c.grab, 20.0f), c.expected) << c.ground << " " << c.grab;
}

namespace {

// A thief at the origin dragging a pellet 30 ahead of it along a straight route.
struct DragRig {
    explicit DragRig(Q3DModelData* data)
        : route(carrytest::straightRoute()),
          thief(data),
          pellet(pelletAt(Vector3f(0, 0, 30), Pellet::KindNumber, 1, 4)) {
        thief.walking();
        thief.targetCreature = pellet;
        thief.startStickSlot(pellet, PM::kThiefSlot);
        thief.setupGrab(false);
        thief.transitTo(PM::kBack);
    }
    ~DragRig() {
        thief.dropHold();
        delete pellet;
    }
    carrytest::RouteWorld route;
    Small thief;
    carrytest::FakePellet* pellet;
};

} // namespace

// Stronger Zibbis turn "back" into "pulled"; once they weaken it is "back"
// again, still holding the pellet.
TEST(PanModoki, TheTugOfWarTurnsBackIntoPulledAndBack) {
    EXPECT_CHILD_OK(withModel([](Q3DModelData* data) {
        DragRig rig(data);
        HCHECK_EQ(rig.thief.state(), PM::kBack);
        HCHECK(rig.thief.tugPower == 2.5f);
        rig.pellet->mCarryTarget.claim(0, Vector3f(10, 0, 0), 3.0f);
        rig.thief.frame();
        HCHECK_EQ(rig.thief.state(), PM::kBack); // the stride ends first
        rig.thief.frame(kEnd);
        HCHECK_EQ(rig.thief.state(), PM::kPulled);
        rig.thief.frame();
        HCHECK_EQ(rig.thief.state(), PM::kPulled);
        HCHECK(rig.thief.getHeldPellet() == rig.pellet);
        rig.pellet->mCarryTarget.release(0);
        rig.thief.frame(kEnd);
        HCHECK_EQ(rig.thief.state(), PM::kBack);
        HCHECK(rig.thief.getHeldPellet() == rig.pellet);
    }));
}

// A second enemy on the same pellet makes the dragging thief let go and wait.
TEST(PanModoki, TwoEnemiesOnOnePelletMakeItLetGo) {
    EXPECT_CHILD_OK(withModel([](Q3DModelData* data) {
        DragRig rig(data);
        OtherEnemy other;
        other.startStickSlot(rig.pellet, Pellet::kAnySlot);
        rig.thief.frame();
        HCHECK_EQ(rig.thief.state(), PM::kWait);
        HCHECK(rig.thief.getHeldPellet() == nullptr);
        HCHECK(rig.thief.stickTarget == nullptr);
        other.endStick();
    }));
}

// A pellet more than 50 above or below the dragging thief is let go; one
// within 50 is kept.
TEST(PanModoki, APelletOver50AboveOrBelowIsLetGo) {
    struct Case {
        float height;
        int state;
    };
    for (const Case c : {Case{60.0f, PM::kWait}, Case{-60.0f, PM::kWait}, Case{40.0f, PM::kBack}}) {
        EXPECT_CHILD_OK(withModel([c](Q3DModelData* data) {
            DragRig rig(data);
            rig.pellet->place(Vector3f(0, c.height, 30));
            rig.thief.frame();
            HCHECK_EQ(rig.thief.state(), c.state);
            HCHECK_EQ(rig.thief.getHeldPellet() == rig.pellet, c.state == PM::kBack);
        }));
    }
}

// The Zibbis carrying the pellet never make the thief let go: only the tug
// of war decides between them.
TEST(PanModoki, CarryingZibbisNeverMakeItLetGo) {
    EXPECT_CHILD_OK(withModel([](Q3DModelData* data) {
        DragRig rig(data);
        ZibbiMgr pool(1);
        zibbiMgr = &pool;
        ZibbiMgr::sBirthMode = ZibbiMgr::kBirthAlways;
        Zibbi* carrier = pool.birth(nullptr);
        ZibbiMgr::sBirthMode = ZibbiMgr::kBirthLimited;
        HCHECK(carrier != nullptr);
        carrier->init(nullptr);
        HCHECK(carrier->startStickSlot(rig.pellet, Pellet::kAnySlot));
        for (int i = 0; i < 3; ++i) rig.thief.frame();
        HCHECK_EQ(rig.thief.state(), PM::kBack);
        HCHECK(rig.thief.getHeldPellet() == rig.pellet);
        carrier->endStick();
        zibbiMgr = nullptr;
    }));
}

// The large thief being pulled cries out on key event 0 only.
TEST(PanModoki, ThePulledLargeThiefCriesOnlyAtKeyZero) {
    EXPECT_CHILD_OK(withModel([](Q3DModelData* data) {
        carrytest::RouteWorld route(carrytest::straightRoute());
        Large thief(data);
        EnemySoundObj sound(EnemySoundObj::kBig, nullptr);
        thief.walking();
        thief.soundObj = &sound;
        thief.transitTo(PM::kPulled);
        sound.lastSound = 0;
        thief.frame(2);
        HCHECK_EQ(sound.lastSound, 0u);
        thief.frame(0);
        HCHECK_EQ(sound.lastSound, 0x598Bu);
        thief.soundObj = nullptr;
    }));
}

// No creature pushes the thief, whether its nest, another enemy or a Zibbi
// touches it, stone or not: the one that touched it takes the whole push.
TEST(PanModoki, NoCreaturePushesIt) {
    EXPECT_CHILD_OK(withModel([](Q3DModelData* data) {
        struct Toucher : EnemyBase {
            explicit Toucher(int type_) : type(type_) {}
            void setInitialSetting(void*) override {}
            void doUpdate() override {}
            int getEnemyTypeID() override { return type; }
            int type;
        };
        struct Zibbi : Creature {
            Zibbi() { typeID = kTypeZibbi; }
        };
        const struct {
            int toucher; // an enemy's type, or -1 for a Zibbi
            bool stone;
        } cases[] = {{PM::kNestType, false}, {28, false}, {-1, false}, {28, true}, {-1, true}};
        for (const auto& c : cases) {
            Small thief(data);
            thief.walking();
            thief.mass = 100.0f;
            if (c.stone) thief.statusFlags |= EnemyBase::Petrified;
            Toucher enemy(c.toucher);
            enemy.mass = 100.0f;
            Zibbi zibbi;
            Creature& toucher = c.toucher < 0 ? static_cast<Creature&>(zibbi) : enemy;
            zbtest::zibbiTouches(toucher, thief);
            HCHECK(thief.collisionPush == Vector3f());
            HCHECK(toucher.collisionPush.z > 0.0f);
            thief.statusFlags &= ~uint32_t(EnemyBase::Petrified);
        }
    }));
}

// A petrified thief is in reach again; otherwise the squad and other
// enemies pass it by.
TEST(PanModoki, OnlyAPetrifiedThiefIsInReach) {
    EXPECT_CHILD_OK(withModel([](Q3DModelData* data) {
        Small thief(data);
        thief.walking();
        HCHECK(thief.isHidingUnderground());
        HCHECK(!thief.acceptsCollision(28));
        thief.statusFlags |= EnemyBase::Petrified;
        HCHECK(!thief.isHidingUnderground());
        HCHECK(thief.acceptsCollision(28));
        thief.statusFlags &= ~uint32_t(EnemyBase::Petrified);
    }));
}

// Held into an Onion the thief is "sucked"; touching the Onion it takes the
// container damage (fp04), not the press damage.
TEST(PanModoki, DraggedIntoAnOnionItIsSuckedAndTakesTheContainerDamage) {
    EXPECT_CHILD_OK(withModel([](Q3DModelData* data) {
        PM::registerCreators();
        DragRig rig(data);
        rig.thief.parmSet.proper.onionDamage.value = 33.0f;
        rig.thief.parmSet.proper.pressDamage.value = 7.0f;
        InteractSuckFinish finished(rig.pellet);
        HCHECK(rig.thief.stimulate(finished));
        HCHECK_EQ(rig.thief.state(), PM::kSucked);
        HCHECK(rig.thief.stickTarget == nullptr);
        OtherEnemy notAThief;
        HCHECK(!PM::hearSuckFinish(&notAThief, finished));
        PlatEvent onion;
        rig.thief.platCallback(onion);
        HCHECK_EQ(rig.thief.state(), PM::kDamage);
        HCHECK(rig.thief.frameDamage == 33.0f);
    }));
}

// A route search that fails is started again with the retry flags (0xC2)
// while animation 8 plays.
TEST(PanModoki, AFailedRouteSearchIsRetriedWithAnimationEight) {
    EXPECT_CHILD_OK(withModel([](Q3DModelData* data) {
        // Two routes that never meet: home on the first, the thief near the second.
        carrytest::RouteWorld route(
            {{0, {1}, 0, 0, 0, 40}, {1, {0}, 0, 0, 200, 40}, {2, {3}, 1000, 0, 0, 40}, {3, {2}, 1000, 0, 200, 40}});
        HCHECK(route.loaded);
        Small thief(data);
        thief.walking();
        thief.position = Vector3f(1000, 0, 100);
        carrytest::FakePellet* pellet = pelletAt(Vector3f(1000, 0, 130), Pellet::KindNumber);
        thief.targetCreature = pellet;
        thief.startStickSlot(pellet, PM::kThiefSlot);
        thief.transitTo(PM::kBack);
        HCHECK_EQ(route.flagsOf(int32_t(thief.routeHandle)), 0xC3);
        bool retried = false;
        for (int i = 0; i < 20 && !retried; ++i) {
            route.finder.update();
            thief.frame();
            retried = route.flagsOf(int32_t(thief.routeHandle)) == 0xC2;
        }
        HCHECK(retried);
        HCHECK_EQ(thief.getCurrAnimIndex(), PM::Motion::kWait);
        thief.dropHold();
        delete pellet;
    }));
}

// Stuck for 61 ticks, it gives up and takes 120 ticks of detour.
TEST(PanModoki, AStuckThiefTakesADetourAfterSixtyOneTicks) {
    EXPECT_CHILD_OK(withModel([](Q3DModelData* data) {
        carrytest::RouteWorld route(carrytest::straightRoute());
        Small thief(data);
        thief.walking();
        thief.walkTarget = Vector3f(0, 0, 500);
        for (int i = 0; i < 60; ++i) thief.frame();
        HCHECK_EQ(thief.retryTimer, 0);
        thief.frame();
        HCHECK_EQ(thief.retryTimer, 120);
        HCHECK(thief.targetCreature == nullptr);
    }));
}

// At the dead end of a route linked both ways it turns back: its one
// neighbour is one candidate, whichever list links it (counted in both it
// was two, both the way back, and the thief never left the dead end).
TEST(PanModoki, AtADeadEndItTurnsBack) {
    EXPECT_CHILD_OK(withModel([](Q3DModelData* data) {
        carrytest::RouteWorld route(carrytest::straightRoute());
        // A floor's route gets its backward links as the floor is built (the
        // flat link from waypoint 1): waypoint 2 links 1 forward and backward.
        route.at(2)->addFromLink(1);
        Small thief(data);
        thief.walking();
        // Arrived at waypoint 2 from waypoint 1.
        thief.previousWayPoint = 1;
        thief.currentWayPoint = 2;
        thief.chooseNextWayPoint(PM::Retry::No);
        HCHECK_EQ(int(thief.currentWayPoint), 1);
        HCHECK_EQ(int(thief.previousWayPoint), 2);
        HCHECK(std::fabs(thief.walkTarget.x - 200.0f) < 1e-4f && std::fabs(thief.walkTarget.z) < 1e-4f);
    }));
}

// For the 120 ticks of its detour a stuck thief does not look for pellets,
// not even one lying right ahead of it, and its stuck check rests; after
// them it takes the pellet.
TEST(PanModoki, OnItsDetourItLooksForNoPellet) {
    EXPECT_CHILD_OK(withModel([](Q3DModelData* data) {
        pellettest::ScopedPelletMgrs pellets;
        carrytest::RouteWorld route(carrytest::straightRoute());
        Small thief(data);
        thief.walking();
        thief.walkTarget = Vector3f(0, 0, 500);
        for (int i = 0; i < 61; ++i) thief.frame();
        HCHECK_EQ(thief.retryTimer, 120);
        PelletNumberInitArg arg(1, 1);
        Pellet* pellet = pelletMgr->birth(&arg);
        HCHECK(pellet != nullptr);
        // The pellet lies 30 ahead of it, at its height, every frame.
        const auto putAhead = [&] {
            const Vector3f ahead(thief.position.x + 30.0f * tableSin(thief.faceDir),
                                 thief.position.y + pellet->getHeight() * 0.5f,
                                 thief.position.z + 30.0f * tableCos(thief.faceDir));
            pellet->setPosition(ahead, false);
        };
        for (int i = 0; i < 120; ++i) {
            thief.simulate(halvicktest::kEnemyFrame);
            putAhead();
            HCHECK(thief.isTargetCandidate(*pellet));
            if (thief.retryTimer == 0) break;
            thief.frame();
            HCHECK(thief.targetCreature == nullptr);
            HCHECK_EQ(thief.stuckCounter, 0);
        }
        HCHECK_EQ(thief.retryTimer, 0);
        thief.frame();
        HCHECK(thief.targetCreature == pellet);
    }));
}

// Without a nest manager no nest is born and the thief still comes out and walks.
TEST(PanModoki, WithoutANestManagerItStillWorks) {
    EXPECT_CHILD_OK(withModel([](Q3DModelData* data) {
        HCHECK(Game::generalEnemyMgr == nullptr);
        Small thief(data);
        thief.bear();
        HCHECK(thief.nest == nullptr);
        HCHECK_EQ(thief.state(), PM::kAppear);
        thief.frame(kEnd);
        HCHECK_EQ(thief.state(), PM::kWalk);
    }));
}

// Attacks do nothing unless it is petrified.
TEST(PanModoki, AttacksHurtItOnlyWhilePetrified) {
    EXPECT_CHILD_OK(withModel([](Q3DModelData* data) {
        Small thief(data);
        thief.walking();
        HCHECK(!thief.damageCallBack(nullptr, 10.0f, nullptr));
        HCHECK(thief.frameDamage == 0.0f);
        thief.statusFlags |= EnemyBase::Petrified;
        thief.damageCallBack(nullptr, 10.0f, nullptr);
        HCHECK(thief.frameDamage > 0.0f);
    }));
}

namespace {

void bearWithJoints(std::vector<const char*> names) {
    heaptest::makeRoot(8u << 20);
    halvicktest::EnemyWorld world;
    Small thief(halvicktest::jointModel(names));
    thief.bear();
}

} // namespace

TEST(PanModokiDeathTest, AModelWithoutItsJointsStopsAtTheirLines) {
    EXPECT_DEATH(bearWithJoints({"kamu"}), "Z2Assert.*plugProjectHalvickU/panModoki.*137");
    EXPECT_DEATH(bearWithJoints({"body"}), "Z2Assert.*plugProjectHalvickU/panModoki.*140");
}

namespace {

// A creature of a given kind that presses or hip-drops the thief.
struct Presser : Game::Creature {
    explicit Presser(int type) {
        typeID = decltype(typeID)(type);
        flags = kFlagsAtBirth;
    }
};

} // namespace

// A press or a hip drop by a Zibbi hurts the small thief with the press
// damage (fp06); a captain's does nothing, nor anything's to the large one
// but a purple Zibbi's.
TEST(PanModoki, PressesAndHipDropsHurtOnlyAsTheKindSays) {
    EXPECT_CHILD_OK(withModel([](Q3DModelData* data) {
        Presser zibbi(Creature::kTypeZibbi), captain(Creature::kTypeNavi);
        {
            Small thief(data);
            thief.parmSet.proper.pressDamage.value = 7.0f;
            thief.walking();
            HCHECK(!thief.pressCallBack(&captain, 1.0f, nullptr));
            HCHECK_EQ(thief.state(), PM::kWalk);
            HCHECK(thief.hipdropCallBack(&zibbi, 1.0f, nullptr));
            HCHECK_EQ(thief.state(), PM::kDamage);
            HCHECK(thief.frameDamage == 7.0f);
        }
        {
            Large thief(data);
            thief.walking();
            HCHECK(!thief.pressCallBack(&captain, 1.0f, nullptr));
            HCHECK_EQ(thief.state(), PM::kWalk);
        }
    }));
}

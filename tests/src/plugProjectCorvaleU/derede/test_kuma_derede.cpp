// The route Deredes: the KumaDerede's waypoint choice and re-navigation,
// its damage and bite, its rebirth's stone guard and its carcass coming
// back; the LeafDerede's Gloamlets and footmarks; the KumaKoderede's leader
// and place, its press and its walking speeds; and each species' end key
// without a next state.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Game/Footmarks.h"
#include "Game/GameSystem.h"
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "Game/Fauna/KumaDerede.h"
#include "Game/Fauna/KumaKoderede.h"
#include "Game/Map/WayPoint.h"
#include "LifeGaugeMgr.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "sysMath.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/plugProjectCorvaleU/derede/derede_fixture.h"
#include "tests/src/plugProjectCorvaleU/enemy_move_fixture.h"

using namespace Game;

namespace {

using TestKuma = deredetest::TestBeast<KumaDerede::Obj, KumaDerede::Parms>;
using TestLeaf = deredetest::TestBeast<LeafDerede::Obj, KumaDerede::Parms>;
using TestKo = deredetest::TestBeast<KumaKoderede::Obj, KumaKoderede::Parms>;

constexpr float kKumaRates[] = {1.0f / 30.0f, 1.0f / 90.0f};

// Waypoints at the given places, each linked forward to the listed ones.
struct Route {
    Route(const std::vector<Vector3f>& places, const std::vector<std::vector<int16_t>>& links) {
        for (size_t i = 0; i < places.size(); ++i) {
            auto* wp = new WayPoint;
            wp->index = int16_t(i);
            wp->position = places[i];
            wp->radius = 10.0f;
            for (int16_t to : links[i]) wp->toLinks[wp->numToLinks++] = to;
            mgr.addWayPoint(wp);
        }
        mapMgr->route = &mgr;
    }
    ~Route() { mapMgr->route = nullptr; }
    WayPoint* at(int i) { return mgr.getWayPoint(int16_t(i)); }
    EditorRouteMgr mgr;
};

// A carcass pellet stand-in: alive until carried off.
struct Carcass : Creature {
    Carcass() {
        typeID = kTypePellet;
        flags |= kFlagAlive;
    }
};

// A pool of KumaDeredes (or LeafDeredes) in the general manager.
template <class Species>
struct Pack {
    explicit Pack(int count, int type = KumaDerede::kType) : mgr(count, 1) {
        mgr.createObj(count);
        mgr.maxObjects = count;
        for (int i = 0; i < count; ++i) {
            mgr.objects[i].parms = &parmSet;
            mgr.objects[i].properAnimator.getAnimator().manager = &anims.anims.mgr;
            mgr.objects[i].statusFlags &= ~uint32_t(EnemyBase::Alive);
        }
        general.mgrNodes.add(new EnemyMgrNode(type, "KumaDerede", &mgr));
        generalEnemyMgr = &general;
    }
    ~Pack() {
        generalEnemyMgr = nullptr;
        while (CNode* node = general.mgrNodes.child) {
            node->removeFromParent();
            delete node;
        }
        delete[] mgr.objects;
        mgr.objects = nullptr;
    }
    typename Species::Obj& born(const Vector3f& at, float faceDir = 0.0f) {
        EnemyBirthArg arg;
        arg.position = at;
        arg.faceDir = faceDir;
        auto* e = static_cast<typename Species::Obj*>(general.birth(mgr.getEnemyTypeID(), arg));
        e->init(nullptr);
        return *e;
    }
    GeneralEnemyMgr general;
    typename Species::Mgr mgr;
    deredetest::DeredeAnims anims;
    KumaDerede::Parms parmSet;
};

struct KumaSpecies {
    using Obj = KumaDerede::Obj;
    using Mgr = KumaDerede::Mgr;
};

} // namespace

// From a waypoint linked to the previous one, a closed one and an open one,
// every draw takes the open one; with only the previous it goes back; with
// none it searches the nearest, which may be the same.
TEST(KumaDerede, TheRouteTakesAnOpenWayPointOtherThanThePreviousOne) {
    elifetest::World world(1.0f / 30.0f);
    Route route(
        {Vector3f(0, 0, 0), Vector3f(100, 0, 0), Vector3f(0, 0, 100), Vector3f(-100, 0, 0), Vector3f(0, 0, -300)},
        {{1, 3, 2}, {0}, {}, {}, {}});
    route.at(3)->setPassable(false);
    TestKuma k;
    k.bear();
    for (int seed = 1; seed <= 100; ++seed) {
        pc_srand(uint32_t(seed));
        k.currWayPoint = route.at(0);
        k.prevWayPoint = route.at(1);
        ASSERT_EQ(k.selectNextWayPoint(), route.at(2)) << "seed " << seed;
        EXPECT_EQ(k.targetPosition, route.at(2)->position);
        EXPECT_EQ(k.prevWayPoint, route.at(0));
    }
    // Waypoint 1 leads only back to 0 (its backward link from 0 is 0 too).
    k.currWayPoint = route.at(1);
    k.prevWayPoint = route.at(0);
    EXPECT_EQ(k.selectNextWayPoint(), route.at(0)) << "only the way back";
    EXPECT_EQ(k.prevWayPoint, route.at(1));
    // Waypoint 4 has no links at all: the nearest to where it stands.
    k.position = Vector3f(0.0f, 0.0f, -290.0f);
    k.currWayPoint = route.at(4);
    k.prevWayPoint = nullptr;
    EXPECT_EQ(k.selectNextWayPoint(), route.at(4));
}

// Sixteen links, eleven of them open: only the first ten open ones in link
// order are ever drawn.
TEST(KumaDerede, MoreOpenLinksThanItsListHoldsTakeTheFirstTen) {
    elifetest::World world(1.0f / 30.0f);
    std::vector<Vector3f> places = {Vector3f(0, 0, 0)};
    std::vector<std::vector<int16_t>> links = {{}};
    for (int16_t i = 1; i <= 16; ++i) {
        places.push_back(Vector3f(float(i) * 50.0f, 0.0f, 0.0f));
        links.push_back({});
        if (i <= 8)
            links[0].push_back(i); // forward links of 0
        else
            links.back().push_back(0); // these link to 0: backward links of 0
    }
    Route route(places, links);
    for (int16_t i = 9; i <= 16; ++i) route.at(0)->addFromLink(i);
    for (int i : {2, 4, 6, 8, 10}) route.at(i)->setPassable(false);
    TestKuma k;
    k.bear();
    WayPoint* list[KumaDerede::Obj::kCandidateRoom + 6] = {};
    k.currWayPoint = route.at(0);
    const int n = k.gatherCandidates(-1, list, KumaDerede::Obj::kCandidateRoom);
    ASSERT_EQ(n, 10);
    EXPECT_EQ(list[0], route.at(1));
    EXPECT_EQ(list[9], route.at(15)) << "the eleventh open one, 16, is left out";
    EXPECT_EQ(list[10], nullptr);
}

// Walking its path without arriving, it gives up after ten seconds: the
// nearest waypoint and its home ahead of it, at either frame rate.
TEST(KumaDerede, TenSecondsOfWalkpathWithoutArrivalSearchTheNearest) {
    for (const float rate : kKumaRates) {
        elifetest::World world(rate);
        Route route({Vector3f(0, 0, 1000), Vector3f(0, 0, -50)}, {{}, {}});
        TestKuma k;
        k.bear();
        k.currWayPoint = route.at(0);
        k.targetPosition = route.at(0)->position;
        k.position = Vector3f(0.0f, 0.0f, 0.0f);
        k.transitTo(KumaDerede::kWalkPath);
        const int frames = int(std::lround(10.0f / rate));
        for (int i = 0; i < frames - 3; ++i) {
            k.position = Vector3f(0.0f, 0.0f, 0.0f);
            k.frame();
        }
        EXPECT_EQ(k.currWayPoint, route.at(0)) << rate;
        for (int i = 0; i < 6; ++i) {
            k.position = Vector3f(0.0f, 0.0f, 0.0f);
            k.frame();
        }
        EXPECT_EQ(k.currWayPoint, route.at(1)) << rate;
        EXPECT_EQ(k.prevWayPoint, route.at(0)) << rate;
        EXPECT_LT(k.pathTimer, 0.1f);
    }
}

TEST(KumaDerede, AHitWithoutAPartDoesATenthAndStillCountsOneHit) {
    elifetest::World world(1.0f / 30.0f);
    TestKuma k;
    k.bear();
    CollPart part;
    struct Case {
        CollPart* part;
        float share;
    };
    for (Case c : {Case{&part, 1.0f}, Case{nullptr, 0.1f}}) {
        k.frameDamage = 0.0f;
        k.shakeHitCount = 0.0f;
        k.damageCallBack(nullptr, 50.0f, c.part);
        EXPECT_FLOAT_EQ(k.frameDamage, 50.0f * c.share);
        EXPECT_FLOAT_EQ(k.shakeHitCount, 1.0f);
    }
}

// A swallow that leaves it dead speeds the animation to 60.
TEST(KumaDerede, ASwallowThatKillsItHurriesTheAnimation) {
    elifetest::World world(1.0f / 30.0f);
    TestKuma k;
    k.bear();
    k.transitTo(KumaDerede::kAttack);
    EXPECT_EQ(k.getCurrAnimIndex(), 0);
    k.frame(3);
    EXPECT_FLOAT_EQ(k.animator->speed, 30.0f);
    k.life = 0.0f;
    k.frame(3);
    EXPECT_FLOAT_EQ(k.animator->speed, 60.0f);
    EXPECT_FLOAT_EQ(k.kumaParms().proper.whiteDamage.value, 300.0f);
}

TEST(KumaDerede, RebirthCannotBePetrifiedBetweenItsKeysThreeAndFour) {
    elifetest::World world(1.0f / 30.0f);
    TestKuma k;
    k.bear();
    k.transitTo(KumaDerede::kRebirth);
    EXPECT_EQ(k.getCurrAnimIndex(), 8);
    EXPECT_FALSE(k.statusFlags & EnemyBase::StoneDeferred);
    k.frame(3);
    EXPECT_TRUE(k.statusFlags & EnemyBase::StoneDeferred);
    k.frame();
    EXPECT_TRUE(k.statusFlags & EnemyBase::StoneDeferred);
    k.frame(4);
    EXPECT_FALSE(k.statusFlags & EnemyBase::StoneDeferred);
}

TEST(KumaDerede, AKumaDeredeDiesWithoutTheDeathEffectALeafDeredeWithIt) {
    elifetest::World world(1.0f / 30.0f);
    TestKuma kuma;
    TestLeaf leaf;
    for (EnemyBase* e : {static_cast<EnemyBase*>(&kuma), static_cast<EnemyBase*>(&leaf)}) {
        auto& k = *static_cast<KumaDerede::Obj*>(e);
        k.onBirth(Vector3f(0.0f, 0.0f, 0.0f), 0.0f);
        k.init(nullptr);
        k.statusFlags |= EnemyBase::DeathPop;
        k.transitTo(KumaDerede::kDead);
        k.onKeyEvent(zbtest::keyEvent(1000));
        k.fsm->exec(&k);
        k.animKeyEvent->pending = 0;
        const bool leafKind = k.getEnemyTypeID() == LeafDerede::kType;
        EXPECT_EQ(bool(k.statusFlags & EnemyBase::DeathPop), leafKind) << k.getEnemyTypeID();
    }
}

// The gauge shows 30 s after the carcass was made and is full 10 s later;
// the one born stands where the body lay, facing the way it lay, and plays
// "rebirth". A carcass gone after its gauge showed hides it; with no free
// object nothing comes back.
TEST(KumaDerede, TheCarcassFillsItsGaugeAndTheOneBornStandsUp) {
    enum class End { Reborn, CarriedOff, PoolFull };
    for (End end : {End::Reborn, End::CarriedOff, End::PoolFull}) {
        EXPECT_CHILD_OK(heaptest::inChild([end] {
            heaptest::makeRoot(8u << 20);
            elifetest::World world(1.0f / 30.0f);
            LifeGaugeMgr gauges;
            lifeGaugeMgr = &gauges;
            {
                Pack<KumaSpecies> pack(end == End::PoolFull ? 1 : 2);
                KumaDerede::Obj& dead = pack.born(Vector3f(10.0f, 0.0f, 20.0f));
                dead.maxLife = 100.0f;
                Carcass carcass;
                dead.carrier = &carcass;
                dead.doBecomeCarcass();
                // The body lies facing 0.5.
                dead.baseMatrix.makeTR(Vector3f(10.0f, 0.0f, 20.0f), Vector3f(0.0f, 0.5f, 0.0f));
                int frames = 0;
                for (; !dead.gaugeShown && frames < 2000; ++frames) dead.doUpdateCarcass();
                HCHECK(std::abs(frames - 900) <= 1);
                HCHECK(gauges.findIn(gauges.mActive, &dead) != nullptr);
                if (end == End::CarriedOff) {
                    carcass.flags &= ~Creature::kFlagAlive;
                    dead.doUpdateCarcass();
                    HCHECK(gauges.findIn(gauges.mActive, &dead) == nullptr);
                    HCHECK(dead.sightTimer == 0.0f);
                    return;
                }
                int more = 0;
                for (; carcass.isAlive() && more < 2000; ++more) dead.doUpdateCarcass();
                HCHECK(std::abs(more - 300) <= 1);
                if (end == End::PoolFull) {
                    HCHECK(dead.getStateID() != KumaDerede::kRebirth);
                    return;
                }
                KumaDerede::Obj& reborn = pack.mgr.objects[1];
                HCHECK(reborn.statusFlags & EnemyBase::Alive);
                HCHECK_EQ(int(reborn.getStateID()), int(KumaDerede::kRebirth));
                HCHECK(std::fabs(reborn.position.x - 10.0f) < 1e-3f);
                HCHECK(std::fabs(reborn.faceDir - 0.5f) < 1e-2f);
                HCHECK(gauges.findIn(gauges.mActive, &dead) == nullptr);
            }
            lifeGaugeMgr = nullptr;
        })) << int(end);
    }
}

// --- the LeafDerede ------------------------------------------------------------------------

namespace {

// Ground that rises with z: the Gloamlets stand on it wherever they are.
struct SlopeMap : zbtest::FakeTraceMap {
    float getMinY(const Vector3f& p) override { return 0.5f * p.z; }
};

} // namespace

// Born facing f, its Gloamlets line up along f + pi, 17.5 to 40 from the
// birth point, on the ground; a place the pool refuses stays empty.
TEST(LeafDerede, TenGloamletsStandBehindItOnTheGroundAndARefusedPlaceStaysEmpty) {
    for (const int room : {10, 6}) {
        const zbtest::ChildResult run = heaptest::inChild([room] {
            heaptest::makeRoot(16u << 20);
            elifetest::World world(1.0f / 30.0f);
            SlopeMap slope;
            mapMgr = &slope;
            ZibbiMgr pool(room);
            zibbiMgr = &pool;
            // Following an enemy starts the walking motion: the model-less
            // pool Zibbis get the movers' motions by hand.
            zbtest::Anims motions;
            for (int i = 0; i < 57; i++) motions.add(40);
            for (int i = 0; i < room; ++i) zbtest::giveMotions(*pool.getAt(i), &motions.mgr);
            ZibbiMgr::sBirthMode = ZibbiMgr::kBirthAlways;
            TestLeaf leaf;
            leaf.bear();
            EnemyBirthArg arg;
            arg.position = Vector3f(100.0f, 0.0f, 0.0f);
            arg.faceDir = kPi / 2.0f; // facing +x: the line runs toward -x
            LeafDerede::birthFollowerZibbis(&leaf, arg);
            ZibbiMgr::sBirthMode = ZibbiMgr::kBirthLimited;
            std::vector<float> distances;
            for (void* i = pool.getStart(); i != pool.getEnd(); i = pool.getNext(i)) {
                Zibbi* z = pool.getObject(i);
                if (!z || !z->isAlive()) continue;
                const Vector3f at = z->getPosition();
                HCHECK(at.x < 100.0f);
                HCHECK(std::fabs(at.z) < 0.1f);
                HCHECK(std::fabs(at.y - 0.5f * at.z) < 1e-3f);
                distances.push_back(100.0f - at.x);
            }
            HCHECK_EQ(int(distances.size()), room);
            for (size_t i = 0; i < distances.size(); ++i)
                HCHECK(std::fabs(distances[i] - (17.5f + 2.5f * float(i))) < 0.05f);
            mapMgr = nullptr;
            zibbiMgr = nullptr;
        });
        EXPECT_CHILD_OK(run) << room << run.out;
    }
}

// Once the trail holds two points, standing still adds none; walking on
// adds one every few frames.
TEST(LeafDerede, StandingStillItLaysNoFootmarks) {
    elifetest::World world(1.0f / 30.0f);
    GameSystem system(nullptr);
    gameSystem = &system;
    TestLeaf leaf;
    leaf.bear();
    auto step = [&](const Vector3f& at) {
        ++system.mFrameCounter;
        leaf.position = at;
        leaf.frame();
    };
    step(Vector3f(0.0f, 0.0f, 0.0f));
    for (int i = 0; i < 4; ++i) step(Vector3f(0.0f, 0.0f, 100.0f));
    ASSERT_EQ(leaf.footmarks->mCount, 2);
    for (int i = 0; i < 30; ++i) step(Vector3f(0.0f, 0.0f, 100.0f));
    EXPECT_EQ(leaf.footmarks->mCount, 2);
    for (int i = 0; i < 4; ++i) step(Vector3f(0.0f, 0.0f, 200.0f));
    EXPECT_EQ(leaf.footmarks->mCount, 3);
    EXPECT_EQ(leaf.getFootmarks(), leaf.footmarks);
    gameSystem = nullptr;
}

TEST(LeafDerede, ItLeadsNoFollowerAndItsCarcassNeverComesBack) {
    elifetest::World world(1.0f / 30.0f);
    TestLeaf leaf;
    leaf.bear();
    EXPECT_EQ(leaf.getDeredeRelation(), nullptr);
    EXPECT_EQ(leaf.getEnemyTypeID(), 67);
    Carcass carcass;
    leaf.carrier = &carcass;
    leaf.maxLife = 100.0f;
    leaf.life = 0.0f;
    for (int i = 0; i < 2000; ++i) leaf.doUpdateCarcass();
    EXPECT_TRUE(carcass.isAlive());
    EXPECT_EQ(leaf.life, 0.0f);
    EXPECT_EQ(leaf.sightTimer, 0.0f);
    leaf.carrier = nullptr;
}

// --- the KumaKoderede ----------------------------------------------------------------------

TEST(KumaKoderede, ThreeFollowersOfOneLeaderStandFifteenTwentyFiveAndThirtyFive) {
    elifetest::World world(1.0f / 30.0f);
    Pack<KumaSpecies> pack(1);
    KumaDerede::Obj& leader = pack.born(Vector3f(0.0f, 0.0f, 0.0f));
    TestKo followers[3];
    const Vector3f sides[3] = {Vector3f(100.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 100.0f),
                               Vector3f(-100.0f, 0.0f, 0.0f)};
    for (int i = 0; i < 3; ++i) {
        followers[i].bear(sides[i]);
        EXPECT_EQ(followers[i].getLeaderRelation(), leader.getDeredeRelation());
    }
    for (int i = 0; i < 3; ++i) {
        Vector3f* place = followers[i].getFollowPosition();
        ASSERT_NE(place, nullptr);
        const float expected = 15.0f + 10.0f * float(i);
        EXPECT_NEAR(std::hypot(place->x, place->z), expected, 1e-3f) << i;
        // On its own side of the leader.
        EXPECT_GT(place->x * sides[i].x + place->z * sides[i].z, 0.0f) << i;
        int rank = -1;
        followers[i].getFollowerIndex(rank);
        EXPECT_EQ(rank, i);
    }
    // One standing on its leader's point takes that point.
    followers[0].position = leader.position;
    Vector3f* onTop = followers[0].getFollowPosition();
    ASSERT_NE(onTop, nullptr);
    EXPECT_EQ(onTop->x, 0.0f);
    EXPECT_EQ(onTop->z, 0.0f);
}

// The nearest living KumaDerede within fp14 leads; a dead one is passed,
// one beyond fp14 never leads; a LeafDerede never does.
TEST(KumaKoderede, OnlyALivingKumaDeredeWithinTheSearchDistanceLeads) {
    elifetest::World world(1.0f / 30.0f);
    {
        Pack<KumaSpecies> pack(2);
        KumaDerede::Obj& near = pack.born(Vector3f(150.0f, 0.0f, 0.0f));
        KumaDerede::Obj& far = pack.born(Vector3f(0.0f, 0.0f, -190.0f));
        TestKo ko;
        ko.bear();
        EXPECT_EQ(ko.getLeaderRelation(), near.getDeredeRelation());
        // The dead leader keeps the record until the next search.
        near.statusFlags &= ~uint32_t(EnemyBase::Alive);
        EXPECT_EQ(ko.getLeaderRelation(), near.getDeredeRelation());
        ko.findLeader();
        EXPECT_EQ(ko.getLeaderRelation(), far.getDeredeRelation());
        far.position = Vector3f(0.0f, 0.0f, -201.0f);
        ko.findLeader();
        EXPECT_EQ(ko.getLeaderRelation(), nullptr);
        EXPECT_EQ(ko.getFollowPosition(), nullptr);
    }
    {
        Pack<KumaSpecies> leaves(0);
        LeafDerede::Mgr leafMgr(1, 1);
        leaves.general.mgrNodes.add(new EnemyMgrNode(LeafDerede::kType, "LeafDerede", &leafMgr));
        leafMgr.createObj(1);
        leafMgr.maxObjects = 1;
        leafMgr.objects[0].statusFlags |= EnemyBase::Alive;
        TestKo ko;
        ko.bear();
        EXPECT_EQ(ko.getLeaderRelation(), nullptr);
        delete[] leafMgr.objects;
        leafMgr.objects = nullptr;
    }
}

// The search angle is the common fp15 compared unconverted with a radian
// difference: at 120 nothing is passed over, at 1.0 one behind it is.
TEST(KumaKoderede, TheLeaderAngleComparesTheDegreesValueWithRadians) {
    elifetest::World world(1.0f / 30.0f);
    TestKo ko;
    ko.bear();
    EXPECT_TRUE(ko.withinLeaderAngle(kPi));
    ko.parmSet.general.searchAngle.value = 1.0f;
    EXPECT_TRUE(ko.withinLeaderAngle(0.9f));
    EXPECT_FALSE(ko.withinLeaderAngle(1.1f));
}

TEST(KumaKoderede, APressIsIgnoredWhilePetrifiedDeadOrPressed) {
    struct Case {
        const char* what;
        uint32_t setFlags;
        int state;
        bool dead;
        bool taken;
    };
    const Case cases[] = {{"waiting", 0, KumaKoderede::kWait, false, true},
                          {"walking", 0, KumaKoderede::kWalk, false, true},
                          {"petrified", EnemyBase::Petrified, KumaKoderede::kWait, false, false},
                          {"dying", 0, KumaKoderede::kDead, false, false},
                          {"pressed", 0, KumaKoderede::kPress, false, false},
                          {"not alive", 0, KumaKoderede::kWait, true, false}};
    for (const bool hipdrop : {false, true}) {
        for (const Case& c : cases) {
            elifetest::World world(1.0f / 30.0f);
            TestKo ko;
            ko.bear();
            ko.transitTo(KumaKoderede::StateID(c.state));
            ko.statusFlags |= c.setFlags;
            if (c.dead) ko.flags &= ~Creature::kFlagAlive;
            const bool taken =
                hipdrop ? ko.hipdropCallBack(nullptr, 0.0f, nullptr) : ko.pressCallBack(nullptr, 0.0f, nullptr);
            EXPECT_EQ(taken, c.taken) << c.what << (hipdrop ? " (hip drop)" : "");
            if (!c.taken) continue;
            EXPECT_EQ(ko.state(), KumaKoderede::kPress) << c.what;
            EXPECT_EQ(ko.life, 0.0f);
            EXPECT_EQ(ko.getCurrAnimIndex(), 4);
        }
    }
}

// "walkpath" walks at fp26, "walk" at fp06, halved with the target outside
// fp21.
TEST(KumaKoderede, ItsWalksTakeTheirOwnSpeeds) {
    struct Case {
        const char* what;
        int state;
        float targetAngle; // radians off the facing; < 0: no target
        float speed;
    };
    const Case cases[] = {{"walkpath", KumaKoderede::kWalkPath, -1.0f, 50.0f},
                          {"walk, ahead", KumaKoderede::kWalk, 0.0f, 80.0f},
                          {"walk, aside", KumaKoderede::kWalk, 1.0f, 40.0f}};
    for (const Case& c : cases) {
        elifetest::World world(1.0f / 30.0f);
        zbtest::Captains captains;
        captains.first->position = Vector3f(0.0f, 0.0f, 5000.0f);
        captains.second->position = Vector3f(0.0f, 0.0f, 5000.0f);
        Pack<KumaSpecies> pack(1);
        pack.born(Vector3f(0.0f, 0.0f, -150.0f));
        TestKo ko;
        ko.bear();
        if (c.targetAngle >= 0.0f)
            captains.first->position =
                Vector3f(150.0f * std::sin(c.targetAngle), 0.0f, 150.0f * std::cos(c.targetAngle));
        ko.parmSet.general.turnSpeedRate.value = 0.0f; // no turn, so the angle holds this frame
        ko.transitTo(KumaKoderede::StateID(c.state));
        ko.frame();
        EXPECT_NEAR(std::hypot(ko.targetVelocity.x, ko.targetVelocity.z), c.speed, 1e-3f)
            << c.what << " state " << ko.state() << " fp26 " << ko.parmSet.general.searchHeight.value;
    }
}

// An end key with no next state chosen keeps the state, said once for the
// species however many beasts meet it.
TEST(RouteDerede, AnEndKeyWithoutANextStateKeepsTheStateAndIsSaidOnce) {
    elifetest::World world(1.0f / 30.0f);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    TestKuma kumas[2];
    TestKo kos[2];
    for (TestKuma& k : kumas) {
        k.bear();
        k.transitTo(KumaDerede::kWalkPath);
        k.nextState = noStateId<KumaDerede::StateID>();
        k.frame(1000);
        EXPECT_EQ(k.state(), KumaDerede::kWalkPath);
    }
    for (TestKo& k : kos) {
        k.bear();
        // Waiting with no leader and nothing in sight chooses nothing.
        k.frame(1000);
        EXPECT_EQ(k.state(), KumaKoderede::kWait);
    }
    const std::string out = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    for (const char* machine : {"KumaDerede::FSM", "KumaKoderede::FSM"}) {
        const size_t first = out.find(machine);
        ASSERT_NE(first, std::string::npos) << out;
        EXPECT_EQ(first, out.rfind(machine)) << out;
    }
}

// The own group read after the common one, whose ids it repeats; a file cut
// short inside the own group keeps the built-in values of what it lost.
TEST(RouteDeredeParms, TheOwnGroupIsReadAfterTheCommonOneAndACutFileKeepsTheRest) {
    {
        KumaDerede::Parms parms;
        std::string text =
            zbtest::bossParmText({{"fp11", "70.0"}}, {{"fp01", "9.0"}, {"fp11", "45.0"}, {"fp12", "12.5"}});
        zbtest::TextStream stream(text);
        EXPECT_TRUE(parms.readChecked(stream));
        EXPECT_EQ(parms.general.privateRadius.value, 70.0f) << "the common group's own fp11";
        EXPECT_EQ(parms.proper.whiteDamage.value, 9.0f);
        EXPECT_EQ(parms.proper.gaugeDelay.value, 45.0f);
        EXPECT_EQ(parms.proper.reviveTime.value, 12.5f);
    }
    {
        KumaDerede::Parms parms;
        std::string text = zbtest::bossParmText({}, {{"fp11", "45.0"}, {"fp12", "12.5"}});
        text.resize(text.rfind("fp12"));
        zbtest::TextStream stream(text);
        parms.readChecked(stream);
        EXPECT_EQ(parms.proper.reviveTime.value, 10.0f);
    }
    KumaKoderede::Parms ko;
    std::string text = zbtest::bossParmText({{"fp15", "30.0"}}, {{"fp01", "5.0"}});
    text.resize(text.size() / 2);
    zbtest::TextStream stream(text);
    ko.readChecked(stream);
    EXPECT_EQ(ko.proper.whiteDamage.value, 300.0f) << "cut before the own group";
}

// With a target behind it, "turnpath" turns at most fp28 degrees in a frame
// of 1/30 s, a third of that in a frame of 1/90 s.
TEST(KumaDerede, ItsTurnIsCappedByTheFrameTime) {
    for (const float rate : kKumaRates) {
        elifetest::World world(rate);
        TestKuma k;
        k.bear();
        k.faceDir = 0.0f;
        k.targetPosition = Vector3f(0.0f, 0.0f, -500.0f);
        k.transitTo(KumaDerede::kTurnPath);
        k.fsm->exec(&k);
        const float cap = 10.0f * kPi / 180.0f * rate * 30.0f;
        EXPECT_NEAR(std::fabs(k.faceDir > kPi ? k.faceDir - 2.0f * kPi : k.faceDir), cap, 1e-4f) << rate;
        EXPECT_EQ(k.rotation.y, k.faceDir);
    }
}

// The butterfly swarms, the egg insects and the egg on pools of their own
// objects over a model of the model-file writer, in a child process's heap:
// the four kinds of swarm and where their members start, the swarm sound's
// count and the leader's end, straying, the strike and the fall, the honey,
// the flight times, resting on a host (and a host that dies), a leader's
// object reborn; the broods and groups of the insects, their trigger, their
// damage and shattering; the egg's contents, its breaking and capture.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "FrameTiming.h"
#include "Game/Fauna/Egg.h"
#include "Game/Enemies/EnemyDrops.h"
#include "Game/Enemies/EnemyFunc.h"
#include "Game/Enemies/EnemyStone.h"
#include "Game/GameSystem.h"
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "Game/Map/MapMgr.h"
#include "Game/PlayData/PlayData.h"
#include "Game/Fauna/ShijimiChou.h"
#include "Game/Fauna/TamagoMushi.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DModelLoader.h"
#include "SysShape/Model.h"
#include "hooks/modes.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "sysMath.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/anim_list_fixture.h"
#include "tests/support/model_file_writer.h"
#include "tests/support/null_map.h"
#include "tests/support/stand_in_system.h"

using namespace Game;
namespace SC = Game::ShijimiChou;
namespace TM = Game::TamagoMushi;

namespace {

constexpr float kSwarmFrame30 = 1.0f / 30.0f;
constexpr float kSwarmFrame90 = 1.0f / 90.0f;

// One triangle whose one material is the butterflies' wings and whose root
// joint is the insects' hip.
Q3DModelData* swarmModel() {
    zbtest::ModelFileContents s = zbtest::oneTriangleModel();
    s.materials.names = {SC::kWingMaterial};
    s.jointNames = {TM::kHipJoint};
    auto* bytes = new std::vector<uint8_t>(zbtest::buildModelFile(s).bytes);
    return Q3DModelLoader::load(bytes->data(), uint32_t(bytes->size()), 0x20000);
}

struct SwarmWorld {
    explicit SwarmWorld(float frame = kSwarmFrame30) {
        sys = zbtest::standInSystem(frame);
        Game::mapMgr = &map;
        frame_timing::setForTest(1.0f, true);
        pc_srand(7);
        EnemyFunc::resetFirstNotesForTest();
        enemyDropRecord().drops.clear();
    }
    ~SwarmWorld() {
        Game::mapMgr = nullptr;
        frame_timing::resetForTest();
    }
    zbtest::NullMap map;
};

// A species' manager with its pool made, each object on the model, the
// parameter set and long animations.
template <class MgrType, class ObjType, class ParmsType>
struct Pool : MgrType {
    Pool(int n, Q3DModelData* data) : MgrType(n, 1) {
        for (int i = 0; i < 8; ++i) anims.add(60);
        this->parms = &set;
        this->createObj(n);
        for (int i = 0; i < n; ++i) {
            ObjType& o = this->objects[i];
            o.parms = &set;
            o.manager = this;
            o.poolIndex = uint8_t(i);
            o.model = new SysShape::Model(data, 0x20000, 1);
            o.properAnimator.getAnimator().manager = &anims.mgr;
        }
    }
    ObjType& at(int i) { return this->objects[i]; }
    int alive() {
        int n = 0;
        for (int i = 0; i < this->maxObjects; ++i) n += (this->objects[i].statusFlags & EnemyBase::Alive) ? 1 : 0;
        return n;
    }
    ParmsType set;
    zbtest::Anims anims;
};

using Butterflies = Pool<SC::Mgr, SC::Obj, SC::Parms>;
using Insects = Pool<TM::Mgr, TM::Obj, TM::Parms>;
using Eggs = Pool<Egg::Mgr, Egg::Obj, Egg::Parms>;

EnemyBirthArg birthAt(const Vector3f& at, float face = 0.0f) {
    EnemyBirthArg arg;
    arg.position = at;
    arg.faceDir = face;
    return arg;
}

// A generator swarm: the framework births the leader, then gives it its life.
SC::Obj& generatorSwarm(Butterflies& pool, const Vector3f& at) {
    EnemyBirthArg arg = birthAt(at);
    auto* lead = static_cast<SC::Obj*>(pool.birth(arg));
    lead->init(nullptr);
    return *lead;
}

void runFrames(EnemyBase& e, int n) {
    for (int i = 0; i < n; ++i) {
        e.doUpdate();
        e.animKeyEvent->pending = 0;
    }
}

template <class F>
zbtest::ChildResult inSwarmWorld(F body, float frame = kSwarmFrame30) {
    return heaptest::inChild([body, frame] {
        heaptest::makeRoot(16u << 20);
        SwarmWorld world(frame);
        Q3DModelData* data = swarmModel();
        HCHECK(data != nullptr);
        body(data);
    });
}

// Held by its pool: the framework's alive bit.
bool living(EnemyBase& e) { return (e.statusFlags & EnemyBase::Alive) != 0; }

struct PlainHost : EnemyBase {
    void setInitialSetting(void*) override {}
    void doUpdate() override {}
    int getEnemyTypeID() override { return 2; }
};

struct ClingingZibbi : Creature {
    ClingingZibbi() { typeID = kTypeZibbi; }
};

} // namespace

// --- butterflies ---------------------------------------------------------------------------------

TEST(ShijimiChou, TheManagerAnswersItsTypeNameAndParameters) {
    std::unique_ptr<EnemyMgrBase> mgr(SC::createMgr(77, 1, 1));
    ASSERT_NE(mgr, nullptr);
    EXPECT_EQ(mgr->getEnemyTypeID(), 77);
    EXPECT_EQ(SC::createMgr(78, 1, 1), nullptr);
    SC::Parms p;
    EXPECT_EQ(p.proper.flightTime.value, 300.0f);
    EXPECT_EQ(p.proper.plantFlightTime.value, 100.0f);
    EXPECT_EQ(p.proper.flightHeight.value, 100.0f);
    EXPECT_EQ(p.swarmSize, 25);
    const SC::WingColours& red = SC::wingColours(SC::kRed);
    EXPECT_EQ(red.tev[1], 120);
    EXPECT_EQ(red.konst[0], 80);
    EXPECT_EQ(SC::wingColours(9).tev[2], 175); // out of range: normal
}

// 25 in a cave's generator: the leader 100 above, 24 on a ring of 20 at
// i x 2pi/25 with heights within 25; the leader red or black.
TEST(ShijimiChou, AGeneratorSwarmIsALeaderAboveARingOfTwentyFour) {
    EXPECT_CHILD_OK(inSwarmWorld([](Q3DModelData* data) {
        Butterflies pool(30, data);
        SC::Obj& lead = generatorSwarm(pool, Vector3f(10.0f, 5.0f, -20.0f));
        HCHECK_EQ(pool.alive(), 25);
        HCHECK(lead.isLeader());
        HCHECK(lead.position.y == 105.0f);
        HCHECK(lead.colour == SC::kRed || lead.colour == SC::kBlack);
        HCHECK_EQ(lead.followerCount, 24);
        HCHECK_EQ(lead.kind, SC::kGenerator);
        int checked = 0;
        for (int i = 0; i < 30; ++i) {
            SC::Obj& f = pool.at(i);
            if (!living(f) || &f == &lead) continue;
            ++checked;
            HCHECK(f.leader == &lead);
            HCHECK_EQ(f.kind, SC::kGenerator);
            const float dx = f.position.x - 10.0f, dz = f.position.z + 20.0f;
            HCHECK(std::fabs(std::sqrt(dx * dx + dz * dz) - 20.0f) < 0.1f);
            HCHECK(std::fabs(f.position.y - 105.0f) <= 25.0f);
            const float t = f.faceDir;
            HCHECK(std::fabs(dx - 20.0f * tableSin(t)) < 1e-3f && std::fabs(dz - 20.0f * tableCos(t)) < 1e-3f);
        }
        HCHECK_EQ(checked, 24);
    }));
}

// Released, plant and resting swarms start on one point; a plant's followers
// are always of the normal colour; one member is a lone leader; a pool too
// small makes the followers it can.
TEST(ShijimiChou, TheAskedSwarmsStartOnOnePoint) {
    EXPECT_CHILD_OK(inSwarmWorld([](Q3DModelData* data) {
        struct Case {
            int kind, count, pool, alive, followers;
        } cases[] = {{SC::kReleased, 25, 30, 25, 24}, {SC::kPlant, 5, 8, 5, 4},    {SC::kResting, 5, 8, 5, 4},
                     {SC::kReleased, 1, 4, 1, 0},     {SC::kReleased, 0, 4, 1, 0}, {SC::kReleased, 10, 4, 4, 3}};
        for (const Case& c : cases) {
            Butterflies pool(c.pool, data);
            pool.set.proper.redRate.value = 0.5f;
            pool.set.proper.blackRate.value = 0.5f;
            EnemyBirthArg arg = birthAt(Vector3f(50.0f, 30.0f, 50.0f));
            if (c.kind == SC::kReleased) pool.createReleasedFlock(arg, c.count);
            if (c.kind == SC::kPlant) pool.createPlantFlock(arg, c.count);
            if (c.kind == SC::kResting) pool.createRestingFlock(arg, nullptr, c.count, SC::Placement::BehindHost);
            HCHECK_EQ(pool.alive(), c.alive);
            SC::Obj* lead = pool.lastLeader;
            HCHECK(lead && lead->kind == c.kind && lead->followerCount == c.followers);
            for (int i = 0; i < c.pool; ++i) {
                SC::Obj& b = pool.at(i);
                if (!living(b)) continue;
                HCHECK(b.position.x == 50.0f && b.position.z == 50.0f);
                if (c.kind == SC::kPlant && &b != lead) HCHECK_EQ(b.colour, SC::kNormal);
                HCHECK_EQ(b.style, c.kind == SC::kReleased ? 0 : 1);
            }
        }
    }));
}

// Not exact: 75 behind the host's facing; exact: at the point.
TEST(ShijimiChou, ARestingSwarmStartsBehindItsHostUnlessExact) {
    EXPECT_CHILD_OK(inSwarmWorld([](Q3DModelData* data) {
        PlainHost host;
        host.faceDir = kPi / 2.0f;
        for (SC::Placement placement : {SC::Placement::BehindHost, SC::Placement::Exact}) {
            Butterflies pool(6, data);
            EnemyBirthArg arg = birthAt(Vector3f(100.0f, 45.0f, 0.0f));
            pool.createRestingFlock(arg, &host, 5, placement);
            SC::Obj* lead = pool.lastLeader;
            HCHECK(lead && lead->liveHost() == &host);
            const float expectX = placement == SC::Placement::Exact ? 100.0f : 25.0f;
            HCHECK(lead && std::fabs(lead->position.x - expectX) < 0.01f && std::fabs(lead->position.z) < 0.01f);
            for (int i = 0; i < 6; ++i)
                if (living(pool.at(i))) HCHECK(pool.at(i).liveHost() == &host);
        }
    }));
}

// The swarm sound hears the followers capped at 40; after wait fewer than two
// kill the leader; in wait it stays.
TEST(ShijimiChou, TheLeaderFeedsTheSwarmSoundAndEndsWithFewerThanTwo) {
    EXPECT_CHILD_OK(inSwarmWorld([](Q3DModelData* data) {
        Butterflies pool(60, data);
        EnemyBirthArg arg = birthAt(Vector3f(0.0f, 0.0f, 0.0f));
        pool.createReleasedFlock(arg, 51);
        SC::Obj& lead = *pool.lastLeader;
        HCHECK_EQ(lead.followerCount, 50);
        lead.calcModelMatrix();
        HCHECK_EQ(lead.soundedMembers, 40);
        lead.followerCount = 24;
        lead.calcModelMatrix();
        HCHECK_EQ(lead.soundedMembers, 24);
        lead.followerCount = 1;
        lead.calcModelMatrix();
        HCHECK(living(lead)); // still waiting
        lead.transitTo(SC::kFly);
        lead.calcModelMatrix();
        HCHECK(!living(lead));
        HCHECK(lead.leader == nullptr);
    }));
}

// An unseen follower more than 600 from home along x or z is gone; within,
// it stays.
TEST(ShijimiChou, AStrayingFollowerOffScreenIsKilled) {
    EXPECT_CHILD_OK(inSwarmWorld([](Q3DModelData* data) {
        struct Case {
            Vector3f offset;
            bool kept;
        } cases[] = {{{599.0f, 0.0f, 0.0f}, true}, {{601.0f, 0.0f, 0.0f}, false}, {{0.0f, 900.0f, -601.0f}, false}};
        for (const Case& c : cases) {
            Butterflies pool(4, data);
            EnemyBirthArg arg = birthAt(Vector3f(0.0f, 0.0f, 0.0f));
            pool.createReleasedFlock(arg, 4);
            SC::Obj* follower = nullptr;
            for (int i = 0; i < 4; ++i)
                if (living(pool.at(i)) && !pool.at(i).isLeader()) follower = &pool.at(i);
            follower->position = follower->homePosition + c.offset;
            follower->detachModelAnimation();
            HCHECK_EQ(living(*follower), c.kept);
        }
    }));
}

// A Zibbi clinging sends a follower into the fall once, its offset a tenth;
// the fall ends on landing or after 100 ticks.
TEST(ShijimiChou, AStruckButterflyFallsOnceAndDies) {
    EXPECT_CHILD_OK(inSwarmWorld([](Q3DModelData* data) {
        Butterflies pool(4, data);
        EnemyBirthArg arg = birthAt(Vector3f(0.0f, 200.0f, 0.0f));
        pool.createReleasedFlock(arg, 3);
        SC::Obj& f = pool.at(1);
        ClingingZibbi zibbi;
        zibbi.stickLocal = Vector3f(10.0f, 20.0f, -30.0f);
        f.firstSticker = &zibbi;
        f.struckByZibbi();
        HCHECK_EQ(f.getStateID(), SC::kFall);
        HCHECK(f.struck);
        HCHECK(std::fabs(zibbi.stickLocal.x - 1.0f) < 1e-5f && std::fabs(zibbi.stickLocal.z + 3.0f) < 1e-5f);
        f.struckByZibbi(); // a second sticker changes nothing
        HCHECK(std::fabs(zibbi.stickLocal.y - 2.0f) < 1e-5f);
        f.firstSticker = nullptr;
        f.groundHeight = -1000.0f;
        runFrames(f, 101);
        HCHECK_EQ(f.getStateID(), SC::kFall);
        runFrames(f, 1);
        HCHECK_EQ(f.getStateID(), SC::kDead);
        // Landed at once.
        SC::Obj& g = pool.at(2);
        g.transitTo(SC::kFall);
        g.groundHeight = g.position.y - 5.0f;
        runFrames(g, 1);
        HCHECK_EQ(g.getStateID(), SC::kDead);
    }));
}

// No honey in the encyclopedia; a red one only with flag 29, a black one with
// 30; thrown at (50 sin f, 200, 50 sin f) from 2 above.
TEST(ShijimiChou, HoneyFollowsTheColourAndItsStoryFlag) {
    EXPECT_CHILD_OK(inSwarmWorld([](Q3DModelData* data) {
        Butterflies pool(2, data);
        EnemyBirthArg arg = birthAt(Vector3f(0.0f, 50.0f, 0.0f));
        pool.createReleasedFlock(arg, 2);
        SC::Obj& b = pool.at(1);
        b.faceDir = 0.5f;
        PlayData::destroyGlobalForTest();
        playData().reset();
        struct Case {
            int colour;
            int flag;
            size_t drops;
        } cases[] = {
            {SC::kNormal, -1, 1}, {SC::kRed, -1, 0}, {SC::kRed, 29, 1}, {SC::kBlack, 29, 0}, {SC::kBlack, 30, 1}};
        for (const Case& c : cases) {
            enemyDropRecord().drops.clear();
            playData().reset();
            if (c.flag >= 0) playData().setDemoFlag(c.flag);
            b.colour = c.colour;
            b.dropHoney();
            HCHECK_EQ(enemyDropRecord().drops.size(), c.drops);
        }
        const EnemyDropRecord::Drop& d = enemyDropRecord().drops.back();
        HCHECK_EQ(d.value, SC::kBlack);
        HCHECK(std::fabs(d.velocity.x - 50.0f * tableSin(0.5f)) < 1e-4f && d.velocity.y == 200.0f &&
               d.velocity.x == d.velocity.z);
        HCHECK(d.position.y == b.position.y + 2.0f);
        GameSystem system(nullptr);
        gameSystem = &system;
        system.mMode = GAME_MODE_ENCYCLOPEDIA;
        enemyDropRecord().drops.clear();
        b.colour = SC::kNormal;
        b.dropHoney();
        HCHECK(enemyDropRecord().drops.empty());
        gameSystem = nullptr;
    }));
}

// The flight lasts fp01 ticks, fp08 for a plant swarm, 60 resting.
TEST(ShijimiChou, FlightTimesByKind) {
    EXPECT_CHILD_OK(inSwarmWorld([](Q3DModelData* data) {
        struct Case {
            int kind;
            int ticks;
        } cases[] = {{SC::kReleased, 300}, {SC::kPlant, 100}, {SC::kResting, 60}};
        for (const Case& c : cases) {
            Butterflies pool(2, data);
            EnemyBirthArg arg = birthAt(Vector3f(0.0f, 50.0f, 0.0f));
            if (c.kind == SC::kReleased) pool.createReleasedFlock(arg, 1);
            if (c.kind == SC::kPlant) pool.createPlantFlock(arg, 1);
            if (c.kind == SC::kResting) pool.createRestingFlock(arg, nullptr, 1, SC::Placement::Exact);
            SC::Obj& lead = *pool.lastLeader;
            lead.transitTo(SC::kFly);
            runFrames(lead, c.ticks);
            HCHECK_EQ(lead.getStateID(), SC::kFly);
            runFrames(lead, 1);
            HCHECK_EQ(lead.getStateID(), SC::kLeave);
        }
    }));
}

// The per-frame height easing reaches the same height in a second at 30 and
// at 90 frames a second (a game tick every third frame at 90).
TEST(ShijimiChou, TheHeightEasingKeepsToTheFrameRate) {
    for (float frame : {kSwarmFrame30, kSwarmFrame90}) {
        EXPECT_CHILD_OK(inSwarmWorld(
            [frame](Q3DModelData* data) {
                Butterflies pool(2, data);
                pool.set.proper.bobHeight.value = 0.0f;
                EnemyBirthArg arg = birthAt(Vector3f(0.0f, 0.0f, 0.0f));
                pool.createReleasedFlock(arg, 2);
                SC::Obj& f = pool.at(1);
                const int frames = frame == kSwarmFrame30 ? 30 : 90;
                f.position.y = 0.0f;
                for (int i = 0; i < frames; ++i) {
                    f.target = Vector3f(5000.0f, 100.0f, 0.0f);
                    frame_timing::setForTest(1.0f, frame == kSwarmFrame30 || i % 3 == 0);
                    f.flyUpdate();
                }
                const float expect = 100.0f * (1.0f - std::pow(0.99f, 30.0f));
                HCHECK(std::fabs(f.position.y - expect) < 0.05f);
            },
            frame))
            << frame;
    }
}

// A kind-3 follower without a host flies as the hostless leader does; one
// whose host dies takes off.
TEST(ShijimiChou, ARestingFollowerWithoutALivingHostFlies) {
    EXPECT_CHILD_OK(inSwarmWorld([](Q3DModelData* data) {
        {
            Butterflies pool(3, data);
            EnemyBirthArg arg = birthAt(Vector3f(0.0f, 50.0f, 0.0f));
            pool.createRestingFlock(arg, nullptr, 3, SC::Placement::Exact);
            SC::Obj& f = pool.at(1);
            runFrames(f, 11);
            HCHECK_EQ(f.getStateID(), SC::kRest);
            runFrames(f, 40); // no host to land on, no assertion
            HCHECK_EQ(f.getStateID(), SC::kRest);
        }
        {
            Butterflies pool(3, data);
            PlainHost host;
            host.statusFlags |= EnemyBase::Alive;
            host.setAlive(true);
            EnemyBirthArg arg = birthAt(Vector3f(0.0f, 50.0f, 0.0f));
            pool.createRestingFlock(arg, &host, 3, SC::Placement::Exact);
            SC::Obj& f = pool.at(1);
            runFrames(f, 11);
            HCHECK_EQ(f.getStateID(), SC::kRest);
            host.setAlive(false);
            runFrames(f, 1);
            HCHECK_EQ(f.getStateID(), SC::kFly);
        }
    }));
}

// A resting follower lands only after 20 ticks and only within 1.2 host
// radii; its first rest lasts 50 to 100 ticks, then it steps off.
TEST(ShijimiChou, ARestingFollowerLandsOnItsHostAndRests) {
    EXPECT_CHILD_OK(inSwarmWorld([](Q3DModelData* data) {
        struct Case {
            float away; // from the host's centre, in radii
            bool lands;
        } cases[] = {{0.5f, true}, {1.13f, true}, {1.3f, false}};
        for (const Case& c : cases) {
            Butterflies pool(3, data);
            PlainHost host;
            host.setAlive(true);
            host.statusFlags |= EnemyBase::HoldStill; // held: no flight toward it
            host.boundingSphere = Sys::Sphere(Vector3f(0.0f, 20.0f, 0.0f), 20.0f);
            EnemyBirthArg arg = birthAt(Vector3f(0.0f, 20.0f + 20.0f * c.away, 0.0f));
            pool.createRestingFlock(arg, &host, 2, SC::Placement::Exact);
            SC::Obj& f = pool.at(1);
            runFrames(f, 11);
            HCHECK_EQ(f.getStateID(), SC::kRest);
            f.position = Vector3f(0.0f, 20.0f + 20.0f * c.away, 0.0f);
            runFrames(f, 20);
            HCHECK(!(f.statusFlags & EnemyBase::Constrained)); // not before 20 ticks
            int landedAfter = -1;
            for (int i = 0; i < 60 && landedAfter < 0; ++i) {
                runFrames(f, 1);
                if (f.statusFlags & EnemyBase::Constrained) landedAfter = i;
            }
            HCHECK_EQ(landedAfter >= 0, c.lands);
            if (landedAfter < 0) continue;
            // Rests 50 to 100 ticks before it starts to step off.
            int restedFor = 0;
            while ((f.statusFlags & EnemyBase::Constrained) && restedFor < 300) {
                runFrames(f, 1);
                ++restedFor;
            }
            HCHECK(restedFor >= 50 && restedFor <= 130); // with the settling and the step off
        }
    }));
}

// A follower of a leader whose object lives a new life leaves the new
// swarm's count alone; the count never goes below 0.
TEST(ShijimiChou, AFollowerOfAnOldLeaderDoesNotCountDownTheNewSwarm) {
    EXPECT_CHILD_OK(inSwarmWorld([](Q3DModelData* data) {
        Butterflies pool(6, data);
        EnemyBirthArg arg = birthAt(Vector3f(0.0f, 50.0f, 0.0f));
        pool.createReleasedFlock(arg, 3);
        SC::Obj& oldLead = *pool.lastLeader;
        SC::Obj& orphan = pool.at(1);
        HCHECK(orphan.leader == &oldLead);
        oldLead.kill(nullptr);
        EnemyBirthArg again = birthAt(Vector3f(300.0f, 50.0f, 0.0f));
        pool.createReleasedFlock(again, 4);
        HCHECK(pool.lastLeader == &oldLead); // the same object, a new life
        const int before = oldLead.followerCount;
        orphan.kill(nullptr);
        HCHECK_EQ(oldLead.followerCount, before);
        oldLead.followerCount = 0;
        SC::Obj* mine = nullptr;
        for (int i = 0; i < 6; ++i)
            if (living(pool.at(i)) && pool.at(i).leader == &oldLead && &pool.at(i) != &oldLead) mine = &pool.at(i);
        mine->kill(nullptr);
        HCHECK_EQ(oldLead.followerCount, 0);
    }));
}

// --- egg insects -------------------------------------------------------------------------------------

// Fewer free objects than the count: null and none made; else a thrown brood
// of ten, ten from the leader on the far side, all waiting to hop.
TEST(TamagoMushi, ABroodNeedsRoomForAllAndStartsThrown) {
    EXPECT_CHILD_OK(inSwarmWorld([](Q3DModelData* data) {
        {
            Insects pool(9, data);
            EnemyBirthArg arg = birthAt(Vector3f(0.0f, 0.0f, 0.0f));
            HCHECK(pool.birthBrood(arg, 10, Vector3f(0.0f, 200.0f, 0.0f)) == nullptr);
            HCHECK_EQ(pool.alive(), 0);
        }
        Insects pool(10, data);
        EnemyBirthArg arg = birthAt(Vector3f(0.0f, 0.0f, 0.0f));
        auto* lead = static_cast<TM::Obj*>(pool.birthBrood(arg, 10, Vector3f(0.0f, 200.0f, 0.0f)));
        HCHECK(lead != nullptr);
        HCHECK_EQ(pool.numObjects, 10);
        for (int i = 0; i < 10; ++i) {
            TM::Obj& m = pool.at(i);
            HCHECK_EQ(m.getStateID(), TM::kWait);
            HCHECK(m.hopPending);
            HCHECK(m.velocity.y == 200.0f);
            HCHECK(m.liveLeader() == lead);
            if (&m == lead) continue;
            const float d = std::sqrt(m.position.x * m.position.x + m.position.z * m.position.z);
            HCHECK(std::fabs(d - 10.0f) < 0.01f);
        }
    }));
}

// A generator's insect triggered makes nine followers 9 to 45 away, facing
// alternately t and -t; in the encyclopedia at once.
TEST(TamagoMushi, ASurfacingGroupIsTenRoundItsLeader) {
    EXPECT_CHILD_OK(inSwarmWorld([](Q3DModelData* data) {
        Insects pool(12, data);
        EnemyBirthArg arg = birthAt(Vector3f(0.0f, 0.0f, 0.0f));
        auto* lead = static_cast<TM::Obj*>(pool.birth(arg));
        HCHECK_EQ(lead->getStateID(), TM::kAppear);
        runFrames(*lead, 3); // nobody near
        HCHECK_EQ(pool.numObjects, 1);
        GameSystem system(nullptr);
        gameSystem = &system;
        system.mMode = GAME_MODE_ENCYCLOPEDIA;
        runFrames(*lead, 1);
        gameSystem = nullptr;
        HCHECK_EQ(pool.numObjects, 10);
        for (int i = 0; i < 12; ++i) {
            TM::Obj& m = pool.at(i);
            if (&m == lead || m.liveLeader() != lead) continue;
            const float d = std::sqrt(m.position.x * m.position.x + m.position.z * m.position.z);
            HCHECK(d >= 9.0f - 0.01f && d <= 45.0f + 0.01f);
            HCHECK_EQ(m.getStateID(), TM::kAppear);
        }
    }));
}

// Every third of a scattered brood goes up, the others down.
TEST(TamagoMushi, EveryThirdOfAScatteredBroodGoesUp) {
    EXPECT_CHILD_OK(inSwarmWorld([](Q3DModelData* data) {
        Insects pool(30, data);
        EnemyBirthArg arg = birthAt(Vector3f(0.0f, 100.0f, 0.0f));
        auto* lead = static_cast<TM::Obj*>(pool.birthScatteredBrood(arg, 30, Vector3f(0.0f, 0.0f, 0.0f), 100.0f));
        HCHECK(lead != nullptr);
        HCHECK_EQ(pool.numObjects, 30);
        int member = 0;
        for (int i = 0; i < 30; ++i) {
            TM::Obj& m = pool.at(i);
            if (&m == lead) continue;
            HCHECK(member % 3 == 0 ? m.velocity.y >= 0.0f : m.velocity.y <= 0.0f);
            HCHECK(m.velocity.y >= -100.0f && m.velocity.y <= 100.0f);
            ++member;
        }
    }));
}

// Attacks take no life; a Zibbi's squash kills, anything else's does not;
// a bomb kills; petrified, the fifth hit shatters it.
TEST(TamagoMushi, DamageSquashingBombsAndShattering) {
    EXPECT_CHILD_OK(inSwarmWorld([](Q3DModelData* data) {
        Insects pool(4, data);
        EnemyBirthArg arg = birthAt(Vector3f(0.0f, 0.0f, 0.0f));
        auto* lead = static_cast<TM::Obj*>(pool.birthBrood(arg, 4, Vector3f(0.0f, 0.0f, 0.0f)));
        HCHECK(lead != nullptr);
        TM::Obj& a = pool.at(1);
        const float life = a.life;
        PlainHost other;
        HCHECK(!a.damageCallBack(&other, 50.0f, nullptr));
        HCHECK(a.life == life);
        HCHECK(!a.pressCallBack(&other, 1.0f, nullptr));
        ClingingZibbi zibbi;
        HCHECK(a.pressCallBack(&zibbi, 1.0f, nullptr));
        HCHECK_EQ(a.getStateID(), TM::kDead);
        HCHECK(a.life == 0.0f);
        HCHECK(!a.hipdropCallBack(&zibbi, 1.0f, nullptr)); // already dead
        TM::Obj& b = pool.at(2);
        b.statusFlags |= EnemyBase::Petrified;
        for (int i = 0; i < 4; ++i) HCHECK(b.damageCallBack(&other, 1.0f, nullptr));
        HCHECK(living(b));
        b.damageCallBack(&other, 1.0f, nullptr);
        HCHECK(!living(b));
    }));
}

// --- the egg -----------------------------------------------------------------------------------------

// The contents by one random value against the rates in order.
TEST(Egg, TheContentFollowsTheRatesInOrder) {
    Egg::Obj egg;
    Egg::Parms parms;
    egg.parms = &parms;
    EXPECT_EQ(egg.contentFor(0.99f), Egg::kHoney); // every rate 1.0
    parms.proper.honeyRate.value = 0.1f;
    parms.proper.doubleHoneyRate.value = 0.1f;
    parms.proper.insectRate.value = 0.1f;
    parms.proper.redSprayRate.value = 0.1f;
    parms.proper.blackSprayRate.value = 0.1f;
    struct Case {
        float r;
        Egg::Content content;
    } cases[] = {{0.05f, Egg::kHoney},    {0.15f, Egg::kDoubleHoney}, {0.25f, Egg::kInsects},
                 {0.35f, Egg::kRedSpray}, {0.45f, Egg::kBlackSpray},  {0.95f, Egg::kHoney}};
    for (const Case& c : cases) EXPECT_EQ(egg.contentFor(c.r), c.content) << c.r;
    parms.forcedContent = Egg::kInsects;
    EXPECT_EQ(egg.contentFor(0.05f), Egg::kInsects);
    egg.parms = nullptr;
}

// Default rates: one honey 2 above at (0, 250, 0); Hard's double honey one
// drop, else two; insects without their manager, or a spray without its
// flag, one honey.
TEST(Egg, WhatABrokenEggLeaves) {
    EXPECT_CHILD_OK(inSwarmWorld([](Q3DModelData* data) {
        Eggs pool(1, data);
        EnemyBirthArg arg = birthAt(Vector3f(5.0f, 0.0f, 7.0f));
        auto* egg = static_cast<Egg::Obj*>(pool.birth(arg));
        egg->init(nullptr);
        PlayData::destroyGlobalForTest();
        playData().reset();
        struct Case {
            uint8_t forced;
            bool hard;
            size_t drops;
            int kind;
        } cases[] = {{Egg::kDrawn, false, 1, 0},       {Egg::kDoubleHoney, true, 1, 0},
                     {Egg::kDoubleHoney, false, 2, 0}, {Egg::kInsects, false, 1, 0},
                     {Egg::kRedSpray, false, 1, 0},    {Egg::kBlackSpray, false, 1, 0},
                     {Egg::kPelletFive, false, 1, 5},  {8, false, 0, 0}};
        for (const Case& c : cases) {
            enemyDropRecord().drops.clear();
            pool.set.forcedContent = c.forced;
            rules_load_flags(c.hard ? 0x20 : 0);
            egg->dropItem();
            HCHECK_EQ(enemyDropRecord().drops.size(), c.drops);
            if (c.drops) HCHECK_EQ(enemyDropRecord().drops[0].value, c.kind);
        }
        rules_load_flags(0);
        pool.set.forcedContent = Egg::kDrawn;
        enemyDropRecord().drops.clear();
        egg->dropItem();
        const EnemyDropRecord::Drop& d = enemyDropRecord().drops[0];
        HCHECK(d.position.y == egg->position.y + 2.0f);
        HCHECK(d.velocity.x == 0.0f && d.velocity.y == 250.0f && d.velocity.z == 0.0f);
        // With the story flag the red spray is a red drop.
        playData().setDemoFlag(29);
        pool.set.forcedContent = Egg::kRedSpray;
        enemyDropRecord().drops.clear();
        egg->dropItem();
        HCHECK_EQ(enemyDropRecord().drops[0].value, 1);
    }));
}

// The insects' manager makes the brood; with too few free, a honey drop.
TEST(Egg, TheInsectsComeFromTheirManager) {
    EXPECT_CHILD_OK(inSwarmWorld([](Q3DModelData* data) {
        Eggs pool(1, data);
        EnemyBirthArg arg = birthAt(Vector3f(0.0f, 0.0f, 0.0f));
        auto* egg = static_cast<Egg::Obj*>(pool.birth(arg));
        egg->init(nullptr);
        pool.set.forcedContent = Egg::kInsects;
        for (int room : {10, 9}) {
            Insects insects(room, data);
            GeneralEnemyMgr general;
            general.mgrNodes.add(new EnemyMgrNode(TM::kType, "TamagoMushi", &insects));
            generalEnemyMgr = &general;
            enemyDropRecord().drops.clear();
            egg->dropItem();
            generalEnemyMgr = nullptr;
            HCHECK_EQ(insects.numObjects, room == 10 ? 10 : 0);
            HCHECK_EQ(enemyDropRecord().drops.size(), size_t(room == 10 ? 0 : 1));
        }
    }));
}

// A released egg breaks on landing, a generator's only by damage; held it
// takes no damage and casts no shadow.
TEST(Egg, LandingBreaksOnlyALetGoOrDroppedEgg) {
    EXPECT_CHILD_OK(inSwarmWorld([](Q3DModelData* data) {
        Eggs pool(2, data);
        EnemyBirthArg arg = birthAt(Vector3f(0.0f, 0.0f, 0.0f));
        auto* placed = static_cast<Egg::Obj*>(pool.birth(arg));
        placed->init(nullptr);
        HCHECK(placed->statusFlags & EnemyBase::HoldStill);
        placed->bounceCallback(nullptr);
        HCHECK(placed->life > 0.0f);
        Matrix34f hand;
        hand.makeT(Vector3f(1.0f, 2.0f, 3.0f));
        placed->captureMatrix = &hand;
        placed->onStartCapture();
        HCHECK(placed->statusFlags & EnemyBase::Invincible);
        HCHECK(!placed->needShadow());
        HCHECK(placed->position.x == 1.0f && placed->position.y == 2.0f);
        placed->onEndCapture();
        placed->captureMatrix = nullptr;
        HCHECK(placed->released);
        placed->bounceCallback(nullptr);
        HCHECK(placed->life == 0.0f);
        runFrames(*placed, 1);
        HCHECK(!living(*placed));
        EnemyBirthArg fall = birthAt(Vector3f(0.0f, 100.0f, 0.0f));
        fall.birthType = kBirthDrop;
        auto* dropped = static_cast<Egg::Obj*>(pool.birth(fall));
        dropped->init(nullptr);
        HCHECK(!(dropped->statusFlags & EnemyBase::HoldStill));
        dropped->bounceCallback(nullptr);
        HCHECK(dropped->life == 0.0f);
    }));
}
